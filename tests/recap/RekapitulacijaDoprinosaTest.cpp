#include "RekapitulacijaTestPomoc.h"

#include "foundation/Transaction.h"
#include "recap/DoprinosiZaOsnovIsplate.h"
#include "recap/IzvodiObracuna.h"
#include "recap/PoglediIOPPD.h"

#include <functional>

namespace orsek::test {
namespace {

using Kljuc = std::pair<QString, QString>;
Kljuc k(const char* opstina, const char* doprinos) {
  return {QString::fromLatin1(opstina), QString::fromLatin1(doprinos)};
}
std::vector<Money> red(std::initializer_list<const char*> iznosi) {
  std::vector<Money> v;
  for (const char* i : iznosi) v.push_back(iznos(i));
  return v;
}

using RekapitulacijaIzLinija = RekapitulacijaTest;

// A 2010 run: two employees (one with sick leave up to 60 days on a quarter
// of the hours), a new hire of status 2 whose line counts four fifths of its
// tax as paid, as lines before 2012 do.
TEST_P(RekapitulacijaIzLinija, EveryGroupGetsItsAmountsAndRekapItsRows) {
  izvrsi(QStringLiteral("UPDATE Doprinosi SET Stopa = 5.5 WHERE Doprinos = '201'"));
  izvrsi(QStringLiteral("UPDATE Doprinosi SET Stopa = 1 WHERE Doprinos = '800'"));
  izvrsi(QStringLiteral("UPDATE Doprinosi SET Stopa = 2 WHERE Opstina = '150' AND Doprinos = '102'"));
  zaglavlje(1, "2010", "05");
  linije(1, {{"0001", 1, "1000", "700", "105", "90", "200", "44"},
             {"0002", 1, "500", "400", "52.5", "40"},
             {"0003", 2, "300", "250", "31.5", "20", "0", "0", "16"}});

  const RezultatRekapitulacije r = RekapitulacijaDoprinosa(kontekst());
  ASSERT_TRUE(r.uspeh) << db().lastErrorText().toStdString();
  EXPECT_EQ(r.izvor, IzvorRekapitulacije::Obracun);

  auto d = doprinosi();
  struct Slucaj {
    const char* opstina;
    const char* doprinos;
    const char* iznos;
    const char* osnovica;
  };
  const Slucaj slucajevi[] = {
      // The municipality on the gross without sick leave, 1300.
      {"003", "101", "130", "1300"},
      {"003", "103", "6.50", "1300"},
      {"003", "201", "71.50", "1300"},
      {"003", "203", "6.50", "1300"},
      {"003", "204", "2.60", "1300"},
      {"003", "506", "7.66", "766"},  // before September 2011, 3 employees: 1 % of the average gross
      {"003", "001", "107.50", "0"},  // 130 less the tax on the sick-leave hours, 22.50
      {"003", "507", "13.98", "107.50"},
      {"003", "800", "9.25", "925"},
      {"003", "999", "0", "0"},
      // Sick leave up to 60 days on its own pay, at the group's rates.
      {"150", "101", "20", "200"},
      {"150", "102", "4", "200"},
      {"150", "103", "1", "200"},
      {"150", "201", "11", "200"},
      {"150", "203", "1", "200"},
      {"150", "001", "22.50", "0"},
      {"150", "507", "2.92", "22.50"},
      // New hires: employee contributions only, the tax their lines owe,
      // no surtax and no levy, which the municipality's row holds for all.
      {"170", "101", "30", "300"},
      {"170", "201", "0", "0"},
      {"170", "203", "0", "0"},
      {"170", "506", "0", "0"},
      {"170", "001", "4", "0"},
      {"170", "507", "0", "0"},
      {"170", "800", "2.50", "250"},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(testing::Message() << s.opstina << "/" << s.doprinos);
    ASSERT_TRUE(d.count(k(s.opstina, s.doprinos)));
    EXPECT_EQ(d[k(s.opstina, s.doprinos)].first, iznos(s.iznos));
    EXPECT_EQ(d[k(s.opstina, s.doprinos)].second, iznos(s.osnovica));
  }
  EXPECT_EQ(d[k("160", "102")], std::make_pair(Money(), Money()));
  EXPECT_EQ(d[k("164", "001")], std::make_pair(Money(), Money()));

  const auto rek = rekap();
  ASSERT_EQ(rek.size(), 5u);
  // Net, base, tax, employee and employer contributions, surtax, union fee:
  // the employee contributions of the sick leave leave the municipality's row.
  EXPECT_EQ(rek.find(QStringLiteral("003"))->second,
            red({"925", "1300", "107.50", "132.50", "101.26", "13.98", "9.25"}));
  EXPECT_EQ(rek.find(QStringLiteral("150"))->second, red({"175", "200", "22.50", "25", "12", "2.92", "0"}));
  EXPECT_EQ(rek.find(QStringLiteral("160"))->second, red({"0", "0", "0", "0", "0", "0", "0"}));
  EXPECT_EQ(rek.find(QStringLiteral("170"))->second, red({"250", "300", "4", "31.5", "3", "0", "2.50"}));

  const UkupnoRekapitulacije ocekivani{iznos("82.50"), Money(),        iznos("7.50"),
                                       iznos("2.60"),  iznos("16.90"), iznos("7.66")};
  EXPECT_EQ(r.ukupno, ocekivani);
}

TEST_P(RekapitulacijaIzLinija, MonthModeTakesEveryRunOfThePayOutMonthAndSkipsStatusZeroOnlyBesideOthers) {
  zaglavlje(1, "2010", "05");
  linije(1, {{"0001", 0, "400", "300", "40", "30"}, {"0002", 1, "1000", "700", "100", "90"}});
  zaglavlje(2, "2010", "05");
  linije(2, {{"0001", 1, "600", "500", "60", "50"}});
  ASSERT_TRUE(RekapitulacijaIzObracuna(kontekst(), QStringLiteral("2010"), QStringLiteral("05")).uspeh);
  // Statuses 0 and 1 of both runs: status 0 is passed over.
  EXPECT_EQ(rekap().find(QStringLiteral("003"))->second, red({"1200", "1600", "140", "160", "18.86", "18.20", "0"}));

  // The current run alone leaves out its status-0 line.
  ASSERT_TRUE(RekapitulacijaIzObracuna(kontekst()).uspeh);
  EXPECT_EQ(rekap().find(QStringLiteral("003"))->second, red({"500", "600", "50", "60", "11.86", "6.50", "0"}));
}

// Every line's tax lands on a tax row, whatever its employee's status: the
// non-residents (3) and the not employed (4) count with the employees, the
// new hires (2) in their own group; new hires alone give the general values
// too, without a contribution base.
TEST_P(RekapitulacijaIzLinija, EveryLinesTaxLandsOnATaxRowWhateverItsStatus) {
  struct Slucaj {
    std::vector<int> statusi;
    const char *porez, *osnovica;  // the municipality's tax and contribution base
    const char* porezNovih;        // the new hires' tax less the four fifths counted as paid
  };
  const Slucaj slucajevi[] = {
      {{1}, "19.40", "1000", "0"},
      {{3}, "19.40", "1000", "0"},
      {{1, 3}, "38.80", "2000", "0"},
      {{2, 3}, "19.40", "1000", "3.88"},
      {{1, 2, 3, 4}, "58.20", "3000", "3.88"},
      {{2}, "3.88", "0", "3.88"},  // the tax the new hires' lines owe
  };
  int broj = 0;
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(testing::Message() << "statuses " << testing::PrintToString(s.statusi));
    zaglavlje(++broj, "2010", "05");
    for (int status : s.statusi) {
      const QByteArray radnik = QByteArray::number(status).rightJustified(4, '0');
      linije(broj,
             {{radnik.constData(), status, "1000", "880.60", "100", "19.40", "0", "0", status == 2 ? "15.52" : "0"}});
    }
    ASSERT_TRUE(RekapitulacijaDoprinosa(kontekst()).uspeh) << db().lastErrorText().toStdString();
    auto d = doprinosi();
    EXPECT_EQ(d[k("003", "001")].first, iznos(s.porez));
    EXPECT_EQ(d[k("003", "101")].second, iznos(s.osnovica));
    EXPECT_EQ(d[k("170", "001")].first, iznos(s.porezNovih));
  }
}

TEST_P(RekapitulacijaIzLinija, AFailureLeavesEverythingAsItWasAndIsReported) {
  zaglavlje(1, "2010", "05");
  linije(1, {{"0001", 1, "1000", "700", "105", "90"}});
  izvrsi(QStringLiteral("UPDATE Doprinosi SET Iznos = 55, Obracunato = 7 WHERE Opstina = '003' AND Doprinos = '101'"));
  izvrsi(QStringLiteral("DROP TABLE Rekap"));

  const RezultatRekapitulacije r = RekapitulacijaDoprinosa(kontekst());
  EXPECT_FALSE(r.uspeh);
  EXPECT_FALSE(db().lastErrorText().isEmpty());
  const auto red101 =
      db().scalar(QStringLiteral("SELECT Iznos FROM Doprinosi WHERE Opstina = '003' AND Doprinos = '101'"));
  EXPECT_EQ(Money::fromVariant(*red101), iznos("55")) << "the payment orders never see a half-done recapitulation";
  EXPECT_EQ(r.ukupno, UkupnoRekapitulacije{}) << "a failed recapitulation totals nothing";
}

ORSEK_ON_EVERY_DATABASE(RekapitulacijaIzLinija);

using IzborRekapitulacije = RekapitulacijaTest;

TEST_P(IzborRekapitulacije, TheRunsYearAndTheOptionChooseLinesOrReport) {
  struct Slucaj {
    const char* godina;
    bool opcija;
    IzvorRekapitulacije izvor;
  };
  const Slucaj slucajevi[] = {{"2010", true, IzvorRekapitulacije::Obracun},
                              {"2011", false, IzvorRekapitulacije::Obracun},
                              {"2011", true, IzvorRekapitulacije::IOPPD},
                              {"2024", true, IzvorRekapitulacije::IOPPD}};
  zaglavlje(1, "2010", "05");
  linije(1, {{"0001", 1, "1000", "700", "105", "90"}});
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(testing::Message() << s.godina << " " << s.opcija);
    m_tekuci.gTekucaGodina = QString::fromLatin1(s.godina);
    m_podesavanja.gRekapitulacijaIzIOPPDa = s.opcija;
    const RezultatRekapitulacije r = RekapitulacijaDoprinosa(kontekst());
    EXPECT_TRUE(r.uspeh) << db().lastErrorText().toStdString();
    EXPECT_EQ(r.izvor, s.izvor);
  }
  m_tekuci.gTekucaGodina.clear();
  m_podesavanja.gRekapitulacijaIzIOPPDa = true;
  EXPECT_EQ(RekapitulacijaDoprinosa(kontekst()).izvor, IzvorRekapitulacije::Obracun) << "no year is before 2011";
}

