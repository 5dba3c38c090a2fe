#pragma once

// The per-employee entry over the current run's lines, without its window:
// one line at a time, hours and gross amounts typed into the line, net
// amounts turned into gross ones by the run's tax scale, the line calculated
// as the user goes and saved when the user moves to another employee.

#include "calculation/ObracunajRadnika.h"
#include "calculation/StanjeObracunaUBazi.h"
#include "foundation/Money.h"
#include "foundation/Recordset.h"
#include "foundation/UnosBroja.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace orsek {

class PitanjaKorisniku;
struct Podesavanja;
struct Stope;
struct TekuciObracun;

/// What the entry needs besides the lines: the options, the rate set of the
/// run's year, the current run (year, base, fund, payment ordinal) and
/// whether the run is closed. The references must outlive the entry.
struct KontekstUnosa {
  const Podesavanja& podesavanja;
  const Stope& stope;
  const TekuciObracun& tekuci;
  bool zakljucen = false;
  /// Where the user is told of a line calculated with a missing rate (not
  /// told when none is given) and that the run was closed elsewhere meanwhile
  /// (the program's message box when none is given).
  PitanjaKorisniku* pitanja = nullptr;
};

/// Why a closed run's lines are only shown.
inline constexpr const char* kZakljucenObracun = kZakljucenNeMenjati;

/// The fields of the gross boxes txtIznos(0) to txtIznos(20).
const std::array<const char16_t*, 21>& PoljaIznosa();
/// The fields of the hours boxes txtSati(0) to txtSati(10).
const std::array<const char16_t*, 11>& PoljaSati();
/// The tags of the net boxes txtNeto(0) to txtNeto(13).
const std::array<const char16_t*, 14>& OznakeNeta();
/// The names the refusals give the boxes: the row's caption and the
/// column's ("Godišnji odmor (sati)", "Regres (neto)").
QString NazivSati(int indeks);
QString NazivIznosa(int indeks);
QString NazivNeta(int indeks);
/// The names of the side calculator's boxes: net (0) and gross (1).
QString NazivKalkulatora(int indeks);

/// The gross boxes that only show the line's totals (Neto and Bruto).
inline constexpr int kIznosNeto = 15;
inline constexpr int kIznosBruto = 16;
/// The read-only hours box of regular work.
inline constexpr int kSatiRedovanRad = 0;
/// The number of option percentages shown beside the rows.
inline constexpr int kBrojProcenata = 6;

/// The entry on a copy of the caller's lines: the copy's current row is the
/// line shown, and every change lives there until it is saved. The caller's
/// recordset follows the line shown and gets the saved lines back at the end
/// (`zavrsi`). Edits of a closed run are refused and change nothing.
///
/// The box operations take the text the user left in a box and read it by
/// the box's kind (hours, an amount, a percentage); they return false when
/// the box refuses it (the focus stays there), with nothing changed, and the
/// refusal is told in the program's words naming the box. An emptied box
/// keeps its value and says so; an emptied hours box is 0 hours. A text
/// equal to what the box shows keeps the field's own value.
class UnosPoRadniku {
 public:
  /// Copies `rsObracun` and stands on its current row (none when it has
  /// none: the next move goes to the first line). The special groups'
  /// employer rates are read from the recordset's connection.
  UnosPoRadniku(Recordset& rsObracun, const KontekstUnosa& kontekst);

  bool samoCitanje() const { return m_kontekst.zakljucen; }
  /// The reason the lines are only shown; empty when they can be changed.
  QString razlogSamoCitanja() const;
  /// The copy the entry works on.
  const Recordset& klon() const { return m_klon; }
  bool imaRed() const { return !m_klon.bof() && !m_klon.eof(); }

  // The heading of the line shown.
  QString sifra() const;
  QString ime() const;
  QString koeficijent() const;

  // What the boxes show.
  QString tekstIznosa(int indeks) const;
  QString tekstSati(int indeks) const;
  QString tekstNeta(int indeks) const;
  QString tekstUcinakPr() const;
  QString tekstUcinak() const;
  /// The option percentages beside the rows txtProc(0) to txtProc(5).
  QString tekstProcenta(int indeks) const;

