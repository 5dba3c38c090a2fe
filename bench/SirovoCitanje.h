#pragma once

// The floor a read is measured against: the rows of one query read into
// memory through the database's own C interface on a connection of its own,
// each value kept as it comes (a whole number, a number, a text or null),
// with nothing of Qt or of the program between. libpq already holds a whole
// result in memory, every value as the server's text, so a server read keeps
// that result and visits each value in it, as a plain C reader does; copying
// each value again into a structure of its own (about 5 KB a line of 86
// columns, more than twice what the result takes) made the floor pay for
// page faults that no plain reader pays: on this machine they cost more than
// the read itself, and the floor came out several times slower than the
// program.
// An SQLite read steps through its statement and keeps what a plain C reader
// keeps: each value's kind in a byte and its number, or where its text lies,
// in eight more, with the texts' bytes one after another in blocks
// (Blokovi.h), so no value is given an allocation of its own and nothing kept
// is copied again as the read grows. Each read refills the blocks of the read
// before, as the next libpq result takes the memory of the one let go, so
// only the first read pays for fresh pages.
// The values are copied out only when asked for (redovi()), outside any
// measured read.

#include "Blokovi.h"
#include "SiroviUpis.h"
#include "foundation/Connection.h"
#include "foundation/ConnectionString.h"
#include "foundation/PostgresTekst.h"

#include <QSqlDatabase>
#include <QSqlDriver>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orsek::bench {

/// The libpq session of a program's server connection, on which the floors
/// run their statements too: the server then serves the program and its
/// floor from one backend process, which the system places on the
/// machine's cores once for both, so that neither gains from where the
/// other's process happened to run.
inline PGconn* sesijaPrograma(const Connection& konekcija) {
  return postgres::postgresHandle(konekcija);
}

