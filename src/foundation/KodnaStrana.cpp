#include "foundation/KodnaStrana.h"

#include <QHash>

#include <array>

#include <iconv.h>

namespace orsek {
namespace {

// The characters of the code page by byte, 0 where a byte has none. The code
// page is a plain table of 256 single-byte characters, so iconv is asked once
// for each byte and the table does the rest.
struct Tabela {
  std::array<char16_t, 256> znak{};
  QHash<char16_t, char> bajt;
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
    t.bajt.insert(z, static_cast<char>(b));
  }
  iconv_close(cd);
  // Byte 0 stands for U+0000, which the table cannot tell from "none".
  t.bajt.insert(u'\0', '\0');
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

std::optional<QByteArray> uWindows1250(const QString& tekst, QString* nedostaje) {
  const Tabela& t = tabela();
  QByteArray bajtovi;
  bajtovi.reserve(tekst.size());
  for (qsizetype i = 0; i < tekst.size(); ++i) {
    // The code page keeps ASCII as it is; only the other letters need the table.
    if (const char16_t c = tekst[i].unicode(); c < 0x80) {
      bajtovi += static_cast<char>(c);
      continue;
    }
    const auto it = t.bajt.constFind(tekst[i].unicode());
    if (it == t.bajt.constEnd()) {
      if (nedostaje != nullptr) {
        const bool par = tekst[i].isHighSurrogate() && i + 1 < tekst.size() && tekst[i + 1].isLowSurrogate();
        *nedostaje = tekst.mid(i, par ? 2 : 1);
      }
      return std::nullopt;
    }
    bajtovi += *it;
  }
  return bajtovi;
}

void ProveraPoljaCsv::proveri(const QString& gde, const QString& tekst) {
  QString razlog;
  if (tekst.contains(u','))
    razlog = QStringLiteral("zarez");
  else if (tekst.contains(u'\n') || tekst.contains(u'\r'))
    razlog = QStringLiteral("prelom reda");
  else if (QString znak; !uWindows1250(tekst, &znak))
    razlog = QStringLiteral("znak \"%1\" koji kodna strana 1250 nema").arg(znak);
  if (!razlog.isEmpty()) m_problemi << gde + QStringLiteral(": ") + razlog;
}

QString ProveraPoljaCsv::greska() const {
  return QStringLiteral("Podaci nisu snimljeni. Ovi podaci se ne mogu upisati u fajl:\n") + m_problemi.join(u'\n');
}

}  // namespace orsek
