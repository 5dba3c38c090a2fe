// The Calc export: an OpenDocument spreadsheet (.ods), a zip of the document's
// XML parts made in memory with libzip and written whole.

#include "foundation/Paths.h"
#include "presentation/export/IzvozPomoc.h"
#include "presentation/export/IzvozTabele.h"

#include <QHash>
#include <QXmlStreamWriter>

#include <zip.h>

#include <algorithm>

namespace orsek {

namespace {

using izvoz::Celija;
using izvoz::IzlaznaKolona;

// Elements are written with these full names; the short prefixes are bound to them in
// pocniDokument.
const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kNumber = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0");
const QString kFo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
const QString kMeta = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:meta:1.0");
const QString kManifest = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
const QString kVerzija = QStringLiteral("1.2");
// Used twice: as the content of the "mimetype" part and as the type of the root entry in the
// manifest.
const QByteArray kMimeTip = QByteArrayLiteral("application/vnd.oasis.opendocument.spreadsheet");

// Counted from zero, so it must equal the number of single-cell rows that sadrzajDokumenta writes
// above the captions.
constexpr int kRedKolona = 5;  // the sixth row: captions; the rows follow
constexpr qint64 kNajviseRedova = 1048576;
constexpr qint64 kNajviseKolona = 16384;
// pisiStilBroja recognises these two by exact text, and celijaReda hands them to dates whose
// column has no date format.
const QString kDatumFormat = QStringLiteral("DD.MM.YYYY");
const QString kDatumVremeFormat = QStringLiteral("DD.MM.YYYY HH:MM:SS");

// Starts a part and leaves its root element open; the caller closes it. The namespaces are
// declared before the root is started so that they land on the root and hold for the whole part.
void pocniDokument(QXmlStreamWriter& x, const QString& koren) {
  x.setAutoFormatting(false);
  x.writeStartDocument();
  x.writeNamespace(kOffice, QStringLiteral("office"));
  x.writeNamespace(kStyle, QStringLiteral("style"));
  x.writeNamespace(kText, QStringLiteral("text"));
  x.writeNamespace(kTable, QStringLiteral("table"));
  x.writeNamespace(kNumber, QStringLiteral("number"));
  x.writeNamespace(kFo, QStringLiteral("fo"));
  x.writeNamespace(kMeta, QStringLiteral("meta"));
  x.writeStartElement(kOffice, koren);
  x.writeAttribute(kOffice, QStringLiteral("version"), kVerzija);
}

// The number style of a format in spreadsheet notation (see FormatKolone).
void pisiStilBroja(QXmlStreamWriter& x, const QString& ime, const QString& format) {
  // The text format has no digits to describe, so its style just passes the cell's text through.
  if (format == QLatin1String("@")) {
    x.writeStartElement(kNumber, QStringLiteral("text-style"));
    x.writeAttribute(kStyle, QStringLiteral("name"), ime);
    x.writeEmptyElement(kNumber, QStringLiteral("text-content"));
    x.writeEndElement();
    return;
  }
  if (format == kDatumFormat || format == kDatumVremeFormat) {
    x.writeStartElement(kNumber, QStringLiteral("date-style"));
    x.writeAttribute(kStyle, QStringLiteral("name"), ime);
    // Attributes written after an empty element still belong to it, until the next element or text
    // is written. The long form gives two-digit days and months and a four-digit year.
    auto deo = [&x](const char* element) {
      x.writeEmptyElement(kNumber, QLatin1String(element));
      x.writeAttribute(kNumber, QStringLiteral("style"), QStringLiteral("long"));
    };
    auto znak = [&x](const QString& t) { x.writeTextElement(kNumber, QStringLiteral("text"), t); };
    deo("day");
    znak(QStringLiteral("."));
    deo("month");
    znak(QStringLiteral("."));
    deo("year");
    if (format == kDatumVremeFormat) {
      znak(QStringLiteral(" "));
      deo("hours");
      znak(QStringLiteral(":"));
      deo("minutes");
      znak(QStringLiteral(":"));
      deo("seconds");
    }
    x.writeEndElement();
    return;
  }
  // "0.00", "#,##0.00", "0", "0000000000000": grouping, decimals and the
  // least number of whole digits.
  const qsizetype tacka = format.indexOf(u'.');
  const QString celi = tacka < 0 ? format : format.left(tacka);
  // For "#,##0.00" the point is at 5 and the length is 8, so the whole part is "#,##0" and there
  // are 8 - 5 - 1 = 2 decimals. One zero in the whole part gives one least digit, and the comma
  // turns grouping on.
  const int decimale = tacka < 0 ? 0 : static_cast<int>(format.size() - tacka - 1);
  x.writeStartElement(kNumber, QStringLiteral("number-style"));
  x.writeAttribute(kStyle, QStringLiteral("name"), ime);
  x.writeEmptyElement(kNumber, QStringLiteral("number"));
  x.writeAttribute(kNumber, QStringLiteral("decimal-places"), QString::number(decimale));
  // The floor of 1 matters for a whole part without zeros, such as "#", which would otherwise
  // count 0 digits.
  x.writeAttribute(kNumber, QStringLiteral("min-integer-digits"),
                   QString::number(std::max<qsizetype>(1, celi.count(u'0'))));
  if (celi.contains(u',')) x.writeAttribute(kNumber, QStringLiteral("grouping"), QStringLiteral("true"));
  x.writeEndElement();
}

// Text of a cell as paragraphs: a line break starts a new paragraph; blanks
// that XML would fold together and tabs are written as their elements.
void pisiTekstCelije(QXmlStreamWriter& x, const QString& tekst) {
  QString t = izvoz::BezNedozvoljenihZnakova(tekst);
  // The pair must be replaced before the single '\r', or each Windows line end would become two
  // paragraph breaks.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(u'\r', u'\n');
  for (const QString& red : t.split(u'\n')) {
    x.writeStartElement(kText, QStringLiteral("p"));
    QString deo;
    // Collected text has to go out before a tab or blank element is written, else the two would
    // change places.
    auto isprazni = [&]() {
      if (!deo.isEmpty()) x.writeCharacters(deo);
      deo.clear();
    };
    // The loop header does not advance; each branch moves i itself, the blank branch by a whole
    // run.
    for (qsizetype i = 0; i < red.size();) {
      const QChar c = red[i];
      if (c == u'\t') {
        isprazni();
        x.writeEmptyElement(kText, QStringLiteral("tab"));
        ++i;
      } else if (c == u' ') {
        qsizetype n = 0;
        while (i + n < red.size() && red[i + n] == u' ') ++n;
        // One blank between words stays a blank; any other run is counted.
        const bool izmedju = i > 0 && red[i - 1] != u'\t';
        if (izmedju) deo += u' ';
        // For "a", three blanks and "b", one blank is written as text and the element counts the
        // other 2. The same three blanks at the start of a line or after a tab are all counted, so
        // the element says 3.
        const qsizetype ostatak = izmedju ? n - 1 : n;
        if (ostatak > 0) {
          isprazni();
          x.writeEmptyElement(kText, QStringLiteral("s"));
          // An element without a count stands for one blank.
          if (ostatak > 1) x.writeAttribute(kText, QStringLiteral("c"), QString::number(ostatak));
        }
        i += n;
      } else {
        deo += c;
        ++i;
      }
    }
    isprazni();
    x.writeEndElement();
  }
}

// Empty text gives a cell without a value type, so it stays blank instead of holding an empty
// string; a style is kept all the same.
void pisiTekstualnuCeliju(QXmlStreamWriter& x, const QString& tekst, const QString& stil = {}) {
  x.writeStartElement(kTable, QStringLiteral("table-cell"));
  if (!stil.isEmpty()) x.writeAttribute(kTable, QStringLiteral("style-name"), stil);
  if (!tekst.isEmpty()) {
    x.writeAttribute(kOffice, QStringLiteral("value-type"), QStringLiteral("string"));
    pisiTekstCelije(x, tekst);
  }
  x.writeEndElement();
}

void pisiRedSJednomCelijom(QXmlStreamWriter& x, const QString& tekst) {
  x.writeStartElement(kTable, QStringLiteral("table-row"));
  pisiTekstualnuCeliju(x, tekst);
  x.writeEndElement();
}

// Written with a decimal point and three places: 2.1 becomes "2.100cm".
QString uCm(double cm) {
  return QString::number(cm, 'f', 3) + QStringLiteral("cm");
}

// Cell styles by number format and alignment, each made once.
class StiloviCelija {
 public:
  // Gives the style name for a pair of format and alignment, making the name on first use: "ce1",
  // "ce2" and so on. An empty result means that the cell needs no style of its own.
  QString stil(const QString& format, Poravnanje poravnanje) {
    if (format.isEmpty() && poravnanje == Poravnanje::Nijedno) return {};
    // The control character keeps the two halves of the key apart.
    const QString kljuc = format + u'\x1f' + QString::number(static_cast<int>(poravnanje));
    if (const auto it = m_stilovi.constFind(kljuc); it != m_stilovi.constEnd()) return it.value();
    const QString ime = QStringLiteral("ce%1").arg(m_redosled.size() + 1);
    m_stilovi.insert(kljuc, ime);
    m_redosled.append({ime, format, poravnanje});
    return ime;
  }

