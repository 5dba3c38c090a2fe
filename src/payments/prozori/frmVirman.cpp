/*
 * Builds the payment-order window with its navigator and four panes, opens its orders and switches
 * between the panes. The constructor reads no orders; ucitaj must follow it, opening m_rs,
 * upgrading an older table where needed, and only then handing the recordset to the grid's model.
 * From then on the grid, the detail boxes and the prints share m_rs and its current row. A pane is
 * refreshed in izaberiTab whenever it comes to the front, whether by a click on its tab or from
 * code. Keys, focus and double-clicks pass through eventFilter, which also notes in m_menja that
 * an order is being changed.
 */
#include "payments/prozori/frmVirman.h"
#include "foundation/PorukaNeuspeha.h"

#include "dialogs/RadUToku.h"
#include "foundation/Connection.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlTipovi.h"
#include "payments/TabelaVirmana.h"
#include "payments/prozori/StampaVirmana.h"
#include "payments/prozori/frmVirmanPomoc.h"
#include "presentation/grid/TabelaModel.h"
#include "presentation/grid/UnosCelije.h"
#include "presentation/grid/clsGrid.h"
#include "presentation/report/frmIzvestaji.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace orsek {

namespace {

/// The grid's columns: caption, column, width in twips, right-aligned.
struct KolonaGrida {
  // Held as UTF-8, so it has to be read with fromUtf8; a Latin-1 reading would break letters such
  // as "š" and "ž".
  const char* natpis;
  // Looked up by name in the opened recordset; a column the table lacks is passed over.
  const char* kolona;
  // Zero gives the column a caption but keeps it hidden.
  int sirina;
};
// The order here is the order on the screen, whatever the order of the fields in the table.
// PodesiGrid gives each entry with a width the next free place from the left; entries of width 0
// take no place.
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
  // An empty caption puts no label beside the box, as for the second and third lines of a purpose
  // or a name.
  const char* natpis;
  const char* kolona;
};
// Position matters: the first eight entries, "vfirma" to "mest1", fill the left half of the form
// and the other eleven the right. An entry added among the first eight pushes "mest1" over to the
// right unless the limit in napraviDetalje moves too.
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

// One pixel is 15 twips, that is 1440 twips to the inch at 96 dots. The division drops the
// remainder: 960 gives 64 and 1300 gives 86.
int uPiksele(int twipova) {
  return twipova / 15;
}

}  // namespace

