#pragma once

// The lines grid's data: the current run's lines (Obracun joined to Radnik),
// of which the count is held and the employee codes and the grid's columns of
// the lines the grid shows are read in blocks as it asks for them, the whole
// lines read when a command asks for them, the grid's columns with their
// captions and formats, the recalculation of a line after an edit, and the
// column sums shown in the grid's footers. Its parts live apart by what they
// do: LinijeObracunaModel.cpp (opening, closing, the cells), ...Kolone.cpp
// (the columns and how their values show), ...Citanje.cpp (reading by pages
// and blocks), ...Izmena.cpp (an edit and the line's recalculation) and
// ...Zbirovi.cpp (the footers' sums).

#include "app/OkruzenjeObracuna.h"
#include "calculation/ObracunajRadnika.h"
#include "foundation/ConnectionString.h"
#include "foundation/Money.h"
#include "foundation/Recordset.h"
#include "presentation/grid/NesacuvaneCelije.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <functional>
#include <list>
#include <optional>
#include <unordered_map>
#include <vector>

namespace orsek {

class Connection;

/// Where the grid shows a column: not at all, in the locked employee part,
/// in the scrolling calculation part, or in both.
enum class DeoGrida { Skrivena, Radnik, Obracun, Oba };

/// One column of the lines grid: caption, field (none for the computed tax
/// to pay), display format and the part that shows it.
struct KolonaLinije {
  const char* naslov;
  const char* polje;
  const char* format;
  DeoGrida deo;
  /// An amount shown without a format of its own (still with two decimals).
  bool iznos = false;
};

/// The grid's columns in index order.
const std::vector<KolonaLinije>& KoloneLinija();

/// The column of the tax still to pay, computed from Porez and UPlacenPorez.
inline constexpr int kKolonaPorezZaUplatu = 33;

/// The most characters an hours cell of the grid or an hours box of the
/// entry takes: room for hours with a fraction ("1234,5").
inline constexpr int kNajviseZnakovaSati = 6;

/// The lines query of a run (its number bound as the one parameter): every
/// column of Obracun, the employee's code Radn, the name Ime (trimmed surname,
/// a blank, first name; empty for an employee that no longer exists), the
/// employee's own coefficient KoeficijentRM, earlier service and start
/// percentage, in employee order.
QString UpitLinijaObracuna();
/// The same lines in no order, for a caller that narrows and orders them
/// (its conditions go after the run's, with " AND ").
QString SveKoloneLinija();
/// The lines query of one line: every column UpitLinijaObracuna gives, of
/// the run and the employee bound as its two parameters.
QString UpitLinijeObracuna();

/// The grid's fields of a run's lines, as its blocks read them after the
/// line's code: the fields of the grid's columns that the run's table, of
/// the columns `kolone`, has, then the employee's name Ime.
QStringList IzraziKolonaGrida(const QStringList& kolone);

/// A sum the server gave as exactly what adding its values as Money gives:
/// a whole number (signed or not, as the driver hands a bigint), or a
/// decimal of at most four places (the largest scale of the values added);
/// Money() for no value; none for a double or more places.
std::optional<Money> TacanZbirServera(const QVariant& v);

/// Data errors of the grid, by the grid's error code.
inline constexpr const char* kGreskaDuplaSifra =
    "Greška u unosu podataka u tabelu. Verovatno ste duplirali šifru radnika";
inline constexpr const char* kGreskaTipa =
    "Greška u unosu podataka u tabelu. Morate uneti odgovarajuci tip podataka ili 0 ako unosite cifre.";
inline constexpr const char* kPitanjeSumiranja = "Tabela je dugacka, da li stvarno zelite sumiranje numerickih kolona";
/// Longer tables ask before they are summed.
inline constexpr int kSumiranjeBezPitanja = 1000;

class LinijeObracunaModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  /// The grid's columns of the lines shown are read `redovaUBloku` lines at a
  /// time, and at most `blokova` such blocks are held (the least recently
  /// used let go first). A block is a screen of lines, as many as a maximized
  /// window shows and more: the first one is read with the count.
  explicit LinijeObracunaModel(OkruzenjeObracuna okruzenje, QObject* parent = nullptr, int redovaUBloku = 100,
                               int blokova = 20);

