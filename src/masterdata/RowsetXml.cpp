/*
 * Writes a recordset to an XML file as a schema followed by one element per record, and reads such
 * a file back into memory. The schema carries the column names and types, and each record keeps
 * its values as attributes under those names. Both directions share the namespace constants, so a
 * change to one of them makes files already written unreadable. The reader builds its column list
 * from the schema as it goes and uses it to pick the values of the rows that follow.
 */
#include "masterdata/RowsetXml.h"

#include "foundation/Money.h"
#include "foundation/Recordset.h"

#include <QDate>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace orsek {

namespace {

const QString kS = QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882");
const QString kDt = QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882");
const QString kRs = QStringLiteral("urn:schemas-microsoft-com:rowset");
// The part after # must equal the id given to the Schema element when writing.
const QString kZ = QStringLiteral("#RowsetSchema");

// The names returned here also steer tekstVrednosti, which compares against the same words; a type
// not listed is written as plain text.
QString tipPolja(QMetaType tip) {
  switch (tip.id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
      return QStringLiteral("i4");
    case QMetaType::Double:
    case QMetaType::Float:
      return QStringLiteral("number");
    case QMetaType::Bool:
      return QStringLiteral("boolean");
    case QMetaType::QDate:
    case QMetaType::QDateTime:
      return QStringLiteral("dateTime");
    default:
      return QStringLiteral("string");
  }
}

// A date without a time gets midnight, so 5 March 2024 becomes 2024-03-05T00:00:00. A number that
// Money can't take falls through to its plain text.
QString tekstVrednosti(const QVariant& v, const QString& tip) {
  if (tip == QLatin1String("boolean")) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  if (tip == QLatin1String("dateTime")) return v.toDateTime().toString(Qt::ISODate);
  if (tip == QLatin1String("number")) {
    if (const auto m = Money::fromVariant(v)) {
      // For example, 12.5000 becomes 12.5, while 100.0000 first becomes 100. with its dot, which
      // the next step removes.
      QString t = m->toSqlText();
      while (t.endsWith(u'0')) t.chop(1);
      if (t.endsWith(u'.')) t.chop(1);
      return t;
    }
  }
  return v.toString();
}

}  // namespace

bool PisiRowsetXml(const QString& putanja, const QString& tabela, Recordset& rs, const QStringList& imena,
                   QString* greska) {
  const auto ime = [&](int i) { return i < imena.size() ? imena[i] : rs.fieldName(i); };
  // The content goes to a temporary file until commit, so a failed export leaves an existing file
  // as it was.
  QSaveFile fajl(putanja);
  if (!fajl.open(QIODevice::WriteOnly)) {
    if (greska) *greska = fajl.errorString();
    return false;
  }
  fajl.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  std::vector<QString> tipovi;
  for (int i = 0; i < rs.fieldCount(); ++i) tipovi.push_back(tipPolja(rs.fieldType(i)));
  QXmlStreamWriter xml(&fajl);
  xml.setAutoFormatting(true);
  // Declarations made before the first element are attached to it, here the xml root.
  xml.writeNamespace(kS, QStringLiteral("s"));
  xml.writeNamespace(kDt, QStringLiteral("dt"));
  xml.writeNamespace(kRs, QStringLiteral("rs"));
  xml.writeNamespace(kZ, QStringLiteral("z"));
  xml.writeStartElement(QStringLiteral("xml"));
  xml.writeStartElement(kS, QStringLiteral("Schema"));
  xml.writeAttribute(QStringLiteral("id"), QStringLiteral("RowsetSchema"));
  xml.writeStartElement(kS, QStringLiteral("ElementType"));
  xml.writeAttribute(QStringLiteral("name"), QStringLiteral("row"));
  xml.writeAttribute(QStringLiteral("content"), QStringLiteral("eltOnly"));
  xml.writeAttribute(kRs, QStringLiteral("updatable"), QStringLiteral("true"));
  for (int i = 0; i < rs.fieldCount(); ++i) {
    xml.writeStartElement(kS, QStringLiteral("AttributeType"));
    xml.writeAttribute(QStringLiteral("name"), ime(i));
    xml.writeAttribute(kRs, QStringLiteral("number"), QString::number(i + 1));
    xml.writeAttribute(kRs, QStringLiteral("writeunknown"), QStringLiteral("true"));
    xml.writeAttribute(kRs, QStringLiteral("basetable"), tabela);
    xml.writeAttribute(kRs, QStringLiteral("basecolumn"), ime(i));
    // Attributes written after an empty element still belong to it; the writeEndElement below
    // closes AttributeType.
    xml.writeEmptyElement(kS, QStringLiteral("datatype"));
    xml.writeAttribute(kDt, QStringLiteral("type"), tipovi[static_cast<std::size_t>(i)]);
    xml.writeAttribute(kRs, QStringLiteral("maybenull"), QStringLiteral("true"));
    xml.writeEndElement();
  }
  xml.writeEmptyElement(kS, QStringLiteral("extends"));
  // The prefix inside this value is plain text to the writer, so it must match the rs declared
  // above.
  xml.writeAttribute(QStringLiteral("type"), QStringLiteral("rs:rowbase"));
  xml.writeEndElement();  // ElementType
  xml.writeEndElement();  // Schema
  xml.writeStartElement(kRs, QStringLiteral("data"));
  // Starts at the first record wherever rs stood, and leaves it past the last.
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
    xml.writeEmptyElement(kZ, QStringLiteral("row"));
    for (int i = 0; i < rs.fieldCount(); ++i) {
      const QVariant v = rs.value(i);
      // A null is left out altogether, which the reader turns back into a null; an empty text is
      // written as an empty attribute and stays distinct.
      if (v.isNull() || !v.isValid()) continue;
      xml.writeAttribute(ime(i), tekstVrednosti(v, tipovi[static_cast<std::size_t>(i)]));
    }
  }
  xml.writeEndElement();  // data
  xml.writeEndElement();  // xml
  xml.writeEndDocument();
  // After a writer error commit is not reached, and the temporary file is discarded.
  if (xml.hasError() || !fajl.commit()) {
    if (greska) *greska = fajl.errorString();
    return false;
  }
  return true;
}

