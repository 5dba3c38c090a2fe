// The system menu's new company, backup and new version, run from the main
// window's menu: what they ask and tell, and the failures they meet, reach
// the window's own answers (here a script), as every other question of the
// window does.
#include "GlavniProzorTestPomoc.h"
#include "OdustanakOdBaze.h"
#include "database/prozori/OdrzavanjeBaza.h"
#include "database/prozori/frmBackup.h"
#include "database/prozori/frmOtvoriPl.h"
#include "foundation/Globals.h"
#include "foundation/Paths.h"
#include "foundation/RadnaBaza.h"
#include "foundation/RezervnaKopija.h"
#include "support/ModalWindow.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableView>

#include <gtest/gtest.h>

#include <deque>

using namespace Qt::StringLiterals;

namespace orsek::test {
namespace {

const QString kPitanjeNovogKorisnika = u"Unesite naziv baze podataka nove firme"_s;

class frmMainKomandeTest : public KomandeProzora {
 protected:
  void SetUp() override {
    KomandeProzora::SetUp();
    radnici(2);
    obracun(zaglavlje(1, "2024", "04"));
    obracun(zaglavlje(2, "2024", "05"));
  }
  void TearDown() override {
    gProzoriRadneBaze = {};
    gPutBaze.clear();
    gImeIzvrsnogFajla.clear();
    KomandeProzora::TearDown();
  }
  frmMain& prozor() {
    frmMain& f = prikaziProzorNaBazi();
    m_pitanja.obrisi();
    clearRecordedMessages();
    return f;
  }
  /// The window is on the test's database with its two runs.
  void istaBaza(frmMain& f) {
    EXPECT_TRUE(f.ucitan());
    EXPECT_EQ(f.broj(), 2);
    EXPECT_EQ(gImeBaze, m_imeBaze);
  }
  /// The files of the data folder.
  QStringList fajlovi() const { return QDir(folder()).entryList({u"*.db"_s}, QDir::Files, QDir::Name); }

