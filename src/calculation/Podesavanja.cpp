#include "calculation/Podesavanja.h"
#include "foundation/FormatPrograma.h"

#include "calculation/Stope.h"
#include "foundation/Connection.h"
#include "foundation/Firma.h"
#include "foundation/Paths.h"
#include "foundation/Recordset.h"
#include "foundation/Settings.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlIdentifier.h"
#include "foundation/Transaction.h"

#include <limits>
#include <optional>

namespace orsek {
namespace {

const QString kGet = QStringLiteral("GET");
const QString kWrite = QStringLiteral("WRITE");

// The stored text of a key; empty when the key is missing or empty.
QString procitaj(const QString& sekcija, const QString& kljuc) {
  return IniVrk(kGet, sekcija, kljuc, QString()).trimmed();
}

void upisi(const QString& sekcija, const QString& kljuc, const QString& vrednost) {
  IniVrk(kWrite, sekcija, kljuc, vrednost);
}

// Amounts are kept in the program's number format, without grouping and
// without trailing zeros ("532,54", "766"); values that a workstation with
// another desktop language wrote earlier ("532.54") still read.
QString iznosKaoTekst(Money iznos) {
  return FormatPrograma::iznosBezNula(iznos);
}

std::optional<Money> kaoIznos(const QString& tekst) {
  return FormatPrograma::procitajIznos(tekst);
}

// "True"/"False" in any letter case, or a number (0 is false).
std::optional<bool> kaoDaNe(const QString& tekst) {
  if (tekst.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  if (tekst.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  const auto broj = kaoIznos(tekst);
  if (!broj) return std::nullopt;
  return !broj->isZero();
}

// A whole number, a fraction rounded half to even; nothing outside 16 bits.
std::optional<std::int16_t> kaoCeoBroj(const QString& tekst) {
  const auto broj = kaoIznos(tekst);
  if (!broj) return std::nullopt;
  const std::int64_t ceo = broj->rounded(0).wholeUnits();
  if (ceo < std::numeric_limits<std::int16_t>::min() || ceo > std::numeric_limits<std::int16_t>::max())
    return std::nullopt;
  return static_cast<std::int16_t>(ceo);
}

// A yes/no option: `nema` when the key is missing, written back as
// `upisNema` when that is not empty. Returns whether the key was missing.
bool daNe(const QString& sekcija, const QString& kljuc, bool& opcija, bool nema, const QString& upisNema = {}) {
  const QString tekst = procitaj(sekcija, kljuc);
  if (tekst.isEmpty()) {
    opcija = nema;
    if (!upisNema.isEmpty()) upisi(sekcija, kljuc, upisNema);
    return true;
  }
  if (const auto vrednost = kaoDaNe(tekst)) opcija = *vrednost;
  return false;
}

void ceoBroj(const QString& sekcija, const QString& kljuc, std::int16_t& opcija, std::int16_t nema) {
  const QString tekst = procitaj(sekcija, kljuc);
  if (tekst.isEmpty()) {
    opcija = nema;
    upisi(sekcija, kljuc, QString::number(nema));
    return;
  }
  if (const auto vrednost = kaoCeoBroj(tekst)) opcija = *vrednost;
}

// An amount whose default is the value it holds before the read.
void iznos(const QString& sekcija, const QString& kljuc, Money& opcija) {
  const QString tekst = procitaj(sekcija, kljuc);
  if (tekst.isEmpty()) {
    upisi(sekcija, kljuc, iznosKaoTekst(opcija));
    return;
  }
  if (const auto vrednost = kaoIznos(tekst)) opcija = *vrednost;
}

void tekst(const QString& sekcija, const QString& kljuc, QString& opcija, const QString& nema) {
  const QString vrednost = procitaj(sekcija, kljuc);
  opcija = vrednost.isEmpty() ? nema : vrednost;
}

// Text of a column of the current row; a null or a missing column is empty text.
QString kolona(const Recordset& rs, QStringView ime) {
  return rs.hasField(ime) && !rs.isNull(ime) ? rs.text(ime) : QString();
}

bool otvoriFirmu(Connection& konekcija, Recordset& rs) {
  return rs.open(konekcija, QStringLiteral("SELECT * FROM Firma")) && !rs.bof() && !rs.eof();
}

// The signatory and his tax number from the newest OPD1 return; empty texts
// when there is none (also when the database never had OPD1 returns).
bool ovlascenoLiceIzOPD1(Connection& konekcija) {
  gFirmaDirektor.clear();
  gFirmaPIBRadnika.clear();
  if (!PostojiTabela(QStringLiteral("OPD1"), &konekcija)) return true;
  Recordset opd1;
  if (!opd1.open(konekcija, QStringLiteral("SELECT OvlasteniRadnik, PIBRadnika FROM OPD1 "
                                           "ORDER BY Godina DESC, Mesec DESC LIMIT 1")))
    return false;
  if (!opd1.bof() && !opd1.eof()) {
    gFirmaDirektor = kolona(opd1, u"OvlasteniRadnik");
    gFirmaPIBRadnika = kolona(opd1, u"PIBRadnika");
  }
  return true;
}

bool dodajKolone(Connection& konekcija, const std::initializer_list<std::pair<const char*, int>>& kolone) {
  const QStringList postojece = tableColumns(konekcija, QStringLiteral("Firma"));
  for (const auto& [ime, duzina] : kolone) {
    const QString naziv = QLatin1String(ime);
    if (postojece.contains(naziv, Qt::CaseInsensitive)) continue;
    if (!konekcija.execute(QStringLiteral("ALTER TABLE Firma ADD COLUMN %1 VARCHAR(%2) NULL").arg(naziv).arg(duzina)))
      return false;
  }
  return true;
}

// Brings a company table from before the municipality and signatory columns up to date.
bool dopuniFirmuBezOpstine(Connection& konekcija) {
  Transaction transakcija(konekcija);
  return transakcija.isActive() &&
         dodajKolone(konekcija, {{"Opstina", 30},
                                 {"Direktor", 50},
                                 {"PIBRadnika", 13},
                                 {"Banka", 30},
                                 {"ZiroRacun2", 20},
                                 {"Banka2", 30},
                                 {"email", 50}}) &&
         konekcija.execute(QStringLiteral("UPDATE Firma SET Opstina = Mesto")) && ovlascenoLiceIzOPD1(konekcija) &&
         konekcija.execute(QStringLiteral("UPDATE Firma SET Direktor = ?, PIBRadnika = ?"),
                           {gFirmaDirektor, gFirmaPIBRadnika}) &&
         transakcija.commit();
}

bool dopuniFirmuBezPIBRadnika(Connection& konekcija) {
  Transaction transakcija(konekcija);
  return transakcija.isActive() && dodajKolone(konekcija, {{"PIBRadnika", 13}, {"email", 50}}) &&
         ovlascenoLiceIzOPD1(konekcija) &&
         konekcija.execute(QStringLiteral("UPDATE Firma SET Direktor = ? WHERE Direktor IS NULL"), {gFirmaDirektor}) &&
         konekcija.execute(QStringLiteral("UPDATE Firma SET PIBRadnika = ?"), {gFirmaPIBRadnika}) &&
         transakcija.commit();
}

}  // namespace

void UcitajPodesavanjaOpcije(Podesavanja& p, TekuciObracun& tekuci) {
  // Some forty keys of the one shared file: read once, not once per key.
  const JednoCitanjePodesavanja jednoCitanje;
  const QString opd1 = QStringLiteral("OPD1");
  const QString ioppd = QStringLiteral("IOPPD");
  const QString staz = QStringLiteral("STAZ");
  const QString procenti = QStringLiteral("PROCENTI");
  const QString minimalac = QStringLiteral("Minimalac");
  const QString da = QStringLiteral("True");
  const QString ne = QStringLiteral("False");

  daNe(opd1, QStringLiteral("Kumulativ1"), p.gKumulativ1, true);
  daNe(opd1, QStringLiteral("Kumulativ2"), p.gKumulativ2, true);
  daNe(opd1, QStringLiteral("Kumulativ3"), p.gKumulativ3, true);
  daNe(opd1, QStringLiteral("SkalaFiksna"), p.gSkalaFiksna, true);
  daNe(opd1, QStringLiteral("PorezOdbiNovim"), p.gPorezOdbiNovim, true);
  daNe(QStringLiteral("Krizni"), QStringLiteral("PorezKrizniOdbiOdNeta"), p.gPorezKrizniOdbiOdNeta, false, ne);

  p.gRekapitulacijaIzIOPPDa = true;
  daNe(ioppd, QStringLiteral("RekapitulacijaIzIOPPDa"), p.gRekapitulacijaIzIOPPDa, true, da);
  p.gIoppdDozvoliIzmene = false;
  daNe(ioppd, QStringLiteral("IoppdDozvoliIzmene"), p.gIoppdDozvoliIzmene, false, ne);
  p.gIoppdPopuniStari = false;
  daNe(ioppd, QStringLiteral("IoppdPopuniStari"), p.gIoppdPopuniStari, false, ne);

  daNe(opd1, QStringLiteral("UkljuciOPDN1"), p.gUkljuciOPDN1, false);
  const bool bezStvarnogNeta = daNe(opd1, QStringLiteral("StvarnoNeto"), p.gStvarnoNeto, true);

  p.gRadio = false;
  daNe(staz, QStringLiteral("Radio"), p.gRadio, false, QStringLiteral("0"));
  p.gStazNaBruto = false;
  // Without the service-on-gross key the real net is on; a StvarnoNeto key
  // that is stored stays as the user left it.
  if (daNe(staz, QStringLiteral("StazNaBruto"), p.gStazNaBruto, false, ne) && bezStvarnogNeta) {
    p.gStvarnoNeto = true;
    upisi(opd1, QStringLiteral("StvarnoNeto"), da);
  }

  p.gZaokruzenje = 0;
  ceoBroj(staz, QStringLiteral("Zaokruzenje"), p.gZaokruzenje, 0);
  if (p.gZaokruzenje > 3) p.gZaokruzenje = 1;
  if (p.gZaokruzenje < 0) p.gZaokruzenje = 0;

  daNe(staz, QStringLiteral("ZapocetaGodina"), p.gZapocetaGodina, true, QStringLiteral("1"));
  // Written back as true, so that later loads keep what this one used.
  daNe(staz, QStringLiteral("DoKrajaTekucegMeseca"), p.gDoKrajaTekucegMeseca, true, da);
  p.gStimulansNaNeto = false;
  daNe(QStringLiteral("STIMULANS"), QStringLiteral("StimulansNaNeto"), p.gStimulansNaNeto, false, ne);
  p.gStazDodaj = false;
  daNe(staz, QStringLiteral("StazDodaj"), p.gStazDodaj, false, ne);
  tekuci.gTekuciStazDodajOsnov = p.gStazDodaj;
  p.gStartniOsnovUkljucen = false;
  daNe(QStringLiteral("OSNOVICA"), QStringLiteral("StartniOsnovUkljucenUOsnovicu"), p.gStartniOsnovUkljucen, false, ne);

  tekst(opd1, QStringLiteral("OdGodina"), p.gOdGodina, QStringLiteral("2004"));
  tekst(opd1, QStringLiteral("OdMesec"), p.gOdMesec, QStringLiteral("01"));

  p.gProsecanBrutoPrGod = Money::fromUnits(766);
  p.gMinimalac = Money::fromRaw(5325400);
  p.gMinimalacEvropa2 = Money::fromRaw(6703900);
  p.gMinimalacEvropa2Visa = Money::fromRaw(9155300);
  p.gOsnovicaBrutoKrizni = Money::fromUnits(766);
  p.gOsnovIdStatus9 = 1;

  // Each percentage stands on its own: a missing one is 100 and is written
  // back; the others and the amounts below keep what the file holds.
  const std::pair<const char*, std::int16_t*> procenat[] = {
      {"ProcBolDo60", &p.gProcBolDo60},   {"ProcBolOd60", &p.gProcBolOd60},     {"ProcPraznik", &p.gProcPraznik},
      {"ProcRadNocu", &p.gProcRadNocu},   {"ProcDezurstvo", &p.gProcDezurstvo}, {"ProcPrekovr", &p.gProcPrekovr},
      {"ProcPrinudni", &p.gProcPrinudni}, {"ProcPlaceno", &p.gProcPlaceno},
  };
  for (const auto& [kljuc, opcija] : procenat) ceoBroj(procenti, QLatin1String(kljuc), *opcija, 100);

  iznos(procenti, QStringLiteral("ProsecanBrutoPrGod"), p.gProsecanBrutoPrGod);
  iznos(minimalac, QStringLiteral("Minimalac"), p.gMinimalac);
  iznos(minimalac, QStringLiteral("MinimalacEvropa2"), p.gMinimalacEvropa2);
  iznos(minimalac, QStringLiteral("MinimalacEvropa2Visa"), p.gMinimalacEvropa2Visa);
  iznos(procenti, QStringLiteral("OsnovicaBrutoKrizni"), p.gOsnovicaBrutoKrizni);
  ceoBroj(ioppd, QStringLiteral("OsnovIdStatus9"), p.gOsnovIdStatus9, 1);
}

bool UcitajFirmuIzBaze(Connection& konekcija) {
  Recordset rs;
  if (!otvoriFirmu(konekcija, rs)) return false;
  UcitajFirmu(&rs);

  if (!rs.hasField(u"Opstina")) {
    rs.close();
    if (!dopuniFirmuBezOpstine(konekcija) || !otvoriFirmu(konekcija, rs)) return false;
  } else if (!rs.hasField(u"PIBRadnika")) {
    rs.close();
    if (!dopuniFirmuBezPIBRadnika(konekcija) || !otvoriFirmu(konekcija, rs)) return false;
  }

  gFirmaOpstina = kolona(rs, u"Opstina");
  gFirmaDirektor = kolona(rs, u"Direktor");
  gFirmaPIBRadnika = kolona(rs, u"PIBRadnika");
  gFirmaBanka = kolona(rs, u"Banka");
  gFirmaBanka2 = kolona(rs, u"Banka2");
  gFirmaZiroRacun2 = kolona(rs, u"ZiroRacun2");
  return true;
}

bool UcitajPodesavanja(Podesavanja& podesavanja, TekuciObracun& tekuci, Connection& konekcija,
                       const ProzoriPodesavanja& prozori) {
  UcitajPodesavanjaOpcije(podesavanja, tekuci);
  if (!UcitajFirmuIzBaze(konekcija)) return false;
  if (prozori.naslovGlavnogProzora) prozori.naslovGlavnogProzora(programTitle() + QStringLiteral(" - ") + gFirmaNaziv);
  if (gFirmaNaziv == kNazivNoveFirme && prozori.podaciOFirmi) prozori.podaciOFirmi();
  return true;
}

}  // namespace orsek
