#include "annual/PopunaM4.h"

#include "annual/TabelaM4.h"
#include "calculation/PeriodRada.h"
#include "calculation/RadniStaz.h"
#include "foundation/BulkInsert.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/PorukaNeuspeha.h"
#include "foundation/PrekidRada.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlTipovi.h"
#include "foundation/Statement.h"
#include "foundation/Transaction.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <tuple>
#include <vector>

namespace orsek {
namespace {

/// One M4 row as the fills write it.
struct RedM4 {
  QString Radnik, PrezimeIIme, PIB;
  std::optional<QDate> PeriodOd, PeriodDo;
  StazM4 staz, stazUk;
  Money Bruto, Doprinos;
  std::optional<Money> BrutoNaknade, DoprinosNaknada, KorekcijaStaza;
  bool saObracunom = true;  ///< writes MeseciUk and DanaUk
  /// The periods of the rows that count, apart: a gap between them (a
  /// leaving and a hire later in the year) is no insured time.
  std::vector<PeriodM4> delovi;
};

/// A whole number from a value with decimals, halves to the even neighbour.
int zaokruzi(const Money& m) {
  return static_cast<int>(m.rounded(0).wholeUnits());
}

/// The same month and day in another year; 29 February becomes the 28th in a
/// year without it.
QDate uGodinu(const QDate& d, int godina) {
  if (d.year() == godina) return d;
  const QDate u(godina, d.month(), d.day());
  return u.isValid() ? u : QDate(godina, d.month(), QDate(godina, d.month(), 1).daysInMonth());
}

QVariant datum(const std::optional<QDate>& d) {
  return d ? QVariant(*d) : QVariant();
}

QVariant novac(const std::optional<Money>& m) {
  return m ? QVariant::fromValue(*m) : QVariant();
}

std::optional<Money> iznosIliNista(const QVariant& v) {
  if (v.isNull()) return std::nullopt;
  return Money::fromVariant(v);
}

void neuspeh(IshodPopuneM4& ishod, Connection& k, const QString& uvod = {}) {
  ishod.uspeh = false;
  ishod.greska = k.lastErrorNumber() != 0 ? k.lastErrorNumber() : kProviderFailure;
  ishod.opis = uvod + k.lastErrorText();
  ishod.spoljni = PorukaSpoljnogNeuspeha(k);
  if (!ishod.spoljni.isEmpty()) ishod.opis = uvod + TekstDrajvera(k);
}

/// The columns of an M4 row in the order the fills write them, with the
/// type of each on the server (the periods go as days, which the server reads
/// faster than timestamps and stores as the same midnight).
struct KolonaM4 {
  const char* ime;
  const char* tip;
};
constexpr KolonaM4 kKoloneM4[] = {
    {"Godina", "TEXT"},
    {"Radnik", "TEXT"},
    {"PrezimeIIme", "TEXT"},
    {"PIB", "TEXT"},
    {"PeriodOd", "DATE"},
    {"PeriodDo", "DATE"},
    {"Meseci", "INTEGER"},
    {"Dana", "INTEGER"},
    {"Bruto", "NUMERIC"},
    {"Doprinos", "NUMERIC"},
    {"BrutoNaknade", "NUMERIC"},
    {"DoprinosNaknada", "NUMERIC"},
    {"KorekcijaStaza", "NUMERIC"},
    {"MeseciUk", "INTEGER"},
    {"DanaUk", "INTEGER"},
};
constexpr int kBrojKolonaM4 = static_cast<int>(std::size(kKoloneM4));

QStringList imenaKolonaM4() {
  QStringList imena;
  for (const KolonaM4& k : kKoloneM4) imena << QLatin1String(k.ime);
  return imena;
}

QVariantList vrednostiReda(const QString& godina, const RedM4& r) {
  return {godina,
          r.Radnik,
          r.PrezimeIIme,
          r.PIB,
          datum(r.PeriodOd),
          datum(r.PeriodDo),
          r.staz.meseci,
          r.staz.dana,
          QVariant::fromValue(r.Bruto),
          QVariant::fromValue(r.Doprinos),
          novac(r.BrutoNaknade),
          novac(r.DoprinosNaknada),
          novac(r.KorekcijaStaza),
          r.saObracunom ? QVariant(r.stazUk.meseci) : QVariant(),
          r.saObracunom ? QVariant(r.stazUk.dana) : QVariant()};
}

/// The rows gathered column by column into the text of PostgreSQL arrays,
/// which one INSERT ... SELECT FROM unnest(...) writes in a single trip to
/// the server. Each element is the text the server reads for its column, as
/// a bound value gives it; an empty value is NULL.
class NizoviKolona {
 public:
  explicit NizoviKolona(int kolona) : m_nizovi(static_cast<std::size_t>(kolona), QStringLiteral("{")) {}

