/*
 * Shows one worker's payroll line as boxes for hours, percent, net and gross, and takes changes in
 * any of them. Every editable box is registered in m_polja with its kind and index; osvezi fills
 * the boxes from m_unos, and potvrdi sends a changed text back to it and refreshes them all, since
 * one change can alter others. m_prikazano remembers what was last shown, which is how typed text
 * is told from displayed text. Leaving a box, Enter, Tab, the page keys and closing all go through
 * potvrdi. m_unos exists only while Prikaz runs.
 */
#include "app/frmNeto.h"

#include "app/LinijeObracunaModel.h"
#include "dialogs/DugmadDijaloga.h"
#include "dialogs/FormHelpers.h"
#include "dialogs/RedosledPolja.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace orsek {
namespace {

using namespace Qt::StringLiterals;

// One row of the entry: its caption and the indexes of its hours, percent,
// net and gross boxes (-1: the row has none).
struct RedUnosa {
  // May carry an ampersand: the label's buddy is the row's net box, so Alt and the marked letter
  // lead there.
  const char* natpis;
  // The four numbers are counted separately, one series for each kind of box. The row {3, 0, 3, 3}
  // gets txtSati3, txtProc0, txtNeto3 and txtIznos3.
  int sati;
  int procenat;
  int neto;
  int iznos;
};

// The order on the screen, which need not follow the indexes: hours box 10 stands between 5 and 6.
// That row has hours and nothing else.
constexpr RedUnosa kRedovi[] = {
    {"Redovan Rad:", 0, -1, 0, 0},
    {"Godišnji odmor:", 1, -1, 1, 1},
    {"Praznik:", 2, -1, 2, 2},
    {"Bolovanje do 60 dana:", 3, 0, 3, 3},
    {"Bolovanje preko 60 dana:", 4, 1, 4, 4},
    {"Porodiljsko:", 5, -1, 5, 5},
    {"Van Rada:", 10, -1, -1, -1},
    {"Rad na praznik:", 6, 2, 6, 6},
    {"Rad noću:", 7, 3, 7, 7},
    {"Rad nedeljom:", 8, 4, 8, 8},
    {"Prekovremeni rad:", 9, 5, 9, 9},
    {"Oporezivi &Topli obrok:", -1, -1, 10, 10},
    {"Regres:", -1, -1, 11, 11},
    {"Prevoz:", -1, -1, 12, 12},
    {"Telefon:", -1, -1, 13, 13},
};

// The net boxes of holiday pay are never shown.
bool skrivenNeto(int indeks) {
  // The boxes are still created and refreshed, so the indexes stay without gaps; being hidden,
  // they can't take the focus.
  return indeks == 1 || indeks == 2;
}

QFont masno(QFont font) {
  font.setBold(true);
  return font;
}

// Giving a colour also makes the label bold; without one it keeps the plain look.
QLabel* natpis(const QString& tekst, QWidget* roditelj, const char* boja = nullptr) {
  auto* l = new QLabel(tekst, roditelj);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (boja != nullptr) {
    l->setFont(masno(l->font()));
    l->setStyleSheet(u"color: %1;"_s.arg(QLatin1String(boja)));
  }
  return l;
}

}  // namespace

// Builds the widgets and nothing more. There is no line to show until Prikaz creates m_unos, and
// osvezi and potvrdi do nothing to a line before that.
frmNeto::frmNeto(const KontekstUnosa& kontekst, QWidget* parent) : QDialog(parent), m_kontekst(kontekst) {
  setObjectName(u"frmNeto"_s);
  setWindowTitle(u"Unos obračuna po vrsti sati (NETO ili BRUTO)"_s);
  napravi();
}

frmNeto::~frmNeto() = default;

