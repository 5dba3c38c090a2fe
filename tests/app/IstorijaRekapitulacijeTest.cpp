// Three months of a small company closed one after another through the main
// window, as an office closes them: each close's recapitulation totals its
// own month's report alone, however many months stand before it, and the
// session plans every later command as before.
#include "GlavniProzorTestPomoc.h"
#include "KomandeMeseca.h"
#include "app/frmMain.h"

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

using IstorijaRekapitulacije = KomandeMeseca<KomandeProzora>;

TEST_P(IstorijaRekapitulacije, EachClosesRecapitulationTotalsItsOwnMonthAlone) {
  petNacinaPlate();
  frmMain& f = prozorMeseca();
  const QDate dani[] = {QDate(2025, 11, 10), QDate(2025, 12, 10), QDate(2026, 1, 12)};
  for (int broj = 1; broj <= 3; ++broj) {
    SCOPED_TRACE(testing::Message() << "run " << broj);
    noviObracun(f, dani[broj - 1]);
    ASSERT_EQ(f.broj(), broj);
    zakljuci(f);
    ASSERT_FALSE(HasFailure());
    // Rekap's gross and net are those the month's own report declares.
    const QVariantList b{broj};
    const Money bruto = iznos(
        u"SELECT SUM(Bruto) - COALESCE(SUM(BrutoKrizni), 0) FROM IOPPD WHERE ZaglavljeID IN "
        "(SELECT ZaglavljeID FROM IOPDobr WHERE Broj = ?)"_s,
        b);
    ASSERT_GT(bruto, Money());
    EXPECT_EQ(iznos(u"SELECT SUM(Bruto) FROM Rekap"_s), bruto);
    EXPECT_EQ(iznos(u"SELECT SUM(Neto) FROM Rekap"_s), iznos(u"SELECT SUM(Neto) FROM IOPPD WHERE ZaglavljeID IN "
                                                             "(SELECT ZaglavljeID FROM IOPDobr WHERE Broj = ?)"_s,
                                                             b));
    if (kind() == DbKind::Server) EXPECT_EQ(procitaj(baza(), u"SHOW enable_seqscan"_s).toString(), u"on"_s);
  }
}

ORSEK_ON_EVERY_DATABASE(IstorijaRekapitulacije);

}  // namespace
}  // namespace orsek::test