ORSEK_ON_EVERY_DATABASE(IzborRekapitulacije);

using RekapitulacijaIzIzvestaja = RekapitulacijaTest;

// The same run, recapitulated from its lines and from its IOPPD report.
TEST_P(RekapitulacijaIzIzvestaja, GivesTheAmountsOfTheRunLines) {
  zaglavlje(1, "2021", "03");
  linije(1, {{"0001", 1, "1000", "805", "105", "90"}, {"0002", 1, "500", "407.5", "52.5", "40"}});
  ioppd(1, 1, "2021", "03", "0",
        {{"0001", 1, 1, "003", "1000", "90", "100", "5", "5", "805"},
         {"0002", 1, 1, "003", "500", "40", "50", "2.5", "2.5", "407.5"}});

  ASSERT_TRUE(RekapitulacijaIzObracuna(kontekst()).uspeh);
  const auto izLinija = doprinosi();
  const auto rekapIzLinija = rekap();

  const RezultatRekapitulacije r = RekapitulacijaDoprinosa(kontekst());
  ASSERT_TRUE(r.uspeh) << db().lastErrorText().toStdString();
  ASSERT_EQ(r.izvor, IzvorRekapitulacije::IOPPD);
  EXPECT_FALSE(PitanjeRekapitulacije(kontekst())) << "the report agrees with the run";
  // The report's views bring the group of basis 2 along; every row the run
  // lines know gets the same amount.
  const auto izIzvestaja = doprinosi();
  for (const auto& [kljuc, vrednost] : izLinija) {
    SCOPED_TRACE(testing::Message() << kljuc.first.toStdString() << "/" << kljuc.second.toStdString());
    EXPECT_EQ(izIzvestaja.at(kljuc).first, vrednost.first);
  }
  EXPECT_EQ(izIzvestaja.at(k("003", "101")).first, iznos("150"));
  EXPECT_EQ(izIzvestaja.at(k("003", "507")).first, iznos("16.90"));
  const QString opstina = QStringLiteral("003");
  EXPECT_EQ(rekap().find(opstina)->second, rekapIzLinija.find(opstina)->second);
  EXPECT_EQ(rekap().find(opstina)->second, red({"1212.5", "1500", "130", "157.5", "10.50", "16.90", "0"}));
}

