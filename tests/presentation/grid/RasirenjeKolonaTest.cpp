#include "PoredakPoVrednosti.h"
#include "SirineKolonaPomoc.h"
#include "foundation/Money.h"
#include "foundation/Recordset.h"
#include "foundation/SqlTipovi.h"
#include "foundation/Statement.h"
#include "foundation/Transaction.h"
#include "presentation/grid/TabelaModel.h"
#include "presentation/grid/TabelaProxy.h"
#include "presentation/grid/UslovFiltera.h"
#include "presentation/grid/clsGrid.h"
#include "support/DatabaseTest.h"

#include <QItemDelegate>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>
#include <map>
#include <memory>

namespace orsek {
namespace {

using test::DatabaseTest;

// Shows a caption in place of a stored code, as the register's code columns do.
class DelegatKoda : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QString displayText(const QVariant& value, const QLocale& locale) const override {
    const QString kod = value.toString();
    if (kod == QLatin1String("1")) return QStringLiteral("1 - Zaposleni na neodređeno vreme");
    if (kod == QLatin1String("T")) return QStringLiteral("Tekući račun");
    return QStyledItemDelegate::displayText(value, locale);
  }
};

// A delegate of the view's own kind that changes nothing it is given.
class DelegatBoje : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
};

// More rows than the grid weighs (2,000): the widest name stands past them in
// the table's order and among them once sorted; every kind of cell, nulls,
// empty texts and line breaks among them.
class RasirenjeKolona : public DatabaseTest {
 protected:
  static constexpr int kRedova = 2100;
  static constexpr int kRedNajduzegImena = 2050;

  void SetUp() override {
    DatabaseTest::SetUp();
    ASSERT_TRUE(db().execute(QStringLiteral("CREATE TABLE Kolone (Sifra VARCHAR(10) PRIMARY KEY, Ime VARCHAR(200), "
                                            "Iznos %1, Datum %2, Kom INTEGER, Status VARCHAR(2), Napomena VARCHAR(80), "
                                            "Skrivena VARCHAR(80), Uska VARCHAR(80))")
                                 .arg(TipNovcaSql(kind()), TipDatumaSql(kind()))))
        << db().lastErrorText().toStdString();
    Transaction t(db());
    Statement upis(db(),
                   QStringLiteral("INSERT INTO Kolone (Sifra, Ime, Iznos, Datum, Kom, Status, Napomena, Skrivena, "
                                  "Uska) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < kRedova; ++i) {
      const QVariant ime = i == kRedNajduzegImena ? QVariant(QStringLiteral("Ž").repeated(70))
                           : i % 97 == 5          ? QVariant()
                           : i % 89 == 3          ? QVariant(QStringLiteral(""))
                           : i == 7 ? QVariant(QStringLiteral("Prvi red\nDrugi red, znatno duži od prvog"))
                                    : QVariant(QStringLiteral("Ime %1 Đorđević").arg(i % 300));
      const QVariant iznos = i % 50 == 0 ? QVariant()
                                         : QVariant::fromValue(Money::fromRaw((i % 2 ? -1 : 1) * (i * 7919LL) %
                                                                              99999999 * (i % 7 == 0 ? 1 : 100)));
      const QVariant datum = i % 11 == 0 ? QVariant()
                             : i == 13   ? QVariant(QDateTime(QDate(2024, 2, 29), QTime(10, 30)))
                                         : QVariant(QDate(1990, 1, 1).addDays(i * 13));
      const QVariant kom = i % 13 == 0 ? QVariant() : QVariant(i % 5 == 0 ? -i * 1000 : i);
      const QString status = i % 3 == 0 ? QStringLiteral("T") : i % 3 == 1 ? QStringLiteral("1") : QStringLiteral("9");
      ASSERT_TRUE(upis.execute({QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), ime, iznos, datum, kom, status,
                                i % 4 == 0 ? QVariant() : QVariant(QStringLiteral("napomena %1").arg(i)),
                                QStringLiteral("skrivena kolona sa dugim tekstom koji se ne meri"),
                                QStringLiteral("kolona koju je prozor sakrio sužavanjem")}))
          << db().lastErrorText().toStdString();
    }
    ASSERT_TRUE(t.commit()) << db().lastErrorText().toStdString();
  }

