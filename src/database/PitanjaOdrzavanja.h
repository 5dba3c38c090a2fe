#pragma once

#include "foundation/SystemMessage.h"

#include <QString>

#include <functional>

// What the upkeep of companies, years and backups asks of the user and of
// the windows around it, and where it hands the failures it meets: the
// upkeep never shows anything itself. The window that starts an operation
// gives the hooks (the upkeep's windows fill them, see
// database/prozori/ProzoriOdrzavanja.h); tests give their answers instead.
// An empty hook shows nothing: a question gets no button, an input box is
// cancelled and a notice is dropped; a failure goes to the program's error
// report (foundation/ErrorReport.h), which logs it.

namespace orsek {

class Napredak;
struct GreskaPostupka;

struct PitanjaOdrzavanja {
  /// A message or question (text, style, title) → the answer (vbYes, vbNo, vbOK).
  std::function<int(const QString& tekst, int stil, const QString& naslov)> poruka;
  /// An input box (prompt, title, proposal) → the answer; empty when cancelled.
  std::function<QString(const QString& prompt, const QString& naslov, const QString& predlog)> unos;
  /// The company master-record window for a client, the year whose database
  /// receives the copy, and whether the client is being created.
  std::function<void(const QString& sifra, const QString& godina, bool novi)> podaciFirme;
  /// Sets the main window's caption and company label after a change of year.
  std::function<void(const QString& naslov, const QString& nazivKnjige)> naslovGlavnogProzora;
  /// A failure of the program's own, or of the database, that the upkeep
  /// met → the error report.
  std::function<void(const GreskaPostupka& greska)> greska;
  /// A notice the user only reads (icon, title, text).
  std::function<void(MessageIcon ikona, const QString& naslov, const QString& tekst)> obavestenje;
  /// Told before long work (the copy of a year's database) starts, so that
  /// the window can repaint; none: nobody is told.
  Napredak* napredak = nullptr;

  /// `poruka`, or 0 (no button pressed).
  int pitaj(const QString& tekst, int stil, const QString& naslov) const;
  /// `unos`, or empty (cancelled).
  QString unesi(const QString& prompt, const QString& naslov, const QString& predlog) const;
  /// `greska`, or the program's error report.
  void prijavi(const GreskaPostupka& greska) const;
  /// `obavestenje`, or nothing.
  void obavesti(MessageIcon ikona, const QString& naslov, const QString& tekst) const;
};

}  // namespace orsek