  /// Counts the lines of run `broj` and shows them; the employee codes and
  /// the grid's columns of a line are read, with those of the lines around
  /// it, when the grid asks for them, the other columns of a line when the line
  /// is edited, and those of every line when rsObracun() is first asked (and
  /// from then on by every reading of the same run again). The line
  /// calculation after an edit uses the header's payment ordinal `isplata`.
  /// False when the query fails (the connection's errors say why); the model
  /// is then empty. The connection must outlive the lines or zatvori().
  bool otvori(Connection& konekcija, int broj, int isplata);
  /// Shows no lines (the grid unbound); a pending edit of rsObracun() is dropped.
  /// The run table's columns are read again at the next opening: the data
  /// are closed before the database is upgraded or another one is opened.
  void zatvori();
  /// The type of the field grid column `kolona` shows (none for a column
  /// without a field).
  QMetaType tipPolja(int kolona) const;
  bool otvoren() const { return m_rs.isOpen() || m_oblik.isOpen(); }
  /// The run whose lines are shown.
  int broj() const { return m_broj; }
  /// The payment ordinal the lines were read with.
  int isplata() const { return m_isplata; }
  /// Every column of every line, for the commands that work on the whole
  /// lines: read on the first call after otvori() of another run (standing
  /// on the line last edited in the grid), and from then on what the grid
  /// shows; the same object for as long as the run stays the one shown. Closed when
  /// the lines are not open or that reading failed (the connection's errors
  /// say why); the grid then goes on with what it shows.
  Recordset& rsObracun();
  /// How many lines are held with every column (rsObracun() read, or 0).
  int celihLinija() const { return m_rs.isOpen() ? m_rs.recordCount() : 0; }
  /// How many lines are held with any column but the code: every line once
  /// rsObracun() was read, else those of the blocks held.
  int drzanihLinija() const;
  /// How many lines the blocks have read since the lines were opened.
  int procitanihLinija() const { return m_procitanihLinija; }
  /// How many lines' codes are held apart from the whole lines: those of the
  /// lines shown or read by a command since the lines were opened.
  int drzanihSifara() const;
  /// The employee code (trimmed) of the line the commands stand on: where
  /// rsObracun() stands once read, else the line last edited, else the first
  /// line; empty without lines. At most the codes of that line's page are
  /// read for it.
  QString radnikTekuceLinije() const;
  /// Makes the line of employee `radnik` the one the commands stand on;
  /// false when the run has no such line.
  bool staniNaRadnika(const QString& radnik);

  /// The order the grid shows the lines in, as line numbers: the lines read
  /// together are those shown together. Empty: the lines' own order.
  void postaviRedosled(std::vector<int> redosled);

  /// The value of column `kolona` of every line, by line, as the cells hold
  /// it: read by ranges of lines, without the lines' other columns.
  std::vector<QVariant> vrednostiKolone(int kolona) const;
  /// A value of column `kolona` as its cell shows it.
  QString tekstVrednosti(const QVariant& v, int kolona) const { return tekst(v, kolona); }
  /// A value of column `kolona` as a number (Null, text and non-numeric
  /// columns give none).
  std::optional<Money> brojVrednosti(const QVariant& v, int kolona) const;

  /// A closed run's lines take no edits.
  void postaviSamoCitanje(bool samoCitanje);
  bool samoCitanje() const { return m_samoCitanje; }

