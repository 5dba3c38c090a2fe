#include "foundation/PostgresTekst.h"

#include "foundation/Connection.h"
#include "foundation/Money.h"
#include "foundation/SacuvaniDatum.h"

#include <QDate>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringEncoder>
#include <QTime>
#include <QTimeZone>
#include <QtNumeric>

#include <libpq-fe.h>

namespace orsek::postgres {

namespace {

// The ISO day of a date of the years 1000 to 9999 ("2024-03-05") written into
// `text`, as QDate::toString(Qt::ISODate) gives it; false for any other date.
bool isoDay(QDate date, QByteArray& text) {
  if (date.year() < 1000 || date.year() > 9999) return false;
  text.resize(10);
  char* out = text.data();
  const int parts[] = {date.year(), date.month(), date.day()};
  const int widths[] = {4, 2, 2};
  int at = 0;
  for (int p = 0; p < 3; ++p) {
    if (p > 0) out[at++] = '-';
    for (int w = widths[p] - 1, v = parts[p]; w >= 0; --w, v /= 10) out[at + w] = static_cast<char>('0' + v % 10);
    at += widths[p];
  }
  return true;
}

// The UTF-8 of `value` written into `text`, in the room it already has: the
// values of a row sent again and again take no new buffer each.
void utf8Into(const QString& value, QByteArray& text) {
  // A broken surrogate pair is turned as QString::toUtf8() turns it.
  if (!value.isValidUtf16()) {
    text = value.toUtf8();
    return;
  }
  QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
  text.resize(utf8.requiredSpace(value.size()));
  const char* end = utf8.appendToBuffer(text.data(), value);
  text.resize(end - text.constData());
}

}  // namespace

PGconn* postgresHandle(const Connection& connection) {
  const QSqlDatabase db = connection.database();
  const QVariant handle = db.driver() != nullptr ? db.driver()->handle() : QVariant();
  // Qt names the type by the structure behind libpq's typedef.
  if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
    return nullptr;
  return *static_cast<PGconn* const*>(handle.constData());
}

bool postgresText(const QVariant& value, QByteArray& text) {
  switch (value.metaType().id()) {
    case QMetaType::QDate: {
      // The ISO day, as the driver writes a date: a date or timestamp column reads it as that day.
      const QDate date = *static_cast<const QDate*>(value.constData());
      if (!date.isValid()) return false;
      if (!isoDay(date, text)) text = date.toString(Qt::ISODate).toLatin1();
      return true;
    }
    case QMetaType::Bool:
      text = value.toBool() ? QByteArrayLiteral("t") : QByteArrayLiteral("f");
      return true;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::LongLong:
      text = QByteArray::number(value.toLongLong());
      return true;
    case QMetaType::QString:
      utf8Into(*static_cast<const QString*>(value.constData()), text);
      return true;
    default: {
      if (value.metaType() != QMetaType::fromType<Money>()) return false;
      char amount[32];
      text = QByteArray(amount, static_cast<const Money*>(value.constData())->toPlainChars(amount, Money::kDecimals));
      return true;
    }
  }
}

bool isNullValue(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return true;
  return value.metaType().id() == QMetaType::QString && static_cast<const QString*>(value.constData())->isNull();
}

void recordPostgresError(Connection& connection, const PGresult* result) {
  const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
  connection.recordError(QSqlError(QStringLiteral("Unable to create query"),
                                   QString::fromUtf8(PQresultErrorMessage(result)).trimmed(), QSqlError::StatementError,
                                   QString::fromLatin1(state ? state : "")));
}

QByteArray momentText(const QDateTime& moment) {
  return moment.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toLatin1() + 'Z';
}

bool momentInZone(const QDateTime& moment, const char* zone, QByteArray& text) {
  if (zone == nullptr || !moment.isValid()) return false;
  // The zone of the session's last answer, asked for again only when it changes.
  thread_local QByteArray knownName;
  thread_local QTimeZone known;
  if (knownName != zone) {
    knownName = zone;
    known = QTimeZone(knownName);
  }
  if (!known.isValid()) return false;
  const QDateTime there = moment.toTimeZone(known);
  if (there.date().year() < 1 || there.date().year() > 9999) return false;
  const int offset = there.offsetFromUtc();
  const int seconds = offset < 0 ? -offset : offset;
  text = there.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
  text += offset < 0 ? '-' : '+';
  text += QByteArray::number(seconds / 3600).rightJustified(2, '0') + ':' +
          QByteArray::number(seconds / 60 % 60).rightJustified(2, '0');
  if (seconds % 60 != 0) text += ':' + QByteArray::number(seconds % 60).rightJustified(2, '0');
  return true;
}

bool postgresParameters(const QVariantList& params, std::vector<QByteArray>& texts, std::vector<const char*>& values,
                        const char* sessionZone) {
  texts.assign(static_cast<size_t>(params.size()), QByteArray());
  values.assign(static_cast<size_t>(params.size()), nullptr);
  for (size_t i = 0; i < texts.size(); ++i) {
    const QVariant& value = params[static_cast<qsizetype>(i)];
    if (isNullValue(value)) continue;
    const int type = value.metaType().id();
    // A date, or a date and time, that is none is written as null, as the driver writes it.
    if (type == QMetaType::QDateTime) {
      const QDateTime& moment = *static_cast<const QDateTime*>(value.constData());
      if (!moment.isValid()) continue;
      if (!momentInZone(moment, sessionZone, texts[i])) return false;
    } else if (type == QMetaType::QDate && !static_cast<const QDate*>(value.constData())->isValid()) {
      continue;
    } else if (!postgresText(value, texts[i])) {
      return false;
    }
    values[i] = texts[i].constData();
  }
  return true;
}

void recordSessionError(Connection& connection, PGconn* session, const PGresult* failed, const QString& what) {
  if (failed != nullptr) return recordPostgresError(connection, failed);
  connection.recordError(
      QSqlError(what, QString::fromUtf8(PQerrorMessage(session)).trimmed(), QSqlError::ConnectionError));
}

// A column's type as the driver names it for the server's type, a SMALLINT
// as the column's own size.
QMetaType columnType(unsigned type) {
  switch (type) {
    case 16:
      return QMetaType(QMetaType::Bool);
    case 20:
      return QMetaType(QMetaType::LongLong);
    case kSmallintOid:
      return QMetaType(QMetaType::Short);
    case 23:  // int4
    case 24:  // regproc
    case 26:  // oid
    case 28:  // xid
    case 29:  // cid
      return QMetaType(QMetaType::Int);
    case kNumericOid:
    case 700:  // float4
    case 701:  // float8
      return QMetaType(QMetaType::Double);
    case kDateOid:
      return QMetaType(QMetaType::QDate);
    case 1083:  // time
    case 1266:  // timetz
      return QMetaType(QMetaType::QTime);
    case kTimestampOid:
    case 1184:  // timestamptz
      return QMetaType(QMetaType::QDateTime);
    case 17:  // bytea
      return QMetaType(QMetaType::QByteArray);
    default:
      return QMetaType(QMetaType::QString);
  }
}

// A value the fixed reads leave to the driver, as the driver gives it for a
// column of that type: a bigint is unsigned unless negative, a real number a
// double, bytes unescaped.
QVariant textValue(QMetaType column, const char* text, int size) {
  const QByteArray raw = QByteArray::fromRawData(text, size);
  switch (column.id()) {
    case QMetaType::LongLong:
      return text[0] == '-' ? QVariant(raw.toLongLong()) : QVariant(raw.toULongLong());
    case QMetaType::Double: {
      bool ok = false;
      const double number = raw.toDouble(&ok);
      if (ok) return number;
      if (qstricmp(text, "NaN") == 0) return qQNaN();
      if (qstricmp(text, "Infinity") == 0) return qInf();
      if (qstricmp(text, "-Infinity") == 0) return -qInf();
      return QVariant();
    }
    case QMetaType::QTime:
      return QTime::fromString(QString::fromLatin1(raw), Qt::ISODate);
    case QMetaType::QByteArray: {
      size_t length = 0;
      unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
      const QByteArray value(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length));
      PQfreemem(bytes);
      return value;
    }
    default:
      return QString::fromUtf8(raw);
  }
}

