#include "foundation/Abeceda.h"
#include "foundation/FormatPrograma.h"
#include "foundation/JednoCitanjeSeme.h"
#include "foundation/Money.h"
#include "foundation/PostgresTekst.h"
#include "foundation/Recordset.h"
#include "foundation/ServerCursor.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlIdentifier.h"
#include "foundation/SqlTipovi.h"
#include "foundation/Statement.h"
#include "foundation/Transaction.h"
#include "support/DatabaseTest.h"
#include "support/DrugaStanica.h"
#include "support/PovratnaPutovanja.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <libpq-fe.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace orsek {
namespace {

using test::DatabaseTest;

/// The local time zone set to one whose clocks move, for as long as it lives.
class ZonaPodgorice {
 public:
  ZonaPodgorice() : m_bila(qgetenv("TZ")), m_imala(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", "Europe/Podgorica");
    tzset();
  }
  ~ZonaPodgorice() {
    if (m_imala)
      qputenv("TZ", m_bila);
    else
      qunsetenv("TZ");
    tzset();
  }

 private:
  QByteArray m_bila;
  bool m_imala;
};

class DatabaseLayer : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    ASSERT_TRUE(db().execute(QStringLiteral(
        "CREATE TABLE Zaposleni (Zaposleni VARCHAR(10) PRIMARY KEY, Ime VARCHAR(60), Plata NUMERIC(19,4), "
        "Datum DATE)")))
        << db().lastErrorText().toStdString();
  }

  void addWorker(const QString& code, const QString& name, const char* pay) {
    ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Zaposleni (Zaposleni, Ime, Plata) VALUES (?, ?, ?)"),
                             {code, name, QVariant::fromValue(*Money::parse(QString::fromLatin1(pay)))}))
        << db().lastErrorText().toStdString();
  }

  int count() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM Zaposleni"))->toInt(); }

  /// Reads the query into a recordset and through the driver's own query and
  /// expects the same value of every column of every row (on SQLite, which
  /// keeps dates as text, the date of that text); the rows read.
  int citajKaoObicanUpit(const QString& sql, const QVariantList& vrednosti = {}) {
    QSqlQuery plain = db().newQuery();
    plain.prepare(sql);
    db().bindAll(plain, vrednosti);
    if (!plain.exec()) {
      ADD_FAILURE() << plain.lastError().text().toStdString();
      return -1;
    }
    Recordset rs;
    if (!rs.open(db(), sql, vrednosti)) {
      ADD_FAILURE() << db().lastErrorText().toStdString();
      return -1;
    }
    int red = 0;
    for (; plain.next() && !rs.eof(); rs.moveNext(), ++red) {
      for (int c = 0; c < rs.fieldCount(); ++c) {
        SCOPED_TRACE(rs.fieldName(c).toStdString() + " of row " + std::to_string(red + 1));
        const QVariant want = plain.value(c);
        const QVariant got = rs.value(c);
        EXPECT_EQ(got.isNull(), want.isNull());
        const int tip = rs.fieldType(c).id();
        if (kind() == DbKind::Embedded && (tip == QMetaType::QDate || tip == QMetaType::QDateTime)) {
          if (want.isNull()) continue;
          const QString t = want.toString();
          EXPECT_EQ(got.toDateTime(), QDateTime(QDate::fromString(t.left(10), Qt::ISODate),
                                                QTime::fromString(t.mid(11, 8), QStringLiteral("HH:mm:ss"))));
          continue;
        }
        EXPECT_EQ(got.metaType(), want.metaType());
        if (tip == QMetaType::QDateTime) {
          // Where the clocks move, which of two moments of an hour the system
          // gives depends on what it was asked before: the day and time are
          // the server's, and an hour the clocks skip is kept, not lost.
          const QDateTime g = got.toDateTime();
          const QDateTime w = want.toDateTime();
          EXPECT_EQ(g.date(), w.date());
          EXPECT_EQ(g.time(), w.time());
          EXPECT_EQ(g.isValid(), w.date().isValid() && w.time().isValid());
          if (w.isValid()) {
            EXPECT_EQ(got.toString(), want.toString());
          }
          continue;
        }
        EXPECT_EQ(got, want);
        EXPECT_EQ(got.toString(), want.toString());
      }
    }
    EXPECT_FALSE(plain.next()) << "the recordset has fewer rows than the query";
    EXPECT_TRUE(rs.eof()) << "the recordset has more rows than the query";
    return red;
  }
};

TEST_P(DatabaseLayer, AmountsKeepAllFourDecimalsThroughTheDatabase) {
  addWorker(QStringLiteral("0001"), QStringLiteral("Ana"), "123456789012.3456");
  addWorker(QStringLiteral("0002"), QStringLiteral("Bojan"), "-0.0001");
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT Zaposleni, Plata FROM Zaposleni ORDER BY Zaposleni")));
  EXPECT_EQ(rs.money(u"Plata"), *Money::parse(u"123456789012.3456"));
  rs.moveNext();
  EXPECT_EQ(rs.money(u"plata"), *Money::parse(u"-0.0001")) << "fields are found in any letter case";
}

TEST_P(DatabaseLayer, ValuesAreBoundNotPasted) {
  const QString hostile = QStringLiteral("x'); DROP TABLE Zaposleni; --");
  addWorker(QStringLiteral("0001"), hostile, "1");
  const auto name = db().scalar(QStringLiteral("SELECT Ime FROM Zaposleni WHERE Ime = ?"), {hostile});
  ASSERT_TRUE(name.has_value());
  EXPECT_EQ(name->toString(), hostile);
}

// A statement with values stores each kind of value as a prepared statement
// stores it (on the server the values go with the statement, as text), a
// "?" within quotes is text, the rows it changed are counted, and a refused
// one says why.
TEST_P(DatabaseLayer, AStatementWithValuesStoresWhatAPreparedOneStoresAndCountsItsRows) {
  const QString upis = QStringLiteral("INSERT INTO Zaposleni (Zaposleni, Ime, Plata, Datum) VALUES (?, ?, ?, ?)");
  const std::array<QVariantList, 6> slucajevi{{
      {QStringLiteral("Čedomir Šćepanović"), QVariant::fromValue(*Money::parse(u"-1234.5678")), QDate(2024, 2, 29)},
      {QString(), QVariant::fromValue(Money()), QVariant()},
      {QStringLiteral("x'?"), 42, QDateTime(QDate(2024, 3, 5), QTime(13, 14, 15))},
      {QStringLiteral(""), 0.25, QDate()},
      {QStringLiteral("bez datuma"), QVariant::fromValue(Money::fromRaw(1)), QDate()},
      {QStringLiteral("bez trenutka"), 7, QDateTime()},
  }};
  Statement pripremljen(db(), upis);
  for (size_t i = 0; i < slucajevi.size(); ++i) {
    SCOPED_TRACE(i);
    const QString broj = QString::number(i);
    ASSERT_TRUE(db().execute(upis, QVariantList{QStringLiteral("A") + broj} + slucajevi[i]))
        << db().lastErrorText().toStdString();
    ASSERT_TRUE(pripremljen.execute(QVariantList{QStringLiteral("B") + broj} + slucajevi[i]))
        << db().lastErrorText().toStdString();
    Recordset a;
    Recordset b;
    const QString citanje = QStringLiteral("SELECT Ime, Plata, Datum FROM Zaposleni WHERE Zaposleni = ?");
    ASSERT_TRUE(a.open(db(), citanje, {QStringLiteral("A") + broj}));
    ASSERT_TRUE(b.open(db(), citanje, {QStringLiteral("B") + broj}));
    for (int c = 0; c < a.fieldCount(); ++c) {
      SCOPED_TRACE(a.fieldName(c).toStdString());
      EXPECT_EQ(a.value(c).isNull(), b.value(c).isNull());
      EXPECT_EQ(a.value(c), b.value(c));
    }
  }

  ASSERT_TRUE(db().execute(QStringLiteral("UPDATE Zaposleni SET Ime = '?' || ? WHERE Zaposleni = ?"),
                           {QStringLiteral("x"), QStringLiteral("A0")}));
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT Ime FROM Zaposleni WHERE Zaposleni = 'A0'"))->toString(), u"?x");

  int promenjeno = -1;
  ASSERT_TRUE(db().execute(QStringLiteral("UPDATE Zaposleni SET Plata = ? WHERE Zaposleni LIKE ?"),
                           {QVariant::fromValue(Money::fromUnits(7)), QStringLiteral("A%")}, &promenjeno));
  EXPECT_EQ(promenjeno, 6);

  EXPECT_FALSE(db().execute(upis, QVariantList{QStringLiteral("A1")} + slucajevi[1]));
  EXPECT_TRUE(db().lastErrorIsDuplicateKey()) << db().lastErrorText().toStdString();
}

// A single value asked for with bound values reads as the driver's prepared
// query reads it, for every kind of value and of column, outside a
// transaction and inside one; a missing row is no value, and a refused
// statement says the database's own words and leaves the connection usable.
TEST_P(DatabaseLayer, AValueAskedForWithValuesReadsAsThePreparedQueryReadsIt) {
  const QString navodnici = QStringLiteral("O'Brien \"Šćepan\" ? --");
  izvrsi(
      QStringLiteral("INSERT INTO Zaposleni (Zaposleni, Ime, Plata, Datum) VALUES (?, ?, ?, ?)"),
      {QStringLiteral("A"), navodnici, QVariant::fromValue(*Money::parse(u"-123456789012.3456")), QDate(2024, 2, 29)});
  izvrsi(QStringLiteral("INSERT INTO Zaposleni (Zaposleni) VALUES (?)"), {QStringLiteral("B")});
  const QDateTime trenutak(QDate(2024, 3, 5), QTime(13, 14, 15, 250));
  const std::vector<std::pair<QString, QVariantList>> upiti{
      {QStringLiteral("SELECT Ime FROM Zaposleni WHERE Ime = ?"), {navodnici}},
      {QStringLiteral("SELECT ?"), {navodnici}},
      {QStringLiteral("SELECT Ime FROM Zaposleni WHERE Zaposleni = ?"), {QStringLiteral("B")}},
      {QStringLiteral("SELECT Datum FROM Zaposleni WHERE Zaposleni = ?"), {QStringLiteral("B")}},
      {QStringLiteral("SELECT Plata FROM Zaposleni WHERE Zaposleni = ?"), {QStringLiteral("B")}},
      {QStringLiteral("SELECT Ime FROM Zaposleni WHERE Zaposleni = ?"), {QStringLiteral("nema")}},
      {QStringLiteral("SELECT Plata FROM Zaposleni WHERE Plata = ?"),
       {QVariant::fromValue(*Money::parse(u"-123456789012.3456"))}},
      {QStringLiteral("SELECT Datum FROM Zaposleni WHERE Datum = ?"), {QDate(2024, 2, 29)}},
      {QStringLiteral("SELECT Zaposleni FROM Zaposleni WHERE Datum < ?"), {trenutak}},
      {QStringLiteral("SELECT CAST(? AS TIMESTAMP)"), {trenutak}},
      {QStringLiteral("SELECT COUNT(*) + ? FROM Zaposleni"), {qlonglong{5000000000}}},
      {QStringLiteral("SELECT COUNT(*) + ? FROM Zaposleni"), {qlonglong{-5000000000}}},
      {QStringLiteral("SELECT ? + 1"), {41}},
      {QStringLiteral("SELECT COUNT(*) FROM Zaposleni WHERE (Plata IS NULL) = ?"), {true}},
      {QStringLiteral("SELECT COALESCE(Ime, ?) FROM Zaposleni WHERE Zaposleni = ?"), {QString(), QStringLiteral("B")}},
  };
  const auto isto = [](const QVariant& procitano, const QVariant& ocekivano) {
    EXPECT_EQ(procitano.metaType(), ocekivano.metaType());
    EXPECT_EQ(procitano.isValid(), ocekivano.isValid());
    EXPECT_EQ(procitano.isNull(), ocekivano.isNull());
    EXPECT_EQ(procitano, ocekivano);
    EXPECT_EQ(procitano.toString(), ocekivano.toString());
  };
  // Also a statement's rows, run once (unprepared on the server) and again.
  const auto uporedi = [&] {
    for (const auto& [sql, vrednosti] : upiti) {
      SCOPED_TRACE(sql.toStdString());
      QSqlQuery pripremljen = db().newQuery();
      ASSERT_TRUE(pripremljen.prepare(sql)) << pripremljen.lastError().text().toStdString();
      db().bindAll(pripremljen, vrednosti);
      ASSERT_TRUE(pripremljen.exec()) << pripremljen.lastError().text().toStdString();
      std::vector<QVariantList> redovi;
      while (pripremljen.next()) {
        QVariantList red;
        for (int c = 0; c < pripremljen.record().count(); ++c) red << pripremljen.value(c);
        redovi.push_back(red);
      }
      pripremljen.finish();
      const std::optional<QVariant> procitano = db().scalar(sql, vrednosti);
      ASSERT_TRUE(procitano.has_value()) << db().lastErrorText().toStdString();
      isto(*procitano, redovi.empty() ? QVariant() : redovi.front().front());
      Statement naredba(db(), sql);
      for (int put = 1; put <= 2; ++put) {
        SCOPED_TRACE(put);
        ASSERT_TRUE(naredba.execute(vrednosti)) << db().lastErrorText().toStdString();
        for (const QVariantList& red : redovi) {
          ASSERT_TRUE(naredba.next());
          for (int c = 0; c < red.size(); ++c) isto(naredba.value(c), red[c]);
        }
        EXPECT_FALSE(naredba.next());
      }
    }
  };
  const QString neispravan = QStringLiteral("SELECT Ime FROM NemaTabele WHERE Ime = ?");
  const auto odbijen = [&] {
    EXPECT_FALSE(db().scalar(neispravan, {navodnici}).has_value());
    EXPECT_TRUE(db().lastErrorText().contains(u"nematabele", Qt::CaseInsensitive))
        << db().lastErrorText().toStdString();
  };
  uporedi();
  odbijen();
  EXPECT_EQ(vrednost(QStringLiteral("SELECT Zaposleni FROM Zaposleni WHERE Ime = ?"), {navodnici}).toString(), u"A")
      << "a refused statement outside a transaction leaves the connection usable";
  {
    Transaction t(db());
    // A session whose clock is set apart from this system's, by a part of an hour.
    if (kind() == DbKind::Server) izvrsi(QStringLiteral("SET LOCAL TIME ZONE 'America/St_Johns'"));
    izvrsi(QStringLiteral("UPDATE Zaposleni SET Datum = ? WHERE Zaposleni = ?"), {trenutak, QStringLiteral("B")});
    uporedi();
    odbijen();
  }
  EXPECT_FALSE(vrednost(QStringLiteral("SELECT Datum FROM Zaposleni WHERE Zaposleni = ?"), {QStringLiteral("B")})
                   .toDate()
                   .isValid())
      << "the transaction's write was undone with it";
}

