#include "ObracunTestPomoc.h"
#include "StopeBazaPomoc.h"
#include "calculation/IznosiIzSati.h"
#include "calculation/LinijeVanKartice.h"
#include "calculation/NapraviObracunRadnika.h"
#include "calculation/NetoBruto.h"
#include "calculation/NovoZaglavlje.h"
#include "calculation/ObracunajRadnika.h"
#include "calculation/Podesavanja.h"
#include "calculation/PomocneObracuna.h"
#include "calculation/Stope.h"
#include "calculation/StopePoGodinama.h"
#include "calculation/TabeleObracuna.h"
#include "calculation/UcitajStope.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlTipovi.h"
#include "foundation/Transaction.h"
#include "support/IspisTabele.h"
#include "support/PrekidNaKoraku.h"

#include <QDate>
#include <QDir>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace orsek {
namespace {

using test::iznos;
using test::StrogaSkripta;

// A payroll database with the rates of 2022 to September 2024, the payment
// bases 1 and 4 (pensioners pay no unemployment contribution) and the saved
// header of run 1 for May 2024: base 90, fund 176, 168 hours of work and 8 of
// holiday, gross-based.
class NapraviObracunBaza : public test::StopeBaza {
 protected:
  void SetUp() override {
    test::StopeBaza::SetUp();
    tabeleObracuna2022();
    ASSERT_TRUE(UpisiNovoZaglavlje(db(), test::zaglavljeMaj2024())) << db().lastErrorText().toStdString();

    m_podesavanja = test::podrazumevanaPodesavanja();
    m_podesavanja.gZapocetaGodina = false;  // no service allowance in the first year
    m_tekuci = test::obracun("2024", "05");
  }

  struct Radnik {
    const char* sifra;
    bool aktivan = true;
    int status = 1;
    std::optional<const char*> koeficijent = "1";
    std::optional<const char*> plata = std::nullopt;
    std::optional<const char*> netoPlata = std::nullopt;
    int sati = 40;
    bool stazObracunaj = false;
    std::optional<QDate> zaposlen = QDate(2024, 5, 1);
    std::optional<QDate> datumDo = std::nullopt;
  };

  void radnik(const Radnik& r) {
    auto broj = [](const std::optional<const char*>& t) { return t ? QVariant::fromValue(iznos(*t)) : QVariant(); };
    izvrsi(QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Aktivan, Status, Koeficijent, Plata, NetoPlata, "
                          "NedeljnoRadnoVreme, StazObracunaj, DatumZaposlenja, DatumDo) VALUES (?, ?, %1, ?, ?, ?, "
                          "?, ?, %2, ?, ?)")
               .arg(LogickaVrednostSql(kind(), r.aktivan), LogickaVrednostSql(kind(), r.stazObracunaj)),
           {QString::fromLatin1(r.sifra), QStringLiteral("Radnik"), r.status, broj(r.koeficijent), broj(r.plata),
            broj(r.netoPlata), r.sati, r.zaposlen ? QVariant(*r.zaposlen) : QVariant(QMetaType::fromType<QDate>()),
            r.datumDo ? QVariant(*r.datumDo) : QVariant(QMetaType::fromType<QDate>())});
  }

  KontekstGenerisanja kontekst() {
    return {db(), m_godine, m_tekuci, m_podesavanja, m_pitanja, QDate(2024, 6, 10), QStringLiteral("2024")};
  }
  /// Generates run 1; `m_stope` is then the year's set the generation worked
  /// by (when it loaded: a failed load is not kept and would be tried again).
  bool napravi() {
    const bool napravljen = NapraviObracunRadnika(kontekst(), 1, &m_upozorenja);
    if (!m_pitanja.tekstovi().contains(kStopeNisuUcitane))
      m_stope = *m_godine.zaObracun(db(), m_tekuci, m_podesavanja, m_pitanja);
    return napravljen;
  }

  /// Run 2, a later run of May 2024 with no hours and no start earnings, generated.
  void kasnijiObracun() {
    NovoZaglavlje z = test::zaglavljeMaj2024();
    z.Broj = 2;
    z.Rad = z.Praznik = 0;
    z.TopliObrok = Money();
    ASSERT_TRUE(UpisiNovoZaglavlje(db(), z)) << db().lastErrorText().toStdString();
    ASSERT_TRUE(NapraviObracunRadnika(kontekst(), 2, &m_upozorenja)) << m_pitanja.tekstovi().join(u'|').toStdString();
  }

  int brojLinija() {
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = 1")).value_or(QVariant()).toInt();
  }

  // An employee's employment in May 2024 and the working days of its 23 it holds.
  struct Period {
    char oznaka;
    QDate zaposlen;
    std::optional<QDate> otisao;
    int dana;
  };

  // The code of the employee of a period and a way of pay.
  static QString sifra(char period, char nacin) {
    return QString(QChar::fromLatin1(period)) + QChar::fromLatin1(nacin);
  }

  // Opens the line of employee `radnik` in run 1.
  void otvoriLiniju(Recordset& rs, const QString& radnik) {
    ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM Obracun WHERE Broj = 1 AND Radnik = ?"), {radnik}));
    ASSERT_FALSE(rs.eof());
  }

  // Calls `provera` with every period, way of pay and the line of its
  // employee, traced by the employee's code.
  template <class Nacin, size_t P, size_t N, class Provera>
  void zaSvakuLiniju(const Period (&periodi)[P], const Nacin (&nacini)[N], Provera provera) {
    for (const Period& pr : periodi)
      for (const Nacin& n : nacini) {
        SCOPED_TRACE(sifra(pr.oznaka, n.oznaka).toStdString());
        Recordset rs;
        otvoriLiniju(rs, sifra(pr.oznaka, n.oznaka));
        if (HasFatalFailure()) return;
        provera(pr, n, rs);
      }
  }

  StopePoGodinama m_godine;
  Stope m_stope;
  TekuciObracun m_tekuci;
  Podesavanja m_podesavanja;
  StrogaSkripta m_pitanja;
  QStringList m_upozorenja;
};

