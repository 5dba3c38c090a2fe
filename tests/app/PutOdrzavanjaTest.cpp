// An office's way through the upkeep of its clients: a new client made in the
// company and year chooser gets its own company database, in which the main
// window generates a run; its next year is opened from the chooser as a copy;
// and the backup command packs it into an archive that unpacks and opens with
// every row.
#include "../database/ArhivaTestPomoc.h"
#include "../foundation/SistemskaBazaFixture.h"
#include "GlavniProzorTestPomoc.h"
#include "app/Pokretanje.h"
#include "database/Arhiviranje.h"
#include "database/prozori/frmBackup.h"
#include "database/prozori/frmKorisnici.h"
#include "foundation/BazaKompanije.h"
#include "support/ModalWindow.h"
#include "support/OdgovoriPorukom.h"
#include "support/SkriptaPitanja.h"

#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

QAction* nadjiKomandu(const QList<QAction*>& akcije, const QString& natpis) {
  for (QAction* a : akcije) {
    if (a->text() == natpis) return a;
    if (a->menu() != nullptr)
      if (QAction* u = nadjiKomandu(a->menu()->actions(), natpis)) return u;
  }
  return nullptr;
}

class PutOdrzavanjaTest : public SistemskaBazaTest {
 protected:
  void SetUp() override {
    SistemskaBazaTest::SetUp();
    RegistrujTabeleKompanije();
    ASSERT_TRUE(db().execute(SqlTabeleFirma(kind())));
    postaviSistemskuBazu();
    gImeIzvrsnogFajla = QStringLiteral("ORSEK");
    PoveziProzore(m_odrzavanje);
    gAdminDugmad = true;
    gPodesavanja = m_podesavanja;
  }
  void TearDown() override {
    gGlavnaForma = nullptr;
    m_prozor.reset();
    gKonekcija.reset();
    gKonekcijaString.clear();
    PoveziProzore();  // the chooser's hooks leave this test's answers
    gProzoriRadneBaze = {};
    gImeIzvrsnogFajla.clear();
    SistemskaBazaTest::TearDown();
  }

  frmMain& prozor() {
    m_prozor = std::make_unique<frmMain>();
    m_prozor->postaviPitanja(&m_pitanja);
    m_prozor->zavrsiProgram = [] {};
    m_prozor->zivotniTok().danas = [] { return QDate(2025, 3, 10); };
    EXPECT_TRUE(m_prozor->ucitaj());
    return *m_prozor;
  }
  void komanda(const char* natpis) {
    QAction* a = nadjiKomandu(m_prozor->menuBar()->actions(), QString::fromUtf8(natpis));
    ASSERT_NE(a, nullptr) << natpis;
    ASSERT_TRUE(a->isEnabled()) << natpis;
    a->trigger();
  }
  int broj(Connection& c, const char* sql) {
    const auto v = c.scalar(QLatin1String(sql));
    EXPECT_TRUE(v.has_value()) << sql << str(c.lastErrorText());
    return v ? v->toInt() : -1;
  }

