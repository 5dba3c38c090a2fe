#pragma once

// What a filter or find cell of a grid asks for, as a condition on one column:
// numbers and dates compare with ">=", text matches its beginning. The typed
// text is a value, never part of a query: the condition is checked in memory
// as a predicate, or handed to a query as a bound parameter.

#include "foundation/ConnectionString.h"
#include "foundation/Money.h"

#include <QDate>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>
#include <vector>

namespace orsek {

/// How a grid column compares, by the type of the field it shows.
enum class VrstaKolone { Tekst, Broj, Datum };

/// The kind of a field type: numeric types compare as numbers, date types as
/// dates, everything else as text.
VrstaKolone vrstaKolone(QMetaType tip);

/// One condition: the values of a column that pass.
struct UslovFiltera {
  int kolona = -1;  ///< the column of the model
  QString polje;    ///< the field name (for the description and queries)
  VrstaKolone vrsta = VrstaKolone::Tekst;
  Money broj;     ///< the bound of a number column
  QDate datum;    ///< the bound of a date column
  QString tekst;  ///< the beginning of a text column

  /// Whether a value of the column passes: a number or date at least the
  /// bound, a text that begins with the typed text (any letter case). Null
  /// values never pass.
  bool ispunjava(const QVariant& vrednost) const;
  /// The condition as SQL with one placeholder, its value appended to
  /// `parametri`; on SQLite and PostgreSQL it passes the rows ispunjava()
  /// passes. The field name is checked as an SQL name by the caller.
  QString sql(DbKind vrsta, QVariantList& parametri) const;
  /// A readable form for logs ("[Iznos] >= 12.5", "[Ime] LIKE 'Pe*'").
  QString opis() const;
};

/// The outcome of reading one filter cell.
enum class IshodCelije {
  BezUslova,   ///< empty, blanks only, "*", or no date in a date column: no condition
  Uslov,       ///< a condition was made
  Neispravno,  ///< a number column holding text that is no number
};

/// Reads what was typed in one filter cell of a column. A comma typed in a
/// number column is its decimal separator ("12,5" is 12.5). The typed text
/// goes into the condition as it stands (blanks and apostrophes included);
/// only the test for an empty cell trims it.
IshodCelije procitajCeliju(int kolona, const QString& polje, QMetaType tip, const QString& upisano,
                           UslovFiltera& uslov);

/// Conditions joined by AND.
using UsloviFiltera = std::vector<UslovFiltera>;

/// Reads one filter cell (procitajCeliju) and adds its condition, when it
/// makes one, to `uslovi`; false when the cell is refused.
bool dodajUslovCelije(int kolona, const QString& polje, QMetaType tip, const QString& upisano, UsloviFiltera& uslovi);

/// The description of several conditions joined by " AND ".
QString opisUslova(const UsloviFiltera& uslovi);

}  // namespace orsek
