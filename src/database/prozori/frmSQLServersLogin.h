#pragma once

#include "database/PrijavaServera.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/RadnaBaza.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace orsek {

/// The server login "Prijava na PostgreSQL server": server, the way of
/// logging in (the system's user, or a user name and password), the
/// database, and "Konektuj", which proves them with a test connection.
/// A failed attempt is told and the window stays for another.
class frmSQLServersLogin : public QDialog {
  Q_OBJECT

 public:
  explicit frmSQLServersLogin(QWidget* parent = nullptr, PitanjaKorisniku& pitanja = PorukomPrograma());

  /// Shows the login with the server and database proposed (and a user
  /// name, which selects the login by name, with the password to type) and
  /// returns once it has closed. `razlog`, when given, heads the window: why
  /// it was opened.
  PrijavaNaServer Prikaz(const QString& server, const QString& baza, const QString& korisnik = {},
                         const QString& razlog = {});

  /// True once a test connection opened.
  bool bOk = false;

  /// What the fields hold now.
  PodaciPrijave podaci() const;

 private:
  void konektuj();

  QLabel* m_lblRazlog = nullptr;
  QComboBox* m_txtServer = nullptr;
  QCheckBox* m_chkAuthentication = nullptr;
  QGroupBox* m_frame1 = nullptr;
  QLineEdit* m_txtUsername = nullptr;
  QLineEdit* m_txtPasswd = nullptr;
  QCheckBox* m_chkZapamti = nullptr;
  QComboBox* m_txtBaza = nullptr;
  PitanjaKorisniku& m_pitanja;
};

}  // namespace orsek
