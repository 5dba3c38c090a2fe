/*
 * Writes the document as RTF in two passes over its pages. The first collects the fonts and
 * colours of the text items, because the tables in the header must come before the text that
 * refers to them by number. The second writes each page: text as paragraphs fixed to the page,
 * frames and lines as drawing objects, pictures as PNG data in hex. RTF measures in twips too, so
 * coordinates are only rounded.
 */
#include "presentation/report/PisacRtf.h"

#include "foundation/CeoFajl.h"

#include <QBuffer>
#include <QStringList>

#include <cmath>

namespace orsek {

namespace {

QByteArray rtfTekst(const QString& tekst) {
  QByteArray izlaz;
  for (const QChar c : tekst) {
    const char16_t u = c.unicode();
    if (u == u'\\' || u == u'{' || u == u'}') {
      izlaz += '\\';
      izlaz += static_cast<char>(u);
    } else if (u == u'\n') {
      izlaz += "\\line ";
    } else if (u == u'\r') {
      continue;
    } else if (u < 0x80) {
      izlaz += static_cast<char>(u);
    } else {
      // RTF takes a signed 16-bit number, then one fallback character.
      izlaz += "\\u" + QByteArray::number(static_cast<qint16>(u)) + '?';
    }
  }
  return izlaz;
}

int tw(double v) {
  return static_cast<int>(std::lround(v));
}

QByteArray boja(const QColor& c) {
  return "\\dplinecor" + QByteArray::number(c.red()) + "\\dplinecog" + QByteArray::number(c.green()) + "\\dplinecob" +
         QByteArray::number(c.blue());
}

}  // namespace

QByteArray PisacRtf::rtf(const DokumentIzvestaja& d) {
  // Fonts and colours used in the document.
  QStringList fontovi;
  // Black is there from the start, so the colour table has an entry even when the document has no
  // text.
  QList<QColor> boje{Qt::black};
  for (int n = 0; n < d.brojStrana(); ++n) {
    const StranaIzvestaja s = d.strana(n);
    for (const StavkaStrane& st : s.stavke) {
      // Only text refers to the tables; drawing objects carry their colours as plain red, green
      // and blue numbers.
      if (st.vrsta != StavkaStrane::Vrsta::Tekst) continue;
      if (!fontovi.contains(st.font.family())) fontovi.append(st.font.family());
      if (!boje.contains(st.boja)) boje.append(st.boja);
    }
  }
  // \deff0 in the header names font 0, so the table needs at least one entry.
  if (fontovi.isEmpty()) fontovi.append(QStringLiteral("DejaVu Sans"));

  QByteArray r = "{\\rtf1\\ansi\\ansicpg1250\\deff0\\uc1\n{\\fonttbl";
  for (int i = 0; i < fontovi.size(); ++i)
    r += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset238 " + rtfTekst(fontovi[i]) + ";}";
  r += "}\n{\\colortbl;";
  for (const QColor& c : boje)
    r += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
         QByteArray::number(c.blue()) + ";";
  r += "}\n{\\info{\\title " + rtfTekst(d.naslov) + "}}\n";
  r += "\\paperw" + QByteArray::number(tw(d.velicina.width())) + "\\paperh" +
       QByteArray::number(tw(d.velicina.height()));
  r += "\\margl0\\margr0\\margt0\\margb0";
  if (d.orijentacija == QPageLayout::Landscape) r += "\\landscape";
  r += "\n";

