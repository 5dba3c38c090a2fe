#include "payments/MatricniVirman.h"

#include "VirmaniTestPomoc.h"
#include "foundation/Connection.h"
#include "payments/UpisVirmana.h"
#include "support/ModFajla.h"
#include "support/PunDisk.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

namespace orsek::test {
namespace {

class MatricniVirmanTest : public VirmaniNaBazi {
 protected:
  /// Orders of the amounts given; those named "-" are not marked.
  void nalozi(const std::vector<const char*>& iznosi) {
    UpisVirmana upis(db(), {QStringLiteral("Firma"), QStringLiteral("Bar"), QStringLiteral("510-1-11")});
    for (const char* iznos : iznosi) {
      NalogZaUpis n;
      n.iznos = *Money::parse(QString::fromLatin1(iznos[0] == '-' ? iznos + 1 : iznos));
      n.naziv = QString::fromLatin1(iznos);
      ASSERT_TRUE(upis.upisi(n));
      if (iznos[0] == '-') izvrsi(QStringLiteral("UPDATE Virman SET ok = ? WHERE naz1 = ?"), {false, n.naziv});
    }
    ASSERT_TRUE(m_rs.open(db(), QStringLiteral("SELECT * FROM Virman ORDER BY ID")));
  }

  IshodMatricne stampaj(RasporedMatricnog& r, const IzborMatricne& izbor, bool port = false,
                        std::function<bool()> papir = {}) {
    m_izlaz.clear();
    CiljUMemoriji cilj(m_izlaz, port);
    QString greska;
    const IshodMatricne ishod = StampajMatricni(m_rs, r, izbor, cilj, papir, greska);
    m_otvaranja = cilj.otvaranja;
    return ishod;
  }

  /// How many lines each printed order took before its first field (the
  /// payer's account line).
  QList<int> vodeci() const {
    QList<int> broj;
    int prazni = 0;
    for (const QByteArray& red : m_izlaz.split('\n')) {
      if (red.contains("510-1-11")) {
        broj << prazni;
        prazni = 0;
      } else if (red.trimmed().isEmpty() && red.size() <= 2) {
        ++prazni;
      } else {
        prazni = 0;
      }
    }
    return broj;
  }

