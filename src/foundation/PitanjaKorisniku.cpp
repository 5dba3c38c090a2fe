/*
 * Supplies two sets of answers for operations that must ask or tell the user something. The base
 * class answers at once as if nobody were there, while PitanjaKorisnikuPorukom forwards each call
 * to the message box, the error report or a window held by DostupniProzori. A window entry that is
 * not set gives the same result as the base class, so an operation handles cancelling and a
 * missing window in one way. PitanjaIliPorukom picks the caller's object or the one shared
 * instance.
 */
#include "foundation/PitanjaKorisniku.h"

#include "foundation/ErrorReport.h"
#include "foundation/OtvoriKnj.h"
#include "foundation/Poruka.h"
#include "foundation/ProzoriTemelja.h"

namespace orsek {

void PitanjaKorisniku::obavesti(MessageIcon, const QString&, const QString&) {}

int PitanjaKorisniku::pitaj(const QString&, int, const QString&, const QString&) {
  // 0 is no button's code, so a caller comparing the result with vbYes or vbOK finds no match and
  // must treat that as unanswered.
  return 0;
}

std::optional<QString> PitanjaKorisniku::izaberiFajl(const QString&, const QString&, const QString&) {
  return std::nullopt;
}

std::optional<QString> PitanjaKorisniku::izaberiFajlZaSnimanje(const QString&, const QString&, const QString&) {
  return std::nullopt;
}

std::optional<QString> PitanjaKorisniku::unesiTekst(const QString&, const QString&, const QString&) {
  return std::nullopt;
}

std::optional<QString> PitanjaKorisniku::izaberiFolder(const QString&, const QString&) {
  return std::nullopt;
}

void PitanjaKorisniku::prijavi(const GreskaPostupka& greska) {
  ZabeleziGresku(greska);
}

IshodIzboraKnjige PitanjaKorisniku::izaberiKnjigu(const QString&, const QVariantList&, const QString&) {
  // The default value has OK false and both strings empty, which reads the same as a chooser
  // closed without confirming.
  return {};
}

void PitanjaKorisnikuPorukom::obavesti(MessageIcon ikona, const QString& naslov, const QString& tekst) {
  showSystemMessage(ikona, naslov, tekst);
}

int PitanjaKorisnikuPorukom::pitaj(const QString& tekst, int stil, const QString& naslov, const QString& dugmad) {
  return Poruka(tekst, stil, naslov, dugmad);
}

std::optional<QString> PitanjaKorisnikuPorukom::izaberiFajl(const QString& naslov, const QString& folder,
                                                            const QString& filter) {
  // The entry is looked up again on every call, so a window registered later is used from then on;
  // until then the answer is the one for a cancelled dialog.
  if (!DostupniProzori().izborFajla) return std::nullopt;
  return DostupniProzori().izborFajla(naslov, folder, filter);
}

std::optional<QString> PitanjaKorisnikuPorukom::izaberiFajlZaSnimanje(const QString& naslov, const QString& predlog,
                                                                      const QString& filter) {
  if (!DostupniProzori().izborFajlaZaSnimanje) return std::nullopt;
  return DostupniProzori().izborFajlaZaSnimanje(naslov, predlog, filter);
}

std::optional<QString> PitanjaKorisnikuPorukom::unesiTekst(const QString& naslov, const QString& pitanje,
                                                           const QString& predlog) {
  if (!DostupniProzori().unosTeksta) return std::nullopt;
  return DostupniProzori().unosTeksta(naslov, pitanje, predlog);
}

std::optional<QString> PitanjaKorisnikuPorukom::izaberiFolder(const QString& naslov, const QString& folder) {
  if (!DostupniProzori().izborFoldera) return std::nullopt;
  return DostupniProzori().izborFoldera(naslov, folder);
}

void PitanjaKorisnikuPorukom::prijavi(const GreskaPostupka& greska) {
  PrijaviGresku(greska);
}

IshodIzboraKnjige PitanjaKorisnikuPorukom::izaberiKnjigu(const QString& sqlStr, const QVariantList& parametri,
                                                         const QString& strKnj) {
  // Without a chooser the result has OK false, so callers must test OK before using the client
  // code or the connection part.
  if (!DostupniProzori().izborKnjige) return {};
  return DostupniProzori().izborKnjige(sqlStr, parametri, strKnj);
}

std::optional<Credentials> PitanjaKorisniku::askLogin(const QString&) {
  return std::nullopt;
}

std::optional<Credentials> PitanjaKorisniku::askFirstAdministrator(const QString&) {
  return std::nullopt;
}

std::optional<Credentials> PitanjaKorisnikuPorukom::askLogin(const QString& title) {
  if (!DostupniProzori().prijava) return std::nullopt;
  return DostupniProzori().prijava(title);
}

std::optional<Credentials> PitanjaKorisnikuPorukom::askFirstAdministrator(const QString& title) {
  if (!DostupniProzori().prviAdministrator) return std::nullopt;
  return DostupniProzori().prviAdministrator(title);
}

std::optional<IzabranaBaza> PitanjaKorisniku::izaberiBazuPlata(const QString&, bool) {
  return std::nullopt;
}

PrijavaNaServer PitanjaKorisniku::prijaviNaServer(const QString&, const QString&, const QString&, const QString&) {
  // Relies on a default-built PrijavaNaServer counting as not ok.
  return {};
}

std::optional<IzabranaBaza> PitanjaKorisnikuPorukom::izaberiBazuPlata(const QString& folder, bool imenovana) {
  if (!DostupniProzori().izborBazePlata) return std::nullopt;
  // Passing *this lets the window put its own questions and notices through the same object that
  // opened it.
  return DostupniProzori().izborBazePlata(folder, imenovana, *this);
}

PrijavaNaServer PitanjaKorisnikuPorukom::prijaviNaServer(const QString& server, const QString& baza,
                                                         const QString& korisnik, const QString& razlog) {
  if (!DostupniProzori().prijavaNaServer) return {};
  return DostupniProzori().prijavaNaServer(server, baza, korisnik, razlog, *this);
}

// Only the icon part varies: Critical gives vbOKOnly + vbCritical. obavesti above does not use
// this sum, since it hands the icon itself to showSystemMessage.
int StilObavestenja(MessageIcon ikona) {
  switch (ikona) {
    case MessageIcon::Critical:
      return vbOKOnly + vbCritical;
    case MessageIcon::Question:
      return vbOKOnly + vbQuestion;
    case MessageIcon::Exclamation:
      return vbOKOnly + vbExclamation;
    case MessageIcon::Information:
      return vbOKOnly + vbInformation;
    case MessageIcon::None:
      // None leaves the switch for the plain OK style below, as would a value outside the
      // enumerators.
      break;
  }
  return vbOKOnly;
}

PitanjaKorisniku& PorukomPrograma() {
  // Built on the first call and kept until the program ends, so callers share one object and must
  // not delete it.
  static PitanjaKorisnikuPorukom porukom;
  return porukom;
}

PitanjaKorisniku& PitanjaIliPorukom(PitanjaKorisniku* pitanja) {
  // The result is a reference to the caller's own object when one is given, so that object must
  // outlive every use of it.
  return pitanja != nullptr ? *pitanja : PorukomPrograma();
}

}  // namespace orsek
