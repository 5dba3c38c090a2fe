/*
 * Finds or makes the report header that a run's rows go into and checks that they fit there.
 * `upisi` first takes the month's lock, then asks for the header, which also clears the run's
 * earlier rows, and last compares the keys with the rows of others. Nothing here commits, so after
 * a failure the caller's transaction must be rolled back to restore the cleared rows.
 */
#include "ioppd/ZaglavljeIsplateIOPPD.h"

#include "foundation/Connection.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"

#include <map>

namespace orsek::popuna {
namespace {

/// The class of the server's advisory locks that serialise the fills of a month.
constexpr int kKljucMesecaIOPPD = 0x494f50;  // "IOP"

}  // namespace

// Prefers the run's own header, then the month's first header if no run owns it, then a new one;
// -1 means failure. The run's old rows go first, so that a repeated fill does not collide with
// them.
int zaglavlje(Connection& k, const ObracunIOPPD& o) {
  if (!k.execute(QStringLiteral("DELETE FROM IOPPD WHERE Broj = ? AND ZaglavljeID IN (SELECT ZaglavljeID FROM "
                                "IOPDobr WHERE Godina = ? AND Mjesec = ?)"),
                 {o.Broj, o.Godina, o.Mesec}))
    return -1;
  // MIN gives NULL when nothing matches, so a missing value means a failed query and NULL means no
  // such header.
  const QString svoje =
      QStringLiteral("SELECT MIN(ZaglavljeID) FROM IOPDobr WHERE Godina = ? AND Mjesec = ? AND Broj = ?");
  const std::optional<QVariant> ima = k.scalar(svoje, {o.Godina, o.Mesec, o.Broj});
  if (!ima) return -1;
  if (!ima->isNull()) return ima->toInt();
  // Only the month's lowest-numbered header qualifies: with 5 owned by run 12 and 8 unowned, the
  // result is NULL and a new header is made. Rows without a run do not rule a header out; their
  // keys are checked later in `kljuceviSlobodni`.
  const std::optional<QVariant> prvo = k.scalar(
      QStringLiteral("SELECT MIN(z.ZaglavljeID) FROM IOPDobr z WHERE z.Godina = ? AND z.Mjesec = ? AND "
                     "(z.Broj IS NULL OR z.Broj <= 0) AND z.ZaglavljeID = (SELECT MIN(ZaglavljeID) FROM IOPDobr "
                     "WHERE Godina = ? AND Mjesec = ?) AND NOT EXISTS (SELECT 1 FROM IOPPD i WHERE i.ZaglavljeID = "
                     "z.ZaglavljeID AND i.Broj IS NOT NULL AND i.Broj <> ?)"),
      {o.Godina, o.Mesec, o.Godina, o.Mesec, o.Broj});
  if (!prvo) return -1;
  if (!prvo->isNull()) return prvo->toInt();
  Recordset firma;
  if (!firma.open(k, QStringLiteral("SELECT PIB, Firma, Telefon, email, PIBRadnika, Direktor FROM Firma"))) return -1;
  auto f = [&](const char16_t* polje) { return firma.eof() ? QVariant() : firma.value(polje); };
  const std::optional<QVariant> isplata =
      k.scalar(QStringLiteral("SELECT DatumIsplate FROM Obracun0 WHERE Broj = ?"), {o.Broj});
  if (!isplata) return -1;
  // Storing the run's number lets `svoje` read the new ID back, and lets the next fill find this
  // header directly.
  if (!k.execute(QStringLiteral("INSERT INTO IOPDobr (Godina, Mjesec, PIB, Naziv, Telefon, email, DatumPrijema, "
                                "PodnosilacPIB, PodnosilacNaziv, Broj) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {o.Godina, o.Mesec, f(u"PIB"), f(u"Firma"), f(u"Telefon"), f(u"email"), *isplata, f(u"PIBRadnika"),
                  f(u"Direktor"), o.Broj}))
    return -1;
  const std::optional<QVariant> novi = k.scalar(svoje, {o.Godina, o.Mesec, o.Broj});
  return novi && !novi->isNull() ? novi->toInt() : -1;
}

/// False, with the cause on the connection, when rows of the header that
/// another run (or the user) wrote already hold an employee under a basis the
/// run's rows take: the month's report has one row per employee and basis, so
/// the run cannot go into it. The message names the month, the runs and the
/// employees. `imaDrugih` tells whether the header holds any such rows.
bool kljuceviSlobodni(Connection& k, const ObracunIOPPD& o, int zaglavljeId, const BlokoviRedova& redovi,
                      bool& imaDrugih) {
  Recordset rs;
  if (!rs.open(k,
               QStringLiteral("SELECT Radnik, OsnovID, Broj FROM IOPPD WHERE ZaglavljeID = ? AND "
                              "(Broj IS NULL OR Broj <> ?)"),
               {zaglavljeId, o.Broj}))
    return false;
  std::map<std::pair<QString, int>, QString> zauzeti;
  for (; !rs.eof(); rs.moveNext()) {
    const QString broj = rs.isNull(u"Broj") ? QStringLiteral("bez obračuna") : rs.text(u"Broj");
    // Codes are trimmed here and in the lookup, so padding cannot hide a match.
    zauzeti[{rs.text(u"Radnik").trimmed(), rs.integer(u"OsnovID")}] = broj;
  }
  imaDrugih = !zauzeti.empty();
  if (!imaDrugih) return true;
  QStringList radnici;
  QStringList obracuni;
  // Returning true on a match too keeps the pass going, so the message names every employee in
  // conflict. If run 12 holds an employee under basis 1, the same employee under basis 2 is no
  // conflict.
  zaSvakiRed(redovi, [&](const RedIOPPD& r) {
    const auto z = zauzeti.find({r.Radnik.trimmed(), r.OsnovID});
    if (z == zauzeti.end()) return true;
    if (!radnici.contains(r.Radnik.trimmed())) radnici << r.Radnik.trimmed();
    if (!obracuni.contains(z->second)) obracuni << z->second;
    return true;
  });
  if (radnici.isEmpty()) return true;
  k.recordFailure(kProviderFailure,
                  QStringLiteral("IOPPD obrazac za %1/%2 već ima redove obračuna %3 za radnike %4 pod istim osnovom "
                                 "isplate; obračun %5 se ne upisuje u isti mjesec.")
                      .arg(o.Mesec, o.Godina, obracuni.join(QStringLiteral(", ")), radnici.join(QStringLiteral(", ")),
                           QString::number(o.Broj)));
  return false;
}

bool zakljucajMesec(Connection& k, const ObracunIOPPD& o) {
  if (k.kind() != DbKind::Server) return true;
  // The advisory lock covers a month that has no header row to lock yet, where two runs could each
  // choose or create one. October 2024 gives the key 202410; both locks last until the transaction
  // ends, so one must be open.
  return k.scalar(QStringLiteral("SELECT Broj FROM Obracun0 WHERE Broj = ? FOR UPDATE"), {o.Broj}) &&
         k.scalar(QStringLiteral("SELECT pg_advisory_xact_lock(?, ?)"),
                  {kKljucMesecaIOPPD, o.Godina.toInt() * 100 + o.Mesec.toInt()});
}

}  // namespace orsek::popuna
