/*
 * Runs a database upgrade step in a transaction and gives the steps what they need to change an
 * older schema: missing columns, indexes and unique keys. Each addition first reads the catalogue
 * and changes only what is absent, so running an upgrade again leaves finished parts alone. The
 * helpers open no transaction themselves; they return false or nullopt and leave the cause on the
 * connection, where izvrsi picks it up. The index questions are built apart from their execution,
 * so the same SQL can be asked without changing anything.
 */
#include "database/NadogradnjaPomoc.h"

#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/JednoCitanjeSeme.h"
#include "foundation/SqlIdentifier.h"
#include "foundation/SqlTipovi.h"
#include "foundation/Statement.h"
#include "foundation/Transaction.h"

namespace orsek::nadogradnja {

bool izvrsi(Connection& konekcija, const QString& procedura, PitanjaKorisniku& pitanja,
            const std::function<bool(Connection&)>& korak) {
  // The three conditions stop at the first failure: the step does not run without an active
  // transaction, and nothing is committed after a step that returned false.
  Transaction transakcija(konekcija);
  if (transakcija.isActive() && korak(konekcija) && transakcija.commit()) return true;
  // The rollback may run statements of its own: keep the cause for the report.
  const int broj = konekcija.lastErrorNumber();
  const QString opis = konekcija.lastErrorText();
  transakcija.rollback();
  // Puts the saved cause back, since greskaBaze reads it from the connection. A step may return
  // false without a database error; number 0 is then replaced, so that the report still carries a
  // failure.
  konekcija.recordFailure(broj != 0 ? broj : kProviderFailure, opis);
  pitanja.prijavi(greskaBaze(procedura, konekcija));
  return false;
}

// PostgreSQL folds unquoted names to lower case: a column added as KontirId is listed as kontirid,
// and an exact comparison would try to add it again.
bool imaKolonu(const QStringList& kolone, const QString& ime) {
  return kolone.contains(ime, Qt::CaseInsensitive);
}

QString imeUSql(DbKind vrsta, const QString& ime) {
  // "Do" is a reserved word of PostgreSQL; SQLite takes it as a name.
  if (vrsta == DbKind::Server && ime.compare(QLatin1String("Do"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("\"do\"");
  return ime;
}

bool dodajKolone(Connection& konekcija, const QString& tabela, const std::vector<NovaKolona>& kolone,
                 QStringList& dodate) {
  const DbKind vrsta = konekcija.kind();
  // Read once, before the loop, so `kolone` must not name the same column twice: the second ALTER
  // TABLE would fail.
  const QStringList postojece = tableColumns(konekcija, tabela);
  QStringList punjenja;
  for (const NovaKolona& kolona : kolone) {
    if (imaKolonu(postojece, kolona.ime)) continue;
    const QString ime = imeUSql(vrsta, kolona.ime);
    const QString tip = vrsta == DbKind::Server ? kolona.tipServer : kolona.tipUgradjena;
    if (!konekcija.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(tabela, ime, tip))) return false;
    if (vrsta == DbKind::Server && !kolona.opis.isEmpty()) {
      QString opis = kolona.opis;
      // COMMENT ON takes no bound parameters, so the text stands in the statement as a literal and
      // its apostrophes are doubled.
      opis.replace(QLatin1Char('\''), QLatin1String("''"));
      if (!konekcija.execute(QStringLiteral("COMMENT ON COLUMN %1.%2 IS '%3'").arg(tabela, ime, opis))) return false;
    }
    if (!kolona.punjenje.isEmpty()) punjenja << QStringLiteral("%1 = %2").arg(ime, kolona.punjenje);
    // The plain name, not the quoted one of imeUSql, so callers can compare it with the names they
    // passed in.
    dodate << kolona.ime;
  }
  if (punjenja.isEmpty()) return true;
  // One UPDATE fills all the new columns in every row, as in "SET A = 0, B = C * 2". Its right
  // sides see the row as it was before the update, so a filling cannot build on another column's
  // filling from the same call.
  return konekcija.execute(QStringLiteral("UPDATE %1 SET %2").arg(tabela, punjenja.join(QStringLiteral(", "))));
}

QString tipNovca(DbKind vrsta) {
  return TipNovcaSql(vrsta) + QStringLiteral(" DEFAULT 0");
}

QString tipDatuma(DbKind vrsta) {
  return TipDatumaSql(vrsta);
}

QString tipTeksta(int duzina) {
  return QStringLiteral("VARCHAR(%1)").arg(duzina);
}

QString tipLogicki(DbKind vrsta) {
  return TipLogickiSql(vrsta) + QStringLiteral(" DEFAULT ") + nulaLogicka(vrsta);
}

// PostgreSQL does not accept the number 0 as the default of a boolean column, hence a literal for
// each kind.
QString nulaLogicka(DbKind vrsta) {
  return vrsta == DbKind::Server ? QStringLiteral("FALSE") : QStringLiteral("0");
}

}  // namespace orsek::nadogradnja

namespace orsek::nadogradnja {

Proba probaIndeksa(DbKind vrsta, const QString& tabela, const QString& indeks, bool biloKoji) {
  // With 1 the name condition holds for every index of the table. The name stays bound either way,
  // so both forms take the same two parameters.
  const QString svaki = biloKoji ? QStringLiteral("1") : QStringLiteral("0");
  if (vrsta == DbKind::Server) {
    // The table as its name finds it; the catalogue's own tables answer at
    // once, where the view of indexes takes a while.
    return {QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_index x JOIN pg_catalog.pg_class i ON i.oid = "
                           "x.indexrelid WHERE x.indrelid = to_regclass(lower(?::text)) AND (%1 = 1 OR i.relname = "
                           "lower(?::text))")
                .arg(svaki),
            {tabela, indeks}};
  }
  return {QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND lower(tbl_name) = lower(?) AND "
                         "(%1 = 1 OR lower(name) = lower(?))")
              .arg(svaki),
          {tabela, indeks}};
}

Proba probaKljuca(DbKind vrsta, const JedinstveniKljuc& kljuc) {
  // A key over every row is a constraint of a new table, an index of another
  // name: any index of the table stands for it. A key over some rows only
  // exists under its own name.
  return probaIndeksa(vrsta, kljuc.tabela, kljuc.indeks, kljuc.uslov.isEmpty());
}

QString sqlKljuca(const JedinstveniKljuc& kljuc) {
  QString sql = QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)").arg(kljuc.indeks, kljuc.tabela, kljuc.kolone);
  if (!kljuc.uslov.isEmpty()) sql += QStringLiteral(" WHERE ") + kljuc.uslov;
  return sql;
}

