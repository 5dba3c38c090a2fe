/*
 * Exercises the settings store end to end, through real INI files, a real system database table
 * and child processes. The code under test is steered by process-wide globals and the ORSEK_HOME
 * variable, so the fixtures set these before a test and put them back afterwards. The file fixture
 * gives a test its own temporary home and data folder; the table fixture builds on the database
 * fixture, creates table Ini and switches the store over to it. The store reports file failures
 * through a list that UzmiGreskePodesavanja hands over and empties, so tests drain it at the start
 * and count its entries after the calls they examine. Results are checked twice where it matters:
 * through the store's answer, and through the raw bytes or rows behind it.
 */
#include "foundation/Globals.h"
#include "foundation/IniFile.h"
#include "foundation/Paths.h"
#include "foundation/Recordset.h"
#include "foundation/Settings.h"
#include "foundation/SistemskaBaza.h"
#include "support/DatabaseTest.h"
#include "support/ModFajla.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#ifndef ORSEK_SETTINGS_CHILD
#error "ORSEK_SETTINGS_CHILD must name the child program (tests/foundation/CMakeLists.txt)"
#endif

namespace orsek {
namespace {

using namespace Qt::StringLiterals;

using test::DatabaseTest;
using test::recordedMessages;

const QString kGet = u"GET"_s;
const QString kWrite = u"WRITE"_s;
const QString kOpsti = u"Opsti"_s;
// Failure texts are compared on this prefix alone, including its trailing space and line break;
// what follows is a reason that depends on the case.
const std::string kFileFailure = "Greska u ocitavanju inicijalnog fajla \n";

// Texts are compared as std::string so that a failure prints them readably.
std::string str(const QString& text) {
  return text.toStdString();
}

// Reads through the shared store. Without a default a missing key answers "", so a test that must
// tell "missing" from "empty" has to pass one.
std::string get(const QString& sekcija, const QString& kljuc, const QVariant& podrazumevano = {}) {
  return str(IniVrk(kGet, sekcija, kljuc, podrazumevano));
}

// Returns whatever IniVrk answers to a write: "" from the file, an error text such as "ERROR
// KeyValue" for a refused value, or the previous value when the table takes the write.
std::string put(const QString& sekcija, const QString& kljuc, const QVariant& vrednost) {
  return str(IniVrk(kWrite, sekcija, kljuc, vrednost));
}

// Anything that cannot be opened reads as "<missing>", which keeps an absent file apart from an
// empty one, whose answer is "".
std::string readBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<missing>";
}

// Creates missing parent folders and replaces the whole content. The file is closed when the
// function returns, so the next read sees all the bytes. A failed ASSERT here leaves this helper
// but not the test that called it.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(bytes);
}

// Puts every global that the settings store touches back to its start value.
void resetSettingsGlobals() {
  gIniUBazi = false;
  gRsIni.reset();
  // The pointer is null when no connection was opened, hence the check; an existing connection is
  // closed before its object is released.
  if (gSysKonekcija) gSysKonekcija->close();
  gSysKonekcija.reset();
  gSysKonekcijaString.clear();
  // The start value is "vrk" and not empty: it names the configuration whose rows are shared by
  // the companies.
  gFirmaKonfiguracija = u"vrk"_s;
  gPutBaze.clear();
  gFontIme.clear();
  gFontVelicina = 0;
  gFontBold = 0;
}

// ---------------------------------------------------------------------------
// The two settings files, each test with its own home folder and data folder.

class SettingsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both values belong to the whole process, so they are kept here for TearDown to put back.
    m_oldHome = qgetenv("ORSEK_HOME");
    m_oldUser = gWindowsKorisnik;
    setHome(m_home.path());
    ASSERT_TRUE(QDir().mkpath(dataFolder()));
    gPutBaze = dataFolder();
    test::clearRecordedMessages();
    // Called for its side effect: it empties the list of failures, so one left by an earlier test
    // is not counted in this one.
    UzmiGreskePodesavanja();
  }
  void TearDown() override {
    qputenv("ORSEK_HOME", m_oldHome);
    gWindowsKorisnik = m_oldUser;
    resetSettingsGlobals();
    test::clearRecordedMessages();
  }

  static void setHome(const QString& folder) { qputenv("ORSEK_HOME", folder.toUtf8()); }
  QString home() const { return m_home.path(); }
  QString dataFolder() const { return m_home.filePath(u"podaci"_s); }
  QString sharedIni() const { return dataFolder() + u"/vrk.ini"_s; }
  QString localIni() const { return home() + u"/vrklokal.ini"_s; }

  // A fixture object is built for each test, so this folder is new for each test and is deleted
  // together with the object.
  QTemporaryDir m_home;
  QByteArray m_oldHome;
  QString m_oldUser;
};

// IniVrk and LokalIni share their contract on a file; tests run it on both.
struct NamedStore {
  const char* name;
  std::function<std::string(const QString&, const QString&, const QString&, const QVariant&)> call;
};

// The lambdas bring both functions to one signature. IniVrk also accepts a file path as a fifth
// argument, which is left out here so that the data folder decides. On a read the last argument is
// the default, on a write the value.
std::vector<NamedStore> bothStores() {
  return {{"IniVrk", [](const QString& m, const QString& s, const QString& k,
                        const QVariant& v) { return str(IniVrk(m, s, k, v)); }},
          {"LokalIni", [](const QString& m, const QString& s, const QString& k, const QVariant& v) {
             return str(LokalIni(m, s, k, v));
           }}};
}

