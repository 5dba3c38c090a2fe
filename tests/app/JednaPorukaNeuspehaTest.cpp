// A failure the program meets in a command of the main window is told once,
// in its own sentence of what happened and what to do: never twice in a row,
// never in the error report meant for the program's own faults, never with
// an error number.
#include "GlavniProzorTestPomoc.h"
#include "ProcitanePoruke.h"
#include "foundation/ConnectionString.h"
#include "foundation/StrazaUpisa.h"
#include "support/NeispravneBaze.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>

namespace orsek::test {
namespace {

/// A command of the main window started as the user starts it, its questions
/// answered so that it goes as far as it can.
struct KomandaProzora {
  const char* opis;
  std::function<void(KomandeProzora&, SkriptaProzora&)> pokreni;
};

class JednaPorukaNaOstecenojBazi : public KomandeProzora {
 public:
  void komandaMenija(const char* natpis) { komanda(natpis); }

 protected:
  /// A company of its own in file `fajl` (a damaged file stays damaged):
  /// three employees and a run of May 2024, on an open connection.
  void firmaUFajlu(const QString& fajl) {
    m_prozor.reset();
    gKonekcija.reset();
    m_connection = std::make_unique<Connection>(veza(fajl));
    ASSERT_TRUE(m_connection->open(OpenMode::CreateIfMissing));
    ASSERT_TRUE(NapraviPraznuBazu(*m_connection, BezPitanja())) << m_connection->lastErrorText().toStdString();
    m_sledeci = 1;
    radnici(3);
    obracun(zaglavlje(1, "2024", "05"));
    m_connectionString = veza(fajl);
  }

  /// Damages table `tabela` of `fajl` while nobody has it open (no page of
  /// it is held in memory), and opens it again.
  void ostetiZatvorenu(const QString& fajl, const char* tabela) {
    m_connection->close();
    ASSERT_TRUE(ostetiTabelu(fajl, QString::fromLatin1(tabela)));
    m_connection = std::make_unique<Connection>(veza(fajl));
    ASSERT_TRUE(m_connection->open());
  }

 private:
  static QString veza(const QString& fajl) { return QStringLiteral("Provider=SQLite;Data Source=") + fajl; }
};

const std::vector<KomandaProzora>& komandeNaOstecenoj() {
  static const std::vector<KomandaProzora> komande = {
      {"payment orders",
       [](KomandeProzora& k, SkriptaProzora& p) {
         p.odgovoriNa(QStringLiteral("Upis obracuna u virmane"), vbYes);
         p.odgovoriNa(QStringLiteral("Virmani zbirno"), vbYes);
         static_cast<JednaPorukaNaOstecenojBazi&>(k).komandaMenija("&2. Virmani");
       }},
      {"the close of the run",
       [](KomandeProzora& k, SkriptaProzora&) {
         static_cast<JednaPorukaNaOstecenojBazi&>(k).komandaMenija("&2. Zakljuci obracun");
       }},
      {"a new run",
       [](KomandeProzora& k, SkriptaProzora&) {
         auto& prozor = static_cast<JednaPorukaNaOstecenojBazi&>(k);
         prozor.komandaMenija("&1. Novi Obracun");
         prozor.komandaMenija("&1. Novi Obracun");
       }},
  };
  return komande;
}

// A damaged company file, found either by the check of its pages while the
// window shows a run or by the command's own read of a damaged page (a table
// the window has not read yet, as a failing disk leaves it): each command
// that writes says so once, in the sentence of a damaged file that names
// the repair and the backup, and writes nothing.
TEST_P(JednaPorukaNaOstecenojBazi, EachCommandTellsTheDamagedFileOnceInItsSentence) {
  struct Ostecenje {
    const char* tabela;
    bool provera;  ///< the check of the pages has found it before the command
  };
  const Ostecenje ostecenja[] = {
      {"Radnik", true}, {"Rekap", false},   {"Virman", false}, {"OPD1", false},
      {"IOPPD", false}, {"Obracun", false}, {"Banke", false},  {"IOPDobr", false},
  };
  for (const KomandaProzora& komanda : komandeNaOstecenoj()) {
    for (const Ostecenje& o : ostecenja) {
      SCOPED_TRACE(std::string(komanda.opis) + ", damaged " + o.tabela);
      QTemporaryDir folder;
      const QString fajl = folder.filePath(QStringLiteral("firma.db"));
      ASSERT_NO_FATAL_FAILURE(firmaUFajlu(fajl));
      if (!o.provera) ASSERT_NO_FATAL_FAILURE(ostetiZatvorenu(fajl, o.tabela));
      frmMain& f = prikaziProzorNaBazi();
      ASSERT_EQ(f.broj(), 1);
      if (o.provera) {
        ASSERT_TRUE(ostetiTabelu(fajl, QString::fromLatin1(o.tabela)));
        ProveriStraneUPozadini(fajl);
        ASSERT_TRUE(NalazStranaFajla(fajl, true).has_value());
      }
      const QByteArray pre = procitajFajl(fajl);

      m_pitanja.obrisi();
      clearRecordedMessages();
      // The orders window, opened after the orders were made, tells what it
      // cannot read through the main window's answers, with the rest.
      komanda.pokreni(*this, m_pitanja);
      const QStringList poruke = procitanePoruke(m_pitanja);
      bezIzvestajaOGresci(poruke);
      // A page nothing reads goes unnoticed (SQLite reads only what it needs);
      // a damage found is told once, and what it stopped wrote nothing.
      const QStringList ostecena = poruke.filter(QStringLiteral("oštećena"));
      ASSERT_LE(ostecena.size(), 1) << poruke.join(QStringLiteral("\n--\n")).toStdString();
      if (o.provera) {
        EXPECT_EQ(poruke, ostecena) << poruke.join(QStringLiteral("\n--\n")).toStdString();
        EXPECT_EQ(procitajFajl(fajl), pre) << "nothing was written into the damaged file";
      }
    }
  }
}

// The window opened on a company file damaged while nobody had it open: the
// opening tells the damage at most once, in the sentence of a damaged file,
// never in the error report nor with an error number.
TEST_P(JednaPorukaNaOstecenojBazi, TheOpeningTellsTheDamagedFileAtMostOnce) {
  for (const char* tabela : {"Radnik", "Obracun0", "Obracun", "Doprinosi", "Rekap", "Virman", "IOPPD", "UZ"}) {
    SCOPED_TRACE(tabela);
    QTemporaryDir folder;
    const QString fajl = folder.filePath(QStringLiteral("firma.db"));
    ASSERT_NO_FATAL_FAILURE(firmaUFajlu(fajl));
    ASSERT_NO_FATAL_FAILURE(ostetiZatvorenu(fajl, tabela));

    m_pitanja.obrisi();
    clearRecordedMessages();
    gPodesavanja = m_podesavanja;
    gKonekcija = std::move(m_connection);
    m_prozor = std::make_unique<frmMain>();
    m_prozor->postaviPitanja(&m_pitanja);
    m_prozor->zavrsiProgram = [] {};
    m_prozor->ucitaj();
    const QStringList poruke = procitanePoruke(m_pitanja);
    bezIzvestajaOGresci(poruke);
    EXPECT_LE(poruke.filter(QStringLiteral("oštećena")).size(), 1)
        << poruke.join(QStringLiteral("\n--\n")).toStdString();
    for (const QString& p : poruke) EXPECT_FALSE(p.contains(QStringLiteral("Greska"))) << p.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Db, JednaPorukaNaOstecenojBazi, ::testing::Values(DbKind::Embedded), kindName);

}  // namespace
}  // namespace orsek::test
