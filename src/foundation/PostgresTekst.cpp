#include "foundation/PostgresTekst.h"

#include "foundation/Connection.h"
#include "foundation/Money.h"

#include <QDate>
#include <QSqlDriver>
#include <QSqlError>

#include <libpq-fe.h>

namespace orsek::postgres {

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
      text = date.toString(Qt::ISODate).toLatin1();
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
      text = static_cast<const QString*>(value.constData())->toUtf8();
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
