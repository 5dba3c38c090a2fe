#include "presentation/grid/MerenoZaglavlje.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QStyle>

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace orsek {

namespace {
// As many sections from each end as Qt's header weighs for its size.
constexpr int kOdmerenihSaKraja = 100;
// More texts than the sections a header weighs from both ends many times
// over: past it the store of one font starts anew.
constexpr qsizetype kNajviseTekstova = 4096;

// The plain captions weighed in one font, side, sort mark and style.
struct MereOpisa {
  /// Their sizes as Qt's header weighed them, by text (a number's text by
  /// kljucBroja when the font's digits are all alike).
  QHash<QString, QSize> tekstovi;
  /// Whether the font sets every digit as wide as every other, side by side
  /// with any other: a line number's size then hangs on its length alone.
  std::optional<bool> jednakeCifre;
};

// Every plain caption weighed, by what it was weighed in
// (MerenoZaglavlje::opisMere); a store of one font stays where it is while
// stores of other fonts come.
std::unordered_map<QString, MereOpisa>& mereNaslova() {
  static std::unordered_map<QString, MereOpisa> mere;
  return mere;
}

// Whether `font`, in bold as a header weighs its captions, gives all ten
// digits one advance and sets every pair of them without kerning between
// them: then any two numbers of as many digits take the same room.
bool jednakeCifre(QFont font) {
  font.setBold(true);
  const QFontMetricsF mera(font);
  const qreal cifra = mera.horizontalAdvance(QLatin1Char('0'));
  QString parovi;
  for (char16_t a = u'0'; a <= u'9'; ++a) {
    if (mera.horizontalAdvance(QChar(a)) != cifra) return false;
    for (char16_t b = u'0'; b <= u'9'; ++b) parovi.append(QChar(a)).append(QChar(b));
  }
  return mera.horizontalAdvance(parovi) == cifra * parovi.size();
}

// Whether a text is a number of plain digits only.
bool samoCifre(const QString& tekst) {
  return !tekst.isEmpty() && std::all_of(tekst.cbegin(), tekst.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The key a number's size is kept under when the font's digits are all
// alike: its length, as a text no caption of letters can be.
QString kljucBroja(const QString& tekst) {
  return QString(tekst.size(), QLatin1Char('0'));
}
}  // namespace

MerenoZaglavlje::MerenoZaglavlje(Qt::Orientation orijentacija, QWidget* parent) : QHeaderView(orijentacija, parent) {}

void MerenoZaglavlje::setModel(QAbstractItemModel* model) {
  if (model == this->model()) return;
  for (const QMetaObject::Connection& veza : m_vezeModela) disconnect(veza);
  m_vezeModela.clear();
  QHeaderView::setModel(model);
  zaboraviMeru();
  if (model == nullptr) return;
  // Other captions, or the same sections showing other lines.
  m_vezeModela = {connect(model, &QAbstractItemModel::headerDataChanged, this, &MerenoZaglavlje::zaboraviMeru),
                  connect(model, &QAbstractItemModel::layoutChanged, this, &MerenoZaglavlje::zaboraviMeru)};
}

void MerenoZaglavlje::reset() {
  zaboraviMeru();
  QHeaderView::reset();
}

void MerenoZaglavlje::changeEvent(QEvent* dogadjaj) {
  if (dogadjaj->type() == QEvent::FontChange || dogadjaj->type() == QEvent::StyleChange) zaboraviMeru();
  // A style gone may leave its address to the next one.
  if (dogadjaj->type() == QEvent::StyleChange) mereNaslova().clear();
  QHeaderView::changeEvent(dogadjaj);
}

QSize MerenoZaglavlje::sectionSizeFromContents(int logicalIndex) const {
  const QAbstractItemModel* m = model();
  const Qt::Orientation o = orientation();
  // Qt weighs a caption by its text, the section's own font and icon, or
  // takes the size the model gives; only the text alone is kept.
  if (m == nullptr || m->headerData(logicalIndex, o, Qt::SizeHintRole).isValid() ||
      m->headerData(logicalIndex, o, Qt::FontRole).isValid() ||
      m->headerData(logicalIndex, o, Qt::DecorationRole).isValid())
    return QHeaderView::sectionSizeFromContents(logicalIndex);
  MereOpisa& opis = mereNaslova()[opisMere()];
  QHash<QString, QSize>& mere = opis.tekstovi;
  if (mere.size() >= kNajviseTekstova) mere.clear();
  QString tekst = m->headerData(logicalIndex, o, Qt::DisplayRole).toString();
  // Line numbers: one of each length is weighed, when the font allows.
  if (samoCifre(tekst)) {
    if (!opis.jednakeCifre) opis.jednakeCifre = jednakeCifre(font());
    if (*opis.jednakeCifre) tekst = kljucBroja(tekst);
  }
  const auto nadjena = mere.constFind(tekst);
  if (nadjena != mere.cend()) return *nadjena;
  const QSize mera = QHeaderView::sectionSizeFromContents(logicalIndex);
  // Weighing polishes the header, which may change its style and empty the store.
  mereNaslova()[opisMere()].tekstovi.insert(tekst, mera);
  return mera;
}

const QString& MerenoZaglavlje::opisMere() const {
  // Asked as the font or style is being changed too, before the header
  // hears of it: what it is weighed in is compared each time.
  if (m_opisMere.isEmpty() || m_oznakaOpisa != isSortIndicatorShown() || m_stilOpisa != style() ||
      m_fontOpisa != font()) {
    m_oznakaOpisa = isSortIndicatorShown();
    m_stilOpisa = style();
    m_fontOpisa = font();
    m_opisMere = m_fontOpisa.key() + QChar(orientation() == Qt::Horizontal ? u'H' : u'V') +
                 QChar(m_oznakaOpisa ? u'S' : u'-') + QString::number(reinterpret_cast<quintptr>(m_stilOpisa), 16);
  }
  return m_opisMere;
}

void MerenoZaglavlje::zaboraviMeru() {
  m_mera.reset();
}

std::vector<int> MerenoZaglavlje::odmereneSekcije() const {
  std::vector<int> sekcije;
  const int broj = count();
  int i = 0;
  for (int nadjeno = 0; nadjeno < kOdmerenihSaKraja && i < broj; ++i) {
    if (isSectionHidden(i)) continue;
    ++nadjeno;
    sekcije.push_back(i);
  }
  const int od = std::max(i, broj - kOdmerenihSaKraja);
  for (int j = broj - 1, nadjeno = 0; j >= od && nadjeno < kOdmerenihSaKraja; --j) {
    if (isSectionHidden(j)) continue;
    ++nadjeno;
    sekcije.push_back(j);
  }
  return sekcije;
}

QSize MerenoZaglavlje::sizeHint() const {
  std::vector<int> odmerene = odmereneSekcije();
  if (!m_mera || odmerene != m_odmerene || isSortIndicatorShown() != m_oznakaSorta) {
    m_mera = QHeaderView::sizeHint();
    m_odmerene = std::move(odmerene);
    m_oznakaSorta = isSortIndicatorShown();
  }
  return *m_mera;
}

}  // namespace orsek
