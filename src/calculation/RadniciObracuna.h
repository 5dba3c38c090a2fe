#pragma once

#include "calculation/PoljeGenerisanja.h"
#include "foundation/Connection.h"
#include "foundation/Recordset.h"

#include <QString>
#include <QVariantList>

#include <optional>

// Which employees a run makes lines for, and how they are read.
namespace orsek::generisanje {

// The columns of an employee that a line is made from, at their places in
// the query that reads them.
inline const Polje kRadnik{u"Radnik", 0}, kStatus{u"Status", 1}, kKoeficijent{u"Koeficijent", 2},
    kNedeljnoRadnoVreme{u"NedeljnoRadnoVreme", 3}, kStartniOsnovProcenat{u"StartniOsnovProcenat", 4},
    kDatumDo{u"DatumDo", 5}, kPlata{u"Plata", 6}, kNetoPlata{u"NetoPlata", 7}, kStazObracunaj{u"StazObracunaj", 8},
    kStazGod{u"staz_god", 9}, kStazMes{u"staz_mes", 10}, kStazDan{u"staz_dan", 11},
    kDatumZaposlenja{u"DatumZaposlenja", 12};

/// The number of employees run `brojObracuna` makes lines for.
int brojURadu(Connection& konekcija, int brojObracuna);

/// The employees a run makes lines for, with the columns a line is made
/// from; the run's number is the query's one parameter.
QString upitRadnika(DbKind kind);

/// The employees of a run read one after another. On SQLite they are read
/// row by row beside the writing of the lines. On the server, where a second
/// statement would cut off a result still being read, they come in batches
/// in the order of their codes, each batch starting after the last code of
/// the one before, so that memory stays as flat there as it does on SQLite.
class CitacRadnika {
 public:
  /// `upit` selects the employees with their code in the first column and
  /// ends in its condition, which takes `parametri`.
  CitacRadnika(Connection& konekcija, QString upit, QVariantList parametri)
      : m_k(konekcija), m_upit(std::move(upit)), m_parametri(std::move(parametri)) {}

  /// Runs the query. False on a failure, the cause on the connection.
  bool otvori() {
    if (m_k.kind() != DbKind::Server) return m_redovi.open(m_k, m_upit, m_parametri);
    return sledecaSerija();
  }

  /// Moves to the next employee: false after the last one or on a failure.
  bool next() {
    for (;;) {
      if (m_redovi.next()) {
        ++m_uSeriji;
        if (m_k.kind() == DbKind::Server) m_poslednji = m_redovi.value(0).toString();
        return true;
      }
      // A batch that came back short was the last one.
      if (m_k.kind() != DbKind::Server || m_redovi.failed() || m_uSeriji < kSerija || !sledecaSerija()) return false;
    }
  }

  /// Whether reading stopped on a failure (the cause on the connection).
  bool failed() const { return m_neuspeh || m_redovi.failed(); }

  const RowReader& red() const { return m_redovi; }

 private:
  static constexpr int kSerija = 1000;

  bool sledecaSerija() {
    m_uSeriji = 0;
    const QString posle = m_poslednji ? QStringLiteral(" And Radnik > ?") : QString();
    QVariantList p = m_parametri;
    if (m_poslednji) p << *m_poslednji;
    m_neuspeh = !m_redovi.open(m_k, m_upit + posle + QStringLiteral(" Order by Radnik Limit %1").arg(kSerija), p);
    return !m_neuspeh;
  }

  Connection& m_k;
  const QString m_upit;
  const QVariantList m_parametri;
  RowReader m_redovi;
  std::optional<QString> m_poslednji;
  int m_uSeriji = 0;
  bool m_neuspeh = false;
};
}  // namespace orsek::generisanje
