// How long start-up takes, as the program's main() runs it, to the painted
// main window of a company of 100,000 employees (ORSEK_BENCH_RADNIKA for
// another count) whose current run is closed, on SQLite and on PostgreSQL,
// and how much memory the program then holds; against a plain Qt window: the
// least work that paints the same visible cells, a QTableView over a plain
// model told the run's number of lines (counted by one query) and holding
// the lines of one screen (the fields the grid shows, as the program's lines
// model reads them, with a limit) read through sqlite3 or libpq, each value
// kept as it came, so that only the cells painted are turned into text, by
// the view, as in the program; shown maximized as the main window is.
//
// A user's start ends when the main window stands painted on the screen, so
// both starts are measured at the same moment: the window shown and its
// first paint after the show done (painted and handed to the screen). Time
// and memory are taken then; the window is grabbed only afterwards, outside
// the measure, to check that it shows the run's rows.
//
// The program's start is the whole of it: the application and its
// translations, the check of the workstation's settings, the splash window,
// the company database named in the settings opened and checked, the report
// definitions, the login through the program's users' file with a scripted
// answer (the user and password typed), the options and the main window's
// data, the window shown and painted. The login's share is printed apart:
// start-up tells the benchmark the moments its login began and was accepted,
// and the time between them, most of it the password's slow hash, is taken
// from the start's time in the same process (in a user's start that is the
// time the login window waits).
//
// Each start is a process of its own, so that its time and its resident
// memory are its alone: the program started with --dete=program or
// --dete=obicno, the company's connection string and the plain window's query
// of one screen measures one start from its main() to the painted window and
// prints the time, VmRSS and VmHWM of /proc/self/status and the login's time.
// The rounds start the plain window and the program one after the other; the
// summary gives the least and the median ratio, and the median ratio without
// the login.
//
// The company is made once through the program (the blank company database,
// the rates, the employees, the generation of run 1, which is then closed).
// The SQLite file is kept between runs in ORSEK_BENCH_FOLDER (default: a
// folder in the system's temporary folder); the PostgreSQL database lives on
// the benchmark's own cluster and is made anew each run. The workstation's
// settings and the users' file live in the benchmark's own home folder.
#include "BazaMerenja.h"
#include "EkranLinija.h"
#include "ObicanProzor.h"
#include "PodaciGenerisanja.h"
#include "ProgramMerenja.h"
#include "app/GridObracuna.h"
#include "app/LinijeObracunaModel.h"
#include "app/Pokretanje.h"
#include "app/SastavBaze.h"
#include "app/frmMain.h"
#include "calculation/NapraviObracunRadnika.h"
#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "calculation/StopePoGodinama.h"
#include "dialogs/UgradnjaProzora.h"
#include "foundation/Connection.h"
#include "foundation/ConnectionString.h"
#include "foundation/Globals.h"
#include "foundation/Paths.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/Security.h"
#include "foundation/Settings.h"
#include "foundation/SqlIdentifier.h"
#include "foundation/UserStore.h"
#include "support/BezPitanja.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace orsek {
namespace {

using Sat = std::chrono::steady_clock;

const int kRadnika = [] {
  const int n = qEnvironmentVariableIntValue("ORSEK_BENCH_RADNIKA");
  return n > 0 ? n : 100000;
}();
/// Rounds of each engine: ORSEK_BENCH_KRUGOVA when it asks for more than
/// three, since a median of fewer swings with the machine's load.
const int kKrugova = std::max(3, qEnvironmentVariableIntValue("ORSEK_BENCH_KRUGOVA"));
constexpr double kCilj = 1.5;
constexpr double kNajviseMb = 150;
constexpr int kSirina = 1280;
constexpr int kVisina = 800;

/// The resident memory of this process now and at its peak, in MB.
std::pair<double, double> memorija() {
  QFile f(QStringLiteral("/proc/self/status"));
  double rss = -1;
  double hwm = -1;
  if (!f.open(QIODevice::ReadOnly)) return {rss, hwm};
  for (const QByteArray& red : f.readAll().split('\n')) {
    const QList<QByteArray> delovi = red.simplified().split(' ');
    if (delovi.size() < 2) continue;
    if (delovi[0] == "VmRSS:") rss = bench::megabajta(delovi[1].toDouble());
    if (delovi[0] == "VmHWM:") hwm = bench::megabajta(delovi[1].toDouble());
  }
  return {rss, hwm};
}

/// The user and password the scripted login types.
const QString kKorisnik = QStringLiteral("Ana");
const QString kLozinka = QStringLiteral("Lozinka1");

/// The start's answers: the login with the benchmark's user and password,
/// as typed (the first time it is asked it calls `naPrvu`), No or OK to
/// every question of the main window, and no database from the chooser (the
/// database named in the settings must open: the chooser ends the start).
class SkriptovanaPrijava : public PitanjaKorisniku {
 public:
  using PitanjaKorisniku::pitaj;
  int pitaj(const QString&, int, const QString&, const QString&) override { return vbNo; }
  std::function<void()> naPrvu;
  std::optional<Credentials> askLogin(const QString&) override {
    if (naPrvu) std::exchange(naPrvu, nullptr)();
    return Credentials{kKorisnik, kLozinka};
  }
  std::optional<Credentials> askFirstAdministrator(const QString&) override { return std::nullopt; }
};

/// A start measured: its time from main() in ms and the resident memory
/// now and at its peak in MB, taken together.
struct MeraStarta {
  double ms = 0;
  double rss = 0;
  double hwm = 0;
};
MeraStarta izmeri(Sat::time_point pocetak) {
  const double ms = std::chrono::duration<double, std::milli>(Sat::now() - pocetak).count();
  const auto [rss, hwm] = memorija();
  return {ms, rss, hwm};
}

/// Calls `naslikan` once, when the top-level window `prozor` has had its first
/// paint since it was shown: the paint of the whole window and its hand-over
/// to the screen, which follows it in the same pass, are done by the time the
/// call comes (a queued call, run right after that pass).
class PrviCrtez : public QObject {
 public:
  PrviCrtez(QWidget& prozor, std::function<void()> naslikan) : m_prozor(&prozor), m_naslikan(std::move(naslikan)) {
    prozor.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == m_prozor && e->type() == QEvent::Paint && m_prozor->isVisible() && m_naslikan) {
      m_prozor->removeEventFilter(this);
      QMetaObject::invokeMethod(this, std::exchange(m_naslikan, nullptr), Qt::QueuedConnection);
    }
    return false;
  }

