// A later run of a month pays only what is typed into it, however its line
// is touched: May 2024 paid in full by its first run, then a later run, a
// bonus run without hours or a run generated with the month's hours in its
// header. Its lines, made by the generation and worked out again from their
// hours as every window does, pay nobody the month's hours, agreement, start
// earnings or service amount a second time; the first run's lines work out
// as they always did.
#include "ObracunTestPomoc.h"
#include "PodaciGenerisanja.h"
#include "StopeBazaPomoc.h"
#include "calculation/IznosiIzSati.h"
#include "calculation/NapraviObracunRadnika.h"
#include "calculation/NovoZaglavlje.h"
#include "calculation/ObracunajRadnika.h"
#include "calculation/RanijiObracuniMeseca.h"
#include "calculation/StopePoGodinama.h"
#include "calculation/TabeleObracuna.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlTipovi.h"

#include <functional>
#include <map>

namespace orsek {
namespace {

using test::iznos;
using test::StrogaSkripta;
using namespace Qt::StringLiterals;

// Every way a line's pay is made: by coefficient, an agreed net, an agreed
// gross, a start base of the card's own percentage and a new hire.
struct Radnik {
  const char* sifra;
  int status;
  const char* koeficijent;
  const char* plata;
  const char* netoPlata;
  const char* startniProcenat;
};
constexpr Radnik kRadnici[] = {
    {"0001", 1, "3.2", nullptr, nullptr, "0"}, {"0002", 1, "1", nullptr, "800", "0"},
    {"0003", 1, "1", "1000", nullptr, "0"},    {"0004", 1, "2", nullptr, nullptr, "90"},
    {"0005", 2, "2", nullptr, nullptr, "0"},
};

class KasnijaLinijaIzSati : public test::StopeBaza {
 protected:
  void SetUp() override {
    test::StopeBaza::SetUp();
    tabeleObracuna2022();
    m_podesavanja = test::podrazumevanaPodesavanja();
    m_podesavanja.gZapocetaGodina = false;
    m_tekuci = test::obracun("2024", "05");
    for (const Radnik& r : kRadnici) {
      auto broj = [](const char* t) { return t != nullptr ? QVariant::fromValue(iznos(t)) : QVariant(); };
      izvrsi(QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Ime, Aktivan, Status, Koeficijent, Plata, NetoPlata, "
                            "StartniOsnovProcenat, NedeljnoRadnoVreme, StazObracunaj, DatumZaposlenja) "
                            "VALUES (?, 'Radnik', ?, %1, ?, ?, ?, ?, ?, 40, %2, ?)")
                 .arg(LogickaVrednostSql(kind(), true), LogickaVrednostSql(kind(), false)),
             {QString::fromLatin1(r.sifra), QString::fromLatin1(r.sifra), r.status, broj(r.koeficijent), broj(r.plata),
              broj(r.netoPlata), broj(r.startniProcenat), QDate(2020, 1, 1)});
    }
  }

  KontekstObracuna kontekstObracuna() { return {m_stope, m_podesavanja, m_tekuci, 1, QStringLiteral("2024"), {}}; }

  // Saves header `z` and generates its lines.
  void napravi(const NovoZaglavlje& z) {
    m_zaglavlja[z.Broj] = {z.Osnovica, z.TopliObrok, z.Fond};
    ASSERT_TRUE(UpisiNovoZaglavlje(db(), z)) << db().lastErrorText().toStdString();
    const KontekstGenerisanja kt{
        db(), m_godine, m_tekuci, m_podesavanja, m_pitanja, QDate(2024, 6, 10), QStringLiteral("2024")};
    ASSERT_TRUE(NapraviObracunRadnika(kt, z.Broj)) << m_pitanja.tekstovi().join(u'|').toStdString();
    m_stope = *m_godine.zaObracun(db(), m_tekuci, m_podesavanja, m_pitanja);
  }

