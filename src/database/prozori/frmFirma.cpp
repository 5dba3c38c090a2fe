/*
 * Edits the company's row through twenty text fields that are tied to table columns by number.
 * OtvoriFirmu binds the fields once, at the end of the constructor; from then on typing goes
 * straight into the open recordset, and upis() or odustani() settles whether it is kept. Leaving
 * the code field looks the code up in the system database and may lead to copying that company's
 * row. Enter, Page Down and F1 are caught by one event filter set on the window's child widgets.
 */
#include "database/prozori/frmFirma.h"

#include "dialogs/DugmadDijaloga.h"
#include "dialogs/FormHelpers.h"
#include "dialogs/RedosledPolja.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Firma.h"
#include "foundation/Globals.h"
#include "foundation/Paths.h"
#include "foundation/Poruka.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orsek {
namespace {

// The column of each field, by the field's number.
constexpr std::array<const char*, 20> kKolone = {
    "Firma",           "Fax",     "Adresa",     "ZiroRacun", "Telefon",         "PIB",        "MaticniBroj", "RegBroj",
    "SifraDelatnosti", "Baza",    "Mesto",      "Sifra",     "SifraPoslovnice", "ZiroRacun2", "Banka",       "Banka2",
    "Direktor",        "Opstina", "PIBRadnika", "email"};

// The index of "Sifra" in kKolone and of its box in m_txtFirma; it has to move with the column if
// the array is reordered.
constexpr int kSifra = 11;

// The rows of the window from the top: the field, its label, and the field beside it (-1 for none).
struct RedProzora {
  // An index shared by kKolone and m_txtFirma.
  int polje;
  const char* natpis;
  int pored = -1;
};
// The order here is that of the screen and of the Tab key, not that of the numbers. The 18 rows
// and the two fields beside them (14 and 15) place each of the 20 fields once; a field left out
// would have no place in the layout.
const RedProzora kRedovi[] = {
    {0, "Firma:"},
    {11, "Sifra:"},
    {12, "Sifra poslovnice PU:"},
    {10, "Mesto:"},
    {17, "Opština:"},
    {2, "Adresa:"},
    {3, "Žiro Račun:", 14},
    {13, "Žiro Račun 2:", 15},
    {16, "Ovlašćeni radnik:"},
    {18, "PIB ovl. radnika:"},
    {4, "Telefon:"},
    {1, "Fax:"},
    {5, "PIB (poreski broj):"},
    {6, "Maticni broj:"},
    {7, "Registracioni broj:"},
    {8, "Sifra delatnosti:"},
    {19, "e-mail adresa:"},
    {9, "Baza podataka:"},
};

}  // namespace

