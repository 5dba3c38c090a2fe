// The loans and their instalments, the payment orders and a code table, on
// the blank company through the main window's menus: every editable number
// cell is typed, by real keys, an empty text, blanks, -5, 0, a million
// millions, 70,000 and a word, ended by Enter, Tab or Esc. A value the cell
// cannot hold leaves the cell, the tables and the window as they were and is
// told in the program's words naming the field; Esc gives up what was typed
// without a word; a value the cell holds is taken. No path shows the
// error-report box or an error number.
#include "GlavniProzorTestPomoc.h"
#include "KomandeMeseca.h"
#include "app/frmMain.h"
#include "foundation/FormatPrograma.h"
#include "foundation/Poruka.h"
#include "loans/prozori/frmKrediti.h"
#include "payments/prozori/frmVirman.h"
#include "presentation/grid/TabelaModel.h"
#include "presentation/grid/frmTabele.h"
#include "support/Kucanje.h"
#include "support/ModalWindow.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

/// What the walk types into every number cell.
const QString kVrednosti[] = {u""_s, u"   "_s, u"-5"_s, u"0"_s, u"1000000000000"_s, u"70000"_s, u"abc"_s};
const Qt::Key kTasteri[] = {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Escape};

/// A number cell walked: its grid, its column, its caption and the values
/// of kVrednosti it takes (the others it refuses).
struct BrojnaCelija {
  QTableView* grid;
  int kolona;
  QString naslov;
  QStringList prima;
};

class BrojeviKreditaVirmanaSifarnika : public KomandeMeseca<KomandeProzora> {
 protected:
  void SetUp() override {
    KomandeMeseca<KomandeProzora>::SetUp();
    if (HasFatalFailure()) return;
    clearRecordedMessages();
  }
  void TearDown() override {
    // No failure reached the error-report box, and nothing was told but
    // through the main window's answers.
    EXPECT_TRUE(m_pitanja.greske().empty()) << m_pitanja.greske().front().opis.toStdString();
    EXPECT_TRUE(recordedMessages().empty()) << recordedMessages().front().text.toStdString();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<frmVirman*>(w) != nullptr) w->close();
    QApplication::processEvents();
    KomandeMeseca<KomandeProzora>::TearDown();
  }

  /// Two employees and a run of May 2024, made by the program's commands;
  /// with `racuni`, the accounts the orders pay into.
  frmMain& firmaSaObracunom(bool racuni = false) {
    radnici(2);
    if (racuni) racuniZaVirmane();
    frmMain& f = prozorMeseca();
    noviObracun(f, QDate(2024, 5, 31));
    m_pitanja.obrisi();
    return f;
  }

  /// The modal window `natpis` opens from the menu, active, given to `rad`
  /// and closed after it.
  template <class Prozor>
  void uProzoru(const char* natpis, const std::function<void(Prozor&)>& rad) {
    bool prikazan = false;
    whenModalShown<Prozor>([&](Prozor& w) {
      prikazan = true;
      aktiviraj(w);
      rad(w);
      if (w.isVisible()) w.close();
    });
    komanda(natpis);
    ASSERT_TRUE(prikazan) << natpis;
  }

  /// The rows of the tables as text, to compare before and after.
  QString stanje(const QStringList& upiti) {
    QStringList t;
    for (const QString& upit : upiti) {
      Recordset rs;
      EXPECT_TRUE(rs.open(baza(), upit)) << upit.toStdString();
      for (; !rs.eof(); rs.moveNext()) {
        QStringList v;
        for (int i = 0; i < rs.fieldCount(); ++i) v << (rs.value(i).isNull() ? u"<null>"_s : rs.value(i).toString());
        t << v.join(u'|');
      }
    }
    return t.join(u'\n');
  }

  /// Types `tekst` into `celija` of `grid` as the user does (F2, all of the
  /// cell's text replaced) and ends the edit with `taster`; a next cell Tab
  /// opened for typing is left as it is, by Esc.
  static void otkucaj(QTableView& grid, const QModelIndex& celija, const QString& tekst, Qt::Key taster) {
    UkucajUCeliju(grid, celija, tekst, taster);
    QWidget* dalje = QApplication::focusWidget();
    if (dalje != nullptr && grid.viewport()->isAncestorOf(dalje)) QTest::keyClick(dalje, Qt::Key_Escape);
    QApplication::processEvents();
  }

  /// Walks the first row's cell with every value and key; `stanjeBaze` reads
  /// the tables the window writes, `prozor` must stay shown throughout.
  void obidji(QWidget& prozor, const BrojnaCelija& c, const std::function<QString()>& stanjeBaze) {
    for (const QString& vrednost : kVrednosti)
      for (const Qt::Key taster : kTasteri) {
        SCOPED_TRACE(QStringLiteral("%1 \"%2\" key %3").arg(c.naslov, vrednost).arg(taster).toStdString());
        const QModelIndex celija = c.grid->model()->index(0, c.kolona);
        const QString prikaz = celija.data().toString();
        const QString bazaPre = stanjeBaze();
        m_pitanja.obrisi();
        otkucaj(*c.grid, celija, vrednost, taster);
        if (HasFatalFailure()) return;
        const QStringList poruke = m_pitanja.tekstovi();
        ASSERT_TRUE(prozor.isVisible()) << "the window closed";
        EXPECT_FALSE(poruke.join(u'\n').contains(u"Greska"_s)) << poruke.join(u'\n').toStdString();
        EXPECT_TRUE(m_pitanja.greske().empty());
        const bool prima = c.prima.contains(vrednost) && taster != Qt::Key_Escape;
        if (!prima) {
          EXPECT_EQ(c.grid->model()->index(0, c.kolona).data().toString(), prikaz);
          EXPECT_EQ(stanjeBaze(), bazaPre);
          if (taster == Qt::Key_Escape) {
            EXPECT_TRUE(poruke.isEmpty()) << poruke.join(u'\n').toStdString();
          } else {
            ASSERT_EQ(poruke.size(), 1) << poruke.join(u'\n').toStdString();
            EXPECT_TRUE(poruke[0].contains(u'"' + c.naslov + u'"')) << poruke[0].toStdString();
            EXPECT_TRUE(poruke[0].contains(u"ostalo kakvo je bilo"_s)) << poruke[0].toStdString();
          }
          continue;
        }
        // Taken: stored as typed, and typed back as it was.
        EXPECT_TRUE(poruke.isEmpty()) << poruke.join(u'\n').toStdString();
        EXPECT_EQ(FormatPrograma::procitajIznos(c.grid->model()->index(0, c.kolona).data().toString()),
                  FormatPrograma::procitajIznos(vrednost));
        otkucaj(*c.grid, c.grid->model()->index(0, c.kolona), prikaz, Qt::Key_Return);
        EXPECT_EQ(c.grid->model()->index(0, c.kolona).data().toString(), prikaz);
      }
  }
};