// The one way to make a box that takes part in refreshing and checking: it installs the event
// filter and enters the box in m_polja. A box made otherwise, like the percent boxes, is neither
// filled by osvezi nor checked by potvrdi.
QLineEdit* frmNeto::novoPolje(Vrsta vrsta, int indeks, const QString& ime) {
  auto* polje = new QLineEdit(this);
  polje->setObjectName(ime);
  if (vrsta != Vrsta::Sati && vrsta != Vrsta::Kalkulator) {
    polje->setAlignment(Qt::AlignRight);
    polje->setFont(masno(polje->font()));
  }
  polje->installEventFilter(this);
  m_polja.emplace(polje, Polje{vrsta, indeks});
  return polje;
}

void frmNeto::napravi() {
  auto* zaglavlje = new QGroupBox(this);
  auto* redZaglavlja = new QHBoxLayout(zaglavlje);
  const char* imena[] = {"Ime radnika", "0000", "1,00"};
  // The order on the screen is code, name, coefficient, while the index keeps its meaning for
  // osvezi: 0 is the name, 1 the code, 2 the coefficient. The name takes the spare width.
  for (int i : {1, 0, 2}) {
    auto* l = new QLabel(QString::fromLatin1(imena[i]), zaglavlje);
    l->setObjectName(u"lblRadnik%1"_s.arg(i));
    l->setFont(masno(l->font()));
    l->setStyleSheet(u"color: red;"_s);
    redZaglavlja->addWidget(l, i == 0 ? 1 : 0);
    m_lblRadnik[static_cast<size_t>(i)] = l;
  }
  m_lblRadnik[2]->setToolTip(u"Koeficijent radnika"_s);

  m_razlog = new QLabel(this);
  m_razlog->setObjectName(u"lblZakljucen"_s);
  m_razlog->setFont(masno(m_razlog->font()));
  m_razlog->setStyleSheet(u"color: darkred;"_s);
  m_razlog->hide();

  auto* mreza = new QGridLayout;
  // Amount boxes of the rows, the seniority, the totals and the side column share this one series
  // of indexes, so an index may be used once.
  auto iznos = [this](int i) { return novoPolje(Vrsta::Iznos, i, u"txtIznos%1"_s.arg(i)); };
  mreza->addWidget(natpis(u"Staž:"_s, this), 0, 0);
  QLineEdit* stazProcenat = iznos(17);
  stazProcenat->setToolTip(u"Procenat Radnog Staža"_s);
  mreza->addWidget(stazProcenat, 0, 1);
  QLineEdit* stazIznos = iznos(18);
  stazIznos->setToolTip(u"Neto iznos radnog staža"_s);
  mreza->addWidget(stazIznos, 0, 4);

  const char* naslovi[] = {"&Sati:", "%", "&Neto:", "&Bruto:"};
  // The headings are kept because their Alt keys need a target, and the boxes of the first row are
  // created only in the loop below.
  std::array<QLabel*, 4> kolone{};
  for (int k = 0; k < 4; ++k) {
    kolone[static_cast<size_t>(k)] = natpis(QString::fromUtf8(naslovi[k]), this, "darkred");
    mreza->addWidget(kolone[static_cast<size_t>(k)], 1, k + 1);
  }

  int red = 2;
  for (const RedUnosa& r : kRedovi) {
    QLabel* oznaka = natpis(QString::fromUtf8(r.natpis), this);
    mreza->addWidget(oznaka, red, 0);
    if (r.sati >= 0) {
      QLineEdit* sati = novoPolje(Vrsta::Sati, r.sati, u"txtSati%1"_s.arg(r.sati));
      sati->setMaxLength(kNajviseZnakovaSati);
      // The hours of regular work are shown and can't be typed; potvrdi passes over read-only
      // boxes.
      sati->setReadOnly(r.sati == kSatiRedovanRad);
      mreza->addWidget(sati, red, 1);
      if (r.sati == 0) kolone[0]->setBuddy(sati);
    }
    if (r.procenat >= 0) {
      // Made without novoPolje because it only displays. The property set below is how Prikaz
      // finds it and knows which percent to write.
      auto* procenat = new QLineEdit(this);
      procenat->setObjectName(u"txtProc%1"_s.arg(r.procenat));
      procenat->setReadOnly(true);
      procenat->setFocusPolicy(Qt::NoFocus);
      procenat->setStyleSheet(u"background-color: lightgray;"_s);
      procenat->setProperty("procenat", r.procenat);
      mreza->addWidget(procenat, red, 2);
    }
    if (r.neto >= 0) {
      QLineEdit* neto = novoPolje(Vrsta::Neto, r.neto, u"txtNeto%1"_s.arg(r.neto));
      // The table of marks is read by the net index, so it must have an entry for every net box, 0
      // to 13.
      neto->setProperty("Tag", QString::fromUtf16(OznakeNeta()[static_cast<size_t>(r.neto)]));
      neto->setVisible(!skrivenNeto(r.neto));
      mreza->addWidget(neto, red, 3);
      oznaka->setBuddy(neto);
      if (r.neto == 0) kolone[2]->setBuddy(neto);
    }
    if (r.iznos >= 0) {
      QLineEdit* bruto = iznos(r.iznos);
      mreza->addWidget(bruto, red, 4);
      if (r.iznos == 0) kolone[3]->setBuddy(bruto);
    }
    ++red;
  }
  mreza->addWidget(natpis(u"Stimulacija:"_s, this), red, 0);
  QLineEdit* ucinakPr = novoPolje(Vrsta::UcinakPr, 0, u"txtUcinakPr"_s);
  ucinakPr->setToolTip(u"Procenat stimlacije + ili -"_s);
  auto* stimulacija = new QHBoxLayout;
  stimulacija->addWidget(ucinakPr);
  stimulacija->addWidget(new QLabel(u"%"_s, this));
  // The percent spans the percent and net columns, which leaves column 4 for the amount, under the
  // gross boxes.
  mreza->addLayout(stimulacija, red, 2, 1, 2);
  mreza->addWidget(novoPolje(Vrsta::Ucinak, 0, u"txtUcinak"_s), red, 4);
  ++red;

  // The line's totals under the net and the gross column.
  for (auto [indeks, kolona] : {std::pair{kIznosNeto, 3}, std::pair{kIznosBruto, 4}}) {
    // Made through the same helper as the editable amounts, so osvezi keeps the totals current;
    // read-only keeps typing out.
    QLineEdit* ukupno = iznos(indeks);
    ukupno->setReadOnly(true);
    ukupno->setStyleSheet(u"background-color: #FFFFE0;"_s);
    mreza->addWidget(ukupno, red, kolona);
  }

  // Beside the rows: the bonuses, the difference to the minimum, other payments.
  const std::pair<int, const char*> desno[] = {
      {19, "Dodaci"}, {20, "Razlika do Minimalca:"}, {14, "Ostala lična primanja:"}};
  // Starts in row 2, level with the first row of the entry, and uses columns 5 and 6, which the
  // rows leave free.
  int desniRed = 2;
  for (const auto& [indeks, tekst] : desno) {
    mreza->addWidget(natpis(QString::fromUtf8(tekst), this), desniRed, 5);
    mreza->addWidget(iznos(indeks), desniRed, 6);
    ++desniRed;
  }

  m_kalkulator = new QGroupBox(u"Preračun sa NETA na BRUTO"_s, this);
  m_kalkulator->setObjectName(u"Frame1"_s);
  m_kalkulator->setToolTip(
      u"Ovo služi kao pomoć nigde se ne upisuje već samo izraćunava iznose iz neta u bruto i obrnuto"_s);
  auto* kalkulator = new QGridLayout(m_kalkulator);
  // The calculator's boxes are registered too, for the focus and key handling, but under a kind
  // that osvezi skips.
  QLineEdit* kNeto = novoPolje(Vrsta::Kalkulator, 0, u"txtNetoBruto0"_s);
  QLineEdit* kBruto = novoPolje(Vrsta::Kalkulator, 1, u"txtNetoBruto1"_s);
  auto* lblNeto = new QLabel(u"N&ETO:"_s, m_kalkulator);
  lblNeto->setBuddy(kNeto);
  kalkulator->addWidget(lblNeto, 0, 0);
  kalkulator->addWidget(kNeto, 0, 1);
  kalkulator->addWidget(new QLabel(u"BRUTO:"_s, m_kalkulator), 1, 0);
  kalkulator->addWidget(kBruto, 1, 1);
  m_chkNeto = new QCheckBox(u"Kumulativno"_s, m_kalkulator);
  m_chkNeto->setObjectName(u"chkNeto"_s);
  m_chkNeto->setToolTip(u"Kumulativni obračun"_s);
  kalkulator->addWidget(m_chkNeto, 2, 0);
  // "Ok" only takes the focus from the box, whose check then converts.
  kalkulator->addWidget(NovoDugme(m_kalkulator, "cmdNeto4", u"Ok"_s, QString()), 2, 1);
  m_kalkulator->hide();

  auto* dalje = NovoDugme(this, "cmdNeto0", u"&Dalje >"_s, u"Upis izmena i prelaz na sledećeg radnika (PAGE DOWN)"_s);
  auto* nazad =
      NovoDugme(this, "cmdNeto1", u"< &Prethodni"_s, u"Upis izmena i prelaz na prethodnog radnika (PAGE UP)"_s);
  // Hours are saved as soon as they are typed, and so is every line left
  // with "Dalje", "Prethodni" or "Izlaz": nothing typed is dropped on leaving.
  auto* izlaz = NovoDugme(this, "cmdNeto2", u"Izlaz (esc)"_s, QString::fromUtf8(kSavetIzlaza));
  auto* preracun =
      NovoDugme(this, "cmdNeto3", u"Neto <=> Bruto"_s, u"Prikaz pomoćnog okvira za preračun sa neto na bruto iznose"_s);
  connect(dalje, &QPushButton::clicked, this, [this] { pomeri(true); });
  connect(nazad, &QPushButton::clicked, this, [this] { pomeri(false); });
  // The button takes the same way out as Esc, so the line is saved by reject in both cases.
  connect(izlaz, &QPushButton::clicked, this, &frmNeto::reject);
  connect(preracun, &QPushButton::clicked, this, [this] { m_kalkulator->setVisible(!m_kalkulator->isVisible()); });
  auto* dugmad = new QHBoxLayout;
  for (QPushButton* d : {nazad, dalje, preracun, izlaz}) dugmad->addWidget(d);
  // Tab goes through the buttons as they stand, left to right.
  TabRedom({nazad, dalje, preracun, izlaz});

  auto* raspored = new QVBoxLayout(this);
  raspored->addWidget(zaglavlje);
  raspored->addWidget(m_razlog);
  raspored->addLayout(mreza);
  raspored->addWidget(m_kalkulator);
  raspored->addLayout(dugmad);
}

