#include "database/prozori/OtvoriBazuPlata.h"

#include "database/NovaGodina.h"
#include "database/prozori/frmOtvoriPl.h"
#include "foundation/BazaKompanije.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Globals.h"
#include "foundation/Paths.h"
#include "foundation/PorukaNeuspeha.h"
#include "foundation/RadnaBaza.h"
#include "foundation/Settings.h"
#include "foundation/SistemskaBaza.h"
#include "foundation/SqliteGreska.h"
#include "foundation/SystemMessage.h"

#include <QFileInfo>

#include <memory>

namespace orsek {
namespace {

const QString kSekcija = QStringLiteral("OrsekBaza");
const QString kPrefiksFajla = QStringLiteral("Provider=SQLite;Data Source=");

// The folder that the file dialog starts in: the data folder, else the home folder.
QString folderDijaloga(const QString& folder) {
  return folder.trimmed().isEmpty() ? homeFolder() : folder;
}

std::optional<IzabranaBaza> dijalogFajla(const QString& folder, PitanjaKorisniku& pitanja) {
  const std::optional<QString> fajl =
      pitanja.izaberiFajl(QStringLiteral("Selektuj bazu podataka za obracun plata"), folderDijaloga(folder),
                          QStringLiteral("Baza podataka (*.db);;Svi fajlovi (*)"));
  if (!fajl || fajl->isEmpty()) return std::nullopt;
  return IzabranaBaza{*fajl, true};
}

// Why a chosen database did not open, in words the user can act on; the
// database's own words follow.
QString razlogNeotvaranja(const Connection& c) {
  if (c.kind() == DbKind::Embedded) {
    const QString fajl = ConnectionString(c.connectionString()).dataSource();
    if (!QFileInfo(fajl).isFile()) return QStringLiteral("Izabrani fajl baze podataka ne postoji: ") + fajl;
    // The file is there but holds no sound database.
    const SqliteGreska vrsta = PrvaSqliteGreska(c);
    if (vrsta == SqliteGreska::Ostecena || vrsta == SqliteGreska::NijeBaza)
      return QStringLiteral("Izabrani fajl nije ispravna baza podataka (oštećen je ili nije baza podataka): ") + fajl;
  }
  return QStringLiteral("Baza podataka nije pravilno otvorena.");
}

// Opens the named database on a new connection; only an open one replaces the
// working connection, so a failed choice leaves the program on its database.
bool otvoriIZameni(const QString& imeBaze, bool izDijaloga, const ProzoriBazePlata& prozori) {
  PitanjaKorisniku& pitanja = PitanjaIliPorukom(prozori.pitanja);
  if (!GodinaSpremnaZaRad(imeBaze, pitanja)) return false;
  const QString konekcija = KonekcijaBazePlata(imeBaze);
  auto nova = std::make_unique<Connection>(konekcija);
  if (!OtvoriIProcitaj(*nova)) {
    const QString razlog = razlogNeotvaranja(*nova);
    pitanja.prijavi(greskaPostupka(QStringLiteral("OtvoriBazuPlata"), nova->lastErrorNumber(),
                                   razlog + QLatin1Char(' ') + nova->lastErrorText(), true, false, nova.get()));
    // A server that does not answer or refuses the connection in the program's words, not the client's.
    const QString reci = PorukaSpoljnogNeuspeha(*nova);
    pitanja.obavesti(MessageIcon::Critical, programTitle(),
                     razlog + QLatin1Char('\n') + (reci.isEmpty() ? nova->lastErrorText() : reci));
    return false;
  }
  // A file that opens is not yet a company: nothing of one that is not is kept.
  const QString nijeKompanija = ProveriBazuKompanije(*nova);
  if (!nijeKompanija.isEmpty()) {
    pitanja.prijavi(
        greskaPostupka(QStringLiteral("OtvoriBazuPlata"), nova->lastErrorNumber(), nijeKompanija, true, false));
    pitanja.obavesti(MessageIcon::Critical, programTitle(), nijeKompanija);
    return false;
  }
  if (gKonekcija) gKonekcija->close();
  gKonekcija = std::move(nova);
  gImeBaze = imeBaze;
  gKonekcijaString = ConnectionString(konekcija).toString() + QLatin1Char(';');
  gTipKonekcije = static_cast<int>(gKonekcija->kind());
  // A file picked anywhere on disk leaves no data folder behind it.
  if (izDijaloga) gPutBaze.clear();
  LokalIni(QStringLiteral("WRITE"), kSekcija, QStringLiteral("ImeBazePlata"), gImeBaze);
  if (prozori.ucitajPodesavanja) prozori.ucitajPodesavanja();
  return true;
}

}  // namespace

bool GodinaSpremnaZaRad(const QString& imeBaze, PitanjaKorisniku& pitanja) {
  const QString nedovrsena = DovrsiOtvaranjeGodine(imeBaze, pitanja);
  if (nedovrsena.isEmpty()) return true;
  pitanja.obavesti(MessageIcon::Exclamation, programTitle(), nedovrsena);
  return false;
}

QString KonekcijaBazePlata(const QString& imeBaze) {
  QString prefiks = LokalIni(QStringLiteral("GET"), kSekcija, QStringLiteral("KonekcijaOrsek"));
  if (JeUgradjenaBaza(imeBaze) || prefiks.trimmed().isEmpty()) prefiks = kPrefiksFajla;
  // The name becomes the value of the prefix's last key as one value, so
  // that a ';' in a path or a name cannot add keys of its own.
  const qsizetype jednako = prefiks.lastIndexOf(QLatin1Char('='));
  if (jednako >= 0 && prefiks.trimmed().endsWith(QLatin1Char('='))) {
    const qsizetype pocetak = prefiks.lastIndexOf(QLatin1Char(';'), jednako) + 1;
    ConnectionString cs(prefiks.left(pocetak));
    cs.setValue(prefiks.mid(pocetak, jednako - pocetak).trimmed(), imeBaze);
    return cs.toString() + QLatin1Char(';');
  }
  return prefiks + imeBaze + QLatin1Char(';');
}

bool OtvoriBazuPlata(const ProzoriBazePlata& prozori) {
  const std::optional<IzabranaBaza> izbor =
      PitanjaIliPorukom(prozori.pitanja).izaberiBazuPlata(gPutBaze, !gImeBaze.isEmpty());
  if (!izbor) return false;
  // Nothing chosen from the list keeps the database named now.
  const QString imeBaze = izbor->ime.isEmpty() ? gImeBaze : izbor->ime;
  if (imeBaze.isEmpty()) return false;
  return otvoriIZameni(imeBaze, izbor->izDijaloga, prozori);
}

std::optional<IzabranaBaza> IzborBazePlata(const QString& folder, bool imenovana, PitanjaKorisniku& pitanja) {
  if (!imenovana) return dijalogFajla(folder, pitanja);
  frmOtvoriPl prozor;
  prozor.Prikaz(folder);
  if (prozor.iIzbor == frmOtvoriPl::Explorer) return dijalogFajla(folder, pitanja);
  if (prozor.iIzbor == frmOtvoriPl::Otvori && !prozor.sImeFajla.isEmpty())
    return IzabranaBaza{joinPath(prozor.folder(), prozor.sImeFajla), false};
  // A new company made from inside the chooser ("&Novi") is the one to reopen.
  return IzabranaBaza{gImeBaze, false};
}

}  // namespace orsek
