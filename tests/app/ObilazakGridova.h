#pragma once

// Walks the editable grids of a window with the values a grid refuses: each
// editable cell of the first row gets an empty text, a wrong word, a text too
// long for any field, a negative amount, a whole number beyond what a
// SMALLINT column holds and a million millions, committed by
// Enter or by Tab, and the message that refuses it is answered by Enter, Tab
// or Esc. The cell must keep what it held whenever the message says so; the
// program must not fall. A number cell (one the grid aligns right) takes no
// empty value (an hours cell may take it as 0) and no million millions: it
// and the database keep what they held, and the refusal is in words, never
// an error number, whether Enter or Tab commits it. A cell that takes the
// SMALLINT cell refuses the whole number beyond what it holds in the
// program's words, keeping itself and the database as they were; a wider
// cell may take it without a word. No refusal is in the database's words.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "app/LinijeObracunaModel.h"
#include "foundation/FormatPrograma.h"
#include "foundation/SqlDialect.h"
#include "presentation/grid/TabelaModel.h"

#include <QAbstractProxyModel>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace orsek::test {

class ObilazakGridova {
 public:
  ObilazakGridova() {
    // Answers the message a commit shows with the key of the step; one the
    // key leaves open is closed.
    m_odgovarac.setInterval(5);
    QObject::connect(&m_odgovarac, &QTimer::timeout, [this] { odgovori(); });
    m_odgovarac.start();
  }

