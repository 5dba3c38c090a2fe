/*
 * Shows the contribution rates in an editable grid over one recordset, m_rs, which the table
 * model, the search and the check for changed rows share. ucitaj fills it when the window is
 * shown, after an import, and when the window becomes active again with nothing waiting to be
 * written. The model points at m_rs, so the model is detached with postaviRecordset(nullptr)
 * before the recordset is reopened, closed or destroyed. The order of kKolone ties together the
 * fields read, the captions and the column searched.
 */
#include "masterdata/prozori/frmDopr.h"

#include "foundation/Connection.h"
#include "foundation/Globals.h"
#include "foundation/Poruka.h"
#include "foundation/SqlDialect.h"
#include "masterdata/CitanjeMaticnih.h"
#include "masterdata/RazmenaDoprinosa.h"
#include "masterdata/prozori/PomocProzora.h"
#include "presentation/grid/NoviRedTabele.h"
#include "presentation/grid/TabelaModel.h"
#include "presentation/grid/TabelaProxy.h"
#include "presentation/grid/clsGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace orsek {

namespace {

// The grid's columns: the rates' own columns under the captions the editor
// shows, and the code's name from the code list (shown, never written).
struct KolonaDoprinosa {
  // Table and column joined by a dot; the query takes the whole, the search only the part after
  // the dot.
  const char* izraz;
  const char* natpis;
};
// The group column holds a municipality's code or a special group's.
const KolonaDoprinosa kKolone[] = {
    {"Doprinosi.Opstina", "Opština / grupa"}, {"Doprinosi.Doprinos", "Doprinos"},
    {"DoprinosiSifre.Naziv", "Naziv"},        {"Doprinosi.Stopa", "Stopa"},
    {"Doprinosi.ziro_rac", "Žiro račun"},     {"Doprinosi.VOP", "Šifra plaćanja"},
    {"Doprinosi.bOsnovica", "Osnovica"},      {"Doprinosi.Iznos", "Iznos"},
    {"Doprinosi.k2", "Konto Obaveza"},        {"Doprinosi.k4", "Konto Troska"},
};

}  // namespace

frmDopr::frmDopr(Connection& konekcija, QWidget* parent, PitanjaKorisniku& pitanja)
    : QDialog(parent), m_konekcija(konekcija), m_pitanja(pitanja) {
  setObjectName(QStringLiteral("frmDopr"));
  setWindowTitle(QStringLiteral("Maticni podaci"));
  setWindowFlag(Qt::WindowMinimizeButtonHint, false);
  setSizeGripEnabled(true);
  // Closing deletes the window, so it has to be created with new, and a plain pointer to it is
  // invalid after the close.
  setAttribute(Qt::WA_DeleteOnClose);

  auto* traka = new QHBoxLayout;
  m_label1 = new QLabel(NatpisTrazenja({}), this);
  m_text1 = new QLineEdit(this);
  m_text1->setObjectName(QStringLiteral("Text1"));
  const auto dugme = [this](const char* ime, const char* natpis, const char* savet) {
    auto* d = new QPushButton(QString::fromLatin1(natpis), this);
    d->setObjectName(QString::fromLatin1(ime));
    if (savet != nullptr) d->setToolTip(QString::fromUtf8(savet));
    // A push button in a dialog would otherwise click itself on Enter; with this off the key
    // reaches keyPressEvent, which moves the focus on.
    d->setAutoDefault(false);
    return d;
  };
  auto* novi = dugme("cmdNovi", "+ Novi", nullptr);
  auto* izvoz = dugme("cmdExport", "Export", "Export tabele doprinosa za korišćenje na drugom knjigovodstvu");
  auto* uvoz = dugme("cmdImport", "Import", "Import doprinosa exportovanih iz drugog knjigovodstva");
  traka->addWidget(m_label1);
  traka->addWidget(m_text1, 1);
  traka->addWidget(novi);
  traka->addWidget(izvoz);
  traka->addWidget(uvoz);

  m_grid = new QTableView(this);
  m_grid->setObjectName(QStringLiteral("grdDoprinosi"));
  m_model = new TabelaModel(this, m_pitanja);
  // Set once, by field name without the table and before any rows are attached; ucitaj does not
  // repeat it.
  m_model->postaviVrstuBroja(QStringLiteral("Stopa"), VrstaBroja::Stopa);
  m_model->postaviVrstuBroja(QStringLiteral("Iznos"), VrstaBroja::Iznos);
  m_proxy = new TabelaProxy(this);
  m_proxy->setSourceModel(m_model);
  m_grid->setModel(m_proxy);
  auto* raspored = new QVBoxLayout(this);
  raspored->addLayout(traka);
  raspored->addWidget(m_grid, 1);

  connect(m_text1, &QLineEdit::textChanged, this, &frmDopr::trazi);
  connect(novi, &QPushButton::clicked, this, &frmDopr::cmdNovi_Click);
  connect(izvoz, &QPushButton::clicked, this, &frmDopr::cmdExport_Click);
  connect(uvoz, &QPushButton::clicked, this, &frmDopr::cmdImport_Click);
  connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &frmDopr::naslovKliknut);
  UpisujNoviRedNaIzlasku(m_grid, m_proxy, m_model);
  GridRasiriZaUnetim(*m_grid);
  EnterKaoTabUCelijama(*this);
}

