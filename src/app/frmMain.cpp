#include "app/frmMain.h"

#include "app/GridObracuna.h"
#include "app/NatpisiGlavnogProzora.h"
#include "calculation/StanjeObracuna.h"
#include "dialogs/FormHelpers.h"
#include "dialogs/GlavniProzor.h"
#include "foundation/Globals.h"
#include "foundation/Paths.h"
#include "foundation/Settings.h"
#include "foundation/SystemMessage.h"
#include "presentation/grid/clsGrid.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

namespace orsek {

frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent),
      m_podaci({gPodesavanja, m_stope, gTekuci, m_pitanja}, this),
      m_zivotniTok(m_podaci, {gPodesavanja, m_stope, gTekuci, m_pitanja}),
      m_korekcije(m_podaci, {gPodesavanja, m_stope, gTekuci, m_pitanja}),
      m_spiskovi(m_pitanja),
      m_rekapitulacija({gPodesavanja, m_stope, gTekuci, m_pitanja}) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Obracun plata"));
  zavrsiProgram = [] { QCoreApplication::quit(); };

  auto* sredina = new QWidget(this);
  auto* raspored = new QVBoxLayout(sredina);
  raspored->setContentsMargins(0, 0, 0, 0);
  auto* panel = new QWidget(sredina);
  panel->setObjectName(QStringLiteral("picObracun0"));
  panel->setAutoFillBackground(true);
  QPalette boja = panel->palette();
  boja.setColor(QPalette::Window, QColor(0xFF, 0xE0, 0xC0));
  panel->setPalette(boja);
  raspored->addWidget(panel);
  m_grid = new GridObracuna(m_podaci.linije(), sredina, m_pitanja);
  raspored->addWidget(m_grid, 1);
  setCentralWidget(sredina);

  m_statusPanel = new QLabel(this);
  m_statusPanel->setObjectName(QStringLiteral("sBar"));
  statusBar()->addWidget(m_statusPanel, 1);

  napraviZaglavlje(panel);
  napraviKomande();

  connect(&m_podaci, &PodaciObracuna::tekuciPromenjen, this, &frmMain::naTekucem);
  connect(&m_podaci, &PodaciObracuna::izmenaPromenjena, this, [this] {
    const StanjeTekucegObracuna s = m_podaci.stanje();
    if (s.izmena && !s.dodavanje) {
      m_cmdNovi->setText(QString::fromLatin1(kUpisIzmena));
      m_cmdNovi->setToolTip(QString::fromLatin1(kUpisIzmenaSavet));
    } else if (!s.izmena) {
      m_cmdNovi->setText(QString::fromLatin1(kNoviObracun));
      m_cmdNovi->setToolTip(QString::fromLatin1(kNoviObracunSavet));
    }
    osveziZaglavlje();
  });
  connect(m_grid, &GridObracuna::naslovKliknut, this, [this] { SaberiKoloneObracuna(); });
  // The form sees every key first, also those of editors made later.
  qApp->installEventFilter(this);
  osveziKomande();
  osveziZaglavlje();
}

frmMain::~frmMain() {
  qApp->removeEventFilter(this);
  // The grid goes before the data its model belongs to: its last resize
  // events still read the model.
  delete takeCentralWidget();
  if (gGlavnaForma == this) gGlavnaForma = nullptr;
}

void frmMain::prikazi() {
  if (const QScreen* ekran = screen()) setGeometry(ekran->availableGeometry());
  showMaximized();
}

bool frmMain::ucitaj() {
  if (m_ucitan) return true;
  gStatusPanel = m_statusPanel;
  if (!gKonekcija) return false;
  // The font stored for the lines grid, before the lines: their columns are
  // measured once, in the font they show in.
  IzborFonta(m_grid->grid(), false);
  m_grid->prenesiFont();
  m_ucitan = m_podaci.OtvoriPodatkeObracuna(*gKonekcija);
  m_podaciNisuOtvoreni = !m_ucitan;
  osveziKomande();
  // The table menu's helper starts on the lines grid.
  gGrid = std::make_unique<clsGrid>(nullptr, m_pitanja);
  gGrid->setGrdTabela(&m_grid->grid());
  javiGreskePodesavanja();
  QCoreApplication::processEvents();
  return m_ucitan;
}

void frmMain::javiGreskePodesavanja() {
  // The settings store shows nothing itself: what it could not read or
  // write is told here, through the window's answers.
  for (const QString& greska : UzmiGreskePodesavanja()) m_pitanja.obavesti(MessageIcon::None, programTitle(), greska);
}

void frmMain::status(const QString& tekst) {
  m_statusPanel->setText(tekst);
}

void frmMain::ZatvoriProgram() {
  close();
}

void frmMain::closeEvent(QCloseEvent* event) {
  if (m_kompresija) {
    event->ignore();
    return;
  }
  if (m_zatvaranje) {
    event->accept();
    return;
  }
  m_zatvaranje = true;
  // Nothing is asked: a header being entered is dropped, the data and the
  // working connection are closed and the program ends.
  m_podaci.zatvori();
  m_ucitan = false;
  if (gStatusPanel == m_statusPanel) gStatusPanel = nullptr;
  if (gKonekcija) {
    gKonekcija->close();
    gKonekcija.reset();
  }
  event->accept();
  if (zavrsiProgram) zavrsiProgram();
}

}  // namespace orsek
