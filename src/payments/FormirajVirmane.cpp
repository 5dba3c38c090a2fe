#include "payments/FormirajVirmane.h"

#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Firma.h"
#include "foundation/FormatPrograma.h"
#include "foundation/PrekidRada.h"
#include "foundation/Recordset.h"
#include "foundation/Transaction.h"
#include "payments/BrojRacuna.h"
#include "payments/RacuniZaVirmane.h"
#include "recap/IzvodiObracuna.h"

#include <algorithm>
#include <map>
#include <vector>

namespace orsek {

namespace {

/// A code and a name as the user finds them together: "507 Prirez".
QString oznaka(const QString& sifra, const QString& ime) {
  return sifra + u' ' + ime;
}

/// One row or employee an order pays. Its text is made only for an order
/// the user has to correct, so neither the amounts are formatted nor the
/// code and name joined for every order.
struct Stavka {
  const char* vrsta;  ///< "doprinos" or "radnik"
  QString sifra;
  QString ime;
  Money iznos;
  QString grupa;  ///< a contribution row's group

  /// As the user finds it again: "grupa 297, doprinos 507 Prirez: 7,00".
  QString tekst() const {
    const QString uGrupi = grupa.isEmpty() ? QString() : QStringLiteral("grupa %1, ").arg(grupa.trimmed());
    return uGrupi + QLatin1String(vrsta) + u' ' + oznaka(sifra, ime).trimmed() + QStringLiteral(": ") +
           iznos.toDisplay(FormatPrograma::lokal(), 2);
  }
};
using Stavke = std::vector<Stavka>;

/// The text of the cell of `linije` at `pozicija` and `kolona` read into
/// `u`, whose memory is reused where the lines keep the text as it was read;
/// false for a null value.
bool tekstCelije(const Recordset& linije, int pozicija, int kolona, QString& u) {
  if (linije.textAt(pozicija, kolona, u)) return true;
  const QVariant v = linije.valueAt(pozicija, kolona);
  u = v.toString();
  return !v.isNull();
}

/// The employees' names as the orders give them, read from the lines into
/// two texts kept from name to name.
class ImenaRadnika {
 public:
  explicit ImenaRadnika(const Recordset& linije)
      : m_linije(linije), m_kPrezime(linije.fieldIndex(u"Prezime")), m_kIme(linije.fieldIndex(u"Ime")) {}

  /// Surname, a blank and the first name of the line at `pozicija`; empty
  /// when either is missing.
  QString na(int pozicija) {
    if (!tekstCelije(m_linije, pozicija, m_kPrezime, m_prezime) || !tekstCelije(m_linije, pozicija, m_kIme, m_ime))
      return {};
    QString ime;
    ime.reserve(m_prezime.size() + 1 + m_ime.size());
    return ime.append(m_prezime).append(u' ').append(m_ime);
  }

 private:
  const Recordset& m_linije;
  const int m_kPrezime, m_kIme;
  QString m_prezime, m_ime;
};

/// The text of a value read, empty for a null one (as Recordset::text gives it).
QString tekst(const QVariant& v) {
  return v.toString();
}

class Graditelj {
 public:
  Graditelj(Connection& k, UpisVirmana& upis, const ObracunZaVirmane& o, const ReferenceFirme& f, PrekidRada* prekid,
            LinijeZaVirmane* linije)
      : m_k(k),
        m_upis(upis),
        m_o(o),
        m_firma(f),
        m_prekid(prekid),
        m_linije(linije),
        m_period(o.mesec + u'.' + o.godina) {}

  IshodVirmana napravi(NacinVirmana nacin) {
    std::optional<int> n = brojSaNetom();
    if (!n) return m_ishod;
    m_referencaDoprinosa = m_period + u'-' + QString::number(*n);
    m_ishod.uspeh = !stani(0, 2, QStringLiteral("Virmani doprinosa i poreza")) && doprinosi(nacin) &&
                    !stani(1, 2, QStringLiteral("Virmani neto zarada")) && neto();
    return m_ishod;
  }

 private:
  /// Tells the step and reads the Stop: true when the orders must end here.
  bool stani(int uradjeno, int ukupno, const QString& opis) {
    return m_prekid != nullptr && m_prekid->korak(uradjeno, ukupno, opis);
  }

  /// Writes the order that pays `stavke`.
  bool upisi(NalogZaUpis& n, const Stavke& stavke) {
    return upisi(n, [&]() -> const Stavke& { return stavke; });
  }

