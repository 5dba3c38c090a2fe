/*
 * Moves the program options between their stored types and the texts and ticks of a dialog, in
 * both directions. Three tables pair a control with its settings key and its option through a
 * pointer to member, and the same tables drive showing, checking, copying and writing, so a new
 * row takes part in all of these steps. Saving runs in a fixed order: parse every number into
 * local arrays, copy everything into the options, then write the keys from the options. The year
 * and month are outside the tables and are handled by hand as plain text.
 */
#include "app/OpcijePrograma.h"
#include "foundation/FormatPrograma.h"

#include "calculation/Podesavanja.h"
#include "foundation/Money.h"
#include "foundation/Settings.h"

#include <QLocale>

#include <iterator>
#include <limits>

namespace orsek {
namespace {

// A yes/no option of the dialog: the check box that shows it and its key.
struct DaNeOpcija {
  // Index into chkOPD1, not the row's position: the eighth row belongs to box 8 and the tenth to
  // box 7. It must stay within 0 to 11, the size of that array.
  int polje;
  const char* sekcija;
  const char* kljuc;
  bool Podesavanja::*opcija;
};

// In the order the dialog writes them.
constexpr DaNeOpcija kDaNe[] = {
    {0, "OPD1", "Kumulativ1", &Podesavanja::gKumulativ1},
    {1, "OPD1", "Kumulativ2", &Podesavanja::gKumulativ2},
    {2, "OPD1", "Kumulativ3", &Podesavanja::gKumulativ3},
    {3, "OPD1", "SkalaFiksna", &Podesavanja::gSkalaFiksna},
    {4, "OPD1", "PorezOdbiNovim", &Podesavanja::gPorezOdbiNovim},
    {5, "OPD1", "StvarnoNeto", &Podesavanja::gStvarnoNeto},
    {6, "OPD1", "UkljuciOPDN1", &Podesavanja::gUkljuciOPDN1},
    {8, "IOPPD", "RekapitulacijaIzIOPPDa", &Podesavanja::gRekapitulacijaIzIOPPDa},
    {10, "Krizni", "PorezKrizniOdbiOdNeta", &Podesavanja::gPorezKrizniOdbiOdNeta},
    {7, "STAZ", "StazNaBruto", &Podesavanja::gStazNaBruto},
    {9, "STAZ", "StazDodaj", &Podesavanja::gStazDodaj},
    {11, "OSNOVICA", "StartniOsnovUkljucenUOsnovicu", &Podesavanja::gStartniOsnovUkljucen},
};

// The percentage boxes txtProc(0) to txtProc(7), in box order.
constexpr std::pair<const char*, std::int16_t Podesavanja::*> kProcenti[] = {
    {"ProcBolDo60", &Podesavanja::gProcBolDo60},     {"ProcBolOd60", &Podesavanja::gProcBolOd60},
    {"ProcPraznik", &Podesavanja::gProcPraznik},     {"ProcRadNocu", &Podesavanja::gProcRadNocu},
    {"ProcDezurstvo", &Podesavanja::gProcDezurstvo}, {"ProcPrekovr", &Podesavanja::gProcPrekovr},
    {"ProcPrinudni", &Podesavanja::gProcPrinudni},   {"ProcPlaceno", &Podesavanja::gProcPlaceno},
};

// An amount box: its name, its text, its key and its option, in write order.
struct IznosOpcija {
  const char* kontrola;
  QString VrednostiOpcija::*tekst;
  const char* sekcija;
  const char* kljuc;
  Money Podesavanja::*opcija;
};

// A row's position links it to its parsed value in SnimiOpcije, while the box text is reached
// through the member pointer, so rows can be reordered with only the check and write order
// changing.
constexpr IznosOpcija kIznosi[] = {
    {"txtInvalidi", &VrednostiOpcija::txtInvalidi, "PROCENTI", "ProsecanBrutoPrGod", &Podesavanja::gProsecanBrutoPrGod},
    {"txtMinimalac", &VrednostiOpcija::txtMinimalac, "Minimalac", "Minimalac", &Podesavanja::gMinimalac},
    {"txtMinimalacEvropa2", &VrednostiOpcija::txtMinimalacEvropa2, "Minimalac", "MinimalacEvropa2",
     &Podesavanja::gMinimalacEvropa2},
    {"txtMinimalacEvropa2Visa", &VrednostiOpcija::txtMinimalacEvropa2Visa, "Minimalac", "MinimalacEvropa2Visa",
     &Podesavanja::gMinimalacEvropa2Visa},
};

// The stored form of an amount: only the decimals it needs ("766", "532,54").
QString iznosZaUpis(Money iznos) {
  return FormatPrograma::iznosBezNula(iznos);
}

// Goes through Money so that a percentage is read by the same number rules as an amount; nullopt
// covers both unreadable text and a value out of range.
std::optional<std::int16_t> procenat(const QString& tekst) {
  const std::optional<Money> broj = FormatPrograma::procitajIznos(tekst);
  if (!broj) return std::nullopt;
  const std::int64_t ceo = broj->rounded(0).wholeUnits();
  // The range is tested on the rounded value while it is still 64 bits wide: 32767 passes, 32768
  // is refused before the cast, which could not hold it.
  if (ceo < std::numeric_limits<std::int16_t>::min() || ceo > std::numeric_limits<std::int16_t>::max())
    return std::nullopt;
  return static_cast<std::int16_t>(ceo);
}

OdbijenaVrednost odbij(const QString& kontrola, const QString& tekst, const QString& stara) {
  return {kontrola, QStringLiteral("\"%1\" nije broj. Unesite broj; ostaje prethodna vrednost.").arg(tekst), stara};
}

// The boxes show amounts in the program's form without grouping ("766,00").
QString iznosZaPrikaz(Money iznos) {
  return FormatPrograma::iznos(iznos, 2, false);
}

void upisi(const char* sekcija, const char* kljuc, const QString& vrednost) {
  IniVrk(QStringLiteral("WRITE"), QLatin1String(sekcija), QLatin1String(kljuc), vrednost);
}

}  // namespace

VrednostiOpcija VrednostiIzPodesavanja(const Podesavanja& p) {
  VrednostiOpcija v;
  for (const DaNeOpcija& d : kDaNe) v.chkOPD1[static_cast<size_t>(d.polje)] = p.*d.opcija;
  v.txtGod = p.gOdGodina;
  v.txtMes = p.gOdMesec;
  // Here the row's position is the box index, so the order of kProcenti must match the boxes, and
  // the table may not have more rows than txtProc has elements.
  for (size_t i = 0; i < std::size(kProcenti); ++i) v.txtProc[i] = QString::number(p.*kProcenti[i].second);
  for (const IznosOpcija& iznos : kIznosi) v.*iznos.tekst = iznosZaPrikaz(p.*iznos.opcija);
  return v;
}

std::optional<OdbijenaVrednost> SnimiOpcije(const VrednostiOpcija& v, Podesavanja& p) {
  // Every number is checked before any option changes, so a refused box
  // leaves the options and the file exactly as they were.
  std::array<std::int16_t, std::size(kProcenti)> procenti{};
  for (size_t i = 0; i < procenti.size(); ++i) {
    const std::optional<std::int16_t> broj = procenat(v.txtProc[i]);
    // The first refused box ends the check, so one box is reported at a time, percentages before
    // amounts. A bad text in the third box is reported as "txtProc(2)", with the option's present
    // value as the text to put back.
    if (!broj)
      return odbij(QStringLiteral("txtProc(%1)").arg(i), v.txtProc[i], QString::number(p.*kProcenti[i].second));
    procenti[i] = *broj;
  }
  std::array<Money, std::size(kIznosi)> iznosi{};
  for (size_t i = 0; i < iznosi.size(); ++i) {
    const QString& tekst = v.*kIznosi[i].tekst;
    const std::optional<Money> broj = FormatPrograma::procitajIznos(tekst);
    if (!broj) return odbij(QLatin1String(kIznosi[i].kontrola), tekst, iznosZaPrikaz(p.*kIznosi[i].opcija));
    iznosi[i] = *broj;
  }

  // From here on nothing is refused, so the options change together.
  for (const DaNeOpcija& d : kDaNe) p.*d.opcija = v.chkOPD1[static_cast<size_t>(d.polje)];
  p.gOdGodina = v.txtGod;
  p.gOdMesec = v.txtMes;
  for (size_t i = 0; i < procenti.size(); ++i) p.*kProcenti[i].second = procenti[i];
  for (size_t i = 0; i < iznosi.size(); ++i) p.*kIznosi[i].opcija = iznosi[i];

  // The keys are written from the options, not from the boxes, so a percentage typed with decimals
  // is stored as the whole number now in use.
  for (const DaNeOpcija& d : kDaNe)
    upisi(d.sekcija, d.kljuc, p.*d.opcija ? QStringLiteral("True") : QStringLiteral("False"));
  upisi("OPD1", "OdGodina", p.gOdGodina);
  upisi("OPD1", "OdMesec", p.gOdMesec);
  for (const auto& [kljuc, opcija] : kProcenti) upisi("PROCENTI", kljuc, QString::number(p.*opcija));
  for (const IznosOpcija& iznos : kIznosi) upisi(iznos.sekcija, iznos.kljuc, iznosZaUpis(p.*iznos.opcija));
  return std::nullopt;
}

}  // namespace orsek
