#include "database/TabeleBaze.h"

#include "foundation/RadnaBaza.h"

#include "calculation/TabeleObracuna.h"
#include "foundation/Firma.h"
#include "foundation/SqlTipovi.h"

#include <QStringList>

namespace orsek {
QString SqlTabeleObracun0(DbKind kind) {
  const QString novac = TipNovcaSql(kind) + QStringLiteral(" DEFAULT 0");
  const QString datum = TipDatumaSql(kind);
  const QString ne = TipLogickiSql(kind) + QStringLiteral(" DEFAULT ") + LogickaVrednostSql(kind, false);
  // "Do" is a reserved word of PostgreSQL; there it is the folded name "do".
  const QString kolonaDo = kind == DbKind::Server ? QStringLiteral("\"do\"") : QStringLiteral("Do");
  QStringList k;
  k << QStringLiteral("Broj INTEGER NOT NULL") << KolonaTekstaSql("Godina", 4) << KolonaTekstaSql("Mesec", 2) << KolonaSql("Od", datum)
    << kolonaDo + u' ' + datum << KolonaSql("Datum", datum) << KolonaSql("DatumIsplate", datum) << KolonaTekstaSql("UGodini", 4)
    << KolonaTekstaSql("UMesecu", 2) << QStringLiteral("Isplata SMALLINT DEFAULT 1") << KolonaSql("Osnovica", novac)
    << KolonaSql("Minimalac", novac) << QStringLiteral("Fond SMALLINT DEFAULT 0") << QStringLiteral("Rad INTEGER DEFAULT 0")
    << QStringLiteral("Praznik INTEGER DEFAULT 0") << KolonaSql("TopliObrok", novac) << KolonaSql("Regres", novac)
    << KolonaSql("Akontacija", novac) << KolonaSql("Zakljucen", ne) << KolonaSql("BrutoOsnov", ne)
    << KolonaSql("StazDodajOsnov", ne) << KolonaSql("KrizniPorez", ne) << QStringLiteral("ZaglavljeID INTEGER DEFAULT 0")
    << QStringLiteral("CONSTRAINT PK_Obracun0 PRIMARY KEY (Broj)");
  return KreirajTabeluSql(QStringLiteral("Obracun0"), k);
}

QString SqlTabeleObracun(DbKind kind) {
  const QString novac = TipNovcaSql(kind) + QStringLiteral(" DEFAULT 0");
  QStringList k;
  k << QStringLiteral("Broj INTEGER NOT NULL") << KolonaTekstaSql("Radnik", 4, "NOT NULL")
    << QStringLiteral("Status SMALLINT DEFAULT 1") << KolonaTekstaSql("Opstina", 3);
  // Hours, amounts, rates and percentages alike: four-decimal numbers that
  // are never empty.
  for (const char* ime : {"Koeficijent", "Fond", "Isplata", "Osnovica", "RedovanRadSati", "RedovanRad", "GodisnjiSati",
                          "Godisnji", "PraznikSati", "Praznik", "BolovanjeDo60Sati", "BolovanjeDo60",
                          "BolovanjeOd60Sati", "BolovanjeOd60", "PorodiljeSati", "Porodilje", "SatiRadPraznik",
                          "DodatakPraznik", "SatiRadNocu", "DodatakRadNocu"})
    k << KolonaSql(ime, novac);
  k << QStringLiteral("SatiRadNedeljom INTEGER NOT NULL DEFAULT 0");
  for (const char* ime :
       {"DodatakRadNedeljom", "SatiPrekovremeni", "DodatakPrekovremeni", "VanRadaSati", "TopliObrok",
        "BrutoTopliObrok", "TopliObrokDani", "Regres", "BrutoRegres", "UpravniOdbor", "PutniTroskoviDana",
        "PutniTroskoviCena", "NetoPutniTroskovi", "BrutoPutniTroskovi", "Telefon", "BrutoTelefon", "Naknade",
        "Placeno", "Dodaci", "UcinakPr", "Ucinak", "RazlikaDoMinimalca"})
    k << KolonaSql(ime, novac);
  k << KolonaSql("StazObracunaj", TipLogickiSql(kind) + QStringLiteral(" DEFAULT ") + LogickaVrednostSql(kind, true));
  for (const char* ime :
       {"StazGodina", "StazProcenat", "StazIznos", "Ukupno", "Bruto", "Granica", "StopaPoreza", "PorezFiksno",
        "StopaPoreza2", "OsnovicaPorez2", "Porez2", "Porez", "KumulativPre", "UPlacenPorez", "PIO", "Zdravstvo",
        "Nezaposleni", "PioIznos", "ZdravstvoIznos", "NezaposleniIznos", "Zdravstvo1", "Zdravstvo2", "Zdravstvo3",
        "Zdravstvo1Iznos", "Zdravstvo2Iznos", "Zdravstvo3Iznos", "Doprinosi", "Pio_posl", "Zdravstvo_posl",
        "Nezaposleni_posl", "Pio_posl_izn", "Zdravstvo_posl_izn", "Nezaposleni_posl_izn", "FondRada", "FondRada_izn",
        "Neto", "Sindikat", "Obustave"})
    k << KolonaSql(ime, novac);
  k << QStringLiteral("CONSTRAINT PK_Obracun PRIMARY KEY (Broj, Radnik)");
  return KreirajTabeluSql(QStringLiteral("Obracun"), k);
}

QString SqlTabeleBanke(DbKind) {
  QStringList k;
  k << KolonaTekstaSql("Banka", 6, "NOT NULL") << KolonaTekstaSql("Naziv", 50) << KolonaTekstaSql("Mesto", 30) << KolonaTekstaSql("ZiroRacun", 30)
    << QStringLiteral("CONSTRAINT PK_Banke PRIMARY KEY (Banka)");
  return KreirajTabeluSql(QStringLiteral("Banke"), k);
}

QString SqlTabeleOpstine(DbKind) {
  QStringList k;
  k << KolonaTekstaSql("Opstina", 3, "NOT NULL") << KolonaTekstaSql("Naziv", 50)
    << QStringLiteral("CONSTRAINT PK_Opstine PRIMARY KEY (Opstina)");
  return KreirajTabeluSql(QStringLiteral("Opstine"), k);
}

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

QString SqlTabeleKoef(DbKind kind) {
  const QString novac = TipNovcaSql(kind);
  QStringList k;
  k << KolonaTekstaSql("Grupa", 50) << KolonaSql("koefic", novac) << QStringLiteral("brrad INTEGER DEFAULT 0")
    << KolonaSql("izn", novac + QStringLiteral(" DEFAULT 0"));
  return KreirajTabeluSql(QStringLiteral("Koef"), k);
}

const std::vector<TabelaBaze>& TabelePrazneBaze() {
  // Code tables before the tables whose rows refer to them.
  static const std::vector<TabelaBaze> tabele{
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
  };
  return tabele;
}

}  // namespace orsek
