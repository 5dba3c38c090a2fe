// The options dialog: what it shows, the keys its "&Upis" writes into the
// shared settings, what leaving without saving keeps, and the refusal of a
// box that is not a number.
#include "app/OpcijePrograma.h"
#include "app/frmOpcijePl.h"
#include "calculation/Podesavanja.h"
#include "foundation/Globals.h"
#include "support/ModalWindow.h"
#include "support/PitanjaProzora.h"
#include "support/TestEnvironment.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace orsek::test {
using namespace Qt::StringLiterals;
namespace {

/// A data folder of its own and the regional number format of Montenegro
/// (decimal comma), with options that differ from every default.
class OpcijeDijaloga : public ::testing::Test {
 protected:
  // By now the constructor has already pointed gPutBaze at the temporary folder and kept the old
  // locale, so only the locale is switched here. The decimal comma matters: the tests type and
  // expect texts such as 600,5. The three minimum wage options are not set and keep the values a
  // new Podesavanja has.
  void SetUp() override {
    ASSERT_TRUE(m_folder.isValid());
    QLocale::setDefault(QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Montenegro));
    clearRecordedMessages();

    m_p.gKumulativ1 = true;
    m_p.gKumulativ2 = false;  // hidden options pass through as they are
    m_p.gKumulativ3 = true;
    m_p.gSkalaFiksna = false;
    m_p.gPorezOdbiNovim = true;
    m_p.gStvarnoNeto = true;
    m_p.gUkljuciOPDN1 = true;
    m_p.gRekapitulacijaIzIOPPDa = false;
    m_p.gPorezKrizniOdbiOdNeta = true;
    m_p.gStazNaBruto = false;
    m_p.gStazDodaj = true;
    m_p.gStartniOsnovUkljucen = false;
    // Year and month are texts, so the leading zero of 07 has to survive into the file.
    m_p.gOdGodina = QStringLiteral("2010");
    m_p.gOdMesec = QStringLiteral("07");
    m_p.gProcBolDo60 = 70;
    m_p.gProcBolOd60 = 90;
    m_p.gProcPraznik = 250;
    m_p.gProcRadNocu = 140;
    m_p.gProcDezurstvo = 180;
    m_p.gProcPrekovr = 140;
    m_p.gProcPrinudni = 60;
    m_p.gProcPlaceno = 100;
    m_p.gProsecanBrutoPrGod = Money::fromUnits(766);
  }
  // Both values are global to the process; left as they are, later tests would use a deleted
  // folder and a foreign number format. GoogleTest calls this even when an assertion in SetUp
  // failed.
  void TearDown() override {
    gPutBaze = m_staraPutanja;
    QLocale::setDefault(m_stariLocale);
  }

  QString putanja() const { return m_folder.filePath(QStringLiteral("vrk.ini")); }

  /// Every key of the file as "Section/Key=value", in file order.
  QStringList kljucevi() const {
    // A file that cannot be opened gives an empty list, which then fails the comparison with the
    // expected keys.
    QFile f(putanja());
    if (!f.open(QIODevice::ReadOnly)) return {};
    // One pattern serves both kinds of line: a header fills capture 1, a key line fills captures 2
    // and 3. MultilineOption lets ^ and $ match at each line, and the lazy value leaves trailing
    // blanks out.
    static const QRegularExpression red(uR"(^\s*(?:\[(.+)\]|([^=\s]+)\s*=\s*(.*?))\s*$)"_s,
                                        QRegularExpression::MultilineOption);
    QStringList k;
    // Carries the last header forward to the keys under it: "[STAZ]" followed by "StazDodaj=True"
    // gives "STAZ/StazDodaj=True".
    QString sekcija;
    for (const QRegularExpressionMatch& m : red.globalMatch(QString::fromUtf8(f.readAll()))) {
      if (m.hasCaptured(1))
        sekcija = m.captured(1);
      else
        k << sekcija + u'/' + m.captured(2) + u'=' + m.captured(3);
    }
    return k;
  }

