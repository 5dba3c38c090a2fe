#include "foundation/StrazaUpisa.h"

#include "foundation/Connection.h"
#include "foundation/Napredak.h"
#include "foundation/PrekidRada.h"
#include "foundation/ProzoriTemelja.h"
#include "foundation/RezervnaKopija.h"
#include "foundation/SqliteVeza.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringList>
#include <QThread>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace orsek {
namespace {

// The file as the system knows it: a repaired or restored file put in the
// damaged one's place is another file, and is read anew. The file's birth
// time, where the file system keeps one, tells a new file that was given a
// removed one's number.
struct KljucFajla {
  dev_t uredjaj = 0;
  ino_t broj = 0;
  qint64 rodjenSek = 0;
  quint32 rodjenNsek = 0;
  auto operator<=>(const KljucFajla&) const = default;
};

// What changes when the file is written: a sound result found for the file
// as it was says nothing of it as it is.
struct Otisak {
  qint64 izmenaSek = 0;
  quint32 izmenaNsek = 0;
  qint64 velicina = 0;
  bool operator==(const Otisak&) const = default;
};

struct OpisFajla {
  KljucFajla kljuc;
  Otisak otisak;
};

std::optional<OpisFajla> opisFajla(const QString& fajl) {
  struct statx s {};
  if (::statx(AT_FDCWD, QFile::encodeName(fajl).constData(), 0, STATX_BASIC_STATS | STATX_BTIME, &s) != 0)
    return std::nullopt;
  OpisFajla opis;
  opis.kljuc.uredjaj = makedev(s.stx_dev_major, s.stx_dev_minor);
  opis.kljuc.broj = s.stx_ino;
  if ((s.stx_mask & STATX_BTIME) != 0) {
    opis.kljuc.rodjenSek = s.stx_btime.tv_sec;
    opis.kljuc.rodjenNsek = s.stx_btime.tv_nsec;
  }
  opis.otisak = {s.stx_mtime.tv_sec, s.stx_mtime.tv_nsec, static_cast<qint64>(s.stx_size)};
  return opis;
}

// What the busy bar says while a write waits for the read of the pages: the
// program's own check, not another workstation.
constexpr const char* kCekanjeNaProveru =
    "Program proverava ispravnost baze podataka posle otvaranja; upis počinje čim se provera završi...";

// SQLite's words for the last failure of a connection.
QString recSqlite(sqlite3* db, int kod) {
  return db != nullptr ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(kod));
}

// The tests' hold of a read (ZadrzavanjeProvere): at the places its kind
// names, once each, until the test lets it go on.
class Zadrzavanje {
 public:
  using Mesto = ZadrzavanjeProvere::Mesto;
  /// Where a read can be held.
  enum Tacka : unsigned {
    PrviKorak = 1,                     ///< the first step of a read of the pages
    PreCitanjaBezZakljucavanja = 2,    ///< the change count taken, the pages not yet read
    PosleCitanjaBezZakljucavanja = 4,  ///< the pages read, nothing else asked yet
    PosleDelaStrana = 8,               ///< the first piece of pages read, its pause taken
  };

  static Zadrzavanje& jedno() {
    static Zadrzavanje* z = new Zadrzavanje;
    return *z;
  }
  void ukljuci(bool ukljuceno, Mesto mesto = Mesto::PrviKorak) {
    {
      std::lock_guard<std::mutex> l(m_mutex);
      m_tacke = !ukljuceno                        ? 0u
                : mesto == Mesto::PrviKorak       ? unsigned{PrviKorak}
                : mesto == Mesto::PosleDelaStrana ? unsigned{PosleDelaStrana}
                                                  : unsigned{PreCitanjaBezZakljucavanja | PosleCitanjaBezZakljucavanja};
      m_uporna = ukljuceno && mesto == Mesto::PosleDelaStrana;
      m_zadrzana = false;
      m_pustenaUnapred = false;
      m_pauze = {};
      m_zauzet = false;
    }
    m_promena.notify_all();
  }
  /// Lets the held read go on; when none is held, the next place passes.
  void pusti() {
    {
      std::lock_guard<std::mutex> l(m_mutex);
      if (m_zadrzana)
        m_zadrzana = false;
      else if (m_tacke != 0)
        m_pustenaUnapred = true;
    }
    m_promena.notify_all();
  }
  /// Lets the read go on past every place (a write waits for its verdict),
  /// unless the hold is one a waiting write does not end.
  void pustiSve() {
    {
      std::lock_guard<std::mutex> l(m_mutex);
      if (m_uporna) return;
      m_tacke = 0;
      m_zadrzana = false;
    }
    m_promena.notify_all();
  }
  void sacekajZadrzanu() {
    std::unique_lock<std::mutex> l(m_mutex);
    m_promena.wait(l, [this] { return m_zadrzana || m_tacke == 0; });
  }
  /// On the read's thread: stays at `tacka` while the read is held there.
  void drzi(Tacka tacka) {
    std::unique_lock<std::mutex> l(m_mutex);
    if ((m_tacke & tacka) == 0) return;
    m_tacke &= ~unsigned{tacka};
    if (m_pustenaUnapred) {
      m_pustenaUnapred = false;
      return;
    }
    m_zadrzana = true;
    m_promena.notify_all();
    m_promena.wait(l, [this] { return !m_zadrzana; });
  }

