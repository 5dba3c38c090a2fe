#pragma once

// What the payment orders of a run are made of, and what they would lack,
// found before they are made: the contributions with no payee account and
// the employees whose net pay would go to no account, each with the place
// where the user enters it, and what would pay 0 or less.

#include "foundation/Money.h"
#include "foundation/Recordset.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace orsek {

class Connection;

/// How the contribution orders are made: the answer to "Zbirno;Pojedinačno".
enum class NacinVirmana {
  Zbirno,       ///< one order per payee account and payment code
  Pojedinacno,  ///< one order per payee account, payment code and contribution code's name
};

/// The way `nacin` as it is recorded with the orders: "Zbirno" or "Pojedinacno".
QString ImeNacina(NacinVirmana nacin);
/// The way recorded as `ime`; nullopt for none.
std::optional<NacinVirmana> NacinIzImena(const QString& ime);

/// A bank code that stands for "no bank": empty, "000", "0000" or "000000".
bool BezBanke(const QString& banka);

/// A row of the recapitulation's contributions (Doprinosi) that an order pays.
struct RedZaVirman {
  QString opstina;  ///< the group: a municipality or a special group (150, 297, ...)
  QString doprinos;
  QString naziv;  ///< the code's name
  QVariant ziro;  ///< the payee account as read; null stays null
  QString vop;    ///< the payment code
  Money iznos;
};

/// The rows that make contribution orders, by group and code: those with an
/// amount, but the net pay (999), which goes to the employees' own
/// accounts. A row of a group the program made (from "100" up) without a
/// payee account or payment code of its own carries those of the
/// municipality's row it was copied from (KolonaGrupeSql). The orders and
/// the check before them both read these.
/// Nullopt when reading fails (the connection's errors say why).
std::optional<std::vector<RedZaVirman>> RedoviZaVirmane(Connection& konekcija);

/// Whether an amount makes a payment order: only one above zero does.
bool PlacaSeVirmanom(Money iznos);

/// One contribution order and the rows it pays.
struct NalogDoprinosa {
  QVariant ziro;  ///< the payee account; null stays null
  QString vop;
  QString naziv;  ///< the payee's name, which the purpose repeats
  Money iznos;
  std::vector<RedZaVirman> redovi;
};

/// The contribution orders of `redovi` (RedoviZaVirmane), in the order their
/// first rows come. Each pays a payee account once for one purpose:
/// "Pojedinačno" one order per account, payment code and code name (the rows
/// of one code in several groups together), "Zbirno" one per account and
/// payment code, named "Porezi i doprinosi na dohodak fiz.lica" when the
/// first row to that account is a code up to 204, else after that row's
/// code, and "." without an account. Amounts of 0 or less are among them
/// (PlacaSeVirmanom decides).
std::vector<NalogDoprinosa> NaloziDoprinosa(const std::vector<RedZaVirman>& redovi, NacinVirmana nacin);

/// The amount in column `kolona` of the row at `pozicija` of `linije`; 0
/// when it is empty or no amount.
Money IznosNa(const Recordset& linije, int pozicija, int kolona);

/// The employee's surname and first name as the user is told them, from his
/// line at `pozicija` of `linije` (the columns Prezime and Ime).
QString ImeRadnika(const Recordset& linije, int pozicija);

/// One employee's lines among a run's lines read sorted by employee: where
/// they lie, one after the other, and what they pay. His card and bank are
/// the same on every line of his, so any of them tells those.
struct LinijeRadnika {
  QString radnik;  ///< his code as read
  int prva = 0;
  int poslednja = 0;
  Money iznos;             ///< the net less the union fee and the deductions, over his lines
  bool saIznosom = false;  ///< whether a line of his carries an amount (a net, a union fee or a deduction)
};

/// The employees of the run's lines read into `linije` (sorted by employee,
/// each with the columns Radnik, Neto, Sindikat and Obustave), in the order
/// of the lines; `linije` is left at its first row.
std::vector<LinijeRadnika> LinijePoRadnicima(Recordset& linije);

/// The run's lines the orders are made of, with each employee's lines and
/// what they pay (LinijePoRadnicima) found once as they were read: the checks
/// before the orders and the orders all take them from here rather than each
/// going through every line again.
struct LinijeZaVirmane {
  Recordset rs;
  std::vector<LinijeRadnika> radnici;
};

/// Reads the lines of run `broj` with their employees and the employees'
/// banks, sorted by employee, into `linije`: what the orders are made of and
/// what the checks before them look at, so that one read serves the checks
/// and the orders, and the orders pay what the user was told of. The bank's
/// code is Banka as the register of banks has it (null when the bank is not
/// there) and BankaRadnika as the employee's card gives it. False when
/// reading fails (the connection's errors say why).
bool ProcitajLinijeZaVirmane(Connection& konekcija, int broj, LinijeZaVirmane& linije);

/// One line per contribution order and per employee of run `broj` that would
/// pay 0 or less, with the amount ("radnik 0004 Marković Ana: -19,40"): they
/// get no order. Empty when there is none; nullopt when reading fails.
std::optional<QStringList> BezIsplateZaVirmane(Connection& konekcija, int broj, NacinVirmana nacin);
/// The same from the run's lines read by ProcitajLinijeZaVirmane, left at
/// their first row.
std::optional<QStringList> BezIsplateZaVirmane(Connection& konekcija, LinijeZaVirmane& linije, NacinVirmana nacin);

/// One line per contribution row (RedoviZaVirmane: "grupa 297, doprinos 001
/// Porez") and per employee of run `broj` whose order would have no valid
/// payee account or would not be made for want of a bank, saying what lacks
/// and in which window it is entered; employees count when their lines pay
/// above 0 in all. Empty when every order would have its account; nullopt
/// when reading fails (the connection's errors say why).
std::optional<QStringList> NedostajuRacuniZaVirmane(Connection& konekcija, int broj);
/// The same from the run's lines read by ProcitajLinijeZaVirmane, left at
/// their first row.
std::optional<QStringList> NedostajuRacuniZaVirmane(Connection& konekcija, LinijeZaVirmane& linije);

/// Where a contribution's payee account and a bank's account are entered.
inline constexpr const char* kGdeRacunDoprinosa = "Matični podaci → Doprinosi";
/// The same for the row of group %1 and code %2.
inline constexpr const char* kGdeRacunReda = "Matični podaci → Doprinosi, grupa %1, red doprinosa %2";
inline constexpr const char* kGdeBanke = "Matični podaci → Banke";
inline constexpr const char* kGdeRadnik = "Matični podaci → Radnici";

}  // namespace orsek
