#include "foundation/BulkInsert.h"

#include "foundation/Money.h"
#include "foundation/Recordset.h"
#include "foundation/Statement.h"
#include "foundation/Transaction.h"
#include "support/DatabaseTest.h"
#include "support/IspisTabele.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>

#include <functional>
#include <memory>

namespace orsek {
namespace {

using test::DatabaseTest;

const QStringList kKolone{QStringLiteral("Sifra"), QStringLiteral("Naziv"),   QStringLiteral("Iznos"),
                          QStringLiteral("Sati"),  QStringLiteral("Aktivan"), QStringLiteral("Datum"),
                          QStringLiteral("Vreme")};

class BulkInsertTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    for (const char* tabela : {"Preko", "Obicno"}) {
      ASSERT_TRUE(db().execute(QStringLiteral("CREATE TABLE %1 (Sifra VARCHAR(10) PRIMARY KEY, Naziv VARCHAR(40), "
                                              "Iznos NUMERIC(19,4), Sati INTEGER, Aktivan BOOLEAN, Datum DATE, "
                                              "Vreme TIMESTAMP)")
                                   .arg(QLatin1String(tabela))))
          << db().lastErrorText().toStdString();
    }
  }

  static QVariant novac(const char* tekst) { return QVariant::fromValue(*Money::parse(QString::fromLatin1(tekst))); }

  // The names of a table byte for byte as the database keeps them, in hex,
  // read without the driver's decoding, which could hide a difference.
  QString bajtoviNaziva(const QString& tabela) {
    const QString hex = kind() == DbKind::Server ? QStringLiteral("encode(convert_to(Naziv, 'UTF8'), 'hex')")
                                                 : QStringLiteral("hex(Naziv)");
    QSqlQuery upit(db().database());
    if (!upit.exec(QStringLiteral("SELECT Sifra, %1 FROM %2 ORDER BY Sifra").arg(hex, tabela))) return {};
    QString ispis;
    while (upit.next()) ispis += upit.value(0).toString() + u'=' + upit.value(1).toString() + u'\n';
    return ispis;
  }

