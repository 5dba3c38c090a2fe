#include "presentation/report/frmIzvestaji.h"
#include "foundation/FormatPrograma.h"

#include "dialogs/FormHelpers.h"
#include "foundation/Firma.h"
#include "foundation/Globals.h"
#include "foundation/Paths.h"
#include "foundation/PravaPristupa.h"
#include "foundation/Security.h"
#include "foundation/SystemMessage.h"
#include "presentation/export/PisacHtml.h"
#include "presentation/export/PisacRtf.h"
#include "presentation/grid/clsGrid.h"
#include "presentation/grid/frmBrows.h"
#include "presentation/report/CitacDefinicija.h"
#include "presentation/report/CrtacIzvestaja.h"
#include "presentation/report/EkonomicnaStampa.h"
#include "presentation/report/Izvestaji.h"
#include "presentation/report/TabelaZaStampu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace orsek {

namespace {

const QString kNemaPodataka = QStringLiteral("Nema podataka za izveštaj");

// The copy mark drawn under the pages of a copy.
QImage oznakaKopije() {
  QImage slika(1190, 1684, QImage::Format_ARGB32_Premultiplied);
  slika.fill(Qt::transparent);
  QPainter p(&slika);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(260);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(215, 215, 215));
  p.translate(slika.width() / 2.0, slika.height() / 2.0);
  p.rotate(-45);
  p.drawText(QRectF(-900, -200, 1800, 400), Qt::AlignCenter, QStringLiteral("KOPIJA"));
  return slika;
}

std::optional<QSizeF> papirPoKodu(int kod) {
  switch (kod) {
    case 1:
      return papirPoImenu(QStringLiteral("Letter"));
    case 5:
      return papirPoImenu(QStringLiteral("Legal"));
    case 8:
      return papirPoImenu(QStringLiteral("A3"));
    case 9:
      return papirPoImenu(QStringLiteral("A4"));
    case 11:
      return papirPoImenu(QStringLiteral("A5"));
    default:
      return std::nullopt;
  }
}

QFont fontTabele(double velicina, bool bold = false) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPointSizeF(velicina);
  f.setBold(bold);
  return f;
}

}  // namespace

frmIzvestaji::frmIzvestaji(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Izvestaji"));
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  napraviProzor();
  napraviMenije();
}

frmIzvestaji::~frmIzvestaji() = default;

