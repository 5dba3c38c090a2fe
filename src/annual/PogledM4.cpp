/*
 * Builds the SQL behind the M4 window's views, their footer totals and the printed report's
 * condition, and maps grid positions to captions, fields and visibility. The pieces meet in the
 * column numbers: KolonaPogleda, KolonaVidljiva and the keys of the map from ZbiroviM4 count by
 * the order of KoloneM4. The rows of UpitPogledaM4 are opened first and then passed to ZbiroviM4,
 * which runs an aggregate query of its own and uses the shown rows for their count and the levy.
 * Years and codes are bound, so each parameter list must follow the order of the question marks in
 * its text.
 */
#include "annual/PogledM4.h"

#include "foundation/Connection.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"

namespace orsek {
namespace {

// Basis 97 is zeroed inside the sum rather than filtered in WHERE, so the tax and contributions of
// those rows still enter the sums beside it. A row of 1000.00 on basis 1 and one of 200.00 on
// basis 97 give a gross of 1000.00.
const char* const kNemaBruto97 = "SUM(CASE WHEN OsnovID <> 97 THEN IOPPD.Bruto ELSE 0.00 END) AS Bruto";

/// The sums of the tax and the contributions of a view over IOPPD.
QString sumeDoprinosa() {
  return QStringLiteral(
      "SUM(IOPPD.Porez) AS Porez, SUM(IOPPD.PIO) AS PIO, SUM(IOPPD.Zdravstvo) AS Zdravstvo, "
      "SUM(IOPPD.Nezaposleni) AS Nezaposleni, SUM(IOPPD.PPIO) AS PPIO, SUM(IOPPD.PZdravstvo) AS "
      "PZdravstvo, SUM(IOPPD.PNezaposleni) AS PNezaposleni, SUM(IOPPD.PFondRada) AS PFondRada");
}

QString bruto(VarijantaM4 v) {
  return v == VarijantaM4::IOPPD ? QLatin1String(kNemaBruto97) : QStringLiteral("SUM(IOPPD.Bruto) AS Bruto");
}

}  // namespace

const std::array<KolonaM4, 22>& KoloneM4() {
  // Inserting or moving an entry shifts the numbers written out in the functions below. Entries 9
  // to 17 also stand in the order of the sums in the totals query of ZbiroviM4.
  static const std::array<KolonaM4, 22> kolone{{
      {"Godina", "Godina"},
      {"Mjesec", "Mjesec"},
      {"Radnik sifra", "Radnik"},
      {"Prezime i Ime", "PrezimeIIme"},
      {"PIB radnika", "PIB"},
      {"Od", "PeriodOd"},
      {"Do", "PeriodDo"},
      {"Mjeseci", "Meseci"},
      {"Dana", "Dana"},
      {"Bruto", "Bruto"},
      {"Porez", "Porez"},
      {"PIO", "PIO"},
      {"Zdravstvo", "Zdravstvo"},
      {"Nezaposleni", "Nezaposleni"},
      {"Poslodavac Pio", "PPio"},
      {"Poslodavac Zdravstvo", "PZdravstvo"},
      {"Poslodavac Nezaposleni", "PNezaposleni"},
      {"PFondRada", "PFondRada"},
      {"Invalidi", "Invalidi"},
      {"Korekcija Staža", "KorekcijaStaza"},
      {"Meseci Obračun", "MeseciUk"},
      {"Dana Obračun", "DanaUk"},
  }};
  return kolone;
}

KolonaM4 KolonaPogleda(PogledM4 pogled, int kolona) {
  if (pogled == PogledM4::M4Obrazac) {
    if (kolona == 11) return {"Doprinos", "Doprinos"};
    if (kolona == 12) return {"Bruto Naknade", "BrutoNaknade"};
    if (kolona == 13) return {"Doprinos Naknada", "DoprinosNaknada"};
  }
  // A position outside 0 to 21 makes at() throw; a negative one becomes a huge index in the cast
  // and throws as well.
  return KoloneM4().at(static_cast<std::size_t>(kolona));
}

bool KolonaVidljiva(PogledM4 pogled, int kolona, bool korekcija) {
  const bool m4 = pogled == PogledM4::M4Obrazac, radnici = pogled == PogledM4::PoRadnicima,
             meseci = pogled == PogledM4::PoMjesecima, radnik = pogled == PogledM4::RadnikPoMjesecima;
  // The month stays visible even in PoRadnicima, whose query selects no Mjesec, so its column is
  // there but empty.
  if (kolona == 0 || kolona == 1 || kolona == 9 || kolona == 11) return true;
  if (kolona >= 2 && kolona <= 6) return !meseci;
  if (kolona == 7 || kolona == 8) return m4;
  if (kolona == 10) return meseci || radnik;
  // In M4Obrazac these two positions hold the compensations, elsewhere health and unemployment,
  // which the query of PoRadnicima does not select.
  if (kolona == 12 || kolona == 13) return !radnici;
  if (kolona == 14) return !m4;
  if (kolona >= 15 && kolona <= 18) return meseci || radnik;
  // PoRadnicima and PoMjesecima select at most a constant 1.00 as the correction, so only the
  // other two views have a factor worth showing.
  if (kolona == 19) return m4 || radnik;
  if (kolona == 20 || kolona == 21) return m4 && korekcija;
  return false;
}

QString IzvestajPogleda(PogledM4 pogled) {
  switch (pogled) {
    case PogledM4::PoRadnicima:
      return QStringLiteral("M4_2");
    case PogledM4::PoMjesecima:
      return QStringLiteral("M4_0");
    case PogledM4::M4Obrazac:
      return QStringLiteral("M4");
    case PogledM4::RadnikPoMjesecima:
      return QStringLiteral("M4_1");
  }
  return QStringLiteral("M4");
}

UpitM4 UpitPogledaM4(VarijantaM4 v, PogledM4 pogled, const QString& godina, const QString& radnik) {
  const bool ioppd = v == VarijantaM4::IOPPD;
  // OsnovID has no table prefix, so a table joined to these queries must not bring a column of
  // that name.
  const QString bez48 = ioppd ? QStringLiteral(" AND OsnovID <> 48") : QString();
  switch (pogled) {
    case PogledM4::M4Obrazac:
      return {QStringLiteral("SELECT M4.*, 0.00 AS Invalidi FROM M4 WHERE Godina = ? ORDER BY Radnik"), {godina}};
    case PogledM4::PoRadnicima:
      // A row counts when either contribution is non-zero, so PIO 0 with PPIO 120 is in. Here
      // bases 97 and 48 drop out whole, taking their periods and contributions with them, unlike
      // the gross-only rule of the monthly views.
      return {
          QStringLiteral("SELECT IOPPD.Godina, IOPPD.Radnik, IOPPD.PrezimeIIme, IOPPD.PIB, MIN(IOPPD.PeriodOd) AS "
                         "PeriodOd, MAX(IOPPD.PeriodDo) AS PeriodDo, SUM(IOPPD.Bruto) AS Bruto, SUM(IOPPD.PIO) AS "
                         "PIO, SUM(IOPPD.PPIO) AS PPIO, 0.00 AS Invalidi%1 FROM IOPPD WHERE (PIO <> 0 OR PPIO <> 0) "
                         "AND Godina = ?%2 GROUP BY IOPPD.Godina, IOPPD.Radnik, IOPPD.PrezimeIIme, IOPPD.PIB "
                         "ORDER BY IOPPD.Godina, IOPPD.Radnik")
              .arg(ioppd ? QStringLiteral(", 1.00 AS KorekcijaStaza") : QString(),
                   ioppd ? QStringLiteral(" AND OsnovID NOT IN (97, 48)") : QString()),
          {godina}};
    // The levy is a subquery because a join would repeat it for each IOPPD row of the month. A
    // month without a header gives NULL, which ZbiroviM4 skips.
    case PogledM4::PoMjesecima:
      // One row a month, however many payments (headers) it has: the
      // month's levy is the sum of its headers' levies.
      return {
          QStringLiteral("SELECT IOPPD.Godina, IOPPD.Mjesec, %1, %2, (SELECT SUM(z.Iznos) FROM IOPDobr z WHERE "
                         "z.Godina = IOPPD.Godina AND z.Mjesec = IOPPD.Mjesec) AS Invalidi%3 FROM IOPPD "
                         "WHERE IOPPD.Godina = ?%4 GROUP BY IOPPD.Godina, IOPPD.Mjesec ORDER BY IOPPD.Godina, "
                         "IOPPD.Mjesec")
              .arg(bruto(v), sumeDoprinosa(), ioppd ? QStringLiteral(", 1.00 AS KorekcijaStaza") : QString(), bez48),
          {godina}};
    case PogledM4::RadnikPoMjesecima: {
      QVariantList p{godina};
      QString sql;
      // Multiplying by 1.0 keeps the fund ratio in decimals: 88 of 176 hours gives 0.5, where
      // whole numbers would divide to 0. The left join keeps employees without a run, with a NULL
      // correction.
      if (ioppd) {
        // A run whose fund is 0 gives no correction rather than a division by
        // zero. The correction is one row per employee and month, the largest
        // of the month's runs, so that a month of two runs counts each
        // report row once; the month is one row even where its runs wrote
        // the name or personal number differently.
        sql = QStringLiteral(
                  "SELECT IOPPD.Godina, IOPPD.Mjesec, IOPPD.Radnik, MAX(IOPPD.PrezimeIIme) AS PrezimeIIme, "
                  "MAX(IOPPD.PIB) AS PIB, %1, %2, 0.00 AS Invalidi, MAX(kor.KorekcijaStaza) AS "
                  "KorekcijaStaza FROM IOPPD LEFT JOIN (SELECT st.Radnik, o.Mesec, o.Godina, "
                  "MAX(st.Fond * 1.0 / NULLIF(o.Fond, 0)) AS KorekcijaStaza FROM Obracun0 o INNER JOIN "
                  "Obracun st ON o.Broj = st.Broj WHERE o.Godina = ? GROUP BY st.Radnik, o.Mesec, o.Godina) "
                  "kor ON IOPPD.Godina = kor.Godina AND IOPPD.Mjesec = kor.Mesec AND IOPPD.Radnik = "
                  "kor.Radnik WHERE IOPPD.Godina = ? AND OsnovID <> 48")
                  .arg(bruto(v), sumeDoprinosa());
        // The year is bound twice, first for the joined subquery and then for the outer WHERE; the
        // employee's code must come after both.
        p << godina;
      } else {
        sql = QStringLiteral(
                  "SELECT IOPPD.Godina, IOPPD.Mjesec, IOPPD.Radnik, IOPPD.PrezimeIIme, IOPPD.PIB, %1, %2, "
                  "0.00 AS Invalidi FROM IOPPD WHERE IOPPD.Godina = ?")
                  .arg(bruto(v), sumeDoprinosa());
      }
      if (!radnik.isEmpty()) {
        sql += QStringLiteral(" AND IOPPD.Radnik = ?");
        p << radnik;
      }
      // The grouping must match the select list: the first form takes the name and personal number
      // through MAX, the second selects them bare and so has to group by them, giving two rows for
      // a name spelled two ways.
      sql += (ioppd ? QStringLiteral(" GROUP BY IOPPD.Radnik, IOPPD.Godina, IOPPD.Mjesec ORDER BY IOPPD.Godina, "
                                     "IOPPD.Radnik, IOPPD.Mjesec")
                    : QStringLiteral(" GROUP BY IOPPD.Radnik, IOPPD.Godina, IOPPD.Mjesec, IOPPD.PrezimeIIme, IOPPD.PIB "
                                     "ORDER BY IOPPD.Godina, IOPPD.Mjesec"));
      return {sql, p};
    }
  }
  return {};
}

std::optional<std::map<int, Money>> ZbiroviM4(Connection& k, VarijantaM4 v, PogledM4 pogled, const QString& godina,
                                              const QString& radnik, Recordset& prikazani) {
  const bool ioppd = v == VarijantaM4::IOPPD;
  UpitM4 u;
  if (pogled == PogledM4::M4Obrazac) {
    u = {QStringLiteral("SELECT Godina, SUM(Bruto) AS Bruto, SUM(Doprinos) AS Doprinos, SUM(BrutoNaknade) AS "
                        "BrutoNaknade, SUM(DoprinosNaknada) AS DoprinosNaknada FROM M4 WHERE Godina = ? "
                        "GROUP BY Godina"),
         {godina}};
  } else {
    const bool poRadnicima = pogled == PogledM4::PoRadnicima;
    // The year comes from the row for PoRadnicima and from the header otherwise. In both cases the
    // inner join leaves out rows whose header is missing.
    const QString g = poRadnicima ? QStringLiteral("s.Godina") : QStringLiteral("z.Godina");
    QString sql = QStringLiteral(
                      "SELECT %1, %2, SUM(s.Porez), SUM(s.PIO), SUM(s.Zdravstvo), SUM(s.Nezaposleni), "
                      "SUM(s.PPIO), SUM(s.PZdravstvo), SUM(s.PNezaposleni), SUM(s.PFondRada) FROM IOPPD s "
                      "INNER JOIN IOPDobr z ON s.ZaglavljeID = z.ZaglavljeID WHERE %1 = ?")
                      .arg(g, ioppd ? QStringLiteral("SUM(CASE WHEN s.OsnovID <> 97 THEN s.Bruto ELSE 0.00 END)")
                                    : QStringLiteral("SUM(s.Bruto)"));
    u.parametri << godina;
    if (poRadnicima) sql += QStringLiteral(" AND s.PIO <> 0");
    if (ioppd && pogled == PogledM4::RadnikPoMjesecima && !radnik.isEmpty()) {
      sql += QStringLiteral(" AND s.Radnik = ?");
      u.parametri << radnik;
    }
    if (ioppd) sql += QStringLiteral(" AND s.OsnovID <> 48");
    // Grouping by the year makes an empty year return no row; without it the aggregate would
    // return one row of NULLs and the eof test below would not notice.
    u.sql = sql + QStringLiteral(" GROUP BY ") + g;
  }
  Recordset zbir;
  // The query runs before the shown rows are looked at, so its failure is reported even for an
  // empty view.
  if (!zbir.open(k, u.sql, u.parametri)) return std::nullopt;
  std::map<int, Money> podnozja;
  const bool imaRedova = prikazani.isOpen() && prikazani.recordCount() > 0;
  if (ioppd && !imaRedova) return podnozja;
  if (!zbir.eof()) {
    if (pogled == PogledM4::M4Obrazac) {
      const int mesta[] = {9, 11, 12, 13};
      // Field 0 is the year, so the four sums start at field 1 and land in columns 9, 11, 12 and
      // 13. The levy is not added, as this view selects it as 0.00 and hides its column.
      for (int i = 0; i < 4; ++i) podnozja[mesta[i]] = UCurrency(zbir.value(i + 1), 2);
      return podnozja;
    }
    // Column 9 reads field 1, the gross, and column 17 reads field 9, PFondRada.
    for (int kolona = 9; kolona <= 17; ++kolona) podnozja[kolona] = UCurrency(zbir.value(kolona - 8), 2);
  } else if (pogled == PogledM4::M4Obrazac) {
    return podnozja;
  }
  // Views other than M4Obrazac also get here without a totals row, and the map then holds the levy
  // alone.
  if (!imaRedova) return podnozja;
  Money invalidi;
  // This walk leaves the caller's recordset past its last row, so its position must be set again
  // before a current row is read.
  for (prikazani.moveFirst(); !prikazani.eof(); prikazani.moveNext())
    if (!prikazani.isNull(u"Invalidi")) invalidi += prikazani.money(u"Invalidi");
  podnozja[18] = invalidi;
  return podnozja;
}

UslovIzvestaja UslovStampeM4(const QString& od, const QString& doRadnika, const QString& godina) {
  UslovIzvestaja uslov;
  if (od == doRadnika) {
    uslov.uslov = QStringLiteral("Radnik = ?");
    uslov.vrednosti << od;
  } else {
    // The bounds are not swapped, so a first code above the last matches no row.
    uslov.uslov = QStringLiteral("(Radnik >= ? AND Radnik <= ?)");
    uslov.vrednosti << od << doRadnika;
  }
  uslov.uslov += QStringLiteral(" AND (Godina = ?)");
  uslov.vrednosti << godina;
  return uslov;
}

std::optional<int> BrojRedovaM4(Connection& konekcija, const UslovIzvestaja& uslov) {
  // The condition's text is joined to the SQL and must not be empty, or the statement would end at
  // WHERE. COUNT returns a row even for no match, so zero rows give 0 and not nullopt.
  const std::optional<QVariant> broj =
      konekcija.scalar(QStringLiteral("SELECT COUNT(*) FROM M4 WHERE ") + uslov.uslov, uslov.vrednosti);
  if (!broj) return std::nullopt;
  return broj->toInt();
}

}  // namespace orsek
