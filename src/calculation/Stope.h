#pragma once

#include "foundation/Money.h"

#include <QString>

#include <cstdint>

namespace orsek {

/// The year and month of the payroll run the calculation works for. The main
/// window holds one and updates it when it moves to another run header; the
/// calculation only reads it, except that the rate load fills an empty year
/// with the current calendar year.
struct TekuciObracun {
  QString gTekucaGodina;  ///< accrual year of the current run, "YYYY"; empty before any run
  QString gTekuciMesec;   ///< accrual month of the current run, "MM"; empty before any run
  /// The current run's flag "the length-of-service amount is part of the
  /// base": the option gStazDodaj after the options load, then the header's own.
  bool gTekuciStazDodajOsnov = false;
  // Published by the main window on every move to a run header as well.
  int gTekuciBroj = 0;              ///< run number; 0 when there is no current run
  QString gTekuciUGodini;           ///< pay-out year, "YYYY"
  QString gTekuciUMesecu;           ///< pay-out month, "MM"
  Money gTekucaOsnovica;            ///< the run's base (kept when the header has none)
  Money gTekuciTopliObrok;          ///< meal allowance, or start earnings from 2011
  std::int16_t gTekuciFond = 176;   ///< monthly fund of hours
  std::uint8_t gTekucaIsplata = 1;  ///< ordinal of the payment within the pay-out month
};

/// The factor set of the net/gross conversion: from 2022 net is a piecewise
/// linear function of gross with four bands, net = gross × factor + constant.
/// Computed for one employee contribution rate and reused by every conversion
/// until the next computation. All values are Money (four decimals).
struct Koeficijenti {
  Money gKoeficijent0;    ///< k0: net per unit of gross below the first limit (contributions only)
  Money gKoeficijent1;    ///< k1: net per unit of gross in band 1
  Money gKoeficijent2;    ///< k2: net per unit of gross in band 2
  Money gKoeficijent3;    ///< k3: net per unit of gross in band 3
  Money gBrutoGranica1;   ///< B1: first gross limit
  Money gBrutoGranica2;   ///< B2: second gross limit
  Money gBrutoGranica3;   ///< B3: third gross limit
  Money gNetoGranica1;    ///< N1: net at B1, rounded to cents
  Money gNetoGranica2;    ///< N2: net at B2, rounded to cents
  Money gNetoGranica3;    ///< N3: net at B3, rounded to cents
  Money gNetoKonstanta1;  ///< c1: constant of band 1
  Money gNetoKonstanta2;  ///< c2: constant of band 2
  Money gNetoKonstanta3;  ///< c3: constant of band 3
};

/// Employer contribution rates (pension, health, unemployment; codes 201,
/// 202 and 203) of one municipality or special group, in percent.
struct StopePoslodavca {
  Money pStopaPIO;          ///< code 201
  Money pStopaZdravstvo;    ///< code 202
  Money pStopaNezaposleni;  ///< code 203
};

/// The rate set of the current run: contribution and tax rates, the income-tax
/// scale, the surtax and the net/gross factors. The program holds one and
/// passes it to the calculation; `UcitajStope` fills it from the payroll
/// database. Every member is 0 until the first load and keeps its value until
/// a load assigns it again (a load that fails part-way leaves a mixture, as
/// the load's own documentation says).
///
/// Rates are percentages held as Money with four decimals (2.3 means 2.3 %);
/// the database columns they come from hold four decimals, so no more
/// precision is needed. Amounts of the tax scale are monthly, rounded to cents.
struct Stope {
  // Employee contributions (municipality rows of the contribution table).
  Money gStopaPIO;        ///< code 101, employee pension insurance
  Money gStopaZdravstvo;  ///< code 102, employee health insurance
  /// Code 103, employee unemployment insurance. Run generation replaces it per
  /// employee with the rate of the employee's payment basis and puts it back.
  Money gStopaNezaposleni;
  /// gStopaPIO + gStopaZdravstvo + gStopaNezaposleni: the general employee rate
  /// the general conversion factors are computed for.
  Money gStopaRadnikUkupno;

  // Employer contributions.
  Money gStopaPIOPoslodavac;        ///< code 201; above 0 means the October 2024 change is still due
  Money gStopaZdravstvoPoslodavac;  ///< code 202
  /// Code 203; replaced per employee during run generation like gStopaNezaposleni.
  Money gStopaNezaposleniPoslodavac;
  Money gStopaFondRada;  ///< code 204, work fund

  /// Code 507, municipal surtax in percent of the tax; 13 when the database has no such row.
  Money gStopaPrireza;

  // Employee health rates of the special groups (code 102 of groups 150, 160, 164); 0 when missing.
  Money gStopaZdravstvo150;  ///< sick leave up to 60 days
  Money gStopaZdravstvo160;  ///< sick leave over 60 days
  Money gStopaZdravstvo164;  ///< maternity leave

  /// Employer rates of the special group the line calculation asked for last
  /// (filled by `StopePoslodavcaZaOpstinu`, not by the load).
  StopePoslodavca gStopePoslodavcaPosebne;

  // Income-tax scale (first row of PorezGodisnji). Until 2021 the table holds
  // yearly amounts, which the load divides by 12.
  Money gPorezOslobodjen;     ///< tax-free part of the gross, monthly
  Money gPorezDonjaGranica;   ///< lower limit of the middle bracket, monthly
  Money gPorezGornjaGranica;  ///< upper limit of the middle bracket, monthly
  /// Rate up to the tax-free part (from 2022, 0); until 2021 the income-tax rate.
  Money gPorezStopa1;
  /// Rate of the middle bracket (from 2022, 9); until 2021 the crisis-tax rate
  /// charged above the option gOsnovicaBrutoKrizni (0 = no crisis tax).
  Money gPorezStopa2;
  Money gPorezStopa3;  ///< rate above gPorezGornjaGranica (from 2022, 15)

  /// The net/gross factors last computed (by the rate load for the general
  /// rate, by run generation or the IOPPD window for another rate).
  Koeficijenti koeficijenti;

  /// The last load did not complete: the set is a mixture of its values and
  /// older ones, by which no line is calculated.
  bool nepotpune = false;
};

}  // namespace orsek