  void TearDown() override {
    m_grid.reset();
    m_model.reset();
    DatabaseTest::TearDown();
  }

  static QString upit(const char* uslov) {
    return QStringLiteral(
               "SELECT Sifra, Ime, Iznos, Datum, Kom, Status, Napomena, Skrivena, Uska FROM Kolone %1"
               "ORDER BY Sifra")
        .arg(QString::fromLatin1(uslov));
  }

  // A grid as the table windows set one up: a model over the rows (the
  // recordset, or a query read in pages), the proxy, a code column shown
  // through its captions, a column hidden and one narrowed to nothing.
  TabelaProxy& grid(bool stranice, DozvoleTabele dozvole, const char* uslov) {
    m_grid.reset();
    m_model = std::make_unique<TabelaModel>();
    if (stranice) {
      EXPECT_TRUE(m_model->otvoriUpit(db(), upit(uslov), {}, 500));
      while (m_model->canFetchMore({})) m_model->fetchMore({});
    } else {
      EXPECT_TRUE(m_rs.open(db(), upit(uslov)));
      m_rs.setUpdateTarget(QStringLiteral("Kolone"), {QStringLiteral("Sifra")});
      m_model->postaviRecordset(&m_rs, dozvole);
    }
    m_model->setHeaderData(2, Qt::Horizontal, QStringLiteral("Iznos isplaćen u mesecu"));
    m_grid = std::make_unique<QTableView>();
    m_grid->setModel(m_model.get());
    TabelaProxy* proxy = proxyTabele(*m_grid);
    m_grid->setItemDelegateForColumn(5, new DelegatKoda(m_grid.get()));
    m_grid->setItemDelegateForColumn(6, new DelegatBoje(m_grid.get()));
    m_grid->setItemDelegateForColumn(4, new QItemDelegate(m_grid.get()));
    m_grid->setColumnHidden(7, true);
    m_grid->setColumnWidth(8, 0);
    m_grid->resize(700, 400);
    return *proxy;
  }

  Recordset m_rs;
  std::unique_ptr<TabelaModel> m_model;
  std::unique_ptr<QTableView> m_grid;
};

