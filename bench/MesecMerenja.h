#pragma once

// A month of a company as the benchmarks of the month's work make it: a run
// header and its lines written by one statement, the rates and options a
// fill and a recapitulation read, the main window's closing work connected
// as the window connects it, and answers of Yes to every question.

#include "app/OkruzenjeObracuna.h"
#include "app/PitanjaGlavnogProzora.h"
#include "app/PodaciObracuna.h"
#include "app/ZivotniTokObracuna.h"
#include "calculation/NovoZaglavlje.h"
#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "forms/KontekstObrazaca.h"
#include "forms/ObrasciOZUZ.h"
#include "forms/PopuniOPD1.h"
#include "foundation/Connection.h"
#include "foundation/Poruka.h"
#include "ioppd/PitanjaIOPPD.h"
#include "ioppd/PopuniIOPPD.h"
#include "recap/RekapitulacijaDoprinosa.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace orsek::bench {

/// Yes to the fill's questions.
class DaIOPPD : public PitanjaIOPPD {
 public:
  int pitaj(const QString&, int, const QString&) override { return vbYes; }
};

/// Yes to the main window's questions, OK to its messages.
class DaGlavni : public PitanjaGlavnogProzora {
 public:
  using PitanjaGlavnogProzora::pitaj;
  int pitaj(const QString&, int stil, const QString&, const QString&) override {
    return (stil & 7) == vbYesNo || (stil & 7) == vbYesNoCancel ? vbYes : vbOK;
  }
};

class MesecMerenja {
 public:
  MesecMerenja() {
    m_stope.gPorezOslobodjen = Money::fromUnits(700);
    m_stope.gPorezGornjaGranica = Money::fromUnits(1000);
    m_stope.gPorezStopa1 = Money::fromUnits(9);
    m_stope.gPorezStopa2 = Money::fromUnits(9);
    m_stope.gPorezStopa3 = Money::fromUnits(15);
    m_stope.gStopaPrireza = Money::fromUnits(13);
    m_podesavanja.gProcBolDo60 = m_podesavanja.gProcBolOd60 = 100;
    m_podesavanja.gRekapitulacijaIzIOPPDa = true;
    // Closing builds what the main window's close builds.
    m_tok.zakljucenje = ZakljucenjeSaObrascima([this]() -> std::optional<KontekstObrazaca> {
      if (m_podaci.konekcija() == nullptr) return std::nullopt;
      return obrasci();
    });
  }

  /// The employee code of the number i of a row of a WITH RECURSIVE n(i)
  /// among `linija` lines: four characters, as a code has, in decimal digits
  /// up to 10,000 lines and counted in base 36 beyond.
  static QString sifra(DbKind kind, int linija) {
    if (linija <= 10000)
      return kind == DbKind::Server ? QStringLiteral("lpad(i::text, 4, '0')")
                                    : QStringLiteral("substr('000' || i, -4, 4)");
    QStringList cifre;
    for (int tezina : {46656, 1296, 36, 1})
      cifre << QStringLiteral("substr('0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ', (i / %1) % 36 + 1, 1)").arg(tezina);
    return cifre.join(QStringLiteral(" || "));
  }

