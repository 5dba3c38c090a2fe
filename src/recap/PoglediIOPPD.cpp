#include "recap/PoglediIOPPD.h"

#include "foundation/Connection.h"
#include "foundation/Statement.h"
#include "recap/DoprinosiZaOsnovIsplate.h"

#include <QSet>

#include <optional>
#include <vector>

namespace orsek {
namespace {

// Every row of a report with its header and, when there is one, its basis.
const QLatin1String kSaZaglavljem("FROM IOPPD INNER JOIN IOPDobr ON IOPDobr.ZaglavljeID = IOPPD.ZaglavljeID ");
const QLatin1String kSaOsnovom("LEFT JOIN IOPPDOsnov ON IOPPDOsnov.OsnovID = IOPPD.OsnovID ");

// The sums every view carries after its gross.
const QLatin1String kZbirovi(
    "SUM(IOPPD.Porez) AS Porez, SUM(IOPPD.PIO) AS Pio, SUM(IOPPD.Zdravstvo) AS Zdravstvo, "
    "SUM(IOPPD.Nezaposleni) AS Nezaposleni, SUM(IOPPD.PPIO) AS PPio, SUM(IOPPD.PZdravstvo) AS PZdravstvo, "
    "SUM(IOPPD.PNezaposleni) AS PNezaposleni, SUM(IOPPD.PFondRada) AS PFondRada, SUM(IOPPD.Neto) AS Neto, "
    "SUM(IOPPD.Prirez) AS Prirez, SUM(IOPPD.BrutoKrizni) AS BrutoKrizni, SUM(IOPPD.PorezKrizni) AS PorezKrizni, "
    "IOPDobr.Iznos AS Invalidi, ");

// The columns every view sums.
const char* const kSabrani[] = {"Bruto",  "Porez",       "PIO",          "Zdravstvo", "Nezaposleni",
                                "PPIO",   "PZdravstvo",  "PNezaposleni", "PFondRada", "Neto",
                                "Prirez", "BrutoKrizni", "PorezKrizni"};

struct OpisPogleda {
  const char* ime;
  const char* zaglavlje;  ///< whose run, year and month: "IOPPD" or "IOPDobr"
  bool brutoBezKriznog;   ///< the crisis-tax gross is taken out of the gross
  const char* grupa;      ///< where the group code comes from
  bool saStatusom;        ///< one row per employee status
};

const OpisPogleda kOpisi[] = {
    {"IOPPDRekapZbirnoK", "IOPPD", false, "IOPPDOsnov", true},
    {"IOPPDRekapZbirnoKont", "IOPDobr", false, "IOPPDOsnov", true},
    {"IOPPDRekapZbirnoKont2017", "IOPDobr", false, "IOPPD", true},
    {"IOPPDRekapZbirnoKont2018", "IOPDobr", false, "IOPPD", true},
    {"IOPPDRekapZbirnoKont2019", "IOPDobr", true, "IOPPD", true},
    {"IOPPDRekapZbirnoKont2022", "IOPDobr", true, "IOPPD", true},
    {"IOPPDRekapZbirnoKont2023", "IOPDobr", true, "IOPPD", false},
};

const OpisPogleda* opis(const QString& ime) {
  for (const OpisPogleda& o : kOpisi)
    if (ime.compare(QLatin1String(o.ime), Qt::CaseInsensitive) == 0) return &o;
  return nullptr;
}

/// The names of the views the database has, in lower case; nullopt on a failure.
std::optional<QSet<QString>> postojeci(Connection& k) {
  const QString sql = k.kind() == DbKind::Server ? QStringLiteral(
                                                       "SELECT viewname FROM pg_catalog.pg_views "
                                                       "WHERE schemaname = ANY (current_schemas(false))")
                                                 : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view'");
  // Read in one statement, as every recapitulation asks it.
  Statement s(k, sql);
  if (!s.execute({})) return std::nullopt;
  QSet<QString> imena;
  while (s.next()) imena.insert(s.value(0).toString().toLower());
  return imena;
}

// The view's SELECT over the rows `uslov` picks out of its header column
// ("IOPPD" or "IOPDobr", as `%1` in the condition). `izvor` is the FROM
// clause the sums come from and `grupa` the group code's column in it.
QString zbiroviPogleda(const OpisPogleda& o, const QString& uslov, const QString& izvor, const QString& grupa,
                       const QString& dodatak = {}) {
  const QString z = QLatin1String(o.zaglavlje);
  // A crisis-tax gross that was never written counts as none.
  const QString bruto = o.brutoBezKriznog
                            ? QStringLiteral("SUM(IOPPD.Bruto) - COALESCE(SUM(IOPPD.BrutoKrizni), 0) AS Bruto, ")
                            : QStringLiteral("SUM(IOPPD.Bruto) AS Bruto, ");
  QString sql = QStringLiteral("SELECT %1.Broj, %1.Godina, %1.Mjesec, ").arg(z) + bruto + kZbirovi + grupa +
                (o.saStatusom ? QStringLiteral(", IOPPD.Status ") : QStringLiteral(", 1 AS Status ")) + dodatak;
  sql += izvor;
  sql += QStringLiteral("WHERE ") + uslov.arg(z) + u' ';
  sql += QStringLiteral("GROUP BY %1.Godina, %1.Mjesec, %1.Broj, %2, ").arg(z, grupa);
  if (o.saStatusom) sql += QStringLiteral("IOPPD.Status, ");
  sql += QStringLiteral("IOPDobr.Iznos");
  return sql;
}

QString grupaPogleda(const OpisPogleda& o) {
  return QLatin1String(o.grupa) + QStringLiteral(".KontirId");
}

/// The partial sums of one run's rows per header, group code and, where the
/// view has them, status and the rows' own run, year and month: the view's
/// sums are the sums of these.
QString delimicniZbirovi(const OpisPogleda& o, const QString& provera) {
  const bool izReda = QLatin1String(o.zaglavlje) == u"IOPPD";
  QString kljuc = QStringLiteral("IOPPD.ZaglavljeID, ") + grupaPogleda(o);
  if (o.saStatusom) kljuc += QStringLiteral(", IOPPD.Status");
  if (izReda) kljuc += QStringLiteral(", IOPPD.Broj, IOPPD.Godina, IOPPD.Mjesec");
  QString sql = QStringLiteral("SELECT ") + kljuc;
  for (const char* iznos : kSabrani) sql += QStringLiteral(", SUM(IOPPD.%1) AS %1").arg(QLatin1String(iznos));
  if (!provera.isEmpty()) sql += QStringLiteral(", SUM(CASE WHEN %1 THEN 1 ELSE 0 END) AS ZaDovrsenje").arg(provera);
  sql += QStringLiteral(" FROM IOPPD ");
  if (grupaPogleda(o).startsWith(u"IOPPDOsnov")) sql += kSaOsnovom;
  sql += izReda ? QStringLiteral("WHERE IOPPD.Broj = ? ")
                : QStringLiteral("WHERE IOPPD.ZaglavljeID IN (SELECT ZaglavljeID FROM IOPDobr WHERE Broj = ?) ");
  return sql + QStringLiteral("GROUP BY ") + kljuc;
}

}  // namespace

QString SqlPogledaIOPPD(const QString& ime) {
  const OpisPogleda* o = opis(ime);
  if (o == nullptr) return {};
  // The basis is found by its key: joined or not, it adds no row.
  return QStringLiteral("CREATE VIEW %1 AS ").arg(ime) + zbiroviPogleda(*o, QStringLiteral("%1.Broj IS NOT NULL"),
                                                                        QString(kSaZaglavljem) + kSaOsnovom,
                                                                        grupaPogleda(*o));
}

QString SqlZbiroviObracuna(const QString& ime, const QString& provera) {
  const OpisPogleda* o = opis(ime);
  if (o == nullptr) return {};
  // The condition speaks of the report's own columns, by their bare names,
  // over the rows of the run's headers.
  if (!provera.isEmpty() && (QLatin1String(o->zaglavlje) == u"IOPPD" || grupaPogleda(*o).startsWith(u"IOPPDOsnov")))
    return {};
  // The run's rows are summed by header and group first, so the view's wide
  // grouping by the header's year, month and levy sorts a handful of partial
  // sums rather than every row.
  const QString izvor = QStringLiteral("FROM (%1) IOPPD INNER JOIN IOPDobr ON IOPDobr.ZaglavljeID = IOPPD.ZaglavljeID ")
                            .arg(delimicniZbirovi(*o, provera));
  const QString dodatak = provera.isEmpty() ? QString() : QStringLiteral(", SUM(IOPPD.ZaDovrsenje) AS ZaDovrsenje ");
  return zbiroviPogleda(*o, QStringLiteral("%1.Broj IS NOT NULL"), izvor, QStringLiteral("IOPPD.KontirId"), dodatak) +
         QStringLiteral(" ORDER BY KontirId");
}

QString PogledZaGodinu(int godina) {
  if (godina < 2022) return QStringLiteral("IOPPDRekapZbirnoKont2019");
  if (godina == 2022) return QStringLiteral("IOPPDRekapZbirnoKont2022");
  return QStringLiteral("IOPPDRekapZbirnoKont2023");
}

bool NapraviPogledeIOPPD(Connection& konekcija) {
  const std::optional<QSet<QString>> ima = postojeci(konekcija);
  if (!ima) return false;
  for (const QString& ime : kPoglediIOPPD) {
    if (ima->contains(ime.toLower())) continue;
    if (!konekcija.execute(SqlPogledaIOPPD(ime))) return false;
    // The groups of the payment bases that came with these views.
    std::vector<int> osnovi;
    if (ime == u"IOPPDRekapZbirnoKont") osnovi = {4, 47, 65};
    if (ime == u"IOPPDRekapZbirnoKont2017") osnovi = {2, 9};
    for (int osnov : osnovi)
      if (!RedoviOsnovaIsplate(konekcija, osnov)) return false;
  }
  return true;
}

}  // namespace orsek
