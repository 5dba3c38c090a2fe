#pragma once

// The demo company a first start works on: a data folder with a company
// database full of employees and calculated runs, its system database and
// the settings that name them, all made through the program's own paths
// (the blank company database, the employer data, the employee records, the
// new-run header, the generation and the line calculation).

#include <QString>

namespace orsek {

class Connection;
struct Podesavanja;

/// The file name of the demo company's database in its data folder.
inline const QString kImeDemoBaze = QStringLiteral("demo.db");
/// The file name of the system database (users and their rights) of the demo data folder.
inline const QString kImeDemoSistemskeBaze = QStringLiteral("VRKSys.db");

/// The demo data folder: "podaci" in the program's home folder.
QString PodrazumevaniFolderDemoa();

/// Fills an open blank company database with the demo company: the employer
/// row, two banks, the employees (full and part time, by coefficient, with
/// agreed net and agreed gross pay, a pensioner, a leaver and a new hire of
/// the last month, in several municipalities) and seven calculated runs from
/// October 2024 to April 2025 with sick leave, maternity leave, night, Sunday
/// and overtime hours and allowances entered on chosen lines; every run but
/// the last is closed. `podesavanja` are the options the runs are calculated
/// with. False on the first failing step, with what failed in `greska`; the
/// database then holds a part of the demo and is to be thrown away.
bool NapuniDemoFirmu(Connection& konekcija, const Podesavanja& podesavanja, QString* greska = nullptr);

/// Makes the demo company in `folderPodataka` unless its database is there
/// already: the blank company database, the demo company database, the
/// system database of the users, the options of the data folder (vrk.ini,
/// with the bonus percentages of night, Sunday, holiday and overtime work),
/// and the per-workstation settings that name the data folder, the demo
/// database and the system database, so that a first start asks only for
/// the administrator. Settings already naming another database are left as
/// they are. Everything is built in a temporary folder beside or inside the
/// data folder and moved into place at the end, the demo database last, so a
/// failure leaves no half-made demo. Files are readable by their owner only.
///
/// True when the demo exists afterwards (a second call changes nothing);
/// false with the reason in `greska`.
bool NapraviDemoFirmu(const QString& folderPodataka, QString* greska = nullptr);

}  // namespace orsek
