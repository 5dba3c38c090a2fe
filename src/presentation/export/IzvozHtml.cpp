// The HTML export: one table for publishing on a web page.

#include "presentation/export/IzvozPomoc.h"
#include "presentation/export/IzvozTabele.h"

namespace orsek {

namespace {

using izvoz::IzlaznaKolona;

// Every character that could end a text or an attribute is escaped; a line
// break inside a cell stays visible as a break.
QString html(const QString& tekst) {
  QString t;
  // An eighth of extra room covers a few escapes without growing the string again.
  t.reserve(tekst.size() + tekst.size() / 8);
  // Cleaning comes first, so the loop and its look-ahead work on the cleaned text.
  const QString cist = izvoz::BezNedozvoljenihZnakova(tekst);
  for (qsizetype i = 0; i < cist.size(); ++i) {
    const QChar c = cist[i];
    switch (c.unicode()) {
      case u'&':
        t += QLatin1String("&amp;");
        break;
      case u'<':
        t += QLatin1String("&lt;");
        break;
      case u'>':
        t += QLatin1String("&gt;");
        break;
      case u'"':
        t += QLatin1String("&quot;");
        break;
      case u'\'':
        t += QLatin1String("&#39;");
        break;
      case u'\r':
        // Skips the second half of a Windows line end, so "a\r\nb" gives one break, not two.
        if (i + 1 < cist.size() && cist[i + 1] == u'\n') ++i;
        t += QLatin1String("<br>");
        break;
      case u'\n':
        t += QLatin1String("<br>");
        break;
      default:
        t += c;
    }
  }
  return t;
}

// The result begins with a blank because it is glued straight onto "<td"; a column without
// alignment adds nothing and gives a plain "<td>".
QString poravnanje(const FormatKolone& f) {
  switch (f.poravnanje) {
    case Poravnanje::Levo:
      return QStringLiteral(" style=\"text-align:left\"");
    case Poravnanje::Desno:
      return QStringLiteral(" style=\"text-align:right\"");
    case Poravnanje::Nijedno:
      break;
  }
  return {};
}

}  // namespace

// Builds the whole page as one string and saves it in a single step at the end. Captions, title
// and values all pass through html() before they reach the markup.
IshodIzvoza ExportUHtml(const TabelaZaIzvoz& tabela, const QString& putanja, bool otvori) {
  const QList<IzlaznaKolona> kolone = izvoz::IzlazneKolone(tabela, &FormatKoloneExcel);
  const izvoz::CitacRedova citac(tabela);
  const QString naslov = tabela.efektivniNaslov();

  QString t;
  t += QLatin1String("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>");
  t += html(naslov);
  t += QLatin1String("</title>\n</head>\n<body>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n");
  // An empty title leaves out the caption, while the title element in the head is still written.
  if (!naslov.isEmpty()) t += QLatin1String("<caption>") + html(naslov) + QLatin1String("</caption>\n");
  t += QLatin1String("<tr>");
  for (const IzlaznaKolona& ik : kolone) t += QLatin1String("<th>") + html(ik.kolona->naslov) + QLatin1String("</th>");
  t += QLatin1String("</tr>\n");
  for (int r = 0; r < citac.brojRedova(); ++r) {
    t += QLatin1String("<tr>");
    for (const IzlaznaKolona& ik : kolone) {
      // The value is first turned into text by the column's format and only then escaped.
      t += QLatin1String("<td") + poravnanje(ik.format) + u'>' +
           html(izvoz::TekstVrednosti(citac.vrednost(r, ik.indeks), ik.format)) + QLatin1String("</td>");
    }
    t += QLatin1String("</tr>\n");
  }
  t += QLatin1String("</table>\n</body>\n</html>\n");

  // An empty text from SnimiCeoFajl means success; the file is opened only after that.
  if (const QString razlog = SnimiCeoFajl(putanja, t.toUtf8()); !razlog.isEmpty()) return {false, razlog};
  izvoz::OtvoriIzvoz(putanja, otvori);
  return {true, {}};
}

}  // namespace orsek
