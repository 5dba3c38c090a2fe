// How fast a long table report reaches a PDF file: our layout and painter
// against QTextDocument printing the same rows as an HTML table, each round
// both ways in turn. Both write a real file, so the figures include the PDF
// writer's own work. The goal: ours no slower than QTextDocument.
#include "presentation/report/CitacDefinicija.h"
#include "presentation/report/CrtacIzvestaja.h"
#include "presentation/report/RasporedIzvestaja.h"

#include "ProgramMerenja.h"
#include "foundation/Money.h"

#include <QDate>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace orsek {
namespace {

// Sets both the rows in each PDF and, times the iterations, the items processed: 4 rounds give
// 40,000.
constexpr int kRedova = 10000;
// The ratio is our mean time over QTextDocument's, so exactly 1 still meets the goal.
constexpr double kCilj = 1;

// Each detail column starts where the one before ends: 0 + 900, + 4000 = 4900, + 1700 = 6600, +
// 1700 = 8300, and the last 1600 reach 9900, the width of the heading line and the footer. A
// column changed here needs its caption in the page header moved with it. The plain expr names
// must match the column names given in redovi().
const char* kDefinicija = R"(<Reports><Report name="Tabela" title="Spisak">
  <Page paper="A4" left="1000" top="850" right="1000" bottom="1120"/>
  <Font font="DejaVu Sans" size="9"/>
  <Section type="PageHeader" height="600">
    <Text left="0" top="0" width="9900" height="300" bold="1">Primorka d.o.o.</Text>
    <Text left="0" top="300" width="900" height="300" bold="1">Šifra</Text>
    <Text left="900" top="300" width="4000" height="300" bold="1">Ime i prezime</Text>
    <Text left="4900" top="300" width="1700" height="300" bold="1" align="right">Bruto</Text>
    <Text left="6600" top="300" width="1700" height="300" bold="1" align="right">Neto</Text>
    <Text left="8300" top="300" width="1600" height="300" bold="1" align="right">Datum</Text>
  </Section>
  <Section type="Detail" height="260">
    <Field left="0" top="0" width="900" height="260" expr="Radnik"/>
    <Field left="900" top="0" width="4000" height="260" expr="Ime"/>
    <Field left="4900" top="0" width="1700" height="260" align="right" expr="Bruto" format="#,##0.00"/>
    <Field left="6600" top="0" width="1700" height="260" align="right" expr="Neto" format="#,##0.00"/>
    <Field left="8300" top="0" width="1600" height="260" align="right" expr="Datum" format="dd.MM.yyyy"/>
  </Section>
  <Section type="PageFooter" height="300">
    <Field left="0" top="0" width="9900" height="300" align="right" expr="&quot;Strana &quot; &amp; Page"/>
  </Section>
</Report></Reports>)";

// The order of the values is a contract: our report finds them by column name, qTextDocument() by
// index 0 to 4.
PodaciIzvestaja redovi() {
  std::vector<QVariantList> r;
  r.reserve(kRedova);
  for (int i = 1; i <= kRedova; ++i) {
    // The LL suffix keeps the product in 64 bits: row 10,000 gives 10,025,000,000, too large for a
    // 32-bit int. Days stop at 28 so that every month accepts them; row 28 is dated 1 May.
    r.push_back({QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("Radnik broj %1").arg(i),
                 QVariant::fromValue(Money::fromRaw(i * 1002500LL)), QVariant::fromValue(Money::fromRaw(i * 700000LL)),
                 QDate(2024, 1 + i % 12, 1 + i % 28)});
  }
  return PodaciIzvestaja({QStringLiteral("Radnik"), QStringLiteral("Ime"), QStringLiteral("Bruto"),
                          QStringLiteral("Neto"), QStringLiteral("Datum")},
                         std::move(r));
}

/// Our layout and painter: the report laid out and written to a PDF file.
int nasIzvestaj(const DefinicijaIzvestaja& definicija, const PodaciIzvestaja& podaci, const QString& fajl) {
  // The layout is made anew on every call, so its cost is part of each measured round, as parsing
  // the HTML is on the other side.
  RasporedIzvestaja raspored;
  const auto dokument = raspored.rasporedi(definicija, podaci, {});
  QString greska;
  CrtacIzvestaja::snimiPdf(*dokument, fajl, QStringLiteral("Spisak"), QStringLiteral("bench"), greska);
  return dokument->brojStrana();
}

