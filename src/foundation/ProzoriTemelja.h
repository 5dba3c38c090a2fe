#pragma once

// The windows that the headless parts of the foundation ask for: a message,
// a question, the status line, a busy bar, the company chooser, a file or a
// line of text asked of the user, the login windows. Each program's main()
// puts the shared windows in place with one call (UgradiProzore); without
// them, or without a GUI application, each hook is empty and its caller goes
// on without the user (a message goes to standard error, a question is
// answered by no button).

#include "foundation/Credentials.h"
#include "foundation/OtvoriKnj.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/SystemMessage.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace orsek {

class Napredak;

struct ProzoriTemelja {
  /// A message with an OK button: what showSystemMessage shows when no
  /// handler of its own is set. False when there was no window to show it in.
  std::function<bool(MessageIcon icon, const QString& title, const QString& text)> poruka;
  /// The program's message window asking a question (see Poruka).
  std::function<int(const QString& prompt, int style, const QString& title, const QString& captions)> pitanje;
  /// Writes the main window's status line, when the main window has one.
  std::function<void(const QString& tekst)> statusnaLinija;
  /// A busy bar saying what the program waits for, shown as long as the
  /// returned object lives; null when the program has no window to show it in.
  std::function<std::unique_ptr<Napredak>(const QString& opis)> cekanje;
  /// A progress bar with a Stop button for work that can be stopped, shown
  /// as long as the returned object lives; null without a window.
  std::function<std::unique_ptr<Napredak>(const QString& opis)> napredakSaPrekidom;
  /// Repaints the windows during a wait (user input stays queued).
  std::function<void()> korak;
  /// The company and year chooser window.
  PrikazIzboraKnjige izborKnjige;
  /// Opens a file or a web address with the program the desktop gives it;
  /// false when none opened it.
  std::function<bool(const QUrl& adresa)> otvoriAdresu;
  /// Closes the program's open windows (see ZatvoriForme).
  std::function<void(bool zadrzi)> zatvoriForme;
  /// Asks for one line of text with a proposal; nullopt when cancelled.
  std::function<std::optional<QString>(const QString& naslov, const QString& pitanje, const QString& predlog)>
      unosTeksta;
  /// Asks for a file to open: caption, starting folder, filter; nullopt when cancelled.
  std::function<std::optional<QString>(const QString& naslov, const QString& folder, const QString& filter)> izborFajla;
  /// Asks for a folder: caption, starting folder; nullopt when cancelled.
  std::function<std::optional<QString>(const QString& naslov, const QString& folder)> izborFoldera;
  /// Asks for a file to save (see PitanjaKorisniku::izaberiFajlZaSnimanje);
  /// nullopt when cancelled.
  std::function<std::optional<QString>(const QString& naslov, const QString& predlog, const QString& filter)>
      izborFajlaZaSnimanje;
  /// The login window: a user's name and password under a title; nullopt
  /// when cancelled.
  std::function<std::optional<Credentials>(const QString& naslov)> prijava;
  /// The first administrator's window: name and password typed twice;
  /// nullopt when cancelled.
  std::function<std::optional<Credentials>(const QString& naslov)> prviAdministrator;
  /// The payroll database chooser (see PitanjaKorisniku::izaberiBazuPlata);
  /// what it asks on the way goes to `pitanja`.
  std::function<std::optional<IzabranaBaza>(const QString& folder, bool imenovana, PitanjaKorisniku& pitanja)>
      izborBazePlata;
  /// The server login window (see PitanjaKorisniku::prijaviNaServer); what
  /// it tells on the way goes to `pitanja`.
  std::function<PrijavaNaServer(const QString& server, const QString& baza, const QString& korisnik,
                                const QString& razlog, PitanjaKorisniku& pitanja)>
      prijavaNaServer;
};

/// The hooks to set; the program's windows fill them once, at the start of
/// main() (see UgradiProzore).
ProzoriTemelja& gProzoriTemelja();

/// Whether the program runs as a GUI application, so that a window can be
/// shown at all; false before the application exists and in a program
/// without windows (the demo maker, a child process of the tests).
bool ProgramImaProzore();

/// The hooks to call: those set while a GUI application runs, and empty ones
/// otherwise, so that a program without windows (the demo maker, a child
/// process of the tests) gets every hook's safe default instead of a window
/// it cannot show.
const ProzoriTemelja& DostupniProzori();

/// The progress bar with a Stop button for the work `opis` names, or null
/// when the program has no window to show it in (the work then runs to its end).
std::unique_ptr<Napredak> NapredakSaPrekidom(const QString& opis);

/// Writes the status line of the main window when there is one.
void PrikaziStatus(const QString& tekst);

/// Closes the program's open windows when it has any (see ZatvoriForme).
void ZatvoriOtvoreneProzore(bool zadrzi);

/// Opens a file or a web address with the program the desktop gives it;
/// false when none opened it or the program has no desktop to ask.
bool OtvoriAdresu(const QUrl& adresa);

}  // namespace orsek