 private:
  QPointer<QWidget> m_prozor;
  std::function<void()> m_naslikan;
};

/// Prints one start's result: "ms rss hwm rows login-ms".
void ispisiStart(const MeraStarta& m, int redova, double prijavaMs) {
  std::printf("%.1f %.1f %.1f %d %.1f\n", m.ms, m.rss, m.hwm, redova, prijavaMs);
  std::fflush(stdout);
}

/// The program's start in this process, as main() runs it, with the login
/// answered by the script and the main window's questions answered No. Once
/// the main window, shown, has had its first paint, the start is measured,
/// with the login's time that start-up itself told; the window is then
/// grabbed to count the rows it shows and the program ends.
int startPrograma(int argc, char** argv, Sat::time_point pocetak) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  RegistrujTabeleKompanije();
  auto prijava = std::make_shared<SkriptovanaPrijava>();
  ProzoriPokretanja prozori;
  prozori.pitanja = prijava.get();
  double prijavaMs = -1;
  prozori.prijavaPrihvacena = [&prijavaMs](Sat::time_point od, Sat::time_point prihvacena) {
    prijavaMs = std::chrono::duration<double, std::milli>(prihvacena - od).count();
  };
  // A company without its name would open the employer window: not this start.
  prozori.podaciOFirmi = [] { std::fprintf(stderr, "the company has no name: the employer window opened\n"); };
  std::unique_ptr<PrviCrtez> crtez;
  auto naslikan = [&] {
    const MeraStarta mera = izmeri(pocetak);
    const QImage slika = gGlavnaForma->grab().toImage();
    auto* grid = gGlavnaForma->findChild<GridObracuna*>();
    const int redova = grid != nullptr && !slika.isNull() ? grid->grid().model()->rowCount() : -1;
    ispisiStart(mera, prijavaMs >= 0 ? redova : -1, prijavaMs);
    QCoreApplication::exit(0);
  };
  // The main window exists, not yet shown, once the login asks.
  prijava->naPrvu = [&] {
    if (gGlavnaForma != nullptr) crtez = std::make_unique<PrviCrtez>(*gGlavnaForma, naslikan);
  };
  return Main(argc, argv, prozori);
}

