#pragma once

// A month of a company as the benchmarks of the month's work make it: a run
// header and its lines written by one statement, the rates and options a
// fill and a recapitulation read, the main window's closing work connected
// as the window connects it (its questions asked before the run is locked),
// and answers of Yes to every question.

#include "app/OkruzenjeObracuna.h"
#include "app/PodaciObracuna.h"
#include "app/RekapitulacijaProzora.h"
#include "app/ZivotniTokObracuna.h"
#include "calculation/NapraviObracunRadnika.h"
#include "calculation/NovoZaglavlje.h"
#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "calculation/StopePoGodinama.h"
#include "forms/KontekstObrazaca.h"
#include "forms/ObrasciOZUZ.h"
#include "forms/PopuniOPD1.h"
#include "foundation/Connection.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "ioppd/PopuniIOPPD.h"
#include "recap/RekapitulacijaDoprinosa.h"

#include <QDate>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

namespace orsek::bench {

/// Yes to the fill's questions.
class DaIOPPD : public PitanjaKorisniku {
 public:
  int pitaj(const QString&, int, const QString&, const QString&) override { return vbYes; }
};

/// Yes to the main window's questions, OK to its messages.
class DaGlavni : public PitanjaKorisniku {
 public:
  using PitanjaKorisniku::pitaj;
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
    // Closing builds what the main window's close builds, with the
    // recapitulation the window's commands run.
    m_tok.rekapitulacija = &m_rekapitulacija;
  }

