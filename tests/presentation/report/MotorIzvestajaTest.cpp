#include "IzvestajTestPomoc.h"
#include "foundation/Paths.h"
#include "foundation/Recordset.h"
#include "presentation/report/CrtacIzvestaja.h"
#include "presentation/report/MotorIzvestaja.h"
#include "presentation/report/Slovima.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace orsek {
namespace {

using test::IzvestajOkruzenje;

class MotorIzvestajaTest : public IzvestajOkruzenje {
 protected:
  UlazPunjenja ulaz() const {
    UlazPunjenja u;
    u.parametri = {{QStringLiteral("Godina"), QStringLiteral("2024")},
                   {QStringLiteral("Mesec"), QStringLiteral("Mart")}};
    u.uslovDokumenta = QStringLiteral("Obračun za mart 2024");
    u.definicioniFajl = joinPath(gPutBaze, kPodrazumevaniXml);
    u.memorandum = 3;
    return u;
  }

  QString pdf(const MotorIzvestaja& motor) {
    const QString putanja = joinPath(folder(), QStringLiteral("uzorak.pdf"));
    QString greska;
    EXPECT_TRUE(
        CrtacIzvestaja::snimiPdf(motor.dokument(), putanja, QStringLiteral("Uzorak"), QStringLiteral("Ana"), greska))
        << greska.toStdString();
    return putanja;
  }
};

TEST_F(MotorIzvestajaTest, SampleReportOverTheQueryShowsCompanyPagesParametersSumsAndWords) {
  dodajRedove(120);
  dodajRedove(5, QStringLiteral("2023"));
  MotorIzvestaja motor;
  ASSERT_TRUE(motor.ucitaj(joinPath(gPutBaze, kPodrazumevaniXml), QStringLiteral("Uzorak")));
  motor.postaviPodatke(nullptr, {});
  motor.postaviParametre(ulaz().parametri);
  ASSERT_EQ(motor.napravi(ulaz()), IshodIzvestaja::Uspeh) << motor.greska().toStdString();
  const int strana = motor.dokument().brojStrana();
  ASSERT_GE(strana, 3) << "120 rows with group headers and footers do not fit on two pages";

  const QString putanja = pdf(motor);
  EXPECT_EQ(test::brojStranaPdfa(putanja), strana);
  const QString tekst = test::tekstPdfa(putanja);
  const QStringList stranice = tekst.split(u'\f', Qt::SkipEmptyParts);
  ASSERT_EQ(stranice.size(), strana);
  for (int i = 0; i < strana; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_TRUE(stranice[i].contains(QStringLiteral("Primorka d.o.o."))) << "the company header on every page";
    EXPECT_TRUE(stranice[i].contains(QStringLiteral("Strana %1 od %2").arg(i + 1).arg(strana)));
    EXPECT_TRUE(stranice[i].contains(QStringLiteral("2024"))) << "the parameter Godina in the page header";
    EXPECT_TRUE(stranice[i].contains(QStringLiteral("Mart"))) << "the parameter Mesec in the page header";
  }
  EXPECT_TRUE(tekst.contains(QStringLiteral("Obračun za mart 2024")));
  EXPECT_TRUE(tekst.contains(QStringLiteral("Opština: Bar")));
  EXPECT_TRUE(tekst.contains(QStringLiteral("0120"))) << "codes are padded by the format 0000";
  EXPECT_FALSE(tekst.contains(QStringLiteral("Radnik 121"))) << "the 2023 rows are not of the bound year";
  // 100.25 * (1 + ... + 120) = 727 815.00
  EXPECT_TRUE(tekst.contains(QStringLiteral("727.815,00")));
  EXPECT_TRUE(tekst.contains(Slovima(*Money::parse(u"727815")))) << "Slovima is the total in words";
}

TEST_F(MotorIzvestajaTest, RecordsetRowsAreUsedAsTheyAreWithTheCallersPredicate) {
  dodajRedove(12);
  Recordset rs;
  ASSERT_TRUE(rs.open(*gKonekcija, QStringLiteral("SELECT * FROM UzorakIzvestaja ORDER BY Radnik")));
  rs.moveTo(4);
  MotorIzvestaja motor;
  ASSERT_TRUE(motor.ucitaj(joinPath(gPutBaze, kPodrazumevaniXml), QStringLiteral("uzorak")));
  UslovIzvestaja uslov;
  uslov.predikat = [](const RecordView& r) { return r.value(u"Opstina").toString() == u"Budva"; };
  motor.postaviPodatke(&rs, uslov);
  ASSERT_EQ(motor.napravi(ulaz()), IshodIzvestaja::Uspeh);
  const QString tekst = test::tekstPdfa(pdf(motor));
  EXPECT_TRUE(tekst.contains(QStringLiteral("Radnik 4")));
  EXPECT_FALSE(tekst.contains(QStringLiteral("Radnik 3 "))) << "rows outside the predicate are left out";
  EXPECT_FALSE(tekst.contains(QStringLiteral("Opština: Bar")));
  EXPECT_EQ(rs.position(), 4) << "the caller's recordset keeps its place";
}

TEST_F(MotorIzvestajaTest, ACallersConditionIsBoundAndAnUnsafeOneIsRefused) {
  dodajRedove(9);
  struct Slucaj {
    const char* uslov;
    QVariantList vrednosti;
    IshodIzvestaja ishod;
  };
  const Slucaj slucajevi[] = {
      {"Radnik = ?", {QStringLiteral("0003")}, IshodIzvestaja::Uspeh},
      {"Radnik = ?", {QStringLiteral("x' OR '1'='1")}, IshodIzvestaja::NemaPodataka},
      {"Radnik = '0003'", {}, IshodIzvestaja::Greska},
      {"1=1; DROP TABLE UzorakIzvestaja", {}, IshodIzvestaja::Greska},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.uslov);
    MotorIzvestaja motor;
    ASSERT_TRUE(motor.ucitaj(joinPath(gPutBaze, kPodrazumevaniXml), QStringLiteral("Uzorak")));
    motor.postaviPodatke(nullptr, {QString::fromLatin1(s.uslov), s.vrednosti, {}, {}});
    motor.postaviParametre(ulaz().parametri);
    EXPECT_EQ(motor.napravi(ulaz()), s.ishod);
    if (s.ishod == IshodIzvestaja::Greska) {
      EXPECT_EQ(motor.brojGreske(), 1005);
    }
    if (s.ishod == IshodIzvestaja::Uspeh) {
      EXPECT_EQ(motor.dokument().brojStrana(), 1);
    }
  }
  EXPECT_EQ(gKonekcija->scalar(QStringLiteral("SELECT COUNT(*) FROM UzorakIzvestaja"))->toInt(), 9);
}

