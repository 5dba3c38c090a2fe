// The returns of a pay-out month when one of its runs is paid out in
// another month: on the blank company database, with the month's rows of
// OPD1, OPD1-N and the surtax return written as the forms write them.
#include "GlavniProzorTestPomoc.h"
#include "app/MesecniObrasci.h"

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

class MesecniObrasciTest : public BazaGlavnogProzora {
 protected:
  /// A row of each return for `godina`/`mesec` whose gross (or surtax) is `iznos`.
  void obrasci(const char* godina, const char* mesec, int iznos) {
    const QVariantList p{QString::fromLatin1(godina), QString::fromLatin1(mesec), Money::fromUnits(iznos).toSqlValue()};
    izvrsi(u"INSERT INTO OPD1 (Godina, Mesec, Bruto) VALUES (?, ?, ?)"_s, p);
    izvrsi(u"INSERT INTO OPDN1 (Godina, Mesec, Bruto) VALUES (?, ?, ?)"_s, p);
    izvrsi(u"INSERT INTO Prirez (ID, Godina, Mesec, IznosPoreza) VALUES (?, ?, ?, ?)"_s, QVariantList{m_prirez++} + p);
  }
  /// The returns of `godina`/`mesec` as "gross gross surtax"; empty for none.
  QString mesec(const char* godina, const char* mesec) {
    const QVariantList p{QString::fromLatin1(godina), QString::fromLatin1(mesec)};
    QStringList iznosi;
    for (const char* sql : {"SELECT Bruto FROM OPD1 WHERE Godina = ? AND Mesec = ?",
                            "SELECT Bruto FROM OPDN1 WHERE Godina = ? AND Mesec = ?",
                            "SELECT IznosPoreza FROM Prirez WHERE Godina = ? AND Mesec = ?"}) {
      Recordset rs;
      EXPECT_TRUE(rs.open(db(), QString::fromLatin1(sql), p));
      for (; !rs.eof(); rs.moveNext())
        iznosi << QString::number(Money::fromVariant(rs.value(0)).value_or(Money()).wholeUnits());
    }
    return iznosi.join(u' ');
  }
  int m_prirez = 1;
};

TEST_P(MesecniObrasciTest, AMonthsReturnsFollowItsOnlyRunAndStayWithAnother) {
  struct Slucaj {
    const char* opis;
    bool drugiUDecembru;  // another run is paid out in December
    bool januarIma;       // January has returns of its own
    const char* decembar;
    const char* januar;
  };
  const Slucaj slucajevi[] = {
      {"the month's only run", false, false, "", "100 100 100"},
      {"January has its own: December's go", false, true, "", "200 200 200"},
      {"another run paid out in December", true, false, "100 100 100", ""},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    for (const char* tabela : {"OPD1", "OPDN1", "Prirez", "Obracun0"}) izvrsi(u"DELETE FROM %1"_s.arg(tabela));
    NovoZaglavlje z = zaglavlje(1, "2026", "11");
    z.UGodini = u"2027"_s;
    z.UMesecu = u"01"_s;
    ASSERT_TRUE(UpisiNovoZaglavlje(db(), z));
    if (s.drugiUDecembru) {
      NovoZaglavlje drugi = zaglavlje(2, "2026", "11");
      drugi.UGodini = u"2026"_s;
      drugi.UMesecu = u"12"_s;
      ASSERT_TRUE(UpisiNovoZaglavlje(db(), drugi));
    }
    obrasci("2026", "12", 100);
    if (s.januarIma) obrasci("2027", "01", 200);
    {
      Transaction t(db());
      ASSERT_TRUE(PremestiObrasceIsplate(db(), 1, {u"2026"_s, u"12"_s}, {u"2027"_s, u"01"_s}))
          << db().lastErrorText().toStdString();
      ASSERT_TRUE(t.commit());
    }
    EXPECT_EQ(mesec("2026", "12"), QString::fromLatin1(s.decembar));
    EXPECT_EQ(mesec("2027", "01"), QString::fromLatin1(s.januar));
  }
}

ORSEK_ON_EVERY_DATABASE(MesecniObrasciTest);

}  // namespace
}  // namespace orsek::test
