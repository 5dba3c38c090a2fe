/*
 * Applies two corrections to the lines of the current run: union dues taken as a percentage of
 * each line's net, and a correction to the minimum wage handed to the calculation module. Both
 * first pass the same check that a run is current and not closed. The dues are then written in one
 * transaction that checks the run again in the database, while the minimum wage path builds rates
 * and a calculation context and passes a per-worker function on. Either way the shared run data is
 * read again afterwards, so the window shows what the database holds.
 */
#include "app/KorekcijeObracuna.h"

#include "app/PitanjaGlavnogProzora.h"
#include "app/PodaciObracuna.h"
#include "app/ZivotniTokObracuna.h"
#include "calculation/KorekcijaDoMinimalca.h"
#include "calculation/ObracunajRadnika.h"
#include "calculation/PomocneObracuna.h"
#include "calculation/StanjeObracunaUBazi.h"
#include "calculation/Stope.h"
#include "calculation/UpozorenjaObracuna.h"
#include "foundation/Connection.h"
#include "foundation/Globals.h"
#include "foundation/Poruka.h"
#include "foundation/Statement.h"
#include "foundation/Transaction.h"
#include "foundation/UnosBroja.h"
#include "presentation/report/FormatVrednosti.h"

#include <QStringList>

namespace orsek {

KorekcijeObracuna::KorekcijeObracuna(PodaciObracuna& podaci, OkruzenjeObracuna okruzenje)
    : m_podaci(podaci), m_okruzenje(okruzenje) {}

// Refused input and a zero percentage both come back as nullopt, but only a refusal that carries a
// message is told to the user.
std::optional<Money> KorekcijeObracuna::ProcenatSindikata(const QString& unos) {
  const UnetBroj procenat = ProcitajUnetBroj(unos, VrstaBroja::Stopa, QString::fromUtf8(kSindikatPolje));
  if (!procenat.prihvacen()) {
    if (!procenat.poruka.isEmpty())
      m_okruzenje.pitanja.pitaj(procenat.poruka, vbOKOnly + vbExclamation, QString(), QString());
    return std::nullopt;
  }
  if (procenat.vrednost->isZero()) return std::nullopt;
  return procenat.vrednost;
}

// Looks only at the state already held in memory, so a run closed elsewhere since it was read
// still passes here.
bool KorekcijeObracuna::mozeSeMenjati() {
  const StanjeTekucegObracuna s = m_podaci.stanje();
  if (m_podaci.konekcija() == nullptr || !s.imaTekuci) return false;
  if (s.zakljucen) {
    m_okruzenje.pitanja.pitaj(QString::fromUtf8(kZakljucenNeMenjati), vbOKOnly + vbCritical, QString(), QString());
    return false;
  }
  return true;
}

bool KorekcijeObracuna::ObracunajSindikat(Money procenat) {
  if (procenat <= Money() || !mozeSeMenjati()) return false;
  Connection& k = *m_podaci.konekcija();
  const int broj = m_podaci.broj();
  // Without a fund on the run no line is touched, yet the transaction still commits and the user
  // is told the calculation finished.
  const bool imaFond = m_podaci.rs0().integer(u"Fond") != 0;

  IzmenaObracuna izmena(k, broj);
  Transaction& transakcija = izmena.transakcija();
  const IzmenaObracuna::Provera provera =
      izmena.proveri(StanjeUBazi::Otvoren, m_okruzenje.pitanja, QString::fromUtf8(kZakljucenNeMenjati));
  if (provera == IzmenaObracuna::Provera::Promenjen) {
    m_podaci.ponovoOtvoriZaglavlja(broj);
    return false;
  }
  // Any outcome other than Vazi or Promenjen skips the work and ends in the failure report below.
  bool uspeh = provera == IzmenaObracuna::Provera::Vazi;
  if (uspeh && imaFond) {
    Statement linije(k, QStringLiteral("SELECT Radnik, Neto FROM Obracun WHERE Broj = ?"));
    uspeh = linije.execute({broj});
    struct Clanarina {
      QVariant radnik;
      QVariant neto;  ///< as read: the dues are written only on that net
      Money sindikat;
    };
    // All dues are worked out before the first UPDATE, so an overflow stops the work with nothing
    // written.
    std::vector<Clanarina> clanarine;
    try {
      // A percentage of 1 becomes the rate 0.01, and a net of 50000 then gives dues of 500.00.
      const Money stopa = procenat.divided(Money::fromUnits(100));
      while (uspeh && linije.next()) {
        const Money neto = Money::fromVariant(linije.value(1)).value_or(Money());
        // A null net counts as zero, and such lines keep the Sindikat they already have.
        if (neto.isZero()) continue;
        clanarine.push_back({linije.value(0), linije.value(1), proizvodKolicnik(stopa, neto, Money::fromUnits(1), 2)});
      }
    } catch (const MoneyOverflow& e) {
      k.recordFailure(kProviderFailure, QString::fromUtf8(e.what()));
      uspeh = false;
    }
    // A line another workstation recalculated after it was read here keeps
    // its dues off the old net: the whole correction is refused instead.
    Statement upis(k, QStringLiteral("UPDATE Obracun SET Sindikat = ? WHERE Broj = ? AND Radnik = ? AND Neto = ?"));
    for (const Clanarina& c : clanarine) {
      if (!uspeh) break;
      uspeh = upis.execute({c.sindikat.toSqlValue(), broj, c.radnik, c.neto});
      if (uspeh && upis.rowsAffected() == 0) {
        k.recordChangedElsewhere();
        uspeh = false;
      }
    }
  }
  if (!(uspeh && transakcija.commit())) {
    PrijaviGresku(k, m_okruzenje.pitanja, &transakcija);
    return false;
  }
  m_podaci.osvezi();
  m_okruzenje.pitanja.pitaj(QString::fromUtf8(kObracunZavrsen), vbOKOnly + vbInformation, QString(), QString());
  return true;
}

bool KorekcijeObracuna::KorekcijaDoMinimalca() {
  if (!mozeSeMenjati()) return false;
  Connection& k = *m_podaci.konekcija();
  // Held until the end because the context and the correction both use the rates by reference.
  const std::shared_ptr<const Stope> stope = m_okruzenje.stopeZa(k, m_okruzenje.tekuci);
  const std::optional<KontekstObracuna> kontekst = KontekstTekucegObracuna(k, m_okruzenje, *stope);
  if (!kontekst) {
    PrijaviGresku(k, m_okruzenje.pitanja);
    return false;
  }
  const int broj = m_podaci.broj();
  QStringList upozorenja;
  const bool zavrsena =
      orsek::KorekcijaDoMinimalca(k, m_podaci.broj(), *stope, m_okruzenje.podesavanja, m_okruzenje.tekuci,
                                  m_okruzenje.pitanja, ObracunajRadnikaFunkcija(*kontekst, &upozorenja));
  // A failure of the database is told before the lines are read again.
  if (!zavrsena && !k.errors().isEmpty()) PrijaviGresku(k, m_okruzenje.pitanja);
  // A run closed meanwhile elsewhere shows as closed, and changed lines as they stand.
  m_podaci.ponovoOtvoriZaglavlja(broj);
  // Warnings gathered during the calculation are shown only for a finished correction.
  if (zavrsena) JaviUpozorenjaObracuna(m_okruzenje.pitanja, upozorenja);
  return zavrsena;
}

}  // namespace orsek
