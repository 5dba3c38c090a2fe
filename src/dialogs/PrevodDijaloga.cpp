/*
 * Supplies the wording of Qt's standard dialogs in two layers. A fixed table maps a pair of Qt
 * context and English source text to the program's own words, and translate() looks the pair up
 * each time Qt asks. A pair not in the table gets a null string, and Qt then turns to the
 * translators installed earlier, such as the catalogue that UcitajPrevodQta loads. That catalogue
 * therefore has to be installed first, since Qt asks the translator installed last before the
 * others.
 */
#include "dialogs/PrevodDijaloga.h"

#include <QLibraryInfo>

#include <cstring>

namespace orsek {
namespace {

// One row of the table. It holds plain pointers to string literals, so the whole table is a
// compile-time constant and nothing in it is ever freed.
struct Prevod {
  const char* kontekst;
  // Must match Qt's text byte for byte, with its ampersand and dots: "&Open" and "Open" are two
  // different keys.
  const char* izvor;
  // Stored as UTF-8. It carries its own ampersand, which may mark another letter than the source
  // does: "Cu&t" becomes "&Iseci".
  const char* prevod;
};

// The texts Qt 6 asks for in its standard dialogs, by the context it asks in.
// The standard buttons of every dialog come from QPlatformTheme.
constexpr Prevod kPrevodi[] = {
    {"QPlatformTheme", "OK", "U redu"},
    {"QPlatformTheme", "Cancel", "Odustani"},
    {"QPlatformTheme", "&Yes", "&Da"},
    {"QPlatformTheme", "&No", "&Ne"},
    {"QPlatformTheme", "Yes to &All", "Da za &sve"},
    {"QPlatformTheme", "N&o to All", "N&e za sve"},
    {"QPlatformTheme", "Open", "Otvori"},
    {"QPlatformTheme", "Save", "Snimi"},
    {"QPlatformTheme", "Save All", "Snimi sve"},
    {"QPlatformTheme", "Close", "Zatvori"},
    {"QPlatformTheme", "Close without Saving", "Zatvori bez snimanja"},
    {"QPlatformTheme", "Don't Save", "Ne snimaj"},
    {"QPlatformTheme", "Discard", "Odbaci"},
    {"QPlatformTheme", "Abort", "Prekini"},
    {"QPlatformTheme", "Retry", "Ponovi"},
    {"QPlatformTheme", "Ignore", "Ignorisi"},
    {"QPlatformTheme", "Help", "Pomoć"},
    {"QPlatformTheme", "Apply", "Primeni"},
    {"QPlatformTheme", "Reset", "Poništi"},
    {"QPlatformTheme", "Restore Defaults", "Vrati podrazumevano"},
    {"QMessageBox", "Show Details...", "Prikaži detalje..."},
    {"QMessageBox", "Hide Details...", "Sakrij detalje..."},
    {"QFileDialog", "&Open", "&Otvori"},
    {"QFileDialog", "&Save", "&Snimi"},
    {"QFileDialog", "&Choose", "&Izaberi"},
    {"QFileDialog", "Look in:", "Traži u:"},
    {"QFileDialog", "File &name:", "&Ime fajla:"},
    {"QFileDialog", "Files of type:", "Vrsta fajlova:"},
    {"QFileDialog", "Directory:", "Folder:"},
    {"QFileDialog", "Directories", "Folderi"},
    {"QFileDialog", "All Files (*)", "Svi fajlovi (*)"},
    {"QFileDialog", "Back", "Nazad"},
    {"QFileDialog", "Go back", "Nazad"},
    {"QFileDialog", "Forward", "Napred"},
    {"QFileDialog", "Go forward", "Napred"},
    {"QFileDialog", "Parent Directory", "Folder iznad"},
    {"QFileDialog", "Go to the parent directory", "Na folder iznad"},
    {"QFileDialog", "Create New Folder", "Novi folder"},
    {"QFileDialog", "Create a New Folder", "Napravi novi folder"},
    {"QFileDialog", "New Folder", "Novi folder"},
    {"QFileDialog", "&New Folder", "&Novi folder"},
    {"QFileDialog", "List View", "Lista"},
    {"QFileDialog", "Change to list view mode", "Prikaz u listi"},
    {"QFileDialog", "Detail View", "Detalji"},
    {"QFileDialog", "Change to detail view mode", "Prikaz sa detaljima"},
    {"QFileDialog", "Sidebar", "Mesta"},
    {"QFileDialog", "List of places and bookmarks", "Mesta i zabeleške"},
    {"QFileDialog", "Files", "Fajlovi"},
    {"QFileDialog", "&Rename", "&Preimenuj"},
    {"QFileDialog", "&Delete", "&Obriši"},
    {"QFileDialog", "Show &hidden files", "Prikaži &skrivene fajlove"},
    {"QFileSystemModel", "Computer", "Računar"},
    {"QFileSystemModel", "Name", "Ime"},
    {"QFileSystemModel", "Size", "Veličina"},
    {"QFileSystemModel", "Type", "Vrsta"},
    {"QFileSystemModel", "Date Modified", "Izmenjen"},
    {"QAbstractFileIconProvider", "Drive", "Disk"},
    {"QAbstractFileIconProvider", "Folder", "Folder"},
    {"QLineEdit", "&Undo", "&Poništi"},
    {"QLineEdit", "&Redo", "&Ponovi"},
    {"QLineEdit", "Cu&t", "&Iseci"},
    {"QLineEdit", "&Copy", "&Kopiraj"},
    {"QLineEdit", "&Paste", "&Zalepi"},
    {"QLineEdit", "Delete", "Obriši"},
    {"QLineEdit", "Select All", "Izaberi sve"},
    {"QWidgetTextControl", "&Undo", "&Poništi"},
    {"QWidgetTextControl", "&Redo", "&Ponovi"},
    {"QWidgetTextControl", "Cu&t", "&Iseci"},
    {"QWidgetTextControl", "&Copy", "&Kopiraj"},
    {"QWidgetTextControl", "&Paste", "&Zalepi"},
    {"QWidgetTextControl", "Delete", "Obriši"},
    {"QWidgetTextControl", "Select All", "Izaberi sve"},
};

}  // namespace

QString PrevodDijaloga::translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                                  int /*n*/) const {
  // strcmp must not be given a null pointer, so such a request is answered as not found.
  if (context == nullptr || sourceText == nullptr) return {};
  // The rows are read in order and the first match wins, so a second row with the same context and
  // source would never be reached.
  for (const Prevod& p : kPrevodi) {
    // The context counts as well as the text: "Delete" is known under QLineEdit, but asked for
    // under QMessageBox it finds nothing.
    if (std::strcmp(p.kontekst, context) == 0 && std::strcmp(p.izvor, sourceText) == 0)
      return QString::fromUtf8(p.prevod);
  }
  // The string has to be null and not merely empty: Qt goes on to the next translator on a null
  // answer, but would show an empty one as a blank label.
  return {};
}

// Fills the caller's translator without installing it; the caller keeps it alive for as long as
// the application uses it.
bool UcitajPrevodQta(QTranslator& prevod, const QString& folder) {
  const QString gde = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
  // The order is the preference, and the first catalogue that loads ends the search. With just
  // qtbase_hr.qm in the folder, the first load fails, the second succeeds and the answer is true.
  for (const char* jezik : {"sr", "hr"})
    if (prevod.load(QStringLiteral("qtbase_") + QLatin1String(jezik), gde)) return true;
  return false;
}

}  // namespace orsek
