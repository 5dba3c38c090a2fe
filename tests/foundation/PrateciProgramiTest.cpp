/*
 * Tests starting companion programs, checking for updates and waiting a bounded time, by running
 * real shell scripts from a temporary folder. A script writes down its working folder and
 * arguments, and the test waits for that file and compares it with what it expects. Messages
 * arrive in two ways: plain ones are recorded in a list, while questions open a modal window that
 * a polling timer answers. The fixture puts its own database folder, connection, status label and
 * quit callback in place of the program's globals and takes them out again afterwards. Ini
 * settings written by a test steer which program a command picks.
 */
#include "dialogs/GlavniProzor.h"
#include "foundation/PrateciProgrami.h"

#include "dialogs/MsgBoxYu.h"
#include "foundation/Connection.h"
#include "foundation/Globals.h"
#include "foundation/Paths.h"
#include "foundation/Poruka.h"
#include "foundation/Settings.h"
#include "support/OdgovoriPorukom.h"
#include "support/SkriptaPitanja.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>

namespace orsek {
namespace {

using test::recordedMessages;

// The first argument of IniVrk and LokalIni chooses between reading and writing; a section and a
// key follow, and a value when writing.
const QString kGet = QStringLiteral("GET");
const QString kWrite = QStringLiteral("WRITE");
const QString kOpsti = QStringLiteral("Opsti");

// Answers the program's own message window whenever it is shown during a
// test: presses the button of the given index, or, with -1, fails the test
// because no message was expected, and closes the window so no test hangs.
class Odgovarac {
 public:
  // The ticks are delivered by the event loop that the modal window itself runs, so the window is
  // answered while the tested call is still blocked inside it. An object of this class must
  // therefore be made before the call that may open a window.
  explicit Odgovarac(int dugme) : m_dugme(dugme) {
    m_tajmer.setInterval(10);
    QObject::connect(&m_tajmer, &QTimer::timeout, [this] { pogledaj(); });
    m_tajmer.start();
  }

  int prikazano() const { return m_prikazano; }
  const QString& naslov() const { return m_naslov; }
  const QString& tekst() const { return m_tekst; }

 private:
  // Acts only when the active modal window is a visible MsgBoxYu, and leaves other windows alone.
  // Title and text are copied before the window is answered, so that a test can read them after it
  // has closed.
  void pogledaj() {
    auto* box = qobject_cast<MsgBoxYu*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    // The answer below closes the window, so the next tick no longer finds it and one window
    // counts as one.
    ++m_prikazano;
    m_naslov = box->windowTitle();
    m_tekst = box->findChild<QLabel*>(QStringLiteral("lblPrompt"))->text();
    if (m_dugme < 0) {
      // ADD_FAILURE marks the test as failed without leaving the function, so the close below is
      // still reached and the blocked call returns.
      ADD_FAILURE() << "unexpected message: " << m_tekst.toStdString();
      box->done(0);
      return;
    }
    // Buttons are found by object name: index 1 presses "Button1", the No of a Yes/No question.
    box->findChild<QPushButton*>(QStringLiteral("Button%1").arg(m_dugme))->click();
  }

  int m_dugme;
  int m_prikazano = 0;
  QString m_naslov;
  QString m_tekst;
  // Declared last and so destroyed first: no tick can come once the fields it writes to are gone.
  QTimer m_tajmer;
};

constexpr int kDa = 0;  // Yes is the first button of a Yes/No question
constexpr int kNe = 1;
constexpr int kBezPoruke = -1;

class PrateciProgramiTest : public ::testing::Test {
 protected:
  // The globals are saved before they are replaced, because TearDown restores them from the saved
  // values. The connection is moved out, so a test starts with gKonekcija null until it calls
  // radnaBaza.
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_stariPutBaze = gPutBaze;
    m_staraKonekcija = std::move(gKonekcija);
    gPutBaze = putanja(QStringLiteral("podaci"));
    QDir().mkpath(gPutBaze);
    QDir().mkpath(programi());
    // Makes this test's own folder the companion folder, which is where the commands look for Vrk,
    // wyUpdate and vrkupdatesec when no other path is set.
    LokalIni(kWrite, QStringLiteral("Programi"), QStringLiteral("Folder"), programi());
    gStatusPanel = &m_statusPanel;
    // Ending the program becomes a count, so a test can check that the end was asked for while the
    // test process lives on.
    gZavrsiProgram = [this] { ++m_zavrseno; };
    test::clearRecordedMessages();
  }

  // The label and the counter belong to this fixture, so the globals that reach them must be
  // cleared before it is destroyed. Putting the saved connection back also destroys the one a test
  // opened, while the folder holding its database file still exists.
  void TearDown() override {
    gStatusPanel = nullptr;
    gZavrsiProgram = nullptr;
    gKonekcija = std::move(m_staraKonekcija);
    gPutBaze = m_stariPutBaze;
    test::clearRecordedMessages();
  }

 public:
  // Public, like the helpers after it, because the lambdas in the NeuspehCase values call them
  // from outside the class.
  QString putanja(const QString& ime) const { return m_dir.filePath(ime); }
  QString programi() const { return putanja(QStringLiteral("programi")); }

  // An executable shell script in the companion folder (or at `gde`).
  QString napraviSkriptu(const QString& ime, const QByteArray& telo, const QString& gde = {}) {
    const QString fajl = joinPath(gde.isEmpty() ? programi() : gde, ime);
    QFile f(fajl);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + telo);
    // Closed before anyone runs it: Linux refuses to execute a file that is still open for
    // writing.
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
    return fajl;
  }

