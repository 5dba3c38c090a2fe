#pragma once

// The posting of the current run into the company's bookkeeping: the company
// code and year that find the books, the order number and date, the net and
// its accounts, a preview of the order, and the posting itself.

#include "foundation/Money.h"
#include "foundation/PitanjaKorisniku.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orsek {

class Connection;
class frmIzvestaji;

/// The run the window posts.
struct ObracunZaKnjizenje {
  int broj = 0;
  QString godina;         ///< "2024"
  QString mesec;          ///< "01" to "12"
  QDate datum;            ///< the run's date (Obracun0.Datum)
  bool izIOPPDa = false;  ///< the recapitulation works from the IOPPD report
  QString firmaSifra;     ///< the company's code in the bookkeeping
};

/// What the window asks of its surroundings; tests put their own in.
struct OkruzenjeKnjizenja {
  /// Recapitulates the run into Doprinosi before anything is read.
  std::function<bool()> rekapitulacija;
  /// The system database; nullptr when there is none (by default opened
  /// with the window's answers).
  std::function<std::unique_ptr<Connection>()> sistemska;
  /// A new report window for the preview.
  std::function<frmIzvestaji*()> izvestaj;
};

class frmKnjizi : public QDialog {
  Q_OBJECT
 public:
  /// The posting of `obracun`; its questions, notices and failures go to
  /// `pitanja`.
  frmKnjizi(Connection& plate, const ObracunZaKnjizenje& obracun, OkruzenjeKnjizenja okruzenje = {},
            QWidget* parent = nullptr, PitanjaKorisniku& pitanja = PorukomPrograma());
  ~frmKnjizi() override;

  /// Looks up the books of the code and year in the boxes; a failure clears
  /// the location and disables the posting.
  bool NadjiKnjigovodstvo();
  /// Posts the order; true when it was posted (the window then closes).
  bool cmdKnjizi_Click();
  /// Fills the preview table and shows report "Nalog".
  void cmdPrev_Click();

  QLineEdit* txtKnj() const { return m_txtKnj; }
  QLineEdit* txtGod() const { return m_txtGod; }
  QLabel* lblFirma() const { return m_lblFirma; }
  /// 0 location, 1 order number, 2 order date, 3 net debit account, 4 net credit account, 5 net.
  QLineEdit* Text1(int i) const { return m_text1[i]; }
  QPushButton* cmdKnjizi() const { return m_cmdKnjizi; }
  QPushButton* cmdPrev() const { return m_cmdPrev; }

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  /// Enter moves to the next box, as Tab does.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::optional<Money> netoIzPolja() const;
  void greska(const QString& tekst);

  Connection& m_plate;
  PitanjaKorisniku& m_pitanja;
  ObracunZaKnjizenje m_obracun;
  OkruzenjeKnjizenja m_okruzenje;
  std::unique_ptr<Connection> m_sistemska;
  QString m_konekcijaGodine;
  std::optional<int> m_promena;

  QLineEdit* m_txtKnj = nullptr;
  QLineEdit* m_txtGod = nullptr;
  QLabel* m_lblFirma = nullptr;
  QLabel* m_lblBaza = nullptr;
  QLineEdit* m_text1[6] = {};
  QPushButton* m_cmdPrev = nullptr;
  QPushButton* m_cmdKnjizi = nullptr;
  QPushButton* m_cmdCancel = nullptr;
};

}  // namespace orsek
