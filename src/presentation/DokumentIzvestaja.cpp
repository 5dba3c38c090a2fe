/*
 * Writes a report document to one binary file and reads it back. Both directions use the same
 * stream version and a matching pair of item operators, so a field added or moved on one side must
 * change on the other too. Loading gives either a complete document or nothing with an error text.
 */
#include "presentation/DokumentIzvestaja.h"

#include "foundation/CeoFajl.h"

#include <QDataStream>
#include <QFile>

namespace orsek {

namespace {

// QDataStream writes big-endian by default, so the file begins with the bytes 4F 52 49 5A.
constexpr quint32 kOznaka = 0x4F52495A;  // "ORIZ"
// Loading compares this for equality, so raising it makes files saved with the earlier number
// unreadable.
constexpr quint32 kVerzija = 1;

QDataStream& operator<<(QDataStream& s, const StavkaStrane& st) {
  s << static_cast<qint32>(st.vrsta) << st.mesto << st.tekst << st.font << static_cast<qint32>(st.poravnanje)
    << st.prelom << st.boja << st.pozadina << st.okvir << st.bojaOkvira << st.debljina << st.slika
    << static_cast<qint32>(st.redTabele) << static_cast<qint32>(st.kolonaTabele);
  return s;
}

QDataStream& operator>>(QDataStream& s, StavkaStrane& st) {
  qint32 vrsta = 0, poravnanje = 0, red = -1, kolona = -1;
  s >> vrsta >> st.mesto >> st.tekst >> st.font >> poravnanje >> st.prelom >> st.boja >> st.pozadina >> st.okvir >>
      st.bojaOkvira >> st.debljina >> st.slika >> red >> kolona;
  // Keeps the cast within 0 to 3: a stored 7 becomes 3 and a stored -2 becomes 0.
  st.vrsta = static_cast<StavkaStrane::Vrsta>(std::clamp(vrsta, 0, 3));
  st.poravnanje = Qt::Alignment(poravnanje);
  st.redTabele = red;
  st.kolonaTabele = kolona;
  return s;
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
  // zavrsi() runs only when the stream took every field; after a stream error the file is left
  // unfinished.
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
  QDataStream s(&fajl);
  s.setVersion(QDataStream::Qt_6_4);
  quint32 oznaka = 0, verzija = 0, strana = 0;
  qint32 orijentacija = 0;
  DokumentIzvestaja d;
  s >> oznaka >> verzija;
  if (oznaka != kOznaka || verzija != kVerzija) {
    greska = QStringLiteral("Fajl nije sačuvan izveštaj");
    return std::nullopt;
  }
  s >> d.naslov >> d.velicina >> orijentacija >> d.pozadina >> strana;
  // Every stored number other than 1 reads as portrait.
  d.orijentacija = orijentacija == 1 ? QPageLayout::Landscape : QPageLayout::Portrait;
  // The page and item counts come from the file, so the status check ends the loops at the first
  // failed read.
  for (quint32 i = 0; i < strana && s.status() == QDataStream::Ok; ++i) {
    quint32 stavki = 0;
    s >> stavki;
    StranaIzvestaja str;
    for (quint32 j = 0; j < stavki && s.status() == QDataStream::Ok; ++j) {
      StavkaStrane st;
      s >> st;
      str.stavke.push_back(std::move(st));
    }
    d.strane.push_back(std::move(str));
  }
  if (s.status() != QDataStream::Ok) {
    greska = QStringLiteral("Fajl nije sačuvan izveštaj");
    return std::nullopt;
  }
  return d;
}

}  // namespace orsek
