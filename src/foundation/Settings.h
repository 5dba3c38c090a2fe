#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace orsek {

/// In-band answers of the settings store (settings reads never fail; they
/// answer with text).
namespace IniOdgovor {
inline const QString PogresanMod = QStringLiteral("POGRESAN MOD");
inline const QString PogresnoImeSekcije = QStringLiteral("POGRESNO IME SEKCIJE");
inline const QString PogresnaVrednostKljuca = QStringLiteral("POGRESNA VREDNOST KLJUCA");
inline const QString ErrorKeyValue = QStringLiteral("ERROR KeyValue");
inline const QString NijeUUpotrebi = QStringLiteral("?");
inline const QString Greska = QStringLiteral("#GREŠKA#");
inline const QString Nema = QStringLiteral("#NEMA#");
}  // namespace IniOdgovor

/// Gets ("GET") or writes ("WRITE") a key of the shared settings of the data
/// folder (vrk.ini), or of the system database's table Ini while that is in
/// use. GET returns the stored value, or `vrednost` as the default when the
/// key is missing or empty (the default is not stored). WRITE returns empty
/// text, or the previous value when the table took the write; an empty value
/// is refused with "ERROR KeyValue". Malformed calls answer with the in-band
/// words. `fajl` replaces the shared file.
QString IniVrk(const QString& mod, const QString& sekcija, const QString& kljuc, const QVariant& vrednost = {},
               const QString& fajl = {});

/// The same for the per-workstation settings (vrklokal.ini in the program's
/// home folder, seeded from the shipped copy when missing). GET has no default.
QString LokalIni(const QString& mod, const QString& sekcija, const QString& kljuc, const QVariant& vrednost = {});

/// While one lives, IniVrk and LokalIni on this thread read each settings
/// file once and answer the further keys from that copy, as one read of the
/// whole file would: for a run of reads (the options at start-up) that
/// would otherwise read the file again at every key. A write through them
/// drops the copy of its file, so a later read sees the write. Nested ones
/// share the outermost one's copies.
class JednoCitanjePodesavanja {
 public:
  JednoCitanjePodesavanja();
  ~JednoCitanjePodesavanja();
  JednoCitanjePodesavanja(const JednoCitanjePodesavanja&) = delete;
  JednoCitanjePodesavanja& operator=(const JednoCitanjePodesavanja&) = delete;

 private:
  bool m_spoljno = false;  ///< the outermost one on its thread, which owns the copies
};

/// The table side of IniVrk: "?" when the table is not in use, "#GREŠKA#" on
/// any failure, "#NEMA#" for a GET of a missing key. A write lands in the
/// current company's configuration (gFirmaKonfiguracija).
QString IniBaza(const QString& mod, const QString& sekcija, const QString& kljuc, const QVariant& vrednost = {});

/// The failures to read or write a settings file since the last call, each
/// in the user's words ("Greska u ocitavanju inicijalnog fajla", the path and
/// the reason); a file's failure comes once until the file changes. The
/// store itself shows nothing: the window that called tells them. Taken,
/// they are forgotten.
QStringList UzmiGreskePodesavanja();

/// The path of the shared settings file that IniVrk uses now.
QString putanjaZajednickogIni(const QString& fajl = {});
/// The path of the per-workstation settings file (seeding it when missing).
QString putanjaLokalnogIni();

/// Writes the font globals (gFontIme, gFontVelicina, gFontBold) to a section
/// of the shared settings, or reads them from it. An empty section becomes
/// "Opsti" in the caller's variable. Missing size and bold are written back
/// with 9 and 0.
void FontForme(bool upis, QString& sekcija);

/// Whether the program runs under that executable name (upper case, e.g.
/// "TALMERA"): gImeIzvrsnogFajla when it is set, else the running program's
/// file name without its extension ("ORSEK" when no application runs).
bool JeIzvrsniFajl(const char* ime);

/// The program title that names the settings sections: "Vrk Bof" and "Vrk Fin"
/// keep theirs under "Vrk Pro", every other title under itself.
QString NaslovPodesavanja();

/// The prefix of the database-location sections ("Orsek", so "OrsekBaza"), with
/// the user's name appended in multi-user mode (section SERVER, key MultiUser).
QString SekcijaKorisnika();

/// True when the path names an existing file that is not hidden; wildcards
/// (* and ?) match any such file of the folder. Folders do not count; any
/// failure answers false.
bool FajlPostoji(const QString& putanja);

}  // namespace orsek