// On the server a statement with values, a date or a moment among them, is
// sent once and answered once: no statement is prepared and let go around it.
TEST_P(DatabaseLayer, AStatementWithValuesGoesToTheServerOnce) {
  if (kind() != DbKind::Server) GTEST_SKIP() << "only the server is reached by round trips";
  addWorker(QStringLiteral("0001"), QStringLiteral("Ana"), "1");
  const auto slanja = [&](const std::function<void()>& posao) { return test::PovratnaPutovanja(db(), posao); };
  EXPECT_EQ(slanja([&] {
              EXPECT_EQ(db().scalar(QStringLiteral("SELECT Ime FROM Zaposleni WHERE Zaposleni = ? AND Datum IS NULL"),
                                    {QStringLiteral("0001")})
                            ->toString(),
                        u"Ana");
            }),
            1);
  EXPECT_EQ(slanja([&] {
              EXPECT_TRUE(db().execute(QStringLiteral("UPDATE Zaposleni SET Datum = ? WHERE Zaposleni = ?"),
                                       {QDate(2024, 3, 1), QStringLiteral("0001")}));
            }),
            1);
  EXPECT_EQ(slanja([&] {
              EXPECT_TRUE(db().execute(QStringLiteral("UPDATE Zaposleni SET Datum = ? WHERE Zaposleni = ?"),
                                       {QDateTime(QDate(2024, 3, 2), QTime(0, 0)), QStringLiteral("0001")}));
            }),
            1);
  EXPECT_EQ(vrednost(QStringLiteral("SELECT Datum FROM Zaposleni WHERE Zaposleni = ?"), {QStringLiteral("0001")}),
            QVariant(QDate(2024, 3, 2)));
  Statement izmena(db(), QStringLiteral("UPDATE Zaposleni SET Ime = ? WHERE Zaposleni = ?"));
  EXPECT_EQ(slanja([&] { EXPECT_TRUE(izmena.execute({QStringLiteral("Bojana"), QStringLiteral("0001")})); }), 1);
  EXPECT_EQ(izmena.rowsAffected(), 1);
  EXPECT_TRUE(izmena.execute({QStringLiteral("Bosa"), QStringLiteral("0001")})) << "and again, prepared";
  EXPECT_EQ(izmena.rowsAffected(), 1);
  EXPECT_EQ(vrednost(QStringLiteral("SELECT Ime FROM Zaposleni WHERE Zaposleni = ?"), {QStringLiteral("0001")}),
            QVariant(QStringLiteral("Bosa")));
}

TEST_P(DatabaseLayer, RecordsetMovesFindsFiltersAndSorts) {
  addWorker(QStringLiteral("0003"), QStringLiteral("Petar"), "900");
  addWorker(QStringLiteral("0001"), QStringLiteral("Ana"), "1000");
  addWorker(QStringLiteral("0002"), QStringLiteral("petra"), "80.5");
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT Zaposleni, Ime, Plata FROM Zaposleni")));
  ASSERT_EQ(rs.recordCount(), 3);

  rs.sort({{QStringLiteral("Plata"), false}});
  rs.moveFirst();
  EXPECT_EQ(rs.text(u"Zaposleni"), QStringLiteral("0002")) << "amounts sort by value, not as text";
  rs.moveLast();
  EXPECT_EQ(rs.text(u"Zaposleni"), QStringLiteral("0001"));
  rs.moveNext();
  EXPECT_TRUE(rs.eof());

  rs.sort({{QStringLiteral("Ime"), true}});
  rs.moveFirst();
  EXPECT_EQ(rs.text(u"Ime"), QStringLiteral("petra")) << "text sorts without regard to case";

  EXPECT_TRUE(rs.find([](const RecordView& r) { return r.value(u"Ime").toString() == QLatin1String("Ana"); }));
  EXPECT_EQ(rs.text(u"Zaposleni"), QStringLiteral("0001"));
  EXPECT_FALSE(rs.find([](const RecordView& r) { return r.value(u"Ime").toString() == QLatin1String("Zoran"); }));
  EXPECT_TRUE(rs.eof()) << "a failed find ends past the last row";

  rs.setFilter([](const RecordView& r) { return r.value(u"Ime").toString().startsWith(u"pet", Qt::CaseInsensitive); });
  EXPECT_EQ(rs.recordCount(), 2);
  rs.clearFilter();
  EXPECT_EQ(rs.recordCount(), 3);
}

TEST_P(DatabaseLayer, RecordsetHoldsEachValueAsTheDriverReadsIt) {
  addWorker(QStringLiteral("0001"), QStringLiteral("Ana"), "1000.5");
  addWorker(QStringLiteral("0002"), QString(), "-0.0001");
  ASSERT_TRUE(
      db().execute(QStringLiteral("UPDATE Zaposleni SET Datum = ? WHERE Zaposleni = '0001'"), {QDate(2024, 2, 29)}));
  const QString sql = QStringLiteral(
      "SELECT Zaposleni, Ime, Plata, Datum, LENGTH(Zaposleni) AS Duzina, Plata * 2 AS Dvostruko, NULL AS Nista "
      "FROM Zaposleni ORDER BY Zaposleni");
  QSqlQuery plain = db().newQuery();
  ASSERT_TRUE(plain.exec(sql));
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), sql));
  int rows = 0;
  for (; plain.next(); rs.moveNext(), ++rows) {
    ASSERT_FALSE(rs.eof());
    for (int c = 0; c < rs.fieldCount(); ++c) {
      SCOPED_TRACE(rs.fieldName(c).toStdString() + " of row " + std::to_string(rows));
      const QVariant want = plain.value(c);
      const QVariant got = rs.value(c);
      EXPECT_EQ(got.isNull(), want.isNull());
      if (rs.fieldType(c).id() == QMetaType::QDate) {
        EXPECT_EQ(kaoDatum(got), kaoDatum(want));
      } else {
        EXPECT_EQ(got.metaType(), want.metaType());
        EXPECT_EQ(got, want);
      }
    }
  }
  EXPECT_EQ(rows, 2);
  EXPECT_TRUE(rs.eof());
  rs.moveFirst();
  EXPECT_EQ(rs.value(u"Datum").toDate(), QDate(2024, 2, 29)) << "a date reads as a date on both engines";
}

// Every type a table of the program holds reads into a recordset as the
// driver's own query reads it, row after row: values, nulls of each type,
// the extremes of the numbers, texts beyond ASCII and an empty one, a
// moment with a fraction of a second, and a day repeated, as the days of a
// register repeat.
TEST_P(DatabaseLayer, RecordsetReadsEveryTypeAsThePlainQueryDoes) {
  const bool server = kind() == DbKind::Server;
  izvrsi(
      QStringLiteral("CREATE TABLE Svi (Id INTEGER, Malo SMALLINT, Veliko BIGINT, Da %1, Razlomak DOUBLE PRECISION, "
                     "Iznos NUMERIC(19,4), Tekst VARCHAR(40), Dan DATE, Trenutak %2, Sat TIME, Bajtovi %3)")
          .arg(TipLogickiSql(kind()), TipDatumaSql(kind()), server ? QStringLiteral("BYTEA") : QStringLiteral("BLOB")));
  const QString upis = QStringLiteral("INSERT INTO Svi VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  const QVariant prazno;
  const QList<QVariantList> redovi = {
      {1, -32768, Q_INT64_C(9223372036854775807), true, 0.5, QVariant::fromValue(*Money::parse(u"-123456789012.3456")),
       QStringLiteral("Čačak — ž"), QDate(2024, 2, 29), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)),
       QStringLiteral("08:30:00"), QByteArray("\0\xff'x", 5)},
      {2, prazno, prazno, prazno, prazno, prazno, prazno, prazno, prazno, prazno, prazno},
      {3, 32767, Q_INT64_C(-9223372036854775807), false, -1e300, QVariant::fromValue(*Money::parse(u"0.0001")),
       QString(""), QDate(2024, 2, 29), QDateTime(QDate(1900, 1, 1), QTime(0, 0)), QStringLiteral("23:59:59"),
       QByteArray("")},
      {4, 0, Q_INT64_C(0), true, 0.0, QVariant::fromValue(Money()), QStringLiteral("'; --"), QDate(1900, 1, 1),
       QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 500)), prazno, prazno},
  };
  for (const QVariantList& red : redovi) izvrsi(upis, red);
  EXPECT_EQ(citajKaoObicanUpit(QStringLiteral("SELECT * FROM Svi ORDER BY Id")), redovi.size());
}

