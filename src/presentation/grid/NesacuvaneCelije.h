#pragma once

// A value typed into a grid cell whose save failed stays in its cell, marked
// as not saved, until a save of that cell goes through or the user drops it
// with Esc: the user sees what he typed and that the database does not hold
// it, instead of the stored value coming back as if nothing had been typed.

#include <QString>
#include <QStyledItemDelegate>
#include <QVariant>

class QAbstractItemView;

#include <map>
#include <optional>
#include <utility>

namespace orsek {

/// What the tooltip of a cell holding a value that was not saved says.
inline constexpr const char* kNesacuvanaCelija =
    "Ova vrednost nije sačuvana u bazi. Sačuvajte je ponovo (F2 pa Enter) ili je odbacite tasterom Esc.";

/// What the user reads when a value typed into a grid could not be saved:
/// the value, that it stays in its cell until saved or dropped, then why
/// (`razlog`, the failure in the user's words).
QString PorukaNesacuvaneVrednosti(const QString& uneto, const QString& razlog);

/// The role under which a grid's model is asked to drop a cell's unsaved
/// value (setData with an empty value; proxies pass it on to their model):
/// true when the cell held one.
inline constexpr int kUlogaOdbaciNesacuvano = Qt::UserRole + 41;

/// The role under which a grid's model answers true for a cell that holds a
/// value that was not saved (NesacuvaneCelije::podatak answers it).
inline constexpr int kUlogaNesacuvano = Qt::UserRole + 42;

/// A grid's cell editor that writes nothing for a cell closed with the text
/// it opened with (opened by Enter or F2 and closed without a change): a
/// value the user never typed is not saved again, so that it can neither
/// fail nor be marked as not saved. A cell that holds a value that was not
/// saved is written as ever: closing it unchanged is how it is saved again.
class DelegatIzmene : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 protected:
  /// Whether the editor holds the text it opened with over a cell that keeps
  /// no unsaved value: closing it writes nothing.
  bool nepromenjena(QWidget* editor, const QModelIndex& index) const;
};

/// Drops the unsaved value of the grid's current cell; false when it held none.
bool OdbaciNesacuvanoTekuce(QAbstractItemView& grid);

/// Esc on the grid (not in an open cell editor) drops the current cell's
/// unsaved value and goes no further; on any other cell Esc does what it did.
void OdbacujNesacuvanoEscom(QAbstractItemView& grid);

class NesacuvaneCelije {
 public:
  /// Keeps `tekst` typed into the cell of row `red` (the row's key, which
  /// outlives a new reading of the rows) and column `kolona`.
  void zapamti(const QString& red, int kolona, const QString& tekst);
  /// Forgets the cell's typed value; false when it held none.
  bool zaboravi(const QString& red, int kolona);
  /// Forgets every typed value.
  void zaboraviSve() { m_celije.clear(); }
  bool prazno() const { return m_celije.empty(); }

  /// What the cell shows for `role` while it holds a value that was not
  /// saved: the typed text (shown and edited), the mark in red and the
  /// tooltip; nullopt for a cell that shows what is stored, and for roles
  /// the mark leaves alone.
  std::optional<QVariant> podatak(const QString& red, int kolona, int role) const;

 private:
  std::map<std::pair<QString, int>, QString> m_celije;
};

}  // namespace orsek
