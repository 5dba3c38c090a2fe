/*
 * Puts a row of text cells under a grid's column captions and reports what is typed into them. The
 * cells are children of the header, one slot per logical column, and polje makes a cell the first
 * time it is needed. rasporedi places them again whenever columns are resized, moved or scrolled,
 * while updateGeometries and sizeHint keep room for them below the captions. A typed or set text
 * goes out as filterPromenjen; obrisiSve alone changes texts silently.
 */
#include "presentation/grid/FilterZaglavlje.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>

namespace orsek {

FilterZaglavlje::FilterZaglavlje(QTableView& grid) : MerenoZaglavlje(Qt::Horizontal, &grid) {
  setSectionsClickable(true);
  setHighlightSections(true);
  setSortIndicatorShown(false);
  // The grid deletes its former header here and takes this one over, so zaGrid must read the old
  // one's state before it constructs a new one.
  grid.setHorizontalHeader(this);
  connect(this, &QHeaderView::sectionCountChanged, this, &FilterZaglavlje::napraviPolja);
  connect(this, &QHeaderView::sectionResized, this, &FilterZaglavlje::rasporedi);
  connect(this, &QHeaderView::sectionMoved, this, &FilterZaglavlje::rasporedi);
  // The cells are widgets and do not scroll with the painted captions, so they are moved by hand.
  connect(grid.horizontalScrollBar(), &QScrollBar::valueChanged, this, &FilterZaglavlje::rasporedi);
  // The grid may already have given the header its columns, before sectionCountChanged was
  // connected.
  napraviPolja();
}

FilterZaglavlje* FilterZaglavlje::zaGrid(QTableView& grid) {
  if (auto* zaglavlje = qobject_cast<FilterZaglavlje*>(grid.horizontalHeader())) return zaglavlje;
  const QHeaderView* staro = grid.horizontalHeader();
  // isHidden rather than isVisible: in a grid not yet on screen the header is not visible, though
  // nobody has hidden it.
  const bool vidljivo = staro == nullptr || !staro->isHidden();
  // The grid keeps its columns as they were laid out: hidden, moved, sized.
  const QByteArray raspored = staro != nullptr ? staro->saveState() : QByteArray();
  auto* zaglavlje = new FilterZaglavlje(grid);
  if (!raspored.isEmpty()) zaglavlje->restoreState(raspored);
  zaglavlje->setVisible(vidljivo);
  return zaglavlje;
}

void FilterZaglavlje::napraviPolja() {
  // A slot for every column; the cells themselves are made once the bar is
  // shown or a cell is asked for, since most grids never show theirs.
  const int broj = count();
  while (m_polja.size() > broj) delete m_polja.takeLast();
  // Only slots at the end come or go, so the cells of the remaining columns keep their texts and
  // the column number each was made with.
  m_polja.resize(broj, nullptr);
  updateGeometry();
  rasporedi();
}

QLineEdit* FilterZaglavlje::napraviPolje(int kolona) {
  auto* polje = new QLineEdit(this);
  polje->setPlaceholderText(QStringLiteral("Filter"));
  // Shown where the bar lays it out; a cell of a hidden column stays hidden.
  polje->hide();
  connect(polje, &QLineEdit::textChanged, this,
          [this, kolona](const QString& tekst) { emit filterPromenjen(kolona, tekst); });
  return polje;
}

QSize FilterZaglavlje::sizeHint() const {
  QSize velicina = MerenoZaglavlje::sizeHint();
  // The cell of column 0 stands for the height of them all; asking for it makes it if needed.
  if (m_prikazani && !m_polja.isEmpty()) velicina.setHeight(velicina.height() + polje(0)->sizeHint().height());
  return velicina;
}

void FilterZaglavlje::updateGeometries() {
  if (m_prikazani && !m_polja.isEmpty()) {
    // The margin keeps the captions out of the strip at the bottom where the cells lie.
    setViewportMargins(0, 0, 0, polje(0)->sizeHint().height());
  } else {
    setViewportMargins(0, 0, 0, 0);
  }
  QHeaderView::updateGeometries();
  rasporedi();
}

void FilterZaglavlje::rasporedi() {
  // The base class's height is that of the captions alone; this class's own sizeHint would add the
  // bar and push the cells below the header.
  const int vrh = m_prikazani ? MerenoZaglavlje::sizeHint().height() : 0;
  for (int i = 0; i < m_polja.size(); ++i) {
    // Cells not yet made are left so: a hidden bar or column makes none.
    if (!m_prikazani || isSectionHidden(i)) {
      if (m_polja[i] != nullptr) m_polja[i]->hide();
      continue;
    }
    QLineEdit* polje = this->polje(i);
    polje->setGeometry(sectionViewportPosition(i), vrh, sectionSize(i), polje->sizeHint().height());
    polje->show();
  }
}

// The flag is set before the geometry is worked out, since every step below reads it. The signal
// comes last and only on a real change, so a listener finds the bar already laid out.
void FilterZaglavlje::prikaziFiltere(bool prikazi) {
  const bool promena = m_prikazani != prikazi;
  m_prikazani = prikazi;
  updateGeometry();
  updateGeometries();
  if (auto* grid = qobject_cast<QTableView*>(parentWidget())) grid->updateGeometry();
  if (promena) emit filteriPrikazaniPromenjeni(prikazi);
}

QString FilterZaglavlje::tekst(int kolona) const {
  // A cell not made yet was never typed into.
  const QLineEdit* p = kolona >= 0 && kolona < m_polja.size() ? m_polja[kolona] : nullptr;
  return p != nullptr ? p->text() : QString();
}

void FilterZaglavlje::postaviTekst(int kolona, const QString& tekst) {
  // setText reports through textChanged, so setting the text a cell already holds sends nothing. A
  // column out of range is ignored.
  if (QLineEdit* p = polje(kolona)) p->setText(tekst);
}

void FilterZaglavlje::obrisiSve() {
  for (QLineEdit* p : m_polja) {
    if (p == nullptr) continue;
    // Blocks textChanged, and with it filterPromenjen, so a caller must bring its filtering up to
    // date itself.
    const QSignalBlocker tiho(p);
    p->clear();
  }
}

void FilterZaglavlje::uPolje(int kolona) {
  if (kolona < 0 || kolona >= count() || isSectionHidden(kolona)) {
    kolona = -1;
    // Goes by the order on screen, so after columns were moved this is the leftmost one shown.
    // With every column hidden it stays -1 and polje returns null.
    for (int v = 0; v < count() && kolona < 0; ++v)
      if (!isSectionHidden(logicalIndex(v))) kolona = logicalIndex(v);
  }
  QLineEdit* p = polje(kolona);
  if (p == nullptr) return;
  p->setFocus(Qt::ShortcutFocusReason);
  p->selectAll();
}

QLineEdit* FilterZaglavlje::polje(int kolona) const {
  if (kolona < 0 || kolona >= m_polja.size()) return nullptr;
  // Making the cell changes nothing a caller sees: to the caller it was always there.
  auto* zaglavlje = const_cast<FilterZaglavlje*>(this);
  // A reference to the slot itself, so the new cell is stored for the next call.
  QLineEdit*& p = zaglavlje->m_polja[kolona];
  if (p == nullptr) p = zaglavlje->napraviPolje(kolona);
  return p;
}

}  // namespace orsek
