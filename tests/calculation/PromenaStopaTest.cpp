/*
 * Runs the rate changes of 2022 and of October 2024 against a small payroll database and reads the
 * stored rates back. Each test starts from rows as they stood before 2022, calls a change with a
 * run's year and month and a scripted answer, then checks the outcome, the messages and the rows.
 * The order of calls matters: once the October change has left its backup tables, the 2022 change
 * started from the menu restores them, while an automatic start writes its own rates. A refused,
 * declined or failed change has to leave the rates as they were.
 */
#include "StopeBazaPomoc.h"
#include "calculation/PromenaStopa.h"
#include "calculation/Stope.h"
#include "foundation/SqlDialect.h"

namespace orsek {
namespace {

using test::iznos;
using test::StrogaSkripta;

// Sets just the year and the month, as text; the month has two digits, or is empty for a run
// without one.
TekuciObracun obracun(const char* godina, const char* mesec) {
  TekuciObracun t;
  t.gTekucaGodina = QString::fromLatin1(godina);
  t.gTekuciMesec = QString::fromLatin1(mesec);
  return t;
}

class PromenaStopaBaza : public test::StopeBaza {
 protected:
  void SetUp() override {
    StopeBaza::SetUp();
    stopePre2022();
    // Each column differs from the 2022 scale (700, 700.01, 1000, 0, 9, 15), so one that the
    // change missed would show up in the checks.
    skala("8400", "8400", "12000", "9", "0", "0");
    // Basis rates are fractions, 0.09 for 9 %, while the scale and Doprinosi hold percents, 15 for
    // 15 %.
    osnov(1);                       // pay: scaled from 2022
    osnov(38);                      // last code below 39: scaled
    osnov(39);                      // not scaled, tax 9 % -> 15 %
    osnov(41);                      // scaled
    osnov(47, "0.2", "0", "0");     // not scaled, other tax rate kept
    osnov(65, "0.09", "0.1", "0");  // neither of the old pension rates
  }
};

TEST_P(PromenaStopaBaza, The2022ChangeIsAllowedOnlyFrom2022) {
  // No answer is scripted, because the refusal only informs: its box has an OK button and no
  // choice.
  StrogaSkripta pitanja;
  EXPECT_EQ(PromenaStopaEvropaSad(db(), obracun("2021", "12"), pitanja, NacinPromene::IzMenija),
            IshodPromene::NijeDozvoljena);
  ASSERT_EQ(pitanja.pitanja().size(), 1u);
  // The text is compared whole, so a change of its wording in the program has to be made here too.
  EXPECT_EQ(pitanja.pitanja()[0].tekst,
            QStringLiteral("Dozvoljeno samo u za obračune za 2022 godinu. Morate uraditi novi obračun za januar 2022 "
                           "godine"));
  EXPECT_EQ(pitanja.pitanja()[0].stil, vbOKOnly + vbCritical);
  EXPECT_EQ(stopaU("003", "102"), iznos("8.5"));

  StrogaSkripta ne{vbNo};
  EXPECT_EQ(PromenaStopaEvropaSad(db(), obracun("2022", "01"), ne, NacinPromene::IzMenija), IshodPromene::Odbijena);
  EXPECT_EQ(stopaU("003", "102"), iznos("8.5"));
}

TEST_P(PromenaStopaBaza, The2022ChangeWritesTheScaleTheHealthRatesAndTheBases) {
  StrogaSkripta pitanja{vbYes};
  ASSERT_EQ(PromenaStopaEvropaSad(db(), obracun("2022", "01"), pitanja, NacinPromene::IzMenija), IshodPromene::Izvrsena)
      << db().lastErrorText().toStdString();

  Recordset skala;
  ASSERT_TRUE(skala.open(db(), QStringLiteral("SELECT * FROM PorezGodisnji")));
  EXPECT_EQ(skala.money(u"Oslobodjen"), iznos("700"));
  EXPECT_EQ(skala.money(u"DonjaGranica"), iznos("700.01"));
  EXPECT_EQ(skala.money(u"GornjaGranica"), iznos("1000"));
  EXPECT_EQ(skala.money(u"Stopa1"), iznos("0"));
  EXPECT_EQ(skala.money(u"Stopa2"), iznos("9"));
  EXPECT_EQ(skala.money(u"Stopa3"), iznos("15"));

  // Code 102 drops to zero in municipality 003 and in groups 150 and 164 alike, so the update must
  // not be bound to one Opstina.
  EXPECT_EQ(stopaU("003", "102"), Money());
  EXPECT_EQ(stopaU("003", "202"), Money());
  EXPECT_EQ(stopaU("150", "102"), Money());
  EXPECT_EQ(stopaU("164", "102"), Money());
  EXPECT_EQ(stopaU("003", "101"), iznos("15")) << "other codes keep their rates";

  struct Osnov {
    int id;
    int skaliran;
    const char* porez;
  };
  // Bases 1, 38 and 41 end up scaled and keep 0.09. The other three are not scaled, and their tax
  // moves to 0.15 only where it was still 0.09: 39 and 65 change, 47 keeps its own 0.2.
  for (const Osnov& o :
       {Osnov{1, 1, "0.09"}, {38, 1, "0.09"}, {39, 0, "0.15"}, {41, 1, "0.09"}, {47, 0, "0.2"}, {65, 0, "0.15"}}) {
    // osnovKolona gives a flag as money, 1 or 0, whether the column comes back as a bool or as a
    // number.
    EXPECT_EQ(osnovKolona(o.id, "Skaliran"), Money::fromUnits(o.skaliran)) << o.id;
    EXPECT_EQ(osnovKolona(o.id, "Porez"), iznos(o.porez)) << o.id;
    EXPECT_EQ(osnovKolona(o.id, "Zdravstvo"), Money()) << o.id;
    EXPECT_EQ(osnovKolona(o.id, "Zdravstvo_posl"), Money()) << o.id;
  }
}

TEST_P(PromenaStopaBaza, TheOctober2024ChangeIsAllowedOnlyFromOctober2024) {
  StrogaSkripta pitanja;
  EXPECT_EQ(PromenaStopaEvropaSad2(db(), obracun("2024", "09"), pitanja), IshodPromene::NijeDozvoljena);
  ASSERT_EQ(pitanja.pitanja().size(), 1u);
  EXPECT_EQ(pitanja.pitanja()[0].tekst,
            QStringLiteral("Dozvoljeno samo u za obračune za mjesece veće ili jednake od oktobra 2024 godine. Morate "
                           "uraditi novi obračun za oktobar 2024 godine"));
  EXPECT_EQ(pitanja.pitanja()[0].stil, vbOKOnly + vbCritical);

  StrogaSkripta bezMeseca;
  // The year 2025 is past the limit, yet without a month the outcome is Neuspela rather than
  // NijeDozvoljena.
  EXPECT_EQ(PromenaStopaEvropaSad2(db(), obracun("2025", ""), bezMeseca), IshodPromene::Neuspela);
  EXPECT_TRUE(bezMeseca.pitanja().empty()) << "nothing is asked for a run without a month";

  StrogaSkripta ne{vbNo};
  // January has a lower month number than October, so this passes only if year and month are
  // compared together; a test on the month alone would refuse it.
  EXPECT_EQ(PromenaStopaEvropaSad2(db(), obracun("2025", "01"), ne), IshodPromene::Odbijena);
  EXPECT_FALSE(PostojiTabela(QStringLiteral("DoprinosiStari"), &db())) << "a declined change keeps no backup";
  EXPECT_EQ(stopaU("003", "201"), iznos("5.5"));
}

TEST_P(PromenaStopaBaza, TheOctober2024ChangeRunTwiceKeepsTheFirstBackupAndOneBasis81) {
  // The bases as the 2022 change left them, still at the old pension rates.
  izvrsi(QStringLiteral("UPDATE IOPPDOsnov SET Skaliran = ?"), {false});
  // Has to follow the statement that clears the flag on all rows, which would otherwise wipe these
  // three.
  izvrsi(QStringLiteral("UPDATE IOPPDOsnov SET Skaliran = ? WHERE OsnovID IN (1, 38, 41)"), {true});
  for (int i = 0; i < 2; ++i) {
    StrogaSkripta pitanja{vbYes};
    ASSERT_EQ(PromenaStopaEvropaSad2(db(), obracun("2024", "10"), pitanja), IshodPromene::Izvrsena)
        << db().lastErrorText().toStdString();
    EXPECT_EQ(pitanja.tekstovi(), QStringList{QStringLiteral("Izmena stopa doprinosa posle 1.10.2024 - EVROPA SAD 2")});
  }
  EXPECT_EQ(stopaU("003", "101"), iznos("10"));
  EXPECT_EQ(stopaU("003", "201"), Money());
  EXPECT_EQ(stopaU("150", "201"), Money()) << "every group";
  EXPECT_EQ(stopaU("003", "202"), iznos("3.8")) << "other codes keep their rates";

  struct Osnov {
    int id;
    const char* pio;
    const char* porez;
  };
  // Only the old pension rate 0.15 turns into 0.1: basis 47 stays at 0 and basis 65 already had
  // 0.1. The health rates of the bases drop to zero here as well, although code 202 in Doprinosi
  // keeps its 3.8.
  for (const Osnov& o : {Osnov{1, "0.1", "0.09"}, {39, "0.1", "0.15"}, {47, "0", "0.2"}, {65, "0.1", "0.15"}}) {
    EXPECT_EQ(osnovKolona(o.id, "PIO"), iznos(o.pio)) << o.id;
    EXPECT_EQ(osnovKolona(o.id, "PIO_posl"), Money()) << o.id;
    EXPECT_EQ(osnovKolona(o.id, "Zdravstvo"), Money()) << o.id;
    EXPECT_EQ(osnovKolona(o.id, "Porez"), iznos(o.porez)) << o.id;
  }

  // Counted before the row is read, since the checks below look at the first row and would not
  // notice a second one.
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM IOPPDOsnov WHERE OsnovID = 81")), 1);
  Recordset osnov81;
  ASSERT_TRUE(osnov81.open(db(), QStringLiteral("SELECT * FROM IOPPDOsnov WHERE OsnovID = 81")));
  EXPECT_EQ(osnov81.text(u"Opis"),
            QStringLiteral("Ostale naknade na koje se plaća samo porez na dohodak fizičkih lica"));
  EXPECT_EQ(osnov81.money(u"Porez"), iznos("0.15"));
  EXPECT_EQ(osnovKolona(81, "Skaliran"), Money::fromUnits(1));
  EXPECT_EQ(osnov81.money(u"Prirez"), iznos("0.13")) << "columns not named take their defaults";

  // The backups hold the state from before the first run.
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM DoprinosiStari")), 11);
  // The two rows are those of 003 and 150. Had the second run written the backup again, they would
  // hold 0 and the count would be 0.
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM DoprinosiStari WHERE Doprinos = '201' AND Stopa = 5.5")), 2);
  // Six bases, without 81, which the first run added; a backup taken at the second run would have
  // seven.
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM IOPPDOsnovStari")), 6);
}

TEST_P(PromenaStopaBaza, AFailingChangeLeavesEveryRateAsItWas) {
  // A basis table from an older version, without the scale flag: the 2022
  // change fails at the bases, after the scale and the health rates.
  izvrsi(QStringLiteral("DROP TABLE IOPPDOsnov"));
  izvrsi(SqlTabeleIOPPDOsnov(kind()));
  izvrsi(QStringLiteral("ALTER TABLE IOPPDOsnov DROP COLUMN Skaliran"));
  izvrsi(
      QStringLiteral("INSERT INTO IOPPDOsnov (OsnovID, Opis, Porez, PIO, Zdravstvo, PIO_posl, Zdravstvo_posl) "
                     "VALUES (1, 'Zarada', 0.09, 0.15, 0.085, 0.055, 0.038)"));

  StrogaSkripta da2022{vbYes};
  EXPECT_EQ(PromenaStopaEvropaSad(db(), obracun("2022", "01"), da2022, NacinPromene::Automatski),
            IshodPromene::Neuspela);
  // The health rates are written before the step that fails, so 8.5 here shows that finished steps
  // are undone too.
  EXPECT_EQ(stopaU("003", "102"), iznos("8.5"));
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT Oslobodjen FROM PorezGodisnji"))->toString().toDouble(), 8400.0);

  StrogaSkripta da2024{vbYes};
  // The change keeps a backup it finds, as the test that runs it twice shows. One left over from a
  // failed run would later pass for the state before the change, so the new tables must vanish
  // along with the rates.
  EXPECT_EQ(PromenaStopaEvropaSad2(db(), obracun("2024", "11"), da2024), IshodPromene::Neuspela);
  EXPECT_EQ(stopaU("003", "201"), iznos("5.5"));
  EXPECT_EQ(stopaU("003", "101"), iznos("15"));
  EXPECT_FALSE(PostojiTabela(QStringLiteral("DoprinosiStari"), &db())) << "the backups go with the failed change";
  EXPECT_FALSE(PostojiTabela(QStringLiteral("IOPPDOsnovStari"), &db()));
}

TEST_P(PromenaStopaBaza, OnlyTheMenuRestoresTheBackups) {
  StrogaSkripta da2024{vbYes};
  ASSERT_EQ(PromenaStopaEvropaSad2(db(), obracun("2024", "10"), da2024), IshodPromene::Izvrsena);
  // 650 is in neither the old scale (8400) nor that of 2022 (700), so the value read later tells
  // whether the scale was left alone or written.
  izvrsi(QStringLiteral("UPDATE PorezGodisnji SET Oslobodjen = 650"));

  // The menu says it restores, then puts the backed-up rates back and leaves the scale alone.
  StrogaSkripta meni{vbYes};
  ASSERT_EQ(PromenaStopaEvropaSad(db(), obracun("2022", "02"), meni, NacinPromene::IzMenija), IshodPromene::Vracena)
      << db().lastErrorText().toStdString();
  ASSERT_EQ(meni.pitanja().size(), 1u);
  EXPECT_TRUE(meni.pitanja()[0].tekst.startsWith(
      QStringLiteral("Izmena stopa poreza i doprinosa posle 1.1.2022 - EVROPA SAD")));
  EXPECT_TRUE(meni.pitanja()[0].tekst.contains(QStringLiteral("DoprinosiStari")));
  EXPECT_EQ(stopaU("003", "201"), iznos("5.5"));
  EXPECT_EQ(stopaU("003", "101"), iznos("15"));
  EXPECT_EQ(stopaU("003", "102"), iznos("8.5"));
  EXPECT_EQ(osnovKolona(1, "PIO"), iznos("0.15"));
  EXPECT_EQ(osnovKolona(1, "PIO_posl"), iznos("0.055"));
  EXPECT_EQ(osnovKolona(1, "Zdravstvo"), iznos("0.085"));
  EXPECT_EQ(osnovKolona(81, "PIO"), Money()) << "a basis without a backup row keeps its rates";
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT Oslobodjen FROM PorezGodisnji"))->toString().toDouble(), 650.0);

  // Started by the rate load, the same change writes the 2022 rates instead.
  StrogaSkripta automatski{vbYes};
  ASSERT_EQ(PromenaStopaEvropaSad(db(), obracun("2022", "02"), automatski, NacinPromene::Automatski),
            IshodPromene::Izvrsena);
  // The whole question is the bare title here, whereas the menu's question goes on after it and
  // names DoprinosiStari.
  EXPECT_EQ(automatski.tekstovi(),
            QStringList{QStringLiteral("Izmena stopa poreza i doprinosa posle 1.1.2022 - EVROPA SAD")});
  EXPECT_EQ(stopaU("003", "102"), Money());
  // Still the restored 5.5: the 2022 change does not touch code 201.
  EXPECT_EQ(stopaU("003", "201"), iznos("5.5"));
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT Oslobodjen FROM PorezGodisnji"))->toString().toDouble(), 700.0);
}

// TEST_P only defines the tests; they run through this instantiation, so another fixture needs a
// line of its own.
ORSEK_ON_EVERY_DATABASE(PromenaStopaBaza);

}  // namespace
}  // namespace orsek
