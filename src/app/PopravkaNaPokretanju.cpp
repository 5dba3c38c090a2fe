/*
 * Repairs a damaged database file and tells the user the outcome, with a variant for the users'
 * file that first checks whether a repair can help and asks for consent. The variant ends in the
 * general repair, so both tell success and failure in the same way. A result of true means a
 * repaired file; on false the user has already been told why or has declined.
 */
#include "app/PopravkaNaPokretanju.h"

#include "foundation/ErrorReport.h"
#include "foundation/Napredak.h"
#include "foundation/Paths.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/PopravkaFajla.h"
#include "foundation/Poruka.h"
#include "foundation/ProzoriTemelja.h"
#include "foundation/RezervnaKopija.h"
#include "foundation/Security.h"
#include "foundation/SystemMessage.h"
#include "foundation/UserStore.h"

#include <QDate>

#include <memory>

namespace orsek {

bool PopraviIObavesti(const QString& fajl, const QStringList& celeTabele, const QString& inace, const QString& postupak,
                      PitanjaKorisniku& pitanja) {
  // Declared outside the block because the outcome is needed after the progress bar is gone: the
  // block's end destroys the bar before a message is shown.
  IshodPopravke popravka;
  {
    // Shown over the work, with Stop, as long as it runs.
    const std::unique_ptr<Napredak> napredak = NapredakSaPrekidom(QStringLiteral("Popravka baze podataka"));
    popravka = PopraviOstecenFajl(fajl, QDate::currentDate(), napredak.get(), celeTabele);
  }
  if (!popravka.uspeh) {
    // The user's Stop is no fault.
    if (!popravka.prekinuta) PrijaviGresku(postupak, kProviderFailure, popravka.greska, true, false, nullptr);
    // A stopped repair shows its own text with an exclamation icon, a failed one gets the critical
    // icon and an introduction. Both go on with the backup copy's description and the caller's
    // advice in `inace`.
    pitanja.obavesti(popravka.prekinuta ? MessageIcon::Exclamation : MessageIcon::Critical, programTitle(),
                     (popravka.prekinuta ? popravka.greska
                                         : QStringLiteral("Baza podataka se ne može popraviti: ") + popravka.greska) +
                         QLatin1Char('\n') + OpisRezervneKopije(fajl) + QLatin1Char(' ') + inace);
    return false;
  }
  pitanja.obavesti(MessageIcon::Information, programTitle(),
                   OpisPopravke(popravka) + QLatin1Char('\n') + OpisRezervneKopije(fajl));
  return true;
}

bool PonudiPopravkuBazeKorisnika(const QString& fajl, PitanjaKorisniku& pitanja) {
  // A file whose catalogue does not read, or that no longer names the users'
  // tables, has nothing the repair could keep: only its backup copy helps.
  if (!JeOstecenFajl(fajl, {QStringLiteral("secUsers"), QStringLiteral("secRights")})) {
    pitanja.obavesti(MessageIcon::Critical, programTitle(), PorukaOsteceneBazeKorisnika(fajl));
    return false;
  }
  // The question repeats the damage message, so the user has the whole situation in one window
  // before choosing.
  const QString pitanje =
      PorukaOsteceneBazeKorisnika(fajl) +
      QStringLiteral(
          "\n\nProgram može i sam da je popravi: sve što se iz nje može pročitati prepisuje u novu bazu pod istim "
          "imenom, a oštećenu čuva pored nje, nepromenjenu. Popravljena baza se prihvata samo ako su se svi "
          "korisnici i sva njihova prava mogli pročitati; prijava se zatim traži ponovo.\n\nDa li da program sada "
          "popravi bazu korisnika? (\"Zatvori program\": baza ostaje kakva je.)");
  // Only vbYes starts the repair; with any other answer the file is not touched and false is
  // returned.
  if (pitanja.pitaj(pitanje, vbYesNo + vbCritical, programTitle(), QStringLiteral("Popravi;Zatvori program")) != vbYes)
    return false;
  // The security tables are passed as those that must survive whole, so a repair that loses one of
  // their rows is not accepted.
  return PopraviIObavesti(fajl, UserStore::securityTables(),
                          QStringLiteral("Vratite bazu korisnika iz rezervne kopije."), QStringLiteral("Prijava"),
                          pitanja);
}

}  // namespace orsek
