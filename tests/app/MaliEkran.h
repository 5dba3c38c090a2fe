#pragma once

// A laptop's screen of 1366 by 768 for the window tests: the offscreen
// platform's screen is set when the application starts, so a test that needs
// the small screen runs itself again in a process of its own whose platform
// is given one; and the check that a window and its buttons lie on it.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace orsek::test {

inline constexpr QSize kMaliEkran(1366, 768);

/// Whether this process runs on the small screen.
inline bool naMalomEkranu() {
  const QScreen* ekran = QGuiApplication::primaryScreen();
  return ekran != nullptr && ekran->geometry().size() == kMaliEkran;
}

/// Runs the current test again in a process of its own on the small screen
/// and fails with that run's output unless the test passes there.
inline void ponoviNaMalomEkranu() {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString podesavanje = folder.filePath(QStringLiteral("ekran.json"));
  QFile fajl(podesavanje);
  ASSERT_TRUE(fajl.open(QIODevice::WriteOnly));
  fajl.write(QStringLiteral(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": %1, "height": %2,)"
                            R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1.0}]})")
                 .arg(kMaliEkran.width())
                 .arg(kMaliEkran.height())
                 .toUtf8());
  fajl.close();
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  QProcess p;
  QProcessEnvironment okruzenje = QProcessEnvironment::systemEnvironment();
  okruzenje.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + podesavanje);
  // The one test runs whole there, whatever share of the tests this process runs.
  for (const char* deljenje : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"})
    okruzenje.remove(QString::fromLatin1(deljenje));
  p.setProcessEnvironment(okruzenje);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QCoreApplication::applicationFilePath(),
          {QStringLiteral("--gtest_filter=%1.%2")
               .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()))});
  ASSERT_TRUE(p.waitForFinished(-1));
  const QString izlaz = QString::fromUtf8(p.readAll());
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << izlaz.toStdString();
  EXPECT_EQ(p.exitCode(), 0) << izlaz.toStdString();
  EXPECT_TRUE(izlaz.contains(QStringLiteral("[  PASSED  ] 1 test"))) << izlaz.toStdString();
}

/// What of a window lies off its screen's free area: the window with its
/// frame, and each button the user sees (a button inside a scrolling area is
/// reached by scrolling it). Empty when everything is on it.
inline QStringList VanEkrana(QWidget& prozor) {
  QStringList van;
  const QString ime = QString::fromLatin1(prozor.metaObject()->className()) + u' ' + prozor.windowTitle();
  const QRect slobodno = prozor.screen()->availableGeometry();
  const auto opis = [](const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
  };
  if (!slobodno.contains(prozor.frameGeometry()))
    van << ime + QStringLiteral(": window at ") + opis(prozor.frameGeometry());
  for (QAbstractButton* dugme : prozor.findChildren<QAbstractButton*>()) {
    if (!dugme->isVisible() || dugme->window() != &prozor) continue;
    bool klizi = false;
    for (QWidget* w = dugme->parentWidget(); w != nullptr && w != &prozor; w = w->parentWidget())
      if (auto* okvir = qobject_cast<QAbstractScrollArea*>(w->parentWidget()); okvir && okvir->viewport() == w)
        klizi = true;
    if (klizi) continue;
    const QRect mesto(dugme->mapToGlobal(QPoint(0, 0)), dugme->size());
    if (!slobodno.contains(mesto))
      van << ime + QStringLiteral(": button ") + dugme->objectName() + u' ' + dugme->text() + QStringLiteral(" at ") +
                 opis(mesto);
  }
  return van;
}

/// What is wrong with where a window opened: its centre, frame included,
/// stands off the centre of the window `otvorio` that opened it, though the
/// screen's free area has room for it there. Empty when it stands right.
inline QStringList NijeNadProzorom(QWidget& prozor, const QWidget& otvorio) {
  // A maximised window takes the screen, wherever its opener is.
  if (prozor.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return {};
  const QRect okvir = prozor.frameGeometry();
  const QPoint pomak = otvorio.frameGeometry().center() - okvir.center();
  const bool imaMesta = prozor.screen()->availableGeometry().contains(okvir.translated(pomak));
  // Within a title bar's height: the frame a window gets is known only once it is shown.
  if (pomak.manhattanLength() <= 24 || (!imaMesta && okvir.contains(otvorio.frameGeometry().center()))) return {};
  const QRect o = otvorio.frameGeometry();
  return {QString::fromLatin1(prozor.metaObject()->className()) + u' ' + prozor.windowTitle() +
          QStringLiteral(": at %1,%2 %3x%4, not over the centre of %5 at %6,%7 %8x%9")
              .arg(okvir.x())
              .arg(okvir.y())
              .arg(okvir.width())
              .arg(okvir.height())
              .arg(QString::fromLatin1(otvorio.metaObject()->className()))
              .arg(o.x())
              .arg(o.y())
              .arg(o.width())
              .arg(o.height())};
}

}  // namespace orsek::test
