/*
 * Writes a recordset as an XML rowset and parses such XML back into a Rowset held in memory. On
 * the way out the schema goes first, then one element per row, where column i of the schema
 * supplies the attribute name for field i. On the way in a single forward pass collects columns
 * and rows as it meets them, keeping values as text. A null is stored as a missing attribute, and
 * vrednosti() turns the gap back into a null at the column's position.
 */
#include "foundation/RowsetXml.h"

#include "foundation/CeoFajl.h"
#include "foundation/Recordset.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace orsek {

namespace {

// Writer and reader share these URIs. The reader matches elements by URI and local name, so the
// prefixes a file uses do not matter to it.
const QString kS = QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882");
const QString kDt = QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882");
const QString kRs = QStringLiteral("urn:schemas-microsoft-com:rowset");
const QString kZ = QStringLiteral("#RowsetSchema");

// Attributes attach to the element opened last, so each writeAttribute has to come before the next
// element is started.
void pisiSemu(QXmlStreamWriter& xml, const std::vector<KolonaRowseta>& kolone) {
  xml.writeStartElement(kS, QStringLiteral("Schema"));
  xml.writeAttribute(QStringLiteral("id"), QStringLiteral("RowsetSchema"));
  xml.writeStartElement(kS, QStringLiteral("ElementType"));
  xml.writeAttribute(QStringLiteral("name"), QStringLiteral("row"));
  xml.writeAttribute(QStringLiteral("content"), QStringLiteral("eltOnly"));
  xml.writeAttribute(kRs, QStringLiteral("updatable"), QStringLiteral("true"));
  for (std::size_t i = 0; i < kolone.size(); ++i) {
    const KolonaRowseta& k = kolone[i];
    xml.writeStartElement(kS, QStringLiteral("AttributeType"));
    xml.writeAttribute(QStringLiteral("name"), k.ime);
    // Numbered from 1: the column at index 0 gets "1".
    xml.writeAttribute(kRs, QStringLiteral("number"), QString::number(i + 1));
    xml.writeAttribute(kRs, QStringLiteral("writeunknown"), QStringLiteral("true"));
    if (!k.baznaTabela.isEmpty()) {
      xml.writeAttribute(kRs, QStringLiteral("basetable"), k.baznaTabela);
      xml.writeAttribute(kRs, QStringLiteral("basecolumn"), k.ime);
    }
    // An empty element needs no writeEndElement, yet still takes the attributes written after it.
    // The type, dbtype, length and nullability therefore land on datatype, where the reader looks
    // for them, and the end call below closes AttributeType.
    xml.writeEmptyElement(kS, QStringLiteral("datatype"));
    xml.writeAttribute(kDt, QStringLiteral("type"), k.tip);
    if (!k.vrstaBaze.isEmpty()) xml.writeAttribute(kRs, QStringLiteral("dbtype"), k.vrstaBaze);
    if (k.duzina > 0) xml.writeAttribute(kDt, QStringLiteral("maxLength"), QString::number(k.duzina));
    if (k.mozeNull) xml.writeAttribute(kRs, QStringLiteral("maybenull"), QStringLiteral("true"));
    xml.writeEndElement();  // AttributeType
  }
  xml.writeEmptyElement(kS, QStringLiteral("extends"));
  // The prefix here is plain text inside a value, which the writer does not resolve. It has to
  // match the "rs" declared in UpisiRowsetXml.
  xml.writeAttribute(QStringLiteral("type"), QStringLiteral("rs:rowbase"));
  xml.writeEndElement();  // ElementType
  xml.writeEndElement();  // Schema
}

}  // namespace

// Looks each schema column up among the row's attributes; the first match wins. With columns Id
// and Ime, a row holding only Ime="Ana" gives [null, "Ana"]. Attributes that no column names are
// dropped.
QVariantList Rowset::vrednosti(const RedRowseta& red) const {
  QVariantList v;
  v.reserve(static_cast<qsizetype>(kolone.size()));
  for (const KolonaRowseta& k : kolone) {
    QVariant vrednost;
    for (const auto& [ime, tekst] : red) {
      if (ime == k.ime) {
        vrednost = tekst;
        break;
      }
    }
    v << vrednost;
  }
  return v;
}