const QStringList kKrediti = {
    u"SELECT Kredit, Radnik, Kreditor, BrojRata, Datum, Iznos, Ostatak, Rata, Zatvoren "
    u"FROM Kredit ORDER BY Kredit"_s,
    u"SELECT * FROM Rate ORDER BY Kredit, Rata"_s};

// A loan typed into the loans' grid gets its plan; its first instalment is
// paid. Then the walk: no loan of 0 or -5, no loan of no instalments, no
// instalment of a loan that does not exist, and no database error.
TEST_P(BrojeviKreditaVirmanaSifarnika, TheLoansAndTheirInstalmentsHoldNothingAPayrollCannotHold) {
  firmaSaObracunom();
  uProzoru<frmKrediti>("&7. Krediti", [&](frmKrediti& w) {
    QTableView& krediti = *w.grdKrediti();
    ASSERT_EQ(krediti.model()->rowCount(), 1) << "only the new-row line";
    const auto novi = [&](int kolona) { return krediti.model()->index(0, kolona); };
    // Tab goes on within the new loan; Enter on the grid writes it, and its
    // plan follows.
    otkucaj(krediti, novi(frmKrediti::Radnik), u"0001"_s, Qt::Key_Tab);
    otkucaj(krediti, novi(frmKrediti::Iznos), u"1000"_s, Qt::Key_Tab);
    otkucaj(krediti, novi(frmKrediti::BrojRata), u"4"_s, Qt::Key_Tab);
    krediti.setFocus();
    QTest::keyClick(&krediti, Qt::Key_Return);
    QTest::qWait(20);
    ASSERT_EQ(iznos(u"SELECT Rata FROM Kredit"_s), Money::fromUnits(250)) << "1,000 in 4 instalments";
    krediti.setCurrentIndex(krediti.model()->index(0, frmKrediti::Iznos));
    QTest::qWait(20);
    QTableView& rate = *w.grdRate();
    ASSERT_EQ(rate.model()->rowCount(), 5) << "four instalments and the new-row line";

    // The first instalment paid: F2 starts the payment from the instalment.
    otkucaj(rate, rate.model()->index(0, frmKrediti::RUplata), u"250"_s, Qt::Key_Return);
    krediti.setFocus();
    QTest::qWait(20);
    EXPECT_EQ(iznos(u"SELECT Ostatak FROM Kredit"_s), Money::fromUnits(750));
    EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();

    const auto baza = [this] { return stanje(kKrediti); };
    const BrojnaCelija celije[] = {
        {&krediti, frmKrediti::Iznos, u"Iznos"_s, {u"70000"_s}},
        {&krediti, frmKrediti::BrojRata, u"Broj Rata"_s, {}},
        {&krediti, frmKrediti::Rata, u"Rata"_s, {u"0"_s, u"70000"_s}},
        {&krediti, frmKrediti::Ostatak, u"Ostatak duga"_s, {u"0"_s, u"70000"_s}},
        {&rate, frmKrediti::RKredit, u"Kredit"_s, {}},
        {&rate, frmKrediti::RRata, u"Rata"_s, {}},
        {&rate, frmKrediti::RIznos, u"Iznos"_s, {u"0"_s, u"70000"_s}},
        {&rate, frmKrediti::RUplata, u"Uplata"_s, {u"0"_s, u"70000"_s}},
    };
    for (const BrojnaCelija& c : celije) {
      obidji(w, c, baza);
      if (HasFatalFailure()) return;
    }

    // A loan number that names no loan is refused naming the number.
    m_pitanja.obrisi();
    otkucaj(rate, rate.model()->index(0, frmKrediti::RKredit), u"77"_s, Qt::Key_Return);
    ASSERT_EQ(m_pitanja.tekstovi().size(), 1);
    EXPECT_EQ(m_pitanja.tekstovi()[0],
              u"Polje \"Kredit\" prima broj postojećeg kredita; kredit broj 77 ne postoji. "
              u"Polje je ostalo kakvo je bilo."_s);
  });
  // The walk left the loan as the journey made it.
  EXPECT_EQ(iznos(u"SELECT Iznos FROM Kredit"_s), Money::fromUnits(1000));
  EXPECT_EQ(procitaj(baza(), u"SELECT BrojRata FROM Kredit"_s).toInt(), 4);
  EXPECT_EQ(iznos(u"SELECT Rata FROM Kredit"_s), Money::fromUnits(250));
  EXPECT_EQ(iznos(u"SELECT Ostatak FROM Kredit"_s), Money::fromUnits(750));
  EXPECT_EQ(procitaj(baza(), u"SELECT COUNT(*) FROM Rate WHERE Kredit = (SELECT Kredit FROM Kredit)"_s).toInt(), 4);
}

