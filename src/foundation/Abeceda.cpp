#include "foundation/Abeceda.h"

#include "foundation/Connection.h"

#include <QCollator>
#include <QLocale>

#include <sqlite3.h>

namespace orsek {
namespace {

// The Unicode data give Montenegrin Latin no collation of its own: it shares
// the Croatian one, which Serbian and Bosnian Latin take over as well. Both
// sides name it alike, for a Serbian locale of Montenegro reaches the
// collator of the Cyrillic script through this library.
constexpr const char* kJezik = "hr";

const QCollator& kolator() {
  // One per thread: a collator keeps state of its own while it compares.
  thread_local const QCollator k = [] {
    QCollator c{QLocale(QLocale::Croatian)};
    c.setCaseSensitivity(Qt::CaseSensitive);
    c.setNumericMode(false);
    c.setIgnorePunctuation(false);
    return c;
  }();
  return k;
}

int poAbecedi(void*, int duzinaA, const void* a, int duzinaB, const void* b) {
  return UporediPoAbecedi(QStringView(static_cast<const char16_t*>(a), duzinaA / 2),
                          QStringView(static_cast<const char16_t*>(b), duzinaB / 2));
}

}  // namespace

int UporediPoAbecedi(QStringView a, QStringView b) {
  const int r = kolator().compare(a, b);
  if (r != 0) return r;
  // The server sets texts its collation finds equal in the order of their
  // bytes in UTF-8, which is the order of their characters' codes.
  const QByteArray ua = a.toUtf8();
  const QByteArray ub = b.toUtf8();
  return ua < ub ? -1 : (ub < ua ? 1 : 0);
}

QString PoAbecedi(const QString& izraz) {
  return izraz + QStringLiteral(" COLLATE ") + kSqlAbeceda;
}

bool RegistrujAbeceduSqlite(sqlite3* baza) {
  return sqlite3_create_collation_v2(baza, kSqlAbeceda.toUtf8().constData(), SQLITE_UTF16, nullptr, poAbecedi,
                                     nullptr) == SQLITE_OK;
}

QString SqlImaAbecedu() {
  // The name is the program's own constant, a plain lower-case word.
  return QStringLiteral("(SELECT COUNT(*) FROM pg_collation WHERE collname = '%1' AND pg_collation_is_visible(oid))")
      .arg(kSqlAbeceda);
}

bool PostaviAbeceduNaServeru(Connection& konekcija, std::optional<bool> ima) {
  const QString postoji = QStringLiteral("SELECT ") + SqlImaAbecedu();
  if (!ima) {
    const std::optional<QVariant> procitano = konekcija.scalar(postoji);
    if (!procitano) return false;
    ima = procitano->toInt() > 0;
  }
  if (*ima) return true;
  // Two workstations may make it at once: the one that comes second finds it.
  if (konekcija.execute(QStringLiteral("CREATE COLLATION IF NOT EXISTS %1 (provider = icu, locale = '%2')")
                            .arg(kSqlAbeceda, QString::fromLatin1(kJezik))))
    return true;
  const Connection::Failure greska = konekcija.lastFailure();
  const std::optional<QVariant> sada = konekcija.scalar(postoji);
  if (sada && sada->toInt() > 0) return true;
  konekcija.restoreFailure(greska);
  return false;
}

}  // namespace orsek
