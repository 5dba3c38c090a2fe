/*
 * Turns what is typed in a grid's filter cells into conditions, one for each cell that holds
 * something usable. The column's type decides the kind: numbers and dates are lower bounds, text
 * is a beginning. A condition can then be used in two ways, tested on a value in memory by
 * ispunjava() or written as SQL by sql(), and the two have to agree on which rows they let
 * through.
 */
#include "presentation/grid/UslovFiltera.h"

#include "foundation/SqlDialect.h"
#include "foundation/SqliteFunkcije.h"

#include <QLocale>
#include <QStringList>

namespace orsek {
namespace {

// LIKE treats '%', '_' and the escape character as patterns; a typed one is
// just a character.
QString bezDzokera(const QString& tekst) {
  // For example, 50%_a becomes 50\%\_a.
  QString rezultat;
  rezultat.reserve(tekst.size() + 4);
  for (const QChar c : tekst) {
    if (c == u'\\' || c == u'%' || c == u'_') rezultat += u'\\';
    rezultat += c;
  }
  return rezultat;
}

}  // namespace

VrstaKolone vrstaKolone(QMetaType tip) {
  const int ado = adoTip(tip);
  if (JeDatumskoPolje(ado)) return VrstaKolone::Datum;
  if (JeNumerickoPolje(ado)) return VrstaKolone::Broj;
  return VrstaKolone::Tekst;
}

bool UslovFiltera::ispunjava(const QVariant& vrednost) const {
  // An empty field meets no condition, as a comparison with NULL in SQL lets no row through.
  if (!vrednost.isValid() || vrednost.isNull()) return false;
  switch (vrsta) {
    case VrstaKolone::Broj: {
      const auto iznos = Money::fromVariant(vrednost);
      return iznos && *iznos >= broj;
    }
    case VrstaKolone::Datum: {
      const auto dan = kaoDatum(vrednost);
      return dan && *dan >= datum;
    }
    case VrstaKolone::Tekst:
      return vrednost.toString().startsWith(tekst, Qt::CaseInsensitive);
  }
  return false;
}

// Each call appends one parameter for the one placeholder in its text, so the texts must be joined
// in the order of the calls. `polje` goes into the text as it is; only the value is bound.
QString UslovFiltera::sql(DbKind vrstaBaze, QVariantList& parametri) const {
  switch (vrsta) {
    case VrstaKolone::Broj:
      parametri << QVariant::fromValue(broj);
      return polje + QStringLiteral(" >= ?");
    case VrstaKolone::Datum:
      parametri << datum;
      return polje + QStringLiteral(" >= ?");
    case VrstaKolone::Tekst:
      // Letter case is ignored as ispunjava() ignores it, for Cyrillic and
      // Č, Ć, Š, Ž, Đ too: SQLite's LIKE folds only A to Z (and refuses a long
      // pattern), so SQLite gets the program's own function; the server folds
      // by ICU's rules, which do not hang on the locale its database was made with.
      if (vrstaBaze == DbKind::Embedded) {
        parametri << tekst;
        return kSqlPocinje + QStringLiteral("(%1, ?) = 1").arg(polje);
      }
      // The typed text is escaped first and the closing % added after, so that only this one is a
      // pattern: ab_ becomes ab\_%.
      parametri << bezDzokera(tekst) + QLatin1Char('%');
      if (vrstaBaze == DbKind::Server)
        return QStringLiteral("CAST(%1 AS TEXT) COLLATE \"und-x-icu\" ILIKE ? ESCAPE '\\'").arg(polje);
      return polje + QStringLiteral(" LIKE ? ESCAPE '\\'");
  }
  return {};
}

QString UslovFiltera::opis() const {
  const QString ime = QLatin1Char('[') + polje + QLatin1Char(']');
  switch (vrsta) {
    case VrstaKolone::Broj: {
      // Trailing zeros go, then a bare point: 12.50 becomes 12.5 and 100.00 becomes 100. The test
      // for a point ends the loop there, so the zeros of 100 stay.
      QString broj4 = broj.toSqlText();
      while (broj4.contains(u'.') && (broj4.endsWith(u'0') || broj4.endsWith(u'.'))) broj4.chop(1);
      return ime + QStringLiteral(" >= ") + broj4;
    }
    case VrstaKolone::Datum:
      return ime + QStringLiteral(" >= #") + datum.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('#');
    case VrstaKolone::Tekst:
      return ime + QStringLiteral(" LIKE '") + tekst + QStringLiteral("*'");
  }
  return {};
}

IshodCelije procitajCeliju(int kolona, const QString& polje, QMetaType tip, const QString& upisano,
                           UslovFiltera& uslov) {
  const QString ociscen = upisano.trimmed();
  // `uslov` is not touched for a blank cell or a lone asterisk; the caller may use it only when
  // the result is Uslov.
  if (ociscen.isEmpty() || ociscen == QLatin1String("*")) return IshodCelije::BezUslova;
  uslov = UslovFiltera{};
  uslov.kolona = kolona;
  uslov.polje = polje;
  uslov.vrsta = vrstaKolone(tip);
  switch (uslov.vrsta) {
    case VrstaKolone::Broj: {
      QString broj = upisano;
      // A decimal comma is accepted: 12,5 is read as 12.5.
      broj.replace(QLatin1Char(','), QLatin1Char('.'));
      const auto iznos = Money::parse(broj);
      if (!iznos) return IshodCelije::Neispravno;
      uslov.broj = *iznos;
      return IshodCelije::Uslov;
    }
    case VrstaKolone::Datum: {
      const auto dan = kaoDatum(ociscen);
      // Text that is not a date counts as no condition, while a bad number above is reported as
      // invalid.
      if (!dan) return IshodCelije::BezUslova;
      uslov.datum = *dan;
      return IshodCelije::Uslov;
    }
    case VrstaKolone::Tekst:
      // Kept untrimmed, so blanks typed before or after the text are part of the beginning looked
      // for.
      uslov.tekst = upisano;
      return IshodCelije::Uslov;
  }
  return IshodCelije::BezUslova;
}

bool dodajUslovCelije(int kolona, const QString& polje, QMetaType tip, const QString& upisano, UsloviFiltera& uslovi) {
  UslovFiltera uslov;
  switch (procitajCeliju(kolona, polje, tip, upisano, uslov)) {
    case IshodCelije::BezUslova:
      return true;
    case IshodCelije::Uslov:
      uslovi.push_back(uslov);
      return true;
    // `uslovi` stays as it was, so conditions already gathered from other cells are kept.
    case IshodCelije::Neispravno:
      return false;
  }
  return true;
}

QString opisUslova(const UsloviFiltera& uslovi) {
  QStringList delovi;
  for (const UslovFiltera& u : uslovi) delovi << u.opis();
  return delovi.join(QStringLiteral(" AND "));
}

}  // namespace orsek
