// Dates typed into the employee card, through the program's own windows on
// the blank company database: the card refuses a leaving date before the
// hiring in words and asks about the leaving date left from an earlier
// employment when someone is hired again; a leaving date or a new hiring
// typed after the month's run was made leaves lines paying another period
// than the month's report, and closing the run names them and makes them
// again by the card, or leaves the run open.
#include "GlavniProzorTestPomoc.h"
#include "KomandeMeseca.h"
#include "app/ZivotniTokObracuna.h"
#include "app/frmMain.h"
#include "calculation/ObracunajRadnika.h"
#include "foundation/FormatPrograma.h"
#include "foundation/Poruka.h"
#include "foundation/SqlDialect.h"
#include "masterdata/prozori/frmRadnici.h"
#include "masterdata/prozori/frmRadnik1.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "foundation/UnosBroja.h"

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

class PutDatumaRadnika : public KomandeMeseca<KomandeProzora> {
 protected:
  std::optional<QDate> dan(const char* kolona, const char* radnik) {
    return kaoDatum(procitaj(baza(),
                             QStringLiteral("SELECT %1 FROM Radnik WHERE Radnik = ?").arg(QLatin1String(kolona)),
                             {QString::fromLatin1(radnik)}));
  }
  Money linija(const char* kolona, const char* radnik) {
    return Money::fromVariant(
               procitaj(
                   baza(),
                   QStringLiteral("SELECT %1 FROM Obracun WHERE Broj = 1 AND Radnik = ?").arg(QLatin1String(kolona)),
                   {QString::fromLatin1(radnik)}))
        .value_or(Money::fromUnits(-1));
  }
  QString poruke() const { return m_pitanja.tekstovi().join(u'\n'); }
};

// The card, case by case: what is refused stays as stored and is said in
// words; the leaving date of an earlier employment goes only on Yes.
TEST_P(PutDatumaRadnika, TheCardRefusesImpossibleDatesAndAsksAboutAnOldLeavingDateOnRehiring) {
  radnici(4);
  izvrsi(QStringLiteral("UPDATE Radnik SET DatumZaposlenja = ?, DatumDo = ?, DatumRodjenja = ?"),
         {QDate(2015, 1, 1), QDate(2020, 5, 31), QDate(1980, 1, 1)});
  ucitajProzor();
  struct Slucaj {
    const char* opis;
    const char* radnik;
    std::initializer_list<Unos> unosi;
    int odgovor;
    const char* poruka;                     ///< what the user reads (a part of it); nullptr: saved without a word
    std::optional<QDate> zaposlen, otisao;  ///< as stored afterwards
  };
  const Slucaj slucajevi[] = {
      {"a leaving date before the hiring",
       "0001",
       {{"DatumDo", "31.12.2014"}},
       vbNo,
       "Datum prestanka radnog odnosa 31.12.2014 je pre datuma zaposlenja 01.01.2015",
       QDate(2015, 1, 1),
       QDate(2020, 5, 31)},
      {"a hiring before the birth",
       "0001",
       {{"DatumZaposlenja", "01.01.1979"}, {"DatumDo", ""}},
       vbNo,
       "Datum zaposlenja 01.01.1979 je pre datuma rodjenja 01.01.1980",
       QDate(2015, 1, 1),
       QDate(2020, 5, 31)},
      {"hired again, the old leaving date kept",
       "0002",
       {{"DatumZaposlenja", "17.02.2025"}},
       vbNo,
       "Datum prestanka radnog odnosa 31.05.2020 je pre datuma zaposlenja 17.02.2025",
       QDate(2015, 1, 1),
       QDate(2020, 5, 31)},
      {"hired again, the old leaving date goes",
       "0002",
       {{"DatumZaposlenja", "17.02.2025"}},
       vbYes,
       "Radnik je ponovo zaposlen 17.02.2025, a upisan mu je datum prestanka radnog odnosa 31.05.2020",
       QDate(2025, 2, 17),
       std::nullopt},
      {"a leaving date after the hiring",
       "0003",
       {{"DatumDo", "14.02.2025"}},
       vbNo,
       nullptr,
       QDate(2015, 1, 1),
       QDate(2025, 2, 14)},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    m_pitanja.obrisi();
    uredi(s.radnik, s.unosi, s.odgovor);
    const QString ocekivana = s.poruka != nullptr ? QString::fromUtf8(s.poruka) : QString();
    EXPECT_EQ(poruke().isEmpty(), ocekivana.isEmpty()) << poruke().toStdString();
    EXPECT_TRUE(poruke().contains(ocekivana)) << poruke().toStdString();
    EXPECT_EQ(dan("DatumZaposlenja", s.radnik), s.zaposlen);
    EXPECT_EQ(dan("DatumDo", s.radnik), s.otisao);
  }

  // An agreed pay no run line could carry is refused in the same words as
  // in the lines grid.
  m_pitanja.obrisi();
  uredi("0004", {{"Plata", "99999999999,99"}});
  EXPECT_TRUE(m_pitanja.tekstovi().contains(
      ProcitajUnetBroj(QStringLiteral("99999999999,99"), VrstaBroja::Iznos, QStringLiteral("Bruto")).poruka))
      << poruke().toStdString();
  EXPECT_EQ(Money::fromVariant(procitaj(baza(), QStringLiteral("SELECT Plata FROM Radnik WHERE Radnik = '0004'"))),
            Money());
}

