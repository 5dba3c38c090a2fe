#include "foundation/RecordsetPomoc.h"
#include "foundation/SqlDialect.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTime>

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

    const std::optional<QDate> vrednost = kaoDatum(QVariant(tekst));
    EXPECT_EQ(vrednost.has_value(), (s.citaoci & kVrednost) != 0);
    if (vrednost) {
      EXPECT_EQ(*vrednost, s.dan);
    }

    QDate dan;
    QTime sat;
    const bool baza = recordset::storedDayAndTime(tekst, dan, sat);
    EXPECT_EQ(baza, (s.citaoci & kBaza) != 0);
    if (baza) {
      EXPECT_EQ(dan, s.dan);
      EXPECT_EQ(sat, s.sat.isValid() ? s.sat : QTime(0, 0)) << "a clock that names no time is midnight";
    }

    const QDate server = QDate::fromString(tekst, Qt::ISODate);
    EXPECT_EQ(server.isValid(), (s.citaoci & kServer) != 0);
    if (server.isValid()) {
      EXPECT_EQ(server, s.dan);
    }
  }
}

}  // namespace
}  // namespace orsek
