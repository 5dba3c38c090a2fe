#pragma once

// Small procedures that the windows share: the font of the table grids,
// filling a list from a recordset, the rows selected in a grid, closing all
// windows, selecting a field's text, month names, Enter as Tab and two path
// helpers.

#include "foundation/Recordset.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

class QAbstractItemView;
class QComboBox;
class QLineEdit;
class QListWidget;
class QTableView;
class QWidget;

namespace orsek {

/// The font of a table grid. With `izbor` set (the grid's font command) the
/// font dialog opens over the grid's window preset with the grid's font; the
/// font it closes with (the preset one after Cancel) goes to the font globals,
/// to the grid and, through FontForme, to the section "Font " + the grid's
/// object name. With `izbor` clear (when the grid's window loads) the font is
/// read from that section; when no font name is found the grid keeps its font,
/// otherwise the grid gets it and its two headers get it at size 8.
void IzborFonta(QTableView& grid, bool izbor);

/// The bookmarks of the recordset rows selected in the grid, in the order of
/// the selection. The grid shows the recordset's rows in order (row n of the
/// model under any sort or filter proxies is the recordset's row n). Empty when
/// nothing is selected; nullopt when a selected row is not in the recordset.
/// The recordset's position is not changed.
std::optional<std::vector<Recordset::Bookmark>> SelektovaniRedovi(const Recordset& rs, const QAbstractItemView& grid);

/// Fills a combo box or list with one entry per record of `rs`: the values of
/// the `prikaz` fields each followed by a blank (the last blank dropped), a
/// Boolean field as " +" or " -", a null as nothing. Each entry's data
/// (Qt::UserRole) is the `idPolje` value; a text id gives its numeric value
/// ("007" gives 7) or no data when it is not numeric. The entry whose id equals
/// `izabraniId` is selected (the first entry when none does), or none when
/// `izabraniId` is 0. A closed recordset leaves the box as it is; an empty one,
/// or one that lacks a named field, only clears it. The recordset goes back to
/// its current record (to the first when it was past the last).
void PuniListuIzRs(QComboBox& box, const QString& idPolje, Recordset& rs, int izabraniId, const QStringList& prikaz);
void PuniListuIzRs(QListWidget& box, const QString& idPolje, Recordset& rs, int izabraniId, const QStringList& prikaz);

/// Starts the desktop's calculator (the first of the usual calculator programs
/// found on the search path), detached. Failures are ignored.
void PokreniKalkulator();

/// Hides and closes every top-level window of the program; with `zadrzi` set,
/// a window named "MDIForm1" is left alone (no window of this program has
/// that name). Windows that do not delete themselves on close stay owned by
/// whoever made them.
void ZatvoriForme(bool zadrzi);

/// Selects the whole text of a field; with `oboji` set also colours its
/// background cyan.
void SelektujTekst(QLineEdit& polje, bool oboji);

/// The name of a month ("januar" ... "decembar") for a date, a number or
/// numeric text (rounded half to even); empty text for a missing or null
/// value, any other value, and numbers outside 1 to 12.
QString NazivMeseca(const QVariant& mesec = {});

/// Enter as Tab: lets pending events run, then sends Tab to the focused widget.
void SledecePolje();

/// Sends a key text in the SendKeys syntax to the focused widget of this
/// program. False, with nothing sent, for a malformed text.
bool PosaljiTaster(const QString& tasteri, bool cekaj);

/// The text up to, not including, its first NUL character.
QString OdseciNaNuli(const QString& tekst);

/// Drops trailing blanks from a folder path and ends it with "/" unless it
/// already ends with "/" or "\".
void DodajKosuCrtu(QString& putanja);

/// Sizes a window to show its content on the screen it stands on: `deo` of
/// the screen's free area in each direction, never smaller than its layout
/// asks nor larger than that area, and centres it there.
void VelicinaPremaEkranu(QWidget& prozor, double deo);

}  // namespace orsek
