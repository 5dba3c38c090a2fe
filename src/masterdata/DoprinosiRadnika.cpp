/*
 * Reads one employee's contribution lines for a year, adds up their columns, and keeps the stored
 * employer amounts in step with the stored employer rates. Both writing operations open a
 * transaction, change what they need and end in preracunaj, which reads the rates back from
 * Obracun and writes the amounts computed by IzracunajIznosePoslodavca. The yearly view and
 * recomputation choose runs by pay-out year (UGodini), while the rate correction chooses them by
 * accrual year and month (Godina, Mesec).
 */
#include "masterdata/DoprinosiRadnika.h"

#include "foundation/Connection.h"
#include "foundation/Recordset.h"
#include "foundation/Statement.h"
#include "foundation/Transaction.h"

namespace orsek {

namespace {

/// Recomputes the employer amounts of the lines the condition selects.
bool preracunaj(Connection& konekcija, const QString& uslov, const QVariantList& parametri) {
  // Opens no transaction of its own and stops at the first failed write, so it must run inside the
  // caller's transaction, or the lines before the failure would stay changed.
  Recordset rs;
  if (!rs.open(
          konekcija,
          QStringLiteral("SELECT Broj, Radnik, Bruto, PIO_posl, Zdravstvo_posl, Nezaposleni_posl FROM Obracun") + uslov,
          parametri))
    return false;
  // A line is identified by run and employee together; with either one missing, the amounts of one
  // line would land on others.
  Statement upis(konekcija, QStringLiteral("UPDATE Obracun SET Pio_posl_izn = ?, Zdravstvo_posl_izn = ?, "
                                           "Nezaposleni_posl_izn = ? WHERE Broj = ? AND Radnik = ?"));
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
    const IznosiPoslodavca i = IzracunajIznosePoslodavca(rs.money(u"Bruto"), rs.money(u"PIO_posl"),
                                                         rs.money(u"Zdravstvo_posl"), rs.money(u"Nezaposleni_posl"));
    if (!upis.execute({i.pio.toSqlValue(), i.zdravstvo.toSqlValue(), i.nezaposleni.toSqlValue(), rs.value(u"Broj"),
                       rs.value(u"Radnik")}))
      return false;
  }
  return true;
}

}  // namespace

// Entry i stands for column i + 1 of SqlDoprinosaRadnika, whose column 0 is the month.
// SaberiKoloneDoprinosa returns its totals in this order, so the two lists must change together.
const std::array<const char*, 13>& PoljaZbiraDoprinosa() {
  static const std::array<const char*, 13> p{"Bruto",
                                             "PIO",
                                             "PioIznos",
                                             "Zdravstvo",
                                             "ZdravstvoIznos",
                                             "Nezaposleni",
                                             "NezaposleniIznos",
                                             "PIO_posl",
                                             "Pio_posl_Izn",
                                             "Zdravstvo_posl",
                                             "Zdravstvo_posl_Izn",
                                             "Nezaposleni_posl",
                                             "Nezaposleni_posl_Izn"};
  return p;
}

QString SqlDoprinosaRadnika() {
  // The year's runs are found by their headers first and the employee's
  // line of each by its key: joined the other way, the engine went through
  // every line of every month the company keeps for one employee's year.
  return QStringLiteral(
      "SELECT Obracun0.Mesec, Bruto, PIO, PioIznos, Zdravstvo, ZdravstvoIznos, Nezaposleni, NezaposleniIznos, "
      "PIO_posl, Pio_posl_Izn, Zdravstvo_posl, Zdravstvo_posl_Izn, Nezaposleni_posl, Nezaposleni_posl_Izn, "
      "Obracun0.UGodini, Obracun0.UMesecu, Obracun.Broj, Obracun.Radnik FROM Obracun INNER JOIN Obracun0 ON "
      "Obracun.Broj = Obracun0.Broj WHERE Obracun.Broj IN (SELECT z.Broj FROM Obracun0 z WHERE z.UGodini = ?) AND "
      "Obracun.Radnik = ?");
}

