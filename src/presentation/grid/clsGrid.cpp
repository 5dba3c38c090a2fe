#include "presentation/grid/clsGrid.h"

#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Paths.h"
#include "foundation/Poruka.h"
#include "foundation/PravaPristupa.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "foundation/Transaction.h"
#include "presentation/export/IzvozTabele.h"
#include "presentation/export/ProgramZaFajl.h"
#include "presentation/grid/FilterZaglavlje.h"
#include "presentation/grid/PoredakRedova.h"
#include "presentation/grid/TabelaModel.h"
#include "presentation/grid/TabelaProxy.h"
#include "presentation/report/frmIzvestaji.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace orsek {
namespace {

// The table grid that holds the focus, or contains the widget that does (a
// filter cell sits inside the grid's header).
QTableView* gridUFokusu() {
  for (QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget()) {
    if (auto* grid = qobject_cast<QTableView*>(w)) return grid;
  }
  return nullptr;
}

// The hourglass while an export runs, the normal pointer after it.
class KursorCekanja {
 public:
  KursorCekanja() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~KursorCekanja() { QApplication::restoreOverrideCursor(); }
  KursorCekanja(const KursorCekanja&) = delete;
  KursorCekanja& operator=(const KursorCekanja&) = delete;
};

// The file may not open by itself (no program for it, no display): the user
// is told where it is in any case.
void javiGdeJe(PitanjaKorisniku& pitanja, const QString& putanja) {
  pitanja.pitaj(QStringLiteral("Tabela je snimljena u fajl ") + QDir::toNativeSeparators(putanja), vbInformation);
}

VrstaPolja vrstaPoljaZaIzvoz(QMetaType tip) {
  if (!tip.isValid()) return VrstaPolja::Nepoznata;
  const int ado = adoTip(tip);
  if (JeTekstualnoPolje(ado)) return VrstaPolja::Tekst;
  if (ado == AdoTip::Currency || ado == AdoTip::Double || ado == AdoTip::Single) return VrstaPolja::Novac;
  return VrstaPolja::Ostalo;
}

}  // namespace

clsGrid::clsGrid(QObject* parent, PitanjaKorisniku& pitanja) : QObject(parent), m_pitanja(pitanja) {}

clsGrid::~clsGrid() = default;

TabelaProxy* clsGrid::proxy() const {
  return m_grid ? qobject_cast<TabelaProxy*>(m_grid->model()) : nullptr;
}

TabelaModel* clsGrid::model() const {
  TabelaProxy* p = proxy();
  return p != nullptr ? p->tabela() : nullptr;
}

void clsGrid::setGrdTabela(QTableView* mGrid) {
  if (m_zaglavlje) disconnect(m_zaglavlje, nullptr, this, nullptr);
  m_grid = mGrid;
  m_zaglavlje = nullptr;
  if (mGrid == nullptr) return;
  proxyTabele(*mGrid);
  m_zaglavlje = FilterZaglavlje::zaGrid(*mGrid);
  connect(m_zaglavlje, &FilterZaglavlje::filterPromenjen, this, [this] { FilterChange(); });
  DajMeniTabela(*mGrid, m_pitanja);
  if (rsGrid == nullptr) {
    if (TabelaModel* m = model()) rsGrid = m->recordset();
  }
}

bool clsGrid::FormirajFilter(UsloviFiltera& uslovi) {
  uslovi.clear();
  TabelaModel* m = model();
  if (!m_grid || !m_zaglavlje || m == nullptr) return true;
  const QHeaderView* zaglavlje = m_grid->horizontalHeader();
  for (int vidljiva = 0; vidljiva < zaglavlje->count(); ++vidljiva) {
    const int kolona = zaglavlje->logicalIndex(vidljiva);
    if (m_grid->isColumnHidden(kolona)) continue;
    if (!dodajUslovCelije(kolona, m->polje(kolona), m->tipPolja(kolona), m_zaglavlje->tekst(kolona), uslovi))
      return false;
  }
  return true;
}

QString clsGrid::FilterStr() {
  if (m_filterStr.isEmpty() || m_filterStr == QLatin1String("0")) {
    UsloviFiltera uslovi;
    m_filterStr = FormirajFilter(uslovi) ? opisUslova(uslovi) : QStringLiteral("0");
  }
  return m_filterStr;
}

