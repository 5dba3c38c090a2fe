/*
 * When switched on, lowers the printer's resolution at construction and puts the old one back at
 * destruction.
 */
#include "presentation/report/EkonomicnaStampa.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace orsek {

namespace {
constexpr int kGrubaRezolucija = 150;
}

int RezolucijaEkonomicneStampe(int rezolucija, const QList<int>& ponudjene) {
  if (rezolucija <= kGrubaRezolucija) return rezolucija;
  // Starting at 150 caps the result: offers of 300 and 600 give 150, offers of 75 and 300 give 75.
  int najniza = kGrubaRezolucija;
  for (int r : ponudjene)
    if (r > 0) najniza = std::min(najniza, r);
  return najniza;
}

EkonomicnaStampa::EkonomicnaStampa(QPrinter& stampac, bool ukljucena) : m_stampac(stampac) {
  if (!ukljucena) return;
  const int svoja = stampac.resolution();
  const int ekonomicna =
      RezolucijaEkonomicneStampe(svoja, QPrinterInfo::printerInfo(stampac.printerName()).supportedResolutions());
  // m_rezolucija stays 0, so the destructor changes nothing.
  if (ekonomicna == svoja) return;
  m_rezolucija = svoja;
  stampac.setResolution(ekonomicna);
}

EkonomicnaStampa::~EkonomicnaStampa() {
  if (m_rezolucija > 0) m_stampac.setResolution(m_rezolucija);
}

}  // namespace orsek
