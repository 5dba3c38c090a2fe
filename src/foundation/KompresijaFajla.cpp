#include "foundation/KompresijaFajla.h"

#include "foundation/PravaPristupa.h"
#include "foundation/SqliteGreska.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <sqlite3.h>

#include <optional>

namespace orsek {
namespace {

// How long the compaction waits for a transaction of another connection to end.
constexpr int kCekanjeMs = 3000;

bool jeZauzeto(int kod) { return RazvrstajSqliteGresku(kod) == SqliteGreska::Zauzeta; }

// A connection of SQLite's own interface: the backup into the original's
// pages, which does the swap, is not reachable through the program's driver.
class SqliteVeza {
 public:
  SqliteVeza() = default;
  ~SqliteVeza() { sqlite3_close_v2(m_veza); }
  SqliteVeza(const SqliteVeza&) = delete;
  SqliteVeza& operator=(const SqliteVeza&) = delete;

  // Opens an existing file for reading and writing.
  bool otvori(const QString& putanja) {
    const int kod =
        sqlite3_open_v2(QFile::encodeName(putanja).constData(), &m_veza, SQLITE_OPEN_READWRITE, nullptr);
    if (kod != SQLITE_OK) return zapamti(kod);
    sqlite3_busy_timeout(m_veza, kCekanjeMs);
    return true;
  }

  // Runs a statement to its end; the first column of its first row as text
  // (empty when it gives no row), nullopt on failure.
  std::optional<QString> upit(const char* sql, const QString& parametar = {}) {
    sqlite3_stmt* naredba = nullptr;
    int kod = sqlite3_prepare_v2(m_veza, sql, -1, &naredba, nullptr);
    const QByteArray vrednost = QFile::encodeName(parametar);
    if (kod == SQLITE_OK && !parametar.isNull())
      kod = sqlite3_bind_text(naredba, 1, vrednost.constData(), static_cast<int>(vrednost.size()), SQLITE_STATIC);
    QString prvi;
    if (kod == SQLITE_OK) {
      kod = sqlite3_step(naredba);
      if (kod == SQLITE_ROW)
        prvi = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(naredba, 0)));
      while (kod == SQLITE_ROW) kod = sqlite3_step(naredba);
    }
    const bool uspeh = kod == SQLITE_DONE;
    if (!uspeh) zapamti(kod);
    sqlite3_finalize(naredba);
    if (!uspeh) return std::nullopt;
    return prvi;
  }

  // Records a failure of an operation on this connection; always false.
  bool zapamti(int kod) {
    m_kod = m_veza != nullptr ? sqlite3_extended_errcode(m_veza) : kod;
    if (m_kod == SQLITE_OK) m_kod = kod;
    m_greska = m_veza != nullptr ? QString::fromUtf8(sqlite3_errmsg(m_veza)) : QString::fromUtf8(sqlite3_errstr(kod));
    return false;
  }

  sqlite3* veza() const { return m_veza; }
  int kod() const { return m_kod; }
  const QString& greska() const { return m_greska; }

 private:
  sqlite3* m_veza = nullptr;
  int m_kod = SQLITE_OK;
  QString m_greska;
};

// The file change counter of the database header, which every committed
// write changes in the rollback-journal modes; empty for an empty file.
QByteArray brojacPromena(const QString& putanja) {
  QFile fajl(putanja);
  if (!fajl.open(QIODevice::ReadOnly) || !fajl.seek(24)) return {};
  return fajl.read(4);
}

// A byte-for-byte copy that is its owner's alone, replacing an older one.
bool kopirajFajl(const QString& izvor, const QString& cilj, QString& greska) {
  QFile::remove(cilj);
  if (!NapraviFajlVlasnika(cilj, &greska)) return false;
  QFile ulaz(izvor);
  QFile izlaz(cilj);
  bool ok = ulaz.open(QIODevice::ReadOnly) && izlaz.open(QIODevice::WriteOnly | QIODevice::Truncate);
  while (ok && !ulaz.atEnd()) {
    const QByteArray komad = ulaz.read(1 << 20);
    ok = !komad.isEmpty() && izlaz.write(komad) == komad.size();
  }
  ok = ok && izlaz.flush();
  if (!ok) {
    greska = ulaz.error() != QFileDevice::NoError ? ulaz.errorString() : izlaz.errorString();
    izlaz.close();
    QFile::remove(cilj);
  }
  return ok;
}

}  // namespace

