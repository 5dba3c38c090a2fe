// A month paid in several runs is one month: a later run's line is taxed on
// the month's pay, and a later run whose earlier runs changed is found
// before it is closed and calculated again only when the user says so.
#include "ObracunTestPomoc.h"
#include "PodaciGenerisanja.h"
#include "StopeBazaPomoc.h"
#include "calculation/LinijeVanMeseca.h"
#include "calculation/NapraviObracunRadnika.h"
#include "calculation/NovoZaglavlje.h"
#include "calculation/ObracunajRadnika.h"
#include "calculation/RanijiObracuniMeseca.h"
#include "calculation/StopePoGodinama.h"
#include "calculation/TabeleObracuna.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlTipovi.h"

#include <QRegularExpression>

#include <map>

namespace orsek {
namespace {

using test::iznos;
using test::StrogaSkripta;
using namespace Qt::StringLiterals;

// May 2024 with the rates of 2022: four employees on an agreed gross (one a
// new hire), run 1 generated, and run 2 of the same month saved.
class MesecUViseObracuna : public test::StopeBaza {
 protected:
  void SetUp() override {
    test::StopeBaza::SetUp();
    tabeleObracuna2022();
    m_podesavanja = test::podrazumevanaPodesavanja();
    m_podesavanja.gZapocetaGodina = false;
    m_tekuci = test::obracun("2024", "05");
    for (const auto& [sifra, status, plata] :
         {std::tuple{"0001", 1, "1177.19"}, {"0002", 1, "800"}, {"0003", 1, "500"}, {"0004", 2, "1000"}})
      izvrsi(QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Ime, Aktivan, Status, Koeficijent, Plata, "
                            "NedeljnoRadnoVreme, StazObracunaj, DatumZaposlenja) VALUES (?, 'Radnik', ?, %1, ?, 1, ?, "
                            "40, %2, ?)")
                 .arg(LogickaVrednostSql(kind(), true), LogickaVrednostSql(kind(), false)),
             {QString::fromLatin1(sifra), QString::fromLatin1(sifra), status, QVariant::fromValue(iznos(plata)),
              QDate(2024, 1, 1)});
    napravi(1);
    if (HasFatalFailure()) return;
    // The first run as the generation made it, and its lines' taxable pay.
    for (const char* r : {"0001", "0002", "0003", "0004"}) m_prvi[r] = linija(1, r);
    napravi(2);
  }

  KontekstObracuna kontekstObracuna() { return {m_stope, m_podesavanja, m_tekuci, 1, QStringLiteral("2024"), {}}; }

  // Saves header `broj` of May 2024 and generates its lines.
  void napravi(int broj) {
    NovoZaglavlje z = test::zaglavljeMaj2024();
    z.Broj = broj;
    ASSERT_TRUE(UpisiNovoZaglavlje(db(), z)) << db().lastErrorText().toStdString();
    const KontekstGenerisanja kt{
        db(), m_godine, m_tekuci, m_podesavanja, m_pitanja, QDate(2024, 6, 10), QStringLiteral("2024")};
    ASSERT_TRUE(NapraviObracunRadnika(kt, broj)) << m_pitanja.tekstovi().join(u'|').toStdString();
    // The lines are calculated again by the rates the generation made.
    m_stope = *m_godine.zaObracun(db(), m_tekuci, m_podesavanja, m_pitanja);
  }

