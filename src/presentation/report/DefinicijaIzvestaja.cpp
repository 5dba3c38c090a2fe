/*
 * Looks up sections and fields of a report definition by name and works out its page measures;
 * both lookups go through sekcije().
 */
#include "presentation/report/DefinicijaIzvestaja.h"

namespace orsek {

// The position in the list equals the section number: the second group's header is at 5 + 2 * 1 =
// 7. The pointers lead into this object, so adding to `grupe` can invalidate them.
std::vector<SekcijaIzvestaja*> DefinicijaIzvestaja::sekcije() {
  std::vector<SekcijaIzvestaja*> sve{&detalj, &zaglavljeIzvestaja, &podnozjeIzvestaja, &zaglavljeStrane,
                                     &podnozjeStrane};
  for (GrupaIzvestaja& grupa : grupe) {
    sve.push_back(&grupa.zaglavlje);
    sve.push_back(&grupa.podnozje);
  }
  return sve;
}

SekcijaIzvestaja* DefinicijaIzvestaja::sekcija(const QString& ime) {
  for (SekcijaIzvestaja* s : sekcije()) {
    if (s->ime.compare(ime, Qt::CaseInsensitive) == 0) return s;
  }
  return nullptr;
}

std::vector<PoljeIzvestaja*> DefinicijaIzvestaja::poljaImena(const QString& ime) {
  std::vector<PoljeIzvestaja*> nadjena;
  for (SekcijaIzvestaja* s : sekcije()) {
    for (PoljeIzvestaja& polje : s->polja) {
      if (polje.ime.compare(ime, Qt::CaseInsensitive) == 0) nadjena.push_back(&polje);
    }
  }
  return nadjena;
}

QSizeF velicinaStrane(const StranaDefinicije& strana) {
  const QSizeF p = strana.papir;
  const bool polozeno = strana.orijentacija == QPageLayout::Landscape;
  const double kraca = std::min(p.width(), p.height());
  const double duza = std::max(p.width(), p.height());
  // A user-defined paper keeps its sides as given when it is portrait.
  if (!polozeno) return p;
  // Landscape puts the longer side across: 11906 x 16838 becomes 16838 x 11906.
  return {duza, kraca};
}

// With the default page this is 11906 - 1000 - 1000 = 9906.
double sirinaTeksta(const StranaDefinicije& strana) {
  return velicinaStrane(strana).width() - strana.levo - strana.desno;
}

}  // namespace orsek
