#include "calculation/NapraviObracunRadnika.h"

#include "calculation/GreskaGenerisanja.h"
#include "calculation/IznosiIzSati.h"
#include "calculation/NetoBruto.h"
#include "calculation/NovaLinija.h"
#include "calculation/ObracunajRadnika.h"
#include "calculation/PeriodRada.h"
#include "calculation/PlataLinije.h"
#include "calculation/Podesavanja.h"
#include "calculation/PoljeGenerisanja.h"
#include "calculation/RadniciObracuna.h"
#include "calculation/RanijiObracuniMeseca.h"
#include "calculation/RedLinije.h"
#include "calculation/Stope.h"
#include "calculation/StopeLinije.h"
#include "calculation/StopePoGodinama.h"
#include "calculation/ZaglavljeGenerisanja.h"
#include "foundation/BulkInsert.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Money.h"
#include "foundation/Napredak.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/PrekidRada.h"
#include "foundation/Recordset.h"
#include "foundation/SqlIdentifier.h"
#include "foundation/Transaction.h"

#include <algorithm>
#include <exception>
#include <map>
#include <optional>

namespace orsek {
namespace {

using namespace generisanje;

// The user stopped the generation: its transaction goes back through the
// end every stoppable command takes, nothing is told.
struct Prekinuto {};

// The generation of the lines of every active employee, or, with `radnici`,
// of those of them whose lines are made again in place of the ones stored.
// With `probaNeta` the lines are made only to read their net into it: the
// transaction is rolled back.
bool napravi(const KontekstGenerisanja& kt, int brojObracuna, const QStringList* radnici, QStringList* upozorenja,
             Napredak* napredak, std::map<QString, Money>* probaNeta = nullptr, bool* prekinuto = nullptr) {
  Connection& konekcija = kt.konekcija;
  const Podesavanja& p = kt.podesavanja;
  PrekidRada prekid(napredak);
  try {
    const Zaglavlje z = ucitajZaglavlje(konekcija, brojObracuna, p);
    // The rate of an agreement already paid in the month is found by the
    // month's hours, whatever hours the later run's header holds.
    Zaglavlje zMeseca = z;
    zMeseca.rad = z.fond;
    zMeseca.praznik = Money();

    // A failed load has told the user; no line is made by rates it left.
    const std::shared_ptr<const Stope> ucitane = kt.stope.zaObracun(konekcija, kt.tekuci, p, kt.pitanja);
    if (ucitane->nepotpune) {
      kt.pitanja.pitaj(kObracunBezStopa, vbOKOnly, QString(), QString());
      return false;
    }
    // The generation's own copy: it takes the rates of each employee's
    // payment basis, while the year's set stays as it was made.
    Stope stope = *ucitane;

    KontekstObracuna ctx{stope, p, kt.tekuci, z.isplata, kt.radnaGodina, {}};
    if (!UcitajStopeBolovanja(konekcija, ctx.stopeBolovanja)) greskaBaze(konekcija);

    std::map<int, Osnov> osnovi;
    {
      Recordset rsO;
      if (!rsO.open(konekcija, QStringLiteral("Select * From IOPPDOsnov"))) greskaBaze(konekcija);
      for (rsO.moveFirst(); !rsO.eof(); rsO.moveNext()) {
        if (rsO.isNull(u"OsnovID")) continue;
        const int id = static_cast<int>(broj(rsO, u"OsnovID").wholeUnits());
        if (osnovi.count(id)) continue;  // the first row of a basis counts
        osnovi[id] = {broj(rsO, u"PIO"), broj(rsO, u"Zdravstvo"), broj(rsO, u"Nezaposleni"),
                      broj(rsO, u"Nezaposleni_posl")};
      }
    }

    // Only the columns a line is made from, read one employee after another
    // (where the database lets other statements run meanwhile; else all
    // employees are held in memory while the lines are made).
    CitacRadnika citac(konekcija, upitRadnika(konekcija.kind()), {z.broj});
    const RowReader& rsR = citac.red();

    // The columns of a line, from the table itself. Each line is made as
    // plain values, written as soon as it is calculated and let go of, so that
    // memory stays flat however many employees the run has.
    std::optional<RedLinije> redLinije;
    {
      Recordset rsL;
      if (!rsL.open(konekcija, QStringLiteral("Select * From Obracun Where Broj = ? Order by Radnik"), {z.broj}))
        greskaBaze(konekcija);
      redLinije.emplace(rsL);
    }
    const QStringList& kolone = redLinije->kolone();
    for (const QString& kolona : kolone)
      if (!isSqlIdentifier(kolona)) throw Greska{kGreskaObracuna, QStringLiteral("Neispravna kolona ") + kolona};
    // Made before the transaction so that it is released after a rollback,
    // not inside a transaction the database has already aborted.
    BulkInsert upis(konekcija, QStringLiteral("Obracun"), kolone);

    VratiStope vrati(stope);
    // The write lock is taken first: on SQLite the employees are read while
    // the lines are written, and a reading that began before another
    // workstation's writing could not wait for it to end.
    Transaction transakcija(konekcija, TransactionLock::AtBegin);
    if (!transakcija.isActive()) greskaBaze(konekcija);
    // A Stop read while the lines are written ends the work where it was
    // read; it ends, as every other, with the Stop read once more just
    // before the commit.
    bool upisane = true;
    try {
      // What each person's lines of the month's earlier runs paid: a later
      // run pays no agreement the month already paid, and its lines are taxed
      // on the month's pay.
      const std::optional<std::map<QString, Money>> ranije = RanijeIsplateMeseca(konekcija, z.broj);
      if (!ranije) greskaBaze(konekcija);
      // The days those lines paid: a person re-hired after the month or no
      // longer active keeps them in its later runs, and a second employment
      // in the month is paid for the days after them.
      const std::optional<std::map<QString, PlaceniDaniMeseca>> raniji = RanijiDaniMeseca(konekcija, z.broj);
      if (!raniji) greskaBaze(konekcija);
      // The fund hours and start earnings they paid: the month pays each once.
      const std::optional<std::map<QString, PlacenoUMesecu>> placenoRanije = PlacenoRanijeUMesecu(konekcija, z.broj);
      if (!placenoRanije) greskaBaze(konekcija);
      // A line made again replaces its employee's; an employee the run makes
      // no line for gets none made, so his stays.
      for (const QString& r : radnici != nullptr ? *radnici : QStringList()) {
        if (!konekcija.execute(QStringLiteral("DELETE FROM Obracun WHERE Broj = ? AND Radnik = ? AND EXISTS (SELECT 1 "
                                              "FROM Radnik WHERE Radnik.Radnik = Obracun.Radnik AND ") +
                                   URaduObracunaSql(konekcija.kind()) + u')',
                               {z.broj, r, z.broj}))
          greskaBaze(konekcija, r);
      }
      // The bar moves by a hundredth of the employees at most, so that telling
      // it costs nothing beside a hundred thousand lines.
      const int ukupno = napredak != nullptr ? brojURadu(konekcija, z.broj) : 0;
      const int serija = std::max(1, ukupno / 100);
      int upisano = 0;
      if (prekid.korak(0, ukupno, kUpisLinijaNapredak)) throw Prekinuto{};
      if (!citac.otvori()) greskaBaze(konekcija);
      bool posebneStope = false;
      const Money nula;

      while (citac.next()) {
        const QString radnik = kRadnik.iz(rsR).toString();
        if (radnici != nullptr && !radnici->contains(radnik.trimmed())) continue;
        try {
          PodaciRadnika r;
          r.radnik = radnik;

          // 1. Rates by the employee's payment basis.
          r.status = static_cast<int>(broj(rsR, kStatus, radnik).wholeUnits());
          if (r.status == 5 || r.status == 8) {
            const int id = r.status == 5 ? 4 : 2;
            if (osnovi.count(id)) {
              StopeOsnova(stope, osnovi, id);
              posebneStope = true;
            }
          } else if (posebneStope) {
            if (osnovi.count(1)) {
              StopeOsnova(stope, osnovi, 1);
            } else {
              IzracunajKoeficijente(stope, p);
              stope.gStopaNezaposleni = vrati.nezaposleni();
              stope.gStopaNezaposleniPoslodavac = vrati.poslodavac();
            }
          }

          // 2. Working-time share, start base, and the share of the month the
          // employee is employed in (from his hiring, to his leaving), which cuts
          // the fund, the hours and the pay alike. An employee without a hire
          // date is taken on before the month (step 9).
          r.c = broj(rsR, kKoeficijent, radnik);
          r.k = nedeljniSati(rsR, kNedeljnoRadnoVreme, radnik).divided(Money::fromUnits(40));
          r.startniProcenat = broj(rsR, kStartniOsnovProcenat, radnik);
          const Money startniOsnov = StartnaOsnova(z.osnovica, z.topliObrok, r.startniProcenat);
          const std::optional<QDate> datumDo = datum(rsR, kDatumDo);
          const std::optional<QDate> zaposlen = datum(rsR, kDatumZaposlenja);
          const auto placeno = raniji->find(radnik);
          const std::optional<PeriodRada> zapisani = placeno != raniji->end() ? placeno->second.dani : std::nullopt;
          const std::optional<PeriodRada> period = DaniNoveLinije(z.prvi, z.poslednji, zaposlen, datumDo, zapisani);
          // A month the card no longer places him in is served as that month's
          // employment counted it, not from a hiring after it.
          if (period && !PeriodRadaUMesecu(z.prvi, z.poslednji, zaposlen, datumDo))
            r.stazMeseca = placeno->second.stazGodina;
          r.udeo = UdeoMeseca::Za(z.prvi, z.poslednji, period);
          r.plata = opcioniBroj(rsR, kPlata, radnik);
          r.netoPlata = opcioniBroj(rsR, kNetoPlata, radnik);
          r.stazObracunaj = logicko(kStazObracunaj.iz(rsR));
          r.raniji = {broj16(rsR, kStazGod, radnik), broj16(rsR, kStazMes, radnik), broj16(rsR, kStazDan, radnik)};
          // Days the month's earlier runs paid are not paid again; "paid" are
          // the same days, not any line of the month: the days of a second
          // employment (he left and was hired again in the month) no run paid.
          const bool uMesecu = ranije->count(radnik) > 0;
          const bool daniPlaceni = uMesecu && placeno != raniji->end() && (!period || placeno->second.platili(*period));
          // Those days are paid as the month's first run pays them, by the
          // month's hours whatever the later run's header holds; an agreement
          // of days already paid keeps the rate the month's hours give it.
          const bool ugovorMeseca = uMesecu && ugovorenIznos(nacinPlate(r, p));
          const bool ugovorPlacen = ugovorMeseca && daniPlaceni;
          const Zaglavlje& zp = ugovorMeseca || (uMesecu && !daniPlaceni) ? zMeseca : z;
          // The earlier pay of the month this line is taxed on.
          const auto pre = ranije->find(radnik);

          // 3.-5. A new line with every number at 0.
          NovaLinija n;
          LinijaObracuna& l = n.l;
          l.Broj = z.broj;
          l.Radnik = radnik;
          n.period = period;
          n.stazObracunaj = r.stazObracunaj;
          l.Fond = r.udeo.od(z.fond.multiplied(r.k));
          n.praznikSati = r.udeo.od(zp.praznik.multiplied(r.k));
          // The regular hours are what the holidays leave of the period's work,
          // so that the two add up to the period's hours as the month's do.
          const Money satiZaglavlja = r.udeo.od((zp.rad + zp.praznik).multiplied(r.k));
          n.redovanRadSati = satiZaglavlja - n.praznikSati;
          l.BrutoTopliObrok = StartnaZaradaGenerisane(startniOsnov, r, l.Fond, z);
          // A later run's hours are what the month's earlier runs left of the
          // fund, as the amounts from hours find them when the line is touched;
          // the days of a second employment no earlier run paid are paid whole.
          const auto placenoMeseca = placenoRanije->find(radnik);
          const PlacenoUMesecu* ranijiSati =
              placenoMeseca != placenoRanije->end() && daniPlaceni && !ugovorPlacen ? &placenoMeseca->second : nullptr;
          if (ranijiSati != nullptr) {
            n.praznikSati = std::min(n.praznikSati, std::max(nula, l.Fond - ranijiSati->satiFonda));
            n.redovanRadSati = RedovanRadKasnijeLinije(satiZaglavlja, n.praznikSati, l.Fond, ranijiSati->satiFonda);
          }

          // 8.-9. End date and employment start.
          const QDate kraj = datumDo.value_or(QDate(2050, 12, 31));
          if (zaposlen) {
            r.pocetak = *zaposlen;
          } else {
            if (!konekcija.execute(QStringLiteral("Update Radnik Set DatumZaposlenja = ? Where Radnik = ?"),
                                   {z.datumStaza.addMonths(-1).addDays(1), radnik}))
              greskaUpisa(konekcija, upis, radnik);
            r.pocetak = kt.danas.addMonths(-1);
          }

          // 10.-11. The coefficient, then the pay, or an empty line for who left
          // before the period or is not employed in its month at all. An
          // employment in the month without a working day in it (over a weekend)
          // is paid nothing either: no holiday bonus or other amount without a
          // day of the fund, as the reports know no period without one.
          l.Koeficijent = r.c;
          if ((z.od && kraj < *z.od) || !period || r.udeo.bezRadnihDana()) {
            n.redovanRadSati = n.praznikSati = nula;
            l.Neto = l.Bruto = l.Osnovica = l.RedovanRad = l.Praznik = l.Dodaci = l.TopliObrok = l.Regres = nula;
            l.VanRadaSati = z.fond;
            l.Status = 0;
          } else {
            PlataLinije(n, r, zp, stope, kt);
          }
          if (ranijiSati != nullptr) {
            const Money delilac = z.fond.isZero() ? l.Fond : z.fond;
            l.BrutoTopliObrok =
                StartnaZaradaKasnijeLinije(l.BrutoTopliObrok, startniOsnov, l.Fond, nula, delilac, *ranijiSati);
          }
          // 12. Rates and the first contribution amounts; an agreed net's gross
          // is then found from the net its line pays, at those rates.
          StopeLinije(n, stope);
          // An agreed net of days not paid yet is paid in full on the month's
          // pay: its gross is found taxed with the earlier pay.
          if (pre != ranije->end() && l.Status != 2 && !ugovorPlacen) l.KumulativPre = pre->second;
          if (n.netoCilj) {
            PogodiNeto(n, zp, p, ctx);
            StopeLinije(n, stope);
          }
          if (ugovorPlacen) {
            BezIsplateUgovora(n);
            StopeLinije(n, stope);
          }

          // 13. Calculate the line in full, taxed on the month's pay: the rate
          // of an agreement is the agreement's own, found without it.
          if (pre != ranije->end() && l.Status != 2) l.KumulativPre = pre->second;
          if (!redLinije->potpun() || !ObracunajRadnika(l, ctx, upozorenja))
            throw Greska{kGreskaObracuna, QStringLiteral("Obracun nije uspeo") + uRadniku(radnik)};

          // 14. Write the line inside the one transaction.
          if (!upis.insert(redLinije->red(n), radnik)) greskaUpisa(konekcija, upis, radnik);
          if (++upisano % serija == 0 && prekid.korak(upisano, ukupno, kUpisLinijaNapredak)) throw Prekinuto{};
        } catch (const Greska&) {
          throw;
        } catch (const std::exception& e) {
          // A conversion or the service arithmetic out of range: name the employee.
          throw Greska{kGreskaObracuna, QString::fromLocal8Bit(e.what()) + uRadniku(radnik)};
        }
      }
      if (citac.failed()) greskaUpisa(konekcija, upis);

      if (!upis.finish()) greskaUpisa(konekcija, upis);
      if (probaNeta != nullptr) {
        Recordset neto;
        if (!neto.open(konekcija, QStringLiteral("SELECT Radnik, Neto FROM Obracun WHERE Broj = ?"), {z.broj}))
          greskaBaze(konekcija);
        for (; !neto.eof(); neto.moveNext())
          if (radnici == nullptr || radnici->contains(neto.text(u"Radnik").trimmed()))
            (*probaNeta)[neto.text(u"Radnik").trimmed()] = neto.money(u"Neto");
        transakcija.rollback();
        return true;
      }
    } catch (const Prekinuto&) {
      upisane = false;
    }
    switch (prekid.zavrsi(transakcija, konekcija, upisane)) {
      case KrajRada::Zavrsen:
        return true;
      case KrajRada::Prekinut:
        throw Prekinuto{};
      case KrajRada::Neuspeh:
        break;
    }
    greskaUpisa(konekcija, upis);
  } catch (const Prekinuto&) {
    // Its writes are undone already: nothing is told.
    konekcija.clearErrors();
    if (prekinuto != nullptr) *prekinuto = true;
  } catch (const NapravljenDrugde&) {
    kt.pitanja.pitaj(kObracunNapravljenDrugde, vbOKOnly, QString(), QString());
  } catch (const Greska& g) {
    if (!g.spoljni.isEmpty()) {
      // Nothing of the program's own to report: what happened and what to do.
      UpisGreskeULog(g.spoljni + QStringLiteral(" (") + g.opis + u')');
      kt.pitanja.pitaj(g.spoljni, vbOKOnly + vbExclamation, QString(), QString());
    } else {
      kt.pitanja.pitaj(kGreskaUpisaRadnika + QString::number(g.broj) + QLatin1Char(' ') + g.opis, vbOKOnly, QString(),
                       QString());
    }
  } catch (const std::exception& e) {
    kt.pitanja.pitaj(
        kGreskaUpisaRadnika + QString::number(kGreskaObracuna) + QLatin1Char(' ') + QString::fromLocal8Bit(e.what()),
        vbOKOnly, QString(), QString());
  }
  return false;
}

}  // namespace

bool NapraviObracunRadnika(const KontekstGenerisanja& kontekst, int brojObracuna, QStringList* upozorenja,
                           Napredak* napredak, bool* prekinuto) {
  return napravi(kontekst, brojObracuna, nullptr, upozorenja, napredak, nullptr, prekinuto);
}

bool NapraviLinijePonovo(const KontekstGenerisanja& kontekst, int brojObracuna, const QStringList& radnici,
                         QStringList* upozorenja) {
  return napravi(kontekst, brojObracuna, &radnici, upozorenja, nullptr);
}

std::optional<std::map<QString, Money>> NetoLinijaPonovo(const KontekstGenerisanja& kontekst, int brojObracuna,
                                                         const QStringList& radnici) {
  std::map<QString, Money> neto;
  if (!napravi(kontekst, brojObracuna, &radnici, nullptr, nullptr, &neto)) return std::nullopt;
  return neto;
}

}  // namespace orsek
