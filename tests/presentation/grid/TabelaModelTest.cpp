#include "foundation/Recordset.h"
#include "foundation/SqlTipovi.h"
#include "presentation/grid/TabelaModel.h"
#include "support/DatabaseTest.h"

#include <QTableView>

namespace orsek {
namespace {

using test::DatabaseTest;

class TabelaModel_ : public DatabaseTest {};

// A code that reads as a number ("510") is kept as its digits, a truth value
// as itself: each shows in the grid, and is weighed for its column, as the
// very text its value shows, whatever else the column holds.
TEST_P(TabelaModel_, CodesKeptAsDigitsAndTruthValuesShowAsTheirValues) {
  ASSERT_TRUE(db().execute(QStringLiteral("CREATE TABLE Sifre (Sifra VARCHAR(4) PRIMARY KEY, Kod VARCHAR(30), "
                                          "Aktivan %1, Broj INTEGER)")
                               .arg(TipLogickiSql(kind()))))
      << db().lastErrorText().toStdString();
  const struct {
    const char* kod;  // nullptr: null
    const char* aktivan;
    const char* kodPrikazan;  // nullptr: shows nothing
    const char* aktivanPrikazan;
  } slucajevi[] = {
      {"510", "true", "510", "Da"},
      {"-12.50", "false", "-12.50", "Ne"},
      {"0042", nullptr, "0042", nullptr},
      {"3.0", "true", "3.0", "Da"},
      {"123456789012345678901", "false", "123456789012345678901", "Ne"},
      {"1e5", "true", "1e5", "Da"},
      {"Tekući 510", "false", "Tekući 510", "Ne"},
      {nullptr, "true", nullptr, "Da"},
  };
  int sifra = 0;
  for (const auto& s : slucajevi) {
    const QString kod =
        s.kod == nullptr ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(QString::fromUtf8(s.kod));
    const QString aktivan =
        s.aktivan == nullptr ? QStringLiteral("NULL") : LogickaVrednostSql(kind(), qstrcmp(s.aktivan, "true") == 0);
    ASSERT_TRUE(
        db().execute(QStringLiteral("INSERT INTO Sifre VALUES ('%1', %2, %3, 7)").arg(++sifra).arg(kod, aktivan)))
        << db().lastErrorText().toStdString();
  }
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT Sifra, Kod, Aktivan, Broj FROM Sifre ORDER BY Sifra")));
  TabelaModel model;
  model.postaviLogickaPolja({QStringLiteral("Aktivan")});
  model.postaviRecordset(&rs);
  ASSERT_EQ(model.rowCount(), static_cast<int>(std::size(slucajevi)));
  const auto tekst = [](const char* t) { return t == nullptr ? QVariant() : QVariant(QString::fromUtf8(t)); };
  for (int red = 0; red < model.rowCount(); ++red) {
    const auto& s = slucajevi[red];
    SCOPED_TRACE(s.kod == nullptr ? "null" : s.kod);
    EXPECT_EQ(model.data(model.index(red, 1)), tekst(s.kodPrikazan));
    EXPECT_EQ(model.data(model.index(red, 2)), tekst(s.aktivanPrikazan));
  }
  // The texts a column is weighed by are those it shows.
  for (int kolona : {1, 2}) {
    SCOPED_TRACE(kolona);
    QStringList prikazani;
    for (int red = 0; red < model.rowCount(); ++red) {
      const QVariant v = model.data(model.index(red, kolona));
      if (!v.isNull()) prikazani << v.toString();
    }
    QStringList odmereni;
    model.tekstoviKolone(kolona, model.rowCount(), [&](const QString& t) { odmereni << t; });
    EXPECT_EQ(odmereni, prikazani);
  }
}

ORSEK_ON_EVERY_DATABASE(TabelaModel_);

}  // namespace
}  // namespace orsek
