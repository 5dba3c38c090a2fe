/*
 * Lets the user pick a working database from the list of those in one folder, narrow the list by a
 * search text, change the folder or start a new company. The choice leaves through iIzbor and
 * sImeFajla, with the folder in m_folder. izaberi() is the common way out for the three choice
 * buttons and Esc, while "Novi" and the close box set the result themselves. A changed path has to
 * pass potvrdiPutanju(), which also updates gPutBaze and the local settings, before izaberi() may
 * close the window.
 */
#include "database/prozori/frmOtvoriPl.h"

#include "dialogs/DugmadDijaloga.h"
#include "dialogs/FormHelpers.h"
#include "foundation/Globals.h"
#include "foundation/Paths.h"
#include "foundation/Settings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace orsek {
namespace {

// The data folder of an empty path: the program's own home folder.
QString folderIliKuca(const QString& folder) {
  return folder.trimmed().isEmpty() ? homeFolder() : folder.trimmed();
}

}  // namespace

frmOtvoriPl::frmOtvoriPl(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmOtvoriPl"));
  setWindowTitle(QStringLiteral("Izbor radne baze podataka"));

  m_txtTrazi = new QLineEdit(this);
  m_txtTrazi->setObjectName(QStringLiteral("txtTrazi"));
  m_chkAutoTrazi = new QCheckBox(this);
  m_chkAutoTrazi->setObjectName(QStringLiteral("chkAutoTrazi"));
  m_chkAutoTrazi->setChecked(true);
  m_chkAutoTrazi->setToolTip(
      QStringLiteral("Ako je uključeno automatski se radi filtriranje kako kucate tekst za traženje"));
  m_btnTrazi = NovoDugme(this, "btnTrazi", QStringLiteral("Traži"), {});
  // Needed only when filtering while typing is off; the check box shows and hides it below.
  m_btnTrazi->setVisible(false);
  m_List1 = new QListWidget(this);
  m_List1->setObjectName(QStringLiteral("List1"));

  QPushButton* otvori = NovoDugme(this, "cmdDugme0", QStringLiteral("Otvori"),
                                  QStringLiteral("Otvori bazu podataka za korisnika izabranog na levoj listi"));
  otvori->setDefault(true);
  QPushButton* odustani =
      NovoDugme(this, "cmdDugme1", QStringLiteral("Odustani"),
                QStringLiteral("Prekini otvaranje baze podataka i vrati se na prethodno otvorenu bazu"));
  QPushButton* explorer = NovoDugme(this, "cmdDugme2", QStringLiteral("&Explorer"),
                                    QStringLiteral("Izbor baze podataka preko dialoga windows explorera"));
  m_cmdNovi = NovoDugme(this, "cmdNovi", QStringLiteral("&Novi"), {});

  m_txtPutanja = new QLineEdit(this);
  m_txtPutanja->setObjectName(QStringLiteral("txtPutanja"));
  auto* lblPutanja = new QLabel(QStringLiteral("Putanja baze podataka"), this);
  lblPutanja->setBuddy(m_txtPutanja);

  auto* trazenje = new QHBoxLayout;
  trazenje->addWidget(m_txtTrazi, 1);
  trazenje->addWidget(m_chkAutoTrazi);
  trazenje->addWidget(m_btnTrazi);
  auto* dugmad = new QVBoxLayout;
  for (QPushButton* d : {otvori, odustani, explorer, m_cmdNovi}) dugmad->addWidget(d);
  dugmad->addStretch(1);
  auto* raspored = new QGridLayout(this);
  raspored->addLayout(trazenje, 0, 0);
  raspored->addWidget(m_List1, 1, 0);
  raspored->addLayout(dugmad, 0, 1, 2, 1);
  raspored->addWidget(lblPutanja, 2, 0, 1, 2);
  raspored->addWidget(m_txtPutanja, 3, 0, 1, 2);
  raspored->setSizeConstraint(QLayout::SetFixedSize);
  m_List1->setMinimumSize(320, 260);

  connect(otvori, &QPushButton::clicked, this, [this] { izaberi(Otvori); });
  connect(odustani, &QPushButton::clicked, this, [this] { izaberi(Odustani); });
  connect(explorer, &QPushButton::clicked, this, [this] { izaberi(Explorer); });
  connect(m_cmdNovi, &QPushButton::clicked, this, [this] {
    // No hook or no result leaves the window open and unchanged.
    const std::optional<QString> nova = naNovi ? naNovi() : std::nullopt;
    if (!nova) return;
    // The new company is the choice: the window closes and it opens.
    const QFileInfo fajl(*nova);
    // An existing file is split for the caller: /podaci/a/b.mdb gives the folder /podaci/a and the
    // name b.mdb. Anything else goes whole into gImeBaze, and the window ends as "Odustani" with
    // no file name. Both branches call QDialog::done directly, because izaberi() would replace the
    // name with the list's selection.
    if (fajl.isFile()) {
      m_folder = fajl.absolutePath();
      sImeFajla = fajl.fileName();
      iIzbor = Otvori;
      QDialog::done(QDialog::Accepted);
    } else {
      gImeBaze = *nova;
      sImeFajla.clear();
      iIzbor = Odustani;
      QDialog::done(QDialog::Rejected);
    }
  });
  connect(m_btnTrazi, &QPushButton::clicked, this, [this] { PopuniListuBaza(); });
  connect(m_chkAutoTrazi, &QCheckBox::toggled, this, [this](bool ukljuceno) { m_btnTrazi->setVisible(!ukljuceno); });
  connect(m_txtTrazi, &QLineEdit::textChanged, this, [this] {
    if (m_chkAutoTrazi->isChecked()) PopuniListuBaza();
  });

  // Comes last so that the filter reaches the widgets made above.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void frmOtvoriPl::Prikaz() {
  Prikaz(gPutBaze);
}