// Each recapitulation totals its own run: a run without lines, recapitulated
// from its report right after another run was recapitulated from its lines,
// totals nothing, so that its OPD1 carries no employer amount or levy of the
// run before.
TEST_P(RekapitulacijaIzIzvestaja, ARunWithoutLinesTotalsNothingWhateverWasRecapitulatedBefore) {
  zaglavlje(1, "2021", "03");
  linije(1, {{"0001", 1, "1000", "805", "105", "90"}, {"0002", 1, "500", "407.5", "52.5", "40"}});
  const RezultatRekapitulacije prethodna = RekapitulacijaIzObracuna(kontekst());
  ASSERT_TRUE(prethodna.uspeh) << db().lastErrorText().toStdString();
  ASSERT_NE(prethodna.ukupno, UkupnoRekapitulacije{}) << "the run before totals something";

  zaglavlje(2, "2021", "04");
  const RezultatRekapitulacije r = RekapitulacijaDoprinosa(kontekst());
  ASSERT_TRUE(r.uspeh) << db().lastErrorText().toStdString();
  EXPECT_EQ(r.izvor, IzvorRekapitulacije::IOPPD);
  EXPECT_EQ(r.ukupno, UkupnoRekapitulacije{});
}

// A travel allowance's basis whose group an older version made without the
// work fund: the recapitulation gives the group the code it lacks, and the
// work fund of every group is what the report's rows declare, so that the
// orders pay what the report files.
TEST_P(RekapitulacijaIzIzvestaja, ABasisGroupGetsTheCodesItLacksAndTheWorkFundTheReportDeclares) {
  ASSERT_TRUE(RedoviOsnovaIsplate(db(), 11)) << db().lastErrorText().toStdString();
  izvrsi(QStringLiteral("DELETE FROM Doprinosi WHERE Opstina = '211' AND Doprinos = '204'"));
  zaglavlje(1, "2025", "11");
  linije(1, {{"0001", 1, "1041.67", "805", "105", "90"}, {"0002", 1, "500", "407.5", "52.5", "40"}});
  ioppd(1, 1, "2025", "11", "0",
        {{"0001", 1, 1, "003", "1000", "90", "100", "5", "5", "775"},
         {"0002", 1, 1, "003", "500", "40", "50", "2.5", "2.5", "407.5"},
         {"0001", 11, 1, "211", "41.67", "0", "4.17", "0.21", "0.21", "30"}});
  // The report's own work fund of a row, not the rate's on its gross (2.00), is what is paid.
  izvrsi(QStringLiteral("UPDATE IOPPD SET PFondRada = 1.99 WHERE Radnik = '0001' AND OsnovID = 1"));

  ASSERT_TRUE(RekapitulacijaDoprinosa(kontekst()).uspeh) << db().lastErrorText().toStdString();
  const auto d = doprinosi();
  ASSERT_TRUE(d.count(k("211", "204")));
  EXPECT_EQ(d.at(k("211", "204")).first, iznos("0.08"));
  EXPECT_EQ(d.at(k("003", "204")).first, iznos("2.99"));
  EXPECT_EQ(d.at(k("211", "101")).first, iznos("4.17"));
  // The disabled persons' levy stays on the municipality's row alone.
  EXPECT_FALSE(d.count(k("211", "506")));
}

// An exempt new hire (status 2) of 2025: her line counts its whole tax as
// paid, and her report row (basis 42, group 170) declares no tax, no employer
// contribution, no work fund and no surtax. Whether from the lines or from
// the report, her group charges none of them, nor the levy, which the
// municipality's row holds on the whole run's headcount.
TEST_P(RekapitulacijaIzIzvestaja, AnExemptNewHiresGroupChargesNothingHerRowsDoNotDeclare) {
  zaglavlje(1, "2025", "11");
  linije(1, {{"0001", 1, "1000", "868.50", "105", "26.50"},
             {"0002", 2, "915.53", "794.74", "96.13", "24.66", "0", "0", "24.66"}});
  ioppd(1, 1, "2025", "11", "0",
        {{"0001", 1, 1, "003", "1000", "26.50", "100", "5", "5", "868.50"},
         {"0002", 42, 2, "170", "915.53", "0", "91.55", "4.58", "0", "819.40"}});
  izvrsi(QStringLiteral("UPDATE IOPPD SET PFondRada = 0 WHERE OsnovID = 42"));
  const struct {
    const char* iz;
    std::function<RezultatRekapitulacije()> rekapituliraj;
  } putevi[] = {{"the lines", [this] { return RekapitulacijaIzObracuna(kontekst()); }},
                {"the report", [this] { return RekapitulacijaDoprinosa(kontekst()); }}};
  for (const auto& put : putevi) {
    SCOPED_TRACE(put.iz);
    ASSERT_TRUE(put.rekapituliraj().uspeh) << db().lastErrorText().toStdString();
    const auto d = doprinosi();
    for (const char* doprinos : {"001", "201", "202", "203", "204", "506", "507"}) {
      SCOPED_TRACE(doprinos);
      ASSERT_TRUE(d.count(k("170", doprinos)));
      EXPECT_EQ(d.at(k("170", doprinos)).first, Money());
    }
    EXPECT_GT(d.at(k("170", "101")).first, Money()) << "her own pension contribution is paid";
    const auto rek = rekap();
    ASSERT_EQ(rek.count(QStringLiteral("170")), 1u);
    const std::vector<Money>& novi = rek.find(QStringLiteral("170"))->second;
    EXPECT_EQ(novi[2], Money()) << "tax";
    EXPECT_EQ(novi[4], Money()) << "employer contributions";
    EXPECT_EQ(novi[5], Money()) << "surtax";
  }
}

TEST_P(RekapitulacijaIzIzvestaja, TellsToRefillOnlyWhenTheGrossesDifferOnAnOpenRunOrTheReportIsEmpty) {
  struct Slucaj {
    const char* bruto;  ///< the report's gross against the run's 1000
    bool zakljucen;
    bool saIzvestajem;
    bool pita;
  };
  const Slucaj slucajevi[] = {{"1000.10", false, true, false},
                              {"999.90", false, true, false},
                              {"1000.11", false, true, true},
                              {"1000.11", true, true, false},
                              {"1000", false, false, true}};
  int broj = 0;
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(testing::Message() << s.bruto << " " << s.zakljucen << " " << s.saIzvestajem);
    ++broj;
    const std::string mesec = "0" + std::to_string(broj);
    zaglavlje(broj, "2024", mesec.c_str(), s.zakljucen);
    linije(broj, {{"0001", 1, "1000", "900", "100", "0"}});
    if (s.saIzvestajem)
      ioppd(broj, broj, "2024", mesec.c_str(), "0", {{"0001", 1, 1, "003", s.bruto, "0", "100", "0", "0", "900"}});
    const std::optional<bool> pitanje = PitanjeRekapitulacije(kontekst());
    EXPECT_EQ(pitanje.has_value(), s.pita);
    if (s.pita) {
      EXPECT_EQ(*pitanje, s.saIzvestajem) << "a report never filled is not filled \"again\"";
    }
    const RezultatRekapitulacije r = RekapitulacijaDoprinosa(kontekst());
    EXPECT_TRUE(r.uspeh) << db().lastErrorText().toStdString();
    EXPECT_FALSE(r.ponovoPopunjen);
  }
}