// The cases fix the order of the checks: mode, then section, then key, then value. With all of
// them empty the answer is about the mode; GET with neither section nor key complains about the
// section.
TEST_F(SettingsFiles, MalformedCallsAnswerInBandAndLeaveTheFileAlone) {
  const QByteArray content = "[Opsti]\nK=stari\n";
  writeBytes(sharedIni(), content);
  writeBytes(localIni(), content);
  struct Case {
    QString mod, sekcija, kljuc;
    QVariant vrednost;
    QString expected;
  };
  const QString k = u"K"_s;
  // Lower-case "write" gets as far as the value check, so the mode is recognised in any case. An
  // unknown but non-empty mode such as "BRISI" is no error: it answers empty and does nothing.
  const std::vector<Case> cases = {
      {{}, kOpsti, k, u"v"_s, IniOdgovor::PogresanMod},
      {{}, {}, {}, {}, IniOdgovor::PogresanMod},
      {kGet, {}, {}, {}, IniOdgovor::PogresnoImeSekcije},
      {kWrite, {}, k, u"v"_s, IniOdgovor::PogresnoImeSekcije},
      {kGet, kOpsti, {}, {}, IniOdgovor::PogresnaVrednostKljuca},
      {kWrite, kOpsti, k, QString(), IniOdgovor::ErrorKeyValue},
      {kWrite, kOpsti, k, u""_s, IniOdgovor::ErrorKeyValue},
      {kWrite, kOpsti, k, QVariant(), IniOdgovor::ErrorKeyValue},
      {u"write"_s, kOpsti, k, QVariant(), IniOdgovor::ErrorKeyValue},
      {u"BRISI"_s, kOpsti, k, u"v"_s, QString()},
  };
  for (const NamedStore& store : bothStores()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(store.name) + "(" + str(c.mod) + ", " + str(c.sekcija) + ", " + str(c.kljuc) + ", " +
                   str(c.vrednost.toString()) + ")");
      EXPECT_EQ(store.call(c.mod, c.sekcija, c.kljuc, c.vrednost), str(c.expected));
      // Read back after each case, so that a call which did change the value is named by the trace
      // of its own case.
      EXPECT_EQ(store.call(kGet, kOpsti, k, {}), "stari");
    }
  }
  EXPECT_EQ(readBytes(sharedIni()), content.toStdString());
  EXPECT_EQ(readBytes(localIni()), content.toStdString());
  // With gIniUBazi false IniBaza answers "?", which differs from its answers for a missing key
  // ("#NEMA#") and for an unusable table ("#GREŠKA#").
  EXPECT_EQ(str(IniBaza(kGet, kOpsti, k)), "?") << "the table is not in use";
  EXPECT_TRUE(recordedMessages().empty());
}

TEST_F(SettingsFiles, GetReadsAnyCaseAndFallsBackToTheDefaultWithoutWritingIt) {
  // The first value holds further "=" signs, so a line must be split at its first one. The last
  // value reads like an error message and must still come back as plain data.
  const QByteArray content =
      "[Vrk ProBaza]\n"
      "SisBaza=Provider=SQLite;Data Source=/srv/sis.db\n"
      "[Opsti]\n"
      "Prazno=\n"
      "Poruka=Failed to connect\n";
  writeBytes(sharedIni(), content);
  writeBytes(localIni(), content);

  EXPECT_EQ(get(u"vrk probaza"_s, u"SISBAZA"_s), "Provider=SQLite;Data Source=/srv/sis.db");
  EXPECT_EQ(str(IniVrk(u"get"_s, kOpsti, u"Nema"_s, u"podrazumevano"_s)), "podrazumevano");
  // The default is passed as a number and answered as text.
  EXPECT_EQ(get(kOpsti, u"Prazno"_s, 9), "9") << "an empty value takes the default too";
  EXPECT_EQ(get(kOpsti, u"Nema"_s), "");
  EXPECT_EQ(get(kOpsti, u"Poruka"_s, u"x"_s), "Failed to connect");
  EXPECT_EQ(get(u"Nepoznata"_s, u"K"_s, u"d"_s), "d");

  EXPECT_EQ(str(LokalIni(kGet, u"VRK PROBAZA"_s, u"sisbaza"_s)), "Provider=SQLite;Data Source=/srv/sis.db");
  EXPECT_EQ(str(LokalIni(kGet, kOpsti, u"Nema"_s, u"podrazumevano"_s)), "")
      << "the per-workstation store has no default";
  EXPECT_EQ(str(LokalIni(kGet, kOpsti, u"Poruka"_s)), "Failed to connect");

  EXPECT_EQ(readBytes(sharedIni()), content.toStdString()) << "reads write nothing";
  EXPECT_EQ(readBytes(localIni()), content.toStdString());
}

// The value holds semicolons, equals signs, commas and letters outside ASCII, so it shows that
// none of them is cut, escaped or re-encoded on the way to the file and back.
TEST_F(SettingsFiles, WritesRoundTripLongValuesAndOtherKinds) {
  QString connection =
      u"Provider=PostgreSQL;Data Source=db.example,5432;Initial Catalog=orsek;User ID=đorđe;Application Name="_s;
  while (connection.size() < 600) connection += u"Orsek-ČŽŠ-"_s;
  const std::string header = "; my comment\n[SERVER]\nMultiUser=False\n";
  writeBytes(localIni(), QByteArray::fromStdString(header));

  for (const NamedStore& store : bothStores()) {
    SCOPED_TRACE(store.name);
    EXPECT_EQ(store.call(kWrite, u"Vrk ProBaza"_s, u"SisBaza"_s, connection), "");
    EXPECT_EQ(store.call(kGet, u"Vrk ProBaza"_s, u"SisBaza"_s, {}), str(connection));
    EXPECT_EQ(store.call(kWrite, kOpsti, u"Broj"_s, 12), "");
    EXPECT_EQ(store.call(kGet, kOpsti, u"Broj"_s, {}), "12");
    EXPECT_EQ(store.call(kWrite, kOpsti, u"Da"_s, true), "");
    // A boolean is stored as "True" with a capital letter, not as the "true" that QVariant would
    // give by itself.
    EXPECT_EQ(store.call(kGet, kOpsti, u"Da"_s, {}), "True");
    EXPECT_EQ(store.call(kWrite, kOpsti, u"Poruka"_s, u"Failed"_s), "");
    EXPECT_EQ(store.call(kGet, kOpsti, u"Poruka"_s, {}), "Failed");
  }
  // The local file existed before the writes, so its comment and first section must still stand
  // byte for byte at the start, with the new sections after them.
  EXPECT_EQ(readBytes(localIni()).substr(0, header.size()), header);
  EXPECT_TRUE(recordedMessages().empty());
}

