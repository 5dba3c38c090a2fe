// A grid's headers keep the size they worked out until something that
// changes it happens: the captions stay as tall as they need and the line
// numbers as wide, when a caption or the lines change, a column or line is
// hidden or shown, the font or the model changes, however often columns are
// resized meanwhile.
#include "presentation/grid/MerenoZaglavlje.h"

#include "presentation/grid/FilterZaglavlje.h"

#include <QApplication>
#include <QFont>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTableView>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

namespace orsek {
namespace {

constexpr int kKolona = 6;
constexpr int kRedova = 1000;
const QString kVisok = QStringLiteral("Bruto\nzarada\nza mesec");

/// Sets a column's caption.
void naslov(QStandardItemModel& model, int kolona, const QString& tekst) {
  model.setHeaderData(kolona, Qt::Horizontal, tekst);
}

/// A grid with the filter header and the line numbers that keep their
/// size, over a model of short captions and a thousand lines, shown.
struct Grid {
  Grid() : model(kRedova, kKolona) {
    for (int c = 0; c < kKolona; ++c) naslov(model, c, QStringLiteral("K%1").arg(c));
    new FilterZaglavlje(grid);
    grid.setVerticalHeader(new MerenoZaglavlje(Qt::Vertical, &grid));
    grid.setModel(&model);
    grid.resize(600, 300);
    grid.show();
    QApplication::processEvents();
  }

  /// The size Qt's own header of that side works out anew for the sections
  /// shown.
  int ocekivano(Qt::Orientation strana) const {
    const QHeaderView& zaglavlje = *(strana == Qt::Horizontal ? grid.horizontalHeader() : grid.verticalHeader());
    QHeaderView svez(strana);
    svez.setFont(zaglavlje.font());
    svez.setModel(grid.model());
    for (int i = 0; i < svez.count(); ++i) svez.setSectionHidden(i, zaglavlje.isSectionHidden(i));
    return strana == Qt::Horizontal ? svez.sizeHint().height() : svez.sizeHint().width();
  }

  /// The header's size across its sections: the captions' height, the line numbers' width.
  int velicina(Qt::Orientation strana) const {
    return strana == Qt::Horizontal ? grid.horizontalHeader()->sizeHint().height()
                                    : grid.verticalHeader()->sizeHint().width();
  }
  int stoji(Qt::Orientation strana) const {
    return strana == Qt::Horizontal ? grid.horizontalHeader()->height() : grid.verticalHeader()->width();
  }

  /// Shows only the lines [od, do).
  void samoRedovi(int od, int do_) {
    for (int r = 0; r < model.rowCount(); ++r) grid.setRowHidden(r, r < od || r >= do_);
  }

