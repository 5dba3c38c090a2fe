/*
 * Reads the header of a pay run and writes one month's row of a form's table. Callers pass a list
 * of column names and values to UpisiRedMeseca, which drops the names the table lacks and binds
 * the rest. Failures come back as nullopt or false, never as an exception raised here.
 */
#include "forms/RedObrasca.h"

#include "forms/KontekstObrazaca.h"

#include "foundation/Connection.h"
#include "foundation/Recordset.h"

#include <QStringList>

namespace orsek {

Money IznosPolja(const QVariant& vrednost) {
  if (vrednost.isNull()) return Money();
  // A value that cannot be read as money also counts as 0, so callers can sum without checking.
  return Money::fromVariant(vrednost).value_or(Money());
}

std::optional<QSet<QString>> KoloneTabele(Connection& konekcija, const QString& tabela) {
  Recordset rs;
  // The condition is never true, so the query yields the column names without fetching rows.
  if (!rs.open(konekcija, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(tabela))) return std::nullopt;
  QSet<QString> kolone;
  for (int i = 0; i < rs.fieldCount(); ++i) kolone.insert(rs.fieldName(i).toLower());
  return kolone;
}

bool UpisiRedMeseca(Connection& konekcija, const QString& tabela, const QString& godina, const QString& mesec, bool nov,
                    const VrednostiReda& vrednosti) {
  const std::optional<QSet<QString>> kolone = KoloneTabele(konekcija, tabela);
  if (!kolone) return false;
  QStringList imena;
  QVariantList parametri;
  for (const auto& [ime, vrednost] : vrednosti) {
    // Name and value are skipped together, which keeps the placeholders and parameters in step.
    if (!kolone->contains(ime.toLower())) continue;
    imena << ime;
    parametri << vrednost;
  }
  if (nov) {
    // Godina and Mesec are appended here, so `vrednosti` must not hold them, or the INSERT would
    // name them twice.
    imena << QStringLiteral("Godina") << QStringLiteral("Mesec");
    parametri << godina << mesec;
    const QString upitnici = QStringList(imena.size(), QStringLiteral("?")).join(u", ");
    return konekcija.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, imena.join(u", "), upitnici),
                             parametri);
  }
  // With no column left, the UPDATE would have an empty SET list.
  if (imena.isEmpty()) return true;
  QStringList dodele;
  for (const QString& ime : imena) dodele << ime + QStringLiteral(" = ?");
  parametri << godina << mesec;
  return konekcija.execute(
      QStringLiteral("UPDATE %1 SET %2 WHERE Godina = ? AND Mesec = ?").arg(tabela, dodele.join(u", ")), parametri);
}

namespace {

bool jeUkljuceno(const QVariant& v) {
  if (v.isNull()) return false;
  if (v.metaType().id() == QMetaType::Bool) return v.toBool();
  // Any nonzero number counts as set, so both 1 and -1 do.
  return v.toInt() != 0;
}

}  // namespace

std::optional<ZaglavljeObrasca> CitajZaglavljeObrasca(Connection& konekcija, int broj) {
  Recordset rs;
  if (!rs.open(konekcija, QStringLiteral("SELECT * FROM Obracun0 WHERE Broj = ?"), {broj})) return std::nullopt;
  if (rs.eof()) {
    konekcija.recordFailure(-1, QStringLiteral("Nema obracuna broj %1").arg(broj));
    return std::nullopt;
  }
  ZaglavljeObrasca z;
  z.broj = broj;
  z.godina = rs.text(u"Godina").trimmed();
  z.mesec = rs.text(u"Mesec").trimmed();
  z.uGodini = rs.text(u"UGodini").trimmed();
  z.uMesecu = rs.text(u"UMesecu").trimmed();
  z.od = rs.value(u"Od");
  z.doDana = rs.value(u"Do");
  z.datum = rs.value(u"Datum");
  z.osnovica = rs.money(u"Osnovica");
  z.minimalac = rs.money(u"Minimalac");
  z.zakljucen = jeUkljuceno(rs.value(u"Zakljucen"));
  // The pay-out year and month are the key of the monthly rows, so a blank one is refused.
  if (z.uGodini.isEmpty() || z.uMesecu.isEmpty()) {
    konekcija.recordFailure(-1, QStringLiteral("Obracun broj %1 nema mesec isplate").arg(broj));
    return std::nullopt;
  }
  return z;
}

}  // namespace orsek
