#pragma once

// Files that carry a company database's name but are no sound company
// database, for the tests of what opening one must refuse: random bytes, a
// company file cut off half way, an SQLite file of another program, an
// empty file.

#include "foundation/Connection.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

#include <vector>

namespace orsek::test {

/// One kind of file that is no company database.
struct NeispravnaBaza {
  const char* opis;
  /// Writes the file at `putanja`; `ispravna` is a sound company database
  /// file to cut from. False when the file could not be made.
  bool (*napravi)(const QString& putanja, const QString& ispravna);
};

inline bool upisiFajl(const QString& putanja, const QByteArray& sadrzaj) {
  QFile f(putanja);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(sadrzaj) == sadrzaj.size();
}

inline QByteArray procitajFajl(const QString& putanja) {
  QFile f(putanja);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(nema fajla)");
}

/// Overwrites the first page of `tabela` in the SQLite file with garbage:
/// every read of that table fails, the rest of the file reads as before.
/// False when the file could not be changed.
inline bool ostetiTabelu(const QString& fajl, const QString& tabela) {
  qint64 strana = 0;
  qint64 velicina = 0;
  {
    Connection c(QStringLiteral("Provider=SQLite;Data Source=") + fajl);
    if (!c.open()) return false;
    const auto koren = c.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {tabela});
    const auto strane = c.scalar(QStringLiteral("PRAGMA page_size"));
    if (!koren || !strane) return false;
    strana = koren->toLongLong();
    velicina = strane->toLongLong();
  }
  QFile f(fajl);
  return strana > 1 && f.open(QIODevice::ReadWrite) && f.seek((strana - 1) * velicina) &&
         f.write(QByteArray(velicina, '\xA5')) == velicina;
}

inline const std::vector<NeispravnaBaza>& neispravneBaze() {
  static const std::vector<NeispravnaBaza> slucajevi = {
      {"random bytes",
       [](const QString& putanja, const QString&) {
         QByteArray bajtovi(16384, '\0');
         QRandomGenerator slucajni(13);
         for (char& b : bajtovi) b = static_cast<char>(slucajni.bounded(256));
         return upisiFajl(putanja, bajtovi);
       }},
      {"a company file cut off half way",
       [](const QString& putanja, const QString& ispravna) {
         const QByteArray cela = procitajFajl(ispravna);
         return cela.size() > 8192 && upisiFajl(putanja, cela.left(cela.size() / 2));
       }},
      {"an SQLite file of another program",
       [](const QString& putanja, const QString&) {
         Connection c(QStringLiteral("Provider=SQLite;Data Source=") + putanja);
         return c.open(OpenMode::CreateIfMissing) &&
                c.execute(QStringLiteral("CREATE TABLE Beleske (Tekst VARCHAR(100))")) &&
                c.execute(QStringLiteral("INSERT INTO Beleske VALUES ('tudje')"));
       }},
      {"an empty file", [](const QString& putanja, const QString&) { return upisiFajl(putanja, QByteArray()); }},
  };
  return slucajevi;
}

}  // namespace orsek::test