frmFirma::frmFirma(QWidget* parent, PitanjaKorisniku& pitanja) : QDialog(parent), m_pitanja(pitanja) {
  setObjectName(QStringLiteral("frmFirma"));
  setWindowTitle(QStringLiteral("Osnovni podaci o poslodavcu - firma"));

  for (int i = 0; i < static_cast<int>(m_txtFirma.size()); ++i) {
    m_txtFirma[i] = new QLineEdit(this);
    m_txtFirma[i]->setObjectName(QStringLiteral("txtFirma%1").arg(i));
  }
  QFont veliki = m_txtFirma[0]->font();
  veliki.setBold(true);
  // The company name stands out by size: a 9 point font becomes 11.25. The same font is given to
  // its label below.
  veliki.setPointSizeF(veliki.pointSizeF() * 1.25);
  m_txtFirma[0]->setFont(veliki);
  m_txtFirma[12]->setToolTip(
      QStringLiteral("Šifra poslovnice DJP - direkcije javnih prihoda kojoj se dostavljaju podaci o obračunima"));
  m_txtFirma[14]->setToolTip(QStringLiteral("Naziv Banke"));
  m_txtFirma[15]->setToolTip(QStringLiteral("Naziv banke"));

  m_Label1 = new QLabel(this);
  m_Label1->setObjectName(QStringLiteral("Label1"));
  QFont podebljan = m_Label1->font();
  podebljan.setBold(true);
  m_Label1->setFont(podebljan);

  auto* polja = new QGridLayout;
  int red = 0;
  // Tab goes through the fields as they stand on the screen, row by row.
  std::vector<QWidget*> redosled;
  // A field that stands alone spans both field columns, while a pair shares them: row {3, "Žiro
  // Račun:", 14} puts field 3 in column 1 and field 14 in column 2, and Tab visits 3 before 14.
  for (const RedProzora& r : kRedovi) {
    redosled.push_back(m_txtFirma[r.polje]);
    if (r.pored >= 0) redosled.push_back(m_txtFirma[r.pored]);
    auto* natpis = new QLabel(QString::fromUtf8(r.natpis), this);
    natpis->setBuddy(m_txtFirma[r.polje]);
    if (r.polje == 0) natpis->setFont(veliki);
    polja->addWidget(natpis, red, 0);
    if (r.pored < 0) {
      polja->addWidget(m_txtFirma[r.polje], red, 1, 1, 2);
    } else {
      polja->addWidget(m_txtFirma[r.polje], red, 1);
      polja->addWidget(m_txtFirma[r.pored], red, 2);
    }
    ++red;
  }
  polja->setColumnMinimumWidth(1, 260);

  m_cmdPrepis = NovoDugme(this, "cmdPrepis", QStringLiteral("Prepis"),
                          QStringLiteral("Prepis podataka o firmi iz poslovnih programa u bazu za obračun plata"));
  // Stays disabled until proveriSifru() finds the code in the system database.
  m_cmdPrepis->setEnabled(false);
  m_cmdOK = NovoDugme(this, "cmdOK", QStringLiteral("&Upis"), QStringLiteral("Zapamti izmene"));
  QPushButton* cmdStop =
      NovoDugme(this, "cmdStop", QStringLiteral("&Odustani"), QStringLiteral("Ponisti izmene i zatvori formu"));
  QPushButton* cmdHelp =
      NovoDugme(this, "cmdHelp", QStringLiteral("&Pomoc (F1)"), QStringLiteral("Prikaz pomoci za popunjavanje forme"));
  // Decided once, so the help has to be registered before the window is built for the button to
  // work. F1 looks at naPomoc at each press instead.
  cmdHelp->setEnabled(static_cast<bool>(naPomoc));

  auto* vrh = new QHBoxLayout;
  vrh->addStretch(1);
  vrh->addWidget(m_Label1);
  auto* dugmad = new QHBoxLayout;
  for (QPushButton* d : {m_cmdPrepis, m_cmdOK, cmdStop, cmdHelp}) {
    dugmad->addWidget(d);
    redosled.push_back(d);
  }
  TabRedom(redosled);
  auto* raspored = new QVBoxLayout(this);
  raspored->addLayout(vrh);
  raspored->addLayout(polja);
  raspored->addLayout(dugmad);

  connect(m_cmdPrepis, &QPushButton::clicked, this, [this] { prepisFirmeULokalnuBazu(); });
  connect(m_cmdOK, &QPushButton::clicked, this, [this] { upis(); });
  connect(cmdStop, &QPushButton::clicked, this, [this] { reject(); });
  connect(cmdHelp, &QPushButton::clicked, this, [this] {
    if (naPomoc) naPomoc(*this);
  });

  // Has to follow the creation of the widgets, since findChildren sees only those that already
  // exist.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  OtvoriFirmu();
}

// Covers the ways out that do not pass through reject() of this class. It also runs after a save
// and after reject(), so odustani() has to bear a call with nothing left to discard.
frmFirma::~frmFirma() {
  if (m_podaci) m_podaci->odustani();
}

// Opens the row and ties the fields to it. Without a connection m_podaci stays null, the fields
// are disabled and the user is told. To be called once per window, because each call connects the
// fields again and an edit would then be written twice.
void frmFirma::OtvoriFirmu() {
  if (gKonekcija) {
    m_podaci = std::make_unique<PodaciOFirmi>(*gKonekcija);
    m_otvorena = m_podaci->otvori();
  }
  const bool imaRed = m_podaci && m_podaci->rsFirma().isOpen() && !m_podaci->rsFirma().eof();
  for (int i = 0; i < static_cast<int>(m_txtFirma.size()); ++i) {
    const QString kolona = QLatin1String(kKolone[i]);
    QLineEdit* polje = m_txtFirma[i];
    // A field whose column the table lacks has nothing to show or keep.
    const bool vezano = imaRed && m_podaci->rsFirma().hasField(kolona);
    polje->setEnabled(vezano);
    if (!vezano) continue;
    // A length of 0 or less leaves the field with Qt's own limit.
    if (const int duzina = m_podaci->duzinaKolone(kolona); duzina > 0) polje->setMaxLength(duzina);
    // textEdited fires for the user's typing but not for setText, so prikaziRed() can fill the
    // fields without writing the values back to the record.
    connect(polje, &QLineEdit::textEdited, this, [this, kolona, i](const QString& tekst) {
      m_podaci->rsFirma().setValue(kolona, tekst);
      if (i == kSifra) m_Label1->setText(tekst);
    });
  }
  prikaziRed();
  if (!m_otvorena) poruka(QStringLiteral("Greska kod otvaranja maticnih podataka firme"));
}

