#pragma once

// Plain statements through sqlite3 and libpq, as the floors of the month's
// work run them: each prepared once; and the recapitulation from the IOPPD
// report done by them with the least work that leaves the same rows, which a
// close runs within its own transaction.

#include "SirovoCitanje.h"
#include "calculation/PomocneObracuna.h"
#include "foundation/Connection.h"
#include "foundation/Money.h"
#include "recap/DoprinosZaInvalide.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orsek::bench {

/// Plain statements on a sqlite3 connection of their own or on the program's
/// libpq session (sesijaPrograma()): each
/// prepared once and executed with text parameters for its "?" marks, every
/// row it gives kept in memory as text, with which of its values are Null.
class ObicneNaredbe {
 public:
  explicit ObicneNaredbe(const Connection& konekcija) : m_server(konekcija.kind() == DbKind::Server) {
    if (m_server)
      m_pg = sesijaPrograma(konekcija);
    else if (sqlite3_open_v2(konekcija.database().databaseName().toUtf8().constData(), &m_sqlite, SQLITE_OPEN_READWRITE,
                             nullptr) == SQLITE_OK)
      sqlite3_busy_timeout(m_sqlite, 5000);
  }
  ~ObicneNaredbe() {
    for (auto& [sql, s] : m_sqliteNaredbe) sqlite3_finalize(s);
    // The session is the program's and outlives these statements.
    if (m_pg != nullptr)
      for (auto& [sql, ime] : m_pgNaredbe) PQclear(PQexec(m_pg, ("DEALLOCATE " + ime).c_str()));
    if (m_sqlite != nullptr) sqlite3_close(m_sqlite);
  }
  ObicneNaredbe(const ObicneNaredbe&) = delete;
  ObicneNaredbe& operator=(const ObicneNaredbe&) = delete;

  /// The number of rows the statement gave (0 for none), -1 on a failure.
  /// A parameter marked in `nule` is bound as Null.
  int izvrsi(const std::string& sql, const std::vector<std::string>& parametri = {},
             const std::vector<bool>& nule = {}) {
    m_redovi.clear();
    m_nule.clear();
    return m_server ? uPostgresu(sql, parametri, nule) : uSqlite(sql, parametri, nule);
  }
  const std::vector<std::vector<std::string>>& redovi() const { return m_redovi; }

  /// Rows inserted on this connection within the transaction the caller
  /// holds, as the plain writer of SiroviUpis.h inserts them; an empty text
  /// on success, else the error.
  std::string upisiRedove(const QString& tabela, const QStringList& kolone, const std::vector<SiroviRed>& redovi) {
    return m_server ? SiroviPostgres(m_pg).upisiURadu(tabela, kolone, redovi)
                    : SiroviSqlite(m_sqlite).upisiURadu(tabela, kolone, redovi);
  }
  /// Which values of each row are Null.
  const std::vector<std::vector<bool>>& nule() const { return m_nule; }

 private:
  static bool nula(const std::vector<bool>& nule, size_t i) { return i < nule.size() && nule[i]; }

