#pragma once

// Reading what a fill of the IOPPD report takes from its run: the run's lines
// with their employees, and the periods an earlier fill reported.

#include "ioppd/PopuniIOPPD.h"

#include <functional>
#include <map>
#include <optional>

namespace orsek {
class Connection;
}

namespace orsek::popuna {

/// The run's lines with their employees, in one query read forward only,
/// each given to `linija` as it comes: no line stays behind once its rows
/// are made. False on a failure (the cause on the connection), and when
/// `linija` said false: the reading ends there.
bool citajLinije(Connection& k, int broj, const std::function<bool(const LinijaIOPPD&)>& linija);

/// The period each employee's rows of run `o` have in its month's report, as
/// an earlier fill wrote them, read on the first ask: only a line the card
/// and its own days leave undated asks, so a run without one reads nothing.
class PrijavljeniPeriodi {
 public:
  PrijavljeniPeriodi(Connection& k, const ObracunIOPPD& o) : m_k(k), m_o(o) {}

  /// The period of employee `radnik`; nullopt when the report gives him none,
  /// and when the read failed (failed() then tells, the cause on the connection).
  std::optional<PeriodRada> za(const QString& radnik);
  bool failed() const { return m_failed; }

 private:
  bool procitaj();

  Connection& m_k;
  const ObracunIOPPD& m_o;
  std::optional<std::map<QString, PeriodRada>> m_periodi;
  bool m_failed = false;
};

}  // namespace orsek::popuna