  // A program that writes its working folder and then each argument in
  // brackets, one a line, to "<name>.out" beside this test's files.
  QString napraviBeleznik(const QString& ime, const QString& gde = {}) {
    // The script writes to a ".tmp" name and renames it at the end, so the ".out" file appears
    // complete and zapis can treat its existence as the sign that it may be read. "$@" in quotes
    // keeps each argument whole: "a b" gives the single line "[a b]". The output lies in the
    // test's root folder even when the script is placed in `gde`, so two recorders in one test
    // need different names. The path stands in single quotes in the script and must not contain
    // one.
    const QByteArray izlaz = zapisnik(ime).toUtf8();
    return napraviSkriptu(ime,
                          "out='" + izlaz +
                              "'\n{ printf '%s\\n' \"$PWD\"; for a in \"$@\"; do printf '[%s]\\n' "
                              "\"$a\"; done; } > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n",
                          gde);
  }

  QString zapisnik(const QString& ime) const { return putanja(ime + QStringLiteral(".out")); }

  // The lines the recording program wrote: its working folder, then its
  // arguments. Empty when it did not run within the time.
  QStringList zapis(const QString& ime, int cekajMs = 5000) const {
    const QString fajl = zapisnik(ime);
    // Waits with the event loop running and returns as soon as the file appears. A test that
    // expects no run passes a short time, since there the whole wait is spent.
    if (!QTest::qWaitFor([&] { return QFile::exists(fajl); }, cekajMs)) return {};
    QFile f(fajl);
    if (!f.open(QIODevice::ReadOnly)) return {};
    // Skipping empty parts drops the piece after the last line end. An empty argument is not lost
    // by this, because the script wrote it as "[]".
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

  // The working database: an SQLite file with or without table Fiskalizacija.
  void radnaBaza(bool saFiskalizacijom) {
    // Replaces the null connection left by SetUp. The file is new in each test's folder, so table
    // Fiskalizacija exists only when it is created here.
    gKonekcija = std::make_unique<Connection>(QStringLiteral("Provider=SQLite;Data Source=") +
                                              putanja(QStringLiteral("plata.db")));
    ASSERT_TRUE(gKonekcija->open(OpenMode::CreateIfMissing));
    if (saFiskalizacijom) {
      ASSERT_TRUE(gKonekcija->execute(QStringLiteral("CREATE TABLE Fiskalizacija (Id INTEGER)")));
    }
  }

  QString podesavanje(const QString& kljuc) const { return IniVrk(kGet, kOpsti, kljuc); }

  // Declared before the other members and so destroyed after them: the folder is removed last.
  QTemporaryDir m_dir;

 protected:
  QString m_stariPutBaze;
  std::unique_ptr<Connection> m_staraKonekcija;
  QLabel m_statusPanel;
  // What the status line shows, as a list (empty when nothing was written).
  QStringList status() const {
    return m_statusPanel.text().isEmpty() ? QStringList() : QStringList{m_statusPanel.text()};
  }
  int m_zavrseno = 0;
};

// Builds the expected text in the form napraviBeleznik writes, one bracketed argument a line, so
// that arguments can be compared as one string.
QString brackets(const QStringList& args) {
  QStringList out;
  for (const QString& a : args) out << QLatin1Char('[') + a + QLatin1Char(']');
  return out.join(QLatin1Char('\n'));
}

// ---------------------------------------------------------------------------
// PokreniProgram

TEST_F(PrateciProgramiTest, PokreniProgramPassesEachArgumentAsItStandsWithoutAShell) {
  const QString program = napraviBeleznik(QStringLiteral("echo"));
  const QString radni = putanja(QStringLiteral("radni"));
  QDir().mkpath(radni);
  // Each value would change if a shell read the command line: "a b" would become two arguments,
  // the quotes would vanish, $HOME and * would be expanded, and the text after the semicolon would
  // run as a command. The empty last one must still arrive, as "[]".
  const QStringList args{QStringLiteral("a b"),   QStringLiteral("it's \"quoted\""),
                         QStringLiteral("$HOME"), QStringLiteral("; touch pwned"),
                         QStringLiteral("*"),     QString()};
  // Should a window open by mistake, it is closed and the test fails, instead of waiting for a
  // user.
  Odgovarac bezPoruke(kBezPoruke);

  EXPECT_TRUE(PokreniProgram(program, radni, args));

  const QStringList lines = zapis(QStringLiteral("echo"));
  ASSERT_FALSE(lines.isEmpty()) << "the program did not run";
  EXPECT_EQ(lines.first(), radni);
  EXPECT_EQ(lines.mid(1).join(QLatin1Char('\n')), brackets(args));
  // A shell would have run "touch pwned" in the working folder, so that is where the file is
  // looked for.
  EXPECT_FALSE(QFile::exists(joinPath(radni, QStringLiteral("pwned"))));
  EXPECT_TRUE(recordedMessages().empty());
}

TEST_F(PrateciProgramiTest, PokreniProgramNeverPutsAPasswordOnTheCommandLine) {
  const QString program = napraviBeleznik(QStringLiteral("sql"));
  // The password pair stands last in one connection string and first in the other, under the keys
  // Password and PWD. In both places the pair goes together with its semicolon, and the remaining
  // pairs keep their order. The plain switch passes through unchanged.
  const QStringList args{
      QStringLiteral("/RADNIK"),
      QStringLiteral("Provider=PostgreSQL;Data Source=db,5432;Initial Catalog=plata;User ID=ana;Password=tajna"),
      QStringLiteral("PWD=tajna;Provider=SQLite;Data Source=/x.db")};

  ASSERT_TRUE(PokreniProgram(program, programi(), args));

  const QStringList lines = zapis(QStringLiteral("sql"));
  // One line for the working folder and one for each of the three arguments. The count is asserted
  // first because the lines are then taken by index.
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines.at(1), QStringLiteral("[/RADNIK]"));
  EXPECT_EQ(lines.at(2), QStringLiteral("[Provider=PostgreSQL;Data Source=db,5432;Initial Catalog=plata;User ID=ana]"));
  EXPECT_EQ(lines.at(3), QStringLiteral("[Provider=SQLite;Data Source=/x.db]"));
  EXPECT_FALSE(lines.join(QString()).contains(QStringLiteral("tajna")));
}

