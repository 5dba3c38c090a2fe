#pragma once

// The preview of a posting for those who post by hand: the order's lines in
// the scratch table Nalog of the payroll database, printed as report "Nalog".

#include "foundation/ConnectionString.h"
#include "foundation/Money.h"

#include <QDate>
#include <QString>

#include <optional>

namespace orsek {

class Connection;
class Recordset;

/// Table Nalog, the lines of the order being previewed; made anew by every
/// preview.
QString SqlTabeleNalog(DbKind kind);

/// Makes Nalog anew and fills it, in one transaction: the net debited to
/// `kontoDuguje` and credited to `kontoPotrazuje` (none without a net), then
/// every row of Doprinosi with an amount whose code is named in
/// DoprinosiSifre, its expense account debited and its liability account
/// credited, described by the code's name. False on a database failure
/// (the errors on the connection), with nothing of the call left.
bool PopuniNalog(Connection& plate, const QString& broj, QDate datum, const QString& mesec,
                 const std::optional<Money>& neto, const QString& kontoDuguje, const QString& kontoPotrazuje);

/// Opens the previewed order's lines (table Nalog), read only. False with
/// the cause on the connection.
bool OtvoriNalog(Connection& plate, Recordset& nalog);

}  // namespace orsek
