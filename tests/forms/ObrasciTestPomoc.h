/*
 * Lets a test write a payroll run straight into the tables, hand it to a form builder and read the
 * form's row back. zaglavlje() inserts a header and makes that run current, linije() adds its
 * lines, and kontekst() bundles the database with the fixture's settings, rates and answers for
 * the builder. The kolona() family then fetches single columns by year and month. The header made
 * last is the one the builders work on, so the order of zaglavlje() calls matters.
 */
#pragma once

// A company database with run headers and lines written directly, as the
// generation writes them, for the tests of the monthly forms' builders.

#include "forms/KontekstObrazaca.h"

#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "foundation/Money.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/Recordset.h"
#include "support/PitanjaProzora.h"
#include "support/kompanija/PraznaKompanija.h"

#include <QDate>

namespace orsek::test {

// The text must be an amount Money::parse accepts, since the result is dereferenced unchecked.
inline Money iznos(const char* tekst) {
  return *Money::parse(QString::fromLatin1(tekst));
}
inline QVariant iznosV(const char* tekst) {
  return QVariant::fromValue(iznos(tekst));
}

/// One line of a run.
struct LinijaObrasca {
  // Tests fill these fields by position, so their order is part of the interface. A line may stop
  // early, but giving `neto` means giving `porez` and `stopa` too.
  const char* radnik;
  int status;
  const char* bruto;
  const char* porez = "0";
  const char* stopa = "9";
  const char* neto = "0";
  const char* pio = "0";
};

class ObrasciTest : public PraznaKompanijaTest {
 protected:
  void SetUp() override {
    PraznaKompanijaTest::SetUp();
    m_podesavanja.gOdGodina = QStringLiteral("2004");
    m_podesavanja.gOdMesec = QStringLiteral("01");
    m_podesavanja.gKumulativ1 = m_podesavanja.gKumulativ2 = true;
    // In percent: PopuniOPD1Test expects a surtax of 130 on a tax of 1000.
    m_stope.gStopaPrireza = Money::fromUnits(13);
    m_stope.gPorezStopa1 = Money::fromUnits(9);
    m_stope.gPorezStopa2 = Money::fromUnits(11);
    m_stope.gPorezStopa3 = Money::fromUnits(15);
  }

  /// A run header paid out in `uGodini`/`uMesecu`, made the current run.
  void zaglavlje(int broj, const char* uGodini, const char* uMesecu, bool zakljucen = false,
                 const char* godina = nullptr, const char* mesec = nullptr) {
    // Without an accrual month of its own the run accrues in the month it is paid out.
    const QString g = QString::fromLatin1(godina ? godina : uGodini), m = QString::fromLatin1(mesec ? mesec : uMesecu);
    const QDate od(g.toInt(), m.toInt(), 1);
    // DO is a reserved word in PostgreSQL, so the column is quoted there, in the lower case to
    // which unquoted names fold. The period ends a day before the next month starts: 1 February
    // 2024 gives 29 February.
    izvrsi(QStringLiteral("INSERT INTO Obracun0 (Broj, Godina, Mesec, UGodini, UMesecu, Od, %1, Datum, Osnovica, "
                          "Minimalac, Fond, Zakljucen) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 100, 450, 176, ?)")
               .arg(kind() == DbKind::Server ? QStringLiteral("\"do\"") : QStringLiteral("Do")),
           {broj, g, m, QString::fromLatin1(uGodini), QString::fromLatin1(uMesecu), od, od.addMonths(1).addDays(-1),
            od.addMonths(1), zakljucen});
    m_tekuci.gTekuciBroj = broj;
    // These take the accrual month, not the pay-out month.
    m_tekuci.gTekucaGodina = g;
    m_tekuci.gTekuciMesec = m;
  }

  void linije(int broj, std::initializer_list<LinijaObrasca> linije) {
    for (const LinijaObrasca& l : linije)
      izvrsi(QStringLiteral("INSERT INTO Obracun (Broj, Radnik, Status, Bruto, Porez, StopaPoreza, Neto, PioIznos) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             {broj, QString::fromLatin1(l.radnik), l.status, iznosV(l.bruto), iznosV(l.porez), iznosV(l.stopa),
              iznosV(l.neto), iznosV(l.pio)});
  }

  /// The forms' context: the questions answered by `m_pitanja`, the
  /// recapitulation giving `m_ukupno`.
  KontekstObrazaca kontekst() {
    // The callback captures the fixture, so the context must not outlive the test. It reads
    // `m_ukupno` when called, and logs each request, a whole month as "202405".
    return KontekstObrazaca{
        db(), m_tekuci, m_podesavanja, m_stope, &m_pitanja, [this](const QString& godina, const QString& mesec) {
          m_rekapitulacije << godina + mesec;
          RezultatRekapitulacije r;
          r.uspeh = true;
          r.ukupno = m_ukupno;
          return r;
        }};
  }

  /// A column of the month's row of `tabela`.
  QVariant kolona(const char* tabela, const char* ime, const char* godina, const char* mesec) {
    return vrednost(QStringLiteral("SELECT %1 FROM %2 WHERE Godina = ? AND Mesec = ?")
                        .arg(QString::fromLatin1(ime), QString::fromLatin1(tabela)),
                    {QString::fromLatin1(godina), QString::fromLatin1(mesec)});
  }
  /// A date column (SQLite keeps dates as text).
  QDate datumKolone(const char* tabela, const char* ime, const char* godina, const char* mesec) {
    const QVariant v = kolona(tabela, ime, godina, mesec);
    // The first ten characters hold the ISO date, so a time stored after it is dropped.
    return v.metaType().id() == QMetaType::QString ? QDate::fromString(v.toString().left(10), Qt::ISODate) : v.toDate();
  }
  Money iznosKolone(const char* tabela, const char* ime, const char* godina, const char* mesec) {
    // A value that is no amount reads as zero.
    return Money::fromVariant(kolona(tabela, ime, godina, mesec)).value_or(Money());
  }

  Podesavanja m_podesavanja;
  Stope m_stope;
  TekuciObracun m_tekuci;
  /// The forms' questions, each answered `odgovor`.
  PitanjaProzora m_pitanja{vbYes};
  // Grows with each recapitulation; a test with several builds clears it between them.
  QStringList m_rekapitulacije;
  UkupnoRekapitulacije m_ukupno;
};

}  // namespace orsek::test
