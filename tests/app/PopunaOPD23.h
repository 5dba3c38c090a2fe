#pragma once

// The OPD2/OPD3 window as a test lets the main window use it.

#include "GlavniProzorTestPomoc.h"
#include "forms/prozori/frmOPD23.h"
#include "foundation/Poruka.h"

#include <QLineEdit>
#include <QString>

#include <functional>

namespace orsek::test {

/// What the main window does with its OPD2/OPD3 window: the year `godina`
/// filled from the runs, the fill's question answered Yes through the main
/// window's answers `pitanja`.
inline std::function<void(frmOPD23&, const QString&)> popunaOPD23(const QString& godina, SkriptaProzora& pitanja) {
  return [godina, &pitanja](frmOPD23& w, const QString& obrazac) {
    w.Pripremi(obrazac);
    w.txtGodina()->setText(godina);
    w.UcitajGodinu();
    pitanja.odgovoriNa(QString::fromUtf8(kPitanjePopuneOPD23), vbYes);
    w.cmdPopuni_Click();
  };
}

}  // namespace orsek::test
