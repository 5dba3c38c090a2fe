/*
 * Shows one fixed-size window either as a message box or as an input box. Each showing starts by
 * resetting the widgets and the state left from the last one, then lays out the prompt and the
 * buttons and runs a modal loop. Mouse clicks, letter keys, Enter and Esc all end in a button
 * click, which stores that button's result code and closes the window. The free functions above
 * the class turn a style number and the caller's captions into codes and texts without touching
 * any widget.
 */
#include "dialogs/MsgBoxYu.h"

#include "foundation/Paths.h"
#include "foundation/Poruka.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace orsek {
namespace {

// The window was drawn in twips; 15 of them make a pixel on a normal screen.
constexpr int px(int twips) {
  // Integer division drops a remainder, so sizes should be multiples of 15: the window's 6585 by
  // 3390 twips become 439 by 226 pixels.
  return twips / 15;
}

const QColor kPozadina(255, 224, 192);
const QColor kPodnozje(192, 64, 0);

// Prompt label as drawn, and its upper strip that keeps the prompt when the
// input box takes the rest.
constexpr int kPromptLeft = 360;
constexpr int kPromptTop = 600;
constexpr int kPromptWidth = 4455;
constexpr int kPromptHeight = 2415;
constexpr int kPromptStrip = 600;

constexpr std::array<int, 3> kButtonTop{600, 1080, 1560};

// The size is fractional because the window uses 9.75 and 8.25 points, which the integer
// setPointSize could not hold.
QFont fontOf(const QString& family, qreal points, bool bold = false) {
  QFont f(family);
  f.setPointSizeF(points);
  f.setBold(bold);
  return f;
}

}  // namespace

// Peels the parts off from the largest down, each step leaving the remainder for the next. Style
// 292 gives default button 1 (292 / 256) and leaves 36; 36 / 16 gives icon 2, the question mark,
// and leaves 4, the Yes/No set.
MsgBoxStyle decodeMsgBoxStyle(int style) {
  MsgBoxStyle result;
  if (style >= 256) {
    result.defaultButton = style / 256;
    style %= 256;
  }
  int iconIndex = 0;
  if (style > 5) {
    iconIndex = style / 16;
    style %= 16;
  }
  // The range check must precede the cast: the quotient can reach 15, and a value outside the four
  // pictures leaves the information icon in place.
  if (iconIndex >= 1 && iconIndex <= 4) result.icon = static_cast<MsgBoxIcon>(iconIndex);

  switch (style) {
    case vbOKCancel:
      result.codes = {vbOK, vbCancel, 0};
      break;
    case vbAbortRetryIgnore:
      result.codes = {vbAbort, vbRetry, vbIgnore};
      break;
    case vbYesNoCancel:
      result.codes = {vbYes, vbNo, vbCancel};
      break;
    case vbYesNo:
      result.codes = {vbYes, vbNo, 0};
      break;
    case vbRetryCancel:
      result.codes = {vbRetry, vbCancel, 0};
      break;
    default:
      result.codes = {vbOK, 0, 0};
      break;
  }
  return result;
}

std::array<QString, 3> splitOwnCaptions(const QString& tekst) {
  std::array<QString, 3> own;
  if (tekst.isEmpty()) return own;
  const QStringList parts = tekst.split(QLatin1Char(';'));
  // Empty parts keep their place, so "Da;;Ne" fills captions 0 and 2 and leaves 1 empty for the
  // default caption.
  for (qsizetype i = 0; i < parts.size() && i < 3; ++i) own[i] = parts[i];
  return own;
}

QString defaultCaption(int code) {
  switch (code) {
    case vbOK:
      return QStringLiteral("U redu");
    case vbCancel:
      return QStringLiteral("Odustani");
    case vbAbort:
      return QStringLiteral("Prekini");
    case vbRetry:
      return QStringLiteral("Ponovi");
    case vbIgnore:
      return QStringLiteral("Ignorisi");
    case vbYes:
      return QStringLiteral("Da");
    case vbNo:
      return QStringLiteral("Ne");
    default:
      return {};
  }
}

std::array<QString, 3> buttonCaptions(const MsgBoxStyle& style, const std::array<QString, 3>& own) {
  std::array<QString, 3> captions;
  for (int i = 0; i < 3; ++i) {
    // An own caption never brings up a button that the style hides.
    if (style.codes[i] == 0) continue;
    captions[i] = own[i].isEmpty() ? defaultCaption(style.codes[i]) : own[i];
  }
  return captions;
}

