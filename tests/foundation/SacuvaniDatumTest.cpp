#include "foundation/SacuvaniDatum.h"

#include "foundation/Connection.h"
#include "foundation/LokalniTrenutak.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTime>
#include <QTimeZone>

#include <optional>

namespace orsek {
namespace {

/// Which readings of a stored date read a text as a date.
enum Citaoci : unsigned {
  kNiko = 0,
  /// A value read as a date (`kaoDatum`): the whole text in the ISO form or
  /// the program's written form.
  kVrednost = 1,
  /// The text SQLite keeps in a date column: an ISO day at its start.
  kBaza = 2,
  /// The PostgreSQL driver's reading of a date: an ISO day at its start,
  /// with nothing before it.
  kServer = 4,
  kSvi = kVrednost | kBaza | kServer,
  kIso = kBaza | kServer,
};

struct Slucaj {
  const char* tekst;
  QDate dan;
  QTime sat;  // the clock after the day; invalid when the text names one that is no time of day
  unsigned citaoci;
};

// Every form a stored date comes in (the program's own, SQLite's text, the
// server's text, the typed forms a value may hold) and the readings that
// take it for a date.
const Slucaj kSlucajevi[] = {
    {"2024-03-05", QDate(2024, 3, 5), QTime(0, 0), kSvi},
    {"2024-03-05 14:30:00", QDate(2024, 3, 5), QTime(14, 30), kSvi},
    {" 2024-03-05 14:30:00 ", QDate(2024, 3, 5), QTime(14, 30), kVrednost | kBaza},
    {"2024-03-05T14:30:00", QDate(2024, 3, 5), QTime(14, 30), kSvi},
    {"2024-03-05 14:30:00.125", QDate(2024, 3, 5), QTime(14, 30), kSvi},
    {"2024-03-05T14:30:00.000", QDate(2024, 3, 5), QTime(14, 30), kIso},
    {"2024-03-05 14:30:00.5", QDate(2024, 3, 5), QTime(14, 30), kIso},
    {"2024-03-05 14:30:00.123456", QDate(2024, 3, 5), QTime(14, 30), kIso},
    {"2024-03-05 14:30:00+01", QDate(2024, 3, 5), QTime(14, 30), kIso},
    {"2024-03-05 14:30:00Z", QDate(2024, 3, 5), QTime(14, 30), kIso},
    {"2024-03-05T14:30:00.123+01:00", QDate(2024, 3, 5), QTime(14, 30), kIso},
    {"2024-03-05 24:00:00", QDate(2024, 3, 5), QTime(), kIso},
    {"2024-03-05 25:00:00", QDate(2024, 3, 5), QTime(), kIso},
    {"2024-03-05 13:14:60", QDate(2024, 3, 5), QTime(), kIso},
    {"2024-03-05 14:30", QDate(2024, 3, 5), QTime(), kIso},
    {"2024-03-05  14:30:00", QDate(2024, 3, 5), QTime(), kIso},
    {"2024-03-05xyz", QDate(2024, 3, 5), QTime(), kIso},
    {"2024-03-05 BC", QDate(2024, 3, 5), QTime(), kIso},
    {"2024-03-05.", QDate(2024, 3, 5), QTime(0, 0), kSvi},
    {"2024-03-31 02:30:00", QDate(2024, 3, 31), QTime(2, 30), kSvi},
    {"0001-01-01", QDate(1, 1, 1), QTime(0, 0), kSvi},
    {"9999-12-31 23:59:59", QDate(9999, 12, 31), QTime(23, 59, 59), kSvi},
    {"5.3.2024", QDate(2024, 3, 5), QTime(0, 0), kVrednost},
    {"05.03.2024", QDate(2024, 3, 5), QTime(0, 0), kVrednost},
    {"5.3.2024.", QDate(2024, 3, 5), QTime(0, 0), kVrednost},
    {"", QDate(), QTime(), kNiko},
    {"   ", QDate(), QTime(), kNiko},
    {"2024-3-5", QDate(), QTime(), kNiko},
    {"2024-02-30", QDate(), QTime(), kNiko},
    {"2023-02-29 00:00:00", QDate(), QTime(), kNiko},
    {"20x4-03-05 00:00:00", QDate(), QTime(), kNiko},
    {"0000-01-01 00:00:00", QDate(), QTime(), kNiko},
    {"10000-01-01 00:00:00", QDate(), QTime(), kNiko},
    {"20240305", QDate(), QTime(), kNiko},
    {"05.03.2024 00:00:00", QDate(), QTime(), kNiko},
    {"5.3.24", QDate(), QTime(), kNiko},
    {"5/3/2024", QDate(), QTime(), kNiko},
    {"12:00:00 AM", QDate(), QTime(), kNiko},
    {"infinity", QDate(), QTime(), kNiko},
    {"-infinity", QDate(), QTime(), kNiko},
    {"nije datum", QDate(), QTime(), kNiko},
};

TEST(SacuvaniDatum, EachReadingTakesTheFormsItTookBefore) {
  for (const Slucaj& s : kSlucajevi) {
    SCOPED_TRACE(s.tekst);
    const QString tekst = QString::fromLatin1(s.tekst);
    const std::optional<SacuvaniDatum> datum = SacuvaniDatum::procitaj(tekst);
    ASSERT_EQ(datum.has_value(), s.citaoci != kNiko);

    const std::optional<QDate> vrednost = kaoDatum(QVariant(tekst));
    EXPECT_EQ(vrednost.has_value(), (s.citaoci & kVrednost) != 0);
    if (vrednost) {
      EXPECT_EQ(*vrednost, s.dan);
    }

    // What the driver itself reads of the server's text of a date.
    const QDate server = QDate::fromString(tekst, Qt::ISODate);
    EXPECT_EQ(server.isValid(), (s.citaoci & kServer) != 0);
    if (server.isValid()) {
      EXPECT_EQ(server, s.dan);
    }

    if (!datum) continue;
    EXPECT_EQ(datum->dan(), s.dan);
    EXPECT_EQ(datum->sat(), s.sat);
    EXPECT_EQ(datum->ceo(), (s.citaoci & kVrednost) != 0);
    EXPECT_EQ(datum->iso(), (s.citaoci & kBaza) != 0);
  }
}

// A date column of SQLite holds text: the recordset makes it the date of its
// column where the text starts with an ISO day, and keeps any other text.
TEST(SacuvaniDatum, SqliteTextBecomesTheDateOfItsColumnWhereItStartsWithAnIsoDay) {
  QTemporaryDir folder;
  Connection db(QStringLiteral("Provider=SQLite;Data Source=") + folder.filePath(QStringLiteral("datumi.db")));
  ASSERT_TRUE(db.open(OpenMode::CreateIfMissing));
  ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE D (Id INTEGER, Dan DATE, Trenutak DATETIME)")));
  int id = 0;
  for (const Slucaj& s : kSlucajevi) {
    const QString tekst = QString::fromLatin1(s.tekst);
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO D VALUES (?, ?, ?)"), {++id, tekst, tekst}));
  }
  Recordset rs;
  ASSERT_TRUE(rs.open(db, QStringLiteral("SELECT Dan, Trenutak FROM D ORDER BY Id")));
  for (const Slucaj& s : kSlucajevi) {
    SCOPED_TRACE(s.tekst);
    if ((s.citaoci & kBaza) != 0) {
      EXPECT_EQ(rs.value(u"Dan"), QVariant(s.dan));
      EXPECT_EQ(rs.value(u"Trenutak"), QVariant(LokalniTrenutak(s.dan, s.sat.isValid() ? s.sat : QTime(0, 0))))
          << "a clock that names no time is midnight";
    } else {
      EXPECT_EQ(rs.value(u"Dan"), QVariant(QString::fromLatin1(s.tekst)));
    }
    rs.moveNext();
  }
}

// The server's text of a moment is read as its driver reads it: the fraction
// kept, a zone (of whole hours too) taken into the local time.
TEST(SacuvaniDatum, AServerMomentKeepsItsFractionAndItsZone) {
  const QDate dan(2024, 3, 5);
  const struct {
    const char* tekst;
    QDateTime trenutak;
  } slucajevi[] = {
      {"2024-03-05 14:30:00", QDateTime(dan, QTime(14, 30))},
      {"2024-03-05 14:30:00.5", QDateTime(dan, QTime(14, 30, 0, 500))},
      {"2024-03-05 14:30:00.123456", QDateTime(dan, QTime(14, 30, 0, 123))},
      {"2024-03-05 14:30:00Z", QDateTime(dan, QTime(14, 30), QTimeZone::utc()).toLocalTime()},
      {"2024-03-05 14:30:00+01", QDateTime(dan, QTime(14, 30), QTimeZone(3600)).toLocalTime()},
      {"2024-03-05 14:30:00-05:30", QDateTime(dan, QTime(14, 30), QTimeZone(-(5 * 3600 + 1800))).toLocalTime()},
      {"2024-03-05 24:00:00", QDateTime(QDate(2024, 3, 6), QTime(0, 0))},
      {"2024-03-05", QDateTime()},
      {"2024-03-05 BC", QDateTime()},
      {"5.3.2024", QDateTime()},
  };
  for (const auto& s : slucajevi) {
    SCOPED_TRACE(s.tekst);
    const std::optional<SacuvaniDatum> datum = SacuvaniDatum::procitaj(QString::fromLatin1(s.tekst));
    ASSERT_TRUE(datum.has_value());
    EXPECT_EQ(datum->trenutak(), s.trenutak);
  }
}

}  // namespace
}  // namespace orsek
