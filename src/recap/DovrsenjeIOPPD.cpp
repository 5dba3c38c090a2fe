// What every IOPPD report of a run ends with, whichever way it was filled.

#include "recap/DovrsenjeIOPPD.h"

#include "foundation/Connection.h"

#include <QStringList>

#include <optional>

namespace orsek {
namespace {

/// A piece of an SQL text with the values of its "?" marks, in order.
struct DeoSql {
  QString sql;
  QVariantList vrednosti;
  DeoSql(const char* tekst, QVariantList v = {}) : sql(QLatin1String(tekst)), vrednosti(std::move(v)) {}
  explicit DeoSql(QString tekst) : sql(std::move(tekst)) {}
};

DeoSql operator+(DeoSql a, const DeoSql& b) {
  a.sql += b.sql;
  a.vrednosti += b.vrednosti;
  return a;
}

/// The completion's statement for run `broj`. `prvo` is the month's first
/// header when its scaled rows lose their tax (null otherwise); the run's
/// headers are those of IOPDobr with its number, but for `osim` when set.
DeoSql naredbaDovrsenja(int broj, const QVariant& prvo, const std::optional<int>& osim) {
  const bool skaliraniBezPoreza = !prvo.isNull();
  DeoSql zaglavljaObracuna("SELECT ZaglavljeID FROM IOPDobr WHERE Broj = ?", {broj});
  if (osim) zaglavljaObracuna = zaglavljaObracuna + DeoSql(" AND ZaglavljeID <> ?", {*osim});
  const DeoSql obracuna = "ZaglavljeID IN (" + zaglavljaObracuna + ")";
  const DeoSql skaliran = DeoSql("(ZaglavljeID = ? AND OsnovID <> 97 ", {prvo}) +
                          DeoSql("AND OsnovID IN (SELECT OsnovID FROM IOPPDOsnov WHERE Skaliran <> ?))", {false});
  const DeoSql gubiPorez = skaliran + " AND (Porez <> 0 OR Prirez <> 0)";
  const DeoSql osnov97 =
      DeoSql("ZaglavljeID = ? AND OsnovID = 97 AND (KontirId IS NULL OR KontirId <> '297' OR Neto <> 0)", {prvo});
  // The tax a row has once its scaled basis has lost it.
  const DeoSql porez = skaliraniBezPoreza ? "CASE WHEN " + skaliran + " THEN 0 ELSE Porez END" : DeoSql("Porez");
  const DeoSql netoIzBruta =
      "ROUND(Bruto * 1.0 / (SELECT o.Osnovica FROM IOPPDOsnov o WHERE o.OsnovID = IOPPD.OsnovID), 2) - "
      "(PIO + Zdravstvo + Nezaposleni + " +
      porez + ")";
  QStringList kodovi;
  for (int osnov : kOsnoviBezNeta) kodovi << QString::number(osnov);
  const DeoSql bezNeta = DeoSql("OsnovID IN (") + DeoSql(kodovi.join(QStringLiteral(", "))) + ")";
  // A row whose net from the gross is still 0 is left alone.
  const DeoSql netoPogresan = "((" + bezNeta + " AND Neto <> 0) OR (Neto = 0 AND NOT (" + bezNeta +
                              ") AND EXISTS (SELECT 1 FROM IOPPDOsnov o WHERE o.OsnovID = IOPPD.OsnovID AND "
                              "o.Osnovica <> 0) AND " +
                              netoIzBruta + " <> 0))";
  const char* bezGrupe = "KontirId IS NULL AND OsnovID > 1";

  DeoSql naredba("UPDATE IOPPD SET ");
  if (skaliraniBezPoreza)
    naredba = naredba + "Porez = CASE WHEN " + gubiPorez + " THEN 0 ELSE Porez END, Prirez = CASE WHEN " + gubiPorez +
              " THEN 0 ELSE Prirez END, ";
  const DeoSql neto97 = skaliraniBezPoreza ? "WHEN " + osnov97 + " THEN 0 " : DeoSql("");
  const DeoSql grupa97 = skaliraniBezPoreza ? "WHEN " + osnov97 + " THEN '297' " : DeoSql("");
  naredba = naredba + "Neto = CASE " + neto97 + "WHEN " + obracuna + " AND " + netoPogresan + " THEN CASE WHEN " +
            bezNeta + " THEN 0 ELSE " + netoIzBruta + " END ELSE Neto END, KontirId = CASE " + grupa97 + "WHEN " +
            obracuna + " AND " + bezGrupe + " THEN CAST(200 + OsnovID AS VARCHAR(3)) ELSE KontirId END WHERE ";
  // Every case below lies in the month's first header or in the run's own:
  // said once up front, the rows are found by their header's key, however
  // many months stand beside them.
  naredba = naredba + "ZaglavljeID IN (" + zaglavljaObracuna;
  if (skaliraniBezPoreza) naredba = naredba + DeoSql(" OR ZaglavljeID = ?", {prvo});
  naredba = naredba + ") AND (";
  if (skaliraniBezPoreza) naredba = naredba + gubiPorez + " OR " + osnov97 + " OR ";
  return naredba + "(" + obracuna + " AND (" + netoPogresan + " OR " + bezGrupe + ")))";
}

}  // namespace

bool DovrsiIOPPD(Connection& k, int broj, const QString& godina, const QString& mesec) {
  QVariant zaglavlje;  // the month's header whose scaled rows lose their tax
  if (SkaliraniBezPoreza(godina)) {
    const auto prvo = k.scalar(QStringLiteral("SELECT MIN(ZaglavljeID) FROM IOPDobr WHERE Godina = ? AND Mjesec = ?"),
                               {godina, mesec});
    if (!prvo) return false;
    if (prvo->isValid()) zaglavlje = *prvo;
  }
  const DeoSql naredba = naredbaDovrsenja(broj, zaglavlje, std::nullopt);
  return k.execute(naredba.sql, naredba.vrednosti);
}

bool DovrsiIOPPDIzvan(Connection& k, int broj, int zaglavlje) {
  // The first header's own rules touch only that header's rows.
  const DeoSql naredba = naredbaDovrsenja(broj, QVariant(), zaglavlje);
  return k.execute(naredba.sql, naredba.vrednosti);
}

}  // namespace orsek
