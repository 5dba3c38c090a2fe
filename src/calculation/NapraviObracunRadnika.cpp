#include "calculation/NapraviObracunRadnika.h"

#include "calculation/IznosiIzSati.h"
#include "calculation/NetoBruto.h"
#include "calculation/ObracunStaza.h"
#include "calculation/ObracunajRadnika.h"
#include "calculation/PeriodRada.h"
#include "calculation/Podesavanja.h"
#include "calculation/RanijiObracuniMeseca.h"
#include "calculation/Stope.h"
#include "calculation/StopePoGodinama.h"
#include "foundation/BulkInsert.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Money.h"
#include "foundation/Napredak.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/PorukaNeuspeha.h"
#include "foundation/PrekidRada.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlIdentifier.h"
#include "foundation/SqlTipovi.h"
#include "foundation/Transaction.h"

#include <algorithm>
#include <exception>
#include <map>
#include <optional>

namespace orsek {
namespace {

// Error numbers of failures that are not the database's own: an empty value
// where a number is needed, and a calculation that could not be done.
constexpr int kPraznaVrednost = 94;
constexpr int kGreskaObracuna = 6;

struct Greska {
  int broj = 0;
  QString opis{};
  /// The user's sentence when the cause lies outside the program (the
  /// server, the disk, another workstation); the driver's words are in opis.
  QString spoljni{};
};

[[noreturn]] void greskaBaze(const Connection& konekcija, const QString& radnik = {}) {
  const QString spoljni = PorukaSpoljnogNeuspeha(konekcija);
  QString opis = spoljni.isEmpty() ? konekcija.lastErrorText() : TekstDrajvera(konekcija);
  if (!radnik.isEmpty()) opis += QStringLiteral(" (radnik %1)").arg(radnik);
  throw Greska{konekcija.lastErrorNumber(), opis, spoljni};
}

// The user stopped the generation: its transaction goes back, nothing is told.
struct Prekinuto {};

// Another workstation wrote lines of the run first: a second line of an
// employee in the same run breaks the table's unique key. The driver's text of
// that would tell the user nothing.
struct NapravljenDrugde {};

// A failure while the lines are written. A line the database refused shows
// when it reaches the server, with the lines sent after it or in a later
// statement: the failure is then told as that line's employee's.
[[noreturn]] void greskaUpisa(const Connection& konekcija, const BulkInsert& upis, const QString& radnik = {}) {
  if (upis.failedRow() == 0) greskaBaze(konekcija, radnik);
  if (konekcija.lastErrorIsDuplicateKey()) throw NapravljenDrugde{};
  greskaBaze(konekcija, upis.failedLabel());
}

QString uRadniku(const QString& radnik) {
  return radnik.isEmpty() ? QString() : QStringLiteral(", radnik ") + radnik;
}

// A column of a query: its name, and its place when the query fixes it (rows
// read one by one are read by place only).
struct Polje {
  Polje(const char16_t* ime, int mesto = -1) : ime(ime), mesto(mesto) {}
  QVariant iz(const Recordset& rs) const { return mesto >= 0 ? rs.value(mesto) : rs.value(QStringView(ime)); }
  QVariant iz(const RowReader& redovi) const { return redovi.value(mesto); }
  const char16_t* ime;
  int mesto;
};

// A column read as a number; empty or not a number ends the generation.
template <typename Redovi>
Money broj(const Redovi& rs, const Polje& polje, const QString& radnik = {}) {
  const QVariant v = polje.iz(rs);
  const std::optional<Money> m = (v.isValid() && !v.isNull()) ? Money::fromVariant(v) : std::nullopt;
  if (!m) {
    throw Greska{kPraznaVrednost,
                 QStringLiteral("Prazna vrednost u koloni ") + QString::fromUtf16(polje.ime) + uRadniku(radnik)};
  }
  return *m;
}

// A column that may be empty (the agreed pay); a value that is no number still
// ends the generation.
template <typename Redovi>
std::optional<Money> opcioniBroj(const Redovi& rs, const Polje& polje, const QString& radnik) {
  const QVariant v = polje.iz(rs);
  if (!v.isValid() || v.isNull()) return std::nullopt;
  return broj(rs, polje, radnik);
}

template <typename Redovi>
std::int16_t broj16(const Redovi& rs, const Polje& polje, const QString& radnik) {
  const Money m = broj(rs, polje, radnik);
  if (m < Money::fromUnits(-32768) || m > Money::fromUnits(32767)) {
    throw Greska{kGreskaObracuna,
                 QStringLiteral("Vrednost van opsega u koloni ") + QString::fromUtf16(polje.ime) + uRadniku(radnik)};
  }
  return static_cast<std::int16_t>(m.wholeUnits());
}

bool logicko(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return false;
  if (v.metaType().id() == QMetaType::Bool) return v.toBool();
  const std::optional<Money> m = Money::fromVariant(v);
  return m ? !m->isZero() : v.toBool();
}

std::optional<QDate> datum(const Recordset& rs, const Polje& polje) {
  const QVariant v = polje.iz(rs);
  if (!v.isValid() || v.isNull()) return std::nullopt;
  return kaoDatum(v);
}

std::optional<QDate> datum(const RowReader& redovi, const Polje& polje) {
  return redovi.date(polje.mesto);
}

// The rates of one IOPPD payment basis, as fractions.
struct Osnov {
  Money pio;
  Money zdravstvo;
  Money nezaposleni;
  Money nezaposleniPosl;
};

// The columns of an employee that a line is made from, at their places in
// the query that reads them.
const Polje kRadnik{u"Radnik", 0}, kStatus{u"Status", 1}, kKoeficijent{u"Koeficijent", 2},
    kNedeljnoRadnoVreme{u"NedeljnoRadnoVreme", 3}, kStartniOsnovProcenat{u"StartniOsnovProcenat", 4},
    kDatumDo{u"DatumDo", 5}, kPlata{u"Plata", 6}, kNetoPlata{u"NetoPlata", 7}, kStazObracunaj{u"StazObracunaj", 8},
    kStazGod{u"staz_god", 9}, kStazMes{u"staz_mes", 10}, kStazDan{u"staz_dan", 11},
    kDatumZaposlenja{u"DatumZaposlenja", 12};

/// The number of employees run `brojObracuna` makes lines for.
int brojURadu(Connection& konekcija, int brojObracuna) {
  const std::optional<QVariant> broj = konekcija.scalar(
      QStringLiteral("Select Count(*) From Radnik Where ") + URaduObracunaSql(konekcija.kind()), {brojObracuna});
  if (!broj) greskaBaze(konekcija);
  return broj->toInt();
}

/// The employees a run makes lines for, with the columns a line is made
/// from; the run's number is the query's one parameter.
QString upitRadnika(DbKind kind) {
  QStringList kolone;
  for (const Polje* p : {&kRadnik, &kStatus, &kKoeficijent, &kNedeljnoRadnoVreme, &kStartniOsnovProcenat, &kDatumDo,
                         &kPlata, &kNetoPlata, &kStazObracunaj, &kStazGod, &kStazMes, &kStazDan, &kDatumZaposlenja}) {
    Q_ASSERT(p->mesto == kolone.size());
    kolone << QString::fromUtf16(p->ime);
  }
  return QStringLiteral("Select ") + kolone.join(u", ") + QStringLiteral(" From Radnik Where ") +
         URaduObracunaSql(kind);
}

/// The employees of a run read one after another. On SQLite they are read
/// row by row beside the writing of the lines. On the server, where a second
/// statement would cut off a result still being read, they come in batches
/// in the order of their codes, each batch starting after the last code of
/// the one before, so that memory stays as flat there as it does on SQLite.
class CitacRadnika {
 public:
  /// `upit` selects the employees with their code in the first column and
  /// ends in its condition, which takes `parametri`.
  CitacRadnika(Connection& konekcija, QString upit, QVariantList parametri)
      : m_k(konekcija), m_upit(std::move(upit)), m_parametri(std::move(parametri)) {}

