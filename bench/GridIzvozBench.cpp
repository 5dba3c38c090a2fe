// How long a grid of 10,000 rows × 86 columns takes to open and to go out as
// an Excel workbook, on SQLite and on PostgreSQL, each against its floor:
// - opening: the rows read into the grid's recordset, the model and its view
//   (1280 x 800 pixels) attached, and the display text asked for of every
//   cell the view shows, against the same SELECT read into memory through
//   sqlite3 or libpq
//   (goal: at most 1.5 times); and the same with the text of every cell (all
//   860,000 of them) against the same SELECT with every value's text made
//   as plain C makes it and then as the UTF-16 text a Qt view paints (one
//   QString, its memory used again for every cell) (goal: at most 1.5 times
//   as well);
// - the export: the grid's rows and columns taken as the grid's export takes
//   them and written by ExportUExcel, against libxlsxwriter writing the same
//   cells (values already in memory, one format per column) directly (goal:
//   at most 1.5 times).
// The table is shaped like a run's lines: a code, a name, a date, two whole
// numbers and 81 amounts, some of them negative and some null. Each round
// measures both ways one after the other; the summary gives the ratio of the
// fastest and of the median round, as the machine may be busy.
#include "BazaMerenja.h"
#include "ProgramMerenja.h"
#include "SirovoCitanje.h"
#include "foundation/Connection.h"
#include "foundation/Money.h"
#include "foundation/Recordset.h"
#include "foundation/SqlTipovi.h"
#include "foundation/Statement.h"
#include "foundation/Transaction.h"
#include "presentation/export/IzvozTabele.h"
#include "presentation/grid/TabelaModel.h"
#include "presentation/grid/clsGrid.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>

