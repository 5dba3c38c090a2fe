// The payment-order window offscreen: opening, the marks, the print pane's
// settings, the four order reports to PDF, the dot-matrix text and the
// e-banking export.

#include "payments/prozori/frmVirman.h"

#include "../presentation/report/IzvestajTestPomoc.h"
#include "VirmaniTestPomoc.h"
#include "foundation/Connection.h"
#include "foundation/Firma.h"
#include "foundation/Globals.h"
#include "foundation/KodnaStrana.h"
#include "foundation/Paths.h"
#include "foundation/Settings.h"
#include "payments/IzvozNalogaXml.h"
#include "payments/TabelaVirmana.h"
#include "payments/UpisVirmana.h"
#include "payments/prozori/StampaVirmana.h"
#include "presentation/report/Izvestaji.h"
#include "presentation/report/frmIzvestaji.h"
#include "presentation/report/frmPrint.h"
#include "support/ModalWindow.h"
#include "support/PitanjaProzora.h"
#include "support/SiroviNaslov.h"
#include "support/StarijiRaspored.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include "foundation/Poruka.h"

namespace orsek::test {
namespace {

// Runs the payment-order window on the test database, with gPutBaze pointed at a temporary folder
// of its own. A test first writes its orders, usually with dvaNaloga(), then opens the window with
// prozor(), which loads them. Answers to input boxes have to be queued before the call that asks
// for them.
class frmVirmanTest : public VirmaniNaBazi {
 protected:
  void SetUp() override {
    VirmaniNaBazi::SetUp();
    if (HasFatalFailure()) return;
    m_stariPutBaze = gPutBaze;
    gPutBaze = m_folder.path();
  }
  void TearDown() override {
    gPutBaze = m_stariPutBaze;
    VirmaniNaBazi::TearDown();
  }

  /// Two orders: a contribution with every field and a net-pay order with a
  /// Central European name, a second payer line and no date.
  void dvaNaloga() {
    // The payer is given once to the writer and goes into both orders. It is the old company that
    // a copied order must keep later on.
    UpisVirmana upis(
        db(), {QStringLiteral("Firma & Sinovi d.o.o."), QStringLiteral("Podgorica"), QStringLiteral("510-12345-67")});
    NalogZaUpis a;
    a.datum = QDate(2024, 4, 5);
    a.iznos = *Money::parse(u"1234.5");
    a.ziro = QStringLiteral("820-0000000001111-22");
    a.sifraPlacanja = QStringLiteral("112");
    a.naziv = QStringLiteral("Porezi i doprinosi na dohodak fiz.lica");
    // 13 characters and 22 spaces make 35, so "Porez" starts at the 36th character of the
    // description.
    a.opis = QStringLiteral("obracun za 03") + QString(22, u' ') + QStringLiteral("Porez");
    a.poziv1 = QStringLiteral("18");
    a.poziv2 = QStringLiteral("02987654-001");
    a.zaduzenje2 = QStringLiteral("03.2024-8");
    NalogZaUpis b;
    b.iznos = *Money::parse(u"900");
    b.ziro = QStringLiteral("535-0000000777777-70");
    b.sifraPlacanja = QStringLiteral("151");
    b.naziv = QStringLiteral("Šćekić Čedomir");
    b.mestoPrimaoca = QStringLiteral("Nikšić");
    b.opis = QStringLiteral("neto za 03.2024");
    b.poziv2 = QStringLiteral("P0004");
    // The order of writing matters: the contribution becomes row 0 and the net pay row 1, which
    // the tests use as the first and the last order. The && skips the second write when the first
    // fails.
    ASSERT_TRUE(upis.upisi(a) && upis.upisi(b)) << db().lastErrorText().toStdString();
    // These two columns are set directly in the table. DatValuta is 15 April on purpose different
    // from the order's own date of 5 April, so a mix-up of the two shows in the export.
    izvrsi(QStringLiteral("UPDATE Virman SET vfirma1 = ?, DatValuta = ? WHERE naz1 LIKE 'Porezi%'"),
           {QStringLiteral("Druga linija"), QDate(2024, 4, 15)});
  }

