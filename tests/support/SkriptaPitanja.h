#pragma once

#include "foundation/ErrorReport.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

namespace orsek::test {

/// What an operation told or asked the user through a script of answers.
struct Izreceno {
  bool pitanje = false;  ///< a question, not a notice
  MessageIcon ikona = MessageIcon::None;
  QString naslov;
  QString tekst;
};

/// Answers what an operation below the windows asks, from lists given in
/// advance (a question with nothing left is answered `kadNema`, vbNo unless
/// given; a file with nothing left is cancelled), and keeps everything it
/// was told, in order.
class SkriptaPitanja : public PitanjaKorisniku {
 public:
  explicit SkriptaPitanja(std::deque<int> odgovori = {}, std::deque<std::optional<QString>> fajlovi = {},
                          int kadNema = vbNo)
      : m_odgovori(std::move(odgovori)), m_fajlovi(std::move(fajlovi)), m_kadNema(kadNema) {}

  void obavesti(MessageIcon ikona, const QString& naslov, const QString& tekst) override {
    m_izreceno.push_back({false, ikona, naslov, tekst});
  }
  int pitaj(const QString& tekst, int, const QString& naslov, const QString&) override {
    m_izreceno.push_back({true, MessageIcon::Question, naslov, tekst});
    if (m_odgovori.empty()) return m_kadNema;
    const int odgovor = m_odgovori.front();
    m_odgovori.pop_front();
    return odgovor;
  }
  std::optional<QString> izaberiFajl(const QString&, const QString&, const QString&) override {
    // A scripted cancel, or a script run out, chooses nothing.
    if (m_fajlovi.empty()) return std::nullopt;
    const bool izabran = m_fajlovi.front().has_value();
    const QString fajl = izabran ? *m_fajlovi.front() : QString();
    m_fajlovi.pop_front();
    if (!izabran) return std::nullopt;
    return fajl;
  }
  /// A failure is kept as the error report would show it, and logged.
  void prijavi(const GreskaPostupka& greska) override {
    const bool spoljna = !greska.spoljni.isEmpty();
    m_izreceno.push_back({false, spoljna ? MessageIcon::Exclamation : MessageIcon::Critical,
                          spoljna ? QStringLiteral("Orsek") : QStringLiteral("Izvestaj o gresci"),
                          PorukaGreske(greska)});
    PitanjaKorisniku::prijavi(greska);
  }

  const std::vector<Izreceno>& izreceno() const { return m_izreceno; }
  /// The texts told or asked, in order.
  QStringList tekstovi() const {
    QStringList t;
    for (const Izreceno& i : m_izreceno) t << i.tekst;
    return t;
  }

 private:
  std::deque<int> m_odgovori;
  std::deque<std::optional<QString>> m_fajlovi;
  std::vector<Izreceno> m_izreceno;
  int m_kadNema;
};

}  // namespace orsek::test
