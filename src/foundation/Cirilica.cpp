#include "foundation/Cirilica.h"

#include <array>
#include <cstddef>

namespace orsek {

namespace {

struct Slovo {
  char16_t latinica;
  char16_t cirilica;
};

// The 27 single Latin letters with their Cyrillic counterparts. Lj, Nj and Dž
// are not here: they are pairs and handled before a single letter is looked up.
constexpr Slovo kSlova[] = {
    {u'A', u'А'}, {u'B', u'Б'}, {u'V', u'В'}, {u'G', u'Г'}, {u'D', u'Д'}, {u'Đ', u'Ђ'}, {u'E', u'Е'}, {u'Ž', u'Ж'},
    {u'Z', u'З'}, {u'I', u'И'}, {u'J', u'Ј'}, {u'K', u'К'}, {u'L', u'Л'}, {u'M', u'М'}, {u'N', u'Н'}, {u'O', u'О'},
    {u'P', u'П'}, {u'R', u'Р'}, {u'S', u'С'}, {u'T', u'Т'}, {u'Ć', u'Ћ'}, {u'U', u'У'}, {u'F', u'Ф'}, {u'H', u'Х'},
    {u'C', u'Ц'}, {u'Č', u'Ч'}, {u'Š', u'Ш'}, {u'a', u'а'}, {u'b', u'б'}, {u'v', u'в'}, {u'g', u'г'}, {u'd', u'д'},
    {u'đ', u'ђ'}, {u'e', u'е'}, {u'ž', u'ж'}, {u'z', u'з'}, {u'i', u'и'}, {u'j', u'ј'}, {u'k', u'к'}, {u'l', u'л'},
    {u'm', u'м'}, {u'n', u'н'}, {u'o', u'о'}, {u'p', u'п'}, {u'r', u'р'}, {u's', u'с'}, {u't', u'т'}, {u'ć', u'ћ'},
    {u'u', u'у'}, {u'f', u'ф'}, {u'h', u'х'}, {u'c', u'ц'}, {u'č', u'ч'}, {u'š', u'ш'},
};

// Every Latin letter of the alphabet lies below U+0180 (Basic Latin and
// Latin Extended-A), so one direct table over that range answers each
// character with a single index; zero means "not a letter of ours".
constexpr std::size_t kOpseg = 0x180;

constexpr std::array<char16_t, kOpseg> napraviTabelu() {
  std::array<char16_t, kOpseg> tabela{};
  for (const Slovo& s : kSlova) tabela[s.latinica] = s.cirilica;
  return tabela;
}

constexpr std::array<char16_t, kOpseg> kTabela = napraviTabelu();

struct Dvoslov {
  char16_t prvo;
  char16_t drugo;
  char16_t cirilica;
};

// The pairs that stand for one letter. A small first letter with a capital
// second one (lJ, nJ, dŽ) is deliberately absent: that is two letters.
constexpr Dvoslov kDvoslovi[] = {
    {u'L', u'J', u'Љ'}, {u'N', u'J', u'Њ'}, {u'D', u'Ž', u'Џ'}, {u'L', u'j', u'Љ'}, {u'N', u'j', u'Њ'},
    {u'D', u'ž', u'Џ'}, {u'l', u'j', u'љ'}, {u'n', u'j', u'њ'}, {u'd', u'ž', u'џ'},
};

// No second letter of a pair (J, j, Ž, ž) can begin another pair, so taking
// the pair at the current position first gives the same text as replacing
// each pair throughout before the single letters.
char16_t dvoslov(char16_t prvo, char16_t drugo) {
  for (const Dvoslov& d : kDvoslovi)
    if (d.prvo == prvo && d.drugo == drugo) return d.cirilica;
  return 0;
}

}  // namespace

QString LatinicaUCirilicu(const QString& text) {
  const qsizetype n = text.size();
  // The result is never longer than the text: a pair shrinks to one letter,
  // everything else keeps its length.
  QString rezultat(n, Qt::Uninitialized);
  const QChar* ulaz = text.constData();
  QChar* izlaz = rezultat.data();
  qsizetype upisano = 0;

  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = ulaz[i].unicode();
    if (i + 1 < n) {
      if (const char16_t par = dvoslov(c, ulaz[i + 1].unicode()); par != 0) {
        izlaz[upisano++] = QChar(par);
        ++i;
        continue;
      }
    }
    const char16_t slovo = c < kOpseg ? kTabela[c] : char16_t{0};
    izlaz[upisano++] = QChar(slovo != 0 ? slovo : c);
  }

  rezultat.truncate(upisano);
  return rezultat;
}

}  // namespace orsek
