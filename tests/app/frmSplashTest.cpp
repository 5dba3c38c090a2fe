#include "app/frmSplash.h"

#include "app/Pokretanje.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace orsek {
namespace {

QString tekst(const QWidget& prozor, const char* ime) {
  const QLabel* l = prozor.findChild<QLabel*>(QString::fromLatin1(ime));
  return l != nullptr ? l->text() : QStringLiteral("<none>");
}

// A splash window on screen, held the way start-up holds it.
QPointer<frmSplash> prikazan() {
  QPointer<frmSplash> splash = new frmSplash;
  splash->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(splash));
  return splash;
}

TEST(frmSplash, ShowsNameDescriptionAndVersion) {
  QPointer<frmSplash> splash = prikazan();
  EXPECT_EQ(tekst(*splash, "Label2"), QStringLiteral("ORSEK"));
  EXPECT_EQ(tekst(*splash, "lblComments"),
            QStringLiteral("Program za obracun zarada, za propise u Crnoj Gori - Evropa sad II"));
  EXPECT_EQ(tekst(*splash, "lblVersion"), frmSplash::tekstVerzije());
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^Verzija (0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)$"))
                  .match(frmSplash::tekstVerzije())
                  .hasMatch())
      << frmSplash::tekstVerzije().toStdString();
  EXPECT_TRUE(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
  delete splash;
}

// Where a click lands decides what it does: the window's own surface unloads
// it, the frame only hides it, the labels and the banner do nothing.
TEST(frmSplash, ClickHidesOrUnloadsByWhereItLands) {
  const struct {
    const char* cilj;  ///< the object clicked, nullptr: the window's own surface
    bool dvostruki;
    bool vidljiv;
    bool postoji;
  } slucajevi[] = {
      {nullptr, false, false, false},    {nullptr, true, false, false}, {"fraMainFrame", false, false, true},
      {"lblVersion", false, true, true}, {"Label2", false, true, true}, {"slikaVrk", false, true, true},
      {"picOpis", false, true, true},
  };
  for (const auto& s : slucajevi) {
    SCOPED_TRACE(s.cilj != nullptr ? s.cilj : "window");
    QPointer<frmSplash> splash = prikazan();
    QWidget* cilj = s.cilj != nullptr ? splash->findChild<QWidget*>(QString::fromLatin1(s.cilj)) : splash.data();
    ASSERT_NE(cilj, nullptr);
    // The window's own surface: the strip right of the frame.
    const QPoint tacka = s.cilj != nullptr ? QPoint(3, 3) : QPoint(splash->width() - 3, splash->height() - 3);
    if (s.dvostruki)
      QTest::mouseDClick(cilj, Qt::LeftButton, {}, tacka);
    else
      QTest::mouseClick(cilj, Qt::LeftButton, {}, tacka);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(!splash.isNull(), s.postoji);
    if (splash) {
      EXPECT_EQ(splash->isVisible(), s.vidljiv);
      delete splash;
    }
  }
}

// Counts the paints a widget receives.
class BrojacCrtanja : public QObject {
 public:
  explicit BrojacCrtanja(QWidget& w) { w.installEventFilter(this); }
  int crtanja = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++crtanja;
    return false;
  }
};

// Start-up shows the splash and its one-shot refresh comes later: a window
// already painted whole is not painted again (its banner paints once), and a
// window shown again after it was hidden paints again.
TEST(frmSplash, StartUpPaintsTheWindowOnce) {
  QPointer<frmSplash> splash = PrikaziSplash();
  ASSERT_FALSE(splash.isNull());
  auto* baner = splash->findChild<QWidget*>(QStringLiteral("slikaVrk"));
  auto* sat = splash->findChild<QTimer*>(QStringLiteral("Timer1"));
  ASSERT_NE(baner, nullptr);
  ASSERT_NE(sat, nullptr);
  BrojacCrtanja brojac(*baner);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !sat->isActive(); }, 10000)) << "the refresh never came";
  EXPECT_EQ(brojac.crtanja, 0) << "the window painted at its show was painted again";

  splash->hide();
  splash->show();
  splash->naslikajAkoNije();
  EXPECT_GE(brojac.crtanja, 1) << "a window shown again was left unpainted";
  delete splash;
}

// Tahoma, when it is not installed, is looked up once: each label then shows
// exactly what the same label in Tahoma shows.
TEST(frmSplash, TahomaLabelsLookAsTahoma) {
  const struct {
    const char* ime;
    int velicina;
  } slucajevi[] = {{"Label2", 14}, {"lblVersion", 9}};
  QPointer<frmSplash> splash = prikazan();
  for (const auto& s : slucajevi) {
    SCOPED_TRACE(s.ime);
    auto* oznaka = splash->findChild<QLabel*>(QString::fromLatin1(s.ime));
    ASSERT_NE(oznaka, nullptr);
    QLabel uzor(oznaka->text(), oznaka->parentWidget());
    uzor.setFont(QFont(QStringLiteral("Tahoma"), s.velicina, QFont::Bold));
    uzor.setAlignment(oznaka->alignment());
    uzor.setGeometry(oznaka->geometry());
    EXPECT_EQ(oznaka->grab().toImage(), uzor.grab().toImage());
  }
  delete splash;
}

// The one-shot refresh after a click has hidden the window changes nothing.
TEST(frmSplash, RefreshAfterHidingKeepsItHidden) {
  QPointer<frmSplash> splash = prikazan();
  splash->hide();
  QTest::qWait(200);
  ASSERT_FALSE(splash.isNull());
  EXPECT_FALSE(splash->isVisible());
  auto* sat = splash->findChild<QTimer*>(QStringLiteral("Timer1"));
  ASSERT_NE(sat, nullptr);
  EXPECT_FALSE(sat->isActive()) << "the timer fires once";
  delete splash;
}

// The About window stays for its time and is gone afterwards; shown again it
// says the same. Meanwhile the program's event loop turns (the windows paint),
// it does not sleep.
TEST(frmSplash, AboutStaysItsTimeThenGoes) {
  for (int i = 0; i < 2; ++i) {
    QElapsedTimer sat;
    sat.start();
    bool vratio = false;
    bool videnUsput = false;
    QTimer::singleShot(50, [&] {
      if (vratio) return;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<frmSplash*>(w) != nullptr && w->isVisible()) videnUsput = true;
    });
    frmSplash::Prikaz(std::chrono::milliseconds(300));
    vratio = true;
    QCoreApplication::processEvents();
    EXPECT_GE(sat.elapsed(), 300);
    EXPECT_TRUE(videnUsput) << "the program slept instead of waiting with its windows alive";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets())
      EXPECT_EQ(qobject_cast<frmSplash*>(w), nullptr) << "the About window stayed";
  }
}

}  // namespace
}  // namespace orsek
