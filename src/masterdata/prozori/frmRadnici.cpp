/*
 * Keeps the employees in one recordset, m_rs0, and shows it through a model, a filtering proxy and
 * the grid. Searching, sorting, editing, printing and the contract work on that recordset and its
 * current row, so grid selections are first translated into its position and cursor moves are
 * shown back in the grid. Work that may change many rows runs inside bezGrida, which takes the
 * model off the recordset for the duration. The constructor loads the rows, and exec refuses to
 * show a register whose first load failed.
 */
#include "masterdata/prozori/frmRadnici.h"

#include "calculation/TabeleObracuna.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Globals.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/PrateciProgrami.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlTipovi.h"
#include "masterdata/CitanjeMaticnih.h"
#include "masterdata/MinimalnaZarada.h"
#include "masterdata/prozori/DelegatSifara.h"
#include "masterdata/prozori/PomocProzora.h"
#include "masterdata/prozori/frmRadnik1.h"
#include "presentation/grid/FilterZaglavlje.h"
#include "presentation/grid/MerenoZaglavlje.h"
#include "presentation/grid/TabelaModel.h"
#include "presentation/grid/TabelaProxy.h"
#include "presentation/grid/clsGrid.h"
#include "presentation/report/frmIzvestaji.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orsek {

// The position in this list is the grid column number, and other code counts on it: 8 and 10 for
// the two pay columns, and 2, 24, 28 and 29 for the code delegates. Inserting or moving an entry
// means changing those numbers too. The list is built once, so references to it stay valid.
const std::vector<KolonaRegistra>& KoloneRegistra() {
  static const std::vector<KolonaRegistra> k{
      {"Aktivan", "Aktivan"},
      {"Radnik", "Radnik"},
      {"Status", "Status"},
      {"Prezime", "Prezime"},
      {"sr_slovo", "Sr Slovo"},
      {"Ime", "Ime"},
      {"JMBG", "JMBG"},
      {"DatumRodjenja", "Datum Rodjenja"},
      {"Plata", "Bruto Plata"},
      {"Koeficijent", "Koeficijent"},
      {"NetoPlata", "Neto Plata"},
      {"Minimalna800", "Minimalna 800"},
      {"StazObracunaj", "Staz Obracunaj"},
      {"StartniOsnovProcenat", "Startni Osnov Procenat"},
      {"Adresa", "Adresa"},
      {"Mesto", "Mesto"},
      {"Telefon", "Telefon"},
      {"DatumZaposlenja", "Datum Zaposlenja"},
      {"staz_god", "Staz God"},
      {"staz_mes", "Staz mes"},
      {"staz_dan", "Staz dana"},
      {"RadnoMesto", "Radno Mesto"},
      {"Kvalifikacija", "Kvalifikacija"},
      {"Opstina", "Opstina"},
      {"NacinIsplate", "Način Isplate"},
      {"Banka", "Banka"},
      {"TekuciRacun", "Tekući Račun"},
      {"Partija", "Partija"},
      {"Beneficirani", "Beneficirani"},
      {"NedeljnoRadnoVreme", "Nedeljno Radno Vrijeme"},
  };
  return k;
}

namespace {

// Positions of Plata and NetoPlata in KoloneRegistra, counted from 0.
constexpr int kKolonaBruto = 8;
constexpr int kKolonaNeto = 10;

// A null savet leaves the button without a tooltip. Auto-default is off so that Enter in the
// search box or grid does not press a button.
QPushButton* dugme(QWidget* roditelj, const char* ime, const char* natpis, const char* savet) {
  auto* d = new QPushButton(QString::fromUtf8(natpis), roditelj);
  d->setObjectName(QString::fromLatin1(ime));
  if (savet != nullptr) d->setToolTip(QString::fromUtf8(savet));
  d->setAutoDefault(false);
  return d;
}

/// The register's columns: the grid's in order, then the rest of the row.
QStringList koloneRadnika() {
  QStringList kolone;
  for (const KolonaRegistra& k : KoloneRegistra()) kolone << QString::fromLatin1(k.polje);
  // These two are read with the row but have no caption: they land in columns 30 and 31, past the
  // list's end, and UcitajRadnike hides them.
  kolone << QStringLiteral("DatumDo") << QStringLiteral("BrojClanova");
  return kolone;
}

/// The register's rows: a contracted gross typed into the grid clears the
/// contracted net, and the other way round, whatever the new value.
class ProxyRegistra : public TabelaProxy {
 public:
  using TabelaProxy::TabelaProxy;
  // Typing 900 into column 8 writes "0" into column 10, and typing into column 10 does the same to
  // column 8. The second write calls the base class directly; through this override it would clear
  // the value just typed.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    // A refused value must leave the other pay column untouched.
    if (!TabelaProxy::setData(index, value, role)) return false;
    if (role == Qt::EditRole && (index.column() == kKolonaBruto || index.column() == kKolonaNeto)) {
      const int druga = index.column() == kKolonaBruto ? kKolonaNeto : kKolonaBruto;
      TabelaProxy::setData(this->index(index.row(), druga), QStringLiteral("0"), role);
    }
    return true;
  }
};

