// How soon the preview of every payslip of a run, and of the run's pay list,
// shows its first page, how long until its last page is there, and how much
// memory the process holds at its peak, for runs of 10,000 and 100,000
// employees (ORSEK_BENCH_LISTICA for one other count; ORSEK_BENCH_KRUGOVA
// rounds instead of 3), on SQLite and on PostgreSQL.
//
// The program does what the menu items "Isplatni listići za radnike" and
// "&1. Platni spisak" do: a report window on the screen given the payslips'
// query (or the list's lines), the report "Listic2022" (or "PlatniSpisak")
// of the shipped definitions built into its preview as the query's rows are
// read. The first page counts when the preview paints a page; the last
// when the window, its build over, has painted again.
//
// The floor is the least work that gives the same pages: the same rows read
// through the engine's own C interface (sqlite3 on a connection of its own;
// libpq on the session of a connection of the program, through a cursor a
// thousand rows at a time, as the program's runs hold no more, asking the
// server only for the columns the pages show), each value taken only for the
// fields that show it, and for every row a page kept as
// the texts of its calculated fields (the value of the column the field's
// expression names first, in the field's format read once, each)
// in one buffer, the literal texts, lines and frames being the definition's
// (a list's page holds as many rows as the page takes, and its totals are
// added up as the rows come, in fixed point, and shown at its end);
// a plain window paints the first page, with QPainter at the places the
// definition gives, as soon as it is made, and the window is painted again
// once every page is there, as the program's preview paints only the page on
// screen.
//
// Both clocks start in the state of a running program, whose main window
// has found the toolkit's fonts and laid out and painted words, buttons and
// menus before a menu item is chosen: a fresh process pays some 50 to 90 ms
// for that with its first window, which no user waits for at the menu item.
// Each side reads its report definition on its clock.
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
#include "foundation/PostgresTekst.h"
#include "presentation/report/CitacDefinicija.h"
#include "presentation/report/FormatVrednosti.h"
#include "presentation/report/Izvestaji.h"
#include "presentation/report/frmIzvestaji.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>

namespace orsek {
namespace {

const int kKrugova = bench::CeoIzOkruzenja("ORSEK_BENCH_KRUGOVA", 3);
constexpr double kCiljPrveMs = 1000;
constexpr double kCiljOdnosa = 1.5;

/// What is previewed: every payslip, or the pay list.
enum class Vrsta { Listici, Spisak };

/// The report of the kind, and its name on the command line.
QString izvestaj(Vrsta v) {
  return v == Vrsta::Listici ? QStringLiteral("Listic2022") : QStringLiteral("PlatniSpisak");
}
const char* naziv(Vrsta v) {
  return v == Vrsta::Listici ? "listici" : "spisak";
}

/// The statement of the kind's rows, as its menu item reads them.
NaredbaIzvestaja naredba(Vrsta v);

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

NaredbaIzvestaja naredba(Vrsta v) {
  return LinijeUDelovima(v == Vrsta::Listici ? *UpitListica(zaglavlje(), std::nullopt)
                                             : UpitLinijaSpiska(zaglavlje().broj));
}

/// A company of `n` employees with run 1 of March 2025 of a line each.
class Baza : public bench::BazaMerenja {
 public:
  explicit Baza(DbKind kind) : BazaMerenja(kind) {}

  bool napravi(int n) {
    if (!napraviPraznuKompaniju()) return false;
    const QString kod = bench::MesecMerenja::sifra(m_kind, n);
    if (!m_db->execute(QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Ime, JMBG, TekuciRacun) ") + brojevi(n) +
                       QStringLiteral("SELECT %1, 'Prezime' || i, 'Ime', '1234567' || i, '510-' || i FROM n").arg(kod)))
      return pad(m_db->lastErrorText());
    if (!bench::MesecMerenja::napraviObracun(*m_db, 1, QDate(2025, 3, 1), n)) return pad(m_db->lastErrorText());
    if (m_kind == DbKind::Server) m_db->execute(QStringLiteral("VACUUM ANALYZE"));
    return true;
  }

