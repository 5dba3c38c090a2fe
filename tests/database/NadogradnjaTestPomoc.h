#pragma once

// An "old" payroll database for the upgrade tests: the master tables as the
// program creates them, less the columns the upgrades add, and run headers,
// run lines and IOPPD rows with only the columns the oldest databases had,
// all derived from the program's own definitions.
// Also a dump of every table (columns and rows) to compare a database before
// and after, and a trigger that makes the database refuse one kind of write.

#include "calculation/TabeleObracuna.h"
#include "foundation/Money.h"
#include "foundation/Recordset.h"
#include "foundation/SqlIdentifier.h"
#include "ioppd/TabeleIOPPD.h"
#include "support/DatabaseTest.h"
#include "support/StarijiRaspored.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace orsek::test {

inline QVariant iznosV(const char* tekst) {
  return QVariant::fromValue(*Money::parse(QString::fromLatin1(tekst)));
}
inline Money iznosM(const char* tekst) {
  return *Money::parse(QString::fromLatin1(tekst));
}

class StaraBaza : public DatabaseTest {
 protected:
  /// The master tables; `Radnik` without `Status` and `DatumDo`.
  void napraviMaticneTabele() {
    const DbKind v = kind();
    izvrsi(SqlTabeleRadnik(v));
    izvrsi(QStringLiteral("ALTER TABLE Radnik DROP COLUMN Status"));
    izvrsi(QStringLiteral("ALTER TABLE Radnik DROP COLUMN DatumDo"));
    izvrsi(SqlTabeleDoprinosi(v));
    izvrsi(SqlTabeleDoprinosiSifre(v));
    izvrsi(SqlTabeleIOPPDOsnov(v));
  }

  /// Run headers, run lines and IOPPD rows as the oldest databases had them:
  /// the run tables are today's with only the columns those databases had.
  void napraviStareTabeleObracuna(bool saStatusom = false) {
    ASSERT_TRUE(test::napraviStarijiRaspored(db(), SqlTabeleObracun0(kind()), QStringLiteral("Obracun0"),
                                             {QStringLiteral("Broj"), QStringLiteral("Godina"), QStringLiteral("Mesec"),
                                              QStringLiteral("Datum"), QStringLiteral("Osnovica")}))
        << db().lastErrorText().toStdString();
    QStringList linije{QStringLiteral("Broj"),      QStringLiteral("Radnik"),    QStringLiteral("Bruto"),
                       QStringLiteral("PIO"),       QStringLiteral("Zdravstvo"), QStringLiteral("Nezaposleni"),
                       QStringLiteral("TopliObrok")};
    if (saStatusom) linije << QStringLiteral("Status");
    ASSERT_TRUE(test::napraviStarijiRaspored(db(), SqlTabeleObracun(kind()), QStringLiteral("Obracun"), linije))
        << db().lastErrorText().toStdString();
    // The IOPPD rows with only their key columns, under today's headers.
    izvrsi(SqlTabeleIOPDobr(kind()));
    ASSERT_TRUE(
        test::napraviStarijiRaspored(db(), SqlTabeleIOPPD(kind()), QStringLiteral("IOPPD"),
                                     {QStringLiteral("ZaglavljeID"), QStringLiteral("Godina"), QStringLiteral("Mjesec"),
                                      QStringLiteral("Radnik"), QStringLiteral("OsnovID")}))
        << db().lastErrorText().toStdString();
  }

  void doprinos(const char* opstina, const char* sifra, const char* stopa, const char* osnovica = "BRUTO",
                const char* ziro = "510-1-11", const char* vop = "20", const char* k2 = "2410",
                const char* k4 = "5210") {
    izvrsi(QStringLiteral("INSERT INTO Doprinosi (Opstina, Doprinos, Stopa, Osnovica, bOsnovica, Iznos, ziro_rac, "
                          "VOP, k2, k4) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {QString::fromLatin1(opstina), QString::fromLatin1(sifra), iznosV(stopa), QString::fromLatin1(osnovica),
            iznosV("100"), iznosV("7"), QString::fromLatin1(ziro), QString::fromLatin1(vop), QString::fromLatin1(k2),
            QString::fromLatin1(k4)});
  }

  void zaglavlje(int broj, const char* godina, const char* mesec, const QDate& datum = QDate(2010, 1, 15)) {
    izvrsi(QStringLiteral("INSERT INTO Obracun0 (Broj, Godina, Mesec, Datum, Osnovica) VALUES (?, ?, ?, ?, ?)"),
           {broj, QString::fromLatin1(godina), QString::fromLatin1(mesec), datum, iznosV("90")});
  }

  void linija(int broj, const char* radnik, const char* bruto, const char* pio = "15", const char* zdr = "8.5",
              const char* nez = "1") {
    izvrsi(QStringLiteral("INSERT INTO Obracun (Broj, Radnik, Bruto, PIO, Zdravstvo, Nezaposleni, TopliObrok) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?)"),
           {broj, QString::fromLatin1(radnik), iznosV(bruto), iznosV(pio), iznosV(zdr), iznosV(nez), iznosV("0")});
  }

