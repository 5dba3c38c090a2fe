// The main window's data without the window: the current run published on
// every move, the layout by the run's year, closed runs, moving at the ends,
// finding a run, the print choice and the header fields.
#include "GlavniProzorTestPomoc.h"
#include "app/PodaciObracuna.h"
#include "app/PoljaZaglavlja.h"
#include "foundation/SqlDialect.h"

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

// Fixture that drives the data class directly, with no window built. A test stores headers, calls
// otvori(), moves or edits through m_podaci, and then compares three places: the state m_podaci
// reports, the current run it publishes in m_tekuci, and the rows in the database.
class PodaciObracunaTest : public BazaGlavnogProzora {
 protected:
  // Stores one header for each number, year and month, without worker lines. A failed assertion
  // here ends only this helper, not the test that called it.
  void zaglavlja(std::initializer_list<std::tuple<int, const char*, const char*>> z) {
    for (const auto& [broj, godina, mesec] : z) ASSERT_TRUE(UpisiNovoZaglavlje(db(), zaglavlje(broj, godina, mesec)));
  }
  // Returns the result rather than asserting it, so each test can stop at its own line. It is
  // called again after zatvori() when a test needs rows changed by SQL to be read anew.
  bool otvori() { return m_podaci.OtvoriPodatkeObracuna(db()); }
  // Built once per test from the fixture's environment. Tests change m_podesavanja after this
  // point and expect the next call to follow the new setting.
  PodaciObracuna m_podaci{okruzenje()};
};

// Run 1 has every optional field filled and run 2 has them empty, so each move shows either the
// stored value or what is published in its place.
TEST_P(PodaciObracunaTest, EveryMovePublishesTheRunAndTheLayoutFollowsItsYear) {
  zaglavlja({{1, "2010", "12"}, {2, "2011", "01"}});
  izvrsi(QStringLiteral("UPDATE Obracun0 SET TopliObrok = 40, Fond = 168, Isplata = 2, Osnovica = 95 WHERE Broj = 1"));
  // The pay-out month differs from the run's own month 01, which shows that gTekuciUMesecu comes
  // from UMesecu. The NULL fields lead to the substitutes checked below: fund 176, payment 1 and
  // meal allowance zero.
  izvrsi(
      QStringLiteral("UPDATE Obracun0 SET UGodini = '2011', UMesecu = '02', Osnovica = NULL, Fond = NULL, "
                     "Isplata = NULL, TopliObrok = NULL WHERE Broj = 2"));
  ASSERT_TRUE(otvori());
  // The opening stands on the last run; its lines are opened (none here).
  EXPECT_EQ(m_podaci.broj(), 2);
  EXPECT_TRUE(m_podaci.linije().otvoren());
  // The layout changes between the two runs: January 2011 already has the new one, December 2010
  // still the old one.
  EXPECT_FALSE(m_podaci.stanje().pre2011);
  EXPECT_EQ(m_tekuci.gTekuciBroj, 2);
  EXPECT_EQ(m_tekuci.gTekuciUMesecu, QStringLiteral("02"));
  EXPECT_EQ(m_tekuci.gTekuciFond, 176);
  EXPECT_EQ(m_tekuci.gTekucaIsplata, 1);
  EXPECT_EQ(m_tekuci.gTekuciTopliObrok, Money());

  // Moving back must replace every published value, including the substitutes published for run 2.
  m_podaci.prethodni();
  EXPECT_TRUE(m_podaci.stanje().pre2011);
  EXPECT_EQ(m_tekuci.gTekucaGodina, QStringLiteral("2010"));
  EXPECT_EQ(m_tekuci.gTekuciMesec, QStringLiteral("12"));
  EXPECT_EQ(m_tekuci.gTekucaOsnovica, Money::fromUnits(95));
  EXPECT_EQ(m_tekuci.gTekuciTopliObrok, Money::fromUnits(40));
  EXPECT_EQ(m_tekuci.gTekuciFond, 168);
  EXPECT_EQ(m_tekuci.gTekucaIsplata, 2);

  // A header without a base keeps the previous run's base.
  m_podaci.sledeci();
  // Run 2 stores no base, so the 95 seen here is left from run 1. The step back before this one is
  // what makes that value known.
  EXPECT_EQ(m_tekuci.gTekucaOsnovica, Money::fromUnits(95));

  // Past the last header: no current run, and the run published last stays.
  m_podaci.sledeci();
  // sledeci() may leave the last header, unlike cmdMove, which stays on it. The lines close, but
  // m_tekuci keeps run 2, so a reader of m_tekuci alone cannot tell that no run is current.
  EXPECT_FALSE(m_podaci.stanje().imaTekuci);
  EXPECT_FALSE(m_podaci.linije().otvoren());
  EXPECT_EQ(m_tekuci.gTekuciBroj, 2);
}

