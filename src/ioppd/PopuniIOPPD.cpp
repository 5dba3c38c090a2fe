#include "ioppd/PopuniIOPPD.h"

#include "calculation/PeriodRada.h"
#include "calculation/Podesavanja.h"
#include "calculation/PomocneObracuna.h"
#include "calculation/Stope.h"
#include "foundation/BulkInsert.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/PorukaNeuspeha.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "foundation/Transaction.h"
#include "ioppd/DovrsenjePopune.h"
#include "ioppd/OtvaranjeIOPPD.h"
#include "ioppd/PreracunajOsnovId97.h"
#include "ioppd/UpitiIOPPD.h"
#include "recap/DovrsenjeIOPPD.h"

#include <QRegularExpression>

#include <array>
#include <functional>
#include <span>

namespace orsek {
namespace {

const QString kNaslov = QStringLiteral("Obrazac IOPPD");
const QString kGreska = QStringLiteral("Prepis podataka nije uspeo, desila se greska: ");
const char* const kPopunjenDrugde =
    "Obrazac IOPPD za %1/%2 je upravo popunjen na drugom računaru, pa ovde nije popunjen. Pogledajte ga, i "
    "popunite ga ponovo samo ako je potrebno.";

const Money kJedan = Money::fromUnits(1);
const Money kSto = Money::fromUnits(100);

/// The rows of the report made from the run, in the order they are made, in
/// blocks of a fixed number of rows: at 100,000 lines one vector of every row
/// would move all the rows made so far each time it grows, and a vector per
/// line would ask the heap for a block of its own a hundred thousand times.
using BlokoviRedova = std::vector<std::vector<RedIOPPD>>;

/// Moves the rows of one line to the end of `svi`, leaving `redovi` empty.
void dodajURedove(std::vector<RedIOPPD>& redovi, BlokoviRedova& svi) {
  constexpr std::size_t kRedovaUBloku = 4096;
  for (RedIOPPD& r : redovi) {
    if (svi.empty() || svi.back().size() == kRedovaUBloku) svi.emplace_back().reserve(kRedovaUBloku);
    svi.back().push_back(std::move(r));
  }
  redovi.clear();
}

/// `f(red)` for every row of `svi` in the order they were made, until it
/// gives false; false then.
template <class Blokovi, class F>
bool zaSvakiRed(Blokovi& svi, F f) {
  for (auto& blok : svi)
    for (auto& red : blok)
      if (!f(red)) return false;
  return true;
}

/// The amount of a line on one basis, kept as an exact product of up to
/// three amounts over a divisor: the row's gross and each share of the
/// line's tax, contributions and net are worked from it in one multiply and
/// divide and rounded once, to cents.
class IznosOsnova {
 public:
  IznosOsnova() = default;
  explicit IznosOsnova(const Money& iznos) : m_cinioci{iznos}, m_broj(1) {}
  /// a × b × c / delilac; `delilac` is not 0.
  IznosOsnova(const Money& a, const Money& b, const Money& c, const Money& delilac)
      : m_cinioci{a, b, c}, m_broj(3), m_delilac(delilac) {}

  /// The amount in cents.
  Money uCentima() const { return puta({}, {}); }

  /// The amount times `cinioci` over `delioci`, rounded once to cents.
  Money puta(std::initializer_list<Money> cinioci, std::initializer_list<Money> delioci) const {
    if (m_broj == 0) return Money();
    std::array<Money, 6> c{};
    std::array<Money, 4> d{};
    std::size_t nc = 0, nd = 0;
    for (const Money& x : cinioci) c[nc++] = x;
    for (std::size_t i = 0; i < m_broj; ++i) c[nc++] = m_cinioci[i];
    if (m_delilac) d[nd++] = *m_delilac;
    for (const Money& x : delioci) d[nd++] = x;
    return proizvodKolicnik(std::span<const Money>(c.data(), nc), std::span<const Money>(d.data(), nd), 2);
  }

  /// The share of the line's amount `x` this amount is of the line's gross
  /// `bruto`, in cents; 0 without a gross.
  Money udeo(const Money& x, const Money& bruto) const { return bruto.isZero() ? Money() : puta({x}, {bruto}); }

