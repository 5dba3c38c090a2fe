/*
 * Turns stored tables into text and compares that text with a file. ispisTabele asks the engine to
 * write each value as a literal, ispisBaze applies it to every table under a "== name" heading,
 * and uporediSaZlatnim checks a dump byte for byte or rewrites the file.
 */
#include "support/IspisTabele.h"

#include "foundation/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace orsek::test {

QString ispisTabele(Connection& connection, const QString& table, const QString& orderBy) {
  // A plain query of the driver, not the program's own layer: the dump must
  // not depend on the code it checks.
  QSqlQuery kolone(connection.database());
  // The condition is never true, so this yields the column names without reading a row.
  if (!kolone.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table))) return {};
  const QSqlRecord zapis = kolone.record();
  const bool server = connection.kind() == DbKind::Server;
  QStringList izrazi;
  QStringList imena;
  for (int i = 0; i < zapis.count(); ++i) {
    const QString ime = zapis.fieldName(i);
    imena << ime;
    // The names are quoted because PostgreSQL would otherwise fold them to lower case. A NULL
    // comes out as the bare word NULL, distinct from the quoted text 'NULL'.
    izrazi << (server ? QStringLiteral("quote_nullable(\"%1\")").arg(ime) : QStringLiteral("quote(\"%1\")").arg(ime));
  }
  QSqlQuery redovi(connection.database());
  redovi.setForwardOnly(true);
  if (!redovi.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(izrazi.join(u", "), table, orderBy))) return {};
  QString ispis;
  while (redovi.next()) {
    QStringList red;
    for (int i = 0; i < imena.size(); ++i) red << imena[i] + u'=' + redovi.value(i).toString();
    ispis += red.join(u'|') + u'\n';
  }
  return ispis;
}

QString ispisBaze(Connection& connection) {
  const bool server = connection.kind() == DbKind::Server;
  QSqlQuery tabele(connection.database());
  if (!tabele.exec(server ? QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = current_schema() "
                                           "ORDER BY tablename")
                          : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                           "'sqlite_%' ORDER BY name")))
    return {};
  QStringList imena;
  while (tabele.next()) imena << tabele.value(0).toString();
  QString ispis;
  for (const QString& tabela : imena) {
    QSqlQuery kolone(connection.database());
    if (!kolone.exec(QStringLiteral("SELECT * FROM \"%1\" WHERE 1 = 0").arg(tabela))) return {};
    QStringList redosled;
    // Three columns give "1, 2, 3". These positions mean the output columns, which hold literals,
    // so the order is by text and 10 precedes 2. Rows that tie in every column print the same
    // line, so their order cannot show.
    for (int i = 1; i <= kolone.record().count(); ++i) redosled << QString::number(i);
    // ispisTabele puts the table name into its SQL as given, so the quotes are added here.
    ispis += QStringLiteral("== ") + tabela + u'\n' +
             ispisTabele(connection, u'"' + tabela + u'"', redosled.join(QStringLiteral(", ")));
  }
  return ispis;
}

QString uporediSaZlatnim(const QString& dump, const QString& path) {
  const QByteArray novi = dump.toUtf8();
  if (qEnvironmentVariableIntValue("ORSEK_WRITE_GOLDEN") == 1) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(novi) != novi.size()) return QStringLiteral("cannot write ") + path;
    return {};
  }
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("no golden dump ") + path;
  const QByteArray stari = f.readAll();
  if (stari == novi) return {};
  const QList<QByteArray> a = stari.split('\n');
  const QList<QByteArray> b = novi.split('\n');
  for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
    const QByteArray x = a.value(i);
    const QByteArray y = b.value(i);
    if (x != y)
      return QStringLiteral("line %1 differs\n golden: %2\n now:    %3")
          .arg(i + 1)
          .arg(QString::fromUtf8(x), QString::fromUtf8(y));
  }
  // Reached when only line ends at the end of the text differ, as with "a" against "a\n": the
  // extra empty piece equals the missing one.
  return QStringLiteral("the dumps differ");
}

}  // namespace orsek::test
