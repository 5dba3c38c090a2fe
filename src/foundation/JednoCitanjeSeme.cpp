#include "foundation/JednoCitanjeSeme.h"

#include "foundation/Connection.h"
#include "foundation/PostgresTekst.h"
#include "foundation/UpitiKataloga.h"

#include <libpq-fe.h>

namespace orsek {

namespace {

/// The readings of one connection, with what they were read at.
struct ProcitanoNaVezi {
  QString izvor;  ///< the connection string: a connection opened on another database reads anew
  quint64 promene = 0;
  ProcitanaSema sema;
};

thread_local std::optional<QHash<const Connection*, ProcitanoNaVezi>> tProcitano;

/// What names a question among the answers: its statement and its values.
QString kljuc(const Proba& proba) {
  QString k = proba.sql;
  for (const QVariant& v : proba.vrednosti) k += QChar(31) + v.toString();
  return k;
}

/// The separator of the names the server gives as one text.
const QChar kRazdvajac(31);

}  // namespace

JednoCitanjeSeme::JednoCitanjeSeme() : m_spoljno(!tProcitano) {
  if (m_spoljno) tProcitano.emplace();
}

JednoCitanjeSeme::~JednoCitanjeSeme() {
  if (m_spoljno) tProcitano.reset();
}

ProcitanaSema* procitanaSema(const Connection& connection) {
  if (!tProcitano) return nullptr;
  ProcitanoNaVezi& procitano = (*tProcitano)[&connection];
  if (procitano.promene != connection.columnChanges() || procitano.izvor != connection.connectionString())
    procitano = {connection.connectionString(), connection.columnChanges(), {}};
  return &procitano.sema;
}

std::optional<QVariant> Procitaj(Connection& connection, const Proba& proba) {
  if (const ProcitanaSema* sema = procitanaSema(connection))
    if (const auto nadjen = sema->odgovori.constFind(kljuc(proba)); nadjen != sema->odgovori.constEnd()) return *nadjen;
  return connection.scalar(proba.sql, proba.vrednosti);
}

void ZaboraviOdgovore(const Connection& connection) {
  if (ProcitanaSema* sema = procitanaSema(connection)) sema->odgovori.clear();
}

void ProcitajZajedno(Connection& connection, const QStringList& tabele, const std::vector<Proba>& probe) {
  if (connection.kind() != DbKind::Server || procitanaSema(connection) == nullptr) return;
  // One row: the tables' names, each table's columns, and for every question
  // whether it has a row and its first row's first value.
  QStringList kolone{
      QStringLiteral("(SELECT string_agg(t.ime, chr(31)) FROM (%1) AS t(ime))").arg(UpitTabelaServera())};
  QVariantList vrednosti;
  for (const QString& tabela : tabele) {
    kolone << QStringLiteral(
                  "(SELECT string_agg(a.attname::text, chr(31) ORDER BY a.attnum) FROM "
                  "pg_catalog.pg_attribute a WHERE %1)")
                  .arg(serverColumnsOf(QStringLiteral("?::text")));
    vrednosti << tabela;
  }
  for (const Proba& proba : probe) {
    kolone << QStringLiteral("EXISTS (%1)").arg(proba.sql)
           << QStringLiteral("(SELECT p.* FROM (%1) AS p LIMIT 1)").arg(proba.sql);
    vrednosti << proba.vrednosti << proba.vrednosti;
  }
  std::vector<QVariant> red;
  const std::optional<bool> procitan = connection.runOnServer(
      QStringLiteral("SELECT ") + kolone.join(QStringLiteral(", ")), vrednosti, [&red](PGresult* rezultat) {
        if (PQntuples(rezultat) == 1)
          for (int i = 0; i < PQnfields(rezultat); ++i) red.push_back(postgres::resultValue(rezultat, 0, i));
        return false;
      });
  if (!procitan || !*procitan || red.size() != static_cast<size_t>(kolone.size())) {
    connection.clearErrors();
    return;
  }
  ProcitanaSema* sema = procitanaSema(connection);
  size_t i = 0;
  sema->tabele = red[i++].toString().split(kRazdvajac, Qt::SkipEmptyParts);
  for (const QString& tabela : tabele) {
    const QStringList imena = red[i++].toString().split(kRazdvajac, Qt::SkipEmptyParts);
    // A table not found is asked again, as tablesColumns asks it.
    if (!imena.isEmpty()) sema->kolone.insert(tabela, imena);
  }
  for (const Proba& proba : probe) {
    const bool ima = red[i++].toBool();
    const QVariant prvi = red[i++];
    sema->odgovori.insert(kljuc(proba), ima ? prvi : QVariant());
  }
}

}  // namespace orsek