  // Number styles go out first, one for each distinct format, and the cell styles then refer to
  // them by name. Two cell styles that share a format and differ only in alignment both point to
  // the same number style, for example "N1".
  void pisi(QXmlStreamWriter& x) const {
    QHash<QString, QString> stiloviBroja;
    for (const Stil& s : m_redosled) {
      if (s.format.isEmpty() || stiloviBroja.contains(s.format)) continue;
      const QString ime = QStringLiteral("N%1").arg(stiloviBroja.size() + 1);
      stiloviBroja.insert(s.format, ime);
      pisiStilBroja(x, ime, s.format);
    }
    for (const Stil& s : m_redosled) {
      x.writeStartElement(kStyle, QStringLiteral("style"));
      x.writeAttribute(kStyle, QStringLiteral("name"), s.ime);
      x.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("table-cell"));
      x.writeAttribute(kStyle, QStringLiteral("parent-style-name"), QStringLiteral("Default"));
      if (!s.format.isEmpty())
        x.writeAttribute(kStyle, QStringLiteral("data-style-name"), stiloviBroja.value(s.format));
      if (s.poravnanje != Poravnanje::Nijedno) {
        x.writeEmptyElement(kStyle, QStringLiteral("table-cell-properties"));
        x.writeAttribute(kStyle, QStringLiteral("text-align-source"), QStringLiteral("fix"));
        x.writeAttribute(kStyle, QStringLiteral("repeat-content"), QStringLiteral("false"));
        x.writeEmptyElement(kStyle, QStringLiteral("paragraph-properties"));
        // Nijedno was excluded above, so whatever is not left here is right.
        x.writeAttribute(kFo, QStringLiteral("text-align"),
                         s.poravnanje == Poravnanje::Levo ? QStringLiteral("start") : QStringLiteral("end"));
      }
      x.writeEndElement();
    }
  }