TEST_F(MotorIzvestajaTest, FailuresGiveTheirMessagesNeverACrash) {
  const QString losFajl = joinPath(folder(), QStringLiteral("Los.xml"));
  QFile f(losFajl);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<Reports><Report name=\"A\"><Section type=\"Detail\" height=\"abc\"/></Report></Reports>");
  f.close();
  const QString plata = joinPath(gPutBaze, kPodrazumevaniXml);
  struct Slucaj {
    QString fajl;
    QString izvestaj;
    int broj;
    QString poruka;
  };
  const Slucaj slucajevi[] = {
      {plata, QStringLiteral("NePostoji"), 1002,
       QStringLiteral("Desila se greška kod štampe izveštaja: 1002\r\nOvaj izveštaj ne postoji u definiciji izveštaja "
                      "(XML fajlu)")},
      {losFajl, QStringLiteral("A"), 1001,
       QStringLiteral("Desila se greška kod štampe izveštaja: 1001\r\nDefinicija izveštaja nije pravilno instalirana. "
                      "Tražite od ") +
           kProizvodjac + QStringLiteral(" odgovarajući XML fajl")},
      {joinPath(folder(), QStringLiteral("Nema.xml")), QStringLiteral("Uzorak"), 0,
       QStringLiteral("Izveštaj koji ste tražili nije trenutno dostupan za prikaz i štampu. Nazovite ") + kProizvodjac +
           QStringLiteral(" i tražite da Vam se pošalje definicija izveštaja ") +
           joinPath(folder(), QStringLiteral("Nema.xml"))},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.izvestaj.toStdString());
    MotorIzvestaja motor;
    EXPECT_FALSE(motor.ucitaj(s.fajl, s.izvestaj));
    EXPECT_EQ(motor.brojGreske(), s.broj);
    EXPECT_EQ(motor.porukaUcitavanja(), s.poruka);
    EXPECT_EQ(motor.napravi(ulaz()), IshodIzvestaja::NijeUcitan);
  }
}

