#pragma once

// The other programs' databases a posting meets: the bookkeeping program's
// journal (tPrometBr and tpromet, which the payroll program writes but does
// not own) and a system database that names the company's books.

#include "foundation/Connection.h"
#include "foundation/Firma.h"
#include "foundation/OtvoriKnj.h"
#include "foundation/Settings.h"

#include <QDir>

#include <QString>
#include <QStringList>

namespace orsek::test {

/// The journal tables of a bookkeeping database, as its own program makes
/// them: an order header per order number and its numbered lines.
inline QStringList SqlDnevnikaKnjigovodstva(DbKind kind) {
  const QString datum = kind == DbKind::Server ? QStringLiteral("TIMESTAMP") : QStringLiteral("DATETIME");
  return {QStringLiteral("CREATE TABLE tPrometBr (Nalog VARCHAR(10) NOT NULL, DatumNaloga %1, Vrsta INTEGER, "
                         "CONSTRAINT PK_tPrometBr PRIMARY KEY (Nalog))")
              .arg(datum),
          QStringLiteral("CREATE TABLE tpromet (Nalog VARCHAR(10) NOT NULL, RedBroj INTEGER NOT NULL, datum %1, "
                         "konto VARCHAR(10), rj VARCHAR(10), opis VARCHAR(50), duguje NUMERIC(19,4), "
                         "potrazuje NUMERIC(19,4), dokument VARCHAR(20), promena INTEGER, protokol BIGINT, "
                         "CONSTRAINT PK_tpromet PRIMARY KEY (Nalog, RedBroj))")
              .arg(datum)};
}

/// Makes the journal tables on an empty database.
inline bool napraviDnevnik(Connection& knjige) {
  for (const QString& sql : SqlDnevnikaKnjigovodstva(knjige.kind()))
    if (!knjige.execute(sql)) return false;
  return true;
}

/// A system database naming one company (`sifra`, `naziv`) whose books for
/// `godina` are at `baza`.
inline bool napraviSistemskuBazu(Connection& sistemska, const QString& sifra, const QString& naziv,
                                 const QString& godina, const QString& baza) {
  return sistemska.execute(SqlTabeleFirma(sistemska.kind())) && sistemska.execute(SqlTabeleGodine(sistemska.kind())) &&
         sistemska.execute(QStringLiteral("INSERT INTO Firma (Id, Sifra, Firma) VALUES (1, ?, ?)"), {sifra, naziv}) &&
         sistemska.execute(
             QStringLiteral("INSERT INTO Godine (Id, FirmaId, Sifra, Godina, Baza) VALUES (1, 1, ?, ?, ?)"),
             {sifra, godina, baza});
}

/// The company's books for `godina` in a database file of the bookkeeping
/// program in `folder`, named by a system database there that this
/// workstation's settings point to. The path of the books; empty on a failure.
inline QString napraviKnjigovodstvo(const QString& folder, const QString& sifra, const QString& naziv,
                                    const QString& godina) {
  const QString knjige = QDir(folder).filePath(QStringLiteral("knjige.db"));
  const QString sistem = QDir(folder).filePath(QStringLiteral("VRKSys.db"));
  Connection k(QStringLiteral("Provider=SQLite;Data Source=") + knjige);
  Connection s(QStringLiteral("Provider=SQLite;Data Source=") + sistem);
  if (!k.open(OpenMode::CreateIfMissing) || !napraviDnevnik(k) || !s.open(OpenMode::CreateIfMissing) ||
      !napraviSistemskuBazu(s, sifra, naziv, godina, knjige))
    return {};
  LokalIni(QStringLiteral("WRITE"), QStringLiteral("Vrk ProBaza"), QStringLiteral("SisBaza"),
           QStringLiteral("Provider=SQLite;Data Source=") + sistem);
  return knjige;
}

}  // namespace orsek::test