// The box shows the folder as given, while m_folder holds the one really used, so an empty box can
// stand for the home folder.
void frmOtvoriPl::Prikaz(const QString& folder) {
  m_txtPutanja->setText(folder);
  // The given path is not an edit: potvrdiPutanju() then lets the window close without writing the
  // settings.
  m_txtPutanja->setModified(false);
  m_folder = folderIliKuca(folder);
  m_cmdNovi->setEnabled(static_cast<bool>(naNovi));
  // Emptied here and after a change of folder, but not when just the search text changes.
  m_lista.isprazni();
  PopuniListuBaza();
  exec();
}

// Rebuilds the visible list from the folder and the search text. The selection is set anew each
// time: the entry of gImeBaze if it is among those shown, otherwise none.
void frmOtvoriPl::PopuniListuBaza() {
  m_List1->clear();
  m_lista.popuni(m_folder);
  m_lista.postaviTrazenje(m_txtTrazi->text());
  m_List1->addItems(m_lista.nazivi());
  const int izabrani = m_lista.izabrani(gImeBaze);
  if (izabrani >= 0) m_List1->setCurrentRow(izabrani);
}

// Takes over an edited path and returns false when it is refused. A refused text changes nothing
// and stays marked as modified, so the next call checks it again. An accepted one is unmarked, and
// a second call, as when leaving the box and then pressing a button, returns at once.
bool frmOtvoriPl::potvrdiPutanju() {
  if (!m_txtPutanja->isModified()) return true;
  const QString tekst = m_txtPutanja->text().trimmed();
  // An empty text is accepted without looking for databases, as it means the home folder.
  if (!tekst.isEmpty() && !ListaBaza::imaBaza(tekst)) return false;
  m_txtPutanja->setModified(false);
  m_folder = folderIliKuca(tekst);
  gPutBaze = m_folder;
  LokalIni(QStringLiteral("WRITE"), QStringLiteral("BazaOrsek"), QStringLiteral("PutBazeOrsek"), gPutBaze);
  m_lista.isprazni();
  // m_folder has to be set by now, because clearing the text can refill the list through
  // textChanged. The call below is still needed for when automatic filtering is off or the search
  // was already empty.
  if (!tekst.isEmpty()) m_txtTrazi->clear();
  PopuniListuBaza();
  return true;
}

// The path is confirmed before the selection is read, since a new folder refills the list and with
// it the selection.
void frmOtvoriPl::izaberi(int dugme) {
  // A path box that refuses its text keeps the window open, as it keeps the focus.
  if (!potvrdiPutanju()) {
    m_txtPutanja->setFocus();
    return;
  }
  const QList<QListWidgetItem*> izabrani = m_List1->selectedItems();
  sImeFajla = izabrani.isEmpty() ? QString() : izabrani.front()->text().trimmed();
  iIzbor = dugme;
  // "Explorer" ends as Rejected just like "Odustani", so the caller has to tell them apart by
  // iIzbor.
  QDialog::done(dugme == Otvori ? QDialog::Accepted : QDialog::Rejected);
}

// Esc goes the same way as the button, so a refused path holds the window open here too.
void frmOtvoriPl::reject() {
  izaberi(Odustani);
}

// Does not call the base class, whose closeEvent would go through reject() and turn the choice
// into "Odustani". The path box is not checked on this way out.
void frmOtvoriPl::closeEvent(QCloseEvent* dogadjaj) {
  // The close box takes the selected entry as "Otvori" does.
  const QList<QListWidgetItem*> izabrani = m_List1->selectedItems();
  sImeFajla = izabrani.isEmpty() ? QString() : izabrani.front()->text().trimmed();
  iIzbor = Otvori;
  QDialog::done(QDialog::Accepted);
  dogadjaj->accept();
}

bool frmOtvoriPl::eventFilter(QObject* objekat, QEvent* dogadjaj) {
  if (dogadjaj->type() == QEvent::KeyPress) {
    const int taster = static_cast<QKeyEvent*>(dogadjaj)->key();
    if (objekat == m_txtTrazi && taster == Qt::Key_Down) {
      m_List1->setFocus();
      return true;
    }
    // Enter moves on to the next field; on a button it presses the button.
    if ((taster == Qt::Key_Return || taster == Qt::Key_Enter) && qobject_cast<QPushButton*>(objekat) == nullptr) {
      SledecePolje();
      return true;
    }
  } else if (dogadjaj->type() == QEvent::FocusOut && objekat == m_txtPutanja && isVisible()) {
    // The focus is still on its way to another widget during FocusOut, so it is taken back from
    // the event loop once that move is over. With the box as context, the call is dropped if the
    // box is destroyed first.
    if (!potvrdiPutanju()) QTimer::singleShot(0, m_txtPutanja, [this] { m_txtPutanja->setFocus(); });
  }
  return QDialog::eventFilter(objekat, dogadjaj);
}

}  // namespace orsek
