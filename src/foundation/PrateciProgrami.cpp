/*
 * Starts companion executables, opens documents and runs the update check, with failures told
 * through PitanjaKorisniku. A program's path is read from the settings, resolved against the
 * companion folder, checked to be executable and passed to otvori(), whose shell-style code
 * prijaviIshod() turns into a message. Those programs run detached, while the update check keeps
 * hold of its process and waits for its exit code in a local event loop. Looking up a setting can
 * also write one, so the order of reads and writes decides what later calls find.
 */
#include "foundation/PrateciProgrami.h"

#include "foundation/ConnectionString.h"
#include "foundation/Diskovi.h"
#include "foundation/Globals.h"
#include "foundation/Paths.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/ProzoriTemelja.h"
#include "foundation/Settings.h"
#include "foundation/SqlDialect.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace orsek {
namespace {

// Any code of 32 or more means the program or document was opened.
constexpr int kOtvoreno = 33;

const QString kGet = QStringLiteral("GET");
const QString kWrite = QStringLiteral("WRITE");
const QString kOpsti = QStringLiteral("Opsti");
const QString kVrkProNet = QStringLiteral("VrkPro.Net");
const QString kVrkFisk = QStringLiteral("VrkFisk");
// Stored in a path setting, this marks the component as not installed. Compare the raw setting
// with it before resolving the path, or it would become a file named "0" in the companion folder.
const QString kNijeInstaliran = QStringLiteral("0");

const QString kNemaIoppd = QStringLiteral("Ne postoji instalirana komponenta za Slanje IOPPD obrasca");
// The component by its name and the settings that say where it is looked
// for; a folder of this machine means nothing to the user.
const QString kGdeJeVrk = QStringLiteral(
    ": prateći program \"%1\" (slanje dokumenata). Program ga traži na putanji upisanoj u vrk.ini (odeljak "
    "[Opsti], ključ VrkPro.Net); putanja bez fascikle se traži u fascikli pratećih programa (vrklokal.ini, "
    "odeljak [Programi], ključ Folder).");

// A relative path is refused because it would depend on the current directory, and a folder
// because it can carry the execute permission too.
bool jeIzvrsni(const QString& putanja) {
  const QFileInfo info(putanja);
  return info.isAbsolute() && info.isFile() && info.isExecutable();
}

// Whether a configured companion program can be started: the text names an
// existing executable.
bool instaliran(const QString& program) {
  return !program.isEmpty() && ItemExist(program) && jeIzvrsni(program);
}

// Serves as the working directory of the started program: "/opt/vrk/Vrk" gives "/opt/vrk".
QString folderOd(const QString& program) {
  return QFileInfo(program).absolutePath();
}

// A password must never reach a command line, where every user of the machine
// can read it; a connection string is passed on without it.
QStringList bezLozinki(const QStringList& parametri) {
  QStringList rezultat;
  rezultat.reserve(parametri.size());
  for (const QString& parametar : parametri) rezultat << BezLozinke(parametar);
  return rezultat;
}

// Opens the file and answers with a code of the shell's kind: 32 or more on
// success, else the failure. With `samoProgram` only an executable is
// accepted, never a document handed to another application.
int otvori(const QString& fajl, const QString& folder, const QStringList& parametri, bool samoProgram) {
  // The order of the checks decides the code: a file in a folder that does not exist gives 3, a
  // file missing from an existing folder gives 2.
  if (fajl.isEmpty()) return 2;
  if (!QDir::isAbsolutePath(fajl)) return 3;
  const QFileInfo info(fajl);
  if (!info.absoluteDir().exists()) return 3;
  if (!info.exists()) return 2;
  // An empty folder is accepted; the program then starts in the current directory of this one.
  if (!folder.isEmpty() && !QFileInfo(folder).isDir()) return 3;
  if (info.isFile() && info.isExecutable()) {
    // Detached, so it keeps running after this program ends. Only a failed start is seen here, as
    // 11; its exit code is never known.
    return QProcess::startDetached(info.absoluteFilePath(), bezLozinki(parametri), folder) ? kOtvoreno : 11;
  }
  if (samoProgram) return 11;
  // A document takes no arguments of ours; only its application would.
  if (!parametri.isEmpty()) return 31;
  // A folder arrives here as well, since it is no regular file, and is opened like a document.
  return OtvoriAdresu(QUrl::fromLocalFile(info.absoluteFilePath())) ? kOtvoreno : 31;
}

// Stays silent on success. The failures otvori() gives are 2, 3, 11 and 31, and each has a text in
// PorukaPokretanja().
bool prijaviIshod(int kod, PitanjaKorisniku& pitanja) {
  if (kod >= 32) return true;
  pitanja.obavesti(MessageIcon::Critical, QStringLiteral("Poruka o grešci"), PorukaPokretanja(kod));
  return false;
}

void pokreniPrateci(const QString& program, const QStringList& parametri, PitanjaKorisniku& pitanja) {
  // The outcome can be dropped because prijaviIshod() has already told the user of a failure.
  prijaviIshod(otvori(program, folderOd(program), parametri, true), pitanja);
}

void obavesti(const QString& tekst, PitanjaKorisniku& pitanja) {
  pitanja.obavesti(MessageIcon::Information, programTitle(), tekst);
}

// The document program's setting; an empty one gets the default, written back.
QString podesavanjePosiljaoca() {
  // Returns the setting unresolved, so "0" comes back as it stands and callers must test for it
  // before PutanjaPratecegPrograma().
  QString putanja = IniVrk(kGet, kOpsti, kVrkProNet).trimmed();
  if (putanja.isEmpty()) {
    putanja = joinPath(FolderPratecihPrograma(), QStringLiteral("Vrk"));
    IniVrk(kWrite, kOpsti, kVrkProNet, putanja);
  }
  return putanja;
}

// Refuses in two ways: "0" gets the short text, while a path that leads to no executable gets the
// text that also says where the program is looked for.
void posaljiDokumentu(const QString& prekidac, const QStringList& parametri, PitanjaKorisniku& pitanja) {
  const QString putanja = podesavanjePosiljaoca();
  if (putanja == kNijeInstaliran) {
    obavesti(kNemaIoppd, pitanja);
    return;
  }
  const QString program = PutanjaPratecegPrograma(putanja);
  if (!instaliran(program)) {
    obavesti(kNemaIoppd + kGdeJeVrk.arg(QFileInfo(program).fileName()), pitanja);
    return;
  }
  // The switch comes first and the caller's parameters follow in their order, such as "/IOPPD" and
  // then the rest.
  if (FajlPostoji(program)) pokreniPrateci(program, QStringList{prekidac} + parametri, pitanja);
}

// A registered gZavrsiProgram takes over the whole ending. Otherwise quit() only asks the event
// loop to stop, so control still returns to the caller.
void zavrsiProgram() {
  if (gZavrsiProgram) {
    gZavrsiProgram();
    return;
  }
  ZatvoriOtvoreneProzore(false);
  QCoreApplication::quit();
}

}  // namespace