  /// Writes the header of run `broj` for the month `mesec` (paid the month
  /// after) and its `linija` lines, codes 0000 upwards: every tenth line with
  /// sick leave, every seventh with travel costs, every hundredth a new hire.
  /// False with the connection's error.
  static bool napraviObracun(Connection& k, int broj, QDate mesec, int linija) {
    NovoZaglavlje z;
    z.Broj = broj;
    z.Godina = QString::number(mesec.year());
    z.Mesec = QString::number(mesec.month()).rightJustified(2, u'0');
    const QDate isplata = mesec.addMonths(1);
    z.UGodini = QString::number(isplata.year());
    z.UMesecu = QString::number(isplata.month()).rightJustified(2, u'0');
    z.Od = QDate(mesec.year(), mesec.month(), 1);
    z.Do = z.Od.addMonths(1).addDays(-1);
    z.Datum = z.DatumIsplate = QDate(isplata.year(), isplata.month(), 10);
    z.Fond = 176;
    if (!UpisiNovoZaglavlje(k, z)) return false;
    const QString kod = sifra(k.kind(), linija);
    return k.execute(
        QStringLiteral("INSERT INTO Obracun (Broj, Radnik, Status, Fond, Bruto, Ukupno, Porez, PIO, PioIznos, "
                       "NezaposleniIznos, Nezaposleni_posl_izn, Doprinosi, Neto, BolovanjeDo60, BolovanjeDo60Sati, "
                       "BrutoPutniTroskovi, NetoPutniTroskovi) "
                       "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "SELECT %2, %3, CASE WHEN i % 100 = 0 THEN 2 ELSE 1 END, 176, 1000 + i % 7, 1000 + i % 7, "
                       "27, 150, 100, 5, 5, 105, 700 + i % 5, CASE WHEN i % 10 = 0 THEN 250 ELSE 0 END, "
                       "CASE WHEN i % 10 = 0 THEN 16 ELSE 0 END, CASE WHEN i % 7 = 0 THEN 50 ELSE 0 END, "
                       "CASE WHEN i % 7 = 0 THEN 43 ELSE 0 END FROM n")
            .arg(linija - 1)
            .arg(broj)
            .arg(kod));
  }

  /// Opens the main window's data of the company on `k` (at its last run).
  bool otvori(Connection& k) { return m_podaci.OtvoriPodatkeObracuna(k); }
  /// Moves to run `broj`, as a move to its header does.
  bool naObracun(int broj) { return m_podaci.ponovoOtvoriZaglavlja(broj) && m_podaci.broj() == broj; }

  /// The IOPPD fill of the current run's month.
  bool popuniIOPPD() {
    const KontekstPopune kt{*m_podaci.konekcija(), m_stope, m_podesavanja, m_tekuci, m_daIOPPD};
    return PopuniIOPPD(kt, m_tekuci.gTekucaGodina, m_tekuci.gTekuciMesec, false).has_value();
  }
  /// The recapitulation of the current run from its IOPPD report.
  bool rekapituliraj() { return RekapitulacijaIzIOPPD(rekapitulacija()).uspeh; }
  /// The recapitulation of the current run from its lines.
  bool rekapitulirajIzObracuna() { return RekapitulacijaIzObracuna(rekapitulacija()).uspeh; }
  /// Closes the current run, or re-opens it when it is closed.
  bool zakljuci() { return m_tok.Zakljuci(); }
  bool zakljucen() const { return m_podaci.stanje().zakljucen; }

  PodaciObracuna& podaci() { return m_podaci; }
  ZivotniTokObracuna& tok() { return m_tok; }

 private:
  KontekstRekapitulacije rekapitulacija() {
    return {*m_podaci.konekcija(), m_tekuci, m_podesavanja, m_stope.gPorezStopa1, nullptr, {}};
  }
  KontekstObrazaca obrasci() {
    return {*m_podaci.konekcija(), m_tekuci, m_podesavanja, m_stope, {},
            [this](const QString& godina, const QString& mesec) {
              return RekapitulacijaDoprinosa(rekapitulacija(), godina, mesec);
            }};
  }

  Stope m_stope;
  Podesavanja m_podesavanja;
  TekuciObracun m_tekuci;
  DaIOPPD m_daIOPPD;
  DaGlavni m_daGlavni;
  PodaciObracuna m_podaci{OkruzenjeObracuna{m_podesavanja, m_stope, m_tekuci, m_daGlavni}};
  ZivotniTokObracuna m_tok{m_podaci, OkruzenjeObracuna{m_podesavanja, m_stope, m_tekuci, m_daGlavni}};
};

}  // namespace orsek::bench
