/*
 * Turns marked payment orders into an XML import file by cloning the one prototype order of a
 * template. NaloziXml decodes the template by the encoding it declares, parses it, fills a clone
 * per order, removes the prototype and encodes the text back. The same test that names bad orders
 * for the user, NeispravniNalozi, also decides which ones the export skips, so the two can't
 * disagree. Failures travel as text in `greska`, with `uspeh` left false; writing the bytes to
 * disk is a separate last step.
 */
#include "payments/IzvozNalogaXml.h"

#include "foundation/CeoFajl.h"
#include "foundation/KodnaStrana.h"
#include "foundation/Paths.h"
#include "payments/BrojRacuna.h"

#include <QDomDocument>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <functional>
#include <map>

namespace orsek {

namespace {

const QString kSablon = QStringLiteral("pmtorderrq.tmpl");

/// The encoding the XML declaration names, in lower case ("utf-8" when none).
QString deklarisanoKodiranje(const QByteArray& sablon) {
  // Latin-1 maps every byte to one character, so the declaration can be searched before the
  // encoding is known. Only the first 300 bytes are looked at.
  static const QRegularExpression deklaracija(QStringLiteral(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([^"']+)["'])"));
  const auto nadjeno = deklaracija.match(QString::fromLatin1(sablon.left(300)));
  return nadjeno.hasMatch() ? nadjeno.captured(1).toLower() : QStringLiteral("utf-8");
}

bool jeWindows1250(const QString& kodiranje) {
  return kodiranje == u"windows-1250" || kodiranje == u"cp1250";
}

// Gives nullopt for bytes that are not valid UTF-8 and for an encoding other than the two handled
// here, so NaloziXml stops before parsing.
std::optional<QString> dekodiraj(const QByteArray& bajtovi, const QString& kodiranje) {
  if (jeWindows1250(kodiranje)) return izWindows1250(bajtovi);
  if (kodiranje == u"utf-8" || kodiranje == u"utf8") {
    QStringDecoder dekoder(QStringDecoder::Utf8);
    const QString tekst = dekoder(bajtovi);
    if (dekoder.hasError()) return std::nullopt;
    return tekst;
  }
  return std::nullopt;
}

std::optional<QByteArray> kodiraj(const QString& tekst, const QString& kodiranje, QString& greska) {
  // Whatever is not Windows-1250 can only be UTF-8 here, since dekodiraj has already refused the
  // rest; a new encoding has to be added in both.
  if (!jeWindows1250(kodiranje)) return tekst.toUtf8();
  QString nedostaje;
  auto bajtovi = uWindows1250(tekst, &nedostaje);
  if (!bajtovi) greska = QStringLiteral("Znak \"%1\" ne postoji u kodnoj strani Windows-1250").arg(nedostaje);
  return bajtovi;
}

/// Replaces a node's content with a text, as setting its typed value does.
void postavi(QDomNode cvor, const QString& vrednost) {
  // A text node takes the value itself; an element loses its children first and gets one text
  // node. QDomNode is a handle to shared data, so the by-value parameter still changes the
  // document.
  if (cvor.isText() || cvor.isCDATASection()) {
    cvor.setNodeValue(vrednost);
    return;
  }
  while (cvor.hasChildNodes()) cvor.removeChild(cvor.firstChild());
  cvor.appendChild(cvor.ownerDocument().createTextNode(vrednost));
}

/// The child node `indeks` of an element; false (with the reason) when it lacks one.
bool postaviDete(const QDomNode& element, int indeks, const QString& vrednost, QString& greska) {
  const QDomNodeList deca = element.childNodes();
  // `indeks` counts from 0 and the message from 1: a missing second child, `indeks` 1, is told as
  // "2. podelement". An element the template leaves empty has no child 0 and fails too.
  if (deca.count() <= indeks) {
    greska = QStringLiteral("Element %1 šablona nema %2. podelement").arg(element.nodeName()).arg(indeks + 1);
    return false;
  }
  postavi(deca.item(indeks), vrednost);
  return true;
}

QString naziv(const NalogVirmana& n) {
  return n.naz1.isEmpty() ? n.ziro : n.naz1;
}

}  // namespace

QString PutanjaSablonaNaloga() {
  const QString kodKorisnika = joinPath(homeFolder(), kSablon);
  if (QFileInfo::exists(kodKorisnika)) return kodKorisnika;
  const QString isporucen = joinPath(shippedDataFolder(), kSablon);
  // With neither file there, the result is the home path, so a path returned doesn't mean that the
  // file exists.
  return QFileInfo::exists(isporucen) ? isporucen : kodKorisnika;
}

QStringList NeispravniNalozi(const std::vector<NalogVirmana>& nalozi) {
  QStringList nazivi;
  for (const NalogVirmana& n : nalozi) {
    if (!n.ok) continue;
    QStringList razlozi;
    if (!n.iznos || *n.iznos <= Money()) razlozi << QStringLiteral("iznos nije veći od nule");
    if (n.ziro.trimmed().isEmpty()) razlozi << QStringLiteral("nema račun primaoca");
    // FormatRacuna gives nullopt for an invalid account and empty text for an empty one; both are
    // refused. The payee account above is only tested for being blank.
    const auto racun = FormatRacuna(n.zr);
    if (!racun || racun->isEmpty()) razlozi << QStringLiteral("neispravan račun platioca \"%1\"").arg(n.zr);
    if (!razlozi.isEmpty()) nazivi << naziv(n) + QStringLiteral(": ") + razlozi.join(QStringLiteral(", "));
  }
  return nazivi;
}

QString ImeFajlaNaloga(const QString& odgovor) {
  // "nalozi.XML" stays as it is, while "nalozi.txt" becomes "nalozi.txt.xml".
  return odgovor.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) ? odgovor : odgovor + QStringLiteral(".xml");
}

XmlNaloga NaloziXml(const QByteArray& sablon, const std::vector<NalogVirmana>& nalozi) {
  XmlNaloga x;
  const QString kodiranje = deklarisanoKodiranje(sablon);
  const std::optional<QString> tekst = dekodiraj(sablon, kodiranje);
  if (!tekst) {
    x.greska = QStringLiteral("Šablon nije zapisan u kodnoj strani koju navodi (%1)").arg(kodiranje);
    return x;
  }
  QDomDocument dokument;
  QString poruka;
  int red = 0;
  int kolona = 0;
  if (!dokument.setContent(*tekst, &poruka, &red, &kolona)) {
    x.greska = QStringLiteral("Šablon nije ispravan XML (red %1, kolona %2): %3").arg(red).arg(kolona).arg(poruka);
    return x;
  }
  QDomElement koren = dokument.documentElement();
  const QDomNode prototip = koren.firstChild();
  // The prototype must be the very first node under the root; a comment before it ends the export
  // with this error.
  if (!prototip.isElement()) {
    x.greska = QStringLiteral("Šablon nema element naloga");
    return x;
  }
  for (const NalogVirmana& n : nalozi) {
    // This test must stay ahead of the filling: it guarantees that `n.iznos` and
    // FormatRacuna(n.zr) hold values, and both are dereferenced below without another check.
    if (!n.ok || !NeispravniNalozi({n}).isEmpty()) continue;
    QDomNode kopija = prototip.cloneNode(true);
    const QString datum = n.datUp.isValid() ? n.datUp.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    const std::map<QString, std::function<bool(QDomNode&)>> polja{
        {QStringLiteral("companyinfo"),
         [&](QDomNode& e) { return postaviDete(e, 0, n.vfirma, x.greska) && postaviDete(e, 1, n.sediste, x.greska); }},
        {QStringLiteral("accountinfo"), [&](QDomNode& e) { return postaviDete(e, 0, *FormatRacuna(n.zr), x.greska); }},
        {QStringLiteral("payeecompanyinfo"),
         [&](QDomNode& e) {
           return postaviDete(e, 0, n.naz1 + u' ', x.greska) && postaviDete(e, 1, n.mest1, x.greska);
         }},
        {QStringLiteral("payeeaccountinfo"), [&](QDomNode& e) { return postaviDete(e, 0, n.ziro, x.greska); }},
    };
    // Children that take one plain text; those in `polja` have their values put into nested nodes
    // instead.
    const std::map<QString, QString> vrednosti{
        {QStringLiteral("dtdue"), datum + QStringLiteral("T00:00:00")},
        {QStringLiteral("trnamt"), n.iznos->toPlainText(2)},
        {QStringLiteral("trntype"), QStringLiteral("ibank.payment.pp3")},
        {QStringLiteral("purpose"), n.opis1 + u' ' + n.opis2 + u' ' + n.opis3},
        {QStringLiteral("purposecode"), n.sifra1},
        {QStringLiteral("refmodel"), n.sifra21},
        {QStringLiteral("refnumber"), n.sifra22},
        {QStringLiteral("payeerefmodel"), n.s_poziv1},
        {QStringLiteral("payeerefnumber"), n.s_poziv2},
    };
    for (QDomNode dete = kopija.firstChild(); !dete.isNull(); dete = dete.nextSibling()) {
      if (!dete.isElement()) continue;
      // Names are matched exactly, case included. A child found in neither map keeps the
      // template's content.
      if (const auto p = polja.find(dete.nodeName()); p != polja.end()) {
        if (!p->second(dete)) return x;
      } else if (const auto v = vrednosti.find(dete.nodeName()); v != vrednosti.end()) {
        postavi(dete, v->second);
      }
    }
    koren.appendChild(kopija);
    ++x.broj;
  }
  // It goes only after the loop, because every clone is made from it; left in, it would be
  // exported as one more order.
  koren.removeChild(prototip);
  // The pattern's own declaration goes out as it stands (the DOM would
  // rewrite it and knows no Central European encoding).
  static const QRegularExpression deklaracija(QStringLiteral(R"(^\s*<\?xml[^>]*\?>)"));
  const QString prva = deklaracija.match(*tekst).captured(0).trimmed();
  // Without this the declaration would stand twice, once from `prva` and once from toString.
  if (const QDomNode pi = dokument.firstChild(); pi.isProcessingInstruction()) dokument.removeChild(pi);
  const QString izlaz = prva.isEmpty() ? dokument.toString(2) : prva + u'\n' + dokument.toString(2);
  const auto bajtovi = kodiraj(izlaz, kodiranje, x.greska);
  // `greska` already names the character that can't be encoded, and `bajtovi` stays empty.
  if (!bajtovi) return x;
  x.bajtovi = *bajtovi;
  x.uspeh = true;
  return x;
}

bool SnimiFajlNaloga(const QString& putanja, const QByteArray& bajtovi, QString& greska) {
  // The file holds the company's accounts: its owner's alone from the start.
  greska = SnimiCeoFajl(putanja, bajtovi);
  return greska.isEmpty();
}

}  // namespace orsek
