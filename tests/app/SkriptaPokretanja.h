#pragma once

#include "app/PitanjaGlavnogProzora.h"
#include "foundation/Poruka.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orsek::test {

/// Start-up's answers for a test: the login and the first administrator
/// from the script (each asked counted in `prijave`), the database chooser
/// counted in `izbori` and giving what `izbor` gives (nothing when empty;
/// `izborPrograma` puts the program's own chooser there),
/// and a damaged file's repair answered `popravka` with its question kept in
/// `popravke` when `popravka` is set, else in the program's message window;
/// the server login is the program's window. Every other question and notice goes
/// to `ostala` (the main window's script) when given, else to the program's
/// own answers (a notice as the program's message).
class SkriptaPokretanja : public ProsledjenaPitanja {
 public:
  using ProsledjenaPitanja::pitaj;
  explicit SkriptaPokretanja(PitanjaKorisniku* ostala = nullptr) : ProsledjenaPitanja(ostala) {}

  std::optional<Credentials> askLogin(const QString&) override {
    ++prijave;
    return prijava;
  }
  std::optional<Credentials> askFirstAdministrator(const QString&) override {
    ++prijave;
    return administrator;
  }
  std::optional<IzabranaBaza> izaberiBazuPlata(const QString& folder, bool imenovana) override {
    ++izbori;
    return izbor ? izbor(folder, imenovana) : std::nullopt;
  }
  int pitaj(const QString& tekst, int stil, const QString& naslov, const QString& natpisi) override {
    if (natpisi == QStringLiteral("Popravi;Druga baza")) {
      if (!popravka) return PorukomPrograma().pitaj(tekst, stil, naslov, natpisi);
      popravke << tekst;
      return *popravka;
    }
    return ProsledjenaPitanja::pitaj(tekst, stil, naslov, natpisi);
  }
  PrijavaNaServer prijaviNaServer(const QString& server, const QString& baza, const QString& korisnik,
                                  const QString& razlog) override {
    return PorukomPrograma().prijaviNaServer(server, baza, korisnik, razlog);
  }
  void obavesti(MessageIcon ikona, const QString& naslov, const QString& tekst) override {
    PorukomPrograma().obavesti(ikona, naslov, tekst);
  }
  /// The program's own database chooser, for `izbor`.
  static std::optional<IzabranaBaza> izborPrograma(const QString& folder, bool imenovana) {
    return PorukomPrograma().izaberiBazuPlata(folder, imenovana);
  }

  std::optional<Credentials> prijava;
  std::optional<Credentials> administrator;
  int prijave = 0;
  std::function<std::optional<IzabranaBaza>(const QString& folder, bool imenovana)> izbor;
  int izbori = 0;
  std::optional<int> popravka;
  QStringList popravke;
};

}  // namespace orsek::test
