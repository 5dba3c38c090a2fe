#include "presentation/report/frmPrint.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace orsek {
namespace {

constexpr int kOdustani = static_cast<int>(IzlazStampe::Odustani);
constexpr int kIntervalTajmera = 200;

const QString& izborPrintera() {
  static const QString tekst = QStringLiteral("Izbor printera");
  return tekst;
}

// The copies text as a 16-bit count, 1 when it is not one.
int kaoPrimeraka(const QString& tekst) {
  bool ok = false;
  const int broj = tekst.trimmed().toShort(&ok);
  return ok ? broj : 1;
}

// Selects the whole copies text whenever the box gets the focus, and checks
// it whenever the box loses it.
class FokusPrimeraka : public QObject {
 public:
  FokusPrimeraka(QLineEdit* polje, std::function<void()> napusten)
      : QObject(polje), m_polje(polje), m_napusten(std::move(napusten)) {
    polje->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == m_polje && event->type() == QEvent::FocusIn) {
      // After the mouse press has placed the cursor.
      QTimer::singleShot(0, m_polje, [polje = m_polje] { polje->selectAll(); });
    } else if (watched == m_polje && event->type() == QEvent::FocusOut) {
      m_napusten();
    }
    return false;
  }

 private:
  QLineEdit* m_polje;
  std::function<void()> m_napusten;
};

}  // namespace

QPrinter& TekuciStampac() {
  static QPrinter stampac(QPrinter::HighResolution);
  return stampac;
}

bool ImaInstaliranihStampaca() {
  return !QPrinterInfo::availablePrinterNames().isEmpty();
}

QString frmPrint::OpisStampaca(const QPrinter& stampac) {
  const QPrinterInfo info = QPrinterInfo::printerInfo(stampac.printerName());
  return stampac.printerName() + QStringLiteral("; ") + info.location();
}

