#include "foundation/Recordset.h"
#include "foundation/Statement.h"
#include "foundation/Transaction.h"
#include "presentation/report/FormatVrednosti.h"
#include "presentation/report/IzrazIzvestaja.h"
#include "presentation/report/PodaciIzvestaja.h"
#include "support/DatabaseTest.h"
#include "support/DrugaStanica.h"

#include <map>
#include <optional>

namespace orsek {
namespace {

using test::DatabaseTest;

constexpr int kRedova = 600;
constexpr int kPrvih = 256;

// Rows tied three ways on the statement's sort key, each with a number of its own.
class CitacPodatakaTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    izvrsi(QStringLiteral("CREATE TABLE Listic (Opstina VARCHAR(20), Id INTEGER, Ime VARCHAR(40))"));
    Transaction t(db());
    Statement upis(db(), QStringLiteral("INSERT INTO Listic VALUES (?, ?, ?)"));
    const char* const opstine[] = {"Bar", "Budva", "Kotor"};
    for (int i = 1; i <= kRedova; ++i) {
      ASSERT_TRUE(upis.execute({QString::fromLatin1(opstine[i % 3]), i, QStringLiteral("Radnik %1").arg(i)}))
          << db().lastErrorText().toStdString();
    }
    ASSERT_TRUE(t.commit());
  }

  const NaredbaIzvestaja m_naredba{QStringLiteral("SELECT Opstina, Id, Ime FROM Listic ORDER BY Opstina"), {}};
};

// The first rows are read and the statement let go of: another workstation
// commits at once, before the rest is read. The rest then comes with every
// row once, in the statement's order, tied rows too: after the first rows
// when those came back as they were, in place of those that did not when the
// other workstation changed them.
TEST_P(CitacPodatakaTest, TheRestComesOnceEachAfterAnotherWorkstationWroteBetween) {
  struct Slucaj {
    const char* opis;
    const char* upis;                               // of the other workstation, between the two readings
    std::optional<CitacPodataka::Ostatak> ostatak;  // nullopt: either of the two
  };
  const Slucaj slucajevi[] = {
      {"nothing written", nullptr, CitacPodataka::Ostatak::Dodati},
      // The tied rows before it may come in another order after it.
      {"a row that sorts last", "INSERT INTO Listic VALUES ('Ulcinj', 601, 'Novi')", std::nullopt},
      {"a row that sorts first", "INSERT INTO Listic VALUES ('Andrijevica', 0, 'Novi')",
       CitacPodataka::Ostatak::Zamenjeni},
      {"a first row changed", "UPDATE Listic SET Ime = 'Drugo' WHERE Id = 3", CitacPodataka::Ostatak::Zamenjeni},
      {"first rows gone", "DELETE FROM Listic WHERE Opstina = 'Bar' AND Id < 550", CitacPodataka::Ostatak::Zamenjeni},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    izvrsi(QStringLiteral("DELETE FROM Listic WHERE Id NOT BETWEEN 1 AND %1").arg(kRedova));
    izvrsi(QStringLiteral("UPDATE Listic SET Ime = 'Radnik ' || CAST(Id AS VARCHAR(10))"));
    CitacPodataka citac;
    PodaciIzvestaja podaci;
    QString opis;
    ASSERT_TRUE(citac.otvori(db(), m_naredba, kPrvih, podaci, opis)) << opis.toStdString();
    EXPECT_EQ(citac.dopuni(podaci, kPrvih + 10), CitacPodataka::Ostatak::Dodati);
    ASSERT_EQ(podaci.brojRedova(), kPrvih) << "no more than the first rows are read";
    test::DrugaStanica druga(connectionString());
    if (s.upis != nullptr) {
      ASSERT_TRUE(druga.upisi(QString::fromLatin1(s.upis))) << druga.greska().toStdString();
    }

    const CitacPodataka::Ostatak ostatak = citac.dopuni(podaci, 100);
    ASSERT_NE(ostatak, CitacPodataka::Ostatak::Neuspeh) << citac.greska().toStdString();
    if (s.ostatak) {
      EXPECT_EQ(ostatak, *s.ostatak);
    }
    while (citac.dopuni(podaci, 100) == CitacPodataka::Ostatak::Dodati) {
    }
    EXPECT_FALSE(citac.neuspeh());
    EXPECT_EQ(citac.dopuni(podaci, 100), CitacPodataka::Ostatak::Nema);

    Recordset sada;
    ASSERT_TRUE(sada.open(db(), QStringLiteral("SELECT Id, Ime FROM Listic")));
    std::map<int, QString> ocekivani;
    for (sada.moveFirst(); !sada.eof(); sada.moveNext()) ocekivani[sada.integer(u"Id")] = sada.text(u"Ime");
    std::map<int, QString> procitani;
    for (int r = 0; r < podaci.brojRedova(); ++r) {
      const bool prvi = procitani.emplace(podaci.vrednost(r, 1).toInt(), podaci.vrednost(r, 2).toString()).second;
      EXPECT_TRUE(prvi) << "read twice: " << podaci.vrednost(r, 1).toInt();
      if (r > 0) {
        EXPECT_LE(podaci.vrednost(r - 1, 0).toString(), podaci.vrednost(r, 0).toString()) << r;
      }
    }
    EXPECT_EQ(procitani, ocekivani) << "every row once, as it is now";
  }
}