  /// Writes the order that pays what `stavke()` gives, asked only when the
  /// user has to be told.
  template <class DajStavke>
  bool upisi(NalogZaUpis& n, DajStavke stavke) {
    n.datum = m_o.datum;
    if (!m_upis.upisi(n)) return false;
    ++m_ishod.brojNaloga;
    // Accounts go to the order as stored; for one that is no account number
    // every contribution or employee it pays is named, with its amount.
    if (!JeBrojRacuna(n.ziro))
      for (const Stavka& s : stavke()) m_ishod.neispravniRacuni << s.tekst();
    return true;
  }

  /// The run's lines with a net pay other than zero (and a coefficient).
  std::optional<int> brojSaNetom() {
    const std::optional<QVariant> n = m_k.scalar(
        QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = ? AND Koeficijent IS NOT NULL AND Neto <> 0"),
        {m_o.broj});
    if (!n) return std::nullopt;
    return n->toInt();
  }

  bool doprinosi(NacinVirmana nacin) {
    // The rows the check before the orders read, made into the same orders.
    const std::optional<std::vector<RedZaVirman>> redovi = RedoviZaVirmane(m_k);
    if (!redovi) return false;
    for (const NalogDoprinosa& n : NaloziDoprinosa(*redovi, nacin)) {
      // One that pays 0 or less was named before the orders.
      if (!PlacaSeVirmanom(n.iznos)) continue;
      Stavke stavke;
      for (const RedZaVirman& r : n.redovi) stavke.push_back({"doprinos", r.doprinos, r.naziv, r.iznos, r.opstina});
      if (!nalogDoprinosa(n.ziro.toString(), n.vop, n.naziv, n.iznos, stavke)) return false;
    }
    return true;
  }

  bool nalogDoprinosa(const QString& ziro, const QString& vop, const QString& naziv, Money iznos,
                      const Stavke& stavke) {
    NalogZaUpis n;
    n.iznos = iznos;
    n.ziro = ziro;
    n.sifraPlacanja = vop;
    n.naziv = naziv;
    // The month ends the first line of 35 characters, the name starts the second.
    n.opis = QStringLiteral("obracun za ") + m_o.mesec + QString(22, u' ') + naziv;
    n.poziv1 = QStringLiteral("18");
    n.poziv2 = m_firma.pib + u'-' + m_firma.sifraPoslovnice;
    n.zaduzenje2 = m_referencaDoprinosa;
    return upisi(n, stavke);
  }

  /// The order of a bank list: the bank's account, name and place, with
  /// the employees it pays.
  struct Grupa {
    QString ziro, naziv, mesto;
    int brojRadnika = 0;
    Money iznos;
    Stavke stavke;  ///< each employee the order pays, with the amount
  };

  /// The employees paid into their own account, one order per employee,
  /// written bank by bank in the order of their codes. The lines come sorted
  /// by employee, so each bank keeps its employees as they come, sorted only
  /// when the database's order of codes differs from ours.
  class NaTekuceRacune {
   public:
    /// The employee `r`, his bank `banka`.
    void dodaj(const QString& banka, const LinijeRadnika& r) {
      Banka& b = m_banke[banka];
      if (!b.radnici.empty() && r.radnik < b.radnici.back()->radnik) b.poRedu = false;
      b.radnici.push_back(&r);
    }

    /// `posao(banka, radnik)` for every employee in the order of the orders,
    /// until it gives false.
    template <class Posao>
    bool zaSvaki(Posao posao) {
      for (auto& [banka, b] : m_banke) {
        if (!b.poRedu)
          std::stable_sort(b.radnici.begin(), b.radnici.end(),
                           [](const LinijeRadnika* x, const LinijeRadnika* y) { return x->radnik < y->radnik; });
        b.poRedu = true;
        for (const LinijeRadnika* r : b.radnici)
          if (!posao(banka, *r)) return false;
      }
      return true;
    }

   private:
    struct Banka {
      std::vector<const LinijeRadnika*> radnici;
      bool poRedu = true;
    };
    std::map<QString, Banka> m_banke;  // by bank code
  };

  /// An order of net pay (payment code 151) to a bank or an employee.
  static NalogZaUpis nalogNeta(Money iznos, const QString& ziro, const QString& naziv, const QString& mesto) {
    NalogZaUpis n;
    n.iznos = iznos;
    n.ziro = ziro;
    n.sifraPlacanja = QStringLiteral("151");
    n.naziv = naziv;
    n.mestoPrimaoca = mesto;
    return n;
  }

