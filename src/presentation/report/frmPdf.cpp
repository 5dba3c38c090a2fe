/*
 * Asks for a file name and writes the report as a PDF through the PdfIzvor given to Prikaz(). Both
 * buttons go through upisi(), which resolves the name, creates the folder, has the source write
 * the file and checks the result. An empty path from upisi() means the failure was already
 * reported and keeps the dialog open; a path sets m_snimljen and closes it. The source pointer is
 * held only while Prikaz() runs.
 */
#include "presentation/report/frmPdf.h"

#include "foundation/Paths.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/PrateciProgrami.h"
#include "foundation/PravaPristupa.h"
#include "foundation/Security.h"
#include "foundation/SystemMessage.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orsek {
namespace {

const QString& nastavak() {
  static const QString tekst = QStringLiteral(".pdf");
  return tekst;
}

}  // namespace

QString frmPdf::Kreator() {
  return programTitle() + QStringLiteral(" - obračun zarada");
}

QString frmPdf::PutanjaFajla(const QString& ime, const QString& folder, QString& greska) {
  greska.clear();
  QString tekst = ime.trimmed();
  // "plata" becomes "plata.pdf", while "plata.PDF" stays as typed.
  if (!tekst.endsWith(nastavak(), Qt::CaseInsensitive)) tekst += nastavak();
  // An empty name has just become ".pdf", and "maj/" has become "maj/.pdf"; in both the file name
  // is the bare extension, so they are refused.
  if (QFileInfo(tekst).fileName().compare(nastavak(), Qt::CaseInsensitive) == 0) {
    greska = QStringLiteral("Upišite ime PDF fajla.");
    return {};
  }
  // An absolute path is the user's own choice of place, so the folder test below covers relative
  // names only.
  if (QDir::isAbsolutePath(tekst)) return QDir::cleanPath(tekst);

  const QString osnova = QDir::cleanPath(QDir(folder).absolutePath());
  // cleanPath() resolves ".." before the comparison. With the folder "/r", the name "../a" gives
  // "/a.pdf", which is refused.
  const QString putanja = QDir::cleanPath(osnova + QLatin1Char('/') + tekst);
  // The slash belongs to the test: "/r2/a.pdf" begins with "/r" but not with "/r/", so a
  // neighbouring folder does not pass.
  if (!putanja.startsWith(osnova + QLatin1Char('/'))) {
    greska = QStringLiteral("Ime fajla vodi van foldera izveštaja: ") + ime;
    return {};
  }
  return putanja;
}

QString frmPdf::BezRazmakaUImenu(const QString& ime) {
  // Without a slash lastIndexOf() gives -1, so kraj is 0 and the whole text is the file name. For
  // "moj folder/plata maj" kraj is 11, and the result is "moj folder/platamaj".
  const qsizetype kraj = ime.lastIndexOf(QLatin1Char('/')) + 1;
  QString naziv = ime.mid(kraj);
  naziv.remove(QLatin1Char(' '));
  return ime.left(kraj) + naziv;
}

