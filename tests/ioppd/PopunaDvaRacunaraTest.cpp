// Two workstations filling one month's IOPPD report at once, as two real
// processes on one database; and the single header of each run of a month,
// kept by a key that an older database gets when it opens.

#include "IOPPDTestPomoc.h"
#include "ioppd/KljucIOPDobr.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QProcess>

#ifndef ORSEK_IOPPD_FILL_CHILD
#error "ORSEK_IOPPD_FILL_CHILD must name the child program (tests/ioppd/CMakeLists.txt)"
#endif

namespace orsek {
namespace {

using test::m;

// Enough lines that one fill takes long enough for the other to start in it.
constexpr int kRadnika = 300;
constexpr int kPopuna = 3;

class PopunaDvaRacunaraTest : public test::IOPPDBaza {
 protected:
  void mesec() {
    obracun(1, 2025, 5);
    for (int i = 1; i <= kRadnika; ++i) {
      const QByteArray sifra = QByteArray::number(i).rightJustified(4, '0');
      radnik(sifra.constData());
      linija(1, sifra.constData(),
             {{"Fond", "176"}, {"Bruto", "1000"}, {"Porez", "27"}, {"PioIznos", "100"}, {"Neto", "868"}});
    }
  }
  QString sveGreske;
};

TEST_P(PopunaDvaRacunaraTest, TwoWorkstationsFillingOneMonthLeaveOneHeaderAndEveryRowOnce) {
  mesec();
  QProcess deca[2];
  QByteArray izlaz[2];
  for (QProcess& d : deca)
    d.start(QStringLiteral(ORSEK_IOPPD_FILL_CHILD),
            {connectionString(), QStringLiteral("2025"), QStringLiteral("05"), QString::number(kPopuna)});
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(deca[i].waitForFinished(120000)) << "a fill did not end";
    izlaz[i] = deca[i].readAllStandardOutput();
    const QString greske = QString::fromUtf8(deca[i].readAllStandardError());
    // The second workstation waits for the first: both fills succeed.
    EXPECT_TRUE(izlaz[i].contains("done\n")) << izlaz[i].toStdString() << greske.toStdString();
    for (const char* sirovo : {"UNIQUE constraint", "23505", "database is locked", "deadlock"})
      EXPECT_FALSE(greske.contains(QLatin1String(sirovo))) << greske.toStdString();
  }
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPDobr WHERE Godina = '2025' AND Mjesec = '05'")).toInt(),
            1);
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE OsnovID = 1")).toInt(), kRadnika);
  EXPECT_EQ(iznos(QStringLiteral("SELECT SUM(Bruto) FROM IOPPD WHERE OsnovID = 1")), m("300000"));
  // The tax once, carried by the basis-97 rows of the scale.
  EXPECT_EQ(iznos(QStringLiteral("SELECT SUM(Porez) FROM IOPPD")), m("8100"));
  const QVariant zaglavlje = vrednost(QStringLiteral("SELECT ZaglavljeID FROM IOPDobr"));
  EXPECT_EQ(vrednost(QStringLiteral("SELECT ZaglavljeID FROM Obracun0 WHERE Broj = 1")), zaglavlje);
}

TEST_P(PopunaDvaRacunaraTest, ARunTakesOneHeaderOfItsMonthAndAnyNumberMadeByHand) {
  obracun(1, 2025, 5);
  const QString zaglavlje = QStringLiteral("INSERT INTO IOPDobr (Godina, Mjesec, Broj) VALUES ('2025', ?, ?)");
  izvrsi(zaglavlje, {QStringLiteral("05"), 1});
  // A second payment of the month has a header of its own.
  izvrsi(zaglavlje, {QStringLiteral("05"), 2});
  // By hand, as the report window's "Novi" makes them, twice in a month.
  izvrsi(zaglavlje, {QStringLiteral("05"), -2});
  izvrsi(zaglavlje, {QStringLiteral("05"), -2});
  izvrsi(zaglavlje, {QStringLiteral("06"), 1});
  EXPECT_FALSE(db().execute(zaglavlje, {QStringLiteral("05"), 2}));
  EXPECT_TRUE(db().lastErrorIsDuplicateKey()) << db().lastErrorText().toStdString();
}

TEST_P(PopunaDvaRacunaraTest, AnOlderDatabaseGetsTheKeyOnlyWhenNoRunHasTwoHeadersOfAMonth) {
  // The key of older databases: one header from runs a month.
  izvrsi(QStringLiteral("DROP INDEX UQ_IOPDobr_Obracun"));
  izvrsi(QStringLiteral("CREATE UNIQUE INDEX UQ_IOPDobr_Mjesec ON IOPDobr (Godina, Mjesec) WHERE Broj > 0"));
  const QString zaglavlje = QStringLiteral("INSERT INTO IOPDobr (Godina, Mjesec, Broj) VALUES ('2024', ?, ?)");
  izvrsi(zaglavlje, {QStringLiteral("03"), 4});
  EXPECT_FALSE(db().execute(zaglavlje, {QStringLiteral("03"), 5}));
  izvrsi(QStringLiteral("DROP INDEX UQ_IOPDobr_Mjesec"));
  izvrsi(zaglavlje, {QStringLiteral("03"), 4});
  izvrsi(zaglavlje, {QStringLiteral("03"), 5});
  izvrsi(zaglavlje, {QStringLiteral("04"), 6});
  izvrsi(zaglavlje, {QStringLiteral("04"), -2});
  izvrsi(zaglavlje, {QStringLiteral("04"), -2});
  const std::optional<QStringList> dvostruki = NadogradiKljucIOPDobr(db());
  ASSERT_TRUE(dvostruki.has_value()) << db().lastErrorText().toStdString();
  EXPECT_EQ(*dvostruki, QStringList{QStringLiteral("2024/03/4")});
  // Left as it was: a third header of the run still goes in.
  izvrsi(zaglavlje, {QStringLiteral("03"), 4});

  izvrsi(QStringLiteral("DELETE FROM IOPDobr WHERE Mjesec = '03' AND Broj = 4"));
  izvrsi(zaglavlje, {QStringLiteral("03"), 4});
  ASSERT_EQ(NadogradiKljucIOPDobr(db()), QStringList());
  EXPECT_FALSE(db().execute(zaglavlje, {QStringLiteral("04"), 6}));
  // A second payment of the month goes in beside the first.
  izvrsi(zaglavlje, {QStringLiteral("04"), 8});
  // Once there, the key is only probed.
  EXPECT_EQ(NadogradiKljucIOPDobr(db()), QStringList());
}

ORSEK_ON_EVERY_DATABASE(PopunaDvaRacunaraTest);

}  // namespace
}  // namespace orsek
