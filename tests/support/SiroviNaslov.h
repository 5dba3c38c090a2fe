#pragma once

// A grid caption that is only the stored column's name ("sluzba", "vfirma",
// "MaxBrRadnika", "Red331"): words an accountant does not read.

#include <QRegularExpression>
#include <QString>

namespace orsek::test {

/// True when `naslov` is the column name `polje` itself and that name is not a
/// plain word: it begins in lower case, joins words without a blank
/// ("OvlasteniRadnik"), carries digits or underscores, or is only points.
inline bool sirovoImeKolone(const QString& naslov, const QString& polje) {
  const QString n = naslov.trimmed();
  static const QRegularExpression tacke(QStringLiteral(R"(^\.+$)"));
  if (tacke.match(n).hasMatch()) return true;
  if (polje.isEmpty() || n.compare(polje, Qt::CaseInsensitive) != 0) return false;
  static const QRegularExpression kodnoIme(QStringLiteral(R"(^[a-z]|[a-z][A-Z]|[0-9_])"));
  return kodnoIme.match(n).hasMatch();
}

}  // namespace orsek::test
