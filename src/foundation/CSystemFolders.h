#pragma once

#include <QString>

namespace orsek {

/// Where the desktop keeps the user's standard folders, asked for by the
/// shell folder numbers (CSIDL values) that the program's callers know. The
/// folders this system has (desktop, documents, music, videos, pictures, the
/// menu's applications, fonts, configuration, data, cache, home) come from
/// the desktop's standard locations; the others (virtual folders, folders of
/// all users, of the Windows installation) are unknown here and give the
/// empty text. A self-contained component: nothing in the program creates it.
class CSystemFolders {
 public:
  /// The flag that asks Path to create a missing folder, or-ed into a number.
  static constexpr int kCreateFlag = 0x8000;

  CSystemFolders();

  /// True: the folder's current and default locations can both be given and
  /// a missing folder can be created (what the newer shell call offered).
  bool Enhanced() const { return m_enhanced; }

  /// True when the folder of that number is known and exists.
  bool Exists(int CSIDL) const;

  /// The folder's path, without a closing separator: with `Default` the
  /// folder's default place under the home folder, else where the desktop
  /// puts it now (user settings and XDG variables included). With
  /// `ForceCreation` (or the create flag in the number) a missing folder is
  /// created first. The empty text for a number this system has no folder
  /// for, or when the folder cannot be created.
  QString Path(int CSIDL, bool Default = false, bool ForceCreation = false) const;

  /// There is no Windows system folder here: always the empty text.
  QString SysDir() const;
  /// The folder for temporary files, with its closing separator.
  QString TmpDir() const;
  /// There is no Windows folder here: always the empty text.
  QString WinDir() const;

  /// A readable description of the number ("Desktop (virtual)",
  /// "\My Documents (current user)", ...); "{unknown constant}" for numbers
  /// that name no folder, a folder number with the create flag included.
  QString Description(int CSIDL) const;

  /// The text up to its first NUL character; the whole text when it has none.
  QString TrimNull(const QString& StrZ) const;

 private:
  static bool FolderExists(const QString& path);

  bool m_enhanced;
};

}  // namespace orsek
