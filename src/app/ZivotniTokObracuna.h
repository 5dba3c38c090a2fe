#pragma once

// The life of a payroll run as the run menu carries it, without the window:
// a new run in two steps (the header with its defaults, then the header
// saved and the lines generated), the save of an edited header, closing and
// re-opening, and deleting a run with the data of its month. The window
// calls these and shows what they leave; questions and messages go through
// the main window's answers.

#include "app/OkruzenjeObracuna.h"
#include "calculation/NapraviObracunRadnika.h"
#include "calculation/StanjeObracunaUBazi.h"
#include "forms/ZakljucenjeObracuna.h"
#include "foundation/Napredak.h"
#include "foundation/Recordset.h"
#include "ioppd/RekapitulacijaSaPopunom.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace orsek {

class Connection;
struct NovoZaglavlje;
class PitanjaKorisniku;
class PodaciObracuna;
class PrekidRada;
class RekapitulacijaKomande;
class Transaction;

/// The refusal of any change to a closed run.
inline constexpr const char* kZakljucenNeBrisati = "Obračun je zaključen i nije ga moguće brisati";
/// What the user reads when another workstation made the next run (number
/// %1) while this one was entering it.
inline constexpr const char* kObracunNapravljenNaDrugom =
    "Obračun broj %1 je upravo napravljen na drugom računaru, pa ovaj nije upisan. Prikazan je taj obračun; "
    "ako vam treba još jedan, napravite novi obračun.";
/// The question before a run is deleted.
inline constexpr const char* kPitanjeBrisanja = "Brisanje obracuna";
/// The name of the new run's work in the sentence that tells it was stopped.
inline constexpr const char* kPravljenjeObracuna = "Pravljenje obračuna";
/// The delete question naming the run of the header's current row:
/// "Brisanje obracuna broj 3 za 05.2024 (isplata 06.2024)?".
QString PitanjeBrisanja(const Recordset& rs0);
/// The status line once the last run is deleted.
inline constexpr const char* kNemaViseObracuna =
    "Nemate vise ni jedan uradjen obracun. Pritisnite dugme NOVI OBRACUN za unos podataka";

/// The question of a close that found lines made before their employee's
/// dates changed (%1: one line per employee, with the days and the net the
/// line pays and those it would pay made again).
inline constexpr const char* kPitanjeLinijeVanKartice =
    "Posle pravljenja obračuna ovim radnicima su promenjeni datum zaposlenja, datum prestanka radnog odnosa ili "
    "nedeljno radno vreme, pa njihove linije ne plaćaju dane koje radnik sada ima u mjesecu:\n%1\n\n"
    "Da li da se te linije ponovo naprave po podacima radnika, s navedenim netom, i obračun zaključi? Ručno "
    "uneti sati i iznosi tih linija se gube. Ako odgovorite Ne, obračun ostaje otvoren.";
/// What the user reads when lines still disagree after they were made again
/// (%1: one line per employee).
inline constexpr const char* kLinijeOstaleVanKartice =
    "Linije ovih radnika i dalje ne odgovaraju podacima radnika (radnik nije aktivan), pa obračun ostaje "
    "otvoren:\n%1\nIspravite podatke radnika ili linije, pa zaključite obračun.";

/// The question of a close that found lines of a later run of the month
/// taxed on earlier pay the month's earlier runs no longer make (%1: one
/// line per employee, with the tax and net before and after).
inline constexpr const char* kPitanjeLinijeVanMeseca =
    "Posle pravljenja ovog obračuna promenjeni su raniji obračuni istog mjeseca, pa porez ovih linija nije porez "
    "mjesečne zarade:\n%1\n\nDa li da se te linije ponovo obračunaju i obračun zaključi? Ako odgovorite Ne, obračun "
    "ostaje otvoren.";

