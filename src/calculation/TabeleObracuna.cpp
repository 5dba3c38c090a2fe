#include "calculation/TabeleObracuna.h"

#include "foundation/SqlTipovi.h"

#include <QStringList>

namespace orsek {
QString SqlTabeleRadnik(DbKind kind) {
  const QString novac = TipNovcaSql(kind);
  const QString datum = TipDatumaSql(kind);
  const QString logicki = TipLogickiSql(kind);
  QStringList k;
  k << KolonaTekstaSql("Radnik", 4, "NOT NULL") << KolonaTekstaSql("Prezime", 20) << KolonaTekstaSql("Ime", 20) << KolonaTekstaSql("sr_slovo", 2)
    << KolonaTekstaSql("JMBG", 13) << QStringLiteral("DatumRodjenja ") + datum << KolonaTekstaSql("Adresa", 20) << KolonaTekstaSql("Mesto", 20)
    << KolonaTekstaSql("Telefon", 20) << KolonaTekstaSql("Opstina", 3) << KolonaTekstaSql("RadnoMesto", 3) << KolonaTekstaSql("Kvalifikacija", 3)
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
    << QStringLiteral("Status SMALLINT NULL DEFAULT 1") << KolonaTekstaSql("NacinIsplate", 1) << KolonaTekstaSql("Banka", 6)
    << KolonaTekstaSql("Partija", 20) << KolonaTekstaSql("TekuciRacun", 20) << QStringLiteral("BrojClanova INTEGER DEFAULT 0")
    << QStringLiteral("CONSTRAINT PK_Radnik PRIMARY KEY (Radnik)");
  return KreirajTabeluSql(QStringLiteral("Radnik"), k);
}

QString SqlTabeleDoprinosi(DbKind kind) {
  const QString novac = TipNovcaSql(kind);
  QStringList k;
  k << KolonaTekstaSql("Opstina", 3, "NOT NULL") << KolonaTekstaSql("Doprinos", 3, "NOT NULL") << QStringLiteral("Stopa ") + novac
    << KolonaTekstaSql("Osnovica", 20) << QStringLiteral("bOsnovica ") + novac << QStringLiteral("Iznos ") + novac
    << QStringLiteral("Obracunato ") + novac << QStringLiteral("Isplaceno ") + novac << KolonaTekstaSql("ziro_rac", 30)
    << KolonaTekstaSql("VOP", 10) << KolonaTekstaSql("k2", 10) << KolonaTekstaSql("k4", 10)
    << QStringLiteral("CONSTRAINT PK_Doprinosi PRIMARY KEY (Opstina, Doprinos)");
  return KreirajTabeluSql(QStringLiteral("Doprinosi"), k);
}

QString SqlTabeleDoprinosiSifre(DbKind) {
  QStringList k;
  k << KolonaTekstaSql("Doprinos", 3, "NOT NULL") << KolonaTekstaSql("Naziv", 60)
    << QStringLiteral("CONSTRAINT PK_DoprinosiSifre PRIMARY KEY (Doprinos)");
  return KreirajTabeluSql(QStringLiteral("DoprinosiSifre"), k);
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
  k << QStringLiteral("Prirez %1 NOT NULL DEFAULT 0.13").arg(stopa) << KolonaTekstaSql("KontirId", 3)
    << QStringLiteral("Skaliran ") + TipLogickiSql(kind)
    << QStringLiteral("CONSTRAINT PK_IOPDOsnov PRIMARY KEY (OsnovID)");
  return KreirajTabeluSql(QStringLiteral("IOPPDOsnov"), k);
}

QString SqlTabelePorezGodisnji(DbKind kind) {
  const QString novac = TipNovcaSql(kind);
  QStringList k;
  for (const char* ime :
       {"Oslobodjen", "OslobodjenClan", "DonjaGranica", "GornjaGranica", "Stopa1", "Stopa2", "Stopa3"})
    k << QStringLiteral("%1 %2").arg(QLatin1String(ime), novac);
  return KreirajTabeluSql(QStringLiteral("PorezGodisnji"), k);
}

}  // namespace orsek
