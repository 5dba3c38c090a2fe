// The IOPPD window: the edit lock, rows added by hand, the rows of people
// outside the payroll, a closed run, the hand-off to the filing program and
// the file for sending.
#include "IOPPDTestPomoc.h"
#include "foundation/Globals.h"
#include "foundation/Paths.h"
#include "foundation/Settings.h"
#include "ioppd/ZapisRedaIOPPD.h"
#include "ioppd/frmIOPD.h"
#include "presentation/TabelaModel.h"
#include "support/ModalWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

class frmIOPDTest : public IOPPDBaza {
 protected:
  void SetUp() override {
    IOPPDBaza::SetUp();
    if (HasFatalFailure()) return;
    m_tekuci.gTekucaGodina = QStringLiteral("2024");
    m_tekuci.gTekuciMesec = QStringLiteral("03");
    radnik("0012");
    izvrsi(QStringLiteral("INSERT INTO IOPDobr (Godina, Mjesec, Broj) VALUES ('2024', '03', 1)"));
    m_zaglavlje = vrednost(QStringLiteral("SELECT MAX(ZaglavljeID) FROM IOPDobr")).toInt();
  }

  void redObracuna(const char* radnik, int osnov, QDate od, QDate doDatuma, const char* bruto = "1000") {
    RedIOPPD r;
    r.ZaglavljeID = m_zaglavlje;
    r.Godina = QStringLiteral("2024");
    r.Mjesec = QStringLiteral("03");
    r.Radnik = QString::fromLatin1(radnik);
    r.OsnovID = osnov;
    r.PeriodOd = od;
    r.PeriodDo = doDatuma;
    r.Bruto = m(bruto);
    ASSERT_TRUE(DodajRedIOPPD(db(), r)) << db().lastErrorText().toStdString();
  }

  std::unique_ptr<frmIOPD> prozor(const char* godina = "2024", const char* mesec = "03") {
    auto w = std::make_unique<frmIOPD>(KontekstIOPPD{db(), m_stope, m_podesavanja, m_tekuci, m_pitanja, 0});
    w->txtGodina()->setText(QString::fromLatin1(godina));
    w->txtMesec()->setText(QString::fromLatin1(mesec));
    EXPECT_TRUE(w->OtvoriIOPPD());
    return w;
  }

  /// Reads the row grid's model of a window by field name.
  struct ModelRedovaPristup {
    explicit ModelRedovaPristup(frmIOPD& w) : model(w.modelRedova()) {}
    int kolona(const char* polje) const {
      for (int i = 0; i < model.columnCount(); ++i)
        if (model.polje(i).compare(QLatin1String(polje), Qt::CaseInsensitive) == 0) return i;
      return -1;
    }
    bool izmenljivo(int red, const char* polje) const {
      return model.flags(model.index(red, kolona(polje))).testFlag(Qt::ItemIsEditable);
    }
    bool postavi(int red, const char* polje, const QVariant& v) {
      return model.setData(model.index(red, kolona(polje)), v, Qt::EditRole);
    }
    TabelaModel& model;
  };

  static bool mozeIzmena(frmIOPD& w, int red, const char* polje) {
    ModelRedovaPristup m(w);
    return m.izmenljivo(red, polje);
  }

  int m_zaglavlje = 0;
};

TEST_P(frmIOPDTest, TheEditLockLetsRunRowsChangeOnlyTheirPeriodUnlessTheOptionAllowsAll) {
  redObracuna("0012", 1, QDate(2024, 3, 1), QDate(2024, 3, 31));
  struct Slucaj {
    const char* opis;
    bool cekirano, opcija;
    const char* polje;
    bool ocekivano;
  } slucajevi[] = {
      {"locked", false, false, "PeriodOd", false},    {"locked, option on", false, true, "Bruto", false},
      {"run row, period from", true, false, "PeriodOd", true}, {"run row, period to", true, false, "PeriodDo", true},
      {"run row, gross", true, false, "Bruto", false}, {"run row, employee", true, false, "Radnik", false},
      {"option on, gross", true, true, "Bruto", true},
  };
  for (const Slucaj& s : slucajevi) {
    m_podesavanja.gIoppdDozvoliIzmene = s.opcija;
    auto w = prozor();
    w->chkIzmene()->setChecked(s.cekirano);
    w->chkIzmene_Click(s.cekirano);
    EXPECT_EQ(mozeIzmena(*w, 0, s.polje), s.ocekivano) << s.opis;
  }
  // A row typed in by hand is open in every column.
  izvrsi(QStringLiteral("UPDATE IOPPD SET izvor = 'unos'"));
  m_podesavanja.gIoppdDozvoliIzmene = false;
  auto w = prozor();
  w->chkIzmene_Click(true);
  EXPECT_TRUE(mozeIzmena(*w, 0, "Bruto"));
}

