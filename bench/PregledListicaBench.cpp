// How soon the preview of every payslip of a run shows its first page, how
// long until its last page is there, and how much memory the process holds
// at its peak, for runs of 10,000 and 100,000 employees (ORSEK_BENCH_LISTICA
// for one other count; ORSEK_BENCH_KRUGOVA rounds instead of 3), on SQLite.
//
// The program does what the menu item "Isplatni listići za radnike" does:
// a report window on the screen given the payslips' query, the report
// "Listic2022" of the shipped definitions built into its preview as the
// query's rows are read. The first page counts when the preview paints a page; the last
// when the window, its build over, has painted again.
//
// The floor is the least work that gives the same pages: the same rows read
// through a plain forward-only QSqlQuery, and for every row a page kept as
// the texts of its calculated fields (the value of the column the field's
// expression names first, in the field's format, each)
// in one buffer, the literal texts, lines and frames being the definition's;
// a plain window paints the first page, with QPainter at the places the
// definition gives, as soon as it is made, and the window is painted again
// once every page is there, as the program's preview paints only the page on
// screen.
//
// Each measurement is a process of its own (--dete=program or --dete=pod),
// so that its peak resident memory (VmHWM) is its alone; the rounds take
// turns in which goes first. Goals: the first page within 1 s at 100,000,
// the whole build no more than 1.5 times its floor.
#include "BazaMerenja.h"
#include "MesecMerenja.h"
#include "ProgramMerenja.h"
#include "app/PoljaZaglavlja.h"
#include "app/SpiskoviListici.h"
#include "foundation/Connection.h"
#include "foundation/Firma.h"
#include "foundation/Globals.h"
#include "foundation/Paths.h"
#include "presentation/report/CitacDefinicija.h"
#include "presentation/report/FormatVrednosti.h"
#include "presentation/report/Izvestaji.h"
#include "presentation/report/frmIzvestaji.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPaintEvent>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace orsek {
namespace {

const int kKrugova = bench::CeoIzOkruzenja("ORSEK_BENCH_KRUGOVA", 3);
constexpr double kCiljPrveMs = 1000;
constexpr double kCiljOdnosa = 1.5;
const QString kIzvestaj = QStringLiteral("Listic2022");

std::vector<int> velicine() {
  const int n = bench::CeoIzOkruzenja("ORSEK_BENCH_LISTICA", 0);
  if (n > 0) return {n};
  return {10000, 100000};
}

/// The peak resident memory of this process in MB.
double vrhMemorije() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& red : f.readAll().split('\n')) {
    const QList<QByteArray> delovi = red.simplified().split(' ');
    if (delovi.size() >= 2 && delovi[0] == "VmHWM:") return bench::megabajta(delovi[1].toDouble());
  }
  return -1;
}

ZaglavljeSpiska zaglavlje() {
  return {1, QStringLiteral("2025"), QStringLiteral("03"), false};
}

/// A company of `n` employees with run 1 of March 2025 of a line each.
class Baza : public bench::BazaMerenja {
 public:
  Baza() : BazaMerenja(DbKind::Embedded) {}

  bool napravi(int n) {
    if (!napraviPraznuKompaniju()) return false;
    const QString kod = bench::MesecMerenja::sifra(m_kind, n);
    if (!m_db->execute(QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Ime, JMBG, TekuciRacun) ") + brojevi(n) +
                       QStringLiteral("SELECT %1, 'Prezime' || i, 'Ime', '1234567' || i, '510-' || i FROM n").arg(kod)))
      return pad(m_db->lastErrorText());
    return bench::MesecMerenja::napraviObracun(*m_db, 1, QDate(2025, 3, 1), n) || pad(m_db->lastErrorText());
  }

  QString cs() const { return m_db->connectionString(); }
};

/// What a measuring process reports: first and last page in ms, peak MB, pages.
struct Ishod {
  double prva = 0, poslednja = 0, mb = 0;
  int strana = 0;
};

// ---- The program ----------------------------------------------------------