  // Employees written as the employee register writes them.
  void radnici(Connection& c, int koliko) {
    Recordset rs;
    ASSERT_TRUE(rs.open(c, QStringLiteral("SELECT * FROM Radnik WHERE 1 = 0")));
    rs.setUpdateTarget(QStringLiteral("Radnik"), {QStringLiteral("Radnik")});
    for (int i = 0; i < koliko; ++i) {
      rs.addNew();
      rs.setValue(u"Radnik", QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0')));
      rs.setValue(u"Prezime", QStringLiteral("Prezime%1").arg(i));
      rs.setValue(u"Ime", QStringLiteral("Ime%1").arg(i));
      rs.setValue(u"Opstina", QStringLiteral("003"));
      rs.setValue(u"Aktivan", true);
      rs.setValue(u"Status", 1);
      rs.setValue(u"Koeficijent", QVariant::fromValue(Money::fromUnits(5)));
      rs.setValue(u"NedeljnoRadnoVreme", 40);
      rs.setValue(u"DatumZaposlenja", QDate(2015, 1, 1));
      ASSERT_TRUE(rs.update()) << str(c.lastErrorText());
    }
  }

  Podesavanja m_podesavanja = podrazumevanaPodesavanja();
  SkriptaProzora m_pitanja;
  std::unique_ptr<frmMain> m_prozor;
  /// The upkeep's questions: yes to each, every proposal taken.
  SkriptaPitanja m_odrzavanje = SkriptaPitanja({}, {}, vbYes).samoPitanjaIzSkripte().predlogKadNemaUnosa();
};

TEST_P(PutOdrzavanjaTest, ANewClientRunsItsPayrollOpensItsNextYearAndIsBackedUp) {
  const QString godina = IzborKnjige::pocetnaGodina();
  const QString sledeca = QString::number(godina.toInt() + 1);

  // 1. The chooser: a code no client has becomes a new client, named in its master record.
  whenModalShown<frmKnj>([](frmKnj& p) {
    QTest::keyClicks(p.findChild<QLineEdit*>(QStringLiteral("txtKnjigovodstvo")), QStringLiteral("nk1"));
    whenModalShown<frmKorisnici>([](frmKorisnici& k) {
      k.findChild<QLineEdit*>(QStringLiteral("txtFirma"))->setText(QStringLiteral("Nova  Firma"));
      k.findChild<QLineEdit*>(QStringLiteral("txtMesto"))->setText(QStringLiteral("Budva"));
      k.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    });
    p.findChild<QPushButton*>(QStringLiteral("cmdNoviKorisnik"))->click();
    ASSERT_TRUE(p.findChild<QPushButton*>(QStringLiteral("cmdIzbor"))->isEnabled()) << "the new client is listed";
    p.findChild<QPushButton*>(QStringLiteral("cmdIzbor"))->click();
  });
  ASSERT_TRUE(OtvoriKnj(true)) << str(log());
  const QString prva = QDir(podaci()).filePath(godina + QStringLiteral("/NK1") + godina + QStringLiteral(".db"));
  EXPECT_EQ(str(lokalno(QStringLiteral("ImeBaze"))), str(prva));
  EXPECT_EQ(str(gNazivKnjige), str(QStringLiteral("Nova Firma - Budva NK1 / ") + godina));

  // 2. Its database opens as the working database, and the main window generates a run in it.
  bool restart = false;
  ASSERT_TRUE(OpenDatabaseVRK(false, restart)) << str(log());
  EXPECT_TRUE(ProveriBazuKompanije(*gKonekcija).isEmpty());
  EXPECT_EQ(str(gKonekcija->scalar(QStringLiteral("SELECT Firma FROM Firma")).value_or(QVariant()).toString()),
            "Nova Firma");
  radnici(*gKonekcija, 3);
  prozor();
  komanda("&1. Novi Obracun");
  komanda("&1. Novi Obracun");
  EXPECT_EQ(broj(*gKonekcija, "SELECT COUNT(*) FROM Obracun0"), 1);
  EXPECT_EQ(broj(*gKonekcija, "SELECT COUNT(*) FROM Obracun"), 3);

  // 3. The next year, from the chooser: not open yet, so "Otvori Godinu" copies this one,
  // and the program's main window is renamed after it.
  gGlavnaForma = m_prozor.get();
  whenModalShown<frmKnj>([&sledeca](frmKnj& p) {
    EXPECT_EQ(str(p.sifraKnjige()), "NK1") << "the client last worked on";
    p.findChild<QLineEdit*>(QStringLiteral("txtGodina"))->setText(sledeca);
    p.findChild<QPushButton*>(QStringLiteral("cmdIzbor"))->click();
    QPushButton* godinu = p.findChild<QPushButton*>(QStringLiteral("cmdGodina"));
    ASSERT_TRUE(godinu->isEnabled());
    godinu->click();
  });
  ASSERT_TRUE(OtvoriKnj(true)) << str(log());
  const QString druga = QDir(podaci()).filePath(sledeca + QStringLiteral("/NK1") + godina + QStringLiteral(".db"));
  EXPECT_EQ(str(gImeBaze), str(druga));
  ASSERT_TRUE(gKonekcija && gKonekcija->isOpen());
  EXPECT_EQ(str(ConnectionString(gKonekcija->connectionString()).dataSource()), str(druga));
  EXPECT_EQ(broj(*gKonekcija, "SELECT COUNT(*) FROM Obracun"), 3) << "the payroll is copied whole";
  EXPECT_EQ(broj(db(), "SELECT COUNT(*) FROM Godine WHERE Sifra = 'NK1'"), 2);
  EXPECT_EQ(str(m_prozor->windowTitle()), "Orsek - Nova Firma");
  gGlavnaForma = nullptr;

  // 4. The backup command packs the working database; the copy unpacks, opens and has every row.
  frmMain& f = prozor();
  whenModalShown<frmBackup>([](frmBackup& b) {
    b.findChild<QRadioButton*>(QStringLiteral("optLokalni"))->setChecked(true);
    b.findChild<QPushButton*>(QStringLiteral("cmdSnimi"))->click();
  });
  komanda("&Snimanje podataka");
  ASSERT_TRUE(gKonekcija && gKonekcija->isOpen()) << "the working database is open again";
  EXPECT_EQ(f.podaci().linije().rowCount(), 3) << "and the window's data with it";
  QTemporaryDir raspakovano;
  const QString ime = QFileInfo(druga).completeBaseName() + QStringLiteral("_Kopija.db");
  const QString kopija = raspakuj(DnevnaArhiva(QDate::currentDate()), ime, raspakovano.filePath(ime));
  ASSERT_FALSE(kopija.isEmpty());
  Connection vracena(QStringLiteral("Provider=SQLite;Data Source=") + kopija);
  ASSERT_TRUE(vracena.open());
  EXPECT_EQ(str(vracena.scalar(QStringLiteral("PRAGMA integrity_check")).value_or(QVariant()).toString()), "ok");
  for (const char* tabela : {"Obracun0", "Obracun", "Radnik", "Firma", "Doprinosi"}) {
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabela);
    EXPECT_EQ(vracena.scalar(sql).value_or(-1).toInt(), gKonekcija->scalar(sql).value_or(-2).toInt()) << tabela;
  }
}

ORSEK_ON_EVERY_DATABASE(PutOdrzavanjaTest);

}  // namespace
}  // namespace orsek::test