  /// The recapitulation's question asked now, as the window's commands ask it
  /// before they lock the run (`pitaj`), or its answer let go (false).
  void pitajUnapred(bool pitaj) {
    Connection* k = m_podaci.konekcija();
    if (pitaj && k != nullptr)
      m_rekapitulacija.pitajUnapred(*k, m_podaci.obracun());
    else
      m_rekapitulacija.zaboraviOdgovor();
  }
  /// The recapitulation of the current run as the window's commands run it,
  /// its steps told to `napredak` when set.
  bool rekapitulirajKaoProzor(Napredak* napredak = nullptr) {
    Connection* k = m_podaci.konekcija();
    return k != nullptr && m_rekapitulacija.rekapitulirajUzPrekid(*k, m_podaci.obracun(), napredak).uspeh;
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

  /// The value of every column of a line (but its run number and code), as
  /// an SQL expression of the row's number i, in the form a run writes it:
  /// a line of 176 hours with its kinds of hours and their amounts, its
  /// allowances, seniority, tax and every contribution with its rate and
  /// amount. Every tenth line has sick leave, every seventh travel costs,
  /// every hundredth is a new hire (status 2); the amounts vary from line
  /// to line. Gross, net, tax and the contributions keep the round figures
  /// the floors of the fill and the recapitulation are checked against.
  static const std::vector<std::pair<const char*, const char*>>& vrednostiLinije() {
    static const std::vector<std::pair<const char*, const char*>> v{
        {"Status", "CASE WHEN i % 100 = 0 THEN 2 ELSE 1 END"},
        {"Opstina", "'003'"},
        {"Koeficijent", "1 + (i % 9) * 0.25"},
        {"Fond", "176"},
        {"Isplata", "1"},
        {"Osnovica", "round(600 + (i % 11) * 12.5, 2)"},
        {"RedovanRadSati", "CASE WHEN i % 10 = 0 THEN 136 ELSE 152 END"},
        {"RedovanRad", "round((1000 + i % 7) * 0.78, 2)"},
        {"GodisnjiSati", "CASE WHEN i % 3 = 0 THEN 16 ELSE 8 END"},
        {"Godisnji", "round((1000 + i % 7) * 0.06, 2)"},
        {"PraznikSati", "8"},
        {"Praznik", "round((1000 + i % 7) * 0.045, 2)"},
        {"BolovanjeDo60Sati", "CASE WHEN i % 10 = 0 THEN 16 ELSE 0 END"},
        {"BolovanjeDo60", "CASE WHEN i % 10 = 0 THEN 250 ELSE 0 END"},
        {"BolovanjeOd60Sati", "CASE WHEN i % 50 = 0 THEN 8 ELSE 0 END"},
        {"BolovanjeOd60", "CASE WHEN i % 50 = 0 THEN 45.5 ELSE 0 END"},
        {"PorodiljeSati", "CASE WHEN i % 40 = 0 THEN 8 ELSE 0 END"},
        {"Porodilje", "CASE WHEN i % 40 = 0 THEN 45.5 ELSE 0 END"},
        {"SatiRadPraznik", "CASE WHEN i % 4 = 0 THEN 8 ELSE 0 END"},
        {"DodatakPraznik", "CASE WHEN i % 4 = 0 THEN round(5 + (i % 13) * 0.35, 2) ELSE 0 END"},
        {"SatiRadNocu", "(i % 5) * 4"},
        {"DodatakRadNocu", "round((i % 5) * 3.15, 2)"},
        {"SatiRadNedeljom", "(i % 3) * 4"},
        {"DodatakRadNedeljom", "round((i % 3) * 2.85, 2)"},
        {"SatiPrekovremeni", "(i % 6) * 2"},
        {"DodatakPrekovremeni", "round((i % 6) * 1.95, 2)"},
        {"VanRadaSati", "0"},
        {"TopliObrok", "round(22 * 4.5, 2)"},
        {"BrutoTopliObrok", "round(22 * 4.5 * 1.3, 2)"},
        {"TopliObrokDani", "22"},
        {"Regres", "CASE WHEN i % 2 = 0 THEN 50 ELSE 0 END"},
        {"BrutoRegres", "CASE WHEN i % 2 = 0 THEN 65.25 ELSE 0 END"},
        {"UpravniOdbor", "CASE WHEN i % 500 = 0 THEN 200 ELSE 0 END"},
        {"PutniTroskoviDana", "CASE WHEN i % 7 = 0 THEN 22 ELSE 0 END"},
        {"PutniTroskoviCena", "CASE WHEN i % 7 = 0 THEN 1.95 ELSE 0 END"},
        {"NetoPutniTroskovi", "CASE WHEN i % 7 = 0 THEN 43 ELSE 0 END"},
        {"BrutoPutniTroskovi", "CASE WHEN i % 7 = 0 THEN 50 ELSE 0 END"},
        {"Telefon", "CASE WHEN i % 9 = 0 THEN 20 ELSE 0 END"},
        {"BrutoTelefon", "CASE WHEN i % 9 = 0 THEN 26.1 ELSE 0 END"},
        {"Naknade", "round(12 + (i % 17) * 1.1, 2)"},
        {"Placeno", "round(30 + (i % 23) * 0.9, 2)"},
        {"Dodaci", "round((i % 8) * 6.4, 2)"},
        {"UcinakPr", "(i % 4) * 5"},
        {"Ucinak", "round((i % 4) * 5 * 7.8, 2)"},
        {"RazlikaDoMinimalca", "CASE WHEN i % 25 = 0 THEN 12.35 ELSE 0 END"},
        {"StazObracunaj", "TRUE"},
        {"StazGodina", "1 + i % 35"},
        {"StazProcenat", "round((1 + i % 35) * 0.5, 2)"},
        {"StazIznos", "round((1 + i % 35) * 0.5 * 7.8, 2)"},
        {"Ukupno", "1000 + i % 7"},
        {"Bruto", "1000 + i % 7"},
        {"Granica", "round(700 + (i % 7) * 0.5, 2)"},
        {"StopaPoreza", "9"},
        {"PorezFiksno", "round(27 + (i % 7) * 0.09, 2)"},
        {"StopaPoreza2", "15"},
        {"OsnovicaPorez2", "0"},
        {"Porez2", "0"},
        {"Porez", "27"},
        {"KumulativPre", "0"},
        {"UPlacenPorez", "0"},
        {"PIO", "150"},
        {"Zdravstvo", "0"},
        {"Nezaposleni", "0.5"},
        {"PioIznos", "100"},
        {"ZdravstvoIznos", "0"},
        {"NezaposleniIznos", "5"},
        {"Zdravstvo1", "0"},
        {"Zdravstvo2", "0"},
        {"Zdravstvo3", "0"},
        {"Zdravstvo1Iznos", "0"},
        {"Zdravstvo2Iznos", "0"},
        {"Zdravstvo3Iznos", "0"},
        {"Doprinosi", "105"},
        {"Pio_posl", "5.5"},
        {"Zdravstvo_posl", "0"},
        {"Nezaposleni_posl", "0.5"},
        {"Pio_posl_izn", "round((1000 + i % 7) * 0.055, 2)"},
        {"Zdravstvo_posl_izn", "0"},
        {"Nezaposleni_posl_izn", "5"},
        {"FondRada", "0.2"},
        {"FondRada_izn", "round((1000 + i % 7) * 0.002, 2)"},
        {"Neto", "700 + i % 5"},
        {"Sindikat", "CASE WHEN i % 3 = 0 THEN round((700 + i % 5) * 0.01, 2) ELSE 0 END"},
        {"Obustave", "CASE WHEN i % 6 = 0 THEN 35 ELSE 0 END"},
        // Dated by napraviObracun(), which knows the month; undated otherwise,
        // as the lines of a database made before lines kept their days.
        {"ZaposlenOd", "CAST(NULL AS DATE)"},
        {"ZaposlenDo", "CAST(NULL AS DATE)"},
    };
    return v;
  }

  /// Writes the header of run `broj` for the month `mesec` (paid the month
  /// after) and its `linija` lines (upisiLinije()). False with the
  /// connection's error.
  /// Every employee of run `broj` put into the register, as in a real
  /// company: the IOPPD fill then writes each one's basis-97 row with his
  /// identity and name.
  static bool upisiRadnikeObracuna(Connection& k, int broj) {
    return k.execute(QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Ime, JMBG) "
                                    "SELECT Radnik, 'Prezime' || Radnik, 'Ime' || Radnik, '0101990' || Radnik "
                                    "FROM Obracun WHERE Broj = ?"),
                     {broj});
  }

  static bool napraviObracun(Connection& k, int broj, QDate mesec, int linija) {
    const NovoZaglavlje z = zaglavlje(broj, mesec);
    // Every line was made for the whole month, as the generation dates it.
    return UpisiNovoZaglavlje(k, z) && upisiLinije(k, broj, linija) &&
           k.execute(QStringLiteral("UPDATE Obracun SET ZaposlenOd = ?, ZaposlenDo = ? WHERE Broj = ?"),
                     {z.Od, z.Do, broj});
  }

  /// The header of run `broj` for the whole month `mesec`, paid on the 10th
  /// of the month after, of a fund of 176 hours.
  static NovoZaglavlje zaglavlje(int broj, QDate mesec) {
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
    return z;
  }

  /// The lines of the saved header `broj` generated as the new-run command
  /// makes them, one for each active employee; the current run stays.
  bool generisi(int broj, QDate danas) {
    TekuciObracun tekuci = m_tekuci;
    const KontekstGenerisanja kt{*m_podaci.konekcija(),        m_godine, tekuci, m_podesavanja, m_daGlavni, danas,
                                 QString::number(danas.year())};
    return NapraviObracunRadnika(kt, broj);
  }

  /// Writes `linija` lines of run `broj` (whose header is there), codes 0000
  /// upwards (sifra()), every column filled (vrednostiLinije()) but where
  /// `drugacije` gives a column another expression of i. False with the
  /// connection's error; false too when the run's table has a column the
  /// lines would leave empty.
  static bool upisiLinije(Connection& k, int broj, int linija, const std::map<QString, QString>& drugacije = {}) {
    QStringList kolone{QStringLiteral("Broj"), QStringLiteral("Radnik")};
    QStringList izrazi{QString::number(broj), sifra(k.kind(), linija)};
    for (const auto& [kolona, izraz] : vrednostiLinije()) {
      kolone << QLatin1String(kolona);
      izrazi << QLatin1String(izraz);
    }
    for (const auto& [kolona, izraz] : drugacije) izrazi[kolone.indexOf(kolona)] = izraz;
    const QSqlRecord tabela = k.database().record(QStringLiteral("Obracun"));
    for (int c = 0; c < tabela.count(); ++c) {
      if (!kolone.contains(tabela.fieldName(c), Qt::CaseInsensitive)) {
        k.recordFailure(kProviderFailure, QStringLiteral("the lines leave column %1 empty").arg(tabela.fieldName(c)));
        return false;
      }
    }
    return k.execute(QStringLiteral("INSERT INTO Obracun (%1) "
                                    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                                    "SELECT %3 FROM n")
                         .arg(kolone.join(QStringLiteral(", ")))
                         .arg(linija - 1)
                         .arg(izrazi.join(QStringLiteral(", "))));
  }

  /// Opens the main window's data of the company on `k` (at its last run),
  /// with the rates of the run's year as the program's commands take them.
  bool otvori(Connection& k) { return m_podaci.OtvoriPodatkeObracuna(k) && uzmiStope(); }
  /// Moves to run `broj`, as a move to its header does.
  bool naObracun(int broj) { return m_podaci.ponovoOtvoriZaglavlja(broj) && m_podaci.broj() == broj && uzmiStope(); }

  /// The IOPPD fill of the current run's month, its steps told to
  /// `napredak` when set.
  bool popuniIOPPD(Napredak* napredak = nullptr) {
    const KontekstPopune kt{*m_podaci.konekcija(), m_stope, m_podesavanja, m_podaci.broj(), m_daIOPPD, napredak};
    return PopuniIOPPD(kt, m_tekuci.gTekucaGodina, m_tekuci.gTekuciMesec, false).has_value();
  }
  /// The recapitulation of the current run from its IOPPD report.
  bool rekapituliraj() { return RekapitulacijaIzIOPPD(rekapitulacija()).uspeh; }
  /// The recapitulation of the current run from its lines.
  bool rekapitulirajIzObracuna() { return RekapitulacijaIzObracuna(rekapitulacija()).uspeh; }
  /// Closes the current run, or re-opens it when it is closed; the close's
  /// steps are told to `napredak` when set.
  bool zakljuci(Napredak* napredak = nullptr) { return m_tok.Zakljuci(napredak); }
  bool zakljucen() const { return m_podaci.stanje().zakljucen; }

  PodaciObracuna& podaci() { return m_podaci; }
  const TekuciObracun& tekuci() const { return m_tekuci; }
  const Podesavanja& podesavanja() const { return m_podesavanja; }
  const Stope& stope() const { return m_stope; }
  ZivotniTokObracuna& tok() { return m_tok; }
  /// The recapitulation as the window's commands run it, with its question.
  RekapitulacijaKomande& rekapitulacijaKomande() { return m_rekapitulacija; }
  /// The answers of the main window: Yes to every question.
  PitanjaKorisniku& pitanja() { return m_daGlavni; }

 private:
  KontekstRekapitulacije rekapitulacija() {
    return {*m_podaci.konekcija(), m_tekuci, m_podesavanja, m_stope.gPorezStopa1};
  }

  /// The rates of the current run's year, read from the company's stored
  /// rates: what the fill and the recapitulation work with.
  bool uzmiStope() {
    const std::shared_ptr<const Stope> s =
        m_godine.zaObracun(*m_podaci.konekcija(), m_tekuci, m_podesavanja, m_daIOPPD);
    if (!s || s->nepotpune) return false;
    m_stope = *s;
    return true;
  }

  Stope m_stope;
  /// The rate sets the window's commands take for their run's year, read
  /// from the company's stored rates as the program reads them.
  StopePoGodinama m_godine;
  Podesavanja m_podesavanja;
  TekuciObracun m_tekuci;
  DaIOPPD m_daIOPPD;
  DaGlavni m_daGlavni;
  RekapitulacijaProzora m_rekapitulacija{OkruzenjeObracuna{m_podesavanja, m_godine, m_tekuci, m_daGlavni}};
  PodaciObracuna m_podaci{OkruzenjeObracuna{m_podesavanja, m_godine, m_tekuci, m_daGlavni}};
  ZivotniTokObracuna m_tok{m_podaci, OkruzenjeObracuna{m_podesavanja, m_godine, m_tekuci, m_daGlavni}};
};

}  // namespace orsek::bench