// The configured folder wins over the folder of the executable. Without an application object Qt
// cannot name the latter, and the result is empty.
QString FolderPratecihPrograma() {
  const QString podesen = LokalIni(kGet, QStringLiteral("Programi"), QStringLiteral("Folder")).trimmed();
  if (!podesen.isEmpty()) return QDir::cleanPath(podesen);
  if (QCoreApplication::instance() != nullptr) return QCoreApplication::applicationDirPath();
  return {};
}

QString PutanjaPratecegPrograma(const QString& podesavanje) {
  const QString vrednost = podesavanje.trimmed();
  // An empty setting stays empty; joined, it would name the companion folder itself. instaliran()
  // then refuses the empty path.
  if (vrednost.isEmpty()) return {};
  if (QDir::isAbsolutePath(vrednost)) return QDir::cleanPath(vrednost);
  // With the folder "/opt/vrk", "Vrk" becomes "/opt/vrk/Vrk" and "../Vrk" becomes "/opt/Vrk".
  return QDir::cleanPath(joinPath(FolderPratecihPrograma(), vrednost));
}

QString PorukaPokretanja(int kod) {
  switch (kod) {
    case 0:
      return QStringLiteral(
          "Program nemože da se startuje zbog toga što nema dovoljno sistemske memorije ili je programski "
          "fajl oštećen");
    case 2:
      return QStringLiteral("Fajl nije pronadjen");
    case 3:
      return QStringLiteral("Pogresna putanja");
    case 5:
      return QStringLiteral("Greška u deljenju programa ili je program zaštićen");
    case 6:
      return QStringLiteral("Posebni segmenti podataka su potrebni za svaki task");
    case 8:
      return QStringLiteral("Nedovoljno memorije za pokretanje programa");
    case 10:
      return QStringLiteral("Neispravna verzija Windowsa");
    case 11:
      return QStringLiteral("Neispravan programski fajl");
    case 12:
      return QStringLiteral("Program zahteva drugačiji operativni sistem");
    case 13:
      return QStringLiteral("Program zahteva MS-DOS 4.0");
    case 14:
      return QStringLiteral("Nepoznat tip programskog fajla");
    case 15:
      return QStringLiteral("Windows ne podržava zaštićeni memorijski mod");
    case 16:
      return QStringLiteral("Pogrešna upotreba segmenta podataka pri učitavanju druge instance programa");
    case 19:
      return QStringLiteral("Pokušaj pokretanja kompresovanog programskog fajla");
    case 20:
      return QStringLiteral("Neispravna DLL biblioteka");
    case 21:
      return QStringLiteral("Program zahteva Windows 32-bit ekstenzije");
    case 31:
      return QStringLiteral("Nema pridružene aplikacije za ovaj fajl");
    // Codes not listed, success included, have no text.
    default:
      return {};
  }
}

