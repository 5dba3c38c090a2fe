// Every writer of a file the user keeps, one table: each writes the file a
// chain of links finally names and keeps the links, refuses a file its owner
// made read-only, removes what a killed write of the same file left and says
// when the disk is full, all on a real file system.

#include "../presentation/export/PisciIzvestajaPomoc.h"

#include "database/Pakovanje.h"
#include "forms/FajlOPD3.h"
#include "foundation/CeoFajl.h"
#include "foundation/IniFile.h"
#include "foundation/LozinkeServera.h"
#include "foundation/Recordset.h"
#include "ioppd/FajlIOPPD.h"
#include "payments/IzvozNalogaXml.h"
#include "presentation/report/CrtacIzvestaja.h"
#include "presentation/report/DokumentIzvestaja.h"
#include "presentation/report/PisacHtml.h"
#include "presentation/report/PisacRtf.h"
#include "support/ModFajla.h"
#include "support/PunDisk.h"

#include <QDataStream>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace orsek::test {
namespace {

const QByteArray kStaro("[Staro]\nkljuc=vrednost\n");

QString izZastavice(bool uspeh, const QString& greska) {
  return uspeh ? QString() : greska;
}

using Pisac = PisacFajla;

const std::vector<Pisac>& pisci() {
  static const QTemporaryDir izvori;
  static const std::vector<Pisac> ostali{
      {"xlsx of the other layout",
       [](const QString& put) { return RazlogIzvoza(ExportUExcelSSS(TabelaPrimera(), put, false)); }},
      {"IOPPD text",
       [](const QString& put) {
         QString g;
         return izZastavice(
             SnimiIOPPDFajl(put, Recordset(),
                            {QStringLiteral("02999999"), QStringLiteral("2025"), QStringLiteral("05")}, g),
             g);
       }},
      {"IOPPD workbook",
       [](const QString& put) {
         QString g;
         return izZastavice(
             SnimiIOPPDExcel(put, Recordset(),
                             {QStringLiteral("02999999"), QStringLiteral("2025"), QStringLiteral("05")}, g),
             g);
       }},
      {"OPD3 text",
       [](const QString& put) {
         QString g;
         return izZastavice(SnimiOPD3Fajl(put, Recordset(), {QStringLiteral("02999999"), QStringLiteral("2024")}, g),
                            g);
       }},
      {"OPD3 workbook",
       [](const QString& put) {
         QString g;
         return izZastavice(SnimiOPD3Excel(put, Recordset(), {QStringLiteral("02999999"), QStringLiteral("2024")}, g),
                            g);
       }},
      {"payment orders",
       [](const QString& put) {
         QString g;
         return izZastavice(SnimiFajlNaloga(put, QByteArray(32 * 1024, 'n'), g), g);
       }},
      {"backup archive",
       [](const QString& put) {
         const QString baza = izvori.filePath(QStringLiteral("Firma.db"));
         if (!QFileInfo::exists(baza)) {
           QByteArray sadrzaj;
           for (int i = 0; i < 4000; ++i) sadrzaj += QByteArray::number(i * 7919) + ',';
           UpisiFajl(baza, sadrzaj);
         }
         QString g;
         return izZastavice(Pakuj(put, baza, &g), g);
       }},
  };
  static const std::vector<Pisac> p = [] {
    std::vector<Pisac> svi = PisciTemelja();
    for (const std::vector<Pisac>& deo : {PisciIzvestaja(), ostali}) svi.insert(svi.end(), deo.begin(), deo.end());
    return svi;
  }();
  return p;
}

QStringList imena(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool jeVeza(const QString& putanja) {
  return QFileInfo(putanja).isSymLink();
}

void veza(const QString& cilj, const QString& ime) {
  ASSERT_EQ(::symlink(QFile::encodeName(cilj).constData(), QFile::encodeName(ime).constData()), 0);
}

// A link, a chain of two and a link to a file not yet made: each writer
// writes the file the chain ends in, and every link stays a link.
TEST(PisciFajlova, EveryWriterWritesTheFileALinkFinallyNamesAndKeepsTheLinks) {
  enum class Vrsta { Jedna, Lanac, Visi };
  for (const Pisac& p : pisci()) {
    for (Vrsta v : {Vrsta::Jedna, Vrsta::Lanac, Vrsta::Visi}) {
      SCOPED_TRACE(std::string(p.ime) + " / " + std::to_string(static_cast<int>(v)));
      QTemporaryDir dir;
      // The real file lies in another folder, named relative to the link.
      ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pravi")));
      const QString pravi = dir.filePath(QStringLiteral("pravi/izvestaj"));
      if (v != Vrsta::Visi) UpisiFajl(pravi, kStaro);
      const QString prva = dir.filePath(QStringLiteral("veza"));
      if (v == Vrsta::Lanac) {
        veza(QStringLiteral("pravi/izvestaj"), dir.filePath(QStringLiteral("druga")));
        veza(QStringLiteral("druga"), prva);
      } else {
        veza(QStringLiteral("pravi/izvestaj"), prva);
      }
      const QStringList pre = imena(dir.path());

      ASSERT_EQ(p.pisi(prva), QString());
      EXPECT_TRUE(jeVeza(prva));
      if (v == Vrsta::Lanac) {
        EXPECT_TRUE(jeVeza(dir.filePath(QStringLiteral("druga"))));
      }
      const QByteArray novo = ProcitajFajl(pravi);
      EXPECT_FALSE(novo.isEmpty());
      EXPECT_NE(novo, kStaro);
      EXPECT_EQ(ProcitajFajl(prva), novo);
      EXPECT_EQ(imena(dir.path()), pre) << "no file took a link's place, nothing was left beside";
      EXPECT_EQ(imena(dir.filePath(QStringLiteral("pravi"))), QStringList{QStringLiteral("izvestaj")});
    }
  }
}

// A file its owner made read-only is refused, by name, and stays as it was;
// through a link too.
TEST(PisciFajlova, AReadOnlyFileIsRefusedByName) {
  for (const Pisac& p : pisci()) {
    for (const bool krozVezu : {false, true}) {
      SCOPED_TRACE(std::string(p.ime) + (krozVezu ? " through a link" : ""));
      QTemporaryDir dir;
      const QString put = dir.filePath(QStringLiteral("Zakljucan.fajl"));
      UpisiFajl(put, kStaro);
      ASSERT_EQ(::chmod(QFile::encodeName(put).constData(), 0444), 0);
      QString cilj = put;
      if (krozVezu) {
        cilj = dir.filePath(QStringLiteral("veza"));
        veza(put, cilj);
      }
      const QString greska = p.pisi(cilj);
      EXPECT_TRUE(greska.contains(QStringLiteral("samo za čitanje"))) << greska.toStdString();
      EXPECT_TRUE(greska.contains(put)) << greska.toStdString();
      EXPECT_EQ(ProcitajFajl(put), kStaro);
      EXPECT_EQ(modFajla(put), mode_t(0444));
      EXPECT_EQ(imena(dir.path()).size(), krozVezu ? 2 : 1);
    }
  }
}

/// Starts `upisa` writes of `putanja` at once in a child process and kills
/// it halfway. Writes of one file that run together each leave a partial
/// file; one after another, each would remove what the killed one left.
void ubijenUpis(const QString& putanja, int upisa = 1) {
  const pid_t dete = ::fork();
  ASSERT_GE(dete, 0);
  if (dete == 0) {
    std::vector<std::unique_ptr<CeoFajl>> fajlovi;
    for (int i = 0; i < upisa; ++i) {
      fajlovi.push_back(std::make_unique<CeoFajl>(putanja));
      if (fajlovi.back()->otvori()) fajlovi.back()->write(QByteArray(300000, 'n'));
    }
    ::raise(SIGKILL);
    ::_exit(1);
  }
  int stanje = 0;
  ASSERT_EQ(::waitpid(dete, &stanje, 0), dete);
  ASSERT_TRUE(WIFSIGNALED(stanje));
}

// What a killed write left is removed by the next write of that file; a
// write in progress of the same file and other files' partials stay.
TEST(PisciFajlova, TheNextWriteRemovesWhatAKilledWriteOfTheSameFileLeft) {
  for (const Pisac& p : pisci()) {
    SCOPED_TRACE(p.ime);
    QTemporaryDir dir;
    const QString put = dir.filePath(QStringLiteral("Plate.fajl"));
    const QString drugi = dir.filePath(QStringLiteral("Drugi.fajl"));
    UpisiFajl(put, kStaro);
    CeoFajl uToku(put);
    ASSERT_TRUE(uToku.otvori());
    ubijenUpis(put, 2);
    ubijenUpis(drugi);
    ASSERT_EQ(imena(dir.path()).size(), 5) << imena(dir.path()).join(u' ').toStdString();

    ASSERT_EQ(p.pisi(put), QString());
    QStringList ostalo = imena(dir.path());
    EXPECT_EQ(ostalo.size(), 3) << ostalo.join(u' ').toStdString();
    EXPECT_TRUE(ostalo.contains(QStringLiteral("Plate.fajl")));
    EXPECT_TRUE(ostalo.contains(QFileInfo(uToku.privremenaPutanja()).fileName())) << "a write in progress stays";
    EXPECT_EQ(ostalo.filter(QStringLiteral(".Drugi.fajl.")).size(), 1) << "another file's partial is its own writer's";
    uToku.odustani();
  }
}

// On a full disk each writer keeps the earlier file and says the disk is full.
TEST(PisciFajlova, AFullDiskIsNamed) {
  for (const Pisac& p : pisci()) {
    SCOPED_TRACE(p.ime);
    PunDisk disk(1024 * 1024);
    ORSEK_PUN_DISK(disk);
    const QString put = disk.putanja(QStringLiteral("izvestaj"));
    UpisiFajl(put, kStaro);
    disk.napuni();
    const QString greska = p.pisi(put);
    EXPECT_TRUE(greska.contains(QStringLiteral("nema prostora na disku"))) << greska.toStdString();
    EXPECT_EQ(ProcitajFajl(put), kStaro);
    EXPECT_EQ(disk.imena(), QStringList{QStringLiteral("izvestaj")});
  }
}

}  // namespace
}  // namespace orsek::test