frmDopr::~frmDopr() {
  // m_rs is destroyed before the base class deletes the child widgets and the model, so the model
  // must let go of it here.
  m_model->postaviRecordset(nullptr);
}

namespace {

// What the grid shows of each row.
QStringList kolonePrikaza() {
  QStringList kolone;
  // Keeps the order of kKolone, so column i of the recordset gets caption i and a clicked header
  // finds its field by the same index.
  for (const KolonaDoprinosa& k : kKolone) kolone << QString::fromLatin1(k.izraz);
  return kolone;
}

}  // namespace

bool frmDopr::ucitaj() {
  m_model->postaviRecordset(nullptr);
  // On failure the model stays detached and m_rs closed: the grid is empty, and the search and the
  // refresh do nothing because both test isOpen first.
  if (!OtvoriStopeDoprinosa(m_konekcija, kolonePrikaza(), m_rs)) {
    m_rs.close();
    return false;
  }
  m_model->postaviRecordset(&m_rs, DozvoleTabele{true, true, false});
  // The captions must be in place before naslovKliknut(0), which reads the search label back from
  // the header.
  for (int i = 0; i < static_cast<int>(std::size(kKolone)); ++i)
    m_model->setHeaderData(i, Qt::Horizontal, QString::fromUtf8(kKolone[i].natpis));
  // The search starts on the first column, named by its caption as a click on a caption names it.
  naslovKliknut(0);
  GridPrilagodiKolone(*m_grid);
  return true;
}

void frmDopr::osveziAkoNistaNeCeka() {
  // A cell's editor is a child of the grid's viewport while it is open; one
  // that holds what its cell holds (Enter opens the next cell's) waits for
  // nothing, and reading the rows again closes it.
  const QModelIndex otvorena = m_grid->currentIndex();
  const QList<QWidget*> editori = m_grid->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  // Compares the editor's user property, which is the text for a line edit, with the value of the
  // current cell. If the cell holds 10 and the editor 10, nothing was typed; 105 counts as typed.
  // An editor without a user property cannot be compared, so it counts as typed too.
  const bool kucano = std::any_of(editori.begin(), editori.end(), [&otvorena](const QWidget* e) {
    const QByteArray svojstvo = e->metaObject()->userProperty().name();
    return e->isVisible() &&
           (svojstvo.isEmpty() || e->property(svojstvo).toString() != otvorena.data(Qt::EditRole).toString());
  });
  // The tests of the window's own state come first and kaoUBazi last, because it reads all the
  // rows from the database again.
  if (!m_rs.isOpen() || kucano || m_model->imaNezavrsenRed() || m_model->imaNesacuvano() || kaoUBazi()) return;
  // ucitaj sets the search back to the first column, so the user's chosen column and its label are
  // kept here and restored after it.
  const QString natpisTrazenja = m_label1->text();
  const QString kolonaTrazenja = m_kolonaTrazenja;
  if (!ucitaj()) return;
  m_label1->setText(natpisTrazenja);
  m_kolonaTrazenja = kolonaTrazenja;
  // The place is restored by row number, not by key: after a row was added or removed above it,
  // the same position may show another rate. A position past the new end is left alone.
  if (otvorena.isValid() && otvorena.row() < m_proxy->rowCount())
    m_grid->setCurrentIndex(m_proxy->index(otvorena.row(), otvorena.column()));
}

