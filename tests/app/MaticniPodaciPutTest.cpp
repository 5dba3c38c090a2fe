// The accountant's master-data way on the demo company, through the main
// window's commands: a new employee entered in the register's editor gets a
// calculated line in the next run, and the surtax return of that run's
// pay-out month prints to PDF from the run lines and from the IOPPD report.
#include "../presentation/report/IzvestajTestPomoc.h"
#include "GlavniProzorTestPomoc.h"
#include "StampaIzvestajaPomoc.h"
#include "app/DemoFirma.h"
#include "app/frmMain.h"
#include "calculation/StanjeObracuna.h"
#include "foundation/Firma.h"
#include "foundation/Globals.h"
#include "foundation/Paths.h"
#include "masterdata/PrijavaPrireza.h"
#include "masterdata/prozori/frmPrirez.h"
#include "masterdata/prozori/frmRadnici.h"
#include "masterdata/prozori/frmRadnik1.h"
#include "presentation/report/frmIzvestaji.h"
#include "presentation/report/frmPrint.h"
#include "support/ModalWindow.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <map>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

class MaticniPodaciPut : public SaDefinicijamaIzvestaja<ProzorNaDemou> {
 protected:
  /// The company database: the working connection once the window holds it.
  Connection& baza() { return gKonekcija ? *gKonekcija : db(); }
  void izvrsi(const QString& sql, const QVariantList& p = {}) {
    ASSERT_TRUE(baza().execute(sql, p)) << sql.toStdString() << ": " << baza().lastErrorText().toStdString();
  }
  QVariant vrednost(const QString& sql, const QVariantList& p = {}) {
    return baza().scalar(sql, p).value_or(QVariant());
  }

  /// The main window's menu item under `meni` with the caption `natpis`.
  QAction* stavka(frmMain& f, const QString& natpis) {
    for (QAction* a : f.menuBar()->findChildren<QAction*>())
      if (a->text() == natpis) return a;
    ADD_FAILURE() << "no menu item " << natpis.toStdString();
    return nullptr;
  }

  /// Opens the surtax return through the reports menu, runs `pre` on it and
  /// prints it to a PDF; the PDF's text.
  QString prijavaUPdf(frmMain& f, const QString& ime, const std::function<void(frmPrirez&)>& pre) {
    const QString pdf = joinPath(m_folder.path(), ime + QStringLiteral(".PDF"));
    f.prikazPrireza = [&](frmPrirez& p) {
      if (pre) pre(p);
      p.noviIzvestaj = [&pdf] { return izvestajUPdf(pdf); };
      odgovoriPdfom();
      p.StampaPrireza();
    };
    QAction* prirez = stavka(f, QStringLiteral("&9. Prirez na porez"));
    if (prirez == nullptr) return {};
    EXPECT_TRUE(prirez->isEnabled());
    prirez->trigger();
    EXPECT_TRUE(QFileInfo::exists(pdf));
    return tekstPdfa(pdf);
  }
};

