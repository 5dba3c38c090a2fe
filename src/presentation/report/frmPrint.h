#pragma once

// The print dialog "Stampa Izvestaja": the user chooses what happens to a
// report that the report window is about to produce (paper, screen, RTF, PDF
// or HTML), the copies, the printer, economy print, Cyrillic script and the
// letterhead. Afterwards the same window serves as the progress window while
// the report window renders and prints: its printer button becomes
// "Prekini štampu" and a 200 ms timer shows the page being produced.
//
// The dialog knows the report window only through IzvorStampe, so that it
// does not depend on the report window's class.

#include <QDialog>
#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>

class QPrinter;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QWidget;

namespace orsek {

/// Print reports in Cyrillic script. False at start; set by the print dialog
/// when its Prikaz returns and kept until the program ends.
inline bool gCirilica = false;

/// Letterhead kinds of printed reports (the values of gMemorandum).
enum class Memorandum : std::int16_t {
  BezMemoranduma = 0,  ///< none: the paper already carries a printed letterhead
  Graficki = 1,        ///< a picture holding the whole letterhead
  SlikaTekst = 2,      ///< a logo picture and an address text from the company data
  TekstFirme = 3,      ///< a text letterhead from the company name (the start value)
};

/// The letterhead kind of printed reports, one of the Memorandum values.
/// Start-up sets it to 3; the print dialog changes it while it is loaded and
/// puts the previous value back when it is unloaded; the report window reads
/// it while the report opens and is laid out.
inline std::int16_t gMemorandum = static_cast<std::int16_t>(Memorandum::TekstFirme);

/// The output kinds: the print dialog's Status and the result of Prikaz.
/// The values are the indexes of its output buttons.
enum class IzlazStampe : int {
  Stampa = 0,   ///< "&Stampa": print on the current printer
  Ekran = 1,    ///< "&Ekran": preview on screen
  Word = 2,     ///< "&Word": save as an RTF document
  Pdf = 3,      ///< "&PDF": save as a PDF document
  Html = 4,     ///< "&HTML": save as an HTML page
  Odustani = 5  ///< "Odustani", Esc or the close box; also set when the user stops the work
};

/// The program's current printer: the one last chosen in a print dialog (at
/// first the system's default printer). Shared by every report, as the copies
/// count set on it is.
QPrinter& TekuciStampac();

/// Whether at least one printer is installed on this computer.
bool ImaInstaliranihStampaca();

/// What the print dialog needs of the report window (its preview surface and
/// its report engine). The report window implements it. When the implementing
/// object is also a QObject, the dialog notices its destruction and stops
/// using it.
class IzvorStampe {
 public:
  virtual ~IzvorStampe() = default;

  /// Sets the copies count of the preview surface's document.
  virtual void postaviBrojKopija(int brojKopija) = 0;
  /// Gives the preview surface the printer it prints on (its device name).
  virtual void postaviStampac(const QString& imeStampaca) = 0;
  /// Prints the rendered document on `stampac` (printer and copies already
  /// set) without a print dialog of its own; returns when printing is done
  /// or abandoned. It should let pending events run between pages, so that
  /// the dialog's stop button works.
  virtual void stampajDokument(QPrinter& stampac) = 0;
  /// True while the report engine renders or the document is being printed.
  virtual bool radi() const = 0;
  /// The page the engine or the printing is at now (1 based).
  virtual int trenutnaStrana() const = 0;
  /// Stops the work in progress: sets the engine's cancel flag, takes the
  /// engine's data source away, and abandons a print job in progress.
  virtual void prekiniRad() = 0;
  /// Closes (unloads) the report window. May be called more than once, also
  /// while the report window's own code is still running: it must not
  /// destroy the window at once (use deleteLater or a flag).
  virtual void zatvoriIzvestaj() = 0;
  /// Repaints the report window after the printer changed.
  virtual void osvezi() {}
};

/// The print dialog `frmPrint`, caption "Stampa Izvestaja".
///
/// Use, one dialog per report: create it; call Prikaz with the report window
/// and the requested copies (0 lets the printer's own count show); on 5 stop.
/// For 0 (paper) show it again as progress window by calling Render, run the
/// engine, then, unless Status has become 5, call Stampa. At the end call
/// Zatvori (or destroy the dialog). The caller owns the object: the dialog
/// never deletes itself; "unloading" only hides it, stops its timer, puts
/// gMemorandum back, and its values stay readable. The report window is
/// dropped only when the dialog closes it (cancel, stop).
///
/// Closing the window through its title bar or with Esc is "Odustani" while
/// the user chooses, and "Prekini štampu" while the report renders or prints.
/// With no printer installed "&Stampa" and "Izbor printera ..." are disabled
/// and the printer label says so; the screen and file outputs stay offered.
class frmPrint : public QDialog {
  Q_OBJECT

