#include "foundation/Money.h"
#include "presentation/report/IzrazIzvestaja.h"
#include "presentation/report/PodaciIzvestaja.h"
#include "presentation/report/Slovima.h"

#include <gtest/gtest.h>

namespace orsek {
namespace {

PodaciIzvestaja podaci() {
  return PodaciIzvestaja({QStringLiteral("Ime"), QStringLiteral("Bruto"), QStringLiteral("Sati")},
                         {{QStringLiteral("Ana"), QVariant::fromValue(*Money::parse(u"100.25")), 160},
                          {QStringLiteral("Bojan"), QVariant::fromValue(*Money::parse(u"200.50")), 80},
                          {QStringLiteral("Ceca"), QVariant(), 8}});
}

QString tekst(const QString& izraz, const KontekstIzraza& k) {
  QString greska;
  const auto i = IzrazIzvestaja::prevedi(izraz, greska);
  EXPECT_TRUE(i) << izraz.toStdString() << ": " << greska.toStdString();
  if (!i) return {};
  const QVariant v = i->izracunaj(k);
  if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>().toPlainText(2);
  return v.toString();
}

TEST(IzrazIzvestaja, ExpressionsOverTheCurrentRowAndTheRange) {
  const PodaciIzvestaja p = podaci();
  const KontekstIzraza k{&p, 1, 0, 3, 4};
  struct Slucaj {
    const char* izraz;
    const char* rezultat;
  };
  const Slucaj slucajevi[] = {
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
  };
  for (const Slucaj& s : slucajevi)
    EXPECT_EQ(tekst(QString::fromLatin1(s.izraz), k), QString::fromUtf8(s.rezultat)) << s.izraz;
  EXPECT_EQ(tekst(QStringLiteral("Ime & \" od \" & Pages"), k), QStringLiteral("Bojan od ") + kUkupnoStrana);
}

TEST(IzrazIzvestaja, MalformedExpressionsAreRefusedWithAReason) {
  for (const char* los : {"Sum(Bruto", "\"bez kraja", "1 +", "Nepoznata(1)", "Sum(1, 2)", "Ime Ime", "#"}) {
    QString greska;
    EXPECT_EQ(IzrazIzvestaja::prevedi(QString::fromLatin1(los), greska), nullptr) << los;
    EXPECT_FALSE(greska.isEmpty()) << los;
  }
}

}  // namespace
}  // namespace orsek