bool PokreniProgram(const QString& fajl, const QString& folder, const QStringList& parametri,
                    PitanjaKorisniku& pitanja) {
  // Unlike the companion programs, a document is accepted here, but only with no parameters: with
  // some, otvori() answers 31.
  return prijaviIshod(otvori(fajl, folder, parametri, false), pitanja);
}

void PokreniFiskal(const QString& tekst, PitanjaKorisniku& pitanja) {
  // The table decides which setting counts: VrkFisk when it exists, VrkPro.Net when it does not.
  const bool fiskalizacija = PostojiTabela(QStringLiteral("Fiskalizacija"));
  const QString vrkProNet = IniVrk(kGet, kOpsti, kVrkProNet).trimmed();
  QString putanja;
  if (fiskalizacija) {
    const QString vrkFisk = IniVrk(kGet, kOpsti, kVrkFisk).trimmed();
    // VrkPro.Net steps in only when VrkFisk is empty and it is not itself. Its value is then
    // copied, "0" included, so the next call finds VrkFisk filled and no longer looks to
    // VrkPro.Net.
    if (!vrkFisk.isEmpty() || vrkProNet.isEmpty()) {
      putanja = vrkFisk;
    } else {
      putanja = vrkProNet;
      IniVrk(kWrite, kOpsti, kVrkFisk, putanja);
    }
  } else {
    putanja = vrkProNet;
  }
  // Without the table the "0" lands in VrkPro.Net, the key podesavanjePosiljaoca() reads, which
  // then finds a value and does not fill in its default path.
  if (putanja.isEmpty()) IniVrk(kWrite, kOpsti, fiskalizacija ? kVrkFisk : kVrkProNet, kNijeInstaliran);

  // "0" is turned into an empty path, which instaliran() refuses, so it ends in the same message
  // as a missing program.
  const QString program = putanja == kNijeInstaliran ? QString() : PutanjaPratecegPrograma(putanja);
  if (!instaliran(program)) {
    obavesti(fiskalizacija ? QStringLiteral("Ne postoji instalirana komponenta za Fiskalizaciju")
                           : QStringLiteral("Ne postoji instalirana komponenta za izvoz u PDF fajl"),
             pitanja);
    return;
  }
  if (FajlPostoji(program)) {
    // The text travels as one argument behind a slash, even with spaces in it: "racun 5" is passed
    // as "/racun 5".
    pokreniPrateci(program, {QStringLiteral("/FAJLNAMAIL"), QLatin1Char('/') + tekst}, pitanja);
  }
}

// A question with a side effect: when the setting is empty, asking writes the default path into
// it.
bool PosiljalacDokumenataInstaliran() {
  const QString putanja = podesavanjePosiljaoca();
  return putanja != kNijeInstaliran && instaliran(PutanjaPratecegPrograma(putanja));
}

void PosaljiIOPPD(const QStringList& parametri, PitanjaKorisniku& pitanja) {
  posaljiDokumentu(QStringLiteral("/IOPPD"), parametri, pitanja);
}

void PosaljiJPR(const QStringList& parametri, PitanjaKorisniku& pitanja) {
  posaljiDokumentu(QStringLiteral("/JPR"), parametri, pitanja);
}

