// The recapitulation from the IOPPD report of the current run's month: the
// report's rows summed per group code by a view, turned into the amounts of
// the contribution rows of each group and one Rekap row per group. When the
// run and its report disagree it offers to fill the report again first.

#include "calculation/ObracuniIsplate.h"
#include "calculation/Podesavanja.h"
#include "calculation/PomocneObracuna.h"
#include "calculation/Stope.h"
#include "foundation/Connection.h"
#include "foundation/PrekidRada.h"
#include "foundation/Recordset.h"
#include "recap/CitanjePoIndeksu.h"
#include "recap/DoprinosZaInvalide.h"
#include "recap/DoprinosiZaOsnovIsplate.h"
#include "recap/DovrsenjeIOPPD.h"
#include "recap/IzlazRekapitulacije.h"
#include "recap/IzvodiObracuna.h"
#include "recap/PoglediIOPPD.h"
#include "recap/RekapitulacijaDoprinosa.h"
#include "recap/ZbirniUpit.h"

#include <optional>
#include <set>

namespace orsek {
namespace {

const Money kSto = Money::fromUnits(100);
/// The largest difference between the run's gross and the report's that needs no question.
const Money kDozvoljenaRazlika = Money::fromRaw(1000);

Money poStopi(Money stopa, Money osnovica) {
  return proizvodKolicnik(stopa, osnovica, kSto, 2);
}
Money na2(Money iznos) {
  return iznos.rounded(2);
}

/// How the run stands against its report.
struct StanjeIzvestaja {
  bool imaRedova = false;  ///< the report has rows for the run
  bool usaglasen = false;  ///< the grosses agree, or the run is closed
  bool zakljucen = false;
  int linija = 0;     ///< lines of the run
  int zaposleni = 0;  ///< lines of the run with a gross: the headcount of the levy
};

/// The count of a run's lines and the headcount of the levy (lines with a
/// gross), in this order.
const QLatin1String kBrojLinija("COUNT(*) AS Linija, COUNT(CASE WHEN Bruto <> 0 THEN 1 END) AS Zaposleni");

/// The run's lines (one parameter, the run): their count, the headcount of
/// the levy and their gross.
const QString kLinijeObracuna =
    QStringLiteral("SELECT ") + kBrojLinija + QStringLiteral(", SUM(Bruto) AS BrutoObr FROM Obracun WHERE Broj = ?");

std::optional<StanjeIzvestaja> stanjeIzvestaja(Connection& k, int broj) {
  Recordset rs;
  // The run's lines are read once for their count, headcount and gross; its
  // report by its headers' key and its run's.
  if (!CitajPoIndeksu(k, [&] {
        return rs.open(
            k,
            QStringLiteral(
                "SELECT o.Linija, o.Zaposleni, o.BrutoObr, "
                "(SELECT Zakljucen FROM Obracun0 WHERE Broj = ?) AS Zakljucen, "
                "(SELECT SUM(Bruto) FROM IOPPD WHERE OsnovID <> 82 AND OsnovID <> 97 AND Broj = ?) AS BrutoIoppd, "
                "CASE WHEN EXISTS (SELECT 1 FROM IOPPD INNER JOIN IOPDobr ON IOPDobr.ZaglavljeID = IOPPD.ZaglavljeID "
                "WHERE IOPDobr.Broj = ?) THEN 1 ELSE 0 END AS ImaRedova "
                "FROM (") +
                kLinijeObracuna + QStringLiteral(") o"),
            {broj, broj, broj, broj});
      }))
    return std::nullopt;
  StanjeIzvestaja s;
  s.linija = rs.integer(u"Linija");
  s.zaposleni = rs.integer(u"Zaposleni");
  s.imaRedova = rs.integer(u"ImaRedova") != 0;
  Money razlika = rs.money(u"BrutoObr") - rs.money(u"BrutoIoppd");
  if (razlika < Money()) razlika = -razlika;
  const QVariant zakljucen = rs.value(u"Zakljucen");
  s.zakljucen = !zakljucen.isNull() && zakljucen.toInt() != 0;
  s.usaglasen = razlika <= kDozvoljenaRazlika || s.zakljucen;
  return s;
}

/// The count of the run's lines and its headcount, without the report's
/// state: what the recapitulation itself takes of them.
std::optional<std::pair<int, int>> linijeIZaposleni(Connection& k, int broj) {
  // The gross is not needed here. The count stays a cursor's read, which
  // the server runs alone: as a plain statement over a large run it is
  // shared among workers, and on a busy server the workers took three
  // times as long to start as the count alone takes.
  Recordset rs;
  if (!CitajPoIndeksu(k, [&] {
        return rs.open(k, QStringLiteral("SELECT ") + kBrojLinija + QStringLiteral(" FROM Obracun WHERE Broj = ?"),
                       {broj});
      }))
    return std::nullopt;
  return std::pair(rs.integer(u"Linija"), rs.integer(u"Zaposleni"));
}

/// One row of the view: the sums of one group (and status) of the run's report.
struct RedPogleda {
  QString grupa;
  bool pregrupisan = false;  ///< the group comes from the employee status
  Money bruto, porez, pio, zdravstvo, nezaposleni, pPio, pZdravstvo, pNezaposleni, pFondRada, neto, brutoKrizni,
      porezKrizni, invalidi;
  /// The surtax the rows declare; none when no row of the group holds one.
  std::optional<Money> prirez;
};

/// The rows of a view's read of one run (SqlZbiroviObracuna()); with
/// `zaDovrsenje`, the count of the report's rows its condition held for.
bool citajPogled(Connection& k, const QString& sql, const QVariantList& vrednosti, std::vector<RedPogleda>& redovi,
                 int* zaDovrsenje) {
  QStringList polja{QStringLiteral("KontirId"),     QStringLiteral("Status"),      QStringLiteral("Bruto"),
                    QStringLiteral("Porez"),        QStringLiteral("Pio"),         QStringLiteral("Zdravstvo"),
                    QStringLiteral("Nezaposleni"),  QStringLiteral("PPio"),        QStringLiteral("PZdravstvo"),
                    QStringLiteral("PNezaposleni"), QStringLiteral("PFondRada"),   QStringLiteral("Neto"),
                    QStringLiteral("BrutoKrizni"),  QStringLiteral("PorezKrizni"), QStringLiteral("Invalidi"),
                    QStringLiteral("Prirez")};
  if (zaDovrsenje != nullptr) polja << QStringLiteral("ZaDovrsenje");
  ZbirniUpit rs(k, sql, polja);
  if (!rs.izvrsi(vrednosti)) return false;
  while (rs.next()) {
    if (zaDovrsenje != nullptr) *zaDovrsenje += rs.integer(u"ZaDovrsenje");
    RedPogleda r;
    r.grupa = rs.text(u"KontirId").trimmed();
    const int status = rs.integer(u"Status");
    const bool opstina = r.grupa < QLatin1String("100");
    QString grupa;
    if (status == 0 && r.grupa.isEmpty())
      grupa = QStringLiteral("200");
    else if (status == 2 && opstina)
      grupa = QStringLiteral("172");
    else if (status > 4 && opstina)
      grupa = QString::number(200 + status);
    if (!grupa.isEmpty()) {
      r.grupa = grupa;
      r.pregrupisan = true;
    }
    r.bruto = rs.money(u"Bruto");
    r.porez = rs.money(u"Porez");
    r.pio = rs.money(u"Pio");
    r.zdravstvo = rs.money(u"Zdravstvo");
    r.nezaposleni = rs.money(u"Nezaposleni");
    r.pPio = rs.money(u"PPio");
    r.pZdravstvo = rs.money(u"PZdravstvo");
    r.pNezaposleni = rs.money(u"PNezaposleni");
    r.pFondRada = rs.money(u"PFondRada");
    r.neto = rs.money(u"Neto");
    r.brutoKrizni = rs.money(u"BrutoKrizni");
    r.porezKrizni = rs.money(u"PorezKrizni");
    r.invalidi = rs.money(u"Invalidi");
    r.prirez = rs.opcioniIznos(u"Prirez");
    redovi.push_back(r);
  }
  return true;
}

/// The view's rows of run `broj` once its report is complete, read as one
/// grouped read of the run's own rows rather than through the view, which
/// groups every run's rows first. The read also asks whether any row needs
/// completing; only then is the report completed and read again, since
/// after a fill nothing does.
bool citajDovrseno(Connection& k, const QString& pogled, const DovrsenjeIOPPD& dovrsenje, int broj,
                   std::vector<RedPogleda>& redovi) {
  std::vector<RedPogleda> obracuna;
  std::optional<UslovDovrsenja> uslov;
  if (!dovrsenje.uslovZaRedoveObracuna(k, uslov)) return false;
  if (uslov) {
    const QString sql = SqlZbiroviObracuna(pogled, uslov->uslov);
    if (!sql.isEmpty()) {
      int zaDovrsenje = 0;
      if (!citajPogled(k, sql, uslov->vrednosti + QVariantList{broj}, obracuna, &zaDovrsenje)) return false;
      if (zaDovrsenje == 0) {
        redovi.insert(redovi.end(), obracuna.begin(), obracuna.end());
        return true;
      }
      obracuna.clear();
    }
  }
  if (!dovrsenje.izvrsi(k) || !citajPogled(k, SqlZbiroviObracuna(pogled), {broj}, obracuna, nullptr)) return false;
  redovi.insert(redovi.end(), obracuna.begin(), obracuna.end());
  return true;
}

/// A run whose report the recapitulation reads, with its accrual year and
/// month (the month of its report).
struct ObracunIzvestaja {
  int broj = 0;
  QString godina, mesec;
};

/// The runs whose reports a recapitulation reads: the current run, or, for
/// a pay-out month, every run paid out in it. Nullopt on a failure.
std::optional<std::vector<ObracunIzvestaja>> obracuniIzvestaja(Connection& k, const TekuciObracun& t,
                                                               const QString& uGodini, const QString& uMesecu) {
  if (uMesecu.isEmpty()) return std::vector<ObracunIzvestaja>{{t.gTekuciBroj, t.gTekucaGodina, t.gTekuciMesec}};
  const UslovObracunaIsplate u = UslovIsplateMeseca(QStringLiteral("Broj"), uGodini, uMesecu);
  Recordset rs;
  if (!rs.open(k, QStringLiteral("SELECT Broj, Godina, Mesec FROM Obracun0 WHERE %1 ORDER BY Broj").arg(u.uslov),
               u.parametri))
    return std::nullopt;
  std::vector<ObracunIzvestaja> obracuni;
  for (; !rs.eof(); rs.moveNext())
    obracuni.push_back({rs.integer(u"Broj"), rs.text(u"Godina").trimmed(), rs.text(u"Mesec").trimmed()});
  return obracuni;
}

/// Whether the report holds a header of another run than `broj`; nullopt on
/// a failure. Where it holds none, every row of the table is the run's, and
/// the server's own plan (the whole table read, shared among its workers)
/// reads them quickest.
std::optional<bool> imaDrugihObracuna(Connection& k, int broj) {
  const std::optional<QVariant> drugi =
      k.scalar(QStringLiteral("SELECT 1 FROM IOPDobr WHERE Broj IS NULL OR Broj <> ? LIMIT 1"), {broj});
  if (!drugi) return std::nullopt;
  return drugi->isValid();
}

class IzIOPPD {
 public:
  IzIOPPD(const KontekstRekapitulacije& k, const QString& pogled, int zaposleni, const QString& uGodini,
          const QString& uMesecu)
      : m_k(k), m_pogled(pogled), m_zaposleni(zaposleni), m_uGodini(uGodini), m_uMesecu(uMesecu) {}

