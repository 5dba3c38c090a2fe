/*
 * Builds the CREATE TABLE text of the payroll tables and runs nothing itself. The functions share
 * one path: type names that depend on the database kind come from helpers, column definitions
 * gather in a list in table order, constraints close it where there are any, and KreirajTabeluSql
 * makes the statement. They keep no state and can be called in any order, but the statements have
 * one: Obracun refers to Obracun0, which a server database must already hold.
 */
#include "calculation/TabeleObracuna.h"

#include "foundation/SqlTipovi.h"

#include <QStringList>

namespace orsek {
// The defaults decide what a card inserted with only its code holds: active, coefficient 1, a
// 40-hour week, zero pay and zero service. A changed default reaches only tables created
// afterwards.
QString SqlTabeleRadnik(DbKind kind) {
  const QString novac = TipNovcaSql(kind);
  const QString datum = TipDatumaSql(kind);
  const QString logicki = TipLogickiSql(kind);
  QStringList k;
  // The key clause ends the list, so a new column goes before it. Where %2 appears, it takes the
  // kind's own spelling of true or false.
  k << KolonaTekstaSql("Radnik", 4, "NOT NULL") << KolonaTekstaSql("Prezime", 20) << KolonaTekstaSql("Ime", 20)
    << KolonaTekstaSql("sr_slovo", 2) << KolonaTekstaSql("JMBG", 13) << QStringLiteral("DatumRodjenja ") + datum
    << KolonaTekstaSql("Adresa", 20) << KolonaTekstaSql("Mesto", 20) << KolonaTekstaSql("Telefon", 20)
    << KolonaTekstaSql("Opstina", 3) << KolonaTekstaSql("RadnoMesto", 3) << KolonaTekstaSql("Kvalifikacija", 3)
    << QStringLiteral("Koeficijent %1 DEFAULT 1").arg(novac) << QStringLiteral("Plata %1 DEFAULT 0").arg(novac)
    << QStringLiteral("NetoPlata %1 DEFAULT 0").arg(novac)
    << QStringLiteral("StartniOsnovProcenat %1 NULL DEFAULT 0").arg(novac)
    << QStringLiteral("Minimalna800 %1 NULL DEFAULT %2").arg(logicki, LogickaVrednostSql(kind, false))
    << QStringLiteral("Beneficirani INTEGER DEFAULT 0")
    << QStringLiteral("StazObracunaj %1 DEFAULT %2").arg(logicki, LogickaVrednostSql(kind, false))
    << QStringLiteral("NedeljnoRadnoVreme INTEGER DEFAULT 40") << QStringLiteral("staz_god SMALLINT DEFAULT 0")
    << QStringLiteral("staz_mes SMALLINT DEFAULT 0") << QStringLiteral("staz_dan SMALLINT DEFAULT 0")
    << QStringLiteral("DatumZaposlenja ") + datum << QStringLiteral("DatumDo %1 NULL").arg(datum)
    << QStringLiteral("Aktivan %1 DEFAULT %2").arg(logicki, LogickaVrednostSql(kind, true))
    << QStringLiteral("Status SMALLINT NULL DEFAULT 1") << KolonaTekstaSql("NacinIsplate", 1)
    << KolonaTekstaSql("Banka", 6) << KolonaTekstaSql("Partija", 20) << KolonaTekstaSql("TekuciRacun", 20)
    << QStringLiteral("BrojClanova INTEGER DEFAULT 0") << QStringLiteral("CONSTRAINT PK_Radnik PRIMARY KEY (Radnik)");
  return KreirajTabeluSql(QStringLiteral("Radnik"), k);
}

// The numbers have no default, so Stopa can be empty, and UcitajStope gives up the whole load when
// a rate it uses is.
QString SqlTabeleDoprinosi(DbKind kind) {
  const QString novac = TipNovcaSql(kind);
  QStringList k;
  // Both codes are compared as text, so they need all three characters: '099' sorts before '100',
  // but '99' after it. The load tells state rows (Opstina below '100') from health groups (above
  // it) by that order, and the double key lets 102 stand under 150 beside the state's own 102.
  k << KolonaTekstaSql("Opstina", 3, "NOT NULL") << KolonaTekstaSql("Doprinos", 3, "NOT NULL")
    << QStringLiteral("Stopa ") + novac << KolonaTekstaSql("Osnovica", 20) << QStringLiteral("bOsnovica ") + novac
    << QStringLiteral("Iznos ") + novac << QStringLiteral("Obracunato ") + novac << QStringLiteral("Isplaceno ") + novac
    << KolonaTekstaSql("ziro_rac", 30) << KolonaTekstaSql("VOP", 10) << KolonaTekstaSql("k2", 10)
    << KolonaTekstaSql("k4", 10) << QStringLiteral("CONSTRAINT PK_Doprinosi PRIMARY KEY (Opstina, Doprinos)");
  return KreirajTabeluSql(QStringLiteral("Doprinosi"), k);
}

// All columns are text, so the kind makes no difference here. No foreign key joins this table to
// Doprinosi: a renamed code, as when the load turns 002 into 507, must be changed in both.
QString SqlTabeleDoprinosiSifre(DbKind) {
  QStringList k;
  k << KolonaTekstaSql("Doprinos", 3, "NOT NULL") << KolonaTekstaSql("Naziv", 60)
    << QStringLiteral("CONSTRAINT PK_DoprinosiSifre PRIMARY KEY (Doprinos)");
  return KreirajTabeluSql(QStringLiteral("DoprinosiSifre"), k);
}

QString SqlTabelePorezGodisnji(DbKind kind) {
  const QString novac = TipNovcaSql(kind);
  QStringList k;
  // There is no default, and an empty value in a column the load reads makes it fail. The table
  // does not tell yearly amounts from monthly ones; the load goes by the year and divides by 12
  // before 2022, so a stored 8400 gives 700.
  for (const char* ime :
       {"Oslobodjen", "OslobodjenClan", "DonjaGranica", "GornjaGranica", "Stopa1", "Stopa2", "Stopa3"})
    k << QStringLiteral("%1 %2").arg(QLatin1String(ime), novac);
  return KreirajTabeluSql(QStringLiteral("PorezGodisnji"), k);
}

QString SqlTabeleObracun0(DbKind kind) {
  // The default is part of the type text here, so a column built from novac must not add a second
  // one; the same holds for ne below.
  const QString novac = TipNovcaSql(kind) + QStringLiteral(" DEFAULT 0");
  const QString datum = TipDatumaSql(kind);
  const QString ne = TipLogickiSql(kind) + QStringLiteral(" DEFAULT ") + LogickaVrednostSql(kind, false);
  // "Do" is a reserved word of PostgreSQL; there it is the folded name "do".
  const QString kolonaDo = kind == DbKind::Server ? QStringLiteral("\"do\"") : QStringLiteral("Do");
  QStringList k;
  k << QStringLiteral("Broj INTEGER NOT NULL") << KolonaTekstaSql("Godina", 4) << KolonaTekstaSql("Mesec", 2)
    << KolonaSql("Od", datum) << kolonaDo + u' ' + datum << KolonaSql("Datum", datum)
    << KolonaSql("DatumIsplate", datum) << KolonaTekstaSql("UGodini", 4) << KolonaTekstaSql("UMesecu", 2)
    << QStringLiteral("Isplata SMALLINT DEFAULT 1") << KolonaSql("Osnovica", novac) << KolonaSql("Minimalac", novac)
    << QStringLiteral("Fond SMALLINT DEFAULT 0") << QStringLiteral("Rad INTEGER DEFAULT 0")
    << QStringLiteral("Praznik INTEGER DEFAULT 0") << KolonaSql("TopliObrok", novac) << KolonaSql("Regres", novac)
    << KolonaSql("Akontacija", novac) << KolonaSql("Zakljucen", ne) << KolonaSql("BrutoOsnov", ne)
    << KolonaSql("StazDodajOsnov", ne) << KolonaSql("KrizniPorez", ne)
    << QStringLiteral("ZaglavljeID INTEGER DEFAULT 0") << QStringLiteral("CONSTRAINT PK_Obracun0 PRIMARY KEY (Broj)");
  return KreirajTabeluSql(QStringLiteral("Obracun0"), k);
}

// The key allows one row for each Izvod of a run. Unlike Obracun, this table has no foreign key to
// Obracun0, so deleting or renumbering a header does not reach these rows by cascade.
QString SqlTabeleIzvodiObracuna(DbKind) {
  QStringList k;
  k << QStringLiteral("Broj INTEGER NOT NULL") << KolonaTekstaSql("Izvod", 10, "NOT NULL")
    << KolonaTekstaSql("Otisak", 64) << KolonaTekstaSql("Nacin", 12)
    << QStringLiteral("CONSTRAINT PK_IzvodiObracuna PRIMARY KEY (Broj, Izvod)");
  return KreirajTabeluSql(QStringLiteral("IzvodiObracuna"), k);
}

// The name lists break where a column needs another definition. Moving a name between them changes
// the column order, which matters to any statement that works by position.
QString SqlTabeleObracun(DbKind kind) {
  const QString novac = TipNovcaSql(kind) + QStringLiteral(" DEFAULT 0");
  QStringList k;
  k << QStringLiteral("Broj INTEGER NOT NULL") << KolonaTekstaSql("Radnik", 4, "NOT NULL")
    << QStringLiteral("Status SMALLINT DEFAULT 1") << KolonaTekstaSql("Opstina", 3);
  // Hours, amounts, rates and percentages alike: four-decimal numbers that
  // are never empty.
  for (const char* ime :
       {"Koeficijent",       "Fond",           "Isplata",           "Osnovica",      "RedovanRadSati",
        "RedovanRad",        "GodisnjiSati",   "Godisnji",          "PraznikSati",   "Praznik",
        "BolovanjeDo60Sati", "BolovanjeDo60",  "BolovanjeOd60Sati", "BolovanjeOd60", "PorodiljeSati",
        "Porodilje",         "SatiRadPraznik", "DodatakPraznik",    "SatiRadNocu",   "DodatakRadNocu"})
    k << KolonaSql(ime, novac);
  // Hours of Sunday work hold a fraction like every other hours column.
  k << KolonaSql("SatiRadNedeljom", novac + QStringLiteral(" NOT NULL"));
  for (const char* ime : {"DodatakRadNedeljom",
                          "SatiPrekovremeni",
                          "DodatakPrekovremeni",
                          "VanRadaSati",
                          "TopliObrok",
                          "BrutoTopliObrok",
                          "TopliObrokDani",
                          "Regres",
                          "BrutoRegres",
                          "UpravniOdbor",
                          "PutniTroskoviDana",
                          "PutniTroskoviCena",
                          "NetoPutniTroskovi",
                          "BrutoPutniTroskovi",
                          "Telefon",
                          "BrutoTelefon",
                          "Naknade",
                          "Placeno",
                          "Dodaci",
                          "UcinakPr",
                          "Ucinak",
                          "RazlikaDoMinimalca"})
    k << KolonaSql(ime, novac);
  // True here, while Radnik defaults its column of the same name to false: a line inserted without
  // this value does not take over the employee's setting.
  k << KolonaSql("StazObracunaj", TipLogickiSql(kind) + QStringLiteral(" DEFAULT ") + LogickaVrednostSql(kind, true));
  // Rates and amounts have separate columns: StopeLinije sets the rate in PIO and the amount,
  // rounded to two decimals, in PioIznos. A later change in Doprinosi therefore does not alter the
  // rate a line holds.
  for (const char* ime : {"StazGodina",
                          "StazProcenat",
                          "StazIznos",
                          "Ukupno",
                          "Bruto",
                          "Granica",
                          "StopaPoreza",
                          "PorezFiksno",
                          "StopaPoreza2",
                          "OsnovicaPorez2",
                          "Porez2",
                          "Porez",
                          "KumulativPre",
                          "UPlacenPorez",
                          "PIO",
                          "Zdravstvo",
                          "Nezaposleni",
                          "PioIznos",
                          "ZdravstvoIznos",
                          "NezaposleniIznos",
                          "Zdravstvo1",
                          "Zdravstvo2",
                          "Zdravstvo3",
                          "Zdravstvo1Iznos",
                          "Zdravstvo2Iznos",
                          "Zdravstvo3Iznos",
                          "Doprinosi",
                          "Pio_posl",
                          "Zdravstvo_posl",
                          "Nezaposleni_posl",
                          "Pio_posl_izn",
                          "Zdravstvo_posl_izn",
                          "Nezaposleni_posl_izn",
                          "FondRada",
                          "FondRada_izn",
                          "Neto",
                          "Sindikat",
                          "Obustave"})
    k << KolonaSql(ime, novac);
  // The days of its month the line was made for, from the card as it then
  // stood: a card typed again for a later hiring no longer tells them.
  const QString datum = TipDatumaSql(kind) + QStringLiteral(" NULL");
  k << KolonaSql("ZaposlenOd", datum) << KolonaSql("ZaposlenDo", datum);
  // A second line for the same employee in a run is refused. With Broj first, the key's index also
  // serves finding all lines of one run, as the cascade below must.
  k << QStringLiteral("CONSTRAINT PK_Obracun PRIMARY KEY (Broj, Radnik)");
  // A run's lines go with its header: deleting a run deletes the header only,
  // and the next run may take the same number.
  k << QStringLiteral(
      "CONSTRAINT FK_Obracun_Obracun0 FOREIGN KEY (Broj) REFERENCES Obracun0 (Broj) "
      "ON UPDATE CASCADE ON DELETE CASCADE");
  return KreirajTabeluSql(QStringLiteral("Obracun"), k);
}

}  // namespace orsek