// Tells a code from a name in the search box. "12" and "12,5" count as numbers; "12a" and an empty
// text do not.
bool jeBroj(const QString& tekst) {
  bool broj = false;
  QString(tekst).replace(u',', u'.').trimmed().toDouble(&broj);
  return broj;
}

}  // namespace

// The connection, the options and the question channel are kept as references and must outlive the
// register. The three hooks get their defaults before any button can be pressed, and loading comes
// last because it needs the model, proxy, grid and search label in place.
frmRadnici::frmRadnici(Connection& konekcija, const Podesavanja& podesavanja, QWidget* parent,
                       PitanjaKorisniku& pitanja)
    : QDialog(parent), m_konekcija(konekcija), m_pitanja(pitanja), m_podesavanja(podesavanja) {
  setObjectName(QStringLiteral("frmRadnici"));
  setWindowTitle(QStringLiteral("Podaci o radnicima"));
  setWindowFlag(Qt::WindowMinimizeButtonHint, false);
  setSizeGripEnabled(true);
  resize(1000, 560);
  noviIzvestaj = [this] { return frmIzvestaji::novi(m_pitanja); };
  posaljiJPR = [this](const QStringList& p) { PosaljiJPR(p, m_pitanja); };
  // A fresh editor is built for each call and works directly on the register's recordset, not on a
  // copy.
  urediRadnika = [this](Recordset& rs, bool novi) {
    frmRadnik1 editor(m_konekcija, this, m_pitanja);
    editor.Prikaz(rs, novi);
  };

  auto* traka = new QHBoxLayout;
  m_label1 = new QLabel(QStringLiteral("Traži (Radnik)"), this);
  m_text1 = new QLineEdit(this);
  m_text1->setObjectName(QStringLiteral("Text1"));
  m_text1->setToolTip(QStringLiteral("Traženje radnika po prezimenu"));
  auto* modifikuj = dugme(this, "cmdModifikuj", "&Modifikuj", nullptr);
  auto* novi = dugme(this, "cmdNovi", "&Novi", nullptr);
  auto* stampa = dugme(this, "cmdStampa", "&Stampa", "Stampa spiska radnika");
  auto* izlaz = dugme(this, "cmdIzlaz", "&Izlaz", "Izlaz iz unosa radnika");
  auto* minimalna = dugme(this, "cmdMinimalac", "&Minimalna", "Upis nove minimalne zarade po Evropa sad 2");
  auto* ugovor = dugme(this, "cmdUgovor", "&Ugovor", "Štampa ugovora, aneksa za selektovanog radnika");
  m_chkAktivni = new QCheckBox(QStringLiteral("Samo Aktivni radnici"), this);
  m_chkAktivni->setObjectName(QStringLiteral("chkAktivni"));
  m_chkAktivni->setToolTip(QStringLiteral("Prikaz samo radnika koji su označeni kao aktivni"));
  traka->addWidget(m_label1);
  traka->addWidget(m_text1, 1);
  for (QWidget* w : std::initializer_list<QWidget*>{modifikuj, novi, stampa, izlaz, minimalna, ugovor, m_chkAktivni})
    traka->addWidget(w);

  m_grid = new QTableView(this);
  m_grid->setObjectName(QStringLiteral("grdRadnici"));
  m_model = new TabelaModel(this, m_pitanja);
  // Settings are made by field name, unlike the delegates below, which go by column number.
  m_model->postaviLogickaPolja(LogickaPolja(&SqlTabeleRadnik));
  m_model->postaviVrstuBroja(QStringLiteral("Plata"), VrstaBroja::Iznos);
  m_model->postaviVrstuBroja(QStringLiteral("NetoPlata"), VrstaBroja::Iznos);
  m_model->postaviVrstuBroja(QStringLiteral("StartniOsnovProcenat"), VrstaBroja::Stopa);
  m_proxy = new ProxyRegistra(this);
  m_proxy->setSourceModel(m_model);
  // The headers that weigh each caption and line number once per text and
  // font go in before the rows come, where the plain ones would weigh them
  // all afresh each time the register opens: the grid helper's (with the
  // filter boxes) over the columns, and line numbers clickable and marking
  // the current line as the view's own.
  FilterZaglavlje::zaGrid(*m_grid);
  auto* brojevi = new MerenoZaglavlje(Qt::Vertical, m_grid);
  brojevi->setSectionsClickable(true);
  brojevi->setHighlightSections(true);
  m_grid->setVerticalHeader(brojevi);
  m_grid->setModel(m_proxy);
  // Columns 2, 24, 28 and 29 are Status, NacinIsplate, Beneficirani and NedeljnoRadnoVreme. The
  // view does not take ownership of a delegate, so the grid is given as parent to have them
  // deleted with it.
  m_grid->setItemDelegateForColumn(2, new DelegatSifara(StatusiRadnika(), m_grid));
  m_grid->setItemDelegateForColumn(24, new DelegatSifara(NaciniIsplate(), m_grid));
  m_grid->setItemDelegateForColumn(28, new DelegatSifara(BeneficiraniStaz(), m_grid));
  m_grid->setItemDelegateForColumn(29, new DelegatSifara(NedeljnoRadnoVreme(), m_grid));

  auto* raspored = new QVBoxLayout(this);
  raspored->addLayout(traka);
  raspored->addWidget(m_grid, 1);

  connect(m_text1, &QLineEdit::textChanged, this, &frmRadnici::trazi);
  connect(modifikuj, &QPushButton::clicked, this, &frmRadnici::cmdModifikuj_Click);
  connect(novi, &QPushButton::clicked, this, &frmRadnici::cmdNovi_Click);
  connect(stampa, &QPushButton::clicked, this, &frmRadnici::cmdStampa_Click);
  connect(ugovor, &QPushButton::clicked, this, &frmRadnici::cmdUgovor_Click);
  connect(minimalna, &QPushButton::clicked, this, &frmRadnici::cmdMinimalac_Click);
  // A row edit still pending is cancelled before leaving, so the exit button does not save it.
  connect(izlaz, &QPushButton::clicked, this, [this] {
    if (m_rs0.editMode() != EditMode::None) m_rs0.cancelUpdate();
    reject();
  });
  // The clicked signal answers the user; setting the box from code does not reload the rows.
  connect(m_chkAktivni, &QCheckBox::clicked, this, &frmRadnici::UcitajRadnike);
  EnterKaoTabUCelijama(*this);

  UcitajRadnike();
  // Set once from the first load. A later failed reload does not change it.
  m_ucitan = m_rs0.isOpen();
}