  // Rows of every kind of value the program binds: text, whole numbers,
  // flags, amounts (whole, with four decimals, negative, large), dates (also
  // into a timestamp column), and nulls both untyped and typed.
  static std::vector<QVariantList> redovi() {
    return {
        {QStringLiteral("0001"), QStringLiteral("Ana Šćepanović"), novac("1234.5678"), 160, true, QDate(2024, 3, 5),
         QDateTime(QDate(2024, 3, 5), QTime(13, 14, 15))},
        {QStringLiteral("0002"), QString(), novac("16"), 0, false, QVariant(QMetaType::fromType<QDate>()), QVariant()},
        {QStringLiteral("0003"), QStringLiteral("x'); DROP TABLE Preko; --"), novac("-0.0001"), -5, true,
         QDate(1999, 12, 31), QVariant(QMetaType::fromType<QDateTime>())},
        {QStringLiteral("0004"), QStringLiteral(""), novac("123456789012.3456"), QVariant(QMetaType::fromType<int>()),
         QVariant(QMetaType::fromType<bool>()), QDate(2050, 12, 31), QDateTime(QDate(2024, 1, 1), QTime(0, 0))},
        {QStringLiteral("0005"), QStringLiteral("nula"), novac("0"), 7, false, QVariant(), QVariant()},
        {QStringLiteral("0006"), QStringLiteral("najvise"), QVariant::fromValue(Money::fromRaw(INT64_MAX)), 1, true,
         QVariant(), QVariant()},
        {QStringLiteral("0007"), QStringLiteral("najmanje"), QVariant::fromValue(Money::fromRaw(INT64_MIN)), 1, true,
         QDate(999, 1, 2), QVariant()},
        // A bare day into a timestamp column, as the periods of a form.
        {QStringLiteral("0008"), QStringLiteral("sitno"), novac("-12.05"), 1, true, QVariant(), QDate(2024, 2, 29)},
        // Dates and times: a fraction of a second, the last second of a year,
        // a year of three digits, and the half hour the clocks skip in spring
        // here (no moment at all where the clocks move then).
        {QStringLiteral("0013"), QStringLiteral("sekunde"), novac("5"), 1, true, QVariant(),
         QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 678))},
        {QStringLiteral("0014"), QStringLiteral("kraj godine"), novac("6"), 1, true, QVariant(),
         QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59))},
        {QStringLiteral("0015"), QStringLiteral("rano"), novac("7"), 1, true, QVariant(),
         QDateTime(QDate(999, 1, 2), QTime(10, 0))},
        {QStringLiteral("0016"), QStringLiteral("preskok"), novac("8"), 1, true, QVariant(),
         QDateTime(QDate(2025, 3, 30), QTime(2, 30))},
        // Letters beyond ASCII: our Latin ones, Cyrillic, one beyond the first
        // 65,536 characters (a surrogate pair), and a broken pair.
        {QStringLiteral("0009"), QStringLiteral("Čedomir Žarić Đurđević Ćosović Šćekić"), novac("1"), 1, true,
         QVariant(), QVariant()},
        {QStringLiteral("0010"), QStringLiteral("Ђорђе Љубић Џаковић ЧЋШЖ чћшж"), novac("2"), 1, true, QVariant(),
         QVariant()},
        {QStringLiteral("0011"), QStringLiteral("Ključ \U0001D11E i € za 100"), novac("3"), 1, true, QVariant(),
         QVariant()},
        {QStringLiteral("0012"), QStringLiteral("a") + QChar(0xD834) + QStringLiteral("b"), novac("4"), 1, true,
         QVariant(), QVariant()},
        // A null text typed as text, and the first day of the years written directly.
        {QStringLiteral("0017"), QVariant(QMetaType::fromType<QString>()), novac("9"), 1, true, QDate(1000, 1, 1),
         QDateTime(QDate(1000, 1, 1), QTime(0, 0, 1))},
    };
  }
};

// The rows a bulk insert stores are those the program's ordinary statement
// stores, value by value in the database's own form.
TEST_P(BulkInsertTest, StoresExactlyWhatAStatementStores) {
  {
    Transaction t(db());
    BulkInsert brzo(db(), QStringLiteral("Preko"), kKolone);
    Statement obicno(db(),
                     QStringLiteral("INSERT INTO Obicno (%1) VALUES (?, ?, ?, ?, ?, ?, ?)").arg(kKolone.join(u", ")));
    for (const QVariantList& red : redovi()) {
      ASSERT_TRUE(brzo.insert(red)) << db().lastErrorText().toStdString();
      ASSERT_TRUE(obicno.execute(red)) << db().lastErrorText().toStdString();
    }
    ASSERT_TRUE(t.commit());
  }
  const QString preko = test::ispisTabele(db(), QStringLiteral("Preko"), QStringLiteral("Sifra"));
  EXPECT_EQ(preko.count(u'\n'), static_cast<qsizetype>(redovi().size()));
  EXPECT_EQ(preko.toStdString(),
            test::ispisTabele(db(), QStringLiteral("Obicno"), QStringLiteral("Sifra")).toStdString());
  const QString bajtovi = bajtoviNaziva(QStringLiteral("Preko"));
  EXPECT_EQ(bajtovi.count(u'\n'), static_cast<qsizetype>(redovi().size()));
  EXPECT_EQ(bajtovi.toStdString(), bajtoviNaziva(QStringLiteral("Obicno")).toStdString());
}