void AzurirajProgram(PitanjaKorisniku& pitanja) {
  const QString folder = FolderPratecihPrograma();
  const QString program = joinPath(folder, QStringLiteral("vrkupdatesec"));
  if (ItemExist(program)) {
    // An updater that is present but fails to start ends here with the message for its code; the
    // download is offered only when it is absent.
    prijaviIshod(otvori(program, folder, {}, true), pitanja);
    return;
  }
  const QString telefon = IniVrk(kGet, kOpsti, QStringLiteral("TelefonPodrske"), gPodrska);
  const QString pitanje =
      QStringLiteral(
          "Ako imate ste povezani na internet sistem će otvoriti internet explorer. Kad se Explorer otvori "
          "izaberite dugme SAVE kako bi ste skinuli program za osvežavanje ili taster RUN ako želite odmah da "
          "poktrenete ovaj program. Ako ste izabrali Save onda izaberite da program snimite na putanju "
          "c:\\VrkPro na koji je instaliran ovaj program. Kad se prenosa sa sajta završi izaberite dugme Run "
          "kako bi ste pokrenuli program. Za sve što Vam nije jasno pozovite na ") +
      telefon;
  // The style is 64 + 4 = 68. Any answer other than vbYes (6) leaves without opening anything.
  if (pitanja.pitaj(pitanje, vbInformation + vbYesNo, QStringLiteral("Ažuriranje programa"), {}) != vbYes) return;

  // Only a web address goes to the browser: a setting must not be able to
  // make the desktop open a local file or another kind of link.
  const QUrl adresa(IniVrk(kGet, kOpsti, QStringLiteral("AdresaPreuzimanja")).trimmed(), QUrl::StrictMode);
  const bool webAdresa = adresa.isValid() && !adresa.host().isEmpty() &&
                         (adresa.scheme() == QLatin1String("http") || adresa.scheme() == QLatin1String("https"));
  // A refused address and a browser that did not open end in the same message.
  if (!webAdresa || !OtvoriAdresu(adresa)) {
    pitanja.obavesti(MessageIcon::Exclamation, QStringLiteral("Otvaranje URL-a"),
                     QStringLiteral("Greška kod otvaranja web browser-a (proverite da li imate instaliran "
                                    "internet explorer i da li imate konekciju na internet)?"));
  }
}

void PreuzmiNovuVerziju(PitanjaKorisniku& pitanja) {
  const QString sekcija = programTitle() + QStringLiteral("wyUpdate_");
  const QString kljuc = QStringLiteral("Klijent");
  QString putanja = IniVrk(kGet, sekcija, kljuc).trimmed();
  if (putanja.isEmpty()) {
    putanja = joinPath(FolderPratecihPrograma(), QStringLiteral("wyUpdate"));
    // The default path is stored only once the file is there, so an updater installed later is
    // still found by this lookup.
    if (ItemExist(putanja)) IniVrk(kWrite, sekcija, kljuc, putanja);
  }
  const QString program = PutanjaPratecegPrograma(putanja);
  if (!ItemExist(program)) {
    obavesti(QStringLiteral("Nije instalirana komponenta za automatsko ažuriranje sa interneta"), pitanja);
    return;
  }
  GetChechForUpdate(program, false, kCekanjeUpdatera, pitanja);
}

