#pragma once

// The report window "Izvestaji": turns a named report of the report-definition
// file into a preview, a printout, or an RTF, PDF or HTML file, and prints
// grids and recordsets as plain tables. The work is done by MotorIzvestaja
// (definition, data, filling, layout), the writers and the painter; the window
// asks for the output, shows the preview with its commands and reports.
//
// Use: make a window with frmIzvestaji::novi() (it deletes itself when it
// closes), set NaslovDokumenta, UslovDokumenta, bSubreport, Ekran, page set-up
// and ParametarDodaj as needed, then call Prikaz once.

#include "foundation/PitanjaKorisniku.h"
#include "foundation/Recordset.h"
#include "foundation/TaktOsvezavanja.h"
#include "presentation/report/MotorIzvestaja.h"
#include "presentation/report/PregledIzvestaja.h"
#include "presentation/report/frmPdf.h"
#include "presentation/report/frmPrint.h"

#include <QDialog>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QMenu;
class QPushButton;
class QTableView;

namespace orsek {

/// The report window, in files named for their jobs: frmIzvestaji.cpp builds
/// it and holds its settings, messages, keys and close; frmIzvestajiPrikaz.cpp
/// loads a report, builds its pages and shows them; frmIzvestajiKomande.cpp the
/// preview's commands and its menus' outputs; frmIzvestajiStampa.cpp the table
/// printouts and what the print and PDF dialogs use.
class frmIzvestaji : public QDialog, public IzvorStampe, public PdfIzvor {
  Q_OBJECT

 public:
  /// A report window whose notices and input boxes (file names, a page, a
  /// zoom, a text to find) go to `pitanja`, which outlives it.
  explicit frmIzvestaji(QWidget* parent = nullptr, PitanjaKorisniku& pitanja = PorukomPrograma());
  ~frmIzvestaji() override;

  /// A new report window that deletes itself when it closes; it asks and
  /// tells through `pitanja`.
  static frmIzvestaji* novi(PitanjaKorisniku& pitanja = PorukomPrograma());

  /// The output chosen for the current Prikaz: 0 paper, 1 screen, 2 RTF,
  /// 3 PDF, 4 HTML, 5 cancelled.
  int naSta = 0;
  /// The document title (field "NaslovDokumenta" and the window caption).
  QString NaslovDokumenta;
  /// Added to the print dialog's caption: which of several documents printed
  /// one after another this one is, so that the next dialog is expected.
  QString OpisStampe;
  /// What the report covers (field "lblUslov").
  QString UslovDokumenta;
  /// Bank-account text for the field ZIRORACUNI.
  QString ZiroRacuni;
  /// True once a report has been loaded.
  bool bUcitan = false;
  /// Visibility of the fields named SUBREPORT.
  bool bSubreport = false;
  /// Sub-reports named SUBREPORT read the services' table of the year.
  bool bUsluge = false;

  /// Puts a value into the report field of that name when the report opens.
  /// At most 100 parameters; further ones are dropped. Returns an empty value.
  QVariant ParametarDodaj(const QString& sNazivPolja, const QVariant& sVrednost);

