#pragma once

#include "foundation/PitanjaKorisniku.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

namespace orsek::test {

/// Answers from queues, recording every question and notice in the order
/// they came: a question takes the next button code (`kadNema` when none is
/// left), an input box the next text (cancelled when none is left).
class OdgovoriIzReda : public PitanjaKorisniku {
 public:
  explicit OdgovoriIzReda(int kadNema = 0) : m_kadNema(kadNema) {}
  void obavesti(MessageIcon ikona, const QString&, const QString& tekst) override {
    pitano << tekst;
    obavestenja << tekst;
    ikone.push_back(ikona);
  }
  int pitaj(const QString& tekst, int, const QString&, const QString&) override {
    pitano << tekst;
    ++brojPitanja;
    if (odgovori.empty()) return m_kadNema;
    const int odgovor = odgovori.front();
    odgovori.pop_front();
    return odgovor;
  }
  std::optional<QString> unesiTekst(const QString&, const QString& pitanje, const QString& predlog) override {
    pitano << pitanje;
    predlozi << predlog;
    if (unosi.empty()) return std::nullopt;
    const QString unos = unosi.front();
    unosi.pop_front();
    return unos;
  }
  /// The button codes of the questions to come.
  std::deque<int> odgovori;
  /// The texts typed into the input boxes to come.
  std::deque<QString> unosi;
  /// Every question, input box and notice.
  QStringList pitano;
  /// The notices alone, with their icons.
  QStringList obavestenja;
  std::vector<MessageIcon> ikone;
  /// The proposals the input boxes held.
  QStringList predlozi;
  int brojPitanja = 0;

 private:
  int m_kadNema;
};

}  // namespace orsek::test