struct NeuspehCase {
  const char* opis;
  // A function and not a path, because the case values are built before any fixture exists, and
  // the temporary folder is known only once the test runs.
  std::function<QString(PrateciProgramiTest&)> fajl;
  QString folder;  // "-" for a missing working folder
  QStringList parametri;
  QString poruka;
};

// GoogleTest finds this by argument type and prints the case by its description; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const NeuspehCase& c, std::ostream* os) {
  *os << c.opis;
}

class PokreniProgramNeuspeh : public PrateciProgramiTest, public ::testing::WithParamInterface<NeuspehCase> {};

TEST_P(PokreniProgramNeuspeh, ShowsTheMessageOfItsCode) {
  const NeuspehCase& c = GetParam();
  const QString fajl = c.fajl(*this);
  // The "-" is turned into a path here since only the fixture knows a folder that is sure to be
  // missing. An empty folder is passed on as it is.
  const QString folder = c.folder == QLatin1String("-") ? putanja(QStringLiteral("nema")) : c.folder;

  EXPECT_FALSE(PokreniProgram(fajl, folder, c.parametri));

  // SetUp cleared the record, so exactly one entry means that this call told its failure once.
  ASSERT_EQ(recordedMessages().size(), 1U);
  EXPECT_EQ(recordedMessages()[0].icon, MessageIcon::Critical);
  EXPECT_EQ(recordedMessages()[0].title, QStringLiteral("Poruka o grešci"));
  EXPECT_EQ(recordedMessages()[0].text, c.poruka);
}

// The cases separate failures that look alike. A missing name in an existing folder is a file not
// found, while a missing folder above the name is a wrong path. An empty name counts as a file not
// found, not as a relative path. In the working folder case the script itself is good, so only the
// folder can be the cause.
INSTANTIATE_TEST_SUITE_P(
    Cases, PokreniProgramNeuspeh,
    ::testing::Values(NeuspehCase{"missing file",
                                  [](PrateciProgramiTest& t) { return t.putanja(QStringLiteral("nema.sh")); },
                                  {},
                                  {},
                                  QStringLiteral("Fajl nije pronadjen")},
                      NeuspehCase{"empty name",
                                  [](PrateciProgramiTest&) { return QString(); },
                                  {},
                                  {},
                                  QStringLiteral("Fajl nije pronadjen")},
                      NeuspehCase{"relative path",
                                  [](PrateciProgramiTest&) { return QStringLiteral("bin/sh"); },
                                  {},
                                  {},
                                  QStringLiteral("Pogresna putanja")},
                      NeuspehCase{"missing folder of the file",
                                  [](PrateciProgramiTest& t) { return t.putanja(QStringLiteral("nema/program")); },
                                  {},
                                  {},
                                  QStringLiteral("Pogresna putanja")},
                      NeuspehCase{
                          "missing working folder",
                          [](PrateciProgramiTest& t) { return t.napraviSkriptu(QStringLiteral("ok"), "exit 0\n"); },
                          QStringLiteral("-"),
                          {},
                          QStringLiteral("Pogresna putanja")},
                      NeuspehCase{"executable of no known format",
                                  [](PrateciProgramiTest& t) {
                                    const QString fajl = t.putanja(QStringLiteral("los"));
                                    QFile f(fajl);
                                    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
                                    // The content starts with no "#!" line and no header of a
                                    // binary, while the file does get the execute right below. The
                                    // start therefore fails on the format and not on missing
                                    // rights.
                                    f.write("\x01\x02 not a program\n");
                                    f.close();
                                    f.setPermissions(f.permissions() | QFile::ExeOwner);
                                    return fajl;
                                  },
                                  {},
                                  {},
                                  QStringLiteral("Neispravan programski fajl")},
                      NeuspehCase{"document given arguments",
                                  [](PrateciProgramiTest& t) {
                                    // This file gets no execute right, so it is taken as a
                                    // document to open and not as a program. Given an argument as
                                    // well, it must end in the message about a missing associated
                                    // application.
                                    const QString fajl = t.putanja(QStringLiteral("izvestaj.pdf"));
                                    QFile f(fajl);
                                    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
                                    f.write("%PDF-1.4\n");
                                    return fajl;
                                  },
                                  {},
                                  {QStringLiteral("/p")},
                                  QStringLiteral("Nema pridružene aplikacije za ovaj fajl")}),
    [](const ::testing::TestParamInfo<NeuspehCase>& info) { return "Case" + std::to_string(info.index); });

// Code 31 has a text of its own, while its neighbours 30 and 32 have none, which shows that the
// text belongs to that one code and not to a range.
TEST(PorukaPokretanja, CodesWithoutATextOfTheirOwnGiveAnEmptyText) {
  EXPECT_TRUE(PorukaPokretanja(0).startsWith(QStringLiteral("Program nemože da se startuje")));
  EXPECT_EQ(PorukaPokretanja(31), QStringLiteral("Nema pridružene aplikacije za ovaj fajl"));
  for (const int kod : {1, 4, 7, 30, 32}) EXPECT_TRUE(PorukaPokretanja(kod).isEmpty()) << kod;
}

// ---------------------------------------------------------------------------
// The document program: PosaljiIOPPD, PosaljiJPR, PokreniFiskal

