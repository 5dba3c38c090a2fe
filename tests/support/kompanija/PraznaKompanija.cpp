#include "support/kompanija/PraznaKompanija.h"

#include "app/SastavBaze.h"
#include "database/PraznaBaza.h"

namespace orsek::test {

bool napraviPraznuKompaniju(Connection& konekcija) {
  RegistrujTabeleKompanije();
  return NapraviPraznuBazu(konekcija);
}

void PraznaKompanijaTest::SetUp() {
  DatabaseTest::SetUp();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(napraviPraznuKompaniju(db())) << db().lastErrorText().toStdString();
}

}  // namespace orsek::test