  // Opens a window over the orders now in the table. The previous window must be deleted first,
  // since m_prozor holds just one and the older would be left without an owner.
  frmVirman& prozor() {
    m_prozor = new frmVirman(db(), nullptr, m_pitanja);
    // Replaced before the load, so that the answer does not depend on the printers of the machine
    // running the test.
    m_prozor->imaEpson = [] { return false; };
    EXPECT_TRUE(m_prozor->ucitaj());
    return *m_prozor;
  }

  QTemporaryDir m_folder;
  QString m_stariPutBaze;
  /// What the window told and asked, its message boxes and input boxes,
  /// since the last `zaboravi`.
  QStringList poruke() const { return m_pitanja.tekstovi(); }
  // Clears both records, the base class's through the qualified call. Texts queued with unosi()
  // survive it: the export test queues a file name, calls this, and the window still receives the
  // name.
  void zaboravi() {
    m_pitanja.SkriptaPitanja::zaboravi();
    m_pitanja.zaboravi();
  }

  /// The window's answers: every message box `m_pitanja.odgovor` (OK unless
  /// a step says otherwise), the input boxes their scripted texts.
  PitanjaProzora m_pitanja{vbOK};
  // Turns null when the window is deleted, so a test may delete it early and the destructor still
  // deletes nothing twice.
  QPointer<frmVirman> m_prozor;

 public:
  // The window uses m_pitanja by reference, as tests change its answer while the window is open.
  // It is therefore deleted here, before the members are destroyed.
  ~frmVirmanTest() override { delete m_prozor; }
};

TEST_P(frmVirmanTest, OneOrderOfZeroIsDroppedAtOpeningAndTheMarksAreCounted) {
  izvrsi(QStringLiteral("INSERT INTO Virman (ok, Iznos) VALUES (?, 0)"), {true});
  frmVirman& v = prozor();
  EXPECT_EQ(v.rs().recordCount(), 0);
  // The table itself is counted too, to show that the row was deleted and not merely left out of
  // the window's recordset.
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Virman"))->toInt(), 0);
  delete m_prozor;

  dvaNaloga();
  izvrsi(QStringLiteral("UPDATE Virman SET Iznos = 50.5 WHERE naz1 LIKE 'Š%'"));
  // With this locale a number formatted by the default would read 1,285.00, so the expected
  // 1.285,00 proves that the window keeps its own format whatever the system is set to.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  frmVirman& w = prozor();
  w.izaberiTab(2);
  // 1234.50 and 50.50 make 1285.00; both orders are marked from the start.
  EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblSelekt"))->text(),
            QStringLiteral("obeleženo 2 virmana - ukupan iznos: 1.285,00"));
  // "Selekt/deselekt" on the last order unmarks it and stays there.
  w.poslednji();
  w.cmdSelekt_Click();
  EXPECT_EQ(w.rs().position(), 1);
  // Counts again after the unmarking: 1285.00 less 50.50 leaves 1234.50.
  w.PrikaziObelezene();
  EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblSelekt"))->text(),
            QStringLiteral("obeleženo 1 virmana - ukupan iznos: 1.234,50"));
  // The first showing of the print pane wrote the keys that were missing.
  for (const auto& [sekcija, kljuc, ocekivano] :
       std::vector<std::tuple<const char*, const char*, const char*>>{{"VirmanMargine", "Leva", "0"},
                                                                      {"VirmanMargine", "Vrh", "0"},
                                                                      {"Virman", "Papir", "1"},
                                                                      {"Virman", "Velicina", "0"},
                                                                      {"Virman", "Epson", "0"},
                                                                      {"Virman", "Lpt", "0"}})
    EXPECT_EQ(IniVrk(QStringLiteral("GET"), QString::fromLatin1(sekcija), QString::fromLatin1(kljuc)),
              QString::fromLatin1(ocekivano))
        << kljuc;
  const QStringList traka = w.RedoviTrake();
  // The last marked amount, a rule and the total. The amount is padded to the rule's width: 14
  // spaces and 8 characters make 22. With one order marked, the total equals its amount.
  EXPECT_EQ(traka.mid(traka.size() - 3), (QStringList{QStringLiteral("              1.234,50"), QString(22, u'='),
                                                      QStringLiteral("              1.234,50")}));
  // The default locale belongs to the whole process, so it must not stay changed for the tests
  // that follow.
  QLocale::setDefault(QLocale::system());
}

