/*
 * Checks how an error is turned into a message and a log entry, and when each of them is produced.
 * PrijaviGresku builds the text and its two flags decide where it goes; the tests read the outcome
 * from the recorded messages and from the log file on disk. The log's place and the names in its
 * header come from process-wide globals, so the fixture and the tests set them and put them back.
 * The database tests provoke a real failure, then compare reporting it at once with reporting it
 * later from a stored value.
 */
#include "foundation/ErrorReport.h"
#include "foundation/Globals.h"
#include "foundation/PorukaNeuspeha.h"
#include "support/DatabaseTest.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QLocale>

namespace orsek {
namespace {

// Gives an empty text when the log cannot be opened, so isEmpty() after a removal means that
// nothing was written. The path is asked for on each call and so follows the globals as they are
// at that moment.
QString readLog() {
  QFile file(putanjaLogaGresaka());
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

class ErrorReport : public ::testing::Test {
 protected:
  void SetUp() override {
    // Entries are appended, so anything left from an earlier test would shift the lines that the
    // tests count.
    QFile::remove(putanjaLogaGresaka());
    test::clearRecordedMessages();
    // Fixed names make the header line predictable up to its time.
    gImeRacunara = QStringLiteral("racunar1");
    gWindowsKorisnik = QStringLiteral("ana");
  }
  void TearDown() override {
    gImeRacunara.clear();
    gWindowsKorisnik.clear();
  }
};

TEST_F(ErrorReport, ShowsFiveLinesAndLogsTheEntry) {
  PrijaviGresku(QStringLiteral("ParamAdd"), 13, QStringLiteral("Type mismatch"), true, true, nullptr);

  // Fatal, because front() on an empty list is undefined.
  ASSERT_EQ(test::recordedMessages().size(), 1u);
  const auto& shown = test::recordedMessages().front();
  EXPECT_EQ(shown.icon, MessageIcon::Critical);
  EXPECT_EQ(shown.title, QStringLiteral("Izvestaj o gresci"));
  const QStringList lines = shown.text.split(QLatin1Char('\n'));
  // The indexing up to lines[4] below depends on this count.
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[0], QStringLiteral("Greska se desila u proceduri: <ParamAdd>."));
  EXPECT_TRUE(lines[1].isEmpty());
  // Only the start of this line is fixed here; what follows it is left open.
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Molimo Vas da prijavite gresku u ")));
  EXPECT_TRUE(lines[3].isEmpty());
  EXPECT_EQ(lines[4], QStringLiteral("13 - Type mismatch"));

  const QStringList log = readLog().split(QLatin1Char('\n'));
  // The entry is header, text and an empty line, each with a line break. Splitting at the three
  // breaks gives four pieces, the last one empty.
  ASSERT_EQ(log.size(), 4) << "three lines and the final line break";
  EXPECT_EQ(log[1], QStringLiteral("Proc:ParamAdd Greska:13 Opis:Type mismatch"));
  EXPECT_TRUE(log[2].isEmpty());
  // Zones are 14 columns wide: "racunar1" takes 8, so 6 blanks bring the user name to the start of
  // the next zone.
  EXPECT_TRUE(log[0].endsWith(QStringLiteral("racunar1      ana")))
      << "the user name starts the zone after the computer's";
}

TEST_F(ErrorReport, FlagsChooseLogAndMessage) {
  // The first flag asks for the log entry and the second for the message.
  PrijaviGresku(QStringLiteral("Module1.Main"), -2147467259, QStringLiteral("x"), true, false, nullptr);
  EXPECT_TRUE(test::recordedMessages().empty()) << "start-up logs without showing";
  EXPECT_TRUE(readLog().contains(QStringLiteral("Proc:Module1.Main Greska:-2147467259 Opis:x")))
      << "a negative number keeps its sign";

  // Takes away the entry just written, so that an empty log afterwards shows that the next call
  // added nothing.
  QFile::remove(putanjaLogaGresaka());
  PrijaviGresku(QStringLiteral("A"), 1, QStringLiteral("y"), false, false, nullptr);
  EXPECT_TRUE(test::recordedMessages().empty());
  EXPECT_TRUE(readLog().isEmpty());

  PrijaviGresku(QStringLiteral("A"), -5, QStringLiteral("y"), false, true, nullptr);
  ASSERT_EQ(test::recordedMessages().size(), 1u);
  EXPECT_TRUE(test::recordedMessages().front().text.endsWith(QStringLiteral("-5 - y")));
  EXPECT_TRUE(readLog().isEmpty());
}

TEST_F(ErrorReport, LogEntriesAppendInPrintZones) {
  const QDateTime when(QDate(2024, 3, 5), QTime(14, 30, 0));
  const QString entry = stavkaLogaGresaka(when, QStringLiteral("racunar-sa-dugim-imenom"), QStringLiteral("ana"),
                                          QStringLiteral("tekst"));
  const QString first = entry.section(QLatin1Char('\n'), 0, 0);
  const QString date = QStringLiteral("05.03.2024 14:30:00");
  ASSERT_TRUE(first.startsWith(date));
  // Rounds the length up to whole zones of 14: the 19 characters of this date give (19 + 13) / 14
  // = 2, so the computer name starts at index 28 and the user name at 28 + 28 = 56.
  const int zones = static_cast<int>((date.size() + 13) / 14);
  EXPECT_EQ(first.indexOf(QStringLiteral("racunar")), zones * 14) << "the computer name starts a zone";
  // The 23-character computer name ends inside the second zone after it starts,
  // so the user name starts the zone after that.
  EXPECT_EQ(first.indexOf(QStringLiteral("ana")), zones * 14 + 28);
  EXPECT_TRUE(entry.endsWith(QStringLiteral("\ntekst\n\n")));

  if (date.size() >= 15 && date.size() <= 28) {
    // indexOf counts from 0 and columns from 1, so index 28 is column 29.
    EXPECT_EQ(first.indexOf(QStringLiteral("racunar")) + 1, 29) << "a date of 15 to 28 characters puts it at column 29";
  }

  UpisGreskeULog(QStringLiteral("prva"));
  UpisGreskeULog(QStringLiteral("druga"));
  const QString log = readLog();
  // The line break in front shows that the text has a line of its own below the header.
  EXPECT_TRUE(log.contains(QStringLiteral("\nprva\n\n")));
  EXPECT_TRUE(log.contains(QStringLiteral("\ndruga\n\n")));
  EXPECT_LT(log.indexOf(QStringLiteral("prva")), log.indexOf(QStringLiteral("druga")));
}

TEST_F(ErrorReport, NetworkModeLogsIntoTheDataFolder) {
  QTemporaryDir data;
  gPutBaze = data.path();
  gMreza = true;
  EXPECT_EQ(putanjaLogaGresaka(), data.filePath(QStringLiteral("GreskeNet.log")));
  UpisGreskeULog(QStringLiteral("mreza"));
  EXPECT_TRUE(QFile::exists(data.filePath(QStringLiteral("GreskeNet.log"))));
  // TearDown clears only the two names, so this test has to reset gMreza and gPutBaze itself, or
  // later entries would go to a deleted folder. The last check then sees the path fall back to the
  // other file name.
  gMreza = false;
  gPutBaze.clear();
  EXPECT_TRUE(putanjaLogaGresaka().endsWith(QStringLiteral("/Greske.log")));
}

TEST_F(ErrorReport, UnwritableLogIsPassedOverAndTheMessageStillShows) {
  QTemporaryDir data;
  // A data folder that is a regular file cannot hold a log, even for root.
  const QString notAFolder = data.filePath(QStringLiteral("file"));
  QFile blocker(notAFolder);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  // Closing leaves an empty regular file at the path that gPutBaze is about to name as a folder.
  blocker.close();
  gPutBaze = notAFolder;
  gMreza = true;
  PrijaviGresku(QStringLiteral("X"), 1, QStringLiteral("y"), true, true, nullptr);
  gMreza = false;
  gPutBaze.clear();
  EXPECT_EQ(test::recordedMessages().size(), 1u);
}

TEST(ComputerName, IsReadOrMarkedUnknown) {
  // Fills both globals. The values depend on the machine, so only their presence is checked.
  CitajImeRacunara();
  EXPECT_FALSE(gImeRacunara.isEmpty());
  EXPECT_FALSE(gWindowsKorisnik.isEmpty());
}

class ErrorReportDatabase : public test::DatabaseTest {};

TEST_P(ErrorReportDatabase, ListsTheProviderErrorsOfTheConnection) {
  // The refused query leaves its error on the connection, where the report finds it through the
  // pointer passed below.
  EXPECT_FALSE(db().execute(QStringLiteral("SELECT * FROM NemaOveTabele")));
  const QString text =
      tekstIzvestajaOGresci(QStringLiteral("Test"), db().lastErrorNumber(), db().lastErrorText(), &db());
  const qsizetype status = text.indexOf(QStringLiteral("\n Status baze: SqlStat: "));
  ASSERT_GE(status, 0) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Opis: ")));
  // The server folds unquoted names to lower case in its message while the embedded database
  // repeats them as written, so case is ignored.
  EXPECT_TRUE(text.contains(QStringLiteral("nemaovetabele"), Qt::CaseInsensitive));
  EXPECT_TRUE(text.endsWith(QLatin1Char('\n')));
  if (kind() == DbKind::Server) {
    EXPECT_TRUE(text.contains(QStringLiteral("SqlStat: 42P01"))) << "the SQLSTATE is listed";
  }

  // Once the errors are gone the status heading remains, with nothing after it.
  db().clearErrors();
  const QString clean = tekstIzvestajaOGresci(QStringLiteral("Test"), 1, QStringLiteral("x"), &db());
  EXPECT_TRUE(clean.endsWith(QStringLiteral("1 - x\n Status baze: ")));
}

// A failure kept as a value is reported later, after the connection has
// worked on, as it would have been where it happened: the same message and
// log line, and another workstation's key still told in plain words.
TEST_P(ErrorReportDatabase, AFailureKeptAsAValueIsReportedAsWhereItHappened) {
  QFile::remove(putanjaLogaGresaka());
  test::clearRecordedMessages();
  EXPECT_FALSE(db().execute(QStringLiteral("SELECT * FROM NemaOveTabele")));
  PrijaviGreskuBaze(QStringLiteral("Test"), db());
  ASSERT_EQ(test::recordedMessages().size(), 1u);
  const test::RecordedMessage odmah = test::recordedMessages().front();
  // Leaves out the header line, because it holds the time and the two reports may fall into
  // different seconds.
  const QString logOdmah = readLog().section(QLatin1Char('\n'), 1);
  // Has to be taken while the connection still holds the error, that is, before clearErrors() and
  // the statements that follow.
  const GreskaPostupka kasnije = greskaBaze(QStringLiteral("Test"), db());

  db().clearErrors();
  ASSERT_TRUE(db().execute(QStringLiteral("CREATE TABLE Kljuc (Id INTEGER PRIMARY KEY)")));
  ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Kljuc (Id) VALUES (1)")));
  QFile::remove(putanjaLogaGresaka());
  test::clearRecordedMessages();
  // This overload gets only the stored value and no connection, so whatever the message needs must
  // already be in it.
  PrijaviGresku(kasnije);
  ASSERT_EQ(test::recordedMessages().size(), 1u);
  EXPECT_EQ(test::recordedMessages().front().icon, odmah.icon);
  EXPECT_EQ(test::recordedMessages().front().text, odmah.text);
  EXPECT_EQ(readLog().section(QLatin1Char('\n'), 1), logOdmah);

  // Id 1 is already in the table, so the primary key refuses this row.
  EXPECT_FALSE(db().execute(QStringLiteral("INSERT INTO Kljuc (Id) VALUES (1)")));
  const GreskaPostupka drugde = greskaBaze(QStringLiteral("Test"), db());
  db().clearErrors();
  test::clearRecordedMessages();
  PrijaviGresku(drugde);
  ASSERT_EQ(test::recordedMessages().size(), 1u);
  // A duplicate key is shown as a plain exclamation with a fixed sentence instead of the error
  // report, and the stored value still carries that distinction after the errors were cleared.
  EXPECT_EQ(test::recordedMessages().front().icon, MessageIcon::Exclamation);
  EXPECT_EQ(test::recordedMessages().front().text, QString::fromUtf8(kIstoUpisanoDrugde));
}

ORSEK_ON_EVERY_DATABASE(ErrorReportDatabase);

}  // namespace
}  // namespace orsek