frmIzvestaji* frmIzvestaji::novi() {
  auto* prozor = new frmIzvestaji;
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
  for (int i = 0; i < 3; ++i) {
    m_cmdZoom[static_cast<size_t>(i)] = new QPushButton(QString::fromLatin1(zumOznaka[i]), vrh);
    m_cmdZoom[static_cast<size_t>(i)]->setToolTip(QString::fromUtf8(zum[i]));
    traka->addWidget(m_cmdZoom[static_cast<size_t>(i)]);
    connect(m_cmdZoom[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { Zumiraj(i); });
  }
  const char* strane[] = {"Prva strana u pregledu", "Prethodna strana", "Naredna strana", "Poslednja strana"};
  const char* straneOznaka[] = {"|<", "<", ">", ">|"};
  for (int i = 0; i < 4; ++i) {
    m_cmdPage[static_cast<size_t>(i)] = new QPushButton(QString::fromLatin1(straneOznaka[i]), vrh);
    m_cmdPage[static_cast<size_t>(i)]->setToolTip(QString::fromUtf8(strane[i]));
    traka->addWidget(m_cmdPage[static_cast<size_t>(i)]);
    connect(m_cmdPage[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { Listaj(i); });
  }
  traka->addStretch();
  m_cmdStop = new QPushButton(QStringLiteral("&Izlaz"), vrh);
  traka->addWidget(m_cmdStop);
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
  m_panel2->installEventFilter(this);
  m_panel3->installEventFilter(this);
  glavni->addWidget(status);

  connect(m_cmdPrint, &QPushButton::clicked, this, &frmIzvestaji::cmdPrint_Click);
  connect(m_cmdStop, &QPushButton::clicked, this, &frmIzvestaji::reject);
  connect(m_pregled, &PregledIzvestaja::stranaPromenjena, this, [this] { PrikaziBrojStrane(); });
  connect(m_pregled, &PregledIzvestaja::zumPromenjen, this, [this] { PrikaziZum(); });
  connect(m_pregled, &PregledIzvestaja::desniKlik, this, [this](const QPoint& mesto) {
    QCoreApplication::processEvents();
    m_meniPogled->popup(mesto);
  });
}

void frmIzvestaji::napraviMenije() {
  auto* traka = new QMenuBar(this);
  layout()->setMenuBar(traka);
  QMenu* stampa = traka->addMenu(QStringLiteral("Stampa"));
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
  m_meniPogled = traka->addMenu(QStringLiteral("Pogled"));
  QAction* mnuStampa = m_meniPogled->addAction(QStringLiteral("&0. Stampa"));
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
  connect(trazi, &QAction::triggered, this, [this] {
    QString tekst;
    TraziTekst(tekst);
  });
}

// ---- Public properties ---------------------------------------------------

QVariant frmIzvestaji::ParametarDodaj(const QString& sNazivPolja, const QVariant& sVrednost) {
  for (auto& [ime, vrednost] : m_parametri) {
    if (!ime.isEmpty()) continue;
    ime = sNazivPolja;
    vrednost = sVrednost.toString();
    break;
  }
  return {};
}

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

QString frmIzvestaji::xmlFile() {
  if (m_xmlFajl.isEmpty()) xmlFile(QString());
  return m_xmlFajl;
}

// ---- Messages and prompts ------------------------------------------------

void frmIzvestaji::poruka(const QString& tekst, bool greska) {
  showSystemMessage(greska ? MessageIcon::Critical : MessageIcon::None, programTitle(), tekst);
}

std::optional<QString> frmIzvestaji::pitaj(const QString& poruka, const QString& naslov, const QString& podrazumevano) {
  if (m_unos) return m_unos(poruka, naslov, podrazumevano);
  bool ok = false;
  const QString odgovor = QInputDialog::getText(this, naslov, poruka, QLineEdit::Normal, podrazumevano, &ok);
  if (!ok) return std::nullopt;
  return odgovor;
}

QString frmIzvestaji::uFolderIzvestaja(const QString& ime) const {
  if (QFileInfo(ime).isAbsolute()) return QDir::cleanPath(ime);
  return QDir::cleanPath(joinPath(reportFolder(), ime));
}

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

// ---- Loading and building ------------------------------------------------

void frmIzvestaji::Ucitaj(const QString& sIzvestaj, Recordset* mRecordset, const UslovIzvestaja& sFilter,
                          const QString& sxmlFile, bool bKopija) {
  if (!sxmlFile.isEmpty())
    xmlFile(sxmlFile);
  else if (m_xmlFajl.isEmpty())
    xmlFile(QString());
  m_imeIzvestaja = sIzvestaj;
  if (!m_motor.ucitaj(m_xmlFajl, sIzvestaj)) {
    poruka(m_motor.porukaUcitavanja(), m_motor.brojGreske() != 0);
    return;
  }
  m_motor.postaviPodatke(mRecordset, sFilter);
  m_motor.postaviUsluge(bUsluge);
  DefinicijaIzvestaja& d = *m_motor.definicija();
  if (sIzvestaj == u"Paragon blok98") {
    d.strana.papir = QSizeF(6120, 8640);
    d.strana.orijentacija = QPageLayout::Portrait;
  } else {
    if (const auto papir = papirPoKodu(m_papir)) d.strana.papir = *papir;
    if (m_sirinaPapira != 0) d.strana.papir.setWidth(m_sirinaPapira);
    if (m_visinaPapira != 0) d.strana.papir.setHeight(m_visinaPapira);
  }
  if (bKopija) m_motor.postaviPozadinu(oznakaKopije());
  bUcitan = true;
}

bool frmIzvestaji::napredak(int strana) {
  m_trenutnaStrana = strana;
  m_panel2->setText(QStringLiteral("Strana: %1").arg(strana));
  QCoreApplication::processEvents();
  return !m_prekini;
}

bool frmIzvestaji::gradi() {
  if (!bUcitan) return false;
  std::vector<std::pair<QString, QString>> parametri;
  for (const auto& p : m_parametri) {
    if (!p.first.isEmpty()) parametri.push_back(p);
  }
  m_motor.postaviParametre(parametri);
  UlazPunjenja ulaz;
  ulaz.naslovDokumenta = NaslovDokumenta;
  ulaz.uslovDokumenta = UslovDokumenta;
  ulaz.ziroRacuni = ZiroRacuni;
  ulaz.prikaziPodizvestaj = bSubreport;
  ulaz.parametri = parametri;
  ulaz.visinaDetalja = m_detalj;
  ulaz.definicioniFajl = m_xmlFajl;
  ulaz.cirilica = gCirilica;
  ulaz.memorandum = gMemorandum;
  if (!NaslovDokumenta.isEmpty()) setWindowTitle(QStringLiteral("Izvestaji - ") + NaslovDokumenta);

  m_cmdStop->setText(QStringLiteral("Stop"));
  postaviStatus(QStringLiteral("Kreiranje izveštaja u toku, pritisni Esc ili Stop dugme za prekid"));
  m_radi = true;
  m_prekini = false;
  const IshodIzvestaja ishod = m_motor.napravi(ulaz, [this](int strana) { return napredak(strana); });
  m_radi = false;
  m_cmdStop->setText(QStringLiteral("&Izlaz"));
  switch (ishod) {
    case IshodIzvestaja::Uspeh:
      postaviStatus(QStringLiteral("Izveštaj spreman"));
      return true;
    case IshodIzvestaja::NemaPodataka:
      poruka(kNemaPodataka);
      break;
    case IshodIzvestaja::Greska:
      poruka(m_motor.porukaNeuspeha(), true);
      break;
    case IshodIzvestaja::NijeUcitan:
    case IshodIzvestaja::Prekinut:
      break;
  }
  postaviStatus(QString());
  return false;
}

void frmIzvestaji::prikaziDokument() {
  m_pregled->postaviDokument(m_motor.dokument());
  Listaj(-1);
  PrikaziZum();
}

void frmIzvestaji::prikazi(bool modalno) {
  prvaVelicina();
  if (modalno) {
    setWindowModality(Qt::ApplicationModal);
    exec();
  } else {
    show();
  }
}

void frmIzvestaji::prvaVelicina() {
  // A page has to be readable on the screen the first time; after that the
  // window keeps the size the user gave it.
  if (m_velicinaPostavljena) return;
  m_velicinaPostavljena = true;
  VelicinaPremaEkranu(*this, 0.9);
}

void frmIzvestaji::Prikaz(const QString& sIzvestaj, Recordset* mRecordset, const UslovIzvestaja& sFilter,
                          const QString& sxmlFile, bool bKopija, bool bModalPr, int iBrojPrimeraka) {
  if (!sxmlFile.isEmpty())
    xmlFile(sxmlFile);
  else if (m_xmlFajl.isEmpty())
    xmlFile(QString());
  m_imeIzvestaja = sIzvestaj;

  frmPrint dijalog;
  if (!OpisStampe.isEmpty()) dijalog.setWindowTitle(dijalog.windowTitle() + QStringLiteral(" - ") + OpisStampe);
  if (m_ekran) {
    naSta = 1;
  } else {
    naSta = dijalog.Prikaz(this, iBrojPrimeraka >= 2 ? iBrojPrimeraka : 0);
    m_ekonomicna = dijalog.bMatricni;
    if (naSta == 5) {
      dijalog.Zatvori();
      zatvoriIzvestaj();
      return;
    }
    m_ekran = true;
  }
  // Without a printer only paper is out of reach; the screen and the files still work.
  if (naSta == 0 && !imaStampaca()) {
    dijalog.Zatvori();
    poruka(kNemaStampaca);
    zatvoriIzvestaj();
    return;
  }
  if (naSta == 0) m_ekran = false;

  bool modalnoKasnije = false;
  if (m_ekran) modalnoKasnije = bModalPr || QApplication::activeModalWidget() != nullptr;

  if (!bUcitan) Ucitaj(sIzvestaj, mRecordset, sFilter, QString(), bKopija);
  if (naSta == 0) dijalog.Render();
  if (DefinicijaIzvestaja* d = m_motor.definicija()) {
    double* margine[] = {&d->strana.levo, &d->strana.gore, &d->strana.dole, &d->strana.desno};
    for (size_t i = 0; i < 4; ++i) {
      if (m_margine[i].isValid() && m_margine[i].toDouble() != 0) *margine[i] = m_margine[i].toDouble();
    }
  }
  folderIzvestaja();
  // On the screen the window is there while its pages are made: the page
  // count moves and Stop, Esc or any key ends the build.
  if (naSta == 1 && bUcitan) {
    if (modalnoKasnije) setWindowModality(Qt::ApplicationModal);
    prvaVelicina();
    show();
    m_pregled->setFocus();
  }
  const bool napravljen = gradi();
  const QString osnova = joinPath(reportFolder(), sIzvestaj);
  if (napravljen) {
    prikaziDokument();
    switch (naSta) {
      case 4:
        pisi(osnova + QStringLiteral(".htm"),
             [&](QString& g) { return PisacHtml::snimi(dokument(), osnova + QStringLiteral(".htm"), g); });
        break;
      case 3: {
        const auto ime =
            pitaj(QStringLiteral("Ime PDF Fajla u koji se izvozi izveštaj"), QStringLiteral("Export u PDF"), osnova);
        if (ime && !ime->isEmpty()) {
          QString putanja = uFolderIzvestaja(*ime);
          if (!putanja.right(4).toUpper().endsWith(QStringLiteral(".PDF"))) putanja += QStringLiteral(".PDF");
          pisi(putanja, [&](QString& g) {
            return CrtacIzvestaja::snimiPdf(dokument(), putanja, m_imeIzvestaja, gImeKorisnika, g);
          });
        }
        break;
      }
      case 2:
        pisi(osnova + QStringLiteral(".rtf"),
             [&](QString& g) { return PisacRtf::snimi(dokument(), osnova + QStringLiteral(".rtf"), g); });
        break;
      default:
        break;
    }
  }

  if (dijalog.Status != 5) {
    if (dijalog.isVisible()) dijalog.hide();
    if (naSta == 0) {
      if (napravljen) dijalog.Stampa();
      dijalog.Zatvori();
      zatvoriIzvestaj();
      return;
    }
    dijalog.Zatvori();
    if (!napravljen && naSta == 1) {
      zatvoriIzvestaj();
      return;
    }
    if (naSta == 1 || !bModalPr)
      prikazi(modalnoKasnije);
    else
      zatvoriIzvestaj();
    return;
  }
  dijalog.Zatvori();
}

// ---- Table printouts -----------------------------------------------------

void frmIzvestaji::stampajTabelu(const DokumentIzvestaja& dokument, bool ekran) {
  m_pregled->postaviDokument(dokument);
  Listaj(-1);
  PrikaziZum();
  if (ekran) {
    prikazi(QApplication::activeModalWidget() != nullptr);
    return;
  }
  cmdPrint_Click();
  zatvoriIzvestaj();
}

void frmIzvestaji::PrintTable(QTableView& mTabela, const QString& sNaslov, bool Ekran0, int Orjentacija,
                              const QString& OpisDokumenta) {
  if (!Ekran0 && !imaStampaca()) {
    poruka(kNemaStampaca);
    zatvoriIzvestaj();
    return;
  }
  m_ekran = Ekran0;
  postaviStatus(QStringLiteral("Sačekajte pretvaram tabelu u izveštaj za štampu ..."));
  bool viseOd15 = false;
  TabelaZaStampu tabela = tabelaIzGrida(mTabela, viseOd15);
  PostavkaTabele p;
  p.naslov = sNaslov;
  p.opis = OpisDokumenta;
  p.polozeno = Orjentacija != 0 || viseOd15;
  p.font = fontTabele(9);
  p.fontNaslova = fontTabele(12, true);
  p.fontOpisa = fontTabele(8);
  p.fontZaglavlja = QFont(QStringLiteral("DejaVu Sans Condensed"));
  p.fontZaglavlja.setPointSizeF(8);
  if (m_margine[1].isValid()) p.gore = m_margine[1].toDouble();
  if (m_margine[2].isValid()) p.dole = m_margine[2].toDouble();
  p.zaglavljeStrane = gFirmaNaziv;
  p.podnozjeStrane = linijaPrograma();
  m_imeIzvestaja = sNaslov;
  stampajTabelu(rasporediTabelu(tabela, p), Ekran0);
}

void frmIzvestaji::PrintRecordset(Recordset& rs, const QString& sNaslov, bool Ekran0, int Orjentacija) {
  if (!Ekran0 && !imaStampaca()) {
    poruka(kNemaStampaca);
    zatvoriIzvestaj();
    return;
  }
  m_ekran = Ekran0;
  PostavkaTabele p;
  p.naslov = sNaslov;
  p.polozeno = Orjentacija != 0;
  p.font = fontTabele(7);
  p.fontNaslova = fontTabele(11, true);
  p.fontZaglavlja = fontTabele(7);
  p.zaglavljeStrane = gFirmaNaziv;
  p.podnozjeStrane = linijaPrograma();
  m_imeIzvestaja = sNaslov;
  stampajTabelu(rasporediTabelu(tabelaIzRecordseta(rs, p.font), p), Ekran0);
}

// ---- Preview commands ----------------------------------------------------

void frmIzvestaji::cmdPrint_Click() {
  if (!imaStampaca()) {
    poruka(kNemaStampaca);
    return;
  }
  QPrinter& stampac = TekuciStampac();
  const bool potvrda =
      m_dijalogStampe ? m_dijalogStampe(stampac) : QPrintDialog(&stampac, this).exec() == QDialog::Accepted;
  if (potvrda) stampajDokument(stampac);
}

void frmIzvestaji::Zumiraj(int kod) {
  if (kod == 0)
    m_pregled->postaviZum(m_pregled->zum() + PregledIzvestaja::korakZuma());
  else if (kod == 1)
    m_pregled->postaviZum(m_pregled->zum() - PregledIzvestaja::korakZuma());
  else if (kod == 2)
    m_pregled->uklopiSirinu();
  PrikaziZum();
}

void frmIzvestaji::Listaj(int kod) {
  std::array<bool, 4> ukljuceno{true, true, true, true};
  const int n = m_pregled->brojStrana();
  switch (kod) {
    case 0:
      m_pregled->postaviStranu(1);
      ukljuceno[0] = ukljuceno[1] = false;
      break;
    case 1:
      m_pregled->postaviStranu(m_pregled->strana() - 1);
      if (m_pregled->strana() <= 1) ukljuceno[0] = ukljuceno[1] = false;
      break;
    case 2:
      m_pregled->postaviStranu(m_pregled->strana() + 1);
      if (m_pregled->strana() >= n) ukljuceno[2] = ukljuceno[3] = false;
      break;
    case 3:
      m_pregled->postaviStranu(n);
      ukljuceno[2] = ukljuceno[3] = false;
      break;
    default:
      break;
  }
  for (size_t i = 0; i < 4; ++i) {
    m_cmdPage[i]->setEnabled(ukljuceno[i]);
    m_mnuPage[i]->setEnabled(ukljuceno[i]);
  }
  PrikaziBrojStrane();
}

std::array<bool, 4> frmIzvestaji::stanjeListanja() const {
  return {m_cmdPage[0]->isEnabled(), m_cmdPage[1]->isEnabled(), m_cmdPage[2]->isEnabled(), m_cmdPage[3]->isEnabled()};
}

void frmIzvestaji::IdiNaStranu() {
  if (m_radi || m_pregled->brojStrana() < 2) return;
  const auto odgovor = pitaj(QStringLiteral("Unesite broj Strane: "), QStringLiteral("Pregled izabrane strane"),
                             QString::number(m_pregled->strana()));
  if (!odgovor) return;
  bool ok = false;
  const int strana = odgovor->trimmed().toInt(&ok);
  if (ok) m_pregled->postaviStranu(strana);
  PrikaziBrojStrane();
}

void frmIzvestaji::ProizvoljanPogled() {
  if (m_radi) return;
  const auto odgovor = pitaj(QStringLiteral("Unesite % faktora uvećanja pogleda strane"),
                             QStringLiteral("Pogled strane"), QString::number(qRound(m_pregled->zum())));
  bool ok = false;
  const int zum = odgovor ? odgovor->trimmed().toShort(&ok) : 0;
  if (ok)
    m_pregled->postaviZum(zum);
  else
    m_pregled->uklopiSirinu();
  PrikaziZum();
}

void frmIzvestaji::TraziTekst(QString& tekst) {
  if (tekst.isEmpty()) {
    const auto odgovor =
        pitaj(QStringLiteral("Unesite tekst koji tražite u dokumentu"), QStringLiteral("Traženje"), QString());
    tekst = odgovor.value_or(QString());
    if (tekst.isEmpty()) return;
  }
  m_pregled->setFocus();
  if (m_pregled->trazi(tekst) <= 0) {
    showSystemMessage(MessageIcon::Information, programTitle(),
                      QStringLiteral("Tekst '") + tekst + QStringLiteral("' nije pronađen u ovom dokumentu."));
    return;
  }
  PrikaziBrojStrane();
}

void frmIzvestaji::IzvozUTabelu() {
  Recordset svoj;
  Recordset* rs = m_motor.recordset();
  if (rs == nullptr || !rs->isOpen()) {
    DefinicijaIzvestaja* d = m_motor.definicija();
    Connection* veza = m_motor.veza();
    if (d == nullptr || d->upit.isEmpty()) {
      poruka(QStringLiteral("Nije moguce izvoziti ovaj izvestaj"));
      return;
    }
    QString opis;
    if (veza == nullptr || !otvoriUpitIzvestaja(*veza, *d, m_motor.parametriUpita(), m_motor.uslov(), svoj, opis)) {
      poruka(MotorIzvestaja::porukaGreske(1005, opis), true);
      return;
    }
    rs = &svoj;
  }
  frmBrows browser(this);
  browser.Prikaz(*rs, NaslovDokumenta);
}

void frmIzvestaji::mnuPrint(int indeks) {
  const QString osnova = joinPath(reportFolder(), m_imeIzvestaja);
  switch (indeks) {
    case 0: {
      if (m_pregled->brojStrana() < 1) return;
      QPageSetupDialog podesavanje(&TekuciStampac(), this);
      if (podesavanje.exec() == QDialog::Accepted && bUcitan && gradi()) prikaziDokument();
      return;
    }
    case 1:
      cmdPrint_Click();
      return;
    case 3:
    case 5: {
      folderIzvestaja();
      const auto ime = pitaj(QStringLiteral("Unesite ime datoteke u koju se snima izveštaj"),
                             QStringLiteral("Snimanje izveštaja"), osnova);
      if (!ime || ime->isEmpty()) return;
      const QString putanja = uFolderIzvestaja(*ime) + (indeks == 3 ? QStringLiteral(".rtf") : QStringLiteral(".htm"));
      pisi(putanja, [&](QString& g) {
        return indeks == 3 ? PisacRtf::snimi(dokument(), putanja, g) : PisacHtml::snimi(dokument(), putanja, g);
      });
      return;
    }
    case 4: {
      folderIzvestaja();
      frmPdf pdf(this);
      if (pdf.Prikaz(osnova, this) && !pdf.ImeFajla.isEmpty())
        showSystemMessage(MessageIcon::Information, programTitle(),
                          QStringLiteral("Izveštaj izvezen u fajl: ") + pdf.ImeFajla);
      return;
    }
    case 6:
      IzvozUTabelu();
      return;
    case 7: {
      folderIzvestaja();
      const auto ime = pitaj(QStringLiteral("Unesite ime datoteke u koju se snima izveštaj"),
                             QStringLiteral("Snimanje izveštaja"), osnova);
      if (!ime || ime->isEmpty()) return;
      const QString putanja = uFolderIzvestaja(*ime) + QStringLiteral(".vsp");
      pisi(putanja, [&](QString& g) { return sacuvajDokument(dokument(), putanja, g); });
      return;
    }
    case 8: {
      folderIzvestaja();
      const auto ime = pitaj(QStringLiteral("Unesite ime datoteke iz koje učitavate izveštaj"),
                             QStringLiteral("Otvaranje izveštaja"), osnova + QStringLiteral(".vsp"));
      if (!ime || ime->isEmpty()) return;
      QString greska;
      const auto ucitan = ucitajDokument(uFolderIzvestaja(*ime), greska);
      if (!ucitan) {
        poruka(
            QStringLiteral("Izveštaj nije učitan iz fajla ") + uFolderIzvestaja(*ime) + QStringLiteral("\r\n") + greska,
            true);
        return;
      }
      m_pregled->postaviDokument(*ucitan);
      Listaj(-1);
      return;
    }
    case 10:
      close();
      return;
    default:
      return;
  }
}

QString frmIzvestaji::PrikaziBrojStrane() {
  const QString tekst = QStringLiteral("Strana %1 od %2").arg(m_pregled->strana()).arg(m_pregled->brojStrana());
  m_panel2->setText(tekst);
  return tekst;
}

QString frmIzvestaji::PrikaziZum() {
  const QString tekst = QStringLiteral("Pogled ") + FormatPrograma::broj(m_pregled->zum(), 2) + u'%';
  m_panel3->setText(tekst);
  return tekst;
}

// ---- What the print and PDF dialogs use ----------------------------------

void frmIzvestaji::postaviStampac(const QString& imeStampaca) {
  TekuciStampac().setPrinterName(imeStampaca);
}

void frmIzvestaji::stampajDokument(QPrinter& stampac) {
  if (m_pregled->brojStrana() == 0) return;
  stampac.setCopyCount(std::max(1, m_kopija));
  if (stampac.docName().isEmpty()) stampac.setDocName(NaslovDokumenta.isEmpty() ? m_imeIzvestaja : NaslovDokumenta);
  m_radi = true;
  m_prekini = false;
  postaviStatus(QStringLiteral("Štampa izveštaja u toku, pritisni Esc ili Cancel dugme za prekid"));
  QString greska;
  const EkonomicnaStampa ekonomicna(stampac, m_ekonomicna);
  const bool uspeh = CrtacIzvestaja::stampaj(
      dokument(), stampac,
      [this](int strana) {
        m_trenutnaStrana = strana;
        QCoreApplication::processEvents();
        return !m_prekini;
      },
      greska);
  m_radi = false;
  postaviStatus(QString());
  if (!uspeh) poruka(greska, true);
}

void frmIzvestaji::zatvoriIzvestaj() {
  m_prekini = true;
  close();
}

bool frmIzvestaji::snimiPdf(const QString& putanja, const PdfOpcije& opcije, QString& greska) {
  return CrtacIzvestaja::snimiPdf(dokument(), putanja, opcije.naslov, opcije.autor, greska);
}

// ---- Keys, stop and close ------------------------------------------------

void frmIzvestaji::reject() {
  m_cmdStop->setText(QStringLiteral("Izlaz"));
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
    e->ignore();
    return;
  }
  for (auto& [ime, vrednost] : m_parametri) {
    ime.clear();
    vrednost.clear();
  }
  // Ends a modal show; QDialog's own close would come back through reject().
  QDialog::done(QDialog::Rejected);
  e->accept();
}

bool frmIzvestaji::eventFilter(QObject* objekat, QEvent* dogadjaj) {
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
    if (tekst == u"+" || tekst == u"-" || tekst == u"*") {
      Zumiraj(tekst == u"+" ? 0 : (tekst == u"-" ? 1 : 2));
      return true;
    }
  }
  return QDialog::eventFilter(objekat, dogadjaj);
}

}  // namespace orsek
