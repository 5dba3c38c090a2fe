#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QRect>
#include <QStringList>
#include <QTabWidget>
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

/// Whether Tab from `od` to `ka` goes against the screen's order: back along
/// a row (widgets whose heights overlap), or up, unless wholly to the right
/// (the next column).
inline bool KorakProtivEkrana(const QWidget& od, const QWidget& ka) {
  const QRect a = mestoUProzoru(od);
  const QRect b = mestoUProzoru(ka);
  const bool istiRed = a.top() < b.bottom() && b.top() < a.bottom();
  const bool novaKolona = b.left() >= a.right();
  return istiRed ? b.center().x() < a.center().x() : b.top() < a.top() && !novaKolona;
}

/// The steps against the screen among the stops shown now.
inline QStringList koraciVidljivih(QWidget& prozor, const QString& strana) {
  QStringList pogresni;
  const QWidget* pre = nullptr;
  const QString gde = strana.isEmpty() ? prozor.objectName() : prozor.objectName() + QStringLiteral(" / ") + strana;
  for (QWidget* w = prozor.nextInFocusChain(); w != nullptr && w != &prozor; w = w->nextInFocusChain()) {
    if (!staniste(*w, prozor)) continue;
    if (pre != nullptr && KorakProtivEkrana(*pre, *w))
      pogresni << QStringLiteral("%1: %2 -> %3").arg(gde, ime(*pre), ime(*w));
    pre = w;
  }
  return pogresni;
}

}  // namespace redosled_taba

/// The steps of a shown window's Tab chain that go against the screen's
/// order (top to bottom, and left to right along one row: widgets whose
/// heights overlap stand on one row; a step up to a widget wholly to the
/// right starts the next column), each as "from -> to". The step from the
/// last stop back to the first is not counted. A window with tabs is looked
/// at on each of its pages, and left on the page it showed.
inline QStringList KoraciProtivEkrana(QWidget& prozor) {
  using namespace redosled_taba;
  QStringList pogresni = koraciVidljivih(prozor, QString());
  for (QTabWidget* tabovi : prozor.findChildren<QTabWidget*>()) {
    if (!tabovi->isVisibleTo(&prozor)) continue;
    const int bila = tabovi->currentIndex();
    for (int i = 0; i < tabovi->count(); ++i) {
      if (i == bila || !tabovi->isTabEnabled(i)) continue;
      tabovi->setCurrentIndex(i);
      QApplication::sendPostedEvents();
      pogresni << koraciVidljivih(prozor, tabovi->tabText(i));
    }
    tabovi->setCurrentIndex(bila);
  }
  return pogresni;
}

}  // namespace orsek::test
