/*
 * Gives each operation an overload without the last argument, the object that answers its
 * questions, and passes PorukomPrograma() there. They sit in namespace orsek, beside the functions
 * they overload, so a test calls them by the same name. Each forwards with one argument more than
 * it takes, which makes the call resolve to the full function and not back to itself.
 */
#pragma once

// The program's operations answered through its own message box, the way its
// windows start them: tests that watch what the user is shown call these.

#include "foundation/OtvoriKnj.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/PrateciProgrami.h"
#include "foundation/RadnaBaza.h"
#include "foundation/SistemskaBaza.h"

namespace orsek {

inline bool OtvoriKnj(bool prikaziListu, const PrikazIzboraKnjige& izbor = {}) {
  return OtvoriKnj(prikaziListu, izbor, PorukomPrograma());
}

inline bool OpenDatabaseVRK(bool izbor, bool& restart) {
  return OpenDatabaseVRK(izbor, restart, PorukomPrograma());
}

inline bool KompresijaBaze(QString& imeBaze, IshodKompresije* ishod = nullptr) {
  return KompresijaBaze(imeBaze, ishod, PorukomPrograma());
}

inline void SnimanjePodataka() {
  SnimanjePodataka(PorukomPrograma());
}

inline bool PokreniProgram(const QString& fajl, const QString& folder, const QStringList& parametri) {
  return PokreniProgram(fajl, folder, parametri, PorukomPrograma());
}

inline void PokreniFiskal(const QString& tekst) {
  PokreniFiskal(tekst, PorukomPrograma());
}

inline void PosaljiIOPPD(const QStringList& parametri) {
  PosaljiIOPPD(parametri, PorukomPrograma());
}

inline void PosaljiJPR(const QStringList& parametri) {
  PosaljiJPR(parametri, PorukomPrograma());
}

inline void AzurirajProgram() {
  AzurirajProgram(PorukomPrograma());
}

inline void PreuzmiNovuVerziju() {
  PreuzmiNovuVerziju(PorukomPrograma());
}

// The answers come after the wait in the full function, so `cekanjeMs` must be passed on
// explicitly: a call with two arguments waits kCekanjeUpdatera.
inline int GetChechForUpdate(const QString& putanja, bool tiho, int cekanjeMs = kCekanjeUpdatera) {
  return GetChechForUpdate(putanja, tiho, cekanjeMs, PorukomPrograma());
}

inline QString GetVrkSysConnString() {
  return GetVrkSysConnString(PorukomPrograma());
}

}  // namespace orsek
