// The form window: each kind opened on the current run (its table brought up
// to its columns, its builder run, its row shown one line per column), edits
// stored at once, the report each print chooses, and the register of earlier
// OPD1 rows.
#include "../presentation/report/IzvestajTestPomoc.h"
#include "ObrasciTestPomoc.h"

#include "forms/prozori/frmOPD1ev.h"
#include "forms/prozori/frmObrazac.h"
#include "support/PitanjaProzora.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

class frmObrazacTest : public ObrasciTest {
 protected:
  void SetUp() override {
    ObrasciTest::SetUp();
    ASSERT_TRUE(m_folder.isValid());
    m_stariPutBaze = gPutBaze;
    gPutBaze = m_folder.path();
    ASSERT_TRUE(PostaviDefinicijeIzvestaja(gPutBaze));
    // The blank forms read their one row through the working connection.
    m_staraVeza = std::move(gKonekcija);
    gKonekcija = std::make_unique<Connection>(connectionString());
    ASSERT_TRUE(gKonekcija->open());
    zaglavlje(1, "2024", "04", false, "2024", "03");
    linije(1, {{"0001", 1, "1000", "100"}, {"0002", 1, "2000", "200"}});
    izvrsi(QStringLiteral("INSERT INTO Koef (Grupa, koefic) VALUES ('A', 1)"));
  }
  void TearDown() override {
    ZatvoriProzoreIzvestaja();
    gKonekcija = std::move(m_staraVeza);
    gPutBaze = m_stariPutBaze;
    ObrasciTest::TearDown();
  }

  /// The window prepared for `vrsta`; its prints go to report windows kept in m_izvestaji.
  std::unique_ptr<frmObrazac> prozor(const char* vrsta) {
    auto w = std::make_unique<frmObrazac>(kontekst());
    w->noviIzvestaj = [this] {
      frmIzvestaji* r = frmIzvestaji::novi();
      r->Ekran(true);
      m_izvestaji << r;
      return r;
    };
    EXPECT_TRUE(w->pripremi(QString::fromLatin1(vrsta))) << m_pitanja.opisi().join(u'\n').toStdString();
    return w;
  }

  QTemporaryDir m_folder;
  QString m_stariPutBaze;
  std::unique_ptr<Connection> m_staraVeza;
  QList<QPointer<frmIzvestaji>> m_izvestaji;
};

TEST_P(frmObrazacTest, EachKindShowsItsFreshRowUnderItsCaptionAndItsButtons) {
  struct Slucaj {
    const char* vrsta;
    const char* naslov;
    bool okreni, porezi, jedanRed;
  } slucajevi[] = {{"OPD1", "Obrazac OPD1", true, true, true},     {"OPD1st", "Obrazac OPD1", false, true, true},
                   {"OPD1N", "Obrazac OPD1-N", false, true, true}, {"OPDN1", "Obrazac OPDN1", false, true, true},
                   {"OZ", "Obrazac OZ", false, false, false},      {"UZ", "Obrazac UZ", false, false, true},
                   {"XY", "Obrazac ", false, false, false}};
  for (const Slucaj& s : slucajevi) {
    auto w = prozor(s.vrsta);
    EXPECT_EQ(w->windowTitle(), QString::fromLatin1(s.naslov)) << s.vrsta;
    EXPECT_EQ(!w->okreni()->isHidden(), s.okreni) << s.vrsta;
    EXPECT_EQ(!w->porezi()->isHidden(), s.porezi) << s.vrsta;
    if (QString::fromLatin1(s.vrsta) == u"XY") continue;
    const QAbstractItemModel* m = w->grid()->model();
    ASSERT_NE(m, nullptr) << s.vrsta;
    // One row shows a line per column.
    if (s.jedanRed)
      EXPECT_EQ(m->columnCount(), 1) << s.vrsta;
    else
      EXPECT_EQ(m->rowCount(), 1) << s.vrsta;
  }
  EXPECT_EQ(iznosKolone("OPD1", "Zarade", "2024", "04"), iznos("3000")) << "the row of the pay-out month";
  EXPECT_EQ(vrednost(QStringLiteral("SELECT brrad FROM Koef")).toInt(), 0);
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM UZ")).toInt(), 1);
}

