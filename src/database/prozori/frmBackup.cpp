/*
 * Shows the backup window, turns its fields into a backup task and runs it with a progress window
 * that can be stopped by a button. The constructor sets the fields from the mounted volumes and
 * the working database, snimi() passes what zadatak() reads to Arhiviraj, and the outcome stays in
 * m_ishod for the caller. ArhivirajRadniServer does the same job for a server database without
 * showing frmBackup. Both paths close the progress window before they tell the outcome through
 * PitanjaKorisniku.
 */
#include "database/prozori/frmBackup.h"

#include "dialogs/RadUToku.h"
#include "foundation/ConnectionString.h"
#include "foundation/Diskovi.h"
#include "foundation/Globals.h"
#include "foundation/Poruka.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orsek {

frmBackup::frmBackup(QWidget* parent, PitanjaKorisniku& pitanja) : QDialog(parent), m_pitanja(pitanja) {
  setObjectName(QStringLiteral("frmBackup"));
  setWindowTitle(QStringLiteral("Arhiviranje podataka"));
  m_optLokalni = new QRadioButton(QStringLiteral("&1. Na lokalni hard disk radne stanice"), this);
  m_optLokalni->setObjectName(QStringLiteral("optLokalni"));
  m_optLokalni->setToolTip(QStringLiteral("Podaci se snimaju na lokalni disk u folder Arhiva"));
  m_optPrenosni = new QRadioButton(QStringLiteral("&2. Na ZIP ili FLASH disk"), this);
  m_optPrenosni->setObjectName(QStringLiteral("optPrenosni"));
  m_optPrenosni->setToolTip(QStringLiteral("Podaci se snimaju na disk koji izaberete iz liste diskova"));
  m_drive = new QComboBox(this);
  m_drive->setObjectName(QStringLiteral("Drive1"));
  m_drive->addItems(LogickiDiskovi());
  m_chkZipuj = new QCheckBox(QStringLiteral("Pakuj u ZIP arhivu"), this);
  m_chkZipuj->setObjectName(QStringLiteral("chkZipuj"));
  m_chkZipuj->setChecked(true);
  auto* upozorenje = new QLabel(
      QStringLiteral("Snimanje možete raditi ako niste više puta otvarali program i ako niko na mreži (ako su računari "
                     "umreženi) ne radi sa ovim programom!!!"),
      this);
  upozorenje->setWordWrap(true);
  upozorenje->setStyleSheet(QStringLiteral("color: red"));
  m_txtBaza = new QLineEdit(this);
  m_txtBaza->setObjectName(QStringLiteral("txtBaza"));
  m_txtBaza->setToolTip(QStringLiteral("Putanja i puno ime baze podataka koja se snima"));
  m_chkSve = new QCheckBox(QStringLiteral("Sve baze podataka (za sve korisnike)"), this);
  m_chkSve->setObjectName(QStringLiteral("chkSve"));
  auto* snimi = new QPushButton(QStringLiteral("&Snimi"), this);
  snimi->setObjectName(QStringLiteral("cmdSnimi"));
  auto* odustani = new QPushButton(QStringLiteral("Odustani"), this);
  odustani->setObjectName(QStringLiteral("cmdOdustani"));

  auto* raspored = new QVBoxLayout(this);
  raspored->addWidget(m_optLokalni);
  raspored->addWidget(m_optPrenosni);
  raspored->addWidget(m_drive);
  raspored->addWidget(m_chkZipuj);
  raspored->addWidget(upozorenje);
  auto* forma = new QFormLayout;
  forma->addRow(QStringLiteral("Baza podataka:"), m_txtBaza);
  raspored->addLayout(forma);
  raspored->addWidget(m_chkSve);
  auto* dugmad = new QHBoxLayout;
  dugmad->addStretch();
  dugmad->addWidget(snimi);
  dugmad->addWidget(odustani);
  raspored->addLayout(dugmad);

  // The drive list follows the second radio button, so this connection has to stand before the
  // setChecked calls below: choosing the removable disk there enables the list through this
  // signal.
  connect(m_optPrenosni, &QRadioButton::toggled, m_drive, &QWidget::setEnabled);
  connect(snimi, &QPushButton::clicked, this, &frmBackup::snimi);
  connect(odustani, &QPushButton::clicked, this, &QDialog::reject);

  // The local disk is the starting choice. The list is disabled by hand because m_optPrenosni was
  // never on, so its toggled signal has not fired yet.
  m_optLokalni->setChecked(true);
  m_drive->setEnabled(false);
  const QString prenosni = PrenosniDisk();
  if (!prenosni.isEmpty()) {
    // findText gives -1 for a volume that is not in the list, which leaves the list without a
    // selection.
    m_drive->setCurrentIndex(m_drive->findText(prenosni));
    m_optPrenosni->setChecked(true);
  }
  m_txtBaza->setText(gImeBaze);
}

