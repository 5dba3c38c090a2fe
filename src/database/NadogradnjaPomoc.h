#pragma once

// What the upgrades of an older payroll database share: running one upgrade as
// one transaction that is reported by name when it fails, and adding the
// columns an older table lacks, probing each one first.

#include "foundation/ConnectionString.h"
#include "foundation/JednoCitanjeSeme.h"
#include "foundation/PitanjaKorisniku.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace orsek {

class Connection;

namespace nadogradnja {

/// One column that an upgrade adds: its type for the embedded kinds
/// (SQLite, ODBC) and for the server, the SQL that gives the rows already
/// present their value (empty: they stay empty), and the column's description,
/// kept as a column comment where the engine has one.
struct NovaKolona {
  QString ime;
  QString tipUgradjena;
  QString tipServer;
  QString punjenje;
  QString opis;
};

/// Runs `korak` as one transaction on `konekcija`. When the step fails (it
/// returns false and leaves the cause on the connection) or the transaction
/// cannot begin or commit, everything is rolled back and the failure is
/// reported under `procedura` through `pitanja`; the result is then false.
bool izvrsi(Connection& konekcija, const QString& procedura, PitanjaKorisniku& pitanja,
            const std::function<bool(Connection&)>& korak);

/// Whether `kolone` names `ime` (any letter case).
bool imaKolonu(const QStringList& kolone, const QString& ime);

/// A column name as it can stand in SQL on that kind: a name that is a key
/// word of the server ("Do") is quoted there, in the server's lower case.
QString imeUSql(DbKind vrsta, const QString& ime);

/// Adds to `tabela` each column of `kolone` that it lacks, in order, and gives
/// the rows present the column's value. The names of the columns added are
/// appended to `dodate`. False on the first failure.
bool dodajKolone(Connection& konekcija, const QString& tabela, const std::vector<NovaKolona>& kolone,
                 QStringList& dodate);

/// A unique key an older table gets where it is safe: its index's name, the
/// table, the key's columns and, for a key over some rows only, their
/// condition (empty: every row).
struct JedinstveniKljuc {
  QString indeks;
  QString tabela;
  QString kolone;
  QString uslov;
};

/// The question whether `tabela` has the index `indeks` or, with `biloKoji`,
/// any index: its answer is the count of those found.
Proba probaIndeksa(DbKind vrsta, const QString& tabela, const QString& indeks, bool biloKoji = false);
/// The question whether the table has the key (probaIndeksa): the answer
/// dodajJedinstveniKljuc takes for it.
Proba probaKljuca(DbKind vrsta, const JedinstveniKljuc& kljuc);
/// The statement that makes the key on a table that has none.
QString sqlKljuca(const JedinstveniKljuc& kljuc);

/// Gives `tabela` the key when it has no index of that name yet and no two
/// rows that the key covers share its columns; a table with such rows is
/// left as it is, and their key values ("2024/05") are put in `dvostruki`.
/// The index is probed first, so a database that has it is only read. False
/// on a database failure.
bool dodajJedinstveniKljuc(Connection& konekcija, const JedinstveniKljuc& kljuc, QStringList& dvostruki);

/// Whether `tabela` has the index `indeks`; nullopt on a failure.
std::optional<bool> postojiIndeks(Connection& konekcija, const QString& tabela, const QString& indeks);

/// An index that finds the rows of one run or month in a table that grows
/// month by month: its name, the table and its columns.
struct Indeks {
  QString indeks;
  QString tabela;
  QString kolone;
};

/// The statement that makes the index.
QString sqlIndeksa(const Indeks& indeks);

/// Gives `tabela` the index when it has none of that name. The catalogue is
/// probed first, so a database that has it is only read. False on a
/// database failure.
bool dodajIndeks(Connection& konekcija, const Indeks& indeks);

/// Column types shared by the upgrades.
QString tipNovca(DbKind vrsta);     ///< an amount with default 0
QString tipDatuma(DbKind vrsta);    ///< a date, no default
QString tipTeksta(int duzina);      ///< text of that many characters
QString tipLogicki(DbKind vrsta);   ///< a yes/no flag with default no
QString nulaLogicka(DbKind vrsta);  ///< the "no" of a yes/no flag in SQL

}  // namespace nadogradnja
}  // namespace orsek
