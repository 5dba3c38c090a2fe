#pragma once

// The work behind the find dialog: which recordset of the owner window is
// searched, which fields can be searched, finding the first and the next
// match, and turning the search into a filter of the recordset. For a window
// with document headers and lines it searches the headers, the lines of the
// current document, or all lines of all documents, keeping the window's
// headers and lines on the match. Failures never show a message: the
// recordset stays where it was.

#include "foundation/Recordset.h"
#include "presentation/grid/UslovTrazenja.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QTableView;

namespace orsek {

/// A window whose data the find dialog searches.
class VlasnikTrazenja {
 public:
  virtual ~VlasnikTrazenja() = default;
  /// The whole table, or the document headers; null when the window has none.
  virtual Recordset* rs0() = 0;
  /// The lines of the current header; null when the window has none.
  virtual Recordset* rs1() { return nullptr; }
  /// The table a recordset of the window was read from (a name of our own
  /// code, not user input); empty when it is not known. It chooses the field
  /// offered first, and for all lines the table that is read.
  virtual QString osnovnaTabela(const Recordset& rs) const;
  /// The dialog has moved, sorted or filtered one of the window's
  /// recordsets: the window shows it, and when its headers moved it reads the
  /// lines of the new header into rs1().
  virtual void recordsetPromenjen(Recordset& rs);
};

/// Where the search runs, in the order of the dialog's options.
enum class OpsegTrazenja { Zaglavlje = 0, Stavke = 1, SveStavke = 2 };

/// What a find came to.
enum class IshodTrazenja {
  Nadjeno,      ///< the recordset stands on a match
  NijeNadjeno,  ///< no match (or the text does not fit the field); the position is as before
  Nista,        ///< nothing was searched (no recordset, or an empty text)
};

class Trazenje {
 public:
  Trazenje();
  ~Trazenje();
  Trazenje(const Trazenje&) = delete;
  Trazenje& operator=(const Trazenje&) = delete;

  /// What attaching to an owner window chose.
  struct Prikljucenje {
    QString kljuc;           ///< the field to offer first
    bool bezOpsega = false;  ///< the scope options are hidden (headers only)
  };
  /// Attaches to the owner: its lines (rs1) are searched when it has them,
  /// else its table (rs0). nullopt, nothing changed, when it has neither.
  std::optional<Prikljucenje> prikljuci(VlasnikTrazenja& vlasnik);

  /// The searched recordset.
  Recordset* recordset() const { return m_rs; }
  /// Hands a recordset over. `osnovniFilter` is the filter the recordset
  /// has now: the dialog's own filter replaces it, and removing the dialog's
  /// filter sets it again (null: the recordset has no filter of its own).
  void setRecordset(Recordset* rs, Recordset::Predicate osnovniFilter = {});
  bool imaOsnovniFilter() const { return static_cast<bool>(m_osnovniFilter); }
  /// Whether the searched recordset can be searched (it is open).
  bool mozeTrazenje() const;

  /// The names of the searchable fields of the searched recordset, in field order.
  QStringList poljaZaTrazenje() const;

  /// Finds the first match from the top: the recordset is sorted by the field
  /// first, and on no match it returns to the row it stood on. The condition
  /// is kept for the filter, the text (after reading) as the last text.
  IshodTrazenja Trazi(const QString& polje, const QString& tekst);
  /// Finds the next match after the current row (dates compare with ">=");
  /// on no match the recordset returns to the row it stood on.
  IshodTrazenja TraziDalje(const QString& polje, const QString& tekst);

  /// The condition of the last find (none before one, or when its text did not fit the field).
  const std::optional<UslovTrazenja>& kriterijum() const { return m_kriterijum; }
  /// The text of the last find after reading it (a date or a decimal point).
  const QString& poslednjiTekst() const { return m_poslednjiTekst; }

  /// Filters the searched recordset by the condition of the last find; without
  /// one the recordset gets its own filter back (vratiOsnovniFilter). False then.
  bool postaviFilter();
  /// Removes the dialog's filter; the recordset gets back the filter it had
  /// when it was handed over.
  void vratiOsnovniFilter();
  /// Removes every filter of the recordset; the filter it had when it was
  /// handed over is set again unless `bezIjednog`.
  void ukloniFilter(bool bezIjednog);

  /// Chooses the scope; returns the field to offer first, or nullopt when the
  /// owner does not have the recordsets it needs (nothing changes then).
  std::optional<QString> izaberiOpseg(OpsegTrazenja opseg);
  /// Whether all lines of all documents are searched.
  bool sveStavke() const { return !m_tabelaStavki.isEmpty(); }
  /// The column that links a line to its header (all lines only).
  const QString& veznaKolona() const { return m_veznaKolona; }

  void prvi();
  void poslednji();

 private:
  std::optional<UslovTrazenja> napravi(const QString& polje, const QString& tekst, KomandaTrazenja komanda) const;
  QString tabela(const Recordset& rs) const;
  void obavesti(Recordset& rs);
  void vratiNa(Recordset::Bookmark oznaka);
  bool nadjiZaglavlje(const QVariant& vrednost);

  Recordset* m_rs = nullptr;
  std::optional<UslovTrazenja> m_kriterijum;
  QString m_poslednjiTekst;
  Recordset::Predicate m_osnovniFilter;
  QString m_tabelaStavki;
  QString m_veznaKolona;
  Recordset* m_zaglavlja = nullptr;
  Recordset* m_stavke = nullptr;
  std::unique_ptr<Recordset> m_sveStavke;
  VlasnikTrazenja* m_vlasnik = nullptr;
};

/// Shows a grid's recordset as it stands after the recordset itself was
/// filtered, sorted or moved: the grid's rows are read anew and its current
/// row becomes the recordset's current row. Nothing happens for a grid that
/// does not show a recordset.
void PrikaziTekuciZapis(QTableView& grid);

}  // namespace orsek
