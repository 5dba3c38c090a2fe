/*
 * Checks the HTML export by writing a table to a temporary folder and searching the resulting text
 * for exact fragments of markup. The sample table comes from the shared test header. A second test
 * goes through the HTML, both Excel and the Calc exporters with a path none of them can create.
 */
#include "IzvozTestPomoc.h"

#include "presentation/export/IzvozTabele.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace orsek {
namespace {

QString procitaj(const QString& putanja) {
  QFile f(putanja);
  // An unreadable file gives an empty string, so the positive checks fail while the checks for
  // absent text would pass.
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(IzvozHtmlTest, TabelaSaEscapovanimCelijama) {
  QTemporaryDir folder;
  const QString putanja = folder.filePath(QStringLiteral("Tabela.htm"));
  // An older file is replaced, not appended to.
  QFile stari(putanja);
  ASSERT_TRUE(stari.open(QIODevice::WriteOnly));
  stari.write("<p>stari</p>");
  // Closing flushes the old content to disk before the exporter opens the same path.
  stari.close();

  ASSERT_TRUE(ExportUHtml(test::TabelaPrimera(), putanja, false));
  const QString html = procitaj(putanja);

  EXPECT_FALSE(html.contains(QStringLiteral("stari")));
  EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
  EXPECT_TRUE(html.contains(QStringLiteral("<caption>Spisak radnika</caption>")));
  EXPECT_TRUE(html.contains(
      QStringLiteral("<tr><th>JMBG</th><th>Sifra</th><th>Opis</th><th>Iznos</th><th>Bruto</th><th>Datum</th></tr>")));
  // The ampersand is escaped too, so the source's "&amp;" must come out as "&amp;amp;", and the
  // line break becomes <br>.
  EXPECT_TRUE(html.contains(QStringLiteral(
      "<td>Petrović | &quot;Pera&quot;, ml.<br>drugi  red\t&lt;b&gt;&amp;amp;&#39;x&#39; _x0041_</td>")));
  EXPECT_TRUE(html.contains(QStringLiteral("<td style=\"text-align:left\">007</td>")));
  EXPECT_TRUE(html.contains(QStringLiteral("<td style=\"text-align:right\">1234.50</td>")));
  EXPECT_TRUE(html.contains(QStringLiteral("<td style=\"text-align:right\">1000000.25</td>")));
  EXPECT_TRUE(html.contains(QStringLiteral("<td>15.01.2024</td>")));
  EXPECT_FALSE(html.contains(QStringLiteral("TAJNA")));
  EXPECT_FALSE(html.contains(QStringLiteral("Skriveno")));
  // One heading row and two data rows.
  EXPECT_EQ(html.count(QStringLiteral("<tr>")), 3);
}

// A file that cannot be written is reported with its reason by every exporter.
TEST(IzvozHtmlTest, NepostojeciFolderJeNeuspeh) {
  QTemporaryDir folder;
  // The subfolder "nema" is never created, so no file can be opened below it.
  const QString nema = folder.filePath(QStringLiteral("nema/tabela"));
  const TabelaZaIzvoz tabela = test::TabelaPrimera();
  const std::pair<const char*, IshodIzvoza (*)(const TabelaZaIzvoz&, const QString&, bool)> izvozi[] = {
      {"html", &ExportUHtml}, {"xlsx", &ExportUExcel}, {"xlsx", &ExportUExcelSSS}, {"ods", &ExportUooCalc}};
  for (const auto& [ekstenzija, izvoz] : izvozi) {
    SCOPED_TRACE(ekstenzija);
    const IshodIzvoza ishod = izvoz(tabela, nema + u'.' + QLatin1String(ekstenzija), false);
    EXPECT_FALSE(ishod);
    EXPECT_FALSE(ishod.razlog.isEmpty());
  }
}

}  // namespace
}  // namespace orsek
