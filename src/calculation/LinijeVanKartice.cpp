#include "calculation/LinijeVanKartice.h"

#include "calculation/PeriodRada.h"
#include "foundation/Connection.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"

namespace orsek {

std::optional<std::vector<LinijaVanKartice>> LinijeVanKartice(Connection& konekcija, int broj) {
  Recordset z;
  if (!z.open(konekcija, QStringLiteral("SELECT Godina, Mesec, Fond FROM Obracun0 WHERE Broj = ?"), {broj}))
    return std::nullopt;
  if (z.eof()) return std::vector<LinijaVanKartice>{};
  const QDate prvi(z.text(u"Godina").trimmed().toInt(), z.text(u"Mesec").trimmed().toInt(), 1);
  if (!prvi.isValid()) return std::nullopt;
  const QDate poslednji = prvi.addDays(prvi.daysInMonth() - 1);
  const Money fondMeseca = z.money(u"Fond");

  Recordset rs;
  if (!rs.open(konekcija,
               QStringLiteral("SELECT o.Radnik, o.Fond, r.Prezime, r.Ime, r.DatumZaposlenja, r.DatumDo, "
                              "r.NedeljnoRadnoVreme FROM Obracun o INNER JOIN Radnik r ON r.Radnik = o.Radnik "
                              "WHERE o.Broj = ? ORDER BY o.Radnik"),
               {broj}))
    return std::nullopt;
  std::vector<LinijaVanKartice> van;
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
    LinijaVanKartice l;
    l.zaposlen = kaoDatum(rs.value(u"DatumZaposlenja"));
    l.otisao = kaoDatum(rs.value(u"DatumDo"));
    const Money sati = rs.isNull(u"NedeljnoRadnoVreme") ? Money::fromUnits(40) : rs.money(u"NedeljnoRadnoVreme");
    const UdeoMeseca udeo = UdeoMeseca::Za(prvi, poslednji, PeriodRadaUMesecu(prvi, poslednji, l.zaposlen, l.otisao));
    l.fondPoKartici = udeo.od(fondMeseca.multiplied(sati.divided(Money::fromUnits(40))));
    l.fondLinije = rs.money(u"Fond");
    if (l.fondLinije == l.fondPoKartici) continue;
    l.radnik = rs.text(u"Radnik").trimmed();
    l.ime = (rs.text(u"Prezime").trimmed() + u' ' + rs.text(u"Ime").trimmed()).trimmed();
    van.push_back(std::move(l));
  }
  return van;
}

QString OpisLinijeVanKartice(const LinijaVanKartice& linija) {
  const auto dan = [](const std::optional<QDate>& d) {
    return d ? d->toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("-");
  };
  return QStringLiteral("%1 %2: zaposlen %3, otišao %4")
      .arg(linija.radnik, linija.ime, dan(linija.zaposlen), dan(linija.otisao));
}

}  // namespace orsek
