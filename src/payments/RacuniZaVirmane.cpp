/*
 * Builds contribution orders and per-employee totals from the database, then tells which of them
 * would pay nothing or lack a usable account. RedoviZaVirmane supplies the contribution rows to
 * both checks, and ProcitajLinijeZaVirmane supplies the employees' lines. The employees are kept
 * as row positions in the recordset beside them, so the two parts of LinijeZaVirmane must come
 * from the same read. Each check has a form that reads the lines itself and passes them to the
 * form that takes them ready. A failed read gives nullopt, while an empty list means nothing to
 * report.
 */
#include "payments/RacuniZaVirmane.h"

#include "foundation/Connection.h"
#include "foundation/FormatPrograma.h"
#include "foundation/Money.h"
#include "foundation/Recordset.h"
#include "payments/BrojRacuna.h"
#include "recap/DoprinosiZaOsnovIsplate.h"

#include <algorithm>
#include <set>

namespace orsek {

namespace {

// Tests every contribution row by itself, not the grouped orders, so two rows paying one bad
// account give two messages. A null account is tested as empty text. False means only that the
// rows could not be read; missing accounts are told through `nedostaje`.
bool doprinosi(Connection& k, QStringList& nedostaje) {
  const std::optional<std::vector<RedZaVirman>> redovi = RedoviZaVirmane(k);
  if (!redovi) return false;
  for (const RedZaVirman& r : *redovi) {
    if (JeBrojRacuna(r.ziro.toString().trimmed())) continue;
    const QString opstina = r.opstina.trimmed();
    const QString sifra = r.doprinos.trimmed();
    nedostaje << QStringLiteral("grupa %1, doprinos %2 %3: nema žiro račun primaoca (%4)")
                     .arg(opstina, sifra, r.naziv.trimmed(), QString::fromUtf8(kGdeRacunReda).arg(opstina, sifra));
  }
  return true;
}

/// The columns of the lines the check looks at, found once by name.
struct KoloneRacuna {
  // The indices belong to the recordset given here and rely on the column names of the query in
  // ProcitajLinijeZaVirmane, aliases included.
  explicit KoloneRacuna(const Recordset& rs)
      : radnik(rs.fieldIndex(u"Radnik")),
        nacin(rs.fieldIndex(u"NacinIsplate")),
        bankaRadnika(rs.fieldIndex(u"BankaRadnika")),
        banka(rs.fieldIndex(u"Banka")),
        tekuci(rs.fieldIndex(u"TekuciRacun")),
        ziro(rs.fieldIndex(u"ZiroRacun")) {}
  int radnik, nacin, bankaRadnika, banka, tekuci, ziro;
};

/// Why the net pay of the employee of the line at `p` would reach no
/// account; empty when it would.
QString razlogRadnika(const Recordset& rs, int p, const KoloneRacuna& k) {
  const auto tekstNa = [&](int kolona) { return rs.valueAt(p, kolona).toString().trimmed(); };
  const QString nacin = tekstNa(k.nacin);
  const QString banka = tekstNa(k.bankaRadnika);
  // The way of payment is compared as trimmed text, not as a number, so "05" is refused where "5"
  // passes.
  if (nacin != u"1" && nacin != u"2" && nacin != u"5")
    return QStringLiteral("način isplate \"%1\" nije ni gotovina, ni spisak za banku, ni tekući račun (%2)")
        .arg(nacin, QString::fromUtf8(kGdeRadnik));
  if (BezBanke(banka)) return QStringLiteral("nema banku (%1)").arg(QString::fromUtf8(kGdeRadnik));
  // The query joins the banks with a LEFT JOIN, so a bank missing from the register shows as a
  // null Banka although the employee's card names one.
  if (const QVariant uSifarniku = rs.valueAt(p, k.banka); !uSifarniku.isValid() || uSifarniku.isNull())
    return QStringLiteral("banka %1 nije u šifarniku banaka (%2)").arg(banka, QString::fromUtf8(kGdeBanke));
  const QString tekuci = tekstNa(k.tekuci);
  // Only way "5" with a current account entered pays to that account. Way "5" without one falls
  // back to the bank's account, as ways "1" and "2" do, which is why the last message below names
  // the bank and not the card.
  const QString racun = nacin == u"5" && !tekuci.isEmpty() ? tekuci : tekstNa(k.ziro);
  if (JeBrojRacuna(racun)) return {};
  if (nacin == u"5" && !tekuci.isEmpty())
    return QStringLiteral("tekući račun \"%1\" nije ispravan broj računa (%2)")
        .arg(tekuci, QString::fromUtf8(kGdeRadnik));
  return QStringLiteral("banka %1 nema ispravan žiro račun (%2)").arg(banka, QString::fromUtf8(kGdeBanke));
}

// Goes through the totals already made and looks only at the first line of each employee, since
// card and bank data repeat on all his lines.
void radnici(LinijeZaVirmane& linije, QStringList& nedostaje) {
  Recordset& rs = linije.rs;
  const KoloneRacuna k(rs);
  std::set<QString> navedeni;
  for (const LinijeRadnika& r : linije.radnici) {
    // What pays nothing gets no order, whatever its account.
    if (!r.saIznosom || !PlacaSeVirmanom(r.iznos)) continue;
    const QString razlog = razlogRadnika(rs, r.prva, k);
    if (razlog.isEmpty()) continue;
    const QString radnik = r.radnik.trimmed();
    // Entries are split by the code as read, but told by the trimmed code; the set keeps two codes
    // that differ only in outer blanks from being listed twice.
    if (!navedeni.insert(radnik).second) continue;
    nedostaje << QStringLiteral("radnik %1 %2: %3").arg(radnik, ImeRadnika(rs, r.prva), razlog);
  }
  rs.moveFirst();
}

/// An amount as the user reads it: "-19,40".
QString iznosZaKorisnika(Money iznos) {
  return iznos.toDisplay(FormatPrograma::lokal(), 2);
}

/// The group of the rows an order pays: "grupa 003" or "grupe 003, 211".
QString grupeNaloga(const NalogDoprinosa& n) {
  // Groups are listed once each, in the order their rows were added to the order.
  QStringList grupe;
  for (const RedZaVirman& r : n.redovi)
    if (!grupe.contains(r.opstina.trimmed())) grupe << r.opstina.trimmed();
  return (grupe.size() == 1 ? QStringLiteral("grupa ") : QStringLiteral("grupe ")) + grupe.join(QStringLiteral(", "));
}

}  // namespace

bool PlacaSeVirmanom(Money iznos) {
  return iznos > Money();
}

std::vector<NalogDoprinosa> NaloziDoprinosa(const std::vector<RedZaVirman>& redovi, NacinVirmana nacin) {
  const bool zbirno = nacin == NacinVirmana::Zbirno;
  std::vector<NalogDoprinosa> nalozi;
  for (const RedZaVirman& r : redovi) {
    // Two rows with null accounts count as equal here, so they share an order when the rest
    // matches. For rows of 100 and 50 with the same account and payment code but different names,
    // Zbirno gives one order of 150 and Pojedinacno gives two.
    auto n = std::find_if(nalozi.begin(), nalozi.end(), [&](const NalogDoprinosa& x) {
      return x.ziro == r.ziro && x.vop == r.vop && (zbirno || x.naziv == r.naziv);
    });
    // Inserting may move the vector's storage, so `n` is taken anew from the result of the insert.
    if (n == nalozi.end()) n = nalozi.insert(nalozi.end(), {r.ziro, r.vop, r.naziv, Money(), {}});
    n->iznos += r.iznos;
    n->redovi.push_back(r);
  }
  if (!zbirno) return nalozi;
  // Codes up to 204 are the taxes and contributions on personal income, paid
  // to one collective account.
  for (NalogDoprinosa& n : nalozi) {
    if (n.ziro.isNull()) {
      n.naziv = QStringLiteral(".");
      continue;
    }
    // The search goes by account alone, so orders to one account with different payment codes get
    // the same name. It always finds a row, because every order took its account from one of
    // `redovi`; the result is therefore used without a test.
    const auto prvi =
        std::find_if(redovi.begin(), redovi.end(), [&](const RedZaVirman& r) { return r.ziro == n.ziro; });
    // The codes are compared as text, which follows their numeric order as long as they have the
    // same number of digits: "001" and "204" qualify, "205" does not.
    n.naziv =
        prvi->doprinos <= QLatin1String("204") ? QStringLiteral("Porezi i doprinosi na dohodak fiz.lica") : prvi->naziv;
  }
  return nalozi;
}

QString ImeRadnika(const Recordset& linije, int pozicija) {
  const auto deo = [&](QStringView polje) {
    return linije.valueAt(pozicija, linije.fieldIndex(polje)).toString().trimmed();
  };
  // The outer trim removes the joining blank when either name is empty.
  return (deo(u"Prezime") + u' ' + deo(u"Ime")).trimmed();
}

Money IznosNa(const Recordset& linije, int pozicija, int kolona) {
  // An amount kept as a number is read as one, without a text between.
  if (const std::optional<Money> m = linije.amountAt(pozicija, kolona)) return *m;
  return Money::fromVariant(linije.valueAt(pozicija, kolona)).value_or(Money());
}

// Makes one pass over the lines and relies on their being sorted by Radnik: each line is compared
// only with the employee last added, so unsorted lines would split one employee into several
// entries.
std::vector<LinijeRadnika> LinijePoRadnicima(Recordset& rs) {
  std::vector<LinijeRadnika> radnici;
  // The columns are looked up once, not by name in every row.
  const int kRadnik = rs.fieldIndex(u"Radnik"), kNeto = rs.fieldIndex(u"Neto"), kSindikat = rs.fieldIndex(u"Sindikat"),
            kObustave = rs.fieldIndex(u"Obustave");
  const auto iznos = [&](int pozicija, int kolona) { return IznosNa(rs, pozicija, kolona); };
  for (int p = 0; p < rs.recordCount(); ++p) {
    // The lines come sorted by employee: a line of another code starts the next one.
    QString radnik = rs.valueAt(p, kRadnik).toString();
    // A new entry starts with both positions on this line; `poslednja` then moves forward with
    // each further line of the same code.
    if (radnici.empty() || radnici.back().radnik != radnik) radnici.push_back({std::move(radnik), p, p, {}, false});
    LinijeRadnika& r = radnici.back();
    r.poslednja = p;
    const Money neto = iznos(p, kNeto), sindikat = iznos(p, kSindikat), obustave = iznos(p, kObustave);
    // A line counts as carrying an amount even when its amounts cancel out. A net of 100 with a
    // fee of 20 and deductions of 80 adds 0 but sets `saIznosom`, so the employee is reported as
    // paid nothing instead of being passed over.
    if (neto.isZero() && sindikat.isZero() && obustave.isZero()) continue;
    r.saIznosom = true;
    r.iznos += neto - sindikat - obustave;
  }
  rs.moveFirst();
  return radnici;
}

bool ProcitajLinijeZaVirmane(Connection& konekcija, int broj, LinijeZaVirmane& linije) {
  // Cleared before the read, so that a failure leaves no positions pointing into lines of an
  // earlier read.
  linije.radnici.clear();
  // The INNER JOIN leaves out lines whose employee has no card, while the LEFT JOIN keeps
  // employees whose bank is not registered so the check can report them. The sort is what
  // LinijePoRadnicima needs to group the lines.
  const bool procitano = linije.rs.open(
      konekcija,
      QStringLiteral("SELECT o.Radnik, r.Prezime, r.Ime, r.Mesto AS MestoRadnika, r.NacinIsplate, r.Partija, "
                     "r.TekuciRacun, r.Banka AS BankaRadnika, b.Banka, b.ZiroRacun, b.Naziv, b.Mesto, o.Neto, "
                     "o.Sindikat, o.Obustave FROM (Obracun o INNER JOIN Radnik r ON r.Radnik = o.Radnik) "
                     "LEFT JOIN Banke b ON r.Banka = b.Banka WHERE o.Broj = ? ORDER BY o.Radnik"),
      {broj});
  if (procitano) linije.radnici = LinijePoRadnicima(linije.rs);
  return procitano;
}

std::optional<QStringList> BezIsplateZaVirmane(Connection& konekcija, int broj, NacinVirmana nacin) {
  LinijeZaVirmane linije;
  if (!ProcitajLinijeZaVirmane(konekcija, broj, linije)) return std::nullopt;
  return BezIsplateZaVirmane(konekcija, linije, nacin);
}

// Only the employees come from `linije`; the contributions are read from the database on each
// call. Contribution orders are listed first, judged by their summed amount, so a negative row
// offset by others in its order is not reported.
std::optional<QStringList> BezIsplateZaVirmane(Connection& konekcija, LinijeZaVirmane& linije, NacinVirmana nacin) {
  const std::optional<std::vector<RedZaVirman>> redovi = RedoviZaVirmane(konekcija);
  if (!redovi) return std::nullopt;
  QStringList bez;
  for (const NalogDoprinosa& n : NaloziDoprinosa(*redovi, nacin))
    if (!PlacaSeVirmanom(n.iznos))
      bez << QStringLiteral("%1, virman \"%2\": %3").arg(grupeNaloga(n), n.naziv.trimmed(), iznosZaKorisnika(n.iznos));
  // The employees by code, as the program compares codes, whatever order the database sorts them in.
  std::vector<const LinijeRadnika*> radnici;
  // Pointers are sorted rather than the entries, which leaves `linije.radnici` in the order of the
  // lines for later users. They stay valid because that vector is not changed here.
  for (const LinijeRadnika& r : linije.radnici)
    if (r.saIznosom && !PlacaSeVirmanom(r.iznos)) radnici.push_back(&r);
  std::sort(radnici.begin(), radnici.end(),
            [](const LinijeRadnika* a, const LinijeRadnika* b) { return a->radnik < b->radnik; });
  for (const LinijeRadnika* r : radnici)
    bez << QStringLiteral("radnik %1 %2: %3")
               .arg(r->radnik.trimmed(), ImeRadnika(linije.rs, r->prva), iznosZaKorisnika(r->iznos));
  return bez;
}

std::optional<std::vector<RedZaVirman>> RedoviZaVirmane(Connection& konekcija) {
  Recordset rs;
  // A group the program made before the accounts were entered on the
  // municipality pays to the municipality's accounts: read here, the orders
  // and the check before them both find them, and the groups need no rewrite.
  const QString d = QStringLiteral("d");
  // The LEFT JOIN keeps contributions whose code has no entry in DoprinosiSifre. Negative amounts
  // pass the filter too, so they reduce the order they fall in. The sort also decides which row
  // comes first for an account, and with it the name of a Zbirno order.
  if (!rs.open(konekcija,
               QStringLiteral("SELECT d.Opstina, d.Doprinos, d.Iznos, ") +
                   KolonaGrupeSql(d, QStringLiteral("ziro_rac")) + QStringLiteral(" AS ziro_rac, ") +
                   KolonaGrupeSql(d, QStringLiteral("VOP")) +
                   QStringLiteral(" AS VOP, s.Naziv FROM Doprinosi d "
                                  "LEFT JOIN DoprinosiSifre s ON d.Doprinos = s.Doprinos "
                                  "WHERE d.Iznos <> 0 AND d.Doprinos <> '999' ORDER BY d.Opstina, d.Doprinos")))
    return std::nullopt;
  std::vector<RedZaVirman> redovi;
  for (; !rs.eof(); rs.moveNext()) {
    // A present account is turned into text, so that NaloziDoprinosa compares accounts as text
    // whatever type the column has; a null one becomes an empty QVariant and stays distinct from
    // empty text.
    const QVariant ziro = rs.value(u"ziro_rac");
    redovi.push_back({rs.text(u"Opstina"), rs.text(u"Doprinos"), rs.text(u"Naziv"),
                      ziro.isNull() ? QVariant() : QVariant(ziro.toString()), rs.text(u"VOP"), rs.money(u"Iznos")});
  }
  return redovi;
}

QString ImeNacina(NacinVirmana nacin) {
  return nacin == NacinVirmana::Zbirno ? QStringLiteral("Zbirno") : QStringLiteral("Pojedinacno");
}

// Compares with the names ImeNacina gives, so the two functions stay inverse to each other. The
// match is exact: "zbirno" or a name with a trailing blank gives nullopt.
std::optional<NacinVirmana> NacinIzImena(const QString& ime) {
  for (const NacinVirmana n : {NacinVirmana::Zbirno, NacinVirmana::Pojedinacno})
    if (ime == ImeNacina(n)) return n;
  return std::nullopt;
}

// The code must come trimmed, as "000" followed by a blank is not all zeros. Other lengths count
// as a bank: "00" and "00000" both give false.
bool BezBanke(const QString& banka) {
  // Its length told first: a bank's code of three digits is read for every order.
  const qsizetype n = banka.size();
  return n == 0 ||
         ((n == 3 || n == 4 || n == 6) && std::all_of(banka.cbegin(), banka.cend(), [](QChar c) { return c == u'0'; }));
}

std::optional<QStringList> NedostajuRacuniZaVirmane(Connection& konekcija, int broj) {
  LinijeZaVirmane linije;
  if (!ProcitajLinijeZaVirmane(konekcija, broj, linije)) return std::nullopt;
  return NedostajuRacuniZaVirmane(konekcija, linije);
}

// A failed read of the contributions ends the check before the employees are looked at, so a
// partial list is never returned. The employees need no further read, only `linije` as
// ProcitajLinijeZaVirmane filled it.
std::optional<QStringList> NedostajuRacuniZaVirmane(Connection& konekcija, LinijeZaVirmane& linije) {
  QStringList nedostaje;
  if (!doprinosi(konekcija, nedostaje)) return std::nullopt;
  radnici(linije, nedostaje);
  return nedostaje;
}

}  // namespace orsek