struct Prekidac {
  const char* ime;
  // A default argument is not part of a function's type, so this pointer selects the overload that
  // takes the arguments alone. The overload that also takes the caller's answers is used in
  // CommandsTellTheCallersAnswersOnly.
  void (*posalji)(const QStringList&);
  QString prekidac;
};

void PrintTo(const Prekidac& p, std::ostream* os) {
  *os << p.ime;
}

class PosaljiDokument : public PrateciProgramiTest, public ::testing::WithParamInterface<Prekidac> {};

// The setting is never written here, so it reads as empty. The command must find "Vrk" in the
// companion folder, store its full path and start it in the same call, with the switch put before
// the caller's arguments.
TEST_P(PosaljiDokument, EmptySettingBecomesTheDefaultProgramAndIsUsedAtOnce) {
  const QString program = napraviBeleznik(QStringLiteral("Vrk"));

  GetParam().posalji({QStringLiteral("/RADNIK"), QStringLiteral("0042"), QStringLiteral("a b")});

  EXPECT_EQ(podesavanje(QStringLiteral("VrkPro.Net")), program);
  const QStringList lines = zapis(QStringLiteral("Vrk"));
  ASSERT_FALSE(lines.isEmpty()) << "the document program did not run";
  EXPECT_EQ(lines.first(), programi()) << "it runs in its own folder";
  EXPECT_EQ(lines.mid(1).join(QLatin1Char('\n')),
            brackets({GetParam().prekidac, QStringLiteral("/RADNIK"), QStringLiteral("0042"), QStringLiteral("a b")}));
  EXPECT_TRUE(recordedMessages().empty());
}

TEST_P(PosaljiDokument, WithoutArgumentsOnlyTheSwitchIsPassed) {
  IniVrk(kWrite, kOpsti, QStringLiteral("VrkPro.Net"), QStringLiteral("drugi/Posiljalac"));
  // The script helper does not create folders, so the subfolder must exist before the script is
  // written into it.
  QDir().mkpath(joinPath(programi(), QStringLiteral("drugi")));
  napraviBeleznik(QStringLiteral("Posiljalac"), joinPath(programi(), QStringLiteral("drugi")));

  GetParam().posalji({});

  const QStringList lines = zapis(QStringLiteral("Posiljalac"));
  // Two lines are the working folder and the switch: an empty argument list adds no empty
  // argument.
  ASSERT_EQ(lines.size(), 2) << "a relative setting is found in the companion folder";
  EXPECT_EQ(lines.at(1), QLatin1Char('[') + GetParam().prekidac + QLatin1Char(']'));
}

// Three ways of being not installed: the mark "0", a path that does not exist, and a file without
// the execute right. The mark gives the short text alone; the other two add the program's file
// name, so a path ending in "nema/Vrk" is told as "Vrk". The JPR switch is held to the same
// wording as IOPPD.
TEST_P(PosaljiDokument, SaysWhenTheProgramIsNotInstalled) {
  const QString nema = putanja(QStringLiteral("nema/Vrk"));
  const QString neIzvrsni = putanja(QStringLiteral("tekst"));
  QFile f(neIzvrsni);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  const QString poruka = QStringLiteral("Ne postoji instalirana komponenta za Slanje IOPPD obrasca");

  // The component by name and the settings that place it, not a folder of this machine.
  const QString gde = QStringLiteral(
      " (slanje dokumenata). Program ga traži na putanji upisanoj u vrk.ini (odeljak [Opsti], ključ VrkPro.Net); "
      "putanja bez fascikle se traži u fascikli pratećih programa (vrklokal.ini, odeljak [Programi], ključ Folder).");
  const QList<QPair<QString, QString>> slucajevi{
      {QStringLiteral("0"), poruka},
      {nema, poruka + QStringLiteral(": prateći program \"Vrk\"") + gde},
      {neIzvrsni, poruka + QStringLiteral(": prateći program \"tekst\"") + gde},
  };
  for (const auto& [vrednost, ocekivano] : slucajevi) {
    // One test body runs several cases, so the record is emptied before each; otherwise the count
    // of one below would fail from the second case on.
    test::clearRecordedMessages();
    IniVrk(kWrite, kOpsti, QStringLiteral("VrkPro.Net"), vrednost);
    GetParam().posalji({QStringLiteral("x")});
    ASSERT_EQ(recordedMessages().size(), 1U) << vrednost.toStdString();
    EXPECT_EQ(recordedMessages()[0].icon, MessageIcon::Information);
    EXPECT_EQ(recordedMessages()[0].text, ocekivano);
    EXPECT_FALSE(recordedMessages()[0].text.contains(QDir::separator())) << "no folder of this machine";
    EXPECT_EQ(podesavanje(QStringLiteral("VrkPro.Net")), vrednost) << "the setting is left as it was";
  }
}

// The description given in `ime` becomes part of the test's name, so it may hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Switches, PosaljiDokument,
                         ::testing::Values(Prekidac{"IOPPD", &PosaljiIOPPD, QStringLiteral("/IOPPD")},
                                           Prekidac{"JPR", &PosaljiJPR, QStringLiteral("/JPR")}),
                         [](const ::testing::TestParamInfo<Prekidac>& info) { return std::string(info.param.ime); });

struct FiskalCase {
  const char* opis;
  // Whether the working database has table Fiskalizacija, which decides between the two settings.
  bool tabela;
  QString vrkProNet;  // "P1"/"P2" name the recording programs, "" leaves the key out
  QString vrkFisk;
  QString pokrenut;  // which program runs, or empty
  // The settings as they must read after the call, with the same "P1" and "P2" labels; empty means
  // that the key still gives no value.
  QString vrkProNetPosle;
  QString vrkFiskPosle;
  QString poruka;
};

void PrintTo(const FiskalCase& c, std::ostream* os) {
  *os << c.opis;
}

