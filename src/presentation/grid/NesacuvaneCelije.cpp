/*
 * Keeps what the user typed into a grid's cell when it could not be saved, and lets it be shown,
 * tried again or dropped. NesacuvaneCelije holds the texts by row key and column and answers the
 * data roles for such cells. DelegatIzmene passes an edit on to the model only when there is
 * something to save, and Esc on the grid asks the model, through kUlogaOdbaciNesacuvano, to drop
 * the current cell's text.
 */
#include "presentation/grid/NesacuvaneCelije.h"

#include <QAbstractItemView>
#include <QColor>
#include <QEvent>
#include <QKeyEvent>
#include <QMetaProperty>

namespace orsek {

namespace {

// Esc on a grid's cell, before the window sees it.
class EscNaNesacuvanom : public QObject {
 public:
  // The grid is also the parent, so the filter is deleted with it and the reference does not
  // outlive the grid.
  EscNaNesacuvanom(QAbstractItemView& grid) : QObject(&grid), m_grid(grid) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Esc is swallowed only when the model did drop a text; otherwise it goes on and keeps its
    // usual meaning, such as closing the window.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        OdbaciNesacuvanoTekuce(m_grid))
      return true;
    return QObject::eventFilter(watched, event);
  }

 private:
  QAbstractItemView& m_grid;
};

}  // namespace

QString PorukaNesacuvaneVrednosti(const QString& uneto, const QString& razlog) {
  // The two texts are put in together by one arg call, so a "%2" typed by the user is not taken
  // for a placeholder.
  return QStringLiteral(
             "Uneta vrednost \"%1\" nije sačuvana. Ostaje u tabeli, označena crvenom bojom, dok je ne sačuvate "
             "ponovo (F2 pa Enter) ili je ne odbacite tasterom Esc.\n%2")
      .arg(uneto, razlog);
}

namespace {

// The editor's text as the cell gave it, kept on the editor itself.
constexpr const char* kPocetniTekst = "orsekPocetniTekst";

// The user property is the one Qt's delegates edit, such as the text of a line edit. An editor
// without one gives an invalid value.
QVariant tekstEditora(const QWidget* editor) {
  const QMetaProperty svojstvo = editor->metaObject()->userProperty();
  return svojstvo.isValid() ? svojstvo.read(editor) : QVariant();
}

}  // namespace

void DelegatIzmene::setEditorData(QWidget* editor, const QModelIndex& index) const {
  QStyledItemDelegate::setEditorData(editor, index);
  // Must follow the base call, which is what fills the editor.
  editor->setProperty(kPocetniTekst, tekstEditora(editor));
}

bool DelegatIzmene::nepromenjena(QWidget* editor, const QModelIndex& index) const {
  const QVariant pocetni = editor->property(kPocetniTekst);
  // An unsaved cell never counts as unchanged, so F2 and Enter send the same text again. An editor
  // with no starting value counts as changed, so its edit is not lost.
  return pocetni.isValid() && tekstEditora(editor) == pocetni && !index.data(kUlogaNesacuvano).toBool();
}

void DelegatIzmene::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (nepromenjena(editor, index)) return;
  QStyledItemDelegate::setModelData(editor, model, index);
}

bool OdbaciNesacuvanoTekuce(QAbstractItemView& grid) {
  const QModelIndex tekuca = grid.currentIndex();
  return tekuca.isValid() && grid.model() != nullptr &&
         grid.model()->setData(tekuca, QVariant(), kUlogaOdbaciNesacuvano);
}

void OdbacujNesacuvanoEscom(QAbstractItemView& grid) {
  // Call once per grid: each call installs another filter.
  auto* filter = new EscNaNesacuvanom(grid);
  grid.installEventFilter(filter);
}

void NesacuvaneCelije::zapamti(const QString& red, int kolona, const QString& tekst) {
  // A newer text for the same cell replaces the older one.
  m_celije[{red, kolona}] = tekst;
}

bool NesacuvaneCelije::zaboravi(const QString& red, int kolona) {
  // True only when the cell did hold an unsaved text.
  return m_celije.erase({red, kolona}) > 0;
}

// No value means this store has nothing to say for the cell or role, and the caller should answer
// with its own data.
std::optional<QVariant> NesacuvaneCelije::podatak(const QString& red, int kolona, int role) const {
  if (m_celije.empty()) return std::nullopt;
  const auto celija = m_celije.find({red, kolona});
  if (celija == m_celije.end()) return std::nullopt;
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      // Display and edit give the same text, so the editor opens with what the user typed.
      return QVariant(celija->second);
    case Qt::ForegroundRole:
      return QVariant(QColor(Qt::red));
    case Qt::ToolTipRole:
      return QVariant(QString::fromUtf8(kNesacuvanaCelija));
    case kUlogaNesacuvano:
      return QVariant(true);
    default:
      return std::nullopt;
  }
}

}  // namespace orsek