  int uSqlite(const std::string& sql, const std::vector<std::string>& parametri, const std::vector<bool>& nule) {
    sqlite3_stmt*& s = m_sqliteNaredbe[sql];
    if (s == nullptr && sqlite3_prepare_v2(m_sqlite, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return -1;
    sqlite3_reset(s);
    for (size_t i = 0; i < parametri.size(); ++i)
      if (nula(nule, i))
        sqlite3_bind_null(s, static_cast<int>(i) + 1);
      else
        sqlite3_bind_text(s, static_cast<int>(i) + 1, parametri[i].c_str(), -1, SQLITE_STATIC);
    const int kolona = sqlite3_column_count(s);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      std::vector<std::string>& red = m_redovi.emplace_back(static_cast<size_t>(kolona));
      std::vector<bool>& nuleReda = m_nule.emplace_back(static_cast<size_t>(kolona), true);
      for (int i = 0; i < kolona; ++i)
        if (const unsigned char* t = sqlite3_column_text(s, i)) {
          red[static_cast<size_t>(i)] = reinterpret_cast<const char*>(t);
          nuleReda[static_cast<size_t>(i)] = false;
        }
    }
    sqlite3_reset(s);
    return rc == SQLITE_DONE ? static_cast<int>(m_redovi.size()) : -1;
  }

  int uPostgresu(const std::string& sql, const std::vector<std::string>& parametri, const std::vector<bool>& nule) {
    auto [mesto, nova] = m_pgNaredbe.try_emplace(sql, "obicna" + std::to_string(++s_naredbi));
    if (nova) {
      // The server numbers its marks.
      std::string numerisan;
      int broj = 0;
      for (const char c : sql) numerisan += c == '?' ? "$" + std::to_string(++broj) : std::string(1, c);
      PGresult* r = PQprepare(m_pg, mesto->second.c_str(), numerisan.c_str(), 0, nullptr);
      const bool uredu = PQresultStatus(r) == PGRES_COMMAND_OK;
      PQclear(r);
      if (!uredu) return -1;
    }
    std::vector<const char*> vrednosti;
    for (size_t i = 0; i < parametri.size(); ++i) vrednosti.push_back(nula(nule, i) ? nullptr : parametri[i].c_str());
    PGresult* r = PQexecPrepared(m_pg, mesto->second.c_str(), static_cast<int>(vrednosti.size()), vrednosti.data(),
                                 nullptr, nullptr, 0);
    const ExecStatusType stanje = PQresultStatus(r);
    for (int red = 0; stanje == PGRES_TUPLES_OK && red < PQntuples(r); ++red) {
      std::vector<std::string>& vrednostiReda = m_redovi.emplace_back(static_cast<size_t>(PQnfields(r)));
      std::vector<bool>& nuleReda = m_nule.emplace_back(static_cast<size_t>(PQnfields(r)));
      for (int i = 0; i < PQnfields(r); ++i) {
        vrednostiReda[static_cast<size_t>(i)] = PQgetvalue(r, red, i);
        nuleReda[static_cast<size_t>(i)] = PQgetisnull(r, red, i) != 0;
      }
    }
    PQclear(r);
    return stanje == PGRES_TUPLES_OK || stanje == PGRES_COMMAND_OK ? static_cast<int>(m_redovi.size()) : -1;
  }

  bool m_server;
  PGconn* m_pg = nullptr;
  sqlite3* m_sqlite = nullptr;
  std::map<std::string, std::string> m_pgNaredbe;
  static inline int s_naredbi = 0;  // the session is shared: names unique in the process
  std::map<std::string, sqlite3_stmt*> m_sqliteNaredbe;
  std::vector<std::vector<std::string>> m_redovi;
  std::vector<std::vector<bool>> m_nule;
};

/// What the recapitulation from the report needs beside the database: the
/// run, its month, the tax rate a group without one takes and the average
/// gross of the levy for the disabled.
struct OkvirRekapitulacije {
  int broj = 1;
  QString godina, mesec;
  Money porezStopa1;
  Money prosecanBruto;
};

/// The recapitulation from the report done by plain statements, the least
/// work that leaves the same contribution rows and Rekap: the run's report
/// rows read once, summed per group code by the database with the report's
/// levy and the run's headcount; the contribution rates read; the amounts of
/// every group's rows worked out in memory; and what they change written
/// (the rows that hold any amount reset, the rows worked out set, Rekap
/// emptied and filled), in one transaction. It reads no view, compares no
/// grosses and corrects no rows: the report it meets is sound.
class ObicnaRekapitulacija {
 public:
  ObicnaRekapitulacija(const Connection& konekcija, OkvirRekapitulacije okvir)
      : m_naredbe(konekcija), m_okvir(std::move(okvir)) {}

  /// Its plain connection, for more statements in its transaction.
  ObicneNaredbe& naredbe() { return m_naredbe; }

  bool izvrsi() {
    if (m_naredbe.izvrsi("BEGIN") == 0 && upisi()) return m_naredbe.izvrsi("COMMIT") == 0;
    m_naredbe.izvrsi("ROLLBACK");
    return false;
  }