// An empty table is not a failed opening: otvori() succeeds, the user is told, the run number is 0
// and both arrows are off.
TEST_P(PodaciObracunaTest, ADatabaseWithoutRunsSaysSoAndHasNoCurrentRun) {
  ASSERT_TRUE(otvori());
  EXPECT_TRUE(m_pitanja.tekstovi().contains(QString::fromUtf8(kNemaObracuna)));
  EXPECT_FALSE(m_podaci.stanje().imaTekuci);
  EXPECT_EQ(m_podaci.broj(), 0);
  const Strelice s = m_podaci.cmdMove(1);
  EXPECT_FALSE(s.nazad);
  EXPECT_FALSE(s.napred);
}

// cmdMove(1) goes forward and cmdMove(0) back; the returned pair says which arrows remain usable.
// Opening stands on run 3, so the first forward move has nowhere to go and must leave run 3
// current.
TEST_P(PodaciObracunaTest, TheArrowsStopAtTheFirstAndTheLastRun) {
  zaglavlja({{1, "2024", "01"}, {2, "2024", "02"}, {3, "2024", "03"}});
  ASSERT_TRUE(otvori());
  Strelice s = m_podaci.cmdMove(1);
  EXPECT_FALSE(s.napred);
  EXPECT_EQ(m_podaci.broj(), 3);
  EXPECT_TRUE(m_podaci.stanje().imaTekuci);
  s = m_podaci.cmdMove(0);
  EXPECT_TRUE(s.nazad && s.napred);
  EXPECT_EQ(m_podaci.broj(), 2);
  m_podaci.cmdMove(0);
  // From run 3 the first step back gave 2 and the second gave 1; this third one would pass the
  // start, so it stays on 1 with only the forward arrow on.
  s = m_podaci.cmdMove(0);
  EXPECT_FALSE(s.nazad);
  EXPECT_TRUE(s.napred);
  EXPECT_EQ(m_podaci.broj(), 1);
}

TEST_P(PodaciObracunaTest, AClosedRunTakesNoEditOfItsLinesOrItsHeader) {
  radnici(2);
  obracun(zaglavlje(1, "2024", "04"));
  obracun(zaglavlje(2, "2024", "05"));
  // The server database takes a boolean literal for this column, the other kind a number.
  izvrsi(QStringLiteral("UPDATE Obracun0 SET Zakljucen = %1 WHERE Broj = 2")
             .arg(kind() == DbKind::Server ? QStringLiteral("TRUE") : QStringLiteral("1")));
  ASSERT_TRUE(otvori());
  LinijeObracunaModel& linije = m_podaci.linije();
  ASSERT_EQ(linije.rowCount(), 2);
  EXPECT_TRUE(m_podaci.stanje().zakljucen);
  EXPECT_TRUE(m_podaci.stanje().prikaziZakljucen);
  // The same cell is editable in the open run 1 at the end of the test, so the refusal here comes
  // from the closing and not from the column.
  const QModelIndex sati = linije.index(0, 6);
  EXPECT_FALSE(linije.flags(sati) & Qt::ItemIsEditable);
  EXPECT_FALSE(linije.setData(sati, QStringLiteral("8")));
  // The box accepts the text, so the user is not held in it, but no edit of the header begins.
  // Acceptance alone therefore does not mean that a value was written.
  EXPECT_TRUE(m_podaci.ProveriPolje(polje::Osnovica, QStringLiteral("120")).prihvaceno);
  EXPECT_EQ(m_podaci.rs0().editMode(), EditMode::None);

  m_podaci.prethodni();
  EXPECT_FALSE(m_podaci.stanje().zakljucen);
  EXPECT_TRUE(linije.flags(linije.index(0, 6)) & Qt::ItemIsEditable);
}

