#pragma once

// A small payroll of two years for the tests of the annual forms: three
// employees, runs closed and open, a December run paid out in January and a
// run whose period runs past the year's end.

#include "foundation/Connection.h"
#include "foundation/Money.h"
#include "foundation/Recordset.h"
#include "support/kompanija/PraznaKompanija.h"

#include <QDate>

#include <gtest/gtest.h>

namespace orsek::test {

class OPD23Test : public PraznaKompanijaTest {
 protected:
  void radnik(const char* sifra, const char* prezime, const char* ime, const char* jmbg) {
    izvrsi(QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Ime, JMBG, Adresa) VALUES (?, ?, ?, ?, ?)"),
           {QString::fromLatin1(sifra), QString::fromUtf8(prezime), QString::fromUtf8(ime), QString::fromLatin1(jmbg),
            QStringLiteral("Njegoševa 1")});
  }

  void obracun(int broj, const char* godina, const char* mesec, const char* uGodini, QDate od, QDate kraj,
               bool zakljucen) {
    izvrsi(QStringLiteral("INSERT INTO Obracun0 (Broj, Godina, Mesec, UGodini, UMesecu, Od, %1, Zakljucen) "
                          "VALUES (?, ?, ?, ?, '01', ?, ?, ?)")
               .arg(kind() == DbKind::Server ? QStringLiteral("\"do\"") : QStringLiteral("Do")),
           {broj, QString::fromLatin1(godina), QString::fromLatin1(mesec), QString::fromLatin1(uGodini), od, kraj,
            zakljucen});
  }

  /// A line: gross, tax, tax paid, employee pension, health (four parts),
  /// unemployment, the employer rates and amounts, net.
  struct Linija {
    const char* radnik;
    int status;
    const char* bruto;
    const char* porez;
    const char* uplacenPorez;
    const char* pio;
    const char* zdr;
    const char* zdr1;
    const char* nez;
    const char* pioPosl;
    const char* pioPoslIzn;
    const char* zdrPoslIzn;
    const char* nezPoslIzn;
    const char* neto;
  };

  void linija(int broj, const Linija& l) {
    izvrsi(QStringLiteral("INSERT INTO Obracun (Broj, Radnik, Status, Bruto, Porez, UPlacenPorez, PioIznos, "
                          "ZdravstvoIznos, Zdravstvo1Iznos, NezaposleniIznos, Pio_posl, Pio_posl_izn, "
                          "Zdravstvo_posl_izn, Nezaposleni_posl_izn, Neto) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                          "?, ?, ?, ?)"),
           {broj, QString::fromLatin1(l.radnik), l.status, m(l.bruto), m(l.porez), m(l.uplacenPorez), m(l.pio),
            m(l.zdr), m(l.zdr1), m(l.nez), m(l.pioPosl), m(l.pioPoslIzn), m(l.zdrPoslIzn), m(l.nezPoslIzn), m(l.neto)});
  }

  static QVariant m(const char* iznos) { return QVariant::fromValue(*Money::parse(QString::fromLatin1(iznos))); }

  /// The payroll: 2024 paid in run 1 (closed) and run 3 (open, its period
  /// ending in 2025); run 2 accrued in December 2024 and paid in 2025; run 4
  /// of 2023. Rows of an earlier fill: 0009 in 2023 and in 2024.
  void napuniPlate() {
    radnik("0001", "Petrović", "Ana", "1234567890123");
    radnik("0002", "Jovanović", "Marko", "2234567890123");
    obracun(1, "2024", "01", "2024", QDate(2024, 1, 1), QDate(2024, 1, 31), true);
    obracun(2, "2024", "12", "2025", QDate(2024, 12, 1), QDate(2024, 12, 31), true);
    obracun(3, "2024", "11", "2024", QDate(2024, 11, 1), QDate(2025, 1, 15), false);
    obracun(4, "2023", "12", "2023", QDate(2023, 12, 1), QDate(2023, 12, 31), true);
    // Employee 0001's employer pension is missing on run 1: 5.5 % of 1000.
    linija(1, {"0001", 1, "1000", "100", "10", "150", "80", "6", "5", "5.5", "0", "23", "5", "700"});
    // A line of status 3 keeps its missing employer pension empty.
    linija(1, {"0002", 3, "2000", "200", "0", "300", "160", "0", "10", "5.5", "0", "46", "10", "1400"});
    linija(2, {"0001", 1, "1100", "110", "0", "165", "88", "0", "5.5", "5.5", "60.5", "25.3", "5.5", "770"});
    linija(3, {"0001", 1, "500", "50", "0", "75", "40", "0", "2.5", "5.5", "27.5", "11.5", "2.5", "350"});
    linija(4, {"0001", 1, "900", "90", "0", "135", "72", "0", "4.5", "5.5", "49.5", "20.7", "4.5", "630"});
    izvrsi(QStringLiteral("INSERT INTO OPD23 (Godina, Radnik, Bruto) VALUES ('2023', '0009', 1), ('2024', '0009', 2)"));
  }

  Money iznos(const char* godina, const char* radnik, const char* kolona) {
    const std::optional<QVariant> v =
        db().scalar(QStringLiteral("SELECT %1 FROM OPD23 WHERE Godina = ? AND Radnik = ?").arg(QLatin1String(kolona)),
                    {QString::fromLatin1(godina), QString::fromLatin1(radnik)});
    EXPECT_TRUE(v.has_value()) << db().lastErrorText().toStdString();
    return Money::fromVariant(v.value_or(QVariant())).value_or(Money::fromUnits(-999999));
  }

  int broj(const QString& sql, const QVariantList& p = {}) { return db().scalar(sql, p).value_or(QVariant()).toInt(); }
};

}  // namespace orsek::test
