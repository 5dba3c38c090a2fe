#include "database/prozori/OtvaranjeNovogKorisnika.h"

#include "database/prozori/OtvoriBazuPlata.h"
#include "foundation/Globals.h"

namespace orsek {

void OtvoriNovogKorisnika(PitanjaKorisniku& pitanja, SusediNovogKorisnika susedi) {
  if (!susedi.otvoriBazu) susedi.otvoriBazu = [&pitanja] { return OtvoriBazuPlata({{}, &pitanja}); };
  const std::optional<QString> imeBaze = NapraviNovogKorisnika(pitanja, susedi);
  if (!imeBaze) return;
  // The opening takes the name from gImeBaze; when it does not open, the
  // working database and its name stay as they were.
  const QString prethodna = gImeBaze;
  gImeBaze = *imeBaze;
  if (!susedi.otvoriBazu() && gImeBaze == *imeBaze) gImeBaze = prethodna;
}

}  // namespace orsek
