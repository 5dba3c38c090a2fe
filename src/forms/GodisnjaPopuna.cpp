/*
 * Builds and reads OPD23, the table with one row per employee and year behind the annual forms.
 * PopuniOPD23 drives the fill: it prepares the table, deletes the year's rows, splits the
 * employees into parts with DeloviGodisnjePopune and runs one INSERT ... SELECT per part.
 * UpitGodisnjePopune writes that statement and ParametriGodisnjePopune its values; the two must
 * change together, because the values are bound by position. KoloneOPD23 fixes the column order
 * that the window's query and the totals share.
 */
#include "forms/GodisnjaPopuna.h"

#include "calculation/PeriodRada.h"
#include "forms/TabeleObrazaca.h"
#include "foundation/Connection.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlTipovi.h"
#include "foundation/Statement.h"
#include "foundation/Transaction.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>

namespace orsek {
namespace {

const QString kTabela = QStringLiteral("OPD23");

/// A line's employer contribution: the stored amount, or for a status-1
/// line that has none its own rate of its gross, to cents.
QString poslodavac(const char* iznos, const char* stopa) {
  // A stored amount other than 0 wins. Otherwise a status-1 line with a gross of 50000 and a rate
  // of 12 gives 6000.00, and a line of another status gives 0. The alias o must be Obracun in the
  // query around it.
  return QStringLiteral(
             "CASE WHEN o.Status = 1 AND COALESCE(o.%1, 0) = 0 "
             "THEN ROUND(o.Bruto * COALESCE(o.%2, 0) / 100, 2) ELSE COALESCE(o.%1, 0) END")
      .arg(QLatin1String(iznos), QLatin1String(stopa));
}

}  // namespace

const QStringList& KoloneOPD23() {
  // The first six names must stay the ones before the amounts: SaberiGodinuOPD23 sums from index 6
  // on, and its array has room for exactly the fourteen that follow.
  static const QStringList kolone{
      QStringLiteral("Godina"),     QStringLiteral("Radnik"),       QStringLiteral("ImeiPrezime"),
      QStringLiteral("JMBG"),       QStringLiteral("PeriodOd"),     QStringLiteral("PeriodDo"),
      QStringLiteral("UBruto"),     QStringLiteral("UPio"),         QStringLiteral("Neto"),
      QStringLiteral("Bruto"),      QStringLiteral("UPorez"),       QStringLiteral("PIO"),
      QStringLiteral("Zdravstvo"),  QStringLiteral("Nezaposleni"),  QStringLiteral("RadnikPIO"),
      QStringLiteral("RZdravstvo"), QStringLiteral("RNezaposleni"), QStringLiteral("PPIO"),
      QStringLiteral("PZdravstvo"), QStringLiteral("PNezaposleni")};
  return kolone;
}

bool JeGodinaOPD23(const QString& godina) {
  static const QRegularExpression cetiriCifre(QStringLiteral("^[0-9]{4}$"));
  return cetiriCifre.match(godina).hasMatch();
}

bool PripremiTabeluOPD23(Connection& konekcija) {
  const std::optional<bool> postoji = ProveraTabele(kTabela, &konekcija);
  // An empty answer means the check itself failed, which is not the same as a missing table, so
  // nothing is created then.
  if (!postoji) return false;
  if (!*postoji) return konekcija.execute(SqlTabeleOPD23(konekcija.kind()));
  Recordset probni;
  // The condition matches no row; the query is run only to learn which columns the table has.
  if (!probni.open(konekcija, QStringLiteral("SELECT * FROM OPD23 WHERE 1 = 0"))) return false;
  for (const char* kolona : {"PPIO", "PZdravstvo", "PNezaposleni", "Neto", "UPio"}) {
    // Columns already there are skipped, so the call can be repeated, also after a failure that
    // left some of them added.
    if (probni.hasField(QString::fromLatin1(kolona))) continue;
    if (!konekcija.execute(QStringLiteral("ALTER TABLE OPD23 ADD COLUMN %1 %2")
                               .arg(QLatin1String(kolona), TipNovcaSql(konekcija.kind()))))
      return false;
  }
  return true;
}

bool OtvoriGodinuOPD23(Connection& konekcija, Recordset& rs, const QString& godina) {
  // Closed before the year is checked, so that a refused year does not leave the rows of the
  // previous one showing.
  rs.close();
  if (!JeGodinaOPD23(godina)) return false;
  if (!rs.open(konekcija,
               QStringLiteral("SELECT %1 FROM OPD23 WHERE Godina = ? ORDER BY Radnik").arg(KoloneOPD23().join(u',')),
               {godina}))
    return false;
  rs.setUpdateTarget(kTabela, {QStringLiteral("Godina"), QStringLiteral("Radnik")});
  return true;
}

std::optional<ZbiroviOPD23> SaberiGodinuOPD23(Connection& konekcija, const QString& godina) {
  QStringList zbirovi;
  // One SUM per amount column in the order of KoloneOPD23, so result column i belongs to total i.
  for (qsizetype i = kPrvaKolonaIznosaOPD23; i < KoloneOPD23().size(); ++i)
    zbirovi << QStringLiteral("SUM(%1)").arg(KoloneOPD23()[i]);
  Recordset rs;
  if (!rs.open(konekcija, QStringLiteral("SELECT %1 FROM OPD23 WHERE Godina = ?").arg(zbirovi.join(u',')), {godina}))
    return std::nullopt;
  ZbiroviOPD23 z{};
  if (rs.eof()) return z;
  // A year without rows still yields one row of NULL sums, and these become 0.
  for (std::size_t i = 0; i < z.size(); ++i) z[i] = Money::fromVariant(rs.value(static_cast<int>(i))).value_or(Money());
  return z;
}

// Nests three queries: linije gives one row per payroll line, placeno groups those rows by
// employee, and obracunato sums the accrual year separately. The employee condition goes into both
// linije and obracunato, so its parameters are bound twice.
QString UpitGodisnjePopune(const QString& uslovRadnika) {
  const QString pp = poslodavac("Pio_posl_izn", "Pio_posl");
  const QString pz = poslodavac("Zdravstvo_posl_izn", "Zdravstvo_posl");
  const QString pn = poslodavac("Nezaposleni_posl_izn", "Nezaposleni_posl");
  // One row per line paid out in the year, over the employee's own days of
  // the run's period as the line paid them (a re-hire after it changes
  // none); z is 1 for a closed run. The empty line of a month before a hire
  // or after a leaving is none of them; another line that pays nothing
  // gives no period.
  const DaniUMesecuSql dani =
      DaniUMesecuUSql(QStringLiteral("o0.Od"), QStringLiteral("o0.\"do\""), QStringLiteral("r.DatumZaposlenja"),
                      QStringLiteral("r.DatumDo"), QStringLiteral("o.ZaposlenOd"), QStringLiteral("o.ZaposlenDo"));
  // Where the employee's own days give no date, the run's start or end is used. The left join
  // keeps lines whose employee is no longer in the register.
  const QString linije =
      QStringLiteral(
          "SELECT o.Radnik, o0.UGodini, COALESCE(%4, o0.Od) AS Od, COALESCE(%5, o0.\"do\") AS Kraj, "
          "CASE WHEN o0.Zakljucen THEN 1 ELSE 0 END AS z, "
          "CASE WHEN COALESCE(o.Bruto, 0) <> 0 OR COALESCE(o.Neto, 0) <> 0 THEN 1 ELSE 0 END AS placa, "
          "o.Bruto, o.Porez - o.UPlacenPorez AS Porez, o.PioIznos AS RPio, "
          "o.ZdravstvoIznos + o.Zdravstvo1Iznos + o.Zdravstvo2Iznos + o.Zdravstvo3Iznos AS RZdr, "
          "o.NezaposleniIznos AS RNez, %1 AS PPio, %2 AS PZdr, %3 AS PNez, o.Neto "
          "FROM Obracun0 o0 INNER JOIN Obracun o ON o.Broj = o0.Broj LEFT JOIN Radnik r ON r.Radnik = o.Radnik "
          "WHERE o0.UGodini = ? AND (%7) AND %6")
          .arg(pp, pz, pn, dani.od, dani.doDana, LinijaPlacaSql(QStringLiteral("o")), uslovRadnika);
  // Multiplying by z leaves open runs out of a sum: a closed run of 60000 and an open one of 40000
  // give Bruto 60000 but UBruto 100000. The CASE without ELSE gives NULL, which MIN and MAX pass
  // over, so a line that pays nothing does not stretch the period.
  const QString placeno = QStringLiteral(
      "SELECT Radnik, UGodini, MIN(CASE WHEN placa = 1 THEN Od END) AS Od, "
      "MAX(CASE WHEN placa = 1 THEN Kraj END) AS Kraj, SUM(Bruto) AS UBruto, SUM(Bruto * z) AS Bruto, "
      "SUM(Porez * z) AS UPorez, SUM((RPio + PPio) * z) AS PIO, SUM((RZdr + PZdr) * z) AS Zdravstvo, "
      "SUM((RNez + PNez) * z) AS Nezaposleni, SUM(RPio * z) AS RadnikPIO, SUM(RZdr * z) AS RZdravstvo, "
      "SUM(RNez * z) AS RNezaposleni, SUM(PPio * z) AS PPIO, SUM(PZdr * z) AS PZdravstvo, "
      "SUM(PNez * z) AS PNezaposleni, SUM(Neto * z) AS Neto, SUM(RPio + PPio) AS UPio "
      "FROM (%1) l GROUP BY Radnik, UGodini");
  // The runs accrued in the year, closed or not.
  const QString obracunato = QStringLiteral(
      "SELECT o.Radnik, SUM(o.Bruto) AS UBruto, SUM(o.PioIznos) + SUM(%1) AS UPio "
      "FROM Obracun0 o0 INNER JOIN Obracun o ON o.Broj = o0.Broj WHERE o0.Godina = ? AND (%2) GROUP BY o.Radnik");
  // The placeholders come in text order: the two dates of the CASE, then those of p, then those of
  // a. An end on or after 1 January of the next year is cut to 31 December. The rows come from p,
  // so an employee with accruals but no payment in the year gets none; one who was paid but has no
  // accruals keeps the UBruto and UPio of the paid lines.
  return QStringLiteral(
             "INSERT INTO OPD23 (Godina, Radnik, ImeiPrezime, JMBG, PeriodOd, PeriodDo, UBruto, Bruto, UPorez, PIO, "
             "Zdravstvo, Nezaposleni, RadnikPIO, RZdravstvo, RNezaposleni, PPIO, PZdravstvo, PNezaposleni, Neto, "
             "UPio) "
             "SELECT p.UGodini, p.Radnik, r.Prezime || ' ' || r.Ime, r.JMBG, p.Od, "
             "CASE WHEN p.Kraj >= ? THEN ? ELSE p.Kraj END, COALESCE(a.UBruto, p.UBruto), p.Bruto, p.UPorez, "
             "p.PIO, p.Zdravstvo, p.Nezaposleni, p.RadnikPIO, p.RZdravstvo, p.RNezaposleni, p.PPIO, p.PZdravstvo, "
             "p.PNezaposleni, p.Neto, COALESCE(a.UPio, p.UPio) "
             "FROM (%1) p LEFT JOIN Radnik r ON r.Radnik = p.Radnik "
             "LEFT JOIN (%2) a ON a.Radnik = p.Radnik")
      .arg(placeno.arg(linije), obracunato.arg(pp, uslovRadnika));
}

// For "2023" this gives 2024-01-01, 2023-12-31, "2023", the employee bounds, "2023" and the bounds
// again, matching the placeholders one by one. The year must have passed JeGodinaOPD23, since
// toInt turns other text into 0.
QVariantList ParametriGodisnjePopune(const QString& godina, const QVariantList& opsegRadnika) {
  const int g = godina.toInt();
  return QVariantList{QDate(g + 1, 1, 1), QDate(g, 12, 31), godina} + opsegRadnika + QVariantList{godina} +
         opsegRadnika;
}

// Takes every radnikaUDelu-th code as a bound. Five employees in parts of two give the third and
// fifth codes as bounds, and so three parts: below the third, from the third to below the fifth,
// and from the fifth on.
std::optional<std::vector<DeoGodisnjePopune>> DeloviGodisnjePopune(Connection& konekcija, int radnikaUDelu) {
  // The bounds are codes of the register read in the database's own order,
  // and each part is bound by them in that order: every line falls in one
  // part, also one whose employee is no longer in the register.
  Statement sifre(konekcija, QStringLiteral("SELECT Radnik FROM Radnik ORDER BY Radnik"));
  if (!sifre.execute()) return std::nullopt;
  QVariantList granice;
  // At least 1, because the size is the divisor in the loop below.
  const int uDelu = std::max(1, radnikaUDelu);
  for (int i = 0; sifre.next(); ++i)
    if (i > 0 && i % uDelu == 0) granice << sifre.value(0);
  // next() ends the loop on a failure as well as at the end, so the two are told apart here.
  if (sifre.failed()) return std::nullopt;
  std::vector<DeoGodisnjePopune> delovi;
  // The always-true condition keeps the statement's "AND (...)" valid when there is nothing to
  // bound.
  if (granice.isEmpty()) return std::vector<DeoGodisnjePopune>{{QStringLiteral("1 = 1"), {}}};
  delovi.push_back({QStringLiteral("o.Radnik < ?"), {granice.first()}});
  // Lower bound included, upper bound excluded: a code equal to a bound falls only in the part
  // that starts with it.
  for (qsizetype i = 1; i < granice.size(); ++i)
    delovi.push_back({QStringLiteral("o.Radnik >= ? AND o.Radnik < ?"), {granice[i - 1], granice[i]}});
  delovi.push_back({QStringLiteral("o.Radnik >= ?"), {granice.last()}});
  return delovi;
}

// Each step runs only while uspeh holds, and prekid.zavrsi settles the transaction for success,
// failure and Stop alike. korak keeps the text of the step that failed and stays empty after a
// Stop.
KrajRada PopuniOPD23(Connection& konekcija, const QString& godina, QString& greska, Napredak* napredak,
                     int radnikaUDelu) {
  if (!JeGodinaOPD23(godina)) {
    greska = QStringLiteral("Godina mora imati četiri cifre: \"%1\"").arg(godina);
    return KrajRada::Neuspeh;
  }
  QString korak;
  // Returns false so that it can end an || chain: it runs only when the database call before it
  // failed, and notes which step that was.
  auto neuspeh = [&](const QString& sta) {
    korak = sta;
    return false;
  };
  // Done before the transaction starts, so a table or column added here is not part of what a
  // failed or stopped fill undoes.
  if (!PripremiTabeluOPD23(konekcija)) {
    greska = QStringLiteral("Tabela OPD23 nije pripremljena: ") + konekcija.lastErrorText();
    return KrajRada::Neuspeh;
  }
  Transaction t(konekcija);
  if (!t.isActive()) {
    greska = QStringLiteral("Transakcija nije započeta: ") + konekcija.lastErrorText();
    return KrajRada::Neuspeh;
  }
  PrekidRada prekid(napredak);
  // A Stop answered by prekid.korak skips the delete through &&. The total of 2 is provisional, as
  // the number of parts is not known yet.
  bool uspeh = !prekid.korak(0, 2, QStringLiteral("Brisanje redova godine %1").arg(godina)) &&
               (konekcija.execute(QStringLiteral("DELETE FROM OPD23 WHERE Godina = ?"), {godina}) ||
                neuspeh(QStringLiteral("Greska kod brisanja sadrzaja tabele")));
  // The year's lines are copied part by part of the employees, in the one
  // transaction, so that a Stop is read between the parts of a large company.
  std::optional<std::vector<DeoGodisnjePopune>> delovi;
  if (uspeh) {
    delovi = DeloviGodisnjePopune(konekcija, radnikaUDelu);
    uspeh = delovi.has_value() || neuspeh(QStringLiteral("Prepis podataka nije uspeo"));
  }
  const QString prepis = QStringLiteral("Prepis obračuna godine %1").arg(godina);
  const int delova = delovi ? static_cast<int>(delovi->size()) : 0;
  for (int i = 0; uspeh && i < delova; ++i) {
    const DeoGodisnjePopune& deo = (*delovi)[static_cast<std::size_t>(i)];
    // The delete was step 0, so part i reports step 1 + i. With three parts the steps are 1, 2 and
    // 3 of 4, and 4 of 4 is reported only once the work has ended as Zavrsen.
    uspeh = !prekid.korak(1 + i, 1 + delova, prepis) &&
            (konekcija.execute(UpitGodisnjePopune(deo.uslov), ParametriGodisnjePopune(godina, deo.parametri)) ||
             neuspeh(QStringLiteral("Prepis podataka nije uspeo")));
  }
  const KrajRada kraj = prekid.zavrsi(t, konekcija, uspeh);
  // korak is empty here when no step noted a failure, for instance when finishing the transaction
  // failed; the general text is used then.
  if (kraj == KrajRada::Neuspeh)
    greska = (korak.isEmpty() ? QStringLiteral("Prepis podataka nije uspeo") : korak) + QStringLiteral(": ") +
             konekcija.lastErrorText();
  if (kraj == KrajRada::Zavrsen) JaviNapredak(napredak, 1 + delova, 1 + delova, QString());
  return kraj;
}

// The single-employee form binds two values and the range three, so the list and the condition
// must follow the same test. BETWEEN includes both ends, and a range given backwards finds no
// rows. An employee missing from Radnik still gets a row, with an empty Adresa.
bool OtvoriRedoveOPD2(Connection& konekcija, Recordset& rs, const QString& godina, const QString& od,
                      const QString& doRadnika) {
  const bool jedan = od == doRadnika;
  QVariantList parametri{godina, od};
  if (!jedan) parametri << doRadnika;
  const QString sql = QStringLiteral(
                          "SELECT OPD23.*, Radnik.Adresa FROM OPD23 LEFT JOIN Radnik ON OPD23.Radnik = Radnik.Radnik "
                          "WHERE OPD23.Godina = ? AND ") +
                      (jedan ? QStringLiteral("OPD23.Radnik = ?") : QStringLiteral("OPD23.Radnik BETWEEN ? AND ?")) +
                      QStringLiteral(" ORDER BY OPD23.Radnik");
  return rs.open(konekcija, sql, parametri);
}

}  // namespace orsek