#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace orsek {
namespace {

constexpr int kRedova = 10000;
constexpr int kIznosa = 81;
constexpr int kKolona = 5 + kIznosa;
constexpr double kCiljGrida = 1.5;
constexpr double kCiljIzvoza = 1.5;

const QString kUpit = QStringLiteral("SELECT * FROM Merenje ORDER BY Sifra");

QString imeIznosa(int i) {
  return QStringLiteral("Iznos%1").arg(i + 1, 2, 10, QLatin1Char('0'));
}

/// How a column of the table is shown, as a plain C program that knows the
/// table would show it.
enum class PrikazKolone { Tekst, Datum, Ceo, Iznos };

PrikazKolone prikazKolone(int k) {
  return k < 2 ? PrikazKolone::Tekst : k == 2 ? PrikazKolone::Datum : k < 5 ? PrikazKolone::Ceo : PrikazKolone::Iznos;
}

/// The whole number `n` written backwards before `kraj`, with a point
/// between thousands when `grupisi`; gives where it begins.
char* ceoUnazad(char* kraj, unsigned long long n, bool grupisi) {
  int cifara = 0;
  do {
    if (grupisi && cifara > 0 && cifara % 3 == 0) *--kraj = '.';
    *--kraj = static_cast<char>('0' + n % 10);
    n /= 10;
    ++cifara;
  } while (n != 0);
  return kraj;
}

/// An amount in ten-thousandths as the grid shows it ("-1.471,05": two
/// decimals, four when it carries more), written at the end of `tekst` (32
/// bytes); its length, and where it begins in `pocetak`.
size_t iznosUTekst(long long desetHiljaditih, char* tekst, const char*& pocetak) {
  char* const kraj = tekst + 32;
  const bool minus = desetHiljaditih < 0;
  unsigned long long n = minus ? 0ULL - static_cast<unsigned long long>(desetHiljaditih)
                               : static_cast<unsigned long long>(desetHiljaditih);
  char* p = kraj;
  unsigned long long decimale = n % 10000;
  int decimala = 4;
  if (decimale % 100 == 0) {
    decimale /= 100;
    decimala = 2;
  }
  for (int d = 0; d < decimala; ++d, decimale /= 10) *--p = static_cast<char>('0' + decimale % 10);
  *--p = ',';
  p = ceoUnazad(p, n / 10000, true);
  if (minus) *--p = '-';
  pocetak = p;
  return static_cast<size_t>(kraj - p);
}

/// A decimal text as the server gives an exact amount ("-1471.0500") in
/// ten-thousandths.
long long desetHiljaditihIzTeksta(const char* t, size_t duzina) {
  size_t i = 0;
  const bool minus = duzina > 0 && t[0] == '-';
  if (minus) ++i;
  long long n = 0;
  for (; i < duzina && t[i] != '.'; ++i) n = n * 10 + (t[i] - '0');
  int decimala = 0;
  if (i < duzina) {
    for (++i; i < duzina && decimala < 4; ++i, ++decimala) n = n * 10 + (t[i] - '0');
  }
  for (; decimala < 4; ++decimala) n *= 10;
  return minus ? -n : n;
}

/// A stored date ("2024-03-05", with or without a time after it) as the grid
/// shows it: "05.03.2024", and " 14:30" after it when the time is not midnight.
size_t datumUTekst(const char* t, size_t duzina, char* tekst) {
  if (duzina < 10) {
    std::memcpy(tekst, t, duzina);
    return duzina;
  }
  const char dan[10] = {t[8], t[9], '.', t[5], t[6], '.', t[0], t[1], t[2], t[3]};
  std::memcpy(tekst, dan, sizeof dan);
  bool ponoc = true;
  for (size_t i = 11; i < duzina; ++i) ponoc = ponoc && (t[i] == '0' || t[i] == ':' || t[i] == '.');
  if (ponoc || duzina < 16) return 10;
  const char vreme[6] = {' ', t[11], t[12], ':', t[14], t[15]};
  std::memcpy(tekst + 10, vreme, sizeof vreme);
  return 16;
}

/// The text of one value read by the plain C read, as the grid shows it, in
/// `tekst` (32 bytes, or the value's own text when it is shown as it is):
/// its length, and where it begins in `pocetak`. Made part of the floor's
/// loop, as a plain program's loop would have it.
[[gnu::always_inline]] inline size_t prikazVrednosti(PrikazKolone kolona, const bench::SirovoCitanje::Procitano& v,
                                                     char* tekst, const char*& pocetak) {
  using Vrsta = bench::SirovoCitanje::Procitano::Vrsta;
  pocetak = tekst;
  switch (v.vrsta) {
    case Vrsta::Null:
      return 0;
    case Vrsta::Ceo: {
      if (kolona == PrikazKolone::Iznos) return iznosUTekst(v.ceo * 10000, tekst, pocetak);
      const bool minus = v.ceo < 0;
      char* p = ceoUnazad(
          tekst + 32, minus ? 0ULL - static_cast<unsigned long long>(v.ceo) : static_cast<unsigned long long>(v.ceo),
          false);
      if (minus) *--p = '-';
      pocetak = p;
      return static_cast<size_t>(tekst + 32 - p);
    }
    case Vrsta::Broj:
      return iznosUTekst(std::llround(v.broj * 10000), tekst, pocetak);
    case Vrsta::Tekst:
      switch (kolona) {
        case PrikazKolone::Iznos:
          return iznosUTekst(desetHiljaditihIzTeksta(v.tekst, v.duzina), tekst, pocetak);
        case PrikazKolone::Datum:
          return datumUTekst(v.tekst, v.duzina, tekst);
        case PrikazKolone::Tekst:
        case PrikazKolone::Ceo:
          pocetak = v.tekst;
          return v.duzina;
      }
  }
  return 0;
}

/// The UTF-8 text `tekst` as UTF-16 in `cilj`, whose memory serves again
/// when no one else holds it: a character at a time while the text is ASCII,
/// as the digits and marks of every number are, Qt's conversion otherwise.
/// Made part of the floor's loop, as a plain program's loop would have it.
[[gnu::always_inline]] inline void uUtf16(const char* tekst, size_t duzina, QString& cilj) {
  cilj.resize(static_cast<qsizetype>(duzina));
  char16_t* znak = reinterpret_cast<char16_t*>(cilj.data());
  for (size_t i = 0; i < duzina; ++i) {
    if (static_cast<unsigned char>(tekst[i]) >= 0x80) {
      cilj = QString::fromUtf8(tekst, static_cast<qsizetype>(duzina));
      return;
    }
    znak[i] = static_cast<unsigned char>(tekst[i]);
  }
}

/// A cell for the direct write: its kind and value as libxlsxwriter takes it.
struct SiraCelija {
  enum class Vrsta { Prazna, Broj, Datum, Tekst } vrsta = Vrsta::Prazna;
  double broj = 0;
  lxw_datetime datum{};
  std::string tekst;
};

class Merenje : public bench::BazaMerenja {
 public:
  explicit Merenje(DbKind kind) : BazaMerenja(kind) {}

