/*
 * Builds a printable table either from what a grid shows or from the rows of a recordset, then
 * lays it out on A4 pages. Both builders fill a TabelaZaStampu with column descriptions and rows
 * that are already text, so the layout never goes back to the model or the recordset. SlagacTabele
 * places that text from top to bottom, with m_y as the shared position on the current page.
 * Lengths are in twips, 1440 to the inch. When a row does not fit, the page is closed, a new one
 * is opened and the table header is repeated before the row goes in.
 */
#include "presentation/report/TabelaZaStampu.h"

#include "foundation/Paths.h"
#include "foundation/SqlDialect.h"
#include "presentation/report/FormatVrednosti.h"
#include "presentation/report/MeraTeksta.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace orsek {

QString linijaPrograma() {
  return programTitle() + QStringLiteral(" - obračun zarada");
}

namespace {

QString tekstCelije(const QVariant& v) {
  return formatirajVrednost(v, QString());
}

// Money is compared through its QMetaType because its type id is only given at run time and cannot
// be a case label.
bool jeBrojIliDatum(const QVariant& v) {
  switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QDate:
    case QMetaType::QDateTime:
      return true;
    default:
      return v.metaType() == QMetaType::fromType<Money>();
  }
}

}  // namespace

// Columns come out in the order and with the visibility they have on screen. `viseOd15` is set
// even when there is no model, and it counts the model's columns, hidden ones included.
TabelaZaStampu tabelaIzGrida(QTableView& grid, bool& viseOd15) {
  TabelaZaStampu t;
  QAbstractItemModel* model = grid.model();
  viseOd15 = false;
  // A model that loads lazily reports only the rows fetched so far, so it is read to its end
  // before rowCount() is used below.
  if (model == nullptr) return t;
  while (model->canFetchMore({})) model->fetchMore({});
  const QHeaderView* zaglavlje = grid.horizontalHeader();
  // Twips per screen pixel: at 96 dpi this is 15, so a column 100 pixels wide becomes 100 * 15 *
  // 1.4 = 2100. The max keeps a zero dpi from dividing.
  const double twipaPoTacki = 1440.0 / std::max(1, grid.logicalDpiX());
  std::vector<int> kolone;
  viseOd15 = model->columnCount() > 15;
  for (int v = 0; v < zaglavlje->count(); ++v) {
    // `v` is the position on screen and `k` the model's column; they differ once the user has
    // moved a column.
    const int k = zaglavlje->logicalIndex(v);
    if (grid.isColumnHidden(k)) continue;
    kolone.push_back(k);
    KolonaStampe kol;
    kol.naslov = model->headerData(k, Qt::Horizontal).toString();
    kol.sirina = std::nearbyint(grid.columnWidth(k) * twipaPoTacki * 1.4);
    // The first row decides for the whole column: an alignment given by the model wins, and the
    // value's type is looked at only without one. The mask drops the vertical part, which the
    // layout adds itself.
    const QVariant poravnanje = model->rowCount() > 0 ? model->index(0, k).data(Qt::TextAlignmentRole) : QVariant();
    if (poravnanje.isValid()) {
      kol.poravnanje = Qt::Alignment(poravnanje.toInt()) & Qt::AlignHorizontal_Mask;
    } else if (model->rowCount() > 0 && jeBrojIliDatum(model->index(0, k).data(Qt::EditRole))) {
      kol.poravnanje = Qt::AlignRight;
    }
    // Rows keep one height, as on screen: a long text is cut at the cell's edge.
    kol.prelom = false;
    t.kolone.push_back(kol);
    t.redovaZaglavlja = std::max(t.redovaZaglavlja, static_cast<int>(kol.naslov.count(u'\n')) + 1);
  }
  // In row heights: a title with one line break needs two lines, which gives 2.5.
  t.visinaZaglavlja = t.redovaZaglavlja + 0.5;
  t.redovi.reserve(static_cast<size_t>(model->rowCount()));
  for (int r = 0; r < model->rowCount(); ++r) {
    QStringList red;
    red.reserve(static_cast<int>(kolone.size()));
    for (int k : kolone) red.append(model->index(r, k).data(Qt::DisplayRole).toString());
    t.redovi.push_back(std::move(red));
  }
  return t;
}