// A result of many rows reads as the plain query reads it, row after row:
// every type a table of the program holds, nulls of each, truth values both
// ways, and on the server the dates no fixed form writes (a fraction of a
// second, in the hours the clocks skip and repeat too, a zone, infinity, a
// year before Christ or past 9999), each met more than once, in the first
// batch of the server's rows and in the one after it; the first row alone
// too, and the rows with a column the driver reads for the recordset.
TEST_P(DatabaseLayer, ALargeResultOfEveryTypeReadsAsThePlainQueryDoes) {
  const ZonaPodgorice zona;
  const bool server = kind() == DbKind::Server;
  izvrsi(QStringLiteral("CREATE TABLE Svi (Id INTEGER, Malo SMALLINT, Ceo INTEGER, Da %1, Iznos NUMERIC(19,4), "
                        "Tekst VARCHAR(40), Dan DATE, Trenutak %2, Sat TIME)")
             .arg(TipLogickiSql(kind()), TipDatumaSql(kind())));
  const QVariant prazno;
  const QVariantList redovi[] = {
      {-32768, std::numeric_limits<int>::min(), true, QVariant::fromValue(*Money::parse(u"-123456789012.3456")),
       QStringLiteral("Čačak — ž"), QDate(2024, 2, 29), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)),
       QStringLiteral("08:30:00")},
      {prazno, prazno, prazno, prazno, prazno, prazno, prazno, prazno},
      {32767, std::numeric_limits<int>::max(), false, QVariant::fromValue(*Money::parse(u"0.0001")), QString(""),
       QDate(1900, 1, 1), QDateTime(QDate(2024, 10, 27), QTime(2, 30)), prazno},
      {0, -1, true, QVariant::fromValue(Money()), QStringLiteral("'; --"), QDate(2025, 1, 1),
       QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 500)), QStringLiteral("23:59:59")},
  };
  constexpr int kRedova = ServerCursor::kRowsPerFetch + 1300;
  {
    Transaction t(db());
    Statement upis(db(), QStringLiteral("INSERT INTO Svi VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 1; i <= kRedova; ++i) {
      QVariantList red = redovi[i % 4];
      if (i % 4 == 0 && i % 3 == 0) red[4] = QStringLiteral("Red %1 — đ").arg(i);
      if (i % 4 == 0) red[5] = QDate(2000, 1, 1).addDays(i);
      red.prepend(i);
      ASSERT_TRUE(upis.execute(red)) << db().lastErrorText().toStdString();
    }
    ASSERT_TRUE(t.commit());
  }
  if (server) {
    // The batch after the first holds forms of its own, which no row before read.
    using Cudni = std::vector<std::array<const char*, 2>>;
    const std::pair<int, Cudni> cudni[] = {{600,
                                            {{"infinity", "infinity"},
                                             {"0044-03-15 BC", "0044-03-15 12:00:00 BC"},
                                             {"10000-01-01", "10000-01-01 00:00:00"},
                                             {"2024-03-05", "2024-03-05 10:11:12.123456"},
                                             {"2024-03-31", "2024-03-31 02:30:00.5"},
                                             {"2024-10-27", "2024-10-27 02:30:00.25"}}},
                                           {ServerCursor::kRowsPerFetch + 600,
                                            {{"-infinity", "-infinity"},
                                             {"0045-03-15 BC", "0045-03-15 12:00:00 BC"},
                                             {"10001-01-01", "10001-01-01 00:00:00"},
                                             {"2024-03-06", "2024-03-06 10:11:12.654321"},
                                             {"2025-03-30", "2025-03-30 02:30:00.5"},
                                             {"2025-10-26", "2025-10-26 02:30:00.75"}}}};
    for (const auto& [prvi, oblici] : cudni) {
      int id = prvi;
      for (const auto& t : oblici) {
        for (int krug = 0; krug < 2; ++krug, id += 47)
          izvrsi(QStringLiteral("UPDATE Svi SET Dan = '%1', Trenutak = '%2' WHERE Id = %3")
                     .arg(QLatin1String(t[0]), QLatin1String(t[1]), QString::number(id)));
      }
    }
    izvrsi(QStringLiteral("ALTER TABLE Svi ADD COLUMN SaZonom TIMESTAMPTZ"));
    izvrsi(QStringLiteral("UPDATE Svi SET SaZonom = Trenutak AT TIME ZONE 'UTC' WHERE Id % 5 <> 0 AND Id <> 600"));
  }
  const QString kolone = server ? QStringLiteral("Id, Malo, Ceo, Da, Iznos, Tekst, Dan, Trenutak, SaZonom")
                                : QStringLiteral("Id, Malo, Ceo, Da, Iznos, Tekst, Dan, Trenutak");
  for (const int doReda : {1, kRedova}) {
    SCOPED_TRACE(doReda);
    EXPECT_EQ(
        citajKaoObicanUpit(QStringLiteral("SELECT %1 FROM Svi WHERE Id <= %2 ORDER BY Id").arg(kolone).arg(doReda)),
        doReda);
  }
  EXPECT_EQ(citajKaoObicanUpit(QStringLiteral("SELECT * FROM Svi ORDER BY Id")), kRedova);
}

// The server's rows come in batches: a result of no rows, of one batch
// exactly, of one row more and of two batches and a row more reads as the
// driver's whole result does, its values bound of every kind a statement
// binds and a mark within quotes left alone; outside a transaction and inside
// one, which sees its own writes and goes on with no cursor left open. A
// statement the server refuses says why and leaves the session reading.
TEST_P(DatabaseLayer, AResultReadInBatchesReadsAsTheWholeResult) {
  const ZonaPodgorice zona;
  izvrsi(QStringLiteral("CREATE TABLE Serije (Id INTEGER, Tekst VARCHAR(40), Iznos NUMERIC(19,4), Dan DATE, "
                        "Trenutak %1, Da %2, Veliko BIGINT, Razlomak DOUBLE PRECISION)")
             .arg(TipDatumaSql(kind()), TipLogickiSql(kind())));
  constexpr int n = ServerCursor::kRowsPerFetch;
  {
    Transaction t(db());
    Statement upis(db(), QStringLiteral("INSERT INTO Serije VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 1; i <= 2 * n + 1; ++i) {
      const QVariant prazno;
      ASSERT_TRUE(upis.execute({i, i % 5 == 0 ? prazno : QVariant(QStringLiteral("Čačak ž %1").arg(i % 7)),
                                QVariant::fromValue(Money::fromRaw(qint64{i} * 10007 - 50000)),
                                QDate(2024, 1, 1).addDays(i % 400), QDateTime(QDate(2024, 3, 31), QTime(i % 24, 30)),
                                i % 2 == 0, qint64{i} << 33, i % 3 == 0 ? prazno : QVariant(i / 7.0)}))
          << db().lastErrorText().toStdString();
    }
    ASSERT_TRUE(t.commit());
  }
  const QString upit = QStringLiteral(
      "SELECT *, '?' AS Znak FROM Serije WHERE Id <= ? AND (Tekst IS NULL OR Tekst <> ?) AND Iznos > ? "
      "AND Dan >= ? AND Da IN (?, ?) ORDER BY Id");
  const auto vrednosti = [](int doReda) {
    return QVariantList{
        doReda, QStringLiteral("nema"), QVariant::fromValue(*Money::parse(u"-100")), QDate(2024, 1, 1), true, false};
  };
  // With every column read by the recordset itself, the next batch is asked
  // for before the one held is kept; with the driver's columns, each in turn.
  const QString bezDrajvera =
      QString(upit).replace(QStringLiteral("*,"), QStringLiteral("Id, Tekst, Iznos, Dan, Trenutak, Da,"));
  for (const QString& sql : {upit, bezDrajvera}) {
    for (const int doReda : {0, n, n + 1, 2 * n + 1}) {
      SCOPED_TRACE(sql.left(40).toStdString() + " " + std::to_string(doReda));
      EXPECT_EQ(citajKaoObicanUpit(sql, vrednosti(doReda)), doReda);
    }
  }
  if (kind() == DbKind::Server) {
    // A row the server cannot give in a later batch fails the read with its
    // error; the session goes on reading.
    Recordset prekinut;
    EXPECT_FALSE(
        prekinut.open(db(), QStringLiteral("SELECT Id, 10 / (%1 - Id) AS K FROM Serije ORDER BY Id").arg(n + 100)));
    EXPECT_FALSE(prekinut.isOpen());
    EXPECT_TRUE(db().lastErrorText().contains(u"division by zero")) << db().lastErrorText().toStdString();
  }
  EXPECT_EQ(citajKaoObicanUpit(bezDrajvera, vrednosti(n + 1)), n + 1);
  Recordset los;
  EXPECT_FALSE(los.open(db(), QStringLiteral("SELECT Nema FROM Serije WHERE Id <= ?"), {n}));
  EXPECT_TRUE(db().lastErrorText().contains(u"nema", Qt::CaseInsensitive)) << db().lastErrorText().toStdString();
  Transaction t(db());
  izvrsi(QStringLiteral("DELETE FROM Serije WHERE Id = 1"));
  EXPECT_EQ(citajKaoObicanUpit(upit, vrednosti(n + 1)), n);
  EXPECT_EQ(citajKaoObicanUpit(bezDrajvera, vrednosti(2 * n + 1)), 2 * n);
  EXPECT_EQ(db().transactionDepth(), 1);
  if (kind() == DbKind::Server) {
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM pg_cursors"))->toInt(), 0);
  }
  izvrsi(QStringLiteral("DELETE FROM Serije WHERE Id = 2"));
  ASSERT_TRUE(t.commit()) << db().lastErrorText().toStdString();
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Serije"))->toInt(), 2 * n - 1);
}

// A recordset that keeps only some fields holds each of them as the whole
// read does, row for row, and knows no other: on the server in batches and
// with the columns the driver reads, inside a transaction and outside one,
// the first rows alone too. A name the statement gives twice is its first
// column; a name it does not give, or none kept, leaves only the rows.
TEST_P(DatabaseLayer, ARecordsetKeepingSomeFieldsHoldsThemAsTheWholeRead) {
  const ZonaPodgorice zona;
  izvrsi(QStringLiteral("CREATE TABLE Uzeta (Id INTEGER, Tekst VARCHAR(40), Iznos NUMERIC(19,4), Dan DATE, "
                        "Trenutak %1, Malo SMALLINT, Veliko BIGINT, Razlomak DOUBLE PRECISION)")
             .arg(TipDatumaSql(kind())));
  constexpr int kRedova = ServerCursor::kRowsPerFetch + 70;
  {
    Transaction t(db());
    Statement upis(db(), QStringLiteral("INSERT INTO Uzeta VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    const QVariant prazno;
    for (int i = 1; i <= kRedova; ++i) {
      ASSERT_TRUE(
          upis.execute({i, i % 5 == 0 ? prazno : QVariant(QStringLiteral("Čačak ž %1").arg(i % 7)),
                        i % 6 == 0 ? prazno : QVariant::fromValue(Money::fromRaw(qint64{i} * 10007 - 50000)),
                        i % 4 == 0 ? prazno : QVariant(QDate(2024, 1, 1).addDays(i % 400)),
                        QDateTime(QDate(2024, 3, 31), QTime(i % 24, 30)), i % 3 == 0 ? prazno : QVariant(i - 900),
                        qint64{i} << 33, i % 3 == 0 ? prazno : QVariant(i / 7.0)}))
          << db().lastErrorText().toStdString();
    }
    ASSERT_TRUE(t.commit());
  }
  const QString sql = QStringLiteral(
      "SELECT Id, Tekst, Iznos, Dan, Trenutak, Malo, Veliko, Razlomak, Tekst AS Dupli, Id AS Dupli FROM Uzeta "
      "ORDER BY Id");
  Recordset sve;
  ASSERT_TRUE(sve.open(db(), sql)) << db().lastErrorText().toStdString();
  ASSERT_EQ(sve.recordCount(), kRedova);
  const struct {
    const char* opis;
    QSet<QString> polja;
    QStringList uzeta;  // in the statement's order, in lower case as the server names them
  } slucajevi[] = {
      {"amounts and dates, out of order",
       {QStringLiteral("trenutak"), QStringLiteral("iznos"), QStringLiteral("dan")},
       {QStringLiteral("iznos"), QStringLiteral("dan"), QStringLiteral("trenutak")}},
      {"the driver's columns and one named twice",
       {QStringLiteral("razlomak"), QStringLiteral("veliko"), QStringLiteral("dupli"), QStringLiteral("malo")},
       {QStringLiteral("malo"), QStringLiteral("veliko"), QStringLiteral("razlomak"), QStringLiteral("dupli")}},
      {"a name it does not give", {QStringLiteral("tekst"), QStringLiteral("nema")}, {QStringLiteral("tekst")}},
      {"none", {}, {}},
  };
  for (const bool uTransakciji : {false, true}) {
    std::optional<Transaction> t;
    if (uTransakciji) t.emplace(db());
    for (const auto& s : slucajevi) {
      for (const int prvih : {kRedova, 3}) {
        SCOPED_TRACE(std::string(s.opis) + (uTransakciji ? ", in a transaction, " : ", ") + std::to_string(prvih));
        Recordset rs;
        rs.keepOnlyFields(s.polja);
        ASSERT_TRUE(prvih == kRedova ? rs.open(db(), sql) : rs.openFirst(db(), sql, {}, prvih))
            << db().lastErrorText().toStdString();
        ASSERT_EQ(rs.recordCount(), prvih);
        QStringList imena;
        for (int c = 0; c < rs.fieldCount(); ++c) imena << rs.fieldName(c).toLower();
        EXPECT_EQ(imena, s.uzeta);
        EXPECT_EQ(rs.fieldIndex(u"Id"), -1);
        for (int c = 0; c < rs.fieldCount(); ++c) {
          const int kolona = sve.fieldIndex(rs.fieldName(c));
          EXPECT_EQ(rs.fieldType(c), sve.fieldType(kolona)) << rs.fieldName(c).toStdString();
          for (int r = 0; r < rs.recordCount(); ++r) {
            const QVariant v = rs.valueAt(r, c);
            const QVariant w = sve.valueAt(r, kolona);
            ASSERT_EQ(v.metaType(), w.metaType()) << rs.fieldName(c).toStdString() << " of row " << r + 1;
            ASSERT_EQ(v.isNull(), w.isNull()) << rs.fieldName(c).toStdString() << " of row " << r + 1;
            ASSERT_EQ(v, w) << rs.fieldName(c).toStdString() << " of row " << r + 1;
          }
        }
      }
    }
    if (t) {
      ASSERT_TRUE(t->commit());
    }
  }
}

// The first rows of a result are kept as the whole read has them, fewer than
// a batch of the server's, a batch exactly, a row more, and more rows than
// there are, with the driver's columns too; the statement is let go of after
// them, so that another workstation's commit waits for nothing and no cursor
// or transaction stays open on the server.
TEST_P(DatabaseLayer, OpeningTheFirstRowsKeepsThemAsTheWholeReadAndLetsGoOfTheStatement) {
  constexpr int n = ServerCursor::kRowsPerFetch;
  constexpr int kRedova = 2 * n + 10;
  izvrsi(QStringLiteral("CREATE TABLE Prvi (Id INTEGER, Tekst VARCHAR(40), Razlomak DOUBLE PRECISION)"));
  izvrsi(QStringLiteral("CREATE TABLE Upisi (Broj INTEGER)"));
  {
    Transaction t(db());
    Statement upis(db(), QStringLiteral("INSERT INTO Prvi VALUES (?, ?, ?)"));
    for (int i = 1; i <= kRedova; ++i)
      ASSERT_TRUE(upis.execute({i, QStringLiteral("Red %1").arg(i % 11), i / 7.0}))
          << db().lastErrorText().toStdString();
    ASSERT_TRUE(t.commit());
  }
  // Tied on Tekst, so the rows come in the order of the statement's sort alone.
  const QString bezDrajvera = QStringLiteral("SELECT Tekst, Id FROM Prvi ORDER BY Tekst");
  const QString saDrajverom = QStringLiteral("SELECT Tekst, Id, Razlomak FROM Prvi ORDER BY Tekst");
  test::DrugaStanica druga(connectionString());
  for (const QString& sql : {bezDrajvera, saDrajverom}) {
    Recordset sve;
    ASSERT_TRUE(sve.open(db(), sql)) << db().lastErrorText().toStdString();
    for (const int prvih : {0, 1, 300, n, n + 1, kRedova + 5}) {
      SCOPED_TRACE(sql.toStdString() + " " + std::to_string(prvih));
      Recordset rs;
      ASSERT_TRUE(rs.openFirst(db(), sql, {}, prvih)) << db().lastErrorText().toStdString();
      ASSERT_EQ(rs.recordCount(), std::min(prvih, kRedova));
      for (int r = 0; r < rs.recordCount(); r += 97) EXPECT_EQ(rs.valueAt(r, 1), sve.valueAt(r, 1)) << r;
      if (rs.recordCount() > 0) {
        EXPECT_EQ(rs.valueAt(rs.recordCount() - 1, 1), sve.valueAt(rs.recordCount() - 1, 1));
      }
      EXPECT_TRUE(druga.upisi(QStringLiteral("INSERT INTO Upisi VALUES (?)"), {prvih})) << druga.greska().toStdString();
      EXPECT_EQ(db().transactionDepth(), 0);
      if (kind() == DbKind::Server) {
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM pg_cursors"))->toInt(), 0);
      }
    }
  }
}

// Dates read into a recordset are what the driver's own query gives, in a
// time zone whose clocks move: a null, the oldest day the program stores, the
// last second of a year, the hour that does not exist in spring (its first
// and last second too) and the one that comes twice in autumn, each repeated,
// as the days of a register are. A time the clocks skip keeps its day and
// hour and is shown, never an empty cell.
TEST_P(DatabaseLayer, DatesReadAsAPlainQueryReadsThemWhereTheClocksMove) {
  const ZonaPodgorice zona;
  izvrsi(QStringLiteral("CREATE TABLE D (Id INTEGER, Dan DATE, Trenutak %1)").arg(TipDatumaSql(kind())));
  const char* const trenuci[] = {nullptr,
                                 "1900-01-01 00:00:00",
                                 "2024-12-31 23:59:59",
                                 "2025-01-01 00:00:00",
                                 "2024-03-31 02:30:00",
                                 "2024-03-31 02:00:00",
                                 "2024-03-31 02:59:59",
                                 "2025-03-30 02:30:00",
                                 "2024-03-31 00:00:00",
                                 "2024-10-27 02:30:00",
                                 "2024-10-27 00:00:00"};
  int id = 0;
  for (int krug = 0; krug < 2; ++krug) {
    for (const char* t : trenuci) {
      const QString tekst = t == nullptr ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(QLatin1String(t));
      const QString dan = t == nullptr ? tekst : QStringLiteral("'%1'").arg(QLatin1String(t, 10));
      izvrsi(QStringLiteral("INSERT INTO D VALUES (%1, %2, %3)").arg(QString::number(++id), dan, tekst));
    }
  }
  const QString sql = QStringLiteral("SELECT Id, Dan, Trenutak FROM D ORDER BY Id");
  QSqlQuery plain = db().newQuery();
  ASSERT_TRUE(plain.exec(sql));
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), sql));
  for (int red = 0; plain.next(); rs.moveNext(), ++red) {
    ASSERT_FALSE(rs.eof());
    for (int c = 1; c <= 2; ++c) {
      SCOPED_TRACE(rs.fieldName(c).toStdString() + " of " + plain.value(c).toString().toStdString());
      const QVariant want = plain.value(c);
      const QVariant got = rs.value(c);
      EXPECT_EQ(got.isNull(), want.isNull());
      if (want.metaType().id() == QMetaType::QString && c == 1) {
        // SQLite keeps dates as text: the recordset reads them as the day the text says,
        EXPECT_EQ(kaoDatum(got), kaoDatum(want));
      } else if (want.metaType().id() == QMetaType::QString) {
        // and a moment as the local date and time of its day and hour.
        if (want.isNull()) continue;
        const QString t = want.toString();
        const QDate dan = QDate::fromString(t.left(10), Qt::ISODate);
        const QTime vreme = QTime::fromString(t.mid(11), QStringLiteral("HH:mm:ss"));
        const QDateTime lokalno(dan, vreme);
        EXPECT_EQ(got.metaType().id(), QMetaType::QDateTime);
        ASSERT_TRUE(got.toDateTime().isValid());
        EXPECT_EQ(got.toDateTime().date(), dan);
        EXPECT_EQ(got.toDateTime().time(), vreme);
        if (lokalno.isValid()) {
          EXPECT_EQ(got.toDateTime(), lokalno);
        }
        EXPECT_EQ(FormatPrograma::datumVreme(got.toDateTime()),
                  FormatPrograma::datumVreme(QDateTime(dan, vreme, Qt::UTC)));
        EXPECT_EQ(db().toBindValue(got).toString(), t) << "written back as it was stored";
      } else {
        // The server's driver cannot place a skipped time either, but keeps its day and hour.
        EXPECT_EQ(got.metaType(), want.metaType());
        EXPECT_EQ(got.toDateTime().date(), want.toDateTime().date());
        EXPECT_EQ(got.toDateTime().time(), want.toDateTime().time());
        EXPECT_EQ(got.toDateTime().isValid(), want.toDateTime().date().isValid());
        if (want.toDateTime().isValid()) {
          EXPECT_EQ(got.toString(), want.toString());
        }
      }
    }
  }
  EXPECT_TRUE(rs.eof());
}