  // A run of May numbered `broj`: the month's header with `rad` and
  // `praznik` hours and start earnings of `topliObrok`.
  void napravi(int broj, int rad = 168, int praznik = 8, const char* topliObrok = "63") {
    NovoZaglavlje z = test::zaglavljeMaj2024();
    z.Broj = broj;
    z.Rad = static_cast<std::int16_t>(rad);
    z.Praznik = static_cast<std::int16_t>(praznik);
    z.TopliObrok = iznos(topliObrok);
    napravi(z);
  }

  // The line of `radnik` on run `broj`, open for an edit as the windows hold it.
  bool otvori(Recordset& rs, int broj, const char* radnik) {
    if (!rs.open(db(),
                 u"SELECT o.*, r.StartniOsnovProcenat FROM Obracun o JOIN Radnik r ON r.Radnik = o.Radnik "
                 u"WHERE o.Broj = ? AND o.Radnik = ?"_s,
                 {broj, QString::fromLatin1(radnik)}) ||
        rs.eof())
      return false;
    rs.setUpdateTarget(u"Obracun"_s, {u"Broj"_s, u"Radnik"_s});
    return true;
  }

  // `izmena` done to `radnik`'s line on run `broj`, then its amounts worked
  // out from its hours and the line calculated and saved, as the run grid and
  // the entry window do after an edit. The step's result.
  bool izSati(int broj, const char* radnik, const std::function<void(Recordset&)>& izmena = {}) {
    Recordset rs;
    EXPECT_TRUE(otvori(rs, broj, radnik)) << db().lastErrorText().toStdString();
    if (izmena) izmena(rs);
    const KontekstObracuna ctx = kontekstObracuna();
    return IzracunajIznoseIzSati(rs, m_podesavanja, m_zaglavlja[broj], ObracunajRadnikaFunkcija(ctx));
  }

  Money kolona(const char* ime, int broj, const char* radnik) {
    Recordset rs;
    EXPECT_TRUE(otvori(rs, broj, radnik));
    return rs.money(QString::fromLatin1(ime));
  }

  // Over runs 1 to `doBroja` `radnik` is paid no more of the month's fund,
  // start earnings and service amount than the month has, and no agreement
  // twice: the later runs pay only what was typed into them, run `doBroja`
  // the total `otkucano`.
  void mesecJednom(int doBroja, const char* radnik, const Money& otkucano) {
    SCOPED_TRACE(radnik);
    Money sati;
    for (int broj = 1; broj <= doBroja; ++broj) {
      for (const char* c : {"RedovanRadSati", "PraznikSati", "GodisnjiSati", "BolovanjeDo60Sati", "BolovanjeOd60Sati",
                            "PorodiljeSati", "VanRadaSati"})
        sati += kolona(c, broj, radnik);
      if (broj == 1) continue;
      SCOPED_TRACE(broj);
      for (const char* c : {"RedovanRadSati", "RedovanRad", "Praznik", "BrutoTopliObrok", "StazIznos"})
        EXPECT_EQ(kolona(c, broj, radnik), Money()) << c;
      if (broj == doBroja) {
        EXPECT_EQ(kolona("Ukupno", broj, radnik), otkucano);
      }
    }
    EXPECT_EQ(sati, kolona("Fond", 1, radnik));
  }

