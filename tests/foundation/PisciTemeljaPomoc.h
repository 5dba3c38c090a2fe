#pragma once

// The writers of files the foundation has, as the tests of whole writes run
// them one after another.

#include "foundation/CeoFajl.h"
#include "foundation/IniFile.h"
#include "foundation/LozinkeServera.h"

#include <QDataStream>
#include <QFile>

#include <functional>
#include <vector>

namespace orsek::test {

/// A writer of a file: its name in a test's trace, and the writing of its
/// file at a path, which gives the reason of a failure (empty on success).
struct PisacFajla {
  const char* ime;
  std::function<QString(const QString&)> pisi;
};

/// Whole bytes, a stream, a settings file and the server passwords.
inline std::vector<PisacFajla> PisciTemelja() {
  return {
      {"bytes", [](const QString& put) { return SnimiCeoFajl(put, QByteArray(64 * 1024, 'a')); }},
      {"stream",
       [](const QString& put) {
         CeoFajl f(put);
         if (!f.otvori()) return f.greska();
         QDataStream s(&f);
         for (int i = 0; i < 20000; ++i) s << QStringLiteral("red %1").arg(i);
         return f.zavrsi() ? QString() : f.greska();
       }},
      {"settings",
       [](const QString& put) {
         IniFile ini;
         if (!ini.load(put)) return ini.errorString();
         for (int i = 0; i < 3000; ++i)
           ini.setValue(QStringLiteral("Staro"), QStringLiteral("k%1").arg(i), QStringLiteral("vrednost"));
         return ini.save(put) ? QString() : ini.errorString();
       }},
      {"server passwords",
       [](const QString& put) {
         qputenv("PGPASSFILE", QFile::encodeName(put));
         QString greska;
         for (int i = 0; i < 2000 && greska.isEmpty(); ++i)
           UpisiUPgpass(QStringLiteral("server%1").arg(i), 5432, QStringLiteral("orsek"), QStringLiteral("tajna"),
                        &greska);
         qunsetenv("PGPASSFILE");
         return greska;
       }},
  };
}

}  // namespace orsek::test
