// A month paid in two runs is one month on its forms. A small company made on
// the blank company database through the program's own commands: November's
// run paid out on 10 December and closed, a second run of November paid out
// on 20 December. The OPD1 of December answered "Zbirno" holds, on every
// row, the sum of what each run alone gives it, the employer's contributions
// and funds as much as the employees'; the IOPPD window, opened from the main
// window on the second run, stands on that run's header, names the run of
// each header, and prints the month's payments as its file for sending holds
// them.
#include "../presentation/report/IzvestajTestPomoc.h"
#include "GlavniProzorTestPomoc.h"
#include "KomandeMeseca.h"
#include "app/PoljaZaglavlja.h"
#include "app/frmMain.h"
#include "calculation/StanjeObracuna.h"
#include "forms/KontekstObrazaca.h"
#include "forms/prozori/frmObrazac.h"
#include "foundation/Globals.h"
#include "ioppd/FajlIOPPD.h"
#include "ioppd/prozori/frmIOPD.h"
#include "presentation/report/frmIzvestaji.h"
#include "recap/RekapitulacijaDoprinosa.h"
#include "support/ModalWindow.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

/// The OPD1 columns that add up over the runs of a month. The headcount is
/// an average, the levy and the previous pay-out are the month's once, the
/// tax paid grows as each run closes, and the surtax is rounded once on the
/// month's tax (checked apart).
const char* const kZbirneKolone[] = {"Bruto",       "Zarade",       "Naknade",       "OstalaLP",     "Dodaci",
                                     "Porez",       "PorezUK",      "PorezZaUplatu", "PIO",          "Zdravstvo",
                                     "Nezaposleni", "PIO1",         "Zdravstvo1",    "Nezaposleni1", "Naknada1",
                                     "FondRada",    "BolovanjDo60", "Bolovanje",     "Porodilje"};

class ObrasciMeseca : public KomandeMeseca<KomandeProzora> {
 protected:
  void SetUp() override {
    KomandeMeseca<KomandeProzora>::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(m_folder.isValid());
    m_stariPutBaze = gPutBaze;
    m_staraVeza = gKonekcijaString;
  }
  void TearDown() override {
    ZatvoriProzoreIzvestaja();
    gPutBaze = m_stariPutBaze;
    gKonekcijaString = m_staraVeza;
    KomandeMeseca<KomandeProzora>::TearDown();
  }

  /// The OPD1 row of December 2025, column by column.
  std::map<QString, Money> opd1Decembra() {
    std::map<QString, Money> red;
    for (const char* kolona : kZbirneKolone)
      red[QString::fromLatin1(kolona)] = iznos(
          u"SELECT COALESCE(%1, 0) FROM OPD1 WHERE Godina = '2025' AND Mesec = '12'"_s.arg(QLatin1String(kolona)));
    return red;
  }

  /// The OPD1 form opened from the reports menu with the run on screen; the
  /// question of a month of several runs answered with `odgovor`.
  std::map<QString, Money> opd1IzMenija(frmMain& f, int odgovor) {
    m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjeJednaIliZbirno), odgovor);
    bool prikazan = false;
    f.prikazObrasca = [&prikazan](frmObrazac& w) {
      prikazan = true;
      EXPECT_EQ(w.windowTitle(), u"Obrazac OPD1"_s);
    };
    komanda("&5. Obrazac OPD1");
    EXPECT_TRUE(prikazan) << m_pitanja.tekstovi().join(u'\n').toStdString();
    f.prikazObrasca = nullptr;
    return opd1Decembra();
  }

  QTemporaryDir m_folder;
  QString m_stariPutBaze, m_staraVeza;
};

