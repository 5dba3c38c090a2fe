/*
 * Prepares table data for spreadsheet cells and HTML text. A format rule picks a FormatKolone from
 * a column's caption, its own number format and the field behind it. IzlazneKolone applies such a
 * rule to the visible columns and keeps their original index, which is the index
 * CitacRedova::vrednost expects when it fetches a value from the accessor or the model. That value
 * and the column's format then meet in RazvrstajVrednost for a typed cell, or in TekstVrednosti
 * for plain text. The rest builds the output path and opens the finished file.
 */
#include "presentation/export/IzvozTabele.h"

#include "foundation/Money.h"
#include "foundation/Paths.h"
#include "foundation/PravaPristupa.h"
#include "foundation/ProzoriTemelja.h"
#include "presentation/export/IzvozPomoc.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace orsek {

namespace {

// A number shown with this format is padded to thirteen digits: 0012345678901 stored as
// 12345678901 shows both zeros again.
const QString kTrinaestNula = QStringLiteral("0000000000000");
const QString kTekst = QStringLiteral("@");

bool jedanOd(const QString& tekst, std::initializer_list<const char*> lista) {
  for (const char* s : lista) {
    if (tekst == QLatin1String(s)) return true;
  }
  return false;
}

// The last field, tekst, is only provisional here and in desno: each rule set computes it at its
// end from the final format.
FormatKolone levo(const QString& format) {
  return {format, Poravnanje::Levo, false};
}
FormatKolone desno(const QString& format) {
  return {format, Poravnanje::Desno, false};
}

}  // namespace

// The rules compare the caption first, then the grid's own format, then look for IZNOS inside the
// caption. So "Iznos" with "#,##0.00" keeps its thousands separator, and "Iznos" with no format
// gets 0.00.
FormatKolone FormatKoloneExcel(const KolonaIzvoza& kolona) {
  const QString& naslov = kolona.naslov;
  const QString velika = naslov.toUpper();
  FormatKolone f;
  // The first rule that matches wins; the prefixes NAZIV and JM are compared
  // as written, so "Naziv radnika" stays general.
  if (velika == QLatin1String("JMBG")) {
    // JMBG must be tested before the prefix JM below, which would also match it and turn the
    // column into text.
    f = levo(kTrinaestNula);
  } else if (jedanOd(velika, {"ARTIKAL", "SIFRA", "OBJEKAT", "INVBROJ", "SIFRA OSNOVA"}) ||
             naslov.startsWith(QLatin1String("NAZIV")) || naslov.startsWith(QLatin1String("JM"))) {
    f = levo(kTekst);
  } else if (velika == QLatin1String("BARKOD")) {
    f = levo(QStringLiteral("0"));
  } else if (jedanOd(velika, {"PARTNER", "KONTO", "ANALITIKA", "RADNIK"})) {
    f = levo(kTekst);
  } else if (velika == QLatin1String("ID")) {
    // No format from the caption; the field rules below still apply.
  } else if (jedanOd(kolona.formatBroja, {"0.00", "#,##0.00", "Fixed", "0.000", "#,##0.000", "0.0"})) {
    f = desno(kolona.formatBroja == QLatin1String("Fixed") ? QStringLiteral("0.00") : kolona.formatBroja);
  } else if (velika.contains(QLatin1String("IZNOS"))) {
    f = desno(QStringLiteral("0.00"));
  }
  // This runs after the caption rules and overrides them: a Novac column titled SIFRA with no
  // format of its own goes out as 0.00, not as "@".
  if (kolona.vrstaPolja == VrstaPolja::Novac && kolona.formatBroja.isEmpty()) {
    f = desno(QStringLiteral("0.00"));
  }
  // Computed last, because the step above may have replaced "@". A Tekst field keeps the number
  // format chosen for it, yet its string values are still written as text.
  f.tekst = f.formatBroja == kTekst || kolona.vrstaPolja == VrstaPolja::Tekst;
  return f;
}