  bool napravi() {
    if (!napraviPraznuBazu()) return false;
    QStringList kolone = {QStringLiteral("Sifra VARCHAR(10) PRIMARY KEY"), QStringLiteral("Prezime VARCHAR(40)"),
                          QStringLiteral("Datum ") + TipDatumaSql(m_kind), QStringLiteral("Sati INTEGER"),
                          QStringLiteral("Dana INTEGER")};
    QStringList imena = {QStringLiteral("Sifra"), QStringLiteral("Prezime"), QStringLiteral("Datum"),
                         QStringLiteral("Sati"), QStringLiteral("Dana")};
    for (int i = 0; i < kIznosa; ++i) {
      kolone << imeIznosa(i) + u' ' + TipNovcaSql(m_kind);
      imena << imeIznosa(i);
    }
    if (!m_db->execute(QStringLiteral("CREATE TABLE Merenje (") + kolone.join(u',') + u')'))
      return pad(m_db->lastErrorText());
    Transaction t(*m_db);
    Statement upis(*m_db, QStringLiteral("INSERT INTO Merenje (") + imena.join(u',') + QStringLiteral(") VALUES (") +
                              QStringList(kKolona, QStringLiteral("?")).join(u',') + u')');
    for (int r = 0; r < kRedova; ++r) {
      QVariantList red = {QStringLiteral("%1").arg(r, 5, 10, QLatin1Char('0')), QStringLiteral("Prezime%1").arg(r),
                          QDate(2024, 1, 1).addDays(r % 366), 176 - r % 9, 22};
      for (int i = 0; i < kIznosa; ++i) {
        if ((r + i) % 13 == 0) {
          red << QVariant();
          continue;
        }
        const Money iznos = Money::fromRaw(static_cast<qint64>(r) * 104729 + i * 7919) * ((r + i) % 17 == 0 ? -1 : 1);
        red << iznos.toSqlValue();
      }
      if (!upis.execute(red)) return pad(m_db->lastErrorText());
    }
    if (!t.commit()) return pad(m_db->lastErrorText());
    if (m_kind == DbKind::Server) m_db->execute(QStringLiteral("VACUUM ANALYZE Merenje"));
    m_sirovo = std::make_unique<bench::SirovoCitanje>(*m_db);
    // One round of each warms the caches for both alike.
    return select() && gridSvih() && selectIPrikaz() && isteDuzine() && isteTekstove() && sirovPredlozak() && izvoz() &&
           sirovIzvoz();
  }

  /// The floor of the grid: the rows read into memory as they come.
  bool select() {
    return m_sirovo->procitaj(kUpit) == kRedova || pad(QStringLiteral("the plain SELECT read too few rows"));
  }

  /// The floor of every cell's text: the rows read into memory, then the
  /// text of every value as the grid shows it, made in a buffer of its own as
  /// a plain C program makes it, and then the text a view is handed (a Qt
  /// view paints only UTF-16 text, a QString) made of it in one QString whose
  /// memory serves every cell, and counted. It must come to as many
  /// characters as the grid's texts.
  bool selectIPrikaz() {
    if (!select()) return false;
    qsizetype znakova = 0;
    tekstoviObicno([&](const QString& tekst) {
      znakova += tekst.size();
      benchmark::DoNotOptimize(tekst.constData());
    });
    m_znakovaObicno = znakova;
    return true;
  }

  /// Whether the floor made as many characters as the grid showed.
  bool isteDuzine() {
    return m_znakovaObicno == m_znakova || pad(QStringLiteral("the plain texts come to %1 characters, the grid's to %2")
                                                   .arg(m_znakovaObicno)
                                                   .arg(m_znakova));
  }

