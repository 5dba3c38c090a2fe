/*
 * Checks the export of the contribution rates and their codes to two XML files and the import that
 * replaces both tables from them. A test exports, alters the files or the tables, imports, and
 * compares a snapshot from tabele() with one taken earlier. Refused and failed imports must leave
 * the snapshot unchanged, so the tables are first made to differ from the files; otherwise an
 * import that went through would look like one that did nothing. The files are damaged as text, by
 * finding positions in the exported XML and cutting or inserting there.
 */
#include "RadniciTestPomoc.h"
#include "foundation/Paths.h"
#include "foundation/RowsetXml.h"
#include "masterdata/RazmenaDoprinosa.h"
#include "support/PunDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orsek::test {
namespace {

class RazmenaDoprinosa : public MaticniPodaciTest {
 protected:
  // One list holds the rows of both tables, so a single comparison notices a change in either of
  // them.
  QStringList tabele() { return tableRows(baza(), {QStringLiteral("Doprinosi"), QStringLiteral("DoprinosiSifre")}); }
  QString fajl(const char* ime) { return joinPath(m_izvoz.path(), QString::fromLatin1(ime)); }
  QTemporaryDir m_izvoz;
};

TEST_P(RazmenaDoprinosa, ExportAndImportRoundTripBothTablesAndClearTheAccumulatedAmounts) {
  // The snapshot is taken with both amounts at zero, so the last comparison demands that the 12.5
  // and 100 written after the export are gone again.
  izvrsi(QStringLiteral("UPDATE Doprinosi SET Iznos = 0, bOsnovica = 0"));
  const QStringList pre = tabele();
  ASSERT_GT(pre.size(), 10);
  const IshodRazmene izvoz = ExportDoprinosa(baza(), m_izvoz.path());
  ASSERT_TRUE(izvoz.uspeh) << izvoz.poruka.toStdString();
  EXPECT_EQ(izvoz.poruka, QStringLiteral("Doprinosi snimljeni u fajl ") + fajl("DoprinosiSifre.xml"));
  // The exported rates may be readable by their owner, but not by the group or by others.
  EXPECT_EQ(QFileInfo(fajl("Doprinosi.xml")).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);

  // Another company: other rates, amounts of a recapitulation, one code more.
  izvrsi(QStringLiteral("UPDATE Doprinosi SET Stopa = 99, Iznos = 12.5, bOsnovica = 100"));
  // Code 777 is in no exported file. An import that only updated matching rows would leave it
  // behind, and the snapshots would differ.
  izvrsi(QStringLiteral("INSERT INTO DoprinosiSifre (Doprinos, Naziv) VALUES ('777', 'Visak')"));
  const IshodRazmene uvoz = ImportDoprinosa(baza(), m_izvoz.path());
  ASSERT_TRUE(uvoz.uspeh) << uvoz.poruka.toStdString();
  EXPECT_EQ(uvoz.poruka, QStringLiteral("Import doprinosa je uspjesan."));
  EXPECT_EQ(tabele(), pre);
}

// The two files are read as one: an export that cannot write both (a full
// disk, the second file read-only) leaves both as they were, and an import
// of that folder then brings back the rates exported before.
TEST_P(RazmenaDoprinosa, TheTwoFilesAreWrittenTogetherOrNotAtAll) {
  for (const bool punDisk : {true, false}) {
    SCOPED_TRACE(punDisk ? "full disk" : "read-only second file");
    PunDisk disk(2 * 1024 * 1024);
    // Without a usable small disk only this pass is left out; the read-only pass still runs, in an
    // ordinary temporary folder.
    if (punDisk && !disk.spreman()) continue;
    QTemporaryDir obican;
    const QString folder = punDisk ? disk.koren() : obican.path();
    izvrsi(QStringLiteral("UPDATE Doprinosi SET Stopa = 10"));
    ASSERT_TRUE(ExportDoprinosa(baza(), folder).uspeh);
    const QStringList pre = tabele();
    const QString sifre = joinPath(folder, QStringLiteral("DoprinosiSifre.xml"));
    const QString stope = joinPath(folder, QStringLiteral("Doprinosi.xml"));
    const QByteArray staraSifre = ProcitajFajl(sifre), stareStope = ProcitajFajl(stope);

    // From here the tables differ from both files, so a file the failing export did replace would
    // show in the byte comparison below.
    izvrsi(QStringLiteral("INSERT INTO DoprinosiSifre (Doprinos, Naziv) VALUES ('777', 'Visak')"));
    izvrsi(QStringLiteral("UPDATE Doprinosi SET Stopa = 20"));
    // In the second pass only Doprinosi.xml is blocked while DoprinosiSifre.xml stays writable. An
    // export that wrote them one after the other would leave the new codes beside the old rates.
    if (punDisk)
      disk.napuni();
    else
      ASSERT_EQ(::chmod(QFile::encodeName(stope).constData(), 0444), 0);
    const IshodRazmene izvoz = ExportDoprinosa(baza(), folder);
    EXPECT_FALSE(izvoz.uspeh);
    // The message must give the cause: the lack of space in one pass, the full path of the blocked
    // file in the other.
    EXPECT_TRUE(izvoz.poruka.contains(punDisk ? QStringLiteral("nema prostora na disku") : stope))
        << izvoz.poruka.toStdString();
    EXPECT_EQ(ProcitajFajl(sifre), staraSifre);
    EXPECT_EQ(ProcitajFajl(stope), stareStope);
    // A failed export may leave no half-written file under a hidden name. QDir lists names that
    // begin with a dot only when Hidden is asked for.
    const QStringList ostalo = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(ostalo.filter(QRegularExpression(QStringLiteral("^\\.Doprinosi"))), QStringList());

    if (punDisk) disk.oslobodi();
    // The tables hold rate 20 and code 777, the files still rate 10 without 777. The import
    // therefore has to undo both changes, which also lets the next pass insert 777 again.
    ASSERT_TRUE(ImportDoprinosa(baza(), folder).uspeh);
    EXPECT_EQ(tabele(), pre);
  }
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
  // Moving Naziv forward changes the order only if it stood behind Doprinos, so that is required
  // first.
  ASSERT_GT(naziv, doprinos);
  // The 18 is the length of the closing tag itself, so the block taken runs from the start of the
  // Naziv element to the end of its closing tag.
  const int kraj = xml.indexOf(QStringLiteral("</s:AttributeType>"), naziv) + 18;
  const QString blok = xml.mid(naziv, kraj - naziv);
  xml.remove(naziv, kraj - naziv);
  // The position of Doprinos still holds after the removal, because the text cut out lay behind
  // it.
  xml.insert(doprinos, blok);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(xml.toUtf8());
  f.close();
  // Reads the altered file back first: if Naziv were not the first column now, the import below
  // would prove nothing about the order.
  const auto rowset = CitajRowsetXml(fajl("DoprinosiSifre.xml"), nullptr);
  ASSERT_TRUE(rowset);
  EXPECT_EQ(rowset->kolone.front().ime, QStringLiteral("Naziv"));

  // With the rates deleted, an import that does nothing cannot match the snapshot.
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
  // With the codes file gone and Doprinosi.xml still there, the answer is the same as for an empty
  // folder, and the rates alone are not imported.
  ASSERT_TRUE(QFile::remove(fajl("DoprinosiSifre.xml")));
  ishod = ImportDoprinosa(baza(), m_izvoz.path());
  EXPECT_EQ(ishod.poruka, QStringLiteral("Nemate pripremljen fajl sa exportovanim doprinosima"));
  EXPECT_EQ(tabele(), pre);

  // Each case damages the files in its own way and names a part of the message the import has to
  // give.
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
         // The text replaced is the column's name as the schema declares it; the VOP attributes of
         // the rows are not touched.
         QString xml =
             QString::fromUtf8(f.readAll()).replace(QStringLiteral("name=\"VOP\""), QStringLiteral("name=\"Stranac\""));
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
         // An empty table still exports successfully. It is the import that refuses the file, so
         // such a file cannot be used to wipe the rates.
         izvrsi(QStringLiteral("DELETE FROM Doprinosi"));
         ASSERT_TRUE(ExportDoprinosa(baza(), m_izvoz.path()).uspeh);
       },
       "nema ni jedan red"},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    // A fresh export overwrites what the case before did to Doprinosi.xml, so each case meets only
    // its own damage.
    ASSERT_TRUE(ExportDoprinosa(baza(), m_izvoz.path()).uspeh);
    s.pripremi();
    // Taken after pripremi, since the last case changes the table itself; an earlier snapshot
    // would blame the import for that.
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
  // The 2 takes in the closing mark of the row element, so the copy inserted right behind it is a
  // complete row.
  const int kraj = xml.indexOf(QStringLiteral("/>"), zadnji) + 2;
  xml.insert(kraj, xml.mid(zadnji, kraj - zadnji));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(xml.toUtf8());
  f.close();
  // Marks the rows in the database so that they differ from the file. Without the mark a finished
  // import and one rolled back would leave the same rows.
  izvrsi(QStringLiteral("UPDATE Doprinosi SET VOP = 'pre'"));
  const QStringList sada = tabele();
  const IshodRazmene ishod = ImportDoprinosa(baza(), m_izvoz.path());
  EXPECT_FALSE(ishod.uspeh);
  EXPECT_TRUE(ishod.poruka.startsWith(QStringLiteral("Greška kod importa doprinosa: ")));
  EXPECT_EQ(tabele(), sada);
  // Confirms that the mark changed something, on which the comparison before it depends.
  EXPECT_NE(tabele(), pre);
}

