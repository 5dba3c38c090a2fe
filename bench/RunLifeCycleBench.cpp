// How long the run menu takes with a run of 10,000 lines: closing and
// re-opening it, deleting it, and summing its columns in the lines grid, on
// SQLite and on PostgreSQL. Each is set against the plain statements that
// do the same to the same rows: the header's flag written and the lines read
// again (closing shows the run locked), the lines and the header deleted and
// the remaining run's lines read, and one SELECT of the sums. The summary at
// the end gives the ratios and whether each stays well under a second.
#include "MerenjeProtivObicnog.h"
#include "BazaMerenja.h"
#include "ProgramMerenja.h"
#include "app/LinijeObracunaModel.h"
#include "app/OkruzenjeObracuna.h"
#include "app/PitanjaGlavnogProzora.h"
#include "app/PodaciObracuna.h"
#include "app/SastavBaze.h"
#include "app/ZivotniTokObracuna.h"
#include "calculation/NovoZaglavlje.h"
#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "database/PraznaBaza.h"
#include "foundation/Connection.h"
#include "foundation/Poruka.h"
#include "support/DatabaseTest.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

namespace orsek {
namespace {

using bench::nazivBaze;

constexpr int kLinija = 10000;
constexpr double kGranicaMs = 500;  // "well under a second"

/// Every question is answered Yes (the delete, the sums of a long table).
class Da : public PitanjaGlavnogProzora {
 public:
  using PitanjaGlavnogProzora::pitaj;
  int pitaj(const QString&, int stil, const QString&, const QString&) override {
    return (stil & 7) == vbYesNo || (stil & 7) == vbYesNoCancel ? vbYes : vbOK;
  }
};

enum class Radnja { Zakljuci, Brisi, Zbir };
const char* imeRadnje(Radnja r) {
  return r == Radnja::Zakljuci ? "close/re-open" : r == Radnja::Brisi ? "delete" : "column sums";
}

class Baza : public bench::BazaMerenja {
 public:
  explicit Baza(DbKind kind) : BazaMerenja(kind) {}

  bool napravi() {
    if (!napraviPraznuKompaniju()) return false;
    if (!zaglavlje(1)) return pad(m_db->lastErrorText());
    // The lines of run 1, made by one statement: codes 0000 to 9999.
    const QString kod = m_kind == DbKind::Server ? QStringLiteral("lpad(i::text, 4, '0')")
                                                 : QStringLiteral("substr('000' || i, -4, 4)");
    if (!m_db->execute(QStringLiteral("INSERT INTO Obracun (Broj, Radnik, Fond, Bruto, Ukupno, Porez, PIO, Neto) "
                                      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                      "SELECT 1, %2, 176, 1000 + i % 7, 1000 + i % 7, 90, 150, 700 + i % 5 FROM n")
                           .arg(kLinija - 1)
                           .arg(kod)))
      return pad(m_db->lastErrorText());
    QStringList kolone;
    const QSqlRecord zapis = m_db->database().record(m_db->kind() == DbKind::Server ? QStringLiteral("obracun")
                                                                                     : QStringLiteral("Obracun"));
    for (int i = 0; i < zapis.count(); ++i) kolone << zapis.fieldName(i);
    m_kolone = kolone.join(u',');
    m_kopija = kolone;
    m_kopija.replace(kolone.indexOf(QRegularExpression(QStringLiteral("^broj$"), QRegularExpression::CaseInsensitiveOption)),
                     QStringLiteral("2"));
    if (m_kind == DbKind::Server) m_db->execute(QStringLiteral("VACUUM ANALYZE"));
    if (!m_podaci.OtvoriPodatkeObracuna(*m_db)) return pad(QStringLiteral("the run data did not open"));
    // The plain sums take the columns the grid sums.
    QStringList zbirovi;
    for (int c = 0; c < m_podaci.linije().columnCount(); ++c)
      if (const char* polje = KoloneLinija()[static_cast<size_t>(c)].polje;
          polje != nullptr && m_podaci.linije().numericka(c) &&
          zapis.field(QString::fromLatin1(polje).toLower()).metaType().id() != QMetaType::Bool &&
          zapis.field(QString::fromLatin1(polje)).metaType().id() != QMetaType::Bool)
        zbirovi << QStringLiteral("SUM(%1)").arg(QString::fromLatin1(polje));
    m_upitZbira = QStringLiteral("SELECT %1 FROM Obracun WHERE Broj = 1").arg(zbirovi.join(u','));
    return m_podaci.linije().rowCount() == kLinija || pad(QStringLiteral("the run has too few lines"));
  }

