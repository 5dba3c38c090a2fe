// How long the longest stretch without a safe point lasts in the work the
// user can stop: the IOPPD fill, the recapitulation as the reports menu runs
// it (the month's report filled again first) and the close of a run whose
// report was never filled (its recapitulation fills it), on a run of 10,000
// lines (ORSEK_BENCH_LINIJA for another count), on SQLite and PostgreSQL. A
// stretch runs from one step told to the bar (or one reading of the Stop) to
// the next, and from the start of the command to its first one and from its
// last one to its end: the longest is how long a Stop may wait. Goal: at
// most a second. Beside it, the longest stretch between the steps the
// command told before its pieces told steps within (the close its four
// pieces, the fill the rows it writes, the recapitulation none): how long a
// Stop waited then.
#include "BazaMerenja.h"
#include "MesecMerenja.h"
#include "ProgramMerenja.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace orsek {
namespace {

const int kLinija = bench::BrojLinijaMerenja();
constexpr qint64 kCiljMs = 1000;

/// Times the stretches between the steps it is told.
class MeracRazmaka : public Napredak {
 public:
  MeracRazmaka() {
    m_sat.start();
    m_tacke.push_back({0, QStringLiteral("(start)")});
  }
  void javi(int uradjeno, int ukupno, const QString& opis) override {
    if (!opis.isEmpty()) m_opis = opis;
    m_tacke.push_back({m_sat.elapsed(), QStringLiteral("%1 %2/%3").arg(m_opis).arg(uradjeno).arg(ukupno)});
  }
  bool trazenPrekid() override {
    m_tacke.push_back({m_sat.elapsed(), QStringLiteral("(Stop read) ") + m_opis});
    return false;
  }
  /// Read inside a statement, as the program's bar reads it: no window
  /// answers there, so it is no point of the stretches measured.
  bool trazenPrekidTokomNaredbe() override { return false; }
  /// The end of the work: its last stretch.
  void kraj() { m_tacke.push_back({m_sat.elapsed(), QStringLiteral("(end)")}); }

  /// The longest stretch between the points whose description begins with
  /// one of `pocetci` (every point when empty; the start and the end always
  /// count), in milliseconds, and where it lay.
  std::pair<qint64, QString> najduzi(const QStringList& pocetci = {}) const {
    qint64 najduzi = 0;
    QString gde;
    const Tacka* prethodna = &m_tacke.front();
    for (const Tacka& t : m_tacke) {
      const bool broji =
          pocetci.isEmpty() || &t == &m_tacke.back() ||
          std::any_of(pocetci.begin(), pocetci.end(), [&](const QString& p) { return t.opis.startsWith(p); });
      if (!broji) continue;
      if (t.ms - prethodna->ms > najduzi) {
        najduzi = t.ms - prethodna->ms;
        gde = prethodna->opis + QStringLiteral(" -> ") + t.opis;
      }
      prethodna = &t;
    }
    return {najduzi, gde};
  }
  int koraka() const { return static_cast<int>(m_tacke.size()); }

 private:
  struct Tacka {
    qint64 ms;
    QString opis;
  };
  QElapsedTimer m_sat;
  std::vector<Tacka> m_tacke;
  QString m_opis;
};

class Baza : public bench::BazaMerenja {
 public:
  explicit Baza(DbKind kind) : BazaMerenja(kind) {}

  bool napravi() {
    if (!napraviPraznuKompaniju()) return false;
    if (!bench::MesecMerenja::napraviObracun(*m_db, 1, QDate(2025, 3, 1), kLinija)) return pad(m_db->lastErrorText());
    if (!bench::MesecMerenja::upisiRadnikeObracuna(*m_db, 1)) return pad(m_db->lastErrorText());
    if (!m_mesec.otvori(*m_db)) return pad(m_db->lastErrorText());
    if (m_kind == DbKind::Server) m_db->execute(QStringLiteral("VACUUM ANALYZE"));
    return true;
  }

  /// The month's report emptied, as before its first fill.
  bool isprazniIzvestaj() { return m_db->execute(QStringLiteral("DELETE FROM IOPPD")) || pad(m_db->lastErrorText()); }

  bench::MesecMerenja& mesec() { return m_mesec; }

 private:
  bench::MesecMerenja m_mesec;
};

/// Measures `radnja` on the month whose report was emptied first when
/// `isprazni` says so (not measured).
bool izmeri(DbKind kind, const char* ime, Baza& baza, bool (*radnja)(Baza&, Napredak*), const QStringList& ranije,
            bool isprazni = false) {
  if (isprazni && !baza.isprazniIzvestaj()) return false;
  MeracRazmaka merac;
  const bool uspeh = radnja(baza, &merac);
  merac.kraj();
  const auto [najduzi, gde] = merac.najduzi();
  const auto [ranijeNajduzi, ranijeGde] = merac.najduzi(ranije);
  std::printf("| %s | %s | %lld ms | %lld ms | %d | %s |%s\n", kind == DbKind::Server ? "PostgreSQL" : "SQLite", ime,
              static_cast<long long>(najduzi), static_cast<long long>(ranijeNajduzi), merac.koraka(), qPrintable(gde),
              uspeh ? "" : " FAILED");
  std::fflush(stdout);
  return uspeh && najduzi <= kCiljMs;
}

}  // namespace
}  // namespace orsek

int main(int argc, char** argv) {
  using namespace orsek;
  bench::ProgramMerenja program(argc, argv);
  std::printf("Longest stretch without a safe point, %d lines (goal: <= %lld ms)\n\n", kLinija,
              static_cast<long long>(kCiljMs));
  std::printf(
      "| engine | command | longest | longest between the command's own steps | points | where |\n"
      "|---|---|---|---|---|---|\n");
  bool sve = true;
  for (DbKind kind : {DbKind::Embedded, DbKind::Server}) {
    Baza baza(kind);
    if (!baza.napravi()) {
      std::printf("| %s | the database was not made: %s |\n", kind == DbKind::Server ? "PostgreSQL" : "SQLite",
                  qPrintable(baza.greska()));
      sve = false;
      continue;
    }
    const QStringList redovi{QStringLiteral("Upis redova"), QStringLiteral("Obračun doprinosa"),
                             QStringLiteral("Redovi osnova")};
    sve &= izmeri(
        kind, "IOPPD fill", baza, [](Baza& b, Napredak* n) { return b.mesec().popuniIOPPD(n); }, redovi);
    sve &= izmeri(
        kind, "recapitulation with the refill", baza,
        [](Baza& b, Napredak* n) { return b.mesec().rekapitulirajKaoProzor(n); }, {QStringLiteral("(none)")}, true);
    sve &= izmeri(
        kind, "close with the refill", baza, [](Baza& b, Napredak* n) { return b.mesec().zakljuci(n); },
        {QStringLiteral("Zaključivanje obračuna")}, true);
  }
  return sve ? 0 : 1;
}
