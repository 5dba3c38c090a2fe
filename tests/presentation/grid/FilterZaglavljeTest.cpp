// The filter header keeps the captions' size it worked out until something
// that changes it happens: the grid's header stays as tall as its captions
// when one is changed, a column is hidden or shown, the font or the model
// changes, however often columns are resized meanwhile.
#include "presentation/grid/FilterZaglavlje.h"

#include <QApplication>
#include <QFont>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

#include <functional>
#include <ostream>

#include <gtest/gtest.h>

namespace orsek {
namespace {

constexpr int kKolona = 6;
const QString kVisok = QStringLiteral("Bruto\nzarada\nza mesec");

/// Sets a column's caption.
void naslov(QStandardItemModel& model, int kolona, const QString& tekst) {
  model.setHeaderData(kolona, Qt::Horizontal, tekst);
}

/// A grid with the filter header over a model of short captions, shown.
struct Grid {
  Grid() : model(3, kKolona) {
    for (int c = 0; c < kKolona; ++c) naslov(model, c, QStringLiteral("K%1").arg(c));
    zaglavlje = new FilterZaglavlje(grid);
    grid.setModel(&model);
    grid.resize(600, 300);
    grid.show();
    QApplication::processEvents();
  }

  /// The height Qt's own header works out anew for the captions in sight.
  int ocekivanaVisina() const {
    QHeaderView svez(Qt::Horizontal);
    svez.setFont(zaglavlje->font());
    svez.setModel(grid.model());
    for (int c = 0; c < svez.count(); ++c) svez.setSectionHidden(c, zaglavlje->isSectionHidden(c));
    return svez.sizeHint().height();
  }

  QStandardItemModel model;
  QTableView grid;
  FilterZaglavlje* zaglavlje = nullptr;
};

struct Slucaj {
  const char* ime;
  std::function<void(Grid&)> promena;
  /// Whether the header then stands taller than with the short captions.
  bool visi;
};

void PrintTo(const Slucaj& s, std::ostream* os) {
  *os << s.ime;
}

class FilterZaglavljeTest : public ::testing::TestWithParam<Slucaj> {};

TEST_P(FilterZaglavljeTest, TheHeaderIsAsTallAsItsCaptionsAfterEachChange) {
  Grid g;
  const int niska = g.zaglavlje->sizeHint().height();
  ASSERT_EQ(niska, g.ocekivanaVisina());
  // Columns widened as the grid fits them to their lines: Qt's header drops
  // what it worked out at each, the filter header keeps it.
  for (int c = 0; c < kKolona; ++c) g.grid.setColumnWidth(c, 40 + c);
  GetParam().promena(g);
  for (int c = 0; c < kKolona; ++c) g.grid.setColumnWidth(c, 60 + c);
  QApplication::processEvents();
  const int visina = g.zaglavlje->sizeHint().height();
  EXPECT_EQ(visina, g.ocekivanaVisina());
  EXPECT_EQ(visina > niska, GetParam().visi);
  EXPECT_EQ(g.zaglavlje->height(), visina) << "the grid lays its header out as tall as it asks";
}

INSTANTIATE_TEST_SUITE_P(
    Promene, FilterZaglavljeTest,
    ::testing::Values(
        Slucaj{"CaptionOfThreeLines", [](Grid& g) { naslov(g.model, 2, kVisok); }, true},
        Slucaj{"TallCaptionMadeShortAgain",
               [](Grid& g) {
                 naslov(g.model, 2, kVisok);
                 g.zaglavlje->sizeHint();
                 naslov(g.model, 2, QStringLiteral("Bruto"));
               },
               false},
        Slucaj{"TallCaptionsColumnHidden",
               [](Grid& g) {
                 naslov(g.model, 4, kVisok);
                 g.zaglavlje->sizeHint();
                 g.grid.setColumnHidden(4, true);
               },
               false},
        Slucaj{"TallCaptionsColumnShownAgain",
               [](Grid& g) {
                 g.grid.setColumnHidden(4, true);
                 naslov(g.model, 4, kVisok);
                 g.zaglavlje->sizeHint();
                 g.grid.setColumnHidden(4, false);
               },
               true},
        Slucaj{"LargerFont",
               [](Grid& g) {
                 QFont f = g.grid.font();
                 f.setPointSize(f.pointSize() * 3);
                 g.grid.setFont(f);
               },
               true},
        Slucaj{"AnotherModelWithATallCaption",
               [](Grid& g) {
                 auto* drugi = new QStandardItemModel(2, kKolona, &g.grid);
                 naslov(*drugi, 1, kVisok);
                 g.grid.setModel(drugi);
               },
               true},
        Slucaj{"ModelResetWithATallCaption",
               [](Grid& g) {
                 g.model.clear();
                 g.model.setColumnCount(kKolona);
                 naslov(g.model, 0, kVisok);
               },
               true}),
    [](const ::testing::TestParamInfo<Slucaj>& i) { return i.param.ime; });

TEST(FilterZaglavlje, TheShownFilterBarStandsUnderTheCaptionsAsTheyChange) {
  Grid g;
  g.zaglavlje->prikaziFiltere(true);
  QApplication::processEvents();
  naslov(g.model, 1, kVisok);
  QApplication::processEvents();
  const int naslovi = g.ocekivanaVisina();
  const QLineEdit* polje = g.zaglavlje->polje(1);
  ASSERT_NE(polje, nullptr);
  EXPECT_EQ(g.zaglavlje->sizeHint().height(), naslovi + polje->sizeHint().height());
  g.grid.setColumnWidth(1, 90);
  EXPECT_EQ(polje->y(), naslovi) << "the cells move down under the taller captions";
}

}  // namespace
}  // namespace orsek