TEST_P(frmVirmanTest, AnOlderTableIsUpgradedAtOpeningAfterTheCurrencyIsAsked) {
  izvrsi(QStringLiteral("DROP TABLE Virman"));
  // Builds the table with the listed columns only. DatValuta is not among them, so finding it
  // after the load shows that the upgrade ran.
  ASSERT_TRUE(napraviStarijiRaspored(
      db(), SqlTabeleVirman(kind()), QStringLiteral("Virman"),
      {"ID",    "ok",    "vfirma", "naz1",  "ziro",   "Iznos",   "dat_up",  "zr",       "sediste",  "mesto", "sluzba",
       "mest1", "opis1", "opis2",  "opis3", "sifra1", "sifra21", "sifra22", "s_poziv1", "s_poziv2", "naz2"}));
  // The currency is asked while the window loads, so the answer has to be waiting before prozor()
  // is called.
  m_pitanja.unosi({QStringLiteral("EUR")});
  frmVirman& v = prozor();
  EXPECT_TRUE(
      poruke().contains(QStringLiteral("Unesite oznaku osnovne Valute u kojoj se vrši plaćanje (EUR, DIN ...)")));
  EXPECT_FALSE(TrebaPromenaStruktureVirmana(db()));
  EXPECT_TRUE(v.rs().hasField(u"DatValuta"));
}

TEST_P(frmVirmanTest, EveryOrderReportPrintsToPdf) {
  dvaNaloga();
  ASSERT_TRUE(PostaviDefinicijeIzvestaja(gPutBaze));
  frmVirman& v = prozor();
  v.izaberiTab(2);
  QString pdf;
  // Both lambdas capture by reference, so the report sees the value pdf has at the time of
  // printing. Each round below sets it first, to a name of its own, and a file from an earlier
  // round cannot satisfy the check.
  v.noviIzvestaj = [&] { return izvestajSaUnosom([&] { return std::optional(pdf); }); };
  struct Slucaj {
    const char* papir;
    const char* velicina;
    const char* izvestaj;
  };
  for (const Slucaj& s :
       {Slucaj{"optPapir0", "optVelicina0", "Virmani"}, Slucaj{"optPapir1", "optVelicina1", "Virmani1"},
        Slucaj{"optPapir1", "optVelicina2", "VirmaniLaser"}, Slucaj{"optPapir1", "optVelicina3", "VirmaniLaserA4"}}) {
    SCOPED_TRACE(s.izvestaj);
    // The size is the last digit of the button's name: optVelicina2 gives 2, which without
    // optPapir0 selects VirmaniLaser. The same choice is then made by clicking the buttons.
    EXPECT_EQ(
        IzvestajVirmana(QString::fromLatin1(s.papir) == u"optPapir0", QString::fromLatin1(s.velicina).right(1).toInt()),
        QString::fromLatin1(s.izvestaj));
    v.findChild<QRadioButton*>(QString::fromLatin1(s.velicina))->click();
    v.findChild<QRadioButton*>(QString::fromLatin1(s.papir))->click();
    pdf = joinPath(m_folder.path(), QString::fromLatin1(s.izvestaj) + QStringLiteral(".PDF"));
    // Has to be arranged before the print starts, because StampajVirmane() does not return while
    // the modal dialog is open.
    whenModalShown<frmPrint>([](frmPrint& d) {
      for (const char* dugme : {"cmdStampa3"})
        QTest::mouseClick(d.findChild<QPushButton*>(QString::fromLatin1(dugme)), Qt::LeftButton);
    });
    v.StampajVirmane();
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const QString tekst = tekstPdfa(pdf);
    EXPECT_TRUE(tekst.contains(QStringLiteral("NALOG ZA PRENOS")));
    // The account belongs to the first order and the name below to the second, so both orders must
    // be in the PDF, with the Central European letters intact.
    EXPECT_TRUE(tekst.contains(QStringLiteral("820-0000000001111-22")));
    EXPECT_TRUE(tekst.contains(QStringLiteral("Šćekić Čedomir")));
  }
  EXPECT_EQ(TekstMargine(0), QStringLiteral("0mm"));
  EXPECT_EQ(TekstMargine(2.5), QStringLiteral("2.5000mm"));
}