/// The plain window's start in this process: the rows read through sqlite3
/// or libpq into the plain model, a table view over them shown maximized
/// and measured at its first paint, then grabbed to check it.
int startObicnog(int argc, char** argv, Sat::time_point pocetak, const QString& konekcija, const QString& upitEkrana) {
  bench::ProgramMerenja aplikacija(argc, argv, true);
  // The least work that paints the cells the program's window shows: the
  // number of lines (for the scroll bar) and the grid's fields of one screen.
  bench::SirovoCitanje citanje{ConnectionString(konekcija)};
  const int redova = bench::brojLinija(citanje);
  if (redova < 0) return 3;
  if (citanje.procitaj(upitEkrana, {1}) < 0) return 3;
  bench::ObicanModel model(citanje, redova);
  QTableView prozor;
  prozor.setModel(&model);
  if (const QScreen* ekran = prozor.screen()) prozor.setGeometry(ekran->availableGeometry());
  prozor.showMaximized();
  MeraStarta mera;
  PrviCrtez crtez(prozor, [&] {
    mera = izmeri(pocetak);
    QCoreApplication::exit(0);
  });
  QCoreApplication::exec();
  const QImage slika = prozor.grab().toImage();
  if (slika.isNull()) return 4;
  ispisiStart(mera, model.rowCount(), 0);
  return 0;
}

/// The company database of one engine: made once through the program.
class Firma : public bench::BazaMerenja {
 public:
  explicit Firma(DbKind kind) : BazaMerenja(kind) {}

  /// The company's connection string, named in the workstation's settings
  /// of the benchmark's home folder as the database start-up opens, with the
  /// users' file of its data folder holding the scripted login's user; empty
  /// with the reason in greska().
  QString napravi() {
    const QString cs = napraviBazu();
    return !cs.isEmpty() && imenujFirmu(cs) && postaviRadnuStanicu(cs) ? cs : QString();
  }

 private:
  /// The company's database; its connection string, empty on failure.
  QString napraviBazu() {
    if (m_kind == DbKind::Embedded) {
      const QString folder = qEnvironmentVariableIsSet("ORSEK_BENCH_FOLDER")
                                 ? qEnvironmentVariable("ORSEK_BENCH_FOLDER")
                                 : QDir::temp().filePath(QStringLiteral("orsek-startup-bench"));
      QDir().mkpath(folder);
      const QString fajl = QDir(folder).filePath(QStringLiteral("firma%1.db").arg(kRadnika));
      const QString cs = QStringLiteral("Provider=SQLite;Data Source=") + fajl;
      // A file is kept only once the company is whole: it is made under another name.
      if (QFile::exists(fajl)) return cs;
      const QString privremeni = fajl + QStringLiteral(".novi");
      QFile::remove(privremeni);
      m_db = std::make_unique<Connection>(QStringLiteral("Provider=SQLite;Data Source=") + privremeni);
      if (!m_db->open(OpenMode::CreateIfMissing) || !napuni()) return {};
      m_db.reset();
      if (QFile::rename(privremeni, fajl)) return cs;
      pad(QStringLiteral("cannot name ") + fajl);
      return {};
    }
    QString greska;
    const QString cs = test::newDatabase(m_kind, m_folder.path(), greska);
    if (cs.isEmpty()) {
      pad(greska);
      return {};
    }
    m_db = std::make_unique<Connection>(cs);
    if (!m_db->open() || !napuni()) return {};
    m_db->execute(QStringLiteral("VACUUM ANALYZE"));
    if (!bench::bezParalelnihRadnika(*m_db)) {
      pad(m_db->lastErrorText());
      return {};
    }
    m_db.reset();
    return cs;
  }

