// The code tables the program opens in its code-table editor caption their
// columns in words an accountant reads, not by the stored field names, and
// show them whole.
#include "GlavniProzorTestPomoc.h"
#include "presentation/grid/TabelaModel.h"
#include "presentation/grid/frmTabele.h"
#include "support/ModalWindow.h"
#include "support/SeceneKolone.h"
#include "support/SiroviNaslov.h"

#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

using NasloviSifarnika = KomandeNaDemou;

TEST_P(NasloviSifarnika, EveryCodeTableCaptionsItsColumnsInWords) {
  ucitajProzor();
  for (const QString& tabela : SifarniciPrograma()) {
    SCOPED_TRACE(tabela.toStdString());
    int kolona = 0;
    whenModalShown<frmTabele>([&](frmTabele& w) {
      const QAbstractItemModel& m = *w.grid()->model();
      kolona = m.columnCount();
      for (int c = 0; c < kolona; ++c) {
        const QString naslov = m.headerData(c, Qt::Horizontal).toString();
        EXPECT_FALSE(sirovoImeKolone(naslov, w.model()->polje(c))) << "caption " << naslov.toStdString();
      }
      // Every caption and value shows whole (the banks' names and accounts among them).
      EXPECT_EQ(SeceneKolone(*w.grid()), QStringList());
      QTest::keyClick(w.grid(), Qt::Key_Escape);
    });
    frmTabele prozor;
    prozor.Prikaz(tabela, tabela);
    EXPECT_GT(kolona, 0) << "the table was not shown";
  }
}

ORSEK_ON_EVERY_DATABASE(NasloviSifarnika);

}  // namespace
}  // namespace orsek::test