/// Notes the first paint of the preview's page.
class PrvaStrana : public QObject {
 public:
  PrvaStrana(frmIzvestaji& prozor, const QElapsedTimer& sat) : m_prozor(prozor), m_sat(sat) {}
  double ms = -1;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (ms < 0 && e->type() == QEvent::Paint && o->parent() == m_prozor.pregled().viewport() &&
        m_prozor.pregled().brojStrana() > 0)
      ms = static_cast<double>(m_sat.nsecsElapsed()) / 1e6;
    return false;
  }

 private:
  frmIzvestaji& m_prozor;
  const QElapsedTimer& m_sat;
};

Ishod program(const QString& cs, const QString& folder) {
  gPutBaze = folder;
  PostaviDefinicijeIzvestaja(gPutBaze);
  gFirmaNaziv = QStringLiteral("Primorka d.o.o.");
  gKonekcijaString = cs;
  gKonekcija = std::make_unique<Connection>(cs);
  gKonekcija->open();
  QElapsedTimer sat;
  sat.start();
  // As the menu item does: the report window given the query.
  const auto upit = UpitListica(zaglavlje(), std::nullopt);
  auto* prozor = new frmIzvestaji;
  PrvaStrana prva(*prozor, sat);
  qApp->installEventFilter(&prva);
  prozor->Ekran(true);
  prozor->ParametarDodaj(QStringLiteral("PrirezStopa"), QStringLiteral("13 %"));
  prozor->ParametarDodaj(QStringLiteral("NazivTopligObroka"), NazivTopligObroka(zaglavlje().godina));
  prozor->UpitPodataka(ListiciUDelovima(*upit));
  prozor->Prikaz(kIzvestaj, nullptr, {}, QString::fromLatin1(kPlata));
  QApplication::processEvents();
  Ishod i;
  i.poslednja = static_cast<double>(sat.nsecsElapsed()) / 1e6;
  i.prva = prva.ms;
  i.strana = prozor->pregled().brojStrana();
  i.mb = vrhMemorije();
  qApp->removeEventFilter(&prva);
  delete prozor;
  gKonekcija.reset();
  return i;
}

// ---- The floor ------------------------------------------------------------

/// The pages as the floor keeps them, the least that draws each again: the
/// texts of a page's calculated fields one after another in one buffer (the
/// literal texts, lines and frames are the definition's, alike on every
/// page), and where each page's texts begin.
struct Strane {
  QByteArray tekstovi;
  std::vector<qsizetype> pocetak;
};

/// A page's items as the definition places them: the page header, then the
/// detail; `tekst` gives a calculated field's text by its place among them.
template <class Tekst>
void crtajStranu(QPainter& p, const DefinicijaIzvestaja& d, Tekst&& tekst) {
  int kolona = 0;
  const auto crtaj = [&](const PoljeIzvestaja& polje, double y) {
    const QRectF mesto(polje.levo + 1000, y + polje.gore, polje.sirina, polje.visina);
    switch (polje.vrsta) {
      case VrstaPoljaIzvestaja::Linija:
        p.drawLine(mesto.topLeft(), mesto.topRight());
        return;
      case VrstaPoljaIzvestaja::Okvir:
        p.drawRect(mesto);
        return;
      case VrstaPoljaIzvestaja::Tekst: {
        const QString t = polje.izracunat ? tekst(kolona++) : polje.tekst;
        if (t.isEmpty()) return;
        p.setFont(polje.font);
        p.drawText(mesto, static_cast<int>(polje.poravnanje), t);
        return;
      }
      default:
        return;
    }
  };
  for (const PoljeIzvestaja& polje : d.zaglavljeStrane.polja) crtaj(polje, 700);
  for (const PoljeIzvestaja& polje : d.detalj.polja) crtaj(polje, 1100);
}