TEST_P(ObrasciMeseca, OPD1ZbirnoAndTheIOPPDPrintHoldTheWholeMonth) {
  radnici(4);
  izvrsi(u"UPDATE Radnik SET JMBG = '020298071' || Radnik, DatumZaposlenja = ?"_s, {QDate(2015, 1, 1)});
  gPutBaze = m_folder.path();
  gKonekcijaString = connectionString();
  ASSERT_TRUE(PostaviDefinicijeIzvestaja(gPutBaze));
  frmMain& f = prozorMeseca();
  // Whatever the month's report lacks is filled from the run when asked.
  m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjePopuniIOPPD), vbYes);

  // November paid out on 10 December: the month's only run, its OPD1 its own.
  noviObracun(f, QDate(2025, 12, 10));
  zakljuci(f);
  ASSERT_FALSE(HasFatalFailure());
  const std::map<QString, Money> prvi = opd1Decembra();

  // A second run of November paid out on 20 December, a bonus typed into
  // it: its OPD1 alone ("Jedna")
  // while it is open, then the month ("Zbirno") as it is closed.
  noviObracun(f, QDate(2025, 12, 20), [&f] {
    EXPECT_TRUE(f.podaci().ProveriPolje(polje::Mesec, u"11"_s).prihvaceno);
    EXPECT_TRUE(f.podaci().ProveriPolje(polje::Od, u"01.11.2025"_s).prihvaceno);
    EXPECT_TRUE(f.podaci().ProveriPolje(polje::Do, u"30.11.2025"_s).prihvaceno);
  });
  ASSERT_EQ(f.broj(), 2);
  ASSERT_EQ(f.rs0().text(u"UMesecu"), u"12"_s);
  // November's run paid the month's hours: the second run pays only what is
  // typed into it, a bonus to each.
  EXPECT_EQ(iznos(u"SELECT SUM(Bruto) FROM Obracun WHERE Broj = 2"_s), Money());
  aktiviraj(f);
  auto* grid = f.findChild<QTableView*>(u"grid"_s);
  ASSERT_NE(grid, nullptr);
  for (const char* radnik : {"0001", "0002", "0003", "0004"}) upisiUGrid(*grid, radnik, "Ucinak", "150");
  m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjePopuniIOPPD), vbYes);
  const std::map<QString, Money> drugi = opd1IzMenija(f, vbYes);
  m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjeJednaIliZbirno), vbNo);
  zakljuci(f);
  ASSERT_FALSE(HasFatalFailure());
  const std::map<QString, Money> mesec = opd1Decembra();

  // Each run brings employer contributions of its own, which the month adds.
  for (const char* kolona : {"Nezaposleni1", "FondRada", "Naknada1", "Nezaposleni"}) {
    EXPECT_GT(prvi.at(QString::fromLatin1(kolona)), Money()) << kolona;
    EXPECT_GT(drugi.at(QString::fromLatin1(kolona)), Money()) << kolona;
  }
  for (const char* kolona : kZbirneKolone) {
    const QString k = QString::fromLatin1(kolona);
    EXPECT_EQ(mesec.at(k), prvi.at(k) + drugi.at(k)) << kolona;
  }
  EXPECT_EQ(iznos(u"SELECT Prirez FROM OPD1 WHERE Godina = '2025' AND Mesec = '12'"_s),
            mesec.at(u"Porez"_s).percent(f.stopeTekuceg()->gStopaPrireza).rounded(2));
  // The month's tax is the tax both runs owe.
  EXPECT_EQ(mesec.at(u"Porez"_s),
            iznos(u"SELECT SUM(o.Porez - o.UPlacenPorez) FROM Obracun o INNER JOIN Obracun0 h ON h.Broj = o.Broj "
                  u"WHERE h.UGodini = '2025' AND h.UMesecu = '12' AND o.Status = 1"_s));

  // The IOPPD window from the reports menu with the second run on screen.
  const int zaglavljeDrugog = procitaj(baza(), u"SELECT ZaglavljeID FROM Obracun0 WHERE Broj = 2"_s).toInt();
  const int zaglavljePrvog = procitaj(baza(), u"SELECT ZaglavljeID FROM Obracun0 WHERE Broj = 1"_s).toInt();
  ASSERT_GT(zaglavljeDrugog, 0);
  ASSERT_NE(zaglavljeDrugog, zaglavljePrvog);
  const QString pdf0 = m_folder.filePath(u"ioppd0.pdf"_s), pdf = m_folder.filePath(u"ioppd.pdf"_s);
  std::optional<QByteArray> fajl;
  bool prikazan = false;
  whenModalShown<frmIOPD>([&](frmIOPD& w) {
    prikazan = true;
    EXPECT_EQ(w.TekuceZaglavljeID(), zaglavljeDrugog);
    // Each header names its run.
    QAbstractItemModel* model = w.grdZagl()->model();
    std::map<int, QString> obracuni;
    int kolonaId = -1, kolonaObracuna = -1;
    for (int c = 0; c < model->columnCount(); ++c) {
      if (w.grdZagl()->isColumnHidden(c)) continue;
      const QString naslov = model->headerData(c, Qt::Horizontal).toString();
      if (naslov == u"Broj prijave"_s) kolonaId = c;
      if (naslov == u"Obračun"_s) kolonaObracuna = c;
    }
    ASSERT_GE(kolonaId, 0);
    ASSERT_GE(kolonaObracuna, 0);
    for (int r = 0; r < model->rowCount(); ++r)
      obracuni[model->index(r, kolonaId).data(Qt::EditRole).toInt()] =
          model->index(r, kolonaObracuna).data().toString();
    EXPECT_EQ(obracuni, (std::map<int, QString>{{zaglavljePrvog, u"1"_s}, {zaglavljeDrugog, u"2"_s}}));

    // The file for sending of the month, as the window writes it.
    QString greska;
    fajl = TekstFajlaIOPPD(w.podaci().redovi, {gFirmaPIB, w.txtGodina()->text(), w.txtMesec()->text()}, greska);
    EXPECT_TRUE(fajl) << greska.toStdString();

    // "Stampa" to the screen: the summary first, closed, then the rows.
    QList<QPointer<frmIzvestaji>> izvestaji;
    w.noviIzvestaj = [&] {
      frmIzvestaji* r = frmIzvestaji::novi();
      r->Ekran(true);
      // The summary comes first, modal, and is closed once its pages are built.
      if (izvestaji.isEmpty())
        kadSeIzgradiModalno(r, [&](frmIzvestaji& s) {
          EXPECT_TRUE(s.snimiPdf(pdf0, PdfOpcije{}, greska)) << greska.toStdString();
          s.close();
        });
      izvestaji << r;
      return r;
    };
    QTest::mouseClick(w.dugme(u"cmdStampa0"_s), Qt::LeftButton);
    ASSERT_EQ(izvestaji.size(), 2);
    ASSERT_TRUE(izvestaji[1]);
    EXPECT_TRUE(izvestaji[1]->snimiPdf(pdf, PdfOpcije{}, greska)) << greska.toStdString();
    izvestaji[1]->close();
  });
  komanda("&4. Obrazac IOPPD");
  ASSERT_TRUE(prikazan) << m_pitanja.tekstovi().join(u'\n').toStdString();
  ASSERT_TRUE(fajl);

  // The file's closing line totals both payments; the print totals the same,
  // its gross without the rows of the tax bases, which repeat a gross.
  QStringList zbir;
  Money brutoIsplata;
  int redova = 0;
  for (const QByteArray& red : fajl->split('\n')) {
    const QStringList polja = QString::fromLatin1(red.trimmed()).split(u',');
    if (polja.size() < 18) continue;
    if (polja[3] == u"Z") {
      zbir = polja.mid(10, 8);
      continue;
    }
    ++redova;
    if (polja[6] != u"82" && polja[6] != u"97") brutoIsplata += *Money::parse(polja[9]);
  }
  ASSERT_EQ(zbir.size(), 8);
  EXPECT_EQ(redova, procitaj(baza(), u"SELECT COUNT(*) FROM IOPPD WHERE Godina = '2025' AND Mjesec = '11'"_s).toInt());
  EXPECT_EQ(brutoIsplata, iznos(u"SELECT SUM(Bruto) FROM Obracun"_s)) << "both payments' gross, once";
  QStringList ocekivano{uIzvestaju(QVariant::fromValue(brutoIsplata))};
  for (const QString& z : zbir) ocekivano << uIzvestaju(QVariant::fromValue(*Money::parse(z)));
  for (const QString& putanja : {pdf0, pdf}) {
    const QString tekst = tekstPdfa(putanja);
    const QStringList ukupno = redoviSaNatpisom(tekst, u"Ukupno"_s);
    ASSERT_EQ(ukupno.size(), 1) << tekst.toStdString();
    EXPECT_EQ(iznosiURedu(ukupno.front()).mid(0, 9), ocekivano) << ukupno.front().toStdString();
  }
  EXPECT_TRUE(tekstPdfa(pdf0).contains(u"za 11/2025"_s));
}

ORSEK_ON_EVERY_DATABASE(ObrasciMeseca);

}  // namespace
}  // namespace orsek::test