IshodKompresije KompresujSqliteFajl(const QString& putanja) {
  IshodKompresije ishod;
  const auto neuspeh = [&ishod](const QString& razlog) {
    ishod.greska = razlog;
    return ishod;
  };
  const auto zauzeta = [&ishod] {
    ishod.zauzeta = true;
    ishod.greska = kBazaZauzetaZaKompresiju;
    return ishod;
  };
  if (!QFileInfo(putanja).isFile()) return neuspeh(QStringLiteral("Ne postoji fajl baze podataka: ") + putanja);

  SqliteVeza original;
  if (!original.otvori(putanja)) return neuspeh(original.greska());
  // In WAL mode committed pages lie beside the file, where neither the copy
  // nor the header's counter shows them: the file goes back to the rollback
  // journal first, which SQLite allows only while nobody else has it open.
  const std::optional<QString> dnevnik = original.upit("PRAGMA journal_mode");
  if (!dnevnik && jeZauzeto(original.kod())) return zauzeta();
  if (dnevnik && dnevnik->compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0) {
    const std::optional<QString> novi = original.upit("PRAGMA journal_mode=DELETE");
    if (!novi || novi->compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0) return zauzeta();
  }

  // One consistent state under a read lock, which lets no commit through:
  // the integrity check, the backup copy and the counter the swap compares.
  // A file that SQLite cannot read at all is still copied as it is (nobody
  // can be writing to it), and that ends the repair.
  const bool citljiva = original.upit("BEGIN") && original.upit("SELECT COUNT(*) FROM sqlite_master");
  const QString necitljiva = original.greska();
  if (!citljiva && jeZauzeto(original.kod())) {
    original.upit("ROLLBACK");
    return zauzeta();
  }
  ishod.bilaOstecena = !citljiva || original.upit("PRAGMA integrity_check") != QStringLiteral("ok");
  const QByteArray stanje = brojacPromena(putanja);
  ishod.rezervnaKopija = putanja + QStringLiteral(".bak");
  QString greska;
  const bool kopirana = kopirajFajl(putanja, ishod.rezervnaKopija, greska);
  original.upit(citljiva ? "COMMIT" : "ROLLBACK");
  if (!kopirana)
    return neuspeh(QStringLiteral("Nije moguće napraviti rezervnu kopiju ") +
                   QDir::toNativeSeparators(ishod.rezervnaKopija) + QStringLiteral(": ") + greska);
  if (!citljiva) return neuspeh(necitljiva);

  // VACUUM INTO fills an empty file, made here with the owner's rights.
  const QString privremeni = putanja + QStringLiteral(".kompresija");
  QFile::remove(privremeni);
  if (!NapraviFajlVlasnika(privremeni, &greska)) return neuspeh(greska);
  const auto ukloni = qScopeGuard([&privremeni] { QFile::remove(privremeni); });
  if (!original.upit("VACUUM INTO ?", privremeni))
    return jeZauzeto(original.kod()) ? zauzeta() : neuspeh(original.greska());

  SqliteVeza kopija;
  const std::optional<QString> proveraKopije =
      kopija.otvori(privremeni) ? kopija.upit("PRAGMA integrity_check") : std::nullopt;
  if (proveraKopije != QStringLiteral("ok"))
    return neuspeh(QStringLiteral("Popravljena kopija nije ispravna: ") +
                   (proveraKopije ? *proveraKopije : kopija.greska()));

  // The swap: SQLite writes the copy over the original's pages as one
  // transaction under an exclusive lock, which the first step takes and the
  // last releases. The file stays the same file, so the connections of other
  // sessions stay valid; one inside a transaction keeps the lock from us.
  sqlite3_backup* prenos = sqlite3_backup_init(original.veza(), "main", kopija.veza(), "main");
  if (prenos == nullptr) {
    original.zapamti(SQLITE_ERROR);
    return neuspeh(original.greska());
  }
  int kod = sqlite3_backup_step(prenos, 0);
  // A commit made elsewhere since the copy was taken would be overwritten.
  if (kod == SQLITE_OK && brojacPromena(putanja) != stanje) kod = SQLITE_BUSY;
  if (kod == SQLITE_OK) kod = sqlite3_backup_step(prenos, -1);
  const int kraj = sqlite3_backup_finish(prenos);
  if (kod != SQLITE_DONE) return jeZauzeto(kod) ? zauzeta() : neuspeh(QString::fromUtf8(sqlite3_errstr(kod)));
  if (kraj != SQLITE_OK) {
    original.zapamti(kraj);
    return neuspeh(original.greska());
  }
  ishod.uspeh = true;
  return ishod;
}

}  // namespace orsek
