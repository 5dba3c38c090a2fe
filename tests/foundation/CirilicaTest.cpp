#include "foundation/Cirilica.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

namespace orsek {
namespace {

struct Slucaj {
  const char* latinica;
  const char* cirilica;
};

void PrintTo(const Slucaj& s, std::ostream* os) {
  *os << s.latinica;
}

class CirilicaSlucajevi : public ::testing::TestWithParam<Slucaj> {};

TEST_P(CirilicaSlucajevi, TransliteratesToUnicodeCyrillic) {
  const QString ulaz = QString::fromUtf8(GetParam().latinica);
  EXPECT_EQ(LatinicaUCirilicu(ulaz), QString::fromUtf8(GetParam().cirilica));
}

// Capital, title-case and small digraphs; pairs that are not digraphs; pairs
// that straddle the parts of a word; a lone first letter of a pair at the end.
INSTANTIATE_TEST_SUITE_P(Dvoslovi, CirilicaSlucajevi,
                         ::testing::Values(Slucaj{"LJUBLJANA", "ЉУБЉАНА"}, Slucaj{"Ljubljana", "Љубљана"},
                                           Slucaj{"NJEGOŠ", "ЊЕГОШ"}, Slucaj{"Njegoš", "Његош"},
                                           Slucaj{"DŽEMAL", "ЏЕМАЛ"}, Slucaj{"Džemal", "Џемал"},
                                           Slucaj{"lJ nJ dŽ", "лЈ нЈ дЖ"}, Slucaj{"injekcija", "ињекција"},
                                           Slucaj{"nadživeti", "наџивети"}, Slucaj{"LJNJDŽ", "ЉЊЏ"},
                                           Slucaj{"ljnjdž", "љњџ"}, Slucaj{"DZ dz Dz", "ДЗ дз Дз"}, Slucaj{"AL", "АЛ"},
                                           Slucaj{"kon", "кон"}, Slucaj{"d", "д"}));

// Nothing outside the Latin alphabet changes, including the characters the
// old byte-trick output used as placeholders, and text already in Cyrillic is
// not transliterated a second time.
INSTANTIATE_TEST_SUITE_P(Prolaz, CirilicaSlucajevi,
                         ::testing::Values(Slucaj{"", ""}, Slucaj{"Q q [ ] { }", "Q q [ ] { }"},
                                           Slucaj{"W X Y w x y", "W X Y w x y"},
                                           Slucaj{"0123456789 .,;:-/()%", "0123456789 .,;:-/()%"},
                                           Slucaj{"Á é € × ü", "Á é € × ü"},
                                           Slucaj{"Wi-Fi, Xerox 2024", "Wи-Фи, Xероx 2024"},
                                           Slucaj{"Бар ЉЊЏ", "Бар ЉЊЏ"}, Slucaj{"Plata 😀", "Плата 😀"},
                                           Slucaj{"Đurđevdan, Ćićarija, Čačak, Šušanj, Žabljak",
                                                  "Ђурђевдан, Ћићарија, Чачак, Шушањ, Жабљак"}));

// The whole alphabet, in Cyrillic order, in both cases.
TEST(Cirilica, FullAlphabetBothCases) {
  const QStringList latinica = QString::fromUtf8(
                                   "A B V G D Đ E Ž Z I J K L Lj M N Nj O P R S T Ć U F H C Č "
                                   "Dž Š")
                                   .split(QLatin1Char(' '));
  const QString cirilica = QString::fromUtf8("АБВГДЂЕЖЗИЈКЛЉМНЊОПРСТЋУФХЦЧЏШ");
  ASSERT_EQ(latinica.size(), 30);
  ASSERT_EQ(cirilica.size(), 30);

  for (qsizetype i = 0; i < latinica.size(); ++i) {
    const QString velika = latinica.at(i);
    const QString mala = velika.toLower();
    EXPECT_EQ(LatinicaUCirilicu(velika), cirilica.mid(i, 1)) << velika.toStdString();
    EXPECT_EQ(LatinicaUCirilicu(mala), cirilica.mid(i, 1).toLower()) << mala.toStdString();
  }
}

}  // namespace
}  // namespace orsek
