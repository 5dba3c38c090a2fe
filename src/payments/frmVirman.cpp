/*
 * Shows the payment orders in one window as a grid and as a detail form, prints them and exports
 * them to XML. The panes, buttons and exports work on one recordset, m_rs, whose current row is
 * the order shown; ucitaj must open it before anything else is used. Typing in a detail box sets
 * m_menja, upisi carries the changed boxes into the row, and odustani drops them. After each move
 * or change prikaziTekuci fills the boxes anew from the row. Print choices, margins and the
 * dot-matrix column layout are kept in the settings and read back when the window or its print
 * pane opens.
 */
#include "payments/frmVirman.h"
#include "dialogs/RadUToku.h"
#include "foundation/FormatPrograma.h"

#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Firma.h"
#include "foundation/Paths.h"
#include "foundation/Poruka.h"
#include "foundation/PrateciProgrami.h"
#include "foundation/Settings.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlTipovi.h"
#include "payments/IzvozNalogaXml.h"
#include "payments/StampaVirmana.h"
#include "payments/TabelaVirmana.h"
#include "payments/UpisVirmana.h"
#include "presentation/grid/TabelaModel.h"
#include "presentation/grid/clsGrid.h"
#include "presentation/report/Izvestaji.h"
#include "presentation/report/frmIzvestaji.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace orsek {

namespace {

// Used both as the settings section of the print choices and, in ucitaj, as the name of the table
// whose presence is tested, so a change here touches both.
const QString kVirman = QStringLiteral("Virman");
const QString kMargine = QStringLiteral("VirmanMargine");

// Reads one setting as text. The callers below take an empty answer as a setting that has not been
// saved yet and write a default for it.
QString get(const QString& sekcija, const char* kljuc) {
  return IniVrk(QStringLiteral("GET"), sekcija, QString::fromLatin1(kljuc));
}
void write(const QString& sekcija, const char* kljuc, const QString& vrednost) {
  IniVrk(QStringLiteral("WRITE"), sekcija, QString::fromLatin1(kljuc), vrednost);
}

/// The grid's columns: caption, column, width in twips, right-aligned.
struct KolonaGrida {
  const char* natpis;
  const char* kolona;
  int sirina;
};
// The order of this list is the order of the visible columns from left to right, whatever their
// order in the table. A width of 0 gives a column its caption but leaves it hidden.
const KolonaGrida kKoloneGrida[] = {
    {"Za štampu", "ok", 960},
    {"Iznos", "Iznos", 960},
    {"Ziro racun", "ziro", 1800},
    {"Datum", "dat_up", 1000},
    {"Poziv na br.zad.", "sifra22", 1320},
    {"Poz", "s_poziv1", 450},
    {"Na br.odobr.", "s_poziv2", 1300},
    {"U korist", "naz1", 2000},
    {"U korist (2. red)", "naz2", 2000},
    {"Svrha doznake", "opis1", 2000},
    {"Svrha (2. red)", "opis2", 2000},
    {"Svrha (3. red)", "opis3", 2000},
    // Hidden in the grid, but a search, a filter or an export may name them.
    {"Broj naloga", "ID", 0},
    {"Služba", "sluzba", 0},
    {"Naziv dužnika", "vfirma", 0},
    {"Naziv dužnika (2. red)", "vfirma1", 0},
    {"Sedište dužnika", "sediste", 0},
    {"Račun dužnika", "zr", 0},
    {"Mesto uplate", "mesto", 0},
    {"Datum valute", "DatValuta", 0},
    {"Valuta", "Valuta", 0},
    {"Mesto poverioca", "mest1", 0},
    {"Šifra plaćanja", "sifra1", 0},
    {"Model zaduženja", "sifra21", 0},
};

/// The detail fields: caption at the box, column.
struct PoljeDetalja {
  const char* natpis;
  const char* kolona;
};
// The order fixes the place on the form: napraviDetalje puts the first eight entries in the left
// half and the rest in the right half. An empty caption makes a box without a label, used for the
// further lines of one item.
const PoljeDetalja kDetalji[] = {
    {"( naziv dužnika )", "vfirma"},
    {"", "sediste"},
    {"( svrha plaćanja )", "opis1"},
    {"", "opis2"},
    {"", "opis3"},
    {"( naziv poverioca )", "naz1"},
    {"", "naz2"},
    {"", "mest1"},
    {"( broj računa dužnika )", "zr"},
    {"(model)", "sifra21"},
    {"( poziv na broj zaduženja )", "sifra22"},
    {"( Iznos )", "Iznos"},
    {"Šifra plaćanja:", "sifra1"},
    {"( broj računa poverioca )", "ziro"},
    {"(model)", "s_poziv1"},
    {"( poziv na br. odobrenja )", "s_poziv2"},
    {"Datum Valute:", "DatValuta"},
    {"( mesto i datum )", "mesto"},
    {"", "dat_up"},
};

// There are 1440 twips to an inch, so at 96 pixels per inch 15 twips make one pixel: a column of
// 960 twips becomes 64 pixels wide.
int uPiksele(int twipova) {
  return twipova / 15;
}

// The one form in which amounts are shown here; upisi reads them back with procitajIznos of the
// same class.
QString tekstIznosa(const Money& iznos) {
  return FormatPrograma::iznos(iznos);
}

// Margins in millimetres as the settings keep them; a value written in
// another desktop's form ("10.5") still reads.
std::optional<double> milimetri(const QString& tekst) {
  // The text is read as an amount, because that reader accepts the decimal forms needed here.
  // Dividing the raw whole number by the scale gives the millimetres back; text that does not read
  // gives no value, so each caller chooses its own fallback.
  const std::optional<Money> mm = FormatPrograma::procitajIznos(tekst);
  if (!mm) return std::nullopt;
  return static_cast<double>(mm->raw()) / static_cast<double>(Money::kScale);
}

// The reverse of milimetri: the margin passes through Money to get the program's number form. A
// number that Money cannot hold is written as zero.
QString tekstMilimetara(double mm) {
  return FormatPrograma::iznosBezNula(Money::fromVariant(mm).value_or(Money()));
}

}  // namespace

