/*
 * Runs the window where a month's IOPPD report is filled, edited, totalled, printed and exported.
 * OtvoriIOPPD reads the typed month into m_podaci and vezi attaches its recordsets to the header
 * grid and the row grid; every command that changes data then reads them again. An edited cell
 * passes through ModelRedovaIOPPD, which asks the window for permission and defaults and
 * afterwards calls posleIzmene, where a typed gross or net starts the recalculation. The current
 * header id, m_tekuceZaglavljeId, links the two grids: new rows, the basis-97 rebuild, the file
 * and the print all use it. Models must be detached from the recordsets before these are reopened
 * or destroyed.
 */
#include "ioppd/frmIOPD.h"
#include "foundation/FormatPrograma.h"

#include "calculation/NetoBruto.h"
#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "dialogs/RadUToku.h"
#include "dialogs/SirinaPolja.h"
#include "foundation/Connection.h"
#include "foundation/ConnectionString.h"
#include "foundation/ErrorReport.h"
#include "foundation/Firma.h"
#include "foundation/Globals.h"
#include "foundation/Poruka.h"
#include "foundation/PrateciProgrami.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlTipovi.h"
#include "ioppd/DodatniRedoviIOPPD.h"
#include "ioppd/FajlIOPPD.h"
#include "ioppd/OsnoviIsplate.h"
#include "ioppd/PitanjaIOPPD.h"
#include "ioppd/PopuniIOPPD.h"
#include "ioppd/PreracunajOsnovId97.h"
#include "ioppd/TabeleIOPPD.h"
#include "ioppd/UpitiIOPPD.h"
#include "ioppd/ZapisRedaIOPPD.h"
#include "ioppd/frmIOPPDOsnov.h"
#include "presentation/export/DijalogSlanja.h"
#include "presentation/grid/TabelaModel.h"
#include "presentation/grid/clsGrid.h"
#include "presentation/report/Izvestaji.h"
#include "presentation/report/frmIzvestaji.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace orsek {

const QString kNaslovIOPPD = QStringLiteral("Obrazac IOPPD");

/// The row grid's model: the edit lock and the defaults of a row added by
/// hand come from the window, which also acts once a cell has changed.
class ModelRedovaIOPPD : public TabelaModel {
 public:
  using TabelaModel::TabelaModel;
  // Asked for each cell the base model would let the user edit. When it is not set, the base
  // model's answer stands.
  std::function<bool(int red, const QString& polje)> mozeIzmenu;
  // Called before the first value goes into the new-row line; false refuses that value.
  std::function<bool()> predUpisNovog;
  // Called after a value has been accepted, with the row's position and the field's name.
  std::function<void(int red, const QString& polje)> posleIzmene;

  // The window can take the edit right away but never grant it: a cell that the base model holds
  // read-only stays so.
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = TabelaModel::flags(index);
    if ((f & Qt::ItemIsEditable) && mozeIzmenu && !mozeIzmenu(index.row(), polje(index.column())))
      f &= ~Qt::ItemIsEditable;
    return f;
  }

  // The order matters: a new row first gets its defaults, then the typed value, and the window
  // reacts last, when the model already holds both. A refusal at either of the first two steps
  // leaves posleIzmene uncalled.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override {
    if (!index.isValid() || role != Qt::EditRole) return false;
    const int zaglavlje = kolona(QStringLiteral("ZaglavljeID"));
    // An empty ZaglavljeID on the new-row line means that the defaults are not in yet. They fill
    // that field, so the next cells typed in the same row do not ask for them again.
    if (index.row() == redNovog() && zaglavlje >= 0 && vrednost(index.row(), zaglavlje).toString().isEmpty() &&
        predUpisNovog && !predUpisNovog())
      return false;
    if (!TabelaModel::setData(index, value, role)) return false;
    if (posleIzmene) posleIzmene(index.row(), polje(index.column()));
    return true;
  }

  /// Puts a value into a cell without the window's handling.
  bool postavi(int red, const QString& ime, const QVariant& v) {
    // The call names the base class on purpose. Going through this class's setData would call
    // posleIzmene again for each value that the window itself puts in.
    const int k = kolona(ime);
    return k >= 0 && TabelaModel::setData(index(red, k), v, Qt::EditRole);
  }

  // Case is ignored because the spelling of a field differs between places: the column list has
  // "PPio" where the row reader has "PPIO". Returns -1 when the recordset has no such field.
  int kolona(const QString& ime) const {
    for (int i = 0; i < columnCount(); ++i)
      if (polje(i).compare(ime, Qt::CaseInsensitive) == 0) return i;
    return -1;
  }
};

namespace {

/// A drop-down list over a recordset for a code column of the row grid
/// (ddRadnik: "Šifra", "Prezime i ime"; ddOsnovi: "Šifra", "Opis"): each
/// entry shows the code and its name, and the code goes into the cell.
class ListaDelegat : public QStyledItemDelegate {
 public:
  // The recordset is held by reference and the field names by pointer, so both must outlive the
  // delegate. The window passes its own m_podaci lists and string literals.
  ListaDelegat(Recordset& lista, const char16_t* sifra, const char16_t* naziv, QObject* roditelj)
      : QStyledItemDelegate(roditelj), m_lista(lista), m_sifra(sifra), m_naziv(naziv) {}

  QWidget* createEditor(QWidget* roditelj, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* c = new QComboBox(roditelj);
    c->setEditable(true);
    // The list is built anew for each editor, so it shows what the recordset holds at that moment.
    // A closed recordset gives an empty list in which a code can still be typed.
    for (int r = 0; m_lista.isOpen() && r < m_lista.recordCount(); ++r) {
      const RecordView z(m_lista, r);
      const QString sifra = z.value(m_sifra).toString();
      c->addItem(sifra + QStringLiteral(" - ") + z.value(m_naziv).toString(), sifra);
    }
    return c;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* c = static_cast<QComboBox*>(editor);
    const QString v = index.data(Qt::EditRole).toString();
    // The search goes by the stored code, not by the shown text. A code missing from the list is
    // shown as it stands, so opening the editor does not lose it.
    const int i = c->findData(v);
    if (i >= 0)
      c->setCurrentIndex(i);
    else
      c->setEditText(v);
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    auto* c = static_cast<QComboBox*>(editor);
    // A typed text that is no entry goes in as typed (the code check follows).
    const int i = c->findText(c->currentText());
    // An entry gives its stored code, so "0012 - Ime" gives "0012". Other text is cut at the first
    // space: "12 abc" gives "12", which posleIzmene then looks up as "0012" in the employee
    // column.
    model->setData(index, i >= 0 ? c->itemData(i) : QVariant(c->currentText().section(u' ', 0, 0)), Qt::EditRole);
  }

