#pragma once

#include <QString>

#include <functional>

// The windows and work the upkeep of companies, years and backups hands over
// to while it runs. What it asks or tells the user, and the failures it
// meets, go to the answers (foundation/PitanjaKorisniku.h) its caller hands
// in; these are the neighbours around it. The start-up joins the windows
// (see database/prozori/OdrzavanjeBaza.h); tests give their own. An empty
// hook is passed by.

namespace orsek {

class Napredak;

struct SusediOdrzavanja {
  /// The company master-record window for a client, the year whose database
  /// receives the copy, and whether the client is being created.
  std::function<void(const QString& sifra, const QString& godina, bool novi)> podaciFirme;
  /// Sets the main window's caption and company label after a change of year.
  std::function<void(const QString& naslov, const QString& nazivKnjige)> naslovGlavnogProzora;
  /// Told before long work (the copy of a year's database) starts, so that
  /// the window can repaint; none: nobody is told.
  Napredak* napredak = nullptr;
};

}  // namespace orsek
