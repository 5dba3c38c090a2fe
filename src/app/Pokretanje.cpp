#include "app/Pokretanje.h"

#include "app/PitanjaGlavnogProzora.h"
#include "app/PopravkaNaPokretanju.h"
#include "app/PripremaFontova.h"
#include "app/StilPrograma.h"
#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "calculation/StanjeObracuna.h"
#include "database/Arhiviranje.h"
#include "database/NovaGodina.h"
#include "database/PraznaBaza.h"
#include "database/PrijavaServera.h"
#include "database/prozori/OdrzavanjeBaza.h"
#include "database/prozori/OtvaranjeNovogKorisnika.h"
#include "database/prozori/OtvoriBazuPlata.h"
#include "database/prozori/frmFirma.h"
#include "database/prozori/frmOtvoriPl.h"
#include "dialogs/PrevodDijaloga.h"
#include "dialogs/frmKnj.h"
#include "foundation/BazaKompanije.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Firma.h"
#include "foundation/Globals.h"
#include "foundation/IniFile.h"
#include "foundation/Paths.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/PopravkaFajla.h"
#include "foundation/Poruka.h"
#include "foundation/PrateciProgrami.h"
#include "foundation/ProzoriTemelja.h"
#include "foundation/RadnaBaza.h"
#include "foundation/RezervnaKopija.h"
#include "foundation/Security.h"
#include "foundation/Settings.h"
#include "presentation/grid/clsGrid.h"
#include "presentation/report/Izvestaji.h"
#include "presentation/report/frmIzvestaji.h"
#include "presentation/report/frmPrint.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QThread>
#include <QVersionNumber>

#include <chrono>
#include <cstdio>
#include <thread>

namespace orsek {
namespace {

const QString kPrijava = QStringLiteral("Prijava");

// The payroll database the workstation's settings name, as they keep it.
QString sacuvanoImeBaze() {
  return LokalIni(QStringLiteral("GET"), SekcijaKorisnika() + QStringLiteral("Baza"), QStringLiteral("ImeBazePlata"));
}

// Whether the database named `ime` is on the server.
bool jeBazaServera(const QString& ime) {
  return !ime.isEmpty() && ConnectionString(KonekcijaBazePlata(ime)).kind() == DbKind::Server;
}

// The session with the stored server database, opened on a thread of its own
// while start-up builds its windows: opening it is the client's and the
// server's round trips, which the start would otherwise wait for with
// nothing else to do. The session is handed over whole, opened or refused
// with its errors, to the start's thread, which alone uses it from then on
// and decides what follows as for a session it opened itself.
class PripremljenaVeza {
 public:
  PripremljenaVeza() = default;
  PripremljenaVeza(const PripremljenaVeza&) = delete;
  PripremljenaVeza& operator=(const PripremljenaVeza&) = delete;
  ~PripremljenaVeza() { sacekaj(); }

  void otvori(const QString& konekcija) {
    m_konekcija = konekcija;
    m_veza = std::make_unique<Connection>(konekcija);
    m_nit = std::thread([veza = m_veza.get(), pocetna = QThread::currentThread()] {
      veza->open();
      // The driver belongs to the thread that made it; it goes to the start's.
      QSqlDriver* driver = veza->database().driver();
      if (driver != nullptr && driver->thread() == QThread::currentThread()) driver->moveToThread(pocetna);
    });
  }

  /// The session with `konekcija` once its opening has ended; nullptr when
  /// none was opened for it.
  std::unique_ptr<Connection> uzmi(const QString& konekcija) {
    sacekaj();
    if (konekcija != m_konekcija) return nullptr;
    return std::move(m_veza);
  }

