/*
 * Exports a sample table to a workbook in a temporary folder, then reads the file back as cells
 * keyed by address, so the checks see what was written and not what the writer meant to write. The
 * title block takes rows 1 to 4, the captions row 5, and the data starts at row 6. The last test
 * puts a file in the way first, then makes the export fail and looks at what is left in the
 * folder.
 */
#include "IzvozTestPomoc.h"

#include "presentation/export/IzvozTabele.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace orsek {
namespace {

using test::Adresa;

class IzvozXlsxTest : public ::testing::Test {
 protected:
  // The default name gives the same file on each call, so a test can export, read back and export
  // again without keeping the path.
  QString putanja(const QString& ime = QStringLiteral("tabela.xlsx")) const { return m_folder.filePath(ime); }
  QTemporaryDir m_folder;
};

TEST_F(IzvozXlsxTest, ZaglavljeKoloneIFormati) {
  const TabelaZaIzvoz tabela = test::TabelaPrimera();
  const IshodIzvoza ishod = ExportUExcel(tabela, putanja(), false);
  ASSERT_TRUE(ishod) << ishod.razlog.toStdString();
  const auto c = test::ProcitajXlsx(putanja());

  EXPECT_EQ(c.value("A1").tekst, "Primer d.o.o.");
  EXPECT_EQ(c.value("A2").tekst, "Podgorica,Njegoševa 1");
  // value() gives an empty cell for a missing address, so absence has to be asked with contains().
  EXPECT_FALSE(c.contains("A3"));
  EXPECT_EQ(c.value("A4").tekst, "Spisak radnika");
  EXPECT_EQ(c.value("A4").velicinaFonta, 18);

  // The hidden column leaves no gap and none of its values.
  const QStringList naslovi = {"JMBG", "Sifra", "Opis", "Iznos", "Bruto", "Datum"};
  for (int k = 0; k < naslovi.size(); ++k) {
    SCOPED_TRACE(naslovi[k].toStdString());
    // Adresa counts columns from zero but takes the row as the sheet shows it: (0, 5) is A5.
    const test::CelijaLista n = c.value(Adresa(k, 5));
    EXPECT_EQ(n.tekst, naslovi[k]);
    EXPECT_TRUE(n.siva);
    EXPECT_TRUE(n.prelom);
  }
  EXPECT_FALSE(c.contains(Adresa(naslovi.size(), 5)));
  for (const test::CelijaLista& celija : c) {
    EXPECT_NE(celija.tekst, "TAJNA");
    EXPECT_NE(celija.tekst, "Skriveno");
  }

  struct Ocekivano {
    const char* adresa;
    QString tekst;
    const char* tip;
    const char* format;
    const char* poravnanje;
  };
  const Ocekivano ocekivano[] = {
      {"A6", "0101990123456", "s", "0000000000000", "left"},
      {"B6", "007", "s", "@", "left"},
      {"C6", test::kNezgodanTekst, "s", "@", ""},
      {"D6", "1234.5", "n", "0.00", "right"},
      {"E6", "1000000.25", "n", "#,##0.00", "right"},
      {"F6", "45306", "n", "dd.mm.yyyy", ""},  // 15 January 2024
      {"A7", "1505985210017", "s", "0000000000000", "left"},
      {"B7", "120", "s", "@", "left"},
      {"D7", "98765.4321", "n", "0.00", "right"},  // an amount given as exact text
  };
  for (const Ocekivano& o : ocekivano) {
    SCOPED_TRACE(o.adresa);
    const test::CelijaLista celija = c.value(o.adresa);
    // Numbers are compared by value, since 1234.5 and 1234.50 are the same amount spelled
    // differently; text must match exactly, or the zeros in 007 could be lost unnoticed.
    if (celija.tip == "n") {
      EXPECT_EQ(celija.tekst.toDouble(), o.tekst.toDouble()) << celija.tekst.toStdString();
    } else {
      EXPECT_EQ(celija.tekst, o.tekst);
    }
    EXPECT_EQ(celija.tip, o.tip);
    EXPECT_EQ(celija.format, o.format);
    EXPECT_EQ(celija.poravnanje, o.poravnanje);
  }
  EXPECT_FALSE(c.contains("E7"));
  EXPECT_FALSE(c.contains("A8"));
}

TEST_F(IzvozXlsxTest, NaslovIliNaslovGrida) {
  struct Slucaj {
    const char* naslov;
    const char* naslovGrida;
    const char* ocekivan;  // nullptr: A4 stays empty
  };
  const Slucaj slucajevi[] = {
      {"Spisak", "Grid", "Spisak"},
      {"", "Grid", "Grid"},
      {"", "", nullptr},
  };
  // Each pass writes over the workbook of the pass before, so the last one also shows that "Grid"
  // does not survive in A4.
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.naslovGrida);
    TabelaZaIzvoz tabela = test::TabelaPrimera();
    tabela.naslov = QString::fromUtf8(s.naslov);
    tabela.naslovGrida = QString::fromUtf8(s.naslovGrida);
    // Without rows the sheet ends at the captions, which stay in row 5 even when A4 is empty.
    tabela.brojRedova = 0;
    ASSERT_TRUE(ExportUExcelSSS(tabela, putanja(), false));
    const auto c = test::ProcitajXlsx(putanja());
    if (s.ocekivan) {
      EXPECT_EQ(c.value("A4").tekst, s.ocekivan);
    } else {
      EXPECT_FALSE(c.contains("A4"));
    }
    EXPECT_EQ(c.value("A5").tekst, "JMBG");
    EXPECT_FALSE(c.contains("A6"));
  }
}

// A cell longer than a sheet cell holds fails the export: the file that was
// there stays as it was and nothing is left beside it.
TEST_F(IzvozXlsxTest, NeuspehOstavljaStariFajl) {
  QFile stari(putanja());
  ASSERT_TRUE(stari.open(QIODevice::WriteOnly));
  stari.write("stari sadrzaj");
  stari.close();

  TabelaZaIzvoz tabela = test::TabelaPrimera();
  // The original function is copied first: a lambda calling tabela.vrednost itself would call
  // itself without end once assigned.
  const auto vrednost = tabela.vrednost;
  tabela.vrednost = [vrednost](int red, int kolona) {
    // One text of 40000 characters, over the 32767 a sheet cell can hold; the other values stay as
    // they were.
    return red == 1 && kolona == 3 ? QVariant(QString(40000, u'x')) : vrednost(red, kolona);
  };
  const IshodIzvoza ishod = ExportUExcel(tabela, putanja(), false);
  EXPECT_FALSE(ishod);
  EXPECT_FALSE(ishod.razlog.isEmpty());

  ASSERT_TRUE(stari.open(QIODevice::ReadOnly));
  EXPECT_EQ(stari.readAll(), "stari sadrzaj");
  // Hidden files are listed too, so a leftover temporary file with a dotted name would also show.
  EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"tabela.xlsx"});
}

}  // namespace
}  // namespace orsek
