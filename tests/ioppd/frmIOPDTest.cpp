// The IOPPD window: the edit lock, rows added by hand, the rows of people
// outside the payroll, a closed run, the hand-off to the filing program and
// the file for sending.
#include "../presentation/report/IzvestajTestPomoc.h"
#include "IOPPDTestPomoc.h"
#include "calculation/UcitajStope.h"
#include "foundation/Globals.h"
#include "foundation/Paths.h"
#include "foundation/Settings.h"
#include "ioppd/DodatniRedoviIOPPD.h"
#include "ioppd/FajlIOPPD.h"
#include "ioppd/PopuniIOPPD.h"
#include "ioppd/ZapisRedaIOPPD.h"
#include "ioppd/prozori/frmIOPD.h"
#include "presentation/grid/TabelaModel.h"
#include "presentation/report/frmIzvestaji.h"
#include "support/ModalWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

#include <map>

namespace orsek::test {
namespace {

/// What a print of the window needs, for the life of the object: the report
/// definitions in a folder of their own as the data folder, and the test's
/// database as the program's; both put back at the end, however the test ends.
class DefinicijeZaStampu {
 public:
  // The old values of both globals are taken in the initialiser list, before the body overwrites
  // them; assigning first would leave nothing to put back.
  explicit DefinicijeZaStampu(const QString& veza) : m_putBaze(gPutBaze), m_veza(gKonekcijaString) {
    gPutBaze = m_folder.path();
    gKonekcijaString = veza;
    // An invalid temporary folder ends the expression early, so nothing is written and
    // postavljene() stays false. A constructor can't use ASSERT, so each user of the class asserts
    // postavljene() itself.
    m_postavljene = m_folder.isValid() && PostaviDefinicijeIzvestaja(gPutBaze);
  }
  // The body runs before the members are destroyed, so gPutBaze points away from the temporary
  // folder before m_folder removes it.
  ~DefinicijeZaStampu() {
    gPutBaze = m_putBaze;
    gKonekcijaString = m_veza;
  }
  // A copy would put the globals back a second time, perhaps over values set in between, so an
  // object can't be copied.
  DefinicijeZaStampu(const DefinicijeZaStampu&) = delete;
  DefinicijeZaStampu& operator=(const DefinicijeZaStampu&) = delete;

  bool postavljene() const { return m_postavljene; }
  QString fajl(const QString& ime) const { return m_folder.filePath(ime); }

 private:
  // Owns the folder on disk: QTemporaryDir deletes it with its contents when the object dies, so a
  // PDF saved through fajl() must be read while the object still lives.
  QTemporaryDir m_folder;
  QString m_putBaze, m_veza;
  bool m_postavljene = false;
};

// Gives each test the same start: March 2024 as the current month, employee 0012 and one header
// for that month. The helpers then write rows straight to the database, open the window without
// its modal loop, and edit the grid through its model as a cell editor would.
class frmIOPDTest : public IOPPDBaza {
 protected:
  void SetUp() override {
    IOPPDBaza::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone. Without this check the
    // lines below would go on without a prepared database and bury the first error.
    if (HasFatalFailure()) return;
    m_tekuci.gTekucaGodina = QStringLiteral("2024");
    m_tekuci.gTekuciMesec = QStringLiteral("03");
    radnik("0012");
    izvrsi(QStringLiteral("INSERT INTO IOPDobr (Godina, Mjesec, Broj) VALUES ('2024', '03', 1)"));
    // The database assigns the header's number, so it is read back as the highest one just after
    // the insert.
    m_zaglavlje = vrednost(QStringLiteral("SELECT MAX(ZaglavljeID) FROM IOPDobr")).toInt();
  }

  // Writes one row under the test's header through DodajRedIOPPD, past the window and its
  // recalculation, so the amounts stay exactly as given. An ASSERT that fails here ends this
  // helper but not the calling test.
  void redObracuna(const char* radnik, int osnov, QDate od, QDate doDatuma, const char* bruto = "1000") {
    RedIOPPD r = redZaglavlja(m_zaglavlje, "2024", "03", radnik, osnov);
    r.PrezimeIIme = QStringLiteral("Petrović Ana");
    r.PeriodOd = od;
    r.PeriodDo = doDatuma;
    r.Bruto = m(bruto);
    ASSERT_TRUE(DodajRedIOPPD(db(), r)) << db().lastErrorText().toStdString();
  }

  // Builds the window and loads a month by filling the two text fields and calling OtvoriIOPPD, so
  // no modal loop runs and the test keeps control. The checks that belong to opening for the user
  // go through Prikaz instead. The function returns a value, so it can use EXPECT but not ASSERT.
  std::unique_ptr<frmIOPD> prozor(const char* godina = "2024", const char* mesec = "03", int obracunGlavni = 0) {
    auto w = std::make_unique<frmIOPD>(
        KontekstIOPPD{db(), ucitaneStope(), m_podesavanja, m_tekuci, m_pitanja, obracunGlavni});
    w->txtGodina()->setText(QString::fromLatin1(godina));
    w->txtMesec()->setText(QString::fromLatin1(mesec));
    EXPECT_TRUE(w->OtvoriIOPPD());
    return w;
  }

  /// Reads the row grid's model of a window by field name.
  struct ModelRedovaPristup {
    // Keeps a reference to the window's model, so the window must outlive this object.
    explicit ModelRedovaPristup(frmIOPD& w) : model(w.modelRedova()) {}
    // Finds a column by field name, ignoring case, so tests don't depend on the order of the
    // columns. An unknown name gives -1, which is no valid column.
    int kolona(const char* polje) const {
      for (int i = 0; i < model.columnCount(); ++i)
        if (model.polje(i).compare(QLatin1String(polje), Qt::CaseInsensitive) == 0) return i;
      return -1;
    }
    // Reads the flag a Qt view consults before it opens an editor, so the lock can be tested
    // without typing into a cell.
    bool izmenljivo(int red, const char* polje) const {
      return model.flags(model.index(red, kolona(polje))).testFlag(Qt::ItemIsEditable);
    }
    // Takes the path of an editor that commits its value: setData with the edit role. The window's
    // reactions to an edit therefore run too, and false means the model refused the value.
    bool postavi(int red, const char* polje, const QVariant& v) {
      return model.setData(model.index(red, kolona(polje)), v, Qt::EditRole);
    }
    TabelaModel& model;
  };

  static bool mozeIzmena(frmIOPD& w, int red, const char* polje) {
    ModelRedovaPristup m(w);
    return m.izmenljivo(red, polje);
  }

