/*
 * Moves the table of payment bases to and from an XML rowset. Both directions sort a column into a
 * kind by its name alone: on export the kind sets the declared type and the text of a value, on
 * import it sets how the text is checked and converted. The import checks the whole file before it
 * touches the database, then updates or inserts row by row in one transaction. Without a file it
 * adds the default bases instead.
 */
#include "ioppd/OsnoviIsplate.h"

#include "foundation/Connection.h"
#include "foundation/Money.h"
#include "foundation/OpsegStope.h"
#include "foundation/Paths.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/Recordset.h"
#include "foundation/RowsetXml.h"
#include "foundation/Transaction.h"
#include "ioppd/TabeleIOPPD.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>

#include <vector>

namespace orsek {
namespace {

/// The columns an import reads, in the order a new basis takes them.
const char* const kKoloneUvoza[] = {"OsnovID",   "Opis",        "Osnovica", "Porez",          "PIO",
                                    "Zdravstvo", "Nezaposleni", "PIO_posl", "Zdravstvo_posl", "Nezaposleni_posl",
                                    "FondRada",  "Prirez"};

/// The rates every basis of the file must give.
const char* const kObavezneStope[] = {"Porez", "PIO"};

/// A column's name as the table defines it (the server's catalogue gives
/// names in lower case).
QString imeKolone(const QString& ime) {
  for (const char* k : kKoloneUvoza)
    if (ime.compare(QLatin1String(k), Qt::CaseInsensitive) == 0) return QLatin1String(k);
  for (const char* k : {"KontirId", "Skaliran"})
    if (ime.compare(QLatin1String(k), Qt::CaseInsensitive) == 0) return QLatin1String(k);
  // A column in neither list keeps the name the recordset gave it and is then exported as a rate,
  // the kind for unknown names.
  return ime;
}

// How a column's values are declared, written, checked and read back: whole number, text, rate
// held as money, or flag.
enum class VrstaKolone { Ceo, Tekst, Stopa, Logicka };

// A name not listed here counts as a rate. A new text or flag column must be added here, or its
// values would be declared as currency and left out of the file wherever they do not convert to
// money.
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
    case VrstaKolone::Ceo:
      return QString::number(v.toLongLong());
    case VrstaKolone::Tekst:
      return v.toString();
    case VrstaKolone::Logicka: {
      // The text forms 0, false, f and empty, in either letter case and with blanks around them,
      // give False; other values give True.
      const QString t = v.toString().trimmed().toLower();
      return (t.isEmpty() || t == u"0" || t == u"false" || t == u"f") ? QStringLiteral("False")
                                                                      : QStringLiteral("True");
    }
    case VrstaKolone::Stopa: {
      const std::optional<Money> m = Money::fromVariant(v);
      if (!m) return std::nullopt;
      // Trailing zeros go, then a bare point: 0.1300 becomes 0.13 and 10.0000 becomes 10. The
      // point stops the loop, so the zeros of the whole part stay.
      QString t = m->toPlainText(4);
      while (t.endsWith(u'0')) t.chop(1);
      if (t.endsWith(u'.')) t.chop(1);
      return t;
    }
  }
  return std::nullopt;
}

/// The file's columns for the fields of `rs`, under the table's own names.
std::vector<KolonaRowseta> koloneFajla(const Recordset& rs) {
  // One entry is made for each field, in field order. The export relies on this when it finds a
  // value's kind by the field's position.
  std::vector<KolonaRowseta> kolone;
  for (int i = 0; i < rs.fieldCount(); ++i) {
    KolonaRowseta k;
    k.ime = imeKolone(rs.fieldName(i));
    switch (vrstaKolone(k.ime)) {
      case VrstaKolone::Ceo:
        k.tip = QStringLiteral("int");
        k.duzina = 4;
        break;
      case VrstaKolone::Tekst:
        k.tip = QStringLiteral("string");
        // The 254 for Opis is the same limit the import checks; the other text column, KontirId,
        // is declared with 3.
        k.duzina = k.ime.compare(u"Opis", Qt::CaseInsensitive) == 0 ? 254 : 3;
        break;
      case VrstaKolone::Logicka:
        k.tip = QStringLiteral("boolean");
        k.duzina = 2;
        break;
      case VrstaKolone::Stopa:
        k.tip = QStringLiteral("number");
        k.vrstaBaze = QStringLiteral("currency");
        k.duzina = 8;
        break;
    }
    kolone.push_back(k);
  }
  return kolone;
}

