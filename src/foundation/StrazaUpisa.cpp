#include "foundation/StrazaUpisa.h"

#include "foundation/Connection.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringList>
#include <QVariant>

#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include <pthread.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace orsek {
namespace {

// The file as the system knows it: a repaired file put in the damaged one's
// place is another file, and is read anew.
using KljucFajla = std::pair<dev_t, ino_t>;

// What changes when the file is written or replaced: a result found for the
// file as it was says nothing of it as it is (a number of a removed file may
// also be given to a new one).
struct Otisak {
  timespec izmena{};
  off_t velicina = 0;
  bool operator==(const Otisak& o) const {
    return izmena.tv_sec == o.izmena.tv_sec && izmena.tv_nsec == o.izmena.tv_nsec && velicina == o.velicina;
  }
};

std::optional<struct stat> opisFajla(const QString& fajl) {
  struct stat s {};
  if (::stat(QFile::encodeName(fajl).constData(), &s) != 0) return std::nullopt;
  return s;
}

Otisak otisak(const struct stat& s) {
  return {s.st_mtim, s.st_size};
}

// SQLite's words for the last failure of a connection.
QString recSqlite(sqlite3* db, int kod) {
  return db != nullptr ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(kod));
}

// Reads every page of the file on a connection of its own. A write cut off
// in the middle is rolled back first, as any opening does.
NalazStrana procitajStrane(const QString& fajl) {
  NalazStrana nalaz;
  sqlite3* db = nullptr;
  int kod = sqlite3_open_v2(QFile::encodeName(fajl).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_stmt* upit = nullptr;
  if (kod == SQLITE_OK) {
    sqlite3_busy_timeout(db, kCekanjeNaZakljucavanjeMs);
    kod = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &upit, nullptr);
  }
  QStringList nadjeno;
  while (kod == SQLITE_OK || kod == SQLITE_ROW) {
    kod = sqlite3_step(upit);
    if (kod == SQLITE_ROW && nadjeno.size() < 20)
      nadjeno << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(upit, 0)));
  }
  if (kod == SQLITE_DONE) {
    const bool ispravan = nadjeno == QStringList{QStringLiteral("ok")};
    nalaz.stanje = ispravan ? NalazStrana::Stanje::Ispravan : NalazStrana::Stanje::Ostecen;
    if (!ispravan) nalaz.sqlite = nadjeno.join(QLatin1Char('\n'));
  } else {
    const int vrsta = kod & 0xff;
    nalaz.stanje = vrsta == SQLITE_CORRUPT || vrsta == SQLITE_NOTADB ? NalazStrana::Stanje::Ostecen
                                                                     : NalazStrana::Stanje::Nepoznato;
    nalaz.sqlite = recSqlite(db, kod);
  }
  sqlite3_finalize(upit);
  sqlite3_close(db);
  return nalaz;
}

// One file's pages, read or being read, and the writes that wait for them.
class Straza {
 public:
  /// Starts reading the file, named `fajl` now, as it is `sada`.
  void pokreni(const QString& fajl, const Otisak& sada) {
    std::lock_guard<std::mutex> l(m_mutex);
    if (m_faza != Faza::Nepoceta) return;
    m_faza = Faza::Traje;
    m_otisak = sada;
    std::thread([this, fajl] { zavrsi(procitajStrane(fajl)); }).detach();
  }

  void zavrsi(const NalazStrana& nalaz) {
    {
      std::lock_guard<std::mutex> l(m_mutex);
      m_nalaz = nalaz;
      m_faza = Faza::Gotova;
    }
    m_gotova.notify_all();
  }

  /// Records what the caller found reading the file as it is `sada`.
  void zapamti(const NalazStrana& nalaz, const Otisak& sada) {
    {
      std::lock_guard<std::mutex> l(m_mutex);
      m_otisak = sada;
    }
    zavrsi(nalaz);
  }

  /// Forgets a result found for the file before it changed.
  void osvezi(const Otisak& sada) {
    std::lock_guard<std::mutex> l(m_mutex);
    if (m_faza == Faza::Gotova && !(m_otisak == sada)) m_faza = Faza::Nepoceta;
  }

  std::optional<NalazStrana> nalaz(bool sacekaj) {
    std::unique_lock<std::mutex> l(m_mutex);
    if (sacekaj) m_gotova.wait(l, [this] { return m_faza != Faza::Traje; });
    if (m_faza != Faza::Gotova) return std::nullopt;
    return m_nalaz;
  }

  /// Whether a write may go into the file: waits for a read under way,
  /// unless `bezCekanja` (a connection that already holds the file's write
  /// lock, which the read would wait for in turn).
  bool dozvoliUpis(bool bezCekanja) {
    std::unique_lock<std::mutex> l(m_mutex);
    if (!bezCekanja) m_gotova.wait(l, [this] { return m_faza != Faza::Traje; });
    return !(m_faza == Faza::Gotova && m_nalaz.stanje == NalazStrana::Stanje::Ostecen);
  }

  /// Waits until no read runs (before the process forks: a read stopped in
  /// the middle would leave SQLite's locks taken in the child).
  void sacekaj() {
    std::unique_lock<std::mutex> l(m_mutex);
    m_gotova.wait(l, [this] { return m_faza != Faza::Traje; });
  }

