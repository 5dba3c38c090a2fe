#pragma once

// Files that users keep are written whole or not at all. A full disk, a size
// limit or a killed process must never leave an empty or cut file in place of
// the earlier one: the bytes go to a new file beside the target, every write,
// the sync and the close are checked, and only then does the new file take
// the target's name in one step.
//
// Every file the program writes goes through CeoFajl, also those a library
// writes by name (workbooks, archives): it alone knows where the file really
// is (the file a chain of links ends in), which file it may not replace (one
// its owner made read-only) and which hidden partial files a killed write of
// the same file left behind.

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <vector>

namespace orsek {

/// The reason of a failed file operation for the error `kod` (errno):
/// "nema prostora na disku" when the disk or the user's quota is full,
/// otherwise the system's own text.
QString RazlogGreskeFajla(int kod);

/// Whether the disk that holds `folder` has no room left for the user.
bool NemaMestaNaDisku(const QString& folder);

/// The file that `putanja` finally names: the end of a chain of links, also
/// when that end does not exist yet; `putanja` itself when it is no link.
QString StvarnaPutanja(const QString& putanja);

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
    /// The file keeps the earlier file's rights; a new one is its owner's
    /// alone (settings files that the user may have shared with others).
    KaoPostojeci,
  };

  explicit CeoFajl(const QString& putanja, Prava prava = Prava::Vlasnika);
  ~CeoFajl() override;
  CeoFajl(const CeoFajl&) = delete;
  CeoFajl& operator=(const CeoFajl&) = delete;

  /// Makes the temporary file beside the target, after removing the partial
  /// files that killed writes of the same target left. False with the reason
  /// in greska() when it cannot be made or the target is read-only.
  bool otvori();
  /// Checks that every write succeeded, syncs and closes the file and puts
  /// it in place of the target. False with the reason in greska() otherwise;
  /// the earlier file then stays and the temporary file is gone.
  bool zavrsi();
  /// Drops what was written; the earlier file stays.
  void odustani();

  /// For a library that writes a file only by its name: the temporary file's
  /// path (after otvori()). The library writes it or puts its own file in its
  /// place; zavrsi() then syncs it and puts it in place of the target.
  QString privremenaPutanja() const;
  /// Records that the library writing privremenaPutanja() failed with `opis`
  /// (its own words) and `kod` (errno at the failure, 0 when unknown). The
  /// reason becomes the full disk when that is what it was.
  void neuspehBiblioteke(const QString& opis, int kod = 0);

  /// Why the last step failed ("nema prostora na disku", ...); empty when none did.
  QString greska() const { return m_greska; }
  /// The path written: the file the target's links finally name.
  QString putanja() const { return m_putanja; }

  bool seek(qint64 pozicija) override;

 protected:
  qint64 readData(char* podaci, qint64 najvise) override;
  qint64 writeData(const char* podaci, qint64 duzina) override;

 private:
  friend QString ZavrsiZajedno(const std::vector<CeoFajl*>& fajlovi);

  bool neuspeh(int kod);
  bool zatvori();
  bool postavi();
  void ukloniPrivremeni();
  void ukloniOstatke() const;

  QString m_putanja;
  Prava m_prava;
  QByteArray m_privremeni;
  int m_fd = -1;
  int m_kod = 0;
  bool m_poImenu = false;
  QString m_greska;
};

/// Writes `sadrzaj` to `putanja` whole or not at all (CeoFajl). Empty text on
/// success, else the reason; the earlier file then stays as it was.
QString SnimiCeoFajl(const QString& putanja, const QByteArray& sadrzaj,
                     CeoFajl::Prava prava = CeoFajl::Prava::Vlasnika);

/// Puts several open files in place together (files that are read as one,
/// such as a pair of exported tables): each is finished first, and only when
/// all are whole do they take their names; when one cannot, the files placed
/// before it get their earlier content back. Empty text on success, else the
/// reason naming the file; then every earlier file stays as it was.
QString ZavrsiZajedno(const std::vector<CeoFajl*>& fajlovi);

}  // namespace orsek