// The recordset must stand on a row when this is called; at either end, closed or empty it yields
// a table without columns.
TabelaZaStampu tabelaIzRecordseta(Recordset& rs, const QFont& font, double najvecaVisinaReda) {
  TabelaZaStampu t;
  t.uvekPrilagodi = true;
  t.najvecaVisinaReda = najvecaVisinaReda;
  t.visinaZaglavlja = 2.5;
  if (!rs.isOpen() || rs.bof() || rs.eof() || rs.recordCount() == 0) return t;
  const int polja = rs.fieldCount();
  // Remembered so that the caller's current row is the same after the pass over all rows.
  const Recordset::Bookmark oznaka = rs.bookmark();
  std::vector<QString> uzorak(static_cast<size_t>(polja));
  int r = 0;
  for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++r) {
    QStringList red;
    red.reserve(polja);
    for (int i = 0; i < polja; ++i) {
      const QString tekst = tekstCelije(rs.value(i));
      // Only the first 101 rows take part in choosing the sample for the column's width, the
      // longest by character count; every row is still printed.
      if (r <= 100 && tekst.size() > uzorak[static_cast<size_t>(i)].size()) uzorak[static_cast<size_t>(i)] = tekst;
      red.append(tekst);
    }
    t.redovi.push_back(std::move(red));
  }
  rs.gotoBookmark(oznaka);
  for (int i = 0; i < polja; ++i) {
    KolonaStampe kol;
    kol.naslov = rs.fieldName(i);
    const int tip = adoTip(rs.fieldType(i));
    static const int brojevi[] = {AdoTip::SmallInt, AdoTip::Integer, AdoTip::Single,     AdoTip::Double,
                                  AdoTip::Currency, AdoTip::Date,    AdoTip::Decimal,    AdoTip::BigInt,
                                  AdoTip::Numeric,  AdoTip::DBDate,  AdoTip::VarNumeric, AdoTip::DBTimeStamp};
    const bool broj = std::find(std::begin(brojevi), std::end(brojevi), tip) != std::end(brojevi);
    kol.poravnanje = broj ? Qt::AlignRight : Qt::AlignLeft;
    QString primer = uzorak[static_cast<size_t>(i)];
    // A title longer than the sample is measured in capitals, which are usually wider, so that it
    // has room.
    if (kol.naslov.size() > primer.size()) primer = kol.naslov.toUpper();
    const double w = MeraTeksta::sirina(font, primer) * 1.4;
    // Some types get a fixed width whatever their content. Since `uvekPrilagodi` is set, the
    // layout scales these numbers to the page, so they act as proportions between columns.
    if (tip == AdoTip::LongVarWChar)
      kol.sirina = 2.5 * 1440;
    else if (tip == AdoTip::Currency)
      kol.sirina = 850;
    else if (tip == AdoTip::Integer || tip == AdoTip::Double)
      kol.sirina = 720;
    else if (tip == AdoTip::VarWChar)
      kol.sirina = std::clamp(w, 500.0, 3600.0);
    else
      kol.sirina = w;
    t.kolone.push_back(kol);
  }
  return t;
}

namespace {

// Keeps references to the table and the settings, so both must outlive it. One object lays out one
// document, because slozi() moves the result out.
class SlagacTabele {
 public:
  SlagacTabele(const TabelaZaStampu& t, const PostavkaTabele& p) : m_t(t), m_p(p) {}

  DokumentIzvestaja slozi() {
    m_d.naslov = m_p.naslov;
    const QSizeF a4(11906, 16838);
    m_d.velicina = m_p.polozeno ? QSizeF(a4.height(), a4.width()) : a4;
    m_d.orijentacija = m_p.polozeno ? QPageLayout::Landscape : QPageLayout::Portrait;
    const double sirinaTeksta = m_d.velicina.width() - m_p.levo - m_p.desno;
    m_sirine.clear();
    double ukupno = 0;
    for (const KolonaStampe& k : m_t.kolone) {
      m_sirine.push_back(k.sirina);
      ukupno += k.sirina;
    }
    // The columns are brought to 95% of the text width: with 10000 available and 20000 wanted the
    // factor is 0.475 and they take 9500. Without `uvekPrilagodi` a table that already fits keeps
    // its widths.
    if (ukupno > 0 && (m_t.uvekPrilagodi || ukupno > sirinaTeksta)) {
      const double faktor = 0.95 * sirinaTeksta / ukupno;
      for (double& s : m_sirine) s *= faktor;
    }
    m_fontZaglavljaTabele = m_p.font;
    m_fontZaglavljaTabele.setBold(true);
    const double h = MeraTeksta::visinaReda(m_p.font);
    m_visinaZaglavlja = m_t.visinaZaglavlja * h;
    m_visinaReda = m_t.visinaReda * h;
    if (m_t.najvecaVisinaReda > 0) m_visinaReda = std::min(m_visinaReda, m_t.najvecaVisinaReda);

    novaStrana();
    if (!m_p.naslov.isEmpty()) paragraf(m_p.naslov, m_p.fontNaslova);
    if (!m_p.opis.isEmpty()) paragraf(m_p.opis, m_p.fontOpisa);
    QFont prazan = m_p.font;
    m_y += MeraTeksta::visinaReda(prazan);
    if (!m_t.kolone.empty()) {
      zaglavljeTabele();
      // Rows are numbered from 1 because 0 marks the table header in celije(); the footer row
      // takes the number after the last one.
      for (size_t r = 0; r < m_t.redovi.size(); ++r) red(m_t.redovi[r], static_cast<int>(r) + 1, false);
      if (!m_t.podnozja.isEmpty()) red(m_t.podnozja, static_cast<int>(m_t.redovi.size()) + 1, true);
    }
    zavrsiStranu();
    return std::move(m_d);
  }

 private:
  double dno() const { return m_d.velicina.height() - m_p.dole; }

