/*
 * Edits one month's surtax return as a form bound by hand to one database row. Opening goes from
 * OtvoriTekuci through Otvori to m_prijava, which supplies the row, and prikaziRed copies its
 * values into the boxes. Edits travel back through preuzmiPolja, which runs before computing,
 * saving, printing and closing, so those steps work on what was typed. The box table kPolja
 * decides layout, column names and whether a box holds text or an amount. A return that did not
 * open leaves m_otvoren false, and edits are then not taken from the boxes.
 */
#include "masterdata/prozori/frmPrirez.h"
#include "foundation/FormatPrograma.h"

#include "calculation/StanjeObracuna.h"
#include "calculation/Stope.h"
#include "dialogs/FormHelpers.h"
#include "dialogs/RedosledPolja.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Firma.h"
#include "foundation/Money.h"
#include "foundation/Poruka.h"
#include "masterdata/prozori/PomocProzora.h"
#include "presentation/report/frmIzvestaji.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orsek {

namespace {

/// Twips of the form's design as pixels.
int px(int twips) {
  // The division drops the remainder: the form's 9045 by 6405 become 603 by 427 pixels.
  return twips / 15;
}

// The description of one bound box, in twips. A duzina of 0 does more than mark the length: it
// makes the box right-aligned and sends its text through Money both ways.
struct OpisPolja {
  const char* kolona;
  int levo, gore, sirina;
  const char* natpis;  ///< nullptr: no label of its own
  int natpisLevo, natpisGore;
  int duzina;  ///< text columns: their width; 0 for an amount
};

// In the order the fields are bound (the boxes' indexes).
const OpisPolja kPolja[] = {
    {"Firma", 1560, 240, 5415, "Naziv firme:", 120, 240, 50},
    {"PIB", 1560, 600, 1815, "PIB:", 120, 600, 13},
    {"RegBroj", 5160, 600, 1815, nullptr, 0, 0, 13},
    {"SifraDelatnosti", 1560, 960, 1815, "Šifra delatnosti", 120, 960, 6},
    {"Telefon", 5160, 1680, 1815, "Telefon", 4080, 1680, 15},
    {"Adresa", 1560, 1320, 5415, "Ulica i broj:", 120, 1320, 35},
    {"Mesto", 1560, 1680, 1815, "Grad", 120, 1680, 15},
    {"OvlRadnik", 1560, 2400, 5415, "Ovlašćeno lice:", 120, 2400, 25},
    {"PIBRadnika", 1560, 2760, 1815, "PIB:", 120, 2760, 13},
    {"TelRadnika", 5160, 2760, 1815, "Telefon", 4080, 2760, 15},
    {"AdresaRadnika", 1560, 3120, 5415, "Adresa:", 120, 3120, 25},
    {"IznosPoreza", 3960, 4080, 1455, "Porez na prihode od ličnih primanja", 240, 4080, 0},
    {"Stopa", 5520, 4080, 735, nullptr, 0, 0, 0},
    {"Iznos", 6360, 4080, 1455, nullptr, 0, 0, 0},
    {"Godina", 3960, 5880, 1455, "Godina", 1920, 5880, 4},
    // The label starts after the year box ends (3960 + 1455).
    {"Mesec", 6360, 5880, 1455, "Mesec", 5520, 5880, 2},
    {"Iznos2", 6360, 4440, 1455, nullptr, 0, 0, 0},
    {"IznosPoreza2", 3960, 4440, 1455, "Porez na dohodak od sam.delatnosti", 240, 4440, 0},
    {"Iznos3", 6360, 4800, 1455, nullptr, 0, 0, 0},
    {"IznosPoreza3", 3960, 4800, 1455, "Porez na prihode od imovine ", 240, 4800, 0},
    {"Iznos4", 6360, 5160, 1455, nullptr, 0, 0, 0},
    {"IznosPoreza4", 3960, 5160, 1455, "Porez na prihode od kapitala", 240, 5160, 0},
};

// A null column gives an empty box, not a zero. A value Money cannot take is shown as its raw
// text, so it stays visible.
QString prikazIznosa(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return {};
  const auto m = Money::fromVariant(v);
  return m ? FormatPrograma::iznos(*m, 2, false) : v.toString();
}

}  // namespace