TEST_P(frmIOPDTest, ARowAddedByHandTakesTheHeaderThePeriodOfTheRowStoodOnAndTheEmployeeTyped) {
  redObracuna("0012", 6, QDate(2024, 3, 1), QDate(2024, 3, 15), "200");
  auto w = prozor();
  w->chkIzmene_Click(true);
  ModelRedovaPristup m(*w);
  w->grid()->setCurrentIndex(m.model.index(0, m.kolona("Bruto")));
  EXPECT_EQ(w->PeriodOdNovog(), QDate(2024, 3, 1));
  EXPECT_EQ(w->PeriodDoNovog(), QDate(2024, 3, 15));
  const int novi = m.model.redNovog();
  ASSERT_EQ(novi, 1);
  ASSERT_TRUE(m.postavi(novi, "Radnik", QStringLiteral("12")));
  ASSERT_TRUE(m.postavi(novi, "OsnovID", 1));
  EXPECT_EQ(m.model.vrednost(novi, m.kolona("PrezimeIIme")).toString(), QStringLiteral("Petrović Ana"));
  ASSERT_TRUE(m.model.upisiNoviRed()) << db().lastErrorText().toStdString();

  Recordset r = red("0012", 1);
  EXPECT_EQ(r.text(u"izvor"), QStringLiteral("unos"));
  EXPECT_EQ(r.integer(u"ZaglavljeID"), m_zaglavlje);
  EXPECT_EQ(kaoDatum(r.value(u"PeriodOd")), QDate(2024, 3, 1));
  EXPECT_EQ(kaoDatum(r.value(u"PeriodDo")), QDate(2024, 3, 15));
  EXPECT_EQ(r.text(u"PIB"), QStringLiteral("1234567890123"));
  EXPECT_EQ(r.integer(u"Status"), 1);
}

TEST_P(frmIOPDTest, TheWholeMonthIsThePeriodOfAHandRowInAnEmptyMonth) {
  struct Slucaj {
    const char* godina;
    const char* mesec;
    QDate od, doDatuma;
  } slucajevi[] = {{"2024", "02", QDate(2024, 2, 1), QDate(2024, 2, 29)},
                   {"2023", "12", QDate(2023, 12, 1), QDate(2023, 12, 31)},
                   {"2024", "00", QDate(2024, 1, 1), QDate(2024, 1, 31)}};
  for (const Slucaj& s : slucajevi) {
    const auto p = PeriodMeseca(QString::fromLatin1(s.godina), QString::fromLatin1(s.mesec));
    ASSERT_TRUE(p) << s.godina << s.mesec;
    EXPECT_EQ(p->first, s.od);
    EXPECT_EQ(p->second, s.doDatuma);
  }
  EXPECT_FALSE(PeriodMeseca(QStringLiteral("20x4"), QStringLiteral("02")));
  EXPECT_EQ(SifraRadnika(QStringLiteral("12")), QStringLiteral("0012"));
  EXPECT_FALSE(SifraRadnika(QStringLiteral("A12")));
}

TEST_P(frmIOPDTest, WithoutAHeaderARowTypedByHandIsRefused) {
  auto w = prozor("2024", "04");
  w->chkIzmene_Click(true);
  ModelRedovaPristup m(*w);
  EXPECT_EQ(w->TekuceZaglavljeID(), 0);
  EXPECT_FALSE(m.postavi(m.model.redNovog(), "Radnik", QStringLiteral("12")));
  ASSERT_FALSE(m_pitanja.tekstovi.isEmpty());
  EXPECT_TRUE(m_pitanja.tekstovi.last().contains(QStringLiteral("zaglavlje")));
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPPD")).toInt(), 0);
}

TEST_P(frmIOPDTest, DodajAddsTheOutsideRecipientsOnceAndTheBeneficiaryRowOnTheirGross) {
  izvrsi(QStringLiteral("INSERT INTO IOPPDOsnov (OsnovID, Opis, KontirId) VALUES (4, 'Penzioneri', '204')"));
  izvrsi(QStringLiteral("INSERT INTO IOPPDOsnov (OsnovID, Opis) VALUES (51, 'Beneficirani 12/14')"));
  radnik("0020", 5);
  radnik("0021", 11);
  izvrsi(QStringLiteral("UPDATE Radnik SET Plata = ?, Beneficirani = 1 WHERE Radnik = '0020'"),
         {m("500").toSqlValue()});
  auto w = prozor();
  for (int i = 0; i < 2; ++i) w->cmdDodaj_Click();
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE Radnik = '0020' AND OsnovID = 4")).toInt(), 1);
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE Radnik = '0021'")).toInt(), 0);
  Recordset r = red("0020", 4);
  EXPECT_EQ(r.money(u"Bruto"), m("500"));
  EXPECT_EQ(r.integer(u"Status"), 1);
  EXPECT_EQ(r.text(u"KontirId"), QStringLiteral("204"));
  EXPECT_EQ(kaoDatum(r.value(u"PeriodOd")), QDate(2024, 3, 1));
  EXPECT_EQ(kaoDatum(r.value(u"PeriodDo")), QDate(2024, 3, 31));
  Recordset b = red("0020", 51);
  EXPECT_EQ(b.money(u"Bruto"), m("500")) << "the pensioner's row just added counts";
  EXPECT_EQ(w->podaci().redovi.recordCount(), 2) << "the grid shows the added rows";
}

