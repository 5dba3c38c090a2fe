#include "payments/UpisVirmana.h"

#include "database/DuzineKolona.h"
#include "foundation/Connection.h"
#include "foundation/Firma.h"
#include "foundation/SqlDialect.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>

namespace orsek {

namespace {

QString bezBlankovaNaKraju(const QString& tekst) {
  qsizetype duzina = tekst.size();
  while (duzina > 0 && tekst.at(duzina - 1) == u' ') --duzina;
  // A text without trailing blanks is shared, not copied.
  return duzina == tekst.size() ? tekst : tekst.left(duzina);
}

/// Empty text, never a null one: an empty source value is stored as empty text.
QVariant tekst(const QString& vrednost) {
  return vrednost.isNull() ? QVariant(QStringLiteral("")) : QVariant(vrednost);
}

QVariant samoDatum(const QVariant& datum) {
  const std::optional<QDate> dan = kaoDatum(datum);
  return dan ? QVariant(*dan) : QVariant();
}

}  // namespace

Platilac PlatilacIzFirme() {
  return {gFirmaNaziv, gFirmaMesto, gFirmaZiroRacun};
}

QStringList DeloviTeksta(const QString& tekst, int sirina, int brojDelova) {
  QStringList delovi;
  delovi.reserve(brojDelova);
  const qsizetype duzina = tekst.size();
  qsizetype pocetak = 0;
  for (int i = 0; i < brojDelova; ++i) {
    qsizetype kraj = std::min(pocetak + sirina, duzina);
    // A word that would run over the line goes to the next one whole.
    if (kraj < duzina && tekst[kraj] != u' ') {
      const qsizetype razmak = tekst.lastIndexOf(u' ', kraj - 1);
      if (razmak > pocetak) kraj = razmak;
    }
    // Trimmed as a view of the text, so that each line's text is copied once.
    delovi << QStringView(tekst).mid(pocetak, kraj - pocetak).trimmed().toString();
    pocetak = kraj;
    while (pocetak < duzina && tekst[pocetak] == u' ') ++pocetak;
  }
  return delovi;
}

namespace {

/// The columns an order fills, in the order of its values.
const QStringList& koloneNaloga() {
  static const QStringList kolone =
      QStringLiteral(
          "ok, sluzba, vfirma, sediste, zr, mesto, dat_up, sifra1, Iznos, ziro, naz1, naz2, mest1, "
          "opis1, opis2, opis3, s_poziv1, s_poziv2, sifra21, sifra22")
          .split(QStringLiteral(", "));
  return kolone;
}

/// Where the values of an order start that change from order to order: the
/// payer's side before them is the same in every order.
constexpr int kPrvaPromenljiva = 6;

}  // namespace

UpisVirmana::UpisVirmana(Connection& konekcija, Platilac platilac)
    : m_konekcija(konekcija),
      m_platilac(std::move(platilac)),
      m_duzine(DuzineTekstKolona(konekcija, "Virman")),
      m_upis(konekcija, QStringLiteral("Virman"), koloneNaloga()),
      m_zr(bezBlankovaNaKraju(m_platilac.ziroRacun)),
      m_duzinaZr(duzina("zr")),
      m_duzinaZiro(duzina("ziro")),
      m_duzinaSifre(duzina("sifra1")),
      m_duzinaPoziva(duzina("s_poziv2")),
      m_duzinaZaduzenja(duzina("sifra22")) {
  m_vrednosti.reserve(koloneNaloga().size());
  m_vrednosti << true << tekst(m_platilac.ziroRacun.left(5))
              << tekst(bezBlankovaNaKraju(iseci(bezBlankovaNaKraju(m_platilac.naziv), duzina("vfirma"))))
              << tekst(m_platilac.mesto) << tekst(m_zr)
              << tekst(bezBlankovaNaKraju(iseci(m_platilac.mesto, duzina("mesto"))));
  m_vrednosti.resize(koloneNaloga().size());
}

int UpisVirmana::duzina(const char* kolona) const {
  return m_duzine.value(QString::fromLatin1(kolona), -1);
}

QString UpisVirmana::iseci(const QString& tekst, int duzina) {
  return duzina < 0 ? tekst : tekst.left(duzina);
}

bool UpisVirmana::staje(const QString& racun, const char* kolona, int duzina) {
  if (duzina < 0 || racun.size() <= duzina) return true;
  m_konekcija.recordFailure(
      kProviderFailure,
      QStringLiteral("Račun %1 ne staje u kolonu %2 tabele Virman").arg(racun, QString::fromLatin1(kolona)));
  return false;
}

bool UpisVirmana::upisi(const NalogZaUpis& n) {
  const QString ziro = bezBlankovaNaKraju(n.ziro);
  if (!staje(m_zr, "zr", m_duzinaZr) || !staje(ziro, "ziro", m_duzinaZiro)) return false;
  const QStringList naziv = DeloviTeksta(n.naziv, 35, 2);
  const QStringList opis = DeloviTeksta(n.opis, 35, 3);
  const QString mestoPrimaoca = n.mestoPrimaoca.trimmed().isEmpty() ? QStringLiteral("-") : n.mestoPrimaoca;
  // The payer's values stay as the constructor set them; the order's follow.
  QVariant* v = m_vrednosti.data() + kPrvaPromenljiva;
  *v++ = samoDatum(n.datum);
  *v++ = tekst(iseci(n.sifraPlacanja, m_duzinaSifre));
  *v++ = QVariant::fromValue(n.iznos);
  *v++ = tekst(ziro);
  *v++ = tekst(naziv[0]);
  *v++ = tekst(naziv[1]);
  *v++ = tekst(mestoPrimaoca.left(35));
  *v++ = tekst(opis[0]);
  *v++ = tekst(opis[1]);
  *v++ = tekst(opis[2]);
  *v++ = tekst(n.poziv1);
  *v++ = tekst(bezBlankovaNaKraju(iseci(n.poziv2, m_duzinaPoziva)));
  *v++ = tekst(n.zaduzenje1);
  *v = tekst(bezBlankovaNaKraju(iseci(n.zaduzenje2, m_duzinaZaduzenja)));
  return m_upis.insert(m_vrednosti);
}

}  // namespace orsek
