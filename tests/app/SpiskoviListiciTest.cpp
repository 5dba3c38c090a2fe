#include "app/SpiskoviListici.h"

#include "../presentation/report/IzvestajTestPomoc.h"
#include "GlavniProzorTestPomoc.h"
#include "app/DemoFirma.h"
#include "app/LinijeObracunaModel.h"
#include "app/frmMain.h"
#include "calculation/PeriodRada.h"
#include "foundation/Globals.h"
#include "foundation/Money.h"
#include "foundation/Paths.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Recordset.h"
#include "ioppd/PopuniIOPPD.h"
#include "presentation/report/CitacDefinicija.h"
#include "presentation/report/Izvestaji.h"
#include "presentation/report/MotorIzvestaja.h"
#include "presentation/report/PodaciIzvestaja.h"
#include "presentation/report/RasporedIzvestaja.h"
#include "presentation/report/frmIzvestaji.h"
#include "presentation/report/frmPrint.h"
#include "support/DrugaStanica.h"
#include "support/ModalWindow.h"
#include "support/SkriptaPitanja.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace orsek::test {
namespace {

// ---------------------------------------------------------------------------
// What each item prints, without a database.

TEST(SpiskoviListici, EachItemPrintsItsReportUnderItsTitleAndCondition) {
  const ZaglavljeSpiska maj{7, QStringLiteral("2024"), QStringLiteral("05"), false};
  struct Slucaj {
    int indeks;
    bool stazDodaj;
    const char* naslov;
    const char* izvestaj;
    const char* uslov;
    IzvorSpiska izvor;
  };
  const Slucaj slucajevi[] = {
      {0, false, "Platni spisak", "PlatniSpisak", "za mesec maj 2024 godine", IzvorSpiska::Linije},
      {1, false, "Spisak radnika za isplatu toplog obroka", "SpisakTopliObrok", "za mesec maj 2024 godine",
       IzvorSpiska::Linije},
      {2, false, "Spisak radnika za banku", "SpisakBanke", "za mesec maj 2024 godine", IzvorSpiska::Filter},
      {3, true, "Obracun zarade", "Listic2022", "za mjesec maj 2024 godine", IzvorSpiska::Upit},
      {4, false, "Obracun zarade", "Listic", "za mjesec maj 2024 godine", IzvorSpiska::Linije},
      {4, true, "Obracun zarade", "ListicStaz", "za mjesec maj 2024 godine", IzvorSpiska::Linije},
      {5, false, "Spisak radnika za sindikalnu članarinu", "SpisakSindikat", "za mesec maj 2024 godine",
       IzvorSpiska::Linije},
      {6, false, "Platni spisak", "PlatniSpisakIOPPD", "za mesec maj 2024 godine", IzvorSpiska::Filter},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.indeks);
    const std::optional<OpisSpiska> opis = OpisStavkeSpiska(s.indeks, maj, s.stazDodaj);
    ASSERT_TRUE(opis.has_value());
    EXPECT_EQ(opis->naslov, QString::fromUtf8(s.naslov));
    EXPECT_EQ(opis->izvestaj, QString::fromLatin1(s.izvestaj));
    EXPECT_EQ(opis->uslov, QString::fromLatin1(s.uslov));
    EXPECT_EQ(opis->izvor, s.izvor);
  }
  EXPECT_FALSE(OpisStavkeSpiska(7, maj, false)) << "the Excel bank list is no report";
  EXPECT_FALSE(OpisStavkeSpiska(-1, maj, false));

  // A month outside 1 to 12 leaves the name out.
  EXPECT_EQ(UslovSpiska(QStringLiteral("za mesec "), QStringLiteral("13"), QStringLiteral("2024")),
            QStringLiteral("za mesec  2024 godine"));
}

TEST(SpiskoviListici, ShippedDefinitionsHoldEveryReportTheItemsPrint) {
  QTemporaryDir folder;
  ASSERT_TRUE(PostaviDefinicijeIzvestaja(folder.path()));
  CitacDefinicija citac;
  ASSERT_TRUE(citac.ucitaj(folder.filePath(QStringLiteral("Plata.xml")))) << citac.opis().toStdString();
  for (const char* ime : {"PlatniSpisak", "SpisakTopliObrok", "SpisakBanke", "Listic2022", "Listic", "ListicStaz",
                          "SpisakSindikat", "PlatniSpisakIOPPD"})
    EXPECT_TRUE(citac.izvestaj(QString::fromLatin1(ime)).has_value()) << ime;
}

