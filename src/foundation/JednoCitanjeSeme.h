#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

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
};

/// The readings kept of `connection` by the living JednoCitanjeSeme, emptied
/// first when the connection has run a statement that may have changed a
/// table since they were made; nullptr when none lives on this thread.
ProcitanaSema* procitanaSema(const Connection& connection);

}  // namespace orsek