  QString cs() const { return m_db->connectionString(); }
};

/// What a measuring process reports: first and last page in ms, peak MB, pages.
struct Ishod {
  double prva = 0, poslednja = 0, mb = 0;
  int strana = 0;
};

/// The toolkit as a running program has it when a menu item is chosen: its
/// fonts found, a window with words and buttons laid out and painted. A
/// fresh process pays for that (some 50 to 90 ms) with its first window; the
/// program pays it once, at start-up with its main window, and the floor's
/// first window would pay it too. Both sides pay it here, off the clock.
void zagrejProzore() {
  QWidget prozor;
  auto* raspored = new QVBoxLayout(&prozor);
  auto* traka = new QMenuBar(&prozor);
  traka->addMenu(QStringLiteral("Izvestaji"));
  raspored->setMenuBar(traka);
  raspored->addWidget(new QPushButton(QStringLiteral("&Izlaz"), &prozor));
  auto* status = new QStatusBar(&prozor);
  status->addWidget(new QLabel(QStringLiteral("Strana"), status));
  raspored->addWidget(status);
  prozor.show();
  prozor.repaint();
  QApplication::processEvents();
}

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

Ishod program(const QString& cs, const QString& folder, Vrsta v) {
  gPutBaze = folder;
  PostaviDefinicijeIzvestaja(gPutBaze);
  gFirmaNaziv = QStringLiteral("Primorka d.o.o.");
  gKonekcijaString = cs;
  gKonekcija = std::make_unique<Connection>(cs);
  gKonekcija->open();
  zagrejProzore();
  QElapsedTimer sat;
  sat.start();
  // As the menu item does: the report window given the query.
  auto* prozor = new frmIzvestaji;
  PrvaStrana prva(*prozor, sat);
  qApp->installEventFilter(&prva);
  prozor->Ekran(true);
  if (v == Vrsta::Listici) {
    prozor->ParametarDodaj(QStringLiteral("PrirezStopa"), QStringLiteral("13 %"));
    prozor->ParametarDodaj(QStringLiteral("NazivTopligObroka"), NazivTopligObroka(zaglavlje().godina));
  } else {
    const std::optional<OpisSpiska> opis = OpisStavkeSpiska(spisak::PlatniSpisak, zaglavlje(), false);
    prozor->NaslovDokumenta = opis->naslov;
    prozor->UslovDokumenta = opis->uslov;
  }
  prozor->UpitPodataka(naredba(v));
  prozor->Prikaz(izvestaj(v), nullptr, {}, QString::fromLatin1(kPlata));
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

/// A page's items as the definition places them: the page header, then
/// `redova` details one under another; `tekst` gives a calculated field's
/// text by its place among them.
template <class Tekst>
void crtajStranu(QPainter& p, const DefinicijaIzvestaja& d, int redova, Tekst&& tekst) {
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
  for (int red = 0; red < redova; ++red)
    for (const PoljeIzvestaja& polje : d.detalj.polja) crtaj(polje, 1100 + red * d.detalj.visina);
}

/// Shows the first page, scaled from twips, once it is made.
class Platno : public QWidget {
 public:
  Platno(const DefinicijaIzvestaja& d, const Strane& strane, int redovaStrane)
      : m_d(d), m_strane(strane), m_redovaStrane(redovaStrane) {}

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
    crtajStranu(p, m_d, m_redovaStrane, [&tekstovi](int i) { return QString::fromUtf8(tekstovi.value(i)); });
  }

 private:
  const DefinicijaIzvestaja& m_d;
  const Strane& m_strane;
  const int m_redovaStrane;
};

/// The room for rows on a page of the definition, in twips: on the first
/// one under the report header, and on every other.
std::pair<double, double> prostorStrane(const DefinicijaIzvestaja& d) {
  const double dno =
      velicinaStrane(d.strana).height() - d.strana.dole - (d.podnozjeStrane.vidljiva ? d.podnozjeStrane.visina : 0);
  const double vrh = d.strana.gore + (d.zaglavljeStrane.vidljiva ? d.zaglavljeStrane.visina : 0);
  return {dno - vrh - (d.zaglavljeIzvestaja.vidljiva ? d.zaglavljeIzvestaja.visina : 0), dno - vrh};
}

/// The payslips' rows as the floor reads them, row after row: through a
/// sqlite3 connection of its own to the company file, or through libpq on
/// the session of the program's connection, a cursor's thousand rows at a
/// time after the first page's few hundred. A value is taken only when asked
/// for, where the interface keeps it; the server, which turns every column
/// it sends into text, is asked only for the columns the pages show (their
/// names read first, from the statement without its rows).
class CitanjePoda {
 public:
  explicit CitanjePoda(const Connection& veza) {
    if (veza.kind() == DbKind::Server) {
      m_pg = postgres::postgresHandle(veza);
    } else if (sqlite3_open_v2(veza.database().databaseName().toUtf8().constData(), &m_sqlite, SQLITE_OPEN_READONLY,
                               nullptr) != SQLITE_OK) {
      sqlite3_close(m_sqlite);
      m_sqlite = nullptr;
    }
  }
  ~CitanjePoda() {
    if (m_pg != nullptr) {
      PQclear(m_rezultat);
      PQclear(PQexec(m_pg, "COMMIT"));
    }
    sqlite3_finalize(m_naredba);
    if (m_sqlite != nullptr) sqlite3_close(m_sqlite);
  }
  CitanjePoda(const CitanjePoda&) = delete;
  CitanjePoda& operator=(const CitanjePoda&) = delete;

