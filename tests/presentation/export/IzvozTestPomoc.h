#pragma once

// Readers for the exported files (the parts of a zip, the cells of an .xlsx
// sheet and of an .ods table) and the sample table the export tests share.

#include "foundation/Money.h"
#include "presentation/export/IzvozTabele.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zip.h>

namespace orsek::test {

/// One entry of a zip archive; empty when the archive or entry is missing.
inline QByteArray ProcitajIzZipa(const QString& putanja, const char* ime) {
  int greska = 0;
  zip_t* z = zip_open(QFile::encodeName(putanja).constData(), ZIP_RDONLY, &greska);
  if (!z) return {};
  QByteArray podaci;
  zip_stat_t st;
  if (zip_stat(z, ime, 0, &st) == 0) {
    if (zip_file_t* f = zip_fopen(z, ime, 0)) {
      podaci.resize(static_cast<qsizetype>(st.size));
      if (zip_fread(f, podaci.data(), st.size) != static_cast<zip_int64_t>(st.size)) podaci.clear();
      zip_fclose(f);
    }
  }
  zip_close(z);
  return podaci;
}

/// A cell of an exported sheet as the tests look at it.
struct CelijaLista {
  QString tekst;       ///< the text, or the number/date value as stored
  QString tip;         ///< "s" text, "n" number, "d" date
  QString format;      ///< number format in spreadsheet notation ("" general)
  QString poravnanje;  ///< "left", "right" or ""
  double velicinaFonta = 0;
  bool siva = false;    ///< grey solid fill
  bool prelom = false;  ///< wrapped text
};

/// Text of an .xlsx string as Excel reads it: "_xHHHH_" is the character
/// with that code.
inline QString RasklopiXlsxTekst(const QString& t) {
  static const QRegularExpression kod(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
  QString rezultat;
  qsizetype od = 0;
  for (auto it = kod.globalMatch(t); it.hasNext();) {
    const auto m = it.next();
    rezultat += t.mid(od, m.capturedStart() - od) + QChar(m.captured(1).toUShort(nullptr, 16));
    od = m.capturedEnd();
  }
  return rezultat + t.mid(od);
}

/// Cells of sheet 1 of an .xlsx by address ("A1").
inline QMap<QString, CelijaLista> ProcitajXlsx(const QString& putanja) {
  // Shared strings.
  QStringList stringovi;
  {
    QXmlStreamReader x(ProcitajIzZipa(putanja, "xl/sharedStrings.xml"));
    QString tekuci;
    while (!x.atEnd()) {
      x.readNext();
      if (x.isStartElement() && x.name() == u"si") tekuci.clear();
      if (x.isStartElement() && x.name() == u"t") tekuci += RasklopiXlsxTekst(x.readElementText());
      if (x.isEndElement() && x.name() == u"si") stringovi << tekuci;
    }
  }
  // Styles: number formats, fonts, fills, cell formats.
  QHash<int, QString> formati{{0, ""}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"}, {49, "@"}};
  QList<double> fontovi;
  QList<bool> sive;
  struct Xf {
    int format = 0, font = 0, fill = 0;
    QString poravnanje;
    bool prelom = false;
  };
  QList<Xf> xfovi;
  {
    QXmlStreamReader x(ProcitajIzZipa(putanja, "xl/styles.xml"));
    QString odeljak;
    while (!x.atEnd()) {
      x.readNext();
      if (!x.isStartElement()) continue;
      const auto a = x.attributes();
      if (x.name() == u"numFmt") formati.insert(a.value("numFmtId").toInt(), a.value("formatCode").toString());
      if (x.name() == u"fonts" || x.name() == u"fills" || x.name() == u"cellXfs" || x.name() == u"cellStyleXfs") {
        odeljak = x.name().toString();
      }
      if (odeljak == u"fonts" && x.name() == u"font") fontovi << 11;
      if (odeljak == u"fonts" && x.name() == u"sz") fontovi.last() = a.value("val").toDouble();
      if (odeljak == u"fills" && x.name() == u"fill") sive << false;
      if (odeljak == u"fills" && x.name() == u"patternFill") sive.last() = a.value("patternType") == u"solid";
      if (odeljak == u"cellXfs" && x.name() == u"xf") {
        xfovi << Xf{a.value("numFmtId").toInt(), a.value("fontId").toInt(), a.value("fillId").toInt(), {}, false};
      }
      if (odeljak == u"cellXfs" && x.name() == u"alignment") {
        xfovi.last().poravnanje = a.value("horizontal").toString();
        xfovi.last().prelom = a.value("wrapText") == u"1";
      }
    }
  }
  QMap<QString, CelijaLista> celije;
  QXmlStreamReader x(ProcitajIzZipa(putanja, "xl/worksheets/sheet1.xml"));
  QString adresa;
  CelijaLista c;
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement() && x.name() == u"c") {
      const auto a = x.attributes();
      adresa = a.value("r").toString();
      c = {};
      const QString t = a.value("t").toString();
      c.tip = t == u"s" ? QStringLiteral("s") : QStringLiteral("n");
      const Xf xf = xfovi.value(a.value("s").toInt());
      c.format = formati.value(xf.format);
      c.poravnanje = xf.poravnanje;
      c.velicinaFonta = fontovi.value(xf.font);
      c.siva = sive.value(xf.fill);
      c.prelom = xf.prelom;
    }
    if (x.isStartElement() && x.name() == u"v") {
      const QString v = x.readElementText();
      c.tekst = c.tip == u"s" ? stringovi.value(v.toInt()) : v;
    }
    if (x.isEndElement() && x.name() == u"c") celije.insert(adresa, c);
  }
  return celije;
}

/// The address of a cell: column from 0, row from 1 ("A1").
inline QString Adresa(int kolona, int red) {
  return QString(QChar(u'A' + kolona)) + QString::number(red);
}

/// Cells of the first table of an .ods by address ("A1"): text as the
/// paragraphs give it (joined by line breaks, blanks and tabs expanded).
inline QMap<QString, CelijaLista> ProcitajOds(const QString& putanja) {
  const QString office = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
  const QByteArray sadrzaj = ProcitajIzZipa(putanja, "content.xml");
  QXmlStreamReader x(sadrzaj);
  QHash<QString, QString> stiloviBroja;  // data style -> format
  struct Stil {
    QString stilBroja, poravnanje;
  };
  QHash<QString, Stil> stilovi;
  QMap<QString, CelijaLista> celije;
  QString stilBroja, imeStila;
  int red = 0, kolona = 0;
  while (!x.atEnd()) {
    x.readNext();
    if (!x.isStartElement()) continue;
    const auto a = x.attributes();
    const auto n = x.name();
    if (n == u"number-style" || n == u"text-style" || n == u"date-style") {
      stilBroja = a.value("style:name").toString();
      stiloviBroja[stilBroja] = n == u"text-style" ? "@" : n == u"date-style" ? "DD.MM.YYYY" : "";
    } else if (n == u"number") {
      const int celih = a.value("number:min-integer-digits").toInt();
      const int decimala = a.value("number:decimal-places").toInt();
      QString f = a.value("number:grouping") == u"true" ? "#,##" + QString(celih, u'0') : QString(celih, u'0');
      if (decimala > 0) f += "." + QString(decimala, u'0');
      stiloviBroja[stilBroja] = f;
    } else if (n == u"style" && a.value("style:family") == u"table-cell") {
      imeStila = a.value("style:name").toString();
      stilovi[imeStila].stilBroja = a.value("style:data-style-name").toString();
    } else if (n == u"paragraph-properties") {
      stilovi[imeStila].poravnanje = a.value("fo:text-align") == u"end" ? "right" : "left";
    } else if (n == u"table-row") {
      ++red;
      kolona = 0;
    } else if (n == u"table-cell") {
      CelijaLista c;
      const QString tip = a.value(office, "value-type").toString();
      c.tip = tip == u"float" ? "n" : tip == u"date" ? "d" : "s";
      const Stil s = stilovi.value(a.value("table:style-name").toString());
      c.format = stiloviBroja.value(s.stilBroja);
      c.poravnanje = s.poravnanje;
      if (tip == u"float") c.tekst = a.value(office, "value").toString();
      if (tip == u"date") c.tekst = a.value(office, "date-value").toString();
      const QString adresa = Adresa(kolona++, red);
      // The paragraphs.
      QStringList pasusi;
      int dubina = 1;
      while (dubina > 0 && !x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
          ++dubina;
          if (x.name() == u"p") pasusi << QString();
          if (x.name() == u"s") pasusi.last() += QString(std::max(1, x.attributes().value("text:c").toInt()), u' ');
          if (x.name() == u"tab") pasusi.last() += u'\t';
        } else if (x.isEndElement()) {
          --dubina;
        } else if (x.isCharacters() && !pasusi.isEmpty()) {
          pasusi.last() += x.text();
        }
      }
      if (tip == u"string") c.tekst = pasusi.join(u'\n');
      if (!tip.isEmpty()) celije.insert(adresa, c);
    }
  }
  return celije;
}

