#include "payments/UpisVirmana.h"

#include "database/DuzineKolona.h"
#include "foundation/Connection.h"
#include "foundation/Firma.h"

#include <QDate>
#include <QDateTime>

namespace orsek {

namespace {

QString bezBlankovaNaKraju(QString tekst) {
  while (!tekst.isEmpty() && tekst.back() == u' ') tekst.chop(1);
  return tekst;
}

/// Empty text, never a null one: an empty source value is stored as empty text.
QVariant tekst(const QString& vrednost) {
  return vrednost.isNull() ? QVariant(QStringLiteral("")) : QVariant(vrednost);
}

QVariant samoDatum(const QVariant& datum) {
  if (!datum.isValid() || datum.isNull()) return {};
  if (datum.metaType().id() == QMetaType::QString && datum.toString().trimmed().isEmpty()) return {};
  if (datum.metaType().id() == QMetaType::QDate) return datum.toDate();
  const QDateTime vreme = datum.toDateTime();
  if (vreme.isValid()) return vreme.date();
  const QDate dan = QDate::fromString(datum.toString().left(10), Qt::ISODate);
  return dan.isValid() ? QVariant(dan) : QVariant();
}

}  // namespace

Platilac PlatilacIzFirme() {
  return {gFirmaNaziv, gFirmaMesto, gFirmaZiroRacun};
}

QStringList DeloviTeksta(const QString& tekst, int sirina, int brojDelova) {
  QStringList delovi;
  for (int i = 0; i < brojDelova; ++i) delovi << tekst.mid(i * sirina, sirina).trimmed();
  return delovi;
}

UpisVirmana::UpisVirmana(Connection& konekcija, Platilac platilac)
    : m_konekcija(konekcija),
      m_platilac(std::move(platilac)),
      m_duzine(DuzineTekstKolona(konekcija, "Virman")),
      m_upis(konekcija, QStringLiteral("Virman"),
             QStringLiteral("ok, sluzba, vfirma, sediste, zr, mesto, dat_up, sifra1, Iznos, ziro, naz1, naz2, mest1, "
                            "opis1, opis2, opis3, s_poziv1, s_poziv2, sifra21, sifra22")
                 .split(QStringLiteral(", "))) {}

QString UpisVirmana::iseci(const QString& tekst, const char* kolona) const {
  const auto duzina = m_duzine.constFind(QString::fromLatin1(kolona));
  return duzina == m_duzine.constEnd() ? tekst : tekst.left(*duzina);
}

bool UpisVirmana::staje(const QString& racun, const char* kolona) {
  if (iseci(racun, kolona) == racun) return true;
  m_konekcija.recordFailure(kProviderFailure, QStringLiteral("Račun %1 ne staje u kolonu %2 tabele Virman")
                                                  .arg(racun, QString::fromLatin1(kolona)));
  return false;
}

bool UpisVirmana::upisi(const NalogZaUpis& n) {
  const QString zr = bezBlankovaNaKraju(m_platilac.ziroRacun);
  const QString ziro = bezBlankovaNaKraju(n.ziro);
  if (!staje(zr, "zr") || !staje(ziro, "ziro")) return false;
  const QStringList naziv = DeloviTeksta(n.naziv, 35, 2);
  const QStringList opis = DeloviTeksta(n.opis, 35, 3);
  const QString mestoPrimaoca = n.mestoPrimaoca.trimmed().isEmpty() ? QStringLiteral("-") : n.mestoPrimaoca;
  const QVariantList vrednosti{
      true,
      tekst(m_platilac.ziroRacun.left(5)),
      tekst(bezBlankovaNaKraju(iseci(bezBlankovaNaKraju(m_platilac.naziv), "vfirma"))),
      tekst(m_platilac.mesto),
      tekst(zr),
      tekst(bezBlankovaNaKraju(iseci(m_platilac.mesto, "mesto"))),
      samoDatum(n.datum),
      tekst(iseci(n.sifraPlacanja, "sifra1")),
      QVariant::fromValue(n.iznos),
      tekst(ziro),
      tekst(naziv[0]),
      tekst(naziv[1]),
      tekst(mestoPrimaoca.left(35)),
      tekst(opis[0]),
      tekst(opis[1]),
      tekst(opis[2]),
      tekst(n.poziv1),
      tekst(bezBlankovaNaKraju(iseci(n.poziv2, "s_poziv2"))),
      tekst(n.zaduzenje1),
      tekst(bezBlankovaNaKraju(iseci(n.zaduzenje2, "sifra22"))),
  };
  return m_upis.insert(vrednosti);
}

}  // namespace orsek
