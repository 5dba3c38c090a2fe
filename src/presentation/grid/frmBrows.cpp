/*
 * Runs a modal browser window over a recordset owned by the caller. The grid shows a proxy over a
 * TabelaModel, so its row numbers are not those of the recordset; code crossing between the two
 * maps the index and leaves out the new row that is still being typed. Prikaz binds the recordset
 * and blocks in exec(), the menu's actions work on the same recordset, and done() puts it on the
 * last current row before the caller goes on. Closing by the window's button and by Esc both pass
 * through reject(), which m_zatvaranje lets tell the two apart.
 */
#include "presentation/grid/frmBrows.h"
#include "foundation/FormatPrograma.h"

#include "dialogs/FormHelpers.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Poruka.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "foundation/Transaction.h"
#include "presentation/grid/FilterZaglavlje.h"
#include "presentation/grid/NesacuvaneCelije.h"
#include "presentation/grid/NoviRedTabele.h"
#include "presentation/grid/TabelaProxy.h"
#include "presentation/grid/clsGrid.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <optional>

namespace orsek {
namespace {

// The fields the sums cover: currency and floating point, not whole numbers.
bool zaSumiranje(QMetaType tip) {
  const int ado = adoTip(tip);
  return ado == AdoTip::Currency || ado == AdoTip::Single || ado == AdoTip::Double;
}

// Sees "*" before the grid does; the character still reaches the grid.
class TasterZvezdica : public QObject {
 public:
  TasterZvezdica(frmBrows& prozor) : QObject(&prozor), m_prozor(prozor) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The filter sits on the application, so it also sees keys sent to objects that are no widgets
    // and to other windows. The cast and the comparison of windows let through only keys meant for
    // this browser.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->text() == QLatin1String("*")) {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget != nullptr && widget->window() == &m_prozor && widget->isVisible() && !m_uToku) {
        // The question in SumirajKolone runs its own event loop, in which another "*" may arrive;
        // the flag keeps a second summing from starting inside the first.
        m_uToku = true;
        m_prozor.SumirajKolone();
        m_uToku = false;
      }
    }
    return false;
  }

 private:
  frmBrows& m_prozor;
  bool m_uToku = false;
};

}  // namespace