  void dodaj(const QVariantList& red) {
    for (std::size_t i = 0; i < m_nizovi.size(); ++i) {
      QString& niz = m_nizovi[i];
      if (niz.size() > 1) niz += u',';
      dodajElement(niz, red.value(static_cast<qsizetype>(i)));
    }
  }

  /// The arrays, closed, in the order of the columns.
  QVariantList nizovi() const {
    QVariantList v;
    for (const QString& niz : m_nizovi) v << niz + u'}';
    return v;
  }

 private:
  static void dodajElement(QString& niz, const QVariant& vrednost) {
    if (!vrednost.isValid() || vrednost.isNull()) {
      niz += QLatin1String("NULL");
      return;
    }
    // Numbers and days need no quotes; text is quoted with its quotes and
    // backslashes escaped.
    switch (vrednost.metaType().id()) {
      case QMetaType::Int:
        niz += QString::number(*static_cast<const int*>(vrednost.constData()));
        return;
      case QMetaType::QDate: {
        const QDate d = *static_cast<const QDate*>(vrednost.constData());
        niz += d.isValid() ? d.toString(Qt::ISODate) : QStringLiteral("NULL");
        return;
      }
      case QMetaType::QString:
        break;
      default:
        if (vrednost.metaType() == QMetaType::fromType<Money>()) {
          niz += static_cast<const Money*>(vrednost.constData())->toSqlText();
          return;
        }
    }
    const QString tekst = vrednost.toString();
    if (tekst.isNull()) {  // a null text binds as NULL
      niz += QLatin1String("NULL");
      return;
    }
    niz += u'"';
    for (const QChar c : tekst) {
      if (c == u'"' || c == u'\\') niz += u'\\';
      niz += c;
    }
    niz += u'"';
  }

  std::vector<QString> m_nizovi;
};

/// Replaces the M4 rows of a year: on PostgreSQL through column arrays in one
/// statement, elsewhere through a bulk insert of one row at a time (cheap on
/// an embedded database). Made before the fill's transaction begins, so that
/// its prepared statement is let go after the transaction's end.
class UpisGodineM4 {
 public:
  explicit UpisGodineM4(Connection& k) : m_k(k) {
    if (k.kind() != DbKind::Server) m_upis.emplace(k, QStringLiteral("M4"), imenaKolonaM4());
  }

  bool upisi(const QString& godina, const std::vector<RedM4>& redovi) {
    if (!m_k.execute(QStringLiteral("DELETE FROM M4 WHERE Godina = ?"), {godina})) return false;
    if (m_upis) {
      for (const RedM4& r : redovi)
        if (!m_upis->insert(vrednostiReda(godina, r))) return false;
      return true;
    }
    if (redovi.empty()) return true;
    NizoviKolona nizovi(kBrojKolonaM4);
    for (const RedM4& r : redovi) nizovi.dodaj(vrednostiReda(godina, r));
    QStringList nizoviSql;
    for (const KolonaM4& k : kKoloneM4) nizoviSql << QStringLiteral("CAST(? AS %1[])").arg(QLatin1String(k.tip));
    return m_k.execute(QStringLiteral("INSERT INTO M4 (%1) SELECT * FROM unnest(%2)")
                           .arg(imenaKolonaM4().join(u", "), nizoviSql.join(u", ")),
                       nizovi.nizovi());
  }

