#pragma once

// The system database of the upkeep tests (the test's own database, SQLite or
// PostgreSQL) with a data folder, and scripted answers to the upkeep's
// questions and input boxes.

#include "../foundation/SistemskaBazaFixture.h"
#include "database/PraznaBaza.h"
#include "database/SusediOdrzavanja.h"
#include "foundation/Poruka.h"
#include "support/BezPitanja.h"
#include "support/OdgovoriOdrzavanja.h"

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

  OdgovoriOdrzavanja m_pitanjaOdrzavanja;  ///< the upkeep's questions, answered from the lists below
  SusediOdrzavanja m_susedi;               ///< the windows it hands over to
  QStringList& m_poruke = m_pitanjaOdrzavanja.poruke;
  QStringList& m_predlozi = m_pitanjaOdrzavanja.predlozi;
  std::deque<int>& m_odgovori = m_pitanjaOdrzavanja.odgovori;
  std::deque<QString>& m_unosi = m_pitanjaOdrzavanja.unosi;
};

}  // namespace orsek::test