TEST_P(DatabaseLayer, EditsAreWrittenBackByKey) {
  addWorker(QStringLiteral("0001"), QStringLiteral("Ana"), "1000");
  addWorker(QStringLiteral("0002"), QStringLiteral("Bojan"), "2000");
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT Zaposleni, Ime, Plata FROM Zaposleni ORDER BY Zaposleni")));
  rs.setUpdateTarget(QStringLiteral("Zaposleni"), {QStringLiteral("Zaposleni")});

  rs.moveNext();
  ASSERT_TRUE(rs.setValue(u"Plata", QVariant::fromValue(*Money::parse(u"2100.25"))));
  EXPECT_EQ(rs.editMode(), EditMode::InProgress);
  ASSERT_TRUE(rs.update()) << db().lastErrorText().toStdString();
  EXPECT_EQ(Money::fromVariant(*db().scalar(QStringLiteral("SELECT Plata FROM Zaposleni WHERE Zaposleni = '0002'"))),
            *Money::parse(u"2100.25"));
  EXPECT_EQ(Money::fromVariant(*db().scalar(QStringLiteral("SELECT Plata FROM Zaposleni WHERE Zaposleni = '0001'"))),
            *Money::parse(u"1000"))
      << "only the edited row changes";

  rs.addNew();
  rs.setValue(u"Zaposleni", QStringLiteral("0003"));
  rs.setValue(u"Ime", QStringLiteral("Vesna"));
  ASSERT_TRUE(rs.update()) << db().lastErrorText().toStdString();
  EXPECT_EQ(rs.recordCount(), 3);
  EXPECT_EQ(count(), 3);

  rs.moveFirst();
  ASSERT_TRUE(rs.deleteCurrent());
  EXPECT_EQ(rs.recordCount(), 2);
  EXPECT_EQ(rs.text(u"Zaposleni"), QStringLiteral("0002")) << "after a delete the next row is current";
  EXPECT_EQ(count(), 2);
}

TEST_P(DatabaseLayer, AWholeAmountIsWrittenToAWholeNumberColumn) {
  ASSERT_TRUE(db().execute(QStringLiteral("CREATE TABLE Sati (Id INTEGER PRIMARY KEY, Broj INTEGER NOT NULL)")));
  ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Sati (Id, Broj) VALUES (1, 0)")));
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT Id, Broj FROM Sati")));
  rs.setUpdateTarget(QStringLiteral("Sati"), {QStringLiteral("Id")});
  ASSERT_TRUE(rs.setValue(u"Broj", QVariant::fromValue(Money::fromUnits(16))));
  ASSERT_TRUE(rs.update()) << db().lastErrorText().toStdString();
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT Broj FROM Sati"))->toInt(), 16);
  // A fraction is not cut off silently: the database refuses it.
  ASSERT_TRUE(rs.setValue(u"Broj", QVariant::fromValue(*Money::parse(u"16.5"))));
  if (kind() == DbKind::Server) {
    EXPECT_FALSE(rs.update());
  }
}

TEST_P(DatabaseLayer, AColumnNamedByAReservedWordIsWrittenBack) {
  const QString reserved = kind() == DbKind::Server ? QStringLiteral("\"do\"") : QStringLiteral("Do");
  ASSERT_TRUE(db().execute(QStringLiteral("CREATE TABLE Zaglavlje (Broj INTEGER PRIMARY KEY, %1 DATE)").arg(reserved)));
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM Zaglavlje")));
  rs.setUpdateTarget(QStringLiteral("Zaglavlje"), {QStringLiteral("Broj")});
  rs.addNew();
  rs.setValue(u"Broj", 1);
  rs.setValue(u"Do", QDate(2024, 4, 30));
  ASSERT_TRUE(rs.update()) << db().lastErrorText().toStdString();
  rs.setValue(u"Do", QDate(2024, 5, 31));
  ASSERT_TRUE(rs.update()) << db().lastErrorText().toStdString();
  EXPECT_EQ(
      db().scalar(QStringLiteral("SELECT COUNT(*) FROM Zaglavlje WHERE %1 = ?").arg(reserved), {QDate(2024, 5, 31)})
          ->toInt(),
      1);
}

TEST_P(DatabaseLayer, FailedWriteLeavesTheCopyAndReportsTheProviderError) {
  addWorker(QStringLiteral("0001"), QStringLiteral("Ana"), "1000");
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT Zaposleni, Ime FROM Zaposleni")));
  rs.setUpdateTarget(QStringLiteral("Zaposleni"), {QStringLiteral("Zaposleni")});
  rs.addNew();
  rs.setValue(u"Zaposleni", QStringLiteral("0001"));  // the key exists already
  EXPECT_FALSE(rs.update());
  EXPECT_EQ(rs.editMode(), EditMode::Add) << "the new row stays pending";
  EXPECT_EQ(rs.recordCount(), 1);
  ASSERT_FALSE(db().errors().isEmpty());
  EXPECT_FALSE(db().errors().front().description.isEmpty());
  EXPECT_NE(db().lastErrorNumber(), 0);

  rs.cancelUpdate();
  ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM Zaposleni")));
  rs.moveFirst();
  rs.setValue(u"Ime", QStringLiteral("Ana M."));
  EXPECT_FALSE(rs.update()) << "a row deleted by someone else is not reported as updated";
}