 private:
  std::array<Money, 3> m_cinioci{};
  std::size_t m_broj = 0;
  std::optional<Money> m_delilac;
};

/// An amount times a rate given as a fraction, rounded once to cents.
Money poStopi(const Money& iznos, const Money& stopa) {
  return proizvodKolicnik(iznos, stopa, kJedan, 2);
}

Money procenat(std::int16_t p) {
  return Money::fromUnits(p).divided(kSto).rounded(2);
}

/// The rows of one line on the bases 1, 6, 7, 8, 11 and 42.
void redoviLinije(const KontekstPopune& kt, const ObracunIOPPD& o, const LinijaIOPPD& l, std::vector<RedIOPPD>& redovi,
                  QStringList& bezFonda) {
  if (l.Bruto.isZero() || l.Fond <= Money()) return;
  const Podesavanja& p = kt.podesavanja;
  const Money w60 = procenat(p.gProcBolDo60), w61 = procenat(p.gProcBolOd60);
  const Money osnov = l.Bruto - l.BrutoPutniTroskovi;
  // One text shared by the line's rows.
  const QString prezimeIIme = l.Prezime + u' ' + l.Ime;
  // Hours of sick leave count with the option percentages, maternity in full.
  const Money imenilac = (l.Fond - l.BolovanjeDo60Sati - l.BolovanjeOd60Sati - l.PorodiljeSati) +
                         l.BolovanjeDo60Sati.multiplied(w60) + l.BolovanjeOd60Sati.multiplied(w61) + l.PorodiljeSati;
  auto poSatima = [&](const Money& sati, const Money& w, const Money& iznos) {
    if (p.gIoppdPopuniStari)
      return IznosOsnova(iznos + proizvodKolicnik(sati, l.BrutoTopliObrok, l.Fond) +
                         proizvodKolicnik(sati, l.StazIznos, l.Fond));
    if (sati.isZero()) return IznosOsnova();
    if (imenilac.isZero()) {
      if (!bezFonda.contains(l.Radnik)) bezFonda << l.Radnik;
      return IznosOsnova();
    }
    return IznosOsnova(osnov, sati, w, imenilac);
  };
  struct Deo {
    int osnov;
    IznosOsnova a;
    bool uslov;
  };
  const Deo delovi[] = {
      {1, IznosOsnova(l.Bruto), l.Status != 2},
      {6, poSatima(l.BolovanjeDo60Sati, w60, l.BolovanjeDo60), true},
      {7, poSatima(l.BolovanjeOd60Sati, w61, l.BolovanjeOd60), true},
      {8, poSatima(l.PorodiljeSati, kJedan, l.Porodilje), true},
      {11, IznosOsnova(l.BrutoPutniTroskovi), true},
      {42, IznosOsnova(osnov), l.Status == 2},
  };
  for (const Deo& d : delovi) {
    const Money bruto = d.a.uCentima();
    if (!d.uslov || bruto.isZero()) continue;
    RedIOPPD r;
    r.Godina = o.Godina;
    r.Mjesec = o.Mesec;
    r.Radnik = l.Radnik;
    r.OsnovID = d.osnov;
    r.PIB = l.JMBG;
    r.PrezimeIIme = prezimeIIme;
    r.PeriodOd = o.Od;
    r.PeriodDo = o.Do;
    r.Bruto = bruto;
    r.Porez = d.a.udeo(l.Porez - l.Porez2, l.Bruto);
    r.PIO = d.a.udeo(l.PioIznos, l.Bruto);
    r.Zdravstvo = d.a.udeo(l.ZdravstvoIznos, l.Bruto);
    r.Nezaposleni = d.a.udeo(l.NezaposleniIznos, l.Bruto);
    r.PPIO = d.a.udeo(l.Pio_posl_izn, l.Bruto);
    r.PZdravstvo = d.a.udeo(l.Zdravstvo_posl_izn, l.Bruto);
    r.PNezaposleni = d.a.udeo(l.Nezaposleni_posl_izn, l.Bruto);
    r.PFondRada = d.a.puta({kt.stope.gStopaFondRada}, {kSto});
    // The municipality's surtax rate on the row's share of the line's tax,
    // as the row's recalculation takes it from the row's own tax.
    r.Prirez = PrirezPoreza(kt.stope, d.a.udeo(l.Porez, l.Bruto));
    r.Neto = d.a.udeo(l.Neto, l.Bruto);
    r.PorezKrizni = d.a.udeo(l.Porez2, l.Bruto);
    r.BrutoKrizni = d.a.udeo(l.OsnovicaPorez2, l.Bruto);
    // Travel costs paid as a net carry that net; typed as a gross they take
    // their share of the line's net like every other basis. Either way the
    // pay row keeps the rest of the line's net, so the person's rows add up
    // to what the line pays.
    if (d.osnov == 11 && !l.NetoPutniTroskovi.isZero()) r.Neto = l.NetoPutniTroskovi;
    r.Broj = o.Broj;
    r.Status = l.Status;
    if (d.osnov == 42) {
      // New hires pay no tax (so no surtax) and no employer contributions here.
      r.Porez = r.Prirez = r.PPIO = r.PZdravstvo = r.PNezaposleni = r.PFondRada = Money();
    }
    redovi.push_back(std::move(r));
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

/// The tax the run counts as already paid (a new hire's whole tax) is owed
/// by no row of the report: it comes off the line's rows in their order, none
/// below 0, and a row that loses tax carries the surtax of what it keeps.
void bezPlacenogPoreza(const Stope& s, const LinijaIOPPD& l, std::vector<RedIOPPD>& redovi) {
  Money placeno = l.UPlacenPorez;
  for (RedIOPPD& r : redovi) {
    if (placeno <= Money()) return;
    if (r.Porez <= Money()) continue;
    const Money deo = std::min(r.Porez, placeno);
    r.Porez -= deo;
    placeno -= deo;
    r.Prirez = PrirezPoreza(s, r.Porez);
  }
}

std::optional<PeriodRada> prijavljen(const ObracunIOPPD& o, const LinijaIOPPD& l) {
  const auto it = o.prijavljeni.find(l.Radnik.trimmed());
  return it == o.prijavljeni.end() ? std::nullopt : std::optional(it->second);
}

/// The employment period within the run's period, as the run paid it: a
/// hire within it starts the rows and a leaving date within it ends them;
/// a line of a month the card no longer places the employee in (re-hired
/// later) keeps the days it was made for.
void periodZaposlenja(const ObracunIOPPD& o, const LinijaIOPPD& l, RedIOPPD& r) {
  const std::optional<QDate> od = kaoDatum(o.Od), doDana = kaoDatum(o.Do);
  if (!od || !doDana) return;
  const Money punFond = o.Fond.multiplied(Money::fromUnits(l.NedeljnoRadnoVreme).divided(Money::fromUnits(40)));
  const std::optional<PeriodRada> period = PeriodPlaceneLinije(
      *od, *doDana, kaoDatum(l.DatumZaposlenja), kaoDatum(l.DatumDo), l.Zaposlen, prijavljen(o, l), l.Fond, punFond);
  if (!period) return;
  if (period->od != *od) r.PeriodOd = period->od;
  if (period->doDana != *doDana) r.PeriodDo = period->doDana;
}

bool ispravanMesec(const QString& godina, const QString& mesec) {
  static const QRegularExpression g(QStringLiteral("^[0-9]{4}$")), m(QStringLiteral("^(0[1-9]|1[0-2])$"));
  return g.match(godina).hasMatch() && m.match(mesec).hasMatch();
}

QString bezObracuna(const QString& godina, const QString& mesec) {
  return QStringLiteral("Za %1/%2 nema obračuna.").arg(mesec, godina);
}

/// The run a fill of the month works on: the month's only run; of several,
/// the caller's `broj` when it is one of them. nullopt with the reason
/// recorded on the connection.
std::optional<int> obracunMeseca(Connection& k, const QString& godina, const QString& mesec, int broj) {
  Recordset runs;
  if (!runs.open(k, QStringLiteral("SELECT Broj FROM Obracun0 WHERE Godina = ? AND Mesec = ? ORDER BY Broj"),
                 {godina, mesec}))
    return std::nullopt;
  QList<int> brojevi;
  for (; !runs.eof(); runs.moveNext()) brojevi << runs.integer(u"Broj");
  if (brojevi.isEmpty()) {
    k.recordFailure(kProviderFailure, bezObracuna(godina, mesec));
    return std::nullopt;
  }
  if (brojevi.size() == 1) return brojevi.front();
  if (brojevi.contains(broj)) return broj;
  k.recordFailure(kProviderFailure,
                  QStringLiteral("Za %1/%2 ima više obračuna, a izabrani obračun nije među njima: izaberite na "
                                 "glavnom prozoru obračun tog mjeseca, pa popunite obrazac.")
                      .arg(mesec, godina));
  return std::nullopt;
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
    {"UPlacenPorez", &LinijaIOPPD::UPlacenPorez},
    {"KumulativPre", &LinijaIOPPD::KumulativPre},
};

/// A date of a line as a day, or nothing.
QVariant danIliNista(const std::optional<QDate>& dan) {
  return dan ? QVariant(*dan) : QVariant();
}

/// The run's lines with their employees, in one query read forward only,
/// each given to `linija` as it comes: no line stays behind once its rows
/// are made. False on a failure (the cause on the connection).
bool citajLinije(Connection& k, int broj, const std::function<void(const LinijaIOPPD&)>& linija) {
  QStringList kolone{QStringLiteral("o.Radnik"),    QStringLiteral("o.Status"),
                     QStringLiteral("r.JMBG"),      QStringLiteral("r.Prezime"),
                     QStringLiteral("r.Ime"),       QStringLiteral("r.DatumZaposlenja"),
                     QStringLiteral("r.DatumDo"),   QStringLiteral("r.NedeljnoRadnoVreme"),
                     QStringLiteral("r.Radnik"),    QStringLiteral("o.ZaposlenOd"),
                     QStringLiteral("o.ZaposlenDo")};
  const qsizetype prvi = kolone.size();
  for (const PoljeLinije& p : kPoljaLinije) kolone << QStringLiteral("o.") + QLatin1String(p.ime);
  RowReader upit;
  if (!upit.open(k,
                 QStringLiteral("SELECT %1 FROM Obracun o LEFT JOIN Radnik r ON r.Radnik = o.Radnik "
                                "WHERE o.Broj = ? ORDER BY o.Radnik")
                     .arg(kolone.join(QStringLiteral(", "))),
                 {broj}))
    return false;
  LinijaIOPPD l;
  while (upit.next()) {
    l.Radnik = upit.value(0).toString();
    l.Status = upit.value(1).toInt();
    l.JMBG = upit.value(2).toString();
    l.Prezime = upit.value(3).toString();
    l.Ime = upit.value(4).toString();
    // Only the day counts; a day read from its stored text, not as a local date and time.
    l.DatumZaposlenja = danIliNista(upit.date(5));
    l.DatumDo = danIliNista(upit.date(6));
    l.NedeljnoRadnoVreme = upit.value(7).isNull() ? 40 : upit.value(7).toInt();
    l.URegistru = !upit.value(8).isNull();
    const std::optional<QDate> od = upit.date(9), doDana = upit.date(10);
    l.Zaposlen = od && doDana ? std::optional(PeriodRada{*od, *doDana}) : std::nullopt;
    for (qsizetype i = 0; i < static_cast<qsizetype>(std::size(kPoljaLinije)); ++i)
      l.*kPoljaLinije[i].clan = Money::fromVariant(upit.value(static_cast<int>(prvi + i))).value_or(Money());
    linija(l);
  }
  return !upit.failed();
}

/// The period each employee's rows of run `o` have in its month's report, as
/// an earlier fill wrote them; false on a failure (the cause on the connection).
bool citajPrijavljenePeriode(Connection& k, ObracunIOPPD& o) {
  RowReader upit;
  if (!upit.open(k,
                 QStringLiteral("SELECT Radnik, MIN(PeriodOd), MAX(PeriodDo) FROM IOPPD WHERE Broj = ? AND Godina = ? "
                                "AND Mjesec = ? GROUP BY Radnik"),
                 {o.Broj, o.Godina, o.Mesec}))
    return false;
  while (upit.next()) {
    const std::optional<QDate> od = upit.date(1), doDana = upit.date(2);
    if (od && doDana) o.prijavljeni[upit.value(0).toString().trimmed()] = PeriodRada{*od, *doDana};
  }
  return !upit.failed();
}

/// The header of the run's payment, found or made; -1 on a failure.
///
/// Every run of a month is a payment of its own (November's pay on the
/// 10th, a bonus or a correction for November on the 20th), and each
/// payment is reported under a header of its own: the header made from the
/// run; else the month's first header when it holds no other run's rows (a
/// header made by hand, or the month's only payment); else a new header
/// made from the run and the company. So a later payment never changes the
/// rows of an earlier one, and each payment's tax and contributions stand
/// in the report once. The rows an earlier fill of the run left in any
/// header of the month are replaced; rows of other runs and rows typed in
/// stay.
int zaglavlje(Connection& k, const ObracunIOPPD& o) {
  if (!k.execute(QStringLiteral("DELETE FROM IOPPD WHERE Broj = ? AND ZaglavljeID IN (SELECT ZaglavljeID FROM "
                                "IOPDobr WHERE Godina = ? AND Mjesec = ?)"),
                 {o.Broj, o.Godina, o.Mesec}))
    return -1;
  const QString svoje =
      QStringLiteral("SELECT MIN(ZaglavljeID) FROM IOPDobr WHERE Godina = ? AND Mjesec = ? AND Broj = ?");
  const std::optional<QVariant> ima = k.scalar(svoje, {o.Godina, o.Mesec, o.Broj});
  if (!ima) return -1;
  if (!ima->isNull()) return ima->toInt();
  const std::optional<QVariant> prvo = k.scalar(
      QStringLiteral("SELECT MIN(z.ZaglavljeID) FROM IOPDobr z WHERE z.Godina = ? AND z.Mjesec = ? AND "
                     "(z.Broj IS NULL OR z.Broj <= 0) AND z.ZaglavljeID = (SELECT MIN(ZaglavljeID) FROM IOPDobr "
                     "WHERE Godina = ? AND Mjesec = ?) AND NOT EXISTS (SELECT 1 FROM IOPPD i WHERE i.ZaglavljeID = "
                     "z.ZaglavljeID AND i.Broj IS NOT NULL AND i.Broj <> ?)"),
      {o.Godina, o.Mesec, o.Godina, o.Mesec, o.Broj});
  if (!prvo) return -1;
  if (!prvo->isNull()) return prvo->toInt();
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
  const std::optional<QVariant> novi = k.scalar(svoje, {o.Godina, o.Mesec, o.Broj});
  return novi && !novi->isNull() ? novi->toInt() : -1;
}

/// False, with the cause on the connection, when rows of the header that
/// another run (or the user) wrote already hold an employee under a basis the
/// run's rows take: the month's report has one row per employee and basis, so
/// the run cannot go into it. The message names the month, the runs and the
/// employees. `imaDrugih` tells whether the header holds any such rows.
bool kljuceviSlobodni(Connection& k, const ObracunIOPPD& o, int zaglavljeId, const BlokoviRedova& redovi,
                      bool& imaDrugih) {
  Recordset rs;
  if (!rs.open(k,
               QStringLiteral("SELECT Radnik, OsnovID, Broj FROM IOPPD WHERE ZaglavljeID = ? AND "
                              "(Broj IS NULL OR Broj <> ?)"),
               {zaglavljeId, o.Broj}))
    return false;
  std::map<std::pair<QString, int>, QString> zauzeti;
  for (; !rs.eof(); rs.moveNext()) {
    const QString broj = rs.isNull(u"Broj") ? QStringLiteral("bez obračuna") : rs.text(u"Broj");
    zauzeti[{rs.text(u"Radnik").trimmed(), rs.integer(u"OsnovID")}] = broj;
  }
  imaDrugih = !zauzeti.empty();
  if (!imaDrugih) return true;
  QStringList radnici;
  QStringList obracuni;
  zaSvakiRed(redovi, [&](const RedIOPPD& r) {
    const auto z = zauzeti.find({r.Radnik.trimmed(), r.OsnovID});
    if (z == zauzeti.end()) return true;
    if (!radnici.contains(r.Radnik.trimmed())) radnici << r.Radnik.trimmed();
    if (!obracuni.contains(z->second)) obracuni << z->second;
    return true;
  });
  if (radnici.isEmpty()) return true;
  k.recordFailure(kProviderFailure,
                  QStringLiteral("IOPPD obrazac za %1/%2 već ima redove obračuna %3 za radnike %4 pod istim osnovom "
                                 "isplate; obračun %5 se ne upisuje u isti mjesec.")
                      .arg(o.Mesec, o.Godina, obracuni.join(QStringLiteral(", ")), radnici.join(QStringLiteral(", ")),
                           QString::number(o.Broj)));
  return false;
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

/// The values of one row as the insert takes them, in the order of its
/// columns: one list for every row, its values set in place, so that no list
/// is made and no value of the one before copied for each row.
class VrednostiReda {
 public:
  explicit VrednostiReda(qsizetype kolona) { m_v.resize(kolona); }

  void postavi(const RedIOPPD& r, const QString& izvor) {
    QVariant* v = m_v.data();
    *v++ = r.ZaglavljeID;
    *v++ = r.Godina;
    *v++ = r.Mjesec;
    *v++ = r.Radnik;
    *v++ = r.OsnovID;
    *v++ = r.PIB;
    *v++ = r.PrezimeIIme;
    *v++ = r.PeriodOd;
    *v++ = r.PeriodDo;
    // Amounts go as amounts: the insert stores them as a statement stores their text.
    for (const Money* m :
         {&r.Bruto, &r.Porez, &r.PIO, &r.Zdravstvo, &r.Nezaposleni, &r.PPIO, &r.PZdravstvo, &r.PNezaposleni,
          &r.PFondRada, &r.BrutoKrizni, &r.PorezKrizni, &r.Neto, &r.Prirez, &r.PorezObr})
      v++->setValue(*m);
    *v++ = r.Broj;
    *v++ = r.Status;
    *v++ = izvor;
    *v = r.KontirId;
  }
  const QVariantList& lista() const { return m_v; }

 private:
  QVariantList m_v;
};

bool upisi(const KontekstPopune& kt, const ObracunIOPPD& o, BlokoviRedova& redovi, const DovrsenjePopune& dovrsenje,
           RezultatPopune& rez) {
  Connection& k = kt.konekcija;
  if (!zakljucajMesec(k, o)) return false;
  rez.zaglavljeId = zaglavlje(k, o);
  bool imaDrugih = false;
  if (rez.zaglavljeId < 0 || !kljuceviSlobodni(k, o, rez.zaglavljeId, redovi, imaDrugih)) return false;
  if (!k.execute(QStringLiteral("UPDATE Obracun0 SET ZaglavljeID = ? WHERE Broj = ?"), {rez.zaglavljeId, o.Broj}))
    return false;
  // The header is the payment's. Holding only the run's rows, they are
  // written as the basis-97 pass and the completion would leave them, and
  // the basis-97 rows with them; with rows of others in it the sums and the
  // corrections take those too, so the statements do the work.
  const std::optional<QVariant> brojZaglavlja =
      k.scalar(QStringLiteral("SELECT Broj FROM IOPDobr WHERE ZaglavljeID = ?"), {rez.zaglavljeId});
  if (!brojZaglavlja) return false;
  const bool zaglavljeObracuna = !brojZaglavlja->isNull() && brojZaglavlja->toInt() == o.Broj;
  const bool dovrseni = !imaDrugih && dovrsenje.moguce(zaglavljeObracuna);
  // Prepared once and bound straight through the driver: at 100,000 lines the
  // generic per-value binding costs more than the rows themselves.
  const QStringList kolone =
      QStringLiteral(
          "ZaglavljeID, Godina, Mjesec, Radnik, OsnovID, PIB, PrezimeIIme, PeriodOd, PeriodDo, "
          "Bruto, Porez, PIO, Zdravstvo, Nezaposleni, PPIO, PZdravstvo, PNezaposleni, PFondRada, "
          "BrutoKrizni, PorezKrizni, Neto, Prirez, PorezObr, Broj, Status, izvor, KontirId")
          .split(QStringLiteral(", "));
  BulkInsert upis(k, QStringLiteral("IOPPD"), kolone);
  const QString izObracuna = QStringLiteral("obracun");
  // The rows, then the levy and the basis-97 rows.
  std::size_t broj = 0;
  for (const std::vector<RedIOPPD>& blok : redovi) broj += blok.size();
  const int koraka = static_cast<int>(broj) + 2;
  const QString opis = QStringLiteral("Upis redova obrasca IOPPD");
  int uradjeno = 0;
  VrednostiReda vrednosti(kolone.size());
  const bool upisani = zaSvakiRed(redovi, [&](RedIOPPD& r) {
    JaviNapredak(kt.napredak, uradjeno++, koraka, opis);
    r.ZaglavljeID = rez.zaglavljeId;
    if (dovrseni) dovrsenje.dovrsi(r, zaglavljeObracuna);
    vrednosti.postavi(r, izObracuna);
    return upis.insert(vrednosti.lista());
  });
  if (!upisani) return false;
  if (dovrseni) {
    for (const RedIOPPD& r : dovrsenje.redovi97(rez.zaglavljeId, zaglavljeObracuna)) {
      vrednosti.postavi(r, izObracuna);
      if (!upis.insert(vrednosti.lista())) return false;
    }
  }
  if (!upis.finish()) return false;
  JaviNapredak(kt.napredak, uradjeno++, koraka, QStringLiteral("Obračun doprinosa za invalide"));
  // The levy is the month's, by its headcount: it stands on the month's
  // first header, and a later payment of the month owes none of its own.
  const std::optional<QVariant> prvoMeseca = k.scalar(
      QStringLiteral("SELECT MIN(ZaglavljeID) FROM IOPDobr WHERE Godina = ? AND Mjesec = ?"), {o.Godina, o.Mesec});
  if (!prvoMeseca) return false;
  if (prvoMeseca->toInt() == rez.zaglavljeId) {
    const std::optional<LevyInvalida> invalidi =
        NapuniInvalide(k, rez.zaglavljeId, o.Broj, kt.podesavanja.gProsecanBrutoPrGod);
    if (!invalidi) return false;
    rez.invalidi = *invalidi;
  }
  JaviNapredak(kt.napredak, uradjeno++, koraka, QStringLiteral("Redovi osnova 97"));
  // The report ends as every other way of filling it leaves it: from 2022
  // the basis-97 rows alone carry the tax of the scaled bases.
  const bool dovrseno = dovrseni ? DovrsiIOPPDIzvan(k, o.Broj, rez.zaglavljeId)
                                 : PreracunajOsnovId97(k, kt.stope, rez.zaglavljeId, o.Broj, QString(), false) &&
                                       DovrsiIOPPD(k, o.Broj, o.Godina, o.Mesec);
  JaviNapredak(kt.napredak, uradjeno, koraka, QString());
  return dovrseno;
}

// A failure goes to the caller's answers, which tell the user.
void prijavi(const KontekstPopune& kt, const QString& opis) {
  Connection& k = kt.konekcija;
  // Inside a command's transaction (the close refills the report) nothing
  // is shown while the data stays locked: the failure is left on the
  // connection, and the command tells it once it has rolled back.
  if (k.transactionDepth() > 0) {
    if (PorukaSpoljnogNeuspeha(k).isEmpty()) {
      const int broj = k.lastErrorNumber() != 0 ? k.lastErrorNumber() : kProviderFailure;
      k.clearErrors();
      k.recordFailure(broj, kGreska + opis);
    }
    return;
  }
  kt.pitanja.prijavi(greskaPostupka(QStringLiteral("PopuniIOPPD"),
                                    k.lastErrorNumber() != 0 ? k.lastErrorNumber() : kProviderFailure, kGreska + opis,
                                    true, true, &k));
  k.clearErrors();
}

/// The rows one line of the run gives the report, added to `svi` before
/// they are written (`redovi` is where they are made, empty before and
/// after): the pay, sick-leave, maternity, travel-cost and new-hire rows,
/// the other bases taken out of the pay row, new hires at the rates of their
/// bases, the crisis-tax rows up to 2019, part-time pay on basis 9 when the
/// option says so, and each row in its basis's group. A line whose hours
/// leave nothing to divide by gives no sick-leave or maternity rows; its
/// employee is listed in `bezFonda`.
void dodajRedoveLinije(const KontekstPopune& kt, const ObracunIOPPD& o, const LinijaIOPPD& l,
                       const OsnoviIsplate& osnovi, QStringList& bezFonda, DovrsenjePopune& dovrsenje,
                       std::vector<RedIOPPD>& redovi, BlokoviRedova& svi) {
  const Stope& s = kt.stope;
  const int godina = o.Godina.toInt();
  const bool krizni = s.gPorezStopa2 > Money() && godina < 2020;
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
      r.Porez = poStopi(r.Bruto, b.Porez);
      r.PIO = poStopi(r.Bruto, b.PIO);
      r.Zdravstvo = poStopi(r.Bruto, b.Zdravstvo);
      r.Nezaposleni = poStopi(r.Bruto, b.Nezaposleni);
      r.PPIO = poStopi(r.Bruto, b.PIO_posl);
      r.PZdravstvo = poStopi(r.Bruto, b.Zdravstvo_posl);
      r.PNezaposleni = poStopi(r.Bruto, b.Nezaposleni_posl);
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
  bezPlacenogPoreza(kt.stope, l, redovi);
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
    r.Prirez = PrirezPoreza(s, l.Porez2);
    r.Broj = o.Broj;
    r.Status = l.Status;
    redovi.push_back(r);
  }
  for (RedIOPPD& r : redovi) {
    if (godina >= 2022 && !r.Porez.isZero()) r.PorezObr = r.Porez;
    // Part-time pay has a basis of its own when the option names it.
    if (kt.podesavanja.gOsnovIdStatus9 == 9 && r.OsnovID == 1 && l.NedeljnoRadnoVreme < 40) r.OsnovID = 9;
    const auto os = osnovi.find(r.OsnovID);
    if (os != osnovi.end()) r.KontirId = os->second.KontirId;
  }
  dovrsenje.uzmiLiniju(l, redovi);
  dodajURedove(redovi, svi);
}

}  // namespace

std::optional<RezultatPopune> PopuniIOPPD(const KontekstPopune& kt, const QString& godina, const QString& mesec,
                                          bool pitaj) {
  Connection& k = kt.konekcija;
  if (pitaj &&
      kt.pitanja.pitaj(QStringLiteral("Popunjavanje podataka se vrši na osnovu obračuna. Ako ste prethodno "
                                      "modifikovali neke podatke u IOPPD obrascu svi će biti poništeni i ponovo "
                                      "prepisani iz obračuna.\nDa li želite popunjavanje obrasca"),
                       vbYesNo, kNaslov, QString()) != vbYes)
    return std::nullopt;
  // An older report gets the columns the fill writes.
  NadogradiTabeleIOPPD(k);
  k.clearErrors();
  // A server database may bring a fill of its own: it gets the whole work.
  if (k.kind() == DbKind::Server && PostojiProcedura(QStringLiteral("IOPPDPopuni"), &k)) {
    Transaction t(k);
    RezultatPopune rez;
    if (t.isActive() && k.execute(QStringLiteral("SELECT IOPPDPopuni(?)"), {kt.broj}) && t.commit()) {
      const std::optional<QVariant> z =
          k.scalar(QStringLiteral("SELECT ZaglavljeID FROM Obracun0 WHERE Broj = ?"), {kt.broj});
      rez.zaglavljeId = z && !z->isNull() ? z->toInt() : -1;
      rez.broj = kt.broj;
      return rez;
    }
    const QString opis = k.lastErrorText();
    t.rollback();
    prijavi(kt, opis);
    return std::nullopt;
  }
  if (!ispravanMesec(godina, mesec)) {
    k.recordFailure(kProviderFailure, QStringLiteral("Godina i mesec obrasca nisu ispravni."));
    prijavi(kt, k.lastErrorText());
    return std::nullopt;
  }
  const std::optional<int> broj = obracunMeseca(k, godina, mesec, kt.broj);
  if (!broj) {
    prijavi(kt, k.lastErrorText());
    return std::nullopt;
  }
  ObracunIOPPD o;
  o.Broj = *broj;
  Recordset o0;
  if (!o0.open(k,
               QStringLiteral("SELECT Godina, Mesec, Od, ") + kolonaDo(k) +
                   QStringLiteral(" AS DoDana, Fond FROM Obracun0 WHERE Broj = ?"),
               {o.Broj})) {
    prijavi(kt, k.lastErrorText());
    return std::nullopt;
  }
  if (o0.eof()) {
    k.recordFailure(kProviderFailure, bezObracuna(godina, mesec));
    prijavi(kt, k.lastErrorText());
    return std::nullopt;
  }
  o.Godina = o0.text(u"Godina");
  o.Mesec = o0.text(u"Mesec");
  o.Od = o0.value(u"Od");
  o.Do = o0.value(u"DoDana");
  o.Fond = o0.money(u"Fond");
  if (!kaoDatum(o.Od) || !kaoDatum(o.Do)) {
    k.recordFailure(kProviderFailure, QStringLiteral("Obračun %1 nema period (od - do).").arg(o.Broj));
    prijavi(kt, k.lastErrorText());
    return std::nullopt;
  }
  const std::optional<OsnoviIsplate> osnovi = UcitajOsnoveIsplate(k);
  if (!osnovi || !citajPrijavljenePeriode(k, o)) {
    prijavi(kt, k.lastErrorText());
    return std::nullopt;
  }
  QStringList bezFonda;
  BlokoviRedova redovi;
  std::vector<RedIOPPD> redoviJedneLinije;
  DovrsenjePopune dovrsenje(kt.stope, *osnovi, o);
  if (!citajLinije(k, o.Broj, [&](const LinijaIOPPD& l) {
        dodajRedoveLinije(kt, o, l, *osnovi, bezFonda, dovrsenje, redoviJedneLinije, redovi);
      })) {
    prijavi(kt, k.lastErrorText());
    return std::nullopt;
  }
  const RedIOPPD* bezOsnova = nullptr;
  zaSvakiRed(redovi, [&](const RedIOPPD& r) {
    if (osnovi->count(r.OsnovID) != 0) return true;
    bezOsnova = &r;
    return false;
  });
  if (bezOsnova != nullptr) {
    k.recordFailure(kProviderFailure,
                    QStringLiteral("Osnov isplate %1 ne postoji u šifarniku osnova isplate.").arg(bezOsnova->OsnovID));
    prijavi(kt, k.lastErrorText());
    return std::nullopt;
  }
  if (!bezFonda.isEmpty())
    kt.pitanja.pitaj(QStringLiteral("Radnici %1 nemaju sati za podjelu bolovanja i porodiljskog odsustva: "
                                    "za njih ti iznosi su 0.")
                         .arg(bezFonda.join(QStringLiteral(", "))),
                     vbExclamation, kNaslov, QString());
  RezultatPopune rez;
  rez.broj = o.Broj;
  Transaction t(k, TransactionLock::AtBegin);
  if (t.isActive() && upisi(kt, o, redovi, dovrsenje, rez) && t.commit()) return rez;
  // The month's header another workstation made in the same moment breaks
  // its key: that is what the user is told, not the driver's words.
  const bool drugde = k.lastErrorIsDuplicateKey();
  Connection::Failure neuspeh = k.lastFailure();
  if (neuspeh.number == 0) neuspeh.number = kProviderFailure;
  t.rollback();
  k.restoreFailure(neuspeh);
  if (drugde) {
    k.clearErrors();
    k.recordElsewhere(QString::fromUtf8(kPopunjenDrugde).arg(mesec, godina));
  }
  prijavi(kt, k.lastErrorText());
  return std::nullopt;
}

}  // namespace orsek
