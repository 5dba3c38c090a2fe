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

namespace {

/// `posao(deo)` for each of the `brojDelova` pieces of `tekst` that
/// DeloviTeksta gives, each a view of `tekst`.
template <class Posao>
void zaDeloveTeksta(QStringView tekst, int sirina, int brojDelova, Posao posao) {
  const qsizetype duzina = tekst.size();
  qsizetype pocetak = 0;
  for (int i = 0; i < brojDelova; ++i) {
    qsizetype kraj = std::min(pocetak + sirina, duzina);
    // A word that would run over the line goes to the next one whole.
    if (kraj < duzina && tekst[kraj] != u' ') {
      const qsizetype razmak = tekst.lastIndexOf(u' ', kraj - 1);
      if (razmak > pocetak) kraj = razmak;
    }
    posao(tekst.mid(pocetak, kraj - pocetak).trimmed());
    pocetak = kraj;
    while (pocetak < duzina && tekst[pocetak] == u' ') ++pocetak;
  }
}

/// Whether `polje`, a value of the order, holds the text `vrednost`.
bool isti(const QVariant& polje, QStringView vrednost) {
  return polje.metaType().id() == QMetaType::QString && *static_cast<const QString*>(polje.constData()) == vrednost;
}

/// Puts the text `vrednost` in `polje`, a value of the order, unless the
/// order before left the same text there: the writer then finds the very
/// text it holds bound and binds nothing again (the purpose's first line,
/// the payee's place and the references repeat from order to order).
void postavi(QVariant& polje, const QString& vrednost) {
  if (!isti(polje, vrednost)) polje = tekst(vrednost);
}
/// The same for a piece of a text, made a text of its own only when it differs.
void postavi(QVariant& polje, QStringView vrednost) {
  if (!isti(polje, vrednost)) polje = tekst(vrednost.toString());
}

}  // namespace

QStringList DeloviTeksta(const QString& tekst, int sirina, int brojDelova) {
  QStringList delovi;
  delovi.reserve(brojDelova);
  zaDeloveTeksta(tekst, sirina, brojDelova, [&](QStringView deo) { delovi << deo.toString(); });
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
  const QString mestoPrimaoca = n.mestoPrimaoca.trimmed().isEmpty() ? QStringLiteral("-") : n.mestoPrimaoca;
  // The payer's values stay as the constructor set them; the order's follow.
  QVariant* v = m_vrednosti.data() + kPrvaPromenljiva;
  *v++ = samoDatum(n.datum);
  postavi(*v++, iseci(n.sifraPlacanja, m_duzinaSifre));
  *v++ = QVariant::fromValue(n.iznos);
  postavi(*v++, ziro);
  zaDeloveTeksta(n.naziv, 35, 2, [&](QStringView deo) { postavi(*v++, deo); });
  postavi(*v++, mestoPrimaoca.left(35));
  zaDeloveTeksta(n.opis, 35, 3, [&](QStringView deo) { postavi(*v++, deo); });
  postavi(*v++, n.poziv1);
  postavi(*v++, bezBlankovaNaKraju(iseci(n.poziv2, m_duzinaPoziva)));
  postavi(*v++, n.zaduzenje1);
  postavi(*v, bezBlankovaNaKraju(iseci(n.zaduzenje2, m_duzinaZaduzenja)));
  return m_upis.insert(m_vrednosti);
}

}  // namespace orsek
