// A company whose staff changes within a month, through the program's own
// commands: on the blank company database an employee leaves on the 14th of
// February, one is hired on the 17th, one comes and goes within the month and
// one left in January. The run the main window generates pays each of them
// for his working days of February only; closing it fills the month's IOPPD
// report, whose rows run from the hiring to the leaving and carry every tax
// and contribution, both recapitulations carry them, and the M4 of the year
// counts those days.
#include "GlavniProzorTestPomoc.h"
#include "annual/prozori/frmM4.h"
#include "app/frmMain.h"
#include "foundation/Globals.h"
#include "foundation/Poruka.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlTipovi.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

class PutOdlaskaRadnika : public KomandeProzora {
 protected:
  Money iznos(const QString& sql, const QVariantList& p = {}) {
    return Money::fromVariant(procitaj(baza(), sql, p)).value_or(Money::fromUnits(-1));
  }
  std::optional<QDate> dan(const QString& sql, const QVariantList& p) { return kaoDatum(procitaj(baza(), sql, p)); }
};

TEST_P(PutOdlaskaRadnika, TheMonthOfHiringOrLeavingIsPaidForItsDaysAndReported) {
  // February 2025 has 20 working days. By coefficient 5, 10, 15, 5, and one
  // by an agreed net.
  radnici(6);
  struct Promena {
    const char* radnik;
    QDate zaposlen;
    QDate otisao;
  };
  const Promena promene[] = {
      {"0001", QDate(2015, 1, 1), QDate(2025, 2, 14)},   // leaves on a Friday: 10 of 20 days
      {"0002", QDate(2025, 2, 17), QDate()},             // hired on a Monday: 10 of 20 days
      {"0003", QDate(2025, 2, 10), QDate(2025, 2, 21)},  // comes and goes: 10 of 20 days
      {"0005", QDate(2015, 1, 1), QDate(2025, 2, 14)},   // leaves, paid by an agreed net
      {"0006", QDate(2015, 1, 1), QDate(2025, 1, 20)},   // left in January
  };
  for (const Promena& p : promene)
    izvrsi(QStringLiteral("UPDATE Radnik SET DatumZaposlenja = ?, DatumDo = ? WHERE Radnik = ?"),
           {p.zaposlen, p.otisao.isValid() ? QVariant(p.otisao) : QVariant(QMetaType::fromType<QDate>()),
            QString::fromLatin1(p.radnik)});
  izvrsi(QStringLiteral("UPDATE Radnik SET Koeficijent = 1, NetoPlata = ? WHERE Radnik = '0005'"),
         {Money::parse(u"999.99")->toSqlValue()});
  // Each his own personal number, as the reports know him; the service
  // allowance on top of a coefficient's pay, inside the agreed net.
  izvrsi(QStringLiteral("UPDATE Radnik SET JMBG = '010198071' || Radnik, StazObracunaj = %1 WHERE Radnik <> '0005'")
             .arg(LogickaVrednostSql(kind(), true)));
  izvrsi(QStringLiteral("UPDATE Radnik SET JMBG = '0101980710005', StazObracunaj = %1 WHERE Radnik = '0005'")
             .arg(LogickaVrednostSql(kind(), false)));

  frmMain& f = ucitajProzor();
  f.zivotniTok().danas = [] { return QDate(2025, 3, 10); };
  komanda("&1. Novi Obracun");
  komanda("&1. Novi Obracun");
  ASSERT_EQ(f.broj(), 1) << m_pitanja.tekstovi().join(u'\n').toStdString();
  ASSERT_EQ(f.rs0().text(u"Mesec"), QStringLiteral("02"));
  const Money fond = iznos(QStringLiteral("SELECT Fond FROM Obracun0 WHERE Broj = 1"));
  ASSERT_GT(fond, Money());

  // Half the month's fund and pay for the three who were there for half of it.
  auto linija = [&](const char* kolona, const char* radnik) {
    return iznos(QStringLiteral("SELECT %1 FROM Obracun WHERE Broj = 1 AND Radnik = ?").arg(QLatin1String(kolona)),
                 {QString::fromLatin1(radnik)});
  };
  for (const char* radnik : {"0001", "0002", "0003"}) {
    SCOPED_TRACE(radnik);
    EXPECT_EQ(linija("Fond", radnik) * 2, fond);
    EXPECT_EQ(linija("Osnovica", radnik) * 2, linija("Koeficijent", radnik) * 90) << "half of 90 × c";
    EXPECT_EQ(linija("BrutoTopliObrok", radnik) * 2, f.rs0().money(u"TopliObrok"));
    EXPECT_GT(linija("Porez", radnik) + linija("PioIznos", radnik), Money());
  }
  EXPECT_EQ(linija("Fond", "0004"), fond) << "a whole month";
  EXPECT_EQ(linija("Neto", "0005"), *Money::parse(u"500.00")) << "half of the agreed 999.99, to the cent";
  EXPECT_EQ(procitaj(baza(), QStringLiteral("SELECT Status FROM Obracun WHERE Broj = 1 AND Radnik = '0006'")).toInt(),
            0)
      << "who left before the month has an empty line";
  EXPECT_EQ(linija("Bruto", "0006"), Money());

  // Closing fills the month's report and recapitulates from it.
  m_pitanja.obrisi();
  m_pitanja.dodajOdgovor(vbYes);
  komanda("&2. Zakljuci obracun");
  ASSERT_TRUE(f.podaci().stanje().zakljucen) << m_pitanja.tekstovi().join(u'\n').toStdString();
  const QString redovi =
      QStringLiteral("FROM IOPPD WHERE Godina = '2025' AND Mjesec = '02' AND Radnik = ? AND OsnovID <> 97");
  struct Period {
    const char* radnik;
    QDate od, doDana;
  };
  const Period periodi[] = {{"0001", QDate(2025, 2, 1), QDate(2025, 2, 14)},
                            {"0002", QDate(2025, 2, 17), QDate(2025, 2, 28)},
                            {"0003", QDate(2025, 2, 10), QDate(2025, 2, 21)},
                            {"0004", QDate(2025, 2, 1), QDate(2025, 2, 28)},
                            {"0005", QDate(2025, 2, 1), QDate(2025, 2, 14)}};
  for (const Period& p : periodi) {
    SCOPED_TRACE(p.radnik);
    const QVariantList r{QString::fromLatin1(p.radnik)};
    EXPECT_EQ(dan(QStringLiteral("SELECT MIN(PeriodOd) ") + redovi, r), p.od);
    EXPECT_EQ(dan(QStringLiteral("SELECT MAX(PeriodDo) ") + redovi, r), p.doDana);
    EXPECT_EQ(iznos(QStringLiteral("SELECT SUM(Bruto) ") + redovi, r), linija("Bruto", p.radnik));
    EXPECT_EQ(iznos(QStringLiteral("SELECT SUM(PIO) ") + redovi, r), linija("PioIznos", p.radnik));
    EXPECT_EQ(iznos(QStringLiteral("SELECT SUM(PPIO) ") + redovi, r), linija("Pio_posl_izn", p.radnik));
  }
  EXPECT_EQ(procitaj(baza(), QStringLiteral("SELECT COUNT(*) ") + redovi, {QStringLiteral("0006")}).toInt(), 0);

  // Both recapitulations carry the tax of every line, the leavers' too.
  const Money porez = iznos(QStringLiteral("SELECT SUM(Porez) FROM Obracun WHERE Broj = 1"));
  ASSERT_GT(porez, Money());
  EXPECT_EQ(iznos(QStringLiteral("SELECT SUM(Porez) FROM Rekap")), porez) << "from the IOPPD report";
  komanda("Rekapitulacija iz obračuna");
  EXPECT_EQ(iznos(QStringLiteral("SELECT SUM(Porez) FROM Rekap")), porez) << "from the lines";

  // The year's M4 counts the days of each.
  stavkaMenija(f, QStringLiteral("&M4 iz IOPPD obrasca"))->trigger();
  frmM4* m4 = f.findChild<frmM4*>();
  ASSERT_NE(m4, nullptr);
  m_pitanja.odgovoriNa(QStringLiteral("Popunjavanje podataka za M4 obrazac"), vbYes);
  m4->txtGodina()->selectAll();
  QTest::keyClicks(m4->txtGodina(), QStringLiteral("2025"));
  QTest::mouseClick(m4->dugme(QStringLiteral("cmdPopuni")), Qt::LeftButton);
  struct Staz {
    const char* radnik;
    int meseci, dana;
  };
  for (const Staz& s :
       {Staz{"0001", 0, 14}, Staz{"0002", 0, 12}, Staz{"0003", 0, 12}, Staz{"0004", 1, 0}, Staz{"0005", 0, 14}}) {
    SCOPED_TRACE(s.radnik);
    Recordset rs;
    ASSERT_TRUE(rs.open(baza(), QStringLiteral("SELECT * FROM M4 WHERE Godina = '2025' AND Radnik = ?"),
                        {QString::fromLatin1(s.radnik)}));
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.integer(u"Meseci"), s.meseci);
    EXPECT_EQ(rs.integer(u"Dana"), s.dana);
    EXPECT_TRUE(rs.isNull(u"KorekcijaStaza")) << "a cut month is no part-time work";
    EXPECT_EQ(rs.money(u"Doprinos"), linija("PioIznos", s.radnik) + linija("Pio_posl_izn", s.radnik));
  }
  m4->close();
}

ORSEK_ON_EVERY_DATABASE(PutOdlaskaRadnika);

}  // namespace
}  // namespace orsek::test
