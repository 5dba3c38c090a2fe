/*
 * Checks the helpers that turn values into SQL literals and parameters and look up tables, fields
 * and codes, first without a database and then on real ones. Tests without a database run tables
 * of cases; the process-wide settings they depend on, such as gTipKonekcije, the default locale
 * and TZ, are changed by small scope objects that put them back. The helpers fall back on the
 * global gKonekcija when given no connection, so SqlDialectDb moves the fixture's connection into
 * it for a test and back again before the base class cleans up. The ODBC test does the same for
 * its own connection through WorkingConnection.
 */
#include "foundation/SqlDialect.h"

#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Globals.h"
#include "foundation/Money.h"
#include "foundation/Recordset.h"
#include "foundation/Statement.h"
#include "support/DatabaseTest.h"
#include "support/TestEnvironment.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTime>

#include <ctime>
#include <limits>
#include <optional>
#include <vector>

namespace orsek {
namespace {

using test::DatabaseTest;

/// Sets the working database kind for one scope.
class WorkingKind {
 public:
  // The initialiser of m_saved runs before this body, so the old kind is kept before it is
  // overwritten.
  explicit WorkingKind(int kind) { gTipKonekcije = kind; }
  ~WorkingKind() { gTipKonekcije = m_saved; }

 private:
  int m_saved = gTipKonekcije;
};

/// Sets the default locale (the regional settings the program formats with) for one scope.
class DefaultLocale {
 public:
  // m_saved is built first, and a default-built QLocale is a copy of the current default, so it
  // holds the old locale by the time this body sets the new one.
  explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
  ~DefaultLocale() { QLocale::setDefault(m_saved); }