/// Shows the first page, scaled from twips, once it is made.
class Platno : public QWidget {
 public:
  Platno(const DefinicijaIzvestaja& d, const Strane& strane) : m_d(d), m_strane(strane) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (m_strane.pocetak.empty()) return;
    p.scale(logicalDpiX() / 1440.0, logicalDpiY() / 1440.0);
    // The first page's texts, in the order they were kept.
    const QList<QByteArray> tekstovi =
        m_strane.tekstovi
            .mid(m_strane.pocetak[0],
                 (m_strane.pocetak.size() > 1 ? m_strane.pocetak[1] : m_strane.tekstovi.size()) - m_strane.pocetak[0])
            .split('\0');
    crtajStranu(p, m_d, [&tekstovi](int i) { return QString::fromUtf8(tekstovi.value(i)); });
  }

 private:
  const DefinicijaIzvestaja& m_d;
  const Strane& m_strane;
};

Ishod pod(const QString& cs, const QString& folder) {
  PostaviDefinicijeIzvestaja(folder);
  CitacDefinicija citac;
  citac.ucitaj(joinPath(folder, QString::fromLatin1(kPlata)));
  const DefinicijaIzvestaja d = *citac.izvestaj(kIzvestaj);
  // A page's calculated fields, by their formats: each shows the value of
  // the column its expression names first, so that a date is made of a date
  // and an amount of an amount, as on the program's page.
  QStringList formati, izrazi;
  for (const auto* sekcija : {&d.zaglavljeStrane, &d.detalj})
    for (const PoljeIzvestaja& polje : sekcija->polja)
      if (polje.vrsta == VrstaPoljaIzvestaja::Tekst && polje.izracunat) {
        formati << polje.format;
        izrazi << polje.tekst;
      }
  Connection veza(cs);
  veza.open();
  QElapsedTimer sat;
  sat.start();
  const auto upit = UpitListica(zaglavlje(), std::nullopt);
  QSqlQuery q = veza.newQuery();
  q.setForwardOnly(true);
  q.prepare(upit->sql);
  for (const QVariant& v : upit->parametri) q.addBindValue(v);
  q.exec();
  std::vector<int> kolone;
  const QRegularExpression ime(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
  for (const QString& izraz : izrazi) {
    int kolona = 0;
    for (auto it = ime.globalMatch(izraz); it.hasNext();) {
      const int k = q.record().indexOf(it.next().captured());
      if (k >= 0) {
        kolona = k;
        break;
      }
    }
    kolone.push_back(kolona);
  }
  Strane strane;
  Platno prozor(d, strane);
  prozor.resize(1280, 800);
  prozor.show();
  Ishod i;
  while (q.next()) {
    // A page: the text of each calculated field, a column's value in the field's format.
    strane.pocetak.push_back(strane.tekstovi.size());
    for (int k = 0; k < formati.size(); ++k) {
      const QVariant v = q.value(kolone[static_cast<size_t>(k)]);
      strane.tekstovi += (formati[k].isEmpty() ? v.toString() : formatirajVrednost(v, formati[k])).toUtf8();
      strane.tekstovi += '\0';
    }
    if (strane.pocetak.size() == 1) {
      prozor.repaint();
      i.prva = static_cast<double>(sat.nsecsElapsed()) / 1e6;
    }
  }
  QApplication::processEvents();
  i.poslednja = static_cast<double>(sat.nsecsElapsed()) / 1e6;
  i.strana = static_cast<int>(strane.pocetak.size());
  i.mb = vrhMemorije();
  return i;
}

// ---- The rounds -------------------------------------------------------------

bool pokreni(const QString& vrsta, const QString& cs, Ishod& i, QString& greska) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--dete=") + vrsta, cs});
  if (!p.waitForFinished(1800000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    greska = QStringLiteral("the %1 process failed: %2").arg(vrsta, p.errorString());
    return false;
  }
  const QStringList d = QString::fromLatin1(p.readAllStandardOutput()).trimmed().split(u' ');
  if (d.size() < 4) {
    greska = QStringLiteral("the %1 process said nothing").arg(vrsta);
    return false;
  }
  i = {d[0].toDouble(), d[1].toDouble(), d[2].toDouble(), d[3].toInt()};
  return true;
}

struct Red {
  int n = 0;
  std::vector<Ishod> program, pod;
};
std::map<int, Red> g_redovi;
std::map<int, std::unique_ptr<Baza>> g_baze;

void BM_PregledListica(benchmark::State& state, int n) {
  auto& baza = g_baze[n];
  if (!baza) {
    baza = std::make_unique<Baza>();
    if (!baza->napravi(n)) {
      state.SkipWithError(baza->greska().toStdString().c_str());
      return;
    }
  }
  Red& red = g_redovi[n];
  red.n = n;
  int krug = 0;
  for (auto _ : state) {
    Ishod program, pod;
    QString greska;
    bool ok = true;
    bench::Naizmenicno(
        krug++, [&] { ok = ok && pokreni(QStringLiteral("program"), baza->cs(), program, greska); },
        [&] { ok = ok && pokreni(QStringLiteral("pod"), baza->cs(), pod, greska); });
    if (!ok || program.strana != n || pod.strana != n) {
      if (greska.isEmpty()) greska = QStringLiteral("%1 pages shown of %2").arg(program.strana).arg(n);
      state.SkipWithError(greska.toStdString().c_str());
      return;
    }
    state.SetIterationTime(program.poslednja / 1000);
    red.program.push_back(program);
    red.pod.push_back(pod);
  }
  state.counters["prva_ms"] = red.program.back().prva;
  state.counters["pod_ms"] = red.pod.back().poslednja;
  state.counters["MB"] = red.program.back().mb;
}

double medijana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? -1 : (n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

template <class Polje>
double medijana(const std::vector<Ishod>& v, Polje polje) {
  std::vector<double> d;
  for (const Ishod& i : v) d.push_back(i.*polje);
  return medijana(d);
}

int dete(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  bench::ProgramMerenja aplikacija(argc, argv, true);
  QTemporaryDir folder;
  const QString cs = QString::fromLocal8Bit(argv[2]);
  const Ishod i = qstrcmp(argv[1], "--dete=program") == 0 ? program(cs, folder.path()) : pod(cs, folder.path());
  std::printf("%.1f %.1f %.1f %d\n", i.prva, i.poslednja, i.mb, i.strana);
  return 0;
}

}  // namespace
}  // namespace orsek