// The connection and the question channel are kept as references, so both must outlive the window.
// No row is read here: the boxes stay empty until Otvori runs.
frmPrirez::frmPrirez(Connection& konekcija, QWidget* parent, PitanjaKorisniku& pitanja)
    : QDialog(parent), m_konekcija(konekcija), m_pitanja(pitanja), m_prijava(konekcija) {
  setObjectName(QStringLiteral("frmPrirez"));
  setWindowTitle(QStringLiteral("Mesečna prijava za obračun PRIREZA"));
  setFixedSize(px(9045), px(6405));
  // Called at print time, not now, so a caller may replace it any time before printing.
  noviIzvestaj = [this] { return frmIzvestaji::novi(m_pitanja); };

  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("picPodaciFirme"));
  panel->setFixedWidth(px(8085));
  panel->setAutoFillBackground(true);
  QPalette boja = panel->palette();
  boja.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xFF));
  panel->setPalette(boja);
  napraviPolja(panel);

  auto* desno = new QVBoxLayout;
  struct Dugme {
    int indeks;
    const char* natpis;
    const char* savet;
  };
  // The list order is the order on screen, while the index names the button (cmdPr0 to cmdPr3) and
  // picks its slot. Moving an entry is harmless; changing its index rewires it.
  for (const Dugme& d :
       {Dugme{0, "Štam&pa", "Štampa obrasca PR PDV-2"}, Dugme{3, "&Upis", "Snimi podatke u evidenciju obračuna"},
        Dugme{2, "&Obračun", "Ponovo obračunak prirez"}, Dugme{1, "Izlaz", "Izlaz iz forme"}}) {
    auto* b = new QPushButton(QString::fromUtf8(d.natpis), this);
    b->setObjectName(QStringLiteral("cmdPr%1").arg(d.indeks));
    b->setToolTip(QString::fromUtf8(d.savet));
    b->setFixedSize(px(855), px(855));
    // Without this a QDialog would let Enter press a button, while here Enter is meant to step to
    // the next field.
    b->setAutoDefault(false);
    desno->addWidget(b);
    switch (d.indeks) {
      case 0:
        connect(b, &QPushButton::clicked, this, &frmPrirez::StampaPrireza);
        break;
      case 1:
        // Kept because Escape moves the focus to this button.
        m_izlaz = b;
        // Goes through close, so closeEvent gets its chance to ask about unsaved edits.
        connect(b, &QPushButton::clicked, this, &QDialog::close);
        break;
      case 2:
        connect(b, &QPushButton::clicked, this, &frmPrirez::ObracunPrireza);
        break;
      default:
        connect(b, &QPushButton::clicked, this, &frmPrirez::UpisPrireza);
        break;
    }
  }
  desno->addStretch();
  auto* raspored = new QHBoxLayout(this);
  raspored->setContentsMargins(0, 0, 0, 0);
  raspored->addWidget(panel, 1);
  raspored->addLayout(desno);
}

frmPrirez::~frmPrirez() = default;

