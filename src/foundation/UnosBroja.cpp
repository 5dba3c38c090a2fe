#include "foundation/UnosBroja.h"

#include "foundation/FormatPrograma.h"
#include "foundation/SqlDialect.h"

namespace orsek {
namespace {

constexpr const char* kOstalo = " Polje je ostalo kakvo je bilo.";

QString imePolja(const QString& naziv) {
  return naziv.trimmed().isEmpty() ? QStringLiteral("Polje") : QStringLiteral("Polje \"%1\"").arg(naziv.trimmed());
}

UnetBroj odbijen(UnetBroj::Ishod ishod, const QString& zasto) {
  return {ishod, std::nullopt, zasto + QLatin1String(kOstalo)};
}

}  // namespace

Money NajveciIznos() {
  return Money::fromRaw(999'999'999'900);
}

QString PorukaVanNajvecegIznosa(const QString& uneto) {
  return QStringLiteral("Vrednost %1 je veća od najveće koju obračun plate prima (%2); nije upisana.")
      .arg(uneto.trimmed(), FormatPrograma::iznosSaDecimalama(NajveciIznos()));
}

UnetBroj ProcitajUnetBroj(const QString& tekst, VrstaBroja vrsta, const QString& naziv, std::optional<Money> staro) {
  using Ishod = UnetBroj::Ishod;
  const QString uneto = tekst.trimmed();
  if (uneto.isEmpty()) {
    if (vrsta == VrstaBroja::Sati) {
      // Nothing to tell when the cell held no hours.
      if (!staro || staro->isZero()) return {Ishod::Nula, Money(), QString()};
      return {Ishod::Nula, Money(), imePolja(naziv) + QStringLiteral(" je ispražnjeno: upisano je 0 sati.")};
    }
    if (!staro) return {Ishod::Isto, std::nullopt, QString()};
    return odbijen(Ishod::Prazan, imePolja(naziv) + QStringLiteral(" ne može ostati prazno; upišite broj (0 ako "
                                                                   "nema vrednosti)."));
  }
  const std::optional<Money> broj = FormatPrograma::procitajIznos(uneto);
  if (!broj) return odbijen(Ishod::NijeBroj, QStringLiteral("\"%1\" nije ispravan broj.").arg(uneto));
  if (*broj > NajveciIznos() || *broj < -NajveciIznos())
    return {Ishod::VanOpsega, std::nullopt, PorukaVanNajvecegIznosa(uneto)};
  switch (vrsta) {
    case VrstaBroja::Broj:
      break;
    case VrstaBroja::Iznos:
      if (broj->isNegative())
        return odbijen(Ishod::VanOpsega, QStringLiteral("Iznos ne može biti manji od 0 (upisano %1).").arg(uneto));
      break;
    case VrstaBroja::Stopa:
      if (broj->isNegative() || *broj > Money::fromUnits(100))
        return odbijen(Ishod::VanOpsega,
                       QStringLiteral("Stopa se piše u procentima, od 0 do 100 (upisano %1).").arg(uneto));
      break;
    case VrstaBroja::Sati:
      if (broj->isNegative() || *broj > Money::fromUnits(kNajviseSatiMeseca))
        return odbijen(
            Ishod::VanOpsega,
            QStringLiteral("Sati u mesecu mogu biti od 0 do %1 (upisano %2).").arg(kNajviseSatiMeseca).arg(uneto));
      break;
    case VrstaBroja::MaliCeoBroj:
    case VrstaBroja::CeoBroj: {
      // The column's type holds one more below 0 than above.
      const std::int64_t najvise = vrsta == VrstaBroja::MaliCeoBroj ? kNajveciMaliCeoBroj : kNajveciCeoBroj;
      const std::int64_t najmanje = -najvise - 1;
      if (broj->rounded(0) != *broj || *broj < Money::fromUnits(najmanje) || *broj > Money::fromUnits(najvise))
        return odbijen(Ishod::VanOpsega, imePolja(naziv) + QStringLiteral(" prima ceo broj od %1 do %2 (upisano %3).")
                                                               .arg(FormatPrograma::broj(najmanje, true),
                                                                    FormatPrograma::broj(najvise, true), uneto));
      break;
    }
  }
  return {Ishod::Upisan, broj, QString()};
}

VrstaBroja VrstaBrojaKolone(QMetaType tip, VrstaBroja vrsta) {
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
    default:
      return vrsta;
  }
}

}  // namespace orsek