// A pay-out month of two runs (a third run paid out the month after stays
// out): its recapitulation, from the reports or from the lines, puts on
// every contribution row the sum of what each run's own recapitulation puts
// there, and on every Rekap column the sum of the runs' columns.
TEST_P(RekapitulacijaIzIzvestaja, APayOutMonthIsTheSumOfItsRunsFromTheReportsAsFromTheLines) {
  zaglavlje(1, "2021", "04", true);
  linije(1, {{"0001", 1, "1000", "805", "105", "90"}, {"0002", 1, "500", "407.5", "52.5", "40"}});
  ioppd(1, 1, "2021", "04", "0",
        {{"0001", 1, 1, "003", "1000", "90", "100", "5", "5", "805"},
         {"0002", 1, 1, "003", "500", "40", "50", "2.5", "2.5", "407.5"}});
  zaglavlje(2, "2021", "04");
  linije(2, {{"0001", 1, "150.33", "120", "15.78", "14.55"}, {"0002", 1, "150.33", "120", "15.78", "14.55"}});
  ioppd(2, 2, "2021", "04", "0",
        {{"0001", 1, 1, "003", "150.33", "14.55", "15.03", "0.75", "0.75", "120"},
         {"0002", 1, 1, "003", "150.33", "14.55", "15.03", "0.75", "0.75", "120"}});
  zaglavlje(3, "2021", "05");
  linije(3, {{"0001", 1, "777", "600", "80", "70"}});
  ioppd(3, 3, "2021", "05", "0", {{"0001", 1, 1, "003", "777", "70", "77.7", "3.89", "3.89", "600"}});
  izvrsi(QStringLiteral("UPDATE Obracun0 SET UGodini = '2021', UMesecu = ? WHERE Broj = ?"), {QStringLiteral("05"), 1});
  izvrsi(QStringLiteral("UPDATE Obracun0 SET UGodini = '2021', UMesecu = ? WHERE Broj = ?"), {QStringLiteral("05"), 2});
  izvrsi(QStringLiteral("UPDATE Obracun0 SET UGodini = '2021', UMesecu = ? WHERE Broj = ?"), {QStringLiteral("06"), 3});
  const auto tekuci = [this](int broj) {
    m_tekuci.gTekuciBroj = broj;
    m_tekuci.gTekucaGodina = QStringLiteral("2021");
    m_tekuci.gTekuciMesec = broj == 3 ? QStringLiteral("05") : QStringLiteral("04");
  };

  for (bool izIzvestaja : {true, false}) {
    SCOPED_TRACE(izIzvestaja ? "from the reports" : "from the lines");
    m_podesavanja.gRekapitulacijaIzIOPPDa = izIzvestaja;
    std::map<std::pair<QString, QString>, Money> zbirRedova;
    std::map<QString, std::vector<Money>> zbirRekapa;
    for (int broj : {1, 2}) {
      tekuci(broj);
      const RezultatRekapitulacije r = RekapitulacijaDoprinosa(kontekst());
      ASSERT_TRUE(r.uspeh) << db().lastErrorText().toStdString();
      ASSERT_EQ(r.izvor, izIzvestaja ? IzvorRekapitulacije::IOPPD : IzvorRekapitulacije::Obracun);
      for (const auto& [kljuc, vrednost] : doprinosi()) zbirRedova[kljuc] += vrednost.first;
      dodajRekap(zbirRekapa);
    }
    // The month is recapitulated with its later run on screen.
    tekuci(2);
    const RezultatRekapitulacije r = RekapitulacijaDoprinosa(kontekst(), QStringLiteral("2021"), QStringLiteral("05"));
    ASSERT_TRUE(r.uspeh) << db().lastErrorText().toStdString();
    const auto mesec = doprinosi();
    for (const auto& [kljuc, iznosRunova] : zbirRedova) {
      // The disabled-persons levy is the month's, counted once, not per run.
      if (kljuc.second == u"506") continue;
      SCOPED_TRACE(testing::Message() << kljuc.first.toStdString() << "/" << kljuc.second.toStdString());
      EXPECT_EQ(mesec.at(kljuc).first, iznosRunova);
    }
    EXPECT_EQ(mesec.at(k("003", "001")).first, iznos("159.10"));
    std::map<QString, std::vector<Money>> rekapMeseca;
    dodajRekap(rekapMeseca);
    ASSERT_EQ(rekapMeseca.size(), zbirRekapa.size());
    for (const auto& [grupa, kolone] : rekapMeseca) {
      SCOPED_TRACE(grupa.toStdString());
      // Doprinosi2 holds the levy, which is the month's once.
      for (std::size_t i = 0; i < kolone.size(); ++i)
        if (i != 4) {
          EXPECT_EQ(kolone[i], zbirRekapa[grupa][i]) << i;
        }
    }
  }
}

// A 2021 run whose report has rows of statuses 1 and 3 in one municipality
// and a new hire of status 2: after a refill (the rows stand for the one the
// IOPPD library just made) the 2019 view gives a row per status.
TEST_P(RekapitulacijaIzIzvestaja, YesRefillsAndTheYearsViewAddsTheRowsOfOneGroup) {
  zaglavlje(1, "2021", "03");
  linije(1, {{"0001", 1, "1000", "805", "105", "90"}});
  ioppd(1, 1, "2021", "03", "38.30",
        {{"0001", 1, 1, "003", "1000", "90", "100", "5", "5", "805"},
         {"0002", 1, 3, "003", "500", "40", "50", "2.5", "2.5", "407.5"},
         {"0003", 1, 2, "003", "300", "20", "30", "1.5", "1.5", "248.5"}});
  KontekstRekapitulacije kontekstPopune = kontekst();
  kontekstPopune.ioppdPonovoPopunjen = true;

  const RezultatRekapitulacije r = RekapitulacijaDoprinosa(kontekstPopune);
  ASSERT_TRUE(r.uspeh) << db().lastErrorText().toStdString();
  EXPECT_TRUE(r.ponovoPopunjen);

  const auto d = doprinosi();
  // Statuses 1 and 3 both stay in 003: the group holds the sum of both.
  EXPECT_EQ(d.at(k("003", "101")), std::make_pair(iznos("150"), iznos("1500")));
  EXPECT_EQ(d.at(k("003", "203")), std::make_pair(iznos("7.50"), iznos("1500")));
  EXPECT_EQ(d.at(k("003", "001")), std::make_pair(iznos("130"), iznos("1500")));
  EXPECT_EQ(d.at(k("003", "999")).second, iznos("1212.50"));
  // The levy is the report's, once; the total is the levy by the headcount (1 line: none).
  EXPECT_EQ(d.at(k("003", "506")).first, iznos("38.30"));
  EXPECT_EQ(r.ukupno.gUkupnoFondInvalidi, Money());

  const auto rek = rekap();
  ASSERT_EQ(rek.size(), 2u);
  EXPECT_EQ(rek.find(QStringLiteral("003"))->second, red({"1212.5", "1500", "130", "157.5", "48.8", "16.90", "0"}));
  // Status 2 of a municipality: group 172, which has no rows of its own.
  EXPECT_EQ(rek.find(QStringLiteral("172"))->second, red({"248.5", "300", "20", "0", "0", "0", "0"}));
}

