#include "IzvozTestPomoc.h"

#include "foundation/Money.h"
#include "foundation/ProzoriTemelja.h"
#include "presentation/export/IzvozPomoc.h"
#include "presentation/export/IzvozTabele.h"

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QSortFilterProxyModel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <QUrl>

namespace orsek {
namespace {

struct SlucajFormata {
  const char* naslov;
  const char* formatGrida;
  VrstaPolja polje;
  const char* format;
  Poravnanje poravnanje;
  bool tekst;
};

void proveri(FormatKolone (*pravila)(const KolonaIzvoza&), std::initializer_list<SlucajFormata> slucajevi) {
  for (const SlucajFormata& s : slucajevi) {
    SCOPED_TRACE(std::string(s.naslov) + " / " + s.formatGrida);
    KolonaIzvoza k;
    k.naslov = QString::fromUtf8(s.naslov);
    k.formatBroja = QString::fromLatin1(s.formatGrida);
    k.vrstaPolja = s.polje;
    const FormatKolone f = pravila(k);
    EXPECT_EQ(f.formatBroja, QString::fromLatin1(s.format));
    EXPECT_EQ(f.poravnanje, s.poravnanje);
    EXPECT_EQ(f.tekst, s.tekst);
  }
}

constexpr auto L = Poravnanje::Levo;
constexpr auto D = Poravnanje::Desno;
constexpr auto N = Poravnanje::Nijedno;
constexpr auto Nep = VrstaPolja::Nepoznata;
constexpr auto Tek = VrstaPolja::Tekst;
constexpr auto Nov = VrstaPolja::Novac;
constexpr auto Ost = VrstaPolja::Ostalo;

TEST(IzvozTabeleTest, FormatiKolonaExcel) {
  proveri(&FormatKoloneExcel,
          {
              {"jmbg", "", Ost, "0000000000000", L, false},  // compared in capitals
              {"JMBG", "", Tek, "0000000000000", L, true},   // never reaches the JM prefix
              {"JM", "", Ost, "@", L, true},
              {"Sifra osnova", "", Ost, "@", L, true},
              {"NAZIV radnika", "", Ost, "@", L, true},
              {"Naziv radnika", "", Ost, "", N, false},  // the prefix is compared as written
              {"Barkod", "", Ost, "0", L, false},
              {"Radnik", "", Ost, "@", L, true},
              {"Ukupni iznos", "#,##0.00", Ost, "#,##0.00", D, false},  // the grid's format comes first
              {"Ukupni iznos", "Fixed", Ost, "0.00", D, false},
              {"Ukupni iznos", "", Ost, "0.00", D, false},
              {"Kurs", "0.000", Ost, "0.000", D, false},
              {"ID", "0.00", Ost, "", N, false},
              {"ID", "", Nov, "0.00", D, false},         // the field rules still apply to ID
              {"Sifra", "", Nov, "0.00", D, false},      // a currency field without a grid format
              {"Sifra", "#,##0.00", Nov, "@", L, true},  // ... with one keeps the caption's rule
              {"Opis", "", Tek, "", N, true},            // a text field is read as text
              {"Opis", "", Nep, "", N, false},
          });
}

TEST(IzvozTabeleTest, FormatiKolonaStarijegExcelIzvoza) {
  proveri(&FormatKoloneExcelSSS,
          {
              {"PIB firme", "", Ost, "0000000000000", L, false},
              {"Radnik", "", Ost, "", N, false},
              {"Kurs", "0.000", Ost, "", N, false},
              {"Ukupni iznos", "", Nep, "0.00", D, false},  // an amount of unknown field stays a number
              {"Opis", "", Nep, "", N, true},               // without a recordset: read as text
              {"ID", "0.00", Ost, "", N, false},
          });
}

TEST(IzvozTabeleTest, FormatiKolonaCalc) {
  proveri(&FormatKoloneCalc,
          {
              {"jmbg", "", Ost, "0000000000000", L, false},
              {"Sifra", "", Ost, "", L, false},
              {"Barkod", "", Ost, "0000000000000", L, false},
              {"Konto", "", Ost, "@", N, true},
              {"Partner", "", Ost, "000000", L, false},
              {"ID", "0.00", Ost, "", N, false},
              {"Ukupni iznos", "#,##0.00", Ost, "0.00", D, false},  // the grid's format before the caption
              {"Ukupni iznos", "", Ost, "", D, false},
              {"Datum isplate", "", Ost, "DD.MM.YYYY", D, false},
              {"Valuta", "", Ost, "DD.MM.YYYY", D, false},
          });
}

// What reaches a sheet as a number and what stays text: nothing may lose
// digits or leading zeros on the way.
TEST(IzvozTabeleTest, VrednostiUCelije) {
  using V = izvoz::Celija::Vrsta;
  const FormatKolone opsta;
  const FormatKolone jmbg{QStringLiteral("0000000000000"), Poravnanje::Levo, false};
  const FormatKolone partner{QStringLiteral("000000"), Poravnanje::Levo, false};
  const FormatKolone tekst{QStringLiteral("@"), Poravnanje::Levo, true};
  const FormatKolone tekstPolje{QString(), Poravnanje::Nijedno, true};
  struct Slucaj {
    QVariant vrednost;
    FormatKolone format;
    V vrsta;
    QString tekst;
  };
  const Slucaj slucajevi[] = {
      {QVariant::fromValue(Money::fromRaw(-12345)), opsta, V::Broj, "-1.2345"},
      {QVariant::fromValue(Money::fromRaw(12345000)), tekst, V::Tekst, "1234.50"},
      {QStringLiteral("12.50"), opsta, V::Broj, "12.50"},
      {QStringLiteral("0.5"), opsta, V::Broj, "0.5"},
      {QStringLiteral("-3"), opsta, V::Broj, "-3"},
      {QStringLiteral("007"), opsta, V::Tekst, "007"},
      {QStringLiteral("007"), partner, V::Tekst, "007"},  // "000007" would not be the code
      {QStringLiteral("000007"), partner, V::Broj, "000007"},
      {QStringLiteral("0101990123456"), jmbg, V::Broj, "0101990123456"},
      {QStringLiteral("0101990123456"), opsta, V::Tekst, "0101990123456"},
      {QStringLiteral("1234567890123456"), opsta, V::Tekst, "1234567890123456"},  // 16 digits
      {QVariant(qlonglong(1234567890123456)), opsta, V::Tekst, "1234567890123456"},
      {QVariant(42), tekst, V::Tekst, "42"},
      {QStringLiteral("120"), tekstPolje, V::Tekst, "120"},
      {QStringLiteral("1.2.3"), opsta, V::Tekst, "1.2.3"},
      {QStringLiteral(""), opsta, V::Prazna, ""},
      {QVariant(), opsta, V::Prazna, ""},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.vrednost.toString().toStdString() + " in " + s.format.formatBroja.toStdString());
    const izvoz::Celija c = izvoz::RazvrstajVrednost(s.vrednost, s.format);
    EXPECT_EQ(c.vrsta, s.vrsta);
    EXPECT_EQ(c.tekst, s.tekst);
  }
  const izvoz::Celija iznos = izvoz::RazvrstajVrednost(QVariant::fromValue(Money::fromRaw(10000002500)), opsta);
  EXPECT_EQ(iznos.broj, 1000000.25);
  const izvoz::Celija datum = izvoz::RazvrstajVrednost(QStringLiteral("2024-01-15"), opsta);
  EXPECT_EQ(datum.vrsta, V::Datum);
  EXPECT_EQ(datum.datum.date(), QDate(2024, 1, 15));
}

// Rows read straight from a query model through a sorting proxy: every row,
// also those the model has not fetched yet, in the proxy's order and with
// the columns the table names.
TEST(IzvozTabeleTest, RedoviIzModela) {
  QTemporaryDir folder;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("izvoz_model"));
    db.setDatabaseName(folder.filePath(QStringLiteral("model.db")));
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE t (n INTEGER, ime TEXT)")));
    ASSERT_TRUE(db.transaction());
    ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO t VALUES (?, ?)")));
    for (int i = 1; i <= 600; ++i) {
      q.addBindValue(i);
      q.addBindValue(QStringLiteral("red%1").arg(i, 3, 10, QChar(u'0')));
      ASSERT_TRUE(q.exec());
    }
    ASSERT_TRUE(db.commit());