  template <typename W>
  W* kontrola(QWidget& dijalog, const char* ime) {
    // EXPECT is used because ASSERT needs a function that returns void. A missing control is
    // reported by its name and the null pointer is still returned.
    W* w = dijalog.findChild<W*>(QString::fromLatin1(ime));
    EXPECT_NE(w, nullptr) << ime;
    return w;
  }

  Podesavanja m_p;
  // Must stay above m_staraPutanja: members are initialised in the order declared, and that
  // initialiser already calls path() on this folder.
  QTemporaryDir m_folder;
  // The data folder and number format of the program, given back at the end.
  QString m_staraPutanja = std::exchange(gPutBaze, m_folder.path());
  // A default-constructed QLocale takes the default locale of that moment, and the member is built
  // before SetUp replaces it.
  QLocale m_stariLocale;
};

TEST_F(OpcijeDijaloga, ConfirmingWithoutChangesWritesAll26KeysInOrderHiddenOnesIncluded) {
  frmOpcijePl dijalog(m_p, nullptr);
  EXPECT_EQ(dijalog.windowTitle(), QStringLiteral("Opcije programa Orsek"));
  // The box shows two decimals, while the file gets the same amount as plain 766.
  EXPECT_EQ(kontrola<QLineEdit>(dijalog, "txtInvalidi")->text(), QStringLiteral("766,00"));
  EXPECT_EQ(kontrola<QLineEdit>(dijalog, "txtMinimalac")->text(), QStringLiteral("532,54"));
  EXPECT_EQ(kontrola<QLineEdit>(dijalog, "txtProc2")->text(), QStringLiteral("250"));
  EXPECT_FALSE(kontrola<QCheckBox>(dijalog, "chkOPD11")->isChecked());
  EXPECT_TRUE(kontrola<QCheckBox>(dijalog, "chkOPD19")->isChecked());
  for (const char* skriven :
       {"chkOPD10", "chkOPD11", "chkOPD12", "chkOPD13", "chkOPD14", "chkOPD16", "chkOPD110", "txtGod", "txtMes"})
    EXPECT_TRUE(kontrola<QWidget>(dijalog, skriven)->isHidden()) << skriven;
  // isHidden() is true only for a control hidden explicitly. The dialog is not on screen in this
  // test, so isVisible() would be false for these controls too.
  for (const char* vidljiv : {"chkOPD15", "chkOPD17", "chkOPD18", "chkOPD19", "chkOPD111", "txtInvalidi", "txtProc7"})
    EXPECT_FALSE(kontrola<QWidget>(dijalog, vidljiv)->isHidden()) << vidljiv;

  kontrola<QPushButton>(dijalog, "cmdOK")->click();
  EXPECT_EQ(dijalog.result(), QDialog::Accepted);
  const QStringList ocekivano{
      u"OPD1/Kumulativ1=True"_s,
      u"OPD1/Kumulativ2=False"_s,
      u"OPD1/Kumulativ3=True"_s,
      u"OPD1/SkalaFiksna=False"_s,
      u"OPD1/PorezOdbiNovim=True"_s,
      u"OPD1/StvarnoNeto=True"_s,
      u"OPD1/UkljuciOPDN1=True"_s,
      u"OPD1/OdGodina=2010"_s,
      u"OPD1/OdMesec=07"_s,
      u"IOPPD/RekapitulacijaIzIOPPDa=False"_s,
      u"Krizni/PorezKrizniOdbiOdNeta=True"_s,
      u"STAZ/StazNaBruto=False"_s,
      u"STAZ/StazDodaj=True"_s,
      u"OSNOVICA/StartniOsnovUkljucenUOsnovicu=False"_s,
      u"PROCENTI/ProcBolDo60=70"_s,
      u"PROCENTI/ProcBolOd60=90"_s,
      u"PROCENTI/ProcPraznik=250"_s,
      u"PROCENTI/ProcRadNocu=140"_s,
      u"PROCENTI/ProcDezurstvo=180"_s,
      u"PROCENTI/ProcPrekovr=140"_s,
      u"PROCENTI/ProcPrinudni=60"_s,
      u"PROCENTI/ProcPlaceno=100"_s,
      u"PROCENTI/ProsecanBrutoPrGod=766"_s,
      u"Minimalac/Minimalac=532,54"_s,
      u"Minimalac/MinimalacEvropa2=670,39"_s,
      u"Minimalac/MinimalacEvropa2Visa=915,53"_s,
  };
  // List comparison covers order and length as well as content, so a missing, extra or moved key
  // fails the test.
  EXPECT_EQ(kljucevi(), ocekivano);
  // Saving also writes back into the shared options, so the hidden ones are checked there too:
  // they must not be reset on the way.
  EXPECT_FALSE(m_p.gKumulativ2);
  EXPECT_EQ(m_p.gOdGodina, QStringLiteral("2010"));
}