// A later run binds the last code read once for each mark it adds: one in
// the employees' join of the payslips' own statement, none in a statement
// without that join, whose marks keep their values.
TEST(SpiskoviListici, ALaterRunBindsTheLastCodeOnceForEachMarkItAdds) {
  const auto listici = UpitListica({3, QStringLiteral("2024"), QStringLiteral("05"), false}, std::nullopt);
  ASSERT_TRUE(listici);
  const UpitSpiska bezSpoja{QStringLiteral("SELECT Obracun.* FROM Obracun WHERE Obracun.Broj = ? "
                                           "ORDER BY Obracun.Broj, Obracun.Radnik"),
                            {3}};
  const QString posle = QStringLiteral("0007");
  for (const auto& [upit, ocekivano] :
       {std::pair{*listici, QVariantList{posle, 3, posle}}, std::pair{bezSpoja, QVariantList{3, posle}}}) {
    SCOPED_TRACE(upit.sql.toStdString());
    const NaredbaIzvestaja deo = LinijeUDelovima(upit).delovi->deo(posle, 10);
    EXPECT_EQ(deo.vrednosti, ocekivano);
    EXPECT_EQ(deo.sql.count(u'?'), ocekivano.size());
  }
}

TEST(SpiskoviListici, TypedCodesAreCheckedAndBoundNeverPasted) {
  const ZaglavljeSpiska z{3, QStringLiteral("2024"), QStringLiteral("05"), false};
  for (const char* los : {"0001' OR '1'='1", "12345", " ", "00;1", "0-1"}) {
    SCOPED_TRACE(los);
    QString greska;
    EXPECT_FALSE(UpitListica(z, OpsegRadnika{QString::fromLatin1(los), QStringLiteral("0002")}, &greska));
    EXPECT_FALSE(greska.isEmpty());
    // An empty "to" code takes the "from" code, and an empty bank code means every bank.
    if (QString::fromLatin1(los).trimmed().isEmpty()) continue;
    EXPECT_FALSE(UpitListica(z, OpsegRadnika{QStringLiteral("0001"), QString::fromLatin1(los)}));
    greska.clear();
    EXPECT_FALSE(UpitBanke(3, QString::fromLatin1(los) + QStringLiteral("xx"), &greska));
    EXPECT_FALSE(greska.isEmpty());
  }
  const auto upit = UpitListica(z, OpsegRadnika{QStringLiteral("0004"), QString()});
  ASSERT_TRUE(upit);
  EXPECT_EQ(upit->parametri, (QVariantList{3, QStringLiteral("0004"), QStringLiteral("0004")}))
      << "an empty \"to\" code takes the \"from\" code";
  EXPECT_FALSE(upit->sql.contains(QStringLiteral("0004")));
  const auto banka = UpitBanke(3, QStringLiteral("ABC123"));
  ASSERT_TRUE(banka);
  EXPECT_EQ(banka->parametri, (QVariantList{3, QStringLiteral("ABC123")}));
}

// ---------------------------------------------------------------------------
// The queries and the printouts on the demo company.

class SpiskoviNaDemou : public ProzorNaDemou {
 protected:
  void SetUp() override {
    ProzorNaDemou::SetUp();
    if (HasFatalFailure()) return;
    m_broj = vrednost(QStringLiteral("SELECT MAX(Broj) FROM Obracun0")).toInt();
    ASSERT_GT(m_broj, 0);
    m_zaglavlje = {m_broj, QStringLiteral("2025"), QStringLiteral("04"), false};
  }

  void TearDown() override {
    ZatvoriProzoreIzvestaja();
    gPutBaze = m_stariPutBaze;
    ProzorNaDemou::TearDown();
  }

  std::set<QString> radnici(const UpitSpiska& upit, const char* kolona = "Radnik") {
    Recordset rs;
    EXPECT_TRUE(rs.open(db(), upit.sql, upit.parametri)) << db().lastErrorText().toStdString();
    std::set<QString> s;
    for (; !rs.eof(); rs.moveNext()) s.insert(rs.text(QString::fromLatin1(kolona)).trimmed());
    return s;
  }

  /// The window's working connection while it has it, else the test's.
  Connection& baza() { return gKonekcija ? *gKonekcija : db(); }
  void izvrsiNaBazi(const QString& sql, const QVariantList& p = {}) {
    ASSERT_TRUE(baza().execute(sql, p)) << sql.toStdString() << ": " << baza().lastErrorText().toStdString();
  }
  Money iznos(const QString& sql, const QVariantList& p = {}) {
    const std::optional<QVariant> v = baza().scalar(sql, p);
    EXPECT_TRUE(v.has_value()) << sql.toStdString();
    return Money::fromVariant(v.value_or(QVariant())).value_or(Money::fromUnits(-1));
  }

  std::set<QString> sifre(const QString& sql, const QVariantList& p = {}) {
    Recordset rs;
    EXPECT_TRUE(rs.open(baza(), sql, p)) << baza().lastErrorText().toStdString();
    std::set<QString> s;
    for (; !rs.eof(); rs.moveNext()) s.insert(rs.value(0).toString().trimmed());
    return s;
  }

  /// Loads the main window on the demo, with the shipped definitions in its
  /// data folder, and sends every report window it makes to a PDF file.
  frmMain& prozorSaPdfom() {
    m_stariPutBaze = gPutBaze;
    gPutBaze = m_folder.path();
    EXPECT_TRUE(PostaviDefinicijeIzvestaja(gPutBaze));
    frmMain& f = ucitajProzor();
    f.spiskovi().noviIzvestaj = [this] { return izvestajUPdf(m_pdf); };
    // The lists tell their failures through the main window's answers: from
    // here on they hold what the lists told.
    m_pitanja.obrisi();
    return f;
  }

