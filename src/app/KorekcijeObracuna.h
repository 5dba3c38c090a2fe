#pragma once

// The corrections of the run menu, without the window: the union dues of
// every line as a percentage of its net, and the correction of the lines up
// to the statutory minimum wage. Both work on the current run and refuse a
// closed one.

#include "app/OkruzenjeObracuna.h"
#include "calculation/StanjeObracunaUBazi.h"
#include "foundation/Money.h"

#include <QString>

#include <optional>

namespace orsek {

class PodaciObracuna;

/// The union-dues entry box: its question, title and default text.
inline constexpr const char* kSindikatPitanje = "Unesite procenat za sindikat (na NETO)";
inline constexpr const char* kSindikatNaslov = "Obračun sindikalne članarine";
inline constexpr const char* kSindikatPodrazumevano = "1";
/// The box's name in a refusal.
inline constexpr const char* kSindikatPolje = "Procenat za sindikat";
/// The message once the union dues are written.
inline constexpr const char* kObracunZavrsen = "Obračun završen";

class KorekcijeObracuna {
 public:
  /// Works on the window's data (the current run and its lines) with the
  /// program-wide calculation state of `okruzenje`.
  KorekcijeObracuna(PodaciObracuna& podaci, OkruzenjeObracuna okruzenje);

  /// The percentage typed into the union-dues box, a rate from 0 to 100 as
  /// the program reads every typed number; none for an empty entry or 0,
  /// which change nothing, and for one refused, which is told in words.
  std::optional<Money> ProcenatSindikata(const QString& unos);

  /// Writes the union dues of every line of the current run with a net other
  /// than 0: `procenat` / 100 (four decimals) × Neto, rounded once to the cent
  /// (halves to even), into Sindikat, replacing the old dues; other lines
  /// keep theirs, and nothing else of a line changes. With a fund of hours 0
  /// on the header no line changes. All lines are written in one
  /// transaction; the lines are then read again and "Obračun završen" shown.
  /// A closed run is refused with kZakljucenNeMenjati. False when nothing
  /// was written: no run, a closed run, or a failure (told; rolled back).
  bool ObracunajSindikat(Money procenat);

  /// Runs the correction to the minimum wage (`KorekcijaDoMinimalca`, with its
  /// own question) on the current run with the line calculation of the run,
  /// then reads the run again. A closed run is refused with
  /// kZakljucenNeMenjati. True when the correction ran to its end.
  bool KorekcijaDoMinimalca();

  /// Whether the current run may be corrected: there is one and it is open;
  /// a closed run is refused with kZakljucenNeMenjati.
  bool mozeSeMenjati();

 private:
  PodaciObracuna& m_podaci;
  OkruzenjeObracuna m_okruzenje;
};

}  // namespace orsek