TEST_P(RekapitulacijaIzIzvestaja, FromTwentyTwentyTwoTheTaxOfScaledBasesLeavesTheirRows) {
  for (const char* godina : {"2021", "2024"}) {
    SCOPED_TRACE(godina);
    const int broj = godina[3] == '1' ? 1 : 2;
    zaglavlje(broj, godina, "03");
    linije(broj, {{"0001", 1, "1000", "805", "105", "90"}});
    ioppd(broj, broj, godina, "03", "0", {{"0001", 1, 1, "003", "1000", "90", "100", "5", "5", "805"}});
    ASSERT_TRUE(RekapitulacijaDoprinosa(kontekst()).uspeh) << db().lastErrorText().toStdString();
    const auto porez = db().scalar(QStringLiteral("SELECT Porez FROM IOPPD WHERE ZaglavljeID = ?"), {broj});
    EXPECT_EQ(Money::fromVariant(*porez), broj == 1 ? iznos("90") : Money());
  }
}

// The report's net and group are put right for the run being recapitulated;
// the months before, closed long ago, stay as they were stored.
TEST_P(RekapitulacijaIzIzvestaja, TheCorrectionsOfTheReportTouchOnlyTheRunsRows) {
  const auto redovi = [this](int zaglavlje) {
    Recordset rs;
    EXPECT_TRUE(rs.open(db(),
                        QStringLiteral("SELECT OsnovID, Neto, KontirId FROM IOPPD WHERE ZaglavljeID = ? "
                                       "ORDER BY OsnovID"),
                        {zaglavlje}));
    QStringList r;
    for (; !rs.eof(); rs.moveNext())
      r << QStringLiteral("%1:%2:%3")
               .arg(rs.text(u"OsnovID"), rs.money(u"Neto").toSqlValue().toString(), rs.text(u"KontirId"));
    return r;
  };
  for (int broj : {1, 2}) {
    const char* mesec = broj == 1 ? "02" : "03";
    zaglavlje(broj, "2024", mesec, broj == 1);
    linije(broj, {{"0001", 1, "1000", "805", "105", "90"}});
    // Extra work without its net or group, and crisis tax with a net it has not.
    ioppd(broj, broj, "2024", mesec, "0",
          {{"0001", 1, 1, "003", "1000", "0", "100", "5", "5", "805"},
           {"0001", 2, 1, nullptr, "200", "0", "20", "1", "1", "0"},
           {"0001", 82, 1, "003", "100", "10", "0", "0", "0", "90"}});
  }
  const QStringList ranije = redovi(1);

  ASSERT_TRUE(RekapitulacijaDoprinosa(kontekst()).uspeh) << db().lastErrorText().toStdString();
  EXPECT_EQ(redovi(1), ranije);
  EXPECT_EQ(redovi(2), (QStringList{QStringLiteral("1:805.0000:003"), QStringLiteral("2:179.0000:202"),
                                    QStringLiteral("82:0.0000:003")}));
}

// A row already right is not written again, however often the month is
// recapitulated: only the row that gets its net from the gross is.
TEST_P(RekapitulacijaIzIzvestaja, TheCorrectionsWriteOnlyTheRowsWhoseValueChanges) {
  beleziPrepiseIOPPD();
  zaglavlje(1, "2024", "03");
  linije(1, {{"0001", 1, "1221", "805", "105", "0"}});
  // 0003's net from the gross is 21 - (20 + 1) = 0, the net it has.
  ioppd(1, 1, "2024", "03", "0",
        {{"0001", 1, 1, "003", "1000", "0", "100", "5", "5", "805"},
         {"0002", 2, 1, "202", "200", "0", "20", "1", "0", "0"},
         {"0003", 2, 1, "202", "21", "0", "20", "1", "0", "0"}});

  for (int krug = 0; krug < 2; ++krug)
    ASSERT_TRUE(RekapitulacijaDoprinosa(kontekst()).uspeh) << db().lastErrorText().toStdString();
  const auto prepisani = db().scalar(QStringLiteral("SELECT COUNT(*) FROM PrepisaniIOPPD WHERE Radnik = '0002'"));
  const auto ukupno = db().scalar(QStringLiteral("SELECT COUNT(*) FROM PrepisaniIOPPD"));
  ASSERT_TRUE(prepisani && ukupno);
  EXPECT_EQ(prepisani->toInt(), 1);
  EXPECT_EQ(ukupno->toInt(), 1);
  EXPECT_EQ(Money::fromVariant(*db().scalar(QStringLiteral("SELECT Neto FROM IOPPD WHERE Radnik = '0002'"))),
            iznos("179"));
}

// Each recapitulation leaves every contribution row as its run makes it: a
// row worked out before or paid since is reset whatever it held, and a row
// of a group the run does not touch, already at 0, is not written again.
TEST_P(RekapitulacijaIzIzvestaja, ContributionRowsAreResetAndRowsAtZeroAreNotWrittenAgain) {
  zaglavlje(1, "2021", "03");
  linije(1, {{"0001", 1, "1000", "805", "105", "90"}});
  ioppd(1, 1, "2021", "03", "0", {{"0001", 1, 1, "003", "1000", "90", "100", "5", "5", "805"}});
  izvrsi(
      QStringLiteral("UPDATE Doprinosi SET Iznos = 55, bOsnovica = 3, Obracunato = 7, Isplaceno = 2 "
                     "WHERE Opstina = '170' AND Doprinos = '101'"));
  izvrsi(
      QStringLiteral("UPDATE Doprinosi SET Obracunato = 7, Isplaceno = 2 WHERE Opstina = '003' AND Doprinos = '101'"));

  ASSERT_TRUE(RekapitulacijaDoprinosa(kontekst()).uspeh) << db().lastErrorText().toStdString();
  // doprinosi() also expects Obracunato and Isplaceno of every row at 0.
  const auto prvi = doprinosi();
  EXPECT_EQ(prvi.at(k("170", "101")), std::pair(Money(), Money()));
  EXPECT_EQ(prvi.at(k("003", "101")), std::pair(iznos("100"), iznos("1000")));

  beleziPrepise(QStringLiteral("Doprinosi"), QStringLiteral("Opstina"));
  ASSERT_TRUE(RekapitulacijaDoprinosa(kontekst()).uspeh) << db().lastErrorText().toStdString();
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM PrepisaniDoprinosi WHERE Opstina = '170'"))->toInt(), 0);
  EXPECT_EQ(doprinosi(), prvi);
}