  /// Runs the item and answers the print dialog with "PDF"; the PDF's text.
  QString pdfStavke(frmMain& f, int indeks, const QString& ime) {
    m_pdf = joinPath(m_folder.path(), ime + QStringLiteral(".PDF"));
    odgovoriPdfom();
    f.mnuSpis_Click(indeks);
    EXPECT_TRUE(QFileInfo::exists(m_pdf)) << poruke().join(u'\n').toStdString();
    return tekstPdfa(m_pdf);
  }

  /// `n` more employees, from "X101" on, with a line each in the run, copied
  /// from its first line with amounts of their own; the line of every
  /// seventh pays nothing (no status, fund, gross or net).
  void josLinija(int n) {
    Recordset oblik;
    ASSERT_TRUE(oblik.open(baza(), QStringLiteral("SELECT * FROM Obracun WHERE 1 = 0")));
    const QString sifra = QStringLiteral("'X' || CAST(100 + i AS VARCHAR(4))");
    izvrsiNaBazi(
        QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Ime) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                       "SELECT i + 1 FROM n WHERE i < %1) SELECT %2, 'Prezime' || CAST(i AS VARCHAR(4)), 'Ime' "
                       "FROM n")
            .arg(n)
            .arg(sifra));
    QStringList kolone, izrazi;
    for (int k = 0; k < oblik.fieldCount(); ++k) {
      const QString ime = oblik.fieldName(k);
      kolone << ime;
      const QString malo = ime.toLower();
      if (malo == u"radnik")
        izrazi << sifra;
      else if (malo == u"status" || malo == u"fond")
        izrazi << QStringLiteral("CASE WHEN i % 7 = 0 THEN 0 ELSE Obracun.%1 END").arg(ime);
      else if (malo == u"bruto" || malo == u"neto" || malo == u"sindikat" || malo == u"topliobrok")
        izrazi << QStringLiteral("CASE WHEN i % 7 = 0 THEN 0 ELSE COALESCE(Obracun.%1, 0) + i END").arg(ime);
      else
        izrazi << QStringLiteral("Obracun.") + ime;
    }
    izvrsiNaBazi(
        QStringLiteral("INSERT INTO Obracun (%1) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                       "WHERE i < %2) SELECT %3 FROM Obracun, n WHERE Obracun.Broj = ? AND Obracun.Radnik = ?")
            .arg(kolone.join(u", "))
            .arg(n)
            .arg(izrazi.join(u", ")),
        {m_broj, *sifre(QStringLiteral("SELECT Radnik FROM Obracun WHERE Broj = ?"), {m_broj}).begin()});
  }

  /// A report over the run's lines twice: as the list prints it, read in
  /// runs of `velicine` while it is laid out, the rows laid out let go of;
  /// and over the main window's lines read whole, those that pay nothing
  /// left out in memory, laid out at once as the list was before. The texts
  /// of their pages, and the most rows the first held at once.
  struct SpisakDvaPuta {
    std::vector<QStringList> uDelovima, celo;
    int najvise = 0;
  };
  static std::vector<QStringList> tekstovi(const DokumentIzvestaja& d) {
    std::vector<QStringList> strane;
    for (int i = 0; i < d.brojStrana(); ++i) {
      QStringList t;
      for (const StavkaStrane& st : d.strana(i).stavke) t << st.tekst;
      strane.push_back(t);
    }
    return strane;
  }
  SpisakDvaPuta spisakDvaPuta(const QString& izvestaj, const VelicineCitanja& velicine) {
    SpisakDvaPuta s;
    MotorIzvestaja motor;
    EXPECT_TRUE(motor.ucitaj(joinPath(gPutBaze, QString::fromLatin1(kPlata)), izvestaj));
    motor.postaviVelicineCitanja(velicine);
    motor.postaviPodatke(nullptr, {}, LinijeUDelovima(UpitLinijaSpiska(m_broj)));
    UlazPunjenja ulaz;
    ulaz.naslovDokumenta = izvestaj;
    ulaz.uslovDokumenta = QStringLiteral("za mesec april 2025 godine");
    EXPECT_EQ(motor.napravi(ulaz), IshodIzvestaja::Uspeh) << motor.greska().toStdString();
    s.uDelovima = tekstovi(motor.dokument());
    s.najvise = motor.najviseDrzanihRedova();

    Recordset linije;
    EXPECT_TRUE(linije.open(*gKonekcija, UpitLinijaObracuna(), {m_broj}));
    const PodaciIzvestaja placene = PodaciIzvestaja::izRecordseta(linije, [](const RecordView& r) {
      return LinijaPlaca(r.value(u"Status"), r.value(u"Fond"), r.value(u"Bruto"), r.value(u"Neto"));
    });
    RasporedIzvestaja raspored;
    const std::optional<DokumentIzvestaja> celo = raspored.rasporedi(*motor.definicija(), placene, {});
    EXPECT_TRUE(celo.has_value()) << raspored.greska().toStdString();
    if (celo) s.celo = tekstovi(*celo);
    return s;
  }

  QTemporaryDir m_folder;
  QString m_stariPutBaze;
  QString m_pdf;
  /// What the lists told through the main window's answers.
  // What the lists told, their input boxes left out.
  QStringList poruke() const {
    QStringList t = m_pitanja.tekstovi();
    for (const QString& unos : m_pitanja.tekstovi(Izreceno::Vrsta::Unos)) t.removeOne(unos);
    return t;
  }
  int m_broj = 0;
  ZaglavljeSpiska m_zaglavlje;
};

