/*
 * Checks how report definitions are read: first the conversion of a written length to twips, then
 * the reading of a file of reports. The second test writes variants of one two-report text to a
 * temporary folder and loads each with two readers, one given the path alone and one given a
 * report's name as well. Reading the whole file is the yardstick: the reader by name must agree
 * with it on success, error, description, names and a summary of each report.
 */
#include "presentation/report/CitacDefinicija.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace orsek {
namespace {

TEST(CitacDefinicija, LengthsAreReadInTwipsWithOrWithoutAUnit) {
  struct Slucaj {
    const char* tekst;
    std::optional<double> tvipa;
  };
  // An inch is 1440 twips, so 10mm is 1440 / 2.54, about 566.93, and 12pt is 12 * 20 = 240. Spaces
  // around the number or before the unit are accepted, and so is a unit in capitals. An empty text
  // or an unknown unit gives no value, which is different from the 0 that "0" gives.
  const Slucaj slucajevi[] = {
      {"4950", 4950},
      {" 250 ", 250},
      {"0100", 100},
      {"0", 0},
      {"123456789", 123456789},
      {"1234567890", 1234567890},
      {"-100", -100},
      {"2.5", 2.5},
      {"10mm", 1440.0 / 2.54},
      {"1 IN", 1440},
      {"12pt", 240},
      {"", std::nullopt},
      {"12px", std::nullopt},
      {"1 2", std::nullopt},
      {"abc", std::nullopt},
  };
  for (const Slucaj& s : slucajevi) {
    const auto v = duzinaUTvipima(QString::fromLatin1(s.tekst));
    // Stops the test on a mismatch, so that below a value read implies an expected one to
    // dereference.
    ASSERT_EQ(v.has_value(), s.tvipa.has_value()) << s.tekst;
    if (v) {
      EXPECT_DOUBLE_EQ(*v, *s.tvipa) << s.tekst;
    }
  }
}

// Two reports, with the texts a plain scan could take for a report's bounds:
// an element in a comment, and a closing tag in a query's character data.
constexpr const char* kDvaIzvestaja = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- <Report name="Komentar"> is no report -->
<Reports>
  <Report name="Prvi" title="Prvi &amp; jedini">
    <Data><Sql><![CDATA[SELECT '</Report>' AS Tekst]]></Sql></Data>
    <Section type="Detail" height="300"><Field left="0" top="0" width="900" height="300" expr="Tekst"/></Section>
  </Report>
  <!-- </Report> -->
  <Report name='Drugi'>
    <Section type="Detail" height="200"><Text left="0" top="0" width="900" height="200">Č</Text></Section>
  </Report>
</Reports>
)";

// What a report's reading should agree on, whichever way it was read.
struct Sazetak {
  QString naslov, upit, tekst;
  double visina = 0;
  size_t polja = 0;
  bool operator==(const Sazetak&) const = default;
};

// The count of fields is kept beside the first text, since a section without fields and a first
// field without text both give an empty string.
std::optional<Sazetak> sazetak(CitacDefinicija& citac, const QString& ime) {
  const auto d = citac.izvestaj(ime);
  if (!d) return std::nullopt;
  return Sazetak{d->naslov, d->upit, d->detalj.polja.empty() ? QString() : d->detalj.polja[0].tekst, d->detalj.visina,
                 d->detalj.polja.size()};
}

TEST(CitacDefinicija, AReportOpenedByNameIsReadFromItsOwnPartAsTheWholeFileWouldGiveIt) {
  QTemporaryDir folder;
  // The file is closed when the lambda returns, so its bytes are on disk before a reader opens the
  // path.
  const auto fajl = [&folder](const char* ime, const QByteArray& tekst) {
    const QString putanja = folder.filePath(QString::fromLatin1(ime));
    QFile f(putanja);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(tekst);
    return putanja;
  };
  const QByteArray dva(kDvaIzvestaja);
  // Works on a copy, because replace changes the array in place. The pattern with "><Text" matches
  // only the section of the second report, so the first stays well formed.
  const QByteArray drugiLos = QByteArray(dva).replace("height=\"200\"><Text", "height=\"abc\"><Text");
  struct Slucaj {
    const char* opis;
    QString putanja;
    QString prvi;
  };
  const Slucaj slucajevi[] = {
      {"both reports", fajl("dva.xml", dva), QStringLiteral("prvi")},
      {"the second first", fajl("dva2.xml", dva), QStringLiteral("Drugi")},
      {"another encoding, read whole", fajl("latin.xml", QByteArray(dva).replace("UTF-8", "ISO-8859-2")),
       QStringLiteral("Prvi")},
      {"a name the file lacks, read whole", fajl("dva3.xml", dva), QStringLiteral("Nema")},
      {"the report asked for is malformed", fajl("los1.xml", drugiLos), QStringLiteral("Drugi")},
      {"the file is not closed", fajl("otvoren.xml", dva.left(dva.indexOf("</Reports>"))), QStringLiteral("Prvi")},
      {"no file", folder.filePath(QStringLiteral("nema.xml")), QStringLiteral("Prvi")},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    CitacDefinicija celo;
    CitacDefinicija poDelovima;
    const bool ok = celo.ucitaj(s.putanja);
    ASSERT_EQ(poDelovima.ucitaj(s.putanja, s.prvi), ok);
    // Compared for refused files too: both ways must fail with the same error and description.
    EXPECT_EQ(poDelovima.greska(), celo.greska());
    EXPECT_EQ(poDelovima.opis(), celo.opis());
    if (!ok) continue;
    EXPECT_EQ(poDelovima.imena(), celo.imena());
    // Names in another letter case are looked up as well, and one that stands only in a comment,
    // so a report the reader was not opened for is also asked of it.
    for (const QString& ime : {s.prvi, QStringLiteral("PRVI"), QStringLiteral("drugi"), QStringLiteral("Komentar")}) {
      EXPECT_EQ(poDelovima.imaIzvestaj(ime), celo.imaIzvestaj(ime)) << ime.toStdString();
      EXPECT_EQ(sazetak(poDelovima, ime), sazetak(celo, ime)) << ime.toStdString();
    }
  }
  // A malformed report the window did not ask for no longer keeps it from
  // the one it asked for; asked for itself, it is a malformed file.
  const QString los = fajl("los2.xml", drugiLos);
  CitacDefinicija citac;
  EXPECT_FALSE(CitacDefinicija().ucitaj(los));
  ASSERT_TRUE(citac.ucitaj(los, QStringLiteral("Prvi")));
  // The closing tag inside the query must come back as text; taken for the report's end, it would
  // cut the query short.
  EXPECT_EQ(sazetak(citac, QStringLiteral("Prvi"))->upit, QStringLiteral("SELECT '</Report>' AS Tekst"));
  EXPECT_EQ(citac.imena(), QStringList({QStringLiteral("Prvi"), QStringLiteral("Drugi")}));
  // The name is listed above although its report cannot be read. Asking for it is what sets the
  // error checked next, so the order of these lines matters.
  EXPECT_FALSE(citac.izvestaj(QStringLiteral("Drugi")));
  EXPECT_EQ(citac.greska(), GreskaDefinicije::NeispravanFajl);
  EXPECT_FALSE(citac.imaIzvestaj(QStringLiteral("Drugi")));
}

}  // namespace
}  // namespace orsek
