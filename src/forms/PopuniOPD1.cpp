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

bool gradi(const KontekstObrazaca& k, const VrstaOPD& vrsta) {
  Connection& c = k.konekcija;
  const std::optional<PocetakOPD> p = PocniOPD(k);
  if (!p) return false;
  const ZaglavljeObrasca& z = p->zaglavlje;
  const Podesavanja& o = k.podesavanja;

  const bool saOPDN1 = vrsta.poslodavac && o.gUkljuciOPDN1;
  std::optional<UkupnoOPDN1> opdn1;
  if (saOPDN1) {
    if (!PopuniOPDN1(k)) return false;
    // What is added is the month's own OPD1-N row, not a build of another month.
    opdn1 = CitajUkupnoOPDN1(c, z.uGodini, z.uMesecu);
    if (!opdn1) return false;
  }

  const std::optional<RedMeseca> red = NadjiRedMeseca(c, vrsta.tabela, *p);
  if (!red) return false;
  if (red->zamrznut) return true;

  const std::optional<UkupnoRekapitulacije> ukupno = Rekapituliraj(k, *p);
  if (!ukupno) return false;

  const ObimLinija obim = ObimMeseca(*p);
  const std::optional<Money> ukPorez =
      ZbirLinija(c, QStringLiteral("SUM(Porez) - SUM(UplacenPorez)"), obim, QString::fromLatin1(vrsta.statusPoreza));
  if (!ukPorez) return false;

  // The headcount: with the OPD1-N included the current run's lines of every status.
  const ObimLinija obimGrupa = saOPDN1 ? ObimLinija{QStringLiteral("Broj = ?"), {z.broj}} : obim;
  const std::optional<GrupePoStopi> grupe =
      SaberiGrupePoStopi(c, obimGrupa, saOPDN1 ? QStringLiteral("1 = 1") : QString::fromLatin1(vrsta.statusLinija));
  if (!grupe) return false;

  const std::optional<ZbiroviMeseca> s = SaberiMesec(c, obim, QString::fromLatin1(vrsta.statusLinija));
  if (!s) return false;

  VrednostiReda v = red->period;
  auto postavi = [&v](const char* ime, const QVariant& vrednost) {
    v.emplace_back(QString::fromLatin1(ime), vrednost);
  };
  auto novac = [](Money m) { return QVariant::fromValue(m); };
  for (const char* ime :
       {"BrRadnika3", "Bruto3", "Porez3", "BrRadnika4", "Bruto4", "Porez4", "BrRadnika5", "Bruto5", "Porez5", "Bruto2"})
    postavi(ime, 0);
  postavi("BrRadnika", novac(grupe->prosek()));
  postavi("BrRadnika2", grupe->najvise);
  postavi("Bruto", novac(grupe->bruto));
  postavi("Dodaci", novac(grupe->dodaci));

  Money zarade, naknade, ostala;
  if (s->ima) {
    naknade = s->naknade;
    ostala = s->ostala;
    zarade = s->bruto - naknade - ostala;
  }
  const bool posle = MesecPoslePocetka(z, o);
  const Money porez = posle ? *ukPorez : s->porez;
  const UkupnoOPDN1 zaposleni = ZaposleniSaOPDN1(*s, zarade, opdn1);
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
  if (s->ima) {
    postavi("BolovanjDo60", novac(s->bolovanjeDo60));
    postavi("Bolovanje", novac(s->bolovanjeOd60));
    postavi("Porodilje", novac(s->porodilje));
  }
  postavi("Prirez", novac(Prirez(porez, k.stope)));

  const std::optional<OvlascenoLice> lice = OvlascenoLiceZaOPD1(c, gFirmaPIBRadnika, gFirmaDirektor);
  const std::optional<PrethodnaIsplata> prethodna = PrethodnaIsplataGodine(c, z, o);
  if (!lice || !prethodna) return false;
  postavi("PIBRadnika", lice->pib);
  postavi("OvlasteniRadnik", lice->ime);
  postavi("IznosIsplate", novac(prethodna->iznos));
  postavi("MjesecIsplate", prethodna->mesec);

  if (!UpisiRedMeseca(c, vrsta.tabela, z.uGodini, z.uMesecu, red->nov, v)) return false;
  if (!vrsta.poslodavac) gOpdn1Ukupno = zaposleni;
  return true;
}

}  // namespace

bool PopuniOPD1(const KontekstObrazaca& kontekst) {
  return NadogradiKljucOPD1(kontekst.konekcija) && gradi(kontekst, kOPD1);
}

bool PopuniOPDN1(const KontekstObrazaca& kontekst) {
  // A database made before the OPD1-N return was kept gets its table now;
  // a failure is the caller's to tell, as the build's own are.
  if (!NapraviNedostajuceTabele(kontekst.konekcija, {kOPDN1.tabela})) return false;
  return gradi(kontekst, kOPDN1);
}

bool DodajPlaceniPorezOPD1(Connection& konekcija, const QString& godina, const QString& mesec) {
  return konekcija.execute(QStringLiteral("UPDATE OPD1 SET PorezPlacen = COALESCE(PorezPlacen, 0) + COALESCE(Porez, 0) "
                                          "WHERE Godina = ? AND Mesec = ?"),
                           {godina, mesec});
}

}  // namespace orsek