// CustomizeWindowHint with only the title hint asks for a title bar without a close button, so the
// answer comes from the buttons or the keyboard.
MsgBoxYu::MsgBoxYu(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setFixedSize(px(6585), px(3390));
  setSizeGripEnabled(false);
  QPalette pozadina = palette();
  pozadina.setColor(QPalette::Window, kPozadina);
  setPalette(pozadina);
  setAutoFillBackground(true);

  m_imgIkona = new QLabel(this);
  m_imgIkona->setObjectName(QStringLiteral("imgIkona"));
  m_imgIkona->setGeometry(px(120), px(0), px(735), px(615));
  m_imgIkona->setAlignment(Qt::AlignCenter);

  m_lblPrompt = new QLabel(this);
  m_lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
  m_lblPrompt->setTextFormat(Qt::PlainText);
  m_lblPrompt->setWordWrap(true);
  m_lblPrompt->setMargin(2);
  m_lblPrompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_lblPrompt->setFont(fontOf(QStringLiteral("Verdana"), 9.75));
  QPalette prompt = m_lblPrompt->palette();
  // An auto-filled label paints its background with the Window colour, so the Base colour is
  // copied there to make the prompt look like a text field.
  prompt.setColor(QPalette::Window, prompt.color(QPalette::Base));
  m_lblPrompt->setPalette(prompt);

  m_txtTekst = new QPlainTextEdit(this);
  m_txtTekst->setObjectName(QStringLiteral("txtTekst"));
  m_txtTekst->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_txtTekst->setFont(fontOf(QStringLiteral("MS Sans Serif"), 9.75));
  m_txtTekst->installEventFilter(this);
  connect(m_txtTekst, &QPlainTextEdit::textChanged, this, [this] {
    // Text set by the program also raises textChanged. Unos fills the box while this flag is off,
    // so only later changes enable the button and are kept in m_tekst.
    if (!m_pratiUnos) return;
    m_button[0]->setEnabled(true);
    m_tekst = m_txtTekst->toPlainText();
  });

  m_txtPoruka = new QPlainTextEdit(this);
  m_txtPoruka->setObjectName(QStringLiteral("txtPoruka"));
  m_txtPoruka->setReadOnly(true);
  m_txtPoruka->setFont(m_lblPrompt->font());
  m_txtPoruka->hide();

  for (int i = 0; i < 3; ++i) {
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("Button%1").arg(i));
    button->setGeometry(px(5040), px(kButtonTop[i]), px(1455), px(375));
    button->installEventFilter(this);
    // The index is captured by value, since the loop variable is gone by the time a click arrives.
    connect(button, &QPushButton::clicked, this, [this, i] { pritisni(i); });
    m_button[i] = button;
  }

  // A vertical line 3 wide, centred on its x as the window was drawn.
  m_line1 = new QFrame(this);
  m_line1->setObjectName(QStringLiteral("Line1"));
  m_line1->setGeometry(px(4920) - 1, px(0), 3, px(3240));
  QPalette linija = m_line1->palette();
  linija.setColor(QPalette::Window, linija.color(QPalette::WindowText));
  m_line1->setPalette(linija);
  m_line1->setAutoFillBackground(true);

  m_label1 = new QLabel(QStringLiteral("Orsek — obračun zarada"), this);
  m_label1->setObjectName(QStringLiteral("Label1"));
  m_label1->setGeometry(px(0), px(3120), px(6615), px(255));
  m_label1->setAlignment(Qt::AlignCenter);
  m_label1->setFrameShape(QFrame::Box);
  m_label1->setFont(fontOf(QStringLiteral("MS Sans Serif"), 8.25, true));
  QPalette podnozje = m_label1->palette();
  podnozje.setColor(QPalette::Window, kPodnozje);
  podnozje.setColor(QPalette::WindowText, Qt::white);
  m_label1->setPalette(podnozje);
  m_label1->setAutoFillBackground(true);
  // The footer is drawn before the line so that it covers the line's foot.
  m_label1->raise();
}

// The order matters: ucitaj gives the prompt label its full size, which dugTekst measures against,
// and it hides all buttons and clears the codes before RasporediDugmad shows those of this style.
int MsgBoxYu::Prikaz(const QString& Prompt, int Buttons, const QString& Title, const QString& tekst) {
  ucitaj(Prompt, Title);
  dugTekst(Prompt);
  RasporediDugmad(Buttons, splitOwnCaptions(tekst));
  return prikaziModalno();
}