// Differs from FormatKoloneExcel in more than order: captions starting with PIB are padded like
// JMBG, RADNIK and SIFRA OSNOVA have no rule, formats with one or three decimals are not
// recognised, and a Novac field does not force 0.00.
FormatKolone FormatKoloneExcelSSS(const KolonaIzvoza& kolona) {
  const QString& naslov = kolona.naslov;
  const QString velika = naslov.toUpper();
  FormatKolone f;
  if (velika == QLatin1String("JMBG") || naslov.startsWith(QLatin1String("PIB"))) {
    f = levo(kTrinaestNula);
  } else if (jedanOd(velika, {"ARTIKAL", "SIFRA", "OBJEKAT", "INVBROJ"}) || naslov.startsWith(QLatin1String("NAZIV")) ||
             naslov.startsWith(QLatin1String("JM"))) {
    f = levo(kTekst);
  } else if (velika == QLatin1String("BARKOD")) {
    f = levo(QStringLiteral("0"));
  } else if (jedanOd(velika, {"PARTNER", "KONTO", "ANALITIKA"})) {
    f = levo(kTekst);
  } else if (velika == QLatin1String("ID")) {
    // This program's title is not the one that gives ID a seven-zero format.
  } else if (jedanOd(kolona.formatBroja, {"0.00", "#,##0.00", "Fixed"})) {
    // "Fixed" is a grid name, not spreadsheet notation, so it is translated; the other two formats
    // pass through unchanged.
    f = desno(kolona.formatBroja == QLatin1String("Fixed") ? QStringLiteral("0.00") : kolona.formatBroja);
  } else if (velika.contains(QLatin1String("IZNOS"))) {
    f = desno(QStringLiteral("0.00"));
  }
  // A column of unknown field is kept as text only when it has no number
  // format: reading an amount column as text would leave numbers that do not
  // sum.
  f.tekst = f.formatBroja == kTekst || kolona.vrstaPolja == VrstaPolja::Tekst ||
            (kolona.vrstaPolja == VrstaPolja::Nepoznata && f.formatBroja.isEmpty());
  return f;
}

// Here only KONTO becomes a text column by its caption. The recognised grid formats all end as
// 0.00, so "#,##0.00" loses its thousands separator.
FormatKolone FormatKoloneCalc(const KolonaIzvoza& kolona) {
  const QString& naslov = kolona.naslov;
  const QString velika = naslov.toUpper();
  FormatKolone f;
  if (velika == QLatin1String("JMBG")) {
    f = levo(kTrinaestNula);
  } else if (jedanOd(velika, {"ARTIKAL", "SIFRA", "OBJEKAT", "INVBROJ"}) || naslov.startsWith(QLatin1String("NAZIV")) ||
             naslov.startsWith(QLatin1String("JM"))) {
    // With an empty format the caption does not force text: if the field is not Tekst, "12"
    // becomes a number while "0012" stays text, because no zero-padded format would show its zeros
    // again.
    f = levo(QString());
  } else if (velika == QLatin1String("BARKOD")) {
    f = levo(kTrinaestNula);
  } else if (velika == QLatin1String("KONTO")) {
    f.formatBroja = kTekst;
  } else if (jedanOd(velika, {"PARTNER", "ANALITIKA"})) {
    // Six zeros pad short codes, so 42 shows as 000042.
    f = levo(QStringLiteral("000000"));
  } else if (velika == QLatin1String("ID")) {
    // No format.
  } else if (jedanOd(kolona.formatBroja, {"0.00", "#,##0.00", "Fixed"})) {
    f = desno(QStringLiteral("0.00"));
  } else if (velika.contains(QLatin1String("IZNOS"))) {
    f = desno(QString());  // the standard number format
  } else if (velika.contains(QLatin1String("DATUM")) || velika.contains(QLatin1String("VALUTA"))) {
    // Reached only when the earlier rules fail: a "Valuta" column with the grid format 0.00 is
    // treated as an amount, not as a date.
    f = desno(QStringLiteral("DD.MM.YYYY"));
  }
  f.tekst = f.formatBroja == kTekst || kolona.vrstaPolja == VrstaPolja::Tekst;
  return f;
}