// Builds a box for each entry of kPolja and records it in m_polja, which the reading and writing
// loops walk later. Column names double as object names, so "PIB" becomes txtPIB.
void frmPrirez::napraviPolja(QWidget* panel) {
  QFont podebljan(QStringLiteral("Verdana"));
  podebljan.setPointSizeF(9);
  podebljan.setBold(true);
  for (const OpisPolja& o : kPolja) {
    auto* box = new QLineEdit(panel);
    box->setObjectName(QStringLiteral("txt") + QString::fromLatin1(o.kolona));
    box->setGeometry(px(o.levo), px(o.gore), px(o.sirina), 22);
    box->setFont(podebljan);
    QPalette p = box->palette();
    p.setColor(QPalette::Text, QColor(0x00, 0x00, 0x80));
    box->setPalette(p);
    // An amount gets ten characters, enough for 1234567.89.
    box->setMaxLength(o.duzina > 0 ? o.duzina : 10);
    const bool iznos = o.duzina == 0;
    const bool mesecPrijave = o.kolona == QLatin1String("Godina") || o.kolona == QLatin1String("Mesec");
    if (iznos || mesecPrijave) box->setAlignment(Qt::AlignRight);
    // The return is always the current run's pay-out month: the computation
    // and the row's key go by it, so the year and month are only shown.
    if (mesecPrijave) box->setReadOnly(true);
    // The VAT number stays out of sight.
    if (o.kolona == QLatin1String("RegBroj")) box->hide();
    // Stopa and the Iznos columns have no label of their own; the headings placed below the loop
    // stand above them.
    if (o.natpis != nullptr) {
      auto* l = new QLabel(QString::fromUtf8(o.natpis), panel);
      l->move(px(o.natpisLevo), px(o.natpisGore));
    }
    // The last member, the shown text, starts empty and is filled by prikaziRed.
    m_polja.push_back({box, QString::fromLatin1(o.kolona), iznos});
  }
  for (const auto& [tekst, levo] : {std::pair{"Iznos Poreza", 3840}, {"Stopa%", 5520}, {"Iznos prireza", 6240}})
    (new QLabel(QString::fromUtf8(tekst), panel))->move(px(levo), px(3840));
  (new QLabel(QStringLiteral("Ime Obrasca"), panel))->move(px(120), px(5640));
  m_obrazac = new QLineEdit(panel);
  m_obrazac->setObjectName(QStringLiteral("txtObrazac"));
  m_obrazac->setGeometry(px(120), px(5880), px(1575), 22);
  auto* linija = new QFrame(panel);
  linija->setFrameShape(QFrame::HLine);
  linija->setGeometry(px(120), px(3720), px(7680), 2);
  // The boxes are bound in another order than they stand; Tab goes as they stand.
  std::vector<QWidget*> polja{m_obrazac};
  for (const Polje& p : m_polja) polja.push_back(p.box);
  TabPoEkranu(std::move(polja));
}

// Case does not matter in the name; an unknown column gives nullptr, which the caller must check.
QLineEdit* frmPrirez::polje(const QString& kolona) const {
  for (const Polje& p : m_polja) {
    if (p.kolona.compare(kolona, Qt::CaseInsensitive) == 0) return p.box;
  }
  return nullptr;
}

// The report name is set before the row is opened, so it is there even after a failure. izIOPPDa
// is remembered because ObracunPrireza must compute from the same source as the opening did.
bool frmPrirez::Otvori(const QString& godina, const QString& mesec, const QVariant& isplata, bool izIOPPDa) {
  m_izIOPPDa = izIOPPDa;
  m_obrazac->setText(ImeObrascaPrireza(gFirmaOpstina));
  m_otvoren = m_prijava.OtvoriDB(godina, mesec, isplata, PodaciFirmeIzPrograma(), izIOPPDa);
  if (!m_otvoren) {
    // The message is built from the connection's errors, so it has to come before they are
    // cleared.
    m_pitanja.prijavi(greskaBaze(QStringLiteral("Prirez.OtvoriDB"), m_konekcija));
    m_konekcija.clearErrors();
    // With no row behind them the boxes could not store anything, so typing is blocked.
    for (const Polje& p : m_polja) p.box->setEnabled(false);
    return false;
  }
  prikaziRed();
  return true;
}

// A run whose gTekuciBroj is 0 or less passes an invalid QVariant as the payment number instead of
// a made-up one.
bool frmPrirez::OtvoriTekuci(const TekuciObracun& obracun) {
  QVariant isplata;
  if (obracun.gTekuciBroj > 0) isplata = QString::number(obracun.gTekucaIsplata);
  return Otvori(obracun.gTekuciUGodini, obracun.gTekuciUMesecu, isplata, gPodesavanja.gRekapitulacijaIzIOPPDa);
}

// The result is not checked: after a failure the window still appears, with its boxes disabled.
void frmPrirez::Prikaz(const TekuciObracun& obracun) {
  OtvoriTekuci(obracun);
  exec();
}

// Copies the current row into the boxes and remembers each shown text in prikazano, the baseline
// preuzmiPolja compares with. Without a current row the boxes are left as they are.
void frmPrirez::prikaziRed() {
  Recordset& rs = m_prijava.rsPrirez();
  if (!rs.isOpen() || rs.position() < 0) return;
  for (Polje& p : m_polja) {
    const QVariant v = rs.value(p.kolona);
    p.prikazano = p.iznos ? prikazIznosa(v) : v.toString().trimmed();
    p.box->setText(p.prikazano);
    p.box->setModified(false);
  }
}

