#pragma once

// Rate sets and options for the calculation tests, built in the test itself
// so that the tests do not depend on loading rates from a database.

#include "PodaciGenerisanja.h"
#include "calculation/NetoBruto.h"
#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "foundation/Money.h"

#include <QString>

#include <gtest/gtest.h>

#include <optional>

namespace orsek::test {

/// The amount written in C-locale text; a mistyped literal fails the test.
inline Money novac(const char* text) {
  const std::optional<Money> parsed = Money::parse(QString::fromLatin1(text));
  if (!parsed) {
    ADD_FAILURE() << "test literal is not a number: " << text;
    return Money();
  }
  return *parsed;
}

/// The rates in force from October 2024: employee pension 10 %, no health
/// contribution, unemployment 0.5 % (together 10.5 %), the monthly tax scale
/// 700 / 700.01 / 1000 with the rates 0, 9 and 15 %, and the general factors
/// with the gross limits as the rate load leaves them.
inline Stope stopeOktobar2024(const Podesavanja& podesavanja) {
  Stope s;
  s.gStopaPIO = novac("10");
  s.gStopaNezaposleni = novac("0.5");
  s.gStopaRadnikUkupno = novac("10.5");
  s.gStopaNezaposleniPoslodavac = novac("0.5");
  s.gPorezOslobodjen = novac("700");
  s.gPorezDonjaGranica = novac("700.01");
  s.gPorezGornjaGranica = novac("1000");
  s.gPorezStopa1 = novac("0");
  s.gPorezStopa2 = novac("9");
  s.gPorezStopa3 = novac("15");
  IzracunajKoeficijente(s, podesavanja);
  // The rate load ends by moving the second gross limit to the lower bracket limit.
  s.koeficijenti.gBrutoGranica1 = s.gPorezOslobodjen;
  s.koeficijenti.gBrutoGranica2 = s.gPorezDonjaGranica;
  s.koeficijenti.gBrutoGranica3 = s.gPorezGornjaGranica;
  return s;
}

/// The rates of 2021: employee contributions of 24 %, income tax 9 % and a
/// crisis tax of 6 % above the threshold of the options (766 by default).
inline Stope stope2021(const Podesavanja& podesavanja) {
  Stope s;
  s.gStopaPIO = novac("15");
  s.gStopaZdravstvo = novac("8.5");
  s.gStopaNezaposleni = novac("0.5");
  s.gStopaRadnikUkupno = novac("24");
  s.gPorezOslobodjen = novac("0");
  s.gPorezDonjaGranica = novac("0");
  s.gPorezGornjaGranica = novac("0");
  s.gPorezStopa1 = novac("9");
  s.gPorezStopa2 = novac("6");
  s.gPorezStopa3 = novac("0");
  IzracunajKoeficijente(s, podesavanja);
  return s;
}

/// A current run of the given year and month.
inline TekuciObracun obracun(const char* godina, const char* mesec) {
  TekuciObracun t;
  t.gTekucaGodina = QString::fromLatin1(godina);
  t.gTekuciMesec = QString::fromLatin1(mesec);
  return t;
}

}  // namespace orsek::test