// Returns the updater's exit code, or kUpdaterJosRadi when it outlasts the wait. A call that could
// not start it tells the user and returns 0, the same number as for an up-to-date program.
int GetChechForUpdate(const QString& putanja, bool tiho, int cekanjeMs, PitanjaKorisniku& pitanja) {
  auto neispravanPoziv = [&pitanja] {
    pitanja.obavesti(MessageIcon::Information, QStringLiteral("VrkPro"),
                     QStringLiteral("Neispravan poziv programa za osvežavanje"));
    return 0;
  };
  if (!jeIzvrsni(putanja)) return neispravanPoziv();

  // Without a parent: an updater that outlives the wait must not be killed
  // when the program ends; the object goes once the updater has ended.
  auto* proces = new QProcess;
  proces->setProgram(QFileInfo(putanja).absoluteFilePath());
  proces->setArguments({QStringLiteral("/quickcheck"), QStringLiteral("/justcheck"), QStringLiteral("/noerr")});
  // With pipes, an updater that outlives this program would lose the other end of its streams; the
  // null device has no such tie.
  proces->setStandardInputFile(QProcess::nullDevice());
  proces->setStandardOutputFile(QProcess::nullDevice());
  proces->setStandardErrorFile(QProcess::nullDevice());
  proces->start();
  if (!proces->waitForStarted()) {
    // A process that failed to start emits no finished(), so it has to be deleted here.
    delete proces;
    return neispravanPoziv();
  }
  if (!SacekajKrajProcesa(*proces, cekanjeMs)) {
    // No events are handled between the end of the wait and this connection, so finished() cannot
    // be missed and the object is not leaked.
    QObject::connect(proces, &QProcess::finished, proces, &QObject::deleteLater);
    return kUpdaterJosRadi;
  }
  // A crashed updater has not checked anything; its exit code means nothing.
  const int kod = proces->exitStatus() == QProcess::NormalExit ? proces->exitCode() : 1;
  delete proces;

  switch (kod) {
    case 0:
      obavesti(QStringLiteral("Nema nove verzije programa. Vaš program je ažuran."), pitanja);
      break;
    case 1:
      PrikaziStatus(QStringLiteral("Greška kod provere nadogradnje programa."));
      break;
    case 2:
      // When tiho is set, the returned 2 is the only sign of a new version.
      if (tiho) break;
      if (pitanja.pitaj(QStringLiteral("Nova verzija programa ") + programTitle() +
                            QStringLiteral(" je objavljena! Želite li da nadogradite program odmah?"),
                        vbQuestion + vbYesNo, {}, {}) == vbYes) {
        // Started before this program ends, and detached so that it survives that. It gets none of
        // the check switches, so this run is not the quick check above.
        QProcess::startDetached(QFileInfo(putanja).absoluteFilePath(), {});
        zavrsiProgram();
      }
      break;
    default:
      break;
  }
  return kod;
}

bool SacekajKrajProcesa(QProcess& proces, int cekanjeMs) {
  // A process that has already ended emits no second finished(), and the loop below would run for
  // the whole wait.
  if (proces.state() == QProcess::NotRunning) return true;
  // Without an application no event loop can run, so this blocks. A negative wait is raised to 0
  // because waitForFinished() takes -1 as no limit.
  if (QCoreApplication::instance() == nullptr) return proces.waitForFinished(std::max(cekanjeMs, 0));
  QEventLoop petlja;
  QTimer rok;
  rok.setSingleShot(true);
  rok.setTimerType(Qt::PreciseTimer);
  QObject::connect(&rok, &QTimer::timeout, &petlja, &QEventLoop::quit);
  QObject::connect(&proces, &QProcess::finished, &petlja, &QEventLoop::quit);
  rok.start(std::max(cekanjeMs, 0));
  // Clicks and keys are held back, so the user cannot start another command during the wait, while
  // repainting and timers go on.
  petlja.exec(QEventLoop::ExcludeUserInputEvents);
  // The state is asked, not which signal ended the loop, so a process that ends right at the
  // deadline counts as finished.
  return proces.state() == QProcess::NotRunning;
}

int TrajanjeCekanja(float& sekunde) {
  // NaN needs its own test: it fails every comparison and would reach the conversion to int, which
  // is undefined for it.
  if (std::isnan(sekunde) || sekunde <= 0.0F) return 0;
  // The caller's variable is cut as well: 45 becomes 30 there and gives 30000 ms, while 0.25 stays
  // and gives 250.
  if (sekunde > 30.0F) sekunde = 30.0F;
  return static_cast<int>(std::nearbyint(static_cast<double>(sekunde) * 1000.0));
}

void Cekaj(float& sekunde) {
  const int ms = TrajanjeCekanja(sekunde);
  if (QCoreApplication::instance() == nullptr) {
    if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
    return;
  }
  // Runs even for a wait of zero, so waiting events are handled once. This pass takes user input
  // too, unlike the loop below.
  QCoreApplication::processEvents();
  if (ms <= 0) return;
  QEventLoop petlja;
  QTimer rok;
  rok.setSingleShot(true);
  rok.setTimerType(Qt::PreciseTimer);
  QObject::connect(&rok, &QTimer::timeout, &petlja, &QEventLoop::quit);
  rok.start(ms);
  petlja.exec(QEventLoop::ExcludeUserInputEvents);
}

// Ignores its argument; the result is a null string, which also counts as empty.
QString PrazanTekst(const QVariant& /*vrednost*/) {
  return {};
}

void PraznaObradaKnjiga(const QString& /*tekst*/) {}

void PraznaObradaKorisnika(const QVariant& /*vrednost*/) {}

}  // namespace orsek
