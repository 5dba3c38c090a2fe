#pragma once

// What the parts of the lines model share: the pieces every query of the
// run's lines is made of, and how a typed number and a line's tax to pay are
// read.

#include "foundation/FormatPrograma.h"
#include "foundation/Money.h"

#include <QString>

#include <optional>

namespace orsek::linije {

// The parts every lines query shares: the lines of the run bound first, with
// their employees' names, in employee order.
inline constexpr const char* kImeRadnika = "TRIM(Radnik.Prezime) || ' ' || Radnik.Ime AS Ime";
inline constexpr const char* kLinijeObracuna =
    " FROM Obracun LEFT JOIN Radnik ON Obracun.Radnik = Radnik.Radnik WHERE Obracun.Broj = ?";
inline constexpr const char* kPoRadnicima = " ORDER BY Obracun.Radnik";

/// The first and the last of the grid's hours columns.
inline constexpr int kPrvaKolonaSati = 5;
inline constexpr int kPoslednjaKolonaSati = 10;

/// A number typed into the grid: the program's form ("1.234,5") or the plain one ("1234.5").
inline std::optional<Money> procitajBroj(const QString& tekst) {
  return FormatPrograma::procitajIznos(tekst);
}

/// A line's tax to pay: its tax less the tax paid (an empty or unreadable
/// one being 0), rounded to the cent half to even.
Money PorezZaUplatu(const std::optional<Money>& porez, const std::optional<Money>& uplacen);
/// The same of the server's fields (expressions) `porez` and `uplacen`
/// (empty: none paid), as a NUMERIC expression of SQL for it to sum.
QString PorezZaUplatuSql(const QString& porez, const QString& uplacen);

}  // namespace orsek::linije
