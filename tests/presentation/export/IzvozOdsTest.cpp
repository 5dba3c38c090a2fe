/*
 * Checks the Calc export at three levels: the zip archive and its parts, the cells and styles read
 * back from content.xml, and the sheet as LibreOffice itself loads it. Each test exports the
 * shared sample table first and then reads the file from the fixture's folder. The last test
 * converts the file to CSV and splits that with a small parser, so both reading paths are held
 * against the same sample values.
 */
#include "IzvozTestPomoc.h"

#include "presentation/export/IzvozTabele.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace orsek {
namespace {

using test::Adresa;

// Each test gets its own folder, deleted with the fixture; the LibreOffice test also keeps its
// profile and CSV there.
class IzvozOdsTest : public ::testing::Test {
 protected:
  QString putanja() const { return m_folder.filePath(QStringLiteral("tabela.ods")); }
  QTemporaryDir m_folder;
};

TEST_F(IzvozOdsTest, ArhivaPoPraviluOpenDocumenta) {
  ASSERT_TRUE(ExportUooCalc(test::TabelaPrimera(), putanja(), false));
  int greska = 0;
  // ZIP_CHECKCONS adds stricter consistency checks, so a damaged archive already fails on opening.
  zip_t* z = zip_open(QFile::encodeName(putanja()).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &greska);
  ASSERT_NE(z, nullptr) << greska;
  // "mimetype" first and stored, so that its text stands at a fixed offset.
  zip_stat_t st;
  ASSERT_EQ(zip_stat_index(z, 0, 0, &st), 0);
  EXPECT_STREQ(st.name, "mimetype");
  EXPECT_EQ(st.comp_method, ZIP_CM_STORE);
  zip_close(z);
  EXPECT_EQ(test::ProcitajIzZipa(putanja(), "mimetype"), "application/vnd.oasis.opendocument.spreadsheet");
  const QByteArray manifest = test::ProcitajIzZipa(putanja(), "META-INF/manifest.xml");
  // A part must be both listed in the manifest and present; the reader returns empty data for a
  // missing entry, so one check covers missing and empty.
  for (const char* deo : {"content.xml", "styles.xml", "meta.xml"}) {
    EXPECT_TRUE(manifest.contains(deo)) << deo;
    EXPECT_FALSE(test::ProcitajIzZipa(putanja(), deo).isEmpty()) << deo;
  }
}

TEST_F(IzvozOdsTest, ZaglavljeKoloneIFormati) {
  ASSERT_TRUE(ExportUooCalc(test::TabelaPrimera(), putanja(), false));
  // The reader keeps only cells that have a value type, so a blank spacer row shows up as an
  // absent address.
  const auto c = test::ProcitajOds(putanja());

  EXPECT_EQ(c.value("A1").tekst, "Primer d.o.o.");
  EXPECT_EQ(c.value("A2").tekst, "Podgorica,Njegoševa 1");
  EXPECT_FALSE(c.contains("A3"));
  EXPECT_EQ(c.value("A4").tekst, "Spisak radnika");
  EXPECT_FALSE(c.contains("A5"));
  const QStringList naslovi = {"JMBG", "Sifra", "Opis", "Iznos", "Bruto", "Datum"};
  for (int k = 0; k < naslovi.size(); ++k) EXPECT_EQ(c.value(Adresa(k, 6)).tekst, naslovi[k]);
  // The hidden column must leave no gap: seven columns are defined, six are written (A to F), and
  // G6 stays absent.
  EXPECT_FALSE(c.contains(Adresa(naslovi.size(), 6)));
  for (const test::CelijaLista& celija : c) EXPECT_NE(celija.tekst, "TAJNA");

  struct Ocekivano {
    const char* adresa;
    QString tekst;
    const char* tip;
    const char* format;
    const char* poravnanje;
  };
  // Amounts carry four decimals whatever the display format: raw 12345000 is stored as 1234.5000.
  // D8 starts as the text "98765.4321" and must still become a number. E8 and F8 are null in the
  // sample and are not listed.
  const Ocekivano ocekivano[] = {
      {"A7", "0101990123456", "s", "0000000000000", "left"},
      {"B7", "007", "s", "", "left"},
      {"C7", test::kNezgodanTekst, "s", "", ""},
      {"D7", "1234.5000", "n", "", "right"},
      {"E7", "1000000.2500", "n", "0.00", "right"},
      {"F7", "2024-01-15", "d", "DD.MM.YYYY", "right"},
      {"A8", "1505985210017", "s", "0000000000000", "left"},
      {"B8", "120", "s", "", "left"},
      {"D8", "98765.4321", "n", "", "right"},
  };
  for (const Ocekivano& o : ocekivano) {
    SCOPED_TRACE(o.adresa);
    // A missing address yields a default cell with empty fields, so it shows as failed
    // comparisons.
    const test::CelijaLista celija = c.value(o.adresa);
    EXPECT_EQ(celija.tekst, o.tekst);
    EXPECT_EQ(celija.tip, o.tip);
    EXPECT_EQ(celija.format, o.format);
    EXPECT_EQ(celija.poravnanje, o.poravnanje);
  }
}

// Splits CSV text as LibreOffice writes it (fields in double quotes may hold
// separators, doubled quotes and line breaks).
QList<QStringList> procitajCsv(const QString& tekst) {
  // Starting with one empty row keeps last() valid from the first character.
  QList<QStringList> redovi{{}};
  QString polje;
  bool uNavodnicima = false;
  for (qsizetype i = 0; i < tekst.size(); ++i) {
    const QChar z = tekst[i];
    if (uNavodnicima) {
      // Inside quotes a doubled quote stands for one, and the second is skipped: "a""b" gives a"b.
      // The size check keeps the look-ahead within the text.
      if (z == u'"' && i + 1 < tekst.size() && tekst[i + 1] == u'"') {
        polje += u'"';
        ++i;
      } else if (z == u'"') {
        uNavodnicima = false;
      } else {
        polje += z;
      }
    } else if (z == u'"') {
      uNavodnicima = true;
    } else if (z == u',') {
      redovi.last() << polje;
      polje.clear();
    } else if (z == u'\n') {
      // The field is added even when empty, so a blank line becomes a row with one empty field and
      // row numbers stay in step with the sheet.
      redovi.last() << polje;
      polje.clear();
      redovi << QStringList();
    } else if (z != u'\r') {
      polje += z;
    }
  }
  // Takes in a last line without a closing line break, including an empty field after a final
  // comma.
  if (!polje.isEmpty() || !redovi.last().isEmpty()) redovi.last() << polje;
  // A closing line break has already opened another row, which is dropped here; empty text gives
  // no rows.
  if (redovi.last().isEmpty()) redovi.removeLast();
  return redovi;
}

// The file opens in LibreOffice Calc and gives the same cells. Runs only where
// LibreOffice is installed; the cells themselves are checked above.
TEST_F(IzvozOdsTest, OtvaraSeULibreOfficeCalc) {
  const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice is not installed";
  ASSERT_TRUE(ExportUooCalc(test::TabelaPrimera(), putanja(), false));

  QProcess p;
  p.setProgram(soffice);
  // A private profile keeps the run apart from the user's settings and any LibreOffice already
  // open. In the filter options 44 and 34 are the character codes of the comma and the double
  // quote, which procitajCsv expects.
  p.setArguments(
      {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(m_folder.filePath("profil")).toString(),
       QStringLiteral("--headless"), QStringLiteral("--convert-to"),
       QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"), QStringLiteral("--outdir"), m_folder.path(),
       putanja()});
  p.start();
  // Waits up to three minutes; the result is also false when the program could not start.
  ASSERT_TRUE(p.waitForFinished(180000)) << "LibreOffice did not finish";
  QFile csv(m_folder.filePath(QStringLiteral("tabela.csv")));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << p.readAllStandardError().toStdString();
  const QList<QStringList> redovi = procitajCsv(QString::fromUtf8(csv.readAll()));

  // Guards the indexing below, where redovi[k] is sheet row k + 1: headings at 5, data at 6 and 7.
  ASSERT_GE(redovi.size(), 8);
  EXPECT_EQ(redovi[0].value(0), "Primer d.o.o.");
  EXPECT_EQ(redovi[1].value(0), "Podgorica,Njegoševa 1");
  EXPECT_EQ(redovi[3].value(0), "Spisak radnika");
  EXPECT_EQ(redovi[5].mid(0, 6), (QStringList{"JMBG", "Sifra", "Opis", "Iznos", "Bruto", "Datum"}));
  // LibreOffice's CSV filter drops tabs inside a cell, also of files it wrote
  // itself; the tab is checked in content.xml above.
  const QString bezTabova = QString(test::kNezgodanTekst).remove(u'\t');
  EXPECT_EQ(redovi[6].mid(0, 6),
            (QStringList{"0101990123456", "007", bezTabova, "1234.5", "1000000.25", "15.01.2024"}));
  // Only four fields are compared, because the last two values of this row are null.
  EXPECT_EQ(redovi[7].mid(0, 4), (QStringList{"1505985210017", "120", "obično", "98765.4321"}));
}

}  // namespace
}  // namespace orsek