/// The question before a new run whose month is after its pay-out month is
/// written (%1 its month, %2 its pay-out month: "12/2027", "02/2027").
inline constexpr const char* kPitanjeUpisIsplataPreObracuna =
    "Mjesec obračuna %1 je poslije mjeseca isplate %2. Obrasci se prave za mjesec isplate %2.\n\nDa li da se "
    "obračun ipak upiše? Ako odgovorite Ne, ništa se ne upisuje i zaglavlje možete ispraviti.";

/// The question of a close that found the run's IOPPD rows or payment
/// orders made before its lines changed (%1: one line for each).
inline constexpr const char* kPitanjeIzvodiVanLinija =
    "Posle pravljenja obrasca IOPPD ili virmana ovog obračuna promijenjene su njegove linije, pa ovo više ne "
    "odgovara linijama:\n%1\n\n"
    "Da li da se to ponovo napravi iz linija i obračun zaključi? Ako odgovorite Ne, obračun ostaje otvoren.";

class ZivotniTokObracuna {
 public:
  /// Works on the window's data (`podaci`: rs0, the current run, the lines)
  /// with the program-wide calculation state of `okruzenje`.
  ZivotniTokObracuna(PodaciObracuna& podaci, OkruzenjeObracuna okruzenje);

  /// The day taken as today by new headers and the generation.
  std::function<QDate()> danas = [] { return QDate::currentDate(); };
  /// The recapitulation a close makes first: its own, by the options, the
  /// rates and the questions of `okruzenje` (none: it makes none).
  RekapitulacijaKomande* rekapitulacija = &m_rekapitulacija;
  /// The forms a close builds.
  ObrasciZakljucenja* obrasci = &ObrasciPrograma();

  /// What the new-run command did.
  enum class Korak {
    Nista,      ///< nothing changed (a failure, already told)
    Zaglavlje,  ///< step 1: a new header with its defaults is being entered
    Upisano,    ///< step 2: the header is saved (a new run has its lines)
  };
  /// The new-run command (`mnuObracun` index 0). With no header edit in
  /// progress it starts a new header with the defaults of
  /// `NoviObracunZaglavlje` in add mode on rs0 (step 1). With a new header
  /// being entered it first asks about a month after its pay-out month
  /// (kPitanjeUpisIsplataPreObracuna; No leaves the header in entry and
  /// writes nothing), then writes it (`UpisiNovoZaglavlje`), moves to it, offers
  /// the crisis-tax change for a year 2020 or 2021 while the second tax rate
  /// is above 0, and generates the lines of a run that has none (step 2); an
  /// edited existing header is saved and keeps its lines. A failure is told
  /// with "Greska br. ", the number, a line break and the description, and
  /// ends the command where it failed. `napredak`, when set, is told the
  /// lines written as the generation goes; its Stop leaves no line, and a
  /// header the command has just written goes as well (Nista), so that the
  /// runs are as they were; that is told in one sentence.
  Korak NoviObracun(Napredak* napredak = nullptr);

  /// Closes the current open run, or re-opens the current closed one
  /// (`mnuObracun` index 1), in one transaction. Before anything is locked,
  /// a close looks for lines whose days or fund of hours are no longer what
  /// their employee's days in the month and weekly hours give
  /// (LinijeVanKartice), names them with the net they pay and the net they
  /// would pay made again (NetoLinijaPonovo) and asks whether they are made
  /// again (NapraviLinijePonovo); No, Esc, or lines that still disagree,
  /// leave the run open. Then it looks for lines taxed on earlier pay of the month
  /// that the month's earlier runs no longer make (LinijeVanMeseca), names
  /// them with their tax and net before and after, and asks whether they
  /// are calculated again; No or Esc leaves the run open. Closing then hands the run on screen, as its header reads, to
  /// ZakljucenjeObracuna and tells what it made, or what failed.
  /// Re-opening takes nothing back. A pending header edit is saved first.
  /// False when nothing changed: no current run, given up at a question, or
  /// a failure (told; everything of it rolled back). The run's IOPPD rows
  /// and payment orders made before its lines changed are named and, after
  /// the user's Yes, made again from the lines before the close (No leaves
  /// the run open). `napredak`, when set, is told the checks as they start
  /// and each piece of the closing work as it starts; its Stop, read in the
  /// checks' reads and in the pieces, ends the close with nothing written
  /// and is told in one sentence (PorukaPrekida).
  bool Zakljuci(Napredak* napredak = nullptr);