// Text the program puts in a registered box has to go through here. Set directly, it would differ
// from the remembered text, and potvrdi would take it for something typed.
void frmNeto::prikazi(QLineEdit* polje, const QString& tekst) {
  polje->setText(tekst);
  m_prikazano[polje] = tekst;
}

// Overwrites every box of the line, so a typed text has to be confirmed before this is called.
void frmNeto::osvezi() {
  if (!m_unos) return;
  m_lblRadnik[0]->setText(m_unos->ime());
  m_lblRadnik[1]->setText(m_unos->sifra());
  m_lblRadnik[2]->setText(m_unos->koeficijent());
  for (const auto& [polje, p] : m_polja) {
    switch (p.vrsta) {
      case Vrsta::Sati:
        prikazi(polje, m_unos->tekstSati(p.indeks));
        break;
      case Vrsta::Iznos:
        prikazi(polje, m_unos->tekstIznosa(p.indeks));
        break;
      case Vrsta::Neto:
        prikazi(polje, m_unos->tekstNeta(p.indeks));
        break;
      case Vrsta::UcinakPr:
        prikazi(polje, m_unos->tekstUcinakPr());
        break;
      case Vrsta::Ucinak:
        prikazi(polje, m_unos->tekstUcinak());
        break;
      // The calculator's figures don't belong to the line and stay when the line changes.
      case Vrsta::Kalkulator:
        break;
    }
  }
}