frmBrows::frmBrows(QWidget* parent, PitanjaKorisniku& pitanja) : QDialog(parent), m_pitanja(pitanja) {
  setWindowTitle(QStringLiteral("Tabela"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);

  auto* meni = new QMenuBar(this);
  QMenu* tabela = meni->addMenu(QStringLiteral("Tabela"));
  tabela->setObjectName(QStringLiteral("mnuTabela"));
  tabela->addAction(QStringLiteral("&Vrh Tabele"), QKeySequence(Qt::Key_F8), this, &frmBrows::vrhTabele);
  tabela->addAction(QStringLiteral("&Dno tabele"), QKeySequence(Qt::Key_F9), this, &frmBrows::dnoTabele);
  m_unos = tabela->addAction(QStringLiteral("&Unos nove stavke"), QKeySequence(Qt::SHIFT | Qt::Key_Insert), this,
                             &frmBrows::unosNoveStavke);
  m_brisanje = tabela->addAction(QStringLiteral("&Brisanje tekućeg reda"), QKeySequence(Qt::CTRL | Qt::Key_T), this,
                                 &frmBrows::brisanjeTekucegReda);
  tabela->addAction(QStringLiteral("&Trazi"), QKeySequence(Qt::CTRL | Qt::Key_F), this, &frmBrows::trazi);
  tabela->addAction(QStringLiteral("&Stampa"), QKeySequence(Qt::CTRL | Qt::Key_P), this, &frmBrows::stampa);
  tabela->addAction(QStringLiteral("&Export u ") + NazivTabelarnogIzvoza(), QKeySequence(Qt::CTRL | Qt::Key_E), this,
                    &frmBrows::exportUExcel);
  QMenu* opcije = meni->addMenu(QStringLiteral("&Opcije"));
  opcije->setObjectName(QStringLiteral("mnuGrid"));
  opcije->addAction(QStringLiteral("&Font - Izbor vrste slova"), this, &frmBrows::izborFonta);
  opcije->addAction(QStringLiteral("Izlaz"), QKeySequence(Qt::CTRL | Qt::Key_F4), this, &QDialog::close);

  m_grid = new QTableView(this);
  OdbacujNesacuvanoEscom(*m_grid);
  m_grid->setObjectName(QStringLiteral("Browse"));
  new FilterZaglavlje(*m_grid);
  m_model = new TabelaModel(this, m_pitanja);
  m_proxy = new TabelaProxy(this);
  // The view takes the proxy and not the model: a row number from the grid must go through
  // mapToSource before it is used on the recordset, and a recordset row through mapFromSource
  // before it is shown.
  m_proxy->setSourceModel(m_model);
  m_grid->setModel(m_proxy);

  // The footer: one row under the grid's columns, as wide as they are.
  m_podnozje = new QTableWidget(1, 0, this);
  m_podnozje->setObjectName(QStringLiteral("podnozje"));
  m_podnozje->horizontalHeader()->hide();
  m_podnozje->verticalHeader()->hide();
  m_podnozje->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_podnozje->setFocusPolicy(Qt::NoFocus);
  m_podnozje->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_podnozje->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Room for one row and the frame above and below it: a row of 30 with a frame of 1 gives 32.
  m_podnozje->setFixedHeight(m_podnozje->verticalHeader()->defaultSectionSize() + 2 * m_podnozje->frameWidth());
  connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this, &frmBrows::rasporediPodnozje);
  // The footer's own scroll bar is hidden but still holds its position, so following the grid's
  // value keeps the sums under their columns.
  connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, m_podnozje->horizontalScrollBar(),
          &QScrollBar::setValue);
  UpisujNoviRedNaIzlasku(m_grid, m_proxy, m_model);

  auto* raspored = new QVBoxLayout(this);
  raspored->setMenuBar(meni);
  raspored->setContentsMargins(2, 2, 2, 2);
  raspored->setSpacing(0);
  raspored->addWidget(m_grid, 1);
  raspored->addWidget(m_podnozje);

  // The window is the filter's parent, so the filter goes with it, and Qt drops a destroyed filter
  // from the application by itself.
  qApp->installEventFilter(new TasterZvezdica(*this));
}

frmBrows::~frmBrows() {
  // The model is a child of the window and is destroyed only after this body, so it lets go of the
  // caller's recordset first.
  m_model->postaviRecordset(nullptr);
}

void frmBrows::Prikaz(Recordset& rs, const QString& mCaption, DozvoleTabele dozvole) {
  if (!mCaption.isEmpty()) setWindowTitle(mCaption);
  IzborFonta(*m_grid, false);
  m_rs = &rs;
  // The model must have the recordset before the footer asks it for the number of columns below.
  // `rs` must live as long as the window shows it.
  m_model->postaviRecordset(&rs, dozvole);
  m_unos->setEnabled(dozvole.dodavanje);
  m_brisanje->setEnabled(dozvole.brisanje);
  m_podnozje->setColumnCount(m_model->columnCount());
  rasporediPodnozje();
  const int tekuci = rs.position();
  // A negative position means that the recordset stands on no row; the grid's current cell is then
  // left alone.
  if (tekuci >= 0) m_grid->setCurrentIndex(m_proxy->mapFromSource(m_model->index(tekuci, 0)));
  setWindowState(windowState() | Qt::WindowMaximized);
  exec();
}

// Gives the recordset row under the grid's current cell, or -1 when there is no current cell or it
// lies in the new row, which is not in the recordset yet. Callers take -1 as nothing to delete or
// to move to.
int frmBrows::tekuciRedIzvora() const {
  const QModelIndex tekuci = m_grid->currentIndex();
  if (!tekuci.isValid()) return -1;
  const int red = m_proxy->mapToSource(tekuci).row();
  return red == m_model->redNovog() ? -1 : red;
}

void frmBrows::rasporediPodnozje() {
  const QHeaderView* zaglavlje = m_grid->horizontalHeader();
  for (int i = 0; i < m_podnozje->columnCount(); ++i) {
    // Both calls use the logical column number, the same in the grid and the footer. Setting the
    // widths fires no signal back to the grid, so this cannot loop.
    m_podnozje->setColumnWidth(i, zaglavlje->sectionSize(i));
    m_podnozje->setColumnHidden(i, zaglavlje->isSectionHidden(i));
  }
  // The footer starts where the grid's first column does.
  m_podnozje->setContentsMargins(m_grid->verticalHeader()->width(), 0, 0, 0);
}

