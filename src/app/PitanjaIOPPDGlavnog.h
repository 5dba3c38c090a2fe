#pragma once

#include "app/PitanjaGlavnogProzora.h"
#include "ioppd/PitanjaIOPPD.h"

namespace orsek {

/// The IOPPD report's questions go where the main window asks its own.
class PitanjaIOPPDGlavnog : public PitanjaIOPPD {
 public:
  explicit PitanjaIOPPDGlavnog(PitanjaGlavnogProzora& pitanja) : m_pitanja(pitanja) {}
  int pitaj(const QString& tekst, int stil, const QString& naslov) override {
    return m_pitanja.pitaj(tekst, stil, naslov, QString());
  }

 private:
  PitanjaGlavnogProzora& m_pitanja;
};

}  // namespace orsek