  // Number of the header made in SetUp. Rows from redObracuna go under it, and several tests
  // expect the window to choose it as the current header.
  int m_zaglavlje = 0;
};

// The table crosses the edit check box with the option. The option alone opens nothing while the
// box is off; with the box on, the two period columns open, and the gross opens once the option is
// on as well.
TEST_P(frmIOPDTest, TheEditLockLetsRunRowsChangeOnlyTheirPeriodUnlessTheOptionAllowsAll) {
  redObracuna("0012", 1, QDate(2024, 3, 1), QDate(2024, 3, 31));
  struct Slucaj {
    const char* opis;
    bool cekirano, opcija;
    const char* polje;
    bool ocekivano;
  } slucajevi[] = {
      {"locked", false, false, "PeriodOd", false},
      {"locked, option on", false, true, "Bruto", false},
      {"run row, period from", true, false, "PeriodOd", true},
      {"run row, period to", true, false, "PeriodDo", true},
      {"run row, gross", true, false, "Bruto", false},
      {"run row, employee", true, false, "Radnik", false},
      {"option on, gross", true, true, "Bruto", true},
  };
  for (const Slucaj& s : slucajevi) {
    // Set before the window is built, so each case gets a new window that has seen no other value
    // of the option.
    m_podesavanja.gIoppdDozvoliIzmene = s.opcija;
    auto w = prozor();
    // setChecked does not emit the clicked signal of a Qt button, so the click handler is called
    // by hand on the next line.
    w->chkIzmene()->setChecked(s.cekirano);
    w->chkIzmene_Click(s.cekirano);
    EXPECT_EQ(mozeIzmena(*w, 0, s.polje), s.ocekivano) << s.opis;
  }
  // A row typed in by hand is open in every column.
  izvrsi(QStringLiteral("UPDATE IOPPD SET izvor = 'unos'"));
  // With the option off again, the row's source 'unos' is the one thing left that can open the
  // gross column.
  m_podesavanja.gIoppdDozvoliIzmene = false;
  auto w = prozor();
  w->chkIzmene_Click(true);
  EXPECT_TRUE(mozeIzmena(*w, 0, "Bruto"));
}

TEST_P(frmIOPDTest, ARowAddedByHandTakesTheHeaderThePeriodOfTheRowStoodOnAndTheEmployeeTyped) {
  redObracuna("0012", 6, QDate(2024, 3, 1), QDate(2024, 3, 15), "200");
  auto w = prozor();
  w->chkIzmene_Click(true);
  ModelRedovaPristup m(*w);
  // The period offered for a new row comes from the row the cursor stands on, so a cell of the
  // existing row must be current first. Here that gives 1 to 15 March rather than the whole month.
  w->grid()->setCurrentIndex(m.model.index(0, m.kolona("Bruto")));
  EXPECT_EQ(w->PeriodOdNovog(), QDate(2024, 3, 1));
  EXPECT_EQ(w->PeriodDoNovog(), QDate(2024, 3, 15));
  // The new row sits just past the data rows: with one row at index 0 it is index 1.
  const int novi = m.model.redNovog();
  ASSERT_EQ(novi, 1);
  // The short code is accepted as typed; the row is later found under 0012, padded to four digits,
  // and the name has been filled in without being typed.
  ASSERT_TRUE(m.postavi(novi, "Radnik", QStringLiteral("12")));
  ASSERT_TRUE(m.postavi(novi, "OsnovID", 1));
  EXPECT_EQ(m.model.vrednost(novi, m.kolona("PrezimeIIme")).toString(), QStringLiteral("Petrović Ana"));
  // The row is committed explicitly here, because no gross or net was typed that would have set
  // off the recalculation. The checks below read the database and not the grid.
  ASSERT_TRUE(m.model.upisiNoviRed()) << db().lastErrorText().toStdString();

  Recordset r = red("0012", 1);
  EXPECT_EQ(r.text(u"izvor"), QStringLiteral("unos"));
  EXPECT_EQ(r.integer(u"ZaglavljeID"), m_zaglavlje);
  EXPECT_EQ(kaoDatum(r.value(u"PeriodOd")), QDate(2024, 3, 1));
  EXPECT_EQ(kaoDatum(r.value(u"PeriodDo")), QDate(2024, 3, 15));
  EXPECT_EQ(r.text(u"PIB"), QStringLiteral("1234567890123"));
  EXPECT_EQ(r.integer(u"Status"), 1);
}

TEST_P(frmIOPDTest, ATypedGrossOrNetRecalculatesTheRow) {
  // The basis-97 row of the progressive tax takes the main window's run.
  obracun(1, 2024, 3);
  // The third argument names the same run that was just created as the main window's run.
  auto w = prozor("2024", "03", 1);
  w->chkIzmene_Click(true);
  ModelRedovaPristup g(*w);
  // A hand row's gross: the row is written and recalculated at the basis's rates.
  const int novi = g.model.redNovog();
  ASSERT_TRUE(g.postavi(novi, "Radnik", QStringLiteral("12")));
  ASSERT_TRUE(g.postavi(novi, "OsnovID", 2));
  ASSERT_TRUE(g.postavi(novi, "Bruto", QStringLiteral("1000")));
  // Runs the event loop for a moment, so that work the edit left for later is finished before the
  // row is read from the database.
  QTest::qWait(20);
  Recordset r = red("0012", 2);
  EXPECT_EQ(r.money(u"Bruto"), m("1000"));
  EXPECT_EQ(r.money(u"PIO"), m("100")) << "10 % of the gross";
  EXPECT_GT(r.money(u"Neto"), Money());
  EXPECT_EQ(r.text(u"izvor"), QStringLiteral("unos"));

  // A typed net gives the gross that yields it.
  const Money neto = r.money(u"Neto");
  // The row is looked up again by its basis, because the recalculation may have added or reordered
  // rows and the index used for typing may no longer be its place.
  int pozicija = -1;
  for (int i = 0; i < w->podaci().redovi.recordCount(); ++i)
    if (RecordView(w->podaci().redovi, i).value(u"OsnovID").toInt() == 2) pozicija = i;
  ASSERT_GE(pozicija, 0);
  // A round trip: the net that a gross of 1000 produced is typed back as text with two decimals,
  // and the gross must come out as 1000 again.
  ASSERT_TRUE(g.postavi(pozicija, "Neto", QVariant::fromValue(neto.toPlainText(2))));
  QTest::qWait(20);
  Recordset s = red("0012", 2);
  EXPECT_EQ(s.money(u"Bruto"), m("1000"));
  EXPECT_EQ(s.money(u"Neto"), neto);
}

// A pay of 1000 in the months around the October 2024 change: the row the
// fill makes of the run's line, the row typed by hand and the row "Dodaj"
// adds for a recipient of the same basis carry the same amounts, each worked
// by the rates of its own month, and nothing is said about the rates.
TEST_P(frmIOPDTest, AHandRowAndDodajGiveTheRowsTheFillGivesForTheSamePay) {
  radnik("0030", 9);
  // This recipient has no line in the run, so the gross that "Dodaj" works with is the pay stored
  // with the employee.
  izvrsi(QStringLiteral("UPDATE Radnik SET Plata = ? WHERE Radnik = '0030'"), {m("1000").toSqlValue()});
  // The amounts of each basis's row, and whose they are.
  const auto iznosi = [this](const char* radnik, int osnov, const char* mesec) {
    Recordset rs;
    EXPECT_TRUE(rs.open(db(),
                        QStringLiteral("SELECT Bruto, Porez, PorezObr, Prirez, PIO, Zdravstvo, Nezaposleni, Neto "
                                       "FROM IOPPD WHERE Radnik = ? AND OsnovID = ? AND Mjesec = ?"),
                        {QString::fromLatin1(radnik), osnov, QString::fromLatin1(mesec)}));
    QStringList t;
    for (; !rs.eof(); rs.moveNext())
      for (int i = 0; i < rs.fieldCount(); ++i) t << rs.fieldName(i) + u'=' + rs.money(rs.fieldName(i)).toPlainText(2);
    return t.join(u'|');
  };
  struct Slucaj {
    int godina;
    const char* mesec;
  };
  // Raised before use, so the three cases work with runs 2, 3 and 4, and each month has a run of
  // its own.
  int broj = 1;
  for (const Slucaj& s : {Slucaj{2024, "10"}, Slucaj{2024, "12"}, Slucaj{2025, "03"}}) {
    const QByteArray godina = QByteArray::number(s.godina);
    SCOPED_TRACE(godina.toStdString() + "/" + s.mesec);
    ++broj;
    obracun(broj, s.godina, QByteArray(s.mesec).toInt());
    // The line's amounts agree with each other: 1000 - 100 - 5 - 27 = 868. The second unemployment
    // amount, Nezaposleni_posl_izn, is not taken from the net.
    linija(broj, "0012",
           {{"Fond", "176"},
            {"Bruto", "1000"},
            {"Porez", "27"},
            {"PioIznos", "100"},
            {"NezaposleniIznos", "5"},
            {"Nezaposleni_posl_izn", "5"},
            {"Neto", "868"}});
    m_tekuci.gTekucaGodina = QString::fromLatin1(godina);
    m_tekuci.gTekuciMesec = QString::fromLatin1(s.mesec);
    m_tekuci.gTekuciBroj = broj;
    // Drops the messages of the previous month, so the check on the rates at the end of the loop
    // speaks for this month alone.
    m_pitanja.zaboravi();
    auto w = prozor(godina.constData(), s.mesec, broj);
    QTest::mouseClick(w->dugme(QStringLiteral("cmdPopuni")), Qt::LeftButton);
    // Both rows are kept as text now, because they are deleted below and serve as the expected
    // values for the two other ways of making them.
    const QString popunjen = iznosi("0012", 1, s.mesec), popunjen97 = iznosi("0012", 97, s.mesec);
    ASSERT_FALSE(popunjen.isEmpty());
    ASSERT_FALSE(popunjen97.isEmpty()) << "a tax of the scale goes to the basis-97 row";

    // The same pay typed by hand, in place of the fill's rows.
    izvrsi(QStringLiteral("DELETE FROM IOPPD WHERE Radnik = '0012' AND Mjesec = ?"), {QString::fromLatin1(s.mesec)});
    // The rows were deleted behind the window's back. Reading the month again empties the grid, so
    // the new row doesn't land beside rows that no longer exist.
    ASSERT_TRUE(w->OtvoriIOPPD());
    w->chkIzmene_Click(true);
    ModelRedovaPristup g(*w);
    const int novi = g.model.redNovog();
    ASSERT_TRUE(g.postavi(novi, "Radnik", QStringLiteral("12")));
    ASSERT_TRUE(g.postavi(novi, "OsnovID", 1));
    // The gross is typed last: the employee and the basis must be known by the time the
    // recalculation starts. That one edit must also produce the basis-97 row checked below.
    ASSERT_TRUE(g.postavi(novi, "Bruto", QStringLiteral("1000")));
    QTest::qWait(20);
    EXPECT_EQ(iznosi("0012", 1, s.mesec), popunjen);
    EXPECT_EQ(iznosi("0012", 97, s.mesec), popunjen97);

    // A recipient whose status gives the same basis, added by "Dodaj".
    QTest::mouseClick(w->dugme(QStringLiteral("cmdDodaj")), Qt::LeftButton);
    EXPECT_EQ(iznosi("0030", 1, s.mesec), popunjen);
    EXPECT_EQ(iznosi("0030", 97, s.mesec), popunjen97);

    EXPECT_FALSE(m_pitanja.tekstovi().contains(kStopeNisuUcitane)) << m_pitanja.tekstovi().join(u'|').toStdString();
  }
}

// Tests the helper functions directly, with no window. February 2024 ends on the 29th, being in a
// leap year, and month "00" is read as January.
TEST_P(frmIOPDTest, TheWholeMonthIsThePeriodOfAHandRowInAnEmptyMonth) {
  struct Slucaj {
    const char* godina;
    const char* mesec;
    QDate od, doDatuma;
  } slucajevi[] = {{"2024", "02", QDate(2024, 2, 1), QDate(2024, 2, 29)},
                   {"2023", "12", QDate(2023, 12, 1), QDate(2023, 12, 31)},
                   {"2024", "00", QDate(2024, 1, 1), QDate(2024, 1, 31)}};
  for (const Slucaj& s : slucajevi) {
    const auto p = PeriodMeseca(QString::fromLatin1(s.godina), QString::fromLatin1(s.mesec));
    ASSERT_TRUE(p) << s.godina << s.mesec;
    EXPECT_EQ(p->first, s.od);
    EXPECT_EQ(p->second, s.doDatuma);
  }
  // A year that is not a number gives an empty result, not a made-up period.
  EXPECT_FALSE(PeriodMeseca(QStringLiteral("20x4"), QStringLiteral("02")));
  EXPECT_EQ(SifraRadnika(QStringLiteral("12")), QStringLiteral("0012"));
  EXPECT_FALSE(SifraRadnika(QStringLiteral("A12")));
  for (const char* m : {"01", "09", "12"})
    EXPECT_TRUE(IspravanMesecIOPPD(QStringLiteral("2024"), QString::fromLatin1(m)));
  // This check is stricter than PeriodMeseca: "00" is refused here though it has a period there.
  // It also wants a four-digit year and a two-digit month, so "1", "24" and a year with a stray
  // quote all fail.
  for (auto [g, m] : {std::pair{"2024", "00"}, {"2024", "13"}, {"2024", "1"}, {"24", "01"}, {"2024'", "01"}})
    EXPECT_FALSE(IspravanMesecIOPPD(QString::fromLatin1(g), QString::fromLatin1(m))) << g << " " << m;
}

// A result of 0 means that there is no basis, as for statuses 4 and 11 at either side of the
// mapped range. The second argument is the basis to use for status 9, which the call with 9 and 9
// shows.
TEST_P(frmIOPDTest, EachStatusAboveFourHasItsBasisAndEachMarkItsBeneficiaryBasis) {
  const std::pair<int, int> statusi[] = {{4, 0}, {5, 4}, {6, 65}, {7, 47}, {8, 2}, {9, 1}, {10, 33}, {11, 0}};
  for (auto [status, osnov] : statusi) EXPECT_EQ(OsnovZaStatus(status, 1), osnov) << status;
  EXPECT_EQ(OsnovZaStatus(9, 9), 9) << "the option OsnovIdStatus9";
  // Marks 1 to 4 give 50 plus the mark, so mark 3 gives 53; the values just outside, 0 and 5, give
  // none.
  const std::pair<int, int> oznake[] = {{0, 0}, {1, 51}, {2, 52}, {3, 53}, {4, 54}, {5, 0}};
  for (auto [oznaka, osnov] : oznake) EXPECT_EQ(OsnovZaBeneficirani(oznaka), osnov) << oznaka;
}

TEST_P(frmIOPDTest, APensionerAboveTheThresholdBefore2020AlsoGetsTheCrisisTaxRow) {
  izvrsi(QStringLiteral("INSERT INTO IOPPDOsnov (OsnovID, Opis, KontirId) VALUES (4, 'Penzioneri', '204')"));
  radnik("0020", 5);
  izvrsi(QStringLiteral("UPDATE Radnik SET Plata = ? WHERE Radnik = '0020'"), {m("1000").toSqlValue()});
  izvrsi(QStringLiteral("UPDATE IOPPDOsnov SET Porez = 0.15 WHERE OsnovID = 82"));
  // The current year alone is changed. The window still shows March 2024, whose header exists, so
  // the crisis tax must depend on the year of the run and not on the month of the report.
  m_tekuci.gTekucaGodina = QStringLiteral("2019");
  // The crisis row carries the part of the pay above this threshold: 1000 - 766 = 234. The pension
  // row keeps the full 1000.
  m_podesavanja.gOsnovicaBrutoKrizni = m("766");
  auto w = prozor();
  w->cmdDodaj_Click();
  Recordset krizni = red("0020", 82);
  EXPECT_EQ(krizni.money(u"Bruto"), m("234"));
  EXPECT_EQ(krizni.integer(u"Status"), 0);
  EXPECT_EQ(krizni.text(u"KontirId"), QStringLiteral("204")) << "the pensioner's group";
  Recordset penzioner = red("0020", 4);
  EXPECT_EQ(penzioner.money(u"Bruto"), m("1000"));

  // The same pensioner in a report of a run from 2020 gets only the pension row.
  izvrsi(QStringLiteral("DELETE FROM IOPPD"));
  m_tekuci.gTekucaGodina = QStringLiteral("2020");
  prozor()->cmdDodaj_Click();
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE Radnik = '0020'")).toInt(), 1);
}

// The month 2024/04 has no header, so there is nothing to attach a row to. The refusal must come
// at the first cell typed, with a message, and leave the table empty.
TEST_P(frmIOPDTest, WithoutAHeaderARowTypedByHandIsRefused) {
  auto w = prozor("2024", "04");
  w->chkIzmene_Click(true);
  ModelRedovaPristup m(*w);
  EXPECT_EQ(w->TekuceZaglavljeID(), 0);
  // False from setData is the refusal itself; a view would then drop the typed value.
  EXPECT_FALSE(m.postavi(m.model.redNovog(), "Radnik", QStringLiteral("12")));
  ASSERT_FALSE(m_pitanja.tekstovi(Vrsta::Pitanje).isEmpty());
  EXPECT_TRUE(m_pitanja.tekstovi(Vrsta::Pitanje).last().contains(QStringLiteral("zaglavlje")));
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPPD")).toInt(), 0);
}

TEST_P(frmIOPDTest, DodajAddsTheOutsideRecipientsOnceAndTheBeneficiaryRowOnTheirGross) {
  izvrsi(QStringLiteral("INSERT INTO IOPPDOsnov (OsnovID, Opis, KontirId) VALUES (4, 'Penzioneri', '204')"));
  izvrsi(QStringLiteral("INSERT INTO IOPPDOsnov (OsnovID, Opis) VALUES (51, 'Beneficirani 12/14')"));
  radnik("0020", 5);
  // Status 11 leads to no basis, so this employee must be passed over without a row.
  radnik("0021", 11);
  // Mark 1 leads to basis 51, so this one person should get two rows: the pension row of basis 4
  // and the beneficiary row on the same gross of 500.
  izvrsi(QStringLiteral("UPDATE Radnik SET Plata = ?, Beneficirani = 1 WHERE Radnik = '0020'"),
         {m("500").toSqlValue()});
  auto w = prozor();
  // The second call must find the rows of the first and add nothing; the counts below would
  // otherwise be 2.
  for (int i = 0; i < 2; ++i) w->cmdDodaj_Click();
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE Radnik = '0020' AND OsnovID = 4")).toInt(), 1);
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE Radnik = '0021'")).toInt(), 0);
  Recordset r = red("0020", 4);
  EXPECT_EQ(r.money(u"Bruto"), m("500"));
  EXPECT_EQ(r.integer(u"Status"), 1);
  EXPECT_EQ(r.text(u"KontirId"), QStringLiteral("204"));
  EXPECT_EQ(kaoDatum(r.value(u"PeriodOd")), QDate(2024, 3, 1));
  EXPECT_EQ(kaoDatum(r.value(u"PeriodDo")), QDate(2024, 3, 31));
  Recordset b = red("0020", 51);
  EXPECT_EQ(b.money(u"Bruto"), m("500")) << "the pensioner's row just added counts";
  EXPECT_EQ(w->podaci().redovi.recordCount(), 2) << "the grid shows the added rows";
}

TEST_P(frmIOPDTest, DodajCountsARecipientsRowUnderAnyHeaderOfTheMonthButNotOfAnotherMonth) {
  izvrsi(QStringLiteral("INSERT INTO IOPPDOsnov (OsnovID, Opis, KontirId) VALUES (4, 'Penzioneri', '204')"));
  radnik("0020", 5);
  radnik("0022", 5);
  // 0020 already has his pensioner's row in March, under a header made by
  // hand; 0022 has one in February only.
  const auto zaglavlje = [&](const char* mesec) {
    izvrsi(QStringLiteral("INSERT INTO IOPDobr (Godina, Mjesec) VALUES ('2024', ?)"), {QString::fromLatin1(mesec)});
    return vrednost(QStringLiteral("SELECT MAX(ZaglavljeID) FROM IOPDobr")).toInt();
  };
  for (const auto& [mesec, sifra] : {std::pair{"03", "0020"}, std::pair{"02", "0022"}}) {
    RedIOPPD r = redZaglavlja(zaglavlje(mesec), "2024", mesec, sifra, 4);
    r.Bruto = m("700");
    ASSERT_TRUE(DodajRedIOPPD(db(), r)) << db().lastErrorText().toStdString();
  }
  auto w = prozor();
  QTest::mouseClick(w->dugme(QStringLiteral("cmdDodaj")), Qt::LeftButton);
  const QString marta = QStringLiteral(
      "SELECT COUNT(*) FROM IOPPD WHERE Godina = '2024' AND Mjesec = '03' AND "
      "OsnovID = 4 AND Radnik = ?");
  EXPECT_EQ(vrednost(marta, {QStringLiteral("0020")}).toInt(), 1) << "his row under the other header counts";
  EXPECT_EQ(vrednost(marta, {QStringLiteral("0022")}).toInt(), 1) << "February's row does not";
  // The new row goes under the March header from SetUp, which is the window's current one, and not
  // under the header where February's row stands.
  EXPECT_EQ(vrednost(QStringLiteral("SELECT ZaglavljeID FROM IOPPD WHERE Mjesec = '03' AND Radnik = '0022'")).toInt(),
            m_zaglavlje);
}

TEST_P(frmIOPDTest, AClosedRunBlocksTheFillAndTheAddedRows) {
  obracun(1, 2024, 3);
  linija(1, "0012", {{"Bruto", "1000"}});
  izvrsi(QStringLiteral("UPDATE Obracun0 SET Zakljucen = ?"), {true});
  m_tekuci.gTekuciBroj = 1;
  radnik("0020", 5);
  izvrsi(QStringLiteral("INSERT INTO IOPPDOsnov (OsnovID, Opis) VALUES (4, 'Penzioneri')"));
  // The stored gross of 999 differs on purpose from the 1000 in the run's line. If the fill ran
  // after all, the amount would change, and the last check would see it.
  redObracuna("0012", 1, QDate(2024, 3, 1), QDate(2024, 3, 31), "999");
  // Built directly and opened through Prikaz, not through prozor(), because the year and month
  // must be filled in by the window and the questions asked on opening are part of the test.
  frmIOPD w(KontekstIOPPD{db(), ucitaneStope(), m_podesavanja, m_tekuci, m_pitanja, 1});
  // Registered before Prikaz, which doesn't return until the window is closed. The callback
  // therefore does all the work inside the window and has to end with the exit button, or the test
  // would wait for ever.
  whenModalShown<frmIOPD>([&](frmIOPD& p) {
    EXPECT_TRUE(p.ObracunZakljucen());
    EXPECT_EQ(p.txtGodina()->text(), QStringLiteral("2024"));
    EXPECT_EQ(p.txtMesec()->text(), QStringLiteral("03"));
    for (const char* d : {"cmdPopuni", "cmdDodaj", "btnDodaj97"})
      QTest::mouseClick(p.dugme(QString::fromLatin1(d)), Qt::LeftButton);
    EXPECT_TRUE(p.dugme(QStringLiteral("cmdM4"))->isEnabled()) << "the M4 window does not depend on the run";
    p.dugme(QStringLiteral("cmdIzlaz"))->click();
  });
  w.Prikaz();
  // The gross of the row and of the line differ, which in an open run could bring an offer to fill
  // again; here nothing may be asked.
  EXPECT_TRUE(m_pitanja.tekstovi(Vrsta::Pitanje).isEmpty()) << "a closed run with rows asks nothing";
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPPD")).toInt(), 1);
  EXPECT_EQ(iznos(QStringLiteral("SELECT Bruto FROM IOPPD")), m("999"));
}

TEST_P(frmIOPDTest, Dodaj97RebuildsTheHeadersBasis97RowsOnlyWhenConfirmed) {
  obracun(1, 2024, 3);
  m_tekuci.gTekuciBroj = 1;
  redObracuna("0012", 1, QDate(2024, 3, 1), QDate(2024, 3, 31), "1500");
  auto w = prozor();
  const QString sql = QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE OsnovID = 97");
  // Queues the answer to the next question. The first pass answers No and must leave no basis-97
  // row; the second answers Yes and must make one.
  m_pitanja.odgovori({vbNo});
  w->btnDodaj97_Click();
  EXPECT_EQ(vrednost(sql).toInt(), 0);
  EXPECT_TRUE(m_pitanja.tekstovi(Vrsta::Pitanje)
                  .last()
                  .startsWith(QStringLiteral("Popunjavanje podataka za zbirni porez na osnov 97.")));
  m_pitanja.odgovori({vbYes});
  w->btnDodaj97_Click();
  EXPECT_EQ(vrednost(sql).toInt(), 1);
  EXPECT_EQ(w->podaci().redovi.recordCount(), 2) << "the window reads the month again";
}

/// A companion program that writes how many arguments it got and each in
/// brackets to `zapis`.
QString beleznik(const QString& program, const QString& zapis) {
  QFile f(program);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  const QByteArray z = zapis.toUtf8();
  // The script writes to a ".tmp" file and renames it when done. The reader waits for the final
  // name, so it can't catch a half-written record.
  f.write("#!/bin/sh\n{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > '" + z +
          ".tmp' && mv '" + z + ".tmp' '" + z + "'\n");
  f.close();
  // A newly created file is not executable on Unix, and without this permission the program
  // couldn't be started.
  f.setPermissions(f.permissions() | QFile::ExeOwner);
  return program;
}

// Waits for the record of a program that runs on its own, up to 100 times 50 ms, or about 5
// seconds, while the event loop keeps running. If the file never appears, the result is an empty
// string and the comparison in the test fails.
QString procitajZapis(const QString& zapis) {
  for (int i = 0; i < 100 && !QFile::exists(zapis); ++i) QTest::qWait(50);
  QFile f(zapis);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST_P(frmIOPDTest, TheHandOffGivesTheHeaderAndTheDatabaseWithoutThePassword) {
  const QString veza = QStringLiteral("Provider=PostgreSQL;Data Source=db;Initial Catalog=plata;User ID=ana");
  const QString stariFolder = LokalIni(QStringLiteral("GET"), QStringLiteral("Programi"), QStringLiteral("Folder"));
  const QString staraVeza = gKonekcijaString, stariPutBaze = gPutBaze;
  // Only the global connection string gets the password. The expected records below are built from
  // veza, so a password in the argument would make them differ.
  gKonekcijaString = veza + QStringLiteral(";Password=tajna");
  obracun(1, 2024, 3);
  m_tekuci.gTekuciBroj = 1;
  redObracuna("0012", 1, QDate(2024, 3, 1), QDate(2024, 3, 31), "1500");

  // With the writer in the companion folder: it gets one argument, and the
  // basis-97 rows stay as they are.
  QTemporaryDir folder;
  LokalIni(QStringLiteral("WRITE"), QStringLiteral("Programi"), QStringLiteral("Folder"), folder.path());
  beleznik(folder.filePath(QStringLiteral("Orsek.IOPPD")), folder.filePath(QStringLiteral("pisac")));
  auto w = prozor();
  w->cmdStampa_Click(2);
  // The single argument is the header number with the connection string joined directly to it,
  // with no separator: for header 1 it would begin "1Provider=".
  EXPECT_EQ(procitajZapis(folder.filePath(QStringLiteral("pisac"))),
            QStringLiteral("1\n[%1%2]\n").arg(m_zaglavlje).arg(veza));
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE OsnovID = 97")).toInt(), 0);

  // Without it: the basis-97 rows are rebuilt and the document program sends the form.
  QTemporaryDir bezPisaca;
  // The companion folder is now an empty one, so the writer isn't found and the other way of
  // sending is taken.
  LokalIni(QStringLiteral("WRITE"), QStringLiteral("Programi"), QStringLiteral("Folder"), bezPisaca.path());
  gPutBaze = bezPisaca.path();
  IniVrk(QStringLiteral("WRITE"), QStringLiteral("Opsti"), QStringLiteral("VrkPro.Net"),
         beleznik(bezPisaca.filePath(QStringLiteral("Vrk")), bezPisaca.filePath(QStringLiteral("vrk"))));
  w->cmdStampa_Click(2);
  // The document program gets two arguments: the switch /IOPPD, then the same joined header number
  // and connection string that the writer gets.
  EXPECT_EQ(procitajZapis(bezPisaca.filePath(QStringLiteral("vrk"))),
            QStringLiteral("2\n[/IOPPD]\n[%1%2]\n").arg(m_zaglavlje).arg(veza));
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE OsnovID = 97")).toInt(), 1);

  gKonekcijaString = staraVeza;
  gPutBaze = stariPutBaze;
  // The setting is stored outside the test object, so the value read at the start is written back
  // for whatever runs next.
  LokalIni(QStringLiteral("WRITE"), QStringLiteral("Programi"), QStringLiteral("Folder"), stariFolder);
}

// Without the writer and the document program (not set up, or set up on a
// path where nothing is), "Snimi" tells what the user can do in words, never
// the settings that name the program, and saves the form's file where the
// user chooses, saying where it went.
TEST_P(frmIOPDTest, SaveWithoutTheFilingProgramsSavesTheFormsFileAndSaysHowToSendIt) {
  const QString stariFolder = LokalIni(QStringLiteral("GET"), QStringLiteral("Programi"), QStringLiteral("Folder"));
  const QString stariPutBaze = gPutBaze;
  obracun(1, 2024, 3);
  m_tekuci.gTekuciBroj = 1;
  redObracuna("0012", 1, QDate(2024, 3, 1), QDate(2024, 3, 31), "1500");
  QTemporaryDir folder;
  LokalIni(QStringLiteral("WRITE"), QStringLiteral("Programi"), QStringLiteral("Folder"), folder.path());
  gPutBaze = folder.path();
  auto w = prozor();
  // Both cases must end alike: "0" stands for a program that isn't set up, and the second value is
  // a path in a folder that doesn't exist.
  for (const QString& podesavanje : {QStringLiteral("0"), folder.filePath(QStringLiteral("nema/Vrk"))}) {
    SCOPED_TRACE(podesavanje.toStdString());
    IniVrk(QStringLiteral("WRITE"), QStringLiteral("Opsti"), QStringLiteral("VrkPro.Net"), podesavanje);
    const QString ime = folder.filePath(QStringLiteral("ioppd-mart.csv"));
    // Removes the file of the previous case; otherwise the check that it exists would pass in the
    // second case without anything being saved.
    QFile::remove(ime);
    m_pitanja.fajloviZaSnimanje({ime});
    m_pitanja.zaboravi();
    w->cmdStampa_Click(2);
    // Exactly two messages are expected, the explanation and then the place of the file. It is an
    // ASSERT because the lines below index both.
    ASSERT_EQ(m_pitanja.tekstovi(Vrsta::Pitanje).size(), 2)
        << m_pitanja.tekstovi(Vrsta::Pitanje).join(u'\n').toStdString();
    EXPECT_TRUE(m_pitanja.tekstovi(Vrsta::Pitanje)[0].contains(
        QStringLiteral("nije instaliran program za slanje IOPPD obrasca")))
        << m_pitanja.tekstovi(Vrsta::Pitanje)[0].toStdString();
    for (const char* podesavanja : {"vrk.ini", "VrkPro.Net", "Opsti", "komponenta"})
      EXPECT_FALSE(m_pitanja.tekstovi(Vrsta::Pitanje)[0].contains(QString::fromLatin1(podesavanja))) << podesavanja;
    EXPECT_TRUE(QFile::exists(ime));
    EXPECT_EQ(m_pitanja.tekstovi(Vrsta::Pitanje)[1], QStringLiteral("Podaci za IOPPD obrazac snimljeni u fajl ") + ime);
  }
  gPutBaze = stariPutBaze;
  LokalIni(QStringLiteral("WRITE"), QStringLiteral("Programi"), QStringLiteral("Folder"), stariFolder);
}

// The window asks its answers for the file to save, proposing the month and
// the company; a cancel writes nothing and says nothing.
TEST_P(frmIOPDTest, TheFileCommandWritesTheChosenNameAndACancelWritesNothing) {
  redObracuna("0012", 1, QDate(2024, 3, 1), QDate(2024, 3, 31));
  QTemporaryDir folder;
  auto w = prozor();
  m_pitanja.zaboravi();
  // No file name has been queued, so the save question is answered as a cancel. It must still be
  // asked once, with a title and a proposed name.
  w->SnimiIOPPDFajl();
  ASSERT_EQ(m_pitanja.broj(Vrsta::FajlZaSnimanje), 1);
  EXPECT_EQ(m_pitanja.izreceno().back().naslov, QStringLiteral("Snimanje podataka za slanje"));
  EXPECT_TRUE(m_pitanja.predlozi(Vrsta::FajlZaSnimanje)[0].startsWith(QStringLiteral("IOPPD - 2024-03 - ")));
  EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_TRUE(QDir(folder.path()).isEmpty());
  // The text file and the workbook alike say where they went.
  for (const char* imeFajla : {"mart.csv", "mart.xls"}) {
    const QString ime = folder.filePath(QString::fromLatin1(imeFajla));
    m_pitanja.fajloviZaSnimanje({ime});
    w->SnimiIOPPDFajl();
    ASSERT_TRUE(QFile::exists(ime)) << imeFajla;
    EXPECT_EQ(m_pitanja.tekstovi(Vrsta::Pitanje).last(),
              QStringLiteral("Podaci za IOPPD obrazac snimljeni u fajl ") + ime);
  }

  // July has no rows. The message must come before any dialog, so the user isn't asked for the
  // name of a file that would hold nothing.
  auto prazan = prozor("2024", "07");
  m_pitanja.zaboravi();
  prazan->SnimiIOPPDFajl();
  EXPECT_EQ(m_pitanja.broj(Vrsta::FajlZaSnimanje), 0) << "no dialog for an empty month";
  EXPECT_EQ(m_pitanja.tekstovi(Vrsta::Pitanje).last(), QStringLiteral("Nemate podataka za snimanje"));
}

// The print gives two documents, each after its own print dialog: the first
// dialog says that a second follows, the second that it is the second.
TEST_P(frmIOPDTest, ThePrintSaysThatASecondDocumentFollows) {
  redObracuna("0012", 1, QDate(2024, 3, 11), QDate(2024, 3, 31), "1000");
  // Declared before the window, so it is destroyed after it, and the window never outlives the
  // folder and connection it prints from.
  const DefinicijeZaStampu definicije(connectionString());
  ASSERT_TRUE(definicije.postavljene());
  auto w = prozor();
  // The window gets its report windows from this function, which each test supplies; here they are
  // ordinary ones, so the print dialogs really appear.
  w->noviIzvestaj = [] { return frmIzvestaji::novi(); };
  QStringList naslovi;
  // Each print dialog, as it is shown, is read and left with Esc; the first
  // watches for the second.
  std::function<void(frmPrint&)> procitaj = [&](frmPrint& d) {
    naslovi << d.windowTitle();
    if (naslovi.size() == 1) whenModalShown<frmPrint>(procitaj);
    QTest::keyClick(&d, Qt::Key_Escape);
  };
  whenModalShown<frmPrint>(procitaj);
  // The click returns after both dialogs have been closed, so the captured list and function are
  // still alive while the callbacks use them.
  QTest::mouseClick(w->dugme(QStringLiteral("cmdStampa0")), Qt::LeftButton);
  ASSERT_EQ(naslovi.size(), 2);
  EXPECT_TRUE(naslovi[0].contains(QStringLiteral("1 od 2")) && naslovi[0].contains(QStringLiteral("slijedi prilog")))
      << naslovi[0].toStdString();
  EXPECT_TRUE(naslovi[1].contains(QStringLiteral("2 od 2"))) << naslovi[1].toStdString();
}

// A month of two payments is one report: the print holds every header of the
// month the window shows, the same rows and totals as the file for sending,
// whichever header is current.
TEST_P(frmIOPDTest, PrintHoldsTheMonthsPaymentsAsTheFileForSendingDoes) {
  redObracuna("0012", 1, QDate(2024, 3, 11), QDate(2024, 3, 31), "1000");
  redObracuna("0012", 6, QDate(2024, 3, 1), QDate(2024, 3, 10), "200");
  // Another header of the month, a second payment.
  izvrsi(QStringLiteral("INSERT INTO IOPDobr (Godina, Mjesec, Broj) VALUES ('2024', '03', 2)"));
  const int drugi = vrednost(QStringLiteral("SELECT MAX(ZaglavljeID) FROM IOPDobr")).toInt();
  // Gross 5555 belongs to the second header and is easy to recognise in the printed text; it shows
  // whether the print went beyond the current header.
  izvrsi(QStringLiteral("INSERT INTO IOPPD (ZaglavljeID, Godina, Mjesec, Radnik, PIB, PrezimeIIme, OsnovID, Bruto, "
                        "Porez, PIO, PFondRada, Neto) VALUES (?, '2024', '03', '0099', '9999999999999', 'Drugi Marko', "
                        "1, 5555, 150.25, 833.25, 11.11, 4000)"),
         {drugi});
  // A row of another month stays out of both.
  izvrsi(QStringLiteral("INSERT INTO IOPDobr (Godina, Mjesec, Broj) VALUES ('2024', '04', 3)"));
  izvrsi(
      QStringLiteral("INSERT INTO IOPPD (ZaglavljeID, Godina, Mjesec, Radnik, OsnovID, Bruto) "
                     "VALUES ((SELECT MAX(ZaglavljeID) FROM IOPDobr), '2024', '04', '0012', 1, 7777)"));
  const DefinicijeZaStampu definicije(connectionString());
  ASSERT_TRUE(definicije.postavljene());

  auto w = prozor();
  // The first header is current, so a print limited to the current header would lose the row of
  // 5555.
  ASSERT_EQ(w->TekuceZaglavljeID(), m_zaglavlje);
  // The file for sending, as the window writes it.
  QString greska;
  const std::optional<QByteArray> fajl = TekstFajlaIOPPD(
      w->podaci().redovi, {QStringLiteral("02999999"), QStringLiteral("2024"), QStringLiteral("03")}, greska);
  ASSERT_TRUE(fajl) << greska.toStdString();
  QStringList detalji, zbir;
  // Reads the file back line by line. Lines with fewer than 18 fields are skipped. Among the rest,
  // "D" in the fourth field marks a person's row, from which the fifth field is kept; the other
  // kind is the totals row, whose amounts start at the tenth field.
  for (const QByteArray& red : fajl->split('\n')) {
    const QStringList polja = QString::fromLatin1(red.trimmed()).split(u',');
    if (polja.size() < 18) continue;
    if (polja[3] == u"D")
      detalji << polja[4];
    else
      zbir = polja.mid(9);
  }
  // Two rows of employee 0012 and one from the second header; April's row must not be among them.
  ASSERT_EQ(detalji.size(), 3);
  ASSERT_EQ(zbir.size(), 9);

  const QString pdf0 = definicije.fajl(QStringLiteral("ioppd0.pdf")),
                pdf = definicije.fajl(QStringLiteral("ioppd.pdf"));
  // A QPointer turns null when its window is deleted, so the test can check that the second report
  // still exists before using it.
  QList<QPointer<frmIzvestaji>> izvestaji;
  w->noviIzvestaj = [&] {
    frmIzvestaji* r = frmIzvestaji::novi();
    // Asks for the report on screen, so that no print dialog comes up and the test can save the
    // pages itself.
    r->Ekran(true);
    // The summary comes first, modal, and must be closed before the rows
    // come; it is shown while its pages are built, so it is closed once they are.
    if (izvestaji.isEmpty())
      kadSeIzgradiModalno(r, [&](frmIzvestaji& s) {
        EXPECT_TRUE(s.snimiPdf(pdf0, PdfOpcije{}, greska)) << greska.toStdString();
        s.close();
      });
    izvestaji << r;
    return r;
  };
  // The handler for the first report must close it, because this click goes on to the second
  // report only after that. Both windows are in the list when the click returns.
  QTest::mouseClick(w->dugme(QStringLiteral("cmdStampa0")), Qt::LeftButton);
  ASSERT_EQ(izvestaji.size(), 2);
  ASSERT_TRUE(izvestaji[1]);
  EXPECT_TRUE(izvestaji[1]->isVisible()) << "the rows stay open beside the program";
  EXPECT_TRUE(izvestaji[1]->snimiPdf(pdf, PdfOpcije{}, greska)) << greska.toStdString();
  izvestaji[1]->close();
  QApplication::processEvents();

  // Both prints total what the file totals (the file's gross, without rows
  // of the tax bases, is the printed gross), and the rows print holds every
  // row the file holds.
  QStringList ocekivano;
  // The totals of the file are parsed and written again in the report's own format, so they can be
  // compared with the printed text.
  for (const QString& z : zbir) ocekivano << uIzvestaju(QVariant::fromValue(*Money::parse(z)));
  for (const QString& tekst : {tekstPdfa(pdf0), tekstPdfa(pdf)}) {
    // The total line must occur exactly once in each print; its first nine amounts are compared
    // with the nine totals of the file.
    const QStringList ukupno = redoviSaNatpisom(tekst, QStringLiteral("Ukupno"));
    ASSERT_EQ(ukupno.size(), 1) << tekst.toStdString();
    EXPECT_EQ(iznosiURedu(ukupno.front()).mid(0, 9), ocekivano) << ukupno.front().toStdString();
    EXPECT_FALSE(tekst.contains(QStringLiteral("7.777,00")));
  }
  const QString redovi = tekstPdfa(pdf);
  for (const QString& jmbg : detalji) EXPECT_TRUE(redovi.contains(jmbg)) << jmbg.toStdString();
  EXPECT_TRUE(redovi.contains(QStringLiteral("5.555,00"))) << redovi.toStdString();
}

// The window opens on the header of the run on screen and names the run of
// each header; a run without a header of the month opens on the first.
TEST_P(frmIOPDTest, TheWindowOpensOnTheHeaderOfTheRunOnScreenAndNamesEachHeadersRun) {
  redObracuna("0012", 1, QDate(2024, 3, 1), QDate(2024, 3, 31));
  for (int broj : {1, 2, 3}) obracun(broj, 2024, 3);
  izvrsi(QStringLiteral("INSERT INTO IOPDobr (Godina, Mjesec, Broj) VALUES ('2024', '03', 2)"));
  const int drugi = vrednost(QStringLiteral("SELECT MAX(ZaglavljeID) FROM IOPDobr")).toInt();
  // A header made by hand that the second run was filled into, and one made by hand alone.
  izvrsi(QStringLiteral("UPDATE IOPDobr SET Broj = -2 WHERE ZaglavljeID = ?"), {drugi});
  izvrsi(QStringLiteral("INSERT INTO IOPDobr (Godina, Mjesec, Broj) VALUES ('2024', '03', -2)"));
  const int rucni = vrednost(QStringLiteral("SELECT MAX(ZaglavljeID) FROM IOPDobr")).toInt();
  // The link from run to header is kept in Obracun0. Runs 1 and 2 get one; run 3 stays without,
  // for the case where the window falls back to the first header.
  izvrsi(QStringLiteral("UPDATE Obracun0 SET ZaglavljeID = ? WHERE Broj = 1"), {m_zaglavlje});
  izvrsi(QStringLiteral("UPDATE Obracun0 SET ZaglavljeID = ? WHERE Broj = 2"), {drugi});

  // The run shown must come from that link and not from the header's own Broj: the second header
  // has Broj -2 but shows 2, and the header that no run points to shows nothing.
  const std::map<int, QString> obracunZaglavlja{
      {m_zaglavlje, QStringLiteral("1")}, {drugi, QStringLiteral("2")}, {rucni, QString()}};
  const struct {
    int obracun;
    int zaglavlje;
  } slucajevi[] = {{2, drugi}, {1, m_zaglavlje}, {3, m_zaglavlje}};
  for (const auto& s : slucajevi) {
    SCOPED_TRACE(s.obracun);
    m_tekuci.gTekuciBroj = s.obracun;
    frmIOPD w(KontekstIOPPD{db(), ucitaneStope(), m_podesavanja, m_tekuci, m_pitanja, s.obracun});
    // Set inside the callback. If the window never appeared, none of the checks in there would
    // run, and the test would pass without having tested anything.
    bool prikazan = false;
    whenModalShown<frmIOPD>([&](frmIOPD& p) {
      prikazan = true;
      EXPECT_EQ(p.TekuceZaglavljeID(), s.zaglavlje);
      QAbstractItemModel* model = p.grdZagl()->model();
      int kolonaId = -1, kolonaObracuna = -1;
      for (int c = 0; c < model->columnCount(); ++c) {
        const QString naslov = model->headerData(c, Qt::Horizontal).toString();
        // Columns are found by their visible titles, and hidden ones are skipped, so the test
        // relies on what the user sees and not on column order.
        if (p.grdZagl()->isColumnHidden(c)) continue;
        if (naslov == u"Broj prijave") kolonaId = c;
        if (naslov == QStringLiteral("Obračun")) kolonaObracuna = c;
      }
      ASSERT_GE(kolonaId, 0);
      ASSERT_GE(kolonaObracuna, 0);
      ASSERT_EQ(model->rowCount(), 3);
      EXPECT_FALSE(model->flags(model->index(0, kolonaObracuna)).testFlag(Qt::ItemIsEditable))
          << "a header's run is read, not typed";
      int redPrvog = -1;
      for (int r = 0; r < model->rowCount(); ++r) {
        // The edit role gives the stored number rather than its display text, so it can serve as
        // the key of the expected map.
        const int id = model->index(r, kolonaId).data(Qt::EditRole).toInt();
        EXPECT_EQ(model->index(r, kolonaObracuna).data().toString(), obracunZaglavlja.at(id)) << id;
        if (id == m_zaglavlje) redPrvog = r;
      }
      // A click on another header makes it current.
      ASSERT_GE(redPrvog, 0);
      // visualRect gives viewport coordinates, so the click has to go to the viewport and not to
      // the table itself.
      const QRect celija = p.grdZagl()->visualRect(model->index(redPrvog, kolonaId));
      QTest::mouseClick(p.grdZagl()->viewport(), Qt::LeftButton, {}, celija.center());
      EXPECT_EQ(p.TekuceZaglavljeID(), m_zaglavlje);
      QTest::mouseClick(p.dugme(QStringLiteral("cmdIzlaz")), Qt::LeftButton);
    });
    w.Prikaz();
    EXPECT_TRUE(prikazan) << m_pitanja.tekstovi(Vrsta::Pitanje).join(u'\n').toStdString();
  }
}

TEST_P(frmIOPDTest, OpeningOnARunWhoseLinesChangedSinceTheFillOffersToFillAgainThoughTheGrossAgrees) {
  obracun(1, 2024, 3);
  // The net follows from the line: 1000 - 27 - 100 = 873.
  linija(1, "0012", {{"Fond", "176"}, {"Bruto", "1000"}, {"Porez", "27"}, {"PioIznos", "100"}, {"Neto", "873"}});
  m_tekuci.gTekuciBroj = 1;
  // The rows are filled without the window, so the opening below is the first time the window
  // compares them with the run.
  const KontekstPopune kt{db(), m_stope, m_podesavanja, 1, m_pitanja};
  ASSERT_TRUE(PopuniIOPPD(kt, QStringLiteral("2024"), QStringLiteral("03"), false).has_value());
  // The line's tax calculated again after the fill; the gross stays.
  for (const bool izmenjena : {false, true}) {
    SCOPED_TRACE(izmenjena ? "changed" : "as filled");
    // The tax rises by 3 and the net falls by 3, while the gross stays 1000. A comparison of the
    // gross alone would miss this change.
    if (izmenjena) izvrsi(QStringLiteral("UPDATE Obracun SET Porez = 30, Neto = 870 WHERE Broj = 1"));
    m_pitanja.zaboravi();
    // A No is queued in both passes so that an offer can't start a new fill; in the first pass no
    // question should come to use it.
    m_pitanja.odgovori({vbNo});
    frmIOPD w(KontekstIOPPD{db(), ucitaneStope(), m_podesavanja, m_tekuci, m_pitanja, 1});
    whenModalShown<frmIOPD>([](frmIOPD& p) { p.dugme(QStringLiteral("cmdIzlaz"))->click(); });
    w.Prikaz();
    EXPECT_EQ(m_pitanja.tekstovi(Vrsta::Pitanje).size(), izmenjena ? 1 : 0)
        << m_pitanja.tekstovi(Vrsta::Pitanje).join(u'\n').toStdString();
  }
}

// Tests written with TEST_P run only once they are given parameters; this line supplies the
// databases to run them on.
ORSEK_ON_EVERY_DATABASE(frmIOPDTest);

}  // namespace
}  // namespace orsek::test
