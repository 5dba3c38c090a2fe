#include "foundation/PopravkaFajla.h"

#include "foundation/PravaPristupa.h"
#include "foundation/SqliteGreska.h"
#include "foundation/SqliteVeza.h"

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

namespace orsek {
namespace {

// The files SQLite keeps beside a database, which go where the file goes.
const char* const kPrateci[] = {"-journal", "-wal", "-shm"};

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
  PrepisTabele(SqliteVeza& izvor, SqliteVeza& cilj, const Objekat& tabela, const QStringList& kolone)
      : m_izvor(izvor), m_cilj(cilj), m_tabela(tabela), m_kolone(kolone) {}

  /// Copies what reads. False when the new file refused a write.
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
        const qint64 id = red.ceoBroj(0);
        if (poslednji && id <= *poslednji) continue;
        poslednji = id;
        if (!upisi(upis, red)) return false;
      }
      if (k == SqliteNaredba::Korak::Kraj) return true;
      m_prekid = true;
      // Past the last row that read, or past the start that did not.
      od = sledeciCitljiv(std::max(poslednji.value_or(std::numeric_limits<qint64>::min()), *od));
    }
    m_prekid = true;
    return true;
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
      if (!upisi(upis, red, 1)) return false;
    }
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
      if (los == kNajvise) return std::nullopt;
      const bool preko = razmak(los, kNajvise) <= korak;
      const qint64 proba = preko ? kNajvise : qint64(quint64(los) + korak);
      if (cita(proba))
        dobar = proba;
      else
        los = proba;
      korak = korak > std::numeric_limits<quint64>::max() / 2 ? std::numeric_limits<quint64>::max() : korak * 2;
    }
    while (razmak(los, *dobar) > 1) {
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
  qint64 m_sacuvano = 0;
  bool m_prekid = false;
};

// The repair of one damaged file into a new one beside it.
class Popravka {
 public:
  Popravka(const QString& putanja, const QString& nova) : m_putanja(putanja), m_nova(nova) {}

  /// Fills the new file; the reason in the user's words on failure.
  QString napravi(IshodPopravke& ishod) {
    if (!otvoriOstecen(m_izvor, m_putanja)) return nijeProcitana(m_izvor.greska());
    // A read lock for the whole copy: nobody commits into the file meanwhile.
    if (!m_izvor.upit("BEGIN") || !procitajKatalog()) return nijeProcitana(m_izvor.greska());
    const auto kraj = qScopeGuard([this] { m_izvor.upit("ROLLBACK"); });
    QString greska;
    if (!NapraviFajlVlasnika(m_nova, &greska)) return greska;
    if (!m_cilj.otvori(m_nova)) return m_cilj.greska();
    m_cilj.upit("PRAGMA journal_mode=OFF");
    if (!m_cilj.upit("BEGIN")) return m_cilj.greska();
    for (const char* pragma : {"user_version", "application_id"}) {
      const std::optional<QString> vrednost = m_izvor.upit(QByteArray("PRAGMA ").append(pragma).constData());
      if (vrednost && !vrednost->isEmpty())
        m_cilj.izvrsi(QStringLiteral("PRAGMA %1=%2").arg(QLatin1String(pragma)).arg(vrednost->toLongLong()));
    }
    for (const Objekat& o : m_katalog) {
      if (o.tip != QLatin1String("table") || o.sql.isEmpty() || o.ime.startsWith(QLatin1String("sqlite_"))) continue;
      if (!m_cilj.izvrsi(o.sql)) return m_cilj.greska();
      if (!prepisi(o, ishod)) return m_cilj.greska();
    }
    prepisiBrojace();
    // Indexes are built from the rows brought over, views and triggers after
    // them, so that no trigger fires on the copy. One that no longer fits is left out.
    for (const char* tip : {"index", "view", "trigger"}) {
      for (const Objekat& o : m_katalog)
        if (o.tip == QLatin1String(tip) && !o.sql.isEmpty()) m_cilj.izvrsi(o.sql);
    }
    if (!m_cilj.upit("COMMIT")) return m_cilj.greska();
    const std::optional<QString> provera = m_cilj.upit("PRAGMA integrity_check");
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
    PrepisTabele prepis(m_izvor, m_cilj, tabela, kolone(tabela.ime));
    if (!prepis.prepisi()) return false;
    ++ishod.tabela;
    ishod.sacuvanoRedova += prepis.sacuvano();
    if (!prepis.prekid()) return true;
    const std::optional<qint64> ukupno = bilo(tabela);
    GubitakTabele gubitak{tabela.ime, 0, !ukupno || *ukupno <= prepis.sacuvano()};
    if (!gubitak.nepoznato) gubitak.izgubljeno = *ukupno - prepis.sacuvano();
    ishod.gubici.push_back(gubitak);
    return true;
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
  SqliteVeza m_izvor;
  SqliteVeza m_cilj;
  std::vector<Objekat> m_katalog;
};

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

IshodPopravke PopraviOstecenFajl(const QString& putanja, const QDate& datum) {
  IshodPopravke ishod;
  const QString nova = putanja + QStringLiteral(".popravka");
  QFile::remove(nova);
  auto ukloni = qScopeGuard([&nova] { QFile::remove(nova); });
  const QString greska = Popravka(putanja, nova).napravi(ishod);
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
  ukloni.dismiss();
  QFile::setPermissions(putanja, mod);
  ishod.ostecena = ostecena;
  ishod.uspeh = true;
  return ishod;
}

QString OpisPopravke(const IshodPopravke& ishod) {
  QString opis = QStringLiteral("Baza podataka je popravljena: sačuvano je %1 redova iz %2 tabela.")
                     .arg(ishod.sacuvanoRedova)
                     .arg(ishod.tabela);
  if (ishod.gubici.empty()) {
    opis += QStringLiteral("\nSvi redovi su se mogli pročitati, ništa nije izgubljeno.");
  } else {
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