 private:
  struct Stil {
    QString ime;
    QString format;
    Poravnanje poravnanje;
  };
  // Finds a name by its key; the list below keeps the order of first use, which sets the numbering
  // and the order of writing.
  QHash<QString, QString> m_stilovi;
  QList<Stil> m_redosled;
};

// A finished archive, or why it could not be made.
struct Sadrzaj {
  QByteArray bajtovi;
  QString greska;
};

// A cell of the sheet's rows with the style it gets.
struct StilizovanaCelija {
  Celija celija;
  QString stil;
};

// Called twice for each cell, once to collect styles and widths and once to write. Both calls must
// reach the same format and alignment, because the second one relies on a style that has already
// been written.
StilizovanaCelija celijaReda(const izvoz::CitacRedova& citac, int red, const IzlaznaKolona& ik,
                             StiloviCelija& stilovi) {
  StilizovanaCelija sc{izvoz::RazvrstajVrednost(citac.vrednost(red, ik.indeks), ik.format), {}};
  QString format = ik.format.formatBroja;
  // A date in a column without a date format gets one, else it shows as a number.
  if (sc.celija.vrsta == Celija::Vrsta::Datum && !format.contains(u'Y')) {
    format = sc.celija.imaVreme ? kDatumVremeFormat : kDatumFormat;
  }
  sc.stil = stilovi.stil(format, ik.format.poravnanje);
  return sc;
}

// Length in characters, used only to estimate the column width. Dates count as their displayed
// form: 10 for "DD.MM.YYYY" and 19 with the time. A text of several lines counts its longest line,
// and a number its plain text without grouping.
qsizetype duzinaPrikaza(const Celija& c) {
  switch (c.vrsta) {
    case Celija::Vrsta::Prazna:
      return 0;
    case Celija::Vrsta::Broj:
      return c.tekst.size();
    case Celija::Vrsta::Datum:
      return c.imaVreme ? 19 : 10;
    case Celija::Vrsta::Tekst: {
      qsizetype n = 0;
      for (const QString& red : c.tekst.split(u'\n')) n = std::max(n, red.size());
      return n;
    }
  }
  return 0;
}

// Numbers and dates carry a typed value in an attribute next to the readable paragraph. An empty
// cell gets neither, but keeps its style.
void pisiCeliju(QXmlStreamWriter& x, const StilizovanaCelija& sc) {
  const Celija& c = sc.celija;
  if (c.vrsta == Celija::Vrsta::Tekst) {
    pisiTekstualnuCeliju(x, c.tekst, sc.stil);
    return;
  }
  x.writeStartElement(kTable, QStringLiteral("table-cell"));
  if (!sc.stil.isEmpty()) x.writeAttribute(kTable, QStringLiteral("style-name"), sc.stil);
  if (c.vrsta == Celija::Vrsta::Broj) {
    x.writeAttribute(kOffice, QStringLiteral("value-type"), QStringLiteral("float"));
    x.writeAttribute(kOffice, QStringLiteral("value"), c.tekst);
    x.writeTextElement(kText, QStringLiteral("p"), c.tekst);
  } else if (c.vrsta == Celija::Vrsta::Datum) {
    // The attribute needs the ISO form whatever the column shows; the day-first look comes from
    // the cell's style.
    const QString vrednost =
        c.imaVreme ? c.datum.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : c.datum.date().toString(Qt::ISODate);
    x.writeAttribute(kOffice, QStringLiteral("value-type"), QStringLiteral("date"));
    x.writeAttribute(kOffice, QStringLiteral("date-value"), vrednost);
    x.writeTextElement(kText, QStringLiteral("p"), vrednost);
  }
  x.writeEndElement();
}

// Makes the content part in two passes over the same rows, first measuring and collecting, then
// writing.
QByteArray sadrzajDokumenta(const TabelaZaIzvoz& tabela, const QList<IzlaznaKolona>& kolone,
                            const izvoz::CitacRedova& citac) {
  // A first pass over the rows finds the cell styles in use and how wide
  // each column's content is; the styles and widths come before the rows.
  StiloviCelija stilovi;
  QList<qsizetype> najduzi(kolone.size(), 0);
  // The caption's length is the starting point, so a column is measured by its caption even when
  // there are no rows.
  for (int k = 0; k < kolone.size(); ++k) najduzi[k] = kolone[k].kolona->naslov.size();
  for (int r = 0; r < citac.brojRedova(); ++r) {
    for (int k = 0; k < kolone.size(); ++k) {
      // The call also registers the cell's style in stilovi, which is why it is made even for
      // cells that cannot widen the column.
      najduzi[k] = std::max(najduzi[k], duzinaPrikaza(celijaReda(citac, r, kolone[k], stilovi).celija));
    }
  }

  QByteArray xml;
  QXmlStreamWriter x(&xml);
  pocniDokument(x, QStringLiteral("document-content"));
  x.writeStartElement(kOffice, QStringLiteral("automatic-styles"));
  for (int k = 0; k < kolone.size(); ++k) {
    x.writeStartElement(kStyle, QStringLiteral("style"));
    // Names count from 1 in output order and must match those given to the table's column elements
    // below.
    x.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("co%1").arg(k + 1));
    x.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("table-column"));
    x.writeEmptyElement(kStyle, QStringLiteral("table-column-properties"));
    // The grid's first column keeps its width (1.4 times the grid's twips,
    // read as hundredths of a millimetre); the others fit their content.
    if (kolone[k].indeks == 0 && kolone[k].kolona->sirina > 0) {
      // A grid width of 100 gives 100 * 15 * 1.4 / 1000 = 2.1 cm.
      x.writeAttribute(kStyle, QStringLiteral("column-width"), uCm(kolone[k].kolona->sirina * 15 * 1.4 / 1000.0));
    } else {
      x.writeAttribute(kStyle, QStringLiteral("column-width"),
                       uCm(std::clamp(0.4 + 0.21 * static_cast<double>(najduzi[k]), 1.0, 15.0)));
      x.writeAttribute(kStyle, QStringLiteral("use-optimal-column-width"), QStringLiteral("true"));
    }
    x.writeEndElement();
  }
  // Has to follow the first pass: a style first met while the rows are written would be named in a
  // cell but not defined.
  stilovi.pisi(x);
  x.writeEndElement();

  x.writeStartElement(kOffice, QStringLiteral("body"));
  x.writeStartElement(kOffice, QStringLiteral("spreadsheet"));
  x.writeStartElement(kTable, QStringLiteral("table"));
  x.writeAttribute(kTable, QStringLiteral("name"), QStringLiteral("Tabela"));
  for (int k = 0; k < kolone.size(); ++k) {
    x.writeEmptyElement(kTable, QStringLiteral("table-column"));
    x.writeAttribute(kTable, QStringLiteral("style-name"), QStringLiteral("co%1").arg(k + 1));
  }
  // The table still gets one column element when no column is exported.
  if (kolone.isEmpty()) x.writeEmptyElement(kTable, QStringLiteral("table-column"));
  // Five rows stand above the captions, two of them blank; adding or removing one means changing
  // kRedKolona, which the row limit is counted from.
  pisiRedSJednomCelijom(x, tabela.firmaNaziv);
  pisiRedSJednomCelijom(x, izvoz::DrugiRedFirme(tabela));
  pisiRedSJednomCelijom(x, QString());
  pisiRedSJednomCelijom(x, tabela.efektivniNaslov());
  pisiRedSJednomCelijom(x, QString());

  x.writeStartElement(kTable, QStringLiteral("table-row"));
  for (const IzlaznaKolona& ik : kolone) pisiTekstualnuCeliju(x, ik.kolona->naslov);
  x.writeEndElement();
  for (int r = 0; r < citac.brojRedova(); ++r) {
    x.writeStartElement(kTable, QStringLiteral("table-row"));
    // The styles are looked up again by the same keys, so this pass gets the names already written
    // above.
    for (const IzlaznaKolona& ik : kolone) pisiCeliju(x, celijaReda(citac, r, ik, stilovi));
    x.writeEndElement();
  }
  x.writeEndElement();  // table
  x.writeEndElement();  // spreadsheet
  x.writeEndElement();  // body
  // Closes the root element that pocniDokument opened.
  x.writeEndElement();
  x.writeEndDocument();
  return xml;
}

