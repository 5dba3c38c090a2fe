#pragma once

// The command "&2. Virmani" without its window: the questions, the
// recapitulation of the run it is given, the check of what the orders would
// lack and the orders themselves. The window starts it and shows what it
// returns.

#include "payments/FormirajVirmane.h"

#include <QString>
#include <QVariant>

namespace orsek {

class Connection;
class PitanjaKorisniku;
class RekapitulacijaKomande;
struct TekuciObracun;

/// The name of the command's work in the sentence that tells it was stopped.
inline constexpr const char* kPravljenjeVirmana = "Pravljenje virmana";
/// The first question of the command.
inline constexpr const char* kPitanjeUpisVirmana = "Upis obracuna u virmane";
/// The question of how the contribution orders are made.
inline constexpr const char* kPitanjeNacinVirmana =
    "Virmani zbirno po žiro računu ili pojedinačno kao u rekapitulaciji";
/// The warning before orders some of which would have no payee account.
inline constexpr const char* kUpozorenjeBezRacuna = "Ovi virmani ne bi imali račun primaoca:\n";
/// The warning before orders some of which would pay 0 or less: those are not made.
inline constexpr const char* kUpozorenjeBezIsplate = "Iznos za isplatu nije veći od nule, pa se virman ne pravi za:\n";
inline constexpr const char* kPitanjeIpakVirmani = "\n\nNapraviti virmane i pored toga?";

/// What the command did.
struct IshodKomandeVirmana {
  enum class Kraj {
    BezVirmana,   ///< the user said No or gave up: the orders there were stay
    Napravljeni,  ///< the run's orders replaced those there were
    Neuspeh,      ///< a failure, nothing changed: the connection's errors say why
    Prekinut,     ///< stopped by the user while the orders were made: the orders there were stay
  };
  Kraj kraj = Kraj::BezVirmana;
  /// What the user reads after the orders: employees who got no order, and
  /// orders without a valid payee account that were not named before.
  QString upozorenje;
};

class VirmaniObracuna {
 public:
  /// Works on `konekcija`; `rekapitulacija` (none: the orders take the
  /// recapitulation as it stands) recapitulates the run first; `pitanja`
  /// asks the user.
  VirmaniObracuna(Connection& konekcija, RekapitulacijaKomande* rekapitulacija, PitanjaKorisniku& pitanja);

  /// The orders of run `obracun` (its header as read; `datum` the run's
  /// date). Asks kPitanjeUpisVirmana, then "Zbirno;Pojedinačno" (Odustani or
  /// Esc give up); recapitulates the run; names the orders that would have
  /// no payee account and the employees whose pay would reach no account
  /// (NedostajuRacuniZaVirmane, read from the rows the orders are made of),
  /// and the orders and employees that would pay 0 or less and get no order
  /// (BezIsplateZaVirmane), in one question whether to go on (No by
  /// default); then replaces the orders (ObnoviVirmane), told to
  /// `napredak`, whose Stop keeps the orders there were.
  IshodKomandeVirmana Napravi(const TekuciObracun& obracun, const QVariant& datum, const Platilac& platilac,
                              const ReferenceFirme& firma, Napredak* napredak = nullptr);

  /// The orders of run `obracun` made again the way `nacin` they were made,
  /// without the command's questions (the user has answered them when the
  /// orders were first made, and the caller has asked whether to make them
  /// again): the recapitulation of the run and the orders, as Napravi
  /// makes them. What the orders lack is told in `upozorenje`.
  IshodKomandeVirmana Ponovo(const TekuciObracun& obracun, const QVariant& datum, NacinVirmana nacin,
                             const Platilac& platilac, const ReferenceFirme& firma, Napredak* napredak = nullptr);

 private:
  /// The recapitulation, the check and the orders; `pitajUnapred`: what the
  /// orders would lack is asked about before they are made.
  IshodKomandeVirmana napravi(const TekuciObracun& obracun, const QVariant& datum, NacinVirmana nacin,
                              const Platilac& platilac, const ReferenceFirme& firma, Napredak* napredak,
                              bool pitajUnapred);

  Connection& m_k;
  RekapitulacijaKomande* m_rekapitulacija;
  PitanjaKorisniku& m_pitanja;
};

}  // namespace orsek