  /// Whether the floor made the very texts the open grid shows, cell after
  /// cell (outside any measured round): a text of the right length made of
  /// the wrong bytes would pass the count.
  bool isteTekstove() {
    if (!select()) return false;
    std::vector<QString> obicni;
    tekstoviObicno([&](const QString& tekst) { obicni.push_back(tekst); });
    const QAbstractItemModel& prikaz = *m_view->model();
    size_t i = 0;
    for (int r = 0; r < prikaz.rowCount(); ++r) {
      for (int k = 0; k < prikaz.columnCount(); ++k) {
        const QString tekst = prikaz.index(r, k).data().toString();
        if (tekst.isEmpty()) continue;
        const QString obican = i < obicni.size() ? obicni[i] : QString();
        if (obican != tekst)
          return pad(QStringLiteral("row %1, column %2: the grid shows \"%3\", the plain way made \"%4\"")
                         .arg(r)
                         .arg(k)
                         .arg(tekst, obican));
        ++i;
      }
    }
    return i == obicni.size() || pad(QStringLiteral("the plain way made texts of cells the grid leaves empty"));
  }

  bool gridVidljivih() { return grid(false); }
  bool gridSvih() { return grid(true); }

  /// The grid's way: the recordset, its model and view, the text of the
  /// cells the view shows or of every cell.
  bool grid(bool sveCelije) {
    m_pomoc.setGrdTabela(nullptr);
    m_view.reset();
    m_model.reset();
    m_rs = std::make_unique<Recordset>();
    if (!m_rs->open(*m_db, kUpit)) return pad(m_db->lastErrorText());
    m_model = std::make_unique<TabelaModel>();
    m_model->postaviRecordset(m_rs.get());
    m_view = std::make_unique<QTableView>();
    m_view->resize(1280, 800);
    m_view->setModel(m_model.get());
    m_pomoc.setGrdTabela(m_view.get());
    QAbstractItemModel* prikaz = m_view->model();
    const QRect vidljivo = m_view->viewport()->rect();
    const int poslednjiRed = sveCelije ? prikaz->rowCount() - 1 : m_view->rowAt(vidljivo.bottom());
    const int poslednjaKolona = sveCelije ? prikaz->columnCount() - 1 : m_view->columnAt(vidljivo.right());
    qsizetype znakova = 0;
    for (int r = 0; r <= (poslednjiRed < 0 ? prikaz->rowCount() - 1 : poslednjiRed); ++r) {
      for (int k = 0; k <= (poslednjaKolona < 0 ? prikaz->columnCount() - 1 : poslednjaKolona); ++k)
        znakova += prikaz->index(r, k).data().toString().size();
    }
    if (sveCelije) m_znakova = znakova;
    return (prikaz->rowCount() == kRedova && prikaz->columnCount() == kKolona && znakova > 0) ||
           pad(QStringLiteral("the grid shows %1 rows").arg(prikaz->rowCount()));
  }

  /// The grid's export to xlsx, from the open grid.
  bool izvoz() {
    const IshodIzvoza ishod = ExportUExcel(m_pomoc.tabelaZaIzvoz(QStringLiteral("Merenje")), putanja("grid"), false);
    return ishod.uspeh || pad(ishod.razlog);
  }

  /// The cells of the direct write, made once from the stored rows.
  bool sirovPredlozak() {
    if (!m_sirove.empty()) return true;
    QSqlQuery q = m_db->newQuery();
    q.setForwardOnly(true);
    if (!q.exec(kUpit)) return pad(QStringLiteral("SELECT failed"));
    while (q.next()) {
      for (int k = 0; k < kKolona; ++k) {
        const QVariant v = q.value(k);
        SiraCelija c;
        if (v.isNull()) {
        } else if (k == 0 || k == 1) {
          c.vrsta = SiraCelija::Vrsta::Tekst;
          c.tekst = v.toString().toStdString();
        } else if (k == 2) {
          const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
          c.vrsta = SiraCelija::Vrsta::Datum;
          c.datum = {d.year(), d.month(), d.day(), 0, 0, 0};
        } else {
          c.vrsta = SiraCelija::Vrsta::Broj;
          c.broj = v.toDouble();
        }
        m_sirove.push_back(std::move(c));
      }
    }
    return static_cast<int>(m_sirove.size()) == kRedova * kKolona || pad(QStringLiteral("too few cells"));
  }