  /// The net pay: per bank for the cash desk and bank lists, per employee
  /// for the current accounts.
  bool neto() {
    LinijeZaVirmane procitane;
    if (m_linije == nullptr && !ProcitajLinijeZaVirmane(m_k, m_o.broj, procitane)) return false;
    LinijeZaVirmane& linije = m_linije != nullptr ? *m_linije : procitane;
    Recordset& rs = linije.rs;
    std::map<QString, Grupa> banke;  // by bank code
    NaTekuceRacune radnici;
    // The columns are looked up once, not by name in every row.
    const auto kolona = [&](QStringView ime) { return rs.fieldIndex(ime); };
    const int kMestoRadnika = kolona(u"MestoRadnika"), kNacin = kolona(u"NacinIsplate"), kPartija = kolona(u"Partija"),
              kTekuci = kolona(u"TekuciRacun"), kBanka = kolona(u"Banka"), kZiro = kolona(u"ZiroRacun"),
              kNaziv = kolona(u"Naziv"), kMesto = kolona(u"Mesto"), kNeto = kolona(u"Neto"),
              kSindikat = kolona(u"Sindikat"), kObustave = kolona(u"Obustave");
    const auto tekstNa = [&](int pozicija, int k) { return tekst(rs.valueAt(pozicija, k)); };
    ImenaRadnika imena(rs);
    const auto imeNa = [&](int pozicija) { return imena.na(pozicija); };
    // What a line pays: the net less the union fee and the deductions.
    const auto iznosNa = [&](int pozicija) {
      return IznosNa(rs, pozicija, kNeto) - IznosNa(rs, pozicija, kSindikat) - IznosNa(rs, pozicija, kObustave);
    };
    // Each line of the employee `r` that pays something, for `posao(pozicija, iznos)`.
    const auto saIznosom = [&](const LinijeRadnika& r, auto posao) {
      for (int p = r.prva; p <= r.poslednja; ++p)
        if (const Money iznos = iznosNa(p); !iznos.isZero()) posao(p, iznos);
    };
    // The bar moves by a hundredth of the employees, so that a Stop is read
    // often without telling every one of a hundred thousand.
    const int radnika = static_cast<int>(linije.radnici.size());
    const int serija = std::max(1, radnika / 100);
    int procitano = 0;
    for (const LinijeRadnika& r : linije.radnici) {
      if (procitano++ % serija == 0 && stani(procitano, radnika, QStringLiteral("Virmani neto zarada"))) return false;
      // An employee whose lines pay 0 or less in all gets no order and no
      // place in his bank's list; the check before the orders named him.
      if (r.saIznosom && !PlacaSeVirmanom(r.iznos)) continue;
      // His card and bank are the same on every line of his.
      const QString banka = tekstNa(r.prva, kBanka);
      const QString nacin = tekstNa(r.prva, kNacin);
      if (nacin == u"1" || nacin == u"2") {
        Grupa& g = banke[banka];
        g.ziro = tekstNa(r.prva, kZiro);
        g.naziv = tekstNa(r.prva, kNaziv);
        g.mesto = tekstNa(r.prva, kMesto);
        // The list counts his lines, and names those that pay something.
        g.brojRadnika += r.poslednja - r.prva + 1;
        g.iznos += r.iznos;
        saIznosom(r, [&](int p, Money iznos) { g.stavke.push_back({"radnik", r.radnik, imeNa(p), iznos, {}}); });
      } else if (nacin == u"5") {
        radnici.dodaj(banka, r);
        if (BezBanke(banka))
          saIznosom(r, [&](int p, Money) {
            m_ishod.bezNaloga << oznaka(r.radnik, imeNa(p)) + QStringLiteral(": nema banku");
          });
      } else {
        saIznosom(r, [&](int p, Money) {
          m_ishod.bezNaloga << oznaka(r.radnik, imeNa(p)) +
                                   QStringLiteral(": nepoznat način isplate \"%1\"").arg(nacin);
        });
      }
    }
    for (const auto& [banka, g] : banke) {
      if (BezBanke(banka)) {
        // Every employee of the list with an amount, the same ones the order would pay.
        for (const Stavka& r : g.stavke) m_ishod.bezNaloga << oznaka(r.sifra, r.ime) + QStringLiteral(": nema banku");
        continue;
      }
      if (!PlacaSeVirmanom(g.iznos)) continue;
      const QString referenca = m_period + u'-' + QString::number(g.brojRadnika);
      NalogZaUpis n = nalogNeta(g.iznos, g.ziro, g.naziv, g.mesto);
      n.opis = QStringLiteral("neto za ") + referenca + QString(25, u' ') + QStringLiteral("za radnike po spisku");
      n.poziv2 = referenca;
      n.zaduzenje2 = m_firma.pib;
      if (!upisi(n, g.stavke)) return false;
    }
    // The purpose up to the employee's name is the same in every order.
    const QString opisBezImena = QStringLiteral("neto za ") + m_period;
    const QString opisDoImena = opisBezImena + QString(25, u' ') + QStringLiteral("za radnika ");
    int racuna = 0;
    return radnici.zaSvaki([&](const QString& banka, const LinijeRadnika& r) {
      if (stani(racuna++, rs.recordCount(), QStringLiteral("Virmani za tekuće račune radnika"))) return false;
      if (BezBanke(banka) || !PlacaSeVirmanom(r.iznos)) return true;
      // The employee's texts as his last line gives them: his own account,
      // else his bank's.
      const int p = r.poslednja;
      const QString ime = imeNa(p);
      const QString tekuci = tekstNa(p, kTekuci);
      NalogZaUpis n = nalogNeta(r.iznos, tekuci.isEmpty() ? tekstNa(p, kZiro) : tekuci, ime, tekstNa(p, kMestoRadnika));
      n.opis = ime.isEmpty() ? opisBezImena : opisDoImena + ime;
      n.poziv2 = tekstNa(p, kPartija);
      n.zaduzenje2 = m_period;
      return upisi(n, [&] {
        Stavke stavke;
        for (int q = r.prva; q <= r.poslednja; ++q) stavke.push_back({"radnik", r.radnik, imeNa(q), iznosNa(q), {}});
        return stavke;
      });
    });
  }