  /// An hours box: refused when not hours of a month, when the line's leave
  /// and absence would outgrow its fund (in the run grid's words) and when
  /// the box alone would hold more than the fund; an empty box is 0. When
  /// the hours changed, the amounts from the hours, and the line is
  /// calculated and saved; unchanged hours leave the line alone.
  bool izmeniSate(int indeks, const QString& tekst);
  /// A gross box (an amount; the seniority's box a percentage): a value of 0
  /// is taken without a calculation; any other recalculates the line (not
  /// saved) and shows the net equivalent in the row's net box (rows 0 to 13).
  bool izmeniIznos(int indeks, const QString& tekst);
  /// A net box (an amount): a value other than 0 sets the gross of regular
  /// work, meal, holiday bonus, travel or telephone by the tax scale and
  /// recalculates the line (not saved).
  bool izmeniNeto(int indeks, const QString& tekst);
  /// The incentive percentage (plus or minus), then the amounts from the
  /// hours (saved); an unchanged one leaves the line alone.
  bool izmeniUcinakPr(const QString& tekst);
  /// The incentive amount (plus or minus), then the amounts from the hours
  /// (saved); an unchanged one leaves the line alone.
  bool izmeniUcinak(const QString& tekst);

  /// Saves the line shown when it has changes, through the line calculation.
  /// False when that fails: the line's changes are dropped and the user is
  /// told (javiNeupisano); a line another workstation saved meanwhile is
  /// then shown as it is stored.
  bool Upis();
  /// Saves the line and shows the next one, the first after the last.
  void Dalje();
  /// Saves the line and shows the previous one, the last before the first.
  void Prethodni();

  /// The side calculator: the gross of a net amount, on top of the line's
  /// net when `kumulativno`; an empty text for an empty box; none for an
  /// amount refused (told as a box's refusal is).
  std::optional<QString> kalkulatorBruto(const QString& neto, bool kumulativno) const;
  /// The net of a gross amount, always as if alone.
  std::optional<QString> kalkulatorNeto(const QString& bruto) const;

  /// Ends the entry: drops the changes of the line shown that are not saved,
  /// gives the caller's recordset the lines as saved and puts it on the line
  /// shown.
  void zavrsi();

 private:
  KontekstObracuna kontekstObracuna() const;
  void PrikaziRadnika();
  void pomeri(bool napred);
  /// What a typed value did to its field.
  enum class Upisano { Odbijeno, Isto, Promenjeno };
  /// Reads a typed number by the box's kind; a refusal is told.
  UnetBroj procitaj(const QString& tekst, VrstaBroja vrsta, const QString& naziv, std::optional<Money> staro) const;
  /// Tells the user why a typed value was not taken.
  void odbij(const QString& poruka) const;
  /// Writes a typed number of kind `vrsta` into a field; refused (and told)
  /// for what that kind does not take. An unchanged text writes nothing.
  /// `vrednost` gets the box's value.
  Upisano upisi(const char16_t* polje, const QString& tekst, const QString& prikazan, VrstaBroja vrsta,
                const QString& naziv, Money& vrednost);
  /// The field's value; none when it holds none.
  std::optional<Money> vrednostPolja(const char16_t* polje) const;
  bool obracunaj();
  void iznosiIzSati();
  /// Reports the warnings of a calculation through the context's questions.
  void javi(const QStringList& upozorenja) const;
  /// Runs `upis` in a change of the run checked against the database; a run
  /// closed or deleted elsewhere meanwhile is refused (told to the user) and
  /// the entry shows only from then on. False when nothing was written.
  bool uIzmeniObracuna(const std::function<bool()>& upis);
  /// Tells the user that the line shown was not saved and why: in plain
  /// words when another workstation or the server caused it (also logged),
  /// else through the error report "frmNeto.Upis".
  void javiNeupisano();
  /// Tells the user that an edit of the line shown is not stored because the
  /// calculation did not carry it.
  void javiNeobracunato();
  Money neto(Money bruto, Money prethodno) const;

  Recordset& m_pozivalac;
  Recordset m_klon;
  KontekstUnosa m_kontekst;
  StopeBolovanja m_stopeBolovanja;
  std::array<QString, 14> m_neto;
  /// The line holds a typed value the calculation has not seen yet.
  bool m_neobracunato = false;
};

}  // namespace orsek
