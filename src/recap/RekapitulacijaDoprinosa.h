#pragma once

// The recapitulation: a payroll run, or every run paid out in one month,
// totalled into the amount and base of every contribution row (Doprinosi),
// the recapitulation table Rekap and the employer totals the OPD1 form takes.
// From the run lines, or for runs from 2011 on (while the option says so)
// from the IOPPD report of the run's month. It works without a window and
// asks nothing: whether the month's report is to be filled again first is
// the IOPPD library's question (PitanjeRekapitulacije tells when it arises).

#include "foundation/Money.h"
#include "foundation/Napredak.h"

#include <QString>

#include <functional>

namespace orsek {

class Connection;
struct Podesavanja;
struct TekuciObracun;

/// The question asked when the run and its IOPPD report disagree.
inline constexpr const char* kPitanjePonovoPopuniIOPPD = "Ponovo popuni Ioppd zbog razlike u iznosima obračun / ioppd";
/// The question asked instead when the month's IOPPD report was never filled:
/// there is nothing to fill "again".
inline constexpr const char* kPitanjePopuniIOPPD =
    "Obrazac IOPPD za ovaj mjesec nije popunjen. Popuni Ioppd iz obračuna";
/// The title of that question and the name of the recapitulation's report.
inline constexpr const char* kRekapitulacija = "Rekapitulacija";

/// The employer totals of one recapitulation, which the OPD1 builders read.
/// Each recapitulation starts them at 0: what it does not total stays 0,
/// whatever an earlier one (of another run or month) totalled.
struct UkupnoRekapitulacije {
  Money gUkupnoPIO1;          ///< code 201, employer pension
  Money gUkupnoZdravstvo1;    ///< code 202, employer health
  Money gUkupnoNezaposleni1;  ///< code 203, employer unemployment
  Money gUkupnoFondRada;      ///< code 204, work fund
  Money gUkupnoPrirez;        ///< code 507, municipal surtax
  Money gUkupnoFondInvalidi;  ///< the disabled-persons levy
  friend bool operator==(const UkupnoRekapitulacije&, const UkupnoRekapitulacije&) = default;
};

/// What a recapitulation works with.
struct KontekstRekapitulacije {
  Connection& konekcija;
  const TekuciObracun& tekuci;     ///< the current run
  const Podesavanja& podesavanja;  ///< gRekapitulacijaIzIOPPDa, gProsecanBrutoPrGod
  Money porezStopa1;               ///< the first income-tax rate of the year, percent
  /// The month's IOPPD report was just filled again from the run: the
  /// recapitulation from it reads it through the view of the run's year.
  bool ioppdPonovoPopunjen = false;
  /// Told the recapitulation's steps, when set; its Stop, read at them and
  /// inside a long statement, undoes the recapitulation.
  Napredak* napredak = nullptr;
};

/// Where a recapitulation took its amounts from.
enum class IzvorRekapitulacije {
  Obracun,  ///< the run lines
  IOPPD,    ///< the IOPPD report of the run's month
};

/// What a recapitulation did.
struct RezultatRekapitulacije {
  bool uspeh = false;
  IzvorRekapitulacije izvor = IzvorRekapitulacije::Obracun;
  bool ponovoPopunjen = false;  ///< the IOPPD report was filled again first
  UkupnoRekapitulacije ukupno;  ///< its totals; all 0 on a failure
  /// Stopped by the user (no success): nothing of it remains, and nothing
  /// was logged.
  bool prekinuta = false;
};

/// The name of the recapitulation's work in the sentence that tells it was stopped.
inline constexpr const char* kRekapitulacijaDoprinosa = "Rekapitulacija doprinosa";

/// The recapitulation's one entry. With an empty `mesec` it recapitulates the
/// current run, with a pay-out year and month every run paid out then. When
/// the current run's year is 2011 or later and the option
/// gRekapitulacijaIzIOPPDa is on, it works from the IOPPD reports of those
/// runs instead (each run's report is that of its accrual month); for months
/// from 2022 it first moves the tax of scaled payment bases to the basis-97
/// rows. Either way a pay-out month's amounts are the sums of its runs'.
///
/// All its writes are one transaction: on a failure nothing of it remains,
/// the totals are 0, the failure is logged through the error
/// report and the result says so (the connection's errors say why). The
/// Stop of `kontekst.napredak` undoes it as well, without a log entry.
RezultatRekapitulacije RekapitulacijaDoprinosa(const KontekstRekapitulacije& kontekst, const QString& godina = {},
                                               const QString& mesec = {});

/// The recapitulation from the run lines, whatever the option and year.
RezultatRekapitulacije RekapitulacijaIzObracuna(const KontekstRekapitulacije& kontekst, const QString& godina = {},
                                                const QString& mesec = {});

/// The recapitulation from the IOPPD report of the current run's month, or,
/// with a pay-out year and month, from the reports of every run paid out
/// then. The question and the refill concern the current run alone; the
/// disabled-persons levy counts the current run's employees, as the
/// recapitulation from the lines does.
RezultatRekapitulacije RekapitulacijaIzIOPPD(const KontekstRekapitulacije& kontekst, const QString& godina = {},
                                             const QString& mesec = {});

/// Whether the month's IOPPD report should be filled again before the
/// recapitulation of the current run: nullopt when not (the recapitulation
/// is from the lines, the run has none, the report agrees with the run, or
/// the state cannot be read; an open run's report agrees when the grosses
/// do and it was not made from lines that changed since,
/// ZastareliIzvodiObracuna), else whether the report has rows at all (the
/// question is then to fill it "again"). Asked before any write, so that no
/// transaction waits on the user.
std::optional<bool> PitanjeRekapitulacije(const KontekstRekapitulacije& kontekst);

}  // namespace orsek
