#pragma once

// The rows a report is laid out over: the field names and the values of every
// row, taken once from a recordset or from the report's own query, so that the
// layout can look ahead (group ranges, sums in headers) and render to several
// outputs from the same rows.

#include "foundation/Recordset.h"
#include "foundation/UslovIzvestaja.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace orsek {

class Connection;
struct DefinicijaIzvestaja;

/// Why data binding failed; the numbers are the report-engine errors shown to the user.
enum class GreskaPodataka {
  Nema = 0,
  /// The connection to the database is not set up.
  Konekcija = 1004,
  /// The report's query could not be run.
  IzvorPodataka = 1005,
};

class PodaciIzvestaja {
 public:
  PodaciIzvestaja() = default;
  PodaciIzvestaja(QStringList polja, std::vector<QVariantList> redovi);

  /// The rows of a recordset as it shows them (its filter and sort applied),
  /// narrowed by `predikat` when given. The recordset's position is kept.
  /// `dalje`, when given, is asked every few hundred rows; false stops the
  /// reading, which then gives the rows taken so far.
  static PodaciIzvestaja izRecordseta(Recordset& rs, const Recordset::Predicate& predikat = {},
                                      const std::function<bool()>& dalje = {});

  const QStringList& polja() const { return m_polja; }
  int brojRedova() const { return static_cast<int>(m_redovi.size()); }
  /// The column of a field by name in any letter case, or -1.
  int kolona(QStringView ime) const;
  const QVariant& vrednost(int red, int kolona) const;
  const QVariantList& red(int red) const { return m_redovi[static_cast<size_t>(red)]; }
  /// Reorders the rows (a stable sort by the comparison "a before b").
  void sortiraj(const std::function<bool(const QVariantList&, const QVariantList&)>& pre);

 private:
  void indeksiraj();

  QStringList m_polja;
  std::vector<QVariantList> m_redovi;
  QHash<QString, int> m_indeks;  // lower-case name -> column
};

/// Opens a report's own query (as citajPodatkeUpita) into a recordset, for
/// the table view of a report's data. False with the database's words in `opis`.
bool otvoriUpitIzvestaja(Connection& veza, const DefinicijaIzvestaja& definicija,
                         const QHash<QString, QString>& parametri, const UslovIzvestaja& uslov, Recordset& rs,
                         QString& opis);

/// Reads a report's own rows: the definition's query with its named
/// parameters (":Ime") bound from the report parameters of the same name, and
/// the caller's condition added as a narrowing of the whole query. Returns
/// GreskaPodataka::Nema on success; `opis` gets the database's words otherwise.
GreskaPodataka citajPodatkeUpita(Connection& veza, const DefinicijaIzvestaja& definicija,
                                 const QHash<QString, QString>& parametri, const UslovIzvestaja& uslov,
                                 PodaciIzvestaja& podaci, QString& opis, const std::function<bool()>& dalje = {});

/// The query text with its named parameters replaced by "?" and their names in
/// order of appearance; text in quotes is left alone.
QString pozicioniParametri(const QString& upit, QStringList& imena);

/// Whether a caller's condition is safe to add to a query: no quotes, no
/// comments, no statement separator.
bool uslovJeBezbedan(const QString& uslov);

}  // namespace orsek
