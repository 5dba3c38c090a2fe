#pragma once

// Where the main window's data asks the user something or tells him something
// (the upgrade question of the data opening, the crisis-tax change, the sums
// of a long table, data errors of the lines grid), and where start-up asks
// before it. The window answers with the program's own message box; tests
// hand in a script.

#include "foundation/PitanjaKorisniku.h"

#include <QString>

namespace orsek {

/// The main window's answers: those put in their place (`cilj`, where tests
/// answer), else the program's own (`PorukomPrograma`), where a notice is the
/// window's OK box with its icon and a handed failure is shown as the error
/// report does.
class ProsledjenaPitanja : public PitanjaKorisniku {
 public:
  using PitanjaKorisniku::pitaj;
  explicit ProsledjenaPitanja(PitanjaKorisniku* cilj = nullptr) : cilj(cilj) {}
  int pitaj(const QString& tekst, int stil, const QString& naslov, const QString& natpisi) override;
  void obavesti(MessageIcon ikona, const QString& naslov, const QString& tekst) override;
  std::optional<QString> izaberiFajl(const QString& naslov, const QString& folder, const QString& filter) override;
  std::optional<QString> izaberiFajlZaSnimanje(const QString& naslov, const QString& predlog,
                                               const QString& filter) override;
  std::optional<QString> unesiTekst(const QString& naslov, const QString& pitanje, const QString& predlog) override;
  std::optional<QString> izaberiFolder(const QString& naslov, const QString& folder) override;
  void prijavi(const GreskaPostupka& greska) override;
  IshodIzboraKnjige izaberiKnjigu(const QString& sqlStr, const QVariantList& parametri, const QString& strKnj) override;
  std::optional<Credentials> askLogin(const QString& title) override;
  std::optional<Credentials> askFirstAdministrator(const QString& title) override;
  std::optional<IzabranaBaza> izaberiBazuPlata(const QString& folder, bool imenovana) override;
  PrijavaNaServer prijaviNaServer(const QString& server, const QString& baza, const QString& korisnik,
                                  const QString& razlog) override;

  /// The answers put in place of the program's own; null: the program's own.
  PitanjaKorisniku* cilj = nullptr;

 private:
  PitanjaKorisniku& dalje() const;
};

}  // namespace orsek
