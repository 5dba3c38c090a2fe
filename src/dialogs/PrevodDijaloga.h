#pragma once

#include <QString>
#include <QTranslator>

namespace orsek {

/// The program's own words for the texts of Qt's standard dialogs: the
/// buttons of message, input and file dialogs, the file dialog's labels and
/// the edit menu of text boxes. Start-up installs it on the application, so
/// every button the user sees speaks the program's language ("U redu",
/// "Odustani", "Da", "Ne", "Otvori", "Snimi", "Zatvori"...). Any other text
/// is left to Qt (an empty answer).
class PrevodDijaloga : public QTranslator {
  Q_OBJECT

 public:
  using QTranslator::QTranslator;

  QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                    int n = -1) const override;
  bool isEmpty() const override { return false; }
};

/// Loads into `prevod` Qt's own translation of its dialogs (the print and
/// preview dialogs, the file dialog's types, the calendar) in the nearest
/// language the system has: Serbian, else Croatian, from `folder` (Qt's
/// translations folder when empty). False when neither is there; the
/// dialogs then keep Qt's English where the program's own words do not
/// reach. Installed before PrevodDijaloga, whose words come first.
bool UcitajPrevodQta(QTranslator& prevod, const QString& folder = QString());

}  // namespace orsek