  /// Runs the statement (its "?" marks bound to `parametri`) for the
  /// columns `izrazi` show, in the order of its `kljuc`; false when it fails.
  bool otvori(const QString& sql, const QVariantList& parametri, const QStringList& izrazi, const QString& kljuc) {
    if (m_pg != nullptr) {
      QString numerisan;
      int broj = 0;
      for (const QChar c : sql) numerisan += c == u'?' ? QStringLiteral("$%1").arg(++broj) : QString(c);
      std::vector<QByteArray> tekstovi;
      std::vector<const char*> vrednosti;
      if (!postgres::postgresParameters(parametri, tekstovi, vrednosti)) return false;
      const auto izvrsi = [&](const QByteArray& naredba) {
        return PQexecParams(m_pg, naredba.constData(), static_cast<int>(vrednosti.size()), nullptr, vrednosti.data(),
                            nullptr, nullptr, 0);
      };
      PQclear(m_rezultat);
      m_rezultat = izvrsi("SELECT * FROM (" + numerisan.toUtf8() + ") pod LIMIT 0");
      if (PQresultStatus(m_rezultat) != PGRES_TUPLES_OK) return false;
      const QByteArray uzeto = potrebneKolone(izrazi, kljuc);
      PQclear(PQexec(m_pg, "BEGIN"));
      const QByteArray kursor =
          "DECLARE pod NO SCROLL CURSOR FOR " + (uzeto.isEmpty() ? numerisan.toUtf8()
                                                                 : "SELECT " + uzeto + " FROM (" + numerisan.toUtf8() +
                                                                       ") pod ORDER BY " + navod(kolona(kljuc)));
      PGresult* r = izvrsi(kursor);
      const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
      PQclear(r);
      // The first page's rows come first, as the program reads them.
      return ok && dohvati(kRedovaPrveStrane);
    }
    if (m_sqlite == nullptr ||
        sqlite3_prepare_v2(m_sqlite, sql.toUtf8().constData(), -1, &m_naredba, nullptr) != SQLITE_OK)
      return false;
    for (int i = 0; i < parametri.size(); ++i) {
      if (parametri[i].metaType().id() == QMetaType::QString) {
        const QByteArray t = parametri[i].toString().toUtf8();
        sqlite3_bind_text(m_naredba, i + 1, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
      } else {
        sqlite3_bind_int64(m_naredba, i + 1, parametri[i].toLongLong());
      }
    }
    return true;
  }

  /// The column each expression shows: the first of its names that is a
  /// column of the statement (the first column when none is).
  std::vector<int> koloneIzraza(const QStringList& izrazi) const {
    static const QRegularExpression ime(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    std::vector<int> kolone;
    for (const QString& izraz : izrazi) {
      int k = -1;
      for (auto it = ime.globalMatch(izraz); k < 0 && it.hasNext();) k = kolona(it.next().captured());
      kolone.push_back(std::max(k, 0));
    }
    return kolone;
  }

  /// The column of a field by name in any letter case, or -1.
  int kolona(const QString& ime) const {
    const QByteArray trazeno = ime.toUtf8();
    const int kolona = m_pg != nullptr ? PQnfields(m_rezultat) : sqlite3_column_count(m_naredba);
    for (int i = 0; i < kolona; ++i) {
      const char* naziv = m_pg != nullptr ? PQfname(m_rezultat, i) : sqlite3_column_name(m_naredba, i);
      if (qstricmp(naziv, trazeno.constData()) == 0) return i;
    }
    return -1;
  }

  /// Steps to the next row; false after the last one.
  bool sledeci() {
    if (m_pg == nullptr) return m_naredba != nullptr && sqlite3_step(m_naredba) == SQLITE_ROW;
    if (++m_red < PQntuples(m_rezultat)) return true;
    return PQntuples(m_rezultat) == m_trazeno && dohvati(kRedovaDohvata) && ++m_red < PQntuples(m_rezultat);
  }

  /// The value of a column of the row: a number as the engine gives it, a
  /// text (every server value), or null.
  QVariant vrednost(int kolona) const {
    if (m_pg != nullptr) {
      if (PQgetisnull(m_rezultat, m_red, kolona)) return {};
      return QString::fromUtf8(PQgetvalue(m_rezultat, m_red, kolona), PQgetlength(m_rezultat, m_red, kolona));
    }
    switch (sqlite3_column_type(m_naredba, kolona)) {
      case SQLITE_NULL:
        return {};
      case SQLITE_INTEGER:
        return static_cast<qlonglong>(sqlite3_column_int64(m_naredba, kolona));
      case SQLITE_FLOAT:
        return sqlite3_column_double(m_naredba, kolona);
      default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_naredba, kolona)),
                                 sqlite3_column_bytes(m_naredba, kolona));
    }
  }

