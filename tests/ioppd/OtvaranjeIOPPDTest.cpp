#include "IOPPDTestPomoc.h"
#include "ioppd/OtvaranjeIOPPD.h"
#include "ioppd/TabeleIOPPD.h"
#include "support/SkriptaPitanja.h"
#include "support/StarijiRaspored.h"
#include "support/TestEnvironment.h"

#include <QFile>

namespace orsek {
namespace {

using test::m;

class OtvaranjeIOPPDTest : public test::IOPPDBaza {
 protected:
  QString putanja() const { return folder() + QStringLiteral("/IOPPDOsnov.xml"); }
  bool ima(const char* tabela) { return PostojiTabela(QLatin1String(tabela), &db()); }
  void izbaciTabele() {
    for (const char* t : {"IOPPD", "IOPDobr", "IOPPDOsnov"})
      izvrsi(QStringLiteral("DROP TABLE %1").arg(QLatin1String(t)));
  }
  PodaciIOPPD m_podaci;
  test::SkriptaPitanja m_pitanja;
};

TEST_P(OtvaranjeIOPPDTest, MissingTablesAreMadeTogetherWithTheBasesAndAFailureMakesNone) {
  // Only the rows are missing: they are made, the bases stay as they are.
  izvrsi(QStringLiteral("DROP TABLE IOPPD"));
  izvrsi(QStringLiteral("UPDATE IOPPDOsnov SET Opis = 'moja' WHERE OsnovID = 1"));
  ASSERT_TRUE(OtvoriIOPPD(db(), QStringLiteral("2025"), QStringLiteral("03"), m_podaci, putanja(), m_pitanja));
  EXPECT_TRUE(ima("IOPPD"));
  EXPECT_EQ(vrednost(QStringLiteral("SELECT Opis FROM IOPPDOsnov WHERE OsnovID = 1")).toString(),
            QStringLiteral("moja"));
  EXPECT_EQ(m_podaci.redovi.recordCount(), 0);
  EXPECT_EQ(m_podaci.osnovi.recordCount(), 9);

  // An exchange file that is no rowset: nothing is made, and the user is told.
  izbaciTabele();
  {
    QFile f(putanja());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("nije xml");
  }
  test::clearRecordedMessages();
  test::SkriptaPitanja pitanja;
  EXPECT_FALSE(KreriajIOPPD(db(), putanja(), pitanja));
  EXPECT_FALSE(ima("IOPPDOsnov"));
  EXPECT_FALSE(ima("IOPDobr"));
  ASSERT_EQ(pitanja.izreceno().size(), 1u);
  EXPECT_EQ(pitanja.izreceno()[0].ikona, MessageIcon::Critical);
  EXPECT_TRUE(pitanja.izreceno()[0].tekst.contains(QStringLiteral("Greska kod kreiranja obrasca IOPPD")));
  EXPECT_TRUE(test::recordedMessages().empty()) << "told to the caller, not shown by the report itself";

  // A file with one basis: that basis, the defaults the fill writes, the seeds.
  {
    QFile f(putanja());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(
        "<xml xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><rs:data>"
        "<z:row OsnovID='65' Opis='Zakup' Porez='0.09' PIO='0'/></rs:data></xml>");
  }
  ASSERT_TRUE(OtvoriIOPPD(db(), QStringLiteral("2025"), QStringLiteral("03"), m_podaci, putanja(), m_pitanja));
  EXPECT_EQ(m_podaci.osnovi.recordCount(), 10);
  EXPECT_EQ(vrednost(QStringLiteral("SELECT KontirId FROM IOPPDOsnov WHERE OsnovID = 97")).toString(),
            QStringLiteral("297"));
}

TEST_P(OtvaranjeIOPPDTest, OlderTablesGetTheirColumnsAndTheMonthOpensByBoundValues) {
  izbaciTabele();
  ASSERT_TRUE(test::napraviStarijiRaspored(
      db(), SqlTabeleIOPPDOsnov(kind()), QStringLiteral("IOPPDOsnov"),
      {QStringLiteral("OsnovID"), QStringLiteral("Opis"), QStringLiteral("Osnovica"), QStringLiteral("Porez"),
       QStringLiteral("PIO"), QStringLiteral("Zdravstvo"), QStringLiteral("Nezaposleni"), QStringLiteral("PIO_posl"),
       QStringLiteral("Zdravstvo_posl"), QStringLiteral("Nezaposleni_posl"), QStringLiteral("FondRada"),
       QStringLiteral("Prirez")}))
      << db().lastErrorText().toStdString();
  izvrsi(SqlTabeleIOPDobr(kind()));
  ASSERT_TRUE(test::napraviStarijiRaspored(
      db(), SqlTabeleIOPPD(kind()), QStringLiteral("IOPPD"),
      {QStringLiteral("ZaglavljeID"), QStringLiteral("Godina"), QStringLiteral("Mjesec"), QStringLiteral("Radnik"),
       QStringLiteral("OsnovID"), QStringLiteral("PeriodOd"), QStringLiteral("PeriodDo"), QStringLiteral("Bruto"),
       QStringLiteral("Porez"), QStringLiteral("Neto")}))
      << db().lastErrorText().toStdString();
  izvrsi(
      QStringLiteral("INSERT INTO IOPPDOsnov (OsnovID, Opis) VALUES (1, 'Zarada'), (42, 'Novi'), (4, 'Penzioneri')"));
  izvrsi(
      QStringLiteral("INSERT INTO IOPDobr (ZaglavljeID, Godina, Mjesec) VALUES (1, '2022', '03'), (2, '2021', '12')"));
  izvrsi(
      QStringLiteral("INSERT INTO IOPPD (ZaglavljeID, Godina, Mjesec, Radnik, OsnovID, Bruto, Porez, Neto) VALUES "
                     "(1, '2022', '03', '0001', 1, 1000, 27, 868), (2, '2021', '12', '0001', 1, 1000, 90, 800), "
                     "(1, '2022', '03', '0002', 4, 500, 45, 400)"));

  ASSERT_TRUE(OtvoriIOPPD(db(), QStringLiteral("2022"), QStringLiteral("03"), m_podaci, putanja(), m_pitanja));
  EXPECT_EQ(m_podaci.redovi.recordCount(), 2);
  EXPECT_EQ(m_podaci.zaglavlja.recordCount(), 1);
  EXPECT_EQ(iznos(QStringLiteral("SELECT PorezObr FROM IOPPD WHERE ZaglavljeID = 1 AND Radnik = '0001'")), m("27"));
  EXPECT_EQ(iznos(QStringLiteral("SELECT PorezObr FROM IOPPD WHERE ZaglavljeID = 2")), Money());
  EXPECT_EQ(iznos(QStringLiteral("SELECT BrutoKrizni FROM IOPPD WHERE ZaglavljeID = 2")), Money());
  EXPECT_EQ(vrednost(QStringLiteral("SELECT KontirId FROM IOPPDOsnov WHERE OsnovID = 1")).toString(),
            QStringLiteral("003"));
  EXPECT_EQ(vrednost(QStringLiteral("SELECT KontirId FROM IOPPDOsnov WHERE OsnovID = 42")).toString(),
            QStringLiteral("170"));
  EXPECT_TRUE(vrednost(QStringLiteral("SELECT KontirId FROM IOPPDOsnov WHERE OsnovID = 4")).isNull());
  EXPECT_EQ(vrednost(QStringLiteral("SELECT KontirId FROM IOPPD WHERE Radnik = '0001' AND ZaglavljeID = 1")).toString(),
            QStringLiteral("003"));
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPPDOsnov WHERE OsnovID IN (82, 97)")).toInt(), 2);

  // A second opening changes nothing; a month typed as SQL matches nothing.
  ASSERT_TRUE(
      OtvoriIOPPD(db(), QStringLiteral("2022"), QStringLiteral("03' OR '1'='1"), m_podaci, putanja(), m_pitanja));
  EXPECT_EQ(m_podaci.redovi.recordCount(), 0);
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPPD")).toInt(), 3);
}

TEST_P(OtvaranjeIOPPDTest, TheFootersLeaveOutTheNetOfBasis82AndTheGrossAndNetOfBasis97) {
  izvrsi(QStringLiteral("INSERT INTO IOPDobr (Godina, Mjesec) VALUES ('2025', '03')"));
  const int z = vrednost(QStringLiteral("SELECT ZaglavljeID FROM IOPDobr")).toInt();
  for (int osnov : {1, 82, 97})
    izvrsi(QStringLiteral("INSERT INTO IOPPD (ZaglavljeID, Godina, Mjesec, Radnik, OsnovID, Bruto, Porez, PIO, "
                          "Neto) VALUES (?, '2025', '03', '0001', ?, 100, 10, 1, 50)"),
           {z, osnov});
  ASSERT_TRUE(OtvoriIOPPD(db(), QStringLiteral("2025"), QStringLiteral("03"), m_podaci, putanja(), m_pitanja));
  const std::optional<ZbiroviIOPPD> zbir = IzracunajZbiroveIOPPD(m_podaci.redovi);
  ASSERT_TRUE(zbir.has_value());
  EXPECT_EQ((*zbir)[0], m("200"));
  EXPECT_EQ((*zbir)[1], m("30"));
  EXPECT_EQ((*zbir)[2], m("3"));
  EXPECT_EQ((*zbir)[9], m("50"));
  m_podaci.redovi.setFilter([](const RecordView&) { return false; });
  EXPECT_FALSE(IzracunajZbiroveIOPPD(m_podaci.redovi).has_value());
}

ORSEK_ON_EVERY_DATABASE(OtvaranjeIOPPDTest);

}  // namespace
}  // namespace orsek
