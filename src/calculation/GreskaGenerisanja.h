#pragma once

#include <QString>

namespace orsek {
class BulkInsert;
class Connection;
}  // namespace orsek

// How the generation of a run's lines ends on a failure: what it throws, to
// be told to the user once at its end.
namespace orsek::generisanje {

// Error numbers of failures that are not the database's own: an empty value
// where a number is needed, and a calculation that could not be done.
constexpr int kPraznaVrednost = 94;
constexpr int kGreskaObracuna = 6;

struct Greska {
  int broj = 0;
  QString opis{};
  /// The user's sentence when the cause lies outside the program (the
  /// server, the disk, another workstation, a value stored on a card that
  /// the user is to correct); the driver's words are in opis.
  QString spoljni{};
};

/// Ends the generation with the connection's last failure, the employee
/// `radnik` named when given.
[[noreturn]] void greskaBaze(const Connection& konekcija, const QString& radnik = {});

// Another workstation wrote lines of the run first: a second line of an
// employee in the same run breaks the table's unique key. The driver's text of
// that would tell the user nothing.
struct NapravljenDrugde {};

// A failure while the lines are written. A line the database refused shows
// when it reaches the server, with the lines sent after it or in a later
// statement: the failure is then told as that line's employee's.
[[noreturn]] void greskaUpisa(const Connection& konekcija, const BulkInsert& upis, const QString& radnik = {});

/// ", radnik " and the employee's code, what a message names him with; empty
/// without one.
QString uRadniku(const QString& radnik);

}  // namespace orsek::generisanje
