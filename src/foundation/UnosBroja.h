#pragma once

// What a typed number may be, by what it stands for: every grid and box that
// stores a number the user typed reads it here, so that an emptied cell never
// becomes an empty value and no amount, rate or hours figure a payroll cannot
// hold reaches the database.

#include "foundation/Money.h"

#include <QMetaType>
#include <QString>

#include <optional>

namespace orsek {

/// What a typed number stands for, which sets the values it may take.
enum class VrstaBroja {
  Broj,             ///< any number within NajveciIznos, either sign
  Iznos,            ///< an amount: from 0 to NajveciIznos
  Stopa,            ///< a rate in percent: from 0 to 100
  Sati,             ///< hours of a month: from 0 to kNajviseSatiMeseca; an empty cell means 0
  MaliCeoBroj,      ///< a whole number of a SMALLINT column: -32,768 to kNajveciMaliCeoBroj
  CeoBroj,          ///< a whole number of an INTEGER column: within kNajveciCeoBroj and NajveciIznos, either sign
  NedeljniSati,     ///< working hours of a week: from kNajmanjeSatiNedeljno to kNajviseSatiNedeljno
  Brojac,           ///< a count, code or number of years: a whole number from 0 to kNajveciCeoBroj
  MaliBrojac,       ///< a count of a SMALLINT column: a whole number from 0 to kNajveciMaliCeoBroj
  PozitivanIznos,   ///< an amount that must be paid: above 0, to NajveciIznos
  BrojOdJedan,      ///< a count that has at least one (a loan's instalments): a whole number from 1 to kNajveciCeoBroj
  MaliBrojOdJedan,  ///< such a count of a SMALLINT column: a whole number from 1 to kNajveciMaliCeoBroj
};

/// The largest whole numbers the columns of the two sizes hold.
inline constexpr int kNajveciMaliCeoBroj = 32767;
inline constexpr int kNajveciCeoBroj = 2147483647;

/// The most hours a month has (31 days of 24 hours).
inline constexpr int kNajviseSatiMeseca = 744;

/// The hours of a working week a contract may give: a person works at least
/// one hour a week, and no week holds more than the full time with the
/// overtime the law allows.
inline constexpr int kNajmanjeSatiNedeljno = 1;
inline constexpr int kNajviseSatiNedeljno = 60;

/// The largest amount a payroll holds, either sign: 99,999,999.99. No pay
/// comes near it, and the sums of a year of the largest company's lines stay
/// within what an amount holds.
Money NajveciIznos();

/// A typed number read for a cell of its kind.
struct UnetBroj {
  enum class Ishod {
    Upisan,    ///< a number of its kind: store vrednost
    Isto,      ///< an emptied cell that held nothing: nothing to store or say
    Nula,      ///< an emptied hours cell: store 0 (vrednost), and tell poruka
    Prazan,    ///< an emptied cell that must hold a number: refused
    NijeBroj,  ///< no number: refused
    VanOpsega  ///< a number its kind cannot hold: refused
  };
  Ishod ishod = Ishod::NijeBroj;
  /// What is stored; none when refused.
  std::optional<Money> vrednost;
  /// The words the user reads: why the value is refused, or what the emptied
  /// cell became; empty for a number taken as typed.
  QString poruka;

  bool prihvacen() const { return vrednost.has_value(); }
};

/// Reads `tekst` as typed into a cell named `naziv` (its caption; may be
/// empty) holding a number of kind `vrsta`, whose stored value is `staro`
/// (none for an empty value). Numbers are read in the program's own form
/// (decimal comma, thousands points). An emptied cell that held nothing is
/// left so (an hours cell gets 0 without a word); an emptied hours cell that
/// held hours gets 0, said in words; any other emptied cell is refused. A
/// refused value names the cell when `naziv` is given, and says in its words
/// that the cell keeps what it held.
UnetBroj ProcitajUnetBroj(const QString& tekst, VrstaBroja vrsta, const QString& naziv = {},
                          std::optional<Money> staro = std::nullopt);

/// The kind of a number typed into a column of type `tip` that holds numbers
/// of kind `vrsta`: a column of any number whose type holds whole numbers
/// only takes those its size holds (SMALLINT, INTEGER), so that the program
/// refuses in its words what the database would refuse in its own; a count
/// (Brojac, BrojOdJedan) of a SMALLINT column becomes its small kind
/// (MaliBrojac, MaliBrojOdJedan).
VrstaBroja VrstaBrojaKolone(QMetaType tip, VrstaBroja vrsta = VrstaBroja::Broj);

/// Reads `tekst` as typed into a cell of a column of type `tip` holding
/// numbers of kind `vrsta` (taken as VrstaBrojaKolone takes it): a column of
/// whole numbers refuses a number with decimals as well, naming the field.
UnetBroj ProcitajUnetBrojKolone(const QString& tekst, QMetaType tip, VrstaBroja vrsta, const QString& naziv = {},
                                std::optional<Money> staro = std::nullopt);

/// The words refusing a number typed beyond NajveciIznos (`uneto` as typed).
QString PorukaVanNajvecegIznosa(const QString& uneto);

}  // namespace orsek
