#include "foundation/LokalniTrenutak.h"
#include "foundation/Money.h"
#include "foundation/RowStore.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

namespace orsek {
namespace {

// Every kind of value a driver or an edit puts into a row, each read back
// with its type, its nullness and its content.
QVariantList everyKind() {
  return {QVariant(),
          QVariant(QMetaType::fromType<QString>()),
          QVariant(QMetaType::fromType<QDate>()),
          QVariant(QMetaType::fromType<qlonglong>()),
          QVariant(qlonglong(-9007199254740993LL)),
          QVariant(int(-7)),
          QVariant(1234.5625),
          QVariant(-0.0),
          QVariant(true),
          QVariant(QDate(2024, 2, 29)),
          QVariant(QDate()),
          QVariant(QStringLiteral("Đorđević Šćepan")),
          QVariant(QString()),
          QVariant(QStringLiteral("")),
          QVariant(QDateTime(QDate(2024, 5, 1), QTime(13, 45, 10))),
          QVariant::fromValue(*Money::parse(u"-1471.0501")),
          QVariant(QByteArray("\0x", 2))};
}

void expectSame(const QVariant& got, const QVariant& want, int column) {
  SCOPED_TRACE(column);
  EXPECT_EQ(got.isValid(), want.isValid());
  EXPECT_EQ(got.metaType(), want.metaType());
  EXPECT_EQ(got.isNull(), want.isNull());
  EXPECT_EQ(got, want);
  if (want.metaType() == QMetaType::fromType<QString>()) {
    EXPECT_EQ(got.toString().isNull(), want.toString().isNull()) << "a null text stays null, an empty one empty";
  }
  if (want.metaType() == QMetaType::fromType<double>()) {
    EXPECT_EQ(std::signbit(got.toDouble()), std::signbit(want.toDouble()));
  }
}

TEST(RowStore, GivesBackEveryValueWithItsTypeAndNullness) {
  const QVariantList values = everyKind();
  RowStore store;
  store.reset(static_cast<int>(values.size()));
  store.appendRow(values);
  store.appendRow(values);
  ASSERT_EQ(store.rowCount(), 2);
  for (int row = 0; row < 2; ++row) {
    for (int c = 0; c < values.size(); ++c) expectSame(store.value(row, c), values[c], c);
  }
}

TEST(RowStore, NumbersGivenAsTextReadBackAsTheSameText) {
  // Amounts as the server gives them, codes with leading zeros, and texts
  // that only look like numbers.
  const QStringList texts{QStringLiteral("1471.0500"),
                          QStringLiteral("-0.0001"),
                          QStringLiteral("0"),
                          QStringLiteral("10"),
                          QStringLiteral("-250"),
                          QStringLiteral("0042"),
                          QStringLiteral("-0042"),
                          QStringLiteral("00"),
                          QStringLiteral("0.5"),
                          QStringLiteral("-0"),
                          QStringLiteral("-0.0000"),
                          QStringLiteral("0.000000001"),
                          QStringLiteral("1."),
                          QStringLiteral(".5"),
                          QStringLiteral("1e5"),
                          QStringLiteral("+1"),
                          QStringLiteral(" 1"),
                          QStringLiteral("1,5"),
                          QStringLiteral("123456789012345678"),
                          QStringLiteral("1234567890123456789"),
                          QStringLiteral("-99999999999999.9999"),
                          QStringLiteral("12.3456789012"),
                          QStringLiteral("١٢")};
  RowStore store;
  store.reset(1);
  for (const QString& text : texts) {
    store.appendRow({text});
    const QVariant back = store.value(store.rowCount() - 1, 0);
    EXPECT_EQ(back.metaType(), QMetaType::fromType<QString>()) << text.toStdString();
    EXPECT_EQ(back.toString(), text);
  }
}

TEST(RowStore, EditsAndRemovalsTouchOnlyTheirRow) {
  const QVariantList values = everyKind();
  const int columns = static_cast<int>(values.size());
  RowStore store;
  store.reset(columns);
  for (int i = 0; i < 3; ++i) store.appendRow(values);

  // Row 1 becomes the list reversed: texts turn into numbers and back.
  QVariantList reversed(values.rbegin(), values.rend());
  store.setRow(1, reversed);
  store.set(2, 11, QStringLiteral("Ana"));
  for (int c = 0; c < columns; ++c) {
    expectSame(store.value(0, c), values[c], c);
    expectSame(store.value(1, c), reversed[c], c);
  }
  EXPECT_EQ(store.value(2, 11).toString(), QStringLiteral("Ana"));

  store.removeRow(0);
  ASSERT_EQ(store.rowCount(), 2);
  for (int c = 0; c < columns; ++c) expectSame(store.value(0, c), reversed[c], c);
  EXPECT_EQ(store.value(1, 11).toString(), QStringLiteral("Ana"));
  EXPECT_EQ(store.row(1).size(), columns);
}

// Bytes from a driver that are not plain UTF-8 text read back as
// QString::fromUtf8() reads them: a byte order mark dropped, a bad or cut-off
// sequence one replacement character, a character beyond 16 bits a pair.
TEST(RowStore, Utf8BytesReadBackAsQtDecodesThem) {
  const QList<QByteArray> bytes{QByteArray("\xEF\xBB\xBF"
                                           "BOM na po\xC4\x8D"
                                           "etku"),
                                QByteArray("lo\xFFs bajt"), QByteArray("odse\xC4"), QByteArray("\xE2\x82"),
                                QByteArray("znak \xF0\x9F\x98\x80 van ravni"),
                                QByteArray("\xC0\xAF preduga\xC4\x8D"
                                           "ak zapis"),
                                // The only byte beyond ASCII past the first
                                // eight, and past the first sixteen.
                                QByteArray("Radnikovi\xC4\x87"), QByteArray("Radnik u smjeni \xC5\xA1")};
  RowStore store;
  store.reset(static_cast<int>(bytes.size()));
  for (int row = 0; row < 2; ++row) {
    store.appendEmptyRow();
    for (int c = 0; c < bytes.size(); ++c) store.setUtf8Text(row, c, bytes[c].constData(), bytes[c].size());
  }
  for (int row = 0; row < 2; ++row)
    for (int c = 0; c < bytes.size(); ++c)
      EXPECT_EQ(store.value(row, c).toString(), QString::fromUtf8(bytes[c])) << "column " << c;
}

// Values put in straight from a driver's buffers read back as set() keeps
// the same values: texts in UTF-8 (an empty one first, into an empty pool),
// numbers, truth values, nulls of a type.
TEST(RowStore, ValuesPutInWithoutVariantsReadBackAsTheVariantsWould) {
  const QStringList texts{QStringLiteral(""),          QStringLiteral("Petrović"), QStringLiteral("Đorđević Šćepan"),
                          QStringLiteral("1471.0500"), QStringLiteral("0042"),     QStringLiteral("-0"),
                          QStringLiteral("Ana")};
  RowStore direct;
  RowStore viaVariant;
  const int columns = static_cast<int>(texts.size()) + 6;
  direct.reset(columns);
  viaVariant.reset(columns);
  for (int row = 0; row < 2; ++row) {
    direct.appendEmptyRow();
    viaVariant.appendEmptyRow();
    for (int c = 0; c < texts.size(); ++c) {
      const QByteArray utf8 = texts[c].toUtf8();
      direct.setUtf8Text(row, c, utf8.constData(), utf8.size());
      viaVariant.set(row, c, texts[c]);
    }
    const int n = static_cast<int>(texts.size());
    direct.setWhole(row, n, -9007199254740993LL);
    viaVariant.set(row, n, QVariant(qlonglong(-9007199254740993LL)));
    direct.setDouble(row, n + 1, -0.0);
    viaVariant.set(row, n + 1, QVariant(-0.0));
    direct.setNull(row, n + 2, QMetaType::fromType<QString>());
    viaVariant.set(row, n + 2, QVariant(QMetaType::fromType<QString>()));
    direct.setNull(row, n + 3, QMetaType::fromType<QDateTime>());
    viaVariant.set(row, n + 3, QVariant(QMetaType::fromType<QDateTime>()));
    direct.setInt(row, n + 4, row == 0 ? std::numeric_limits<int>::min() : -1);
    viaVariant.set(row, n + 4, QVariant(row == 0 ? std::numeric_limits<int>::min() : -1));
    direct.setBool(row, n + 5, row == 0);
    viaVariant.set(row, n + 5, QVariant(row == 0));
  }
  for (int row = 0; row < 2; ++row)
    for (int c = 0; c < columns; ++c) expectSame(direct.value(row, c), viaVariant.value(row, c), c);
}

// A floating-point number reads back as the very same number, whether it is
// a short decimal (an amount as SQLite gives it) or not, and floating() gives
// it without a variant.
TEST(RowStore, FloatingNumbersReadBackAsTheVerySameNumber) {
  const double brojevi[] = {1234.56,
                            0.1,
                            -0.0001,
                            176,
                            0,
                            -0.0,
                            1e-5,
                            214748.3647,
                            214748.3648,
                            -21474836.47,
                            21474836.48,
                            0.30000000000000004,
                            1e300,
                            std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
  RowStore store;
  store.reset(1);
  for (const double broj : brojevi) {
    SCOPED_TRACE(broj);
    store.appendEmptyRow();
    const int red = store.rowCount() - 1;
    store.setDouble(red, 0, broj);
    store.appendRow({QVariant(broj)});
    for (const int r : {red, red + 1}) {
      const QVariant v = store.value(r, 0);
      ASSERT_EQ(v.metaType(), QMetaType::fromType<double>());
      double procitan = 0;
      ASSERT_TRUE(store.floating(r, 0, procitan));
      for (const double d : {v.toDouble(), procitan}) {
        std::uint64_t bitovi = 0;
        std::uint64_t ocekivani = 0;
        std::memcpy(&bitovi, &d, sizeof d);
        std::memcpy(&ocekivani, &broj, sizeof broj);
        EXPECT_EQ(bitovi, ocekivani);
      }
      qint64 cifre = 0;
      int decimala = 0;
      EXPECT_FALSE(store.decimal(r, 0, cifre, decimala)) << "a floating-point number is no exact decimal";
    }
  }
}

// A cell that held a value too wide for it takes a short decimal, then
// another wide value, and each reads back as itself, its neighbours
// untouched: the wide value let go of never answers for the cell again.
TEST(RowStore, ACellTakesADoubleAfterAWideValueAndAWideValueAfterIt) {
  constexpr qint64 kSiroki = 1'000'000'000'000LL;
  RowStore store;
  store.reset(3);
  store.appendEmptyRow();
  for (int c = 0; c < 3; ++c) store.setWhole(0, c, kSiroki + c);
  store.setDouble(0, 0, 1471.05);
  store.setDouble(0, 1, 0.30000000000000004);
  EXPECT_EQ(store.value(0, 0), QVariant(1471.05));
  EXPECT_EQ(store.value(0, 1), QVariant(0.30000000000000004));
  EXPECT_EQ(store.value(0, 2), QVariant(kSiroki + 2));
  for (int c = 0; c < 2; ++c) store.setWhole(0, c, kSiroki * 7 + c);
  for (int c = 0; c < 2; ++c) EXPECT_EQ(store.value(0, c), QVariant(kSiroki * 7 + c)) << c;
  EXPECT_EQ(store.value(0, 2), QVariant(kSiroki + 2));
}

// An amount's count of ten-thousandths comes straight from the digits of
// every cell that keeps its digits: whole numbers, the server's exact
// decimals of up to four places and the short decimals a double is kept as,
// the last only while the digits are the double's own (below 2^43
// ten-thousandths). Any other cell, more decimals or an overflow gives none.
TEST(RowStore, AnAmountIsReadFromTheDigitsOfACellThatKeepsThem) {
  struct Slucaj {
    const char* opis;
    std::function<void(RowStore&, int)> postavi;
    std::optional<qint64> desetHiljaditih;
  };
  const auto dvostruk = [](double d) { return [d](RowStore& s, int r) { s.setDouble(r, 0, d); }; };
  const auto tekst = [](const char* t) {
    return [t](RowStore& s, int r) { s.setLatin1Text(r, 0, t, static_cast<qsizetype>(std::strlen(t))); };
  };
  const Slucaj slucajevi[] = {
      {"a double of two decimals", dvostruk(1234.56), 12345600},
      {"a negative double of four decimals", dvostruk(-0.0001), -1},
      {"the largest digits a cell keeps", dvostruk(214748.3646), 2147483646},
      {"more digits than a cell keeps", dvostruk(214748.3647), std::nullopt},
      {"a whole double just below 2^43", dvostruk(879609302.0), 8796093020000},
      {"a whole double past 2^43", dvostruk(879609303.0), std::nullopt},
      {"a double that is no short decimal", dvostruk(0.30000000000000004), std::nullopt},
      {"an exact decimal", tekst("1471.0500"), 14710500},
      {"an exact decimal of two places", tekst("-1471.05"), -14710500},
      {"an exact decimal past four places", tekst("0.12345"), std::nullopt},
      {"a whole number", [](RowStore& s, int r) { s.setInt(r, 0, -3); }, -30000},
      {"a long whole number", [](RowStore& s, int r) { s.setWhole(r, 0, 10'000'000'000LL); }, 100'000'000'000'000LL},
      {"a whole number past the range",
       [](RowStore& s, int r) { s.setWhole(r, 0, std::numeric_limits<qint64>::max()); }, std::nullopt},
      {"a text", [](RowStore& s, int r) { s.setUtf8Text(r, 0, "abc", 3); }, std::nullopt},
      {"a null", [](RowStore& s, int r) { s.setNull(r, 0, QMetaType::fromType<double>()); }, std::nullopt},
  };
  RowStore store;
  store.reset(1);
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    store.appendEmptyRow();
    const int red = store.rowCount() - 1;
    s.postavi(store, red);
    qint64 procitano = 0;
    const bool ima = store.tenThousandths(red, 0, procitano);
    ASSERT_EQ(ima, s.desetHiljaditih.has_value());
    if (ima) {
      EXPECT_EQ(procitano, *s.desetHiljaditih);
      EXPECT_EQ(Money::fromRaw(procitano), Money::fromVariant(store.value(red, 0))) << "as the value reads";
    }
  }
}

// A date many rows share reads as its own value in each, a local date and
// time made only when read; its day and time read without it; writing one
// row's cell leaves the others sharing it as they were.
TEST(RowStore, SharedDatesReadAsTheirValueAndTheirDayWithoutIt) {
  const QDate day(2024, 3, 31);
  const QTime time(2, 30);
  RowStore store;
  store.reset(3);
  const int dateTime = store.keepLocalDateTime(day, QTime(0, 0));
  const int inTheGap = store.keepLocalDateTime(day, time);
  const int dateAlone = store.keepShared(QVariant(QDate(1900, 1, 1)));
  const int text = store.keepShared(QVariant(QStringLiteral("nije datum")));
  for (int row = 0; row < 3; ++row) {
    store.appendEmptyRow();
    store.setShared(row, 0, dateTime);
    store.setShared(row, 1, row == 2 ? text : inTheGap);
    store.setShared(row, 2, dateAlone);
  }
  store.set(1, 0, QVariant(QDateTime(QDate(2025, 1, 1), QTime(0, 0))));
  expectSame(store.value(0, 0), QVariant(QDateTime(day, QTime(0, 0))), 0);
  expectSame(store.value(1, 0), QVariant(QDateTime(QDate(2025, 1, 1), QTime(0, 0))), 0);
  expectSame(store.value(2, 0), QVariant(QDateTime(day, QTime(0, 0))), 0);
  expectSame(store.value(0, 1), QVariant(QDateTime(day, time)), 1);
  expectSame(store.value(2, 1), QVariant(QStringLiteral("nije datum")), 1);
  expectSame(store.value(0, 2), QVariant(QDate(1900, 1, 1)), 2);

  const struct {
    int row, column;
    bool isDate;
    QDate day;
    QTime time;
  } cases[] = {{0, 0, true, day, QTime(0, 0)},
               {0, 1, true, day, time},
               {2, 1, false, {}, {}},
               {0, 2, true, QDate(1900, 1, 1), QTime(0, 0)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
    QDate d;
    QTime t;
    ASSERT_EQ(store.dayAndTime(c.row, c.column, d, t), c.isDate);
    if (!c.isDate) continue;
    EXPECT_EQ(d, c.day);
    EXPECT_EQ(t, c.time);
  }
}

// Every kind of value a date column shares reads back, twice over and from
// each row that shares it, with the type and content it was kept with; a
// day and a time are given only for a value that holds a valid one.
TEST(RowStore, EveryKindOfSharedValueReadsBackAsKept) {
  const QDate day(2024, 3, 31);
  const QTime gap(2, 30);
  const QDateTime invalidMoment(day, gap);  // a time the clocks skip, as a driver gives it
  const struct {
    const char* name;
    std::function<int(RowStore&)> keep;
    QVariant value;
    bool isDate;
    QDate day;
    QTime time;
  } cases[] = {
      {"a date", [&](RowStore& s) { return s.keepShared(QVariant(day)); }, QVariant(day), true, day, QTime(0, 0)},
      {"an invalid date",
       [](RowStore& s) { return s.keepShared(QVariant(QDate())); },
       QVariant(QDate()),
       false,
       {},
       {}},
      {"a null date",
       [](RowStore& s) { return s.keepShared(QVariant(QMetaType::fromType<QDate>())); },
       QVariant(QMetaType::fromType<QDate>()),
       false,
       {},
       {}},
      {"a date and time", [&](RowStore& s) { return s.keepShared(QVariant(QDateTime(day, QTime(13, 45, 10)))); },
       QVariant(QDateTime(day, QTime(13, 45, 10))), true, day, QTime(13, 45, 10)},
      {"a time the clocks skip", [&](RowStore& s) { return s.keepShared(QVariant(invalidMoment)); },
       QVariant(LokalniTrenutak(day, gap)), true, day, gap},
      {"a null date and time",
       [](RowStore& s) { return s.keepShared(QVariant(QMetaType::fromType<QDateTime>())); },
       QVariant(QMetaType::fromType<QDateTime>()),
       false,
       {},
       {}},
      {"a text",
       [](RowStore& s) { return s.keepShared(QVariant(QStringLiteral("31.02.2024"))); },
       QVariant(QStringLiteral("31.02.2024")),
       false,
       {},
       {}},
      {"no value", [](RowStore& s) { return s.keepShared(QVariant()); }, QVariant(), false, {}, {}},
      {"a local date and time", [&](RowStore& s) { return s.keepLocalDateTime(day, QTime(23, 59, 59)); },
       QVariant(QDateTime(day, QTime(23, 59, 59))), true, day, QTime(23, 59, 59)},
      {"a local midnight", [&](RowStore& s) { return s.keepLocalDateTime(day, QTime(0, 0)); },
       QVariant(QDateTime(day, QTime(0, 0))), true, day, QTime(0, 0)},
      {"a local date and time without a day",
       [](RowStore& s) { return s.keepLocalDateTime(QDate(), QTime(0, 0)); },
       QVariant(),
       false,
       {},
       {}},
  };
  RowStore store;
  store.reset(static_cast<int>(std::size(cases)));
  std::vector<int> kept;
  for (const auto& c : cases) kept.push_back(c.keep(store));
  for (int row = 0; row < 2; ++row) {
    store.appendEmptyRow();
    for (int column = 0; column < static_cast<int>(kept.size()); ++column)
      store.setShared(row, column, kept[static_cast<size_t>(column)]);
  }
  for (int column = 0; column < static_cast<int>(std::size(cases)); ++column) {
    const auto& c = cases[column];
    SCOPED_TRACE(c.name);
    for (int read = 0; read < 2; ++read) {
      expectSame(store.value(0, column), c.value, column);
      expectSame(store.value(1, column), c.value, column);
    }
    QDate d;
    QTime t;
    ASSERT_EQ(store.dayAndTime(1, column, d, t), c.isDate);
    if (!c.isDate) continue;
    EXPECT_EQ(d, c.day);
    EXPECT_EQ(t, c.time);
  }
  // A store read again starts with none of the values it made.
  store.reset(1);
  store.appendEmptyRow();
  store.setShared(0, 0, store.keepShared(QVariant(QStringLiteral("nov"))));
  expectSame(store.value(0, 0), QVariant(QStringLiteral("nov")), 0);
}

// A result of thousands of rows: every row keeps its own values wherever it
// stands, through reserved room, rows removed at the start, in the middle
// and at the end of its blocks of 1024 rows (each later row moving up by
// one), and rows added after; the cells never set read as invalid.
TEST(RowStore, ManyRowsKeepTheirValuesThroughRemovalsAndLaterRows) {
  constexpr int kColumns = 27;
  RowStore store;
  store.reset(kColumns);
  store.reserve(1500);
  std::vector<int> expected;  // the number each row was made from
  auto add = [&](int n) {
    store.appendEmptyRow();
    const int row = store.rowCount() - 1;
    store.setWhole(row, 0, n);
    const QByteArray text = "R" + QByteArray::number(n);
    store.setUtf8Text(row, 1, text.constData(), text.size());
    store.set(row, 2, QVariant::fromValue(Money::fromRaw(n)));
    // Values too wide for a cell on every third row, short decimals between.
    if (n % 3 == 0)
      store.setWhole(row, 3, n * 10'000'000'000LL);
    else
      store.setDouble(row, 3, n + 0.25);
    expected.push_back(n);
  };
  for (int n = 0; n < 5000; ++n) add(n);
  for (const int row : {0, 1023, 1024, 2047, 2500, 4994, 0}) {
    store.removeRow(row);
    expected.erase(expected.begin() + row);
  }
  while (static_cast<int>(expected.size()) > 4090) {
    store.removeRow(store.rowCount() - 1);
    expected.pop_back();
  }
  for (int n = 7000; n < 7100; ++n) add(n);
  ASSERT_EQ(store.rowCount(), static_cast<int>(expected.size()));
  for (int row = 0; row < store.rowCount(); ++row) {
    const int n = expected[static_cast<size_t>(row)];
    ASSERT_EQ(store.value(row, 0), QVariant(qlonglong(n))) << "row " << row;
    ASSERT_EQ(store.value(row, 1).toString(), QStringLiteral("R%1").arg(n)) << "row " << row;
    qint64 digits = 0;
    int decimals = 0;
    ASSERT_TRUE(store.decimal(row, 0, digits, decimals)) << "row " << row;
    EXPECT_EQ(digits, n);
    ASSERT_EQ(store.row(row).value(2).value<Money>(), Money::fromRaw(n)) << "row " << row;
    ASSERT_EQ(store.value(row, 3), n % 3 == 0 ? QVariant(n * 10'000'000'000LL) : QVariant(n + 0.25)) << "row " << row;
    for (int column = 4; column < kColumns; ++column) ASSERT_FALSE(store.value(row, column).isValid()) << "row " << row;
  }
}

// A store read after another one let go of its rows (whose memory the next
// read takes up again) shows only its own values: each cell it set, however
// many columns its rows have and wherever its blocks and texts begin, and no
// value at all in a cell it never set.
TEST(RowStore, AStoreReadAfterAnotherShowsNoneOfItsValues) {
  const auto fill = [](RowStore& store, int columns, int rows, const char* prefix, int setEvery) {
    store.reset(columns);
    for (int row = 0; row < rows; ++row) {
      store.appendEmptyRow();
      for (int column = 0; column < columns; ++column) {
        if ((row + column) % setEvery != 0) continue;
        const QByteArray text = prefix + QByteArray::number(row) + "/" + QByteArray::number(column) + "ć";
        if (column % 2 == 0)
          store.setUtf8Text(row, column, text.constData(), text.size());
        else
          store.setWhole(row, column, qint64{row} * 1000 + column);
      }
    }
  };
  const auto check = [](const RowStore& store, const char* prefix, int setEvery) {
    for (int row = 0; row < store.rowCount(); ++row) {
      for (int column = 0; column < store.columnCount(); ++column) {
        const QVariant got = store.value(row, column);
        if ((row + column) % setEvery != 0) {
          ASSERT_FALSE(got.isValid()) << "row " << row << ", column " << column;
        } else if (column % 2 == 0) {
          ASSERT_EQ(got.toString(), QStringLiteral("%1%2/%3ć").arg(QLatin1String(prefix)).arg(row).arg(column));
        } else {
          ASSERT_EQ(got, QVariant(qlonglong(qint64{row} * 1000 + column))) << "row " << row << ", column " << column;
        }
      }
    }
  };
  for (const int columns : {27, 86, 1, 5}) {
    SCOPED_TRACE(columns);
    {
      RowStore before;
      fill(before, 27, 6000, "earlier read ", 1);
    }
    RowStore store;
    fill(store, columns, 5000, "R", 3);
    check(store, "R", 3);
    fill(store, columns, 3000, "again ", 2);
    check(store, "again ", 2);
  }
}

// Texts read from a driver are kept one after another in chunks: each reads
// back whole wherever it falls, when the texts of many rows fill chunk after
// chunk, when a text would not fit in what is left of one, when a text is
// longer than a whole chunk, and when it is not plain ASCII.
TEST(RowStore, TextsFromTheDriverReadBackWholeAcrossTheirChunks) {
  const QByteArray longAscii(200000, 'x');
  const QByteArray longAccented = QStringLiteral("Đorđević Šćepan ").repeated(9000).toUtf8();
  std::vector<QByteArray> texts;
  for (int n = 0; n < 30000; ++n) {
    if (n == 7001)
      texts.push_back(longAscii);
    else if (n == 7002)
      texts.push_back(longAccented);
    else if (n % 997 == 0)
      texts.push_back(QByteArray());
    else if (n % 3 == 0)
      texts.push_back(QStringLiteral("Čačak %1 ćirilica Ж").arg(n).toUtf8());
    else
      texts.push_back("Ulica " + QByteArray::number(n) + QByteArray(n % 40, 'a'));
  }
  RowStore store;
  store.reset(1);
  for (const QByteArray& text : texts) {
    store.appendEmptyRow();
    store.setUtf8Text(store.rowCount() - 1, 0, text.constData(), text.size());
  }
  for (int row = 0; row < store.rowCount(); ++row) {
    const QVariant got = store.value(row, 0);
    ASSERT_EQ(got.metaType(), QMetaType::fromType<QString>()) << "row " << row;
    ASSERT_FALSE(got.toString().isNull()) << "row " << row;
    ASSERT_EQ(got.toString(), QString::fromUtf8(texts[static_cast<size_t>(row)])) << "row " << row;
  }
}

}  // namespace
}  // namespace orsek