// A statement of fewer rows than the first reading takes is read once; one
// that fails the second time says why and leaves the rows taken.
TEST_P(CitacPodatakaTest, AShortStatementIsReadOnceAndAFailedRestSaysWhy) {
  CitacPodataka citac;
  PodaciIzvestaja podaci;
  QString opis;
  ASSERT_TRUE(citac.otvori(db(), m_naredba, kRedova + 1, podaci, opis)) << opis.toStdString();
  EXPECT_EQ(podaci.brojRedova(), 0);
  EXPECT_EQ(citac.dopuni(podaci, kRedova * 2), CitacPodataka::Ostatak::Dodati);
  EXPECT_EQ(podaci.brojRedova(), kRedova);
  izvrsi(QStringLiteral("DELETE FROM Listic"));
  EXPECT_EQ(citac.dopuni(podaci, 1), CitacPodataka::Ostatak::Nema) << "not read again";

  ASSERT_TRUE(citac.otvori(db(), m_naredba, 0, podaci, opis)) << opis.toStdString();
  izvrsi(QStringLiteral("DROP TABLE Listic"));
  EXPECT_EQ(citac.dopuni(podaci, 1), CitacPodataka::Ostatak::Neuspeh);
  EXPECT_TRUE(citac.neuspeh());
  EXPECT_TRUE(citac.greska().contains(QStringLiteral("listic"), Qt::CaseInsensitive)) << citac.greska().toStdString();
  EXPECT_EQ(podaci.polja().size(), 3);
  EXPECT_EQ(podaci.brojRedova(), 0);
}

