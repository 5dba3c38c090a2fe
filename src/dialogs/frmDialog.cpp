/*
 * Shows a modal form built from a list of rows and writes the answers back into the same rows.
 * DialogRaspored first works out for each row whether it is shown, where it stands and whether it
 * is a list, a date or plain text. Prikaz then makes one label and one field per row, runs the
 * dialog and reads the fields back by the same index. Meanwhile the event filter handles Enter,
 * tooltips and the check of dates being left. The outcome is in bOk, which the caller reads after
 * Prikaz returns.
 */
#include "dialogs/frmDialog.h"

#include "dialogs/FormHelpers.h"
#include "dialogs/MySendKeys.h"
#include "dialogs/RedosledPolja.h"
#include "foundation/SqlDialect.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace orsek {
namespace {

using namespace Qt::StringLiterals;

const QString kKombo = u"ComboBox"_s;
// The choices begin after "ComboBox" and one separator character.
constexpr int kPocetakIzbora = 9;

// The measures here are in twips and go through px() before they reach a widget.
constexpr int kSirinaNatpisa = 2415;
constexpr int kVisinaNatpisa = 255;
constexpr int kLevoPolja = 2520;
constexpr int kVisinaTeksta = 285;
constexpr int kVisinaListe = 315;
constexpr int kLevoDugmadi = 5400;
constexpr int kSirinaDugmeta = 1215;
constexpr int kVisinaDugmeta = 375;

const QColor kBojaProzora(255, 224, 192);
const QColor kBojaVrha(255, 192, 128);
const QColor kBojaDna(Qt::lightGray);

int px(int twips) {
  return DialogRaspored::piksela(twips);
}

// Position and size are rounded to pixels one by one, so a right or bottom edge can differ by a
// pixel from the same edge converted directly.
QRect pravougaonik(int levo, int vrh, int sirina, int visina) {
  return QRect(px(levo), px(vrh), px(sirina), px(visina));
}

// A child widget does not paint its own background unless told to, so the palette colour alone
// would not show.
void oboji(QWidget* widget, const QColor& boja) {
  QPalette paleta = widget->palette();
  paleta.setColor(QPalette::Window, boja);
  widget->setPalette(paleta);
  widget->setAutoFillBackground(true);
}

}  // namespace

// Adds exactly one entry per row, hidden rows included, because Prikaz uses one index for rows,
// places and fields.
DialogRaspored::DialogRaspored(const std::vector<DialogRed>& redovi) {
  // Counts just the shown rows after row 0, so hidden ones leave no gap: with row 1 hidden and row
  // 2 shown, row 2 stands at kPrviRed + 1 * kKorakReda.
  int mesto = 0;
  for (std::size_t i = 0; i < redovi.size(); ++i) {
    const DialogRed& red = redovi[i];
    Polje polje;
    if (i == 0) {
      // Row 0 is the window's own first text box: no list, no date, no minimum.
      polje.prikazan = true;
      // Row 0 is shown even without a label, but what is typed in it is then not read back.
      polje.citaSe = red.natpis.has_value();
      polje.sirina = kSirinaZnaka * red.duzina;
      polje.maxDuzina = red.duzina;
      polje.vrh = kPrviRed;
      m_polja.push_back(polje);
      continue;
    }
    polje.kombo = jeKomboRed(red.vrednost);
    // From row 1 on, a row without a label is neither shown nor read back.
    polje.prikazan = polje.citaSe = red.natpis.has_value();
    if (polje.prikazan) {
      ++mesto;
      ++m_dodatnihRedova;
      polje.vrh = kPrviRed + mesto * kKorakReda;
      if (polje.kombo) {
        polje.sirina = kSirinaListe;
        polje.izbori = izboriKomba(red.vrednost);
      } else {
        polje.sirina = std::max(kSirinaZnaka * red.duzina, kNajmanjaSirina);
        polje.datum = jeDatumskiTip(red.tip);
        // A date field takes the fixed date length whatever the row says; the row's own length
        // still sets its width.
        polje.maxDuzina = polje.datum ? kDuzinaDatuma : red.duzina;
      }
    }
    m_polja.push_back(polje);
  }
}

bool DialogRaspored::jeKomboRed(const QString& vrednost) {
  return vrednost.startsWith(kKombo);
}

QStringList DialogRaspored::izboriKomba(const QString& vrednost) {
  // "ComboBox:Da;Ne" gives "Da;Ne" from index 9, hence two choices. "ComboBox" alone gives an
  // empty text and so no choices, where split would return one empty choice.
  const QString izbori = vrednost.mid(kPocetakIzbora);
  return izbori.isEmpty() ? QStringList() : izbori.split(u';');
}

// A prefix test that minds the case: "DATETIME" with anything after it is a date, "datetime" is
// not.
bool DialogRaspored::jeDatumskiTip(const QString& tip) {
  return tip.startsWith(u"DATETIME"_s);
}

int DialogRaspored::piksela(int twips) {
  return qRound(static_cast<double>(twips) / kTwipsPoPikselu);
}