 private:
  static constexpr int kRedovaPrveStrane = 256;
  static constexpr int kRedovaDohvata = 1000;

  /// The quoted names of the columns the expressions show and of the key,
  /// from the statement's columns in m_rezultat; empty when a name stands
  /// for two columns, which the outer statement could not tell apart.
  QByteArray potrebneKolone(const QStringList& izrazi, const QString& kljuc) const {
    std::vector<int> uzete = koloneIzraza(izrazi);
    uzete.push_back(kolona(kljuc));
    std::sort(uzete.begin(), uzete.end());
    uzete.erase(std::unique(uzete.begin(), uzete.end()), uzete.end());
    if (uzete.front() < 0) return {};
    QByteArrayList imena;
    for (const int k : uzete) {
      const char* naziv = PQfname(m_rezultat, k);
      for (int i = 0; i < PQnfields(m_rezultat); ++i)
        if (i != k && qstrcmp(PQfname(m_rezultat, i), naziv) == 0) return {};
      imena << navod(k);
    }
    return imena.join(", ");
  }

  /// The name of a column of m_rezultat, quoted for the server.
  QByteArray navod(int k) const {
    const char* naziv = PQfname(m_rezultat, k);
    char* t = PQescapeIdentifier(m_pg, naziv, qstrlen(naziv));
    const QByteArray navedeno(t);
    PQfreemem(t);
    return navedeno;
  }

  bool dohvati(int redova) {
    PQclear(m_rezultat);
    m_rezultat = PQexec(m_pg, QByteArray("FETCH FORWARD " + QByteArray::number(redova) + " FROM pod").constData());
    m_trazeno = redova;
    m_red = -1;
    return PQresultStatus(m_rezultat) == PGRES_TUPLES_OK;
  }

  PGconn* m_pg = nullptr;
  PGresult* m_rezultat = nullptr;
  int m_red = -1;
  int m_trazeno = 0;  // the rows the last fetch asked for
  sqlite3* m_sqlite = nullptr;
  sqlite3_stmt* m_naredba = nullptr;
};

/// The calculated fields of sections, by their formats, and their expressions.
struct PoljaSekcija {
  std::vector<FormatPolja> formati;
  QStringList izrazi;
};
PoljaSekcija racunataPolja(std::initializer_list<const SekcijaIzvestaja*> sekcije) {
  PoljaSekcija p;
  for (const auto* sekcija : sekcije)
    for (const PoljeIzvestaja& polje : sekcija->polja)
      if (polje.vrsta == VrstaPoljaIzvestaja::Tekst && polje.izracunat) {
        p.formati.emplace_back(polje.format);
        p.izrazi << polje.tekst;
      }
  return p;
}