 private:
  Recordset& m_lista;
  const char16_t* m_sifra;
  const char16_t* m_naziv;
};

const std::array<KolonaIOPPD, 16> kKoloneZaglavlja{{
    {"Broj prijave", "ZaglavljeID"},
    {"Izmenjena", "Izmenjena"},
    {"Godina", "Godina"},
    {"Mjesec", "Mjesec"},
    {"Naziv", "Naziv"},
    {"PIB", "PIB"},
    {"Telefon", "Telefon"},
    {"E-mail", "email"},
    {"Podnosilac PIB", "PodnosilacPIB"},
    {"Podnosilac Ime", "PodnosilacNaziv"},
    {"Datum Prijema", "DatumPrijema"},
    {"Ukupan Broj Zaposlenih", "UkupanBrojZaposlenih"},
    {"Broj Zaposlenih Invalida", "BrojZaposlenihInval"},
    {"Stopa", "Stopa"},
    {"Osnovica", "Osnovica"},
    {"Iznos za Invalide", "Iznos"},
}};

// The order is more than the look of the grid: IzracunajZbiroveIOPPD puts the first total under
// entry 8, "Bruto", and the next ones under the entries that follow. A column inserted before or
// among the amounts shifts the totals unless that start is changed too.
const std::array<KolonaIOPPD, 23> kKoloneRedova{{
    {"Godina", "Godina"},
    {"Mjesec", "Mjesec"},
    {"Radnik sifra", "Radnik"},
    {"PIB Radnika", "PIB"},
    {"Prezime i Ime", "PrezimeIIme"},
    {"Šifra Osnova", "OsnovID"},
    {"Od", "PeriodOd"},
    {"Do", "PeriodDo"},
    {"Bruto Osnovica", "Bruto"},
    {"Porez", "Porez"},
    {"PIO", "PIO"},
    {"Zdravstvo", "Zdravstvo"},
    {"Nezaposleni", "Nezaposleni"},
    {"Poslodavac Pio", "PPio"},
    {"Poslodavac Zdravstvo", "PZdravstvo"},
    {"Poslodavac Nezaposleni", "PNezaposleni"},
    {"Fond Rada", "PFondRada"},
    {"Neto", "Neto"},
    {"Broj", "Broj"},
    {"Status", "Status"},
    {"Broj prijave", "ZaglavljeID"},
    {"Datum Isplate", "DatumIsplate"},
    {"Izvor", "izvor"},
}};

/// Shows the listed fields in the listed order under their captions and
/// hides the recordset's other fields.
template <std::size_t N>
void urediKolone(QTableView* view, TabelaModel* model, const std::array<KolonaIOPPD, N>& kolone) {
  QHeaderView* h = view->horizontalHeader();
  // Every column is hidden first, so a field that the list does not name stays out of sight even
  // when the query returns it.
  for (int i = 0; i < model->columnCount(); ++i) view->setColumnHidden(i, true);
  int mesto = 0;
  for (const KolonaIOPPD& k : kolone) {
    for (int i = 0; i < model->columnCount(); ++i) {
      if (model->polje(i).compare(QLatin1String(k.polje), Qt::CaseInsensitive) != 0) continue;
      model->setHeaderData(i, Qt::Horizontal, QString::fromUtf8(k.naslov));
      view->setColumnHidden(i, false);
      // moveSection works with visual positions, so the column's present place is looked up first.
      // The target advances only when a field is found, so a listed field that the recordset lacks
      // leaves no gap.
      h->moveSection(h->visualIndex(i), mesto++);
    }
  }
  GridRasiriKolone(*view);
}

QPushButton* dugme(QWidget* roditelj, const char* ime, const char* natpis, const char* savet) {
  auto* b = new QPushButton(QString::fromUtf8(natpis), roditelj);
  b->setObjectName(QString::fromLatin1(ime));
  if (savet != nullptr) b->setToolTip(QString::fromUtf8(savet));
  // Push buttons in a QDialog are auto-default otherwise, and Enter could press one of them. Here
  // Enter is meant to move the focus, as keyPressEvent does.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// The report window, the file choice and the basis editor are reached through replaceable
// functions, and these are their defaults. otvoriM4 gets no default here, so the M4 button does
// nothing until it is set.
frmIOPD::frmIOPD(KontekstIOPPD kt, QWidget* parent) : QDialog(parent), m_kt(kt) {
  setObjectName(QStringLiteral("frmIOPD"));
  setWindowTitle(kNaslovIOPPD);
  noviIzvestaj = [] { return frmIzvestaji::novi(); };
  izborFajla = [this](const QString& predlog) { return IzborFajlaZaSlanje(this, predlog); };
  prikaziOsnove = [this](Recordset& osnovi) {
    frmIOPPDOsnov editor(m_kt.konekcija, m_kt.pitanja, this);
    editor.Prikaz(&osnovi, m_kt.tekuci.gTekucaGodina.toInt());
  };
  napraviProzor();
}

// The models are children of the window, and Qt deletes children after the window's own members
// are gone. Without this detaching they would outlive the recordsets in m_podaci that they point
// to.
frmIOPD::~frmIOPD() {
  m_modelRedova->postaviRecordset(nullptr);
  m_modelZaglavlja->postaviRecordset(nullptr);
}

const std::array<KolonaIOPPD, 23>& frmIOPD::KoloneRedova() {
  return kKoloneRedova;
}

TabelaModel& frmIOPD::modelRedova() const {
  return *m_modelRedova;
}

// Finds the button by its object name, so the names given in napraviProzor must stay as they are.
// Gives null for an unknown name.
QPushButton* frmIOPD::dugme(const QString& ime) const {
  return findChild<QPushButton*>(ime);
}

// Builds the controls first and connects them at the end, so that no signal reaches a handler
// while a grid or a model it uses is still missing. The grids stay without data until OtvoriIOPPD
// runs.
void frmIOPD::napraviProzor() {
  auto* picture1 = new QWidget(this);
  picture1->setObjectName(QStringLiteral("Picture1"));
  auto* gore = new QHBoxLayout(picture1);
  m_txtGodina = new QLineEdit(picture1);
  m_txtGodina->setObjectName(QStringLiteral("txtGodina"));
  m_txtGodina->setMaxLength(4);
  SirinaZaCifre(*m_txtGodina, 4);
  m_txtMesec = new QLineEdit(picture1);
  m_txtMesec->setObjectName(QStringLiteral("txtMesec"));
  m_txtMesec->setMaxLength(2);
  SirinaZaCifre(*m_txtMesec, 2);
  m_chkIzmene = new QCheckBox(QStringLiteral("Dozvoli izmene"), picture1);
  m_chkIzmene->setObjectName(QStringLiteral("chkIzmene"));
  gore->addWidget(new QLabel(QStringLiteral("Godina:"), picture1));
  gore->addWidget(m_txtGodina);
  gore->addWidget(new QLabel(QStringLiteral("Mjesec:"), picture1));
  gore->addWidget(m_txtMesec);
  gore->addWidget(m_chkIzmene);
  // The status filter is kept but not offered.
  const char* statusi[] = {"Svi", "Novozaposleni", "Redovni"};
  for (int i = 0; i < 3; ++i) {
    m_optStatus[static_cast<std::size_t>(i)] = new QRadioButton(QString::fromLatin1(statusi[i]), picture1);
    m_optStatus[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("optStatus%1").arg(i));
    m_optStatus[static_cast<std::size_t>(i)]->setVisible(false);
    connect(m_optStatus[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] { optStatus_Click(i); });
  }
  m_optStatus[0]->setChecked(true);
  m_optStatus[0]->setToolTip(QStringLiteral("Prikaz svih radnika"));
  m_optStatus[2]->setToolTip(QStringLiteral("Prikaz svih radnika osim novozaposlenih"));
  gore->addStretch();

  QPushButton* popuni =
      ::orsek::dugme(picture1, "cmdPopuni", "&Popuni",
                     "Popuni obrazaca na osnovu podataka iz obračuna (ovim se postojeću podaci brišu)");
  QPushButton* novi = ::orsek::dugme(
      picture1, "cmdNoviIOPPD", "&Novi",
      "Novi obrazac IOPPD (ovo radite samo ako još niste napravili obračun za mjesec a treba Vam obrazac)");
  QPushButton* dodaj = ::orsek::dugme(picture1, "cmdDodaj", "&Dodaj", "Dodaj Penzinere, kiriju ili honorar");
  QPushButton* dodaj97 = ::orsek::dugme(picture1, "btnDodaj97", "Dodaj 97", nullptr);
  QPushButton* m4 =
      ::orsek::dugme(picture1, "cmdM4", "M4", "Pregled i štampa tabela za M4 obrazac - podaci iz IOPPD-a");
  QPushButton* stampa = ::orsek::dugme(picture1, "cmdStampa0", "Stampa", "Stampa obrasca IOPPD");
  QPushButton* snimi = ::orsek::dugme(picture1, "cmdStampa2", "&Snimi",
                                      "Snimanje podataka (za slanje u elektronskom obliku u Poresku Upravu)");
  QPushButton* excel = ::orsek::dugme(picture1, "cmdStampa3", "&Excel", "Snimanje obrasca u Excel");
  NatpisiIzvoz(*excel);
  QPushButton* fajl = ::orsek::dugme(picture1, "cmdFajl", "&CSV", "Snimanje podataka za slanje u CSV ili Excel fajl");
  QPushButton* osnovi = ::orsek::dugme(picture1, "cmdOsnovi", "Šifre Osnova", "Otvori šifarnik osnova isplate");
  QPushButton* izlaz = ::orsek::dugme(picture1, "cmdIzlaz", "&Izlaz", "Zatvori masku i odustani od štampe");
  for (QPushButton* b : {popuni, novi, dodaj, dodaj97, m4, stampa, snimi, excel, fajl, osnovi, izlaz})
    gore->addWidget(b);

  m_grdZagl = new QTableView(this);
  m_grdZagl->setObjectName(QStringLiteral("grdZagl"));
  m_grdZagl->setMaximumHeight(110);
  m_modelZaglavlja = new TabelaModel(this);
  m_modelZaglavlja->postaviLogickaPolja(LogickaPolja(&SqlTabeleIOPDobr));
  m_grdZagl->setModel(m_modelZaglavlja);
  m_grid = new QTableView(this);
  m_grid->setObjectName(QStringLiteral("grid"));
  m_modelRedova = new ModelRedovaIOPPD(this);
  m_grid->setModel(m_modelRedova);
  // Lets eventFilter see Escape and Delete before the grid handles them.
  m_grid->installEventFilter(this);
  m_ddRadnik = new ListaDelegat(m_podaci.radnici, u"Radnik", u"Ime", this);
  m_ddOsnovi = new ListaDelegat(m_podaci.osnovi, u"OsnovID", u"Opis", this);
  // The footer is a second table with one row. It has a column for each grid column, and the two
  // connections below keep its widths and its scroll position with the grid's.
  m_podnozje = new QStandardItemModel(1, 0, this);
  m_podnozjeView = new QTableView(this);
  m_podnozjeView->setObjectName(QStringLiteral("podnozje"));
  m_podnozjeView->setModel(m_podnozje);
  m_podnozjeView->horizontalHeader()->hide();
  m_podnozjeView->verticalHeader()->hide();
  m_podnozjeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_podnozjeView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_podnozjeView->setFixedHeight(m_podnozjeView->verticalHeader()->defaultSectionSize() + 4);
  connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int i, int, int sirina) { m_podnozjeView->setColumnWidth(i, sirina); });
  connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, m_podnozjeView->horizontalScrollBar(),
          &QScrollBar::setValue);

  auto* sve = new QVBoxLayout(this);
  sve->addWidget(picture1);
  sve->addWidget(m_grdZagl);
  sve->addWidget(m_grid, 1);
  sve->addWidget(m_podnozjeView);

  m_modelRedova->mozeIzmenu = [this](int red, const QString& polje) {
    Recordset& rs = m_podaci.redovi;
    // The new-row line lies past the last record, so it has no izvor and counts as typed in. It
    // can be edited whenever the edit box is ticked.
    const QString izvor = red < rs.recordCount() ? RecordView(rs, red).value(u"izvor").toString() : QString();
    return IzmenaCelijeDozvoljena(m_izmeneDozvoljene, m_kt.podesavanja.gIoppdDozvoliIzmene, izvor, polje);
  };
  m_modelRedova->predUpisNovog = [this] { return predUpisNovog(); };
  m_modelRedova->posleIzmene = [this](int red, const QString& polje) { posleIzmene(red, polje); };

  connect(popuni, &QPushButton::clicked, this, &frmIOPD::cmdPopuni_Click);
  connect(novi, &QPushButton::clicked, this, &frmIOPD::cmdNoviIOPPD_Click);
  connect(dodaj, &QPushButton::clicked, this, &frmIOPD::cmdDodaj_Click);
  connect(dodaj97, &QPushButton::clicked, this, &frmIOPD::btnDodaj97_Click);
  connect(m4, &QPushButton::clicked, this, [this] {
    if (otvoriM4) otvoriM4(this);
  });
  connect(osnovi, &QPushButton::clicked, this, &frmIOPD::cmdOsnovi_Click);
  connect(stampa, &QPushButton::clicked, this, [this] { cmdStampa_Click(0); });
  connect(snimi, &QPushButton::clicked, this, [this] { cmdStampa_Click(2); });
  connect(excel, &QPushButton::clicked, this, [this] { cmdStampa_Click(3); });
  connect(fajl, &QPushButton::clicked, this, &frmIOPD::SnimiIOPPDFajl);
  connect(izlaz, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_chkIzmene, &QCheckBox::clicked, this, &frmIOPD::chkIzmene_Click);
  // editingFinished comes on Enter and when the field loses focus, so the month is read again on
  // leaving either field, not on each digit.
  connect(m_txtGodina, &QLineEdit::editingFinished, this, &frmIOPD::OtvoriIOPPD);
  connect(m_txtMesec, &QLineEdit::editingFinished, this, &frmIOPD::OtvoriIOPPD);
  // A header edited in place is written at once by its model.
  connect(m_grdZagl->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &frmIOPD::pomerenZaglavlje);
  connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& sada, const QModelIndex& pre) {
            // Leaving the new-row line writes the row, and the rows are read again.
            if (pre.isValid() && pre.row() == m_modelRedova->redNovog() && sada.row() != pre.row() &&
                m_modelRedova->imaNezavrsenRed()) {
              // The reading waits for the event loop because this code still runs inside the
              // grid's own selection signal, and refreshing the model there would change rows the
              // grid is working on.
              if (m_modelRedova->upisiNoviRed()) QTimer::singleShot(0, this, &frmIOPD::procitajRedove);
              return;
            }
            pomerenRed();
          });
  // A click on a column heading also reads the rows again, once the click itself has been handled.
  connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this] { QTimer::singleShot(0, this, &frmIOPD::procitajRedove); });
}