TEST_P(SpiskoviNaDemou, PayslipsTakeTheChosenRangeOrEveryLineAndTheRunsBaseColumn) {
  const std::set<QString> sve = sifre(QStringLiteral("SELECT Radnik FROM Obracun WHERE Broj = ?"), {m_broj});
  ASSERT_GE(sve.size(), 3u);
  const QString prvi = *sve.begin();
  const QString drugi = *std::next(sve.begin());
  struct Slucaj {
    const char* opis;
    std::optional<OpsegRadnika> opseg;
    std::set<QString> ocekivano;
  };
  const Slucaj slucajevi[] = {
      {"cancelled", std::nullopt, sve},
      {"empty to", OpsegRadnika{prvi, QString()}, {prvi}},
      {"from first to second", OpsegRadnika{prvi, drugi}, {prvi, drugi}},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    const auto upit = UpitListica(m_zaglavlje, s.opseg);
    ASSERT_TRUE(upit);
    EXPECT_EQ(radnici(*upit), s.ocekivano);
  }
  // A range whose first code comes after its last is refused in words naming it.
  QString greska;
  EXPECT_FALSE(UpitListica(m_zaglavlje, OpsegRadnika{drugi, prvi}, &greska));
  EXPECT_TRUE(greska.contains(QStringLiteral("Opseg radnika od %1 do %2 je obrnut").arg(drugi, prvi)))
      << greska.toStdString();

  // The base column follows the run's own flag.
  izvrsi(QStringLiteral("UPDATE Obracun SET StazIznos = ?, Osnovica = ? WHERE Broj = ? AND Radnik = ?"),
         {Money::fromUnits(25).toSqlValue(), Money::fromUnits(1000).toSqlValue(), m_broj, prvi});
  for (bool dodaj : {false, true}) {
    ZaglavljeSpiska z = m_zaglavlje;
    z.stazDodajOsnov = dodaj;
    const auto upit = UpitListica(z, OpsegRadnika{prvi, prvi});
    Recordset rs;
    ASSERT_TRUE(rs.open(db(), upit->sql, upit->parametri)) << db().lastErrorText().toStdString();
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(Money::fromVariant(rs.value(u"OsnovicaObr")), Money::fromUnits(dodaj ? 975 : 1000)) << dodaj;
    EXPECT_FALSE(rs.text(u"ImeRadnika").isEmpty());
  }
}

// The payslips read in runs are the whole statement's rows, each once and in
// employee order, runs of two after a first row: a line whose employee has
// no row any more (his code changed since) keeps its place with the
// employee's fields empty, and an employee of no line comes in no run.
TEST_P(SpiskoviNaDemou, PayslipsReadInRunsAreTheWholeStatementsRowsALineWithoutItsEmployeeToo) {
  const std::set<QString> sve = sifre(QStringLiteral("SELECT Radnik FROM Obracun WHERE Broj = ?"), {m_broj});
  ASSERT_GE(sve.size(), 3u);
  const QString bezRadnika = *std::next(sve.begin());
  izvrsi(QStringLiteral("UPDATE Radnik SET Radnik = 'ZZZZ' WHERE Radnik = ?"), {bezRadnika});
  const auto upit = UpitListica(m_zaglavlje, std::nullopt);
  ASSERT_TRUE(upit);
  const auto redovi = [](const PodaciIzvestaja& podaci) {
    QStringList r;
    for (int i = 0; i < podaci.brojRedova(); ++i)
      r << podaci.vrednost(i, podaci.kolona(u"Radnik")).toString().trimmed() + u'|' +
               podaci.vrednost(i, podaci.kolona(u"ImeRadnika")).toString();
    return r;
  };
  Recordset celo;
  ASSERT_TRUE(celo.open(db(), upit->sql, upit->parametri)) << db().lastErrorText().toStdString();
  const QStringList ocekivano = redovi(PodaciIzvestaja::izRecordseta(celo));
  ASSERT_EQ(ocekivano.size(), static_cast<qsizetype>(sve.size()));
  EXPECT_TRUE(ocekivano.contains(bezRadnika + u'|')) << ocekivano.join(u' ').toStdString();

  CitacPodataka citac(2);
  PodaciIzvestaja podaci;
  QString opis;
  ASSERT_TRUE(citac.otvori(db(), LinijeUDelovima(*upit), 1, podaci, opis)) << opis.toStdString();
  while (citac.dopuni(podaci, 3) == CitacPodataka::Ostatak::Dodati) {
  }
  EXPECT_FALSE(citac.neuspeh()) << citac.greska().toStdString();
  EXPECT_EQ(redovi(podaci), ocekivano);
}