TEST_P(frmVirmanTest, TheDotMatrixTextMatchesTheGoldenFile) {
  dvaNaloga();
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  frmVirman& v = prozor();
  v.rs().moveFirst();
  EXPECT_EQ(v.raspored().red331, 46) << "the load defaults of a settings file without keys";
  QByteArray izlaz;
  // The window owns the target, which may be gone once the print ends. This pointer is only
  // compared with null afterwards, to show that a target was asked for, and must not be
  // dereferenced.
  CiljUMemoriji* cilj = nullptr;
  v.ciljStampe = [&](int) {
    auto c = std::make_unique<CiljUMemoriji>(izlaz);
    cilj = c.get();
    return c;
  };
  v.cmdEpson_Click();
  QLocale::setDefault(QLocale::system());
  ASSERT_NE(cilj, nullptr);
  EXPECT_EQ(poruke().last(), QStringLiteral("Virmani poslati na stampac, sacekajte stampu"));
  QFile zlatni(QStringLiteral(ORSEK_TEST_PAYMENTS_DIR "/Virmani.txt"));
  if (qEnvironmentVariableIsSet("ORSEK_NOVI_ZLATNI") && zlatni.open(QIODevice::WriteOnly)) zlatni.write(izlaz);
  ASSERT_TRUE(zlatni.open(QIODevice::ReadOnly));
  EXPECT_EQ(izlaz, zlatni.readAll());
  EXPECT_EQ(v.rs().position(), 0) << "back on the row it started from";

  // A refused write ends the print without the closing message.
  zaboravi();
  v.ciljStampe = [&](int) {
    auto c = std::make_unique<CiljUMemoriji>(izlaz);
    // pisi() now fails and appends nothing. The window has to report something, yet not the
    // closing message; the record was cleared above because the first print had left that message
    // in it.
    c->odbij = true;
    return c;
  };
  v.cmdEpson_Click();
  ASSERT_FALSE(poruke().isEmpty());
  EXPECT_FALSE(poruke().contains(QStringLiteral("Virmani poslati na stampac, sacekajte stampu")));
}

// "Fajl" chosen with the keys writes "Virmani.txt" in the home folder, and
// the closing message says so rather than speaking of a printer.
TEST_P(frmVirmanTest, ThePrintIntoTheFileSaysWhereTheFileIs) {
  dvaNaloga();
  frmVirman& v = prozor();
  v.show();
  auto* port = v.findChild<QComboBox*>(QStringLiteral("cboLpt"));
  ASSERT_NE(port, nullptr);
  port->setFocus();
  // The End key goes to the last entry of the list, which must be "Fajl".
  QTest::keyClick(port, Qt::Key_End);
  ASSERT_EQ(port->currentText(), QStringLiteral("Fajl"));
  const QString fajl = joinPath(homeFolder(), QStringLiteral("Virmani.txt"));
  // Removes what an earlier run left, so the file read below can only come from this print.
  QFile::remove(fajl);
  QTest::mouseClick(v.findChild<QPushButton*>(QStringLiteral("cmdEpson")), Qt::LeftButton);
  ASSERT_FALSE(poruke().isEmpty());
  EXPECT_EQ(poruke().last(), QStringLiteral("Virmani upisani u fajl ") + QDir::toNativeSeparators(fajl));
  QFile upisan(fajl);
  ASSERT_TRUE(upisan.open(QIODevice::ReadOnly));
  EXPECT_GT(upisan.size(), 0);
}

