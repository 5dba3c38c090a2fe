#pragma once

#include "foundation/Money.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

namespace orsek {

/// The program's own way of writing amounts, numbers and dates: "1.471,05",
/// "01.05.2025". Every window, grid, print and text file uses it, whatever the
/// desktop's language, so what the accountant reads on screen is what the
/// prints and the pay list show. The writers are hand-made (no locale is asked
/// per value): a grid calls them for every cell it paints.
class FormatPrograma {
 public:
  static constexpr char16_t kDecimalniZarez = u',';
  static constexpr char16_t kGrupaHiljada = u'.';

  /// An amount rounded half to even to `decimala` places (0 to 4), with a
  /// decimal comma and, when `grupisi`, a point between thousands:
  /// "-1.471,05".
  static QString iznos(Money iznos, int decimala = 2, bool grupisi = true);
  /// The same text written into `tekst`, whose memory is used again when no
  /// one else shares it: a grid writes one for every amount it shows.
  static void iznos(Money iznos, int decimala, bool grupisi, QString& tekst);
  /// An amount with two decimals, or four when it carries more ("0,1375").
  static QString iznosSaDecimalama(Money iznos);
  /// The same text written into `tekst`, whose memory is used again when no
  /// one else shares it: a grid writes one for every amount it shows.
  static void iznosSaDecimalama(Money iznos, QString& tekst);
  /// An amount with only the decimals it needs, no grouping ("176", "8,5",
  /// "532,54"): hours, percentages and amounts typed into boxes.
  static QString iznosBezNula(Money iznos);
  /// The same text written into `tekst`, its memory used again.
  static void iznosBezNula(Money iznos, QString& tekst);
  /// A whole number, optionally grouped by thousands ("12.500").
  static QString broj(std::int64_t broj, bool grupisi = false);
  /// The same text written into `tekst`, whose memory is reused when no one
  /// else holds it.
  static void broj(std::int64_t broj, QString& tekst);
  /// A decimal number kept as a double (a zoom, a margin in millimetres),
  /// rounded to `decimala` places; no grouping.
  static QString broj(double broj, int decimala);
  /// A day as "dd.MM.yyyy"; empty text for an invalid date.
  static QString datum(QDate dan);
  /// The same text written into `tekst`, whose memory is reused when no one
  /// else holds it.
  static void datum(QDate dan, QString& tekst);
  /// "dd.MM.yyyy HH:mm", or the day alone when the time is midnight.
  static QString datumVreme(const QDateTime& trenutak);
  /// "Da" or "Ne": a yes/no field never shows as "true" or "false".
  static QString daNe(bool vrednost);

  /// Any stored value as the program writes it: yes/no as words, days and
  /// times, amounts (two decimals unless they carry more), whole numbers
  /// ungrouped, text as it is; null gives empty text.
  static QString tekst(const QVariant& vrednost);

  /// Reads an amount typed in the program's form ("1.471,05", "1471,05",
  /// "-0,5"); text with a point as the only separator and no grouping
  /// ("1471.05", as files and older settings hold it) is read too. nullopt
  /// for anything else.
  static std::optional<Money> procitajIznos(QStringView tekst);
  /// Reads a typed day: "d.M.yyyy" with or without the closing point, and the
  /// stored forms ("yyyy-MM-dd"). A two-digit year is refused: the program
  /// always writes four. nullopt for anything else.
  static std::optional<QDate> procitajDatum(QStringView tekst);

  /// A locale with the same conventions, for Qt widgets that need one
  /// (editors, validators, date fields).
  static const QLocale& lokal();
};

}  // namespace orsek
