#pragma once

// The register of employees' loans: the loans in one grid, the instalments
// of the loan under the cursor in a second one, filters by creditor or by
// employee, and the buttons to the employee register and the creditors.

#include "foundation/PitanjaKorisniku.h"
#include "foundation/Recordset.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <functional>

class QLineEdit;
class QPushButton;
class QTableView;

namespace orsek {

class Connection;
class TabelaModel;
class TabelaProxy;

class frmKrediti : public QDialog {
  Q_OBJECT
 public:
  /// The columns of the loan grid.
  enum Kolona { Radnik, Ime, Iznos, BrojRata, Rata, Ostatak, Datum, Kredit, Kreditor, Zatvoren, Opis };
  /// The columns of the instalment grid.
  enum KolonaRate { RKredit, RRata, RMesec, RIznos, RUplata, RDatumUplate, RPlaceno };

  /// A window over the loans of the database on `konekcija`; `radnici` opens
  /// the employee register (the button is disabled without it). The window,
  /// its grids and the creditors' table it opens tell and ask the user
  /// through `pitanja`.
  explicit frmKrediti(Connection& konekcija, std::function<void(QWidget*)> radnici = {}, QWidget* parent = nullptr,
                      PitanjaKorisniku& pitanja = PorukomPrograma());
  ~frmKrediti() override;

  /// Closing asks first about a loan typed but not yet saved.
  void reject() override;

  // For the window's own parts and its tests.
  QTableView* grdKrediti() const { return m_grdKrediti; }
  QTableView* grdRate() const { return m_grdRate; }
  TabelaModel* modelKrediti() const { return m_modelKrediti; }
  TabelaModel* modelRate() const { return m_modelRate; }
  QLineEdit* txtKreditor() const { return m_txtKreditor; }
  QLineEdit* txtRadnik0() const { return m_txtRadnik0; }
  QLineEdit* txtRadnik() const { return m_txtRadnik; }
  QPushButton* cmDKred(int i) const { return m_cmDKred[i]; }
  int TekuciKredit() const { return m_tekuciKredit; }
  Recordset& rsKredit() { return m_rsKredit; }
  Recordset& rsRate() { return m_rsRate; }

  /// The employee check of the loan grid: true and the name shown over the
  /// name column when an employee has the code; otherwise "Neispravna sifra
  /// radnika" there and false.
  bool ProveriSifruRadnikaKredita(const QString& sifra, int red);
  /// After a cell of the loan grid was given a value by the user.
  void posleIzmeneKredita(int red, int kolona);
  /// After a cell of the instalment grid was given a value by the user.
  void posleIzmeneRate(int red, int kolona);
  /// The instalment grid lost the focus: the debt follows changed payments.
  void rateNapustene();
  /// The creditors, in code order, for the drop-down of the creditor column.
  Recordset& rsKreditori() { return m_rsKreditori; }
  /// The month of an instalment as the grid shows it, with its year.
  QString mesecRate(int red) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OtvoriKredite();
  void prikaziRate(int red);
  void formirajPlan(int red);
  /// Writes a loan typed into the new row, once the grid has taken its cell.
  void upisiNoviKredit();
  void postaviFilter(QLineEdit* izvor, QString& filter, QLineEdit* drugi, QString& drugiFilter);

  Connection& m_konekcija;
  std::function<void(QWidget*)> m_radnici;
  PitanjaKorisniku& m_pitanja;
  Recordset m_rsKredit;
  Recordset m_rsRate;
  Recordset m_rsRadnici;
  Recordset m_rsKreditori;
  int m_tekuciKredit = 0;
  QDate m_datumKredita;  ///< of the loan whose instalments are shown
  bool m_rateIzmenjene = false;
  QString m_filterKreditor;
  QString m_filterRadnik;

  QTableView* m_grdKrediti = nullptr;
  QTableView* m_grdRate = nullptr;
  TabelaModel* m_modelKrediti = nullptr;
  TabelaModel* m_modelRate = nullptr;
  TabelaProxy* m_proxyKrediti = nullptr;
  QLineEdit* m_txtKreditor = nullptr;
  QLineEdit* m_txtRadnik0 = nullptr;
  QLineEdit* m_txtRadnik = nullptr;
  QPushButton* m_cmDKred[4] = {};
  QMetaObject::Connection m_fokusRata;
};

}  // namespace orsek
