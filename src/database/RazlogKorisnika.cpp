/*
 * Sorts failures the user can put right from the rest: an error number, a connection's first
 * recorded error or a path goes in, and no match gives an empty text or false.
 */
#include "database/RazlogKorisnika.h"

#include "foundation/CeoFajl.h"
#include "foundation/Connection.h"

#include <QFile>

#include <cerrno>

#include <sqlite3.h>

namespace orsek {

QString RazlogKorisnikaSistema(int kod) {
  switch (kod) {
    case ENOSPC:
    case EDQUOT:
      return RazlogGreskeFajla(kod);
    case ENAMETOOLONG:
      return kPredugackiNaziv;
    case EACCES:
    case EPERM:
      return QStringLiteral("nemate pravo upisa u taj folder");
    case EROFS:
      return QStringLiteral("disk je samo za čitanje");
    default:
      return {};
  }
}

QString RazlogKorisnikaBaze(const Connection& konekcija) {
  if (konekcija.errors().isEmpty()) return {};
  // An SQLite extended code keeps its primary code in the low byte, hence the mask; text that is
  // no number becomes 0 and matches nothing.
  const QString kod = konekcija.errors().front().sqlState;
  // SQLSTATE class 53 on the server: disk_full is 53100.
  const bool pun =
      konekcija.kind() == DbKind::Server ? kod == QLatin1String("53100") : (kod.toInt() & 0xff) == SQLITE_FULL;
  return pun ? RazlogGreskeFajla(ENOSPC) : QString();
}

bool PredugackaPutanja(const QString& putanja) {
  // The limits count encoded bytes, not characters: in UTF-8 130 letters "č" take 260 bytes, over
  // 255.
  const QByteArray bajtovi = QFile::encodeName(putanja);
  if (bajtovi.size() > 4095) return true;
  for (const QByteArray& deo : bajtovi.split('/'))
    if (deo.size() > 255) return true;
  return false;
}

}  // namespace orsek