namespace {

/// Whether `tabela` has the index `indeks` or, with `biloKoji`, any index;
/// nullopt on a failure.
std::optional<bool> imaIndeks(Connection& c, const QString& tabela, const QString& indeks, bool biloKoji) {
  const std::optional<QVariant> indeksa = Procitaj(c, probaIndeksa(c.kind(), tabela, indeks, biloKoji));
  if (!indeksa) return std::nullopt;
  return indeksa->toInt() > 0;
}

}  // namespace

QString sqlIndeksa(const Indeks& indeks) {
  return QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(indeks.indeks, indeks.tabela, indeks.kolone);
}

bool dodajIndeks(Connection& c, const Indeks& indeks) {
  const std::optional<bool> ima = imaIndeks(c, indeks.tabela, indeks.indeks, false);
  // A failed probe gives false without trying to create the index.
  return ima && (*ima || c.execute(sqlIndeksa(indeks)));
}

std::optional<bool> postojiIndeks(Connection& c, const QString& tabela, const QString& indeks) {
  return imaIndeks(c, tabela, indeks, false);
}

bool dodajJedinstveniKljuc(Connection& c, const JedinstveniKljuc& kljuc, QStringList& dvostruki) {
  const std::optional<QVariant> indeksa = Procitaj(c, probaKljuca(c.kind(), kljuc));
  if (!indeksa) return false;
  if (indeksa->toInt() > 0) return true;
  // The same condition as in sqlKljuca, so the search covers just the rows the index would.
  const QString gde = kljuc.uslov.isEmpty() ? QString() : QStringLiteral(" WHERE ") + kljuc.uslov;
  Statement isti(c, QStringLiteral("SELECT %1 FROM %2%3 GROUP BY %1 HAVING COUNT(*) > 1 ORDER BY %1")
                        .arg(kljuc.kolone, kljuc.tabela, gde));
  if (!isti.execute()) return false;
  // Counts the selected columns by commas: "Godina, Mesec" has one, so two values are read. The
  // key must therefore list plain column names, not expressions with commas of their own.
  const int kolona = static_cast<int>(kljuc.kolone.count(u',')) + 1;
  while (isti.next()) {
    QStringList vrednosti;
    for (int i = 0; i < kolona; ++i) vrednosti << isti.value(i).toString();
    dvostruki << vrednosti.join(u'/');
  }
  // Duplicates are not a failure: the result is true and the caller learns of them from
  // `dvostruki`. That list must come in empty, as entries left from another key would keep this
  // index from being made.
  return dvostruki.isEmpty() ? c.execute(sqlKljuca(kljuc)) : true;
}

}  // namespace orsek::nadogradnja