// The run's orders made by "&2. Virmani" and shown again: an order's amount,
// in the grid and in the detail, is above 0 and within what a payroll holds.
TEST_P(BrojeviKreditaVirmanaSifarnika, AnOrdersAmountIsAboveNothingInTheGridAndInTheDetail) {
  frmMain& f = firmaSaObracunom(true);
  virmani(vbNo);
  ASSERT_GT(procitaj(baza(), u"SELECT COUNT(*) FROM Virman WHERE Iznos > 0"_s).toInt(), 0)
      << m_pitanja.tekstovi().join(u'\n').toStdString();
  frmVirman* prozor = nullptr;
  f.pripremiVirman = [&prozor](frmVirman& v) { prozor = &v; };
  m_pitanja.obrisi();
  m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjeUpisVirmana), vbNo);  // the orders as they are
  komanda("&2. Virmani");
  f.pripremiVirman = nullptr;
  ASSERT_NE(prozor, nullptr);
  frmVirman& v = *prozor;
  aktiviraj(v);
  const auto baza = [this] { return stanje({u"SELECT * FROM Virman ORDER BY ID"_s}); };

  auto* tabovi = v.findChild<QTabWidget*>(u"tbsOpcije"_s);
  ASSERT_NE(tabovi, nullptr);
  tabovi->setCurrentIndex(0);
  QTableView& grid = *v.findChild<QTableView*>(u"grid"_s);
  int kolona = -1;
  for (int c = 0; c < grid.model()->columnCount(); ++c)
    if (!grid.isColumnHidden(c) && grid.model()->headerData(c, Qt::Horizontal).toString() == u"Iznos"_s) kolona = c;
  ASSERT_GE(kolona, 0);
  obidji(v, {&grid, kolona, u"Iznos"_s, {u"70000"_s}}, baza);
  if (HasFatalFailure()) return;

  // The detail: the amount typed, left by Enter or Tab and written by
  // "Upis", or given up by "Odustani".
  tabovi->setCurrentIndex(1);
  auto* iznos = v.findChild<QLineEdit*>(u"txtVirman_Iznos"_s);
  auto* upis = v.findChild<QPushButton*>(u"navUpis"_s);
  auto* odustani = v.findChild<QPushButton*>(u"navOdustani"_s);
  ASSERT_TRUE(iznos != nullptr && upis != nullptr && odustani != nullptr);
  const auto otkucajDetalj = [&](const QString& tekst, Qt::Key taster) {
    iznos->setFocus();
    ZameniTekst(iznos, tekst);
    QTest::keyClick(iznos, taster);
    QTest::mouseClick(taster == Qt::Key_Escape ? odustani : upis, Qt::LeftButton);
  };
  for (const QString& vrednost : kVrednosti)
    for (const Qt::Key taster : kTasteri) {
      SCOPED_TRACE(QStringLiteral("detail \"%1\" key %2").arg(vrednost).arg(taster).toStdString());
      const QString prikaz = iznos->text();
      const QString pre = baza();
      m_pitanja.obrisi();
      otkucajDetalj(vrednost, taster);
      const QStringList poruke = m_pitanja.tekstovi();
      ASSERT_TRUE(v.isVisible());
      EXPECT_FALSE(poruke.join(u'\n').contains(u"Greska"_s)) << poruke.join(u'\n').toStdString();
      if (taster == Qt::Key_Escape) {
        EXPECT_TRUE(poruke.isEmpty()) << poruke.join(u'\n').toStdString();
        EXPECT_EQ(baza(), pre);
        EXPECT_EQ(iznos->text(), prikaz);
      } else if (vrednost == u"70000"_s) {
        EXPECT_TRUE(poruke.isEmpty()) << poruke.join(u'\n').toStdString();
        EXPECT_EQ(iznos->text(), u"70.000,00"_s);
        otkucajDetalj(prikaz, Qt::Key_Tab);
        EXPECT_EQ(baza(), pre) << "typed back as it was";
      } else {
        ASSERT_EQ(poruke.size(), 1) << poruke.join(u'\n').toStdString();
        EXPECT_TRUE(poruke[0].contains(u"\"Iznos\""_s)) << poruke[0].toStdString();
        EXPECT_TRUE(poruke[0].contains(u"ostalo kakvo je bilo"_s)) << poruke[0].toStdString();
        EXPECT_EQ(baza(), pre);
        EXPECT_EQ(QApplication::focusWidget(), iznos) << "the window stays on the amount";
        // The navigation does not leave the refused order behind either.
        QTest::mouseClick(v.findChild<QPushButton*>(u"nav>"_s), Qt::LeftButton);
        EXPECT_EQ(baza(), pre);
        QTest::mouseClick(odustani, Qt::LeftButton);
        EXPECT_EQ(iznos->text(), prikaz);
      }
    }
}

