#pragma once

// What the foundation's own statements to the server share: libpq's session
// under a connection, a value as the text the server reads for a parameter,
// and the server's error as the connection's.

#include <QByteArray>
#include <QVariant>

#include <functional>
#include <vector>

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

/// The values of a statement's parameters as libpq takes them: `texts`
/// holds each value's text and `values` points into it (null for Null).
/// False when a value is of a kind left to the Statement (see postgresText()).
bool postgresParameters(const QVariantList& params, std::vector<QByteArray>& texts, std::vector<const char*>& values);

/// Keeps the server's error of a failed statement as the connection's last error.
void recordPostgresError(Connection& connection, const pg_result* result);
/// The same for a statement that brought no result, or none that says why:
/// the session's own error, as a failure of the connection.
void recordSessionError(Connection& connection, pg_conn* session, const pg_result* failed, const QString& what);

/// Takes every result of a synced pipeline up to its end, so that the session
/// takes commands again. `each` gets each result with the index of its
/// statement and returns whether it keeps it (else it is cleared here). True
/// when the end was reached; false when the session failed first.
bool readPipelineToSync(pg_conn* session, const std::function<bool(int statement, pg_result* result)>& each);

}  // namespace postgres
}  // namespace orsek