QString MsgBoxYu::Unos(const QString& Prompt, const QString& Title, const QString& Default) {
  ucitaj(Prompt, Title);

  const QRect prompt(px(kPromptLeft), px(kPromptTop), px(kPromptWidth), px(kPromptHeight));
  // The 161-pixel prompt area is split: the label keeps the top 40 pixels and the input box gets
  // the 121 below. This replaces the geometry set by ucitaj, which restores the label's at the
  // next showing.
  m_txtTekst->setGeometry(prompt.adjusted(0, px(kPromptStrip), 0, 0));
  m_lblPrompt->setGeometry(prompt.x(), prompt.y(), prompt.width(), px(kPromptStrip));
  m_lblPrompt->setFrameShape(QFrame::NoFrame);
  m_lblPrompt->setAutoFillBackground(false);
  m_txtTekst->setPlainText(Default);
  m_txtTekst->show();
  m_tekst = Default;

  m_kodovi = {vbOK, vbCancel, 0};
  m_button[0]->setText(defaultCaption(vbOK));
  m_button[0]->setEnabled(false);
  m_button[0]->setDefault(true);
  m_button[0]->show();
  m_button[1]->setText(defaultCaption(vbCancel));
  m_button[1]->show();
  m_otkazi = m_button[1];
  // Button 0 is still disabled at first, so naAktivaciji passes it over and focuses the input box
  // with its text selected. Once the text has changed, a return to the window focuses the button
  // instead.
  m_podrazumijevano = 0;

  m_pratiUnos = true;
  const int rezultat = prikaziModalno();
  m_pratiUnos = false;
  return rezultat == vbOK ? m_tekst : Default;
}

void MsgBoxYu::reject() {
  // Going through click() lets pritisni store the button's code before the loop ends. Before the
  // first showing there is no cancel button and the call does nothing.
  if (m_otkazi != nullptr) m_otkazi->click();
}

bool MsgBoxYu::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) naAktivaciji();
  return QDialog::event(e);
}

bool MsgBoxYu::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, e);
  const auto* key = static_cast<QKeyEvent*>(e);

  if (watched == m_txtTekst) {
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // The box is multi-line, yet Enter belongs to "U redu" as in every other
    // input box of the program; a new line takes Ctrl or Shift with Enter.
    if (key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
      m_txtTekst->insertPlainText(QStringLiteral("\n"));
    } else if (m_button[0]->isEnabled()) {
      m_button[0]->click();
    }
    // Enter is swallowed even while the button is disabled, so it never reaches the box as a new
    // line.
    return true;
  }

  // The letter is the key's, whatever the Shift key says.
  const bool naDugmetu = std::find(m_button.begin(), m_button.end(), watched) != m_button.end();
  // Combinations with Ctrl, Alt or another modifier are left to their normal handling.
  const bool samoSlovo = (key->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier;
  if (naDugmetu && samoSlovo) return pritisniSlovo(key->key());
  return false;
}

void MsgBoxYu::ucitaj(const QString& Prompt, const QString& Title) {
  // Zero is no button's code, so it marks a showing that ended without a press.
  m_rezultat = 0;
  m_kodovi = {};
  m_otkazi = nullptr;
  m_pratiUnos = false;

  m_lblPrompt->setGeometry(px(kPromptLeft), px(kPromptTop), px(kPromptWidth), px(kPromptHeight));
  m_lblPrompt->setFrameStyle(QFrame::Box | QFrame::Plain);
  m_lblPrompt->setAutoFillBackground(true);
  m_lblPrompt->setText(Prompt);
  m_lblPrompt->show();
  m_txtPoruka->hide();
  m_txtTekst->hide();
  m_txtTekst->setGeometry(px(kPromptLeft), px(1140), px(kPromptWidth), px(1875));
  for (QPushButton* button : m_button) {
    button->hide();
    button->setEnabled(true);
    button->setDefault(false);
    button->setText({});
  }

  setWindowTitle(Title.isEmpty() ? programTitle() : Title);
  postaviIkonu(MsgBoxIcon::Information);
}

