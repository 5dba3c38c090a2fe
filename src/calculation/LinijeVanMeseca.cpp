#include "calculation/LinijeVanMeseca.h"

#include "calculation/ObracunajRadnika.h"
#include "calculation/RanijiObracuniMeseca.h"
#include "calculation/StanjeObracunaUBazi.h"
#include "foundation/Connection.h"
#include "foundation/FormatPrograma.h"
#include "foundation/PrekidRada.h"
#include "foundation/Recordset.h"
#include "foundation/Statement.h"

#include <map>

namespace orsek {
namespace {

// The earlier pay of the month a line is to be taxed on: none for an exempt
// new hire, whose line is taxed on its own.
Money ranijeZaLiniju(const std::map<QString, Money>& ranije, const QString& radnik, int status) {
  if (status == 2) return Money();
  const auto r = ranije.find(radnik);
  return r == ranije.end() ? Money() : r->second;
}

// Opens the line of `radnik` in run `broj`, sets the month's earlier pay it
// is taxed on now and calculates it; with `upisi` it is saved, else left in
// its pending edit.
bool preracunaj(Connection& k, int broj, const QString& radnik, const std::map<QString, Money>& ranije,
                const KontekstObracuna& kontekst, bool upisi, Recordset& rs) {
  if (!rs.open(k, QStringLiteral("SELECT * FROM Obracun WHERE Broj = ? AND Radnik = ?"), {broj, radnik})) return false;
  rs.setUpdateTarget(QStringLiteral("Obracun"), {QStringLiteral("Broj"), QStringLiteral("Radnik")});
  if (rs.eof()) {
    k.recordFailure(kProviderFailure, QStringLiteral("Linija radnika %1 više ne postoji.").arg(radnik));
    return false;
  }
  const Money sada = ranijeZaLiniju(ranije, radnik, rs.integer(u"Status"));
  if (!rs.setValue(u"KumulativPre", QVariant::fromValue(sada)) || !ObracunajRadnika(rs, upisi, kontekst)) {
    if (k.errors().isEmpty())
      k.recordFailure(kProviderFailure, QStringLiteral("Linija radnika %1 nije obračunata.").arg(radnik));
    return false;
  }
  return true;
}

}  // namespace

std::optional<std::vector<LinijaVanMeseca>> LinijeVanMeseca(Connection& konekcija, int broj,
                                                            const KontekstObracuna& kontekst, PrekidRada* prekid) {
  const std::optional<std::map<QString, Money>> ranije = RanijeIsplateMeseca(konekcija, broj);
  if (!ranije) return std::nullopt;
  std::vector<LinijaVanMeseca> van;
  {
    // Without earlier pay in the month only a line taxed on some can
    // disagree: the others are not read. A value the engine does not take
    // for zero is read and weighed below as any other.
    const QString samoSaRanijim = ranije->empty() ? QStringLiteral(" AND o.KumulativPre <> 0") : QString();
    Statement linije(konekcija, QStringLiteral("SELECT o.Radnik, o.KumulativPre, o.Status, r.Prezime, r.Ime "
                                               "FROM Obracun o LEFT JOIN Radnik r ON r.Radnik = o.Radnik "
                                               "WHERE o.Broj = ?") +
                                    samoSaRanijim + QStringLiteral(" ORDER BY o.Radnik"));
    if (!linije.execute({broj})) return std::nullopt;
    int red = 0;
    while (linije.next()) {
      if (prekid != nullptr && prekid->naRedu(red++)) return std::nullopt;
      LinijaVanMeseca l;
      l.radnik = linije.value(0).toString();
      l.ranijeNaLiniji = Money::fromVariant(linije.value(1)).value_or(Money());
      l.ranijeSada = ranijeZaLiniju(*ranije, l.radnik, linije.value(2).toInt());
      if (l.ranijeNaLiniji == l.ranijeSada) continue;
      l.ime = (linije.value(3).toString().trimmed() + u' ' + linije.value(4).toString().trimmed()).trimmed();
      van.push_back(std::move(l));
    }
  }
  for (LinijaVanMeseca& l : van) {
    if (prekid != nullptr && prekid->trazen()) return std::nullopt;
    Recordset rs;
    if (!preracunaj(konekcija, broj, l.radnik, *ranije, kontekst, false, rs)) return std::nullopt;
    l.porezSada = rs.money(u"Porez");
    l.netoSada = rs.money(u"Neto");
    rs.cancelUpdate();
    l.porezBio = rs.money(u"Porez");
    l.netoBio = rs.money(u"Neto");
  }
  return van;
}

QString OpisLinijeVanMeseca(const LinijaVanMeseca& l) {
  const auto iznos = [](const Money& m) { return FormatPrograma::iznosSaDecimalama(m); };
  return QStringLiteral("%1 %2: ranije u mjesecu %3 umjesto %4; porez %5 → %6, neto %7 → %8")
      .arg(l.radnik, l.ime, iznos(l.ranijeSada), iznos(l.ranijeNaLiniji), iznos(l.porezBio), iznos(l.porezSada),
           iznos(l.netoBio), iznos(l.netoSada));
}

bool PreracunajLinijeMeseca(Connection& konekcija, int broj, const QStringList& radnici,
                            const KontekstObracuna& kontekst, PitanjaKorisniku& pitanja) {
  IzmenaObracuna izmena(konekcija, broj);
  if (izmena.proveri(StanjeUBazi::Otvoren, pitanja) != IzmenaObracuna::Provera::Vazi) return false;
  const std::optional<std::map<QString, Money>> ranije = RanijeIsplateMeseca(konekcija, broj);
  if (!ranije) return false;
  for (const QString& radnik : radnici) {
    Recordset rs;
    if (!preracunaj(konekcija, broj, radnik, *ranije, kontekst, true, rs)) return false;
  }
  return izmena.transakcija().commit();
}

}  // namespace orsek
