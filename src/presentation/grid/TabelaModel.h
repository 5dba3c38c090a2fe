#pragma once

// The data of a table grid. A model shows either a recordset that its window
// owns (all rows in memory, editable as far as the window allows), or a query
// whose rows are read in pages as the view scrolls, so that a table of a
// hundred thousand rows opens at once. Sorting and filtering of a recordset
// belong to the proxy above the model (TabelaProxy); for a paged query the
// proxy hands them down here, where they become ORDER BY and bound WHERE
// conditions of the page queries. What the model tells the user (a refused
// value, a save that failed) goes to the answers of the window that owns it.

#include "foundation/PitanjaKorisniku.h"
#include "foundation/Recordset.h"
#include "foundation/UnosBroja.h"
#include "presentation/grid/NesacuvaneCelije.h"
#include "presentation/grid/UslovFiltera.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

namespace orsek {

class Connection;

/// What the user may do with the rows of a recordset shown in a grid.
struct DozvoleTabele {
  bool dodavanje = false;  ///< a new-row line stands under the last row
  bool izmena = false;     ///< cells can be edited
  bool brisanje = false;   ///< rows can be deleted
};

class TabelaModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TabelaModel(QObject* parent = nullptr, PitanjaKorisniku& pitanja = PorukomPrograma());

  /// Shows a recordset (not owned; it must outlive the model or be taken away
  /// with postaviRecordset(nullptr)). Row n of the model is the recordset's
  /// row n in its own order. Edits are written through the recordset at once,
  /// a cell at a time; a new row is kept here until it is finished.
  void postaviRecordset(Recordset* rs, DozvoleTabele dozvole = {});
  Recordset* recordset() const { return m_rs; }
  const DozvoleTabele& dozvole() const { return m_dozvole; }
  /// The answers of the window that owns the grid: what the grid tells or
  /// asks the user goes through them.
  PitanjaKorisniku& pitanja() const { return m_pitanja; }

  /// Shows the rows of a query of our own code (values bound) read in pages of
  /// `velicinaStrane` rows; read-only. False when the first page cannot be read
  /// (the connection's errors say why).
  bool otvoriUpit(Connection& konekcija, const QString& sql, const QVariantList& parametri = {},
                  int velicinaStrane = 500);
  bool jeUpit() const { return m_konekcija != nullptr; }
  /// The rows of the paged query read so far.
  int ucitanoRedova() const { return static_cast<int>(m_redovi.size()); }
  /// Reads the query again with these conditions and this order (-1: the
  /// query's own order). False when the query fails.
  bool postaviUpit(const UsloviFiltera& uslovi, int kolonaSorta, Qt::SortOrder smer);

  /// The fields shown as "Da"/"Ne" and edited as yes/no whatever type the
  /// database gives them (LogickaPolja of the table's definition): SQLite
  /// hands a yes/no column over as a whole number.
  void postaviLogickaPolja(const QStringList& polja);

  /// What the number of a field stands for (an amount, a rate, hours), which
  /// sets the values its cells take; a field not named here takes any number
  /// within NajveciIznos. No numeric cell takes an emptied text (an hours
  /// cell takes it as 0, said in words): the cell keeps its value.
  void postaviVrstuBroja(const QString& polje, VrstaBroja vrsta);

  /// What a value of a field must meet beyond its kind (a number that must
  /// name a row of another table): `provera` gets the value as it would be
  /// stored and gives the words refusing it, or nothing when it is taken. A
  /// refused value is told and written nowhere, as a value of the wrong kind.
  void postaviProveru(const QString& polje, std::function<QString(const QVariant&)> provera);

  /// Reads the recordset's rows anew after a change made outside the model.
  void osvezi();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  /// data() of the cell at this row and column, without an index made for it
  /// (a proxy that keeps the model's rows as they are asks this way).
  QVariant podatak(int red, int kolona, int role = Qt::DisplayRole) const;
  /// Hands the text data() shows in each of the first `redova` rows of a
  /// column to `uzmi`, row after row, without an index or a variant made for
  /// a cell; a cell that shows nothing is passed over. The text given lives
  /// until `uzmi` returns (a copy of it may be kept).
  void tekstoviKolone(int kolona, int redova, const std::function<void(const QString&)>& uzmi) const;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

