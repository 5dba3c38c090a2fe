#pragma once

#include "foundation/Money.h"

#include <QString>

namespace orsek {

/// The columns of one run line (table Obracun) that the line calculation reads
/// or writes, as plain values. Hours, rates and percentages are held as Money
/// like the amounts (four decimals). The recordset form of the calculation
/// fills one from the current row and writes the changed columns back.
struct LinijaObracuna {
  // Identity and copied values
  int Broj = 0;
  QString Radnik;
  int Status = 1;  ///< 2 = new hire
  Money Koeficijent;
  Money Fond;       ///< monthly fund of working hours
  int Isplata = 1;  ///< payment ordinal of the line within the pay-out month
  Money Osnovica;

  // Amounts worked out from hours (read only)
  Money RedovanRad;
  Money Godisnji;
  Money Praznik;
  Money BolovanjeDo60;
  Money BolovanjeOd60;
  Money Porodilje;
  Money DodatakPraznik;
  Money DodatakRadNocu;
  Money DodatakRadNedeljom;
  Money DodatakPrekovremeni;
  Money VanRadaSati;  ///< hours off work in the month

  // Allowances: net amounts and their gross
  Money TopliObrok;
  Money BrutoTopliObrok;
  Money Regres;
  Money BrutoRegres;
  Money UpravniOdbor;  ///< board fee, already gross
  Money NetoPutniTroskovi;
  Money BrutoPutniTroskovi;
  Money Telefon;
  Money BrutoTelefon;
  Money Naknade;  ///< sum of the five gross allowances

  // Gross
  Money Dodaci;  ///< sum of the four work bonuses
  Money UcinakPr;
  Money Ucinak;
  Money RazlikaDoMinimalca;
  Money StazProcenat;
  Money StazIznos;
  Money Ukupno;  ///< total gross including sick and maternity leave: the tax base
  Money Bruto;   ///< Ukupno rounded to cents

  // Income tax
  Money Granica;
  Money StopaPoreza;
  Money PorezFiksno;
  Money StopaPoreza2;
  Money OsnovicaPorez2;
  Money Porez2;
  Money Porez;
  Money UPlacenPorez;  ///< tax already paid; the tax never falls below it
  /// The person's taxable pay in the earlier runs of the line's month: the
  /// line is taxed on the month's pay, less the tax already taken on that.
  Money KumulativPre;

  // Contributions and net
  Money PIO;  ///< employee rates in percent
  Money Zdravstvo;
  Money Nezaposleni;
  Money PioIznos;
  Money ZdravstvoIznos;
  Money NezaposleniIznos;
  Money Doprinosi;  ///< sum of the three employee contributions
  Money Pio_posl;   ///< employer rates in percent
  Money Zdravstvo_posl;
  Money Nezaposleni_posl;
  Money Pio_posl_izn;
  Money Zdravstvo_posl_izn;
  Money Nezaposleni_posl_izn;
  Money Neto;

  bool operator==(const LinijaObracuna&) const = default;
};

}  // namespace orsek