  /// Sets up what the measured step works on (not measured).
  bool pripremi(Radnja r) {
    if (r != Radnja::Brisi) return true;
    const bool ok = zaglavlje(2) && m_db->execute(QStringLiteral("INSERT INTO Obracun (%1) SELECT %2 FROM Obracun "
                                                                 "WHERE Broj = 1")
                                                      .arg(m_kolone, m_kopija.join(u',')));
    return (ok && m_podaci.ponovoOtvoriZaglavlja(2) && m_podaci.broj() == 2) || pad(m_db->lastErrorText());
  }

  /// The program's way: the run menu's command or the grid's sums.
  bool program(Radnja r) {
    switch (r) {
      case Radnja::Zakljuci:
        return (m_tok.Zakljuci() && m_tok.Zakljuci()) || pad(QStringLiteral("close failed"));
      case Radnja::Brisi:
        return (m_tok.Brisi() && m_podaci.broj() == 1) || pad(QStringLiteral("delete failed"));
      case Radnja::Zbir:
        m_podaci.linije().SaberiKoloneObracuna();
        return !m_podaci.linije().zbir(kKolonaPorezZaUplatu).isEmpty() || pad(QStringLiteral("no sums"));
    }
    return false;
  }

  /// The floor: plain statements on the same rows.
  bool obicno(Radnja r) {
    switch (r) {
      case Radnja::Zakljuci:
        for (bool zakljucen : {true, false})
          if (!m_db->execute(QStringLiteral("UPDATE Obracun0 SET Zakljucen = ? WHERE Broj = 1"), {zakljucen}) ||
              !procitaj(UpitLinijaObracuna(), {1}))
            return pad(m_db->lastErrorText());
        return true;
      case Radnja::Brisi:
        return (m_db->execute(QStringLiteral("DELETE FROM Obracun WHERE Broj = 2")) &&
                m_db->execute(QStringLiteral("DELETE FROM Obracun0 WHERE Broj = 2")) &&
                procitaj(UpitLinijaObracuna(), {1})) ||
               pad(m_db->lastErrorText());
      case Radnja::Zbir:
        return procitaj(m_upitZbira, {});
    }
    return false;
  }

 private:
  bool zaglavlje(int broj) {
    NovoZaglavlje z;
    z.Broj = broj;
    z.Godina = z.UGodini = QStringLiteral("2024");
    z.Mesec = z.UMesecu = QStringLiteral("0%1").arg(3 + broj);
    z.Od = QDate(2024, 3 + broj, 1);
    z.Do = z.Od.addMonths(1).addDays(-1);
    z.Fond = 176;
    return UpisiNovoZaglavlje(*m_db, z);
  }

  bool procitaj(const QString& sql, const QVariantList& p) {
    QSqlQuery q = m_db->newQuery();
    q.setForwardOnly(true);
    if (!q.prepare(sql)) return pad(q.lastError().text());
    m_db->bindAll(q, p);
    if (!q.exec()) return pad(q.lastError().text());
    int redova = 0;
    const int kolona = q.record().count();
    QVariantList red;
    while (q.next()) {
      red.clear();
      for (int i = 0; i < kolona; ++i) red.append(q.value(i));
      ++redova;
    }
    return redova > 0;
  }

  Podesavanja m_podesavanja;
  Stope m_stope;
  TekuciObracun m_tekuci;
  Da m_pitanja;
  PodaciObracuna m_podaci{OkruzenjeObracuna{m_podesavanja, m_stope, m_tekuci, m_pitanja}};
  ZivotniTokObracuna m_tok{m_podaci, OkruzenjeObracuna{m_podesavanja, m_stope, m_tekuci, m_pitanja}};
  QString m_kolone;
  QStringList m_kopija;
  QString m_upitZbira;
};

using Merenje = bench::MerenjeProtivObicnog<Baza, Radnja>;

bool sazetak() {
  std::printf("\nThe run menu on a run of %d lines against plain statements (goal: program < %.0f ms)\n", kLinija,
              kGranicaMs);
  return Merenje::ispisi("step", imeRadnje, kGranicaMs);
}

}  // namespace
}  // namespace orsek

int main(int argc, char** argv) {
  using namespace orsek;
  bench::ProgramMerenja program(argc, argv);
  test::installRecordingMessageHandler();
  Merenje::registruj({Radnja::Zakljuci, Radnja::Brisi, Radnja::Zbir}, imeRadnje);
  if (!bench::PokreniMerenja(argc, argv)) return 1;
  const bool uredu = sazetak();
  Merenje::ocisti();
  test::dropTestDatabases();
  test::shutDownSharedServices();
  return uredu ? 0 : 1;
}
