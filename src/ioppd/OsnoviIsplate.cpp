#include "ioppd/OsnoviIsplate.h"

#include "foundation/Connection.h"
#include "foundation/Money.h"
#include "foundation/Paths.h"
#include "foundation/Poruka.h"
#include "foundation/Recordset.h"
#include "foundation/Transaction.h"
#include "ioppd/PitanjaIOPPD.h"
#include "ioppd/TabeleIOPPD.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <map>
#include <vector>

namespace orsek {
namespace {

const QString kSchema = QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882");
const QString kDataType = QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882");
const QString kRowset = QStringLiteral("urn:schemas-microsoft-com:rowset");
const QString kRowsetSchema = QStringLiteral("#RowsetSchema");

/// The columns an import reads, in the order a new basis takes them.
const char* const kKoloneUvoza[] = {"OsnovID",   "Opis",           "Osnovica",         "Porez",
                                    "PIO",       "Zdravstvo",      "Nezaposleni",      "PIO_posl",
                                    "Zdravstvo_posl", "Nezaposleni_posl", "FondRada", "Prirez"};

/// A column's name as the table defines it (the server's catalogue gives
/// names in lower case).
QString imeKolone(const QString& ime) {
  for (const char* k : kKoloneUvoza)
    if (ime.compare(QLatin1String(k), Qt::CaseInsensitive) == 0) return QLatin1String(k);
  for (const char* k : {"KontirId", "Skaliran"})
    if (ime.compare(QLatin1String(k), Qt::CaseInsensitive) == 0) return QLatin1String(k);
  return ime;
}

enum class VrstaKolone { Ceo, Tekst, Stopa, Logicka };

VrstaKolone vrstaKolone(const QString& ime) {
  if (ime.compare(u"OsnovID", Qt::CaseInsensitive) == 0) return VrstaKolone::Ceo;
  if (ime.compare(u"Opis", Qt::CaseInsensitive) == 0 || ime.compare(u"KontirId", Qt::CaseInsensitive) == 0)
    return VrstaKolone::Tekst;
  if (ime.compare(u"Skaliran", Qt::CaseInsensitive) == 0) return VrstaKolone::Logicka;
  return VrstaKolone::Stopa;
}

/// A value as the rowset file writes it; nullopt for a null value, which the
/// format leaves out.
std::optional<QString> tekstVrednosti(VrstaKolone vrsta, const QVariant& v) {
  if (v.isNull()) return std::nullopt;
  switch (vrsta) {
    case VrstaKolone::Ceo: return QString::number(v.toLongLong());
    case VrstaKolone::Tekst: return v.toString();
    case VrstaKolone::Logicka: {
      const QString t = v.toString().trimmed().toLower();
      return (t.isEmpty() || t == u"0" || t == u"false" || t == u"f") ? QStringLiteral("False")
                                                                        : QStringLiteral("True");
    }
    case VrstaKolone::Stopa: {
      const std::optional<Money> m = Money::fromVariant(v);
      if (!m) return std::nullopt;
      QString t = m->toPlainText(4);
      while (t.endsWith(u'0')) t.chop(1);
      if (t.endsWith(u'.')) t.chop(1);
      return t;
    }
  }
  return std::nullopt;
}

void pisiSemu(QXmlStreamWriter& x, const Recordset& rs) {
  x.writeStartElement(kSchema, QStringLiteral("Schema"));
  x.writeAttribute(QStringLiteral("id"), QStringLiteral("RowsetSchema"));
  x.writeStartElement(kSchema, QStringLiteral("ElementType"));
  x.writeAttribute(QStringLiteral("name"), QStringLiteral("row"));
  x.writeAttribute(QStringLiteral("content"), QStringLiteral("eltOnly"));
  x.writeAttribute(kRowset, QStringLiteral("updatable"), QStringLiteral("true"));
  for (int i = 0; i < rs.fieldCount(); ++i) {
    const QString ime = imeKolone(rs.fieldName(i));
    x.writeStartElement(kSchema, QStringLiteral("AttributeType"));
    x.writeAttribute(QStringLiteral("name"), ime);
    x.writeAttribute(kRowset, QStringLiteral("number"), QString::number(i + 1));
    x.writeAttribute(kRowset, QStringLiteral("writeunknown"), QStringLiteral("true"));
    x.writeStartElement(kSchema, QStringLiteral("datatype"));
    switch (vrstaKolone(ime)) {
      case VrstaKolone::Ceo:
        x.writeAttribute(kDataType, QStringLiteral("type"), QStringLiteral("int"));
        x.writeAttribute(kDataType, QStringLiteral("maxLength"), QStringLiteral("4"));
        break;
      case VrstaKolone::Tekst:
        x.writeAttribute(kDataType, QStringLiteral("type"), QStringLiteral("string"));
        x.writeAttribute(kDataType, QStringLiteral("maxLength"),
                         ime.compare(u"Opis", Qt::CaseInsensitive) == 0 ? QStringLiteral("254") : QStringLiteral("3"));
        break;
      case VrstaKolone::Logicka:
        x.writeAttribute(kDataType, QStringLiteral("type"), QStringLiteral("boolean"));
        x.writeAttribute(kDataType, QStringLiteral("maxLength"), QStringLiteral("2"));
        break;
      case VrstaKolone::Stopa:
        x.writeAttribute(kDataType, QStringLiteral("type"), QStringLiteral("number"));
        x.writeAttribute(kRowset, QStringLiteral("dbtype"), QStringLiteral("currency"));
        x.writeAttribute(kDataType, QStringLiteral("maxLength"), QStringLiteral("8"));
        break;
    }
    x.writeEndElement();
    x.writeEndElement();
  }
  x.writeEmptyElement(kSchema, QStringLiteral("extends"));
  x.writeAttribute(QStringLiteral("type"), QStringLiteral("rs:rowbase"));
  x.writeEndElement();
  x.writeEndElement();
}

/// One row of the file: its attributes in file order, with names as written.
using RedFajla = std::vector<std::pair<QString, QString>>;

std::optional<std::vector<RedFajla>> citajRedove(const QString& putanja, QString& greska) {
  QFile f(putanja);
  if (!f.open(QIODevice::ReadOnly)) {
    greska = f.errorString();
    return std::nullopt;
  }
  QXmlStreamReader x(&f);
  std::vector<RedFajla> redovi;
  bool imaPodatke = false;
  while (!x.atEnd()) {
    x.readNext();
    if (!x.isStartElement()) continue;
    if (x.namespaceUri() == kRowset && x.name() == u"data") imaPodatke = true;
    if (x.namespaceUri() == kRowsetSchema && x.name() == u"row") {
      RedFajla red;
      for (const QXmlStreamAttribute& a : x.attributes()) red.emplace_back(a.name().toString(), a.value().toString());
      redovi.push_back(std::move(red));
    }
  }
  if (x.hasError() || !imaPodatke) {
    greska = x.hasError() ? x.errorString() : QStringLiteral("Fajl nema podatke osnova isplate.");
    return std::nullopt;
  }
  return redovi;
}

QVariant vrednostIzFajla(const RedFajla& red, const char* kolona) {
  for (const auto& [ime, vrednost] : red) {
    if (ime.compare(QLatin1String(kolona), Qt::CaseInsensitive) != 0) continue;
    switch (vrstaKolone(ime)) {
      case VrstaKolone::Ceo: return vrednost.trimmed().toInt();
      case VrstaKolone::Stopa: return Money::parse(vrednost).value_or(Money()).toSqlValue();
      default: return vrednost;
    }
  }
  // An attribute the file lacks is an empty value: no text, a rate of 0.
  return vrstaKolone(QLatin1String(kolona)) == VrstaKolone::Tekst ? QVariant() : Money().toSqlValue();
}

}  // namespace

QString PutanjaOsnovaIsplate() { return joinPath(homeFolder(), QStringLiteral("IOPPDOsnov.xml")); }

bool IzvozOsnovaIsplate(Connection& konekcija, const QString& putanja, PitanjaIOPPD& pitanja, QString& greska) {
  if (QFile::exists(putanja) &&
      pitanja.pitaj(QStringLiteral("Postoji tabela IOPPDOsnov.xml da li želite da je prepišete sa novom"),
                    vbYesNo, QStringLiteral("Izvoz Šifarnika osnova isplate")) != vbYes)
    return true;
  Recordset rs;
  if (!rs.open(konekcija, QStringLiteral("SELECT * FROM IOPPDOsnov ORDER BY OsnovID"))) {
    greska = konekcija.lastErrorText();
    return false;
  }
  QSaveFile f(putanja);
  if (!f.open(QIODevice::WriteOnly)) {
    greska = f.errorString();
    return false;
  }
  QXmlStreamWriter x(&f);
  x.setAutoFormatting(true);
  x.writeNamespace(kSchema, QStringLiteral("s"));
  x.writeNamespace(kDataType, QStringLiteral("dt"));
  x.writeNamespace(kRowset, QStringLiteral("rs"));
  x.writeNamespace(kRowsetSchema, QStringLiteral("z"));
  x.writeStartElement(QStringLiteral("xml"));
  pisiSemu(x, rs);
  x.writeStartElement(kRowset, QStringLiteral("data"));
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
    x.writeEmptyElement(kRowsetSchema, QStringLiteral("row"));
    for (int i = 0; i < rs.fieldCount(); ++i) {
      const QString ime = imeKolone(rs.fieldName(i));
      if (const std::optional<QString> t = tekstVrednosti(vrstaKolone(ime), rs.value(i)))
        x.writeAttribute(ime, *t);
    }
  }
  x.writeEndElement();
  x.writeEndElement();
  if (!f.commit()) {
    greska = f.errorString();
    return false;
  }
  return true;
}

