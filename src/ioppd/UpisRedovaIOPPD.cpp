#include "ioppd/UpisRedovaIOPPD.h"

#include "foundation/BulkInsert.h"
#include "foundation/Connection.h"
#include "foundation/PrekidRada.h"
#include "ioppd/DovrsenjePopune.h"
#include "ioppd/InvalidiIOsnov97.h"
#include "ioppd/ZaglavljeIsplateIOPPD.h"

namespace orsek::popuna {
namespace {

/// The values of one row as the insert takes them, in the order of its
/// columns: one list for every row, its values set in place, so that no list
/// is made and no value of the one before copied for each row.
class VrednostiReda {
 public:
  explicit VrednostiReda(qsizetype kolona) { m_v.resize(kolona); }

  void postavi(const RedIOPPD& r, const QString& izvor) {
    QVariant* v = m_v.data();
    *v++ = r.ZaglavljeID;
    *v++ = r.Godina;
    *v++ = r.Mjesec;
    *v++ = r.Radnik;
    *v++ = r.OsnovID;
    *v++ = r.PIB;
    *v++ = r.PrezimeIIme;
    *v++ = r.PeriodOd;
    *v++ = r.PeriodDo;
    // Amounts go as amounts: the insert stores them as a statement stores their text.
    for (const Money* m :
         {&r.Bruto, &r.Porez, &r.PIO, &r.Zdravstvo, &r.Nezaposleni, &r.PPIO, &r.PZdravstvo, &r.PNezaposleni,
          &r.PFondRada, &r.BrutoKrizni, &r.PorezKrizni, &r.Neto, &r.Prirez, &r.PorezObr})
      v++->setValue(*m);
    *v++ = r.Broj;
    *v++ = r.Status;
    *v++ = izvor;
    *v = r.KontirId;
  }
  const QVariantList& lista() const { return m_v; }

 private:
  QVariantList m_v;
};

}  // namespace

bool upisi(const KontekstPopune& kt, const ObracunIOPPD& o, BlokoviRedova& redovi, const DovrsenjePopune& dovrsenje,
           RezultatPopune& rez, PrekidRada& prekid) {
  Connection& k = kt.konekcija;
  if (!zakljucajMesec(k, o)) return false;
  rez.zaglavljeId = zaglavlje(k, o);
  bool imaDrugih = false;
  if (rez.zaglavljeId < 0 || !kljuceviSlobodni(k, o, rez.zaglavljeId, redovi, imaDrugih)) return false;
  if (!k.execute(QStringLiteral("UPDATE Obracun0 SET ZaglavljeID = ? WHERE Broj = ?"), {rez.zaglavljeId, o.Broj}))
    return false;
  // The header is the payment's. Holding only the run's rows, they are
  // written as the basis-97 pass and the completion would leave them, and
  // the basis-97 rows with them; with rows of others in it the sums and the
  // corrections take those too, so the statements do the work.
  const std::optional<QVariant> brojZaglavlja =
      k.scalar(QStringLiteral("SELECT Broj FROM IOPDobr WHERE ZaglavljeID = ?"), {rez.zaglavljeId});
  if (!brojZaglavlja) return false;
  const bool zaglavljeObracuna = !brojZaglavlja->isNull() && brojZaglavlja->toInt() == o.Broj;
  const bool dovrseni = !imaDrugih && dovrsenje.moguce(zaglavljeObracuna);
  // Prepared once and bound straight through the driver: at 100,000 lines the
  // generic per-value binding costs more than the rows themselves.
  const QStringList kolone =
      QStringLiteral(
          "ZaglavljeID, Godina, Mjesec, Radnik, OsnovID, PIB, PrezimeIIme, PeriodOd, PeriodDo, "
          "Bruto, Porez, PIO, Zdravstvo, Nezaposleni, PPIO, PZdravstvo, PNezaposleni, PFondRada, "
          "BrutoKrizni, PorezKrizni, Neto, Prirez, PorezObr, Broj, Status, izvor, KontirId")
          .split(QStringLiteral(", "));
  BulkInsert upis(k, QStringLiteral("IOPPD"), kolone);
  const QString izObracuna = QStringLiteral("obracun");
  // The rows, then the levy and the basis-97 rows.
  std::size_t broj = 0;
  for (const std::vector<RedIOPPD>& blok : redovi) broj += blok.size();
  const int koraka = static_cast<int>(broj) + 2;
  const QString opis = QStringLiteral("Upis redova obrasca IOPPD");
  int uradjeno = 0;
  VrednostiReda vrednosti(kolone.size());
  const bool upisani = zaSvakiRed(redovi, [&](RedIOPPD& r) {
    if (prekid.korak(uradjeno++, koraka, opis)) return false;
    r.ZaglavljeID = rez.zaglavljeId;
    if (dovrseni) dovrsenje.dovrsi(r, zaglavljeObracuna);
    vrednosti.postavi(r, izObracuna);
    return upis.insert(vrednosti.lista());
  });
  if (!upisani) return false;
  // The basis-97 row of each employee: as many again, the Stop read at each.
  if (dovrseni && !dovrsenje.zaSvaki97(rez.zaglavljeId, zaglavljeObracuna, [&](const RedIOPPD& r) {
        if (prekid.trazen()) return false;
        vrednosti.postavi(r, izObracuna);
        return upis.insert(vrednosti.lista());
      }))
    return false;
  if (!upis.finish()) return false;
  return upisiInvalideIRedove97(kt, o, dovrseni, rez, uradjeno, koraka, prekid);
}

}  // namespace orsek::popuna
