#include "app/PitanjaGlavnogProzora.h"

#include "foundation/Poruka.h"

namespace orsek {

int PitanjaGlavnogProzoraPorukom::pitaj(const QString& tekst, int stil, const QString& naslov, const QString& natpisi) {
  return Poruka(tekst, stil, naslov, natpisi);
}

}  // namespace orsek

namespace orsek {

void PitanjaGlavnogProzora::obavesti(MessageIcon ikona, const QString& naslov, const QString& tekst) {
  int stil = vbOKOnly;
  switch (ikona) {
    case MessageIcon::Critical:
      stil += vbCritical;
      break;
    case MessageIcon::Question:
      stil += vbQuestion;
      break;
    case MessageIcon::Exclamation:
      stil += vbExclamation;
      break;
    case MessageIcon::Information:
      stil += vbInformation;
      break;
    case MessageIcon::None:
      break;
  }
  pitaj(tekst, stil, naslov, QString());
}

}  // namespace orsek
