#pragma once

#include <QString>
#include <QStringList>

namespace orsek {

/// The list of the database chooser: the database files (".db") of the data
/// folder, read once, narrowed by a find text.
class ListaBaza {
 public:
  /// Forgets the files read (`KreirajListuBaza`), so that the next fill reads the folder.
  void isprazni();
  /// Reads the folder's database files, names without folder in name order,
  /// when none are held yet; later fills keep the names read (`PopuniListuBaza`).
  void popuni(const QString& folder);
  /// Narrows the list to names that contain the text, without regard to case;
  /// every character counts as itself. Empty text shows all.
  void postaviTrazenje(const QString& tekst) { m_trazenje = tekst; }
  /// The names shown now.
  QStringList nazivi() const;
  /// The entry to select for the working database: the last of `nazivi()`
  /// whose name occurs in its path (with letter case); -1 for none.
  int izabrani(const QString& imeBaze) const;

  /// Whether a folder holds at least one database file.
  static bool imaBaza(const QString& folder);

 private:
  QStringList m_fajlovi;
  QString m_trazenje;
};

}  // namespace orsek
