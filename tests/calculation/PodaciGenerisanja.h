#pragma once

// The payroll data a new run is generated from in the tests, in the process
// the interruption test kills and in the benchmark: free of any test
// framework, so that all three can share it.

#include "calculation/NovoZaglavlje.h"
#include "calculation/Podesavanja.h"
#include "foundation/Connection.h"
#include "foundation/Money.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <utility>

namespace orsek::test {

/// The options a fresh program has after loading its defaults.
inline Podesavanja podrazumevanaPodesavanja() {
  Podesavanja p;
  p.gProcBolDo60 = 100;
  p.gProcBolOd60 = 100;
  p.gProcPraznik = 100;
  p.gProcRadNocu = 100;
  p.gProcDezurstvo = 100;
  p.gProcPrekovr = 100;
  p.gProcPrinudni = 100;
  p.gProcPlaceno = 100;
  p.gZapocetaGodina = true;
  p.gDoKrajaTekucegMeseca = true;
  return p;
}

/// The rates of 2022 to September 2024 in municipality 003 (and the employer
/// health rate of the sick-leave group 150), with the tax scale 700 / 700.01 /
/// 1000 at 0, 9 and 15 %. False on the first statement that fails.
inline bool upisiStope2022(Connection& db) {
  auto novac = [](const char* tekst) { return QVariant::fromValue(*Money::parse(QString::fromLatin1(tekst))); };
  for (const auto& [sifra, stopa] : {std::pair{"101", "15"},
                                     {"102", "0"},
                                     {"103", "0.5"},
                                     {"201", "5.5"},
                                     {"202", "0"},
                                     {"203", "0.5"},
                                     {"204", "0.2"},
                                     {"507", "13"}}) {
    if (!db.execute(QStringLiteral("INSERT INTO Doprinosi (Opstina, Doprinos, Stopa) VALUES ('003', ?, ?)"),
                    {QString::fromLatin1(sifra), novac(stopa)}))
      return false;
  }
  return db.execute(QStringLiteral("INSERT INTO Doprinosi (Opstina, Doprinos, Stopa) VALUES ('150', '201', ?)"),
                    {novac("5.5")}) &&
         db.execute(QStringLiteral("DELETE FROM PorezGodisnji")) &&
         db.execute(QStringLiteral("INSERT INTO PorezGodisnji (Oslobodjen, OslobodjenClan, DonjaGranica, "
                                   "GornjaGranica, Stopa1, Stopa2, Stopa3) VALUES (?, 0, ?, ?, ?, ?, ?)"),
                    {novac("700"), novac("700.01"), novac("1000"), novac("0"), novac("9"), novac("15")});
}

/// The payment bases a run is generated with: basis 1 of the ordinary pay and
/// basis 4 of the pensioners, who pay no health or unemployment contribution.
inline bool upisiOsnoveIsplate(Connection& db) {
  const QString upis = QStringLiteral(
      "INSERT INTO IOPPDOsnov (OsnovID, Opis, Osnovica, Porez, PIO, Zdravstvo, Nezaposleni, PIO_posl, "
      "Zdravstvo_posl, Nezaposleni_posl) VALUES ");
  return db.execute(upis + QStringLiteral("(1, 'Zarada', 1, 0, 0.15, 0.085, 0.005, 0.055, 0.038, 0.005)")) &&
         db.execute(upis + QStringLiteral("(4, 'Penzioner', 1, 0, 0.15, 0, 0, 0.055, 0, 0)"));
}

/// The header of run 1 for May 2024, paid out on 10 June: base 90, fund 176,
/// 168 hours of work and 8 of holiday, start earnings 63, gross-based.
inline NovoZaglavlje zaglavljeMaj2024() {
  NovoZaglavlje z;
  z.Broj = 1;
  z.Godina = QStringLiteral("2024");
  z.Mesec = QStringLiteral("05");
  z.Od = QDate(2024, 5, 1);
  z.Do = QDate(2024, 5, 31);
  z.Datum = z.DatumIsplate = QDate(2024, 6, 10);
  z.UGodini = QStringLiteral("2024");
  z.UMesecu = QStringLiteral("06");
  z.Osnovica = z.Minimalac = Money::fromUnits(90);
  z.Fond = 176;
  z.Rad = 168;
  z.Praznik = 8;
  z.TopliObrok = Money::fromUnits(63);
  z.BrutoOsnov = true;
  return z;
}

}  // namespace orsek::test
