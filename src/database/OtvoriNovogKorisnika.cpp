#include "database/OtvoriNovogKorisnika.h"

#include "database/PraznaBaza.h"
#include "database/RazlogKorisnika.h"
#include "foundation/BazaKompanije.h"
#include "foundation/Connection.h"
#include "foundation/ConnectionString.h"
#include "foundation/Globals.h"
#include "foundation/Paths.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/PorukaNeuspeha.h"
#include "foundation/Settings.h"
#include "foundation/SqlIdentifier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace orsek {
namespace {

const QString kNaslov = QStringLiteral("Nova firma");
const QString kNastavak = QStringLiteral(".db");

QString putanjaPrazneBaze(const SusediNovogKorisnika& p) {
  if (p.putanjaPrazneBaze) return p.putanjaPrazneBaze();
  return PutanjaPrazneBaze();
}

bool napraviPlataBlanko(const SusediNovogKorisnika& p, PitanjaKorisniku& pitanja) {
  if (p.napraviPlataBlanko) return p.napraviPlataBlanko();
  return NapraviPlataBlanko(pitanja);
}

bool napraviPraznuBazu(const SusediNovogKorisnika& p, Connection& baza, PitanjaKorisniku& pitanja) {
  if (p.napraviPraznuBazu) return p.napraviPraznuBazu(baza);
  return NapraviPraznuBazu(baza, pitanja);
}

IshodNoveBaze greska(int broj, const QString& opis) {
  IshodNoveBaze i;
  i.broj = broj;
  i.opis = opis;
  return i;
}

IshodNoveBaze greskaSistema(int broj) {
  return greska(broj, QString::fromLocal8Bit(std::strerror(broj)));
}

// Gives the finished copy the target's name without ever replacing a file of
// that name: a hard link where the file system has them, else a rename that
// refuses an existing target.
int prenesiBezZamene(const QString& privremeni, const QString& cilj, bool& premesten) {
  const QByteArray od = QFile::encodeName(privremeni);
  const QByteArray ka = QFile::encodeName(cilj);
  premesten = false;
  if (::link(od.constData(), ka.constData()) == 0) return 0;
  const int razlog = errno;
  if (razlog != EPERM && razlog != EOPNOTSUPP && razlog != ENOSYS) return razlog;
  if (::renameat2(AT_FDCWD, od.constData(), AT_FDCWD, ka.constData(), RENAME_NOREPLACE) == 0) {
    premesten = true;
    return 0;
  }
  return errno;
}

// A server database name inside SQL: only plain names get here, quoted so
// that the letter case typed is kept.
QString imeUSql(const QString& ime) {
  return QLatin1Char('"') + ime + QLatin1Char('"');
}

}  // namespace

ProveraImenaBaze ProveriImeNoveBaze(const QString& ime, bool naServeru) {
  ProveraImenaBaze p;
  // Blanks around the name would make a file that the chooser, which trims
  // the entry it hands back, could never open again.
  const QString naziv = ime.trimmed();
  if (naziv.isEmpty()) return p;
  p.stanje = ImeNoveBaze::Nedozvoljeno;
  if (naServeru) {
    if (!isSqlIdentifier(naziv)) return p;
    p.stanje = ImeNoveBaze::Ispravno;
    p.ime = naziv;
    return p;
  }
  if (naziv.contains(QLatin1Char('/')) || naziv.contains(QLatin1Char('\\')) || naziv.contains(QLatin1String("..")) ||
      naziv.startsWith(QLatin1Char('.')))
    return p;
  for (const QChar z : naziv)
    if (z.category() == QChar::Other_Control || z.category() == QChar::Other_Format) return p;
  QString osnova = naziv;
  if (osnova.endsWith(kNastavak, Qt::CaseInsensitive)) osnova.chop(kNastavak.size());
  osnova = osnova.trimmed();
  if (osnova.isEmpty()) return p;
  p.stanje = ImeNoveBaze::Ispravno;
  p.ime = osnova + kNastavak;
  return p;
}