TEST_F(OpcijeDijaloga, EditsTakeEffectInTheOptionsAndTheFile) {
  frmOpcijePl dijalog(m_p, nullptr);
  kontrola<QCheckBox>(dijalog, "chkOPD17")->setChecked(true);
  // The box was ticked already, so this checks that the grey state does not turn the option off.
  kontrola<QCheckBox>(dijalog, "chkOPD19")->setCheckState(Qt::PartiallyChecked);  // greyed counts as ticked
  // Boxes count from 0 in the order of the percentages in the file, so number 5 is ProcPrekovr,
  // which was 140.
  kontrola<QLineEdit>(dijalog, "txtProc5")->setText(QStringLiteral("150"));
  kontrola<QLineEdit>(dijalog, "txtMinimalac")->setText(QStringLiteral("600,5"));
  kontrola<QPushButton>(dijalog, "cmdOK")->click();

  EXPECT_EQ(dijalog.result(), QDialog::Accepted);
  EXPECT_TRUE(m_p.gStazNaBruto);
  EXPECT_TRUE(m_p.gStazDodaj);
  EXPECT_EQ(m_p.gProcPrekovr, 150);
  // Money holds 10000 raw units to one whole unit, so 600,5 is 6005000. In the file it stays
  // 600,5, with no zero added.
  EXPECT_EQ(m_p.gMinimalac, Money::fromRaw(6005000));
  const QStringList k = kljucevi();
  EXPECT_TRUE(k.contains(u"STAZ/StazNaBruto=True"_s)) << k.join(u' ').toStdString();
  EXPECT_TRUE(k.contains(u"PROCENTI/ProcPrekovr=150"_s));
  EXPECT_TRUE(k.contains(u"Minimalac/Minimalac=600,5"_s));
}

// Each way of leaving without "&Upis", after edits in the boxes.
TEST_F(OpcijeDijaloga, LeavingWithoutSavingChangesNothing) {
  const std::pair<const char*, std::function<void(frmOpcijePl&)>> izlazi[] = {
      {"Izlaz", [](frmOpcijePl& d) { d.findChild<QPushButton*>(u"cmdCancel"_s)->click(); }},
      {"Esc", [](frmOpcijePl& d) { QTest::keyClick(d.findChild<QLineEdit*>(u"txtProc0"_s), Qt::Key_Escape); }},
      {"close box", [](frmOpcijePl& d) { d.close(); }},
  };
  for (const auto& [ime, izlaz] : izlazi) {
    SCOPED_TRACE(ime);
    frmOpcijePl dijalog(m_p, nullptr);
    // Registered before exec(), which blocks until the dialog closes. The lambda captures by
    // reference, which holds because exec() returns within the same pass of the loop.
    whenModalShown<frmOpcijePl>([&](frmOpcijePl& d) {
      d.findChild<QLineEdit*>(u"txtProc0"_s)->setText(QStringLiteral("55"));
      d.findChild<QLineEdit*>(u"txtInvalidi"_s)->setText(QStringLiteral("900"));
      // A tick box is changed along with a percentage and an amount, so the three kinds of option
      // are checked for leaking out of an abandoned dialog.
      d.findChild<QCheckBox*>(u"chkOPD15"_s)->setChecked(false);
      izlaz(d);
    });
    EXPECT_EQ(dijalog.exec(), QDialog::Rejected);
    EXPECT_EQ(m_p.gProcBolDo60, 70);
    EXPECT_EQ(m_p.gProsecanBrutoPrGod, Money::fromUnits(766));
    EXPECT_TRUE(m_p.gStvarnoNeto);
    // SetUp writes no file, so its absence shows that this way out saved nothing at all.
    EXPECT_FALSE(QFile::exists(putanja()));
  }
}