// The failure was already reported while loading, so nothing is said again here.
int frmRadnici::exec() {
  if (!m_ucitan) return QDialog::Rejected;
  return QDialog::exec();
}

// gGrid is global and may outlive this window, so its pointer is cleared, but not when it already
// serves another recordset. The model is a child object, deleted after the member m_rs0 is gone,
// and so must let go of it first.
frmRadnici::~frmRadnici() {
  if (gGrid && gGrid->rsGrid == &m_rs0) gGrid->rsGrid = nullptr;
  m_model->postaviRecordset(nullptr);
}

// Runs at opening, on each click of the check box and after a failed pay correction. It resets the
// search column and the sort state along with the rows. The header click is connected as unique
// because repeated loads would otherwise stack handlers: two calls for one click on a new column
// would sort forward and then at once backward.
void frmRadnici::UcitajRadnike() {
  // The model must not look at m_rs0 while it is being reopened. After a failure it stays detached
  // and the grid is empty.
  m_model->postaviRecordset(nullptr);
  if (!OtvoriRegistarRadnika(m_konekcija, koloneRadnika(), m_chkAktivni->isChecked(), m_rs0)) {
    m_pitanja.prijavi(greskaBaze(QStringLiteral("frmRadnici.UcitajRadnike"), m_konekcija));
    return;
  }
  m_model->postaviRecordset(&m_rs0, DozvoleTabele{false, true, false});
  const auto& kolone = KoloneRegistra();
  for (std::size_t i = 0; i < kolone.size(); ++i)
    m_model->setHeaderData(static_cast<int>(i), Qt::Horizontal, QString::fromUtf8(kolone[i].natpis));
  // Hides what was read beyond the captioned columns.
  for (int i = static_cast<int>(kolone.size()); i < m_model->columnCount(); ++i) m_grid->setColumnHidden(i, true);
  m_kolonaTrazenja = QStringLiteral("Radnik");
  m_sortPolje.clear();
  m_label1->setText(QStringLiteral("Traži (Radnik)"));
  // The grid helper is shared by the program. It is made anew when there is none yet or when the
  // present one sends its questions elsewhere.
  if (!gGrid || &gGrid->pitanja() != &m_pitanja) gGrid = std::make_unique<clsGrid>(nullptr, m_pitanja);
  gGrid->rsGrid = &m_rs0;
  gGrid->setGrdTabela(m_grid);
  // The grid helper gives the grid a header of its own (with the filter
  // boxes): clicks on its captions are the ones that search and sort.
  connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &frmRadnici::naslovKliknut,
          Qt::UniqueConnection);
  GridRasiriKolone(*m_grid);
}

