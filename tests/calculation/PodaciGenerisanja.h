#pragma once

// The payroll data a new run is generated from in the tests, in the process
// the interruption test kills and in the benchmark: free of any test
// framework, so that all three can share it.

#include "calculation/NapraviObracunRadnika.h"
#include "calculation/NovoZaglavlje.h"
#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "calculation/StopePoGodinama.h"
#include "foundation/Connection.h"
#include "foundation/Money.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/Statement.h"
#include "foundation/Transaction.h"
// Relative, for the child processes that include this file too.
#include "../support/SkriptaPitanja.h"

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

/// `broj` active employees "0000".. of every kind a generation tells apart
/// (by coefficient, agreed gross, agreed net, status 2 at half time,
/// pensioners with and without agreed gross, service counted in the gross),
/// all with an employment start, and one inactive employee in twenty on top
/// ("X000"..), who gets no line; up to 100,000 employees fit in the codes. In
/// one transaction; false when it fails.
inline bool upisiRadnikeSvihVrsta(Connection& db, int broj) {
  auto novac = [](const Money& m) { return QVariant::fromValue(m); };
  Transaction transakcija(db);
  Statement upis(db, QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Ime, Opstina, Aktivan, Status, "
                                    "Koeficijent, Plata, NetoPlata, NedeljnoRadnoVreme, StazObracunaj, staz_god, "
                                    "staz_mes, staz_dan, DatumZaposlenja) VALUES (?, ?, ?, '003', ?, ?, ?, ?, "
                                    "?, ?, ?, ?, ?, ?, ?)"));
  auto dodaj = [&](const QString& sifra, bool aktivan, int i) {
    int status = 1;
    Money koeficijent = Money::fromUnits(1) + Money::fromRaw(2500) * (i % 9);  // 1.00 .. 3.00
    Money plata;
    Money netoPlata;
    int sati = 40;
    bool stazObracunaj = false;
    switch (i % 10) {
      case 4:
      case 5:  // agreed gross
        plata = Money::fromUnits(800 + 10 * (i % 60));
        koeficijent = Money::fromUnits(1);
        break;
      case 6:  // agreed net
        netoPlata = Money::fromUnits(600 + 5 * (i % 80));
        koeficijent = Money::fromUnits(1);
        break;
      case 7:  // status 2, half time
        status = 2;
        sati = 20;
        break;
      case 8:  // pensioner, every other one with agreed gross
        status = 5;
        if (i % 20 == 8) plata = Money::fromUnits(500 + i % 100);
        break;
      case 9:  // service allowance counted in the gross
        stazObracunaj = true;
        break;
      default:  // by coefficient
        break;
    }
    const QDate zaposlen = QDate(1995 + i % 29, 1 + i % 12, 1 + i % 28);
    return upis.execute({sifra, QStringLiteral("Prezime%1").arg(i), QStringLiteral("Ime%1").arg(i), aktivan, status,
                         novac(koeficijent), novac(plata), novac(netoPlata), sati, stazObracunaj, i % 6, i % 12, i % 30,
                         zaposlen});
  };
  // An employee's code has four characters: past 10,000 employees the codes
  // are counted in base 36.
  const int osnova = broj > 10000 ? 36 : 10;
  auto sifra = [osnova](int i, int sirina) {
    return QStringLiteral("%1").arg(i, sirina, osnova, QLatin1Char('0')).toUpper();
  };
  for (int i = 0; i < broj; ++i)
    if (!dodaj(sifra(i, 4), true, i)) return false;
  for (int i = 0; i < broj / 20; ++i)
    if (!dodaj(QStringLiteral("X") + sifra(i, 3), false, i)) return false;
  return transakcija.commit();
}

/// Fills a blank company database with the rates of 2022 in place of its
/// own, the header of May 2024, `radnika` employees of every kind and the
/// generated lines of run 1. False when a step fails (the connection says why).
inline bool napuniKompanijuMaj2024(Connection& db, int radnika) {
  for (const char* tabela : {"Doprinosi", "IOPPDOsnov", "PorezGodisnji"})
    if (!db.execute(QStringLiteral("DELETE FROM ") + QLatin1String(tabela))) return false;
  if (!upisiStope2022(db) || !upisiOsnoveIsplate(db) || !UpisiNovoZaglavlje(db, zaglavljeMaj2024()) ||
      !upisiRadnikeSvihVrsta(db, radnika))
    return false;
  StopePoGodinama stope;
  TekuciObracun tekuci;
  tekuci.gTekucaGodina = QStringLiteral("2024");
  tekuci.gTekuciMesec = QStringLiteral("05");
  Podesavanja podesavanja = podrazumevanaPodesavanja();
  // No to every question, OK to every message.
  SkriptaPitanja pitanja;
  pitanja.samoPitanjaIzSkripte();
  const KontekstGenerisanja kt{db, stope, tekuci, podesavanja, pitanja, QDate(2024, 6, 10), QStringLiteral("2024")};
  return NapraviObracunRadnika(kt, 1);
}

}  // namespace orsek::test
