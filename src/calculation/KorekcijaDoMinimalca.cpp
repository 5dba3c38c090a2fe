#include "calculation/KorekcijaDoMinimalca.h"

#include "calculation/NetoBruto.h"
#include "calculation/PeriodRada.h"
#include "calculation/Podesavanja.h"
#include "calculation/RanijiObracuniMeseca.h"
#include "calculation/StanjeObracunaUBazi.h"
#include "calculation/Stope.h"
#include "foundation/Connection.h"
#include "foundation/Money.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "foundation/Transaction.h"

#include <QHash>
#include <QMetaType>
#include <QVariant>

#include <optional>

namespace orsek {
namespace {

const Money kNula;
const Money kSto = Money::fromUnits(100);

// The employee values the correction reads.
struct Radnik {
  Money nedeljnoRadnoVreme;
  bool minimalna800 = false;
  Money koeficijent;
  Money netoPlata;
  Money plata;
  std::optional<QDate> zaposlen;
  std::optional<QDate> otisao;
};

// The employee's date in a column; none when it is empty.
std::optional<QDate> datum(const Recordset& rs, const char16_t* kolona) {
  const QVariant v = rs.value(kolona);
  if (!v.isValid() || v.isNull()) return std::nullopt;
  return kaoDatum(v);
}

bool ukljuceno(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return false;
  if (v.metaType().id() == QMetaType::Bool) return v.toBool();
  const std::optional<Money> broj = Money::fromVariant(v);
  return broj ? *broj != kNula : v.toBool();
}

// The employees run `broj` pays, by code: the active ones, and those the
// month's earlier runs paid for days of the month, as the generation takes them.
bool ucitajRadnike(Connection& konekcija, int broj, QHash<QString, Radnik>& radnici) {
  Recordset rs;
  if (!rs.open(konekcija, QStringLiteral("SELECT * FROM Radnik WHERE ") + URaduObracunaSql(konekcija.kind()), {broj}))
    return false;
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
    Radnik r;
    r.nedeljnoRadnoVreme = rs.money(u"NedeljnoRadnoVreme");
    r.minimalna800 = ukljuceno(rs.value(u"Minimalna800"));
    r.koeficijent = rs.money(u"Koeficijent");
    r.netoPlata = rs.money(u"NetoPlata");
    r.plata = rs.money(u"Plata");
    r.zaposlen = datum(rs, u"DatumZaposlenja");
    r.otisao = datum(rs, u"DatumDo");
    // The first employee of a code wins, as a search from the first row finds it.
    if (!radnici.contains(rs.text(u"Radnik"))) radnici.insert(rs.text(u"Radnik"), r);
  }
  return true;
}

// The minimum of a line whose employee has sick leave, worked out hour by
// hour: the hours worked at the hour minimum, the sick hours at their
// percentage (nothing more when the percentage is exactly 100), plus the
// start earnings and the length-of-service amount, rounded to cents.
Money minimumSaBolovanjem(const Recordset& rs, Money u, const Podesavanja& podesavanja) {
  const Money topliObrok = rs.money(u"BrutoTopliObrok");
  const Money staz = rs.money(u"StazIznos");
  const Money fond = rs.money(u"Fond");
  const Money satiDo60 = rs.money(u"BolovanjeDo60Sati");
  const Money satiOd60 = rs.money(u"BolovanjeOd60Sati");

  // Without a fund there are no hours to spread the minimum over.
  const Money h = fond.isZero() ? kNula : (u - (topliObrok + staz)).divided(fond);
  const Money radjeno = h.multiplied(fond - satiDo60 - satiOd60);
  auto deoBolovanja = [&h](std::int16_t procenat, Money sati) {
    if (procenat == 100) return kNula;
    return Money::fromUnits(procenat).divided(kSto).multiplied(h.multiplied(sati));
  };
  return (radjeno + deoBolovanja(podesavanja.gProcBolDo60, satiDo60) +
          deoBolovanja(podesavanja.gProcBolOd60, satiOd60) + staz + topliObrok)
      .rounded(2);
}

// The share of the run's month the employee of line `rs` is employed in,
// by the rule his line was paid by; the whole month when the run has no
// month.
UdeoMeseca udeoMeseca(const Radnik& radnik, const TekuciObracun& tekuci, const Recordset& rs) {
  const QDate prvi(godinaObracuna(tekuci), mesecObracuna(tekuci), 1);
  if (!prvi.isValid()) return UdeoMeseca();
  const QDate poslednji = prvi.addDays(prvi.daysInMonth() - 1);
  const std::optional<QDate> od = datum(rs, u"ZaposlenOd"), doDana = datum(rs, u"ZaposlenDo");
  const std::optional<PeriodRada> zapisani = od && doDana ? std::optional(PeriodRada{*od, *doDana}) : std::nullopt;
  return UdeoMeseca::Za(prvi, poslednji, DaniUMesecu(prvi, poslednji, radnik.zaposlen, radnik.otisao, zapisani));
}

// Corrects one line when it stays below its minimum. A month of hiring or
// leaving is held to its share of the month's minimum, the share its pay
// took, and so are the agreed amounts its incentive pay is measured by.
// Returns false on a failed save.
bool korigujLiniju(Recordset& rs, const Radnik& radnik, Money minimalac, const Stope& stope,
                   const Podesavanja& podesavanja, const TekuciObracun& tekuci,
                   const ObracunajRadnikaFn& obracunajRadnika, bool& korigovano) {
  const Money f = radnik.nedeljnoRadnoVreme.divided(Money::fromUnits(40));
  const UdeoMeseca udeo = udeoMeseca(radnik, tekuci, rs);
  // A cut month's minimum is whole cents, as the pay of the month is.
  Money u = udeo.od(minimalac.multiplied(f), udeo.ceo() ? Money::kDecimals : 2);

  const Money w = rs.money(u"RedovanRad") + rs.money(u"Godisnji") + rs.money(u"Praznik") + rs.money(u"StazIznos") +
                  rs.money(u"BrutoTopliObrok") + rs.money(u"BolovanjeDo60") + rs.money(u"BolovanjeOd60") +
                  rs.money(u"Porodilje") + rs.money(u"Placeno");

  if (rs.money(u"BolovanjeDo60") > kNula || rs.money(u"BolovanjeOd60Sati") > kNula) {
    u = minimumSaBolovanjem(rs, u, podesavanja);
  }

  if (!(rs.money(u"Bruto") > kNula && w > kNula && w < u)) return true;

  rs.setValue(u"RazlikaDoMinimalca", QVariant::fromValue(u - w));
  const Money jedan = Money::fromUnits(1);
  const Money plata = udeo.od(radnik.plata, 2);
  if (radnik.koeficijent > jedan && radnik.netoPlata > kNula) {
    const Money g = NetoUBruto(stope, podesavanja, tekuci, udeo.od(radnik.netoPlata, 2));
    if (g > u) rs.setValue(u"Ucinak", QVariant::fromValue(g - u));
  } else if (radnik.koeficijent > jedan && plata > kNula && plata > u) {
    rs.setValue(u"Ucinak", QVariant::fromValue(plata - u));
  }

  bool snimi = false;
  if (obracunajRadnika) obracunajRadnika(rs, snimi);
  if (!rs.update()) return false;
  korigovano = true;
  return true;
}

}  // namespace

