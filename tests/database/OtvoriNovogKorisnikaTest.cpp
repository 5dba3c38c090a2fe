/*
 * Follows a new company's database from the typed name to the opened file. The name is first
 * checked and turned into a file name, then the blank database is copied under it, and the copy is
 * opened as the working database. The fixture sets up a throwaway data folder with plata.db open,
 * points the program's globals at it, feeds names to the input boxes and keeps the messages. Tests
 * swap the hooks in m_susedi to make a step fail or to count it. The closing suite does the same
 * against a server, where a database is created and then prepared by a callback.
 */
#include "database/PraznaBaza.h"
#include "database/prozori/OdrzavanjeBaza.h"
#include "database/prozori/OtvaranjeNovogKorisnika.h"
#include "database/prozori/OtvoriBazuPlata.h"
#include "database/prozori/frmOtvoriPl.h"
#include "support/DatabaseTest.h"
#include "support/ModalWindow.h"
#include "support/SkriptaPitanja.h"
#include "support/TestEnvironment.h"

#include "foundation/Globals.h"
#include "foundation/Paths.h"
#include "foundation/Poruka.h"
#include "foundation/Settings.h"
#include "foundation/SqlDialect.h"
#include "support/BezPitanja.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>

namespace orsek {
namespace {

// UTF-8 text lets gtest print readable values and lets the expectations be plain literals, letters
// such as Š included.
std::string str(const QString& tekst) {
  return tekst.toStdString();
}

// The blank database of these tests: the program's blank database with one
// table more, so that a copy shows where it came from.
bool napraviProbnuPraznu(const QString& putanja) {
  // CreateIfMissing is needed because the file does not exist yet; the steps are chained, so a
  // failed one stops the rest and the caller's ASSERT sees false.
  Connection c(QStringLiteral("Provider=SQLite;Data Source=") + putanja);
  return c.open(OpenMode::CreateIfMissing) && NapraviPraznuBazu(c, test::BezPitanja()) &&
         c.execute(QStringLiteral("CREATE TABLE Blanko (Ime VARCHAR(20))"));
}

// Fingerprint of the whole file, used to show that a copy is exact or that a file was left alone.
// A file that cannot be opened gives an empty array, which differs from the 32 bytes of a real
// digest, even that of an empty file.
QByteArray otisak(const QString& putanja) {
  QFile f(putanja);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The files of a folder, hidden ones included (a left-over temporary copy shows here).
QStringList fajlovi(const QString& folder) {
  // Sorting by name is case-sensitive, so capitals come first: "PlataBlanko.db" stands before
  // "plata.db" in the joined lists that the tests compare.
  QStringList f = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  return f;
}

// A company file name is trimmed, refused if it could leave the folder or be misread, and given
// the .db ending once.
TEST(ProveriImeNoveBaze, NazivFajla) {
  // naziv is just the label printed when a row fails; fajl is the expected file name, empty for a
  // refused input.
  struct Slucaj {
    const char* naziv;
    QString ime;
    ImeNoveBaze stanje;
    const char* fajl;
  };
  // An ending in any letter case is replaced by the small one, so "X.DB" gives "X.db", while
  // "Firma d.o.o" does not end in .db and becomes "Firma d.o.o.db". The row with the zero
  // character passes its length, 3, because without it fromUtf16 would stop at the zero and test
  // plain "a". The U+202E row is refused because that character reverses how the following text is
  // displayed.
  const Slucaj slucajevi[] = {
      {"obican", QStringLiteral("Firma"), ImeNoveBaze::Ispravno, "Firma.db"},
      {"razmaci okolo", QStringLiteral("  Firma Doo "), ImeNoveBaze::Ispravno, "Firma Doo.db"},
      {"slova nasa", QStringLiteral("Šćepan Žižić"), ImeNoveBaze::Ispravno, "Šćepan Žižić.db"},
      {"nastavak se ne dodaje dvaput", QStringLiteral("x.db"), ImeNoveBaze::Ispravno, "x.db"},
      {"nastavak velikim slovima", QStringLiteral("X.DB"), ImeNoveBaze::Ispravno, "X.db"},
      {"tacka u nazivu", QStringLiteral("Firma d.o.o"), ImeNoveBaze::Ispravno, "Firma d.o.o.db"},
      {"prazno", QString(), ImeNoveBaze::Prazno, ""},
      {"samo razmaci", QStringLiteral("   "), ImeNoveBaze::Prazno, ""},
      {"kosa crta", QStringLiteral("a/b"), ImeNoveBaze::Nedozvoljeno, ""},
      {"obrnuta kosa crta", QStringLiteral("a\\b"), ImeNoveBaze::Nedozvoljeno, ""},
      {"apsolutna putanja", QStringLiteral("/etc/passwd"), ImeNoveBaze::Nedozvoljeno, ""},
      {"dve tacke", QStringLiteral(".."), ImeNoveBaze::Nedozvoljeno, ""},
      {"dve tacke u nazivu", QStringLiteral("a..b"), ImeNoveBaze::Nedozvoljeno, ""},
      {"skriveni fajl", QStringLiteral(".firma"), ImeNoveBaze::Nedozvoljeno, ""},
      {"samo nastavak", QStringLiteral(".db"), ImeNoveBaze::Nedozvoljeno, ""},
      {"tab", QStringLiteral("a\tb"), ImeNoveBaze::Nedozvoljeno, ""},
      {"novi red", QStringLiteral("a\nb"), ImeNoveBaze::Nedozvoljeno, ""},
      {"nula", QString::fromUtf16(u"a\u0000b", 3), ImeNoveBaze::Nedozvoljeno, ""},
      {"DEL", QStringLiteral("a\x7f"), ImeNoveBaze::Nedozvoljeno, ""},
      {"okretanje smera", QString::fromUtf16(u"a\u202Eb"), ImeNoveBaze::Nedozvoljeno, ""},
  };
  for (const Slucaj& s : slucajevi) {
    const ProveraImenaBaze p = ProveriImeNoveBaze(s.ime);
    EXPECT_EQ(p.stanje, s.stanje) << s.naziv;
    // A refused name must come back empty, so a caller cannot go on to use a half-corrected one.
    EXPECT_EQ(str(p.ime), s.fajl) << s.naziv;
  }
}

// With true as the second argument the name is for a server database: it gets no .db ending and
// must look like a plain identifier. Outer spaces are still trimmed before the check, so " firma_2
// " passes and "firma 2" does not.
TEST(ProveriImeNoveBaze, NazivBazeNaServeru) {
  EXPECT_EQ(str(ProveriImeNoveBaze(QStringLiteral(" firma_2 "), true).ime), "firma_2");
  for (const char* los : {"firma 2", "2firma", "x;drop", "a\"b", "nova.db", "a/b"})
    EXPECT_EQ(ProveriImeNoveBaze(QLatin1String(los), true).stanje, ImeNoveBaze::Nedozvoljeno) << los;
  EXPECT_EQ(ProveriImeNoveBaze(QStringLiteral(" "), true).stanje, ImeNoveBaze::Prazno);
}

// Three copies in turn: onto an existing file, from a missing source, and a good one. The last
// listing then covers what all three left in the folder.
TEST(KopirajPraznuBazu, NePostojecuMetuNeZamenjujeINeOstavljaOstatke) {
  QTemporaryDir dir;
  const QString izvor = dir.filePath(QStringLiteral("PlataBlanko.db"));
  ASSERT_TRUE(napraviProbnuPraznu(izvor));
  const QString postojeca = dir.filePath(QStringLiteral("Firma.db"));
  {
    // The inner scope closes the file, so its text is on disk before the copy is tried.
    QFile f(postojeca);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("podaci firme");
  }

  IshodNoveBaze i = KopirajPraznuBazu(izvor, postojeca);
  EXPECT_FALSE(i.uspeh);
  // postoji tells a name already taken from other failures, which lets the caller ask for another
  // name.
  EXPECT_TRUE(i.postoji);
  QFile f(postojeca);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("podaci firme"));

  // A missing source is a failure with a description but without postoji, since the target name is
  // free.
  i = KopirajPraznuBazu(dir.filePath(QStringLiteral("nema.db")), dir.filePath(QStringLiteral("Nova.db")));
  EXPECT_FALSE(i.uspeh);
  EXPECT_FALSE(i.postoji);
  EXPECT_FALSE(i.opis.isEmpty());

  i = KopirajPraznuBazu(izvor, dir.filePath(QStringLiteral("Nova.db")));
  EXPECT_TRUE(i.uspeh) << str(i.opis);
  EXPECT_EQ(otisak(dir.filePath(QStringLiteral("Nova.db"))), otisak(izvor));
  // An exact list, so a stray temporary file or a created "nema.db" would fail it.
  EXPECT_EQ(str(fajlovi(dir.path()).join(u',')), "Firma.db,Nova.db,PlataBlanko.db");
}

// A data folder with the company "plata" open as the working database; the
// questions answered from a list, the messages kept.
class OtvoriNovogKorisnikaTest : public ::testing::Test {
 protected:
  // The order matters: the globals are reset before the new folder is set, and plata.db must exist
  // before the connection opens it, since open() is called here without CreateIfMissing.
  void SetUp() override {
    UgradiProzoreBaza();
    // Kept so that TearDown can put the caller's value back; during the test the program's home is
    // the temporary folder.
    m_staraKuca = qgetenv("ORSEK_HOME");
    qputenv("ORSEK_HOME", m_kuca.path().toUtf8());
    vrati();
    m_podaci = m_kuca.filePath(QStringLiteral("podaci"));
    ASSERT_TRUE(QDir().mkpath(m_podaci));
    gPutBaze = m_podaci;
    ASSERT_TRUE(napraviProbnuPraznu(fajl("plata.db")));
    gImeBaze = fajl("plata.db");
    gKonekcija = std::make_unique<Connection>(QStringLiteral("Provider=SQLite;Data Source=") + gImeBaze);
    ASSERT_TRUE(gKonekcija->open());
    // Taken once the database is made and open, so a later comparison shows changes by the
    // operation and not by this setup.
    m_otisakPlate = otisak(fajl("plata.db"));

    // Every input box asks for the new company's database name.
    m_pitanjaKorisnika.naSvako([](const test::Izreceno& i) {
      if (i.vrsta != test::Izreceno::Vrsta::Unos) return;
      EXPECT_EQ(str(i.tekst), "Unesite naziv baze podataka nove firme");
      EXPECT_EQ(str(i.naslov), "Nova firma");
    });
    // The blank's path lies in the test folder, and the file does not exist at first; a test that
    // needs it beforehand makes it itself.
    m_susedi.putanjaPrazneBaze = [this] { return fajl("PlataBlanko.db"); };
    // The counter goes up before the refusal is looked at, so a failed attempt counts too. With
    // m_praznaSeMozeNapraviti false no file is made and the operation gets false.
    m_susedi.napraviPlataBlanko = [this] {
      ++m_pravljenjaPrazne;
      return m_praznaSeMozeNapraviti && napraviProbnuPraznu(fajl("PlataBlanko.db"));
    };
  }
  void TearDown() override {
    // The connection is closed here, before the fixture's members are destroyed and the temporary
    // folder is removed with the database in it.
    vrati();
    qputenv("ORSEK_HOME", m_staraKuca);
  }

