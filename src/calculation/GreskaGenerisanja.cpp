/*
 * Turns a failed database call into an exception: greskaUpisa picks out a refused row's duplicate
 * key and leaves other failures to greskaBaze, which throws Greska.
 */
#include "calculation/GreskaGenerisanja.h"

#include "foundation/BulkInsert.h"
#include "foundation/Connection.h"
#include "foundation/PorukaNeuspeha.h"

namespace orsek::generisanje {

void greskaBaze(const Connection& konekcija, const QString& radnik) {
  const QString spoljni = PorukaSpoljnogNeuspeha(konekcija);
  QString opis = spoljni.isEmpty() ? konekcija.lastErrorText() : TekstDrajvera(konekcija);
  if (!radnik.isEmpty()) opis += QStringLiteral(" (radnik %1)").arg(radnik);
  throw Greska{konekcija.lastErrorNumber(), opis, spoljni};
}

void greskaUpisa(const Connection& konekcija, const BulkInsert& upis, const QString& radnik) {
  // greskaBaze never returns, so the duplicate-key test is reached only with a failed row; at 0
  // even a duplicate key ends as Greska.
  if (upis.failedRow() == 0) greskaBaze(konekcija, radnik);
  if (konekcija.lastErrorIsDuplicateKey()) throw NapravljenDrugde{};
  greskaBaze(konekcija, upis.failedLabel());
}

QString uRadniku(const QString& radnik) {
  // The separator comes with the code, so a message can append the result unconditionally.
  return radnik.isEmpty() ? QString() : QStringLiteral(", radnik ") + radnik;
}

}  // namespace orsek::generisanje
