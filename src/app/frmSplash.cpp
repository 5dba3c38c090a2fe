#include "app/frmSplash.h"

#include "foundation/PrateciProgrami.h"

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVersionNumber>

namespace orsek {
namespace {

// Twips of the window's layout to pixels at 96 dots per inch.
constexpr int px(int twips) {
  return twips / 15;
}

// A surface that takes the clicks made on it and does nothing with them, so
// they do not reach the window behind it.
class Tiho : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void mousePressEvent(QMouseEvent* d) override { d->accept(); }
  void mouseReleaseEvent(QMouseEvent* d) override { d->accept(); }
  void mouseDoubleClickEvent(QMouseEvent* d) override { d->accept(); }
};

// The program's banner: its name on a band of the program's colours.
class Baner : public Tiho {
 public:
  using Tiho::Tiho;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient boja(0, 0, width(), height());
    boja.setColorAt(0, QColor(0x1f, 0x3a, 0x5f));
    boja.setColorAt(1, QColor(0x3f, 0x7c, 0x8c));
    p.fillRect(rect(), boja);
    p.setPen(QColor(0xf2, 0xc1, 0x4e));
    for (int i = 0; i < 4; ++i) p.drawLine(width() - 150 + i * 30, height(), width() - 90 + i * 30, 0);
    QFont naziv(QStringLiteral("DejaVu Sans"), 26, QFont::Bold);
    p.setFont(naziv);
    p.setPen(Qt::white);
    p.drawText(rect().adjusted(18, 0, 0, -14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Orsek"));
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    p.drawText(rect().adjusted(20, 0, 0, -12), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("obračun zarada"));
  }
};

// Tahoma in bold at `velicina` points. Where Tahoma is not installed, Qt
// fails to match it and searches for the font it draws instead anew for each
// size made: the font it settles on is asked for once and named directly, so
// both labels show what Tahoma would have shown.
QFont tahoma(int velicina) {
  static const QString rod = QFontInfo(QFont(QStringLiteral("Tahoma"), velicina, QFont::Bold)).family();
  return QFont(rod, velicina, QFont::Bold);
}

QLabel* oznaka(QWidget* roditelj, const char* ime, int levo, int vrh, int sirina, int visina) {
  auto* l = new QLabel(roditelj);
  l->setObjectName(QString::fromLatin1(ime));
  l->setGeometry(px(levo), px(vrh), px(sirina), px(visina));
  return l;
}

}  // namespace

frmSplash::frmSplash(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmSplash"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(px(6780), px(5040));

  auto* slikaVrk = new Baner(this);
  slikaVrk->setObjectName(QStringLiteral("slikaVrk"));
  slikaVrk->setGeometry(0, 0, px(6855), px(1515));

  auto* Line1 = new QFrame(this);
  Line1->setObjectName(QStringLiteral("Line1"));
  Line1->setFrameShape(QFrame::HLine);
  Line1->setGeometry(0, px(1560), px(6800), 2);

  m_fraMainFrame = new QFrame(this);
  m_fraMainFrame->setObjectName(QStringLiteral("fraMainFrame"));
  m_fraMainFrame->setFrameShape(QFrame::Box);
  m_fraMainFrame->setGeometry(px(120), px(1680), px(6540), px(3255));
  m_fraMainFrame->installEventFilter(this);

  auto* picOpis = new Tiho(m_fraMainFrame);
  picOpis->setObjectName(QStringLiteral("picOpis"));
  picOpis->setGeometry(px(240), px(240), px(6135), px(2865));

  m_lblComments = oznaka(picOpis, "lblComments", 120, 120, 5625, 495);
  m_lblComments->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  m_lblComments->setWordWrap(true);

  QLabel* Label2 = oznaka(picOpis, "Label2", 120, 480, 5625, 465);
  Label2->setAlignment(Qt::AlignCenter);
  Label2->setFont(tahoma(14));
  Label2->setText(QStringLiteral("ORSEK"));

  m_lblVersion = oznaka(picOpis, "lblVersion", 120, 960, 3225, 345);
  m_lblVersion->setFont(tahoma(9));

  oznaka(picOpis, "lblZasluge1", 120, 2160, 5625, 300)
      ->setText(QStringLiteral("Obračun zarada za poslodavce u Crnoj Gori"));
  oznaka(picOpis, "lblZasluge2", 120, 2520, 5625, 300)->setText(QStringLiteral("Razvoj: tim programa Orsek"));

  m_Timer1 = new QTimer(this);
  m_Timer1->setObjectName(QStringLiteral("Timer1"));
  m_Timer1->setSingleShot(true);
  connect(m_Timer1, &QTimer::timeout, this, &frmSplash::osvezi);

  // Load: the texts, then the one refresh that paints the window although
  // start-up keeps the thread busy.
  m_lblVersion->setText(tekstVerzije());
  m_lblComments->setText(opisPrograma());
  m_Timer1->start(120);

  if (const QScreen* ekran = QGuiApplication::primaryScreen())
    move(ekran->availableGeometry().center() - rect().center());
}

QString frmSplash::tekstVerzije() {
  const QVersionNumber v = QVersionNumber::fromString(QStringLiteral(ORSEK_VERSION));
  return QStringLiteral("Verzija %1.%2.%3").arg(v.majorVersion()).arg(v.minorVersion()).arg(v.microVersion());
}

QString frmSplash::opisPrograma() {
  return QStringLiteral("Program za obracun zarada, za propise u Crnoj Gori - Evropa sad II");
}

void frmSplash::osvezi() {
  m_Timer1->stop();
  QApplication::processEvents();
  if (isVisible()) {
    naslikajAkoNije();
    QApplication::processEvents();
  }
}

void frmSplash::naslikajAkoNije() {
  if (!m_naslikan) repaint();
}

void frmSplash::showEvent(QShowEvent* dogadjaj) {
  m_naslikan = false;
  QDialog::showEvent(dogadjaj);
}

void frmSplash::paintEvent(QPaintEvent* dogadjaj) {
  QDialog::paintEvent(dogadjaj);
  // Only a paint of the whole window counts: a label repainted alone
  // leaves the rest as it stood.
  if (dogadjaj->rect().contains(rect())) m_naslikan = true;
}

void frmSplash::ukloni() {
  hide();
  deleteLater();
}

void frmSplash::mouseReleaseEvent(QMouseEvent* dogadjaj) {
  if (rect().contains(dogadjaj->position().toPoint())) ukloni();
}

void frmSplash::mouseDoubleClickEvent(QMouseEvent*) {
  ukloni();
}

bool frmSplash::eventFilter(QObject* objekat, QEvent* dogadjaj) {
  if (objekat == m_fraMainFrame) {
    switch (dogadjaj->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        return true;
      case QEvent::MouseButtonRelease:
        hide();
        return true;
      default:
        break;
    }
  }
  return QDialog::eventFilter(objekat, dogadjaj);
}

void frmSplash::Prikaz(std::chrono::milliseconds trajanje) {
  auto* prozor = new frmSplash;
  prozor->show();
  QApplication::processEvents();
  // The window stays for its time; the windows keep painting meanwhile, but
  // no click or key reaches them, so nothing shortens the pause.
  float sekunde = static_cast<float>(trajanje.count()) / 1000.0F;
  Cekaj(sekunde);
  delete prozor;
}

}  // namespace orsek