TEST_P(DatabaseLayer, ARowChangedOnAnotherConnectionIsNotOverwrittenAndShowsAsStored) {
  const QString logicki = kind() == DbKind::Server ? QStringLiteral("BOOLEAN") : QStringLiteral("BIT");
  ASSERT_TRUE(db().execute(QStringLiteral("CREATE TABLE Linija (Broj INTEGER NOT NULL, Radnik VARCHAR(4) NOT NULL, "
                                          "Sati INTEGER DEFAULT 0, Iznos NUMERIC(19,4) DEFAULT 0, Naziv VARCHAR(20), "
                                          "Datum DATE, Staz %1, PRIMARY KEY (Broj, Radnik))")
                               .arg(logicki)));
  Connection drugi(connectionString());
  ASSERT_TRUE(drugi.open()) << drugi.lastErrorText().toStdString();
  struct Slucaj {
    const char* izmenaDrugde;  // what the other connection changed
    QVariantList vrednosti;
  };
  const std::vector<Slucaj> slucajevi{
      {"UPDATE Linija SET Sati = ? WHERE Radnik = '0001'", {16}},
      {"UPDATE Linija SET Iznos = ? WHERE Radnik = '0001'", {QVariant::fromValue(*Money::parse(u"100.0001"))}},
      {"UPDATE Linija SET Naziv = ? WHERE Radnik = '0001'", {QStringLiteral("drugi")}},
      {"UPDATE Linija SET Naziv = NULL WHERE Radnik = '0001'", {}},
      {"UPDATE Linija SET Datum = ? WHERE Radnik = '0001'", {QDate(2024, 5, 2)}},
      {"UPDATE Linija SET Staz = ? WHERE Radnik = '0001'", {false}},
      {"DELETE FROM Linija WHERE Radnik = '0001'", {}},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.izmenaDrugde);
    ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM Linija")));
    ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Linija (Broj, Radnik, Sati, Iznos, Naziv, Datum, Staz) "
                                            "VALUES (1, '0001', 8, ?, 'prvi', ?, ?)"),
                             {QVariant::fromValue(*Money::parse(u"100")), QDate(2024, 5, 1), true}));
    Recordset rs;
    ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM Linija")));
    rs.setUpdateTarget(QStringLiteral("Linija"), {QStringLiteral("Broj"), QStringLiteral("Radnik")});
    ASSERT_TRUE(drugi.execute(QString::fromLatin1(s.izmenaDrugde), s.vrednosti)) << drugi.lastErrorText().toStdString();
    const QStringList sacuvano = test::tableRows(db(), {QStringLiteral("Linija")});

    ASSERT_TRUE(rs.setValue(u"Sati", 24));
    EXPECT_FALSE(rs.update());
    EXPECT_TRUE(db().lastErrorIsChangedElsewhere());
    EXPECT_EQ(db().lastErrorText(), QString::fromUtf8(kIzmenjenoDrugde));
    EXPECT_EQ(test::tableRows(db(), {QStringLiteral("Linija")}), sacuvano) << "nothing of the edit is written";
    EXPECT_EQ(rs.editMode(), EditMode::None) << "the edit is dropped";
    if (sacuvano.isEmpty()) continue;
    // The copy shows the row as it is stored, and an edit of that goes in.
    Recordset procitan;
    ASSERT_TRUE(procitan.open(db(), QStringLiteral("SELECT * FROM Linija")));
    for (int c = 0; c < rs.fieldCount(); ++c) EXPECT_EQ(rs.value(c).toString(), procitan.value(c).toString()) << c;
    ASSERT_TRUE(rs.setValue(u"Sati", 24));
    EXPECT_TRUE(rs.update()) << db().lastErrorText().toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Sati FROM Linija"))->toInt(), 24);
  }
}

TEST_P(DatabaseLayer, ACopyGoesOnSavingItsOwnEditsOfEveryKindOfValue) {
  // Each engine gives a value back in a form of its own (an amount written
  // as text comes back a number, a date as a date); none of that is taken
  // for a change made elsewhere.
  const QString logicki = kind() == DbKind::Server ? QStringLiteral("BOOLEAN") : QStringLiteral("BIT");
  ASSERT_TRUE(
      db().execute(QStringLiteral("CREATE TABLE Linija (Broj INTEGER NOT NULL, Radnik CHAR(4) NOT NULL, "
                                  "Sati INTEGER DEFAULT 0, Iznos NUMERIC(19,4) DEFAULT 0, Naziv VARCHAR(20), "
                                  "Datum DATE, Vreme TIMESTAMP, Staz %1 DEFAULT %2, PRIMARY KEY (Broj, Radnik))")
                       .arg(logicki, LogickaVrednostSql(kind(), true))));
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM Linija")));
  rs.setUpdateTarget(QStringLiteral("Linija"), {QStringLiteral("Broj"), QStringLiteral("Radnik")});
  rs.addNew();
  rs.setValue(u"Broj", 1);
  rs.setValue(u"Radnik", QStringLiteral("01"));
  rs.setValue(u"Naziv", QString());  // a null text goes in as NULL
  ASSERT_TRUE(rs.update()) << db().lastErrorText().toStdString();
  const std::vector<std::pair<const char16_t*, QVariant>> izmene{
      {u"Naziv", QString()},
      {u"Sati", QVariant::fromValue(Money::fromUnits(16))},
      {u"Iznos", QVariant::fromValue(*Money::parse(u"1234.5678"))},
      {u"Iznos", QStringLiteral("17.5")},
      {u"Iznos", 3.3},
      {u"Naziv", QStringLiteral("Naziv ")},
      {u"Datum", QDate(2024, 3, 31)},
      {u"Vreme", QDateTime(QDate(2024, 3, 31), QTime(14, 30, 15))},
      {u"Staz", false},
      {u"Naziv", QVariant()},
      {u"Sati", 8},
  };
  for (const auto& [polje, vrednost] : izmene) {
    SCOPED_TRACE(QString::fromUtf16(polje).toStdString() + " " + vrednost.toString().toStdString());
    ASSERT_TRUE(rs.setValue(polje, vrednost));
    EXPECT_TRUE(rs.update()) << db().lastErrorText().toStdString();
  }
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT Sati FROM Linija"))->toInt(), 8);
}

TEST_P(DatabaseLayer, AStatementEstimatedCostlyRunsWithoutBeingCompiledFirst) {
  if (kind() != DbKind::Server) GTEST_SKIP() << "only the server compiles statements";
  QSqlQuery plan = db().newQuery();
  ASSERT_TRUE(plan.exec(QStringLiteral("EXPLAIN SELECT SUM(i) FROM generate_series(1, 10000000) AS n(i)")))
      << plan.lastError().text().toStdString();
  QStringList redovi;
  while (plan.next()) redovi << plan.value(0).toString();
  ASSERT_FALSE(redovi.isEmpty());
  EXPECT_FALSE(redovi.join(u'\n').contains(QStringLiteral("JIT"))) << redovi.join(u'\n').toStdString();
}

// Each new server session has the program's settings and the alphabet,
// whether the database held the alphabet already or the opening made it.
TEST_P(DatabaseLayer, ANewServerSessionHasTheProgramsSettingsAndAlphabet) {
  if (kind() != DbKind::Server) GTEST_SKIP() << "only a server session has settings of its own";
  const struct {
    const char* opis;
    bool bezAbecede;
  } slucajevi[] = {{"the alphabet dropped before the opening", true}, {"the alphabet already there", false}};
  for (const auto& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    if (s.bezAbecede) izvrsi(QStringLiteral("DROP COLLATION IF EXISTS ") + kSqlAbeceda);
    Connection sesija(connectionString());
    ASSERT_TRUE(sesija.open()) << sesija.lastErrorText().toStdString();
    const std::pair<const char*, const char*> podesavanja[] = {
        {"jit", "off"}, {"cursor_tuple_fraction", "1"}, {"parallel_setup_cost", "3000"}, {"lock_timeout", "5s"}};
    for (const auto& [ime, ocekivano] : podesavanja)
      EXPECT_EQ(sesija.scalar(QStringLiteral("SHOW ") + QLatin1String(ime))->toString(), QLatin1String(ocekivano))
          << ime;
    EXPECT_EQ(sesija.scalar(QStringLiteral("SELECT ") + SqlImaAbecedu())->toInt(), 1);
    EXPECT_EQ(sesija.scalar(QStringLiteral("SELECT 'Č' < 'D' COLLATE ") + kSqlAbeceda)->toBool(), true)
        << "the alphabet orders by its letters";
  }
}

TEST_P(DatabaseLayer, TransactionRollsBackUnlessCommitted) {
  {
    Transaction t(db());
    ASSERT_TRUE(t.isActive());
    addWorker(QStringLiteral("0001"), QStringLiteral("Ana"), "1");
    addWorker(QStringLiteral("0002"), QStringLiteral("Bojan"), "2");
  }
  EXPECT_EQ(count(), 0) << "leaving the scope without commit undoes every row";

  {
    Transaction outer(db());
    addWorker(QStringLiteral("0001"), QStringLiteral("Ana"), "1");
    {
      Transaction inner(db());
      addWorker(QStringLiteral("0002"), QStringLiteral("Bojan"), "2");
    }
    EXPECT_EQ(count(), 1) << "an inner guard rolls back to its savepoint only";
    ASSERT_TRUE(outer.commit());
  }
  EXPECT_EQ(count(), 1);
}

TEST_P(DatabaseLayer, ToleratedFailureDoesNotSpoilTheTransaction) {
  Transaction t(db());
  EXPECT_FALSE(db().executeTolerant(QStringLiteral("SELECT Nema FROM NemaTabele")));
  addWorker(QStringLiteral("0001"), QStringLiteral("Ana"), "1");
  ASSERT_TRUE(t.commit()) << db().lastErrorText().toStdString();
  EXPECT_EQ(count(), 1);
}

TEST(MayChangeColumns, OnlyReadsRowWritesAndTransactionBoundsAreSureToLeaveColumns) {
  const struct {
    const char* sql;
    bool changes;
  } cases[] = {
      {"  select Ime FROM Zaposleni", false},
      {"WITH t AS (SELECT 1) SELECT * FROM t", false},
      {"INSERT INTO Zaposleni (Zaposleni) SELECT Zaposleni FROM Stari", false},
      {"update Zaposleni SET Ime = 'A'", false},
      {"DELETE FROM Zaposleni", false},
      {"BEGIN IMMEDIATE", false},
      {"SAVEPOINT orsek_level_1", false},
      {"RELEASE SAVEPOINT orsek_level_1", false},
      {"SET lock_timeout = 5000", false},
      {"SELECT Zaposleni INTO Kopija FROM Zaposleni", true},
      {"ALTER TABLE Zaposleni ADD Novo INTEGER", true},
      {"CREATE TABLE Nova (A INTEGER)", true},
      {"drop table Nova", true},
      {"ROLLBACK TO SAVEPOINT orsek_level_1", true},
      {"PRAGMA foreign_keys=ON", true},
      {"-- a note first\nSELECT 1", true},
      {"", true},
  };
  for (const auto& c : cases) EXPECT_EQ(mayChangeColumns(QString::fromLatin1(c.sql)), c.changes) << c.sql;
}

