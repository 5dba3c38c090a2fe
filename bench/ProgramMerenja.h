#pragma once

// What every benchmark program shares: a home folder of its own, so that no
// settings of the user are read or written, the Qt application, and the
// engine names the result tables print.

#include "foundation/ConnectionString.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace orsek::bench {

/// The engine's name in a result table.
inline const char* nazivBaze(DbKind kind) { return kind == DbKind::Server ? "PostgreSQL" : "SQLite"; }

/// The program a benchmark runs in: ORSEK_HOME points into a temporary folder
/// before the application is made, and both live as long as this object.
class ProgramMerenja {
 public:
  ProgramMerenja(int& argc, char** argv) : m_kuca(postaviKucu()), m_app(argc, argv) {}

 private:
  static QString postaviKucu() {
    static QTemporaryDir kuca;
    qputenv("ORSEK_HOME", kuca.path().toUtf8());
    return kuca.path();
  }

  QString m_kuca;
  QCoreApplication m_app;
};

}  // namespace orsek::bench
