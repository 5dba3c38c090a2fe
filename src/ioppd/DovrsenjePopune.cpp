/*
 * Collects sums and warning flags while a fill produces its rows, then gives those rows their
 * final values before they are written. uzmiLiniju has to see every line before moguce is asked,
 * because a later line can still raise a flag; flags are never lowered, so one object serves one
 * fill. The rates, bases and run are held by reference and must outlive the object.
 */
#include "ioppd/DovrsenjePopune.h"

#include "calculation/Stope.h"
#include "ioppd/PopuniIOPPD.h"
#include "ioppd/PreracunajOsnovId97.h"
#include "recap/DovrsenjeIOPPD.h"

#include <algorithm>

namespace orsek {
namespace {

bool bezNeta(int osnovId) {
  return std::find(kOsnoviBezNeta.begin(), kOsnoviBezNeta.end(), osnovId) != kOsnoviBezNeta.end();
}

// An amount of 12.34 equals its own rounding and passes; 12.345 does not.
bool uCentima(const Money& m) {
  return m.rounded(2) == m;
}

/// A group as the completion sees it: a null value or a null text is none.
bool bezGrupe(const QVariant& grupa) {
  return grupa.isNull() || (grupa.metaType().id() == QMetaType::QString && grupa.toString().isNull());
}

}  // namespace

DovrsenjePopune::DovrsenjePopune(const Stope& stope, const OsnoviIsplate& osnovi, const ObracunIOPPD& obracun)
    : m_stope(stope),
      m_osnovi(osnovi),
      m_obracun(obracun),
      m_skaliraniBezPoreza(SkaliraniBezPoreza(obracun.Godina)),
      m_prag(Prag97(stope)) {}

const OsnovIsplate* DovrsenjePopune::osnov(int osnovId) const {
  const auto o = m_osnovi.find(osnovId);
  return o == m_osnovi.end() ? nullptr : &o->second;
}

bool DovrsenjePopune::skaliran(int osnovId) const {
  const OsnovIsplate* o = osnov(osnovId);
  return o != nullptr && o->Skaliran;
}

void DovrsenjePopune::uzmiLiniju(const LinijaIOPPD& l, const std::vector<RedIOPPD>& redovi) {
  // The initialisers follow the field order of Zbir: the tax already paid fills placeno and the
  // earlier pay fills ranije.
  Zbir z{{}, {}, {}, {}, {}, l.UPlacenPorez, l.KumulativPre, {}, {}};
  for (const RedIOPPD& r : redovi) {
    if (!skaliran(r.OsnovID)) continue;
    // The basis-97 pass sums what the rows hold; the server keeps cents.
    if (!uCentima(r.Bruto) || !uCentima(r.Neto)) m_ulomciCenta = true;
    z.bruto += r.Bruto;
    z.neto += r.Neto;
    ProsiriPeriod(z.od, z.doDana, r.PeriodOd, r.PeriodDo);
  }
  for (const RedIOPPD& r : redovi) {
    const OsnovIsplate* o = osnov(r.OsnovID);
    if (o == nullptr) continue;
    if (!bezNeta(r.OsnovID) && r.Neto.isZero() && !o->Osnovica.isZero()) m_netoIzBruta = true;
    // Basis 799 gives 999 and fits; 800 gives 1000, four characters.
    if (bezGrupe(r.KontirId) && r.OsnovID > 1 && QString::number(200 + r.OsnovID).size() > 3) m_dugaGrupa = true;
  }
  // Only an employee of the register gets a basis-97 row.
  if (!l.URegistru || !Ima97(m_prag, z.ranije, z.bruto)) return;
  z.radnik = l.Radnik;
  z.pib = l.JMBG;
  z.prezimeIIme = l.Prezime + u' ' + l.Ime;
  m_zbirovi.push_back(std::move(z));
}

bool DovrsenjePopune::moguce(bool zaglavljeObracuna) const {
  if (m_ulomciCenta || osnov(97) == nullptr) return false;
  // A net worked from gross and a filled-in group arise only in the run's own header, so those two
  // flags do not matter elsewhere.
  return !zaglavljeObracuna || (!m_netoIzBruta && !m_dugaGrupa);
}

void DovrsenjePopune::dovrsi(RedIOPPD& r, bool zaglavljeObracuna) const {
  if (m_skaliraniBezPoreza) {
    // The basis-97 row keeps its Porez and Prirez while the scaled rows lose theirs below, so the
    // tax is not reported twice.
    if (r.OsnovID == 97) {
      r.Neto = Money();
      r.KontirId = QStringLiteral("297");
      return;
    }
    if (skaliran(r.OsnovID)) r.Porez = r.Prirez = Money();
  }
  if (!zaglavljeObracuna) return;
  if (bezNeta(r.OsnovID)) r.Neto = Money();
  // Basis 4 without a group gets 204; bases 0 and 1 stay without one.
  if (bezGrupe(r.KontirId) && r.OsnovID > 1) r.KontirId = QString::number(200 + r.OsnovID);
}

bool DovrsenjePopune::zaSvaki97(int zaglavljeId, bool zaglavljeObracuna,
                                const std::function<bool(const RedIOPPD&)>& f) const {
  const int godina = m_obracun.Godina.toInt();
  // Relies on moguce, which says no when basis 97 is missing from the table.
  const QVariant grupa = osnov(97)->KontirId;
  for (const Zbir& z : m_zbirovi) {
    RedIOPPD r;
    r.ZaglavljeID = zaglavljeId;
    r.Godina = m_obracun.Godina;
    r.Mjesec = m_obracun.Mesec;
    r.Radnik = z.radnik;
    r.OsnovID = 97;
    r.PIB = z.pib;
    r.PrezimeIIme = z.prezimeIIme;
    r.PeriodOd = z.od.isValid() ? z.od : m_obracun.Od;
    r.PeriodDo = z.doDana.isValid() ? z.doDana : m_obracun.Do;
    r.Bruto = z.bruto;
    r.Porez = Porez97(m_stope, godina, z.bruto, z.placeno, z.ranije);
    r.Prirez = PrirezPoreza(m_stope, r.Porez);
    r.Neto = z.neto;
    r.Broj = m_obracun.Broj;
    r.Status = 1;
    r.KontirId = grupa;
    // Comes last, as it may replace the net and group set above.
    dovrsi(r, zaglavljeObracuna);
    if (!f(r)) return false;
  }
  return true;
}

}  // namespace orsek