bool OtvoriDoprinoseRadnika(Connection& konekcija, Recordset& rs, const QString& radnik, const QString& godina) {
  // The values follow the order of the placeholders, the year first and then the employee, which
  // is the reverse of this function's own parameters.
  return rs.open(konekcija, SqlDoprinosaRadnika(), {godina, radnik});
}

std::array<Money, 13> SaberiKoloneDoprinosa(const Recordset& rs) {
  std::array<Money, 13> zbir{};
  // The walk moves the cursor, so it is done on a copy and not on the caller's const recordset.
  Recordset kopija = rs;
  for (kopija.moveFirst(); !kopija.eof(); kopija.moveNext()) {
    for (std::size_t i = 0; i < zbir.size(); ++i) {
      const auto v = Money::fromVariant(kopija.value(QString::fromLatin1(PoljaZbiraDoprinosa()[i])));
      if (v) zbir[i] += *v;
    }
  }
  return zbir;
}

QString ImeRadnika(Connection& konekcija, const QString& radnik) {
  Recordset rs;
  if (!rs.open(konekcija, QStringLiteral("SELECT Prezime, Ime FROM Radnik WHERE Radnik = ?"), {radnik}) || rs.eof())
    return QStringLiteral("???");
  if (rs.isNull(u"Prezime") && rs.isNull(u"Ime")) return {};
  return rs.text(u"Prezime").trimmed() + u' ' + rs.text(u"Ime").trimmed();
}

IznosiPoslodavca IzracunajIznosePoslodavca(Money bruto, Money pio, Money zdravstvo, Money nezaposleni) {
  // Each amount is rounded on its own: a gross of 100.50 at 5 percent is 5.025, which becomes
  // 5.02.
  return {bruto.percent(pio).rounded(2), bruto.percent(zdravstvo).rounded(2), bruto.percent(nezaposleni).rounded(2)};
}

bool IzracunajDoprinosePoslodavca(Connection& konekcija, const QString& radnik, const QString& godina) {
  Transaction t(konekcija);
  // The steps run left to right and stop at the first failure, so the commit is reached only when
  // every line was written.
  return t.isActive() &&
         preracunaj(konekcija,
                    QStringLiteral(" WHERE Radnik = ? AND Broj IN (SELECT Broj FROM Obracun0 WHERE UGodini = ?)"),
                    {radnik, godina}) &&
         t.commit();
}

std::optional<Money> CitajStopu(const QString& tekst) {
  // The comma becomes a point before parsing, so " 8,5 " reaches the parser as "8.5".
  return Money::parse(QString(tekst).trimmed().replace(u',', u'.'));
}

bool KorekcijaStopaPoslodavca(Connection& konekcija, const QString& godina, const QString& odMeseca, Money pio,
                              Money zdravstvo, Money nezaposleni) {
  // The month is bound as text, and in text order "10" comes before "3" but after "03"; without
  // the leading zero a correction from March would miss October to December.
  const QString mesec = odMeseca.trimmed().rightJustified(2, QLatin1Char('0'));
  Transaction t(konekcija);
  // The order matters. The first update may give rates to status 1 lines without gross, the second
  // sets those back to 0, and the recomputation then reads the final rates. Its empty condition
  // takes in all lines, because the zeroing is not limited to the chosen year either.
  return t.isActive() &&
         konekcija.execute(QStringLiteral("UPDATE Obracun SET PIO_posl = ?, Zdravstvo_posl = ?, Nezaposleni_posl = ? "
                                          "WHERE Status = 1 AND Broj IN (SELECT Broj FROM Obracun0 "
                                          "WHERE Mesec >= ? AND Godina = ?)"),
                           {pio.toSqlValue(), zdravstvo.toSqlValue(), nezaposleni.toSqlValue(), mesec, godina}) &&
         konekcija.execute(QStringLiteral("UPDATE Obracun SET PIO_posl = 0, Zdravstvo_posl = 0, Nezaposleni_posl = 0 "
                                          "WHERE Status = 0 OR Bruto = 0 OR Status = 2")) &&
         preracunaj(konekcija, QString(), {}) && t.commit();
}

}  // namespace orsek
