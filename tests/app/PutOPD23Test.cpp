// The annual forms from the demo company: "&8. Obrazac OPD3" of the main
// window opens the annual form window, whose fill of 2024 gives every
// employee the year's sums of the lines of the closed runs, and whose
// filing file carries a line per employee and the totals.
#include "../presentation/report/IzvestajTestPomoc.h"
#include "GlavniProzorTestPomoc.h"
#include "app/DemoFirma.h"
#include "app/frmMain.h"
#include "forms/prozori/frmOPD23.h"
#include "foundation/Firma.h"
#include "foundation/Money.h"
#include "foundation/Poruka.h"
#include "foundation/Recordset.h"
#include "support/PunDisk.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

class PutOPD23Test : public ProzorNaDemou {
 protected:
  /// Opens "&8. Obrazac OPD3" from the main window, fills 2024 and saves the
  /// filing file as `fajl`, answering the fill's question Yes and naming the
  /// file through the main window's answers and keeping the texts the window asked and told
  /// in `pitanja`. The number of the form's rows; -1 when it never opened.
  int popuniISnimiOPD3(const QString& fajl, QStringList& pitanja) {
    frmMain& f = m_prozor ? *m_prozor : ucitajProzor();
    EXPECT_TRUE(f.omogucena(Komanda::ObrazacOPD3));
    QAction* stavka = nullptr;
    for (QAction* a : f.findChildren<QAction*>())
      if (a->text() == QStringLiteral("&8. Obrazac OPD3")) stavka = a;
    if (stavka == nullptr) return -1;
    int redova = -1;
    f.prikazOPD23 = [&](frmOPD23& w, const QString& obrazac) {
      EXPECT_EQ(obrazac, QStringLiteral("OPD3"));
      m_pitanja.obrisi();
      m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjePopuneOPD23), vbYes);
      m_pitanja.fajloviZaSnimanje({fajl});
      w.Pripremi(obrazac);
      w.txtGodina()->setText(QStringLiteral("2024"));
      w.UcitajGodinu();
      w.cmdPopuni_Click();
      redova = w.rsOPD23().recordCount();
      w.cmdStampa_Click(2);
      pitanja << m_pitanja.tekstovi();
    };
    stavka->trigger();
    return redova;
  }
};

TEST_P(PutOPD23Test, TheFillOf2024GivesEachEmployeeTheSumsOfTheClosedRunsLinesAndTheFileIsWritten) {
  QTemporaryDir folder;
  const QString fajl = folder.filePath(QStringLiteral("OPD3.csv"));
  QStringList pitanja;
  const int redova = popuniISnimiOPD3(fajl, pitanja);
  ASSERT_GT(redova, 0) << pitanja.join(u'\n').toStdString();
  Connection& k = *gKonekcija;

  // Per employee: the sums of the lines of the closed runs paid out in 2024.
  Recordset ocekivano;
  ASSERT_TRUE(ocekivano.open(
      k,
      QStringLiteral("SELECT o.Radnik, SUM(o.Bruto) AS Bruto, SUM(o.Porez - o.UPlacenPorez) AS UPorez, "
                     "SUM(o.PioIznos) AS RadnikPIO, SUM(o.Pio_posl_izn) AS PPIO, SUM(o.Neto) AS Neto, "
                     "SUM(o.ZdravstvoIznos + o.Zdravstvo1Iznos + o.Zdravstvo2Iznos + o.Zdravstvo3Iznos) AS RZdravstvo "
                     "FROM Obracun o INNER JOIN Obracun0 z ON z.Broj = o.Broj "
                     "WHERE z.UGodini = '2024' AND z.Zakljucen = ? GROUP BY o.Radnik ORDER BY o.Radnik"),
      {true}))
      << k.lastErrorText().toStdString();
  ASSERT_GT(ocekivano.recordCount(), 5);
  EXPECT_EQ(redova, ocekivano.recordCount());
  for (; !ocekivano.eof(); ocekivano.moveNext()) {
    Recordset red;
    ASSERT_TRUE(red.open(k, QStringLiteral("SELECT * FROM OPD23 WHERE Godina = '2024' AND Radnik = ?"),
                         {ocekivano.text(u"Radnik")}));
    ASSERT_EQ(red.recordCount(), 1) << ocekivano.text(u"Radnik").toStdString();
    for (const char16_t* kolona : {u"Bruto", u"UPorez", u"RadnikPIO", u"PPIO", u"Neto", u"RZdravstvo"})
      EXPECT_EQ(red.money(kolona), ocekivano.money(kolona))
          << ocekivano.text(u"Radnik").toStdString() << " " << QString::fromUtf16(kolona).toStdString();
    EXPECT_EQ(red.money(u"PIO"), red.money(u"RadnikPIO") + red.money(u"PPIO"));
  }

  // The filing file: a line per employee and the total line.
  QFile f3(fajl);
  ASSERT_TRUE(f3.open(QIODevice::ReadOnly)) << pitanja.join(u'\n').toStdString();
  const QByteArray bajtovi = f3.readAll();
  EXPECT_EQ(bajtovi.count("\r\n"), redova + 1);
  EXPECT_TRUE(bajtovi.contains(",2024,Z,"));
  EXPECT_TRUE(pitanja.last().startsWith(QStringLiteral("Podaci za OPD3 obrazac snimljeni u fajl")));
}

