/*
 * Covers the search logic in Trazenje by itself and then the dialog frmTrazenje on top of it.
 * Prozor plays the window being searched: it hands out its recordsets and, when told that the
 * header recordset has moved, brings its grid and its lines into step. The fixture fills a table
 * of five people, and dokumenti() swaps it for documents with lines where the choice of scope
 * matters. Searches move the window's own recordset, so most checks simply read which row it
 * stands on afterwards.
 */
#include "presentation/grid/frmTrazenje.h"

#include "foundation/Money.h"
#include "foundation/SqlTipovi.h"
#include "presentation/grid/TabelaModel.h"
#include "presentation/grid/TabelaProxy.h"
#include "presentation/grid/Trazenje.h"
#include "support/DatabaseTest.h"
#include "support/ModalWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace orsek {
namespace {

using test::DatabaseTest;

// A table window as the dialog sees it: a table (or document headers) in rs0,
// the lines of the current header in rs1 when it has lines, and a grid over rs0.
class Prozor : public QWidget, public VlasnikTrazenja {
 public:
  Recordset zaglavlja;
  Recordset stavke;
  // These two flags decide whether rs0() and rs1() return a recordset or null, so a test can
  // present a window with no data, with headers alone, or with headers and lines.
  bool imaRs0 = true;
  bool imaStavke = false;
  QString tabela0 = QStringLiteral("Osoba");
  // Must be set before ucitajStavke() runs, which dereferences it; the fixture does so in SetUp.
  Connection* konekcija = nullptr;
  QTableView grid;
  TabelaModel model;
  int promena = 0;

  Prozor() { grid.setModel(&model); }
  Recordset* rs0() override { return imaRs0 ? &zaglavlja : nullptr; }
  Recordset* rs1() override { return imaStavke ? &stavke : nullptr; }
  // Recordsets are told apart by address: the lines recordset belongs to StavkeDok, and any other
  // gets the name in tabela0.
  QString osnovnaTabela(const Recordset& rs) const override {
    return &rs == &stavke ? QStringLiteral("StavkeDok") : tabela0;
  }
  // A move in the headers moves the grid's current row and reloads the lines, so that stavke holds
  // the lines of the header just reached. A change in the lines needs neither, hence the early
  // return.
  void recordsetPromenjen(Recordset& rs) override {
    ++promena;
    if (&rs != &zaglavlja) return;
    PrikaziTekuciZapis(grid);
    if (imaStavke) ucitajStavke();
  }
  // Takes BROJ from the header's current row, so the headers must be open and standing on the
  // right row first.
  void ucitajStavke() {
    ASSERT_TRUE(stavke.open(*konekcija,
                            QStringLiteral("SELECT BROJ, Sifra, Naziv FROM StavkeDok WHERE BROJ = ? "
                                           "ORDER BY Sifra"),
                            {zaglavlja.value(u"BROJ")}));
  }
  // Column 1 is Ime in the fixture's query. With no current row the result is an empty string.
  QString tekuceIme() const {
    const QModelIndex i = grid.currentIndex();
    return i.isValid() ? i.sibling(i.row(), 1).data().toString() : QString();
  }
};

class TrazenjeTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    const QString binarno = kind() == DbKind::Server ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    ASSERT_TRUE(db().execute(QStringLiteral("CREATE TABLE Osoba (Sifra INTEGER PRIMARY KEY, Ime VARCHAR(40), "
                                            "Plata %1, Datum %2, Slika %3)")
                                 .arg(TipNovcaSql(kind()), TipDatumaSql(kind()), binarno)))
        << db().lastErrorText().toStdString();
    // The rows are chosen to collide: Petar and Pera share an amount and the start of their names,
    // Petar and Marić share a day but not the hour, and the fifth has no date and a name full of
    // SQL characters.
    dodaj(1, "Petar", "12.5", QDateTime(QDate(2024, 12, 31), QTime(0, 0)));
    dodaj(2, "Ana", "100", QDateTime(QDate(2024, 12, 30), QTime(0, 0)));
    dodaj(3, "Pera", "12.5", QDateTime(QDate(2025, 1, 2), QTime(0, 0)));
    dodaj(4, "Marić", "7", QDateTime(QDate(2024, 12, 31), QTime(10, 0)));
    dodaj(5, "' OR 1=1 --", "3", QVariant());
    m_prozor.konekcija = &db();
    ASSERT_TRUE(rs().open(db(), QStringLiteral("SELECT Sifra, Ime, Plata, Datum, Slika FROM Osoba ORDER BY Sifra")));
    m_prozor.model.postaviRecordset(&rs());
  }

  // The amount is parsed and dereferenced at once, so plata must be text that Money can parse.
  void dodaj(int sifra, const char* ime, const char* plata, const QVariant& datum) {
    ASSERT_TRUE(db().execute(
        QStringLiteral("INSERT INTO Osoba (Sifra, Ime, Plata, Datum) VALUES (?, ?, ?, ?)"),
        {sifra, QString::fromUtf8(ime), QVariant::fromValue(*Money::parse(QString::fromLatin1(plata))), datum}))
        << db().lastErrorText().toStdString();
  }

  // Documents 1 to 3 with their lines, for the lines options.
  void dokumenti() {
    ASSERT_TRUE(db().execute(QStringLiteral("CREATE TABLE Dok (BROJ INTEGER PRIMARY KEY, Opis VARCHAR(20))")));
    ASSERT_TRUE(
        db().execute(QStringLiteral("CREATE TABLE StavkeDok (BROJ INTEGER, Sifra VARCHAR(10), Naziv VARCHAR(20))")));
    for (int broj = 1; broj <= 3; ++broj) {
      ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Dok (BROJ, Opis) VALUES (?, ?)"),
                               {broj, QStringLiteral("Dokument %1").arg(broj)}));
    }
    // Both Vijak lines are placed so that name order runs against document order: Vijak M6 is in
    // document 3 and Vijak M8 in document 2.
    const std::vector<std::tuple<int, const char*, const char*>> stavke = {
        {1, "A1", "Ekser"}, {2, "B1", "Matica"}, {2, "B2", "Vijak M8"}, {3, "C1", "Vijak M6"}, {3, "C2", "Lim"}};
    for (const auto& [broj, sifra, naziv] : stavke) {
      ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO StavkeDok (BROJ, Sifra, Naziv) VALUES (?, ?, ?)"),
                               {broj, QString::fromLatin1(sifra), QString::fromLatin1(naziv)}));
    }
    // The model lets go of the recordset before it is reopened with other columns, and it is not
    // attached again, so the grid stays without rows in the document tests.
    m_prozor.model.postaviRecordset(nullptr);
    ASSERT_TRUE(rs().open(db(), QStringLiteral("SELECT BROJ, Opis FROM Dok ORDER BY BROJ")));
    m_prozor.tabela0 = QStringLiteral("Dok");
    m_prozor.imaStavke = true;
    m_prozor.ucitajStavke();
  }

  Recordset& rs() { return m_prozor.zaglavlja; }
  QString ime() { return rs().text(u"Ime"); }

  Prozor m_prozor;
};

