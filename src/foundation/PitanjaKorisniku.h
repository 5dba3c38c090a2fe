#pragma once

#include "foundation/Credentials.h"
#include "foundation/PrijavaNaServer.h"
#include "foundation/SystemMessage.h"

#include <QString>
#include <QVariantList>

#include <optional>

namespace orsek {

struct GreskaPostupka;
struct IshodIzboraKnjige;

/// The payroll database the user chose to open (see izaberiBazuPlata).
struct IzabranaBaza {
  /// The database's file; empty: the database named now is kept.
  QString ime;
  /// Picked in the file dialog, anywhere on disk, rather than from the data
  /// folder's list.
  bool izDijaloga = false;
};

/// Where an operation below the windows tells the user something or asks him
/// something while it runs (a database to choose again, a repair to confirm,
/// the statutory rates to change, the login). The window or the start-up that
/// runs the operation hands one in and so decides what the user sees; the
/// program's own message box answers through `PitanjaKorisnikuPorukom`; tests
/// answer with a script. Each question has one default, meaning that nobody
/// can be asked: a notice is not shown, a question gets no button (0), an
/// input or a choice is cancelled, a failure is only logged.
class PitanjaKorisniku {
 public:
  virtual ~PitanjaKorisniku() = default;
  /// A notice the user only reads: icon, title, text.
  virtual void obavesti(MessageIcon ikona, const QString& naslov, const QString& tekst);
  /// A question: `tekst` under `naslov` (empty: the program's title) with the
  /// style of the message box (a sum of the vb... constants of Poruka.h) and
  /// the buttons' captions (see Poruka); returns the result code of the button
  /// pressed (vbOK, vbYes, vbNo, ...), 0 when nobody can be asked.
  virtual int pitaj(const QString& tekst, int stil, const QString& naslov, const QString& dugmad);
  /// A file to open: caption, starting folder, filter; nullopt when
  /// cancelled, and when nobody can be asked (the default).
  virtual std::optional<QString> izaberiFajl(const QString& naslov, const QString& folder, const QString& filter);
  /// A file to save: caption, the proposed name (a bare name stands in the
  /// report folder), the kinds offered (";;" between them, the first the
  /// default); the chosen full name, ending in the chosen kind's extension.
  /// nullopt when cancelled, and when nobody can be asked (the default).
  virtual std::optional<QString> izaberiFajlZaSnimanje(const QString& naslov, const QString& predlog,
                                                       const QString& filter);
  /// One line of text with a proposal; nullopt when cancelled, and when
  /// nobody can be asked (the default).
  virtual std::optional<QString> unesiTekst(const QString& naslov, const QString& pitanje, const QString& predlog);
  /// A folder: caption, starting folder; nullopt when cancelled, and when
  /// nobody can be asked (the default).
  virtual std::optional<QString> izaberiFolder(const QString& naslov, const QString& folder);
  /// A failure the operation met (its own, or the database's): the default
  /// only logs it, as it says (`upisi`); the program's message box also
  /// shows it, when it says so (`prikazi`), as the error report does.
  virtual void prijavi(const GreskaPostupka& greska);
  /// The company and year chooser over the company list (its SQL text and
  /// bound values) with a client code to preselect; nothing chosen when
  /// nobody can be asked (the default).
  virtual IshodIzboraKnjige izaberiKnjigu(const QString& sqlStr, const QVariantList& parametri, const QString& strKnj);
  /// A user's name and password under `title`; nullopt when cancelled.
  virtual std::optional<Credentials> askLogin(const QString& title);
  /// The first administrator's name and password, the password typed twice
  /// and only accepted when both agree; nullopt when cancelled.
  virtual std::optional<Credentials> askFirstAdministrator(const QString& title);
  /// The payroll database to open: with a database named now (`imenovana`)
  /// the list of the data folder `folder` first, its "&Explorer" the file
  /// dialog; without one the file dialog at once. nullopt when nothing is
  /// chosen, and when nobody can be asked (the default).
  virtual std::optional<IzabranaBaza> izaberiBazuPlata(const QString& folder, bool imenovana);
  /// The server login: the server, database and user proposed, and why it
  /// is asked (empty: the user asked for it). Not ok when cancelled, and when
  /// nobody can be asked (the default).
  virtual PrijavaNaServer prijaviNaServer(const QString& server, const QString& baza, const QString& korisnik,
                                          const QString& razlog);

  /// A question under the program's title with the standard buttons.
  int pitaj(const QString& tekst, int stil) { return pitaj(tekst, stil, QString(), QString()); }
};

/// The answers of the user through the program's own message box and
/// windows.
class PitanjaKorisnikuPorukom : public PitanjaKorisniku {
 public:
  using PitanjaKorisniku::pitaj;
  void obavesti(MessageIcon ikona, const QString& naslov, const QString& tekst) override;
  int pitaj(const QString& tekst, int stil, const QString& naslov, const QString& dugmad) override;
  std::optional<QString> izaberiFajl(const QString& naslov, const QString& folder, const QString& filter) override;
  std::optional<QString> izaberiFajlZaSnimanje(const QString& naslov, const QString& predlog,
                                               const QString& filter) override;
  std::optional<QString> unesiTekst(const QString& naslov, const QString& pitanje, const QString& predlog) override;
  std::optional<QString> izaberiFolder(const QString& naslov, const QString& folder) override;
  void prijavi(const GreskaPostupka& greska) override;
  IshodIzboraKnjige izaberiKnjigu(const QString& sqlStr, const QVariantList& parametri, const QString& strKnj) override;
  std::optional<Credentials> askLogin(const QString& title) override;
  std::optional<Credentials> askFirstAdministrator(const QString& title) override;
  std::optional<IzabranaBaza> izaberiBazuPlata(const QString& folder, bool imenovana) override;
  PrijavaNaServer prijaviNaServer(const QString& server, const QString& baza, const QString& korisnik,
                                  const QString& razlog) override;
};

/// The style of the message box that shows a notice with `ikona`: an OK box
/// with that icon (see Poruka).
int StilObavestenja(MessageIcon ikona);

/// The program's own message box as the answers, for a window that lets the
/// operation it starts ask through it.
PitanjaKorisniku& PorukomPrograma();

/// `pitanja` when given, else the program's own message box: for a caller
/// that may hand answers of its own in.
PitanjaKorisniku& PitanjaIliPorukom(PitanjaKorisniku* pitanja);

}  // namespace orsek
