#pragma once

#include <QByteArray>
#include <QString>

// The mark of a business year's opening under way: a small file beside the
// year's database file, made before the copy and removed once the year is
// complete. The workstation doing the work holds it under an exclusive lock
// of the file system for as long as it works; the lock goes with its process,
// so whoever finds the mark can tell work going on elsewhere (the lock is
// taken) from work cut off (nobody holds it).

namespace orsek {

class OznakaOtvaranja {
 public:
  enum class Stanje {
    Nema,        ///< there is no mark (only when it was not to be made)
    Nova,        ///< made here: this opening is the first
    Ostavljena,  ///< found without an owner: an opening was cut off
    Zauzeta,     ///< another process holds it: the opening goes on elsewhere
    Greska,      ///< the file system refused (kodGreske() says why)
  };

  /// The mark's path for a year's database file.
  static QString putanja(const QString& fajl);
  /// Whether a year's database file carries a mark.
  static bool postoji(const QString& fajl);

  /// Takes the mark of `fajl`, making it when `napravi` is set and there is none.
  OznakaOtvaranja(const QString& fajl, bool napravi);
  /// Lets the mark go; the mark itself stays.
  ~OznakaOtvaranja();
  OznakaOtvaranja(const OznakaOtvaranja&) = delete;
  OznakaOtvaranja& operator=(const OznakaOtvaranja&) = delete;

  Stanje stanje() const { return m_stanje; }
  /// Whether this process holds the mark.
  bool drzi() const { return m_fd >= 0; }
  /// The system's error number of a refusal (Greska) or of a failed write.
  int kodGreske() const { return m_kod; }

  /// What the mark says (the client and year, and the fingerprint of the
  /// emptied copy once there is one); empty when it cannot be read.
  QByteArray sadrzaj() const;
  /// Replaces what the mark says, synced to the disk. False (kodGreske())
  /// when the write fails.
  bool upisi(const QByteArray& sadrzaj);
  /// Removes the mark and lets it go.
  void ukloni();

 private:
  QString m_putanja;
  int m_fd = -1;
  int m_kod = 0;
  Stanje m_stanje = Stanje::Nema;
};

}  // namespace orsek