// Builds all four panes but reads no orders; that is left to ucitaj, which can fail and say so
// through its result. The window deletes itself when closed, so a pointer to it must not be used
// after that.
frmVirman::frmVirman(Connection& konekcija, QWidget* parent) : QWidget(parent, Qt::Window), m_konekcija(konekcija) {
  setObjectName(QStringLiteral("frmVirman"));
  setWindowTitle(QStringLiteral("Virmani"));
  setAttribute(Qt::WA_DeleteOnClose);
  resize(uPiksele(9465), uPiksele(6480));
  // Messages, prompts, reports, printer ports and the search for an Epson go through these
  // callables, and the methods below call them instead of the functions behind them. Replacing one
  // changes that behaviour for the whole window.
  poruka = [](const QString& t, int s, const QString& n, const QString& c) { return Poruka(t, s, n, c); };
  // Cancel gives no value, while OK on an empty box gives an empty string. ucitaj relies on the
  // difference to end its loop on Cancel yet ask again after an invalid entry.
  unos = [this](const QString& pitanje, const QString& naslov, const QString& predlog) -> std::optional<QString> {
    bool ok = false;
    const QString odgovor = QInputDialog::getText(this, naslov, pitanje, QLineEdit::Normal, predlog, &ok);
    if (!ok) return std::nullopt;
    return odgovor;
  };
  noviIzvestaj = [] { return frmIzvestaji::novi(); };
  ciljStampe = [](int indeks) { return CiljPorta(indeks); };
  // Tries the default printer first, then the others installed. A printer counts when either its
  // name or its make and model contains EPSON in any letter case, so one the user has renamed is
  // still found by its model.
  imaEpson = [] {
    const auto epson = [](const QPrinterInfo& p) {
      return p.printerName().contains(u"EPSON", Qt::CaseInsensitive) ||
             p.makeAndModel().contains(u"EPSON", Qt::CaseInsensitive);
    };
    if (epson(QPrinterInfo::defaultPrinter())) return true;
    for (const QPrinterInfo& p : QPrinterInfo::availablePrinters())
      if (epson(p)) return true;
    return false;
  };

  auto* raspored = new QVBoxLayout(this);
  auto* navigator = new QHBoxLayout;
  navigator->setObjectName(QStringLiteral("Navigator"));
  // The table holds methods that return nothing. Upis is added separately below, through a lambda,
  // because upisi returns whether the save succeeded.
  const std::pair<const char*, void (frmVirman::*)()> dugmad[] = {
      {"|<", &frmVirman::prvi},      {"<", &frmVirman::prethodni}, {">", &frmVirman::sledeci},
      {">|", &frmVirman::poslednji}, {"Novi", &frmVirman::novi},   {"Odustani", &frmVirman::odustani},
      {"Briši", &frmVirman::obrisi},
  };
  for (const auto& [natpis, akcija] : dugmad) {
    auto* d = new QPushButton(QString::fromUtf8(natpis), this);
    d->setObjectName(QStringLiteral("nav") + QString::fromUtf8(natpis));
    connect(d, &QPushButton::clicked, this, akcija);
    navigator->addWidget(d);
  }
  auto* upis = new QPushButton(QStringLiteral("Upis"), this);
  upis->setObjectName(QStringLiteral("navUpis"));
  connect(upis, &QPushButton::clicked, this, [this] { upisi(); });
  navigator->addWidget(upis);
  auto* stampa = new QPushButton(QStringLiteral("Štampa"), this);
  stampa->setObjectName(QStringLiteral("navStampa"));
  connect(stampa, &QPushButton::clicked, this, [this] {
    // From the print pane it prints; elsewhere it shows the options first.
    if (m_tabovi->currentIndex() == 2) {
      StampajVirmane();
    } else {
      izaberiTab(2);
      m_cmdPrint->setFocus();
    }
  });
  navigator->addWidget(stampa);
  m_pozicija = new QLabel(this);
  navigator->addWidget(m_pozicija, 1);
  m_chkKopiraj = new QCheckBox(QStringLiteral("K&opiraj"), this);
  m_chkKopiraj->setObjectName(QStringLiteral("chkKopiraj"));
  m_chkKopiraj->setToolTip(
      QStringLiteral("Prilikom unosa novog virmana kopiraj podatjke sa prethodno aktivnog virmana."));
  navigator->addWidget(m_chkKopiraj);
  m_cmdSelekt = new QPushButton(QStringLiteral("Selekt/deselekt"), this);
  m_cmdSelekt->setObjectName(QStringLiteral("cmdSelekt"));
  connect(m_cmdSelekt, &QPushButton::clicked, this, &frmVirman::cmdSelekt_Click);
  navigator->addWidget(m_cmdSelekt);
  raspored->addLayout(navigator);

  m_tabovi = new QTabWidget(this);
  m_tabovi->setObjectName(QStringLiteral("tbsOpcije"));
  m_grid = new QTableView(this);
  m_grid->setObjectName(QStringLiteral("grid"));
  m_grid->installEventFilter(this);
  m_model = new TabelaModel(this);
  m_model->postaviLogickaPolja(LogickaPolja(&SqlTabeleVirman));
  // The order in which the panes are added gives their indexes: 0 grid, 1 detail, 2 print, 3
  // layout. izaberiTab, ucitaj and the Štampa button use these numbers, so a pane inserted between
  // them means changing those places too.
  m_tabovi->addTab(m_grid, QStringLiteral("&1. Tabela"));
  m_tabovi->setTabToolTip(0, QStringLiteral("Tabelarni prikaz podataka"));
  m_tabovi->addTab(napraviDetalje(), QStringLiteral("&2. Detalji"));
  m_tabovi->setTabToolTip(1, QStringLiteral("Detaljni prikaz stavki"));
  m_tabovi->addTab(napraviStampu(), QStringLiteral("&3. Stampa"));
  m_tabovi->setTabToolTip(2, QStringLiteral("Štampa virmana"));
  m_tabovi->addTab(napraviRaspored(), QStringLiteral("Podesavanje"));
  raspored->addWidget(m_tabovi, 1);
  // Connected last on purpose: adding the first pane already changes the current index, and
  // izaberiTab would then run before the other panes exist and before the orders are open.
  connect(m_tabovi, &QTabWidget::currentChanged, this, &frmVirman::izaberiTab);
}

frmVirman::~frmVirman() {
  // m_rs is a member and is destroyed before the child widgets, which go only with the base class.
  // The model must let go of it here, or it would keep a pointer to a recordset that is gone.
  m_model->postaviRecordset(nullptr);
  // The shared grid helper lets go of this window's grid and orders.
  if (gGrid && gGrid->grdTabela() == m_grid) gGrid->setGrdTabela(nullptr);
  // gGrid is shared and can outlive this window, so it must not keep these pointers. They are
  // cleared only when they still point here, since another window may have taken the helper over
  // in the meantime.
  if (gGrid && gGrid->rsGrid == &m_rs) gGrid->rsGrid = nullptr;
}