TEST_P(TrazenjeTest, FindsTheFirstAndTheNextMatchByTheFieldsType) {
  Trazenje t;
  const auto p = t.prikljuci(m_prozor);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->kljuc, QStringLiteral("Artikal"));
  EXPECT_FALSE(p->bezOpsega);
  EXPECT_EQ(t.recordset(), &rs());
  EXPECT_EQ(t.poljaZaTrazenje().join(u',').toLower(), QStringLiteral("sifra,ime,plata,datum"))
      << "the binary field is not offered";

  struct Slucaj {
    const char* polje;
    const char* tekst;
    const char* prvi;   // nullptr: not found, the row stays
    const char* dalje;  // nullptr: not found, the row stays
  };
  // The two results show the order in use. Pe gives Pera before Petar, which is name order and not
  // the order of Sifra. The date gives Petar at midnight and then Marić at 10:00 on the same day.
  // Text that is no valid number, such as 1 OR 1=1 for Sifra, finds nothing.
  const Slucaj slucajevi[] = {
      {"Ime", "Pe", "Pera", "Petar"},
      {"Ime", "*ić", "Marić", nullptr},
      {"Ime", "P*r", "Petar", nullptr},
      {"Ime", "' OR 1=1 --", "' OR 1=1 --", nullptr},
      {"Ime", "x' OR '1'='1", nullptr, nullptr},
      {"Plata", "12,5", "Petar", "Pera"},
      {"Datum", "31.12.2024", "Petar", "Marić"},
      {"Datum", "00:00:00", nullptr, nullptr},
      {"Sifra", "3", "Pera", nullptr},
      {"Sifra", "1 OR 1=1", nullptr, nullptr},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(std::string(s.polje) + " " + s.tekst);
    // A search may leave the rows sorted by its field. Without clearing that, position 1 would not
    // be Ana, and the cases would depend on the ones before them.
    rs().clearSort();
    rs().moveTo(1);  // Ana
    const QString polje = QString::fromLatin1(s.polje);
    const QString tekst = QString::fromUtf8(s.tekst);
    const IshodTrazenja prvi = t.Trazi(polje, tekst);
    EXPECT_EQ(prvi, s.prvi ? IshodTrazenja::Nadjeno : IshodTrazenja::NijeNadjeno);
    EXPECT_EQ(ime(), s.prvi ? QString::fromUtf8(s.prvi) : QStringLiteral("Ana"));
    // A failed continuation must leave the row where the first search put it, which need not be
    // Ana.
    const QString pre = ime();
    const IshodTrazenja dalje = t.TraziDalje(polje, tekst);
    EXPECT_EQ(dalje, s.dalje ? IshodTrazenja::Nadjeno : IshodTrazenja::NijeNadjeno);
    EXPECT_EQ(ime(), s.dalje ? QString::fromUtf8(s.dalje) : pre);
    EXPECT_EQ(m_prozor.tekuceIme(), ime()) << "the window's grid follows the recordset";
  }
  // All five rows are still there after searching for texts that look like SQL.
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Osoba"))->toInt(), 5);
}