Ishod pod(const QString& cs, const QString& folder, Vrsta v) {
  PostaviDefinicijeIzvestaja(folder);
  Connection veza(cs);
  veza.open();
  zagrejProzore();
  // The definition is read on the clock, as the program reads it.
  QElapsedTimer sat;
  sat.start();
  CitacDefinicija citac;
  citac.ucitaj(joinPath(folder, QString::fromLatin1(kPlata)));
  const DefinicijaIzvestaja d = *citac.izvestaj(izvestaj(v));
  // A page's calculated fields, by their formats: each shows the value of
  // the column its expression names first, so that a date is made of a date
  // and an amount of an amount, as on the program's page. A list's page
  // header is the page's, its rows' fields each row's.
  const PoljaSekcija polja =
      v == Vrsta::Listici ? racunataPolja({&d.zaglavljeStrane, &d.detalj}) : racunataPolja({&d.detalj});
  // A list's totals: each the column its expression names first, added up.
  const PoljaSekcija zbirovi = v == Vrsta::Listici ? PoljaSekcija{} : racunataPolja({&d.podnozjeIzvestaja});
  // How many rows a page takes: the payslip's page one, a list's page as many
  // as its room holds.
  const auto [prostorPrve, prostor] = prostorStrane(d);
  const auto redova = [&](double mesto) {
    return v == Vrsta::Listici ? 1 : std::max(1, static_cast<int>(mesto / d.detalj.visina));
  };
  const int prvaStrana = redova(prostorPrve);
  const int strana = redova(prostor);
  const NaredbaIzvestaja n = naredba(v);
  CitanjePoda q(veza);
  if (!q.otvori(n.sql, n.vrednosti, polja.izrazi + zbirovi.izrazi, n.delovi->kljuc)) return {};
  const std::vector<int> kolone = q.koloneIzraza(polja.izrazi);
  const std::vector<int> koloneZbira = q.koloneIzraza(zbirovi.izrazi);
  std::vector<Money> zbir(koloneZbira.size());
  Strane strane;
  Platno prozor(d, strane, prvaStrana);
  prozor.resize(1280, 800);
  prozor.show();
  Ishod i;
  int redovaStrane = 0;
  while (q.sledeci()) {
    // A new page when the last one is full.
    if (strane.pocetak.empty() || redovaStrane == (strane.pocetak.size() == 1 ? prvaStrana : strana)) {
      if (strane.pocetak.size() == 1) {
        prozor.repaint();
        i.prva = static_cast<double>(sat.nsecsElapsed()) / 1e6;
      }
      strane.pocetak.push_back(strane.tekstovi.size());
      redovaStrane = 0;
    }
    ++redovaStrane;
    // The text of each calculated field, a column's value in the field's format.
    for (size_t k = 0; k < polja.formati.size(); ++k) {
      strane.tekstovi += polja.formati[k].tekst(q.vrednost(kolone[k])).toUtf8();
      strane.tekstovi += '\0';
    }
    for (size_t k = 0; k < koloneZbira.size(); ++k)
      zbir[k] += Money::fromVariant(q.vrednost(koloneZbira[k])).value_or(Money());
  }
  if (strane.pocetak.size() == 1) {
    prozor.repaint();
    i.prva = static_cast<double>(sat.nsecsElapsed()) / 1e6;
  }
  // The totals at the list's end, on a page of their own when the last is full.
  if (!zbirovi.formati.empty()) {
    if (redovaStrane * d.detalj.visina + d.podnozjeIzvestaja.visina >
        (strane.pocetak.size() == 1 ? prostorPrve : prostor))
      strane.pocetak.push_back(strane.tekstovi.size());
    for (size_t k = 0; k < zbir.size(); ++k) {
      strane.tekstovi += zbirovi.formati[k].tekst(QVariant::fromValue(zbir[k])).toUtf8();
      strane.tekstovi += '\0';
    }
  }
  QApplication::processEvents();
  i.poslednja = static_cast<double>(sat.nsecsElapsed()) / 1e6;
  i.strana = static_cast<int>(strane.pocetak.size());
  i.mb = vrhMemorije();
  return i;
}

// ---- The rounds -------------------------------------------------------------

bool pokreni(const QString& vrsta, Vrsta v, const QString& cs, Ishod& i, QString& greska) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--dete=") + vrsta, cs, QLatin1String(naziv(v))});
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
  std::vector<Ishod> program, pod;
};
std::map<std::tuple<Vrsta, DbKind, int>, Red> g_redovi;
std::map<std::pair<DbKind, int>, std::unique_ptr<Baza>> g_baze;

