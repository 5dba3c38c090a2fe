/*
 * Builds the find window in code and routes its clicks, keys and text changes to m_trazenje, which
 * holds the searched recordset. Prikaz attaches an owner first, Kljuc then fills the field list,
 * and only after that does the modal loop start; the search handlers still check for a recordset
 * and disable the window without one. Button visibility is state as well: a hidden m_cmdFind means
 * incremental mode, and the next and filter buttons appear after a hit and go after a miss. One
 * event filter on the window and its children takes the keys and mouse gestures.
 */
#include "presentation/grid/frmTrazenje.h"

#include "dialogs/MySendKeys.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orsek {

frmTrazenje::frmTrazenje(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("frmTrazenje"));
  setWindowTitle(QStringLiteral("Trazenje"));
  QPalette boje = palette();
  boje.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xC0));
  setPalette(boje);
  setAutoFillBackground(true);

  m_lblFind[0] = new QLabel(QStringLiteral("&Trazi"), this);
  m_txtFind = new QLineEdit(this);
  m_txtFind->setObjectName(QStringLiteral("txtFind"));
  m_txtFind->setToolTip(
      QStringLiteral("Unesite tekst koji tražite. Dupli klik za promenu moda (inkrementalno traženje)"));
  m_lblFind[0]->setBuddy(m_txtFind);
  m_lblFind[1] = new QLabel(QStringLiteral("&U polju"), this);
  m_cboFind = new QComboBox(this);
  m_cboFind->setObjectName(QStringLiteral("cboFind"));
  m_lblFind[1]->setBuddy(m_cboFind);

  m_cmdFind = new QToolButton(this);
  m_cmdFind->setObjectName(QStringLiteral("cmdFind"));
  m_cmdFind->setIcon(
      QIcon::fromTheme(QStringLiteral("edit-find"), style()->standardIcon(QStyle::SP_FileDialogContentsView)));
  m_cmdFind->setToolTip(QStringLiteral("Pronadji tekst koji je unet u polje za lociranje u koloni koja je izabrana"));
  // Disabled because the text starts empty; tekstPromenjen enables it with the first character.
  m_cmdFind->setEnabled(false);

  m_cmdFindNext = new QPushButton(QStringLiteral("Traži &Dalje"), this);
  m_cmdFindNext->setObjectName(QStringLiteral("cmdFindNext"));
  m_cmdFindNext->setToolTip(QStringLiteral("Traži dalje po istom kriterijumu"));
  // A QPushButton in a QDialog is auto-default unless told otherwise and could be pressed by
  // Enter, which here moves the focus instead.
  m_cmdFindNext->setAutoDefault(false);
  m_cmdFindNext->hide();

  m_cmdFilter = new QPushButton(QStringLiteral("&Filter"), this);
  m_cmdFilter->setObjectName(QStringLiteral("cmdFilter"));
  m_cmdFilter->setToolTip(
      QStringLiteral("Postavi filter za izbor samo stavki koje zadovoljavaju kriterijum traženja. Za uklanjanje "
                     "filtera kliknite desnim tasterom miša."));
  m_cmdFilter->setAutoDefault(false);
  m_cmdFilter->hide();

  const char* naslovi[] = {"&Zaglavlje", "&Stavke", "&Stavke sve"};
  const char* saveti[] = {"Traženje u zaglavlju", "Traženje samo u aktivnim stavkama",
                          "Traženje u svim stavkama dokumenata"};
  // The index i is later cast to OpsegTrazenja in izborOpsega, so the order of the captions, the
  // tips and the enum values must stay the same.
  for (int i = 0; i < 3; ++i) {
    auto* opcija = new QRadioButton(QString::fromUtf8(naslovi[i]), this);
    opcija->setObjectName(QStringLiteral("optZaglStavke%1").arg(i));
    opcija->setToolTip(QString::fromUtf8(saveti[i]));
    connect(opcija, &QRadioButton::clicked, this, [this, i] { izborOpsega(i); });
    m_optZaglStavke[static_cast<size_t>(i)] = opcija;
  }
  // Checking a button from code emits no clicked signal, so izborOpsega does not run here, nor in
  // Prikaz.
  m_optZaglStavke[1]->setChecked(true);

  m_cmdPrvi = new QPushButton(QStringLiteral("<< F8"), this);
  m_cmdPrvi->setObjectName(QStringLiteral("cmdPrvi"));
  m_cmdPrvi->setToolTip(QStringLiteral("Pozicioniranje na prvi zapis po selektovanom kriterijumu (vrh tabele)"));
  m_cmdPrvi->setAutoDefault(false);
  m_cmdZadnji = new QPushButton(QStringLiteral("F9 >>"), this);
  m_cmdZadnji->setObjectName(QStringLiteral("cmdZadnji"));
  m_cmdZadnji->setToolTip(QStringLiteral("Pozicioniranje na poslednji zapis po selektovanom kriterijumu (dno tabele)"));
  m_cmdZadnji->setAutoDefault(false);

  auto* mreza = new QGridLayout;
  mreza->addWidget(m_lblFind[0], 0, 0);
  mreza->addWidget(m_txtFind, 0, 1);
  mreza->addWidget(m_cmdFind, 0, 2);
  mreza->addWidget(m_lblFind[1], 1, 0);
  mreza->addWidget(m_cboFind, 1, 1);
  auto* opsezi = new QHBoxLayout;
  for (QRadioButton* opcija : m_optZaglStavke) opsezi->addWidget(opcija);
  auto* dugmad = new QHBoxLayout;
  dugmad->addWidget(m_cmdPrvi);
  dugmad->addWidget(m_cmdZadnji);
  dugmad->addStretch();
  dugmad->addWidget(m_cmdFindNext);
  dugmad->addWidget(m_cmdFilter);
  auto* raspored = new QVBoxLayout(this);
  raspored->addLayout(mreza);
  raspored->addLayout(opsezi);
  raspored->addLayout(dugmad);
  // Ties the window to its size hint, so it grows and shrinks as the next and filter buttons are
  // shown and hidden.
  raspored->setSizeConstraint(QLayout::SetFixedSize);

  connect(m_cmdFind, &QToolButton::clicked, this, &frmTrazenje::trazi);
  connect(m_cmdFindNext, &QPushButton::clicked, this, &frmTrazenje::traziDalje);
  connect(m_cmdFilter, &QPushButton::clicked, this, &frmTrazenje::filter);
  connect(m_cmdPrvi, &QPushButton::clicked, this, [this] { m_trazenje.prvi(); });
  connect(m_cmdZadnji, &QPushButton::clicked, this, [this] { m_trazenje.poslednji(); });
  connect(m_txtFind, &QLineEdit::textChanged, this, &frmTrazenje::tekstPromenjen);

  // The window sees the keys before its controls do.
  installEventFilter(this);
  // Has to run after the last control is created: a widget added later would get its keys before
  // the window does.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