  bool izvrsi(UkupnoRekapitulacije& u, PrekidRada& prekid) {
    Connection& k = m_k.konekcija;
    KoraciRekapitulacije koraci(prekid, 2);
    if (koraci.sledeci("zbirovi obrasca IOPPD")) return false;
    if (!k.execute(QStringLiteral("UPDATE Doprinosi SET Stopa = ? WHERE Doprinos = '001' AND Stopa = 0"),
                   {QVariant::fromValue(m_k.porezStopa1)}))
      return false;
    if (!NapraviPogledeIOPPD(k)) return false;
    const std::optional<std::vector<ObracunIzvestaja>> obracuni =
        obracuniIzvestaja(k, m_k.tekuci, m_uGodini, m_uMesecu);
    if (!obracuni) return false;
    // Each run's report is completed and read on its own; the rows of every
    // run of a pay-out month then add up in their groups.
    std::vector<RedPogleda> redovi;
    for (const ObracunIzvestaja& o : *obracuni) {
      if (prekid.trazen()) return false;
      DovrsenjeIOPPD dovrsenje;
      const auto citaj = [&] { return citajDovrseno(k, m_pogled, dovrsenje, o.broj, redovi); };
      const std::optional<bool> drugih = imaDrugihObracuna(k, o.broj);
      if (!drugih || !dovrsenje.pripremi(k, o.broj, o.godina, o.mesec) ||
          !(*drugih ? CitajPoIndeksu(k, citaj) : citaj()))
        return false;
    }
    // A payment basis met for the first time gets its contribution group,
    // and a group that lacks a code of the municipality's rows gets that
    // code, so that every amount its report declares lands on a row.
    if (koraci.sledeci("upis doprinosa")) return false;
    std::set<QString> grupe;
    for (const RedPogleda& r : redovi)
      if (!r.pregrupisan && r.grupa > QLatin1String("200")) grupe.insert(r.grupa);
    if (!m_izlaz.ucitaj(k)) return false;
    bool nove = false;
    for (const QString& g : grupe) {
      if (!nepotpuna(g)) continue;
      if (!RedoviOsnovaIsplate(k, g.toInt() - 200)) return false;
      nove = true;
    }
    if (nove && !m_izlaz.ucitaj(k)) return false;

    for (const RedPogleda& r : redovi) grupa(r, u);
    return m_izlaz.upisi(k) && !koraci.kraj();
  }