 private:
  Connection& m_k;
  std::optional<BulkInsert> m_upis;
};

/// The year's end for a period that begins after it, and an open end closed
/// on the year's last day.
void krajGodine(RedM4& r, int godina) {
  const QDate kraj(godina, 12, 31);
  if (r.PeriodOd && (!r.PeriodDo || *r.PeriodOd > kraj)) r.PeriodDo = kraj;
}

/// The insured period inside the year: a start before the year counts from
/// its first day and an end after it stops on its last day; a start after the
/// year takes the same day in it. False when the period then starts after it
/// ends, which no count of service can mean.
bool periodUGodini(RedM4& r, int godina) {
  krajGodine(r, godina);
  if (!r.PeriodOd) return true;
  const QDate pocetak(godina, 1, 1), kraj(godina, 12, 31);
  r.PeriodOd = *r.PeriodOd < pocetak ? pocetak : uGodinu(*r.PeriodOd, godina);
  if (*r.PeriodDo > kraj) r.PeriodDo = kraj;
  return *r.PeriodOd <= *r.PeriodDo;
}

/// The hours-fund correction factor of each employee with run lines of the year.
std::optional<QHash<QString, Money>> faktoriKorekcije(Connection& k, const QString& godina) {
  // The ratio in decimals: an integer fund must not divide as integers. A
  // line of the run's own fund (or of none) counts 1, so an employee whose
  // every line is such has no correction. Read for the others: the lines off
  // the run's fund, the sum of their ratios and the count of all the
  // employee's lines of the year. SQLite groups by sorting, so it groups only
  // the lines off the fund and counts each such employee's lines by their key
  // (runs taken first); the server groups every line in one hashed pass,
  // cheaper there than a probe per employee.
  const QString izvan = QStringLiteral("st.Fond <> o.Fond");
  const bool server = k.kind() == DbKind::Server;
  // The empty line of a run made after the employee left (status 0, no
  // hours) is no month of his work: it must not pull the months worked down.
  // Nor does the line of a month he was hired or left in say anything of
  // his working time: its fund is cut to his days, which the period of his
  // report rows already counts.
  // His days in a month are those the line paid: a re-hire after it makes
  // a month worked in full no month of hiring.
  const QString doKolona = server ? QStringLiteral("o.\"do\"") : QStringLiteral("o.Do");
  const DaniUMesecuSql dani =
      DaniUMesecuUSql(QStringLiteral("o.Od"), doKolona, QStringLiteral("r.DatumZaposlenja"),
                      QStringLiteral("r.DatumDo"), QStringLiteral("st.ZaposlenOd"), QStringLiteral("st.ZaposlenDo"));
  const QString radio = QStringLiteral("%1 AND (o.Od IS NULL OR %2 IS NULL OR (%3 = o.Od AND %4 = %2))")
                            .arg(LinijaPlacaSql(QStringLiteral("st")), doKolona, dani.od, dani.doDana);
  const QString sql =
      server ? QStringLiteral(
                   "SELECT st.Radnik, SUM(CASE WHEN %1 THEN 1 ELSE 0 END), SUM(CASE WHEN %1 THEN "
                   "ROUND(st.Fond * 1.0 / o.Fond, 4) END), COUNT(*) FROM Obracun0 o INNER JOIN Obracun st ON "
                   "o.Broj = st.Broj LEFT JOIN Radnik r ON r.Radnik = st.Radnik WHERE o.Godina = ? AND "
                   "o.Fond > 0 AND %2 GROUP BY st.Radnik "
                   "HAVING SUM(CASE WHEN %1 THEN 1 ELSE 0 END) > 0")
                   .arg(izvan, radio)
             // An empty line is off the run's fund, so it is among the grouped
             // lines and is taken off the count of all the employee's lines there.
             : QStringLiteral(
                   "SELECT st.Radnik, SUM(CASE WHEN %2 THEN 1 ELSE 0 END), SUM(CASE WHEN %2 THEN "
                   "ROUND(st.Fond * 1.0 / o.Fond, 4) END), (SELECT COUNT(*) FROM Obracun0 p CROSS JOIN "
                   "Obracun s WHERE p.Broj = s.Broj AND p.Godina = ? AND p.Fond > 0 AND s.Radnik = "
                   "st.Radnik) - SUM(CASE WHEN %2 THEN 0 ELSE 1 END) FROM Obracun0 o INNER JOIN Obracun st "
                   "ON o.Broj = st.Broj LEFT JOIN Radnik r ON r.Radnik = st.Radnik WHERE o.Godina = ? AND "
                   "o.Fond > 0 AND %1 GROUP BY st.Radnik")
                   .arg(izvan, radio);
  Statement upit(k, sql);
  if (!upit.execute(server ? QVariantList{godina} : QVariantList{godina, godina})) return std::nullopt;
  QHash<QString, Money> faktori;
  while (upit.next()) {
    const int linija = upit.value(3).toInt();
    const Money zbir =
        Money::fromVariant(upit.value(2)).value_or(Money()) + Money::fromUnits(linija - upit.value(1).toInt());
    const Money f = FaktorKorekcijeStaza(linija, zbir);
    if (f > Money()) faktori.insert(upit.value(0).toString(), f);
  }
  return faktori;
}

/// Every pair of blanks made one, in one pass from the left (three become two).
QString jedanRazmak(QString ime) {
  return ime.replace(QStringLiteral("  "), QStringLiteral(" "));
}

/// The employees' names without trailing blanks, each correction logged.
bool skratiImena(Connection& k) {
  for (const char* polje : {"Prezime", "Ime"}) {
    int n = 0;
    if (!k.execute(QStringLiteral("UPDATE Radnik SET %1 = TRIM(%1) WHERE %1 LIKE '% '").arg(QLatin1String(polje)), {},
                   &n))
      return false;
    if (n > 0) UpisGreskeULog(QStringLiteral("PopuniM4: Radnik.%1 bez razmaka na kraju: %2 redova").arg(polje).arg(n));
  }
  return true;
}

/// The year's IOPPD rows summed per employee, personal number and name in one
/// grouped pass, with the employee's JMBG and the latest report of each.
struct GrupaIOPPD {
  QString Radnik, PIB, PrezimeIIme, JMBG;
  int zaglavlje = 0;
  std::optional<QDate> PeriodOd, PeriodDo;
  Money Bruto, Doprinos;
  std::optional<Money> BrutoNaknade, DoprinosNaknada;
  int saDoprinosom = 0, redova = 0;
  bool imaJmbg = false, bezPiba = false;
};

std::optional<Money> saberi(const std::optional<Money>& a, const std::optional<Money>& b) {
  if (!a) return b;
  if (!b) return a;
  return *a + *b;
}

/// The distinct periods of the year's IOPPD rows that carry a pension
/// contribution (basis 48 left out), under the personal number `pib` gives
/// for an employee and the number his rows hold.
std::optional<std::map<QString, std::vector<PeriodM4>>> deloviPerioda(
    Connection& k, const QString& godina, const std::function<QString(const QString&, const QString&)>& pib) {
  Statement upit(k, QStringLiteral("SELECT i.Radnik, i.PIB, CAST(i.PeriodOd AS VARCHAR(19)), "
                                   "CAST(i.PeriodDo AS VARCHAR(19)) FROM IOPPD i WHERE i.Godina = ? AND "
                                   "(i.PIO <> 0 OR i.PPIO <> 0) AND i.OsnovID <> 48 AND i.PeriodOd IS NOT NULL AND "
                                   "i.PeriodDo IS NOT NULL GROUP BY i.Radnik, i.PIB, i.PeriodOd, i.PeriodDo"));
  if (!upit.execute({godina})) return std::nullopt;
  std::map<QString, std::vector<PeriodM4>> delovi;
  while (upit.next()) {
    const std::optional<QDate> od = kaoDatum(upit.value(2)), doDana = kaoDatum(upit.value(3));
    if (od && doDana) delovi[pib(upit.value(0).toString(), upit.value(1).toString())].push_back({*od, *doDana});
  }
  return delovi;
}

/// The M4 rows of the year from its IOPPD rows. An employee with more than one
/// row under a personal number that is not his JMBG has all his rows of the
/// year counted, and rewritten, under his JMBG; doubled blanks of the year's
/// names are made single. Both corrections are written to the log.
/// Tells the fill's next step and reads the Stop: true when the fill must end here.
using KorakM4 = std::function<bool(const QString& opis)>;

std::optional<std::vector<RedM4>> redoviIzIOPPD(Connection& k, const QString& godina, const KorakM4& stani) {
  // Each row is summed once, in the part its contribution and basis put it
  // in: bit 1 for work with a pension contribution (basis 48 left out), bit 2
  // for the compensations of bases 6, 7 and 8. The parts of one employee,
  // personal number and name are added up here.
  constexpr int kRad = 1, kNaknada = 2;
  // The employees' personal numbers apart: a join per row would cost more.
  QHash<QString, QString> jmbg;
  Statement radnici(k, QStringLiteral("SELECT Radnik, JMBG FROM Radnik WHERE JMBG IS NOT NULL"));
  if (!radnici.execute()) return std::nullopt;
  while (radnici.next()) jmbg.insert(radnici.value(0).toString(), radnici.value(1).toString());
  if (stani(QStringLiteral("Zbirovi obrazaca IOPPD za M4"))) return std::nullopt;
  // The periods come as text in the stored form ("2024-03-01 00:00:00" on
  // every kind of database, the server's dates being ISO), which reads far
  // faster than a server timestamp made into a local date and time.
  Statement upit(k, QStringLiteral("SELECT i.Radnik, i.PIB, i.PrezimeIIme, "
                                   "CASE WHEN (i.PIO <> 0 OR i.PPIO <> 0) AND i.OsnovID <> 48 THEN %1 ELSE 0 END + "
                                   "CASE WHEN i.OsnovID IN (6, 7, 8) THEN %2 ELSE 0 END AS deo, MAX(i.ZaglavljeID), "
                                   "CAST(MIN(i.PeriodOd) AS VARCHAR(19)), CAST(MAX(i.PeriodDo) AS VARCHAR(19)), "
                                   "SUM(i.Bruto), SUM(i.PIO + i.PPIO), COUNT(*) "
                                   "FROM IOPPD i WHERE i.Godina = ? GROUP BY i.Radnik, i.PIB, i.PrezimeIIme, deo "
                                   "ORDER BY i.Radnik, i.PIB, i.PrezimeIIme, deo")
                        .arg(kRad)
                        .arg(kNaknada));
  if (!upit.execute({godina})) return std::nullopt;
  std::vector<GrupaIOPPD> grupe;
  std::map<QString, int> stariPib;  // rows per employee whose personal number is not his JMBG
  int dvaRazmaka = 0;
  while (upit.next()) {
    const QString radnik = upit.value(0).toString();
    const QVariant pib = upit.value(1);
    const QString ime = upit.value(2).toString();
    // The parts of one group come one after another.
    if (grupe.empty() || grupe.back().Radnik != radnik || grupe.back().bezPiba != pib.isNull() ||
        grupe.back().PIB != pib.toString() || grupe.back().PrezimeIIme != ime) {
      GrupaIOPPD g;
      g.Radnik = radnik;
      g.PIB = pib.toString();
      g.PrezimeIIme = ime;
      g.zaglavlje = upit.value(4).toInt();
      const auto j = jmbg.constFind(radnik);
      if (j != jmbg.constEnd()) g.JMBG = *j;
      g.imaJmbg = j != jmbg.constEnd();
      g.bezPiba = pib.isNull();
      grupe.push_back(std::move(g));
    }
    GrupaIOPPD& g = grupe.back();
    const int deo = upit.value(3).toInt();
    const int redova = upit.value(9).toInt();
    g.zaglavlje = std::max(g.zaglavlje, upit.value(4).toInt());
    g.redova += redova;
    if (deo & kRad) {
      const std::optional<QDate> od = kaoDatum(upit.value(5));
      const std::optional<QDate> doDana = kaoDatum(upit.value(6));
      if (od && (!g.PeriodOd || *od < *g.PeriodOd)) g.PeriodOd = od;
      if (doDana && (!g.PeriodDo || *doDana > *g.PeriodDo)) g.PeriodDo = doDana;
      g.Bruto += Money::fromVariant(upit.value(7)).value_or(Money());
      g.Doprinos += Money::fromVariant(upit.value(8)).value_or(Money());
      g.saDoprinosom += redova;
    }
    if (deo & kNaknada) {
      g.BrutoNaknade = saberi(g.BrutoNaknade, iznosIliNista(upit.value(7)));
      g.DoprinosNaknada = saberi(g.DoprinosNaknada, iznosIliNista(upit.value(8)));
    }
  }
  for (const GrupaIOPPD& g : grupe) {
    if (g.PrezimeIIme.contains(QStringLiteral("  "))) dvaRazmaka += g.redova;
    if (!g.bezPiba && g.imaJmbg && g.PIB != g.JMBG) stariPib[g.Radnik] += g.redova;
  }
  QStringList ispravljeni;
  for (const auto& [radnik, redova] : stariPib)
    if (redova > 1) ispravljeni << radnik;
  const QSet<QString> ispravljen(ispravljeni.cbegin(), ispravljeni.cend());
  if (!ispravljeni.isEmpty()) {
    Statement ispravi(k, QStringLiteral("UPDATE IOPPD SET PIB = (SELECT r.JMBG FROM Radnik r WHERE r.Radnik = "
                                        "IOPPD.Radnik) WHERE Godina = ? AND Radnik = ?"));
    for (const QString& radnik : ispravljeni)
      if (!ispravi.execute({godina, radnik})) return std::nullopt;
    UpisGreskeULog(QStringLiteral("PopuniM4: IOPPD %1, PIB zamenjen JMBG-om radnika: %2")
                       .arg(godina, ispravljeni.join(QStringLiteral(", "))));
  }
  if (dvaRazmaka > 0) {
    if (!k.execute(QStringLiteral("UPDATE IOPPD SET PrezimeIIme = REPLACE(PrezimeIIme, '  ', ' ') "
                                  "WHERE Godina = ? AND PrezimeIIme LIKE '%  %'"),
                   {godina}))
      return std::nullopt;
    UpisGreskeULog(
        QStringLiteral("PopuniM4: IOPPD %1, dvostruki razmaci u imenima: %2 redova").arg(godina).arg(dvaRazmaka));
  }
  // The groups under the personal numbers as corrected, the code and name
  // from the latest report.
  std::map<QString, GrupaIOPPD> poPibu;
  for (GrupaIOPPD& g : grupe) {
    if (ispravljen.contains(g.Radnik)) g.PIB = g.JMBG;
    g.PrezimeIIme = jedanRazmak(g.PrezimeIIme);
    // The first group of a personal number is moved into its place; a later
    // one is only added to it.
    const QString pib = g.PIB;
    auto [it, nova] = poPibu.try_emplace(pib, std::move(g));
    if (nova) continue;
    GrupaIOPPD& z = it->second;
    if (std::tie(g.zaglavlje, g.Radnik, g.PrezimeIIme) > std::tie(z.zaglavlje, z.Radnik, z.PrezimeIIme)) {
      z.zaglavlje = g.zaglavlje;
      z.Radnik = g.Radnik;
      z.PrezimeIIme = g.PrezimeIIme;
    }
    if (g.PeriodOd && (!z.PeriodOd || *g.PeriodOd < *z.PeriodOd)) z.PeriodOd = g.PeriodOd;
    if (g.PeriodDo && (!z.PeriodDo || *g.PeriodDo > *z.PeriodDo)) z.PeriodDo = g.PeriodDo;
    z.Bruto += g.Bruto;
    z.Doprinos += g.Doprinos;
    z.BrutoNaknade = saberi(z.BrutoNaknade, g.BrutoNaknade);
    z.DoprinosNaknada = saberi(z.DoprinosNaknada, g.DoprinosNaknada);
    z.saDoprinosom += g.saDoprinosom;
  }
  if (stani(QStringLiteral("Periodi osiguranja za M4"))) return std::nullopt;
  std::optional<std::map<QString, std::vector<PeriodM4>>> delovi =
      deloviPerioda(k, godina, [&](const QString& radnik, const QString& pib) {
        return ispravljen.contains(radnik) ? jmbg.value(radnik) : pib;
      });
  if (!delovi) return std::nullopt;
  std::vector<RedM4> redovi;
  redovi.reserve(poPibu.size());
  for (auto& [pib, g] : poPibu) {
    if (g.saDoprinosom == 0) continue;
    RedM4 r;
    r.PIB = pib;
    r.Radnik = std::move(g.Radnik);
    r.PrezimeIIme = std::move(g.PrezimeIIme);
    r.PeriodOd = g.PeriodOd;
    r.PeriodDo = g.PeriodDo;
    r.Bruto = g.Bruto;
    r.Doprinos = g.Doprinos;
    r.BrutoNaknade = g.BrutoNaknade;
    r.DoprinosNaknada = g.DoprinosNaknada;
    if (auto d = delovi->find(pib); d != delovi->end()) r.delovi = std::move(d->second);
    redovi.push_back(std::move(r));
  }
  return redovi;
}

/// The service of a row over the periods of its IOPPD rows inside the
/// row's period (which the year has bounded); the row's whole period when
/// none of them lies inside it.
StazM4 stazReda(const RedM4& r) {
  std::vector<PeriodM4> uGodini;
  for (const PeriodM4& d : r.delovi) {
    const PeriodM4 p{std::max(d.od, *r.PeriodOd), std::min(d.doDana, *r.PeriodDo)};
    if (p.od <= p.doDana) uGodini.push_back(p);
  }
  if (uGodini.empty()) return StazM4IzPerioda(*r.PeriodOd, *r.PeriodDo);
  return StazM4IzPerioda(std::move(uGodini));
}

IshodPopuneM4 popuni(Connection& k, const QString& godina, Napredak* napredak,
                     const std::function<bool(std::vector<RedM4>&, IshodPopuneM4&, const KorakM4&)>& redovi) {
  IshodPopuneM4 ishod;
  if (!IspravnaGodinaM4(godina)) {
    ishod.greska = kProviderFailure;
    ishod.opis = QStringLiteral("Godina \"%1\" nije ispravna.").arg(godina);
    return ishod;
  }
  UpisGodineM4 upis(k);
  Transaction t(k);
  if (!t.isActive() || !PripremiTabeluM4(k)) {
    neuspeh(ishod, k);
    return ishod;
  }
  std::vector<RedM4> novi;
  PrekidRada prekid(napredak);
  // The reads of a large year are several: the Stop is read before each.
  constexpr int kKoraka = 6;
  int korak = 0;
  const KorakM4 stani = [&](const QString& opis) {
    return prekid.korak(std::min(korak++, kKoraka - 1), kKoraka, opis);
  };
  const bool uspeh = !stani(QStringLiteral("Čitanje podataka za obrazac M4")) && redovi(novi, ishod, stani) &&
                     !stani(QStringLiteral("Upis obrasca M4")) && upis.upisi(godina, novi);
  switch (prekid.zavrsi(t, k, uspeh)) {
    case KrajRada::Prekinut:
      ishod = IshodPopuneM4{};
      ishod.prekinuta = true;
      return ishod;
    case KrajRada::Neuspeh:
      // A failure of the rows' own check has said what failed already.
      if (ishod.greska == 0) neuspeh(ishod, k);
      return ishod;
    case KrajRada::Zavrsen:
      break;
  }
  JaviNapredak(napredak, kKoraka, kKoraka, QString());
  ishod.uspeh = true;
  ishod.redova = static_cast<int>(novi.size());
  return ishod;
}

}  // namespace

StazM4 StazM4IzPerioda(const QDate& od, const QDate& doDana) {
  const RadniStazModel s = RadniStazIzmedjuDatuma2(od, doDana);
  return {std::min<int>(s.Month(), 12), std::max<int>(s.Days(), 0)};
}

StazM4 StazM4IzPerioda(std::vector<PeriodM4> periodi) {
  std::sort(periodi.begin(), periodi.end(), [](const PeriodM4& a, const PeriodM4& b) { return a.od < b.od; });
  std::vector<PeriodM4> spojeni;
  for (const PeriodM4& p : periodi) {
    if (!spojeni.empty() && p.od <= spojeni.back().doDana.addDays(1))
      spojeni.back().doDana = std::max(spojeni.back().doDana, p.doDana);
    else
      spojeni.push_back(p);
  }
  if (spojeni.empty()) return {0, 0};
  if (spojeni.size() == 1) return StazM4IzPerioda(spojeni.front().od, spojeni.front().doDana);
  StazM4 zbir{0, 0};
  for (const PeriodM4& p : spojeni) {
    const StazM4 s = StazM4IzPerioda(p.od, p.doDana);
    zbir.meseci += s.meseci;
    zbir.dana += s.dana;
  }
  zbir.meseci += (zbir.dana - 1) / 30;
  zbir.dana -= (zbir.dana - 1) / 30 * 30;
  if (zbir.meseci >= 12) return {12, 0};
  return zbir;
}

StazM4 StazM4PoDanima(const QDate& od, const QDate& doDana) {
  const QDate kraj = doDana.addDays(1);
  const int meseci = (kraj.year() * 12 + kraj.month()) - (od.year() * 12 + od.month());
  const qint64 dani = od.daysTo(kraj);
  if (meseci >= 12 && dani > 364) return {12, 0};
  StazM4 s;
  s.meseci = zaokruzi(Money::fromUnits(dani * 10).divided(Money::fromUnits(305)));
  s.dana = static_cast<int>(dani % 30) - 1;
  if (s.dana > 16) s.meseci -= 1;
  s.dana = std::max(s.dana, 0);
  return s;
}

Money FaktorKorekcijeStaza(int linija, const Money& zbir) {
  if (linija <= 0 || zbir == Money::fromUnits(linija)) return Money();
  return zbir.divided(Money::fromUnits(linija));
}

StazM4 KorigujStaz(StazM4 staz, const Money& faktor) {
  if (faktor <= Money() || staz.meseci <= 1) return staz;
  const Money p = Money::fromUnits(staz.meseci).multiplied(faktor);
  const int w = zaokruzi(p);
  Money dani = Money::fromUnits(staz.dana);
  StazM4 s{w, staz.dana};
  if (p != Money::fromUnits(w)) {
    dani += (p - Money::fromUnits(w)) * 30;
    if (dani > Money::fromUnits(30)) {
      s.meseci = w + 1;
      dani -= Money::fromUnits(30);
    }
  }
  const int d = zaokruzi(dani);
  if (d > 1) s.dana = d;
  if (s.meseci > staz.meseci || (s.meseci == staz.meseci && s.dana > staz.dana)) return staz;
  return s;
}

bool IspravnaGodinaM4(const QString& godina) {
  static const QRegularExpression g(QStringLiteral("^[0-9]{4}$"));
  return g.match(godina).hasMatch();
}

bool PripremiTabeluM4(Connection& k) {
  if (!PostojiTabela(QStringLiteral("M4"), &k)) return k.execute(SqlTabeleM4(k.kind()));
  if (k.executeTolerant(QStringLiteral("SELECT KorekcijaStaza FROM M4 WHERE 1 = 0"))) return true;
  const QString novac = TipNovcaSql(k.kind());
  return k.execute(QStringLiteral("ALTER TABLE M4 ADD KorekcijaStaza ") + novac) &&
         k.execute(QStringLiteral("ALTER TABLE M4 ADD MeseciUk INTEGER")) &&
         k.execute(QStringLiteral("ALTER TABLE M4 ADD DanaUk INTEGER"));
}

IshodPopuneM4 PopuniM4(Connection& k, const QString& godina, Napredak* napredak) {
  return popuni(k, godina, napredak, [&](std::vector<RedM4>& redovi, IshodPopuneM4& ishod, const KorakM4& stani) {
    if (!skratiImena(k)) {
      neuspeh(ishod, k);
      return false;
    }
    // A Stop read among the reads ends them, and is no failure.
    bool stao = false;
    const KorakM4 korak = [&](const QString& opis) { return stao = stao || stani(opis); };
    if (korak(QStringLiteral("Čitanje obrazaca IOPPD za M4"))) return false;
    std::optional<std::vector<RedM4>> izIOPPD = redoviIzIOPPD(k, godina, korak);
    const std::optional<QHash<QString, Money>> faktori =
        izIOPPD && !korak(QStringLiteral("Korekcija staža za M4")) ? faktoriKorekcije(k, godina) : std::nullopt;
    if (!faktori) {
      if (!stao) neuspeh(ishod, k);
      return false;
    }
    const int g = godina.toInt();
    QStringList obrnuti;
    for (RedM4& r : *izIOPPD) {
      if (!periodUGodini(r, g)) {
        obrnuti << QStringLiteral("%1 (%2 - %3)")
                       .arg(r.Radnik, r.PeriodOd->toString(QStringLiteral("dd.MM.yyyy")),
                            r.PeriodDo->toString(QStringLiteral("dd.MM.yyyy")));
        continue;
      }
      if (r.PeriodOd) r.staz = stazReda(r);
      r.stazUk = r.staz;
      if (r.BrutoNaknade) r.Bruto -= *r.BrutoNaknade;
      if (r.DoprinosNaknada) r.Doprinos -= *r.DoprinosNaknada;
      const auto f = faktori->constFind(r.Radnik);
      if (f != faktori->constEnd()) {
        r.KorekcijaStaza = *f;
        r.staz = KorigujStaz(r.staz, *f);
      }
    }
    if (!obrnuti.isEmpty()) {
      // Counted as no service, such a row would drop insured time from the
      // form: the accountant corrects the periods of the IOPPD rows first.
      ishod.greska = kProviderFailure;
      ishod.opis = QStringLiteral("Period osiguranja počinje posle kraja za radnike: %1").arg(obrnuti.join(u", "));
      return false;
    }
    redovi = std::move(*izIOPPD);
    return true;
  });
}

IshodPopuneM4 PopuniM4IzOPD3(Connection& k, const QString& godina, Napredak* napredak) {
  return popuni(k, godina, napredak, [&](std::vector<RedM4>& redovi, IshodPopuneM4& ishod, const KorakM4&) {
    Statement upit(k, QStringLiteral("SELECT Radnik, ImeiPrezime, JMBG, MIN(PeriodOd), MAX(PeriodDo), SUM(UBruto), "
                                     "SUM(RadnikPIO) + SUM(PPIO) FROM OPD23 WHERE Godina = ? "
                                     "GROUP BY Godina, Radnik, ImeiPrezime, JMBG ORDER BY Radnik"));
    if (!upit.execute({godina})) {
      neuspeh(ishod, k);
      return false;
    }
    const int g = godina.toInt();
    while (upit.next()) {
      RedM4 r;
      r.saObracunom = false;
      r.Radnik = upit.value(0).toString();
      r.PrezimeIIme = upit.value(1).toString();
      r.PIB = upit.value(2).toString();
      r.PeriodOd = kaoDatum(upit.value(3));
      r.PeriodDo = kaoDatum(upit.value(4));
      r.Bruto = Money::fromVariant(upit.value(5)).value_or(Money());
      r.Doprinos = Money::fromVariant(upit.value(6)).value_or(Money());
      r.BrutoNaknade = Money();
      r.DoprinosNaknada = Money();
      krajGodine(r, g);
      if (r.PeriodOd) r.staz = StazM4PoDanima(*r.PeriodOd, *r.PeriodDo);
      redovi.push_back(std::move(r));
    }
    return true;
  });
}

}  // namespace orsek