  void smatrajZauzetim() {
    std::lock_guard<std::mutex> l(m_mutex);
    m_zauzet = true;
  }
  /// Whether a test takes the program as busy all along.
  bool zauzet() {
    std::lock_guard<std::mutex> l(m_mutex);
    return m_zauzet;
  }
  /// Counts an end of a piece of pages: whether a write waited, whether the read paused.
  void zabelezi(bool upisCeka, bool pauza) {
    std::lock_guard<std::mutex> l(m_mutex);
    m_pauze.granicaDokUpisCeka += upisCeka ? 1 : 0;
    m_pauze.pauza += pauza ? 1 : 0;
    m_pauze.pauzaDokUpisCeka += upisCeka && pauza ? 1 : 0;
  }
  ZadrzavanjeProvere::Pauze pauze() {
    std::lock_guard<std::mutex> l(m_mutex);
    return m_pauze;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_promena;
  unsigned m_tacke = 0;  // the places still to hold at
  bool m_zadrzana = false;
  bool m_pustenaUnapred = false;
  bool m_uporna = false;  // a waiting write does not let the read go
  bool m_zauzet = false;
  ZadrzavanjeProvere::Pauze m_pauze;
};

// What a read of the pages and the writes that wait for it tell each other:
// how far the read is, and whether a write waits for its verdict.
class TokProvere {
 public:
  /// A read of `ukupno` pages begins.
  void pocni(qint64 ukupno) {
    m_procitano = 0;
    m_ukupno = ukupno;
  }
  void procitano(qint64 strana) { m_procitano = std::min(strana, m_ukupno.load()); }
  /// Pages read, of pages in all (0 of 0 before the count is known).
  std::pair<qint64, qint64> dokle() const { return {m_procitano.load(), m_ukupno.load()}; }

  /// A write begins (`da`) or ends waiting for the verdict.
  void upisCeka(bool da) {
    {
      std::lock_guard<std::mutex> l(m_mutex);
      m_cekaju += da ? 1 : -1;
    }
    m_budi.notify_all();
  }
  bool upisCeka() {
    std::lock_guard<std::mutex> l(m_mutex);
    return m_cekaju > 0;
  }
  /// Pauses the read for `koliko`, less when a write begins to wait;
  /// false, without a pause, when a write waits already.
  bool pauziraj(std::chrono::nanoseconds koliko) {
    std::unique_lock<std::mutex> l(m_mutex);
    if (m_cekaju > 0) return false;
    m_budi.wait_for(l, koliko, [this] { return m_cekaju > 0; });
    return true;
  }

 private:
  std::atomic<qint64> m_procitano{0};
  std::atomic<qint64> m_ukupno{0};
  std::mutex m_mutex;
  std::condition_variable m_budi;
  int m_cekaju = 0;
};

// A write counted as waiting for the verdict for its scope.
class CekanjeUpisa {
 public:
  explicit CekanjeUpisa(TokProvere& tok) : m_tok(tok) { m_tok.upisCeka(true); }
  ~CekanjeUpisa() { m_tok.upisCeka(false); }
  CekanjeUpisa(const CekanjeUpisa&) = delete;
  CekanjeUpisa& operator=(const CekanjeUpisa&) = delete;