TEST_P(TrazenjeTest, DateLiteralsFollowTheDatabase) {
  Trazenje t;
  t.setRecordset(&rs());
  ASSERT_EQ(t.Trazi(QStringLiteral("Datum"), QStringLiteral("31.12.2024")), IshodTrazenja::Nadjeno);
  const QString literal = kind() == DbKind::Server ? QStringLiteral("TIMESTAMP '2024-12-31 00:00:00'")
                                                   : QStringLiteral("'2024-12-31 00:00:00'");
  EXPECT_EQ(t.kriterijum()->opis, QStringLiteral("[Datum] = ") + literal);
  // Going on uses >= where the first search used =. Marić's time of 10:00 does not equal midnight,
  // so equality alone would never reach that row.
  t.TraziDalje(QStringLiteral("Datum"), QStringLiteral("31.12.2024"));
  EXPECT_EQ(t.kriterijum()->opis, QStringLiteral("[Datum] >= ") + literal);
}

TEST_P(TrazenjeTest, SearchesHeadersCurrentLinesOrAllLines) {
  dokumenti();
  Trazenje t;
  ASSERT_TRUE(t.prikljuci(m_prozor));
  EXPECT_EQ(t.recordset(), &m_prozor.stavke) << "a window with lines has its lines searched";
  EXPECT_EQ(t.izaberiOpseg(OpsegTrazenja::Zaglavlje), QStringLiteral("Dokument"));
  EXPECT_EQ(t.recordset(), &rs());
  EXPECT_EQ(t.izaberiOpseg(OpsegTrazenja::Stavke), QStringLiteral("Artikal"));
  EXPECT_EQ(t.recordset(), &m_prozor.stavke);

  // All lines of all documents are loaded, five in place of the single line of document 1, and
  // BROJ is the column that leads from a found line back to its header.
  EXPECT_EQ(t.izaberiOpseg(OpsegTrazenja::SveStavke), QStringLiteral("Sifra"));
  EXPECT_TRUE(t.sveStavke());
  EXPECT_EQ(t.veznaKolona(), QStringLiteral("BROJ"));
  EXPECT_EQ(t.recordset()->recordCount(), 5);

  // The hit is a line of document 3, so the headers move to 3, the window reloads its lines, and
  // those must then stand on C1 as well.
  ASSERT_EQ(t.Trazi(QStringLiteral("Naziv"), QStringLiteral("vijak")), IshodTrazenja::Nadjeno);
  EXPECT_EQ(rs().integer(u"BROJ"), 3) << "sorted by name, Vijak M6 comes first";
  EXPECT_EQ(m_prozor.stavke.text(u"Sifra"), QStringLiteral("C1"));
  ASSERT_EQ(t.TraziDalje(QStringLiteral("Naziv"), QStringLiteral("vijak")), IshodTrazenja::Nadjeno);
  EXPECT_EQ(rs().integer(u"BROJ"), 2) << "the window goes to the next line's document";
  EXPECT_EQ(m_prozor.stavke.text(u"Sifra"), QStringLiteral("B2"));
  // Only two names begin with Vijak, so the third search fails and the window stays on document 2.
  EXPECT_EQ(t.TraziDalje(QStringLiteral("Naziv"), QStringLiteral("vijak")), IshodTrazenja::NijeNadjeno);
  EXPECT_EQ(rs().integer(u"BROJ"), 2);

  EXPECT_EQ(t.izaberiOpseg(OpsegTrazenja::Stavke), QStringLiteral("Artikal"));
  EXPECT_FALSE(t.sveStavke()) << "choosing another scope ends the all-lines mode";
}

