// The workstation's script of the README's office steps, run by the shells a
// Debian user meets (sh, which is dash there, and bash) with the password on
// its standard input, against a home folder of its own under a usual umask:
// what it writes into ~/.pgpass, the data folder and the settings, with what
// rights, and what it does with an empty password.
#include "support/ModFajla.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifndef ORSEK_README
#error "ORSEK_README must name the README (tests/app/CMakeLists.txt)"
#endif

namespace orsek {
namespace {

using namespace Qt::StringLiterals;

struct Ishod {
  int kod = -1;
  QString greske;
};

// The script run by `ljuska` as the README runs it, from Orsek's folder, in
// the home folder `kuca`, the password typed as `unos`.
Ishod pokreni(const QString& ljuska, const QString& kuca, const QString& unos,
              const QStringList& argumenti = {u"server.kancelarija"_s, u"5433"_s}) {
  QProcess proces;
  QProcessEnvironment okruzenje = QProcessEnvironment::systemEnvironment();
  okruzenje.insert(u"HOME"_s, kuca);
  okruzenje.remove(u"ORSEK_HOME"_s);
  proces.setProcessEnvironment(okruzenje);
  proces.setWorkingDirectory(QFileInfo(QStringLiteral(ORSEK_README)).absolutePath());
  proces.start(ljuska, QStringList{u"scripts/radna-stanica.sh"_s} + argumenti);
  if (!proces.waitForStarted()) return {};
  proces.write(unos.toUtf8());
  proces.closeWriteChannel();
  if (!proces.waitForFinished(60000)) return {};
  return {proces.exitCode(), QString::fromUtf8(proces.readAllStandardError())};
}

QString procitaj(const QString& putanja) {
  QFile f(putanja);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : u"<missing>"_s;
}

class SkriptaRadneStanice : public ::testing::TestWithParam<const char*> {
 protected:
  QString ljuska() const { return QString::fromLatin1(GetParam()); }
  QString kuca() const { return m_kuca.path(); }
  QString fajl(const QString& ime) const { return QDir(kuca()).filePath(ime); }

