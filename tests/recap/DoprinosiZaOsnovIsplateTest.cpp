/*
 * Checks how a payment basis gets contribution rows of its own. The rows of municipality 003 are
 * copied within Doprinosi under a group code, 204 for basis 4 and 209 for basis 9, the basis's
 * rates replace the municipality's where it has them, and the code is recorded in the basis's
 * KontirId. A test typically writes a basis, calls DoprinosiZaOsnovIsplate and reads the group
 * back through grupa. The whole suite runs on each kind of database.
 */
#include "recap/DoprinosiZaOsnovIsplate.h"

#include "foundation/Money.h"
#include "foundation/Recordset.h"
#include "support/BezPitanja.h"
#include "support/SkriptaPitanja.h"
#include "support/TestEnvironment.h"
#include "support/kompanija/PraznaKompanija.h"

#include <map>

namespace orsek {
namespace {

// Meant for literals that are valid amounts, since the parsed result is dereferenced without a
// check.
Money iznos(const char* tekst) {
  return *Money::parse(QString::fromLatin1(tekst));
}
QVariant iznosV(const char* tekst) {
  return QVariant::fromValue(iznos(tekst));
}

class DoprinosiZaOsnov : public test::PraznaKompanijaTest {
 protected:
  /// A pensioners' basis with the rates of the years before 2022.
  void osnov4() {
    // The basis holds its rates as fractions and Doprinosi holds percentages: a PIO of 0.15 here
    // is expected as 15 under code 101.
    izvrsi(QStringLiteral("INSERT INTO IOPPDOsnov (OsnovID, Opis, Porez, PIO, Zdravstvo, Nezaposleni, PIO_posl, "
                          "Zdravstvo_posl, Nezaposleni_posl) VALUES (4, 'Penzioneri', ?, ?, ?, ?, ?, ?, ?)"),
           {iznosV("0.09"), iznosV("0.15"), iznosV("0.085"), iznosV("0.005"), iznosV("0.055"), iznosV("0.038"),
            iznosV("0.005")});
  }

  /// The group's rows: code → rate.
  std::map<QString, Money> grupa(const char* kod) {
    Recordset rs;
    EXPECT_TRUE(rs.open(db(),
                        QStringLiteral("SELECT Doprinos, Stopa, Iznos, bOsnovica FROM Doprinosi "
                                       "WHERE Opstina = ? ORDER BY Doprinos"),
                        {QString::fromLatin1(kod)}));
    std::map<QString, Money> stope;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
      // Amounts must not come along with the copied rows, so reading a group also checks that both
      // are 0.
      EXPECT_EQ(rs.money(u"Iznos"), Money());
      EXPECT_EQ(rs.money(u"bOsnovica"), Money());
      stope[rs.text(u"Doprinos")] = rs.money(u"Stopa");
    }
    return stope;
  }

  QString kontir(int osnov) {
    return db().scalar(QStringLiteral("SELECT KontirId FROM IOPPDOsnov WHERE OsnovID = ?"), {osnov})->toString();
  }

  int brojRedova() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM Doprinosi"))->toInt(); }
};

TEST_P(DoprinosiZaOsnov, ABasisGetsTheMunicipalityRowsWithItsOwnRates) {
  osnov4();
  // Puts non-zero amounts in the source rows, so the zero checks in grupa mean something, and an
  // account number that is expected to be copied.
  izvrsi(
      QStringLiteral("UPDATE Doprinosi SET Iznos = 55, bOsnovica = 500, ziro_rac = '510-7-1' WHERE Opstina = '003'"));
  ASSERT_TRUE(DoprinosiZaOsnovIsplate(db(), 4, test::BezPitanja()));

  const std::map<QString, Money> stope = grupa("204");
  const std::map<QString, Money> ocekivane{{"001", iznos("9")},   {"101", iznos("15")},  {"102", iznos("8.5")},
                                           {"103", iznos("0.5")}, {"201", iznos("5.5")}, {"202", iznos("3.8")},
                                           {"203", iznos("0.5")}, {"999", iznos("24")}};
  for (const auto& [sifra, stopa] : ocekivane) {
    ASSERT_TRUE(stope.count(sifra)) << sifra.toStdString();
    EXPECT_EQ(stope.at(sifra), stopa) << sifra.toStdString();
  }
  // The surtax keeps the municipality's rate; the payment data come along.
  const auto prirez =
      db().scalar(QStringLiteral("SELECT Stopa FROM Doprinosi WHERE Opstina = '003' AND Doprinos = '507'"));
  // The rate is compared only if the municipality has a row 507 to compare with.
  if (prirez && prirez->isValid()) {
    ASSERT_TRUE(stope.count(QStringLiteral("507")));
    EXPECT_EQ(stope.at(QStringLiteral("507")), Money::fromVariant(*prirez));
  }
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT ziro_rac FROM Doprinosi WHERE Opstina = '204' AND Doprinos = '101'"))
                ->toString(),
            u"510-7-1");
  EXPECT_FALSE(stope.count(QStringLiteral("401"))) << "only basis 9 pays 401 and 502";
  // Every other row of the municipality comes along at its rate, the work
  // fund among them; the disabled persons' levy, one per report, does not.
  Recordset opstina;
  ASSERT_TRUE(opstina.open(db(), QStringLiteral("SELECT Doprinos, Stopa FROM Doprinosi WHERE Opstina = '003'")));
  for (; !opstina.eof(); opstina.moveNext()) {
    const QString sifra = opstina.text(u"Doprinos");
    SCOPED_TRACE(sifra.toStdString());
    if (sifra == u"506") {
      EXPECT_FALSE(stope.count(sifra));
      continue;
    }
    ASSERT_TRUE(stope.count(sifra));
    // The codes in ocekivane were already compared with the basis's rates; the rest must carry the
    // municipality's.
    if (!ocekivane.count(sifra)) {
      EXPECT_EQ(stope.at(sifra), opstina.money(u"Stopa"));
    }
  }
  // This 204 is a contribution code inside the group, not the group code 204 checked on the next
  // line.
  ASSERT_TRUE(stope.count(QStringLiteral("204")));
  EXPECT_EQ(kontir(4), u"204");

