/*
 * Lays out the header of the payroll run and keeps its boxes in step with the current run.
 * napraviZaglavlje creates the widgets once and stores them by field number; naTekucem adapts the
 * layout and the locks to a run that has become current and ends in osveziZaglavlje, which refills
 * the texts and check boxes from the data. The check boxes write straight into the run's header on
 * a click.
 */
#include "app/frmMain.h"

#include "app/GridObracuna.h"
#include "app/PoljaZaglavlja.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace orsek {

void frmMain::napraviZaglavlje(QWidget* panel) {
  auto* raspored = new QGridLayout(panel);
  // Row and column of each box's label in the panel; the box stands right of it.
  struct Mesto {
    // The field's number, then the grid cell of its label. {4, 0, 2} puts the label of field 4 in
    // row 0, column 2 and its box in column 3.
    int indeks, red, kolona;
  };
  // Each number from 0 to 16 stands here once. A missing one would leave its slot in m_txtObr
  // unfilled, and osveziZaglavlje uses the slots without a check. The boxes are created in this
  // order, which is also Qt's default tab order.
  static const Mesto mesta[] = {{0, 0, 0}, {4, 0, 2},  {9, 0, 4},  {1, 1, 0},  {10, 1, 4}, {2, 2, 0},
                                {8, 2, 2}, {7, 2, 4},  {5, 3, 0},  {11, 3, 4}, {12, 4, 0}, {15, 4, 6},
                                {6, 4, 8}, {3, 4, 10}, {16, 3, 2}, {13, 4, 2}, {14, 4, 7}};
  for (const Mesto& m : mesta) {
    const PoljeZaglavlja& p = PoljaZaglavlja().at(static_cast<size_t>(m.indeks));
    auto* oznaka = new QLabel(QString::fromUtf8(p.natpis), panel);
    oznaka->setObjectName(QStringLiteral("lblObracun%1").arg(m.indeks));
    auto* polje = new QLineEdit(panel);
    polje->setObjectName(QStringLiteral("txtObr%1").arg(m.indeks));
    polje->setToolTip(QString::fromUtf8(p.savet));
    if (p.datum) polje->setProperty("tag", QStringLiteral("datum"));
    if (p.podebljano) {
      QFont f = polje->font();
      f.setBold(true);
      polje->setFont(f);
    }
    // A field that isn't shown still gets its widgets, so code that goes by number needs no
    // special case.
    if (!p.prikazan) {
      oznaka->hide();
      polje->hide();
    }
    // The payment date and the period's end stand beside their neighbours without a label of their own.
    const bool bezOznake = QByteArray(p.natpis).isEmpty();
    if (!bezOznake) raspored->addWidget(oznaka, m.red, m.kolona);
    raspored->addWidget(polje, m.red, bezOznake ? m.kolona + 1 : m.kolona + 1);
    m_lblObracun[static_cast<size_t>(m.indeks)] = oznaka;
    m_txtObr[static_cast<size_t>(m.indeks)] = polje;
  }
  // These two boxes show values and are not for typing; osveziZaglavlje disables them again after
  // its loop.
  m_txtObr[polje::Broj]->setEnabled(false);
  m_txtObr[polje::Minimalac]->setEnabled(false);

  m_chkBrutoOsnovica = new QCheckBox(QStringLiteral("&Bruto osnovica"), panel);
  m_chkBrutoOsnovica->setObjectName(QStringLiteral("chkBrutoOsnovica"));
  m_chkBrutoOsnovica->setToolTip(QStringLiteral(
      "Ako se radi obračun na osnovu bruto osnovice i bruto osnovnog dela zarade (za obračune od 2011 godine)"));
  m_chkStazDodajOsnov = new QCheckBox(QStringLiteral("&Staž dodaj u osnovicu"), panel);
  m_chkStazDodajOsnov->setObjectName(QStringLiteral("chkStazDodajOsnov"));
  m_chkStazDodajOsnov->setEnabled(false);
  m_chkStazDodajOsnov->setToolTip(
      QStringLiteral("Ako je uključeno onda se u kolonu redovnog rada i osnovice uključuje iznos staža"));
  m_chkZakljucen = new QCheckBox(QStringLiteral("Zakljucen"), panel);
  m_chkZakljucen->setObjectName(QStringLiteral("chkZakljucen"));
  m_chkZakljucen->setEnabled(false);
  m_chkZakljucen->setToolTip(
      QStringLiteral("Ako je otkaceno onda je obracun zakljucen i nije ga vise moguce brisati niti menjati"));
  m_chkZakljucen->hide();
  raspored->addWidget(m_chkBrutoOsnovica, 0, 6, 1, 2);
  raspored->addWidget(m_chkStazDodajOsnov, 1, 6, 1, 2);
  raspored->addWidget(m_chkZakljucen, 2, 6, 1, 2);
  // The two check boxes are bound to their header columns: a click edits an open run's header.
  auto vezi = [this](QCheckBox* box, const char16_t* kolona) {
    // The signal is clicked and not toggled: setChecked in osveziZaglavlje doesn't raise it, so
    // showing a run never writes back into it.
    connect(box, &QCheckBox::clicked, this, [this, kolona](bool ukljuceno) {
      // With no current run, or a closed one, the click isn't written. The signal below goes out
      // in either case.
      if (m_podaci.stanje().imaTekuci && !m_podaci.stanje().zakljucen) m_podaci.rs0().setValue(kolona, ukljuceno);
      emit m_podaci.izmenaPromenjena();
    });
  };
  vezi(m_chkBrutoOsnovica, u"BrutoOsnov");
  vezi(m_chkStazDodajOsnov, u"StazDodajOsnov");
  // A stretched column beyond the last box takes the spare width, so the boxes stay together at
  // the left.
  raspored->setColumnStretch(raspored->columnCount(), 1);
  raspored->addWidget(new QWidget(panel), 0, raspored->columnCount());
}

