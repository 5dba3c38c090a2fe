#pragma once

// The repair of a damaged company file: whatever of it still reads is written
// into a new file, row by row, past the pages that do not read; the new file
// takes the company's name and the damaged one is kept beside it under a name
// that says so. Nothing is ever written into the damaged file.

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace orsek {

class Napredak;

/// What a stopped repair tells the user.
inline const QString kPopravkaPrekinuta = QStringLiteral(
    "Popravka baze podataka je prekinuta. Oštećena baza je ostala pod svojim imenom, kakva je bila, a započeta "
    "popravljena kopija je obrisana.");

/// What the repair could not bring over from one table.
struct GubitakTabele {
  QString tabela;
  qint64 izgubljeno = 0;              ///< rows known to be lost
  bool nepoznato = false;             ///< rows were lost, how many cannot be told
  QStringList kolone;                 ///< the table's key, by which the lost rows are named
  std::vector<QStringList> kljucevi;  ///< the keys of the lost rows, read on the key's own pages
};

/// The lines of one payroll run that the repair lost.
struct IzgubljeneLinije {
  QString broj;         ///< the run's number
  QString period;       ///< "MM/YYYY" of the run, empty when its header is lost too
  qint64 linija = 0;    ///< lines lost
  QStringList radnici;  ///< the employees' codes of those lines
};

/// The outcome of a repair.
struct IshodPopravke {
  bool uspeh = false;
  bool prekinuta = false;                  ///< stopped by the user (greska says so)
  QString greska;                          ///< why it failed, in the user's words
  QString ostecena;                        ///< where the damaged file is kept
  qint64 sacuvanoRedova = 0;               ///< rows written into the repaired file
  int tabela = 0;                          ///< tables written into it
  std::vector<GubitakTabele> gubici;       ///< only the tables that lost rows
  std::vector<IzgubljeneLinije> obracuni;  ///< runs that lost lines, by run
  QStringList radnici;                     ///< employees lost from the register
  QStringList meseciIOPPD;                 ///< "MM/YYYY" of IOPPD reports that lost rows
};

/// Whether an SQLite file is damaged: its catalogue still reads, names every
/// table of `tabele`, but not every page reads. A file that is no database at
/// all, or whose catalogue cannot be read, is not one the repair can help.
/// Reads only.
bool JeOstecenFajl(const QString& putanja, const QStringList& tabele = {});

/// The name the damaged file is kept under: its own name with
/// ".ostecena-" and the date after it (a number added when that is taken),
/// so that it is no longer taken for a company's database.
QString ImeOsteceneKopije(const QString& putanja, const QDate& datum = QDate::currentDate());

/// Repairs the damaged SQLite file `putanja`: the catalogue and every row
/// that reads are written into a new file (its owner's alone, then given the
/// damaged file's mode), which is checked and takes the file's name; the
/// damaged file, with its journal, is kept under ImeOsteceneKopije. On failure
/// the file stays as it was under its own name and no new file remains. The
/// steps are told to `napredak`, which may stop the repair until the new file
/// takes the name: it then ends as a failure with `prekinuta` set. A table
/// of `celeTabele` (a file's users and their rights, say) must come over
/// whole: when any of its rows did not read, the repair fails before the new
/// file takes the name, and the damaged file stays as it was.
IshodPopravke PopraviOstecenFajl(const QString& putanja, const QDate& datum = QDate::currentDate(),
                                 Napredak* napredak = nullptr, const QStringList& celeTabele = {});

/// Removes the unfinished new file a repair of `putanja` left when it was
/// stopped or killed. False when a repair is writing it now (it stays).
bool UkloniOstatakPopravke(const QString& putanja);

/// What a finished repair kept and lost, for the user: the rows saved, the
/// runs and months that lost lines with how many and whose, the employees
/// and the IOPPD months lost, that those months' reports must be checked or
/// restored from the backup, the tables that lost rows with how many, and
/// where the damaged file is kept.
QString OpisPopravke(const IshodPopravke& ishod);

}  // namespace orsek
