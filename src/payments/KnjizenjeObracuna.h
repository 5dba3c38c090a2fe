#pragma once

// The posting of a payroll run into the company's bookkeeping database as one
// journal order: a header in tPrometBr and the debit and credit lines in
// tpromet. The lines come from the recapitulation's rows of Doprinosi (and,
// when the recapitulation does not work from the IOPPD report, from the net
// amount given for the posting). The journal tables belong to the
// bookkeeping program; they are written, never made, here.

#include "foundation/Money.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace orsek {

class Connection;

/// What one posting is made of.
struct PodaciNaloga {
  QString broj;               ///< the order number
  QDate datum;                ///< the order date
  QString mesec;              ///< the run's month, "01" to "12"
  int promena = 11;           ///< change code of the contribution lines
  bool izIOPPDa = false;      ///< the recapitulation works from the IOPPD report
  std::optional<Money> neto;  ///< the net to post; none when the box is empty
  QString kontoDuguje;        ///< expense account of the net
  QString kontoPotrazuje;     ///< liability account of the net
};

/// One journal line.
struct StavkaNaloga {
  int redBroj = 0;
  QString konto;
  QString dokument;
  int promena = 0;
  Money duguje;
  Money potrazuje;
};

/// The order number: the change code followed by the run date as MMdd
/// ("11" and 31 January give "110131").
QString BrojNaloga(const QString& promena, QDate datumObracuna);

/// The run's net: from the IOPPD rows of the run when the recapitulation
/// works from them and they hold any, otherwise from its lines. nullopt on a
/// database failure.
std::optional<Money> NetoObracuna(Connection& plate, int broj, bool izIOPPDa);

/// The lines of the order, numbered as they are posted: the two net lines
/// (change code 1) when a net is given and the recapitulation does not work
/// from the IOPPD report, then for each row of Doprinosi with an amount, by
/// municipality and code, its expense account debited and its liability
/// account credited with the row's change code. The net-pay rows (code 999)
/// are posted from their base, and only when the recapitulation works from
/// the IOPPD report. A pair whose amount is 0 keeps its numbers and is left
/// out. nullopt on a database failure or a row without an account (the
/// reason in `greska`).
std::optional<std::vector<StavkaNaloga>> StavkeNaloga(Connection& plate, const PodaciNaloga& nalog, QString& greska);

/// Whether the bookkeeping database holds lines of that order already;
/// nullopt when its journal cannot be read.
std::optional<bool> NalogKnjizen(Connection& knjige, const QString& broj);

/// Writes the order into the bookkeeping database in one transaction: the
/// lines of an order of that number posted before go first (with its
/// header), a header is added when there is none, then the lines. Nothing is
/// written when the journal lacks a table or column the posting writes, the
/// order number does not begin with a number, or debits and credits differ.
/// False on any failure (the reason in `greska`), with the bookkeeping
/// database as it was.
bool KnjiziNalog(Connection& knjige, const PodaciNaloga& nalog, const std::vector<StavkaNaloga>& stavke,
                 QString& greska);

}  // namespace orsek