  QString m_imeBaze;
};

// A cancelled input box or a name that is no file name, then a cancel: the
// question reaches the window's answers, nothing is made, and the window
// stays on its database.
TEST_P(frmMainKomandeTest, TheNewCompanysNameIsAskedThroughTheWindowsAnswers) {
  struct Slucaj {
    const char* naziv;
    std::deque<QString> odgovori;
    qsizetype pitanja;   ///< input boxes shown
    const char* poruka;  ///< the start of the one message told, or empty
  };
  const Slucaj slucajevi[] = {
      {"odustao", {}, 1, ""},
      {"samo razmaci", {u"   "_s}, 1, ""},
      {"los naziv pa odustao", {u"a/b"_s}, 2, "Naziv baze podataka "},
  };
  frmMain& f = prozor();
  m_imeBaze = gImeBaze;
  const QStringList pre = fajlovi();
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.naziv);
    m_pitanja.obrisi();
    for (const QString& o : s.odgovori) m_pitanja.dodajUnos(o);
    komanda("&Novi korisnik");
    EXPECT_EQ(m_pitanja.tekstovi(Izreceno::Vrsta::Unos).size(), s.pitanja);
    for (const QString& pitanje : m_pitanja.tekstovi(Izreceno::Vrsta::Unos)) EXPECT_EQ(pitanje, kPitanjeNovogKorisnika);
    if (*s.poruka == '\0') {
      EXPECT_TRUE(m_pitanja.pitanja().empty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
    } else {
      ASSERT_EQ(m_pitanja.pitanja().size(), 1u) << m_pitanja.tekstovi().join(u'\n').toStdString();
      EXPECT_TRUE(m_pitanja.pitanja().front().tekst.startsWith(QString::fromUtf8(s.poruka)))
          << m_pitanja.pitanja().front().tekst.toStdString();
      EXPECT_EQ(m_pitanja.pitanja().front().stil & 0x70, vbExclamation);
    }
    EXPECT_EQ(fajlovi(), pre);
    istaBaza(f);
  }
  EXPECT_TRUE(recordedMessages().empty()) << "nothing is shown past the window's answers";
}

// An accepted name makes the company's database file, says so through the
// window's answers, and the window opens it from the chooser and shows it.
TEST_P(frmMainKomandeTest, AnAcceptedNameMakesTheCompanyAndTheWindowOpensIt) {
  if (kind() == DbKind::Server) GTEST_SKIP() << "a server's new company is a database the workstation names";
  frmMain& f = prozor();
  m_pitanja.dodajUnos(u"Nova Firma"_s);
  whenModalShown<frmOtvoriPl>([](frmOtvoriPl& p) {
    const auto izabrane = p.findChild<QListWidget*>(u"List1"_s)->selectedItems();
    ASSERT_EQ(izabrane.size(), 1);
    EXPECT_EQ(izabrane.front()->text(), u"Nova Firma.db"_s);
    p.findChild<QPushButton*>(u"cmdDugme0"_s)->click();
  });
  komanda("&Novi korisnik");
  EXPECT_EQ(m_pitanja.tekstovi(Izreceno::Vrsta::Unos), QStringList{kPitanjeNovogKorisnika});
  // Then the window, on the new company, says it has no runs yet.
  const QStringList poruke = m_pitanja.tekstovi(Izreceno::Vrsta::Pitanje);
  ASSERT_EQ(poruke.size(), 2) << poruke.join(u'\n').toStdString();
  EXPECT_EQ(poruke[0], u"Baza podataka nove firme je napravljena."_s);
  EXPECT_EQ(m_pitanja.pitanja()[0].naslov, programTitle());
  EXPECT_TRUE(poruke[1].startsWith(u"Nemate ni jedan obracun"_s));
  const QString nova = QDir(folder()).filePath(u"Nova Firma.db"_s);
  EXPECT_TRUE(QFileInfo(nova).isFile());
  EXPECT_EQ(gImeBaze, nova);
  ASSERT_TRUE(gKonekcija && gKonekcija->isOpen());
  EXPECT_EQ(ConnectionString(gKonekcija->connectionString()).dataSource(), nova);
  EXPECT_TRUE(f.ucitan());
  EXPECT_EQ(f.rs0().recordCount(), 0) << "the new company has no runs";
  EXPECT_TRUE(recordedMessages().empty());
}

// A backup whose archive folder cannot be made is told through the window's
// answers with the backup's own sentence, not as a fault of the program; the
// window's data are back.
TEST_P(frmMainKomandeTest, ABackupThatCannotWriteItsTargetIsToldThroughTheWindowsAnswers) {
  frmMain& f = prozor();
  m_imeBaze = gImeBaze;
  PoveziOdrzavanjeBaza();
  // A file stands where the archive folder would be made.
  const QString arhiva = FolderArhive();
  const QString sklonjena = arhiva + u".sklonjena"_s;
  if (QFileInfo::exists(arhiva)) {
    ASSERT_TRUE(QDir().rename(arhiva, sklonjena));
  }
  const auto vrati = qScopeGuard([&] {
    QFile::remove(arhiva);
    if (QFileInfo::exists(sklonjena)) QDir().rename(sklonjena, arhiva);
  });
  {
    QFile zauzeto(arhiva);
    ASSERT_TRUE(zauzeto.open(QIODevice::WriteOnly));
  }
  if (kind() != DbKind::Server) {
    whenModalShown<frmBackup>([](frmBackup& b) {
      b.findChild<QRadioButton*>(u"optLokalni"_s)->setChecked(true);
      b.findChild<QPushButton*>(u"cmdSnimi"_s)->click();
    });
  }
  komanda("&Snimanje podataka");
  ASSERT_EQ(m_pitanja.pitanja().size(), 1u) << m_pitanja.tekstovi().join(u'\n').toStdString();
  const PitanjeProzora poruka = m_pitanja.pitanja().front();
  EXPECT_TRUE(poruka.tekst.startsWith(u"Kopiranje podataka nije ispravno"_s)) << poruka.tekst.toStdString();
  EXPECT_EQ(poruka.stil, vbOKOnly + vbExclamation);
  EXPECT_EQ(poruka.naslov, u"Arhiviranje podataka"_s);
  EXPECT_TRUE(m_pitanja.greske().empty());
  EXPECT_TRUE(recordedMessages().empty()) << "nothing is shown past the window's answers";
  EXPECT_TRUE(QFileInfo(arhiva).isFile());
  istaBaza(f);
}

// The company file gone while the backup window was open (moved on the
// shared folder): the database that does not open again is handed to the
// window's answers as the backup's failure; the window shows no data until
// the file is back and F5 opens it again.
TEST_P(frmMainKomandeTest, ADatabaseThatDoesNotOpenAfterTheBackupIsHandedToTheWindowsAnswers) {
  if (kind() == DbKind::Server) GTEST_SKIP() << "a server database does not go away with a file";
  frmMain& f = prozor();
  m_imeBaze = gImeBaze;
  PoveziOdrzavanjeBaza();
  const QString premestena = gImeBaze + u".premestena"_s;
  whenModalShown<frmBackup>([&premestena](frmBackup& b) {
    ASSERT_TRUE(QFile::rename(gImeBaze, premestena));
    b.findChild<QPushButton*>(u"cmdOdustani"_s)->click();
  });
  komanda("&Snimanje podataka");
  ASSERT_EQ(m_pitanja.greske().size(), 1u) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(m_pitanja.greske().front().procedura, u"SnimanjePodataka"_s);
  EXPECT_TRUE(m_pitanja.greske().front().opis.contains(gImeBaze)) << m_pitanja.greske().front().opis.toStdString();
  EXPECT_FALSE(f.ucitan());

  ASSERT_TRUE(QFile::rename(premestena, gImeBaze));
  komanda("&9. Osveži obračune");
  istaBaza(f);
}

// F12 and "Odustani" in the database's chooser: the window comes back on the
// run it showed with the totals row the user had summed, not an empty one.
TEST_P(frmMainKomandeTest, F12CancelledBringsTheRunBackWithItsTotalsRow) {
  frmMain& f = prozor();
  m_imeBaze = gImeBaze;
  auto* zbirovi = f.findChild<QTableView*>(u"gridZbirovi"_s);
  ASSERT_NE(zbirovi, nullptr);
  const auto red = [zbirovi] {
    QStringList t;
    for (int c = 0; c < zbirovi->model()->columnCount(); ++c) t << zbirovi->model()->index(0, c).data().toString();
    return t.join(u'|');
  };
  QTest::mouseClick(f.findChild<QPushButton*>(u"cmdSum"_s), Qt::LeftButton);
  const QString sabrano = red();
  ASSERT_TRUE(sabrano.contains(QRegularExpression(u"[1-9]"_s))) << sabrano.toStdString();

  OdustaniOdDrugeBaze(f);
  istaBaza(f);
  EXPECT_EQ(red(), sabrano);
}

// Without the updater installed, the new version's command says so through
// the window's answers, not a message box of its own.
TEST_P(frmMainKomandeTest, TheNewVersionsCommandTellsThroughTheWindowsAnswers) {
  prozor();
  komanda("Preuzmi novu verziju programa ...");
  EXPECT_EQ(m_pitanja.tekstovi(), QStringList{u"Nije instalirana komponenta za automatsko ažuriranje sa interneta"_s});
  EXPECT_TRUE(recordedMessages().empty());
}

ORSEK_ON_EVERY_DATABASE(frmMainKomandeTest);

}  // namespace
}  // namespace orsek::test
