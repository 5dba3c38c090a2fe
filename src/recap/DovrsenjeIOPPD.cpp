// What every IOPPD report of a run ends with, whichever way it was filled.

#include "recap/DovrsenjeIOPPD.h"

#include "foundation/Connection.h"
#include "foundation/Recordset.h"

#include <QStringList>

#include <optional>

namespace orsek {
namespace {

/// A piece of an SQL text with the values of its "?" marks, in order.
struct DeoSql {
  QString sql;
  QVariantList vrednosti;
  DeoSql() = default;
  DeoSql(const char* tekst, QVariantList v = {}) : sql(QLatin1String(tekst)), vrednosti(std::move(v)) {}
  explicit DeoSql(QString tekst) : sql(std::move(tekst)) {}
};

DeoSql operator+(DeoSql a, const DeoSql& b) {
  a.sql += b.sql;
  a.vrednosti += b.vrednosti;
  return a;
}

/// The completion's rules over one row. `prvo` is the header of the run's
/// payment when its scaled rows lose their tax (null otherwise).
struct Pravila {
  explicit Pravila(const QVariant& prvo) : skaliraniBezPoreza(!prvo.isNull()) {
    const DeoSql skaliran = DeoSql("(ZaglavljeID = ? AND OsnovID <> 97 ", {prvo}) +
                            DeoSql("AND OsnovID IN (SELECT OsnovID FROM IOPPDOsnov WHERE Skaliran <> ?))", {false});
    gubiPorez = skaliran + " AND (Porez <> 0 OR Prirez <> 0)";
    osnov97 =
        DeoSql("ZaglavljeID = ? AND OsnovID = 97 AND (KontirId IS NULL OR KontirId <> '297' OR Neto <> 0)", {prvo});
    // The tax a row has once its scaled basis has lost it.
    const DeoSql porez = skaliraniBezPoreza ? "CASE WHEN " + skaliran + " THEN 0 ELSE Porez END" : DeoSql("Porez");
    netoIzBruta =
        "ROUND(Bruto * 1.0 / (SELECT o.Osnovica FROM IOPPDOsnov o WHERE o.OsnovID = IOPPD.OsnovID), 2) - "
        "(PIO + Zdravstvo + Nezaposleni + " +
        porez + ")";
    QStringList kodovi;
    for (int osnov : kOsnoviBezNeta) kodovi << QString::number(osnov);
    bezNeta = DeoSql("OsnovID IN (") + DeoSql(kodovi.join(QStringLiteral(", "))) + ")";
    // A row whose net from the gross is still 0 is left alone.
    netoPogresan = "((" + bezNeta + " AND Neto <> 0) OR (Neto = 0 AND NOT (" + bezNeta +
                   ") AND EXISTS (SELECT 1 FROM IOPPDOsnov o WHERE o.OsnovID = IOPPD.OsnovID AND "
                   "o.Osnovica <> 0) AND " +
                   netoIzBruta + " <> 0))";
  }

  /// Whether a row needs anything, `obracuna` saying that it is one of the
  /// run's own (empty when every row asked about is).
  DeoSql menja(const std::optional<DeoSql>& obracuna) const {
    const DeoSql svoje = "(" + netoPogresan + " OR " + DeoSql(kBezGrupe) + ")";
    DeoSql uslov = obracuna ? "(" + *obracuna + " AND " + svoje + ")" : svoje;
    if (skaliraniBezPoreza) uslov = gubiPorez + " OR " + osnov97 + " OR " + uslov;
    return uslov;
  }

