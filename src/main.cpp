// Orsek: the payroll program. Start-up and the program's life are the steps
// of the application library; main only starts them.
#include "app/Pokretanje.h"
#include "app/SastavBaze.h"
#include "dialogs/UgradnjaProzora.h"

int main(int argc, char** argv) {
  orsek::UgradiProzore();
  orsek::RegistrujTabeleKompanije();
  return orsek::Main(argc, argv);
}
