/*
 * Moves the connection opened by the base fixture into the global gKonekcija for the length of a
 * test and hands it back before the base tears down, so code that reads the global and code given
 * baza() work on one database. The SQL helpers add the statement and the database's error text to
 * a failure.
 */
#pragma once

// The master-data tests' company: the program's blank company database as the
// working connection (the windows and the code proposal work on it), and
// employees written through a recordset as the register writes them.

#include "foundation/Connection.h"
#include "foundation/Globals.h"
#include "foundation/Money.h"
#include "foundation/Recordset.h"
#include "support/kompanija/PraznaKompanija.h"

#include <gtest/gtest.h>

namespace orsek::test {

class MaticniPodaciTest : public PraznaKompanijaTest {
 protected:
  void SetUp() override {
    PraznaKompanijaTest::SetUp();
    // A fatal assertion ends only the base SetUp, not this one, so without the check a connection
    // that never opened would be moved on.
    if (HasFatalFailure()) return;
    gKonekcija = std::move(m_connection);
  }
  void TearDown() override {
    // The global is empty when SetUp stopped early; moving it then would overwrite m_connection
    // with nothing.
    if (gKonekcija) m_connection = std::move(gKonekcija);
    PraznaKompanijaTest::TearDown();
  }
  Connection& baza() { return *gKonekcija; }

  void izvrsi(const QString& sql, const QVariantList& p = {}) {
    ASSERT_TRUE(baza().execute(sql, p)) << sql.toStdString() << ": " << baza().lastErrorText().toStdString();
  }
  QVariant vrednost(const QString& sql, const QVariantList& p = {}) {
    const std::optional<QVariant> v = baza().scalar(sql, p);
    EXPECT_TRUE(v.has_value()) << sql.toStdString() << ": " << baza().lastErrorText().toStdString();
    return v.value_or(QVariant());
  }
  Money iznos(const QString& sql, const QVariantList& p = {}) {
    return Money::fromVariant(vrednost(sql, p)).value_or(Money());
  }

  /// One employee with the given contracted pay.
  void radnik(const char* sifra, bool aktivan = true, const char* plata = "0", const char* neto = "0", int sati = 40,
              bool visa = false) {
    Recordset rs;
    // The condition matches no row: the recordset is opened for its columns, and the row comes
    // from addNew.
    ASSERT_TRUE(rs.open(baza(), QStringLiteral("SELECT * FROM Radnik WHERE 1 = 0")));
    rs.setUpdateTarget(QStringLiteral("Radnik"), {QStringLiteral("Radnik")});
    rs.addNew();
    rs.setValue(u"Radnik", QString::fromLatin1(sifra));
    rs.setValue(u"Prezime", QStringLiteral("Prezime") + QString::fromLatin1(sifra));
    rs.setValue(u"Ime", QStringLiteral("Ime"));
    rs.setValue(u"Aktivan", aktivan);
    rs.setValue(u"Status", 1);
    // Both amounts must be text that Money::parse accepts, such as "1234.5", because the result is
    // dereferenced directly.
    rs.setValue(u"Plata", QVariant::fromValue(*Money::parse(QString::fromLatin1(plata))));
    rs.setValue(u"NetoPlata", QVariant::fromValue(*Money::parse(QString::fromLatin1(neto))));
    rs.setValue(u"NedeljnoRadnoVreme", sati);
    rs.setValue(u"Minimalna800", visa);
    ASSERT_TRUE(rs.update()) << baza().lastErrorText().toStdString();
  }
};

}  // namespace orsek::test