TEST_P(NapraviObracunBaza, OneCalculatedLinePerActiveEmployee) {
  radnik({.sifra = "0001", .aktivan = false, .koeficijent = "1.5"});
  radnik({.sifra = "0002", .koeficijent = "1.5", .zaposlen = std::nullopt});  // paid by coefficient
  radnik({.sifra = "0003", .plata = "1000", .netoPlata = "0", .stazObracunaj = true});
  radnik({.sifra = "0004", .status = 2, .koeficijent = "1.2", .sati = 20});
  radnik({.sifra = "0005", .status = 5, .koeficijent = "1.5"});
  radnik({.sifra = "0006", .koeficijent = "1.5", .datumDo = QDate(2024, 5, 15)});
  radnik({.sifra = "0007", .koeficijent = "1.5", .datumDo = QDate(2024, 4, 20)});

  ASSERT_TRUE(napravi()) << m_pitanja.tekstovi().join(u'|').toStdString();
  EXPECT_TRUE(m_pitanja.pitanja().empty()) << m_pitanja.tekstovi().join(u'|').toStdString();

  struct Ocekivano {
    const char* sifra;
    int status;
    const char *koeficijent, *fond, *redovanRadSati, *praznikSati, *vanRadaSati, *redovanRad, *praznik, *osnovica,
        *brutoTopliObrok, *nezaposleni, *nezaposleniPosl;
  };
  const Ocekivano ocekivano[] = {
      // R = 90 × 1.5 = 135 is the gross; start earnings 63 ride on top.
      {"0002", 1, "1.5", "176", "168", "8", "0", "128.86", "6.14", "135", "63", "0.5", "0.5"},
      // Agreed gross 1000 less the start earnings 63; the coefficient follows the gross.
      {"0003", 1, "10.4111", "176", "168", "8", "0", "894.41", "42.59", "937", "63", "0.5", "0.5"},
      // Half time: R = 90 × 1.2 × 0.5 = 54, hours and start earnings halved.
      {"0004", 2, "1.2", "88", "84", "4", "0", "51.55", "2.45", "54", "31.5", "0.5", "0.5"},
      // A pensioner without agreed pay gets no pay, at the rates of basis 4.
      {"0005", 5, "1.5", "176", "168", "8", "0", "0", "0", "0", "63", "0", "0"},
      // Left on Wednesday the 15th: 11 of May's 23 working days, for the fund,
      // the hours, the pay (R = 135 × 11 / 23) and the start earnings alike.
      {"0006", 1, "1.5", "84.1739", "80.3478", "3.8261", "0", "61.63", "2.94", "64.57", "30.13", "0.5", "0.5"},
      // Left before the period: an empty line, off work for the whole fund.
      {"0007", 0, "1.5", "0", "0", "0", "176", "0", "0", "0", "0", "0.5", "0.5"},
  };

  Recordset rs;
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM Obracun WHERE Broj = 1 ORDER BY Radnik")));
  ASSERT_EQ(rs.recordCount(), 6) << "the inactive employee gets no line";
  for (const Ocekivano& o : ocekivano) {
    SCOPED_TRACE(o.sifra);
    ASSERT_TRUE(rs.find([&](const RecordView& v) { return v.value(u"Radnik").toString() == QLatin1String(o.sifra); }));
    EXPECT_EQ(rs.integer(u"Status"), o.status);
    EXPECT_EQ(rs.money(u"Koeficijent"), iznos(o.koeficijent));
    EXPECT_EQ(rs.money(u"Fond"), iznos(o.fond));
    EXPECT_EQ(rs.money(u"RedovanRadSati"), iznos(o.redovanRadSati));
    EXPECT_EQ(rs.money(u"PraznikSati"), iznos(o.praznikSati));
    EXPECT_EQ(rs.money(u"VanRadaSati"), iznos(o.vanRadaSati));
    EXPECT_EQ(rs.money(u"RedovanRad"), iznos(o.redovanRad));
    EXPECT_EQ(rs.money(u"Praznik"), iznos(o.praznik));
    EXPECT_EQ(rs.money(u"Osnovica"), iznos(o.osnovica));
    EXPECT_EQ(rs.money(u"BrutoTopliObrok"), iznos(o.brutoTopliObrok));
    EXPECT_EQ(rs.money(u"Nezaposleni"), iznos(o.nezaposleni));
    EXPECT_EQ(rs.money(u"Nezaposleni_posl"), iznos(o.nezaposleniPosl));
    EXPECT_EQ(rs.money(u"Isplata"), iznos("1"));
    EXPECT_EQ(rs.money(u"PIO"), iznos("15"));
    EXPECT_FALSE(rs.isNull(u"UcinakPr")) << "every number of a new line starts at 0";
    EXPECT_GE(rs.money(u"Bruto"), Money());
  }

  // The employee without an employment start gets one: 31 May less a month plus a day.
  Recordset r;
  ASSERT_TRUE(r.open(db(), QStringLiteral("SELECT DatumZaposlenja FROM Radnik WHERE Radnik = '0002'")));
  EXPECT_EQ(kaoDatum(r.value(u"DatumZaposlenja")), QDate(2024, 5, 1));

  EXPECT_EQ(m_stope.gStopaNezaposleni, iznos("0.5")) << "the loaded rates are back";
  EXPECT_EQ(m_stope.gStopaNezaposleniPoslodavac, iznos("0.5"));
}

// The month of hiring or leaving is paid for its working days, whichever way
// the pay is agreed: the fund, the hours, the start earnings and the pay take
// the share of May's 23 working days the employee was employed in, and
// leaving on the last day is a whole month. Who left before the month gets
// an empty line.
TEST_P(NapraviObracunBaza, TheMonthOfHiringOrLeavingIsPaidForItsWorkingDays) {
  const Period periodi[] = {
      {'C', QDate(2024, 5, 1), std::nullopt, 23},         // the whole month, to compare with
      {'A', QDate(2024, 5, 1), QDate(2024, 5, 1), 1},     // leaves on the 1st
      {'B', QDate(2024, 5, 1), QDate(2024, 5, 15), 11},   // leaves on the 15th
      {'D', QDate(2024, 5, 1), QDate(2024, 5, 31), 23},   // leaves on the last day
      {'E', QDate(2024, 5, 13), QDate(2024, 5, 24), 10},  // hired and leaving within the month
      {'F', QDate(2024, 5, 16), std::nullopt, 12},        // hired on the 16th
      {'G', QDate(2024, 5, 1), QDate(2024, 4, 30), 0},    // left before the month
  };
  struct Nacin {
    char oznaka;
    std::optional<const char*> koeficijent, plata, netoPlata;
  };
  const Nacin nacini[] = {
      {'K', "1.5", std::nullopt, std::nullopt}, {'N', "1", std::nullopt, "999.99"}, {'P', "1", "1000", std::nullopt}};
  for (const Period& pr : periodi)
    for (const Nacin& n : nacini) {
      const QByteArray sifra = QByteArray() + pr.oznaka + n.oznaka;
      radnik({.sifra = sifra.constData(),
              .koeficijent = n.koeficijent,
              .plata = n.plata,
              .netoPlata = n.netoPlata,
              .zaposlen = pr.zaposlen,
              .datumDo = pr.otisao});
    }
  ASSERT_TRUE(napravi()) << m_pitanja.tekstovi().join(u'|').toStdString();

  Stope stope = m_stope;
  auto deo = [](const Money& iznos, int dana, int decimala) {
    return proizvodKolicnik(iznos, Money::fromUnits(dana), Money::fromUnits(23), decimala);
  };
  zaSvakuLiniju(periodi, nacini, [&](const Period& pr, const Nacin& n, Recordset& rs) {
    if (pr.dana == 0) {
      EXPECT_EQ(rs.integer(u"Status"), 0) << "an empty line";
      EXPECT_EQ(rs.money(u"VanRadaSati"), iznos("176"));
      EXPECT_EQ(rs.money(u"Bruto"), Money());
      EXPECT_EQ(rs.money(u"Neto"), Money());
      return;
    }
    const Money startna = deo(iznos("63"), pr.dana, 4).rounded(2);
    Money bruto;
    switch (n.oznaka) {
      case 'K':
        bruto = deo(iznos("135"), pr.dana, 2);
        break;
      case 'N':
        bruto = NetoUBruto(stope, m_podesavanja, m_tekuci, deo(iznos("999.99"), pr.dana, 2)) - startna;
        break;
      default:
        bruto = deo(iznos("1000"), pr.dana, 2) - startna;
        break;
    }
    EXPECT_EQ(rs.integer(u"Status"), 1);
    EXPECT_EQ(rs.money(u"Fond"), deo(iznos("176"), pr.dana, 4));
    EXPECT_EQ(rs.money(u"PraznikSati"), deo(iznos("8"), pr.dana, 4));
    EXPECT_EQ(rs.money(u"RedovanRadSati") + rs.money(u"PraznikSati"), rs.money(u"Fond"));
    EXPECT_EQ(rs.money(u"VanRadaSati"), Money());
    EXPECT_EQ(rs.money(u"BrutoTopliObrok"), startna);
    EXPECT_EQ(rs.money(u"Osnovica"), bruto);
    // The line's gross is its pay and start earnings, to the cent.
    EXPECT_LE(std::abs((rs.money(u"Bruto") - bruto - startna).raw()), iznos("0.01").raw());
    if (n.oznaka == 'N') {
      EXPECT_EQ(rs.money(u"Neto"), deo(iznos("999.99"), pr.dana, 2)) << "the agreed net's share";
    }
    // The amounts of the hours split the base, as entering them again would.
    const DeoPoSatima delovi[] = {{bruto, rs.money(u"RedovanRadSati")}, {bruto, rs.money(u"PraznikSati")}};
    EXPECT_EQ(rs.money(u"RedovanRad"), IznosiPoSatima(delovi, rs.money(u"Fond"))[0]);
    if (pr.dana == 23) {
      // A whole month, whether he leaves on its last day or not at all.
      Recordset ceo;
      ASSERT_TRUE(ceo.open(db(), QStringLiteral("SELECT * FROM Obracun WHERE Broj = 1 AND Radnik = ?"),
                           {QStringLiteral("C") + QChar::fromLatin1(n.oznaka)}));
      for (const char16_t* kolona : {u"Fond", u"RedovanRadSati", u"Bruto", u"Neto", u"Porez", u"Doprinosi"})
        EXPECT_EQ(rs.money(kolona), ceo.money(kolona)) << QString::fromUtf16(kolona).toStdString();
    }
  });
}