// Makes the grid follow the recordset's cursor; needed after moves made on m_rs0 itself.
void frmRadnici::prikaziTekuci() {
  PrikaziRedGrida(*m_grid, *m_proxy, *m_model, m_rs0.position());
}

// Searches as the user types. The text may switch the column: "12" typed while searching Prezime
// moves to Radnik, and "Pet" typed while searching Radnik moves to Prezime. Other chosen columns
// stay as they are.
void frmRadnici::trazi(const QString& tekst) {
  // Clearing the box also arrives here, from naslovKliknut among others, and must not move the
  // current row.
  if (tekst.isEmpty()) return;
  const bool broj = jeBroj(tekst);
  if (broj && m_kolonaTrazenja == QLatin1String("Prezime")) m_kolonaTrazenja = QStringLiteral("Radnik");
  if (!broj && m_kolonaTrazenja == QLatin1String("Radnik")) m_kolonaTrazenja = QStringLiteral("Prezime");
  m_label1->setText(QStringLiteral("Traži (") + m_kolonaTrazenja + u')');
  TraziUPolju(m_kolonaTrazenja, m_rs0, tekst);
  prikaziTekuci();
}

// Makes the clicked column the search column and sorts by it. The recordset itself is sorted, not
// the proxy, so the model has to be refreshed afterwards.
void frmRadnici::naslovKliknut(int kolona) {
  if (kolona < 0 || kolona >= m_model->columnCount()) return;
  m_label1->setText(QStringLiteral("Traži (") + m_model->headerData(kolona, Qt::Horizontal).toString() + u')');
  m_text1->clear();
  // The register's own names: a server gives the fields in lower case.
  const QString polje = kolona < static_cast<int>(KoloneRegistra().size())
                            ? QString::fromLatin1(KoloneRegistra()[static_cast<std::size_t>(kolona)].polje)
                            : m_model->polje(kolona);
  if (polje != m_kolonaTrazenja) {
    m_kolonaTrazenja = polje;
    m_sortUnazad = false;
  } else {
    // Right after loading, Radnik is the search column but m_sortPolje is empty, so the first
    // click on it sorts forward, the second backward and the third forward again. A click on a
    // different column starts forward.
    m_sortUnazad = m_sortPolje == polje && !m_sortUnazad;
  }
  m_sortPolje = polje;
  m_rs0.sort({{polje, m_sortUnazad}});
  m_model->osvezi();
}

