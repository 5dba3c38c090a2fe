#pragma once

// A payroll database with the run-line and employee columns the line steps
// read and write, for the tests of those steps (on SQLite and PostgreSQL).

#include "calculation/TabeleObracuna.h"
#include "foundation/Money.h"
#include "foundation/Recordset.h"
#include "foundation/SqlTipovi.h"
#include "support/DatabaseTest.h"

#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace orsek::test {

class LinijeObracuna : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    for (const QString& sql : {SqlTabeleRadnik(kind()), SqlTabeleObracun0(kind()), SqlTabeleObracun(kind())})
      ASSERT_TRUE(db().execute(sql)) << db().lastErrorText().toStdString();
  }

  /// Adds an employee (code of up to four characters) with the given column
  /// values; the others take the table's defaults (active, full time,
  /// coefficient 1).
  void dodajRadnika(const QString& radnik, QVariantMap vrednosti = {}) {
    vrednosti.insert(QStringLiteral("Radnik"), radnik);
    upisi(QStringLiteral("Radnik"), vrednosti);
  }

  /// Adds a run line of run `broj` with the given column values.
  void dodajLiniju(int broj, const QString& radnik, QVariantMap vrednosti) {
    // A line belongs to its run's header.
    const auto ima = db().scalar(QStringLiteral("SELECT COUNT(*) FROM Obracun0 WHERE Broj = ?"), {broj});
    ASSERT_TRUE(ima) << db().lastErrorText().toStdString();
    if (ima->toInt() == 0) upisi(QStringLiteral("Obracun0"), {{QStringLiteral("Broj"), broj}});
    vrednosti.insert(QStringLiteral("Broj"), broj);
    vrednosti.insert(QStringLiteral("Radnik"), radnik);
    // The columns of the steps that the line does not set stay empty, so
    // that a test sees what a step wrote.
    for (const char* k : kKoloneKoraka) {
      if (!vrednosti.contains(QLatin1String(k))) vrednosti.insert(QLatin1String(k), QVariant());
    }
    upisi(QStringLiteral("Obracun"), vrednosti);
  }

  /// Opens run line `radnik` of run 1 joined to the employee's start-earnings
  /// percentage, as the main window's lines recordset holds it.
  void otvoriLiniju(Recordset& rs, const QString& radnik) {
    ASSERT_TRUE(rs.open(db(),
                        QStringLiteral("SELECT o.*, r.StartniOsnovProcenat FROM Obracun o "
                                       "LEFT JOIN Radnik r ON r.Radnik = o.Radnik "
                                       "WHERE o.Broj = 1 AND o.Radnik = ?"),
                        {radnik}))
        << db().lastErrorText().toStdString();
    rs.setUpdateTarget(QStringLiteral("Obracun"), {QStringLiteral("Broj"), QStringLiteral("Radnik")});
    ASSERT_EQ(rs.recordCount(), 1);
  }

  /// A column of a run line as the database holds it; a whole number (the
  /// hours, which the table keeps with four decimals) as an integer.
  QVariant kolona(int broj, const QString& radnik, const char* ime) {
    const auto v = db().scalar(
        QStringLiteral("SELECT %1 FROM Obracun WHERE Broj = ? AND Radnik = ?").arg(QString::fromLatin1(ime)),
        {broj, radnik});
    if (!v) return QVariant();
    const std::optional<Money> iznos = Money::fromVariant(*v);
    if (iznos && iznos->raw() % 10000 == 0) return QVariant::fromValue(iznos->raw() / 10000);
    return *v;
  }

  Money iznos(int broj, const QString& radnik, const char* ime) {
    return Money::fromVariant(kolona(broj, radnik, ime)).value_or(Money());
  }

 private:
  static constexpr const char* kKoloneKoraka[] = {"Koeficijent",
                                                  "Osnovica",
                                                  "Neto",
                                                  "Bruto",
                                                  "RedovanRad",
                                                  "Godisnji",
                                                  "Praznik",
                                                  "BolovanjeDo60",
                                                  "BolovanjeOd60",
                                                  "Porodilje",
                                                  "DodatakPraznik",
                                                  "DodatakRadNocu",
                                                  "DodatakRadNedeljom",
                                                  "DodatakPrekovremeni",
                                                  "Dodaci",
                                                  "StazProcenat",
                                                  "StazIznos",
                                                  "BrutoTopliObrok",
                                                  "RazlikaDoMinimalca",
                                                  "Ucinak",
                                                  "Placeno",
                                                  "Fond",
                                                  "RedovanRadSati",
                                                  "GodisnjiSati",
                                                  "PraznikSati",
                                                  "BolovanjeDo60Sati",
                                                  "BolovanjeOd60Sati",
                                                  "PorodiljeSati",
                                                  "SatiRadPraznik",
                                                  "SatiRadNocu",
                                                  "SatiPrekovremeni",
                                                  "VanRadaSati",
                                                  "StazGodina"};

  void upisi(const QString& tabela, const QVariantMap& vrednosti) {
    const QStringList imena = vrednosti.keys();
    QStringList mesta;
    QVariantList parametri;
    for (const QString& ime : imena) {
      mesta << QStringLiteral("?");
      parametri << vrednosti.value(ime);
    }
    ASSERT_TRUE(db().execute(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, imena.join(u", "), mesta.join(u", ")), parametri))
        << db().lastErrorText().toStdString();
  }
};

}  // namespace orsek::test
