#pragma once

// The OPD2/OPD3 window as a test lets the main window use it.

#include "forms/prozori/frmOPD23.h"
#include "foundation/Poruka.h"

#include <QLineEdit>
#include <QString>

#include <functional>

namespace orsek::test {

/// What the main window does with its OPD2/OPD3 window: the year `godina`
/// filled from the runs, every question answered Yes.
inline std::function<void(frmOPD23&, const QString&)> popunaOPD23(const QString& godina) {
  return [godina](frmOPD23& w, const QString& obrazac) {
    w.pitaj = [](const QString&, int, const QString&, const QString&) { return vbYes; };
    w.Pripremi(obrazac);
    w.txtGodina()->setText(godina);
    w.UcitajGodinu();
    w.cmdPopuni_Click();
  };
}

}  // namespace orsek::test
