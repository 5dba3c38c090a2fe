#pragma once

// The per-employee entry window: one line of the current run at a time,
// hours, gross and net amounts, with a side calculator between net and gross.
// The work itself is done by UnosPoRadniku; the window shows it and passes on
// what the user types.

#include "app/UnosPoRadniku.h"

#include <QDialog>

#include <array>
#include <map>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace orsek {

class LinijeObracunaModel;

/// What "Izlaz (esc)" drops and what it keeps.
inline constexpr const char* kSavetIzlaza =
    "Izlaz iz maske: sve što je uneto za tekućeg radnika (sati i iznosi) ostaje upisano, kao sa \"Dalje\" ili "
    "\"Prethodni\"";

/// "Unos obračuna po vrsti sati (NETO ili BRUTO)". Leaving a box (Enter,
/// Tab, a click elsewhere) hands its text to the entry when the user changed
/// it; a box that refuses it shows again what it held and keeps the focus,
/// and Enter, Tab and Esc stay in it. PageDown and
/// "&Dalje >" save the line and show the next one, PageUp and "< &Prethodni"
/// the previous one (both wrap around); Esc, "Izlaz (esc)" and the close box
/// drop what is not saved of the line shown. A closed run is only shown, with
/// the reason above the lines.
class frmNeto : public QDialog {
  Q_OBJECT

 public:
  explicit frmNeto(const KontekstUnosa& kontekst, QWidget* parent = nullptr);
  ~frmNeto() override;

  /// Shows the window modally over the current row of `rsObracun` and returns
  /// when the user leaves it. `rsObracun` then holds the lines as saved and
  /// stands on the line last shown.
  void Prikaz(Recordset& rsObracun);
  /// The main window's call: the window over the grid's lines, then the grid
  /// shows them again. The model's footers are left as they were.
  static void Prikaz(LinijeObracunaModel& linije, const KontekstUnosa& kontekst, QWidget* parent = nullptr);

  /// The entry while the window is shown; null otherwise.
  UnosPoRadniku* unos() const { return m_unos.get(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  /// Which box a text box is, and its index.
  enum class Vrsta { Sati, Iznos, Neto, UcinakPr, Ucinak, Kalkulator };
  struct Polje {
    Vrsta vrsta;
    int indeks;
  };

  void napravi();
  QLineEdit* novoPolje(Vrsta vrsta, int indeks, const QString& ime);
  void osvezi();
  /// Puts `tekst` into a box as what the box shows.
  void prikazi(QLineEdit* polje, const QString& tekst);
  bool potvrdi(QLineEdit* polje);
  void pomeri(bool napred);

  KontekstUnosa m_kontekst;
  std::unique_ptr<UnosPoRadniku> m_unos;
  std::map<QLineEdit*, Polje> m_polja;
  /// What each box was last given to show; a box still showing it was not
  /// typed into.
  std::map<const QLineEdit*, QString> m_prikazano;
  std::array<QLabel*, 3> m_lblRadnik{};
  QLabel* m_razlog = nullptr;
  QGroupBox* m_kalkulator = nullptr;
  QCheckBox* m_chkNeto = nullptr;
  bool m_zatvaranje = false;
};

}  // namespace orsek