  Connection& m_k;
  UpisVirmana& m_upis;
  const ObracunZaVirmane& m_o;
  const ReferenceFirme& m_firma;
  PrekidRada* m_prekid;
  LinijeZaVirmane* m_linije;
  const QString m_period;
  QString m_referencaDoprinosa;
  IshodVirmana m_ishod;
};

}  // namespace

ReferenceFirme ReferenceIzFirme() {
  return {gFirmaPIB, gFirmaSifraPoslovnice};
}

IshodVirmana FormirajVirmane(Connection& konekcija, UpisVirmana& upis, const ObracunZaVirmane& obracun,
                             NacinVirmana nacin, const ReferenceFirme& firma, PrekidRada* prekid,
                             LinijeZaVirmane* linije) {
  return Graditelj(konekcija, upis, obracun, firma, prekid, linije).napravi(nacin);
}

namespace {

// Whether the run is still there: deleted on another workstation after the
// window read it, it has no lines to make orders of, and that is told.
bool postojiObracun(Connection& konekcija, int broj) {
  const QString zakljucaj = konekcija.kind() == DbKind::Server ? QStringLiteral(" FOR SHARE") : QString();
  const std::optional<QVariant> ima =
      konekcija.scalar(QStringLiteral("SELECT Broj FROM Obracun0 WHERE Broj = ?") + zakljucaj, {broj});
  if (!ima) return false;
  if (ima->isValid()) return true;
  konekcija.recordElsewhere(QString::fromUtf8(kObracunObrisanZaVirmane));
  return false;
}

}  // namespace

IshodVirmana ObnoviVirmane(Connection& konekcija, const ObracunZaVirmane& obracun, NacinVirmana nacin,
                           const Platilac& platilac, const ReferenceFirme& firma,
                           const std::function<bool()>& rekapitulacija, Napredak* napredak, LinijeZaVirmane* linije) {
  IshodVirmana ishod;
  PrekidRada prekid(napredak);
  Transaction transakcija(konekcija, TransactionLock::AtBegin);
  // The bar has its first step before anything is read or locked, and one
  // before the orders there were go.
  bool uspeh = !prekid.korak(0, 2, QString::fromUtf8(kPripremaVirmana)) && transakcija.isActive() &&
               postojiObracun(konekcija, obracun.broj) && (!rekapitulacija || rekapitulacija()) &&
               !prekid.korak(1, 2, QStringLiteral("Brisanje ranijih virmana")) &&
               konekcija.execute(QStringLiteral("DELETE FROM Virman"));
  if (uspeh) {
    UpisVirmana upis(konekcija, platilac);
    ishod = FormirajVirmane(konekcija, upis, obracun, nacin, firma, &prekid, linije);
    // The orders are the run's, made from its lines as they stand now.
    uspeh = ishod.uspeh && upis.zavrsi() &&
            ZapamtiIzvod(konekcija, obracun.broj, Izvod::Virmani, ImeNacina(nacin), &prekid);
  }
  switch (prekid.zavrsi(transakcija, konekcija, uspeh)) {
    case KrajRada::Zavrsen:
      return ishod;
    case KrajRada::Prekinut:
      ishod = IshodVirmana{};
      ishod.prekinut = true;
      return ishod;
    case KrajRada::Neuspeh:
      break;
  }
  // The failure stays on the connection for the caller to tell.
  if (konekcija.lastErrorNumber() == 0) {
    Connection::Failure neuspeh = konekcija.lastFailure();
    neuspeh.number = kProviderFailure;
    konekcija.restoreFailure(neuspeh);
  }
  return IshodVirmana{};
}

}  // namespace orsek
