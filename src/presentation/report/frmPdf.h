#pragma once

// The dialog "Export Izveštaja u PDF": the report window's command
// "Snimi kao PDF - &Acrobat dokument" writes the document of its preview as a
// PDF file through it, and may open the file or hand it to the document
// program that mails it.
//
// The dialog knows the report window only through PdfIzvor, so that it does
// not depend on the report window's class.

#include "foundation/PitanjaKorisniku.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orsek {

/// The settings of one PDF file.
struct PdfOpcije {
  bool kompresovan = true;  ///< "Kompresovan Format" (else "Bez Kompresije")
  QString naslov;           ///< the document title: the report's name
  QString kreator;          ///< the creator: this program
  QString autor;            ///< the author: the logged-in user (gImeKorisnika)
};

/// What the PDF dialog needs of the report window. The report window
/// implements it.
class PdfIzvor {
 public:
  virtual ~PdfIzvor() = default;
  /// The name of the report shown in the preview.
  virtual QString imeIzvestaja() const = 0;
  /// Writes the preview's document as a PDF file to `putanja` (absolute; its
  /// folder exists), whole or not at all. Returns false with a readable
  /// reason in `greska` when the file could not be written.
  virtual bool snimiPdf(const QString& putanja, const PdfOpcije& opcije, QString& greska) = 0;
};

/// The PDF dialog `frmPdf`.
///
/// A name without a folder (or with a relative folder) is taken inside
/// reportFolder(); an absolute path is used as typed. The folder is created
/// when missing. ".pdf" is appended unless the name already ends in it
/// (in any case). A relative name that leads out of the report folder, an
/// empty name and a file that cannot be written are reported in a message and
/// the dialog stays open. Success is reported only when the file exists
/// after writing.
class frmPdf : public QDialog {
  Q_OBJECT

 public:
  /// Tells a failed write and what the file's opening meets through
  /// `pitanja`, the answers of the report window that opens it.
  explicit frmPdf(QWidget* parent = nullptr, PitanjaKorisniku& pitanja = PorukomPrograma());

  /// The file name as taken from the name box by "Snimi" or "Email", without
  /// an added ".pdf" (after "Email" with the blanks of the file name removed;
  /// folder names keep theirs). Empty while neither has run.
  QString ImeFajla;

  /// Puts `sImeFajla` (the proposed name, normally without extension) into
  /// the name box and shows the dialog modally. Returns true when the dialog
  /// ended by writing the file ("Snimi" or "Email"); false after "Izlaz",
  /// Esc or the close box, also after a failed write, and when `fIzv` is null.
  bool Prikaz(const QString& sImeFajla, PdfIzvor* fIzv);

  /// The absolute path of the file written last ("" when none): what the
  /// report window shows after a successful end.
  QString PunaPutanja() const { return m_punaPutanja; }

  /// The file that a typed name stands for: inside `folder` unless absolute,
  /// ".pdf" appended unless present, the path made clean. Empty (with the
  /// reason in `greska`) for an empty name or a relative name that leads out
  /// of `folder`.
  static QString PutanjaFajla(const QString& ime, const QString& folder, QString& greska);

  /// The name with the blanks of its last part (the file name) removed;
  /// the folders keep theirs.
  static QString BezRazmakaUImenu(const QString& ime);

  /// The creator text written into every PDF file.
  static QString Kreator();

 private:
  void snimi();
  void email();
  void prijavi(const QString& tekst);
  // Writes the file for `ime`; returns its path, or empty after reporting why.
  QString upisi(const QString& ime);

  QLineEdit* m_txtFajl = nullptr;
  QRadioButton* m_optCompress = nullptr;
  QRadioButton* m_optNeKompres = nullptr;
  QCheckBox* m_chkOtvoriPDF = nullptr;
  QPushButton* m_btnCancel = nullptr;
  QPushButton* m_btnEmail = nullptr;
  QPushButton* m_btnSnimi = nullptr;

  PitanjaKorisniku& m_pitanja;
  PdfIzvor* m_izvor = nullptr;
  QString m_imeIzvestaja;
  QString m_punaPutanja;
  bool m_snimljen = false;
};

}  // namespace orsek
