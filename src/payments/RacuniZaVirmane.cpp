#include "payments/RacuniZaVirmane.h"

#include "foundation/Connection.h"
#include "foundation/Money.h"
#include "foundation/Recordset.h"
#include "payments/BrojRacuna.h"

#include <set>

namespace orsek {

namespace {

bool doprinosi(Connection& k, QStringList& nedostaje) {
  const std::optional<std::vector<RedZaVirman>> redovi = RedoviZaVirmane(k);
  if (!redovi) return false;
  for (const RedZaVirman& r : *redovi) {
    if (JeBrojRacuna(r.ziro.toString().trimmed())) continue;
    const QString opstina = r.opstina.trimmed();
    const QString sifra = r.doprinos.trimmed();
    nedostaje << QStringLiteral("grupa %1, doprinos %2 %3: nema žiro račun primaoca (%4)")
                     .arg(opstina, sifra, r.naziv.trimmed(), QString::fromUtf8(kGdeRacunReda).arg(opstina, sifra));
  }
  return true;
}

/// Why the employee's net pay would reach no account; empty when it would.
QString razlogRadnika(const Recordset& rs) {
  const QString nacin = rs.text(u"NacinIsplate").trimmed();
  const QString banka = rs.text(u"BankaRadnika").trimmed();
  const bool uSifarniku = !rs.isNull(u"Banka");
  const QString gdeBanke = QString::fromUtf8(kGdeBanke);
  if (nacin != u"1" && nacin != u"2" && nacin != u"5")
    return QStringLiteral("način isplate \"%1\" nije ni gotovina, ni spisak za banku, ni tekući račun (%2)")
        .arg(nacin, QString::fromUtf8(kGdeRadnik));
  if (BezBanke(banka)) return QStringLiteral("nema banku (%1)").arg(QString::fromUtf8(kGdeRadnik));
  if (!uSifarniku) return QStringLiteral("banka %1 nije u šifarniku banaka (%2)").arg(banka, gdeBanke);
  const QString tekuci = rs.text(u"TekuciRacun").trimmed();
  const QString racun = nacin == u"5" && !tekuci.isEmpty() ? tekuci : rs.text(u"ZiroRacun").trimmed();
  if (JeBrojRacuna(racun)) return {};
  if (nacin == u"5" && !tekuci.isEmpty())
    return QStringLiteral("tekući račun \"%1\" nije ispravan broj računa (%2)")
        .arg(tekuci, QString::fromUtf8(kGdeRadnik));
  return QStringLiteral("banka %1 nema ispravan žiro račun (%2)").arg(banka, gdeBanke);
}

bool radnici(Connection& k, int broj, QStringList& nedostaje) {
  Recordset rs;
  if (!rs.open(k,
               QStringLiteral("SELECT o.Radnik, r.Prezime, r.Ime, r.NacinIsplate, r.Banka AS BankaRadnika, "
                              "r.TekuciRacun, b.Banka, b.ZiroRacun, o.Neto, o.Sindikat, o.Obustave "
                              "FROM (Obracun o INNER JOIN Radnik r ON r.Radnik = o.Radnik) "
                              "LEFT JOIN Banke b ON r.Banka = b.Banka WHERE o.Broj = ? ORDER BY o.Radnik"),
               {broj}))
    return false;
  std::set<QString> navedeni;
  for (; !rs.eof(); rs.moveNext()) {
    if ((rs.money(u"Neto") - rs.money(u"Sindikat") - rs.money(u"Obustave")).isZero()) continue;
    const QString radnik = rs.text(u"Radnik").trimmed();
    const QString razlog = razlogRadnika(rs);
    if (razlog.isEmpty() || !navedeni.insert(radnik).second) continue;
    const QString ime = (rs.text(u"Prezime").trimmed() + u' ' + rs.text(u"Ime").trimmed()).trimmed();
    nedostaje << QStringLiteral("radnik %1 %2: %3").arg(radnik, ime, razlog);
  }
  return true;
}

}  // namespace

std::optional<std::vector<RedZaVirman>> RedoviZaVirmane(Connection& konekcija) {
  Recordset rs;
  if (!rs.open(konekcija,
               QStringLiteral("SELECT d.Opstina, d.Doprinos, d.Iznos, d.ziro_rac, d.VOP, s.Naziv FROM Doprinosi d "
                              "LEFT JOIN DoprinosiSifre s ON d.Doprinos = s.Doprinos "
                              "WHERE d.Iznos <> 0 AND d.Doprinos <> '999' ORDER BY d.Opstina, d.Doprinos")))
    return std::nullopt;
  std::vector<RedZaVirman> redovi;
  for (; !rs.eof(); rs.moveNext()) {
    const QVariant ziro = rs.value(u"ziro_rac");
    redovi.push_back({rs.text(u"Opstina"), rs.text(u"Doprinos"), rs.text(u"Naziv"),
                      ziro.isNull() ? QVariant() : QVariant(ziro.toString()), rs.text(u"VOP"), rs.money(u"Iznos")});
  }
  return redovi;
}

bool BezBanke(const QString& banka) {
  return banka.isEmpty() || banka == u"000" || banka == u"0000" || banka == u"000000";
}

std::optional<QStringList> NedostajuRacuniZaVirmane(Connection& konekcija, int broj) {
  QStringList nedostaje;
  if (!doprinosi(konekcija, nedostaje) || !radnici(konekcija, broj, nedostaje)) return std::nullopt;
  return nedostaje;
}

}  // namespace orsek