// "Promet 01/24" gives a name starting "Promet 01_24_". Letters outside ASCII are kept. Trimming
// comes first, so a title of blanks falls back to "Tabela", while "///" becomes "___".
QString PutanjaIzvoza(const QString& naslov, const QString& ekstenzija) {
  QString ime;
  for (const QChar c : naslov.trimmed()) {
    ime += (c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_') ? c : QChar(u'_');
  }
  if (ime.isEmpty()) ime = QStringLiteral("Tabela");
  const QString folder = reportFolder();
  NapraviFolderVlasnika(folder);
  return joinPath(folder, ime + u'_' + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) + u'.' +
                              ekstenzija);
}

bool MozeOtvoritiIzvoz() {
  // Read as a property, which only a GUI application has: the exporters do
  // not link the windows.
  const QCoreApplication* program = QCoreApplication::instance();
  QString platforma = program != nullptr ? program->property("platformName").toString() : QString();
  if (platforma.isEmpty()) platforma = qEnvironmentVariable("QT_QPA_PLATFORM");
  // Matching by prefix also covers a platform name followed by options, such as "offscreen:...",
  // and "minimalegl".
  if (platforma.startsWith(QLatin1String("offscreen")) || platforma.startsWith(QLatin1String("minimal"))) {
    return false;
  }
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
#else
  return true;
#endif
}