TEST_F(OpcijeDijaloga, ABoxThatIsNotANumberIsRefusedAndKeepsItsOldValue) {
  // Each row gives the box, the text typed and the text it must return to. Empty text is refused
  // just as letters are, and 7,6,6 fails on its second comma.
  const struct {
    const char* kontrola;
    const char* uneto;
    const char* stara;
  } slucajevi[] = {
      {"txtProc3", "x", "140"},
      {"txtProc0", "", "70"},
      {"txtMinimalac", "12a", "532,54"},
      {"txtInvalidi", "7,6,6", "766,00"},
  };
  for (const auto& s : slucajevi) {
    SCOPED_TRACE(s.kontrola);
    clearRecordedMessages();
    PitanjaProzora pitanja(vbOK);
    frmOpcijePl dijalog(m_p, nullptr, pitanja);
    // Saving is all or nothing: 95 would be accepted by itself, but the bad box beside it must
    // keep it out of the options, where 90 is expected below.
    kontrola<QLineEdit>(dijalog, "txtProc1")->setText(QStringLiteral("95"));  // a valid edit beside it
    kontrola<QLineEdit>(dijalog, s.kontrola)->setText(QString::fromLatin1(s.uneto));
    kontrola<QPushButton>(dijalog, "cmdOK")->click();

    EXPECT_NE(dijalog.result(), QDialog::Accepted);
    // A fatal check, because the next lines read element 0.
    ASSERT_EQ(pitanja.pitanja().size(), 1u);
    EXPECT_TRUE(pitanja.pitanja()[0].tekst.contains(u"nije broj"_s));
    EXPECT_EQ(pitanja.pitanja()[0].stil, vbOKOnly + vbExclamation);
    EXPECT_TRUE(recordedMessages().empty()) << "no message box of its own";
    // The old value returns in the format of the dialog, so the amount 766 comes back as 766,00.
    EXPECT_EQ(kontrola<QLineEdit>(dijalog, s.kontrola)->text(), QString::fromLatin1(s.stara));
    EXPECT_EQ(m_p.gProcBolOd60, 90);
    EXPECT_EQ(m_p.gProcRadNocu, 140);
    EXPECT_EQ(m_p.gMinimalac, Money::fromRaw(5325400));
    EXPECT_FALSE(QFile::exists(putanja()));
  }
}

TEST_F(OpcijeDijaloga, SnimiOpcijeRefusesAPercentageBeyondAWholeNumber) {
  // The texts are filled from the options, so apart from the one replaced next they are the
  // fixture's own values.
  VrednostiOpcija v = VrednostiIzPodesavanja(m_p);
  // 99999 is a well-formed number, so it is refused for its size and not for its form as in the
  // previous test.
  v.txtProc[6] = QStringLiteral("99999");
  const std::optional<OdbijenaVrednost> odbijena = SnimiOpcije(v, m_p);
  ASSERT_TRUE(odbijena.has_value());
  // The refusal names the box with its index in brackets, unlike the object name txtProc6 by which
  // the dialog's control would be looked up.
  EXPECT_EQ(odbijena->kontrola, QStringLiteral("txtProc(6)"));
  EXPECT_EQ(odbijena->stara, QStringLiteral("60"));
  // SnimiOpcije is called without a dialog here, so the refusal that leaves options and file alone
  // comes from the function itself.
  EXPECT_EQ(m_p.gProcPrinudni, 60);
  EXPECT_FALSE(QFile::exists(putanja()));
}

}  // namespace
}  // namespace orsek::test