  static constexpr const char* kBezGrupe = "KontirId IS NULL AND OsnovID > 1";
  bool skaliraniBezPoreza;
  DeoSql gubiPorez, osnov97, netoIzBruta, bezNeta, netoPogresan;
};

/// The completion's statement for run `broj`. `prvo` is the payment's
/// header when its scaled rows lose their tax (null otherwise); the run's
/// headers are those of IOPDobr with its number, but for `osim` when set.
DeoSql naredbaDovrsenja(int broj, const QVariant& prvo, const std::optional<int>& osim) {
  const Pravila p(prvo);
  DeoSql zaglavljaObracuna("SELECT ZaglavljeID FROM IOPDobr WHERE Broj = ?", {broj});
  if (osim) zaglavljaObracuna = zaglavljaObracuna + DeoSql(" AND ZaglavljeID <> ?", {*osim});
  const DeoSql obracuna = "ZaglavljeID IN (" + zaglavljaObracuna + ")";

  DeoSql naredba("UPDATE IOPPD SET ");
  if (p.skaliraniBezPoreza)
    naredba = naredba + "Porez = CASE WHEN " + p.gubiPorez + " THEN 0 ELSE Porez END, Prirez = CASE WHEN " +
              p.gubiPorez + " THEN 0 ELSE Prirez END, ";
  const DeoSql neto97 = p.skaliraniBezPoreza ? "WHEN " + p.osnov97 + " THEN 0 " : DeoSql("");
  const DeoSql grupa97 = p.skaliraniBezPoreza ? "WHEN " + p.osnov97 + " THEN '297' " : DeoSql("");
  naredba = naredba + "Neto = CASE " + neto97 + "WHEN " + obracuna + " AND " + p.netoPogresan + " THEN CASE WHEN " +
            p.bezNeta + " THEN 0 ELSE " + p.netoIzBruta + " END ELSE Neto END, KontirId = CASE " + grupa97 + "WHEN " +
            obracuna + " AND " + Pravila::kBezGrupe +
            " THEN CAST(200 + OsnovID AS VARCHAR(3)) ELSE KontirId END WHERE ";
  // Every case below lies in the payment's header or in the run's own:
  // said once up front, the rows are found by their header's key, however
  // many months stand beside them.
  naredba = naredba + "ZaglavljeID IN (" + zaglavljaObracuna;
  if (p.skaliraniBezPoreza) naredba = naredba + DeoSql(" OR ZaglavljeID = ?", {prvo});
  return naredba + ") AND (" + p.menja(obracuna) + ")";
}

}  // namespace

bool DovrsenjeIOPPD::pripremi(Connection& k, int broj, const QString& godina, const QString& mesec) {
  m_broj = broj;
  m_prvo = QVariant();
  m_prvoJeObracuna = true;
  if (!SkaliraniBezPoreza(godina)) return true;
  Recordset rs;
  if (!rs.open(k,
               QStringLiteral("SELECT MIN(ZaglavljeID) AS Prvo, MIN(CASE WHEN Broj = ? THEN ZaglavljeID END) AS "
                              "PrvoObracuna FROM IOPDobr WHERE Godina = ? AND Mjesec = ?"),
               {broj, godina, mesec}))
    return false;
  if (rs.eof() || rs.isNull(u"Prvo")) return true;
  // Each payment of a month has a header of its own, whose scaled rows lose
  // their tax to its basis-97 rows; a run without one of its own (its rows
  // in a header made by hand) has them in the month's first.
  m_prvoJeObracuna = !rs.isNull(u"PrvoObracuna");
  m_prvo = rs.value(m_prvoJeObracuna ? u"PrvoObracuna" : u"Prvo");
  return true;
}

std::optional<std::pair<QString, QVariantList>> DovrsenjeIOPPD::uslovZaRedoveObracuna() const {
  if (!m_prvoJeObracuna) return std::nullopt;
  const DeoSql uslov = Pravila(m_prvo).menja(std::nullopt);
  return std::make_pair(uslov.sql, uslov.vrednosti);
}

bool DovrsenjeIOPPD::izvrsi(Connection& k) const {
  const DeoSql naredba = naredbaDovrsenja(m_broj, m_prvo, std::nullopt);
  return k.execute(naredba.sql, naredba.vrednosti);
}

bool DovrsiIOPPD(Connection& k, int broj, const QString& godina, const QString& mesec) {
  DovrsenjeIOPPD dovrsenje;
  return dovrsenje.pripremi(k, broj, godina, mesec) && dovrsenje.izvrsi(k);
}

bool DovrsiIOPPDIzvan(Connection& k, int broj, int zaglavlje) {
  // The first header's own rules touch only that header's rows.
  const DeoSql naredba = naredbaDovrsenja(broj, QVariant(), zaglavlje);
  return k.execute(naredba.sql, naredba.vrednosti);
}

}  // namespace orsek
