/*
 * Takes font metrics against a one-pixel image whose resolution makes one dot equal one twip, so
 * heights and widths come out in twips without conversion and independent of any screen.
 */
#include "presentation/report/MeraTeksta.h"

#include <QFontMetricsF>
#include <QImage>

namespace orsek {

namespace {

// A device of 1440 dots per inch: its units are twips.
const QPaintDevice& uredjajUTvipima() {
  static const QImage slika = [] {
    QImage s(1, 1, QImage::Format_Mono);
    // 1440 / 0.0254 rounds to 56693 dots per metre.
    const int tackePoMetru = qRound(1440 / 0.0254);
    s.setDotsPerMeterX(tackePoMetru);
    s.setDotsPerMeterY(tackePoMetru);
    return s;
  }();
  return slika;
}

}  // namespace

double MeraTeksta::visina(const QFont& font, const QString& tekst, double sirina) {
  const QFontMetricsF m(font, &uredjajUTvipima());
  // The 1e9 height leaves wrapped text unclipped.
  return m.boundingRect(QRectF(0, 0, std::max(1.0, sirina), 1e9), Qt::TextWordWrap, tekst).height();
}

double MeraTeksta::sirina(const QFont& font, const QString& tekst) {
  return QFontMetricsF(font, &uredjajUTvipima()).horizontalAdvance(tekst);
}

double MeraTeksta::visinaReda(const QFont& font) {
  return QFontMetricsF(font, &uredjajUTvipima()).height();
}

}  // namespace orsek