 private:
  /// Whether basis group `g` has no rows or lacks a code of the
  /// municipality's rows that its basis pays.
  bool nepotpuna(const QString& g) {
    std::set<QString> ima;
    for (const RedDoprinosa* r : m_izlaz.grupa(g)) ima.insert(r->doprinos);
    if (ima.empty()) return true;
    const int osnov = g.toInt() - 200;
    for (const RedDoprinosa& r : m_izlaz.redovi())
      if (r.opstinski() && !ima.count(r.doprinos) && SifraUGrupiOsnova(r.doprinos, osnov)) return true;
    return false;
  }

  /// One view row into its group's rows and Rekap row. Two view rows of one
  /// group add up, in the rows as in Rekap.
  void grupa(const RedPogleda& v, UkupnoRekapitulacije& u) {
    Money radnik, poslodavac, prirez, sindikat;
    for (RedDoprinosa* r : m_izlaz.grupa(v.grupa)) {
      const QString& d = r->doprinos;
      auto dodaj = [r](Money osnovica, Money iznos) {
        r->osnovica += osnovica;
        r->iznos += iznos;
        return iznos;
      };
      if (d == u"999") {
        r->osnovica += na2(v.neto);
      } else if (d == u"001") {
        dodaj(v.bruto, na2(v.porez) - na2(v.porezKrizni));
      } else if (d == u"006") {
        dodaj(v.brutoKrizni, na2(v.porezKrizni));
      } else if (d == u"101") {
        radnik += dodaj(v.bruto, na2(v.pio));
      } else if (d == u"102") {
        radnik += dodaj(v.bruto, na2(v.zdravstvo));
      } else if (d == u"103") {
        radnik += dodaj(v.bruto, na2(v.nezaposleni));
      } else if (d == u"201") {
        poslodavac += dodaj(v.bruto, na2(v.pPio));
      } else if (d == u"202") {
        poslodavac += dodaj(v.bruto, na2(v.pZdravstvo));
      } else if (d == u"203") {
        poslodavac += dodaj(v.bruto, na2(v.pNezaposleni));
      } else if (d == u"204") {
        // The work fund the report declares, row by row.
        poslodavac += dodaj(v.bruto, na2(v.pFondRada));
      } else if (d == u"507") {
        // The surtax the group's rows declare, each row's rounded on its own
        // as the report states it, so that the order pays what the report
        // declares to the cent; rows without one, by the rate on the tax
        // they declare. A group whose rows owe no tax (the exempt new
        // hires') owes no surtax either.
        prirez += dodaj(v.porez, v.prirez ? na2(*v.prirez) : poStopi(r->stopa, v.porez));
      } else if (d == u"506") {
        // The levy is the report's, one per header: it is set, not added,
        // and counts once among the group's employer amounts. It stands on
        // the municipality's row alone; another group's row of the code
        // (the new hires' group holds a copy of every code) charges nothing.
        if (!r->opstinski() || r->stopa < Money()) continue;
        const bool prvi = !r->stopaPromenjena;
        const DoprinosInvalida l = DoprinosZaInvalide(m_zaposleni, m_k.tekuci.gTekucaGodina, m_k.tekuci.gTekuciMesec,
                                                      m_k.podesavanja.gProsecanBrutoPrGod);
        r->iznos = na2(v.invalidi);
        r->osnovica = l.osnovica;
        r->stopa = Money::fromUnits(l.stopa);
        r->stopaPromenjena = true;
        u.gUkupnoFondInvalidi = l.iznos;
        if (prvi) poslodavac += r->iznos;
      } else if (d == u"800") {
        sindikat += dodaj(v.neto, poStopi(r->stopa, v.neto));
      } else if (r->stopa > Money()) {
        poslodavac += dodaj(v.bruto, poStopi(r->stopa, v.bruto));
      }
    }
    RedRekapa& rr = m_izlaz.rekapGrupe(v.grupa);
    rr.neto += v.neto;
    rr.bruto += v.bruto;
    rr.porez += v.porez;
    rr.doprinosi += radnik;
    rr.doprinosi2 += poslodavac;
    rr.prirez += prirez;
    rr.sindikat += sindikat;
  }