frmTrazenje::~frmTrazenje() = default;

// The cast gives null both for a null window and for one that is no VlasnikTrazenja. The owner
// must be attached before Kljuc is called, because Kljuc asks m_trazenje for the fields.
void frmTrazenje::Prikaz(QWidget* fpForma) {
  auto* vlasnik = dynamic_cast<VlasnikTrazenja*>(fpForma);
  if (vlasnik == nullptr) return;
  const auto prikljucenje = m_trazenje.prikljuci(*vlasnik);
  if (!prikljucenje) return;
  for (QRadioButton* opcija : m_optZaglStavke) opcija->setVisible(!prikljucenje->bezOpsega);
  if (prikljucenje->bezOpsega) m_optZaglStavke[0]->setChecked(true);
  Kljuc(prikljucenje->kljuc);
  exec();
}

void frmTrazenje::Kljuc(const QString& sKljuc) {
  if (!m_trazenje.mozeTrazenje()) {
    setEnabled(false);
    return;
  }
  setEnabled(true);
  m_cboFind->clear();
  const QStringList polja = m_trazenje.poljaZaTrazenje();
  m_cboFind->addItems(polja);
  // Names compare without regard to case: the server folds unquoted names to lower case.
  const int izabrano = sKljuc.isEmpty()
                           ? -1
                           : static_cast<int>(polja.indexOf(QRegularExpression(
                                 QRegularExpression::escape(sKljuc), QRegularExpression::CaseInsensitiveOption)));
  // The whole name has to match: "SIFRA" selects "sifra" but not "sifra2". No key or no match
  // leaves -1, which max turns into 0, the first field.
  if (!polja.isEmpty()) m_cboFind->setCurrentIndex(std::max(izabrano, 0));
}

// The field list is not refilled here; izabranoPolje does that at the next search, and only when
// no field is selected.
void frmTrazenje::setRecordset(Recordset* New_Recordset, Recordset::Predicate osnovniFilter) {
  m_trazenje.setRecordset(New_Recordset, std::move(osnovniFilter));
}

// A blank selection triggers one refill through Kljuc. The result can still be empty when the
// recordset has no searchable field.
QString frmTrazenje::izabranoPolje() {
  if (m_cboFind->currentText().trimmed().isEmpty()) Kljuc();
  return m_cboFind->currentText();
}

void frmTrazenje::trazi() {
  if (m_trazenje.recordset() == nullptr) {
    setEnabled(false);
    return;
  }
  const QString tekst = m_txtFind->text();
  if (tekst.isEmpty()) return;
  switch (m_trazenje.Trazi(izabranoPolje(), tekst)) {
    case IshodTrazenja::Nadjeno:
      // Shown before the focus moves there, since a hidden button cannot take it.
      m_cmdFindNext->show();
      m_cmdFilter->show();
      m_cmdFindNext->setFocus();
      break;
    case IshodTrazenja::NijeNadjeno:
      nijeNadjeno();
      break;
    case IshodTrazenja::Nista:
      break;
  }
}

