/*
 * Reads XML report definitions into DefinicijaIzvestaja values that are looked up by name in any
 * letter case. ucitaj with a path alone and ucitajTekst parse everything at once; ucitaj with a
 * first report lets deloviFajla cut the text into byte ranges, parses the one wanted and leaves
 * the rest in m_delovi until izvestaj asks for them. When the scan gives up or that first part
 * fails, the whole text goes through procitaj instead. Parser builds one definition from one
 * Report element on either path. The maps, the name order and the error fields are shared state
 * that each new load clears.
 */
#include "presentation/report/CitacDefinicija.h"

#include <QFile>
#include <QPageSize>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>

namespace orsek {

namespace {

// A missing attribute and an empty one both come back as an empty string, so callers treat them
// alike as not given.
QString atribut(const QXmlStreamReader& xml, const char* ime) {
  return xml.attributes().value(QLatin1String(ime)).toString();
}

// The default counts only for an empty text. Any other word outside the list is false, so
// visible="x" hides an element.
bool daNe(const QString& tekst, bool podrazumevano) {
  if (tekst.isEmpty()) return podrazumevano;
  const QString t = tekst.trimmed().toLower();
  return t == u"1" || t == u"true" || t == u"yes" || t == u"da";
}

// Reads a length attribute; a malformed one is a fault of the file.
bool duzina(const QXmlStreamReader& xml, const char* ime, double& cilj, QString& greska) {
  const QString tekst = atribut(xml, ime);
  // A missing length leaves cilj untouched, so whatever the caller put there beforehand is the
  // default.
  if (tekst.isEmpty()) return true;
  const auto vrednost = duzinaUTvipima(tekst);
  if (!vrednost) {
    greska = QStringLiteral("neispravna dužina %1=\"%2\"").arg(QLatin1String(ime), tekst);
    return false;
  }
  cilj = *vrednost;
  return true;
}

// Unlike a bad length, an unreadable colour is no error and quietly gives the default.
QColor boja(const QString& tekst, const QColor& podrazumevana) {
  if (tekst.isEmpty()) return podrazumevana;
  const QColor c = QColor::fromString(tekst);
  return c.isValid() ? c : podrazumevana;
}

// Font attributes of an element on top of the inherited font.
QFont font(const QXmlStreamReader& xml, const QFont& osnova) {
  // Fonts are inherited from report to section to field, and each attribute replaces only its own
  // property. A size that is no number, or not above 0, is ignored, while bold="0" switches an
  // inherited bold off.
  QFont f = osnova;
  const QString ime = atribut(xml, "font");
  if (!ime.isEmpty()) f.setFamily(ime);
  bool ok = false;
  const double velicina = atribut(xml, "size").toDouble(&ok);
  if (ok && velicina > 0) f.setPointSizeF(velicina);
  const QString bold = atribut(xml, "bold");
  if (!bold.isEmpty()) f.setBold(daNe(bold, false));
  const QString italic = atribut(xml, "italic");
  if (!italic.isEmpty()) f.setItalic(daNe(italic, false));
  const QString underline = atribut(xml, "underline");
  if (!underline.isEmpty()) f.setUnderline(daNe(underline, false));
  return f;
}

Qt::Alignment poravnanje(const QXmlStreamReader& xml, VrstaPoljaIzvestaja vrsta) {
  Qt::Alignment horizontalno = Qt::AlignLeft;
  const QString h = atribut(xml, "align").toLower();
  if (h == u"center")
    horizontalno = Qt::AlignHCenter;
  else if (h == u"right")
    horizontalno = Qt::AlignRight;
  else if (h == u"justify")
    horizontalno = Qt::AlignJustify;
  // Text is centred vertically unless told otherwise, other kinds sit at the top. An unknown align
  // or valign value falls back to these defaults without an error.
  Qt::Alignment vertikalno = vrsta == VrstaPoljaIzvestaja::Tekst ? Qt::AlignVCenter : Qt::AlignTop;
  const QString v = atribut(xml, "valign").toLower();
  if (v == u"top")
    vertikalno = Qt::AlignTop;
  else if (v == u"bottom")
    vertikalno = Qt::AlignBottom;
  else if (v == u"middle" || v == u"center")
    vertikalno = Qt::AlignVCenter;
  return horizontalno | vertikalno;
}

// Reads a single Report element. The reader must stand on its start tag; each reading method
// returns true with its element's data taken and false once an error is raised on the reader. The
// stream is only referenced, so it has to outlive the parser.
class Parser {
 public:
  explicit Parser(QXmlStreamReader& xml) : m_xml(xml) {}