TEST_P(SpiskoviNaDemou, BankListOfOneBankKeepsAnUnknownBankWhichTheListOfAllLeavesOut) {
  const QString radnik = *sifre(QStringLiteral("SELECT Radnik FROM Obracun WHERE Broj = ?"), {m_broj}).begin();
  izvrsi(QStringLiteral("UPDATE Radnik SET Banka = ? WHERE Radnik = ?"), {QStringLiteral("999"), radnik});
  const auto jedna = UpitBanke(m_broj, QStringLiteral("999"));
  ASSERT_TRUE(jedna);
  EXPECT_EQ(radnici(*jedna), std::set<QString>{radnik});
  const auto sve = UpitBanke(m_broj, QString());
  ASSERT_TRUE(sve);
  const std::set<QString> uSvima = radnici(*sve);
  EXPECT_FALSE(uSvima.empty());
  EXPECT_EQ(uSvima.count(radnik), 0u);

  // What is paid out is net less union dues less other deductions.
  izvrsi(QStringLiteral("UPDATE Obracun SET Neto = ?, Sindikat = ?, Obustave = ? WHERE Broj = ? AND Radnik = ?"),
         {Money::parse(u"1234.57")->toSqlValue(), Money::parse(u"18.52")->toSqlValue(),
          Money::fromUnits(100).toSqlValue(), m_broj, radnik});
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), jedna->sql, jedna->parametri));
  EXPECT_EQ(Money::fromVariant(rs.value(u"Iznos")), Money::parse(u"1116.05"));
  EXPECT_TRUE(rs.text(u"NazivBanke").isEmpty());
}

TEST_P(SpiskoviNaDemou, SurtaxRateOfGroup297WinsThenAnyGroupThenThirteenPercent) {
  izvrsi(QStringLiteral("DELETE FROM Doprinosi WHERE Doprinos = ?"), {QStringLiteral("507")});
  EXPECT_EQ(StopaPrireza(db()), Money::parse(u"0.13"));
  izvrsi(QStringLiteral("INSERT INTO Doprinosi (Opstina, Doprinos, Stopa) VALUES (?, ?, ?)"),
         {QStringLiteral("001"), QStringLiteral("507"), Money::fromUnits(0).toSqlValue()});
  EXPECT_EQ(StopaPrireza(db()), Money::parse(u"0.13")) << "a zero rate does not count";
  izvrsi(QStringLiteral("INSERT INTO Doprinosi (Opstina, Doprinos, Stopa) VALUES (?, ?, ?)"),
         {QStringLiteral("002"), QStringLiteral("507"), Money::fromUnits(10).toSqlValue()});
  EXPECT_EQ(StopaPrireza(db()), Money::parse(u"0.10"));
  izvrsi(QStringLiteral("INSERT INTO Doprinosi (Opstina, Doprinos, Stopa) VALUES (?, ?, ?)"),
         {QStringLiteral("297"), QStringLiteral("507"), Money::parse(u"15.5")->toSqlValue()});
  EXPECT_EQ(StopaPrireza(db()), Money::parse(u"0.155"));
  // The payslip prints the rate as a percentage.
  EXPECT_EQ(StopaPrirezaZaListic(StopaPrireza(db())), QStringLiteral("15,5 %"));
  EXPECT_EQ(StopaPrirezaZaListic(*Money::parse(u"0.13")), QStringLiteral("13 %"));
}

TEST_P(SpiskoviNaDemou, WithoutAnIoppdReportTheIoppdPayListHasNoHeader) {
  EXPECT_FALSE(ZaglavljeIOPPD(db(), m_broj).has_value());
}