// A text given again for the next row (the same text, not only an equal
// one) lands as that row has it, also after a null, an empty text, another
// text of the same length or a number has been in its column between.
TEST_P(BulkInsertTest, ATextRepeatedFromRowToRowLandsAsEachRowHasIt) {
  const QString isti = QStringLiteral("Firma d.o.o.");
  const QString drugi = QStringLiteral("Drugo d.o.o.");
  const QVariant nazivi[] = {isti, isti,       QString(), isti, QStringLiteral(""), isti, drugi, isti, QVariant(17),
                             isti, QVariant(), isti,      isti};
  {
    Transaction t(db());
    BulkInsert brzo(db(), QStringLiteral("Preko"), kKolone);
    Statement obicno(db(),
                     QStringLiteral("INSERT INTO Obicno (%1) VALUES (?, ?, ?, ?, ?, ?, ?)").arg(kKolone.join(u", ")));
    int i = 0;
    for (const QVariant& naziv : nazivi) {
      const QVariantList red{QStringLiteral("%1").arg(++i, 4, 10, QLatin1Char('0')),
                             naziv,
                             novac("1"),
                             i,
                             true,
                             QDate(2024, 3, 5),
                             QVariant()};
      ASSERT_TRUE(brzo.insert(red)) << db().lastErrorText().toStdString();
      ASSERT_TRUE(obicno.execute(red)) << db().lastErrorText().toStdString();
    }
    ASSERT_TRUE(t.commit());
  }
  const QString preko = test::ispisTabele(db(), QStringLiteral("Preko"), QStringLiteral("Sifra"));
  EXPECT_EQ(preko.count(u'\n'), static_cast<qsizetype>(std::size(nazivi)));
  EXPECT_EQ(preko.toStdString(),
            test::ispisTabele(db(), QStringLiteral("Obicno"), QStringLiteral("Sifra")).toStdString());
}

// A refused row reports the driver's error with its native code, the insert
// stays usable, and the transaction's rollback leaves nothing.
TEST_P(BulkInsertTest, ARefusedRowReportsTheDriversErrorAndTheRollbackKeepsNothing) {
  BulkInsert upis(db(), QStringLiteral("Preko"), kKolone);
  {
    Transaction t(db());
    const QVariantList red = redovi().front();
    ASSERT_TRUE(upis.insert(red)) << db().lastErrorText().toStdString();
    EXPECT_FALSE(upis.insert(red) && upis.finish()) << "the key is taken";
    ASSERT_FALSE(db().errors().isEmpty());
    const ProviderError greska = db().errors().front();
    if (kind() == DbKind::Server) {
      EXPECT_EQ(greska.sqlState.toStdString(), "23505");
    } else {
      EXPECT_EQ(greska.sqlState.toStdString(), "1555") << "SQLITE_CONSTRAINT_PRIMARYKEY";
      EXPECT_TRUE(greska.description.contains(QStringLiteral("UNIQUE constraint failed")))
          << greska.description.toStdString();
      QVariantList drugi = redovi()[1];
      EXPECT_TRUE(upis.insert(drugi)) << db().lastErrorText().toStdString();
    }
  }
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Preko"))->toInt(), 0);
}