void frmBrows::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Prikaz does not fit the columns itself: they are fitted here each time the window becomes
  // active with rows in it, and the resized sections then lay out the footer.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_rs != nullptr && m_rs->recordCount() > 0)
    GridPrilagodiKolone(*m_grid);
}

void frmBrows::SumirajKolone() {
  if (m_rs == nullptr) return;
  std::vector<int> kolone;
  for (int i = 0; i < m_rs->fieldCount(); ++i) {
    if (zaSumiranje(m_rs->fieldType(i))) kolone.push_back(i);
  }
  if (kolone.empty()) return;
  // All rows of the data, also those the recordset's filter hides.
  Recordset sve = *m_rs;
  // The filter is cleared on a copy, so the filter and the current row of the shown recordset stay
  // as they are while the copy is walked to its end.
  sve.clearFilter();
  if (sve.recordCount() > 1000 &&
      m_pitanja.pitaj(QStringLiteral("Tabela je dugacka, da li stvarno zelite sumiranje numerickih kolona"),
                      vbQuestion + vbYesNo, QStringLiteral("Sumiranje"), QString()) != vbYes)
    return;
  std::vector<Money> sume(kolone.size());
  for (sve.moveFirst(); !sve.eof(); sve.moveNext()) {
    for (size_t k = 0; k < kolone.size(); ++k) {
      const auto iznos = Money::fromVariant(sve.value(kolone[k]));
      // A value that gives no amount is passed over and adds nothing to its column.
      if (!iznos) continue;
      try {
        sume[k] += *iznos;
      } catch (const MoneyOverflow&) {
        // A sum beyond the range is left as far as it got.
      }
    }
  }
  m_podnozje->setColumnCount(m_model->columnCount());
  // Setting a null item deletes the old one, so sums of an earlier run do not remain.
  for (int i = 0; i < m_podnozje->columnCount(); ++i) m_podnozje->setItem(0, i, nullptr);
  for (size_t k = 0; k < kolone.size(); ++k) {
    auto* celija = new QTableWidgetItem(FormatPrograma::iznosSaDecimalama(sume[k]));
    celija->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The sums are packed by `k`, the footer by field number: with money in fields 2 and 5,
    // sume[1] goes under column 5. The table takes ownership of the item.
    m_podnozje->setItem(0, kolone[k], celija);
  }
  rasporediPodnozje();
}

QString frmBrows::podnozje(int kolona) const {
  const QTableWidgetItem* celija = m_podnozje->item(0, kolona);
  return celija != nullptr ? celija->text() : QString();
}

void frmBrows::vrhTabele() {
  // Without a current cell the column is -1, so max() picks column 0. Nothing moves when the first
  // shown row is the new one.
  if (m_proxy->rowCount() > 0 && m_model->redNovog() != m_proxy->mapToSource(m_proxy->index(0, 0)).row())
    m_grid->setCurrentIndex(m_proxy->index(0, std::max(0, m_grid->currentIndex().column())));
}

void frmBrows::dnoTabele() {
  int red = m_proxy->rowCount() - 1;
  // With five rows shown and the new one last, red goes from 4 to 3. When the new row is the only
  // one, it becomes -1 and nothing moves.
  if (red >= 0 && m_proxy->mapToSource(m_proxy->index(red, 0)).row() == m_model->redNovog()) --red;
  if (red >= 0) m_grid->setCurrentIndex(m_proxy->index(red, std::max(0, m_grid->currentIndex().column())));
}

void frmBrows::unosNoveStavke() {
  PredjiNaNoviRed(m_grid, m_proxy, m_model);
}

