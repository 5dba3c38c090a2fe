/*
 * Opens one of a fixed list of code tables for editing in a modal window. Prikaz accepts only a
 * listed name, otvori finds a connection, loads the rows into m_rs and sets captions, number kinds
 * and checks on the model, and exec() then runs with the window filtering the application's keys.
 * The find box searches through m_rs, whose position is carried over to the grid through the
 * proxy, in the column whose header was last clicked. Leaving goes through reject(), which first
 * has to settle a new row.
 */
#include "presentation/grid/frmTabele.h"

#include "dialogs/FormHelpers.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Globals.h"
#include "foundation/SqlDialect.h"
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

namespace orsek {

// Prikaz opens no table outside this list and passes on the spelling written here. The list is
// built on the first call and shared afterwards.
const QStringList& SifarniciPrograma() {
  static const QStringList kTabele = {QStringLiteral("RadnaMesta"),    QStringLiteral("PorezGodisnji"),
                                      QStringLiteral("Opstine"),       QStringLiteral("Koef"),
                                      QStringLiteral("Kvalifikacije"), QStringLiteral("DoprinosiSifre"),
                                      QStringLiteral("Banke"),         QStringLiteral("Kreditor")};
  return kTabele;
}

namespace {

// The captions of the code tables' columns, in words rather than by the
// stored names (which PostgreSQL even gives back in lower case), and what
// their numbers stand for. A field keeps its meaning in every code table
// that has it.
struct PoljeSifarnika {
  const char* polje;
  // Held as UTF-8 because captions have letters such as "š", so it is read with fromUtf8; the
  // field names are plain ASCII.
  const char* naslov;
  // Broj, the default, makes otvori leave the column's number kind as the model has it.
  VrstaBroja vrsta = VrstaBroja::Broj;
};

// Looks a field up without regard to case, so "donjagranica" finds "DonjaGranica". The result
// points into a static table and stays valid; an unknown field gives null.
const PoljeSifarnika* poljeSifarnika(const QString& polje) {
  static const PoljeSifarnika kPolja[] = {
      {"Naziv", "Naziv"},
      {"RadnoMesto", "Radno mesto"},
      {"koef_zak", "Koeficijent grupe", VrstaBroja::Iznos},
      {"Opstina", "Opština"},
      {"Oslobodjen", "Neoporezivi iznos", VrstaBroja::Iznos},
      {"OslobodjenClan", "Neoporezivo po članu", VrstaBroja::Iznos},
      {"DonjaGranica", "Donja granica", VrstaBroja::Iznos},
      {"GornjaGranica", "Gornja granica", VrstaBroja::Iznos},
      {"Stopa1", "Stopa 1 (%)", VrstaBroja::Stopa},
      {"Stopa2", "Stopa 2 (%)", VrstaBroja::Stopa},
      {"Stopa3", "Stopa 3 (%)", VrstaBroja::Stopa},
      {"Kvalifikacija", "Kvalifikacija"},
      {"Doprinos", "Doprinos"},
      {"Grupa", "Grupa"},
      {"koefic", "Koeficijent", VrstaBroja::Iznos},
      {"brrad", "Broj radnika", VrstaBroja::Brojac},
      {"izn", "Iznos", VrstaBroja::Iznos},
      {"Banka", "Banka"},
      {"Kreditor", "Kreditor"},
      {"Mesto", "Mesto"},
      {"Adresa", "Adresa"},
      {"Telefon", "Telefon"},
      {"ZiroRacun", "Žiro račun"},
      {"KontaktOsoba", "Kontakt osoba"},
      {"Stopa", "Stopa", VrstaBroja::Stopa},
      {"Svrha", "Svrha"},
  };
  for (const auto& p : kPolja)
    if (polje.compare(QLatin1String(p.polje), Qt::CaseInsensitive) == 0) return &p;
  return nullptr;
}

// A row is found by its code: the code's cell is never left empty.
QString praznaSifra(const QVariant& vrednost, const QString& naziv) {
  // Blanks alone count as empty: "  " is refused and " 12 " passes. An empty result means no
  // objection, otherwise the result is the message for the user.
  if (!vrednost.toString().trimmed().isEmpty()) return {};
  return QStringLiteral("Polje \"%1\" ne može ostati prazno; upišite šifru. Polje je ostalo kakvo je bilo.").arg(naziv);
}

}  // namespace

frmTabele::frmTabele(QWidget* parent, PitanjaKorisniku& pitanja) : QDialog(parent), m_pitanja(pitanja) {
  setWindowTitle(QStringLiteral("Maticni podaci"));
  setSizeGripEnabled(true);
  setWindowFlag(Qt::WindowMinimizeButtonHint, false);
  resize(528, 347);

  auto* traka = new QHBoxLayout;
  m_label1 = new QLabel(NatpisTrazenja({}), this);
  m_text1 = new QLineEdit(this);
  m_text1->setObjectName(QStringLiteral("Text1"));
  m_text1->setToolTip(QStringLiteral("Traženje radnika po prezimenu"));
  m_cmdNovi = new QPushButton(QStringLiteral("+ Novi"), this);
  m_cmdNovi->setObjectName(QStringLiteral("cmdNovi"));
  m_cmdNovi->setToolTip(QStringLiteral("Unos novog radnika"));
  // A push button in a dialog is by default pressed by Enter from other controls; this keeps Enter
  // in the find box from starting a new row.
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
  // The signal gives the logical column, which stays the model's column number even if the columns
  // are shown in another order.
  connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &frmTabele::postaviKolonuTrazenja);
  UpisujNoviRedNaIzlasku(m_grid, m_proxy, m_model);
  GridRasiriZaUnetim(*m_grid);
}