// Puts the current payroll month into the fields and opens it. When that fails, the user gets a
// message and the window is not shown. The comparison with the payroll runs before exec, so the
// user first sees rows that are already up to date.
void frmIOPD::Prikaz() {
  m_txtGodina->setText(m_kt.tekuci.gTekucaGodina);
  m_txtMesec->setText(m_kt.tekuci.gTekuciMesec);
  m_godinaObrasca = m_kt.tekuci.gTekucaGodina;
  // Setting the text from code does not send editingFinished, so the month has to be opened
  // explicitly.
  if (!OtvoriIOPPD()) {
    m_kt.pitanja.pitaj(QStringLiteral("Nije moguće otvoriti IOPPD obrazac"), vbExclamation + vbOKOnly, QString());
    return;
  }
  uporediSaObracunom();
  setWindowState(windowState() | Qt::WindowMaximized);
  exec();
}

// Refills the month when the report's gross has drifted from the payroll run's, or when the month
// has no rows. It also sets m_obracunZakljucen, which later stops cmdPopuni, cmdDodaj and
// btnDodaj97.
void frmIOPD::uporediSaObracunom() {
  Connection& k = m_kt.konekcija;
  const PoredjenjeSaObracunom p = ProcitajPoredjenjeSaObracunom(k, m_kt.tekuci.gTekuciBroj);
  m_obracunZakljucen = p.zakljucen;
  Money razlika = p.obracun - p.ioppd;
  if (razlika.isNegative()) razlika = -razlika;
  // Differences up to 0.1 pass as rounding: 1000.00 against 999.95 leaves the rows alone, 1000.00
  // against 999.80 refills them. A closed run never counts as different.
  const bool razlikuje = p.imaBruto && p.uspeh && razlika > *Money::parse(u"0.1") && !m_obracunZakljucen;
  // A month without rows goes on to the fill whatever the comparison gave.
  if (!razlikuje && m_podaci.redovi.recordCount() > 0) return;
  const KontekstPopune kp{k, m_kt.stope, m_kt.podesavanja, m_kt.tekuci, m_kt.pitanja};
  if (const std::optional<RezultatPopune> r = PopuniIOPPD(kp, m_txtGodina->text(), m_txtMesec->text(), true))
    m_tekuceZaglavljeId = r->zaglavljeId;
  OtvoriIOPPD();
}

