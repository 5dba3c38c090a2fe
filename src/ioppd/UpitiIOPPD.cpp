/*
 * Serves the IOPPD window's reads and writes over the caller's connection, with no state kept
 * between calls. Creating a header and renewing the basis-97 rows take several dependent
 * statements, so each opens its own Transaction and reports success only after the commit. The
 * rest run plain reads or a single update.
 */
#include "ioppd/UpitiIOPPD.h"

#include "foundation/Recordset.h"
#include "foundation/Transaction.h"
#include "ioppd/PreracunajOsnovId97.h"
#include "ioppd/RedIOPPD.h"

#include <QDate>

namespace orsek {

PoredjenjeSaObracunom ProcitajPoredjenjeSaObracunom(Connection& k, int broj) {
  PoredjenjeSaObracunom p;
  const std::optional<QVariant> bruto =
      k.scalar(QStringLiteral("SELECT SUM(Bruto) FROM Obracun WHERE Broj = ?"), {broj});
  p.imaBruto = bruto && !bruto->isNull();
  if (!p.imaBruto) return p;
  p.obracun = Money::fromVariant(*bruto).value_or(Money());
  const std::optional<QVariant> zakljucen =
      k.scalar(QStringLiteral("SELECT Zakljucen FROM Obracun0 WHERE Broj = ?"), {broj});
  p.zakljucen = zakljucen && !zakljucen->isNull() && zakljucen->toBool();
  // Rows under the listed bases stay out of the sum: 1000 under basis 1 and 200 under 82 give
  // 1000.
  const std::optional<QVariant> ioppd =
      k.scalar(QStringLiteral("SELECT SUM(Bruto) FROM IOPPD WHERE OsnovID NOT IN (82, 97, 47, 51, 52, 53, 54) "
                              "AND Broj = ?"),
               {broj});
  // A run without IOPPD rows gives a NULL sum, which is a successful read with `ioppd` left at
  // zero; only a failed query clears `uspeh`.
  p.uspeh = ioppd.has_value();
  if (ioppd) p.ioppd = Money::fromVariant(*ioppd).value_or(Money());
  return p;
}

bool PonistiNetoReda(Connection& k, const RedIOPPD& red) {
  return k.execute(QStringLiteral("UPDATE IOPPD SET Neto = 0 WHERE ZaglavljeID = ? AND Radnik = ? AND OsnovID = ?"),
                   {red.ZaglavljeID, red.Radnik, red.OsnovID});
}

std::optional<int> NovoZaglavljeIOPPD(Connection& k, const QString& godina, const QString& mesec) {
  Transaction t(k);
  const std::optional<QVariant> id =
      t.isActive() &&
              k.execute(QStringLiteral("INSERT INTO IOPDobr (Godina, Mjesec, PIB, Naziv, Telefon, email, DatumPrijema, "
                                       "PodnosilacPIB, PodnosilacNaziv, Broj) SELECT ?, ?, f.PIB, f.Firma, f.Telefon, "
                                       "f.email, ?, f.PIBRadnika, f.Direktor, -2 FROM Firma f"),
                        {godina, mesec, QDate::currentDate()})
          ? k.scalar(
                QStringLiteral("SELECT MAX(ZaglavljeID) FROM IOPDobr WHERE Godina = ? AND Mjesec = ? AND Broj = -2"),
                {godina, mesec})
          : std::nullopt;
  // Selecting from an empty Firma inserts nothing and raises no error, so the cause has to be
  // recorded here by hand.
  if (id && id->isNull()) k.recordFailure(kProviderFailure, QStringLiteral("Nema podataka o firmi."));
  if (id && !id->isNull() && t.commit()) return id->toInt();
  // The rollback may run statements of its own: the cause stays for the report.
  const Connection::Failure uzrok = k.lastFailure();
  t.rollback();
  k.restoreFailure(uzrok);
  return std::nullopt;
}

bool ObnoviOsnovId97(Connection& k, const Stope& stope, int zaglavljeId, int brojObracuna) {
  Transaction t(k);
  // Deletion and recalculation share the transaction, so a failed recalculation brings the old 97
  // rows back.
  if (t.isActive() &&
      k.execute(QStringLiteral("DELETE FROM IOPPD WHERE OsnovID = 97 AND ZaglavljeID = ?"), {zaglavljeId}) &&
      PreracunajOsnovId97(k, stope, zaglavljeId, brojObracuna, QString(), true) && t.commit()) {
    return true;
  }
  t.rollback();
  return false;
}

bool OtvoriOsnoveZaIzmenu(Connection& k, const QStringList& polja, Recordset& osnovi) {
  // Column names cannot be bound as parameters and go into the text as they are, so `polja` must
  // hold plain column names.
  if (!osnovi.open(k, QStringLiteral("SELECT %1 FROM IOPPDOsnov ORDER BY OsnovID").arg(polja.join(u',')))) return false;
  osnovi.setUpdateTarget(QStringLiteral("IOPPDOsnov"), {QStringLiteral("OsnovID")});
  return true;
}

bool OznaciSkaliraneOsnove(Connection& k) {
  // Only sets the flag: 38 is marked, while 39 or 42 keep what they had.
  return k.execute(
      QStringLiteral("UPDATE IOPPDOsnov SET Skaliran = ? WHERE OsnovID < 39 OR OsnovID = 41 OR OsnovID = 81"), {true});
}

}  // namespace orsek