TEST_P(MaticniPodaciPut, NewEmployeeGetsALineAndTheMonthsSurtaxReturnPrintsFromRunsAndFromIoppd) {
  frmMain& f = ucitajProzor();
  const int pre = f.broj();

  // F3: the register; "&Novi": the card, filled and saved.
  QString sifra;
  f.prikazRadnika = [&sifra](frmRadnici& r) {
    whenModalShown<frmRadnik1>([&sifra](frmRadnik1& e) {
      sifra = e.polje(QStringLiteral("Radnik"))->text();
      for (const auto& [kolona, tekst] : {std::pair{"Prezime", "Novaković"}, {"Ime", "Milica"}, {"Plata", "1500"}}) {
        QLineEdit* box = e.polje(QString::fromLatin1(kolona));
        box->setText(QString::fromUtf8(tekst));
        emit box->editingFinished();
      }
      QTest::mouseClick(e.findChild<QPushButton*>(QStringLiteral("cmdUpis")), Qt::LeftButton);
    });
    QTest::mouseClick(r.findChild<QPushButton*>(QStringLiteral("cmdNovi")), Qt::LeftButton);
  };
  QPushButton* f3 = f.findChild<QPushButton*>(QStringLiteral("cmdRadnik"));
  ASSERT_NE(f3, nullptr);
  QTest::mouseClick(f3, Qt::LeftButton);
  ASSERT_FALSE(sifra.isEmpty());
  EXPECT_EQ(vrednost(QStringLiteral("SELECT Prezime FROM Radnik WHERE Radnik = ?"), {sifra}).toString(),
            QStringLiteral("Novaković"));

  // The next run, in its two steps, has the new employee's calculated line.
  QPushButton* novi = f.findChild<QPushButton*>(QStringLiteral("cmdNovi"));
  QTest::mouseClick(novi, Qt::LeftButton);
  QTest::mouseClick(novi, Qt::LeftButton);
  ASSERT_GT(f.broj(), pre) << m_pitanja.tekstovi().join(u'\n').toStdString();
  Recordset& linije = f.podaci().linije().rsObracun();
  ASSERT_TRUE(linije.find([&sifra](const RecordView& r) { return r.value(u"Radnik").toString().trimmed() == sifra; }));
  EXPECT_EQ(linije.money(u"Bruto"), Money::fromUnits(1500));
  EXPECT_GT(linije.money(u"Neto"), Money());

  // The month's tax: every line of every run paid out in the month.
  const QString godina = gTekuci.gTekuciUGodini;
  const QString mesec = gTekuci.gTekuciUMesecu;
  Recordset rs;
  ASSERT_TRUE(rs.open(baza(),
                      QStringLiteral("SELECT o.Radnik, o.Porez, o.UPlacenPorez FROM Obracun o INNER JOIN Obracun0 h "
                                     "ON o.Broj = h.Broj WHERE h.UGodini = ? AND h.UMesecu = ?"),
                      {godina, mesec}));
  Money porez;
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) porez += rs.money(u"Porez") - rs.money(u"UPlacenPorez");
  ASSERT_GT(porez, Money());
  const Money stopa = StopaPrirezaProcenat(baza());
  const Money prirez = porez.percent(stopa).rounded(2);

  // From the run lines.
  gPodesavanja.gRekapitulacijaIzIOPPDa = false;
  const QString izObracuna = prijavaUPdf(f, QStringLiteral("prirez"), {});
  EXPECT_TRUE(izObracuna.contains(uIzvestaju(QVariant::fromValue(porez)))) << izObracuna.toStdString();
  EXPECT_TRUE(izObracuna.contains(uIzvestaju(QVariant::fromValue(prirez)))) << izObracuna.toStdString();
  EXPECT_EQ(Money::fromVariant(
                vrednost(QStringLiteral("SELECT Iznos FROM Prirez WHERE Godina = ? AND Mesec = ?"), {godina, mesec})),
            prirez);

  // From the IOPPD report: the month's rows as the IOPPD fill writes them,
  // a pension paid under basis 4 among them; "&Obračun" recomputes.
  izvrsi(QStringLiteral("INSERT INTO IOPPDOsnov (OsnovID, Opis) VALUES (4, 'Penzija')"));
  izvrsi(QStringLiteral("INSERT INTO IOPDobr (ZaglavljeID, Mjesec, Godina) VALUES (9001, ?, ?)"), {mesec, godina});
  // One row per employee and basis, as the fill sums an employee's lines.
  std::map<QString, Money> poRadniku;
  for (rs.moveFirst(); !rs.eof(); rs.moveNext())
    poRadniku[rs.text(u"Radnik").trimmed()] += rs.money(u"Porez") - rs.money(u"UPlacenPorez");
  Money osnov1;
  Money osnov4;
  for (const auto& [radnik, t] : poRadniku) {
    const bool penzija = radnik == poRadniku.begin()->first;
    const Money prirezReda = t.percent(stopa).rounded(2);
    izvrsi(QStringLiteral("INSERT INTO IOPPD (ZaglavljeID, Godina, Mjesec, Radnik, OsnovID, Porez, Prirez) "
                          "VALUES (9001, ?, ?, ?, ?, ?, ?)"),
           {godina, mesec, radnik, penzija ? 4 : 1, t.toSqlValue(), prirezReda.toSqlValue()});
    if (!prirezReda.isZero()) (penzija ? osnov4 : osnov1) += t;
  }
  const Money ioppdPorez = osnov1 + osnov4;
  const Money ioppdPrirez = osnov1.percent(stopa).rounded(2) + osnov4.percent(stopa).rounded(2);
  gPodesavanja.gRekapitulacijaIzIOPPDa = true;
  const QString izIOPPDa = prijavaUPdf(f, QStringLiteral("prirezioppd"), [](frmPrirez& p) {
    QTest::mouseClick(p.findChild<QPushButton*>(QStringLiteral("cmdPr2")), Qt::LeftButton);
  });
  EXPECT_TRUE(izIOPPDa.contains(uIzvestaju(QVariant::fromValue(ioppdPorez)))) << izIOPPDa.toStdString();
  EXPECT_TRUE(izIOPPDa.contains(uIzvestaju(QVariant::fromValue(ioppdPrirez)))) << izIOPPDa.toStdString();
}

TEST_P(MaticniPodaciPut, ACompanyInBudvaPrintsTheBudvaReturnWithItsBankAccounts) {
  gFirmaOpstina = QStringLiteral("Budva");
  gFirmaBanka = QStringLiteral("Prva banka");
  gFirmaZiroRacun = QStringLiteral("535-1234567890123-45");
  frmMain& f = ucitajProzor();
  const QString tekst = prijavaUPdf(
      f, QStringLiteral("budva"), [](frmPrirez& p) { EXPECT_EQ(p.txtObrazac()->text(), QStringLiteral("PRIREZBD")); });
  gFirmaOpstina.clear();
  gFirmaBanka.clear();
  gFirmaZiroRacun.clear();
  EXPECT_TRUE(tekst.contains(QStringLiteral("535-1234567890123-45"))) << tekst.toStdString();
  EXPECT_TRUE(tekst.contains(QStringLiteral("Budva"))) << tekst.toStdString();
}

ORSEK_ON_EVERY_DATABASE(MaticniPodaciPut);

}  // namespace
}  // namespace orsek::test
