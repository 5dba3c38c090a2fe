#pragma once

// Printing payment orders through the report window: which of the four order
// reports a paper kind and size take, and the page settings handed to the
// report window for them.

#include <QString>

namespace orsek {

class frmIzvestaji;

/// The paper sizes of the print pane, by index.
enum VelicinaVirmana : int {
  VelicinaNaloga = 0,  ///< "Velicine virmana (matricni 1 list = 1 nalog)"
  Tabulir12 = 1,       ///< 12-inch Epson sheet, three orders
  Laserski = 2,        ///< "Laserski (1 list = 2 naloga)"
  LaserskiA4 = 3,      ///< "Laserski A4  (1 list = 3 naloga)"
};

/// The report for single forms (`pojedinacni`) or continuous forms of a paper
/// size: "Virmani", "Virmani1", "VirmaniLaser" or "VirmaniLaserA4".
QString IzvestajVirmana(bool pojedinacni, int velicina);

/// A margin in millimetres as the report window takes it: four decimals with
/// a decimal point and "mm" ("0mm" for 0, "2.5000mm" for 2.5).
QString TekstMargine(double milimetri);

/// Sets the report window's page for a paper size (the user-defined 8-inch
/// width but for the laser option, the heights and bottom margins of the
/// dot-matrix sizes) and the left and top margins in millimetres.
void PodesiStranuVirmana(frmIzvestaji& izvestaj, int velicina, double levaMm, double vrhMm);

}  // namespace orsek