class PokreniFiskalTest : public PrateciProgramiTest, public ::testing::WithParamInterface<FiskalCase> {};

// The first text is told when the fiscal table exists, the second when it does not.
const QString kNemaFiskal = QStringLiteral("Ne postoji instalirana komponenta za Fiskalizaciju");
const QString kNemaPdf = QStringLiteral("Ne postoji instalirana komponenta za izvoz u PDF fajl");

TEST_P(PokreniFiskalTest, ChoosesTheProgramByTheFiscalTable) {
  const FiskalCase& c = GetParam();
  radnaBaza(c.tabela);
  const QString p1 = napraviBeleznik(QStringLiteral("P1"));
  const QString p2 = napraviBeleznik(QStringLiteral("P2"));
  // The cases name programs by label because the scripts' paths are known only at run time. Other
  // values, such as "0" or "/nema/Vrk", pass through unchanged, so the same function serves for
  // the settings before and after.
  auto stvarno = [&](const QString& v) {
    if (v == QLatin1String("P1")) return p1;
    if (v == QLatin1String("P2")) return p2;
    return v;
  };
  // An empty value leaves the key unwritten, so the case really starts without the setting.
  if (!c.vrkProNet.isEmpty()) IniVrk(kWrite, kOpsti, QStringLiteral("VrkPro.Net"), stvarno(c.vrkProNet));
  if (!c.vrkFisk.isEmpty()) IniVrk(kWrite, kOpsti, QStringLiteral("VrkFisk"), stvarno(c.vrkFisk));

  PokreniFiskal(QStringLiteral("/tmp/racun 1.pdf"));

  EXPECT_EQ(podesavanje(QStringLiteral("VrkPro.Net")), stvarno(c.vrkProNetPosle));
  EXPECT_EQ(podesavanje(QStringLiteral("VrkFisk")), stvarno(c.vrkFiskPosle));
  if (c.pokrenut.isEmpty()) {
    ASSERT_EQ(recordedMessages().size(), 1U);
    EXPECT_EQ(recordedMessages()[0].icon, MessageIcon::Information);
    EXPECT_EQ(recordedMessages()[0].text, c.poruka);
    // Gives a program started by mistake 300 ms to write its file. That wait has covered P2 as
    // well, so 1 ms is enough for the second look.
    EXPECT_TRUE(zapis(QStringLiteral("P1"), 300).isEmpty());
    EXPECT_TRUE(zapis(QStringLiteral("P2"), 1).isEmpty());
    return;
  }
  EXPECT_TRUE(recordedMessages().empty());
  const QStringList lines = zapis(c.pokrenut);
  ASSERT_FALSE(lines.isEmpty()) << c.pokrenut.toStdString() << " did not run";
  // The document arrives as one argument despite its space, with one slash put before the given
  // path: "/tmp/racun 1.pdf" becomes "//tmp/racun 1.pdf".
  EXPECT_EQ(lines.mid(1).join(QLatin1Char('\n')),
            brackets({QStringLiteral("/FAJLNAMAIL"), QStringLiteral("//tmp/racun 1.pdf")}));
}

// Without the table only VrkPro.Net counts; with it VrkFisk counts, and when that is empty the
// value of VrkPro.Net is copied into it. When nothing is set, the setting that counts ends as "0"
// and the other stays empty. A path to a missing program is reported but stays in the setting,
// unlike the empty one.
INSTANTIATE_TEST_SUITE_P(
    Cases, PokreniFiskalTest,
    ::testing::Values(
        FiskalCase{"no table, nothing set", false, {}, {}, {}, QStringLiteral("0"), {}, kNemaPdf},
        FiskalCase{"table, nothing set", true, {}, {}, {}, {}, QStringLiteral("0"), kNemaFiskal},
        FiskalCase{"no table, program set",
                   false,
                   QStringLiteral("P1"),
                   QStringLiteral("P2"),
                   QStringLiteral("P1"),
                   QStringLiteral("P1"),
                   QStringLiteral("P2"),
                   {}},
        FiskalCase{"table, only VrkPro.Net set: copied to VrkFisk",
                   true,
                   QStringLiteral("P1"),
                   {},
                   QStringLiteral("P1"),
                   QStringLiteral("P1"),
                   QStringLiteral("P1"),
                   {}},
        FiskalCase{"table, VrkFisk wins",
                   true,
                   QStringLiteral("P1"),
                   QStringLiteral("P2"),
                   QStringLiteral("P2"),
                   QStringLiteral("P1"),
                   QStringLiteral("P2"),
                   {}},
        FiskalCase{
            "no table, marked not installed", false, QStringLiteral("0"), {}, {}, QStringLiteral("0"), {}, kNemaPdf},
        FiskalCase{"table, VrkFisk names a missing program",
                   true,
                   {},
                   QStringLiteral("/nema/Vrk"),
                   {},
                   {},
                   QStringLiteral("/nema/Vrk"),
                   kNemaFiskal}),
    [](const ::testing::TestParamInfo<FiskalCase>& info) { return "Case" + std::to_string(info.index); });

// ---------------------------------------------------------------------------
// The update check

const QString kNemaNove = QStringLiteral("Nema nove verzije programa. Vaš program je ažuran.");
// Shown in the status line and not as a message, so the tests look for it through status().
const QString kGreskaProvere = QStringLiteral("Greška kod provere nadogradnje programa.");

struct IzlazCase {
  const char* opis;
  QByteArray kraj;  // how the updater ends
  // The quiet flag passed to the check. A quiet check that finds a new version asks nothing, yet
  // the text that there is none is still told.
  bool tiho;
  int rezultat;
  QString poruka;
  QString status;
};