// Must stay equal to the length koloneFajla declares for Opis, or an exported description could be
// refused on its way back.
constexpr int kDuzinaOpisa = 254;

/// Checks every row of the file before anything is written: a code that is
/// a whole number and appears once, rates that are fractions from 0 to 1
/// (0.15 is 15 %) with the tax and pension rates given, a description that
/// fits. Empty when the file may be imported, else
/// the reason naming the row and the value.
QString proveriFajl(const Rowset& fajl, const QString& ime) {
  // Maps each code to the row that first used it, so that a duplicate is reported with both row
  // numbers.
  std::map<int, int> redKoda;
  for (std::size_t i = 0; i < fajl.redovi.size(); ++i) {
    const RedRowseta& red = fajl.redovi[i];
    // A row without attributes is passed over here and in the import, but it still counts in the
    // numbering of the rows after it.
    if (red.empty()) continue;
    const int broj = static_cast<int>(i) + 1;
    // The code is found by position, not by name: the first attribute of the row, as the import
    // takes it too.
    const auto& [imeKoda, tekstKoda] = red.front();
    bool ceo = false;
    const int osnov = tekstKoda.trimmed().toInt(&ceo);
    if (!ceo) return NeispravnaVrednostRowseta(ime, broj, imeKoda, tekstKoda);
    // emplace keeps the earlier entry when the code is already there, so mesto->second is the
    // first row. Codes are compared as numbers: 7 and 07 are duplicates.
    if (const auto [mesto, nov] = redKoda.emplace(osnov, broj); !nov)
      return QStringLiteral("fajl %1: osnov %2 je u redovima %3 i %4").arg(ime).arg(osnov).arg(mesto->second).arg(broj);
    for (const auto& [kolona, vrednost] : red) {
      // Only the columns the import reads; the group code and the scale
      // flag stay as the table has them.
      const auto uvozi = std::find_if(std::begin(kKoloneUvoza), std::end(kKoloneUvoza), [&](const char* k) {
        return kolona.compare(QLatin1String(k), Qt::CaseInsensitive) == 0;
      });
      if (uvozi == std::end(kKoloneUvoza)) continue;
      bool ispravna = true;
      switch (vrstaKolone(kolona)) {
        case VrstaKolone::Stopa: {
          // A number outside the range, such as 13 written for 13 %, gets the message about the
          // range; text that is no number falls through to the general message. Osnovica, FondRada
          // and Prirez are held to the same range, being rates by kind.
          const std::optional<Money> m = Money::parse(vrednost);
          if (m && !StopaUOpsegu(*m, ZapisStope::Udio))
            return StopaVanOpsega(ime, broj, kolona, vrednost, ZapisStope::Udio);
          ispravna = m.has_value();
          break;
        }
        case VrstaKolone::Ceo: {
          vrednost.trimmed().toInt(&ispravna);
          break;
        }
        case VrstaKolone::Tekst:
          ispravna = kolona.compare(u"Opis", Qt::CaseInsensitive) != 0 || vrednost.size() <= kDuzinaOpisa;
          break;
        case VrstaKolone::Logicka:
          break;
      }
      if (!ispravna) return NeispravnaVrednostRowseta(ime, broj, kolona, vrednost);
    }
    // A basis without its tax or pension rate would load as 0 %.
    for (const char* stopa : kObavezneStope) {
      // A written 0 passes, a missing attribute or blank text does not. The other rates may be
      // missing from the row.
      const bool ima = std::any_of(red.begin(), red.end(), [&](const auto& v) {
        return v.first.compare(QLatin1String(stopa), Qt::CaseInsensitive) == 0 && !v.second.trimmed().isEmpty();
      });
      if (!ima) return BezVrednostiRowseta(ime, broj, QLatin1String(stopa));
    }
  }
  return {};
}

