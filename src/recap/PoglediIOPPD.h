#pragma once

// The summing views over the IOPPD report that the recapitulation reads: the
// rows of each report header summed per group code and, in all but the
// newest, per employee status, in the shapes the rules of different years
// need. They are made when missing and never changed or dropped.

#include "foundation/ConnectionString.h"

#include <QString>
#include <QStringList>

namespace orsek {

class Connection;

/// The seven views, in the order they are made.
inline const QStringList kPoglediIOPPD{
    QStringLiteral("IOPPDRekapZbirnoK"),        QStringLiteral("IOPPDRekapZbirnoKont"),
    QStringLiteral("IOPPDRekapZbirnoKont2017"), QStringLiteral("IOPPDRekapZbirnoKont2018"),
    QStringLiteral("IOPPDRekapZbirnoKont2019"), QStringLiteral("IOPPDRekapZbirnoKont2022"),
    QStringLiteral("IOPPDRekapZbirnoKont2023")};

/// The CREATE VIEW statement of view `ime` (one of kPoglediIOPPD); empty for
/// another name. The same text serves SQLite and PostgreSQL.
QString SqlPogledaIOPPD(const QString& ime);

/// The rows of view `ime` (one of kPoglediIOPPD) of one run, the run's
/// number bound to its one "?", ordered by group code: the view's own SELECT
/// over the run's rows alone, so that no other run's rows are summed first;
/// empty for another name. With `provera` (a condition over a row of the
/// run's headers, its own "?" marks bound before the run's number) each row
/// also counts the report's rows it holds for, as ZaDovrsenje; empty when
/// the view's rows are not those of the run's headers or are joined to
/// their basis, where the condition cannot be asked of them.
QString SqlZbiroviObracuna(const QString& ime, const QString& provera = {});

/// The view the recapitulation reads for a run of year `godina` after the
/// report was filled again: before 2022 IOPPDRekapZbirnoKont2019, 2022
/// IOPPDRekapZbirnoKont2022, from 2023 IOPPDRekapZbirnoKont2023.
QString PogledZaGodinu(int godina);

/// Makes every view of kPoglediIOPPD the database lacks, in order. Making
/// IOPPDRekapZbirnoKont also gives the payment bases 4, 47 and 65 their
/// contribution groups, making IOPPDRekapZbirnoKont2017 the bases 2 and 9
/// (DoprinosiZaOsnovIsplate). False on the first failure, with the cause on
/// the connection; the views made before it stay (inside the caller's
/// transaction, they go with it).
bool NapraviPogledeIOPPD(Connection& konekcija);

}  // namespace orsek
