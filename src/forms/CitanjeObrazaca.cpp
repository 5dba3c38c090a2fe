/*
 * Runs the queries and the one insert that the form window needs on Koef, UZ and the monthly form
 * tables. The openers fill a Recordset owned by the caller and return false as soon as the query
 * fails. Those meant for editing then call setUpdateTarget with the table and the columns that
 * identify a row; the others stop after opening, so their rows have no table to be written back
 * to.
 */
#include "forms/CitanjeObrazaca.h"

#include "foundation/Connection.h"
#include "foundation/Recordset.h"

#include <QStringList>

namespace orsek {

std::optional<int> BrojGrupaKoeficijenata(Connection& k) {
  const std::optional<QVariant> redova = k.scalar(QStringLiteral("SELECT COUNT(*) FROM Koef"));
  if (!redova) return std::nullopt;
  return redova->toInt();
}

bool DodajPraznuGrupuKoeficijenata(Connection& k) {
  return k.execute(QStringLiteral("INSERT INTO Koef (brrad, izn) VALUES (0, 0)"));
}

bool OtvoriGrupeKoeficijenata(Connection& k, Recordset& rs) {
  return rs.open(k, QStringLiteral("SELECT * FROM Koef ORDER BY Grupa"));
}

bool OtvoriRedUZ(Connection& k, Recordset& rs) {
  if (!rs.open(k, QStringLiteral("SELECT * FROM UZ"))) return false;
  // With no separate key column in use, a row is found again by all twelve figures together, so a
  // figure column added to UZ belongs in this list too.
  rs.setUpdateTarget(
      QStringLiteral("UZ"),
      {QStringLiteral("AOP1"), QStringLiteral("AOP1p"), QStringLiteral("AOP3"), QStringLiteral("AOP3p"),
       QStringLiteral("AOP9"), QStringLiteral("AOP9p"), QStringLiteral("AOP10"), QStringLiteral("AOP10p"),
       QStringLiteral("AOP15"), QStringLiteral("AOP15p"), QStringLiteral("AOP16"), QStringLiteral("AOP16p")});
  return true;
}

bool OtvoriRedObrasca(Connection& k, const QString& tabela, const QString& kolone, const QString& godina,
                      const QString& mesec, Recordset& rs) {
  // Placeholders bind values only, so the table and column names go into the text and must be
  // valid SQL names, while year and month are bound.
  if (!rs.open(k, QStringLiteral("SELECT %1 FROM %2 WHERE Godina = ? AND Mesec = ?").arg(kolone, tabela),
               {godina, mesec}))
    return false;
  rs.setUpdateTarget(tabela, {QStringLiteral("Godina"), QStringLiteral("Mesec")});
  return true;
}

bool OtvoriEvidencijuOPD1(Connection& k, Recordset& rs) {
  if (!rs.open(k, QStringLiteral("SELECT Godina, Mesec, BrRadnika, Bruto, Porez, PorezPlacen FROM OPD1 "
                                 "ORDER BY Godina, Mesec")))
    return false;
  rs.setUpdateTarget(QStringLiteral("OPD1"), {QStringLiteral("Godina"), QStringLiteral("Mesec")});
  return true;
}

bool ProcitajRedObrasca(Connection& k, const QString& tabela, const QString& godina, const QString& mesec,
                        Recordset& rs) {
  return rs.open(k, QStringLiteral("SELECT * FROM %1 WHERE Godina = ? AND Mesec = ?").arg(tabela), {godina, mesec});
}

}  // namespace orsek