 private:
  enum class Faza { Nepoceta, Traje, Gotova };

  std::mutex m_mutex;
  std::condition_variable m_gotova;
  Faza m_faza = Faza::Nepoceta;
  NalazStrana m_nalaz;
  Otisak m_otisak;
};

// A connection and the guard of its file, for SQLite's question.
struct StrazaVeze {
  sqlite3* veza;
  Straza* straza;
};

// The guards of this process, one per file; they live as long as the process,
// since connections and reads keep pointers to them.
class Straze {
 public:
  static Straze& sve() {
    static Straze* s = [] {
      auto* nove = new Straze;
      ::pthread_atfork([] { Straze::sve().sacekajCitanja(); }, nullptr, nullptr);
      return nove;
    }();
    return *s;
  }

  /// The guard of `fajl`, made when `napravi` is set and there is none; its
  /// result forgotten when the file changed since. `opis` gets the file's state.
  Straza* za(const QString& fajl, bool napravi, Otisak* opis = nullptr) {
    const std::optional<struct stat> s = opisFajla(fajl);
    if (!s) return nullptr;
    if (opis != nullptr) *opis = otisak(*s);
    std::lock_guard<std::mutex> l(m_mutex);
    const KljucFajla k{s->st_dev, s->st_ino};
    auto it = m_straze.find(k);
    if (it == m_straze.end()) {
      if (!napravi) return nullptr;
      it = m_straze.emplace(k, std::make_unique<Straza>()).first;
    }
    it->second->osvezi(otisak(*s));
    return it->second.get();
  }

  /// What SQLite is handed for the connection `veza`: one per connection,
  /// replaced when a closed connection's handle is used again.
  StrazaVeze* vezi(sqlite3* veza, Straza* straza) {
    std::lock_guard<std::mutex> l(m_mutex);
    auto& sv = m_veze[veza];
    if (!sv) sv = std::make_unique<StrazaVeze>();
    *sv = {veza, straza};
    return sv.get();
  }

 private:
  void sacekajCitanja() {
    std::lock_guard<std::mutex> l(m_mutex);
    for (auto& [k, straza] : m_straze) straza->sacekaj();
  }

  std::mutex m_mutex;
  std::map<KljucFajla, std::unique_ptr<Straza>> m_straze;
  std::map<sqlite3*, std::unique_ptr<StrazaVeze>> m_veze;
};

// Asked by SQLite for every action of a statement it prepares: one that
// writes into the main file waits for the pages' read and is refused on a
// damaged file. Temporary tables and reads pass.
int proveriRadnju(void* straza, int radnja, const char* prvi, const char*, const char* baza, const char*) {
  switch (radnja) {
    case SQLITE_ALTER_TABLE:
      baza = prvi;
      break;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_REINDEX:
    case SQLITE_ANALYZE:
      break;
    default:
      return SQLITE_OK;
  }
  if (baza != nullptr && std::strcmp(baza, "main") != 0) return SQLITE_OK;
  // A transaction that writes already was let through before the read began.
  const auto* sv = static_cast<const StrazaVeze*>(straza);
  const bool pise = sqlite3_txn_state(sv->veza, "main") == SQLITE_TXN_WRITE;
  return sv->straza->dozvoliUpis(pise) ? SQLITE_OK : SQLITE_DENY;
}

}  // namespace

void PostaviStrazuUpisa(const QSqlDatabase& db, const QString& fajl) {
  const QVariant rucka = db.driver() != nullptr ? db.driver()->handle() : QVariant();
  if (!rucka.isValid() || qstrcmp(rucka.typeName(), "sqlite3*") != 0) return;
  sqlite3* veza = *static_cast<sqlite3* const*>(rucka.constData());
  Straza* straza = Straze::sve().za(fajl, true);
  if (veza == nullptr || straza == nullptr) return;
  sqlite3_set_authorizer(veza, proveriRadnju, Straze::sve().vezi(veza, straza));
}

void ProveriStraneUPozadini(const QString& fajl) {
  Otisak sada;
  if (Straza* straza = Straze::sve().za(fajl, true, &sada)) straza->pokreni(fajl, sada);
}

void ZapamtiNalazStrana(const QString& fajl, const NalazStrana& nalaz) {
  Otisak sada;
  if (Straza* straza = Straze::sve().za(fajl, true, &sada)) straza->zapamti(nalaz, sada);
}

std::optional<NalazStrana> NalazStranaFajla(const QString& fajl, bool sacekaj) {
  Straza* straza = Straze::sve().za(fajl, false);
  return straza != nullptr ? straza->nalaz(sacekaj) : std::nullopt;
}

QString RazlogOdbijenogUpisa(const QString& fajl) {
  const std::optional<NalazStrana> nalaz = NalazStranaFajla(fajl, false);
  return OpisOstecenja(fajl, nalaz ? nalaz->sqlite : QString());
}

NalazStrana ProveriStraneFajla(const QString& fajl) {
  return procitajStrane(fajl);
}

}  // namespace orsek
