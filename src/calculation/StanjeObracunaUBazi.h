#pragma once

// A run as the database holds it at the moment a command changes it. Another
// workstation may have closed, re-opened or deleted the run since this one
// read it: every command that changes a run reads its state again inside its
// own transaction and refuses when it no longer holds.

#include <QString>
#include <QVariant>

#include "foundation/Transaction.h"

#include <optional>

namespace orsek {

class Connection;
class PitanjaKorisniku;

/// The refusal of a change of a closed run's lines.
inline constexpr const char* kZakljucenNeMenjati = "Obračun je zaključen i nije ga moguće menjati";

/// Whether a yes/no value of the database is set (bit, boolean or number).
bool Ukljuceno(const QVariant& vrednost);

/// The state of a run's header in the database.
enum class StanjeUBazi {
  Otvoren,    ///< open: its lines may change
  Zakljucen,  ///< closed
  Obrisan,    ///< no longer there
};

/// Reads the state of run `broj`. Called inside the transaction of the
/// change: on the server it locks the header row until the transaction ends
/// (SQLite's transaction holds the file's write lock from its begin, see
/// TransactionLock::AtBegin), so no other workstation closes or deletes the
/// run in the meantime. nullopt on a database failure.
std::optional<StanjeUBazi> ProcitajStanjeObracuna(Connection& konekcija, int broj);

/// What the user is told when the run is found so, other than the window
/// showed it: "Obračun je upravo zaključen na drugom računaru" and the like.
QString PorukaStanjaObracuna(StanjeUBazi stanje);

/// A change of one run as one transaction, checked against the run as the
/// database holds it. The transaction takes SQLite's write lock at its begin
/// and the state is read under the server's row lock, so the state checked
/// is the state the change is written over.
class IzmenaObracuna {
 public:
  /// Begins the transaction and reads the state of run `broj`.
  IzmenaObracuna(Connection& konekcija, int broj);

  enum class Provera {
    Vazi,       ///< the run is as expected: go on and commit
    Promenjen,  ///< it is not: rolled back, the user told why
    Greska,     ///< the database failed: its error is on the connection
  };
  /// Whether the run is in state `ocekivano`. When it is not, the change is
  /// rolled back and the user is told (`porukaZakljucen` in place of the
  /// general message for a run found closed, when given).
  Provera proveri(StanjeUBazi ocekivano, PitanjaKorisniku& pitanja, const QString& porukaZakljucen = {});

  Transaction& transakcija() { return m_transakcija; }

 private:
  Transaction m_transakcija;
  std::optional<StanjeUBazi> m_stanje;
};

}  // namespace orsek