// Builds one box for each entry of kDetalji and records it with its column in m_detalji, the list
// that prikaziTekuci, novi and upisi run through.
QWidget* frmVirman::napraviDetalje() {
  auto* okvir = new QWidget(this);
  okvir->setObjectName(QStringLiteral("picOkvir1"));
  auto* mreza = new QGridLayout(okvir);
  auto* naslov = new QLabel(QStringLiteral("NALOG ZA PRENOS"), okvir);
  QFont podebljan = naslov->font();
  podebljan.setBold(true);
  naslov->setFont(podebljan);
  mreza->addWidget(naslov, 0, 3, Qt::AlignRight);
  mreza->addWidget(new QLabel(QStringLiteral("Obr. br. 1"), okvir), 0, 0);
  int red = 1;
  int i = 0;
  for (const PoljeDetalja& p : kDetalji) {
    auto* polje = new QLineEdit(okvir);
    // eventFilter recognises the boxes of an order by the prefix txtVirman_; a box named otherwise
    // would not start a change when typed in.
    polje->setObjectName(QStringLiteral("txtVirman_") + QString::fromLatin1(p.kolona));
    polje->installEventFilter(this);
    QFont f(QStringLiteral("Courier New"), 9);
    if (QString::fromLatin1(p.kolona) == u"Iznos") {
      f.setBold(true);
      polje->setAlignment(Qt::AlignRight);
    }
    polje->setFont(f);
    m_detalji.emplace_back(polje, QString::fromLatin1(p.kolona));
    // The payer, purpose and payee on the left; accounts and references on the right.
    const bool desno = i >= 8;
    const int kolona = desno ? 2 : 0;
    // The right half starts again near the top. The ninth entry has i = 8 and red = 9, so it lands
    // on row 9 - 8 + 1 = 2, and the nineteenth, with red = 19, lands on row 12.
    const int r = desno ? red - 8 + 1 : red;
    if (*p.natpis != '\0') mreza->addWidget(new QLabel(QString::fromUtf8(p.natpis), okvir), r, kolona);
    mreza->addWidget(polje, r, kolona + 1);
    ++red;
    ++i;
  }
  mreza->addWidget(new QLabel(QStringLiteral("(pečat i potpis dužnika)"), okvir), 20, 0);
  return okvir;
}

// Builds the print pane with its starting choices. The saved ones are put over them by
// UcitajOpcijeStampe each time the pane is shown.
QWidget* frmVirman::napraviStampu() {
  auto* okvir = new QWidget(this);
  okvir->setObjectName(QStringLiteral("picOkvir2"));
  auto* raspored = new QHBoxLayout(okvir);
  auto* frame1 = new QGroupBox(QStringLiteral("Vrsta virmana"), okvir);
  auto* r1 = new QVBoxLayout(frame1);
  // The index is what the setting Papir stores: 0 for single forms, 1 for continuous ones.
  const char* papiri[] = {"Pojedinacni", "U nizu (perforirani)"};
  for (int i = 0; i < 2; ++i) {
    m_optPapir[i] = new QRadioButton(QString::fromLatin1(papiri[i]), frame1);
    m_optPapir[i]->setObjectName(QStringLiteral("optPapir%1").arg(i));
    r1->addWidget(m_optPapir[i]);
  }
  m_optPapir[1]->setChecked(true);
  raspored->addWidget(frame1);

  auto* frame2 = new QGroupBox(QStringLiteral("Veličina papira"), okvir);
  auto* r2 = new QVBoxLayout(frame2);
  const char* velicine[] = {"Velicine virmana (matricni 1 list = 1 nalog)", "Tabulir 12\" Epson (1 list = 3 naloga)",
                            "Laserski (1 list = 2 naloga)", "Laserski A4  (1 list = 3 naloga)"};
  for (int i = 0; i < 4; ++i) {
    m_optVelicina[i] = new QRadioButton(QString::fromLatin1(velicine[i]), frame2);
    m_optVelicina[i]->setObjectName(QStringLiteral("optVelicina%1").arg(i));
    // m_velicina follows the clicked signal, which setChecked does not send. Code that picks a
    // size must therefore call click(), as UcitajOpcijeStampe does, or the button and m_velicina
    // would differ. Choosing Laserski also switches the paper kind to 1.
    connect(m_optVelicina[i], &QRadioButton::clicked, this, [this, i] {
      if (i == Laserski) m_optPapir[1]->setChecked(true);
      m_velicina = i;
    });
    r2->addWidget(m_optVelicina[i]);
  }
  m_optVelicina[0]->setChecked(true);
  const char* margine[][2] = {{"Margina Levo", "Pomeranje pocetka stampe u milimetrima (Leva Margina)"},
                              {"Margina Vrh", "Pomeranje pocetka stampe u milimetrima (Top Margina)"}};
  for (int i = 0; i < 2; ++i) {
    auto* red = new QHBoxLayout;
    red->addWidget(new QLabel(QString::fromLatin1(margine[i][0]), frame2));
    m_txtMargine[i] = new QLineEdit(QStringLiteral("0"), frame2);
    m_txtMargine[i]->setObjectName(QStringLiteral("txtMargine%1").arg(i));
    m_txtMargine[i]->setToolTip(QString::fromLatin1(margine[i][1]));
    red->addWidget(m_txtMargine[i]);
    r2->addLayout(red);
  }
  raspored->addWidget(frame2);

  m_frame3 = new QGroupBox(QStringLiteral("Štampa"), okvir);
  // The frame is watched for a double click, with which eventFilter shows or hides the Epson
  // button.
  m_frame3->installEventFilter(this);
  auto* r3 = new QVBoxLayout(m_frame3);
  m_optStampa[1] = new QRadioButton(QStringLiteral("Svi &obelezeni"), m_frame3);
  m_optStampa[0] = new QRadioButton(QStringLiteral("&Jedan virman"), m_frame3);
  // Index 1 is laid out before index 0 so that the marked orders stand first. The indexes keep
  // their meaning: 0 prints the current order, 1 the marked ones.
  for (int i : {1, 0}) {
    m_optStampa[i]->setObjectName(QStringLiteral("optStampa%1").arg(i));
    r3->addWidget(m_optStampa[i]);
  }
  m_optStampa[1]->setChecked(true);
  m_lblSelekt = new QLabel(QStringLiteral("(obelezeno)"), m_frame3);
  m_lblSelekt->setObjectName(QStringLiteral("lblSelekt"));
  r3->addWidget(m_lblSelekt);
  m_cmdPrint = new QPushButton(QStringLiteral("Stam&pa"), m_frame3);
  m_cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
  connect(m_cmdPrint, &QPushButton::clicked, this, &frmVirman::StampajVirmane);
  r3->addWidget(m_cmdPrint);
  m_cmdEpson = new QPushButton(QStringLiteral("Stampa na &Epson"), m_frame3);
  m_cmdEpson->setObjectName(QStringLiteral("cmdEpson"));
  m_cmdEpson->setToolTip(QStringLiteral("Štampa direktno na Epson štampač ako je priključen na ovaj kompjuter"));
  connect(m_cmdEpson, &QPushButton::clicked, this, &frmVirman::cmdEpson_Click);
  r3->addWidget(m_cmdEpson);
  m_cboLpt = new QComboBox(m_frame3);
  m_cboLpt->setObjectName(QStringLiteral("cboLpt"));
  // The position in this list is saved as the setting Lpt and passed to ciljStampe, so entries
  // must not be reordered.
  m_cboLpt->addItems({QStringLiteral("LPT1:"), QStringLiteral("LPT2:"), QStringLiteral("Fajl")});
  r3->addWidget(m_cboLpt);
  auto* traka = new QPushButton(QStringLiteral("&Traka"), m_frame3);
  traka->setObjectName(QStringLiteral("cmdTraka"));
  traka->setToolTip(QStringLiteral("Štampa trake sa rekapitulacijom virmana (za ljubazne kontrolore SPP)"));
  connect(traka, &QPushButton::clicked, this, &frmVirman::cmdTraka_Click);
  r3->addWidget(traka);
  raspored->addWidget(m_frame3);

  auto* izvoz = new QPushButton(QStringLiteral("Export Naloga u FXClient"), okvir);
  izvoz->setObjectName(QStringLiteral("Command1"));
  connect(izvoz, &QPushButton::clicked, this, &frmVirman::IzvozNalogaXml);
  raspored->addWidget(izvoz, 0, Qt::AlignBottom);
  return okvir;
}

