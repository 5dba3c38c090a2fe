#pragma once

#include <QString>

namespace orsek {

// Style numbers of a message, as the standard message box knows them: one
// button set, plus one icon, plus one default button.
constexpr int vbOKOnly = 0;
constexpr int vbOKCancel = 1;
constexpr int vbAbortRetryIgnore = 2;
constexpr int vbYesNoCancel = 3;
constexpr int vbYesNo = 4;
constexpr int vbRetryCancel = 5;

constexpr int vbCritical = 16;
constexpr int vbQuestion = 32;
constexpr int vbExclamation = 48;
constexpr int vbInformation = 64;

constexpr int vbDefaultButton1 = 0;
constexpr int vbDefaultButton2 = 256;
constexpr int vbDefaultButton3 = 512;

// Result codes: which button closed the message.
constexpr int vbOK = 1;
constexpr int vbCancel = 2;
constexpr int vbAbort = 3;
constexpr int vbRetry = 4;
constexpr int vbIgnore = 5;
constexpr int vbYes = 6;
constexpr int vbNo = 7;

/// Asks the user through the program's own message window and returns the
/// result code of the button pressed (vbOK ... vbNo). The style is a sum of
/// the constants above; an empty title gives the program title; captions,
/// when not empty, name buttons 0 to 2 in order, separated by ';' (an empty
/// part keeps the Montenegrin default caption of that button). Reports no
/// failure of its own. A program without windows tells the prompt on
/// standard error and gets 0: no button was pressed.
int Poruka(const QString& prompt, int style, const QString& title = {}, const QString& captions = {});

}  // namespace orsek