 private:
  void sacekaj() {
    if (m_nit.joinable()) m_nit.join();
  }
  QString m_konekcija;
  std::unique_ptr<Connection> m_veza;
  std::thread m_nit;
};

// The session being opened for this start, while it lasts.
PripremljenaVeza* gPripremljenaVeza = nullptr;

// The executable's name, which names the audit log and heads its entries.
QString imeIzvrsnogFajla() {
  const QString ime = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  return ime.isEmpty() ? QStringLiteral("orsek") : ime;
}

// The entry names whoever was typed: a run of failed logins shows which
// name was tried.
void upisiNeuspehPrijave() {
  if (gSecurityAudit)
    gSecurityAudit->WriteLog(kPrijava, QStringLiteral("Neispravan"),
                             gSecurityUsers ? gSecurityUsers->upisanoIme() : QString());
}

bool ponudiPopravku(const QString& fajl, const QString& konekcija, const ProzoriPokretanja& prozori);

// Where start-up tells the user something: the caller's answers, else the program's message box.
PitanjaKorisniku& pitanjaPokretanja(const ProzoriPokretanja& prozori) {
  return PitanjaIliPorukom(prozori.pitanja);
}

// The question of a damaged file's repair.
int pitajZaPopravku(const ProzoriPokretanja& prozori, const QString& tekst) {
  return pitanjaPokretanja(prozori).pitaj(tekst, vbYesNo + vbCritical, programTitle(),
                                          QStringLiteral("Popravi;Druga baza"));
}

// The stored database, on a new connection that has opened, made the working
// one once it is a company's. One that is there but is no sound company
// database is named with the reason first, so that what follows is understood;
// a company file that is damaged is offered its repair when `popravka` is given.
bool prihvatiBazu(std::unique_ptr<Connection> nova, const QString& konekcija, const ProzoriPokretanja& prozori,
                  bool popravka = false) {
  // The office's first start on the empty server database it made; one that
  // had tables is checked against the tables read for that, not read again.
  std::optional<QStringList> tabele;
  PripremiNovuBazuServera(*nova, pitanjaPokretanja(prozori), &tabele);
  const QString nijeKompanija = ProveriBazuKompanije(*nova, nullptr, tabele ? &*tabele : nullptr);
  if (!nijeKompanija.isEmpty()) {
    PrijaviGresku(QStringLiteral("OtvoriBazuPokretanja"), nova->lastErrorNumber(), nijeKompanija, true, false, nullptr);
    if (popravka && nova->kind() == DbKind::Embedded) {
      const QString fajl = QFileInfo(ConnectionString(konekcija).dataSource()).absoluteFilePath();
      nova.reset();
      if (JeOstecenFajl(fajl, TabeleSvakeKompanije())) return ponudiPopravku(fajl, konekcija, prozori);
    }
    pitanjaPokretanja(prozori).obavesti(MessageIcon::Critical, programTitle(), nijeKompanija);
    return false;
  }
  gKonekcija = std::move(nova);
  gKonekcijaString = konekcija;
  gTipKonekcije = static_cast<int>(gKonekcija->kind());
  return true;
}

// A damaged company file: the user reads that it is damaged and where its last
// backup copy is, and may have it repaired right here. The repair writes what
// reads into a new file and keeps the damaged one aside; the repaired company
// then opens. False when the user would rather choose another database, or the
// repair failed (told, with the backup copy to go back to).
bool ponudiPopravku(const QString& fajl, const QString& konekcija, const ProzoriPokretanja& prozori) {
  const QString pitanje =
      QStringLiteral(
          "Baza podataka je oštećena: %1\n\nVerovatno je program nepravilno završio rad (nestanak struje, "
          "pad sistema) ili je disk oštećen, pa se baza ne može koristiti ovakva kakva je. Program može da je "
          "popravi: sve što se iz nje može pročitati prepisuje u novu bazu pod istim imenom, a oštećenu "
          "čuva pored nje, nepromenjenu.\n%2\n\nDa li da program sada popravi bazu? (\"Druga baza\": izbor "
          "druge baze podataka)")
          .arg(QDir::toNativeSeparators(fajl), OpisRezervneKopije(fajl));
  if (pitajZaPopravku(prozori, pitanje) != vbYes ||
      !PopraviIObavesti(fajl, {}, QStringLiteral("Vratite bazu iz rezervne kopije ili izaberite drugu bazu podataka."),
                        QStringLiteral("OtvoriBazuPokretanja"), pitanjaPokretanja(prozori)))
    return false;
  auto nova = std::make_unique<Connection>(konekcija);
  return nova->open() && prihvatiBazu(std::move(nova), konekcija, prozori);
}

// A stored database file; one that is gone or does not open goes to the
// chooser without a word, a damaged company's file is offered its repair first.
bool otvoriSacuvanuBazu(const ProzoriPokretanja& prozori) {
  if (!GodinaSpremnaZaRad(gImeBaze, pitanjaPokretanja(prozori))) return false;
  const QString konekcija = KonekcijaBazePlata(gImeBaze);
  auto nova = std::make_unique<Connection>(konekcija);
  if (!nova->open()) return false;
  return prihvatiBazu(std::move(nova), konekcija, prozori, true);
}

// The prefix of the settings for a server database chosen at the login: the
// database's name completes it, as the settings keep it.
QString prefiksServera(const PrijavaNaServer& prijava) {
  ConnectionString cs;
  cs.setValue(QStringLiteral("Provider"), QStringLiteral("PostgreSQL"));
  cs.setValue(QStringLiteral("Data Source"), prijava.server);
  if (!prijava.korisnik.isEmpty()) cs.setValue(QStringLiteral("User ID"), prijava.korisnik);
  const QString ssl = ConnectionString(prijava.konekcija).sslMode();
  if (!ssl.isEmpty()) cs.setValue(QStringLiteral("SSL Mode"), ssl);
  return cs.toString() + QStringLiteral(";Initial Catalog=");
}

// A database named at the login goes over the connection as the settings
// ask for it: the office's encryption is never dropped on the way.
QString saIstimSsl(const QString& konekcija, const QString& sacuvana) {
  const QString ssl = ConnectionString(sacuvana).sslMode();
  if (ssl.isEmpty()) return konekcija;
  ConnectionString cs(konekcija);
  cs.setValue(QStringLiteral("SSL Mode"), ssl);
  return cs.toString();
}

// A stored server database. When it does not open, the server login tells
// which database on which server failed and why, and takes a password (or
// another database) for another try; the settings change only when the user
// names another database there. A local file never takes the server's place:
// "Odustani" ends the start-up.
bool otvoriBazuServera(const ProzoriPokretanja& prozori) {
  const QString sacuvana = KonekcijaBazePlata(gImeBaze);
  QString konekcija = sacuvana;
  std::optional<PrijavaNaServer> druga;
  std::unique_ptr<Connection> pripremljena =
      gPripremljenaVeza != nullptr ? gPripremljenaVeza->uzmi(konekcija) : nullptr;
  while (true) {
    // The first try is the session opened while the windows were built.
    const bool uzeta = pripremljena != nullptr;
    std::unique_ptr<Connection> nova = uzeta ? std::move(pripremljena) : std::make_unique<Connection>(konekcija);
    const ConnectionString cs(konekcija);
    QString razlog;
    if (uzeta ? nova->isOpen() : nova->open()) {
      if (prihvatiBazu(std::move(nova), konekcija, prozori)) {
        if (druga) {
          // Another database, named at the login: the workstation keeps it from now on.
          LokalIni(QStringLiteral("WRITE"), QStringLiteral("OrsekBaza"), QStringLiteral("KonekcijaOrsek"),
                   prefiksServera(*druga));
          LokalIni(QStringLiteral("WRITE"), QStringLiteral("OrsekBaza"), QStringLiteral("ImeBazePlata"), druga->baza);
          gImeBaze = druga->baza;
        }
        return true;
      }
      razlog = QStringLiteral("Baza %1 na serveru %2 nije baza podataka programa.").arg(cs.catalog(), cs.dataSource());
    } else {
      PrijaviGresku(QStringLiteral("OtvoriBazuPokretanja"), nova->lastErrorNumber(), nova->lastErrorText(), true, false,
                    nullptr);
      razlog = OpisNeuspehaPrijave(cs.dataSource(), cs.catalog(), cs.user(), nova->lastErrorText());
    }
    const PrijavaNaServer prijava =
        pitanjaPokretanja(prozori).prijaviNaServer(cs.dataSource(), cs.catalog(), cs.user(), razlog);
    if (!prijava.ok) return false;
    druga.reset();
    if (!IstaBazaServera(prijava.konekcija, sacuvana)) {
      druga = prijava;
      druga->konekcija = saIstimSsl(prijava.konekcija, sacuvana);
    }
    konekcija = druga ? druga->konekcija : sacuvana;
  }
}

// Whether a table or view of that name is in the catalogue; nullopt when
// the catalogue cannot be read.
std::optional<bool> imaTabelu(Connection& konekcija, const QString& ime) {
  std::optional<QVariant> broj;
  switch (konekcija.kind()) {
    case DbKind::Embedded:
      broj = konekcija.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE lower(name) = lower(?)"), {ime});
      break;
    case DbKind::Server:
      broj = konekcija.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = "
                                             "ANY (current_schemas(false)) AND lower(table_name) = lower(?)"),
                              {ime});
      break;
    case DbKind::Odbc:
      return konekcija.database().tables(QSql::AllTables).contains(ime, Qt::CaseInsensitive);
  }
  if (!broj) return std::nullopt;
  return broj->toInt() > 0;
}

