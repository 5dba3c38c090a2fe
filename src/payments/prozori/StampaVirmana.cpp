/*
 * Maps a payment-order paper size to a report name and to page settings on the report window.
 * Report choice and page setup are separate calls, so a caller passes the same size to both.
 */
#include "payments/prozori/StampaVirmana.h"

#include "foundation/Money.h"
#include "foundation/SqlDialect.h"
#include "presentation/report/frmIzvestaji.h"

#include <cmath>

namespace orsek {

namespace {
constexpr int kKorisnickaVelicina = 256;
// Page lengths count 1440 to the inch: 11520 / 8 = 1440, so the 17280 height below is 12 inches.
constexpr double kOsamInca = 11520;
}  // namespace

QString IzvestajVirmana(bool pojedinacni, int velicina) {
  if (pojedinacni) return QStringLiteral("Virmani");
  switch (velicina) {
    case Laserski:
      return QStringLiteral("VirmaniLaser");
    case LaserskiA4:
      return QStringLiteral("VirmaniLaserA4");
    case Tabulir12:
      return QStringLiteral("Virmani1");
    default:
      return QStringLiteral("Virmani");
  }
}

QString TekstMargine(double milimetri) {
  // Rounds to four decimals as a whole number: 2.5 becomes 25000, written "2.5000mm".
  const Money iznos = Money::fromRaw(std::llround(milimetri * 10000));
  return BrojSql(iznos) + QStringLiteral("mm");
}

void PodesiStranuVirmana(frmIzvestaji& izvestaj, int velicina, double levaMm, double vrhMm) {
  if (velicina != Laserski) {
    izvestaj.PaperSize(kKorisnickaVelicina);
    izvestaj.PageWidth(kOsamInca);
  }
  izvestaj.MarginLeft(TekstMargine(levaMm));
  izvestaj.MarginTop(TekstMargine(vrhMm));
  if (velicina == VelicinaNaloga) {
    izvestaj.MarginBottom(567);
    izvestaj.PageHeight(5760);
  } else if (velicina == Tabulir12) {
    izvestaj.MarginBottom(0);
    izvestaj.PageHeight(17280);
  }
}

}  // namespace orsek