bool UpisiRowsetXml(CeoFajl& fajl, const std::vector<KolonaRowseta>& kolone, Recordset& rs, const TekstRowseta& tekst) {
  QXmlStreamWriter xml(&fajl);
  xml.setAutoFormatting(true);
  // Declared before the root is started, so the declarations go onto the root element and the
  // prefixes hold for everything inside it.
  xml.writeNamespace(kS, QStringLiteral("s"));
  xml.writeNamespace(kDt, QStringLiteral("dt"));
  xml.writeNamespace(kRs, QStringLiteral("rs"));
  xml.writeNamespace(kZ, QStringLiteral("z"));
  xml.writeStartElement(QStringLiteral("xml"));
  pisiSemu(xml, kolone);
  xml.writeStartElement(kRs, QStringLiteral("data"));
  // Bounds both rs.value(i) and kolone[i]: 5 fields against 3 columns write fields 0 to 2 only.
  const int polja = std::min(rs.fieldCount(), static_cast<int>(kolone.size()));
  // Moves the caller's recordset, which is left at its end.
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
    xml.writeEmptyElement(kZ, QStringLiteral("row"));
    for (int i = 0; i < polja; ++i) {
      const QVariant v = rs.value(i);
      // Nulls never reach tekst, so the callback need not handle them. An empty string it returns
      // is still written as an attribute, unlike nullopt.
      if (v.isNull() || !v.isValid()) continue;
      if (const std::optional<QString> t = tekst(static_cast<std::size_t>(i), v))
        xml.writeAttribute(kolone[static_cast<std::size_t>(i)].ime, *t);
    }
  }
  xml.writeEndElement();  // data
  xml.writeEndElement();  // xml
  xml.writeEndDocument();
  return !xml.hasError();
}

bool PisiRowsetXml(const QString& putanja, const std::vector<KolonaRowseta>& kolone, Recordset& rs,
                   const TekstRowseta& tekst, QString* greska) {
  CeoFajl fajl(putanja);
  // The order matters: finishing is reached only after every write succeeded, and a failure at any
  // of the three steps takes its reason from the same writer.
  if (!fajl.otvori() || !UpisiRowsetXml(fajl, kolone, rs, tekst) || !fajl.zavrsi()) {
    if (greska) *greska = fajl.greska();
    return false;
  }
  return true;
}

QString BezVrednostiRowseta(const QString& fajl, int red, const QString& kolona) {
  return QStringLiteral("fajl %1, red %2: nema vrednosti u koloni %3").arg(fajl).arg(red).arg(kolona);
}

QString NeispravnaVrednostRowseta(const QString& fajl, int red, const QString& kolona, const QString& vrednost) {
  // The value and the column go in through one arg call, so a value that itself contains "%4" is
  // not replaced by the column name. The value fills %3 although the column comes first among the
  // parameters.
  return QStringLiteral("fajl %1, red %2: neispravna vrednost \"%3\" u koloni %4")
      .arg(fajl)
      .arg(red)
      .arg(vrednost, kolona);
}

std::optional<Rowset> CitajRowsetXml(const QString& putanja, QString* greska) {
  QFile fajl(putanja);
  if (!fajl.open(QIODevice::ReadOnly)) {
    if (greska) *greska = fajl.errorString();
    return std::nullopt;
  }
  Rowset rowset;
  QXmlStreamReader xml(&fajl);
  while (!xml.atEnd()) {
    // Text, comments and end tags are skipped. A parse error also lands here and then makes
    // atEnd() true, which ends the loop.
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const auto ns = xml.namespaceUri();
    const auto ime = xml.name();
    const QXmlStreamAttributes a = xml.attributes();
    if (ns == kS && ime == QLatin1String("AttributeType")) {
      KolonaRowseta k;
      k.ime = a.value(QStringLiteral("name")).toString();
      k.baznaTabela = a.value(kRs, QStringLiteral("basetable")).toString();
      // Keeps the first base table that is not empty: columns naming "", "A" and "B" give "A".
      if (rowset.tabela.isEmpty()) rowset.tabela = k.baznaTabela;
      rowset.kolone.push_back(k);
    } else if (ns == kS && ime == QLatin1String("datatype") && !rowset.kolone.empty()) {
      // datatype is nested in its AttributeType, so it describes the column added last. One that
      // comes before any column is ignored.
      KolonaRowseta& k = rowset.kolone.back();
      k.tip = a.value(kDt, QStringLiteral("type")).toString();
      // A missing or non-numeric length reads as 0, the same value for which the writer leaves the
      // attribute out.
      k.duzina = a.value(kDt, QStringLiteral("maxLength")).toInt();
      k.vrstaBaze = a.value(kRs, QStringLiteral("dbtype")).toString();
      k.mozeNull = a.value(kRs, QStringLiteral("maybenull")) == QLatin1String("true");
    } else if (ns == kRs && ime == QLatin1String("data")) {
      // Set by the element itself, so a table without rows can be told from a file that has no
      // data part.
      rowset.imaPodatke = true;
    } else if (ns == kZ && ime == QLatin1String("row")) {
      RedRowseta red;
      red.reserve(static_cast<std::size_t>(a.size()));
      // Stores local names without a prefix, which is what vrednosti() compares with the column
      // names.
      for (const QXmlStreamAttribute& atribut : a)
        red.emplace_back(atribut.name().toString(), atribut.value().toString());
      rowset.redovi.push_back(std::move(red));
    }
  }
  // Checked only after the loop, because an error ends it just as the end of the document does.
  // Rows read before the error are discarded, so a truncated file never yields a partial table.
  if (xml.hasError()) {
    if (greska) *greska = xml.errorString();
    return std::nullopt;
  }
  return rowset;
}

}  // namespace orsek
