#pragma once

// The rows a report is laid out over: the field names and the values of every
// row, taken once from a recordset or from the report's own query, so that the
// layout can look ahead (group ranges, sums in headers) and render to several
// outputs from the same rows.

#include "foundation/Recordset.h"
#include "foundation/UslovIzvestaja.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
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
  int brojRedova() const { return static_cast<int>(m_redovi.size()) + m_uSkladistu; }
  /// The column of a field by name in any letter case, or -1.
  int kolona(QStringView ime) const;
  /// The value of a field of a row; empty for a row or field there is not.
  /// A row kept in a recordset's store (dodajRedove) gives a value that
  /// stands until a value of another row is asked for.
  const QVariant& vrednost(int red, int kolona) const;
  /// A whole number, and an amount, of a field of a row kept in a
  /// recordset's store, read there without making its value: what
  /// QVariant::toLongLong() and Money::fromVariant() read from the value
  /// vrednost() gives. Nullopt for a listed row and for a value kept
  /// otherwise (a null, a text, a truth value), which vrednost() then gives.
  std::optional<qint64> ceo(int red, int kolona) const;
  std::optional<Money> iznos(int red, int kolona) const;
  /// The values of a row in the order of the fields.
  QVariantList red(int red) const;
  /// Adds a row after the last one, its values in the order of the fields.
  void dodajRed(QVariantList red);
  /// Adds `koliko` rows of `rs` from its position `od` after the last one,
  /// the field i of a row being the column kolone[i] of `rs`: the values stay
  /// in the recordset's store, each read from it when asked for, rather than
  /// copied into a list for every row.
  void dodajRedove(std::shared_ptr<const Recordset> rs, std::shared_ptr<const std::vector<int>> kolone, int od,
                   int koliko);
  /// How many rows are held: the listed ones not let go of and every row of
  /// each recordset whose store a row kept here is in, or that is `jos`
  /// (the reader's).
  int drzanihRedova(const Recordset* jos = nullptr) const;
  /// Drops the rows from `red` on.
  void skrati(int red);
  /// Lets go of the values of the rows before `red`, which no one reads
  /// again: they keep their numbers and read as empty.
  void otpusti(int red);

 private:
  void indeksiraj();
  /// Rows kept in a recordset's store, one after another.
  struct DeoSkladista {
    std::shared_ptr<const Recordset> rs;
    std::shared_ptr<const std::vector<int>> kolone;
    int prviRed = 0;  // the number of its first row here
    int od = 0;       // the position of its first row in rs
    int koliko = 0;
  };
  /// The part of the store that holds row `red` (past the listed rows), or null.
  const DeoSkladista* deoSa(int red) const;
  /// Whether the field is one of a row kept in the store, which the values
  /// read of the row (m_redUKesu) are then of.
  bool uSkladistu(int red, int kolona) const;
  /// Makes every row of the store a listed one.
  void izSkladista();

  QStringList m_polja;
  std::vector<QVariantList> m_redovi;  // the listed rows, before those of the store
  std::vector<DeoSkladista> m_skladiste;
  int m_uSkladistu = 0;          // the rows in m_skladiste
  int m_otpusteni = 0;           // the rows before it have been let go of
  QHash<QString, int> m_indeks;  // lower-case name -> column
  // The row of the store last asked for (its recordset, columns and
  // position), the values read of it, and which of them are.
  mutable int m_redUKesu = -1;
  mutable const Recordset* m_rsKesa = nullptr;
  mutable const std::vector<int>* m_koloneKesa = nullptr;
  mutable int m_pozicijaKesa = 0;
  mutable std::vector<QVariant> m_kes;
  mutable std::vector<char> m_uKesu;
};

struct DeloviNaredbe;

/// A statement with its bound values, in the order of its marks.
struct NaredbaIzvestaja {
  NaredbaIzvestaja() = default;
  NaredbaIzvestaja(QString s, QVariantList v, std::shared_ptr<const DeloviNaredbe> d = nullptr)
      : sql(std::move(s)), vrednosti(std::move(v)), delovi(std::move(d)) {}

  QString sql;
  QVariantList vrednosti;
  /// When set, the same rows read in runs by the key they are ordered by.
  std::shared_ptr<const DeloviNaredbe> delovi;
};