void PrintTo(const IzlazCase& c, std::ostream* os) {
  *os << c.opis;
}

class UpdateCheckExit : public PrateciProgramiTest, public ::testing::WithParamInterface<IzlazCase> {};

// The script notes its arguments, each followed by a bar, and then ends as the case says. The bars
// show where one argument stops, so the comparison proves three separate switches in this order.
// The check waits for the script's end, so the file can be read at once.
TEST_P(UpdateCheckExit, ActsOnTheUpdatersExitCode) {
  const IzlazCase& c = GetParam();
  const QString updater =
      napraviSkriptu(QStringLiteral("wyUpdate"),
                     "printf '%s|' \"$@\" > '" + putanja(QStringLiteral("check.args")).toUtf8() + "'\n" + c.kraj);
  Odgovarac bezPitanja(kBezPoruke);

  EXPECT_EQ(GetChechForUpdate(updater, c.tiho), c.rezultat);

  QFile args(putanja(QStringLiteral("check.args")));
  ASSERT_TRUE(args.open(QIODevice::ReadOnly));
  EXPECT_EQ(args.readAll(), QByteArray("/quickcheck|/justcheck|/noerr|"));
  if (c.poruka.isEmpty()) {
    EXPECT_TRUE(recordedMessages().empty());
  } else {
    ASSERT_EQ(recordedMessages().size(), 1U);
    EXPECT_EQ(recordedMessages()[0].icon, MessageIcon::Information);
    EXPECT_EQ(recordedMessages()[0].text, c.poruka);
  }
  EXPECT_EQ(status(), c.status.isEmpty() ? QStringList() : QStringList{c.status});
  EXPECT_EQ(m_zavrseno, 0);
}

// A script that kills its own shell with a signal leaves no normal exit code, and the result must
// be 1, as for "exit 1". Code 7 is handed back without a message. Code 2 without the quiet flag is
// absent here because it opens a question; the next two tests cover it.
INSTANTIATE_TEST_SUITE_P(
    Codes, UpdateCheckExit,
    ::testing::Values(IzlazCase{"no new version", "exit 0\n", false, 0, kNemaNove, {}},
                      IzlazCase{"no new version, quiet", "exit 0\n", true, 0, kNemaNove, {}},
                      IzlazCase{"check failed", "exit 1\n", false, 1, {}, kGreskaProvere},
                      IzlazCase{
                          "crashed updater counts as a failed check", "kill -SEGV $$\n", false, 1, {}, kGreskaProvere},
                      IzlazCase{"new version, quiet", "exit 2\n", true, 2, {}, {}},
                      IzlazCase{"unknown code", "exit 7\n", false, 7, {}, {}}),
    [](const ::testing::TestParamInfo<IzlazCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(PrateciProgramiTest, NewVersionAskedAndRefusedLeavesTheProgramRunning) {
  const QString runs = putanja(QStringLiteral("runs"));
  // One script plays both parts of the updater: with arguments it is the check and ends with 2, a
  // new version; without arguments it is the update itself and ends with 0. It adds a line for
  // each run, so the file shows how often and in which way it was started.
  const QString updater = napraviSkriptu(
      QStringLiteral("wyUpdate"), "echo \"run:$*\" >> '" + runs.toUtf8() + "'\n[ $# -gt 0 ] && exit 2\nexit 0\n");
  Odgovarac ne(kNe);

  EXPECT_EQ(GetChechForUpdate(updater, false), 2);

  EXPECT_EQ(ne.prikazano(), 1);
  EXPECT_EQ(ne.tekst(),
            QStringLiteral("Nova verzija programa Orsek je objavljena! Želite li da nadogradite program odmah?"));
  // Leaves time for a second run started by mistake to add its line before the file is read.
  QTest::qWait(200);
  QFile f(runs);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("run:/quickcheck /justcheck /noerr\n"));
  EXPECT_EQ(m_zavrseno, 0);
}

TEST_F(PrateciProgramiTest, NewVersionAcceptedStartsTheUpdaterAndEndsTheProgram) {
  const QString runs = putanja(QStringLiteral("runs"));
  const QString updater = napraviSkriptu(
      QStringLiteral("wyUpdate"), "echo \"run:$*\" >> '" + runs.toUtf8() + "'\n[ $# -gt 0 ] && exit 2\nexit 0\n");
  Odgovarac da(kDa);

  EXPECT_EQ(GetChechForUpdate(updater, false), 2);

  EXPECT_EQ(da.prikazano(), 1);
  EXPECT_EQ(m_zavrseno, 1);
  QByteArray sadrzaj;
  // The second run is not waited for by the command, so the file is read again and again until it
  // holds two lines or five seconds have passed.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        QFile f(runs);
        sadrzaj = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        return sadrzaj.count('\n') >= 2;
      },
      5000));
  EXPECT_EQ(sadrzaj, QByteArray("run:/quickcheck /justcheck /noerr\nrun:\n")) << "the second run has no arguments";
}

TEST_F(PrateciProgramiTest, UpdaterStillRunningAfterTheWaitIsLeftAloneWithoutAMessage) {
  const QString gotovo = putanja(QStringLiteral("gotovo"));
  // The script outlasts the 150 ms wait by far and then leaves a file, which it could not do if it
  // had been stopped. It ends with 0, a code that would bring the "no new version" message if its
  // late end were still handled.
  const QString updater =
      napraviSkriptu(QStringLiteral("wyUpdate"), "sleep 1\ntouch '" + gotovo.toUtf8() + "'\nexit 0\n");
  Odgovarac bezPitanja(kBezPoruke);

  // "Still running" is the proof that the check did not wait for the end.
  EXPECT_EQ(GetChechForUpdate(updater, false, 150), kUpdaterJosRadi);

  EXPECT_TRUE(recordedMessages().empty());
  EXPECT_TRUE(status().isEmpty());
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(gotovo); }, 5000)) << "the updater was stopped";
  // The updater ends right after; its process object goes once that is seen.
  QTest::qWait(500);
  EXPECT_TRUE(recordedMessages().empty()) << "its late end is not reported";
}

