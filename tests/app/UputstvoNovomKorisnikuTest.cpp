// What the README tells a newcomer before anything else: the two commands
// first, then how long the first build takes and where in the program's
// menus a company of one's own is started; every menu item it names is the
// main window's, under the menu it names.

#include "GlavniProzorTestPomoc.h"
#include "app/frmMain.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

QString bezPrecice(QString natpis) {
  return natpis.remove(u'&');
}

class UputstvoNovomKorisniku : public KomandeProzora {};

TEST_P(UputstvoNovomKorisniku, TheReadmeStartsWithTheTwoCommandsThenSendsTheNewcomerToTheMenuItemsAsTheyStand) {
  QFile fajl(QStringLiteral(ORSEK_README));
  ASSERT_TRUE(fajl.open(QIODevice::ReadOnly));
  const QStringList linije = QString::fromUtf8(fajl.readAll()).split(u'\n');
  ASSERT_GT(linije.size(), 8);
  EXPECT_EQ(linije[0], u"# Orsek"_s);
  EXPECT_EQ(linije[1], QString());
  EXPECT_TRUE(linije[2].startsWith(u"    ./run.sh "_s)) << linije[2].toStdString();
  EXPECT_TRUE(linije[3].startsWith(u"    ./test.sh "_s)) << linije[3].toStdString();
  EXPECT_EQ(linije[4], QString());

  // The paragraph after the commands.
  QStringList pasus;
  for (int i = 5; i < linije.size() && !linije[i].isEmpty(); ++i) pasus << linije[i];
  const QString tekst = pasus.join(u' ');
  EXPECT_TRUE(tekst.contains(u"quarter of an hour"_s)) << tekst.toStdString();
  EXPECT_TRUE(tekst.contains(u"Sistem → \"Novi korisnik\""_s)) << tekst.toStdString();

  frmMain& f = prikaziProzorNaBazi();
  static const QRegularExpression putanja(u"(Sistem|Maticni podaci) → \"([^\"]+)\""_s);
  int naziva = 0;
  for (auto it = putanja.globalMatch(tekst); it.hasNext(); ++naziva) {
    const QRegularExpressionMatch m = it.next();
    SCOPED_TRACE(m.captured(0).toStdString());
    bool nadjena = false;
    for (QAction* meni : f.menuBar()->actions()) {
      if (bezPrecice(meni->text()) != m.captured(1) || meni->menu() == nullptr) continue;
      for (QAction* stavka : meni->menu()->actions()) nadjena = nadjena || bezPrecice(stavka->text()) == m.captured(2);
    }
    EXPECT_TRUE(nadjena);
  }
  EXPECT_EQ(naziva, 3) << tekst.toStdString();
}

ORSEK_ON_EVERY_DATABASE(UputstvoNovomKorisniku);

}  // namespace
}  // namespace orsek::test
