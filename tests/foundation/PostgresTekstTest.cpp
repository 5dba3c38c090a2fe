#include "foundation/Money.h"
#include "foundation/PostgresTekst.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

namespace orsek::postgres {
namespace {

// The text a value is sent to the server as is the one the driver writes for
// it (a date's ISO day, a text's UTF-8), whatever the buffer held before: one
// buffer is reused from value to value, as a writer reuses a column's buffer
// from row to row, longer and shorter texts taking turns.
TEST(PostgresTekstTest, EachValueIsWrittenAsTheDriverWritesItOverWhatTheBufferHeld) {
  const QChar slomljen[] = {QChar(u'a'), QChar(0xD800), QChar(u'b')};
  const QVariant vrednosti[] = {
      QVariant(QStringLiteral("Podgorica, Njegoševa 12 — račun 510-0000000000001-11")),
      QVariant(QStringLiteral("ok")),
      QVariant(QString()),
      QVariant(QStringLiteral("")),
      QVariant(QStringLiteral("Žabljak")),
      QVariant(QString(slomljen, 3)),
      QVariant(QDate(2024, 3, 5)),
      QVariant(QDate(1000, 1, 1)),
      QVariant(QDate(9999, 12, 31)),
      QVariant(QDate(999, 12, 31)),
      QVariant(QDate(12024, 1, 9)),
      QVariant(QDate(-44, 3, 15)),
      QVariant(QStringLiteral("x")),
  };
  QByteArray tekst;
  for (const QVariant& v : vrednosti) {
    SCOPED_TRACE(v.toString().toStdString());
    ASSERT_TRUE(postgresText(v, tekst));
    const QByteArray ocekivano =
        v.metaType().id() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate).toLatin1() : v.toString().toUtf8();
    EXPECT_EQ(tekst, ocekivano);
    // The server reads the parameter up to its ending zero.
    EXPECT_EQ(tekst.constData()[tekst.size()], '\0');
  }
}

TEST(PostgresTekstTest, AnInvalidDateAndAKindLeftToTheStatementGiveNoText) {
  QByteArray tekst;
  EXPECT_FALSE(postgresText(QVariant(QDate()), tekst));
  EXPECT_FALSE(postgresText(QVariant(1.5), tekst));
  ASSERT_TRUE(postgresText(QVariant::fromValue(Money::fromRaw(123456)), tekst));
  EXPECT_EQ(tekst, QByteArray("12.3456"));
}

}  // namespace
}  // namespace orsek::postgres