// Returns true when the box may be left: nothing was typed, the text was accepted, or the box
// can't be edited. False means the text was refused and the caller must keep the focus in the box.
bool frmNeto::potvrdi(QLineEdit* polje) {
  const auto it = m_polja.find(polje);
  if (it == m_polja.end() || !m_unos) return true;
  const Polje p = it->second;
  const QString tekst = polje->text();
  // A box left as it was shown was not typed into.
  const auto prikazan = m_prikazano.find(polje);
  // A box that was never filled, such as the calculator's at first, counts as shown empty. The
  // test also makes a second call for the same text harmless: Enter confirms a box, and the loss
  // of focus that follows finds nothing new.
  if (tekst == (prikazan != m_prikazano.end() ? prikazan->second : QString())) return true;
  bool prihvaceno = true;
  if (p.vrsta == Vrsta::Kalkulator) {
    // Index 0 converts net to gross and writes into the other box, index 1 goes the opposite way.
    // The cumulative option matters only from net to gross.
    QLineEdit* drugo = findChild<QLineEdit*>(p.indeks == 0 ? u"txtNetoBruto1"_s : u"txtNetoBruto0"_s);
    const std::optional<QString> rezultat =
        p.indeks == 0 ? m_unos->kalkulatorBruto(tekst, m_chkNeto->isChecked()) : m_unos->kalkulatorNeto(tekst);
    // No value means the text was refused. An empty result is accepted but leaves the other box as
    // it was.
    prihvaceno = rezultat.has_value();
    if (prihvaceno) {
      m_prikazano[polje] = tekst;
      // Remembered as shown, so stepping into the other box and out again doesn't convert the
      // result back.
      if (!rezultat->isEmpty()) prikazi(drugo, *rezultat);
    }
  } else if (m_unos->samoCitanje() || polje->isReadOnly()) {
    return true;
  }
  switch (p.vrsta) {
    case Vrsta::Sati:
      prihvaceno = m_unos->izmeniSate(p.indeks, tekst);
      break;
    case Vrsta::Iznos:
      prihvaceno = m_unos->izmeniIznos(p.indeks, tekst);
      break;
    case Vrsta::Neto:
      prihvaceno = m_unos->izmeniNeto(p.indeks, tekst);
      break;
    case Vrsta::UcinakPr:
      prihvaceno = m_unos->izmeniUcinakPr(tekst);
      break;
    case Vrsta::Ucinak:
      prihvaceno = m_unos->izmeniUcinak(tekst);
      break;
    case Vrsta::Kalkulator:
      break;
  }
  // Runs after a refusal as well. For a box of the line it already restores the old text; the
  // calculator's boxes are skipped there, so they depend on the restoring step below.
  osvezi();
  if (!prihvaceno) {
    // Refused: the box shows again what it held, ready to be typed over.
    polje->setText(m_prikazano[polje]);
    polje->selectAll();
  }
  return prihvaceno;
}

