#pragma once

#include "app/PitanjaGlavnogProzora.h"
#include "foundation/OtvoriKnj.h"
#include "foundation/Poruka.h"
#include "support/SkriptaPitanja.h"

#include <QString>

#include <optional>

namespace orsek::test {

/// Start-up's answers for a test: the shared script answers the login, the
/// first administrator and the database chooser (see `prijava`,
/// `prviAdministrator`, `izborBaze`), and a damaged file's repair when
/// `popravkaIzSkripte` (No unless scripted otherwise; else the program's
/// message window asks it). A shared script answers what it is asked and
/// hands nothing on; this adapter hands every other question on, to `ostala`
/// (the main window's script) when given, else to the program's own answers,
/// and every notice and the server login to the program's own.
class SkriptaPokretanja : public SkriptaPitanja {
 public:
  using SkriptaPitanja::pitaj;
  explicit SkriptaPokretanja(PitanjaKorisniku* ostala = nullptr) : m_ostala(ostala) {}

  /// A damaged file's repair is asked of the script, and kept in what it was
  /// told.
  SkriptaPokretanja& popravkaIzSkripte() {
    m_popravka = true;
    return *this;
  }
  /// How often a login or the first administrator's login was asked.
  int prijave() const { return broj(Vrsta::Prijava) + broj(Vrsta::PrviAdministrator); }
  /// How often the database chooser was shown.
  int izbori() const { return broj(Vrsta::BazaPlata); }
  /// The program's own database chooser, for `izborBaze`.
  static std::optional<IzabranaBaza> izborPrograma(const QString& folder, bool imenovana) {
    return PorukomPrograma().izaberiBazuPlata(folder, imenovana);
  }

  int pitaj(const QString& tekst, int stil, const QString& naslov, const QString& natpisi) override {
    if (natpisi != QStringLiteral("Popravi;Druga baza")) return ostala().pitaj(tekst, stil, naslov, natpisi);
    if (m_popravka) return SkriptaPitanja::pitaj(tekst, stil, naslov, natpisi);
    return PorukomPrograma().pitaj(tekst, stil, naslov, natpisi);
  }
  void obavesti(MessageIcon ikona, const QString& naslov, const QString& tekst) override {
    PorukomPrograma().obavesti(ikona, naslov, tekst);
  }
  std::optional<QString> izaberiFajl(const QString& naslov, const QString& folder, const QString& filter) override {
    return ostala().izaberiFajl(naslov, folder, filter);
  }
  std::optional<QString> izaberiFajlZaSnimanje(const QString& naslov, const QString& predlog,
                                               const QString& filter) override {
    return ostala().izaberiFajlZaSnimanje(naslov, predlog, filter);
  }
  std::optional<QString> unesiTekst(const QString& naslov, const QString& pitanje, const QString& predlog) override {
    return ostala().unesiTekst(naslov, pitanje, predlog);
  }
  void prijavi(const GreskaPostupka& greska) override { ostala().prijavi(greska); }
  IshodIzboraKnjige izaberiKnjigu(const QString& sqlStr, const QVariantList& parametri,
                                  const QString& strKnj) override {
    return ostala().izaberiKnjigu(sqlStr, parametri, strKnj);
  }
  PrijavaNaServer prijaviNaServer(const QString& server, const QString& baza, const QString& korisnik,
                                  const QString& razlog) override {
    return PorukomPrograma().prijaviNaServer(server, baza, korisnik, razlog);
  }

 private:
  PitanjaKorisniku& ostala() const { return PitanjaIliPorukom(m_ostala); }

  PitanjaKorisniku* m_ostala;
  bool m_popravka = false;
};

}  // namespace orsek::test
