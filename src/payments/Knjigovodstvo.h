#pragma once

// Finding the company's bookkeeping database: the system database names,
// for a company code and a business year, where that year's books are kept.

#include <QString>

#include <memory>
#include <optional>

namespace orsek {

class Connection;
class PitanjaKorisniku;

/// A company's books for a year as the system database names them.
struct Knjigovodstvo {
  QString baza;       ///< location of the year's database (Godine.baza)
  QString konekcija;  ///< the year's own connection part (Godine.Konekcija), when the catalogue keeps one
  QString firma;      ///< the company's name
};

/// Opens the system database this workstation names ("Vrk ProBaza" /
/// "SisBaza", asked for once when missing); nullptr when it names none ("N")
/// or it cannot be opened (the user has been told through `pitanja`).
std::unique_ptr<Connection> OtvoriVrkSys(PitanjaKorisniku& pitanja);

/// The books of company `sifra` for the year "20" followed by `godina` (the
/// two digits typed) in the system database; the texts are bound values.
/// nullopt when the catalogue has no such row or cannot be read.
std::optional<Knjigovodstvo> NadjiKnjigovodstvo(Connection& sistemska, const QString& sifra, const QString& godina);

/// The connection string of the books at `baza` with the year's own
/// connection part: no built-in login; a server's password comes from the
/// user's ~/.pgpass.
QString KonekcijaKnjigovodstva(const QString& baza, const QString& konekcija);

}  // namespace orsek
