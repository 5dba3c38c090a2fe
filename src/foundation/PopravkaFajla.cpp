#include "foundation/PopravkaFajla.h"

#include "foundation/PravaPristupa.h"
#include "foundation/SqliteGreska.h"
#include "foundation/SqliteVeza.h"
#include "foundation/TokRadaNaFajlu.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace orsek {
namespace {

// The files SQLite keeps beside a database, which go where the file goes.
const char* const kPrateci[] = {"-journal", "-wal", "-shm"};

// What the bar says while a repair works.
const QString kOpisPopravke = QStringLiteral("Popravka baze podataka");

QString imeKopije(const QString& putanja) {
  return putanja + QStringLiteral(".popravka");
}

// The new file a repair writes, held under an exclusive lock of the file
// system while the repair runs: the lock goes with the process however it
// ends, so a copy that nobody holds was left by a repair that was stopped or
// killed, and the next opening of the company removes it.
class KopijaPopravke {
 public:
  explicit KopijaPopravke(const QString& putanja) : m_ime(imeKopije(putanja)) {}
  ~KopijaPopravke() {
    if (m_fd < 0) return;
    if (!m_predata) ::unlink(QFile::encodeName(m_ime).constData());
    ::close(m_fd);
  }
  KopijaPopravke(const KopijaPopravke&) = delete;
  KopijaPopravke& operator=(const KopijaPopravke&) = delete;

