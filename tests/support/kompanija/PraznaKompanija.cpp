/*
 * Builds the blank company database through the program's own code, for direct callers and for the
 * fixture.
 */
#include "support/kompanija/PraznaKompanija.h"

#include "app/SastavBaze.h"
#include "database/PraznaBaza.h"
#include "support/BezPitanja.h"

namespace orsek::test {

bool napraviPraznuKompaniju(Connection& konekcija) {
  RegistrujTabeleKompanije();
  return NapraviPraznuBazu(konekcija, test::BezPitanja());
}

void PraznaKompanijaTest::SetUp() {
  DatabaseTest::SetUp();
  // A fatal assertion in the base only returns from that function.
  if (HasFatalFailure()) return;
  ASSERT_TRUE(napraviPraznuKompaniju(db())) << db().lastErrorText().toStdString();
}

}  // namespace orsek::test