// A form opened right after another one of an earlier run takes its figures
// from its own run only: UZ after OZ, OPD1 after OPD1-N.
TEST_P(frmObrazacTest, AFormOpenedAfterTheFormsOfAnotherRunHasItsOwnRunsFigures) {
  izvrsi(QStringLiteral("INSERT INTO RadnaMesta (RadnoMesto, Naziv, koef_zak) VALUES ('X01', 'M', 1)"));
  for (const char* radnik : {"0001", "0002"})
    izvrsi(QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Ime, RadnoMesto) VALUES (?, 'P', 'I', 'X01')"),
           {QString::fromLatin1(radnik)});
  // Run 1, of base 100: nets of 600 and 900 and a new hire's line.
  izvrsi(
      QStringLiteral("UPDATE Obracun SET Koeficijent = 1, Neto = CASE WHEN Radnik = '0001' THEN 600 ELSE 900 END "
                     "WHERE Broj = 1"));
  linije(1, {{"0004", 2, "5000", "0", "9", "0", "400"}});
  m_podesavanja.gUkljuciOPDN1 = true;
  prozor("OZ");
  prozor("OPD1N");
  ASSERT_EQ(iznosKolone("OPDN1", "PIO", "2024", "04"), iznos("400"));

  // Run 2, of base 250, paid out the month after: one employee's net of 700
  // and another new hire's line.
  zaglavlje(2, "2024", "05", false, "2024", "04");
  izvrsi(QStringLiteral("UPDATE Obracun0 SET Osnovica = 250 WHERE Broj = 2"));
  linije(2, {{"0001", 1, "1500", "150", "9", "700", "100"}, {"0003", 2, "800", "0", "9", "0", "60"}});
  izvrsi(QStringLiteral("UPDATE Obracun SET Koeficijent = 1 WHERE Broj = 2 AND Radnik = '0001'"));
  prozor("UZ");
  Recordset uz;
  ASSERT_TRUE(uz.open(db(), QStringLiteral("SELECT AOP1, AOP3, AOP9, AOP15, AOP16 FROM UZ")));
  ASSERT_FALSE(uz.eof());
  EXPECT_EQ(uz.money(u"AOP1"), iznos("250")) << "one coefficient unit at run 2's base";
  EXPECT_EQ(uz.money(u"AOP3"), iznos("700"));
  EXPECT_EQ(uz.money(u"AOP9"), iznos("1"));
  EXPECT_EQ(uz.money(u"AOP15"), iznos("700"));
  EXPECT_EQ(uz.money(u"AOP16"), iznos("700"));
  EXPECT_EQ(Money::fromVariant(
                vrednost(QStringLiteral("SELECT minimalac FROM Rekgod WHERE godina = '2024' AND mesec = '04'")))
                .value_or(Money()),
            iznos("250"));

  prozor("OPD1");
  EXPECT_EQ(iznosKolone("OPD1", "PIO", "2024", "05"), iznos("160")) << "run 2's own and its new hire's";
  EXPECT_EQ(iznosKolone("OPD1", "Zarade", "2024", "05"), iznos("2300"));
}