// A leaving date and a new hiring typed after the run was made: the close
// names both lines; No leaves the run open, Yes makes them again by the
// card and closes, and the month's report then says what the lines pay.
TEST_P(PutDatumaRadnika, TheCloseMakesAgainTheLinesWhoseDatesChangedOrStaysOpen) {
  radnici(3);
  izvrsi(QStringLiteral("UPDATE Radnik SET DatumZaposlenja = ?, JMBG = '010198071' || Radnik"), {QDate(2015, 1, 1)});
  izvrsi(QStringLiteral("UPDATE Radnik SET DatumDo = ? WHERE Radnik = '0002'"), {QDate(2020, 5, 31)});
  frmMain& f = ucitajProzor();
  f.zivotniTok().danas = [] { return QDate(2025, 3, 10); };
  komanda("&1. Novi Obracun");
  komanda("&1. Novi Obracun");
  ASSERT_EQ(f.broj(), 1) << poruke().toStdString();
  const Money fond = Money::fromVariant(procitaj(baza(), QStringLiteral("SELECT Fond FROM Obracun0 WHERE Broj = 1")))
                         .value_or(Money());
  ASSERT_GT(fond, Money());
  ASSERT_EQ(linija("Fond", "0001"), fond);
  ASSERT_EQ(linija("Bruto", "0002"), Money()) << "left long ago: an empty line";
  // Hand-typed on the line of the one who stays, kept through the close.
  ASSERT_TRUE(baza().execute(
      QStringLiteral("UPDATE Obracun SET UcinakPr = 10, Ucinak = 123.45 WHERE Broj = 1 AND Radnik = '0003'")));

  // February 2025: the 14th a Friday, the 17th a Monday; 10 of 20 working days each.
  uredi("0001", {{"DatumDo", "14.02.2025"}});
  uredi("0002", {{"DatumZaposlenja", "17.02.2025"}}, vbYes);
  ASSERT_EQ(dan("DatumDo", "0001"), QDate(2025, 2, 14));
  ASSERT_FALSE(dan("DatumDo", "0002").has_value());
  const Money ucinak = linija("Ucinak", "0003");

  m_pitanja.obrisi();
  m_pitanja.dodajOdgovor(vbNo);
  komanda("&2. Zakljuci obracun");
  EXPECT_FALSE(f.podaci().stanje().zakljucen);
  ASSERT_FALSE(m_pitanja.pitanja().empty());
  const QString pitanje = m_pitanja.pitanja().front().tekst;
  EXPECT_TRUE(pitanje.contains(QStringLiteral("0001 Prezime0 Ime0: zaposlen 01.01.2015, otišao 14.02.2025")))
      << pitanje.toStdString();
  EXPECT_TRUE(pitanje.contains(QStringLiteral("0002 Prezime1 Ime1: zaposlen 17.02.2025, otišao -")))
      << pitanje.toStdString();
  EXPECT_FALSE(pitanje.contains(QStringLiteral("0003"))) << pitanje.toStdString();
  EXPECT_EQ(linija("Fond", "0001"), fond) << "No changes no line";
  const Money netoBio = linija("Neto", "0001");

  m_pitanja.obrisi();
  m_pitanja.dodajOdgovor(vbYes);
  m_pitanja.dodajOdgovor(vbYes);
  komanda("&2. Zakljuci obracun");
  ASSERT_TRUE(f.podaci().stanje().zakljucen) << poruke().toStdString();
  EXPECT_TRUE(poruke().contains(QStringLiteral("linije radnika 0001, 0002 ponovo po podacima radnika")))
      << poruke().toStdString();
  for (const char* radnik : {"0001", "0002"}) {
    SCOPED_TRACE(radnik);
    EXPECT_EQ(linija("Fond", radnik) * 2, fond);
    EXPECT_GT(linija("Bruto", radnik), Money());
    // The report pays what the line pays, for the days the card gives.
    const QString redovi =
        QStringLiteral("FROM IOPPD WHERE Godina = '2025' AND Mjesec = '02' AND Radnik = ? AND OsnovID <> 97");
    EXPECT_EQ(Money::fromVariant(
                  procitaj(baza(), QStringLiteral("SELECT SUM(Bruto) ") + redovi, {QString::fromLatin1(radnik)})),
              linija("Bruto", radnik));
  }
  // The question said what each line would pay made again, before it was.
  EXPECT_TRUE(pitanje.contains(
      QStringLiteral("0001 Prezime0 Ime0: zaposlen 01.01.2015, otišao 14.02.2025; dani "
                     "01.02.2025-28.02.2025 → 01.02.2025-14.02.2025; neto %1 → %2")
          .arg(FormatPrograma::iznosSaDecimalama(netoBio), FormatPrograma::iznosSaDecimalama(linija("Neto", "0001")))))
      << pitanje.toStdString();
  EXPECT_TRUE(pitanje.contains(QStringLiteral("dani bez dana → 17.02.2025-28.02.2025; neto 0,00 → %1")
                                   .arg(FormatPrograma::iznosSaDecimalama(linija("Neto", "0002")))))
      << pitanje.toStdString();
  EXPECT_EQ(ucinak, *Money::parse(u"123.45"));
  EXPECT_EQ(linija("Ucinak", "0003"), ucinak) << "a line that agrees is left as it was";
}

ORSEK_ON_EVERY_DATABASE(PutDatumaRadnika);

}  // namespace
}  // namespace orsek::test
