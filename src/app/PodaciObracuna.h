#pragma once

// The main window's data without the window: opening the data of a payroll
// database (the ordered upgrades, the run headers rs0, the last run and its
// lines, the rate set), the current run published on every move, the state
// the commands are enabled by, the run header's fields with their checks,
// and the lines model of the grid.

#include "app/LinijeObracunaModel.h"
#include "app/OkruzenjeObracuna.h"
#include "calculation/NovoZaglavlje.h"
#include "calculation/Stope.h"
#include "foundation/Recordset.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace orsek {

class Connection;
class PitanjaKorisniku;

/// The header at `rs0`'s current row written into `t`, as a run is
/// published; a header being added has no number yet (0), and a base left
/// empty keeps the one `t` had.
void UpisiZaglavlje(const Recordset& rs0, TekuciObracun& t);

/// What the window shows and enables, as one value of the data's state.
struct StanjeTekucegObracuna {
  bool imaTekuci = false;         ///< rs0 stands on a header
  bool zakljucen = false;         ///< that run is closed: nothing of it can be edited
  bool prikaziZakljucen = false;  ///< the closed mark shows
  bool pre2011 = false;           ///< the header layout of runs before 2011
  bool izmena = false;            ///< the header is being edited or added
  bool dodavanje = false;         ///< a new header is being added
};

/// The result of leaving a header box.
struct ProveraPolja {
  bool prihvaceno = true;  ///< false: the focus stays in the box
  QString status;          ///< for the status line; empty for nothing
};

/// Which arrow buttons stay enabled after a move by "<" or ">".
struct Strelice {
  bool nazad = true;
  bool napred = true;
};

/// The text shown when a payroll database has no run yet.
inline constexpr const char* kNemaObracuna =
    "Nemate ni jedan obracun uradjen za ovu firmu. Unesite potrebne maticne podatke (radnike i njihove bruto zarade, "
    "koeficijente, radna mesta ... i onda pritisnite dugme NOVI OBRACUN za pravljenje obračuna zarada";
inline constexpr const char* kGreskaOtvaranja = "Greska kod otvaranja baze podataka za obracun";
/// What the status line says when a new date moves an open run into another
/// pay-out month (%1 the new month, %2 the old one, %3 its payment ordinal
/// there).
inline constexpr const char* kMesecIsplatePomeren =
    "Obračun se sada isplaćuje u mjesecu %1 (umjesto %2), kao %3. isplata tog mjeseca.";

class PodaciObracuna : public QObject {
  Q_OBJECT

 public:
  explicit PodaciObracuna(OkruzenjeObracuna okruzenje, QObject* parent = nullptr);
  ~PodaciObracuna() override;

  /// Gives a payment basis its contribution rows (for basis 97 of the
  /// upgrades); tests may put their own in its place.
  std::function<bool(Connection&, int, PitanjaKorisniku&)> doprinosiZaOsnovIsplate;

  /// Opens the data on `konekcija` (`OtvoriPodatkeObracuna`): makes the
  /// tables an older database lacks, brings the database up to date, opens the run headers and moves to the last run
  /// (which publishes it and opens its lines), then loads the rate set and
  /// clears the footers. Without any run it says so and leaves no current
  /// run. A database file that cannot take a write now (read-only, or held by
  /// another program's write) is told in one sentence (RazlogBezUpisa) and
  /// nothing is done: false. False when the upgrades or the headers fail: the user is told
  /// "Greska kod otvaranja baze podataka za obracun", and what was upgraded
  /// stays. The connection must outlive the data or zatvori().
  bool OtvoriPodatkeObracuna(Connection& konekcija);
  /// Drops pending edits and closes the lines and the headers.
  void zatvori();
  bool otvoreni() const { return m_rs0.isOpen(); }
  Connection* konekcija() const { return m_konekcija; }

  /// The run headers; its current row is the current run.
  Recordset& rs0() { return m_rs0; }
  LinijeObracunaModel& linije() { return m_linije; }
  /// The current run number; 0 without one.
  int broj() const { return m_broj; }
  /// The run on screen as a value, read from its header (number, accrual
  /// and pay-out month, fund, ...): what a command of this window hands down
  /// to the work it starts. Number 0 without a current run.
  TekuciObracun obracun() const;
  /// Whether the current run's amounts are gross-based.
  bool bBrutoOsnov() const { return m_bBrutoOsnov; }
  StanjeTekucegObracuna stanje() const;

