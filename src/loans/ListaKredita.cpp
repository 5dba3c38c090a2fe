/*
 * Fills recordsets the caller owns with the loans, the employees and the creditors, and answers
 * two questions about them. The name behind an employee code is searched in the employee list
 * already open, with no new query. A loan number is counted in the database at each call. Nothing
 * is kept here between calls.
 */
#include "loans/ListaKredita.h"

#include "foundation/Connection.h"
#include "foundation/PorukaNeuspeha.h"
#include "foundation/Recordset.h"

#include <QVariantList>

namespace orsek {

bool OtvoriKredite(Recordset& krediti, Connection& konekcija, const QString& kreditor, const QString& radnik) {
  // The left join keeps a loan listed even when no employee row matches it. COALESCE is needed
  // because a null surname or first name would otherwise make the whole Ime null.
  QString sql = QStringLiteral(
      "SELECT Kredit.Radnik, COALESCE(Radnik.Prezime, '') || ' ' || COALESCE(Radnik.Ime, '') AS Ime, "
      "Kredit.Iznos, Kredit.BrojRata, Kredit.Rata, Kredit.Ostatak, Kredit.Datum, Kredit.Kredit, Kredit.Kreditor, "
      "Kredit.Zatvoren, Kredit.Opis FROM Kredit LEFT JOIN Radnik ON Kredit.Radnik = Radnik.Radnik");
  QVariantList parametri;
  if (!kreditor.isEmpty()) {
    sql += QStringLiteral(" WHERE Kredit.Kreditor = ?");
    parametri << kreditor;
  } else if (!radnik.isEmpty()) {
    sql += QStringLiteral(" WHERE Kredit.Radnik = ?");
    parametri << radnik;
  }
  sql += QStringLiteral(" ORDER BY Kredit.Kredit");
  if (!krediti.open(konekcija, sql, parametri)) return false;
  // The rows come from two tables, so the one written to is named, with the column that identifies
  // its rows.
  krediti.setUpdateTarget(QStringLiteral("Kredit"), {QStringLiteral("Kredit")});
  return true;
}

bool OtvoriRadnikeIKreditore(Connection& konekcija, Recordset& radnici, Recordset& kreditori) {
  // Both are read even when one fails: each list works on its own.
  const bool imaRadnike = radnici.open(konekcija, QStringLiteral("SELECT * FROM Radnik ORDER BY Radnik"));
  const bool imaKreditore = kreditori.open(konekcija, QStringLiteral("SELECT * FROM Kreditor ORDER BY Kreditor"));
  return imaRadnike && imaKreditore;
}

std::optional<QString> ImeRadnika(Recordset& radnici, const QString& sifra) {
  // Both codes are trimmed, so "12 " finds "12"; a blank code is turned away before it could match
  // a row with a blank code.
  const QString trazena = sifra.trimmed();
  if (trazena.isEmpty() || !radnici.isOpen()) return std::nullopt;
  const bool nadjen =
      radnici.find([&](const RecordView& red) { return red.value(u"Radnik").toString().trimmed() == trazena; });
  if (!nadjen) return std::nullopt;
  // Reads the row on which find stopped, so a successful search moves the caller's current row.
  return radnici.text(u"Prezime").trimmed() + QLatin1Char(' ') + radnici.text(u"Ime").trimmed();
}

QString ProveriKreditRate(Connection& konekcija, const QVariant& kredit, const QString& naziv) {
  // The number is looked up among all loans, not only those a filter shows.
  const std::optional<QVariant> ima =
      konekcija.scalar(QStringLiteral("SELECT COUNT(*) FROM Kredit WHERE Kredit = ?"), {kredit});
  const QString broj = kredit.toString();
  // No value means that the count itself failed, which is told apart from a count of 0.
  if (!ima) {
    // The cause outside the program (a lost server, a busy file) in its words.
    const QString zasto = PorukaSpoljnogNeuspeha(konekcija);
    return QStringLiteral("Polje \"%1\": kredit broj %2 nije moguće pronaći. Polje je ostalo kakvo je bilo.")
               .arg(naziv, broj) +
           (zasto.isEmpty() ? QString() : u'\n' + zasto);
  }
  if (ima->toInt() > 0) return {};
  return QStringLiteral(
             "Polje \"%1\" prima broj postojećeg kredita; kredit broj %2 ne postoji. Polje je ostalo "
             "kakvo je bilo.")
      .arg(naziv, broj);
}

}  // namespace orsek