ProzoriPodesavanja prozoriPodesavanja(const ProzoriPokretanja& prozori) {
  ProzoriPodesavanja p;
  p.naslovGlavnogProzora = [](const QString& naslov) {
    if (gGlavnaForma) gGlavnaForma->setWindowTitle(naslov);
  };
  // The employer window asks through the main window's answers, which it
  // opens under while the settings load.
  p.podaciOFirmi = prozori.podaciOFirmi ? prozori.podaciOFirmi : [] {
    frmFirma prozor(nullptr, gGlavnaForma ? gGlavnaForma->pitanja() : PorukomPrograma());
    prozor.exec();
  };
  return p;
}

// Start-up's answers with the splash window put away before a question or a
// notice is shown.
class PitanjaIspredSplasha : public ProsledjenaPitanja {
 public:
  using ProsledjenaPitanja::pitaj;
  PitanjaIspredSplasha(PitanjaKorisniku& pitanja, QPointer<frmSplash> splash)
      : ProsledjenaPitanja(&pitanja), m_splash(std::move(splash)) {}
  int pitaj(const QString& tekst, int stil, const QString& naslov, const QString& natpisi) override {
    skloni();
    return ProsledjenaPitanja::pitaj(tekst, stil, naslov, natpisi);
  }
  void obavesti(MessageIcon ikona, const QString& naslov, const QString& tekst) override {
    skloni();
    ProsledjenaPitanja::obavesti(ikona, naslov, tekst);
  }
  std::optional<QString> izaberiFajl(const QString& naslov, const QString& folder, const QString& filter) override {
    skloni();
    return ProsledjenaPitanja::izaberiFajl(naslov, folder, filter);
  }
  std::optional<IzabranaBaza> izaberiBazuPlata(const QString& folder, bool imenovana) override {
    skloni();
    return ProsledjenaPitanja::izaberiBazuPlata(folder, imenovana);
  }
  PrijavaNaServer prijaviNaServer(const QString& server, const QString& baza, const QString& korisnik,
                                  const QString& razlog) override {
    skloni();
    return ProsledjenaPitanja::prijaviNaServer(server, baza, korisnik, razlog);
  }

