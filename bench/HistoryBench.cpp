// Whether a company's history slows its month: the IOPPD fill, the
// recapitulation from the report and the close of a fresh run of 10,000
// lines (ORSEK_BENCH_LINIJA for another count), the generation of the next
// month's run for as many active employees, and the IOPPD window's month
// (its headers, rows, bases and employees read), in a company with twelve
// closed months before it (each filled, recapitulated and closed by the
// program, made once and kept for every measurement) and in a company
// without, on SQLite and on PostgreSQL. The summary gives both times and
// their ratio; the goal is at most 1.2.
//
// On PostgreSQL each round starts from both companies vacuumed, the server's
// own vacuum being off for them, and both sessions run on one core: else the
// dead rows of the rounds before, and the core a session happened to get,
// weigh more than the history does.
#include "BazaMerenja.h"
#include "MerenjeProtivObicnog.h"
#include "MesecMerenja.h"
#include "PodaciGenerisanja.h"
#include "ProgramMerenja.h"
#include "ioppd/OtvaranjeIOPPD.h"

#include <cstdio>

#include <sched.h>

namespace orsek {
namespace {

const int kLinija = bench::BrojLinijaMerenja();
constexpr int kMeseciIstorije = 12;
constexpr double kCilj = 1.2;
constexpr double kGranicaMs = 100000;
/// The month of the measured run; the history is the twelve months before it.
const QDate kMesec(2025, 1, 1);
/// The day the next month's run is generated.
const QDate kDanas(2025, 3, 5);

enum class Korak { Popuna, Rekapitulacija, Zakljucenje, Generisanje, MesecIOPPD };
const char* imeKoraka(Korak k) {
  switch (k) {
    case Korak::Popuna:
      return "IOPPD fill";
    case Korak::Rekapitulacija:
      return "recapitulation";
    case Korak::Zakljucenje:
      return "close";
    case Korak::Generisanje:
      return "generation";
    case Korak::MesecIOPPD:
      return "IOPPD window";
  }
  return "";
}

/// A company whose last run, of kMesec, is fresh (its report filled, the run
/// open), after `istorija` months each filled, recapitulated and closed.
class Kompanija : public bench::BazaMerenja {
 public:
  Kompanija(DbKind kind, int istorija) : BazaMerenja(kind), m_istorija(istorija) {}

  bool napravi() {
    if (!napraviPraznuKompaniju()) return false;
    // The employees the lines are of, active, of every kind the generation tells apart.
    if (!test::upisiRadnikeSvihVrsta(*m_db, kLinija)) return pad(m_db->lastErrorText());
    for (int i = 0; i <= m_istorija; ++i)
      if (!bench::MesecMerenja::napraviObracun(*m_db, i + 1, kMesec.addMonths(i - m_istorija), kLinija))
        return pad(m_db->lastErrorText());
    if (!m_mesec.otvori(*m_db)) return pad(QStringLiteral("the run data did not open"));
    for (int broj = 1; broj <= m_istorija; ++broj)
      if (!m_mesec.naObracun(broj) || !m_mesec.popuniIOPPD() || !m_mesec.zakljuci() || !m_mesec.zakljucen())
        return pad(QStringLiteral("month %1 of the history was not closed: ").arg(broj) + m_db->lastErrorText());
    if (!m_mesec.naObracun(m_istorija + 1) || !m_mesec.popuniIOPPD())
      return pad(QStringLiteral("the run was not filled: ") + m_db->lastErrorText());
    // What a company does at its first recapitulation and close (the
    // report's views, the contribution rows of its groups), the company with
    // history did in its months: in both, the run is recapitulated, closed
    // and opened again once before the rounds, so that none of them pays it.
    if (!m_mesec.rekapituliraj() || !m_mesec.zakljuci() || !m_mesec.zakljucen() || !m_mesec.zakljuci() ||
        m_mesec.zakljucen())
      return pad(QStringLiteral("the run was not closed and opened again: ") + m_db->lastErrorText());
    // The server's own vacuum would reach one company or the other at any
    // moment of the rounds, which refill the same run many times a minute:
    // each round starts from both vacuumed instead (pripremi).
    if (m_kind == DbKind::Server &&
        !m_db->execute(QStringLiteral(
            "DO $$DECLARE t text; BEGIN "
            "FOR t IN SELECT quote_ident(tablename) FROM pg_tables WHERE schemaname = current_schema() LOOP "
            "EXECUTE 'ALTER TABLE ' || t || ' SET (autovacuum_enabled = false)'; END LOOP; END$$")))
      return pad(m_db->lastErrorText());
    return m_kind != DbKind::Server || m_db->execute(QStringLiteral("VACUUM ANALYZE")) || pad(m_db->lastErrorText());
  }

  /// A run closed by the last measurement is opened again, the next month's
  /// run is saved without lines, and the rows the last round left dead are
  /// cleared (not measured).
  bool pripremi(Korak k) {
    return (k != Korak::Zakljucenje || !m_mesec.zakljucen() || m_mesec.zakljuci() ||
            pad(QStringLiteral("the run was not re-opened"))) &&
           (k != Korak::Generisanje || sledeciBezLinija()) && pocisti();
  }