void MsgBoxYu::dugTekst(const QString& Prompt) {
  const QRect mesto = m_lblPrompt->contentsRect().adjusted(m_lblPrompt->margin(), m_lblPrompt->margin(),
                                                           -m_lblPrompt->margin(), -m_lblPrompt->margin());
  // The rectangle limits the width for wrapping but not the height, so the result grows past it
  // when the text is too long. The frame and the margin are taken off first, as the label loses
  // that space too.
  const QRect tekst = m_lblPrompt->fontMetrics().boundingRect(mesto, Qt::TextWordWrap, Prompt);
  if (tekst.height() <= mesto.height()) return;
  m_txtPoruka->setGeometry(m_lblPrompt->geometry());
  m_txtPoruka->setPlainText(Prompt);
  m_txtPoruka->show();
  m_lblPrompt->hide();
}

void MsgBoxYu::RasporediDugmad(int Buttons, const std::array<QString, 3>& own) {
  const MsgBoxStyle style = decodeMsgBoxStyle(Buttons);
  const std::array<QString, 3> captions = buttonCaptions(style, own);
  m_podrazumijevano = style.defaultButton;
  m_kodovi = style.codes;
  for (int i = 0; i < 3; ++i) {
    if (m_kodovi[i] == 0) continue;
    m_button[i]->show();
    m_button[i]->setEnabled(true);
    m_button[i]->setText(captions[i]);
    // Each shown button in turn becomes the cancel button, so Esc ends up
    // on the last one: "Odustani" or "Ne" wherever a box has them.
    m_otkazi = m_button[i];
  }
  postaviIkonu(style.icon);
}

void MsgBoxYu::postaviIkonu(MsgBoxIcon icon) {
  QStyle::StandardPixmap slika = QStyle::SP_MessageBoxInformation;
  switch (icon) {
    case MsgBoxIcon::Critical:
      slika = QStyle::SP_MessageBoxCritical;
      break;
    case MsgBoxIcon::Question:
      slika = QStyle::SP_MessageBoxQuestion;
      break;
    case MsgBoxIcon::Exclamation:
      slika = QStyle::SP_MessageBoxWarning;
      break;
    case MsgBoxIcon::Information:
      break;
  }
  const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  // The picture comes from the current style and so follows the platform's look and its message
  // box icon size.
  m_imgIkona->setPixmap(style()->standardIcon(slika, nullptr, this).pixmap(size, size));
}

void MsgBoxYu::pritisni(int index) {
  // The code is stored before done() ends the loop, because prikaziModalno returns this field and
  // not the value of exec().
  m_rezultat = m_kodovi[index];
  done(m_rezultat);
}

// Key codes of letters equal the capitals A to Z and the comparison is case-sensitive, so a
// caption must begin with such a capital to be reached. The topmost match wins: among "Prekini",
// "Ponovi" and "Ignorisi", P presses "Prekini".
bool MsgBoxYu::pritisniSlovo(int key) {
  if (key < Qt::Key_A || key > Qt::Key_Z) return false;
  const QChar slovo{char16_t(key)};
  for (int i = 0; i < 3; ++i) {
    if (m_kodovi[i] != 0 && m_button[i]->text().startsWith(slovo)) {
      m_button[i]->click();
      return true;
    }
  }
  return false;
}

void MsgBoxYu::naAktivaciji() {
  // Each time the window comes back to the front the answer suggested by the
  // caller takes the focus again, so a stray Enter gives that answer.
  const bool imaDugme = m_podrazumijevano >= 0 && m_podrazumijevano < 3;
  if (imaDugme && m_button[m_podrazumijevano]->isVisible() && m_button[m_podrazumijevano]->isEnabled()) {
    m_button[m_podrazumijevano]->setFocus(Qt::ActiveWindowFocusReason);
  } else if (m_txtTekst->isVisible() && m_txtTekst->isEnabled()) {
    m_txtTekst->selectAll();
    m_txtTekst->setFocus(Qt::ActiveWindowFocusReason);
  }
}

int MsgBoxYu::prikaziModalno() {
  const QScreen* ekran = QGuiApplication::primaryScreen();
  // Subtracting the window's own centre turns the screen's centre into a top-left corner: on a
  // free area of 1920 by 1080 at the origin, (959, 539) less (219, 112) gives (740, 427).
  if (ekran != nullptr) move(ekran->availableGeometry().center() - rect().center());
  exec();
  return m_rezultat;
}

}  // namespace orsek