  /// The recapitulation's statements within a transaction the caller holds.
  bool upisi() {
    const std::string broj = std::to_string(m_okvir.broj);
    if (m_naredbe.izvrsi("UPDATE Doprinosi SET Stopa = ? WHERE Doprinos = '001' AND Stopa = 0",
                         {m_okvir.porezStopa1.toSqlText().toStdString()}) != 0 ||
        m_naredbe.izvrsi(
            "SELECT KontirId, SUM(Bruto) - COALESCE(SUM(BrutoKrizni), 0), SUM(Porez), SUM(PIO), SUM(Zdravstvo), "
            "SUM(Nezaposleni), SUM(PPIO), SUM(PZdravstvo), SUM(PNezaposleni), SUM(Neto), SUM(BrutoKrizni), "
            "SUM(PorezKrizni), (SELECT Iznos FROM IOPDobr WHERE Broj = ?), "
            "(SELECT COUNT(*) FROM Obracun WHERE Broj = ? AND Bruto <> 0), SUM(PFondRada), SUM(Prirez) "
            "FROM IOPPD WHERE Broj = ? GROUP BY KontirId ORDER BY KontirId",
            {broj, broj, broj}) <= 0)
      return false;
    const auto grupe = m_naredbe.redovi();
    const auto nule = m_naredbe.nule();
    if (m_naredbe.izvrsi("SELECT Opstina, Doprinos, Stopa FROM Doprinosi ORDER BY Opstina, Doprinos") <= 0)
      return false;
    m_doprinosi.clear();
    for (const auto& r : m_naredbe.redovi()) m_doprinosi.push_back({r[0], r[1], iznos(r[2])});
    m_rekap.clear();
    for (size_t i = 0; i < grupe.size(); ++i) grupa(grupe[i], nule[i][15]);
    return zapisi();
  }

 private:
  struct Red {
    std::string opstina, doprinos;
    Money stopa{}, osnovica{}, iznos{};
    bool stopaPromenjena = false;
  };
  struct Rekap {
    std::string opstina;
    Money neto{}, bruto{}, porez{}, doprinosi{}, doprinosi2{}, prirez{}, sindikat{};
  };

  static Money iznos(const std::string& tekst) { return Money::parse(QString::fromStdString(tekst)).value_or(Money()); }
  static Money na2(Money m) { return m.rounded(2); }
  static Money poStopi(Money stopa, Money osnovica) {
    return proizvodKolicnik(stopa, osnovica, Money::fromUnits(100), 2);
  }

  /// One group's sums into its contribution rows and its Rekap row;
  /// `bezPrireza` when none of its rows declares a surtax.
  void grupa(const std::vector<std::string>& g, bool bezPrireza) {
    const std::string kod = QString::fromStdString(g[0]).trimmed().toStdString();
    const Money bruto = iznos(g[1]), porez = iznos(g[2]), pio = iznos(g[3]), zdravstvo = iznos(g[4]),
                nezaposleni = iznos(g[5]), pPio = iznos(g[6]), pZdravstvo = iznos(g[7]), pNezaposleni = iznos(g[8]),
                neto = iznos(g[9]), brutoKrizni = iznos(g[10]), porezKrizni = iznos(g[11]), invalidi = iznos(g[12]);
    const int zaposleni = std::stoi(g[13]);
    const Money pFondRada = iznos(g[14]);
    Money radnik, poslodavac, prirez, sindikat;
    for (Red& r : m_doprinosi) {
      if (r.opstina != kod) continue;
      const std::string& d = r.doprinos;
      auto dodaj = [&r](Money o, Money i) {
        r.osnovica += o;
        r.iznos += i;
        return i;
      };
      if (d == "999") {
        r.osnovica += na2(neto);
      } else if (d == "001") {
        dodaj(bruto, na2(porez) - na2(porezKrizni));
      } else if (d == "006") {
        dodaj(brutoKrizni, na2(porezKrizni));
      } else if (d == "101" || d == "102" || d == "103") {
        radnik += dodaj(bruto, na2(d == "101" ? pio : d == "102" ? zdravstvo : nezaposleni));
      } else if (d == "201" || d == "202" || d == "203") {
        poslodavac += dodaj(bruto, na2(d == "201" ? pPio : d == "202" ? pZdravstvo : pNezaposleni));
      } else if (d == "204") {
        // The work fund the report declares, row by row.
        poslodavac += dodaj(bruto, na2(pFondRada));
      } else if (d == "507") {
        // The surtax the group's rows declare; by the rate on their tax where none does.
        prirez += dodaj(porez, bezPrireza ? poStopi(r.stopa, porez) : na2(iznos(g[15])));
      } else if (d == "506") {
        // The levy stands on the municipality's row alone; another group's copy of the code charges nothing.
        if (r.opstina >= "100" || r.stopa < Money()) continue;
        const bool prvi = !r.stopaPromenjena;
        const DoprinosInvalida l = DoprinosZaInvalide(zaposleni, m_okvir.godina, m_okvir.mesec, m_okvir.prosecanBruto);
        r.iznos = na2(invalidi);
        r.osnovica = l.osnovica;
        r.stopa = Money::fromUnits(l.stopa);
        r.stopaPromenjena = true;
        if (prvi) poslodavac += r.iznos;
      } else if (d == "800") {
        sindikat += dodaj(neto, poStopi(r.stopa, neto));
      } else if (r.stopa > Money()) {
        poslodavac += dodaj(bruto, poStopi(r.stopa, bruto));
      }
    }
    auto rr = std::find_if(m_rekap.begin(), m_rekap.end(), [&kod](const Rekap& r) { return r.opstina == kod; });
    if (rr == m_rekap.end()) rr = m_rekap.insert(m_rekap.end(), Rekap{kod});
    rr->neto += neto;
    rr->bruto += bruto;
    rr->porez += porez;
    rr->doprinosi += radnik;
    rr->doprinosi2 += poslodavac;
    rr->prirez += prirez;
    rr->sindikat += sindikat;
  }

