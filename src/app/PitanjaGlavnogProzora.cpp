/*
 * Passes questions, notices and failure reports on to another answerer, so that callers hold one
 * object whoever answers in the end. Each method hands its arguments over unchanged and returns
 * the result as it comes, without checking or keeping either. The target is looked up through
 * dalje() at every call; only obavesti makes that choice itself.
 */
#include "app/PitanjaGlavnogProzora.h"

#include "foundation/OtvoriKnj.h"
#include "foundation/Poruka.h"

namespace orsek {

// Since nothing is cached, a change of the public `cilj` takes effect from the next call. The
// pointer is not owned: whoever sets it must keep the target alive while this object is used.
PitanjaKorisniku& ProsledjenaPitanja::dalje() const {
  return PitanjaIliPorukom(cilj);
}

int ProsledjenaPitanja::pitaj(const QString& tekst, int stil, const QString& naslov, const QString& natpisi) {
  return dalje().pitaj(tekst, stil, naslov, natpisi);
}

// The fallback's button result is dropped, as a notice has no answer. Title and text change places
// on the way: pitaj takes the text first.
void ProsledjenaPitanja::obavesti(MessageIcon ikona, const QString& naslov, const QString& tekst) {
  // Without answers put in place, a notice is the window's OK box.
  if (cilj != nullptr)
    cilj->obavesti(ikona, naslov, tekst);
  else
    PorukomPrograma().pitaj(tekst, StilObavestenja(ikona), naslov, QString());
}

std::optional<QString> ProsledjenaPitanja::izaberiFajl(const QString& naslov, const QString& folder,
                                                       const QString& filter) {
  return dalje().izaberiFajl(naslov, folder, filter);
}

std::optional<QString> ProsledjenaPitanja::izaberiFajlZaSnimanje(const QString& naslov, const QString& predlog,
                                                                 const QString& filter) {
  return dalje().izaberiFajlZaSnimanje(naslov, predlog, filter);
}

std::optional<QString> ProsledjenaPitanja::unesiTekst(const QString& naslov, const QString& pitanje,
                                                      const QString& predlog) {
  return dalje().unesiTekst(naslov, pitanje, predlog);
}

std::optional<QString> ProsledjenaPitanja::izaberiFolder(const QString& naslov, const QString& folder) {
  return dalje().izaberiFolder(naslov, folder);
}

// RekaoOtvaranja overrides this and calls it by its qualified name, also from its destructor, so
// `cilj` must still be alive when such an object ends.
void ProsledjenaPitanja::prijavi(const GreskaPostupka& greska) {
  dalje().prijavi(greska);
}

IshodIzboraKnjige ProsledjenaPitanja::izaberiKnjigu(const QString& sqlStr, const QVariantList& parametri,
                                                    const QString& strKnj) {
  return dalje().izaberiKnjigu(sqlStr, parametri, strKnj);
}

std::optional<Credentials> ProsledjenaPitanja::askLogin(const QString& title) {
  return dalje().askLogin(title);
}

std::optional<Credentials> ProsledjenaPitanja::askFirstAdministrator(const QString& title) {
  return dalje().askFirstAdministrator(title);
}

std::optional<IzabranaBaza> ProsledjenaPitanja::izaberiBazuPlata(const QString& folder, bool imenovana) {
  return dalje().izaberiBazuPlata(folder, imenovana);
}

PrijavaNaServer ProsledjenaPitanja::prijaviNaServer(const QString& server, const QString& baza, const QString& korisnik,
                                                    const QString& razlog) {
  return dalje().prijaviNaServer(server, baza, korisnik, razlog);
}

}  // namespace orsek
