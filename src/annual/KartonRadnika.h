#pragma once

// The employees' annual cards (table Karton): the upgrade of an older table,
// the copy of the runs into the cards and the three views of the cards
// window with their totals.

#include "foundation/Money.h"

#include <QString>
#include <QVariantList>

#include <array>
#include <optional>

namespace orsek {

class Connection;
class Recordset;

/// Gives an older Karton the columns BolovanjeSati and Bolovanje and renames
/// its employee column id to Radnik, in one transaction; a table that has
/// them is left alone. False with the reason on the connection.
bool DopuniKarton(Connection& konekcija);

/// The outcome of a copy.
struct IshodPrepisa {
  bool uspeh = false;
  int redova = 0;      ///< card rows written
  int preskoceno = 0;  ///< run headers without lines, passed over
  int greska = 0;
  QString opis;
};

/// Copies the monthly sums of every run of the database (every year, closed
/// or not) into the cards, one row per employee, accrual year and month: a
/// row found is overwritten, a missing one added, other rows stay. Run
/// headers without lines are passed over. One transaction: on failure
/// nothing is changed and the outcome says what failed.
IshodPrepisa PrepisUKarton(Connection& konekcija);

/// The views of the cards window, numbered as its buttons.
enum class PogledKartona { Kartoni = 0, KartonRadnika = 1, M4 = 2 };

/// A view's rows and its totals query (one row: hours, net, gross, sick-leave
/// hours, sick-leave amount), with bound year and code.
struct UpitKartona {
  QString sql;
  QString zbirovi;
  QVariantList parametri;
};

UpitKartona UpitPogledaKartona(PogledKartona pogled, const QString& godina, const QString& radnik);

/// The five amount columns of the views, whose footers carry the totals.
const std::array<const char*, 5>& KoloneZbirovaKartona();
/// The heading of a view's column: the one-employee view keeps the table's
/// column names (god, mes, sati, iznos, bruto, Bolovanje) under the headings
/// of the other views.
QString NaslovKoloneKartona(const QString& polje);

/// Opens the surname and first name (Prezime, Ime) of the employee
/// `radnik`; no row when there is none. False with the cause on the
/// connection.
bool OtvoriImeRadnika(Connection& konekcija, const QString& radnik, Recordset& rs);

}  // namespace orsek
