// A damaged users' database at start-up: the user reads what it is and what
// to do, the repair is offered where it can keep every user and right, and
// the company is reached only through a login on the repaired file.
#include "GlobaliPokretanja.h"
#include "app/PitanjaGlavnogProzora.h"
#include "app/Pokretanje.h"
#include "app/frmMain.h"
#include "foundation/Connection.h"
#include "foundation/Globals.h"
#include "foundation/Poruka.h"
#include "foundation/RezervnaKopija.h"
#include "foundation/Security.h"
#include "foundation/Settings.h"
#include "foundation/UserStore.h"
#include "support/NeispravneBaze.h"
#include "support/SkriptaPitanja.h"
#include "support/kompanija/PraznaKompanija.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace orsek {
namespace {

std::string str(const QString& tekst) {
  return tekst.toStdString();
}

using Vrsta = test::Izreceno::Vrsta;

// What start-up and the main window told and asked, in order, a login noted
// as "prijava" among them.
QStringList pitanoIPrijave(const test::SkriptaPitanja& pitanja) {
  QStringList pitano;
  for (const test::Izreceno& i : pitanja.izreceno()) {
    if (i.vrsta == Vrsta::Prijava)
      pitano << QStringLiteral("prijava");
    else if (test::SkriptaPitanja::uPorukama(i.vrsta))
      pitano << i.tekst;
  }
  return pitano;
}

// The users' file: Ana the administrator ("Lozinka1") and Marko ("Lozinka2"),
// tied to one company by his F12 row; its backup copy in the archive folder.
void napraviKorisnike(const QString& fajl) {
  {
    Connection c(test::konekcijaFajla(fajl));
    ASSERT_TRUE(c.open(OpenMode::CreateIfMissing));
    UserStore store(c);
    ASSERT_TRUE(store.ensureTables());
    ASSERT_EQ(store.createAdministrator(QStringLiteral("Ana"), QStringLiteral("Lozinka1")), 1);
    ASSERT_TRUE(c.execute(QStringLiteral("INSERT INTO secUsers (Id, Ime, Lozinka, Aktivan, Administrator) "
                                         "VALUES (2, 'Marko', ?, 1, 0)"),
                          {QString::fromLatin1(UserStore::hashPassword(QStringLiteral("Lozinka2")))}));
    ASSERT_TRUE(c.execute(QStringLiteral("INSERT INTO secRights (UserId, Pravo, Nivo) VALUES (2, 'F12', 2)")));
  }
  ASSERT_TRUE(QDir().mkpath(FolderArhive()));
  ASSERT_TRUE(QFile::copy(fajl, QDir(FolderArhive()).filePath(QFileInfo(fajl).fileName())));
}

// The first byte of the catalogue page's b-tree header: no table of the file reads.
bool ostetiKatalog(const QString& fajl) {
  QFile f(fajl);
  return f.open(QIODevice::ReadWrite) && f.seek(100) && f.write(QByteArray(1, '\x0f')) == 1;
}

struct Slucaj {
  const char* opis;
  /// The object of the file whose page is damaged; nullptr: the catalogue.
  const char* objekat;
  /// The users live in the system database the workstation names; else
  /// in the data folder's users' file.
  bool sistemska;
  int odgovor;  ///< the answer to the repair's question
  Credentials prijava;
  bool popravljena;  ///< the file was repaired
  bool prijavljen;   ///< start-up reached the company
};

void PrintTo(const Slucaj& s, std::ostream* os) {
  *os << s.opis;
}

const Credentials kAna{QStringLiteral("Ana"), QStringLiteral("Lozinka1")};

class OstecenaBazaKorisnika : public ::testing::TestWithParam<Slucaj> {
 protected:
  void SetUp() override {
    const QString firma = QDir(m_kuca.podaci()).filePath(QStringLiteral("firma.db"));
    Connection c(test::konekcijaFajla(firma));
    ASSERT_TRUE(c.open(OpenMode::CreateIfMissing) && test::napraviPraznuKompaniju(c)) << str(c.lastErrorText());
    m_kuca.zapamti(firma);
    m_fajl = QDir(m_kuca.podaci())
                 .filePath(GetParam().sistemska ? QStringLiteral("VRKSys.db") : QString(kFajlSistemskeBaze));
    LokalIni(QStringLiteral("WRITE"), QStringLiteral("Vrk ProBaza"), QStringLiteral("SisBaza"),
             GetParam().sistemska ? test::konekcijaFajla(m_fajl) : QStringLiteral("N"));
    m_pitanja->prijava(GetParam().prijava).prviAdministrator(GetParam().prijava).odgovori({GetParam().odgovor});
    m_prozori.splash = false;
    m_prozori.pitanja = m_pitanja.get();
    m_prozori.podaciOFirmi = [] {};
  }

  // The files beside the users' file.
  QStringList pored() const {
    return QDir(m_kuca.podaci()).entryList({QFileInfo(m_fajl).fileName() + QStringLiteral(".*")}, QDir::Files);
  }

