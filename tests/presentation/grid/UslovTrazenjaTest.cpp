/*
 * Checks how the text typed into a search becomes a condition on one field: its written form, the
 * text it keeps, and the test it puts to a field's value. A table of cases goes through
 * `napraviUslovTrazenja`, with `literal` standing in for the database's own date writer, so those
 * cases need no connection. Smaller tests then cover which column types map to a kind of search
 * field and what `SqlVrednost` returns for dates when its recordset is null or was never opened.
 */
#include "presentation/grid/UslovTrazenja.h"

#include "foundation/Money.h"

#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

namespace orsek {
namespace {

// A readable date literal, so that the cases show where the literal goes.
QString literal(QVariant& v) {
  // A QDate in a QVariant would print as 2024-12-31, so an expected `#31.12.2024#` also shows that
  // the date reaches this function still as the typed text.
  return QStringLiteral("#") + v.toString() + QStringLiteral("#");
}

struct Slucaj {
  const char* opisSlucaja;
  VrstaPoljaTrazenja vrsta;
  const char* tekst;
  KomandaTrazenja komanda;
  const char* uslov;  // nullptr: the text does not fit the field, no search
  // Values of different types stand side by side, such as 12 and "12", because the condition must
  // judge both alike. Both lists stay empty where `uslov` is null, since the loop never reaches
  // them.
  std::vector<QVariant> prolaze;
  std::vector<QVariant> neProlaze;
};

TEST(UslovTrazenja, BuildsTheConditionForEachKindOfField) {
  using V = VrstaPoljaTrazenja;
  const auto T = KomandaTrazenja::Trazi;
  const auto D = KomandaTrazenja::TraziDalje;
  // A bare day counts as its midnight: under `=` the day and its 00:00 pass while 10:00 fails, and
  // under `>=` 10:00 and the next day pass too.
  const QDate silvestar(2024, 12, 31);
  // A star is added at the end when the text has none ("Pe" gives 'Pe*') or only a leading one
  // ("*ić" gives '*ić*'). A star further in leaves the pattern as typed, so 'P*ć' refuses
  // "Perića". Letter case is ignored: "pero" fits 'Pe*'.
  const std::vector<Slucaj> slucajevi = {
      {"text: the beginning",
       V::Tekst,
       "Pe",
       T,
       "[Polje] Like 'Pe*'",
       {QStringLiteral("Petar"), QStringLiteral("pero")},
       {QStringLiteral("Ape"), QStringLiteral("P"), QVariant()}},
      {"text: a star first means contains",
       V::Tekst,
       "*ić",
       T,
       "[Polje] Like '*ić*'",
       {QStringLiteral("Perić"), QStringLiteral("Ićo"), QStringLiteral("Marićeva")},
       {QStringLiteral("Petar")}},
      {"text: the user's own pattern",
       V::Tekst,
       "P*ć",
       T,
       "[Polje] Like 'P*ć'",
       {QStringLiteral("Perić"), QStringLiteral("pć")},
       {QStringLiteral("Perića"), QStringLiteral("Marić")}},
      {"text: stars on both ends",
       V::Tekst,
       "*et*",
       D,
       "[Polje] Like '*et*'",
       {QStringLiteral("Petar"), QStringLiteral("et")},
       {QStringLiteral("Ana")}},
      {"text: a hostile text is a plain value",
       V::Tekst,
       "' OR 1=1 --",
       T,
       "[Polje] Like '' OR 1=1 --*'",
       {QStringLiteral("' or 1=1 -- x")},
       {QStringLiteral("Petar"), QStringLiteral("1=1")}},
      {"text: percent and underscore are characters",
       V::Tekst,
       "50%_",
       T,
       "[Polje] Like '50%_*'",
       {QStringLiteral("50%_ popust")},
       {QStringLiteral("500x"), QStringLiteral("50% popust")}},
      {"whole number", V::CeoBroj, "12", T, "[Polje] = 12", {12, QStringLiteral("12")}, {13, 120, QVariant()}},
      {"whole number: letters", V::CeoBroj, "12a", T, nullptr, {}, {}},
      {"whole number: a hostile text", V::CeoBroj, "1 OR 1=1", T, nullptr, {}, {}},
      {"amount: a comma is the decimal separator",
       V::Novac,
       "12,5",
       T,
       "[Polje] = 12.5",
       {12.5, QStringLiteral("12.5000")},
       {12.4999, 125}},
      {"amount: find next writes four decimals", V::Novac, "12,5", D, "[Polje] = 12.5000", {12.5}, {12}},
      {"date: find compares with =",
       V::Datum,
       "31.12.2024",
       T,
       "[Polje] = #31.12.2024#",
       {silvestar, QDateTime(silvestar, QTime(0, 0))},
       {QDateTime(silvestar, QTime(10, 0)), QDate(2025, 1, 1), QDate(2024, 12, 30)}},
      {"date: find next compares with >=",
       V::Datum,
       "31.12.2024",
       D,
       "[Polje] >= #31.12.2024#",
       {silvestar, QDateTime(silvestar, QTime(10, 0)), QDate(2025, 1, 1)},
       {QDate(2024, 12, 30), QVariant()}},
      {"date: no date", V::Datum, "31.13.2024", T, nullptr, {}, {}},
      {"date: midnight alone matches nothing",
       V::Datum,
       "00:00:00",
       T,
       "[Polje] = #00:00:00#",
       {},
       {silvestar, QDate(1899, 12, 30)}},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opisSlucaja);
    // The spaces around the field name must be gone from the result, as the expected texts begin
    // with `[Polje]`.
    const auto uslov =
        napraviUslovTrazenja(QStringLiteral(" Polje "), s.vrsta, QString::fromUtf8(s.tekst), s.komanda, literal);
    if (s.uslov == nullptr) {
      EXPECT_FALSE(uslov.has_value());
      continue;
    }
    // Stops the whole test, later cases included, because the lines below dereference the
    // optional.
    ASSERT_TRUE(uslov.has_value());
    EXPECT_EQ(uslov->opis, QString::fromUtf8(s.uslov));
    for (const QVariant& v : s.prolaze) EXPECT_TRUE(uslov->ispunjava(v)) << v.toString().toStdString();
    for (const QVariant& v : s.neProlaze) EXPECT_FALSE(uslov->ispunjava(v)) << v.toString().toStdString();
  }
}

// The kept text is the one after reading: an amount's comma turns into a point, a date stays as
// typed.
TEST(UslovTrazenja, KeepsTheTextAfterReadingIt) {
  const auto iznos = napraviUslovTrazenja(QStringLiteral("Iznos"), VrstaPoljaTrazenja::Novac, QStringLiteral("12,5"),
                                          KomandaTrazenja::Trazi, literal);
  ASSERT_TRUE(iznos);
  EXPECT_EQ(iznos->tekst, QStringLiteral("12.5"));
  const auto datum = napraviUslovTrazenja(QStringLiteral("Datum"), VrstaPoljaTrazenja::Datum,
                                          QStringLiteral("31.12.2024"), KomandaTrazenja::Trazi, literal);
  ASSERT_TRUE(datum);
  EXPECT_EQ(datum->tekst, QStringLiteral("31.12.2024"));
}

// Types without a search field, the invalid QMetaType among them, must give an empty optional
// rather than fall back to text.
TEST(UslovTrazenja, OffersTextNumbersDatesAndAmountsOnly) {
  const std::vector<std::pair<QMetaType, std::optional<VrstaPoljaTrazenja>>> tipovi = {
      {QMetaType::fromType<QString>(), VrstaPoljaTrazenja::Tekst},
      {QMetaType::fromType<int>(), VrstaPoljaTrazenja::CeoBroj},
      {QMetaType::fromType<qlonglong>(), VrstaPoljaTrazenja::CeoBroj},
      {QMetaType::fromType<QDate>(), VrstaPoljaTrazenja::Datum},
      {QMetaType::fromType<QDateTime>(), VrstaPoljaTrazenja::Datum},
      {QMetaType::fromType<double>(), VrstaPoljaTrazenja::Novac},
      {QMetaType::fromType<Money>(), VrstaPoljaTrazenja::Novac},
      {QMetaType::fromType<bool>(), std::nullopt},
      {QMetaType::fromType<QByteArray>(), std::nullopt},
      {QMetaType::fromType<QTime>(), std::nullopt},
      {QMetaType(), std::nullopt},
  };
  for (const auto& [tip, vrsta] : tipovi) EXPECT_EQ(vrstaPoljaTrazenja(tip), vrsta) << tip.name();
}

TEST(UslovTrazenja, DateLiteralWithoutAConnection) {
  Recordset rs;
  // `SqlVrednost` takes its value by reference and may rewrite it, so each case needs a named
  // variable. Without a recordset even a readable date gives Null, and the variable itself becomes
  // null.
  QVariant bez = QStringLiteral("31.12.2024");
  EXPECT_EQ(SqlVrednost(bez, nullptr), QStringLiteral("Null"));
  EXPECT_TRUE(bez.isNull());
  QVariant ponoc = QStringLiteral("0:00:00");
  EXPECT_EQ(SqlVrednost(ponoc, &rs), QStringLiteral("Null"));
  // Text that is no date gives an empty string, unlike the midnight above, which gives the word
  // Null.
  QVariant nije = QStringLiteral("nije datum");
  EXPECT_EQ(SqlVrednost(nije, &rs), QString());
  // The time of day is dropped from both the literal and the variable: 14:30 on the 31st leaves
  // just that day.
  QVariant dan = QDateTime(QDate(2024, 12, 31), QTime(14, 30));
  EXPECT_EQ(SqlVrednost(dan, &rs), QLatin1Char('\'') + QStringLiteral("31.12.2024") + QLatin1Char('\''));
  EXPECT_EQ(dan, QVariant(QDate(2024, 12, 31))) << "the value becomes its day";
}

}  // namespace
}  // namespace orsek