  /// The footer of a column: the sum after SaberiKoloneObracuna, else empty.
  /// Sums shown stay the run's own: the same run read again sums them anew,
  /// another run's lines start with empty footers.
  QString zbir(int kolona) const;
  /// Empties every footer.
  void ObrisiZbirove();
  /// Sums the numeric columns into their footers; with more than 1000 lines
  /// it asks first, and No leaves the numeric footers at 0. The run's lines
  /// are read once for it (by ranges, when changed meanwhile), none kept.
  void SaberiKoloneObracuna();
  /// Whether the footers show the sums of the run's lines.
  bool saZbirovima() const { return m_saZbirovima; }
  /// The footers once the lines may have changed under them (a window over
  /// the grid, the run read again): summed again, without asking, where they
  /// showed the run's sums; left empty where they did not.
  void osveziZbirove();

  /// The value of a cell as a number (Null, text and missing fields give none).
  std::optional<Money> broj(int red, int kolona) const;
  /// Forgets every unsaved value (the database they were typed for is let go).
  void zaboraviNesacuvane() { m_nesacuvane.zaboraviSve(); }

  /// Whether a column's field is a number of the database (a yes/no field is not).
  bool numericka(int kolona) const {
    return kolona >= 0 && static_cast<size_t>(kolona) < m_numericka.size() && m_numericka[static_cast<size_t>(kolona)];
  }
  /// Whether a column's field is yes/no: shown "Da" or "Ne", typed as Da, Ne, 1 or 0.
  bool daNe(int kolona) const {
    return kolona >= 0 && static_cast<size_t>(kolona) < m_daNe.size() && m_daNe[static_cast<size_t>(kolona)];
  }
  /// The most characters a cell of the column takes (0: no limit).
  static int najviseZnakova(int kolona);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  /// Saves the typed value of a calculation column (bound), then recalculates
  /// that line and saves it: an hours column ("...Sati") first gives the
  /// amounts from the hours, a new "Stimulans %" its own bonus amount (none
  /// for 0). A number is read by ProcitajUnetBroj for its kind (hours, a
  /// rate of 0 to 100, an amount of pay or deduction, which is never below
  /// 0, or an amount the calculation may take below 0), the column's caption
  /// naming it: an emptied hours cell is stored as 0 and said so; an emptied
  /// other cell, text that is no number, a number its kind cannot hold and
  /// hours off work and on leave beyond the line's fund are refused in words
  /// and change nothing. A yes/no cell takes Da, Ne, 1 or 0 only. A refused
  /// save shows the grid's data-error message (for a yes/no cell, what it
  /// takes) and changes nothing. A value whose save
  /// failed (another workstation holds the line, the file is damaged, the
  /// server is gone) is told in words and stays typed in its cell, marked
  /// as not saved, until a save of the cell goes through or it is dropped
  /// (kUlogaOdbaciNesacuvano).
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 signals:
  void zbiroviPromenjeni();
  /// An edit found the run closed or deleted on another workstation: the
  /// edit was refused and the user told; the run is to be read again.
  void obracunPromenjenDrugde();

 private:
  /// Where the columns stand among the fields of a reading of the lines.
  struct MestaPolja {
    std::vector<int> kolone;  // the field of each column, -1 for none
    int radnik = -1;
    int porez = -1;
    int uplacenPorez = -1;
  };
  /// The grid's columns of the lines shown at the places [prvi, prvi + count)
  /// of the order shown; `mesta` gives each place's row in its lines
  /// (redoviBloka), -1 for a line no longer stored.
  struct Blok {
    int prvi = 0;
    Recordset redovi;
    // The first block's lines are m_oblik's own, read with the count.
    bool izOtvaranja = false;
    std::vector<int> mesta;
  };
  /// The lines block `b` shows.
  const Recordset& redoviBloka(const Blok& b) const { return b.izOtvaranja ? m_oblik : b.redovi; }
  Recordset& redoviBloka(Blok& b) { return b.izOtvaranja ? m_oblik : b.redovi; }