// Defines the "Default" cell style, which every style written by StiloviCelija names as its
// parent.
QByteArray stiloviDokumenta() {
  QByteArray xml;
  QXmlStreamWriter x(&xml);
  pocniDokument(x, QStringLiteral("document-styles"));
  x.writeStartElement(kOffice, QStringLiteral("styles"));
  x.writeEmptyElement(kStyle, QStringLiteral("default-style"));
  x.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("table-cell"));
  x.writeEmptyElement(kStyle, QStringLiteral("style"));
  x.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("Default"));
  x.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("table-cell"));
  x.writeEndElement();
  x.writeEndElement();
  x.writeEndDocument();
  return xml;
}

// The only entry is the program's title, given as the generator of the document.
QByteArray metaPodaci() {
  QByteArray xml;
  QXmlStreamWriter x(&xml);
  pocniDokument(x, QStringLiteral("document-meta"));
  x.writeStartElement(kOffice, QStringLiteral("meta"));
  x.writeTextElement(kMeta, QStringLiteral("generator"), programTitle());
  x.writeEndElement();
  x.writeEndElement();
  x.writeEndDocument();
  return xml;
}

// Lists the parts with their types. It does not start through pocniDokument because its root is in
// the manifest namespace, not the office one. The paths must match the part names in
// ExportUooCalc.
QByteArray manifest() {
  QByteArray xml;
  QXmlStreamWriter x(&xml);
  x.writeStartDocument();
  x.writeNamespace(kManifest, QStringLiteral("manifest"));
  x.writeStartElement(kManifest, QStringLiteral("manifest"));
  x.writeAttribute(kManifest, QStringLiteral("version"), kVerzija);
  auto unos = [&x](const QString& putanja, const QString& tip) {
    x.writeEmptyElement(kManifest, QStringLiteral("file-entry"));
    x.writeAttribute(kManifest, QStringLiteral("full-path"), putanja);
    // Only the root entry, which stands for the whole document, carries the version.
    if (putanja == QLatin1String("/")) x.writeAttribute(kManifest, QStringLiteral("version"), kVerzija);
    x.writeAttribute(kManifest, QStringLiteral("media-type"), tip);
  };
  unos(QStringLiteral("/"), QString::fromLatin1(kMimeTip));
  unos(QStringLiteral("content.xml"), QStringLiteral("text/xml"));
  unos(QStringLiteral("styles.xml"), QStringLiteral("text/xml"));
  unos(QStringLiteral("meta.xml"), QStringLiteral("text/xml"));
  x.writeEndElement();
  x.writeEndDocument();
  return xml;
}

