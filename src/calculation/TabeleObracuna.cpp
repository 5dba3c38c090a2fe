#include "calculation/TabeleObracuna.h"

#include "foundation/SqlTipovi.h"

#include <QStringList>

namespace orsek {
namespace {

QString tabela(const QString& ime, const QStringList& kolone) {
  return QStringLiteral("CREATE TABLE %1 (%2)").arg(ime, kolone.join(QStringLiteral(", ")));
}

QString logickaVrednost(DbKind kind, bool vrednost) {
  if (kind == DbKind::Server) return vrednost ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  return vrednost ? QStringLiteral("1") : QStringLiteral("0");
}

QString tekst(const char* ime, int duzina, const char* dodatak = "") {
  QString kolona = QStringLiteral("%1 VARCHAR(%2)").arg(QLatin1String(ime)).arg(duzina);
  if (*dodatak != '\0') kolona += u' ' + QLatin1String(dodatak);
  return kolona;
}

}  // namespace

QString SqlTabeleRadnik(DbKind kind) {
  const QString novac = TipNovcaSql(kind);
  const QString datum = TipDatumaSql(kind);
  const QString logicki = TipLogickiSql(kind);
  QStringList k;
  k << tekst("Radnik", 4, "NOT NULL") << tekst("Prezime", 20) << tekst("Ime", 20) << tekst("sr_slovo", 2)
    << tekst("JMBG", 13) << QStringLiteral("DatumRodjenja ") + datum << tekst("Adresa", 20) << tekst("Mesto", 20)
    << tekst("Telefon", 20) << tekst("Opstina", 3) << tekst("RadnoMesto", 3) << tekst("Kvalifikacija", 3)
    << QStringLiteral("Koeficijent %1 DEFAULT 1").arg(novac) << QStringLiteral("Plata %1 DEFAULT 0").arg(novac)
    << QStringLiteral("NetoPlata %1 DEFAULT 0").arg(novac)
    << QStringLiteral("StartniOsnovProcenat %1 NULL DEFAULT 0").arg(novac)
    << QStringLiteral("Minimalna800 %1 NULL DEFAULT %2").arg(logicki, logickaVrednost(kind, false))
    << QStringLiteral("Beneficirani INTEGER DEFAULT 0")
    << QStringLiteral("StazObracunaj %1 DEFAULT %2").arg(logicki, logickaVrednost(kind, false))
    << QStringLiteral("NedeljnoRadnoVreme INTEGER DEFAULT 40") << QStringLiteral("staz_god SMALLINT DEFAULT 0")
    << QStringLiteral("staz_mes SMALLINT DEFAULT 0") << QStringLiteral("staz_dan SMALLINT DEFAULT 0")
    << QStringLiteral("DatumZaposlenja ") + datum << QStringLiteral("DatumDo %1 NULL").arg(datum)
    << QStringLiteral("Aktivan %1 DEFAULT %2").arg(logicki, logickaVrednost(kind, true))
    << QStringLiteral("Status SMALLINT NULL DEFAULT 1") << tekst("NacinIsplate", 1) << tekst("Banka", 6)
    << tekst("Partija", 20) << tekst("TekuciRacun", 20) << QStringLiteral("BrojClanova INTEGER DEFAULT 0")
    << QStringLiteral("CONSTRAINT PK_Radnik PRIMARY KEY (Radnik)");
  return tabela(QStringLiteral("Radnik"), k);
}

QString SqlTabeleDoprinosi(DbKind kind) {
  const QString novac = TipNovcaSql(kind);
  QStringList k;
  k << tekst("Opstina", 3, "NOT NULL") << tekst("Doprinos", 3, "NOT NULL") << QStringLiteral("Stopa ") + novac
    << tekst("Osnovica", 20) << QStringLiteral("bOsnovica ") + novac << QStringLiteral("Iznos ") + novac
    << QStringLiteral("Obracunato ") + novac << QStringLiteral("Isplaceno ") + novac << tekst("ziro_rac", 30)
    << tekst("VOP", 10) << tekst("k2", 10) << tekst("k4", 10)
    << QStringLiteral("CONSTRAINT PK_Doprinosi PRIMARY KEY (Opstina, Doprinos)");
  return tabela(QStringLiteral("Doprinosi"), k);
}

QString SqlTabeleDoprinosiSifre(DbKind) {
  QStringList k;
  k << tekst("Doprinos", 3, "NOT NULL") << tekst("Naziv", 60)
    << QStringLiteral("CONSTRAINT PK_DoprinosiSifre PRIMARY KEY (Doprinos)");
  return tabela(QStringLiteral("DoprinosiSifre"), k);
}

QString SqlTabeleIOPPDOsnov(DbKind kind) {
  // Rates are fractions with four decimals (0.085); the default tax and
  // surtax are those of the payment bases the program adds itself.
  const QString stopa = QStringLiteral("NUMERIC(7,4)");
  QStringList k;
  k << QStringLiteral("OsnovID INTEGER NOT NULL") << QStringLiteral("Opis VARCHAR(254) NULL")
    << QStringLiteral("Osnovica %1 NOT NULL DEFAULT 1").arg(stopa)
    << QStringLiteral("Porez %1 NOT NULL DEFAULT 0.09").arg(stopa);
  for (const char* ime :
       {"PIO", "Zdravstvo", "Nezaposleni", "PIO_posl", "Zdravstvo_posl", "Nezaposleni_posl", "FondRada"})
    k << QStringLiteral("%1 %2 NOT NULL DEFAULT 0").arg(QLatin1String(ime), stopa);
  k << QStringLiteral("Prirez %1 NOT NULL DEFAULT 0.13").arg(stopa) << tekst("KontirId", 3)
    << QStringLiteral("Skaliran ") + TipLogickiSql(kind)
    << QStringLiteral("CONSTRAINT PK_IOPDOsnov PRIMARY KEY (OsnovID)");
  return tabela(QStringLiteral("IOPPDOsnov"), k);
}

QString SqlTabelePorezGodisnji(DbKind kind) {
  const QString novac = TipNovcaSql(kind);
  QStringList k;
  for (const char* ime :
       {"Oslobodjen", "OslobodjenClan", "DonjaGranica", "GornjaGranica", "Stopa1", "Stopa2", "Stopa3"})
    k << QStringLiteral("%1 %2").arg(QLatin1String(ime), novac);
  return tabela(QStringLiteral("PorezGodisnji"), k);
}

}  // namespace orsek