TEST_P(frmObrazacTest, ACellIsStoredAtOnceAndTheYearAndMonthCannotBeEdited) {
  auto w = prozor("OPD1");
  QAbstractItemModel* m = w->grid()->model();
  auto red = [m](const QString& natpis) {
    for (int i = 0; i < m->rowCount(); ++i)
      if (m->headerData(i, Qt::Vertical).toString() == natpis) return m->index(i, 0);
    ADD_FAILURE() << natpis.toStdString();
    return QModelIndex();
  };
  EXPECT_FALSE(m->flags(red(QStringLiteral("Godina"))) & Qt::ItemIsEditable);
  EXPECT_FALSE(m->flags(red(QStringLiteral("Mesec"))) & Qt::ItemIsEditable);
  EXPECT_TRUE(red(QStringLiteral("PIB Radnika")).isValid());
  EXPECT_TRUE(red(QStringLiteral("Ovlašćeno lice")).isValid()) << "no caption is a bare column name";
  EXPECT_TRUE(red(QStringLiteral("Najveći broj radnika")).isValid());
  EXPECT_TRUE(red(QStringLiteral("Pio Poslodavac")).isValid());
  // Every caption is words, none a column's name run together.
  for (int i = 0; i < m->rowCount(); ++i) {
    const QString natpis = m->headerData(i, Qt::Vertical).toString();
    EXPECT_FALSE(natpis.contains(QRegularExpression(QStringLiteral("[a-zčćšžđ][A-ZČĆŠŽĐ]|[A-Za-z][0-9]"))))
        << natpis.toStdString();
  }
  // The head count is a count, without decimals, and an average keeps its one.
  for (const auto& [upisano, prikazano] : {std::pair{"3", "3"}, std::pair{"7,5", "7,5"}}) {
    ASSERT_TRUE(m->setData(red(QStringLiteral("Broj radnika")), QString::fromLatin1(upisano)));
    EXPECT_EQ(red(QStringLiteral("Broj radnika")).data().toString(), QString::fromLatin1(prikazano));
  }
  ASSERT_TRUE(m->setData(red(QStringLiteral("Bruto zarade")), QStringLiteral("4321")));
  EXPECT_EQ(iznosKolone("OPD1", "Bruto", "2024", "04"), iznos("4321"));

  // The single UZ row is corrected the same way.
  auto uz = prozor("UZ");
  QAbstractItemModel* mu = uz->grid()->model();
  ASSERT_TRUE(mu->setData(mu->index(0, 0), QStringLiteral("55")));
  EXPECT_EQ(Money::fromVariant(vrednost(QStringLiteral("SELECT AOP1 FROM UZ"))).value_or(Money()), iznos("55"));
}

TEST_P(frmObrazacTest, EachPrintChoosesItsReportAndTheFilledOPD1PrintsTheMonthsRow) {
  struct Slucaj {
    const char* vrsta;
    int dugme;
    bool okreni;
    const char* izvestaj;
  } slucajevi[] = {{"OPD1", 0, false, "OPD1-2010"},
                   {"OPD1", 0, true, "OPD1NoviL"},
                   {"OPD1", 1, true, "OPD1-2010bl"},
                   {"OPD1st", 0, true, "OPD1-2009"},
                   {"OPD1st", 1, false, "OPD1-2010bl"},
                   {"OPD1N", 0, false, "OPD1-N"},
                   {"OPD1N", 1, false, "OPD1-Nbl"},
                   {"OPDN1", 0, false, "OPDN1"},
                   {"OPDN1", 1, false, "OPDN1bl"},
                   {"OZ", 0, false, "OZ"},
                   {"OZ", 1, false, "OZbl"},
                   {"UZ", 0, false, "UZ"},
                   {"UZ", 1, false, "UZbl"}};
  for (const Slucaj& s : slucajevi) {
    auto w = prozor(s.vrsta);
    w->okreni()->setChecked(s.okreni);
    const qsizetype pre = m_izvestaji.size();
    w->cmdStampa_Click(s.dugme);
    EXPECT_EQ(w->poslednjiIzvestaj(), QString::fromLatin1(s.izvestaj)) << s.vrsta << s.dugme;
    EXPECT_FALSE(w->isVisible());
    ASSERT_EQ(m_izvestaji.size(), pre + 1);
    ASSERT_TRUE(m_izvestaji.last()) << s.izvestaj;
    EXPECT_TRUE(m_izvestaji.last()->bUcitan) << s.izvestaj << " is in Plata.xml";
    // Every form prints under its title; the filled OPD1 with the month's gross and the rates.
    const QString pdf = m_folder.filePath(QString::fromLatin1(s.izvestaj) + QStringLiteral(".pdf"));
    QString greska;
    ASSERT_TRUE(m_izvestaji.last()->snimiPdf(pdf, PdfOpcije{}, greska)) << greska.toStdString();
    const QString tekst = tekstPdfa(pdf);
    EXPECT_TRUE(tekst.contains(w->windowTitle())) << s.izvestaj << tekst.toStdString();
    if (QString::fromLatin1(s.izvestaj).startsWith(u"OPD1-2010") || QString::fromLatin1(s.izvestaj) == u"OPD1NoviL") {
      EXPECT_EQ(tekst.contains(QStringLiteral("3.000,00")), s.dugme == 0) << s.izvestaj << tekst.toStdString();
    }
    if (QString::fromLatin1(s.izvestaj) == u"OPD1-2010") {
      EXPECT_TRUE(tekst.contains(QStringLiteral("15")));
    }
    if (QString::fromLatin1(s.vrsta) == u"OZ") {
      EXPECT_EQ(m_izvestaji.last()->UslovDokumenta, QStringLiteral("za mjesec: 03   2024 godine"));
    }
    ZatvoriProzoreIzvestaja();
  }
}