void BM_PregledListica(benchmark::State& state, Vrsta v, DbKind kind, int n) {
  auto& baza = g_baze[{kind, n}];
  if (!baza) {
    baza = std::make_unique<Baza>(kind);
    if (!baza->napravi(n)) {
      state.SkipWithError(baza->greska().toStdString().c_str());
      return;
    }
  }
  Red& red = g_redovi[{v, kind, n}];
  int krug = 0;
  for (auto _ : state) {
    Ishod program, pod;
    QString greska;
    bool ok = true;
    bench::Naizmenicno(
        krug++, [&] { ok = ok && pokreni(QStringLiteral("program"), v, baza->cs(), program, greska); },
        [&] { ok = ok && pokreni(QStringLiteral("pod"), v, baza->cs(), pod, greska); });
    // A payslip a page; the list's pages as the floor counts them.
    const int strana = v == Vrsta::Listici ? n : pod.strana;
    if (!ok || program.strana != strana || pod.strana != strana || strana < 1) {
      if (greska.isEmpty()) greska = QStringLiteral("%1 pages shown of %2").arg(program.strana).arg(strana);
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
  const Vrsta v = qstrcmp(argv[3], naziv(Vrsta::Spisak)) == 0 ? Vrsta::Spisak : Vrsta::Listici;
  const Ishod i = qstrcmp(argv[1], "--dete=program") == 0 ? program(cs, folder.path(), v) : pod(cs, folder.path(), v);
  std::printf("%.1f %.1f %.1f %d\n", i.prva, i.poslednja, i.mb, i.strana);
  return 0;
}

/// The summary of the kind: a row per engine and size; false when a goal is missed.
bool tabela(Vrsta v) {
  std::printf(
      "\nThe preview of %s (medians of %d rounds; goals: first page <= %.0f ms at 100,000, "
      "whole build <= %.1fx its floor)\n",
      v == Vrsta::Listici ? "every payslip" : "the pay list \"Platni spisak\"", kKrugova, kCiljPrveMs, kCiljOdnosa);
  std::printf("%-10s %9s %11s %11s %11s %11s %7s %9s %9s  %s\n", "engine", "lines", "first [ms]", "floor [ms]",
              "last [ms]", "floor [ms]", "ratio", "peak [MB]", "floor MB", "result");
  bool uredu = true;
  for (const auto& [kljuc, red] : g_redovi) {
    const auto& [vrsta, kind, n] = kljuc;
    if (vrsta != v || red.program.empty()) continue;
    const double prva = medijana(red.program, &Ishod::prva);
    const double poslednja = medijana(red.program, &Ishod::poslednja);
    const double podPoslednja = medijana(red.pod, &Ishod::poslednja);
    const double odnos = poslednja / podPoslednja;
    const bool dobro = odnos <= kCiljOdnosa && (n < 100000 || prva <= kCiljPrveMs);
    uredu = uredu && dobro;
    std::printf("%-10s %9d %11.0f %11.0f %11.0f %11.0f %7.2f %9.0f %9.0f  %s\n", bench::nazivBaze(kind), n, prva,
                medijana(red.pod, &Ishod::prva), poslednja, podPoslednja, odnos, medijana(red.program, &Ishod::mb),
                medijana(red.pod, &Ishod::mb), dobro ? "ok" : "GOAL MISSED");
  }
  return uredu;
}

}  // namespace
}  // namespace orsek

int main(int argc, char** argv) {
  using namespace orsek;
  if (argc == 4 && qstrncmp(argv[1], "--dete=", 7) == 0) return dete(argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  bench::ProgramMerenja aplikacija(argc, argv, true);
  for (Vrsta v : {Vrsta::Listici, Vrsta::Spisak})
    for (DbKind kind : {DbKind::Embedded, DbKind::Server})
      for (int n : velicine())
        bench::RegistrujMerenje(std::string(v == Vrsta::Listici ? "BM_PregledListica/" : "BM_PregledSpiska/") +
                                    bench::nazivBaze(kind) + "/" + std::to_string(n),
                                kKrugova, BM_PregledListica, v, kind, n);
  if (!bench::PokreniMerenja(argc, argv)) return 1;
  bool uredu = true;
  for (Vrsta v : {Vrsta::Listici, Vrsta::Spisak}) uredu = tabela(v) && uredu;
  std::fflush(stdout);
  // The databases go while the application is still there.
  g_baze.clear();
  return uredu ? 0 : 1;
}
