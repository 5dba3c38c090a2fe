#pragma once

// The employee card: adds a new employee or edits one on the register's
// recordset, so the register shows the change at once. Its boxes write into
// the row as they are left; "&Upis" saves the row, "&Odustani" drops it.

#include "foundation/PitanjaKorisniku.h"

#include <QDate>
#include <QDialog>

#include <map>
#include <optional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace orsek {

class Connection;
class Recordset;

/// The message of a failed save, before the error number.
inline constexpr const char* kGreskaUpisaORadniku = "Greska kod upisa podataka o radniku ";
/// The refusal of a leaving date before the hire date (%1 leaving, %2 hire).
inline constexpr const char* kOtisaoPreZaposlenja =
    "Datum prestanka radnog odnosa %1 je pre datuma zaposlenja %2. Ispravite datume; podaci o radniku nisu upisani.";
/// The refusal of a hire date before the date of birth (%1 hire, %2 birth).
inline constexpr const char* kZaposlenPreRodjenja =
    "Datum zaposlenja %1 je pre datuma rodjenja %2. Ispravite datume; podaci o radniku nisu upisani.";
/// The question when a new hire date follows the leaving date kept from the
/// employment before (%1 hire, %2 leaving).
inline constexpr const char* kPitanjePonovoZaposlen =
    "Radnik je ponovo zaposlen %1, a upisan mu je datum prestanka radnog odnosa %2 iz ranijeg zaposlenja. "
    "Da li da se taj datum prestanka obriše?";

/// The index of the first item of a list that begins with `tekst` (exact:
/// that is the whole item), without regard to letter case, searching from
/// the item after `start` to the end and then from the top; -1 when none.
int NadjiUListi(const QComboBox& lista, const QString& tekst, int start, bool tacno);

class frmRadnik1 : public QDialog {
  Q_OBJECT
 public:
  /// The card on `konekcija`; its questions and notices go to `pitanja`.
  explicit frmRadnik1(Connection& konekcija, QWidget* parent = nullptr, PitanjaKorisniku& pitanja = PorukomPrograma());
  ~frmRadnik1() override;

  /// Shows the card modally on `rs0`: a new employee (the next code and the
  /// defaults of a new employee) or the current row.
  void Prikaz(Recordset& rs0, bool novi);
  /// Prepares the card without showing it (Prikaz shows it afterwards).
  void Pripremi(Recordset& rs0, bool novi);

  /// "&Upis": saves a pending change and closes; a failed save shows its
  /// message and the card stays open. Impossible dates are refused in words
  /// first (a leaving date before the hire date, a hire date before the
  /// birth); a new hire date after the leaving date the row had asks whether
  /// that old leaving date goes (Yes clears it and saves).
  void cmdUpis_Click();
  /// "&Odustani": drops the pending change (a new row goes) and closes.
  void cmdOdustani_Click();
  /// "X": empties the leaving date; "&Upis" saves it with the card.
  void cmdX_Click();
  /// Esc and the close box act as "&Odustani".
  void reject() override;

  /// The box of a column (by the column's name), for the card's tests.
  QLineEdit* polje(const QString& kolona) const;
  QComboBox* lista(const QString& ime) const;
  QCheckBox* chkAktivan() const { return m_aktivan; }
  /// The checked weekly-hours option: 40, 30, 20, 10, or 0 for "broj sati" (-1 none).
  int izabraniSati() const;
  void izaberiSati(int sati);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  enum class Vrsta { Tekst, Datum, Iznos, CeoBroj };
  struct Vezano {
    QLineEdit* box;
    QString kolona;
    Vrsta vrsta;
  };
  QLineEdit* dodajPolje(const QString& natpis, const QString& kolona, Vrsta vrsta, int duzina,
                        const char* savet = nullptr);
  QComboBox* dodajListu(const QString& ime);
  /// The code box of `kolona` with the list of its code table beside it: the
  /// list follows what is typed and a choice from it fills the box.
  void poveziSaListom(QLineEdit* kod, const QString& kolona);
  /// True when the bank table holds the code (or the code is empty).
  bool bankaUSifarniku(const QString& banka) const;
  void popuniListe();
  void procitaj();
  /// Writes what a box holds into the row; false when it is refused (told,
  /// the box back as the row holds it and focused).
  bool upisi(const Vezano& v);
  bool upisiBroj(const Vezano& v, const QString& tekst, const QString& sada);
  void odbij(const Vezano& v, const QString& sada, const QString& zasto);
  void kodPromenjen(QComboBox* lista, const QString& kod);
  /// The checks of the dates before a save; false when the save is refused
  /// (told) or a question sends the user back to the card.
  bool proveriDatume();
  /// Tells the user why the card refused what he did (an OK box).
  void poruka(const QString& tekst);

  Connection& m_konekcija;
  PitanjaKorisniku& m_pitanja;
  Recordset* m_rs = nullptr;
  bool m_novi = false;
  bool m_citanje = false;
  std::vector<Vezano> m_polja;
  std::map<QString, QComboBox*> m_liste;
  QCheckBox* m_aktivan = nullptr;
  QButtonGroup* m_sati = nullptr;
  QPushButton* m_upis = nullptr;
  bool m_bankeProcitane = false;
  /// A box's value was refused as the focus went to "&Upis": its click
  /// then saves nothing.
  bool m_odbijenPreUpisa = false;
  /// The hire and leaving dates as the card found them.
  std::optional<QDate> m_zaposlenPre;
  std::optional<QDate> m_otisaoPre;
};

}  // namespace orsek
