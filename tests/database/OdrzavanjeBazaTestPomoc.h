#pragma once

// The system database of the upkeep tests (the test's own database, SQLite or
// PostgreSQL) with a data folder, and scripted answers to the upkeep's
// questions and input boxes.

#include "../foundation/SistemskaBazaFixture.h"
#include "database/PraznaBaza.h"
#include "database/SusediOdrzavanja.h"
#include "foundation/Poruka.h"
#include "support/BezPitanja.h"
#include "support/SkriptaPitanja.h"

#include <QDir>
#include <QFileInfo>

#include <deque>

namespace orsek::test {

class OdrzavanjeBazaTest : public SistemskaBazaTest {
 protected:
  void SetUp() override {
    SistemskaBazaTest::SetUp();
    gSysKonekcijaString = connectionString();
    gImeIzvrsnogFajla = QStringLiteral("ORSEK");
  }
  void TearDown() override {
    gImeIzvrsnogFajla.clear();
    gKonekcija.reset();
    gKonekcijaString.clear();
    SistemskaBazaTest::TearDown();
  }

  /// A company database file made by the program's blank-database builder.
  QString napraviBazuPlata(const QString& putanja) {
    QDir().mkpath(QFileInfo(putanja).absolutePath());
    Connection c(QStringLiteral("Provider=SQLite;Data Source=") + putanja);
    EXPECT_TRUE(c.open(OpenMode::CreateIfMissing) && NapraviPraznuBazu(c, test::BezPitanja()))
        << str(c.lastErrorText());
    return putanja;
  }

  std::optional<QVariant> vrednostIz(const QString& fajl, const QString& sql, const QVariantList& p = {}) {
    Connection c(QStringLiteral("Provider=SQLite;Data Source=") + fajl);
    if (!c.open()) return std::nullopt;
    return c.scalar(sql, p);
  }

  int broj(const QString& sql, const QVariantList& p = {}) {
    const auto v = db().scalar(sql, p);
    EXPECT_TRUE(v.has_value()) << str(db().lastErrorText());
    return v ? v->toInt() : -1;
  }

  /// The messages the upkeep showed, in turn.
  QStringList poruke() const { return m_pitanjaOdrzavanja.tekstovi(Izreceno::Vrsta::Pitanje); }

  /// The upkeep's questions answered as a user taking every proposal would:
  /// a question takes the next scripted answer (No when none is left), a
  /// message is acknowledged, an input box takes the next scripted text or
  /// keeps its proposal.
  SkriptaPitanja m_pitanjaOdrzavanja = SkriptaPitanja().samoPitanjaIzSkripte().predlogKadNemaUnosa();
  SusediOdrzavanja m_susedi;  ///< the windows it hands over to
};

}  // namespace orsek::test