// Builds the layout pane from KljuceviRasporeda, with one box for each key. m_txtRaspored keeps
// the boxes in the order of the keys, and the two are later matched by position alone.
QWidget* frmVirman::napraviRaspored() {
  auto* okvir = new QWidget(this);
  okvir->setObjectName(QStringLiteral("picOkvir3"));
  auto* mreza = new QGridLayout(okvir);
  mreza->addWidget(new QLabel(QStringLiteral("Podesavanje rasporeda kolona za Matricni stampac"), okvir), 0, 0, 1, 4);
  int i = 0;
  for (const KljucRasporeda& k : KljuceviRasporeda()) {
    auto* polje = new QLineEdit(okvir);
    polje->setObjectName(QStringLiteral("txt") + QString::fromLatin1(k.kljuc));
    polje->installEventFilter(this);
    m_txtRaspored.push_back(polje);
    // Two keys share a row, each taking a label column and a box column. The sixth key, i = 5,
    // goes to row 1 + 5 / 2 = 3, columns 2 and 3. Rows 1 to 8 have room for sixteen keys before
    // the check boxes on row 9.
    mreza->addWidget(new QLabel(QString::fromUtf8(k.natpis), okvir), 1 + i / 2, (i % 2) * 2);
    mreza->addWidget(polje, 1 + i / 2, (i % 2) * 2 + 1);
    ++i;
  }
  m_chkEject = new QCheckBox(QStringLiteral("Izbaci papir posle štampe"), okvir);
  m_chkEject->setObjectName(QStringLiteral("chkEject"));
  m_chkBold = new QCheckBox(QStringLiteral("Podebljana slova (Bold)"), okvir);
  m_chkBold->setObjectName(QStringLiteral("chkBold"));
  // The two check boxes change m_raspored at once, so the next matrix print uses them even if they
  // are not saved. The numbers in the boxes are taken over only by the save button.
  connect(m_chkEject, &QCheckBox::toggled, this, [this](bool b) { m_raspored.eject = b; });
  connect(m_chkBold, &QCheckBox::toggled, this, [this](bool b) { m_raspored.bold = b; });
  mreza->addWidget(m_chkEject, 9, 0, 1, 2);
  mreza->addWidget(m_chkBold, 9, 2, 1, 2);
  const char* dugmad[][2] = {
      {"Zapamti podesavanje", "Zapamti raspored kolona kod stampe"},
      {"Vrati na osnovno", "Vrati podesavanje rasporeda stampe na osnovni podrazumevani raspoored"}};
  for (int d = 0; d < 2; ++d) {
    auto* dugme = new QPushButton(QString::fromLatin1(dugmad[d][0]), okvir);
    dugme->setObjectName(QStringLiteral("cmdUpisPod%1").arg(d));
    dugme->setToolTip(QString::fromLatin1(dugmad[d][1]));
    connect(dugme, &QPushButton::clicked, this, [this, d] { cmdUpisPod_Click(d); });
    mreza->addWidget(dugme, 10, d * 2, 1, 2);
  }
  return okvir;
}

// Prepares the window in a fixed order: print layout, structure of the table, the orders, then the
// grid and the detail pane. False means the orders could not be opened and the user has been told.
bool frmVirman::ucitaj() {
  // The defaults come first, so whatever Ucitaj leaves unset still has a usable value.
  m_raspored = RasporedMatricnog::Osnovni();
  m_raspored.Ucitaj();
  prikaziRaspored();
  if (TrebaPromenaStruktureVirmana(m_konekcija)) {
    std::optional<QString> valuta;
    // Asks again until the currency mark is valid or the user cancels. Cancel does not stop the
    // opening: the change of structure is then called with an empty mark.
    do {
      valuta = unos(QStringLiteral("Unesite oznaku osnovne Valute u kojoj se vrši plaćanje (EUR, DIN ...)"),
                    QStringLiteral("Promena strukture virmana"), QStringLiteral("EUR"));
    } while (valuta && !OznakaValuteIspravna(*valuta));
    // An upgrade that fails is reported and the window opens on the older layout.
    PromenaStruktureVirmana(m_konekcija, valuta.value_or(QString()));
  }
  // Started only after the questions above, so the notice of work in progress does not stand
  // beside a prompt. On success it ends with this method.
  std::optional<RadUToku> rad(std::in_place, parentWidget(), QStringLiteral("Učitavanje virmana u toku..."));
  if (!OtvoriVirmane(m_konekcija, m_rs)) {
    // The notice is ended before the message, which waits for the user.
    rad.reset();
    poruka(QStringLiteral("Greška kod učitavanja programa za štampu virmana: %1\n%2")
               .arg(m_konekcija.lastErrorNumber())
               .arg(PostojiTabela(kVirman, &m_konekcija)
                        ? m_konekcija.lastErrorText()
                        : QStringLiteral("Tabela Virman ne postoji u selektovanoj bazi podataka")),
           vbOKOnly, QString(), QString());
    return false;
  }
  // A table holding a single order whose amount is zero is treated as empty and that row is
  // removed. A null amount does not count as zero here, and with two or more rows nothing is
  // deleted.
  if (m_rs.recordCount() == 1 && m_rs.money(u"Iznos").isZero() && !m_rs.isNull(u"Iznos")) m_rs.deleteCurrent();
  m_rs.moveFirst();
  PodesiGrid();
  m_tabovi->setCurrentIndex(1);
  // The line above runs izaberiTab through the signal only if the index really changes. This call
  // makes sure the pane is prepared also when it was already the current one.
  izaberiTab(1);
  prikaziTekuci();
  return true;
}