frmTabele::~frmTabele() {
  // m_rs is a member and is destroyed before the model, a child that goes only in the base
  // destructor; without this the model would hold a dangling pointer in between.
  m_model->postaviRecordset(nullptr);
  qApp->removeEventFilter(this);
}

// Gets the table ready before the window is shown. On false the error has already been reported,
// and Prikaz returns without showing anything.
bool frmTabele::otvori(const QString& tabela) {
  // The program's open connection is used when there is one. Otherwise the window opens its own
  // and keeps it in a member, since it is still needed after this method returns.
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
  QStringList kljuc;
  if (!OtvoriTabeluSifarnika(*m_konekcija, tabela, m_rs, &kljuc)) {
    m_pitanja.prijavi(greskaBaze(QStringLiteral("frmTabele.Prikaz"), *m_konekcija));
    return false;
  }
  // Comes before the loop, which takes the columns, their names and their types from the bound
  // recordset.
  m_model->postaviRecordset(&m_rs, DozvoleTabele{true, true, false});
  for (int c = 0; c < m_model->columnCount(); ++c) {
    const QString ime = m_model->polje(c);
    // A field missing from the caption table keeps the caption the model gave it.
    if (const PoljeSifarnika* p = poljeSifarnika(ime)) {
      m_model->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(p->naslov));
      if (p->vrsta != VrstaBroja::Broj) m_model->postaviVrstuBroja(ime, p->vrsta);
    }
    // Only text columns of the key get the check. Case is ignored because the database may give
    // the field names back in lower case.
    if (kljuc.contains(ime, Qt::CaseInsensitive) && vrstaKolone(m_model->tipPolja(c)) == VrstaKolone::Tekst) {
      // Read after the caption was set above, so the message for RadnoMesto says "Radno mesto".
      // The lambda holds its own copy, as it is called long after this loop has ended.
      const QString naziv = m_model->headerData(c, Qt::Horizontal).toString();
      m_model->postaviProveru(ime, [naziv](const QVariant& v) { return praznaSifra(v, naziv); });
    }
  }
  return true;
}

