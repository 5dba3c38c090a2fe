#pragma once

// What the foundation's own statements to the server share: libpq's session
// under a connection, a value as the text the server reads for a parameter,
// and the server's error as the connection's.

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QVariant>

#include <functional>
#include <vector>

struct pg_conn;
struct pg_result;

namespace orsek {

class Connection;

namespace postgres {

/// The server's numbers of the types read here by their text.
inline constexpr unsigned kNumericOid = 1700;
inline constexpr unsigned kSmallintOid = 21;
inline constexpr unsigned kTimestampOid = 1114;
inline constexpr unsigned kDateOid = 1082;
inline constexpr unsigned kTimestampWithTimeZoneOid = 1184;

/// libpq's session under a server connection; nullptr elsewhere.
pg_conn* postgresHandle(const Connection& connection);

/// A value as the text the server reads for its column, as a Statement would
/// store it; false for the kinds left to the Statement (dates and times,
/// times of day, real numbers, bytes, an invalid date).
bool postgresText(const QVariant& value, QByteArray& text);

/// A date and time as the driver sends one: the moment in UTC to the
/// millisecond, marked as UTC, for a parameter of the type with a time zone
/// (kTimestampWithTimeZoneOid). The server then turns it into the column's
/// type under the session's time zone, exactly as it turns the driver's literal.
QByteArray momentText(const QDateTime& moment);

/// Null as every statement binds it: an empty variant, or a null text.
bool isNullValue(const QVariant& value);

/// A date and time as the server reads it for a parameter of the type its
/// statement gives it, the same as it reads the driver's literal of it (the
/// moment with its zone, turned into that type under the session's time
/// zone): the moment's date and time in `zone` (the session's time zone, as
/// the server reports it), with that zone's offset. False for a time zone this
/// system does not know, or a year before 1 or past 9999.
bool momentInZone(const QDateTime& moment, const char* zone, QByteArray& text);

/// The values of a statement's parameters as libpq takes them: `texts`
/// holds each value's text and `values` points into it (null for Null, and
/// for a date, or a date and time, that is none, as the driver writes them).
/// A date and time is written by momentInZone() for the session's time zone
/// `sessionZone`. False when a value is of a kind left to the Statement (see
/// postgresText()), or a date and time that cannot be written so.
bool postgresParameters(const QVariantList& params, std::vector<QByteArray>& texts, std::vector<const char*>& values,
                        const char* sessionZone = nullptr);

/// Keeps the server's error of a failed statement as the connection's last error.
void recordPostgresError(Connection& connection, const pg_result* result);
/// The same for a statement that brought no result, or none that says why:
/// the session's own error, as a failure of the connection.
void recordSessionError(Connection& connection, pg_conn* session, const pg_result* failed, const QString& what);

/// A column's type as the driver names it for the server's type, a SMALLINT
/// as the column's own size.
QMetaType columnType(unsigned type);
/// A whole number as the server writes one ("-42"), read as the driver reads it.
int wholeNumber(const char* text);
/// A value of a column of `column` type that no fixed read takes (long and
/// real numbers, times, bytes, anything else as text), as the driver gives it.
QVariant textValue(QMetaType column, const char* text, int size);
/// A date or a moment as the driver reads the server's text of one.
QVariant dateValue(const char* text, int size, QMetaType type);
/// The value at `row` and `column` of a result read as text, as the driver's
/// query gives it with exact decimals asked for: a decimal number as its
/// text, a SMALLINT as a whole number of 32 bits, Null as an empty value of
/// the column's type.
QVariant resultValue(const pg_result* result, int row, int column);

/// Takes every result of a synced pipeline up to its end, so that the session
/// takes commands again. `each` gets each result with the index of its
/// statement and returns whether it keeps it (else it is cleared here). True
/// when the end was reached; false when the session failed first.
bool readPipelineToSync(pg_conn* session, const std::function<bool(int statement, pg_result* result)>& each);

}  // namespace postgres
}  // namespace orsek
