#include "foundation/PostgresTekst.h"

#include "foundation/Connection.h"
#include "foundation/Money.h"

#include <QDate>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringEncoder>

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

bool postgresParameters(const QVariantList& params, std::vector<QByteArray>& texts, std::vector<const char*>& values) {
  texts.assign(static_cast<size_t>(params.size()), QByteArray());
  values.assign(static_cast<size_t>(params.size()), nullptr);
  for (size_t i = 0; i < texts.size(); ++i) {
    const QVariant& value = params[static_cast<qsizetype>(i)];
    if (isNullValue(value)) continue;
    if (!postgresText(value, texts[i])) return false;
    values[i] = texts[i].constData();
  }
  return true;
}

void recordSessionError(Connection& connection, PGconn* session, const PGresult* failed, const QString& what) {
  if (failed != nullptr) return recordPostgresError(connection, failed);
  connection.recordError(
      QSqlError(what, QString::fromUtf8(PQerrorMessage(session)).trimmed(), QSqlError::ConnectionError));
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