  void radnik(const char* sifra) {
    izvrsi(QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Ime) VALUES (?, 'Petrovic', 'Ana')"),
           {QString::fromLatin1(sifra)});
  }

  /// An old database with master rows, run headers and lines of the years of
  /// changed rates, and IOPPD rows.
  void napraviStaruBazu() {
    napraviMaticneTabele();
    napraviStareTabeleObracuna();
    radnik("0001");
    radnik("0002");
    doprinos("003", "001", "9");
    doprinos("003", "101", "15");
    doprinos("003", "201", "5.5");
    doprinos("007", "001", "9");
    doprinos("150", "201", "6");
    doprinos("204", "001", "9", "BRUTO2", "520-2-22", "30", "2411", "5211");
    izvrsi(QStringLiteral("INSERT INTO DoprinosiSifre (Doprinos, Naziv) VALUES ('001', 'Porez'), ('101', 'PIO')"));
    izvrsi(
        QStringLiteral("INSERT INTO IOPPDOsnov (OsnovID, Opis, KontirId) VALUES (1, 'Zarada', '003'), "
                       "(2, 'Dopunski rad', NULL), (99, 'Ostalo', NULL)"));
    izvrsi(QStringLiteral("INSERT INTO IOPDobr (ZaglavljeID, Godina, Mjesec) VALUES (1, '2010', '01')"));
    izvrsi(
        QStringLiteral("INSERT INTO IOPPD (ZaglavljeID, Godina, Mjesec, OsnovID, Radnik) VALUES "
                       "(1, '2010', '01', 1, '0001'), (1, '2010', '01', 2, '0001'), (1, '2010', '01', 99, '0002')"));
    // One run and its line each; the first was paid out on 3 June 2004.
    struct Obracun {
      int broj;
      const char *godina, *mesec, *radnik, *bruto;
    };
    for (const Obracun& o : {Obracun{1, "2004", "05", "0001", "1000"}, Obracun{2, "2004", "07", "0001", "1000"},
                             Obracun{3, "2004", "11", "0001", "1000.55"}, Obracun{4, "2004", "12", "0002", "1234.5"},
                             Obracun{5, "2008", "02", "0001", "1000"}, Obracun{6, "2008", "03", "0001", "0"},
                             Obracun{7, "20x8", "13", "0001", "1000"}}) {
      if (o.broj == 1)
        zaglavlje(o.broj, o.godina, o.mesec, QDate(2004, 6, 3));
      else
        zaglavlje(o.broj, o.godina, o.mesec);
      linija(o.broj, o.radnik, o.bruto);
    }
  }

  Recordset red(const QString& sql, const QVariantList& p = {}) {
    Recordset rs;
    EXPECT_TRUE(rs.open(db(), sql, p)) << db().lastErrorText().toStdString();
    EXPECT_FALSE(rs.eof()) << sql.toStdString();
    return rs;
  }

  /// Every table of the database with its columns and rows, in an order that
  /// does not depend on how the rows were stored.
  QStringList dump() {
    Recordset tabele;
    const QString upit = kind() == DbKind::Server
                             ? QStringLiteral(
                                   "SELECT table_name FROM information_schema.tables WHERE table_schema = ANY "
                                   "(current_schemas(false)) AND table_type = 'BASE TABLE' ORDER BY table_name")
                             : QStringLiteral(
                                   "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                                   "ORDER BY name");
    EXPECT_TRUE(tabele.open(db(), upit));
    QStringList redovi;
    for (tabele.moveFirst(); !tabele.eof(); tabele.moveNext()) {
      const QString tabela = tabele.value(0).toString();
      QStringList kolone = tableColumns(db(), tabela);
      for (QString& k : kolone) k = k.toLower();
      std::sort(kolone.begin(), kolone.end());
      redovi << tabela + QStringLiteral(": ") + kolone.join(u',');
      Recordset rs;
      EXPECT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM %1").arg(tabela)));
      QStringList sadrzaj;
      for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        QStringList vrednosti;
        for (const QString& k : kolone) vrednosti << (rs.isNull(k) ? QStringLiteral("<null>") : rs.value(k).toString());
        sadrzaj << tabela + QStringLiteral(" | ") + vrednosti.join(QStringLiteral(" | "));
      }
      sadrzaj.sort();
      redovi << sadrzaj;
    }
    return redovi;
  }

  /// Makes the database refuse every `dogadjaj` ("INSERT" or "UPDATE") on the table.
  void odbij(const QString& tabela, const QString& dogadjaj) {
    if (kind() == DbKind::Server) {
      izvrsi(
          QStringLiteral("CREATE OR REPLACE FUNCTION odbij_upis() RETURNS trigger LANGUAGE plpgsql AS "
                         "$$ BEGIN RAISE EXCEPTION 'odbijeno'; END $$"));
      izvrsi(QStringLiteral("CREATE TRIGGER odbij BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION odbij_upis()")
                 .arg(dogadjaj, tabela));
    } else {
      izvrsi(QStringLiteral("CREATE TRIGGER odbij BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'odbijeno'); END")
                 .arg(dogadjaj, tabela));
    }
  }

  QStringList kolone(const char* tabela) { return tableColumns(db(), QString::fromLatin1(tabela)); }
  bool ima(const char* tabela, const char* kolona) {
    return kolone(tabela).contains(QString::fromLatin1(kolona), Qt::CaseInsensitive);
  }

  /// One value read by a query with bound values.
};

}  // namespace orsek::test