  const KontekstRekapitulacije& m_k;
  QString m_pogled;
  IzlazRekapitulacije m_izlaz;
  int m_zaposleni;
  QString m_uGodini, m_uMesecu;  ///< the pay-out month recapitulated; empty: the current run
};

}  // namespace

std::optional<bool> PitanjeRekapitulacije(const KontekstRekapitulacije& kontekst) {
  if (!(kontekst.tekuci.gTekucaGodina >= QLatin1String("2011") && kontekst.podesavanja.gRekapitulacijaIzIOPPDa))
    return std::nullopt;
  Connection& k = kontekst.konekcija;
  const int broj = kontekst.tekuci.gTekuciBroj;
  const std::optional<StanjeIzvestaja> stanje = stanjeIzvestaja(k, broj);
  if (!stanje || stanje->linija == 0) return std::nullopt;
  if (stanje->imaRedova && stanje->usaglasen) {
    // The grosses agree, but a report made from the run's lines before they
    // changed (a tax calculated again) no longer says what they pay.
    if (stanje->zakljucen) return std::nullopt;
    // The lines' digest reads the Stop of the work that asks: once it was,
    // the work ends at its first step. Only the report's record is asked
    // for: a run with the orders' record alone is not read for it.
    PrekidRada prekid(kontekst.napredak);
    const std::optional<ZastareliIzvodi> zastareli = ZastareliIzvodiObracuna(k, broj, &prekid, Izvod::IOPPD);
    if (!zastareli || !zastareli->ioppd) return std::nullopt;
  }
  return stanje->imaRedova;
}

RezultatRekapitulacije RekapitulacijaIzIOPPD(const KontekstRekapitulacije& kontekst, const QString& godina,
                                             const QString& mesec) {
  Connection& k = kontekst.konekcija;
  const int broj = kontekst.tekuci.gTekuciBroj;
  const std::optional<std::pair<int, int>> linije = linijeIZaposleni(k, broj);
  if (!linije) {
    PrijaviNeuspehRekapitulacije(k);
    return {false, IzvorRekapitulacije::IOPPD, false, {}};
  }
  const auto [linija, zaposleni] = *linije;
  // A run without lines has nothing to compare or to total: its
  // contribution rows are reset and Rekap is kept.
  if (linija == 0)
    return IzvrsiRekapitulaciju(k, IzvorRekapitulacije::IOPPD, kontekst.napredak,
                                [&](UkupnoRekapitulacije&, PrekidRada&) {
                                  IzlazRekapitulacije izlaz;
                                  return izlaz.upisi(k, false);
                                });

  const bool popunjen = kontekst.ioppdPonovoPopunjen;
  const QString pogled =
      popunjen ? PogledZaGodinu(godinaObracuna(kontekst.tekuci)) : QStringLiteral("IOPPDRekapZbirnoKont2023");
  RezultatRekapitulacije rezultat = IzvrsiRekapitulaciju(
      k, IzvorRekapitulacije::IOPPD, kontekst.napredak, [&](UkupnoRekapitulacije& u, PrekidRada& prekid) {
        IzIOPPD rekapitulacija(kontekst, pogled, zaposleni, godina, mesec);
        return rekapitulacija.izvrsi(u, prekid);
      });
  rezultat.ponovoPopunjen = popunjen;
  return rezultat;
}

}  // namespace orsek