IshodNoveBaze KopirajPraznuBazu(const QString& izvor, const QString& cilj) {
  if (QFileInfo::exists(cilj) || QFileInfo(cilj).isSymLink()) {
    IshodNoveBaze i = greskaSistema(EEXIST);
    i.postoji = true;
    return i;
  }
  QFile ulaz(izvor);
  if (!ulaz.open(QIODevice::ReadOnly)) return greska(ulaz.error(), ulaz.errorString() + QStringLiteral(": ") + izvor);

  const QFileInfo ciljInfo(cilj);
  QTemporaryFile privremeni(
      joinPath(ciljInfo.absolutePath(), QLatin1Char('.') + ciljInfo.fileName() + QStringLiteral(".XXXXXX")));
  if (!privremeni.open()) return greska(privremeni.error(), privremeni.errorString() + QStringLiteral(": ") + cilj);
  while (!ulaz.atEnd()) {
    const QByteArray komad = ulaz.read(1 << 20);
    if (komad.isEmpty() && ulaz.error() != QFileDevice::NoError) return greska(ulaz.error(), ulaz.errorString());
    if (privremeni.write(komad) != komad.size()) return greska(privremeni.error(), privremeni.errorString());
  }
  // The copy is on the disk before it takes the company's name.
  if (!privremeni.flush() || ::fsync(privremeni.handle()) != 0) return greskaSistema(errno ? errno : EIO);
  privremeni.close();

  bool premesten = false;
  const int razlog = prenesiBezZamene(privremeni.fileName(), cilj, premesten);
  if (premesten) privremeni.setAutoRemove(false);
  if (razlog != 0) {
    IshodNoveBaze i = greskaSistema(razlog);
    i.postoji = razlog == EEXIST;
    return i;
  }
  IshodNoveBaze i;
  i.uspeh = true;
  return i;
}

IshodNoveBaze NapraviBazuNaServeru(Connection& server, const QString& ime,
                                   const std::function<bool(Connection&)>& pripremi) {
  if (!isSqlIdentifier(ime)) return greska(0, QStringLiteral("Naziv baze podataka nije ispravan: ") + ime);
  const auto ima = server.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {ime});
  if (!ima && server.lastErrorNumber() != 0) return greska(server.lastErrorNumber(), server.lastErrorText());
  if (ima && ima->isValid()) {
    IshodNoveBaze i = greska(0, QStringLiteral("Baza podataka već postoji: ") + ime);
    i.postoji = true;
    return i;
  }
  // CREATE DATABASE never replaces a database: one made meanwhile by someone
  // else makes it fail.
  if (!server.execute(QStringLiteral("CREATE DATABASE ") + imeUSql(ime)))
    return greska(server.lastErrorNumber(), server.lastErrorText());

  ConnectionString cs(server.connectionString());
  cs.setValue(QStringLiteral("Initial Catalog"), ime);
  IshodNoveBaze ishod;
  {
    Connection nova(cs.toString());
    if (!nova.open())
      ishod = greska(nova.lastErrorNumber(), nova.lastErrorText());
    else if (!pripremi || !pripremi(nova))
      ishod = greska(nova.lastErrorNumber(), nova.lastErrorText().isEmpty()
                                                 ? QStringLiteral("Prazna baza podataka nije napravljena.")
                                                 : nova.lastErrorText());
    else
      ishod.uspeh = true;
    nova.close();
  }
  // Whole or not at all: a half-prepared database is no company's database.
  if (!ishod.uspeh) server.executeTolerant(QStringLiteral("DROP DATABASE IF EXISTS ") + imeUSql(ime));
  return ishod;
}

bool NoveFirmeNaServeru() {
  if (gKonekcija && gKonekcija->kind() == DbKind::Server) return true;
  // A company file open now takes its neighbours in the data folder.
  if (gKonekcija && gKonekcija->isOpen()) return false;
  const QString prefiks =
      LokalIni(QStringLiteral("GET"), QStringLiteral("OrsekBaza"), QStringLiteral("KonekcijaOrsek"));
  return !prefiks.trimmed().isEmpty() && ConnectionString(prefiks).kind() == DbKind::Server;
}

QString FolderNovihBaza() {
  return gPutBaze.trimmed().isEmpty() ? homeFolder() : gPutBaze.trimmed();
}