TEST_P(TrazenjeTest, BooksWithoutLinesSearchTheirHeadersOnly) {
  dokumenti();
  // The rows still come from Dok; only the reported table name changes. Osoba has no lines either,
  // yet its scopes are offered, so it is the name ura that turns them off.
  m_prozor.tabela0 = QStringLiteral("ura");
  m_prozor.imaStavke = false;
  Trazenje t;
  const auto p = t.prikljuci(m_prozor);
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->bezOpsega);
  EXPECT_EQ(p->kljuc, QStringLiteral("Dokument"));
  EXPECT_EQ(t.recordset(), &rs());
}

TEST_P(TrazenjeTest, DialogFindsGoesOnAndFiltersTheWindowsRows) {
  frmTrazenje d;
  test::whenModalShown<frmTrazenje>([this](frmTrazenje& w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Trazenje"));
    EXPECT_FALSE(w.cmdFind()->isEnabled());
    EXPECT_TRUE(w.cmdFindNext()->isHidden());
    EXPECT_TRUE(w.cmdFilter()->isHidden());
    EXPECT_TRUE(w.optZaglStavke(1)->isChecked());
    // Four of the five columns, as the binary Slika is left out.
    EXPECT_EQ(w.cboFind()->count(), 4);
    EXPECT_EQ(w.cboFind()->currentText().toLower(), QStringLiteral("sifra")) << "no field Artikal: the first one";
    EXPECT_EQ(QApplication::focusWidget(), w.txtFind());

    w.cboFind()->setCurrentIndex(w.cboFind()->findText(QStringLiteral("ime"), Qt::MatchFixedString));
    // No name contains this text, so the buttons for going on and filtering stay hidden, and the
    // text is left selected for the next typing to replace.
    QTest::keyClicks(w.txtFind(), QStringLiteral("Zz"));
    EXPECT_TRUE(w.cmdFind()->isEnabled());
    QTest::mouseClick(w.cmdFind(), Qt::LeftButton);
    EXPECT_TRUE(w.cmdFindNext()->isHidden()) << "nothing found";
    EXPECT_EQ(w.txtFind()->selectedText(), QStringLiteral("Zz"));

    w.txtFind()->setText(QStringLiteral("Pe"));
    QTest::mouseClick(w.cmdFind(), Qt::LeftButton);
    EXPECT_EQ(m_prozor.tekuceIme(), QStringLiteral("Pera"));
    EXPECT_FALSE(w.cmdFindNext()->isHidden());
    EXPECT_FALSE(w.cmdFilter()->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), w.cmdFindNext());
    QTest::mouseClick(w.cmdFindNext(), Qt::LeftButton);
    EXPECT_EQ(m_prozor.tekuceIme(), QStringLiteral("Petar"));

    // The filter keeps what the search matches, here Pera and Petar.
    QTest::mouseClick(w.cmdFilter(), Qt::LeftButton);
    EXPECT_EQ(m_prozor.grid.model()->rowCount(), 2);
    // F8 searches from the start and F9 goes on. One key is sent to the dialog and the other to
    // its text field, so the shortcuts have to work from both.
    QTest::keyClick(&w, Qt::Key_F8);
    EXPECT_EQ(ime(), QStringLiteral("Pera"));
    QTest::keyClick(w.txtFind(), Qt::Key_F9);
    EXPECT_EQ(ime(), QStringLiteral("Petar"));
    EXPECT_EQ(m_prozor.tekuceIme(), QStringLiteral("Petar"));

    // Esc closes the dialog; without it Prikaz below would not return.
    QTest::keyClick(w.txtFind(), Qt::Key_Escape);
  });
  d.Prikaz(&m_prozor);
  EXPECT_EQ(rs().recordCount(), 2) << "the filter stays on the window's rows";
}

