#pragma once

// What the payment orders of a run would lack, found before they are made:
// the contributions with no payee account and the employees whose net pay
// would go to no account, each with the place where the user enters it.

#include <QString>
#include <QStringList>

#include <optional>

namespace orsek {

class Connection;

/// A bank code that stands for "no bank": empty, "000", "0000" or "000000".
bool BezBanke(const QString& banka);

/// One line per contribution code and per employee of run `broj` whose order
/// would have no valid payee account or would not be made for want of a
/// bank, saying what lacks and in which window it is entered. Contributions
/// count when their row has a rate or an amount; employees when a line of
/// theirs pays something. Empty when every order would have its account;
/// nullopt when reading fails (the connection's errors say why).
std::optional<QStringList> NedostajuRacuniZaVirmane(Connection& konekcija, int broj);

/// Where a contribution's payee account and a bank's account are entered.
inline constexpr const char* kGdeRacunDoprinosa = "Matični podaci → Doprinosi";
inline constexpr const char* kGdeBanke = "Matični podaci → Banke";
inline constexpr const char* kGdeRadnik = "Matični podaci → Radnici";

}  // namespace orsek