// The search first goes to the first run of the year, then looks from there for the month, and
// that second step may run into a later year.
TEST_P(PodaciObracunaTest, FindingARunTakesTheYearThenTheFirstLaterRunOfTheMonth) {
  zaglavlja({{1, "2023", "01"}, {2, "2023", "02"}, {3, "2024", "04"}, {4, "2024", "05"}});
  ASSERT_TRUE(otvori());
  struct Slucaj {
    const char* godina;
    const char* mesec;
    bool nadjen;
    int broj;
  };
  // For 2023/05 the year stops at run 1 and the first May after it is run 4, of 2024. For 2024/11
  // there is no November, so the year's first run, 3, stays current and counts as found. For 2022
  // there is no such year: the result is false and run 3 remains from the case before, so the
  // order of the cases matters.
  for (const Slucaj& s : {Slucaj{"2023", "02", true, 2}, Slucaj{"2023", "05", true, 4}, Slucaj{"2024", "11", true, 3},
                          Slucaj{"2022", "01", false, 3}}) {
    EXPECT_EQ(m_podaci.nadjiObracun(QString::fromLatin1(s.godina), QString::fromLatin1(s.mesec)), s.nadjen)
        << s.godina << "/" << s.mesec;
    EXPECT_EQ(m_podaci.broj(), s.broj) << s.godina << "/" << s.mesec;
  }
}

TEST_P(PodaciObracunaTest, ARunPrintsWithTheReportOfItsPayOutMonth) {
  struct Slucaj {
    const char* uGodini;
    const char* uMesecu;
    const char* izvestaj;
  };
  zaglavlja({{1, "2024", "05"}});
  ASSERT_TRUE(otvori());
  EXPECT_EQ(m_podaci.naslovZaStampu(), QStringLiteral("Obracun plata za maj 2024 godine"));
  // June 2004 takes ObracunSt and July 2004 Obracun. August 2003 is earlier than both and still
  // takes Obracun, so being before July 2004 is not enough to choose ObracunSt.
  for (const Slucaj& s : {Slucaj{"2004", "06", "ObracunSt"}, Slucaj{"2004", "07", "Obracun"},
                          Slucaj{"2005", "01", "Obracun"}, Slucaj{"2003", "08", "Obracun"}}) {
    izvrsi(QStringLiteral("UPDATE Obracun0 SET UGodini = ?, UMesecu = ?"),
           {QString::fromLatin1(s.uGodini), QString::fromLatin1(s.uMesecu)});
    // The row was changed by SQL behind the open data, so it is closed and opened again to read
    // the new pay-out month.
    m_podaci.zatvori();
    ASSERT_TRUE(otvori());
    EXPECT_EQ(m_podaci.izvestajZaStampu(), QString::fromLatin1(s.izvestaj)) << s.uGodini << "/" << s.uMesecu;
  }
}

TEST_P(PodaciObracunaTest, TheMonthBoxGivesAHeaderWithoutAPeriodItsMonth) {
  zaglavlja({{1, "2024", "01"}});
  ASSERT_TRUE(otvori());
  struct Slucaj {
    const char* mesec;
    QDate od;
    QDate doDana;
  };
  // The cases cover a month of 31 days, December, whose end must stay in the same year, and a
  // one-digit February in a leap year, which ends on the 29th.
  for (const Slucaj& s :
       {Slucaj{"05", QDate(2024, 5, 1), QDate(2024, 5, 31)}, Slucaj{"12", QDate(2024, 12, 1), QDate(2024, 12, 31)},
        Slucaj{"2", QDate(2024, 2, 1), QDate(2024, 2, 29)}}) {
    // Emptying Od alone is enough for the header to count as having no period. Do still holds the
    // end from the case before and must be overwritten too.
    m_podaci.rs0().setValue(u"Od", QVariant());
    EXPECT_TRUE(m_podaci.ProveriPolje(polje::Mesec, QString::fromLatin1(s.mesec)).prihvaceno);
    EXPECT_EQ(kaoDatum(m_podaci.rs0().value(u"Od")), s.od) << s.mesec;
    EXPECT_EQ(kaoDatum(m_podaci.rs0().value(u"Do")), s.doDana) << s.mesec;
  }
  // A header that has its period keeps it when the month changes.
  EXPECT_TRUE(m_podaci.ProveriPolje(polje::Mesec, QStringLiteral("07")).prihvaceno);
  // The period is still February's from the last case, although the month is now 07.
  EXPECT_EQ(kaoDatum(m_podaci.rs0().value(u"Od")), QDate(2024, 2, 1));
  EXPECT_EQ(m_podaci.rs0().text(u"Mesec"), QStringLiteral("07"));
  // Moving on saves the edit with bound values.
  m_podaci.osvezi();
  m_podaci.prvi();
  EXPECT_EQ(vrednost(QStringLiteral("SELECT Mesec FROM Obracun0 WHERE Broj = 1")).toString(), QStringLiteral("07"));
}

