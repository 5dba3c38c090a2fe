#pragma once

// A connection of SQLite's own interface, for the file work the program's
// driver cannot do: the backup into a file's own pages, a read that must not
// write anything (not even a rollback), and a copy that goes on past a page
// that does not read.

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace orsek {

class SqliteVeza {
 public:
  SqliteVeza() = default;
  ~SqliteVeza();
  SqliteVeza(const SqliteVeza&) = delete;
  SqliteVeza& operator=(const SqliteVeza&) = delete;

  /// Opens an existing file for reading and writing, waiting `cekanjeMs` for
  /// another connection's lock.
  bool otvori(const QString& putanja, int cekanjeMs = 3000);
  /// Opens an existing file for reading only: nothing of it is ever written.
  bool otvoriZaCitanje(const QString& putanja, int cekanjeMs = 3000);

  /// Closes the connection; a closed one opens again with otvori().
  void zatvori();

  /// Runs a statement to its end; the first column of its first row as text
  /// (empty when it gives no row), nullopt on failure.
  std::optional<QString> upit(const char* sql, const QString& parametar = {});
  /// Runs a statement to its end; false on failure.
  bool izvrsi(const QString& sql) { return upit(sql.toUtf8().constData()).has_value(); }

  /// While a statement of this connection runs, `prekini` is asked every few
  /// thousand steps; once it answers true the statement ends as interrupted.
  /// It must not use this connection. An empty function asks nothing.
  void pitajZaPrekid(std::function<bool()> prekini);

  /// The pages of the file this connection has read from the disk so far
  /// (pages found in its cache not counted); asking runs no statement.
  qint64 procitanihStrana() const;

  /// Records a failure of an operation on this connection; always false.
  bool zapamti(int kod);

  sqlite3* veza() const { return m_veza; }
  int kod() const { return m_kod; }
  const QString& greska() const { return m_greska; }

 private:
  bool otvoriSa(const QString& putanja, int zastavice, int cekanjeMs);
  void postaviPrekid();

  sqlite3* m_veza = nullptr;
  std::function<bool()> m_prekini;
  int m_kod = 0;
  QString m_greska;
};

/// One prepared statement of a SqliteVeza, stepped row by row.
class SqliteNaredba {
 public:
  enum class Korak { Red, Kraj, Greska };

  SqliteNaredba(SqliteVeza& veza, const QString& sql);
  ~SqliteNaredba();
  SqliteNaredba(const SqliteNaredba&) = delete;
  SqliteNaredba& operator=(const SqliteNaredba&) = delete;

  bool pripremljena() const { return m_naredba != nullptr; }
  /// Binds a value to the 1-based parameter.
  void vezi(int indeks, const QVariant& vrednost);
  void vezi(int indeks, qint64 vrednost);
  /// Binds column `kolona` of another statement's current row, as it is.
  void veziKolonu(int indeks, const SqliteNaredba& izvor, int kolona);
  Korak korak();
  /// Clears the bindings and starts the statement again.
  void ponovo();
  qint64 ceoBroj(int kolona) const;
  QString tekst(int kolona) const;
  int brojKolona() const;

 private:
  SqliteVeza& m_veza;
  sqlite3_stmt* m_naredba = nullptr;
};

}  // namespace orsek
