#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QRect>
#include <QStringList>
#include <QWidget>

namespace orsek::test {

namespace redosled_taba {

/// Where a widget stands in its window.
inline QRect mestoUProzoru(const QWidget& w) {
  return QRect(w.mapTo(w.window(), QPoint(0, 0)), w.size());
}

/// A widget the Tab key stops at, as the user sees it: shown, enabled, taking
/// focus by Tab itself (not through another), and not a part of a grid.
inline bool staniste(const QWidget& w, const QWidget& prozor) {
  if (!w.isVisibleTo(&prozor) || !w.isEnabled() || (w.focusPolicy() & Qt::TabFocus) == 0) return false;
  if (w.focusProxy() != nullptr) return false;
  for (const QWidget* p = w.parentWidget(); p != nullptr && p != &prozor; p = p->parentWidget())
    if (qobject_cast<const QAbstractItemView*>(p) != nullptr) return false;
  return true;
}

inline QString ime(const QWidget& w) {
  if (!w.objectName().isEmpty()) return w.objectName();
  QString tekst;
  if (const auto* d = qobject_cast<const QAbstractButton*>(&w)) tekst = d->text();
  const QString klasa = QString::fromLatin1(w.metaObject()->className());
  return tekst.isEmpty() ? klasa : QStringLiteral("%1 \"%2\"").arg(klasa, tekst);
}

}  // namespace redosled_taba

/// The steps of a shown window's Tab chain that go against the screen's
/// order (top to bottom, and left to right along one row: widgets whose
/// heights overlap stand on one row; a step up to a widget wholly to the
/// right starts the next column), each as "from -> to". The step from the
/// last stop back to the first is not counted.
inline QStringList KoraciProtivEkrana(QWidget& prozor) {
  using namespace redosled_taba;
  QStringList pogresni;
  const QWidget* pre = nullptr;
  for (QWidget* w = prozor.nextInFocusChain(); w != nullptr && w != &prozor; w = w->nextInFocusChain()) {
    if (!staniste(*w, prozor)) continue;
    if (pre != nullptr) {
      const QRect a = mestoUProzoru(*pre);
      const QRect b = mestoUProzoru(*w);
      const bool istiRed = a.top() < b.bottom() && b.top() < a.bottom();
      // Up and to the right of the last stop starts the next column.
      const bool novaKolona = b.left() >= a.right();
      const bool unazad = istiRed ? b.center().x() < a.center().x() : b.top() < a.top() && !novaKolona;
      if (unazad) pogresni << QStringLiteral("%1: %2 -> %3").arg(prozor.objectName(), ime(*pre), ime(*w));
    }
    pre = w;
  }
  return pogresni;
}

}  // namespace orsek::test
