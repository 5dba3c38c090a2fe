// What every IOPPD report of a run ends with, whichever way it was filled.

#include "recap/DovrsenjeIOPPD.h"

#include "foundation/Connection.h"
#include "foundation/Money.h"
#include "foundation/Statement.h"

#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace orsek {
namespace {

/// A piece of an SQL text with the values of its "?" marks, in order.
struct DeoSql {
  QString sql;
  QVariantList vrednosti;
  DeoSql() = default;
  DeoSql(const char* tekst, QVariantList v = {}) : sql(QLatin1String(tekst)), vrednosti(std::move(v)) {}
  explicit DeoSql(QString tekst, QVariantList v = {}) : sql(std::move(tekst)), vrednosti(std::move(v)) {}
};

DeoSql operator+(DeoSql a, const DeoSql& b) {
  a.sql += b.sql;
  a.vrednosti += b.vrednosti;
  return a;
}

/// What the rules ask of a row's payment basis, over the basis's own
/// columns: the same words serve a statement's subquery and the read of the
/// bases' facts. kJeSkaliran is bound to false (a basis not known to be
/// scaled is not).
const QLatin1String kJeSkaliran("Skaliran <> ?");
const QLatin1String kImaOsnovicu("Osnovica <> 0");

/// The facts of the payment bases the rules ask about, read once for a read
/// of every row (procitajOsnove()).
struct PodaciOsnova {
  QVariantList skalirani;                               ///< the scaled bases
  QVariantList saOsnovicom;                             ///< the bases whose base is not 0
  std::vector<std::pair<QVariant, QVariant>> osnovice;  ///< each basis that has a base, with it
};

std::optional<PodaciOsnova> procitajOsnove(Connection& k) {
  Statement s(k, QStringLiteral("SELECT OsnovID, CASE WHEN %1 THEN 1 ELSE 0 END, CASE WHEN %2 THEN 1 ELSE 0 END, "
                                "Osnovica FROM IOPPDOsnov")
                     .arg(kJeSkaliran, kImaOsnovicu));
  if (!s.execute({false})) return std::nullopt;
  PodaciOsnova p;
  while (s.next()) {
    const QVariant osnov = s.value(0).toInt();
    if (s.value(1).toInt() != 0) p.skalirani << osnov;
    if (s.value(2).toInt() != 0) p.saOsnovicom << osnov;
    if (const std::optional<Money> osnovica = Money::fromVariant(s.value(3)))
      p.osnovice.emplace_back(osnov, QVariant::fromValue(*osnovica));
  }
  return p;
}

/// Whether the row's basis is one of `osnovi`.
DeoSql uOsnovima(const QVariantList& osnovi) {
  if (osnovi.isEmpty()) return DeoSql("1 = 0");
  return DeoSql(QStringLiteral("OsnovID IN (%1)").arg(QStringList(osnovi.size(), QStringLiteral("?")).join(u", ")),
                osnovi);
}

/// The base of the row's basis out of `osnovice`; null for a basis without one.
DeoSql osnovicaOsnova(const std::vector<std::pair<QVariant, QVariant>>& osnovice) {
  if (osnovice.empty()) return DeoSql("NULL");
  DeoSql d("CASE OsnovID");
  for (const auto& [osnov, osnovica] : osnovice) d = d + DeoSql(" WHEN ? THEN CAST(? AS NUMERIC)", {osnov, osnovica});
  return d + " END";
}

/// The completion's rules over one row. `prvo` is the header of the run's
/// payment when its scaled rows lose their tax (null otherwise). The row's
/// basis is asked about through subqueries by its key or, with `osnovi`,
/// by the facts of the bases read before: a read that asks of every row
/// then joins nothing and holds no subquery, and the server may share its
/// scan among its workers.
struct Pravila {
  Pravila(const QVariant& prvo, const PodaciOsnova* osnovi) : skaliraniBezPoreza(!prvo.isNull()) {
    const DeoSql jeSkaliran =
        osnovi
            ? uOsnovima(osnovi->skalirani)
            : DeoSql(QStringLiteral("OsnovID IN (SELECT OsnovID FROM IOPPDOsnov WHERE %1)").arg(kJeSkaliran), {false});
    const DeoSql osnovica = osnovi ? osnovicaOsnova(osnovi->osnovice)
                                   : DeoSql("(SELECT o.Osnovica FROM IOPPDOsnov o WHERE o.OsnovID = IOPPD.OsnovID)");
    const DeoSql imaOsnovicu =
        osnovi ? uOsnovima(osnovi->saOsnovicom)
               : DeoSql(QStringLiteral("EXISTS (SELECT 1 FROM IOPPDOsnov o WHERE o.OsnovID = IOPPD.OsnovID AND o.%1)")
                            .arg(kImaOsnovicu));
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
  const Pravila p(prvo, nullptr);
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

bool DovrsenjeIOPPD::uslovZaRedoveObracuna(Connection& k, std::optional<UslovDovrsenja>& uslov) const {
  uslov.reset();
  if (!m_prvoJeObracuna) return true;
  const std::optional<PodaciOsnova> osnovi = procitajOsnove(k);
  if (!osnovi) return false;
  const DeoSql d = Pravila(m_prvo, &*osnovi).menja(std::nullopt);
  uslov = UslovDovrsenja{d.sql, d.vrednosti};
  return true;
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
