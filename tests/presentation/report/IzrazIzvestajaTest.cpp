/*
 * Checks the expressions of reports from source text to value. An expression is compiled once by
 * prevedi, which returns null and a reason on a malformed text, and is then evaluated against a
 * context that points to the rows and gives the current row, a range of rows and the page. The
 * tests cover functions and totals, a field read without evaluation, whole-number and amount
 * arithmetic, and the joining of texts.
 */
#include "foundation/Money.h"
#include "presentation/report/IzrazIzvestaja.h"
#include "presentation/report/PodaciIzvestaja.h"
#include "presentation/report/Slovima.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <limits>
#include <optional>

namespace orsek {
namespace {

// The last row has no Bruto, so totals over that column can be told from totals over the rows.
PodaciIzvestaja podaci() {
  return PodaciIzvestaja({QStringLiteral("Ime"), QStringLiteral("Bruto"), QStringLiteral("Sati")},
                         {{QStringLiteral("Ana"), QVariant::fromValue(*Money::parse(u"100.25")), 160},
                          {QStringLiteral("Bojan"), QVariant::fromValue(*Money::parse(u"200.50")), 80},
                          {QStringLiteral("Ceca"), QVariant(), 8}});
}

// Amounts are written with two decimals and a point, other values as QVariant writes them. A
// failed compilation is reported here and gives an empty text, so the remaining cases of a table
// still run.
QString tekst(const QString& izraz, const KontekstIzraza& k) {
  QString greska;
  const auto i = IzrazIzvestaja::prevedi(izraz, greska);
  EXPECT_TRUE(i) << izraz.toStdString() << ": " << greska.toStdString();
  if (!i) return {};
  const QVariant v = i->izracunaj(k);
  if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>().toPlainText(2);
  return v.toString();
}

/// An expression and the text of its value.
struct TekstIzraza {
  const char* izraz;
  const char* rezultat;
};

void proveriTekstove(const KontekstIzraza& k, std::initializer_list<TekstIzraza> slucajevi) {
  for (const TekstIzraza& s : slucajevi)
    EXPECT_EQ(tekst(QString::fromLatin1(s.izraz), k), QString::fromUtf8(s.rezultat)) << s.izraz;
}

TEST(IzrazIzvestaja, ExpressionsOverTheCurrentRowAndTheRange) {
  const PodaciIzvestaja p = podaci();
  // The current row is Bojan's, the range 0 to 3 takes in all three rows, and the page is 4.
  const KontekstIzraza k{&p, 1, 0, 3, 4};
  // The empty Bruto is left out of Count(Bruto) and of the average: 300.75 / 2 = 150.375, shown as
  // 150.38. Count(*) still counts its row. Dividing by zero and naming an unknown field both give
  // an empty value, not a failure.
  proveriTekstove(k, {
                         {"\"Ime: \" & Ime", "Ime: Bojan"},
                         {"[bruto] * 2", "401.00"},
                         {"Sum(Bruto)", "300.75"},
                         {"Sum(Sati)", "248"},
                         {"Count(*)", "3"},
                         {"Count(Bruto)", "2"},
                         {"Avg(Bruto)", "150.38"},
                         {"Max(Ime)", "Ceca"},
                         {"IIf(Sati > 100, \"puno\", \"malo\")", "malo"},
                         {"IIf(Bruto = 200.5 And Not (Ime = \"Ana\"), 1, 0)", "1"},
                         {"\"Strana \" & Page", "Strana 4"},
                         {"Format(Bruto, \"#,##0.00\")", "200,50"},
                         {"Bruto / 0", ""},
                         {"NemaPolja", ""},
                         {"UCase(Left(Ime, 3))", "BOJ"},
                         {"Slovima(Bruto)", "dvjesto i 50/100"},
                     });
  // The number of pages is not in the context, so Pages puts the marker kUkupnoStrana into the
  // text in its place.
  EXPECT_EQ(tekst(QStringLiteral("Ime & \" od \" & Pages"), k), QStringLiteral("Bojan od ") + kUkupnoStrana);
}

TEST(IzrazIzvestaja, AFieldAloneIsReadInPlaceAsItsValue) {
  const PodaciIzvestaja p = podaci();
  // The same names in another order: a column found in the first rows must
  // not be taken for the second.
  const PodaciIzvestaja drugi({QStringLiteral("Sati"), QStringLiteral("Ime")}, {{40, QStringLiteral("Dara")}});
  // One compiled expression goes through these in turn. Ime is column 0 in the first data and
  // column 1 in the second, and the third context returns to the first data. The last has no data
  // at all.
  const KontekstIzraza konteksti[] = {{&p, 1, 0, 3, 1}, {&drugi, 0, 0, 1, 1}, {&p, 2, 0, 3, 1}, {nullptr, 0, 0, 0, 1}};
  struct Slucaj {
    const char* izraz;
    /// The value read in each context; none for an expression that is no field alone.
    std::optional<std::array<const char*, 4>> vrednosti;
  };
  // Parentheses and brackets still leave a field alone, and so does an unknown name, which reads
  // as empty. An operator, a function or a quoted text does not, even when joining an empty text
  // would leave the value the same.
  const Slucaj slucajevi[] = {
      {"Ime", {{"Bojan", "Dara", "Ceca", ""}}},
      {"[SATI]", {{"80", "40", "8", ""}}},
      {"(Ime)", {{"Bojan", "Dara", "Ceca", ""}}},
      {"NemaPolja", {{"", "", "", ""}}},
      {"Ime & \"\"", std::nullopt},
      {"-Sati", std::nullopt},
      {"Format(Sati, \"0\")", std::nullopt},
      {"\"Ime\"", std::nullopt},
  };
  for (const Slucaj& s : slucajevi) {
    QString greska;
    const auto izraz = IzrazIzvestaja::prevedi(QString::fromLatin1(s.izraz), greska);
    ASSERT_TRUE(izraz) << s.izraz;
    for (size_t i = 0; i < std::size(konteksti); ++i) {
      const QVariant* polje = izraz->samoPolje(konteksti[i]);
      // A null pointer means that the expression is not a field alone; a field without a value, or
      // without data, still gives a pointer, to an empty value.
      ASSERT_EQ(polje != nullptr, s.vrednosti.has_value()) << s.izraz;
      if (polje != nullptr) {
        EXPECT_EQ(polje->toString(), QLatin1String((*s.vrednosti)[i])) << s.izraz << " in context " << i;
      }
    }
  }
}

TEST(IzrazIzvestaja, ArithmeticKeepsWholeNumbersWholeAndAmountsExact) {
  // An amount as each engine gives it: SQLite a floating-point number, the
  // server a text of its digits; whole numbers and a truth value beside them.
  const PodaciIzvestaja p(
      {QStringLiteral("Sqlite"), QStringLiteral("Server"), QStringLiteral("Ceo"), QStringLiteral("Veliki"),
       QStringLiteral("Prazno"), QStringLiteral("Ime"), QStringLiteral("Da")},
      {{1471.05, QStringLiteral("1471.0500"), 3, std::numeric_limits<qlonglong>::max(), QVariant(),
        QStringLiteral("Ana"), true}});
  const KontekstIzraza k{&p, 0, 0, 1, 1};
  // The kind of result expected: a 64-bit whole number, a Money amount, or a null value.
  enum class Tip { Ceo, Iznos, Nista };
  struct Slucaj {
    const char* izraz;
    Tip tip;
    const char* rezultat;
  };
  // Division gives an amount even for two whole numbers: 3 / 2 is 1.50. In the long case 1471.05 -
  // 1471.00 leaves 0.05, less 3 is -2.95, and the IIf takes off 0 because 3 is not above 5. Da
  // counts as 1, so 1471.05 - 1471.05 - 1 is -1.00. In the last case -Veliki - 1 is the smallest
  // 64-bit number, and it is its negation that no longer fits.
  const Slucaj slucajevi[] = {
      {"Ceo + 2 * Ceo - 1", Tip::Ceo, "8"},
      {"-Ceo - (Ceo)", Tip::Ceo, "-6"},
      {"Ceo / 2", Tip::Iznos, "1.50"},
      {"Sqlite - Server", Tip::Iznos, "0.00"},
      {"Sqlite - (Server - 0.05) - (Ceo) - (IIf(Ceo > 5, Sqlite, 0))", Tip::Iznos, "-2.95"},
      {"Server - IIf(Ceo > 2, Server, Ceo) - Da", Tip::Iznos, "-1.00"},
      {"-Server", Tip::Iznos, "-1471.05"},
      // The whole numbers run past their range into amounts, which do not hold them.
      {"Veliki + Ceo", Tip::Nista, ""},
      {"Veliki + Sqlite", Tip::Nista, ""},
      {"Sqlite + Prazno - Ceo", Tip::Nista, ""},
      {"Sqlite - Ime", Tip::Nista, ""},
      {"-Prazno", Tip::Nista, ""},
      {"-(-Veliki - 1)", Tip::Nista, ""},
  };
  for (const Slucaj& s : slucajevi) {
    QString greska;
    const auto izraz = IzrazIzvestaja::prevedi(QString::fromLatin1(s.izraz), greska);
    ASSERT_TRUE(izraz) << s.izraz;
    const QVariant v = izraz->izracunaj(k);
    switch (s.tip) {
      case Tip::Ceo:
        // The type is checked besides the text, since a floating-point 8 would also be written
        // "8".
        EXPECT_EQ(v.metaType().id(), QMetaType::LongLong) << s.izraz;
        EXPECT_EQ(v.toString(), QLatin1String(s.rezultat)) << s.izraz;
        break;
      case Tip::Iznos:
        // Asserted first, because value<Money>() on another type could return a default amount and
        // hide the wrong type.
        ASSERT_EQ(v.metaType(), QMetaType::fromType<Money>()) << s.izraz;
        EXPECT_EQ(v.value<Money>().toPlainText(2), QLatin1String(s.rezultat)) << s.izraz;
        break;
      case Tip::Nista:
        EXPECT_TRUE(v.isNull()) << s.izraz;
        break;
    }
  }
}

TEST(IzrazIzvestaja, JoinedTextsShowEachPartAsItWouldAlone) {
  const PodaciIzvestaja p(
      {QStringLiteral("Sifra"), QStringLiteral("Ime"), QStringLiteral("Stopa"), QStringLiteral("Iznos"),
       QStringLiteral("Prazno")},
      {{7, QStringLiteral("Ana"), 12.5, QVariant::fromValue(*Money::parse(u"1234.5")), QVariant()}});
  const KontekstIzraza k{&p, 0, 0, 1, 2};
  // A joined amount takes a decimal comma and two decimals: 1234.5 + 1 becomes "1235,50", and the
  // rate 12.5 follows as "12,5" with nothing between them. An empty field adds no text, even
  // through Format.
  proveriTekstove(k, {
                         {"Sifra & \" \" & Ime", "7 Ana"},
                         {"\"Stopa (\" & Format(Stopa, \"0.##\") & \" %)\"", "Stopa (12,5 %)"},
                         {"Ime & Prazno & (Iznos + 1) & Stopa", "Ana1235,5012,5"},
                         {"\"\" & Page & \"/\" & Format(Prazno, \"0\") & UCase(Ime & \"x\")", "2/ANAX"},
                     });
}

// The cases are an unclosed call, an unclosed text, a missing operand, an unknown function, one
// argument too many, two names without an operator and a stray sign.
TEST(IzrazIzvestaja, MalformedExpressionsAreRefusedWithAReason) {
  for (const char* los : {"Sum(Bruto", "\"bez kraja", "1 +", "Nepoznata(1)", "Sum(1, 2)", "Ime Ime", "#"}) {
    // Declared anew for each expression, so a reason left by the one before cannot satisfy the
    // check.
    QString greska;
    EXPECT_EQ(IzrazIzvestaja::prevedi(QString::fromLatin1(los), greska), nullptr) << los;
    EXPECT_FALSE(greska.isEmpty()) << los;
  }
}

}  // namespace
}  // namespace orsek