 private:
  TokProvere& m_tok;
};

using Sat = std::chrono::steady_clock;

// How many pages make a piece, between whose ends the read may give way.
constexpr int kStranaUDelu = 16;
// The longest pause between two pieces.
constexpr std::chrono::milliseconds kNajduzaPauza{20};

std::chrono::nanoseconds procesor(clockid_t sat) {
  timespec t{};
  ::clock_gettime(sat, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// The processor time the program's other threads (the windows and the
// user's reads among them) have taken.
std::chrono::nanoseconds procesorOstalih() {
  return procesor(CLOCK_PROCESS_CPUTIME_ID) - procesor(CLOCK_THREAD_CPUTIME_ID);
}

// The read's way of giving way to the user's work. The read runs at the
// program's own priority: a thread whose priority was lowered (a nice value,
// SCHED_IDLE) cannot be raised back by a program without privileges, so a
// write that waits would wait for the whole read at the lowered priority,
// however long a loaded machine makes it. Instead the read pauses between
// pieces of pages, for as long as its piece took (half the processor at
// most), while the program's other threads were busy for at least half of
// the piece, and not at all while a write waits for its verdict: that
// write's user waits for nothing else.
class Ustupanje {
 public:
  explicit Ustupanje(TokProvere& tok) : m_tok(tok) { pocniDeo(); }

  /// At the end of a piece of pages.
  void krajDela() {
    const bool upisCeka = m_tok.upisCeka();
    const Sat::duration trajanje = Sat::now() - m_od;
    const bool zauzet = Zadrzavanje::jedno().zauzet() || 2 * (procesorOstalih() - m_ostaliOd) >= trajanje;
    const bool pauza =
        !upisCeka && zauzet && m_tok.pauziraj(std::min<std::chrono::nanoseconds>(trajanje, kNajduzaPauza));
    Zadrzavanje::jedno().zabelezi(upisCeka, pauza);
    pocniDeo();
  }

 private:
  void pocniDeo() {
    m_od = Sat::now();
    m_ostaliOd = procesorOstalih();
  }

  TokProvere& m_tok;
  Sat::time_point m_od;
  std::chrono::nanoseconds m_ostaliOd{0};
};

// One read of the pages, on the read's thread.
struct CitanjeStrana {
  TokProvere& tok;
  Ustupanje ustupanje{tok};
  bool prvi = true;
  qint64 procitano = 0;

  /// A page came from the file: told to the writes that wait, and at the
  /// end of a piece the read may give way.
  void strana() {
    tok.procitano(++procitano);
    if (procitano % kStranaUDelu != 0) return;
    ustupanje.krajDela();
    if (procitano == kStranaUDelu) Zadrzavanje::jedno().drzi(Zadrzavanje::PosleDelaStrana);
  }
};

// The read of the pages under way on this thread, told of every page that
// comes from the file.
thread_local CitanjeStrana* t_citanje = nullptr;

// The file system as SQLite sees it, for the read of the pages only: the
// system's own, with every read of the main file counted as a page read.
// SQLite checks a whole b-tree in one step of its program, so its progress
// handler is not asked while the pages are read; the reads themselves are.
struct FajlProvere {
  sqlite3_file osnova;
  sqlite3_file* pravi;  // the system's file, in the same allocation after this one
  bool glavni;          // the database itself, not its journal
};

sqlite3_file* pravi(sqlite3_file* f) {
  return reinterpret_cast<FajlProvere*>(f)->pravi;
}

const sqlite3_io_methods kMetodeProvere = {
    3,
    [](sqlite3_file* f) {
      const int kod = pravi(f)->pMethods != nullptr ? pravi(f)->pMethods->xClose(pravi(f)) : SQLITE_OK;
      f->pMethods = nullptr;
      return kod;
    },
    [](sqlite3_file* f, void* bafer, int koliko, sqlite3_int64 od) {
      const int kod = pravi(f)->pMethods->xRead(pravi(f), bafer, koliko, od);
      // A page, not the header's first bytes read on their own.
      if (kod == SQLITE_OK && koliko >= 512 && reinterpret_cast<FajlProvere*>(f)->glavni && t_citanje != nullptr)
        t_citanje->strana();
      return kod;
    },
    [](sqlite3_file* f, const void* bafer, int koliko, sqlite3_int64 od) {
      return pravi(f)->pMethods->xWrite(pravi(f), bafer, koliko, od);
    },
    [](sqlite3_file* f, sqlite3_int64 velicina) { return pravi(f)->pMethods->xTruncate(pravi(f), velicina); },
    [](sqlite3_file* f, int zastavice) { return pravi(f)->pMethods->xSync(pravi(f), zastavice); },
    [](sqlite3_file* f, sqlite3_int64* velicina) { return pravi(f)->pMethods->xFileSize(pravi(f), velicina); },
    [](sqlite3_file* f, int vrsta) { return pravi(f)->pMethods->xLock(pravi(f), vrsta); },
    [](sqlite3_file* f, int vrsta) { return pravi(f)->pMethods->xUnlock(pravi(f), vrsta); },
    [](sqlite3_file* f, int* ima) { return pravi(f)->pMethods->xCheckReservedLock(pravi(f), ima); },
    [](sqlite3_file* f, int op, void* arg) { return pravi(f)->pMethods->xFileControl(pravi(f), op, arg); },
    [](sqlite3_file* f) { return pravi(f)->pMethods->xSectorSize(pravi(f)); },
    [](sqlite3_file* f) { return pravi(f)->pMethods->xDeviceCharacteristics(pravi(f)); },
    [](sqlite3_file* f, int strana, int velicina, int prosiri, void volatile** mapa) {
      return pravi(f)->pMethods->xShmMap(pravi(f), strana, velicina, prosiri, mapa);
    },
    [](sqlite3_file* f, int od, int koliko, int zastavice) {
      return pravi(f)->pMethods->xShmLock(pravi(f), od, koliko, zastavice);
    },
    [](sqlite3_file* f) { pravi(f)->pMethods->xShmBarrier(pravi(f)); },
    [](sqlite3_file* f, int obrisi) { return pravi(f)->pMethods->xShmUnmap(pravi(f), obrisi); },
    [](sqlite3_file* f, sqlite3_int64 od, int koliko, void** mapa) {
      return pravi(f)->pMethods->xFetch(pravi(f), od, koliko, mapa);
    },
    [](sqlite3_file* f, sqlite3_int64 od, void* mapa) { return pravi(f)->pMethods->xUnfetch(pravi(f), od, mapa); },
};

// The name of the file system of the read of the pages, registered once.
const char* sistemProvere() {
  static const char* ime = [] {
    static sqlite3_vfs vfs = *sqlite3_vfs_find(nullptr);
    vfs.pAppData = sqlite3_vfs_find(nullptr);
    vfs.zName = "orsek-provera-strana";
    vfs.szOsFile = static_cast<int>(sizeof(FajlProvere)) + static_cast<sqlite3_vfs*>(vfs.pAppData)->szOsFile;
    vfs.pNext = nullptr;
    vfs.xOpen = [](sqlite3_vfs* v, const char* ime, sqlite3_file* f, int zastavice, int* izlaz) {
      auto* fajl = reinterpret_cast<FajlProvere*>(f);
      fajl->osnova.pMethods = nullptr;
      fajl->pravi = reinterpret_cast<sqlite3_file*>(fajl + 1);
      fajl->glavni = (zastavice & SQLITE_OPEN_MAIN_DB) != 0;
      auto* sistem = static_cast<sqlite3_vfs*>(v->pAppData);
      const int kod = sistem->xOpen(sistem, ime, fajl->pravi, zastavice, izlaz);
      if (fajl->pravi->pMethods != nullptr) fajl->osnova.pMethods = &kMetodeProvere;
      return kod;
    };
    // The rest is the system's own, asked with its own description.
    vfs.xDelete = [](sqlite3_vfs* v, const char* ime, int sync) {
      auto* sistem = static_cast<sqlite3_vfs*>(v->pAppData);
      return sistem->xDelete(sistem, ime, sync);
    };
    vfs.xAccess = [](sqlite3_vfs* v, const char* ime, int pitanje, int* odgovor) {
      auto* sistem = static_cast<sqlite3_vfs*>(v->pAppData);
      return sistem->xAccess(sistem, ime, pitanje, odgovor);
    };
    vfs.xFullPathname = [](sqlite3_vfs* v, const char* ime, int duzina, char* puno) {
      auto* sistem = static_cast<sqlite3_vfs*>(v->pAppData);
      return sistem->xFullPathname(sistem, ime, duzina, puno);
    };
    sqlite3_vfs_register(&vfs, 0);
    return vfs.zName;
  }();
  return ime;
}

// Asked by SQLite every few hundred steps of its program: the read's first step.
int korakCitanja(void* citanje) {
  auto* c = static_cast<CitanjeStrana*>(citanje);
  if (c->prvi) {
    c->prvi = false;
    Zadrzavanje::jedno().drzi(Zadrzavanje::PrviKorak);
  }
  return 0;
}

// The pages of the file the connection `db` has open, from its header.
qint64 brojStrana(sqlite3* db) {
  sqlite3_stmt* upit = nullptr;
  qint64 broj = 0;
  if (sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &upit, nullptr) == SQLITE_OK && sqlite3_step(upit) == SQLITE_ROW)
    broj = sqlite3_column_int64(upit, 0);
  sqlite3_finalize(upit);
  return broj;
}

// One `PRAGMA quick_check` of the file opened by `ime` with `zastavice`,
// telling `tok` how far it is.
NalazStrana quickCheck(const QByteArray& ime, int zastavice, TokProvere& tok) {
  NalazStrana nalaz;
  sqlite3* db = nullptr;
  CitanjeStrana citanje{tok};
  t_citanje = &citanje;
  const auto kraj = qScopeGuard([] { t_citanje = nullptr; });
  int kod = sqlite3_open_v2(ime.constData(), &db, zastavice, sistemProvere());
  sqlite3_stmt* upit = nullptr;
  if (kod == SQLITE_OK) {
    sqlite3_busy_timeout(db, kCekanjeNaZakljucavanjeMs);
    tok.pocni(brojStrana(db));
    sqlite3_progress_handler(db, 200, korakCitanja, &citanje);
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

// How many reads of pages run in this process now: while none does, a
// statement is prepared without asking about its file.
std::atomic<int> g_citanjaUToku{0};

// How many times the pages are read without a lock while another
// workstation keeps committing, before they are read under the lock.
constexpr int kCitanjaBezZakljucavanja = 3;

// Reads every page of the file. A write cut off in the middle is rolled back
// first, as any opening does. The pages are read without holding the file's
// shared lock (another workstation's save goes through meanwhile), and a
// sound read is sound: a page half written by another workstation does not
// read as sound. Damage seen that way is believed only when the pages read
// the same under the shared lock, which no writer crosses: a write too large
// for its connection's cache puts its pages into the file before it commits,
// and when it is then rolled back the file is as it was, its count of
// commits too. The count, taken under a short shared lock before and after,
// tells only whether another workstation committed under the read: then the
// pages are read again without the lock first.
NalazStrana procitajStrane(const QString& fajl, TokProvere& tok) {
  SqliteVeza izmene;
  if (!izmene.otvori(fajl, kCekanjeNaZakljucavanjeMs)) return {NalazStrana::Stanje::Nepoznato, izmene.greska()};
  const QByteArray bezZakljucavanja =
      QUrl::fromLocalFile(QFileInfo(fajl).absoluteFilePath()).toEncoded() + QByteArrayLiteral("?immutable=1");
  for (int pokusaj = 0; pokusaj < kCitanjaBezZakljucavanja; ++pokusaj) {
    const std::optional<QString> pre = izmene.upit("PRAGMA data_version");
    Zadrzavanje::jedno().drzi(Zadrzavanje::PreCitanjaBezZakljucavanja);
    const NalazStrana nalaz = quickCheck(bezZakljucavanja, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, tok);
    Zadrzavanje::jedno().drzi(Zadrzavanje::PosleCitanjaBezZakljucavanja);
    if (nalaz.stanje == NalazStrana::Stanje::Ispravan) return nalaz;
    const std::optional<QString> posle = izmene.upit("PRAGMA data_version");
    if (pre && posle && *pre == *posle) break;
  }
  return quickCheck(QFile::encodeName(fajl), SQLITE_OPEN_READWRITE, tok);
}

// One file's pages, read or being read, and the writes that wait for them.
class Straza {
 public:
  /// Starts reading the file, named `fajl` now, as it is `sada`.
  void pokreni(const QString& fajl, const Otisak& sada) {
    std::lock_guard<std::mutex> l(m_mutex);
    if (m_faza == Faza::Nepoceta) citaj(fajl, sada);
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

  /// Forgets a sound result found for the file, named `fajl` now, before it
  /// changed. A file found damaged takes no write of this program, so a
  /// change means another program wrote it or another file took its place
  /// (where the file system keeps no birth time, under the same number): it
  /// is read again, and writes wait for that read as for the first.
  void osvezi(const QString& fajl, const Otisak& sada) {
    std::lock_guard<std::mutex> l(m_mutex);
    if (m_faza != Faza::Gotova || m_otisak == sada) return;
    if (m_nalaz.stanje != NalazStrana::Stanje::Ostecen) {
      m_faza = Faza::Nepoceta;
      return;
    }
    citaj(fajl, sada);
  }

  std::optional<NalazStrana> nalaz(bool sacekaj) {
    std::unique_lock<std::mutex> l(m_mutex);
    if (sacekaj) m_gotova.wait(l, [this] { return m_faza != Faza::Traje; });
    if (m_faza != Faza::Gotova) return std::nullopt;
    return m_nalaz;
  }

  /// Waits for the read with the bar of its pages read and a Stop shown,
  /// told every tenth of a second (which keeps the windows painted); false
  /// when the user pressed Stop. Returns true at once without windows.
  bool sacekajSaZnakom() {
    const QString opis = QString::fromUtf8(kCekanjeNaProveru);
    const ProzoriTemelja& prozori = gProzoriTemelja();
    const std::unique_ptr<Napredak> znak = prozori.napredakSaPrekidom ? prozori.napredakSaPrekidom(opis) : nullptr;
    if (!znak) return true;
    std::unique_lock<std::mutex> l(m_mutex);
    while (m_faza == Faza::Traje) {
      l.unlock();
      const auto [procitano, ukupno] = m_tok.dokle();
      const auto ceo = [](qint64 n) { return static_cast<int>(std::min<qint64>(n, INT_MAX)); };
      znak->javi(ceo(procitano), std::max(ceo(ukupno), 1),
                 opis + QStringLiteral("\nPregledano strana: %1 od %2.").arg(procitano).arg(ukupno));
      if (znak->trazenPrekid()) return false;
      l.lock();
      m_gotova.wait_for(l, std::chrono::milliseconds(100), [this] { return m_faza != Faza::Traje; });
    }
    return true;
  }

  bool traje() {
    std::lock_guard<std::mutex> l(m_mutex);
    return m_faza == Faza::Traje;
  }

  /// Whether a write may go into the file: waits for a read under way
  /// (with the windows' bar and its Stop when `saZnakom`), and refuses on a
  /// damaged file. Whatever lock the writer holds: the read takes none for
  /// long but the shared lock of a read under it, which waits for a writer's
  /// lock no longer than any reader does, and then calls nothing damaged.
  /// The read makes no pause while a write waits for it.
  OdlukaUpisa dozvoliUpis(bool saZnakom = false) {
    const CekanjeUpisa cekanje(m_tok);
    if (traje()) {
      Zadrzavanje::jedno().pustiSve();
      if (saZnakom && !sacekajSaZnakom()) return OdlukaUpisa::Prekinut;
    }
    std::unique_lock<std::mutex> l(m_mutex);
    m_gotova.wait(l, [this] { return m_faza != Faza::Traje; });
    return m_faza == Faza::Gotova && m_nalaz.stanje == NalazStrana::Stanje::Ostecen ? OdlukaUpisa::Ostecen
                                                                                    : OdlukaUpisa::Dozvoljen;
  }

  /// Waits until no read runs (before the process forks: a read stopped in
  /// the middle would leave SQLite's locks taken in the child).
  void sacekaj() {
    std::unique_lock<std::mutex> l(m_mutex);
    m_gotova.wait(l, [this] { return m_faza != Faza::Traje; });
  }

 private:
  enum class Faza { Nepoceta, Traje, Gotova };

  // Starts the read; the mutex is held.
  void citaj(const QString& fajl, const Otisak& sada) {
    m_faza = Faza::Traje;
    m_otisak = sada;
    ++g_citanjaUToku;
    // The read runs at the program's priority and gives way to the user's
    // work by itself (Ustupanje).
    std::thread([this, fajl] {
      zavrsi(procitajStrane(fajl, m_tok));
      --g_citanjaUToku;
    }).detach();
  }

  TokProvere m_tok;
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
  /// result brought up to the file as it is now (Straza::osvezi), only when
  /// `napravi`: asking about the file changes nothing. `opis` gets the
  /// file's state.
  Straza* za(const QString& fajl, bool napravi, Otisak* opis = nullptr) {
    const std::optional<OpisFajla> s = opisFajla(fajl);
    if (!s) return nullptr;
    if (opis != nullptr) *opis = s->otisak;
    std::lock_guard<std::mutex> l(m_mutex);
    auto it = m_straze.find(s->kljuc);
    if (it == m_straze.end()) {
      if (!napravi) return nullptr;
      it = m_straze.emplace(s->kljuc, std::make_unique<Straza>()).first;
    }
    if (napravi) it->second->osvezi(fajl, s->otisak);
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

// While a statement is prepared on the main thread through
// PripremiPosleProvere: a write that would wait for the read of the pages is
// refused at once and marked here, so that the wait is made outside the
// preparing, where the windows are painted.
thread_local bool t_odloziCekanje = false;
thread_local bool t_cekanjeOdlozeno = false;

// Asked by SQLite for every action of a statement it prepares: one that
// writes into the main file waits for the pages' read and is refused on a
// damaged file, whatever transaction it is in. Temporary tables and reads
// pass.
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
  // Inside a statement's preparing nothing but the wait itself may run.
  const auto* sv = static_cast<const StrazaVeze*>(straza);
  if (t_odloziCekanje && sv->straza->traje()) {
    t_cekanjeOdlozeno = true;
    return SQLITE_DENY;
  }
  return sv->straza->dozvoliUpis() == OdlukaUpisa::Dozvoljen ? SQLITE_OK : SQLITE_DENY;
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

OdlukaUpisa UpisDozvoljen(const QString& fajl) {
  Straza* straza = Straze::sve().za(fajl, false);
  return straza == nullptr ? OdlukaUpisa::Dozvoljen : straza->dozvoliUpis(true);
}

IshodPripreme PripremiPosleProvere(const std::function<QString()>& fajl, const std::function<bool()>& pripremi) {
  const auto ishod = [](bool ok) { return ok ? IshodPripreme::Pripremljena : IshodPripreme::Neuspela; };
  if (g_citanjaUToku.load() == 0 || t_odloziCekanje) return ishod(pripremi());
  const bool glavna =
      QCoreApplication::instance() != nullptr && QThread::currentThread() == QCoreApplication::instance()->thread();
  const QString ime = glavna ? fajl() : QString();
  if (ime.isEmpty() || !ProveraStranaTraje(ime)) return ishod(pripremi());
  t_odloziCekanje = true;
  t_cekanjeOdlozeno = false;
  const bool ok = pripremi();
  t_odloziCekanje = false;
  if (ok || !t_cekanjeOdlozeno) return ishod(ok);
  // Refused before anything ran: waited for here, then prepared again, when
  // the guard decides at once; a stopped wait runs nothing.
  t_cekanjeOdlozeno = false;
  if (UpisDozvoljen(ime) == OdlukaUpisa::Prekinut) return IshodPripreme::Prekinuta;
  return ishod(pripremi());
}

QString PorukaPrekinutogUpisa() {
  return PorukaPrekida(QStringLiteral("Upisivanje"));
}

bool ProveraStranaTraje(const QString& fajl) {
  Straza* straza = Straze::sve().za(fajl, false);
  return straza != nullptr && straza->traje();
}

ZadrzavanjeProvere::ZadrzavanjeProvere(Mesto mesto) {
  Zadrzavanje::jedno().ukljuci(true, mesto);
}

ZadrzavanjeProvere::~ZadrzavanjeProvere() {
  Zadrzavanje::jedno().ukljuci(false);
}

void ZadrzavanjeProvere::pusti() {
  Zadrzavanje::jedno().pusti();
}

void ZadrzavanjeProvere::sacekajZadrzanu() {
  Zadrzavanje::jedno().sacekajZadrzanu();
}

void ZadrzavanjeProvere::smatrajProgramZauzetim() {
  Zadrzavanje::jedno().smatrajZauzetim();
}

ZadrzavanjeProvere::Pauze ZadrzavanjeProvere::pauze() const {
  return Zadrzavanje::jedno().pauze();
}

QString RazlogOdbijenogUpisa(const QString& fajl) {
  return QStringLiteral(
             "Baza podataka je oštećena: %1\nNišta od ovoga nije upisano. Popravite bazu komandom "
             "Sistem → \"Kompresija i popravka baze podataka\" ili je vratite iz rezervne kopije. %2")
      .arg(QDir::toNativeSeparators(fajl), OpisRezervneKopije(fajl));
}

QString NalazOstecenja(const QString& fajl) {
  const std::optional<NalazStrana> nalaz = NalazStranaFajla(fajl, false);
  return nalaz ? nalaz->sqlite : QString();
}

NalazStrana ProveriStraneFajla(const QString& fajl) {
  TokProvere tok;
  return procitajStrane(fajl, tok);
}

}  // namespace orsek