// Moves typed changes into the row in memory; writing to the database is left to UpisPrireza. It
// may be called repeatedly, since a taken edit becomes the new baseline and is not written twice.
void frmPrirez::preuzmiPolja() {
  Recordset& rs = m_prijava.rsPrirez();
  if (!m_otvoren || !rs.isOpen() || rs.position() < 0) return;
  for (Polje& p : m_polja) {
    // A box typed back to what it showed is no edit: closing asks about
    // saving only when a value would change.
    const bool izmenjen = p.box->isModified() && p.box->text() != p.prikazano;
    // Cleared after izmenjen has been worked out, because that test reads the same flag.
    p.box->setModified(false);
    if (!izmenjen) continue;
    p.prikazano = p.box->text();
    if (p.iznos) {
      // A decimal comma is accepted: "12,5" is parsed as 12.5. A blank box stores null, and text
      // that is neither blank nor a number leaves the row's value unchanged.
      const std::optional<Money> iznos = Money::parse(QString(p.box->text()).replace(u',', u'.').trimmed());
      if (iznos)
        rs.setValue(p.kolona, QVariant::fromValue(*iznos));
      else if (p.box->text().trimmed().isEmpty())
        rs.setValue(p.kolona, QVariant());
    } else {
      // Text is stored as typed, and an emptied box gives an empty string, unlike an amount, which
      // becomes null.
      rs.setValue(p.kolona, p.box->text());
    }
  }
}

void frmPrirez::UpisPrireza() {
  preuzmiPolja();
  if (!m_prijava.UpisPrireza()) m_pitanja.prijavi(greskaBaze(QStringLiteral("Prirez.UpisPrireza"), m_konekcija));
}

// Typed values reach the row before the computation, and the row is shown again afterwards because
// the computation may have changed it.
void frmPrirez::ObracunPrireza() {
  if (!m_otvoren) return;
  preuzmiPolja();
  m_prijava.ObracunPrireza(m_izIOPPDa);
  prikaziRed();
}

// Saving comes first, so it happens even when the hook then gives no report window.
void frmPrirez::StampaPrireza() {
  UpisPrireza();
  frmIzvestaji* izvestaj = noviIzvestaj();
  if (izvestaj == nullptr) return;
  // The comparison is exact and uses the box's present text, so a name typed by the user counts
  // too.
  if (m_obrazac->text() == QLatin1String("PRIREZBD")) {
    izvestaj->ParametarDodaj(QStringLiteral("PBanka"), gFirmaBanka);
    izvestaj->ParametarDodaj(QStringLiteral("PBanka2"), gFirmaBanka2);
    izvestaj->ParametarDodaj(QStringLiteral("PZiroRacun"), gFirmaZiroRacun);
    izvestaj->ParametarDodaj(QStringLiteral("PZiroRacun2"), gFirmaZiroRacun2);
  }
  izvestaj->ParametarDodaj(QStringLiteral("Opstina"), gFirmaOpstina);
  // The report gets a copy of the row that writes nowhere.
  Recordset kopija = m_prijava.rsPrirez();
  kopija.setConnection(nullptr);
  // The copy is a local variable, so the pointer handed over is valid no longer than this method
  // runs.
  izvestaj->Prikaz(m_obrazac->text(), &kopija, UslovIzvestaja{}, QStringLiteral("Plata.xml"), false, true, 0);
}

// Enter is tried first. Escape must not reach QDialog, which would reject the dialog at once; it
// moves the focus to the exit button instead.
void frmPrirez::keyPressEvent(QKeyEvent* event) {
  if (EnterKaoTab(*this, *event)) return;
  if (event->key() == Qt::Key_Escape) {
    m_izlaz->setFocus();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Edits are taken from the boxes first, otherwise imaIzmena would miss what was typed last. Yes
// saves and any other answer discards; neither keeps the window open.
void frmPrirez::closeEvent(QCloseEvent* event) {
  preuzmiPolja();
  if (m_prijava.imaIzmena()) {
    if (m_pitanja.pitaj(QStringLiteral("Snimi izmene"), vbYesNo + vbQuestion, QStringLiteral("Obrazac PRIREZ"),
                        QString()) == vbYes)
      UpisPrireza();
    else
      m_prijava.OdbaciIzmene();
  }
  // Closed after the question is settled, since saving and discarding still need the row.
  m_prijava.rsPrirez().close();
  event->accept();
}

}  // namespace orsek