TEST_P(TrazenjeTest, DialogNeedsAWindowWithARecordsetThatCanBeSearched) {
  frmTrazenje d;
  QWidget obican;
  // Nothing is registered to close a dialog during these three calls, so each must return by
  // itself: for no window, for a widget that is not a VlasnikTrazenja, and for one whose rs0() is
  // null.
  d.Prikaz(nullptr);
  d.Prikaz(&obican);
  m_prozor.imaRs0 = false;
  d.Prikaz(&m_prozor);
  EXPECT_FALSE(d.isVisible()) << "no window without a recordset";

  m_prozor.imaRs0 = true;
  // A recordset that exists but is closed is a different case: the dialog does appear, but
  // disabled.
  rs().close();
  test::whenModalShown<frmTrazenje>([](frmTrazenje& w) {
    EXPECT_FALSE(w.isEnabled());
    w.reject();
  });
  d.Prikaz(&m_prozor);
}

TEST_P(TrazenjeTest, FilterButtonRestoresTheRecordsetsOwnFilter) {
  // Keeps amounts of 10 and above: Petar and Pera with 12.5 and Ana with 100, so three rows of
  // five. The result of fromVariant is dereferenced, which works because every row has an amount.
  const Recordset::Predicate osnovni = [](const RecordView& red) {
    return *Money::fromVariant(red.value(u"Plata")) >= *Money::parse(u"10");
  };
  rs().setFilter(osnovni);
  ASSERT_EQ(rs().recordCount(), 3);
  frmTrazenje d;
  // The predicate is handed over along with the recordset so that the dialog has something to go
  // back to when its own filter is removed.
  d.setRecordset(&rs(), osnovni);
  d.Kljuc(QStringLiteral("Ime"));
  d.show();
  EXPECT_FALSE(d.cmdFilter()->isHidden()) << "a recordset with a filter of its own offers the filter";
  EXPECT_EQ(d.cboFind()->currentText().toLower(), QStringLiteral("ime")) << "fields are named in any letter case";

  d.txtFind()->setText(QStringLiteral("Pe"));
  QTest::mouseClick(d.cmdFilter(), Qt::LeftButton);  // finds first, then filters
  EXPECT_EQ(rs().recordCount(), 2);
  QTest::mouseClick(d.cmdFilter(), Qt::RightButton);
  EXPECT_EQ(rs().recordCount(), 3) << "right click: the recordset's own filter again";
  QTest::mouseClick(d.cmdFilter(), Qt::LeftButton);
  // The click before this one filters again, so the jump to five rows shows that Shift drops both
  // the dialog's filter and the recordset's own.
  QTest::mouseClick(d.cmdFilter(), Qt::RightButton, Qt::ShiftModifier);
  EXPECT_EQ(rs().recordCount(), 5) << "with Shift: no filter at all";
  d.txtFind()->clear();
  QTest::mouseClick(d.cmdFilter(), Qt::LeftButton);
  EXPECT_EQ(rs().recordCount(), 3) << "an empty text restores the recordset's own filter";
}

TEST_P(TrazenjeTest, DoubleClickSwitchesToIncrementalSearch) {
  frmTrazenje d;
  d.setRecordset(&rs());
  d.Kljuc(QStringLiteral("Ime"));
  d.show();
  d.activateWindow();
  // Keyboard focus belongs to the active window, so the typing and the focus check at the end need
  // the dialog to be active first.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  rs().moveFirst();  // Petar
  QTest::mouseDClick(d.txtFind(), Qt::LeftButton);
  EXPECT_TRUE(d.cmdFind()->isHidden());
  EXPECT_TRUE(d.cmdFilter()->isHidden());
  // The rows are still in Sifra order, so the next name with P after Petar (1) is Pera (3), past
  // Ana (2).
  QTest::keyClicks(d.txtFind(), QStringLiteral("P"));
  EXPECT_EQ(ime(), QStringLiteral("Pera")) << "each change goes on after the current row";
  // The search for Pe starts after Pera, where only Marić and the fifth row remain, so nothing
  // matches and the row stays.
  QTest::keyClicks(d.txtFind(), QStringLiteral("e"));
  EXPECT_EQ(ime(), QStringLiteral("Pera")) << "no further match: the row stays";
  QTest::mouseDClick(d.txtFind(), Qt::LeftButton);
  EXPECT_FALSE(d.cmdFind()->isHidden());
  EXPECT_FALSE(d.cmdFilter()->isHidden());

  d.txtFind()->setFocus();
  QTest::keyClick(d.txtFind(), Qt::Key_Return);
  // Lets any focus change still waiting in the event queue happen before the check.
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), d.cboFind()) << "Enter moves on as Tab does";
}

ORSEK_ON_EVERY_DATABASE(TrazenjeTest);

}  // namespace
}  // namespace orsek
