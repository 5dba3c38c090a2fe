#include "presentation/grid/frmTabele.h"

#include "dialogs/FormHelpers.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Globals.h"
#include "foundation/SqlDialect.h"
#include "foundation/UnosBroja.h"
#include "presentation/grid/FilterZaglavlje.h"
#include "presentation/grid/NesacuvaneCelije.h"
#include "presentation/grid/NoviRedTabele.h"
#include "presentation/grid/TabelaModel.h"
#include "presentation/grid/TabelaProxy.h"
#include "presentation/grid/clsGrid.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

namespace orsek {

const QStringList& SifarniciPrograma() {
  static const QStringList kTabele = {QStringLiteral("RadnaMesta"),    QStringLiteral("PorezGodisnji"),
                                      QStringLiteral("Opstine"),       QStringLiteral("Koef"),
                                      QStringLiteral("Kvalifikacije"), QStringLiteral("DoprinosiSifre"),
                                      QStringLiteral("Banke"),         QStringLiteral("Kreditor")};
  return kTabele;
}

namespace {

// The captions of the code tables' columns, in words rather than by the
// stored names (which PostgreSQL even gives back in lower case). A field
// keeps its meaning in every code table that has it.
QString naslovPolja(const QString& polje) {
  static const struct {
    const char* polje;
    const char* naslov;
  } kNaslovi[] = {
      {"Naziv", "Naziv"},
      {"RadnoMesto", "Radno mesto"},
      {"koef_zak", "Koeficijent grupe"},
      {"Opstina", "Opština"},
      {"Oslobodjen", "Neoporezivi iznos"},
      {"OslobodjenClan", "Neoporezivo po članu"},
      {"DonjaGranica", "Donja granica"},
      {"GornjaGranica", "Gornja granica"},
      {"Stopa1", "Stopa 1 (%)"},
      {"Stopa2", "Stopa 2 (%)"},
      {"Stopa3", "Stopa 3 (%)"},
      {"Kvalifikacija", "Kvalifikacija"},
      {"Doprinos", "Doprinos"},
      {"Grupa", "Grupa"},
      {"koefic", "Koeficijent"},
      {"brrad", "Broj radnika"},
      {"izn", "Iznos"},
      {"Banka", "Banka"},
      {"Kreditor", "Kreditor"},
      {"Mesto", "Mesto"},
      {"Adresa", "Adresa"},
      {"Telefon", "Telefon"},
      {"ZiroRacun", "Žiro račun"},
      {"KontaktOsoba", "Kontakt osoba"},
      {"Stopa", "Stopa"},
      {"Svrha", "Svrha"},
  };
  for (const auto& n : kNaslovi)
    if (polje.compare(QLatin1String(n.polje), Qt::CaseInsensitive) == 0) return QString::fromUtf8(n.naslov);
  return {};
}

// What a number typed into a code table's field stands for: the tax scale's
// amounts and bounds are amounts, its rates rates.
VrstaBroja vrstaBrojaPolja(const QString& polje) {
  static const std::pair<const char*, VrstaBroja> kVrste[] = {
      {"Oslobodjen", VrstaBroja::Iznos},    {"OslobodjenClan", VrstaBroja::Iznos}, {"DonjaGranica", VrstaBroja::Iznos},
      {"GornjaGranica", VrstaBroja::Iznos}, {"Stopa1", VrstaBroja::Stopa},         {"Stopa2", VrstaBroja::Stopa},
      {"Stopa3", VrstaBroja::Stopa},
  };
  for (const auto& [ime, vrsta] : kVrste)
    if (polje.compare(QLatin1String(ime), Qt::CaseInsensitive) == 0) return vrsta;
  return VrstaBroja::Broj;
}

}  // namespace

frmTabele::frmTabele(QWidget* parent, PitanjaKorisniku& pitanja) : QDialog(parent), m_pitanja(pitanja) {
  setWindowTitle(QStringLiteral("Maticni podaci"));
  setSizeGripEnabled(true);
  setWindowFlag(Qt::WindowMinimizeButtonHint, false);
  resize(528, 347);

  auto* traka = new QHBoxLayout;
  m_label1 = new QLabel(QStringLiteral("Trazi"), this);
  m_text1 = new QLineEdit(this);
  m_text1->setObjectName(QStringLiteral("Text1"));
  m_text1->setToolTip(QStringLiteral("Traženje radnika po prezimenu"));
  m_cmdNovi = new QPushButton(QStringLiteral("+ Novi"), this);
  m_cmdNovi->setObjectName(QStringLiteral("cmdNovi"));
  m_cmdNovi->setToolTip(QStringLiteral("Unos novog radnika"));
  m_cmdNovi->setAutoDefault(false);
  traka->addWidget(m_label1);
  traka->addWidget(m_text1, 1);
  traka->addWidget(m_cmdNovi);

  m_grid = new QTableView(this);
  m_grid->setObjectName(QStringLiteral("grid"));
  new FilterZaglavlje(*m_grid);
  m_model = new TabelaModel(this, m_pitanja);
  m_proxy = new TabelaProxy(this);
  m_proxy->setSourceModel(m_model);
  m_grid->setModel(m_proxy);

  auto* raspored = new QVBoxLayout(this);
  raspored->addLayout(traka);
  raspored->addWidget(m_grid, 1);

  connect(m_text1, &QLineEdit::textChanged, this, &frmTabele::trazi);
  connect(m_cmdNovi, &QPushButton::clicked, this, &frmTabele::noviRed);
  connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &frmTabele::postaviKolonuTrazenja);
  UpisujNoviRedNaIzlasku(m_grid, m_proxy, m_model);
}