void clsGrid::FilterChange() {
  TabelaProxy* p = proxy();
  if (p == nullptr) return;
  UsloviFiltera uslovi;
  if (!FormirajFilter(uslovi)) {
    // Letters in a number column: the rows stay as the last good filter left them.
    m_filterStr = QStringLiteral("0");
    m_pitanja.prijavi(greskaPostupka(QStringLiteral("clsGrid.PostEvent"), 3001,
                                     QStringLiteral("Vrednost u filteru nije istog tipa kao kolona"), true, false));
    return;
  }
  m_filterStr = opisUslova(uslovi);
  if (uslovi.empty()) {
    UkloniFilter();
    return;
  }
  const QModelIndex tekuci = m_grid->currentIndex();
  if (bTrazi) {
    const int red = p->prviKojiIspunjava(uslovi);
    if (red >= 0) m_grid->setCurrentIndex(p->index(red, tekuci.isValid() ? tekuci.column() : 0));
    return;
  }
  if (!p->postaviUslove(uslovi)) {
    TabelaModel* m = model();
    const Connection* c = m != nullptr && m->recordset() != nullptr ? m->recordset()->connection() : nullptr;
    m_pitanja.prijavi(greskaPostupka(QStringLiteral("clsGrid.PostEvent"), kProviderFailure,
                                     QStringLiteral("Filter nije postavljen"), true, false, c));
  }
}

void clsGrid::UkloniFilter() {
  m_filterStr.clear();
  if (TabelaProxy* p = proxy(); p != nullptr && !p->uslovi().empty()) p->postaviUslove({});
}

void clsGrid::MoveFirst() {
  if (TabelaProxy* p = proxy(); p != nullptr && p->rowCount() > 0) {
    m_grid->setCurrentIndex(p->index(0, std::max(0, m_grid->currentIndex().column())));
  }
}

void clsGrid::MoveLast() {
  TabelaProxy* p = proxy();
  if (p == nullptr) return;
  while (p->canFetchMore({})) p->fetchMore({});
  TabelaModel* m = model();
  int red = p->rowCount() - 1;
  // The new-row line is not a row yet.
  if (red >= 0 && m != nullptr && p->mapToSource(p->index(red, 0)).row() == m->redNovog()) --red;
  if (red >= 0) m_grid->setCurrentIndex(p->index(red, std::max(0, m_grid->currentIndex().column())));
}

void clsGrid::FilterBar() {
  if (!m_grid || !m_zaglavlje) return;
  const bool prikazi = !m_zaglavlje->filteriPrikazani();
  // The cursor goes where the user is to type: into the filter cell of the
  // column the grid stands on, and back into the grid with the bar gone.
  const bool uFilteru = m_zaglavlje->isAncestorOf(QApplication::focusWidget());
  m_zaglavlje->prikaziFiltere(prikazi);
  if (prikazi)
    m_zaglavlje->uPolje(m_grid->currentIndex().column());
  else if (uFilteru)
    m_grid->setFocus(Qt::ShortcutFocusReason);
}