/// The sqlite3 connection of a program's embedded connection, on which a
/// floor that writes runs its statements too: a second connection would find
/// its page cache stale after every write of the program's, and pay for
/// reading the pages again. Null when the driver gives none.
inline sqlite3* sqliteVezaPrograma(const Connection& konekcija) {
  const QVariant veza = konekcija.database().driver()->handle();
  return veza.isValid() && qstrcmp(veza.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(veza.constData())
                                                                     : nullptr;
}

/// A plain writer to the database of a program's connection: through a
/// sqlite3 connection of its own that SiroviUpis.h opens once, or libpq on
/// the program's session.
class SirovPisac {
 public:
  explicit SirovPisac(const Connection& konekcija) {
    if (konekcija.kind() == DbKind::Server)
      m_pg = std::make_unique<SiroviPostgres>(sesijaPrograma(konekcija));
    else
      m_sqlite = std::make_unique<SiroviSqlite>(konekcija.database().databaseName());
  }

  /// The rows inserted in one transaction after `pre` (see SiroviSqlite::upisi).
  std::string upisi(const QString& tabela, const QStringList& kolone, const std::vector<SiroviRed>& redovi,
                    const std::string& pre = {}) {
    return m_pg ? m_pg->upisi(tabela, kolone, redovi, pre) : m_sqlite->upisi(tabela, kolone, redovi, pre);
  }

 private:
  std::unique_ptr<SiroviSqlite> m_sqlite;
  std::unique_ptr<SiroviPostgres> m_pg;
};

/// A plain reader of the database of a program's connection: a second
/// sqlite3 connection, opened once, or libpq on the program's session.
class SirovoCitanje {
 public:
  /// Which connection a plain reader of a program's database reads on: a
  /// second sqlite3 connection of its own, or the program's own (for a floor
  /// that writes and then reads, as the program does on its own). On the
  /// server it is always the program's session.
  enum class Veza { Druga, Programova };
  explicit SirovoCitanje(const Connection& konekcija, Veza veza = Veza::Druga)
      : m_server(konekcija.kind() == DbKind::Server) {
    const QSqlDatabase db = konekcija.database();
    if (m_server) {
      m_pg = sesijaPrograma(konekcija);
    } else if (veza == Veza::Programova) {
      m_sqlite = sqliteVezaPrograma(konekcija);
      m_svojSqlite = false;
    } else if (sqlite3_open_v2(db.databaseName().toUtf8().constData(), &m_sqlite, SQLITE_OPEN_READWRITE, nullptr) !=
               SQLITE_OK) {
      sqlite3_close(m_sqlite);
      m_sqlite = nullptr;
    } else {
      sqlite3_busy_timeout(m_sqlite, 5000);
    }
  }
  /// A reader with connections of its own to the database the connection
  /// string names, as a plain program opens it: sqlite3 read-only, or libpq
  /// (the server, port, database and user of the string).
  explicit SirovoCitanje(const ConnectionString& cs) : m_server(cs.kind() == DbKind::Server) {
    if (m_server) {
      const std::string info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
                                   .arg(cs.host())
                                   .arg(cs.port())
                                   .arg(cs.catalog(), cs.user())
                                   .toStdString();
      m_pg = m_svojPg = PQconnectdb(info.c_str());
    } else if (sqlite3_open_v2(cs.dataSource().toUtf8().constData(), &m_sqlite, SQLITE_OPEN_READONLY, nullptr) !=
               SQLITE_OK) {
      sqlite3_close(m_sqlite);
      m_sqlite = nullptr;
    }
  }
  ~SirovoCitanje() {
    PQclear(m_rezultat);
    if (m_svojPg != nullptr) PQfinish(m_svojPg);
    if (m_sqlite != nullptr && m_svojSqlite) sqlite3_close(m_sqlite);
  }
  SirovoCitanje(const SirovoCitanje&) = delete;
  SirovoCitanje& operator=(const SirovoCitanje&) = delete;

  /// Every row of the query (its "?" marks bound to the whole numbers
  /// `parametri`) read into memory; the number of rows (0 for a statement
  /// that gives none, as an UPDATE), -1 on failure.
  int procitaj(const QString& upit, const std::vector<long long>& parametri = {}) {
    m_redovi.clear();
    m_kolone.clear();
    PQclear(m_rezultat);
    m_rezultat = nullptr;
    m_vrste.clear();
    m_vrednosti.clear();
    m_tekstovi.clear();
    m_sqliteRedova = 0;
    return m_server ? izPostgresa(upit, parametri) : izSqlite(upit, parametri);
  }

  /// The rows of the last query read, each value copied out of what the
  /// read kept on the first call after it.
  const std::vector<SiroviRed>& redovi() {
    if (m_redovi.empty()) prepisi();
    return m_redovi;
  }
  /// One value of the last query read, as the read kept it: null, a whole
  /// number, a number, or text (where it lies and how long it is; every
  /// server value is text).
  struct Procitano {
    enum class Vrsta { Null, Ceo, Broj, Tekst } vrsta = Vrsta::Null;
    long long ceo = 0;
    double broj = 0;
    const char* tekst = nullptr;
    size_t duzina = 0;
  };
  /// The rows of the last query read.
  int brojRedova() const { return m_rezultat != nullptr ? PQntuples(m_rezultat) : m_sqliteRedova; }
  /// The value in row `red` and column `kolona` of the last query read, where
  /// the read keeps it, nothing copied.
  Procitano vrednost(int red, int kolona) const {
    Procitano v;
    if (m_rezultat != nullptr) {
      if (PQgetisnull(m_rezultat, red, kolona)) return v;
      v.vrsta = Procitano::Vrsta::Tekst;
      v.tekst = PQgetvalue(m_rezultat, red, kolona);
      v.duzina = static_cast<size_t>(PQgetlength(m_rezultat, red, kolona));
      return v;
    }
    const size_t j = static_cast<size_t>(red) * static_cast<size_t>(m_kolone.size()) + static_cast<size_t>(kolona);
    const SqliteVrednost& kept = m_vrednosti[j];
    switch (m_vrste[j]) {
      case SQLITE_NULL:
        break;
      case SQLITE_INTEGER:
        v.vrsta = Procitano::Vrsta::Ceo;
        v.ceo = kept.ceo;
        break;
      case SQLITE_FLOAT:
        v.vrsta = Procitano::Vrsta::Broj;
        v.broj = kept.broj;
        break;
      default:
        v.vrsta = Procitano::Vrsta::Tekst;
        v.tekst = kept.tekst.duzina > 0 ? m_tekstovi.na(kept.tekst.pocetak) : "";
        v.duzina = kept.tekst.duzina;
    }
    return v;
  }

  /// Every value of the last query read, row after row, handed to
  /// `f(kolona, vrednost)` where the read keeps it, nothing copied.
  template <typename F>
  void obidji(F&& f) const {
    const int redova = brojRedova();
    const int kolona = static_cast<int>(m_kolone.size());
    for (int red = 0; red < redova; ++red)
      for (int i = 0; i < kolona; ++i) f(i, vrednost(red, i));
  }

  /// The bytes of every value of the last query read, as the visit counted them.
  size_t bajtova() const { return m_bajtova; }
  /// The names of the columns of the last query read.
  const QStringList& kolone() const { return m_kolone; }

 private:
  int izSqlite(const QString& upit, const std::vector<long long>& parametri) {
    sqlite3_stmt* s = nullptr;
    if (m_sqlite == nullptr || sqlite3_prepare_v2(m_sqlite, upit.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK)
      return -1;
    for (size_t i = 0; i < parametri.size(); ++i) sqlite3_bind_int64(s, static_cast<int>(i) + 1, parametri[i]);
    const int kolona = sqlite3_column_count(s);
    for (int i = 0; i < kolona; ++i) m_kolone << QString::fromUtf8(sqlite3_column_name(s, i));
    int redova = 0;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      ++redova;
      for (int i = 0; i < kolona; ++i) {
        const int vrsta = sqlite3_column_type(s, i);
        SqliteVrednost v{};
        switch (vrsta) {
          case SQLITE_NULL:
            break;
          case SQLITE_INTEGER:
            v.ceo = sqlite3_column_int64(s, i);
            break;
          case SQLITE_FLOAT:
            v.broj = sqlite3_column_double(s, i);
            break;
          default: {
            const char* tekst = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
            const int duzina = sqlite3_column_bytes(s, i);
            v.tekst = {static_cast<uint32_t>(m_tekstovi.dodaj(tekst, static_cast<size_t>(duzina))),
                       static_cast<uint32_t>(duzina)};
          }
        }
        m_vrste.push_back(static_cast<unsigned char>(vrsta));
        m_vrednosti.push_back(v);
      }
    }
    sqlite3_finalize(s);
    m_bajtova = m_tekstovi.bajtova();
    m_sqliteRedova = redova;
    return rc == SQLITE_DONE ? redova : -1;
  }

  int izPostgresa(const QString& upit, const std::vector<long long>& parametri) {
    if (m_pg == nullptr || PQstatus(m_pg) != CONNECTION_OK) return -1;
    // The server numbers its marks.
    QString numerisan;
    int broj = 0;
    for (const QChar c : upit) numerisan += c == QLatin1Char('?') ? QStringLiteral("$%1").arg(++broj) : QString(c);
    std::vector<std::string> tekstovi;
    for (long long p : parametri) tekstovi.push_back(std::to_string(p));
    std::vector<const char*> vrednosti;
    for (const std::string& t : tekstovi) vrednosti.push_back(t.c_str());
    PGresult* r = PQexecParams(m_pg, numerisan.toUtf8().constData(), static_cast<int>(vrednosti.size()), nullptr,
                               vrednosti.data(), nullptr, nullptr, 0);
    const ExecStatusType stanje = PQresultStatus(r);
    if (stanje != PGRES_TUPLES_OK) {
      PQclear(r);
      return stanje == PGRES_COMMAND_OK ? 0 : -1;
    }
    const int redova = PQntuples(r);
    const int kolona = PQnfields(r);
    for (int i = 0; i < kolona; ++i) m_kolone << QString::fromUtf8(PQfname(r, i));
    // Every value visited once where libpq keeps it: whether it is null and how long it is.
    size_t bajtova = 0;
    for (int red = 0; red < redova; ++red) {
      for (int i = 0; i < kolona; ++i) {
        if (!PQgetisnull(r, red, i)) bajtova += static_cast<size_t>(PQgetlength(r, red, i));
      }
    }
    m_bajtova = bajtova;
    m_rezultat = r;
    return redova;
  }

  void prepisi() {
    const int redova = brojRedova();
    const size_t kolona = static_cast<size_t>(m_kolone.size());
    m_redovi.reserve(static_cast<size_t>(redova));
    for (int red = 0; red < redova; ++red) {
      SiroviRed vrednostiReda(kolona);
      for (size_t i = 0; i < kolona; ++i) {
        const Procitano p = vrednost(red, static_cast<int>(i));
        SirovaVrednost& v = vrednostiReda[i];
        switch (p.vrsta) {
          case Procitano::Vrsta::Null:
            break;
          case Procitano::Vrsta::Ceo:
            v.vrsta = SirovaVrednost::Vrsta::Ceo;
            v.ceo = p.ceo;
            break;
          case Procitano::Vrsta::Broj:
            v.vrsta = SirovaVrednost::Vrsta::Iznos;
            v.broj = p.broj;
            break;
          case Procitano::Vrsta::Tekst:
            v.vrsta = SirovaVrednost::Vrsta::Tekst;
            v.tekst.assign(p.tekst, p.duzina);
        }
      }
      m_redovi.push_back(std::move(vrednostiReda));
    }
  }

  /// One value of an SQLite read: its number, or where its text lies among
  /// the read's text bytes; which of them its kind (kept beside it) says.
  union SqliteVrednost {
    long long ceo;
    double broj;
    struct {
      uint32_t pocetak;
      uint32_t duzina;
    } tekst;
  };

  bool m_server;
  PGconn* m_pg = nullptr;
  PGconn* m_svojPg = nullptr;      // a session of its own, closed with the reader
  PGresult* m_rezultat = nullptr;  // the last server read, kept as libpq gives it
  size_t m_bajtova = 0;
  sqlite3* m_sqlite = nullptr;
  bool m_svojSqlite = true;  ///< m_sqlite opened here, closed with the reader
  // The last SQLite read, row after row: each value's kind, its number or
  // text place, and the bytes of its texts.
  Blokovi<unsigned char> m_vrste;
  Blokovi<SqliteVrednost> m_vrednosti;
  TekstoviUBlokovima m_tekstovi;
  int m_sqliteRedova = 0;
  std::vector<SiroviRed> m_redovi;
  QStringList m_kolone;
};

/// The floor of a bulk write: rows a program wrote, read back once as they
/// are stored, written again through the plain interface after the
/// statement that clears them, in one transaction.
class PonovljeniUpis {
 public:
  explicit PonovljeniUpis(const Connection& konekcija) : m_citanje(konekcija), m_pisac(konekcija) {}

  /// Keeps the rows of `upit` (a SELECT of the columns to write from
  /// `tabela`); false when it gives fewer than `najmanje`.
  bool zapamti(const QString& tabela, const QString& upit, int najmanje) {
    m_tabela = tabela;
    // The values copied out here, not in the measured write.
    return m_citanje.procitaj(upit) >= najmanje && static_cast<int>(m_citanje.redovi().size()) >= najmanje;
  }

  /// The kept rows written again after `pre`; false with the error in `greska`.
  bool ponovi(const std::string& pre, QString& greska) {
    const std::string tekst = m_pisac.upisi(m_tabela, m_citanje.kolone(), m_citanje.redovi(), pre);
    if (!tekst.empty()) greska = QString::fromStdString(tekst);
    return tekst.empty();
  }

  /// The kept rows written again through `naredbe` (ObicneNaredbe), within
  /// the transaction the caller holds on its connection; false with the
  /// error in `greska`.
  template <typename Naredbe>
  bool ponoviURadu(Naredbe& naredbe, QString& greska) {
    const std::string tekst = naredbe.upisiRedove(m_tabela, m_citanje.kolone(), m_citanje.redovi());
    if (!tekst.empty()) greska = QString::fromStdString(tekst);
    return tekst.empty();
  }

 private:
  SirovoCitanje m_citanje;
  SirovPisac m_pisac;
  QString m_tabela;
};

}  // namespace orsek::bench