  /// The floor of the export: libxlsxwriter writing the same cells, one
  /// format per column, the captions on row 5 and the rows from row 6.
  bool sirovIzvoz() {
    const std::string ime = QFile::encodeName(putanja("sirov")).toStdString();
    lxw_workbook* wb = workbook_new(ime.c_str());
    if (wb == nullptr) return pad(QStringLiteral("no workbook"));
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    std::vector<lxw_format*> formati;
    for (int k = 0; k < kKolona; ++k) {
      lxw_format* f = workbook_add_format(wb);
      format_set_num_format(f, k < 2 ? "@" : k == 2 ? "dd.mm.yyyy" : k < 5 ? "General" : "0.00");
      formati.push_back(f);
      worksheet_write_string(ws, 4, static_cast<lxw_col_t>(k), k < 5 ? "Kolona" : "Iznos", nullptr);
    }
    for (int r = 0; r < kRedova; ++r) {
      const lxw_row_t red = 5 + static_cast<lxw_row_t>(r);
      for (int k = 0; k < kKolona; ++k) {
        SiraCelija& c = m_sirove[static_cast<size_t>(r) * kKolona + static_cast<size_t>(k)];
        const lxw_col_t kol = static_cast<lxw_col_t>(k);
        switch (c.vrsta) {
          case SiraCelija::Vrsta::Prazna:
            break;
          case SiraCelija::Vrsta::Broj:
            worksheet_write_number(ws, red, kol, c.broj, formati[static_cast<size_t>(k)]);
            break;
          case SiraCelija::Vrsta::Datum:
            worksheet_write_datetime(ws, red, kol, &c.datum, formati[static_cast<size_t>(k)]);
            break;
          case SiraCelija::Vrsta::Tekst:
            worksheet_write_string(ws, red, kol, c.tekst.c_str(), formati[static_cast<size_t>(k)]);
            break;
        }
      }
    }
    return workbook_close(wb) == LXW_NO_ERROR || pad(QStringLiteral("the direct write failed"));
  }

 private:
  /// The text of every value of the last plain read as the grid shows it,
  /// one after another, handed to `uzmi` (a cell that shows nothing is
  /// handed none) in one QString whose memory serves every cell.
  template <typename Uzmi>
  void tekstoviObicno(Uzmi&& uzmi) const {
    char tekst[32];
    const char* pocetak = nullptr;
    QString zaPrikaz;
    m_sirovo->obidji([&](int kolona, const bench::SirovoCitanje::Procitano& v) {
      const size_t duzina = prikazVrednosti(prikazKolone(kolona), v, tekst, pocetak);
      if (duzina == 0) return;
      uUtf16(pocetak, duzina, zaPrikaz);
      uzmi(std::as_const(zaPrikaz));
    });
  }

  QString putanja(const char* ime) const { return QDir(m_folder.path()).filePath(QString::fromLatin1(ime) + ".xlsx"); }

  std::unique_ptr<Recordset> m_rs;
  std::unique_ptr<TabelaModel> m_model;
  std::unique_ptr<QTableView> m_view;
  clsGrid m_pomoc;
  std::vector<SiraCelija> m_sirove;
  std::unique_ptr<bench::SirovoCitanje> m_sirovo;
  qsizetype m_znakova = 0;  // of every cell's text, as the grid last showed them
  qsizetype m_znakovaObicno = 0;
};

/// The times of every round of one comparison, in ms.
struct Krugovi {
  std::vector<double> program;
  std::vector<double> obicno;
};

enum Poredjenje { kGridVidljivih, kGridSvih, kIzvoz, kPoredjenja };
const char* const kKoraci[] = {"grid: open, visible cells' text", "grid: open, every cell's text", "xlsx export"};
const double kCiljevi[] = {kCiljGrida, kCiljGrida, kCiljIzvoza};
bool (Merenje::*const kProgram[])() = {&Merenje::gridVidljivih, &Merenje::gridSvih, &Merenje::izvoz};
bool (Merenje::*const kObicno[])() = {&Merenje::select, &Merenje::selectIPrikaz, &Merenje::sirovIzvoz};

Krugovi& krugovi(DbKind kind, int koji) {
  static std::map<std::pair<DbKind, int>, Krugovi> k;
  return k[{kind, koji}];
}

QString& greskaMerenja(DbKind kind) {
  static std::map<DbKind, QString> g;
  return g[kind];
}

// Let go of before the application ends: the grid's view and helper are widgets.
bench::BazePoMotoru<Merenje>& merenja() {
  static bench::BazePoMotoru<Merenje> m;
  return m;
}

double ms(bool (Merenje::*korak)(), Merenje& m, bool& ok) {
  const auto pocetak = std::chrono::steady_clock::now();
  ok = ok && (m.*korak)();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - pocetak).count();
}

