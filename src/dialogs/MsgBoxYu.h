#pragma once

#include <QDialog>
#include <QString>

#include <array>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace orsek {

/// The four pictures of the message window, numbered as in its image list.
enum class MsgBoxIcon { Critical = 1, Question = 2, Exclamation = 3, Information = 4 };

/// What a style number asks of the message window.
struct MsgBoxStyle {
  /// Result code of buttons 0, 1 and 2 (top to bottom); 0 for a hidden button.
  std::array<int, 3> codes{};
  MsgBoxIcon icon = MsgBoxIcon::Information;
  /// Index of the button that takes the focus. It may name a hidden button
  /// (style 256 with one button); then the window gives the focus to nobody.
  int defaultButton = 0;
};

/// Decodes a style (button set + icon + default button, the sums that the
/// standard message box takes) into the window's buttons, icon and default
/// button. Without an icon part, or with one beyond the four pictures, the
/// information picture is used. A button set beyond 0 to 5 is no caller's
/// and gives the lone "U redu" button, so the window can still be closed.
MsgBoxStyle decodeMsgBoxStyle(int style);

/// Splits the caller's own captions at ';' into the captions of buttons 0 to
/// 2; text after a third ';' is dropped, missing captions are empty.
std::array<QString, 3> splitOwnCaptions(const QString& tekst);

/// The Montenegrin caption of a result code 1 to 7 ("U redu" ... "Ne");
/// empty for any other code.
QString defaultCaption(int code);

/// The captions that buttons 0 to 2 show: the own caption of the same index
/// when it is not empty, else the default caption of the button's code;
/// empty for a hidden button.
std::array<QString, 3> buttonCaptions(const MsgBoxStyle& style, const std::array<QString, 3>& own);

/// The program's own message window: Montenegrin or caller-chosen captions on
/// up to three buttons, a letter key presses the first button whose caption
/// begins with it, Enter presses the focused button and Esc the last shown
/// one. A prompt longer than the box scrolls in a read-only box in its
/// place. It also serves as a multi-line input box.
class MsgBoxYu : public QDialog {
  Q_OBJECT

 public:
  explicit MsgBoxYu(QWidget* parent = nullptr);

  /// Shows the window modally as a message box and returns the result code
  /// of the button pressed (1 OK ... 7 No). Buttons is a style as decoded by
  /// decodeMsgBoxStyle; an empty Title gives the program title; tekst holds
  /// the own captions separated by ';'.
  int Prikaz(const QString& Prompt, int Buttons, const QString& Title, const QString& tekst);

  /// Shows the window modally as an input box filled with Default and
  /// returns the text when "U redu" closed it, else (Odustani, Esc) Default.
  /// "U redu" stays disabled until the text has been changed.
  QString Unos(const QString& Prompt, const QString& Title, const QString& Default = {});

  /// Esc and closing the window press the cancel button, never bypass it.
  void reject() override;

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void ucitaj(const QString& Prompt, const QString& Title);
  /// A prompt longer than the box shows in a read-only box that scrolls.
  void dugTekst(const QString& Prompt);
  void RasporediDugmad(int Buttons, const std::array<QString, 3>& own);
  void postaviIkonu(MsgBoxIcon icon);
  void pritisni(int index);
  bool pritisniSlovo(int key);
  void naAktivaciji();
  int prikaziModalno();

  QLabel* m_imgIkona = nullptr;
  QLabel* m_lblPrompt = nullptr;
  QPlainTextEdit* m_txtTekst = nullptr;
  QPlainTextEdit* m_txtPoruka = nullptr;  ///< a prompt too long for the box, scrolling
  std::array<QPushButton*, 3> m_button{};
  QFrame* m_line1 = nullptr;
  QLabel* m_label1 = nullptr;

  std::array<int, 3> m_kodovi{};
  QPushButton* m_otkazi = nullptr;
  int m_podrazumijevano = 0;
  int m_rezultat = 0;
  bool m_pratiUnos = false;
  QString m_tekst;
};

}  // namespace orsek
