#pragma once

#include "foundation/PitanjaKorisniku.h"

#include <QString>

namespace orsek::test {

/// Answers that see a notice as the program's window shows it, an OK box
/// with its icon: a script overriding `pitaj` sees both.
class ObavestenjaKaoPitanja : public PitanjaKorisniku {
 public:
  using PitanjaKorisniku::pitaj;
  void obavesti(MessageIcon ikona, const QString& naslov, const QString& tekst) override {
    pitaj(tekst, StilObavestenja(ikona), naslov, QString());
  }
};

}  // namespace orsek::test