int main(int argc, char** argv) {
  using namespace orsek;
  if (argc == 3 && qstrncmp(argv[1], "--dete=", 7) == 0) return dete(argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  bench::ProgramMerenja aplikacija(argc, argv, true);
  for (int n : velicine())
    bench::RegistrujMerenje("BM_PregledListica/" + std::to_string(n), kKrugova, BM_PregledListica, n);
  if (!bench::PokreniMerenja(argc, argv)) return 1;

  std::printf(
      "\nThe preview of every payslip (medians of %d rounds; goals: first page <= %.0f ms at 100,000, "
      "whole build <= %.1fx its floor)\n",
      kKrugova, kCiljPrveMs, kCiljOdnosa);
  std::printf("%9s %11s %11s %11s %11s %7s %9s %9s  %s\n", "payslips", "first [ms]", "floor [ms]", "last [ms]",
              "floor [ms]", "ratio", "peak [MB]", "floor MB", "result");
  bool uredu = true;
  for (const auto& [n, red] : g_redovi) {
    if (red.program.empty()) continue;
    const double prva = medijana(red.program, &Ishod::prva);
    const double poslednja = medijana(red.program, &Ishod::poslednja);
    const double podPoslednja = medijana(red.pod, &Ishod::poslednja);
    const double odnos = poslednja / podPoslednja;
    const bool dobro = odnos <= kCiljOdnosa && (n < 100000 || prva <= kCiljPrveMs);
    uredu = uredu && dobro;
    std::printf("%9d %11.0f %11.0f %11.0f %11.0f %7.2f %9.0f %9.0f  %s\n", n, prva, medijana(red.pod, &Ishod::prva),
                poslednja, podPoslednja, odnos, medijana(red.program, &Ishod::mb), medijana(red.pod, &Ishod::mb),
                dobro ? "ok" : "GOAL MISSED");
  }
  std::fflush(stdout);
  // The databases go while the application is still there.
  g_baze.clear();
  return uredu ? 0 : 1;
}