frmPdf::frmPdf(QWidget* parent, PitanjaKorisniku& pitanja) : QDialog(parent), m_pitanja(pitanja) {
  setObjectName(QStringLiteral("frmPdf"));
  setWindowTitle(QStringLiteral("Export Izveštaja u PDF"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::CustomizeWindowHint);

  auto* label = new QLabel(QStringLiteral("Ime PDF fajla"), this);
  label->setObjectName(QStringLiteral("Label1"));
  m_txtFajl = new QLineEdit(this);
  m_txtFajl->setObjectName(QStringLiteral("txtFajl"));
  m_txtFajl->setMinimumWidth(250);
  label->setBuddy(m_txtFajl);

  m_optCompress = new QRadioButton(QStringLiteral("Kompresovan Format"), this);
  m_optCompress->setObjectName(QStringLiteral("optCompress"));
  m_optCompress->setToolTip(
      QStringLiteral("Ako je selektovano onda se sve slike i tekst u izveštaju košmpresuju tako da PDF fajl može da "
                     "bude i do 10 puta manje veličine"));
  m_optCompress->setChecked(true);
  m_optNeKompres = new QRadioButton(QStringLiteral("Bez Kompresije"), this);
  m_optNeKompres->setObjectName(QStringLiteral("optNeKompres"));
  auto* grupa = new QButtonGroup(this);
  grupa->addButton(m_optCompress);
  grupa->addButton(m_optNeKompres);
  m_chkOtvoriPDF = new QCheckBox(QStringLiteral("Otvori PDF"), this);
  m_chkOtvoriPDF->setObjectName(QStringLiteral("chkOtvoriPDF"));
  m_chkOtvoriPDF->setToolTip(QStringLiteral("Otvori PDF fajl posle kreiranja"));
  m_chkOtvoriPDF->setChecked(true);

  m_btnCancel = new QPushButton(QStringLiteral("Izlaz"), this);
  m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
  // Buttons in a dialog are auto-default, so the focused one would take the Enter key. Switched
  // off here and for Email, Enter in the name box means "Snimi".
  m_btnCancel->setAutoDefault(false);
  m_btnEmail = new QPushButton(QStringLiteral("Email"), this);
  m_btnEmail->setObjectName(QStringLiteral("btnEmail"));
  m_btnEmail->setAutoDefault(false);
  m_btnSnimi = new QPushButton(QStringLiteral("Snimi"), this);
  m_btnSnimi->setObjectName(QStringLiteral("btnSnimi"));
  m_btnSnimi->setDefault(true);

  auto* mreza = new QGridLayout;
  mreza->addWidget(label, 0, 0);
  mreza->addWidget(m_txtFajl, 0, 1, 1, 2);
  mreza->addWidget(m_optCompress, 1, 1);
  mreza->addWidget(m_chkOtvoriPDF, 1, 2);
  mreza->addWidget(m_optNeKompres, 2, 1);
  auto* dugmad = new QHBoxLayout;
  dugmad->addWidget(m_btnCancel);
  dugmad->addStretch();
  dugmad->addWidget(m_btnEmail);
  dugmad->addWidget(m_btnSnimi);
  auto* prozor = new QVBoxLayout(this);
  prozor->addLayout(mreza);
  prozor->addLayout(dugmad);
  // The dialog keeps the size its layout asks for and cannot be resized.
  prozor->setSizeConstraint(QLayout::SetFixedSize);

  connect(m_btnSnimi, &QPushButton::clicked, this, &frmPdf::snimi);
  connect(m_btnEmail, &QPushButton::clicked, this, &frmPdf::email);
  // reject() leaves m_snimljen false, which is how Prikaz() tells leaving from saving.
  connect(m_btnCancel, &QPushButton::clicked, this, &frmPdf::reject);
}

bool frmPdf::Prikaz(const QString& sImeFajla, PdfIzvor* fIzv) {
  if (fIzv == nullptr) return false;
  m_txtFajl->setText(sImeFajla);
  m_izvor = fIzv;
  m_imeIzvestaja = fIzv->imeIzvestaja();
  // Cleared on each call, or a dialog shown again would return the success of the time before.
  m_snimljen = false;
  exec();
  // The source is dropped once the dialog has ended, so no pointer to it is kept past the call.
  m_izvor = nullptr;
  return m_snimljen;
}

void frmPdf::prijavi(const QString& tekst) {
  m_pitanja.obavesti(MessageIcon::Exclamation, QStringLiteral("Export Izveštaja u PDF"), tekst);
}

QString frmPdf::upisi(const QString& ime) {
  QString greska;
  const QString putanja = PutanjaFajla(ime, reportFolder(), greska);
  if (putanja.isEmpty()) {
    prijavi(greska);
    return {};
  }
  const QString folder = QFileInfo(putanja).absolutePath();
  // snimiPdf() expects an existing folder, so this comes before the write.
  if (!NapraviFolderVlasnika(folder)) {
    prijavi(QStringLiteral("Nije moguće napraviti folder ") + folder);
    return {};
  }

  PdfOpcije opcije;
  opcije.kompresovan = m_optCompress->isChecked();
  opcije.naslov = m_imeIzvestaja;
  opcije.kreator = Kreator();
  opcije.autor = gImeKorisnika;
  // Without a source nothing is written and `greska` stays empty, so the message below names only
  // the path.
  const bool upisan = m_izvor != nullptr && m_izvor->snimiPdf(putanja, opcije, greska);
  QApplication::processEvents();
  // Only a file that is really there counts as written.
  if (!upisan || !QFileInfo(putanja).isFile()) {
    QString tekst = QStringLiteral("PDF fajl nije snimljen: ") + putanja;
    if (!greska.isEmpty()) tekst += QLatin1Char('\n') + greska;
    prijavi(tekst);
    return {};
  }
  // Set only after a confirmed write; a later failure leaves the path of the last good file.
  m_punaPutanja = putanja;
  return putanja;
}

void frmPdf::snimi() {
  // Stored before the write, so it holds the typed name even when the write fails.
  ImeFajla = m_txtFajl->text();
  const QString putanja = upisi(ImeFajla);
  if (putanja.isEmpty()) return;
  // The file is written by now, so the dialog ends as saved whatever comes of opening it.
  if (m_chkOtvoriPDF->isChecked()) PokreniProgram(putanja, QString(), {}, m_pitanja);
  m_snimljen = true;
  accept();
}

void frmPdf::email() {
  // The blanks go before the write, so the file on disk and the path passed on carry the same
  // name. The check box for opening the PDF plays no part here.
  ImeFajla = BezRazmakaUImenu(m_txtFajl->text());
  const QString putanja = upisi(ImeFajla);
  if (putanja.isEmpty()) return;
  PokreniFiskal(putanja, m_pitanja);
  m_snimljen = true;
  accept();
}

}  // namespace orsek