// Reads the widgets at the moment of the call, which works on a hidden window too; snimi() relies
// on that. The disk is filled in for a local backup as well, so odrediste decides whether it
// counts.
ZadatakArhive frmBackup::zadatak() const {
  ZadatakArhive z;
  z.baza = m_txtBaza->text().trimmed();
  z.sveBaze = m_chkSve->isChecked();
  z.pakuj = m_chkZipuj->isChecked();
  z.odrediste = m_optPrenosni->isChecked() ? OdredisteArhive::PrenosniDisk : OdredisteArhive::LokalniDisk;
  z.disk = m_drive->currentText();
  return z;
}

// Runs the backup in place of the window: the dialog hides first, and for that reason the progress
// window gets the dialog's parent and not the dialog itself.
void frmBackup::snimi() {
  hide();
  {
    // The block ends the life of the progress window before any message is shown.
    RadUToku rad(parentWidget(), QStringLiteral("Arhiviranje podataka u toku..."), {}, RadUToku::Prekid::Dugmetom);
    m_ishod = Arhiviraj(zadatak(), &rad);
  }
  // A stopped run is tested before a failed one, so that it is told as information and not with
  // the exclamation icon.
  if (m_ishod.prekinuto)
    m_pitanja.pitaj(m_ishod.greska, vbOKOnly + vbInformation, windowTitle(), QString());
  else if (!m_ishod.uspeh)
    m_pitanja.pitaj(m_ishod.greska, vbOKOnly + vbExclamation, windowTitle(), QString());
  else
    m_pitanja.pitaj(PorukaArhive(m_ishod), vbOKOnly + vbInformation, windowTitle(), QString());
  // The window closes after a failure too; the caller learns the difference from ishod(), not from
  // the dialog's result.
  accept();
}

void PrikaziArhiviranje(PitanjaKorisniku& pitanja) {
  frmBackup prozor(nullptr, pitanja);
  prozor.exec();
}

void ArhivirajRadniServer(PitanjaKorisniku& pitanja) {
  // An ODBC data source has no backup of its own.
  if (gTipKonekcije != static_cast<int>(DbKind::Server)) return;
  // Declared outside the block so that the outcome outlives the progress window.
  IshodArhive ishod;
  {
    RadUToku rad(QApplication::activeWindow(), QStringLiteral("Arhiviranje podataka u toku..."), {},
                 RadUToku::Prekid::Dugmetom);
    ishod = ArhivirajServer(BazeKancelarije(), QDate::currentDate(), kRokSnimanjaServera, &rad);
  }
  // A stopped run has its text in greska like a failure, but shares the information icon with
  // success.
  pitanja.pitaj(ishod.uspeh ? PorukaArhive(ishod) : ishod.greska,
                vbOKOnly + (ishod.uspeh || ishod.prekinuto ? vbInformation : vbExclamation),
                QStringLiteral("Arhiviranje podataka"), QString());
}

}  // namespace orsek
