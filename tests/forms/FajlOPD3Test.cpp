// The OPD3 filing file: its bytes against a golden file (also under a locale
// with a decimal comma), the texts it refuses, the workbook variant.
#include "OPD23TestPomoc.h"

#include "forms/FajlOPD3.h"
#include "forms/GodisnjaPopuna.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

namespace orsek::test {
namespace {

// A file that cannot be opened gives the same empty array as an empty file, so callers must rule
// that out before comparing.
QByteArray procitaj(const QString& putanja) {
  QFile f(putanja);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class FajlOPD3Test : public OPD23Test {
 protected:
  void SetUp() override {
    OPD23Test::SetUp();
    // Two rows of half a cent each: 0.01 per line, 0.01 (not 0.02) in total.
    red("0001", "Petrović Ana", "1234567890123", QDate(2024, 1, 1), QDate(2024, 12, 31),
        {"0.005", "1234567.891", "-12.345", "100", "50.5", "5"});
    // The missing start date and the letters beyond ASCII put an empty period field and the file's
    // encoding under test.
    red("0002", "Šćekić Đorđe", "2234567890123", QVariant(), QDate(2024, 6, 30),
        {"0.005", "1000", "0", "0", "0", "0.125"});
    // This row belongs to 2023 and must not show up in the file for 2024.
    red("0003", "Drugi Godina", "3", QDate(2023, 1, 1), QDate(2023, 1, 31), {"1", "1", "1", "1", "1", "1"}, "2023");
  }

  // `iznosi` follows the column order of the INSERT: UBruto, Bruto, UPorez, PIO, Zdravstvo,
  // Nezaposleni.
  void red(const char* radnik, const char* ime, const char* jmbg, const QVariant& od, const QVariant& kraj,
           std::array<const char*, 6> iznosi, const char* godina = "2024") {
    izvrsi(QStringLiteral("INSERT INTO OPD23 (Godina, Radnik, ImeiPrezime, JMBG, PeriodOd, PeriodDo, UBruto, Bruto, "
                          "UPorez, PIO, Zdravstvo, Nezaposleni) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {QString::fromLatin1(godina), QString::fromLatin1(radnik), QString::fromUtf8(ime), QString::fromLatin1(jmbg),
            od, kraj, m(iznosi[0]), m(iznosi[1]), m(iznosi[2]), m(iznosi[3]), m(iznosi[4]), m(iznosi[5])});
  }

  // EXPECT is used because an ASSERT cannot return from a function with a result.
  Recordset godina2024() {
    Recordset rs;
    EXPECT_TRUE(OtvoriGodinuOPD23(db(), rs, QStringLiteral("2024"))) << db().lastErrorText().toStdString();
    return rs;
  }

  const ZaglavljeFajlaOPD3 m_z{QStringLiteral("02001234"), QStringLiteral("2024")};
};

TEST_P(FajlOPD3Test, TheFileMatchesItsGoldenFileByteForByteInAnyLocale) {
  const QByteArray zlatni = procitaj(QStringLiteral(ORSEK_FORMS_ZLATNI "/OPD3-2024.csv"));
  ASSERT_FALSE(zlatni.isEmpty());
  // A default-constructed QLocale copies the current default, which is put back after the loop so
  // later tests do not run under the German one.
  const QLocale stari;
  // In the German locale a number formatted by locale would become "0,01", and its comma would
  // also split the field in two.
  for (const QLocale& l : {QLocale(QLocale::C), QLocale(QLocale::German, QLocale::Germany)}) {
    QLocale::setDefault(l);
    Recordset rs = godina2024();
    QTemporaryDir folder;
    const QString putanja = folder.filePath(QStringLiteral("OPD3.csv"));
    // An older, longer file of the name leaves nothing behind.
    QFile staro(putanja);
    ASSERT_TRUE(staro.open(QIODevice::WriteOnly));
    // If the file were overwritten without being truncated, the tail of these 4096 bytes would
    // remain and the comparison would fail.
    staro.write(QByteArray(4096, 'x'));
    staro.close();
    QString greska;
    ASSERT_TRUE(SnimiOPD3Fajl(putanja, rs, m_z, greska)) << greska.toStdString();
    EXPECT_EQ(procitaj(putanja), zlatni) << l.name().toStdString();
  }
  QLocale::setDefault(stari);
  // 13 fields per employee line, 14 in the total line.
  const QList<QByteArray> linije = zlatni.split('\n');
  // Two employee lines, the total line and the empty piece after the final line break make 4. The
  // total line ends in ",\r": its 14th field is empty and the lines end in CR LF.
  ASSERT_EQ(linije.size(), 4);
  EXPECT_EQ(linije[0].count(',') + 1, 13);
  EXPECT_EQ(linije[2].count(',') + 1, 14);
  EXPECT_TRUE(linije[2].endsWith(",\r"));
}

TEST_P(FajlOPD3Test, ATextTheFileCannotCarryIsRefusedAndNothingIsWritten) {
  // Each text breaks the format in its own way: a comma would add a field, a line break would add
  // a line, and the Cyrillic letters are not in the file's code page. `razlog` is the part of the
  // message that names the cause.
  const struct {
    const char* ime;
    const char* razlog;
  } slucajevi[] = {{"Petrović, Ana", "zarez"}, {"Petrović\nAna", "prelom reda"}, {"Петровић Ана", "kodna strana"}};
  for (const auto& s : slucajevi) {
    // Employee 0002 is the second row of the year, hence "Red 2" in the message. Each case
    // overwrites the previous name, so just one fault is present at a time.
    izvrsi(QStringLiteral("UPDATE OPD23 SET ImeiPrezime = ? WHERE Radnik = '0002'"), {QString::fromUtf8(s.ime)});
    Recordset rs = godina2024();
    QTemporaryDir folder;
    const QString putanja = folder.filePath(QStringLiteral("OPD3.csv"));
    QString greska;
    EXPECT_FALSE(SnimiOPD3Fajl(putanja, rs, m_z, greska)) << s.ime;
    EXPECT_TRUE(greska.contains(QStringLiteral("Red 2"))) << greska.toStdString();
    EXPECT_TRUE(greska.contains(QString::fromLatin1(s.razlog))) << greska.toStdString();
    EXPECT_FALSE(greska.contains(QStringLiteral("Red 1"))) << greska.toStdString();
    // The fault sits in the second row, so a writer that saved lines as it went would already have
    // left the first one on disk.
    EXPECT_FALSE(QFile::exists(putanja));
  }
}

TEST_P(FajlOPD3Test, ANameEndingInXlsInAnyCaseGetsTheWorkbook) {
  // Only the exact ending counts: "OPD3.xlsx" contains ".xls" but does not end in it.
  for (const auto& [ime, excel] : {std::pair{"OPD3.xls", true}, std::pair{"OPD3.XLS", true},
                                   std::pair{"OPD3.xlsx", false}, std::pair{"OPD3.csv", false}})
    EXPECT_EQ(JeExcelImeOPD3(QString::fromLatin1(ime)), excel) << ime;
  Recordset rs = godina2024();
  QTemporaryDir folder;
  const QString putanja = folder.filePath(QStringLiteral("OPD3.xls"));
  QString greska;
  ASSERT_TRUE(SnimiOPD3Excel(putanja, rs, m_z, greska)) << greska.toStdString();
  // "PK" opens a ZIP container, so the workbook is a zipped format in spite of its .xls name.
  EXPECT_TRUE(procitaj(putanja).startsWith("PK"));
  // Neither the group nor others may read the workbook, which holds names, personal numbers and
  // pay.
  EXPECT_EQ(QFile::permissions(putanja) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
            QFileDevice::Permissions());
}

ORSEK_ON_EVERY_DATABASE(FajlOPD3Test);

}  // namespace
}  // namespace orsek::test