  /// Page margins: a number of twips or a text with a unit ("15mm", "1in");
  /// read back in twips. A value that is no length is ignored.
  void MarginLeft(const QVariant& vData);
  QVariant MarginLeft() const { return m_margine[0]; }
  void MarginTop(const QVariant& vData);
  QVariant MarginTop() const { return m_margine[1]; }
  void MarginBottom(const QVariant& vData);
  QVariant MarginBottom() const { return m_margine[2]; }
  void MarginRight(const QVariant& vData);
  QVariant MarginRight() const { return m_margine[3]; }
  /// Paper-size code (1 Letter, 5 Legal, 8 A3, 9 A4, 11 A5, 256 user-defined).
  void PaperSize(int vData);
  int PaperSize() const { return m_papir; }
  /// Paper height in twips; switches the paper to user-defined.
  void PageHeight(double vData);
  double PageHeight() const { return m_visinaPapira; }
  /// Paper width in twips.
  void PageWidth(double vData);
  double PageWidth() const { return m_sirinaPapira; }
  /// Height of the section "Detail" in twips; 0 keeps the definition's.
  void Detalj(double vData) { m_detalj = vData; }
  double Detalj() const { return m_detalj; }
  /// The rows of the next Prikaz without a recordset come from this
  /// statement (its values bound in order) in place of the report's own
  /// query, read while the pages are laid out.
  void UpitPodataka(const QString& sql, const QVariantList& vrednosti) { m_upitPodataka = {sql, vrednosti}; }
  void UpitPodataka(NaredbaIzvestaja naredba) { m_upitPodataka = std::move(naredba); }
  /// Preview on the screen without asking for the output.
  void Ekran(bool naEkran) { m_ekran = naEkran; }
  bool Ekran() const { return m_ekran; }
  /// The report-definition file: the name inside the data folder; an empty
  /// name gives "Robno.xml" there.
  void xmlFile(const QString& vData);
  QString xmlFile();

  /// Prints a grid as a table under the company name: preview when `Ekran0`,
  /// else straight to the printer after the print dialog. Landscape when
  /// `Orjentacija` is not 0 or the grid has more than 15 columns.
  void PrintTable(QTableView& mTabela, const QString& sNaslov, bool Ekran0, int Orjentacija,
                  const QString& OpisDokumenta);
  /// The same for a recordset; the columns always span the page's width.
  void PrintRecordset(Recordset& rs, const QString& sNaslov, bool Ekran0, int Orjentacija);

  /// The whole output: asks the print dialog for the output (unless Ekran),
  /// loads the report, binds the rows (the recordset, or the report's own
  /// query narrowed by `sFilter`), lays it out and produces it. `bKopija` puts
  /// the copy mark under the pages; `bModalPr` shows the preview modally.
  void Prikaz(const QString& sIzvestaj, Recordset* mRecordset, const UslovIzvestaja& sFilter, const QString& sxmlFile,
              bool bKopija = false, bool bModalPr = false, int iBrojPrimeraka = 0);
  /// Loads the report and binds its data; Prikaz calls it.
  void Ucitaj(const QString& sIzvestaj, Recordset* mRecordset, const UslovIzvestaja& sFilter, const QString& sxmlFile,
              bool bKopija);

  // Preview commands.
  void cmdPrint_Click();
  /// 0 zoom in, 1 zoom out, 2 fit the page's width.
  void Zumiraj(int kod);
  /// 0 first, 1 previous, 2 next, 3 last page.
  void Listaj(int kod);
  void IdiNaStranu();
  void ProizvoljanPogled();
  /// Finds a text (asks for it when empty) and frames it in the preview.
  void TraziTekst(QString& tekst);
  /// Shows the report's rows in the table browser.
  void IzvozUTabelu();
  /// The "Stampa" menu by index (0 printer set-up, 1 print, 3 RTF, 4 PDF,
  /// 5 HTML, 6 table browser, 7 save, 8 open, 10 close).
  void mnuPrint(int indeks);
  /// The texts of the page and zoom panels.
  QString PrikaziBrojStrane();
  QString PrikaziZum();

  const DokumentIzvestaja& dokument() const { return m_pregled->dokument(); }
  PregledIzvestaja& pregled() { return *m_pregled; }
  MotorIzvestaja& motor() { return m_motor; }
  /// The paging commands' enabled state (first, previous, next, last).
  std::array<bool, 4> stanjeListanja() const;

  /// The system print dialog before printing (true: print). Tests answer here.
  using DijalogStampe = std::function<bool(QPrinter&)>;
  void postaviDijalogStampe(DijalogStampe dijalog) { m_dijalogStampe = std::move(dijalog); }