TEST_P(PodaciObracunaTest, HeaderBoxesRefuseWhatIsNoDateYearMonthOrNumber) {
  zaglavlja({{1, "2024", "01"}});
  ASSERT_TRUE(otvori());
  struct Slucaj {
    int polje;
    const char* tekst;
    bool prihvaceno;
  };
  // Dates pass as day/month/two-digit year or in ISO form, and an amount may have a decimal comma.
  // A year needs more than two digits, a month cannot be 13, and an impossible day such as 31
  // February is refused, as is an empty Datum.
  for (const Slucaj& s : {Slucaj{polje::Datum, "", false}, Slucaj{polje::Datum, "31.02.2024", false},
                          Slucaj{polje::Od, "nije datum", false}, Slucaj{polje::DatumIsplate, "5/3/24", true},
                          Slucaj{polje::Do, "2024-03-05", true}, Slucaj{polje::Godina, "24", false},
                          Slucaj{polje::Godina, "2024'; DROP TABLE Obracun0; --", false},
                          Slucaj{polje::Mesec, "13", false}, Slucaj{polje::Mesec, "ab", false},
                          Slucaj{polje::Fond, "17x", false}, Slucaj{polje::Osnovica, "120,50", true}}) {
    const ProveraPolja p = m_podaci.ProveriPolje(s.polje, QString::fromUtf8(s.tekst));
    EXPECT_EQ(p.prihvaceno, s.prihvaceno) << s.polje << " " << s.tekst;
    if (!p.prihvaceno) {
      EXPECT_FALSE(p.status.isEmpty());
    }
    if (s.polje == polje::Datum && !p.prihvaceno) {
      EXPECT_EQ(p.status, QString::fromLatin1(kPogresanDatum));
    }
  }
  // 5/3/24 is read day first, so it is 5 March and not 3 May.
  EXPECT_EQ(kaoDatum(m_podaci.rs0().value(u"DatumIsplate")), QDate(2024, 3, 5));
  EXPECT_EQ(m_podaci.rs0().money(u"Osnovica"), *Money::parse(u"120.5"));
}

TEST_P(PodaciObracunaTest, ANewHeaderIsPaidOutInTheMonthOfItsDateWithTheNextOrdinal) {
  zaglavlja({{1, "2024", "02"}, {2, "2024", "03"}});
  // Both runs are now paid out in March 2024, so a third payment in that month gets ordinal 3.
  izvrsi(QStringLiteral("UPDATE Obracun0 SET UGodini = '2024', UMesecu = '03'"));
  for (const bool kumulativ3 : {true, false}) {
    m_podesavanja.gKumulativ3 = kumulativ3;
    ASSERT_TRUE(otvori());
    Recordset& rs0 = m_podaci.rs0();
    // The year and month are set on the recordset directly, so the pay-out month and ordinal
    // checked below come from the check of the date alone.
    rs0.addNew();
    rs0.setValue(u"Godina", QStringLiteral("2024"));
    rs0.setValue(u"Mesec", QStringLiteral("04"));
    EXPECT_TRUE(m_podaci.ProveriPolje(polje::Datum, QStringLiteral("05.03.2024")).prihvaceno);
    // With gKumulativ3 on, the date 05.03.2024 puts April's run into March as payment 3. With it
    // off, the run is paid out in its own month 04, where no other run is, as payment 1.
    EXPECT_EQ(rs0.text(u"UMesecu"), kumulativ3 ? QStringLiteral("03") : QStringLiteral("04"));
    EXPECT_EQ(rs0.text(u"UGodini"), QStringLiteral("2024"));
    EXPECT_EQ(rs0.integer(u"Isplata"), kumulativ3 ? 3 : 1);
    m_podaci.Esc();
    m_podaci.zatvori();
  }
}