bool UvozOsnovaIsplate(Connection& konekcija, const QString& putanja, QString& greska) {
  if (!QFile::exists(putanja)) {
    Transaction t(konekcija);
    if (t.isActive() && UpisiPodrazumevaneOsnove(konekcija) && t.commit()) return true;
    greska = konekcija.lastErrorText();
    return false;
  }
  const std::optional<std::vector<RedFajla>> redovi = citajRedove(putanja, greska);
  if (!redovi) return false;
  Transaction t(konekcija);
  if (!t.isActive()) {
    greska = konekcija.lastErrorText();
    return false;
  }
  for (const RedFajla& red : *redovi) {
    if (red.empty()) continue;
    // The code is the row's first column.
    const int osnov = red.front().second.trimmed().toInt();
    QVariantList vrednosti;
    for (const char* kolona : kKoloneUvoza) vrednosti << vrednostIzFajla(red, kolona);
    vrednosti[0] = osnov;
    const std::optional<QVariant> ima =
        konekcija.scalar(QStringLiteral("SELECT COUNT(*) FROM IOPPDOsnov WHERE OsnovID = ?"), {osnov});
    bool uspeh = ima.has_value();
    if (uspeh && ima->toInt() > 0) {
      QVariantList izmena = vrednosti.mid(1);
      izmena << osnov;
      uspeh = konekcija.execute(QStringLiteral("UPDATE IOPPDOsnov SET Opis = ?, Osnovica = ?, Porez = ?, PIO = ?, "
                                               "Zdravstvo = ?, Nezaposleni = ?, PIO_posl = ?, Zdravstvo_posl = ?, "
                                               "Nezaposleni_posl = ?, FondRada = ?, Prirez = ? WHERE OsnovID = ?"),
                                izmena);
    } else if (uspeh) {
      uspeh = konekcija.execute(QStringLiteral("INSERT INTO IOPPDOsnov (OsnovID, Opis, Osnovica, Porez, PIO, "
                                               "Zdravstvo, Nezaposleni, PIO_posl, Zdravstvo_posl, Nezaposleni_posl, "
                                               "FondRada, Prirez) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                vrednosti);
    }
    if (!uspeh) {
      greska = QStringLiteral("Osnov %1: %2").arg(osnov).arg(konekcija.lastErrorText());
      return false;
    }
  }
  if (!t.commit()) {
    greska = konekcija.lastErrorText();
    return false;
  }
  return true;
}

}  // namespace orsek