  /// The clock by which a build lets the window repaint and shows its new
  /// pages (at most every tenth of a second). Tests give their own.
  void postaviSat(TaktOsvezavanja::Sat sat) { m_takt = TaktOsvezavanja(std::move(sat)); }
  /// Called each time a build has let the window repaint, with the pages
  /// finished so far. Tests step through a build here.
  void postaviKorakGradnje(std::function<void(int)> korak) { m_korakGradnje = std::move(korak); }

  // What the print dialog uses.
  void postaviBrojKopija(int brojKopija) override { m_kopija = brojKopija; }
  void postaviStampac(const QString& imeStampaca) override;
  void stampajDokument(QPrinter& stampac) override;
  bool radi() const override { return m_radi; }
  int trenutnaStrana() const override { return m_trenutnaStrana; }
  void prekiniRad() override { m_prekini = true; }
  void zatvoriIzvestaj() override;
  void osvezi() override { update(); }

  // What the PDF dialog uses.
  QString imeIzvestaja() const override { return m_imeIzvestaja; }
  bool snimiPdf(const QString& putanja, const PdfOpcije& opcije, QString& greska) override;

 public slots:
  void reject() override;

 signals:
  /// A build of the pages has ended, whatever its outcome (made, stopped,
  /// no rows, failed); the window is idle again.
  void izgradjen();

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* objekat, QEvent* dogadjaj) override;

 private:
  void napraviProzor();
  void napraviMenije();
  IshodIzvestaja gradi();
  bool napredak(int strana);
  /// Hands the pages finished so far to the preview while the build goes on.
  void pokaziIzgradjene(int strana);
  void prikaziDokument();
  void prikazi(bool modalno);
  /// The first show takes most of the screen (VelicinaPremaEkranu); later ones keep the size.
  void prvaVelicina();
  /// A text asked through the window's answers; nullopt when cancelled.
  std::optional<QString> pitaj(const QString& poruka, const QString& naslov, const QString& podrazumevano);
  /// A notice under the program's title, through the window's answers.
  void poruka(const QString& tekst, bool greska = false);
  QString uFolderIzvestaja(const QString& ime) const;
  bool pisi(const QString& putanja, const std::function<bool(QString&)>& upis);
  void stampajTabelu(const DokumentIzvestaja& dokument, bool ekran);
  void postaviStatus(const QString& tekst);
  void margina(int strana, const QVariant& vrednost);

  MotorIzvestaja m_motor;
  PregledIzvestaja* m_pregled = nullptr;
  QPushButton* m_cmdPrint = nullptr;
  QPushButton* m_cmdStop = nullptr;
  std::array<QPushButton*, 3> m_cmdZoom{};
  std::array<QPushButton*, 4> m_cmdPage{};
  std::array<QAction*, 6> m_mnuPage{};
  QMenu* m_meniPogled = nullptr;
  QLabel* m_panel1 = nullptr;
  QLabel* m_panel2 = nullptr;
  QLabel* m_panel3 = nullptr;

  QString m_imeIzvestaja;
  QString m_opisUslova;  // what the rows were looked for, told when none is found
  std::optional<NaredbaIzvestaja> m_upitPodataka;
  QString m_xmlFajl;
  std::array<QVariant, 4> m_margine;
  int m_papir = 0;
  double m_visinaPapira = 0;
  double m_sirinaPapira = 0;
  double m_detalj = 0;
  bool m_ekran = false;
  bool m_ekonomicna = false;
  std::array<std::pair<QString, QString>, 100> m_parametri;
  int m_kopija = 1;
  bool m_radi = false;
  bool m_prekini = false;
  /// The close box was used during a build: the window goes once it stops.
  bool m_zatvoriPosle = false;
  TaktOsvezavanja m_takt;
  std::function<void(int)> m_korakGradnje;
  bool m_velicinaPostavljena = false;
  int m_trenutnaStrana = 0;
  PitanjaKorisniku& m_pitanja;
  DijalogStampe m_dijalogStampe;
};

}  // namespace orsek