TEST_P(frmVirmanTest, TheEbankingFileFromTheSamplePatternHoldsEveryMarkedOrder) {
  dvaNaloga();
  NalogZaUpis bezRacuna;
  // The third order has an amount but no payee account. The export must warn about it and, after
  // Yes, write the other two.
  bezRacuna.iznos = Money::fromUnits(5);
  UpisVirmana upis(db(), {QStringLiteral("Firma"), QStringLiteral("Bar"), QStringLiteral("510-12345-67")});
  ASSERT_TRUE(upis.upisi(bezRacuna));
  // The export needs its pattern in the home folder. QFile::copy does not overwrite, so a pattern
  // already there stays in use.
  QFile::copy(QStringLiteral(ORSEK_TEST_PAYMENTS_DIR "/pmtorderrq.tmpl"), joinPath(homeFolder(), "pmtorderrq.tmpl"));
  frmVirman& v = prozor();
  // The dot in the name is deliberate: ".xml" must be added to the whole name, not put in place of
  // ".01".
  const QString izlaz = joinPath(m_folder.path(), QStringLiteral("Nalozi 15.01"));
  m_pitanja.unosi({izlaz});
  m_pitanja.odgovor = vbNo;
  v.IzvozNalogaXml();
  ASSERT_FALSE(poruke().isEmpty());
  EXPECT_TRUE(poruke().first().contains(QStringLiteral("nema račun primaoca"))) << "named before the export";
  EXPECT_FALSE(QFileInfo::exists(izlaz + QStringLiteral(".xml"))) << "No exports nothing";

  m_pitanja.odgovor = vbYes;
  // The first export used up its scripted name, so the second needs one again.
  m_pitanja.unosi({izlaz});
  zaboravi();
  v.IzvozNalogaXml();
  const QString fajl = izlaz + QStringLiteral(".xml");
  ASSERT_TRUE(QFileInfo::exists(fajl)) << poruke().join(u'\n').toStdString();
  // Neither the group nor others may read the payment file; the mask keeps just those two bits and
  // both must be clear.
  EXPECT_EQ(QFileInfo(fajl).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
            QFileDevice::Permissions());
  // Needs xmllint on the path: QProcess::execute returns a negative number when the program cannot
  // be started, and the check fails.
  EXPECT_EQ(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), fajl}), 0);
  QFile f(fajl);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bajtovi = f.readAll();
  EXPECT_TRUE(bajtovi.startsWith("<?xml version=\"1.0\" encoding=\"windows-1250\"?>"));
  const QString tekst = *izWindows1250(bajtovi);
  QDomDocument dokument;
  ASSERT_TRUE(dokument.setContent(tekst));
  const QDomNodeList nalozi = dokument.elementsByTagName(QStringLiteral("pmtorder"));
  ASSERT_EQ(nalozi.count(), 2);
  const QDomElement prvi = nalozi.item(0).toElement();
  // Looks only at direct children. A missing element gives an empty text, so the comparison fails
  // instead of the test crashing.
  const auto polje = [](const QDomElement& e, const char* ime) {
    return e.firstChildElement(QString::fromLatin1(ime)).text();
  };
  EXPECT_EQ(polje(prvi, "trntype"), QStringLiteral("ibank.payment.pp3"));
  // The order's own date, not the DatValuta of 15 April that dvaNaloga() wrote.
  EXPECT_EQ(polje(prvi, "dtdue"), QStringLiteral("2024-04-05T00:00:00"));
  EXPECT_EQ(polje(prvi, "trnamt"), QStringLiteral("1234.50"));
  EXPECT_EQ(polje(prvi, "curdef"), QStringLiteral("EUR"));
  // The payer's 510-12345-67 comes out with its middle part filled with zeros to 13 digits.
  EXPECT_EQ(prvi.firstChildElement(QStringLiteral("accountinfo")).firstChildElement().text(),
            QStringLiteral("510-0000000012345-67"));
  EXPECT_EQ(prvi.firstChildElement(QStringLiteral("companyinfo")).firstChildElement().text(),
            QStringLiteral("Firma & Sinovi d.o.o."));
  const QDomElement drugi = nalozi.item(1).toElement();
  // An order without a date leaves the date part empty and keeps the time.
  EXPECT_EQ(polje(drugi, "dtdue"), QStringLiteral("T00:00:00"));
  EXPECT_EQ(drugi.firstChildElement(QStringLiteral("payeecompanyinfo")).firstChildElement().text(),
            QStringLiteral("Šćekić Čedomir "));
  EXPECT_EQ(polje(drugi, "payeerefnumber"), QStringLiteral("P0004"));
  EXPECT_EQ(dokument.documentElement().lastChildElement().tagName(), QStringLiteral("pmtorder"));
  EXPECT_EQ(dokument.documentElement().firstChildElement().tagName(), QStringLiteral("napomena"));

  // An existing file is replaced only when the user agrees; ".xml" is not
  // doubled. The order without an account goes first, so that No answers
  // the question of the file.
  for (v.rs().moveFirst(); !v.rs().eof(); v.rs().moveNext()) {
    if (!v.rs().text(u"ziro").trimmed().isEmpty()) continue;
    // The loop ends right after the deletion, so it does not go on stepping through a recordset
    // that has just lost its current row.
    ASSERT_TRUE(v.rs().deleteCurrent());
    break;
  }
  m_pitanja.unosi({fajl});
  m_pitanja.odgovor = vbNo;
  QFile::remove(fajl);
  // The pattern serves as the existing file because it lacks "ibank.payment.pp3", a text that a
  // written export contains. Finding it still absent shows that No left the file alone. The
  // removal comes first since QFile::copy would not replace the earlier export.
  QFile::copy(QStringLiteral(ORSEK_TEST_PAYMENTS_DIR "/pmtorderrq.tmpl"), fajl);
  zaboravi();
  v.IzvozNalogaXml();
  EXPECT_EQ(m_pitanja.opisi(), QStringList{QStringLiteral("Fajl ") + fajl +
                                           QStringLiteral(" već postoji. Da li ga zamenjujete?|E-Banking|")});
  QFile posle(fajl);
  ASSERT_TRUE(posle.open(QIODevice::ReadOnly));
  EXPECT_FALSE(posle.readAll().contains("ibank.payment.pp3"));
  EXPECT_EQ(ImeFajlaNaloga(QStringLiteral("a.xml")), QStringLiteral("a.xml"));
  EXPECT_EQ(ImeFajlaNaloga(QStringLiteral("a")), QStringLiteral("a.xml"));
}