// A whole number as the server writes one ("-42"), read as the driver's
// atoi() reads it (an object number past the range of an int wraps as
// there), without the general parser's look at white space and the locale.
int wholeNumber(const char* text) {
  const bool negative = *text == '-';
  if (negative || *text == '+') ++text;
  unsigned value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) value = value * 10 + static_cast<unsigned>(*text - '0');
  return static_cast<int>(negative ? 0U - value : value);
}

// A date or a moment as the driver reads the server's text of one, for the
// forms no fixed form reads (fractions of a second, a zone, infinity, years
// before Christ or past 9999) in a batch that no query's row holds.
QVariant dateValue(const char* text, int size, QMetaType type) {
  const std::optional<SacuvaniDatum> datum = SacuvaniDatum::procitaj(QString::fromLatin1(text, size));
  if (type.id() == QMetaType::QDate) return QVariant(datum && datum->iso() ? datum->dan() : QDate());
  return QVariant(datum ? datum->trenutak() : QDateTime());
}

QVariant resultValue(const PGresult* result, int row, int column) {
  const Oid type = PQftype(result, column);
  QMetaType kind = columnType(type);
  if (kind.id() == QMetaType::Short) kind = QMetaType(QMetaType::Int);
  if (PQgetisnull(result, row, column)) return QVariant(kind);
  const char* text = PQgetvalue(result, row, column);
  const int size = PQgetlength(result, row, column);
  if (type == kNumericOid) return QString::fromLatin1(text, size);
  switch (kind.id()) {
    case QMetaType::QString:
      return QString::fromUtf8(text, size);
    case QMetaType::Int:
      return wholeNumber(text);
    case QMetaType::Bool:
      return text[0] == 't';
    case QMetaType::QDate:
    case QMetaType::QDateTime:
      return dateValue(text, size, kind);
    default:
      return textValue(kind, text, size);
  }
}

bool readPipelineToSync(PGconn* session, const std::function<bool(int statement, PGresult* result)>& each) {
  int statement = 0;
  while (PQstatus(session) == CONNECTION_OK) {
    PGresult* result = PQgetResult(session);
    // An empty result ends each statement's answer.
    if (result == nullptr) {
      ++statement;
      continue;
    }
    if (PQresultStatus(result) == PGRES_PIPELINE_SYNC) {
      PQclear(result);
      return true;
    }
    if (!each(statement, result)) PQclear(result);
  }
  return false;
}

}  // namespace orsek::postgres
