#include "foundation/JednoCitanjeSeme.h"

#include "foundation/Connection.h"
#include "foundation/PostgresTekst.h"
#include "foundation/ServerCursor.h"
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
  PGconn* sesija = postgres::postgresHandle(connection);
  // Outside a transaction only: a failed question must spoil none of the caller's.
  if (sesija == nullptr || PQtransactionStatus(sesija) != PQTRANS_IDLE) return;
  // Every question a statement of its own, each planned as when asked alone,
  // all sent together and answered at one synchronisation: one round trip.
  std::vector<Proba> upiti{{UpitTabelaServera(), {}}};
  QStringList redovi;
  QVariantList imena;
  for (const QString& tabela : tabele) {
    redovi << QStringLiteral("(?::text)");
    imena << tabela;
  }
  if (!tabele.isEmpty())
    upiti.push_back({QStringLiteral("SELECT t.name, a.attname FROM (VALUES %1) AS t(name) JOIN pg_catalog.pg_attribute "
                                    "a ON %2 ORDER BY t.name, a.attnum")
                         .arg(redovi.join(u','), serverColumnsOf(QStringLiteral("t.name"))),
                     imena});
  upiti.insert(upiti.end(), probe.begin(), probe.end());
  if (PQenterPipelineMode(sesija) != 1) return;
  bool poslato = true;
  for (const Proba& upit : upiti) {
    std::vector<QByteArray> tekstovi;
    std::vector<const char*> vrednosti;
    int znakova = 0;
    const QByteArray sql = ServerCursor::numberedMarks(upit.sql, znakova);
    poslato =
        poslato && znakova == upit.vrednosti.size() &&
        postgres::postgresParameters(upit.vrednosti, tekstovi, vrednosti, PQparameterStatus(sesija, "TimeZone")) &&
        PQsendQueryParams(sesija, sql.constData(), znakova, nullptr, vrednosti.data(), nullptr, nullptr, 0) == 1;
  }
  std::vector<PGresult*> odgovori(upiti.size(), nullptr);
  if (poslato && PQpipelineSync(sesija) == 1) {
    postgres::readPipelineToSync(sesija, [&odgovori](int upit, PGresult* rezultat) {
      if (upit < 0 || upit >= static_cast<int>(odgovori.size()) || odgovori[upit] != nullptr) return false;
      odgovori[upit] = rezultat;
      return true;
    });
  } else {
    // What was sent is taken in and dropped, so that the session takes commands again.
    PQpipelineSync(sesija);
    postgres::readPipelineToSync(sesija, [](int, PGresult*) { return false; });
  }
  PQexitPipelineMode(sesija);
  const auto procitan = [&odgovori](size_t i) {
    return odgovori[i] != nullptr && PQresultStatus(odgovori[i]) == PGRES_TUPLES_OK;
  };
  ProcitanaSema* sema = procitanaSema(connection);
  size_t i = 0;
  if (procitan(i)) {
    QStringList nadjene;
    for (int r = 0; r < PQntuples(odgovori[i]); ++r) nadjene << QString::fromUtf8(PQgetvalue(odgovori[i], r, 0));
    sema->tabele = nadjene;
  }
  ++i;
  if (!tabele.isEmpty()) {
    if (procitan(i)) {
      // A table not found has no row: it is asked again, as tablesColumns asks it.
      QHash<QString, QStringList> kolone;
      for (int r = 0; r < PQntuples(odgovori[i]); ++r)
        kolone[QString::fromUtf8(PQgetvalue(odgovori[i], r, 0))] << QString::fromUtf8(PQgetvalue(odgovori[i], r, 1));
      sema->kolone.insert(kolone);
    }
    ++i;
  }
  for (const Proba& proba : probe) {
    if (procitan(i))
      sema->odgovori.insert(kljuc(proba), PQntuples(odgovori[i]) > 0 && PQnfields(odgovori[i]) > 0
                                              ? postgres::resultValue(odgovori[i], 0, 0)
                                              : QVariant());
    ++i;
  }
  for (PGresult* odgovor : odgovori) PQclear(odgovor);
  connection.clearErrors();
}

}  // namespace orsek
