/*
 * Gives one way of stepping through rows over two sources: a Statement built once in the
 * constructor for the server, or a Recordset opened by each izvrsi otherwise. An empty m_naredba
 * selects the Recordset path. Call izvrsi first, then next before reading each row, the first
 * included.
 */
#include "recap/ZbirniUpit.h"

#include "foundation/Connection.h"

namespace orsek {
namespace {

/// The query with its fields in the order given, so that they are read by
/// their place.
QString poRedu(const QString& sql, const QStringList& polja) {
  // Fields A and B give SELECT z.A, z.B FROM (sql) z ORDER BY z.A. All three places are filled in
  // one call, so a %1 inside sql stays untouched.
  return QStringLiteral("SELECT z.%1 FROM (%2) z ORDER BY z.%3")
      .arg(polja.join(QStringLiteral(", z.")), sql, polja.value(0));
}

}  // namespace

ZbirniUpit::ZbirniUpit(Connection& konekcija, const QString& sql, const QStringList& polja)
    : m_konekcija(konekcija), m_sql(sql), m_polja(polja) {
  if (konekcija.kind() == DbKind::Server) m_naredba = std::make_unique<Statement>(konekcija, poRedu(sql, polja));
}

bool ZbirniUpit::izvrsi(const QVariantList& parametri) {
  m_prvi = true;
  return m_naredba ? m_naredba->execute(parametri) : m_redovi.open(m_konekcija, m_sql, parametri);
}

bool ZbirniUpit::next() {
  if (m_naredba) return m_naredba->next();
  // An opened Recordset already stands on its first row; moving on the first call would skip it.
  if (!m_prvi) m_redovi.moveNext();
  m_prvi = false;
  return !m_redovi.eof();
}

QVariant ZbirniUpit::vrednost(QStringView polje) const {
  if (!m_naredba) return m_redovi.value(polje);
  for (qsizetype i = 0; i < m_polja.size(); ++i)
    if (polje.compare(m_polja[i], Qt::CaseInsensitive) == 0) return m_naredba->value(static_cast<int>(i));
  return QVariant();
}

Money ZbirniUpit::money(QStringView polje) const {
  return Money::fromVariant(vrednost(polje)).value_or(Money());
}

std::optional<Money> ZbirniUpit::opcioniIznos(QStringView polje) const {
  const QVariant v = vrednost(polje);
  if (v.isNull()) return std::nullopt;
  return Money::fromVariant(v);
}

int ZbirniUpit::integer(QStringView polje) const {
  return vrednost(polje).toInt();
}

QString ZbirniUpit::text(QStringView polje) const {
  return vrednost(polje).toString();
}

}  // namespace orsek