  /// A company that has its name, as one in use: a new one's placeholder
  /// would open the employer window at start-up.
  bool imenujFirmu(const QString& cs) {
    Connection db(cs);
    return (db.open() && db.execute(QStringLiteral("UPDATE Firma SET Firma = ?, Mesto = ? WHERE Firma = ?"),
                                    {QStringLiteral("Preduzece"), QStringLiteral("Podgorica"), kNazivNoveFirme})) ||
           pad(db.lastErrorText());
  }

  /// The settings of the workstation as a user's are: the data folder (the
  /// home folder, which holds the users' file), the company database (a file
  /// by its path, a server database by its name after the server's
  /// connection prefix) and no system database of its own.
  bool postaviRadnuStanicu(const QString& konekcija) {
    const QString sekcija = SekcijaKorisnika() + QStringLiteral("Baza");
    const QString podaci = homeFolder();
    const ConnectionString cs(konekcija);
    LokalIni(QStringLiteral("WRITE"), sekcija, QStringLiteral("PutBazePlata"), podaci);
    LokalIni(QStringLiteral("WRITE"), QStringLiteral("Vrk ProBaza"), QStringLiteral("SisBaza"), QStringLiteral("N"));
    if (m_kind == DbKind::Embedded) {
      LokalIni(QStringLiteral("WRITE"), sekcija, QStringLiteral("ImeBazePlata"), cs.dataSource());
    } else {
      LokalIni(QStringLiteral("WRITE"), sekcija, QStringLiteral("KonekcijaOrsek"),
               QStringLiteral("Provider=PostgreSQL;Data Source=%1;User ID=%2;Initial Catalog=")
                   .arg(cs.value(QStringLiteral("Data Source")), cs.value(QStringLiteral("User ID"))));
      LokalIni(QStringLiteral("WRITE"), sekcija, QStringLiteral("ImeBazePlata"),
               cs.value(QStringLiteral("Initial Catalog")));
    }
    const QString fajl = QDir(podaci).filePath(kFajlSistemskeBaze);
    if (QFile::exists(fajl)) return true;
    Connection korisnici(QStringLiteral("Provider=SQLite;Data Source=") + fajl);
    UserStore store(korisnici);
    return (korisnici.open(OpenMode::CreateIfMissing) && store.ensureTables() &&
            store.createAdministrator(kKorisnik, kLozinka) != 0) ||
           pad(QStringLiteral("the users' file was not made: ") + store.errorText());
  }

  class BezPitanjaObracuna : public PitanjaKorisniku {
   public:
    int pitaj(const QString&, int stil, const QString&, const QString&) override {
      return (stil & 7) == vbYesNo ? vbNo : vbOK;
    }
  };