  bool izvestaj(DefinicijaIzvestaja& d) {
    d.ime = atribut(m_xml, "name");
    d.naslov = atribut(m_xml, "title");
    if (d.ime.isEmpty()) return greska(QStringLiteral("izveštaj bez imena"));
    d.font = QFont(QStringLiteral("DejaVu Sans"));
    d.font.setPointSizeF(9);
    // The numbers 0 to 4 belong to the fixed sections; group sections are numbered from 5 on.
    d.detalj = novaSekcija(QStringLiteral("Detail"), 0);
    d.zaglavljeIzvestaja = novaSekcija(QStringLiteral("ReportHeader"), 1);
    d.podnozjeIzvestaja = novaSekcija(QStringLiteral("ReportFooter"), 2);
    d.zaglavljeStrane = novaSekcija(QStringLiteral("PageHeader"), 3);
    d.podnozjeStrane = novaSekcija(QStringLiteral("PageFooter"), 4);
    while (m_xml.readNextStartElement()) {
      const auto ime = m_xml.name();
      if (ime == u"Page") {
        if (!strana(d.strana)) return false;
        // Attributes are gone once the reader moves on, so this must come before
        // skipCurrentElement. strana reads only attributes and leaves the reader on the Page tag.
        d.slikaStrane = atribut(m_xml, "picture");
        m_xml.skipCurrentElement();
      } else if (ime == u"Font") {
        // Applies only to the sections and groups that come later in the file, since each takes
        // d.font as it stands when it is read.
        d.font = font(m_xml, d.font);
        m_xml.skipCurrentElement();
      } else if (ime == u"Data") {
        if (!podaci(d)) return false;
      } else if (ime == u"Section") {
        const QString vrsta = atribut(m_xml, "type");
        SekcijaIzvestaja* s = nullptr;
        if (vrsta.compare(u"Detail", Qt::CaseInsensitive) == 0)
          s = &d.detalj;
        else if (vrsta.compare(u"ReportHeader", Qt::CaseInsensitive) == 0)
          s = &d.zaglavljeIzvestaja;
        else if (vrsta.compare(u"ReportFooter", Qt::CaseInsensitive) == 0)
          s = &d.podnozjeIzvestaja;
        else if (vrsta.compare(u"PageHeader", Qt::CaseInsensitive) == 0)
          s = &d.zaglavljeStrane;
        else if (vrsta.compare(u"PageFooter", Qt::CaseInsensitive) == 0)
          s = &d.podnozjeStrane;
        if (s == nullptr) return greska(QStringLiteral("nepoznata sekcija \"%1\"").arg(vrsta));
        // A second Section of the same type adds its fields to the first one's, while its
        // visibility and page-break flags replace the earlier ones.
        if (!sekcija(*s, d.font)) return false;
      } else if (ime == u"Group") {
        GrupaIzvestaja g;
        // Each group takes two numbers, header then footer: the first group gets 5 and 6, the
        // second 7 and 8. The count is taken before the group is added to d.grupe.
        const int broj = 5 + 2 * static_cast<int>(d.grupe.size());
        g.ime = atribut(m_xml, "name");
        g.izraz = atribut(m_xml, "expr");
        if (g.izraz.isEmpty()) return greska(QStringLiteral("grupa bez izraza"));
        const QString red = atribut(m_xml, "sort").toLower();
        if (red == u"desc")
          g.redosled = GrupaIzvestaja::Redosled::Opadajuci;
        else if (red == u"none")
          g.redosled = GrupaIzvestaja::Redosled::Nema;
        g.zaglavlje = novaSekcija(g.ime + QStringLiteral("Header"), broj);
        g.podnozje = novaSekcija(g.ime + QStringLiteral("Footer"), broj + 1);
        while (m_xml.readNextStartElement()) {
          if (m_xml.name() == u"Header") {
            if (!sekcija(g.zaglavlje, d.font)) return false;
          } else if (m_xml.name() == u"Footer") {
            if (!sekcija(g.podnozje, d.font)) return false;
          } else {
            return greska(QStringLiteral("nepoznat element <%1> u grupi").arg(m_xml.name()));
          }
        }
        d.grupe.push_back(std::move(g));
      } else {
        return greska(QStringLiteral("nepoznat element <%1>").arg(ime));
      }
      // skipCurrentElement returns nothing, so malformed XML met while skipping shows only here.
      if (m_xml.hasError()) return false;
    }
    return !m_xml.hasError();
  }