  /// The fields of every reading: the whole lines once read, else the grid's
  /// columns as the blocks have them.
  const Recordset& oblik() const { return m_rs.isOpen() ? m_rs : m_oblik; }
  /// Lets go of every line held and of where the lines stood; a pending edit
  /// of rsObracun() is dropped.
  void odbaciLinije();
  /// SaberiKoloneObracuna, asking before a long table is summed or not.
  void saberi(bool pitaj);
  /// Reads every column of the run's lines into `rs`, edits written back by
  /// the line's key; false when the query fails (the connection's errors say why).
  bool procitajCele(Recordset& rs) const;
  /// The query of the lines of the run with the fields `izrazi` after the
  /// line's code, under the further condition `uslov`, in employee order,
  /// then `granica` (a LIMIT).
  QString upitLinija(const QStringList& izrazi, const QString& uslov, const QString& granica = {}) const;
  /// Reads the fields `izrazi` of every line, by ranges of lines, and gives
  /// each line read to `linija` with its row; false when a reading failed.
  bool citajPoOpsezima(const QStringList& izrazi,
                       const std::function<void(int red, const Recordset& rs, int i)>& linija) const;
  /// Reads the fields `izrazi` of the lines [prvi, kraj) of the lines' own
  /// order into `rs`: by their codes where held, else by their places, the
  /// codes then kept. `redovi` gets the row of each line, -1 for a line no
  /// longer stored. False when the reading failed.
  bool procitajOpseg(int prvi, int kraj, const QStringList& izrazi, Recordset& rs, std::vector<int>& redovi) const;
  /// The code of line `red` as stored: from the whole lines when read, else
  /// from the codes held, read with those of its page when not held; empty
  /// when it cannot be read.
  QString sifra(int red) const;
  /// The codes held of page `strana` (lines of m_redovaUBloku), or null.
  const std::vector<QString>* strana(int strana) const;
  /// Reads the codes of page `strana` into the codes held; false on failure.
  bool procitajStranu(int strana) const;
  /// How many lines page `strana` has by the count of lines.
  int velicinaStrane(int strana) const;
  /// Finds the grid's columns among the fields of `rs`.
  static MestaPolja nadjiPolja(const Recordset& rs);
  void poveziPolja(const Recordset& rs);
  /// The place in the order shown of line `red`, and back.
  int mesto(int red) const;
  int redNaMestu(int mesto) const;
  /// The block that holds line `red`, read when not held; null when the
  /// line is out of range.
  const Blok* blok(int red) const;
  /// The block at `prvi` read with the grid's columns.
  Blok procitajBlok(int prvi) const;
  /// Lets go of the blocks held.
  void ispustiBlokove();
  /// The recordset that stands on line `red` with every column: rsObracun()
  /// when read, else `jedna` with that line read into it. Null when the line
  /// cannot be read (the connection's errors say why) or is no longer stored.
  Recordset* celaLinija(int red, Recordset& jedna);
  /// The grid's columns of line `red` taken from `linija`, that line read
  /// whole (nothing to do when it is rsObracun() itself).
  void prepisiLiniju(int red, const Recordset& linija);
  /// The recordset that holds line `red`, with its row there in `i`: the
  /// whole lines when read, else the line's block (read when not held).
  /// Null when the line is out of range or no longer stored.
  const Recordset* gdeJeLinija(int red, int& i) const;
  QVariant vrednost(int red, int kolona) const;
  /// The text tekst() gives of a cell, written into `tekst` straight from
  /// the line's stored number or text, without a variant of the value.
  /// False for a cell tekst() must show (null, yes/no, the tax to pay, a
  /// value kept otherwise).
  bool tekstIzLinije(int red, int kolona, QString& tekst) const;
  /// How a number of numeric column `kolona` is shown, written into `tekst`.
  static void tekstBroja(Money broj, int kolona, QString& tekst);
  /// The sums of the numeric columns with a field `zbirovi` has (and of the
  /// tax to pay, when `zaUplatu`) by one reading of the run's lines, each
  /// where it is sure to give what adding the lines shown one by one gives,
  /// to the ten-thousandth: the others are left as they are and false is
  /// given for them in `tacne`. False when the reading failed and when the
  /// run no longer has as many lines as are shown.
  bool saberiUBazi(std::vector<std::optional<Money>>& zbirovi, std::optional<Money>* zaUplatu,
                   std::vector<bool>& tacne) const;
  /// On the server: the sums of the fields `polja` of the run's lines by one
  /// grouped query, each in `poPoljima` where exact (a double's is not), and
  /// of the tax to pay (the tax and the tax paid being the fields at
  /// `mestoPoreza` and `mestoUplacenog`, -1 for none) where those are.
  bool saberiGrupisano(const QStringList& polja, int mestoPoreza, int mestoUplacenog,
                       std::vector<std::optional<Money>>& poPoljima, std::optional<Money>& zaUplatu) const;
  /// In the file: the same sums, every one of them, by the run's lines read
  /// once and added as Money.
  bool saberiRedove(const QStringList& polja, int mestoPoreza, int mestoUplacenog,
                    std::vector<std::optional<Money>>& poPoljima, std::optional<Money>& zaUplatu) const;
  /// The value of column `kolona` in row `i` of `rs`, whose fields `mesta` finds.
  static QVariant vrednostIz(const Recordset& rs, int i, int kolona, const MestaPolja& mesta);
  /// What keeps a line's unsaved cells over a new reading of the run: the
  /// run and the employee.
  QString kljucLinije(int red) const;
  QString tekst(const QVariant& v, int kolona) const;
  /// The line calculated again after an edit; false when it did not carry it.
  /// The calculation's warnings are added to `upozorenja`, to be told once
  /// the edit is committed.
  bool preracunaj(Recordset& linija, bool izSati, const Stope& stope, QStringList& upozorenja);