// Ties the model to m_rs and arranges the columns. It needs an open recordset, since captions,
// widths and places are found through its field names.
void frmVirman::PodesiGrid() {
  m_model->postaviRecordset(&m_rs, DozvoleTabele{true, true, false});
  m_grid->setModel(m_model);
  QHeaderView* zaglavlje = m_grid->horizontalHeader();
  // Everything is hidden first and only the listed columns are shown again, so a table column
  // missing from kKoloneGrida does not appear.
  for (int c = 0; c < m_model->columnCount(); ++c) m_grid->setColumnHidden(c, true);
  int mesto = 0;
  for (const KolonaGrida& k : kKoloneGrida) {
    const int c = m_rs.fieldIndex(QString::fromLatin1(k.kolona));
    // A listed column that the table does not have is passed over without using up a place, so the
    // following ones close the gap.
    if (c < 0) continue;
    m_model->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(k.natpis));
    if (k.sirina == 0) continue;
    m_grid->setColumnHidden(c, false);
    m_grid->setColumnWidth(c, uPiksele(k.sirina));
    // moveSection counts by the place on the screen, not by column number, and each move shifts
    // the others. The present place is therefore asked for every time.
    zaglavlje->moveSection(zaglavlje->visualIndex(c), mesto++);
  }
  // The widths given are the least: a column whose values or caption are
  // wider (the date in the program's form) widens to show them whole.
  GridRasiriKolone(*m_grid);
  if (!gGrid) gGrid = std::make_unique<clsGrid>();
  gGrid->rsGrid = &m_rs;
  gGrid->setGrdTabela(m_grid);
}

// Serves both calls from code and the signal of the tab bar. Called with another index it only
// switches the tab, and the signal then calls it again with the indexes equal, so the work below
// is done once.
void frmVirman::izaberiTab(int indeks) {
  if (m_tabovi->currentIndex() != indeks) {
    m_tabovi->setCurrentIndex(indeks);
    return;
  }
  // The grid shows the orders only on its own pane; the detail is read anew.
  m_grid->setEnabled(indeks == 0);
  if (indeks == 0) {
    m_model->osvezi();
  } else if (indeks == 1) {
    prikaziTekuci();
  } else if (indeks == 2) {
    // Marks may have been changed on the other panes, so their count and sum are read again each
    // time the print pane is shown.
    PrikaziObelezene();
    UcitajOpcijeStampe();
  }
}