// Every value is checked before anything is deleted: a rate that is no
// number or is missing, a code the code file lacks, an empty key or a key
// twice refuses the whole import, naming the row and the value, and the
// company's rates stay as they were.
TEST_P(RazmenaDoprinosa, AFileWithAnyInvalidValueIsRefusedBeforeAnythingChanges) {
  ASSERT_TRUE(ExportDoprinosa(baza(), m_izvoz.path()).uspeh);
  QFile f(fajl("Doprinosi.xml"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString izvorni = QString::fromUtf8(f.readAll());
  f.close();
  // The second row of the file, where each case changes one attribute.
  const int prvi = izvorni.indexOf(QStringLiteral("<z:row"));
  // The search starts one character further on, or it would find the first row again.
  const int drugi = izvorni.indexOf(QStringLiteral("<z:row"), prvi + 1);
  // This is the position before the closing mark, so an attribute added at the end of the cut text
  // still lies inside the element.
  const int kraj = izvorni.indexOf(QStringLiteral("/>"), drugi);
  ASSERT_GT(drugi, 0);
  // Returns a copy of the exported text with one attribute of the second row set to the given
  // value. The export itself is never altered, so the cases do not build on each other. The word
  // boundary in the pattern keeps a longer attribute name that ends in the same letters from
  // matching, and an attribute the row does not have is appended.
  const auto sa = [&](const QString& atribut, const QString& vrednost) {
    QString red = izvorni.mid(drugi, kraj - drugi);
    const QRegularExpression postojeci(QStringLiteral("\\b%1=\"[^\"]*\"").arg(atribut));
    const QString novi = QStringLiteral("%1=\"%2\"").arg(atribut, vrednost);
    if (red.contains(postojeci))
      red.replace(postojeci, novi);
    else
      red += u' ' + novi + u' ';
    QString xml = izvorni;
    xml.replace(drugi, kraj - drugi, red);
    return xml;
  };
  // The second row without its rate: the attribute left out, as a file
  // holds a missing value.
  QString bezStope = sa(QStringLiteral("Stopa"), QStringLiteral("x"));
  // The rate was first set to x so that the exact text to cut is known, whatever rate was
  // exported.
  bezStope.remove(QStringLiteral("Stopa=\"x\""));
  // No rate column in the schema at all.
  QString bezKolone = izvorni;
  {
    // The declaration and the attribute in every row both have to go, or the rows would still
    // carry a value for a column the schema no longer names.
    const int pocetak = bezKolone.indexOf(QStringLiteral("<s:AttributeType name=\"Stopa\""));
    ASSERT_GT(pocetak, 0);
    const int kolonaKraj = bezKolone.indexOf(QStringLiteral("</s:AttributeType>"), pocetak) + 18;
    bezKolone.remove(pocetak, kolonaKraj - pocetak);
    bezKolone.remove(QRegularExpression(QStringLiteral("\\bStopa=\"[^\"]*\"")));
  }
  struct Slucaj {
    QString xml;
    const char* uPoruci;
  };
  // An attribute left out and an empty one are different faults: the first is reported as no
  // value, the second as the invalid value "". A decimal comma is refused, and so is 1e20 as an
  // amount though it reads as a number. The last case puts a copy of row 1 before the old row 2,
  // so the same key stands in rows 1 and 2.
  const Slucaj slucajevi[] = {
      {bezStope, "red 2: nema vrednosti u koloni Stopa"},
      {bezKolone, "nema kolone Stopa"},
      {sa(QStringLiteral("Doprinos"), QStringLiteral("777")),
       "red 2: doprinos 777 nije u šifarniku doprinosa (DoprinosiSifre.xml)"},
      {sa(QStringLiteral("Stopa"), QStringLiteral("abc")), "red 2: neispravna vrednost \"abc\" u koloni Stopa"},
      {sa(QStringLiteral("Stopa"), QStringLiteral("15,5")), "red 2: neispravna vrednost \"15,5\" u koloni Stopa"},
      {sa(QStringLiteral("Stopa"), QString()), "red 2: neispravna vrednost \"\" u koloni Stopa"},
      {sa(QStringLiteral("Iznos"), QStringLiteral("1e20")), "\"1e20\" u koloni Iznos"},
      // Numbers a rate in percent cannot mean.
      {sa(QStringLiteral("Stopa"), QStringLiteral("1e3")), "red 2: stopa \"1e3\" u koloni Stopa nije između 0 i 100"},
      {sa(QStringLiteral("Stopa"), QStringLiteral("-5.5")), "red 2: stopa \"-5.5\" u koloni Stopa nije između 0 i 100"},
      {sa(QStringLiteral("Stopa"), QStringLiteral("100.0001")), "stopa \"100.0001\" u koloni Stopa"},
      {sa(QStringLiteral("Opstina"), QStringLiteral(" ")), "red 2: neispravna vrednost \" \" u koloni Opstina"},
      {izvorni.left(drugi) + izvorni.mid(prvi, drugi - prvi) + izvorni.mid(drugi), "u redovima 1 i 2"},
  };
  // As in the rollback test, the mark makes the stored rows differ from those in the file, so any
  // import that wrote something would show.
  izvrsi(QStringLiteral("UPDATE Doprinosi SET VOP = 'pre'"));
  const QStringList pre = tabele();
  // One snapshot serves every case because none of them may change anything. Doprinosi.xml is
  // written anew each time, and DoprinosiSifre.xml stays as exported.
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.uPoruci);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(s.xml.toUtf8());
    f.close();
    const IshodRazmene ishod = ImportDoprinosa(baza(), m_izvoz.path());
    EXPECT_FALSE(ishod.uspeh);
    EXPECT_TRUE(ishod.poruka.contains(QString::fromUtf8(s.uPoruci))) << ishod.poruka.toStdString();
    // The message names the faulty file in every case, even where it also mentions the codes file.
    EXPECT_TRUE(ishod.poruka.contains(QStringLiteral("Doprinosi.xml"))) << ishod.poruka.toStdString();
    EXPECT_EQ(tabele(), pre);
  }

  // A sound rate goes in as a number, which the rates' readers take.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // The leading space is accepted and must not reach the table as part of the value: the query
  // after the import compares with a number and expects exactly the one changed row.
  f.write(sa(QStringLiteral("Stopa"), QStringLiteral(" 15.5")).toUtf8());
  f.close();
  const IshodRazmene ishod = ImportDoprinosa(baza(), m_izvoz.path());
  ASSERT_TRUE(ishod.uspeh) << ishod.poruka.toStdString();
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Doprinosi WHERE Stopa = 15.5")).toInt(), 1);
  // The ends of the range are rates.
  for (const char* stopa : {"0", "100"}) {
    // Both limits are accepted, against the refused -5.5 and 100.0001 above.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(sa(QStringLiteral("Stopa"), QLatin1String(stopa)).toUtf8());
    f.close();
    EXPECT_TRUE(ImportDoprinosa(baza(), m_izvoz.path()).uspeh) << stopa;
  }
}

ORSEK_ON_EVERY_DATABASE(RazmenaDoprinosa);

}  // namespace
}  // namespace orsek::test
