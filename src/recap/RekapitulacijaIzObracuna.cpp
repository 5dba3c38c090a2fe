// The recapitulation from the run lines: the lines of the current run (or
// of every run paid out in a month) summed per employee status, the
// sick-leave and maternity parts split off the tax and the net by hours, the
// amount of every contribution row worked out from the base of its group,
// and one Rekap row per tax row of a group.

#include "calculation/ObracuniIsplate.h"
#include "calculation/Podesavanja.h"
#include "calculation/PomocneObracuna.h"
#include "calculation/Stope.h"
#include "foundation/Connection.h"
#include "foundation/PrekidRada.h"
#include "foundation/Recordset.h"
#include "recap/DoprinosZaInvalide.h"
#include "recap/IzlazRekapitulacije.h"
#include "recap/RekapitulacijaDoprinosa.h"
#include "recap/ZbirniUpit.h"

#include <optional>

namespace orsek {
namespace {

const Money kSto = Money::fromUnits(100);

/// Stopa × osnovica / 100 rounded once to cents.
Money poStopi(Money stopa, Money osnovica) {
  return proizvodKolicnik(stopa, osnovica, kSto, 2);
}

/// The tax and net falling on the hours of one kind of leave.
struct Deo {
  Money porez, neto;
};

/// The sums of one employee status, with its share of the leave hours.
struct ZbirStatusa {
  int status = 0;
  int linija = 0;
  int zaposleni = 0;  ///< lines with a gross
  Money bruto, neto, doprinosi, porez, uplacenPorez, bolovanjeDo60, bolovanjeOd60, porodilje, fond;
  Deo deo150, deo160, deo164;

  /// The contribution base: the gross without sick leave and maternity pay.
  Money osnovica() const { return bruto - bolovanjeOd60 - bolovanjeDo60 - porodilje; }

  /// The lines of another status added to these.
  ZbirStatusa& operator+=(const ZbirStatusa& z) {
    linija += z.linija;
    zaposleni += z.zaposleni;
    for (auto clan : {&ZbirStatusa::bruto, &ZbirStatusa::neto, &ZbirStatusa::doprinosi, &ZbirStatusa::porez,
                      &ZbirStatusa::uplacenPorez, &ZbirStatusa::bolovanjeDo60, &ZbirStatusa::bolovanjeOd60,
                      &ZbirStatusa::porodilje, &ZbirStatusa::fond})
      this->*clan += z.*clan;
    return *this;
  }
};

/// A status group as the rows of its groups use it.
struct Grupa {
  Money osnovica, porez, doprinosi, neto;
};

/// The employer and employee sums of the rows of one group.
struct Strane {
  Money poslodavac, radnik;
  void dodaj(const RedDoprinosa& r) { (r.poslodavac() ? poslodavac : radnik) += r.iznos; }
};

/// Where the lines come from: the current run, or every run of a pay-out month.
struct Izbor {
  QString izvor;  ///< FROM and WHERE, the lines as o
  QVariantList parametri;
};

class IzObracuna {
 public:
  IzObracuna(const KontekstRekapitulacije& k, const QString& godina, const QString& mesec) : m_k(k) {
    if (mesec.isEmpty()) {
      m_linije = {QStringLiteral("FROM Obracun o WHERE o.Broj = ?"), {k.tekuci.gTekuciBroj}};
    } else {
      const UslovObracunaIsplate u = UslovIsplateMeseca(QStringLiteral("o.Broj"), godina, mesec);
      m_linije = {QStringLiteral("FROM Obracun o WHERE ") + u.uslov, u.parametri};
      m_poMesecu = true;
    }
  }

