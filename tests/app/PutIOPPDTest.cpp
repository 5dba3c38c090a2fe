// A new company's way to its first IOPPD report: the blank company database,
// employees, a run the program generates and opens in the main window, and
// the report filled from that run, whose rows add up to the run's lines.
#include "GlavniProzorTestPomoc.h"
#include "app/DemoFirma.h"
#include "calculation/StanjeObracuna.h"
#include "foundation/Firma.h"
#include "foundation/Globals.h"
#include "foundation/KodnaStrana.h"
#include "foundation/PitanjaKorisniku.h"
#include "ioppd/PopuniIOPPD.h"
#include "ioppd/prozori/frmIOPD.h"
#include "support/ModalWindow.h"
#include "support/SkriptaPitanja.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace orsek::test {
namespace {

class PutIOPPDTest : public ProzorNaBazi {};

TEST_P(PutIOPPDTest, TheRunTheProgramGeneratedIsFilledIntoTheMonthsReport) {
  radnici(6);
  const KontekstNovogZaglavlja kz{db(), m_podesavanja, QDate(2025, 3, 10), m_pitanja};
  const std::optional<NovoZaglavlje> z = NoviObracunZaglavlje(kz);
  ASSERT_TRUE(z.has_value());
  obracun(*z);
  // One employee was on sick leave for two days of the month.
  izvrsi(QStringLiteral("UPDATE Obracun SET BolovanjeDo60Sati = 16 WHERE Radnik = '0002'"));

  frmMain& prozor = ucitajProzor();
  ASSERT_EQ(prozor.broj(), z->Broj);
  test::SkriptaPitanja pitanja({}, {}, vbYes);  // yes to every question
  Connection& k = *gKonekcija;
  const std::shared_ptr<const Stope> stope = prozor.stopeTekuceg();
  const KontekstPopune kt{k, *stope, gPodesavanja, prozor.broj(), pitanja};
  const std::optional<RezultatPopune> r = PopuniIOPPD(kt, z->Godina, z->Mesec, true);
  ASSERT_TRUE(r.has_value()) << pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(r->broj, z->Broj);

  // Per employee: the rows (basis 97 apart, which repeats the scaled rows)
  // carry the line's gross, tax as calculated, contributions and net; the
  // tax to pay, which the basis-97 row carries from the scale when there is
  // one, is the line's, and its surtax the municipality's rate of it, to a
  // cent per row.
  Recordset linije;
  ASSERT_TRUE(linije.open(k, QStringLiteral("SELECT * FROM Obracun WHERE Broj = ? ORDER BY Radnik"), {z->Broj}));
  ASSERT_EQ(linije.recordCount(), 6);
  const std::map<const char16_t*, const char16_t*> kolone{{u"Bruto", u"Bruto"},
                                                          {u"PorezObr", u"Porez"},
                                                          {u"PIO", u"PioIznos"},
                                                          {u"Zdravstvo", u"ZdravstvoIznos"},
                                                          {u"Nezaposleni", u"NezaposleniIznos"},
                                                          {u"PPIO", u"Pio_posl_izn"},
                                                          {u"PNezaposleni", u"Nezaposleni_posl_izn"},
                                                          {u"Neto", u"Neto"}};
  for (linije.moveFirst(); !linije.eof(); linije.moveNext()) {
    const QString radnik = linije.text(u"Radnik");
    Recordset zbir;
    ASSERT_TRUE(zbir.open(k,
                          QStringLiteral("SELECT SUM(CASE WHEN OsnovID <> 97 THEN Bruto END) AS Bruto, "
                                         "SUM(CASE WHEN OsnovID <> 97 THEN PorezObr END) AS PorezObr, SUM(PIO) AS PIO, "
                                         "SUM(Zdravstvo) AS Zdravstvo, SUM(Nezaposleni) AS Nezaposleni, "
                                         "SUM(PPIO) AS PPIO, SUM(PNezaposleni) AS PNezaposleni, "
                                         "SUM(CASE WHEN OsnovID <> 97 THEN Neto END) AS Neto, SUM(Porez) AS Porez, "
                                         "SUM(Prirez) AS Prirez, COUNT(*) AS Redova FROM IOPPD "
                                         "WHERE ZaglavljeID = ? AND Radnik = ?"),
                          {r->zaglavljeId, radnik}));
    for (const auto& [red, linija] : kolone)
      EXPECT_EQ(zbir.money(red), linije.money(linija))
          << radnik.toStdString() << " " << QString::fromUtf16(red).toStdString();
    EXPECT_EQ(zbir.money(u"Porez"), linije.money(u"Porez")) << radnik.toStdString();
    const Money prirez = linije.money(u"Porez").percent(stope->gStopaPrireza).rounded(2);
    EXPECT_LE((zbir.money(u"Prirez") - prirez).raw(), Money::parse(u"0.01")->raw() * zbir.integer(u"Redova"))
        << radnik.toStdString();
    EXPECT_GE((zbir.money(u"Prirez") - prirez).raw(), -Money::parse(u"0.01")->raw() * zbir.integer(u"Redova"))
        << radnik.toStdString();
  }
  // The working connection is the main window's now.
  auto vrednost = [&k](const QString& sql, const QVariantList& p = {}) {
    return k.scalar(sql, p).value_or(QVariant());
  };
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE Radnik = '0002' AND OsnovID = 6")).toInt(), 1);
  EXPECT_EQ(vrednost(QStringLiteral("SELECT ZaglavljeID FROM Obracun0 WHERE Broj = ?"), {z->Broj}).toInt(),
            r->zaglavljeId);
  EXPECT_EQ(vrednost(QStringLiteral("SELECT UkupanBrojZaposlenih FROM IOPDobr WHERE ZaglavljeID = ?"), {r->zaglavljeId})
                .toInt(),
            6);
}

ORSEK_ON_EVERY_DATABASE(PutIOPPDTest);

// The demo company's way through the IOPPD window: the reports menu opens it
// on the last run's month, "Popuni" fills the month from the run, and the
// file for sending is written and read back.
using PutIOPPDNaDemou = ProzorNaDemou;

TEST_P(PutIOPPDNaDemou, TheWindowOpensOnTheLastRunsMonthFillsItAndTheFileAddsUpToTheRows) {
  frmMain& f = ucitajProzor();
  Connection& k = *gKonekcija;
  Recordset poslednji;
  ASSERT_TRUE(poslednji.open(k, QStringLiteral("SELECT Broj, Godina, Mesec FROM Obracun0 ORDER BY Broj DESC")));
  const QString godina = poslednji.text(u"Godina").trimmed();
  const QString mesec = poslednji.text(u"Mesec").trimmed();
  ASSERT_EQ(f.broj(), poslednji.integer(u"Broj"));
  QTemporaryDir folder;
  const QString fajl = folder.filePath(QStringLiteral("ioppd.csv"));

  QAction* komanda = stavkaMenija(f, QStringLiteral("&4. Obrazac IOPPD"));
  ASSERT_NE(komanda, nullptr);
  ASSERT_TRUE(komanda->isEnabled());
  int redova = -1;
  whenModalShown<frmIOPD>([&](frmIOPD& w) {
    EXPECT_EQ(w.txtGodina()->text(), godina);
    EXPECT_EQ(w.txtMesec()->text(), mesec);
    EXPECT_EQ(w.podaci().redovi.recordCount(), 0) << "the fill offered at opening was declined";
    m_pitanja.dodajOdgovor(vbYes);
    QTest::mouseClick(w.dugme(QStringLiteral("cmdPopuni")), Qt::LeftButton);
    redova = w.podaci().redovi.recordCount();
    EXPECT_FALSE(w.podnozje(8).isEmpty()) << "the footers show the totals";
    m_pitanja.fajloviZaSnimanje({fajl});
    QTest::mouseClick(w.dugme(QStringLiteral("cmdFajl")), Qt::LeftButton);
    QTest::mouseClick(w.dugme(QStringLiteral("cmdIzlaz")), Qt::LeftButton);
  });
  komanda->trigger();
  ASSERT_GT(redova, 0) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_TRUE(
      m_pitanja.tekstovi().first().startsWith(QStringLiteral("Popunjavanje podataka se vrši na osnovu obračuna")));

  QFile csv(fajl);
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const std::optional<QString> tekst = izWindows1250(csv.readAll());
  ASSERT_TRUE(tekst);
  ASSERT_TRUE(tekst->endsWith(QStringLiteral("\r\n")));
  QStringList linije = tekst->split(QStringLiteral("\r\n"));
  linije.removeLast();
  ASSERT_EQ(linije.size(), redova + 1);
  const QStringList z = linije.last().split(u',');
  ASSERT_EQ(z.size(), 18);
  EXPECT_EQ(z.mid(0, 4), (QStringList{gFirmaPIB, godina, mesec, QStringLiteral("Z")}));
  const char* kolone[] = {"Bruto", "Porez",      "PIO",          "Zdravstvo", "Nezaposleni",
                          "PPIO",  "PZdravstvo", "PNezaposleni", "PFondRada"};
  for (int i = 0; i < 9; ++i) {
    const std::optional<QVariant> suma = k.scalar(
        QStringLiteral("SELECT SUM(%1) FROM IOPPD WHERE Godina = ? AND Mjesec = ?").arg(kolone[i]), {godina, mesec});
    ASSERT_TRUE(suma);
    EXPECT_EQ(z[9 + i], Money::fromVariant(*suma).value_or(Money()).rounded(2).toPlainText(2)) << kolone[i];
  }
  for (const QString& d : linije.mid(0, redova)) EXPECT_EQ(d.split(u',').size(), 18) << d.toStdString();
}

ORSEK_ON_EVERY_DATABASE(PutIOPPDNaDemou);

}  // namespace
}  // namespace orsek::test
