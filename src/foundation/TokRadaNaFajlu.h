#pragma once

// Long work on a database file (a compaction, a repair) told on one bar and
// stopped when the user asks. The work goes in phases, each a stretch of the
// bar, and asks at its safe points whether to stop; the statements of the
// connections it watches ask as well, so that one long statement stops too.
// Once Stop was pressed the answer stays yes. Without a receiver nothing is
// told and nothing stops.

#include <QString>

#include <functional>

namespace orsek {

class Napredak;
class SqliteVeza;

class TokRadaNaFajlu {
 public:
  /// The steps of the whole bar.
  static constexpr int kKoraka = 1000;

  explicit TokRadaNaFajlu(Napredak* napredak) : m_napredak(napredak) {}
  TokRadaNaFajlu(const TokRadaNaFajlu&) = delete;
  TokRadaNaFajlu& operator=(const TokRadaNaFajlu&) = delete;

  /// The phase from step `od` to step `doKoraka` of the bar, named `opis`.
  /// With `merilo`, the part of the phase done is what it gives of `ukupno`,
  /// asked now and then as the work goes.
  void faza(int od, int doKoraka, const QString& opis, std::function<qint64()> merilo = {}, qint64 ukupno = 0);
  /// Names what the phase does now, without moving the bar.
  void opis(const QString& opis) { m_opis = opis; }
  /// Tells the bar where the work stands; true once Stop was pressed.
  bool prekinut();
  /// The statements of `veza` end as interrupted once Stop was pressed.
  void prati(SqliteVeza& veza);

 private:
  Napredak* m_napredak;
  int m_od = 0;
  int m_do = 0;
  QString m_opis;
  std::function<qint64()> m_merilo;
  qint64 m_ukupno = 0;
  int m_polozaj = 0;
  int m_pitanja = 0;
  bool m_prekinut = false;
};

}  // namespace orsek
