#pragma once

// Opening the IOPPD data of a month: the three tables made when any of them
// is missing, older tables brought up to date, the seed bases 82 and 97, and
// the month's headers, rows, bases and employees read for the window; and
// the footer totals of the rows.

#include "foundation/Money.h"
#include "foundation/Recordset.h"

#include <QString>
#include <QVariantList>

#include <array>
#include <optional>

namespace orsek {

class Connection;
class PitanjaKorisniku;

/// Makes the IOPPD tables that the database lacks (IOPPDOsnov, IOPDobr,
/// IOPPD, from the program's own definitions) and, when IOPPDOsnov is new,
/// loads the payment bases from the exchange file at `putanjaOsnova` (or the
/// defaults without it) and adds the default bases the file lacks. One
/// transaction: on a failure nothing of it remains, the failure goes to
/// `pitanja` ("Greska kod kreiranja obrasca IOPPD, " and the cause), and the
/// result is false. True when nothing was missing.
bool KreriajIOPPD(Connection& konekcija, const QString& putanjaOsnova, PitanjaKorisniku& pitanja);

/// Brings older IOPPD tables up to date, each column added when a probe
/// finds it missing: the crisis-tax columns and PorezObr of the rows (the
/// tax of the rows from 2022 copied into it) and their group code, the
/// group code of the bases (the first municipality for 1, 6, 7, 8 and 82,
/// "170" for 42) and their scale flag, and the basis of new hires when the
/// bases lack it. One transaction; false, with nothing
/// changed and the cause on the connection, on a failure.
bool NadogradiTabeleIOPPD(Connection& konekcija);

/// Adds the seed bases 82 and 97 when IOPPDOsnov lacks them (97 in group
/// "297" with its contribution rows). One transaction; false, with nothing
/// changed, on a failure.
bool DodajSemeOsnova(Connection& konekcija);

/// The field of the month's headers that names the run whose payment each
/// reports (empty for a header made by hand that no run was filled into).
inline constexpr const char* kObracunZaglavljaIOPPD = "BrojObracuna";

/// The IOPPD data of one month, as the window shows them.
struct PodaciIOPPD {
  Recordset zaglavlja;  ///< the month's headers (rsOPDz), each with the run it reports (kObracunZaglavljaIOPPD)
  Recordset redovi;     ///< the month's rows of every header, by employee, basis and period (rsOPD)
  Recordset osnovi;     ///< the payment bases by code (rsOsnovi)
  Recordset radnici;    ///< employee code, "surname name" and JMBG (rsRadnici)
  QString godinaObrasca;
};

/// Opens the IOPPD data of a year and month (text as typed; they reach the
/// database only as bound values, so a year or month that is no date simply
/// matches nothing): makes missing tables (`KreriajIOPPD`), brings them up
/// to date, adds the seed bases and reads the four recordsets. An upgrade or
/// a seed that fails leaves the database as it was and does not stop the
/// opening. False when the tables could not be made or a recordset could not
/// be read; the latter goes to `pitanja` with "Greška u pristupu podacima za
/// obrazac IOPPD".
bool OtvoriIOPPD(Connection& konekcija, const QString& godina, const QString& mesec, PodaciIOPPD& podaci,
                 const QString& putanjaOsnova, PitanjaKorisniku& pitanja);

/// The rows of the IOPPD report of a year and month, whatever header they
/// belong to: a condition on the columns of IOPPD with its bound values. The
/// window's rows, its print and the file for sending all hold these rows, and
/// the rows the window adds look among them.
struct UslovMesecaIOPPD {
  QString uslov;
  QVariantList parametri;
};
UslovMesecaIOPPD RedoviMesecaIOPPD(const QString& godina, const QString& mesec);

/// Opens the rows of every header of a year and month (RedoviMesecaIOPPD),
/// by employee, basis and period, for editing. False with the cause on the
/// connection.
bool OtvoriRedoveIOPPD(Connection& konekcija, const QString& godina, const QString& mesec, Recordset& redovi);

/// The ten footer totals of the row grid, in the order of its columns:
/// Bruto, Porez, PIO, Zdravstvo, Nezaposleni, PPIO, PZdravstvo,
/// PNezaposleni, PFondRada, Neto.
using ZbiroviIOPPD = std::array<Money, 10>;

/// The footer totals over the rows the recordset shows (its filter applies).
/// A basis-82 row adds no net, a basis-97 row neither gross nor net. nullopt
/// when there is no row or a row is being edited: the footers keep their
/// earlier values.
std::optional<ZbiroviIOPPD> IzracunajZbiroveIOPPD(const Recordset& redovi);

}  // namespace orsek