    QSqlQueryModel model;
    model.setQuery(QSqlQuery(QStringLiteral("SELECT n, ime FROM t ORDER BY n"), db));
    ASSERT_LT(model.rowCount(), 600);  // a query model loads lazily
    QSortFilterProxyModel proksi;
    proksi.setSourceModel(&model);
    proksi.sort(0, Qt::DescendingOrder);

    TabelaZaIzvoz tabela;
    tabela.model = &proksi;
    KolonaIzvoza ime;
    ime.naslov = QStringLiteral("Ime");
    ime.kolonaModela = 1;
    KolonaIzvoza broj;
    broj.naslov = QStringLiteral("N");
    broj.kolonaModela = 0;
    tabela.kolone = {ime, broj};

    const QString putanja = folder.filePath(QStringLiteral("model.xlsx"));
    ASSERT_TRUE(ExportUExcel(tabela, putanja, false));
    const auto c = test::ProcitajXlsx(putanja);
    EXPECT_EQ(c.value("A6").tekst, "red600");
    EXPECT_EQ(c.value("B6").tekst, "600");
    EXPECT_EQ(c.value("B6").tip, "n");
    EXPECT_EQ(c.value("A605").tekst, "red001");
    EXPECT_FALSE(c.contains("A606"));
  }
  QSqlDatabase::removeDatabase(QStringLiteral("izvoz_model"));
}

// A written file goes to the desktop's program only on a real display: on
// the offscreen platform the tests run on nothing is opened, even when a
// display is named in the environment.
TEST(IzvozTabeleTest, BezPravogEkranaIzvozSeNeOtvara) {
  const bool imaloDisplay = qEnvironmentVariableIsSet("DISPLAY");
  const QByteArray staroDisplay = qgetenv("DISPLAY");
  qputenv("DISPLAY", ":0");
  ProzoriTemelja& prozori = gProzoriTemelja();
  const auto staroOtvaranje = prozori.otvoriAdresu;
  const auto vrati = qScopeGuard([&] {
    prozori.otvoriAdresu = staroOtvaranje;
    if (imaloDisplay) {
      qputenv("DISPLAY", staroDisplay);
    } else {
      qunsetenv("DISPLAY");
    }
  });
  QList<QUrl> otvorene;
  prozori.otvoriAdresu = [&otvorene](const QUrl& adresa) {
    otvorene << adresa;
    return true;
  };

  EXPECT_FALSE(MozeOtvoritiIzvoz());
  QTemporaryDir folder;
  ASSERT_TRUE(ExportUHtml(test::TabelaPrimera(), folder.filePath(QStringLiteral("tabela.htm")), true));
  EXPECT_TRUE(otvorene.isEmpty());
}

}  // namespace
}  // namespace orsek