bool frmDopr::kaoUBazi() {
  Recordset sada;
  // Rows that cannot be read now are left as they are shown.
  if (!OtvoriStopeDoprinosa(m_konekcija, kolonePrikaza(), sada)) return true;
  // Different counts settle it at once and keep the loops below within both recordsets. Rows are
  // then compared by position, so the same rows in another order also count as changed.
  if (sada.recordCount() != m_rs.recordCount() || sada.fieldCount() != m_rs.fieldCount()) return false;
  for (int red = 0; red < sada.recordCount(); ++red)
    for (int kolona = 0; kolona < sada.fieldCount(); ++kolona)
      if (sada.valueAt(red, kolona) != m_rs.valueAt(red, kolona)) return false;
  return true;
}

bool frmDopr::event(QEvent* dogadjaj) {
  if (dogadjaj->type() == QEvent::WindowActivate) osveziAkoNistaNeCeka();
  return QDialog::event(dogadjaj);
}

void frmDopr::Prikaz() {
  // The result is not needed: after a failed read the window still opens, with an empty grid.
  ucitaj();
  setWindowTitle(QStringLiteral("Stope doprinosa i uplatni racuni"));
  showMaximized();
}

void frmDopr::trazi(const QString& tekst) {
  // Runs on every change of the search text; emptying the box leaves the grid on the row it stands
  // on.
  if (tekst.isEmpty() || m_kolonaTrazenja.isEmpty() || !m_rs.isOpen()) return;
  TraziUPolju(m_kolonaTrazenja, m_rs, tekst);
  // The search moves the recordset's own position; the grid follows it through the proxy, whose
  // row numbers may differ from the recordset's.
  PrikaziRedGrida(*m_grid, *m_proxy, *m_model, m_rs.position());
}

void frmDopr::naslovKliknut(int kolona) {
  if (kolona < 0 || kolona >= m_model->columnCount()) return;
  m_label1->setText(NatpisTrazenja(m_model->headerData(kolona, Qt::Horizontal).toString()));
  // Takes the field name after the dot: column 3 is "Doprinosi.Stopa" and is searched as "Stopa".
  // A column beyond kKolone uses the name the model gives it.
  m_kolonaTrazenja = kolona < static_cast<int>(std::size(kKolone))
                         ? QString::fromLatin1(kKolone[kolona].izraz).section(u'.', 1)
                         : m_model->polje(kolona);
}

void frmDopr::cmdNovi_Click() {
  PredjiNaNoviRed(m_grid, m_proxy, m_model);
}

std::optional<QString> frmDopr::izaberiFolder() {
  // The files go to and come from a folder the user picks, starting in the data folder.
  return m_pitanja.izaberiFolder(QStringLiteral("Folder fajlova doprinosa"), gPutBaze);
}

void frmDopr::cmdExport_Click() {
  const std::optional<QString> folder = izaberiFolder();
  // No folder means the user cancelled, so nothing is written and no message appears.
  if (!folder) return;
  const IshodRazmene ishod = ExportDoprinosa(m_konekcija, *folder);
  recIshod(ishod.poruka, ishod.uspeh);
}

void frmDopr::recIshod(const QString& tekst, bool uspeh) {
  m_pitanja.pitaj(tekst, vbOKOnly + (uspeh ? vbInformation : vbCritical));
}

void frmDopr::cmdImport_Click() {
  const std::optional<QString> folder = izaberiFolder();
  if (!folder) return;
  // The grid lets go of the rows and the recordset is closed before the import runs. ucitaj below
  // fills the grid again whether the import succeeded or not.
  m_model->postaviRecordset(nullptr);
  m_rs.close();
  const IshodRazmene ishod = ImportDoprinosa(m_konekcija, *folder);
  recIshod(ishod.poruka, ishod.uspeh);
  ucitaj();
}

void frmDopr::keyPressEvent(QKeyEvent* event) {
  // Enter is used up here; other keys, such as Esc, keep their dialog meaning.
  if (!EnterKaoTab(*this, *event)) QDialog::keyPressEvent(event);
}

}  // namespace orsek
