/*
 * Defines the columns of the lines grid and turns stored values into the text of its cells. The
 * column table drives the rest: the queries take their fields from it, poveziPolja finds those
 * fields in an open recordset and marks columns as numeric or yes/no, and the display methods look
 * up caption, format and kind by column index. A cell has two ways to its text, the quick
 * tekstIzLinije and the general tekst, and both write numbers through tekstBroja, so they agree.
 * The field places belong to one recordset and have to be found again when another takes its
 * place.
 */
#include "app/LinijeObracunaDelovi.h"
#include "app/LinijeObracunaModel.h"

#include "calculation/TabeleObracuna.h"
#include "foundation/FormatPrograma.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlTipovi.h"
#include "presentation/export/IzvozTabele.h"
#include "presentation/report/FormatVrednosti.h"

namespace orsek {

using namespace linije;

const std::vector<KolonaLinije>& KoloneLinija() {
  using D = DeoGrida;
  // A row's position is its column index, and other code relies on it: "Porez za uplatu" must stay
  // at 33 (kKolonaPorezZaUplatu), and the employee code at 1 for najviseZnakova. A row inserted
  // earlier shifts those and the hours range. A column without a format needs "", not nullptr,
  // because tekstIzLinije reads the first character.
  static const std::vector<KolonaLinije> kolone{
      {"Broj", "Broj", "", D::Skrivena},
      {"Radnik", "Radnik", "", D::Radnik},
      {"Ime Radnika", "Ime", "", D::Radnik},
      {"Koefic.", "Koeficijent", "0.000", D::Radnik},
      {"Neto", "Neto", "0.00", D::Radnik},
      {"Redovan Rad Sati", "RedovanRadSati", "", D::Obracun},
      {"Godisnji Sati", "GodisnjiSati", "", D::Obracun},
      {"Praznik Sati", "PraznikSati", "", D::Obracun},
      {"Sati Bolovanje < 60 ", "BolovanjeDo60Sati", "", D::Obracun},
      {"Sati Bolovanje > 60", "BolovanjeOd60Sati", "", D::Obracun},
      {"Porodilje Sati", "PorodiljeSati", "", D::Obracun},
      {"Van rada Sati", "VanRadaSati", "0", D::Obracun},
      {"Redovan Rad Iznos", "RedovanRad", "0.00", D::Obracun},
      {"Godisnji Iznos", "Godisnji", "0.00", D::Obracun},
      {"Praznik iznos", "Praznik", "0.00", D::Obracun},
      {"Bolovanje < 60", "BolovanjeDo60", "0.00", D::Obracun},
      {"Bolovanje > 60", "BolovanjeOd60", "0.00", D::Obracun},
      {"Porodilje", "Porodilje", "0.00", D::Obracun},
      {"Bruto Zarada", "Bruto", "0.00", D::Oba},
      {"Isplata", "Isplata", "", D::Skrivena},
      {"Kumul. Preth. obr.", "KumulativPre", "0.00", D::Skrivena},
      {"Naknade i ostala primanja", "Naknade", "0.00", D::Obracun},
      {"Ukupno obracun", "Ukupno", "0.00", D::Obracun},
      {"Staz %", "StazProcenat", "", D::Obracun},
      {"Staz Iznos", "StazIznos", "", D::Obracun, true},
      {"Stimulans %", "UcinakPr", "0", D::Obracun},
      {"Stimulans", "Ucinak", "0.00", D::Obracun},
      {"Granica", "Granica", "", D::Obracun, true},
      {"% Poreza", "StopaPoreza", "", D::Obracun},
      {"Porez Osnovni", "PorezFiksno", "", D::Obracun, true},
      {"Krizni Porez", "Porez2", "0.00", D::Skrivena},
      {"Porez", "Porez", "", D::Obracun, true},
      {"Uplacen porez", "UplacenPorez", "0.00", D::Skrivena},
      {"Porez za uplatu", nullptr, "0.00", D::Skrivena},
      {"PIO %", "PIO", "", D::Obracun},
      {"PIO Iznos", "PIOIznos", "0.00", D::Obracun},
      {"Zdravstvo %", "Zdravstvo", "", D::Obracun},
      {"Zdravstvo", "ZdravstvoIznos", "0.00", D::Obracun},
      {"Nezaposleni %", "Nezaposleni", "", D::Obracun},
      {"Nezaposleni", "NezaposleniIznos", "0.00", D::Obracun},
      {"Doprinosi", "Doprinosi", "", D::Obracun, true},
      {"FondSati", "Fond", "", D::Skrivena},
      {"Koeficijent", "Koeficijent", "", D::Skrivena},
      {"Regres", "Regres", "0.00", D::Obracun},
      {"Bruto Regres", "BrutoRegres", "0.00", D::Obracun},
      {"Topli Obrok", "TopliObrok", "0.00", D::Obracun},
      {"Startni Osnov", "BrutoTopliObrok", "0.00", D::Obracun},
      {"Neto Putni Troškovi", "NetoPutniTroskovi", "0.00", D::Obracun},
      {"Bruto Putni Troškovi", "BrutoPutniTroskovi", "0.00", D::Obracun},
      {"Telefon", "Telefon", "0.00", D::Obracun},
      {"Bruto Telefon", "BrutoTelefon", "0.00", D::Obracun},
      {"Upravni Odbor", "UpravniOdbor", "0.00", D::Obracun},
      {"Osnovica", "Osnovica", "0.00", D::Obracun},
      {"Razlika Do Minimalca", "RazlikaDoMinimalca", "0.00", D::Obracun},
      {"Staž Obr.", "StazObracunaj", "", D::Obracun},
      {"Obustave", "Obustave", "0.00", D::Obracun},
      {"Sindikat", "Sindikat", "0.00", D::Obracun},  // the grid's "Fixed": two decimals
      {"Akontacija", "Akontacija", "0.00", D::Obracun},
  };
  return kolone;
}

// Obracun.* already brings a field named Radnik, so the code from the employee table gets the
// alias Radn.
QString SveKoloneLinija() {
  return QStringLiteral("SELECT Obracun.*, Radnik.Radnik AS Radn, ") + QLatin1String(kImeRadnika) +
         QStringLiteral(
             ", Radnik.Koeficijent AS KoeficijentRM, Radnik.staz_god, Radnik.staz_mes, Radnik.staz_dan, "
             "Radnik.StartniOsnovProcenat") +
         QLatin1String(kLinijeObracuna);
}

// A grid field that the run's table lacks is left out, so the query does not fail on it;
// nadjiPolja then gives that column -1.
QStringList IzraziKolonaGrida(const QStringList& kolone) {
  QStringList polja;
  for (const KolonaLinije& k : KoloneLinija()) {
    if (k.polje == nullptr) continue;
    const QString polje = QStringLiteral("Obracun.") + QLatin1String(k.polje);
    // Two columns may show one field: Koeficijent stands behind both "Koefic." and "Koeficijent".
    // It is selected once, and both columns later find the same place.
    if (kolone.contains(QLatin1String(k.polje), Qt::CaseInsensitive) && !polja.contains(polje)) polja << polje;
  }
  // The name is an expression over the joined employee, not a column of Obracun, so it is added
  // apart from the check against the table's columns.
  polja << QLatin1String(kImeRadnika);
  return polja;
}

QString UpitLinijaObracuna() {
  return SveKoloneLinija() + QLatin1String(kPoRadnicima);
}

QString UpitLinijeObracuna() {
  // Appended to a query that ends in its run condition, so the run is bound first and the employee
  // second.
  return SveKoloneLinija() + QStringLiteral(" AND Obracun.Radnik = ?");
}

// Places are kept per recordset because the whole lines and the grid's blocks carry different
// fields in a different order. For a closed recordset every place is -1.
LinijeObracunaModel::MestaPolja LinijeObracunaModel::nadjiPolja(const Recordset& rs) {
  MestaPolja m;
  m.kolone.assign(KoloneLinija().size(), -1);
  if (!rs.isOpen()) return m;
  for (size_t i = 0; i < KoloneLinija().size(); ++i) {
    const char* polje = KoloneLinija()[i].polje;
    if (polje != nullptr) m.kolone[i] = rs.fieldIndex(QString::fromLatin1(polje));
  }
  m.radnik = rs.fieldIndex(u"Radnik");
  m.porez = rs.fieldIndex(u"Porez");
  m.uplacenPorez = rs.fieldIndex(u"UPlacenPorez");
  return m;
}

// otvori and rsObracun call this before they announce the new lines, since cells are read through
// these places and flags. With a closed recordset all flags stay false, so no column counts as
// numeric.
void LinijeObracunaModel::poveziPolja(const Recordset& rs) {
  m_polja = nadjiPolja(rs);
  m_numericka.assign(KoloneLinija().size(), false);
  m_daNe.assign(KoloneLinija().size(), false);
  if (!rs.isOpen()) return;
  // A yes/no field is a truth value on the server and a whole number in
  // the embedded file: only the table's definition tells it from a count.
  static const QStringList logicka = LogickaPolja(&SqlTabeleObracun);
  for (size_t i = 0; i < KoloneLinija().size(); ++i) {
    const int polje = m_polja.kolone[i];
    if (polje < 0) continue;
    m_daNe[i] = logicka.contains(QLatin1String(KoloneLinija()[i].polje), Qt::CaseInsensitive);
    // A yes/no field kept as a whole number would pass the numeric test too; excluding it keeps it
    // from being read and shown as an amount.
    m_numericka[i] = !m_daNe[i] && JeNumerickoPolje(adoTip(rs.fieldType(polje)));
  }
  // The tax to pay has no field, so the loop skipped it; it is marked by hand to be aligned and
  // formatted as a number.
  m_numericka[kKolonaPorezZaUplatu] = true;
}

std::optional<Money> LinijeObracunaModel::brojVrednosti(const QVariant& v, int kolona) const {
  if (!numericka(kolona) || !v.isValid() || v.isNull()) return std::nullopt;
  return Money::fromVariant(v);
}

std::optional<Money> LinijeObracunaModel::broj(int red, int kolona) const {
  // Tested before the value is fetched, since fetching may read a block of lines from the
  // database.
  if (!numericka(kolona)) return std::nullopt;
  return brojVrednosti(vrednost(red, kolona), kolona);
}

int LinijeObracunaModel::najviseZnakova(int kolona) {
  if (kolona == 1) return 4;
  if (kolona >= kPrvaKolonaSati && kolona <= kPoslednjaKolonaSati) return kNajviseZnakovaSati;
  return 0;
}

QString LinijeObracunaModel::tekst(const QVariant& v, int kolona) const {
  if (!v.isValid() || v.isNull()) return {};
  // Both conversions are needed: the text "true" gives 0 as an integer and is recognised only by
  // toBool.
  if (daNe(kolona)) return FormatPrograma::daNe(v.toInt() != 0 || v.toBool());
  const KolonaLinije& k = KoloneLinija()[static_cast<size_t>(kolona)];
  // Made into a string only where a format is applied: most cells need none.
  const QLatin1StringView format(k.format);
  // A yes/no field comes as a truth value or, from the embedded file, as its text.
  if (v.metaType().id() == QMetaType::Bool) return FormatPrograma::daNe(v.toBool());
  if (v.metaType().id() == QMetaType::QString) {
    const QString& t = *static_cast<const QString*>(v.constData());
    if (t.compare(u"true", Qt::CaseInsensitive) == 0 || t.compare(u"false", Qt::CaseInsensitive) == 0)
      return FormatPrograma::daNe(v.toBool());
  }
  if (!numericka(kolona)) return formatirajVrednost(v, QString(format));
  const std::optional<Money> m = Money::fromVariant(v);
  // A value in a numeric column that does not read as Money is shown as it is rather than as an
  // empty cell.
  if (!m) return v.toString();
  QString t;
  tekstBroja(*m, kolona, t);
  return t;
}

namespace {

/// How a number of a column is shown, from the column's format, read once
/// for every column rather than for every cell.
struct PrikazBroja {
  enum class Vrsta { Iznos, BezNula, PoFormatu } vrsta;
  FormatPolja format;
};

// Holds one entry per row of KoloneLinija in the same order, so a column index serves both. For
// example, "0.00" and the empty format of "Staz Iznos", flagged as an amount, give Iznos; the
// empty format of "PIO %" gives BezNula; "0.000" of "Koefic." gives PoFormatu.
const std::vector<PrikazBroja>& PrikaziBrojeva() {
  static const std::vector<PrikazBroja> prikazi = [] {
    std::vector<PrikazBroja> p;
    for (const KolonaLinije& k : KoloneLinija()) {
      const QLatin1StringView format(k.format);
      // Amounts show as the prints show them, with the point between
      // thousands; the column's own format stays what exports are given.
      // Without a format a number shows its significant decimals only (176, 8,5).
      if (format == QLatin1StringView("0.00") || (format.isEmpty() && k.iznos))
        p.push_back({PrikazBroja::Vrsta::Iznos, FormatPolja()});
      else if (format.isEmpty())
        p.push_back({PrikazBroja::Vrsta::BezNula, FormatPolja()});
      else
        p.push_back({PrikazBroja::Vrsta::PoFormatu, FormatPolja(QString(format))});
    }
    return p;
  }();
  return prikazi;
}

}  // namespace

// Writes into the caller's string so that its memory can serve cell after cell.
void LinijeObracunaModel::tekstBroja(Money broj, int kolona, QString& tekst) {
  const PrikazBroja& p = PrikaziBrojeva()[static_cast<size_t>(kolona)];
  switch (p.vrsta) {
    case PrikazBroja::Vrsta::Iznos:
      FormatPrograma::iznos(broj, 2, true, tekst);
      return;
    case PrikazBroja::Vrsta::BezNula:
      FormatPrograma::iznosBezNula(broj, tekst);
      return;
    case PrikazBroja::Vrsta::PoFormatu:
      // The direct way may decline a format; the text is then made through a variant.
      if (!p.format.tekstIznosa(broj, tekst)) tekst = p.format.tekst(QVariant::fromValue(broj));
      return;
  }
}

// On false the caller must ignore `tekst`, which may already have been overwritten, and use
// tekst() instead, as data() does.
bool LinijeObracunaModel::tekstIzLinije(int red, int kolona, QString& tekst) const {
  if (kolona == kKolonaPorezZaUplatu || daNe(kolona)) return false;
  const int polje = m_polja.kolone[static_cast<size_t>(kolona)];
  if (polje < 0) return false;
  int i = -1;
  // `i` is the row inside the recordset returned, which may be a block, and so can differ from
  // `red`.
  const Recordset* rs = gdeJeLinija(red, i);
  if (rs == nullptr) return false;
  if (numericka(kolona)) {
    // A number kept as its digits or its double is the amount
    // Money::fromVariant reads from its variant.
    const std::optional<Money> broj = rs->amountAt(i, polje);
    if (!broj) return false;
    tekstBroja(*broj, kolona, tekst);
    return true;
  }
  // A text without a format shows as it is kept, unless it reads as a truth value.
  if (*KoloneLinija()[static_cast<size_t>(kolona)].format != '\0') return false;
  // The words true and false are turned down here because tekst() shows them as yes or no.
  return rs->textAt(i, polje, tekst) && tekst.compare(u"true", Qt::CaseInsensitive) != 0 &&
         tekst.compare(u"false", Qt::CaseInsensitive) != 0;
}

QVariant LinijeObracunaModel::headerData(int section, Qt::Orientation orientation, int role) const {
  const bool nasa = role == Qt::DisplayRole || role == kUlogaFormataBroja;
  if (orientation != Qt::Horizontal || !nasa || section < 0 || section >= columnCount())
    return QAbstractTableModel::headerData(section, orientation, role);
  const KolonaLinije& k = KoloneLinija()[static_cast<size_t>(section)];
  // Gives the format as the table has it, not the display with thousands separated that cells use
  // for "0.00".
  if (role == kUlogaFormataBroja) return k.format != nullptr ? QString::fromLatin1(k.format) : QString();
  // Captions are read as UTF-8 because some hold letters beyond ASCII, as in "Neto Putni
  // Troškovi".
  return QString::fromUtf8(k.naslov);
}

// An invalid type is returned for an index out of range, before the first opening, when no places
// are known, and for a column without a field. Column 33 therefore has no type here although
// numericka() is true for it.
QMetaType LinijeObracunaModel::tipPolja(int kolona) const {
  if (kolona < 0 || static_cast<size_t>(kolona) >= m_polja.kolone.size() ||
      m_polja.kolone[static_cast<size_t>(kolona)] < 0)
    return QMetaType();
  return oblik().fieldType(m_polja.kolone[static_cast<size_t>(kolona)]);
}
}  // namespace orsek