/// A statement whose rows are ordered by a key of one row each, read in runs
/// after the key last read: `deo` gives the statement of at most `redova`
/// rows after the key `posle` (from the first row when it is invalid), and
/// `kljuc` names the rows' field that holds the key.
struct DeloviNaredbe {
  QString kljuc;
  std::function<NaredbaIzvestaja(const QVariant& posle, int redova)> deo;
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
/// rows of the first page, the statement let go of after them; when those
/// have been taken, the rest at once, the statement run again; a statement
/// read in runs by its key (NaredbaIzvestaja::delovi) reads the rest a run at
/// a time instead, each statement let go of after its run. The rows read
/// are kept in a recordset's compact store and made into the report's rows a
/// few hundred at a time, as the layout takes them. The rows read whole are
/// never mixed from two states of the data: when the first rows come back
/// otherwise the second time (another workstation wrote between), the rows
/// of the second reading stand in place of them; rows read in runs come each
/// as it stood when its run was read. It must not outlive its connection.
class CitacPodataka {
 public:
  /// What taking further rows did.
  enum class Ostatak {
    /// No row was left.
    Nema,
    /// Rows were added after those taken before.
    Dodati,
    /// The rows taken before had changed: they were cut back to those that
    /// came back as they were, and the rows read again follow them.
    Zamenjeni,
    /// Reading failed; greska() says why.
    Neuspeh,
  };
  /// Whether the rows taken may still be compared with the same rows read
  /// again (dopuni() then needs them as they were taken).
  bool poredi() const { return m_redovi != nullptr && !m_celo && !m_naredba.delovi; }
  /// Takes only the fields named (in lower case) into the rows, each name
  /// at the first column that has it; every field without it. A field left
  /// out reads as empty, as an unknown one. Before otvori().
  void citajSamo(std::optional<QSet<QString>> polja) { m_polja = std::move(polja); }

  /// A statement read in runs (NaredbaIzvestaja::delovi) is read
  /// `redovaDela` rows at a time.
  explicit CitacPodataka(int redovaDela = 1000);
  ~CitacPodataka();
  CitacPodataka(const CitacPodataka&) = delete;
  CitacPodataka& operator=(const CitacPodataka&) = delete;

  /// Runs the statement for no more than its first `prvih` rows and lets go
  /// of it; `podaci` gets the fields and no rows. False with the database's
  /// words in `opis`.
  bool otvori(Connection& veza, const NaredbaIzvestaja& naredba, int prvih, PodaciIzvestaja& podaci, QString& opis);
  /// Adds up to `koliko` further rows to `podaci`, which holds the rows
  /// taken before. After the first rows, the statement runs again and is
  /// read whole; one read in runs reads its next run, the statement let go
  /// of after each.
  Ostatak dopuni(PodaciIzvestaja& podaci, int koliko);
  bool neuspeh() const { return m_neuspeh; }
  /// The rows read and not all taken yet; null when none are.
  const Recordset* redovi() const { return m_redovi.get(); }
  /// The database's words when reading failed.
  QString greska() const { return m_greska; }

 private:
  /// Reads the statement whole in place of its first rows, and cuts `podaci`
  /// back to the rows that came back as they were (`zamenjeni` when not all
  /// did). False when reading failed.
  bool procitajCelo(PodaciIzvestaja& podaci, bool& zamenjeni);
  /// Reads the run after the key last read in place of the rows taken; false
  /// when reading failed.
  bool procitajDeo();
  /// An empty recordset that reads only the fields taken (with the key of a
  /// statement read in runs): the statement's other columns are never read.
  std::unique_ptr<Recordset> noviRedovi() const;
  /// Takes `rs` as the rows to give, with the key of its last row.
  void zapamtiDeo(std::unique_ptr<Recordset> rs, int trazeno);

  /// The values of the fields taken of the row at `pozicija`.
  QVariantList red(const Recordset& rs, int pozicija) const;
  /// m_kolone as the rows given keep it.
  std::shared_ptr<const std::vector<int>> kolone() const;

  /// The statement of the run after the key last read: on the server, only
  /// the columns the rows take, as the first run named them (see otvori()).
  NaredbaIzvestaja naredbaDela() const;

  const int m_redovaDela;
  std::optional<QSet<QString>> m_polja;
  std::vector<int> m_kolone;  // the columns of the statement the rows take, in order
  mutable std::shared_ptr<const std::vector<int>> m_deljeneKolone;  // the same, shared with the rows given
  QStringList m_koloneDela;  // the columns a later run asks for, or none for all of them
  QString m_kljucDela;       // the key's column among them
  QVariant m_posle;          // the key of the last row of a run read
  Connection* m_veza = nullptr;
  NaredbaIzvestaja m_naredba;
  std::shared_ptr<const Recordset> m_redovi;  // read and not all taken yet
  int m_sledeci = 0;                          // the next row of m_redovi to take
  bool m_celo = false;                        // whether m_redovi holds every row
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