// The creditors' code table from its menu: a rate outside 0 to 100 or no
// number is refused in words, the window staying open on the cell; Esc in
// a cell gives up the typing; an emptied code is refused; an emptied text
// that held nothing writes nothing, and no row is begun by it.
TEST_P(BrojeviKreditaVirmanaSifarnika, TheCreditorsTableStaysOpenAndWritesNothingItRefuses) {
  firmaSaObracunom();
  const auto baza = [this] { return stanje({u"SELECT * FROM Kreditor ORDER BY Kreditor"_s}); };
  const QString pre = baza();
  uProzoru<frmTabele>("&Kreditori", [&](frmTabele& w) {
    QTableView& grid = *w.grid();
    ASSERT_EQ(grid.model()->rowCount(), 2) << "the first creditor and the new-row line";
    const auto kolona = [&](const char* polje) {
      for (int c = 0; c < w.model()->columnCount(); ++c)
        if (w.model()->polje(c).compare(QLatin1String(polje), Qt::CaseInsensitive) == 0) return c;
      return -1;
    };
    obidji(w, {&grid, kolona("Stopa"), u"Stopa"_s, {u"0"_s}}, baza);
    if (HasFatalFailure()) return;

    m_pitanja.obrisi();
    otkucaj(grid, grid.model()->index(0, kolona("Kreditor")), u""_s, Qt::Key_Return);
    EXPECT_EQ(m_pitanja.tekstovi(), QStringList{u"Polje \"Kreditor\" ne može ostati prazno; upišite šifru. Polje je "
                                                u"ostalo kakvo je bilo."_s});
    m_pitanja.obrisi();
    otkucaj(grid, grid.model()->index(0, kolona("Mesto")), u""_s, Qt::Key_Return);
    EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
    EXPECT_EQ(baza(), pre) << "the place held nothing and holds nothing";

    // The new-row line: an emptied code begins no row, a refused rate
    // neither; leaving the window asks nothing and writes nothing.
    QTest::mouseClick(w.cmdNovi(), Qt::LeftButton);
    const int novi = grid.model()->rowCount() - 1;
    otkucaj(grid, grid.model()->index(novi, kolona("Kreditor")), u""_s, Qt::Key_Return);
    otkucaj(grid, grid.model()->index(novi, kolona("Stopa")), u"abc"_s, Qt::Key_Return);
    EXPECT_FALSE(w.model()->imaNezavrsenRed());
    ASSERT_TRUE(w.isVisible());
    m_pitanja.obrisi();
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
    EXPECT_FALSE(w.isVisible()) << "Esc on the grid closes the window";
  });
  EXPECT_EQ(baza(), pre);
}

