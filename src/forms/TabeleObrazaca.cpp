/*
 * Composes the SQL text of the tables behind the forms, with money and date types chosen by the
 * database kind. The functions for whole tables only return text and run nothing;
 * NapraviKljucRekgod is the one that works on a connection. OPD1, OPDN1 and OPD23 carry their key
 * in that text, while the key of Rekgod is added separately.
 */
#include "forms/TabeleObrazaca.h"

#include "database/NadogradnjaPomoc.h"
#include "foundation/SqlTipovi.h"

#include <QStringList>

namespace orsek {
namespace {

// Appends one column per name, all of the same type, in the order given.
void dodaj(QStringList& kolone, std::initializer_list<const char*> imena, const QString& tip) {
  for (const char* ime : imena) kolone << KolonaSql(ime, tip);
}

}  // namespace

namespace {

/// The columns of the monthly returns OPD1 and OPD1-N, one row per month.
QString tabelaMesecnogObrasca(const QString& ime, DbKind kind) {
  const QString novac = TipNovcaSql(kind);
  QStringList k;
  k << KolonaTekstaSql("Godina", 4) << KolonaTekstaSql("Mesec", 2) << KolonaTekstaSql("OvlasteniRadnik", 50)
    << KolonaTekstaSql("PIBRadnika", 13);
  dodaj(k, {"PeriodOd", "PeriodDo", "PeriodOdUK", "PeriodDoUK", "PeriodOdPre", "PeriodDoPre"}, TipDatumaSql(kind));
  // The number of employees is an average with one decimal.
  k << KolonaSql("BrRadnika", novac);
  dodaj(k, {"BrRadnika2", "BrRadnika3", "BrRadnika4", "BrRadnika5"}, QStringLiteral("INTEGER"));
  // These names must match the ones the OPD1 builders set: UpisiRedMeseca silently skips a value
  // whose column is absent, so a misspelling here loses the figure without an error.
  dodaj(k, {"Bruto",      "Bruto2",       "Bruto3",        "Bruto4",       "Bruto5",    "Zarade",      "Naknade",
            "Dodaci",     "OstalaLP",     "Porez",         "Porez3",       "Porez4",    "Porez5",      "PorezUK",
            "PorezPre",   "PorezPlacen",  "PorezZaUplatu", "PIO",          "Zdravstvo", "Nezaposleni", "PIO1",
            "Zdravstvo1", "Nezaposleni1", "Naknada1",      "BolovanjDo60", "Bolovanje", "Porodilje",   "Prirez",
            "FondRada",   "FondInvalidi", "IznosIsplate"},
        novac);
  k << KolonaTekstaSql("MjesecIsplate", 7);
  // Holds each table to one row per month, the row an update by Godina and Mesec expects. The
  // table name makes the constraint name differ, as in UQ_OPD1 and UQ_OPDN1.
  k << QStringLiteral("CONSTRAINT UQ_%1 UNIQUE (Godina, Mesec)").arg(ime);
  return KreirajTabeluSql(ime, k);
}

}  // namespace

QString SqlTabeleOPD1(DbKind kind) {
  return tabelaMesecnogObrasca(QStringLiteral("OPD1"), kind);
}

QString SqlTabeleOPDN1(DbKind kind) {
  return tabelaMesecnogObrasca(QStringLiteral("OPDN1"), kind);
}

QString SqlTabeleRekgod(DbKind kind) {
  const QString novac = TipNovcaSql(kind);
  // "max" and "min" are names of functions, not reserved words, on both
  // engines.
  QStringList k;
  // No constraint is declared here, so the table accepts repeated rows until NapraviKljucRekgod
  // has added its key.
  k << KolonaTekstaSql("godina", 4) << KolonaTekstaSql("mesec", 2);
  dodaj(k, {"uiz_ocr", "Neto"}, novac);
  k << QStringLiteral("br_radnika INTEGER");
  dodaj(k, {"max", "min", "minimalac"}, novac);
  k << KolonaSql("datum", TipDatumaSql(kind)) << KolonaSql("min_ispl", novac);
  return KreirajTabeluSql(QStringLiteral("Rekgod"), k);
}

namespace {

// The one definition shared by the key and its probe, so the two cannot drift apart. With datum in
// it, a month may have several rows as long as their dates differ.
nadogradnja::JedinstveniKljuc kljucRekgod() {
  return {QStringLiteral("RekgodPK"), QStringLiteral("Rekgod"), QStringLiteral("godina, mesec, datum"), QString()};
}

}  // namespace

bool NapraviKljucRekgod(Connection& konekcija) {
  QStringList dvostruki;
  // The list handed to the helper is dropped afterwards; the caller gets only success or failure.
  return nadogradnja::dodajJedinstveniKljuc(konekcija, kljucRekgod(), dvostruki);
}

Proba ProbaKljucaRekgod(DbKind kind) {
  return nadogradnja::probaKljuca(kind, kljucRekgod());
}

// The table has no year, month or key column, so nothing in it tells which month its row belongs
// to.
QString SqlTabeleUZ(DbKind kind) {
  const QString novac = TipNovcaSql(kind);
  QStringList k;
  dodaj(k, {"AOP1", "AOP1p", "AOP3", "AOP3p"}, novac);
  dodaj(k, {"AOP9", "AOP9p", "AOP10", "AOP10p"}, QStringLiteral("INTEGER"));
  dodaj(k, {"AOP15", "AOP15p", "AOP16", "AOP16p"}, novac);
  return KreirajTabeluSql(QStringLiteral("UZ"), k);
}

QString SqlTabeleOPD23(DbKind kind) {
  const QString novac = TipNovcaSql(kind);
  QStringList k;
  k << KolonaTekstaSql("Godina", 4, "NOT NULL") << KolonaTekstaSql("Radnik", 4, "NOT NULL")
    << KolonaTekstaSql("ImeiPrezime", 41) << KolonaTekstaSql("JMBG", 13);
  dodaj(k, {"PeriodOd", "PeriodDo"}, TipDatumaSql(kind));
  dodaj(k,
        {"UBruto", "Bruto", "UPorez", "PIO", "Zdravstvo", "Nezaposleni", "RadnikPIO", "RZdravstvo", "RNezaposleni",
         "PPIO", "PZdravstvo", "PNezaposleni", "Neto", "UPio"},
        novac);
  // One row per worker and year; both key columns are NOT NULL, as a primary key requires.
  k << QStringLiteral("CONSTRAINT PK_Opd23 PRIMARY KEY (Godina, Radnik)");
  return KreirajTabeluSql(QStringLiteral("OPD23"), k);
}

}  // namespace orsek
