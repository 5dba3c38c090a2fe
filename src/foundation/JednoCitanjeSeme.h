#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace orsek {

class Connection;

/// While one lives, the questions on this thread about a connection's tables
/// (which tables there are, a table's columns) are answered from what was read
/// on that connection, until the connection runs a statement that may change
/// a table (Connection::columnChanges): the opening of the data, whose checks
/// and grid ask the same questions, reads each once. What is found missing is
/// asked again. Nested ones share the outermost one's readings.
class JednoCitanjeSeme {
 public:
  JednoCitanjeSeme();
  ~JednoCitanjeSeme();
  JednoCitanjeSeme(const JednoCitanjeSeme&) = delete;
  JednoCitanjeSeme& operator=(const JednoCitanjeSeme&) = delete;

 private:
  bool m_spoljno = false;  ///< the outermost one on its thread, which owns the readings
};

/// What has been read of one connection's tables while a JednoCitanjeSeme lives.
struct ProcitanaSema {
  QHash<QString, QStringList> kolone;  ///< the columns of tables found, by the name asked
  std::optional<QStringList> tabele;   ///< the name of every table, in lower case
  QHash<QString, QVariant> odgovori;   ///< the answers ProcitajZajedno read, by their question
};

/// The readings kept of `connection` by the living JednoCitanjeSeme, emptied
/// first when the connection has run a statement that may have changed a
/// table since they were made; nullptr when none lives on this thread.
ProcitanaSema* procitanaSema(const Connection& connection);

/// A question of one value that a check asks of a database: the first
/// column of the first row of `sql` with its values, as Connection::scalar
/// reads it.
struct Proba {
  QString sql;
  QVariantList vrednosti;
};

/// The answer to `proba` as Connection::scalar gives it (an invalid QVariant
/// when there is no row; nullopt on a failure). While a JednoCitanjeSeme
/// lives, the answer ProcitajZajedno read is given until the connection runs
/// a statement that may change a table or ZaboraviOdgovore is called;
/// otherwise it is read now.
std::optional<QVariant> Procitaj(Connection& connection, const Proba& proba);

/// Lets go of the answers ProcitajZajedno read on `connection`: called before
/// rows are written that a question may ask about.
void ZaboraviOdgovore(const Connection& connection);

/// On the server, where every question is a round trip, reads in one round
/// trip the database's tables, the columns of `tabele` and the answers to
/// `probe` (each a statement of its own, all sent together), and keeps them
/// for the questions that follow while a JednoCitanjeSeme lives. SQLite
/// answers each question in the program's own memory: nothing is read there.
/// Without a JednoCitanjeSeme, inside a transaction, or for a statement that
/// fails (its errors cleared), nothing is kept and each question is read
/// when asked.
void ProcitajZajedno(Connection& connection, const QStringList& tabele, const std::vector<Proba>& probe);

}  // namespace orsek
