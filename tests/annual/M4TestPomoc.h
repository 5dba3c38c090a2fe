#pragma once

// The company database of the M4 tests: the program's blank company database
// with employees, IOPPD report headers and rows, and runs of a year written
// directly.

#include "foundation/Money.h"
#include "foundation/Recordset.h"
#include "support/kompanija/PraznaKompanija.h"

#include <QDate>
#include <QStringList>

namespace orsek::test {

inline Money novac(const char* tekst) {
  return *Money::parse(QString::fromLatin1(tekst));
}

class M4Baza : public PraznaKompanijaTest {
 protected:
  void SetUp() override {
    PraznaKompanijaTest::SetUp();
    if (HasFatalFailure()) return;
    // Basis 48 is not among the blank database's bases.
    izvrsi(QStringLiteral("INSERT INTO IOPPDOsnov (OsnovID, Opis) VALUES (48, 'Ostalo')"));
  }

  void radnik(const char* sifra, const char* prezime, const char* ime, const char* jmbg) {
    izvrsi(QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Ime, JMBG) VALUES (?, ?, ?, ?)"),
           {QString::fromLatin1(sifra), QString::fromUtf8(prezime), QString::fromUtf8(ime), QString::fromLatin1(jmbg)});
  }

  void zaglavlje(int id, const char* godina, const char* mesec, const char* invalidi = "0") {
    izvrsi(QStringLiteral("INSERT INTO IOPDobr (ZaglavljeID, Godina, Mjesec, Iznos) VALUES (?, ?, ?, ?)"),
           {id, QString::fromLatin1(godina), QString::fromLatin1(mesec), novac(invalidi).toSqlValue()});
  }

  /// An IOPPD row: bruto, porez, PIO and the employer's PIO; the other amounts 0.
  void red(int zaglavlje, const char* godina, const char* mesec, const char* radnik, int osnov, const char* pib,
           const char* ime, QDate od, QDate doDana, const char* bruto, const char* porez, const char* pio,
           const char* ppio) {
    izvrsi(
        QStringLiteral("INSERT INTO IOPPD (ZaglavljeID, Godina, Mjesec, Radnik, OsnovID, PIB, PrezimeIIme, "
                       "PeriodOd, PeriodDo, Bruto, Porez, PIO, PPIO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {zaglavlje, QString::fromLatin1(godina), QString::fromLatin1(mesec), QString::fromLatin1(radnik), osnov,
         QString::fromLatin1(pib), QString::fromUtf8(ime), od.isValid() ? QVariant(od) : QVariant(),
         doDana.isValid() ? QVariant(doDana) : QVariant(), novac(bruto).toSqlValue(), novac(porez).toSqlValue(),
         novac(pio).toSqlValue(), novac(ppio).toSqlValue()});
  }

  void obracun(int broj, const char* godina, const char* mesec, int fond) {
    izvrsi(QStringLiteral("INSERT INTO Obracun0 (Broj, Godina, Mesec, Fond) VALUES (?, ?, ?, ?)"),
           {broj, QString::fromLatin1(godina), QString::fromLatin1(mesec), fond});
  }

  void linija(int broj, const char* radnik, int fond) {
    izvrsi(QStringLiteral("INSERT INTO Obracun (Broj, Radnik, Fond) VALUES (?, ?, ?)"),
           {broj, QString::fromLatin1(radnik), fond});
  }

  /// The M4 row of an employee of a year.
  Recordset m4(const char* godina, const char* radnik) {
    Recordset rs;
    EXPECT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM M4 WHERE Godina = ? AND Radnik = ?"),
                        {QString::fromLatin1(godina), QString::fromLatin1(radnik)}));
    EXPECT_EQ(rs.recordCount(), 1) << godina << " " << radnik;
    return rs;
  }

  /// The IOPPD year of the M4 tests: three employees over 2024 with bases
  /// 1, 6, 7, 8, 48 and 97, and one run whose lines give the second
  /// employee half the hours fund.
  void godina2024() {
    radnik("0001", "Petrović", "Ana", "1111111111111");
    radnik("0002", "Jovanović", "Bojan", "2222222222222");
    radnik("0003", "Car", "Dan ", "3333333333333");
    zaglavlje(1, "2024", "03", "12.50");
    zaglavlje(2, "2024", "12", "7.25");
    const QDate mart(2024, 3, 10), krajMarta(2024, 3, 31), dec(2024, 12, 1), krajDec(2024, 12, 31);
    // Employee 1 from 10 March: pay, sick leave (6), basis 48 and 97.
    red(1, "2024", "03", "0001", 1, "1111111111111", "Petrović Ana", mart, krajMarta, "1000", "90", "100", "0");
    red(2, "2024", "12", "0001", 1, "1111111111111", "Petrović  Ana", dec, krajDec, "1000", "90", "100", "0");
    red(2, "2024", "12", "0001", 6, "1111111111111", "Petrović  Ana", dec, krajDec, "200", "0", "20", "0");
    red(2, "2024", "12", "0001", 48, "1111111111111", "Petrović  Ana", dec, krajDec, "500", "45", "50", "0");
    red(2, "2024", "12", "0001", 97, "1111111111111", "Petrović  Ana", dec, krajDec, "300", "30", "0", "0");
    // Employee 2 the whole year on half the fund, with bases 7 and 8.
    red(1, "2024", "03", "0002", 1, "2222222222222", "Jovanović Bojan", QDate(2024, 1, 1), krajDec, "1000", "90", "100",
        "10");
    red(1, "2024", "03", "0002", 7, "2222222222222", "Jovanović Bojan", QDate(2024, 1, 1), krajDec, "100", "0", "10",
        "1");
    red(2, "2024", "12", "0002", 8, "2222222222222", "Jovanović Bojan", QDate(2024, 1, 1), krajDec, "400", "0", "40",
        "4");
    // Employee 3: two rows under a personal number that is no longer his,
    // and a name with three blanks in a row.
    red(1, "2024", "03", "0003", 1, "9999999999999", "Car   Dan", QDate(2024, 7, 1), krajDec, "500", "0", "50", "0");
    red(2, "2024", "12", "0003", 1, "9999999999999", "Car   Dan", QDate(2024, 7, 1), krajDec, "500", "0", "50", "0");
    obracun(1, "2024", "03", 176);
    linija(1, "0001", 176);
    linija(1, "0002", 88);
    obracun(2, "2024", "12", 168);
    linija(2, "0002", 84);
  }
};

}  // namespace orsek::test
