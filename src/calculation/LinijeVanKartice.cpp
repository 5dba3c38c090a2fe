#include "calculation/LinijeVanKartice.h"

#include "calculation/PeriodRada.h"
#include "calculation/RanijiObracuniMeseca.h"
#include "foundation/Connection.h"
#include "foundation/FormatPrograma.h"
#include "foundation/PrekidRada.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"

#include <map>

namespace orsek {

std::optional<std::vector<LinijaVanKartice>> LinijeVanKartice(Connection& konekcija, int broj, PrekidRada* prekid) {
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
               QStringLiteral("SELECT o.Radnik, o.Fond, o.Neto, o.ZaposlenOd, o.ZaposlenDo, r.Prezime, r.Ime, "
                              "r.DatumZaposlenja, r.DatumDo, r.NedeljnoRadnoVreme FROM Obracun o "
                              "INNER JOIN Radnik r ON r.Radnik = o.Radnik WHERE o.Broj = ? ORDER BY o.Radnik"),
               {broj}))
    return std::nullopt;
  // What the month's earlier runs paid: a later run's line of days they
  // paid is held to the days its generation gives it now.
  const std::optional<std::map<QString, PlaceniDaniMeseca>> placeni = RanijiDaniMeseca(konekcija, broj);
  if (!placeni) return std::nullopt;
  std::vector<LinijaVanKartice> van;
  int red = 0;
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
    if (prekid != nullptr && prekid->naRedu(red++)) return std::nullopt;
    LinijaVanKartice l;
    l.zaposlen = kaoDatum(rs.value(u"DatumZaposlenja"));
    l.otisao = kaoDatum(rs.value(u"DatumDo"));
    const std::optional<QDate> od = kaoDatum(rs.value(u"ZaposlenOd")), doDana = kaoDatum(rs.value(u"ZaposlenDo"));
    if (od && doDana) l.daniLinije = PeriodRada{*od, *doDana};
    const auto p = placeni->find(rs.text(u"Radnik"));
    const std::optional<PeriodRada> ranije = p != placeni->end() ? p->second.dani : std::nullopt;
    if (ranije && l.daniLinije && Preklapaju(*ranije, *l.daniLinije)) {
      // Days an earlier run paid: after a re-hire in the month the line is
      // the second employment's, as a line made now would be.
      l.daniRadnika = DaniNoveLinije(prvi, poslednji, l.zaposlen, l.otisao, ranije);
    } else {
      // A line that paid an employment which ended before the card's (he
      // left and was hired again) paid what that employment was: the card,
      // which holds the new one, says nothing of its days or its hours.
      if (DaniRanijegZaposlenja(prvi, poslednji, l.zaposlen, l.daniLinije)) continue;
      l.daniRadnika = DaniUMesecu(prvi, poslednji, l.zaposlen, l.otisao, l.daniLinije);
    }
    const Money sati = rs.isNull(u"NedeljnoRadnoVreme") ? Money::fromUnits(40) : rs.money(u"NedeljnoRadnoVreme");
    const UdeoMeseca udeo = UdeoMeseca::Za(prvi, poslednji, l.daniRadnika);
    l.fondPoKartici = udeo.od(fondMeseca.multiplied(sati.divided(Money::fromUnits(40))));
    l.fondLinije = rs.money(u"Fond");
    // A line made before lines recorded their days is known by its fund alone.
    const bool drugiDani = l.daniLinije && l.daniLinije != l.daniRadnika;
    if (!drugiDani && l.fondLinije == l.fondPoKartici) continue;
    l.netoLinije = rs.money(u"Neto");
    l.radnik = rs.text(u"Radnik").trimmed();
    l.ime = (rs.text(u"Prezime").trimmed() + u' ' + rs.text(u"Ime").trimmed()).trimmed();
    van.push_back(std::move(l));
  }
  return van;
}

QString OpisLinijeVanKartice(const LinijaVanKartice& linija) {
  const auto dan = [](const std::optional<QDate>& d) { return d ? FormatPrograma::datum(*d) : QStringLiteral("-"); };
  const auto dani = [](const std::optional<PeriodRada>& p) {
    return p ? FormatPrograma::datum(p->od) + u'-' + FormatPrograma::datum(p->doDana) : QStringLiteral("bez dana");
  };
  QString opis = QStringLiteral("%1 %2: zaposlen %3, otišao %4; dani %5 → %6")
                     .arg(linija.radnik, linija.ime, dan(linija.zaposlen), dan(linija.otisao), dani(linija.daniLinije),
                          dani(linija.daniRadnika));
  if (linija.netoPonovo)
    opis += QStringLiteral("; neto %1 → %2")
                .arg(FormatPrograma::iznosSaDecimalama(linija.netoLinije),
                     FormatPrograma::iznosSaDecimalama(*linija.netoPonovo));
  return opis;
}

}  // namespace orsek
