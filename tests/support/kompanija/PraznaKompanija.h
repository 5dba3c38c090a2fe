#pragma once

// A company database as the program itself makes it, for tests that need
// program tables: every table of the blank payroll database with its
// starting rows, from the program's own definitions.

#include "support/DatabaseTest.h"

namespace orsek::test {

/// Makes the full blank company database on an open, empty connection: the
/// tables of every library registered as the program registers them, and
/// the blank database's rows. False with the reason on the connection.
bool napraviPraznuKompaniju(Connection& konekcija);

/// A DatabaseTest whose database is the full blank company database.
class PraznaKompanijaTest : public DatabaseTest {
 protected:
  void SetUp() override;
};

}  // namespace orsek::test
