/*
 * Builds the report window's buttons, menus, preview and status bar, and holds the settings
 * callers make before a report is shown. Buttons, menu items and preview keys end in the same few
 * commands, passing a small number that names the action, so the order of the caption tables
 * matters. Settings are kept in members as twips, paths or name and value pairs. Two flags tie the
 * input handlers to a running build: m_radi says one is under way, and m_prekini asks it to stop.
 * While m_radi is set, stop, close and key presses only request that stop; once it is clear they
 * act at once.
 */
#include "presentation/report/frmIzvestaji.h"

#include "dialogs/FormHelpers.h"
#include "foundation/Globals.h"
#include "foundation/Paths.h"
#include "foundation/PravaPristupa.h"
#include "foundation/SystemMessage.h"
#include "presentation/report/CitacDefinicija.h"
#include "presentation/report/Izvestaji.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace orsek {

frmIzvestaji::frmIzvestaji(QWidget* parent, PitanjaKorisniku& pitanja) : QDialog(parent), m_pitanja(pitanja) {
  setWindowTitle(QStringLiteral("Izvestaji"));
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  // The window comes first because napraviMenije attaches the menu bar to the layout created here,
  // and layout() would be null without it.
  napraviProzor();
  napraviMenije();
}

frmIzvestaji::~frmIzvestaji() = default;

// The window has no parent and is freed by Qt after an accepted close, so the returned pointer
// must not be used after that. A window built directly through the constructor does not get this
// attribute and stays with its owner.
frmIzvestaji* frmIzvestaji::novi(PitanjaKorisniku& pitanja) {
  auto* prozor = new frmIzvestaji(nullptr, pitanja);
  prozor->setAttribute(Qt::WA_DeleteOnClose);
  return prozor;
}

