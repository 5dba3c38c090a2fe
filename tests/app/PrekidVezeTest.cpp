// A workstation whose database is held by another one, or whose server went
// away and came back: what the user typed is never dropped without a word, a
// wait for another workstation's write ends in a bounded time with a
// sentence, nothing stays locked while the close of a run asks its
// question, and the next action after the server came back works without a
// restart.
#include "DrugoRadnoMesto.h"
#include "GlavniProzorTestPomoc.h"
#include "app/UnosPoRadniku.h"
#include "foundation/Connection.h"
#include "foundation/ConnectionString.h"
#include "foundation/ErrorReport.h"
#include "foundation/PorukaNeuspeha.h"
#include "recap/RekapitulacijaDoprinosa.h"
#include "support/PostgresCluster.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

QString logGresaka() {
  QFile f(putanjaLogaGresaka());
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class PrekidVezeTest : public ProzorNaBazi {
 protected:
  Connection& baza() { return gKonekcija ? *gKonekcija : db(); }
  Money satiGodisnjeg() {
    const std::optional<QVariant> v =
        baza().scalar(QStringLiteral("SELECT GodisnjiSati FROM Obracun WHERE Broj = 1 AND Radnik = '0001'"));
    EXPECT_TRUE(v.has_value()) << baza().lastErrorText().toStdString();
    return Money::fromVariant(v.value_or(QVariant())).value_or(Money());
  }
  KontekstUnosa kontekstUnosa() { return KontekstUnosa{gPodesavanja, gStope, gTekuci, false, &m_pitanja}; }
};

TEST_P(PrekidVezeTest, AWaitForAnotherWorkstationsWriteEndsInBoundedTimeAndNothingTypedIsLostWithoutAWord) {
  radnici(1);
  obracun(zaglavlje(1, "2024", "05"));
  frmMain& f = ucitajProzor();
  UnosPoRadniku unos(f.podaci().linije().rsObracun(), kontekstUnosa());
  DrugoRadnoMesto drugi(connectionString());
  // The other workstation holds the run while it writes it.
  ASSERT_EQ(drugi.posalji(QStringLiteral("drzi 9000 SELECT Broj FROM Obracun0 WHERE Broj = 1") +
                          (kind() == DbKind::Server ? QStringLiteral(" FOR UPDATE") : QString())),
            QStringLiteral("drzim"));
  const QString log = logGresaka();
  m_pitanja.obrisi();
  QElapsedTimer sat;
  sat.start();
  EXPECT_TRUE(unos.izmeniSate(1, QStringLiteral("16")));
  EXPECT_LT(sat.elapsed(), 8000) << "the wait is bounded";
  ASSERT_EQ(m_pitanja.tekstovi().size(), 1);
  EXPECT_TRUE(m_pitanja.tekstovi().front().contains(QStringLiteral("nije upisana")));
  EXPECT_TRUE(m_pitanja.tekstovi().front().contains(QString::fromUtf8(kPodaciZauzeti)))
      << m_pitanja.tekstovi().front().toStdString();
  EXPECT_EQ(unos.tekstSati(1), QStringLiteral("0")) << "the box shows what is stored";
  EXPECT_GT(logGresaka().size(), log.size()) << "the error log has it";
  EXPECT_EQ(drugi.odgovor(), QStringLiteral("pustio"));
  EXPECT_EQ(satiGodisnjeg(), Money());

  // Once the other is done, the same typing goes in.
  m_pitanja.obrisi();
  EXPECT_EQ(unos.tekstSati(1), QStringLiteral("0"));
  EXPECT_TRUE(unos.izmeniSate(1, QStringLiteral("16")));
  EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(unos.tekstSati(1), QStringLiteral("16"));
  EXPECT_EQ(satiGodisnjeg(), Money::fromUnits(16));
}

TEST_P(PrekidVezeTest, NothingIsLockedWhileTheCloseOfARunAsksItsQuestion) {
  m_podesavanja.gRekapitulacijaIzIOPPDa = true;
  radnici(2);
  obracun(zaglavlje(1, "2024", "05"));
  frmMain& f = ucitajProzor();
  DrugoRadnoMesto drugi(connectionString());
  // At the question, the other workstation writes the run's header at once.
  class PitanjaSaDrugim : public SkriptaProzora {
   public:
    explicit PitanjaSaDrugim(DrugoRadnoMesto& d) : m_drugi(d) {}
    using SkriptaProzora::pitaj;
    int pitaj(const QString& tekst, int stil, const QString& naslov, const QString& natpisi) override {
      if (tekst == QString::fromUtf8(kPitanjePopuniIOPPD)) {
        QElapsedTimer sat;
        sat.start();
        odgovorDrugog = m_drugi.posalji(QStringLiteral("drzi 0 UPDATE Obracun0 SET Akontacija = Akontacija WHERE Broj = 1"));
        cekao = sat.elapsed();
        m_drugi.odgovor();
      }
      return SkriptaProzora::pitaj(tekst, stil, naslov, natpisi);
    }
    QString odgovorDrugog;
    qint64 cekao = -1;

   private:
    DrugoRadnoMesto& m_drugi;
  } pitanja(drugi);
  f.postaviPitanja(&pitanja);
  QAction* zakljuci = nadjiKomandu(f.menuBar()->actions(), QStringLiteral("&2. Zakljuci obracun"));
  ASSERT_NE(zakljuci, nullptr);
  zakljuci->trigger();
  ASSERT_TRUE(pitanja.tekstovi().contains(QString::fromUtf8(kPitanjePopuniIOPPD)))
      << pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(pitanja.odgovorDrugog, QStringLiteral("drzim"));
  EXPECT_LT(pitanja.cekao, 3000) << "the other workstation did not wait on this one's question";
  EXPECT_TRUE(f.podaci().stanje().zakljucen) << pitanja.tekstovi().join(u'\n').toStdString();
  f.postaviPitanja(&m_pitanja);
}

ORSEK_ON_EVERY_DATABASE(PrekidVezeTest);

/// The server's side: only PostgreSQL has a server that can go away.
class PrekidServeraTest : public PrekidVezeTest {
 protected:
  /// Runs a statement as the cluster's owner on its maintenance database.
  void kaoAdministrator(const QString& sql) {
    Connection admin(PostgresCluster::shared()->connectionString(QStringLiteral("postgres")));
    ASSERT_TRUE(admin.open()) << admin.lastErrorText().toStdString();
    ASSERT_TRUE(admin.execute(sql)) << sql.toStdString() << ": " << admin.lastErrorText().toStdString();
  }
  QString imeBaze() const { return ConnectionString(connectionString()).catalog(); }
  /// Every session on the test's database ends, as at a restart of the server.
  void prekiniSesije() {
    kaoAdministrator(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1'")
                         .arg(imeBaze()));
  }
  void TearDown() override {
    kaoAdministrator(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(imeBaze()));
    PrekidVezeTest::TearDown();
  }
};

TEST_P(PrekidServeraTest, TheNextActionAfterTheServerCameBackWorksWithoutARestart) {
  radnici(1);
  obracun(zaglavlje(1, "2024", "05"));
  frmMain& f = ucitajProzor();
  UnosPoRadniku unos(f.podaci().linije().rsObracun(), kontekstUnosa());

  // The server is gone: what is typed is not saved, and the user reads why.
  kaoAdministrator(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(imeBaze()));
  prekiniSesije();
  const QString log = logGresaka();
  m_pitanja.obrisi();
  EXPECT_TRUE(unos.izmeniSate(1, QStringLiteral("16")));
  ASSERT_EQ(m_pitanja.tekstovi().size(), 1) << unos.tekstSati(1).toStdString() << " | "
                                            << baza().lastErrorText().toStdString() << " | "
                                            << TekstDrajvera(baza()).toStdString();
  EXPECT_TRUE(m_pitanja.tekstovi().front().contains(QString::fromUtf8(kVezaPrekinuta)))
      << m_pitanja.tekstovi().front().toStdString();
  EXPECT_EQ(unos.tekstSati(1), QStringLiteral("0"));
  EXPECT_GT(logGresaka().size(), log.size());

  // Back again: the next action opens a new session by itself.
  kaoAdministrator(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(imeBaze()));
  m_pitanja.obrisi();
  EXPECT_TRUE(unos.izmeniSate(1, QStringLiteral("16")));
  EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(satiGodisnjeg(), Money::fromUnits(16));

  // A restart between two actions is not even noticed.
  prekiniSesije();
  m_pitanja.obrisi();
  QAction* osvezi = nadjiKomandu(f.menuBar()->actions(), QStringLiteral("&9. Osveži obračune"));
  ASSERT_NE(osvezi, nullptr);
  osvezi->trigger();
  EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(f.broj(), 1);
  prekiniSesije();
  EXPECT_TRUE(unos.izmeniSate(1, QStringLiteral("8")));
  EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(satiGodisnjeg(), Money::fromUnits(8));
  unos.zavrsi();
}

INSTANTIATE_TEST_SUITE_P(Db, PrekidServeraTest, ::testing::Values(DbKind::Server), kindName);

}  // namespace
}  // namespace orsek::test
