// The company file's machine refuses a write: its disk is full, or its
// folder takes no new file (the journal SQLite writes beside the file). Each
// command says in one sentence what happened and what to do, the window
// shows what is stored, and the program stays on the unchanged company.
#include "GlavniProzorTestPomoc.h"
#include "foundation/Connection.h"
#include "foundation/ConnectionString.h"
#include "foundation/PorukaNeuspeha.h"
#include "foundation/SqlDialect.h"
#include "ioppd/PopuniIOPPD.h"
#include "presentation/grid/NesacuvaneCelije.h"
#include "support/PunDisk.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

class DiskIFolderBazeTest : public KomandeProzora {
 protected:
  /// A company of two employees and an open run of May 2024, its file moved
  /// to `folder` (the working connection opens it there).
  void firmaU(const QString& folder) {
    radnici(2);
    obracun(zaglavlje(1, "2024", "05"));
    const QString izvor = ConnectionString(connectionString()).dataSource();
    m_connection->close();
    m_fajl = QDir(folder).filePath(QStringLiteral("firma.db"));
    ASSERT_TRUE(QFile::copy(izvor, m_fajl));
    ConnectionString cs(connectionString());
    cs.setValue(QStringLiteral("Data Source"), m_fajl);
    m_connection = std::make_unique<Connection>(cs.toString());
    ASSERT_TRUE(m_connection->open()) << m_connection->lastErrorText().toStdString();
  }
  int brojObracuna() { return procitaj(baza(), QStringLiteral("SELECT COUNT(*) FROM Obracun0")).toInt(); }
  bool zakljucenUBazi() {
    return procitaj(baza(), QStringLiteral("SELECT Zakljucen FROM Obracun0 WHERE Broj = 1")).toBool();
  }
  /// The messages of the window and the system's since the last call.
  QStringList poruke() {
    QStringList t = m_pitanja.tekstovi();
    for (const RecordedMessage& m : recordedMessages()) t << m.text;
    m_pitanja.obrisi();
    clearRecordedMessages();
    return t;
  }

  QString m_fajl;
};

/// What the close tells when its recapitulation could not be stored: the
/// cause, then that the run stays open and which step failed.
QStringList neuspehZakljucenja(const char* uzrok) {
  return {QString::fromUtf8(uzrok) +
          QStringLiteral("\n\nObračun nije zaključen. Nije uspjelo: rekapitulacija doprinosa.")};
}

TEST_P(DiskIFolderBazeTest, AFullDiskIsToldInOneSentenceAndTheWindowShowsWhatIsStored) {
  // The close recapitulates from the lines and asks nothing.
  m_podesavanja.gRekapitulacijaIzIOPPDa = false;
  PunDisk disk(16 * 1024 * 1024);
  ORSEK_PUN_DISK(disk);
  firmaU(disk.koren());
  frmMain& f = ucitajProzor();
  disk.napuni();
  poruke();
  const QStringList pun{QString::fromUtf8(kDiskPun)};

  komanda("&2. Zakljuci obracun");
  EXPECT_EQ(poruke(), neuspehZakljucenja(kDiskPun));
  EXPECT_FALSE(f.podaci().stanje().zakljucen);
  EXPECT_FALSE(zakljucenUBazi());

  // A new run: its header is entered, and cannot be stored.
  komanda("&1. Novi Obracun");
  ASSERT_TRUE(f.podaci().stanje().dodavanje);
  komanda("&1. Novi Obracun");
  EXPECT_EQ(poruke(), pun);
  EXPECT_FALSE(f.podaci().stanje().izmena) << "no run that is not stored is shown";
  EXPECT_EQ(f.broj(), 1);
  EXPECT_EQ(brojObracuna(), 1);
  EXPECT_EQ(f.podaci().linije().rowCount(), 2);

  // The IOPPD report of the run's month.
  EXPECT_FALSE(PopuniIOPPD(KontekstPopune{baza(), *f.stopeTekuceg(), gPodesavanja, f.broj(), m_pitanja},
                           QStringLiteral("2024"), QStringLiteral("05"), false));
  EXPECT_EQ(poruke(), pun);

  // With room again the same close goes through.
  disk.oslobodi();
  komanda("&2. Zakljuci obracun");
  EXPECT_TRUE(zakljucenUBazi()) << poruke().join(u'\n').toStdString();
}