  StopePoGodinama m_godine;
  Stope m_stope;
  TekuciObracun m_tekuci;
  Podesavanja m_podesavanja;
  StrogaSkripta m_pitanja;
  // The header of each run as the windows hand it to the hours step.
  std::map<int, ZaglavljeObracuna> m_zaglavlja;
};

TEST_P(KasnijaLinijaIzSati, ALaterRunsLineWorkedOutFromItsHoursPaysOnlyWhatIsTypedIntoIt) {
  // The first run paid everyone the month; worked out again from its hours
  // it pays what it did.
  napravi(1);
  for (const Radnik& r : kRadnici) {
    SCOPED_TRACE(r.sifra);
    const Money bruto = kolona("Ukupno", 1, r.sifra), startna = kolona("BrutoTopliObrok", 1, r.sifra);
    ASSERT_GT(kolona("RedovanRad", 1, r.sifra), Money());
    ASSERT_TRUE(izSati(1, r.sifra));
    EXPECT_EQ(kolona("RedovanRadSati", 1, r.sifra), iznos("168"));
    EXPECT_EQ(kolona("BrutoTopliObrok", 1, r.sifra), startna);
    EXPECT_EQ(kolona("Ukupno", 1, r.sifra), bruto);
  }
  EXPECT_GT(kolona("BrutoTopliObrok", 1, "0004"), iznos("63")) << "the card's own percentage of the base";

  // A bonus run: no hours, no start earnings. Made, it pays nobody anything;
  // a bonus of 150 typed into each line and worked out from its hours pays
  // 150, none of the month's pay again.
  napravi(2, 0, 0, "0");
  for (const Radnik& r : kRadnici) EXPECT_EQ(kolona("Ukupno", 2, r.sifra), Money()) << r.sifra;
  for (const Radnik& r : kRadnici) {
    ASSERT_TRUE(izSati(2, r.sifra, [](Recordset& rs) { rs.setValue(u"Ucinak", QVariant::fromValue(iznos("150"))); }))
        << r.sifra;
    mesecJednom(2, r.sifra, iznos("150"));
  }
  // A valid 0 typed into its hours changes nothing.
  ASSERT_TRUE(izSati(2, "0001", [](Recordset& rs) { rs.setValue(u"GodisnjiSati", QVariant::fromValue(Money())); }));
  mesecJednom(2, "0001", iznos("150"));

  // A run generated with the month's hours in its header: the month's earlier
  // run paid them, so it pays nobody any of them, nor after the hours step.
  napravi(3, 168, 8, "63");
  for (const Radnik& r : kRadnici) {
    EXPECT_EQ(kolona("Ukupno", 3, r.sifra), Money()) << r.sifra << " as generated";
    ASSERT_TRUE(izSati(3, r.sifra)) << r.sifra;
    mesecJednom(3, r.sifra, Money());
  }
}

TEST_P(KasnijaLinijaIzSati, HoursALaterRunCannotPayAreRefusedInWordsNamingWhatTheMonthPaid) {
  napravi(1);
  napravi(2, 0, 0, "0");
  const Money fond = kolona("Fond", 2, "0003");
  ASSERT_EQ(fond, iznos("176"));
  // The first run paid the whole fund: a later line takes none of it.
  for (const char* kolonaSati : {"GodisnjiSati", "PorodiljeSati", "VanRadaSati"}) {
    SCOPED_TRACE(kolonaSati);
    Recordset rs;
    ASSERT_TRUE(otvori(rs, 2, "0003"));
    rs.setValue(QString::fromLatin1(kolonaSati), QVariant::fromValue(iznos("8")));
    EXPECT_EQ(SatiPrekoFonda(rs), PorukaSatiPrekoFonda(iznos("8"), fond, fond));
    rs.cancelUpdate();
    EXPECT_FALSE(izSati(2, "0003", [&](Recordset& r) {
      r.setValue(QString::fromLatin1(kolonaSati), QVariant::fromValue(iznos("8")));
    }));
    EXPECT_EQ(kolona(kolonaSati, 2, "0003"), Money()) << "nothing written";
    EXPECT_EQ(kolona("Ukupno", 2, "0003"), Money());
  }
  EXPECT_TRUE(PorukaSatiPrekoFonda(iznos("8"), fond, fond).contains(u"(176)"_s));
  EXPECT_EQ(PorukaSatiPrekoFonda(iznos("8"), fond, iznos("168")), QString()) << "what the month left fits";

  // The first run keeps what it had: hours up to its fund are taken.
  Recordset prva;
  ASSERT_TRUE(otvori(prva, 1, "0003"));
  prva.setValue(u"GodisnjiSati"_s, QVariant::fromValue(iznos("8")));
  EXPECT_EQ(SatiPrekoFonda(prva), QString());
}

TEST_P(KasnijaLinijaIzSati, ARunGeneratedWithPartOfTheMonthsHoursPaysWhatTheFirstLeft) {
  // The rules apart: the header's hours give the line its share, within what
  // the month's earlier runs left of the fund.
  const Money nula;
  EXPECT_EQ(RedovanRadKasnijeLinije(iznos("176"), nula, iznos("176"), iznos("176")), nula);
  EXPECT_EQ(RedovanRadKasnijeLinije(iznos("96"), nula, iznos("176"), iznos("80")), iznos("96"));
  EXPECT_EQ(RedovanRadKasnijeLinije(iznos("176"), iznos("8"), iznos("176"), iznos("80")), iznos("88"));
  EXPECT_EQ(RedovanRadKasnijeLinije(nula, iznos("8"), iznos("176"), nula), nula);
  const PlacenoUMesecu pola{iznos("88"), iznos("31.50")};
  EXPECT_EQ(StartnaZaradaKasnijeLinije(iznos("63"), iznos("63"), iznos("176"), nula, iznos("176"), pola),
            iznos("31.50"));
  EXPECT_EQ(StartnaZaradaKasnijeLinije(nula, iznos("63"), iznos("176"), nula, iznos("176"), pola), nula);

  // Through the database: the first run's header paid 80 hours of the
  // month, the later run's header the month's: each line of the later run
  // pays the 96 left (8 of them the holiday), and worked out from its hours
  // again, or with 8 hours of annual leave typed, no more; an agreement is
  // paid once, by the first run.
  napravi(1, 80, 0);
  napravi(2);
  for (const Radnik& r : kRadnici) {
    SCOPED_TRACE(r.sifra);
    const bool ugovor = r.plata != nullptr || r.netoPlata != nullptr;
    const Money fond = kolona("Fond", 1, r.sifra);
    ASSERT_EQ(kolona("RedovanRadSati", 1, r.sifra), iznos("80"));
    const Money redovan = ugovor ? nula : iznos("88"), praznik = ugovor ? nula : iznos("8");
    EXPECT_EQ(kolona("RedovanRadSati", 2, r.sifra), redovan);
    EXPECT_EQ(kolona("PraznikSati", 2, r.sifra), praznik);
    EXPECT_EQ(kolona("BrutoTopliObrok", 2, r.sifra), nula) << "the first run paid the month's";
    const Money rad = kolona("RedovanRad", 2, r.sifra);
    EXPECT_EQ(rad + kolona("Praznik", 2, r.sifra),
              proizvodKolicnik(kolona("Osnovica", 2, r.sifra), redovan + praznik, fond, 2));
    if (ugovor) continue;
    ASSERT_TRUE(izSati(2, r.sifra));
    EXPECT_EQ(kolona("RedovanRadSati", 2, r.sifra), redovan);
    EXPECT_EQ(kolona("RedovanRad", 2, r.sifra), rad);
    ASSERT_TRUE(
        izSati(2, r.sifra, [](Recordset& rs) { rs.setValue(u"GodisnjiSati", QVariant::fromValue(iznos("8"))); }));
    EXPECT_EQ(kolona("RedovanRadSati", 2, r.sifra), iznos("80"));
    EXPECT_FALSE(
        izSati(2, r.sifra, [](Recordset& rs) { rs.setValue(u"GodisnjiSati", QVariant::fromValue(iznos("89"))); }));
    EXPECT_EQ(kolona("GodisnjiSati", 2, r.sifra), iznos("8"));
  }
}

ORSEK_ON_EVERY_DATABASE(KasnijaLinijaIzSati);

}  // namespace
}  // namespace orsek