// Reads the typed month and binds it to the grids. Returns false when the reading fails; the grids
// then stay empty, since the models have already been detached.
bool frmIOPD::OtvoriIOPPD() {
  m_brojObracunaGlavni = m_kt.brojObracunaGlavni;
  // The models let go of the recordsets before these are opened again; otherwise a repaint could
  // ask for rows that are being replaced.
  m_modelRedova->postaviRecordset(nullptr);
  m_modelZaglavlja->postaviRecordset(nullptr);
  // The qualified name is needed: the member function has the same name and would hide the free
  // one.
  const bool uspeh =
      ::orsek::OtvoriIOPPD(m_kt.konekcija, m_txtGodina->text(), m_txtMesec->text(), m_podaci, PutanjaOsnovaIsplate());
  m_godinaObrasca = m_txtGodina->text();
  if (!uspeh) return false;
  vezi();
  IzracunajZbiroveIOPPD();
  return true;
}

// Attaches the freshly read recordsets, arranges the columns and brings back the header that was
// current. It must follow each successful opening, since column positions and delegates depend on
// the fields the recordset has.
void frmIOPD::vezi() {
  // Kept aside because selecting a header below runs pomerenZaglavlje, which overwrites the
  // current id.
  const int zapamceno = m_tekuceZaglavljeId;
  m_modelZaglavlja->postaviRecordset(&m_podaci.zaglavlja, DozvoleTabele{false, true, false});
  urediKolone(m_grdZagl, m_modelZaglavlja, kKoloneZaglavlja);
  const bool i = m_izmeneDozvoljene;
  m_modelRedova->postaviRecordset(&m_podaci.redovi, DozvoleTabele{i, i, i});
  urediKolone(m_grid, m_modelRedova, kKoloneRedova);
  // The drop-downs of the employee code and the basis.
  for (int c = 0; c < m_modelRedova->columnCount(); ++c) m_grid->setItemDelegateForColumn(c, nullptr);
  // The two code columns are found by field name, as their position depends on the query. A
  // missing column simply gets no drop-down.
  const int radnik = m_modelRedova->kolona(QStringLiteral("Radnik"));
  const int osnov = m_modelRedova->kolona(QStringLiteral("OsnovID"));
  if (radnik >= 0) m_grid->setItemDelegateForColumn(radnik, m_ddRadnik);
  if (osnov >= 0) m_grid->setItemDelegateForColumn(osnov, m_ddOsnovi);
  // The footer needs as many columns as the model, because totals are placed by the model's column
  // number, hidden columns included.
  m_podnozje->setColumnCount(m_modelRedova->columnCount());
  for (int c = 0; c < m_modelRedova->columnCount(); ++c) {
    m_podnozjeView->setColumnHidden(c, m_grid->isColumnHidden(c));
    m_podnozjeView->horizontalHeader()->moveSection(m_podnozjeView->horizontalHeader()->visualIndex(c),
                                                    m_grid->horizontalHeader()->visualIndex(c));
    m_podnozjeView->setColumnWidth(c, m_grid->columnWidth(c));
  }
  // The header that was current stays current when the month still has it.
  int red = 0;
  // When the remembered header is not in this month, red stays 0 and the first header is taken. A
  // month with no header sets the id to 0.
  for (int r = 0; r < m_podaci.zaglavlja.recordCount(); ++r)
    if (RecordView(m_podaci.zaglavlja, r).value(u"ZaglavljeID").toInt() == zapamceno) red = r;
  if (m_podaci.zaglavlja.recordCount() > 0)
    m_grdZagl->setCurrentIndex(m_modelZaglavlja->index(red, 0));
  else
    m_tekuceZaglavljeId = 0;
  // Called directly as well, since the selection signal comes only when the current row really
  // changes.
  pomerenZaglavlje();
  pomerenRed();
}

