#include "foundation/Money.h"
#include "foundation/RowStore.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>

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
  const QStringList texts{QStringLiteral("1471.0500"), QStringLiteral("-0.0001"), QStringLiteral("0"),
                          QStringLiteral("10"), QStringLiteral("-250"), QStringLiteral("0042"),
                          QStringLiteral("-0"), QStringLiteral("-0.0000"), QStringLiteral("0.000000001"),
                          QStringLiteral("1."), QStringLiteral(".5"), QStringLiteral("1e5"),
                          QStringLiteral("+1"), QStringLiteral(" 1"), QStringLiteral("1,5"),
                          QStringLiteral("123456789012345678"), QStringLiteral("1234567890123456789"),
                          QStringLiteral("-99999999999999.9999"), QStringLiteral("12.3456789012"),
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

}  // namespace
}  // namespace orsek