  OkruzenjeObracuna m_okruzenje;
  Connection* m_konekcija = nullptr;
  const int m_redovaUBloku;
  const int m_blokova;
  // A grid paints a screen of lines, and a run holds hundreds of thousands:
  // of the run only its count of lines is kept, with the codes of the lines
  // shown or read so far and the grid's columns of the few blocks of lines
  // shown lately, until a command asks for the whole lines.
  int m_brojLinija = 0;
  // The codes as stored, in employee order, by pages of m_redovaUBloku lines.
  mutable std::unordered_map<int, std::vector<QString>> m_sifre;
  // The run table's columns, read at the first opening after zatvori() or
  // on another connection: the table changes only by the upgrade, which runs
  // with the data closed.
  QStringList m_koloneTabele;
  const Connection* m_koloneIz = nullptr;
  QStringList m_izrazi;  // the grid's fields the run's table has
  // The fields the blocks have, with the first block's lines as the opening
  // read them with the count.
  Recordset m_oblik;
  mutable std::list<Blok> m_blokovi;  // the one used last first
  // Whether m_oblik's lines are the first block's still to be shown: until
  // the grid first shows them, an edit is written or the order changes.
  mutable bool m_prviBlok = false;
  mutable int m_procitanihLinija = 0;
  std::vector<int> m_redosled;  // the line at each place shown (empty: the lines' own order)
  std::vector<int> m_mesta;     // the place shown of each line
  Recordset m_rs;
  int m_poslednjiRed = -1;  // the line last edited, where rsObracun() stands once read
  int m_broj = 0;
  int m_isplata = 1;
  bool m_samoCitanje = false;
  std::optional<StopeBolovanja> m_stopeBolovanja;  // read at the run's first edit
  MestaPolja m_polja;                              // oblik()'s fields
  std::vector<bool> m_numericka;
  std::vector<bool> m_daNe;
  QStringList m_zbirovi;
  bool m_saZbirovima = false;  // the footers hold the sums of the lines shown
  NesacuvaneCelije m_nesacuvane;
  // The last cell's text, whose memory the next one uses again.
  mutable QString m_tekstCelije;
  // The line gdeJeLinija() last found in a block: a grid asks for the cells
  // of one row one after another. Forgotten whenever a block is read, let
  // go of or written to.
  struct NadjenaLinija {
    int red = -1;
    const Recordset* redovi = nullptr;
    int i = -1;
  };
  mutable NadjenaLinija m_nadjena;
};

}  // namespace orsek
