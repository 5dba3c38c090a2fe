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

#include <algorithm>
#include <functional>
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
  /// Drops the rows from `red` on.
  void skrati(int red) { m_redovi.resize(static_cast<size_t>(std::clamp(red, 0, brojRedova()))); }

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

/// The rows of a statement read for a report so that the database is held
/// only while rows are being read, never while the window answers the user
/// (another workstation's save would wait for it, and give up): first the
/// rows of the first page, the statement let go of after them; later the
/// rest at once, the statement run again. The rows are never mixed from two
/// states of the data: when the first rows come back otherwise the second
/// time (another workstation wrote between), the rows of the second reading
/// replace them all. Each value is as a recordset of the same statement holds
/// it. It must not outlive its connection.
class CitacPodataka {
 public:
  /// What reading the rest did.
  enum class Ostatak {
    /// No row was left.
    Nema,
    /// Rows were added after the first ones.
    Dodati,
    /// The first rows had changed: the rows are all read again, in place of those given.
    Zamenjeni,
    /// Reading failed; greska() says why.
    Neuspeh,
  };

  /// Runs the statement for no more than its first `prvih` rows, which
  /// `podaci` gets with the fields, and lets go of it. False with the
  /// database's words in `opis`.
  bool otvori(Connection& veza, const NaredbaIzvestaja& naredba, int prvih, PodaciIzvestaja& podaci, QString& opis);
  /// Reads the rows after those of otvori() into `podaci`, which holds them
  /// as otvori() gave them, running the statement again and reading it
  /// whole. Nema once all rows have been read.
  Ostatak ostatak(PodaciIzvestaja& podaci);
  /// Whether every row has been read.
  bool procitano() const { return m_kraj; }
  bool neuspeh() const { return m_neuspeh; }
  /// The database's words when reading failed.
  QString greska() const { return m_greska; }

 private:
  Connection* m_veza = nullptr;
  NaredbaIzvestaja m_naredba;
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