  void novaStrana() {
    m_d.novaStrana();
    m_y = m_p.gore;
    // The running header goes into the top margin, above m_y, so it takes no room from the table.
    if (!m_p.zaglavljeStrane.isEmpty()) {
      StavkaStrane s;
      s.tekst = m_p.zaglavljeStrane;
      s.font = m_p.fontZaglavlja;
      s.mesto = QRectF(m_p.levo, m_p.gore - 500, m_d.velicina.width() - m_p.levo - m_p.desno, 300);
      s.poravnanje = Qt::AlignLeft | Qt::AlignBottom;
      m_d.dodajStavku(s);
    }
  }

  // Places the page footer below dno(), where rows do not reach, and must run before the next
  // novaStrana(), since the number printed is the document's page count at that moment.
  void zavrsiStranu() {
    const double y = m_d.velicina.height() - m_p.dole + 300;
    const double sirina = m_d.velicina.width() - m_p.levo - m_p.desno;
    StavkaStrane levo;
    levo.tekst = m_p.podnozjeStrane;
    levo.font = m_p.fontZaglavlja;
    levo.mesto = QRectF(m_p.levo, y, sirina * 0.6, 300);
    StavkaStrane desno = levo;
    desno.tekst = QStringLiteral("Strana %1").arg(m_d.brojStrana());
    desno.mesto = QRectF(m_p.levo + sirina * 0.6, y, sirina * 0.4, 300);
    desno.poravnanje = Qt::AlignRight | Qt::AlignVCenter;
    if (!levo.tekst.isEmpty()) m_d.dodajStavku(levo);
    m_d.dodajStavku(desno);
    m_d.zavrsiStranu();
  }

  void paragraf(const QString& tekst, const QFont& font) {
    const double sirina = m_d.velicina.width() - m_p.levo - m_p.desno;
    const double h = MeraTeksta::visina(font, tekst, sirina - 60);
    StavkaStrane s;
    s.tekst = tekst;
    s.font = font;
    s.prelom = true;
    s.poravnanje = Qt::AlignLeft | Qt::AlignTop;
    s.mesto = QRectF(m_p.levo, m_y, sirina, h);
    m_d.dodajStavku(s);
    m_y += h;
  }

  // Goes straight to celije() without testing for room; through red() a page break would call back
  // into this method.
  void zaglavljeTabele() {
    QStringList naslovi;
    for (const KolonaStampe& k : m_t.kolone) naslovi.append(k.naslov);
    celije(naslovi, 0, m_visinaZaglavlja, m_fontZaglavljaTabele, true);
  }

  // The row grows to its tallest wrapping cell, up to `najvecaVisinaReda` when that is set. The
  // height has to be final before the page test, as all cells of the row share it.
  void red(const QStringList& vrednosti, int brojReda, bool podnozje) {
    double h = m_visinaReda;
    for (size_t k = 0; k < m_t.kolone.size(); ++k) {
      if (!m_t.kolone[k].prelom || static_cast<int>(k) >= vrednosti.size()) continue;
      h = std::max(h, MeraTeksta::visina(m_p.font, vrednosti[static_cast<int>(k)], m_sirine[k] - 60));
    }
    if (m_t.najvecaVisinaReda > 0) h = std::min(h, m_t.najvecaVisinaReda);
    if (m_y + h > dno()) {
      zavrsiStranu();
      novaStrana();
      zaglavljeTabele();
    }
    celije(vrednosti, brojReda, h, podnozje ? m_fontZaglavljaTabele : m_p.font, podnozje);
  }

  void celije(const QStringList& vrednosti, int brojReda, double h, const QFont& font, bool belaPozadina) {
    double x = m_p.levo;
    for (size_t k = 0; k < m_t.kolone.size(); ++k) {
      StavkaStrane s;
      // A row with fewer values than columns still gets its empty framed cells, which keeps the
      // grid whole.
      s.tekst = static_cast<int>(k) < vrednosti.size() ? vrednosti[static_cast<int>(k)] : QString();
      s.font = font;
      s.mesto = QRectF(x, m_y, m_sirine[k], h);
      s.poravnanje = (brojReda == 0 ? Qt::AlignHCenter : m_t.kolone[k].poravnanje) | Qt::AlignVCenter;
      s.prelom = m_t.kolone[k].prelom || brojReda == 0;
      s.okvir = true;
      s.bojaOkvira = QColor(190, 190, 190);
      if (belaPozadina) s.pozadina = Qt::white;
      s.redTabele = brojReda;
      s.kolonaTabele = static_cast<int>(k);
      m_d.dodajStavku(s);
      x += m_sirine[k];
    }
    m_y += h;
  }

  const TabelaZaStampu& m_t;
  const PostavkaTabele& m_p;
  DokumentIzvestaja m_d;
  // Scaled widths, parallel to m_t.kolone; the table itself is const and keeps the widths it was
  // built with.
  std::vector<double> m_sirine;
  QFont m_fontZaglavljaTabele;
  double m_visinaZaglavlja = 0, m_visinaReda = 0, m_y = 0;
};

}  // namespace

DokumentIzvestaja rasporediTabelu(const TabelaZaStampu& tabela, const PostavkaTabele& postavka) {
  return SlagacTabele(tabela, postavka).slozi();
}

}  // namespace orsek