// Confirms the current box, moves to the neighbouring line and shows it. When the text is refused
// the line doesn't change, so a value can't end up on the wrong worker.
void frmNeto::pomeri(bool napred) {
  // What is typed in the box with the focus belongs to the line shown.
  auto* polje = qobject_cast<QLineEdit*>(focusWidget());
  if (polje != nullptr && !potvrdi(polje)) return;
  if (napred) {
    m_unos->Dalje();
  } else {
    m_unos->Prethodni();
  }
  osvezi();
  // The focus stays in the same box on the new line, so no focus-in event comes to select its
  // text. The test leaves out boxes that aren't registered.
  if (polje != nullptr && m_polja.count(polje) > 0) polje->selectAll();
}

bool frmNeto::eventFilter(QObject* watched, QEvent* event) {
  auto* polje = qobject_cast<QLineEdit*>(watched);
  if (polje == nullptr || m_polja.count(polje) == 0) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::FocusIn:
      // Queued so that the event bringing the focus is finished before the text is selected.
      QTimer::singleShot(0, polje, [polje] { SelektujTekst(*polje, false); });
      break;
    case QEvent::FocusOut: {
      const auto razlog = static_cast<QFocusEvent*>(event)->reason();
      // Another window taking the focus is no leaving of the box.
      if (m_zatvaranje || razlog == Qt::ActiveWindowFocusReason || razlog == Qt::PopupFocusReason) break;
      // The focus can't be taken back while it is still moving, so the call waits for the event
      // loop.
      if (!potvrdi(polje)) QTimer::singleShot(0, polje, [polje] { polje->setFocus(); });
      break;
    }
    case QEvent::KeyPress: {
      const int taster = static_cast<QKeyEvent*>(event)->key();
      // A refused text keeps Enter and Tab in its box.
      if (taster == Qt::Key_Return || taster == Qt::Key_Enter) {
        if (potvrdi(polje)) focusNextChild();
        return true;
      }
      // Accepted text lets the key through, and Qt moves the focus as usual.
      if ((taster == Qt::Key_Tab || taster == Qt::Key_Backtab) && !potvrdi(polje)) return true;
      if (taster == Qt::Key_PageDown || taster == Qt::Key_PageUp) {
        // Used up even when the move is refused, so the box itself doesn't see the page keys.
        pomeri(taster == Qt::Key_PageDown);
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

void frmNeto::reject() {
  // Esc does to every box what typing does to the hours: what is typed on
  // the line stays. A box that refuses its text keeps the window open on it.
  if (m_unos && !m_unos->samoCitanje() && m_unos->imaRed()) {
    auto* polje = qobject_cast<QLineEdit*>(focusWidget());
    if (polje != nullptr && !potvrdi(polje)) return;
    // Saves the line even when the last box held nothing new. It is skipped for a read-only run or
    // when there is no line.
    m_unos->Upis();
  }
  // Set before the window is hidden, so that the resulting loss of focus doesn't start another
  // check.
  m_zatvaranje = true;
  QDialog::reject();
}

// Shows the window for the given lines and returns when it is closed. m_unos refers to the
// recordset for that whole time, so the caller must keep it alive.
void frmNeto::Prikaz(Recordset& rsObracun) {
  m_unos = std::make_unique<UnosPoRadniku>(rsObracun, m_kontekst);
  const bool samoCitanje = m_unos->samoCitanje();
  m_razlog->setText(m_unos->razlogSamoCitanja());
  m_razlog->setVisible(samoCitanje);
  for (const auto& [polje, p] : m_polja) {
    // The calculator stays usable on a read-only run because it changes nothing in the line.
    if (p.vrsta != Vrsta::Kalkulator && samoCitanje) polje->setReadOnly(true);
  }
  osvezi();
  // Goes through all line edits and picks those with the property; on the others it is an invalid
  // variant.
  for (auto* procenat : findChildren<QLineEdit*>()) {
    const QVariant indeks = procenat->property("procenat");
    if (indeks.isValid()) procenat->setText(m_unos->tekstProcenta(indeks.toInt()));
  }

  adjustSize();
  // Puts the window at the right edge: on a screen 1920 wide a window of 700 starts at 1220. The
  // width is right only after adjustSize.
  if (const QScreen* ekran = screen()) move(ekran->geometry().width() - width(), 0);
  // Cleared before the window opens; left set from an earlier closing, it would switch off the
  // checks on leaving a box.
  m_zatvaranje = false;
  exec();
  // Finishes the entry while the object still exists; after the reset, osvezi and potvrdi find no
  // line and return.
  m_unos->zavrsi();
  m_unos.reset();
}

// Runs the window on the recordset behind the grid's model. The model isn't told of the single
// changes, so the whole range is announced as changed after closing; an empty model is left out
// because it has no first or last cell.
void frmNeto::Prikaz(LinijeObracunaModel& linije, const KontekstUnosa& kontekst, QWidget* parent) {
  frmNeto prozor(kontekst, parent);
  prozor.Prikaz(linije.rsObracun());
  // The lines are the same in number and order; only their values changed.
  if (linije.rowCount() > 0)
    emit linije.dataChanged(linije.index(0, 0), linije.index(linije.rowCount() - 1, linije.columnCount() - 1));
}

}  // namespace orsek