// Brings the saved print choices into the controls and writes a default for those not saved yet.
// An unusable value falls back without being overwritten in the settings at this point.
void frmVirman::UcitajOpcijeStampe() {
  const auto margina = [](const char* kljuc, double& vrednost) {
    const QString tekst = get(kMargine, kljuc);
    const std::optional<double> broj = milimetri(tekst);
    // An empty setting is stored as 0, so the key exists from then on. Text that does not read as
    // a number also gives 0 but stays in the settings as it is.
    if (tekst.isEmpty()) {
      write(kMargine, kljuc, QStringLiteral("0"));
      vrednost = 0;
    } else {
      vrednost = broj.value_or(0);
    }
  };
  margina("Leva", m_levaMargina);
  margina("Vrh", m_gornjaMargina);
  m_txtMargine[0]->setText(tekstMilimetara(m_levaMargina));
  m_txtMargine[1]->setText(tekstMilimetara(m_gornjaMargina));
  const QString papir = get(kVirman, "Papir");
  if (papir == u"0" || papir == u"1")
    m_optPapir[papir.toInt()]->setChecked(true);
  else if (papir.isEmpty())
    write(kVirman, "Papir", m_optPapir[0]->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
  const QString velicina = get(kVirman, "Velicina");
  if (velicina.isEmpty()) {
    write(kVirman, "Velicina", QStringLiteral("0"));
  } else {
    bool ok = false;
    int i = velicina.toInt(&ok);
    if (!ok || i < 0 || i > 3) i = 0;
    // A click rather than setChecked, so that m_velicina is set as well. Because this comes after
    // the paper kind has been read, a saved size of Laserski overrides a saved paper kind of 0.
    m_optVelicina[i]->click();
  }
  const QString epson = get(kVirman, "Epson");
  // With nothing saved yet, defaults are written and the Epson controls are left as they are. On a
  // later showing, the 0 written here hides them.
  if (epson.isEmpty()) {
    write(kVirman, "Epson", QStringLiteral("0"));
    write(kVirman, "Lpt", QStringLiteral("0"));
    return;
  }
  const bool prikazi = epson.trimmed() != u"0" && epson.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
  m_cmdEpson->setVisible(prikazi);
  m_cboLpt->setVisible(prikazi);
  if (!prikazi) return;
  const QString lpt = get(kVirman, "Lpt");
  // Only the first character counts: "1" selects LPT2:, while text that is not a digit, or a digit
  // above 2, selects LPT1:.
  const int port = lpt.isEmpty() ? 0 : lpt.left(1).toInt();
  m_cboLpt->setCurrentIndex(port >= 0 && port <= 2 ? port : 0);
}

// Counts and sums the marked orders through the connection, not through m_rs. With none marked,
// the choice moves to the single order and the other is disabled; otherwise the marked ones are
// selected again, whatever was chosen before.
void frmVirman::PrikaziObelezene() {
  const auto [broj, zbir] = ProcitajObelezeneVirmane(m_konekcija);
  if (broj == 0) {
    m_optStampa[0]->setChecked(true);
    m_optStampa[1]->setEnabled(false);
    m_lblSelekt->setText(QStringLiteral("nema obeleženih virmana"));
    return;
  }
  m_optStampa[1]->setEnabled(true);
  m_optStampa[1]->setChecked(true);
  m_lblSelekt->setText(QStringLiteral("obeleženo %1 virmana - ukupan iznos: %2").arg(broj).arg(tekstIznosa(zbir)));
}

double frmVirman::margina(int indeks) const {
  // The typed margin is used when it reads as a number; otherwise the value last loaded or used
  // for that side stands.
  return milimetri(m_txtMargine[indeks]->text()).value_or(indeks == 0 ? m_levaMargina : m_gornjaMargina);
}

// Prints through the report window. The choices are saved first, and the report's page is set up
// before it is given the orders.
void frmVirman::StampajVirmane() {
  const double leva = margina(0);
  const double vrh = margina(1);
  // Margins are written to the settings only when they differ from those in use, unlike the paper
  // kind and size, which are written at each print.
  if (leva != m_levaMargina || vrh != m_gornjaMargina) {
    m_levaMargina = leva;
    m_gornjaMargina = vrh;
    write(kMargine, "Leva", tekstMilimetara(leva));
    write(kMargine, "Vrh", tekstMilimetara(vrh));
  }
  const bool pojedinacni = m_optPapir[0]->isChecked();
  write(kVirman, "Papir", pojedinacni ? QStringLiteral("0") : QStringLiteral("1"));
  write(kVirman, "Velicina", QString::number(m_velicina));
  frmIzvestaji* izvestaj = noviIzvestaj();
  PodesiStranuVirmana(*izvestaj, m_velicina, m_levaMargina, m_gornjaMargina);
  const QString ime = IzvestajVirmana(pojedinacni, m_velicina);
  if (m_optStampa[0]->isChecked()) {
    // The current order, marked or not.
    const QVariant id = m_rs.value(u"ID");
    UslovIzvestaja uslov;
    uslov.predikat = [id](const RecordView& v) { return v.value(u"ID") == id; };
    izvestaj->Prikaz(ime, &m_rs, uslov, gImeXml, false, true, 0);
    return;
  }
  // The filter is put on a separate recordset, so the grid and the detail pane keep showing all
  // the orders. Rows whose mark is null pass the filter together with the marked ones.
  Recordset kopija = m_rs;
  kopija.setFilter([](const RecordView& v) {
    const QVariant ok = v.value(u"ok");
    return ok.isNull() || Obelezen(ok);
  });
  izvestaj->Prikaz(ime, &kopija, {}, gImeXml, false, true, 0);
}

// Prints in text form to the chosen port or into a file, without the report window. The choices
// are saved before the print starts, so they are kept even if it fails or is broken off.
void frmVirman::cmdEpson_Click() {
  write(kVirman, "Epson", QStringLiteral("1"));
  // A list without a selection has index -1, which is saved as 0.
  write(kVirman, "Lpt", QString::number(std::max(m_cboLpt->currentIndex(), 0)));
  write(kVirman, "Papir", m_optPapir[0]->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
  write(kVirman, "Velicina", QString::number(m_velicina));
  std::unique_ptr<CiljMatricnog> cilj = ciljStampe(m_cboLpt->currentIndex());
  IzborMatricne izbor;
  izbor.pojedinacni = m_optPapir[0]->isChecked();
  izbor.velicinaVirmana = m_velicina == VelicinaNaloga;
  izbor.jedanVirman = m_optStampa[0]->isChecked();
  izbor.epson = imaEpson();
  QString greska;
  // The callback asks for the next sheet and returns true only for OK, so Cancel or Esc tells the
  // print to stop. m_rs and m_raspored are handed over themselves, which is why the eject box and
  // the detail pane are refreshed afterwards.
  const IshodMatricne ishod = StampajMatricni(
      m_rs, m_raspored, izbor, *cilj,
      [this] {
        return poruka(QStringLiteral("Ubacite papir i pritisnite Enter, za prekid stampe pritisnite ESC"), vbOKCancel,
                      QStringLiteral("Stampa virmana"), QString()) == vbOK;
      },
      greska);
  m_chkEject->setChecked(m_raspored.eject);
  prikaziTekuci();
  switch (ishod) {
    case IshodMatricne::Poslato:
      // A print into a file is no print: the user is told where to find it.
      poruka(cilj->fajl().isEmpty()
                 ? QStringLiteral("Virmani poslati na stampac, sacekajte stampu")
                 : QStringLiteral("Virmani upisani u fajl ") + QDir::toNativeSeparators(cilj->fajl()),
             vbOKOnly, QString(), QString());
      break;
    case IshodMatricne::NijeOtvoren:
      poruka(QStringLiteral("Stampac nije spreman ili ste izabrali pogresan port (probajte LPT1: ili LPT2:), izlazim "
                            "iz stampe") +
                 (greska.isEmpty() ? QString() : QStringLiteral("\n") + greska),
             vbCritical, QStringLiteral("Stampa"), QString());
      break;
    case IshodMatricne::Greska:
      poruka(QStringLiteral("Štampa virmana nije završena: ") + greska, vbCritical, QStringLiteral("Stampa"),
             QString());
      break;
    case IshodMatricne::Prekinuto:
      break;
  }
}

// Builds the text of the control tape apart from its drawing: five heading lines, the amounts of
// the marked orders, a rule and their total.
QStringList frmVirman::RedoviTrake() const {
  // Amounts are padded on the left to 22 characters, the length of the rule, so they line up in a
  // fixed-width font: a text of 8 characters gets 14 spaces. A longer one is not cut.
  const auto desno = [](const QString& t) { return t.rightJustified(22, u' '); };
  QStringList redovi{gFirmaNaziv, gFirmaMesto, FormatPrograma::datum(QDate::currentDate()), gFirmaZiroRacun,
                     QStringLiteral(" ")};
  // A separate recordset is walked, so the order shown in the window stays current. Rows with a
  // null mark are left out of both the list and the total.
  Recordset rs = m_rs;
  Money zbir;
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
    if (rs.isNull(u"ok") || !Obelezen(rs.value(u"ok"))) continue;
    redovi << desno(tekstIznosa(rs.money(u"Iznos")));
    zbir += rs.money(u"Iznos");
  }
  redovi << QString(22, u'=') << desno(tekstIznosa(zbir));
  return redovi;
}

// Draws the lines of RedoviTrake on the default printer. If there is no printer, or painting
// cannot begin on it, the user is told and nothing is drawn.
void frmVirman::cmdTraka_Click() {
  QPrinter stampac;
  QPainter slikar;
  if (!imaStampaca() || !slikar.begin(&stampac)) {
    poruka(QStringLiteral("Greška kod štampe. "), vbOKOnly, QString(), QString());
    return;
  }
  QFont font(QStringLiteral("Courier New"), 11);
  font.setStyleHint(QFont::Monospace);
  const QStringList redovi = RedoviTrake();
  int y = 0;
  for (int i = 0; i < redovi.size(); ++i) {
    // The company's account and the total stand out.
    font.setBold(i == 3 || i == redovi.size() - 1);
    slikar.setFont(font);
    // The height is added before drawing because drawText takes the baseline: with y = 0 the first
    // line would lie above the page. It is measured after setFont, so a bold line gets its own
    // height.
    y += slikar.fontMetrics().height();
    slikar.drawText(0, y, redovi[i]);
  }
  slikar.end();
}

// Exports the orders through an XML template. All the questions come before the file is written,
// so giving up at any of them leaves the disk as it was.
void frmVirman::IzvozNalogaXml() {
  const QString sablon = PutanjaSablonaNaloga();
  QFile fajl(sablon);
  if (!QFileInfo(sablon).isFile() || !fajl.open(QIODevice::ReadOnly)) {
    poruka(QStringLiteral("Ne postoji šablon za slanje virmana. Obratite se podršci programa za uputstvo (") + sablon +
               u')',
           vbOKOnly, QString(), QString());
    return;
  }
  std::vector<NalogVirmana> nalozi;
  Recordset rs = m_rs;
  // Every row is collected, marked or not. The number told to the user at the end is therefore
  // xml.broj and not the length of this list.
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) nalozi.push_back(NalogIzReda(rs));
  const QStringList neispravni = NeispravniNalozi(nalozi);
  if (!neispravni.isEmpty() && poruka(QStringLiteral("Ovi obeleženi nalozi se ne mogu izvesti:\n") +
                                          neispravni.join(u'\n') + QStringLiteral("\n\nIzvesti ostale naloge?"),
                                      vbYesNo | vbQuestion, QStringLiteral("E-Banking"), QString()) != vbYes)
    return;
  // The suggested name carries the day and month, for example "Nalozi 05.03" on 5 March, in the
  // home folder. Cancel and a blank name both end the export.
  const std::optional<QString> odgovor =
      unos(QStringLiteral("Unesite tačnu pitanju fajla za izvoz naloga"), QStringLiteral("Izvoz naloga u FX Client"),
           joinPath(homeFolder(), QStringLiteral("Nalozi ") + QDate::currentDate().toString(QStringLiteral("dd.MM"))));
  if (!odgovor || odgovor->trimmed().isEmpty()) return;
  // The name is completed before the test for an existing file, so the question about replacing
  // concerns the very file that will be written.
  const QString putanja = ImeFajlaNaloga(odgovor->trimmed());
  if (QFileInfo::exists(putanja) &&
      poruka(QStringLiteral("Fajl ") + putanja + QStringLiteral(" već postoji. Da li ga zamenjujete?"),
             vbYesNo | vbQuestion, QStringLiteral("E-Banking"), QString()) != vbYes)
    return;
  const XmlNaloga xml = NaloziXml(fajl.readAll(), nalozi);
  QString greska = xml.greska;
  // The file is saved only if the XML was made. greska starts with the error of the first step and
  // is handed to the second, so one message serves both failures.
  if (!xml.uspeh || !SnimiFajlNaloga(putanja, xml.bajtovi, greska)) {
    poruka(QStringLiteral("Izvoz naloga nije uspeo: ") + greska, vbCritical, QStringLiteral("E-Banking"), QString());
    return;
  }
  QString tekst = QStringLiteral("Završen izvoz naloga. Izvezeno %1 naloga. ").arg(xml.broj);
  // The bank's client is offered only where it is configured.
  const QString klijent = PutanjaPratecegPrograma(get(QStringLiteral("Opsti"), "FxClient"));
  if (klijent.isEmpty()) {
    poruka(tekst, vbOKOnly | vbInformation, QStringLiteral("E-Banking"), QString());
    return;
  }
  if (poruka(tekst + QStringLiteral("\nDa otvorim FxClient program??"), vbYesNo | vbInformation,
             QStringLiteral("E-Banking"), QString()) == vbYes)
    PokreniProgram(klijent, QFileInfo(klijent).absolutePath(), {});
}

