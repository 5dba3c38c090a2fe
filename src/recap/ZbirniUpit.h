#pragma once

// A grouped read of a run's lines or report, by the names of its fields.

#include "foundation/Money.h"
#include "foundation/Recordset.h"
#include "foundation/Statement.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>

namespace orsek {

class Connection;

/// The rows of a grouped query of sums. On the server they are asked for in
/// one plain statement, in one round trip and not through a cursor, whose
/// plan the server runs alone, so that it may share the read among its
/// workers; in the file they are read as any query's. The fields are read
/// by the names given, in the order of the first of them.
class ZbirniUpit {
 public:
  /// `sql` gives every field of `polja` under its name.
  ZbirniUpit(Connection& konekcija, const QString& sql, const QStringList& polja);

  /// Runs the query with bound values; false on failure (the connection's
  /// errors say why).
  bool izvrsi(const QVariantList& parametri);
  /// Steps to the next row; false after the last one.
  bool next();

  /// The amount in a field; zero for null.
  Money money(QStringView polje) const;
  /// The amount in a field; none for null.
  std::optional<Money> opcioniIznos(QStringView polje) const;
  int integer(QStringView polje) const;
  QString text(QStringView polje) const;

 private:
  QVariant vrednost(QStringView polje) const;

  Connection& m_konekcija;
  QString m_sql;
  QStringList m_polja;
  std::unique_ptr<Statement> m_naredba;  ///< on the server
  Recordset m_redovi;                    ///< in the file
  bool m_prvi = true;                    ///< the file's first row not yet stepped to
};

}  // namespace orsek
