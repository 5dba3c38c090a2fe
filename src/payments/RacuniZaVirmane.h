#pragma once

// What the payment orders of a run would lack, found before they are made:
// the contributions with no payee account and the employees whose net pay
// would go to no account, each with the place where the user enters it.

#include "foundation/Money.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace orsek {

class Connection;

/// A bank code that stands for "no bank": empty, "000", "0000" or "000000".
bool BezBanke(const QString& banka);

/// A row of the recapitulation's contributions (Doprinosi) that an order pays.
struct RedZaVirman {
  QString opstina;  ///< the group: a municipality or a special group (150, 297, ...)
  QString doprinos;
  QString naziv;  ///< the code's name
  QVariant ziro;  ///< the payee account as stored; null stays null
  QString vop;    ///< the payment code
  Money iznos;
};

/// The rows that make contribution orders, by group and code: those with an
/// amount, but the net pay (999), which goes to the employees' own
/// accounts. The orders and the check before them both read these.
/// Nullopt when reading fails (the connection's errors say why).
std::optional<std::vector<RedZaVirman>> RedoviZaVirmane(Connection& konekcija);

/// One line per contribution row (RedoviZaVirmane: "grupa 297, doprinos 001
/// Porez") and per employee of run `broj` whose order would have no valid
/// payee account or would not be made for want of a bank, saying what lacks
/// and in which window it is entered; employees count when a line of theirs
/// pays something. Empty when every order would have its account; nullopt
/// when reading fails (the connection's errors say why).
std::optional<QStringList> NedostajuRacuniZaVirmane(Connection& konekcija, int broj);

/// Where a contribution's payee account and a bank's account are entered.
inline constexpr const char* kGdeRacunDoprinosa = "Matični podaci → Doprinosi";
/// The same for the row of group %1 and code %2.
inline constexpr const char* kGdeRacunReda = "Matični podaci → Doprinosi, grupa %1, red doprinosa %2";
inline constexpr const char* kGdeBanke = "Matični podaci → Banke";
inline constexpr const char* kGdeRadnik = "Matični podaci → Radnici";

}  // namespace orsek