  test::KucaPokretanja m_kuca;
  QString m_fajl;
  /// Start-up's questions, the login and the main window's questions in one
  /// script, so that their order shows; a question with no answer left gets "no".
  std::shared_ptr<test::SkriptaPitanja> m_pitanja = std::make_shared<test::SkriptaPitanja>();
  ProzoriPokretanja m_prozori;
};

// The damaged file is named with what to do and its last backup copy with
// its date; the repair is offered where the catalogue reads and is taken
// only with every user and right read back. The company is reached only
// through a login asked after the repair, never through a first
// administrator, and a refused or declined repair leaves the file as it was.
TEST_P(OstecenaBazaKorisnika, IsToldRepairedWithEveryUserOrLeftAndNoLoginIsSkipped) {
  const Slucaj& s = GetParam();
  ASSERT_NO_FATAL_FAILURE(napraviKorisnike(m_fajl));
  ASSERT_TRUE(s.objekat != nullptr ? test::ostetiTabelu(m_fajl, QString::fromLatin1(s.objekat))
                                   : ostetiKatalog(m_fajl));
  const QByteArray osteceni = test::procitajFajl(m_fajl);
  const QString reci = PorukaOsteceneBazeKorisnika(QFileInfo(m_fajl).absoluteFilePath());
  ASSERT_TRUE(reci.contains(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")))) << str(reci);

  EXPECT_EQ(Pokreni(m_prozori), s.prijavljen);
  const QStringList pitano = pitanoIPrijave(*m_pitanja);
  const QString sve = pitano.join(QStringLiteral("\n--\n"));
  EXPECT_EQ(m_pitanja->broj(Vrsta::PrviAdministrator), 0) << "a damaged file is never taken for one without users";
  EXPECT_TRUE(test::recordedMessages().empty()) << "start-up tells through its own answers";

  // The first words of the damaged file: the repair's question, or the notice where there is none.
  qsizetype pitanje = 0;
  while (pitanje < pitano.size() && !pitano[pitanje].contains(QStringLiteral("Baza korisnika je oštećena"))) ++pitanje;
  ASSERT_LT(pitanje, pitano.size()) << str(sve);
  EXPECT_TRUE(pitano[pitanje].contains(reci)) << str(pitano[pitanje]);
  EXPECT_EQ(m_pitanja->tekstovi(Vrsta::Pitanje).filter(QStringLiteral("Baza korisnika je oštećena")).size(),
            s.objekat != nullptr ? 1 : 0)
      << "the repair is offered only where the catalogue reads";
  EXPECT_EQ(pitano.mid(pitanje).count(QStringLiteral("prijava")), s.popravljena ? 1 : 0)
      << "the login is asked again on the repaired file, and only there: " << str(sve);

  if (s.popravljena) {
    EXPECT_TRUE(sve.contains(QStringLiteral("Baza podataka je popravljena"))) << str(sve);
    EXPECT_EQ(pored(), QStringList{QFileInfo(m_fajl).fileName() + QStringLiteral(".ostecena-") +
                                   QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))});
    Connection c(test::konekcijaFajla(m_fajl));
    ASSERT_TRUE(c.open());
    EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA integrity_check")).value_or(QVariant()).toString(), QStringLiteral("ok"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM secUsers")).value_or(QVariant()).toInt(), 2);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM secRights")).value_or(QVariant()).toInt(), 1);
  } else {
    EXPECT_TRUE(test::procitajFajl(m_fajl) == osteceni) << "the damaged file stays as it was";
    EXPECT_TRUE(pored().isEmpty()) << str(pored().join(u' '));
  }
  ASSERT_NE(gGlavnaForma, nullptr);
  EXPECT_EQ(gGlavnaForma->isVisible(), s.prijavljen);
  EXPECT_EQ(gImeKorisnika, s.prijavljen ? s.prijava.name : QString());
  if (s.prijavljen) {
    EXPECT_TRUE(gKonekcija && gKonekcija->isOpen());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OstecenaBazaKorisnika,
    ::testing::Values(
        Slucaj{"NamesIndexRepairedAndAnaLogsIn", "sqlite_autoindex_secUsers_1", true, vbYes, kAna, true, true},
        Slucaj{"NamesIndexOfTheDataFoldersFileRepairedAndAWrongPasswordRefused", "sqlite_autoindex_secUsers_1", false,
               vbYes, Credentials{QStringLiteral("Ana"), QStringLiteral("Pogresna1")}, true, false},
        Slucaj{"RepairDeclined", "sqlite_autoindex_secUsers_1", true, vbNo, kAna, false, false},
        Slucaj{"UsersRowsLostSoTheRepairIsRefused", "secUsers", true, vbYes, kAna, false, false},
        Slucaj{"ARestrictionsRowLostSoTheRepairIsRefused", "secRights", true, vbYes,
               Credentials{QStringLiteral("Marko"), QStringLiteral("Lozinka2")}, false, false},
        Slucaj{"CatalogueOfTheSystemDatabase", nullptr, true, vbYes, kAna, false, false},
        Slucaj{"CatalogueOfTheDataFoldersFile", nullptr, false, vbYes, kAna, false, false}),
    [](const auto& info) { return std::string(info.param.opis); });

}  // namespace
}  // namespace orsek
