#include "calculation/UcitajStope.h"

#include "calculation/NetoBruto.h"
#include "calculation/Podesavanja.h"
#include "calculation/PomocneObracuna.h"
#include "calculation/PromenaStopa.h"
#include "calculation/Stope.h"
#include "foundation/Connection.h"
#include "foundation/Money.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/Recordset.h"
#include "foundation/Statement.h"
#include "foundation/Transaction.h"

#include <QDate>

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace orsek {
namespace {

std::optional<int> broj(const QString& tekst) {
  bool ok = false;
  const int vrednost = tekst.trimmed().toInt(&ok);
  return ok ? std::optional(vrednost) : std::nullopt;
}

// The contribution rates a load reads, each part with the rows of its own
// rule: the employee's (101 to 200) and the employer's (201 to 204) of the
// state, the surtax (507) of the state, the health rate (102) of the groups
// above 100. One statement, read whole: a cursor would cost the server a
// transaction and two round trips for each part.
constexpr auto kStopeDoprinosa =
    "SELECT 1, Doprinos, Stopa FROM Doprinosi WHERE Doprinos BETWEEN '101' AND '200' AND Opstina < '100' "
    "UNION ALL SELECT 2, Doprinos, Stopa FROM Doprinosi WHERE Doprinos BETWEEN '201' AND '204' AND Opstina < '100' "
    "UNION ALL SELECT 3, Doprinos, Stopa FROM Doprinosi WHERE Doprinos = '507' AND Opstina < '100' "
    "UNION ALL SELECT 4, Opstina, Stopa FROM Doprinosi WHERE Doprinos = '102' AND Opstina > '100'";

/// A row of kStopeDoprinosa: its part, its code (of the contribution, or of
/// the group in part 4) and its rate, nullopt when empty.
struct RedStope {
  int deo = 0;
  QString sifra;
  std::optional<Money> stopa;
};

/// The rows of kStopeDoprinosa as the load works with them, in the order they come.
std::vector<RedStope> redoviStopa(const std::vector<QVariantList>& procitani) {
  std::vector<RedStope> redovi;
  redovi.reserve(procitani.size());
  for (const QVariantList& red : procitani)
    redovi.push_back({red.value(0).toInt(), red.value(1).toString().trimmed(), Money::fromVariant(red.value(2))});
  return redovi;
}

/// Every row of `sql`, `kolona` values each; nullopt on a failure.
std::optional<std::vector<QVariantList>> procitajRedove(Connection& konekcija, const char* sql, int kolona) {
  Statement s(konekcija, QString::fromLatin1(sql));
  if (!s.execute({})) return std::nullopt;
  std::vector<QVariantList> redovi;
  while (s.next()) {
    QVariantList red;
    red.reserve(kolona);
    for (int i = 0; i < kolona; ++i) red.push_back(s.value(i));
    redovi.push_back(std::move(red));
  }
  if (s.failed()) return std::nullopt;
  return redovi;
}

/// The rows of kStopeDoprinosa in the order they come; nullopt on a failure.
std::optional<std::vector<RedStope>> procitajStope(Connection& konekcija) {
  const std::optional<std::vector<QVariantList>> redovi = procitajRedove(konekcija, kStopeDoprinosa, 3);
  if (!redovi) return std::nullopt;
  return redoviStopa(*redovi);
}

using Dodele = std::initializer_list<std::pair<QStringView, Money*>>;

// Gives every row of part `deo` whose code is one of the codes its rate, in
// the order the rows come (so the last row of a code wins). False on an
// empty rate; the rates assigned before it stay.
bool dodeliStope(const std::vector<RedStope>& redovi, int deo, Dodele dodele) {
  for (const RedStope& red : redovi) {
    if (red.deo != deo) continue;
    for (const auto& [kod, cilj] : dodele) {
      if (red.sifra != kod) continue;
      if (!red.stopa) return false;
      *cilj = *red.stopa;
    }
  }
  return true;
}

// The surtax rate, from the first row of its part; older databases keep the
// surtax under code 002, which becomes 507 once per load, the rates then read
// again into `redovi`.
bool ucitajPrirez(Connection& konekcija, std::vector<RedStope>& redovi, Stope& s, bool& preimenovano) {
  const auto prirez = [&redovi] {
    return std::find_if(redovi.cbegin(), redovi.cend(), [](const RedStope& red) { return red.deo == 3; });
  };
  if (prirez() == redovi.cend() && !preimenovano) {
    preimenovano = true;
    Transaction transakcija(konekcija);
    if (!transakcija.isActive() ||
        !konekcija.execute(QStringLiteral("UPDATE DoprinosiSifre SET Doprinos = '507' WHERE Doprinos = '002'")) ||
        !konekcija.execute(QStringLiteral("UPDATE Doprinosi SET Doprinos = '507' WHERE Doprinos = '002'")) ||
        !transakcija.commit()) {
      return false;
    }
    std::optional<std::vector<RedStope>> ponovo = procitajStope(konekcija);
    if (!ponovo) return false;
    redovi = std::move(*ponovo);
  }
  const auto prvi = prirez();
  if (prvi == redovi.cend()) {
    s.gStopaPrireza = Money::fromUnits(13);
    return true;
  }
  if (!prvi->stopa) return false;
  s.gStopaPrireza = *prvi->stopa;
  return true;
}

// The row of the tax scale a load reads: the first the table gives.
constexpr auto kSkala =
    "SELECT Oslobodjen, DonjaGranica, GornjaGranica, Stopa1, Stopa2, Stopa3 FROM PorezGodisnji LIMIT 1";

// The tax scale of the first row of PorezGodisnji: yearly amounts until 2021,
// monthly from 2022; the monthly amounts are rounded to cents.
bool ucitajSkalu(const std::optional<QVariantList>& skala, Stope& s, int godina) {
  if (!skala) return false;
  Money* const iznosi[] = {&s.gPorezOslobodjen, &s.gPorezDonjaGranica, &s.gPorezGornjaGranica};
  int kolona = 0;
  for (Money* cilj : iznosi) {
    const auto vrednost = Money::fromVariant(skala->value(kolona++));
    if (!vrednost) return false;
    *cilj = godina < 2022 ? proizvodKolicnik(*vrednost, Money::fromUnits(1), Money::fromUnits(12), 2)
                          : vrednost->rounded(2);
  }
  for (Money* cilj : {&s.gPorezStopa1, &s.gPorezStopa2, &s.gPorezStopa3}) {
    const auto vrednost = Money::fromVariant(skala->value(kolona++));
    if (!vrednost) return false;
    *cilj = *vrednost;
  }
  return true;
}

// The load itself; false on any failure, which the caller reports.
bool ucitaj(Stope& s, const TekuciObracun& tekuci, const Podesavanja& podesavanja, Connection& konekcija,
            PitanjaKorisniku& pitanja, bool& promenjena, const RedoviStopa* procitani) {
  bool preimenovano = false;
  bool ponudjena2022 = false;
  bool ponudjena2024 = false;
  // A database without a run has neither year nor month: it takes today's.
  const bool bezObracuna = tekuci.gTekucaGodina.trimmed().isEmpty();
  for (;;) {
    // The rows the caller has just read serve the first pass; after a change
    // they are read anew.
    const std::optional<RedoviStopa> sada =
        procitani != nullptr ? std::optional(*std::exchange(procitani, nullptr)) : ProcitajRedoveStopa(konekcija);
    if (!sada) return false;
    std::optional<std::vector<RedStope>> redovi = redoviStopa(sada->doprinosi);
    if (!dodeliStope(*redovi, 1,
                     {{u"101", &s.gStopaPIO}, {u"102", &s.gStopaZdravstvo}, {u"103", &s.gStopaNezaposleni}})) {
      return false;
    }
    s.gStopaRadnikUkupno = s.gStopaPIO + s.gStopaZdravstvo + s.gStopaNezaposleni;

    if (!dodeliStope(*redovi, 2,
                     {{u"201", &s.gStopaPIOPoslodavac},
                      {u"202", &s.gStopaZdravstvoPoslodavac},
                      {u"203", &s.gStopaNezaposleniPoslodavac},
                      {u"204", &s.gStopaFondRada}})) {
      return false;
    }

    if (!ucitajPrirez(konekcija, *redovi, s, preimenovano)) return false;

    s.gStopaZdravstvo150 = Money();
    s.gStopaZdravstvo160 = Money();
    s.gStopaZdravstvo164 = Money();
    if (!dodeliStope(
            *redovi, 4,
            {{u"150", &s.gStopaZdravstvo150}, {u"160", &s.gStopaZdravstvo160}, {u"164", &s.gStopaZdravstvo164}})) {
      return false;
    }

    const auto godina = broj(GodinaStopa(tekuci));
    if (!godina) return false;

    if (!ucitajSkalu(sada->skala, s, *godina)) return false;

    // The 2022 change is recognised as made by a tax-free part of 700. It is
    // offered once: declined, or made without reaching 700, the load ends.
    if (*godina >= 2022 && s.gPorezOslobodjen != Money::fromUnits(700)) {
      if (ponudjena2022) return false;
      ponudjena2022 = true;
      TekuciObracun zaPromenu = tekuci;
      zaPromenu.gTekucaGodina = GodinaStopa(tekuci);
      if (PromenaStopaEvropaSad(konekcija, zaPromenu, pitanja, NacinPromene::Automatski) != IshodPromene::Izvrsena)
        return false;
      promenjena = true;
      continue;
    }

    // The October 2024 change is recognised as made by an employer pension
    // rate of 0; declined, the load goes on with the rates as they are. The
    // month decides only within 2024.
    if (*godina >= 2024) {
      const auto mesec = bezObracuna ? std::optional(QDate::currentDate().month()) : broj(tekuci.gTekuciMesec);
      if (*godina == 2024 && !mesec) return false;
      const bool dospela = *godina > 2024 || *mesec >= 10;
      if (dospela && s.gStopaPIOPoslodavac > Money() && !ponudjena2024) {
        ponudjena2024 = true;
        // Without a run the change is judged by today's month, on a copy:
        // the run's own month stays empty.
        TekuciObracun zaPromenu = tekuci;
        zaPromenu.gTekucaGodina = GodinaStopa(tekuci);
        if (bezObracuna) zaPromenu.gTekuciMesec = QString::number(*mesec).rightJustified(2, u'0');
        switch (PromenaStopaEvropaSad2(konekcija, zaPromenu, pitanja)) {
          case IshodPromene::Izvrsena:
          case IshodPromene::Vracena:
            promenjena = true;
            continue;
          case IshodPromene::Odbijena:
          case IshodPromene::NijeDozvoljena:
            break;
          case IshodPromene::Neuspela:
            return false;
        }
      }
    }
    break;
  }

  // Factors computed on a copy, so that a failure leaves the earlier ones.
  Stope sa = s;
  IzracunajKoeficijente(sa, podesavanja);
  sa.koeficijenti.gBrutoGranica1 = sa.gPorezOslobodjen;
  sa.koeficijenti.gBrutoGranica2 = sa.gPorezDonjaGranica;
  sa.koeficijenti.gBrutoGranica3 = sa.gPorezGornjaGranica;
  s.koeficijenti = sa.koeficijenti;
  return true;
}

}  // namespace

QString GodinaStopa(const TekuciObracun& obracun) {
  const QString godina = obracun.gTekucaGodina.trimmed();
  return godina.isEmpty() ? QString::number(QDate::currentDate().year()).rightJustified(4, u'0') : godina;
}

Stope UcitajStope(const TekuciObracun& obracun, const Podesavanja& podesavanja, Connection& konekcija,
                  PitanjaKorisniku& pitanja, bool* promenilaBazu, const RedoviStopa* procitani) {
  Stope stope;
  bool ucitano = false;
  bool promenjena = false;
  try {
    ucitano = ucitaj(stope, obracun, podesavanja, konekcija, pitanja, promenjena, procitani);
  } catch (const std::exception&) {
    // Amounts beyond the range of Money: the load did not complete.
    ucitano = false;
  }
  if (promenilaBazu != nullptr) *promenilaBazu = promenjena;
  if (!ucitano) {
    // Nothing of a load that did not complete is calculated by.
    stope = Stope();
    stope.nepotpune = true;
    pitanja.pitaj(kStopeNisuUcitane, vbOKOnly, QString(), QString());
  }
  return stope;
}

std::optional<RedoviStopa> ProcitajRedoveStopa(Connection& konekcija) {
  std::optional<std::vector<QVariantList>> doprinosi = procitajRedove(konekcija, kStopeDoprinosa, 3);
  if (!doprinosi) return std::nullopt;
  std::optional<std::vector<QVariantList>> skala = procitajRedove(konekcija, kSkala, 6);
  if (!skala) return std::nullopt;
  RedoviStopa redovi{std::move(*doprinosi), std::nullopt};
  if (!skala->empty()) redovi.skala = std::move(skala->front());
  return redovi;
}

QString OtisakRedova(const RedoviStopa& redovi) {
  QString otisak;
  // Each value as the database gives it, an empty one marked apart from any
  // text it could hold.
  const auto dodaj = [&otisak](const std::vector<QVariantList>& deo) {
    for (const QVariantList& red : deo) {
      for (const QVariant& v : red) {
        otisak += v.isNull() ? QStringLiteral("\u2205") : v.toString();
        otisak += u'|';
      }
      otisak += u'\n';
    }
    otisak += u'#';
  };
  dodaj(redovi.doprinosi);
  dodaj(redovi.skala ? std::vector<QVariantList>{*redovi.skala} : std::vector<QVariantList>{});
  return otisak;
}

std::optional<QString> OtisakStopa(Connection& konekcija) {
  const std::optional<RedoviStopa> redovi = ProcitajRedoveStopa(konekcija);
  if (!redovi) return std::nullopt;
  return OtisakRedova(*redovi);
}

bool StopePoslodavcaZaOpstinu(Connection& konekcija, const QString& pOpstina, StopePoslodavca& stope) {
  Recordset rs;
  if (!rs.open(konekcija,
               QStringLiteral("SELECT Doprinos, Stopa FROM Doprinosi WHERE Opstina = ? AND Doprinos BETWEEN '200' AND "
                              "'205'"),
               {pOpstina})) {
    return false;
  }
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
    const QString sifra = rs.text(u"Doprinos").trimmed();
    Money* cilj = sifra == QLatin1String("201")   ? &stope.pStopaPIO
                  : sifra == QLatin1String("202") ? &stope.pStopaZdravstvo
                  : sifra == QLatin1String("203") ? &stope.pStopaNezaposleni
                                                  : nullptr;
    if (cilj != nullptr) *cilj = rs.money(u"Stopa");
  }
  return true;
}

}  // namespace orsek