// The job may add rows, change them or move the cursor freely, since the model does not see m_rs0
// meanwhile. It runs before this method returns, so callers may capture their locals by reference.
void frmRadnici::bezGrida(const std::function<void()>& posao) {
  // The columns stand as the user saw them before: a grid given its rows
  // anew would lay them out again at their first widths, hidden ones shown.
  std::vector<int> sirine;
  // A width of -1 marks a hidden column: 80, -1, 120 later restores the first and third widths and
  // hides the second.
  for (int c = 0; c < m_model->columnCount(); ++c)
    sirine.push_back(m_grid->isColumnHidden(c) ? -1 : m_grid->columnWidth(c));
  m_model->postaviRecordset(nullptr);
  posao();
  m_model->postaviRecordset(&m_rs0, DozvoleTabele{false, true, false});
  // Bounded by both counts, in case the number of columns differs after the job.
  for (int c = 0; c < static_cast<int>(sirine.size()) && c < m_model->columnCount(); ++c) {
    m_grid->setColumnHidden(c, sirine[static_cast<std::size_t>(c)] < 0);
    if (sirine[static_cast<std::size_t>(c)] >= 0) m_grid->setColumnWidth(c, sirine[static_cast<std::size_t>(c)]);
  }
  // What the card wrote may be wider than what the columns were laid out
  // for: the register opened empty has only its captions' widths.
  GridRasiriKolone(*m_grid);
}

// The rows are put in order of Radnik before the editor opens. Afterwards the last row becomes
// current, whatever the editor did.
void frmRadnici::cmdNovi_Click() {
  m_rs0.sort({{QStringLiteral("Radnik"), false}});
  bezGrida([this] { urediRadnika(m_rs0, true); });
  m_rs0.moveLast();
  prikaziTekuci();
}

// The grid's row is a proxy row, which filtering can shift, so it is mapped to the model's row
// before the cursor moves. With no current cell the recordset's own position is used, and without
// a current row nothing opens.
void frmRadnici::cmdModifikuj_Click() {
  const QModelIndex tekuci = m_grid->currentIndex();
  if (tekuci.isValid()) m_rs0.moveTo(m_proxy->mapToSource(tekuci).row());
  if (m_rs0.position() < 0) return;
  // The editor gets the live recordset and may leave its cursor elsewhere; the bookmark leads back
  // to the edited employee.
  const Recordset::Bookmark oznaka = m_rs0.bookmark();
  bezGrida([this] { urediRadnika(m_rs0, false); });
  m_rs0.gotoBookmark(oznaka);
  prikaziTekuci();
}

// The report gets the register's recordset itself, so it sees the rows as loaded, including the
// active-only choice.
void frmRadnici::cmdStampa_Click() {
  frmIzvestaji* izvestaj = noviIzvestaj();
  if (izvestaj == nullptr) return;
  izvestaj->Prikaz(QStringLiteral("Radnik"), &m_rs0, UslovIzvestaja{}, QStringLiteral("Plata.xml"));
}

// Picks the employee the same way as cmdModifikuj_Click: the selected cell first, otherwise the
// recordset's position.
void frmRadnici::cmdUgovor_Click() {
  const QModelIndex tekuci = m_grid->currentIndex();
  if (tekuci.isValid()) m_rs0.moveTo(m_proxy->mapToSource(tekuci).row());
  if (m_rs0.position() < 0) return;
  // The document program gets the employee and the database to read it
  // from; the connection string goes without any password.
  posaljiJPR({QStringLiteral("/RADNIK"), m_rs0.text(u"Radnik").trimmed(), m_konekcija.connectionString()});
}

// The second button is the default, so a hasty Enter does not change everybody's pay.
void frmRadnici::cmdMinimalac_Click() {
  if (m_pitanja.pitaj(QString::fromUtf8(kMinimalnaPitanje), vbYesNo + vbQuestion + vbDefaultButton2,
                      QString::fromLatin1(kMinimalnaNaslov), QString()) != vbYes)
    return;
  bool uspeh = true;
  // The correction walks m_rs0, so it runs detached from the grid. An empty result means failure
  // and is carried out through uspeh, to be reported once the grid is attached again.
  bezGrida([this, &uspeh] { uspeh = KorekcijaNaMinimalnu(m_rs0, m_podesavanja).has_value(); });
  if (!uspeh) {
    m_pitanja.prijavi(greskaPostupka(QStringLiteral("cmdMinimalac"), m_konekcija.lastErrorNumber(),
                                     m_konekcija.lastErrorText(), true, true, &m_konekcija));
    // Cleared after the message has used the errors and before the rows are read again, which
    // replaces what the failed correction left in memory.
    m_konekcija.clearErrors();
    UcitajRadnike();
  }
}

// Enter steps on like Tab; other keys keep QDialog's handling, including Escape, which rejects the
// dialog.
void frmRadnici::keyPressEvent(QKeyEvent* event) {
  if (!EnterKaoTab(*this, *event)) QDialog::keyPressEvent(event);
}

}  // namespace orsek
