// What the report and export writers do with their files: each is written
// whole or not at all, and each is its owner's alone from its creation.

#include "PisciIzvestajaPomoc.h"

#include "presentation/export/IzvozTabele.h"
#include "presentation/report/CrtacIzvestaja.h"
#include "presentation/report/DokumentIzvestaja.h"
#include "presentation/report/PisacHtml.h"
#include "presentation/report/PisacRtf.h"
#include "support/ModFajla.h"
#include "support/PunDisk.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace orsek::test {
namespace {

using Pisac = PisacFajla;

// Built on the first call and shared by the tests that go through every writer.
const std::vector<Pisac>& pisci() {
  static const std::vector<Pisac> p = PisciIzvestaja();
  return p;
}

const QByteArray kStaro("the earlier file");

TEST(UpisFajlova, OnAFullDiskEveryWriterKeepsTheEarlierFileAndSaysWhy) {
  for (const Pisac& p : pisci()) {
    SCOPED_TRACE(p.ime);
    PunDisk disk;
    ORSEK_PUN_DISK(disk);
    const QString put = disk.putanja(QStringLiteral("izvestaj"));
    // The earlier file has to be written before the disk is filled, while there is still room for
    // it.
    UpisiFajl(put, kStaro);
    disk.napuni();
    // A writer returns an empty text on success and the reason on failure.
    const QString greska = p.pisi(put);
    EXPECT_FALSE(greska.isEmpty()) << "a failed write is never reported as done";
    EXPECT_TRUE(greska.contains(QStringLiteral("nema prostora na disku"))) << greska.toStdString();
    EXPECT_EQ(ProcitajFajl(put), kStaro);
    EXPECT_EQ(disk.imena(), QStringList{QStringLiteral("izvestaj")}) << "nothing of the failed write is left";
  }
}

TEST(UpisFajlova, EveryWrittenFileIsItsOwnersAlone) {
  // With this mask an ordinary new file would get 0644, so 0600 can only come from the writer
  // asking for it.
  const Umask umask(022);
  QTemporaryDir dir;
  for (const Pisac& p : pisci()) {
    SCOPED_TRACE(p.ime);
    // The writer's name is part of the file name, so no writer finds a file left by another in the
    // shared folder.
    const QString nov = dir.filePath(QString::fromLatin1(p.ime) + QStringLiteral(".nov"));
    ASSERT_EQ(p.pisi(nov), QString());
    EXPECT_EQ(modFajla(nov), mode_t(0600));
    const QString stari = dir.filePath(QString::fromLatin1(p.ime) + QStringLiteral(".stari"));
    UpisiFajl(stari, kStaro);
    ASSERT_EQ(p.pisi(stari), QString());
    EXPECT_EQ(modFajla(stari), mode_t(0600)) << "an earlier file open to others is replaced by one that is not";
  }
}

// The home folder and the report folder, made on the first export, are
// their owner's alone.
TEST(UpisFajlova, TheReportFolderIsMadeTheOwnersAlone) {
  const Umask umask(022);
  QTemporaryDir koren;
  const QByteArray staraKuca = qgetenv("ORSEK_HOME");
  // Only the path is made up here; the folder does not exist yet, so its mode is the one it gets
  // when the code under test creates it.
  const QString kuca = koren.filePath(QStringLiteral("vrkpro"));
  // Must be set before the path is asked for, so that the export lands under the temporary folder.
  qputenv("ORSEK_HOME", QFile::encodeName(kuca));
  const QString putanja = PutanjaIzvoza(QStringLiteral("Spisak radnika"), QStringLiteral("htm"));
  const IshodIzvoza ishod = ExportUHtml(TabelaPrimera(), putanja, false);
  // Put back before the assertion, which leaves the test at once when it fails and would let later
  // tests run with this home folder.
  qputenv("ORSEK_HOME", staraKuca);
  ASSERT_TRUE(ishod.uspeh) << ishod.razlog.toStdString();
  EXPECT_EQ(modFajla(kuca), mode_t(0700));
  EXPECT_EQ(modFajla(QFileInfo(putanja).absolutePath()), mode_t(0700));
  EXPECT_EQ(modFajla(putanja), mode_t(0600));
}

}  // namespace
}  // namespace orsek::test