// A full disk: the form says so, and the filing file saved before stays
// whole; with room again the same command writes the new file.
TEST_P(PutOPD23Test, TheFilingFileOntoAFullDiskKeepsTheEarlierFileAndSaysWhy) {
  PunDisk disk;
  ORSEK_PUN_DISK(disk);
  const QString fajl = disk.putanja(QStringLiteral("OPD3.csv"));
  const QByteArray ranije("12345678,2023,Z,0,0\r\n");
  UpisiFajl(fajl, ranije);
  disk.napuni();
  QStringList pitanja;
  ASSERT_GT(popuniISnimiOPD3(fajl, pitanja), 0) << pitanja.join(u'\n').toStdString();
  EXPECT_EQ(pitanja.last(), QStringLiteral("nema prostora na disku"));
  EXPECT_EQ(ProcitajFajl(fajl), ranije);
  EXPECT_EQ(disk.imena(), QStringList{QStringLiteral("OPD3.csv")});

  disk.oslobodi();
  pitanja.clear();
  ASSERT_GT(popuniISnimiOPD3(fajl, pitanja), 0);
  EXPECT_TRUE(pitanja.last().startsWith(QStringLiteral("Podaci za OPD3 obrazac snimljeni u fajl")));
  EXPECT_TRUE(ProcitajFajl(fajl).contains(",2024,Z,"));
}

TEST_P(PutOPD23Test, OPD2FromTheIOPPDReportsPrintsTheYearOfTheChosenEmployees) {
  QTemporaryDir folder;
  const QString stariPut = gPutBaze;
  gPutBaze = folder.path();
  ASSERT_TRUE(PostaviDefinicijeIzvestaja(gPutBaze));
  frmMain& f = ucitajProzor();
  Connection& k = *gKonekcija;
  const QString godina = f.podaci().rs0().text(u"Godina");
  const QString radnik = f.podaci().linije().rsObracun().text(u"Radnik").trimmed();
  Recordset ioppd;
  ASSERT_TRUE(
      ioppd.open(k, QStringLiteral("SELECT PrezimeIIme FROM IOPPD WHERE Godina = ? AND Radnik = ?"), {godina, radnik}));
  ASSERT_GT(ioppd.recordCount(), 0) << "the demo company fills its IOPPD reports";
  const QString ime = ioppd.text(u"PrezimeIIme");

  QStringList predlog;
  // A typed code with an apostrophe is a value like any other.
  f.spiskovi().izborRadnika = [&](const QString& g, const QString& r) {
    predlog << g << r;
    return std::optional(OpsegRadnika{r, r + QStringLiteral("'")});
  };
  QPointer<frmIzvestaji> izvestaj;
  f.spiskovi().noviIzvestaj = [&] {
    izvestaj = frmIzvestaji::novi();
    izvestaj->Ekran(true);
    return izvestaj.data();
  };
  QAction* stavka = nullptr;
  for (QAction* a : f.findChildren<QAction*>())
    if (a->text() == QStringLiteral("&7. Obrazac OPD2 (iz IOPPD-a)")) stavka = a;
  ASSERT_NE(stavka, nullptr);
  ASSERT_TRUE(stavka->isEnabled());
  stavka->trigger();
  EXPECT_EQ(predlog, (QStringList{godina, radnik}));
  ASSERT_TRUE(izvestaj);
  const QString pdf = folder.filePath(QStringLiteral("opd2.pdf"));
  QString greska;
  ASSERT_TRUE(izvestaj->snimiPdf(pdf, PdfOpcije{}, greska)) << greska.toStdString();
  izvestaj->close();
  QApplication::processEvents();
  const QString tekst = tekstPdfa(pdf);
  EXPECT_TRUE(tekst.contains(QStringLiteral("Obrazac OPD2"))) << tekst.toStdString();
  EXPECT_TRUE(tekst.contains(ime)) << ime.toStdString();
  gPutBaze = stariPut;
}