  bool izvrsi(Korak k) {
    bool ok = false;
    switch (k) {
      case Korak::Popuna:
        ok = m_mesec.popuniIOPPD();
        break;
      case Korak::Rekapitulacija:
        ok = m_mesec.rekapituliraj();
        break;
      case Korak::Zakljucenje:
        ok = m_mesec.zakljuci() && m_mesec.zakljucen();
        break;
      case Korak::Generisanje:
        ok = m_mesec.generisi(sledeci(), kDanas);
        break;
      case Korak::MesecIOPPD:
        ok = otvoriMesecIOPPD();
        break;
    }
    return ok || pad(QStringLiteral("%1 failed: ").arg(QLatin1String(imeKoraka(k))) + m_db->lastErrorText());
  }

  /// The process of the server's session that serves this company; 0 on
  /// SQLite or when it cannot be asked (the rounds then go unpinned).
  pid_t procesServera() {
    if (m_kind != DbKind::Server) return 0;
    const std::optional<QVariant> pid = m_db->scalar(QStringLiteral("SELECT pg_backend_pid()"));
    return pid ? static_cast<pid_t>(pid->toLongLong()) : 0;
  }

 private:
  /// The number of the next month's run.
  int sledeci() const { return m_istorija + 2; }

  /// The IOPPD window's data of the measured month, as the window opens
  /// them; its rows are the run's.
  bool otvoriMesecIOPPD() {
    PodaciIOPPD podaci;
    bench::DaIOPPD pitanja;
    return OtvoriIOPPD(*m_db, kMesec.toString(QStringLiteral("yyyy")), kMesec.toString(QStringLiteral("MM")), podaci,
                       QString(), pitanja) &&
           podaci.redovi.recordCount() >= kLinija;
  }

  /// The next month's run saved, without lines.
  bool sledeciBezLinija() {
    const std::optional<QVariant> ima =
        m_db->scalar(QStringLiteral("SELECT Broj FROM Obracun0 WHERE Broj = ?"), {sledeci()});
    if (!ima) return pad(m_db->lastErrorText());
    return (ima->isValid()
                ? m_db->execute(QStringLiteral("DELETE FROM Obracun WHERE Broj = ?"), {sledeci()})
                : UpisiNovoZaglavlje(*m_db, bench::MesecMerenja::zaglavlje(sledeci(), kMesec.addMonths(1)))) ||
           pad(m_db->lastErrorText());
  }

  /// On the server, the rows the last round left dead vacuumed away (the
  /// statistics, read once the company was made, still hold: a refill
  /// writes the same rows again).
  bool pocisti() {
    return m_kind != DbKind::Server || m_db->execute(QStringLiteral("VACUUM")) || pad(m_db->lastErrorText());
  }

  int m_istorija;
  bench::MesecMerenja m_mesec;
};

/// Both companies of an engine: "program" is the one with history, "plain" the one without.
class Baza {
 public:
  explicit Baza(DbKind kind) : m_sa(kind, kMeseciIstorije), m_bez(kind, 0) {}

  const QString& greska() const { return m_greska; }
  bool napravi() {
    if (!dalje(m_sa, m_sa.napravi()) || !dalje(m_bez, m_bez.napravi())) return false;
    // On the server the two companies are two sessions, each a process of
    // its own, and the cores of a virtual machine do not run alike: for the
    // rounds, this process and both sessions stay on the core it is on now.
    const pid_t sa = m_sa.procesServera(), bez = m_bez.procesServera();
    if (sa == 0 || bez == 0) return true;
    cpu_set_t jezgro;
    CPU_ZERO(&jezgro);
    CPU_SET(sched_getcpu(), &jezgro);
    for (const pid_t proces : {pid_t{0}, sa, bez}) sched_setaffinity(proces, sizeof jezgro, &jezgro);
    return true;
  }
  bool pripremi(Korak k) { return dalje(m_sa, m_sa.pripremi(k)) && dalje(m_bez, m_bez.pripremi(k)); }
  bool program(Korak k) { return dalje(m_sa, m_sa.izvrsi(k)); }
  bool obicno(Korak k) { return dalje(m_bez, m_bez.izvrsi(k)); }

 private:
  bool dalje(const Kompanija& k, bool ok) {
    if (!ok) m_greska = k.greska();
    return ok;
  }

  Kompanija m_sa;
  Kompanija m_bez;
  QString m_greska;
};

using Merenje = bench::MerenjeProtivObicnog<Baza, Korak>;

bool sazetak() {
  std::printf(
      "\nA run of %d lines in a company with %d closed months before it and in one without "
      "(goal: ratio <= %.1f)\n",
      kLinija, kMeseciIstorije, kCilj);
  return Merenje::ispisi("step", imeKoraka, kGranicaMs, kCilj, "history [ms]", "none [ms]");
}

}  // namespace
}  // namespace orsek

int main(int argc, char** argv) {
  using namespace orsek;
  return Merenje::pokreni(
      argc, argv, {Korak::Popuna, Korak::Rekapitulacija, Korak::Zakljucenje, Korak::Generisanje, Korak::MesecIOPPD},
      imeKoraka, sazetak);
}
