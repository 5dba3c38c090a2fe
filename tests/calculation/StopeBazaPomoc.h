#pragma once

// A small payroll database with the rate tables.

#include "PodaciGenerisanja.h"
#include "calculation/TabeleObracuna.h"
#include "foundation/Money.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/Recordset.h"
#include "ioppd/TabeleIOPPD.h"
#include "support/DatabaseTest.h"
#include "support/StrogaSkripta.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

namespace orsek::test {

inline Money iznos(const char* tekst) {
  return *Money::parse(QString::fromLatin1(tekst));
}

/// A database with the rate tables made by the program's own statements.
class StopeBaza : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    for (const QString& sql : {SqlTabeleDoprinosi(kind()), SqlTabeleDoprinosiSifre(kind()),
                               SqlTabelePorezGodisnji(kind()), SqlTabeleIOPPDOsnov(kind())}) {
      ASSERT_TRUE(db().execute(sql)) << db().lastErrorText().toStdString();
    }
  }

  void izvrsi(const QString& sql, const QVariantList& parametri = {}) {
    ASSERT_TRUE(db().execute(sql, parametri)) << sql.toStdString() << ": " << db().lastErrorText().toStdString();
  }

  void doprinos(const char* opstina, const char* sifra, const char* stopa) {
    izvrsi(QStringLiteral("INSERT INTO Doprinosi (Opstina, Doprinos, Stopa) VALUES (?, ?, ?)"),
           {QString::fromLatin1(opstina), QString::fromLatin1(sifra), QVariant::fromValue(iznos(stopa))});
  }

  void sifra(const char* sifra, const char* naziv) {
    izvrsi(QStringLiteral("INSERT INTO DoprinosiSifre (Doprinos, Naziv) VALUES (?, ?)"),
           {QString::fromLatin1(sifra), QString::fromLatin1(naziv)});
  }

  void skala(const char* oslobodjen, const char* donja, const char* gornja, const char* s1, const char* s2,
             const char* s3) {
    izvrsi(QStringLiteral("DELETE FROM PorezGodisnji"));
    izvrsi(
        QStringLiteral("INSERT INTO PorezGodisnji (Oslobodjen, OslobodjenClan, DonjaGranica, GornjaGranica, "
                       "Stopa1, Stopa2, Stopa3) VALUES (?, 0, ?, ?, ?, ?, ?)"),
        {QVariant::fromValue(iznos(oslobodjen)), QVariant::fromValue(iznos(donja)), QVariant::fromValue(iznos(gornja)),
         QVariant::fromValue(iznos(s1)), QVariant::fromValue(iznos(s2)), QVariant::fromValue(iznos(s3))});
  }

  /// A payment basis with the rates of the years before 2022.
  void osnov(int id, const char* porez = "0.09", const char* pio = "0.15", const char* pioPosl = "0.055") {
    izvrsi(QStringLiteral("INSERT INTO IOPPDOsnov (OsnovID, Opis, Osnovica, Porez, PIO, Zdravstvo, Nezaposleni, "
                          "PIO_posl, Zdravstvo_posl, Nezaposleni_posl) VALUES (?, ?, 1, ?, ?, 0.085, 0.005, ?, 0.038, "
                          "0.005)"),
           {id, QStringLiteral("Osnov %1").arg(id), QVariant::fromValue(iznos(porez)), QVariant::fromValue(iznos(pio)),
            QVariant::fromValue(iznos(pioPosl))});
  }

  /// The rates a database held before 2022, in municipality 003 and the
  /// special groups.
  void stopePre2022() {
    for (const auto& [s, st] : {std::pair{"101", "15"},
                                {"102", "8.5"},
                                {"103", "0.5"},
                                {"201", "5.5"},
                                {"202", "3.8"},
                                {"203", "0.5"},
                                {"204", "0.2"},
                                {"507", "15"}})
      doprinos("003", s, st);
    doprinos("150", "102", "8.5");
    doprinos("150", "201", "5.5");
    doprinos("164", "102", "8.5");
  }

  /// The scale and rates of 2022 to September 2024.
  void stope2022() { ASSERT_TRUE(upisiStope2022(db())) << db().lastErrorText().toStdString(); }

  /// The employees' and runs' tables, the scale and rates of 2022 and the
  /// payment bases: what a run of 2022 to September 2024 is made from.
  void tabeleObracuna2022() {
    for (const QString& sql : {SqlTabeleRadnik(kind()), SqlTabeleObracun0(kind()), SqlTabeleObracun(kind())})
      ASSERT_TRUE(db().execute(sql)) << db().lastErrorText().toStdString();
    stope2022();
    ASSERT_TRUE(upisiOsnoveIsplate(db())) << db().lastErrorText().toStdString();
  }

  /// The rate of one row of Doprinosi; nullopt when there is none.
  std::optional<Money> stopaU(const char* opstina, const char* sifra) {
    Recordset rs;
    EXPECT_TRUE(rs.open(db(), QStringLiteral("SELECT Stopa FROM Doprinosi WHERE Opstina = ? AND Doprinos = ?"),
                        {QString::fromLatin1(opstina), QString::fromLatin1(sifra)}));
    if (rs.eof()) return std::nullopt;
    return rs.money(u"Stopa");
  }

  /// One column of a payment basis, as money (a flag as 0 or 1).
  Money osnovKolona(int id, const char* kolona) {
    Recordset rs;
    EXPECT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM IOPPDOsnov WHERE OsnovID = ?"), {id}));
    EXPECT_FALSE(rs.eof()) << "no basis " << id;
    const QVariant v = rs.value(QString::fromLatin1(kolona));
    if (v.metaType().id() == QMetaType::Bool) return Money::fromUnits(v.toBool() ? 1 : 0);
    return rs.money(QString::fromLatin1(kolona));
  }

  int broj(const QString& sql) { return db().scalar(sql)->toInt(); }
};

}  // namespace orsek::test
