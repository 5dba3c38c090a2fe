#pragma once

// A command the user can stop (filling a form, closing a run, making the
// payment orders) reads the Stop at its clean points only: between rows or
// pieces of its one transaction, never inside a statement. Once Stop was
// read the command does no more work, and its end undoes the transaction, so
// that the data stay exactly as they were. A stopped command is no failure:
// it is told in one sentence, without an error box or a log entry.

#include "foundation/Napredak.h"

#include <QString>

namespace orsek {

class Connection;
class Transaction;

/// How a command that can be stopped ended.
enum class KrajRada {
  Zavrsen,   ///< done and stored
  Prekinut,  ///< stopped by the user: nothing changed
  Neuspeh,   ///< failed and rolled back: the connection's errors say why
};

/// The sentence that tells a stopped command; `radnja` names the work
/// ("Popunjavanje obrasca IOPPD"). `dodatak` replaces the words about the
/// data when the command wrote no data ("Ranija arhiva je ostala kakva je bila.").
QString PorukaPrekida(const QString& radnja, const QString& dodatak = QString());

class PrekidRada {
 public:
  /// Reads the Stop of `napredak` (none: the work runs to its end).
  explicit PrekidRada(Napredak* napredak) : m_napredak(napredak) {}
  PrekidRada(const PrekidRada&) = delete;
  PrekidRada& operator=(const PrekidRada&) = delete;

  /// Tells the step to the bar and reads the Stop: true when the work must
  /// end here, and at every later point once it was.
  bool korak(int uradjeno, int ukupno, const QString& opis);
  /// Reads the Stop without telling a step.
  bool trazen();
  /// Reads the Stop at every thousandth row `red` (from 0) of a long read,
  /// often enough to answer within a second and seldom enough to cost
  /// nothing: true when the work must end.
  bool naRedu(int red) { return red % 1000 == 0 ? trazen() : m_prekinut; }
  /// Reads the Stop from inside a long statement (NadzorNaredbi): true ends
  /// the statement, and the work with it.
  bool trazenTokomNaredbe();
  /// Whether the Stop has been read.
  bool prekinut() const { return m_prekinut; }

  /// The end of the work done in `transakcija`: stopped, its writes are
  /// undone (KrajRada::Prekinut); failed (`uspeh` false) or failing to
  /// commit, they are undone with the failure kept on the connection for the
  /// caller to tell (KrajRada::Neuspeh); otherwise they are committed.
  KrajRada zavrsi(Transaction& transakcija, Connection& konekcija, bool uspeh);

 private:
  Napredak* m_napredak;
  bool m_prekinut = false;
};

}  // namespace orsek
