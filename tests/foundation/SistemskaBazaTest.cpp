#include "foundation/SistemskaBaza.h"

#include "foundation/Connection.h"
#include "foundation/Poruka.h"

#include "SistemskaBazaFixture.h"

#include <QFile>

#include <vector>

namespace orsek {
namespace {

using test::lokalno;
using test::str;

const QString kRadnaStanica = QStringLiteral("Vrk ProBaza");

QString sisBaza() {
  return LokalIni(QStringLiteral("GET"), kRadnaStanica, QStringLiteral("SisBaza"));
}

void pisi(const QString& putanja, const QByteArray& sadrzaj) {
  QFile f(putanja);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(sadrzaj);
}

// ---------------------------------------------------------------------------
// GetVrkSysConnString: what is asked, tested and stored.

struct PitanjeSlucaj {
  const char* opis;
  const char* sacuvano;  ///< SisBaza before the call
  int tip;               ///< the answer to the kind question
  const char* unos;      ///< the answer in the input box
  const char* rezultat;
  const char* posle;  ///< SisBaza after the call
  int pitanja;        ///< how many kind questions were asked
  bool poruka;        ///< the "cannot open" message was shown
  bool log;           ///< the failure went to the error log
};

class GetVrkSysConnStringTest : public ::testing::TestWithParam<PitanjeSlucaj> {
 protected:
  void SetUp() override {
    test::resetujGlobaleIzbora();
    m_folderi = std::make_unique<test::PrivatniFolderi>();
    test::clearRecordedMessages();
    Connection nova(QStringLiteral("Provider=SQLite;Data Source=") + m_folderi->podaci() + QStringLiteral("/sys.db"));
    ASSERT_TRUE(nova.open(OpenMode::CreateIfMissing));
    pisi(m_folderi->podaci() + QStringLiteral("/ostecena.db"), QByteArray(4096, 'x'));
  }
  void TearDown() override {
    test::resetujGlobaleIzbora();
    m_folderi.reset();
    test::clearRecordedMessages();
  }
  // Puts the test's folders into a case's text.
  QString tekst(const char* t) const {
    return QString::fromUtf8(t).replace(QStringLiteral("{podaci}"), m_folderi->podaci());
  }
  std::unique_ptr<test::PrivatniFolderi> m_folderi;
};

TEST_P(GetVrkSysConnStringTest, AsksTestsAndStoresAsTheWorkstationNeeds) {
  const PitanjeSlucaj& c = GetParam();
  if (*c.sacuvano != '\0')
    LokalIni(QStringLiteral("WRITE"), kRadnaStanica, QStringLiteral("SisBaza"), tekst(c.sacuvano));
  int pitanja = 0;
  QString predlog;
  PitanjaSistemskeBaze odgovori;
  odgovori.tipBaze = [&] {
    ++pitanja;
    return c.tip;
  };
  odgovori.konekcija = [&](const QString& p) {
    predlog = p;
    return tekst(c.unos);
  };

  EXPECT_EQ(str(GetVrkSysConnString(odgovori)), str(tekst(c.rezultat)));
  EXPECT_EQ(str(sisBaza()), str(tekst(c.posle)));
  EXPECT_EQ(pitanja, c.pitanja);
  if (pitanja > 0 && c.tip != vbCancel) {
    EXPECT_EQ(str(predlog), c.tip == vbNo ? "Provider=PostgreSQL;Data Source=SERVER;Initial Catalog=VrkSys"
                                          : str(tekst("Provider=SQLite;Data source={podaci}/VRKSys.db")));
  }
  const auto& poruke = test::recordedMessages();
  EXPECT_EQ(poruke.size(), c.poruka ? 1u : 0u);
  if (c.poruka && !poruke.empty()) {
    EXPECT_EQ(poruke[0].icon, MessageIcon::Critical);
    EXPECT_EQ(str(poruke[0].text), "Nije moguće otvoriti sistemsku bazu podataka.");
  }
  EXPECT_EQ(m_folderi->log().contains(QLatin1String("GetVrkSysConnString")), c.log);
  EXPECT_FALSE(sisBaza().contains(QLatin1String("tajna"))) << "no password in the settings file";
}

const char* const kDobra = "Provider=SQLite;Data Source={podaci}/sys.db";
const char* const kNema = "Provider=SQLite;Data Source={podaci}/nema.db";

INSTANTIATE_TEST_SUITE_P(
    Cases, GetVrkSysConnStringTest,
    ::testing::Values(PitanjeSlucaj{"NoneStored", "N", vbYes, "", "", "N", 0, false, false},
                      PitanjeSlucaj{"CancelledKind", "", vbCancel, "", "", "N", 1, false, false},
                      PitanjeSlucaj{"AnsweredNo", "", vbYes, "no", "", "N", 1, false, false},
                      PitanjeSlucaj{"CancelledBox", "", vbNo, "", "", "N", 1, false, false},
                      PitanjeSlucaj{"TypedAndOpens", "", vbYes, kDobra, kDobra, kDobra, 1, false, false},
                      PitanjeSlucaj{"TypedWithPassword", "", vbYes,
                                    "Provider=SQLite;Data Source={podaci}/sys.db;Password=tajna", kDobra, kDobra, 1,
                                    false, false},
                      PitanjeSlucaj{"TypedDoesNotOpen", "", vbYes, kNema, "", "", 1, true, false},
                      PitanjeSlucaj{"TypedDamaged", "", vbYes, "Provider=SQLite;Data Source={podaci}/ostecena.db", "",
                                    "", 1, false, true},
                      PitanjeSlucaj{"StoredOpens", kDobra, vbCancel, "", kDobra, kDobra, 0, false, false},
                      PitanjeSlucaj{"StoredDoesNotOpen", kNema, vbCancel, "", "", kNema, 0, true, false}),
    [](const ::testing::TestParamInfo<PitanjeSlucaj>& info) { return std::string(info.param.opis); });

TEST(GetVrkSysConnString, LeavesTheTestedConnectionClosed) {
  test::resetujGlobaleIzbora();
  test::PrivatniFolderi folderi;
  const QString dobra = QStringLiteral("Provider=SQLite;Data Source=") + folderi.podaci() + QStringLiteral("/sys.db");
  Connection nova(dobra);
  ASSERT_TRUE(nova.open(OpenMode::CreateIfMissing));
  LokalIni(QStringLiteral("WRITE"), kRadnaStanica, QStringLiteral("SisBaza"), dobra);
  EXPECT_EQ(str(GetVrkSysConnString({})), str(dobra));
  ASSERT_TRUE(gSysKonekcija);
  EXPECT_FALSE(gSysKonekcija->isOpen());
  test::resetujGlobaleIzbora();
}

// ---------------------------------------------------------------------------
// KonekcijaZaGodinu: a year's database from table Godine and the provider parts.

struct GodinaSlucaj {
  const char* opis;
  const char* baza;       ///< Godine.Baza; nullptr for no row
  const char* konekcija;  ///< Godine.Konekcija
  const char* jet;        ///< the data-folder KonekcijaJET
  const char* sql;        ///< the data-folder KonekcijaSQL
  const char* rezultat;
};

class KonekcijaZaGodinuTest : public test::SistemskaBazaTest {
 protected:
  void SetUp() override {
    SistemskaBazaTest::SetUp();
    QString greska;
    const QString fajl = test::newDatabase(DbKind::Embedded, folder(), greska);
    ASSERT_FALSE(fajl.isEmpty()) << str(greska);
    m_fajl = ConnectionString(fajl).dataSource();
    const ConnectionString server(test::newDatabase(DbKind::Server, folder(), greska));
    ASSERT_FALSE(server.catalog().isEmpty()) << str(greska);
    m_katalog = server.catalog();
    m_server = server.dataSource();
    napraviFirme({{"A1", "Alfa", "Bar", "", true}});
    gSysKonekcijaString = connectionString();
    gImeSQLServera = m_server;
  }
  QString tekst(const char* t) const {
    return QString::fromUtf8(t)
        .replace(QStringLiteral("{fajl}"), m_fajl)
        .replace(QStringLiteral("{katalog}"), m_katalog)
        .replace(QStringLiteral("{server}"), m_server)
        .replace(QStringLiteral("{podaci}"), podaci());
  }
  QString m_fajl;
  QString m_katalog;
  QString m_server;
};

TEST_P(KonekcijaZaGodinuTest, ComposesAndTestsTheYearsConnection) {
  const std::vector<GodinaSlucaj> slucajevi = {
      {"a file", "{fajl}", nullptr, "", "", "Provider=SQLite;Data source={fajl};"},
      {"a file, provider from settings", "{fajl}", "User ID=x", "Provider=SQLite;", "Provider=PostgreSQL;",
       "Provider=SQLite;Data source={fajl};"},
      {"a catalog on the last server", "{katalog}", nullptr, "", "Provider=PostgreSQL;User ID=orsek;",
       "Provider=PostgreSQL;User ID=orsek;Data source={server};Initial Catalog={katalog}"},
      {"the year's own part, its password left out", "{server};Initial Catalog={katalog}",
       "Provider=PostgreSQL;user id=orsek;Password=tajna", "", "Provider=PostgreSQL;",
       "Provider=PostgreSQL;User ID=orsek;Data source={server};Initial Catalog={katalog}"},
      {"a short own part is ignored", "", "a=1", "",
       "Provider=PostgreSQL;User ID=orsek;Data Source={server};Initial Catalog={katalog};",
       "Provider=PostgreSQL;User ID=orsek;Data Source={server};Initial Catalog={katalog};"},
      {"no row: the provider part alone", nullptr, nullptr, "",
       "Provider=PostgreSQL;User ID=orsek;Data Source={server};Initial Catalog={katalog};",
       "Provider=PostgreSQL;User ID=orsek;Data Source={server};Initial Catalog={katalog};"},
      {"no row and no provider parts", nullptr, nullptr, "", "", ""},
      {"a file that is not there", "{podaci}/nema.db", nullptr, "", "", ""},
  };
  int godina = 2001;
  for (const GodinaSlucaj& c : slucajevi) {
    const QString g = QString::number(++godina);
    if (c.baza != nullptr) {
      dodajGodinu(QStringLiteral("A1"), g, tekst(c.baza), c.konekcija == nullptr ? QString() : tekst(c.konekcija));
    }
    pisi(podaci() + QStringLiteral("/vrk.ini"),
         ("[OrsekBaza]\nKonekcijaJET=" + tekst(c.jet) + "\nKonekcijaSQL=" + tekst(c.sql) + "\n").toUtf8());
    const QString rezultat = KonekcijaZaGodinu(QStringLiteral("A1"), g);
    EXPECT_EQ(str(rezultat), str(tekst(c.rezultat))) << c.opis;
    EXPECT_FALSE(rezultat.contains(QLatin1String("tajna"))) << c.opis;
  }
  EXPECT_EQ(str(KonekcijaZaGodinu(QStringLiteral("B9"), QStringLiteral("2002"))), "")
      << "a code that is no company of Firma has no year";

  ZatvoriKonekciju(gSysKonekcija);
  gSysKonekcijaString.clear();
  EXPECT_EQ(str(KonekcijaZaGodinu(QStringLiteral("A1"), QStringLiteral("2002"))), "")
      << "without a system database there is no year";
}

ORSEK_ON_EVERY_DATABASE(KonekcijaZaGodinuTest);

}  // namespace
}  // namespace orsek
