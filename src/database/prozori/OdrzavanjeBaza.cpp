#include "database/prozori/OdrzavanjeBaza.h"

#include "database/NovaGodina.h"
#include "database/NoviKlijent.h"
#include "database/prozori/ProzoriOdrzavanja.h"
#include "database/prozori/frmBackup.h"
#include "database/prozori/frmKorisnici.h"
#include "database/prozori/frmSQLServersLogin.h"
#include "dialogs/frmKnj.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Globals.h"
#include "foundation/RadnaBaza.h"

namespace orsek {
namespace {

// The chooser's work on a connection of its own to the system database.
template <typename Rad>
void naSistemskoj(const char* oznaka, const PitanjaOdrzavanja& pitanja, Rad&& rad) {
  Connection sistem(gSysKonekcijaString);
  if (!sistem.open()) {
    pitanja.prijavi(greskaBaze(QLatin1String(oznaka), sistem));
    return;
  }
  rad(sistem);
}

}  // namespace

void PoveziOdrzavanjeBaza(PitanjaOdrzavanja pitanja) {
  pitanja = SaProzorimaOdrzavanja(std::move(pitanja));
  if (!pitanja.podaciFirme) {
    pitanja.podaciFirme = [](const QString& sifra, const QString& godina, bool novi) {
      frmKorisnici prozor;
      prozor.Prikaz(sifra, godina, novi);
    };
  }
  frmKnj::naNoviKorisnik = [pitanja](frmKnj& prozor) {
    naSistemskoj("frmKnj.NoviKorisnik", pitanja, [&prozor, &pitanja](Connection& sistem) {
      const QString sifra = prozor.sifraKnjige();
      if (NoviKorisnikDugme(sistem, sifra, prozor.godinaKnjige(), pitanja)) prozor.PosleIzmene(sifra);
    });
  };
  frmKnj::naPodaciFirme = [](frmKnj& prozor) {
    const QString sifra = prozor.izbor().sifra();
    UrediPodatkeFirme(sifra, prozor.godinaKnjige());
    prozor.PosleIzmene(sifra);
  };
  // A year made becomes the chooser's choice, so that the year and the
  // database it opens agree.
  frmKnj::naOtvoriGodinu = [pitanja](frmKnj& prozor) {
    naSistemskoj("frmKnj.NovaGodina", pitanja, [&prozor, &pitanja](Connection& sistem) {
      if (OtvoriGodinu(sistem, prozor.izbor().sifra(), prozor.godinaKnjige(), prozor.izbor().naziv(), pitanja))
        prozor.Izaberi();
    });
  };
  gProzoriRadneBaze.prijavaNaServer = [pitanja](const QString& server, const QString& baza) {
    return PrijaviNaServer(server, baza, pitanja);
  };
  gProzoriRadneBaze.arhiviranje = [pitanja] { PrikaziArhiviranje(pitanja); };
  gProzoriRadneBaze.dovrsiOtvaranjeGodine = [pitanja](const QString& baza) {
    return DovrsiOtvaranjeGodine(baza, pitanja);
  };
  gProzoriRadneBaze.arhiviranjeServera = [pitanja] { ArhivirajRadniServer(pitanja); };
}

}  // namespace orsek
