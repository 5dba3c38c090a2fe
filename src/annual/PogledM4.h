#pragma once

// The four views of the M4 window and the year totals under them: the
// queries, the grid's columns and which of them each view shows. No window
// here; the M4 window binds what these give.

#include "foundation/Money.h"
#include "foundation/UslovIzvestaja.h"

#include <QString>
#include <QVariantList>

#include <array>
#include <map>
#include <optional>

namespace orsek {

class Connection;
class Recordset;

/// The views, numbered as the window's options.
enum class PogledM4 { PoRadnicima = 0, PoMjesecima = 1, M4Obrazac = 2, RadnikPoMjesecima = 3 };

/// The current window (M4 from the IOPPD data) or the older one (from OPD3,
/// before 2011): they differ in the bases their views and totals leave out.
enum class VarijantaM4 { IOPPD, OPD3 };

/// A query with its bound values.
struct UpitM4 {
  QString sql;
  QVariantList parametri;
};

/// A column of the grid: caption and field.
struct KolonaM4 {
  const char* naslov;
  const char* polje;
};

/// The 22 columns of the grid (the older window shows the first 19), as the
/// views other than "M4 obrazac" bind them.
const std::array<KolonaM4, 22>& KoloneM4();
/// The column as a view binds it: "M4 obrazac" puts the contribution and the
/// compensations into columns 11 to 13.
KolonaM4 KolonaPogleda(PogledM4 pogled, int kolona);
/// Whether a view shows a column; columns 20 and 21 only in "M4 obrazac" and
/// only when some row has an hours-fund correction.
bool KolonaVidljiva(PogledM4 pogled, int kolona, bool korekcija);
/// The report a view prints: "M4_2", "M4_0", "M4" or "M4_1".
QString IzvestajPogleda(PogledM4 pogled);

/// The rows of a view for the year; `radnik` narrows "Radnik po mjesecima"
/// when not empty. Year and code are bound values.
UpitM4 UpitPogledaM4(VarijantaM4 varijanta, PogledM4 pogled, const QString& godina, const QString& radnik);

/// The year totals of a view by column position (9 to 18), as the footers
/// show them: from one aggregate query of their own over the IOPPD rows or
/// table M4, each rounded to cents, and the disabled-persons levy (18) summed
/// from the rows shown. The current window leaves every footer empty for a
/// view without rows; the older one still writes the query's totals. An
/// empty map when the query gives no row; nullopt when it fails (the
/// connection says why).
std::optional<std::map<int, Money>> ZbiroviM4(Connection& konekcija, VarijantaM4 varijanta, PogledM4 pogled,
                                              const QString& godina, const QString& radnik, Recordset& prikazani);

/// The printed M4's condition for the employees from `od` to `doRadnika`
/// (one employee when they are equal) in the year `godina`, with its bound
/// values.
UslovIzvestaja UslovStampeM4(const QString& od, const QString& doRadnika, const QString& godina);

/// The number of M4 rows the condition covers; nullopt when it cannot be
/// read (the cause on the connection).
std::optional<int> BrojRedovaM4(Connection& konekcija, const UslovIzvestaja& uslov);

}  // namespace orsek