TEST_P(frmIOPDTest, AClosedRunBlocksTheFillAndTheAddedRows) {
  obracun(1, 2024, 3);
  linija(1, "0012", {{"Bruto", "1000"}});
  izvrsi(QStringLiteral("UPDATE Obracun0 SET Zakljucen = ?"), {true});
  m_tekuci.gTekuciBroj = 1;
  radnik("0020", 5);
  izvrsi(QStringLiteral("INSERT INTO IOPPDOsnov (OsnovID, Opis) VALUES (4, 'Penzioneri')"));
  redObracuna("0012", 1, QDate(2024, 3, 1), QDate(2024, 3, 31), "999");
  frmIOPD w(KontekstIOPPD{db(), m_stope, m_podesavanja, m_tekuci, m_pitanja, 1});
  whenModalShown<frmIOPD>([&](frmIOPD& p) {
    EXPECT_TRUE(p.ObracunZakljucen());
    EXPECT_EQ(p.txtGodina()->text(), QStringLiteral("2024"));
    EXPECT_EQ(p.txtMesec()->text(), QStringLiteral("03"));
    for (const char* d : {"cmdPopuni", "cmdDodaj", "btnDodaj97"})
      QTest::mouseClick(p.dugme(QString::fromLatin1(d)), Qt::LeftButton);
    EXPECT_FALSE(p.dugme(QStringLiteral("cmdM4"))->isEnabled());
    p.dugme(QStringLiteral("cmdIzlaz"))->click();
  });
  w.Prikaz();
  EXPECT_TRUE(m_pitanja.tekstovi.isEmpty()) << "a closed run with rows asks nothing";
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPPD")).toInt(), 1);
  EXPECT_EQ(iznos(QStringLiteral("SELECT Bruto FROM IOPPD")), m("999"));
}

TEST_P(frmIOPDTest, TheWriterGetsTheHeaderAndTheDatabaseWithoutThePassword) {
  QTemporaryDir folder;
  const QString zapis = folder.filePath(QStringLiteral("argumenti"));
  const QString pisac = folder.filePath(QStringLiteral("Orsek.IOPPD"));
  {
    QFile f(pisac);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > '" +
            zapis.toUtf8() + ".tmp' && mv '" + zapis.toUtf8() + ".tmp' '" + zapis.toUtf8() + "'\n");
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner);
  }
  const QString stariFolder = LokalIni(QStringLiteral("GET"), QStringLiteral("Programi"), QStringLiteral("Folder"));
  LokalIni(QStringLiteral("WRITE"), QStringLiteral("Programi"), QStringLiteral("Folder"), folder.path());
  const QString staraVeza = gKonekcijaString;
  gKonekcijaString = QStringLiteral("Provider=PostgreSQL;Data Source=db;Initial Catalog=plata;User ID=ana;Password=tajna");
  redObracuna("0012", 1, QDate(2024, 3, 1), QDate(2024, 3, 31));
  auto w = prozor();
  w->cmdStampa_Click(2);
  for (int i = 0; i < 100 && !QFile::exists(zapis); ++i) QTest::qWait(50);
  QFile f(zapis);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the writer did not run";
  EXPECT_EQ(QString::fromUtf8(f.readAll()),
            QStringLiteral("1\n[%1Provider=PostgreSQL;Data Source=db;Initial Catalog=plata;User ID=ana]\n")
                .arg(m_zaglavlje));
  gKonekcijaString = staraVeza;
  LokalIni(QStringLiteral("WRITE"), QStringLiteral("Programi"), QStringLiteral("Folder"), stariFolder);
}

TEST_P(frmIOPDTest, TheFileCommandWritesTheChosenNameAndACancelWritesNothing) {
  redObracuna("0012", 1, QDate(2024, 3, 1), QDate(2024, 3, 31));
  QTemporaryDir folder;
  auto w = prozor();
  QString predlog;
  w->izborFajla = [&](const QString& p) {
    predlog = p;
    return QString();
  };
  w->SnimiIOPPDFajl();
  EXPECT_TRUE(predlog.startsWith(QStringLiteral("IOPPD - 2024-03 - ")));
  EXPECT_TRUE(QDir(folder.path()).isEmpty());
  const QString ime = folder.filePath(QStringLiteral("mart.csv"));
  w->izborFajla = [&](const QString&) { return ime; };
  w->SnimiIOPPDFajl();
  ASSERT_TRUE(QFile::exists(ime));
  EXPECT_TRUE(m_pitanja.tekstovi.last().startsWith(QStringLiteral("Podaci za IOPPD obrazac snimljeni u fajl ")));

  auto prazan = prozor("2024", "07");
  prazan->izborFajla = [&](const QString&) -> QString {
    ADD_FAILURE() << "no dialog for an empty month";
    return {};
  };
  prazan->SnimiIOPPDFajl();
  EXPECT_EQ(m_pitanja.tekstovi.last(), QStringLiteral("Nemate podataka za snimanje"));
}

ORSEK_ON_EVERY_DATABASE(frmIOPDTest);

}  // namespace
}  // namespace orsek::test
