#include "database/prozori/OtvaranjeNovogKorisnika.h"

#include "database/PraznaBaza.h"
#include "database/prozori/OtvoriBazuPlata.h"
#include "database/prozori/ProzoriOdrzavanja.h"
#include "foundation/Globals.h"

namespace orsek {

PitanjaNovogKorisnika SaProzorimaNovogKorisnika(PitanjaNovogKorisnika pitanja) {
  if (!pitanja.unos)
    pitanja.unos = [](const QString& prompt, const QString& naslov) {
      return PrikaziUnosOdrzavanja(prompt, naslov, QString());
    };
  if (!pitanja.poruka) pitanja.poruka = PrikaziPorukuOdrzavanja;
  if (!pitanja.otvoriBazu) pitanja.otvoriBazu = [] { return OtvoriBazuPlata(); };
  if (!pitanja.napraviPlataBlanko)
    pitanja.napraviPlataBlanko = [] { return NapraviPlataBlanko(SaProzorimaOdrzavanja()); };
  if (!pitanja.napraviPraznuBazu)
    pitanja.napraviPraznuBazu = [](Connection& baza) { return NapraviPraznuBazu(baza, SaProzorimaOdrzavanja()); };
  return pitanja;
}

void OtvoriNovogKorisnika(const PitanjaNovogKorisnika& dato) {
  const PitanjaNovogKorisnika pitanja = SaProzorimaNovogKorisnika(dato);
  const std::optional<QString> imeBaze = NapraviNovogKorisnika(pitanja);
  if (!imeBaze) return;
  // The opening takes the name from gImeBaze; when it does not open, the
  // working database and its name stay as they were.
  const QString prethodna = gImeBaze;
  gImeBaze = *imeBaze;
  if (!pitanja.otvoriBazu() && gImeBaze == *imeBaze) gImeBaze = prethodna;
}

}  // namespace orsek
