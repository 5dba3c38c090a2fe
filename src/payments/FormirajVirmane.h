#pragma once

// Payment orders from a payroll run: the contributions and taxes that the
// recapitulation left in table Doprinosi (one order per payee account,
// payment code and contribution, or one per payee account and payment code),
// the net pay of the employees paid in cash or by a bank list (one order per
// bank) and of those paid into their own current account (one order per
// employee). No order pays 0 or less: an employee whose lines pay 0 or less
// in all is left out of his bank's list as well.

#include "payments/RacuniZaVirmane.h"
#include "payments/UpisVirmana.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace orsek {

class Connection;
class Napredak;
class PrekidRada;

/// The run the orders are made for (its header).
struct ObracunZaVirmane {
  int broj = 0;
  QVariant datum;  ///< the run's date
  QString mesec;   ///< two characters
  QString godina;  ///< four characters
};

/// The company's references on the orders.
struct ReferenceFirme {
  QString pib;
  QString sifraPoslovnice;
};

/// The references of the company loaded at start-up.
ReferenceFirme ReferenceIzFirme();

/// What the building did.
struct IshodVirmana {
  bool uspeh = false;
  int brojNaloga = 0;
  /// Employees with net pay who got no order, each as "code name: reason".
  QStringList bezNaloga;
  /// What the orders written with a payee account that is empty or no valid
  /// account number pay, for the user to correct: each contribution row as
  /// "doprinos code name: amount", each employee as "radnik code name: amount".
  QStringList neispravniRacuni;
  bool prekinut = false;  ///< stopped by the user: nothing changed
};

/// Writes the orders of the run through `upis`, in the order contributions,
/// banks, employees. Stops at the first database failure (uspeh false, the
/// connection's errors say why); the caller runs it in its transaction.
/// `prekid`, when given, is told the steps and read between the orders: a
/// Stop ends the building with uspeh false and the Stop read.
/// `linije`, when given, are the run's lines as ProcitajLinijeZaVirmane read
/// them for the checks before the orders; else they are read here.
IshodVirmana FormirajVirmane(Connection& konekcija, UpisVirmana& upis, const ObracunZaVirmane& obracun,
                             NacinVirmana nacin, const ReferenceFirme& firma, PrekidRada* prekid = nullptr,
                             LinijeZaVirmane* linije = nullptr);

/// The first step the orders tell, before anything is read.
inline constexpr const char* kPripremaVirmana = "Priprema virmana";

/// What the user reads when the run was deleted on another workstation
/// after the window read it: no orders are made.
inline constexpr const char* kObracunObrisanZaVirmane =
    "Obračun je upravo obrisan na drugom računaru, pa virmani nisu napravljeni. Osvežite obračune (F5) i "
    "napravite virmane za obračun koji postoji.";

/// The command behind "&2. Virmani" once the user chose how: in one
/// transaction the recapitulation of the run (`rekapitulacija`, when given),
/// "DELETE FROM Virman" and the new orders; a run no longer there makes
/// none (kObracunObrisanZaVirmane). The transaction holds SQLite's write
/// lock from its begin, so a workstation making orders at the same time
/// waits for this one instead of failing. On a failure nothing changes,
/// uspeh is false and the connection's errors say why, for the caller to
/// tell (under "FormirajVirmane"). `napredak`, when given, is told the
/// steps; its Stop, read before anything is locked, before the old orders
/// go, between the orders and between the parts of the lines' digest,
/// undoes everything (`prekinut`).
/// `linije`, when given, are the run's lines the checks before the orders
/// read (ProcitajLinijeZaVirmane): the orders pay what the user was told of.
IshodVirmana ObnoviVirmane(Connection& konekcija, const ObracunZaVirmane& obracun, NacinVirmana nacin,
                           const Platilac& platilac, const ReferenceFirme& firma,
                           const std::function<bool()>& rekapitulacija, Napredak* napredak = nullptr,
                           LinijeZaVirmane* linije = nullptr);

}  // namespace orsek
