#pragma once

// Where the main window's data asks the user something or tells him something
// (the upgrade question of the data opening, the crisis-tax change, the sums
// of a long table, data errors of the lines grid). The window answers with
// the program's own message box; tests answer with a script.

#include "foundation/PitanjaKorisniku.h"

#include <QString>

namespace orsek {

class PitanjaGlavnogProzora : public PitanjaKorisniku {
 public:
  /// Shows `tekst` with the style of the message box (a sum of the vb...
  /// constants of Poruka.h), the title (the program's title when empty) and
  /// the button captions separated by ';' (standard ones when empty); returns
  /// the result code of the button pressed.
  int pitaj(const QString& tekst, int stil, const QString& naslov, const QString& natpisi) override = 0;
  /// A notice is an OK box with its icon.
  void obavesti(MessageIcon ikona, const QString& naslov, const QString& tekst) override;
  /// The same under the program's title with the standard buttons.
  int pitaj(const QString& tekst, int stil) { return pitaj(tekst, stil, QString(), QString()); }
};

/// The main window's answers: those put in their place (`cilj`, where tests
/// answer), else the program's own message box (`PorukomPrograma`), which
/// also shows a handed failure as the error report does.
class ProsledjenaPitanja : public PitanjaGlavnogProzora {
 public:
  using PitanjaGlavnogProzora::pitaj;
  explicit ProsledjenaPitanja(PitanjaGlavnogProzora* cilj = nullptr) : cilj(cilj) {}
  int pitaj(const QString& tekst, int stil, const QString& naslov, const QString& natpisi) override;
  void obavesti(MessageIcon ikona, const QString& naslov, const QString& tekst) override;
  std::optional<QString> izaberiFajl(const QString& naslov, const QString& folder, const QString& filter) override;
  std::optional<QString> unesiTekst(const QString& naslov, const QString& pitanje, const QString& predlog) override;
  void prijavi(const GreskaPostupka& greska) override;
  IshodIzboraKnjige izaberiKnjigu(const QString& sqlStr, const QVariantList& parametri, const QString& strKnj) override;
  std::optional<Credentials> askLogin(const QString& title) override;
  std::optional<Credentials> askFirstAdministrator(const QString& title) override;

  /// The answers put in place of the message box; null: the message box.
  PitanjaGlavnogProzora* cilj = nullptr;

 private:
  PitanjaKorisniku& dalje() const;
};

}  // namespace orsek