// A statement read in runs by its key lets go of the database after every
// run: another workstation that waits for no one saves between any two, and
// the rows come once each, in key order, a run never longer than asked.
TEST_P(CitacPodatakaTest, RunsByKeyLetAnotherWorkstationSaveBetweenThem) {
  constexpr int kDela = 100;
  test::DrugaStanica druga(connectionString());
  int delova = 0;
  int najduzi = 0;
  QStringList greske;
  auto delovi = std::make_shared<DeloviNaredbe>();
  delovi->kljuc = QStringLiteral("Id");
  delovi->deo = [&](const QVariant& posle, int redova) {
    najduzi = std::max(najduzi, redova);
    // Between two runs the other workstation changes a row not read yet.
    if (delova++ > 0 &&
        !druga.upisi(QStringLiteral("UPDATE Listic SET Ime = 'Sacuvano' WHERE Id = ?"), {posle.toInt() + 1}))
      greske << druga.greska();
    NaredbaIzvestaja n{QStringLiteral("SELECT Opstina, Id, Ime FROM Listic"), {}, nullptr};
    if (posle.isValid()) {
      n.sql += QStringLiteral(" WHERE Id > ?");
      n.vrednosti << posle;
    }
    n.sql += QStringLiteral(" ORDER BY Id LIMIT %1").arg(redova);
    return n;
  };
  CitacPodataka citac(kDela);
  PodaciIzvestaja podaci;
  QString opis;
  ASSERT_TRUE(citac.otvori(db(), NaredbaIzvestaja{QString(), {}, delovi}, kPrvih, podaci, opis)) << opis.toStdString();
  while (citac.dopuni(podaci, 37) == CitacPodataka::Ostatak::Dodati) {
  }
  EXPECT_FALSE(citac.neuspeh()) << citac.greska().toStdString();
  EXPECT_TRUE(greske.isEmpty()) << greske.join(u'\n').toStdString();
  EXPECT_EQ(najduzi, kPrvih);
  EXPECT_EQ(delova, 1 + (kRedova - kPrvih) / kDela + 1);
  ASSERT_EQ(podaci.brojRedova(), kRedova);
  for (int r = 0; r < kRedova; ++r) {
    ASSERT_EQ(podaci.vrednost(r, 1).toInt(), r + 1);
    // The first row of every later run was saved by the other workstation before it was read.
    const bool sacuvan = r + 1 > kPrvih && (r + 1 - kPrvih - 1) % kDela == 0;
    EXPECT_EQ(podaci.vrednost(r, 2).toString() == QStringLiteral("Sacuvano"), sacuvan) << r;
  }
}

// Rows read in runs that take some fields alone give those fields' values
// of every row in key order: from statements whose other columns are left
// out, and from one where a name taken stands at two columns, which gives
// its first one.
TEST_P(CitacPodatakaTest, RunsByKeyTakingSomeFieldsGiveTheFirstColumnOfEachName) {
  struct Slucaj {
    const char* opis;
    const char* kolone;
  };
  const Slucaj slucajevi[] = {
      {"names once each", "Opstina, Id, Ime"},
      {"a name at two columns", "Id, Ime, Opstina AS Ime"},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    auto delovi = std::make_shared<DeloviNaredbe>();
    delovi->kljuc = QStringLiteral("Id");
    delovi->deo = [&](const QVariant& posle, int redova) {
      NaredbaIzvestaja n{QStringLiteral("SELECT %1 FROM Listic").arg(QLatin1String(s.kolone)), {}, nullptr};
      if (posle.isValid()) {
        n.sql += QStringLiteral(" WHERE Id > ?");
        n.vrednosti << posle;
      }
      n.sql += QStringLiteral(" ORDER BY Id LIMIT %1").arg(redova);
      return n;
    };
    CitacPodataka citac(100);
    citac.citajSamo(QSet<QString>{QStringLiteral("ime")});
    PodaciIzvestaja podaci;
    QString opis;
    ASSERT_TRUE(citac.otvori(db(), NaredbaIzvestaja{QString(), {}, delovi}, kPrvih, podaci, opis))
        << opis.toStdString();
    while (citac.dopuni(podaci, 150) == CitacPodataka::Ostatak::Dodati) {
    }
    EXPECT_FALSE(citac.neuspeh()) << citac.greska().toStdString();
    ASSERT_EQ(podaci.brojRedova(), kRedova);
    ASSERT_EQ(podaci.polja().size(), 1) << "the key is read, not taken";
    for (int r = 0; r < kRedova; ++r)
      ASSERT_EQ(podaci.vrednost(r, 0).toString(), QStringLiteral("Radnik %1").arg(r + 1));
  }
}

