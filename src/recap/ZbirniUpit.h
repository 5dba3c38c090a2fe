#pragma once

// A grouped read of a run's lines or report, by the names of its fields.

#include "foundation/Money.h"
#include "foundation/Statement.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace orsek {

class Connection;

/// The rows of a grouped query of sums, asked for in one plain statement:
/// on the server in one round trip and not through a cursor, whose plan the
/// server runs alone, so that it may share the read among its workers. The
/// fields are read by the names given, in the order of the first of them.
class ZbirniUpit {
 public:
  /// `sql` gives every field of `polja` under its name.
  ZbirniUpit(Connection& konekcija, const QString& sql, const QStringList& polja);

  /// Runs the query with bound values; false on failure (the connection's
  /// errors say why).
  bool izvrsi(const QVariantList& parametri) { return m_naredba.execute(parametri); }
  /// Steps to the next row; false after the last one.
  bool next() { return m_naredba.next(); }

  /// The amount in a field; zero for null.
  Money money(QStringView polje) const;
  int integer(QStringView polje) const;
  QString text(QStringView polje) const;

 private:
  QVariant vrednost(QStringView polje) const;

  QStringList m_polja;
  Statement m_naredba;
};

}  // namespace orsek