// Fills the fields from the row, after opening and again after a copy. The enabled state set by
// OtvoriFirmu serves as the mark of a bound field, so disabling a field for another reason would
// stop it from being refreshed.
void frmFirma::prikaziRed() {
  if (!m_podaci || !m_podaci->rsFirma().isOpen() || m_podaci->rsFirma().eof()) return;
  Recordset& rs = m_podaci->rsFirma();
  for (int i = 0; i < static_cast<int>(m_txtFirma.size()); ++i) {
    if (m_txtFirma[i]->isEnabled()) m_txtFirma[i]->setText(rs.text(QString::fromLatin1(kKolone[i])));
  }
  m_Label1->setText(rs.text(u"Sifra"));
}

void frmFirma::proveriSifru() {
  if (!m_podaci) return;
  // A register that cannot be read leaves the button as it was, without a word.
  if (m_podaci->traziUSistemu(m_txtFirma[kSifra]->text())) m_cmdPrepis->setEnabled(m_podaci->nadjenaUSistemu());
  // Asked after the button is set; when PodaciOFirmi says so, the copy question comes up by
  // itself, as if the user had pressed "Prepis".
  if (m_podaci->ponuditiPrepis()) prepisFirmeULokalnuBazu();
}

void frmFirma::prepisFirmeULokalnuBazu() {
  if (!m_podaci) return;
  if (m_pitanja.pitaj(QStringLiteral("Prepis podataka o firmi iz programa VrkPro"), vbYesNo + vbQuestion,
                      QStringLiteral("Prepis"), QString()) != vbYes)
    return;
  if (const std::optional<GreskaPostupka> greska = m_podaci->prepis()) m_pitanja.prijavi(*greska);
  // Refreshed after a failed copy too, so the fields show what the row holds now.
  prikaziRed();
}

void frmFirma::poruka(const QString& tekst) {
  m_pitanja.pitaj(tekst, vbOKOnly);
}

// A row that never opened ends the window with the provider's error. A save that fails leaves the
// window open with the typed data, so the user can correct it and try again.
void frmFirma::upis() {
  if (!m_otvorena || !m_podaci) {
    // The connection may be missing here, in which case a fixed number and text stand in for its
    // last error.
    const Connection* c = gKonekcija.get();
    poruka(QStringLiteral("Nepravilan upis podataka firme, ") +
           QString::number(c ? c->lastErrorNumber() : kProviderFailure) + QLatin1Char(' ') +
           (c ? c->lastErrorText() : QStringLiteral("Baza podataka nije otvorena.")));
    QDialog::reject();
    return;
  }
  if (!m_podaci->upis()) {
    // gKonekcija is used without a test because m_podaci is made only when a connection exists.
    poruka(QStringLiteral("Nepravilan upis podataka firme, ") + QString::number(gKonekcija->lastErrorNumber()) +
           QLatin1Char(' ') + gKonekcija->lastErrorText());
    return;
  }
  // Reloads the company globals while the recordset is still open; it goes away with m_podaci.
  UcitajFirmu(&m_podaci->rsFirma());
  accept();
}

void frmFirma::reject() {
  if (m_podaci) m_podaci->odustani();
  QDialog::reject();
}

// Keys caught here do not reach the widget. Enter therefore moves on even from a button, which is
// pressed by mouse or Space, and it cannot trigger a default button in the middle of typing.
bool frmFirma::eventFilter(QObject* objekat, QEvent* dogadjaj) {
  if (dogadjaj->type() == QEvent::KeyPress) {
    const int taster = static_cast<QKeyEvent*>(dogadjaj)->key();
    if (taster == Qt::Key_Return || taster == Qt::Key_Enter) {
      SledecePolje();
      return true;
    }
    if (taster == Qt::Key_PageDown) {
      m_cmdOK->setFocus();
      return true;
    }
    if (taster == Qt::Key_F1) {
      if (naPomoc) naPomoc(*this);
      return true;
    }
  } else if (dogadjaj->type() == QEvent::FocusOut && objekat == m_txtFirma[kSifra]) {
    // Only a move to another field of this window validates the code, not a
    // message box or another window taking the focus.
    const Qt::FocusReason razlog = static_cast<QFocusEvent*>(dogadjaj)->reason();
    // isVisible() keeps the check from running on a focus change while the window is hidden, when
    // a copy question would be out of place.
    if (razlog != Qt::ActiveWindowFocusReason && razlog != Qt::PopupFocusReason && isVisible()) proveriSifru();
  }
  return QDialog::eventFilter(objekat, dogadjaj);
}

}  // namespace orsek
