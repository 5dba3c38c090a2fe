#pragma once

// A small disk of its own for one test: a tmpfs mounted on a temporary
// folder, which the test fills to the last byte to see what the program's
// writers do when the disk is full. Mounting needs root (as here and in CI);
// elsewhere the test is skipped with the reason.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orsek::test {

class PunDisk {
 public:
  /// Mounts a tmpfs of `velicina` bytes; spreman() says whether it worked.
  explicit PunDisk(qint64 velicina = 512 * 1024);
  ~PunDisk();
  PunDisk(const PunDisk&) = delete;
  PunDisk& operator=(const PunDisk&) = delete;

  bool spreman() const { return m_montiran; }
  /// Why the disk could not be made.
  QString razlog() const { return m_razlog; }
  /// The disk's root folder.
  QString koren() const { return m_folder.path(); }
  /// A path on the disk.
  QString putanja(const QString& ime) const;

  /// Fills the disk until not one byte more fits.
  void napuni();
  /// Frees the disk again.
  void oslobodi();
  /// The names on the disk other than the filler, hidden files included.
  QStringList imena() const;

 private:
  QTemporaryDir m_folder;
  bool m_montiran = false;
  QString m_razlog;
};

/// Writes `sadrzaj` to `putanja` directly (the earlier file of a test).
void UpisiFajl(const QString& putanja, const QByteArray& sadrzaj);
/// The bytes of a file; empty when it cannot be read.
QByteArray ProcitajFajl(const QString& putanja);

}  // namespace orsek::test

/// Skips the test when the machine does not let it mount a disk.
#define ORSEK_PUN_DISK(disk) \
  if (!(disk).spreman()) GTEST_SKIP() << "no small disk of its own: " << (disk).razlog().toStdString()
