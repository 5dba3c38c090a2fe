#pragma once

// Files that users keep are written whole or not at all. A full disk, a size
// limit or a killed process must never leave an empty or cut file in place of
// the earlier one: the bytes go to a new file beside the target, every write,
// the sync and the close are checked, and only then does the new file take
// the target's name in one step.

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace orsek {

/// The reason of a failed file operation for the error `kod` (errno):
/// "nema prostora na disku" when the disk or the user's quota is full,
/// otherwise the system's own text.
QString RazlogGreskeFajla(int kod);

/// A file written whole or not at all. Writers (streams, the PDF writer, the
/// XML writer) write into it as into any device; zavrsi() then puts it in
/// place of the target. Until then, and whenever anything failed, the earlier
/// file stays as it was; an unfinished temporary file is removed when the
/// object goes.
class CeoFajl : public QIODevice {
 public:
  enum class Prava {
    /// The file is its owner's alone (0600) from its creation.
    Vlasnika,
    /// The file keeps the earlier file's rights; a new one gets the usual
    /// rights of the user's umask (settings files shared with others).
    KaoPostojeci,
  };

  explicit CeoFajl(const QString& putanja, Prava prava = Prava::Vlasnika);
  ~CeoFajl() override;
  CeoFajl(const CeoFajl&) = delete;
  CeoFajl& operator=(const CeoFajl&) = delete;

  /// Makes the temporary file beside the target. False with the reason in
  /// greska() when it cannot be made.
  bool otvori();
  /// Checks that every write succeeded, syncs and closes the file and puts
  /// it in place of the target. False with the reason in greska() otherwise;
  /// the earlier file then stays and the temporary file is gone.
  bool zavrsi();
  /// Drops what was written; the earlier file stays.
  void odustani();

  /// Why the last step failed ("nema prostora na disku", ...); empty when none did.
  QString greska() const { return m_greska; }
  /// The target's path.
  QString putanja() const { return m_putanja; }

  bool seek(qint64 pozicija) override;

 protected:
  qint64 readData(char* podaci, qint64 najvise) override;
  qint64 writeData(const char* podaci, qint64 duzina) override;

 private:
  bool neuspeh(int kod);
  void ukloniPrivremeni();

  QString m_putanja;
  Prava m_prava;
  QByteArray m_privremeni;
  int m_fd = -1;
  int m_kod = 0;
  QString m_greska;
};

/// Writes `sadrzaj` to `putanja` whole or not at all (CeoFajl). Empty text on
/// success, else the reason; the earlier file then stays as it was.
QString SnimiCeoFajl(const QString& putanja, const QByteArray& sadrzaj, CeoFajl::Prava prava = CeoFajl::Prava::Vlasnika);

/// Puts a finished temporary file (one a library wrote itself) in place of
/// `putanja` in one step. Empty text on success, else the reason; the
/// temporary file is then removed.
QString ZameniFajl(const QString& privremeni, const QString& putanja);

}  // namespace orsek