  /// Runs the query. False on a failure, the cause on the connection.
  bool otvori() {
    if (m_k.kind() != DbKind::Server) return m_redovi.open(m_k, m_upit, m_parametri);
    return sledecaSerija();
  }

  /// Moves to the next employee: false after the last one or on a failure.
  bool next() {
    for (;;) {
      if (m_redovi.next()) {
        ++m_uSeriji;
        if (m_k.kind() == DbKind::Server) m_poslednji = m_redovi.value(0).toString();
        return true;
      }
      // A batch that came back short was the last one.
      if (m_k.kind() != DbKind::Server || m_redovi.failed() || m_uSeriji < kSerija || !sledecaSerija()) return false;
    }
  }

  /// Whether reading stopped on a failure (the cause on the connection).
  bool failed() const { return m_neuspeh || m_redovi.failed(); }

  const RowReader& red() const { return m_redovi; }

 private:
  static constexpr int kSerija = 1000;

  bool sledecaSerija() {
    m_uSeriji = 0;
    const QString posle = m_poslednji ? QStringLiteral(" And Radnik > ?") : QString();
    QVariantList p = m_parametri;
    if (m_poslednji) p << *m_poslednji;
    m_neuspeh = !m_redovi.open(m_k, m_upit + posle + QStringLiteral(" Order by Radnik Limit %1").arg(kSerija), p);
    return !m_neuspeh;
  }

  Connection& m_k;
  const QString m_upit;
  const QVariantList m_parametri;
  RowReader m_redovi;
  std::optional<QString> m_poslednji;
  int m_uSeriji = 0;
  bool m_neuspeh = false;
};

// The saved run header, as the lines are made from it.
struct Zaglavlje {
  int broj = 0;
  QDate prvi, poslednji;  // the run's month
  QDate datumStaza;       // first (or last) day of the run's month: service is counted to it
  std::optional<QDate> od;
  Money fond, rad, praznik, osnovica, topliObrok, regres;
  bool brutoOsnov = false;
  int isplata = 1;
};

Zaglavlje ucitajZaglavlje(Connection& konekcija, int brojObracuna, const Podesavanja& podesavanja) {
  Recordset rs;
  if (!rs.open(konekcija, QStringLiteral("Select * From Obracun0 Where Broj = ?"), {brojObracuna}))
    greskaBaze(konekcija);
  if (rs.eof()) throw Greska{kGreskaObracuna, QStringLiteral("Nema zaglavlja obracuna %1").arg(brojObracuna)};
  Zaglavlje z;
  z.broj = brojObracuna;
  bool okG = false;
  bool okM = false;
  const int godina = rs.text(u"Godina").trimmed().toInt(&okG);
  const int mesec = rs.text(u"Mesec").trimmed().toInt(&okM);
  const QDate prvi(godina, okM ? mesec : 0, 1);
  if (!okG || !okM || !prvi.isValid()) {
    throw Greska{kGreskaObracuna, QStringLiteral("Neispravan period obracuna %1").arg(brojObracuna)};
  }
  z.prvi = prvi;
  z.poslednji = prvi.addDays(prvi.daysInMonth() - 1);
  z.datumStaza = podesavanja.gDoKrajaTekucegMeseca ? z.poslednji : prvi;
  z.od = datum(rs, u"Od");
  z.fond = broj(rs, u"Fond");
  z.rad = broj(rs, u"Rad");
  z.praznik = broj(rs, u"Praznik");
  z.osnovica = broj(rs, u"Osnovica");
  z.topliObrok = broj(rs, u"TopliObrok");
  z.regres = broj(rs, u"Regres");
  const QVariant bruto = rs.value(u"BrutoOsnov");
  if (!bruto.isValid() || bruto.isNull())
    throw Greska{kPraznaVrednost, QStringLiteral("Prazna vrednost u koloni BrutoOsnov")};
  z.brutoOsnov = logicko(bruto);
  if (!rs.isNull(u"Isplata")) z.isplata = static_cast<int>(broj(rs, u"Isplata").wholeUnits());
  return z;
}

// Puts the unemployment rates back as they were loaded, however the generation ends.
class VratiStope {
 public:
  explicit VratiStope(Stope& stope)
      : m_stope(stope), m_nezaposleni(stope.gStopaNezaposleni), m_poslodavac(stope.gStopaNezaposleniPoslodavac) {}
  ~VratiStope() {
    m_stope.gStopaNezaposleni = m_nezaposleni;
    m_stope.gStopaNezaposleniPoslodavac = m_poslodavac;
  }
  VratiStope(const VratiStope&) = delete;
  VratiStope& operator=(const VratiStope&) = delete;
  Money nezaposleni() const { return m_nezaposleni; }
  Money poslodavac() const { return m_poslodavac; }