TEST_P(DatabaseLayer, EveryWayAStatementRunsCountsAChangeOfColumns) {
  // Each way must count: a caller keeping columns across an unnoticed ALTER
  // would probe a column that is not there, or add one twice.
  const struct {
    const char* what;
    std::function<bool(Connection&)> run;
    bool changes;
  } cases[] = {
      {"a value read",
       [](Connection& c) { return c.scalar(QStringLiteral("SELECT COUNT(*) FROM Zaposleni")).has_value(); }, false},
      {"a row written with values",
       [](Connection& c) {
         return c.execute(QStringLiteral("INSERT INTO Zaposleni (Zaposleni, Ime) VALUES (?, ?)"),
                          {QStringLiteral("0001"), QStringLiteral("Ana")});
       },
       false},
      {"a recordset",
       [](Connection& c) {
         Recordset rs;
         return rs.open(c, QStringLiteral("SELECT Ime FROM Zaposleni"));
       },
       false},
      {"an ALTER run",
       [](Connection& c) { return c.execute(QStringLiteral("ALTER TABLE Zaposleni ADD Prvo INTEGER")); }, true},
      {"an ALTER as a statement",
       [](Connection& c) {
         Statement s(c, QStringLiteral("ALTER TABLE Zaposleni ADD Drugo INTEGER"));
         return s.execute();
       },
       true},
      {"a statement run again, prepared",
       [](Connection& c) {
         // The server prepares no CREATE: there a statement runs it once, unprepared.
         Statement s(c, QStringLiteral("CREATE TABLE IF NOT EXISTS Nova (A INTEGER)"));
         if (!s.execute()) return false;
         if (c.kind() == DbKind::Server) return true;
         const quint64 pre = c.columnChanges();
         return s.execute() && c.columnChanges() > pre;
       },
       true},
      {"a transaction rolled back",
       [](Connection& c) {
         Transaction t(c);
         return t.isActive() && c.execute(QStringLiteral("UPDATE Zaposleni SET Ime = 'B'"));
       },
       true},
      {"a level rolled back to its savepoint",
       [](Connection& c) {
         Transaction spolja(c);
         {
           Transaction unutra(c);
           if (!c.execute(QStringLiteral("UPDATE Zaposleni SET Ime = 'C'"))) return false;
         }
         return spolja.commit();
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const quint64 pre = db().columnChanges();
    ASSERT_TRUE(c.run(db())) << db().lastErrorText().toStdString();
    EXPECT_EQ(db().columnChanges() > pre, c.changes);
  }
}

TEST_P(DatabaseLayer, TheColumnsOfTablesAreReadAsTheyStandAtEachRead) {
  // The upgrades probe columns before and after they add them, this
  // connection or another workstation's: every read must see the table as it
  // stands then, in its declared order (the server folds the letter case).
  Connection drugi(connectionString());
  ASSERT_TRUE(drugi.open()) << drugi.lastErrorText().toStdString();
  const auto zaposleni = [](std::initializer_list<const char*> dodate) {
    QStringList kolone{QStringLiteral("Zaposleni"), QStringLiteral("Ime"), QStringLiteral("Plata"),
                       QStringLiteral("Datum")};
    for (const char* k : dodate) kolone << QString::fromLatin1(k);
    return kolone;
  };
  const struct {
    const char* what;
    std::function<bool()> change;  // run before the read; empty: nothing
    QStringList zaposleni;
    QStringList nova;  // the columns of table Nova
  } cases[] = {
      {"as made", {}, zaposleni({}), {}},
      {"a column added here",
       [this] { return db().execute(QStringLiteral("ALTER TABLE Zaposleni ADD Staz INTEGER")); },
       zaposleni({"Staz"}),
       {}},
      {"a column and a table added on another connection",
       [&drugi] {
         return drugi.execute(QStringLiteral("ALTER TABLE Zaposleni ADD Odeljenje VARCHAR(3)")) &&
                drugi.execute(QStringLiteral("CREATE TABLE Nova (A INTEGER, B INTEGER)"));
       },
       zaposleni({"Staz", "Odeljenje"}),
       {QStringLiteral("A"), QStringLiteral("B")}},
      {"an added column rolled back",
       [this] {
         Transaction t(db());
         return t.isActive() && db().execute(QStringLiteral("ALTER TABLE Nova ADD C INTEGER")) &&
                tableColumns(db(), QStringLiteral("Nova")).size() == 3;
       },
       zaposleni({"Staz", "Odeljenje"}),
       {QStringLiteral("A"), QStringLiteral("B")}},
  };
  const QString zaposleniIme = QStringLiteral("Zaposleni");
  const QString nova = QStringLiteral("Nova");
  const QString nema = QStringLiteral("Nema");
  const auto imena = [](const QStringList& kolone) { return kolone.join(u',').toLower().toStdString(); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.change) {
      ASSERT_TRUE(c.change()) << db().lastErrorText().toStdString() << drugi.lastErrorText().toStdString();
    }
    const QHash<QString, QStringList> procitane =
        tablesColumns(db(), {zaposleniIme, nova, nema, QStringLiteral("Nije ime")});
    EXPECT_EQ(imena(procitane.value(zaposleniIme)), imena(c.zaposleni));
    EXPECT_EQ(imena(procitane.value(nova)), imena(c.nova));
    EXPECT_TRUE(procitane.value(nema).isEmpty());
    EXPECT_FALSE(procitane.contains(QStringLiteral("Nije ime")));
    EXPECT_EQ(imena(tableColumns(db(), zaposleniIme)), imena(c.zaposleni));
  }
}

TEST_P(DatabaseLayer, OneReadingOfColumnsSeesItsOwnChangesAtOnceAndOthersAfterItsEnd) {
  // The opening of the data reads each table's columns once; a check that
  // adds a column must not leave a later check reading the table without it.
  Connection drugi(connectionString());
  ASSERT_TRUE(drugi.open()) << drugi.lastErrorText().toStdString();
  const QString zaposleni = QStringLiteral("Zaposleni");
  const QString nova = QStringLiteral("Nova");
  const auto kolone = [this](const QString& tabela) {
    return tableColumns(db(), tabela).join(u',').toLower().toStdString();
  };
  const JednoCitanjeSeme citanje;
  const struct {
    const char* what;
    std::function<bool()> change;
    const char* zaposleni;  // the columns read after the change
    const char* nova;
  } cases[] = {
      {"as made", [] { return true; }, "zaposleni,ime,plata,datum", ""},
      {"a column another workstation adds waits for the next reading",
       [&drugi] { return drugi.execute(QStringLiteral("ALTER TABLE Zaposleni ADD Odeljenje VARCHAR(3)")); },
       "zaposleni,ime,plata,datum", ""},
      {"a table found missing is asked again",
       [&drugi] { return drugi.execute(QStringLiteral("CREATE TABLE Nova (A INTEGER)")); }, "zaposleni,ime,plata,datum",
       "a"},
      {"a column added here is read at once, with the others' changes",
       [this] { return db().execute(QStringLiteral("ALTER TABLE Zaposleni ADD Staz INTEGER")); },
       "zaposleni,ime,plata,datum,odeljenje,staz", "a"},
      {"a column rolled back is gone at once",
       [this] {
         Transaction t(db());
         return t.isActive() && db().execute(QStringLiteral("ALTER TABLE Nova ADD B INTEGER")) &&
                tableColumns(db(), QStringLiteral("Nova")).size() == 2;
       },
       "zaposleni,ime,plata,datum,odeljenje,staz", "a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.change()) << db().lastErrorText().toStdString() << drugi.lastErrorText().toStdString();
    EXPECT_EQ(kolone(zaposleni), c.zaposleni);
    EXPECT_EQ(kolone(nova), c.nova);
  }
}

TEST_P(DatabaseLayer, AReadingOfColumnsEndsWithItsOutermostScope) {
  Connection drugi(connectionString());
  ASSERT_TRUE(drugi.open()) << drugi.lastErrorText().toStdString();
  const auto kolone = [this] { return tableColumns(db(), QStringLiteral("Zaposleni")).size(); };
  {
    const JednoCitanjeSeme spolja;
    EXPECT_EQ(kolone(), 4);
    {
      const JednoCitanjeSeme unutra;
      ASSERT_TRUE(drugi.execute(QStringLiteral("ALTER TABLE Zaposleni ADD Odeljenje VARCHAR(3)")));
      EXPECT_EQ(kolone(), 4) << "a nested one shares the outer reading";
    }
    EXPECT_EQ(kolone(), 4) << "the nested one's end keeps it";
  }
  EXPECT_EQ(kolone(), 5) << "after the reading every call reads the database";
}

TEST_P(DatabaseLayer, OneReadingOfTablesAsksAgainForATableItLacksAndAfterItsOwnChanges) {
  // The opening's checks ask for many tables: the catalogue is read once, yet
  // a table another station has just made is found, and what this connection
  // changes is read again.
  Connection drugi(connectionString());
  ASSERT_TRUE(drugi.open()) << drugi.lastErrorText().toStdString();
  const auto izvrsi = [](Connection& c, const char* sql) {
    ASSERT_TRUE(c.execute(QString::fromLatin1(sql))) << sql << ": " << c.lastErrorText().toStdString();
  };
  const auto tabela = [this](const char* ime) { return PostojiTabela(QString::fromLatin1(ime), &db()); };
  const JednoCitanjeSeme citanje;
  EXPECT_TRUE(tabela("Zaposleni"));
  EXPECT_TRUE(tabela("ZAPOSLENI")) << "names in any letter case";
  EXPECT_FALSE(tabela("Nova"));

  izvrsi(drugi, "CREATE TABLE Nova (A INTEGER)");
  EXPECT_TRUE(tabela("Nova")) << "a table another station made is looked for again";
  EXPECT_EQ(NedostajuceTabele({QStringLiteral("NOVA"), QStringLiteral("Zaposleni"), QStringLiteral("Treca")}, &db()),
            QStringList{QStringLiteral("Treca")});

  izvrsi(drugi, "DROP TABLE Nova");
  EXPECT_TRUE(tabela("Nova")) << "a table others drop waits for the next reading";

  izvrsi(db(), "CREATE TABLE Treca (A INTEGER)");
  EXPECT_TRUE(tabela("Treca")) << "a change here is read at once, with the others'";
  EXPECT_FALSE(tabela("Nova"));
  {
    Transaction t(db());
    ASSERT_TRUE(t.isActive());
    izvrsi(db(), "CREATE TABLE Cetvrta (A INTEGER)");
    EXPECT_TRUE(tabela("Cetvrta"));
  }
  EXPECT_FALSE(tabela("Cetvrta")) << "a table rolled back is gone at once";
  const auto sve = [](Connection& c) {
    QStringList tabele = TabeleBaze(&c).value_or(QStringList());
    tabele.sort();
    return tabele;
  };
  EXPECT_EQ(sve(db()), sve(drugi)) << "the whole list as the catalogue has it";
}

TEST_P(DatabaseLayer, AStatementWhoseRowsStopOnAnErrorSaysSo) {
  // A read that fails part way (on SQLite a row can fail as it is stepped to)
  // must not pass for a read of every row; the next run starts clean.
  for (const char* kod : {"0001", "0002", "0003", "0004", "0005"})
    addWorker(QString::fromLatin1(kod), QStringLiteral("Ime"), "1");
  Statement s(db(), QStringLiteral("SELECT Zaposleni, CASE WHEN Zaposleni = ? THEN abs(length(Zaposleni) - 4 - "
                                   "9223372036854775807 - 1) ELSE 1 END FROM Zaposleni ORDER BY Zaposleni"));
  const auto procitaj = [&s](const char* kvar) {
    int redova = 0;
    if (!s.execute({QString::fromLatin1(kvar)})) return -1;
    while (s.next()) ++redova;
    return s.failed() ? -redova - 1 : redova;
  };
  const int prekinuto = procitaj("0003");
  EXPECT_LT(prekinuto, 0) << "the read says it failed";
  EXPECT_GE(prekinuto, -3) << "after at most the two rows before the failing one";
  EXPECT_FALSE(db().lastErrorText().isEmpty());
  EXPECT_EQ(procitaj("9999"), 5);
}

TEST_P(DatabaseLayer, PreparedStatementIsReusedForBulkWrites) {
  Transaction t(db());
  Statement insert(db(), QStringLiteral("INSERT INTO Zaposleni (Zaposleni, Plata, Datum) VALUES (?, ?, ?)"));
  Money total;
  for (int i = 1; i <= 500; ++i) {
    const Money pay = Money::fromRaw(i * 12345);
    total += pay;
    ASSERT_TRUE(insert.execute(
        {QString::number(i).rightJustified(4, QLatin1Char('0')), QVariant::fromValue(pay), QDate(2024, 3, 5)}))
        << db().lastErrorText().toStdString();
  }
  ASSERT_TRUE(t.commit());
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT Plata FROM Zaposleni")));
  Money sum;
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) sum += rs.money(u"Plata");
  EXPECT_EQ(sum, total);
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Zaposleni WHERE Datum = ?"), {QDate(2024, 3, 5)})->toInt(),
            500)
      << "bound dates compare equal to stored ones";
}

TEST_P(DatabaseLayer, BookmarksSurviveSorting) {
  addWorker(QStringLiteral("0001"), QStringLiteral("Ana"), "3");
  addWorker(QStringLiteral("0002"), QStringLiteral("Bojan"), "1");
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT Zaposleni, Plata FROM Zaposleni ORDER BY Zaposleni")));
  const auto mark = rs.bookmark();
  rs.sort({{QStringLiteral("Plata"), false}});
  EXPECT_EQ(rs.text(u"Zaposleni"), QStringLiteral("0001")) << "sorting keeps the current row";
  rs.moveFirst();
  ASSERT_TRUE(rs.gotoBookmark(mark));
  EXPECT_EQ(rs.position(), 1);
}