  // Moving among the runs. A header edit in progress is saved first; a save
  // that fails is told, and the run stays where it is while the edit is kept
  // (the server, a lock or the disk kept it from being saved) or moves on
  // when it was dropped (another workstation changed the header).
  void prvi();
  void poslednji();
  void sledeci();
  void prethodni();
  /// A move by 0: publishes the current run again and reopens its lines.
  void osvezi();
  /// "<" (0) and ">" (1): the previous or next run, staying on the first or
  /// last one at the ends; says which arrows stay enabled.
  Strelice cmdMove(int indeks);
  /// Moves to the first run of the year, then on from there to the first run
  /// of the month; false (no move) when no run has that year.
  bool nadjiObracun(const QString& godina, const QString& mesec);
  /// Esc: drops a header edit in progress (a new header disappears).
  void Esc();
  /// Saves a header edit in progress (nothing to do is success). A save that
  /// fails is told and the result is false; the edit stays typed when the
  /// server, a lock or the disk kept it from being saved, until a later save
  /// goes through or Esc drops it, and is dropped otherwise.
  bool upisiIzmene() { return sacuvajIzmene(); }
  /// Reads the run headers again after the run commands wrote them and moves
  /// to run `broj`, or to the last run when that one is gone; the move
  /// publishes the run and reopens its lines. A pending header edit is
  /// dropped. False when the headers cannot be read (the connection's errors
  /// say why); there is then no current run.
  bool ponovoOtvoriZaglavlja(int broj);
  /// Reads the run headers again after a command changed no more than the
  /// header of run `broj` (a close or a re-open) and moves to it, as
  /// ponovoOtvoriZaglavlja does; the lines, which such a command leaves as
  /// they were, are not read again when they are that run's: they only take
  /// its closed state and their footers are emptied.
  bool osveziZaglavlja(int broj);
  /// Reads the run headers as the database holds them now, with the runs
  /// other workstations made, closed or deleted, and stays on the current
  /// run (the last one when it is gone); its lines are read again. A pending
  /// header edit is saved first. False when that or the reading fails.
  bool osveziListu();

  /// The report the run prints with and its title.
  QString izvestajZaStampu() const;
  QString naslovZaStampu() const;

  // The header's fields.
  /// The text a header box shows.
  QString tekstPolja(int indeks) const;
  /// Leaving a header box with `tekst`: checks it, writes it into the header
  /// (bound later when the header is saved) and derives what follows from it
  /// (the period from the month; the pay-out month and payment ordinal from
  /// the run date or the payment date, whichever is typed, of a new header
  /// always, of an open run when that date changes its pay-out month, which
  /// the status text then names). A closed run's header takes nothing.
  ProveraPolja ProveriPolje(int indeks, const QString& tekst);
  /// Sets the current header's payment ordinal to one more than the other
  /// stored headers of its pay-out year and month (`RedniBrojIsplate`); on a
  /// failure it stays as it was.
  void RedniBrojIsplate();
  /// Offers the change of the crisis-tax rate to 0 for runs before 2022
  /// (`PromeniKrizniPorez`), all three tables in one transaction. False when
  /// a statement fails (the connection's errors say why; nothing changed).
  bool PromeniKrizniPorez();
  /// Whether the headers have that column (a box of a missing one is disabled).
  bool imaKolonu(int indeks) const;

 signals:
  /// After every move to a header (or past the ends).
  void tekuciPromenjen();
  /// When a header edit begins or ends.
  void izmenaPromenjena();

 private:
  /// What a move does with the lines of the run it comes to.
  enum class Linije {
    Otvori,  ///< reads them anew
    Zadrzi,  ///< keeps those shown when they are that run's, as read with its payment ordinal
  };
  void rs0_MoveComplete(Linije linije = Linije::Otvori);
  bool procitajZaglavlja(int broj, Linije linije);
  /// Reads the run headers again and stands on the current run (the last
  /// one when there was none or it is gone), without publishing it; false
  /// (rs0 as it was) with a header edit in progress or when reading fails.
  bool procitajListu();
  void pomeri(void (Recordset::*pomeraj)());
  bool sacuvajIzmene();
  /// Writes the header edit in progress; an edit of a stored header that
  /// moves the run into another pay-out month moves the returns of the old
  /// month with it (PremestiObrasceIsplate), in the same transaction. False
  /// on a failure, rolled back, with the connection's errors saying why.
  bool sacuvajZaglavlje();
  /// sacuvajIzmene() before a move: false when the header edit is still
  /// pending (its save failed and kept it), and the move is not to be made.
  bool sacuvanoZaPomeranje();
  void postaviVrednost(const char* kolona, const QVariant& vrednost);
  /// The pay-out month the header holds now.
  MesecIsplate mesecIsplate() const;
  void postaviMesecIsplate(const MesecIsplate& mesec);
  /// An open run that was dated `bioDatum` and is dated `datum` now: when
  /// the new date gives it another pay-out month, the header takes it, with
  /// the ordinal it takes there, and the status text names both months;
  /// empty when the month stays.
  QString pomeriIsplatu(const QDate& bioDatum, const QDate& datum);
  /// The current header's period, first and last day; nullopt while either is missing.
  std::optional<std::pair<QDate, QDate>> periodZaglavlja() const;

  OkruzenjeObracuna m_okruzenje;
  Connection* m_konekcija = nullptr;
  Recordset m_rs0;
  LinijeObracunaModel m_linije;
  int m_broj = 0;
  bool m_bBrutoOsnov = false;
  bool m_pre2011 = false;
};

}  // namespace orsek
