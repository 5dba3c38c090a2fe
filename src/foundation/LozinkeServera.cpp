#include "foundation/LozinkeServera.h"

#include "foundation/CeoFajl.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

namespace orsek {
namespace {

QHash<QString, QString>& lozinke() {
  static QHash<QString, QString> mapa;
  return mapa;
}

QString kljuc(const QString& host, int port, const QString& korisnik) {
  const QString h = host.isEmpty() ? QStringLiteral("localhost") : host.toLower();
  return h + QLatin1Char('\n') + QString::number(port > 0 ? port : 5432) + QLatin1Char('\n') + korisnik;
}

// A field of the password file: ':' and '\' are written with a '\' before them.
QString poljePgpass(const QString& vrednost) {
  QString polje;
  for (const QChar c : vrednost) {
    if (c == u':' || c == u'\\') polje += u'\\';
    polje += c;
  }
  return polje;
}

// The fields of one line of the password file, escapes undone.
QStringList poljaLinije(const QString& linija) {
  QStringList polja{QString()};
  for (int i = 0; i < linija.size(); ++i) {
    if (linija[i] == u'\\' && i + 1 < linija.size()) {
      polja.back() += linija[++i];
    } else if (linija[i] == u':') {
      polja << QString();
    } else {
      polja.back() += linija[i];
    }
  }
  return polja;
}

}  // namespace

void ZapamtiLozinku(const QString& host, int port, const QString& korisnik, const QString& lozinka) {
  if (lozinka.isEmpty())
    lozinke().remove(kljuc(host, port, korisnik));
  else
    lozinke().insert(kljuc(host, port, korisnik), lozinka);
}

QString ZapamcenaLozinka(const QString& host, int port, const QString& korisnik) {
  return lozinke().value(kljuc(host, port, korisnik));
}

void ZaboraviLozinke() {
  lozinke().clear();
}

QString PutanjaPgpass() {
  const QString zadata = qEnvironmentVariable("PGPASSFILE");
  return zadata.isEmpty() ? QDir::home().filePath(QStringLiteral(".pgpass")) : zadata;
}

bool UpisiUPgpass(const QString& host, int port, const QString& korisnik, const QString& lozinka, QString* greska) {
  const QString putanja = PutanjaPgpass();
  const QString h = host.isEmpty() ? QStringLiteral("localhost") : host;
  const QString p = port > 0 ? QString::number(port) : QStringLiteral("*");
  QStringList linije;
  QFile postojeci(putanja);
  // A link whose file is not made yet names a new password file.
  if (QFileInfo::exists(StvarnaPutanja(putanja))) {
    if (!postojeci.open(QIODevice::ReadOnly)) {
      if (greska != nullptr) *greska = postojeci.errorString();
      return false;
    }
    for (const QString& linija : QString::fromUtf8(postojeci.readAll()).split(u'\n')) {
      if (linija.isEmpty()) continue;
      const QStringList polja = poljaLinije(linija);
      const bool ista = polja.size() == 5 && polja[0] == h && polja[1] == p && polja[3] == korisnik;
      if (!ista) linije << linija;
    }
  }
  linije << QStringList{poljePgpass(h), p, QStringLiteral("*"), poljePgpass(korisnik), poljePgpass(lozinka)}.join(u':');
  // The client ignores a password file that others may read; a full disk
  // must not cut the file and lose the other servers' passwords.
  const QString razlog = SnimiCeoFajl(putanja, (linije.join(u'\n') + u'\n').toUtf8());
  if (!razlog.isEmpty() && greska != nullptr) *greska = razlog;
  return razlog.isEmpty();
}

}  // namespace orsek
