// A program that links the shared windows but runs without a GUI
// application, as the demo maker does: it puts the windows in place, then
// asks a question, shows a message and asks for a line of text. Each must
// take its safe default (no button, standard error, nothing typed) instead
// of a window that cannot be shown. Prints the answers and ends with 0.

#include "dialogs/UgradnjaProzora.h"
#include "foundation/Poruka.h"
#include "foundation/ProzoriTemelja.h"
#include "foundation/SystemMessage.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
  orsek::UgradiProzore();
  QCoreApplication app(argc, argv);
  const int odgovor = orsek::Poruka(QStringLiteral("Nastaviti?"), orsek::vbYesNo, QStringLiteral("Pitanje"));
  orsek::showSystemMessage(orsek::MessageIcon::Information, QStringLiteral("Poruka"), QStringLiteral("Gotovo."));
  const bool unos = static_cast<bool>(orsek::DostupniProzori().unosTeksta);
  std::printf("odgovor=%d unos=%d\n", odgovor, unos ? 1 : 0);
  return 0;
}