// The edges of a month, in a month with and without a holiday bonus of 100
// and no minimum wage set: hires and leavers on single days and over a
// weekend, pay by coefficient (also for a 48-hour week), agreed nets (the
// service taken out or counted on top, a coefficient of 12 beside one),
// an agreed gross. No amount of a line is below 0; an employment without a
// working day is paid nothing; an agreed net is the net paid, unless its
// share of a short month does not reach the start earnings and the bonus,
// which are then paid whole with no regular work; and every line's own
// hours given back to it through the amounts from hours change nothing.
TEST_P(NapraviObracunBaza, TheEdgesOfAMonthPayNoNegativeItemTheAgreedNetAndStayAsTypedBack) {
  m_podesavanja.gMinimalac = Money();
  const Period periodi[] = {
      {'C', QDate(2010, 1, 1), std::nullopt, 23},        // the whole month, 14 years of service
      {'J', QDate(2024, 5, 15), QDate(2024, 5, 15), 1},  // hired and leaving on a Wednesday
      {'D', QDate(2010, 1, 1), QDate(2024, 5, 2), 2},    // leaves on the second day
      {'S', QDate(2010, 1, 1), QDate(2024, 5, 4), 3},    // leaves on a Saturday
      {'V', QDate(2024, 5, 25), QDate(2024, 5, 26), 0},  // hired on a Saturday, leaving on Sunday
  };
  struct Nacin {
    char oznaka;
    const char* koeficijent;
    std::optional<const char*> plata, netoPlata;
    bool stazObracunaj = false;
    int sati = 40;
  };
  const Nacin nacini[] = {{'K', "1.5", std::nullopt, std::nullopt}, {'H', "1.5", std::nullopt, std::nullopt, false, 48},
                          {'N', "1", std::nullopt, "1000"},         {'T', "1", std::nullopt, "1000", true},
                          {'X', "12", std::nullopt, "1200"},        {'P', "1", "1000", std::nullopt}};
  for (const Period& pr : periodi)
    for (const Nacin& n : nacini) {
      const QByteArray sifra = QByteArray() + pr.oznaka + n.oznaka;
      radnik({.sifra = sifra.constData(),
              .koeficijent = n.koeficijent,
              .plata = n.plata,
              .netoPlata = n.netoPlata,
              .sati = n.sati,
              .stazObracunaj = n.stazObracunaj,
              .zaposlen = pr.zaposlen,
              .datumDo = pr.otisao});
    }

  for (const char* regres : {"0", "100"}) {
    SCOPED_TRACE(regres);
    izvrsi(QStringLiteral("DELETE FROM Obracun"));
    izvrsi(QStringLiteral("UPDATE Obracun0 SET Regres = ? WHERE Broj = 1"), {QVariant::fromValue(iznos(regres))});
    ASSERT_TRUE(napravi()) << m_pitanja.tekstovi().join(u'|').toStdString();

    KontekstObracuna ctx{m_stope, m_podesavanja, m_tekuci, 1, QStringLiteral("2024"), {}};
    ASSERT_TRUE(UcitajStopeBolovanja(db(), ctx.stopeBolovanja));
    Stope stope = m_stope;
    zaSvakuLiniju(periodi, nacini, [&](const Period& pr, const Nacin& n, Recordset& rs) {
      for (const KolonaIznosaLinije& k : KoloneIznosaLinije())
        EXPECT_GE(rs.money(k.ime), Money()) << QString::fromUtf16(k.ime).toStdString();
      if (pr.dana == 0) {
        EXPECT_EQ(rs.money(u"Fond"), Money());
        EXPECT_EQ(rs.money(u"Bruto"), Money()) << "no pay without a working day";
        EXPECT_EQ(rs.money(u"Neto"), Money());
        return;
      }
      EXPECT_EQ(rs.money(u"BrutoRegres"), iznos(regres)) << "the bonus is paid whole";
      if (n.oznaka == 'H') {
        EXPECT_EQ(rs.money(u"BrutoTopliObrok"),
                  proizvodKolicnik(iznos("75.6"), Money::fromUnits(pr.dana), Money::fromUnits(23), 2))
            << "a 48-hour week earns 1.2 of the start earnings";
      }
      if (n.oznaka == 'N' || n.oznaka == 'X') {
        const Money deo = proizvodKolicnik(iznos(*n.netoPlata), Money::fromUnits(pr.dana), Money::fromUnits(23), 2);
        // What the start earnings and the bonus pay on their own.
        const Money samoDodaci =
            BrutoUNeto(stope, m_podesavanja, m_tekuci, rs.money(u"BrutoTopliObrok") + rs.money(u"BrutoRegres"));
        if (samoDodaci < deo) {
          // To the cent where the cents of the gross reach it: the base's
          // service amount is rounded on its own, and may skip a cent.
          EXPECT_LE(std::abs((rs.money(u"Neto") - deo).raw()), iznos("0.01").raw()) << "the agreed net is paid";
        } else {
          EXPECT_EQ(rs.money(u"RedovanRad") + rs.money(u"Praznik"), Money());
          EXPECT_GE(rs.money(u"Neto"), deo);
        }
      }
    });

    // Every line's own hours given back: nothing stored changes.
    const QStringList pre = test::tableRows(db(), {QStringLiteral("Obracun")});
    const ZaglavljeObracuna zaglavlje{iznos("90"), iznos("63"), 176};
    for (const Period& pr : periodi) {
      if (pr.dana == 0) continue;
      for (const Nacin& n : nacini) {
        Recordset rs;
        ASSERT_TRUE(rs.open(db(),
                            QStringLiteral("SELECT o.*, r.StartniOsnovProcenat FROM Obracun o "
                                           "JOIN Radnik r ON r.Radnik = o.Radnik WHERE o.Broj = 1 AND o.Radnik = ?"),
                            {sifra(pr.oznaka, n.oznaka)}));
        rs.setUpdateTarget(QStringLiteral("Obracun"), {QStringLiteral("Broj"), QStringLiteral("Radnik")});
        ASSERT_TRUE(IzracunajIznoseIzSati(rs, m_podesavanja, zaglavlje, ObracunajRadnikaFunkcija(ctx)))
            << sifra(pr.oznaka, n.oznaka).toStdString();
      }
    }
    const QStringList posle = test::tableRows(db(), {QStringLiteral("Obracun")});
    for (int i = 0; i < pre.size(); ++i) EXPECT_EQ(posle.value(i).toStdString(), pre[i].toStdString());
  }
}

// An agreed gross that pays its service amount out of itself is paid to
// the cent whatever the years of service, and its line's own hours given
// back change nothing. Where no base in whole cents and its service amount
// add up to the gross less the start earnings (1,337.00 at 8.75 % lies
// between 1,229.42 + 107.57 and 1,229.43 + 107.58), the base keeps the
// fraction of a cent that does; where one does, the base stays in cents.
TEST_P(NapraviObracunBaza, AnAgreedGrossIsPaidToTheCentAndStaysAsTypedBack) {
  m_podesavanja.gMinimalac = Money();
  const struct {
    const char* sifra;
    const char* plata;
    QDate zaposlen;
    const char* procenat;
    bool osnovicaUCentima;
  } slucajevi[] = {
      {"0001", "1400", QDate(2009, 5, 1), "8.75", false},
      {"0002", "840", QDate(1994, 5, 1), "22.5", false},
      {"0003", "1500", QDate(2007, 5, 1), "10.25", true},
      {"0004", "1000", QDate(2024, 5, 1), "0", true},
  };
  for (const auto& s : slucajevi) radnik({.sifra = s.sifra, .plata = s.plata, .zaposlen = s.zaposlen});
  ASSERT_TRUE(napravi()) << m_pitanja.tekstovi().join(u'|').toStdString();

  const QStringList pre = test::tableRows(db(), {QStringLiteral("Obracun")});
  const KontekstObracuna ctx{m_stope, m_podesavanja, m_tekuci, 1, QStringLiteral("2024"), {}};
  const ZaglavljeObracuna zaglavlje{iznos("90"), iznos("63"), 176};
  for (const auto& s : slucajevi) {
    SCOPED_TRACE(s.sifra);
    Recordset rs;
    ASSERT_TRUE(rs.open(db(),
                        QStringLiteral("SELECT o.*, r.StartniOsnovProcenat FROM Obracun o JOIN Radnik r ON r.Radnik = "
                                       "o.Radnik WHERE o.Broj = 1 AND o.Radnik = ?"),
                        {QString::fromLatin1(s.sifra)}));
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.money(u"StazProcenat"), iznos(s.procenat));
    EXPECT_EQ(rs.money(u"Bruto"), iznos(s.plata));
    EXPECT_EQ(rs.money(u"RedovanRad") + rs.money(u"Praznik") + rs.money(u"StazIznos") + rs.money(u"BrutoTopliObrok"),
              iznos(s.plata));
    EXPECT_EQ(rs.money(u"Osnovica") == rs.money(u"Osnovica").rounded(2), s.osnovicaUCentima)
        << rs.money(u"Osnovica").toPlainText(4).toStdString();
    rs.setUpdateTarget(QStringLiteral("Obracun"), {QStringLiteral("Broj"), QStringLiteral("Radnik")});
    ASSERT_TRUE(IzracunajIznoseIzSati(rs, m_podesavanja, zaglavlje, ObracunajRadnikaFunkcija(ctx)));
  }
  EXPECT_EQ(test::tableRows(db(), {QStringLiteral("Obracun")}), pre);
}

