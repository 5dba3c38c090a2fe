#pragma once

// What the find dialog searches for: one field and the typed text, read by the
// field's type. Text fields match a pattern in which "*" stands for any run of
// characters (a text without "*" matches the values that begin with it);
// numbers and dates compare with "=", and a date with ">=" when the search
// goes on. The typed text is a value only: the condition is a predicate over
// the rows in memory, and its readable form is for display and logs.

#include "foundation/Money.h"
#include "foundation/Recordset.h"

#include <QDate>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace orsek {

/// The kinds of fields the find dialog offers; fields of other types are not searched.
enum class VrstaPoljaTrazenja { Tekst, CeoBroj, Datum, Novac };

/// The search kind of a field type: text, whole numbers, dates, and amounts
/// (money and decimal columns, which the drivers report as floating point);
/// nullopt for any other type (yes/no, binary, time of day, ...).
std::optional<VrstaPoljaTrazenja> vrstaPoljaTrazenja(QMetaType tip);

/// Which command builds the condition: a find from the top, or a find that
/// goes on from the current row.
enum class KomandaTrazenja { Trazi, TraziDalje };

/// How a condition compares the field's value.
enum class PoredjenjeTrazenja {
  Obrazac,          ///< text matching the pattern, without regard to letter case
  Jednako,          ///< the number or the date itself
  NajmanjeJednako,  ///< a date on or after the bound
  Nikad,            ///< a date of zero (a time of midnight alone): no value passes
};

/// One search condition on one field.
struct UslovTrazenja {
  QString polje;
  VrstaPoljaTrazenja vrsta = VrstaPoljaTrazenja::Tekst;
  PoredjenjeTrazenja poredjenje = PoredjenjeTrazenja::Obrazac;
  QString obrazac;  ///< text fields: the pattern, "*" any run of characters
  Money broj;       ///< number fields: the value
  QDate datum;      ///< date fields: the day (at midnight for "=")
  /// The readable form: "[Ime] Like 'Pe*'", "[Iznos] = 12.5",
  /// "[Datum] >= TIMESTAMP '2024-12-31 00:00:00'".
  QString opis;
  /// The typed text after reading it: a date in the regional short form, an
  /// amount with a decimal point; the text itself for the other kinds.
  QString tekst;

  /// Whether a value of the field passes. Null values never pass.
  bool ispunjava(const QVariant& vrednost) const;
  /// The condition as a predicate over the rows of a recordset (the field by name).
  Recordset::Predicate predikat() const;
};

/// Builds the condition for a field of a kind and the typed text. For a text
/// field: a text without "*" matches the values that begin with it, a text
/// that begins with "*" and does not end with one the values that contain the
/// rest, any other text is the user's own pattern. For a date field the text
/// must be a date; for a number field a number (a comma is the decimal
/// separator: "12,5" is 12.5). nullopt when the text does not fit the field
/// (no search is made). `datumskiLiteral` turns a date into its literal for
/// the readable form (the provider's dialect).
std::optional<UslovTrazenja> napraviUslovTrazenja(const QString& polje, VrstaPoljaTrazenja vrsta, const QString& tekst,
                                                  KomandaTrazenja komanda,
                                                  const std::function<QString(QVariant&)>& datumskiLiteral);

/// Whether a text fits a pattern in which "*" stands for any run of
/// characters (none included); letter case does not count. Every other
/// character, "%", "_", "?" and the apostrophe included, stands for itself.
bool odgovaraObrascu(QStringView tekst, QStringView obrazac);

/// A value as a date literal in the dialect of the recordset's database, for
/// the readable form of a condition: "Null" (the value made null) without a
/// recordset and for a time of midnight alone, empty text for a value that is
/// no date, otherwise the date without its time (the value becomes that day):
/// the dialect of the recordset's connection, or the regional short date in
/// apostrophes for a recordset without one.
QString SqlVrednost(QVariant& vrednost, const Recordset* rs);

}  // namespace orsek