  QString opis() const { return m_opis; }

 private:
  static SekcijaIzvestaja novaSekcija(const QString& ime, int broj) {
    SekcijaIzvestaja s;
    s.ime = ime;
    s.broj = broj;
    s.vidljiva = false;  // a section the file does not give takes no space
    return s;
  }

  // Raising the error on the reader makes the later reads in the enclosing loops fail too. It
  // returns false so that callers can report and leave in one statement.
  bool greska(const QString& opis) {
    m_opis = opis;
    m_xml.raiseError(opis);
    return false;
  }

  bool strana(StranaDefinicije& s) {
    QString g;
    const QString papir = atribut(m_xml, "paper");
    if (!papir.isEmpty()) {
      const auto velicina = papirPoImenu(papir);
      if (!velicina) return greska(QStringLiteral("nepoznat papir \"%1\"").arg(papir));
      s.papir = *velicina;
    }
    // Starts from the named paper, or from the size already in s, and lets width and height
    // replace either side. With paper="a4" and width="100mm" the width becomes about 5669 twips
    // and the height stays 16840.
    double sirina = s.papir.width(), visina = s.papir.height();
    if (!duzina(m_xml, "width", sirina, g) || !duzina(m_xml, "height", visina, g)) return greska(g);
    s.papir = QSizeF(sirina, visina);
    const QString o = atribut(m_xml, "orientation").toLower();
    if (o == u"landscape")
      s.orijentacija = QPageLayout::Landscape;
    else if (o.isEmpty() || o == u"portrait")
      s.orijentacija = QPageLayout::Portrait;
    else
      return greska(QStringLiteral("nepoznata orijentacija \"%1\"").arg(o));
    if (!duzina(m_xml, "left", s.levo, g) || !duzina(m_xml, "top", s.gore, g) || !duzina(m_xml, "right", s.desno, g) ||
        !duzina(m_xml, "bottom", s.dole, g))
      return greska(g);
    // Checked last because an explicit width="0" can spoil a valid named paper.
    if (s.papir.width() <= 0 || s.papir.height() <= 0) return greska(QStringLiteral("papir bez veličine"));
    return true;
  }

  bool podaci(DefinicijaIzvestaja& d) {
    while (m_xml.readNextStartElement()) {
      if (m_xml.name() == u"Sql") {
        // readElementText also moves past the end tag of Sql, so no skip follows. A second Sql
        // element replaces the first one's text.
        d.upit = m_xml.readElementText().trimmed();
      } else if (m_xml.name() == u"Param") {
        ParametarUpita p;
        p.ime = atribut(m_xml, "name");
        const QString tip = atribut(m_xml, "type").toLower();
        // Without a type the parameter keeps the default its struct starts with.
        if (!tip.isEmpty()) p.tip = tip;
        if (p.ime.isEmpty()) return greska(QStringLiteral("parametar bez imena"));
        d.parametri.push_back(p);
        m_xml.skipCurrentElement();
      } else {
        return greska(QStringLiteral("nepoznat element <%1> u podacima").arg(m_xml.name()));
      }
    }
    return !m_xml.hasError();
  }

