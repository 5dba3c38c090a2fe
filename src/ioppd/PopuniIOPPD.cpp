#include "ioppd/PopuniIOPPD.h"

#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Poruka.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "foundation/Statement.h"
#include "foundation/Transaction.h"
#include "ioppd/OtvaranjeIOPPD.h"
#include "ioppd/PitanjaIOPPD.h"
#include "ioppd/PreracunajOsnovId97.h"
#include "ioppd/UpitiIOPPD.h"

#include <QRegularExpression>

namespace orsek {
namespace {

const QString kNaslov = QStringLiteral("Obrazac IOPPD");
const QString kGreska = QStringLiteral("Prepis podataka nije uspeo, desila se greska: ");
const char* const kPopunjenDrugde = "obrazac IOPPD za %1/%2 je upravo popunjen na drugom računaru. Pokušajte ponovo.";

/// x × a / b to cents: the share a / b of the amount x.
Money udeo(const Money& x, const Money& a, const Money& b) {
  if (b.isZero()) return Money();
  return x.multiplied(a).divided(b).rounded(2);
}

Money procenat(std::int16_t p) { return Money::fromUnits(p).divided(Money::fromUnits(100)).rounded(2); }

/// The rows of one line on the bases 1, 6, 7, 8, 11 and 42.
void redoviLinije(const KontekstPopune& kt, const ObracunIOPPD& o, const LinijaIOPPD& l,
                  std::vector<RedIOPPD>& redovi, QStringList& bezFonda) {
  if (l.Bruto.isZero() || l.Fond <= Money()) return;
  const Podesavanja& p = kt.podesavanja;
  const Money w60 = procenat(p.gProcBolDo60), w61 = procenat(p.gProcBolOd60);
  const Money osnov = l.Bruto - l.BrutoPutniTroskovi;
  // Hours of sick leave count with the option percentages, maternity in full.
  const Money imenilac = (l.Fond - l.BolovanjeDo60Sati - l.BolovanjeOd60Sati - l.PorodiljeSati) +
                         l.BolovanjeDo60Sati.multiplied(w60) + l.BolovanjeOd60Sati.multiplied(w61) +
                         l.PorodiljeSati;
  auto poSatima = [&](const Money& sati, const Money& w, const Money& iznos) {
    if (p.gIoppdPopuniStari)
      return iznos + sati.multiplied(l.BrutoTopliObrok).divided(l.Fond) + sati.multiplied(l.StazIznos).divided(l.Fond);
    if (sati.isZero()) return Money();
    if (imenilac.isZero()) {
      if (!bezFonda.contains(l.Radnik)) bezFonda << l.Radnik;
      return Money();
    }
    return osnov.multiplied(sati).multiplied(w).divided(imenilac);
  };
  struct Deo {
    int osnov;
    Money a;
    bool uslov;
  };
  const Deo delovi[] = {
      {1, l.Bruto, l.Status != 2},
      {6, poSatima(l.BolovanjeDo60Sati, w60, l.BolovanjeDo60), true},
      {7, poSatima(l.BolovanjeOd60Sati, w61, l.BolovanjeOd60), true},
      {8, poSatima(l.PorodiljeSati, Money::fromUnits(1), l.Porodilje), true},
      {11, l.BrutoPutniTroskovi, true},
      {42, osnov, l.Status == 2},
  };
  for (const Deo& d : delovi) {
    if (!d.uslov || d.a.rounded(2).isZero()) continue;
    RedIOPPD r;
    r.Godina = o.Godina;
    r.Mjesec = o.Mesec;
    r.Radnik = l.Radnik;
    r.OsnovID = d.osnov;
    r.PIB = l.JMBG;
    r.PrezimeIIme = l.Prezime + u' ' + l.Ime;
    r.PeriodOd = o.Od;
    r.PeriodDo = o.Do;
    r.Bruto = d.a.rounded(2);
    r.Porez = udeo(l.Porez - l.Porez2, d.a, l.Bruto);
    r.PIO = udeo(l.PioIznos, d.a, l.Bruto);
    r.Zdravstvo = udeo(l.ZdravstvoIznos, d.a, l.Bruto);
    r.Nezaposleni = udeo(l.NezaposleniIznos, d.a, l.Bruto);
    r.PPIO = udeo(l.Pio_posl_izn, d.a, l.Bruto);
    r.PZdravstvo = udeo(l.Zdravstvo_posl_izn, d.a, l.Bruto);
    r.PNezaposleni = udeo(l.Nezaposleni_posl_izn, d.a, l.Bruto);
    r.PFondRada = d.a.percent(kt.stope.gStopaFondRada).rounded(2);
    // The municipality's surtax rate, as the row recalculation takes it.
    r.Prirez = udeo(l.Porez, d.a, l.Bruto).percent(kt.stope.gStopaPrireza).rounded(2);
    r.Neto = udeo(l.Neto, d.a, l.Bruto);
    r.PorezKrizni = udeo(l.Porez2, d.a, l.Bruto);
    r.BrutoKrizni = udeo(l.OsnovicaPorez2, d.a, l.Bruto);
    // The travel costs' own net.
    if (d.osnov == 11) r.Neto = l.NetoPutniTroskovi;
    r.Broj = o.Broj;
    r.Status = l.Status;
    if (d.osnov == 42) {
      // New hires pay no tax (so no surtax) and no employer contributions here.
      r.Porez = r.Prirez = r.PPIO = r.PZdravstvo = r.PNezaposleni = r.PFondRada = Money();
    }
    redovi.push_back(r);
  }
}

void oduzmi(RedIOPPD& od, const RedIOPPD& r) {
  od.Bruto -= r.Bruto;
  od.Porez -= r.Porez;
  od.PIO -= r.PIO;
  od.Zdravstvo -= r.Zdravstvo;
  od.Nezaposleni -= r.Nezaposleni;
  od.PPIO -= r.PPIO;
  od.PZdravstvo -= r.PZdravstvo;
  od.PNezaposleni -= r.PNezaposleni;
  od.PFondRada -= r.PFondRada;
  od.Neto -= r.Neto;
  od.BrutoKrizni -= r.BrutoKrizni;
  od.PorezKrizni -= r.PorezKrizni;
  od.Prirez -= r.Prirez;
}

/// The employment period within the run's period: a hire within it starts
/// the rows (unless the employee has left), a leaving date within it ends them.
void periodZaposlenja(const ObracunIOPPD& o, const LinijaIOPPD& l, RedIOPPD& r) {
  const std::optional<QDate> od = kaoDatum(o.Od), doDana = kaoDatum(o.Do);
  if (!od || !doDana) return;
  const std::optional<QDate> zaposlen = kaoDatum(l.DatumZaposlenja), otisao = kaoDatum(l.DatumDo);
  if (zaposlen && !otisao && *zaposlen > *od && *zaposlen <= *doDana) r.PeriodOd = *zaposlen;
  if (otisao && *otisao >= *od && *otisao <= *doDana) r.PeriodDo = *otisao;
}

bool ispravanMesec(const QString& godina, const QString& mesec) {
  static const QRegularExpression g(QStringLiteral("^[0-9]{4}$")), m(QStringLiteral("^(0[1-9]|1[0-2])$"));
  return g.match(godina).hasMatch() && m.match(mesec).hasMatch();
}

struct PoljeLinije {
  const char* ime;
  Money LinijaIOPPD::*clan;
};
const PoljeLinije kPoljaLinije[] = {
    {"Fond", &LinijaIOPPD::Fond},
    {"Bruto", &LinijaIOPPD::Bruto},
    {"BrutoPutniTroskovi", &LinijaIOPPD::BrutoPutniTroskovi},
    {"NetoPutniTroskovi", &LinijaIOPPD::NetoPutniTroskovi},
    {"BolovanjeDo60Sati", &LinijaIOPPD::BolovanjeDo60Sati},
    {"BolovanjeOd60Sati", &LinijaIOPPD::BolovanjeOd60Sati},
    {"PorodiljeSati", &LinijaIOPPD::PorodiljeSati},
    {"BolovanjeDo60", &LinijaIOPPD::BolovanjeDo60},
    {"BolovanjeOd60", &LinijaIOPPD::BolovanjeOd60},
    {"Porodilje", &LinijaIOPPD::Porodilje},
    {"BrutoTopliObrok", &LinijaIOPPD::BrutoTopliObrok},
    {"StazIznos", &LinijaIOPPD::StazIznos},
    {"Porez", &LinijaIOPPD::Porez},
    {"Porez2", &LinijaIOPPD::Porez2},
    {"OsnovicaPorez2", &LinijaIOPPD::OsnovicaPorez2},
    {"PioIznos", &LinijaIOPPD::PioIznos},
    {"ZdravstvoIznos", &LinijaIOPPD::ZdravstvoIznos},
    {"NezaposleniIznos", &LinijaIOPPD::NezaposleniIznos},
    {"Pio_posl_izn", &LinijaIOPPD::Pio_posl_izn},
    {"Zdravstvo_posl_izn", &LinijaIOPPD::Zdravstvo_posl_izn},
    {"Nezaposleni_posl_izn", &LinijaIOPPD::Nezaposleni_posl_izn},
    {"Neto", &LinijaIOPPD::Neto},
};

/// The run's lines with their employees, in one query read row by row.
std::optional<std::vector<LinijaIOPPD>> citajLinije(Connection& k, int broj) {
  QStringList kolone{QStringLiteral("o.Radnik"), QStringLiteral("o.Status"), QStringLiteral("r.JMBG"),
                     QStringLiteral("r.Prezime"), QStringLiteral("r.Ime"), QStringLiteral("r.DatumZaposlenja"),
                     QStringLiteral("r.DatumDo"), QStringLiteral("r.NedeljnoRadnoVreme")};
  const qsizetype prvi = kolone.size();
  for (const PoljeLinije& p : kPoljaLinije) kolone << QStringLiteral("o.") + QLatin1String(p.ime);
  Statement upit(k, QStringLiteral("SELECT %1 FROM Obracun o LEFT JOIN Radnik r ON r.Radnik = o.Radnik "
                                   "WHERE o.Broj = ? ORDER BY o.Radnik")
                        .arg(kolone.join(QStringLiteral(", "))));
  if (!upit.execute({broj})) return std::nullopt;
  std::vector<LinijaIOPPD> linije;
  while (upit.next()) {
    LinijaIOPPD l;
    l.Radnik = upit.value(0).toString();
    l.Status = upit.value(1).toInt();
    l.JMBG = upit.value(2).toString();
    l.Prezime = upit.value(3).toString();
    l.Ime = upit.value(4).toString();
    l.DatumZaposlenja = upit.value(5);
    l.DatumDo = upit.value(6);
    l.NedeljnoRadnoVreme = upit.value(7).isNull() ? 40 : upit.value(7).toInt();
    for (qsizetype i = 0; i < static_cast<qsizetype>(std::size(kPoljaLinije)); ++i)
      l.*kPoljaLinije[i].clan = Money::fromVariant(upit.value(static_cast<int>(prvi + i))).value_or(Money());
    linije.push_back(std::move(l));
  }
  return linije;
}

/// The month's header, found or made from the run and the company; -1 on a failure.
int zaglavlje(Connection& k, const ObracunIOPPD& o) {
  const QString trazi =
      QStringLiteral("SELECT MIN(ZaglavljeID) FROM IOPDobr WHERE Godina = ? AND Mjesec = ?");
  const std::optional<QVariant> ima = k.scalar(trazi, {o.Godina, o.Mesec});
  if (!ima) return -1;
  if (!ima->isNull()) {
    const int id = ima->toInt();
    // An earlier fill of the same run is replaced; other rows stay.
    return k.execute(QStringLiteral("DELETE FROM IOPPD WHERE ZaglavljeID = ? AND Broj = ?"), {id, o.Broj}) ? id : -1;
  }
  Recordset firma;
  if (!firma.open(k, QStringLiteral("SELECT PIB, Firma, Telefon, email, PIBRadnika, Direktor FROM Firma"))) return -1;
  auto f = [&](const char16_t* polje) { return firma.eof() ? QVariant() : firma.value(polje); };
  const std::optional<QVariant> isplata =
      k.scalar(QStringLiteral("SELECT DatumIsplate FROM Obracun0 WHERE Broj = ?"), {o.Broj});
  if (!isplata) return -1;
  if (!k.execute(QStringLiteral("INSERT INTO IOPDobr (Godina, Mjesec, PIB, Naziv, Telefon, email, DatumPrijema, "
                                "PodnosilacPIB, PodnosilacNaziv, Broj) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {o.Godina, o.Mesec, f(u"PIB"), f(u"Firma"), f(u"Telefon"), f(u"email"), *isplata, f(u"PIBRadnika"),
                  f(u"Direktor"), o.Broj}))
    return -1;
  const std::optional<QVariant> novi = k.scalar(trazi, {o.Godina, o.Mesec});
  return novi && !novi->isNull() ? novi->toInt() : -1;
}

/// The class of the server's advisory locks that serialise the fills of a month.
constexpr int kKljucMesecaIOPPD = 0x494f50;  // "IOP"

/// Makes the fills of one month wait for each other on the server, where two
/// workstations would otherwise both find no header and both make one. The
/// run's header row is locked first, as closing and deleting a run lock it,
/// so that a fill inside a close and one from the report window never wait
/// for each other crosswise. SQLite needs nothing here: the fill's
/// transaction holds the file's write lock from its start.
bool zakljucajMesec(Connection& k, const ObracunIOPPD& o) {
  if (k.kind() != DbKind::Server) return true;
  return k.scalar(QStringLiteral("SELECT Broj FROM Obracun0 WHERE Broj = ? FOR UPDATE"), {o.Broj}) &&
         k.scalar(QStringLiteral("SELECT pg_advisory_xact_lock(?, ?)"),
                  {kKljucMesecaIOPPD, o.Godina.toInt() * 100 + o.Mesec.toInt()});
}

bool upisi(const KontekstPopune& kt, const ObracunIOPPD& o, std::vector<RedIOPPD>& redovi, RezultatPopune& rez) {
  Connection& k = kt.konekcija;
  if (!zakljucajMesec(k, o)) return false;
  rez.zaglavljeId = zaglavlje(k, o);
  if (rez.zaglavljeId < 0) return false;
  if (!k.execute(QStringLiteral("UPDATE Obracun0 SET ZaglavljeID = ? WHERE Broj = ?"), {rez.zaglavljeId, o.Broj}))
    return false;
  Statement upis(k, QStringLiteral("INSERT INTO IOPPD (ZaglavljeID, Godina, Mjesec, Radnik, OsnovID, PIB, PrezimeIIme, "
                                   "PeriodOd, PeriodDo, Bruto, Porez, PIO, Zdravstvo, Nezaposleni, PPIO, PZdravstvo, "
                                   "PNezaposleni, PFondRada, BrutoKrizni, PorezKrizni, Neto, Prirez, PorezObr, Broj, "
                                   "Status, izvor, KontirId) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                   "?, ?, ?, ?, ?, ?, ?, ?, ?, 'obracun', ?)"));
  for (RedIOPPD& r : redovi) {
    r.ZaglavljeID = rez.zaglavljeId;
    if (!upis.execute({r.ZaglavljeID, r.Godina, r.Mjesec, r.Radnik, r.OsnovID, r.PIB, r.PrezimeIIme, r.PeriodOd,
                       r.PeriodDo, r.Bruto.toSqlValue(), r.Porez.toSqlValue(), r.PIO.toSqlValue(),
                       r.Zdravstvo.toSqlValue(), r.Nezaposleni.toSqlValue(), r.PPIO.toSqlValue(),
                       r.PZdravstvo.toSqlValue(), r.PNezaposleni.toSqlValue(), r.PFondRada.toSqlValue(),
                       r.BrutoKrizni.toSqlValue(), r.PorezKrizni.toSqlValue(), r.Neto.toSqlValue(),
                       r.Prirez.toSqlValue(), r.PorezObr.toSqlValue(), r.Broj, r.Status, r.KontirId}))
      return false;
  }
  const std::optional<LevyInvalida> invalidi =
      NapuniInvalide(k, rez.zaglavljeId, o.Broj, kt.podesavanja.gProsecanBrutoPrGod);
  if (!invalidi) return false;
  rez.invalidi = *invalidi;
  return PreracunajOsnovId97(k, kt.stope, rez.zaglavljeId, o.Broj, QString(), false);
}

void prijavi(Connection& k, const QString& opis) {
  PrijaviGresku(QStringLiteral("PopuniIOPPD"), k.lastErrorNumber() != 0 ? k.lastErrorNumber() : kProviderFailure,
                kGreska + opis, true, true, &k);
  k.clearErrors();
}

}  // namespace

std::vector<RedIOPPD> RedoviObracuna(const KontekstPopune& kt, const ObracunIOPPD& o,
                                     const std::vector<LinijaIOPPD>& linije, const OsnoviIsplate& osnovi,
                                     bool ponistiPorez, QStringList& bezFonda) {
  const Stope& s = kt.stope;
  const int godina = o.Godina.toInt();
  const bool krizni = s.gPorezStopa2 > Money() && godina < 2020;
  std::vector<RedIOPPD> svi;
  svi.reserve(linije.size() * 2);
  for (const LinijaIOPPD& l : linije) {
    std::vector<RedIOPPD> redovi;
    redoviLinije(kt, o, l, redovi, bezFonda);
    for (RedIOPPD& r : redovi) periodZaposlenja(o, l, r);
    // The other bases come out of the pay row, so that the rows of a line
    // add up to the line.
    auto plata = std::find_if(redovi.begin(), redovi.end(), [](const RedIOPPD& r) { return r.OsnovID == 1; });
    if (plata != redovi.end() && l.Status > 0) {
      for (const RedIOPPD& r : redovi)
        if (r.OsnovID != 1) oduzmi(*plata, r);
    }
    std::erase_if(redovi, [](const RedIOPPD& r) { return r.Bruto.isZero() && r.Porez.isZero(); });
    // New hires: their other rows at the rates of their bases, and those
    // rows out of the new-hire row (which carries no surtax to take out).
    if (l.Status == 2) {
      for (RedIOPPD& r : redovi) {
        const auto os = osnovi.find(r.OsnovID);
        if (r.OsnovID == 42 || os == osnovi.end()) continue;
        const OsnovIsplate& b = os->second;
        r.Porez = r.Bruto.multiplied(b.Porez).rounded(2);
        r.PIO = r.Bruto.multiplied(b.PIO).rounded(2);
        r.Zdravstvo = r.Bruto.multiplied(b.Zdravstvo).rounded(2);
        r.Nezaposleni = r.Bruto.multiplied(b.Nezaposleni).rounded(2);
        r.PPIO = r.Bruto.multiplied(b.PIO_posl).rounded(2);
        r.PZdravstvo = r.Bruto.multiplied(b.Zdravstvo_posl).rounded(2);
        r.PNezaposleni = r.Bruto.multiplied(b.Nezaposleni_posl).rounded(2);
      }
      for (RedIOPPD& novi : redovi) {
        if (novi.OsnovID != 42) continue;
        for (const RedIOPPD& r : redovi) {
          if (r.OsnovID != 6 && r.OsnovID != 7 && r.OsnovID != 8) continue;
          novi.Bruto -= r.Bruto;
          novi.Neto -= r.Neto;
          novi.PIO -= r.PIO;
          novi.Zdravstvo -= r.Zdravstvo;
          novi.Nezaposleni -= r.Nezaposleni;
        }
      }
    }
    if (!krizni) {
      for (RedIOPPD& r : redovi) r.BrutoKrizni = r.PorezKrizni = Money();
    } else if (!l.Porez2.isZero() && !l.Bruto.isZero() && l.Status != 2) {
      RedIOPPD r;
      r.Godina = o.Godina;
      r.Mjesec = o.Mesec;
      r.Radnik = l.Radnik;
      r.OsnovID = 82;
      r.PIB = l.JMBG;
      r.PrezimeIIme = l.Prezime + u' ' + l.Ime;
      r.PeriodOd = o.Od;
      r.PeriodDo = o.Do;
      r.Bruto = l.OsnovicaPorez2;
      r.Porez = l.Porez2;
      r.Prirez = l.Porez2.percent(s.gStopaPrireza).rounded(2);
      r.Broj = o.Broj;
      r.Status = l.Status;
      redovi.push_back(r);
    }
    for (RedIOPPD& r : redovi) {
      if (godina >= 2022 && !r.Porez.isZero()) r.PorezObr = r.Porez;
      // Part-time pay has a basis of its own when the option names it.
      if (kt.podesavanja.gOsnovIdStatus9 == 9 && r.OsnovID == 1 && l.NedeljnoRadnoVreme < 40) r.OsnovID = 9;
      const auto os = osnovi.find(r.OsnovID);
      if (os != osnovi.end()) {
        r.KontirId = os->second.KontirId;
        if (ponistiPorez && os->second.Skaliran && r.OsnovID != 97) r.Porez = r.Prirez = Money();
      }
    }
    for (RedIOPPD& r : redovi) svi.push_back(std::move(r));
  }
  return svi;
}

std::optional<RezultatPopune> PopuniIOPPD(const KontekstPopune& kt, const QString& godina, const QString& mesec,
                                          bool pitaj, bool ponistiPorez) {
  Connection& k = kt.konekcija;
  if (pitaj &&
      kt.pitanja.pitaj(QStringLiteral("Popunjavanje podataka se vrši na osnovu obračuna. Ako ste prethodno "
                                      "modifikovali neke podatke u IOPPD obrascu svi će biti poništeni i ponovo "
                                      "prepisani iz obračuna.\nDa li želite popunjavanje obrasca"),
                       vbYesNo, kNaslov) != vbYes)
    return std::nullopt;
  // An older report gets the columns the fill writes.
  NadogradiTabeleIOPPD(k);
  k.clearErrors();
  // A server database may bring a fill of its own: it gets the whole work.
  if (k.kind() == DbKind::Server && PostojiProcedura(QStringLiteral("IOPPDPopuni"), &k)) {
    Transaction t(k);
    RezultatPopune rez;
    if (t.isActive() && k.execute(QStringLiteral("SELECT IOPPDPopuni(?)"), {kt.tekuci.gTekuciBroj}) && t.commit()) {
      const std::optional<QVariant> z =
          k.scalar(QStringLiteral("SELECT ZaglavljeID FROM Obracun0 WHERE Broj = ?"), {kt.tekuci.gTekuciBroj});
      rez.zaglavljeId = z && !z->isNull() ? z->toInt() : -1;
      return rez;
    }
    const QString opis = k.lastErrorText();
    t.rollback();
    prijavi(k, opis);
    return std::nullopt;
  }
  if (!ispravanMesec(godina, mesec)) {
    k.recordFailure(kProviderFailure, QStringLiteral("Godina i mesec obrasca nisu ispravni."));
    prijavi(k, k.lastErrorText());
    return std::nullopt;
  }
  Recordset runs;
  if (!runs.open(k, QStringLiteral("SELECT Broj FROM Obracun0 WHERE Godina = ? AND Mesec = ? ORDER BY Broj"),
                 {godina, mesec})) {
    prijavi(k, k.lastErrorText());
    return std::nullopt;
  }
  if (runs.recordCount() == 1) kt.tekuci.gTekuciBroj = runs.integer(u"Broj");
  if (runs.recordCount() == 0) kt.tekuci.gTekuciBroj = -1;
  ObracunIOPPD o;
  o.Broj = kt.tekuci.gTekuciBroj;
  Recordset o0;
  if (!o0.open(k, QStringLiteral("SELECT Godina, Mesec, Od, ") + kolonaDo(k) +
                      QStringLiteral(" AS DoDana FROM Obracun0 WHERE Broj = ?"),
               {o.Broj})) {
    prijavi(k, k.lastErrorText());
    return std::nullopt;
  }
  if (o0.eof()) {
    k.recordFailure(kProviderFailure, QStringLiteral("Za %1/%2 nema obračuna.").arg(mesec, godina));
    prijavi(k, k.lastErrorText());
    return std::nullopt;
  }
  o.Godina = o0.text(u"Godina");
  o.Mesec = o0.text(u"Mesec");
  o.Od = o0.value(u"Od");
  o.Do = o0.value(u"DoDana");
  if (!kaoDatum(o.Od) || !kaoDatum(o.Do)) {
    k.recordFailure(kProviderFailure, QStringLiteral("Obračun %1 nema period (od - do).").arg(o.Broj));
    prijavi(k, k.lastErrorText());
    return std::nullopt;
  }
  const std::optional<std::vector<LinijaIOPPD>> linije = citajLinije(k, o.Broj);
  const std::optional<OsnoviIsplate> osnovi = UcitajOsnoveIsplate(k);
  if (!linije || !osnovi) {
    prijavi(k, k.lastErrorText());
    return std::nullopt;
  }
  QStringList bezFonda;
  std::vector<RedIOPPD> redovi = RedoviObracuna(kt, o, *linije, *osnovi, ponistiPorez, bezFonda);
  for (const RedIOPPD& r : redovi) {
    if (osnovi->count(r.OsnovID) == 0) {
      k.recordFailure(kProviderFailure,
                      QStringLiteral("Osnov isplate %1 ne postoji u šifarniku osnova isplate.").arg(r.OsnovID));
      prijavi(k, k.lastErrorText());
      return std::nullopt;
    }
  }
  if (!bezFonda.isEmpty())
    kt.pitanja.pitaj(QStringLiteral("Radnici %1 nemaju sati za podjelu bolovanja i porodiljskog odsustva: "
                                    "za njih ti iznosi su 0.")
                         .arg(bezFonda.join(QStringLiteral(", "))),
                     vbExclamation, kNaslov);
  RezultatPopune rez;
  Transaction t(k, TransactionLock::AtBegin);
  if (t.isActive() && upisi(kt, o, redovi, rez) && t.commit()) return rez;
  const int broj = k.lastErrorNumber();
  // The month's header another workstation made in the same moment breaks
  // its key: that is what the user is told, not the driver's words.
  const bool drugde = k.lastErrorIsDuplicateKey();
  const QString opis = drugde ? QString::fromUtf8(kPopunjenDrugde).arg(mesec, godina) : k.lastErrorText();
  t.rollback();
  if (drugde) k.clearErrors();
  k.recordFailure(broj != 0 ? broj : kProviderFailure, opis);
  prijavi(k, opis);
  return std::nullopt;
}

}  // namespace orsek
