#pragma once

// A run line calculated again after an edit, so that what is stored is what
// the calculation carried: a value it cannot carry (rates that did not load,
// an amount beyond what a line holds) sends the edit back.

#include <QString>
#include <QStringList>

namespace orsek {

class Recordset;
struct KontekstObracuna;
struct Stope;
struct ZaglavljeObracuna;
struct Podesavanja;

/// After an edit of the line `rs` stands on (pending or saved): with
/// `izSati` the amounts from its hours first, then the line calculation,
/// and the line is saved. True when the line is saved as calculated, or
/// when it has a fund of 0 (the hours step saves it without amounts); false
/// when the calculation did not carry it or a save failed: the caller rolls
/// the edit back and tells PorukaNeobracunateLinije.
bool PreracunajLiniju(Recordset& rs, bool izSati, const KontekstObracuna& kontekst, const ZaglavljeObracuna& zaglavlje,
                      const Podesavanja& podesavanja, QStringList* upozorenja);

/// The words for an edit of employee `radnik`'s line that the calculation
/// did not carry, by what `stope` says of the rates.
QString PorukaNeobracunateLinije(const Stope& stope, const QString& radnik);

}  // namespace orsek