// To be called when another run becomes current, or none. It sets what depends on the run as a
// whole; the field texts are left to the call at the end.
void frmMain::naTekucem() {
  const StanjeTekucegObracuna s = m_podaci.stanje();
  OmoguciKomande(s.imaTekuci);
  // The header layout follows the run's year.
  m_chkBrutoOsnovica->setEnabled(s.pre2011);
  m_lblObracun[polje::Regres]->setVisible(s.pre2011);
  m_txtObr[polje::Regres]->setVisible(s.pre2011);
  m_lblObracun[polje::TopliObrok]->setText(s.pre2011 ? QStringLiteral("Topli obrok za mjesec:")
                                                     : QStringLiteral("Startna zarada:"));
  m_chkZakljucen->setVisible(s.prikaziZakljucen);
  // The seniority box unlocked on one run is locked again on every other.
  m_chkStazDodajOsnov->setEnabled(false);
  // The lines of a closed run can't be opened for editing by mouse or keyboard.
  m_grid->grid().setEditTriggers(s.zakljucen ? QAbstractItemView::NoEditTriggers
                                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                   QAbstractItemView::AnyKeyPressed);
  // Has to come last: for a closed run it disables the gross-base box, which the year test above
  // may just have enabled.
  osveziZaglavlje();
}

// Rereads everything from the data, so text typed in a box and not yet accepted is replaced. With
// neither a current run nor one being added, the boxes become empty and read-only.
void frmMain::osveziZaglavlje() {
  const StanjeTekucegObracuna s = m_podaci.stanje();
  const bool imaZaglavlje = s.imaTekuci || s.dodavanje;
  for (const PoljeZaglavlja& p : PoljaZaglavlja()) {
    QLineEdit* polje = m_txtObr[static_cast<size_t>(p.indeks)];
    const bool ima = m_podaci.otvoreni() && m_podaci.imaKolonu(p.indeks);
    polje->setText(imaZaglavlje && ima ? m_podaci.tekstPolja(p.indeks) : QString());
    // A closed run's header is read-only like its lines; a box whose column
    // the headers lack is taken out of the tab order.
    polje->setReadOnly(!imaZaglavlje || s.zakljucen || !ima);
    // While the data isn't open no column can be looked up, so the boxes keep their place in the
    // tab order.
    polje->setFocusPolicy(ima || !m_podaci.otvoreni() ? Qt::StrongFocus : Qt::NoFocus);
    if (m_podaci.otvoreni() && !ima) polje->setEnabled(false);
  }
  m_txtObr[polje::Broj]->setEnabled(false);
  m_txtObr[polje::Minimalac]->setEnabled(false);
  Recordset& rs0 = m_podaci.rs0();
  auto stanjeKolone = [&](QCheckBox* box, const char16_t* kolona) {
    const QVariant v = imaZaglavlje && rs0.hasField(kolona) ? rs0.value(kolona) : QVariant();
    // Any amount other than zero checks the box, so -1 and 1 both count as yes. Null, zero and a
    // missing column leave it unchecked, and a true Boolean checks it.
    box->setChecked(v.isValid() && !v.isNull() && Money::fromVariant(v).value_or(Money()) != Money() ? true
                    : v.metaType().id() == QMetaType::Bool                                           ? v.toBool()
                                                                                                     : false);
  };
  stanjeKolone(m_chkBrutoOsnovica, u"BrutoOsnov");
  stanjeKolone(m_chkStazDodajOsnov, u"StazDodajOsnov");
  stanjeKolone(m_chkZakljucen, u"Zakljucen");
  if (s.zakljucen) m_chkBrutoOsnovica->setEnabled(false);
}

// A double click on the panel locks or unlocks the seniority box, for a saved run whose Zakljucen
// is present and false. The lock returns when naTekucem runs.
void frmMain::picObracun0_DblClick() {
  const StanjeTekucegObracuna s = m_podaci.stanje();
  Recordset& rs0 = m_podaci.rs0();
  if (!s.imaTekuci || s.dodavanje || !rs0.hasField(u"Zakljucen")) return;
  const QVariant zakljucen = rs0.value(u"Zakljucen");
  // Null is treated like closed here: without a definite "no" the box stays as it is.
  if (!zakljucen.isValid() || zakljucen.isNull() || zakljucen.toBool()) return;
  m_chkStazDodajOsnov->setEnabled(!m_chkStazDodajOsnov->isEnabled());
}

}  // namespace orsek