// The rows a reader gives stay in its recordset's store, numbers read from
// their digits there: every expression and every number's format gives of
// them what it gives of the same rows listed as values.
TEST_P(CitacPodatakaTest, RowsKeptInTheStoreGiveWhatTheirListedValuesGive) {
  izvrsi(
      QStringLiteral("CREATE TABLE Vrste (Id INTEGER, Ceo INTEGER, Iznos DOUBLE PRECISION, Dug DOUBLE PRECISION, "
                     "Tacan NUMERIC(18,4), Tekst VARCHAR(20), Prazno DOUBLE PRECISION)"));
  const QVariantList redovi[] = {
      {1, 7, 1471.05, 0.123456, QStringLiteral("1471.0500"), QStringLiteral("12.5"), QVariant()},
      {2, -3, -0.5, 31415.9265358, QStringLiteral("-0.0001"), QStringLiteral("abc"), QVariant()},
      {3, 0, 2.0, 1e-9, QStringLiteral("0"), QString(), QVariant()},
  };
  for (const QVariantList& red : redovi) izvrsi(QStringLiteral("INSERT INTO Vrste VALUES (?, ?, ?, ?, ?, ?, ?)"), red);
  CitacPodataka citac;
  PodaciIzvestaja podaci;
  QString opis;
  ASSERT_TRUE(citac.otvori(db(), {QStringLiteral("SELECT * FROM Vrste ORDER BY Id"), {}}, 2, podaci, opis))
      << opis.toStdString();
  while (citac.dopuni(podaci, 2) == CitacPodataka::Ostatak::Dodati) {
  }
  ASSERT_EQ(podaci.brojRedova(), 3);
  std::vector<QVariantList> listani;
  for (int r = 0; r < podaci.brojRedova(); ++r) listani.push_back(podaci.red(r));
  const PodaciIzvestaja liste(podaci.polja(), listani);

  const char* const izrazi[] = {"Ceo",
                                "Iznos",
                                "Dug",
                                "Tacan",
                                "Tekst",
                                "Prazno",
                                "Ceo + 1",
                                "Ceo * Ceo",
                                "Iznos * 2",
                                "Dug - Iznos",
                                "Tacan + Ceo",
                                "Tekst + 1",
                                "Prazno + 1",
                                "Iznos / Ceo",
                                "-Tacan",
                                "Ceo & Iznos",
                                "IIf(Ceo > 0, Iznos, Dug) + 0"};
  const char* const formati[] = {"", "#,##0.00", "0.##", "#.##", "0.000", "dd.MM.yyyy"};
  for (const char* tekst : izrazi) {
    QString greska;
    const auto izraz = IzrazIzvestaja::prevedi(QString::fromLatin1(tekst), greska);
    ASSERT_TRUE(izraz) << tekst << ": " << greska.toStdString();
    for (int r = 0; r < podaci.brojRedova(); ++r) {
      SCOPED_TRACE(std::string(tekst) + ", row " + std::to_string(r));
      const KontekstIzraza uSkladistu{&podaci, r, 0, 3, 1};
      const KontekstIzraza uListi{&liste, r, 0, 3, 1};
      const QVariant a = izraz->izracunaj(uSkladistu);
      const QVariant b = izraz->izracunaj(uListi);
      EXPECT_EQ(a.metaType(), b.metaType());
      EXPECT_EQ(a.isNull(), b.isNull());
      // As the layout shows a field alone: from its amount where the format
      // is a number's, from its value otherwise.
      const std::optional<Money> iznos = izraz->iznosPolja(uSkladistu);
      EXPECT_FALSE(izraz->iznosPolja(uListi));
      for (const char* f : formati) {
        const FormatPolja format{QString::fromLatin1(f)};
        const std::optional<QString> brojem = iznos ? format.tekstIznosa(*iznos) : std::nullopt;
        EXPECT_EQ(brojem.value_or(format.tekst(a)), format.tekst(b)) << "format " << f;
      }
    }
  }
}

ORSEK_ON_EVERY_DATABASE(CitacPodatakaTest);

}  // namespace
}  // namespace orsek