// Every number of the code tables with a row, walked: a coefficient, a
// count and an amount hold nothing below 0, a rate nothing over 100.
TEST_P(BrojeviKreditaVirmanaSifarnika, EveryNumberOfTheCodeTablesHoldsWhatAPayrollHolds) {
  // The blank company has its first work places; a grade is added.
  izvrsi(u"INSERT INTO Koef (Grupa, koefic, brrad, izn) VALUES ('I', 2, 3, 100)"_s);
  firmaSaObracunom();
  const struct {
    const char* komanda;
    const char* tabela;
    std::vector<std::pair<const char*, const char*>> polja;  // field, caption
  } sifarnici[] = {
      {"&2. Radna mesta", "RadnaMesta", {{"koef_zak", "Koeficijent grupe"}}},
      {"&6. Koeficijenti po strukama",
       "Koef",
       {{"koefic", "Koeficijent"}, {"brrad", "Broj radnika"}, {"izn", "Iznos"}}},
      {"&Kreditori", "Kreditor", {{"Stopa", "Stopa"}}},
  };
  for (const auto& sifarnik : sifarnici) {
    SCOPED_TRACE(sifarnik.tabela);
    const QString upit = u"SELECT * FROM "_s + QLatin1String(sifarnik.tabela);
    uProzoru<frmTabele>(sifarnik.komanda, [&](frmTabele& w) {
      for (const auto& [polje, naslov] : sifarnik.polja) {
        int kolona = -1;
        for (int c = 0; c < w.model()->columnCount(); ++c)
          if (w.model()->polje(c).compare(QLatin1String(polje), Qt::CaseInsensitive) == 0) kolona = c;
        ASSERT_GE(kolona, 0) << polje;
        // A rate takes 0, not 70,000; the others take both.
        const QStringList prima = qstrcmp(polje, "Stopa") == 0 ? QStringList{u"0"_s} : QStringList{u"0"_s, u"70000"_s};
        obidji(w, {w.grid(), kolona, QString::fromUtf8(naslov), prima}, [&] { return stanje({upit}); });
        if (HasFatalFailure()) return;
      }
    });
  }
}

ORSEK_ON_EVERY_DATABASE(BrojeviKreditaVirmanaSifarnika);

}  // namespace
}  // namespace orsek::test