// Serves both the next button and, in incremental mode, each change of the text. A hit changes no
// button; only a miss goes through nijeNadjeno.
void frmTrazenje::traziDalje() {
  if (m_trazenje.recordset() == nullptr) {
    setEnabled(false);
    return;
  }
  const QString tekst = m_txtFind->text();
  if (tekst.isEmpty()) return;
  if (m_trazenje.TraziDalje(izabranoPolje(), tekst) == IshodTrazenja::NijeNadjeno) nijeNadjeno();
}

void frmTrazenje::nijeNadjeno() {
  m_txtFind->setFocus();
  // With the text selected, the next typed character replaces the value that was not found.
  m_txtFind->selectAll();
  m_cmdFindNext->hide();
  m_cmdFilter->hide();
}

void frmTrazenje::filter() {
  if (!m_trazenje.mozeTrazenje()) return;
  if (m_txtFind->text().isEmpty()) {
    m_trazenje.vratiOsnovniFilter();
    return;
  }
  // postaviFilter takes no arguments and works from what the last search left in m_trazenje. If
  // "12" was searched and the box now holds "13", trazi runs for "13" first.
  if (!m_trazenje.kriterijum() || m_txtFind->text() != m_trazenje.poslednjiTekst()) trazi();
  m_trazenje.postaviFilter();
}

void frmTrazenje::ukloniFilter(Qt::KeyboardModifiers modifikatori) {
  if (m_trazenje.recordset() == nullptr) return;
  // Any one of Shift, Ctrl or Alt is enough to pass true.
  m_trazenje.ukloniFilter((modifikatori & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0);
}

void frmTrazenje::izborOpsega(int i) {
  const auto kljuc = m_trazenje.izaberiOpseg(static_cast<OpsegTrazenja>(i));
  // An empty result leaves the field list and its selection as they were.
  if (kljuc) Kljuc(*kljuc);
}

void frmTrazenje::tekstPromenjen(const QString& tekst) {
  // isHidden tells the mode even before the window is on screen, when isVisible would be false for
  // every control. In incremental mode, typing "1" and then "2" searches for "1" and then for
  // "12"; clearing the box searches for nothing.
  if (!m_cmdFind->isHidden()) {
    m_cmdFind->setEnabled(!tekst.isEmpty());
    m_cmdFindNext->setEnabled(!tekst.isEmpty());
  } else if (!tekst.isEmpty()) {
    traziDalje();
  }
}

void frmTrazenje::promeniMod() {
  m_cmdFind->setVisible(m_cmdFind->isHidden());
  // Reads the state the line above has just set, so the order matters: the filter button is shown
  // on return to normal mode and hidden in incremental mode.
  m_cmdFilter->setVisible(!m_cmdFind->isHidden());
}

void frmTrazenje::dobioFokus() {
  m_txtFind->setFocus();
  if (m_trazenje.imaOsnovniFilter()) m_cmdFilter->show();
}

void frmTrazenje::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  dobioFokus();
}

void frmTrazenje::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The event comes both when the window gains and when it loses activation; only the gain moves
  // the focus to the text.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) dobioFokus();
}

// True means the key is used up and the focused control never sees it; false lets it through to
// that control.
bool frmTrazenje::kljucPreviewa(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_F8:
      m_trazenje.prvi();
      return true;
    case Qt::Key_F9:
      m_trazenje.poslednji();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter moves on to the next control, as Tab does.
      MySendKeys(QStringLiteral("{TAB}"), true);
      return true;
    case Qt::Key_Escape:
      reject();
      return true;
    default:
      return false;
  }
}

bool frmTrazenje::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      if (watched == this || isAncestorOf(qobject_cast<QWidget*>(watched))) {
        return kljucPreviewa(static_cast<QKeyEvent*>(event));
      }
      break;
    case QEvent::MouseButtonPress:
      if (watched == m_cmdFilter && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // Returning true keeps the right press from the button itself, which would otherwise get
        // it as an ordinary mouse event.
        ukloniFilter(static_cast<QMouseEvent*>(event)->modifiers());
        return true;
      }
      break;
    case QEvent::MouseButtonRelease:
      if (watched == m_txtFind && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        m_cmdFilter->show();
      }
      break;
    case QEvent::ContextMenu:
      // The text box's own menu takes the release of the right button.
      if (watched == m_txtFind) m_cmdFilter->show();
      break;
    case QEvent::MouseButtonDblClick:
      // The event is not consumed, so the text box still handles the double click in its own way
      // too.
      if (watched == m_txtFind) promeniMod();
      break;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace orsek
