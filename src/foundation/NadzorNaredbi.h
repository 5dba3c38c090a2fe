#pragma once

// A statement that alone runs for seconds (a grouped read of a hundred
// thousand rows) would hold the Stop of its work until it ends. While a
// watch lives, every statement of its connection reads the Stop as it runs:
// on SQLite every few thousand of the statement's own steps, which also keep
// the window answering. Once the Stop was read the statement ends as
// interrupted (SQLite undoes an interrupted write with the whole transaction
// at once), every later long one of the work too, and the work ends as
// stopped: its transaction is undone. The server runs each statement on its
// own, so there the work's statements stay short and the safe points between
// them serve.

struct sqlite3;

namespace orsek {

class Connection;
class PrekidRada;

class NadzorNaredbi {
 public:
  /// Watches the statements of `konekcija` for the Stop of `prekid` until it
  /// goes; a watch made inside another's takes over, and gives it back.
  NadzorNaredbi(Connection& konekcija, PrekidRada& prekid);
  ~NadzorNaredbi();
  NadzorNaredbi(const NadzorNaredbi&) = delete;
  NadzorNaredbi& operator=(const NadzorNaredbi&) = delete;

 private:
  static int pitaj(void* nadzor);
  void postavi();

  sqlite3* m_veza = nullptr;
  PrekidRada& m_prekid;
  NadzorNaredbi* m_prethodni = nullptr;
};

}  // namespace orsek
