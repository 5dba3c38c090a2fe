/*
 * Fills the program's global hooks with this library's windows, so that code below it can open
 * them without depending on it. A press of a chooser button runs its hook; the new-company and
 * new-year hooks open a connection to the system database through naSistemskoj, do the work and
 * update the chooser only when it succeeded. The hooks stay set after PoveziOdrzavanjeBaza
 * returns, so whatever they refer to has to live on.
 */
#include "database/prozori/OdrzavanjeBaza.h"

#include "database/NovaGodina.h"
#include "database/NoviKlijent.h"
#include "database/prozori/OtvoriBazuPlata.h"
#include "database/prozori/frmBackup.h"
#include "database/prozori/frmKorisnici.h"
#include "database/prozori/frmSQLServersLogin.h"
#include "dialogs/frmKnj.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Globals.h"
#include "foundation/Napredak.h"
#include "foundation/ProzoriTemelja.h"
#include "foundation/RadnaBaza.h"

#include <QGuiApplication>

namespace orsek {
namespace {

// Lets the windows repaint once the input box that asked has closed.
class OsvezavanjeProzora : public Napredak {
 public:
  // The step numbers and text are ignored. Pending input is handled along with repaints, so other
  // handlers may run before the work goes on.
  void javi(int, int, const QString&) override { QGuiApplication::processEvents(); }
};

// The chooser's work on a connection of its own to the system database.
template <typename Rad>
void naSistemskoj(const char* oznaka, PitanjaKorisniku& pitanja, Rad&& rad) {
  // The connection ends with this call, so rad must not keep it. Because rad runs before the
  // return, callers may capture their locals by reference.
  Connection sistem(gSysKonekcijaString);
  if (!sistem.open()) {
    pitanja.prijavi(greskaBaze(QLatin1String(oznaka), sistem));
    return;
  }
  rad(sistem);
}

}  // namespace

void UgradiProzoreBaza() {
  gProzoriTemelja().izborBazePlata = &IzborBazePlata;
  gProzoriTemelja().prijavaNaServer = [](const QString& server, const QString& baza, const QString& korisnik,
                                         const QString& razlog, PitanjaKorisniku& pitanja) {
    frmSQLServersLogin prozor(nullptr, pitanja);
    return prozor.Prikaz(server, baza, korisnik, razlog);
  };
}

void PoveziOdrzavanjeBaza(PitanjaKorisniku& pitanja, SusediOdrzavanja susedi) {
  UgradiProzoreBaza();
  // Static because the hooks below keep its address in their copies of susedi.
  static OsvezavanjeProzora osvezavanje;
  if (susedi.napredak == nullptr) susedi.napredak = &osvezavanje;
  if (!susedi.podaciFirme) {
    susedi.podaciFirme = [](const QString& sifra, const QString& godina, bool novi) {
      frmKorisnici prozor;
      prozor.Prikaz(sifra, godina, novi);
    };
  }
  PitanjaKorisniku* p = &pitanja;
  // The hook owns a copy of susedi, defaults included; the inner function only borrows it.
  frmKnj::naNoviKorisnik = [p, susedi](frmKnj& prozor) {
    naSistemskoj("frmKnj.NoviKorisnik", *p, [&prozor, p, &susedi](Connection& sistem) {
      // Read before the work, so that the chooser is refreshed for the company the button was
      // pressed on.
      const QString sifra = prozor.sifraKnjige();
      if (NoviKorisnikDugme(sistem, sifra, prozor.godinaKnjige(), *p, susedi)) prozor.PosleIzmene(sifra);
    });
  };
  // Needs no connection from here, and the chooser is refreshed whatever the outcome, since no
  // result is looked at.
  frmKnj::naPodaciFirme = [](frmKnj& prozor) {
    const QString sifra = prozor.izbor().sifra();
    UrediPodatkeFirme(sifra, prozor.godinaKnjige());
    prozor.PosleIzmene(sifra);
  };
  // A year made becomes the chooser's choice, so that the year and the
  // database it opens agree.
  frmKnj::naOtvoriGodinu = [p, susedi](frmKnj& prozor) {
    naSistemskoj("frmKnj.NovaGodina", *p, [&prozor, p, &susedi](Connection& sistem) {
      if (OtvoriGodinu(sistem, prozor.izbor().sifra(), prozor.godinaKnjige(), prozor.izbor().naziv(), *p, susedi))
        prozor.Izaberi();
    });
  };
  gProzoriRadneBaze.arhiviranje = &PrikaziArhiviranje;
  // Bound to the answers given here, unlike the two backup hooks, which are plain functions.
  gProzoriRadneBaze.dovrsiOtvaranjeGodine = [p](const QString& baza) { return DovrsiOtvaranjeGodine(baza, *p); };
  gProzoriRadneBaze.arhiviranjeServera = &ArhivirajRadniServer;
}

}  // namespace orsek
