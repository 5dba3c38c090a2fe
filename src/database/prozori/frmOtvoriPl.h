#pragma once

#include "database/ListaBaza.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace orsek {

/// The database chooser ("Izbor radne baze podataka"): the database files of
/// the data folder with a find box, the data folder's path box, and the
/// buttons "Otvori", "Odustani", "&Explorer" and "&Novi". The caller reads
/// the choice from iIzbor and sImeFajla once Prikaz() returns.
class frmOtvoriPl : public QDialog {
  Q_OBJECT

 public:
  /// The choice, by the button pressed.
  enum Izbor { Otvori = 0, Odustani = 1, Explorer = 2 };

  /// "&Novi": makes a new company database and gives its file (or server
  /// database), which becomes the choice; nullopt when none was made. The
  /// button stays disabled while nothing is registered.
  static inline std::function<std::optional<QString>()> naNovi;

  explicit frmOtvoriPl(QWidget* parent = nullptr);

  /// Shows the chooser modally over the data folder gPutBaze (the home folder
  /// when that is empty) and returns when it is hidden.
  void Prikaz();
  /// The same over another folder.
  void Prikaz(const QString& folder);

  /// The button pressed: Otvori (also when closed by the close box), Odustani, Explorer.
  int iIzbor = Otvori;
  /// The entry selected when the window was left (a file name without folder), or empty.
  QString sImeFajla;

  /// The folder whose databases are listed.
  QString folder() const { return m_folder; }

  /// Esc is "Odustani".
  void reject() override;

 protected:
  bool eventFilter(QObject* objekat, QEvent* dogadjaj) override;
  void closeEvent(QCloseEvent* dogadjaj) override;

 private:
  void PopuniListuBaza();
  void izaberi(int dugme);
  /// The path box when the focus leaves it; false keeps the focus there.
  bool potvrdiPutanju();

  ListaBaza m_lista;
  QString m_folder;
  QLineEdit* m_txtTrazi = nullptr;
  QCheckBox* m_chkAutoTrazi = nullptr;
  QPushButton* m_btnTrazi = nullptr;
  QListWidget* m_List1 = nullptr;
  QLineEdit* m_txtPutanja = nullptr;
  QPushButton* m_cmdNovi = nullptr;
};

}  // namespace orsek