  Recordset m_rs;
  QByteArray m_izlaz;
  int m_otvaranja = 0;
};

TEST_P(MatricniVirmanTest, LeadLinesPaperAndTheOneOrderChoice) {
  nalozi({"10", "-20", "30", "40"});
  RasporedMatricnog r;
  r.redPrvi = 3;
  r.redZadnji = 0;
  IzborMatricne neprekidni;
  neprekidni.velicinaVirmana = false;
  ASSERT_EQ(stampaj(r, neprekidni, true), IshodMatricne::Poslato);
  EXPECT_EQ(vodeci(), (QList<int>{3, 2, 1})) << "continuous paper: one lead line less per order";
  EXPECT_EQ(m_otvaranja, 4) << "a port is closed and opened again after every order";
  EXPECT_EQ(m_rs.position(), 0);

  // Single sheets: every order gets all its lead lines; Cancel at the paper stops there.
  IzborMatricne pojedinacni = neprekidni;
  pojedinacni.pojedinacni = true;
  int pitanja = 0;
  ASSERT_EQ(stampaj(r, pojedinacni, false, [&] { return ++pitanja < 2; }), IshodMatricne::Prekinuto);
  EXPECT_EQ(vodeci(), (QList<int>{3, 3}));
  EXPECT_EQ(m_rs.text(u"naz1"), QStringLiteral("30")) << "the window stays on the order where it stopped";

  // One order: the first marked one at or after the current row.
  m_rs.moveFirst();
  m_rs.moveNext();
  IzborMatricne jedan = neprekidni;
  jedan.jedanVirman = true;
  ASSERT_EQ(stampaj(r, jedan), IshodMatricne::Poslato);
  EXPECT_TRUE(m_izlaz.contains("=30,00=")) << m_izlaz.constData();
  EXPECT_FALSE(m_izlaz.contains("=40,00="));
  EXPECT_EQ(m_rs.position(), 1);

  // Single order-sized sheets end without trailing lines and without eject, for good.
  r.eject = true;
  r.redZadnji = 5;
  IzborMatricne velicina = pojedinacni;
  velicina.velicinaVirmana = true;
  stampaj(r, velicina, false, [] { return false; });
  EXPECT_EQ(r.redZadnji, 0);
  EXPECT_FALSE(r.eject);
}

TEST_P(MatricniVirmanTest, EpsonCodesOnlyOnTheFirstLeadLineAndFormFeedsOnEject) {
  nalozi({"10", "20"});
  RasporedMatricnog r;
  r.eject = r.bold = true;
  IzborMatricne izbor;
  izbor.velicinaVirmana = false;
  izbor.epson = true;
  ASSERT_EQ(stampaj(r, izbor), IshodMatricne::Poslato);
  EXPECT_TRUE(m_izlaz.startsWith(QByteArray("\x1b\x43\x18\x1b\x50\x1b\x78\x30\x1b\x45\r\n", 12)));
  EXPECT_EQ(m_izlaz.count("\x1b\x43"), 1);
  EXPECT_EQ(m_izlaz.count("\x0c\r\n"), 2);

  // Without an Epson printer no codes; with no lead line never.
  izbor.epson = false;
  stampaj(r, izbor);
  EXPECT_FALSE(m_izlaz.contains('\x1b'));
  r.redPrvi = 0;
  izbor.epson = true;
  m_rs.moveFirst();
  stampaj(r, izbor);
  EXPECT_FALSE(m_izlaz.contains('\x1b'));
}

TEST_P(MatricniVirmanTest, NoMarkedOrderWritesNothingAndAForeignLetterIsReported) {
  nalozi({"-10"});
  RasporedMatricnog r;
  EXPECT_EQ(stampaj(r, {}), IshodMatricne::Poslato);
  EXPECT_TRUE(m_izlaz.isEmpty());

  izvrsi(QStringLiteral("UPDATE Virman SET ok = ?, naz1 = ?"), {true, QStringLiteral("Жарко")});
  ASSERT_TRUE(m_rs.open(db(), QStringLiteral("SELECT * FROM Virman")));
  EXPECT_EQ(stampaj(r, {}), IshodMatricne::Greska);
}

// "Virmani.txt" is written whole or not at all: a print killed after its
// first order, or one that meets a full disk, leaves the earlier file as it
// was and says why; a print that ends writes every order.
TEST_P(MatricniVirmanTest, TheTextFileIsWrittenWholeOrNotAtAll) {
  nalozi({"10", "20", "30"});
  QTemporaryDir dir;
  const QString fajl = dir.filePath(QStringLiteral("Virmani.txt"));
  const QByteArray staro("earlier print\r\n");
  UpisiFajl(fajl, staro);
  RasporedMatricnog r;
  IzborMatricne pojedinacni;
  pojedinacni.pojedinacni = true;
  pojedinacni.velicinaVirmana = false;

  // The program killed while it waits for the second sheet.
  const pid_t dete = ::fork();
  ASSERT_GE(dete, 0);
  if (dete == 0) {
    const auto cilj = CiljFajl(fajl, false);
    QString greska;
    StampajMatricni(
        m_rs, r, pojedinacni, *cilj, [] { return ::raise(SIGKILL) != 0; }, greska);
    ::_exit(1);
  }
  int stanje = 0;
  ASSERT_EQ(::waitpid(dete, &stanje, 0), dete);
  ASSERT_TRUE(WIFSIGNALED(stanje));
  EXPECT_EQ(ProcitajFajl(fajl), staro);

  {
    PunDisk disk;
    ORSEK_PUN_DISK(disk);
    const QString naDisku = disk.putanja(QStringLiteral("Virmani.txt"));
    UpisiFajl(naDisku, staro);
    disk.napuni();
    const auto cilj = CiljFajl(naDisku, false);
    QString greska;
    m_rs.moveFirst();
    EXPECT_EQ(StampajMatricni(m_rs, r, {}, *cilj, {}, greska), IshodMatricne::Greska);
    EXPECT_EQ(greska, QStringLiteral("nema prostora na disku"));
    EXPECT_EQ(ProcitajFajl(naDisku), staro);
    EXPECT_EQ(disk.imena(), QStringList{QStringLiteral("Virmani.txt")});
  }

  const auto cilj = CiljFajl(fajl, false);
  QString greska;
  m_rs.moveFirst();
  ASSERT_EQ(StampajMatricni(m_rs, r, {}, *cilj, {}, greska), IshodMatricne::Poslato);
  const QByteArray novo = ProcitajFajl(fajl);
  EXPECT_TRUE(novo.contains("=10,00=") && novo.contains("=30,00=")) << novo.constData();
  EXPECT_EQ(modFajla(fajl), mode_t(0600));
}

// A printer port is written only when it exists as a character device: a
// missing port, or a plain file where the port should be, is an error that
// names it, and nothing is made or cut in its place.
TEST_P(MatricniVirmanTest, APortIsWrittenOnlyWhenItExistsAsADevice) {
  nalozi({"10", "20"});
  QTemporaryDir dir;
  const QString nema = dir.filePath(QStringLiteral("lp0"));
  const QString fajl = dir.filePath(QStringLiteral("lp1"));
  const QByteArray staro("not a printer\r\n");
  UpisiFajl(fajl, staro);
  struct Slucaj {
    QString port;
    IshodMatricne ishod;
  };
  for (const Slucaj& s : {Slucaj{nema, IshodMatricne::NijeOtvoren}, Slucaj{fajl, IshodMatricne::NijeOtvoren},
                          Slucaj{QStringLiteral("/dev/null"), IshodMatricne::Poslato}}) {
    SCOPED_TRACE(s.port.toStdString());
    RasporedMatricnog r;
    IzborMatricne pojedinacni;
    pojedinacni.pojedinacni = true;
    pojedinacni.velicinaVirmana = false;
    const auto cilj = CiljFajl(s.port, true);
    QString greska;
    m_rs.moveFirst();
    EXPECT_EQ(StampajMatricni(
                  m_rs, r, pojedinacni, *cilj, [] { return true; }, greska),
              s.ishod);
    if (s.ishod != IshodMatricne::Poslato) {
      EXPECT_TRUE(greska.contains(s.port)) << greska.toStdString();
    }
  }
  EXPECT_FALSE(QFileInfo::exists(nema));
  EXPECT_EQ(ProcitajFajl(fajl), staro);
}

ORSEK_ON_EVERY_DATABASE(MatricniVirmanTest);

}  // namespace
}  // namespace orsek::test