TEST_F(SettingsFiles, OneReadingAnswersFromItsCopyUntilItsOwnWriteOrItsEnd) {
  // The options at start-up read the shared file once: a key another
  // workstation writes meanwhile is seen by the next reading, a key this one
  // writes at once, in both stores.
  for (const NamedStore& store : bothStores()) {
    SCOPED_TRACE(store.name);
    // The name is turned into std::string because comparing two const char pointers would compare
    // addresses, not texts.
    const QString fajl = std::string(store.name) == "IniVrk" ? sharedIni() : localIni();
    writeBytes(fajl, "[Opsti]\nA=1\nB=1\n");
    {
      // The reading lasts as long as this object, so the braces around it decide when the copy is
      // dropped.
      const JednoCitanjePodesavanja citanje;
      EXPECT_EQ(store.call(kGet, kOpsti, u"A"_s, {}), "1");
      // Changes the file behind the store's back. The copy taken at the first key still holds A=1
      // and B=1, which tells the two sources apart in the checks that follow.
      writeBytes(fajl, "[Opsti]\nA=2\nB=2\n");
      EXPECT_EQ(store.call(kGet, kOpsti, u"B"_s, {}), "1") << "the copy read at the first key";
      {
        const JednoCitanjePodesavanja unutra;
        EXPECT_EQ(store.call(kGet, kOpsti, u"A"_s, {}), "1") << "a nested reading shares the copy";
      }
      EXPECT_EQ(store.call(kGet, kOpsti, u"B"_s, {}), "1") << "the nested one's end keeps the copy";
      // The write merges C into the file as it is now (A=2, B=2) and renews the copy from it,
      // which is why A, read as 1 before, reads as 2 afterwards.
      EXPECT_EQ(store.call(kWrite, kOpsti, u"C"_s, 3), "");
      EXPECT_EQ(store.call(kGet, kOpsti, u"C"_s, {}), "3") << "its own write is read back";
      EXPECT_EQ(store.call(kGet, kOpsti, u"A"_s, {}), "2") << "and the file with it";
    }
    writeBytes(fajl, "[Opsti]\nA=4\n");
    EXPECT_EQ(store.call(kGet, kOpsti, u"A"_s, {}), "4") << "after the reading every key reads the file";
  }
  EXPECT_TRUE(recordedMessages().empty());
}

// Writes the same key three times with different values, so the content of each file shows which
// call reached it. An explicit path wins, then vrk.ini in gPutBaze, and with gPutBaze empty the
// file is vrkdll.ini in the home folder.
TEST_F(SettingsFiles, SharedFileIsChosenByArgumentThenDataFolder) {
  const QString explicitFile = home() + u"/drugi/moj.ini"_s;

  put(kOpsti, u"K"_s, u"podaci"_s);
  IniVrk(kWrite, kOpsti, u"K"_s, u"zadat"_s, explicitFile);
  gPutBaze.clear();
  put(kOpsti, u"K"_s, u"bez foldera"_s);

  EXPECT_EQ(readBytes(sharedIni()), "[Opsti]\nK=podaci\n");
  EXPECT_EQ(readBytes(explicitFile), "[Opsti]\nK=zadat\n");
  EXPECT_EQ(readBytes(home() + u"/vrkdll.ini"_s), "[Opsti]\nK=bez foldera\n");
  // gPutBaze is still empty here, so the read must choose the same fallback file as the last write
  // did.
  EXPECT_EQ(get(kOpsti, u"K"_s), "bez foldera");
}

TEST_F(SettingsFiles, LocalFileIsSeededFromTheShippedCopyOnlyWhenMissing) {
  const std::string seed = readBytes(shippedDataFolder() + u"/vrklokal.ini"_s);
  // Without this check a missing seed would turn up later as a confusing comparison with the text
  // "<missing>".
  ASSERT_NE(seed, "<missing>") << "the shipped seed is missing";
  ASSERT_FALSE(QFileInfo::exists(localIni()));

  // A plain read is enough to create the local file from the seed.
  EXPECT_EQ(str(LokalIni(kGet, u"SERVER"_s, u"MultiUser"_s)), "False");
  EXPECT_EQ(readBytes(localIni()), seed);

  EXPECT_EQ(str(LokalIni(kWrite, u"OrsekBaza"_s, u"PutBazePlata"_s, u"/srv/plate"_s)), "");
  EXPECT_EQ(str(LokalIni(kGet, u"OrsekBaza"_s, u"PutBazePlata"_s)), "/srv/plate")
      << "an existing file is not seeded again";
  EXPECT_EQ(readBytes(localIni()).substr(0, seed.size()), seed) << "the seed's comments are kept";
}

