#pragma once

// The system database of the upkeep tests (the test's own database, SQLite or
// PostgreSQL) with a data folder, and scripted answers to the upkeep's
// questions and input boxes.

#include "../foundation/SistemskaBazaFixture.h"
#include "database/PitanjaOdrzavanja.h"
#include "database/PraznaBaza.h"
#include "foundation/Poruka.h"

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
    m_pitanjaOdrzavanja.poruka = [this](const QString& tekst, int stil, const QString&) {
      m_poruke << tekst;
      if ((stil & 7) != vbYesNo) return vbOK;
      if (m_odgovori.empty()) return vbNo;
      const int o = m_odgovori.front();
      m_odgovori.pop_front();
      return o;
    };
    m_pitanjaOdrzavanja.unos = [this](const QString&, const QString&, const QString& predlog) {
      m_predlozi << predlog;
      if (m_unosi.empty()) return predlog;
      const QString u = m_unosi.front();
      m_unosi.pop_front();
      return u;
    };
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
    EXPECT_TRUE(c.open(OpenMode::CreateIfMissing) && NapraviPraznuBazu(c)) << str(c.lastErrorText());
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

  PitanjaOdrzavanja m_pitanjaOdrzavanja;  ///< the upkeep's questions, answered from the lists below
  QStringList m_poruke;
  QStringList m_predlozi;
  std::deque<int> m_odgovori;
  std::deque<QString> m_unosi;
};

}  // namespace orsek::test
