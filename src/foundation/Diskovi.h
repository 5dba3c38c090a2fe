#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace orsek {

/// The kind of a volume, with the codes that TipDiska returns.
enum class VrstaDiska : int {
  Nepoznat = 0,       ///< cannot be determined (also a system pseudo file system), or empty path
  NemaVolumena = 1,   ///< no mounted volume holds the path
  Prenosni = 2,       ///< removable medium: flash disk, card, external drive
  Fiksni = 3,         ///< fixed disk
  Mrezni = 4,         ///< remote (network) file system
  CdRom = 5,          ///< optical disc
  RamDisk = 6,        ///< file system held in memory
  MreznaPutanja = 7,  ///< a network share path; only ItemExist uses this code
};

/// Classifies a mounted volume from its file-system type (as /proc/self/mountinfo
/// names it, compared without regard to case), whether its block device reports
/// itself removable, and its root path. Network, optical and memory file systems
/// win over the removable flag, because an optical drive or a share can sit on a
/// removable device or under /media; a volume mounted under /media or /run/media
/// is removable, since that is where the desktop mounts plugged-in media. Returns
/// Nepoznat for an empty type and for system pseudo file systems, Fiksni for any
/// other type.
VrstaDiska tipZaVolumen(const QByteArray& fsType, bool removable, const QString& root);

/// A network share mounted on this machine: its address in the form
/// //host/share and the local folder where its contents appear.
struct MrezniResurs {
  QString adresa;
  QString koren;
};

/// Whether the text names a network share rather than a local path: it begins
/// with // or two backslashes, or with smb:// (in any case).
bool jeMreznaPutanja(const QString& path);

/// Turns a network path (//host/share/rest, \\host\share\rest or
/// smb://host/share/rest) into the local path of the same item on the first of
/// the given mounted shares whose address matches host and share (without
/// regard to case, as the file-sharing protocol compares them). Returns the
/// empty text when the path names no host and share or none of the shares
/// matches; the program never mounts a share itself.
QString lokalnaPutanjaMreze(const QString& path, const QList<MrezniResurs>& resursi);

/// The type of the volume that holds the path, as a VrstaDiska code 0..6.
/// For an empty or blank path returns 0 and leaves the path alone. Otherwise a
/// relative path is taken relative to the current folder, the deepest mount
/// point containing it decides (for a path that does not exist yet, that of its
/// deepest existing folder), and the caller's variable is replaced by the root
/// path of that volume. When no mounted volume holds the path (a network path
/// whose share is not mounted, or an unreadable mount table) returns 1 and
/// leaves the path alone.
int TipDiska(QString& path);

/// Whether a file, folder or volume root exists at the path. Blanks at both
/// ends and one trailing '/' are ignored (a lone "/" stays the root); a relative
/// path is taken relative to the current folder. When the last part of the path
/// holds the wildcards * or ? (matched case-sensitively, hidden entries
/// included), returns whether anything in its folder matches. A network path is
/// looked up on the share's local mount. Returns false for an empty or blank
/// path, a missing item, and a network path whose share is not mounted.
bool ItemExist(const QString& path);

/// The root paths of the mounted volumes a user can store files on, in mount
/// order, each once: valid and ready volumes, without the system's pseudo file
/// systems, the mounts below /proc, /sys, /dev and /run (except plugged-in
/// media under /run/media), package images under /snap and squashfs, and
/// container overlay layers (an overlay counts only as the root "/"). Returns
/// an empty list when the mount table cannot be read.
QStringList LogickiDiskovi();

/// The root path of the removable volume to offer as a backup target: the last
/// removable one in the order of LogickiDiskovi, which is the one plugged in
/// most recently. The system root "/" is never offered, even when the system
/// runs from a removable device. Returns the empty text when there is none.
QString PrenosniDisk();

}  // namespace orsek