QString opisZipGreske(zip_error_t* greska) {
  return QString::fromUtf8(zip_error_strerror(greska));
}

// The archive in memory: "mimetype" first and stored, then the parts.
Sadrzaj zapakuj(const QList<std::pair<QByteArray, QByteArray>>& delovi) {
  zip_error_t greska;
  zip_error_init(&greska);
  // Starts as an empty buffer that libzip fills when the archive is closed.
  zip_source_t* izvor = zip_source_buffer_create(nullptr, 0, 0, &greska);
  if (!izvor) {
    Sadrzaj s{{}, opisZipGreske(&greska)};
    zip_error_fini(&greska);
    return s;
  }
  // Takes a second reference, since the archive gives up its own when it is closed or discarded
  // and the bytes are read from the source after that.
  zip_source_keep(izvor);
  zip_t* arhiva = zip_open_from_source(izvor, ZIP_TRUNCATE, &greska);
  if (!arhiva) {
    Sadrzaj s{{}, opisZipGreske(&greska)};
    zip_source_free(izvor);
    zip_error_fini(&greska);
    return s;
  }
  zip_error_fini(&greska);

  // For failures while the archive is open: it is dropped without being written, then our own
  // reference to the source is released.
  auto neuspeh = [&](const QString& razlog) {
    zip_discard(arhiva);
    zip_source_free(izvor);
    return Sadrzaj{{}, razlog};
  };
  for (const auto& [ime, podaci] : delovi) {
    // The last argument 0 means that libzip does not take over the memory. It reads the bytes only
    // when the archive is closed, so the parts must stay alive and unchanged until then.
    zip_source_t* deo = zip_source_buffer(arhiva, podaci.constData(), static_cast<zip_uint64_t>(podaci.size()), 0);
    if (!deo) return neuspeh(QString::fromUtf8(zip_strerror(arhiva)));
    const zip_int64_t indeks = zip_file_add(arhiva, ime.constData(), deo, ZIP_FL_ENC_UTF_8);
    if (indeks < 0) {
      // A part belongs to the archive only once it has been added; after a failed add it must be
      // freed here.
      zip_source_free(deo);
      return neuspeh(QString::fromUtf8(zip_strerror(arhiva)));
    }
    // Storing the type uncompressed, in the first entry, lets a reader recognise the document from
    // the bytes at its start.
    const zip_int32_t metod = ime == "mimetype" ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    if (zip_set_file_compression(arhiva, static_cast<zip_uint64_t>(indeks), metod, 0) != 0) {
      return neuspeh(QString::fromUtf8(zip_strerror(arhiva)));
    }
  }
  // The parts are compressed and written here, so most data errors show up only now. A failed
  // close leaves the archive open, hence the discard in neuspeh.
  if (zip_close(arhiva) != 0) return neuspeh(QString::fromUtf8(zip_strerror(arhiva)));

  Sadrzaj s;
  zip_stat_t stat;
  zip_stat_init(&stat);
  // The finished size is known only after the close, and the source has to be opened before it can
  // be read.
  if (zip_source_stat(izvor, &stat) != 0 || zip_source_open(izvor) != 0) {
    s.greska = opisZipGreske(zip_source_error(izvor));
    zip_source_free(izvor);
    return s;
  }
  s.bajtovi.resize(static_cast<qsizetype>(stat.size));
  // A short read counts as a failure, and the buffer is emptied so that no partial archive goes
  // out with the error.
  if (zip_source_read(izvor, s.bajtovi.data(), stat.size) != static_cast<zip_int64_t>(stat.size)) {
    s.greska = opisZipGreske(zip_source_error(izvor));
    s.bajtovi.clear();
  }
  zip_source_close(izvor);
  zip_source_free(izvor);
  return s;
}

}  // namespace

