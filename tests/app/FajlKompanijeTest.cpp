// A company file damaged while nobody had it open, and sessions on a company
// file that ended without closing it: start-up on such a file writes nothing
// into a damaged one, and the next opening notices every unclean end.
#include "../calculation/PodaciGenerisanja.h"
#include "GlobaliPokretanja.h"
#include "app/Pokretanje.h"
#include "foundation/BazaKompanije.h"
#include "foundation/Connection.h"
#include "foundation/Globals.h"
#include "foundation/Poruka.h"
#include "foundation/ProzoriTemelja.h"
#include "foundation/Settings.h"
#include "support/NeispravneBaze.h"
#include "support/TestEnvironment.h"
#include "support/kompanija/PraznaKompanija.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orsek {
namespace {

std::string str(const QString& tekst) {
  return tekst.toStdString();
}

QString konekcija(const QString& fajl) {
  return QStringLiteral("Provider=SQLite;Data Source=") + fajl;
}

// A private home folder for start-up, with a data folder; the globals put back afterwards.
class Kucica {
 public:
  Kucica() : m_stara(qgetenv("ORSEK_HOME")) {
    qputenv("ORSEK_HOME", m_kuca.path().toUtf8());
    test::vratiGlobalePokretanja();
    test::clearRecordedMessages();
    QDir().mkpath(podaci());
  }
  ~Kucica() {
    test::vratiGlobalePokretanja();
    qputenv("ORSEK_HOME", m_stara);
  }
  QString putanja() const { return m_kuca.path(); }
  QString podaci() const { return m_kuca.filePath(QStringLiteral("podaci")); }
  /// Names `fajl` in the settings as the company start-up opens.
  void zapamti(const QString& fajl) const {
    LokalIni(QStringLiteral("WRITE"), QStringLiteral("OrsekBaza"), QStringLiteral("PutBazePlata"), podaci());
    LokalIni(QStringLiteral("WRITE"), QStringLiteral("OrsekBaza"), QStringLiteral("ImeBazePlata"), fajl);
  }

 private:
  QTemporaryDir m_kuca;
  QByteArray m_stara;
};

// A company of 200 employees with the lines of one run, as the program makes
// them from its blank database; closed cleanly. Empty text, or what failed.
QString napraviKompaniju(const QString& fajl) {
  Connection db(konekcija(fajl));
  if (!db.open(OpenMode::CreateIfMissing) || !test::napraviPraznuKompaniju(db) ||
      !test::napuniKompanijuMaj2024(db, 200))
    return QStringLiteral("the company was not made: ") + db.lastErrorText();
  return {};
}

// Where a page of an SQLite file starts, and the first byte of its b-tree header.
qint64 pocetakStrane(qint64 strana, qint64 velicina) {
  return (strana - 1) * velicina;
}
qint64 zaglavljeStrane(qint64 strana, qint64 velicina) {
  return pocetakStrane(strana, velicina) + (strana == 1 ? 100 : 0);
}

// A leaf page of a table's b-tree that is not its root: the page of the
// table's last rows. 0 when the file cannot be read.
qint64 listTabele(const QString& fajl, const QString& tabela, qint64& velicina) {
  qint64 strana = 0;
  {
    Connection c(konekcija(fajl));
    if (!c.open()) return 0;
    strana = c.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {tabela})
                 .value_or(QVariant())
                 .toLongLong();
    velicina = c.scalar(QStringLiteral("PRAGMA page_size")).value_or(QVariant()).toLongLong();
  }
  QFile f(fajl);
  if (strana <= 0 || velicina <= 0 || !f.open(QIODevice::ReadOnly)) return 0;
  // An interior page (5) names its right-most child at header offset 8.
  for (int dubina = 0; dubina < 10; ++dubina) {
    if (!f.seek(zaglavljeStrane(strana, velicina))) return 0;
    const QByteArray z = f.read(12);
    if (z.size() < 12) return 0;
    if (z[0] != 5) return dubina > 0 ? strana : 0;
    strana = qFromBigEndian<quint32>(z.constData() + 8);
  }
  return 0;
}

struct Ostecenje {
  const char* opis;
  /// Changes the page `strana` of the file opened in `f`.
  std::function<bool(QFile& f, qint64 strana, qint64 velicina)> uradi;
};

const std::vector<Ostecenje>& ostecenja() {
  static const std::vector<Ostecenje> vrste = {
      {"a zeroed page",
       [](QFile& f, qint64 strana, qint64 velicina) {
         return f.seek(pocetakStrane(strana, velicina)) && f.write(QByteArray(velicina, '\0')) == velicina;
       }},
      {"garbled bytes where the rows lie",
       [](QFile& f, qint64 strana, qint64 velicina) {
         QByteArray smece(velicina / 2, '\0');
         QRandomGenerator slucajni(7);
         for (char& b : smece) b = static_cast<char>(slucajni.bounded(256));
         return f.seek(pocetakStrane(strana, velicina) + velicina / 2) && f.write(smece) == smece.size();
       }},
      {"one wrong byte of the page's header",
       [](QFile& f, qint64 strana, qint64 velicina) {
         return f.seek(zaglavljeStrane(strana, velicina)) && f.write(QByteArray(1, '\x0f')) == 1;
       }},
  };
  return vrste;
}