  test::Umask m_maska{022};
  QTemporaryDir m_kuca;
};

TEST_P(SkriptaRadneStanice, KeepsThePasswordEscapedAndMakesEverythingTheUsersAlone) {
  // An older folder open to others, as the README's earlier steps made it.
  ASSERT_TRUE(QDir().mkpath(fajl(u"vrkpro"_s)));
  ASSERT_TRUE(QFile::setPermissions(fajl(u"vrkpro"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                           QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                           QFile::ExeOther));
  const Ishod prvi = pokreni(ljuska(), kuca(), u"Taj:na\\lozinka 1\n"_s);
  ASSERT_EQ(prvi.kod, 0) << prvi.greske.toStdString();
  EXPECT_EQ(procitaj(fajl(u".pgpass"_s)), u"server.kancelarija:5433:*:plate:Taj\\:na\\\\lozinka 1\n"_s);
  EXPECT_EQ(
      procitaj(fajl(u"vrkpro/vrklokal.ini"_s)),
      u"[OrsekBaza]\nPutBazePlata=%1/vrkpro/podaci\n"
      "KonekcijaOrsek=Provider=PostgreSQL;Data Source=server.kancelarija,5433;User ID=plate;Initial Catalog=\n"
      "ImeBazePlata=plate_firma\n\n[Vrk ProBaza]\n"
      "SisBaza=Provider=PostgreSQL;Data Source=server.kancelarija,5433;User ID=plate;Initial Catalog=plate_sistem\n"_s
          .arg(kuca()));
  EXPECT_TRUE(QFileInfo(fajl(u"vrkpro/podaci"_s)).isDir());
  EXPECT_EQ(test::nisuSamoVlasnika(fajl(u"vrkpro"_s)), QStringList());
  EXPECT_EQ(test::modFajla(fajl(u".pgpass"_s)), 0600u);

  // A new password of the same server replaces its line; other servers' stay.
  {
    QFile pgpass(fajl(u".pgpass"_s));
    ASSERT_TRUE(pgpass.open(QIODevice::Append));
    pgpass.write("drugi:5432:*:plate:druga\n");
  }
  const Ishod drugi = pokreni(ljuska(), kuca(), u"nova\n"_s);
  ASSERT_EQ(drugi.kod, 0) << drugi.greske.toStdString();
  EXPECT_EQ(procitaj(fajl(u".pgpass"_s)), u"drugi:5432:*:plate:druga\nserver.kancelarija:5433:*:plate:nova\n"_s);
  EXPECT_EQ(test::modFajla(fajl(u".pgpass"_s)), 0600u);
  EXPECT_TRUE(QDir(kuca()).entryList({u".pgpass.*"_s}, QDir::Files | QDir::Hidden).isEmpty()) << "no leftovers";
}

// An empty password (Enter alone, or no input at all) and a server or port
// that cannot stand in the files are refused in words, and nothing is written.
TEST_P(SkriptaRadneStanice, RefusesAnEmptyPasswordAndABadServerAndWritesNothing) {
  struct Slucaj {
    const char* opis;
    QString unos;
    QStringList argumenti;
    const char* poruka;
  };
  const Slucaj slucajevi[] = {
      {"Enter alone", u"\n"_s, {u"server.kancelarija"_s, u"5432"_s}, "Lozinka je prazna"},
      {"no input", QString(), {u"server.kancelarija"_s, u"5432"_s}, "Lozinka je prazna"},
      {"a server that adds keys", u"lozinka\n"_s, {u"srv;Port=1"_s, u"5432"_s}, "nije ime ni adresa servera"},
      {"a port that is no number", u"lozinka\n"_s, {u"server.kancelarija"_s, u"54x"_s}, "nije broj"},
      {"no port", u"lozinka\n"_s, {u"server.kancelarija"_s}, "Upotreba"},
      {"an option for a server", u"lozinka\n"_s, {u"-h"_s, u"5432"_s}, "Server \"-h\" nije ime ni adresa"},
      {"a label ending in a hyphen", u"lozinka\n"_s, {u"srv-.kancelarija"_s, u"5432"_s}, "nije ime ni adresa"},
      {"an IPv6 address", u"lozinka\n"_s, {u"::1"_s, u"5432"_s}, "je IPv6 adresa"},
      {"a port out of range", u"lozinka\n"_s, {u"server.kancelarija"_s, u"99999"_s}, "nije između 1 i 65535"},
      {"port zero", u"lozinka\n"_s, {u"server.kancelarija"_s, u"0"_s}, "nije između 1 i 65535"},
      {"a misspelt mode",
       u"lozinka\n"_s,
       {u"server.kancelarija"_s, u"5432"_s, u"verify_full"_s},
       "SSL Mode \"verify_full\" (treći argument) nije ispravan; dozvoljeni su disable, allow, prefer, require, "
       "verify-ca i verify-full"},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    const Ishod ishod = pokreni(ljuska(), kuca(), s.unos, s.argumenti);
    EXPECT_NE(ishod.kod, 0);
    EXPECT_TRUE(ishod.greske.contains(QString::fromUtf8(s.poruka))) << ishod.greske.toStdString();
    EXPECT_EQ(QDir(kuca()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
  }
}

// A re-run (the way to store a changed password) rewrites only the script's
// own keys: the encryption the office chose and every other setting stay, a
// mode given as the third argument is written into both connections, and a
// misspelt mode in the settings is refused with nothing changed.
TEST_P(SkriptaRadneStanice, ARerunKeepsTheModeAndEverySettingItDoesNotOwn) {
  const QString ini = fajl(u"vrkpro/vrklokal.ini"_s);
  const Ishod prvi = pokreni(ljuska(), kuca(), u"prva\n"_s, {u"server.kancelarija"_s, u"5433"_s, u"verify-full"_s});
  ASSERT_EQ(prvi.kod, 0) << prvi.greske.toStdString();
  const QString sPrvim = procitaj(ini);
  EXPECT_TRUE(sPrvim.contains(u"User ID=plate;SSL Mode=verify-full;Initial Catalog=\n"_s)) << sPrvim.toStdString();
  EXPECT_TRUE(sPrvim.contains(u"User ID=plate;SSL Mode=verify-full;Initial Catalog=plate_sistem\n"_s))
      << sPrvim.toStdString();

  // The program's own settings added since, as the program writes them.
  {
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("\n[Serveri]\n0=server.kancelarija,5433\n");
  }
  const Ishod drugi = pokreni(ljuska(), kuca(), u"druga\n"_s);
  ASSERT_EQ(drugi.kod, 0) << drugi.greske.toStdString();
  EXPECT_EQ(procitaj(ini), sPrvim + u"\n[Serveri]\n0=server.kancelarija,5433\n"_s);

  const Ishod treci = pokreni(ljuska(), kuca(), u"treca\n"_s, {u"server.kancelarija"_s, u"5433"_s, u"require"_s});
  ASSERT_EQ(treci.kod, 0) << treci.greske.toStdString();
  QString sTrecim = sPrvim + u"\n[Serveri]\n0=server.kancelarija,5433\n"_s;
  EXPECT_EQ(procitaj(ini), sTrecim.replace(u"verify-full"_s, u"require"_s));

  QString pogresan = procitaj(ini);
  pogresan.replace(u"SSL Mode=require;Initial Catalog=plate_sistem"_s,
                   u"SSL Mode=verfy;Initial Catalog=plate_sistem"_s);
  pogresan.replace(u"SSL Mode=require;Initial Catalog=\n"_s, u"Initial Catalog=\n"_s);
  {
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(pogresan.toUtf8());
  }
  const QString pgpass = procitaj(fajl(u".pgpass"_s));
  const Ishod cetvrti = pokreni(ljuska(), kuca(), u"cetvrta\n"_s);
  EXPECT_NE(cetvrti.kod, 0);
  EXPECT_TRUE(cetvrti.greske.contains(u"SSL Mode \"verfy\""_s) && cetvrti.greske.contains(u"verify-full"_s))
      << cetvrti.greske.toStdString();
  EXPECT_EQ(procitaj(ini), pogresan);
  EXPECT_EQ(procitaj(fajl(u".pgpass"_s)), pgpass);
}

INSTANTIATE_TEST_SUITE_P(Ljuske, SkriptaRadneStanice, ::testing::Values("/bin/sh", "/bin/bash"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return QFileInfo(QString::fromLatin1(info.param)).fileName().toStdString();
                         });

}  // namespace
}  // namespace orsek
