#include "forms/KontekstObrazaca.h"
#include "forms/PopuniOPD1.h"
#include "forms/RedObrasca.h"
#include "forms/ZajednickoOPD.h"

#include "calculation/ObracuniIsplate.h"
#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "foundation/Connection.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"

#include <QDate>

// The OPD1 return in the layout it had in 2009: earnings and tax from the
// start month of the options on, employees and gross by the rate of the tax
// scale that applied to each line.

namespace orsek {
namespace {

QVariant datumKaoVrednost(const QVariant& v) {
  const std::optional<QDate> d = kaoDatum(v);
  return d ? QVariant(*d) : QVariant();
}

/// Employees, gross and tax of the four groups of the tax scale.
struct GrupaSkale {
  int broj = 0;
  Money bruto, porez;
};

}  // namespace

bool PopuniOPD1Stari(const KontekstObrazaca& k) {
  Connection& c = k.konekcija;
  const Podesavanja& o = k.podesavanja;
  const Stope& st = k.stope;
  const std::optional<PocetakOPD> p = PocniOPD(k);
  if (!p) return false;
  const ZaglavljeObrasca& z = p->zaglavlje;

  std::optional<UkupnoOPDN1> opdn1;
  if (o.gUkljuciOPDN1) {
    opdn1 = PopuniOPDN1(k);
    if (!opdn1) return false;
  }

  // This layout keeps the period of an existing row also in a whole-month build.
  PocetakOPD zaRed = *p;
  zaRed.ceoMesec = false;
  const std::optional<RedMeseca> red = NadjiRedMeseca(c, QStringLiteral("OPD1"), zaRed);
  if (!red) return false;
  if (red->zamrznut) return true;

  VrednostiReda v = red->period;
  auto postavi = [&v](const char* ime, const QVariant& vrednost) {
    v.emplace_back(QString::fromLatin1(ime), vrednost);
  };
  auto iznos = [](Money m) { return QVariant::fromValue(m); };
  const QDate pocetak(o.gOdGodina.toInt(), o.gOdMesec.toInt(), 1);
  if (red->nov) {
    postavi("PeriodOdUK", pocetak.isValid() ? QVariant(pocetak) : QVariant());
    postavi("PeriodDoUK", z.doDana);
    const QVariant doMeseca = red->period.size() > 1 ? red->period[1].second : QVariant();
    const QVariant od = datumKaoVrednost(z.od);
    if (!doMeseca.isNull()) {
      postavi("PeriodOdPre", pocetak.isValid() ? QVariant(pocetak) : QVariant());
      postavi("PeriodDoPre", od.isNull() ? QVariant() : QVariant(od.toDate().addDays(-1)));
    }
  }

  const std::optional<UkupnoRekapitulacije> ukupno = Rekapituliraj(k, *p);
  if (!ukupno) return false;

  // The first and last run: the month's smallest and largest number.
  int prvi = z.broj, poslednji = z.broj;
  if (p->ceoMesec) {
    const std::optional<std::vector<int>> mesec = ObracuniIsplateMeseca(c, z.uGodini, z.uMesecu);
    if (!mesec) return false;
    prvi = mesec->empty() ? 0 : mesec->front();
    poslednji = mesec->empty() ? 0 : mesec->back();
  }
  const QString status1 = QStringLiteral("Status = 1");
  std::optional<Money> porezPre =
      ZbirLinija(c, QStringLiteral("SUM(UplacenPorez)"), {QStringLiteral("Broj = ?"), {prvi}}, status1);
  const std::optional<Money> porezPerioda =
      ZbirLinija(c, QStringLiteral("SUM(Porez)"), {QStringLiteral("Broj = ?"), {poslednji}}, status1);
  if (!porezPre || !porezPerioda) return false;

  // Employees and gross by the rate of the scale, over the current run's lines.
  Recordset grupe;
  const QString porezGrupe =
      (o.gUkljuciOPDN1 || p->ceoMesec) ? QStringLiteral("SUM(Porez - UplacenPorez)") : QStringLiteral("SUM(Porez)");
  if (!grupe.open(c,
                  QStringLiteral("SELECT StopaPoreza, COUNT(Radnik) AS Broj1, "
                                 "SUM(COALESCE(Bruto, 0) + COALESCE(Naknade, 0) + COALESCE(Dodaci, 0)) AS Bruto1, "
                                 "SUM(Ukupno) AS Ukupno1, %1 AS Porez1 FROM Obracun WHERE Broj = ?%2 "
                                 "GROUP BY Broj, StopaPoreza")
                      .arg(porezGrupe, o.gUkljuciOPDN1 ? QString() : QStringLiteral(" AND Status = 1")),
                  {z.broj}))
    return false;
  GrupaSkale skala[4];  // groups 2 to 5
  for (; !grupe.eof(); grupe.moveNext()) {
    const Money stopa = IznosPolja(grupe.value(u"StopaPoreza"));
    int g = -1;
    if (stopa < st.gPorezStopa1)
      g = 0;
    else if (stopa == st.gPorezStopa1)
      g = 1;
    else if (stopa == st.gPorezStopa2)
      g = 2;
    else if (stopa == st.gPorezStopa3)
      g = 3;
    if (g < 0) continue;
    skala[g] = GrupaSkale{grupe.integer(u"Broj1"), IznosPolja(grupe.value(o.gKumulativ1 ? u"Ukupno1" : u"Bruto1")),
                          g == 0 ? Money() : IznosPolja(grupe.value(u"Porez1"))};
  }
  int brRadnika = 0;
  Money bruto;
  for (int g = 0; g < 4; ++g) {
    const QByteArray n = QByteArray::number(g + 2);
    postavi(QByteArray("BrRadnika" + n).constData(), skala[g].broj);
    postavi(QByteArray("Bruto" + n).constData(), iznos(skala[g].bruto));
    if (g > 0) postavi(QByteArray("Porez" + n).constData(), iznos(skala[g].porez));
    brRadnika += skala[g].broj;
    bruto += skala[g].bruto;
  }
  postavi("BrRadnika", brRadnika);
  postavi("Bruto", iznos(bruto));

  if (z.uGodini < o.gOdGodina || z.uMesecu < o.gOdMesec) porezPre = Money();

  // The compensations of this layout are the lines' own.
  const std::optional<ZbiroviMeseca> s =
      SaberiMesec(c, ObimMeseca(*p), QStringLiteral("Status = 1"), QStringLiteral("COALESCE(Naknade, 0)"));
  if (!s) return false;
  // The month's earnings are its lines' gross: the pay of the month's
  // earlier runs a later line was taxed on top of is a line of the month too.
  Money zarade = s->ima ? s->bruto : Money();
  const Money naknade = s->ima ? s->naknade : Money();
  if (naknade != Money()) zarade -= naknade;

  Money porez, porezUplacen, porezZaUplatu;
  if (MesecPoslePocetka(z, o)) {
    porez = *porezPerioda;
    porezUplacen = *porezPre;
    porezZaUplatu = *porezPerioda - *porezPre;
  } else {
    porez = porezZaUplatu = s->porez;
  }
  const UkupnoOPDN1 zaposleni = ZaposleniSaOPDN1(*s, zarade, opdn1);
  postavi("Zarade", iznos(zaposleni.Zarade));
  postavi("Naknade", iznos(naknade));
  postavi("Porez", iznos(porez));
  postavi("PorezUK", iznos(porez));
  postavi("PorezPre", iznos(porezUplacen));
  postavi("PorezPlacen", iznos(porezUplacen));
  postavi("PorezZaUplatu", iznos(porezZaUplatu));
  postavi("PIO", iznos(zaposleni.PIO));
  postavi("Zdravstvo", iznos(zaposleni.Zdravstvo));
  postavi("Nezaposleni", iznos(zaposleni.Nezaposleni));
  postavi("PIO1", iznos(ukupno->gUkupnoPIO1));
  postavi("Zdravstvo1", iznos(ukupno->gUkupnoZdravstvo1));
  postavi("Nezaposleni1", iznos(ukupno->gUkupnoNezaposleni1));
  postavi("Naknada1", iznos(ukupno->gUkupnoPrirez));
  if (s->ima) {
    postavi("BolovanjDo60", iznos(s->bolovanjeDo60));
    postavi("Bolovanje", iznos(s->bolovanjeOd60));
    postavi("Porodilje", iznos(s->porodilje));
  }
  postavi("Prirez", iznos(Prirez(porez, st)));

  // Only the latest return names the authorised person in this layout.
  const std::optional<OvlascenoLice> lice = OvlascenoLiceZaOPD1(c, QString(), QString());
  const std::optional<PrethodnaIsplata> prethodna = PrethodnaIsplataGodine(c, z, o);
  if (!lice || !prethodna) return false;
  postavi("PIBRadnika", lice->pib);
  postavi("OvlasteniRadnik", lice->ime);
  postavi("IznosIsplate", iznos(prethodna->iznos));
  postavi("MjesecIsplate", prethodna->mesec);
  return UpisiRedMeseca(c, QStringLiteral("OPD1"), z.uGodini, z.uMesecu, red->nov, v);
}

}  // namespace orsek
