#pragma once

// The company database of the IOPPD tests: the program's blank company
// database with employees, run headers and run lines written directly, the
// scale of 2022 (700, 1000, 9 %, 15 %), and scripted answers to the
// questions of the IOPPD data.

#include "StopeIOPPDTesta.h"
#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "calculation/StopePoGodinama.h"
#include "foundation/ErrorReport.h"
#include "foundation/Money.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlIdentifier.h"
#include "ioppd/RedIOPPD.h"
#include "support/SkriptaPitanja.h"
#include "support/kompanija/PraznaKompanija.h"

#include <QDate>
#include <QStringList>

#include <deque>
#include <map>
#include <string>

namespace orsek::test {

inline Money m(const char* tekst) {
  return *Money::parse(QString::fromLatin1(tekst));
}

class IOPPDBaza : public PraznaKompanijaTest {
 protected:
  void SetUp() override {
    PraznaKompanijaTest::SetUp();
    if (HasFatalFailure()) return;
    PostaviStopeIOPPD(m_stope);
    m_podesavanja.gProcBolDo60 = 100;
    m_podesavanja.gProcBolOd60 = 100;
  }

  Money iznos(const QString& sql, const QVariantList& p = {}) {
    return Money::fromVariant(vrednost(sql, p)).value_or(Money());
  }

  void radnik(const char* sifra, int status = 1, QDate zaposlen = QDate(2015, 1, 1), QDate otisao = {}) {
    izvrsi(QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Ime, JMBG, Status, DatumZaposlenja, DatumDo) "
                          "VALUES (?, 'Petrović', 'Ana', '1234567890123', ?, ?, ?)"),
           {QString::fromLatin1(sifra), status, zaposlen, otisao.isValid() ? QVariant(otisao) : QVariant()});
  }

  void obracun(int broj, int godina, int mesec) {
    const QDate od(godina, mesec, 1);
    const QString kolonaDo = kind() == DbKind::Server ? QStringLiteral("\"do\"") : QStringLiteral("Do");
    izvrsi(QStringLiteral("INSERT INTO Obracun0 (Broj, Godina, Mesec, Od, %1, DatumIsplate, Fond) "
                          "VALUES (?, ?, ?, ?, ?, ?, 176)")
               .arg(kolonaDo),
           {broj, QString::number(godina), QStringLiteral("%1").arg(mesec, 2, 10, QLatin1Char('0')), od,
            od.addMonths(1).addDays(-1), od.addMonths(1).addDays(9)});
  }

  /// A run line: the named columns with their amounts, the rest 0.
  void linija(int broj, const char* radnik, const std::map<std::string, const char*>& iznosi, int status = 1) {
    QStringList kolone{QStringLiteral("Broj"), QStringLiteral("Radnik"), QStringLiteral("Status")};
    QVariantList p{broj, QString::fromLatin1(radnik), status};
    for (const auto& [ime, vrednost] : iznosi) {
      kolone << QString::fromStdString(ime);
      p << m(vrednost).toSqlValue();
    }
    QStringList mesta;
    for (qsizetype i = 0; i < p.size(); ++i) mesta << QStringLiteral("?");
    izvrsi(QStringLiteral("INSERT INTO Obracun (%1) VALUES (%2)").arg(kolone.join(u','), mesta.join(u',')), p);
  }

  /// A row of a header of the report, not yet written.
  static RedIOPPD redZaglavlja(int zaglavlje, const char* godina, const char* mesec, const char* radnik, int osnov) {
    RedIOPPD r;
    r.ZaglavljeID = zaglavlje;
    r.Godina = QString::fromLatin1(godina);
    r.Mjesec = QString::fromLatin1(mesec);
    r.Radnik = QString::fromLatin1(radnik);
    r.OsnovID = osnov;
    return r;
  }

  /// One row of the report by employee and basis.
  Recordset red(const char* radnik, int osnov) {
    Recordset rs;
    EXPECT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM IOPPD WHERE Radnik = ? AND OsnovID = ?"),
                        {QString::fromLatin1(radnik), osnov}));
    EXPECT_FALSE(rs.eof()) << radnik << " " << osnov;
    return rs;
  }

  /// The window's rates as the program hands them: the set loaded for each
  /// month from the company's stored rows.
  StopeGodine ucitaneStope() {
    return [this](const TekuciObracun& o) { return m_godine.zaObracun(db(), o, m_podesavanja, m_pitanja); };
  }

  Stope m_stope;
  StopePoGodinama m_godine;
  Podesavanja m_podesavanja;
  TekuciObracun m_tekuci;
  using Vrsta = Izreceno::Vrsta;
  /// The questions of the IOPPD data: Yes unless scripted, a message with
  /// OK alone acknowledged.
  SkriptaPitanja m_pitanja = SkriptaPitanja({}, {}, vbYes).samoPitanjaIzSkripte();
};

}  // namespace orsek::test