void clsGrid::Sort(const QString& sAscDesc) {
  // A grid with a sorting layer of its own (not a table's) sorts through it too.
  QAbstractItemModel* p = m_grid ? m_grid->model() : nullptr;
  if (qobject_cast<QSortFilterProxyModel*>(p) == nullptr && qobject_cast<PoredakRedova*>(p) == nullptr) return;
  const int kolona = m_grid->currentIndex().isValid() ? m_grid->currentIndex().column() : 0;
  p->sort(kolona,
          sAscDesc.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void clsGrid::Delete() {
  TabelaProxy* p = proxy();
  TabelaModel* m = model();
  if (p == nullptr || m == nullptr || m->recordset() == nullptr || !m->dozvole().brisanje) return;
  Recordset& rs = *m->recordset();

  std::set<int> redovi;
  for (const QModelIndex& i : m_grid->selectionModel()->selectedIndexes()) redovi.insert(p->mapToSource(i).row());
  if (redovi.empty() && m_grid->currentIndex().isValid()) redovi.insert(p->mapToSource(m_grid->currentIndex()).row());
  redovi.erase(m->redNovog());
  std::vector<Recordset::Bookmark> oznake;
  for (int red : redovi) {
    if (rs.moveTo(red)) oznake.push_back(rs.bookmark());
  }
  if (oznake.empty()) return;

  // Every delete asks first, of one row as of several.
  if (m_pitanja.pitaj(QStringLiteral("Brisanje zapisa iz tabele"), vbQuestion + vbYesNo) != vbYes) return;
  m_grid->setFocus();

  const Recordset pre = rs;
  Connection* c = rs.connection();
  std::optional<Transaction> transakcija;
  if (c != nullptr) transakcija.emplace(*c);
  bool ok = !transakcija || transakcija->isActive();
  for (size_t i = 0; ok && i < oznake.size(); ++i) ok = rs.gotoBookmark(oznake[i]) && rs.deleteCurrent();
  if (ok && transakcija) ok = transakcija->commit();
  if (!ok) {
    if (transakcija) transakcija->rollback();
    // The copy in memory goes back to what the database still holds.
    rs = pre;
    if (c != nullptr) m_pitanja.prijavi(greskaBaze(QStringLiteral("clsGrid.Delete"), *c));
  }
  m->osvezi();
}

void clsGrid::Stampa(const QString& sNaslov) {
  if (!m_grid || m_grid->model() == nullptr) return;
  const int kolona = m_grid->model()->columnCount();
  gStampaGrida(*m_grid, sNaslov, true, kolona > 7 ? 1 : 0, QString());
}

void clsGrid::gStampaGrida(QTableView& Tabela, const QString& Naslov, bool Ekran, int Orjentacija,
                           const QString& sOpisDokumenta) {
  if (m_stampa) {
    m_stampa(Tabela, Naslov, Ekran, Orjentacija, sOpisDokumenta);
    return;
  }
  // The preview outlives this call: the window goes when the user closes it.
  frmIzvestaji::novi(m_pitanja)->PrintTable(Tabela, Naslov, Ekran, Orjentacija, sOpisDokumenta);
}

TabelaZaIzvoz clsGrid::tabelaZaIzvoz(const QString& sNaslov) const {
  TabelaZaIzvoz tabela;
  tabela.naslov = sNaslov;
  if (!m_grid || m_grid->model() == nullptr) return tabela;
  tabela.naslovGrida = m_grid->windowTitle();
  QAbstractItemModel* prikaz = m_grid->model();
  while (prikaz->canFetchMore({})) prikaz->fetchMore({});
  const TabelaModel* m = model();
  const QHeaderView* zaglavlje = m_grid->horizontalHeader();
  std::vector<int> koloneModela;
  std::vector<bool> brojevi;  // the columns whose values go out as amounts
  for (int vidljiva = 0; vidljiva < zaglavlje->count(); ++vidljiva) {
    const int kolona = zaglavlje->logicalIndex(vidljiva);
    KolonaIzvoza k;
    k.naslov = prikaz->headerData(kolona, Qt::Horizontal).toString();
    k.kolonaModela = kolona;
    k.formatBroja = prikaz->headerData(kolona, Qt::Horizontal, kUlogaFormataBroja).toString();
    k.sirina = m_grid->columnWidth(kolona);
    k.skrivena = m_grid->isColumnHidden(kolona);
    k.vrstaPolja = m != nullptr ? vrstaPoljaZaIzvoz(m->tipPolja(kolona)) : VrstaPolja::Nepoznata;
    k.font = m_grid->font().family();
    k.velicinaFonta = m_grid->font().pointSizeF();
    tabela.kolone << k;
    koloneModela.push_back(kolona);
    brojevi.push_back(m != nullptr && vrstaKolone(m->tipPolja(kolona)) == VrstaKolone::Broj);
  }
  // The rows as the grid shows them, without the new-row line, with the
  // stored values (exact amounts, real dates) rather than their display text.
  std::vector<int> redovi;
  const TabelaProxy* p = proxy();
  for (int red = 0; red < prikaz->rowCount(); ++red) {
    const int izvor = p != nullptr ? p->mapToSource(p->index(red, 0)).row() : red;
    if (m != nullptr && izvor == m->redNovog()) continue;
    redovi.push_back(izvor);
  }
  tabela.brojRedova = static_cast<int>(redovi.size());
  QPointer<QAbstractItemModel> cuvar(prikaz);
  tabela.vrednost = [m, prikaz, cuvar, redovi, koloneModela, brojevi](int red, int kolona) -> QVariant {
    if (!cuvar || red < 0 || red >= static_cast<int>(redovi.size()) || kolona < 0 ||
        kolona >= static_cast<int>(koloneModela.size()))
      return {};
    const int izvor = redovi[static_cast<size_t>(red)];
    const int k = koloneModela[static_cast<size_t>(kolona)];
    if (m != nullptr) {
      const QVariant v = m->vrednost(izvor, k);
      const auto iznos = brojevi[static_cast<size_t>(kolona)] ? Money::fromVariant(v) : std::nullopt;
      return iznos ? QVariant::fromValue(*iznos) : v;
    }
    return prikaz->index(izvor, k).data(Qt::EditRole);
  };
  return tabela;
}

void clsGrid::ExportUHtml() {
  if (!m_grid) return;
  const std::optional<QString> ime =
      m_pitanja.unesiTekst(QStringLiteral("Export tabele u html datoteku za slanje na web stranicu"),
                           QStringLiteral("Ime Html datoteke u koju se exportuje tabela"),
                           joinPath(reportFolder(), QStringLiteral("Tabela.htm")));
  if (!ime || ime->trimmed().isEmpty()) return;
  // A bare name goes to the report folder, not to the folder the program was started from.
  const QString putanja = QDir(reportFolder()).absoluteFilePath(ime->trimmed());
  NapraviFolderVlasnika(QFileInfo(putanja).absolutePath());
  IshodIzvoza ishod;
  {
    KursorCekanja cekanje;
    ishod = orsek::ExportUHtml(tabelaZaIzvoz(QString()), putanja);
  }
  if (!ishod) {
    m_pitanja.prijavi(greskaPostupka(QStringLiteral("ExportUHtml"), kProviderFailure, ishod.razlog));
    return;
  }
  javiGdeJe(m_pitanja, putanja);
}

void clsGrid::izvezi(const QString& sNaslov, const QString& ekstenzija, Izvoznik izvoznik, const QString& procedura,
                     const QString& uvodGreske) {
  if (!m_grid) return;
  QString putanja;
  IshodIzvoza ishod;
  {
    KursorCekanja cekanje;
    const TabelaZaIzvoz tabela = tabelaZaIzvoz(sNaslov);
    putanja = PutanjaIzvoza(tabela.efektivniNaslov(), ekstenzija);
    ishod = izvoznik(tabela, putanja, true);
  }
  if (!ishod) {
    m_pitanja.prijavi(greskaPostupka(procedura, kProviderFailure, uvodGreske + ishod.razlog));
    return;
  }
  javiGdeJe(m_pitanja, putanja);
}

void clsGrid::ExportUExcelSSS(const QString& sNaslov) {
  izvezi(sNaslov, QStringLiteral("xlsx"), &orsek::ExportUExcelSSS, QStringLiteral("ExportUExcelSSS"), QString());
}

void clsGrid::ExportUExcel(const QString& sNaslov) {
  if (!m_grid) return;
  // Without a program for workbooks the desktop could not show one: the
  // grid goes to the Calc spreadsheet instead, which office suites open.
  if (!ImaProgramZaVrstu(kVrstaXlsx)) {
    ExportUooCalc(sNaslov);
    return;
  }
  izvezi(sNaslov, QStringLiteral("xlsx"), &orsek::ExportUExcel, QStringLiteral("ExportUExcel"),
         QStringLiteral("Nije moguće otvoriti novi excel dokument sistem vraća grešku: "));
}

void clsGrid::ExportUooCalc(const QString& sNaslov) {
  izvezi(sNaslov, QStringLiteral("ods"), &orsek::ExportUooCalc, QStringLiteral("ExportUooCalc"), QString());
}

void GridFilterTrazi(bool bTrazi, QWidget* mGrid, Recordset* rsGrid, PitanjaKorisniku& pitanja) {
  gGrid = std::make_unique<clsGrid>(nullptr, pitanja);
  auto* grid = qobject_cast<QTableView*>(mGrid);
  if (grid == nullptr) return;
  if (rsGrid != nullptr) gGrid->rsGrid = rsGrid;
  gGrid->setGrdTabela(grid);
  gGrid->bTrazi = bTrazi;
  gGrid->FilterBar();
}

bool GridUTrazenju(const QTableView& grid) {
  return gGrid && gGrid->grdTabela() == &grid && gGrid->bTrazi;
}

bool GridTrazi(QWidget* mGrid, Recordset* rsGrid, PitanjaKorisniku& pitanja) {
  GridFilterTrazi(true, mGrid, rsGrid, pitanja);
  return false;
}

void GridPrilagodiKolone(QTableView& grid) {
  if (grid.model() == nullptr) return;
  grid.resizeColumnsToContents();
  // The view measures only the rows it has in sight, none while the window
  // is still hidden: every row's text widens its column as well.
  GridRasiriKolone(grid);
}

void DajMeniTabela(QTableView& grid, PitanjaKorisniku& pitanja) {
  if (grid.property("meniTabela").toBool()) return;
  grid.setProperty("meniTabela", true);
  grid.setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(&grid, &QWidget::customContextMenuRequested, &grid, [g = &grid, &pitanja](const QPoint& mesto) {
    QMenu meni(g);
    PopuniMeniTabela(meni, g, pitanja);
    meni.exec(g->viewport()->mapToGlobal(mesto));
  });
}

namespace {

// The width of a text by the advances of its characters, each asked of the
// font once: cheap enough for every cell, and near enough to the font's own
// measure to tell which few texts of a column are the widest.
class ProcenaSirine {
 public:
  explicit ProcenaSirine(const QFont& font) : m_mera(font) { m_sirine.fill(-1); }
  qreal operator()(const QString& tekst) {
    qreal sirina = 0;
    bool prelom = false;
    for (const QChar c : tekst) {
      const char16_t u = c.unicode();
      prelom |= u == u'\n';
      if (u >= m_sirine.size()) {
        sirina += m_mera.horizontalAdvance(c);
        continue;
      }
      qreal& s = m_sirine[u];
      if (s < 0) s = m_mera.horizontalAdvance(c);
      sirina += s;
    }
    m_prelom = prelom;
    return sirina;
  }

  /// Whether the text weighed last breaks its line.
  bool prelom() const { return m_prelom; }

 private:
  QFontMetricsF m_mera;
  std::array<qreal, 0x250> m_sirine;  // Latin letters with their accents
  bool m_prelom = false;
};

// Texts as a font measures them, each measured once: the widest texts of
// many columns repeat ("0,00"), and so do those of the lines that come into
// sight as the grid scrolls. Kept per font for the program's run, up to a
// bound past which the store starts anew.
class SirineTekstova {
 public:
  explicit SirineTekstova(const QFont& font) : m_mera(font), m_sirine(sveSirine()[font.key()]) {
    if (m_sirine.size() > kNajvise) m_sirine.clear();
  }

  int sirina(const QString& tekst) {
    const auto nadjena = m_sirine.constFind(tekst);
    if (nadjena != m_sirine.cend()) return *nadjena;
    const int sirina = m_mera.horizontalAdvance(tekst);
    m_sirine.insert(tekst, sirina);
    return sirina;
  }

 private:
  static constexpr qsizetype kNajvise = 8192;
  // A font's store stays where it is while other fonts' come, even for a
  // widening that starts inside another (a grid resized as it widens).
  static std::unordered_map<QString, QHash<QString, int>>& sveSirine() {
    static std::unordered_map<QString, QHash<QString, int>> sirine;
    return sirine;
  }

  QFontMetrics m_mera;
  QHash<QString, int>& m_sirine;
};

// The few texts of a column that weigh the most by their estimated width,
// widest first: only they are measured by the font.
class NajsiriTekstovi {
 public:
  void isprazni() { m_najsiri.clear(); }

  void ponudi(qreal procena, const QString& tekst) {
    if (m_najsiri.size() == kMerenih && procena <= m_najsiri.back().first) return;
    if (m_najsiri.size() == kMerenih) m_najsiri.pop_back();
    m_najsiri.emplace_back(procena, tekst);
    std::sort(m_najsiri.begin(), m_najsiri.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  }

  /// The widest of them as the font of `mera` measures it, at least `najmanje`.
  int sirina(SirineTekstova& mera, int najmanje) const {
    for (const auto& [procena, tekst] : m_najsiri) najmanje = std::max(najmanje, mera.sirina(tekst));
    return najmanje;
  }

 private:
  static constexpr size_t kMerenih = 4;
  std::vector<std::pair<qreal, QString>> m_najsiri;
};

// What a column's delegate paints for a cell. The plain delegate paints a
// text as the model gives it but for its line breaks; a delegate of another
// kind may paint anything and is asked, though once only for a text repeated
// from the cell above (a column of codes repeats them).
class TekstDelegata {
 public:
  TekstDelegata(const QAbstractItemDelegate* delegat, const QLocale& lokal)
      : m_delegat(qobject_cast<const QStyledItemDelegate*>(delegat)),
        m_obican(m_delegat != nullptr && typeid(*m_delegat) == typeid(QStyledItemDelegate)),
        m_lokal(lokal) {}

  /// Whether a text of the model is painted as it is, save the line breaks
  /// a plain delegate changes.
  bool kakavJeste() const { return m_delegat == nullptr || m_obican; }
  bool menjaPrelome() const { return m_obican; }

  QString izVrednosti(const QVariant& v) const {
    return m_delegat != nullptr ? m_delegat->displayText(v, m_lokal) : v.toString();
  }

  /// What is painted for a cell whose model shows `tekst`.
  const QString& naslikano(const QString& tekst) {
    if (!m_imaPoslednji || tekst.isNull() != m_poslednji.isNull() || tekst != m_poslednji) {
      m_poslednji = tekst;
      m_naslikan = izVrednosti(tekst);
      m_imaPoslednji = true;
    }
    return m_naslikan;
  }

 private:
  const QStyledItemDelegate* m_delegat;
  bool m_obican;
  const QLocale& m_lokal;
  bool m_imaPoslednji = false;
  QString m_poslednji;
  QString m_naslikan;
};

}  // namespace

void GridRasiriKolone(QTableView& grid) {
  GridRasiriKolone(grid, 2000);
}

void GridRasiriZaUnetim(QTableView& grid) {
  QAbstractItemModel* m = grid.model();
  if (m == nullptr) return;
  const auto rasiri = [g = &grid](int prvi, int poslednji) { GridRasiriKolone(*g, prvi, poslednji - prvi + 1); };
  QObject::connect(m, &QAbstractItemModel::dataChanged, &grid,
                   [rasiri](const QModelIndex& od, const QModelIndex& doReda) { rasiri(od.row(), doReda.row()); });
  QObject::connect(m, &QAbstractItemModel::rowsInserted, &grid,
                   [rasiri](const QModelIndex&, int prvi, int poslednji) { rasiri(prvi, poslednji); });
}

QString NatpisTrazenja(const QString& kolona) {
  return QStringLiteral("Traži ") + kolona;
}

void GridRasiriKolone(QTableView& grid, int najviseRedova) {
  GridRasiriKolone(grid, 0, najviseRedova);
}

void GridRasiriKolone(QTableView& grid, int prviRed, int redova) {
  if (grid.model() == nullptr) return;
  // Measured here rather than by the view, which looks only at the rows it
  // shows and nothing while the window is still hidden. Every text is
  // weighed by its characters' advances; only the few widest of a column are
  // measured by the font as the view draws them.
  constexpr int kRazmak = 12;  // cell margins and grid line
  const QAbstractItemModel& m = *grid.model();
  const QHeaderView* zaglavlje = grid.horizontalHeader();
  SirineTekstova mera(grid.font());
  ProcenaSirine procena(grid.font());
  const QLocale lokal = grid.locale();
  const int prvi = std::clamp(prviRed, 0, m.rowCount());
  const int kraj = prvi + std::clamp(m.rowCount() - prvi, 0, std::max(0, redova));
  // Rows standing as the table model has them (the grid shows the model
  // itself, or a proxy that leaves its rows as they are) are read from it as
  // texts, without an index, a variant and the proxy's mapping for every cell.
  const TabelaModel* tabela = nullptr;
  if (prvi == 0) {
    const auto* proxy = qobject_cast<const TabelaProxy*>(&m);
    tabela = proxy != nullptr ? proxy->istiRedovi() : qobject_cast<const TabelaModel*>(&m);
  }
  // Under a sorting layer that leaves the rows where they stand, the cells
  // are read from the model below, without the layer's index and mapping.
  const QAbstractItemModel* celije = &m;
  if (const auto* poredak = qobject_cast<const PoredakRedova*>(&m); poredak != nullptr && poredak->istiRedovi())
    celije = poredak->istiRedovi();
  NajsiriTekstovi najsiri;
  for (int c = 0; c < m.columnCount(); ++c) {
    if (grid.isColumnHidden(c) || grid.columnWidth(c) == 0) continue;
    // The caption as the header itself measures it: in bold, as it stands
    // over the current cell, with its margins and sort mark.
    const int naslov = zaglavlje->isHidden() ? 0 : zaglavlje->sectionSizeHint(c);
    TekstDelegata delegat(kraj > prvi ? grid.itemDelegateForIndex(m.index(prvi, c)) : nullptr, lokal);
    najsiri.isprazni();
    const auto ponudi = [&](const QString& tekst) { najsiri.ponudi(procena(tekst), tekst); };
    if (tabela != nullptr) {
      tabela->tekstoviKolone(c, kraj, [&](const QString& tekst) {
        if (!delegat.kakavJeste()) return ponudi(delegat.naslikano(tekst));
        const qreal sirina = procena(tekst);
        if (procena.prelom() && delegat.menjaPrelome())
          ponudi(delegat.naslikano(tekst));
        else
          najsiri.ponudi(sirina, tekst);
      });
    } else {
      for (int r = prvi; r < kraj; ++r) {
        const QVariant v = celije->index(r, c).data(Qt::DisplayRole);
        if (!v.isNull()) ponudi(delegat.izVrednosti(v));
      }
    }
    const int potrebno = std::max(najsiri.sirina(mera, 0) + kRazmak, naslov);
    if (grid.columnWidth(c) < potrebno) grid.setColumnWidth(c, potrebno);
  }
}

QString NazivTabelarnogIzvoza() {
  return ImaProgramZaVrstu(kVrstaXlsx) ? QStringLiteral("Excel") : QStringLiteral("Calc (.ods)");
}

void NatpisiIzvoz(QAbstractButton& dugme) {
  const QString naziv = NazivTabelarnogIzvoza();
  dugme.setText(dugme.text().replace(QStringLiteral("Excel"), naziv));
  dugme.setToolTip(dugme.toolTip().replace(QStringLiteral("Excel"), naziv));
}

void PopuniMeniTabela(QMenu& meni, QTableView* grid, PitanjaKorisniku& pitanja) {
  meni.setTitle(QStringLiteral("Tabela"));
  QPointer<QTableView> zadati(grid);
  const bool imaZadati = grid != nullptr;
  // The grid the command acts on; gGrid is made anew for it when there is
  // none or it serves another grid (or one already closed).
  auto cilj = [zadati, imaZadati, &pitanja]() -> QTableView* {
    QTableView* g = imaZadati ? zadati.data() : gridUFokusu();
    if (g != nullptr && (!gGrid || gGrid->grdTabela() != g)) {
      gGrid = std::make_unique<clsGrid>(nullptr, pitanja);
      gGrid->setGrdTabela(g);
    }
    return g;
  };
  QAction* excel = meni.addAction(NazivTabelarnogIzvoza(), [cilj] {
    if (cilj() != nullptr) gGrid->ExportUExcel(QString());
  });
  // A program for workbooks may come or go while the window is open.
  QObject::connect(&meni, &QMenu::aboutToShow, excel, [excel] { excel->setText(NazivTabelarnogIzvoza()); });
  QAction* filter = meni.addAction(QStringLiteral("Filter"), [cilj] {
    if (QTableView* g = cilj()) GridFilterTrazi(false, g, nullptr, gGrid->pitanja());
  });
  filter->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  QAction* trazi = meni.addAction(QStringLiteral("Traži"), [cilj] {
    if (QTableView* g = cilj()) GridFilterTrazi(true, g, nullptr, gGrid->pitanja());
  });
  trazi->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
  meni.addSeparator();
  meni.addAction(QStringLiteral("Sortiraj"), [cilj] {
    if (cilj() != nullptr) gGrid->Sort(QStringLiteral("ASC"));
  });
  meni.addAction(QStringLiteral("Sortiraj unazad"), [cilj] {
    if (cilj() != nullptr) gGrid->Sort(QStringLiteral("DESC"));
  });
}

}  // namespace orsek