// A file damaged while nobody had it open passes the clean opening, which
// costs the same at any size; the day's work is refused before anything of
// it is written, and the file stays as it was.
TEST(FajlKompanije, DamageOfAClosedFileIsFoundBeforeTheFirstWrite) {
  QTemporaryDir uzorak;
  const QString ispravna = uzorak.filePath(QStringLiteral("uzorak.db"));
  ASSERT_EQ(str(napraviKompaniju(ispravna)), "");
  for (const char* tabela : {"Radnik", "Obracun"}) {
    for (const Ostecenje& o : ostecenja()) {
      SCOPED_TRACE(std::string(tabela) + ": " + o.opis);
      Kucica kuca;
      const QString baza = QDir(kuca.podaci()).filePath(QStringLiteral("firma.db"));
      ASSERT_TRUE(QFile::copy(ispravna, baza));
      qint64 velicina = 0;
      const qint64 strana = listTabele(baza, QString::fromLatin1(tabela), velicina);
      ASSERT_GT(strana, 1);
      {
        QFile f(baza);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite) && o.uradi(f, strana, velicina));
      }
      const QByteArray pre = test::procitajFajl(baza);
      kuca.zapamti(baza);
      ProzoriPokretanja prozori;
      prozori.splash = false;
      prozori.izborBaze = [] { return false; };
      ProveraFajla provera = ProveraFajla::Nikakva;
      ASSERT_TRUE(OtvoriBazuPokretanja(prozori)) << "a clean end: the opening reads the header and the catalogue";
      ASSERT_TRUE(gKonekcija && gKonekcija->isOpen());

      // The day's work: employees added and every line of the run changed, in one transaction.
      Transaction t(*gKonekcija);
      const bool upisano = gKonekcija->execute(QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Ime, Aktivan) "
                                                              "VALUES ('N001', 'Novi', 'Radnik', ?)"),
                                               {true}) &&
                           gKonekcija->execute(QStringLiteral("UPDATE Obracun SET Radnik = Radnik")) && t.commit();
      EXPECT_FALSE(upisano);
      EXPECT_TRUE(gKonekcija->lastErrorText().startsWith(QStringLiteral("Baza podataka je oštećena: ") +
                                                         QDir::toNativeSeparators(baza)))
          << str(gKonekcija->lastErrorText());
      t.rollback();
      // A write far from the damage is refused as well.
      EXPECT_FALSE(gKonekcija->execute(QStringLiteral("UPDATE Firma SET Telefon = '020 111'")));
      EXPECT_EQ(test::procitajFajl(baza), pre) << "nothing was written into the damaged file";

      Connection opet(konekcija(baza));
      ASSERT_TRUE(opet.open());
      EXPECT_TRUE(ProveriBazuKompanije(opet, &provera).startsWith(QStringLiteral("Baza podataka je oštećena")))
          << "an opening of a file found damaged is refused";
      const NalazStrana nalaz = ProveriStraneFajla(baza);
      EXPECT_EQ(nalaz.stanje, NalazStrana::Stanje::Ostecen) << str(nalaz.sqlite);
      EXPECT_FALSE(nalaz.sqlite.isEmpty()) << "SQLite's own words, for the log";
    }
  }
  EXPECT_EQ(ProveriStraneFajla(ispravna).stanje, NalazStrana::Stanje::Ispravan);
}

// ---------------------------------------------------------------------------
// Sessions in processes of their own, killed as a crash or a power cut kills.

// A session on the file in a child process, which opens it, says which check
// it made, and stays until it is killed; as another user of the computer when
// `korisnik` is not 0.
class Sesija {
 public:
  Sesija(const QString& fajl, uid_t korisnik = 0) {
    int cev[2];
    if (::pipe(cev) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
      ::close(cev[0]);
      if (korisnik != 0 && (::setgid(korisnik) != 0 || ::setuid(korisnik) != 0)) ::_exit(2);
      Connection c(konekcija(fajl));
      ProveraFajla provera = ProveraFajla::Nikakva;
      const bool otvorena = c.open() && ProveriBazuKompanije(c, &provera).isEmpty();
      const char odgovor = otvorena ? static_cast<char>('0' + static_cast<int>(provera)) : 'x';
      if (::write(cev[1], &odgovor, 1) != 1) ::_exit(3);
      for (;;) ::pause();
    }
    ::close(cev[1]);
    if (m_pid > 0 && ::read(cev[0], &m_odgovor, 1) != 1) m_odgovor = '?';
    ::close(cev[0]);
  }
  ~Sesija() { ubij(); }
  Sesija(const Sesija&) = delete;
  Sesija& operator=(const Sesija&) = delete;