TEST_P(frmObrazacTest, AFormThatCannotOpenIsToldAndNotShown) {
  // An empty Koef gets one empty row and the message.
  izvrsi(QStringLiteral("DELETE FROM Koef"));
  frmObrazac oz(kontekst());
  EXPECT_FALSE(oz.pripremi(QStringLiteral("OZ")));
  EXPECT_EQ(m_pitanja.opisi().value(0).section(u'|', 0, 0), QString::fromLatin1(kNemateKoeficijente));
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Koef")).toInt(), 1);

  // No current run: the message names no kind.
  m_pitanja.zaboravi();
  m_tekuci.gTekuciBroj = 99;
  frmObrazac opd(kontekst());
  EXPECT_FALSE(opd.pripremi(QStringLiteral("OPD1")));
  EXPECT_EQ(m_pitanja.opisi().value(0).section(u'|', 0, 0), QString::fromLatin1(kNemoguceOtvaranjeObrasca));
}

TEST_P(frmObrazacTest, AnOlderOPD1GetsItsMissingColumnsOneByOne) {
  // An older table: Prirez is there, the funds are not.
  izvrsi(QStringLiteral("ALTER TABLE OPD1 DROP COLUMN FondRada"));
  izvrsi(QStringLiteral("ALTER TABLE OPD1 DROP COLUMN FondInvalidi"));
  m_ukupno.gUkupnoFondRada = iznos("12");
  auto w = prozor("OPD1");
  EXPECT_EQ(iznosKolone("OPD1", "FondRada", "2024", "04"), iznos("12"));
}

TEST_P(frmObrazacTest, TheRegisterListsTheMonthsInOrderAndStoresAnEditOnExit) {
  izvrsi(QStringLiteral("INSERT INTO OPD1 (Godina, Mesec, Porez) VALUES ('2024', '01', 5), ('2023', '12', 6)"));
  // "&Porezi" of the OPD1 form opens it over the form.
  auto w = prozor("OPD1");
  int redova = -1;
  w->prikazEvidencije = [&redova](frmOPD1ev& r) {
    EXPECT_EQ(r.windowTitle(), QString::fromLatin1(kNaslovEvidencijeOPD1));
    ASSERT_TRUE(r.ucitaj());
    redova = r.recordset().recordCount();
  };
  w->porezi()->click();
  EXPECT_EQ(redova, 3);

  frmOPD1ev e(db());
  ASSERT_TRUE(e.ucitaj());
  QAbstractItemModel* m = e.gridOPD()->model();
  ASSERT_EQ(m->rowCount(), 3);
  EXPECT_EQ(m->index(0, 1).data().toString(), QStringLiteral("12"));
  EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
  ASSERT_TRUE(m->setData(m->index(1, 5), QStringLiteral("77")));
  e.cmdIzlaz_Click();
  EXPECT_EQ(iznosKolone("OPD1", "PorezPlacen", "2024", "01"), iznos("77"));

  // A register that cannot read its table tells its answers and does not open.
  izvrsi(QStringLiteral("DROP TABLE OPD1"));
  PitanjaProzora pitanja;
  frmOPD1ev bez(db(), nullptr, pitanja);
  bez.Prikaz();
  ASSERT_EQ(pitanja.izreceno().size(), 1u) << pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(pitanja.izreceno()[0].vrsta, Izreceno::Vrsta::Greska);
  EXPECT_FALSE(bez.isVisible());
}

ORSEK_ON_EVERY_DATABASE(frmObrazacTest);

}  // namespace
}  // namespace orsek::test
