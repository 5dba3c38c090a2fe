/*
 * Turns a field type and the typed text into one search condition, then checks that condition
 * against values in memory. The field type first becomes a search kind, and that kind decides how
 * the text is read and which comparison is stored. The finished condition carries its own bounds,
 * so checking a row needs neither the typed text nor a database. The readable description is built
 * beside the condition and plays no part in matching.
 */
#include "presentation/grid/UslovTrazenja.h"
#include "foundation/FormatPrograma.h"

#include "foundation/Connection.h"
#include "foundation/SqlDialect.h"
#include "presentation/grid/UslovFiltera.h"

#include <QDateTime>
#include <QLocale>

namespace orsek {
namespace {

QString imePolja(const QString& polje) {
  return QLatin1Char('[') + polje.trimmed() + QLatin1Char(']');
}

// Blanks around the text do not count, but the seconds must be there: "00:00" is not taken for
// midnight.
bool jePonoc(const QString& tekst) {
  const QString t = tekst.trimmed();
  return t == QLatin1String("00:00:00") || t == QLatin1String("0:00:00");
}

}  // namespace

std::optional<VrstaPoljaTrazenja> vrstaPoljaTrazenja(QMetaType tip) {
  if (!tip.isValid()) return std::nullopt;
  switch (tip.id()) {
    // Refused by their Qt type before adoTip() is asked, so its answer for them never matters.
    case QMetaType::Bool:
    case QMetaType::QByteArray:
    case QMetaType::QTime:
    case QMetaType::QUuid:
      return std::nullopt;
    default:
      break;
  }
  const int ado = adoTip(tip);
  if (JeTekstualnoPolje(ado)) return VrstaPoljaTrazenja::Tekst;
  if (JeDatumskoPolje(ado)) return VrstaPoljaTrazenja::Datum;
  switch (ado) {
    case AdoTip::SmallInt:
    case AdoTip::Integer:
    case AdoTip::BigInt:
      return VrstaPoljaTrazenja::CeoBroj;
    case AdoTip::Currency:
    case AdoTip::Double:
    case AdoTip::Single:
    case AdoTip::Decimal:
    case AdoTip::Numeric:
      return VrstaPoljaTrazenja::Novac;
    default:
      return std::nullopt;
  }
}

// Splits the pattern at its stars and places the pieces from left to right. "*tro*" gives "",
// "tro" and "": in "Petrović" the middle piece is found at 2, `od` moves to 5, and the empty last
// piece fits.
bool odgovaraObrascu(QStringView tekst, QStringView obrazac) {
  const QList<QStringView> delovi = obrazac.split(u'*');
  if (delovi.size() == 1) return tekst.compare(obrazac, Qt::CaseInsensitive) == 0;
  const QStringView prvi = delovi.first();
  const QStringView poslednji = delovi.last();
  if (!tekst.startsWith(prvi, Qt::CaseInsensitive)) return false;
  qsizetype od = prvi.size();
  // The pieces between two stars, each at its first place after the one before.
  for (qsizetype i = 1; i + 1 < delovi.size(); ++i) {
    if (delovi[i].isEmpty()) continue;
    // The earliest place leaves the most text for the pieces that follow, so no other place has to
    // be tried.
    const qsizetype mesto = tekst.indexOf(delovi[i], od, Qt::CaseInsensitive);
    if (mesto < 0) return false;
    od = mesto + delovi[i].size();
  }
  // The length test keeps the last piece from reusing characters already matched: "ab*ba" must
  // refuse "aba", where one character is left for a piece of two.
  return tekst.size() - od >= poslednji.size() && tekst.endsWith(poslednji, Qt::CaseInsensitive);
}

bool UslovTrazenja::ispunjava(const QVariant& vrednost) const {
  // Comes before the comparison, so even the pattern "*" does not pass a null.
  if (!vrednost.isValid() || vrednost.isNull()) return false;
  switch (poredjenje) {
    case PoredjenjeTrazenja::Nikad:
      return false;
    case PoredjenjeTrazenja::Obrazac:
      return odgovaraObrascu(vrednost.toString(), obrazac);
    case PoredjenjeTrazenja::Jednako:
      if (vrsta == VrstaPoljaTrazenja::Datum) {
        // Equal to the day at midnight, as a date literal compares.
        if (vrednost.metaType().id() == QMetaType::QDateTime) {
          return vrednost.toDateTime() == QDateTime(datum, QTime(0, 0), vrednost.toDateTime().timeSpec());
        }
        // A value that is no date gives an empty optional, which equals no day.
        return kaoDatum(vrednost) == datum;
      } else {
        const auto iznos = Money::fromVariant(vrednost);
        return iznos && *iznos == broj;
      }
    case PoredjenjeTrazenja::NajmanjeJednako: {
      // Borrows the comparison of the filter cells, so both keep one rule for ">=".
      // napraviUslovTrazenja() asks for it only with dates.
      UslovFiltera uslov;
      uslov.polje = polje;
      uslov.vrsta = vrsta == VrstaPoljaTrazenja::Datum ? VrstaKolone::Datum : VrstaKolone::Broj;
      uslov.datum = datum;
      uslov.broj = broj;
      return uslov.ispunjava(vrednost);
    }
  }
  return false;
}

Recordset::Predicate UslovTrazenja::predikat() const {
  // Captures a copy of the condition, so the predicate may outlive the object it came from.
  return [uslov = *this](const RecordView& red) { return uslov.ispunjava(red.value(uslov.polje.trimmed())); };
}

std::optional<UslovTrazenja> napraviUslovTrazenja(const QString& polje, VrstaPoljaTrazenja vrsta, const QString& tekst,
                                                  KomandaTrazenja komanda,
                                                  const std::function<QString(QVariant&)>& datumskiLiteral) {
  UslovTrazenja uslov;
  uslov.polje = polje.trimmed();
  uslov.vrsta = vrsta;
  uslov.tekst = tekst;
  const QString ime = imePolja(polje);
  switch (vrsta) {
    case VrstaPoljaTrazenja::Tekst: {
      const bool saZvezdom = tekst.contains(u'*');
      const bool sadrzi = tekst.startsWith(u'*') && !tekst.endsWith(u'*');
      uslov.poredjenje = PoredjenjeTrazenja::Obrazac;
      // "Pe" becomes "Pe*" and "*vić" becomes "*vić*", while "Pe*ić" stays as typed. An empty text
      // becomes "*", which passes every value that is not null.
      uslov.obrazac = !saZvezdom || sadrzi ? tekst + QLatin1Char('*') : tekst;
      uslov.opis = ime + QStringLiteral(" Like '") + uslov.obrazac + QLatin1Char('\'');
      return uslov;
    }
    case VrstaPoljaTrazenja::Datum: {
      // A copy, because the literal function takes its argument by reference and may change it.
      QVariant vrednost = tekst;
      const auto dan = kaoDatum(tekst);
      if (!dan && !jePonoc(tekst)) return std::nullopt;
      const QString literal = datumskiLiteral ? datumskiLiteral(vrednost) : QString();
      uslov.opis = ime + (komanda == KomandaTrazenja::Trazi ? QStringLiteral(" = ") : QStringLiteral(" >= ")) + literal;
      if (!dan) {
        // A time of midnight alone is the zero date: nothing equals it.
        uslov.poredjenje = PoredjenjeTrazenja::Nikad;
        return uslov;
      }
      uslov.datum = *dan;
      uslov.poredjenje =
          komanda == KomandaTrazenja::Trazi ? PoredjenjeTrazenja::Jednako : PoredjenjeTrazenja::NajmanjeJednako;
      uslov.tekst = FormatPrograma::datum(*dan);
      return uslov;
    }
    case VrstaPoljaTrazenja::CeoBroj:
    case VrstaPoljaTrazenja::Novac: {
      QString saTackom = tekst;
      saTackom.replace(QLatin1Char(','), QLatin1Char('.'));
      auto broj = FormatPrograma::procitajIznos(tekst);
      // Second try, only when the text as typed was refused: "12,5" is parsed as "12.5".
      if (!broj) broj = Money::parse(saTackom);
      if (!broj) return std::nullopt;
      uslov.poredjenje = PoredjenjeTrazenja::Jednako;
      uslov.broj = *broj;
      if (vrsta == VrstaPoljaTrazenja::CeoBroj) {
        uslov.opis = ime + QStringLiteral(" = ") + tekst;
      } else {
        uslov.tekst = saTackom;
        uslov.opis =
            ime + QStringLiteral(" = ") + (komanda == KomandaTrazenja::Trazi ? saTackom.trimmed() : BrojSql(*broj));
      }
      return uslov;
    }
  }
  return std::nullopt;
}

QString SqlVrednost(QVariant& vrednost, const Recordset* rs) {
  const auto nula = [&vrednost] {
    vrednost = QVariant();
    return QStringLiteral("Null");
  };
  if (rs == nullptr) return nula();
  // Tested by type, so a full date and time at midnight is not caught here and goes on as a date.
  if ((vrednost.metaType().id() == QMetaType::QString && jePonoc(vrednost.toString())) ||
      (vrednost.metaType().id() == QMetaType::QTime && vrednost.toTime() == QTime(0, 0))) {
    return nula();
  }
  const auto dan = kaoDatum(vrednost);
  // The caller's value is left unchanged here, unlike on the other ways out.
  if (!dan) return {};
  vrednost = *dan;
  if (const Connection* c = rs->connection()) {
    const QString literal = DatumSql(*dan, false, static_cast<int>(c->kind()));
    // An empty literal falls through to the regional short date below.
    if (!literal.isEmpty()) return literal;
  }
  return QLatin1Char('\'') + FormatPrograma::datum(*dan) + QLatin1Char('\'');
}

}  // namespace orsek
