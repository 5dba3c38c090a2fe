// What every IOPPD report of a run ends with, whichever way it was filled.

#include "recap/DovrsenjeIOPPD.h"

#include "foundation/Connection.h"
#include "foundation/Statement.h"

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

/// Where the rules find the columns of a row's payment basis they ask
/// about (the basis is found by its key, so there is at most one).
enum class Osnov {
  /// Through a subquery by the row's basis: the statement has the report's
  /// rows alone.
  Podupitom,
  /// As columns of the basis joined to the row (kSpojOsnova): a read that
  /// asks of every row then holds no subquery per row, and the server may
  /// share its scan among its workers.
  Spojem
};

/// The join that Osnov::Spojem asks for, after the report's rows; its
/// columns are named apart from the report's, so that the rules still speak
/// of the report's own by their bare names.
const QLatin1String kSpojOsnova(
    "LEFT JOIN (SELECT OsnovID AS OsnovReda, Skaliran AS SkaliranOsnov, Osnovica AS OsnovicaOsnova "
    "FROM IOPPDOsnov) Osnova ON Osnova.OsnovReda = IOPPD.OsnovID ");

/// The completion's rules over one row. `prvo` is the header of the run's
/// payment when its scaled rows lose their tax (null otherwise); `doOsnova`
/// says how the row's basis is reached.
struct Pravila {
  Pravila(const QVariant& prvo, Osnov doOsnova) : skaliraniBezPoreza(!prvo.isNull()) {
    const bool spojem = doOsnova == Osnov::Spojem;
    const DeoSql jeSkaliran = spojem
                                  ? DeoSql("SkaliranOsnov <> ?", {false})
                                  : DeoSql("OsnovID IN (SELECT OsnovID FROM IOPPDOsnov WHERE Skaliran <> ?)", {false});
    const DeoSql osnovica = spojem ? DeoSql("OsnovicaOsnova")
                                   : DeoSql("(SELECT o.Osnovica FROM IOPPDOsnov o WHERE o.OsnovID = IOPPD.OsnovID)");
    const DeoSql imaOsnovicu =
        spojem ? DeoSql("OsnovicaOsnova <> 0")
               : DeoSql("EXISTS (SELECT 1 FROM IOPPDOsnov o WHERE o.OsnovID = IOPPD.OsnovID AND o.Osnovica <> 0)");
    const DeoSql skaliran = DeoSql("(ZaglavljeID = ? AND OsnovID <> 97 AND ", {prvo}) + jeSkaliran + ")";
    // Each rule asks first what rules out most rows at least cost: a read
    // asks them of every row of the run.
    gubiPorez = "(Porez <> 0 OR Prirez <> 0) AND " + skaliran;
    osnov97 =
        DeoSql("OsnovID = 97 AND ZaglavljeID = ? AND (KontirId IS NULL OR KontirId <> '297' OR Neto <> 0)", {prvo});
    // The tax a row has once its scaled basis has lost it.
    const DeoSql porez = skaliraniBezPoreza ? "CASE WHEN " + skaliran + " THEN 0 ELSE Porez END" : DeoSql("Porez");
    netoIzBruta = "ROUND(Bruto * 1.0 / " + osnovica + ", 2) - (PIO + Zdravstvo + Nezaposleni + " + porez + ")";
    QStringList kodovi;
    for (int osnov : kOsnoviBezNeta) kodovi << QString::number(osnov);
    bezNeta = DeoSql("OsnovID IN (") + DeoSql(kodovi.join(QStringLiteral(", "))) + ")";
    // A row whose net from the gross is still 0 is left alone.
    netoPogresan = "((" + bezNeta + " AND Neto <> 0) OR (Neto = 0 AND NOT (" + bezNeta + ") AND " + imaOsnovicu +
                   " AND " + netoIzBruta + " <> 0))";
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
  const Pravila p(prvo, Osnov::Podupitom);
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
  // One statement rather than a cursor: a recapitulation asks it each time.
  Statement s(k, QStringLiteral("SELECT MIN(ZaglavljeID), MIN(CASE WHEN Broj = ? THEN ZaglavljeID END) FROM IOPDobr "
                                "WHERE Godina = ? AND Mjesec = ?"));
  if (!s.execute({broj, godina, mesec})) return false;
  if (!s.next() || s.value(0).isNull()) return true;
  // Each payment of a month has a header of its own, whose scaled rows lose
  // their tax to its basis-97 rows; a run without one of its own (its rows
  // in a header made by hand) has them in the month's first.
  const QVariant prvoObracuna = s.value(1);
  m_prvoJeObracuna = !prvoObracuna.isNull();
  m_prvo = m_prvoJeObracuna ? prvoObracuna : s.value(0);
  return true;
}

std::optional<UslovDovrsenja> DovrsenjeIOPPD::uslovZaRedoveObracuna() const {
  if (!m_prvoJeObracuna) return std::nullopt;
  const DeoSql uslov = Pravila(m_prvo, Osnov::Spojem).menja(std::nullopt);
  return UslovDovrsenja{kSpojOsnova, uslov.sql, uslov.vrednosti};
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
