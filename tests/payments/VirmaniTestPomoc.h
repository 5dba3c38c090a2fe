#pragma once

// The company database of the payment-order tests: the program's blank
// company database with a run, its employees, two banks and the amounts a
// recapitulation leaves in Doprinosi, written directly.

#include "foundation/Money.h"
#include "foundation/Recordset.h"
#include "payments/MatricniVirman.h"
#include "support/kompanija/PraznaKompanija.h"

#include <QDate>
#include <QStringList>

namespace orsek::test {

/// A target in memory, for the dot-matrix print.
class CiljUMemoriji : public CiljMatricnog {
 public:
  explicit CiljUMemoriji(QByteArray& izlaz, bool port = false) : m_izlaz(izlaz), m_port(port) {}
  bool otvori(QString&) override {
    ++otvaranja;
    return true;
  }
  bool pisi(const QByteArray& b, QString& greska) override {
    if (odbij) {
      greska = QStringLiteral("odbijeno");
      return false;
    }
    m_izlaz += b;
    return true;
  }
  bool zatvori(QString&) override { return true; }
  bool jePort() const override { return m_port; }
  int otvaranja = 0;
  bool odbij = false;

 private:
  QByteArray& m_izlaz;
  bool m_port;
};

inline QVariant novac(const char* tekst) {
  return Money::parse(QString::fromLatin1(tekst))->toSqlValue();
}

class VirmaniNaBazi : public PraznaKompanijaTest {
 protected:
  /// A run (number 3, March 2024) and its lines: code, surname, name, way of
  /// pay, bank, current account, partija, net, union fee, deductions.
  struct Linija {
    const char* radnik;
    const char* prezime;
    const char* ime;
    const char* nacin;
    const char* banka;
    const char* tekuci;
    const char* neto;
    const char* sindikat;
  };
  void napraviObracun(const std::vector<Linija>& linije) {
    izvrsi(QStringLiteral("INSERT INTO Obracun0 (Broj, Godina, Mesec, Datum) VALUES (3, '2024', '03', ?)"),
           {QDate(2024, 4, 5)});
    izvrsi(QStringLiteral("DELETE FROM Banke"));
    izvrsi(
        QStringLiteral("INSERT INTO Banke (Banka, Naziv, Mesto, ZiroRacun) VALUES "
                       "('510', 'Banka Jedan', 'Podgorica', '510-0000000000001-11'), "
                       "('535', 'Banka Dva', 'Bar', '535-0000000000001-22'), "
                       "('000', 'Bez banke', '', '')"));
    for (const Linija& l : linije) {
      izvrsi(QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Ime, Mesto, NacinIsplate, Banka, TekuciRacun, "
                            "Partija) VALUES (?, ?, ?, 'Nikšić', ?, ?, ?, ?)"),
             {QString::fromLatin1(l.radnik), l.prezime ? QVariant(QString::fromUtf8(l.prezime)) : QVariant(),
              QString::fromUtf8(l.ime), QString::fromLatin1(l.nacin), QString::fromLatin1(l.banka),
              QString::fromLatin1(l.tekuci), QStringLiteral("P") + QString::fromLatin1(l.radnik)});
      izvrsi(QStringLiteral("INSERT INTO Obracun (Broj, Radnik, Koeficijent, Neto, Sindikat, Obustave) "
                            "VALUES (3, ?, 1, ?, ?, 0)"),
             {QString::fromLatin1(l.radnik), novac(l.neto), novac(l.sindikat)});
    }
  }

  /// Contribution rows as the recapitulation leaves them: group, code,
  /// amount, account, payment code; the code names come along.
  void doprinosi(const std::vector<std::array<const char*, 5>>& redovi) {
    izvrsi(QStringLiteral("UPDATE Doprinosi SET Iznos = 0"));
    for (const auto& r : redovi) {
      const QVariantList p{QString::fromLatin1(r[0]), QString::fromLatin1(r[1]), novac(r[2]),
                           r[3] ? QVariant(QString::fromLatin1(r[3])) : QVariant(), QString::fromLatin1(r[4])};
      izvrsi(QStringLiteral("DELETE FROM Doprinosi WHERE Opstina = ? AND Doprinos = ?"), {p[0], p[1]});
      izvrsi(QStringLiteral("INSERT INTO Doprinosi (Opstina, Doprinos, Iznos, ziro_rac, VOP) VALUES (?, ?, ?, ?, ?)"),
             p);
    }
  }

  /// The orders in the order they were written, one text per order of the
  /// columns named.
  QStringList virmani(const QString& kolone) {
    Recordset rs;
    EXPECT_TRUE(rs.open(db(), QStringLiteral("SELECT %1 FROM Virman ORDER BY ID").arg(kolone)))
        << db().lastErrorText().toStdString();
    QStringList redovi;
    for (; !rs.eof(); rs.moveNext()) {
      QStringList polja;
      for (int i = 0; i < rs.fieldCount(); ++i) {
        const QVariant v = rs.value(i);
        const QString ime = rs.fieldName(i).toLower();
        if (v.isNull())
          polja << QStringLiteral("<null>");
        else if (ime == u"iznos")
          polja << Money::fromVariant(v)->toPlainText(2);
        else if (ime == u"dat_up" || ime == u"datvaluta")
          polja << (v.metaType().id() == QMetaType::QString ? v.toString().left(10)
                                                            : v.toDateTime().date().toString(Qt::ISODate));
        else
          polja << v.toString();
      }
      redovi << polja.join(u'|');
    }
    return redovi;
  }
};

}  // namespace orsek::test
