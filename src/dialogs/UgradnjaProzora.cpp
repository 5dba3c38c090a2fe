// Puts the shared windows in the places where the headless foundation asks
// for them (ProzoriTemelja).

#include "dialogs/UgradnjaProzora.h"

#include "dialogs/DijalogSlanja.h"
#include "dialogs/FirstAdminDialog.h"
#include "dialogs/FormHelpers.h"
#include "dialogs/GlavniProzor.h"
#include "dialogs/LoginDialog.h"
#include "dialogs/MsgBoxYu.h"
#include "dialogs/RadUToku.h"
#include "dialogs/UklapanjeUEkran.h"
#include "dialogs/frmKnj.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/ProzoriTemelja.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace orsek {
namespace {

// Each known icon returns from the switch. None, and a value outside the enumeration, fall out of
// it to NoIcon. There is no default label, so a compiler can warn when a new icon is left
// unhandled.
QMessageBox::Icon toQtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Critical:
      return QMessageBox::Critical;
    case MessageIcon::Question:
      return QMessageBox::Question;
    case MessageIcon::Exclamation:
      return QMessageBox::Warning;
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// The login window, the way the program asks.
std::optional<Credentials> PitajPrijavu(const QString& title) {
  LoginDialog dialog(title);
  // No value means the user gave up, which the caller can tell from a name or password left empty.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Both texts are taken before the dialog is told to clear its password, so these two steps must
  // keep their order.
  Credentials typed{dialog.name(), dialog.password()};
  dialog.clearPassword();
  return typed;
}

// The first administrator's window.
std::optional<Credentials> PitajPrvogAdministratora(const QString& title) {
  FirstAdminDialog dialog(title);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  Credentials typed{dialog.name(), dialog.password()};
  dialog.clearPasswords();
  return typed;
}

}  // namespace

// The hooks capture nothing and look up the active window when they are called, so they can be set
// before any window exists. A second call would merely assign the same hooks again.
void UgradiProzore() {
  UklapajProzoreUEkran();
  ProzoriTemelja& p = gProzoriTemelja();
  p.poruka = [](MessageIcon icon, const QString& title, const QString& text) {
    // False tells the caller that nobody saw the message; true comes back once the user has closed
    // the box.
    if (!ProgramImaProzore()) return false;
    QMessageBox box(toQtIcon(icon), title, text, QMessageBox::Ok);
    box.exec();
    return true;
  };
  p.pitanje = [](const QString& prompt, int style, const QString& title, const QString& captions) {
    // Owned by the window that asks, so the message stays over it and out of
    // the task bar.
    MsgBoxYu box(QApplication::activeWindow());
    return box.Prikaz(prompt, style, title, captions);
  };
  p.statusnaLinija = [](const QString& tekst) {
    // Without a status panel the text is dropped.
    if (gStatusPanel) gStatusPanel->setText(tekst);
  };
  // The caller owns the bar: destroying it hides the bar and restores the pointer. Without windows
  // the result is null, so it must be tested before use.
  p.cekanje = [](const QString& opis) -> std::unique_ptr<Napredak> {
    if (!ProgramImaProzore()) return nullptr;
    return std::make_unique<RadUToku>(QApplication::activeWindow(), opis);
  };
  // Like cekanje, but trazenPrekid() on the result can turn true. The command list is empty
  // because the hook does not know which command started the work, so none is disabled.
  p.napredakSaPrekidom = [](const QString& opis) -> std::unique_ptr<Napredak> {
    if (!ProgramImaProzore()) return nullptr;
    return std::make_unique<RadUToku>(QApplication::activeWindow(), opis, QList<QObject*>{},
                                      RadUToku::Prekid::Dugmetom);
  };
  // Works without a progress bar, as korak() is static.
  p.korak = [] { RadUToku::korak(); };
  p.izborKnjige = [](const QString& sqlStr, const QVariantList& parametri, const QString& strKnj) {
    frmKnj prozor(QApplication::activeWindow());
    prozor.Prikaz(sqlStr, parametri, strKnj);
    // The answer is copied out of the window's fields while the window still exists; it is
    // destroyed on return.
    return IshodIzboraKnjige{prozor.OK, prozor.Knjigovodstvo, prozor.KonekcijaGod};
  };
  p.otvoriAdresu = [](const QUrl& adresa) { return QDesktopServices::openUrl(adresa); };
  p.zatvoriForme = [](bool zadrzi) {
    if (ProgramImaProzore()) ZatvoriForme(zadrzi);
  };
  p.unosTeksta = [](const QString& naslov, const QString& pitanje, const QString& predlog) -> std::optional<QString> {
    bool ok = false;
    const QString odgovor =
        QInputDialog::getText(QApplication::activeWindow(), naslov, pitanje, QLineEdit::Normal, predlog, &ok);
    // The flag, not the text, tells whether the user cancelled: OK on an empty box returns an
    // empty string, Cancel returns no value.
    if (!ok) return std::nullopt;
    return odgovor;
  };
  p.izborFajla = [](const QString& naslov, const QString& folder, const QString& filter) -> std::optional<QString> {
    // Opened without a parent, unlike the other choosers here. ReadOnly keeps Qt's own file dialog
    // from renaming, deleting or creating anything while a file is picked.
    const QString file = QFileDialog::getOpenFileName(nullptr, naslov, folder, filter, nullptr, QFileDialog::ReadOnly);
    // Qt reports a cancelled choice as an empty path, which becomes no value here and in the two
    // choosers below.
    if (file.isEmpty()) return std::nullopt;
    return file;
  };
  p.izborFoldera = [](const QString& naslov, const QString& folder) -> std::optional<QString> {
    const QString izabran = QFileDialog::getExistingDirectory(QApplication::activeWindow(), naslov, folder);
    if (izabran.isEmpty()) return std::nullopt;
    return izabran;
  };
  p.izborFajlaZaSnimanje = [](const QString& naslov, const QString& predlog,
                              const QString& filter) -> std::optional<QString> {
    const QString file = IzborFajlaZaSnimanje(QApplication::activeWindow(), naslov, predlog, filter);
    if (file.isEmpty()) return std::nullopt;
    return file;
  };
  p.prijava = PitajPrijavu;
  p.prviAdministrator = PitajPrvogAdministratora;
}

}  // namespace orsek