std::optional<Rowset> CitajRowsetXml(const QString& putanja, QString* greska) {
  QFile fajl(putanja);
  if (!fajl.open(QIODevice::ReadOnly)) {
    if (greska) *greska = fajl.errorString();
    return std::nullopt;
  }
  Rowset rowset;
  bool imaSemu = false;
  QXmlStreamReader xml(&fajl);
  // The loop also ends at malformed XML, which is why the error is checked after it.
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const auto ns = xml.namespaceUri();
    const auto ime = xml.name();
    if (ns == kS && ime == QLatin1String("Schema")) {
      imaSemu = true;
    } else if (ns == kS && ime == QLatin1String("AttributeType")) {
      KolonaRowseta k;
      k.ime = xml.attributes().value(QStringLiteral("name")).toString();
      if (rowset.tabela.isEmpty()) rowset.tabela = xml.attributes().value(kRs, QStringLiteral("basetable")).toString();
      rowset.kolone.push_back(k);
    } else if (ns == kS && ime == QLatin1String("datatype") && !rowset.kolone.empty()) {
      // Applies to the column added last, since datatype is nested in its AttributeType.
      rowset.kolone.back().tip = xml.attributes().value(kDt, QStringLiteral("type")).toString();
      // Becomes 0 when the attribute is absent, as in files written above.
      rowset.kolone.back().duzina = xml.attributes().value(kDt, QStringLiteral("maxLength")).toInt();
    } else if (ns == kZ && ime == QLatin1String("row")) {
      QVariantList red;
      // Values follow schema order and stay text whatever the column's type; attributes the schema
      // doesn't name are dropped.
      for (const KolonaRowseta& k : rowset.kolone) {
        const auto a = xml.attributes();
        red << (a.hasAttribute(k.ime) ? QVariant(a.value(k.ime).toString()) : QVariant());
      }
      rowset.redovi.push_back(red);
    }
  }
  // An error late in the file discards the rows already read, but a schema without rows is
  // accepted.
  if (xml.hasError() || !imaSemu || rowset.kolone.empty()) {
    if (greska) *greska = xml.hasError() ? xml.errorString() : QStringLiteral("Fajl nije tabela u XML obliku");
    return std::nullopt;
  }
  return rowset;
}

}  // namespace orsek
