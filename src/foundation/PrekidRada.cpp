/*
 * Turns a user's Stop request into the ending of a transaction: the step methods read the request
 * from the progress object and keep it once seen, and zavrsi() then chooses between commit and
 * rollback.
 */
#include "foundation/PrekidRada.h"

#include "foundation/Connection.h"
#include "foundation/Transaction.h"

namespace orsek {

QString PorukaPrekida(const QString& radnja, const QString& dodatak) {
  return radnja + QStringLiteral(" je prekinuto. ") +
         (dodatak.isEmpty() ? QStringLiteral("Podaci su ostali kakvi su bili.") : dodatak);
}

bool PrekidRada::korak(int uradjeno, int ukupno, const QString& opis) {
  if (m_prekinut) return true;
  JaviNapredak(m_napredak, uradjeno, ukupno, opis);
  return trazen();
}

bool PrekidRada::trazen() {
  if (!m_prekinut) m_prekinut = TrazenPrekid(m_napredak);
  return m_prekinut;
}

bool PrekidRada::trazenTokomNaredbe() {
  if (!m_prekinut) m_prekinut = m_napredak != nullptr && m_napredak->trazenPrekidTokomNaredbe();
  return m_prekinut;
}

KrajRada PrekidRada::zavrsi(Transaction& transakcija, Connection& konekcija, bool uspeh) {
  // Stop gets a last reading only after successful work, so a failure stays a failure unless Stop
  // was read earlier.
  if (m_prekinut || (uspeh && trazen())) {
    transakcija.rollback();
    konekcija.clearErrors();
    return KrajRada::Prekinut;
  }
  if (uspeh && transakcija.commit()) return KrajRada::Zavrsen;
  // Copied before the rollback and restored after it, so the caller reads the original error.
  const Connection::Failure neuspeh = konekcija.lastFailure();
  transakcija.rollback();
  konekcija.restoreFailure(neuspeh);
  return KrajRada::Neuspeh;
}

}  // namespace orsek
