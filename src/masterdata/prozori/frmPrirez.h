#pragma once

// The monthly municipal surtax return as a form: the employer's data, the
// authorised person and the tax, rate and surtax of the four kinds of income
// of the current run's pay-out month; the user corrects, recomputes, saves
// and prints it ("PRIREZ", or "PRIREZBD" for a company in Budva).

#include "foundation/PitanjaKorisniku.h"
#include "masterdata/PrijavaPrireza.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLineEdit;
class QPushButton;

namespace orsek {

struct TekuciObracun;

class Connection;
class frmIzvestaji;

class frmPrirez : public QDialog {
  Q_OBJECT
 public:
  /// The return on `konekcija`; its questions and failures go to `pitanja`.
  explicit frmPrirez(Connection& konekcija, QWidget* parent = nullptr, PitanjaKorisniku& pitanja = PorukomPrograma());
  ~frmPrirez() override;

  /// Opens the return of the pay-out month `godina`/`mesec` (made and
  /// computed the first time; `isplata` is the current run's payment
  /// number), fills the fields and chooses the report by the company's
  /// municipality. A failure is reported as "Prirez.OtvoriDB"; the window
  /// then shows empty fields. False after a failure.
  bool Otvori(const QString& godina, const QString& mesec, const QVariant& isplata, bool izIOPPDa);
  /// Otvori for the pay-out month of run `obracun` (the caller's run, as its
  /// header reads) and the program's options.
  bool OtvoriTekuci(const TekuciObracun& obracun);
  /// OtvoriTekuci of `obracun`, then shows the window modally.
  void Prikaz(const TekuciObracun& obracun);

  /// "Štam&pa": saves pending edits, then prints the return named in the
  /// report-name box (with the bank parameters for "PRIREZBD").
  void StampaPrireza();
  /// "&Upis": saves pending edits.
  void UpisPrireza();
  /// "&Obračun": computes the month again and shows it.
  void ObracunPrireza();

  /// The field box of a column of Prirez, and the report-name box.
  QLineEdit* polje(const QString& kolona) const;
  QLineEdit* txtObrazac() const { return m_obrazac; }
  PrijavaPrireza& prijava() { return m_prijava; }

  /// The report window of the print; the program's own by default.
  std::function<frmIzvestaji*()> noviIzvestaj;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  struct Polje {
    QLineEdit* box;
    QString kolona;
    bool iznos;
    QString prikazano;  ///< the text the row's value was shown as
  };
  void napraviPolja(QWidget* panel);
  void prikaziRed();
  void preuzmiPolja();

  Connection& m_konekcija;
  PitanjaKorisniku& m_pitanja;
  PrijavaPrireza m_prijava;
  bool m_izIOPPDa = true;
  bool m_otvoren = false;
  std::vector<Polje> m_polja;
  QLineEdit* m_obrazac = nullptr;
  QPushButton* m_izlaz = nullptr;
};

}  // namespace orsek
