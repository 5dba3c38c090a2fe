/*
 * Reads an IOPPD record into a RedIOPPD, recalculates it and writes its amounts back, and holds
 * the checks on what a user may type. RedIzZapisa gives the in-memory row, PreracunajRed changes
 * it, and UpisiIznoseRedaIOPPD stores the result. PreracunajZapis joins these steps inside one
 * transaction. A row's key is header, employee and basis, so these must be set before its amounts
 * are written.
 */
#include "ioppd/ZapisRedaIOPPD.h"

#include "foundation/Connection.h"
#include "foundation/Recordset.h"
#include "foundation/Transaction.h"

#include <QRegularExpression>

namespace orsek {
namespace {

// A value that cannot be turned into Money, such as an empty column, becomes the default Money, so
// an incomplete row can still be read.
Money iznos(const RecordView& z, const char16_t* polje) {
  return Money::fromVariant(z.value(polje)).value_or(Money());
}

}  // namespace

RedIOPPD RedIzZapisa(const RecordView& z) {
  RedIOPPD r;
  r.ZaglavljeID = z.value(u"ZaglavljeID").toInt();
  r.Godina = z.value(u"Godina").toString();
  r.Mjesec = z.value(u"Mjesec").toString();
  r.Radnik = z.value(u"Radnik").toString();
  r.OsnovID = z.value(u"OsnovID").toInt();
  r.PIB = z.value(u"PIB").toString();
  r.PrezimeIIme = z.value(u"PrezimeIIme").toString();
  r.PeriodOd = z.value(u"PeriodOd");
  r.PeriodDo = z.value(u"PeriodDo");
  r.Bruto = iznos(z, u"Bruto");
  r.Porez = iznos(z, u"Porez");
  r.PIO = iznos(z, u"PIO");
  r.Zdravstvo = iznos(z, u"Zdravstvo");
  r.Nezaposleni = iznos(z, u"Nezaposleni");
  r.PPIO = iznos(z, u"PPIO");
  r.PZdravstvo = iznos(z, u"PZdravstvo");
  r.PNezaposleni = iznos(z, u"PNezaposleni");
  r.PFondRada = iznos(z, u"PFondRada");
  r.BrutoKrizni = iznos(z, u"BrutoKrizni");
  r.PorezKrizni = iznos(z, u"PorezKrizni");
  r.Neto = iznos(z, u"Neto");
  r.Prirez = iznos(z, u"Prirez");
  r.PorezObr = iznos(z, u"PorezObr");
  r.Broj = z.value(u"Broj").toInt();
  // An empty Status is read as 1, the same value the window gives a row added by hand.
  r.Status = z.value(u"Status").isNull() ? 1 : z.value(u"Status").toInt();
  r.KontirId = z.value(u"KontirId");
  return r;
}

bool DodajRedIOPPD(Connection& k, const RedIOPPD& r) {
  // The group code adds a column and a placeholder together with its value, so the counts agree:
  // 11 without it, 12 with it. Bruto is the one amount inserted here; the others are stored by
  // UpisiIznoseRedaIOPPD.
  const bool grupa = r.KontirId.isValid() && !r.KontirId.isNull();
  QString sql = QStringLiteral(
      "INSERT INTO IOPPD (ZaglavljeID, Godina, Mjesec, Radnik, OsnovID, PIB, PrezimeIIme, PeriodOd, PeriodDo, "
      "Bruto, Status%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?%2)");
  sql = sql.arg(grupa ? QStringLiteral(", KontirId") : QString(), grupa ? QStringLiteral(", ?") : QString());
  QVariantList p{r.ZaglavljeID, r.Godina,      r.Mjesec,   r.Radnik,   r.OsnovID,
                 r.PIB,         r.PrezimeIIme, r.PeriodOd, r.PeriodDo, r.Bruto.toSqlValue(),
                 r.Status};
  if (grupa) p << r.KontirId;
  return k.execute(sql, p);
}

// Values are bound by position: the fourteen amounts in the order of the SET list, then the three
// key values. A column added to the text needs its value at the same place.
bool UpisiIznoseRedaIOPPD(Connection& k, const RedIOPPD& r) {
  return k.execute(
      QStringLiteral("UPDATE IOPPD SET Bruto = ?, Porez = ?, PIO = ?, Zdravstvo = ?, Nezaposleni = ?, PPIO = ?, "
                     "PZdravstvo = ?, PNezaposleni = ?, PFondRada = ?, BrutoKrizni = ?, PorezKrizni = ?, Neto = ?, "
                     "Prirez = ?, PorezObr = ? WHERE ZaglavljeID = ? AND Radnik = ? AND OsnovID = ?"),
      {r.Bruto.toSqlValue(), r.Porez.toSqlValue(), r.PIO.toSqlValue(), r.Zdravstvo.toSqlValue(),
       r.Nezaposleni.toSqlValue(), r.PPIO.toSqlValue(), r.PZdravstvo.toSqlValue(), r.PNezaposleni.toSqlValue(),
       r.PFondRada.toSqlValue(), r.BrutoKrizni.toSqlValue(), r.PorezKrizni.toSqlValue(), r.Neto.toSqlValue(),
       r.Prirez.toSqlValue(), r.PorezObr.toSqlValue(), r.ZaglavljeID, r.Radnik, r.OsnovID});
}

bool PreracunajZapis(const KontekstReda& kt, const OsnoviIsplate& osnovi, Recordset& redovi, int pozicija) {
  if (pozicija < 0 || pozicija >= redovi.recordCount()) return false;
  RedIOPPD red = RedIzZapisa(RecordView(redovi, pozicija));
  Transaction t(kt.konekcija);
  if (!t.isActive()) return false;
  KontekstReda kr = kt;
  // The header comes from the row itself, since the caller's context may name another one.
  kr.zaglavljeId = red.ZaglavljeID;
  if (!PreracunajRed(kr, osnovi, red) || !UpisiIznoseRedaIOPPD(kt.konekcija, red) || !t.commit()) return false;
  return true;
}

bool IzmenaCelijeDozvoljena(bool izmeneDozvoljene, bool opcija, const QString& izvor, const QString& polje) {
  if (!izmeneDozvoljene) return false;
  // With the option off, an "obracun" row accepts "PeriodOd" in any letter case but refuses
  // "Bruto"; an "unos" row accepts both.
  if (opcija || izvor.trimmed() != QLatin1String("obracun")) return true;
  return polje.compare(QLatin1String("PeriodOd"), Qt::CaseInsensitive) == 0 ||
         polje.compare(QLatin1String("PeriodDo"), Qt::CaseInsensitive) == 0;
}

bool IspravanMesecIOPPD(const QString& godina, const QString& mesec) {
  static const QRegularExpression godinaIzraz(QStringLiteral("^[0-9]{4}$"));
  // The leading zero is required: "03" passes, "3" and "13" do not.
  static const QRegularExpression mesecIzraz(QStringLiteral("^(0[1-9]|1[0-2])$"));
  return godinaIzraz.match(godina).hasMatch() && mesecIzraz.match(mesec).hasMatch();
}

std::optional<QString> SifraRadnika(const QString& uneto) {
  bool ok = false;
  const qlonglong n = uneto.trimmed().toLongLong(&ok);
  // Four digits is the least width, not the greatest: 7 gives "0007", while 12345 stays "12345".
  // Negative numbers and those above 999999 give nullopt.
  if (!ok || n < 0 || n > 999999) return std::nullopt;
  return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

}  // namespace orsek