TEST_P(frmVirmanTest, ANewOrderCopiesTheCurrentOneOrTakesTheCompanyAsPayer) {
  dvaNaloga();
  // Saves the company globals when constructed and puts them back when the test ends, also when an
  // ASSERT returns early. It must be declared before the assignments below, or it would save the
  // new values.
  struct VratiFirmu {
    QString naziv = gFirmaNaziv, mesto = gFirmaMesto, racun = gFirmaZiroRacun;
    ~VratiFirmu() {
      gFirmaNaziv = naziv;
      gFirmaMesto = mesto;
      gFirmaZiroRacun = racun;
    }
  } vrati;
  gFirmaNaziv = QStringLiteral("Nova firma");
  gFirmaMesto = QStringLiteral("Bar");
  gFirmaZiroRacun = QStringLiteral("530-0000000000007-77");
  frmVirman& v = prozor();
  v.prvi();
  v.findChild<QCheckBox*>(QStringLiteral("chkKopiraj"))->setChecked(true);
  v.novi();
  ASSERT_TRUE(v.upisi()) << poruke().join(u'\n').toStdString();
  v.findChild<QCheckBox*>(QStringLiteral("chkKopiraj"))->setChecked(false);
  v.novi();
  ASSERT_TRUE(v.upisi()) << poruke().join(u'\n').toStdString();
  const QStringList redovi = virmani(QStringLiteral("ok, Iznos, dat_up, naz1, ziro, vfirma, zr, mesto, sediste"));
  ASSERT_EQ(redovi.size(), 4);
  // The flag reads as text differently by database: "true" on the server, "1" otherwise.
  const QString da = kind() == DbKind::Server ? QStringLiteral("true") : QStringLiteral("1");
  // The copy keeps the payee, the account and the old payer, even though the company is now "Nova
  // firma", but starts with a zero amount and no date.
  EXPECT_EQ(redovi[2], da + QStringLiteral("|0.00|<null>|Porezi i doprinosi na dohodak|820-0000000001111-22|"
                                           "Firma & Sinovi d.o.o.|510-12345-67|Podgorica|Podgorica"));
  // Without copying, the payee stays null and the payer comes from the company globals, the town
  // filling both mesto and sediste.
  EXPECT_EQ(redovi[3], da + QStringLiteral("|0.00|<null>|<null>|<null>|Nova firma|530-0000000000007-77|Bar|Bar"));
}

