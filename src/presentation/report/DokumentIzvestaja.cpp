#include "presentation/report/DokumentIzvestaja.h"

#include "foundation/CeoFajl.h"
#include "presentation/report/IzrazIzvestaja.h"

#include <QDataStream>
#include <QFile>
#include <QStringEncoder>
#include <QtEndian>

namespace orsek {

namespace {

constexpr quint32 kOznaka = 0x4F52495A;  // "ORIZ"
constexpr quint32 kVerzija = 1;

// A block holds the texts of a few hundred payslip pages; a new page begins
// a new block once the last one holds this many bytes.
constexpr size_t kBajtovaBloka = 256 * 1024;

/// Writes a text's length before it, seven bits to a byte: one byte for a
/// text shorter than 128 bytes.
void dodajDuzinu(std::vector<char>& tekstovi, quint32 duzina) {
  while (duzina >= 0x80) {
    tekstovi.push_back(static_cast<char>((duzina & 0x7F) | 0x80));
    duzina >>= 7;
  }
  tekstovi.push_back(static_cast<char>(duzina));
}

/// Reads a length written by dodajDuzinu and steps past it.
quint32 procitajDuzinu(const char*& tekst) {
  quint32 duzina = 0;
  for (int pomak = 0;; pomak += 7) {
    const auto bajt = static_cast<quint8>(*tekst++);
    duzina |= static_cast<quint32>(bajt & 0x7F) << pomak;
    if (bajt < 0x80) return duzina;
  }
}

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

bool DokumentIzvestaja::Izgled::operator==(const Izgled& o) const {
  return vrsta == o.vrsta && poravnanje == o.poravnanje && okvir == o.okvir && debljina == o.debljina &&
         imaTekst == o.imaTekst && boja == o.boja && pozadina == o.pozadina && bojaOkvira == o.bojaOkvira &&
         slika.cacheKey() == o.slika.cacheKey() && font == o.font && tekst == o.tekst;
}

size_t DokumentIzvestaja::kljuc(const Izgled& i) {
  return qHashMulti(0, static_cast<int>(i.vrsta), static_cast<int>(i.poravnanje), i.okvir, i.debljina, i.boja.rgba(),
                    i.pozadina.rgba(), i.font.pointSizeF(), i.font.bold(), i.slika.cacheKey(), i.tekst);
}

quint32 DokumentIzvestaja::izgled(const StavkaStrane& st, bool saTekstom) {
  Izgled i;
  i.vrsta = st.vrsta;
  i.font = st.font;
  i.poravnanje = st.poravnanje;
  i.boja = st.boja;
  i.pozadina = st.pozadina;
  i.bojaOkvira = st.bojaOkvira;
  i.okvir = st.okvir;
  i.debljina = st.debljina;
  i.slika = st.slika;
  if (saTekstom) {
    i.tekst = st.tekst;
    i.imaTekst = true;
  }
  std::vector<quint32>& kandidati = m_poKljucu[kljuc(i)];
  for (quint32 k : kandidati) {
    if (m_izgledi[k] == i) return k;
  }
  const auto broj = static_cast<quint32>(m_izgledi.size());
  m_izgledi.push_back(std::move(i));
  kandidati.push_back(broj);
  return broj;
}

size_t DokumentIzvestaja::kljuc(const Mesto& m) {
  return qHashMulti(0, m.levo, m.gore, m.sirina, m.visina, m.izgled, m.redTabele, m.kolonaTabele, m.prelom);
}

quint32 DokumentIzvestaja::mesto(quint32 izgled, const QRectF& mesto, bool prelom, int redTabele, int kolonaTabele) {
  Mesto m{};
  m.levo = static_cast<float>(mesto.left());
  m.gore = static_cast<float>(mesto.top());
  m.sirina = static_cast<float>(mesto.width());
  m.visina = static_cast<float>(mesto.height());
  m.izgled = izgled;
  m.redTabele = static_cast<qint16>(redTabele);
  m.kolonaTabele = static_cast<qint16>(kolonaTabele);
  m.prelom = prelom;
  std::vector<quint32>& kandidati = m_mestaPoKljucu[kljuc(m)];
  for (quint32 k : kandidati) {
    if (m_mesta[k] == m) return k;
  }
  const auto broj = static_cast<quint32>(m_mesta.size());
  m_mesta.push_back(m);
  kandidati.push_back(broj);
  return broj;
}

void DokumentIzvestaja::novaStrana() {
  zakljuciStranu();
  if (m_blokovi.empty() || m_blokovi.back().tekstovi.size() >= kBajtovaBloka) {
    // Room for the block's last page to run past its measure without the
    // texts moving.
    m_blokovi.emplace_back();
    m_blokovi.back().tekstovi.reserve(kBajtovaBloka + kBajtovaBloka / 8);
  }
  Strana strana;
  strana.blok = static_cast<quint32>(m_blokovi.size() - 1);
  strana.prviBajt = static_cast<quint32>(m_blokovi.back().tekstovi.size());
  strana.obrazac = kGradi;
  m_gradjena.clear();
  m_strane.push_back(strana);
}

void DokumentIzvestaja::zakljuciStranu() {
  if (m_strane.empty() || m_strane.back().obrazac != kGradi) return;
  const size_t k = qHashRange(m_gradjena.begin(), m_gradjena.end());
  std::vector<quint32>& kandidati = m_obrasciPoKljucu[k];
  quint32 broj = kGradi;
  for (quint32 kandidat : kandidati) {
    if (m_obrasci[kandidat] == m_gradjena) broj = kandidat;
  }
  if (broj == kGradi) {
    broj = static_cast<quint32>(m_obrasci.size());
    m_obrasci.push_back(m_gradjena);
    kandidati.push_back(broj);
  }
  m_strane.back().obrazac = broj;
  m_gradjena.clear();
}

void DokumentIzvestaja::ukloniPoslednjuStranu() {
  const Strana strana = m_strane.back();
  m_strane.pop_back();
  if (strana.obrazac == kGradi) m_gradjena.clear();
  Blok& blok = m_blokovi[strana.blok];
  blok.tekstovi.resize(strana.prviBajt);
  if (m_strane.empty() || m_strane.back().blok != strana.blok) m_blokovi.pop_back();
}

void DokumentIzvestaja::dodajStavku(quint32 mesto, const QString& tekst) {
  Blok& blok = m_blokovi[m_strane.back().blok];
  const Izgled& i = m_izgledi[m_mesta[mesto].izgled];
  quint32 kako = kBezTeksta;
  if (i.imaTekst && tekst == i.tekst) {
    kako = kIzgleda;
  } else if (!tekst.isEmpty()) {
    kako = kSvoj;
    // A text shorter than 128 bytes, as amounts, dates, codes and names
    // are, goes into the block in one append after its one-byte length, made
    // on the stack: byte for byte when it is ASCII, else through the encoder.
    char kratak[128];
    const char16_t* znak = reinterpret_cast<const char16_t*>(tekst.utf16());
    const qsizetype n = tekst.size();
    qsizetype bajtova = -1;
    if (n < qsizetype(sizeof kratak)) {
      qsizetype k = 0;
      for (; k < n && znak[k] < 0x80; ++k) kratak[1 + k] = static_cast<char>(znak[k]);
      if (k == n) {
        bajtova = n;
      } else if (3 * n < qsizetype(sizeof kratak)) {
        QStringEncoder utf8(QStringEncoder::Utf8);
        bajtova = utf8.appendToBuffer(kratak + 1, tekst) - (kratak + 1);
      }
    }
    if (bajtova >= 0) {
      kratak[0] = static_cast<char>(bajtova);
      blok.tekstovi.insert(blok.tekstovi.end(), kratak, kratak + 1 + bajtova);
    } else {
      const QByteArray utf8 = tekst.toUtf8();
      dodajDuzinu(blok.tekstovi, static_cast<quint32>(utf8.size()));
      blok.tekstovi.insert(blok.tekstovi.end(), utf8.begin(), utf8.end());
    }
  }
  m_gradjena.push_back((mesto << 2) | kako);
}

void DokumentIzvestaja::dodajStavku(quint32 izgled, const QRectF& mesto, const QString& tekst, bool prelom,
                                    int redTabele, int kolonaTabele) {
  dodajStavku(this->mesto(izgled, mesto, prelom, redTabele, kolonaTabele), tekst);
}

void DokumentIzvestaja::dodajStavku(const StavkaStrane& st) {
  dodajStavku(izgled(st, false), st.mesto, st.tekst, st.prelom, st.redTabele, st.kolonaTabele);
}

void DokumentIzvestaja::zavrsiStranu() {
  zakljuciStranu();
}

void DokumentIzvestaja::dodajStranu(const StranaIzvestaja& strana) {
  novaStrana();
  for (const StavkaStrane& st : strana.stavke) dodajStavku(st);
  zavrsiStranu();
}

StranaIzvestaja DokumentIzvestaja::strana(int broj) const {
  StranaIzvestaja izlaz;
  if (broj < 0 || broj >= brojStrana()) return izlaz;
  const Strana& strana = m_strane[static_cast<size_t>(broj)];
  const Blok& blok = m_blokovi[strana.blok];
  const Obrazac& obrazac = obrazacStrane(strana);
  izlaz.stavke.reserve(obrazac.size());
  const char* tekst = blok.tekstovi.data() + strana.prviBajt;
  for (const quint32 stavka : obrazac) {
    const Mesto& s = m_mesta[stavka >> 2];
    const Izgled& i = m_izgledi[s.izgled];
    StavkaStrane st;
    st.vrsta = i.vrsta;
    st.mesto = QRectF(s.levo, s.gore, s.sirina, s.visina);
    if ((stavka & 3) == kIzgleda) {
      st.tekst = i.tekst;
    } else if ((stavka & 3) == kSvoj) {
      const quint32 duzina = procitajDuzinu(tekst);
      st.tekst = QString::fromUtf8(tekst, duzina);
      tekst += duzina;
    }
    // The page count is known when the page is read: the pages there are
    // by then (all of them once the layout has finished).
    if (st.tekst.contains(kUkupnoStrana)) st.tekst.replace(kUkupnoStrana, QString::number(brojStrana()));
    st.font = i.font;
    st.poravnanje = i.poravnanje;
    st.prelom = s.prelom;
    st.boja = i.boja;
    st.pozadina = i.pozadina;
    st.okvir = i.okvir;
    st.bojaOkvira = i.bojaOkvira;
    st.debljina = i.debljina;
    st.slika = i.slika;
    st.redTabele = s.redTabele;
    st.kolonaTabele = s.kolonaTabele;
    izlaz.stavke.push_back(std::move(st));
  }
  return izlaz;
}

bool sacuvajDokument(const DokumentIzvestaja& d, const QString& putanja, QString& greska) {
  CeoFajl fajl(putanja);
  if (!fajl.otvori()) {
    greska = fajl.greska();
    return false;
  }
  QDataStream s(&fajl);
  s.setVersion(QDataStream::Qt_6_4);
  s << kOznaka << kVerzija << d.naslov << d.velicina << static_cast<qint32>(d.orijentacija) << d.pozadina
    << static_cast<quint32>(d.brojStrana());
  for (int n = 0; n < d.brojStrana(); ++n) {
    const StranaIzvestaja strana = d.strana(n);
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
    d.dodajStranu(str);
  }
  if (!c.ispravan()) {
    greska = QStringLiteral("Fajl nije sačuvan izveštaj ili je oštećen");
    return std::nullopt;
  }
  return d;
}

}  // namespace orsek