  // The line of `radnik` in run `broj` as the calculation holds it.
  LinijaObracuna linija(int broj, const char* radnik) {
    Recordset rs;
    EXPECT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM Obracun WHERE Broj = ? AND Radnik = ?"),
                        {broj, QString::fromLatin1(radnik)}));
    LinijaObracuna l;
    if (rs.eof()) {
      ADD_FAILURE() << "no line " << broj << " " << radnik;
      return l;
    }
    for (const KolonaIznosaLinije& k : KoloneIznosaLinije()) l.*k.polje = rs.money(k.ime);
    l.Status = rs.integer(u"Status");
    l.Radnik = rs.text(u"Radnik");
    return l;
  }

  // Sets the pay of `radnik`'s line in run `broj` to `iznos` of regular work
  // alone and calculates it as the run window does.
  void plati(int broj, const char* radnik, const char* iznosRada) {
    Recordset rs;
    ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM Obracun WHERE Broj = ? AND Radnik = ?"),
                        {broj, QString::fromLatin1(radnik)}));
    ASSERT_FALSE(rs.eof());
    rs.setUpdateTarget(u"Obracun"_s, {u"Broj"_s, u"Radnik"_s});
    for (const char16_t* kolona : {u"Praznik", u"BrutoTopliObrok", u"TopliObrok", u"StazProcenat", u"StazIznos"})
      ASSERT_TRUE(rs.setValue(kolona, QVariant::fromValue(Money())));
    ASSERT_TRUE(rs.setValue(u"RedovanRad", QVariant::fromValue(iznos(iznosRada))));
    ASSERT_TRUE(ObracunajRadnika(rs, true, kontekstObracuna()));
  }

  // The scale's tax of a month's whole pay `ukupno`, as one line pays it.
  Money porezMeseca(const LinijaObracuna& uzor, const Money& ukupno) {
    LinijaObracuna l = uzor;
    l.KumulativPre = Money();
    l.RedovanRad = ukupno;
    for (Money LinijaObracuna::*deo :
         {&LinijaObracuna::Praznik, &LinijaObracuna::BrutoTopliObrok, &LinijaObracuna::TopliObrok,
          &LinijaObracuna::Godisnji, &LinijaObracuna::Ucinak, &LinijaObracuna::StazIznos, &LinijaObracuna::StazProcenat,
          &LinijaObracuna::RazlikaDoMinimalca})
      l.*deo = Money();
    EXPECT_TRUE(ObracunajRadnika(l, kontekstObracuna()));
    return l.Porez;
  }

  QStringList vanMeseca(int broj) {
    const std::optional<std::vector<LinijaVanMeseca>> van = LinijeVanMeseca(db(), broj, kontekstObracuna());
    EXPECT_TRUE(van.has_value()) << db().lastErrorText().toStdString();
    QStringList opisi;
    for (const LinijaVanMeseca& l : van.value_or(std::vector<LinijaVanMeseca>{}))
      opisi << QStringLiteral("%1 %2 %3").arg(l.radnik, l.ranijeNaLiniji.toPlainText(), l.ranijeSada.toPlainText());
    return opisi;
  }

  StopePoGodinama m_godine;
  Stope m_stope;
  TekuciObracun m_tekuci;
  Podesavanja m_podesavanja;
  StrogaSkripta m_pitanja;
  std::map<QString, LinijaObracuna> m_prvi;
};

TEST_P(MesecUViseObracuna, ALaterRunsLinesAreTaxedOnTheMonthsPay) {
  // What the month's earlier run paid is on each later line, but a new
  // hire's, whose line is taxed on its own.
  const std::optional<std::map<QString, Money>> ranije = RanijeIsplateMeseca(db(), 2);
  ASSERT_TRUE(ranije.has_value());
  for (const char* r : {"0001", "0002", "0003", "0004"}) {
    SCOPED_TRACE(r);
    EXPECT_EQ(ranije->at(QString::fromLatin1(r)), m_prvi[r].Status == 2 ? Money() : m_prvi[r].Ukupno);
    EXPECT_EQ(linija(2, r).KumulativPre, m_prvi[r].Status == 2 ? Money() : m_prvi[r].Ukupno);
  }
  EXPECT_EQ(RanijeIsplateMeseca(db(), 1).value_or(std::map<QString, Money>{{}}).size(), 0u);

  // A bonus of 150 in the second run: over the two runs each person pays
  // the scale's tax of the month's whole pay, to the cent; the new hire
  // her own line's tax.
  for (const char* r : {"0001", "0002", "0003", "0004"}) plati(2, r, "150");
  for (const char* r : {"0001", "0002", "0003", "0004"}) {
    SCOPED_TRACE(r);
    const LinijaObracuna prva = m_prvi[r], druga = linija(2, r);
    if (prva.Status == 2) {
      EXPECT_EQ(druga.Porez, porezMeseca(druga, iznos("150")));
      EXPECT_EQ(druga.Neto, iznos("150") - druga.Doprinosi - druga.Porez);
      continue;
    }
    EXPECT_EQ(prva.Porez + druga.Porez, porezMeseca(prva, prva.Ukupno + iznos("150")));
    EXPECT_EQ(druga.Neto, iznos("150") - druga.Doprinosi - druga.Porez);
  }
  // The agreed gross of 1,177.19 reaches the top band: 22.50 more on the
  // bonus than on its own; 800 the middle band: 13.50.
  EXPECT_EQ(linija(2, "0001").Porez, iznos("22.50"));
  EXPECT_EQ(linija(2, "0002").Porez, iznos("13.50"));
}

