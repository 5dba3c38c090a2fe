#pragma once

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

}  // namespace orsek