  // Called from both SetUp and TearDown, so a test neither inherits a connection, paths or
  // recorded messages nor passes its own on.
  static void vrati() {
    ZatvoriKonekciju(gKonekcija);
    gImeBaze.clear();
    gPutBaze.clear();
    gKonekcijaString.clear();
    gTipKonekcije = 1;
    test::clearRecordedMessages();
  }

  QString fajl(const char* ime) const { return QDir(m_podaci).filePath(QLatin1String(ime)); }

  // The database the working connection is on, by its file.
  std::string radnaBaza() const {
    // The text in brackets cannot match an expected file name, so a closed connection shows up
    // plainly in the failure.
    if (!gKonekcija || !gKonekcija->isOpen()) return "(zatvorena)";
    // Read from the connection itself and not from gImeBaze; the tests check both, because a
    // failed opening could leave the two in disagreement.
    return str(QFileInfo(ConnectionString(gKonekcija->connectionString()).dataSource()).fileName());
  }

  // Declared first, so it is destroyed last, after the members that work with files inside it.
  QTemporaryDir m_kuca;
  QByteArray m_staraKuca;
  QString m_podaci;
  QByteArray m_otisakPlate;
  /// The messages shown: "text|style|title" of each.
  QStringList poruke() const {
    QStringList p;
    for (const test::Izreceno& i : m_pitanjaKorisnika.pitanja())
      p << QStringLiteral("%1|%2|%3").arg(i.tekst).arg(i.stil).arg(i.naslov);
    return p;
  }