  bool sekcija(SekcijaIzvestaja& s, const QFont& osnovniFont) {
    QString g;
    // A section present in the file is visible unless it says otherwise, which reverses the false
    // that novaSekcija set.
    s.vidljiva = daNe(atribut(m_xml, "visible"), true);
    s.novaStranaPre = daNe(atribut(m_xml, "newPageBefore"), false);
    s.novaStranaPosle = daNe(atribut(m_xml, "newPageAfter"), false);
    if (!duzina(m_xml, "height", s.visina, g)) return greska(g);
    const QFont fontSekcije = font(m_xml, osnovniFont);
    while (m_xml.readNextStartElement()) {
      PoljeIzvestaja p;
      const auto ime = m_xml.name();
      if (ime == u"Text" || ime == u"Field")
        p.vrsta = VrstaPoljaIzvestaja::Tekst;
      else if (ime == u"Line")
        p.vrsta = VrstaPoljaIzvestaja::Linija;
      else if (ime == u"Box")
        p.vrsta = VrstaPoljaIzvestaja::Okvir;
      else if (ime == u"Image")
        p.vrsta = VrstaPoljaIzvestaja::Slika;
      else if (ime == u"SubReport")
        p.vrsta = VrstaPoljaIzvestaja::Podizvestaj;
      else
        return greska(QStringLiteral("nepoznat element <%1> u sekciji %2").arg(ime, s.ime));
      p.ime = atribut(m_xml, "name");
      if (!duzina(m_xml, "left", p.levo, g) || !duzina(m_xml, "top", p.gore, g) ||
          !duzina(m_xml, "width", p.sirina, g) || !duzina(m_xml, "height", p.visina, g) ||
          !duzina(m_xml, "penWidth", p.debljina, g))
        return greska(g);
      p.font = font(m_xml, fontSekcije);
      p.poravnanje = poravnanje(m_xml, p.vrsta);
      p.format = atribut(m_xml, "format");
      p.tag = atribut(m_xml, "tag");
      p.raste = daNe(atribut(m_xml, "canGrow"), false);
      p.vidljivo = daNe(atribut(m_xml, "visible"), true);
      // A Box has a border by default, the other kinds only when they ask for one.
      p.okvir = daNe(atribut(m_xml, "border"), p.vrsta == VrstaPoljaIzvestaja::Okvir);
      p.boja = boja(atribut(m_xml, "color"), Qt::black);
      p.pozadina = boja(atribut(m_xml, "back"), QColor());
      p.slika = atribut(m_xml, "src");
      if (p.vrsta == VrstaPoljaIzvestaja::Podizvestaj) {
        p.podizvestaj = atribut(m_xml, "report");
        if (p.podizvestaj.isEmpty()) return greska(QStringLiteral("podizveštaj bez imena izveštaja"));
        const QString veze = atribut(m_xml, "link");
        // "a=b;c=d" gives the pairs (a, b) and (c, d), and a trailing semicolon is skipped. "a="
        // and "a=b=c" are refused, since each part needs exactly two sides that are not blank.
        for (const QString& par : veze.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
          const QStringList strane = par.split(QLatin1Char('='));
          if (strane.size() != 2 || strane[0].trimmed().isEmpty() || strane[1].trimmed().isEmpty())
            return greska(QStringLiteral("neispravna veza \"%1\"").arg(par));
          p.veze.append({strane[0].trimmed(), strane[1].trimmed()});
        }
      }
      // These branches move the reader past the element, so every attribute must be read above
      // them. A Field keeps its expression from the attribute, a Text keeps the element's own
      // content.
      if (ime == u"Field") {
        p.izracunat = true;
        p.tekst = atribut(m_xml, "expr");
        m_xml.skipCurrentElement();
      } else if (ime == u"Text") {
        p.tekst = m_xml.readElementText();
      } else {
        m_xml.skipCurrentElement();
      }
      if (m_xml.hasError()) return false;
      s.polja.push_back(std::move(p));
    }
    return !m_xml.hasError();
  }