// One benchmark per comparison; each iteration is a round of the plain way
// and the program's way, taking turns going first, and the program's time is
// the benchmark's.
void BM_Poredjenje(benchmark::State& state, DbKind kind, int koji) {
  Merenje* m = merenja().baza(kind, greskaMerenja(kind));
  if (m == nullptr) {
    state.SkipWithError(greskaMerenja(kind).toStdString().c_str());
    return;
  }
  bool (Merenje::*program)() = kProgram[koji];
  bool (Merenje::*obicno)() = kObicno[koji];
  int krug = 0;
  for (auto _ : state) {
    bool ok = true;
    double o = 0;
    double p = 0;
    bench::Naizmenicno(
        krug++, [&] { p = ms(program, *m, ok); }, [&] { o = ms(obicno, *m, ok); });
    if (!ok) {
      greskaMerenja(kind) = m->greska();
      state.SkipWithError(greskaMerenja(kind).toStdString().c_str());
      return;
    }
    krugovi(kind, koji).obicno.push_back(o);
    krugovi(kind, koji).program.push_back(p);
    state.SetIterationTime(p / 1000);
  }
}

double medijana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool sazetak(DbKind kind) {
  bool uredu = true;
  std::printf("\nA grid of %d rows x %d columns on %s, each round both ways (the machine may be busy)\n", kRedova,
              kKolona, bench::nazivBaze(kind));
  std::printf("Times: the median round; ratios: program / plain within a round, the least and the median\n");
  std::printf("%-32s %7s %12s %12s %7s %7s  %s\n", "step", "rounds", "program [ms]", "plain [ms]", "min", "median",
              "result");
  for (int koji = 0; koji < kPoredjenja; ++koji) {
    const Krugovi& k = krugovi(kind, koji);
    if (k.program.empty()) {
      std::printf("%-32s skipped: %s\n", kKoraci[koji], qPrintable(greskaMerenja(kind)));
      uredu = false;
      continue;
    }
    std::vector<double> odnosi;
    for (size_t i = 0; i < k.program.size(); ++i) odnosi.push_back(k.program[i] / k.obicno[i]);
    const double najmanji = *std::min_element(odnosi.begin(), odnosi.end());
    const double srednji = medijana(odnosi);
    const bool cilj = kCiljevi[koji] <= 0 || srednji <= kCiljevi[koji];
    uredu = uredu && cilj;
    std::printf("%-32s %7zu %12.1f %12.1f %7.2f %7.2f  ", kKoraci[koji], k.program.size(), medijana(k.program),
                medijana(k.obicno), najmanji, srednji);
    if (kCiljevi[koji] > 0) {
      std::printf("%s (goal %.1f)\n", cilj ? "ok" : "GOAL MISSED", kCiljevi[koji]);
    } else {
      std::printf("(no goal)\n");
    }
  }
  std::fflush(stdout);
  return uredu;
}

}  // namespace
}  // namespace orsek

int main(int argc, char** argv) {
  using namespace orsek;
  bench::ProgramMerenja program(argc, argv, true);
  test::installRecordingMessageHandler();
  const char* const imena[] = {"BM_GridVidljivihCelija/", "BM_GridSvihCelija/", "BM_IzvozXlsx/"};
  for (DbKind kind : {DbKind::Embedded, DbKind::Server}) {
    for (int koji = 0; koji < kPoredjenja; ++koji)
      bench::RegistrujMerenje(std::string(imena[koji]) + bench::nazivBaze(kind), 5, BM_Poredjenje, kind, koji);
  }
  if (!bench::PokreniMerenja(argc, argv)) return 1;
  bool uredu = true;
  for (DbKind kind : {DbKind::Embedded, DbKind::Server}) uredu = sazetak(kind) && uredu;
  merenja().clear();
  test::dropTestDatabases();
  test::shutDownSharedServices();
  return uredu ? 0 : 1;
}