/// The comparison: the same rows as an HTML table printed by QTextDocument.
void qTextDocument(const PodaciIzvestaja& podaci, const QString& fajl) {
  // The captions repeat those of the page header in kDefinicija, so a column changed there has to
  // be changed here too, or the two ways no longer print the same table.
  QString html = QStringLiteral(
      "<p><b>Primorka d.o.o.</b></p><table border=\"0\" cellspacing=\"0\" width=\"100%\">"
      "<thead><tr><th>Šifra</th><th>Ime i prezime</th><th align=\"right\">Bruto</th>"
      "<th align=\"right\">Neto</th><th align=\"right\">Datum</th></tr></thead>");
  const QLocale lokal(QLocale::Serbian, QLocale::LatinScript, QLocale::Montenegro);
  for (int r = 0; r < podaci.brojRedova(); ++r) {
    // One arg() call with all five values fills the marks in a single pass, so a percent sign
    // inside a value is not taken for another mark.
    html += QStringLiteral(
                "<tr><td>%1</td><td>%2</td><td align=\"right\">%3</td><td align=\"right\">%4</td>"
                "<td align=\"right\">%5</td></tr>")
                .arg(podaci.vrednost(r, 0).toString(), podaci.vrednost(r, 1).toString().toHtmlEscaped(),
                     podaci.vrednost(r, 2).value<Money>().toDisplay(lokal, 2),
                     podaci.vrednost(r, 3).value<Money>().toDisplay(lokal, 2),
                     podaci.vrednost(r, 4).toDate().toString(QStringLiteral("dd.MM.yyyy")));
  }
  html += QStringLiteral("</table>");
  QTextDocument dokument;
  // Same font and size as the Font element of kDefinicija, so that both ways set the same text.
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSizeF(9);
  dokument.setDefaultFont(font);
  dokument.setHtml(html);
  QPdfWriter pdf(fajl);
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setTitle(QStringLiteral("Spisak"));
  // No page size is set on the document, so print() itself breaks it into the writer's pages.
  dokument.print(&pdf);
}

// Mean ms per round; -1 stands until the benchmark has run, for instance when a filter leaves it
// out.
double g_nas = -1, g_qt = -1;

// Each round writes the report both ways, taking turns going first; ours is
// the benchmark's time.
void BM_IzvestajUPdf(benchmark::State& state) {
  // Rows and definition are prepared once, before the loop, so neither way is charged for them.
  const PodaciIzvestaja podaci = redovi();
  CitacDefinicija citac;
  citac.ucitajTekst(kDefinicija);
  const DefinicijaIzvestaja definicija = *citac.izvestaj(QStringLiteral("Tabela"));
  QTemporaryDir folder;
  int strana = 0;
  // Index 0 is ours, index 1 QTextDocument, here and in ms.
  double ukupno[2] = {0, 0};
  int krug = 0;
  for (auto _ : state) {
    double ms[2] = {0, 0};
    const auto meri = [&ms](int koji, const auto& posao) {
      QElapsedTimer sat;
      sat.start();
      posao();
      ms[koji] = static_cast<double>(sat.nsecsElapsed()) / 1e6;
    };
    bench::Naizmenicno(
        krug++,
        [&] { meri(0, [&] { strana = nasIzvestaj(definicija, podaci, folder.filePath(QStringLiteral("a.pdf"))); }); },
        [&] { meri(1, [&] { qTextDocument(podaci, folder.filePath(QStringLiteral("b.pdf"))); }); });
    // The library expects seconds.
    state.SetIterationTime(ms[0] / 1000);
    ukupno[0] += ms[0];
    ukupno[1] += ms[1];
  }
  g_nas = ukupno[0] / static_cast<double>(state.iterations());
  g_qt = ukupno[1] / static_cast<double>(state.iterations());
  state.counters["strana"] = strana;
  state.counters["qtextdocument_ms"] = g_qt;
  state.SetItemsProcessed(state.iterations() * kRedova);
}
// Manual time leaves QTextDocument's share out of the reported time. An even count of rounds lets
// each way go first equally often.
BENCHMARK(BM_IzvestajUPdf)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);

}  // namespace
}  // namespace orsek

int main(int argc, char** argv) {
  using namespace orsek;
  // Fonts need a GUI application; no display is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Has to follow the platform setting above, which is read when the application object is
  // created.
  QGuiApplication app(argc, argv);
  if (!bench::PokreniMerenja(argc, argv)) return 1;
  // The checks above zero matter: unmeasured, -1 / -1 gives 1 and would pass as meeting the goal.
  const bool uredu = g_nas > 0 && g_qt > 0 && g_nas / g_qt <= kCilj;
  // The goal is printed without decimals, so a goal of 1.5 would show as 2.
  std::printf("\nA table report of %d rows to PDF, ours against QTextDocument (goal: ratio <= %.0f)\n", kRedova, kCilj);
  std::printf("%12s %14s %7s  %s\n", "ours [ms]", "QTextDoc [ms]", "ratio", "result");
  // Without both times no result row is printed, and the exit code is still 1.
  if (g_nas > 0 && g_qt > 0)
    std::printf("%12.1f %14.1f %7.2f  %s\n", g_nas, g_qt, g_nas / g_qt, uredu ? "ok" : "GOAL MISSED");
  std::fflush(stdout);
  return uredu ? 0 : 1;
}