TEST_P(SpiskoviNaDemou, PayListAndPayslipOfTheLastRunPrintTheLinesAmountsToPdf) {
  Recordset linija;
  ASSERT_TRUE(
      linija.open(db(),
                  QStringLiteral("SELECT Obracun.Radnik, Bruto, Neto, Porez, Sindikat, Obustave, Radnik.Prezime "
                                 "FROM Obracun INNER JOIN Radnik ON Obracun.Radnik = Radnik.Radnik "
                                 "WHERE Broj = ? ORDER BY Obracun.Radnik"),
                  {m_broj}));
  ASSERT_FALSE(linija.eof());
  const QString radnik = linija.text(u"Radnik").trimmed();
  const QString prezime = linija.text(u"Prezime").trimmed();
  const QString bruto = uIzvestaju(linija.value(u"Bruto"));
  const QString neto = uIzvestaju(linija.value(u"Neto"));
  linija.moveNext();
  ASSERT_FALSE(linija.eof());
  const QString drugoPrezime = linija.text(u"Prezime").trimmed();

  // The window takes the database over as the working connection.
  frmMain& f = prozorSaPdfom();
  ASSERT_EQ(f.broj(), m_broj);

  const QString spisak = pdfStavke(f, 0, QStringLiteral("spisak"));
  EXPECT_TRUE(spisak.contains(QStringLiteral("Platni spisak"))) << spisak.toStdString();
  EXPECT_TRUE(spisak.contains(QStringLiteral("za mesec april 2025 godine")));
  EXPECT_TRUE(spisak.contains(prezime));
  EXPECT_TRUE(spisak.contains(bruto)) << bruto.toStdString();
  EXPECT_TRUE(spisak.contains(neto)) << neto.toStdString();

  // The payslip of the first line only: the range dialog answers with it and an empty "to".
  QString predlozen;
  f.spiskovi().izborRadnika = [&](const QString&, const QString& r) {
    predlozen = r;
    return std::optional(OpsegRadnika{radnik, QString()});
  };
  const QString listic = pdfStavke(f, 3, QStringLiteral("listic"));
  EXPECT_EQ(predlozen, radnik) << "the grid's current line is proposed";
  EXPECT_TRUE(listic.contains(QStringLiteral("za mjesec april 2025 godine"))) << listic.toStdString();
  EXPECT_TRUE(listic.contains(prezime));
  EXPECT_TRUE(listic.contains(bruto));
  EXPECT_TRUE(listic.contains(neto));
  EXPECT_TRUE(listic.contains(QStringLiteral("Stopa prireza")));
  // A run of 2025 holds start earnings where runs before 2011 held the meal allowance.
  EXPECT_TRUE(listic.contains(QStringLiteral("Startna zarada"))) << listic.toStdString();
  EXPECT_FALSE(listic.contains(QStringLiteral("Topli obrok")));
  EXPECT_FALSE(listic.contains(drugoPrezime)) << "one payslip, not the run's";

  // The other lists print the same line: over the window's lines, or (the
  // bank list) the report's own query narrowed to this run.
  for (int indeks : {1, 2, 4, 5}) {
    SCOPED_TRACE(indeks);
    const QString tekst = pdfStavke(f, indeks, QStringLiteral("lista%1").arg(indeks));
    EXPECT_TRUE(tekst.contains(prezime)) << tekst.toStdString();
    if (indeks != 1) {
      EXPECT_TRUE(tekst.contains(neto));
    }
  }
  EXPECT_TRUE(poruke().isEmpty()) << poruke().join(u'\n').toStdString();
}

