/*
 * Checks that the program's translator gives Qt's stock dialogs the program's own words. The
 * fixture installs it in the running application, each test builds real Qt dialogs or button
 * boxes, and the captions are then read back from their widgets. The last test asks the translator
 * directly about texts it does not cover.
 */
#include "dialogs/PrevodDijaloga.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace orsek {
namespace {

// The program's translator installed for one test, removed afterwards.
class PrevodDijalogaTest : public ::testing::Test {
 protected:
  // QTranslator's isEmpty() matters here: installTranslator returns false for a translator that
  // reports itself empty, so one that keeps its texts in code must say it is not. A failure here
  // skips the test body.
  void SetUp() override { ASSERT_TRUE(QApplication::installTranslator(&m_prevod)); }
  void TearDown() override { QApplication::removeTranslator(&m_prevod); }

  // Captions of the push buttons at any depth below the window, hidden ones included. Mnemonic
  // marks are dropped and the list is sorted, so a comparison depends neither on the shortcut
  // letters nor on the platform's button order.
  static QStringList natpisi(const QWidget& prozor) {
    QStringList tekstovi;
    for (const QPushButton* dugme : prozor.findChildren<QPushButton*>())
      if (!dugme->text().isEmpty()) tekstovi << dugme->text().remove(QLatin1Char('&'));
    tekstovi.sort();
    return tekstovi;
  }

  // The application keeps only a pointer to it, so it has to outlive the installation; TearDown
  // runs before the members are destroyed.
  PrevodDijaloga m_prevod;
};

TEST_F(PrevodDijalogaTest, StandardButtonsSpeakTheProgramsLanguage) {
  const struct {
    QDialogButtonBox::StandardButton dugme;
    const char* natpis;
  } slucajevi[] = {
      {QDialogButtonBox::Ok, "U redu"},     {QDialogButtonBox::Cancel, "Odustani"},
      {QDialogButtonBox::Yes, "Da"},        {QDialogButtonBox::No, "Ne"},
      {QDialogButtonBox::Open, "Otvori"},   {QDialogButtonBox::Save, "Snimi"},
      {QDialogButtonBox::Close, "Zatvori"}, {QDialogButtonBox::Abort, "Prekini"},
      {QDialogButtonBox::Retry, "Ponovi"},  {QDialogButtonBox::Ignore, "Ignorisi"},
      {QDialogButtonBox::Help, "Pomoć"},    {QDialogButtonBox::Discard, "Odbaci"},
  };
  for (const auto& s : slucajevi) {
    QDialogButtonBox kutija(s.dugme);
    EXPECT_EQ(kutija.button(s.dugme)->text().remove(QLatin1Char('&')).toStdString(), s.natpis);
  }
}

TEST_F(PrevodDijalogaTest, MessageInputAndFileDialogsShowNoEnglishButton) {
  QMessageBox poruka(QMessageBox::Question, QStringLiteral("Orsek"), QStringLiteral("?"),
                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
  // A detailed text makes the message box add one more button, the one that unfolds it, which is
  // why five captions are expected for four requested buttons.
  poruka.setDetailedText(QStringLiteral("detalji"));
  EXPECT_EQ(natpisi(poruka), (QStringList{QStringLiteral("Da"), QStringLiteral("Ne"), QStringLiteral("Odustani"),
                                          QStringLiteral("Prikaži detalje..."), QStringLiteral("U redu")}));

  QInputDialog unos;
  unos.setLabelText(QStringLiteral("Unesite"));
  // QInputDialog creates its buttons when it is first shown; before that there would be nothing to
  // collect.
  unos.show();
  EXPECT_EQ(natpisi(unos), (QStringList{QStringLiteral("Odustani"), QStringLiteral("U redu")}));
  unos.hide();

  for (const auto& [nacin, dugme] :
       {std::pair{QFileDialog::AcceptOpen, "Otvori"}, {QFileDialog::AcceptSave, "Snimi"}}) {
    QFileDialog fajl(nullptr, QStringLiteral("Orsek"), QDir::tempPath());
    // A native dialog has no child widgets to look into, so Qt's own is requested before it is
    // shown.
    fajl.setOption(QFileDialog::DontUseNativeDialog);
    fajl.setAcceptMode(nacin);
    fajl.show();
    QStringList ocekivano{QStringLiteral("Odustani"), QString::fromUtf8(dugme)};
    ocekivano.sort();
    EXPECT_EQ(natpisi(fajl), ocekivano);
    QStringList oznake;
    for (const QLabel* oznaka : fajl.findChildren<QLabel*>())
      if (!oznaka->text().isEmpty()) oznake << oznaka->text();
    // The labels come from the translator as well; "Look in:" is Qt's English caption beside the
    // folder list. On failure all labels found are printed.
    EXPECT_FALSE(oznake.contains(QStringLiteral("Look in:"))) << oznake.join(QLatin1Char('|')).toStdString();
    fajl.hide();
  }
}

// Three misses: an unknown text in a context Qt uses, a button text in a foreign context, and null
// pointers. Qt then goes on to the next translator or to the source text.
TEST_F(PrevodDijalogaTest, OtherTextsAreLeftToQt) {
  EXPECT_TRUE(m_prevod.translate("QPlatformTheme", "Something else").isEmpty());
  EXPECT_TRUE(m_prevod.translate("Drugi", "OK").isEmpty());
  EXPECT_TRUE(m_prevod.translate(nullptr, nullptr).isEmpty());
}

}  // namespace
}  // namespace orsek