// The menu's delete asks first (the grid's own question) and writes in one
// transaction; a refused delete leaves the row where it was.
void frmBrows::brisanjeTekucegReda() {
  if (m_rs == nullptr || !m_model->dozvole().brisanje) return;
  const int red = tekuciRedIzvora();
  if (red < 0) return;
  if (m_pitanja.pitaj(QStringLiteral("Brisanje tekućeg reda tabele"), vbQuestion + vbYesNo) != vbYes) return;
  // Deleting changes the recordset in memory too, which a database rollback does not undo; this
  // copy brings it back.
  const Recordset pre = *m_rs;
  Connection* c = m_rs->connection();
  std::optional<Transaction> transakcija;
  // A recordset without a connection has no transaction, and the delete then counts as done once
  // the recordset accepts it.
  if (c != nullptr) transakcija.emplace(*c);
  // Each step runs only if the one before it succeeded, so nothing is deleted without an active
  // transaction or from another row.
  bool ok = (!transakcija || transakcija->isActive()) && m_rs->moveTo(red) && m_rs->deleteCurrent();
  if (ok && transakcija) ok = transakcija->commit();
  // Read before the model is refreshed, while the grid still has its current cell.
  const int kolona = std::max(0, m_grid->currentIndex().column());
  if (!ok) {
    if (transakcija) transakcija->rollback();
    *m_rs = pre;
    if (c != nullptr) m_pitanja.prijavi(greskaBaze(QStringLiteral("frmBrows.Brisanje"), *c));
  }
  m_model->osvezi();
  // The next row takes the deleted one's place; after the last, the last.
  const int redova = m_rs->recordCount();
  if (redova > 0) {
    // Deleting row 4 of five leaves four rows, so min(4, 3) selects row 3; deleting row 1 selects
    // the row now at 1. After a failure the count is unchanged and the same row is selected.
    const int sledeci = std::min(red, redova - 1);
    m_grid->setCurrentIndex(m_proxy->mapFromSource(m_model->index(sledeci, kolona)));
  }
}

void frmBrows::trazi() {
  GridTrazi(m_grid, m_rs, m_pitanja);
}

void frmBrows::stampa() {
  gGrid = std::make_unique<clsGrid>(nullptr, m_pitanja);
  // Set before the grid is attached, as attaching would otherwise take the recordset from the
  // grid's model. Any earlier helper in gGrid is destroyed by the assignment above.
  gGrid->rsGrid = m_rs;
  gGrid->setGrdTabela(m_grid);
  gGrid->Stampa(windowTitle());
}

void frmBrows::exportUExcel() {
  gGrid = std::make_unique<clsGrid>(nullptr, m_pitanja);
  gGrid->rsGrid = m_rs;
  gGrid->setGrdTabela(m_grid);
  gGrid->ExportUExcel(windowTitle());
}

void frmBrows::izborFonta() {
  IzborFonta(*m_grid, true);
}

// True means that the user was asked, whatever the answer and whether or not the write succeeded;
// reject() checks the model again to learn if the row is still unfinished.
bool frmBrows::ponudiUpisNovog() {
  if (!m_model->imaNezavrsenRed()) return false;
  if (m_pitanja.pitaj(QStringLiteral("Da li želite upis promena koje ste uneli u tabelu"), vbQuestion + vbYesNo) ==
      vbYes) {
    m_model->upisiNoviRed();
  } else {
    m_model->odbaciNoviRed();
  }
  return true;
}

void frmBrows::reject() {
  // A cell still being typed into hands its text over when it loses the focus.
  QWidget* fokus = QApplication::focusWidget();
  // Must come before the question below, so that text still in an open editor counts as part of
  // the new row.
  if (fokus != nullptr && m_grid->isAncestorOf(fokus) && fokus != m_grid) m_grid->setFocus();
  if (ponudiUpisNovog()) {
    // Esc stays in the window once it has asked; closing goes on unless the
    // row could not be written.
    if (!m_zatvaranje || m_model->imaNezavrsenRed()) {
      m_grid->setFocus();
      return;
    }
  }
  QDialog::reject();
}

void frmBrows::closeEvent(QCloseEvent* event) {
  // QDialog::closeEvent calls reject() while the window is visible, so the flag is set exactly
  // during that call. If reject() returns early, the window stays visible and Qt ignores the
  // close.
  m_zatvaranje = true;
  QDialog::closeEvent(event);
  m_zatvaranje = false;
}

void frmBrows::done(int r) {
  if (m_rs != nullptr) {
    const int red = tekuciRedIzvora();
    // Done before QDialog::done ends exec(), so the caller finds its recordset already placed.
    // With no current row, or on the new one, the recordset keeps its position.
    if (red >= 0) m_rs->moveTo(red);
  }
  QDialog::done(r);
}

}  // namespace orsek