// An amount, whole or not, lands in a column of any type exactly as the
// ordinary statement puts it there: a number in a numeric column, its text in
// a text column (and on SQLite in a column without a type).
TEST_P(BulkInsertTest, AnAmountLandsInAColumnOfAnyTypeAsAStatementPutsIt) {
  QStringList kolone{QStringLiteral("Sifra"), QStringLiteral("Tekst"), QStringLiteral("Realan"),
                     QStringLiteral("Decimalan")};
  QString tipovi =
      QStringLiteral("Sifra VARCHAR(10) PRIMARY KEY, Tekst VARCHAR(30), Realan REAL, Decimalan NUMERIC(19,4)");
  if (kind() == DbKind::Embedded) {
    // The server takes no "16.0000" for an integer, and no column without a type.
    kolone << QStringLiteral("Ceo") << QStringLiteral("BezTipa");
    tipovi += QStringLiteral(", Ceo INTEGER, BezTipa");
  }
  for (const char* tabela : {"IznosPreko", "IznosObicno"})
    ASSERT_TRUE(db().execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(tabela), tipovi)))
        << db().lastErrorText().toStdString();
  const char* iznosi[] = {"16", "0", "-5", "12.5", "-0.0001", "922337203685477", "-922337203685477", "0.0001"};
  {
    Transaction t(db());
    BulkInsert brzo(db(), QStringLiteral("IznosPreko"), kolone);
    Statement obicno(db(), QStringLiteral("INSERT INTO IznosObicno (%1) VALUES (?%2)")
                               .arg(kolone.join(u", "), QStringLiteral(", ?").repeated(kolone.size() - 1)));
    int sifra = 0;
    for (const char* iznos : iznosi) {
      QVariantList red{QString::number(++sifra)};
      while (red.size() < kolone.size()) red << novac(iznos);
      ASSERT_TRUE(brzo.insert(red)) << iznos << ": " << db().lastErrorText().toStdString();
      ASSERT_TRUE(obicno.execute(red)) << iznos << ": " << db().lastErrorText().toStdString();
    }
    ASSERT_TRUE(t.commit());
  }
  const QString preko = test::ispisTabele(db(), QStringLiteral("IznosPreko"), QStringLiteral("Sifra"));
  EXPECT_EQ(preko.count(u'\n'), 8);
  EXPECT_EQ(preko.toStdString(),
            test::ispisTabele(db(), QStringLiteral("IznosObicno"), QStringLiteral("Sifra")).toStdString());
}

// On the server a date and time goes through the bulk path itself, not the
// statement, and lands as the statement's would under any time zone of the
// session: local, UTC and fixed-offset moments, fractions of a second, nulls
// and a date and time that is none, into a timestamp and a date column.
TEST_P(BulkInsertTest, ADateAndTimeIsBoundDirectlyAndStoredAsAStatementStoresIt) {
  if (kind() != DbKind::Server) GTEST_SKIP() << "SQLite binds dates and times directly already";
  const auto naredbeDrivera = [this] {
    return db()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE name NOT LIKE 'orsek_bulk%'"))
        ->toInt();
  };
  const QDateTime mart(QDate(2025, 3, 1), QTime(0, 0));
  const std::vector<QVariantList> redovi{
      {QStringLiteral("0001"), mart, mart},
      {QStringLiteral("0002"), QDateTime(QDate(2025, 7, 31), QTime(23, 30, 5, 250)), QVariant()},
      {QStringLiteral("0003"), QDateTime(QDate(2025, 1, 1), QTime(0, 30), Qt::UTC), mart.addDays(30)},
      {QStringLiteral("0004"), QDateTime(QDate(2024, 12, 31), QTime(23, 0), Qt::OffsetFromUTC, 7200),
       QVariant(QMetaType::fromType<QDateTime>())},
      {QStringLiteral("0005"), QVariant(), QDateTime()},
      {QStringLiteral("0006"), QDate(2025, 3, 1), QDateTime(QDate(2025, 10, 26), QTime(2, 30))},
  };
  const QStringList kolone{QStringLiteral("Sifra"), QStringLiteral("Vreme"), QStringLiteral("Datum")};
  for (const char* zona : {"Europe/Podgorica", "UTC", "America/St_Johns"}) {
    ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM Preko")));
    ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM Obicno")));
    ASSERT_TRUE(db().execute(QStringLiteral("SET TIME ZONE '%1'").arg(QLatin1String(zona))));
    {
      Transaction t(db());
      BulkInsert brzo(db(), QStringLiteral("Preko"), kolone);
      const int pre = naredbeDrivera();
      for (const QVariantList& red : redovi) ASSERT_TRUE(brzo.insert(red)) << db().lastErrorText().toStdString();
      EXPECT_EQ(naredbeDrivera(), pre) << zona << ": a row went through the statement";
      Statement obicno(db(), QStringLiteral("INSERT INTO Obicno (Sifra, Vreme, Datum) VALUES (?, ?, ?)"));
      for (const QVariantList& red : redovi) ASSERT_TRUE(obicno.execute(red)) << db().lastErrorText().toStdString();
      ASSERT_TRUE(t.commit());
    }
    const QString preko = test::ispisTabele(db(), QStringLiteral("Preko"), QStringLiteral("Sifra"));
    EXPECT_EQ(preko.count(u'\n'), static_cast<qsizetype>(redovi.size()));
    EXPECT_EQ(preko.toStdString(),
              test::ispisTabele(db(), QStringLiteral("Obicno"), QStringLiteral("Sifra")).toStdString())
        << zona;
    const auto tekst = [this](const char* tabela) {
      return db()
          .scalar(QStringLiteral("SELECT string_agg(Sifra || '=' || COALESCE(CAST(Vreme AS TEXT), '-') || '/' "
                                 "|| COALESCE(CAST(Datum AS TEXT), '-'), ' ' ORDER BY Sifra) FROM %1")
                      .arg(QLatin1String(tabela)))
          ->toString()
          .toStdString();
    };
    EXPECT_EQ(tekst("Preko"), tekst("Obicno")) << zona;
  }
  ASSERT_TRUE(db().execute(QStringLiteral("RESET TIME ZONE")));
}