 private:
  Stope& m_stope;
  Money m_nezaposleni;
  Money m_poslodavac;
};

// One new line while it is made and calculated: the columns the line
// calculation works on, and those only the generation sets (the years of
// service only once they were counted).
struct NovaLinija {
  LinijaObracuna l;
  bool stazObracunaj = false;
  std::optional<int> stazGodina;
  Money redovanRadSati;
  Money praznikSati;
  Money zdravstvo1;
  Money zdravstvo2;
  Money zdravstvo3;
  Money fondRada;
  Money fondRadaIznos;
  // The net an agreed net asks of the line (its share of the month), when
  // the line's gross is found from the net its calculation pays.
  std::optional<Money> netoCilj;
  // Whether the line's coefficient is its gross over the run's base.
  bool koeficijentIzBruta = false;
  // The days of the month the employee is employed in, none without one.
  std::optional<PeriodRada> period;
};

// What the starting pay of one employee's line is made from.
struct PodaciRadnika {
  QString radnik;
  int status = 0;
  Money c;          // the employee's coefficient
  Money k;          // working-time share
  UdeoMeseca udeo;  // the share of the month he is employed in
  std::optional<Money> plata;
  std::optional<Money> netoPlata;
  Money startniProcenat;
  bool stazObracunaj = false;
  QDate pocetak;  // employment start
  RanijiStaz raniji;
  // The years of service the month's earlier lines counted, where those
  // lines alone place him in the month.
  std::optional<int> stazMeseca;
};

bool pozitivan(const std::optional<Money>& m) {
  return m && *m > Money();
}
bool nijeNula(const std::optional<Money>& m) {
  return m && !m->isZero();
}

// How an employee's pay is agreed, the first way that applies.
enum class NacinPlate {
  Koeficijent,     // a coefficient of the run's base (an agreed gross beside it is not used)
  UgovoreniNeto,   // an agreed net
  BezUgovora,      // no agreed pay: by coefficient for ordinary and new employees
  UgovoreniBruto,  // an agreed gross
};

NacinPlate nacinPlate(const PodaciRadnika& r, const Podesavanja& p) {
  // With a minimum pay set, a coefficient other than 1 pays an agreed gross
  // by the coefficient; an agreed net is paid as agreed, the minimum's
  // correction lifting it only when it lies below the minimum.
  const Money nula;
  if (p.gMinimalac > nula && r.c > nula && r.c != Money::fromUnits(1) && !pozitivan(r.netoPlata) && pozitivan(r.plata))
    return NacinPlate::Koeficijent;
  if (nijeNula(r.netoPlata)) return NacinPlate::UgovoreniNeto;
  if (!nijeNula(r.plata)) return NacinPlate::BezUgovora;
  return NacinPlate::UgovoreniBruto;
}

// Whether the pay is an amount agreed for the month rather than for its hours.
bool ugovorenIznos(NacinPlate nacin) {
  return nacin == NacinPlate::UgovoreniNeto || nacin == NacinPlate::UgovoreniBruto;
}

// The start earnings of a line by the rule the amounts from hours follow:
// the month's start earnings for the line's fund of hours out of the run's,
// so that a 48-hour week earns 1.2 of them and a month of hiring or leaving
// its share. A run without a fund of hours gives the month's start earnings
// by the working-time share and the share of the month.
Money StartnaZaradaGenerisane(Money startnaOsnova, const PodaciRadnika& r, Money fondLinije, const Zaglavlje& z) {
  if (z.fond.isZero()) return StartnaZaradaLinije(r.udeo.od(startnaOsnova), r.k, Money::fromUnits(1));
  return StartnaZaradaLinije(startnaOsnova, fondLinije, z.fond);
}

// Puts the gross `g` of a working employee's line into its base and splits
// it into regular work and holiday as the amounts from hours split the
// line's base, so that entering the line's own hours again gives the same
// line whatever the pay was agreed as. The base is the gross itself (with a
// service amount taken out of the gross, the amounts from hours must not pay
// it twice); with the option StazDodaj the service amount is part of it. No
// part of the pay is below 0: a gross below 0 counts as 0.
void PodeliOsnovicu(NovaLinija& n, Money osnovica, const Zaglavlje& z) {
  LinijaObracuna& l = n.l;
  l.Osnovica = osnovica;
  // The line's own hours split it (those of a month of hiring or leaving are
  // not quite the month's in proportion); a line without a fund of its own
  // is split as the month is.
  const bool satiLinije = !l.Fond.isZero();
  const DeoPoSatima delovi[] = {{osnovica, satiLinije ? n.redovanRadSati : z.rad},
                                {osnovica, satiLinije ? n.praznikSati : z.praznik}};
  const std::vector<Money> iznosi = IznosiPoSatima(delovi, satiLinije ? l.Fond : z.fond);
  l.RedovanRad = iznosi[0];
  l.Praznik = iznosi[1];
}

void RasporediBruto(NovaLinija& n, Money g, const Zaglavlje& z, const Podesavanja& p) {
  LinijaObracuna& l = n.l;
  g = std::max(g.rounded(2), Money());
  l.Bruto = g;
  if (n.koeficijentIzBruta) l.Koeficijent = g.divided(z.osnovica);
  Money osnova = g;
  if (p.gStazDodaj) osnova = g + l.StazIznos;
  PodeliOsnovicu(n, osnova.rounded(2), z);
}

// An agreed gross out of which the service amount is paid is paid to the
// cent: the regular work and holiday its base is split into and the service
// amount the line's calculation pays on that base add up to `iznos`, the
// agreed gross less the start earnings. Whole cents of the base cannot always
// do it (at 8.75 % a base of 1,229.43 pays 1,337.01 and 1,229.42 pays
// 1,336.99): the base then keeps the fraction of a cent nearest the exact
// split that does, so that the line itself holds the agreement and its own
// hours typed back, split by the same rule, pay it again. A base that pays
// it in whole cents stays as it is.
void UgovoreniBrutoUCent(NovaLinija& n, Money iznos, const Zaglavlje& z) {
  LinijaObracuna& l = n.l;
  auto placa = [&](Money osnovica) {
    PodeliOsnovicu(n, osnovica, z);
    return l.RedovanRad + l.Praznik + StazIznosOsnovice(osnovica, l.StazProcenat, l.VanRadaSati, l.Fond);
  };
  const Money uCentima = l.Osnovica;
  if (placa(uCentima) == iznos) return;
  const Money sto = Money::fromUnits(100);
  const Money tacna = proizvodKolicnik(iznos, sto, sto + l.StazProcenat);
  // The bases nearest the exact split first, within half a cent of it.
  for (int pomak = 0; pomak <= 50; ++pomak) {
    for (const int smer : {1, -1}) {
      const Money osnovica = tacna + Money::fromRaw(smer * pomak);
      if (placa(osnovica) == iznos) return;
    }
  }
  placa(uCentima);
}

// The starting pay of a working employee's line, the split of its gross into
// regular work and holiday, and the allowances.
void PlataLinije(NovaLinija& n, const PodaciRadnika& r, const Zaglavlje& z, const Stope& stope,
                 const KontekstGenerisanja& kt) {
  const Podesavanja& p = kt.podesavanja;
  const TekuciObracun& t = kt.tekuci;
  const Money S = StartnaOsnova(z.osnovica, z.topliObrok, r.startniProcenat);
  const bool G = z.brutoOsnov;
  LinijaObracuna& l = n.l;
  // The month of hiring or leaving pays its share: by coefficient, by the
  // agreed net or gross and the start earnings alike; the start earnings in
  // whole cents, as the line carries them and as they are taken out of an
  // agreed amount.
  const Money R = r.udeo.od(z.osnovica.multiplied(r.c).multiplied(r.k), 2);
  const Money Sk = StartnaZaradaGenerisane(S, r, l.Fond, z);
  const Money nula;
  // What the regular work, the holiday and the service amount of an agreed
  // gross that pays its service out of itself come to.
  std::optional<Money> ugovoreniBezStaza;

  auto staz = [&] {
    n.stazGodina = r.stazMeseca ? ObracunajStaz(l, *r.stazMeseca, stope, p, t)
                                : ObracunajStaz(l, r.pocetak, z.datumStaza, r.raniji, stope, p, t);
    return l.StazIznos;
  };

  // Pay by coefficient: the amount R is the gross of a gross-based run (the
  // service amount and `odbitak` taken out of it unless the service is
  // counted on top), else the net that is grossed up with the service amount.
  auto poKoeficijentu = [&](const Money& odbitak) {
    l.Neto = R;
    const Money si = staz();
    if (G) {
      if (r.stazObracunaj) {
        l.Bruto = R;
        l.Neto = BrutoUNeto(stope, p, t, R + si);
      } else {
        l.Bruto = R - si - odbitak;
        l.Neto = nula;
      }
    } else {
      l.Bruto = NetoUBruto(stope, p, t, R + si);
    }
  };

  const NacinPlate nacin = nacinPlate(r, p);
  if (nacin == NacinPlate::Koeficijent) {
    poKoeficijentu(p.gStartniOsnovUkljucen ? r.udeo.od(S) : nula);
  } else if (nacin == NacinPlate::UgovoreniNeto) {
    const Money neto = r.udeo.od(*r.netoPlata, 2);
    l.Neto = neto;
    const Money si = staz();
    if (G) {
      // The start earnings and the holiday bonus are paid out of the agreed
      // net; the gross is the first guess of the one whose net it is.
      Money bruto = NetoUBruto(stope, p, t, neto) - Sk - z.regres;
      if (!r.stazObracunaj) bruto -= si;
      l.Bruto = bruto;
      n.netoCilj = neto;
    } else {
      l.Bruto = NetoUBruto(stope, p, t, neto + si);
    }
    // The base is the gross whatever the coefficient, so that the hours of
    // the line pay the agreed net; a coefficient above 1 stays the employee's.
    n.koeficijentIzBruta = !z.osnovica.isZero() && r.c <= Money::fromUnits(1);
  } else if (nacin == NacinPlate::BezUgovora) {
    if (r.status == 1) {
      poKoeficijentu(nula);
    } else if (r.status == 2) {
      l.Neto = R;
      const Money si = staz();
      if (G) {
        l.Bruto = R + si;
        l.Neto = nula;
      } else {
        l.Bruto = NetoUBruto2(stope, p, t, R + si);
      }
    }
  } else {
    const Money plata = r.udeo.od(*r.plata, 2);
    if (!r.stazObracunaj && !p.gStartniOsnovUkljucen) ugovoreniBezStaza = plata - Sk;
    l.Osnovica = plata;
    l.Neto = plata;
    l.Bruto = plata;
    const Money si = staz();
    l.Neto = nula;
    if (r.stazObracunaj)
      l.Bruto = plata - Sk;
    else
      l.Bruto = plata - si - (p.gStartniOsnovUkljucen ? nula : Sk);
    n.koeficijentIzBruta = !z.osnovica.isZero();
  }

  l.Status = r.status;
  RasporediBruto(n, l.Bruto, z, p);
  // The line's calculation pays the service amount on the base unless it
  // is inside the base already or the coefficient leaves it out.
  const bool stazNaOsnovicu =
      !p.gStazDodaj && !t.gTekuciStazDodajOsnov && (l.Koeficijent >= Money::fromUnits(1) || p.gStazNaBruto);
  if (ugovoreniBezStaza && stazNaOsnovicu) UgovoreniBrutoUCent(n, *ugovoreniBezStaza, z);
  l.Dodaci = nula;
  if (G) {
    l.BrutoTopliObrok = Sk;
    l.BrutoRegres = z.regres;
  } else {
    l.TopliObrok = r.udeo.od(z.topliObrok, 2);
    l.Regres = z.regres;
  }
}

// The line of an agreed net or gross in a later run of a month whose earlier
// run holds the employee's line: the agreement is the month's pay and was
// paid there, with its start earnings and its service amount, so none of it
// is paid again. The line keeps the agreement's base and coefficient, so that
// what the office types on it is paid at the agreed rate, and the holiday
// bonus of the run's own header.
void BezIsplateUgovora(NovaLinija& n) {
  LinijaObracuna& l = n.l;
  const Money nula;
  n.redovanRadSati = n.praznikSati = nula;
  l.RedovanRad = l.Praznik = l.StazIznos = nula;
  l.BrutoTopliObrok = l.TopliObrok = nula;
  l.Bruto = l.Neto = nula;
}

// An agreed net is the net the line pays: its gross is the one whose
// calculated line nets the agreed net, to the cent where the cents of the
// gross reach it, else the nearest net. The start earnings and the holiday
// bonus are paid out of the agreed net, and the service amount too unless it
// is counted on top of it. When the share of a short month does not reach
// what the start earnings and the bonus pay, the line pays them whole and no
// regular work: no amount of the line is below 0.
void PogodiNeto(NovaLinija& n, const Zaglavlje& z, const Podesavanja& p, const KontekstObracuna& ctx) {
  const Money cilj = *n.netoCilj;
  const Money nula;
  auto neto = [&](const Money& bruto) {
    NovaLinija probna = n;
    // A service amount on top of the agreed net is left out of what it pays.
    if (probna.stazObracunaj) probna.l.StazProcenat = probna.l.StazIznos = nula;
    RasporediBruto(probna, bruto, z, p);
    if (!ObracunajRadnika(probna.l, ctx))
      throw Greska{kGreskaObracuna, QStringLiteral("Obracun nije uspeo") + uRadniku(n.l.Radnik)};
    return probna.l.Neto;
  };
  RasporediBruto(n, BrutoZaNeto(cilj, n.l.Bruto, neto, nula), z, p);
}

// The rates of a line and its first contribution amounts, on its gross.
void StopeLinije(NovaLinija& n, const Stope& stope) {
  LinijaObracuna& l = n.l;
  const Money g = l.Bruto;
  // A rate and its amount on the gross.
  auto sIznosom = [&g](Money& stopa, Money& iznos, const Money& vrednost) {
    stopa = vrednost;
    iznos = g.percent(vrednost).rounded(2);
  };
  l.Isplata = 1;
  l.UPlacenPorez = Money();
  l.Ukupno = l.Bruto + l.Naknade;
  sIznosom(l.PIO, l.PioIznos, stope.gStopaPIO);
  sIznosom(l.Zdravstvo, l.ZdravstvoIznos, stope.gStopaZdravstvo);
  sIznosom(l.Nezaposleni, l.NezaposleniIznos, stope.gStopaNezaposleni);
  l.Doprinosi = l.Bruto.percent(stope.gStopaRadnikUkupno).rounded(2);
  n.zdravstvo1 = stope.gStopaZdravstvo150;
  n.zdravstvo2 = stope.gStopaZdravstvo160;
  n.zdravstvo3 = stope.gStopaZdravstvo164;
  sIznosom(l.Pio_posl, l.Pio_posl_izn, stope.gStopaPIOPoslodavac);
  sIznosom(l.Zdravstvo_posl, l.Zdravstvo_posl_izn, stope.gStopaZdravstvoPoslodavac);
  sIznosom(l.Nezaposleni_posl, l.Nezaposleni_posl_izn, stope.gStopaNezaposleniPoslodavac);
  sIznosom(n.fondRada, n.fondRadaIznos, stope.gStopaFondRada);
}

// Sets the rates of the employee's payment basis, as the IOPPD return reports
// the employee under it.
void StopeOsnova(Stope& stope, const std::map<int, Osnov>& osnovi, int id) {
  const auto it = osnovi.find(id);
  if (it == osnovi.end()) return;
  const Osnov& o = it->second;
  IzracunajKoeficijenteZaStopu(stope, (o.pio + o.zdravstvo + o.nezaposleni) * 100);
  stope.gStopaNezaposleni = o.nezaposleni * 100;
  stope.gStopaNezaposleniPoslodavac = o.nezaposleniPosl * 100;
}

// Columns of a line that are not numbers and keep their defaults.
bool nijeBroj(const QString& kolona) {
  for (const char16_t* ime : {u"Radnik", u"Opstina", u"StazObracunaj", u"ZaposlenOd", u"ZaposlenDo"})
    if (kolona.compare(ime, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// The amount columns that only the generation sets.
constexpr std::pair<const char16_t*, Money NovaLinija::*> kIznosiGenerisanja[] = {
    {u"RedovanRadSati", &NovaLinija::redovanRadSati}, {u"PraznikSati", &NovaLinija::praznikSati},
    {u"Zdravstvo1", &NovaLinija::zdravstvo1},         {u"Zdravstvo2", &NovaLinija::zdravstvo2},
    {u"Zdravstvo3", &NovaLinija::zdravstvo3},         {u"FondRada", &NovaLinija::fondRada},
    {u"FondRada_izn", &NovaLinija::fondRadaIznos}};

// The values of a new line in the order of the columns of Obracun, as they
// are written: every column at its 0 (the columns that are no numbers empty),
// then what the line holds. The place of every column is found once.
class RedLinije {
 public:
  RedLinije(const Recordset& prazanObracun) {
    for (int i = 0; i < prazanObracun.fieldCount(); ++i) {
      m_kolone << prazanObracun.fieldName(i);
      const QMetaType tip = prazanObracun.fieldType(i);
      if (nijeBroj(m_kolone.back())) {
        m_nule << QVariant(tip);
      } else {
        const int id = tip.id();
        const bool celi = id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::Short ||
                          id == QMetaType::UInt || id == QMetaType::ULongLong || id == QMetaType::UShort;
        m_nule << (celi ? QVariant(0) : QVariant::fromValue(Money()));
        m_celi.push_back(celi);
        continue;
      }
      m_celi.push_back(false);
    }
    m_broj = mesto(u"Broj");
    m_radnik = mesto(u"Radnik");
    m_status = mesto(u"Status");
    m_isplata = mesto(u"Isplata");
    m_stazObracunaj = mesto(u"StazObracunaj");
    m_stazGodina = mesto(u"StazGodina");
    m_zaposlenOd = mesto(u"ZaposlenOd");
    m_zaposlenDo = mesto(u"ZaposlenDo");
    for (const KolonaIznosaLinije& k : KoloneIznosaLinije()) {
      const int i = mesto(k.ime);
      m_potpun = m_potpun && i >= 0;
      if (i >= 0) m_iznosi.push_back({i, k.polje});
    }
    for (const auto& [ime, polje] : kIznosiGenerisanja)
      if (const int i = mesto(ime); i >= 0) m_iznosiGenerisanja.push_back({i, polje});
    m_potpun = m_potpun && m_status >= 0 && m_isplata >= 0;
    m_red = m_nule;
  }

  const QStringList& kolone() const { return m_kolone; }
  /// Whether the table has every column the line calculation works on.
  bool potpun() const { return m_potpun; }

  /// The values of `n` by column position, valid until the next call.
  const QVariantList& red(const NovaLinija& n) {
    // Every line sets the same columns but the years of service: the others
    // keep their 0 from the start.
    postavi(m_broj, n.l.Broj);
    postavi(m_radnik, n.l.Radnik);
    postavi(m_status, n.l.Status);
    postavi(m_isplata, n.l.Isplata);
    postavi(m_stazObracunaj, n.stazObracunaj);
    postavi(m_stazGodina, n.stazGodina ? QVariant(*n.stazGodina) : m_nule.value(m_stazGodina));
    postavi(m_zaposlenOd, n.period ? QVariant(n.period->od) : m_nule.value(m_zaposlenOd));
    postavi(m_zaposlenDo, n.period ? QVariant(n.period->doDana) : m_nule.value(m_zaposlenDo));
    for (const auto& [i, polje] : m_iznosi) postavi(i, n.l.*polje);
    for (const auto& [i, polje] : m_iznosiGenerisanja) postavi(i, n.*polje);
    return m_red;
  }

 private:
  int mesto(QStringView ime) const {
    for (int i = 0; i < m_kolone.size(); ++i)
      if (m_kolone[i].compare(ime, Qt::CaseInsensitive) == 0) return i;
    return -1;
  }
  // A column the table lacks is left out, as the recordset left it.
  void postavi(int i, const QVariant& vrednost) {
    if (i >= 0) m_red[i] = vrednost;
  }
  // An amount goes into a whole-number column as a whole number, as the
  // recordset puts it there (the server refuses "16.0000" for an integer).
  void postavi(int i, const Money& iznos) {
    if (i < 0) return;
    QVariant& v = m_red[i];
    if (m_celi[static_cast<size_t>(i)] && iznos.rounded(0) == iznos)
      v = QVariant::fromValue(static_cast<qlonglong>(iznos.wholeUnits()));
    else if (v.metaType() == QMetaType::fromType<Money>())
      *static_cast<Money*>(v.data()) = iznos;  // the amount of the line before, overwritten in place
    else
      v = QVariant::fromValue(iznos);
  }

  QStringList m_kolone;
  QVariantList m_nule;
  std::vector<bool> m_celi;  // whole-number columns
  QVariantList m_red;
  std::vector<std::pair<int, Money LinijaObracuna::*>> m_iznosi;
  bool m_potpun = true;
  std::vector<std::pair<int, Money NovaLinija::*>> m_iznosiGenerisanja;
  int m_broj, m_radnik, m_status, m_isplata, m_stazObracunaj, m_stazGodina, m_zaposlenOd, m_zaposlenDo;
};

}  // namespace

namespace {

// The generation of the lines of every active employee, or, with `radnici`,
// of those of them whose lines are made again in place of the ones stored.
// With `probaNeta` the lines are made only to read their net into it: the
// transaction is rolled back.
bool napravi(const KontekstGenerisanja& kt, int brojObracuna, const QStringList* radnici, QStringList* upozorenja,
             Napredak* napredak, std::map<QString, Money>* probaNeta = nullptr, bool* prekinuto = nullptr) {
  Connection& konekcija = kt.konekcija;
  const Podesavanja& p = kt.podesavanja;
  PrekidRada prekid(napredak);
  try {
    const Zaglavlje z = ucitajZaglavlje(konekcija, brojObracuna, p);
    // The rate of an agreement already paid in the month is found by the
    // month's hours, whatever hours the later run's header holds.
    Zaglavlje zMeseca = z;
    zMeseca.rad = z.fond;
    zMeseca.praznik = Money();

    // A failed load has told the user; no line is made by rates it left.
    const std::shared_ptr<const Stope> ucitane = kt.stope.zaObracun(konekcija, kt.tekuci, p, kt.pitanja);
    if (ucitane->nepotpune) {
      kt.pitanja.pitaj(kObracunBezStopa, vbOKOnly, QString(), QString());
      return false;
    }
    // The generation's own copy: it takes the rates of each employee's
    // payment basis, while the year's set stays as it was made.
    Stope stope = *ucitane;

    KontekstObracuna ctx{stope, p, kt.tekuci, z.isplata, kt.radnaGodina, {}};
    if (!UcitajStopeBolovanja(konekcija, ctx.stopeBolovanja)) greskaBaze(konekcija);

    std::map<int, Osnov> osnovi;
    {
      Recordset rsO;
      if (!rsO.open(konekcija, QStringLiteral("Select * From IOPPDOsnov"))) greskaBaze(konekcija);
      for (rsO.moveFirst(); !rsO.eof(); rsO.moveNext()) {
        if (rsO.isNull(u"OsnovID")) continue;
        const int id = static_cast<int>(broj(rsO, u"OsnovID").wholeUnits());
        if (osnovi.count(id)) continue;  // the first row of a basis counts
        osnovi[id] = {broj(rsO, u"PIO"), broj(rsO, u"Zdravstvo"), broj(rsO, u"Nezaposleni"),
                      broj(rsO, u"Nezaposleni_posl")};
      }
    }

    // Only the columns a line is made from, read one employee after another
    // (where the database lets other statements run meanwhile; else all
    // employees are held in memory while the lines are made).
    CitacRadnika citac(konekcija, upitRadnika(konekcija.kind()), {z.broj});
    const RowReader& rsR = citac.red();

    // The columns of a line, from the table itself. Each line is made as
    // plain values, written as soon as it is calculated and let go of, so that
    // memory stays flat however many employees the run has.
    std::optional<RedLinije> redLinije;
    {
      Recordset rsL;
      if (!rsL.open(konekcija, QStringLiteral("Select * From Obracun Where Broj = ? Order by Radnik"), {z.broj}))
        greskaBaze(konekcija);
      redLinije.emplace(rsL);
    }
    const QStringList& kolone = redLinije->kolone();
    for (const QString& kolona : kolone)
      if (!isSqlIdentifier(kolona)) throw Greska{kGreskaObracuna, QStringLiteral("Neispravna kolona ") + kolona};
    // Made before the transaction so that it is released after a rollback,
    // not inside a transaction the database has already aborted.
    BulkInsert upis(konekcija, QStringLiteral("Obracun"), kolone);

    VratiStope vrati(stope);
    // The write lock is taken first: on SQLite the employees are read while
    // the lines are written, and a reading that began before another
    // workstation's writing could not wait for it to end.
    Transaction transakcija(konekcija, TransactionLock::AtBegin);
    if (!transakcija.isActive()) greskaBaze(konekcija);
    // What each person's lines of the month's earlier runs paid: a later
    // run pays no agreement the month already paid, and its lines are taxed
    // on the month's pay.
    const std::optional<std::map<QString, Money>> ranije = RanijeIsplateMeseca(konekcija, z.broj);
    if (!ranije) greskaBaze(konekcija);
    // The days those lines paid: a person re-hired after the month or no
    // longer active keeps them in its later runs.
    const std::optional<std::map<QString, PlaceniDaniMeseca>> raniji = RanijiDaniMeseca(konekcija, z.broj);
    if (!raniji) greskaBaze(konekcija);
    // A line made again replaces its employee's; an employee the run makes
    // no line for gets none made, so his stays.
    for (const QString& r : radnici != nullptr ? *radnici : QStringList()) {
      if (!konekcija.execute(QStringLiteral("DELETE FROM Obracun WHERE Broj = ? AND Radnik = ? AND EXISTS (SELECT 1 "
                                            "FROM Radnik WHERE Radnik.Radnik = Obracun.Radnik AND ") +
                                 URaduObracunaSql(konekcija.kind()) + u')',
                             {z.broj, r, z.broj}))
        greskaBaze(konekcija, r);
    }
    // The bar moves by a hundredth of the employees at most, so that telling
    // it costs nothing beside a hundred thousand lines.
    const int ukupno = napredak != nullptr ? brojURadu(konekcija, z.broj) : 0;
    const int serija = std::max(1, ukupno / 100);
    int upisano = 0;
    if (prekid.korak(0, ukupno, kUpisLinijaNapredak)) throw Prekinuto{};
    if (!citac.otvori()) greskaBaze(konekcija);
    bool posebneStope = false;
    const Money nula;

    while (citac.next()) {
      const QString radnik = kRadnik.iz(rsR).toString();
      if (radnici != nullptr && !radnici->contains(radnik.trimmed())) continue;
      try {
        PodaciRadnika r;
        r.radnik = radnik;

        // 1. Rates by the employee's payment basis.
        r.status = static_cast<int>(broj(rsR, kStatus, radnik).wholeUnits());
        if (r.status == 5 || r.status == 8) {
          const int id = r.status == 5 ? 4 : 2;
          if (osnovi.count(id)) {
            StopeOsnova(stope, osnovi, id);
            posebneStope = true;
          }
        } else if (posebneStope) {
          if (osnovi.count(1)) {
            StopeOsnova(stope, osnovi, 1);
          } else {
            IzracunajKoeficijente(stope, p);
            stope.gStopaNezaposleni = vrati.nezaposleni();
            stope.gStopaNezaposleniPoslodavac = vrati.poslodavac();
          }
        }

        // 2. Working-time share, start base, and the share of the month the
        // employee is employed in (from his hiring, to his leaving), which cuts
        // the fund, the hours and the pay alike. An employee without a hire
        // date is taken on before the month (step 9).
        r.c = broj(rsR, kKoeficijent, radnik);
        r.k = broj(rsR, kNedeljnoRadnoVreme, radnik).divided(Money::fromUnits(40));
        r.startniProcenat = broj(rsR, kStartniOsnovProcenat, radnik);
        const Money startniOsnov = StartnaOsnova(z.osnovica, z.topliObrok, r.startniProcenat);
        const std::optional<QDate> datumDo = datum(rsR, kDatumDo);
        const std::optional<QDate> zaposlen = datum(rsR, kDatumZaposlenja);
        const auto placeno = raniji->find(radnik);
        const std::optional<PeriodRada> zapisani =
            placeno != raniji->end() ? std::optional(placeno->second.dani) : std::nullopt;
        const std::optional<PeriodRada> period = DaniUMesecu(z.prvi, z.poslednji, zaposlen, datumDo, zapisani);
        // A month the card no longer places him in is served as that month's
        // employment counted it, not from a hiring after it.
        if (period && !PeriodRadaUMesecu(z.prvi, z.poslednji, zaposlen, datumDo))
          r.stazMeseca = placeno->second.stazGodina;
        r.udeo = UdeoMeseca::Za(z.prvi, z.poslednji, period);
        r.plata = opcioniBroj(rsR, kPlata, radnik);
        r.netoPlata = opcioniBroj(rsR, kNetoPlata, radnik);
        r.stazObracunaj = logicko(kStazObracunaj.iz(rsR));
        r.raniji = {broj16(rsR, kStazGod, radnik), broj16(rsR, kStazMes, radnik), broj16(rsR, kStazDan, radnik)};
        const bool ugovorPlacen = ranije->count(radnik) > 0 && ugovorenIznos(nacinPlate(r, p));
        const Zaglavlje& zp = ugovorPlacen ? zMeseca : z;

        // 3.-5. A new line with every number at 0.
        NovaLinija n;
        LinijaObracuna& l = n.l;
        l.Broj = z.broj;
        l.Radnik = radnik;
        n.period = period;
        n.stazObracunaj = r.stazObracunaj;
        l.Fond = r.udeo.od(z.fond.multiplied(r.k));
        n.praznikSati = r.udeo.od(zp.praznik.multiplied(r.k));
        // The regular hours are what the holidays leave of the period's work,
        // so that the two add up to the period's hours as the month's do.
        n.redovanRadSati = r.udeo.od((zp.rad + zp.praznik).multiplied(r.k)) - n.praznikSati;
        l.BrutoTopliObrok = StartnaZaradaGenerisane(startniOsnov, r, l.Fond, z);

        // 8.-9. End date and employment start.
        const QDate kraj = datumDo.value_or(QDate(2050, 12, 31));
        if (zaposlen) {
          r.pocetak = *zaposlen;
        } else {
          if (!konekcija.execute(QStringLiteral("Update Radnik Set DatumZaposlenja = ? Where Radnik = ?"),
                                 {z.datumStaza.addMonths(-1).addDays(1), radnik}))
            greskaUpisa(konekcija, upis, radnik);
          r.pocetak = kt.danas.addMonths(-1);
        }

        // 10.-11. The coefficient, then the pay, or an empty line for who left
        // before the period or is not employed in its month at all. An
        // employment in the month without a working day in it (over a weekend)
        // is paid nothing either: no holiday bonus or other amount without a
        // day of the fund, as the reports know no period without one.
        l.Koeficijent = r.c;
        if ((z.od && kraj < *z.od) || !period || r.udeo.bezRadnihDana()) {
          n.redovanRadSati = n.praznikSati = nula;
          l.Neto = l.Bruto = l.Osnovica = l.RedovanRad = l.Praznik = l.Dodaci = l.TopliObrok = l.Regres = nula;
          l.VanRadaSati = z.fond;
          l.Status = 0;
        } else {
          PlataLinije(n, r, zp, stope, kt);
        }
        // 12. Rates and the first contribution amounts; an agreed net's gross
        // is then found from the net its line pays, at those rates.
        StopeLinije(n, stope);
        if (n.netoCilj) {
          PogodiNeto(n, zp, p, ctx);
          StopeLinije(n, stope);
        }
        if (ugovorPlacen) {
          BezIsplateUgovora(n);
          StopeLinije(n, stope);
        }

        // 13. Calculate the line in full, taxed on the month's pay: the rate
        // of an agreement is the agreement's own, found without it.
        if (const auto pre = ranije->find(radnik); pre != ranije->end() && l.Status != 2) l.KumulativPre = pre->second;
        if (!redLinije->potpun() || !ObracunajRadnika(l, ctx, upozorenja))
          throw Greska{kGreskaObracuna, QStringLiteral("Obracun nije uspeo") + uRadniku(radnik)};

        // 14. Write the line inside the one transaction.
        if (!upis.insert(redLinije->red(n), radnik)) greskaUpisa(konekcija, upis, radnik);
        if (++upisano % serija == 0 && prekid.korak(upisano, ukupno, kUpisLinijaNapredak)) throw Prekinuto{};
      } catch (const Greska&) {
        throw;
      } catch (const std::exception& e) {
        // A conversion or the service arithmetic out of range: name the employee.
        throw Greska{kGreskaObracuna, QString::fromLocal8Bit(e.what()) + uRadniku(radnik)};
      }
    }
    if (citac.failed()) greskaUpisa(konekcija, upis);

    if (!upis.finish()) greskaUpisa(konekcija, upis);
    if (probaNeta != nullptr) {
      Recordset neto;
      if (!neto.open(konekcija, QStringLiteral("SELECT Radnik, Neto FROM Obracun WHERE Broj = ?"), {z.broj}))
        greskaBaze(konekcija);
      for (; !neto.eof(); neto.moveNext())
        if (radnici == nullptr || radnici->contains(neto.text(u"Radnik").trimmed()))
          (*probaNeta)[neto.text(u"Radnik").trimmed()] = neto.money(u"Neto");
      transakcija.rollback();
      return true;
    }
    if (!transakcija.commit()) greskaUpisa(konekcija, upis);
    return true;
  } catch (const Prekinuto&) {
    konekcija.clearErrors();
    if (prekinuto != nullptr) *prekinuto = true;
  } catch (const NapravljenDrugde&) {
    kt.pitanja.pitaj(kObracunNapravljenDrugde, vbOKOnly, QString(), QString());
  } catch (const Greska& g) {
    if (!g.spoljni.isEmpty()) {
      // Nothing of the program's own to report: what happened and what to do.
      UpisGreskeULog(g.spoljni + QStringLiteral(" (") + g.opis + u')');
      kt.pitanja.pitaj(g.spoljni, vbOKOnly + vbExclamation, QString(), QString());
    } else {
      kt.pitanja.pitaj(kGreskaUpisaRadnika + QString::number(g.broj) + QLatin1Char(' ') + g.opis, vbOKOnly, QString(),
                       QString());
    }
  } catch (const std::exception& e) {
    kt.pitanja.pitaj(
        kGreskaUpisaRadnika + QString::number(kGreskaObracuna) + QLatin1Char(' ') + QString::fromLocal8Bit(e.what()),
        vbOKOnly, QString(), QString());
  }
  return false;
}

}  // namespace

bool NapraviObracunRadnika(const KontekstGenerisanja& kontekst, int brojObracuna, QStringList* upozorenja,
                           Napredak* napredak, bool* prekinuto) {
  return napravi(kontekst, brojObracuna, nullptr, upozorenja, napredak, nullptr, prekinuto);
}

bool NapraviLinijePonovo(const KontekstGenerisanja& kontekst, int brojObracuna, const QStringList& radnici,
                         QStringList* upozorenja) {
  return napravi(kontekst, brojObracuna, &radnici, upozorenja, nullptr);
}

std::optional<std::map<QString, Money>> NetoLinijaPonovo(const KontekstGenerisanja& kontekst, int brojObracuna,
                                                         const QStringList& radnici) {
  std::map<QString, Money> neto;
  if (!napravi(kontekst, brojObracuna, &radnici, nullptr, nullptr, &neto)) return std::nullopt;
  return neto;
}

}  // namespace orsek