// Every payslip on the screen: the first payslip is in the preview while the
// others are still being laid out, and Esc there ends the build keeping the
// payslips made, the exit button then saying "Izlaz". The build is stepped
// through its hook, on a clock that lets the window repaint after every page.
TEST_P(SpiskoviNaDemou, PayslipsOnTheScreenShowTheFirstEarlyAndEscKeepsThoseMade) {
  const std::set<QString> sve = sifre(QStringLiteral("SELECT Radnik FROM Obracun WHERE Broj = ?"), {m_broj});
  ASSERT_GE(sve.size(), 3u);
  frmMain& f = prozorSaPdfom();
  QPointer<frmIzvestaji> prozor;
  qint64 ms = 0;
  std::vector<int> prikazane;
  f.spiskovi().noviIzvestaj = [&] {
    prozor = frmIzvestaji::novi();
    prozor->postaviSat([&ms] { return ms += TaktOsvezavanja::kRazmakMs; });
    prozor->postaviKorakGradnje([&](int strana) {
      prikazane.push_back(prozor->pregled().brojStrana());
      if (strana == 2) QTest::keyClick(&prozor->pregled(), Qt::Key_Escape);
    });
    return prozor.data();
  };
  f.spiskovi().izborRadnika = [](const QString&, const QString&) { return std::optional<OpsegRadnika>(); };
  whenModalShown<frmPrint>(
      [](frmPrint& d) { QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdStampa1")), Qt::LeftButton); });
  f.mnuSpis_Click(3);
  ASSERT_TRUE(prozor);
  EXPECT_TRUE(prozor->isVisible());
  EXPECT_EQ(prikazane, (std::vector<int>{0, 0, 1, 2})) << "painted before the rows are read, then page by page";
  EXPECT_EQ(prozor->pregled().brojStrana(), 2);
  EXPECT_EQ(prozor->findChild<QPushButton*>(QStringLiteral("cmdStop"))->text().remove(u'&'), QStringLiteral("Izlaz"));
  QString prvaStrana;
  for (const StavkaStrane& s : prozor->dokument().strana(0).stavke) prvaStrana += s.tekst + u'\n';
  EXPECT_TRUE(prvaStrana.contains(*sve.begin())) << prvaStrana.toStdString();
  EXPECT_TRUE(poruke().isEmpty()) << poruke().join(u'\n').toStdString();
}

// The lists printed from the run's lines read them in runs of employees, as
// the payslips do, and lay out page for page the document of the lines held
// whole with those that pay nothing left out in memory: the same rows in the
// same order, and the same totals at the end, although the rows laid out go
// once their page is done. The rows held at once stay those of a few pages
// and runs, whatever the count of the run's lines.
TEST_P(SpiskoviNaDemou, PayListsReadInRunsArePageForPageTheListsOfTheWholeLinesInBoundedRows) {
  prozorSaPdfom();
  const VelicineCitanja malo{7, 5, 11};
  std::optional<int> najviseRanije;
  for (const int dodato : {150, 300}) {
    SCOPED_TRACE(dodato);
    izvrsiNaBazi(QStringLiteral("DELETE FROM Obracun WHERE Radnik LIKE 'X%'"));
    izvrsiNaBazi(QStringLiteral("DELETE FROM Radnik WHERE Radnik LIKE 'X%'"));
    josLinija(dodato);
    const int placenih = static_cast<int>(sifre(QStringLiteral("SELECT Radnik FROM Obracun WHERE Broj = ? AND ") +
                                                    LinijaPlacaSql(QStringLiteral("Obracun")),
                                                {m_broj})
                                              .size());
    ASSERT_GT(placenih, dodato * 6 / 7);
    for (const char* izvestaj : {"PlatniSpisak", "SpisakTopliObrok", "Listic", "ListicStaz", "SpisakSindikat"}) {
      SCOPED_TRACE(izvestaj);
      const SpisakDvaPuta s = spisakDvaPuta(QString::fromLatin1(izvestaj), malo);
      ASSERT_GT(s.celo.size(), 3u) << "the list takes pages";
      ASSERT_EQ(s.uDelovima.size(), s.celo.size());
      for (size_t i = 0; i < s.celo.size(); ++i) EXPECT_EQ(s.uDelovima[i], s.celo[i]) << "page " << i + 1;
      // A page's rows, a run and a step, each at most twice over.
      const int redovaStrane = (placenih + static_cast<int>(s.celo.size()) - 1) / static_cast<int>(s.celo.size());
      EXPECT_LE(s.najvise, 2 * (redovaStrane + malo.dela + malo.koraka) + malo.prveStrane);
      if (std::string_view(izvestaj) == "PlatniSpisak") {
        if (najviseRanije) EXPECT_LE(s.najvise, *najviseRanije + malo.dela) << "twice the lines";
        najviseRanije = s.najvise;
        // The total of the gross, of every line that pays, added up here.
        Money bruto;
        for (const QString& radnik : sifre(QStringLiteral("SELECT Radnik FROM Obracun WHERE Broj = ? AND ") +
                                               LinijaPlacaSql(QStringLiteral("Obracun")),
                                           {m_broj}))
          bruto += iznos(QStringLiteral("SELECT Bruto FROM Obracun WHERE Broj = ? AND Radnik = ?"), {m_broj, radnik});
        EXPECT_TRUE(s.uDelovima.back().contains(uIzvestaju(QVariant::fromValue(bruto))))
            << uIzvestaju(QVariant::fromValue(bruto)).toStdString() << "\n"
            << s.uDelovima.back().join(u'|').toStdString();
      }
    }
  }
  // The line of a month without a day of employment is on no list.
  QStringList sve;
  for (const QStringList& t : spisakDvaPuta(QStringLiteral("PlatniSpisak"), malo).uDelovima) sve += t;
  EXPECT_TRUE(sve.contains(QStringLiteral("X101")));
  EXPECT_FALSE(sve.contains(QStringLiteral("X107")));
}

// "&1. Platni spisak" from the main window's menu on the screen, over a run
// that takes many runs to read: another station saves a line of the run
// while the list is open and between its runs without waiting, Stop keeps
// the pages made, and the window's own lines are not read whole for it.
TEST_P(SpiskoviNaDemou, PayListFromTheMenuLetsAnotherStationSaveBetweenItsRunsAndStopKeepsThePagesMade) {
  josLinija(400);
  const QString radnik = QStringLiteral("X350");
  frmMain& f = prozorSaPdfom();
  DrugaStanica druga(connectionString());
  QPointer<frmIzvestaji> prozor;
  qint64 ms = 0;
  int sacuvano = 0;
  QStringList greske;
  f.spiskovi().noviIzvestaj = [&] {
    prozor = frmIzvestaji::novi();
    prozor->motor().postaviVelicineCitanja({20, 10, 25});
    prozor->postaviSat([&ms] { return ms += TaktOsvezavanja::kRazmakMs; });
    prozor->postaviKorakGradnje([&](int strana) {
      if (druga.upisi(
              QStringLiteral("UPDATE Obracun SET Obustave = COALESCE(Obustave, 0) + 1 WHERE Broj = ? AND Radnik = ?"),
              {m_broj, radnik}))
        ++sacuvano;
      else
        greske << druga.greska();
      if (strana == 5) QTest::mouseClick(prozor->findChild<QPushButton*>(QStringLiteral("cmdStop")), Qt::LeftButton);
    });
    return prozor.data();
  };
  whenModalShown<frmPrint>(
      [](frmPrint& d) { QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdStampa1")), Qt::LeftButton); });
  QAction* stavka = stavkaMenija(f, QStringLiteral("&1. Platni spisak"));
  ASSERT_NE(stavka, nullptr);
  stavka->trigger();
  ASSERT_TRUE(prozor);
  EXPECT_TRUE(prozor->isVisible());
  EXPECT_TRUE(greske.isEmpty()) << greske.join(u'\n').toStdString();
  EXPECT_GE(sacuvano, 7) << "twice before the rows, then after every page";
  EXPECT_EQ(iznos(QStringLiteral("SELECT COALESCE(Obustave, 0) FROM Obracun WHERE Broj = ? AND Radnik = ?"),
                  {m_broj, radnik}) -
                iznos(QStringLiteral("SELECT COALESCE(Obustave, 0) FROM Obracun WHERE Broj = ? AND Radnik = 'X349'"),
                      {m_broj}),
            Money::fromUnits(sacuvano))
      << "every save the other station made stands";
  EXPECT_EQ(prozor->pregled().brojStrana(), 5) << "the pages made before Stop stay";
  EXPECT_EQ(prozor->findChild<QPushButton*>(QStringLiteral("cmdStop"))->text().remove(u'&'), QStringLiteral("Izlaz"));
  QString prvaStrana;
  for (const StavkaStrane& st : prozor->dokument().strana(0).stavke) prvaStrana += st.tekst + u'\n';
  EXPECT_TRUE(prvaStrana.contains(QStringLiteral("Platni spisak"))) << prvaStrana.toStdString();
  EXPECT_EQ(f.podaci().linije().celihLinija(), 0) << "the window's lines were not read whole";
  EXPECT_TRUE(poruke().isEmpty()) << poruke().join(u'\n').toStdString();
}

TEST_P(SpiskoviNaDemou, TypedBankCodeIsRefusedAndTheGuardAnswersWithoutARun) {
  frmMain& f = prozorSaPdfom();
  bool prikazano = false;
  f.spiskovi().prikaziTabelu = [&](Recordset&, const QString&) { prikazano = true; };
  m_pitanja.dodajUnos(QStringLiteral("1' OR '1'='1"));
  f.mnuSpis_Click(7);
  EXPECT_EQ(
      m_pitanja.tekstovi(Izreceno::Vrsta::Unos),
      QStringList{QStringLiteral("Unesite šifru banke za koju želite export spiska u Excel ili prazno za sve banke")})
      << "the bank's code is asked through the main window's answers";
  EXPECT_FALSE(prikazano);
  EXPECT_EQ(poruke(), QStringList{QStringLiteral("Neispravna šifra banke")});

  QString naslov;
  int redova = 0;
  m_pitanja.dodajUnos(QString());
  f.spiskovi().prikaziTabelu = [&](Recordset& rs, const QString& n) {
    naslov = n;
    redova = rs.recordCount();
  };
  f.mnuSpis_Click(7);
  EXPECT_EQ(naslov, QStringLiteral("Spisak radnika za banku"));
  EXPECT_GT(redova, 0);

  EXPECT_TRUE(f.omogucena(Komanda::PlatniSpisakIOPPD));
  EXPECT_TRUE(f.omogucena(Komanda::PlatniSpisak));
}

TEST_P(SpiskoviNaDemou, TheIoppdPayListPrintsTheEmployeesOfTheRunsIoppdReport) {
  frmMain& f = prozorSaPdfom();
  test::SkriptaPitanja da({}, {}, vbYes);  // yes to the fill's questions
  const std::shared_ptr<const Stope> stope = f.stopeTekuceg();
  const KontekstPopune kt{*gKonekcija, *stope, gPodesavanja, gTekuci.gTekuciBroj, da};
  ASSERT_TRUE(PopuniIOPPD(kt, QStringLiteral("2025"), QStringLiteral("04"), false));
  Recordset red;
  ASSERT_TRUE(red.open(*gKonekcija,
                       QStringLiteral("SELECT Radnik.Prezime, IOPPD.Porez FROM IOPPD INNER JOIN Radnik "
                                      "ON IOPPD.Radnik = Radnik.Radnik WHERE IOPPD.Broj = ? AND IOPPD.Porez > 0 "
                                      "ORDER BY IOPPD.Radnik"),
                       {m_broj}));
  ASSERT_FALSE(red.eof());
  const QString spisak = pdfStavke(f, 6, QStringLiteral("ioppd"));
  EXPECT_TRUE(spisak.contains(red.text(u"Prezime").trimmed())) << spisak.toStdString();
  EXPECT_TRUE(spisak.contains(uIzvestaju(red.value(u"Porez")))) << "the rows are joined to their employees";
}

ORSEK_ON_EVERY_DATABASE(SpiskoviNaDemou);

class SpiskoviBezObracuna : public ProzorNaBazi {};

TEST_P(SpiskoviBezObracuna, WithNoRunAnItemOnlyWritesTheStatusLine) {
  frmMain& f = ucitajProzor();
  bool napravljen = false;
  f.spiskovi().noviIzvestaj = [&] {
    napravljen = true;
    return frmIzvestaji::novi();
  };
  for (int indeks = 0; indeks < kBrojStavkiSpiska; ++indeks) {
    f.mnuSpis_Click(indeks);
    EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("sBar"))->text(),
              QStringLiteral("Nemate uradjenih obracuna pa izvestaji nisu dostupni"));
  }
  EXPECT_FALSE(napravljen);
}

ORSEK_ON_EVERY_DATABASE(SpiskoviBezObracuna);

}  // namespace
}  // namespace orsek::test