  bool napuni() {
    RegistrujTabeleKompanije();
    // The blank company brings rates of its own; the generation takes those of 2022.
    if (!NapraviPraznuBazu(*m_db, test::BezPitanja())) return pad(m_db->lastErrorText());
    for (const char* tabela : {"Doprinosi", "IOPPDOsnov", "PorezGodisnji"})
      if (!m_db->execute(QStringLiteral("DELETE FROM ") + QLatin1String(tabela))) return pad(m_db->lastErrorText());
    if (!test::upisiStope2022(*m_db) || !test::upisiOsnoveIsplate(*m_db) ||
        !UpisiNovoZaglavlje(*m_db, test::zaglavljeMaj2024()) || !test::upisiRadnikeSvihVrsta(*m_db, kRadnika))
      return pad(m_db->lastErrorText());
    StopePoGodinama stope;
    TekuciObracun tekuci;
    tekuci.gTekucaGodina = QStringLiteral("2024");
    tekuci.gTekuciMesec = QStringLiteral("05");
    Podesavanja podesavanja = test::podrazumevanaPodesavanja();
    BezPitanjaObracuna pitanja;
    KontekstGenerisanja kt{*m_db, stope, tekuci, podesavanja, pitanja, QDate(2024, 6, 10), QStringLiteral("2024")};
    if (!NapraviObracunRadnika(kt, 1)) return pad(QStringLiteral("the generation failed: ") + m_db->lastErrorText());
    // Closed as the run menu closes it: the run's flag, which the window reads.
    if (!m_db->execute(QStringLiteral("UPDATE Obracun0 SET Zakljucen = ? WHERE Broj = 1"), {true}))
      return pad(m_db->lastErrorText());
    return true;
  }
};

/// One round's result of a start: time in ms, resident memory now and at its
/// peak in MB, and the login's time in ms (0 for the plain window).
struct Start {
  double ms = 0;
  double rss = 0;
  double hwm = 0;
  double prijava = 0;
};

bool pokreniDete(const QString& program, const QString& vrsta, const QString& cs, const QString& upitEkrana, Start& s,
                 QString& greska) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(program, {QStringLiteral("--dete=") + vrsta, cs, upitEkrana});
  const bool zavrseno = p.waitForFinished(600000);
  if (p.error() == QProcess::FailedToStart) {
    // QProcess's own child reports a failed exec with 255: the start never ran.
    greska = QStringLiteral("the %1 start could not run: %2").arg(vrsta, p.errorString());
    return false;
  }
  if (!zavrseno || p.exitStatus() == QProcess::CrashExit) {
    greska = zavrseno ? QStringLiteral("the %1 start crashed with signal %2").arg(vrsta).arg(p.exitCode())
                      : QStringLiteral("the %1 start did not end: %2").arg(vrsta, p.errorString());
    return false;
  }
  if (p.exitCode() != 0) {
    greska = QStringLiteral("the %1 start ended with %2").arg(vrsta).arg(p.exitCode());
    return false;
  }
  const QStringList d = QString::fromLatin1(p.readAllStandardOutput()).trimmed().split(u' ');
  if (d.size() < 5 || d[3].toInt() != kRadnika) {
    greska = QStringLiteral("the %1 start showed %2 rows").arg(vrsta, d.value(3));
    return false;
  }
  s = {d[0].toDouble(), d[1].toDouble(), d[2].toDouble(), d[4].toDouble()};
  return true;
}

