#pragma once

// The employee card: adds a new employee or edits one on the register's
// recordset, so the register shows the change at once. Its boxes write into
// the row as they are left; "&Upis" saves the row, "&Odustani" drops it.

#include <QDialog>

#include <functional>
#include <map>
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

/// The index of the first item of a list that begins with `tekst` (exact:
/// that is the whole item), without regard to letter case, searching from
/// the item after `start` to the end and then from the top; -1 when none.
int NadjiUListi(const QComboBox& lista, const QString& tekst, int start, bool tacno);

class frmRadnik1 : public QDialog {
  Q_OBJECT
 public:
  explicit frmRadnik1(Connection& konekcija, QWidget* parent = nullptr);
  ~frmRadnik1() override;

  /// Shows the card modally on `rs0`: a new employee (the next code and the
  /// defaults of a new employee) or the current row.
  void Prikaz(Recordset& rs0, bool novi);
  /// Prepares the card without showing it (Prikaz shows it afterwards).
  void Pripremi(Recordset& rs0, bool novi);

  /// "&Upis": saves a pending change and closes; a failed save shows its
  /// message and the card stays open.
  void cmdUpis_Click();
  /// "&Odustani": drops the pending change (a new row goes) and closes.
  void cmdOdustani_Click();
  /// "X": clears the stored end date of the row at once.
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

  /// Where the failed-save message and a refused bank code go; the message box by default.
  std::function<void(const QString&)> poruka;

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
  void upisi(const Vezano& v);
  void upisiSati();
  void kodPromenjen(QComboBox* lista, const QString& kod);

  Connection& m_konekcija;
  Recordset* m_rs = nullptr;
  bool m_novi = false;
  bool m_citanje = false;
  std::vector<Vezano> m_polja;
  std::map<QString, QComboBox*> m_liste;
  QCheckBox* m_aktivan = nullptr;
  QButtonGroup* m_sati = nullptr;
  QPushButton* m_upis = nullptr;
  QString m_sifra;  ///< the stored code of the row being edited
  bool m_bankeProcitane = false;
};

}  // namespace orsek