 private:
  QLocale m_saved;
};

// This locale and the next write a decimal comma and group thousands with a point, the opposite of
// what SQL text needs.
const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kMontenegrin(QLocale::Serbian, QLocale::LatinScript, QLocale::Montenegro);

// The text must be a valid amount, since the result of parse is taken without a test; meant for
// constants in the tests.
Money amount(const char* text) {
  return *Money::parse(QString::fromLatin1(text));
}

// A value that did not fit its parameter: logged, and nothing shown (the
// caller is told by the result).
bool loggedParamAdd() {
  QFile log(putanjaLogaGresaka());
  // No log file means nothing was logged, which is the state forgetParamAdd leaves.
  if (!log.open(QIODevice::ReadOnly)) return false;
  const QString text = QString::fromUtf8(log.readAll());
  return text.contains(QLatin1String("Proc:ParamAdd")) &&
         text.contains(QLatin1String("Neispravan parametar prosledjen komandi")) && test::recordedMessages().empty();
}

// Must run before the call under test; an entry left from an earlier one would satisfy
// loggedParamAdd by itself.
void forgetParamAdd() {
  QFile::remove(putanjaLogaGresaka());
  test::clearRecordedMessages();
}

// ---------------------------------------------------------------------------
// Literals

TEST(DatumSql, LiteralsOfEveryKind) {
  // Has a time of day on purpose: 14:30 must not show up in any literal, which holds either the
  // start or the end of the day.
  const QDateTime afternoon(QDate(2024, 3, 5), QTime(14, 30));
  struct Case {
    QVariant value;
    bool endOfDay;
    int kind;
    QString expected;
  };
  // Kind 2 has a pure date literal, so endOfDay changes nothing there, while kinds 1 and 3 switch
  // between 00:00:00 and 23:59:59. An unknown kind such as 7 or -1 gives an empty string for a
  // real date. The zero time is decided before the kind is looked at, which is why it gives Null
  // even for kind 7. A text that is no whole date gives NULL and none of its characters reach the
  // SQL.
  const std::vector<Case> cases = {
      {afternoon, false, 1, QStringLiteral("'2024-03-05 00:00:00'")},
      {afternoon, true, 1, QStringLiteral("'2024-03-05 23:59:59'")},
      {afternoon, false, 2, QStringLiteral("{d '2024-03-05'}")},
      {afternoon, true, 2, QStringLiteral("{d '2024-03-05'}")},
      {afternoon, false, 3, QStringLiteral("TIMESTAMP '2024-03-05 00:00:00'")},
      {afternoon, true, 3, QStringLiteral("TIMESTAMP '2024-03-05 23:59:59'")},
      {afternoon, false, 7, QString()},
      {afternoon, true, -1, QString()},
      // Every accepted form of a date gives the same literal.
      {QDate(2024, 3, 5), false, 3, QStringLiteral("TIMESTAMP '2024-03-05 00:00:00'")},
      {QStringLiteral("2024-03-05"), false, 1, QStringLiteral("'2024-03-05 00:00:00'")},
      {QStringLiteral("2024-03-05 14:30:00"), false, 1, QStringLiteral("'2024-03-05 00:00:00'")},
      {QStringLiteral("2024-03-05T14:30:00"), true, 3, QStringLiteral("TIMESTAMP '2024-03-05 23:59:59'")},
      {QStringLiteral(" 5.3.2024 "), false, 2, QStringLiteral("{d '2024-03-05'}")},
      {QStringLiteral("05.03.2024."), false, 2, QStringLiteral("{d '2024-03-05'}")},
      {QDate(1999, 12, 31), true, 1, QStringLiteral("'1999-12-31 23:59:59'")},
      // The zero time carries no day: mixed-case Null, whatever the kind.
      {QStringLiteral("0:00:00"), false, 1, QStringLiteral("Null")},
      {QStringLiteral("00:00:00"), true, 3, QStringLiteral("Null")},
      {QTime(0, 0), false, 7, QStringLiteral("Null")},
      // Not a date: upper-case NULL.
      {QVariant(), false, 1, QStringLiteral("NULL")},
      {QString(), false, 3, QStringLiteral("NULL")},
      {QStringLiteral(""), false, 3, QStringLiteral("NULL")},
      {QStringLiteral("abc"), false, 2, QStringLiteral("NULL")},
      {QStringLiteral("2024-02-30"), false, 1, QStringLiteral("NULL")},
      {QStringLiteral("12:30:00"), false, 1, QStringLiteral("NULL")},
      {QDate(), false, 3, QStringLiteral("NULL")},
      {42, false, 1, QStringLiteral("NULL")},
      {QStringLiteral("'); DROP TABLE Osoba; --"), false, 1, QStringLiteral("NULL")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DatumSql(c.value, c.endOfDay, c.kind), c.expected)
        << c.value.toString().toStdString() << " end of day " << c.endOfDay << " kind " << c.kind;
  }
}

// The inner blocks end each WorkingKind before the next one starts, so every one of them saves and
// restores the true starting kind.
TEST(DatumSql, KindZeroMeansTheWorkingKind) {
  const QDate day(2024, 3, 5);
  {
    WorkingKind k(1);
    EXPECT_EQ(DatumSql(day), QStringLiteral("'2024-03-05 00:00:00'"));
  }
  {
    WorkingKind k(2);
    EXPECT_EQ(DatumSql(day, true), QStringLiteral("{d '2024-03-05'}"));
    EXPECT_EQ(DatumSql(day, false, 3), QStringLiteral("TIMESTAMP '2024-03-05 00:00:00'"))
        << "an explicit kind wins over the working kind";
  }
  {
    WorkingKind k(3);
    EXPECT_EQ(DatumSql(day, true), QStringLiteral("TIMESTAMP '2024-03-05 23:59:59'"));
  }
}

/// Sets the local time zone for one scope.
class LocalZone {
 public:
  // TZ is read in the member initialisers, before the body overwrites it. tzset makes the C
  // library take the new value; without it local times could still follow the old zone.
  explicit LocalZone(const char* zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_saved(qgetenv("TZ")) {
    qputenv("TZ", zone);
    tzset();
  }
  // An unset TZ and an empty one mean different things to the C library, so a variable that was
  // not there is removed again instead of being set to an empty text.
  ~LocalZone() {
    if (m_had)
      qputenv("TZ", m_saved);
    else
      qunsetenv("TZ");
    tzset();
  }

 private:
  bool m_had;
  QByteArray m_saved;
};

// A date and time read as local time may not exist, and a reading that relied on it would lose the
// day. On 2024-03-31 in Podgorica the clock goes from 02:00 to 03:00, so 02:30 is no local time,
// yet the literal must still name that day.
TEST(DatumSql, TimeInADaylightSavingGapStillHasItsDay) {
  struct Case {
    const char* zone;
    QString text;
    QString expected;
  };
  const std::vector<Case> cases = {
      // 02:00 to 03:00 does not exist on the last Sunday of March here.
      {"Europe/Podgorica", QStringLiteral("2024-03-31 02:30:00"), QStringLiteral("'2024-03-31 00:00:00'")},
      {"Europe/Podgorica", QStringLiteral("2024-03-31T02:30:00"), QStringLiteral("'2024-03-31 00:00:00'")},
      // Where the clocks jump at midnight, the embedded kind's stored form of that day has no local time.
      {"America/Santiago", QStringLiteral("2024-09-08 00:00:00"), QStringLiteral("'2024-09-08 00:00:00'")},
      {"America/Santiago", QStringLiteral("2024-09-08"), QStringLiteral("'2024-09-08 00:00:00'")},
  };
  for (const Case& c : cases) {
    // Without the zone's data the C library would treat the name as UTC, which has no gap, and the
    // case would prove nothing.
    if (!QFile::exists(QStringLiteral("/usr/share/zoneinfo/") + QString::fromLatin1(c.zone))) {
      GTEST_SKIP() << "no time zone data for " << c.zone;
    }
    // Made anew in each round, so the zone is restored before the next case sets its own.
    LocalZone zone(c.zone);
    EXPECT_EQ(DatumSql(c.text, false, 1), c.expected) << c.zone << " " << c.text.toStdString();
    // FormatDatuma takes its argument by reference and writes the bare date back, so it gets a
    // variable of its own.
    QVariant value = c.text;
    EXPECT_FALSE(FormatDatuma(value, QStringLiteral("dd.MM.yyyy")).isEmpty()) << c.zone << " " << c.text.toStdString();
  }
}

TEST(BrojSql, PointAndFourDecimalsWhateverTheRegionalSettings) {
  // Zero is written as a bare 0, other amounts with all four decimals. The last case is the lowest
  // raw value, -9223372036854775808 ten-thousandths; it has no positive counterpart in 64 bits, so
  // code that drops the sign by negating would overflow on it.
  const std::vector<std::pair<Money, QString>> cases = {
      {Money(), QStringLiteral("0")},
      {amount("1234.5"), QStringLiteral("1234.5000")},
      {amount("-0.25"), QStringLiteral("-0.2500")},
      {amount("0.0001"), QStringLiteral("0.0001")},
      {amount("-0.0001"), QStringLiteral("-0.0001")},
      {amount("1234567.89"), QStringLiteral("1234567.8900")},
      {Money::fromRaw(std::numeric_limits<std::int64_t>::min()), QStringLiteral("-922337203685477.5808")},
  };
  // The expected texts are the same under all three locales: a comma from the regional settings
  // would split one number into two in an SQL list.
  for (const QLocale& locale : {QLocale::c(), kGerman, kMontenegrin}) {
    DefaultLocale regional(locale);
    for (const auto& [value, expected] : cases) {
      EXPECT_EQ(BrojSql(value), expected) << locale.name().toStdString();
    }
  }
}

// Decimals of 0 stand for the usual two, and more than four are held to the four that Money keeps,
// so 2.3456 with 9 stays 2.3456.
TEST(UCurrency, RoundsHalfToEvenAndGivesZeroForWhatIsNoNumber) {
  struct Case {
    QVariant value;
    int decimals;
    const char* expected;
  };
  // A tie goes to the even digit: 2.345 gives 2.34, 2.355 gives 2.36, and 2.25 to one decimal
  // gives 2.2. The double nearest to 2.345 lies just above the tie and the one nearest to 2.355
  // just below it, so rounding the binary value would give 2.35 both times. The expected results
  // hold only if the number is taken by its decimal digits. Whatever is no number, or is too large
  // like 1e300, becomes 0.
  const std::vector<Case> cases = {
      {QVariant(), 0, "0"},
      {QVariant(QMetaType::fromType<double>()), 0, "0"},  // a database null
      {QString(), 0, "0"},
      {QStringLiteral(""), 0, "0"},
      {QStringLiteral("   "), 0, "0"},
      {QStringLiteral("abc"), 0, "0"},
      {QStringLiteral("12abc"), 0, "0"},
      {QDate(2024, 3, 5), 0, "0"},
      {QStringLiteral("1e300"), 0, "0"},
      {1e300, 0, "0"},
      {2.345, 0, "2.34"},
      {2.355, 0, "2.36"},
      {QStringLiteral("2.345"), 0, "2.34"},
      {QStringLiteral(" -2.345 "), 0, "-2.34"},
      {2.3456, 3, "2.346"},
      {2.3456, 2, "2.35"},
      {2.3456, 4, "2.3456"},
      {2.3456, 9, "2.3456"},
      {QStringLiteral("2.5"), 1, "2.5"},
      {QStringLiteral("0.5"), 1, "0.5"},
      {QStringLiteral("2.25"), 1, "2.2"},
      {7, 0, "7"},
      {QVariant::fromValue(amount("10.005")), 0, "10.00"},
      {QStringLiteral("1234.5000"), 0, "1234.50"},  // an exact decimal as a driver gives it
  };
  for (const Case& c : cases) {
    Money result;
    // The result is declared outside, so it can be compared after the check that no exception came
    // out of the call.
    EXPECT_NO_THROW(result = UCurrency(c.value, c.decimals)) << c.value.toString().toStdString();
    EXPECT_EQ(result, amount(c.expected)) << c.value.toString().toStdString() << " with " << c.decimals
                                          << " decimals gave " << result.toSqlText().toStdString();
  }
}

TEST(UCurrency, ReadsTheRegionalDecimalComma) {
  for (const QLocale& locale : {kMontenegrin, kGerman}) {
    DefaultLocale regional(locale);
    EXPECT_EQ(UCurrency(QStringLiteral("2,5")), amount("2.5")) << locale.name().toStdString();
    EXPECT_EQ(UCurrency(QStringLiteral("2,345")), amount("2.34")) << locale.name().toStdString();
    // The point groups and the comma separates: the text means -1234.565, a tie at two decimals,
    // which goes to the even 6 and gives -1234.56.
    EXPECT_EQ(UCurrency(QStringLiteral("-1.234,565"), 2), amount("-1234.56")) << locale.name().toStdString();
    // The same point that groups thousands in this locale must count as the decimal point here, or
    // 1234.5000 would be read as 12345000.
    EXPECT_EQ(UCurrency(QStringLiteral("1234.5000")), amount("1234.5"))
        << "text from the database keeps its point under " << locale.name().toStdString();
  }
}

TEST(FormatDatuma, DateTextOrEmptyAndTheValueLosesItsTime) {
  QVariant value = QDateTime(QDate(2024, 3, 5), QTime(14, 30));
  EXPECT_EQ(FormatDatuma(value, QStringLiteral("dd.MM.yyyy")), QStringLiteral("05.03.2024"));
  // The argument is changed in place: the date with 14:30 becomes a plain QDate, type included.
  EXPECT_EQ(value, QVariant(QDate(2024, 3, 5))) << "the caller's value becomes the bare date";

  value = QStringLiteral("2024-03-05 23:10:00");
  // With no format given the result is in the form dd.MM.yyyy.
  EXPECT_EQ(FormatDatuma(value, {}), QStringLiteral("05.03.2024")) << "the program's own form, whatever the desktop";

  for (const QVariant& none : {QVariant(), QVariant(QString()), QVariant(QStringLiteral("12:00:00 AM")),
                               QVariant(QStringLiteral("abc")), QVariant(12)}) {
    // The loop's values are const and FormatDatuma takes a changeable reference; the copy also
    // shows that the failed call left its value as it was.
    QVariant copy = none;
    EXPECT_EQ(FormatDatuma(copy, QStringLiteral("dd.MM.yyyy")), QString()) << none.toString().toStdString();
    EXPECT_EQ(copy, none) << "a value that is no date is left alone";
  }
}

// The stored form is read at its fixed positions; a text that only looks like
// it (a day or an hour that does not exist) goes to the general reading.
TEST(KaoDatum, TheStoredFormAndTheOtherTextForms) {
  struct Slucaj {
    const char* tekst;
    QDate datum;  // invalid: no date
  } const slucajevi[] = {
      {"2024-03-05 00:00:00", QDate(2024, 3, 5)},
      {"2024-02-29 23:59:59", QDate(2024, 2, 29)},
      {" 2024-03-05 14:30:00 ", QDate(2024, 3, 5)},
      {"2024-03-05T14:30:00", QDate(2024, 3, 5)},
      {"2024-03-05", QDate(2024, 3, 5)},
      {"2024-03-05 14:30:00.125", QDate(2024, 3, 5)},
      {"5.3.2024", QDate(2024, 3, 5)},
      {"2023-02-29 00:00:00", QDate()},
      {"2024-03-05 25:00:00", QDate()},
      {"2024-3-5 00:00:00", QDate()},
      {"20x4-03-05 00:00:00", QDate()},
  };
  for (const Slucaj& s : slucajevi) {
    // A missing result is turned into an invalid QDate, and two invalid dates compare equal, so
    // the invalid entries of the table stand for no date.
    const std::optional<QDate> d = kaoDatum(QVariant(QString::fromLatin1(s.tekst)));
    EXPECT_EQ(d.value_or(QDate()), s.datum) << s.tekst;
  }
}

// The stored form's day and clock are the very ones Qt's calendar and clock
// make of its numbers: every day of years that test each leap rule (and the
// year 0, which has none), months and days one past their ends, and clocks
// one past theirs.
TEST(DatumProgramaUTekstu, TheDayAndClockQtMakesOfTheSameNumbers) {
  // Of these years 4, 400, 1600, 1960, 2000 and 2024 are leap years, while 100 and 1900 are
  // divisible by four and still are not. Qt's calendar has no year 0, so each of its days has to
  // be refused.
  for (const int godina : {0, 1, 4, 100, 400, 1600, 1900, 1960, 2000, 2023, 2024, 9999}) {
    // Starts at 0 and ends at 13, as the days run from 0 to 32, so numbers below and above the
    // true range are tried as well.
    for (int mesec = 0; mesec <= 13; ++mesec) {
      for (int dan = 0; dan <= 32; ++dan) {
        const QString tekst = QStringLiteral("%1-%2-%3 12:00:00")
                                  .arg(godina, 4, 10, QLatin1Char('0'))
                                  .arg(mesec, 2, 10, QLatin1Char('0'))
                                  .arg(dan, 2, 10, QLatin1Char('0'));
        // This loop uses the overload for raw bytes with a length, the clock loop below the one
        // for QString, so both are covered.
        const QByteArray bajtovi = tekst.toLatin1();
        const QDate qt(godina, mesec, dan);
        QDate datum;
        QTime vreme;
        // An ASSERT stops at the first wrong day; the loops go through more than five thousand of
        // them and would otherwise flood the report.
        ASSERT_EQ(DatumProgramaUTekstu(bajtovi.constData(), bajtovi.size(), datum, vreme), qt.isValid())
            << tekst.toStdString();
        // After a refusal the value of datum is not part of the contract tested here, so it is
        // compared just for days that exist.
        if (qt.isValid()) {
          ASSERT_EQ(datum, qt) << tekst.toStdString();
        }
      }
    }
  }
  // The day is good in all of these, so the call succeeds even for 24:60:60 and hands back an
  // invalid QTime instead. A caller that needs the clock must test vreme itself.
  for (int sat = 0; sat <= 24; ++sat) {
    for (const int minut : {0, 1, 59, 60}) {
      for (const int sekund : {0, 1, 59, 60}) {
        const QString tekst = QStringLiteral("2024-02-29 %1:%2:%3")
                                  .arg(sat, 2, 10, QLatin1Char('0'))
                                  .arg(minut, 2, 10, QLatin1Char('0'))
                                  .arg(sekund, 2, 10, QLatin1Char('0'));
        QDate datum;
        QTime vreme;
        ASSERT_TRUE(DatumProgramaUTekstu(tekst, datum, vreme)) << tekst.toStdString();
        // All invalid times compare equal, so this line also covers the clocks that do not exist;
        // the next one compares validity on its own.
        EXPECT_EQ(vreme, QTime(sat, minut, sekund)) << tekst.toStdString();
        EXPECT_EQ(vreme.isValid(), QTime(sat, minut, sekund).isValid()) << tekst.toStdString();
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Field-type classes

TEST(FieldTypeClasses, EachTypeNumberBelongsToItsOneClass) {
  enum Class { None, Text, Date, Number };
  // Neighbouring numbers may differ: 200 and 202 are text while 201 and 203 belong to no class, so
  // the classes cannot be written as plain ranges.
  const std::vector<std::pair<int, Class>> cases = {
      {129, Text},   {130, Text},  {200, Text},   {202, Text},   {7, Date},     {133, Date},   {135, Date},
      {2, Number},   {3, Number},  {4, Number},   {5, Number},   {6, Number},   {10, Number},  {11, Number},
      {14, Number},  {16, Number}, {17, Number},  {18, Number},  {19, Number},  {20, Number},  {21, Number},
      {64, Number},  {72, Number}, {128, Number}, {131, Number}, {136, Number}, {139, Number}, {204, Number},
      {205, Number}, {201, None},  {203, None},   {134, None},   {0, None},     {1, None},     {8, None},
      {12, None},    {132, None},  {-3, None},    {1000, None},
  };
  for (const auto& [tip, expected] : cases) {
    // Comparing each answer with an equality, not just expecting the right one to be true, also
    // catches a number that falls into a second class.
    EXPECT_EQ(JeTekstualnoPolje(tip), expected == Text) << tip;
    EXPECT_EQ(JeDatumskoPolje(tip), expected == Date) << tip;
    EXPECT_EQ(JeNumerickoPolje(tip), expected == Number) << tip;
  }
  // Runs over every number from -5 to 299, those missing from the table too: the three answers
  // added up may give at most 1.
  for (int tip = -5; tip < 300; ++tip) {
    EXPECT_LE(int(JeTekstualnoPolje(tip)) + int(JeDatumskoPolje(tip)) + int(JeNumerickoPolje(tip)), 1) << tip;
  }
}

TEST(FieldTypeClasses, DriverTypesFallIntoTheExpectedClass) {
  EXPECT_TRUE(JeTekstualnoPolje(adoTip(QMetaType::fromType<QString>())));
  EXPECT_TRUE(JeDatumskoPolje(adoTip(QMetaType::fromType<QDate>())));
  EXPECT_TRUE(JeDatumskoPolje(adoTip(QMetaType::fromType<QDateTime>())));
  // A bool counts as a number here, along with the integers, the double and Money.
  for (const QMetaType number :
       {QMetaType::fromType<int>(), QMetaType::fromType<qlonglong>(), QMetaType::fromType<double>(),
        QMetaType::fromType<Money>(), QMetaType::fromType<bool>()}) {
    EXPECT_TRUE(JeNumerickoPolje(adoTip(number))) << number.name();
  }
  // A bare time of day has a type number that none of the three classes takes, so code choosing by
  // class has to handle it separately.
  const int time = adoTip(QMetaType::fromType<QTime>());
  EXPECT_FALSE(JeTekstualnoPolje(time) || JeDatumskoPolje(time) || JeNumerickoPolje(time));
}

// ---------------------------------------------------------------------------
// Parameters

TEST(ParamAdd, CollectsValuesAsTheTypeWantsThem) {
  // Never opened: ParamAdd just collects values on the statement, so no database is needed here.
  Connection none;
  struct Case {
    int tip;
    // Left empty, it stands for a call with no value given, which is collected as a null.
    std::optional<QVariant> value;
    // The longest text allowed, in characters; 0 sets no limit.
    int size;
    QVariant expected;
  };
  const QVariant null;
  // Texts longer than the size are cut: Petrovic with 5 becomes Petro and with 0 stays whole. The
  // limit counts characters and not bytes, so four of Đurđević are Đurđ, although Đ takes two
  // bytes in UTF-8. Currency and Numeric both become Money, whether they come as text or as a
  // double, and a date text becomes a QDate.
  const std::vector<Case> cases = {
      {AdoTip::VarWChar, QStringLiteral(""), 0, QStringLiteral(" ")},
      {AdoTip::VarChar, QStringLiteral(""), 0, null},
      {AdoTip::Char, QStringLiteral(""), 0, null},
      {AdoTip::Integer, QStringLiteral(""), 0, null},
      {AdoTip::DBDate, QStringLiteral(""), 0, null},
      {AdoTip::VarWChar, QStringLiteral(""), 3, QStringLiteral(" ")},
      {AdoTip::VarWChar, std::nullopt, 0, null},
      {AdoTip::VarWChar, QStringLiteral("Petrovic"), 5, QStringLiteral("Petro")},
      {AdoTip::VarChar, QStringLiteral("Petro"), 5, QStringLiteral("Petro")},
      {AdoTip::VarChar, QStringLiteral("Ana"), 5, QStringLiteral("Ana")},
      {AdoTip::VarWChar, QStringLiteral("Petrovic"), 0, QStringLiteral("Petrovic")},
      {AdoTip::VarWChar, QStringLiteral("Đurđević"), 4, QStringLiteral("Đurđ")},
      {AdoTip::Integer, 7, 0, 7},
      {AdoTip::Currency, QStringLiteral("12.50"), 0, QVariant::fromValue(amount("12.5"))},
      {AdoTip::Numeric, 2.5, 0, QVariant::fromValue(amount("2.5"))},
      {AdoTip::DBDate, QStringLiteral("2024-03-05"), 0, QDate(2024, 3, 5)},
      {AdoTip::DBTimeStamp, QDate(2024, 3, 5), 0, QDate(2024, 3, 5)},
  };
  for (const Case& c : cases) {
    Statement komanda(none, QStringLiteral("SELECT ?"));
    ParamAdd(komanda, c.tip, c.value, QStringLiteral("p"), c.size);
    const std::string what = std::to_string(c.tip) + " " + (c.value ? c.value->toString().toStdString() : "(none)");
    ASSERT_EQ(komanda.parameters().size(), 1) << what;
    const QVariant got = komanda.parameters().front();
    // Nulls are compared first and apart, since a null may carry any type.
    EXPECT_EQ(got.isNull(), c.expected.isNull()) << what;
    if (!c.expected.isNull()) {
      // QVariant compares numbers across types, so 7 and 7.0 would pass as equal; the type has to
      // be checked on its own.
      EXPECT_EQ(got.metaType(), c.expected.metaType()) << what << ": " << got.metaType().name();
      EXPECT_EQ(got, c.expected) << what << ": " << got.toString().toStdString();
    }
  }
}

// Unlike UCurrency, which turns text that is no number into 0, ParamAdd refuses the value, so that
// a wrong entry does not become a stored zero.
TEST(ParamAdd, ValueThatDoesNotFitTheTypeIsLoggedLeftOutAndToldToTheCaller) {
  Connection none;
  for (const auto& [tip, value] : std::vector<std::pair<int, QVariant>>{
           {AdoTip::Integer, QStringLiteral("abc")},
           {AdoTip::Currency, QStringLiteral("12,50 EUR")},
           {AdoTip::DBDate, QStringLiteral("nije datum")},
       }) {
    // Emptied in each round, so that the entry found below belongs to this value.
    forgetParamAdd();
    Statement komanda(none, QStringLiteral("SELECT ?, ?"));
    EXPECT_TRUE(ParamAdd(komanda, AdoTip::VarWChar, QStringLiteral("prvi")));
    EXPECT_FALSE(ParamAdd(komanda, tip, value)) << tip << " " << value.toString().toStdString();
    // Just the first parameter remains: a refused value leaves no null in its place, and later
    // values would move up by one.
    EXPECT_EQ(komanda.parameters().size(), 1) << tip << " " << value.toString().toStdString();
    EXPECT_TRUE(loggedParamAdd()) << tip << " " << value.toString().toStdString();
  }
  forgetParamAdd();
}

TEST(ParamClear, DropsEveryCollectedParameter) {
  Connection none;
  Statement komanda(none, QStringLiteral("SELECT ?, ?"));
  ParamAdd(komanda, AdoTip::Integer, 1);
  ParamAdd(komanda, AdoTip::VarWChar, QStringLiteral("a"));
  ParamClear(komanda);
  EXPECT_TRUE(komanda.parameters().isEmpty());
  // Clearing a statement that has no parameters must do no harm.
  ParamClear(komanda);
  EXPECT_TRUE(komanda.parameters().isEmpty());
}

// Both helpers take the owning pointer by reference and leave it null, whether it was null already
// or held a connection that was never opened.
TEST(ZatvoriRs, EmptyReferenceStaysEmpty) {
  std::unique_ptr<Recordset> rs;
  ZatvoriRs(rs);
  EXPECT_EQ(rs, nullptr);
  std::unique_ptr<Connection> konekcija;
  ZatvoriKonekciju(konekcija);
  EXPECT_EQ(konekcija, nullptr);
  konekcija = std::make_unique<Connection>();  // never opened
  ZatvoriKonekciju(konekcija);
  EXPECT_EQ(konekcija, nullptr);
}

// ---------------------------------------------------------------------------
// On the databases: the fixture's connection is the working connection

class SqlDialectDb : public DatabaseTest {
 protected:
  // Puts the fixture's connection in the place of the global one, because most helpers are called
  // here without naming a connection.
  void SetUp() override {
    DatabaseTest::SetUp();
    // An ASSERT failing in the base class returns just from its own SetUp; without this check the
    // swap would go on without a usable connection.
    if (HasFatalFailure()) return;
    m_savedConnection = std::move(gKonekcija);
    gKonekcija = std::move(m_connection);
    gTipKonekcije = static_cast<int>(kind());
    // Tells TearDown that there is something to move back; without it, a SetUp that failed early
    // would have m_connection overwritten.
    m_swapped = true;
    test::clearRecordedMessages();
  }

  void TearDown() override {
    if (m_swapped) {
      // Done before the base class's TearDown, so that it finds its own connection again. The
      // pointer is null here when a test closed gKonekcija.
      m_connection = std::move(gKonekcija);
      gKonekcija = std::move(m_savedConnection);
    }
    gTipKonekcije = m_savedKind;
    test::clearRecordedMessages();
    DatabaseTest::TearDown();
  }

  // Valid as long as gKonekcija is set; after ZatvoriKonekciju(gKonekcija) there is nothing to
  // refer to.
  Connection& work() { return *gKonekcija; }

  // A failed ASSERT ends this helper and not the test that called it: the statement's error is
  // recorded and the test body goes on.
  void exec(const QString& sql, const QVariantList& params = {}) {
    ASSERT_TRUE(work().execute(sql, params)) << sql.toStdString() << ": " << work().lastErrorText().toStdString();
  }

  // Gives the first value of the first row as a number, so it also serves to read a single Id. On
  // an error it returns -1, which no expected count equals.
  int count(const QString& sql, const QVariantList& params = {}) {
    const auto n = work().scalar(sql, params);
    EXPECT_TRUE(n.has_value()) << sql.toStdString() << ": " << work().lastErrorText().toStdString();
    return n ? n->toInt() : -1;
  }

  bool server() const { return kind() == DbKind::Server; }

 private:
  std::unique_ptr<Connection> m_savedConnection;
  // Read when the fixture object is built, before SetUp changes the kind, so TearDown can restore
  // it even if SetUp stopped early.
  int m_savedKind = gTipKonekcije;
  bool m_swapped = false;
};

TEST_P(SqlDialectDb, TableIsFoundInAnyLetterCaseAndOnlyByItsWholeName) {
  exec(QStringLiteral("CREATE TABLE Osoba (Osoba VARCHAR(10))"));
  for (const char* name : {"Osoba", "OSOBA", "osoba", "oSoBa"}) {
    EXPECT_TRUE(PostojiTabela(QString::fromLatin1(name))) << name;
  }
  // The sign % and the underscore in Os_ba would match Osoba if the name were used as a LIKE
  // pattern, and the quotes would end a literal if it were pasted into the SQL. Both have to count
  // as plain characters of a name.
  for (const char* name : {"Osob", "Osoba2", "", "Osoba'", "x' OR '1'='1", "%", "Os_ba"}) {
    EXPECT_FALSE(PostojiTabela(QString::fromLatin1(name))) << name;
  }
  EXPECT_TRUE(test::recordedMessages().empty()) << "existence tests never show a message";
  EXPECT_TRUE(PostojiTabela(QStringLiteral("Osoba"))) << "the working connection still works";
  // Many names in one reading, by the same rule: those missing, as asked.
  const QStringList nedostaju{QStringLiteral("Osob"), QStringLiteral("Osoba2"), QStringLiteral("x' OR '1'='1"),
                              QStringLiteral("%"), QStringLiteral("Os_ba")};
  // The names that exist are put around the missing ones in other letter cases; they drop out and
  // the rest keeps the order asked.
  EXPECT_EQ(NedostajuceTabele(QStringList{QStringLiteral("OSOBA")} + nedostaju + QStringList{QStringLiteral("osoba")}),
            nedostaju);

  // Another connection to the same database, given explicitly.
  Connection other(connectionString());
  ASSERT_TRUE(other.open());
  EXPECT_TRUE(PostojiTabela(QStringLiteral("osoba"), &other));
  other.close();
  // An explicit connection is used as it is: a closed one is neither reopened nor replaced by the
  // working connection, which does have the table.
  EXPECT_FALSE(PostojiTabela(QStringLiteral("Osoba"), &other)) << "a closed connection has no tables";
  Connection never(connectionString());
  EXPECT_FALSE(PostojiTabela(QStringLiteral("Osoba"), &never));
  EXPECT_TRUE(test::recordedMessages().empty());
}

TEST_P(SqlDialectDb, ViewCountsAsTableOnTheServerOnly) {
  exec(QStringLiteral("CREATE TABLE Osoba (Osoba VARCHAR(10), Ime VARCHAR(60))"));
  exec(QStringLiteral("CREATE VIEW AktivniRadnici AS SELECT Osoba, Ime FROM Osoba"));

  EXPECT_TRUE(PostojiView(QStringLiteral("AktivniRadnici")));
  EXPECT_TRUE(PostojiView(QStringLiteral("aktivniradnici")));
  EXPECT_FALSE(PostojiView(QStringLiteral("Osoba"))) << "a table is no view";
  EXPECT_FALSE(PostojiView(QStringLiteral("Nema")));
  EXPECT_FALSE(PostojiView(QStringLiteral("Aktivni'Radnici")));

  // The server's list of tables includes views, so the name counts as a table there and not in the
  // embedded kind. PostojiView tells the two apart on both.
  EXPECT_EQ(PostojiTabela(QStringLiteral("AKTIVNIRADNICI")), server());
  EXPECT_EQ(NedostajuceTabele({QStringLiteral("AktivniRadnici"), QStringLiteral("Osoba")}),
            server() ? QStringList() : QStringList{QStringLiteral("AktivniRadnici")});
  EXPECT_TRUE(test::recordedMessages().empty());
}

TEST_P(SqlDialectDb, ProceduresExistOnTheServerOnly) {
  exec(QStringLiteral("CREATE TABLE Osoba (Osoba VARCHAR(10))"));
  if (server()) {
    // PostgreSQL folds an unquoted name to lower case, so the function is stored as obracunplate
    // and the mixed-case name must be matched without regard to case.
    exec(
        QStringLiteral("CREATE FUNCTION ObracunPlate(godina integer) RETURNS integer LANGUAGE sql AS "
                       "'SELECT godina + 1'"));
    EXPECT_TRUE(PostojiProcedura(QStringLiteral("ObracunPlate")));
    EXPECT_TRUE(PostojiProcedura(QStringLiteral("OBRACUNPLATE")));
    Connection other(connectionString());
    ASSERT_TRUE(other.open());
    EXPECT_TRUE(PostojiProcedura(QStringLiteral("obracunplate"), &other));
    other.close();
    EXPECT_FALSE(PostojiProcedura(QStringLiteral("obracunplate"), &other));
  }
  EXPECT_FALSE(PostojiProcedura(QStringLiteral("Osoba"))) << "a table is no procedure";
  EXPECT_FALSE(PostojiProcedura(QStringLiteral("Nema")));
  EXPECT_FALSE(PostojiProcedura(QStringLiteral("x') OR ('1'='1")));
  if (!server()) {
    // SQLite does have a built-in function of this name, but it is no procedure of the database.
    EXPECT_FALSE(PostojiProcedura(QStringLiteral("sqlite_version")));
  }
}

TEST_P(SqlDialectDb, NothingExistsWithoutAnOpenWorkingConnection) {
  exec(QStringLiteral("CREATE TABLE Osoba (Osoba VARCHAR(10))"));
  exec(QStringLiteral("CREATE VIEW VOsoba AS SELECT Osoba FROM Osoba"));
  // First case: the connection object exists but is closed. The tables made above are still in the
  // database, so a false here is about the connection.
  work().close();
  EXPECT_FALSE(PostojiTabela(QStringLiteral("Osoba")));
  EXPECT_FALSE(PostojiView(QStringLiteral("VOsoba")));
  EXPECT_FALSE(PostojiProcedura(QStringLiteral("VOsoba")));
  EXPECT_EQ(SledeciBroj(QStringLiteral("Osoba"), QStringLiteral("Osoba")), std::nullopt);

  // Second case: there is no connection object at all, and each helper has to cope with a null
  // gKonekcija. From here on work() may not be called.
  ZatvoriKonekciju(gKonekcija);
  EXPECT_EQ(gKonekcija, nullptr);
  EXPECT_FALSE(PostojiTabela(QStringLiteral("Osoba")));
  EXPECT_FALSE(PostojiView(QStringLiteral("VOsoba")));
  EXPECT_FALSE(PostojiProcedura(QStringLiteral("VOsoba")));
  EXPECT_EQ(SledeciBroj(QStringLiteral("Osoba"), QStringLiteral("Osoba")), std::nullopt);
  EXPECT_TRUE(test::recordedMessages().empty());
}

TEST_P(SqlDialectDb, ClosingTheConnectionEndsItsUse) {
  exec(QStringLiteral("CREATE TABLE Osoba (Osoba VARCHAR(10))"));
  auto konekcija = std::make_unique<Connection>(connectionString());
  ASSERT_TRUE(konekcija->open());
  // Points into what konekcija owns, so it may not be used after the closing below.
  Connection* raw = konekcija.get();
  EXPECT_TRUE(PostojiTabela(QStringLiteral("Osoba"), raw));
  ZatvoriKonekciju(konekcija);
  EXPECT_EQ(konekcija, nullptr);
  EXPECT_TRUE(PostojiTabela(QStringLiteral("Osoba"))) << "other connections are not touched";
}

TEST_P(SqlDialectDb, FieldIsFoundInAnyLetterCase) {
  exec(QStringLiteral("CREATE TABLE Osoba (Osoba VARCHAR(10), Ime VARCHAR(60))"));
  Recordset rs;
  ASSERT_TRUE(rs.open(work(), QStringLiteral("SELECT Osoba, Ime AS ImeOsobe FROM Osoba")));
  EXPECT_TRUE(PostojiPolje(&rs, QStringLiteral("osoba")));
  EXPECT_TRUE(PostojiPolje(&rs, QStringLiteral("OSOBA")));
  EXPECT_TRUE(PostojiPolje(&rs, QStringLiteral("imeosobe")));
  // The query renames Ime to ImeOsobe, and the recordset knows its fields by the names of the
  // result and not of the table.
  EXPECT_FALSE(PostojiPolje(&rs, QStringLiteral("Ime"))) << "the field has its alias";
  EXPECT_FALSE(PostojiPolje(&rs, QStringLiteral("Osob")));
  EXPECT_FALSE(PostojiPolje(&rs, QString()));
  EXPECT_FALSE(PostojiPolje(nullptr, QStringLiteral("Osoba")));
  rs.close();
  EXPECT_FALSE(PostojiPolje(&rs, QStringLiteral("Osoba"))) << "a closed recordset has no fields";
  Recordset never;
  EXPECT_FALSE(PostojiPolje(&never, QStringLiteral("Osoba")));
}

TEST_P(SqlDialectDb, DateLiteralsSelectTheRightDays) {
  exec(QStringLiteral("CREATE TABLE Isplata (Id INTEGER, Datum DATE, Vreme TIMESTAMP, Iznos NUMERIC(19,4))"));
  // Rows written the ordinary way, with bound values.
  const QList<QVariantList> rows = {
      {1, QDate(2024, 3, 4), QDateTime(QDate(2024, 3, 4), QTime(23, 59, 59)), QVariant::fromValue(amount("100"))},
      {2, QDate(2024, 3, 5), QDateTime(QDate(2024, 3, 5), QTime(0, 0)), QVariant::fromValue(amount("1234.5"))},
      {3, QDate(2024, 3, 5), QDateTime(QDate(2024, 3, 5), QTime(14, 30)), QVariant::fromValue(amount("-0.25"))},
      {4, QDate(2024, 3, 6), QDateTime(QDate(2024, 3, 6), QTime(0, 0)), QVariant::fromValue(amount("0"))},
  };
  for (const auto& row : rows) {
    exec(QStringLiteral("INSERT INTO Isplata (Id, Datum, Vreme, Iznos) VALUES (?, ?, ?, ?)"), row);
  }
  const QDateTime afternoon(QDate(2024, 3, 5), QTime(14, 30));
  const QString from = DatumSql(afternoon);
  const QString to = DatumSql(afternoon, true);

  // Rows 2 and 3 lie on the day itself. With row 1 before it and row 4 after it, that gives 2 for
  // equal, 1 for less and 3 for greater or equal.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Isplata WHERE Datum = ") + from), 2);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Isplata WHERE Datum < ") + from), 1);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Isplata WHERE Datum >= ") + from), 3);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Isplata WHERE Datum BETWEEN %1 AND %2").arg(from, to)), 2);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Isplata WHERE Vreme BETWEEN %1 AND %2").arg(from, to)), 2)
      << "the end-of-day bound takes in the afternoon and leaves out the next midnight";
  // Row 4, at midnight of 6 March, is the one row later than 23:59:59 on the 5th.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Isplata WHERE Vreme > ") + to), 1);

  // A literal written into the table reads back like a bound date.
  exec(QStringLiteral("INSERT INTO Isplata (Id, Datum) VALUES (5, %1)").arg(DatumSql(QStringLiteral("7.3.2024"))));
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Isplata WHERE Datum = ?"), {QDate(2024, 3, 7)}), 1);
  exec(QStringLiteral("INSERT INTO Isplata (Id, Datum) VALUES (6, %1)").arg(DatumSql(QStringLiteral("abc"))));
  exec(QStringLiteral("INSERT INTO Isplata (Id, Datum) VALUES (7, %1)").arg(DatumSql(QStringLiteral("0:00:00"))));
  // Rows 6 and 7: both spellings, NULL for a text that is no date and Null for the zero time, are
  // stored as a database null.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Isplata WHERE Datum IS NULL")), 2);

  // Amounts as number literals, also where the regional decimal separator is a comma.
  DefaultLocale regional(kGerman);
  // These queries select Id and not a count, so the number compared is the Id of the row found: 2,
  // then 3, then 4. Rows 5 to 7 have no Iznos and cannot match the zero.
  EXPECT_EQ(count(QStringLiteral("SELECT Id FROM Isplata WHERE Iznos = ") + BrojSql(amount("1234.5"))), 2);
  EXPECT_EQ(count(QStringLiteral("SELECT Id FROM Isplata WHERE Iznos = ") + BrojSql(amount("-0.25"))), 3);
  EXPECT_EQ(count(QStringLiteral("SELECT Id FROM Isplata WHERE Iznos = ") + BrojSql(Money())), 4);
}

TEST_P(SqlDialectDb, CollectedParametersReachTheDatabase) {
  exec(
      QStringLiteral("CREATE TABLE Osoba (Id INTEGER, Ime VARCHAR(60), Napomena VARCHAR(60), Sifra VARCHAR(5), "
                     "Plata NUMERIC(19,4), Datum DATE)"));
  // The question marks are filled by position, so the ParamAdd calls below must follow the order
  // of the columns.
  Statement insert(
      work(), QStringLiteral("INSERT INTO Osoba (Id, Ime, Napomena, Sifra, Plata, Datum) VALUES (?, ?, ?, ?, ?, ?)"));
  ParamAdd(insert, AdoTip::Integer, 1);
  ParamAdd(insert, AdoTip::VarWChar, QStringLiteral(""));
  ParamAdd(insert, AdoTip::VarChar, QStringLiteral(""));
  // Cut to 5 characters to fit Sifra VARCHAR(5); PostgreSQL would refuse the whole row for a
  // longer text.
  ParamAdd(insert, AdoTip::VarWChar, QStringLiteral("Petrovic"), QStringLiteral("Sifra"), 5);
  ParamAdd(insert, AdoTip::Currency, QStringLiteral("1234.5678"));
  ParamAdd(insert, AdoTip::DBDate, QStringLiteral("5.3.2024"));
  ASSERT_TRUE(insert.execute()) << work().lastErrorText().toStdString();

  Recordset rs;
  ASSERT_TRUE(rs.open(work(), QStringLiteral("SELECT Ime, Napomena, Sifra, Plata FROM Osoba WHERE Id = 1")));
  EXPECT_EQ(rs.text(u"Ime"), QStringLiteral(" "));
  EXPECT_TRUE(rs.isNull(u"Napomena"));
  EXPECT_EQ(rs.text(u"Sifra"), QStringLiteral("Petro"));
  EXPECT_EQ(rs.money(u"Plata"), amount("1234.5678"));
  // The date went in as the text 5.3.2024 and is looked up by a literal, so both ways of writing a
  // day must agree in the database.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Osoba WHERE Datum = ") + DatumSql(QDate(2024, 3, 5))), 1);

  // The statement is used again, and new values are added after the old ones; without this there
  // would be twelve for six question marks at the end.
  ParamClear(insert);
  ParamAdd(insert, AdoTip::Integer, 2);
  ParamAdd(insert, AdoTip::VarWChar, QStringLiteral("Ana"));
  ParamAdd(insert, AdoTip::VarWChar);
  ParamAdd(insert, AdoTip::VarWChar, QStringLiteral("0002"));
  forgetParamAdd();
  // The refused value takes up no place, so position 5 is still open and the null added below
  // fills it. If a caller went on without a replacement, the date would land in Plata.
  EXPECT_FALSE(ParamAdd(insert, AdoTip::Currency, QStringLiteral("x")));  // logged, not added
  EXPECT_TRUE(loggedParamAdd());
  EXPECT_EQ(insert.parameters().size(), 4);
  ParamAdd(insert, AdoTip::Currency);
  ParamAdd(insert, AdoTip::DBDate);
  ASSERT_TRUE(insert.execute()) << work().lastErrorText().toStdString();
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Osoba WHERE Id = 2 AND Napomena IS NULL AND Plata IS NULL")), 1);
}

TEST_P(SqlDialectDb, ClosingARecordsetDropsItsPendingEdit) {
  exec(QStringLiteral("CREATE TABLE Osoba (Osoba VARCHAR(10) PRIMARY KEY, Ime VARCHAR(60))"));
  exec(QStringLiteral("INSERT INTO Osoba (Osoba, Ime) VALUES ('0001', 'Ana')"));
  auto rs = std::make_unique<Recordset>();
  ASSERT_TRUE(rs->open(work(), QStringLiteral("SELECT Osoba, Ime FROM Osoba")));
  // Names the table and its key column, which the recordset needs to write changes back.
  rs->setUpdateTarget(QStringLiteral("Osoba"), {QStringLiteral("Osoba")});
  ASSERT_TRUE(rs->setValue(u"Ime", QStringLiteral("Bojana")));
  // The change to Bojana is still pending at this point; closing drops it rather than saving it,
  // so the table keeps Ana.
  ZatvoriRs(rs);
  EXPECT_EQ(rs, nullptr);
  EXPECT_EQ(work().scalar(QStringLiteral("SELECT Ime FROM Osoba"))->toString(), QStringLiteral("Ana"));

  rs = std::make_unique<Recordset>();
  ASSERT_TRUE(rs->open(work(), QStringLiteral("SELECT Osoba, Ime FROM Osoba")));
  rs->setUpdateTarget(QStringLiteral("Osoba"), {QStringLiteral("Osoba")});
  // The same for a row that was begun but not saved: the count stays at 1.
  rs->addNew();
  rs->setValue(u"Osoba", QStringLiteral("0002"));
  ZatvoriRs(rs);
  EXPECT_EQ(rs, nullptr);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Osoba")), 1);
}

class SearchBox : public SqlDialectDb {
 protected:
  void SetUp() override {
    SqlDialectDb::SetUp();
    // Without a working connection the statements below would have nothing to run on.
    if (HasFatalFailure()) return;
    exec(
        QStringLiteral("CREATE TABLE Osoba (Osoba VARCHAR(10), Ime VARCHAR(60), Plata NUMERIC(19,4), "
                       "Datum DATE, Broj INTEGER)"));
    // Petar and pero share the prefix pe and also the date 5 March, so a search for either shows
    // which of two matches is taken. Position 0 is code 0001 and position 3 is code 0004.
    const QList<QVariantList> rows = {
        {QStringLiteral("0001"), QStringLiteral("Ana"), QVariant::fromValue(amount("1000.5")), QDate(2024, 1, 15), 10},
        {QStringLiteral("0002"), QStringLiteral("Petar"), QVariant::fromValue(amount("900")), QDate(2024, 3, 5), 20},
        {QStringLiteral("0003"), QStringLiteral("pero"), QVariant::fromValue(amount("80.5")), QDate(2024, 3, 5), 30},
        {QStringLiteral("0004"), QStringLiteral("Zoran"), QVariant::fromValue(amount("-12")), QDate(2024, 6, 30), 40},
    };
    for (const auto& row : rows) {
      exec(QStringLiteral("INSERT INTO Osoba (Osoba, Ime, Plata, Datum, Broj) VALUES (?, ?, ?, ?, ?)"), row);
    }
    ASSERT_TRUE(m_rs.open(work(), QStringLiteral("SELECT Osoba, Ime, Plata, Datum, Broj FROM Osoba ORDER BY Osoba")));
  }

  /// The code of the current row after searching `field` for `text` from the row of `start`.
  QString search(const char* field, const QString& text, int start) {
    // The starting row matters in two ways: a search without a match must stay on it, and one with
    // a match must not begin from it.
    m_rs.moveTo(start);
    // The result is false in all of these searches, found or not, so success can be read just from
    // the row the recordset stands on.
    EXPECT_FALSE(TraziUPolju(QString::fromLatin1(field), m_rs, text));
    return m_rs.text(u"Osoba");
  }

  Recordset m_rs;
};

TEST_P(SearchBox, MovesToTheFirstMatchOrStaysWhereItWas) {
  struct Case {
    const char* field;
    QString text;
    // Counted from 0, while the codes count from 1: start 2 with no match expects 0003.
    int start;  // position before the search
    const char* expected;
  };
  // Searching Pe from the last row gives 0002, so the search begins at the top. PER passes over
  // Petar and stops at pero. Numbers match by value and whole: 80.50 finds 80.5, but 90 does not
  // find 900 and 3 does not find 30, so the row stays where it was.
  const std::vector<Case> cases = {
      // Text: a prefix, without regard to case, searched from the first row.
      {"Ime", QStringLiteral("Pe"), 3, "0002"},
      {"Ime", QStringLiteral("pe"), 0, "0002"},
      {"Ime", QStringLiteral("PER"), 1, "0003"},
      {"Ime", QStringLiteral("Ana"), 2, "0001"},
      {"ime", QStringLiteral("z"), 0, "0004"},
      {"Ime", QString(), 2, "0001"},
      {"Ime", QStringLiteral("Xy"), 2, "0003"},
      {"Ime", QStringLiteral("ar"), 0, "0001"},  // not a prefix anywhere
      {"Ime", QStringLiteral("P%"), 0, "0001"},  // no pattern characters
      {"Ime", QStringLiteral("Pe'"), 3, "0004"},
      {"Osoba", QStringLiteral("0003"), 0, "0003"},
      // Dates in the form the database keeps them.
      {"Datum", QStringLiteral("2024-03-05"), 3, "0002"},
      {"Datum", QStringLiteral("2024-06-30"), 0, "0004"},
      {"Datum", QStringLiteral("2000-01-01"), 2, "0003"},
      // Numbers by value, with a point or a comma.
      {"Plata", QStringLiteral("900"), 3, "0002"},
      {"Plata", QStringLiteral("1000,5"), 3, "0001"},
      {"Plata", QStringLiteral("80.50"), 0, "0003"},
      {"Plata", QStringLiteral("-12"), 0, "0004"},
      {"Plata", QStringLiteral("90"), 2, "0003"},
      {"Plata", QStringLiteral("12a"), 2, "0003"},
      {"Plata", QString(), 1, "0002"},
      {"Broj", QStringLiteral("30"), 0, "0003"},
      {"Broj", QStringLiteral("3"), 1, "0002"},
      // An unknown field leaves the position alone.
      {"Nema", QStringLiteral("Ana"), 2, "0003"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(search(c.field, c.text, c.start), QString::fromLatin1(c.expected))
        << c.field << " '" << c.text.toStdString() << "' from row " << c.start;
  }
  EXPECT_TRUE(test::recordedMessages().empty());
}

TEST_P(SearchBox, DatesAreFoundByDayInAnyForm) {
  // The class depends on the type the driver reports for the column and not on the one in CREATE
  // TABLE.
  const int type = adoTip(m_rs.fieldType(m_rs.fieldIndex(u"Datum")));
  if (!JeDatumskoPolje(type)) {
    // The SQLite driver reports a DATE column as text, so the recordset cannot
    // tell it from a text field; it is then searched by prefix.
    GTEST_SKIP() << "the recordset reports the DATE column as type " << type << ", not as a date";
  }
  struct Case {
    QString text;
    int start;
    const char* expected;
  };
  // The text must be a whole date: 2024 and 2024-03 leave the row alone, whereas a prefix search
  // would have found one. A time of day after the date is ignored, so 14:30 on 5 March finds the
  // first row of that day.
  const std::vector<Case> cases = {
      {QStringLiteral("2024-03-05"), 3, "0002"},  {QStringLiteral("30.6.2024"), 0, "0004"},
      {QStringLiteral("15.01.2024."), 3, "0001"}, {QStringLiteral("2024-03-05 14:30:00"), 0, "0002"},
      {QStringLiteral("1.1.2000"), 2, "0003"},    {QStringLiteral("nije datum"), 1, "0002"},
      {QStringLiteral("2024"), 1, "0002"},        {QStringLiteral("2024-03"), 3, "0004"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(search("Datum", c.text, c.start), QString::fromLatin1(c.expected))
        << "'" << c.text.toStdString() << "' from row " << c.start;
  }
}

TEST_P(SearchBox, SearchesTheRowsShownInTheirOrder) {
  // Sorted downwards, the rows run 0004, 0003, 0002, 0001, so the first name with pe is pero and
  // not Petar, the match in the earlier test.
  m_rs.sort({{QStringLiteral("Osoba"), true}});
  EXPECT_EQ(search("Ime", QStringLiteral("pe"), 0), QStringLiteral("0003")) << "the first match in the order shown";
}

TEST_P(SqlDialectDb, NextCodeFollowsTheHighestNumber) {
  exec(QStringLiteral("CREATE TABLE Osoba (Osoba VARCHAR(10), Ime VARCHAR(60))"));
  struct Case {
    QStringList codes;
    const char* expected;
  };
  QStringList upTo123;
  // Codes 0001 to 0123, padded to four places, so the highest of many has to be found.
  for (int i = 1; i <= 123; ++i) upTo123 << QString::number(i).rightJustified(4, QLatin1Char('0'));
  // The code with the highest number is raised by one and padded to that code's own length: 0099
  // gives 0100, and 9999 outgrows it to 10000. Where 12 and 0012 tie, the longer one sets the
  // length, hence 0013. Letters after the digits count towards the length but not the number:
  // 0012A has five characters and the number 12, which gives 00013, and abc has three and no
  // number, which gives 001. An empty table starts at 0001.
  const std::vector<Case> cases = {
      {{}, "0001"},
      {upTo123, "0124"},
      {{QStringLiteral("0007")}, "0008"},
      {{QStringLiteral("0099"), QStringLiteral("0010")}, "0100"},
      {{QStringLiteral("9999"), QStringLiteral("0123")}, "10000"},
      {{QStringLiteral("0009"), QStringLiteral("10")}, "11"},  // by number, not in text order
      {{QStringLiteral("12"), QStringLiteral("0012")}, "0013"},
      {{QStringLiteral(" 41 "), QStringLiteral("5")}, "42"},
      {{QStringLiteral("0012A")}, "00013"},
      {{QStringLiteral("abc")}, "001"},
  };
  for (const Case& c : cases) {
    exec(QStringLiteral("DELETE FROM Osoba"));
    for (const QString& code : c.codes) exec(QStringLiteral("INSERT INTO Osoba (Osoba) VALUES (?)"), {code});
    // Every case also has a row with a null code, even the one listing no codes; it must neither
    // count nor disturb the result.
    exec(QStringLiteral("INSERT INTO Osoba (Osoba, Ime) VALUES (NULL, 'bez sifre')"));
    // Turns a missing result into a text, so a failure prints what came back instead of an empty
    // optional.
    EXPECT_EQ(SledeciBroj(QStringLiteral("Osoba"), QStringLiteral("Osoba")).value_or(QStringLiteral("(none)")),
              QString::fromLatin1(c.expected))
        << c.codes.join(QLatin1Char(',')).toStdString();
  }
  exec(QStringLiteral("DELETE FROM Osoba"));
  exec(QStringLiteral("INSERT INTO Osoba (Osoba) VALUES ('0041')"));
  EXPECT_EQ(SledeciBroj(QStringLiteral("OSOBA"), QStringLiteral("osoba")), QStringLiteral("0042"))
      << "names in any letter case";

  exec(QStringLiteral("CREATE TABLE Opstina (Sifra INTEGER)"));
  exec(QStringLiteral("INSERT INTO Opstina (Sifra) VALUES (5), (41), (9)"));
  // The column is an integer here: 41 is the highest and two digits long, so the result is 42 with
  // no zeros in front.
  EXPECT_EQ(SledeciBroj(QStringLiteral("Sifra"), QStringLiteral("Opstina")), QStringLiteral("42"));
}

TEST_P(SqlDialectDb, NextCodeRefusesNamesNotInTheSchema) {
  exec(QStringLiteral("CREATE TABLE Osoba (Osoba VARCHAR(10))"));
  exec(QStringLiteral("INSERT INTO Osoba (Osoba) VALUES ('0001')"));
  struct Case {
    const char* column;
    const char* table;
  };
  // Table and column names cannot be bound as parameters, so they have to name something in the
  // schema before they go into the SQL. A whole statement placed in either one is simply an
  // unknown name.
  for (const Case& c : std::vector<Case>{{"Sifra", "Osoba"},
                                         {"Osoba", "Nema"},
                                         {"Osoba", "Osoba; DROP TABLE Osoba"},
                                         {"Osoba) FROM Osoba; DROP TABLE Osoba; --", "Osoba"},
                                         {"", "Osoba"},
                                         {"Osoba", ""}}) {
    // Cleared in each round, so that the error found below was left by this call.
    work().clearErrors();
    EXPECT_EQ(SledeciBroj(QString::fromLatin1(c.column), QString::fromLatin1(c.table)), std::nullopt)
        << c.column << " / " << c.table;
    EXPECT_FALSE(work().errors().isEmpty()) << "the caller finds the reason on the connection";
  }
  // Still there, so nothing placed in the names was carried out, and the call below shows that the
  // connection still works.
  EXPECT_TRUE(PostojiTabela(QStringLiteral("Osoba")));
  EXPECT_EQ(SledeciBroj(QStringLiteral("Osoba"), QStringLiteral("Osoba")), QStringLiteral("0002"));
}

TEST_P(SqlDialectDb, NextCodeRefusesACodeTooLargeToCountOn) {
  exec(QStringLiteral("CREATE TABLE Osoba (Osoba VARCHAR(30))"));
  // The first number has 24 digits and does not fit in 64 bits. The second is the largest unsigned
  // 64-bit value, which fits, but adding one would wrap round to 0.
  for (const char* code : {"123456789012345678901234", "18446744073709551615"}) {
    exec(QStringLiteral("DELETE FROM Osoba"));
    // With 0001 beside it, passing over the large code would give 0002, a number lower than one in
    // use; the call must refuse instead.
    exec(QStringLiteral("INSERT INTO Osoba (Osoba) VALUES ('0001'), (?)"), {QString::fromLatin1(code)});
    work().clearErrors();
    EXPECT_EQ(SledeciBroj(QStringLiteral("Osoba"), QStringLiteral("Osoba")), std::nullopt) << code;
    ASSERT_FALSE(work().errors().isEmpty()) << code;
    // The message names the code at fault, so the user can find the row.
    EXPECT_TRUE(work().lastErrorText().contains(QString::fromLatin1(code))) << work().lastErrorText().toStdString();
  }
}

// A TEST_P body is just a pattern; without this line gtest would have no database to run the tests
// of the class on.
ORSEK_ON_EVERY_DATABASE(SqlDialectDb);

/// Makes a connection the working connection for one scope.
class WorkingConnection {
 public:
  // The old connection and kind are saved in the initialisers, before the body replaces them.
  explicit WorkingConnection(std::unique_ptr<Connection> konekcija)
      : m_savedConnection(std::move(gKonekcija)), m_savedKind(gTipKonekcije) {
    // Read before the move in the next line, after which konekcija is null.
    gTipKonekcije = static_cast<int>(konekcija->kind());
    gKonekcija = std::move(konekcija);
  }
  // The assignment destroys the connection given for this scope and puts the earlier one back,
  // even when an ASSERT leaves the test early.
  ~WorkingConnection() {
    gKonekcija = std::move(m_savedConnection);
    gTipKonekcije = m_savedKind;
  }

 private:
  std::unique_ptr<Connection> m_savedConnection;
  int m_savedKind;
};

// The ODBC kind, through unixODBC and the SQLite ODBC driver that the test
// set-up installs: its existence tests and its date literal.
TEST(OdbcDialect, ExistenceTestsAndDateLiteralsThroughTheDriverManager) {
  // Declared first and so destroyed last, after the connections that have the file open.
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("odbc.db"));
  {
    // The file is made through the program's own SQLite connection, in a block of its own so that
    // this connection is gone before ODBC opens the same file.
    Connection create(QStringLiteral("Provider=SQLite;Data Source=") + file);
    ASSERT_TRUE(create.open(OpenMode::CreateIfMissing));
    ASSERT_TRUE(create.execute(QStringLiteral("CREATE TABLE Isplata (Sifra VARCHAR(4), Datum DATE)")));
    ASSERT_TRUE(create.execute(QStringLiteral("CREATE VIEW VIsplata AS SELECT Sifra FROM Isplata")));
  }
  auto odbc = std::make_unique<Connection>(QStringLiteral("Provider=MSDASQL;Driver=SQLite3;Database=") + file);
  ASSERT_EQ(odbc->kind(), DbKind::Odbc);
  ASSERT_TRUE(odbc->open()) << odbc->lastErrorText().toStdString();
  WorkingConnection working(std::move(odbc));
  // Refers to the connection that working put in place, so it is valid to the end of the test.
  Connection& c = *gKonekcija;
  // Ties the ODBC kind to the number 2, the one for which DatumSql writes the form {d
  // '2024-03-05'}.
  ASSERT_EQ(gTipKonekcije, 2);

  EXPECT_TRUE(PostojiTabela(QStringLiteral("ISPLATA")));
  EXPECT_FALSE(PostojiTabela(QStringLiteral("Isplat")));
  EXPECT_TRUE(PostojiView(QStringLiteral("visplata")));
  EXPECT_FALSE(PostojiView(QStringLiteral("Isplata")));
  EXPECT_FALSE(PostojiProcedura(QStringLiteral("Isplata")));

  // Two of the three rows fall on 5 March, the day the literal below asks for, and 0010 is the
  // highest code.
  for (const auto& [code, day] : {std::pair{"0007", QDate(2024, 3, 4)}, std::pair{"0009", QDate(2024, 3, 5)},
                                  std::pair{"0010", QDate(2024, 3, 5)}}) {
    ASSERT_TRUE(
        c.execute(QStringLiteral("INSERT INTO Isplata (Sifra, Datum) VALUES (?, ?)"), {QString::fromLatin1(code), day}))
        << c.lastErrorText().toStdString();
  }
  // The time 14:30 is dropped by the literal. The rows are found only if the driver understands
  // the braces, which are ODBC's own notation and not plain SQL.
  const auto count = c.scalar(QStringLiteral("SELECT COUNT(*) FROM Isplata WHERE Datum = ") +
                              DatumSql(QDateTime(QDate(2024, 3, 5), QTime(14, 30))));
  ASSERT_TRUE(count.has_value()) << c.lastErrorText().toStdString();
  EXPECT_EQ(count->toInt(), 2);
  // Follows 0010, with both names given in lower case, so the schema lookup through ODBC also
  // ignores letter case.
  EXPECT_EQ(SledeciBroj(QStringLiteral("sifra"), QStringLiteral("isplata")), QStringLiteral("0011"));
}
ORSEK_ON_EVERY_DATABASE(SearchBox);

}  // namespace
}  // namespace orsek
