/*
 * Turns the pages of a laid-out report into painter calls, with twips as the common unit.
 * crtajStranu() draws one page and leaves the scaling to its caller; snimiPdf() and stampaj() loop
 * over the pages and reach it through crtajSve(), which scales to the device's resolution. Both
 * take the page layout from rasporedStrane() and set it before their painter begins. No state is
 * kept between calls.
 */
#include "presentation/report/CrtacIzvestaja.h"

#include "foundation/CeoFajl.h"
#include "foundation/Paths.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace orsek {

namespace {

QPageLayout rasporedStrane(const DokumentIzvestaja& d) {
  // The page size is the paper's portrait size; the orientation turns it.
  const QSizeF velicina = d.velicina;
  // A landscape page of 16838 x 11906 becomes 11906 x 16838 here, and 595.3 x 841.9 points after
  // the division by 20. A square page counts as portrait below.
  const QSizeF uspravno(std::min(velicina.width(), velicina.height()), std::max(velicina.width(), velicina.height()));
  const QPageSize papir(uspravno / 20.0, QPageSize::Point, QString(), QPageSize::FuzzyOrientationMatch);
  const auto orijentacija = velicina.width() > velicina.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
  return QPageLayout(papir, orijentacija, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

// The save and restore keep the scale from multiplying with that of the page before.
void crtajSve(QPainter& painter, const DokumentIzvestaja& d, int strana, double dpi) {
  painter.save();
  painter.scale(dpi / 1440.0, dpi / 1440.0);
  CrtacIzvestaja::crtajStranu(painter, d, strana, dpi);
  painter.restore();
}

QString xmlTekst(const QString& t) {
  return t.toHtmlEscaped();
}

}  // namespace

void CrtacIzvestaja::crtajStranu(QPainter& painter, const DokumentIzvestaja& d, int strana, double dpi) {
  if (strana < 0 || strana >= d.brojStrana()) return;
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  // Drawn first, stretched over the whole page, so that the items lie on top of it.
  if (!d.pozadina.isNull()) painter.drawImage(QRectF(QPointF(0, 0), d.velicina), d.pozadina);
  // Undoes the page scale for fonts, whose points the device already converts by its dpi. At 600
  // dpi a 10 pt font is set as 24 pt, which is 200 units, and 200 twips are 10 pt again.
  const double faktorFonta = 1440.0 / dpi;
  QFont poslednji;
  bool imaFont = false;
  QPen olovka;
  const StranaIzvestaja stranaIzvestaja = d.strana(strana);
  for (const StavkaStrane& s : stranaIzvestaja.stavke) {
    // A thickness of zero or less is drawn 10 twips wide, half a point.
    olovka = QPen(s.boja, s.debljina > 0 ? s.debljina : 10.0);
    switch (s.vrsta) {
      case StavkaStrane::Vrsta::Linija:
        painter.setPen(olovka);
        painter.drawLine(s.mesto.topLeft(), s.mesto.bottomRight());
        break;
      case StavkaStrane::Vrsta::Okvir:
        painter.setPen(s.okvir ? QPen(s.bojaOkvira, olovka.widthF()) : QPen(Qt::NoPen));
        painter.setBrush(s.pozadina.isValid() ? QBrush(s.pozadina) : QBrush(Qt::NoBrush));
        painter.drawRect(s.mesto);
        painter.setBrush(Qt::NoBrush);
        break;
      case StavkaStrane::Vrsta::Slika:
        painter.drawImage(s.mesto, s.slika);
        break;
      case StavkaStrane::Vrsta::Tekst: {
        if (s.pozadina.isValid()) painter.fillRect(s.mesto, s.pozadina);
        if (s.okvir) {
          painter.setPen(QPen(s.bojaOkvira, olovka.widthF()));
          painter.setBrush(Qt::NoBrush);
          painter.drawRect(s.mesto);
        }
        // An empty text still gets its background and border, as an empty table cell needs.
        if (s.tekst.isEmpty()) break;
        // Sets the font only when it changes. The comparison uses the unscaled font, and `imaFont`
        // forces the first setting even when that font equals a default QFont.
        if (!imaFont || !(s.font == poslednji)) {
          poslednji = s.font;
          imaFont = true;
          QFont f = s.font;
          f.setPointSizeF(s.font.pointSizeF() * faktorFonta);
          painter.setFont(f);
        }
        painter.setPen(s.boja);
        // A little air inside the box, as a table cell has.
        const QRectF unutra = s.mesto.adjusted(30, 0, -30, 0);
        int zastavice = static_cast<int>(s.poravnanje);
        if (s.prelom) zastavice |= Qt::TextWordWrap;
        painter.drawText(unutra, zastavice, s.tekst);
        break;
      }
    }
  }
}

QByteArray CrtacIzvestaja::xmpMetapodaci(const QString& naslov, const QString& autor) {
  const QString xmp = QStringLiteral(
      "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
      "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
      "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
      "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'"
      " xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmlns:pdf='http://ns.adobe.com/pdf/1.3/'>\n"
      "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>%1</rdf:li></rdf:Alt></dc:title>\n"
      "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>\n"
      "<xmp:CreatorTool>%3</xmp:CreatorTool>\n"
      "<pdf:Producer>%3</pdf:Producer>\n"
      "</rdf:Description>\n"
      "</rdf:RDF>\n"
      "</x:xmpmeta>\n"
      "<?xpacket end='w'?>");
  // The three-argument arg() fills the places in one pass, so a "%2" inside a title stays as it
  // is.
  return xmp.arg(xmlTekst(naslov), xmlTekst(autor), xmlTekst(programTitle())).toUtf8();
}

bool CrtacIzvestaja::snimiPdf(const DokumentIzvestaja& d, const QString& putanja, const QString& naslov,
                              const QString& autor, QString& greska) {
  CeoFajl fajl(putanja);
  if (!fajl.otvori()) {
    greska = fajl.greska();
    return false;
  }
  {
    // The writer lives in its own block so that it is gone before zavrsi() completes the file it
    // writes to.
    QPdfWriter pdf(&fajl);
    // One device unit is then one twip, so both the page scale and the font factor come out as 1.
    pdf.setResolution(1440);
    pdf.setTitle(naslov);
    pdf.setCreator(programTitle());
    pdf.setDocumentXmpMetadata(xmpMetapodaci(naslov, autor));
    pdf.setPageLayout(rasporedStrane(d));
    QPainter painter;
    if (!painter.begin(&pdf)) {
      greska = QStringLiteral("PDF se ne može započeti");
      return false;
    }
    for (int s = 0; s < d.brojStrana(); ++s) {
      // The painter begins on the first page; a break before it would leave a blank sheet.
      if (s > 0) pdf.newPage();
      crtajSve(painter, d, s, pdf.resolution());
    }
    painter.end();
  }
  if (!fajl.zavrsi()) {
    greska = fajl.greska();
    return false;
  }
  return true;
}

bool CrtacIzvestaja::stampaj(const DokumentIzvestaja& d, QPrinter& stampac, const std::function<bool(int)>& napredak,
                             QString& greska) {
  stampac.setFullPage(true);
  stampac.setPageLayout(rasporedStrane(d));
  if (stampac.docName().isEmpty()) stampac.setDocName(d.naslov);
  QPainter painter;
  if (!painter.begin(&stampac)) {
    greska = QStringLiteral("Štampač nije dostupan");
    return false;
  }
  for (int s = 0; s < d.brojStrana(); ++s) {
    // Page numbers are passed 1 based. An abandoned job also returns true and leaves `greska`
    // untouched, since the printer itself did not fail.
    if (napredak && !napredak(s + 1)) {
      stampac.abort();
      painter.end();
      return true;
    }
    if (s > 0) stampac.newPage();
    crtajSve(painter, d, s, stampac.resolution());
  }
  painter.end();
  return true;
}

}  // namespace orsek