  bool zapisi() {
    const auto t = [](Money m) { return m.toSqlText().toStdString(); };
    bool uredu = m_naredbe.izvrsi(
                     "UPDATE Doprinosi SET Iznos = 0, bOsnovica = 0, Obracunato = 0, Isplaceno = 0 "
                     "WHERE COALESCE(Iznos, 1) <> 0 OR COALESCE(bOsnovica, 1) <> 0 OR COALESCE(Obracunato, 1) <> 0 "
                     "OR COALESCE(Isplaceno, 1) <> 0") == 0;
    for (const Red& r : m_doprinosi) {
      if (!uredu) return false;
      if (r.osnovica.isZero() && r.iznos.isZero() && !r.stopaPromenjena) continue;
      uredu = m_naredbe.izvrsi(
                  "UPDATE Doprinosi SET Stopa = ?, bOsnovica = ?, Iznos = ? WHERE Opstina = ? AND "
                  "Doprinos = ?",
                  {t(r.stopa), t(r.osnovica), t(r.iznos), r.opstina, r.doprinos}) == 0;
    }
    uredu = uredu && m_naredbe.izvrsi("DELETE FROM Rekap") == 0;
    for (const Rekap& r : m_rekap) {
      if (!uredu) return false;
      uredu = m_naredbe.izvrsi(
                  "INSERT INTO Rekap (Opstina, Neto, Bruto, Porez, Doprinosi, Doprinosi2, Prirez, "
                  "Sindikat, Osiguranje) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)",
                  {r.opstina, t(r.neto), t(r.bruto), t(r.porez), t(r.doprinosi), t(r.doprinosi2), t(r.prirez),
                   t(r.sindikat)}) == 0;
    }
    return uredu;
  }

  ObicneNaredbe m_naredbe;
  OkvirRekapitulacije m_okvir;
  std::vector<Red> m_doprinosi;
  std::vector<Rekap> m_rekap;
};

/// What a recapitulation leaves, every value as text, for the check that a
/// floor leaves what the program leaves; empty on a failure.
inline std::vector<std::vector<std::string>> IshodRekapitulacije(ObicneNaredbe& n) {
  std::vector<std::vector<std::string>> ishod;
  for (const char* sql : {"SELECT Opstina, Doprinos, Stopa, bOsnovica, Iznos, Obracunato, Isplaceno FROM Doprinosi "
                          "ORDER BY Opstina, Doprinos",
                          "SELECT Opstina, Neto, Bruto, Porez, Doprinosi, Doprinosi2, Prirez, Sindikat FROM Rekap "
                          "ORDER BY Opstina"}) {
    if (n.izvrsi(sql) < 0) return {};
    for (const auto& red : n.redovi()) {
      std::vector<std::string>& r = ishod.emplace_back();
      // Amounts compared as numbers: one side may write 5 where the other writes 5.0000.
      for (const std::string& v : red) {
        const std::optional<Money> m = Money::parse(QString::fromStdString(v));
        r.push_back(m ? m->toSqlText().toStdString() : v);
      }
    }
  }
  return ishod;
}

}  // namespace orsek::bench