// A company whose opening must write (a table of the program is added to an
// older file), opened on a full disk: the opening says so once, in the
// sentence of a full disk naming where the file lies, and writes nothing.
TEST_P(DiskIFolderBazeTest, OpeningOnAFullDiskTellsTheDiskOnceNamingWhereTheFileLies) {
  PunDisk disk(16 * 1024 * 1024);
  ORSEK_PUN_DISK(disk);
  firmaU(disk.koren());
  izvrsi(QStringLiteral("DROP TABLE UZ"));
  disk.napuni();
  poruke();
  gPodesavanja = m_podesavanja;
  gKonekcija = std::move(m_connection);
  m_prozor = std::make_unique<frmMain>();
  m_prozor->postaviPitanja(&m_pitanja);
  m_prozor->zavrsiProgram = [] {};
  EXPECT_FALSE(m_prozor->ucitaj());
  const QStringList rekao = poruke();
  ASSERT_EQ(rekao.size(), 1) << rekao.join(QStringLiteral("\n--\n")).toStdString();
  EXPECT_TRUE(rekao.front().startsWith(QString::fromUtf8(kDiskPun))) << rekao.front().toStdString();
  EXPECT_TRUE(rekao.front().contains(QDir::toNativeSeparators(disk.koren()))) << rekao.front().toStdString();
  EXPECT_FALSE(rekao.front().contains(QStringLiteral("Greska"))) << rekao.front().toStdString();
  EXPECT_FALSE(PostojiTabela(QStringLiteral("UZ"), &baza()));
}

/// While it lives, this thread is held to the files' rights as any user is:
/// root's power to override them is set aside (and given back at the end).
class PravaKaoKorisnik {
 public:
  PravaKaoKorisnik() {
    if (::syscall(SYS_capget, &m_zaglavlje, m_bilo) != 0) return;
    __user_cap_data_struct bez[2] = {m_bilo[0], m_bilo[1]};
    bez[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    m_vazi = ::syscall(SYS_capset, &m_zaglavlje, bez) == 0;
  }
  ~PravaKaoKorisnik() {
    if (m_vazi) ::syscall(SYS_capset, &m_zaglavlje, m_bilo);
  }
  PravaKaoKorisnik(const PravaKaoKorisnik&) = delete;
  PravaKaoKorisnik& operator=(const PravaKaoKorisnik&) = delete;
  bool vazi() const { return m_vazi || ::geteuid() != 0; }

 private:
  __user_cap_header_struct m_zaglavlje{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct m_bilo[2] = {};
  bool m_vazi = false;
};

TEST_P(DiskIFolderBazeTest, AFolderThatTakesNoNewFileIsToldAsSuchNotAsADuplicateOrAFault) {
  // The close recapitulates from the lines and asks nothing.
  m_podesavanja.gRekapitulacijaIzIOPPDa = false;
  QTemporaryDir folder;
  firmaU(folder.path());
  frmMain& f = ucitajProzor();
  // The folder takes no new file, so SQLite cannot make the journal every
  // write needs beside the file; the file itself stays writable.
  const QFileDevice::Permissions bilo = QFile::permissions(folder.path());
  ASSERT_TRUE(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  const auto vrati = qScopeGuard([&] { QFile::setPermissions(folder.path(), bilo); });
  PravaKaoKorisnik korisnik;
  ASSERT_TRUE(korisnik.vazi());
  poruke();
  const QStringList samoCitanje{QString::fromUtf8(kBazaSamoZaCitanje)};

  LinijeObracunaModel& linije = f.podaci().linije();
  EXPECT_FALSE(linije.setData(linije.index(0, kolonaLinija("GodisnjiSati")), QStringLiteral("8"), Qt::EditRole));
  EXPECT_EQ(poruke(), QStringList{PorukaNesacuvaneVrednosti(QStringLiteral("8"), samoCitanje.front())});
  EXPECT_EQ(
      Money::fromVariant(procitaj(baza(), QStringLiteral("SELECT SUM(GodisnjiSati) FROM Obracun"))).value_or(Money()),
      Money());

  komanda("&2. Zakljuci obracun");
  EXPECT_EQ(poruke(), neuspehZakljucenja(kBazaSamoZaCitanje));
  EXPECT_FALSE(f.podaci().stanje().zakljucen);
  EXPECT_FALSE(zakljucenUBazi());
}

INSTANTIATE_TEST_SUITE_P(Db, DiskIFolderBazeTest, ::testing::Values(DbKind::Embedded), kindName);

}  // namespace
}  // namespace orsek::test
