/*
 * Builds the server login window and turns its fields into login data that a test connection has
 * to prove. Prikaz() fills the fields, runs the window modally and packs the outcome, while
 * konektuj() makes the attempts in between. Both take their input from podaci(), so what is tested
 * and what is returned come from the same widgets. The result of an attempt travels through bOk,
 * which Prikaz() reports in place of the code returned by exec().
 */
#include "database/prozori/frmSQLServersLogin.h"

#include "foundation/ErrorReport.h"
#include "foundation/Poruka.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orsek {

frmSQLServersLogin::frmSQLServersLogin(QWidget* parent, PitanjaKorisniku& pitanja)
    : QDialog(parent), m_pitanja(pitanja) {
  setObjectName(QStringLiteral("frmSQLServersLogin"));
  setWindowTitle(QStringLiteral("Prijava na PostgreSQL server"));
  m_lblRazlog = new QLabel(this);
  m_lblRazlog->setObjectName(QStringLiteral("lblRazlog"));
  m_lblRazlog->setWordWrap(true);
  m_lblRazlog->setStyleSheet(QStringLiteral("color: red"));
  m_lblRazlog->hide();
  m_txtServer = new QComboBox(this);
  m_txtServer->setObjectName(QStringLiteral("txtServer"));
  m_txtServer->setEditable(true);
  m_txtServer->addItems(SacuvaniServeri());
  // An editable combo box shows its first saved server by itself; only an empty list needs a
  // proposal here.
  if (m_txtServer->count() == 0) m_txtServer->setEditText(QStringLiteral("localhost"));
  m_chkAuthentication = new QCheckBox(QStringLiteral("Prijava korisnikom operativnog sistema"), this);
  m_chkAuthentication->setObjectName(QStringLiteral("chkAuthentication"));
  // The user name, password and remember box are children of this group, so disabling the group
  // disables all three at once.
  m_frame1 = new QGroupBox(this);
  m_txtUsername = new QLineEdit(m_frame1);
  m_txtUsername->setObjectName(QStringLiteral("txtUsername"));
  m_txtPasswd = new QLineEdit(m_frame1);
  m_txtPasswd->setObjectName(QStringLiteral("txtPasswd"));
  m_txtPasswd->setEchoMode(QLineEdit::Password);
  m_chkZapamti = new QCheckBox(QStringLiteral("Zapamti lozinku (u ~/.pgpass)"), m_frame1);
  m_chkZapamti->setObjectName(QStringLiteral("chkZapamti"));
  auto* okvir = new QFormLayout(m_frame1);
  okvir->addRow(QStringLiteral("Username:"), m_txtUsername);
  okvir->addRow(QStringLiteral("Password:"), m_txtPasswd);
  okvir->addRow(m_chkZapamti);
  m_txtBaza = new QComboBox(this);
  m_txtBaza->setObjectName(QStringLiteral("txtBaza"));
  m_txtBaza->setEditable(true);

  auto* konektuj = new QPushButton(QStringLiteral("Konektuj"), this);
  konektuj->setObjectName(QStringLiteral("cmdOK"));
  konektuj->setDefault(true);
  auto* diskonekt = new QPushButton(QStringLiteral("Diskonekt"), this);
  diskonekt->setObjectName(QStringLiteral("cmdDisconnect"));
  auto* odustani = new QPushButton(QStringLiteral("Odustani"), this);
  odustani->setObjectName(QStringLiteral("cmdCancel"));

  auto* forma = new QFormLayout;
  forma->addRow(QStringLiteral("Server:"), m_txtServer);
  forma->addRow(m_chkAuthentication);
  forma->addRow(m_frame1);
  forma->addRow(QStringLiteral("Baza:"), m_txtBaza);
  auto* dugmad = new QHBoxLayout;
  dugmad->addWidget(konektuj);
  dugmad->addWidget(diskonekt);
  dugmad->addWidget(odustani);
  auto* raspored = new QVBoxLayout(this);
  raspored->addWidget(m_lblRazlog);
  raspored->addLayout(forma);
  raspored->addLayout(dugmad);

  connect(m_chkAuthentication, &QCheckBox::toggled, m_frame1,
          [this](bool sistemski) { m_frame1->setEnabled(!sistemski); });
  connect(konektuj, &QPushButton::clicked, this, &frmSQLServersLogin::konektuj);
  // Each attempt opens and closes its own test connection: nothing stays open to be closed.
  connect(diskonekt, &QPushButton::clicked, this, [this] { bOk = false; });
  connect(odustani, &QPushButton::clicked, this, &QDialog::reject);
}