// Row `i` of a long write: the kinds of value of redovi() in turn (so that
// rows with and without a date and time, which go by statements of their
// own, follow each other), under a key and a label of its own.
QVariantList redBroj(int i, const std::vector<QVariantList>& vrste) {
  QVariantList red = vrste[static_cast<size_t>(i) % vrste.size()];
  red[0] = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
  return red;
}

QString oznaka(int i) {
  return QStringLiteral("red %1").arg(i);
}

// Any count of rows, across the batches the server gets them in, lands as
// the same rows a statement writes one by one, whether the caller finishes
// the write, only commits, or lets the writer go before the commit.
TEST_P(BulkInsertTest, RowsAcrossBatchesLandAsTheyDoWrittenOneByOne) {
  enum class Kraj { Finish, CommitAlone, WriterGoneFirst };
  const int serija = BulkInsert::kRowsPerBatch;
  const struct {
    int redova;
    Kraj kraj;
  } slucajevi[] = {{0, Kraj::Finish},
                   {serija, Kraj::Finish},
                   {serija + 1, Kraj::CommitAlone},
                   {3 * serija + 7, Kraj::Finish},
                   {2 * serija - 1, Kraj::WriterGoneFirst}};
  const std::vector<QVariantList> vrste = redovi();
  for (const auto& slucaj : slucajevi) {
    SCOPED_TRACE(slucaj.redova);
    izvrsi(QStringLiteral("DELETE FROM Preko"));
    izvrsi(QStringLiteral("DELETE FROM Obicno"));
    {
      Transaction t(db());
      auto brzo = std::make_unique<BulkInsert>(db(), QStringLiteral("Preko"), kKolone);
      for (int i = 1; i <= slucaj.redova; ++i)
        ASSERT_TRUE(brzo->insert(redBroj(i, vrste), oznaka(i))) << i << ": " << db().lastErrorText().toStdString();
      if (slucaj.kraj == Kraj::Finish) {
        ASSERT_TRUE(brzo->finish()) << db().lastErrorText().toStdString();
      }
      if (slucaj.kraj == Kraj::WriterGoneFirst) brzo.reset();
      ASSERT_TRUE(t.commit()) << db().lastErrorText().toStdString();
    }
    {
      Transaction t(db());
      Statement obicno(db(),
                       QStringLiteral("INSERT INTO Obicno (%1) VALUES (?, ?, ?, ?, ?, ?, ?)").arg(kKolone.join(u", ")));
      for (int i = 1; i <= slucaj.redova; ++i) ASSERT_TRUE(obicno.execute(redBroj(i, vrste)));
      ASSERT_TRUE(t.commit());
    }
    EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Preko")).toInt(), slucaj.redova);
    EXPECT_EQ(test::ispisTabele(db(), QStringLiteral("Preko"), QStringLiteral("Sifra")).toStdString(),
              test::ispisTabele(db(), QStringLiteral("Obicno"), QStringLiteral("Sifra")).toStdString());
  }
}

