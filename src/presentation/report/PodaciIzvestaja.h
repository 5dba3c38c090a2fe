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
#include <memory>
#include <optional>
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
  /// Adds a row after the last one, its values in the order of the fields.
  void dodajRed(QVariantList red) { m_redovi.push_back(std::move(red)); }

 private:
  void indeksiraj();

  QStringList m_polja;
  std::vector<QVariantList> m_redovi;
  QHash<QString, int> m_indeks;  // lower-case name -> column
};

/// A statement with its bound values, in the order of its marks.
struct NaredbaIzvestaja {
  QString sql;
  QVariantList vrednosti;
};

/// The statement that reads a report's rows: `upit` (the definition's query,
/// or one a caller gave in its place with its values) with its named
/// parameters (":Ime") bound from the report parameters of the same name, of
/// the types the definition gives them, and the caller's condition added as a
/// narrowing of the whole query. Nullopt with the reason in `opis` when there
/// is no query or the condition is not allowed.
std::optional<NaredbaIzvestaja> naredbaIzvestaja(const NaredbaIzvestaja& upit, const DefinicijaIzvestaja& definicija,
                                                 const QHash<QString, QString>& parametri, const UslovIzvestaja& uslov,
                                                 QString& opis);

/// Opens a report's own query (as citajPodatkeUpita) into a recordset, for
/// the table view of a report's data. False with the database's words in `opis`.
bool otvoriUpitIzvestaja(Connection& veza, const DefinicijaIzvestaja& definicija,
                         const QHash<QString, QString>& parametri, const UslovIzvestaja& uslov, Recordset& rs,
                         QString& opis);
/// The same for a statement already made by naredbaIzvestaja, its rows
/// narrowed by `predikat` when given.
bool otvoriNaredbuIzvestaja(Connection& veza, const NaredbaIzvestaja& naredba, const Recordset::Predicate& predikat,
                            Recordset& rs, QString& opis);

/// Reads a report's own rows: the definition's query with its named
/// parameters (":Ime") bound from the report parameters of the same name, and
/// the caller's condition added as a narrowing of the whole query. Returns
/// GreskaPodataka::Nema on success; `opis` gets the database's words otherwise.
GreskaPodataka citajPodatkeUpita(Connection& veza, const DefinicijaIzvestaja& definicija,
                                 const QHash<QString, QString>& parametri, const UslovIzvestaja& uslov,
                                 PodaciIzvestaja& podaci, QString& opis, const std::function<bool()>& dalje = {});

/// The rows of a statement read forward as a report needs them, a few hundred
/// at a time, each value as a recordset of the same statement holds it: a
/// layout may lay its first pages out before the last rows are read. On
/// SQLite only the rows asked for are read; on the server the statement's
/// rows are read when it is opened. It must not outlive its connection.
class CitacPodataka {
 public:
  CitacPodataka();
  ~CitacPodataka();
  CitacPodataka(const CitacPodataka&) = delete;
  CitacPodataka& operator=(const CitacPodataka&) = delete;

  /// Runs the statement; `podaci` gets its fields and no rows. False with the
  /// database's words in `opis`.
  bool otvori(Connection& veza, const NaredbaIzvestaja& naredba, PodaciIzvestaja& podaci, QString& opis);
  /// Adds up to `koliko` further rows to `podaci`; false when none was left
  /// (or reading failed, which neuspeh() then tells, in `opis` of greska()).
  bool dopuni(PodaciIzvestaja& podaci, int koliko);
  bool procitano() const { return m_kraj; }
  bool neuspeh() const { return m_neuspeh; }
  /// The database's words when reading failed.
  QString greska() const { return m_greska; }

 private:
  std::unique_ptr<RowReader> m_redovi;
  Connection* m_veza = nullptr;
  int m_kolona = 0;
  bool m_kraj = true;
  bool m_neuspeh = false;
  QString m_greska;
};

/// The query text with its named parameters replaced by "?" and their names in
/// order of appearance; text in quotes is left alone.
QString pozicioniParametri(const QString& upit, QStringList& imena);

/// Whether a caller's condition is safe to add to a query: no quotes, no
/// comments, no statement separator.
bool uslovJeBezbedan(const QString& uslov);

}  // namespace orsek
