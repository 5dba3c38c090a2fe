/*
 * Prepares the report's tables and opens one month of it. Opening first creates missing tables and
 * loads their bases, then adds newer columns and seed bases, and last opens the recordsets of
 * headers, rows, bases and employees. Creation, upgrade and seeding each run in a transaction of
 * their own; only a failed creation stops the opening. The totals are summed from the rows already
 * open, without another query.
 */
#include "ioppd/OtvaranjeIOPPD.h"

#include "database/NadogradnjaPomoc.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlTipovi.h"
#include "foundation/Transaction.h"
#include "ioppd/KljucIOPDobr.h"
#include "ioppd/OsnoviIsplate.h"
#include "ioppd/TabeleIOPPD.h"
#include "recap/DoprinosiZaOsnovIsplate.h"

namespace orsek {
namespace {

// Pairs a table's name with the function that gives its CREATE statement for the kind of database
// in use.
struct TabelaIOPPD {
  const char* ime;
  QString (*sql)(DbKind);
};

// In the order their keys need them.
const TabelaIOPPD kTabele[] = {
    {"IOPPDOsnov", &SqlTabeleIOPPDOsnov},
    {"IOPDobr", &SqlTabeleIOPDobr},
    {"IOPPD", &SqlTabeleIOPPD},
};

// Creates the tables that are missing, each with its key or index straight after it, inside the
// caller's transaction. The exchange file is loaded only when the table of bases is new, so bases
// already in the database are not overwritten by it.
bool kreirajNedostajuce(Connection& k, const QString& putanjaOsnova) {
  bool noviOsnovi = false;
  for (const TabelaIOPPD& t : kTabele) {
    // An empty result means that the check itself failed, which must not be taken for a missing
    // table.
    const std::optional<bool> ima = ProveraTabele(QLatin1String(t.ime), &k);
    if (!ima) return false;
    if (*ima) continue;
    if (!k.execute(t.sql(k.kind()))) return false;
    if (qstrcmp(t.ime, "IOPDobr") == 0 && !NapraviKljucIOPDobr(k)) return false;
    if (qstrcmp(t.ime, "IOPPD") == 0 && !NapraviIndeksIOPPD(k)) return false;
    noviOsnovi = noviOsnovi || qstrcmp(t.ime, "IOPPDOsnov") == 0;
  }
  if (!noviOsnovi) return true;
  QString greska;
  if (!UvozOsnovaIsplate(k, putanjaOsnova, greska)) {
    // The import gives its reason as text, while the caller reports from the connection. A refused
    // row, for example, leaves its reason only in greska, so it is recorded here unless it already
    // contains the connection's error.
    if (k.lastErrorText().isEmpty() || !greska.contains(k.lastErrorText())) k.recordFailure(kProviderFailure, greska);
    return false;
  }
  // Bases the fill writes that the exchange file lacks.
  return UpisiPodrazumevaneOsnove(k);
}

QString tipIznosa() {
  return QStringLiteral("NUMERIC(12,2) NULL DEFAULT 0");
}

}  // namespace

bool KreriajIOPPD(Connection& konekcija, const QString& putanjaOsnova, PitanjaKorisniku& pitanja) {
  Transaction t(konekcija);
  if (t.isActive() && kreirajNedostajuce(konekcija, putanjaOsnova) && t.commit()) return true;
  // Number and text are taken before the rollback, which runs on the same connection and could
  // replace them.
  const int broj = konekcija.lastErrorNumber();
  const QString opis = konekcija.lastErrorText();
  t.rollback();
  pitanja.prijavi(greskaPostupka(QStringLiteral("KreriajIOPPD"), broj != 0 ? broj : kProviderFailure,
                                 QStringLiteral("Greska kod kreiranja obrasca IOPPD, ") + opis, true, true,
                                 &konekcija));
  return false;
}

// Adds the columns older tables lack and the basis for new hires. The steps share one transaction,
// so a failure in a later one also takes back the columns added before it.
bool NadogradiTabeleIOPPD(Connection& konekcija) {
  const DbKind v = konekcija.kind();
  Transaction t(konekcija);
  if (!t.isActive()) return false;
  QStringList dodate;
  const QString grupa = PrvaOpstinaDoprinosa(konekcija);
  // The group becomes part of the SQL text below, so it is cut to the column's 3 characters and a
  // quote in it is replaced by 0, which keeps the literal whole: 0'1 gives '001'.
  const QString grupaSql = QStringLiteral("'%1'").arg(grupa.left(3).replace(u'\'', u'0'));
  // Bases 1, 6, 7, 8 and 82 start with the group of the first municipality and 42 with 170. The
  // CASE has no ELSE, so the others stay null.
  const std::vector<nadogradnja::NovaKolona> koloneOsnova = {
      {QStringLiteral("KontirId"),
       nadogradnja::tipTeksta(3),
       nadogradnja::tipTeksta(3),
       QStringLiteral("CASE WHEN OsnovID IN (1, 6, 7, 8, 82) THEN %1 WHEN OsnovID = 42 THEN '170' END").arg(grupaSql),
       {}},
      {QStringLiteral("Skaliran"), TipLogickiSql(v), TipLogickiSql(v), nadogradnja::nulaLogicka(v), {}}};
  const std::vector<nadogradnja::NovaKolona> koloneRedova = {
      {QStringLiteral("BrutoKrizni"), tipIznosa(), tipIznosa(), QStringLiteral("0"), {}},
      {QStringLiteral("PorezKrizni"), tipIznosa(), tipIznosa(), QStringLiteral("0"), {}},
      // The tax of the rows from 2022 is the tax calculated on them.
      {QStringLiteral("PorezObr"),
       tipIznosa(),
       tipIznosa(),
       QStringLiteral("CASE WHEN Godina > '2021' AND Porez > 0 THEN Porez ELSE 0 END"),
       {}},
      {QStringLiteral("KontirId"),
       nadogradnja::tipTeksta(3),
       nadogradnja::tipTeksta(3),
       QStringLiteral("(SELECT o.KontirId FROM IOPPDOsnov o WHERE o.OsnovID = IOPPD.OsnovID)"),
       {}}};
  // The bases first: the rows take their group from them.
  const bool uspeh = nadogradnja::dodajKolone(konekcija, QStringLiteral("IOPPDOsnov"), koloneOsnova, dodate) &&
                     nadogradnja::dodajKolone(konekcija, QStringLiteral("IOPPD"), koloneRedova, dodate);
  // A table of bases filled from an exchange file or made before new hires
  // had a basis of their own gets the one the fill gives them by itself.
  const bool saOsnovima =
      uspeh && (!PostojiTabela(QStringLiteral("IOPPDOsnov"), &konekcija) || UpisiOsnovNovozaposlenih(konekcija));
  // A missing table of bases does not hold back the commit; a failed insert of the new hires'
  // basis does.
  return saOsnovima && t.commit();
}

// Adds bases 82 and 97 where they are missing and leaves existing ones as they are. Both share one
// transaction, so a failure at 97 also takes back a new 82.
bool DodajSemeOsnova(Connection& konekcija) {
  Transaction t(konekcija);
  if (!t.isActive()) return false;
  for (int osnov : {82, 97}) {
    const std::optional<QVariant> ima =
        konekcija.scalar(QStringLiteral("SELECT COUNT(*) FROM IOPPDOsnov WHERE OsnovID = ?"), {osnov});
    if (!ima) return false;
    if (ima->toInt() > 0) continue;
    const QString opis =
        osnov == 82 ? QStringLiteral("Lična primanja na koje se dodatno plaća porez na dohodak")
                    : QStringLiteral("lična primanja čiji ukupni bruto iznos je iznad iznosa od 700€ - Evropa Sad");
    // 97 starts in group 297, 82 without a group.
    const QVariant grupa = osnov == 97 ? QVariant(QStringLiteral("297")) : QVariant();
    const QVariant nula = Money().toSqlValue();
    // Rates are fractions of 1: an Osnovica of 1 is the whole amount and a Prirez of 0.13 is 13 %.
    if (!konekcija.execute(QStringLiteral("INSERT INTO IOPPDOsnov (OsnovID, Opis, Osnovica, Porez, PIO, Zdravstvo, "
                                          "Nezaposleni, FondRada, Prirez, KontirId) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           {osnov, opis, Money::fromUnits(1).toSqlValue(), nula, nula, nula, nula, nula,
                            Money::parse(u"0.13")->toSqlValue(), grupa}))
      return false;
    // Runs only when 97 has just been added; if it fails, the new basis is not committed either.
    if (osnov == 97 && !RedoviOsnovaIsplate(konekcija, 97)) return false;
  }
  return t.commit();
}

bool OtvoriIOPPD(Connection& konekcija, const QString& godina, const QString& mesec, PodaciIOPPD& podaci,
                 const QString& putanjaOsnova, PitanjaKorisniku& pitanja) {
  // Closed before anything else, so that a return on failed creation does not leave the previous
  // month's data open.
  for (Recordset* rs : {&podaci.zaglavlja, &podaci.redovi, &podaci.osnovi, &podaci.radnici}) rs->close();
  bool nedostaje = false;
  for (const TabelaIOPPD& t : kTabele) nedostaje = nedostaje || !PostojiTabela(QLatin1String(t.ime), &konekcija);
  // KreriajIOPPD has already told the user the cause, so nothing more is reported here.
  if (nedostaje && !KreriajIOPPD(konekcija, putanjaOsnova, pitanja)) return false;
  // Upgrades and seeds that fail leave the database as it was; the month
  // still opens.
  NadogradiTabeleIOPPD(konekcija);
  // Comes after the upgrade because its INSERT names KontirId, a column that older tables get only
  // there.
  DodajSemeOsnova(konekcija);

  // Each header shows the run whose payment it reports: the run the fill
  // tied to it, or, for a header no run is tied to, the run it was made for.
  const bool uspeh =
      podaci.zaglavlja.open(
          konekcija,
          QStringLiteral("SELECT z.*, COALESCE((SELECT MIN(o.Broj) FROM Obracun0 o WHERE "
                         "o.ZaglavljeID = z.ZaglavljeID), CASE WHEN z.Broj > 0 THEN z.Broj END) "
                         "AS %1 FROM IOPDobr z WHERE z.Godina = ? AND z.Mjesec = ? ORDER BY z.ZaglavljeID")
              .arg(QLatin1String(kObracunZaglavljaIOPPD)),
          {godina, mesec}) &&
      OtvoriRedoveIOPPD(konekcija, godina, mesec, podaci.redovi) &&
      podaci.osnovi.open(konekcija, QStringLiteral("SELECT * FROM IOPPDOsnov ORDER BY OsnovID")) &&
      podaci.radnici.open(konekcija, QStringLiteral("SELECT Radnik, RTRIM(Prezime) || ' ' || Ime AS Ime, JMBG "
                                                    "FROM Radnik ORDER BY Radnik"));
  podaci.godinaObrasca = godina;
  if (!uspeh) {
    pitanja.prijavi(
        greskaPostupka(QStringLiteral("OtvoriIOPPD"), konekcija.lastErrorNumber(),
                       QStringLiteral("Greška u pristupu podacima za obrazac IOPPD ") + konekcija.lastErrorText(), true,
                       true, &konekcija));
    return false;
  }
  // The header query also selects a calculated column, so the table and key for writing changes
  // back are named here. The rows get theirs in OtvoriRedoveIOPPD; the employee list gets none.
  podaci.zaglavlja.setUpdateTarget(QStringLiteral("IOPDobr"), {QStringLiteral("ZaglavljeID")});
  podaci.osnovi.setUpdateTarget(QStringLiteral("IOPPDOsnov"), {QStringLiteral("OsnovID")});
  return true;
}

// Condition and parameters belong together: the first placeholder takes the year, the second the
// month.
UslovMesecaIOPPD RedoviMesecaIOPPD(const QString& godina, const QString& mesec) {
  return {QStringLiteral("Godina = ? AND Mjesec = ?"), {godina, mesec}};
}

bool OtvoriRedoveIOPPD(Connection& konekcija, const QString& godina, const QString& mesec, Recordset& redovi) {
  const UslovMesecaIOPPD u = RedoviMesecaIOPPD(godina, mesec);
  if (!redovi.open(konekcija,
                   QStringLiteral("SELECT * FROM IOPPD WHERE %1 ORDER BY Radnik, OsnovID, PeriodOd").arg(u.uslov),
                   u.parametri))
    return false;
  redovi.setUpdateTarget(QStringLiteral("IOPPD"),
                         {QStringLiteral("ZaglavljeID"), QStringLiteral("Radnik"), QStringLiteral("OsnovID")});
  return true;
}

// Gives totals in the order of kPolja, gross first and net last. There is no result when the rows
// are closed or empty, or while one is being edited. The size of ZbiroviIOPPD must match the
// number of names in kPolja, since one index runs through both.
std::optional<ZbiroviIOPPD> IzracunajZbiroveIOPPD(const Recordset& redovi) {
  if (!redovi.isOpen() || redovi.recordCount() == 0 || redovi.editMode() != EditMode::None) return std::nullopt;
  static const char16_t* const kPolja[] = {u"Bruto", u"Porez",      u"PIO",          u"Zdravstvo", u"Nezaposleni",
                                           u"PPIO",  u"PZdravstvo", u"PNezaposleni", u"PFondRada", u"Neto"};
  ZbiroviIOPPD z{};
  for (int i = 0; i < redovi.recordCount(); ++i) {
    const RecordView red(redovi, i);
    const int osnov = red.value(u"OsnovID").toInt();
    for (std::size_t p = 0; p < z.size(); ++p) {
      const bool bruto = p == 0, neto = p == z.size() - 1;
      // Basis 97 adds neither gross nor net, basis 82 adds no net. A row with gross 100, tax 13
      // and net 80 thus adds only the 13 under 97, but the 100 and the 13 under 82.
      if ((osnov == 97 && (bruto || neto)) || (osnov == 82 && neto)) continue;
      // A null or unreadable amount counts as zero, so one empty field does not spoil the total.
      z[p] += Money::fromVariant(red.value(kPolja[p])).value_or(Money());
    }
  }
  return z;
}

}  // namespace orsek