// A row the database refuses is reported as that row, by its label and
// number, with the database's error (a broken key is recognised as one),
// wherever the failure shows: in the insert that sends a later batch, in
// finish(), or in a commit without finish(); the rollback keeps nothing.
TEST_P(BulkInsertTest, ARefusedRowInALaterBatchIsNamedAndTheRollbackKeepsNothing) {
  enum class Kraj { Finish, CommitAlone };
  const int serija = BulkInsert::kRowsPerBatch;
  const struct {
    int dvojnik;  // the row that repeats the first row's key
    int redova;
    Kraj kraj;
  } slucajevi[] = {{2 * serija + serija / 2, 3 * serija, Kraj::Finish},
                   {serija + 10, serija + 20, Kraj::Finish},
                   {7, 8, Kraj::CommitAlone}};
  const std::vector<QVariantList> vrste = redovi();
  for (const auto& slucaj : slucajevi) {
    SCOPED_TRACE(slucaj.dvojnik);
    BulkInsert upis(db(), QStringLiteral("Preko"), kKolone);
    {
      Transaction t(db());
      bool upisano = true;
      for (int i = 1; upisano && i <= slucaj.redova; ++i)
        upisano = upis.insert(redBroj(i == slucaj.dvojnik ? 1 : i, vrste), oznaka(i));
      if (upisano && slucaj.kraj == Kraj::Finish) upisano = upis.finish();
      if (upisano) upisano = t.commit();
      ASSERT_FALSE(upisano);
      EXPECT_TRUE(db().lastErrorIsDuplicateKey()) << db().lastErrorText().toStdString();
      EXPECT_EQ(upis.failedRow(), slucaj.dvojnik);
      EXPECT_EQ(upis.failedLabel().toStdString(), oznaka(slucaj.dvojnik).toStdString());
      if (kind() == DbKind::Server) {
        // The server's transaction has failed: the next statement says why
        // instead of passing as done.
        EXPECT_FALSE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Obicno")).has_value());
        EXPECT_TRUE(db().lastErrorIsDuplicateKey()) << db().lastErrorText().toStdString();
      }
    }
    EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Preko")).toInt(), 0);
  }
}

// Every way a statement reaches the database sees the rows inserted before
// it, however few were kept back.
TEST_P(BulkInsertTest, AStatementBetweenInsertsSeesEveryRowBeforeIt) {
  const QString broj = QStringLiteral("SELECT COUNT(*) FROM Preko");
  const std::vector<std::pair<const char*, std::function<int()>>> citanja{
      {"scalar", [&] { return db().scalar(broj).value_or(QVariant(-1)).toInt(); }},
      {"Statement",
       [&] {
         Statement s(db(), broj);
         return s.execute() && s.next() ? s.value(0).toInt() : -1;
       }},
      {"Recordset",
       [&] {
         Recordset rs;
         return rs.open(db(), broj) ? rs.value(0).toInt() : -1;
       }},
      {"a query of its own",
       [&] {
         QSqlQuery q = db().newQuery();
         return q.exec(broj) && q.next() ? q.value(0).toInt() : -1;
       }},
  };
  const std::vector<QVariantList> vrste = redovi();
  Transaction t(db());
  BulkInsert upis(db(), QStringLiteral("Preko"), kKolone);
  int upisano = 0;
  for (const int koliko : {1, BulkInsert::kRowsPerBatch - 2, 5}) {
    for (const auto& [kako, citaj] : citanja) {
      for (int i = 0; i < koliko; ++i) ASSERT_TRUE(upis.insert(redBroj(++upisano, vrste)));
      EXPECT_EQ(citaj(), upisano) << kako;
    }
  }
  ASSERT_TRUE(upis.finish());
  ASSERT_TRUE(t.commit());
}

