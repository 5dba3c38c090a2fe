#include "foundation/NadzorNaredbi.h"

#include "foundation/Connection.h"
#include "foundation/PrekidRada.h"

#include "foundation/SqliteFunkcije.h"

#include <QHash>

#include <sqlite3.h>

namespace orsek {
namespace {

// How many steps of SQLite's machine run between two readings of the Stop:
// some tens of microseconds, against a reading that costs well under one.
constexpr int kKorakaDoCitanja = 1000;

/// The watch in force on each SQLite connection.
QHash<sqlite3*, NadzorNaredbi*>& nadzori() {
  static QHash<sqlite3*, NadzorNaredbi*> n;
  return n;
}

}  // namespace

NadzorNaredbi::NadzorNaredbi(Connection& konekcija, PrekidRada& prekid)
    : m_veza(konekcija.kind() == DbKind::Server ? nullptr : sqliteHandle(konekcija.database())), m_prekid(prekid) {
  if (m_veza == nullptr) return;
  m_prethodni = nadzori().value(m_veza, nullptr);
  nadzori().insert(m_veza, this);
  postavi();
}

NadzorNaredbi::~NadzorNaredbi() {
  if (m_veza == nullptr) return;
  if (m_prethodni != nullptr) {
    nadzori().insert(m_veza, m_prethodni);
    m_prethodni->postavi();
    return;
  }
  nadzori().remove(m_veza);
  sqlite3_progress_handler(m_veza, 0, nullptr, nullptr);
}

void NadzorNaredbi::postavi() {
  sqlite3_progress_handler(m_veza, kKorakaDoCitanja, &NadzorNaredbi::pitaj, this);
}

int NadzorNaredbi::pitaj(void* nadzor) {
  return static_cast<NadzorNaredbi*>(nadzor)->m_prekid.trazenTokomNaredbe() ? 1 : 0;
}

}  // namespace orsek
