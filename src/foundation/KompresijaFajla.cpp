#include "foundation/KompresijaFajla.h"

#include "foundation/PopravkaFajla.h"
#include "foundation/PravaPristupa.h"
#include "foundation/SqliteGreska.h"
#include "foundation/SqliteVeza.h"
#include "foundation/TokRadaNaFajlu.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <sqlite3.h>

namespace orsek {
namespace {

// How long the compaction waits for a transaction of another connection to end.
constexpr int kCekanjeMs = 3000;

bool jeZauzeto(int kod) {
  return RazvrstajSqliteGresku(kod) == SqliteGreska::Zauzeta;
}

// The file change counter of the database header, which every committed
// write changes in the rollback-journal modes; empty for an empty file.
QByteArray brojacPromena(const QString& putanja) {
  QFile fajl(putanja);
  if (!fajl.open(QIODevice::ReadOnly) || !fajl.seek(24)) return {};
  return fajl.read(4);
}

// What the bar says while a compaction works.
const QString kOpisKompresije = QStringLiteral("Kompresija baze podataka");

// The size of a file as it grows, for the bar.
std::function<qint64()> velicinaFajla(const QString& putanja) {
  return [putanja] { return QFileInfo(putanja).size(); };
}

// A byte-for-byte copy that is its owner's alone, replacing an older one;
// a copy stopped by the user is removed.
bool kopirajFajl(const QString& izvor, const QString& cilj, QString& greska, TokRadaNaFajlu& tok) {
  QFile::remove(cilj);
  if (!NapraviFajlVlasnika(cilj, &greska)) return false;
  QFile ulaz(izvor);
  QFile izlaz(cilj);
  bool ok = ulaz.open(QIODevice::ReadOnly) && izlaz.open(QIODevice::WriteOnly | QIODevice::Truncate);
  while (ok && !ulaz.atEnd() && !tok.prekinut()) {
    const QByteArray komad = ulaz.read(1 << 20);
    ok = !komad.isEmpty() && izlaz.write(komad) == komad.size();
  }
  ok = ok && izlaz.flush() && !tok.prekinut();
  if (!ok) {
    greska = tok.prekinut()                         ? kKompresijaPrekinuta
             : ulaz.error() != QFileDevice::NoError ? ulaz.errorString()
                                                    : izlaz.errorString();
    izlaz.close();
    QFile::remove(cilj);
  }
  return ok;
}

}  // namespace

IshodKompresije KompresujSqliteFajl(const QString& putanja, bool popraviOstecen, Napredak* napredak) {
  IshodKompresije ishod;
  // Made before the connections it watches, so that it outlives them.
  TokRadaNaFajlu tok(napredak);
  const auto stala = [&ishod] {
    ishod.prekinuta = true;
    ishod.greska = kKompresijaPrekinuta;
    return ishod;
  };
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

  const qint64 velicina = QFileInfo(putanja).size();
  tok.faza(0, 300, kOpisKompresije + QStringLiteral(": provera baze"));
  if (tok.prekinut()) return stala();
  SqliteVeza original;
  if (!original.otvori(putanja, kCekanjeMs)) return neuspeh(original.greska());
  tok.prati(original);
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
  const bool citljiva = original.upit("BEGIN") && original.upit("SELECT COUNT(*) FROM sqlite_master");
  if (!citljiva) {
    if (tok.prekinut()) return stala();
    const QString necitljiva = original.greska();
    const bool drugde = jeZauzeto(original.kod());
    original.upit("ROLLBACK");
    if (drugde) return zauzeta();
    ishod.bilaOstecena = true;
    return neuspeh(QStringLiteral("Iz ove baze podataka se ne može pročitati ni njen sastav, pa se ne može "
                                  "popraviti (") +
                   necitljiva + QLatin1Char(')'));
  }
  ishod.bilaOstecena = original.upit("PRAGMA integrity_check") != QStringLiteral("ok");
  // A check cut short by Stop found nothing.
  if (tok.prekinut()) {
    ishod.bilaOstecena = false;
    return stala();
  }
  if (ishod.bilaOstecena && popraviOstecen) {
    // A damaged file is not compacted in place: what reads of it goes into a
    // new file, and the damaged one is kept as it is.
    original.upit("ROLLBACK");
    original.zatvori();
    ishod.popravka = PopraviOstecenFajl(putanja, QDate::currentDate(), napredak);
    ishod.uspeh = ishod.popravka.uspeh;
    ishod.prekinuta = ishod.popravka.prekinuta;
    ishod.greska = ishod.popravka.greska;
    return ishod;
  }
  const QByteArray stanje = brojacPromena(putanja);
  // The backup copy stays only beside a finished compaction.
  const QString rezerva = putanja + QStringLiteral(".bak");
  auto bezRezerve = qScopeGuard([&rezerva] { QFile::remove(rezerva); });
  QString greska;
  tok.faza(300, 450, kOpisKompresije + QStringLiteral(": rezervna kopija"), velicinaFajla(rezerva), velicina);
  const bool kopirana = kopirajFajl(putanja, rezerva, greska, tok);
  if (tok.prekinut()) return stala();
  original.upit("COMMIT");
  if (!kopirana)
    return neuspeh(QStringLiteral("Nije moguće napraviti rezervnu kopiju ") + QDir::toNativeSeparators(rezerva) +
                   QStringLiteral(": ") + greska);

  // VACUUM INTO fills an empty file, made here with the owner's rights.
  const QString privremeni = putanja + QStringLiteral(".kompresija");
  QFile::remove(privremeni);
  if (!NapraviFajlVlasnika(privremeni, &greska)) return neuspeh(greska);
  const auto ukloni = qScopeGuard([&privremeni] { QFile::remove(privremeni); });
  tok.faza(450, 850, kOpisKompresije, velicinaFajla(privremeni), velicina);
  const bool sazeta = original.upit("VACUUM INTO ?", privremeni).has_value();
  if (tok.prekinut()) return stala();
  if (!sazeta) return jeZauzeto(original.kod()) ? zauzeta() : neuspeh(original.greska());

  tok.faza(850, 950, kOpisKompresije + QStringLiteral(": provera kopije"));
  SqliteVeza kopija;
  tok.prati(kopija);
  const std::optional<QString> proveraKopije =
      kopija.otvori(privremeni, kCekanjeMs) ? kopija.upit("PRAGMA integrity_check") : std::nullopt;
  if (tok.prekinut()) return stala();
  if (proveraKopije != QStringLiteral("ok"))
    return neuspeh(QStringLiteral("Popravljena kopija nije ispravna: ") +
                   (proveraKopije ? *proveraKopije : kopija.greska()));

  // The swap: SQLite writes the copy over the original's pages as one
  // transaction under an exclusive lock, which the first step takes and the
  // last releases. The file stays the same file, so the connections of other
  // sessions stay valid; one inside a transaction keeps the lock from us.
  // From here the work is not stopped: the bar only stands at its end.
  tok.faza(950, TokRadaNaFajlu::kKoraka, kOpisKompresije + QStringLiteral(": upis kopije"));
  original.pitajZaPrekid({});
  kopija.pitajZaPrekid({});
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
  bezRezerve.dismiss();
  ishod.rezervnaKopija = rezerva;
  ishod.uspeh = true;
  return ishod;
}

}  // namespace orsek