  bool izvrsi(UkupnoRekapitulacije& u, PrekidRada& prekid) {
    Connection& k = m_k.konekcija;
    KoraciRekapitulacije koraci(prekid, 2);
    if (koraci.sledeci("zbirovi linija obračuna") || !m_izlaz.ucitaj(k)) return false;
    // One grouped pass over the lines gives the sums of every status and
    // their leave parts.
    std::vector<ZbirStatusa> statusi;
    if (!citajStatuse(statusi) || koraci.sledeci("upis doprinosa")) return false;
    // The headcount is always that of the current run; a run without lines
    // leaves the contribution rows reset and nothing else.
    int linija = 0;
    if (m_poMesecu) {
      Recordset broj;
      if (!broj.open(k,
                     QStringLiteral("SELECT COUNT(*) AS Linija, SUM(CASE WHEN Bruto <> 0 THEN 1 ELSE 0 END) AS "
                                    "Zaposleni FROM Obracun WHERE Broj = ?"),
                     {m_k.tekuci.gTekuciBroj}))
        return false;
      linija = broj.integer(u"Linija");
      m_zaposleni = broj.integer(u"Zaposleni");
    } else {
      for (const ZbirStatusa& z : statusi) {
        linija += z.linija;
        m_zaposleni += z.zaposleni;
      }
    }
    if (linija == 0) return m_izlaz.upisi(k, false) && !koraci.kraj();

    // The leave parts come from every line; the status groups of a single
    // run leave out the lines of status 0, those of a month take them.
    Money fond;
    Deo d150, d160, d164;
    std::vector<ZbirStatusa> grupe;
    for (const ZbirStatusa& z : statusi) {
      fond += z.fond;
      d150 = {d150.porez + z.deo150.porez, d150.neto + z.deo150.neto};
      d160 = {d160.porez + z.deo160.porez, d160.neto + z.deo160.neto};
      d164 = {d164.porez + z.deo164.porez, d164.neto + z.deo164.neto};
      if (m_poMesecu || z.status > 0) grupe.push_back(z);
    }
    if (grupe.empty()) return m_izlaz.upisi(k, false) && !koraci.kraj();
    izaberiGrupe(grupe);

    u.gUkupnoPIO1 = u.gUkupnoZdravstvo1 = u.gUkupnoNezaposleni1 = u.gUkupnoPrirez = u.gUkupnoFondInvalidi =
        u.gUkupnoFondRada = Money();
    glavniProlaz(u);
    if (fond > Money()) {
      m_deo150 = d150;
      m_deo160 = d160;
      m_deo164 = d164;
    }
    m_opsta.porez -= m_deo150.porez + m_deo160.porez + m_deo164.porez;
    m_opsta.doprinosi -= m_s150.radnik + m_s160.radnik + m_s164.radnik;
    m_opsta.neto -= m_deo150.neto + m_deo160.neto + m_deo164.neto;
    porezIRekap();
    prirez(u);
    sindikat();
    return m_izlaz.upisi(k) && !koraci.kraj();
  }

 private:
  bool citajStatuse(std::vector<ZbirStatusa>& statusi) {
    QString sql = QStringLiteral(
        "SELECT o.Status, COUNT(*) AS Linija, SUM(CASE WHEN o.Bruto <> 0 THEN 1 ELSE 0 END) AS Zaposleni, "
        "SUM(o.Bruto) AS uBruto, SUM(o.Neto) AS uNeto, SUM(o.Doprinosi) AS uDoprinosi, SUM(o.Porez) AS uPorez, "
        "SUM(o.UPlacenPorez) AS uUplacenPor, SUM(o.BolovanjeDo60) AS uBolovanje60, "
        "SUM(o.BolovanjeOd60) AS Bolovanje, SUM(o.Porodilje) AS Porodilje, SUM(o.Fond) AS Fond");
    // The tax and net of the leave hours, line by line; a line without a
    // fund of hours has no share. 1.0 keeps SQLite from dividing whole
    // numbers as whole numbers.
    const char* delovi[][2] = {{"BolovanjeDo60Sati", "150"}, {"BolovanjeOd60Sati", "160"}, {"PorodiljeSati", "164"}};
    for (const auto& d : delovi)
      sql += QStringLiteral(
                 ", SUM((o.Porez - o.UPlacenPorez) * o.%1 * 1.0 / NULLIF(o.Fond, 0)) AS Porez%2, "
                 "SUM(o.Neto * o.%1 * 1.0 / NULLIF(o.Fond, 0)) AS Neto%2")
                 .arg(QLatin1String(d[0]), QLatin1String(d[1]));
    sql += u' ' + m_linije.izvor + QStringLiteral(" GROUP BY o.Status ORDER BY o.Status");
    QStringList polja{QStringLiteral("Status"),    QStringLiteral("Linija"),      QStringLiteral("Zaposleni"),
                      QStringLiteral("uBruto"),    QStringLiteral("uNeto"),       QStringLiteral("uDoprinosi"),
                      QStringLiteral("uPorez"),    QStringLiteral("uUplacenPor"), QStringLiteral("uBolovanje60"),
                      QStringLiteral("Bolovanje"), QStringLiteral("Porodilje"),   QStringLiteral("Fond")};
    for (const auto& d : delovi)
      polja << QStringLiteral("Porez") + QLatin1String(d[1]) << QStringLiteral("Neto") + QLatin1String(d[1]);
    ZbirniUpit rs(m_k.konekcija, sql, polja);
    if (!rs.izvrsi(m_linije.parametri)) return false;
    while (rs.next()) {
      ZbirStatusa z;
      z.status = rs.integer(u"Status");
      z.linija = rs.integer(u"Linija");
      z.zaposleni = rs.integer(u"Zaposleni");
      z.bruto = rs.money(u"uBruto");
      z.neto = rs.money(u"uNeto");
      z.doprinosi = rs.money(u"uDoprinosi");
      z.porez = rs.money(u"uPorez");
      z.uplacenPorez = rs.money(u"uUplacenPor");
      z.bolovanjeDo60 = rs.money(u"uBolovanje60");
      z.bolovanjeOd60 = rs.money(u"Bolovanje");
      z.porodilje = rs.money(u"Porodilje");
      z.fond = rs.money(u"Fond");
      z.deo150 = {rs.money(u"Porez150"), rs.money(u"Neto150")};
      z.deo160 = {rs.money(u"Porez160"), rs.money(u"Neto160")};
      z.deo164 = {rs.money(u"Porez164"), rs.money(u"Neto164")};
      statusi.push_back(z);
    }
    return true;
  }

