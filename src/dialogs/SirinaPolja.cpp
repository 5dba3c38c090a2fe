#include "dialogs/SirinaPolja.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace orsek {

namespace {

int potrebnaSirina(const QLineEdit& polje, int znakova) {
  const QFontMetrics mera = polje.fontMetrics();
  int cifra = 0;
  for (char16_t c = u'0'; c <= u'9'; ++c) cifra = std::max(cifra, mera.horizontalAdvance(QChar(c)));
  const QMargins tekst = polje.textMargins();
  const QMargins sadrzaj = polje.contentsMargins();
  // The line edit keeps two pixels of its own on each side of the text and
  // one for the cursor behind it.
  const int unutra = cifra * znakova + tekst.left() + tekst.right() + sadrzaj.left() + sadrzaj.right() + 2 * 2 + 1;
  QStyleOptionFrame opcija;
  opcija.initFrom(&polje);
  opcija.rect = polje.rect();
  opcija.lineWidth = polje.hasFrame() ? polje.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcija, &polje) : 0;
  opcija.midLineWidth = 0;
  opcija.state |= QStyle::State_Sunken;
  opcija.features = QStyleOptionFrame::None;
  return polje.style()->sizeFromContents(QStyle::CT_LineEdit, &opcija, QSize(unutra, mera.height()), &polje).width();
}

}  // namespace

void SirinaZaCifre(QLineEdit& polje, int znakova) {
  polje.setFixedWidth(potrebnaSirina(polje, znakova));
}

}  // namespace orsek
