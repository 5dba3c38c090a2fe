/*
 * Composes the CREATE TABLE texts of the code tables and the coefficient groups, and keeps the
 * process-wide list of tables a blank database is made from. Nothing here runs SQL: the list pairs
 * names with function pointers, and its reader calls them with the database kind. Other libraries
 * add entries through RegistrujTabeleBaze, which must happen before TabelePrazneBaze is asked,
 * because that returns a copy. One mutex guards the registered entries.
 */
#include "database/TabeleBaze.h"

#include "foundation/RadnaBaza.h"

#include "calculation/TabeleObracuna.h"
#include "foundation/Firma.h"
#include "foundation/SqlTipovi.h"

#include <QStringList>

#include <algorithm>
#include <mutex>

namespace orsek {
QString SqlTabeleBanke(DbKind) {
  QStringList k;
  k << KolonaTekstaSql("Banka", 6, "NOT NULL") << KolonaTekstaSql("Naziv", 50) << KolonaTekstaSql("Mesto", 30)
    << KolonaTekstaSql("ZiroRacun", 30) << QStringLiteral("CONSTRAINT PK_Banke PRIMARY KEY (Banka)");
  return KreirajTabeluSql(QStringLiteral("Banke"), k);
}

QString SqlTabeleOpstine(DbKind) {
  QStringList k;
  k << KolonaTekstaSql("Opstina", 3, "NOT NULL") << KolonaTekstaSql("Naziv", 50)
    << QStringLiteral("CONSTRAINT PK_Opstine PRIMARY KEY (Opstina)");
  return KreirajTabeluSql(QStringLiteral("Opstine"), k);
}

// The kind matters here only for the money type of koef_zak; the text columns are composed without
// it.
QString SqlTabeleRadnaMesta(DbKind kind) {
  QStringList k;
  k << KolonaTekstaSql("RadnoMesto", 3, "NOT NULL") << KolonaTekstaSql("Naziv", 50)
    << KolonaSql("koef_zak", TipNovcaSql(kind) + QStringLiteral(" DEFAULT 0"))
    << QStringLiteral("CONSTRAINT PK_RadnaMesta PRIMARY KEY (RadnoMesto)");
  return KreirajTabeluSql(QStringLiteral("RadnaMesta"), k);
}

QString SqlTabeleKvalifikacije(DbKind) {
  QStringList k;
  k << KolonaTekstaSql("Kvalifikacija", 3, "NOT NULL") << KolonaTekstaSql("Naziv", 50)
    << QStringLiteral("CONSTRAINT PK_Kvalifikacije PRIMARY KEY (Kvalifikacija)");
  return KreirajTabeluSql(QStringLiteral("Kvalifikacije"), k);
}

// koefic is given no default, while brrad and izn start at 0.
QString SqlTabeleKoef(DbKind kind) {
  const QString novac = TipNovcaSql(kind);
  QStringList k;
  k << KolonaTekstaSql("Grupa", 50) << KolonaSql("koefic", novac) << QStringLiteral("brrad INTEGER DEFAULT 0")
    << KolonaSql("izn", novac + QStringLiteral(" DEFAULT 0"));
  return KreirajTabeluSql(QStringLiteral("Koef"), k);
}

namespace {

// A static inside a function is made on first use, so registering works even while other static
// objects are still being initialised.
std::mutex& zakljucaj() {
  static std::mutex m;
  return m;
}

// Hands out the list itself, so the caller must hold zakljucaj() for as long as it uses the
// reference.
std::vector<TabelaBaze>& registrovane() {
  static std::vector<TabelaBaze> tabele;
  return tabele;
}

}  // namespace

void RegistrujTabeleBaze(std::vector<TabelaBaze> tabele) {
  const std::lock_guard<std::mutex> brava(zakljucaj());
  std::vector<TabelaBaze>& sve = registrovane();
  for (TabelaBaze& t : tabele) {
    // The search runs anew for each entry, so a name repeated within one call also ends as one
    // table, the later definition winning. Letter case is ignored: "Plan" and "PLAN" are the same
    // table. Overwriting in place keeps the order in which tables are made.
    const auto isto = std::find_if(sve.begin(), sve.end(),
                                   [&](const TabelaBaze& r) { return r.ime.compare(t.ime, Qt::CaseInsensitive) == 0; });
    if (isto != sve.end())
      *isto = std::move(t);
    else
      sve.push_back(std::move(t));
  }
}

std::vector<TabelaBaze> TabelePrazneBaze() {
  // Code tables before the tables whose rows refer to them.
  static const std::vector<TabelaBaze> vlastite{
      {QStringLiteral("Firma"), &SqlTabeleFirma},
      {QStringLiteral("Period"), &SqlTabelePeriod},
      {QStringLiteral("Banke"), &SqlTabeleBanke},
      {QStringLiteral("Opstine"), &SqlTabeleOpstine},
      {QStringLiteral("RadnaMesta"), &SqlTabeleRadnaMesta},
      {QStringLiteral("Kvalifikacije"), &SqlTabeleKvalifikacije},
      {QStringLiteral("Koef"), &SqlTabeleKoef},
      {QStringLiteral("Radnik"), &SqlTabeleRadnik},
      {QStringLiteral("DoprinosiSifre"), &SqlTabeleDoprinosiSifre},
      {QStringLiteral("Doprinosi"), &SqlTabeleDoprinosi},
      {QStringLiteral("PorezGodisnji"), &SqlTabelePorezGodisnji},
      {QStringLiteral("Obracun0"), &SqlTabeleObracun0},
      {QStringLiteral("Obracun"), &SqlTabeleObracun},
      {QStringLiteral("IzvodiObracuna"), &SqlTabeleIzvodiObracuna},
  };
  // The library's own list never changes after it is built, so it is copied before the lock; only
  // the registered entries need it.
  std::vector<TabelaBaze> tabele = vlastite;
  const std::lock_guard<std::mutex> brava(zakljucaj());
  tabele.insert(tabele.end(), registrovane().begin(), registrovane().end());
  return tabele;
}

}  // namespace orsek
