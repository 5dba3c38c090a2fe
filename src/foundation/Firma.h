#pragma once

// The company record: table Firma (one row per client company in the system
// database, one row of its own company in every payroll database) and the
// company globals that the program prints and posts with.

#include "foundation/ConnectionString.h"

#include <QString>

namespace orsek {

class Connection;
class Recordset;

// The current company, filled by UcitajFirmu from the Firma column of the same
// name (gFirmaNaziv from Firma). gFirmaKonfiguracija lives in Globals.h.
inline QString gFirmaNaziv;
inline QString gFirmaIme;
inline QString gFirmaAdresa;
inline QString gFirmaMesto;
inline QString gFirmaZiroRacun;
inline QString gFirmaTelefon;
inline QString gFirmaSlika;
inline QString gFirmaMaticniBroj;
inline QString gFirmaFax;
/// The tax number; the registration number when the row has no PIB.
inline QString gFirmaPIB;
inline QString gFirmaSifraPoslovnice;
inline QString gFirmaRegBroj;
/// The client (bookkeeping) code of the company.
inline QString gFirmaSifra;
/// The number of the company row.
inline int gFirmaId = 0;
inline QString gFirmaSifraDelatnosti;
inline QString gFirmaZiroRacun1;
inline QString gFirmaZiroRacun2;
inline QString gFirmaZiroRacun3;
inline QString gFirmaBanka;
inline QString gFirmaBanka1;
inline QString gFirmaBanka2;
inline QString gFirmaBanka3;
inline QString gFirmaDirektor;
inline QString gFirmaPIBRadnika;
/// The municipality and the e-mail address; the settings load of start-up
/// fills them from the payroll database, UcitajFirmu leaves them alone.
inline QString gFirmaOpstina;
inline QString gFirmaEmail;

/// The caption of the current company: "name - place code / year".
inline QString gNazivKnjige;

/// The statement that creates table Firma with all its columns and its key
/// PK_Firme on a database of that kind.
QString SqlTabeleFirma(DbKind kind);

/// Creates table Firma on the connection (opening it with its own connection
/// string when it is closed) and adds the current company as its one row,
/// with Id gFirmaId (which becomes 1 when it was 0). Table and row are made in
/// one transaction. False on any failure, with the database's errors on the
/// connection; nothing is left behind then (a table that already exists is
/// such a failure, and gets no row).
bool KreirajFirmu(Connection& konekcija);

/// Loads the current row of a recordset over table Firma into the company
/// globals, builds gNazivKnjige and shows it on the status line. A column the
/// row lacks leaves its global as it was; without a current row every global
/// keeps its value. A null recordset is ignored.
void UcitajFirmu(Recordset* rs);

/// The company caption from its parts: the name, " - " and the place when
/// there is one, then " ", the code, " / " and the year.
QString SastaviNazivKnjige(const QString& naziv, const QString& mesto, const QString& sifra, const QString& godina);

}  // namespace orsek
