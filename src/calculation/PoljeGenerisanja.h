#pragma once

#include "calculation/GreskaGenerisanja.h"
#include "foundation/Money.h"
#include "foundation/Recordset.h"
#include "foundation/UnosBroja.h"

#include <QDate>
#include <QVariant>

#include <cstdint>
#include <optional>

// The values the generation reads from the rows of the header, the employees
// and the bases, each failing as the generation tells it.
namespace orsek::generisanje {

// A column of a query: its name, and its place when the query fixes it (rows
// read one by one are read by place only).
struct Polje {
  Polje(const char16_t* ime, int mesto = -1) : ime(ime), mesto(mesto) {}
  QVariant iz(const Recordset& rs) const { return mesto >= 0 ? rs.value(mesto) : rs.value(QStringView(ime)); }
  QVariant iz(const RowReader& redovi) const { return redovi.value(mesto); }
  const char16_t* ime;
  int mesto;
};

// A column read as a number; empty or not a number ends the generation.
template <typename Redovi>
Money broj(const Redovi& rs, const Polje& polje, const QString& radnik = {}) {
  const QVariant v = polje.iz(rs);
  const std::optional<Money> m = (v.isValid() && !v.isNull()) ? Money::fromVariant(v) : std::nullopt;
  if (!m) {
    throw Greska{kPraznaVrednost,
                 QStringLiteral("Prazna vrednost u koloni ") + QString::fromUtf16(polje.ime) + uRadniku(radnik)};
  }
  return *m;
}

// A column that may be empty (the agreed pay); a value that is no number still
// ends the generation.
template <typename Redovi>
std::optional<Money> opcioniBroj(const Redovi& rs, const Polje& polje, const QString& radnik) {
  const QVariant v = polje.iz(rs);
  if (!v.isValid() || v.isNull()) return std::nullopt;
  return broj(rs, polje, radnik);
}

template <typename Redovi>
std::int16_t broj16(const Redovi& rs, const Polje& polje, const QString& radnik) {
  const Money m = broj(rs, polje, radnik);
  if (m < Money::fromUnits(-32768) || m > Money::fromUnits(32767)) {
    throw Greska{kGreskaObracuna,
                 QStringLiteral("Vrednost van opsega u koloni ") + QString::fromUtf16(polje.ime) + uRadniku(radnik)};
  }
  return static_cast<std::int16_t>(m.wholeUnits());
}

/// The words of a week's hours on an employee's card that no contract gives
/// (a value stored before the card refused it): no line is paid of it.
QString porukaNedeljnihSati(const QString& radnik, const Money& sati);

/// The employee's weekly hours: a week's contract gives from
/// kNajmanjeSatiNedeljno to kNajviseSatiNedeljno hours; any other stored
/// value ends the generation in words, so that no line gets a fund below 0.
template <typename Redovi>
Money nedeljniSati(const Redovi& rs, const Polje& polje, const QString& radnik) {
  const Money sati = broj(rs, polje, radnik);
  if (sati < Money::fromUnits(kNajmanjeSatiNedeljno) || sati > Money::fromUnits(kNajviseSatiNedeljno)) {
    const QString poruka = porukaNedeljnihSati(radnik, sati);
    throw Greska{kGreskaObracuna, poruka, poruka};
  }
  return sati;
}

/// A yes/no column: empty is no, a number is yes unless 0.
bool logicko(const QVariant& v);

/// A date column; none when empty.
std::optional<QDate> datum(const Recordset& rs, const Polje& polje);
std::optional<QDate> datum(const RowReader& redovi, const Polje& polje);

}  // namespace orsek::generisanje