// Every width is the one the long way gives, whichever way the rows stand:
// as the model has them, sorted, filtered, read in pages, under a new-row
// line, with the captions hidden; narrow columns widen, wide ones stay.
TEST_P(RasirenjeKolona, EveryColumnGetsTheWidthOfItsWidestShownText) {
  struct Slucaj {
    const char* opis;
    bool stranice;
    DozvoleTabele dozvole;
    const char* uslov;  // of the query: fewer rows than the grid weighs
    std::function<void(TabelaProxy&, QTableView&)> pripremi;
  };
  const auto sortirajPoImenu = [](TabelaProxy& p, QTableView&) { p.sort(1, Qt::DescendingOrder); };
  const auto filtriraj = [](TabelaProxy& p, QTableView&) {
    UsloviFiltera uslovi;
    ASSERT_TRUE(
        dodajUslovCelije(5, QStringLiteral("Status"), QMetaType::fromType<QString>(), QStringLiteral("T"), uslovi));
    ASSERT_TRUE(p.postaviUslove(uslovi));
  };
  // The grid shows the model itself, its hidden and narrowed columns set again.
  const auto bezProxyja = [](TabelaProxy& p, QTableView& g) {
    g.setModel(p.sourceModel());
    g.setColumnHidden(7, true);
    g.setColumnWidth(8, 0);
  };
  // The grid shows the model under a sorting layer, sorted by `kolona` (-1: in the model's own order).
  const auto podPoretkom = [](int kolona) {
    return [kolona](TabelaProxy& p, QTableView& g) {
      auto* poredak = new test::PoredakPoVrednosti<QString>(&g);
      poredak->setSourceModel(p.sourceModel());
      g.setModel(poredak);
      g.setColumnHidden(7, true);
      g.setColumnWidth(8, 0);
      if (kolona >= 0) poredak->sort(kolona, Qt::DescendingOrder);
    };
  };
  const Slucaj slucajevi[] = {
      {"rows as the model has them", false, {}, "", {}},
      {"sorted by name, descending", false, {}, "", sortirajPoImenu},
      {"filtered by a code", false, {}, "", filtriraj},
      {"with the new-row line", false, {true, true, false}, "WHERE Sifra < '00300' ", {}},
      {"with the new-row line, filtered", false, {true, true, false}, "WHERE Sifra < '00300' ", filtriraj},
      {"read in pages", true, {}, "", {}},
      {"read in pages, sorted by name", true, {}, "", sortirajPoImenu},
      {"captions hidden", false, {}, "", [](TabelaProxy&, QTableView& g) { g.horizontalHeader()->hide(); }},
      // What the grid measured in one font stands for nothing in another.
      {"a larger font after the grid was widened in its own",
       false,
       {},
       "",
       [](TabelaProxy&, QTableView& g) {
         GridRasiriKolone(g);
         QFont veca = g.font();
         veca.setPointSize(veca.pointSize() + 6);
         g.setFont(veca);
       }},
      {"the model shown without the proxy", false, {}, "", bezProxyja},
      {"under a sorting layer, rows as the model has them", false, {}, "", podPoretkom(-1)},
      {"under a sorting layer, sorted by name", false, {}, "", podPoretkom(1)},
      {"the model shown without the proxy, with the new-row line",
       false,
       {true, true, false},
       "WHERE Sifra < '00300' ",
       bezProxyja},
  };
  std::map<std::string, std::vector<int>> sirineSlucaja;
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    TabelaProxy& proxy = grid(s.stranice, s.dozvole, s.uslov);
    if (s.pripremi) s.pripremi(proxy, *m_grid);
    const int skrivena = m_grid->columnWidth(7);
    for (int pocetna : {1, 400}) {
      SCOPED_TRACE(pocetna);
      const std::vector<int> sirine = test::ProveriRasirenje(*m_grid, pocetna);
      EXPECT_EQ(sirine[7], skrivena) << "the hidden column keeps its width";
      EXPECT_EQ(sirine[8], 0) << "a column narrowed to nothing stays so";
      if (pocetna == 400) {
        EXPECT_EQ(sirine[0], 400) << "a column wide enough keeps its width";
      }
      if (pocetna == 1) sirineSlucaja[s.opis] = sirine;
    }
  }
  const std::vector<int>& poRedu = sirineSlucaja["rows as the model has them"];
  const std::vector<int>& sortirano = sirineSlucaja["sorted by name, descending"];
  // The table holds what it is meant to: the widest name counts only where
  // the view shows it among its first rows, and the code column is as wide
  // as its captions rather than its codes.
  ASSERT_FALSE(poRedu.empty());
  ASSERT_FALSE(sortirano.empty());
  EXPECT_GT(sortirano[1], poRedu[1]);
  EXPECT_GT(poRedu[5], m_grid->fontMetrics().horizontalAdvance(QStringLiteral("Tekući račun")));
}

ORSEK_ON_EVERY_DATABASE(RasirenjeKolona);

// The grid takes a text the model shows as what the view's own delegate
// paints, unless it breaks its line; this holds that of the delegate.
TEST(ObicanDelegat, PaintsATextAsItIsButForItsLineBreaks) {
  const QStyledItemDelegate delegat;
  const QLocale lokal(QLocale::English, QLocale::UnitedStates);
  const struct {
    const char* tekst;
    const char* naslikano;
  } slucajevi[] = {
      {"", ""},
      {"Petar", "Petar"},
      {"  razmak na krajevima  ", "  razmak na krajevima  "},
      {"1.234.567,8910", "1.234.567,8910"},
      {"-0,01", "-0,01"},
      {"31.12.2025", "31.12.2025"},
      {"Ђорђе Шћекић", "Ђорђе Шћекић"},
      {"50% popust & <b>", "50% popust & <b>"},
      {"tab\tznak\rpovratak", "tab\tznak\rpovratak"},
      {"prvi\ndrugi\n", "prvi\u2028drugi\u2028"},
  };
  for (const auto& s : slucajevi) {
    SCOPED_TRACE(s.tekst);
    EXPECT_EQ(delegat.displayText(QString::fromUtf8(s.tekst), lokal), QString::fromUtf8(s.naslikano));
  }
}

}  // namespace
}  // namespace orsek