TEST_P(PodaciObracunaTest, AnOpenRunsNewDateMovesItsPayOutMonthAndAClosedRunsNever) {
  // Run 1 is January's, paid out in February as the month's first payment;
  // run 2 is February's second payment, run 3 is paid out in March.
  auto isplacen = [](int broj, const char* mesec, const QDate& datum, int isplata) {
    // The pay-out month is taken from the date but the pay-out year is not, so the dates given
    // here stay in 2027.
    NovoZaglavlje z = zaglavlje(broj, "2027", mesec);
    z.Datum = z.DatumIsplate = datum;
    z.UMesecu = datum.toString(u"MM");
    z.Isplata = static_cast<std::int16_t>(isplata);
    return z;
  };
  for (const NovoZaglavlje& z : {isplacen(1, "01", QDate(2027, 2, 10), 1), isplacen(2, "02", QDate(2027, 2, 25), 2),
                                 isplacen(3, "02", QDate(2027, 3, 5), 1)})
    ASSERT_TRUE(UpisiNovoZaglavlje(db(), z));
  m_podesavanja.gKumulativ3 = true;
  ASSERT_TRUE(otvori());
  m_podaci.prvi();
  Recordset& rs0 = m_podaci.rs0();
  // Run 1 starts in 02/2027 as payment 1. 20 February keeps both; 10 March comes after run 3 and
  // becomes payment 2; January 2028 has no other run, so 1; 28 February returns to the stored
  // month and gets its stored 1 back, although run 2 holds 2 there.
  struct Slucaj {
    const char* datum;
    const char* uGodini;
    const char* uMesecu;
    int isplata;
    bool pomeren;  ///< the status line names the move
  };
  // Each date typed over the one before it, in one edit of the header.
  for (const Slucaj& s : {Slucaj{"20.02.2027", "2027", "02", 1, false}, Slucaj{"10.03.2027", "2027", "03", 2, true},
                          Slucaj{"05.01.2028", "2028", "01", 1, true},
                          // Back in the month it is stored with: its own ordinal, not one after run 2.
                          Slucaj{"28.02.2027", "2027", "02", 1, true}}) {
    SCOPED_TRACE(s.datum);
    // Taken before the check, which overwrites these fields; the status line names the month the
    // run moved from.
    const MesecIsplate bio = {rs0.text(u"UGodini"), rs0.text(u"UMesecu")};
    const ProveraPolja p = m_podaci.ProveriPolje(polje::Datum, QString::fromLatin1(s.datum));
    EXPECT_TRUE(p.prihvaceno);
    EXPECT_EQ(rs0.text(u"UGodini"), QString::fromLatin1(s.uGodini));
    EXPECT_EQ(rs0.text(u"UMesecu"), QString::fromLatin1(s.uMesecu));
    EXPECT_EQ(rs0.integer(u"Isplata"), s.isplata);
    // A move is told as new month, old month and ordinal, for the second case 03/2027, 02/2027 and
    // 2. A date within the same month leaves the status empty.
    if (s.pomeren)
      EXPECT_EQ(p.status, QString::fromUtf8(kMesecIsplatePomeren)
                              .arg(QStringLiteral("%1/%2").arg(QLatin1String(s.uMesecu), QLatin1String(s.uGodini)),
                                   bio.UMesecu + u'/' + bio.UGodini)
                              .arg(s.isplata));
    else
      EXPECT_TRUE(p.status.isEmpty()) << p.status.toStdString();
  }

  // Saved in March, the run is published and stored with its new month.
  ASSERT_TRUE(m_podaci.ProveriPolje(polje::Datum, QStringLiteral("10.03.2027")).prihvaceno);
  ASSERT_TRUE(m_podaci.upisiIzmene());
  // Published again after the save, so that m_tekuci follows the moved month as the stored row
  // does.
  m_podaci.osvezi();
  EXPECT_EQ(m_tekuci.gTekuciUMesecu, QStringLiteral("03"));
  EXPECT_EQ(m_tekuci.gTekucaIsplata, 2);
  EXPECT_EQ(vrednost(QStringLiteral("SELECT UMesecu FROM Obracun0 WHERE Broj = 1")).toString(), QStringLiteral("03"));
  EXPECT_EQ(vrednost(QStringLiteral("SELECT Isplata FROM Obracun0 WHERE Broj = 1")).toInt(), 2);

  // With the pay-out month kept as the run's own, a date moves nothing.
  m_podesavanja.gKumulativ3 = false;
  m_podaci.sledeci();
  ASSERT_EQ(m_podaci.broj(), 2);
  const ProveraPolja svoj = m_podaci.ProveriPolje(polje::Datum, QStringLiteral("10.04.2027"));
  EXPECT_TRUE(svoj.status.isEmpty());
  EXPECT_EQ(rs0.text(u"UMesecu"), QStringLiteral("02"));
  EXPECT_EQ(rs0.integer(u"Isplata"), 2);
  // Ends the edit the date began on run 2 before the headers are opened again below.
  m_podaci.Esc();

  // A closed run takes no new date, and its pay-out month stays.
  m_podesavanja.gKumulativ3 = true;
  izvrsi(QStringLiteral("UPDATE Obracun0 SET Zakljucen = %1 WHERE Broj = 3")
             .arg(kind() == DbKind::Server ? QStringLiteral("TRUE") : QStringLiteral("1")));
  // Reads the headers again and stands on run 3, so the flag set by SQL is seen. The reference rs0
  // taken earlier is still used afterwards, so reopening must keep the same Recordset object.
  ASSERT_TRUE(m_podaci.ponovoOtvoriZaglavlja(3));
  ASSERT_TRUE(m_podaci.stanje().zakljucen);
  // The answer is not checked: what counts is that no edit begins and that the date and pay-out
  // month stay as stored.
  m_podaci.ProveriPolje(polje::Datum, QStringLiteral("10.04.2027"));
  EXPECT_EQ(rs0.editMode(), EditMode::None);
  EXPECT_EQ(rs0.text(u"UMesecu"), QStringLiteral("03"));
  EXPECT_EQ(kaoDatum(rs0.value(u"Datum")), QDate(2027, 3, 5));
}