double medijana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int merenja(int argc, char** argv) {
  bench::ProgramMerenja aplikacija(argc, argv);
  test::installRecordingMessageHandler();
  const QString ovaj = QCoreApplication::applicationFilePath();
  bool uredu = true;
  std::printf(
      "Start-up as main() runs it (settings, splash, company check, scripted login) to the painted main window\n"
      "of a company of %d employees with a closed run, against a plain QTableView over the lines of one screen read\n"
      "through sqlite3/libpq; each start a process of its own; the login's share (the time between the moments\n"
      "start-up told) apart, and the median ratio without it (goal: ratio without the login <= %.1f,\n"
      "resident memory < %.0f MB)\n",
      kRadnika, kCilj, kNajviseMb);
  std::printf("%-11s %7s %12s %12s %7s %7s %11s %9s %10s %10s %10s  %s\n", "engine", "rounds", "program [ms]",
              "plain [ms]", "min", "median", "login [ms]", "w/o login", "RSS [MB]", "HWM [MB]", "plain RSS", "result");
  std::fflush(stdout);
  for (DbKind kind : {DbKind::Embedded, DbKind::Server}) {
    Firma firma(kind);
    const QString cs = firma.napravi();
    if (cs.isEmpty()) {
      std::printf("%-11s skipped: %s\n", bench::nazivBaze(kind), qPrintable(firma.greska()));
      uredu = false;
      continue;
    }
    std::vector<Start> programa;
    std::vector<Start> obicnih;
    QString greska;
    // One start of each first, so that both find the file in the system's cache.
    Start zagrevanje;
    // The plain window's query of one screen, from the columns of the run's table.
    Connection konekcija(cs);
    const QString upitEkrana =
        konekcija.open() ? bench::upitEkranaLinija(tableColumns(konekcija, QStringLiteral("Obracun"))) : QString();
    konekcija.close();
    bool ok = pokreniDete(ovaj, QStringLiteral("obicno"), cs, upitEkrana, zagrevanje, greska) &&
              pokreniDete(ovaj, QStringLiteral("program"), cs, upitEkrana, zagrevanje, greska);
    for (int k = 0; ok && k < kKrugova; ++k) {
      Start o;
      Start p;
      bench::Naizmenicno(
          k, [&] { ok = ok && pokreniDete(ovaj, QStringLiteral("program"), cs, upitEkrana, p, greska); },
          [&] { ok = ok && pokreniDete(ovaj, QStringLiteral("obicno"), cs, upitEkrana, o, greska); });
      obicnih.push_back(o);
      programa.push_back(p);
    }
    if (!ok) {
      std::printf("%-11s skipped: %s\n", bench::nazivBaze(kind), qPrintable(greska));
      uredu = false;
      continue;
    }
    std::vector<double> odnosi;
    std::vector<double> bezPrijave;
    std::vector<double> prijave;
    std::vector<double> p;
    std::vector<double> o;
    std::vector<double> rss;
    std::vector<double> hwm;
    std::vector<double> obicanRss;
    for (size_t i = 0; i < programa.size(); ++i) {
      odnosi.push_back(programa[i].ms / obicnih[i].ms);
      bezPrijave.push_back((programa[i].ms - programa[i].prijava) / obicnih[i].ms);
      prijave.push_back(programa[i].prijava);
      p.push_back(programa[i].ms);
      o.push_back(obicnih[i].ms);
      rss.push_back(programa[i].rss);
      hwm.push_back(programa[i].hwm);
      obicanRss.push_back(obicnih[i].rss);
    }
    const double srednji = medijana(odnosi);
    const bool cilj = medijana(bezPrijave) <= kCilj && medijana(rss) < kNajviseMb;
    uredu = uredu && cilj;
    std::printf("%-11s %7zu %12.1f %12.1f %7.2f %7.2f %11.1f %9.2f %10.1f %10.1f %10.1f  %s\n", bench::nazivBaze(kind),
                programa.size(), medijana(p), medijana(o), *std::min_element(odnosi.begin(), odnosi.end()), srednji,
                medijana(prijave), medijana(bezPrijave), medijana(rss), medijana(hwm), medijana(obicanRss),
                cilj ? "ok" : "GOAL MISSED");
    std::fflush(stdout);
  }
  test::dropTestDatabases();
  test::shutDownSharedServices();
  return uredu ? 0 : 1;
}

}  // namespace
}  // namespace orsek

int main(int argc, char** argv) {
  const auto pocetak = orsek::Sat::now();
  orsek::UgradiProzore();
  if (argc == 4 && qstrncmp(argv[1], "--dete=", 7) == 0) {
    // The program's own command line: its name alone.
    if (qstrcmp(argv[1] + 7, "program") == 0) return orsek::startPrograma(1, argv, pocetak);
    return orsek::startObicnog(1, argv, pocetak, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
  }
  return orsek::merenja(argc, argv);
}
