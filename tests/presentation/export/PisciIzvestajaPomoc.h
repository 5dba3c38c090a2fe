#pragma once

// The writers of reports and grid exports, as the tests of whole writes run
// them one after another.

#include "../../foundation/PisciTemeljaPomoc.h"
#include "IzvozTestPomoc.h"

#include "presentation/export/IzvozTabele.h"
#include "presentation/report/CrtacIzvestaja.h"
#include "presentation/report/DokumentIzvestaja.h"
#include "presentation/report/PisacHtml.h"
#include "presentation/report/PisacRtf.h"

#include <vector>

namespace orsek::test {

/// A page of forty lines of a pay list.
inline DokumentIzvestaja DokumentZaUpis() {
  DokumentIzvestaja d;
  d.naslov = QStringLiteral("Platni spisak");
  StranaIzvestaja s;
  for (int i = 0; i < 40; ++i) {
    StavkaStrane st;
    st.mesto = QRectF(300, 300 + i * 300, 6000, 280);
    st.tekst = QStringLiteral("Petrović Petar 0101990123456 1.234,56 - red %1").arg(i);
    s.stavke.push_back(st);
  }
  d.dodajStranu(s);
  return d;
}

/// The reason of a failed export; empty when it succeeded.
inline QString RazlogIzvoza(const IshodIzvoza& i) {
  return i.uspeh ? QString() : i.razlog.isEmpty() ? QStringLiteral("?") : i.razlog;
}

/// The report's PDF, HTML, RTF and saved form, and the grid's HTML, ODS and xlsx.
inline std::vector<PisacFajla> PisciIzvestaja() {
  auto izvestaj = [](bool (*snimi)(const DokumentIzvestaja&, const QString&, QString&)) {
    return [snimi](const QString& put) {
      QString g;
      return snimi(DokumentZaUpis(), put, g) ? QString() : g;
    };
  };
  return {
      {"pdf",
       [](const QString& put) {
         QString g;
         return CrtacIzvestaja::snimiPdf(DokumentZaUpis(), put, QStringLiteral("Platni spisak"),
                                         QStringLiteral("Orsek"), g)
                    ? QString()
                    : g;
       }},
      {"report html", izvestaj(&PisacHtml::snimi)},
      {"rtf", izvestaj(&PisacRtf::snimi)},
      {"saved report", izvestaj(&sacuvajDokument)},
      {"grid html", [](const QString& put) { return RazlogIzvoza(ExportUHtml(TabelaPrimera(), put, false)); }},
      {"ods", [](const QString& put) { return RazlogIzvoza(ExportUooCalc(TabelaPrimera(), put, false)); }},
      {"xlsx", [](const QString& put) { return RazlogIzvoza(ExportUExcel(TabelaPrimera(), put, false)); }},
  };
}

}  // namespace orsek::test