PrijavaNaServer frmSQLServersLogin::Prikaz(const QString& server, const QString& baza, const QString& korisnik,
                                           const QString& razlog) {
  // An empty server keeps what the constructor put in the box, whereas the database and user name
  // are overwritten even with empty text.
  if (!server.isEmpty()) m_txtServer->setEditText(server);
  m_txtBaza->setEditText(baza);
  m_txtUsername->setText(korisnik);
  // An empty user name stands for the system login: "ana" leaves the box unchecked and the group
  // enabled, no name does the opposite.
  m_chkAuthentication->setChecked(korisnik.isEmpty());
  // toggled() is emitted only when the check state changes, so the group is also set directly and
  // does not depend on the signal.
  m_frame1->setEnabled(!korisnik.isEmpty());
  m_lblRazlog->setText(razlog);
  m_lblRazlog->setVisible(!razlog.isEmpty());
  if (!korisnik.isEmpty()) m_txtPasswd->setFocus();
  exec();
  PrijavaNaServer prijava;
  // The fields are read whichever way the window closed, so a cancelled login still returns its
  // server and database; the caller has to look at ok.
  const PodaciPrijave p = podaci();
  prijava.ok = bOk;
  prijava.server = p.server;
  prijava.baza = p.baza;
  // A name typed before the system login was ticked stays in the disabled box, so it is dropped
  // here.
  prijava.korisnik = p.korisnikSistema ? QString() : p.korisnik;
  prijava.konekcija = KonekcijaPrijave(p);
  // The password is emptied only after podaci() has read it, and it does not stay in the box for
  // the next showing.
  m_txtPasswd->clear();
  return prijava;
}

// The server and database are trimmed; the user name and password are taken exactly as typed, so
// blanks in them count.
PodaciPrijave frmSQLServersLogin::podaci() const {
  PodaciPrijave p;
  p.server = m_txtServer->currentText().trimmed();
  p.baza = m_txtBaza->currentText().trimmed();
  p.korisnikSistema = m_chkAuthentication->isChecked();
  p.korisnik = m_txtUsername->text();
  p.lozinka = m_txtPasswd->text();
  p.zapamti = m_chkZapamti->isChecked();
  return p;
}

// Works on one snapshot of the fields, so the test and the message about it speak of the same
// login. A failure returns before accept(), which leaves the typed values in place.
void frmSQLServersLogin::konektuj() {
  int broj = 0;
  QString greska;
  const PodaciPrijave p = podaci();
  bOk = ProbajPrijavu(p, &broj, &greska);
  if (!bOk) {
    // The driver's words go to the log; the user reads what to do.
    PrijaviGresku(QStringLiteral("frmSQLServersLogin"), broj, greska, true, false, nullptr);
    m_pitanja.pitaj(OpisNeuspehaPrijave(p.server, p.baza, p.korisnikSistema ? QString() : p.korisnik, greska),
                    vbOKOnly + vbExclamation, QStringLiteral("Greška konekcije"), QString());
    return;
  }
  // A text after a successful attempt means that the login works but the password could not be
  // remembered, so it is only told and the window still closes.
  if (!greska.isEmpty())
    m_pitanja.pitaj(QStringLiteral("Lozinka nije zapamćena: ") + greska, vbOKOnly + vbExclamation, windowTitle(),
                    QString());
  accept();
}

}  // namespace orsek
