#include "presentation/report/Slovima.h"

#include <array>
#include <cstdint>

namespace orsek {
namespace {

enum class Rod { Muski, Zenski };

// The words of 1 to 19, masculine; 1 and 2 change with the feminine.
const std::array<const char*, 20> kJedinice = {"",         "jedan",     "dva",        "tri",       "četiri",
                                               "pet",      "šest",      "sedam",      "osam",      "devet",
                                               "deset",    "jedanaest", "dvanaest",   "trinaest",  "četrnaest",
                                               "petnaest", "šesnaest",  "sedamnaest", "osamnaest", "devetnaest"};

const std::array<const char*, 10> kDesetice = {"",        "",         "dvadeset",   "trideset",  "četrdeset",
                                               "pedeset", "šezdeset", "sedamdeset", "osamdeset", "devedeset"};

const std::array<const char*, 10> kStotine = {"",       "sto",     "dvjesto",  "tristo",  "četiristo",
                                              "petsto", "šeststo", "sedamsto", "osamsto", "devetsto"};

// One group of three digits (1 to 999) in words run together.
QString grupa(int broj, Rod rod) {
  QString tekst = QString::fromUtf8(kStotine[static_cast<std::size_t>(broj / 100)]);
  int ostatak = broj % 100;
  if (ostatak >= 20) {
    tekst += QString::fromUtf8(kDesetice[static_cast<std::size_t>(ostatak / 10)]);
    ostatak %= 10;
  }
  if (rod == Rod::Zenski && ostatak == 1) {
    tekst += QStringLiteral("jedna");
  } else if (rod == Rod::Zenski && ostatak == 2) {
    tekst += QStringLiteral("dvije");
  } else {
    tekst += QString::fromUtf8(kJedinice[static_cast<std::size_t>(ostatak)]);
  }
  return tekst;
}

// A unit word (hiljada, milion, ...) with its forms after a count ending in
// one, in two to four, and otherwise (also after eleven to fourteen), and the
// form a group of exactly one takes on its own.
struct Jedinica {
  Rod rod;
  const char* jedan;
  const char* dvaDoCetiri;
  const char* mnogo;
  const char* samo;
};

const std::array<Jedinica, 4> kVelikeJedinice = {{
    {Rod::Zenski, "hiljada", "hiljade", "hiljada", "hiljadu"},
    {Rod::Muski, "milion", "miliona", "miliona", "milion"},
    {Rod::Zenski, "milijarda", "milijarde", "milijardi", "milijardu"},
    {Rod::Muski, "bilion", "biliona", "biliona", "bilion"},
}};

QString oblik(const Jedinica& jedinica, int broj) {
  const int dvijeCifre = broj % 100;
  const int cifra = broj % 10;
  if (dvijeCifre >= 11 && dvijeCifre <= 14) return QString::fromUtf8(jedinica.mnogo);
  if (cifra == 1) return QString::fromUtf8(jedinica.jedan);
  if (cifra >= 2 && cifra <= 4) return QString::fromUtf8(jedinica.dvaDoCetiri);
  return QString::fromUtf8(jedinica.mnogo);
}

QString cijeliSlovima(std::uint64_t broj) {
  if (broj == 0) return QStringLiteral("nula");
  // Groups of three digits, lowest first: units, thousands, millions, ...
  std::array<int, 5> grupe{};
  for (int& g : grupe) {
    g = static_cast<int>(broj % 1000);
    broj /= 1000;
  }
  QString tekst;
  for (int i = static_cast<int>(grupe.size()) - 1; i >= 1; --i) {
    const int g = grupe[static_cast<std::size_t>(i)];
    if (g == 0) continue;
    const Jedinica& jedinica = kVelikeJedinice[static_cast<std::size_t>(i - 1)];
    if (g == 1) {
      tekst += QString::fromUtf8(jedinica.samo);
    } else {
      tekst += grupa(g, jedinica.rod) + oblik(jedinica, g);
    }
  }
  tekst += grupa(grupe[0], Rod::Muski);
  return tekst;
}

}  // namespace

QString Slovima(const Money& iznos) {
  // Rounded to cents half to even on the magnitude, as unsigned, so that no
  // amount of the whole range can overflow.
  const std::int64_t raw = iznos.raw();
  const std::uint64_t velicina = raw < 0 ? static_cast<std::uint64_t>(-(raw + 1)) + 1 : static_cast<std::uint64_t>(raw);
  std::uint64_t centi = velicina / 100;
  const std::uint64_t ostatak = velicina % 100;
  if (ostatak > 50 || (ostatak == 50 && centi % 2 == 1)) ++centi;

  QString tekst = raw < 0 && centi != 0 ? QStringLiteral("minus") : QString();
  tekst += cijeliSlovima(centi / 100);
  tekst += QStringLiteral(" i %1/100").arg(static_cast<int>(centi % 100), 2, 10, QLatin1Char('0'));
  return tekst;
}

Money IznosZaSlovima(const Money& rabat, const Money& porez, const Money& svega, const Money& ukupno) {
  return !rabat.isZero() || !porez.isZero() ? svega : ukupno;
}

}  // namespace orsek