// Names are found in any letter case through the hash made on open; of two
// fields with one name the first counts; an unknown name finds nothing, and
// a closed recordset has no fields.
TEST_P(DatabaseLayer, FieldsAreFoundByNameInAnyCase) {
  addWorker(QStringLiteral("0001"), QStringLiteral("Ana"), "10");
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT Zaposleni, Ime, Plata, Zaposleni AS zaposleni2, Ime AS IME "
                                           "FROM Zaposleni")));
  const struct {
    const char16_t* ime;
    int kolona;
  } slucajevi[] = {{u"Zaposleni", 0},  {u"ZAPOSLENI", 0}, {u"ime", 1}, {u"Ime", 1},     {u"pLATA", 2},
                   {u"Zaposleni2", 3}, {u"Plat", -1},     {u"", -1},   {u"Platax", -1}, {u"Imé", -1}};
  for (const auto& s : slucajevi)
    EXPECT_EQ(rs.fieldIndex(QStringView(s.ime)), s.kolona) << QString::fromUtf16(s.ime).toStdString();
  EXPECT_EQ(rs.text(u"IME"), QStringLiteral("Ana"));
  rs.close();
  EXPECT_EQ(rs.fieldIndex(u"Ime"), -1);
}

// Rows read one by one come each once, with the values a recordset holds
// (amounts, a date of its column's type, a null), while other statements write
// between them in one transaction, into the table being read too.
TEST_P(DatabaseLayer, ARowReaderReadsEveryRowOnceWhileOtherStatementsWrite) {
  ASSERT_TRUE(db().execute(QStringLiteral("ALTER TABLE Zaposleni ADD COLUMN Od ") + TipDatumaSql(kind())));
  for (int i = 1; i <= 300; ++i)
    addWorker(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Ime"), "12.3456");
  ASSERT_TRUE(db().execute(QStringLiteral("UPDATE Zaposleni SET Od = ? WHERE Zaposleni <> ?"),
                           {QDateTime(QDate(2024, 3, 5), QTime(0, 0)), QStringLiteral("0007")}));
  ASSERT_TRUE(db().execute(QStringLiteral("CREATE TABLE Procitani (Zaposleni VARCHAR(10) PRIMARY KEY)")));
  const QString upit = QStringLiteral("SELECT Zaposleni, Plata, Od FROM Zaposleni");
  Recordset ocekivano;
  ASSERT_TRUE(ocekivano.open(db(), upit + QStringLiteral(" WHERE Zaposleni = '0001'")));

  RowReader redovi;
  ASSERT_TRUE(redovi.open(db(), upit)) << db().lastErrorText().toStdString();
  Transaction t(db());
  int procitano = 0;
  while (redovi.next()) {
    ++procitano;
    const QString sifra = redovi.value(0).toString();
    ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Procitani (Zaposleni) VALUES (?)"), {sifra}))
        << "read twice: " << sifra.toStdString() << " " << db().lastErrorText().toStdString();
    ASSERT_TRUE(db().execute(QStringLiteral("UPDATE Zaposleni SET Ime = ? WHERE Zaposleni = ?"),
                             {QStringLiteral("Procitan %1").arg(sifra), sifra}));
    EXPECT_EQ(Money::fromVariant(redovi.value(1)), Money::fromVariant(ocekivano.value(1)));
    if (sifra == QLatin1String("0007")) {
      EXPECT_TRUE(redovi.value(2).isNull());
      EXPECT_EQ(redovi.date(2), std::nullopt);
    } else {
      EXPECT_EQ(redovi.value(2), ocekivano.value(2)) << sifra.toStdString();
      EXPECT_EQ(redovi.date(2), QDate(2024, 3, 5)) << sifra.toStdString();
    }
  }
  EXPECT_FALSE(redovi.failed());
  ASSERT_TRUE(t.commit());
  EXPECT_EQ(procitano, 300);
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Zaposleni WHERE Ime LIKE 'Procitan %'"))->toInt(), 300);
}

// A large result is held once while it is read: the rows already read never
// stand beside a copy of themselves in a larger buffer, so reading takes
// little more memory than the rows keep afterwards. Measured in a process of
// its own, which counts the program's allocations.
TEST_P(DatabaseLayer, RecordsetReadsALargeResultWithoutACopyOfItsRows) {
  constexpr int kRedova = 30000;
  const QString upit = QStringLiteral(
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "SELECT i, i + 1, i + 2, i + 3, i + 4, i + 5, i + 6, i + 7 FROM n")
                           .arg(kRedova);
  QProcess dete;
  dete.start(QStringLiteral(ORSEK_RECORDSET_MEMORIJA_CHILD), {connectionString(), upit});
  ASSERT_TRUE(dete.waitForFinished(120000));
  const QString odgovor = QString::fromUtf8(dete.readAllStandardOutput()).trimmed();
  const QStringList brojevi = odgovor.split(u' ');
  ASSERT_EQ(brojevi.size(), 3) << odgovor.toStdString();
  const qint64 najvise = brojevi[0].toLongLong();
  const qint64 drzi = brojevi[1].toLongLong();
  EXPECT_EQ(brojevi[2].toInt(), kRedova);
  // The rows' own cells alone: 4 bytes and a kind byte each.
  EXPECT_GE(drzi, qint64{kRedova} * 8 * 5);
  EXPECT_LE(najvise, drzi + drzi / 10) << "held at most " << najvise << " bytes for " << drzi << " kept";
}

// A result of several thousand rows reads every value into its own row,
// across the blocks the rows are kept in (4096 rows of five columns each):
// texts beyond ASCII, empty ones and nulls, amounts, days at the bounds of
// the years and the moments where the clocks move, each row's own and
// repeated ones; the last block both full and part full, the second read in
// the memory the first let go.
TEST_P(DatabaseLayer, ALargeResultKeepsEveryValueOfEveryRow) {
  const ZonaPodgorice zona;
  izvrsi(QStringLiteral("CREATE TABLE Veliko (Id INTEGER PRIMARY KEY, Ime VARCHAR(40), Iznos NUMERIC(19,4), "
                        "Dan DATE, Trenutak %1)")
             .arg(TipDatumaSql(kind())));
  const QDate dani[] = {QDate(1900, 1, 1), QDate(2024, 2, 29), QDate(2024, 12, 31), QDate(2025, 1, 1),
                        QDate(9999, 12, 31)};
  const char* const trenuci[] = {"2024-03-31 02:30:00", "2024-03-31 02:00:00", "2024-03-31 02:59:59",
                                 "2024-10-27 02:30:00", "2024-12-31 23:59:59", "1900-01-01 00:00:00"};
  struct Red {
    QVariant ime;
    Money iznos;
    QDate dan;
    QDate danTrenutka;
    QTime vreme;
  };
  constexpr int kRedova = 2 * 4096 + 1;
  std::vector<Red> redovi;
  {
    Transaction t(db());
    Statement upis(db(), QStringLiteral("INSERT INTO Veliko VALUES (?, ?, ?, ?, ?)"));
    for (int i = 1; i <= kRedova; ++i) {
      Red red{i % 3 == 0   ? QVariant()
              : i % 3 == 1 ? QVariant(QStringLiteral("Čačak ž %1").arg(i))
                           : QVariant(QString("")),
              Money::fromRaw(qint64{i} * 12345 - 7),
              i % 7 == 0   ? QDate()
              : i % 2 == 0 ? dani[i % 5]
                           : QDate(2010, 1, 1).addDays(i),
              {},
              {}};
      QString trenutak;
      if (i % 11 != 0) {
        trenutak = i % 2 == 0 ? QString::fromLatin1(trenuci[i % 6])
                              : QDateTime(QDate(2000, 1, 1).addDays(i), QTime(i % 24, i % 60, (i * 7) % 60))
                                    .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        red.danTrenutka = QDate::fromString(trenutak.left(10), Qt::ISODate);
        red.vreme = QTime::fromString(trenutak.mid(11), QStringLiteral("HH:mm:ss"));
      }
      ASSERT_TRUE(upis.execute({i, red.ime, red.iznos.toSqlValue(), red.dan.isValid() ? QVariant(red.dan) : QVariant(),
                                trenutak.isEmpty() ? QVariant() : QVariant(trenutak)}))
          << db().lastErrorText().toStdString();
      redovi.push_back(red);
    }
    ASSERT_TRUE(t.commit());
  }
  for (const int procitati : {kRedova, kRedova - 1}) {
    SCOPED_TRACE(procitati);
    Recordset rs;
    ASSERT_TRUE(rs.open(
        db(),
        QStringLiteral("SELECT Id, Ime, Iznos, Dan, Trenutak FROM Veliko WHERE Id <= %1 ORDER BY Id").arg(procitati)))
        << db().lastErrorText().toStdString();
    ASSERT_EQ(rs.recordCount(), procitati);
    for (int i = 1; i <= procitati; ++i, rs.moveNext()) {
      const Red& red = redovi[static_cast<size_t>(i - 1)];
      SCOPED_TRACE(i);
      ASSERT_EQ(rs.integer(u"Id"), i);
      EXPECT_EQ(rs.isNull(u"Ime"), red.ime.isNull());
      EXPECT_EQ(rs.text(u"Ime"), red.ime.toString());
      EXPECT_EQ(rs.money(u"Iznos"), red.iznos);
      EXPECT_EQ(rs.value(u"Dan").metaType().id(), QMetaType::QDate);
      EXPECT_EQ(kaoDatum(rs.value(u"Dan")), red.dan.isValid() ? std::optional(red.dan) : std::nullopt);
      const QVariant trenutak = rs.value(u"Trenutak");
      EXPECT_EQ(trenutak.metaType().id(), QMetaType::QDateTime);
      EXPECT_EQ(trenutak.isNull(), !red.danTrenutka.isValid());
      if (trenutak.isNull()) continue;
      EXPECT_EQ(trenutak.toDateTime().date(), red.danTrenutka);
      EXPECT_EQ(trenutak.toDateTime().time(), red.vreme);
    }
    EXPECT_TRUE(rs.eof());
  }
}

// A read that fails after its first thousands of rows keeps none of them and
// says why; the connection reads and writes on afterwards, outside any
// transaction (another connection sees the write at once), and a read inside
// a transaction sees the transaction's own writes and leaves it going.
TEST_P(DatabaseLayer, AReadFailingPartWayKeepsNothingAndLeavesTheConnectionAsItWas) {
  izvrsi(QStringLiteral("CREATE TABLE Brojevi (Id INTEGER PRIMARY KEY)"));
  {
    Transaction t(db());
    Statement upis(db(), QStringLiteral("INSERT INTO Brojevi VALUES (?)"));
    for (int i = 1; i <= 5000; ++i) ASSERT_TRUE(upis.execute({i}));
    ASSERT_TRUE(t.commit());
  }
  // Fails at the 4500th row: the server divides by zero, SQLite's abs() of
  // the least whole number overflows.
  const QString greska = kind() == DbKind::Server ? QStringLiteral("1 / (Id - 4500)")
                                                  : QStringLiteral("abs(-9223372036854775807 - Id / 4500)");
  Recordset rs;
  EXPECT_FALSE(rs.open(db(), QStringLiteral("SELECT Id, %1 AS Los FROM Brojevi ORDER BY Id").arg(greska)));
  EXPECT_FALSE(rs.isOpen());
  EXPECT_EQ(rs.recordCount(), 0);
  EXPECT_FALSE(db().lastErrorText().isEmpty());
  EXPECT_EQ(db().transactionDepth(), 0);

  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT Id FROM Brojevi ORDER BY Id")))
      << db().lastErrorText().toStdString();
  EXPECT_EQ(rs.recordCount(), 5000);
  izvrsi(QStringLiteral("INSERT INTO Brojevi VALUES (5001)"));
  Connection druga(connectionString());
  ASSERT_TRUE(druga.open());
  EXPECT_EQ(druga.scalar(QStringLiteral("SELECT COUNT(*) FROM Brojevi"))->toInt(), 5001);

  Transaction t(db());
  izvrsi(QStringLiteral("INSERT INTO Brojevi VALUES (5002)"));
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT Id FROM Brojevi ORDER BY Id")))
      << db().lastErrorText().toStdString();
  EXPECT_EQ(rs.recordCount(), 5002);
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT Id FROM Brojevi WHERE Id > 5000 ORDER BY Id")))
      << db().lastErrorText().toStdString();
  EXPECT_EQ(rs.recordCount(), 2);
  EXPECT_EQ(db().transactionDepth(), 1);
  izvrsi(QStringLiteral("INSERT INTO Brojevi VALUES (5003)"));
  ASSERT_TRUE(t.commit()) << db().lastErrorText().toStdString();
  EXPECT_EQ(druga.scalar(QStringLiteral("SELECT COUNT(*) FROM Brojevi"))->toInt(), 5003);
}

// A read whose very first rows fail (the statement is taken, but making its
// rows is not) says why as the database said it, outside a transaction and
// inside one; the session goes on taking statements, the caller's
// transaction rolled back as a failed statement leaves it.
TEST_P(DatabaseLayer, AReadFailingInItsFirstRowsSaysWhyAndLeavesTheSessionUsable) {
  izvrsi(QStringLiteral("CREATE TABLE Brojevi (Id INTEGER PRIMARY KEY)"));
  for (int i = 1; i <= 5; ++i) izvrsi(QStringLiteral("INSERT INTO Brojevi VALUES (?)"), {i});
  const bool server = kind() == DbKind::Server;
  const QString los =
      QStringLiteral("SELECT Id, %1 AS Los FROM Brojevi ORDER BY Id")
          .arg(server ? QStringLiteral("1 / (Id - 3)") : QStringLiteral("abs(-9223372036854775807 - Id / 3)"));
  const QString zasto = server ? QStringLiteral("division by zero") : QStringLiteral("integer overflow");
  for (const bool uTransakciji : {false, true}) {
    SCOPED_TRACE(uTransakciji ? "in a transaction" : "outside a transaction");
    std::optional<Transaction> t;
    if (uTransakciji) t.emplace(db());
    Recordset rs;
    EXPECT_FALSE(rs.open(db(), los));
    EXPECT_FALSE(rs.isOpen());
    EXPECT_TRUE(db().lastErrorText().contains(zasto)) << db().lastErrorText().toStdString();
    if (t) t->rollback();
    EXPECT_EQ(db().transactionDepth(), 0);
    ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT COUNT(*) AS Broj FROM Brojevi")))
        << db().lastErrorText().toStdString();
    EXPECT_EQ(rs.integer(u"Broj"), uTransakciji ? 6 : 5);
    izvrsi(QStringLiteral("INSERT INTO Brojevi VALUES (?)"), {uTransakciji ? 7 : 6});
  }
  Connection druga(connectionString());
  ASSERT_TRUE(druga.open());
  EXPECT_EQ(druga.scalar(QStringLiteral("SELECT COUNT(*) FROM Brojevi"))->toInt(), 7);
}

ORSEK_ON_EVERY_DATABASE(DatabaseLayer);

// Dates stored as text on SQLite come back as the date type of their column,
// whether in the program's own form or another one the general parser reads;
// text that is no date stays as it is.
TEST(RecordsetDates, StoredTextBecomesTheDateOfItsColumn) {
  QTemporaryDir folder;
  Connection db(QStringLiteral("Provider=SQLite;Data Source=") + folder.filePath(QStringLiteral("datumi.db")));
  ASSERT_TRUE(db.open(OpenMode::CreateIfMissing));
  ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE D (Id INTEGER, Dan DATE, Trenutak DATETIME)")));
  const struct {
    const char* tekst;
    QVariant dan;
    QVariant trenutak;
  } slucajevi[] = {
      {"2024-03-05 00:00:00", QDate(2024, 3, 5), QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
      {"2024-03-05 13:14:15", QDate(2024, 3, 5), QDateTime(QDate(2024, 3, 5), QTime(13, 14, 15))},
      {"2024-03-05", QDate(2024, 3, 5), QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
      {" 2024-03-05 08:09:10 ", QDate(2024, 3, 5), QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10))},
      {"2024-03-05 25:00:00", QDate(2024, 3, 5), QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
      {"2024-03-05T13:14:15", QDate(2024, 3, 5), QDateTime(QDate(2024, 3, 5), QTime(13, 14, 15))},
      {"2024-02-30 00:00:00", QStringLiteral("2024-02-30 00:00:00"), QStringLiteral("2024-02-30 00:00:00")},
      {"2024-03-05 24:00:00", QDate(2024, 3, 5), QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
      {"2024-03-05 13:14:60", QDate(2024, 3, 5), QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
      {"0001-01-01", QDate(1, 1, 1), QDateTime(QDate(1, 1, 1), QTime(0, 0))},
      {"9999-12-31 23:59:59", QDate(9999, 12, 31), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59))},
      {"0000-01-01 00:00:00", QStringLiteral("0000-01-01 00:00:00"), QStringLiteral("0000-01-01 00:00:00")},
      {"nije datum", QStringLiteral("nije datum"), QStringLiteral("nije datum")},
  };
  int id = 0;
  for (const auto& s : slucajevi)
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO D VALUES (?, ?, ?)"),
                           {++id, QString::fromLatin1(s.tekst), QString::fromLatin1(s.tekst)}));
  ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO D VALUES (?, NULL, NULL)"), {++id}));
  Recordset rs;
  ASSERT_TRUE(rs.open(db, QStringLiteral("SELECT Dan, Trenutak FROM D ORDER BY Id")));
  for (const auto& s : slucajevi) {
    SCOPED_TRACE(s.tekst);
    EXPECT_EQ(rs.value(u"Dan"), s.dan);
    EXPECT_EQ(rs.value(u"Trenutak"), s.trenutak);
    rs.moveNext();
  }
  EXPECT_TRUE(rs.isNull(u"Dan"));
  EXPECT_EQ(rs.value(u"Dan").metaType().id(), QMetaType::QDate);
}

