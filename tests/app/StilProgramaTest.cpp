#include "app/StilPrograma.h"

#include <QStyleFactory>

#include <gtest/gtest.h>

namespace orsek {
namespace {

// Fusion that counts the standard icons asked of it.
class BrojacIkona : public QProxyStyle {
 public:
  BrojacIkona() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
  QIcon standardIcon(StandardPixmap ikona, const QStyleOption* opcija, const QWidget* widget) const override {
    ++pitanja;
    return QProxyStyle::standardIcon(ikona, opcija, widget);
  }
  mutable int pitanja = 0;
};

// The overflow arrows are asked of the base style only when drawn, and then
// look exactly as the base style's at every size it keeps; other icons come
// from the base style at once.
TEST(StilPrograma, OverflowArrowsLoadWhenFirstDrawnAndLookTheSame) {
  const QStyle::StandardPixmap strelice[] = {QStyle::SP_ToolBarHorizontalExtensionButton,
                                             QStyle::SP_ToolBarVerticalExtensionButton};
  for (const QStyle::StandardPixmap strelica : strelice) {
    SCOPED_TRACE(static_cast<int>(strelica));
    auto* osnova = new BrojacIkona;
    StilPrograma stil(osnova);
    const QIcon ikona = stil.standardIcon(strelica);
    EXPECT_EQ(osnova->pitanja, 0) << "the arrow was read before it was drawn";
    const QIcon uzor = QStyleFactory::create(QStringLiteral("Fusion"))->standardIcon(strelica);
    ASSERT_FALSE(uzor.availableSizes().isEmpty());
    EXPECT_EQ(ikona.availableSizes(), uzor.availableSizes());
    QList<QSize> velicine = uzor.availableSizes();
    velicine << QSize(12, 12);
    for (const QSize& velicina : velicine)
      EXPECT_EQ(ikona.pixmap(velicina).toImage(), uzor.pixmap(velicina).toImage()) << velicina.width();
    EXPECT_EQ(osnova->pitanja, 1) << "the arrow is read once";
  }
  auto* osnova = new BrojacIkona;
  StilPrograma stil(osnova);
  stil.standardIcon(QStyle::SP_MessageBoxWarning);
  EXPECT_EQ(osnova->pitanja, 1);
}

}  // namespace
}  // namespace orsek