frmVirman::frmVirman(Connection& konekcija, QWidget* parent, PitanjaKorisniku& pitanja)
    : QWidget(parent, Qt::Window), m_konekcija(konekcija), m_pitanja(pitanja) {
  setObjectName(QStringLiteral("frmVirman"));
  setWindowTitle(QStringLiteral("Virmani"));
  // Closing the window also deletes it, so it has to be created with new, and a pointer kept to it
  // is dead after the close.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(uPiksele(9465), uPiksele(6480));
  // These three functions are called only when something is printed, so they can be replaced at
  // any time after the constructor.
  noviIzvestaj = [this] { return frmIzvestaji::novi(m_pitanja); };
  ciljStampe = [](int indeks) { return CiljPorta(indeks); };
  // Both the printer's name and its make and model are searched, without regard to case, because a
  // user can give a printer a name that doesn't tell its maker. The default printer is tried
  // first, which often saves listing them all.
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
  // The table holds methods that take nothing and return void. upisi returns bool and doesn't fit,
  // so its button is connected separately below.
  const std::pair<const char*, void (frmVirman::*)()> dugmad[] = {
      {"|<", &frmVirman::prvi},      {"<", &frmVirman::prethodni}, {">", &frmVirman::sledeci},
      {">|", &frmVirman::poslednji}, {"Novi", &frmVirman::novi},   {"Odustani", &frmVirman::odustani},
      {"Briši", &frmVirman::obrisi},
  };
  for (const auto& [natpis, akcija] : dugmad) {
    auto* d = new QPushButton(QString::fromUtf8(natpis), this);
    // The object name comes from the caption, for instance "navNovi", so a changed caption also
    // changes the name by which the button can be found.
    d->setObjectName(QStringLiteral("nav") + QString::fromUtf8(natpis));
    connect(d, &QPushButton::clicked, this, akcija);
    navigator->addWidget(d);
  }
  auto* upis = new QPushButton(QStringLiteral("Upis"), this);
  upis->setObjectName(QStringLiteral("navUpis"));
  // The result can be dropped here: a refused amount or a failed write has already been told to
  // the user inside upisi.
  connect(upis, &QPushButton::clicked, this, [this] { upisi(); });
  navigator->addWidget(upis);
  auto* stampa = new QPushButton(QStringLiteral("Štampa"), this);
  stampa->setObjectName(QStringLiteral("navStampa"));
  connect(stampa, &QPushButton::clicked, this, [this] {
    // From the print pane it prints; elsewhere it shows the options first.
    if (m_tabovi->currentIndex() == 2) {
      StampajVirmane();
    } else {
      // The change of pane runs at once, so the marked count and the stored options are already in
      // place when the focus reaches the print button.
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
  m_model = new TabelaModel(this, m_pitanja);
  m_model->postaviLogickaPolja(LogickaPolja(&SqlTabeleVirman));
  // The same kind of number that upisi asks for, so an amount is held to one rule in the grid and
  // in the detail box.
  m_model->postaviVrstuBroja(QStringLiteral("Iznos"), VrstaBroja::PozitivanIznos);
  // The order in which the panes are added fixes their numbers, 0 to 3. izaberiTab, ucitaj and the
  // navigator's print button use these numbers directly.
  m_tabovi->addTab(m_grid, QStringLiteral("&1. Tabela"));
  m_tabovi->setTabToolTip(0, QStringLiteral("Tabelarni prikaz podataka"));
  m_tabovi->addTab(napraviDetalje(), QStringLiteral("&2. Detalji"));
  m_tabovi->setTabToolTip(1, QStringLiteral("Detaljni prikaz stavki"));
  m_tabovi->addTab(napraviStampu(), QStringLiteral("&3. Stampa"));
  m_tabovi->setTabToolTip(2, QStringLiteral("Štampa virmana"));
  m_tabovi->addTab(napraviRaspored(), QStringLiteral("Podesavanje"));
  raspored->addWidget(m_tabovi, 1);
  // Connected last on purpose: adding the first tab already changes the current index, and
  // izaberiTab would then run before the panes and the recordset are ready.
  connect(m_tabovi, &QTabWidget::currentChanged, this, &frmVirman::izaberiTab);
}

frmVirman::~frmVirman() {
  // m_rs is a member and is destroyed before the base class deletes the child widgets and the
  // model. Without this the model would for a while point to a recordset that is gone.
  m_model->postaviRecordset(nullptr);
  // The shared grid helper lets go of this window's grid and orders.
  if (gGrid && gGrid->grdTabela() == m_grid) gGrid->setGrdTabela(nullptr);
  // Another window opened later may have set the helper to its own orders, so it is cleared only
  // while it still points here.
  if (gGrid && gGrid->rsGrid == &m_rs) gGrid->rsGrid = nullptr;
}

// Makes one box for each entry of kDetalji and keeps it with its column in m_detalji.
// prikaziTekuci, novi and upisi go through that list, so a new entry is shown and saved without
// further code unless its value needs a conversion, as amounts and dates do.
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
  // Row 0 is taken by the title and the form number.
  int red = 1;
  int i = 0;
  for (const PoljeDetalja& p : kDetalji) {
    auto* polje = new QLineEdit(okvir);
    // eventFilter knows the detail boxes by this prefix and starts a change only in them; the two
    // must stay the same.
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
    // red counts on through both halves, so the right one is brought back up. "zr" at i = 8 has
    // red 9 and goes to row 2; "dat_up" at i = 18 has red 19 and goes to row 12. The left half
    // keeps rows 1 to 8.
    const int r = desno ? red - 8 + 1 : red;
    if (*p.natpis != '\0') mreza->addWidget(new QLabel(QString::fromUtf8(p.natpis), okvir), r, kolona);
    mreza->addWidget(polje, r, kolona + 1);
    ++red;
    ++i;
  }
  mreza->addWidget(new QLabel(QStringLiteral("(pečat i potpis dužnika)"), okvir), 20, 0);
  return okvir;
}

QWidget* frmVirman::napraviStampu() {
  auto* okvir = new QWidget(this);
  okvir->setObjectName(QStringLiteral("picOkvir2"));
  auto* raspored = new QHBoxLayout(okvir);
  auto* frame1 = new QGroupBox(QStringLiteral("Vrsta virmana"), okvir);
  auto* r1 = new QVBoxLayout(frame1);
  const char* papiri[] = {"Pojedinacni", "U nizu (perforirani)"};
  // The index is also the value stored under "Papir": 0 for single forms, 1 for the continuous
  // ones.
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
    // clicked is sent for a user's click and for click(), but not for setChecked. Code that
    // changes the size must therefore call click(), or m_velicina stays behind the button shown.
    connect(m_optVelicina[i], &QRadioButton::clicked, this, [this, i] {
      // The paper is switched only at the moment of the click and can be changed back afterwards.
      // When the options are loaded the size comes after the paper, so a stored size of Laserski
      // overrides a stored paper of 0.
      if (i == Laserski) m_optPapir[1]->setChecked(true);
      m_velicina = i;
    });
    r2->addWidget(m_optVelicina[i]);
  }
  // Agrees with the initial 0 in m_velicina, which setChecked doesn't touch.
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
  m_frame3->installEventFilter(this);
  auto* r3 = new QVBoxLayout(m_frame3);
  m_optStampa[1] = new QRadioButton(QStringLiteral("Svi &obelezeni"), m_frame3);
  m_optStampa[0] = new QRadioButton(QStringLiteral("&Jedan virman"), m_frame3);
  // Button 1 is laid out above button 0, but the indices keep their meaning: 0 prints the current
  // order, 1 the marked ones.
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
  // The position in the list is what is stored under "Lpt" and handed to ciljStampe, so the order
  // of the items can't be changed freely.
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

QWidget* frmVirman::napraviRaspored() {
  auto* okvir = new QWidget(this);
  okvir->setObjectName(QStringLiteral("picOkvir3"));
  auto* mreza = new QGridLayout(okvir);
  mreza->addWidget(new QLabel(QStringLiteral("Podesavanje rasporeda kolona za Matricni stampac"), okvir), 0, 0, 1, 4);
  int i = 0;
  // The boxes are kept in the order of KljuceviRasporeda, without their keys. prikaziRaspored and
  // cmdUpisPod_Click walk the same list and match box to key by position alone.
  for (const KljucRasporeda& k : KljuceviRasporeda()) {
    auto* polje = new QLineEdit(okvir);
    polje->setObjectName(QStringLiteral("txt") + QString::fromLatin1(k.kljuc));
    polje->installEventFilter(this);
    m_txtRaspored.push_back(polje);
    // Two keys share a row: i = 0 goes to row 1, columns 0 and 1; i = 5 goes to row 3, columns 2
    // and 3. Sixteen keys fit before the check boxes in row 9.
    mreza->addWidget(new QLabel(QString::fromUtf8(k.natpis), okvir), 1 + i / 2, (i % 2) * 2);
    mreza->addWidget(polje, 1 + i / 2, (i % 2) * 2 + 1);
    ++i;
  }
  m_chkEject = new QCheckBox(QStringLiteral("Izbaci papir posle štampe"), okvir);
  m_chkEject->setObjectName(QStringLiteral("chkEject"));
  m_chkBold = new QCheckBox(QStringLiteral("Podebljana slova (Bold)"), okvir);
  m_chkBold->setObjectName(QStringLiteral("chkBold"));
  // A check box changes m_raspored at once, and so the next dot-matrix print. The numbers in the
  // boxes get there only through the save button.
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

bool frmVirman::ucitaj() {
  // The defaults go in first and the stored settings are read over them; the boxes are filled only
  // after both.
  m_raspored = RasporedMatricnog::Osnovni();
  m_raspored.Ucitaj();
  prikaziRaspored();
  // The orders read tell the table's layout: an older one is brought up to
  // date once the currency is asked, and the orders are read again.
  std::optional<RadUToku> rad;
  if (!otvoriVirmane(rad)) return false;
  if (TrebaPromenaStruktureVirmana(m_rs)) {
    // The busy bar goes before the question is asked. With rad empty, otvoriVirmane puts up a new
    // one for the second reading.
    rad.reset();
    std::optional<QString> valuta;
    // Asks again until the currency mark is accepted. Cancelling also ends the loop, and the
    // upgrade then gets an empty mark.
    do {
      valuta =
          m_pitanja.unesiTekst(QStringLiteral("Promena strukture virmana"),
                               QStringLiteral("Unesite oznaku osnovne Valute u kojoj se vrši plaćanje (EUR, DIN ...)"),
                               QStringLiteral("EUR"));
    } while (valuta && !OznakaValuteIspravna(*valuta));
    // An upgrade that fails is reported and the window opens on the older layout.
    if (PromenaStruktureVirmana(m_konekcija, valuta.value_or(QString()), m_pitanja) && !otvoriVirmane(rad))
      return false;
  }
  // A table whose only order has an amount of zero is emptied. An order whose amount is NULL
  // stays, and so does a zero one when there are others beside it.
  if (m_rs.recordCount() == 1 && m_rs.money(u"Iznos").isZero() && !m_rs.isNull(u"Iznos")) m_rs.deleteCurrent();
  m_rs.moveFirst();
  PodesiGrid();
  m_tabovi->setCurrentIndex(1);
  // The line above signals only a change of pane. The direct call covers the case where pane 1 was
  // already in front, so the grid is disabled and the detail filled either way.
  izaberiTab(1);
  prikaziTekuci();
  return true;
}

bool frmVirman::otvoriVirmane(std::optional<RadUToku>& rad) {
  // A bar already standing is kept. It hangs on the parent, since this window isn't yet shown
  // while its orders are being read.
  if (!rad) rad.emplace(parentWidget(), QStringLiteral("Učitavanje virmana u toku..."));
  if (OtvoriVirmane(m_konekcija, m_rs)) return true;
  rad.reset();
  // A cause outside the program (a damaged file, a lost server) in its own
  // sentence, without a number; the program's own fault with its number.
  QString tekst = PorukaSpoljnogNeuspeha(m_konekcija).isEmpty() ? QString() : PorukaGreskeKomande(m_konekcija);
  if (tekst.isEmpty()) {
    // Number and text are taken before PostojiTabela, which uses the same connection and could
    // replace the last error with its own.
    const int broj = m_konekcija.lastErrorNumber();
    const QString opis = m_konekcija.lastErrorText();
    tekst = QStringLiteral("Greška kod učitavanja programa za štampu virmana: %1\n%2")
                .arg(broj)
                .arg(PostojiTabela(kVirman, &m_konekcija)
                         ? opis
                         : QStringLiteral("Tabela Virman ne postoji u selektovanoj bazi podataka"));
  }
  m_pitanja.pitaj(tekst, vbOKOnly);
  return false;
}

void frmVirman::PodesiGrid() {
  m_model->postaviRecordset(&m_rs, DozvoleTabele{true, true, false});
  m_grid->setModel(m_model);
  QHeaderView* zaglavlje = m_grid->horizontalHeader();
  // Everything is hidden first, so a field of the table that kKoloneGrida doesn't name stays out
  // of sight.
  for (int c = 0; c < m_model->columnCount(); ++c) m_grid->setColumnHidden(c, true);
  int mesto = 0;
  for (const KolonaGrida& k : kKoloneGrida) {
    const int c = m_rs.fieldIndex(QString::fromLatin1(k.kolona));
    // An order table left on the older layout may lack some of the columns; the others then close
    // up without a gap.
    if (c < 0) continue;
    m_model->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(k.natpis));
    if (k.sirina == 0) continue;
    m_grid->setColumnHidden(c, false);
    m_grid->setColumnWidth(c, uPiksele(k.sirina));
    // moveSection counts places on the screen, not fields, and every move shifts the columns after
    // it. The present place is therefore asked for each time. "ok" goes to 0 and "Iznos" to 1,
    // wherever they stand in the table.
    zaglavlje->moveSection(zaglavlje->visualIndex(c), mesto++);
  }
  // The widths given are the least: a column whose values or caption are
  // wider (the date in the program's form) widens to show them whole, once
  // its pane is first shown (the window opens on the detail).
  m_koloneRasirene = false;
  // One helper serves all the windows. It is made anew when there is none or when it puts its
  // questions through another object than this window does, and it then belongs to the window
  // opened last.
  if (!gGrid || &gGrid->pitanja() != &m_pitanja) gGrid = std::make_unique<clsGrid>(nullptr, m_pitanja);
  gGrid->rsGrid = &m_rs;
  gGrid->setGrdTabela(m_grid);
}

void frmVirman::izaberiTab(int indeks) {
  if (m_tabovi->currentIndex() != indeks) {
    // The change signals currentChanged, which calls this method again with the index already in
    // place. Returning here keeps the refresh from running twice.
    m_tabovi->setCurrentIndex(indeks);
    return;
  }
  // The grid shows the orders only on its own pane; the detail is read anew.
  m_grid->setEnabled(indeks == 0);
  // Pane 3 has no branch, so numbers typed into the layout but not yet saved survive a change of
  // pane.
  if (indeks == 0) {
    m_model->osvezi();
    // Widened once for each PodesiGrid, so widths the user sets later are not undone on the next
    // visit.
    if (!m_koloneRasirene) GridRasiriKolone(*m_grid);
    m_koloneRasirene = true;
  } else if (indeks == 1) {
    prikaziTekuci();
  } else if (indeks == 2) {
    PrikaziObelezene();
    UcitajOpcijeStampe();
  }
}
bool frmVirman::eventFilter(QObject* objekat, QEvent* dogadjaj) {
  // A double-click on the print frame shows or hides the Epson button, which the stored settings
  // may have hidden. The port list is shown in both cases and goes back to "LPT1:".
  if (objekat == m_frame3 && dogadjaj->type() == QEvent::MouseButtonDblClick) {
    m_cmdEpson->setVisible(!m_cmdEpson->isVisible());
    m_cboLpt->setVisible(true);
    m_cboLpt->setCurrentIndex(0);
    return true;
  }
  if (objekat == m_grid && dogadjaj->type() == QEvent::KeyPress) {
    // Enter moves on to the next control, also from the grid; in a cell
    // being edited it is the grid's.
    const int taster = static_cast<QKeyEvent*>(dogadjaj)->key();
    if (taster == Qt::Key_Return || taster == Qt::Key_Enter) {
      // The key is consumed either way, so the table view never acts on it; only the step to the
      // next control depends on whether a cell is being edited.
      if (!UnosCelijeUToku()) focusNextChild();
      return true;
    }
  }
  // Null for the grid and the frame, so what follows concerns only the detail and layout boxes.
  // The focus events are not consumed, and the box still handles them itself.
  auto* polje = qobject_cast<QLineEdit*>(objekat);
  if (polje != nullptr && dogadjaj->type() == QEvent::FocusIn) {
    polje->selectAll();
    polje->setStyleSheet(QStringLiteral("background: yellow"));
  } else if (polje != nullptr && dogadjaj->type() == QEvent::FocusOut) {
    polje->setStyleSheet(QString());
  } else if (polje != nullptr && dogadjaj->type() == QEvent::KeyPress) {
    const int taster = static_cast<QKeyEvent*>(dogadjaj)->key();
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
