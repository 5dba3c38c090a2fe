#include "forms/PopuniOPD1.h"

#include "forms/KljucOPD1.h"
#include "forms/KontekstObrazaca.h"
#include "forms/RedObrasca.h"
#include "forms/ZajednickoOPD.h"

#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "database/PraznaBaza.h"
#include "foundation/Connection.h"
#include "foundation/Firma.h"
#include "foundation/Recordset.h"

namespace orsek {
namespace {

/// The two returns built by the same steps.
struct VrstaOPD {
  QString tabela;
  const char* statusPoreza;  ///< the lines whose tax is due
  const char* statusLinija;  ///< the lines counted in the headcount and sums
  bool poslodavac;           ///< employer contributions and funds from the recapitulation
};

const VrstaOPD kOPD1{QStringLiteral("OPD1"), "Status = 1", "Status IN (1, 3)", true};
const VrstaOPD kOPDN1{QStringLiteral("OPDN1"), "Status = 2", "Status = 2", false};

/// Builds the month's row; gives the employee contributions and wages it
/// holds (those of a row left as it is are read from it).
std::optional<UkupnoOPDN1> gradi(const KontekstObrazaca& k, const VrstaOPD& vrsta) {
  Connection& c = k.konekcija;
  const std::optional<PocetakOPD> p = PocniOPD(k);
  if (!p) return std::nullopt;
  const ZaglavljeObrasca& z = p->zaglavlje;
  const Podesavanja& o = k.podesavanja;

  const bool saOPDN1 = vrsta.poslodavac && o.gUkljuciOPDN1;
  std::optional<UkupnoOPDN1> opdn1;
  if (saOPDN1) {
    // What is added is the month's own OPD1-N row as its build gives it.
    opdn1 = PopuniOPDN1(k);
    if (!opdn1) return std::nullopt;
  }

  const std::optional<RedMeseca> red = NadjiRedMeseca(c, vrsta.tabela, *p);
  if (!red) return std::nullopt;
  if (red->zamrznut) return vrsta.poslodavac ? UkupnoOPDN1{} : CitajUkupnoOPDN1(c, z.uGodini, z.uMesecu);

  const std::optional<UkupnoRekapitulacije> ukupno = Rekapituliraj(k, *p);
  if (!ukupno) return std::nullopt;

  // The headcount: with the OPD1-N included the current run's lines of every status.
  const ObimLinija grupa = saOPDN1 ? ObimLinija{QStringLiteral("Broj = ?"), {z.broj}}
                                   : ObimLinija{QString::fromLatin1(vrsta.statusLinija), {}};
  const std::optional<ZbiroviOPD> zbirovi = SaberiLinijeOPD(c, ObimMeseca(*p), QString::fromLatin1(vrsta.statusPoreza),
                                                            QString::fromLatin1(vrsta.statusLinija), grupa);
  if (!zbirovi) return std::nullopt;
  const GrupePoStopi& grupe = zbirovi->grupe;
  const ZbiroviMeseca& s = zbirovi->mesec;

  VrednostiReda v = red->period;
  auto postavi = [&v](const char* ime, const QVariant& vrednost) {
    v.emplace_back(QString::fromLatin1(ime), vrednost);
  };
  auto novac = [](Money m) { return QVariant::fromValue(m); };
  for (const char* ime :
       {"BrRadnika3", "Bruto3", "Porez3", "BrRadnika4", "Bruto4", "Porez4", "BrRadnika5", "Bruto5", "Porez5", "Bruto2"})
    postavi(ime, 0);
  postavi("BrRadnika", novac(grupe.prosek()));
  postavi("BrRadnika2", grupe.najvise);
  postavi("Bruto", novac(grupe.bruto));
  postavi("Dodaci", novac(grupe.dodaci));

  Money zarade, naknade, ostala;
  if (s.ima) {
    naknade = s.naknade;
    ostala = s.ostala;
    zarade = s.bruto - naknade - ostala;
  }
  const bool posle = MesecPoslePocetka(z, o);
  const Money porez = posle ? zbirovi->porezZaUplatu : s.porez;
  const UkupnoOPDN1 zaposleni = ZaposleniSaOPDN1(s, zarade, opdn1);
  postavi("Zarade", novac(zaposleni.Zarade));
  postavi("Naknade", novac(naknade));
  postavi("OstalaLP", novac(ostala));
  for (const char* ime : {"Porez", "PorezUK", "PorezZaUplatu"}) postavi(ime, novac(porez));
  postavi("PorezPre", 0);
  postavi("PorezPlacen", 0);
  postavi("PIO", novac(zaposleni.PIO));
  postavi("Zdravstvo", novac(zaposleni.Zdravstvo));
  postavi("Nezaposleni", novac(zaposleni.Nezaposleni));
  const UkupnoRekapitulacije u = vrsta.poslodavac ? *ukupno : UkupnoRekapitulacije{};
  postavi("PIO1", novac(u.gUkupnoPIO1));
  postavi("Zdravstvo1", novac(u.gUkupnoZdravstvo1));
  postavi("Nezaposleni1", novac(u.gUkupnoNezaposleni1));
  postavi("Naknada1", novac(u.gUkupnoPrirez));
  postavi("FondRada", novac(u.gUkupnoFondRada));
  postavi("FondInvalidi", novac(u.gUkupnoFondInvalidi));
  if (s.ima) {
    postavi("BolovanjDo60", novac(s.bolovanjeDo60));
    postavi("Bolovanje", novac(s.bolovanjeOd60));
    postavi("Porodilje", novac(s.porodilje));
  }
  postavi("Prirez", novac(Prirez(porez, k.stope)));

  const std::optional<OvlascenoLice> lice = OvlascenoLiceZaOPD1(c, gFirmaPIBRadnika, gFirmaDirektor);
  const std::optional<PrethodnaIsplata> prethodna = PrethodnaIsplataGodine(c, z, o);
  if (!lice || !prethodna) return std::nullopt;
  postavi("PIBRadnika", lice->pib);
  postavi("OvlasteniRadnik", lice->ime);
  postavi("IznosIsplate", novac(prethodna->iznos));
  postavi("MjesecIsplate", prethodna->mesec);

  if (!UpisiRedMeseca(c, vrsta.tabela, z.uGodini, z.uMesecu, red->nov, v)) return std::nullopt;
  return zaposleni;
}

}  // namespace

bool PopuniOPD1(const KontekstObrazaca& kontekst) {
  return NadogradiKljucOPD1(kontekst.konekcija) && gradi(kontekst, kOPD1).has_value();
}

std::optional<UkupnoOPDN1> PopuniOPDN1(const KontekstObrazaca& kontekst) {
  // A database made before the OPD1-N return was kept gets its table now;
  // a failure is the caller's to tell, as the build's own are.
  if (!NapraviNedostajuceTabele(kontekst.konekcija, {kOPDN1.tabela})) return std::nullopt;
  return gradi(kontekst, kOPDN1);
}

bool DodajPlaceniPorezOPD1(Connection& konekcija, const QString& godina, const QString& mesec) {
  return konekcija.execute(QStringLiteral("UPDATE OPD1 SET PorezPlacen = COALESCE(PorezPlacen, 0) + COALESCE(Porez, 0) "
                                          "WHERE Godina = ? AND Mesec = ?"),
                           {godina, mesec});
}

}  // namespace orsek