// OPD2 from a run of a year with no IOPPD report says it found nothing, and
// for which year it looked.
TEST_P(PutOPD23Test, TheOPD2OfAYearWithoutIOPPDReportsNamesTheYearItLookedFor) {
  ASSERT_TRUE(UpisiNovoZaglavlje(db(), zaglavlje(100, "2027", "01")));
  QTemporaryDir folder;
  const QString stariPut = gPutBaze;
  gPutBaze = folder.path();
  ASSERT_TRUE(PostaviDefinicijeIzvestaja(gPutBaze));
  frmMain& f = ucitajProzor();
  ASSERT_EQ(f.podaci().rs0().text(u"Godina"), QStringLiteral("2027"));
  f.spiskovi().izborRadnika = [](const QString&, const QString&) {
    return std::optional(OpsegRadnika{QStringLiteral("0000"), QStringLiteral("9999")});
  };
  QPointer<frmIzvestaji> izvestaj;
  f.spiskovi().noviIzvestaj = [&] {
    izvestaj = frmIzvestaji::novi();
    izvestaj->Ekran(true);
    return izvestaj.data();
  };
  test::clearRecordedMessages();
  nadjiKomandu(f.menuBar()->actions(), QStringLiteral("&7. Obrazac OPD2 (iz IOPPD-a)"))->trigger();
  QStringList poruke;
  for (const auto& p : test::recordedMessages()) poruke << p.text;
  EXPECT_EQ(poruke, QStringList{QStringLiteral("Nema podataka za izveštaj za 2027. godinu")});
  if (izvestaj) izvestaj->close();
  QApplication::processEvents();
  gPutBaze = stariPut;
}

// A range of employees whose first code comes after its last is refused in
// words naming the range on both OPD2 prints, not taken for a year without data.
TEST_P(PutOPD23Test, AReversedRangeOfEmployeesIsRefusedInWordsNamingIt) {
  QTemporaryDir folder;
  const QString stariPut = gPutBaze;
  gPutBaze = folder.path();
  ASSERT_TRUE(PostaviDefinicijeIzvestaja(gPutBaze));
  frmMain& f = ucitajProzor();
  const QString obrnut = QStringLiteral("Opseg radnika od 0006 do 0001 je obrnut");
  int izvestaja = 0;
  f.spiskovi().izborRadnika = [](const QString&, const QString&) {
    return std::optional(OpsegRadnika{QStringLiteral("0006"), QStringLiteral("0001")});
  };
  f.spiskovi().noviIzvestaj = [&] {
    ++izvestaja;
    return frmIzvestaji::novi();
  };
  m_pitanja.obrisi();
  clearRecordedMessages();
  nadjiKomandu(f.menuBar()->actions(), QStringLiteral("&7. Obrazac OPD2 (iz IOPPD-a)"))->trigger();
  QStringList poruke = m_pitanja.tekstovi();
  for (const auto& p : recordedMessages()) poruke << p.text;
  ASSERT_EQ(poruke.size(), 1) << poruke.join(u'\n').toStdString();
  EXPECT_TRUE(poruke.front().contains(obrnut)) << poruke.front().toStdString();
  EXPECT_EQ(izvestaja, 0);

  // The annual form window's OPD2 print asks for its range in its own dialog.
  f.prikazOPD23 = [&](frmOPD23& w, const QString& obrazac) {
    w.Pripremi(obrazac);
    w.txtGodina()->setText(QStringLiteral("2024"));
    w.UcitajGodinu();
    w.izborRadnika = [](const QString&, int) {
      return std::optional(std::make_pair(QStringLiteral("0006"), QStringLiteral("0001")));
    };
    w.noviIzvestaj = [&] {
      ++izvestaja;
      return frmIzvestaji::novi();
    };
    m_pitanja.obrisi();
    clearRecordedMessages();
    w.cmdStampa_Click(0);
  };
  nadjiKomandu(f.menuBar()->actions(), QStringLiteral("Stari OPD2 obrazac"))->trigger();
  poruke = m_pitanja.tekstovi();
  for (const auto& p : recordedMessages()) poruke << p.text;
  ASSERT_EQ(poruke.size(), 1) << poruke.join(u'\n').toStdString();
  EXPECT_TRUE(poruke.front().contains(obrnut)) << poruke.front().toStdString();
  EXPECT_EQ(izvestaja, 0);
  gPutBaze = stariPut;
}

ORSEK_ON_EVERY_DATABASE(PutOPD23Test);

}  // namespace
}  // namespace orsek::test