TEST_P(NapraviObracunBaza, AnEmptyNumberStopsTheRunWithoutAnyLine) {
  radnik({.sifra = "0002", .koeficijent = "1.5"});
  radnik({.sifra = "0003", .koeficijent = std::nullopt});
  radnik({.sifra = "0004", .koeficijent = "1.2"});

  EXPECT_FALSE(napravi());
  ASSERT_EQ(m_pitanja.pitanja().size(), 1u);
  const QString poruka = m_pitanja.pitanja()[0].tekst;
  EXPECT_TRUE(poruka.startsWith(kGreskaUpisaRadnika + QStringLiteral("94 "))) << poruka.toStdString();
  EXPECT_TRUE(poruka.contains(QStringLiteral("Koeficijent"))) << poruka.toStdString();
  EXPECT_TRUE(poruka.contains(QStringLiteral("0003"))) << poruka.toStdString();
  EXPECT_EQ(m_pitanja.pitanja()[0].stil, vbOKOnly);
  EXPECT_EQ(brojLinija(), 0) << "no line of the run remains";
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Obracun0 WHERE Broj = 1")).value_or(QVariant()).toInt(), 1)
      << "the header stays";
  EXPECT_EQ(m_stope.gStopaNezaposleni, iznos("0.5"));
}

// A line the database refuses among a run's many is told as its employee's,
// whether it shows while later employees are read or at the end of the
// writing, and the run keeps none of its lines.
TEST_P(NapraviObracunBaza, ALineTheDatabaseRefusesAmongManyNamesItsEmployeeAndLeavesNoLine) {
  {
    Transaction t(db());
    for (int i = 1; i <= 1200; ++i) {
      const QByteArray sifra = QByteArray::number(i).rightJustified(4, '0');
      radnik({.sifra = sifra.constData()});
    }
    ASSERT_TRUE(t.commit());
  }
  for (const char* odbijen : {"0500", "1150"}) {
    SCOPED_TRACE(odbijen);
    if (kind() == DbKind::Server) {
      izvrsi(QStringLiteral("CREATE OR REPLACE FUNCTION odbij() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                            "IF NEW.Radnik = '%1' THEN RAISE EXCEPTION 'odbijena linija'; END IF; RETURN NEW; END $$")
                 .arg(QLatin1String(odbijen)));
      izvrsi(QStringLiteral("DROP TRIGGER IF EXISTS odbij ON Obracun"));
      izvrsi(QStringLiteral("CREATE TRIGGER odbij BEFORE INSERT ON Obracun FOR EACH ROW EXECUTE FUNCTION odbij()"));
    } else {
      izvrsi(QStringLiteral("DROP TRIGGER IF EXISTS odbij"));
      izvrsi(QStringLiteral("CREATE TRIGGER odbij BEFORE INSERT ON Obracun WHEN NEW.Radnik = '%1' "
                            "BEGIN SELECT RAISE(ABORT, 'odbijena linija'); END")
                 .arg(QLatin1String(odbijen)));
    }
    m_pitanja = StrogaSkripta();
    EXPECT_FALSE(napravi());
    ASSERT_EQ(m_pitanja.pitanja().size(), 1u);
    const QString poruka = m_pitanja.pitanja()[0].tekst;
    EXPECT_TRUE(poruka.startsWith(kGreskaUpisaRadnika)) << poruka.toStdString();
    EXPECT_TRUE(poruka.contains(QStringLiteral("odbijena linija"))) << poruka.toStdString();
    EXPECT_TRUE(poruka.contains(QStringLiteral("(radnik %1)").arg(QLatin1String(odbijen)))) << poruka.toStdString();
    EXPECT_EQ(brojLinija(), 0) << "no line of the run remains";
  }
}

TEST_P(NapraviObracunBaza, NoActiveEmployeeWritesNoLine) {
  radnik({.sifra = "0001", .aktivan = false});
  EXPECT_TRUE(napravi());
  EXPECT_TRUE(m_pitanja.pitanja().empty());
  EXPECT_EQ(brojLinija(), 0);
}

// How the starting pay is chosen: with the minimum set a coefficient beats
// an agreed gross but not an agreed net, an agreed net beats an agreed
// gross, and without agreed pay only ordinary and new employees are paid by
// coefficient.
TEST_P(NapraviObracunBaza, TheWayOfThePayFollowsTheAgreement) {
  radnik({.sifra = "0001", .koeficijent = "1.2", .plata = "500"});      // coefficient, the gross is not used
  radnik({.sifra = "0005", .koeficijent = "1.2", .netoPlata = "500"});  // the agreed net beside a coefficient
  radnik({.sifra = "0002", .netoPlata = "500"});                        // c = 1: the agreed net
  radnik({.sifra = "0003", .status = 4, .koeficijent = "1.5"});         // no agreed pay, status 4: nothing
  radnik({.sifra = "0004", .status = 4, .koeficijent = "1.5", .plata = "0", .netoPlata = "0"});

  ASSERT_TRUE(napravi()) << m_pitanja.tekstovi().join(u'|').toStdString();

  // An agreed net of 500 grossed up, less the start earnings 63 the run adds on top.
  Stope stope = m_stope;
  const Money brutoNeta = NetoUBruto(stope, m_podesavanja, m_tekuci, iznos("500")) - iznos("63");
  ASSERT_GT(brutoNeta, iznos("500"));

  struct Ocekivano {
    const char* sifra;
    Money koeficijent, osnovica, bruto;
  };
  const Ocekivano ocekivano[] = {
      {"0001", iznos("1.2"), iznos("108"), iznos("108")},
      {"0002", brutoNeta.divided(iznos("90")), brutoNeta, brutoNeta},
      {"0003", iznos("1.5"), Money(), Money()},
      // Both agreed amounts 0 (not empty): no pay, and a base of 0, so that
      // entering the line's hours pays nothing either.
      {"0004", iznos("1.5"), Money(), Money()},
  };
  for (const Ocekivano& o : ocekivano) {
    SCOPED_TRACE(o.sifra);
    Recordset rs;
    ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM Obracun WHERE Broj = 1 AND Radnik = ?"),
                        {QString::fromLatin1(o.sifra)}));
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.money(u"Koeficijent"), o.koeficijent);
    EXPECT_EQ(rs.money(u"Osnovica"), o.osnovica.rounded(2));
    // 168 and 8 of 176 hours, split to the cent.
    const DeoPoSatima delovi[] = {{o.bruto.rounded(2), iznos("168")}, {o.bruto.rounded(2), iznos("8")}};
    const std::vector<Money> deo = IznosiPoSatima(delovi, iznos("176"));
    EXPECT_EQ(rs.money(u"RedovanRad"), deo[0]);
    EXPECT_EQ(rs.money(u"Praznik"), deo[1]);
    EXPECT_EQ(deo[0] + deo[1], o.bruto.rounded(2));
    // Contributions are paid on the gross and the start earnings together.
    EXPECT_EQ(rs.money(u"PioIznos"), (o.bruto.rounded(2) + iznos("63")).percent(iznos("15")).rounded(2));
  }
  // The agreed net is paid, its base the gross as for 0002; the coefficient
  // above 1 stays the employee's.
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM Obracun WHERE Broj = 1 AND Radnik = '0005'")));
  EXPECT_EQ(rs.money(u"Neto"), iznos("500"));
  EXPECT_EQ(rs.money(u"Koeficijent"), iznos("1.2"));
  EXPECT_EQ(rs.money(u"Osnovica"), brutoNeta.rounded(2));
}