bool KorekcijaDoMinimalca(Connection& konekcija, int gTekuciBroj, const Stope& stope, const Podesavanja& podesavanja,
                          const TekuciObracun& tekuci, PitanjaKorisniku& pitanja,
                          const ObracunajRadnikaFn& obracunajRadnika) {
  if (pitanja.pitaj(QString::fromUtf8(kKorekcijaPitanje), vbYesNo + vbQuestion, QString(), QString()) != vbYes)
    return false;

  // Every line is written in one transaction: a failure part-way leaves the
  // run as it was.
  // The run may have been closed on another workstation since it was shown.
  IzmenaObracuna izmena(konekcija, gTekuciBroj);
  if (izmena.proveri(StanjeUBazi::Otvoren, pitanja, QString::fromUtf8(kZakljucenNeMenjati)) !=
      IzmenaObracuna::Provera::Vazi)
    return false;
  Transaction& transakcija = izmena.transakcija();
  try {
    Recordset linije;
    if (!linije.open(konekcija, QStringLiteral("SELECT * FROM Obracun WHERE Broj = ?"), {gTekuciBroj})) {
      return false;
    }
    linije.setUpdateTarget(QStringLiteral("Obracun"), {QStringLiteral("Broj"), QStringLiteral("Radnik")});
    QHash<QString, Radnik> radnici;
    if (!ucitajRadnike(konekcija, gTekuciBroj, radnici)) return false;

    const int godina = godinaObracuna(tekuci);
    const bool odOktobra2024 = godina > 2024 || (godina == 2024 && mesecObracuna(tekuci) >= 10);

    bool korigovano = false;
    for (linije.moveFirst(); !linije.eof(); linije.moveNext()) {
      const auto radnik = radnici.constFind(linije.text(u"Radnik"));
      if (radnik == radnici.constEnd()) continue;  // not paid by this run, or missing
      Money minimalac = podesavanja.gMinimalac;
      if (odOktobra2024) {
        minimalac = radnik->minimalna800 ? podesavanja.gMinimalacEvropa2Visa : podesavanja.gMinimalacEvropa2;
      }
      if (!korigujLiniju(linije, *radnik, minimalac, stope, podesavanja, tekuci, obracunajRadnika, korigovano)) {
        return false;
      }
    }
    if (korigovano && !transakcija.commit()) return false;
  } catch (const MoneyOverflow&) {
    return false;
  }

  pitanja.pitaj(QString::fromUtf8(kKorekcijaZavrsena), vbOKOnly + vbInformation, QString(), QString());
  return true;
}

}  // namespace orsek