std::optional<QString> NapraviNovogKorisnika(PitanjaKorisniku& pitanja, const SusediNovogKorisnika& susedi) {
  const bool naServeru = NoveFirmeNaServeru();
  // A company of a server's workstation is made on the server or not at all:
  // a file made here instead would be one no other workstation sees.
  // Asked of the server itself: a session it ended shows only on its next statement.
  if (naServeru &&
      !(gKonekcija && gKonekcija->isOpen() && gKonekcija->scalar(QStringLiteral("SELECT 1")).has_value())) {
    const QString razlog = gKonekcija ? PorukaSpoljnogNeuspeha(*gKonekcija) : QString();
    pitanja.pitaj(QString::fromUtf8(kNemaVezeZaNovuFirmu) +
                      (razlog.isEmpty() || razlog == QString::fromUtf8(kVezaPrekinuta) ? QString() : u'\n' + razlog),
                  vbExclamation, kNaslov, QString());
    return std::nullopt;
  }
  for (;;) {
    // A cancelled input box is an empty answer: nothing is made, without a word.
    const QString odgovor =
        pitanja.unesiTekst(kNaslov, QString::fromUtf8(kPitanjeNoveFirme), QString()).value_or(QString());
    const ProveraImenaBaze provera = ProveriImeNoveBaze(odgovor, naServeru);
    if (provera.stanje == ImeNoveBaze::Prazno) return std::nullopt;
    if (provera.stanje == ImeNoveBaze::Nedozvoljeno) {
      pitanja.pitaj(naServeru ? QStringLiteral("Naziv baze podataka može sadržati samo slova, cifre i znak _, "
                                               "a počinje slovom ili znakom _. Unesite drugi naziv.")
                              : QStringLiteral("Naziv baze podataka ne sme sadržati znakove / i \\, dve tačke, "
                                               "kontrolne znakove ni počinjati tačkom. Unesite drugi naziv."),
                    vbExclamation, kNaslov, QString());
      continue;
    }

    QString imeBaze;
    IshodNoveBaze ishod;
    if (naServeru) {
      imeBaze = provera.ime;
      ishod = NapraviBazuNaServeru(*gKonekcija, imeBaze,
                                   [&](Connection& c) { return napraviPraznuBazu(susedi, c, pitanja); });
    } else {
      const QString folder = FolderNovihBaza();
      imeBaze = joinPath(folder, provera.ime);
      // The name was checked to hold no folder part; the file stays in the data folder all the same.
      if (QDir::cleanPath(QFileInfo(imeBaze).absolutePath()) != QDir::cleanPath(QFileInfo(folder).absoluteFilePath())) {
        pitanja.pitaj(QStringLiteral("Naziv baze podataka nije ispravan. Unesite drugi naziv."), vbExclamation, kNaslov,
                      QString());
        continue;
      }
      if (PredugackaPutanja(NajduzeImeUzBazu(imeBaze))) {
        pitanja.pitaj(kPredugackaBaza, vbExclamation, kNaslov, QString());
        continue;
      }
      const QString izvor = putanjaPrazneBaze(susedi);
      if (QFileInfo::exists(imeBaze)) {
        ishod.postoji = true;
      } else if (!QFileInfo(izvor).isFile() && !napraviPlataBlanko(susedi, pitanja)) {
        ishod = greska(ENOENT, QStringLiteral("Prazna baza podataka nije napravljena: ") + izvor);
      } else {
        ishod = KopirajPraznuBazu(izvor, imeBaze);
      }
    }

    if (ishod.postoji) {
      pitanja.pitaj(
          QStringLiteral("Baza podataka ") + provera.ime + QStringLiteral(" već postoji. Unesite drugi naziv."),
          vbExclamation, kNaslov, QString());
      continue;
    }
    // The server went away meanwhile: told in words, as before the name was asked.
    if (!ishod.uspeh && naServeru && gKonekcija && ishod.opis == gKonekcija->lastErrorText()) {
      if (const QString spoljni = PorukaSpoljnogNeuspeha(*gKonekcija); !spoljni.isEmpty()) {
        pitanja.pitaj(gKonekcija->lastErrorIsConnectionLost()
                          ? QString::fromUtf8(kNemaVezeZaNovuFirmu)
                          : QStringLiteral("Nova firma nije napravljena.\n") + spoljni,
                      vbExclamation, kNaslov, QString());
        return std::nullopt;
      }
    }
    if (!ishod.uspeh) {
      pitanja.pitaj(QStringLiteral("Greska kod otvaranja novog korisnika ") + QString::number(ishod.broj) +
                        QLatin1Char('\n') + ishod.opis,
                    vbInformation, QString(), QString());
      return std::nullopt;
    }
    pitanja.pitaj(QString::fromUtf8(kNovaFirmaOtvorena), vbInformation, programTitle(), QString());
    return imeBaze;
  }
}

}  // namespace orsek