// A run that is not gross-based pays the allowances as net amounts; with no
// fund of hours the gross is not split (and nothing is divided by 0).
TEST_P(NapraviObracunBaza, NetBasedRunAndAnEmptyFund) {
  izvrsi(QStringLiteral("UPDATE Obracun0 SET BrutoOsnov = %1, Fond = 0, Rad = 176, Praznik = 0 WHERE Broj = 1")
             .arg(LogickaVrednostSql(kind(), false)));
  radnik({.sifra = "0001", .plata = "1000", .netoPlata = "0", .stazObracunaj = true});

  ASSERT_TRUE(napravi()) << m_pitanja.tekstovi().join(u'|').toStdString();
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM Obracun WHERE Broj = 1")));
  ASSERT_EQ(rs.recordCount(), 1);
  // An agreed gross does not look at the run's kind: 1000 less the start earnings 63.
  EXPECT_EQ(rs.money(u"Osnovica"), iznos("937"));
  EXPECT_EQ(rs.money(u"TopliObrok"), iznos("63"));
  EXPECT_EQ(rs.money(u"Fond"), Money());
  EXPECT_EQ(rs.money(u"RedovanRad"), Money());
  EXPECT_EQ(rs.money(u"Praznik"), Money());
}

// Pensioners and supplementary workers are paid at the rates of their own
// payment basis; once one came, ordinary employees take basis 1's rates.
TEST_P(NapraviObracunBaza, RatesFollowThePaymentBasisInTheOrderOfTheEmployees) {
  izvrsi(QStringLiteral("UPDATE IOPPDOsnov SET Nezaposleni = 0.006, Nezaposleni_posl = 0.007 WHERE OsnovID = 1"));
  radnik({.sifra = "0001", .koeficijent = "1.5"});
  radnik({.sifra = "0002", .status = 5, .koeficijent = "1.5", .plata = "500"});
  radnik({.sifra = "0003", .koeficijent = "1.5"});

  ASSERT_TRUE(napravi()) << m_pitanja.tekstovi().join(u'|').toStdString();
  const std::map<QString, std::pair<Money, Money>> ocekivano = {
      {QStringLiteral("0001"), {iznos("0.5"), iznos("0.5")}},  // the loaded rates
      {QStringLiteral("0002"), {Money(), Money()}},            // basis 4
      {QStringLiteral("0003"), {iznos("0.6"), iznos("0.7")}},  // basis 1 after a special one
  };
  Recordset rs;
  ASSERT_TRUE(
      rs.open(db(), QStringLiteral("SELECT Radnik, Nezaposleni, Nezaposleni_posl FROM Obracun WHERE Broj = 1")));
  ASSERT_EQ(rs.recordCount(), 3);
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
    SCOPED_TRACE(rs.text(u"Radnik").toStdString());
    const auto& [radnika, poslodavca] = ocekivano.at(rs.text(u"Radnik"));
    EXPECT_EQ(rs.money(u"Nezaposleni"), radnika);
    EXPECT_EQ(rs.money(u"Nezaposleni_posl"), poslodavca);
  }
  EXPECT_EQ(m_stope.gStopaNezaposleni, iznos("0.5"));
  EXPECT_EQ(m_stope.gStopaNezaposleniPoslodavac, iznos("0.5"));
}

TEST_P(NapraviObracunBaza, APensionerWithoutItsBasisKeepsTheRatesInForce) {
  izvrsi(QStringLiteral("DELETE FROM IOPPDOsnov WHERE OsnovID = 4"));
  radnik({.sifra = "0001", .status = 5, .koeficijent = "1.5", .plata = "500"});

  ASSERT_TRUE(napravi()) << m_pitanja.tekstovi().join(u'|').toStdString();
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM Obracun WHERE Broj = 1")));
  ASSERT_EQ(rs.recordCount(), 1);
  EXPECT_EQ(rs.money(u"Nezaposleni"), iznos("0.5"));
  EXPECT_GT(rs.money(u"NezaposleniIznos"), Money()) << "basis 4 would charge none";
}

// Without an employment start the employee gets the start of the service
// month: the first of May, counted from its end or from its first day.
TEST_P(NapraviObracunBaza, TheEmploymentStartFollowsTheServiceDate) {
  for (const bool doKraja : {true, false}) {
    SCOPED_TRACE(doKraja);
    izvrsi(QStringLiteral("DELETE FROM Obracun"));
    izvrsi(QStringLiteral("DELETE FROM Radnik"));
    radnik({.sifra = "0001", .koeficijent = "1.5", .zaposlen = std::nullopt});
    m_podesavanja.gDoKrajaTekucegMeseca = doKraja;
    ASSERT_TRUE(napravi()) << m_pitanja.tekstovi().join(u'|').toStdString();
    Recordset r;
    ASSERT_TRUE(r.open(db(), QStringLiteral("SELECT DatumZaposlenja FROM Radnik WHERE Radnik = '0001'")));
    EXPECT_EQ(kaoDatum(r.value(u"DatumZaposlenja")), doKraja ? QDate(2024, 5, 1) : QDate(2024, 4, 2));
  }
}