 public:
  explicit frmPrint(QWidget* parent = nullptr);
  ~frmPrint() override;

  /// The last choice or action, an IzlazStampe value as int: 0 print,
  /// 1 screen, 2 RTF, 3 PDF, 4 HTML, 5 cancelled or stopped.
  int Status = 0;
  /// Economy print: "Ekonomična štampa" was ticked when the user pressed an
  /// output button.
  bool bMatricni = false;

  /// The copies count of the current printer; 1 when it cannot be read or is 0.
  int Primeraka();
  /// Applies a copies count to the current printer and to the report
  /// window's preview surface; the printer's read-back count is kept. A
  /// count below 1 or one the printer refuses gives 1 (and the preview
  /// surface is then left alone when the printer could not take it).
  void Primeraka(int iBrojPr);

  /// Shows the dialog modally and returns the choice (0 to 5, see Status).
  /// `iBrojPrimeraka` 0 shows the current printer's copies count in the
  /// copies box. On cancel the report window is closed through
  /// IzvorStampe::zatvoriIzvestaj and 5 is returned. When the dialog returns,
  /// gCirilica holds the Cyrillic choice. `arRep0` may be null (no report
  /// window to drive).
  int Prikaz(IzvorStampe* arRep0, int iBrojPrimeraka);

  /// Switches into the printing state (shown modeless when hidden, the stop
  /// button, the progress timer) and prints the report window's document on
  /// the current printer with the copies of the copies box. Returns when
  /// printing returns.
  void Stampa();

  /// Switches into the rendering state (shown modeless when hidden, the stop
  /// button, the progress timer) and returns at once; the caller then runs
  /// the report engine. Without a report window the dialog unloads itself.
  void Render();

  /// Unloads the dialog: stops the timer, hides the window and puts
  /// gMemorandum back to the value it had when the dialog was loaded. Safe to
  /// call more than once; the destructor calls it.
  void Zatvori();

  /// The current printer's label text: device name, "; ", location (the port).
  static QString OpisStampaca(const QPrinter& stampac);

 public slots:
  void reject() override;

 private:
  void ucitaj();
  void izlaz(int indeks);
  void odustani();
  void opcije();
  void izborMemoranduma(int indeks);
  void promenaPrimeraka(const QString& tekst);
  void potvrdaPrimeraka();
  void dugmeStampaca();
  void izborStampaca();
  void prekini();
  void vratiDugmeStampaca();
  void pokreniRad(bool stampa);
  void tajmer();
  void osveziStampac();
  IzvorStampe* izvor() const;
  void zaboraviIzvor();

  QGroupBox* m_fraPrint = nullptr;
  QLineEdit* m_txtPrimeraka = nullptr;
  QLabel* m_lblPrinter = nullptr;
  QPushButton* m_cmdPrinter = nullptr;
  QCheckBox* m_chkEko = nullptr;
  std::array<QPushButton*, 5> m_cmdStampa{};
  QPushButton* m_cancel = nullptr;
  QPushButton* m_cmdOpt = nullptr;
  QLabel* m_lblStrana = nullptr;
  QWidget* m_picOpcije = nullptr;
  QGroupBox* m_fraOpt = nullptr;
  std::array<QRadioButton*, 4> m_optMemor{};
  QCheckBox* m_chkCirilica = nullptr;
  QTimer* m_timerStampe = nullptr;
  QObject* m_fokusPrimeraka = nullptr;

  IzvorStampe* m_izvor = nullptr;
  QPointer<QObject> m_izvorObjekat;  // set when the report window is a QObject
  bool m_izvorJeObjekat = false;
  int m_izbor = 0;  // the pressed output button, or the cancel mark
  int m_primeraka = 1;
  std::int16_t m_sacuvanMemorandum = 0;
  bool m_ucitan = false;
  bool m_radi = false;  // rendering or printing state
};

}  // namespace orsek
