#include "RadniciTestPomoc.h"
#include "foundation/Paths.h"
#include "masterdata/RazmenaDoprinosa.h"
#include "foundation/RowsetXml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

class RazmenaDoprinosa : public MaticniPodaciTest {
 protected:
  QStringList tabele() { return tableRows(baza(), {QStringLiteral("Doprinosi"), QStringLiteral("DoprinosiSifre")}); }
  QString fajl(const char* ime) { return joinPath(m_izvoz.path(), QString::fromLatin1(ime)); }
  QTemporaryDir m_izvoz;
};

TEST_P(RazmenaDoprinosa, ExportAndImportRoundTripBothTablesAndClearTheAccumulatedAmounts) {
  izvrsi(QStringLiteral("UPDATE Doprinosi SET Iznos = 0, bOsnovica = 0"));
  const QStringList pre = tabele();
  ASSERT_GT(pre.size(), 10);
  const IshodRazmene izvoz = ExportDoprinosa(baza(), m_izvoz.path());
  ASSERT_TRUE(izvoz.uspeh) << izvoz.poruka.toStdString();
  EXPECT_EQ(izvoz.poruka, QStringLiteral("Doprinosi snimljeni u fajl ") + fajl("DoprinosiSifre.xml"));
  EXPECT_EQ(QFileInfo(fajl("Doprinosi.xml")).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);

  // Another company: other rates, amounts of a recapitulation, one code more.
  izvrsi(QStringLiteral("UPDATE Doprinosi SET Stopa = 99, Iznos = 12.5, bOsnovica = 100"));
  izvrsi(QStringLiteral("INSERT INTO DoprinosiSifre (Doprinos, Naziv) VALUES ('777', 'Visak')"));
  const IshodRazmene uvoz = ImportDoprinosa(baza(), m_izvoz.path());
  ASSERT_TRUE(uvoz.uspeh) << uvoz.poruka.toStdString();
  EXPECT_EQ(uvoz.poruka, QStringLiteral("Import doprinosa je uspjesan."));
  EXPECT_EQ(tabele(), pre);
}

TEST_P(RazmenaDoprinosa, FilesMapColumnsByNameWhateverTheirOrder) {
  ASSERT_TRUE(ExportDoprinosa(baza(), m_izvoz.path()).uspeh);
  const QStringList pre = tabele();
  // The same rows written with the columns in another order.
  QFile f(fajl("DoprinosiSifre.xml"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QString xml = QString::fromUtf8(f.readAll());
  f.close();
  const int naziv = xml.indexOf(QStringLiteral("<s:AttributeType name=\"Naziv\""));
  const int doprinos = xml.indexOf(QStringLiteral("<s:AttributeType name=\"Doprinos\""));
  ASSERT_GT(naziv, doprinos);
  const int kraj = xml.indexOf(QStringLiteral("</s:AttributeType>"), naziv) + 18;
  const QString blok = xml.mid(naziv, kraj - naziv);
  xml.remove(naziv, kraj - naziv);
  xml.insert(doprinos, blok);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(xml.toUtf8());
  f.close();
  const auto rowset = CitajRowsetXml(fajl("DoprinosiSifre.xml"), nullptr);
  ASSERT_TRUE(rowset);
  EXPECT_EQ(rowset->kolone.front().ime, QStringLiteral("Naziv"));

  izvrsi(QStringLiteral("DELETE FROM Doprinosi"));
  const IshodRazmene uvoz = ImportDoprinosa(baza(), m_izvoz.path());
  ASSERT_TRUE(uvoz.uspeh) << uvoz.poruka.toStdString();
  EXPECT_EQ(tabele(), pre);
}

TEST_P(RazmenaDoprinosa, MissingEmptyOrForeignFilesChangeNothingAndSaySo) {
  const QStringList pre = tabele();
  // No files at all, then only the rates.
  IshodRazmene ishod = ImportDoprinosa(baza(), m_izvoz.path());
  EXPECT_FALSE(ishod.uspeh);
  EXPECT_EQ(ishod.poruka, QStringLiteral("Nemate pripremljen fajl sa exportovanim doprinosima"));
  ASSERT_TRUE(ExportDoprinosa(baza(), m_izvoz.path()).uspeh);
  ASSERT_TRUE(QFile::remove(fajl("DoprinosiSifre.xml")));
  ishod = ImportDoprinosa(baza(), m_izvoz.path());
  EXPECT_EQ(ishod.poruka, QStringLiteral("Nemate pripremljen fajl sa exportovanim doprinosima"));
  EXPECT_EQ(tabele(), pre);

  struct Slucaj {
    const char* opis;
    std::function<void()> pripremi;
    const char* uPoruci;
  };
  const Slucaj slucajevi[] = {
      {"a column the table does not have",
       [&] {
         QFile f(fajl("Doprinosi.xml"));
         ASSERT_TRUE(f.open(QIODevice::ReadOnly));
         QString xml = QString::fromUtf8(f.readAll()).replace(QStringLiteral("name=\"VOP\""),
                                                               QStringLiteral("name=\"Stranac\""));
         f.close();
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         f.write(xml.toUtf8());
       },
       "ne odgovara"},
      {"no rowset at all",
       [&] {
         QFile f(fajl("Doprinosi.xml"));
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         f.write("Opstina;Doprinos\n003;001\n");
       },
       "Greška kod importa doprinosa"},
      // Last: it empties the rates of the database itself.
      {"a file without rows",
       [&] {
         izvrsi(QStringLiteral("DELETE FROM Doprinosi"));
         ASSERT_TRUE(ExportDoprinosa(baza(), m_izvoz.path()).uspeh);
       },
       "nema ni jedan red"},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    ASSERT_TRUE(ExportDoprinosa(baza(), m_izvoz.path()).uspeh);
    s.pripremi();
    const QStringList sada = tabele();
    ishod = ImportDoprinosa(baza(), m_izvoz.path());
    EXPECT_FALSE(ishod.uspeh);
    EXPECT_TRUE(ishod.poruka.contains(QString::fromUtf8(s.uPoruci))) << ishod.poruka.toStdString();
    EXPECT_EQ(tabele(), sada);
  }
}

TEST_P(RazmenaDoprinosa, AFailedWriteRollsBothTablesBack) {
  ASSERT_TRUE(ExportDoprinosa(baza(), m_izvoz.path()).uspeh);
  const QStringList pre = tabele();
  // The last row twice: the second breaks the key after every other row went in.
  QFile f(fajl("Doprinosi.xml"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QString xml = QString::fromUtf8(f.readAll());
  f.close();
  const int zadnji = xml.lastIndexOf(QStringLiteral("<z:row"));
  const int kraj = xml.indexOf(QStringLiteral("/>"), zadnji) + 2;
  xml.insert(kraj, xml.mid(zadnji, kraj - zadnji));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(xml.toUtf8());
  f.close();
  izvrsi(QStringLiteral("UPDATE Doprinosi SET VOP = 'pre'"));
  const QStringList sada = tabele();
  const IshodRazmene ishod = ImportDoprinosa(baza(), m_izvoz.path());
  EXPECT_FALSE(ishod.uspeh);
  EXPECT_TRUE(ishod.poruka.startsWith(QStringLiteral("Greška kod importa doprinosa: ")));
  EXPECT_EQ(tabele(), sada);
  EXPECT_NE(tabele(), pre);
}

ORSEK_ON_EVERY_DATABASE(RazmenaDoprinosa);

}  // namespace
}  // namespace orsek::test