// The totals are those of the report once put right, whether the run's rows
// needed it or not: a row typed without its group or net counts in its
// basis's group with the net from its gross (before 2022 after its tax,
// from 2022 without the tax its scaled basis loses), and is not counted in
// the municipality's.
TEST_P(RekapitulacijaIzIzvestaja, TheTotalsAreThoseOfTheReportPutRight) {
  struct Slucaj {
    const char* godina;
    bool dodatniRed;
    const char* neto202;
  };
  const Slucaj slucajevi[] = {{"2021", true, "161"}, {"2024", true, "179"}, {"2024", false, nullptr}};
  int broj = 0;
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(testing::Message() << s.godina << " " << s.dodatniRed);
    ++broj;
    const std::string mesec = "0" + std::to_string(broj);
    zaglavlje(broj, s.godina, mesec.c_str());
    linije(broj, {{"0001", 1, s.dodatniRed ? "1200" : "1000", "805", "105", "90"}});
    const RedIOPPD plata{"0001", 1, 1, "003", "1000", "90", "100", "5", "5", "805"};
    if (s.dodatniRed)
      ioppd(broj, broj, s.godina, mesec.c_str(), "0",
            {plata, {"0002", 2, 1, nullptr, "200", "18", "20", "1", "0", "0"}});
    else
      ioppd(broj, broj, s.godina, mesec.c_str(), "0", {plata});
    ASSERT_TRUE(RekapitulacijaDoprinosa(kontekst()).uspeh) << db().lastErrorText().toStdString();

    const auto rek = rekap();
    EXPECT_EQ(rek.find(QStringLiteral("003"))->second.at(0), iznos("805"));
    const auto grupa202 = rek.find(QStringLiteral("202"));
    ASSERT_EQ(grupa202 != rek.end(), s.dodatniRed);
    if (s.dodatniRed) {
      EXPECT_EQ(grupa202->second.at(0), iznos(s.neto202));
      EXPECT_EQ(grupa202->second.at(1), iznos("200"));
      EXPECT_EQ(doprinosi().at(k("202", "999")).second, iznos(s.neto202));
    }
  }
}

// The first recapitulation after a fill takes the tax off the scaled rows and
// gives the rows without a group theirs: a row needing both is written once,
// and a scaled row of another run of the month gets no group from this one.
TEST_P(RekapitulacijaIzIzvestaja, ARowLosingItsTaxAndGettingItsGroupIsWrittenOnce) {
  beleziPrepiseIOPPD();
  izvrsi(QStringLiteral("UPDATE IOPPDOsnov SET Skaliran = ? WHERE OsnovID IN (1, 2)"), {true});
  const auto prepisa = [this](const char* radnik) {
    return db()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM PrepisaniIOPPD WHERE Radnik = ?"), {QString::fromLatin1(radnik)})
        ->toInt();
  };
  const auto red = [this](const char* radnik) {
    Recordset rs;
    EXPECT_TRUE(rs.open(db(), QStringLiteral("SELECT Porez, Prirez, KontirId FROM IOPPD WHERE Radnik = ?"),
                        {QString::fromLatin1(radnik)}));
    return QStringLiteral("%1:%2:%3")
        .arg(rs.money(u"Porez").toSqlText(), rs.money(u"Prirez").toSqlText(),
             rs.isNull(u"KontirId") ? QStringLiteral("null") : rs.text(u"KontirId"));
  };

  // March: the run's header is the month's first.
  zaglavlje(1, "2024", "03");
  linije(1, {{"0001", 1, "1200", "805", "105", "90"}});
  ioppd(1, 1, "2024", "03", "0",
        {{"0001", 1, 1, "003", "1000", "90", "100", "5", "5", "805"},
         {"0002", 2, 1, nullptr, "200", "18", "20", "1", "0", "161"}});
  ASSERT_TRUE(RekapitulacijaDoprinosa(kontekst()).uspeh) << db().lastErrorText().toStdString();
  EXPECT_EQ(red("0002"), QStringLiteral("0.0000:0.0000:202"));
  EXPECT_EQ(prepisa("0002"), 1);

  // April: the month's report is another run's; its scaled row loses its
  // tax but keeps its own (missing) group.
  zaglavlje(3, "2024", "04");
  ioppd(3, 3, "2024", "04", "0", {{"0009", 2, 1, nullptr, "300", "27", "30", "1.5", "0", "241.5"}});
  zaglavlje(2, "2024", "04");
  linije(2, {{"0001", 1, "1000", "805", "105", "90"}});
  ASSERT_TRUE(RekapitulacijaDoprinosa(kontekst()).uspeh) << db().lastErrorText().toStdString();
  EXPECT_EQ(red("0009"), QStringLiteral("0.0000:0.0000:null"));
}

// Whatever a row of the report needs put right (its tax, net or group, or
// several of them), it is written once, and a second recapitulation writes
// nothing. Before 2022 the scaled rows keep their tax and basis 97 its group.
TEST_P(RekapitulacijaIzIzvestaja, EachRowPutRightIsWrittenOnceWhateverItNeeds) {
  beleziPrepiseIOPPD();
  struct Slucaj {
    const char* godina;
    std::vector<std::pair<const char*, const char*>> redovi;  // worker, "basis:tax:net:group:writes"
  };
  const Slucaj slucajevi[] = {
      {"2021",
       {{"0001", "1:0.0000:805.0000:003:0"},
        {"0002", "42:0.0000:179.0000:242:1"},
        {"0003", "97:30.0000:0.0000:003:1"},
        {"0004", "2:18.0000:161.0000:202:1"},
        {"0005", "82:10.0000:0.0000:003:1"},
        {"0006", "2:18.0000:161.0000:202:1"}}},
      {"2024",
       {{"0001", "1:0.0000:805.0000:003:0"},
        {"0002", "42:0.0000:179.0000:242:1"},
        {"0003", "97:30.0000:0.0000:297:1"},
        {"0004", "2:0.0000:161.0000:202:1"},
        {"0005", "82:10.0000:0.0000:003:1"},
        {"0006", "2:0.0000:179.0000:202:1"}}},
  };
  int broj = 0;
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.godina);
    ++broj;
    izvrsi(QStringLiteral("DELETE FROM PrepisaniIOPPD"));
    zaglavlje(broj, s.godina, "03");
    linije(broj, {{"0001", 1, "1600", "1145", "105", "36"}});
    ioppd(broj, broj, s.godina, "03", "0",
          {{"0001", 1, 1, "003", "1000", "0", "100", "5", "5", "805"},   // right as it is
           {"0002", 42, 1, nullptr, "200", "0", "20", "1", "0", "0"},    // net and group
           {"0003", 97, 1, "003", "300", "30", "0", "0", "0", "270"},    // no net, from 2022 group 297
           {"0004", 2, 1, nullptr, "200", "18", "20", "1", "0", "161"},  // group, from 2022 no tax
           {"0005", 82, 1, "003", "100", "10", "0", "0", "0", "90"},     // no net
           {"0006", 2, 1, nullptr, "200", "18", "20", "1", "0", "0"}});  // group, net after the tax
    for (int krug = 0; krug < 2; ++krug) {
      SCOPED_TRACE(krug);
      ASSERT_TRUE(RekapitulacijaDoprinosa(kontekst()).uspeh) << db().lastErrorText().toStdString();
      for (const auto& [radnik, red] : s.redovi) {
        SCOPED_TRACE(radnik);
        Recordset rs;
        ASSERT_TRUE(
            rs.open(db(),
                    QStringLiteral("SELECT OsnovID, Porez, Neto, KontirId, (SELECT COUNT(*) FROM PrepisaniIOPPD "
                                   "p WHERE p.Radnik = IOPPD.Radnik) AS Prepisa FROM IOPPD WHERE Radnik = ? AND "
                                   "ZaglavljeID = ?"),
                    {QString::fromLatin1(radnik), broj}));
        EXPECT_EQ(QStringLiteral("%1:%2:%3:%4:%5")
                      .arg(rs.text(u"OsnovID"), rs.money(u"Porez").toSqlText(), rs.money(u"Neto").toSqlText(),
                           rs.text(u"KontirId"), rs.text(u"Prepisa")),
                  QLatin1String(red));
      }
    }
  }
}

