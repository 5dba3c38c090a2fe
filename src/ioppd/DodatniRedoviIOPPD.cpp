/*
 * Adds IOPPD rows for people picked from the employee register by their status or by a beneficiary
 * mark. Both public adders hand a worker to uTransakciji, which commits only when the worker
 * returns true, so an early return of false drops the whole batch. Each worker maps its mark to a
 * basis, skips an employee who already has that basis in the month, then inserts, recalculates and
 * rewrites the new row. The beneficiary worker sums gross already stored under the header, so the
 * rows it builds on must be written before it runs.
 */
#include "ioppd/DodatniRedoviIOPPD.h"

#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "foundation/Connection.h"
#include "foundation/Recordset.h"
#include "foundation/Transaction.h"
#include "ioppd/OtvaranjeIOPPD.h"
#include "ioppd/ZapisRedaIOPPD.h"

namespace orsek {
namespace {

/// A new row of the header for the month shown, with the employee's name
/// and identification number.
std::optional<RedIOPPD> noviRed(const KontekstDodavanja& kt, const QString& radnik, int osnov, const Money& bruto) {
  const std::optional<std::pair<QDate, QDate>> period = PeriodMeseca(kt.godina, kt.mesec);
  Recordset rs;
  if (!period ||
      !rs.open(kt.red.konekcija,
               QStringLiteral("SELECT RTRIM(Prezime) || ' ' || Ime AS Ime, JMBG FROM Radnik WHERE Radnik = ?"),
               {radnik}))
    return std::nullopt;
  RedIOPPD r;
  r.ZaglavljeID = kt.red.zaglavljeId;
  r.Godina = kt.godina;
  r.Mjesec = kt.mesec;
  r.Radnik = radnik;
  r.OsnovID = osnov;
  if (!rs.eof()) {
    r.PrezimeIIme = rs.text(u"Ime");
    r.PIB = rs.text(u"JMBG");
  }
  r.PeriodOd = period->first;
  r.PeriodDo = period->second;
  r.Bruto = bruto;
  return r;
}

/// Whether the employee has a row of the basis in the month, under any header.
std::optional<bool> imaRed(const KontekstDodavanja& kt, const QString& radnik, int osnov) {
  // The month's values come first because its condition stands in the SELECT list, ahead of the
  // placeholders for Radnik and OsnovID.
  const UslovMesecaIOPPD mesec = RedoviMesecaIOPPD(kt.godina, kt.mesec);
  const std::optional<QVariant> n =
      kt.red.konekcija.scalar(SqlRedaOsnovaUMesecu(mesec), mesec.parametri + QVariantList{radnik, osnov});
  // A failed query is kept apart from a plain no, so callers stop instead of adding a row that may
  // already exist.
  if (!n) return std::nullopt;
  return n->toInt() > 0;
}

/// Writes the row, recalculates it on what the header now holds and writes
/// its amounts.
bool dodajIPreracunaj(const KontekstDodavanja& kt, const OsnoviIsplate& osnovi, RedIOPPD& r) {
  // The row is changed in place: the caller finds the recalculated Neto in it, which the
  // crisis-tax step relies on.
  return DodajRedIOPPD(kt.red.konekcija, r) && PreracunajRed(kt.red, osnovi, r) &&
         UpisiIznoseRedaIOPPD(kt.red.konekcija, r);
}

bool dodajPrimaoce(const KontekstDodavanja& kt, const OsnoviIsplate& osnovi) {
  Connection& k = kt.red.konekcija;
  Recordset primaoci;
  if (!primaoci.open(k, QStringLiteral("SELECT Radnik, Plata AS Bruto, NetoPlata AS Neto, Status FROM Radnik "
                                       "WHERE Status > 4 ORDER BY Status, Radnik")))
    return false;
  for (; !primaoci.eof(); primaoci.moveNext()) {
    const QString radnik = primaoci.text(u"Radnik");
    const int status = primaoci.integer(u"Status");
    const int osnov = OsnovZaStatus(status, kt.red.podesavanja.gOsnovIdStatus9);
    // The query has no upper bound on Status, so 11 and above arrive here and drop out with basis
    // 0.
    if (osnov == 0) continue;
    const std::optional<bool> ima = imaRed(kt, radnik, osnov);
    if (!ima) return false;
    if (*ima) continue;
    std::optional<RedIOPPD> r = noviRed(kt, radnik, osnov, primaoci.money(u"Bruto"));
    if (!r) return false;
    if (r->Bruto.isZero()) {
      // The gross of the agreed net, reckoned on the recipient's own rows.
      const std::optional<Money> bruto = BrutoIzNeta(kt.red, osnovi, primaoci.money(u"Neto"), osnov, &*r);
      r->Bruto = bruto.value_or(Money());
    }
    const auto o = osnovi.find(osnov);
    r->KontirId = o == osnovi.end() ? QVariant(QStringLiteral("003")) : QVariant(o->second.KontirId.toString());
    if (!dodajIPreracunaj(kt, osnovi, *r)) return false;

    const Money prag = kt.red.podesavanja.gOsnovicaBrutoKrizni;
    // Only the part strictly above the threshold goes to basis 82; a gross equal to it adds no
    // row. With a threshold of 5,000 and a gross of 7,000 the second row gets 2,000; if its
    // PorezKrizni comes to 200, a net of 6,000 on the first row falls to 5,800.
    if (status == 5 && r->Bruto > prag && kt.red.stope.gPorezStopa2 > Money() && kt.tekucaGodina < 2020) {
      const Money neto = r->Neto;
      std::optional<RedIOPPD> krizni = noviRed(kt, radnik, 82, r->Bruto - prag);
      if (!krizni) return false;
      krizni->Status = 0;
      krizni->KontirId = r->KontirId;
      if (!dodajIPreracunaj(kt, osnovi, *krizni)) return false;
      r->Neto = neto - krizni->PorezKrizni;
      // The net changed after dodajIPreracunaj had stored the row, so its amounts are written a
      // second time.
      if (!UpisiIznoseRedaIOPPD(k, *r)) return false;
    }
  }
  return true;
}

bool dodajBeneficirane(const KontekstDodavanja& kt, const OsnoviIsplate& osnovi) {
  Connection& k = kt.red.konekcija;
  Recordset oznaceni;
  if (!oznaceni.open(k, QStringLiteral("SELECT Radnik, Beneficirani FROM Radnik WHERE Beneficirani IS NOT NULL "
                                       "AND Beneficirani > 0 ORDER BY Status, Radnik")))
    return false;
  for (; !oznaceni.eof(); oznaceni.moveNext()) {
    const QString radnik = oznaceni.text(u"Radnik");
    const int osnov = OsnovZaBeneficirani(oznaceni.integer(u"Beneficirani"));
    if (osnov == 0) continue;
    // Basis 97 repeats gross already held by the scaled rows, 82 repeats part of a pensioner's
    // gross, and 51 to 54 are the rows this function adds; counting them would inflate the sum.
    const std::optional<QVariant> zbir =
        k.scalar(QStringLiteral("SELECT SUM(Bruto) FROM IOPPD WHERE ZaglavljeID = ? AND Radnik = ? "
                                "AND OsnovID NOT IN (97, 82, 51, 52, 53, 54)"),
                 {kt.red.zaglavljeId, radnik});
    if (!zbir) return false;
    const Money bruto = Money::fromVariant(*zbir).value_or(Money());
    // SUM over no rows is null, read as zero, so an employee without gross under this header gets
    // no row.
    if (bruto.isZero()) continue;
    const std::optional<bool> ima = imaRed(kt, radnik, osnov);
    if (!ima) return false;
    if (*ima) continue;
    std::optional<RedIOPPD> r = noviRed(kt, radnik, osnov, bruto);
    if (!r || !dodajIPreracunaj(kt, osnovi, *r)) return false;
  }
  return true;
}

bool uTransakciji(const KontekstDodavanja& kt, const OsnoviIsplate& osnovi,
                  bool (*posao)(const KontekstDodavanja&, const OsnoviIsplate&)) {
  Connection& k = kt.red.konekcija;
  if (kt.red.zaglavljeId <= 0) {
    k.recordFailure(kProviderFailure, QStringLiteral("Nema izabranog obrasca IOPPD za mjesec."));
    return false;
  }
  Transaction t(k);
  return t.isActive() && posao(kt, osnovi) && t.commit();
}

}  // namespace

int OsnovZaStatus(int status, int osnovIdStatus9) {
  switch (status) {
    case 5:
      return 4;
    case 6:
      return 65;
    case 7:
      return 47;
    case 8:
      return 2;
    case 9:
      // A setting of 0 leaves status 9 without rows, as dodajPrimaoce skips that basis.
      return osnovIdStatus9;
    case 10:
      return 33;
    default:
      return 0;
  }
}

int OsnovZaBeneficirani(int oznaka) {
  return oznaka >= 1 && oznaka <= 4 ? 50 + oznaka : 0;
}

bool DodajPenzionereKirijuHonorare(const KontekstDodavanja& kt, const OsnoviIsplate& osnovi) {
  return uTransakciji(kt, osnovi, &dodajPrimaoce);
}

bool DodajBeneficirani(const KontekstDodavanja& kt, const OsnoviIsplate& osnovi) {
  return uTransakciji(kt, osnovi, &dodajBeneficirane);
}

// CASE without ELSE yields null for rows of other months, which COUNT skips, so the answer is 0
// rather than no row.
QString SqlRedaOsnovaUMesecu(const UslovMesecaIOPPD& mesec) {
  // Every row has its header: naming them all lets the engine look the row
  // up by its key under each header. The month is counted, not sought: asked
  // in the condition, it would have the engine go through the month's rows
  // by their month's index for each employee asked about.
  return QStringLiteral(
             "SELECT COUNT(CASE WHEN %1 THEN 1 END) FROM IOPPD WHERE ZaglavljeID IN (SELECT ZaglavljeID FROM IOPDobr) "
             "AND Radnik = ? AND OsnovID = ?")
      .arg(mesec.uslov);
}

}  // namespace orsek
