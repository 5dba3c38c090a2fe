// A new user's way through the program's own functions: the blank company
// database, the employer, the employees, a run header, its generation, and
// the run opened in the main window, where every active employee has a
// calculated line.
#include "GlavniProzorTestPomoc.h"
#include "app/frmMain.h"
#include "calculation/StanjeObracuna.h"
#include "database/PodaciOFirmi.h"
#include "foundation/Globals.h"

#include <gtest/gtest.h>

#include <memory>

namespace orsek::test {
namespace {

class PutObracunaTest : public ProzorNaBazi {};

TEST_P(PutObracunaTest, EveryActiveEmployeeHasACalculatedLineInTheMainWindow) {
  PodaciOFirmi firma(db());
  ASSERT_TRUE(firma.otvori()) << db().lastErrorText().toStdString();
  firma.rsFirma().setValue(u"Firma", QStringLiteral("Primorka d.o.o."));
  firma.rsFirma().setValue(u"PIB", QStringLiteral("02345678"));
  ASSERT_TRUE(firma.upis()) << db().lastErrorText().toStdString();
  radnici(5);
  radnici(2, true);

  const KontekstNovogZaglavlja kz{db(), m_podesavanja, QDate(2025, 3, 10), m_pitanja};
  const std::optional<NovoZaglavlje> z = NoviObracunZaglavlje(kz);
  ASSERT_TRUE(z.has_value());
  EXPECT_EQ(z->Godina, QStringLiteral("2025"));
  EXPECT_EQ(z->Mesec, QStringLiteral("02"));
  obracun(*z);

  ucitajProzor();
  EXPECT_EQ(m_prozor->broj(), z->Broj);
  EXPECT_EQ(gTekuci.gTekuciBroj, z->Broj);
  LinijeObracunaModel& linije = m_prozor->podaci().linije();
  ASSERT_EQ(linije.rowCount(), 5);
  Recordset& rs = linije.rsObracun();
  for (int red = 0; red < linije.rowCount(); ++red) {
    const RecordView v(rs, red);
    EXPECT_GT(Money::fromVariant(v.value(u"Bruto")).value_or(Money()), Money()) << red;
    EXPECT_GT(Money::fromVariant(v.value(u"Neto")).value_or(Money()), Money()) << red;
    EXPECT_FALSE(v.value(u"Ime").toString().isEmpty()) << red;
  }
  EXPECT_EQ(linije.data(linije.index(0, 2)).toString(), QStringLiteral("Prezime0 Ime0"));
}

ORSEK_ON_EVERY_DATABASE(PutObracunaTest);

}  // namespace
}  // namespace orsek::test