// Turns one attribute of a row into the value to bind. The row must have passed proveriFajl first,
// because here a number that does not parse becomes 0 without an error.
QVariant vrednostIzFajla(const RedRowseta& red, const char* kolona) {
  for (const auto& [ime, vrednost] : red) {
    if (ime.compare(QLatin1String(kolona), Qt::CaseInsensitive) != 0) continue;
    switch (vrstaKolone(ime)) {
      case VrstaKolone::Ceo:
        return vrednost.trimmed().toInt();
      case VrstaKolone::Stopa:
        return Money::parse(vrednost).value_or(Money()).toSqlValue();
      default:
        return vrednost;
    }
  }
  // An attribute the file lacks is an empty value: no text, a rate of 0.
  return vrstaKolone(QLatin1String(kolona)) == VrstaKolone::Tekst ? QVariant() : Money().toSqlValue();
}

}  // namespace

QString PutanjaOsnovaIsplate() {
  return joinPath(homeFolder(), QStringLiteral("IOPPDOsnov.xml"));
}

bool IzvozOsnovaIsplate(Connection& konekcija, const QString& putanja, PitanjaKorisniku& pitanja, QString& greska) {
  if (QFile::exists(putanja) &&
      pitanja.pitaj(QStringLiteral("Postoji tabela IOPPDOsnov.xml da li želite da je prepišete sa novom"), vbYesNo,
                    QStringLiteral("Izvoz Šifarnika osnova isplate"), QString()) != vbYes)
    return true;
  Recordset rs;
  if (!rs.open(konekcija, QStringLiteral("SELECT * FROM IOPPDOsnov ORDER BY OsnovID"))) {
    greska = konekcija.lastErrorText();
    return false;
  }
  const std::vector<KolonaRowseta> kolone = koloneFajla(rs);
  // The writer hands over a column index, which must mean the same column in kolone as in rs.
  const auto tekst = [&kolone](std::size_t i, const QVariant& v) {
    return tekstVrednosti(vrstaKolone(kolone[i].ime), v);
  };
  return PisiRowsetXml(putanja, kolone, rs, tekst, &greska);
}

bool UvozOsnovaIsplate(Connection& konekcija, const QString& putanja, QString& greska) {
  if (!QFile::exists(putanja)) {
    Transaction t(konekcija);
    if (t.isActive() && UpisiPodrazumevaneOsnove(konekcija) && t.commit()) return true;
    greska = konekcija.lastErrorText();
    return false;
  }
  const std::optional<Rowset> fajl = CitajRowsetXml(putanja, &greska);
  // A file that was read but holds no data gets its reason here; for a failed read, greska was
  // already handed to the reader.
  if (fajl && !fajl->imaPodatke) greska = QStringLiteral("Fajl nema podatke osnova isplate.");
  if (!fajl || !fajl->imaPodatke) return false;
  greska = proveriFajl(*fajl, QFileInfo(putanja).fileName());
  if (!greska.isEmpty()) return false;
  // Opened only once the whole file is accepted. The returns below that skip the commit leave the
  // undoing to t.
  Transaction t(konekcija);
  if (!t.isActive()) {
    greska = konekcija.lastErrorText();
    return false;
  }
  for (const RedRowseta& red : fajl->redovi) {
    if (red.empty()) continue;
    // The code is the row's first column.
    const int osnov = red.front().second.trimmed().toInt();
    QVariantList vrednosti;
    // The values follow the order of kKoloneUvoza, which must match the column lists of both
    // statements below.
    for (const char* kolona : kKoloneUvoza) vrednosti << vrednostIzFajla(red, kolona);
    // The checks and the lookup go by the row's first attribute, so its number replaces whatever
    // the search by the name OsnovID found.
    vrednosti[0] = osnov;
    const std::optional<QVariant> ima =
        konekcija.scalar(QStringLiteral("SELECT COUNT(*) FROM IOPPDOsnov WHERE OsnovID = ?"), {osnov});
    bool uspeh = ima.has_value();
    if (uspeh && ima->toInt() > 0) {
      // The UPDATE needs the code last, for its WHERE: it is dropped from the front and appended,
      // giving 11 values to set and 1 to match.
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
    // Reached by a failed count, update or insert alike; the message names the basis at which the
    // import stopped.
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