// On the server the report's rows are put right without compiling the
// statement to machine code first: the correction is costed far above its
// work, and over a large month the compiling alone took seconds.
TEST_P(RekapitulacijaIzIzvestaja, RowsArePutRightUncompiled) {
  if (kind() != DbKind::Server) GTEST_SKIP() << "only the server compiles statements";
  izvrsi(QStringLiteral("CREATE TABLE PrevodPrepisa (Jit VARCHAR(10))"));
  izvrsi(
      QStringLiteral("CREATE FUNCTION zabelezi_prevod() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                     "INSERT INTO PrevodPrepisa VALUES (current_setting('jit')); RETURN new; END $$"));
  izvrsi(QStringLiteral("CREATE TRIGGER prevod AFTER UPDATE ON IOPPD FOR EACH ROW EXECUTE FUNCTION zabelezi_prevod()"));
  zaglavlje(1, "2024", "03");
  linije(1, {{"0001", 1, "1600", "1145", "105", "36"}});
  ioppd(1, 1, "2024", "03", "0",
        {{"0001", 1, 1, "003", "1000", "0", "100", "5", "5", "805"},
         {"0002", 2, 1, nullptr, "200", "18", "20", "1", "0", "0"},
         {"0003", 42, 1, nullptr, "200", "0", "20", "1", "0", "0"}});
  ASSERT_TRUE(RekapitulacijaDoprinosa(kontekst()).uspeh) << db().lastErrorText().toStdString();
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM PrevodPrepisa")).value_or(QVariant()).toInt(), 2);
  EXPECT_EQ(
      db().scalar(QStringLiteral("SELECT COUNT(*) FROM PrevodPrepisa WHERE Jit <> 'off'")).value_or(QVariant()).toInt(),
      0);
}

// The run's report is found by its headers' key: a recapitulation reads no
// row of the months before it, however many there are (the server is told
// to scan a whole table only where nothing else finds the rows).
TEST_P(RekapitulacijaIzIzvestaja, TheMonthsBeforeAreNotReadToPutTheRunRight) {
  if (kind() != DbKind::Server) GTEST_SKIP() << "the server counts the tables a transaction scanned";
  zaglavlje(1, "2024", "03");
  linije(1, {{"0001", 1, "1600", "1145", "105", "36"}});
  ioppd(1, 1, "2024", "03", "0", {{"0001", 1, 1, "003", "1000", "0", "100", "5", "5", "805"}});
  zaglavlje(2, "2024", "04");
  linije(2, {{"0001", 1, "1600", "1145", "105", "36"}});
  ioppd(2, 2, "2024", "04", "0",
        {{"0001", 1, 1, "003", "1000", "0", "100", "5", "5", "805"},
         {"0002", 2, 1, nullptr, "200", "18", "20", "1", "0", "0"}});
  Transaction t(db());
  ASSERT_TRUE(t.isActive());
  izvrsi(QStringLiteral("SET LOCAL enable_seqscan = off"));
  const int pre = wholeTableScans("ioppd");
  ASSERT_TRUE(RekapitulacijaDoprinosa(kontekst()).uspeh) << db().lastErrorText().toStdString();
  EXPECT_EQ(wholeTableScans("ioppd"), pre);
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT KontirId FROM IOPPD WHERE ZaglavljeID = 2 AND Radnik = '0002'"))
                .value_or(QVariant())
                .toString(),
            u"202");
}

/// A company with months of 2025 before the run recapitulated.
class RekapitulacijaSaIstorijom : public RekapitulacijaTest {
 protected:
  /// The run `broj` of month `broj`, with its lines and its report (whose
  /// grosses agree with the lines'), one row of which (a basis-2 row) still
  /// lacks its group, as a report filled by hand does; the current run.
  void mesec(int broj, bool zakljucen) {
    const QByteArray m = QStringLiteral("%1").arg(broj, 2, 10, QLatin1Char('0')).toLatin1();
    zaglavlje(broj, "2025", m.constData(), zakljucen);
    linije(broj, {{"0001", 1, "1200", "1145", "105", "36"}, {"0002", 1, "500", "407.5", "52.5", "40"}});
    ioppd(broj, broj, "2025", m.constData(), "0",
          {{"0001", 1, 1, "003", "1000", "0", "100", "5", "5", "805"},
           {"0002", 1, 1, "003", "500", "40", "50", "2.5", "2.5", "407.5"},
           {"0003", 2, 1, nullptr, "200", "18", "20", "1", "0", "0"}});
  }
};

// A run recapitulated alone, and again once three closed months stand
// before it, each with a report of the same groups: the contribution rows,
// Rekap, the totals and the question are the same, and the months before
// keep their rows as they were (a row lacking its group keeps lacking it).
TEST_P(RekapitulacijaSaIstorijom, ClosedMonthsBeforeTheRunChangeNothingOfItsRecapitulation) {
  mesec(4, false);
  const TekuciObracun tekuci = m_tekuci;
  const RezultatRekapitulacije sam = RekapitulacijaDoprinosa(kontekst());
  ASSERT_TRUE(sam.uspeh) << db().lastErrorText().toStdString();
  ASSERT_EQ(sam.izvor, IzvorRekapitulacije::IOPPD);
  const auto doprinosiSam = doprinosi();
  const auto rekapSam = rekap();
  ASSERT_EQ(rekapSam.count(QStringLiteral("003")), 1u);
  const std::optional<bool> pitanjeSam = PitanjeRekapitulacije(kontekst());

  for (int broj : {1, 2, 3}) mesec(broj, true);
  if (kind() == DbKind::Server) izvrsi(QStringLiteral("ANALYZE"));
  m_tekuci = tekuci;
  const RezultatRekapitulacije saIstorijom = RekapitulacijaDoprinosa(kontekst());
  ASSERT_TRUE(saIstorijom.uspeh) << db().lastErrorText().toStdString();
  EXPECT_EQ(saIstorijom.ukupno, sam.ukupno);
  EXPECT_EQ(doprinosi(), doprinosiSam);
  EXPECT_EQ(rekap(), rekapSam);
  EXPECT_EQ(PitanjeRekapitulacije(kontekst()), pitanjeSam);
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE KontirId IS NULL")).toInt(), 3)
      << "the months before keep their rows";
}

// With the company's months before it analyzed, the server plans the
// recapitulation and its question as it will: neither scans the whole
// report or every run's lines to find one run's, and the session plans as
// before once they are done.
TEST_P(RekapitulacijaSaIstorijom, TheRunsRowsAreFoundByTheirIndexesWhateverTheServerEstimates) {
  if (kind() != DbKind::Server) GTEST_SKIP() << "the server counts the tables a transaction scanned";
  for (int broj : {1, 2, 3}) mesec(broj, true);
  mesec(4, false);
  ASSERT_TRUE(ZapamtiIzvod(db(), 4, Izvod::IOPPD)) << db().lastErrorText().toStdString();
  izvrsi(QStringLiteral("UPDATE Obracun SET Porez = 37 WHERE Broj = 4 AND Radnik = '0001'"));
  izvrsi(QStringLiteral("ANALYZE"));
  Transaction t(db());
  ASSERT_TRUE(t.isActive());
  const int ioppd = wholeTableScans("ioppd"), obracun = wholeTableScans("obracun");
  EXPECT_EQ(PitanjeRekapitulacije(kontekst()), std::optional<bool>(true))
      << "the report no longer says what the lines pay";
  ASSERT_TRUE(RekapitulacijaDoprinosa(kontekst()).uspeh) << db().lastErrorText().toStdString();
  EXPECT_EQ(wholeTableScans("ioppd"), ioppd);
  EXPECT_EQ(wholeTableScans("obracun"), obracun);
  EXPECT_EQ(vrednost(QStringLiteral("SHOW enable_seqscan")).toString(), u"on");
}

TEST_P(RekapitulacijaIzIzvestaja, ViewsAreMadeOnceAndKeptWithTheBasisGroupsTheyBring) {
  zaglavlje(1, "2024", "03");
  linije(1, {{"0001", 1, "1000", "805", "105", "90"}});
  ASSERT_TRUE(RekapitulacijaDoprinosa(kontekst()).uspeh) << db().lastErrorText().toStdString();
  for (const QString& pogled : kPoglediIOPPD) {
    SCOPED_TRACE(pogled.toStdString());
    Recordset rs;
    EXPECT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM %1").arg(pogled)));
  }
  // A second recapitulation finds them there.
  ASSERT_TRUE(RekapitulacijaDoprinosa(kontekst()).uspeh) << db().lastErrorText().toStdString();
  EXPECT_EQ(PogledZaGodinu(2021), u"IOPPDRekapZbirnoKont2019");
  EXPECT_EQ(PogledZaGodinu(2022), u"IOPPDRekapZbirnoKont2022");
  EXPECT_EQ(PogledZaGodinu(2025), u"IOPPDRekapZbirnoKont2023");
}

// The rows a view gives for one run are those the run's own grouped read
// gives, value by value and in the order of their groups: two runs of one
// (each with its header), rows of several statuses and bases, a row without
// a group, one with a crisis-tax gross.
TEST_P(RekapitulacijaIzIzvestaja, EachViewsRowsOfARunAreThoseOfTheRunsOwnGroupedRead) {
  zaglavlje(1, "2021", "03");
  ioppd(1, 1, "2021", "03", "38.30",
        {{"0001", 1, 1, "003", "1000", "90", "100", "5", "5", "805"},
         {"0002", 1, 3, "003", "500.25", "40", "50", "2.5", "2.5", "407.5"},
         {"0003", 2, 2, "202", "300", "20", "30", "1.5", "1.5", "248.5"},
         {"0004", 2, 0, nullptr, "120", "0", "0", "0", "0", "0"},
         {"0001", 97, 1, "297", "1000", "15", "0", "0", "0", "0"}});
  izvrsi(QStringLiteral("UPDATE IOPPD SET BrutoKrizni = 200, PorezKrizni = 6 WHERE Radnik = '0002'"));
  zaglavlje(2, "2021", "04");
  ioppd(2, 2, "2021", "04", "11",
        {{"0005", 1, 1, "007", "700", "60", "70", "3.5", "3.5", "560"},
         {"0006", 1, 5, "007", "800", "70", "80", "4", "4", "640"}});
  ASSERT_TRUE(NapraviPogledeIOPPD(db())) << db().lastErrorText().toStdString();
  const auto ispis = [this](const QString& sql, int broj) {
    Recordset rs;
    if (!rs.open(db(), sql, {broj})) {
      ADD_FAILURE() << db().lastErrorText().toStdString();
      return std::string();
    }
    std::string tekst;
    for (; !rs.eof(); rs.moveNext()) {
      for (int c = 0; c < rs.fieldCount(); ++c) {
        const QVariant v = rs.value(c);
        tekst +=
            rs.fieldName(c).toLower().toStdString() + '=' + (v.isNull() ? "null" : v.toString().toStdString()) + ' ';
      }
      tekst += '\n';
    }
    return tekst;
  };
  for (const QString& pogled : kPoglediIOPPD) {
    for (const int broj : {1, 2}) {
      SCOPED_TRACE(pogled.toStdString() + " of run " + std::to_string(broj));
      const std::string izPogleda = ispis(
          QStringLiteral("SELECT * FROM %1 WHERE Broj = ? ORDER BY KontirId, Status, Invalidi").arg(pogled), broj);
      EXPECT_FALSE(izPogleda.empty());
      // Within one group the rows come in no set order: those of the view
      // ordered further, those of the read as the recapitulation takes them.
      QString sql = SqlZbiroviObracuna(pogled);
      ASSERT_TRUE(sql.endsWith(u" ORDER BY KontirId"));
      EXPECT_EQ(ispis(QStringLiteral("SELECT * FROM (%1) r ORDER BY KontirId, Status, Invalidi")
                          .arg(sql.chopped(int(qstrlen(" ORDER BY KontirId")))),
                      broj),
                izPogleda);
    }
  }
  EXPECT_TRUE(SqlZbiroviObracuna(QStringLiteral("NemaTakvog")).isEmpty());
}

ORSEK_ON_EVERY_DATABASE(RekapitulacijaIzIzvestaja);
ORSEK_ON_EVERY_DATABASE(RekapitulacijaSaIstorijom);

}  // namespace
}  // namespace orsek::test