  /// Makes the file, its owner's alone, and takes its lock; on failure why,
  /// in the user's words.
  QString napravi(const QString& putanja) {
    if (!UkloniOstatakPopravke(putanja))
      return QStringLiteral("Ovu bazu podataka upravo popravlja drugi računar ili drugi prozor programa.");
    QString greska;
    if (!NapraviFajlVlasnika(m_ime, &greska)) return greska;
    m_fd = ::open(QFile::encodeName(m_ime).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (m_fd < 0 || ::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
      return QStringLiteral("Nije moguće zaključati fajl ") + QDir::toNativeSeparators(m_ime);
    return {};
  }
  const QString& ime() const { return m_ime; }
  /// The file has become the company's: it stays.
  void predaj() { m_predata = true; }

 private:
  QString m_ime;
  int m_fd = -1;
  bool m_predata = false;
};

QString citiraj(const QString& ime) {
  return QLatin1Char('"') + QString(ime).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Opens a damaged file for reading only. A file shorter than its header says
// is refused by SQLite as a whole unless the schema is taken as it is: then
// the pages it still has are read (this writes nothing).
bool otvoriOstecen(SqliteVeza& veza, const QString& putanja) {
  return veza.otvoriZaCitanje(putanja) && veza.upit("PRAGMA writable_schema=ON").has_value();
}

// One entry of the damaged file's catalogue.
struct Objekat {
  QString tip;
  QString ime;
  QString tabela;
  QString sql;
};

// The rows of one table brought over from the damaged file into the new one,
// in the order of their row ids. A page that does not read breaks the walk;
// the walk goes on from the first row id that reads again, found by seeking
// (the interior pages lead past the damaged one), so that only the rows of
// the damaged page are lost.
class PrepisTabele {
 public:
  PrepisTabele(SqliteVeza& izvor, SqliteVeza& cilj, const Objekat& tabela, const QStringList& kolone,
               TokRadaNaFajlu& tok)
      : m_izvor(izvor), m_cilj(cilj), m_tabela(tabela), m_kolone(kolone), m_tok(tok) {}

  /// Copies what reads. False when the new file refused a write or the
  /// repair was stopped.
  bool prepisi() {
    QStringList navedene;
    QStringList mesta;
    for (const QString& k : m_kolone) navedene << citiraj(k);
    const bool bezRowid = m_tabela.sql.contains(QLatin1String("WITHOUT ROWID"), Qt::CaseInsensitive);
    const QString kolone = navedene.join(u',');
    for (int i = 0; i < m_kolone.size() + (bezRowid ? 0 : 1); ++i) mesta << QStringLiteral("?");
    SqliteNaredba upis(m_cilj, QStringLiteral("INSERT INTO %1 (%2%3) VALUES (%4)")
                                   .arg(citiraj(m_tabela.ime), bezRowid ? QString() : QStringLiteral("rowid,"), kolone,
                                        mesta.join(u',')));
    if (!upis.pripremljena()) return false;
    if (bezRowid) return prepisiRedom(upis, kolone);
    const QString citanje =
        QStringLiteral("SELECT rowid,%1 FROM %2 WHERE rowid >= ? ORDER BY rowid").arg(kolone, citiraj(m_tabela.ime));
    std::optional<qint64> od = std::numeric_limits<qint64>::min();
    std::optional<qint64> poslednji;
    while (od) {
      SqliteNaredba red(m_izvor, citanje);
      if (!red.pripremljena()) break;
      red.vezi(1, *od);
      SqliteNaredba::Korak k;
      while ((k = red.korak()) == SqliteNaredba::Korak::Red) {
        if (m_tok.prekinut()) return false;
        const qint64 id = red.ceoBroj(0);
        if (poslednji && id <= *poslednji) continue;
        poslednji = id;
        if (!upisi(upis, red)) return false;
      }
      if (k == SqliteNaredba::Korak::Kraj) return true;
      // A read that Stop interrupted is no damaged page.
      if (m_tok.prekinut()) return false;
      m_prekid = true;
      // Past the last row that read, or past the start that did not.
      od = sledeciCitljiv(std::max(poslednji.value_or(std::numeric_limits<qint64>::min()), *od));
    }
    m_prekid = true;
    return !m_tok.prekinut();
  }

  qint64 sacuvano() const { return m_sacuvano; }
  /// Whether a row did not read (or did not write).
  bool prekid() const { return m_prekid; }

 private:
  // A table without row ids is read in its key's order until a page does not read.
  bool prepisiRedom(SqliteNaredba& upis, const QString& kolone) {
    SqliteNaredba red(m_izvor, QStringLiteral("SELECT 0,%1 FROM %2").arg(kolone, citiraj(m_tabela.ime)));
    SqliteNaredba::Korak k;
    while ((k = red.korak()) == SqliteNaredba::Korak::Red) {
      if (m_tok.prekinut() || !upisi(upis, red, 1)) return false;
    }
    if (m_tok.prekinut()) return false;
    if (k != SqliteNaredba::Korak::Kraj) m_prekid = true;
    return true;
  }

  // A row the new file refuses (a value the damage garbled) is a lost row;
  // a new file that refuses writes at all ends the repair.
  bool upisi(SqliteNaredba& upis, const SqliteNaredba& red, int prva = 0) {
    upis.ponovo();
    for (int i = prva; i < red.brojKolona(); ++i) upis.veziKolonu(i - prva + 1, red, i);
    if (upis.korak() == SqliteNaredba::Korak::Kraj) {
      ++m_sacuvano;
      return true;
    }
    m_prekid = true;
    return m_cilj.upit("SELECT 1").has_value();
  }

  // Whether a seek to the first row from `od` on reads.
  bool cita(qint64 od) {
    SqliteNaredba proba(
        m_izvor,
        QStringLiteral("SELECT rowid FROM %1 WHERE rowid >= ? ORDER BY rowid LIMIT 1").arg(citiraj(m_tabela.ime)));
    proba.vezi(1, od);
    return proba.korak() != SqliteNaredba::Korak::Greska;
  }

  // The smallest row id above `neuspeo` from which the table reads again:
  // steps doubling until a seek reads, then halving back to its edge. None
  // when nothing after it reads.
  std::optional<qint64> sledeciCitljiv(qint64 neuspeo) {
    constexpr qint64 kNajvise = std::numeric_limits<qint64>::max();
    // Distances between row ids are counted without a sign: they span the whole range.
    const auto razmak = [](qint64 od, qint64 doId) { return quint64(doId) - quint64(od); };
    qint64 los = neuspeo;
    quint64 korak = 1;
    std::optional<qint64> dobar;
    while (!dobar) {
      if (los == kNajvise || m_tok.prekinut()) return std::nullopt;
      const bool preko = razmak(los, kNajvise) <= korak;
      const qint64 proba = preko ? kNajvise : qint64(quint64(los) + korak);
      if (cita(proba))
        dobar = proba;
      else
        los = proba;
      korak = korak > std::numeric_limits<quint64>::max() / 2 ? std::numeric_limits<quint64>::max() : korak * 2;
    }
    while (razmak(los, *dobar) > 1) {
      if (m_tok.prekinut()) return std::nullopt;
      const qint64 sredina = qint64(quint64(los) + razmak(los, *dobar) / 2);
      if (cita(sredina))
        dobar = sredina;
      else
        los = sredina;
    }
    return dobar;
  }

  SqliteVeza& m_izvor;
  SqliteVeza& m_cilj;
  const Objekat& m_tabela;
  QStringList m_kolone;
  TokRadaNaFajlu& m_tok;
  qint64 m_sacuvano = 0;
  bool m_prekid = false;
};

// The repair of one damaged file into a new one beside it.
class Popravka {
 public:
  Popravka(const QString& putanja, const QString& nova, TokRadaNaFajlu& tok)
      : m_putanja(putanja), m_nova(nova), m_tok(tok) {}

  /// Fills the new file; the reason in the user's words on failure.
  QString napravi(IshodPopravke& ishod) {
    if (!otvoriOstecen(m_izvor, m_putanja)) return nijeProcitana(m_izvor.greska());
    // The bar follows the pages of the damaged file read so far: the rows'
    // pages take most of it, the indexes built and the new file's check the rest.
    const qint64 strana = m_izvor.upit("PRAGMA page_size").value_or(QString()).toLongLong();
    m_tok.faza(
        0, 900, kOpisPopravke, [this] { return m_izvor.procitanihStrana(); },
        strana > 0 ? QFileInfo(m_putanja).size() / strana : 0);
    m_tok.prati(m_izvor);
    // A read lock for the whole copy: nobody commits into the file meanwhile.
    if (!m_izvor.upit("BEGIN") || !procitajKatalog()) return nijeProcitana(m_izvor.greska());
    const auto kraj = qScopeGuard([this] { m_izvor.upit("ROLLBACK"); });
    if (!m_cilj.otvori(m_nova)) return m_cilj.greska();
    m_tok.prati(m_cilj);
    m_cilj.upit("PRAGMA journal_mode=OFF");
    if (!m_cilj.upit("BEGIN")) return m_cilj.greska();
    for (const char* pragma : {"user_version", "application_id"}) {
      const std::optional<QString> vrednost = m_izvor.upit(QByteArray("PRAGMA ").append(pragma).constData());
      if (vrednost && !vrednost->isEmpty())
        m_cilj.izvrsi(QStringLiteral("PRAGMA %1=%2").arg(QLatin1String(pragma)).arg(vrednost->toLongLong()));
    }
    for (const Objekat& o : m_katalog) {
      if (o.tip != QLatin1String("table") || o.sql.isEmpty() || o.ime.startsWith(QLatin1String("sqlite_"))) continue;
      m_tok.opis(kOpisPopravke + QStringLiteral(": prepis tabele ") + o.ime);
      if (m_tok.prekinut()) return kPopravkaPrekinuta;
      if (!m_cilj.izvrsi(o.sql)) return m_cilj.greska();
      if (!prepisi(o, ishod)) return m_tok.prekinut() ? kPopravkaPrekinuta : m_cilj.greska();
    }
    prepisiBrojace();
    // Indexes are built from the rows brought over, views and triggers after
    // them, so that no trigger fires on the copy. One that no longer fits is left out.
    m_tok.faza(900, 950, kOpisPopravke + QStringLiteral(": indeksi"));
    for (const char* tip : {"index", "view", "trigger"}) {
      for (const Objekat& o : m_katalog) {
        if (m_tok.prekinut()) return kPopravkaPrekinuta;
        if (o.tip == QLatin1String(tip) && !o.sql.isEmpty()) m_cilj.izvrsi(o.sql);
      }
    }
    imenujGubitke(ishod);
    if (m_tok.prekinut()) return kPopravkaPrekinuta;
    if (!m_cilj.upit("COMMIT")) return m_cilj.greska();
    m_tok.faza(950, TokRadaNaFajlu::kKoraka, kOpisPopravke + QStringLiteral(": provera popravljene baze"));
    const std::optional<QString> provera = m_cilj.upit("PRAGMA integrity_check");
    if (m_tok.prekinut()) return kPopravkaPrekinuta;
    if (provera != QStringLiteral("ok"))
      return QStringLiteral("Popravljena baza nije ispravna: ") + provera.value_or(m_cilj.greska());
    return {};
  }

 private:
  static QString nijeProcitana(const QString& razlog) {
    return QStringLiteral("Iz baze podataka se ne može pročitati ni njen sastav (") + razlog + QLatin1Char(')');
  }

  bool procitajKatalog() {
    SqliteNaredba katalog(m_izvor, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master"));
    SqliteNaredba::Korak k;
    while ((k = katalog.korak()) == SqliteNaredba::Korak::Red) {
      m_katalog.push_back({katalog.tekst(0), katalog.tekst(1), katalog.tekst(2), katalog.tekst(3)});
    }
    return k == SqliteNaredba::Korak::Kraj;
  }

  QStringList kolone(const QString& tabela) {
    QStringList imena;
    SqliteNaredba info(m_izvor, QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    info.vezi(1, QVariant(tabela));
    while (info.korak() == SqliteNaredba::Korak::Red) imena << info.tekst(0);
    return imena;
  }

  // How many rows the table held: counted on its own pages, or where those
  // do not read, on those of an index that covers every row.
  std::optional<qint64> bilo(const Objekat& tabela) {
    QStringList putevi{QStringLiteral("NOT INDEXED")};
    for (const Objekat& o : m_katalog) {
      if (o.tip == QLatin1String("index") && o.tabela == tabela.ime &&
          !o.sql.contains(QLatin1String(" WHERE "), Qt::CaseInsensitive))
        putevi << QStringLiteral("INDEXED BY ") + citiraj(o.ime);
    }
    for (const QString& put : putevi) {
      SqliteNaredba broj(m_izvor, QStringLiteral("SELECT COUNT(*) FROM %1 %2").arg(citiraj(tabela.ime), put));
      if (broj.korak() == SqliteNaredba::Korak::Red) return broj.ceoBroj(0);
    }
    return std::nullopt;
  }

  bool prepisi(const Objekat& tabela, IshodPopravke& ishod) {
    PrepisTabele prepis(m_izvor, m_cilj, tabela, kolone(tabela.ime), m_tok);
    if (!prepis.prepisi()) return false;
    ++ishod.tabela;
    ishod.sacuvanoRedova += prepis.sacuvano();
    if (!prepis.prekid()) return true;
    const std::optional<qint64> ukupno = bilo(tabela);
    GubitakTabele gubitak{tabela.ime, 0, !ukupno || *ukupno <= prepis.sacuvano(), {}, {}};
    if (!gubitak.nepoznato) gubitak.izgubljeno = *ukupno - prepis.sacuvano();
    izgubljeniKljucevi(tabela, gubitak);
    ishod.gubici.push_back(gubitak);
    return true;
  }

  // The keys of the rows the table lost: its key's index is read in the
  // damaged file (on the index's own pages, which the damage to the table's
  // pages spared) and every key the new file lacks is lost.
  void izgubljeniKljucevi(const Objekat& tabela, GubitakTabele& gubitak) {
    const QString indeks = QStringLiteral("sqlite_autoindex_") + tabela.ime + QStringLiteral("_1");
    SqliteNaredba info(m_izvor, QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"));
    info.vezi(1, QVariant(indeks));
    QStringList kolone;
    while (info.korak() == SqliteNaredba::Korak::Red) kolone << info.tekst(0);
    if (kolone.isEmpty()) return;
    QStringList navedene;
    QStringList uslov;
    for (int i = 0; i < kolone.size(); ++i) {
      navedene << citiraj(kolone[i]);
      uslov << citiraj(kolone[i]) + QStringLiteral(" IS ?%1").arg(i + 1);
    }
    SqliteNaredba kljucevi(m_izvor, QStringLiteral("SELECT %1 FROM %2 INDEXED BY %3")
                                        .arg(navedene.join(u','), citiraj(tabela.ime), citiraj(indeks)));
    SqliteNaredba ima(
        m_cilj,
        QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(citiraj(tabela.ime), uslov.join(QStringLiteral(" AND "))));
    constexpr size_t kNajviseKljuceva = 100000;
    while (kljucevi.korak() == SqliteNaredba::Korak::Red && gubitak.kljucevi.size() < kNajviseKljuceva &&
           !m_tok.prekinut()) {
      ima.ponovo();
      for (int i = 0; i < kolone.size(); ++i) ima.veziKolonu(i + 1, kljucevi, i);
      if (ima.korak() == SqliteNaredba::Korak::Red) continue;
      QStringList kljuc;
      for (int i = 0; i < kolone.size(); ++i) kljuc << kljucevi.tekst(i);
      gubitak.kljucevi.push_back(kljuc);
    }
    gubitak.kolone = kolone;
  }

  // "MM/YYYY" of a row of the new file's `tabela` by its one key, empty when it is not there.
  QString period(const QString& tabela, const char* mesec, const QString& kljuc, const QString& vrednost) {
    SqliteNaredba red(m_cilj, QStringLiteral("SELECT %1, Godina FROM %2 WHERE %3 = ?")
                                  .arg(QLatin1String(mesec), citiraj(tabela), citiraj(kljuc)));
    red.vezi(1, QVariant(vrednost));
    if (red.korak() != SqliteNaredba::Korak::Red) return {};
    return red.tekst(0).trimmed() + u'/' + red.tekst(1).trimmed();
  }

  // What was lost in the company's own terms: the runs that lost lines, the
  // employees, the months of the IOPPD reports.
  void imenujGubitke(IshodPopravke& ishod) {
    for (const GubitakTabele& g : ishod.gubici) {
      const QString tabela = g.tabela.toLower();
      if (tabela == QLatin1String("obracun") && g.kolone.size() == 2) {
        for (const QStringList& k : g.kljucevi) {
          auto it = std::find_if(ishod.obracuni.begin(), ishod.obracuni.end(),
                                 [&](const IzgubljeneLinije& o) { return o.broj == k[0]; });
          if (it == ishod.obracuni.end())
            it = ishod.obracuni.insert(
                ishod.obracuni.end(),
                {k[0], period(QStringLiteral("Obracun0"), "Mesec", QStringLiteral("Broj"), k[0]), 0, {}});
          ++it->linija;
          it->radnici << k[1];
        }
      } else if (tabela == QLatin1String("radnik") && g.kolone.size() == 1) {
        for (const QStringList& k : g.kljucevi) ishod.radnici << k[0];
      } else if ((tabela == QLatin1String("ioppd") || tabela == QLatin1String("iopdobr")) && !g.kolone.isEmpty()) {
        for (const QStringList& k : g.kljucevi) {
          const QString mesec = period(QStringLiteral("IOPDobr"), "Mjesec", QStringLiteral("ZaglavljeID"), k[0]);
          const QString opis = mesec.isEmpty() ? QStringLiteral("prijava br. ") + k[0] : mesec;
          if (!ishod.meseciIOPPD.contains(opis)) ishod.meseciIOPPD << opis;
        }
      }
    }
  }

  // The AUTOINCREMENT counters do not go back below what they had reached.
  void prepisiBrojace() {
    SqliteNaredba brojaci(m_izvor, QStringLiteral("SELECT name, seq FROM sqlite_sequence"));
    if (!brojaci.pripremljena()) return;
    SqliteNaredba upis(m_cilj, QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1"));
    SqliteNaredba nov(m_cilj, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?1, ?2 WHERE NOT EXISTS "
                                             "(SELECT 1 FROM sqlite_sequence WHERE name = ?1)"));
    while (brojaci.korak() == SqliteNaredba::Korak::Red) {
      for (SqliteNaredba* n : {&upis, &nov}) {
        n->ponovo();
        n->veziKolonu(1, brojaci, 0);
        n->veziKolonu(2, brojaci, 1);
        n->korak();
      }
    }
  }

  QString m_putanja;
  QString m_nova;
  TokRadaNaFajlu& m_tok;
  SqliteVeza m_izvor;
  SqliteVeza m_cilj;
  std::vector<Objekat> m_katalog;
};

// Why a repair that lost rows of a table it was to keep whole is not taken;
// empty when none lost any.
QString nepotpuneTabele(const IshodPopravke& ishod, const QStringList& celeTabele) {
  QStringList nepotpune;
  for (const GubitakTabele& g : ishod.gubici)
    if (celeTabele.contains(g.tabela, Qt::CaseInsensitive)) nepotpune << g.tabela;
  if (nepotpune.isEmpty()) return {};
  return QStringLiteral(
             "Iz tabela %1 nisu se mogli pročitati svi redovi, pa popravljena baza nije prihvaćena; oštećena je "
             "ostala pod svojim imenom, kakva je bila.")
      .arg(nepotpune.join(QStringLiteral(", ")));
}

}  // namespace

bool JeOstecenFajl(const QString& putanja, const QStringList& tabele) {
  if (!QFileInfo(putanja).isFile()) return false;
  SqliteVeza veza;
  if (!otvoriOstecen(veza, putanja) || !veza.upit("SELECT COUNT(*) FROM sqlite_master")) return false;
  for (const QString& tabela : tabele) {
    SqliteNaredba ima(veza, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND "
                                           "lower(name) = lower(?)"));
    ima.vezi(1, QVariant(tabela));
    if (ima.korak() != SqliteNaredba::Korak::Red || ima.ceoBroj(0) == 0) return false;
  }
  const std::optional<QString> provera = veza.upit("PRAGMA quick_check");
  if (!provera) return RazvrstajSqliteGresku(veza.kod()) == SqliteGreska::Ostecena;
  return *provera != QLatin1String("ok");
}

QString ImeOsteceneKopije(const QString& putanja, const QDate& datum) {
  const QString osnova = QFileInfo(putanja).absoluteFilePath() + QStringLiteral(".ostecena-") +
                         datum.toString(QStringLiteral("yyyy-MM-dd"));
  QString ime = osnova;
  for (int broj = 2; QFileInfo::exists(ime) || QFileInfo::exists(ime + QStringLiteral("-journal")); ++broj)
    ime = osnova + QStringLiteral("-%1").arg(broj);
  return ime;
}

IshodPopravke PopraviOstecenFajl(const QString& putanja, const QDate& datum, Napredak* napredak,
                                 const QStringList& celeTabele) {
  IshodPopravke ishod;
  TokRadaNaFajlu tok(napredak);
  KopijaPopravke kopija(putanja);
  const QString nova = kopija.ime();
  QString greska = kopija.napravi(putanja);
  if (greska.isEmpty()) greska = Popravka(putanja, nova, tok).napravi(ishod);
  if (greska.isEmpty()) greska = nepotpuneTabele(ishod, celeTabele);
  // Stopped up to here, the new file goes with `kopija` and the damaged one
  // keeps its name; from the swap on the repair is finished.
  if (tok.prekinut()) {
    IshodPopravke prekinuta;
    prekinuta.prekinuta = true;
    prekinuta.greska = kPopravkaPrekinuta;
    return prekinuta;
  }
  if (!greska.isEmpty()) {
    IshodPopravke neuspeh;
    neuspeh.greska = greska;
    return neuspeh;
  }
  const QFile::Permissions mod = QFile::permissions(putanja);
  const QString ostecena = ImeOsteceneKopije(putanja, datum);
  const auto preimenuj = [](const QString& iz, const QString& u) {
    return ::rename(QFile::encodeName(iz).constData(), QFile::encodeName(u).constData()) == 0;
  };
  // The damaged file goes aside with its journal, so that no journal of it is
  // ever taken for the new file's; then the new file takes its name.
  if (!preimenuj(putanja, ostecena)) {
    ishod = {};
    ishod.greska = QStringLiteral("Oštećena baza se ne može skloniti pod ime ") + QDir::toNativeSeparators(ostecena) +
                   QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    return ishod;
  }
  for (const char* prateci : kPrateci)
    if (QFileInfo::exists(putanja + QLatin1String(prateci)))
      preimenuj(putanja + QLatin1String(prateci), ostecena + QLatin1String(prateci));
  if (!preimenuj(nova, putanja)) {
    const QString razlog = QString::fromLocal8Bit(std::strerror(errno));
    for (const char* prateci : kPrateci)
      if (QFileInfo::exists(ostecena + QLatin1String(prateci)))
        preimenuj(ostecena + QLatin1String(prateci), putanja + QLatin1String(prateci));
    preimenuj(ostecena, putanja);
    ishod = {};
    ishod.greska = QStringLiteral("Popravljena baza ne može dobiti ime ") + QDir::toNativeSeparators(putanja) +
                   QStringLiteral(": ") + razlog;
    return ishod;
  }
  kopija.predaj();
  QFile::setPermissions(putanja, mod);
  ishod.ostecena = ostecena;
  ishod.uspeh = true;
  return ishod;
}

bool UkloniOstatakPopravke(const QString& putanja) {
  const QByteArray ime = QFile::encodeName(imeKopije(putanja));
  const int fd = ::open(ime.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return true;
  const bool slobodna = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (slobodna) ::unlink(ime.constData());
  ::close(fd);
  return slobodna;
}

QString OpisPopravke(const IshodPopravke& ishod) {
  QString opis = QStringLiteral("Baza podataka je popravljena: sačuvano je %1 redova iz %2 tabela.")
                     .arg(ishod.sacuvanoRedova)
                     .arg(ishod.tabela);
  if (ishod.gubici.empty()) {
    opis += QStringLiteral("\nSvi redovi su se mogli pročitati, ništa nije izgubljeno.");
  } else {
    for (const IzgubljeneLinije& o : ishod.obracuni) {
      opis += QStringLiteral("\nObračun br. %1%2: izgubljeno je %3 linija (radnici %4).")
                  .arg(o.broj, o.period.isEmpty() ? QString() : QStringLiteral(" za ") + o.period)
                  .arg(o.linija)
                  .arg(o.radnici.join(QStringLiteral(", ")));
    }
    if (!ishod.radnici.isEmpty())
      opis += QStringLiteral("\nIz matične evidencije su izgubljeni radnici: %1.")
                  .arg(ishod.radnici.join(QStringLiteral(", ")));
    if (!ishod.meseciIOPPD.isEmpty())
      opis += QStringLiteral("\nIzgubljeni su redovi IOPPD obrasca za: %1.")
                  .arg(ishod.meseciIOPPD.join(QStringLiteral(", ")));
    if (!ishod.obracuni.empty() || !ishod.meseciIOPPD.isEmpty())
      opis += QStringLiteral(
          "\nIzveštaje i obrasce za te mesece proverite pre predaje, ili vratite bazu iz rezervne "
          "kopije.");
    opis += QStringLiteral("\nIzgubljeni su redovi koji se nisu mogli pročitati:");
    for (const GubitakTabele& g : ishod.gubici) {
      opis += g.nepoznato ? QStringLiteral("\n- tabela %1: deo redova (koliko, ne može se utvrditi)").arg(g.tabela)
                          : QStringLiteral("\n- tabela %1: %2 redova").arg(g.tabela).arg(g.izgubljeno);
    }
  }
  return opis + QStringLiteral("\nOštećena baza je sačuvana pored nje kao ") +
         QDir::toNativeSeparators(ishod.ostecena) + QLatin1Char('.');
}

}  // namespace orsek