TEST_P(MesecUViseObracuna, AChangedEarlierRunIsNamedAndTheLaterLinesCalculatedAgainOnlyWhenAsked) {
  for (const char* r : {"0001", "0002", "0003", "0004"}) plati(2, r, "150");
  EXPECT_EQ(vanMeseca(2), QStringList()) << "a later run just made agrees with the month";

  // The first run's line of 0003 is raised after the second run was made:
  // the second run's line is named with what it would pay.
  plati(1, "0003", "900");
  const Money staro = m_prvi["0003"].Ukupno;
  EXPECT_EQ(vanMeseca(2), QStringList{QStringLiteral("0003 %1 900.00").arg(staro.toPlainText())});
  const std::optional<std::vector<LinijaVanMeseca>> van = LinijeVanMeseca(db(), 2, kontekstObracuna());
  ASSERT_TRUE(van && van->size() == 1);
  const LinijaObracuna pre = linija(2, "0003");
  EXPECT_EQ(van->front().porezBio, pre.Porez);
  EXPECT_EQ(van->front().netoBio, pre.Neto);
  EXPECT_EQ(van->front().porezSada, porezMeseca(pre, iznos("1050")) - porezMeseca(pre, iznos("900")));
  EXPECT_EQ(van->front().netoSada, iznos("150") - pre.Doprinosi - van->front().porezSada);
  EXPECT_TRUE(OpisLinijeVanMeseca(van->front()).startsWith(QStringLiteral("0003 Radnik 0003: ranije u mjesecu")));
  EXPECT_EQ(linija(2, "0003").Porez, pre.Porez) << "finding it changes nothing";

  ASSERT_TRUE(PreracunajLinijeMeseca(db(), 2, {QStringLiteral("0003")}, kontekstObracuna(), m_pitanja));
  EXPECT_EQ(vanMeseca(2), QStringList());
  EXPECT_EQ(linija(2, "0003").KumulativPre, iznos("900"));
  EXPECT_EQ(linija(2, "0003").Porez, van->front().porezSada);
  EXPECT_EQ(linija(1, "0003").Porez + linija(2, "0003").Porez, porezMeseca(pre, iznos("1050")));

  // The first run deleted: every later line that was taxed on it is named.
  izvrsi(QStringLiteral("DELETE FROM Obracun WHERE Broj = 1"));
  izvrsi(QStringLiteral("DELETE FROM Obracun0 WHERE Broj = 1"));
  EXPECT_EQ(vanMeseca(2).size(), 3) << vanMeseca(2).join(u'|').toStdString();

  // A closed run is never calculated again.
  izvrsi(QStringLiteral("UPDATE Obracun0 SET Zakljucen = %1 WHERE Broj = 2").arg(LogickaVrednostSql(kind(), true)));
  const LinijaObracuna zakljucena = linija(2, "0001");
  EXPECT_FALSE(PreracunajLinijeMeseca(db(), 2, {QStringLiteral("0001")}, kontekstObracuna(), m_pitanja));
  EXPECT_EQ(linija(2, "0001").Porez, zakljucena.Porez);
  EXPECT_EQ(linija(2, "0001").KumulativPre, zakljucena.KumulativPre);
}

TEST_P(MesecUViseObracuna, TheEarlierRunsOfTheMonthAreFoundByTheirHeadersNotThroughEveryEarlierLine) {
  if (kind() == DbKind::Server) GTEST_SKIP() << "the server plans by the table's statistics";
  // SQLite's plan of the question which employees the month's earlier runs
  // paid: their lines are looked up by their run, never walked through the
  // lines of every lower-numbered run (every month the company keeps).
  Recordset plan;
  ASSERT_TRUE(plan.open(db(), u"EXPLAIN QUERY PLAN SELECT Radnik FROM Radnik WHERE "_s + URaduObracunaSql(kind()), {2}))
      << db().lastErrorText().toStdString();
  QStringList koraci;
  for (; !plan.eof(); plan.moveNext()) koraci << plan.text(u"detail");
  EXPECT_TRUE(koraci.filter(QRegularExpression(u"^SCAN o( |$)|^SEARCH o .*\\(Broj<\\?\\)"_s)).isEmpty())
      << koraci.join(u'\n').toStdString();
  EXPECT_FALSE(koraci.filter(QRegularExpression(u"^SEARCH o .*\\(Broj=\\?"_s)).isEmpty())
      << koraci.join(u'\n').toStdString();
}

ORSEK_ON_EVERY_DATABASE(MesecUViseObracuna);

}  // namespace
}  // namespace orsek