  /// The general group is every line but the new hires' (status 2),
  /// whatever its status (employees, non-residents, the not employed, ...),
  /// so that every line's tax lands on a row; the lines of status 0 count
  /// only where they are the only ones. With new hires alone, their lines
  /// also give the general values, without a contribution base.
  void izaberiGrupe(const std::vector<ZbirStatusa>& statusi) {
    ZbirStatusa opsta;
    const ZbirStatusa* novi = nullptr;
    bool imaOpste = false;
    for (const ZbirStatusa& z : statusi) {
      if (z.status == 2) {
        novi = &z;
      } else if (z.status != 0 || statusi.size() == 1) {
        opsta += z;
        imaOpste = true;
      }
    }
    const ZbirStatusa& s = imaOpste || novi == nullptr ? opsta : *novi;
    m_opsta = {imaOpste ? s.osnovica() : Money(), s.porez - s.uplacenPorez, s.doprinosi, s.neto};
    m_bolovanjeDo60 = s.bolovanjeDo60;
    m_bolovanjeOd60 = s.bolovanjeOd60;
    m_porodilje = s.porodilje;
    // The new hires' tax is what their lines owe, as the general group's:
    // the tax less what the lines count as paid (all of it for an exempt
    // new hire, four fifths before 2012).
    if (novi != nullptr) m_novi = {novi->osnovica(), novi->porez - novi->uplacenPorez, novi->doprinosi, novi->neto};
  }

  void glavniProlaz(UkupnoRekapitulacije& u) {
    for (RedDoprinosa& r : m_izlaz.redovi()) {
      const QString& d = r.doprinos;
      const bool zaKasnije = d == u"999" || d == u"001" || d == u"507" || d == u"006";
      if (zaKasnije) {
        // Tax, surtax and net come in their own passes; the crisis tax stays 0.
      } else if (r.opstinski() && d == u"506") {
        if (r.stopa >= Money()) {
          const DoprinosInvalida l = DoprinosZaInvalide(m_zaposleni, m_k.tekuci.gTekucaGodina, m_k.tekuci.gTekuciMesec,
                                                        m_k.podesavanja.gProsecanBrutoPrGod);
          r.iznos = l.iznos;
          r.osnovica = l.osnovica;
          r.stopa = Money::fromUnits(l.stopa);
          r.stopaPromenjena = true;
          u.gUkupnoFondInvalidi = l.iznos;
          m_sOpstine.poslodavac += r.iznos;
        }
      } else if (r.opstinski()) {
        postavi(r, m_opsta.osnovica);
        if (r.poslodavac()) m_sOpstine.poslodavac += r.iznos;
      } else if (Strane* s = straneGrupe(r.opstina)) {
        postavi(r, osnovicaGrupe(r.opstina));
        s->dodaj(r);
      } else if (r.opstina == u"170") {
        postavi(r, m_novi.osnovica);
        // New hires pay no employer contributions and no 501; the levy is
        // the municipality's row's, on the whole run's headcount.
        if (d.startsWith(u'2') || d == u"501" || d == u"506") r.iznos = r.osnovica = Money();
        if (r.poslodavac()) m_s170.poslodavac += r.iznos;
      }
      if (d == u"201") u.gUkupnoPIO1 += r.iznos;
      if (d == u"202") u.gUkupnoZdravstvo1 += r.iznos;
      if (d == u"203") u.gUkupnoNezaposleni1 += r.iznos;
      if (d == u"204") u.gUkupnoFondRada += r.iznos;
    }
  }

  static void postavi(RedDoprinosa& r, Money osnovica) {
    r.iznos = poStopi(r.stopa, osnovica);
    r.osnovica = osnovica;
  }

  Strane* straneGrupe(const QString& opstina) {
    if (opstina == u"150") return &m_s150;
    if (opstina == u"160") return &m_s160;
    if (opstina == u"164") return &m_s164;
    return nullptr;
  }