  QStandardItemModel model;
  QTableView grid;
};

struct Slucaj {
  const char* ime;
  Qt::Orientation strana;
  std::function<void(Grid&)> promena;
  /// Whether the header then stands larger across its sections than at first.
  bool veci;
};

void PrintTo(const Slucaj& s, std::ostream* os) {
  *os << s.ime;
}

class MerenoZaglavljeTest : public ::testing::TestWithParam<Slucaj> {};

TEST_P(MerenoZaglavljeTest, TheHeaderFitsWhatItShowsAfterEachChange) {
  const Slucaj& s = GetParam();
  Grid g;
  const int pre = g.velicina(s.strana);
  ASSERT_EQ(pre, g.ocekivano(s.strana));
  // Columns and lines resized as the grid fits them: Qt's header drops what
  // it worked out at each, these keep it.
  for (int c = 0; c < kKolona; ++c) g.grid.setColumnWidth(c, 40 + c);
  s.promena(g);
  for (int c = 0; c < kKolona; ++c) g.grid.setColumnWidth(c, 60 + c);
  g.grid.setRowHeight(0, 30);
  QApplication::processEvents();
  const int posle = g.velicina(s.strana);
  EXPECT_EQ(posle, g.ocekivano(s.strana));
  EXPECT_EQ(posle > pre, s.veci);
  EXPECT_EQ(g.stoji(s.strana), posle) << "the grid lays its header out as large as it asks";
}

// A larger font, for either side.
void vecaSlova(Grid& g) {
  QFont f = g.grid.font();
  f.setPointSize(f.pointSize() * 3);
  g.grid.setFont(f);
}

INSTANTIATE_TEST_SUITE_P(
    Promene, MerenoZaglavljeTest,
    ::testing::Values(Slucaj{"CaptionOfThreeLines", Qt::Horizontal, [](Grid& g) { naslov(g.model, 2, kVisok); }, true},
                      Slucaj{"TallCaptionMadeShortAgain", Qt::Horizontal,
                             [](Grid& g) {
                               naslov(g.model, 2, kVisok);
                               g.velicina(Qt::Horizontal);
                               naslov(g.model, 2, QStringLiteral("Bruto"));
                             },
                             false},
                      Slucaj{"TallCaptionsColumnHidden", Qt::Horizontal,
                             [](Grid& g) {
                               naslov(g.model, 4, kVisok);
                               g.velicina(Qt::Horizontal);
                               g.grid.setColumnHidden(4, true);
                             },
                             false},
                      Slucaj{"TallCaptionsColumnShownAgain", Qt::Horizontal,
                             [](Grid& g) {
                               g.grid.setColumnHidden(4, true);
                               naslov(g.model, 4, kVisok);
                               g.velicina(Qt::Horizontal);
                               g.grid.setColumnHidden(4, false);
                             },
                             true},
                      Slucaj{"LargerCaptions", Qt::Horizontal, vecaSlova, true},
                      Slucaj{"AnotherModelWithATallCaption", Qt::Horizontal,
                             [](Grid& g) {
                               auto* drugi = new QStandardItemModel(2, kKolona, &g.grid);
                               naslov(*drugi, 1, kVisok);
                               g.grid.setModel(drugi);
                             },
                             true},
                      Slucaj{"ModelResetWithATallCaption", Qt::Horizontal,
                             [](Grid& g) {
                               g.model.clear();
                               g.model.setColumnCount(kKolona);
                               naslov(g.model, 0, kVisok);
                             },
                             true},
                      Slucaj{"TenTimesTheLines", Qt::Vertical, [](Grid& g) { g.model.setRowCount(kRedova * 10); },
                             true},
                      Slucaj{"LargerNumbers", Qt::Vertical, vecaSlova, true},
                      // As many lines hidden either way, only the lines shown differ.
                      Slucaj{"OnlyTheFirstLinesShown", Qt::Vertical, [](Grid& g) { g.samoRedovi(0, 5); }, false},
                      Slucaj{"TheLastLinesShownInsteadOfTheFirst", Qt::Vertical,
                             [](Grid& g) {
                               g.samoRedovi(0, 5);
                               g.velicina(Qt::Vertical);
                               g.samoRedovi(kRedova - 5, kRedova);
                             },
                             false},
                      Slucaj{"TheFirstLinesShownInsteadOfTheLast", Qt::Vertical,
                             [](Grid& g) {
                               g.samoRedovi(kRedova - 5, kRedova);
                               g.velicina(Qt::Vertical);
                               g.samoRedovi(0, 5);
                             },
                             false}),
    [](const ::testing::TestParamInfo<Slucaj>& i) { return i.param.ime; });

// The sizes the headers give, against those Qt's own header weighs anew for
// every caption and line number, over fonts, counts of lines (each count of
// digits and the step to the next), captions of several lines, hidden
// columns and lines, the sort mark and captions with a font or icon of
// their own. A grid in another font weighs the same captions first, so
// that what one header kept cannot stand for another's.
struct Merenje {
  const char* ime;
  const char* porodica;
  int tacaka;
  int redova;
  /// Changes the grid before it is measured (none: as it was made).
  std::function<void(QStandardItemModel&, QTableView&)> promena;
};

void PrintTo(const Merenje& m, std::ostream* os) {
  *os << m.ime;
}

/// A grid with both headers over `model`, in `font`, shown.
std::unique_ptr<QTableView> gridSaZaglavljima(QStandardItemModel& model, const QFont& font) {
  auto grid = std::make_unique<QTableView>();
  new FilterZaglavlje(*grid);
  grid->setVerticalHeader(new MerenoZaglavlje(Qt::Vertical, grid.get()));
  grid->setModel(&model);
  grid->setFont(font);
  grid->resize(500, 300);
  grid->show();
  return grid;
}

/// Qt's own header of that side over the grid's model, as the grid's stands.
std::unique_ptr<QHeaderView> obicnoZaglavlje(const QHeaderView& zaglavlje) {
  auto svez = std::make_unique<QHeaderView>(zaglavlje.orientation());
  svez->setFont(zaglavlje.font());
  svez->setSortIndicatorShown(zaglavlje.isSortIndicatorShown());
  svez->setModel(zaglavlje.model());
  for (int i = 0; i < svez->count(); ++i) svez->setSectionHidden(i, zaglavlje.isSectionHidden(i));
  return svez;
}

/// The sections whose own size is compared: all of a few, else both ends
/// and the middle.
std::vector<int> uporedjeneSekcije(int broj) {
  std::vector<int> sekcije;
  for (int i = 0; i < broj; ++i)
    if (broj <= 300 || i < 120 || i >= broj - 120 || (i >= broj / 2 - 30 && i < broj / 2 + 30)) sekcije.push_back(i);
  return sekcije;
}

class MerenjeZaglavlja : public ::testing::TestWithParam<Merenje> {};

TEST_P(MerenjeZaglavlja, SizesAreThoseQtsHeaderWeighsAnew) {
  const Merenje& m = GetParam();
  QStandardItemModel model(m.redova, kKolona);
  const QStringList naslovi{QStringLiteral("Radnik"),        QStringLiteral("Ime Radnika"), kVisok,
                            QStringLiteral("Bruto\nZarada"), QStringLiteral("0,00"),        QStringLiteral("Staz %")};
  for (int c = 0; c < kKolona; ++c) naslov(model, c, naslovi[c]);
  QFont drugi(QStringLiteral("DejaVu Serif"), m.tacaka + 5);
  drugi.setItalic(true);
  const auto pre = gridSaZaglavljima(model, drugi);
  pre->horizontalHeader()->sizeHint();
  pre->verticalHeader()->sizeHint();

  const auto grid = gridSaZaglavljima(model, QFont(QString::fromLatin1(m.porodica), m.tacaka));
  if (m.promena) m.promena(model, *grid);
  QApplication::processEvents();
  for (const QHeaderView* zaglavlje : {grid->horizontalHeader(), grid->verticalHeader()}) {
    SCOPED_TRACE(zaglavlje->orientation() == Qt::Horizontal ? "captions" : "line numbers");
    const auto svez = obicnoZaglavlje(*zaglavlje);
    EXPECT_EQ(zaglavlje->sizeHint(), svez->sizeHint());
    std::vector<int> dobijeno;
    std::vector<int> ocekivano;
    for (const int i : uporedjeneSekcije(zaglavlje->count())) {
      dobijeno.push_back(zaglavlje->sectionSizeHint(i));
      ocekivano.push_back(svez->sectionSizeHint(i));
    }
    EXPECT_EQ(dobijeno, ocekivano);
  }
}

// Hides the columns and lines the fitting and the filter leave out.
void sakrij(QStandardItemModel& model, QTableView& grid) {
  grid.setColumnHidden(2, true);
  grid.setColumnHidden(0, true);
  for (int r = 0; r < model.rowCount(); r += 3) grid.setRowHidden(r, true);
}

INSTANTIATE_TEST_SUITE_P(Slucajevi, MerenjeZaglavlja,
                         ::testing::Values(Merenje{"NineLines", "DejaVu Sans", 9, 9, nullptr},
                                           Merenje{"TenLines", "DejaVu Sans", 9, 10, nullptr},
                                           Merenje{"LinesUpTo99999", "DejaVu Sans", 9, 99999, nullptr},
                                           Merenje{"LinesUpTo100000", "DejaVu Sans", 9, 100000, nullptr},
                                           Merenje{"SerifLarge", "DejaVu Serif", 16, 1000, nullptr},
                                           Merenje{"MonoSmall", "DejaVu Sans Mono", 7, 100000, nullptr},
                                           Merenje{"MathFont", "DejaVu Math TeX Gyre", 11, 12345, nullptr},
                                           Merenje{"FontNotInstalled", "Tahoma", 10, 10000, nullptr},
                                           Merenje{"HiddenColumnsAndFilteredLines", "DejaVu Sans", 10, 1000, sakrij},
                                           Merenje{"SortMark", "DejaVu Sans", 10, 100,
                                                   [](QStandardItemModel&, QTableView& g) {
                                                     g.horizontalHeader()->setSortIndicatorShown(true);
                                                     g.verticalHeader()->setSortIndicatorShown(true);
                                                   }},
                                           Merenje{"CaptionsAndNumbersOfTheirOwn", "DejaVu Sans", 10, 200,
                                                   [](QStandardItemModel& model, QTableView&) {
                                                     QFont velika(QStringLiteral("DejaVu Sans"), 20);
                                                     model.setHeaderData(1, Qt::Horizontal, velika, Qt::FontRole);
                                                     QPixmap ikona(24, 24);
                                                     ikona.fill(Qt::red);
                                                     model.setHeaderData(3, Qt::Horizontal, ikona, Qt::DecorationRole);
                                                     model.setHeaderData(5, Qt::Vertical, QStringLiteral("Zbir\nsvih"));
                                                     model.setHeaderData(7, Qt::Vertical, QSize(90, 40),
                                                                         Qt::SizeHintRole);
                                                   }}),
                         [](const ::testing::TestParamInfo<Merenje>& i) { return i.param.ime; });

}  // namespace
}  // namespace orsek