  /// The check its opening made; nullopt when the opening failed.
  std::optional<ProveraFajla> provera() const {
    if (m_odgovor < '0' || m_odgovor > '2') return std::nullopt;
    return static_cast<ProveraFajla>(m_odgovor - '0');
  }
  void ubij() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }

 private:
  pid_t m_pid = -1;
  char m_odgovor = '?';
};

TEST(FajlKompanije, EveryUncleanEndIsNoticedWhileAnotherSessionKeepsTheFileOpen) {
  Kucica kuca;
  const QString baza = QDir(kuca.podaci()).filePath(QStringLiteral("firma.db"));
  {
    Connection c(konekcija(baza));
    ASSERT_TRUE(c.open(OpenMode::CreateIfMissing) && test::napraviPraznuKompaniju(c));
  }
  Sesija a(baza);
  Sesija b(baza);
  EXPECT_EQ(a.provera(), ProveraFajla::Ogranicena);
  EXPECT_EQ(b.provera(), ProveraFajla::Ogranicena) << "A is still at work";
  a.ubij();
  Sesija c(baza);
  EXPECT_EQ(c.provera(), ProveraFajla::Potpuna) << "A's crash, while B keeps the file open";
  Sesija d(baza);
  EXPECT_EQ(d.provera(), ProveraFajla::Ogranicena) << "C has checked after A";
  b.ubij();
  c.ubij();
  Sesija e(baza);
  EXPECT_EQ(e.provera(), ProveraFajla::Potpuna) << "B and C crashed; D is still at work";
}

// A session of another user of the computer leaves its mark with the
// file's own rights: whoever may open the file sees that it crashed.
TEST(FajlKompanije, ACrashOfAnotherUsersSessionIsNoticed) {
  if (::geteuid() != 0) GTEST_SKIP() << "sessions of other users need the rights to become them";
  Kucica kuca;
  const QString baza = QDir(kuca.podaci()).filePath(QStringLiteral("firma.db"));
  {
    Connection c(konekcija(baza));
    ASSERT_TRUE(c.open(OpenMode::CreateIfMissing) && test::napraviPraznuKompaniju(c));
  }
  // An office's shared folder: every user of the computer may work in it.
  ASSERT_EQ(::chmod(QFile::encodeName(kuca.putanja()).constData(), 0711), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(kuca.podaci()).constData(), 0777), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(baza).constData(), 0666), 0);
  constexpr uid_t kNiko = 65534;
  constexpr uid_t kDrugi = 1;
  Sesija prvi(baza, kNiko);
  ASSERT_EQ(prvi.provera(), ProveraFajla::Ogranicena);
  prvi.ubij();
  Sesija drugi(baza, kDrugi);
  EXPECT_EQ(drugi.provera(), ProveraFajla::Potpuna);
}

// ---------------------------------------------------------------------------
// Settings of the workstation that cannot be read: one question, and the
// office's users stay the office's.

TEST(FajlKompanije, GarbledWorkstationSettingsAskOnceAndChangeNothingUnlessChosen) {
  Kucica kuca;
  const QString ini = QDir(kuca.putanja()).filePath(QStringLiteral("vrklokal.ini"));
  const QByteArray izmesano("[OrsekBaza]\nPutBazePlata=\x81\x98\x90 /srv/plate\n");
  ASSERT_TRUE(test::upisiFajl(ini, izmesano));
  auto& prozori = gProzoriTemelja();
  const auto staroPitanje = prozori.pitanje;
  const auto vrati = qScopeGuard([&] { prozori.pitanje = staroPitanje; });
  QStringList pitanja;
  int odgovor = vbNo;
  prozori.pitanje = [&](const QString& tekst, int, const QString&, const QString&) {
    pitanja << tekst;
    return odgovor;
  };
  ProzoriPokretanja p;
  p.splash = false;
  int izbori = 0;
  p.izborBaze = [&] {
    ++izbori;
    return false;
  };
  const QStringList pre = QDir(kuca.putanja()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

  EXPECT_FALSE(Pokreni(p));
  ASSERT_EQ(pitanja.size(), 1);
  EXPECT_TRUE(pitanja.front().contains(ini)) << str(pitanja.front());
  EXPECT_TRUE(test::recordedMessages().empty()) << str(test::recordedMessages().front().text);
  EXPECT_EQ(izbori, 0);
  EXPECT_EQ(test::procitajFajl(ini), izmesano);
  EXPECT_EQ(QDir(kuca.putanja()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), pre)
      << "no users' database, no settings made";

  // Chosen knowingly: the file is kept aside and start-up goes on as on a new workstation.
  pitanja.clear();
  odgovor = vbYes;
  test::vratiGlobalePokretanja();
  EXPECT_FALSE(Pokreni(p));
  EXPECT_EQ(pitanja.size(), 1);
  EXPECT_EQ(test::procitajFajl(ini + QStringLiteral(".ostecen")), izmesano);
  EXPECT_EQ(izbori, 1) << "the database is chosen anew";
}

}  // namespace
}  // namespace orsek
