#include "presentation/report/DokumentIzvestaja.h"

#include "foundation/CeoFajl.h"

#include <QDataStream>
#include <QFile>
#include <QtEndian>

namespace orsek {

namespace {

constexpr quint32 kOznaka = 0x4F52495A;  // "ORIZ"
constexpr quint32 kVerzija = 1;

QDataStream& operator<<(QDataStream& s, const StavkaStrane& st) {
  s << static_cast<qint32>(st.vrsta) << st.mesto << st.tekst << st.font << static_cast<qint32>(st.poravnanje)
    << st.prelom << st.boja << st.pozadina << st.okvir << st.bojaOkvira << st.debljina << st.slika
    << static_cast<qint32>(st.redTabele) << static_cast<qint32>(st.kolonaTabele);
  return s;
}

/// Reads a saved report and checks every length it reads against what is
/// left of the file before anything is made that large: a damaged file is
/// refused, never allowed to ask for gigabytes. The file is read in the
/// stream version it was written in, whose layouts are fixed.
class CitacDokumenta {
 public:
  explicit CitacDokumenta(QIODevice& uredjaj) : m_uredjaj(uredjaj), m_s(&uredjaj) {
    m_s.setVersion(QDataStream::Qt_6_4);
  }

  QDataStream& tok() { return m_s; }
  bool ispravan() const { return m_ispravan && m_s.status() == QDataStream::Ok; }

  /// A count of things each at least `najmanje` bytes long.
  quint32 broj(qint64 najmanje) {
    quint32 n = 0;
    m_s >> n;
    if (static_cast<qint64>(n) * najmanje > ostatak()) pokvaren();
    return ispravan() ? n : 0;
  }

  void tekst(QString& t) {
    if (proveriTekst()) m_s >> t;
  }

  void font(QFont& f) {
    // A font is its family and style names, 31 bytes of sizes and flags,
    // and the list of its families; each length is checked first.
    const qint64 pocetak = m_uredjaj.pos();
    if (!preskociTekst() || !preskociTekst() || !preskoci(31)) return;
    const quint32 porodica = broj(4);
    for (quint32 i = 0; i < porodica && ispravan(); ++i) preskociTekst();
    const qint64 kraj = m_uredjaj.pos();
    if (!ispravan() || !m_uredjaj.seek(pocetak)) return pokvaren();
    m_s >> f;
    if (m_uredjaj.pos() != kraj) pokvaren();
  }

 private:
  qint64 ostatak() const { return m_uredjaj.size() - m_uredjaj.pos(); }
  void pokvaren() {
    m_ispravan = false;
    m_s.setStatus(QDataStream::ReadCorruptData);
  }
  bool preskoci(qint64 bajtova) {
    if (!ispravan() || bajtova > ostatak() || m_uredjaj.skip(bajtova) != bajtova) pokvaren();
    return ispravan();
  }
  /// The byte length of the text that follows (its four-byte length read
  /// ahead), checked; -1 for a damaged one.
  qint64 duzinaTeksta() {
    const QByteArray glava = m_uredjaj.peek(4);
    if (glava.size() != 4) return -1;
    const quint32 bajtova = qFromBigEndian<quint32>(glava.constData());
    if (bajtova == 0xFFFFFFFFu) return 0;  // a null text
    if (bajtova % 2 != 0 || static_cast<qint64>(bajtova) > ostatak() - 4) return -1;
    return bajtova;
  }
  bool proveriTekst() {
    if (ispravan() && duzinaTeksta() < 0) pokvaren();
    return ispravan();
  }
  bool preskociTekst() {
    const qint64 bajtova = proveriTekst() ? duzinaTeksta() : -1;
    return bajtova >= 0 && preskoci(4 + bajtova);
  }

  QIODevice& m_uredjaj;
  QDataStream m_s;
  bool m_ispravan = true;
};

void procitajStavku(CitacDokumenta& c, StavkaStrane& st) {
  qint32 vrsta = 0, poravnanje = 0, red = -1, kolona = -1;
  QDataStream& s = c.tok();
  s >> vrsta >> st.mesto;
  c.tekst(st.tekst);
  c.font(st.font);
  s >> poravnanje >> st.prelom >> st.boja >> st.pozadina >> st.okvir >> st.bojaOkvira >> st.debljina;
  if (c.ispravan()) s >> st.slika;
  s >> red >> kolona;
  st.vrsta = static_cast<StavkaStrane::Vrsta>(std::clamp(vrsta, 0, 3));
  st.poravnanje = Qt::Alignment(poravnanje);
  st.redTabele = red;
  st.kolonaTabele = kolona;
}

}  // namespace

bool sacuvajDokument(const DokumentIzvestaja& d, const QString& putanja, QString& greska) {
  CeoFajl fajl(putanja);
  if (!fajl.otvori()) {
    greska = fajl.greska();
    return false;
  }
  QDataStream s(&fajl);
  s.setVersion(QDataStream::Qt_6_4);
  s << kOznaka << kVerzija << d.naslov << d.velicina << static_cast<qint32>(d.orijentacija) << d.pozadina
    << static_cast<quint32>(d.strane.size());
  for (const StranaIzvestaja& strana : d.strane) {
    s << static_cast<quint32>(strana.stavke.size());
    for (const StavkaStrane& st : strana.stavke) s << st;
  }
  if (s.status() != QDataStream::Ok || !fajl.zavrsi()) {
    greska = fajl.greska();
    return false;
  }
  return true;
}

std::optional<DokumentIzvestaja> ucitajDokument(const QString& putanja, QString& greska) {
  QFile fajl(putanja);
  if (!fajl.open(QIODevice::ReadOnly)) {
    greska = fajl.errorString();
    return std::nullopt;
  }
  CitacDokumenta c(fajl);
  QDataStream& s = c.tok();
  quint32 oznaka = 0, verzija = 0;
  qint32 orijentacija = 0;
  DokumentIzvestaja d;
  s >> oznaka >> verzija;
  if (oznaka != kOznaka || verzija != kVerzija) {
    greska = QStringLiteral("Fajl nije sačuvan izveštaj");
    return std::nullopt;
  }
  c.tekst(d.naslov);
  s >> d.velicina >> orijentacija;
  if (c.ispravan()) s >> d.pozadina;
  d.orijentacija = orijentacija == 1 ? QPageLayout::Landscape : QPageLayout::Portrait;
  // A page is at least its count of items, an item at least its kind.
  const quint32 strana = c.broj(4);
  for (quint32 i = 0; i < strana && c.ispravan(); ++i) {
    const quint32 stavki = c.broj(4);
    StranaIzvestaja str;
    for (quint32 j = 0; j < stavki && c.ispravan(); ++j) {
      StavkaStrane st;
      procitajStavku(c, st);
      str.stavke.push_back(std::move(st));
    }
    d.strane.push_back(std::move(str));
  }
  if (!c.ispravan()) {
    greska = QStringLiteral("Fajl nije sačuvan izveštaj ili je oštećen");
    return std::nullopt;
  }
  return d;
}

}  // namespace orsek