frmTabele::~frmTabele() {
  m_model->postaviRecordset(nullptr);
  qApp->removeEventFilter(this);
}

bool frmTabele::otvori(const QString& tabela) {
  if (gKonekcija && gKonekcija->isOpen()) {
    m_konekcija = gKonekcija.get();
  } else {
    m_svojaKonekcija = std::make_unique<Connection>(gKonekcijaString);
    if (!m_svojaKonekcija->open()) {
      m_pitanja.prijavi(greskaBaze(QStringLiteral("frmTabele.Prikaz"), *m_svojaKonekcija));
      return false;
    }
    m_konekcija = m_svojaKonekcija.get();
  }
  if (!PostojiTabela(tabela, m_konekcija)) {
    m_pitanja.prijavi(
        greskaPostupka(QStringLiteral("frmTabele.Prikaz"), kProviderFailure,
                       QStringLiteral("Tabela ") + tabela + QStringLiteral(" ne postoji u bazi podataka")));
    return false;
  }
  if (!OtvoriTabeluSifarnika(*m_konekcija, tabela, m_rs)) {
    m_pitanja.prijavi(greskaBaze(QStringLiteral("frmTabele.Prikaz"), *m_konekcija));
    return false;
  }
  for (int c = 0; c < m_rs.fieldCount(); ++c)
    m_model->postaviVrstuBroja(m_rs.fieldName(c), vrstaBrojaPolja(m_rs.fieldName(c)));
  m_model->postaviRecordset(&m_rs, DozvoleTabele{true, true, false});
  for (int c = 0; c < m_model->columnCount(); ++c)
    if (const QString naslov = naslovPolja(m_model->polje(c)); !naslov.isEmpty())
      m_model->setHeaderData(c, Qt::Horizontal, naslov);
  return true;
}

void frmTabele::Prikaz(const QString& pTabela, const QString& pNaslov) {
  QString tabela;
  for (const QString& ime : SifarniciPrograma()) {
    if (ime.compare(pTabela, Qt::CaseInsensitive) == 0) tabela = ime;
  }
  if (tabela.isEmpty()) {
    m_pitanja.prijavi(greskaPostupka(QStringLiteral("frmTabele.Prikaz"), kProviderFailure,
                                     QStringLiteral("Tabela ") + pTabela + QStringLiteral(" nije šifarnik programa")));
    return;
  }
  if (!otvori(tabela)) return;
  postaviKolonuTrazenja(0);
  setWindowTitle(windowTitle() + QLatin1Char(' ') + pNaslov);
  GridPrilagodiKolone(*m_grid);
  qApp->installEventFilter(this);
  exec();
  qApp->removeEventFilter(this);
}

void frmTabele::postaviKolonuTrazenja(int kolona) {
  if (kolona < 0 || kolona >= m_model->columnCount()) return;
  m_kolonaTrazenja = m_model->polje(kolona);
  m_label1->setText(QStringLiteral("Trazi ") + m_proxy->headerData(kolona, Qt::Horizontal).toString());
}

void frmTabele::trazi(const QString& tekst) {
  if (tekst.isEmpty() || m_kolonaTrazenja.isEmpty()) return;
  const int pre = m_rs.position();
  TraziUPolju(m_kolonaTrazenja, m_rs, tekst);
  const int posle = m_rs.position();
  if (posle < 0 || posle == pre) return;
  const QModelIndex red = m_proxy->mapFromSource(m_model->index(posle, std::max(0, m_grid->currentIndex().column())));
  m_grid->setCurrentIndex(red);
  m_grid->scrollTo(red);
}

void frmTabele::noviRed() {
  PredjiNaNoviRed(m_grid, m_proxy, m_model);
}

void frmTabele::reject() {
  if (!ZavrsiNoviRed(m_grid, m_model)) return;
  QDialog::reject();
}

// The window sees the keys before its controls: Enter moves on as Tab does,
// Esc drops a value of the current cell that was not saved, else closes the
// window.
bool frmTabele::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !isVisible()) return QDialog::eventFilter(watched, event);
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != this || QApplication::activeModalWidget() != this)
    return QDialog::eventFilter(watched, event);
  const int taster = static_cast<QKeyEvent*>(event)->key();
  if (taster == Qt::Key_Return || taster == Qt::Key_Enter) {
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(widget, &tab);
    return true;
  }
  if (taster == Qt::Key_Escape) {
    if ((widget == m_grid || widget == m_grid->viewport()) && OdbaciNesacuvanoTekuce(*m_grid)) return true;
    reject();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace orsek
