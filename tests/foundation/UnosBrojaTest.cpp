/*
 * Feeds typed text through ProcitajUnetBroj and checks the outcome, the value and the message that
 * come back. Input is written the local way, with a decimal comma and dots between thousands,
 * while the expected values use a decimal point. A call also gets the field's name, which the
 * messages quote, and the value the cell held before, which decides how an emptied cell is
 * answered. The last test covers the step before reading, where VrstaBrojaKolone fits the kind of
 * number to the column's type. Nothing here needs a database.
 */
#include "foundation/UnosBroja.h"

#include <gtest/gtest.h>

namespace orsek {
namespace {

using Ishod = UnetBroj::Ishod;

// The parse result is dereferenced unchecked, so pass only text that parses, written with a
// decimal point, such as "1471.05".
Money m(const char* tekst) {
  return *Money::parse(QString::fromLatin1(tekst));
}

// What each kind of number takes and refuses, at the edges of its range.
TEST(UnosBroja, EachKindTakesWhatAPayrollHoldsAndRefusesTheRest) {
  // A null vrednost marks a refusal, and the loop relies on that both to expect prihvacen() and to
  // decide whether there is a value to compare.
  struct Slucaj {
    const char* tekst;
    VrstaBroja vrsta;
    Ishod ishod;
    const char* vrednost;  // stored when taken
  };
  // Rows mostly come in pairs around a limit: for Iznos "99999999,99" is taken and "100000000" is
  // not, for Sati "744" is taken and "744,5" is not. Empty text depends on the kind: Sati takes it
  // as Nula and stores 0, while Iznos, Stopa and MaliCeoBroj answer Prazan and store nothing. A
  // new kind needs rows on both sides of its limits.
  const Slucaj slucajevi[] = {
      {"1.471,05", VrstaBroja::Iznos, Ishod::Upisan, "1471.05"},
      {"0", VrstaBroja::Iznos, Ishod::Upisan, "0"},
      {"-5", VrstaBroja::Iznos, Ishod::VanOpsega, nullptr},
      {"-5", VrstaBroja::Broj, Ishod::Upisan, "-5"},
      {"99999999,99", VrstaBroja::Iznos, Ishod::Upisan, "99999999.99"},
      {"100000000", VrstaBroja::Iznos, Ishod::VanOpsega, nullptr},
      {"1000000000000", VrstaBroja::Broj, Ishod::VanOpsega, nullptr},
      {"-1000000000000", VrstaBroja::Broj, Ishod::VanOpsega, nullptr},
      {"100", VrstaBroja::Stopa, Ishod::Upisan, "100"},
      {"100,01", VrstaBroja::Stopa, Ishod::VanOpsega, nullptr},
      {"1000000000000", VrstaBroja::Stopa, Ishod::VanOpsega, nullptr},
      {"-0,5", VrstaBroja::Stopa, Ishod::VanOpsega, nullptr},
      {"744", VrstaBroja::Sati, Ishod::Upisan, "744"},
      {"744,5", VrstaBroja::Sati, Ishod::VanOpsega, nullptr},
      {"-8", VrstaBroja::Sati, Ishod::VanOpsega, nullptr},
      {"osam", VrstaBroja::Sati, Ishod::NijeBroj, nullptr},
      {"  ", VrstaBroja::Iznos, Ishod::Prazan, nullptr},
      {"", VrstaBroja::Stopa, Ishod::Prazan, nullptr},
      {"", VrstaBroja::Sati, Ishod::Nula, "0"},
      {"32767", VrstaBroja::MaliCeoBroj, Ishod::Upisan, "32767"},
      {"32768", VrstaBroja::MaliCeoBroj, Ishod::VanOpsega, nullptr},
      {"40000", VrstaBroja::MaliCeoBroj, Ishod::VanOpsega, nullptr},
      {"-32768", VrstaBroja::MaliCeoBroj, Ishod::Upisan, "-32768"},
      {"-32769", VrstaBroja::MaliCeoBroj, Ishod::VanOpsega, nullptr},
      {"2,5", VrstaBroja::MaliCeoBroj, Ishod::VanOpsega, nullptr},
      {"40000", VrstaBroja::CeoBroj, Ishod::Upisan, "40000"},
      {"99999999", VrstaBroja::CeoBroj, Ishod::Upisan, "99999999"},
      {"2147483648", VrstaBroja::CeoBroj, Ishod::VanOpsega, nullptr},
      {"1000000000000", VrstaBroja::CeoBroj, Ishod::VanOpsega, nullptr},
      {"", VrstaBroja::MaliCeoBroj, Ishod::Prazan, nullptr},
      {"40", VrstaBroja::NedeljniSati, Ishod::Upisan, "40"},
      {"37,5", VrstaBroja::NedeljniSati, Ishod::Upisan, "37.5"},
      {"1", VrstaBroja::NedeljniSati, Ishod::Upisan, "1"},
      {"60", VrstaBroja::NedeljniSati, Ishod::Upisan, "60"},
      {"0", VrstaBroja::NedeljniSati, Ishod::VanOpsega, nullptr},
      {"-5", VrstaBroja::NedeljniSati, Ishod::VanOpsega, nullptr},
      {"70000", VrstaBroja::NedeljniSati, Ishod::VanOpsega, nullptr},
      {"0", VrstaBroja::Brojac, Ishod::Upisan, "0"},
      {"70000", VrstaBroja::Brojac, Ishod::Upisan, "70000"},
      {"-5", VrstaBroja::Brojac, Ishod::VanOpsega, nullptr},
      {"1,5", VrstaBroja::Brojac, Ishod::VanOpsega, nullptr},
      {"32767", VrstaBroja::MaliBrojac, Ishod::Upisan, "32767"},
      {"70000", VrstaBroja::MaliBrojac, Ishod::VanOpsega, nullptr},
      {"-1", VrstaBroja::MaliBrojac, Ishod::VanOpsega, nullptr},
      {"0,01", VrstaBroja::PozitivanIznos, Ishod::Upisan, "0.01"},
      {"0", VrstaBroja::PozitivanIznos, Ishod::VanOpsega, nullptr},
      {"-5", VrstaBroja::PozitivanIznos, Ishod::VanOpsega, nullptr},
      {"1", VrstaBroja::BrojOdJedan, Ishod::Upisan, "1"},
      {"70000", VrstaBroja::BrojOdJedan, Ishod::Upisan, "70000"},
      {"0", VrstaBroja::BrojOdJedan, Ishod::VanOpsega, nullptr},
      {"-5", VrstaBroja::BrojOdJedan, Ishod::VanOpsega, nullptr},
      {"32767", VrstaBroja::MaliBrojOdJedan, Ishod::Upisan, "32767"},
      {"70000", VrstaBroja::MaliBrojOdJedan, Ishod::VanOpsega, nullptr},
      {"0", VrstaBroja::MaliBrojOdJedan, Ishod::VanOpsega, nullptr},
  };
  for (const Slucaj& s : slucajevi) {
    // The kind is printed as its enum number, so a failure has to be matched to the order of
    // VrstaBroja.
    SCOPED_TRACE(std::string(s.tekst) + " as kind " + std::to_string(static_cast<int>(s.vrsta)));
    // A whole number out of its column's range says the range, before the database could refuse it.
    if (s.vrsta == VrstaBroja::MaliCeoBroj && s.ishod == Ishod::VanOpsega) {
      // The range text also answers "2,5", which lies inside the limits but is not whole.
      EXPECT_TRUE(ProcitajUnetBroj(QString::fromLatin1(s.tekst), s.vrsta, QStringLiteral("Fond"))
                      .poruka.contains(QStringLiteral("od -32.768 do 32.767")));
    }
    // The cell is said to have held 8, so blank text counts as emptying it and gives Prazan; with
    // no old value the outcome would be Isto.
    const UnetBroj u = ProcitajUnetBroj(QString::fromLatin1(s.tekst), s.vrsta, QStringLiteral("Iznos"), m("8"));
    EXPECT_EQ(u.ishod, s.ishod);
    // This has to stop the test on a mismatch, because the value is dereferenced just below. Nula
    // counts as accepted, so an emptied Sati cell passes here with "0".
    ASSERT_EQ(u.prihvacen(), s.vrednost != nullptr);
    if (s.vrednost != nullptr) {
      EXPECT_EQ(*u.vrednost, m(s.vrednost));
    }
    // Every refusal names the field, and says the cell keeps its value.
    if (!u.prihvacen()) {
      EXPECT_TRUE(u.poruka.contains(QStringLiteral("Polje je ostalo kakvo je bilo."))) << u.poruka.toStdString();
      // Only shorter inputs must get a message that opens with the field's name; "1000000000000"
      // has 13 characters and is held only to the sentence about the kept value.
      if (s.ishod == Ishod::VanOpsega && QByteArray(s.tekst).size() < 12) {
        EXPECT_TRUE(u.poruka.startsWith(QStringLiteral("Polje \"Iznos\""))) << u.poruka.toStdString();
      }
    }
  }
}

// The same empty text gets different answers here, depending on the kind and on what the cell held
// before.
TEST(UnosBroja, AnEmptiedCellIsToldOnlyWhenItHeldSomething) {
  const UnetBroj satiBili = ProcitajUnetBroj(QString(), VrstaBroja::Sati, QStringLiteral("Godisnji Sati"), m("16"));
  EXPECT_EQ(satiBili.poruka, QStringLiteral("Polje \"Godisnji Sati\" je ispražnjeno: upisano je 0 sati."));
  // A cell that held 0 or nothing loses nothing when emptied, so no message comes.
  EXPECT_TRUE(ProcitajUnetBroj(QString(), VrstaBroja::Sati, {}, m("0")).poruka.isEmpty());
  EXPECT_TRUE(ProcitajUnetBroj(QString(), VrstaBroja::Sati, {}, std::nullopt).poruka.isEmpty());

  // Iznos does not turn empty text into 0 as Sati does: the user has to type the 0, and the old 10
  // stays.
  const UnetBroj iznos = ProcitajUnetBroj(QString(), VrstaBroja::Iznos, QStringLiteral("Iznos"), m("10"));
  EXPECT_EQ(iznos.ishod, Ishod::Prazan);
  EXPECT_EQ(iznos.poruka, QStringLiteral("Polje \"Iznos\" ne može ostati prazno; upišite broj (0 ako nema "
                                         "vrednosti). Polje je ostalo kakvo je bilo."));
  // A cell that held nothing stays so without a word.
  const UnetBroj prazan = ProcitajUnetBroj(QString(), VrstaBroja::Iznos, QStringLiteral("Iznos"), std::nullopt);
  // Isto differs from Prazan only through the missing old value; the text and the kind are the
  // same as above.
  EXPECT_EQ(prazan.ishod, Ishod::Isto);
  EXPECT_TRUE(prazan.poruka.isEmpty());
}

// A count takes the size of its column: a SMALLINT column's count stops at
// what the column holds, an INTEGER column's at the larger limit.
TEST(UnosBroja, ACountTakesItsColumnsSize) {
  // Short turns Brojac into MaliBrojac, so 70000 is refused on entry, while an Int column keeps
  // Brojac and takes it.
  EXPECT_EQ(VrstaBrojaKolone(QMetaType(QMetaType::Short), VrstaBroja::Brojac), VrstaBroja::MaliBrojac);
  EXPECT_EQ(VrstaBrojaKolone(QMetaType(QMetaType::Int), VrstaBroja::Brojac), VrstaBroja::Brojac);
  EXPECT_EQ(VrstaBrojaKolone(QMetaType(QMetaType::Short), VrstaBroja::BrojOdJedan), VrstaBroja::MaliBrojOdJedan);
  EXPECT_EQ(VrstaBrojaKolone(QMetaType(QMetaType::Int), VrstaBroja::BrojOdJedan), VrstaBroja::BrojOdJedan);
  // With no kind given, a Short column falls back to MaliCeoBroj, which allows negatives down to
  // -32768.
  EXPECT_EQ(VrstaBrojaKolone(QMetaType(QMetaType::Short)), VrstaBroja::MaliCeoBroj);
  EXPECT_EQ(VrstaBrojaKolone(QMetaType(QMetaType::Double), VrstaBroja::Iznos), VrstaBroja::Iznos);
}

}  // namespace
}  // namespace orsek