  QXmlStreamReader& m_xml;
  QString m_opis;
};

}  // namespace

// A number without a unit is already in twips; mm, cm, in and pt are converted at 1440 twips to
// the inch, so "12pt" gives 240 and "10mm" about 566.93. An empty or unreadable text gives
// nullopt.
std::optional<double> duzinaUTvipima(QStringView tekst) {
  // Nearly every length of a file is whole twips, a few digits: read without
  // the general number reader, which costs more than the rest of a field.
  const QStringView cifre = tekst.trimmed();
  // Nine digits at most keep v inside an int (999999999 fits, ten digits might not); longer
  // numbers take the general path below.
  if (!cifre.isEmpty() && cifre.size() <= 9 &&
      std::all_of(cifre.begin(), cifre.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
    int v = 0;
    for (const QChar c : cifre) v = v * 10 + (c.unicode() - u'0');
    return v;
  }
  QString t = cifre.toString().toLower();
  double faktor = 1;
  static const std::pair<const char*, double> jedinice[] = {
      {"mm", 1440.0 / 25.4}, {"cm", 1440.0 / 2.54}, {"in", 1440.0}, {"pt", 20.0}};
  for (const auto& [sufiks, f] : jedinice) {
    if (t.endsWith(QLatin1String(sufiks))) {
      // Every unit in the table is two characters long, which this count relies on. The trim
      // further down lets "10 mm" through as well.
      t.chop(2);
      faktor = f;
      break;
    }
  }
  bool ok = false;
  const double v = t.trimmed().toDouble(&ok);
  if (!ok) return std::nullopt;
  return v * faktor;
}

std::optional<QSizeF> papirPoImenu(const QString& ime) {
  static const std::pair<const char*, QPageSize::PageSizeId> papiri[] = {{"a3", QPageSize::A3},
                                                                         {"a4", QPageSize::A4},
                                                                         {"a5", QPageSize::A5},
                                                                         {"letter", QPageSize::Letter},
                                                                         {"legal", QPageSize::Legal}};
  const QString trazeno = ime.trimmed().toLower();
  for (const auto& [naziv, id] : papiri) {
    // Points times 20 are twips: A4, 595 by 842 points, becomes 11900 by 16840.
    if (trazeno == QLatin1String(naziv)) return QPageSize(id).size(QPageSize::Point) * 20.0;
  }
  return std::nullopt;
}

namespace {

/// A report of a definition file as the scan of its text finds it.
struct DeoFajla {
  QString ime;
  // Counted in bytes of the file, not in characters, from the '<' of the start tag. The length
  // runs through the closing tag, and 0 means the end has not been found yet.
  qsizetype od = 0;
  qsizetype duzina = 0;
};

bool pocinje(const QByteArray& t, qsizetype i, const char* s) {
  return QByteArrayView(t).sliced(i).startsWith(QByteArrayView(s));
}

/// Whether an element named `ime` starts at `i` ("<ime" and then a space, '/' or '>').
bool jeElement(const QByteArray& t, qsizetype i, const char* ime) {
  // The position of the character after the name: for "<Report" at 0 it is 7. In "<Reports>" an
  // 's' stands there, so that is no Report. The size is checked first, which keeps t[j] within the
  // text.
  const qsizetype j = i + 1 + qstrlen(ime);
  if (t.size() <= j || t[i] != '<' || !pocinje(t, i + 1, ime)) return false;
  const char c = t[j];
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '/' || c == '>';
}

/// The place just after the first `kraj` from `i`; -1 when there is none.
qsizetype posle(const QByteArray& t, qsizetype i, const char* kraj) {
  const qsizetype k = t.indexOf(kraj, i);
  return k < 0 ? -1 : k + qstrlen(kraj);
}

/// The place after a comment or character data that starts at `i`; `i`
/// itself when none does, -1 when it is not closed.
qsizetype pored(const QByteArray& t, qsizetype i) {
  if (pocinje(t, i, "<!--")) return posle(t, i, "-->");
  if (pocinje(t, i, "<![CDATA[")) return posle(t, i, "]]>");
  return i;
}

/// The name a start tag gives as a plain text; empty when it gives none, or
/// one with a reference the XML reader would have to resolve.
QString imeIzOznake(QByteArrayView oznaka) {
  static const QRegularExpression ime(QStringLiteral("\\sname\\s*=\\s*(\"([^\"]*)\"|'([^']*)')"));
  const QRegularExpressionMatch m = ime.match(QString::fromUtf8(oznaka));
  // Only one of the two groups can hold text, depending on the quotes used, so joining them gives
  // the name. The space demanded before "name" keeps an attribute such as "filename" from
  // matching.
  const QString tekst = m.hasMatch() ? m.captured(2) + m.captured(3) : QString();
  return tekst.contains(u'&') ? QString() : tekst;
}

/// The reports of a definition file found by a plain scan of its text: each
/// <Report> element directly in <Reports>, comments and character data
/// passed over. Nullopt where the scan cannot be sure of them, which the XML
/// reader then reads whole: another encoding than UTF-8, a document type (it
/// may define entities), any other element, a name that is not plain or
/// that two reports share, an element not closed.
std::optional<std::vector<DeoFajla>> deloviFajla(const QByteArray& t) {
  std::vector<DeoFajla> delovi;
  QSet<QString> imena;
  bool uKorenu = false;
  // The loop has no step of its own: each branch must move i past the '<' it found or return, or
  // the scan would never end.
  for (qsizetype i = t.indexOf('<'); i >= 0; i = t.indexOf('<', i)) {
    if (const qsizetype j = pored(t, i); j != i) {
      if (j < 0) return std::nullopt;
      i = j;
    } else if (pocinje(t, i, "<?")) {
      const qsizetype kraj = posle(t, i, "?>");
      if (kraj < 0) return std::nullopt;
      const QByteArray uputstvo = t.mid(i, kraj - i).toLower();
      if (uputstvo.contains("encoding") && !uputstvo.contains("utf-8")) return std::nullopt;
      i = kraj;
    } else if (!uKorenu) {
      // A document type declaration also ends up here and, being no Reports element, sends the
      // file to the XML reader.
      if (!jeElement(t, i, "Reports")) return std::nullopt;
      uKorenu = true;
      i = posle(t, i, ">");
      // i now stands after the '>', so a slash two places back means an empty <Reports/>.
      if (i < 0 || t[i - 2] == '/') return std::nullopt;
    } else if (jeElement(t, i, "Report")) {
      // A '>' inside an attribute value ends the tag early here; a name that follows it is then
      // not found, and the scan gives up on the file.
      const qsizetype krajOznake = t.indexOf('>', i);
      if (krajOznake < 0 || t[krajOznake - 1] == '/') return std::nullopt;
      DeoFajla deo{imeIzOznake(QByteArrayView(t).sliced(i, krajOznake - i)), i, 0};
      if (deo.ime.isEmpty() || imena.contains(deo.ime.toLower())) return std::nullopt;
      imena.insert(deo.ime.toLower());
      // Its end: the first closing tag of a report that no comment holds.
      qsizetype j = krajOznake + 1;
      while (deo.duzina == 0) {
        j = t.indexOf('<', j);
        // Another Report opening before this one closes leaves the end uncertain. A SubReport does
        // not count, as its tag starts differently.
        if (j < 0 || jeElement(t, j, "Report")) return std::nullopt;
        if (const qsizetype k = pored(t, j); k != j) {
          if (k < 0) return std::nullopt;
          j = k;
        } else if (pocinje(t, j, "</Report>")) {
          // The 9 is the length of "</Report>": a report starting at 20 whose closing tag starts
          // at 100 is 89 bytes long.
          deo.duzina = j + 9 - i;
        } else {
          // Steps over this '<', otherwise indexOf would find the same one again.
          ++j;
        }
      }
      i += deo.duzina;
      delovi.push_back(std::move(deo));
    } else if (pocinje(t, i, "</Reports>")) {
      return delovi;
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

// Drops the result of any earlier load before opening the file, so a failed open leaves no old
// reports behind.
bool CitacDefinicija::procitajFajl(const QString& putanja) {
  m_izvestaji.clear();
  m_redosled.clear();
  m_delovi.clear();
  m_tekst.clear();
  m_greska = GreskaDefinicije::Nema;
  m_opis.clear();
  QFile fajl(putanja);
  if (!fajl.open(QIODevice::ReadOnly)) {
    m_greska = GreskaDefinicije::FajlNedostupan;
    m_opis = fajl.errorString();
    return false;
  }
  m_tekst = fajl.readAll();
  return true;
}

bool CitacDefinicija::ucitaj(const QString& putanja) {
  // ucitajTekst clears m_tekst, so it must get its own QByteArray; given the member by reference
  // it would parse an empty text. The data is shared, not duplicated.
  return procitajFajl(putanja) && ucitajTekst(QByteArray(m_tekst));
}

bool CitacDefinicija::ucitaj(const QString& putanja, const QString& prvi) {
  if (!procitajFajl(putanja)) return false;
  const std::optional<std::vector<DeoFajla>> delovi = deloviFajla(m_tekst);
  const QString kljuc = prvi.toLower();
  // The parts are used only when the wanted report is among them; otherwise the whole file is
  // parsed, which also brings out its errors.
  if (delovi && std::any_of(delovi->begin(), delovi->end(),
                            [&kljuc](const DeoFajla& d) { return d.ime.compare(kljuc, Qt::CaseInsensitive) == 0; })) {
    for (const DeoFajla& d : *delovi) {
      m_redosled.append(d.ime);
      m_delovi.insert(d.ime.toLower(), {d.od, d.duzina});
    }
    // Needs m_delovi filled above. The error of a failed part does not last, because ucitajTekst
    // resets it and parses again, this time with line numbers of the real file.
    if (procitajDeo(kljuc)) return true;
  }
  // Read whole, its faults are told as ucitaj() tells them.
  return ucitajTekst(QByteArray(m_tekst));
}

bool CitacDefinicija::procitajDeo(const QString& kljuc) {
  // A part is read once, whether it makes a report or not.
  const auto mesto = m_delovi.constFind(kljuc);
  if (mesto == m_delovi.constEnd()) return false;
  // Copied out before the erase, which invalidates the iterator.
  const auto [od, duzina] = *mesto;
  m_delovi.erase(mesto);
  // The wrapper puts the part at the depth it has in the file, so two steps to a start element
  // land on Report, just as in procitaj.
  QXmlStreamReader xml(QByteArrayLiteral("<Reports>") + m_tekst.mid(od, duzina) + QByteArrayLiteral("</Reports>"));
  Parser parser(xml);
  DefinicijaIzvestaja d;
  bool ok = xml.readNextStartElement() && xml.readNextStartElement() && parser.izvestaj(d) && d.ime.toLower() == kljuc;
  while (ok && !xml.atEnd()) xml.readNext();
  // The reader has been run to the end by now, so a fault after the report's own content counts
  // too. A name the parser reads differently from the scan also fails the part.
  if (!ok || xml.hasError()) {
    m_greska = GreskaDefinicije::NeispravanFajl;
    m_opis = parser.opis().isEmpty() ? xml.errorString() : parser.opis();
    return false;
  }
  m_izvestaji.insert(kljuc, std::move(d));
  return true;
}

bool CitacDefinicija::ucitajTekst(const QByteArray& tekst) {
  m_izvestaji.clear();
  m_redosled.clear();
  m_delovi.clear();
  m_tekst.clear();
  m_greska = GreskaDefinicije::Nema;
  m_opis.clear();
  QXmlStreamReader xml(tekst);
  if (!procitaj(xml)) {
    // All or nothing: reports read before the fault are dropped as well.
    m_izvestaji.clear();
    m_redosled.clear();
    m_greska = GreskaDefinicije::NeispravanFajl;
    // The parser's own message comes first; plain XML faults leave it empty and take the reader's
    // text. The line where reading stopped is then added to either.
    if (m_opis.isEmpty()) m_opis = xml.errorString();
    m_opis = QStringLiteral("%1 (red %2)").arg(m_opis).arg(xml.lineNumber());
    return false;
  }
  return true;
}

bool CitacDefinicija::procitaj(QXmlStreamReader& xml) {
  if (!xml.readNextStartElement() || xml.name() != u"Reports") {
    if (!xml.hasError()) xml.raiseError(QStringLiteral("nije datoteka definicija izveštaja"));
    return false;
  }
  while (xml.readNextStartElement()) {
    if (xml.name() != u"Report") {
      xml.raiseError(QStringLiteral("nepoznat element <%1>").arg(xml.name()));
      return false;
    }
    Parser parser(xml);
    DefinicijaIzvestaja d;
    if (!parser.izvestaj(d)) {
      m_opis = parser.opis();
      return false;
    }
    const QString kljuc = d.ime.toLower();
    // Keys are lower case, so "Plata" and "PLATA" count as the same report and the second is an
    // error.
    if (m_izvestaji.contains(kljuc)) {
      xml.raiseError(QStringLiteral("izveštaj \"%1\" je definisan dva puta").arg(d.ime));
      return false;
    }
    m_redosled.append(d.ime);
    m_izvestaji.insert(kljuc, std::move(d));
  }
  return !xml.hasError();
}

std::optional<DefinicijaIzvestaja> CitacDefinicija::izvestaj(const QString& ime) {
  const QString kljuc = ime.toLower();
  auto it = m_izvestaji.constFind(kljuc);
  // Parses a waiting part on demand, which changes the maps; the iterator must be looked up again
  // after that insert.
  if (it == m_izvestaji.constEnd() && procitajDeo(kljuc)) it = m_izvestaji.constFind(kljuc);
  if (it == m_izvestaji.constEnd()) {
    // An error already set stays, so a part that failed to parse is still told as a faulty file
    // and not as a missing report.
    if (m_greska == GreskaDefinicije::Nema) m_greska = GreskaDefinicije::NemaIzvestaja;
    return std::nullopt;
  }
  return *it;
}

// Also true for a part not parsed yet, so izvestaj can still fail for that name; after such a
// failure the part is gone and this gives false.
bool CitacDefinicija::imaIzvestaj(const QString& ime) const {
  const QString kljuc = ime.toLower();
  return m_izvestaji.contains(kljuc) || m_delovi.contains(kljuc);
}

}  // namespace orsek
