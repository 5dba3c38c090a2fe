#pragma once

// What the foundation's own statements to the server share: libpq's session
// under a connection, a value as the text the server reads for a parameter,
// and the server's error as the connection's.

#include <QByteArray>
#include <QVariant>

#include <functional>

struct pg_conn;
struct pg_result;

namespace orsek {

class Connection;

namespace postgres {

/// libpq's session under a server connection; nullptr elsewhere.
pg_conn* postgresHandle(const Connection& connection);

/// A value as the text the server reads for its column, as a Statement would
/// store it; false for the kinds left to the Statement (dates and times,
/// times of day, real numbers, bytes, an invalid date).
bool postgresText(const QVariant& value, QByteArray& text);

/// Null as every statement binds it: an empty variant, or a null text.
bool isNullValue(const QVariant& value);

/// Keeps the server's error of a failed statement as the connection's last error.
void recordPostgresError(Connection& connection, const pg_result* result);

/// Takes every result of a synced pipeline up to its end, so that the session
/// takes commands again. `each` gets each result with the index of its
/// statement and returns whether it keeps it (else it is cleared here). True
/// when the end was reached; false when the session failed first.
bool readPipelineToSync(pg_conn* session, const std::function<bool(int statement, pg_result* result)>& each);

}  // namespace postgres
}  // namespace orsek
