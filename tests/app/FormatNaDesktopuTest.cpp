// The windows of the demo company under desktops of other conventions (no
// language, and English): every grid cell, footer and box shows amounts and
// dates in the program's own form, yes/no never as "true"/"false", and no
// column is narrower than its caption or its widest value.
#include "GlavniProzorTestPomoc.h"
#include "annual/frmM4.h"
#include "app/DemoFirma.h"
#include "app/frmOpcijePl.h"
#include "ioppd/frmIOPD.h"
#include "masterdata/frmRadnici.h"
#include "support/ModalWindow.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QLocale>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTableView>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

/// Text that a desktop's own conventions would have written: "1,500.00",
/// "1500.00", "1/5/25", "1.1.25.", month names, "true".
bool tudjiFormat(const QString& tekst) {
  static const QRegularExpression tudji(QStringLiteral(
      R"(^-?\d{1,3}(,\d{3})+\.\d+$|^-?\d+\.\d{2}$|^\d{1,2}/\d{1,2}/\d{2,4}$|^\d{1,2}\.\d{1,2}\.\d{2}\.?$|)"
      R"(\b(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)\b|^(true|false)$)"));
  return tudji.match(tekst.trimmed()).hasMatch();
}

/// An amount as the program writes it: "1.471,05".
bool iznosPrograma(const QString& tekst) {
  static const QRegularExpression iznos(QStringLiteral(R"(^-?\d{1,3}(\.\d{3})*,\d{2}$)"));
  return iznos.match(tekst.trimmed()).hasMatch();
}

/// What a grid paints in a cell: its delegate's text of the model's value,
/// under the view's locale, as the screen shows it.
QString naslikano(const QAbstractItemView& view, const QModelIndex& i) {
  const QVariant v = i.data(Qt::DisplayRole);
  if (auto* d = qobject_cast<QStyledItemDelegate*>(view.itemDelegateForIndex(i))) return d->displayText(v, view.locale());
  return v.toString();
}

class FormatNaDesktopuDemoa : public ProzorNaBazi {
 protected:
  void SetUp() override {
    ProzorNaBazi::SetUp();
    QString greska;
    ASSERT_TRUE(NapuniDemoFirmu(db(), m_podesavanja, &greska)) << greska.toStdString();
  }
  void TearDown() override {
    QLocale::setDefault(QLocale::system());
    ProzorNaBazi::TearDown();
  }

  /// Checks every grid and box of `prozor`; returns how many cells showed an
  /// amount in the program's form.
  int proveri(QWidget& prozor, const char* ime) {
    // ORSEK_SNIMCI names a folder that gets a picture of every window checked.
    if (const QString snimci = qEnvironmentVariable("ORSEK_SNIMCI"); !snimci.isEmpty())
      prozor.grab().save(snimci + u'/' + QString::fromLatin1(ime).replace(u' ', u'-') + u'-' + QLocale().name() +
                         QStringLiteral(".png"));
    int iznosa = 0;
    for (QTableView* grid : prozor.findChildren<QTableView*>()) {
      if (!grid->isVisibleTo(&prozor) || grid->model() == nullptr) continue;
      const QAbstractItemModel& m = *grid->model();
      const QFontMetrics mera(grid->font());
      const QFontMetrics meraZaglavlja(grid->horizontalHeader()->font());
      const int redova = std::min(m.rowCount(), 300);
      for (int c = 0; c < m.columnCount(); ++c) {
        if (grid->isColumnHidden(c) || grid->columnWidth(c) == 0) continue;
        const QString naslov = m.headerData(c, Qt::Horizontal).toString();
        int potrebno = grid->horizontalHeader()->isHidden() ? 0 : meraZaglavlja.horizontalAdvance(naslov);
        for (int r = 0; r < redova; ++r) {
          const QString tekst = naslikano(*grid, m.index(r, c));
          EXPECT_FALSE(tudjiFormat(tekst)) << ime << " " << naslov.toStdString() << ": " << tekst.toStdString();
          if (iznosPrograma(tekst)) ++iznosa;
          potrebno = std::max(potrebno, mera.horizontalAdvance(tekst));
        }
        EXPECT_GE(grid->columnWidth(c), potrebno)
            << ime << ": column \"" << naslov.toStdString() << "\" cuts its caption or a value";
      }
    }
    for (QLineEdit* polje : prozor.findChildren<QLineEdit*>())
      EXPECT_FALSE(tudjiFormat(polje->text())) << ime << " " << polje->objectName().toStdString();
    for (QLabel* natpis : prozor.findChildren<QLabel*>())
      EXPECT_FALSE(tudjiFormat(natpis->text())) << ime << " " << natpis->text().toStdString();
    return iznosa;
  }
};

TEST_P(FormatNaDesktopuDemoa, EveryWindowShowsTheProgramsFormatWhateverTheDesktopsLanguage) {
  for (const QLocale& desktop : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
    SCOPED_TRACE(desktop.name().toStdString());
    QLocale::setDefault(desktop);
    if (!m_prozor) ucitajProzor();
    frmMain& f = *m_prozor;
    EXPECT_GT(proveri(f, "main window"), 0);

    int uRegistru = -1;
    f.prikazRadnika = [&](frmRadnici& r) {
      r.show();
      uRegistru = proveri(r, "register");
    };
    QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("cmdRadnik")), Qt::LeftButton);
    EXPECT_GT(uRegistru, 0) << "the register shows the salaries";

    int uIOPPD = -1;
    whenModalShown<frmIOPD>([&](frmIOPD& w) {
      uIOPPD = proveri(w, "IOPPD");
      QTest::mouseClick(w.dugme(QStringLiteral("cmdIzlaz")), Qt::LeftButton);
    });
    stavkaMenija(f, QStringLiteral("&4. Obrazac IOPPD"))->trigger();
    EXPECT_GE(uIOPPD, 0) << "the IOPPD window was shown";

    stavkaMenija(f, QStringLiteral("&M4 iz IOPPD obrasca"))->trigger();
    for (frmM4* m4 : f.findChildren<frmM4*>()) {
      m4->txtGodina()->setText(QStringLiteral("2024"));
      m4->PrikaziPodatkeM4();
      EXPECT_GT(proveri(*m4, "M4"), 0);
      delete m4;
    }

    bool opcije = false;
    whenModalShown<frmOpcijePl>([&](frmOpcijePl& o) {
      proveri(o, "options");
      opcije = true;
      o.reject();
    });
    stavkaMenija(f, QStringLiteral("&Opcije programa ..."))->trigger();
    EXPECT_TRUE(opcije);
  }
}

ORSEK_ON_EVERY_DATABASE(FormatNaDesktopuDemoa);

}  // namespace
}  // namespace orsek::test