// Makes the parts that stay for the dialog's whole life: the upper panel with the buttons and the
// lower strip with the description. The rows come and go with each Prikaz, which also sets the
// final sizes.
frmDialog::frmDialog(QWidget* parent) : QDialog(parent) {
  // CustomizeWindowHint drops the default title bar buttons, so the title and the close button
  // have to be asked for by name.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle(u"Izaberite opcije"_s);
  oboji(this, kBojaProzora);
  setFixedSize(px(DialogRaspored::kSirinaProzora), px(DialogRaspored::kVisinaProzora));

  m_vrh = new QWidget(this);
  m_vrh->setObjectName(u"picVrh"_s);
  oboji(m_vrh, kBojaVrha);
  m_vrh->setGeometry(
      pravougaonik(0, 0, DialogRaspored::kSirinaProzora, DialogRaspored::kVisinaProzora - DialogRaspored::kVisinaDna));

  m_dno = new QWidget(this);
  m_dno->setObjectName(u"picDno"_s);
  oboji(m_dno, kBojaDna);
  m_opis = new QLabel(m_dno);
  m_opis->setObjectName(u"Opis"_s);
  m_opis->setWordWrap(true);
  m_opis->setGeometry(pravougaonik(60, 60, DialogRaspored::kSirinaProzora - 120, DialogRaspored::kVisinaDna - 120));

  m_ok = new QPushButton(u"OK"_s, m_vrh);
  m_ok->setObjectName(u"OKButton"_s);
  m_ok->setGeometry(pravougaonik(kLevoDugmadi, 120, kSirinaDugmeta, kVisinaDugmeta));
  m_izlaz = new QPushButton(u"Izlaz"_s, m_vrh);
  m_izlaz->setObjectName(u"CancelButton"_s);
  m_izlaz->setGeometry(pravougaonik(kLevoDugmadi, 600, kSirinaDugmeta, kVisinaDugmeta));
  // Enter moves between the fields, as Tab does; on a button the focus has
  // reached it presses that button, so the fields typed and Enter pressed
  // until OK answer the dialog.
  for (QPushButton* dugme : {m_ok, m_izlaz}) {
    dugme->setAutoDefault(false);
    dugme->setDefault(false);
    dugme->installEventFilter(this);
  }
  connect(m_ok, &QPushButton::clicked, this, &frmDialog::potvrdi);
  connect(m_izlaz, &QPushButton::clicked, this, &frmDialog::reject);
}

// Lets one dialog be shown repeatedly with different rows. The set of date fields must be emptied
// too: a new field could get the address of a deleted one and be taken for a date.
void frmDialog::ocistiRedove() {
  for (QWidget* widget : m_polja) delete widget;
  for (QLabel* natpis : m_natpisi) delete natpis;
  m_polja.clear();
  m_natpisi.clear();
  m_datumi.clear();
  m_vracanje = nullptr;
}

