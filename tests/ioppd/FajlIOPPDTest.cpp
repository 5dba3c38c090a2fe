// The IOPPD file for sending: the text file byte for byte against a golden
// file, the rows it refuses before writing, the replacement of an older file,
// and the workbook for a name ending in "xls".
#include "IOPPDTestPomoc.h"
#include "foundation/KodnaStrana.h"
#include "foundation/PitanjaKorisniku.h"
#include "ioppd/FajlIOPPD.h"
#include "ioppd/OsnoviIsplate.h"
#include "ioppd/OtvaranjeIOPPD.h"
#include "ioppd/RedIOPPD.h"
#include "ioppd/ZapisRedaIOPPD.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

// A file that cannot be opened reads as empty, the same as a file with no content.
QByteArray procitaj(const QString& putanja) {
  QFile f(putanja);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test starts with one header for May 2024 and adds its own rows under it. The opened month
// lives in m_podaci, so the reference that mesec() returns stays usable through the test.
class FajlIOPPDTest : public IOPPDBaza {
 protected:
  void SetUp() override {
    IOPPDBaza::SetUp();
    // A fatal failure in the base returns only from the base's own SetUp, so it has to be checked
    // here before the database is used.
    if (HasFatalFailure()) return;
    izvrsi(QStringLiteral("INSERT INTO IOPDobr (Godina, Mjesec, Broj) VALUES ('2024', '05', 1)"));
    // The table was just given its row, so the highest id is taken as this month's header.
    m_zaglavlje = vrednost(QStringLiteral("SELECT MAX(ZaglavljeID) FROM IOPDobr")).toInt();
  }

  /// A row of the month with its nine amounts (the file's fields 10 to 18).
  void red(const char* radnik, const QString& ime, int osnov, QDate od, QDate doDatuma,
           const std::array<const char*, 9>& iznosi, const QVariant& pib = QStringLiteral("1234567890123")) {
    // The row is stored in three steps: it is added with its name and period, then its amounts are
    // written, then its PIB is set by SQL.
    RedIOPPD r = redZaglavlja(m_zaglavlje, "2024", "05", radnik, osnov);
    r.PrezimeIIme = ime;
    // An invalid date is stored as null, so passing {} leaves that field of the line empty.
    r.PeriodOd = od.isValid() ? QVariant(od) : QVariant();
    r.PeriodDo = doDatuma.isValid() ? QVariant(doDatuma) : QVariant();
    ASSERT_TRUE(DodajRedIOPPD(db(), r)) << db().lastErrorText().toStdString();
    // The order here must follow the order of the amounts a test passes: the second one, such as
    // "16.10", lands in Porez. Swapping two entries would put amounts in the wrong columns.
    Money* polja[] = {&r.Bruto, &r.Porez,      &r.PIO,          &r.Zdravstvo, &r.Nezaposleni,
                      &r.PPIO,  &r.PZdravstvo, &r.PNezaposleni, &r.PFondRada};
    for (std::size_t i = 0; i < iznosi.size(); ++i) *polja[i] = m(iznosi[i]);
    ASSERT_TRUE(UpisiIznoseRedaIOPPD(db(), r));
    // The row is found by Radnik and OsnovID alone, so a test must not repeat that pair. An empty
    // QVariant clears the PIB.
    izvrsi(QStringLiteral("UPDATE IOPPD SET PIB = ? WHERE Radnik = ? AND OsnovID = ?"), {pib, r.Radnik, osnov});
  }

  // One person with two rows that split May: days 1 to 10 under 6 and days 11 to 31 under 1. Both
  // rows carry the same name, so a name the file refuses is reported twice.
  void primerIzUputstva(const QString& ime = QStringLiteral("Petrovic Ana")) {
    red("0001", ime, 6, QDate(2024, 5, 1), QDate(2024, 5, 10),
        {"200", "16.10", "30", "17", "1", "0", "0", "1", "0.40"});
    red("0001", ime, 1, QDate(2024, 5, 11), QDate(2024, 5, 31),
        {"1000", "80.50", "150", "85", "5", "0", "0", "5", "2"});
  }

  // Each call opens the month again, so call it after the rows are stored. A filter or sort has to
  // be set on the returned rows and used through that same reference.
  PodaciIOPPD& mesec() {
    EXPECT_TRUE(OtvoriIOPPD(db(), QStringLiteral("2024"), QStringLiteral("05"), m_podaci, PutanjaOsnovaIsplate(),
                            PorukomPrograma()));
    return m_podaci;
  }

  // These three values open every line of the file, as in "02999999,2024,05".
  const ZaglavljeFajlaIOPPD m_z{QStringLiteral("02999999"), QStringLiteral("2024"), QStringLiteral("05")};
  int m_zaglavlje = 0;
  PodaciIOPPD m_podaci;
  QTemporaryDir m_folder;
};

TEST_P(FajlIOPPDTest, TheMonthsFileMatchesTheGoldenFileByteForByte) {
  primerIzUputstva();
  const QString putanja = m_folder.filePath(QStringLiteral("ioppd.csv"));
  // An older, longer file of the same name is replaced whole.
  {
    // The inner block closes the file, so its 2000 bytes are written out before the save replaces
    // them.
    QFile stari(putanja);
    ASSERT_TRUE(stari.open(QIODevice::WriteOnly));
    stari.write(QByteArray(2000, 'x'));
  }
  QString greska;
  ASSERT_TRUE(SnimiIOPPDFajl(putanja, mesec().redovi, m_z, greska)) << greska.toStdString();
  // The comparison covers separators, line ends and encoding too, so any change of format needs a
  // new golden file.
  EXPECT_EQ(procitaj(putanja), procitaj(QStringLiteral(ORSEK_IOPPD_ZLATNI "/IOPPD-2024-05.csv")));
}

TEST_P(FajlIOPPDTest, NamesAreWrittenInWindows1250AndEmptyFieldsKeepTheirPlace) {
  // This row has no dates and no PIB, and the expected line keeps a comma for each of them. The
  // amount -12.5 is written with two decimals, as -12.50.
  red("0002", QStringLiteral("Đurović Čedomir"), 1, {}, {}, {"-12.5", "0", "0", "0", "0", "0", "0", "0", "0"},
      QVariant());
  red("0003", QStringLiteral("Šćekić Žana"), 1, QDate(2024, 5, 1), QDate(2024, 5, 31),
      {"0", "0", "0", "0", "0", "0", "0", "0", "0"});
  QString greska;
  const std::optional<QByteArray> bajtovi = TekstFajlaIOPPD(mesec().redovi, m_z, greska);
  ASSERT_TRUE(bajtovi) << greska.toStdString();
  // Splitting at the line feed leaves the carriage return on each line, which is why the expected
  // texts end in \r.
  const QList<QByteArray> linije = bajtovi->split('\n');
  ASSERT_EQ(linije.size(), 4);  // three lines and the empty rest after the last CRLF
  EXPECT_EQ(linije[0],
            *uWindows1250(QStringLiteral(
                "02999999,2024,05,D,,Đurović Čedomir,1,,,-12.50,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00\r")));
  EXPECT_EQ(linije[1], *uWindows1250(QStringLiteral("02999999,2024,05,D,1234567890123,Šćekić Žana,1,01.05.2024,"
                                                    "31.05.2024,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00\r")));
  // The closing Z line sums the amounts, here -12.50 and 0, and leaves the five personal and
  // period fields empty.
  EXPECT_EQ(linije[2], QByteArray("02999999,2024,05,Z,,,,,,-12.50,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00\r"));
  EXPECT_TRUE(linije[3].isEmpty());
  // The letters take their Windows-1250 bytes: Đ D0, ć E6, Č C8, Š 8A, ž 9E.
  EXPECT_TRUE(
      linije[0].contains("\xD0urovi\xE6 \xC8"
                         "edomir"));
  // The literals are split because a hex escape runs on through following hex digits: the "e"
  // after \xE6 and the "a" after \x8E would otherwise become part of the escape.
  EXPECT_TRUE(
      linije[1].contains("\x8A\xE6"
                         "eki\xE6 \x8E"
                         "ana"));
}

TEST_P(FajlIOPPDTest, ANameTheFileCannotCarryIsReportedAndNothingIsWritten) {
  struct Slucaj {
    const char* opis;
    QString ime;
  } slucajevi[] = {{"a comma", QStringLiteral("Petrović, Ana")},
                   {"Cyrillic", QStringLiteral("Петровић Ана")},
                   {"a line break", QStringLiteral("Petrović\r\nAna")}};
  for (const Slucaj& s : slucajevi) {
    // The rows of the previous name are removed so that numbering starts again at 1; the month's
    // header stays.
    izvrsi(QStringLiteral("DELETE FROM IOPPD"));
    primerIzUputstva(s.ime);
    const QString putanja = m_folder.filePath(QStringLiteral("stari.csv"));
    {
      QFile stari(putanja);
      ASSERT_TRUE(stari.open(QIODevice::WriteOnly));
      stari.write("stari sadrzaj");
    }
    QString greska;
    EXPECT_FALSE(SnimiIOPPDFajl(putanja, mesec().redovi, m_z, greska)) << s.opis;
    // The refusal has to come before the file is opened for writing, or the older content would
    // already be lost.
    EXPECT_EQ(procitaj(putanja), QByteArray("stari sadrzaj")) << s.opis;
    // All bad rows are reported at once, not just the first. The blank after the number keeps "Red
    // 1 " from matching a row such as 10.
    EXPECT_TRUE(greska.contains(QStringLiteral("Red 1 ")) && greska.contains(QStringLiteral("Red 2 ")))
        << s.opis << ": " << greska.toStdString();
    EXPECT_TRUE(greska.contains(s.ime)) << s.opis;
  }
}

TEST_P(FajlIOPPDTest, OnlyTheRefusedRowsAreNamed) {
  red("0001", QStringLiteral("Đurović Čedomir"), 1, {}, {}, {"1", "0", "0", "0", "0", "0", "0", "0", "0"});
  red("0002", QStringLiteral("Petrović, Ana"), 1, {}, {}, {"1", "0", "0", "0", "0", "0", "0", "0", "0"});
  red("0003", QStringLiteral("Šćekić Žana"), 1, {}, {}, {"1", "0", "0", "0", "0", "0", "0", "0", "0"});
  QString greska;
  EXPECT_FALSE(TekstFajlaIOPPD(mesec().redovi, m_z, greska));
  // The number is the row's place in the list, so the middle of three rows is Red 2. The reason
  // comes last; here it is the comma, which would split the name into two fields.
  EXPECT_EQ(greska, QStringLiteral("Podaci nisu snimljeni. Ovi podaci se ne mogu upisati u fajl:\n"
                                   "Red 2 (1234567890123 Petrović, Ana): zarez"));
}

TEST_P(FajlIOPPDTest, TheFileHoldsTheRowsTheWindowShowsInItsOrder) {
  red("0001", QStringLiteral("Prvi Radnik"), 1, QDate(2024, 5, 1), QDate(2024, 5, 31),
      {"100", "1", "0", "0", "0", "0", "0", "0", "0"});
  red("0002", QStringLiteral("Drugi Radnik"), 1, QDate(2024, 5, 2), QDate(2024, 5, 30),
      {"200", "2", "0", "0", "0", "0", "0", "0", "0"});
  red("0003", QStringLiteral("Treći Radnik"), 1, QDate(2024, 5, 3), QDate(2024, 5, 29),
      {"300", "3", "0", "0", "0", "0", "0", "0", "0"});
  // Two of the three rows get status 2, so the first worker must be missing from both the lines
  // and the total.
  izvrsi(QStringLiteral("UPDATE IOPPD SET Status = 2 WHERE Radnik <> '0001'"));
  Recordset& rs = mesec().redovi;
  // The window's choice of the sent rows, shown last first.
  rs.setFilter([](const RecordView& r) { return r.value(u"Status").toInt() == 2; });
  // True asks for descending order, so 0003 comes before 0002.
  rs.sort({{QStringLiteral("Radnik"), true}});
  QString greska;
  const std::optional<QByteArray> bajtovi = TekstFajlaIOPPD(rs, m_z, greska);
  ASSERT_TRUE(bajtovi) << greska.toStdString();
  // The total follows the filter: 300 + 200 gives 500.00 and 3 + 2 gives 5.00, without the first
  // worker's 100 and 1.
  EXPECT_EQ(*bajtovi, *uWindows1250(QStringLiteral(
                          "02999999,2024,05,D,1234567890123,Treći Radnik,1,03.05.2024,29.05.2024,"
                          "300.00,3.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00\r\n"
                          "02999999,2024,05,D,1234567890123,Drugi Radnik,1,02.05.2024,30.05.2024,"
                          "200.00,2.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00\r\n"
                          "02999999,2024,05,Z,,,,,,500.00,5.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00\r\n")));
}

TEST_P(FajlIOPPDTest, OnlyANameEndingInLowerCaseXlsGetsTheWorkbook) {
  for (const char* ime : {"a.xls", "IOPPD - 2024-05 - Firma.xls"})
    EXPECT_TRUE(JeExcelImeIOPPD(QString::fromLatin1(ime)));
  // The match is on letter case and on the very end of the name, so "a.xlsx" does not count
  // although it contains "xls".
  for (const char* ime : {"a.XLS", "a.Xls", "a.csv", "a.xlsx", ""})
    EXPECT_FALSE(JeExcelImeIOPPD(QString::fromLatin1(ime)));

  // The comma that the text file refuses is accepted here, since a workbook keeps each value in
  // its own cell.
  primerIzUputstva(QStringLiteral("Petrović, Ana"));
  const QString putanja = m_folder.filePath(QStringLiteral("ioppd.xls"));
  QString greska;
  ASSERT_TRUE(SnimiIOPPDExcel(putanja, mesec().redovi, m_z, greska)) << greska.toStdString();
  const QByteArray sadrzaj = procitaj(putanja);
  // Office Open XML files are zip archives, which begin with "PK", so the content is of that
  // format although the name ends in xls.
  EXPECT_TRUE(sadrzaj.startsWith("PK")) << "an Office Open XML workbook";
  // The mask keeps only the read rights of the group and of others, and both must be off, because
  // the workbook holds names and pay.
  EXPECT_EQ(QFile(putanja).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
            QFileDevice::Permissions());
}

// Without this the parameterized tests above would have no database to run on.
ORSEK_ON_EVERY_DATABASE(FajlIOPPDTest);

}  // namespace
}  // namespace orsek::test