// Reads just the rows again and leaves the header grid and its selection alone. The cursor returns
// to the same position, not to the same record, so after a deletion it stands on the row that
// moved up.
void frmIOPD::procitajRedove() {
  const QModelIndex tekuci = m_grid->currentIndex();
  if (!OtvoriRedoveIOPPD(m_kt.konekcija, m_txtGodina->text(), m_txtMesec->text(), m_podaci.redovi)) {
    prikaziGresku(QStringLiteral("OtvoriIOPPD"), QStringLiteral("Greška u pristupu podacima za obrazac IOPPD "));
    return;
  }
  m_modelRedova->osvezi();
  if (tekuci.isValid() && tekuci.row() < m_modelRedova->rowCount())
    m_grid->setCurrentIndex(m_modelRedova->index(tekuci.row(), tekuci.column()));
  IzracunajZbiroveIOPPD();
}

// Puts the totals of the loaded rows into the footer. When no totals can be computed, the footer
// keeps its earlier figures.
void frmIOPD::IzracunajZbiroveIOPPD() {
  const std::optional<ZbiroviIOPPD> z = ::orsek::IzracunajZbiroveIOPPD(m_podaci.redovi);
  if (!z) return;
  for (std::size_t i = 0; i < z->size(); ++i) {
    // Total 0 belongs to entry 8 of the column list, "Bruto", total 1 to entry 9, "Porez", and so
    // on. The name then leads to the model's own column, which can have another number.
    const int kolona = m_modelRedova->kolona(QString::fromLatin1(kKoloneRedova[8 + i].polje));
    if (kolona < 0) continue;
    // setItem takes ownership of the new item and deletes the one it replaces.
    m_podnozje->setItem(0, kolona, new QStandardItem(FormatPrograma::iznos((*z)[i])));
    m_podnozje->item(0, kolona)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
}

// The argument is a position in kKoloneRedova, not a column of the model: 8 asks for the total of
// "Bruto". A position out of range and a column without a total both give an empty text.
QString frmIOPD::podnozje(int kolona) const {
  if (kolona < 0 || kolona >= static_cast<int>(kKoloneRedova.size())) return {};
  const int k = m_modelRedova->kolona(QString::fromLatin1(kKoloneRedova[static_cast<std::size_t>(kolona)].polje));
  const QStandardItem* s = k >= 0 ? m_podnozje->item(0, k) : nullptr;
  return s != nullptr ? s->text() : QString();
}

// Makes the selected header the current one. With no header selected the id becomes 0, which the
// other methods read as "none".
void frmIOPD::pomerenZaglavlje() {
  const QModelIndex i = m_grdZagl->currentIndex();
  Recordset& z = m_podaci.zaglavlja;
  if (!i.isValid() || i.row() >= z.recordCount()) {
    m_tekuceZaglavljeId = 0;
    return;
  }
  const QVariant id = RecordView(z, i.row()).value(u"ZaglavljeID");
  if (!id.isNull()) m_tekuceZaglavljeId = id.toInt();
}

// Remembers the period that the next row added by hand will get. It is taken from the row the
// cursor stands on, so a new row continues with the period of the row visited before it.
void frmIOPD::pomerenRed() {
  const QModelIndex i = m_grid->currentIndex();
  Recordset& rs = m_podaci.redovi;
  if (!i.isValid() || i.row() >= rs.recordCount()) {
    // On the new-row line the remembered period is left alone. Only when the grid has no current
    // cell at all is it set to the typed month's period.
    if (!i.isValid() || i.row() == m_modelRedova->redNovog()) {
      // Month "00" is no calendar month, so "01" stands in for it before the period is worked out.
      if (m_txtMesec->text() == QLatin1String("00")) m_txtMesec->setText(QStringLiteral("01"));
      if (const auto p = PeriodMeseca(m_txtGodina->text(), m_txtMesec->text()); p && !i.isValid()) {
        m_periodOdNovog = p->first;
        m_periodDoNovog = p->second;
      }
    }
    return;
  }
  const RecordView red(rs, i.row());
  if (red.value(u"ZaglavljeID").toString().isEmpty()) return;
  const std::optional<QDate> od = kaoDatum(red.value(u"PeriodOd"));
  const std::optional<QDate> doDatuma = kaoDatum(red.value(u"PeriodDo"));
  // Both dates must be readable; with one of them missing, the earlier pair is kept whole, so that
  // the start and the end always come from the same source.
  if (od && doDatuma) {
    m_periodOdNovog = *od;
    m_periodDoNovog = *doDatuma;
  }
}

// Fills in the fields a new row cannot do without before the user's first value goes in. Returns
// false, and so refuses the edit, when no header is current, since the row would belong to no
// report.
bool frmIOPD::predUpisNovog() {
  if (m_tekuceZaglavljeId <= 0) {
    m_kt.pitanja.pitaj(QStringLiteral("Red se ne može dodati: izaberite obrazac (zaglavlje) mjeseca u gornjoj tabeli."),
                       vbExclamation + vbOKOnly, kNaslovIOPPD);
    return false;
  }
  // The typed month is only the fallback: the year and month of the current header replace it when
  // that header is in the list, so that the row agrees with the header it joins.
  QString godina = m_txtGodina->text(), mesec = m_txtMesec->text();
  for (int r = 0; r < m_podaci.zaglavlja.recordCount(); ++r) {
    const RecordView z(m_podaci.zaglavlja, r);
    if (z.value(u"ZaglavljeID").toInt() != m_tekuceZaglavljeId) continue;
    godina = z.value(u"Godina").toString();
    mesec = z.value(u"Mjesec").toString();
  }
  // A period remembered from a visited row has precedence; the month's own is used when there is
  // none yet.
  if (!m_periodOdNovog.isValid()) {
    if (const auto p = PeriodMeseca(godina, mesec)) {
      m_periodOdNovog = p->first;
      m_periodDoNovog = p->second;
    }
  }
  const int novi = m_modelRedova->redNovog();
  // These writes go through postavi, so they neither ask for the defaults again nor start
  // posleIzmene.
  m_modelRedova->postavi(novi, QStringLiteral("ZaglavljeID"), m_tekuceZaglavljeId);
  m_modelRedova->postavi(novi, QStringLiteral("Mjesec"), mesec);
  m_modelRedova->postavi(novi, QStringLiteral("Godina"), godina);
  m_modelRedova->postavi(novi, QStringLiteral("PeriodOd"), m_periodOdNovog);
  m_modelRedova->postavi(novi, QStringLiteral("PeriodDo"), m_periodDoNovog);
  m_modelRedova->postavi(novi, QStringLiteral("DatumIsplate"), QDate::currentDate());
  m_modelRedova->postavi(novi, QStringLiteral("Status"), 1);
  // Marks the row as typed in, so IzmenaCelijeDozvoljena does not lock its columns as it does for
  // "obracun" rows.
  m_modelRedova->postavi(novi, QStringLiteral("izvor"), QStringLiteral("unos"));
  return true;
}

// Builds the context for recalculating a row of the given header. It carries two years, the
// header's own and the one of the opened form; when the header is not in the list, the form's year
// serves for both.
KontekstReda frmIOPD::kontekstReda(int zaglavljeId, bool netoUnet) const {
  int godinaZaglavlja = m_godinaObrasca.toInt();
  for (int r = 0; r < m_podaci.zaglavlja.recordCount(); ++r) {
    const RecordView z(m_podaci.zaglavlja, r);
    if (z.value(u"ZaglavljeID").toInt() == zaglavljeId) godinaZaglavlja = z.value(u"Godina").toInt();
  }
  return KontekstReda{m_kt.konekcija,          m_kt.stope,           m_kt.podesavanja, zaglavljeId, godinaZaglavlja,
                      m_godinaObrasca.toInt(), m_brojObracunaGlavni, netoUnet};
}

// Reacts to a cell the user has changed. An employee code brings in the person's data, while a
// gross or a net leads to a recalculation that is saved at once; other fields need nothing more.
void frmIOPD::posleIzmene(int red, const QString& polje) {
  Recordset& rs = m_podaci.redovi;
  const bool novi = red == m_modelRedova->redNovog();
  if (polje.compare(QLatin1String("Radnik"), Qt::CaseInsensitive) == 0) {
    const int k = m_modelRedova->kolona(polje);
    const std::optional<QString> sifra = SifraRadnika(m_modelRedova->vrednost(red, k).toString());
    // Text that is no valid code, or a code no employee has, stays in the cell as typed and the
    // other cells are not touched. A typed "12" is looked up as "0012", and on a match the full
    // code is written back.
    if (!sifra) return;
    Recordset& radnici = m_podaci.radnici;
    for (int r = 0; r < radnici.recordCount(); ++r) {
      const RecordView z(radnici, r);
      if (z.value(u"Radnik").toString() != *sifra) continue;
      m_modelRedova->postavi(red, QStringLiteral("Radnik"), *sifra);
      m_modelRedova->postavi(red, QStringLiteral("PIB"), z.value(u"JMBG").toString());
      m_modelRedova->postavi(red, QStringLiteral("PrezimeIIme"), z.value(u"Ime").toString());
      return;
    }
    return;
  }
  const bool bruto = polje.compare(QLatin1String("Bruto"), Qt::CaseInsensitive) == 0;
  const bool neto = polje.compare(QLatin1String("Neto"), Qt::CaseInsensitive) == 0;
  if (!bruto && !neto) return;
  // A row added by hand is written first: the recalculation works on the
  // employee's rows in the header.
  if (novi) {
    // Amounts are stored by header, employee and basis, so a new row cannot be written before the
    // last two are entered. Until then the typed amount just waits in the pending row.
    const bool imaKljuc = !m_modelRedova->vrednost(red, m_modelRedova->kolona(QStringLiteral("Radnik"))).isNull() &&
                          !m_modelRedova->vrednost(red, m_modelRedova->kolona(QStringLiteral("OsnovID"))).isNull();
    if (!imaKljuc || !m_modelRedova->upisiNoviRed()) return;
  }
  if (red >= rs.recordCount()) return;
  // A typed net is first turned into a gross. The gross is saved and the rows are read again,
  // because preracunajRed starts from the gross in the recordset, not from a value passed to it.
  if (neto) {
    const RedIOPPD r = RedIzZapisa(RecordView(rs, red));
    const std::optional<OsnoviIsplate> osnovi = UcitajOsnoveIsplate(m_kt.konekcija);
    if (!osnovi) return prikaziGresku(QStringLiteral("BrutoIzNeta"), QString());
    const std::optional<Money> b = BrutoIzNeta(kontekstReda(r.ZaglavljeID, true), *osnovi, r.Neto, r.OsnovID, &r);
    RedIOPPD s = r;
    // When no gross can be found for the net, the default Money is stored in its place.
    s.Bruto = b.value_or(Money());
    if (!UpisiIznoseRedaIOPPD(m_kt.konekcija, s)) return prikaziGresku(QStringLiteral("BrutoIzNeta"), QString());
    procitajRedove();
  }
  preracunajRed(red, neto);
}

// Recalculates and saves one row, then has the grid read again, as other rows of the same employee
// may have changed with it. A position outside the recordset is ignored.
void frmIOPD::preracunajRed(int red, bool netoUnet) {
  Recordset& rs = m_podaci.redovi;
  if (red < 0 || red >= rs.recordCount()) return;
  const RedIOPPD r = RedIzZapisa(RecordView(rs, red));
  // The bases are loaded for each recalculation, so a change made in their code list counts from
  // the next edit on.
  const std::optional<OsnoviIsplate> osnovi = UcitajOsnoveIsplate(m_kt.konekcija);
  if (!osnovi || !PreracunajZapis(kontekstReda(r.ZaglavljeID, netoUnet), *osnovi, rs, red))
    return prikaziGresku(QStringLiteral("PreracunajRed"), QString());
  // Bases that carry no net of their own.
  if (r.OsnovID == 82 || (r.OsnovID >= 51 && r.OsnovID <= 54)) PonistiNetoReda(m_kt.konekcija, r);
  // Delayed because this often runs inside the model's setData, while the grid is still closing
  // the cell editor.
  QTimer::singleShot(0, this, &frmIOPD::procitajRedove);
}

// Takes the cause from the connection's last error, so it should be called right after the failed
// step, before another statement runs. The message goes to the log first and is then shown.
void frmIOPD::prikaziGresku(const QString& oznaka, const QString& tekst) {
  const QString poruka = tekstIzvestajaOGresci(oznaka, m_kt.konekcija.lastErrorNumber(),
                                               tekst + m_kt.konekcija.lastErrorText(), &m_kt.konekcija);
  UpisGreskeULog(poruka);
  m_kt.pitanja.pitaj(poruka, vbCritical + vbOKOnly, kNaslovIOPPD);
}

// The permissions are handed over together with the recordset, so the same recordset is attached
// again and the columns are then arranged anew. m_izmeneDozvoljene also decides about single cells
// and the Delete key.
void frmIOPD::chkIzmene_Click(bool izmene) {
  m_izmeneDozvoljene = izmene;
  if (m_podaci.redovi.isOpen()) {
    m_modelRedova->postaviRecordset(&m_podaci.redovi, DozvoleTabele{izmene, izmene, izmene});
    urediKolone(m_grid, m_modelRedova, kKoloneRedova);
  }
  if (izmene) m_grid->setFocus();
}

void frmIOPD::optStatus_Click(int indeks) {
  Recordset& rs = m_podaci.redovi;
  if (!rs.isOpen()) return;
  // The old filter is dropped first, so choice 0 shows all rows. Choice 1 keeps Status 2 and
  // choice 2 keeps the rest, where an empty status counts as 0 and so stays in.
  rs.clearFilter();
  if (indeks == 1) rs.setFilter([](const RecordView& r) { return r.value(u"Status").toInt() == 2; });
  if (indeks == 2) rs.setFilter([](const RecordView& r) { return r.value(u"Status").toInt() != 2; });
  m_modelRedova->osvezi();
  IzracunajZbiroveIOPPD();
}

// Guards the commands that write into the month, so that a half-typed year or month never reaches
// the database. It tells the user itself, and the caller just returns.
bool frmIOPD::mesecIspravan() {
  if (IspravanMesecIOPPD(m_txtGodina->text(), m_txtMesec->text())) return true;
  m_kt.pitanja.pitaj(QStringLiteral("Unesite godinu sa četiri cifre i mjesec od 01 do 12."), vbExclamation + vbOKOnly,
                     kNaslovIOPPD);
  return false;
}

// Fills the month from the payroll run, unless the run is closed. The header the fill used becomes
// the current one, and OtvoriIOPPD then selects it.
void frmIOPD::cmdPopuni_Click() {
  if (m_obracunZakljucen || !mesecIspravan()) return;
  {
    // The inner block ends the busy notice before the month is read again. The fill gets its
    // address through the context, so the notice must live as long as the call.
    RadUToku rad(this, QStringLiteral("Popunjavanje obrasca IOPPD u toku..."),
                 {findChild<QPushButton*>(QStringLiteral("cmdPopuni"))});
    const KontekstPopune kp{m_kt.konekcija, m_kt.stope, m_kt.podesavanja, m_kt.tekuci, m_kt.pitanja, &rad};
    if (const std::optional<RezultatPopune> r = PopuniIOPPD(kp, m_txtGodina->text(), m_txtMesec->text(), true))
      m_tekuceZaglavljeId = r->zaglavljeId;
  }
  OtvoriIOPPD();
}

void frmIOPD::cmdNoviIOPPD_Click() {
  if (!mesecIspravan()) return;
  const std::optional<int> id = NovoZaglavljeIOPPD(m_kt.konekcija, m_txtGodina->text(), m_txtMesec->text());
  if (!id) {
    prikaziGresku(QStringLiteral("cmdNoviIOPPD"), QStringLiteral("Greška kod otvaranja obrasca"));
    return;
  }
  // The new header becomes the current one: added rows and the print use its id, and the next
  // opening of the month selects it.
  m_tekuceZaglavljeId = *id;
}

// Adds rows that do not come from an ordinary fill to the current header.
void frmIOPD::cmdDodaj_Click() {
  if (m_obracunZakljucen || !mesecIspravan()) return;
  const std::optional<OsnoviIsplate> osnovi = UcitajOsnoveIsplate(m_kt.konekcija);
  KontekstDodavanja kd{kontekstReda(m_tekuceZaglavljeId, false), m_txtGodina->text(), m_txtMesec->text(),
                       m_kt.tekuci.gTekucaGodina.toInt()};
  // The steps run in order and stop at the first failure, so the second addition is not tried when
  // the first one fails. The rows are read again in either case, to show what the table really
  // holds.
  if (!osnovi || !DodajPenzionereKirijuHonorare(kd, *osnovi) || !DodajBeneficirani(kd, *osnovi))
    prikaziGresku(QStringLiteral("cmdDodaj"), QStringLiteral("Redovi nisu dodati: "));
  // The next row added by hand starts from the whole month again, not from the row visited last.
  if (const auto p = PeriodMeseca(m_txtGodina->text(), m_txtMesec->text())) {
    m_periodOdNovog = p->first;
    m_periodDoNovog = p->second;
  }
  procitajRedove();
}

// Rebuilds the basis-97 rows of the current header and opens the month again, even after a
// failure. vezi keeps the same header selected, so a caller can go on using the current id.
void frmIOPD::rebuild97() {
  if (!ObnoviOsnovId97(m_kt.konekcija, m_kt.stope, m_tekuceZaglavljeId, m_kt.tekuci.gTekuciBroj))
    prikaziGresku(QStringLiteral("PreracunajOsnovId97"), QString());
  OtvoriIOPPD();
}

void frmIOPD::btnDodaj97_Click() {
  if (m_obracunZakljucen) return;
  if (m_kt.pitanja.pitaj(QStringLiteral("Popunjavanje podataka za zbirni porez na osnov 97.\n"
                                        "Da li želite popunjavanje obrasca"),
                         vbYesNo, kNaslovIOPPD) != vbYes)
    return;
  rebuild97();
}

void frmIOPD::cmdOsnovi_Click() {
  if (!m_podaci.osnovi.isOpen()) return;
  prikaziOsnove(m_podaci.osnovi);
}

QString frmIOPD::ImePisacaIOPPD() {
  return PutanjaPratecegPrograma(QStringLiteral("Orsek.IOPPD"));
}

// The header number and the connection string are joined with nothing between them: header 15
// gives a text that starts with "15" and goes straight on with the string. Both programs that
// receive it depend on this form.
QString frmIOPD::TekstPredaje(int zaglavljeId, const QString& konekcijaString) {
  return QString::number(zaglavljeId) + ConnectionString(konekcijaString).toString();
}

// The index picks the action: 3 exports to Excel, 2 hands the report over for electronic filing,
// and anything else prints it.
void frmIOPD::cmdStampa_Click(int indeks) {
  if (indeks == 3) {
    // The grid helper works on a copy of the row grid, so that the filter and
    // sort it puts over its grid stay off the window's own.
    QTableView kopija;
    TabelaModel model;
    model.postaviRecordset(&m_podaci.redovi);
    kopija.setModel(&model);
    urediKolone(&kopija, &model, kKoloneRedova);
    gGrid = std::make_unique<clsGrid>();
    gGrid->rsGrid = &m_podaci.redovi;
    gGrid->setGrdTabela(&kopija);
    gGrid->ExportUExcel(QStringLiteral("IOPPD obrazac za ") + m_txtGodina->text() + u' ' + m_txtMesec->text());
    // The helper is global but holds pointers to the local table and to the window's rows, so it
    // has to go before this block ends. The model is then detached from the rows.
    gGrid.reset();
    model.postaviRecordset(nullptr);
    return;
  }
  if (indeks == 2) {
    const QString pisac = ImePisacaIOPPD();
    const QFileInfo info(pisac);
    if (!info.isFile() || !info.isExecutable()) {
      // Without the writer the document program sends the form; it reads
      // the basis-97 rows as they are rebuilt here.
      rebuild97();
    }
    // Read after the possible rebuild, which opens the month again. Without a current header the
    // first row's header is used, and 0 leads to the message below.
    const int id = m_tekuceZaglavljeId > 0             ? m_tekuceZaglavljeId
                   : m_podaci.redovi.recordCount() > 0 ? RecordView(m_podaci.redovi, 0).value(u"ZaglavljeID").toInt()
                                                       : 0;
    if (id <= 0) {
      m_kt.pitanja.pitaj(QStringLiteral("Ne postoji modul za snimanje obrasca IOPPD u xml fajl, pozovite Studio Vrk"),
                         vbCritical + vbOKOnly, QString());
      return;
    }
    const QString tekst = TekstPredaje(id, gKonekcijaString);
    if (info.isFile() && info.isExecutable())
      PokreniProgram(pisac, info.absolutePath(), {tekst});
    else
      PosaljiIOPPD({tekst});
    return;
  }
  // The print: a pending new row is written first; the window then closes
  // and the two reports follow, the second one staying open.
  if (m_modelRedova->imaNezavrsenRed()) m_modelRedova->upisiNoviRed();
  // Taken once, so both reports are filtered by the same header even though the window is already
  // hidden when they are made.
  const int id = m_tekuceZaglavljeId;
  hide();
  UslovIzvestaja filter;
  filter.uslov = QStringLiteral("ZaglavljeID = ?");
  filter.vrednosti << id;
  frmIzvestaji* prvi = noviIzvestaj();
  prvi->NaslovDokumenta = kNaslovIOPPD;
  prvi->OpisStampe = QStringLiteral("obrazac IOPPD, dokument 1 od 2 (zatim slijedi prilog)");
  prvi->Prikaz(QStringLiteral("IOPPD0"), nullptr, filter, gImeXml, false, true, 0);
  frmIzvestaji* drugi = noviIzvestaj();
  drugi->NaslovDokumenta = kNaslovIOPPD;
  drugi->OpisStampe = QStringLiteral("prilog obrasca IOPPD, dokument 2 od 2");
  drugi->bSubreport = true;
  drugi->Prikaz(QStringLiteral("IOPPD"), nullptr, filter, gImeXml, false, false, 0);
}

// Saves the loaded rows to a file the user picks. The chosen name decides the format through
// JeExcelImeIOPPD, and an empty name means that the user gave up, so nothing is written or
// reported.
void frmIOPD::SnimiIOPPDFajl() {
  Recordset& rs = m_podaci.redovi;
  if (!rs.isOpen() || rs.recordCount() == 0) {
    m_kt.pitanja.pitaj(QStringLiteral("Nemate podataka za snimanje"), vbOKOnly, QString());
    return;
  }
  const QString ime = izborFajla(QStringLiteral("IOPPD - ") + m_txtGodina->text() + u'-' + m_txtMesec->text() +
                                 QStringLiteral(" - ") + gFirmaNaziv);
  if (ime.isEmpty()) return;
  const ZaglavljeFajlaIOPPD z{gFirmaPIB, m_txtGodina->text(), m_txtMesec->text()};
  QString greska;
  const bool excel = JeExcelImeIOPPD(ime);
  if (!(excel ? SnimiIOPPDExcel(ime, rs, z, greska) : ::orsek::SnimiIOPPDFajl(ime, rs, z, greska))) {
    m_kt.pitanja.pitaj(greska, vbExclamation + vbOKOnly, kNaslovIOPPD);
    return;
  }
  m_kt.pitanja.pitaj(QStringLiteral("Podaci za IOPPD obrazac snimljeni u fajl ") + ime, vbInformation, QString());
}

bool frmIOPD::eventFilter(QObject* objekat, QEvent* dogadjaj) {
  if (objekat == m_grid && dogadjaj->type() == QEvent::KeyPress) {
    const auto* e = static_cast<QKeyEvent*>(dogadjaj);
    if (e->key() == Qt::Key_Escape) {
      // The edit in progress is dropped; the rows are not read again.
      QTimer::singleShot(0, this, [this] { m_modelRedova->odbaciNoviRed(); });
      return false;
    }
    if (e->key() == Qt::Key_Delete && m_izmeneDozvoljene) {
      const QModelIndex i = m_grid->currentIndex();
      Recordset& rs = m_podaci.redovi;
      // The new-row line has no record behind it, so Delete does nothing there. With editing
      // allowed the key is consumed in both cases and does not reach the grid.
      if (i.isValid() && i.row() < rs.recordCount()) {
        // deleteCurrent works on the recordset's own cursor, which does not follow the grid's, so
        // it is moved to the selected row first.
        rs.moveTo(i.row());
        if (!rs.deleteCurrent()) prikaziGresku(QStringLiteral("grid"), QString());
        procitajRedove();
      }
      return true;
    }
  }
  return QDialog::eventFilter(objekat, dogadjaj);
}

// Replaces the usual dialog keys: Enter goes to the next field and Escape does not close the
// window, so a stray key press cannot end the work.
void frmIOPD::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    // Escape goes to "Izlaz" unless a row is being edited.
    if (!m_modelRedova->imaNezavrsenRed()) dugme(QStringLiteral("cmdIzlaz"))->setFocus();
    return;
  }
  QDialog::keyPressEvent(e);
}

// QDialog's accept and reject both end here, which makes it the place to put the shared rate
// factors back before the caller goes on with them.
void frmIOPD::done(int r) {
  // The row recalculation leaves the factors of the rate it used last.
  IzracunajKoeficijenteZaStopu(m_kt.stope, m_kt.stope.gStopaRadnikUkupno);
  QDialog::done(r);
}

}  // namespace orsek
