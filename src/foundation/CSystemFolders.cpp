/*
 * Translates the numbers Windows gives its shell folders into directories of a desktop that
 * follows the XDG layout, and gives each known number a descriptive text. A lookup strips the flag
 * bits, finds the number in a small table, takes either the fixed default place or the location Qt
 * reports, then tidies the path and creates the directory if asked. Failure is an empty string
 * throughout, so callers test for that instead of catching an error. The descriptions come from a
 * separate, longer table, so a number can have a text and still have no path.
 */
#include "foundation/CSystemFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

namespace orsek {
namespace {

// Bits above the folder number are flags of the caller's; only the create
// flag means something here.
constexpr int kFlagMask = 0xFF00;

// One row of the table, with both ways to place a folder. The pointer is not owned: it refers to a
// string literal, which Path() reads as Latin-1.
struct Folder {
  // Used when the caller does not ask for the default; Qt resolves it at each call, so it follows
  // the user's own settings.
  QStandardPaths::StandardLocation location;
  /// The default place, relative to the home folder (XDG defaults).
  const char* defaultPlace;
};

// The shell folders that have a counterpart among the desktop's standard
// locations. Roaming application data holds settings, so it maps to the
// configuration folder; local application data to the data folder.
std::optional<Folder> folderFor(int csidl) {
  // Expects a number already stripped of its flags. Two numbers may share a folder, as 5 and 12
  // do; one without a counterpart, such as 36, gives no value, which Path() turns into an empty
  // string.
  switch (csidl) {
    case 0:   // Desktop
    case 16:  // desktop folder
      return Folder{QStandardPaths::DesktopLocation, "Desktop"};
    case 2:  // the menu's programs
      return Folder{QStandardPaths::ApplicationsLocation, ".local/share/applications"};
    case 5:   // personal documents
    case 12:  // documents
      return Folder{QStandardPaths::DocumentsLocation, "Documents"};
    case 13:
      return Folder{QStandardPaths::MusicLocation, "Music"};
    case 14:
      return Folder{QStandardPaths::MoviesLocation, "Videos"};
    case 20:
      return Folder{QStandardPaths::FontsLocation, ".local/share/fonts"};
    case 26:
      return Folder{QStandardPaths::GenericConfigLocation, ".config"};
    case 28:
      return Folder{QStandardPaths::GenericDataLocation, ".local/share"};
    case 32:
      return Folder{QStandardPaths::GenericCacheLocation, ".cache"};
    case 39:
      return Folder{QStandardPaths::PicturesLocation, "Pictures"};
    case 40:
      // The empty place stands for the home folder itself; Path() checks for it so that no slash
      // is added after the home path.
      return Folder{QStandardPaths::HomeLocation, ""};
    default:
      return std::nullopt;
  }
}

// Stops at one character so that the root "/" survives, while "/home/ana/" becomes "/home/ana".
QString withoutClosingSeparator(QString path) {
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

}  // namespace

CSystemFolders::CSystemFolders() : m_enhanced(true) {}

bool CSystemFolders::Exists(int CSIDL) const {
  return FolderExists(Path(CSIDL, false, false));
}

QString CSystemFolders::Path(int CSIDL, bool Default, bool ForceCreation) const {
  if (CSIDL < 0) return {};
  // Creation can be asked for in two ways, by the argument or by a flag inside the number, so the
  // flag must be read before the mask removes it.
  const bool create = ForceCreation || (CSIDL & kCreateFlag) != 0;
  // The mask clears bits 8 to 15: 261 (0x0105) becomes 5, the documents folder.
  const std::optional<Folder> folder = folderFor(CSIDL & ~kFlagMask);
  if (!folder) return {};
  QString path;
  if (Default) {
    const QString place = QString::fromLatin1(folder->defaultPlace);
    // For a home of "/home/ana", number 13 gives "/home/ana/Music", whatever music folder the user
    // has configured.
    path = place.isEmpty() ? QDir::homePath() : QDir::homePath() + QLatin1Char('/') + place;
  } else {
    path = QStandardPaths::writableLocation(folder->location);
  }
  path = withoutClosingSeparator(QDir::cleanPath(path));
  // Qt returns an empty location when it cannot determine one, and cleaning leaves it empty.
  if (path.isEmpty()) return {};
  // mkpath() also makes missing parents. With creation asked for, a non-empty result means the
  // directory is there; without it, the path is returned whether or not it exists.
  if (create && !FolderExists(path) && !QDir().mkpath(path)) return {};
  return path;
}

// Always empty, so test the result before appending a file name: "/x" added to it would point at
// the root.
QString CSystemFolders::SysDir() const {
  return {};
}

QString CSystemFolders::TmpDir() const {
  const QString temp = QDir::tempPath();
  // The result ends in exactly one added slash or the one it had, so a file name can be appended
  // directly; paths from Path() carry none, except the root.
  return temp.endsWith(QLatin1Char('/')) ? temp : temp + QLatin1Char('/');
}

QString CSystemFolders::WinDir() const {
  return {};
}

QString CSystemFolders::Description(int CSIDL) const {
  const QString virt = QStringLiteral(" (virtual)");
  const QString user = QStringLiteral(" (current user)");
  const QString all = QStringLiteral(" (all users)");
  const QString sys = QStringLiteral(" (system)");
  // The number is matched whole, without masking: 261 gets the unknown text here although Path()
  // reads it as 5. The texts are labels in Windows terms, not usable paths.
  switch (CSIDL) {
    case 0:
      return QStringLiteral("Desktop") + virt;
    case 1:
      return QStringLiteral("Internet Explorer") + virt;
    case 2:
      return QStringLiteral("\\Start Menu\\Programs") + user;
    case 3:
      return QStringLiteral("My Computer\\Control Panel") + virt;
    case 4:
      return QStringLiteral("My Computer\\Printers") + virt;
    case 5:
      return QStringLiteral("\\My Documents") + user;
    case 6:
      return QStringLiteral("\\Favorites") + user;
    case 7:
      return QStringLiteral("\\Start Menu\\Programs\\Startup") + user;
    case 8:
      return QStringLiteral("\\Recent") + user;
    case 9:
      return QStringLiteral("\\SendTo") + user;
    case 10:
      return QStringLiteral("Recycle Bin") + virt;
    case 11:
      return QStringLiteral("\\Start Menu") + user;
    case 12:
      return QStringLiteral("My Documents") + virt;
    case 13:
      return QStringLiteral("\\My Documents\\My Music") + user;
    case 14:
      return QStringLiteral("\\My Documents\\My Video") + user;
    case 16:
      return QStringLiteral("\\Desktop") + user;
    case 17:
      return QStringLiteral("My Computer") + virt;
    case 18:
      return QStringLiteral("Network Neighborhood") + virt;
    case 19:
      return QStringLiteral("\\NetHood") + user;
    case 20:
      return QStringLiteral("C:\\Windows\\Fonts") + sys;
    case 21:
      return QStringLiteral("\\Templates") + user;
    case 22:
      return QStringLiteral("\\Start Menu") + all;
    case 23:
      return QStringLiteral("\\Start Menu\\Programs") + all;
    case 24:
      return QStringLiteral("\\Start Menu\\Programs\\Startup") + all;
    case 25:
      return QStringLiteral("\\Desktop") + all;
    case 26:
      return QStringLiteral("\\Application Data") + user;
    case 27:
      return QStringLiteral("\\PrintHood") + user;
    case 28:
      return QStringLiteral("\\Local Settings\\Application Data") + user;
    case 29:
      return QStringLiteral("Nonlocalized Startup group") + user;
    case 30:
      return QStringLiteral("Nonlocalized Startup group") + all;
    case 31:
      return QStringLiteral("\\Favorites") + all;
    case 32:
      return QStringLiteral("\\Temporary Internet Files") + user;
    case 33:
      return QStringLiteral("\\Cookies") + user;
    case 34:
      return QStringLiteral("\\Local Settings\\History") + user;
    case 35:
      return QStringLiteral("\\Application Data") + all;
    case 36:
      return QStringLiteral("C:\\Windows") + sys;
    case 37:
      return QStringLiteral("C:\\Windows\\System") + sys;
    case 38:
      return QStringLiteral("C:\\Program Files") + sys;
    case 39:
      return QStringLiteral("\\My Documents\\My Pictures") + user;
    case 40:
      return QStringLiteral("\\{username}") + user;
    case 41:
      return QStringLiteral("x86 system directory on RISC");
    case 42:
      return QStringLiteral("x86 Program Files folder on RISC");
    case 43:
      return QStringLiteral("C:\\Program Files\\Common") + sys;
    case 44:
      return QStringLiteral("x86 Program Files Common folder on RISC");
    case 45:
      return QStringLiteral("\\Templates") + all;
    case 46:
      return QStringLiteral("\\Documents") + all;
    case 47:
      return QStringLiteral("\\Start Menu\\Programs\\Administrative Tools") + all;
    case 48:
      return QStringLiteral("\\Start Menu\\Programs\\Administrative Tools") + user;
    case 49:
      return QStringLiteral("Network and Dial-up Connections");
    case 53:
      return QStringLiteral("\\Documents\\My Music") + all;
    case 54:
      return QStringLiteral("\\Documents\\My Pictures") + all;
    case 55:
      return QStringLiteral("\\Documents\\My Video") + all;
    case 56:
      return QStringLiteral("C:\\Windows\\Resources") + sys;
    case 57:
      return QStringLiteral("C:\\Windows\\Resources\\{LCID}") + sys;
    case 58:
      return QStringLiteral("Links to OEM specific apps") + all;
    case 59:
      return QStringLiteral("\\Local Settings\\Application Data\\Microsoft\\CD Burning") + user;
    case 61:
      return QStringLiteral("Computers Near Me") + virt;
    case kCreateFlag:
      return QStringLiteral("Combine with any other CSIDL to force ") +
             QStringLiteral("the creation of the associated folder.");
    // Also catches the gaps in the numbering, such as 15, 50 to 52 and 60.
    default:
      return QStringLiteral("{unknown constant}");
  }
}

QString CSystemFolders::TrimNull(const QString& StrZ) const {
  // A QString may hold zero characters inside its length, so the text is cut at the first: "ab", a
  // zero and "cd" give "ab", and a leading zero gives an empty string.
  const qsizetype nul = StrZ.indexOf(QChar(u'\0'));
  return nul < 0 ? StrZ : StrZ.left(nul);
}

bool CSystemFolders::FolderExists(const QString& path) {
  // A regular file of that name does not count, so Path() then tries to create the directory,
  // fails and returns an empty string.
  return !path.isEmpty() && QFileInfo(path).isDir();
}

}  // namespace orsek
