#include "IOPPDTestPomoc.h"
#include "ioppd/OsnoviIsplate.h"

#include <QFile>

namespace orsek {
namespace {

using test::m;

class OsnoviIsplateTest : public test::IOPPDBaza {
 protected:
  QString putanja() const { return folder() + QStringLiteral("/IOPPDOsnov.xml"); }
  QStringList osnovi() {
    Recordset rs;
    EXPECT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM IOPPDOsnov ORDER BY OsnovID")));
    QStringList t;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
      QStringList v;
      for (int i = 0; i < rs.fieldCount(); ++i) {
        const QVariant x = rs.value(i);
        const QString ime = rs.fieldName(i).toLower();
        if (ime == u"osnovid")
          v << QString::number(x.toInt());
        else if (ime == u"skaliran")
          v << (x.isNull() ? QString() : x.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
        else if (ime == u"opis" || ime == u"kontirid")
          v << x.toString();
        else
          v << Money::fromVariant(x).value_or(Money()).toSqlText();
      }
      t << v.join(u'|');
    }
    return t;
  }
  void pisi(const QByteArray& sadrzaj) {
    QFile f(putanja());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(sadrzaj);
  }
};

TEST_P(OsnoviIsplateTest, AnExportImportsBackEveryBasisAndAnImportKeepsGroupsAndFlags) {
  izvrsi(QStringLiteral("UPDATE IOPPDOsnov SET Opis = 'Zarada <& \"ugovor\">', PIO = 0.1234 WHERE OsnovID = 1"));
  QString greska;
  ASSERT_TRUE(IzvozOsnovaIsplate(db(), putanja(), m_pitanja, greska)) << greska.toStdString();
  const QStringList izvezeno = osnovi();
  {
    QFile f(putanja());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    EXPECT_TRUE(xml.contains("Nezaposleni_posl=\"0.005\"")) << "the table's own names";
    EXPECT_TRUE(xml.contains("urn:schemas-microsoft-com:rowset"));
    EXPECT_EQ(f.permissions() & (QFile::ReadOther | QFile::ReadGroup), 0) << "readable by its owner only";
  }

  // Changed rates come back, a basis missing from the table comes back, a
  // basis the file lacks stays, groups and flags stay as the table has them.
  izvrsi(QStringLiteral("UPDATE IOPPDOsnov SET Opis = 'x', PIO = 0.5, Porez = 0.2 WHERE OsnovID = 1"));
  izvrsi(QStringLiteral("UPDATE IOPPDOsnov SET KontirId = '208' WHERE OsnovID = 8"));
  izvrsi(QStringLiteral("DELETE FROM IOPPDOsnov WHERE OsnovID = 11"));
  izvrsi(QStringLiteral("INSERT INTO IOPPDOsnov (OsnovID, Opis) VALUES (65, 'Zakup')"));
  ASSERT_TRUE(UvozOsnovaIsplate(db(), putanja(), greska)) << greska.toStdString();
  QStringList dobijeno = osnovi();
  EXPECT_EQ(dobijeno.filter(QStringLiteral("|Zakup|")).size(), 1);
  dobijeno.removeIf([](const QString& r) { return r.contains(QStringLiteral("|Zakup|")); });
  // A basis new from the file has no group and no flag yet: compare the rest.
  QStringList ocekivano = izvezeno;
  for (QStringList* l : {&ocekivano, &dobijeno})
    for (QString& r : *l)
      if (r.startsWith(QStringLiteral("11|"))) r = r.section(u'|', 0, -3);
  for (QString& r : ocekivano)
    if (r.startsWith(QStringLiteral("8|"))) r = r.section(u'|', 0, -3) + QStringLiteral("|208|") + r.section(u'|', -1);
  EXPECT_EQ(dobijeno, ocekivano);
  EXPECT_TRUE(vrednost(QStringLiteral("SELECT KontirId FROM IOPPDOsnov WHERE OsnovID = 11")).isNull());

  // An existing file is overwritten only when the user says so.
  m_pitanja.odgovori({vbNo});
  izvrsi(QStringLiteral("UPDATE IOPPDOsnov SET Opis = 'novo' WHERE OsnovID = 2"));
  ASSERT_TRUE(IzvozOsnovaIsplate(db(), putanja(), m_pitanja, greska));
  ASSERT_TRUE(UvozOsnovaIsplate(db(), putanja(), greska));
  EXPECT_NE(vrednost(QStringLiteral("SELECT Opis FROM IOPPDOsnov WHERE OsnovID = 2")).toString(),
            QStringLiteral("novo"));
  EXPECT_TRUE(m_pitanja.tekstovi(Vrsta::Pitanje).last().contains(QStringLiteral("da li želite da je prepišete")));
}

TEST_P(OsnoviIsplateTest, AnOldExportWithMissingAttributesImportsThemAsEmpty) {
  pisi(R"(<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'
  xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>
<rs:data>
  <z:row OsnovID='4' OPIS='Penzioneri' Osnovica='1' Porez='0.09' PIO='0.15'/>
  <z:row OsnovID='1' Opis='Zarada' Osnovica='1' Porez='0.09' PIO='0.1'/>
</rs:data>
</xml>)");
  QString greska;
  ASSERT_TRUE(UvozOsnovaIsplate(db(), putanja(), greska)) << greska.toStdString();
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM IOPPDOsnov WHERE OsnovID = 4")));
  ASSERT_FALSE(rs.eof());
  EXPECT_EQ(rs.text(u"Opis"), QStringLiteral("Penzioneri")) << "names compare without regard to case";
  EXPECT_EQ(rs.money(u"PIO"), m("0.15"));
  EXPECT_EQ(rs.money(u"Prirez"), Money());
  EXPECT_EQ(rs.money(u"Nezaposleni_posl"), Money());
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM IOPPDOsnov WHERE OsnovID = 1")));
  EXPECT_EQ(rs.money(u"Prirez"), Money());
  EXPECT_EQ(rs.text(u"KontirId"), QStringLiteral("003"));

  // A file that is no rowset changes nothing.
  pisi("<xml><nije/>");
  const QStringList pre = osnovi();
  EXPECT_FALSE(UvozOsnovaIsplate(db(), putanja(), greska));
  EXPECT_FALSE(greska.isEmpty());
  EXPECT_EQ(osnovi(), pre);
}

// A file with one value the table cannot take as it is meant is refused as a
// whole before anything is written, naming the row and the value.
TEST_P(OsnoviIsplateTest, AFileWithAnyInvalidValueIsRefusedAndTheTableStaysAsItWas) {
  struct Slucaj {
    const char* drugiRed;  ///< the second row of the file; the first is a sound new basis
    const char* uPoruci;
  };
  const Slucaj slucajevi[] = {
      {"OsnovID='1' Opis='Zarada' Porez='abc'", "red 2: neispravna vrednost \"abc\" u koloni Porez"},
      {"OsnovID='1' Opis='Zarada' Porez='20%'", "\"20%\" u koloni Porez"},
      {"OsnovID='1' Opis='Zarada' PIO='9,5'", "\"9,5\" u koloni PIO"},
      {"OsnovID='1' Opis='Zarada' Prirez=''", "\"\" u koloni Prirez"},
      {"OsnovID='1' Opis='Zarada' Porez='1e20'", "\"1e20\" u koloni Porez"},
      {"OsnovID='1' Opis='Zarada' Porez='1000'", "\"1000\" u koloni Porez"},
      // Numbers a rate cannot mean: 9 % typed as 9, a negative rate, more than the whole.
      {"OsnovID='1' Opis='Zarada' Porez='9'", "red 2: stopa \"9\" u koloni Porez nije između 0 i 1"},
      {"OsnovID='1' Opis='Zarada' PIO='-0.15'", "red 2: stopa \"-0.15\" u koloni PIO nije između 0 i 1"},
      {"OsnovID='1' Opis='Zarada' Prirez='1.0001'", "stopa \"1.0001\" u koloni Prirez"},
      {"OsnovID='1' Opis='Zarada' Osnovica='1e3'", "stopa \"1e3\" u koloni Osnovica"},
      {"OsnovID='jedan' Opis='Zarada' Porez='0.09'", "red 2: neispravna vrednost \"jedan\" u koloni OsnovID"},
      {"OsnovID='4' Opis='Penzioneri opet' Porez='0.09'", "osnov 4 je u redovima 1 i 2"},
      // A basis without its tax or pension rate would load as 0 %.
      {"OsnovID='1' Opis='Zarada' PIO='0.15'", "red 2: nema vrednosti u koloni Porez"},
      {"OsnovID='1' Opis='Zarada' Porez='0.09'", "red 2: nema vrednosti u koloni PIO"},
  };
  const QStringList pre = osnovi();
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.drugiRed);
    pisi(
        QByteArray(
            R"(<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'
  xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>
<rs:data>
  <z:row OsnovID='4' Opis='Penzioneri' Osnovica='1' Porez='0.09' PIO='0.15'/>
  <z:row )") +
        s.drugiRed + R"(/>
</rs:data>
</xml>)");
    QString greska;
    EXPECT_FALSE(UvozOsnovaIsplate(db(), putanja(), greska));
    EXPECT_TRUE(greska.contains(QString::fromUtf8(s.uPoruci))) << greska.toStdString();
    EXPECT_TRUE(greska.contains(QStringLiteral("IOPPDOsnov.xml"))) << greska.toStdString();
    EXPECT_EQ(osnovi(), pre);
  }

  // The ends of the range are rates.
  pisi(QByteArray(R"(<xml xmlns:z='#RowsetSchema'><rs:data xmlns:rs='urn:schemas-microsoft-com:rowset'>
  <z:row OsnovID='4' Opis='Penzioneri' Osnovica='1' Porez='0' PIO='0.15' FondRada='1'/>
</rs:data></xml>)"));
  QString greska;
  EXPECT_TRUE(UvozOsnovaIsplate(db(), putanja(), greska)) << greska.toStdString();
}

ORSEK_ON_EVERY_DATABASE(OsnoviIsplateTest);

}  // namespace
}  // namespace orsek