// Index 0 saves the layout, 1 brings back the defaults. The defaults are put only into m_raspored
// and the boxes; the settings keep the earlier layout until it is saved with button 0.
void frmVirman::cmdUpisPod_Click(int indeks) {
  if (indeks == 1) {
    m_raspored = RasporedMatricnog::Osnovni();
    prikaziRaspored();
    return;
  }
  int i = 0;
  for (const KljucRasporeda& k : KljuceviRasporeda()) {
    bool ok = false;
    const int broj = m_txtRaspored[static_cast<size_t>(i++)]->text().trimmed().toInt(&ok);
    // A box that does not hold a whole number leaves its value in m_raspored unchanged, and the
    // other boxes are still taken over.
    if (ok) m_raspored.*k.vrednost = broj;
  }
  m_raspored.Zapamti();
}

void frmVirman::prikaziRaspored() {
  int i = 0;
  for (const KljucRasporeda& k : KljuceviRasporeda())
    m_txtRaspored[static_cast<size_t>(i++)]->setText(QString::number(m_raspored.*k.vrednost));
  m_chkEject->setChecked(m_raspored.eject);
  m_chkBold->setChecked(m_raspored.bold);
}

// Fills the detail boxes, the position label and the state of the buttons from the current row. It
// is the common last step of moving, saving, cancelling and deleting, and it copes with an empty
// recordset by clearing the boxes.
void frmVirman::prikaziTekuci() {
  const bool ima = !m_rs.bof() && !m_rs.eof();
  const NalogVirmana nalog = ima ? NalogIzReda(m_rs) : NalogVirmana();
  for (auto& [polje, kolona] : m_detalji) {
    QString tekst;
    if (ima && m_rs.hasField(kolona) && !m_rs.isNull(kolona)) {
      if (kolona == u"Iznos")
        tekst = tekstIznosa(m_rs.money(kolona));
      else if (kolona == u"dat_up" || kolona == u"DatValuta")
        tekst = (kolona == u"dat_up" ? nalog.datUp : nalog.datValuta).toString(QStringLiteral("dd.MM.yyyy"));
      else
        tekst = m_rs.text(kolona);
    }
    // setText also clears the box's modified flag. After this call upisi will therefore write only
    // the boxes typed in later, not the values just shown.
    polje->setText(tekst);
    polje->setEnabled(ima || m_menja);
  }
  // The position counts from 0, so the fifth of twelve orders is shown as "5 / 12"; without a
  // current row the label begins with 0.
  m_pozicija->setText(ima ? QStringLiteral("%1 / %2").arg(m_rs.position() + 1).arg(m_rs.recordCount())
                          : QStringLiteral("0 / %1").arg(m_rs.recordCount()));
  osveziStanje();
}

// While an order is being changed, marking and the copy option are switched off, since marking
// would write to the same row and move on.
void frmVirman::osveziStanje() {
  m_cmdSelekt->setEnabled(!m_menja);
  m_chkKopiraj->setEnabled(!m_menja);
}

// Like the other three moves, it first calls upisi for a change in progress, so that what was
// typed goes into the row it belongs to and not into the one moved to.
void frmVirman::prvi() {
  if (m_menja) upisi();
  m_rs.moveFirst();
  prikaziTekuci();
}
void frmVirman::prethodni() {
  if (m_menja) upisi();
  m_rs.movePrevious();
  // Stepping before the first row returns to it, so the window does not end up without a current
  // order; sledeci does the same at the other end.
  if (m_rs.bof()) m_rs.moveFirst();
  prikaziTekuci();
}
void frmVirman::sledeci() {
  if (m_menja) upisi();
  m_rs.moveNext();
  if (m_rs.eof()) m_rs.moveLast();
  prikaziTekuci();
}
void frmVirman::poslednji() {
  if (m_menja) upisi();
  m_rs.moveLast();
  prikaziTekuci();
}