// The workstation's settings name its server, port and user: the file is
// its owner's alone when seeded, after the program writes into it, and once
// written by the program when an older start (or a hand) made it readable
// by others. The shared file of the data folder keeps the rights it has.
TEST_F(SettingsFiles, TheWorkstationsSettingsAreTheOwnersAloneWhateverTheUmask) {
  // Under this umask an ordinarily created file would be 0644, so 0600 can only come from the
  // store setting the rights itself.
  test::Umask maska(022);
  EXPECT_EQ(str(LokalIni(kGet, u"SERVER"_s, u"MultiUser"_s)), "False");
  EXPECT_EQ(test::modFajla(localIni()), 0600u) << "seeded";
  EXPECT_EQ(str(LokalIni(kWrite, u"OrsekBaza"_s, u"KonekcijaOrsek"_s, u"Provider=PostgreSQL;Data Source=srv,5432"_s)),
            "");
  EXPECT_EQ(test::modFajla(localIni()), 0600u) << "written";

  // Opens the file to group and others (0644), as if from outside, before the next write has to
  // narrow it again.
  ASSERT_TRUE(
      QFile::setPermissions(localIni(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
  EXPECT_EQ(str(LokalIni(kWrite, u"OrsekBaza"_s, u"ImeBazePlata"_s, u"plate_firma"_s)), "");
  EXPECT_EQ(test::modFajla(localIni()), 0600u) << "an open file narrowed by the program's write";

  EXPECT_EQ(str(IniVrk(kWrite, u"Report"_s, u"ImeXml"_s, u"Plata.xml"_s)), "");
  EXPECT_EQ(test::modFajla(sharedIni()), 0600u) << "a new shared file";
  // Gives the group read access, 0640. The shared store must keep this, while the local store in
  // the same situation goes back to 0600.
  ASSERT_TRUE(QFile::setPermissions(sharedIni(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
  EXPECT_EQ(str(IniVrk(kWrite, u"Report"_s, u"ImeXml"_s, u"Plata2.xml"_s)), "");
  EXPECT_EQ(test::modFajla(sharedIni()), 0640u) << "a shared file keeps the rights its users gave it";
}

// Three ways to fail without relying on permissions. In each the answer is empty, even where a
// default was passed, and exactly one failure is left in the list.
TEST_F(SettingsFiles, FailingFileAccessIsShownAndAnswersEmpty) {
  writeBytes(home() + u"/obican"_s, "a file, not a folder");
  struct Case {
    const char* name;
    std::function<QString()> call;
  };
  // Folder permissions do not stop root; a path below a regular file stops everyone.
  const std::vector<Case> cases = {
      {"write below a regular file",
       [&] { return IniVrk(kWrite, kOpsti, u"K"_s, u"v"_s, home() + u"/obican/vrk.ini"_s); }},
      {"local write below a regular file",
       [&] {
         // LokalIni takes no path, so the home variable is pointed below the regular file for this
         // one call. It is put back before returning, as home() itself does not depend on the
         // variable.
         setHome(home() + u"/obican/home"_s);
         const QString answer = LokalIni(kWrite, kOpsti, u"K"_s, u"v"_s);
         setHome(home());
         return answer;
       }},
      {"read of a folder", [&] { return IniVrk(kGet, kOpsti, u"K"_s, u"d"_s, home()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(str(c.call()), "");
    // Taking the list inside the loop empties it, so the count of one holds for this case alone.
    const QStringList greske = UzmiGreskePodesavanja();
    ASSERT_EQ(greske.size(), 1);
    EXPECT_TRUE(recordedMessages().empty()) << "the store shows nothing itself: its caller tells it";
    const std::string text = str(greske.front());
    EXPECT_EQ(text.substr(0, kFileFailure.size()), kFileFailure);
    EXPECT_GT(text.size(), kFileFailure.size()) << "with a reason";
  }
  EXPECT_EQ(readBytes(home() + u"/obican"_s), "a file, not a folder");
}

// A file that cannot be read fails every read and write of it alike: the
// user hears of it once, and again only once the file has changed.
TEST_F(SettingsFiles, AnUnreadableFileIsToldOnceUntilItChanges) {
  // The bytes 0x81 and 0x98 are UTF-8 continuation bytes without a lead byte, so the content is
  // not valid UTF-8.
  writeBytes(localIni(), "[OrsekBaza]\nImeBazePlata=\x81\x98 nije tekst\n");
  for (const char* kljuc : {"ImeBazePlata", "PutBazePlata", "Konekcija"})
    EXPECT_EQ(str(LokalIni(kGet, u"OrsekBaza"_s, QString::fromLatin1(kljuc))), "");
  // The write is refused too and adds no second entry: three reads and one write together leave
  // one failure. Writing anyway would replace content that the store could not read.
  EXPECT_EQ(str(LokalIni(kWrite, u"SERVER"_s, u"MultiUser"_s, u"False"_s)), "");
  const QStringList greske = UzmiGreskePodesavanja();
  ASSERT_EQ(greske.size(), 1);
  EXPECT_EQ(str(greske.front()).substr(0, kFileFailure.size()), kFileFailure);
  EXPECT_EQ(readBytes(localIni()), "[OrsekBaza]\nImeBazePlata=\x81\x98 nije tekst\n");

  // Still unreadable but different content, so the failure counts as new; the two reads below then
  // share one entry.
  writeBytes(localIni(), "\x90 drugi \x81\n");
  EXPECT_EQ(str(LokalIni(kGet, u"OrsekBaza"_s, u"ImeBazePlata"_s)), "");
  EXPECT_EQ(str(LokalIni(kGet, u"OrsekBaza"_s, u"ImeBazePlata"_s)), "");
  EXPECT_EQ(UzmiGreskePodesavanja().size(), 1) << "the changed file is told once more";
}

// One child process writing keys to the shared file, as a second workstation.
class Pisac {
 public:
  // The child gets the file, the key prefix and the number of keys. The calls must come in the
  // order cekaj("ready"), kreni(), zavrsi(), then vreme(). Starting does not wait for the child,
  // so a program that cannot start shows up in cekaj as a process that is not running.
  Pisac(const QString& fajl, const QString& prefiks, int broj) {
    m_proces.start(QStringLiteral(ORSEK_SETTINGS_CHILD), {fajl, prefiks, QString::number(broj)});
  }
  // A failed ASSERT leaves the test while the child may still be writing, so it is stopped here
  // and given up to ten seconds to end.
  ~Pisac() {
    if (m_proces.state() != QProcess::NotRunning) {
      m_proces.kill();
      m_proces.waitForFinished(10000);
    }
  }
  Pisac(const Pisac&) = delete;
  Pisac& operator=(const Pisac&) = delete;

  // Waits until the child has said `rec` (a whole line); false after 30 s or
  // when it ended first.
  bool cekaj(const char* rec) {
    QElapsedTimer sat;
    sat.start();
    // The line break is part of what is searched for, so a line that has arrived only in part does
    // not match yet.
    const QByteArray linija = QByteArray(rec) + '\n';
    while (!m_izlaz.contains(linija) && sat.elapsed() < 30000) {
      if (m_proces.state() == QProcess::NotRunning) break;
      // Waits in slices of 100 ms, so the end of the child and the time limit are both noticed
      // soon.
      m_proces.waitForReadyRead(100);
      m_izlaz += m_proces.readAllStandardOutput();
    }
    // Picks up output that arrived between the last read in the loop and the end of the process.
    m_izlaz += m_proces.readAllStandardOutput();
    return m_izlaz.contains(linija);
  }
  void kreni() {
    m_proces.write("go\n");
    m_proces.waitForBytesWritten(5000);
  }
  bool zavrsi() {
    // The result is not used: it is false also when the child had already ended. The "done" line
    // and the exit code decide instead.
    m_proces.waitForFinished(60000);
    m_izlaz += m_proces.readAllStandardOutput();
    return m_izlaz.contains("done\n") && m_proces.exitCode() == 0;
  }
  // The monotonic times of the first and the last write.
  std::pair<qint64, qint64> vreme() const {
    const auto m = QRegularExpression(u"od (\\d+) do (\\d+)"_s).match(QString::fromLatin1(m_izlaz));
    return m.hasMatch() ? std::pair{m.captured(1).toLongLong(), m.captured(2).toLongLong()} : std::pair{-1LL, -1LL};
  }
  // Gives all collected output followed by the error stream, as the message for a failed ASSERT.
  // Reading takes the error text out of the process, so a second call does not repeat it.
  std::string greske() { return (m_izlaz + m_proces.readAllStandardError()).toStdString(); }

 private:
  QProcess m_proces;
  QByteArray m_izlaz;
};

TEST_F(SettingsFiles, TwoWorkstationsWritingAtOnceLoseNoKey) {
  constexpr int kKljuceva = 300;
  // The writes must run at the same time to test anything: rounds whose
  // writes did not overlap (a busy machine) are done again, within a bound.
  bool preklopljeno = false;
  for (int pokusaj = 0; pokusaj < 10 && !preklopljeno; ++pokusaj) {
    // Each round starts without a file, so keys left by an earlier round cannot hide ones lost in
    // this round.
    QFile::remove(sharedIni());
    Pisac a(sharedIni(), u"A"_s, kKljuceva);
    Pisac b(sharedIni(), u"B"_s, kKljuceva);
    // Both children must be up before either is told to go; otherwise the time one takes to start
    // could keep the writes apart.
    ASSERT_TRUE(a.cekaj("ready")) << a.greske();
    ASSERT_TRUE(b.cekaj("ready")) << b.greske();
    a.kreni();
    b.kreni();
    ASSERT_TRUE(a.zavrsi()) << a.greske();
    ASSERT_TRUE(b.zavrsi()) << b.greske();
    const auto [odA, doA] = a.vreme();
    const auto [odB, doB] = b.vreme();
    // Two spans overlap when each starts before the other ends. A 100 to 200 and B 150 to 250 pass
    // (100 < 250, 150 < 200); with B at 210 to 300 the second test fails (210 < 200) and the round
    // is repeated.
    preklopljeno = odA >= 0 && odB >= 0 && odA < doB && odB < doA;
  }
  ASSERT_TRUE(preklopljeno) << "the two writers never ran at the same time";

  IniFile ini;
  ASSERT_TRUE(ini.load(sharedIni())) << ini.errorString().toStdString();
  // Counts keys whose value is right as well: A1 must be "v1", B300 must be "v300". Two writers
  // with 300 keys each make 600, so a single overwritten key fails the test.
  int nadjeno = 0;
  for (const QString& prefiks : {u"A"_s, u"B"_s})
    for (int i = 1; i <= kKljuceva; ++i)
      if (ini.value(kOpsti, prefiks + QString::number(i)) == QStringLiteral("v%1").arg(i)) ++nadjeno;
  EXPECT_EQ(nadjeno, 2 * kKljuceva);
  EXPECT_FALSE(QFile::exists(sharedIni() + u".lock"_s));
}

TEST_F(SettingsFiles, WriteThatCannotGetTheLockIsShownAndChangesNothing) {
  writeBytes(sharedIni(), "[Opsti]\nK=1\n");
  // Takes the lock file that the store itself uses, next to the settings file, and holds it until
  // the test ends.
  QLockFile drugi(sharedIni() + u".lock"_s);
  ASSERT_TRUE(drugi.tryLock(0));
  EXPECT_EQ(put(kOpsti, u"K"_s, u"2"_s), "");
  const QStringList greske = UzmiGreskePodesavanja();
  ASSERT_EQ(greske.size(), 1);
  const std::string text = str(greske.front());
  EXPECT_EQ(text.substr(0, kFileFailure.size()), kFileFailure);
  EXPECT_EQ(readBytes(sharedIni()), "[Opsti]\nK=1\n");
  // Still under the lock: a read does not need it.
  EXPECT_EQ(get(kOpsti, u"K"_s), "1");
}

TEST_F(SettingsFiles, FontFormeWritesAndReadsTheFontOfAWindow) {
  QString sekcija = u"Font frmRadnik"_s;
  gFontIme = u"DejaVu Sans"_s;
  gFontVelicina = 11;
  gFontBold = -1;
  // The first argument chooses the direction: true stores the three font globals, false loads
  // them. The section is passed as a variable because FontForme may change it.
  FontForme(true, sekcija);
  EXPECT_EQ(readBytes(sharedIni()), "[Font frmRadnik]\nFontName=DejaVu Sans\nFontSize=11\nFontBold=-1\n");

  writeBytes(sharedIni(), "[Font frmObracun]\nFontName=Liberation Serif\nFontSize=10.6\nFontBold=-1\n");
  // Cleared so that the values checked below can only come from the file; the size was already 11
  // from the first half.
  gFontIme.clear();
  gFontVelicina = 0;
  gFontBold = 0;
  sekcija = u"Font frmObracun"_s;
  FontForme(false, sekcija);
  EXPECT_EQ(str(gFontIme), "Liberation Serif");
  EXPECT_EQ(gFontVelicina, 11) << "the size is rounded to a whole number";
  EXPECT_EQ(gFontBold, -1);
}

TEST_F(SettingsFiles, FontFormeFillsMissingKeys) {
  // Nothing stored and nothing remembered: size and bold get their defaults
  // and are written back; the name stays empty and unwritten. An empty
  // section becomes "Opsti" in the caller's variable.
  QString sekcija;
  FontForme(false, sekcija);
  EXPECT_EQ(str(sekcija), "Opsti");
  EXPECT_EQ(str(gFontIme), "");
  EXPECT_EQ(gFontVelicina, 9);
  EXPECT_EQ(gFontBold, 0);
  EXPECT_EQ(readBytes(sharedIni()), "[Opsti]\nFontSize=9\nFontBold=0\n");

  // A stored name without size and bold.
  writeBytes(sharedIni(), "[Font A]\nFontName=Arial\n");
  sekcija = u"Font A"_s;
  // Remembered as bold on purpose: once the section has a font name, a missing FontBold takes the
  // default 0 and not the remembered -1.
  gFontBold = -1;
  FontForme(false, sekcija);
  EXPECT_EQ(str(gFontIme), "Arial");
  EXPECT_EQ(gFontVelicina, 9);
  EXPECT_EQ(gFontBold, 0);
  EXPECT_EQ(readBytes(sharedIni()), "[Font A]\nFontName=Arial\nFontSize=9\nFontBold=0\n");

  // No stored name while a font is remembered: the remembered font stays and
  // is written to the section.
  gFontIme = u"Noto Sans"_s;
  gFontVelicina = 12;
  gFontBold = -1;
  sekcija = u"Font B"_s;
  FontForme(false, sekcija);
  EXPECT_EQ(str(gFontIme), "Noto Sans");
  EXPECT_EQ(gFontVelicina, 12);
  EXPECT_EQ(gFontBold, -1);
  EXPECT_EQ(get(sekcija, u"FontName"_s), "Noto Sans");
  EXPECT_EQ(get(sekcija, u"FontSize"_s), "12");
  EXPECT_EQ(get(sekcija, u"FontBold"_s), "-1");
}

// MultiUser decides whether the section prefix carries the user name. "True" in any case and -1
// count as yes; 0 and unknown words count as no. An empty or missing value is written back as
// "False", while other values stay as they were typed.
TEST_F(SettingsFiles, SekcijaKorisnikaFollowsMultiUser) {
  gWindowsKorisnik = u"ana"_s;
  struct Case {
    QByteArray server;  // the SERVER section's lines
    std::string prefix;
    std::string storedAfter;
  };
  const std::vector<Case> cases = {
      {"MultiUser=\n", "Orsek", "False"},
      {"", "Orsek", "False"},
      {"MultiUser=False\n", "Orsek", "False"},
      {"MultiUser=True\n", "Orsek_ana_", "True"},
      {"MultiUser=true\n", "Orsek_ana_", "true"},
      {"MultiUser=-1\n", "Orsek_ana_", "-1"},
      {"MultiUser=0\n", "Orsek", "0"},
      {"MultiUser=mozda\n", "Orsek", "mozda"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server.toStdString());
    // The local file exists before the call, so the shipped seed, which has a MultiUser of its
    // own, is not copied in.
    writeBytes(localIni(), "[SERVER]\n" + c.server);
    EXPECT_EQ(str(SekcijaKorisnika()), c.prefix);
    EXPECT_EQ(str(LokalIni(kGet, u"SERVER"_s, u"MultiUser"_s)), c.storedAfter);
  }
}

TEST_F(SettingsFiles, FajlPostojiSeesOnlyVisibleFiles) {
  const QString d = home();
  writeBytes(d + u"/plata.db"_s, "x");
  writeBytes(d + u"/.skriven"_s, "x");
  // A folder with a file-like name: neither its own path nor the pattern "*.zip" may count it as a
  // file.
  ASSERT_TRUE(QDir().mkpath(d + u"/arhiva.zip"_s));
  struct Case {
    QString path;
    bool exists;
  };
  const std::vector<Case> cases = {
      {d + u"/plata.db"_s, true},    {d + u"/nema.db"_s, false},
      {d + u"/arhiva.zip"_s, false}, {d, false},
      {d + u"/.skriven"_s, false},   {QString(), false},
      {d + u"/*.db"_s, true},        {d + u"/plat?.db"_s, true},
      {d + u"/*.xls"_s, false},      {d + u"/*.zip"_s, false},
      {d + u"/.skr*"_s, false},      {d + u"/nema/*.db"_s, false},
  };
  for (const Case& c : cases) EXPECT_EQ(FajlPostoji(c.path), c.exists) << str(c.path);
}

// ---------------------------------------------------------------------------
// Table Ini in the system database, on both kinds.

class SettingsTable : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function only. Without this check the
    // code below would go on with a database that was not set up.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(db().execute(
        u"CREATE TABLE Ini (Konfiguracija VARCHAR(50), Sekcija VARCHAR(100), Kljuc VARCHAR(100), Vrednost TEXT)"_s))
        << str(db().lastErrorText());
    // The store opens its own connection from this string, separate from db(), so the tests can
    // look at the table, or change it, from the side.
    gSysKonekcijaString = connectionString();
    gIniUBazi = true;
    gPutBaze = folder();
    gFirmaKonfiguracija = u"vrk"_s;
    test::clearRecordedMessages();
    UzmiGreskePodesavanja();
  }
  void TearDown() override {
    // Comes before the base TearDown so that the store's connection is closed before the fixture's
    // database is taken down.
    resetSettingsGlobals();
    DatabaseTest::TearDown();
  }

  QString sharedIni() const { return folder() + u"/vrk.ini"_s; }

  void addRow(const QString& konfiguracija, const QString& sekcija, const QString& kljuc, const QVariant& vrednost) {
    ASSERT_TRUE(db().execute(u"INSERT INTO Ini (Konfiguracija, Sekcija, Kljuc, Vrednost) VALUES (?, ?, ?, ?)"_s,
                             {konfiguracija, sekcija, kljuc, vrednost}))
        << str(db().lastErrorText());
  }

  // The value of a row as the database holds it now (NULL reads as empty),
  // "<none>" without a row, "<more>" with more than one.
  std::string stored(const QString& konfiguracija, const QString& sekcija, const QString& kljuc) {
    Recordset rs;
    if (!rs.open(db(), u"SELECT Vrednost FROM Ini WHERE Konfiguracija = ? AND Sekcija = ? AND Kljuc = ?"_s,
                 {konfiguracija, sekcija, kljuc})) {
      return "<error " + str(db().lastErrorText()) + ">";
    }
    if (rs.recordCount() == 0) return "<none>";
    if (rs.recordCount() > 1) return "<more>";
    return str(rs.text(u"Vrednost"));
  }
  // A failed query gives -1, which cannot be taken for an empty table.
  int rowCount() { return db().scalar(u"SELECT COUNT(*) FROM Ini"_s).value_or(QVariant(-1)).toInt(); }
};

ORSEK_ON_EVERY_DATABASE(SettingsTable);

const QString kVrk = u"vrk"_s;

TEST_P(SettingsTable, KeyInTheTableWinsEvenWhenEmpty) {
  addRow(kVrk, kOpsti, u"Prazno"_s, u""_s);
  addRow(kVrk, kOpsti, u"Nula"_s, QVariant());
  // Section, key and configuration are stored in another case than the one they are asked for in.
  addRow(u"VRK"_s, u"OPSTI"_s, u"stampac"_s, u"Laser"_s);
  writeBytes(sharedIni(), "[Opsti]\nPrazno=iz fajla\nNula=iz fajla\nStampac=iz fajla\n");

  EXPECT_EQ(get(kOpsti, u"Prazno"_s, u"d"_s), "");
  EXPECT_EQ(get(kOpsti, u"Nula"_s, u"d"_s), "");
  EXPECT_EQ(get(kOpsti, u"Stampac"_s, u"d"_s), "Laser") << "rows match in any case";
  EXPECT_EQ(str(IniVrk(u"BRISI"_s, kOpsti, u"Stampac"_s)), "") << "a mode other than GET or WRITE answers empty";

  // Between calls the copy holds no connection and the system database is closed.
  EXPECT_EQ(gSysKonekcija, nullptr);
  // The loaded rows stay open as a copy with no connection behind it, so later reads can be
  // answered from memory.
  ASSERT_NE(gRsIni, nullptr);
  EXPECT_TRUE(gRsIni->isOpen());
  EXPECT_EQ(gRsIni->connection(), nullptr);
  EXPECT_EQ(rowCount(), 3);
}

TEST_P(SettingsTable, KeyMissingFromTheTableIsReadFromTheFileAndAdded) {
  writeBytes(sharedIni(), "[Opsti]\nStampac=Laser\n");
  // "#NEMA#" means that the table works but has no such key, so it differs from a row that holds
  // an empty value.
  ASSERT_EQ(str(IniBaza(kGet, kOpsti, u"Stampac"_s)), "#NEMA#") << "an empty table";

  EXPECT_EQ(get(kOpsti, u"Stampac"_s, u"d"_s), "Laser");
  EXPECT_EQ(get(kOpsti, u"Boja"_s, u"Plava"_s), "Plava");
  // Found neither in the file nor as a default, yet it gets an empty row. That row then wins over
  // the file's later Sirina=80 and over the default "d".
  EXPECT_EQ(get(kOpsti, u"Sirina"_s), "");
  EXPECT_EQ(stored(kVrk, kOpsti, u"Stampac"_s), "Laser");
  EXPECT_EQ(stored(kVrk, kOpsti, u"Boja"_s), "Plava");
  EXPECT_EQ(stored(kVrk, kOpsti, u"Sirina"_s), "");
  EXPECT_EQ(readBytes(sharedIni()), "[Opsti]\nStampac=Laser\n") << "the file is not written";

  // Later reads come from the table, whatever the file says now.
  writeBytes(sharedIni(), "[Opsti]\nStampac=Matricni\nSirina=80\n");
  EXPECT_EQ(get(kOpsti, u"Stampac"_s), "Laser");
  EXPECT_EQ(get(kOpsti, u"Sirina"_s, u"d"_s), "");
  EXPECT_EQ(rowCount(), 3);
}

TEST_P(SettingsTable, WritesGoToTheTableIncludingEmptyValues) {
  addRow(kVrk, kOpsti, u"Stampac"_s, u"Laser"_s);

  EXPECT_EQ(put(kOpsti, u"Stampac"_s, u"Matricni"_s), "Laser") << "the previous value comes back";
  EXPECT_EQ(stored(kVrk, kOpsti, u"Stampac"_s), "Matricni");
  // The file store answers "ERROR KeyValue" to the same call; in the table an empty value is a
  // legal one.
  EXPECT_EQ(put(kOpsti, u"Stampac"_s, QString()), "Matricni") << "an empty value is written, not refused";
  EXPECT_EQ(stored(kVrk, kOpsti, u"Stampac"_s), "");
  EXPECT_EQ(get(kOpsti, u"Stampac"_s, u"d"_s), "");

  EXPECT_EQ(put(u"Vrk ProBaza"_s, u"Novi"_s, 7), "");
  EXPECT_EQ(stored(kVrk, u"Vrk ProBaza"_s, u"Novi"_s), "7");
  EXPECT_EQ(get(u"Vrk ProBaza"_s, u"Novi"_s), "7");

  EXPECT_EQ(rowCount(), 2);
  EXPECT_FALSE(QFileInfo::exists(sharedIni())) << "the file is not touched";
  EXPECT_EQ(gSysKonekcija, nullptr);
}

// Reads look for the company's row first and then the shared one under "vrk"; writes go to the
// company's rows alone.
TEST_P(SettingsTable, CompanyConfigurationHasItsOwnRows) {
  const QString firma = u"firma1"_s;
  addRow(kVrk, kOpsti, u"Stampac"_s, u"Laser"_s);
  addRow(kVrk, kOpsti, u"Boja"_s, u"Plava"_s);
  addRow(firma, kOpsti, u"Boja"_s, u"Crvena"_s);
  writeBytes(sharedIni(), "[Opsti]\nMargina=5\n");
  gFirmaKonfiguracija = firma;

  EXPECT_EQ(get(kOpsti, u"Boja"_s), "Crvena") << "the company's row first";
  EXPECT_EQ(get(kOpsti, u"Stampac"_s), "Laser") << "else the shared row";

  EXPECT_EQ(put(kOpsti, u"Boja"_s, u"Zuta"_s), "Crvena");
  // The shared row holds "Laser", but the previous value is taken from the row being written,
  // which did not exist.
  EXPECT_EQ(put(kOpsti, u"Stampac"_s, u"Ink"_s), "") << "a new row of the company has no previous value";
  EXPECT_EQ(stored(firma, kOpsti, u"Boja"_s), "Zuta");
  EXPECT_EQ(stored(firma, kOpsti, u"Stampac"_s), "Ink");
  EXPECT_EQ(stored(kVrk, kOpsti, u"Boja"_s), "Plava") << "the shared row stays";
  EXPECT_EQ(stored(kVrk, kOpsti, u"Stampac"_s), "Laser");
  EXPECT_EQ(get(kOpsti, u"Stampac"_s), "Ink");

  EXPECT_EQ(get(kOpsti, u"Margina"_s), "5");
  EXPECT_EQ(stored(kVrk, kOpsti, u"Margina"_s), "5") << "the table fills itself under vrk";
  EXPECT_EQ(stored(firma, kOpsti, u"Margina"_s), "<none>");

  gFirmaKonfiguracija = kVrk;
  EXPECT_EQ(get(kOpsti, u"Stampac"_s), "Laser");
}

TEST_P(SettingsTable, ApostrophesInSectionKeyAndValue) {
  const QString sekcija = u"Font d'Artagnan"_s;
  const QString kljuc = u"O'Neil"_s;
  writeBytes(sharedIni(), "[Font d'Artagnan]\nIz'fajla=da\n");

  // In a statement put together from text this value would end its quotes and change the
  // condition; it must come back as mere data.
  EXPECT_EQ(put(sekcija, kljuc, u"x' OR '1'='1"_s), "");
  EXPECT_EQ(stored(kVrk, sekcija, kljuc), "x' OR '1'='1");
  EXPECT_EQ(get(sekcija, kljuc), "x' OR '1'='1");
  EXPECT_EQ(put(sekcija, kljuc, u"y"_s), "x' OR '1'='1");

  EXPECT_EQ(get(sekcija, u"Iz'fajla"_s), "da");
  EXPECT_EQ(stored(kVrk, sekcija, u"Iz'fajla"_s), "da");
  EXPECT_EQ(readBytes(sharedIni()), "[Font d'Artagnan]\nIz'fajla=da\n");
  EXPECT_EQ(rowCount(), 2);
}

TEST_P(SettingsTable, UnusableTableFallsBackToTheFile) {
  ASSERT_TRUE(db().execute(u"DROP TABLE Ini"_s));
  writeBytes(sharedIni(), "[Opsti]\nStampac=Laser\n");

  // "#GREŠKA#" tells IniVrk that the table cannot be used, so reads and writes both move to the
  // file, under the file's rules.
  EXPECT_EQ(str(IniBaza(kGet, kOpsti, u"Stampac"_s)), "#GREŠKA#");
  EXPECT_EQ(get(kOpsti, u"Stampac"_s), "Laser");
  EXPECT_EQ(put(kOpsti, u"Boja"_s, u"Plava"_s), "");
  EXPECT_EQ(put(kOpsti, u"Boja"_s, QString()), "ERROR KeyValue") << "the file refuses an empty value";
  EXPECT_EQ(readBytes(sharedIni()), "[Opsti]\nStampac=Laser\nBoja=Plava\n");

  // The second way to an unusable table: without a connection string there is nothing to open.
  gSysKonekcijaString.clear();
  EXPECT_EQ(str(IniBaza(kGet, kOpsti, u"Stampac"_s)), "#GREŠKA#");
  EXPECT_EQ(get(kOpsti, u"Boja"_s), "Plava");
  EXPECT_EQ(gSysKonekcija, nullptr);
  EXPECT_TRUE(recordedMessages().empty()) << "table errors are not shown";
}

TEST_P(SettingsTable, FileThatCannotBeReadIsNotCopiedIntoTheTable) {
  // A folder under this name makes the read fail on any system, whatever the user's rights. The
  // answer is then "" and not the default, as nothing is known about the key.
  ASSERT_TRUE(QDir().mkpath(sharedIni())) << "a folder in the place of the file";
  EXPECT_EQ(get(kOpsti, u"Stampac"_s, u"d"_s), "");
  EXPECT_EQ(UzmiGreskePodesavanja().size(), 1);
  EXPECT_EQ(stored(kVrk, kOpsti, u"Stampac"_s), "<none>") << "an empty row would hide the file's value for good";

  ASSERT_TRUE(QDir().rmdir(sharedIni()));
  writeBytes(sharedIni(), "[Opsti]\nStampac=Laser\n");
  EXPECT_EQ(get(kOpsti, u"Stampac"_s, u"d"_s), "Laser");
  EXPECT_EQ(stored(kVrk, kOpsti, u"Stampac"_s), "Laser");
}

TEST_P(SettingsTable, WriteTheDatabaseRefusesIsNotReportedAsDone) {
  addRow(kVrk, kOpsti, u"Stampac"_s, u"Laser"_s);
  // Loads the table into the store's copy, so the store still believes in the row after it is
  // deleted below.
  ASSERT_EQ(get(kOpsti, u"Stampac"_s), "Laser");
  // Another workstation removes the row after this program loaded the table.
  ASSERT_TRUE(db().execute(u"DELETE FROM Ini"_s));

  EXPECT_EQ(put(kOpsti, u"Stampac"_s, u"Matricni"_s), "") << "no previous value from a row that was not written";
  EXPECT_EQ(readBytes(sharedIni()), "[Opsti]\nStampac=Matricni\n") << "the file took the write";
  // The write found no row to change and did not add one; the value is in the file only.
  EXPECT_EQ(rowCount(), 0);
}

// ---------------------------------------------------------------------------
// The system database connection.

class SystemDatabase : public SettingsTable {};

ORSEK_ON_EVERY_DATABASE(SystemDatabase);

TEST_P(SystemDatabase, NoConnectionWithoutAUsableConnectionString) {
  QString wrong = connectionString();
  if (kind() == DbKind::Embedded) {
    // SQLite normally creates a missing database file when it opens one, which is why the absence
    // of nema.db is checked at the end.
    wrong = u"Provider=SQLite;Data Source="_s + folder() + u"/nema.db"_s;
  } else {
    // Only the database name is changed, so the server and login stay valid and the refusal comes
    // from the name.
    wrong.replace(QRegularExpression(u"Initial Catalog=[^;]*"_s), u"Initial Catalog=nema_takve_baze"_s);
  }
  for (const QString& text : {QString(), wrong}) {
    SCOPED_TRACE(str(text));
    gSysKonekcijaString = text;
    OtvoriSistemskuBazu();
    EXPECT_EQ(gSysKonekcija, nullptr);
  }
  EXPECT_FALSE(QFileInfo::exists(folder() + u"/nema.db"_s)) << "no database is created";
  EXPECT_TRUE(recordedMessages().empty());
}

TEST_P(SystemDatabase, OpenConnectionIsKeptAndClosedOneReopened) {
  OtvoriSistemskuBazu();
  ASSERT_NE(gSysKonekcija, nullptr);
  ASSERT_TRUE(gSysKonekcija->isOpen());
  // Kept to compare identity later; gSysKonekcija still owns the object.
  Connection* const first = gSysKonekcija.get();

  // Points to a database that does not exist: had the call reopened the connection, it could not
  // have stayed open.
  gSysKonekcijaString = u"Provider=SQLite;Data Source="_s + folder() + u"/nema.db"_s;
  OtvoriSistemskuBazu();
  EXPECT_EQ(gSysKonekcija.get(), first);
  EXPECT_TRUE(first->isOpen()) << "an open connection is left alone";

  gSysKonekcijaString = connectionString();
  first->close();
  OtvoriSistemskuBazu();
  ASSERT_EQ(gSysKonekcija.get(), first) << "the same object is opened again";
  EXPECT_TRUE(first->isOpen());
  EXPECT_EQ(str(first->connectionString()), str(connectionString()));
  // A real query shows that the reopened connection works: the empty table gives 0, a failed query
  // -1.
  EXPECT_EQ(first->scalar(u"SELECT COUNT(*) FROM Ini"_s).value_or(QVariant(-1)).toInt(), 0);
}

}  // namespace
}  // namespace orsek