TEST_F(MotorIzvestajaTest, AMissingDefinitionIsNamedByTheUsersPathOrByItsNameAlone) {
  // The tests run inside the build folder, as the program does when started
  // from a build: a bare name would otherwise resolve into it.
  const QString izgradnja = QDir::cleanPath(QStringLiteral(ORSEK_BINARY_DIR));
  ASSERT_TRUE(QDir::cleanPath(QDir::currentPath()).startsWith(izgradnja));
  const QString kodKorisnika = joinPath(homeFolder(), QStringLiteral("Nema.xml"));
  struct Slucaj {
    QString fajl;
    QString ime;  // as the message names it
  };
  const Slucaj slucajevi[] = {
      {QStringLiteral("Nema.xml"), QStringLiteral("Nema.xml")},
      {QCoreApplication::applicationDirPath() + QStringLiteral("/../share/orsek/Nema.xml"), QStringLiteral("Nema.xml")},
      {joinPath(shippedDataFolder(), QStringLiteral("Nema.xml")), QStringLiteral("Nema.xml")},
      {kodKorisnika, QDir::toNativeSeparators(kodKorisnika)},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.fajl.toStdString());
    MotorIzvestaja motor;
    EXPECT_FALSE(motor.ucitaj(s.fajl, QStringLiteral("Uzorak")));
    EXPECT_TRUE(motor.porukaUcitavanja().endsWith(QStringLiteral("definicija izveštaja ") + s.ime))
        << motor.porukaUcitavanja().toStdString();
    EXPECT_FALSE(motor.porukaUcitavanja().contains(izgradnja)) << motor.porukaUcitavanja().toStdString();
  }
}

TEST_F(MotorIzvestajaTest, AnEmptyResultAndAMalformedExpressionAreReported) {
  MotorIzvestaja motor;
  ASSERT_TRUE(motor.ucitaj(joinPath(gPutBaze, kPodrazumevaniXml), QStringLiteral("Uzorak")));
  motor.postaviParametre(ulaz().parametri);
  EXPECT_EQ(motor.napravi(ulaz()), IshodIzvestaja::NemaPodataka);

  dodajRedove(2);
  const QString fajl = joinPath(folder(), QStringLiteral("Izraz.xml"));
  QFile f(fajl);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(
      "<Reports><Report name=\"B\"><Data><Sql>SELECT * FROM UzorakIzvestaja</Sql></Data>"
      "<Section type=\"Detail\" height=\"200\"><Field left=\"0\" top=\"0\" width=\"100\" height=\"200\" "
      "expr=\"Sum(Bruto\"/></Section></Report></Reports>");
  f.close();
  MotorIzvestaja los;
  ASSERT_TRUE(los.ucitaj(fajl, QStringLiteral("B")));
  EXPECT_EQ(los.napravi(ulaz()), IshodIzvestaja::Greska);
  EXPECT_EQ(los.brojGreske(), 1017);
  EXPECT_EQ(MotorIzvestaja::porukaGreske(1017, {}),
            QStringLiteral("Desila se greška kod štampe izveštaja: 1017\r\nNeispravan skript u izveštaju"));
  EXPECT_EQ(MotorIzvestaja::porukaGreske(4242, QStringLiteral("svoj opis")),
            QStringLiteral("Desila se greška kod štampe izveštaja: 4242\r\nsvoj opis"));
}

