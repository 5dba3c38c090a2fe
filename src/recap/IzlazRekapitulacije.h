#pragma once

// What both recapitulations leave, worked out in memory and written at the
// end in a few statements: the amount, base and rate of every contribution
// row, and the rows of the recapitulation table.

#include "foundation/Money.h"
#include "recap/RekapitulacijaDoprinosa.h"

#include <QString>

#include <functional>
#include <vector>

namespace orsek {

class Connection;
class PrekidRada;

/// One row of Doprinosi as the recapitulation sees it.
struct RedDoprinosa {
  QString opstina;
  QString doprinos;
  Money stopa;     ///< percent
  Money osnovica;  ///< bOsnovica
  Money iznos;
  bool stopaPromenjena = false;

  bool opstinski() const { return opstina < QLatin1String("100"); }
  /// A code above "200": employer contributions and levies.
  bool poslodavac() const { return doprinos > QLatin1String("200"); }
};

/// One row of Rekap.
struct RedRekapa {
  QString opstina;
  Money neto, bruto, porez, doprinosi, doprinosi2, prirez, sindikat;
};

class IzlazRekapitulacije {
 public:
  /// Reads every row of Doprinosi, by group and code; the amounts start at 0.
  bool ucitaj(Connection& konekcija);
  std::vector<RedDoprinosa>& redovi() { return m_redovi; }
  /// The rows of one group, by code.
  std::vector<RedDoprinosa*> grupa(const QString& opstina);

  std::vector<RedRekapa>& rekap() { return m_rekap; }
  /// The first Rekap row of the group, made when there is none.
  RedRekapa& rekapGrupe(const QString& opstina);

  /// Writes it all: every row of Doprinosi reset (also Obracunato and
  /// Isplaceno), the rows worked out set and, with `saRekapom`, Rekap emptied
  /// and filled. False on the first failure, with the cause on the connection.
  bool upisi(Connection& konekcija, bool saRekapom = true) const;

 private:
  std::vector<RedDoprinosa> m_redovi;
  std::vector<RedRekapa> m_rekap;
};

/// Runs one recapitulation's writes as one transaction: `korak` gets the
/// totals at 0 and sets those it totals, and tells its steps to the Stop of
/// `napredak` it is given (its long statements read it too); the result
/// holds them only once everything is committed. A failure is rolled back
/// and logged through the error report with the connection's error; its
/// totals are 0. Stopped, it is rolled back and says so, without a log entry.
RezultatRekapitulacije IzvrsiRekapitulaciju(Connection& konekcija, IzvorRekapitulacije izvor, Napredak* napredak,
                                            const std::function<bool(UkupnoRekapitulacije&, PrekidRada&)>& korak);

/// The steps of a recapitulation told to its bar ("Rekapitulacija
/// doprinosa: <what>", one of a fixed count), its Stop read at each.
class KoraciRekapitulacije {
 public:
  KoraciRekapitulacije(PrekidRada& prekid, int ukupno) : m_prekid(prekid), m_ukupno(ukupno) {}
  /// Tells the step `sta` as it starts; true when the work must end here.
  bool sledeci(const char* sta);
  /// Tells that every step is done; true when the work must end still.
  bool kraj();

 private:
  PrekidRada& m_prekid;
  int m_ukupno;
  int m_uradjeno = 0;
};

/// Logs a failed recapitulation with the connection's error.
void PrijaviNeuspehRekapitulacije(Connection& konekcija);

}  // namespace orsek