// The three paths are a missing file, a file without the execute right and a bare name with no
// folder. The result 0 is the same as for "no new version", so only the message tells the two
// apart.
TEST_F(PrateciProgramiTest, UpdaterThatCannotStartGivesZeroAndSaysSo) {
  const QString neIzvrsni = putanja(QStringLiteral("wyUpdate.txt"));
  QFile f(neIzvrsni);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  for (const QString& putanjaUpdatera : {putanja(QStringLiteral("nema")), neIzvrsni, QStringLiteral("wyUpdate")}) {
    test::clearRecordedMessages();
    EXPECT_EQ(GetChechForUpdate(putanjaUpdatera, false), 0) << putanjaUpdatera.toStdString();
    ASSERT_EQ(recordedMessages().size(), 1U);
    EXPECT_EQ(recordedMessages()[0].icon, MessageIcon::Information);
    EXPECT_EQ(recordedMessages()[0].title, QStringLiteral("VrkPro"));
    EXPECT_EQ(recordedMessages()[0].text, QStringLiteral("Neispravan poziv programa za osvežavanje"));
  }
}

TEST_F(PrateciProgramiTest, UpdateCommandFindsTheUpdaterInTheCompanionFolderAndRemembersIt) {
  const QString sekcija = QStringLiteral("OrsekwyUpdate_");
  PreuzmiNovuVerziju();
  ASSERT_EQ(recordedMessages().size(), 1U);
  EXPECT_EQ(recordedMessages()[0].text,
            QStringLiteral("Nije instalirana komponenta za automatsko ažuriranje sa interneta"));
  // An empty key lets the next call search the companion folder again, which the following step
  // relies on.
  EXPECT_TRUE(IniVrk(kGet, sekcija, QStringLiteral("Klijent")).isEmpty()) << "a missing updater is not written";

  test::clearRecordedMessages();
  const QString updater = napraviSkriptu(QStringLiteral("wyUpdate"), "exit 0\n");
  PreuzmiNovuVerziju();
  EXPECT_EQ(IniVrk(kGet, sekcija, QStringLiteral("Klijent")), updater);
  ASSERT_EQ(recordedMessages().size(), 1U);
  EXPECT_EQ(recordedMessages()[0].text, kNemaNove);

  // A configured updater elsewhere is used instead of the default one.
  test::clearRecordedMessages();
  // The default updater, which ends with 0, is still in place. This one ends with 1, so the
  // failure text in the status line proves which of the two ran.
  const QString drugi = napraviSkriptu(QStringLiteral("drugi"), "exit 1\n", m_dir.path());
  IniVrk(kWrite, sekcija, QStringLiteral("Klijent"), drugi);
  PreuzmiNovuVerziju();
  EXPECT_TRUE(recordedMessages().empty());
  EXPECT_EQ(status(), QStringList{kGreskaProvere});
}

// ---------------------------------------------------------------------------
// AzurirajProgram

TEST_F(PrateciProgramiTest, AzurirajProgramRunsTheUpdateProgramOfTheCompanionFolder) {
  napraviBeleznik(QStringLiteral("vrkupdatesec"));
  Odgovarac bezPitanja(kBezPoruke);

  AzurirajProgram();

  const QStringList lines = zapis(QStringLiteral("vrkupdatesec"));
  EXPECT_EQ(lines, QStringList{programi()}) << "no arguments, the companion folder as working folder";
  EXPECT_TRUE(recordedMessages().empty());
}

