#include "foundation/KodnaStrana.h"

#include <array>

#include <iconv.h>

namespace orsek {
namespace {

// The characters of the code page by byte, 0 where a byte has none, and the
// byte of each character of the Basic Multilingual Plane, 0 where the code
// page has none. The code page is a plain table of 256 single-byte
// characters, so iconv is asked once for each byte and the tables do the
// rest; the second one is read for every letter of a long file, so it is a
// plain array rather than a hash.
struct Tabela {
  std::array<char16_t, 256> znak{};
  std::array<unsigned char, 0x10000> bajt{};
};

Tabela napraviTabelu() {
  Tabela t;
  iconv_t cd = iconv_open("UTF-16LE", "WINDOWS-1250");
  if (cd == reinterpret_cast<iconv_t>(-1)) return t;
  for (int b = 0; b < 256; ++b) {
    char ulaz = static_cast<char>(b);
    char izlaz[4] = {};
    char* u = &ulaz;
    char* i = izlaz;
    size_t ostaloUlaza = 1;
    size_t ostaloIzlaza = sizeof izlaz;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &u, &ostaloUlaza, &i, &ostaloIzlaza) == static_cast<size_t>(-1) || i - izlaz != 2) continue;
    const auto z =
        static_cast<char16_t>(static_cast<unsigned char>(izlaz[0]) | (static_cast<unsigned char>(izlaz[1]) << 8));
    t.znak[static_cast<size_t>(b)] = z;
    t.bajt[z] = static_cast<unsigned char>(b);
  }
  iconv_close(cd);
  return t;
}

const Tabela& tabela() {
  static const Tabela t = napraviTabelu();
  return t;
}

}  // namespace

std::optional<QString> izWindows1250(const QByteArray& bajtovi) {
  const Tabela& t = tabela();
  QString tekst;
  tekst.reserve(bajtovi.size());
  for (const char c : bajtovi) {
    const auto b = static_cast<unsigned char>(c);
    const char16_t z = t.znak[b];
    if (z == 0 && b != 0) return std::nullopt;
    tekst += QChar(z);
  }
  return tekst;
}

namespace {

// Writes the Windows-1250 bytes of `tekst` from `izlaz` on up to the first
// character the code page lacks (or, for a field, a comma or a line break);
// returns that character's index, or -1 when all of it was written (one byte
// per character, tekst.size() in all).
qsizetype upisi(QStringView tekst, char* izlaz, bool poljeCsv) {
  const Tabela& t = tabela();
  for (qsizetype i = 0; i < tekst.size(); ++i) {
    const char16_t c = tekst[i].unicode();
    // The code page keeps ASCII as it is; only the other letters need the table.
    if (c < 0x80) {
      if (poljeCsv && (c == u',' || c == u'\n' || c == u'\r')) return i;
      izlaz[i] = static_cast<char>(c);
      continue;
    }
    const unsigned char b = t.bajt[c];
    if (b == 0) return i;
    izlaz[i] = static_cast<char>(b);
  }
  return -1;
}

}  // namespace

std::optional<QByteArray> uWindows1250(const QString& tekst, QString* nedostaje) {
  QByteArray bajtovi(tekst.size(), Qt::Uninitialized);
  const qsizetype i = upisi(tekst, bajtovi.data(), false);
  if (i < 0) return bajtovi;
  if (nedostaje != nullptr) {
    const bool par = tekst[i].isHighSurrogate() && i + 1 < tekst.size() && tekst[i + 1].isLowSurrogate();
    *nedostaje = tekst.mid(i, par ? 2 : 1);
  }
  return std::nullopt;
}

char* UpisiPoljeCsv(QStringView tekst, char* izlaz) {
  return upisi(tekst, izlaz, true) < 0 ? izlaz + tekst.size() : nullptr;
}

void ProveraPoljaCsv::proveri(const QString& gde, const QString& tekst) {
  if (QByteArray polje(tekst.size(), Qt::Uninitialized); UpisiPoljeCsv(tekst, polje.data()) != nullptr) return;
  QString razlog;
  if (tekst.contains(u','))
    razlog = QStringLiteral("zarez");
  else if (tekst.contains(u'\n') || tekst.contains(u'\r'))
    razlog = QStringLiteral("prelom reda");
  else if (QString znak; !uWindows1250(tekst, &znak))
    razlog = QStringLiteral("znak \"%1\" koji kodna strana 1250 nema").arg(znak);
  m_problemi << gde + QStringLiteral(": ") + razlog;
}

QString ProveraPoljaCsv::greska() const {
  return QStringLiteral("Podaci nisu snimljeni. Ovi podaci se ne mogu upisati u fajl:\n") + m_problemi.join(u'\n');
}

}  // namespace orsek
