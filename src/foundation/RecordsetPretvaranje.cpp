#include "foundation/Recordset.h"
#include "foundation/RecordsetPomoc.h"

#include "foundation/Abeceda.h"
#include "foundation/LokalniTrenutak.h"
#include "foundation/Money.h"
#include "foundation/SacuvaniDatum.h"
#include "foundation/SqlDialect.h"

#include <QDateTime>

namespace orsek {
namespace recordset {

bool isNumericType(QMetaType type) {
  switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
      return true;
    default:
      return false;
  }
}

int compareValues(const QVariant& a, const QVariant& b, QMetaType fieldType) {
  const bool aNull = a.isNull() || !a.isValid();
  const bool bNull = b.isNull() || !b.isValid();
  if (aNull || bNull) return aNull == bNull ? 0 : (aNull ? -1 : 1);
  if (isNumericType(fieldType) || (isNumericType(a.metaType()) && isNumericType(b.metaType()))) {
    const auto ma = Money::fromVariant(a);
    const auto mb = Money::fromVariant(b);
    if (ma && mb) return *ma < *mb ? -1 : (*mb < *ma ? 1 : 0);
  }
  if (a.metaType().id() == QMetaType::QDate || a.metaType().id() == QMetaType::QDateTime) {
    const QDateTime da = a.toDateTime();
    const QDateTime db = b.toDateTime();
    return da < db ? -1 : (db < da ? 1 : 0);
  }
  return UporediPoAbecedi(a.toString(), b.toString());
}

namespace {

// A date stored as text as the date type of its column.
QVariant storedDate(const QVariant& stored, QMetaType::Type type) {
  if (stored.isNull() || stored.metaType().id() != QMetaType::QString)
    return stored.isNull() ? QVariant(QMetaType(type)) : stored;
  const std::optional<SacuvaniDatum> datum = SacuvaniDatum::procitaj(*static_cast<const QString*>(stored.constData()));
  if (!datum || !datum->iso()) return stored;
  if (type == QMetaType::QDate) return datum->dan();
  return LokalniTrenutak(datum->dan(), datum->satIliPonoc());
}

}  // namespace

QVariant storedDateOnce(const QVariant& stored, QMetaType::Type type, QHash<QString, QVariant>& read) {
  if (stored.isNull() || stored.metaType().id() != QMetaType::QString) return storedDate(stored, type);
  const QString text = *static_cast<const QString*>(stored.constData());
  const auto it = read.constFind(text);
  if (it != read.cend()) return *it;
  return *read.insert(text, storedDate(stored, type));
}

}  // namespace recordset

bool Recordset::dayAt(int position, int column, QDate& day, QTime& time) const {
  int row = 0;
  return storedAt(position, column, row) && m_store.dayAndTime(row, column, day, time);
}

namespace {

/// The amount, made empty and then filled: written whole rather than its flag
/// alone, which the caller's read of it would have to wait for.
std::optional<Money> iznos(qint64 raw) {
  std::optional<Money> amount;
  amount.emplace(Money::fromRaw(raw));
  return amount;
}

}  // namespace

std::optional<Money> Recordset::amountAt(int position, int column) const {
  // The digits of a double kept as its digits are the double's own: below
  // 2^43 ten-thousandths Money::fromDouble reads it as exactly this amount,
  // so the division and its reading back are spared.
  if (qint64 raw = 0; tenThousandthsAt(position, column, raw)) return iznos(raw);
  int row = 0;
  if (double number = 0; storedAt(position, column, row) && m_store.floating(row, column, number))
    return Money::fromDouble(number);
  return std::nullopt;
}

std::optional<qint64> Recordset::wholeAt(int position, int column) const {
  int row = 0;
  qint64 value = 0;
  if (!storedAt(position, column, row) || !m_store.whole(row, column, value)) return std::nullopt;
  return value;
}

bool Recordset::textAt(int position, int column, QString& text) const {
  int row = 0;
  return storedAt(position, column, row) && m_store.pooledText(row, column, text);
}

bool Recordset::digitsTextAt(int position, int column, QString& text) const {
  int row = 0;
  return storedAt(position, column, row) && m_store.digitsText(row, column, text);
}

std::optional<bool> Recordset::truthAt(int position, int column) const {
  int row = 0;
  bool value = false;
  if (!storedAt(position, column, row) || !m_store.truth(row, column, value)) return std::nullopt;
  return value;
}

QString Recordset::text(QStringView field) const {
  return value(field).toString();
}

Money Recordset::money(QStringView field) const {
  return Money::fromVariant(value(field)).value_or(Money());
}

int Recordset::integer(QStringView field) const {
  return value(field).toInt();
}

bool Recordset::isNull(QStringView field) const {
  const QVariant v = value(field);
  return !v.isValid() || v.isNull();
}

QVariant Recordset::forColumn(int column, const QVariant& value) const {
  // A whole amount written to a whole-number column (hours, counts) goes in as
  // a whole number: the server refuses "16.0000" for an integer column.
  if (value.metaType() != QMetaType::fromType<Money>()) return value;
  switch (m_fields[static_cast<size_t>(column)].type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
      const Money amount = value.value<Money>();
      if (amount.rounded(0) == amount) return QVariant::fromValue(static_cast<qlonglong>(amount.wholeUnits()));
      return value;
    }
    default:
      return value;
  }
}

}  // namespace orsek
