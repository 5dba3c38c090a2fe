/*
 * Builds the queries behind the master-data windows and opens the caller's recordset with them.
 * The two openers meant for editing also name the table and key that a save goes to, and they do
 * so only after the open has succeeded.
 */
#include "masterdata/CitanjeMaticnih.h"

#include "foundation/Connection.h"
#include "foundation/Recordset.h"
#include "foundation/SqlTipovi.h"

namespace orsek {

bool OtvoriSifarnikRadnika(Connection& k, const QString& kolona, Recordset& rs) {
  struct Sifarnik {
    const char* kolona;
    const char* upit;
  };
  static const Sifarnik kSifarnici[] = {{"RadnoMesto", "SELECT * FROM RadnaMesta ORDER BY RadnoMesto"},
                                        {"Kvalifikacija", "SELECT * FROM Kvalifikacije ORDER BY Kvalifikacija"},
                                        {"Opstina", "SELECT * FROM Opstine ORDER BY Opstina"},
                                        {"Banka", "SELECT * FROM Banke ORDER BY Banka"}};
  // The column name only picks one of the fixed statements and never enters the SQL text. A name
  // outside the list leaves rs untouched.
  for (const Sifarnik& s : kSifarnici)
    if (kolona == QLatin1String(s.kolona)) return rs.open(k, QString::fromLatin1(s.upit));
  return false;
}

bool OtvoriRegistarRadnika(Connection& k, const QStringList& kolone, bool samoAktivni, Recordset& rs) {
  // A row whose Aktivan is null is left out too, since a comparison with null is not true in SQL.
  const QString uslov =
      samoAktivni ? QStringLiteral(" WHERE Aktivan <> ") + LogickaVrednostSql(k.kind(), false) : QString();
  if (!rs.open(k,
               QStringLiteral("SELECT %1 FROM Radnik%2 ORDER BY Radnik").arg(kolone.join(QStringLiteral(", ")), uslov)))
    return false;
  rs.setUpdateTarget(QStringLiteral("Radnik"), {QStringLiteral("Radnik")});
  return true;
}

bool OtvoriStopeDoprinosa(Connection& k, const QStringList& izrazi, Recordset& rs) {
  if (!rs.open(k, QStringLiteral("SELECT %1 FROM Doprinosi LEFT JOIN DoprinosiSifre ON "
                                 "Doprinosi.Doprinos = DoprinosiSifre.Doprinos "
                                 "ORDER BY Doprinosi.Opstina, Doprinosi.Doprinos")
                      .arg(izrazi.join(QStringLiteral(", ")))))
    return false;
  // The key takes its names from the result, so izrazi must begin with the rate's municipality and
  // code.
  rs.setUpdateTarget(QStringLiteral("Doprinosi"), {rs.fieldName(0), rs.fieldName(1)});
  return true;
}

}  // namespace orsek