// A database that refuses the tenth line: no line stays, and neither does an
// employment start written for an earlier employee.
TEST_P(NapraviObracunBaza, ADatabaseErrorOnTheTenthEmployeeKeepsNothing) {
  for (int i = 1; i <= 12; ++i) {
    const QByteArray sifra = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')).toLatin1();
    radnik({.sifra = sifra.constData(), .koeficijent = "1.5", .zaposlen = std::nullopt});
  }
  if (kind() == DbKind::Embedded) {
    izvrsi(
        QStringLiteral("CREATE TRIGGER odbij BEFORE INSERT ON Obracun WHEN NEW.Radnik = '0010' "
                       "BEGIN SELECT RAISE(ABORT, 'red odbijen'); END"));
  } else {
    izvrsi(
        QStringLiteral("CREATE FUNCTION odbij() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "IF NEW.Radnik = '0010' THEN RAISE EXCEPTION 'red odbijen'; END IF; RETURN NEW; END $$"));
    izvrsi(QStringLiteral("CREATE TRIGGER odbij BEFORE INSERT ON Obracun FOR EACH ROW EXECUTE FUNCTION odbij()"));
  }

  EXPECT_FALSE(napravi());
  ASSERT_EQ(m_pitanja.pitanja().size(), 1u);
  const QString poruka = m_pitanja.pitanja()[0].tekst;
  EXPECT_TRUE(poruka.startsWith(kGreskaUpisaRadnika)) << poruka.toStdString();
  EXPECT_TRUE(poruka.contains(QStringLiteral("red odbijen"))) << poruka.toStdString();
  EXPECT_TRUE(poruka.contains(QStringLiteral("0010"))) << poruka.toStdString();
  EXPECT_EQ(brojLinija(), 0);
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Radnik WHERE DatumZaposlenja IS NOT NULL")), 0);
}

// A Stop at any step of the writing keeps no line and no employment start,
// tells nothing and says it was stopped; not stopped, the same run is made.
TEST_P(NapraviObracunBaza, AStopAtAnyStepKeepsNothingAndTellsNothing) {
  constexpr int kRadnika = 12;
  for (int i = 1; i <= kRadnika; ++i) {
    const QByteArray sifra = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')).toLatin1();
    radnik({.sifra = sifra.constData(), .koeficijent = "1.5", .zaposlen = std::nullopt});
  }
  const QString pre = test::ispisBaze(db());
  // The start, then each line written; last, a Stop pressed after the work
  // read it for its last line, while it writes that line before the commit.
  constexpr int kKoraka = kRadnika + 1;
  for (int korak = 1; korak <= kKoraka + 1; ++korak) {
    SCOPED_TRACE(korak);
    test::PrekidNaKoraku prekid =
        korak <= kKoraka ? test::PrekidNaKoraku(korak) : test::PrekidNaKoraku::posleCitanja(kKoraka);
    bool prekinuto = false;
    EXPECT_FALSE(NapraviObracunRadnika(kontekst(), 1, &m_upozorenja, &prekid, &prekinuto));
    EXPECT_TRUE(prekinuto);
    EXPECT_EQ(prekid.javljeno(), std::min(korak, kKoraka));
    EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << m_pitanja.tekstovi().join(u'|').toStdString();
    EXPECT_EQ(db().lastErrorNumber(), 0);
    EXPECT_EQ(test::ispisBaze(db()), pre);
  }
  test::PrekidNaKoraku bezPrekida;
  bool prekinuto = false;
  EXPECT_TRUE(NapraviObracunRadnika(kontekst(), 1, &m_upozorenja, &bezPrekida, &prekinuto));
  EXPECT_FALSE(prekinuto);
  EXPECT_EQ(bezPrekida.javljeno(), kKoraka);
  EXPECT_EQ(brojLinija(), kRadnika);
}

// Another workstation wrote the run's lines between this one's reading and
// its writing: the user reads that, not the database's words about its key,
// and the other workstation's lines stay as they are, once each.
TEST_P(NapraviObracunBaza, ARunWrittenElsewhereIsToldPlainlyAndKeptOnce) {
  for (int i = 1; i <= 12; ++i) {
    const QByteArray sifra = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')).toLatin1();
    radnik({.sifra = sifra.constData(),
            .koeficijent = "1.5",
            .zaposlen = i % 3 ? std::optional(QDate(2024, 5, 1)) : std::nullopt});
  }
  {
    Connection drugi(connectionString());
    ASSERT_TRUE(drugi.open()) << drugi.lastErrorText().toStdString();
    StopePoGodinama stope;
    TekuciObracun tekuci = m_tekuci;
    StrogaSkripta pitanja;
    KontekstGenerisanja kt{drugi, stope, tekuci, m_podesavanja, pitanja, QDate(2024, 6, 10), QStringLiteral("2024")};
    ASSERT_TRUE(NapraviObracunRadnika(kt, 1)) << pitanja.tekstovi().join(u'|').toStdString();
  }
  const QStringList pre = test::tableRows(db(), {QStringLiteral("Obracun"), QStringLiteral("Radnik")});

  EXPECT_FALSE(napravi());
  ASSERT_EQ(m_pitanja.pitanja().size(), 1u);
  EXPECT_EQ(m_pitanja.pitanja()[0].tekst.toStdString(), kObracunNapravljenDrugde.toStdString());
  EXPECT_EQ(m_pitanja.pitanja()[0].stil, vbOKOnly);
  EXPECT_EQ(test::tableRows(db(), {QStringLiteral("Obracun"), QStringLiteral("Radnik")}), pre);
  EXPECT_EQ(brojLinija(), 12);
}

struct SlucajIspisa {
  const char* ime;
  bool brutoOsnov;
  bool stazDodaj;
  bool startniOsnovUkljucen;
  bool bezMinimalca;  // no minimum wage: the coefficient path of agreed pay is taken
};

const SlucajIspisa kSlucajeviIspisa[] = {
    {"bruto", true, false, false, false},
    {"neto_staz_bez_minimalca", false, true, true, true},
};

// The generation writes exactly the lines it always wrote: a run of employees
// of every kind, generated under two sets of options, is dumped in the form
// the database stores it and compared byte for byte with the dump kept in
// zlatni/. Any change of a stored amount, of its storage class on SQLite, of
// the order of the rows or of the employment starts written shows here.
TEST_P(NapraviObracunBaza, TheStoredLinesMatchTheirDump) {
  ASSERT_TRUE(test::upisiRadnikeSvihVrsta(db(), 120)) << db().lastErrorText().toStdString();
  // One without an employment start (the generation writes one), one who
  // left during the month and one who left before it.
  izvrsi(QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Opstina, Aktivan, Status, Koeficijent, "
                        "NedeljnoRadnoVreme, StazObracunaj, DatumZaposlenja, DatumDo) VALUES "
                        "(?, 'Bez', '003', ?, 1, ?, 40, ?, ?, ?)"),
         {QStringLiteral("Y001"), true, QVariant::fromValue(test::iznos("1.75")), false,
          QVariant(QMetaType::fromType<QDate>()), QVariant(QMetaType::fromType<QDate>())});
  for (const auto& [sifra, kraj] : {std::pair{"Y002", QDate(2024, 5, 15)}, {"Y003", QDate(2024, 4, 20)}})
    izvrsi(QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Opstina, Aktivan, Status, Koeficijent, "
                          "NedeljnoRadnoVreme, StazObracunaj, DatumZaposlenja, DatumDo) VALUES "
                          "(?, 'Odlazi', '003', ?, 1, ?, 40, ?, ?, ?)"),
           {QString::fromLatin1(sifra), true, QVariant::fromValue(test::iznos("1.5")), false, QDate(2010, 3, 1), kraj});
  const QString baza = kind() == DbKind::Server ? QStringLiteral("postgres") : QStringLiteral("sqlite");
  for (const SlucajIspisa& s : kSlucajeviIspisa) {
    SCOPED_TRACE(s.ime);
    izvrsi(QStringLiteral("DELETE FROM Obracun"));
    izvrsi(QStringLiteral("DELETE FROM Obracun0"));
    izvrsi(QStringLiteral("UPDATE Radnik SET DatumZaposlenja = NULL WHERE Radnik = 'Y001'"));
    NovoZaglavlje z = test::zaglavljeMaj2024();
    z.BrutoOsnov = s.brutoOsnov;
    ASSERT_TRUE(UpisiNovoZaglavlje(db(), z)) << db().lastErrorText().toStdString();

    Podesavanja p = test::podrazumevanaPodesavanja();
    p.gStazDodaj = s.stazDodaj;
    p.gStartniOsnovUkljucen = s.startniOsnovUkljucen;
    if (s.bezMinimalca) p.gMinimalac = Money();
    StopePoGodinama stope;
    TekuciObracun tekuci = test::obracun("2024", "05");
    StrogaSkripta pitanja;
    QStringList upozorenja;
    KontekstGenerisanja kt{db(), stope, tekuci, p, pitanja, QDate(2024, 6, 10), QStringLiteral("2024")};
    ASSERT_TRUE(NapraviObracunRadnika(kt, 1, &upozorenja)) << pitanja.tekstovi().join(u'|').toStdString();

    const QString ispis = QStringLiteral("# Obracun\n") +
                          test::ispisTabele(db(), QStringLiteral("Obracun"), QStringLiteral("Broj, Radnik")) +
                          QStringLiteral("# Radnik\n") +
                          test::ispisTabele(db(), QStringLiteral("Radnik"), QStringLiteral("Radnik")) +
                          QStringLiteral("# upozorenja\n") + upozorenja.join(u'\n') + u'\n';
    ASSERT_GT(ispis.count(u'\n'), 200);
    const QString razlika = test::uporediSaZlatnim(
        ispis, QDir(QStringLiteral(ORSEK_CALCULATION_ZLATNI))
                   .filePath(QStringLiteral("generisanje_%1_%2.txt").arg(QString::fromLatin1(s.ime), baza)));
    EXPECT_TRUE(razlika.isEmpty()) << razlika.toStdString();
  }
}

// How the close sees each line of run 1 that disagrees with its employee's
// card: code, the line's fund and the card's.
QStringList vanKartice(Connection& baza) {
  const auto linije = LinijeVanKartice(baza, 1);
  EXPECT_TRUE(linije.has_value()) << baza.lastErrorText().toStdString();
  QStringList r;
  for (const LinijaVanKartice& l : linije.value_or(std::vector<LinijaVanKartice>{}))
    r << l.radnik + u' ' + l.fondLinije.toPlainText(4) + u' ' + l.fondPoKartici.toPlainText(4);
  return r;
}

// The stored line of an employee, every column.
QStringList linijaRadnika(Connection& baza, const char* radnik) {
  return test::tableRows(baza, {QStringLiteral("Obracun")}).filter(QStringLiteral("|%1|").arg(QLatin1String(radnik)));
}

