/*
 * Prepares the figures an OPD1 or OPD1-N build writes into its row. A build begins with PocniOPD,
 * whose result, the run header and the whole-month flag, then decides in NadjiRedMeseca,
 * Rekapituliraj and ObimMeseca whether one run or the whole pay-out month is read. The condition
 * from ObimMeseca goes into the sum functions, which place it in their SQL and bind its values in
 * the same order. Failures travel up as nullopt, kept apart from a zero or an absent row, with the
 * cause left on the connection.
 */
#include "forms/ZajednickoOPD.h"

#include "calculation/ObracuniIsplate.h"
#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "foundation/Connection.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/Recordset.h"
#include "foundation/Transaction.h"

#include <QDate>

namespace orsek {
namespace {

// The name is quoted for the server because DO is a word SQL may reserve; unquoted it could be
// read as a keyword in MAX(...).
QString kolonaDo(const Connection& c) {
  return c.kind() == DbKind::Server ? QStringLiteral("\"do\"") : QStringLiteral("Do");
}

}  // namespace

namespace {

// Nullopt means the runs could not be read; a month without runs gives 0, so callers can tell the
// two apart.
std::optional<int> runsOfMonth(Connection& c, const ZaglavljeObrasca& z) {
  const std::optional<std::vector<int>> brojevi = ObracuniIsplateMeseca(c, z.uGodini, z.uMesecu);
  if (!brojevi) return std::nullopt;
  return static_cast<int>(brojevi->size());
}

/// "Jedna;Zbirno"; `odustajanje` adds the button that gives the command up
/// (it is also what Esc and the close box press).
int pitajJednaIliZbirno(PitanjaKorisniku& pitanja, bool odustajanje = false) {
  return pitanja.pitaj(QString::fromLatin1(kPitanjeJednaIliZbirno), odustajanje ? vbYesNoCancel : vbYesNo,
                       QString::fromLatin1(kNaslovPopunjavanjaOPD1), QString::fromLatin1(kDugmadJednaZbirno));
}

}  // namespace

// The pay-out year and month go into the shared k.tekuci before the runs are counted, so they stay
// set there even when the count fails. ZakljucenjeObracuna reads them back after the OPD1 is
// built.
std::optional<PocetakOPD> PocniOPD(const KontekstObrazaca& k) {
  Connection& c = k.konekcija;
  std::optional<ZaglavljeObrasca> z = CitajZaglavljeObrasca(c, k.tekuci.gTekuciBroj);
  if (!z) return std::nullopt;
  k.tekuci.gTekuciUGodini = z->uGodini;
  k.tekuci.gTekuciUMesecu = z->uMesecu;
  const std::optional<int> broj = runsOfMonth(c, *z);
  if (!broj) return std::nullopt;
  PocetakOPD p{*z, false};
  // vbNo is the second button, "Zbirno", and means the whole month. With a single run, or with
  // nobody to ask, the build covers the current run alone.
  if (*broj > 1 && k.pitanja != nullptr) p.ceoMesec = pitajJednaIliZbirno(*k.pitanja) == vbNo;
  return p;
}

// The text of the question is ignored and only the order counts, so the builder must ask in the
// order the answers were gathered. With No, Yes stored, the first question gets No, the second Yes
// and a third vbYes again.
int OdgovoriOPD1::pitaj(const QString&, int, const QString&, const QString&) {
  if (m_odgovori.empty()) return vbYes;
  const int odgovor = m_odgovori.front();
  m_odgovori.pop_front();
  return odgovor;
}

std::optional<OdgovoriOPD1> PitanjaOPD1Unapred(const KontekstObrazaca& k) {
  OdgovoriOPD1 odgovori;
  if (k.pitanja == nullptr) return odgovori;
  const std::optional<ZaglavljeObrasca> z = CitajZaglavljeObrasca(k.konekcija, k.tekuci.gTekuciBroj);
  // A header or count that cannot be read leaves broj empty, which skips the questions and returns
  // an empty set of answers; nullopt is kept for the user giving up.
  const std::optional<int> broj = z ? runsOfMonth(k.konekcija, *z) : std::nullopt;
  if (broj && *broj > 1) {
    // With the OPD1-N included two builds each put the question, so two answers are stored.
    const int pitanja = k.podesavanja.gUkljuciOPDN1 ? 2 : 1;
    for (int i = 0; i < pitanja; ++i) {
      const int odgovor = pitajJednaIliZbirno(*k.pitanja, true);
      // Giving up at the second question also drops the answer to the first: the caller gets no
      // partial set.
      if (odgovor != vbYes && odgovor != vbNo) return std::nullopt;
      odgovori.m_odgovori.push_back(odgovor);
    }
  }
  return odgovori;
}

std::optional<RedMeseca> NadjiRedMeseca(Connection& c, const QString& tabela, const PocetakOPD& p) {
  const ZaglavljeObrasca& z = p.zaglavlje;
  // The table name is put into the text because a placeholder cannot stand for a name; it must
  // come from the program itself, such as OPD1 or OPDN1.
  const std::optional<QVariant> redova = c.scalar(
      QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Godina = ? AND Mesec = ?").arg(tabela), {z.uGodini, z.uMesecu});
  if (!redova) return std::nullopt;
  RedMeseca red;
  red.nov = redova->toInt() == 0;
  // Only an existing row is frozen. A closed run whose month has no row yet still goes on to get
  // its period as a new row.
  if (!red.nov && z.zakljucen) {
    red.zamrznut = true;
    return red;
  }
  // For a new row the period spans every run paid out in the month, even when the build covers one
  // run. Runs of 1 to 15 and 16 to 31 March give 1 to 31 March. An existing row in a single-run
  // build gets no period to write.
  if (red.nov || p.ceoMesec) {
    const UslovObracunaIsplate mesec = UslovIsplateMeseca(QStringLiteral("Broj"), z.uGodini, z.uMesecu);
    Recordset rs;
    if (!rs.open(c,
                 QStringLiteral("SELECT MIN(Od) AS POd, MAX(%1) AS PDo FROM Obracun0 WHERE %2")
                     .arg(kolonaDo(c), mesec.uslov),
                 mesec.parametri))
      return std::nullopt;
    red.period = {{QStringLiteral("PeriodOd"), rs.eof() ? QVariant() : rs.value(u"POd")},
                  {QStringLiteral("PeriodDo"), rs.eof() ? QVariant() : rs.value(u"PDo")}};
  }
  return red;
}

namespace {

/// The employer totals a recapitulation used. The recapitulation from the
/// IOPPD report leaves its amounts in the contribution rows only: they are
/// read from there.
std::optional<UkupnoRekapitulacije> ukupnoRekapitulacije(Connection& c, const RezultatRekapitulacije& r) {
  if (r.izvor == IzvorRekapitulacije::Obracun) return r.ukupno;
  UkupnoRekapitulacije u = r.ukupno;
  const std::pair<const char*, Money UkupnoRekapitulacije::*> kodovi[] = {
      {"201", &UkupnoRekapitulacije::gUkupnoPIO1},
      {"202", &UkupnoRekapitulacije::gUkupnoZdravstvo1},
      {"203", &UkupnoRekapitulacije::gUkupnoNezaposleni1},
      {"204", &UkupnoRekapitulacije::gUkupnoFondRada},
      {"507", &UkupnoRekapitulacije::gUkupnoPrirez}};
  // The five sums in one read; a code without rows sums to 0.
  Recordset rs;
  // The query names no run: the table must still hold the recapitulation that r came from, so this
  // read has to come before another one is made or the month's is rolled back.
  if (!rs.open(c, QStringLiteral("SELECT Doprinos, SUM(Iznos) AS Iznos FROM Doprinosi WHERE Doprinos IN ('201', "
                                 "'202', '203', '204', '507') GROUP BY Doprinos")))
    return std::nullopt;
  // GROUP BY returns no row for a code without lines, so the five totals are cleared first;
  // otherwise the values copied from r.ukupno would remain.
  for (const auto& [kod, clan] : kodovi) u.*clan = Money();
  for (; !rs.eof(); rs.moveNext()) {
    const QString doprinos = rs.text(u"Doprinos");
    for (const auto& [kod, clan] : kodovi)
      if (doprinos == QLatin1String(kod)) u.*clan = IznosPolja(rs.value(u"Iznos"));
  }
  return u;
}

}  // namespace

std::optional<UkupnoRekapitulacije> Rekapituliraj(const KontekstObrazaca& k, const PocetakOPD& p) {
  if (!k.rekapitulacija) return UkupnoRekapitulacije{};
  Connection& c = k.konekcija;
  // The run's own recapitulation first: it is what stays behind for the
  // run's orders, posting and report, with the report filled again when the
  // user asked for it.
  const RezultatRekapitulacije obracuna = k.rekapitulacija(QString(), QString());
  if (!obracuna.uspeh) return std::nullopt;
  if (!p.ceoMesec) return ukupnoRekapitulacije(c, obracuna);
  // The month's totals, from every run paid out in it, are read and its
  // recapitulation let go of again.
  Transaction mesec(c);
  if (!mesec.isActive()) return std::nullopt;
  const RezultatRekapitulacije r = k.rekapitulacija(p.zaglavlje.uGodini, p.zaglavlje.uMesecu);
  const std::optional<UkupnoRekapitulacije> u = r.uspeh ? ukupnoRekapitulacije(c, r) : std::nullopt;
  // The cause is copied before the rollback and put back after it, since the rollback works on the
  // same connection and could replace it.
  if (!u) {
    // The cause stays on the connection for the caller to tell.
    const Connection::Failure uzrok = c.lastFailure();
    mesec.rollback();
    c.restoreFailure(uzrok);
    return std::nullopt;
  }
  // The rollback is the normal end here too: u already holds the totals, and the tables return to
  // the run's own recapitulation.
  mesec.rollback();
  return u;
}

ObimLinija ObimMeseca(const PocetakOPD& p) {
  // The month's runs are those paid out in it, whatever their numbers.
  if (p.ceoMesec) {
    const UslovObracunaIsplate u = UslovIsplateMeseca(QStringLiteral("Broj"), p.zaglavlje.uGodini, p.zaglavlje.uMesecu);
    return {u.uslov, u.parametri};
  }
  return {QStringLiteral("Broj = ?"), {p.zaglavlje.broj}};
}

// Only the values of obim are bound, so izraz and status must not contain placeholders of their
// own.
std::optional<Money> ZbirLinija(Connection& c, const QString& izraz, const ObimLinija& obim, const QString& status) {
  const std::optional<QVariant> v =
      c.scalar(QStringLiteral("SELECT %1 FROM Obracun WHERE %2 AND %3").arg(izraz, obim.uslov, status), obim.parametri);
  if (!v) return std::nullopt;
  return IznosPolja(*v);
}

Money GrupePoStopi::prosek() const {
  // No groups gives 0 and avoids a division by zero. Otherwise 7 lines in 3 groups give 2.333,
  // rounded to 2.3.
  if (grupa == 0) return Money();
  return Money::fromUnits(linija).divided(Money::fromUnits(grupa)).rounded(1);
}

namespace {

/// The SUM columns of the month's sums; `uslov`, a column of 1 and 0, when
/// given limits each to the lines it marks.
QString koloneMeseca(const QString& naknade, const QString& uslov) {
  // The CASE has no ELSE, so an unmarked line yields NULL, which SUM skips. A sum of several
  // columns needs COALESCE on each, as one NULL would make the whole line's sum NULL.
  const auto zbir = [&uslov](const QString& izraz, const char* ime) {
    const QString deo = uslov.isEmpty() ? izraz : QStringLiteral("CASE WHEN %1 = 1 THEN %2 END").arg(uslov, izraz);
    return QStringLiteral("SUM(%1) AS %2").arg(deo, QString::fromLatin1(ime));
  };
  return QStringList{
      uslov.isEmpty() ? QStringLiteral("COUNT(*) AS Linija") : QStringLiteral("SUM(%1) AS Linija").arg(uslov),
      zbir(QStringLiteral("Bruto"), "uBruto"),
      zbir(naknade, "uNaknade"),
      zbir(QStringLiteral("COALESCE(BrutoRegres, 0) + COALESCE(BrutoTopliObrok, 0) + COALESCE(BrutoPutniTroskovi, 0)"),
           "uOstala"),
      zbir(QStringLiteral("Porez"), "uPorez"),
      zbir(QStringLiteral("PioIznos"), "uPio"),
      zbir(QStringLiteral("COALESCE(ZdravstvoIznos, 0) + COALESCE(Zdravstvo1Iznos, 0) + COALESCE(Zdravstvo2Iznos, 0) + "
                          "COALESCE(Zdravstvo3Iznos, 0)"),
           "uZdravstvo"),
      zbir(QStringLiteral("NezaposleniIznos"), "uNezaposleni"),
      zbir(QStringLiteral("BolovanjeDo60"), "uBol60"),
      zbir(QStringLiteral("BolovanjeOd60"), "uBol"),
      zbir(QStringLiteral("Porodilje"), "uPorodilje")}
      .join(QStringLiteral(", "));
}

/// Adds the month's sums of one row read with koloneMeseca.
void dodajZbiroveMeseca(ZbiroviMeseca& s, const Recordset& rs) {
  // An aggregate row comes back even when no line qualified, so the line count, not the presence
  // of a row, decides whether ima is set.
  if (rs.integer(u"Linija") <= 0) return;
  s.ima = true;
  s.bruto += IznosPolja(rs.value(u"uBruto"));
  s.naknade += IznosPolja(rs.value(u"uNaknade"));
  s.ostala += IznosPolja(rs.value(u"uOstala"));
  s.porez += IznosPolja(rs.value(u"uPorez"));
  s.pio += IznosPolja(rs.value(u"uPio"));
  s.zdravstvo += IznosPolja(rs.value(u"uZdravstvo"));
  s.nezaposleni += IznosPolja(rs.value(u"uNezaposleni"));
  s.bolovanjeDo60 += IznosPolja(rs.value(u"uBol60"));
  s.bolovanjeOd60 += IznosPolja(rs.value(u"uBol"));
  s.porodilje += IznosPolja(rs.value(u"uPorodilje"));
}

}  // namespace

std::optional<ZbiroviOPD> SaberiLinijeOPD(Connection& c, const ObimLinija& obim, const QString& statusPoreza,
                                          const QString& statusLinija, const ObimLinija& grupa) {
  // Each line is marked once for the three sums it enters; the groups are
  // those of the headcount, and the month's sums add up over them.
  Recordset rs;
  // Placeholders bind in the order they appear in the text: the condition of grupa stands in the
  // select list, before that of obim in WHERE, hence grupa.parametri first. Neither statusPoreza
  // nor statusLinija may hold a placeholder, as no values are bound for them.
  if (!rs.open(c,
               QStringLiteral("SELECT SUM(uGrupi) AS Redova1, COUNT(CASE WHEN uGrupi = 1 THEN Radnik END) AS Broj1, "
                              "SUM(CASE WHEN uGrupi = 1 THEN Bruto END) AS Bruto1, "
                              "SUM(CASE WHEN uGrupi = 1 THEN Dodaci END) AS Dodaci1, "
                              "SUM(CASE WHEN uPorezu = 1 THEN Porez END) AS PorezDug, "
                              "SUM(CASE WHEN uPorezu = 1 THEN UplacenPorez END) AS PorezUplacen, %1 "
                              "FROM (SELECT Obracun.*, CASE WHEN %2 THEN 1 ELSE 0 END AS uGrupi, "
                              "CASE WHEN %3 THEN 1 ELSE 0 END AS uPorezu, CASE WHEN %4 THEN 1 ELSE 0 END AS uMesecu "
                              "FROM Obracun WHERE %5) Linije GROUP BY Broj, StopaPoreza")
                   .arg(koloneMeseca(QString::fromLatin1(kNaknadeBolovanja), QStringLiteral("uMesecu")), grupa.uslov,
                        statusPoreza, statusLinija, obim.uslov),
               grupa.parametri + obim.parametri))
    return std::nullopt;
  ZbiroviOPD z;
  Money porez, uplaceno;
  bool imaPoreza = false, imaUplacenog = false;
  for (; !rs.eof(); rs.moveNext()) {
    // Redova1 counts the marked lines, while Broj1 leaves out those with a NULL Radnik. A run with
    // 8 lines at one tax rate and 3 at another gives linija 11, grupa 2, najvise 8 and an average
    // of 5.5.
    if (rs.integer(u"Redova1") > 0) {
      const int broj = rs.integer(u"Broj1");
      z.grupe.linija += broj;
      z.grupe.najvise = std::max(z.grupe.najvise, broj);
      ++z.grupe.grupa;
      z.grupe.bruto += IznosPolja(rs.value(u"Bruto1"));
      z.grupe.dodaci += IznosPolja(rs.value(u"Dodaci1"));
    }
    // A group's sum is NULL when it has no marked line or no amount, which must not void the other
    // groups. The flags record whether a value turned up anywhere: tax of 500 with no paid amount
    // on any line leaves porezZaUplatu at 0, not 500.
    imaPoreza = imaPoreza || !rs.isNull(u"PorezDug");
    imaUplacenog = imaUplacenog || !rs.isNull(u"PorezUplacen");
    porez += IznosPolja(rs.value(u"PorezDug"));
    uplaceno += IznosPolja(rs.value(u"PorezUplacen"));
    dodajZbiroveMeseca(z.mesec, rs);
  }
  // The difference of two sums is empty, and so 0, when either is.
  if (imaPoreza && imaUplacenog) z.porezZaUplatu = porez - uplaceno;
  return z;
}

std::optional<ZbiroviMeseca> SaberiMesec(Connection& c, const ObimLinija& obim, const QString& status,
                                         const QString& naknade) {
  Recordset rs;
  if (!rs.open(c,
               QStringLiteral("SELECT %1 FROM Obracun WHERE %2 AND %3")
                   .arg(koloneMeseca(naknade, QString()), obim.uslov, status),
               obim.parametri))
    return std::nullopt;
  ZbiroviMeseca s;
  if (!rs.eof()) dodajZbiroveMeseca(s, rs);
  return s;
}

UkupnoOPDN1 ZaposleniSaOPDN1(const ZbiroviMeseca& s, Money zarade, const std::optional<UkupnoOPDN1>& opdn1) {
  // The values fill the members by position: PIO, Zdravstvo, Nezaposleni, Zarade.
  UkupnoOPDN1 u{s.pio, s.zdravstvo, s.nezaposleni, zarade};
  if (opdn1) {
    u.PIO += opdn1->PIO;
    u.Zdravstvo += opdn1->Zdravstvo;
    u.Nezaposleni += opdn1->Nezaposleni;
    u.Zarade += opdn1->Zarade;
  }
  return u;
}

bool MesecPoslePocetka(const ZaglavljeObrasca& z, const Podesavanja& o) {
  // Both dates are the first of their month, so the comparison goes by month across years: 01/2027
  // comes after 12/2026, while the start month itself does not count. Text that is no number turns
  // into 0 and forms no valid date.
  const QDate mesec(z.uGodini.toInt(), z.uMesecu.toInt(), 1);
  const QDate pocetak(o.gOdGodina.toInt(), o.gOdMesec.toInt(), 1);
  // A month that forms no date is not after anything.
  return mesec.isValid() && pocetak.isValid() && mesec > pocetak;
}

Money Prirez(Money porez, const Stope& stope) {
  // A tax of 333.33 at a rate of 13 percent gives 43.3329, stored as 43.33.
  return porez.percent(stope.gStopaPrireza).rounded(2);
}

std::optional<OvlascenoLice> OvlascenoLiceZaOPD1(Connection& c, const QString& pib, const QString& ime) {
  OvlascenoLice lice{pib, ime};
  // A given tax number settles the person without reading the table, even when the name is empty.
  if (!pib.isEmpty()) return lice;
  Recordset rs;
  if (!rs.open(c, QStringLiteral("SELECT PIBRadnika, OvlasteniRadnik FROM OPD1 WHERE PIBRadnika IS NOT NULL "
                                 "ORDER BY Godina DESC, Mesec DESC")))
    return std::nullopt;
  if (!rs.eof()) {
    lice.pib = rs.text(u"PIBRadnika");
    // The name passed in is kept when the row found has a tax number but no name.
    if (!rs.isNull(u"OvlasteniRadnik")) lice.ime = rs.text(u"OvlasteniRadnik");
  }
  return lice;
}

std::optional<PrethodnaIsplata> PrethodnaIsplataGodine(Connection& c, const ZaglavljeObrasca& z, const Podesavanja& o) {
  PrethodnaIsplata p;
  if (z.uGodini < o.gOdGodina || z.uMesecu <= o.gOdMesec) return p;
  Recordset rs;
  if (!rs.open(c,
               QStringLiteral("SELECT Bruto, Mesec, Godina FROM OPD1 WHERE Godina = ? AND Mesec < ? "
                              "ORDER BY Mesec DESC"),
               {z.uGodini, z.uMesecu}))
    return std::nullopt;
  // The first row is the latest earlier month that has a row, not necessarily the month just
  // before. The search stays within the year, so its first pay-out finds none.
  if (!rs.eof()) {
    p.iznos = IznosPolja(rs.value(u"Bruto"));
    p.mesec = rs.text(u"Mesec").trimmed() + u'.' + rs.text(u"Godina").trimmed();
  }
  return p;
}

std::optional<UkupnoOPDN1> CitajUkupnoOPDN1(Connection& c, const QString& godina, const QString& mesec) {
  Recordset rs;
  if (!rs.open(c,
               QStringLiteral("SELECT PIO, Zdravstvo, Nezaposleni, Zarade FROM OPDN1 WHERE Godina = ? AND Mesec = ?"),
               {godina, mesec}))
    return std::nullopt;
  // A month without a row gives zeros, while nullopt is a failure. ZaposleniSaOPDN1 takes nullopt
  // as "not included", so a caller has to handle the failure before passing the result on.
  if (rs.eof()) return UkupnoOPDN1{};
  return UkupnoOPDN1{IznosPolja(rs.value(u"PIO")), IznosPolja(rs.value(u"Zdravstvo")),
                     IznosPolja(rs.value(u"Nezaposleni")), IznosPolja(rs.value(u"Zarade"))};
}

}  // namespace orsek