  /// What the operation asks of the user, answered here: the names typed,
  /// in turn (cancelled when none is left), every message acknowledged; the
  /// database chooser is the program's own.
  test::SkriptaPitanja m_pitanjaKorisnika =
      test::SkriptaPitanja({}, {}, vbOK).izborBaze([this](const QString& folder, bool imenovana) {
        // The lambda names the member that is just being initialised. That works because it runs
        // later, when the chooser is asked for, and then finds the finished object through this.
        return IzborBazePlata(folder, imenovana, m_pitanjaKorisnika);
      });
  SusediNovogKorisnika m_susedi;  /// the blank database and the opening, standing in for the program's
  int m_pravljenjaPrazne = 0;
  // Set to false by a test that wants the making of the blank to fail.
  bool m_praznaSeMozeNapraviti = true;
};

// The whole path with the program's own chooser: otvoriBazu is not replaced here, so the new file
// has to be picked and opened through the window.
TEST_F(OtvoriNovogKorisnikaTest, NovaBazaJeKopijaPrazneIOtvaraSeKaoRadna) {
  // The ending is typed already and must not be doubled. The answer for the window is also
  // registered before the operation starts, since a modal window would otherwise wait with nobody
  // to press its button.
  m_pitanjaKorisnika.unosi({QStringLiteral("Nova Firma.db")});
  // The chooser comes up with the new database selected; "Otvori" opens it.
  test::whenModalShown<frmOtvoriPl>([](frmOtvoriPl& p) {
    const auto izabrane = p.findChild<QListWidget*>(QStringLiteral("List1"))->selectedItems();
    ASSERT_EQ(izabrane.size(), 1);
    EXPECT_EQ(str(izabrane.front()->text()), "Nova Firma.db");
    p.findChild<QPushButton*>(QStringLiteral("cmdDugme0"))->click();
  });
  OtvoriNovogKorisnika(m_pitanjaKorisnika, m_susedi);

  // The blank was made first, since it was missing; the copy is whole and
  // nothing is left beside it but the mark of this session, which has it open.
  EXPECT_EQ(m_pravljenjaPrazne, 1);
  EXPECT_EQ(otisak(fajl("Nova Firma.db")), otisak(fajl("PlataBlanko.db")));
  // The session mark ends in six characters that differ from run to run, so it is matched by
  // pattern, counted and taken out; what remains can then be compared exactly.
  QStringList ostalo = fajlovi(m_podaci);
  const QStringList oznake =
      ostalo.filter(QRegularExpression(QStringLiteral("^Nova Firma\\.db\\.sesija\\.[A-Za-z0-9]{6}$")));
  EXPECT_EQ(oznake.size(), 1) << str(ostalo.join(u','));
  for (const QString& oznaka : oznake) ostalo.removeAll(oznaka);
  EXPECT_EQ(str(ostalo.join(u',')), "Nova Firma.db,PlataBlanko.db,plata.db");
  EXPECT_EQ(str(poruke().join(u'/')), "Baza podataka nove firme je napravljena.|64|" + str(programTitle()));
  EXPECT_EQ(radnaBaza(), "Nova Firma.db");
  EXPECT_EQ(str(gImeBaze), str(fajl("Nova Firma.db")));
  // The extra table shows that the open connection really reads the copied blank.
  EXPECT_TRUE(PostojiTabela(QStringLiteral("Blanko"), gKonekcija.get()));
  EXPECT_EQ(otisak(fajl("plata.db")), m_otisakPlate);
}

// A workstation whose settings name a server makes its companies there: with
// no connection to it, the chooser's "Novi" says so and makes nothing, asks
// no name and leaves the data folder as it was. A company file open now
// keeps its neighbours in the data folder.
TEST_F(OtvoriNovogKorisnikaTest, RadnaStanicaServeraBezVezeNistaNePravi) {
  // The address is on the local machine, where the test counts on no server answering, so the
  // attempt fails without any outside network.
  LokalIni(QStringLiteral("WRITE"), QStringLiteral("OrsekBaza"), QStringLiteral("KonekcijaOrsek"),
           QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1,1;Initial Catalog="));
  // The same settings give two answers: with plata.db open new companies stay files, and once it
  // is closed the server named in the settings decides.
  EXPECT_FALSE(NoveFirmeNaServeru()) << "the company file open now";
  ZatvoriKonekciju(gKonekcija);
  EXPECT_TRUE(NoveFirmeNaServeru());
  const QStringList pre = fajlovi(m_podaci);
  // A name stands ready, so if the box were shown the operation would go on with "Nova" and not
  // pass for a cancelled one.
  m_pitanjaKorisnika.unosi({QStringLiteral("Nova")});
  EXPECT_EQ(NapraviNovogKorisnika(m_pitanjaKorisnika, m_susedi), std::nullopt);
  EXPECT_EQ(m_pitanjaKorisnika.broj(test::Izreceno::Vrsta::Unos), 0);
  ASSERT_EQ(poruke().size(), 1);
  EXPECT_TRUE(poruke().front().startsWith(QString::fromUtf8(kNemaVezeZaNovuFirmu))) << str(poruke().front());
  EXPECT_EQ(fajlovi(m_podaci), pre);
  EXPECT_EQ(m_pravljenjaPrazne, 0);
}

// Four refused names and then a good one in a single run; after each refusal the box comes up
// again.
TEST_F(OtvoriNovogKorisnikaTest, ZauzetIliLosNazivSeOdbijaIPitaPonovo) {
  ASSERT_TRUE(napraviProbnuPraznu(fajl("PlataBlanko.db")));
  // A name that fits the file system, but not with the files kept beside a company's file.
  const QString predugacak = QString(250, u'd');
  // "plata" and "plata.db" lead to the same file. The long name makes 250 + 3 = 253 characters,
  // within the usual limit of 255, but a session mark such as ".sesija.ABC123" adds 14 and gives
  // 267, which is over it.
  m_pitanjaKorisnika.unosi({QStringLiteral("plata"), QStringLiteral("../van"), QStringLiteral("plata.db"), predugacak,
                            QStringLiteral("Druga")});
  int otvaranja = 0;
  // Replaces the chooser and the opening, so the test needs no window and can count the calls;
  // true reports a successful opening.
  m_susedi.otvoriBazu = [&otvaranja] {
    ++otvaranja;
    return true;
  };
  OtvoriNovogKorisnika(m_pitanjaKorisnika, m_susedi);

  EXPECT_EQ(m_pitanjaKorisnika.broj(test::Izreceno::Vrsta::Unos), 5);
  ASSERT_EQ(poruke().size(), 5) << str(poruke().join(u'/'));
  EXPECT_EQ(str(poruke()[0]), "Baza podataka plata.db već postoji. Unesite drugi naziv.|48|Nova firma");
  EXPECT_TRUE(poruke()[1].startsWith(QString::fromUtf8("Naziv baze podataka ne sme sadržati"))) << str(poruke()[1]);
  // Equal to the first message, since the ending is settled before the folder is searched for the
  // name.
  EXPECT_EQ(poruke()[2], poruke()[0]);
  EXPECT_EQ(str(poruke()[3]),
            "Novi korisnik nije otvoren: naziv fajla ili foldera je predugačak. Unesite kraći naziv.|48|"
            "Nova firma");
  EXPECT_EQ(str(poruke()[4]), "Baza podataka nove firme je napravljena.|64|" + str(programTitle()));
  EXPECT_EQ(otvaranja, 1);
  EXPECT_EQ(str(gImeBaze), str(fajl("Druga.db")));
  EXPECT_EQ(otisak(fajl("plata.db")), m_otisakPlate);
  // "../van" taken literally from the data folder would have landed here, one level up.
  EXPECT_FALSE(QFileInfo::exists(m_kuca.filePath(QStringLiteral("van.db"))));
  // Looking for the first 200 characters also catches a temporary file that carries the long name
  // with something added or its end cut off.
  for (const QString& ime : fajlovi(m_podaci))
    EXPECT_FALSE(ime.contains(predugacak.left(200))) << "nothing of the long name is left: " << str(ime);
  // The blank was there from the start, so the operation had no reason to make it.
  EXPECT_EQ(m_pravljenjaPrazne, 0);
}

// However the operation ends early, the working database, its name and the folder must be as
// before.
TEST_F(OtvoriNovogKorisnikaTest, OdustajanjeIGreskeNistaNeMenjaju) {
  struct Slucaj {
    const char* naziv;
    // Names typed in turn; when they run out the next box is cancelled, so an empty list means
    // cancelling at once.
    std::deque<QString> odgovori;
    bool praznaSeMozeNapraviti;
    const char* poruka;  // the start of the one message shown, or empty
  };
  // The third case shows the order: "a/b" is refused with a message, the box returns, and the
  // cancel adds no second message. In the last case the name is good and the failure comes from
  // making the blank.
  const Slucaj slucajevi[] = {
      {"odustao", {}, true, ""},
      {"samo razmaci", {QStringLiteral("  ")}, true, ""},
      {"los naziv pa odustao", {QStringLiteral("a/b")}, true, "Naziv baze podataka ne sme"},
      {"prazna baza se ne moze napraviti",
       {QStringLiteral("Nova")},
       false,
       "Greska kod otvaranja novog korisnika 2\nPrazna baza podataka nije napravljena: "},
  };
  int otvaranja = 0;
  m_susedi.otvoriBazu = [&otvaranja] {
    ++otvaranja;
    return true;
  };
  for (const Slucaj& s : slucajevi) {
    m_pitanjaKorisnika.unosi(s.odgovori);
    m_praznaSeMozeNapraviti = s.praznaSeMozeNapraviti;
    // Drops the messages of the previous case, so the count below belongs to this one; the names
    // just queued stay.
    m_pitanjaKorisnika.zaboravi();
    OtvoriNovogKorisnika(m_pitanjaKorisnika, m_susedi);
    EXPECT_EQ(otvaranja, 0) << s.naziv;
    EXPECT_EQ(str(gImeBaze), str(fajl("plata.db"))) << s.naziv;
    EXPECT_EQ(radnaBaza(), "plata.db") << s.naziv;
    // PlataBlanko.db is absent even after a cancel with a blank that could be made, so the blank
    // is not made before a name is accepted.
    EXPECT_EQ(str(fajlovi(m_podaci).join(u',')), "plata.db") << s.naziv;
    if (*s.poruka == '\0') {
      EXPECT_TRUE(poruke().isEmpty()) << s.naziv << ": " << str(poruke().join(u'/'));
    } else {
      ASSERT_EQ(poruke().size(), 1) << s.naziv;
      EXPECT_TRUE(poruke().front().startsWith(QString::fromUtf8(s.poruka))) << s.naziv << ": " << str(poruke().front());
    }
  }
  // The failed copy's message has no title of its own.
  EXPECT_TRUE(poruke().front().endsWith(QLatin1String("|64|"))) << str(poruke().front());
}

// A failed opening does not undo the new file, but gImeBaze must go back to plata.db together with
// the connection.
TEST_F(OtvoriNovogKorisnikaTest, NeotvorenaNovaBazaOstavljaRadnuIImeKakvaSuBila) {
  ASSERT_TRUE(napraviProbnuPraznu(fajl("PlataBlanko.db")));
  m_pitanjaKorisnika.unosi({QStringLiteral("Nova")});
  m_susedi.otvoriBazu = [] { return false; };
  OtvoriNovogKorisnika(m_pitanjaKorisnika, m_susedi);
  // The file is made and said so; the working database and its name are the old ones.
  EXPECT_TRUE(QFileInfo::exists(fajl("Nova.db")));
  EXPECT_EQ(str(poruke().join(u'/')), "Baza podataka nove firme je napravljena.|64|" + str(programTitle()));
  EXPECT_EQ(str(gImeBaze), str(fajl("plata.db")));
  EXPECT_EQ(radnaBaza(), "plata.db");
}

// Server databases: made empty and prepared, never replacing one, dropped
// again when the preparing fails.
class NapraviBazuNaServeruTest : public test::DatabaseTest {};

// One server database goes through creation, a second attempt under the same name, and removal;
// another name then goes through a failed preparation.
TEST_P(NapraviBazuNaServeruTest, PripremljenaPostojecaIPropala) {
  // The process number keeps runs going on at the same time on one server from meeting under one
  // name.
  const QString ime = QStringLiteral("NovaFirma_%1").arg(QCoreApplication::applicationPid());
  auto pripremi = [](Connection& c) { return c.execute(QStringLiteral("CREATE TABLE Blanko (Ime VARCHAR(20))")); };

  IshodNoveBaze i = NapraviBazuNaServeru(db(), ime, pripremi);
  ASSERT_TRUE(i.uspeh) << str(i.opis);
  ConnectionString cs(connectionString());
  // Only the database name changes; server and login stay those of the test connection.
  cs.setValue(QStringLiteral("Initial Catalog"), ime);
  {
    // The scope closes this connection, which the DROP DATABASE below needs: PostgreSQL refuses to
    // drop a database that someone is connected to.
    Connection nova(cs.toString());
    ASSERT_TRUE(nova.open()) << str(nova.lastErrorText());
    EXPECT_TRUE(PostojiTabela(QStringLiteral("Blanko"), &nova));
    ASSERT_TRUE(nova.execute(QStringLiteral("INSERT INTO Blanko VALUES ('podatak')")));
  }

  // The callback would succeed, so the refusal can come only from the name being taken; the row
  // read below shows that the first database is still the same one.
  i = NapraviBazuNaServeru(db(), ime, [](Connection&) { return true; });
  EXPECT_FALSE(i.uspeh);
  EXPECT_TRUE(i.postoji);
  {
    Connection nova(cs.toString());
    ASSERT_TRUE(nova.open());
    EXPECT_EQ(str(nova.scalar(QStringLiteral("SELECT Ime FROM Blanko")).value_or(QVariant()).toString()), "podatak");
  }
  // Quoted because PostgreSQL turns unquoted names into small letters and would look for
  // "novafirma_…".
  ASSERT_TRUE(db().execute(QStringLiteral("DROP DATABASE \"%1\"").arg(ime)));

  const QString propala = ime + QStringLiteral("_p");
  i = NapraviBazuNaServeru(db(), propala, [](Connection&) { return false; });
  EXPECT_FALSE(i.uspeh);
  EXPECT_FALSE(i.postoji);
  // A query without a row may give no value or an invalid one; value_or turns both into an invalid
  // QVariant, so one check covers them.
  EXPECT_FALSE(db().scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {propala})
                   .value_or(QVariant())
                   .isValid());
}

// Just the server kind, since a file database is made by copying and has no CREATE DATABASE.
INSTANTIATE_TEST_SUITE_P(Db, NapraviBazuNaServeruTest, ::testing::Values(DbKind::Server), test::kindName);

}  // namespace
}  // namespace orsek
