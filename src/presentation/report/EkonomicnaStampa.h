#pragma once

// Economy print, as ticked in the print dialog: the job goes to the printer
// at its coarsest resolution, which saves toner and time on fine printers.

#include <QList>

class QPrinter;

namespace orsek {

/// The resolution an economy print uses: a printer working above 150 dots per
/// inch prints at the lowest resolution it offers, or at 150 when it offers
/// none lower; a coarser printer keeps its own.
int RezolucijaEkonomicneStampe(int rezolucija, const QList<int>& ponudjene);

/// While it lives, the printer works at the economy resolution when
/// `ukljucena`; its own resolution is put back at the end, so that the next
/// print without economy prints as fine as before.
class EkonomicnaStampa {
 public:
  EkonomicnaStampa(QPrinter& stampac, bool ukljucena);
  ~EkonomicnaStampa();
  EkonomicnaStampa(const EkonomicnaStampa&) = delete;
  EkonomicnaStampa& operator=(const EkonomicnaStampa&) = delete;

 private:
  QPrinter& m_stampac;
  int m_rezolucija = 0;  ///< the printer's own, when it was changed; 0 otherwise
};

}  // namespace orsek
