/*
 * Upgrades an older payroll database in separate steps that add columns to run headers (Obracun0),
 * run lines (Obracun) or employees (Radnik) and fill the rows present. A step's body runs inside
 * izvrsi: it probes the tables with proveriTabele, lets dodajKolone add what is missing, and reads
 * from the list of added names whether follow-up work on old rows or contribution rows is due.
 * That list keeps a second run from overwriting data entered since. Steps that touch run lines
 * alone share dodajKoloneLinija; the type change of the Sunday hours instead probes its column
 * before any transaction.
 */
#include "database/Nadogradnja.h"

#include "database/NadogradnjaDoprinosa.h"
#include "database/NadogradnjaPomoc.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlIdentifier.h"
#include "foundation/SqlTipovi.h"
#include "foundation/Statement.h"

#include <QDate>

#include <functional>
#include <optional>

namespace orsek {

using nadogradnja::dodajKolone;
using nadogradnja::imaKolonu;
using nadogradnja::imeUSql;
using nadogradnja::izvrsi;
using nadogradnja::NovaKolona;
using nadogradnja::tipDatuma;
using nadogradnja::tipLogicki;
using nadogradnja::tipNovca;
using nadogradnja::tipTeksta;

namespace {

const QString kObracun = QStringLiteral("Obracun");
const QString kObracun0 = QStringLiteral("Obracun0");
const QString kRadnik = QStringLiteral("Radnik");

/// An amount column, 0 in the rows present; on the server the type given.
NovaKolona iznos(const char* ime, DbKind vrsta, const QString& tipServer = {}) {
  // The embedded and the server type are separate members of NovaKolona. Without tipServer both
  // are the engine's amount type; with it only the server's differs, so an embedded database
  // ignores the precision given.
  const QString novac = tipNovca(vrsta);
  return {QString::fromLatin1(ime), novac, tipServer.isEmpty() ? novac : tipServer, QStringLiteral("0"), {}};
}

// punjenje is an SQL expression for the rows present, such as the name of a column to copy. Left
// out, those rows keep an empty date.
NovaKolona datum(const char* ime, DbKind vrsta, const char* opis, const QString& punjenje = {}) {
  const QString tip = tipDatuma(vrsta);
  return {QString::fromLatin1(ime), tip, tip, punjenje, QString::fromLatin1(opis)};
}

bool jeServer(const Connection& k) {
  return k.kind() == DbKind::Server;
}

/// Which of the tables the upgrades work on the database has. An older
/// database may lack any of them, and its upgrades then skip that table.
struct Tabele {
  bool obracun0 = false;
  bool obracun = false;
  bool radnik = false;
  bool doprinosi = false;
};

/// The tables, probed at the start of an upgrade (upgrades add columns and
/// rows, never tables). nullopt when the catalogue cannot be read: the
/// upgrade fails then, as a file that is no database must not pass for one
/// without tables.
std::optional<Tabele> proveriTabele(Connection& k) {
  Tabele t;
  const std::pair<QString, bool*> probe[] = {{kObracun0, &t.obracun0},
                                             {kObracun, &t.obracun},
                                             {kRadnik, &t.radnik},
                                             {QStringLiteral("Doprinosi"), &t.doprinosi}};
  for (const auto& [ime, postoji] : probe) {
    const std::optional<bool> ima = ProveraTabele(ime, &k);
    // Only a failed probe ends the loop; a table that is absent is a valid answer and just leaves
    // its flag false.
    if (!ima) return std::nullopt;
    *postoji = *ima;
  }
  return t;
}

/// Gives each run header the first and last day of its month in `Od` and
/// `Do`, whichever of the two was added. A header whose year and month make
/// no date keeps them empty; the others are filled all the same.
bool PopuniPeriod(Connection& k, bool od, bool doDana) {
  // With both columns there already, nothing is read or written, so periods changed by hand
  // survive a repeated upgrade.
  if (!od && !doDana) return true;
  Recordset zaglavlja;
  if (!zaglavlja.open(k, QStringLiteral("SELECT Broj, Godina, Mesec FROM Obracun0 ORDER BY Broj"))) return false;
  QStringList kolone;
  if (od) kolone << QStringLiteral("Od = ?");
  // Do is an SQL keyword, so its name goes through imeUSql. The order Od, Do, Broj of the
  // placeholders must match the order in which vrednosti is filled below.
  if (doDana) kolone << imeUSql(k.kind(), QStringLiteral("Do")) + QStringLiteral(" = ?");
  Statement upis(k, QStringLiteral("UPDATE Obracun0 SET %1 WHERE Broj = ?").arg(kolone.join(QStringLiteral(", "))));
  for (zaglavlja.moveFirst(); !zaglavlja.eof(); zaglavlja.moveNext()) {
    bool godinaBroj = false;
    bool mesecBroj = false;
    const int godina = zaglavlja.text(u"Godina").trimmed().toInt(&godinaBroj);
    const int mesec = zaglavlja.text(u"Mesec").trimmed().toInt(&mesecBroj);
    const QDate prvi(godina, mesec, 1);
    // QDate accepts years before 1, hence the separate test of the year. Text that is no number,
    // or a month such as 13, skips this header without failing the upgrade.
    if (!godinaBroj || !mesecBroj || !prvi.isValid() || godina < 1) continue;
    QVariantList vrednosti;
    if (od) vrednosti << prvi;
    // Stepping to the next month and back one day gives the right length for every month:
    // 2008-02-01 becomes 2008-03-01, then 2008-02-29.
    if (doDana) vrednosti << prvi.addMonths(1).addDays(-1);
    vrednosti << zaglavlja.value(u"Broj");
    if (!upis.execute(vrednosti)) return false;
  }
  return true;
}

/// An upgrade that only adds columns (`kolone` of the engine) to the run
/// lines, when the database has them.
bool dodajKoloneLinija(Connection& konekcija, const QString& postupak, PitanjaKorisniku& pitanja,
                       const std::function<std::vector<NovaKolona>(DbKind)>& kolone) {
  return izvrsi(konekcija, postupak, pitanja, [&kolone](Connection& k) {
    const std::optional<Tabele> t = proveriTabele(k);
    if (!t) return false;
    // A missing table counts as success, unlike the unreadable catalogue above, which returns
    // false and fails the upgrade.
    if (!t->obracun) return true;
    QStringList dodate;
    return dodajKolone(k, kObracun, kolone(k.kind()), dodate);
  });
}

}  // namespace

bool NadogradiObracunTopliObrok(Connection& konekcija, PitanjaKorisniku& pitanja) {
  return dodajKoloneLinija(konekcija, QStringLiteral("NadogradiObracunTopliObrok"), pitanja, [](DbKind v) {
    return std::vector<NovaKolona>{iznos("BrutoTopliObrok", v), iznos("BrutoRegres", v), iznos("UpravniOdbor", v)};
  });
}

bool NadogradiStatus(Connection& konekcija, PitanjaKorisniku& pitanja) {
  return izvrsi(konekcija, QStringLiteral("NadogradiStatus"), pitanja, [](Connection& k) {
    const std::optional<Tabele> t = proveriTabele(k);
    if (!t) return false;
    // The DEFAULT 1 serves rows inserted later; the fill value 1 is for the rows already there.
    // Both tables get the same definition.
    const NovaKolona status{QStringLiteral("Status"),
                            QStringLiteral("SMALLINT DEFAULT 1"),
                            QStringLiteral("SMALLINT DEFAULT 1"),
                            QStringLiteral("1"),
                            {}};
    QStringList dodate;
    if (t->radnik && !dodajKolone(k, kRadnik, {status}, dodate)) return false;
    if (!t->obracun) return true;
    // The run lines have a list of their own, so that a Status added to the employees alone does
    // not bring in the rows of group 170.
    QStringList linije;
    if (!dodajKolone(k, kObracun, {status}, linije)) return false;
    // Group 170 came with the status of the run lines (new hires have status 2).
    if (linije.isEmpty() || !t->doprinosi) return true;
    return nadogradnja::RedoviGrupe170(k);
  });
}

bool NadogradiDoprinosePoslodavca(Connection& konekcija, PitanjaKorisniku& pitanja) {
  return izvrsi(konekcija, QStringLiteral("NadogradiDoprinosePoslodavca"), pitanja, [](Connection& k) {
    const std::optional<Tabele> t = proveriTabele(k);
    if (!t) return false;
    if (!t->obracun) return true;
    const DbKind v = k.kind();
    QStringList dodate;
    if (!dodajKolone(k, kObracun,
                     {iznos("Pio_posl", v), iznos("Pio_posl_izn", v), iznos("Zdravstvo_posl", v),
                      iznos("Zdravstvo_posl_izn", v), iznos("Nezaposleni_posl", v), iznos("Nezaposleni_posl_izn", v)},
                     dodate)) {
      return false;
    }
    // Runs after the columns exist, since it selects them, and gets dodate so that it writes new
    // columns only. For example, an active line of 2004, month 06, with gross 50000 gets Pio_posl
    // 10.8 and Pio_posl_izn 5400.00. If only the amount column was added, the rate already stored
    // is used for it.
    return nadogradnja::IstorijaStopaPoslodavca(k, dodate);
  });
}

bool NadogradiPeriodObracuna(Connection& konekcija, PitanjaKorisniku& pitanja) {
  return izvrsi(konekcija, QStringLiteral("NadogradiPeriodObracuna"), pitanja, [](Connection& k) {
    const std::optional<Tabele> t = proveriTabele(k);
    if (!t) return false;
    const DbKind v = k.kind();
    const bool zaglavlja = t->obracun0;
    QStringList dodate;
    if (zaglavlja &&
        !dodajKolone(k, kObracun0,
                     {datum("Od", v, "Datum pocetka perioda za obracun"), datum("Do", v, "Poslednji dan za period")},
                     dodate)) {
      return false;
    }
    QStringList radnik;
    // DatumDo goes into its own list because dodate decides later which header columns get a
    // period.
    if (t->radnik && !dodajKolone(k, kRadnik, {datum("DatumDo", v, "Poslednji dan do kada je radnik radio")}, radnik)) {
      return false;
    }
    if (!zaglavlja) return true;
    // The fills are column names, so each header copies its own month and year as text. dodate is
    // passed a second time and must still hold Od and Do from the first call, as PopuniPeriod
    // depends on finding them there.
    if (!dodajKolone(k, kObracun0,
                     {{QStringLiteral("UMesecu"), tipTeksta(2), tipTeksta(2), QStringLiteral("Mesec"),
                       QStringLiteral("Isplata je u mesecu")},
                      {QStringLiteral("UGodini"), tipTeksta(4), tipTeksta(4), QStringLiteral("Godina"),
                       QStringLiteral("Isplata je u godini")}},
                     dodate)) {
      return false;
    }
    return PopuniPeriod(k, imaKolonu(dodate, QStringLiteral("Od")), imaKolonu(dodate, QStringLiteral("Do")));
  });
}

bool NadogradiPutneTroskove(Connection& konekcija, PitanjaKorisniku& pitanja) {
  return dodajKoloneLinija(konekcija, QStringLiteral("NadogradiPutneTroskove"), pitanja, [](DbKind v) {
    // On the server NUMERIC(10,2) holds amounts up to 99999999.99, and NUMERIC(3,0) below holds
    // whole days up to 999; embedded databases use their amount type for all five columns.
    const QString deset = QStringLiteral("NUMERIC(10,2) DEFAULT 0");
    return std::vector<NovaKolona>{iznos("PutniTroskoviDana", v, deset), iznos("PutniTroskoviCena", v, deset),
                                   iznos("TopliObrokDani", v, QStringLiteral("NUMERIC(3,0) DEFAULT 0")),
                                   iznos("BrutoPutniTroskovi", v, deset), iznos("NetoPutniTroskovi", v, deset)};
  });
}

bool NadogradiFondRada(Connection& konekcija, PitanjaKorisniku& pitanja) {
  return izvrsi(konekcija, QStringLiteral("NadogradiFondRada"), pitanja, [](Connection& k) {
    const std::optional<Tabele> t = proveriTabele(k);
    if (!t) return false;
    const DbKind v = k.kind();
    QStringList dodate;
    // Headers and lines are handled independently: a database without Obracun0 still gets the work
    // fund in its run lines.
    if (t->obracun0) {
      const QString logicki = tipLogicki(v);
      const QString ceo = QStringLiteral("INTEGER DEFAULT 0");
      if (!dodajKolone(k, kObracun0,
                       {{QStringLiteral("BrutoOsnov"), logicki, logicki, nadogradnja::nulaLogicka(v), {}},
                        {QStringLiteral("ZaglavljeID"), ceo, ceo, QStringLiteral("0"), {}}},
                       dodate)) {
        return false;
      }
    }
    if (!t->obracun) return true;
    const QString deset = QStringLiteral("NUMERIC(10,2) DEFAULT 0");
    // Kept apart from the header columns because ZiroRacuniDoprinosa overwrites accounts without
    // looking at their present value. Tied to newly added line columns, it cannot undo accounts
    // changed after the upgrade.
    QStringList linije;
    if (!dodajKolone(k, kObracun, {iznos("FondRada", v, deset), iznos("FondRada_izn", v, deset)}, linije)) return false;
    // The common payee account came with the work fund on the embedded
    // databases only; server databases keep the accounts they were given.
    if (linije.isEmpty() || jeServer(k) || !t->doprinosi) return true;
    return nadogradnja::ZiroRacuniDoprinosa(k);
  });
}

bool NadogradiTelefon(Connection& konekcija, PitanjaKorisniku& pitanja) {
  return dodajKoloneLinija(konekcija, QStringLiteral("NadogradiTelefon"), pitanja, [](DbKind v) {
    const QString dvanaest = QStringLiteral("NUMERIC(12,2) DEFAULT 0");
    return std::vector<NovaKolona>{iznos("BrutoTelefon", v, dvanaest), iznos("Telefon", v, dvanaest)};
  });
}

bool NadogradiRadNedeljom(Connection& konekcija, PitanjaKorisniku& pitanja) {
  return dodajKoloneLinija(konekcija, QStringLiteral("NadogradiRadNedeljom"), pitanja, [](DbKind v) {
    // SQLite accepts a NOT NULL column in ALTER TABLE only with a default that is not null, so the
    // 0 is required here. On the server the hours start as INTEGER, and NadogradiSateRadaNedeljom
    // has to run afterwards to let them hold fractions.
    return std::vector<NovaKolona>{{QStringLiteral("SatiRadNedeljom"),
                                    QStringLiteral("INTEGER NOT NULL DEFAULT 0"),
                                    QStringLiteral("INTEGER DEFAULT 0"),
                                    QStringLiteral("0"),
                                    {}},
                                   iznos("DodatakRadNedeljom", v, QStringLiteral("NUMERIC(12,2) DEFAULT 0")),
                                   iznos("RazlikaDoMinimalca", v, QStringLiteral("NUMERIC(12,4)"))};
  });
}

namespace nadogradnja {

std::optional<bool> SatiRadaNedeljomSuCeli(Connection& konekcija) {
  if (konekcija.kind() != DbKind::Server) return false;
  const std::optional<QVariant> tip = Procitaj(konekcija, probaSatiRadaNedeljom());
  if (!tip) return std::nullopt;
  // A missing table or column gives no row and thus empty text, which matches none of the three
  // names and reads as false. An amount column does too, so a converted database is not altered
  // again.
  const QString vrsta = tip->toString();
  return vrsta == u"integer" || vrsta == u"smallint" || vrsta == u"bigint";
}

}  // namespace nadogradnja

// to_regclass gives NULL for a missing table instead of raising an error, so the question then
// simply finds no row. Dropped columns stay in pg_attribute and are excluded by attisdropped;
// system columns have a negative attnum.
Proba probaSatiRadaNedeljom() {
  // Our tables are made without quotes, so the server keeps their names in lower case.
  // Read from the catalogue itself: its standard views take a while.
  return {QStringLiteral("SELECT format_type(atttypid, NULL) FROM pg_catalog.pg_attribute WHERE attrelid = "
                         "to_regclass('obracun') AND attname = 'satiradnedeljom' AND attnum > 0 AND NOT attisdropped"),
          {}};
}

bool NadogradiSateRadaNedeljom(Connection& konekcija, PitanjaKorisniku& pitanja) {
  if (!jeServer(konekcija)) return true;
  // Probed before the transaction: a database whose hours hold fractions is only read.
  const std::optional<bool> celi = nadogradnja::SatiRadaNedeljomSuCeli(konekcija);
  if (!celi) {
    // izvrsi has not been entered yet, so this failure is reported here, under the name the
    // upgrade uses below.
    pitanja.prijavi(greskaBaze(QStringLiteral("NadogradiSateRadaNedeljom"), konekcija));
    return false;
  }
  if (!*celi) return true;
  return izvrsi(konekcija, QStringLiteral("NadogradiSateRadaNedeljom"), pitanja, [](Connection& k) {
    // No table check is needed, as the probe has just found the column. Type and default change in
    // one statement, and existing whole hours convert without loss.
    return k.execute(QStringLiteral("ALTER TABLE Obracun ALTER COLUMN SatiRadNedeljom TYPE %1, "
                                    "ALTER COLUMN SatiRadNedeljom SET DEFAULT 0")
                         .arg(TipNovcaSql(k.kind())));
  });
}

bool NadogradiDatumIsplate(Connection& konekcija, PitanjaKorisniku& pitanja) {
  return izvrsi(konekcija, QStringLiteral("NadogradiDatumIsplate"), pitanja, [](Connection& k) {
    const std::optional<Tabele> t = proveriTabele(k);
    if (!t) return false;
    const DbKind v = k.kind();
    QStringList dodate;
    // The fill Datum copies each header's own date into the new column. A pay-out date edited
    // later is kept, because a column that exists is not filled again.
    if (t->obracun0 &&
        !dodajKolone(k, kObracun0, {datum("DatumIsplate", v, "Datum isplate", QStringLiteral("Datum"))}, dodate)) {
      return false;
    }
    if (!t->obracun) return true;
    return dodajKolone(k, kObracun, {iznos("Sindikat", v)}, dodate);
  });
}

bool NadogradiPeriodLinije(Connection& konekcija, PitanjaKorisniku& pitanja) {
  return dodajKoloneLinija(konekcija, QStringLiteral("NadogradiPeriodLinije"), pitanja, [](DbKind v) {
    // No fill is given, so an empty date marks a line made before these columns existed; filling
    // them here would erase that distinction.
    return std::vector<NovaKolona>{
        datum("ZaposlenOd", v, "Prvi dan meseca u radnom odnosu, za koji je linija napravljena"),
        datum("ZaposlenDo", v, "Poslednji dan meseca u radnom odnosu, za koji je linija napravljena")};
  });
}

}  // namespace orsek