void frmIzvestaji::napraviProzor() {
  auto* glavni = new QVBoxLayout(this);
  glavni->setContentsMargins(0, 0, 0, 0);
  glavni->setSpacing(0);
  auto* vrh = new QWidget(this);
  auto* traka = new QHBoxLayout(vrh);
  traka->setContentsMargins(2, 2, 2, 2);
  m_cmdPrint = new QPushButton(QStringLiteral("&Stampa"), vrh);
  traka->addWidget(m_cmdPrint);
  const char* zum[] = {"Uvećaj pogled", "Smanji pogled", "Smesti celu stranu po širini"};
  const char* zumOznaka[] = {"+", "-", "*"};
  // The index doubles as the code for Zumiraj, so captions, tooltips and codes must keep the same
  // order: 0 is "+", 1 is "-", 2 is "*". The lambda copies i, as the loop variable is gone by the
  // time of a click.
  for (int i = 0; i < 3; ++i) {
    m_cmdZoom[static_cast<size_t>(i)] = new QPushButton(QString::fromLatin1(zumOznaka[i]), vrh);
    m_cmdZoom[static_cast<size_t>(i)]->setToolTip(QString::fromUtf8(zum[i]));
    traka->addWidget(m_cmdZoom[static_cast<size_t>(i)]);
    connect(m_cmdZoom[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { Zumiraj(i); });
  }
  const char* strane[] = {"Prva strana u pregledu", "Prethodna strana", "Naredna strana", "Poslednja strana"};
  const char* straneOznaka[] = {"|<", "<", ">", ">|"};
  // Same scheme for Listaj: button 2, ">", asks for the next page.
  for (int i = 0; i < 4; ++i) {
    m_cmdPage[static_cast<size_t>(i)] = new QPushButton(QString::fromLatin1(straneOznaka[i]), vrh);
    m_cmdPage[static_cast<size_t>(i)]->setToolTip(QString::fromUtf8(strane[i]));
    traka->addWidget(m_cmdPage[static_cast<size_t>(i)]);
    connect(m_cmdPage[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { Listaj(i); });
  }
  traka->addStretch();
  m_cmdStop = new QPushButton(QStringLiteral("&Izlaz"), vrh);
  m_cmdStop->setObjectName(QStringLiteral("cmdStop"));
  traka->addWidget(m_cmdStop);
  // This has to run after the last button is made, since it reaches only those that exist already.
  // Without autoDefault off, Enter in the dialog would press a button; the event filter lets a
  // focused button show its tooltip in the status bar.
  for (QPushButton* dugme : findChildren<QPushButton*>()) {
    dugme->setAutoDefault(false);
    dugme->installEventFilter(this);
  }
  glavni->addWidget(vrh);

  m_pregled = new PregledIzvestaja(this);
  m_pregled->installEventFilter(this);
  glavni->addWidget(m_pregled, 1);

  auto* status = new QStatusBar(this);
  m_panel1 = new QLabel(QStringLiteral("Tekst"), status);
  m_panel2 = new QLabel(QStringLiteral("Strana "), status);
  m_panel3 = new QLabel(QStringLiteral("Veličina 100%"), status);
  status->addWidget(m_panel1, 1);
  status->addPermanentWidget(m_panel2);
  status->addPermanentWidget(m_panel3);
  // A QLabel has no click signal, so the filter watches these two for a mouse release and opens
  // the page or zoom prompt.
  m_panel2->installEventFilter(this);
  m_panel3->installEventFilter(this);
  glavni->addWidget(status);

  connect(m_cmdPrint, &QPushButton::clicked, this, &frmIzvestaji::cmdPrint_Click);
  // Connected to reject rather than close, so that during a build the button stops the work and
  // leaves the window open.
  connect(m_cmdStop, &QPushButton::clicked, this, &frmIzvestaji::reject);
  connect(m_pregled, &PregledIzvestaja::stranaPromenjena, this, [this] { PrikaziBrojStrane(); });
  connect(m_pregled, &PregledIzvestaja::zumPromenjen, this, [this] { PrikaziZum(); });
  // m_meniPogled is still null here; the lambda reads it only at the right click, after
  // napraviMenije has set it.
  connect(m_pregled, &PregledIzvestaja::desniKlik, this, [this](const QPoint& mesto) {
    QCoreApplication::processEvents();
    m_meniPogled->popup(mesto);
  });
}

void frmIzvestaji::napraviMenije() {
  auto* traka = new QMenuBar(this);
  layout()->setMenuBar(traka);
  QMenu* stampa = traka->addMenu(QStringLiteral("Stampa"));
  // The row number is what mnuPrint receives, and separators count too: the PDF row is 4 because
  // the dash at 2 takes a number. Adding or moving a row changes the codes of those after it.
  const struct {
    const char* naslov;
    QKeySequence precica;
  } stavke[] = {{"P&odesi stampac", {}},
                {"Stam&pa", QKeySequence(Qt::CTRL | Qt::Key_P)},
                {"-", {}},
                {"Snimi kao RTF - &Word dokument", {}},
                {"Snimi kao PDF - &Acrobat dokument", {}},
                {"Snimi kao HTML - web stranu za internet", {}},
                {"Snimi kao Excel dokumen", QKeySequence(Qt::CTRL | Qt::Key_E)},
                {"Snimi izveštaj", QKeySequence(Qt::CTRL | Qt::Key_S)},
                {"Otvori izveštaj", QKeySequence(Qt::CTRL | Qt::Key_O)},
                {"-", {}},
                {"&Izlaz", QKeySequence(Qt::CTRL | Qt::Key_I)}};
  for (int i = 0; i < static_cast<int>(std::size(stavke)); ++i) {
    if (QString::fromLatin1(stavke[i].naslov) == u"-") {
      stampa->addSeparator();
      continue;
    }
    QAction* a = stampa->addAction(QString::fromUtf8(stavke[i].naslov));
    a->setShortcut(stavke[i].precica);
    connect(a, &QAction::triggered, this, [this, i] { mnuPrint(i); });
  }
  // One menu serves twice, in the menu bar and as the preview's right-click popup.
  m_meniPogled = traka->addMenu(QStringLiteral("Pogled"));
  QAction* mnuStampa = m_meniPogled->addAction(QStringLiteral("&0. Stampa"));
  // The action itself stays enabled, so the print button's state decides whether it does anything.
  connect(mnuStampa, &QAction::triggered, this, [this] {
    if (m_cmdPrint->isEnabled()) cmdPrint_Click();
  });
  m_meniPogled->addSeparator();
  const char* pogled[] = {"&Uvecaj  ( + )", "&Smanji   (  - )", "Smesti u pro&zor  ( * )", "Proizvoljan po&gled ..."};
  for (int i = 0; i < 4; ++i) {
    QAction* a = m_meniPogled->addAction(QString::fromUtf8(pogled[i]));
    connect(a, &QAction::triggered, this, [this, i] {
      if (i < 3)
        Zumiraj(i);
      else
        ProizvoljanPogled();
    });
  }
  m_meniPogled->addSeparator();
  // Rows 0 to 3 match the codes of Listaj; 4 and 5 are handled separately below. An empty key
  // sequence means no shortcut is bound, even where the caption names a key.
  const struct {
    const char* naslov;
    QKeySequence precica;
  } strane[] = {{"Pr&va strana", QKeySequence(Qt::Key_F8)},
                {"&Prethodna strana  (PageUp)", {}},
                {"&Naredna strana   (PageDown)", {}},
                {"Za&dnja strana", QKeySequence(Qt::Key_F9)},
                {"&Idi na stranu ...", {}},
                {"Kalkulator", QKeySequence(Qt::Key_F5)}};
  for (int i = 0; i < 6; ++i) {
    QAction* a = m_meniPogled->addAction(QString::fromUtf8(strane[i].naslov));
    a->setShortcut(strane[i].precica);
    m_mnuPage[static_cast<size_t>(i)] = a;
    connect(a, &QAction::triggered, this, [this, i] {
      if (i < 4)
        Listaj(i);
      else if (i == 4)
        IdiNaStranu();
      else
        PokreniKalkulator();
    });
  }
  QAction* trazi = m_meniPogled->addAction(QStringLiteral("Traži tekst u dokumentu"));
  trazi->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  // The text is passed by reference and starts empty, which makes TraziTekst ask for it.
  connect(trazi, &QAction::triggered, this, [this] {
    QString tekst;
    TraziTekst(tekst);
  });
}

// ---- Public properties ---------------------------------------------------

QVariant frmIzvestaji::ParametarDodaj(const QString& sNazivPolja, const QVariant& sVrednost) {
  // An empty name marks a free slot and the first one is taken. With all 100 filled the loop ends
  // without storing, so a 101st parameter is lost silently. A repeated name takes a further slot
  // instead of replacing the earlier value.
  for (auto& [ime, vrednost] : m_parametri) {
    if (!ime.isEmpty()) continue;
    ime = sNazivPolja;
    vrednost = sVrednost.toString();
    break;
  }
  return {};
}

// Slots are 0 left, 1 top, 2 bottom, 3 right. Text goes through the unit parser and leaves the
// margin unchanged when that yields nothing; other types are taken as twips, so MarginTop(850)
// stores 850 in slot 1.
void frmIzvestaji::margina(int strana, const QVariant& vrednost) {
  const auto twipi = vrednost.metaType().id() == QMetaType::QString ? duzinaUTvipima(vrednost.toString())
                                                                    : std::optional<double>(vrednost.toDouble());
  if (twipi) m_margine[static_cast<size_t>(strana)] = *twipi;
}

void frmIzvestaji::MarginLeft(const QVariant& vData) {
  margina(0, vData);
}
void frmIzvestaji::MarginTop(const QVariant& vData) {
  margina(1, vData);
}
void frmIzvestaji::MarginBottom(const QVariant& vData) {
  margina(2, vData);
}
void frmIzvestaji::MarginRight(const QVariant& vData) {
  margina(3, vData);
}

void frmIzvestaji::PaperSize(int vData) {
  m_papir = vData;
}

// Sets code 256 as well, so a later PaperSize call replaces the user-defined choice. The height is
// rounded to whole twips: 16837.6 becomes 16838.
void frmIzvestaji::PageHeight(double vData) {
  m_papir = 256;
  m_visinaPapira = std::round(vData);
}

void frmIzvestaji::PageWidth(double vData) {
  m_sirinaPapira = vData;
}

void frmIzvestaji::xmlFile(const QString& vData) {
  m_xmlFajl = joinPath(gPutBaze, vData.isEmpty() ? kRobnoXml : vData);
}

// The default is filled in on first read and kept, so a later change of gPutBaze does not move the
// path.
QString frmIzvestaji::xmlFile() {
  if (m_xmlFajl.isEmpty()) xmlFile(QString());
  return m_xmlFajl;
}

// ---- Messages and prompts ------------------------------------------------

void frmIzvestaji::poruka(const QString& tekst, bool greska) {
  m_pitanja.obavesti(greska ? MessageIcon::Critical : MessageIcon::None, programTitle(), tekst);
}

// unesiTekst takes the title before the message, the reverse of this method's order.
std::optional<QString> frmIzvestaji::pitaj(const QString& poruka, const QString& naslov, const QString& podrazumevano) {
  return m_pitanja.unesiTekst(naslov, poruka, podrazumevano);
}

// A relative name is placed under the report folder, while an absolute path keeps its own place;
// both are normalised, so "a/../b" ends as "b".
QString frmIzvestaji::uFolderIzvestaja(const QString& ime) const {
  if (QFileInfo(ime).isAbsolute()) return QDir::cleanPath(ime);
  return QDir::cleanPath(joinPath(reportFolder(), ime));
}

// The folder is prepared before the callback writes. The callback returns false on failure and
// puts the reason in its argument, which is then shown under the path.
bool frmIzvestaji::pisi(const QString& putanja, const std::function<bool(QString&)>& upis) {
  QString greska;
  NapraviFolderVlasnika(QFileInfo(putanja).absolutePath());
  if (upis(greska)) return true;
  poruka(QStringLiteral("Izveštaj nije snimljen u fajl ") + putanja + QStringLiteral("\r\n") + greska, true);
  return false;
}

void frmIzvestaji::postaviStatus(const QString& tekst) {
  m_panel1->setText(tekst);
}
// ---- Keys, stop and close ------------------------------------------------

void frmIzvestaji::reject() {
  m_cmdStop->setText(QStringLiteral("Izlaz"));
  // During a build this only asks for a stop and does not set m_zatvoriPosle, so the window
  // remains afterwards, unlike with the close box.
  if (m_radi) {
    m_prekini = true;
    return;
  }
  close();
}

void frmIzvestaji::closeEvent(QCloseEvent* e) {
  // The close box during a build stops it; the window goes once it has stopped.
  if (m_radi) {
    m_prekini = true;
    m_zatvoriPosle = true;
    // Refusing the event keeps the window and its members alive while the build is still using
    // them.
    e->ignore();
    return;
  }
  // Emptying the names frees the slots for ParametarDodaj.
  for (auto& [ime, vrednost] : m_parametri) {
    ime.clear();
    vrednost.clear();
  }
  // Ends a modal show; QDialog's own close would come back through reject().
  QDialog::done(QDialog::Rejected);
  e->accept();
}

bool frmIzvestaji::eventFilter(QObject* objekat, QEvent* dogadjaj) {
  // The print button has no tooltip and needs its own text. The event is only observed here and
  // still reaches the button.
  if (dogadjaj->type() == QEvent::FocusIn) {
    if (objekat == m_cmdPrint)
      postaviStatus(QStringLiteral("Štampa dokumenta"));
    else if (auto* dugme = qobject_cast<QPushButton*>(objekat); dugme != nullptr && !dugme->toolTip().isEmpty())
      postaviStatus(dugme->toolTip());
  }
  if (dogadjaj->type() == QEvent::MouseButtonRelease) {
    if (objekat == m_panel2)
      IdiNaStranu();
    else if (objekat == m_panel3)
      ProizvoljanPogled();
  }
  if (objekat == m_pregled && dogadjaj->type() == QEvent::KeyPress) {
    auto* taster = static_cast<QKeyEvent*>(dogadjaj);
    // Keys are swallowed during a build, so "S" or "+" cannot start a command on unfinished pages.
    // PageDown and F8 fall outside the Shift to ScrollLock range and stop the build; Shift alone
    // does not.
    if (m_radi) {
      // Any key ends a build; a modifier alone is no key pressed yet.
      if (!taster->text().isEmpty() || taster->key() == Qt::Key_Escape || taster->key() < Qt::Key_Shift ||
          taster->key() > Qt::Key_ScrollLock) {
        m_cmdStop->setText(QStringLiteral("&Izlaz"));
        m_prekini = true;
      }
      return true;
    }
    const QString tekst = taster->text();
    if (taster->key() == Qt::Key_Escape) {
      close();
      return true;
    }
    if (tekst == u"S" || tekst == u"s") {
      cmdPrint_Click();
      return true;
    }
    // Comparing the typed text rather than the key code accepts both the main keys and the number
    // pad. The codes are those of the zoom buttons, so "-" gives 1.
    if (tekst == u"+" || tekst == u"-" || tekst == u"*") {
      Zumiraj(tekst == u"+" ? 0 : (tekst == u"-" ? 1 : 2));
      return true;
    }
  }
  return QDialog::eventFilter(objekat, dogadjaj);
}

}  // namespace orsek
