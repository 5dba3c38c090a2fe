/*
 * Wraps SQLite's C interface in a connection and a prepared statement that free their handles
 * themselves. Failures from opening, preparing and stepping all go through zapamti, so the
 * connection holds the last recorded code and message. A statement keeps a reference to its
 * connection, which must therefore outlive it.
 */
#include "foundation/SqliteVeza.h"

#include <QFile>

#include <sqlite3.h>

namespace orsek {
namespace {

// How many steps of SQLite's machine run between two questions whether to stop.
constexpr int kKorakaDoPitanja = 4096;

// A nonzero answer makes SQLite end the running statement with SQLITE_INTERRUPT.
int pitajVezu(void* prekini) {
  return (*static_cast<std::function<bool()>*>(prekini))() ? 1 : 0;
}

}  // namespace

SqliteVeza::~SqliteVeza() {
  sqlite3_close_v2(m_veza);
}

void SqliteVeza::zatvori() {
  sqlite3_close_v2(m_veza);
  m_veza = nullptr;
}

bool SqliteVeza::otvoriSa(const QString& putanja, int zastavice, int cekanjeMs) {
  zatvori();
  const int kod = sqlite3_open_v2(QFile::encodeName(putanja).constData(), &m_veza, zastavice, nullptr);
  // A failed open usually still leaves a handle; it is kept so zapamti can read its message, and
  // the next zatvori or the destructor frees it.
  if (kod != SQLITE_OK) return zapamti(kod);
  sqlite3_busy_timeout(m_veza, cekanjeMs);
  // The handler belongs to the handle, so a question set before opening, or before a reopening, is
  // installed anew here.
  postaviPrekid();
  return true;
}

qint64 SqliteVeza::procitanihStrana() const {
  int strana = 0;
  int najvise = 0;
  if (m_veza == nullptr || sqlite3_db_status(m_veza, SQLITE_DBSTATUS_CACHE_MISS, &strana, &najvise, 0) != SQLITE_OK)
    return 0;
  return strana;
}

void SqliteVeza::pitajZaPrekid(std::function<bool()> prekini) {
  m_prekini = std::move(prekini);
  postaviPrekid();
}

void SqliteVeza::postaviPrekid() {
  if (m_veza == nullptr) return;
  // SQLite keeps the address of m_prekini, not a copy; this holds because the object cannot be
  // copied and closes its handle when destroyed.
  if (m_prekini)
    sqlite3_progress_handler(m_veza, kKorakaDoPitanja, pitajVezu, &m_prekini);
  else
    sqlite3_progress_handler(m_veza, 0, nullptr, nullptr);
}

bool SqliteVeza::otvori(const QString& putanja, int cekanjeMs) {
  return otvoriSa(putanja, SQLITE_OPEN_READWRITE, cekanjeMs);
}

bool SqliteVeza::otvoriZaCitanje(const QString& putanja, int cekanjeMs) {
  return otvoriSa(putanja, SQLITE_OPEN_READONLY, cekanjeMs);
}

std::optional<QString> SqliteVeza::upit(const char* sql, const QString& parametar) {
  sqlite3_stmt* naredba = nullptr;
  int kod = sqlite3_prepare_v2(m_veza, sql, -1, &naredba, nullptr);
  const QByteArray vrednost = QFile::encodeName(parametar);
  // A null parametar binds nothing, while an empty one is bound as text. SQLITE_STATIC makes no
  // copy, so vrednost has to live until the finalize below.
  if (kod == SQLITE_OK && !parametar.isNull())
    kod = sqlite3_bind_text(naredba, 1, vrednost.constData(), static_cast<int>(vrednost.size()), SQLITE_STATIC);
  QString prvi;
  if (kod == SQLITE_OK) {
    kod = sqlite3_step(naredba);
    // The text is copied before the next step, which invalidates the column's memory.
    if (kod == SQLITE_ROW) prvi = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(naredba, 0)));
    while (kod == SQLITE_ROW) kod = sqlite3_step(naredba);
  }
  const bool uspeh = kod == SQLITE_DONE;
  // The error is read from the connection before later calls can replace it.
  if (!uspeh) zapamti(kod);
  sqlite3_finalize(naredba);
  if (!uspeh) return std::nullopt;
  return prvi;
}

bool SqliteVeza::zapamti(int kod) {
  m_kod = m_veza != nullptr ? sqlite3_extended_errcode(m_veza) : kod;
  // When the handle reports no error, the caller's code stands, so a failure is not recorded as
  // SQLITE_OK.
  if (m_kod == SQLITE_OK) m_kod = kod;
  m_greska = m_veza != nullptr ? QString::fromUtf8(sqlite3_errmsg(m_veza)) : QString::fromUtf8(sqlite3_errstr(kod));
  return false;
}

SqliteNaredba::SqliteNaredba(SqliteVeza& veza, const QString& sql) : m_veza(veza) {
  const int kod = sqlite3_prepare_v2(veza.veza(), sql.toUtf8().constData(), -1, &m_naredba, nullptr);
  if (kod != SQLITE_OK) {
    veza.zapamti(kod);
    sqlite3_finalize(m_naredba);
    m_naredba = nullptr;
  }
}

SqliteNaredba::~SqliteNaredba() {
  sqlite3_finalize(m_naredba);
}

void SqliteNaredba::vezi(int indeks, qint64 vrednost) {
  sqlite3_bind_int64(m_naredba, indeks, vrednost);
}

void SqliteNaredba::vezi(int indeks, const QVariant& vrednost) {
  if (vrednost.isNull()) {
    sqlite3_bind_null(m_naredba, indeks);
    return;
  }
  // Numbers in a QVariant are bound as text as well; the qint64 overload keeps an integer.
  const QByteArray tekst = vrednost.toString().toUtf8();
  sqlite3_bind_text(m_naredba, indeks, tekst.constData(), static_cast<int>(tekst.size()), SQLITE_TRANSIENT);
}

void SqliteNaredba::veziKolonu(int indeks, const SqliteNaredba& izvor, int kolona) {
  // The value keeps its type, blobs and NULL included; izvor must still stand on its row.
  sqlite3_bind_value(m_naredba, indeks, sqlite3_column_value(izvor.m_naredba, kolona));
}

SqliteNaredba::Korak SqliteNaredba::korak() {
  if (m_naredba == nullptr) return Korak::Greska;
  const int kod = sqlite3_step(m_naredba);
  if (kod == SQLITE_ROW) return Korak::Red;
  if (kod == SQLITE_DONE) return Korak::Kraj;
  m_veza.zapamti(kod);
  return Korak::Greska;
}

void SqliteNaredba::ponovo() {
  // SQLite refuses new bindings on a stepped statement until it is reset. After the clearing, a
  // parameter not bound again is NULL.
  sqlite3_reset(m_naredba);
  sqlite3_clear_bindings(m_naredba);
}

qint64 SqliteNaredba::ceoBroj(int kolona) const {
  return sqlite3_column_int64(m_naredba, kolona);
}

QString SqliteNaredba::tekst(int kolona) const {
  // Columns count from 0, unlike parameters; NULL gives an empty text.
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_naredba, kolona)));
}

int SqliteNaredba::brojKolona() const {
  return sqlite3_column_count(m_naredba);
}

}  // namespace orsek
