/*
 * Turns the text typed into a numeric field into a value to store, or into a refusal with a
 * sentence for the user. ProcitajUnetBroj deals with empty text first, then parses, then applies
 * the general bound and last the rule of the field's kind; the first step that refuses ends the
 * reading. VrstaBrojaKolone fits a kind to the type of a column, so that the reading can use the
 * narrower bounds of whole-number columns.
 */
#include "foundation/UnosBroja.h"

#include "foundation/FormatPrograma.h"
#include "foundation/SqlDialect.h"

namespace orsek {
namespace {

// Begins with a space because odbijen joins it directly to a finished sentence.
constexpr const char* kOstalo = " Polje je ostalo kakvo je bilo.";

QString imePolja(const QString& naziv) {
  return naziv.trimmed().isEmpty() ? QStringLiteral("Polje") : QStringLiteral("Polje \"%1\"").arg(naziv.trimmed());
}

// Carries no value, so a refused number cannot be stored by mistake; `zasto` has to be a whole
// sentence, as the closing one follows it.
UnetBroj odbijen(UnetBroj::Ishod ishod, const QString& zasto) {
  return {ishod, std::nullopt, zasto + QLatin1String(kOstalo)};
}

}  // namespace

Money NajveciIznos() {
  return Money::fromRaw(999'999'999'900);
}

// Both texts go into one arg call, so a percent sign and digit in the typed text are not taken for
// the second placeholder.
QString PorukaVanNajvecegIznosa(const QString& uneto) {
  return QStringLiteral("Vrednost %1 je veća od najveće koju obračun plate prima (%2); nije upisana.")
      .arg(uneto.trimmed(), FormatPrograma::iznosSaDecimalama(NajveciIznos()));
}

// `staro` is the value before the edit and matters only when the text is empty; a parsed number is
// judged without it.
UnetBroj ProcitajUnetBroj(const QString& tekst, VrstaBroja vrsta, const QString& naziv, std::optional<Money> staro) {
  using Ishod = UnetBroj::Ishod;
  const QString uneto = tekst.trimmed();
  if (uneto.isEmpty()) {
    // Emptied hours become a stored zero instead of a refusal: from 8 the user is told that 0 was
    // written, from 0 or no value the same zero comes without words.
    if (vrsta == VrstaBroja::Sati) {
      // Nothing to tell when the cell held no hours.
      if (!staro || staro->isZero()) return {Ishod::Nula, Money(), QString()};
      return {Ishod::Nula, Money(), imePolja(naziv) + QStringLiteral(" je ispražnjeno: upisano je 0 sati.")};
    }
    // A field that had no value and is left empty has not changed, so there is neither a value nor
    // a message; one that had a value cannot be emptied.
    if (!staro) return {Ishod::Isto, std::nullopt, QString()};
    return odbijen(Ishod::Prazan, imePolja(naziv) + QStringLiteral(" ne može ostati prazno; upišite broj (0 ako "
                                                                   "nema vrednosti)."));
  }
  const std::optional<Money> broj = FormatPrograma::procitajIznos(uneto);
  if (!broj)
    return odbijen(Ishod::NijeBroj,
                   imePolja(naziv) + QStringLiteral(" prima broj; \"%1\" nije ispravan broj.").arg(uneto));
  // Kinds with bounds of their own say those; the others say the largest
  // amount a payroll holds.
  const bool uzanOpseg = vrsta == VrstaBroja::Stopa || vrsta == VrstaBroja::Sati || vrsta == VrstaBroja::NedeljniSati ||
                         vrsta == VrstaBroja::MaliCeoBroj || vrsta == VrstaBroja::MaliBrojac ||
                         vrsta == VrstaBroja::MaliBrojOdJedan;
  // Checks both signs, but a small negative number such as -5 passes here for every kind and is
  // left to the switch.
  if (!uzanOpseg && (*broj > NajveciIznos() || *broj < -NajveciIznos())) {
    const QString najveci = FormatPrograma::iznosSaDecimalama(NajveciIznos());
    // Only Broj and CeoBroj take negative numbers, so only their sentence names a lower end.
    const QString opseg = vrsta == VrstaBroja::Broj || vrsta == VrstaBroja::CeoBroj
                              ? QStringLiteral("od -%1 do %1").arg(najveci)
                              : QStringLiteral("do %1").arg(najveci);
    return odbijen(Ishod::VanOpsega,
                   imePolja(naziv) + QStringLiteral(" prima broj %1 (upisano %2).").arg(opseg, uneto));
  }
  switch (vrsta) {
    // The general bound above is the whole rule for this kind, fractions and negative numbers
    // included.
    case VrstaBroja::Broj:
      break;
    case VrstaBroja::Iznos:
      // Zero passes here; PozitivanIznos below differs just in refusing it.
      if (broj->isNegative())
        return odbijen(Ishod::VanOpsega,
                       imePolja(naziv) + QStringLiteral(" prima iznos od 0 do %1 (upisano %2).")
                                             .arg(FormatPrograma::iznosSaDecimalama(NajveciIznos()), uneto));
      break;
    case VrstaBroja::PozitivanIznos:
      if (broj->isNegative() || broj->isZero())
        return odbijen(Ishod::VanOpsega,
                       imePolja(naziv) + QStringLiteral(" prima iznos veći od 0, do %1 (upisano %2).")
                                             .arg(FormatPrograma::iznosSaDecimalama(NajveciIznos()), uneto));
      break;
    case VrstaBroja::Stopa:
      // Both ends belong to the range, so 0 and 100 pass; a fraction between them passes too.
      if (broj->isNegative() || *broj > Money::fromUnits(100))
        return odbijen(
            Ishod::VanOpsega,
            imePolja(naziv) + QStringLiteral(" prima stopu u procentima, od 0 do 100 (upisano %1).").arg(uneto));
      break;
    case VrstaBroja::Sati:
      if (broj->isNegative() || *broj > Money::fromUnits(kNajviseSatiMeseca))
        return odbijen(Ishod::VanOpsega, imePolja(naziv) + QStringLiteral(" prima sate u mesecu, od 0 do %1 "
                                                                          "(upisano %2).")
                                                               .arg(kNajviseSatiMeseca)
                                                               .arg(uneto));
      break;
    case VrstaBroja::NedeljniSati:
      // This range has a lower end of its own in place of zero, and like the monthly hours it
      // takes fractions.
      if (*broj < Money::fromUnits(kNajmanjeSatiNedeljno) || *broj > Money::fromUnits(kNajviseSatiNedeljno))
        return odbijen(Ishod::VanOpsega, imePolja(naziv) + QStringLiteral(" prima sate rada nedeljno, od %1 do %2 "
                                                                          "(upisano %3).")
                                                               .arg(kNajmanjeSatiNedeljno)
                                                               .arg(kNajviseSatiNedeljno)
                                                               .arg(uneto));
      break;
    case VrstaBroja::MaliCeoBroj:
    case VrstaBroja::CeoBroj:
    case VrstaBroja::Brojac:
    case VrstaBroja::MaliBrojac:
    case VrstaBroja::BrojOdJedan:
    case VrstaBroja::MaliBrojOdJedan: {
      // The column's type holds one more below 0 than above; a count has
      // nothing below 0, and some counts start at one.
      const bool mali =
          vrsta == VrstaBroja::MaliCeoBroj || vrsta == VrstaBroja::MaliBrojac || vrsta == VrstaBroja::MaliBrojOdJedan;
      const bool brojac = vrsta == VrstaBroja::Brojac || vrsta == VrstaBroja::MaliBrojac;
      const bool odJedan = vrsta == VrstaBroja::BrojOdJedan || vrsta == VrstaBroja::MaliBrojOdJedan;
      const std::int64_t najvise = mali ? kNajveciMaliCeoBroj : kNajveciCeoBroj;
      // A column with a largest value of 32767 would start at -32768, a count at 0, and a count
      // from one at 1.
      const std::int64_t najmanje = odJedan ? 1 : brojac ? 0 : -najvise - 1;
      // Rounding to no decimals changes a number with a fraction, so 2.5 is refused even inside
      // the range; the outcome is VanOpsega in both cases, and the sentence names the whole number
      // and the range together.
      if (broj->rounded(0) != *broj || *broj < Money::fromUnits(najmanje) || *broj > Money::fromUnits(najvise))
        return odbijen(Ishod::VanOpsega, imePolja(naziv) + QStringLiteral(" prima ceo broj od %1 do %2 (upisano %3).")
                                                               .arg(FormatPrograma::broj(najmanje, true),
                                                                    FormatPrograma::broj(najvise, true), uneto));
      break;
    }
  }
  // The number goes back as parsed, with nothing rounded, and the empty message tells that there
  // is nothing to show.
  return {Ishod::Upisan, broj, QString()};
}

// Counts are narrowed by the column's width but keep their lower end: on a small column Brojac
// becomes MaliBrojac, still from 0, and BrojOdJedan becomes MaliBrojOdJedan, still from 1.
VrstaBroja VrstaBrojaKolone(QMetaType tip, VrstaBroja vrsta) {
  if (vrsta == VrstaBroja::Brojac || vrsta == VrstaBroja::BrojOdJedan) {
    // Asks for the kind of the column by its type alone; whatever is not a small whole number
    // leaves the count as it was asked for.
    if (VrstaBrojaKolone(tip) != VrstaBroja::MaliCeoBroj) return vrsta;
    return vrsta == VrstaBroja::Brojac ? VrstaBroja::MaliBrojac : VrstaBroja::MaliBrojOdJedan;
  }
  // A kind with a meaning of its own, such as Stopa or Iznos, stays even on a whole-number column;
  // only the general Broj is replaced by what the type allows.
  if (vrsta != VrstaBroja::Broj) return vrsta;
  // The column's type as the program names the type of every field.
  switch (adoTip(tip)) {
    case AdoTip::SmallInt:
    case AdoTip::UnsignedSmallInt:
    case AdoTip::TinyInt:
    case AdoTip::UnsignedTinyInt:
      return VrstaBroja::MaliCeoBroj;
    case AdoTip::Integer:
    case AdoTip::UnsignedInt:
      return VrstaBroja::CeoBroj;
    // Other types keep Broj, which takes fractions and is bounded by NajveciIznos.
    default:
      return vrsta;
  }
}

}  // namespace orsek
