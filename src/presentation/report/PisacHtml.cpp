/*
 * Turns a laid-out document into one self-contained HTML string: a head with the shared styles,
 * then a positioned block for each page with the items placed absolutely inside it. Items are
 * written in the order the page holds them, so a later one covers an earlier one where they
 * overlap. Twips become points on the way out, and pictures go into the text as base64. Saving
 * builds the whole page in memory first and hands the finished bytes over in a single call.
 */
#include "presentation/report/PisacHtml.h"

#include "foundation/CeoFajl.h"

#include <QBuffer>

namespace orsek {

namespace {

// Twenty twips make a point, so 1440 gives "72.00pt". QString::number writes a decimal point
// whatever the locale, as CSS requires.
QString pt(double twipa) {
  return QString::number(twipa / 20.0, 'f', 2) + QStringLiteral("pt");
}

// HexRgb has no alpha part, so a translucent colour comes out opaque.
QString boja(const QColor& c) {
  return c.name(QColor::HexRgb);
}

QString poravnanje(Qt::Alignment a) {
  if (a & Qt::AlignRight) return QStringLiteral("right");
  if (a & Qt::AlignHCenter) return QStringLiteral("center");
  return QStringLiteral("left");
}

QString slikaBase64(const QImage& slika) {
  QByteArray png;
  QBuffer bafer(&png);
  bafer.open(QIODevice::WriteOnly);
  slika.save(&bafer, "PNG");
  return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

}  // namespace

QByteArray PisacHtml::html(const DokumentIzvestaja& d) {
  QString h;
  h += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") + d.naslov.toHtmlEscaped() +
       QStringLiteral(
           "</title>\n<style>\n"
           "body { background: #808080; margin: 0; }\n"
           ".strana { position: relative; background: white; margin: 12pt auto; overflow: hidden; }\n"
           ".s { position: absolute; box-sizing: border-box; overflow: hidden; white-space: pre; "
           "padding: 0 1.5pt; display: flex; }\n"
           ".s.p { white-space: pre-wrap; }\n"
           "</style>\n</head>\n<body>\n");
  for (int n = 0; n < d.brojStrana(); ++n) {
    h += QStringLiteral("<div class=\"strana\" style=\"width:%1;height:%2\">\n")
             .arg(pt(d.velicina.width()), pt(d.velicina.height()));
    // The background goes in before the items so that they are painted over it. It is embedded
    // again for each page, so the output grows with the page count.
    if (!d.pozadina.isNull()) {
      h += QStringLiteral("<img alt=\"\" style=\"position:absolute;left:0;top:0;width:100%;height:100%\" src=\"%1\">\n")
               .arg(slikaBase64(d.pozadina));
    }
    const StranaIzvestaja strana = d.strana(n);
    for (const StavkaStrane& s : strana.stavke) {
      const QString mesto = QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                                .arg(pt(s.mesto.left()), pt(s.mesto.top()), pt(s.mesto.width()), pt(s.mesto.height()));
      switch (s.vrsta) {
        case StavkaStrane::Vrsta::Tekst: {
          QString stil = mesto;
          stil +=
              QStringLiteral("font-family:'%1';font-size:%2pt;color:%3;text-align:%4;")
                  .arg(s.font.family(), QString::number(s.font.pointSizeF()), boja(s.boja), poravnanje(s.poravnanje));
          // The text box is a flex container, so this moves the text as a block, while text-align
          // above lines up the rows inside a wrapped block. Both are needed.
          stil += QStringLiteral("justify-content:%1;")
                      .arg((s.poravnanje & Qt::AlignRight)
                               ? QStringLiteral("flex-end")
                               : ((s.poravnanje & Qt::AlignHCenter) ? QStringLiteral("center")
                                                                    : QStringLiteral("flex-start")));
          // With neither the bottom nor the top flag set, the text is centred vertically.
          stil +=
              QStringLiteral("align-items:%1;")
                  .arg((s.poravnanje & Qt::AlignBottom)
                           ? QStringLiteral("flex-end")
                           : ((s.poravnanje & Qt::AlignTop) ? QStringLiteral("flex-start") : QStringLiteral("center")));
          if (s.font.bold()) stil += QStringLiteral("font-weight:bold;");
          if (s.font.italic()) stil += QStringLiteral("font-style:italic;");
          if (s.font.underline()) stil += QStringLiteral("text-decoration:underline;");
          if (s.pozadina.isValid()) stil += QStringLiteral("background:%1;").arg(boja(s.pozadina));
          if (s.okvir) stil += QStringLiteral("border:0.5pt solid %1;").arg(boja(s.bojaOkvira));
          // The arg() call with several strings fills its places in one pass, so a "%2" inside the
          // report text stays as it is.
          h += QStringLiteral("<div class=\"s%1\" style=\"%2\">%3</div>\n")
                   .arg(s.prelom ? QStringLiteral(" p") : QString(), stil, s.tekst.toHtmlEscaped());
          break;
        }
        case StavkaStrane::Vrsta::Linija: {
          const QLineF l(s.mesto.topLeft(), s.mesto.bottomRight());
          // The line runs from the top left corner to the bottom right one. The svg is only 1 by
          // 1, and overflow:visible lets the line show outside it. A thickness of 0 becomes 10
          // twips, written as 0.50pt.
          h += QStringLiteral(
                   "<svg style=\"position:absolute;left:0;top:0;overflow:visible\" width=\"1\" height=\"1\">"
                   "<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"%6\"/></svg>\n")
                   .arg(pt(l.x1()), pt(l.y1()), pt(l.x2()), pt(l.y2()), boja(s.boja),
                        pt(s.debljina > 0 ? s.debljina : 10));
          break;
        }
        case StavkaStrane::Vrsta::Okvir: {
          QString stil = QStringLiteral("position:absolute;box-sizing:border-box;") + mesto;
          if (s.pozadina.isValid()) stil += QStringLiteral("background:%1;").arg(boja(s.pozadina));
          // With border-box sizing the border lies inside the item's rectangle, so a thick frame
          // does not enlarge it.
          if (s.okvir)
            stil += QStringLiteral("border:%1 solid %2;").arg(pt(s.debljina > 0 ? s.debljina : 10), boja(s.bojaOkvira));
          h += QStringLiteral("<div style=\"%1\"></div>\n").arg(stil);
          break;
        }
        case StavkaStrane::Vrsta::Slika:
          h += QStringLiteral("<img alt=\"\" style=\"position:absolute;%1\" src=\"%2\">\n")
                   .arg(mesto, slikaBase64(s.slika));
          break;
      }
    }
    h += QStringLiteral("</div>\n");
  }
  h += QStringLiteral("</body>\n</html>\n");
  return h.toUtf8();
}

bool PisacHtml::snimi(const DokumentIzvestaja& d, const QString& putanja, QString& greska) {
  // An empty text means success, so the caller's earlier text in the argument is replaced either
  // way.
  greska = SnimiCeoFajl(putanja, html(d));
  return greska.isEmpty();
}

}  // namespace orsek
