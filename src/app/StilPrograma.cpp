#include "app/StilPrograma.h"

#include <QIconEngine>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace orsek {
namespace {

// An icon of the base style, asked of it the first time it is drawn,
// measured or listed; until then only the style, the icon's name and the
// widget it is for are kept.
class OdlozenaIkona : public QIconEngine {
 public:
  OdlozenaIkona(const QStyle* stil, QStyle::StandardPixmap ikona, const QWidget* widget)
      : m_stil(const_cast<QStyle*>(stil)), m_ikona(ikona), m_widget(const_cast<QWidget*>(widget)) {}

  void paint(QPainter* p, const QRect& mesto, QIcon::Mode nacin, QIcon::State stanje) override {
    ikona().paint(p, mesto, Qt::AlignCenter, nacin, stanje);
  }
  QPixmap pixmap(const QSize& velicina, QIcon::Mode nacin, QIcon::State stanje) override {
    return ikona().pixmap(velicina, 1.0, nacin, stanje);
  }
  QPixmap scaledPixmap(const QSize& velicina, QIcon::Mode nacin, QIcon::State stanje, qreal razmera) override {
    return ikona().pixmap(velicina / razmera, razmera, nacin, stanje);
  }
  QSize actualSize(const QSize& velicina, QIcon::Mode nacin, QIcon::State stanje) override {
    return ikona().actualSize(velicina, nacin, stanje);
  }
  QList<QSize> availableSizes(QIcon::Mode nacin, QIcon::State stanje) override {
    return ikona().availableSizes(nacin, stanje);
  }
  bool isNull() override { return ikona().isNull(); }
  QString key() const override { return QStringLiteral("OdlozenaIkona"); }
  QIconEngine* clone() const override { return new OdlozenaIkona(*this); }

 private:
  const QIcon& ikona() {
    if (!m_ucitana) m_ucitana = m_stil ? m_stil->standardIcon(m_ikona, nullptr, m_widget) : QIcon();
    return *m_ucitana;
  }

  // Watched, not owned: either may go before the icon does.
  QPointer<QStyle> m_stil;
  QStyle::StandardPixmap m_ikona;
  QPointer<QWidget> m_widget;
  std::optional<QIcon> m_ucitana;
};

}  // namespace

StilPrograma::StilPrograma(QStyle* osnova) : QProxyStyle(osnova) {}

QIcon StilPrograma::standardIcon(StandardPixmap ikona, const QStyleOption* opcija, const QWidget* widget) const {
  if ((ikona == SP_ToolBarHorizontalExtensionButton || ikona == SP_ToolBarVerticalExtensionButton) && opcija == nullptr)
    return QIcon(new OdlozenaIkona(baseStyle(), ikona, widget));
  return QProxyStyle::standardIcon(ikona, opcija, widget);
}

}  // namespace orsek