  /// The field shown in a column, its type and its kind.
  QString polje(int kolona) const;
  QMetaType tipPolja(int kolona) const;
  /// The stored value of a cell (null for the new-row line when nothing was typed).
  QVariant vrednost(int red, int kolona) const;

  /// The row of the new-row line, or -1 when rows cannot be added.
  int redNovog() const;
  /// Whether values were typed into the new-row line and not yet written.
  bool imaNezavrsenRed() const { return m_noviZapocet; }
  /// Whether a cell keeps a typed value its row did not take.
  bool imaNesacuvano() const { return !m_nesacuvane.prazno(); }
  /// Writes the new row; false when that fails (reported to the answers, the
  /// typed values kept). True when there was nothing to write.
  bool upisiNoviRed();
  /// Forgets the values typed into the new-row line.
  void odbaciNoviRed();

 private:
  bool procitajStranu(std::vector<QVariantList>& nove);
  // What the display of a column needs, worked out once for the column's
  // type rather than for every cell.
  struct PrikazKolone {
    QMetaType tip;
    VrstaKolone vrsta = VrstaKolone::Tekst;
    bool celobrojna = false;
    bool daNe = false;
    bool odredjena = false;
  };
  const PrikazKolone& prikazKolone(int kolona) const;
  const PrikazKolone& odrediPrikazKolone(int kolona) const;
  QVariant prikaz(QVariant vrednost, int kolona) const;
  bool tekstIzReda(int red, int kolona, const PrikazKolone& k, QString& tekst) const;
  // A typed value as its field stores it, or none with the words that refuse
  // it; words beside a value tell what an emptied cell became.
  struct Upis {
    std::optional<QVariant> vrednost;
    QString poruka;
  };
  Upis zaUpis(const QVariant& vrednost, int red, int kolona) const;
  VrstaBroja vrstaBroja(int kolona) const;

  PitanjaKorisniku& m_pitanja;

  // Recordset source
  Recordset* m_rs = nullptr;
  DozvoleTabele m_dozvole;
  QVariantList m_noviRed;
  bool m_noviZapocet = false;

  // Paged query source
  Connection* m_konekcija = nullptr;
  QString m_sql;
  QVariantList m_parametri;
  UsloviFiltera m_uslovi;
  int m_kolonaSorta = -1;
  Qt::SortOrder m_smer = Qt::AscendingOrder;
  int m_velicinaStrane = 500;
  bool m_kraj = true;
  QStringList m_polja;
  std::vector<QMetaType> m_tipovi;
  std::vector<QVariantList> m_redovi;

  // Values typed into rows of the recordset whose save failed, by row
  // number; forgotten whenever the rows are read anew.
  NesacuvaneCelije m_nesacuvane;

  QHash<int, QString> m_naslovi;
  QHash<QString, VrstaBroja> m_vrsteBrojeva;                          // by field name in lower case
  QHash<QString, std::function<QString(const QVariant&)>> m_provere;  // by field name in lower case
  QStringList m_logickaPolja;

  // The regional form of numbers, taken when the model is given its rows.
  mutable std::vector<PrikazKolone> m_prikazKolona;
  // The last day or amount shown, whose memory the next one uses again.
  mutable QString m_tekstIzReda;
};

// Inline: a grid asks both for every cell it shows.
inline QMetaType TabelaModel::tipPolja(int kolona) const {
  if (m_rs != nullptr) return m_rs->fieldType(kolona);
  return kolona >= 0 && kolona < static_cast<int>(m_tipovi.size()) ? m_tipovi[static_cast<size_t>(kolona)]
                                                                   : QMetaType();
}

inline const TabelaModel::PrikazKolone& TabelaModel::prikazKolone(int kolona) const {
  // The type is asked for every time: a recordset opened anew under the same
  // model may bring other types.
  if (static_cast<size_t>(kolona) < m_prikazKolona.size()) {
    const PrikazKolone& k = m_prikazKolona[static_cast<size_t>(kolona)];
    if (k.odredjena && k.tip == tipPolja(kolona)) return k;
  }
  return odrediPrikazKolone(kolona);
}

}  // namespace orsek
