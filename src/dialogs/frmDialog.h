#pragma once

// The generic parameter dialog: a caller describes a few rows (label, value,
// maximum length, tooltip, type), the dialog shows one field per row and
// gives back what the user entered.

#include <QDialog>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orsek {

/// One row of the parameter dialog.
struct DialogRed {
  /// The label; a row whose label was never given is hidden and not read back
  /// (an empty text counts as given).
  std::optional<QString> natpis;
  /// In: the initial text, or for a list "ComboBox", one separator character
  /// and the choices separated by ";". Out: the text typed, or the chosen entry.
  QString vrednost;
  /// In: a text row's maximum length (0 for no limit). Out, for a list: the
  /// index of the chosen entry (-1 for none).
  int duzina = 0;
  /// The tooltip, also shown in the description line while the field has the
  /// focus; empty for none.
  QString opis;
  /// A type beginning with "DATETIME" makes a text row a date field.
  QString tip;
};

/// Where the parameter dialog puts its rows, in twips as the window is drawn
/// (15 twips to a pixel). Row 0 is always a plain text row and always shown,
/// with no minimum width; each further shown row takes the next place 340
/// twips lower and makes the window 340 twips taller. Hidden rows take no
/// place.
class DialogRaspored {
 public:
  static constexpr int kTwipsPoPikselu = 15;
  static constexpr int kSirinaProzora = 6705;
  static constexpr int kVisinaProzora = 1785;
  static constexpr int kVisinaDna = 735;
  static constexpr int kPrviRed = 120;
  static constexpr int kKorakReda = 340;
  static constexpr int kSirinaZnaka = 140;
  static constexpr int kNajmanjaSirina = 300;
  static constexpr int kSirinaListe = 2655;
  static constexpr int kDuzinaDatuma = 10;

  /// The place and kind of one row's field.
  struct Polje {
    bool kombo = false;     ///< a drop-down list instead of a text box
    bool prikazan = false;  ///< shown (row 0 always is)
    bool citaSe = false;    ///< read back when the dialog closes
    bool datum = false;     ///< a date field
    int vrh = 0;            ///< top of the label and the field in the upper panel
    int sirina = 0;         ///< width of the field
    int maxDuzina = 0;      ///< maximum length of a text box, 0 for no limit
    QStringList izbori;     ///< the choices of a list
  };

  explicit DialogRaspored(const std::vector<DialogRed>& redovi);

  const std::vector<Polje>& polja() const { return m_polja; }
  int visinaProzora() const { return kVisinaProzora + m_dodatnihRedova * kKorakReda; }
  int visinaVrha() const { return visinaProzora() - kVisinaDna; }

  /// Whether a row's value makes it a list ("ComboBox" at the start, exact case).
  static bool jeKomboRed(const QString& vrednost);
  /// The choices of a list row: everything after "ComboBox" and one separator,
  /// split at ";"; none when nothing follows.
  static QStringList izboriKomba(const QString& vrednost);
  static bool jeDatumskiTip(const QString& tip);
  /// Twips to pixels.
  static int piksela(int twips);

 private:
  std::vector<Polje> m_polja;
  int m_dodatnihRedova = 0;
};

/// The parameter dialog. Enter moves to the next field (no button answers to
/// Enter); Esc, "Izlaz" and the close box cancel. A date field cannot be left
/// while it holds no valid date, and shows the regional short date once left.
class frmDialog : public QDialog {
  Q_OBJECT

 public:
  explicit frmDialog(QWidget* parent = nullptr);

  /// Shows the rows modally; on return each row that has a label holds what
  /// the user left in its field (after OK and after cancelling alike), and
  /// bOk tells which. The caption is "Izaberite opcije" unless `fCaption` is
  /// given; `fOpis`, when given, is shown in the description line below the
  /// fields. The window is only hidden; the caller destroys it.
  void Prikaz(std::vector<DialogRed>& tekst, const QString& fCaption = {}, const QString& fOpis = {});

  /// True after OK, false after Izlaz, Esc or the close box.
  bool bOk = false;

 public slots:
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void potvrdi();
  void napustenDatum(QLineEdit* polje, Qt::FocusReason razlog);
  void ocistiRedove();

  QWidget* m_vrh = nullptr;
  QWidget* m_dno = nullptr;
  QLabel* m_opis = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_izlaz = nullptr;
  std::vector<QLabel*> m_natpisi;
  std::vector<QWidget*> m_polja;  // per row: a QLineEdit or a QComboBox
  QSet<QLineEdit*> m_datumi;
  // The date field that the focus is being sent back to, while that is pending.
  QPointer<QLineEdit> m_vracanje;
};

}  // namespace orsek