TEST_P(frmVirmanTest, EveryColumnOfTheOrdersGridHasACaptionInWordsShownOrNot) {
  dvaNaloga();
  frmVirman& v = prozor();
  auto* grid = v.findChild<QTableView*>();
  ASSERT_NE(grid, nullptr);
  const QAbstractItemModel& m = *grid->model();
  // The grid has one column per field in the same order, so one index serves both the caption and
  // the field name below.
  ASSERT_EQ(m.columnCount(), v.rs().fieldCount());
  for (int c = 0; c < m.columnCount(); ++c) {
    const QString naslov = m.headerData(c, Qt::Horizontal).toString();
    EXPECT_FALSE(sirovoImeKolone(naslov, v.rs().fieldName(c))) << naslov.toStdString();
  }
  EXPECT_EQ(m.headerData(v.rs().fieldIndex(u"vfirma"), Qt::Horizontal).toString(), QStringLiteral("Naziv dužnika"));
}

// The window opens on the detail; the grid's columns are widened to show
// their captions and values whole once the user opens its pane.
TEST_P(frmVirmanTest, TheGridShowsItsTextsWholeOnceItsPaneIsOpened) {
  dvaNaloga();
  frmVirman& v = prozor();
  v.show();
  QTabBar* trake = v.findChild<QTabBar*>();
  ASSERT_NE(trake, nullptr);
  // Clicks the middle of the first tab as a user would, since the widening is tied to opening the
  // pane.
  QTest::mouseClick(trake, Qt::LeftButton, {}, trake->tabRect(0).center());
  ASSERT_EQ(trake->currentIndex(), 0);
  auto* grid = v.findChild<QTableView*>(QStringLiteral("grid"));
  ASSERT_NE(grid, nullptr);
  const QAbstractItemModel& m = *grid->model();
  const QFontMetrics mera(grid->font());
  int sirih = 0;
  for (int c = 0; c < m.columnCount(); ++c) {
    if (grid->isColumnHidden(c)) continue;
    int potrebno = 0;
    for (int r = 0; r < m.rowCount(); ++r)
      potrebno = std::max(potrebno, mera.horizontalAdvance(m.index(r, c).data(Qt::DisplayRole).toString()));
    const QString naslov = m.headerData(c, Qt::Horizontal).toString();
    EXPECT_GE(grid->columnWidth(c), potrebno) << naslov.toStdString();
    // "Porezi i doprinosi na dohodak" is wider than its column's least width.
    if (grid->columnWidth(c) > 2000 / 15) ++sirih;
  }
  // Without a column above the limit, the widths could have passed merely because every text was
  // short.
  EXPECT_GT(sirih, 0);
}

ORSEK_ON_EVERY_DATABASE(frmVirmanTest);

}  // namespace
}  // namespace orsek::test
