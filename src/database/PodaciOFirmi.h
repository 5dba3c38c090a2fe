#pragma once

// The work behind the employer-data window: the payroll database's own row of
// table Firma, opened for editing, looked up and copied from the company
// register of the system database, and saved.

#include "foundation/ErrorReport.h"
#include "foundation/Recordset.h"

#include <QHash>
#include <QString>

#include <optional>

namespace orsek {

class Connection;

class PodaciOFirmi {
 public:
  /// Works on the payroll database of `konekcija`, which must outlive this.
  explicit PodaciOFirmi(Connection& konekcija);

  /// Opens the company row for editing (`OtvoriFirmu`): a code column Sifra
  /// narrower than 10 characters first becomes 20 wide with every value kept,
  /// and an empty table gets one row whose Firma is a single blank. False on
  /// the first failing step, with the database's errors on the connection;
  /// what was done before it stays.
  bool otvori();

  /// The row being edited (`rsFirma`); open after a successful otvori().
  Recordset& rsFirma() { return m_rsFirma; }

  /// The defined length of a text column (any letter case), 0 for a column
  /// without one: a field bound to it takes no more characters than that.
  int duzinaKolone(const QString& kolona) const;

  /// Looks the typed code up in the company register of the system database
  /// (opened on demand), the code going in as a bound value. A lookup that
  /// answers sets nadjenaUSistemu() exactly when one company has that code.
  /// False when the register cannot be read; the earlier answer then stands.
  bool traziUSistemu(const QString& sifra);
  /// Whether the last answered lookup found exactly one company (`bNadjenaUSistemu`).
  bool nadjenaUSistemu() const { return m_nadjena; }
  /// Whether leaving the code field should offer the copy: the company was
  /// found and the payroll row's PIB has fewer than 8 characters.
  bool ponuditiPrepis() const;

  /// Copies the found company's row into the payroll row (`prepisFirmeULokalnuBazu`):
  /// every column of the same name but Id, left as an unsaved edit; then
  /// records this database (gImeBaze) as the company's BazaOrsek in the
  /// system database, which holds whatever becomes of the edit. Without a
  /// found company nothing is copied. Empty when done; otherwise the failure
  /// for the error report; columns copied before it keep their new values in
  /// the edit.
  std::optional<GreskaPostupka> prepis();

  /// Saves a pending edit of the row; true when there was none. False with
  /// the database's errors on the connection, the edit still pending.
  bool upis();
  /// Drops a pending edit.
  void odustani();

 private:
  bool prosiriSifru();

  Connection& m_konekcija;
  Recordset m_rsFirma;
  Recordset m_rsSistemFirma;
  QHash<QString, int> m_duzine;
  bool m_nadjena = false;
};

/// Makes the code column Sifra of table Firma 20 characters wide when it is
/// narrower than 10, keeping every row and value: the server changes the
/// column's type, SQLite rebuilds the table, in one transaction either way.
/// True when nothing had to change; false with the errors on the connection.
bool ProsiriSifruFirme(Connection& konekcija);

}  // namespace orsek