TEST_P(PodaciObracunaTest, TheCrisisTaxChangeIsOfferedForRunsBefore2022Only) {
  zaglavlja({{1, "2021", "05"}});
  ASSERT_TRUE(otvori());
  // Clears what the opening may have recorded, so the empty list below speaks of this call alone.
  m_pitanja.obrisi();
  // The year is set in the published run, without storing another header, because the offer
  // depends on that value. For 2022 the call succeeds without asking anything.
  m_tekuci.gTekucaGodina = QStringLiteral("2022");
  EXPECT_TRUE(m_podaci.PromeniKrizniPorez());
  EXPECT_TRUE(m_pitanja.pitanja().empty());

  m_tekuci.gTekucaGodina = QStringLiteral("2021");
  izvrsi(QStringLiteral("UPDATE PorezGodisnji SET Stopa2 = 0"));
  m_pitanja.dodajOdgovor(vbYes);
  EXPECT_TRUE(m_podaci.PromeniKrizniPorez());
  EXPECT_EQ(m_pitanja.tekstovi().last(), QStringLiteral("Krizno Porez je već promenjen na 0%"));

  izvrsi(QStringLiteral("UPDATE PorezGodisnji SET Stopa2 = 3"));
  // The rates are kept in memory once made, so after a change by SQL they are dropped here; the
  // next line confirms that the change starts from 3.
  m_godine.ponisti();
  ASSERT_EQ(stope().gPorezStopa2, Money::fromUnits(3));
  m_pitanja.dodajOdgovor(vbYes);
  EXPECT_TRUE(m_podaci.PromeniKrizniPorez());
  // The question is the entry before the last, since one more message follows it.
  EXPECT_EQ(m_pitanja.pitanja().at(m_pitanja.pitanja().size() - 2).naslov, QStringLiteral("Podešavanja"));
  EXPECT_EQ(stope().gPorezStopa2, Money()) << "the year's rates are made again from the changed rows";
  // The largest rate in the table is zero, so no row kept the 3.
  EXPECT_EQ(Money::fromVariant(vrednost(QStringLiteral("SELECT MAX(Stopa2) FROM PorezGodisnji"))), Money());
}

// TEST_P bodies run only once the suite is instantiated; this line does that for the databases.
ORSEK_ON_EVERY_DATABASE(PodaciObracunaTest);

}  // namespace
}  // namespace orsek::test