TEST_F(PrateciProgramiTest, AzurirajProgramWithoutTheUpdateProgramAsksFirst) {
  // The phone number is set because the question must end with it.
  IniVrk(kWrite, kOpsti, QStringLiteral("TelefonPodrske"), QStringLiteral("020 123 456"));
  IniVrk(kWrite, kOpsti, QStringLiteral("AdresaPreuzimanja"), QStringLiteral("file:///etc/passwd"));
  {
    // The block limits the life of this answerer. If it were still alive in the loop below, it
    // would press No on windows meant for the one that presses Yes.
    Odgovarac ne(kNe);
    AzurirajProgram();
    EXPECT_EQ(ne.prikazano(), 1);
    EXPECT_EQ(ne.naslov(), QStringLiteral("Ažuriranje programa"));
    EXPECT_TRUE(ne.tekst().startsWith(QStringLiteral("Ako imate ste povezani na internet")));
    EXPECT_TRUE(ne.tekst().endsWith(QStringLiteral("Za sve što Vam nije jasno pozovite na 020 123 456")));
    EXPECT_TRUE(recordedMessages().empty());
  }
  // Yes with an address that is no web address: nothing is opened.
  for (const QString& adresa : {QStringLiteral("file:///etc/passwd"), QStringLiteral("nije adresa")}) {
    test::clearRecordedMessages();
    // The address is read at each call, so every round writes its own before the command runs. One
    // is a local file address and the other no address at all.
    IniVrk(kWrite, kOpsti, QStringLiteral("AdresaPreuzimanja"), adresa);
    Odgovarac da(kDa);
    AzurirajProgram();
    EXPECT_EQ(da.prikazano(), 1);
    ASSERT_EQ(recordedMessages().size(), 1U) << adresa.toStdString();
    EXPECT_EQ(recordedMessages()[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(recordedMessages()[0].title, QStringLiteral("Otvaranje URL-a"));
    EXPECT_TRUE(recordedMessages()[0].text.startsWith(QStringLiteral("Greška kod otvaranja web browser-a")));
  }
}

// Each command tells what happened through the answers its caller handed in:
// no message window opens and nothing reaches the program's message box.
TEST_F(PrateciProgramiTest, CommandsTellTheCallersAnswersOnly) {
  // These two settings bring the download and the document commands to their failure texts without
  // starting anything.
  IniVrk(kWrite, kOpsti, QStringLiteral("AdresaPreuzimanja"), QStringLiteral("nije adresa"));
  IniVrk(kWrite, kOpsti, QStringLiteral("VrkPro.Net"), QStringLiteral("0"));
  struct Slucaj {
    const char* opis;
    std::function<void(PitanjaKorisniku&)> komanda;
    // The answers to the questions in the order they are asked; empty when the command only tells
    // something.
    std::deque<int> odgovori;
    QStringList pocetci;  // how each text told or asked begins
  };
  const std::vector<Slucaj> slucajevi{
      {"a relative program path",
       [](PitanjaKorisniku& p) { EXPECT_FALSE(PokreniProgram(QStringLiteral("relativno/program"), {}, {}, p)); },
       {},
       {QStringLiteral("Pogresna putanja")}},
      {"an updater that cannot start",
       [this](PitanjaKorisniku& p) {
         EXPECT_EQ(GetChechForUpdate(putanja(QStringLiteral("nema")), false, kCekanjeUpdatera, p), 0);
       },
       {},
       {QStringLiteral("Neispravan poziv programa za osvežavanje")}},
      {"no updater installed",
       [](PitanjaKorisniku& p) { PreuzmiNovuVerziju(p); },
       {},
       {QStringLiteral("Nije instalirana komponenta za automatsko ažuriranje")}},
      {"the download asked, then no web address",
       [](PitanjaKorisniku& p) { AzurirajProgram(p); },
       {vbYes},
       {QStringLiteral("Ako imate ste povezani na internet"), QStringLiteral("Greška kod otvaranja web browser-a")}},
      {"the download declined",
       [](PitanjaKorisniku& p) { AzurirajProgram(p); },
       {vbNo},
       {QStringLiteral("Ako imate ste povezani na internet")}},
      {"no document program",
       [](PitanjaKorisniku& p) { PosaljiIOPPD({QStringLiteral("x")}, p); },
       {},
       {QStringLiteral("Ne postoji instalirana komponenta za Slanje IOPPD obrasca")}},
  };
  // One watcher covers all cases, and its count is checked once at the end.
  Odgovarac bezPoruke(kBezPoruke);
  for (const Slucaj& c : slucajevi) {
    SCOPED_TRACE(c.opis);
    test::clearRecordedMessages();
    test::SkriptaPitanja pitanja(c.odgovori);
    c.komanda(pitanja);
    const QStringList tekstovi = pitanja.tekstovi();
    // The counts are compared first because the loop below uses one index for both lists.
    ASSERT_EQ(tekstovi.size(), c.pocetci.size()) << tekstovi.join(u'|').toStdString();
    for (int i = 0; i < tekstovi.size(); ++i)
      EXPECT_TRUE(tekstovi[i].startsWith(c.pocetci[i])) << tekstovi[i].toStdString();
    EXPECT_TRUE(recordedMessages().empty());
  }
  EXPECT_EQ(bezPoruke.prikazano(), 0);
}

// ---------------------------------------------------------------------------
// Cekaj

TEST(TrajanjeCekanja, BoundsTheWaitAndTellsTheCaller) {
  // The wait asked for, the milliseconds expected from it, and the value the caller's variable
  // must hold afterwards.
  struct Slucaj {
    float sekunde;
    int ms;
    float posle;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Only the upper bound is written back to the caller: 45 seconds give 30000 ms and the variable
  // becomes 30, while -3 gives 0 ms and stays -3. The values have exact float forms, so they can
  // be compared for equality.
  for (const Slucaj& s : {Slucaj{45.0F, 30000, 30.0F}, Slucaj{30.0F, 30000, 30.0F}, Slucaj{3.0F, 3000, 3.0F},
                          Slucaj{1.25F, 1250, 1.25F}, Slucaj{0.0F, 0, 0.0F}, Slucaj{-3.0F, 0, -3.0F}}) {
    float sekunde = s.sekunde;
    EXPECT_EQ(TrajanjeCekanja(sekunde), s.ms) << s.sekunde;
    EXPECT_EQ(sekunde, s.posle) << s.sekunde;
  }
  // Kept out of the table because NaN is not equal to itself, so the comparison of the value
  // afterwards could not hold.
  float nista = nan;
  EXPECT_EQ(TrajanjeCekanja(nista), 0);
}

TEST(Cekaj, WaitsTheTimeWhileTimersKeepRunning) {
  int otkucaja = 0;
  QTimer tajmer;
  QObject::connect(&tajmer, &QTimer::timeout, [&] { ++otkucaja; });
  tajmer.start(20);
  QElapsedTimer sat;
  sat.start();
  float sekunde = 0.3F;

  Cekaj(sekunde);

  // Five milliseconds below the 300 asked for, as slack for how timers round.
  EXPECT_GE(sat.elapsed(), 295);
  // How long a wait lasts is checked above without a clock; this only shows
  // that the wait ends, and not in a unit a thousand times too long.
  EXPECT_LT(sat.elapsed(), 30000);
  // A 20 ms timer could tick about 15 times in 300 ms; asking for five leaves room for a busy
  // machine and still shows that events were handled.
  EXPECT_GE(otkucaja, 5) << "the window froze during the wait";
  // A wait within the bounds leaves the caller's variable unchanged.
  EXPECT_EQ(sekunde, 0.3F);
}

}  // namespace
}  // namespace orsek
