#pragma once

// The lines of a later run of a month are taxed on the pay the month's
// earlier runs made. When an earlier run changes after a later one was made
// (a line calculated again, a run deleted), the later lines no longer carry
// the month's tax. They are found here, and calculated again only when the
// user says so: a run is never changed behind the user's back.

#include "foundation/Money.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orsek {

class Connection;
class PrekidRada;
class PitanjaKorisniku;
struct KontekstObracuna;

/// A line taxed on earlier pay of its month other than what the month's
/// earlier runs pay now, with what calculating it again would change.
struct LinijaVanMeseca {
  QString radnik;
  QString ime;           ///< surname and first name
  Money ranijeNaLiniji;  ///< the earlier pay the line was taxed on (KumulativPre)
  Money ranijeSada;      ///< what the month's earlier runs pay now
  Money porezBio, porezSada;
  Money netoBio, netoSada;
};

/// The lines of run `broj` whose earlier pay of the month (KumulativPre)
/// is not what the month's earlier runs pay now, in code order, each
/// calculated again in memory by `kontekst` to show what would change.
/// Empty when every line agrees. nullopt on a database failure (the
/// connection says why) or a line the calculation does not carry.
/// `prekid`, when given, is read as the lines are weighed; once its Stop
/// was read: nullopt.
std::optional<std::vector<LinijaVanMeseca>> LinijeVanMeseca(Connection& konekcija, int broj,
                                                            const KontekstObracuna& kontekst,
                                                            PrekidRada* prekid = nullptr);

/// One line of the list the user reads: code, name, the earlier pay, and
/// the tax and net before and after ("0003 Marković Ana: ranije u mjesecu
/// 1.027,19 umjesto 0,00; porez 0,00 → 22,50, neto 134,25 → 111,75").
QString OpisLinijeVanMeseca(const LinijaVanMeseca& linija);

/// Calculates the lines of employees `radnici` of open run `broj` again on
/// the month's earlier pay as it is now, in one transaction. False when the
/// run is no longer open (told through `pitanja`) or on a failure (the
/// connection says why); nothing changes then.
bool PreracunajLinijeMeseca(Connection& konekcija, int broj, const QStringList& radnici,
                            const KontekstObracuna& kontekst, PitanjaKorisniku& pitanja);

}  // namespace orsek