// Blocks until the dialog closes. The rows are both the input and the place of the answers.
void frmDialog::Prikaz(std::vector<DialogRed>& tekst, const QString& fCaption, const QString& fOpis) {
  ocistiRedove();
  const DialogRaspored raspored(tekst);
  int kombo = 0;
  std::vector<QWidget*> redosled;
  for (std::size_t i = 0; i < tekst.size(); ++i) {
    const DialogRed& red = tekst[i];
    const DialogRaspored::Polje& mesto = raspored.polja()[i];

    auto* natpis = new QLabel(red.natpis.value_or(QString()), m_vrh);
    natpis->setObjectName(u"Label1_%1"_s.arg(i));
    natpis->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    natpis->setGeometry(pravougaonik(0, mesto.vrh, kSirinaNatpisa, kVisinaNatpisa));
    natpis->setVisible(mesto.prikazan);
    m_natpisi.push_back(natpis);

    QWidget* polje = nullptr;
    if (mesto.kombo) {
      auto* lista = new QComboBox(m_vrh);
      // Lists are numbered among themselves, text boxes by their row: text, list, text, list gives
      // Text1_0, Combo1_0, Text1_2, Combo1_1.
      lista->setObjectName(u"Combo1_%1"_s.arg(kombo++));
      lista->setGeometry(pravougaonik(kLevoPolja, mesto.vrh, mesto.sirina, kVisinaListe));
      lista->addItems(mesto.izbori);
      if (lista->count() > 0) lista->setCurrentIndex(0);
      polje = lista;
    } else {
      auto* tekstPolje = new QLineEdit(m_vrh);
      tekstPolje->setObjectName(u"Text1_%1"_s.arg(i));
      // The box holds no more than its maximum length, so a longer initial
      // text is cut as typing would cut it.
      if (mesto.maxDuzina > 0) tekstPolje->setMaxLength(mesto.maxDuzina);
      tekstPolje->setText(red.vrednost);
      tekstPolje->setGeometry(pravougaonik(kLevoPolja, mesto.vrh, mesto.sirina, kVisinaTeksta));
      if (mesto.datum) m_datumi.insert(tekstPolje);
      polje = tekstPolje;
    }
    if (!red.opis.isEmpty()) polje->setToolTip(red.opis);
    // Set outright for hidden rows, as a child not explicitly hidden would appear together with
    // the dialog.
    polje->setVisible(mesto.prikazan);
    polje->installEventFilter(this);
    m_polja.push_back(polje);
    if (mesto.prikazan) redosled.push_back(polje);
  }
  redosled.push_back(m_ok);
  redosled.push_back(m_izlaz);
  TabRedom(redosled);

  setFixedSize(px(DialogRaspored::kSirinaProzora), px(raspored.visinaProzora()));
  m_vrh->setGeometry(pravougaonik(0, 0, DialogRaspored::kSirinaProzora, raspored.visinaVrha()));
  m_dno->setGeometry(
      pravougaonik(0, raspored.visinaVrha(), DialogRaspored::kSirinaProzora, DialogRaspored::kVisinaDna));

  // An empty caption keeps the title already there, which may come from the previous call.
  if (!fCaption.isEmpty()) setWindowTitle(fCaption);
  m_opis->setText(fOpis);
  m_dno->setVisible(!fOpis.isEmpty());

  if (QScreen* ekran = parentWidget() != nullptr ? parentWidget()->screen() : screen()) {
    // Uses the size set above, so it must follow setFixedSize. On a free area of 1920 x 1040 at
    // the origin, a 600 x 400 dialog goes to 959 - 299 = 660 and 519 - 199 = 320.
    move(ekran->availableGeometry().center() - rect().center());
  }
  if (!m_polja.empty()) m_polja.front()->setFocus();

  // Cleared before each run, so an earlier OK cannot pass for this one's.
  bOk = false;
  exec();

  // Runs however the dialog was closed, so the rows change after Izlaz too; bOk tells the two
  // apart.
  for (std::size_t i = 0; i < tekst.size(); ++i) {
    const DialogRaspored::Polje& mesto = raspored.polja()[i];
    if (!mesto.citaSe) continue;
    if (auto* lista = qobject_cast<QComboBox*>(m_polja[i])) {
      // The choice replaces the "ComboBox" text that marked the row as a list. A caller who shows
      // the same rows again must put that text back, or the row becomes a text box.
      tekst[i].vrednost = lista->currentText();
      // For a list the length field brings back the index of the choice, -1 when the list is
      // empty.
      tekst[i].duzina = lista->currentIndex();
    } else if (auto* tekstPolje = qobject_cast<QLineEdit*>(m_polja[i])) {
      tekst[i].vrednost = tekstPolje->text();
    }
  }
}

void frmDialog::potvrdi() {
  // A date field that was just left invalid keeps the focus; OK waits for it.
  if (!m_vracanje.isNull()) return;
  bOk = true;
  QDialog::accept();
}

// Izlaz, Escape and the window's close button all end here, since QDialog calls this method for
// the last two.
void frmDialog::reject() {
  bOk = false;
  QDialog::reject();
}

// Watches both buttons and every field made by Prikaz.
bool frmDialog::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (auto* dugme = qobject_cast<QPushButton*>(watched))
          dugme->click();
        else
          MySendKeys(u"{TAB}"_s);
        // The key stops here, so neither the field nor the dialog acts on the same Enter again.
        return true;
      }
      break;
    }
    case QEvent::FocusIn:
      if (auto* polje = qobject_cast<QLineEdit*>(watched)) {
        // The focus is back in the invalid date, so checks and OK work again.
        if (polje == m_vracanje) m_vracanje = nullptr;
        SelektujTekst(*polje, false);
        // A field without a tooltip leaves the previous description standing.
        if (!polje->toolTip().isEmpty()) m_opis->setText(polje->toolTip());
      }
      break;
    case QEvent::FocusOut:
      if (auto* polje = qobject_cast<QLineEdit*>(watched); polje != nullptr && m_datumi.contains(polje)) {
        napustenDatum(polje, static_cast<QFocusEvent*>(event)->reason());
      }
      break;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

// Checks a date as its field is left: an empty result from FormatDatuma brings the focus back, any
// other result replaces the typed text.
void frmDialog::napustenDatum(QLineEdit* polje, Qt::FocusReason razlog) {
  // Switching to another window or opening a popup is not leaving the field,
  // and while the focus is on its way back to a field nothing is checked.
  if (razlog == Qt::ActiveWindowFocusReason || razlog == Qt::PopupFocusReason) return;
  if (!m_vracanje.isNull() || !isVisible()) return;
  QVariant vrednost(polje->text());
  const QString datum = FormatDatuma(vrednost, {});
  if (datum.isEmpty()) {
    // Set before the timer runs, so that OK and the checks of other fields hold off until the
    // focus has returned.
    m_vracanje = polje;
    // Waits for the event loop because the focus change is still under way here. With the field as
    // the timer's context, the call is dropped if the field is deleted first.
    QTimer::singleShot(0, polje, [polje] { polje->setFocus(Qt::OtherFocusReason); });
    return;
  }
  // setText cuts at the maximum length: with a limit of 8, a formatted date of 10 characters would
  // lose its last two.
  if (datum.size() > polje->maxLength()) polje->setMaxLength(static_cast<int>(datum.size()));
  polje->setText(datum);
}

}  // namespace orsek