TEST_F(MotorIzvestajaTest, StoppingThroughProgressKeepsThePagesFinished) {
  dodajRedove(120);
  MotorIzvestaja motor;
  ASSERT_TRUE(motor.ucitaj(joinPath(gPutBaze, kPodrazumevaniXml), QStringLiteral("Uzorak")));
  motor.postaviParametre(ulaz().parametri);
  int strana = 0;
  EXPECT_EQ(motor.napravi(ulaz(),
                          [&](int n) {
                            strana = n;
                            // What the engine says is finished is there whole.
                            EXPECT_EQ(motor.dokument().brojStrana(), n);
                            return n < 2;
                          }),
            IshodIzvestaja::Prekinut);
  EXPECT_EQ(strana, 2);
  ASSERT_EQ(motor.dokument().brojStrana(), 2);
  QString greska;
  const QString pdf = joinPath(folder(), QStringLiteral("prekinut.pdf"));
  ASSERT_TRUE(CrtacIzvestaja::snimiPdf(motor.dokument(), pdf, QString(), QString(), greska));
  EXPECT_TRUE(test::tekstPdfa(pdf).contains(QStringLiteral("Strana 2 od 2")));

  // A stop before the rows are read leaves nothing.
  EXPECT_EQ(motor.napravi(ulaz(), [](int) { return false; }), IshodIzvestaja::Prekinut);
  EXPECT_EQ(motor.dokument().brojStrana(), 0);
}

TEST_F(MotorIzvestajaTest, TheSubReportShowsOnlyWhenAskedFor) {
  dodajRedove(6);
  for (bool prikazi : {false, true}) {
    SCOPED_TRACE(prikazi);
    MotorIzvestaja motor;
    ASSERT_TRUE(motor.ucitaj(joinPath(gPutBaze, kPodrazumevaniXml), QStringLiteral("Uzorak")));
    UlazPunjenja u = ulaz();
    u.prikaziPodizvestaj = prikazi;
    motor.postaviParametre(u.parametri);
    ASSERT_EQ(motor.napravi(u), IshodIzvestaja::Uspeh);
    const QString tekst = test::tekstPdfa(pdf(motor));
    EXPECT_EQ(tekst.contains(QStringLiteral("Broj radnika po opštinama")), prikazi);
  }
}

TEST_F(MotorIzvestajaTest, TheSubReportOfAClosedOrderNamesTheDatabaseItReadsFrom) {
  dodajRedove(2);
  const QString fajl = joinPath(folder(), QStringLiteral("Nalog.xml"));
  QFile xml(fajl);
  ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
  xml.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<Reports>
  <Report name="RNalogZatvorenDet" title="Nalog">
    <Data><Sql>SELECT Radnik FROM UzorakIzvestaja</Sql></Data>
    <Section type="ReportFooter" height="600">
      <SubReport name="Subreport" report="Stavke" left="0" top="0" width="9900" height="300"/>
    </Section>
  </Report>
  <Report name="Stavke" title="Stavke">
    <Data><Sql>SELECT Count(*) AS Broj FROM UzorakIzvestaja</Sql></Data>
    <Section type="ReportHeader" height="300">
      <Text name="conString" left="0" top="0" width="9000" height="280" tag="latin"/>
    </Section>
  </Report>
</Reports>
)");
  xml.close();
  MotorIzvestaja motor;
  ASSERT_TRUE(motor.ucitaj(fajl, QStringLiteral("RNalogZatvorenDet")));
  UlazPunjenja u = ulaz();
  u.prikaziPodizvestaj = true;
  ASSERT_EQ(motor.napravi(u), IshodIzvestaja::Uspeh) << motor.greska().toStdString();
  EXPECT_TRUE(test::tekstPdfa(pdf(motor)).contains(QStringLiteral("plata.db")));
}

}  // namespace
}  // namespace orsek
