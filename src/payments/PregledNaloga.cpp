/*
 * Rebuilds the scratch table Nalog as a set of paired debit and credit lines, then opens it for
 * reading. PopuniNalog drops any earlier table, creates it from the definition SqlTabeleNalog
 * gives, and inserts the net pay before the contributions. OtvoriNalog gets nothing from it but
 * the table itself, so it shows the lines of the last fill that was committed.
 */
#include "payments/PregledNaloga.h"

#include "foundation/Connection.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlTipovi.h"
#include "foundation/Transaction.h"

#include <tuple>

namespace orsek {

QString SqlTabeleNalog(DbKind kind) {
  QStringList k;
  k << KolonaTekstaSql("Nalog", 6) << KolonaTekstaSql("Konto", 10) << KolonaTekstaSql("Dokument", 15)
    << KolonaTekstaSql("Opis", 255) << KolonaSql("Datum", TipDatumaSql(kind)) << KolonaSql("Duguje", TipNovcaSql(kind))
    << KolonaSql("Potrazuje", TipNovcaSql(kind));
  return KreirajTabeluSql(QStringLiteral("Nalog"), k);
}

bool PopuniNalog(Connection& plate, const QString& broj, QDate datum, const QString& mesec,
                 const std::optional<Money>& neto, const QString& kontoDuguje, const QString& kontoPotrazuje) {
  // An empty result means the existence of the table could not be told, so the call ends before a
  // transaction is begun.
  const std::optional<bool> ima = ProveraTabele(QStringLiteral("Nalog"), &plate);
  if (!ima) return false;
  Transaction transakcija(plate);
  bool ok = transakcija.isActive();
  if (ok && *ima) ok = plate.execute(QStringLiteral("DROP TABLE Nalog"));
  if (ok) ok = plate.execute(SqlTabeleNalog(plate.kind()));
  const QString plata = QStringLiteral("Plata ") + mesec;
  const QString unos = QStringLiteral(
      "INSERT INTO Nalog (Nalog, Konto, Dokument, Opis, Datum, Duguje, Potrazuje) VALUES (?, ?, ?, ?, ?, ?, ?)");
  // A net of 100 gives two lines, 100 against 0 on `kontoDuguje` and 0 against 100 on
  // `kontoPotrazuje`, so the order stays balanced.
  if (ok && neto) {
    ok = plate.execute(unos, {broj, kontoDuguje, plata, QStringLiteral("Neto plate"), datum, QVariant::fromValue(*neto),
                              QVariant::fromValue(Money())}) &&
         plate.execute(unos, {broj, kontoPotrazuje, plata, QStringLiteral("Neto plate"), datum,
                              QVariant::fromValue(Money()), QVariant::fromValue(*neto)});
  }
  // Each pass inserts one side of all contributions: first column k4 with the amount as debit,
  // then k2 with it as credit. Column names cannot be bound as parameters, so they are put into
  // the text, while the values stay bound in the order of the question marks.
  for (const auto& [konto, duguje, potrazuje] :
       {std::tuple{"k4", "Doprinosi.Iznos", "0"}, std::tuple{"k2", "0", "Doprinosi.Iznos"}}) {
    if (!ok) break;
    ok = plate.execute(
        QStringLiteral("INSERT INTO Nalog (Nalog, Konto, Dokument, Opis, Datum, Duguje, Potrazuje) SELECT ?, "
                       "Doprinosi.%1, ?, DoprinosiSifre.Naziv, ?, %2, %3 FROM Doprinosi INNER JOIN DoprinosiSifre ON "
                       "Doprinosi.Doprinos = DoprinosiSifre.Doprinos WHERE Doprinosi.Iznos <> 0")
            .arg(QLatin1String(konto), QLatin1String(duguje), QLatin1String(potrazuje)),
        {broj, plata, datum});
  }
  // The commit is reached only when every step succeeded; its own failure is returned as false
  // too.
  return ok && transakcija.commit();
}

bool OtvoriNalog(Connection& plate, Recordset& nalog) {
  return nalog.open(plate, QStringLiteral("SELECT * FROM Nalog"));
}

}  // namespace orsek