 private:
  void skloni() {
    if (m_splash) m_splash->hide();
  }
  QPointer<frmSplash> m_splash;
};

bool imaEkrana() {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return true;
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

void PocetneVrednosti() {
  CitajImeRacunara();
  gAdminDugmad = true;
  gPodesavanja.gKumulativ1 = gPodesavanja.gKumulativ2 = gPodesavanja.gKumulativ3 = true;
  gPodesavanja.gSkalaFiksna = true;
  gPodesavanja.gUkljuciOPDN1 = gPodesavanja.gPorezOdbiNovim = gPodesavanja.gPorezKrizniOdbiOdNeta = false;
  gPodesavanja.gRekapitulacijaIzIOPPDa = true;
  gPodesavanja.gOdGodina = QStringLiteral("2013");
  gPodesavanja.gOdMesec = QStringLiteral("01");
  gTipKonekcije = 1;
  if (!gSecurityUsers) {
    gSecurityUsers = std::make_unique<SecurityUsers>();
    gSecurityUsers->AppTitle = programTitle();
    const QVersionNumber verzija = QVersionNumber::fromString(QStringLiteral(ORSEK_VERSION));
    gSecurityUsers->VerzijaPrg =
        QStringLiteral("%1.%2.%3").arg(verzija.majorVersion()).arg(verzija.minorVersion()).arg(verzija.microVersion());
    gSecurityUsers->VerzijaPrgStr = QStringLiteral("2013v1");
  }
}

void PoveziProzore(PitanjaKorisniku& pitanja, SusediOdrzavanja susedi) {
  gProzoriRadneBaze.prikaziGlavniProzor = [] {
    if (gGlavnaForma == nullptr) return;
    // The window's own compaction opens its data again once the work is done.
    if (!gGlavnaForma->uKompresiji()) gGlavnaForma->ucitaj();
    gGlavnaForma->prikazi();
  };
  frmOtvoriPl::naNovi = [p = &pitanja] { return NapraviNovogKorisnika(*p); };
  // A year opened from the chooser renames the main window, which only this library knows.
  if (!susedi.naslovGlavnogProzora) {
    susedi.naslovGlavnogProzora = [](const QString& naslov, const QString&) {
      if (gGlavnaForma) gGlavnaForma->setWindowTitle(naslov);
    };
  }
  PoveziOdrzavanjeBaza(pitanja, std::move(susedi));
}

QPointer<frmSplash> PrikaziSplash() {
  QPointer<frmSplash> splash = new frmSplash;
  splash->show();
  splash->naslikajAkoNije();
  QApplication::processEvents();
  return splash;
}

void NapraviGlavniProzor() {
  if (gGlavnaForma == nullptr) gGlavnaForma = new frmMain;
}

bool OtvoriBazuPokretanja(const ProzoriPokretanja& prozori) {
  const QString sekcija = SekcijaKorisnika() + QStringLiteral("Baza");
  gPutBaze = LokalIni(QStringLiteral("GET"), sekcija, QStringLiteral("PutBazePlata"));
  if (gPutBaze.isEmpty()) gPutBaze = homeFolder();
  gTipKonekcije = 1;
  gImeBaze = sacuvanoImeBaze();
  if (JeUgradjenaBaza(gImeBaze) && QDir::isRelativePath(gImeBaze)) gImeBaze = joinPath(gPutBaze, gImeBaze);

  if (jeBazaServera(gImeBaze)) {
    if (otvoriBazuServera(prozori)) return true;
    pitanjaPokretanja(prozori).obavesti(MessageIcon::None, programTitle(), kNemaBazeZaPokretanje);
    return false;
  }
  if (!gImeBaze.isEmpty() && otvoriSacuvanuBazu(prozori)) return true;
  const bool izabrana = OtvoriBazuPlata({{}, &pitanjaPokretanja(prozori)});
  if (izabrana && gKonekcija && gKonekcija->isOpen()) return true;
  pitanjaPokretanja(prozori).obavesti(MessageIcon::None, programTitle(), kNemaBazeZaPokretanje);
  return false;
}

bool ProveriPodesavanjaRadneStanice(PitanjaKorisniku& pitanja) {
  const QString putanja = putanjaLokalnogIni();
  IniFile ini;
  if (ini.load(putanja)) return true;
  QString sacuvan = putanja + QStringLiteral(".ostecen");
  for (int i = 1; QFileInfo::exists(sacuvan); ++i) sacuvan = putanja + QStringLiteral(".ostecen%1").arg(i);
  const QString pitanje =
      QStringLiteral(
          "Podešavanja ove radne stanice nisu čitljiva: %1\n%2\n\n"
          "U njima piše gde su podaci i baza korisnika. Da li želite da program sačuva ovaj fajl kao %3 "
          "i počne sa novim podešavanjima, kao na novoj radnoj stanici? Bazu podataka i bazu korisnika "
          "tada birate ponovo; gde baza korisnika nije izabrana, program pravi novu, praznu, i njen prvi "
          "korisnik postaje administrator.\n\nAko odgovorite Ne, program se zatvara i ništa nije promenjeno.")
          .arg(putanja, ini.errorString(), sacuvan);
  if (pitanja.pitaj(pitanje, vbYesNo + vbExclamation + vbDefaultButton2, programTitle(), {}) != vbYes) return false;
  QFile fajl(putanja);
  if (fajl.rename(sacuvan)) return true;
  pitanja.obavesti(
      MessageIcon::Critical, programTitle(),
      QStringLiteral("Fajl podešavanja nije sačuvan pod drugim imenom: %1\n%2").arg(putanja, fajl.errorString()));
  return false;
}

void CitajDefinicijeIzvestaja() {
  CitajImeXml();
  if (!gPutBaze.isEmpty()) PostaviDefinicijeIzvestaja(gPutBaze);
}

QString PutanjaAuditLoga() {
  return joinPath(gPutBaze.isEmpty() ? homeFolder() : gPutBaze, imeIzvrsnogFajla() + QStringLiteral(".log"));
}

bool PripremiBezbednost(const ProzoriPokretanja& prozori) {
  if (!gSecurityUsers) PocetneVrednosti();
  if (gSecurityUsers->ConnectString.isEmpty()) {
    gSecurityUsers->ConnectString = GetVrkSysConnString(pitanjaPokretanja(prozori));
  }
  gSecurityAudit = std::make_unique<SecurityAudit>();
  gSecurityAudit->FileHeader = imeIzvrsnogFajla();
  gSecurityAudit->FileName = PutanjaAuditLoga();
  // A named system database that does not open must not hand the login over
  // to the users' file of the data folder.
  return !(gSecurityUsers->ConnectString.isEmpty() && RadnaStanicaImaSistemskuBazu());
}

namespace {

// One login through the security module; false for any failure.
bool prijaviSe(const ProzoriPokretanja& prozori) {
  try {
    return gSecurityUsers && gSecurityUsers->Login(pitanjaPokretanja(prozori));
  } catch (...) {
    // Whatever went wrong inside the security module, nobody is logged in.
    PrijaviGresku(QStringLiteral("Module1.Main"), kProviderFailure, QStringLiteral("Prijava nije uspela."), true, false,
                  nullptr);
    return false;
  }
}

// The users' file the last login found damaged; empty when it found none.
QString ostecenaBazaKorisnika() {
  return gSecurityUsers ? gSecurityUsers->ostecenaBaza() : QString();
}

}  // namespace

bool Prijava(const ProzoriPokretanja& prozori) {
  bool prijavljen = prijaviSe(prozori);
  // A damaged users' file is named with what to do; once it is repaired with
  // every user and right, the login is asked again on it.
  const QString ostecena = ostecenaBazaKorisnika();
  if (!prijavljen && !ostecena.isEmpty() && PonudiPopravkuBazeKorisnika(ostecena, pitanjaPokretanja(prozori))) {
    prijavljen = prijaviSe(prozori);
    // Repaired and checked, it is not repaired again.
    if (!prijavljen && !ostecenaBazaKorisnika().isEmpty())
      pitanjaPokretanja(prozori).obavesti(MessageIcon::Critical, programTitle(),
                                          PorukaOsteceneBazeKorisnika(ostecenaBazaKorisnika()));
  }
  if (!prijavljen) {
    upisiNeuspehPrijave();
    return false;
  }
  gImeKorisnika = gSecurityUsers->ime();
  gKorisnikId = gSecurityUsers->id();
  if (gSecurityAudit) gSecurityAudit->WriteLog(kPrijava, QStringLiteral("OK"));
  return true;
}

void UcitajPodatke(const ProzoriPokretanja& prozori) {
  gMemorandum = static_cast<std::int16_t>(Memorandum::TekstFirme);
  const ProzoriPodesavanja podesavanja = prozoriPodesavanja(prozori);
  if (gGlavnaForma) {
    gGlavnaForma->postaviUcitavanjePodesavanja([podesavanja] {
      if (!gKonekcija) return;
      UcitajPodesavanja(gPodesavanja, gTekuci, *gKonekcija, podesavanja);
      // Another database chosen later is named as the first one was, with the
      // name the employer window gave a new company.
      if (gGlavnaForma) gGlavnaForma->setWindowTitle(NaslovPosleStarta());
    });
  }
  if (!gKonekcija) return;
  UcitajPodesavanja(gPodesavanja, gTekuci, *gKonekcija, podesavanja);
  if (gGlavnaForma) gGlavnaForma->ucitaj();
  ProveriTabeluKredita(*gKonekcija, pitanjaPokretanja(prozori));
  if (gGlavnaForma) gGlavnaForma->setWindowTitle(NaslovPosleStarta());
}

void ProveriTabeluKredita(Connection& konekcija, PitanjaKorisniku& pitanja) {
  if (!konekcija.isOpen()) return;
  if (konekcija.executeTolerant(QStringLiteral("SELECT * FROM Kredit WHERE 1 = 0"))) return;
  const std::optional<bool> postoji = imaTabelu(konekcija, QStringLiteral("Kredit"));
  konekcija.clearErrors();
  if (!postoji || *postoji) return;
  if (gNapraviTabeleKredita) gNapraviTabeleKredita(konekcija, pitanja);
}

QString NaslovPosleStarta() {
  return programTitle() + QStringLiteral(" - ") + gFirmaNaziv + QStringLiteral(" (") + gImeBaze + QStringLiteral(") ");
}

namespace {

// The SQLite driver is part of the installation: without it neither the
// system database nor a company file opens. The program says what is missing,
// offers its update and ends.
bool instalacijaPotpuna(PitanjaKorisniku& pitanja) {
  if (QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) return true;
  pitanja.obavesti(MessageIcon::Critical, programTitle(),
                   QStringLiteral("Baza podataka za obracun plata nije pravilno otvorena ili instalacija programa "
                                  "nije kompletna.\nNedostaje upravljački program baze podataka QSQLITE."));
  AzurirajProgram(pitanja);
  return false;
}

}  // namespace

bool Pokreni(const ProzoriPokretanja& prozori) {
  // Dialogs closing before the main window shows must not end the program.
  const bool zatvaranje = QApplication::quitOnLastWindowClosed();
  QApplication::setQuitOnLastWindowClosed(false);
  const auto vrati = qScopeGuard([zatvaranje] { QApplication::setQuitOnLastWindowClosed(zatvaranje); });

  PitanjaKorisniku& pitanja = pitanjaPokretanja(prozori);
  if (!instalacijaPotpuna(pitanja)) return false;
  if (!ProveriPodesavanjaRadneStanice(pitanja)) return false;
  PocetneVrednosti();
  PoveziProzore();
  // A stored server database is being opened while the windows are built.
  PripremljenaVeza veza;
  gPripremljenaVeza = &veza;
  const auto bezVeze = qScopeGuard([] { gPripremljenaVeza = nullptr; });
  if (const QString ime = sacuvanoImeBaze(); jeBazaServera(ime)) veza.otvori(KonekcijaBazePlata(ime));
  QPointer<frmSplash> splash = prozori.splash ? PrikaziSplash() : nullptr;
  NapraviGlavniProzor();
  if (prozori.pitanja != nullptr) gGlavnaForma->postaviPitanja(prozori.pitanja);

  // The chooser, the server login and the questions are not to be hidden
  // behind the splash window.
  PitanjaIspredSplasha ispredSplasha(pitanja, splash);
  ProzoriPokretanja p = prozori;
  p.pitanja = &ispredSplasha;
  if (!OtvoriBazuPokretanja(p)) {
    delete splash;
    return false;
  }
  CitajDefinicijeIzvestaja();
  const bool bezbedno = PripremiBezbednost(p);
  delete splash;
  if (!bezbedno) {
    upisiNeuspehPrijave();
    return false;
  }
  const auto prijavaOd = std::chrono::steady_clock::now();
  if (!Prijava(p)) return false;
  if (prozori.prijavaPrihvacena) prozori.prijavaPrihvacena(prijavaOd, std::chrono::steady_clock::now());

  UcitajPodatke(p);
  gGlavnaForma->prikazi();
  return true;
}

void OslobodiGlobalno() {
  delete gGlavnaForma;
  gGlavnaForma = nullptr;
  gGrid.reset();
  gRsIni.reset();
  gKonekcija.reset();
  gSysKonekcija.reset();
  gSecurityAudit.reset();
  gSecurityUsers.reset();
}

int Main(int& argc, char** argv, const ProzoriPokretanja& prozori) {
  if (!imaEkrana()) {
    std::fprintf(stderr,
                 "Orsek needs a graphical display, and none was found (DISPLAY and WAYLAND_DISPLAY are empty).\n"
                 "Start it from a desktop session, or without one under a virtual display:\n"
                 "  xvfb-run -a ./run.sh\n");
    return 2;
  }
  // The fonts' configuration loads while the application is made; the splash
  // draws the first text.
  PripremaFontova fontovi;
  QApplication app(argc, argv);
  QApplication::setStyle(new StilPrograma);
  QApplication::setApplicationName(programTitle());
  // Qt's own words first, the program's over them.
  QTranslator prevodQta;
  if (UcitajPrevodQta(prevodQta)) QApplication::installTranslator(&prevodQta);
  PrevodDijaloga prevod;
  QApplication::installTranslator(&prevod);
  // The windows, connections and recordsets go before the application object,
  // whichever way the program ends.
  const auto oslobodi = qScopeGuard(OslobodiGlobalno);
  fontovi.sacekaj();
  if (!Pokreni(prozori)) return kKodPrekinutogPokretanja;
  return QApplication::exec();
}

}  // namespace orsek
