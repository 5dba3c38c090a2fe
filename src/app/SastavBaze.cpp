/*
 * Gathers the tables of the libraries above the database library into the registry from which
 * payroll databases are made. Only names and function addresses are handed over here, so no
 * database is needed for the call.
 */
#include "app/SastavBaze.h"

#include "annual/TabelaKartona.h"
#include "annual/TabelaM4.h"
#include "database/TabeleBaze.h"
#include "forms/TabeleObrazaca.h"
#include "ioppd/KljucIOPDobr.h"
#include "ioppd/TabeleIOPPD.h"
#include "loans/TabeleKredita.h"
#include "masterdata/TabelaPrireza.h"
#include "payments/TabelaVirmana.h"
#include "recap/TabelaRekap.h"

namespace orsek {

void RegistrujTabeleKompanije() {
  // Each entry pairs a table name with the function giving its SQL; four of them, such as
  // IOPPDOsnov and Rekgod, also name a function for further work on the table, such as a key, an
  // index or default rows.
  RegistrujTabeleBaze({
      {QStringLiteral("IOPPDOsnov"), &SqlTabeleIOPPDOsnov, &UpisiPodrazumevaneOsnove},
      {QStringLiteral("IOPDobr"), &SqlTabeleIOPDobr, &NapraviKljucIOPDobr},
      {QStringLiteral("IOPPD"), &SqlTabeleIOPPD, &NapraviIndeksIOPPD},
      {QStringLiteral("OPD1"), &SqlTabeleOPD1},
      {QStringLiteral("OPDN1"), &SqlTabeleOPDN1},
      {QStringLiteral("Rekgod"), &SqlTabeleRekgod, &NapraviKljucRekgod},
      {QStringLiteral("UZ"), &SqlTabeleUZ},
      {QStringLiteral("OPD23"), &SqlTabeleOPD23},
      {QStringLiteral("Karton"), &SqlTabeleKarton},
      {QStringLiteral("M4"), &SqlTabeleM4},
      {QStringLiteral("Virman"), &SqlTabeleVirman},
      {QStringLiteral("Prirez"), &SqlTabelePrirez},
      {QStringLiteral("Rekap"), &SqlTabeleRekap},
  });
  RegistrujTabeleBaze(TabeleKredita());
}

}  // namespace orsek
