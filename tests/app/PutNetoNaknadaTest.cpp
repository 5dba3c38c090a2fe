// A small company made on the blank company database and paid by the
// program's own commands: net travel allowances and net telephone allowances
// typed into the lines' grid of taxed lines at several wage levels (the
// minimum, either side of the tax-free part, the upper tax limit, a high
// wage). Each line pays the rest of its net and every allowance as typed, to
// the cent, and the month's IOPPD report filled by the close carries the
// travel row as the line has it.
#include "GlavniProzorTestPomoc.h"
#include "KomandeMeseca.h"
#include "app/frmMain.h"

#include <QTableView>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

class PutNetoNaknada : public KomandeMeseca<KomandeProzora> {};

TEST_P(PutNetoNaknada, ATypedNetAllowanceIsPaidToTheCentAndReportedAsTheLineHasIt) {
  struct Radnik {
    const char* sifra;
    const char* plata;  // agreed gross
    const char* putni;  // net travel typed
    const char* telefon;
  };
  const Radnik firma[] = {
      {"0001", "450", "33.33", "0"},      {"0002", "690", "0.01", "0"}, {"0003", "770", "99.99", "0"},
      {"0004", "1000", "250", "0"},       {"0005", "3000", "30", "0"},  {"0006", "820", "0", "33.33"},
      {"0007", "1150", "33.33", "99.99"},
  };
  radnici(static_cast<int>(std::size(firma)));
  for (const Radnik& r : firma)
    izvrsi(
        u"UPDATE Radnik SET Plata = ?, Koeficijent = ?, JMBG = '030398071' || Radnik, DatumZaposlenja = ? "
        u"WHERE Radnik = ?"_s,
        {Money::parse(QString::fromLatin1(r.plata))->toSqlValue(), Money::fromUnits(1).toSqlValue(), QDate(2015, 1, 1),
         QString::fromLatin1(r.sifra)});
  frmMain& f = prozorMeseca();
  noviObracun(f, QDate(2025, 12, 10));
  ASSERT_EQ(f.rs0().text(u"Mesec"), u"11"_s) << m_pitanja.tekstovi().join(u'\n').toStdString();
  auto* grid = f.findChild<QTableView*>(u"grid"_s);
  ASSERT_NE(grid, nullptr);

  for (const Radnik& r : firma) {
    SCOPED_TRACE(r.sifra);
    const Money netoBez = linija("Neto", 1, r.sifra);
    ASSERT_GT(linija("Porez", 1, r.sifra) + linija("PioIznos", 1, r.sifra), Money()) << "a taxed line";
    if (qstrcmp(r.putni, "0") != 0) upisiUGrid(*grid, r.sifra, "NetoPutniTroskovi", r.putni);
    if (qstrcmp(r.telefon, "0") != 0) upisiUGrid(*grid, r.sifra, "Telefon", r.telefon);
    ASSERT_FALSE(HasFailure());
    const Money naknade = *Money::parse(QString::fromLatin1(r.putni)) + *Money::parse(QString::fromLatin1(r.telefon));
    EXPECT_EQ(linija("Neto", 1, r.sifra), netoBez + naknade);
  }
  zakljuci(f);
  ASSERT_FALSE(HasFailure());

  // The report as the close filled it: the travel row carries the line's
  // travel gross and the net typed, and every person's rows add up to what
  // the line pays and owes (the basis-97 row repeats the pay's gross for
  // the scale tax and is no part of it).
  for (const Radnik& r : firma) {
    SCOPED_TRACE(r.sifra);
    const QVariantList p{QString::fromLatin1(r.sifra)};
    if (qstrcmp(r.putni, "0") == 0) {
      EXPECT_EQ(
          procitaj(baza(), u"SELECT COUNT(*) FROM IOPPD WHERE Broj = 1 AND Radnik = ? AND OsnovID = 11"_s, p).toInt(),
          0);
      continue;
    }
    EXPECT_EQ(iznos(u"SELECT Bruto FROM IOPPD WHERE Broj = 1 AND Radnik = ? AND OsnovID = 11"_s, p),
              linija("BrutoPutniTroskovi", 1, r.sifra));
    EXPECT_EQ(iznos(u"SELECT Neto FROM IOPPD WHERE Broj = 1 AND Radnik = ? AND OsnovID = 11"_s, p),
              *Money::parse(QString::fromLatin1(r.putni)));
    EXPECT_EQ(iznos(u"SELECT SUM(Bruto) FROM IOPPD WHERE Broj = 1 AND Radnik = ? AND OsnovID <> 97"_s, p),
              linija("Bruto", 1, r.sifra));
  }
  redoviKaoLinije(1, static_cast<int>(std::size(firma)));
}

ORSEK_ON_EVERY_DATABASE(PutNetoNaknada);

}  // namespace
}  // namespace orsek::test
