#pragma once

// The code sets held in an employee row: status, payment method, beneficiary
// service and weekly hours, each with the captions the editor and the
// register show for its values.

#include "foundation/UnosBroja.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace orsek {

/// One value of a code set with its two captions.
struct SifraRadnika {
  QVariant vrednost;
  QString natpisEditora;
  QString natpisRegistra;
};

/// `StatusRadnika`: 0 to 10.
const std::vector<SifraRadnika>& StatusiRadnika();
/// `NacinIsplate`: "1", "2", "5".
const std::vector<SifraRadnika>& NaciniIsplate();
/// `Beneficirani`: 0 to 4.
const std::vector<SifraRadnika>& BeneficiraniStaz();
/// `NedeljnoRadnoVreme` as the register names it: 40, 30, 20, 10.
const std::vector<SifraRadnika>& NedeljnoRadnoVreme();

/// What a number typed into the employee's field `polje` stands for, in the
/// register and on the card alike: the agreed pay and the coefficient are
/// amounts, the start percentage a rate, the weekly hours a week's
/// contract, the status, the beneficiary service and the years of earlier
/// service counts; any other field takes any number.
VrstaBroja VrstaBrojaRadnika(const QString& polje);

}  // namespace orsek