// Starts a new order, either as a copy of the current one or with the payer filled in from the
// company's data. The row is only prepared here; upisi stores it and odustani drops it.
void frmVirman::novi() {
  QVariantList kopija;
  const bool kopiraj = m_chkKopiraj->isChecked() && !m_rs.bof() && !m_rs.eof();
  if (kopiraj)
    for (int c = 0; c < m_rs.fieldCount(); ++c) kopija << m_rs.value(c);
  m_rs.addNew();
  if (kopiraj) {
    // ID is skipped, so the new order does not take over the identifier of the one it was copied
    // from.
    for (int c = 0; c < m_rs.fieldCount(); ++c)
      if (m_rs.fieldName(c).compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0)
        m_rs.setValue(m_rs.fieldName(c), kopija[c]);
  } else {
    const Platilac p = PlatilacIzFirme();
    m_rs.setValue(u"zr", p.ziroRacun);
    // Names are limited to 35 characters. The second trim removes a space left at the end when the
    // cut falls between two words.
    m_rs.setValue(u"vfirma", p.naziv.trimmed().left(35).trimmed());
    m_rs.setValue(u"mesto", p.mesto.trimmed().left(35).trimmed());
    m_rs.setValue(u"sediste", p.mesto.trimmed().left(35).trimmed());
  }
  // These three are set after the copying, so a copied order too starts marked, without a date in
  // dat_up and with an amount of zero.
  m_rs.setValue(u"ok", true);
  m_rs.setValue(u"dat_up", QVariant());
  m_rs.setValue(u"Iznos", Money().toSqlValue());
  m_menja = true;
  prikaziTekuci();
  // A new row stands beyond the others: the boxes show the values set above.
  for (auto& [polje, kolona] : m_detalji) {
    if (!m_rs.hasField(kolona)) continue;
    const QVariant v = m_rs.value(kolona);
    // Values shown this way do not count as modified, but they are already in the row through
    // setValue, so upisi stores them all the same.
    polje->setText(kolona == u"Iznos" ? tekstIznosa(Money::fromVariant(v).value_or(Money())) : v.toString());
    polje->setEnabled(true);
  }
}

// Moves the typed boxes into the row and saves it. False means there was no row or the database
// refused; after a refusal m_menja and the modified flags stay, so the entry can be corrected or
// cancelled.
bool frmVirman::upisi() {
  // A row being added has no current position yet, so the test for a missing row must not apply to
  // it.
  const bool dodaje = m_rs.editMode() == EditMode::Add;
  if (!dodaje && (m_rs.bof() || m_rs.eof())) return false;
  for (auto& [polje, kolona] : m_detalji) {
    // Only boxes the user has typed in are written. The others may show a formatted value, and
    // writing that back could alter what is stored.
    if (!m_rs.hasField(kolona) || !polje->isModified()) continue;
    const QString tekst = polje->text().trimmed();
    QVariant vrednost = tekst;
    if (kolona == u"Iznos") {
      // An amount that cannot be read is stored as zero, and below, a date that does not exist,
      // such as 31.02.2024, is stored as null.
      vrednost = FormatPrograma::procitajIznos(tekst).value_or(Money()).toSqlValue();
    } else if (kolona == u"dat_up" || kolona == u"DatValuta") {
      const QDate d = QDate::fromString(tekst, QStringLiteral("dd.MM.yyyy"));
      vrednost = d.isValid() ? QVariant(d) : QVariant();
    }
    m_rs.setValue(kolona, vrednost);
  }
  // Without a pending edit there is nothing to save, and the method goes on to clear the state and
  // report success.
  if (m_rs.editMode() != EditMode::None && !m_rs.update()) {
    poruka(QStringLiteral("Greska kod unosa i izmene podataka. ") + m_konekcija.lastErrorText(), vbOKOnly, QString(),
           QString());
    return false;
  }
  m_menja = false;
  for (auto& [polje, kolona] : m_detalji) polje->setModified(false);
  prikaziTekuci();
  return true;
}

// Drops the pending edit, or the row being added, and then shows the stored values again over
// whatever was typed.
void frmVirman::odustani() {
  m_rs.cancelUpdate();
  m_menja = false;
  prikaziTekuci();
}

void frmVirman::obrisi() {
  if (m_rs.bof() || m_rs.eof()) return;
  if (poruka(QStringLiteral("Brisanje virmana?"), vbYesNo | vbQuestion, QStringLiteral("Virmani"), QString()) != vbYes)
    return;
  // A failed deletion is reported, and the method still goes on to show the current row.
  if (!m_rs.deleteCurrent()) PrijaviGreskuBaze(QStringLiteral("frmVirman.obrisi"), m_konekcija);
  // Deleting the last order leaves the position past the end, so the one now last becomes current.
  if (m_rs.eof()) m_rs.moveLast();
  prikaziTekuci();
}

// Turns the mark of the current order around, saves it at once and steps to the next one, so
// repeated clicks go down the list and stay on the last row.
void frmVirman::cmdSelekt_Click() {
  // m_menja is tested here too, because typing sets it in eventFilter without calling
  // osveziStanje, and the button can then still be enabled.
  if (m_rs.recordCount() == 0 || m_menja || m_rs.bof() || m_rs.eof()) return;
  const QVariant ok = m_rs.value(u"ok");
  // A null mark counts as unmarked, so the first click on such an order marks it.
  m_rs.setValue(u"ok", !(ok.isValid() && !ok.isNull() && Obelezen(ok)));
  if (!m_rs.update()) m_rs.cancelUpdate();
  m_rs.moveNext();
  if (m_rs.eof()) m_rs.moveLast();
  prikaziTekuci();
}

// Watches the grid, the print frame and the boxes of the detail and layout panes. Returning true
// consumes the event; focus events are passed on after the colouring, since the box still needs
// them for its cursor.
bool frmVirman::eventFilter(QObject* objekat, QEvent* dogadjaj) {
  if (objekat == m_frame3 && dogadjaj->type() == QEvent::MouseButtonDblClick) {
    // Lets the user reach the Epson button when the settings hide it. The setting itself changes
    // only when cmdEpson_Click prints.
    m_cmdEpson->setVisible(!m_cmdEpson->isVisible());
    m_cboLpt->setVisible(true);
    m_cboLpt->setCurrentIndex(0);
    return true;
  }
  if (objekat == m_grid && dogadjaj->type() == QEvent::KeyPress) {
    // Enter moves on to the next control, also from the grid.
    const int taster = static_cast<QKeyEvent*>(dogadjaj)->key();
    if (taster == Qt::Key_Return || taster == Qt::Key_Enter) {
      focusNextChild();
      return true;
    }
  }
  auto* polje = qobject_cast<QLineEdit*>(objekat);
  if (polje != nullptr && dogadjaj->type() == QEvent::FocusIn) {
    polje->selectAll();
    polje->setStyleSheet(QStringLiteral("background: yellow"));
  } else if (polje != nullptr && dogadjaj->type() == QEvent::FocusOut) {
    polje->setStyleSheet(QString());
  } else if (polje != nullptr && dogadjaj->type() == QEvent::KeyPress) {
    const int taster = static_cast<QKeyEvent*>(dogadjaj)->key();
    // Enter is handled before the change is started, so walking through the detail boxes with it
    // leaves the order untouched. Other keys set m_menja, but the row itself is changed only in
    // upisi.
    if (taster == Qt::Key_Return || taster == Qt::Key_Enter) {
      focusNextChild();
      return true;
    }
    // Editing a detail field starts the change of the order.
    if (!m_menja && polje->objectName().startsWith(u"txtVirman_")) m_menja = true;
  }
  return QWidget::eventFilter(objekat, dogadjaj);
}

}  // namespace orsek