  Money osnovicaGrupe(const QString& opstina) const {
    if (opstina == u"150") return m_bolovanjeDo60;
    if (opstina == u"160") return m_bolovanjeOd60;
    return m_porodilje;
  }

  /// The group's tax, net and base, with its employer and employee sums, as
  /// its tax row and Rekap row take them; nullopt for a group not recapitulated here.
  struct Iznosi {
    Money neto, osnovica, porez, doprinosi, poslodavac;
  };
  std::optional<Iznosi> iznosiGrupe(const RedDoprinosa& r) const {
    if (r.opstinski())
      return Iznosi{m_opsta.neto, m_opsta.osnovica, m_opsta.porez, m_opsta.doprinosi, m_sOpstine.poslodavac};
    if (r.opstina == u"150")
      return Iznosi{m_deo150.neto, m_bolovanjeDo60, m_deo150.porez, m_s150.radnik, m_s150.poslodavac};
    if (r.opstina == u"160")
      return Iznosi{m_deo160.neto, m_bolovanjeOd60, m_deo160.porez, m_s160.radnik, m_s160.poslodavac};
    if (r.opstina == u"164")
      return Iznosi{m_deo164.neto, m_porodilje, m_deo164.porez, m_s164.radnik, m_s164.poslodavac};
    if (r.opstina == u"170")
      return Iznosi{m_novi.neto, m_novi.osnovica, m_novi.porez, m_novi.doprinosi, m_s170.poslodavac};
    return std::nullopt;
  }

  void porezIRekap() {
    for (RedDoprinosa& r : m_izlaz.redovi()) {
      if (r.doprinos != u"001") continue;
      const std::optional<Iznosi> g = iznosiGrupe(r);
      if (!g) continue;
      r.stopa = Money();
      r.stopaPromenjena = true;
      r.iznos = g->porez;
      r.osnovica = Money();
      // Every municipality's tax row carries the whole run.
      m_izlaz.rekap().push_back(
          {r.opstina, g->neto, g->osnovica, g->porez, g->doprinosi, g->poslodavac, Money(), Money()});
    }
  }

  Money porezGrupe(const RedDoprinosa& r) const {
    if (r.opstinski()) return m_opsta.porez;
    if (r.opstina == u"150") return m_deo150.porez;
    if (r.opstina == u"160") return m_deo160.porez;
    return m_deo164.porez;
  }

  void uRekap(const QString& opstina, Money RedRekapa::*kolona, Money vrednost) {
    for (RedRekapa& rr : m_izlaz.rekap())
      if (rr.opstina == opstina) rr.*kolona = vrednost;
  }

  void prirez(UkupnoRekapitulacije& u) {
    for (RedDoprinosa& r : m_izlaz.redovi()) {
      if (r.doprinos != u"507" || !iznosiGrupe(r)) continue;
      Money vrednost;
      if (r.opstina != u"170") {
        const Money porez = porezGrupe(r);
        vrednost = poStopi(r.stopa, porez);
        r.iznos = vrednost;
        r.osnovica = porez.rounded(2);
      }
      u.gUkupnoPrirez += r.iznos;
      uRekap(r.opstina, &RedRekapa::prirez, vrednost);
    }
  }

  void sindikat() {
    for (RedDoprinosa& r : m_izlaz.redovi()) {
      if (r.doprinos != u"800") continue;
      const std::optional<Iznosi> g = iznosiGrupe(r);
      if (!g) continue;
      r.iznos = poStopi(r.stopa, g->neto);
      r.osnovica = g->neto.rounded(2);
      uRekap(r.opstina, &RedRekapa::sindikat, r.iznos);
    }
  }

  const KontekstRekapitulacije& m_k;
  Izbor m_linije;
  bool m_poMesecu = false;
  IzlazRekapitulacije m_izlaz;
  int m_zaposleni = 0;
  Grupa m_opsta, m_novi;
  Money m_bolovanjeDo60, m_bolovanjeOd60, m_porodilje;
  Strane m_sOpstine, m_s150, m_s160, m_s164, m_s170;
  Deo m_deo150, m_deo160, m_deo164;
};

}  // namespace

RezultatRekapitulacije RekapitulacijaIzObracuna(const KontekstRekapitulacije& kontekst, const QString& godina,
                                                const QString& mesec) {
  return IzvrsiRekapitulaciju(kontekst.konekcija, IzvorRekapitulacije::Obracun, kontekst.napredak,
                              [&](UkupnoRekapitulacije& u, PrekidRada& prekid) {
                                IzObracuna rekapitulacija(kontekst, godina, mesec);
                                return rekapitulacija.izvrsi(u, prekid);
                              });
}

}  // namespace orsek