  /// Walks every visible editable grid of `prozor`; the grids walked are
  /// named in obidjeni() by the window's class and the grid's name.
  void obidji(QWidget& prozor) {
    m_prozor = &prozor;
    // The keys go to the window in front, as the user's do: a cell's editor
    // takes the keyboard only in the active window.
    prozor.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&prozor)) << prozor.metaObject()->className();
    for (QTableView* grid : prozor.findChildren<QTableView*>())
      if (!obidjiGrid(prozor, *grid)) break;
    m_prozor = nullptr;
    // Whatever the walk typed is not to be kept: the question of a window
    // being closed after it is answered no (Esc), never with the walk's
    // last key, which says yes to saving a row the walk spoilt.
    m_odgovor = Qt::Key_Escape;
  }

  const std::set<QString>& obidjeni() const { return m_obidjeni; }

  /// What the database holds, compared before and after a number is refused.
  void pratiBazu(std::function<QString()> stanje) { m_stanjeBaze = std::move(stanje); }
  /// Messages the program told other than in a box over the window (a window
  /// whose questions a test records), taken and forgotten after each edit.
  void pratiPoruke(std::function<QStringList()> uzmi) { m_drugePoruke = std::move(uzmi); }

 private:
  static constexpr Qt::Key kOdgovori[] = {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Escape};
  static constexpr const char* kNegativan = "-5";
  static constexpr const char* kHiljaduMilijardi = "1000000000000";
  static constexpr const char* kVanMalogCelog = "40000";

  // A cell the grid aligns right holds a number (a yes/no one shows words).
  static bool brojcana(const QModelIndex& celija) {
    const QVariant poravnanje = celija.data(Qt::TextAlignmentRole);
    if (!poravnanje.isValid() || !(poravnanje.toInt() & Qt::AlignRight)) return false;
    const QString tekst = celija.data(Qt::DisplayRole).toString();
    return tekst != QLatin1String("Da") && tekst != QLatin1String("Ne");
  }

  // A cell whose field is a SMALLINT (or smaller), looked up through the
  // sorting models in between.
  static bool maliCeo(const QModelIndex& celija) {
    QModelIndex i = celija;
    while (const auto* posrednik = qobject_cast<const QAbstractProxyModel*>(i.model())) i = posrednik->mapToSource(i);
    QMetaType tip;
    if (const auto* m = qobject_cast<const TabelaModel*>(i.model())) tip = m->tipPolja(i.column());
    if (const auto* m = qobject_cast<const LinijeObracunaModel*>(i.model())) tip = m->tipPolja(i.column());
    const int ado = adoTip(tip);
    return ado == AdoTip::SmallInt || ado == AdoTip::UnsignedSmallInt || ado == AdoTip::TinyInt ||
           ado == AdoTip::UnsignedTinyInt;
  }

  QString stanjeBaze() const { return m_stanjeBaze ? m_stanjeBaze() : QString(); }

  // The grid's editable cells of the first row; false once the window has
  // gone (a key closed it) or the test cannot go on.
  bool obidjiGrid(QWidget& prozor, QTableView& grid) {
    naTabu(prozor, grid);
    if (!grid.isVisible() || !grid.isEnabled() || grid.model() == nullptr) return true;
    for (int kolona = 0; kolona < grid.model()->columnCount(); ++kolona) {
      if (grid.isColumnHidden(kolona) || grid.model()->rowCount() == 0) continue;
      if (!(grid.model()->flags(grid.model()->index(0, kolona)) & Qt::ItemIsEditable)) continue;
      m_obidjeni.insert(QString::fromLatin1(prozor.metaObject()->className()) + QLatin1Char('/') + grid.objectName());
      const QString vrednosti[] = {QString(),
                                   QStringLiteral("pogresno"),
                                   QString(300, QLatin1Char('9')),
                                   QString::fromLatin1(kNegativan),
                                   QString::fromLatin1(kVanMalogCelog),
                                   QString::fromLatin1(kHiljaduMilijardi)};
      for (int i = 0; i < static_cast<int>(std::size(vrednosti)); ++i)
        for (int j = 0; j < 2; ++j) {
          // Every answer meets every value; the empty value committed by
          // Enter is answered by Enter.
          const Qt::Key odgovor = kOdgovori[(i + j) % 3];
          uredi(grid, kolona, vrednosti[i], j == 0 ? Qt::Key_Return : Qt::Key_Tab, odgovor);
          if (::testing::Test::HasFatalFailure() || prozor.isHidden()) return false;
        }
    }
    return true;
  }

  // A grid on a tab behind another is brought forward, as a click on its tab does.
  static void naTabu(QWidget& prozor, QTableView& grid) {
    for (QTabWidget* tabovi : prozor.findChildren<QTabWidget*>())
      for (int i = 0; i < tabovi->count(); ++i)
        if (tabovi->widget(i) == &grid || tabovi->widget(i)->isAncestorOf(&grid)) tabovi->setCurrentIndex(i);
  }

  void uredi(QTableView& grid, int kolona, const QString& vrednost, Qt::Key potvrda, Qt::Key odgovor) {
    SCOPED_TRACE(QStringLiteral("%1 column %2 \"%3\" key %4 answer %5")
                     .arg(grid.objectName())
                     .arg(kolona)
                     .arg(vrednost.left(10))
                     .arg(potvrda)
                     .arg(odgovor)
                     .toStdString());
    QAbstractItemModel& model = *grid.model();
    // Back from the last message: the keys go to the window in front.
    grid.window()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(grid.window()));
    grid.setFocus();
    grid.setCurrentIndex(model.index(0, kolona));
    const QVariant staro = model.index(0, kolona).data(Qt::DisplayRole);
    const bool broj = brojcana(model.index(0, kolona)) &&
                      (vrednost.isEmpty() || vrednost == QLatin1String(kNegativan) ||
                       vrednost == QLatin1String(kVanMalogCelog) || vrednost == QLatin1String(kHiljaduMilijardi));
    const QString bazaPre = broj ? stanjeBaze() : QString();
    grid.edit(model.index(0, kolona));
    QPointer<QWidget> editor = QApplication::focusWidget();
    if (editor == nullptr || editor == &grid || !grid.isAncestorOf(editor)) {
      // The editor is open but the keyboard is elsewhere (the window came
      // back from a message): it is the cell's widget on the viewport.
      editor = nullptr;
      for (QWidget* w : grid.viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible()) editor = w;
      if (editor == nullptr) return;
      editor->setFocus();
    }
    QLineEdit* linija = qobject_cast<QLineEdit*>(editor);
    if (auto* izbor = qobject_cast<QComboBox*>(editor); izbor != nullptr) linija = izbor->lineEdit();
    if (linija == nullptr) {
      QTest::keyClick(editor, Qt::Key_Escape);
      return;
    }
    linija->selectAll();
    linija->insert(vrednost);
    m_odgovor = odgovor;
    m_poruke.clear();
    // The release goes where the press left the focus, as a keyboard's does.
    QTest::keyPress(editor, potvrda);
    if (editor) QTest::keyRelease(editor, potvrda);
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (QApplication::focusWidget() != nullptr && grid.viewport()->isAncestorOf(QApplication::focusWidget()))
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    if (m_drugePoruke) m_poruke << m_drugePoruke();
    const bool odbijeno = m_poruke.join(u'\n').contains(QStringLiteral("kakvo je bilo"), Qt::CaseInsensitive) ||
                          m_poruke.join(u'\n').contains(QStringLiteral("Morate uneti odgovarajuci tip podataka"));
    if (odbijeno && model.rowCount() > 0) {
      EXPECT_EQ(model.index(0, kolona).data(Qt::DisplayRole), staro) << m_poruke.join(u'\n').toStdString();
    }
    if (broj && model.rowCount() > 0)
      proveriBroj(model.index(0, kolona), vrednost, potvrda, staro, bazaPre, maliCeo(model.index(0, kolona)));
  }

  // A number the cell cannot hold leaves the cell and the database as they
  // were, and says so in words; an emptied hours cell may read 0, and a
  // negative number stands only where the grid holds one (a column the line
  // calculation works out takes it and works its own value out again).
  void proveriBroj(const QModelIndex& celija, const QString& vrednost, Qt::Key potvrda, const QVariant& staro,
                   const QString& bazaPre, bool maliCeoBroj) {
    const QString poruke = m_poruke.join(u'\n');
    const QVariant posle = celija.data(Qt::DisplayRole);
    const auto nula = [](const QVariant& v) {
      const std::optional<Money> m = FormatPrograma::procitajIznos(v.toString());
      return v.toString().trimmed().isEmpty() || (m && m->isZero());
    };
    EXPECT_FALSE(poruke.contains(QStringLiteral("Greska br"))) << poruke.toStdString();
    // A column the line calculation works out takes these and works its own
    // value out again, without a word.
    const bool izracunava = vrednost == QLatin1String(kNegativan) || vrednost == QLatin1String(kVanMalogCelog);
    const bool negativan = vrednost == QLatin1String(kNegativan);
    EXPECT_FALSE(poruke.contains(QStringLiteral("smallint"), Qt::CaseInsensitive)) << poruke.toStdString();
    if (maliCeoBroj && vrednost == QLatin1String(kVanMalogCelog)) {
      EXPECT_EQ(posle, staro) << "a SMALLINT cell took " << vrednost.toStdString();
      EXPECT_EQ(stanjeBaze(), bazaPre) << "a SMALLINT cell's number went to the database";
      EXPECT_FALSE(poruke.isEmpty()) << "a SMALLINT cell refused " << vrednost.toStdString() << " without a word";
      return;
    }
    if (posle == staro) {
      EXPECT_EQ(stanjeBaze(), bazaPre) << "the cell kept its value, the database did not: " << poruke.toStdString();
      // Enter and Tab commit the cell as it stands; a refusal is told in words.
      if (poruke.isEmpty()) {
        EXPECT_TRUE(izracunava || (vrednost.isEmpty() && nula(staro)))
            << "\"" << vrednost.toStdString() << "\" refused without a word by key " << potvrda;
      }
      return;
    }
    if (vrednost.isEmpty())
      EXPECT_EQ(FormatPrograma::procitajIznos(posle.toString()), Money())
          << "an emptied number cell reads \"" << posle.toString().toStdString() << "\"";
    else if (negativan)
      EXPECT_EQ(FormatPrograma::procitajIznos(posle.toString()), Money::fromUnits(-5))
          << posle.toString().toStdString();
    else if (vrednost == QLatin1String(kVanMalogCelog))
      EXPECT_TRUE(poruke.isEmpty()) << "taken, yet: " << poruke.toStdString();
    else
      ADD_FAILURE() << "a million millions was taken: " << posle.toString().toStdString();
  }

  // A message over the window being walked gets the step's key; whatever it
  // leaves open is closed.
  void odgovori() {
    QWidget* poruka = QApplication::activeModalWidget();
    if (poruka == nullptr || poruka == m_prozor || !poruka->isVisible()) return;
    // Between walks only a message; during one, any window over the one walked.
    if (m_prozor == nullptr && qobject_cast<QMessageBox*>(poruka) == nullptr && !poruka->inherits("orsek::MsgBoxYu"))
      return;
    QStringList tekst;
    for (const QLabel* l : poruka->findChildren<QLabel*>()) tekst << l->text();
    m_poruke << tekst.join(u' ');
    QWidget* fokus = QApplication::focusWidget();
    QPointer<QWidget> cilj = fokus != nullptr && poruka->isAncestorOf(fokus) ? fokus : poruka;
    QTest::keyPress(cilj, m_odgovor);
    if (cilj) QTest::keyRelease(cilj, m_odgovor);
    QPointer<QWidget> jos(poruka);
    if (jos && jos->isVisible()) QTest::keyClick(jos, Qt::Key_Escape);
    if (jos && jos->isVisible()) jos->close();
  }

  std::function<QString()> m_stanjeBaze;
  std::function<QStringList()> m_drugePoruke;
  QTimer m_odgovarac;
  QPointer<QWidget> m_prozor;
  Qt::Key m_odgovor = Qt::Key_Return;
  QStringList m_poruke;
  std::set<QString> m_obidjeni;
};

}  // namespace orsek::test