// A text that comes back in many rows reads as its own date in each of them;
// an empty text and a null stay apart, however often they repeat.
TEST(RecordsetDates, RepeatedTextsEachReadAsTheirOwnValue) {
  QTemporaryDir folder;
  Connection db(QStringLiteral("Provider=SQLite;Data Source=") + folder.filePath(QStringLiteral("datumi.db")));
  ASSERT_TRUE(db.open(OpenMode::CreateIfMissing));
  ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE D (Id INTEGER, Trenutak DATETIME)")));
  const QVariant prazno = QString(QLatin1String(""));
  const QVariant nista;
  const QVariant peti = QStringLiteral("2024-03-05 00:00:00");
  const QVariant sesti = QStringLiteral("2024-03-06 07:00:00");
  const QVariant tekst = QStringLiteral("nije datum");
  const QVariantList upisano{peti, prazno, nista, peti, sesti, prazno, nista, tekst, peti, tekst};
  int id = 0;
  for (const QVariant& v : upisano) ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO D VALUES (?, ?)"), {++id, v}));
  Recordset rs;
  ASSERT_TRUE(rs.open(db, QStringLiteral("SELECT Trenutak FROM D ORDER BY Id")));
  for (const QVariant& v : upisano) {
    SCOPED_TRACE(v.toString().toStdString());
    const QVariant procitano = rs.value(u"Trenutak");
    if (v.isNull()) {
      EXPECT_TRUE(procitano.isNull());
      EXPECT_EQ(procitano.metaType().id(), QMetaType::QDateTime);
    } else if (v == peti) {
      EXPECT_EQ(procitano, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    } else if (v == sesti) {
      EXPECT_EQ(procitano, QDateTime(QDate(2024, 3, 6), QTime(7, 0)));
    } else {
      EXPECT_EQ(procitano.metaType().id(), QMetaType::QString);
      EXPECT_FALSE(procitano.isNull());
      EXPECT_EQ(procitano.toString(), v.toString());
    }
    rs.moveNext();
  }
}

// A transaction that takes the write lock at its begin keeps a writer on
// another connection out until it ends; one that takes it on its first write
// does not, as long as it has written nothing.
TEST(Transaction, TheWriteLockTakenAtBeginKeepsAnotherWriterOut) {
  QTemporaryDir folder;
  const QString cs =
      QStringLiteral("Provider=SQLite;Data Source=") + folder.filePath(QStringLiteral("zakljucavanje.db"));
  Connection prva(cs);
  ASSERT_TRUE(prva.open(OpenMode::CreateIfMissing));
  ASSERT_TRUE(prva.execute(QStringLiteral("CREATE TABLE T (Id INTEGER)")));
  Connection druga(cs);
  ASSERT_TRUE(druga.open());
  ASSERT_TRUE(druga.execute(QStringLiteral("PRAGMA busy_timeout = 50")));
  int id = 0;
  {
    Transaction t(prva, TransactionLock::AtBegin);
    ASSERT_TRUE(t.isActive()) << prva.lastErrorText().toStdString();
    EXPECT_FALSE(druga.execute(QStringLiteral("INSERT INTO T VALUES (?)"), {++id}));
    ASSERT_TRUE(t.commit());
  }
  EXPECT_TRUE(druga.execute(QStringLiteral("INSERT INTO T VALUES (?)"), {++id})) << druga.lastErrorText().toStdString();
  {
    Transaction t(prva);
    ASSERT_TRUE(t.isActive());
    EXPECT_TRUE(druga.execute(QStringLiteral("INSERT INTO T VALUES (?)"), {++id}))
        << druga.lastErrorText().toStdString();
    ASSERT_TRUE(t.commit());
  }
  EXPECT_EQ(prva.scalar(QStringLiteral("SELECT COUNT(*) FROM T"))->toInt(), 2);
}

TEST(Connection, EmbeddedFileIsNeverCreatedByAnOrdinaryOpen) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("nema.db"));
  Connection c(QStringLiteral("Provider=SQLite;Data Source=") + file);
  EXPECT_FALSE(c.open());
  EXPECT_FALSE(QFileInfo::exists(file));
  ASSERT_FALSE(c.errors().isEmpty());
  EXPECT_TRUE(c.lastErrorText().contains(file));
  EXPECT_TRUE(c.open(OpenMode::CreateIfMissing));
  EXPECT_TRUE(QFileInfo::exists(file));
}

TEST(Connection, EachErrorKeepsTheNumberItWasReportedWith) {
  QTemporaryDir dir;
  Connection c(QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("greske.db")));
  ASSERT_TRUE(c.open(OpenMode::CreateIfMissing));
  ASSERT_FALSE(c.execute(QStringLiteral("SELECT * FROM Nema")));
  const int prvi = c.lastErrorNumber();
  c.recordFailure(prvi + 7, QStringLiteral("druga"));
  ASSERT_EQ(c.errors().size(), 2);
  EXPECT_EQ(c.errors()[0].number, prvi);
  EXPECT_EQ(c.errors()[1].number, prvi + 7);
}

TEST(Connection, EmbeddedDatabaseEnforcesForeignKeys) {
  QTemporaryDir dir;
  Connection c(QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("fk.db")));
  ASSERT_TRUE(c.open(OpenMode::CreateIfMissing));
  ASSERT_TRUE(c.execute(QStringLiteral("CREATE TABLE A (Id INTEGER PRIMARY KEY)")));
  ASSERT_TRUE(c.execute(QStringLiteral("CREATE TABLE B (Id INTEGER PRIMARY KEY, A INTEGER REFERENCES A(Id))")));
  EXPECT_FALSE(c.execute(QStringLiteral("INSERT INTO B (Id, A) VALUES (1, 99)")));
}

}  // namespace
}  // namespace orsek

namespace orsek {
namespace {

// The ODBC kind, through unixODBC and the SQLite ODBC driver that the test
// set-up installs: opening, bound writes, reading back and the table test.
TEST(OdbcConnection, OpensWritesAndReadsThroughTheDriverManager) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("odbc.db"));
  {
    Connection create(QStringLiteral("Provider=SQLite;Data Source=") + file);
    ASSERT_TRUE(create.open(OpenMode::CreateIfMissing));
    ASSERT_TRUE(create.execute(QStringLiteral("CREATE TABLE Sifre (Sifra VARCHAR(3) PRIMARY KEY, Naziv VARCHAR(40))")));
  }
  Connection odbc(QStringLiteral("Provider=MSDASQL;Driver=SQLite3;Database=") + file);
  ASSERT_EQ(odbc.kind(), DbKind::Odbc);
  ASSERT_TRUE(odbc.open()) << odbc.lastErrorText().toStdString();
  ASSERT_TRUE(odbc.execute(QStringLiteral("INSERT INTO Sifre (Sifra, Naziv) VALUES (?, ?)"),
                           {QStringLiteral("510"), QStringLiteral("Banka d.o.o.")}))
      << odbc.lastErrorText().toStdString();
  Recordset rs;
  ASSERT_TRUE(rs.open(odbc, QStringLiteral("SELECT Sifra, Naziv FROM Sifre")));
  ASSERT_EQ(rs.recordCount(), 1);
  EXPECT_EQ(rs.text(u"naziv"), QStringLiteral("Banka d.o.o."));
  EXPECT_TRUE(PostojiTabela(QStringLiteral("sifre"), &odbc));
  EXPECT_FALSE(PostojiTabela(QStringLiteral("Zaposleni"), &odbc));
}

}  // namespace
}  // namespace orsek
