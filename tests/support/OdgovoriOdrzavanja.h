#pragma once

#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

namespace orsek::test {

/// The upkeep's questions answered as a user taking every proposal would:
/// a yes/no question takes the next answer (`naDaNe` when none is left), any
/// other message is acknowledged; an input box takes the next text, its
/// proposal when none is left. Every message and proposal is recorded.
class OdgovoriOdrzavanja : public PitanjaKorisniku {
 public:
  explicit OdgovoriOdrzavanja(int naDaNe = vbNo) : m_naDaNe(naDaNe) {}
  int pitaj(const QString& tekst, int stil, const QString&, const QString&) override {
    poruke << tekst;
    if ((stil & 7) != vbYesNo) return vbOK;
    if (odgovori.empty()) return m_naDaNe;
    const int o = odgovori.front();
    odgovori.pop_front();
    return o;
  }
  std::optional<QString> unesiTekst(const QString&, const QString&, const QString& predlog) override {
    predlozi << predlog;
    if (unosi.empty()) return predlog;
    const QString u = unosi.front();
    unosi.pop_front();
    return u;
  }
  /// The answers of the yes/no questions to come.
  std::deque<int> odgovori;
  /// The texts typed into the input boxes to come.
  std::deque<QString> unosi;
  /// Every message and question, in turn.
  QStringList poruke;
  /// The proposals the input boxes held.
  QStringList predlozi;

 private:
  int m_naDaNe;
};

}  // namespace orsek::test