namespace izvoz {

// The result points into tabela.kolone, so the table must outlive it and its column list must not
// change meanwhile. Hidden columns still count in indeks: with the second of three hidden, the
// indexes are 0 and 2.
QList<IzlaznaKolona> IzlazneKolone(const TabelaZaIzvoz& tabela, FormatKolone (*pravila)(const KolonaIzvoza&)) {
  QList<IzlaznaKolona> kolone;
  for (int i = 0; i < tabela.kolone.size(); ++i) {
    const KolonaIzvoza& k = tabela.kolone[i];
    if (k.skrivena) continue;
    kolone.append({i, &k, pravila(k)});
  }
  return kolone;
}

// Keeps a reference to the table, which must outlive the reader. The accessor wins over the model,
// a negative count becomes 0, and with neither source there are no rows. The count is taken once,
// so rows added to the model later are not included.
CitacRedova::CitacRedova(const TabelaZaIzvoz& tabela) : m_tabela(tabela) {
  if (tabela.vrednost) {
    m_brojRedova = std::max(0, tabela.brojRedova);
  } else if (tabela.model) {
    // A query model holds only the rows shown so far; the export takes all.
    while (tabela.model->canFetchMore(QModelIndex())) tabela.model->fetchMore(QModelIndex());
    m_brojRedova = tabela.model->rowCount();
  }
}

// indeks must be a valid position in kolone, not the position among the visible columns.
QVariant CitacRedova::vrednost(int red, int indeks) const {
  if (m_tabela.vrednost) return m_tabela.vrednost(red, indeks);
  if (!m_tabela.model) return {};
  const int kolonaModela = m_tabela.kolone[indeks].kolonaModela;
  const QModelIndex mi = m_tabela.model->index(red, kolonaModela < 0 ? indeks : kolonaModela);
  QVariant v = m_tabela.model->data(mi, m_tabela.ulogaModela);
  // Only an invalid value falls back to the display role; a valid but null one is returned as it
  // is and later becomes an empty cell.
  if (!v.isValid() && m_tabela.ulogaModela != Qt::DisplayRole) v = m_tabela.model->data(mi, Qt::DisplayRole);
  return v;
}

namespace {

// The empty format is excluded explicitly, since all_of is true for an empty range.
bool sveNule(const QString& format) {
  return !format.isEmpty() && std::all_of(format.begin(), format.end(), [](QChar c) { return c == u'0'; });
}

// Numeric text in C form; the first capture is the sign, then the whole part
// and the decimals.
const QRegularExpression& brojRe() {
  // A plus sign, an exponent, a comma or a missing whole part does not match, so "1,5", "1e5" and
  // ".5" stay text.
  static const QRegularExpression re(QStringLiteral("^(-?)(\\d+)(?:\\.(\\d+))?$"));
  return re;
}

// Checks the shape only: 2024-02-30 matches and is rejected later, when the date is built.
const QRegularExpression& datumRe() {
  static const QRegularExpression re(
      QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?:[ T](\\d{2}:\\d{2}(?::\\d{2}(?:\\.\\d{1,3})?)?))?$"));
  return re;
}

// A spreadsheet number keeps about 15 significant digits; more would change
// the value.
constexpr int kNajviseCifara = 15;

// Counts the digits that carry value: "0012" and "3400" give 4, "0" and "0050" give 1, and zero
// itself gives 0. Trailing zeros of the whole part count, so 1000 gives 4.
int znacajneCifre(QStringView celi, QStringView decimale) {
  while (!celi.isEmpty() && celi.front() == u'0') celi = celi.mid(1);
  while (!decimale.isEmpty() && decimale.back() == u'0') decimale.chop(1);
  if (celi.isEmpty()) {
    while (!decimale.isEmpty() && decimale.front() == u'0') decimale = decimale.mid(1);
  }
  return static_cast<int>(celi.size() + decimale.size());
}

Celija tekstCelija(const QString& t) {
  Celija c;
  c.vrsta = t.isEmpty() ? Celija::Vrsta::Prazna : Celija::Vrsta::Tekst;
  c.tekst = t;
  return c;
}

Celija brojCelija(const QString& cTekst) {
  Celija c;
  c.vrsta = Celija::Vrsta::Broj;
  c.tekst = cTekst;
  c.broj = cTekst.toDouble();
  return c;
}

// Money as plain text with its significant decimals, at least two.
QString tekstIznosa(const Money& m) {
  QString t = m.toPlainText(Money::kDecimals);
  // The limit of dot plus three characters keeps two decimals: 12.5000 ends as 12.50 and 12.3450
  // as 12.345.
  const qsizetype tacka = t.indexOf(u'.');
  while (t.size() > tacka + 3 && t.endsWith(u'0')) t.chop(1);
  return t;
}

// Bool is left out on purpose of the list's use: it is not counted as a number and goes out as the
// text "true" or "false".
bool celobrojni(int id) {
  switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return true;
    default:
      return false;
  }
}

// Text for a value that is not one of the number or date kinds.
QString obicanTekst(const QVariant& v) {
  if (v.metaType().id() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
  return v.toString();
}

}  // namespace

// Typed values are handled first and look only at the "@" format, so Money or an integer in a
// Tekst field without "@" is still a number. The tekst flag matters only for the strings handled
// further down.
Celija RazvrstajVrednost(const QVariant& v, const FormatKolone& format) {
  if (!v.isValid() || v.isNull()) return {};
  const bool tekstKolona = format.formatBroja == QLatin1String("@");
  const int id = v.metaType().id();

  if (v.metaType() == QMetaType::fromType<Money>()) {
    const Money m = v.value<Money>();
    if (tekstKolona) return tekstCelija(tekstIznosa(m));
    Celija c;
    c.vrsta = Celija::Vrsta::Broj;
    c.tekst = m.toSqlText();
    // The exact quotient, rounded once to the nearest double (not the text
    // read back).
    c.broj = static_cast<double>(m.raw()) / static_cast<double>(Money::kScale);
    return c;
  }
  if (celobrojni(id)) {
    const QString t = v.toString();
    // The minus sign is removed before counting. A 16-digit integer such as 1234567890123456 goes
    // out as text, so that no digit is changed.
    if (tekstKolona || znacajneCifre(QStringView(t).mid(t.startsWith(u'-') ? 1 : 0), {}) > kNajviseCifara) {
      return tekstCelija(t);
    }
    return brojCelija(t);
  }
  if (id == QMetaType::Double || id == QMetaType::Float) {
    const double d = v.toDouble();
    // NaN and infinity have no sheet number and leave the cell empty.
    if (!std::isfinite(d)) return {};
    const QString t = QString::number(d, 'g', QLocale::FloatingPointShortest);
    if (tekstKolona) return tekstCelija(t);
    Celija c = brojCelija(t);
    // The original double is put back, so the cell does not depend on reading its text again.
    c.broj = d;
    return c;
  }
  if (id == QMetaType::QDate || id == QMetaType::QDateTime) {
    Celija c;
    c.vrsta = Celija::Vrsta::Datum;
    c.imaVreme = id == QMetaType::QDateTime;
    // startOfDay gives the first moment that exists on that day, even where a clock change skips
    // midnight.
    c.datum = c.imaVreme ? v.toDateTime() : v.toDate().startOfDay();
    if (!c.datum.isValid()) return {};
    if (tekstKolona) return tekstCelija(TekstVrednosti(v, format));
    return c;
  }

  const QString t = obicanTekst(v);
  if (format.tekst || tekstKolona) return tekstCelija(t);

  if (const auto m = brojRe().match(t); m.hasMatch()) {
    const QString celi = m.captured(2);
    const QString decimale = m.captured(3);
    // A leading zero survives only where the column's zero-padded format of
    // exactly that width shows it again (a JMBG); elsewhere the code stays text.
    const bool vodecaNula = celi.size() > 1 && celi.front() == u'0';
    // With thirteen zeros as the format, "0012345678901" becomes a number but "0012" stays text,
    // as the widths differ. "0.50" is not affected: its whole part is a single zero.
    const bool nulaOstaje =
        decimale.isEmpty() && sveNule(format.formatBroja) && celi.size() == format.formatBroja.size();
    if ((!vodecaNula || nulaOstaje) && znacajneCifre(celi, decimale) <= kNajviseCifara) {
      return brojCelija(t);
    }
    return tekstCelija(t);
  }
  if (const auto m = datumRe().match(t); m.hasMatch()) {
    Celija c;
    c.vrsta = Celija::Vrsta::Datum;
    c.imaVreme = m.hasCaptured(2);
    c.datum = c.imaVreme ? QDateTime::fromString(t.left(10) + u'T' + m.captured(2), Qt::ISODateWithMs)
                         : QDate::fromString(t, Qt::ISODate).startOfDay();
    // An impossible date, such as 2024-02-30, is not dropped but falls through to the text cell
    // below.
    if (c.datum.isValid()) return c;
  }
  return tekstCelija(t);
}

QString TekstVrednosti(const QVariant& v, const FormatKolone& format) {
  if (!v.isValid() || v.isNull()) return {};
  if (v.metaType() == QMetaType::fromType<Money>()) {
    const Money m = v.value<Money>();
    const qsizetype tacka = format.formatBroja.indexOf(u'.');
    if (tacka >= 0 && !format.formatBroja.contains(u'@')) {
      // The decimals are the characters after the dot, at most four: "0.000" has 5 characters with
      // the dot at 1, so 5 - 1 - 1 = 3.
      return m.toPlainText(static_cast<int>(std::min<qsizetype>(format.formatBroja.size() - tacka - 1, 4)));
    }
    return tekstIznosa(m);
  }
  const int id = v.metaType().id();
  if (id == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
  if (id == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
  if (id == QMetaType::Double || id == QMetaType::Float) {
    return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
  }
  return obicanTekst(v);
}

// Each replacement is one for one, so the length does not change. Proper surrogate pairs are kept;
// a lone half is replaced.
QString BezNedozvoljenihZnakova(const QString& tekst) {
  QString t = tekst;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const char16_t c = t[i].unicode();
    const bool dozvoljen = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF);
    if (!dozvoljen) {
      t[i] = QChar(QChar::ReplacementCharacter);
    } else if (QChar::isHighSurrogate(c)) {
      if (i + 1 < t.size() && t[i + 1].isLowSurrogate()) {
        // Steps over the low half of a valid pair, which the next pass would otherwise take for a
        // lone one and replace.
        ++i;
      } else {
        t[i] = QChar(QChar::ReplacementCharacter);
      }
    } else if (QChar::isLowSurrogate(c)) {
      t[i] = QChar(QChar::ReplacementCharacter);
    }
  }
  return t;
}

void OtvoriIzvoz(const QString& putanja, bool otvori) {
  // Without the program's windows (no GUI application) the hook opens nothing.
  if (!otvori || !MozeOtvoritiIzvoz()) return;
  // The path is made absolute first, because a file URL cannot depend on the program's working
  // folder.
  OtvoriAdresu(QUrl::fromLocalFile(QFileInfo(putanja).absoluteFilePath()));
}

// The comma is written even when a part is empty.
QString DrugiRedFirme(const TabelaZaIzvoz& tabela) {
  return tabela.firmaMesto + u',' + tabela.firmaAdresa;
}

}  // namespace izvoz

}  // namespace orsek