// A rollback drops the rows kept back in what it undoes: the whole
// transaction's, or only the savepoint's of a nested one, whose earlier rows
// stay; the writer goes on with the next rows.
TEST_P(BulkInsertTest, ARollbackDropsOnlyTheRowsKeptInWhatItUndoes) {
  const std::vector<QVariantList> vrste = redovi();
  BulkInsert upis(db(), QStringLiteral("Preko"), kKolone);
  {
    Transaction t(db());
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(upis.insert(redBroj(i, vrste)));
  }
  {
    Transaction t(db());
    for (int i = 4; i <= 5; ++i) ASSERT_TRUE(upis.insert(redBroj(i, vrste)));
    {
      Transaction ugnjezdena(db());
      for (int i = 6; i <= 7; ++i) ASSERT_TRUE(upis.insert(redBroj(i, vrste)));
    }
    ASSERT_TRUE(upis.insert(redBroj(8, vrste)));
    ASSERT_TRUE(upis.finish());
    ASSERT_TRUE(t.commit());
  }
  Statement sifre(db(), QStringLiteral("SELECT Sifra FROM Preko ORDER BY Sifra"));
  ASSERT_TRUE(sifre.execute());
  QStringList upisane;
  while (sifre.next()) upisane << sifre.value(0).toString();
  EXPECT_EQ(upisane.join(u',').toStdString(), "000004,000005,000008");
}

// Outside a transaction each row is written, and stays, as it is inserted:
// another session sees it at once, and a refused row leaves the earlier ones.
TEST_P(BulkInsertTest, OutsideATransactionEachRowIsWrittenAtOnce) {
  Connection drugi(connectionString());
  ASSERT_TRUE(drugi.open()) << drugi.lastErrorText().toStdString();
  const std::vector<QVariantList> vrste = redovi();
  BulkInsert upis(db(), QStringLiteral("Preko"), kKolone);
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(upis.insert(redBroj(i, vrste))) << db().lastErrorText().toStdString();
    EXPECT_EQ(drugi.scalar(QStringLiteral("SELECT COUNT(*) FROM Preko"))->toInt(), i);
  }
  EXPECT_FALSE(upis.insert(redBroj(2, vrste), oznaka(4)));
  EXPECT_TRUE(db().lastErrorIsDuplicateKey());
  EXPECT_EQ(upis.failedRow(), 4);
  EXPECT_EQ(drugi.scalar(QStringLiteral("SELECT COUNT(*) FROM Preko"))->toInt(), 3);
}

// The server lost the session and the program opened a new one while a
// writer was alive: its end leaves the new session alone.
TEST_P(BulkInsertTest, AWriterOutlivingItsSessionEndsWithoutTouchingTheNextOne) {
  const std::vector<QVariantList> vrste = redovi();
  {
    BulkInsert upis(db(), QStringLiteral("Preko"), kKolone);
    ASSERT_TRUE(upis.insert(redBroj(1, vrste))) << db().lastErrorText().toStdString();
    db().close();
    ASSERT_TRUE(db().open()) << db().lastErrorText().toStdString();
  }
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Preko")).toInt(), 1);
  BulkInsert sledeci(db(), QStringLiteral("Preko"), kKolone);
  EXPECT_TRUE(sledeci.insert(redBroj(2, vrste))) << db().lastErrorText().toStdString();
}

TEST_P(BulkInsertTest, ABadColumnNameIsRefusedBeforeAnySql) {
  BulkInsert upis(db(), QStringLiteral("Preko"), {QStringLiteral("Sifra"), QStringLiteral("Naziv) VALUES (1, 2); --")});
  EXPECT_FALSE(upis.insert({QStringLiteral("0001"), QStringLiteral("a")}));
  EXPECT_FALSE(db().lastErrorText().isEmpty());
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Preko"))->toInt(), 0);
}

ORSEK_ON_EVERY_DATABASE(BulkInsertTest);

}  // namespace
}  // namespace orsek