TEST_P(NapraviObracunBaza, LinesMadeBeforeTheCardChangedAreNamedAndMadeAgain) {
  struct Slucaj {
    const char* radnik;
    std::optional<QDate> otisaoPre;  ///< when the run is made
    const char* izmena;              ///< of the card afterwards
    QVariantList parametri;
    const char* van;  ///< how the close sees the line; nullptr: it agrees
  };
  const Slucaj slucajevi[] = {
      {"0001", {}, "", {}, nullptr},
      // Leaves on Wednesday the 15th: 11 of 23 working days.
      {"0002", {}, "DatumDo = ?", {QDate(2024, 5, 15)}, "0002 176.0000 84.1739"},
      // Left in April, hired again before the month: a whole month now.
      {"0003", QDate(2024, 4, 20), "DatumDo = NULL", {}, "0003 0.0000 176.0000"},
      {"0004", {}, "NedeljnoRadnoVreme = 20", {}, "0004 176.0000 88.0000"},
      // Changes that leave the month's working days as they were.
      {"0005", {}, "DatumDo = ?", {QDate(2024, 6, 15)}, nullptr},
      {"0006", {}, "DatumZaposlenja = ?", {QDate(2024, 4, 27)}, nullptr},
  };
  for (const Slucaj& s : slucajevi)
    radnik({.sifra = s.radnik, .koeficijent = "1.5", .zaposlen = QDate(2020, 1, 1), .datumDo = s.otisaoPre});
  ASSERT_TRUE(napravi()) << m_pitanja.tekstovi().join(u'|').toStdString();
  EXPECT_EQ(vanKartice(db()), QStringList()) << "a run just made agrees with the cards";
  const QStringList nepromenjena = linijaRadnika(db(), "0001");

  QStringList ocekivano;
  QStringList radnici;
  for (const Slucaj& s : slucajevi) {
    if (*s.izmena != 0)
      izvrsi(QStringLiteral("UPDATE Radnik SET %1 WHERE Radnik = ?").arg(QLatin1String(s.izmena)),
             s.parametri + QVariantList{QString::fromLatin1(s.radnik)});
    if (s.van == nullptr) continue;
    ocekivano << QString::fromLatin1(s.van);
    radnici << QString::fromLatin1(s.radnik);
  }
  EXPECT_EQ(vanKartice(db()), ocekivano);

  ASSERT_TRUE(NapraviLinijePonovo(kontekst(), 1, radnici)) << m_pitanja.tekstovi().join(u'|').toStdString();
  EXPECT_EQ(vanKartice(db()), QStringList());
  EXPECT_EQ(linijaRadnika(db(), "0001"), nepromenjena);
  EXPECT_EQ(brojLinija(), 6);

  // Who is no longer active keeps his line, and it still disagrees.
  izvrsi(QStringLiteral("UPDATE Radnik SET Aktivan = %1, DatumDo = ? WHERE Radnik = '0001'")
             .arg(LogickaVrednostSql(kind(), false)),
         {QDate(2024, 5, 15)});
  ASSERT_TRUE(NapraviLinijePonovo(kontekst(), 1, {QStringLiteral("0001")}));
  EXPECT_EQ(linijaRadnika(db(), "0001"), nepromenjena);
  EXPECT_EQ(vanKartice(db()), QStringList{QStringLiteral("0001 176.0000 84.1739")});
}

TEST_P(NapraviObracunBaza, RatesThatDidNotLoadMakeNoLine) {
  radnik({.sifra = "0001"});
  izvrsi(QStringLiteral("UPDATE Doprinosi SET Stopa = NULL WHERE Doprinos = '101'"));
  EXPECT_FALSE(napravi());
  EXPECT_EQ(m_pitanja.tekstovi(), (QStringList{kStopeNisuUcitane, kObracunBezStopa}));
  EXPECT_TRUE(m_godine.zaObracun(db(), m_tekuci, m_podesavanja, m_pitanja)->nepotpune)
      << "a load that did not complete is not kept";
  EXPECT_EQ(m_pitanja.tekstovi().count(kStopeNisuUcitane), 2) << "the next ask loads again";
  EXPECT_EQ(brojLinija(), 0);
}

// A stored line is calculated again only into values a payroll holds, by
// rates that loaded; otherwise it stays exactly as stored.
TEST_P(NapraviObracunBaza, ALineIsNeverCalculatedIntoWhatNoPayrollHolds) {
  radnik({.sifra = "0001"});
  ASSERT_TRUE(napravi());
  struct Slucaj {
    const char* opis;
    const char* ucinakPr;
    bool nepotpune;
    bool obracunata;
  };
  const Slucaj slucajevi[] = {
      {"a sound incentive", "10", false, true},
      // The largest percentage a line holds, whose incentive it does not.
      {"an incentive beyond what a line holds", "99999999.99", false, false},
      {"a percentage beyond it", "99999999999.99", false, false},
      {"fourteen digits", "12345678901234", false, false},
      {"rates that did not load", "10", true, false},
  };
  const KontekstObracuna k{m_stope, m_podesavanja, m_tekuci, 1, QStringLiteral("2024"), {}};
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    m_stope.nepotpune = s.nepotpune;
    Recordset rs;
    ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM Obracun WHERE Broj = 1")));
    rs.setUpdateTarget(QStringLiteral("Obracun"), {QStringLiteral("Broj"), QStringLiteral("Radnik")});
    const QStringList pre = linijaRadnika(db(), "0001");
    // The incentive is worked out from its percentage.
    ASSERT_TRUE(rs.setValue(u"Ucinak", QVariant::fromValue(Money())));
    ASSERT_TRUE(rs.setValue(u"UcinakPr", QVariant::fromValue(iznos(s.ucinakPr))));
    EXPECT_EQ(ObracunajRadnika(rs, true, k), s.obracunata);
    if (!s.obracunata) {
      rs.cancelUpdate();
      EXPECT_EQ(linijaRadnika(db(), "0001"), pre);
    } else {
      EXPECT_NE(linijaRadnika(db(), "0001"), pre);
    }
  }
}