// Checks the sheet's limits before any part is made, builds the archive in memory and touches the
// target file only when the archive is complete.
IshodIzvoza ExportUooCalc(const TabelaZaIzvoz& tabela, const QString& putanja, bool otvori) {
  const QList<IzlaznaKolona> kolone = izvoz::IzlazneKolone(tabela, &FormatKoloneCalc);
  const izvoz::CitacRedova citac(tabela);
  if (kolone.size() > kNajviseKolona) {
    return {false, QStringLiteral("Tabela ima više kolona nego što list može da primi.")};
  }
  // Besides the data there are the rows above the captions and the caption row itself: 1048570
  // data rows make 1048570 + 5 + 1 = 1048576 and still fit, one more is refused.
  if (citac.brojRedova() + kRedKolona + 1 > kNajviseRedova) {
    return {false, QStringLiteral("Tabela ima više redova nego što list može da primi.")};
  }
  // The order of this list is the order in the archive, so "mimetype" must stay first.
  const Sadrzaj arhiva = zapakuj({{"mimetype", kMimeTip},
                                  {"content.xml", sadrzajDokumenta(tabela, kolone, citac)},
                                  {"styles.xml", stiloviDokumenta()},
                                  {"meta.xml", metaPodaci()},
                                  {"META-INF/manifest.xml", manifest()}});
  // An empty error text is the sign of success here, as it is for SnimiCeoFajl below.
  if (!arhiva.greska.isEmpty()) return {false, arhiva.greska};
  if (const QString razlog = SnimiCeoFajl(putanja, arhiva.bajtovi); !razlog.isEmpty()) return {false, razlog};
  izvoz::OtvoriIzvoz(putanja, otvori);
  return {true, {}};
}

}  // namespace orsek
