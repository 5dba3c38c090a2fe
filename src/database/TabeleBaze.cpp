#include "database/TabeleBaze.h"

#include "foundation/RadnaBaza.h"

#include "calculation/TabeleObracuna.h"
#include "foundation/Firma.h"
#include "foundation/SqlTipovi.h"

#include <QStringList>

namespace orsek {
namespace {

QString tabela(const QString& ime, const QStringList& kolone) {
  return QStringLiteral("CREATE TABLE %1 (%2)").arg(ime, kolone.join(QStringLiteral(", ")));
}

QString tekst(const char* ime, int duzina, const char* dodatak = "") {
  QString kolona = QStringLiteral("%1 VARCHAR(%2)").arg(QLatin1String(ime)).arg(duzina);
  if (*dodatak != '\0') kolona += u' ' + QLatin1String(dodatak);
  return kolona;
}

QString kolona(const char* ime, const QString& tip) { return QLatin1String(ime) + u' ' + tip; }

QString nula(DbKind kind) { return kind == DbKind::Server ? QStringLiteral("FALSE") : QStringLiteral("0"); }
QString jedan(DbKind kind) { return kind == DbKind::Server ? QStringLiteral("TRUE") : QStringLiteral("1"); }

}  // namespace

QString SqlTabeleObracun0(DbKind kind) {
  const QString novac = TipNovcaSql(kind) + QStringLiteral(" DEFAULT 0");
  const QString datum = TipDatumaSql(kind);
  const QString ne = TipLogickiSql(kind) + QStringLiteral(" DEFAULT ") + nula(kind);
  // "Do" is a reserved word of PostgreSQL; there it is the folded name "do".
  const QString kolonaDo = kind == DbKind::Server ? QStringLiteral("\"do\"") : QStringLiteral("Do");
  QStringList k;
  k << QStringLiteral("Broj INTEGER NOT NULL") << tekst("Godina", 4) << tekst("Mesec", 2) << kolona("Od", datum)
    << kolonaDo + u' ' + datum << kolona("Datum", datum) << kolona("DatumIsplate", datum) << tekst("UGodini", 4)
    << tekst("UMesecu", 2) << QStringLiteral("Isplata SMALLINT DEFAULT 1") << kolona("Osnovica", novac)
    << kolona("Minimalac", novac) << QStringLiteral("Fond SMALLINT DEFAULT 0") << QStringLiteral("Rad INTEGER DEFAULT 0")
    << QStringLiteral("Praznik INTEGER DEFAULT 0") << kolona("TopliObrok", novac) << kolona("Regres", novac)
    << kolona("Akontacija", novac) << kolona("Zakljucen", ne) << kolona("BrutoOsnov", ne)
    << kolona("StazDodajOsnov", ne) << kolona("KrizniPorez", ne) << QStringLiteral("ZaglavljeID INTEGER DEFAULT 0")
    << QStringLiteral("CONSTRAINT PK_Obracun0 PRIMARY KEY (Broj)");
  return tabela(QStringLiteral("Obracun0"), k);
}

QString SqlTabeleObracun(DbKind kind) {
  const QString novac = TipNovcaSql(kind) + QStringLiteral(" DEFAULT 0");
  QStringList k;
  k << QStringLiteral("Broj INTEGER NOT NULL") << tekst("Radnik", 4, "NOT NULL")
    << QStringLiteral("Status SMALLINT DEFAULT 1") << tekst("Opstina", 3);
  // Hours, amounts, rates and percentages alike: four-decimal numbers that
  // are never empty.
  for (const char* ime : {"Koeficijent", "Fond", "Isplata", "Osnovica", "RedovanRadSati", "RedovanRad", "GodisnjiSati",
                          "Godisnji", "PraznikSati", "Praznik", "BolovanjeDo60Sati", "BolovanjeDo60",
                          "BolovanjeOd60Sati", "BolovanjeOd60", "PorodiljeSati", "Porodilje", "SatiRadPraznik",
                          "DodatakPraznik", "SatiRadNocu", "DodatakRadNocu"})
    k << kolona(ime, novac);
  k << QStringLiteral("SatiRadNedeljom INTEGER NOT NULL DEFAULT 0");
  for (const char* ime :
       {"DodatakRadNedeljom", "SatiPrekovremeni", "DodatakPrekovremeni", "VanRadaSati", "TopliObrok",
        "BrutoTopliObrok", "TopliObrokDani", "Regres", "BrutoRegres", "UpravniOdbor", "PutniTroskoviDana",
        "PutniTroskoviCena", "NetoPutniTroskovi", "BrutoPutniTroskovi", "Telefon", "BrutoTelefon", "Naknade",
        "Placeno", "Dodaci", "UcinakPr", "Ucinak", "RazlikaDoMinimalca"})
    k << kolona(ime, novac);
  k << kolona("StazObracunaj", TipLogickiSql(kind) + QStringLiteral(" DEFAULT ") + jedan(kind));
  for (const char* ime :
       {"StazGodina", "StazProcenat", "StazIznos", "Ukupno", "Bruto", "Granica", "StopaPoreza", "PorezFiksno",
        "StopaPoreza2", "OsnovicaPorez2", "Porez2", "Porez", "KumulativPre", "UPlacenPorez", "PIO", "Zdravstvo",
        "Nezaposleni", "PioIznos", "ZdravstvoIznos", "NezaposleniIznos", "Zdravstvo1", "Zdravstvo2", "Zdravstvo3",
        "Zdravstvo1Iznos", "Zdravstvo2Iznos", "Zdravstvo3Iznos", "Doprinosi", "Pio_posl", "Zdravstvo_posl",
        "Nezaposleni_posl", "Pio_posl_izn", "Zdravstvo_posl_izn", "Nezaposleni_posl_izn", "FondRada", "FondRada_izn",
        "Neto", "Sindikat", "Obustave"})
    k << kolona(ime, novac);
  k << QStringLiteral("CONSTRAINT PK_Obracun PRIMARY KEY (Broj, Radnik)");
  return tabela(QStringLiteral("Obracun"), k);
}

QString SqlTabeleBanke(DbKind) {
  QStringList k;
  k << tekst("Banka", 6, "NOT NULL") << tekst("Naziv", 50) << tekst("Mesto", 30) << tekst("ZiroRacun", 30)
    << QStringLiteral("CONSTRAINT PK_Banke PRIMARY KEY (Banka)");
  return tabela(QStringLiteral("Banke"), k);
}

QString SqlTabeleOpstine(DbKind) {
  QStringList k;
  k << tekst("Opstina", 3, "NOT NULL") << tekst("Naziv", 50)
    << QStringLiteral("CONSTRAINT PK_Opstine PRIMARY KEY (Opstina)");
  return tabela(QStringLiteral("Opstine"), k);
}

QString SqlTabeleRadnaMesta(DbKind kind) {
  QStringList k;
  k << tekst("RadnoMesto", 3, "NOT NULL") << tekst("Naziv", 50)
    << kolona("koef_zak", TipNovcaSql(kind) + QStringLiteral(" DEFAULT 0"))
    << QStringLiteral("CONSTRAINT PK_RadnaMesta PRIMARY KEY (RadnoMesto)");
  return tabela(QStringLiteral("RadnaMesta"), k);
}

QString SqlTabeleKvalifikacije(DbKind) {
  QStringList k;
  k << tekst("Kvalifikacija", 3, "NOT NULL") << tekst("Naziv", 50)
    << QStringLiteral("CONSTRAINT PK_Kvalifikacije PRIMARY KEY (Kvalifikacija)");
  return tabela(QStringLiteral("Kvalifikacije"), k);
}

QString SqlTabeleKoef(DbKind kind) {
  const QString novac = TipNovcaSql(kind);
  QStringList k;
  k << tekst("Grupa", 50) << kolona("koefic", novac) << QStringLiteral("brrad INTEGER DEFAULT 0")
    << kolona("izn", novac + QStringLiteral(" DEFAULT 0"));
  return tabela(QStringLiteral("Koef"), k);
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
