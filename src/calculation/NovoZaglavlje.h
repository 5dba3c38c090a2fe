#pragma once

#include "foundation/Money.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

namespace orsek {

class Connection;
class PitanjaKorisniku;
struct Podesavanja;

/// The base, minimum and fund of hours a first run starts with, and the floor
/// of the base and minimum for runs from 2011 on.
inline constexpr int kPocetnaOsnovica = 90;
inline constexpr int kPocetniFond = 176;
/// The base the start earnings (`TopliObrok` from 2011 on) are worked out from.
inline constexpr int kOsnovicaStartneZarade = 90;

/// What the run window shows while a new header is being entered: the new-run
/// button's caption and tooltip, and the status line.
inline constexpr const char* kUpisObracunaNatpis = "&Upis obracuna";
inline constexpr const char* kUpisObracunaSavet =
    "Upis obracuna i izracunavanje plata za sve radnike, za prekid unosa pritisnite ESC";
inline constexpr const char* kUnosNovogObracunaStatus =
    "Unos podataka za novi obracun i izracunavanje plata. ESC da bi prekinuli unos.";

/// One row of table Obracun0 (the run header) as a new run starts it. Years
/// and months are text ("YYYY", "MM") and are compared as text.
struct NovoZaglavlje {
  int Broj = 0;                 ///< run number, the highest so far + 1
  QString Godina;               ///< year the run is for
  QString Mesec;                ///< month the run is for, "01" to "12"
  QDate Od;                     ///< first day of the run's month
  QDate Do;                     ///< last day of the run's month
  QDate Datum;                  ///< date of the run (today)
  QDate DatumIsplate;           ///< pay-out date (today)
  QString UGodini;              ///< year the run is paid out in
  QString UMesecu;              ///< month the run is paid out in
  std::int16_t Isplata = 1;     ///< ordinal of the payment within the pay-out month
  Money Osnovica;               ///< gross base of the run
  Money Minimalac;              ///< statutory minimum of the collective agreement
  std::int16_t Fond = 0;        ///< monthly fund of hours
  int Rad = 0;                  ///< hours of regular work written to every employee
  int Praznik = 0;              ///< hours of paid holiday written to every employee
  Money TopliObrok;             ///< start earnings from 2011 on; before 2011 the meal allowance
  Money Regres;                 ///< holiday bonus of the month
  Money Akontacija;             ///< advance
  bool Zakljucen = false;       ///< the run is closed
  bool BrutoOsnov = false;      ///< the run's amounts are gross-based (runs from 2011)
  bool StazDodajOsnov = false;  ///< the length-of-service amount is part of the base
};

/// What making a new header works with: the payroll database, the options
/// (`gKumulativ3`, `gStazDodaj`), the day the program takes as today, and
/// where a failure is told to the user.
struct KontekstNovogZaglavlja {
  Connection& konekcija;
  const Podesavanja& podesavanja;
  QDate danas;
  PitanjaKorisniku& pitanja;
};

/// The period of a run's month as typed: its first and last day ("00" counts
/// as "01", as a new run takes it). Nullopt for a year or month that is no
/// number or gives no date.
std::optional<std::pair<QDate, QDate>> PeriodMeseca(const QString& godina, const QString& mesec);

/// The year and month a run is paid out in ("YYYY", "MM"): the key of the
/// monthly returns (OPD1, OPD1-N, the surtax return) and of the payment
/// ordinal.
struct MesecIsplate {
  QString UGodini;
  QString UMesecu;
  bool operator==(const MesecIsplate&) const = default;
};

/// The pay-out month of a run of `godina`/`mesec` dated `datum`: the month
/// of the date with `gKumulativ3`, else the run's own month. A new header
/// and a saved one whose date changes both take it from here.
MesecIsplate MesecIsplateObracuna(const Podesavanja& podesavanja, const QDate& datum, const QString& godina,
                                  const QString& mesec);

/// Whether a run of `godina`/`mesec` paid out in `isplata` is paid out
/// before its own month (its month after its pay-out month): its earlier
/// pay of the month and its returns are then looked for in a month before
/// it. Months compare as text, as they are stored; a header that lacks
/// either month is not.
bool IsplataPreObracuna(const QString& godina, const QString& mesec, const MesecIsplate& isplata);

/// A run's month as the user reads it: "MM/YYYY".
QString MesecGodina(const QString& mesec, const QString& godina);

/// The ordinal of run `broj`'s payment within pay-out month `mesec`: one
/// more than the other headers stored with that month and an ordinal (run
/// `broj` itself does not count, stored or not). Nullopt when the count
/// fails; the connection's errors say why.
std::optional<int> RedniBrojIsplate(Connection& konekcija, const MesecIsplate& mesec, int broj);

/// The defaults of a new run header. With no header in Obracun0 yet it is run
/// 1 for the month before today (January when today is in January) with base
/// and minimum 90 and a fund and regular hours of 176. Otherwise it follows
/// the header with the highest number, whatever its period: the next month
/// (January of the next year after December), the same base, minimum and
/// fund; from 2011 on a minimum below 90 lifts base and minimum to 90.
/// Runs from 2011 on are gross-based and carry the start earnings of the base
/// 90 in `TopliObrok`; earlier runs have neither. The pay-out year and month
/// are today's with `gKumulativ3`, else the run's own. Nothing is written.
///
/// On a failure (a failing query, an empty or non-numeric month or year in
/// the previous header, a month that gives no date) shows "Greska br. ", the
/// error number, a line break and the description with OK through
/// `pitanja`, and returns nullopt.
std::optional<NovoZaglavlje> NoviObracunZaglavlje(const KontekstNovogZaglavlja& kontekst);

/// Adds the header to Obracun0 with bound values. False on failure, with the
/// connection's errors saying why (a number already taken, for one).
bool UpisiNovoZaglavlje(Connection& konekcija, const NovoZaglavlje& zaglavlje);

/// The start earnings of a period beginning on `datum`: `osnovica` × 0.60 for
/// the second half of 2011, × 0.65 for the first half of 2012 and × 0.70 from
/// July 2012 on. Periods before July 2011 take 0.70 too, as the program
/// always has.
Money StartnaZarada(Money osnovica, const QDate& datum);

}  // namespace orsek