// A later run of the month (a bonus run: no hours, no start earnings) pays
// none of what the month's first run paid: no agreed net or gross again, no
// service amount. An agreement keeps its rate on the line, so that the
// month's hours typed back would pay it; what the office types is paid as
// typed, taxed and with contributions, with no service amount on it.
TEST_P(NapraviObracunBaza, ALaterRunOfTheMonthPaysNothingTheMonthPaid) {
  radnik({.sifra = "0001", .netoPlata = "800", .zaposlen = QDate(2012, 5, 1)});  // service out of the net
  radnik({.sifra = "0002", .plata = "1400", .zaposlen = QDate(2009, 5, 1)});
  radnik({.sifra = "0003", .koeficijent = "12", .zaposlen = QDate(2009, 5, 1)});
  radnik({.sifra = "0004", .netoPlata = "800", .stazObracunaj = true, .zaposlen = QDate(2012, 5, 1)});
  ASSERT_TRUE(napravi()) << m_pitanja.tekstovi().join(u'|').toStdString();
  kasnijiObracun();
  ASSERT_FALSE(HasFatalFailure());

  const KontekstObracuna ctx{m_stope, m_podesavanja, m_tekuci, 1, QStringLiteral("2024"), {}};
  const ZaglavljeObracuna bezStartne{iznos("90"), Money(), 176};
  for (const char* radnik : {"0001", "0002", "0003", "0004"}) {
    SCOPED_TRACE(radnik);
    Recordset prvi;
    otvoriLiniju(prvi, QString::fromLatin1(radnik));
    Recordset rs;
    ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM Obracun WHERE Broj = 2 AND Radnik = ?"),
                        {QString::fromLatin1(radnik)}));
    ASSERT_FALSE(rs.eof());
    rs.setUpdateTarget(QStringLiteral("Obracun"), {QStringLiteral("Broj"), QStringLiteral("Radnik")});
    ASSERT_GT(prvi.money(u"StazIznos"), Money()) << "the month's run pays a service amount";

    for (const char16_t* kolona : {u"RedovanRad", u"Praznik", u"StazIznos", u"BrutoTopliObrok", u"Ukupno", u"Bruto",
                                   u"Porez", u"Doprinosi", u"Pio_posl_izn", u"Neto"})
      EXPECT_EQ(rs.money(kolona), Money()) << QString::fromUtf16(kolona).toStdString();
    // The rate stays the agreement's (or the coefficient's), not one made up
    // to pay the agreement a second time out of nothing.
    EXPECT_EQ(rs.money(u"Fond"), prvi.money(u"Fond"));
    EXPECT_EQ(rs.money(u"StazProcenat"), prvi.money(u"StazProcenat"));
    if (QLatin1String(radnik) == QLatin1String("0003")) {
      EXPECT_EQ(rs.money(u"Koeficijent"), iznos("12"));
    } else {
      EXPECT_GT(rs.money(u"Osnovica"), prvi.money(u"Osnovica"));  // the first run took the start earnings out
      EXPECT_LT(rs.money(u"Osnovica"), prvi.money(u"Bruto"));
      EXPECT_EQ(rs.money(u"Koeficijent"), rs.money(u"Osnovica").divided(iznos("90")));
    }

    // A bonus typed into the line is its whole gross.
    ASSERT_TRUE(rs.setValue(u"Ucinak", QVariant::fromValue(iznos("1000"))));
    ASSERT_TRUE(ObracunajRadnika(rs, true, ctx));
    Recordset posle;
    ASSERT_TRUE(posle.open(db(), QStringLiteral("SELECT * FROM Obracun WHERE Broj = 2 AND Radnik = ?"),
                           {QString::fromLatin1(radnik)}));
    EXPECT_EQ(posle.money(u"Bruto"), iznos("1000"));
    EXPECT_EQ(posle.money(u"StazIznos"), Money());
    EXPECT_GT(posle.money(u"Porez"), Money());
    Money doprinosi;
    for (const auto& [stopa, kolona] : {std::pair{u"PIO", u"PioIznos"}, std::pair{u"Zdravstvo", u"ZdravstvoIznos"},
                                        std::pair{u"Nezaposleni", u"NezaposleniIznos"}}) {
      EXPECT_EQ(posle.money(kolona), iznos("1000").percent(posle.money(stopa)).rounded(2));
      doprinosi += posle.money(kolona);
    }
    EXPECT_GT(doprinosi, Money());
    EXPECT_EQ(posle.money(u"Doprinosi"), doprinosi);
    EXPECT_EQ(posle.money(u"Neto"), iznos("1000") - posle.money(u"Porez") - doprinosi);
  }

  // Worked out from its hours, the agreed gross's line pays none of the
  // month's hours again: the first run paid the agreement.
  Recordset bruto;
  ASSERT_TRUE(
      bruto.open(db(), QStringLiteral("SELECT o.*, r.StartniOsnovProcenat FROM Obracun o JOIN Radnik r ON r.Radnik = "
                                      "o.Radnik WHERE o.Broj = 2 AND o.Radnik = '0002'")));
  bruto.setUpdateTarget(QStringLiteral("Obracun"), {QStringLiteral("Broj"), QStringLiteral("Radnik")});
  ASSERT_TRUE(bruto.setValue(u"Ucinak", QVariant::fromValue(Money())));
  ASSERT_TRUE(bruto.update());
  ASSERT_TRUE(IzracunajIznoseIzSati(bruto, m_podesavanja, bezStartne, ObracunajRadnikaFunkcija(ctx)));
  Recordset posle;
  ASSERT_TRUE(
      posle.open(db(), QStringLiteral("SELECT Bruto, RedovanRadSati FROM Obracun WHERE Broj = 2 AND Radnik = '0002'")));
  EXPECT_EQ(posle.money(u"Bruto"), Money());
  EXPECT_EQ(posle.money(u"RedovanRadSati"), Money());
}

// Who left in May or before it and is hired again on Wednesday the 15th is
// paid by a later run of May for the days of his second employment (13 of
// the month's 23 working days): his agreement's share of them, taxed on the
// month's pay; his line of the first run keeps what it paid.
TEST_P(NapraviObracunBaza, ALaterRunPaysTheSecondEmploymentOfTheMonth) {
  const QDate ponovo(2024, 5, 15);
  radnik({.sifra = "0001", .netoPlata = "800", .zaposlen = QDate(2012, 5, 1), .datumDo = QDate(2024, 5, 14)});
  radnik({.sifra = "0002", .plata = "1400", .zaposlen = QDate(2012, 5, 1), .datumDo = QDate(2024, 5, 14)});
  // Left in April: the first run gives him an empty line.
  radnik({.sifra = "0003", .netoPlata = "800", .zaposlen = QDate(2012, 5, 1), .datumDo = QDate(2024, 4, 30)});
  radnik({.sifra = "0004", .netoPlata = "800", .zaposlen = QDate(2012, 5, 1)});
  radnik({.sifra = "0005", .koeficijent = "12", .zaposlen = QDate(2012, 5, 1), .datumDo = QDate(2024, 5, 14)});
  radnik({.sifra = "0006", .koeficijent = "12", .zaposlen = QDate(2012, 5, 1)});
  // Hired on the 15th in the first place, as the re-hire's second employment.
  radnik({.sifra = "0007", .koeficijent = "12", .zaposlen = ponovo});
  ASSERT_TRUE(napravi()) << m_pitanja.tekstovi().join(u'|').toStdString();
  const QStringList prvi = linijaRadnika(db(), "0001") + linijaRadnika(db(), "0002");
  izvrsi(QStringLiteral("UPDATE Radnik SET DatumZaposlenja = ?, DatumDo = NULL WHERE Radnik NOT IN ('0004', "
                        "'0006', '0007')"),
         {ponovo});
  // The close of the first run would make again only the line that paid
  // nothing: the others paid the first employment.
  EXPECT_EQ(vanKartice(db()), QStringList{QStringLiteral("0003 0.0000 99.4783")});
  kasnijiObracun();
  ASSERT_FALSE(HasFatalFailure());

  struct Slucaj {
    const char* radnik;
    const char* kolona;  ///< of the agreement the line pays
    const char* iznos;
    bool drugoZaposlenje;
  };
  const Slucaj slucajevi[] = {
      {"0001", "Neto", "452.17", true},    // 800 × 13 / 23
      {"0002", "Ukupno", "791.30", true},  // 1,400 × 13 / 23
      {"0003", "Neto", "452.17", true},
      {"0004", "Neto", "0", false},  // paid the whole month
      // By the coefficient, as the first run pays one hired on the 15th
      // (but for the start earnings).
      {"0005", "Bruto", nullptr, true},
      {"0006", "Bruto", "0", false},
  };
  Recordset novi;
  ASSERT_TRUE(novi.open(db(), QStringLiteral("SELECT * FROM Obracun WHERE Broj = 1 AND Radnik = '0007'")));
  ASSERT_FALSE(novi.eof());
  // The later run's header holds no start earnings.
  const Money kaoNovi = novi.money(u"Bruto") - novi.money(u"BrutoTopliObrok");
  ASSERT_GT(kaoNovi, Money());
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.radnik);
    const QVariantList r{QString::fromLatin1(s.radnik)};
    Recordset rs;
    ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM Obracun WHERE Broj = 2 AND Radnik = ?"), r));
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.money(QString::fromLatin1(s.kolona)), s.iznos != nullptr ? iznos(s.iznos) : kaoNovi);
    if (!s.drugoZaposlenje) continue;
    EXPECT_EQ(kaoDatum(rs.value(u"ZaposlenOd")), ponovo);
    EXPECT_EQ(kaoDatum(rs.value(u"ZaposlenDo")), QDate(2024, 5, 31));
    // The second employment's share of the month's fund, all of it worked.
    const Money fond = iznos("176").multiplied(iznos("13")).divided(iznos("23"));
    EXPECT_EQ(rs.money(u"Fond"), fond);
    EXPECT_EQ(rs.money(u"RedovanRadSati"), fond);
    const std::optional<QVariant> ranije =
        db().scalar(QStringLiteral("SELECT COALESCE(SUM(Ukupno), 0) FROM Obracun WHERE Broj = 1 AND Radnik = ?"), r);
    ASSERT_TRUE(ranije.has_value());
    EXPECT_EQ(rs.money(u"KumulativPre"), Money::fromVariant(*ranije).value_or(iznos("-1")));
  }
  const QStringList sada = linijaRadnika(db(), "0001") + linijaRadnika(db(), "0002");
  for (const QString& linija : prvi) EXPECT_TRUE(sada.contains(linija)) << linija.toStdString();
}

ORSEK_ON_EVERY_DATABASE(NapraviObracunBaza);

}  // namespace
}  // namespace orsek