  // A second call adds no row and keeps the rates the user changed.
  izvrsi(QStringLiteral("UPDATE Doprinosi SET Stopa = 16 WHERE Opstina = '204' AND Doprinos = '101'"));
  const int pre = brojRedova();
  ASSERT_TRUE(DoprinosiZaOsnovIsplate(db(), 4, test::BezPitanja()));
  EXPECT_EQ(brojRedova(), pre);
  // 16 and not the basis's 15: rows that already exist are left as they are.
  EXPECT_EQ(grupa("204").at(QStringLiteral("101")), iznos("16"));
}

TEST_P(DoprinosiZaOsnov, Basis9AlsoPaysTheCodesOfContractedWork) {
  // Both codes are put in the municipality first, because the group takes its rows from there.
  // With basis 4 they would stay out.
  izvrsi(
      QStringLiteral("INSERT INTO Doprinosi (Opstina, Doprinos, Stopa) VALUES ('003', '401', 2), ('003', '502', 3)"));
  izvrsi(QStringLiteral("INSERT INTO IOPPDOsnov (OsnovID, Opis, PIO) VALUES (9, 'Ugovor', 0.1)"));
  ASSERT_TRUE(DoprinosiZaOsnovIsplate(db(), 9, test::BezPitanja()));
  const std::map<QString, Money> stope = grupa("209");
  EXPECT_EQ(stope.at(QStringLiteral("401")), iznos("2"));
  EXPECT_EQ(stope.at(QStringLiteral("502")), iznos("3"));
  EXPECT_EQ(stope.at(QStringLiteral("101")), iznos("10"));
}

TEST_P(DoprinosiZaOsnov, OrdinaryPayAndAnUnknownBasisChangeNothing) {
  const int pre = brojRedova();
  const QString kontir1 = kontir(1);
  // Basis 1 and a basis that does not exist both return true: having nothing to do is not a
  // failure.
  for (int osnov : {1, 55}) EXPECT_TRUE(DoprinosiZaOsnovIsplate(db(), osnov, test::BezPitanja())) << osnov;
  EXPECT_EQ(brojRedova(), pre);
  EXPECT_EQ(kontir(1), kontir1);
}

TEST_P(DoprinosiZaOsnov, AFailureLeavesNoHalfGroupAndIsReported) {
  osnov4();
  const int pre = brojRedova();
  // The group code cannot be recorded on the basis: the rows copied before go too.
  if (kind() == DbKind::Server) {
    // A PostgreSQL trigger has to call a function, so that is created first; SQLite can raise the
    // error in the trigger body.
    izvrsi(
        QStringLiteral("CREATE FUNCTION odbij_upis() RETURNS trigger LANGUAGE plpgsql AS "
                       "$$ BEGIN RAISE EXCEPTION 'odbijeno'; END $$"));
    izvrsi(
        QStringLiteral("CREATE TRIGGER odbij BEFORE UPDATE ON IOPPDOsnov FOR EACH ROW EXECUTE FUNCTION odbij_upis()"));
  } else {
    izvrsi(
        QStringLiteral("CREATE TRIGGER odbij BEFORE UPDATE ON IOPPDOsnov BEGIN SELECT RAISE(ABORT, 'odbijeno'); END"));
  }
  // Keeps the texts shown to the user, so the test can see that the failure was reported under the
  // function's name.
  test::SkriptaPitanja pitanja;
  EXPECT_FALSE(DoprinosiZaOsnovIsplate(db(), 4, pitanja));
  // An unchanged row count shows that the copied rows were rolled back together with the refused
  // update.
  EXPECT_EQ(brojRedova(), pre);
  ASSERT_FALSE(pitanja.tekstovi().isEmpty());
  EXPECT_TRUE(pitanja.tekstovi().back().contains(u"DoprinosiZaOsnovIsplate"));
}

ORSEK_ON_EVERY_DATABASE(DoprinosiZaOsnov);

}  // namespace
}  // namespace orsek