void frmTabele::Prikaz(const QString& pTabela, const QString& pNaslov) {
  QString tabela;
  for (const QString& ime : SifarniciPrograma()) {
    // Takes over the list's spelling, so "opstine" opens "Opstine". A name not found, an empty one
    // included, leaves `tabela` empty and is reported below.
    if (ime.compare(pTabela, Qt::CaseInsensitive) == 0) tabela = ime;
  }
  if (tabela.isEmpty()) {
    m_pitanja.prijavi(greskaPostupka(QStringLiteral("frmTabele.Prikaz"), kProviderFailure,
                                     QStringLiteral("Tabela ") + pTabela + QStringLiteral(" nije šifarnik programa")));
    return;
  }
  if (!otvori(tabela)) return;
  // The find box needs a column from the start, so the first one serves until a header is clicked.
  postaviKolonuTrazenja(0);
  setWindowTitle(windowTitle() + QLatin1Char(' ') + pNaslov);
  GridPrilagodiKolone(*m_grid);
  // The filter is on the application only while exec() runs; outside that time the window looks at
  // no keys.
  qApp->installEventFilter(this);
  exec();
  qApp->removeEventFilter(this);
}

void frmTabele::postaviKolonuTrazenja(int kolona) {
  if (kolona < 0 || kolona >= m_model->columnCount()) return;
  // The search goes by the stored field name, while the label shows the caption, for example
  // Opstina and "Opština".
  m_kolonaTrazenja = m_model->polje(kolona);
  m_label1->setText(NatpisTrazenja(m_proxy->headerData(kolona, Qt::Horizontal).toString()));
}

void frmTabele::trazi(const QString& tekst) {
  if (tekst.isEmpty() || m_kolonaTrazenja.isEmpty()) return;
  // TraziUPolju moves the recordset itself, so the positions before and after tell whether there
  // is anywhere to go: 3 then 7 moves the grid to source row 7, while 3 then 3 leaves it alone.
  // Clearing the box moves nothing.
  const int pre = m_rs.position();
  TraziUPolju(m_kolonaTrazenja, m_rs, tekst);
  const int posle = m_rs.position();
  if (posle < 0 || posle == pre) return;
  // Keeps the user's column, or takes column 0 when the grid has no current cell and the column
  // would be -1.
  const QModelIndex red = m_proxy->mapFromSource(m_model->index(posle, std::max(0, m_grid->currentIndex().column())));
  m_grid->setCurrentIndex(red);
  m_grid->scrollTo(red);
}

void frmTabele::noviRed() {
  PredjiNaNoviRed(m_grid, m_proxy, m_model);
}

void frmTabele::reject() {
  // False means that the new row is not settled, and the window then stays open. The window's
  // close button comes here too, through QDialog's own close handling.
  if (!ZavrsiNoviRed(m_grid, m_model)) return;
  QDialog::reject();
}

// The window sees the keys before its controls: Enter moves on as Tab does,
// Esc drops a value of the current cell that was not saved, else closes the
// window.
bool frmTabele::eventFilter(QObject* watched, QEvent* event) {
  // Being on the application, this sees events of every window. Only key presses for a widget of
  // this window are handled, and only while it is the active modal one, so a message box opened
  // over it keeps its own Enter and Esc.
  if (event->type() != QEvent::KeyPress || !isVisible()) return QDialog::eventFilter(watched, event);
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != this || QApplication::activeModalWidget() != this)
    return QDialog::eventFilter(watched, event);
  const int taster = static_cast<QKeyEvent*>(event)->key();
  if (taster == Qt::Key_Return || taster == Qt::Key_Enter) {
    // The Tab goes to the same widget and passes this filter again, where it is neither Enter nor
    // Esc and so gets through. An open cell editor takes it as a real Tab: it saves the text and
    // moves to the next cell. Modifiers are dropped, so Shift+Enter moves forward as well.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(widget, &tab);
    return true;
  }
  if (taster == Qt::Key_Escape) {
    // Esc in an open cell gives up what was typed there, as in every grid;
    // the window stays.
    if (m_grid->viewport()->isAncestorOf(widget)) return QDialog::eventFilter(watched, event);
    // isAncestorOf does not count the viewport itself, so this covers the grid without an open
    // editor. Only when there was an unsaved value to drop does Esc stop here.
    if ((widget == m_grid || widget == m_grid->viewport()) && OdbaciNesacuvanoTekuce(*m_grid)) return true;
    reject();
    // The key is consumed, or QDialog would handle the same Esc and call reject() a second time.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace orsek