frmPrint::frmPrint(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPrint"));
  setWindowTitle(QStringLiteral("Stampa Izvestaja"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::CustomizeWindowHint);

  // The basic area: copies, printer, economy print, and the output buttons.
  m_fraPrint = new QGroupBox(QStringLiteral("Opcije stampe"), this);
  m_fraPrint->setObjectName(QStringLiteral("fraPrint"));
  auto* labela = new QLabel(QStringLiteral("Broj primeraka"), m_fraPrint);
  labela->setObjectName(QStringLiteral("Labela0"));
  m_txtPrimeraka = new QLineEdit(QStringLiteral("1"), m_fraPrint);
  m_txtPrimeraka->setObjectName(QStringLiteral("txtPrimeraka"));
  m_txtPrimeraka->setMaximumWidth(60);
  labela->setBuddy(m_txtPrimeraka);
  m_lblPrinter = new QLabel(QStringLiteral("Štampač"), m_fraPrint);
  m_lblPrinter->setObjectName(QStringLiteral("lblPrinter"));
  m_lblPrinter->setWordWrap(true);
  m_cmdPrinter = new QPushButton(QStringLiteral("Izbor printera ..."), m_fraPrint);
  m_cmdPrinter->setObjectName(QStringLiteral("cmdPrinter"));
  m_cmdPrinter->setToolTip(
      QStringLiteral("Izbor i podesavanje sistemskog stampaca ili selektovanje fax-a kao izlazne jedinice"));
  m_chkEko = new QCheckBox(QStringLiteral("Ekonomična štampa"), m_fraPrint);
  m_chkEko->setObjectName(QStringLiteral("chkEko"));
  m_chkEko->setToolTip(
      QStringLiteral("Štampa na matrični printer ili na laserski sa uštedom tonera (gubi se kvalitet)"));
  m_chkEko->hide();
  m_lblStrana = new QLabel(QStringLiteral("Štampam stranu ..."), m_fraPrint);
  m_lblStrana->setObjectName(QStringLiteral("lblStrana"));
  m_lblStrana->setAlignment(Qt::AlignCenter);
  m_lblStrana->hide();

  auto* slika = new QLabel(m_fraPrint);
  slika->setObjectName(QStringLiteral("Image1"));
  slika->setPixmap(QIcon::fromTheme(QStringLiteral("document-print")).pixmap(32, 32));

  auto* okvir = new QGridLayout(m_fraPrint);
  okvir->addWidget(slika, 0, 0, 2, 1, Qt::AlignTop);
  auto* primerci = new QHBoxLayout;
  primerci->addWidget(labela);
  primerci->addWidget(m_txtPrimeraka);
  primerci->addStretch();
  okvir->addLayout(primerci, 0, 1);
  okvir->addWidget(m_lblPrinter, 1, 1);
  okvir->addWidget(m_cmdPrinter, 2, 1);
  okvir->addWidget(m_chkEko, 3, 1);
  okvir->addWidget(m_lblStrana, 4, 0, 1, 2);

  m_cmdStampa[0] = new QPushButton(QStringLiteral("&Stampa"), this);
  m_cmdStampa[1] = new QPushButton(QStringLiteral("&Ekran"), this);
  m_cancel = new QPushButton(QStringLiteral("Odustani"), this);
  m_cancel->setObjectName(QStringLiteral("CancelButton"));
  m_cmdOpt = new QPushButton(QStringLiteral(">>"), this);
  m_cmdOpt->setObjectName(QStringLiteral("cmdOpt"));
  m_cmdOpt->setToolTip(QStringLiteral("Dodatne opcije stampe (memorandum, izvoz podataka...)"));

  auto* desno = new QVBoxLayout;
  desno->addWidget(m_cmdStampa[0]);
  desno->addWidget(m_cmdStampa[1]);
  desno->addWidget(m_cancel);
  desno->addStretch();
  desno->addWidget(m_cmdOpt);

  auto* osnova = new QHBoxLayout;
  osnova->addWidget(m_fraPrint, 1);
  osnova->addLayout(desno);

  auto* linija = new QFrame(this);
  linija->setObjectName(QStringLiteral("Line1"));
  linija->setFrameShape(QFrame::HLine);
  linija->setFrameShadow(QFrame::Sunken);

  // The options area below the line, open until "<<" folds it.
  m_picOpcije = new QWidget(this);
  m_picOpcije->setObjectName(QStringLiteral("picOpcije"));
  m_fraOpt = new QGroupBox(QStringLiteral("Opcije za prikaz memoranduma:"), m_picOpcije);
  m_fraOpt->setObjectName(QStringLiteral("fraOpt"));
  const std::array<QString, 4> natpisi = {QStringLiteral("&Bez memoranduma"), QStringLiteral("&Grafički (slika)"),
                                          QStringLiteral("S&lika + Tekst"), QStringLiteral("&Tekst iz naziva firme")};
  const std::array<QString, 4> opisi = {
      QStringLiteral("Ovo koristite kada štampate na papir koji već ima prethodno odštampan memorandum"),
      QStringLiteral("Slika sadrži sve potrebne podatke (znak, adresu i sve ostalo što je potrebno)"),
      QStringLiteral("Definisan je logotip (znak) kao slika a tekst za adresu se generise iz podataka o firmi"),
      QString()};
  auto* memorandumi = new QVBoxLayout(m_fraOpt);
  for (std::size_t i = 0; i < m_optMemor.size(); ++i) {
    m_optMemor[i] = new QRadioButton(natpisi[i], m_fraOpt);
    m_optMemor[i]->setObjectName(QStringLiteral("optMemor%1").arg(i));
    m_optMemor[i]->setToolTip(opisi[i]);
    memorandumi->addWidget(m_optMemor[i]);
    connect(m_optMemor[i], &QRadioButton::toggled, this, [this, i](bool izabran) {
      if (izabran) izborMemoranduma(static_cast<int>(i));
    });
  }
  m_chkCirilica = new QCheckBox(QStringLiteral("Štampaj ćirilicom"), m_picOpcije);
  m_chkCirilica->setObjectName(QStringLiteral("chkCirilica"));
  m_chkCirilica->setToolTip(QStringLiteral("Štampa izveštaja ćirilicom"));
  m_cmdStampa[2] = new QPushButton(QStringLiteral("&Word"), m_picOpcije);
  m_cmdStampa[2]->setToolTip(QStringLiteral("Snimi izveštaj u RTF formatu za otvaranje u Wordu"));
  m_cmdStampa[3] = new QPushButton(QStringLiteral("&PDF"), m_picOpcije);
  m_cmdStampa[3]->setToolTip(QStringLiteral("Snimi izveštaj u PDF formatu za Acrobat Reader"));
  m_cmdStampa[4] = new QPushButton(QStringLiteral("&HTML"), m_picOpcije);
  m_cmdStampa[4]->setToolTip(
      QStringLiteral("Snimi izveštaj u HTM formatu za slanje na internet ili kao privezak uz e-mail"));

  auto* fajlovi = new QVBoxLayout;
  fajlovi->addWidget(m_chkCirilica);
  fajlovi->addWidget(m_cmdStampa[2]);
  fajlovi->addWidget(m_cmdStampa[3]);
  fajlovi->addWidget(m_cmdStampa[4]);
  fajlovi->addStretch();
  auto* opcije = new QHBoxLayout(m_picOpcije);
  opcije->setContentsMargins(0, 0, 0, 0);
  opcije->addWidget(m_fraOpt, 1);
  opcije->addLayout(fajlovi);
  m_picOpcije->hide();
  m_picOpcije->setEnabled(false);

  auto* prozor = new QVBoxLayout(this);
  prozor->addLayout(osnova);
  prozor->addWidget(linija);
  prozor->addWidget(m_picOpcije);
  // The window follows the options area: it grows with ">>" and shrinks with "<<".
  prozor->setSizeConstraint(QLayout::SetFixedSize);

  for (std::size_t i = 0; i < m_cmdStampa.size(); ++i) {
    m_cmdStampa[i]->setObjectName(QStringLiteral("cmdStampa%1").arg(i));
    connect(m_cmdStampa[i], &QPushButton::clicked, this, [this, i] { izlaz(static_cast<int>(i)); });
  }
  // Enter in the copies box must not print: no button answers to Enter.
  for (QPushButton* dugme : findChildren<QPushButton*>()) {
    dugme->setAutoDefault(false);
    dugme->setDefault(false);
  }
  connect(m_cancel, &QPushButton::clicked, this, &frmPrint::reject);
  connect(m_cmdOpt, &QPushButton::clicked, this, &frmPrint::opcije);
  connect(m_cmdPrinter, &QPushButton::clicked, this, &frmPrint::dugmeStampaca);
  connect(m_txtPrimeraka, &QLineEdit::textChanged, this, &frmPrint::promenaPrimeraka);
  m_fokusPrimeraka = new FokusPrimeraka(m_txtPrimeraka, [this] { potvrdaPrimeraka(); });

  m_timerStampe = new QTimer(this);
  m_timerStampe->setObjectName(QStringLiteral("TimerStampe"));
  connect(m_timerStampe, &QTimer::timeout, this, &frmPrint::tajmer);
  // The files (Word, PDF, HTML) and the letterhead are in sight from the
  // start; "<<" folds them away.
  frmPrint::opcije();
}

frmPrint::~frmPrint() {
  // The copies box loses the focus while the dialog's widgets are taken down;
  // by then there is no dialog left to apply the count to.
  delete m_fokusPrimeraka;
  Zatvori();
}

void frmPrint::ucitaj() {
  if (m_ucitan) return;
  m_ucitan = true;
  if (ImaInstaliranihStampaca()) {
    m_lblPrinter->setText(OpisStampaca(TekuciStampac()));
  } else {
    // Without a printer only paper is impossible; the screen and the files stay.
    m_lblPrinter->setText(QStringLiteral("Ni jedan štampač nije instaliran."));
    m_cmdStampa[0]->setEnabled(false);
    m_cmdPrinter->setEnabled(false);
  }
  m_sacuvanMemorandum = gMemorandum;
  if (gMemorandum >= 0 && gMemorandum < static_cast<int>(m_optMemor.size())) {
    m_optMemor[static_cast<std::size_t>(gMemorandum)]->setChecked(true);
  }
}

void frmPrint::Zatvori() {
  m_timerStampe->stop();
  m_radi = false;
  hide();
  if (m_ucitan) {
    m_ucitan = false;
    gMemorandum = m_sacuvanMemorandum;
  }
}

IzvorStampe* frmPrint::izvor() const {
  if (m_izvorJeObjekat && m_izvorObjekat.isNull()) return nullptr;
  return m_izvor;
}

void frmPrint::zaboraviIzvor() {
  m_izvor = nullptr;
  m_izvorObjekat = nullptr;
  m_izvorJeObjekat = false;
}

int frmPrint::Primeraka() {
  const int broj = TekuciStampac().copyCount();
  m_primeraka = broj > 0 ? broj : 1;
  return m_primeraka;
}

void frmPrint::Primeraka(int iBrojPr) {
  QPrinter& stampac = TekuciStampac();
  if (iBrojPr < 1) {
    // A count no printer takes: one copy, on the printer too, so that the box,
    // the printer and the next dialog agree.
    m_primeraka = 1;
    stampac.setCopyCount(1);
    return;
  }
  stampac.setCopyCount(iBrojPr);
  const int procitano = stampac.copyCount();
  m_primeraka = procitano > 0 ? procitano : 1;
  if (IzvorStampe* rep = izvor()) rep->postaviBrojKopija(m_primeraka);
}

int frmPrint::Prikaz(IzvorStampe* arRep0, int iBrojPrimeraka) {
  m_izvor = arRep0;
  m_izvorObjekat = dynamic_cast<QObject*>(arRep0);
  m_izvorJeObjekat = !m_izvorObjekat.isNull();
  m_primeraka = iBrojPrimeraka;
  ucitaj();

  m_txtPrimeraka->setText(QString::number(iBrojPrimeraka != 0 ? iBrojPrimeraka : Primeraka()));
  if (gCirilica) m_chkCirilica->setChecked(true);

  // Closing through the title bar or Esc counts as "Odustani" (reject), so a
  // window closed without a choice never prints.
  m_izbor = kOdustani;
  exec();

  gCirilica = m_chkCirilica->isChecked();
  if (m_izbor == kOdustani) {
    Status = kOdustani;
    if (IzvorStampe* rep = izvor()) rep->zatvoriIzvestaj();
    zaboraviIzvor();
    return kOdustani;
  }
  Status = m_izbor;
  return m_izbor;
}

void frmPrint::izlaz(int indeks) {
  // The copies typed last count even when the button was reached by its key,
  // without the box losing the focus first.
  potvrdaPrimeraka();
  m_izbor = indeks;
  Status = indeks;
  Primeraka(m_primeraka);
  bMatricni = m_chkEko->isChecked();
  done(indeks);
}

void frmPrint::odustani() {
  m_izbor = kOdustani;
  Status = kOdustani;
  done(kOdustani);
}

void frmPrint::reject() {
  if (m_radi) {
    prekini();
  } else {
    odustani();
  }
}

void frmPrint::opcije() {
  if (m_cmdOpt->text() == QLatin1String(">>")) {
    m_cmdOpt->setText(QStringLiteral("<<"));
    m_picOpcije->setEnabled(true);
    m_picOpcije->show();
    m_chkEko->show();
  } else {
    m_picOpcije->hide();
    m_picOpcije->setEnabled(false);
    m_cmdOpt->setText(QStringLiteral(">>"));
  }
}

void frmPrint::izborMemoranduma(int indeks) {
  gMemorandum = static_cast<std::int16_t>(indeks);
}

void frmPrint::promenaPrimeraka(const QString& tekst) {
  if (tekst == QLatin1String("0")) m_txtPrimeraka->setText(QStringLiteral("1"));
}

void frmPrint::potvrdaPrimeraka() {
  const QString tekst = m_txtPrimeraka->text().trimmed();
  bool broj = false;
  tekst.toLongLong(&broj);
  if (!broj || tekst == QLatin1String("0")) m_txtPrimeraka->setText(QStringLiteral("1"));
  Primeraka(kaoPrimeraka(m_txtPrimeraka->text()));
  // The box shows the count that is in force, so that printing later reads
  // the same count (also after an overflow or a refused count).
  const QString primenjeno = QString::number(m_primeraka);
  if (m_txtPrimeraka->text() != primenjeno) m_txtPrimeraka->setText(primenjeno);
}

void frmPrint::dugmeStampaca() {
  if (m_cmdPrinter->text().left(5) == QLatin1String("Izbor")) {
    izborStampaca();
  } else {
    prekini();
  }
}

void frmPrint::izborStampaca() {
  QPrintDialog dijalog(&TekuciStampac(), this);
  dijalog.setWindowTitle(QStringLiteral("Podesavanje stampaca"));
  // A cancelled choice still refreshes everything from the current printer.
  dijalog.exec();
  osveziStampac();
}

void frmPrint::osveziStampac() {
  QPrinter& stampac = TekuciStampac();
  if (IzvorStampe* rep = izvor()) rep->postaviStampac(stampac.printerName());
  QApplication::processEvents();
  if (IzvorStampe* rep = izvor()) rep->osvezi();
  QApplication::processEvents();
  m_txtPrimeraka->setEnabled(true);
  m_txtPrimeraka->setText(QString::number(Primeraka()));
  m_lblPrinter->setText(OpisStampaca(stampac));
}

void frmPrint::prekini() {
  m_timerStampe->stop();
  vratiDugmeStampaca();
  if (IzvorStampe* rep = izvor()) {
    // Cancels the engine and abandons the print job in progress.
    rep->prekiniRad();
    rep->zatvoriIzvestaj();
  }
  zaboraviIzvor();
  Status = kOdustani;
  Zatvori();
}

void frmPrint::vratiDugmeStampaca() {
  m_cmdPrinter->setText(izborPrintera());
  m_cmdPrinter->setEnabled(ImaInstaliranihStampaca());
}

void frmPrint::Render() {
  pokreniRad(false);
}

void frmPrint::Stampa() {
  pokreniRad(true);
}

void frmPrint::pokreniRad(bool stampa) {
  ucitaj();
  bool fokus = true;
  if (!isVisible()) {
    QWidget* modalni = QApplication::activeModalWidget();
    show();
    // Behind another modal window this one cannot take the focus.
    fokus = modalni == nullptr || modalni == this;
  }
  m_radi = true;
  m_cmdPrinter->setText(QStringLiteral("Prekini štampu"));
  m_cmdPrinter->setEnabled(true);
  if (fokus) m_cmdPrinter->setFocus();
  m_cmdStampa[0]->hide();
  m_cmdStampa[1]->hide();
  m_timerStampe->start(kIntervalTajmera);

  IzvorStampe* rep = izvor();
  if (rep == nullptr || (stampa && !ImaInstaliranihStampaca())) {
    m_timerStampe->stop();
    vratiDugmeStampaca();
    Zatvori();
    return;
  }
  QApplication::processEvents();
  repaint();
  if (!stampa) return;

  // The stop button may have closed the report window while events ran.
  rep = izvor();
  if (rep == nullptr) return;
  Primeraka(kaoPrimeraka(m_txtPrimeraka->text()));
  rep->stampajDokument(TekuciStampac());
}

void frmPrint::tajmer() {
  IzvorStampe* rep = izvor();
  if (rep != nullptr && rep->radi()) {
    m_lblStrana->setText(QStringLiteral("Ispis strane: %1").arg(rep->trenutnaStrana()));
    m_lblStrana->show();
    return;
  }
  vratiDugmeStampaca();
  Zatvori();
}

}  // namespace orsek