/// Text that tests a value's way through every exporter.
inline const QString kNezgodanTekst = QStringLiteral("Petrović | \"Pera\", ml.\ndrugi  red\t<b>&amp;'x' _x0041_");

/// The table the export tests share: a JMBG and a code read as text, a
/// hidden column, free text, amounts (Money and exact text), a date.
inline TabelaZaIzvoz TabelaPrimera() {
  TabelaZaIzvoz t;
  t.naslov = QStringLiteral("Spisak radnika");
  t.firmaNaziv = QStringLiteral("Primer d.o.o.");
  t.firmaMesto = QStringLiteral("Podgorica");
  t.firmaAdresa = QStringLiteral("Njegoševa 1");
  auto kolona = [](const char* naslov, VrstaPolja vrsta, const char* format = "", int sirina = 110) {
    KolonaIzvoza k;
    k.naslov = QString::fromUtf8(naslov);
    k.vrstaPolja = vrsta;
    k.formatBroja = QString::fromLatin1(format);
    k.sirina = sirina;
    return k;
  };
  t.kolone = {kolona("JMBG", VrstaPolja::Tekst),     kolona("Sifra", VrstaPolja::Tekst),
              kolona("Skriveno", VrstaPolja::Tekst), kolona("Opis", VrstaPolja::Tekst),
              kolona("Iznos", VrstaPolja::Novac),    kolona("Bruto", VrstaPolja::Novac, "#,##0.00"),
              kolona("Datum", VrstaPolja::Ostalo)};
  t.kolone[2].skrivena = true;
  const QList<QVariantList> redovi = {
      {QStringLiteral("0101990123456"), QStringLiteral("007"), QStringLiteral("TAJNA"), kNezgodanTekst,
       QVariant::fromValue(Money::fromRaw(12345000)), QVariant::fromValue(Money::fromRaw(10000002500)),
       QDate(2024, 1, 15)},
      {QStringLiteral("1505985210017"), QStringLiteral("120"), QStringLiteral("TAJNA"), QStringLiteral("obično"),
       QStringLiteral("98765.4321"), QVariant(), QVariant()},
  };
  t.brojRedova = static_cast<int>(redovi.size());
  t.vrednost = [redovi](int red, int kolona) { return redovi[red][kolona]; };
  return t;
}

}  // namespace orsek::test