  /// Deletes the current run (`mnuObracun` index 2) after the user's Yes,
  /// in one transaction: the month rows of OPD1, OPDN1 and Prirez (pay-out
  /// month) and of Rekgod and IOPDobr (accrual month) when no other run of
  /// that month remains (a table the database lacks is left out), the run's
  /// lines and its header; then moves to the last run. A closed run is
  /// refused with kZakljucenNeBrisati. False when nothing was deleted
  /// (refused, No, no run, or a failure, told and rolled back).
  bool Brisi();

 private:
  void greska();
  /// After a stopped generation of run `broj`'s lines: its header goes when
  /// `novo` (this command wrote it), and the Stop is told.
  Korak prekinutoPravljenje(Connection& k, int broj, bool novo);
  /// Re-opens closed run `broj`.
  bool Otvori(Connection& k, int broj);
  KontekstGenerisanja kontekstGenerisanja(Connection& k);
  /// A new header `z` whose month is after its pay-out month is asked about
  /// (kPitanjeUpisIsplataPreObracuna, No by default); whether it is written.
  bool upisatiZaglavlje(const NovoZaglavlje& z);
  /// The rates of run year `godina` still charge the crisis tax.
  bool krizniPorezUStopama(Connection& k, const QString& godina);
  /// The lines of run `broj` that disagree with their employees' cards,
  /// made again after the user's Yes: the codes of those made again (none
  /// when every line agrees); nullopt when the close is not to go on (No,
  /// a failure, or lines that still disagree, told; or the Stop of `prekid`,
  /// read as the lines are weighed, which the close tells).
  std::optional<QStringList> LinijePremaKartici(int broj, PrekidRada& prekid);
  /// The lines of run `broj` taxed on earlier pay of the month other than
  /// the month's earlier runs make now, calculated again after the user's
  /// Yes: the codes of those calculated again (none when every line agrees);
  /// nullopt when the close is not to go on (No, or a failure, told; or the
  /// Stop of `prekid`).
  std::optional<QStringList> LinijePremaMesecu(int broj, PrekidRada& prekid);
  /// The IOPPD rows and payment orders of run `obracun` that are no longer
  /// what its lines say (ZastareliIzvodiObracuna), made again from the lines
  /// by the program's own builders after the user's Yes, each in its own
  /// transaction: what was made again (none when all agrees); nullopt when
  /// the close is not to go on (No, or a failure, told; or the Stop of
  /// `prekid`, read as the lines are digested).
  std::optional<QStringList> IzvodiPremaLinijama(const TekuciObracun& obracun, PrekidRada& prekid);
  /// A check's read failed: told, unless it was the Stop of `prekid`, which
  /// the close tells as a stopped close.
  void neuspehProvere(const PrekidRada& prekid);
  /// Tells the close stopped by the user; false, as nothing changed.
  bool prekinutoZakljucenje();
  /// Asks the close's question `pitanje` about the lines `opisi` (one per
  /// line, in its %1), No by default; whether the user said Yes.
  bool daLiPonovo(const char* pitanje, const QStringList& opisi);

  PodaciObracuna& m_podaci;
  OkruzenjeObracuna m_okruzenje;
  RekapitulacijaSaPopunom m_rekapitulacija;
};

/// Tells "Greska br. ", the connection's last error number, a line break and
/// its description with OK; a failure another workstation or the server
/// caused is told in plain words instead (PorukaSpoljnogNeuspeha) and
/// logged. A transaction given is rolled back first. `dodatak`, when given,
/// follows the message after an empty line.
void PrijaviGresku(Connection& konekcija, PitanjaKorisniku& pitanja, Transaction* transakcija = nullptr,
                   const QString& dodatak = {});

}  // namespace orsek