  for (int n = 0; n < d.brojStrana(); ++n) {
    // The break goes before each page but the first, so no empty page follows the last.
    if (n > 0) r += "\\page\n";
    const StranaIzvestaja strana = d.strana(n);
    for (const StavkaStrane& s : strana.stavke) {
      const QRectF m = s.mesto;
      switch (s.vrsta) {
        case StavkaStrane::Vrsta::Tekst: {
          // The frame and background are a separate drawing object, written ahead of the
          // paragraph. A background without a frame gets a hollow outline.
          if (s.okvir || s.pozadina.isValid()) {
            r += "{\\*\\do\\dobxpage\\dobypage\\dprect\\dpx" + QByteArray::number(tw(m.left())) + "\\dpy" +
                 QByteArray::number(tw(m.top())) + "\\dpxsize" + QByteArray::number(tw(m.width())) + "\\dpysize" +
                 QByteArray::number(tw(m.height())) + boja(s.bojaOkvira) + (s.okvir ? "\\dplinew5" : "\\dplinehollow");
            if (s.pozadina.isValid())
              r += "\\dpfillbgcr" + QByteArray::number(s.pozadina.red()) + "\\dpfillbgcg" +
                   QByteArray::number(s.pozadina.green()) + "\\dpfillbgcb" + QByteArray::number(s.pozadina.blue()) +
                   "\\dpfillpat1";
            r += "}\n";
          }
          // This leaves the switch after the box is written, so an empty cell still shows its
          // frame and background.
          if (s.tekst.isEmpty()) break;
          const int f = static_cast<int>(fontovi.indexOf(s.font.family()));
          // The colour table opens with an empty entry, the automatic colour 0, so list positions
          // shift by one: black, at position 0, is \cf1.
          const int c = static_cast<int>(boje.indexOf(s.boja)) + 1;
          // Text is set in by 30 twips on both sides: a box at 1000, 2000 wide, gives \posx1030
          // and \absw1940. The width stays at least 1 for boxes of 60 twips or less. A negative
          // \absh asks for an exact height, so the paragraph's frame does not grow with its text.
          r += "{\\pard\\pvpg\\phpg\\posx" + QByteArray::number(tw(m.left() + 30)) + "\\posy" +
               QByteArray::number(tw(m.top())) + "\\absw" + QByteArray::number(std::max(1, tw(m.width() - 60))) +
               "\\absh-" + QByteArray::number(std::max(1, tw(m.height())));
          if (s.poravnanje & Qt::AlignRight)
            r += "\\qr";
          else if (s.poravnanje & Qt::AlignHCenter)
            r += "\\qc";
          // \fs counts half points, so 9.5 points is written as \fs19.
          r += "\\f" + QByteArray::number(f) + "\\fs" + QByteArray::number(tw(s.font.pointSizeF() * 2)) + "\\cf" +
               QByteArray::number(c);
          if (s.font.bold()) r += "\\b";
          if (s.font.italic()) r += "\\i";
          if (s.font.underline()) r += "\\ul";
          // The space ends the last control word. Without it, the text "12" after \cf1 would be
          // read as \cf112.
          r += " " + rtfTekst(s.tekst) + "\\par}\n";
          break;
        }
        case StavkaStrane::Vrsta::Linija:
          // The two \dpptx and \dppty pairs are the ends of the line. A thickness below 5 twips,
          // zero included, is raised to 5.
          r += "{\\*\\do\\dobxpage\\dobypage\\dpline\\dpptx" + QByteArray::number(tw(m.left())) + "\\dppty" +
               QByteArray::number(tw(m.top())) + "\\dpptx" + QByteArray::number(tw(m.right())) + "\\dppty" +
               QByteArray::number(tw(m.bottom())) + "\\dpx0\\dpy0\\dpxsize0\\dpysize0" + boja(s.boja) + "\\dplinew" +
               QByteArray::number(std::max(5, tw(s.debljina))) + "}\n";
          break;
        case StavkaStrane::Vrsta::Okvir:
          r += "{\\*\\do\\dobxpage\\dobypage\\dprect\\dpx" + QByteArray::number(tw(m.left())) + "\\dpy" +
               QByteArray::number(tw(m.top())) + "\\dpxsize" + QByteArray::number(tw(m.width())) + "\\dpysize" +
               QByteArray::number(tw(m.height())) + boja(s.bojaOkvira) +
               (s.okvir ? "\\dplinew" + QByteArray::number(std::max(5, tw(s.debljina))) : QByteArray("\\dplinehollow"));
          if (s.pozadina.isValid())
            r += "\\dpfillbgcr" + QByteArray::number(s.pozadina.red()) + "\\dpfillbgcg" +
                 QByteArray::number(s.pozadina.green()) + "\\dpfillbgcb" + QByteArray::number(s.pozadina.blue()) +
                 "\\dpfillpat1";
          r += "}\n";
          break;
        case StavkaStrane::Vrsta::Slika: {
          QByteArray png;
          QBuffer bafer(&png);
          bafer.open(QIODevice::WriteOnly);
          s.slika.save(&bafer, "PNG");
          // \picwgoal and \pichgoal set the printed size in twips, so the picture fills its place
          // whatever its pixel count. Unlike text, it has no side inset.
          r += "{\\pard\\pvpg\\phpg\\posx" + QByteArray::number(tw(m.left())) + "\\posy" +
               QByteArray::number(tw(m.top())) + "\\absw" + QByteArray::number(std::max(1, tw(m.width()))) +
               "{\\pict\\pngblip\\picwgoal" + QByteArray::number(tw(m.width())) + "\\pichgoal" +
               QByteArray::number(tw(m.height())) + "\n" + png.toHex() + "}\\par}\n";
          break;
        }
      }
    }
  }
  // Closes the group opened by {\rtf1 at the start.
  r += "}\n";
  return r;
}

bool PisacRtf::snimi(const DokumentIzvestaja& d, const QString& putanja, QString& greska) {
  greska = SnimiCeoFajl(putanja, rtf(d));
  return greska.isEmpty();
}

}  // namespace orsek
