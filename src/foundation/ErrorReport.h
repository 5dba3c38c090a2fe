#pragma once

#include "foundation/Connection.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace orsek {

/// A failure caught by a procedure of a lower layer, kept as a value so that
/// the window above it reports it (PrijaviGresku) exactly as if it had been
/// reported where it happened: the connection's state at the failure (its
/// driver errors, and whether another workstation or the server caused it)
/// is taken with it, since the connection goes on working meanwhile.
struct GreskaPostupka {
  QString procedura;
  int broj = 0;
  QString opis;
  bool upisi = true;
  bool prikazi = true;
  bool saKonekcijom = false;    ///< the failure was the connection's
  QList<ProviderError> greske;  ///< the connection's driver errors
  QString spoljni;              ///< the user's sentence when its cause lies outside the program
  QString drajver;              ///< the driver's own words, for the log
};

/// The failure of a procedure (number and description), with the state of
/// `konekcija` when given, to be logged when `upisi` and shown when `prikazi`.
GreskaPostupka greskaPostupka(const QString& procedura, int broj, const QString& opis, bool upisi = true,
                              bool prikazi = true, const Connection* konekcija = nullptr);

/// The last failure of a connection under a procedure label: the
/// connection's own error number and text, `uvod` before the text.
GreskaPostupka greskaBaze(const QString& procedura, const Connection& konekcija, const QString& uvod = {});

/// Reports a failure kept as a value, as PrijaviGresku does.
void PrijaviGresku(const GreskaPostupka& greska);

/// What PrijaviGresku shows for a failure kept as a value: the user's
/// sentence when its cause lies outside the program, the error report's text
/// otherwise.
QString PorukaGreske(const GreskaPostupka& greska);

/// Logs a failure kept as a value, as PrijaviGresku does when `upisi` is
/// set, and shows nothing: for an operation whose caller did not say how the
/// user is told.
void ZabeleziGresku(const GreskaPostupka& greska);

/// Reports a failure caught by a procedure: builds the message (with the
/// provider errors of `konekcija` when given), appends an entry to the error
/// log when `upisi` is set, and shows the message with the critical icon when
/// `prikazi` is set. With neither flag nothing happens. A failure of
/// `konekcija` caused by another workstation or the server is no fault of
/// the program: it is logged and shown in plain words
/// (PorukaSpoljnogNeuspeha) with the warning icon instead.
void PrijaviGresku(const QString& procedura, int broj, const QString& opis, bool upisi, bool prikazi,
                   const Connection* konekcija);

/// Reports the last failure of a connection under a procedure label: the
/// connection's own error number and text, logged and shown.
void PrijaviGreskuBaze(const QString& procedura, const Connection& konekcija, const QString& uvod = {});

/// The message text of the error report (what PrijaviGresku shows).
QString tekstIzvestajaOGresci(const QString& procedura, int broj, const QString& opis, const Connection* konekcija);

/// Appends one entry (date and time, computer, user; the text; an empty line)
/// to the error log. A log that cannot be written is passed over silently.
void UpisGreskeULog(const QString& tekst);

/// The three lines of a log entry, each ended by a line break.
QString stavkaLogaGresaka(const QDateTime& vreme, const QString& racunar, const QString& korisnik,
                          const QString& tekst);

/// The error log's path: "Greske.log" in the program's home folder, or
/// "GreskeNet.log" in the data folder in network mode.
QString putanjaLogaGresaka();

/// Reads this computer's and the user's name into gImeRacunara and
/// gWindowsKorisnik ("x" and "_" when they cannot be read).
void CitajImeRacunara();

}  // namespace orsek
