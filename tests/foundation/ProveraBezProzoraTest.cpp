// The build's check of a library below the windows, run as the build runs it
// on a small tree of sources: which lines stop the build (a window header,
// the message functions, the error report shown, the windows' hooks), and
// that the file and the line are named.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace orsek {
namespace {

// All sources of one test live in a single temporary folder that is deleted with the fixture, so
// cases that run one after another see the files the earlier ones left behind. The check itself
// runs as a separate cmake process, and the tests judge it by its exit code, its stamp file and
// its output.
class ProveraBezProzora : public ::testing::Test {
 protected:
  // Racun.h goes into the list of allowed headers, while FormHelpers.h exists on disk but stays
  // out of that list. Including it is therefore refused although the file can be found.
  void SetUp() override {
    ASSERT_TRUE(m_folder.isValid());
    upisi(QStringLiteral("src/racun/Racun.h"), "#pragma once\n");
    upisi(QStringLiteral("src/dialogs/FormHelpers.h"), "#pragma once\n");
    upisi(QStringLiteral("dozvoljeni.txt"), (putanja(QStringLiteral("src/racun/Racun.h")) + u'\n').toUtf8());
  }

  QString putanja(const QString& ime) const { return m_folder.filePath(ime); }

  // QFile does not create missing folders, so the parent path is made first. Truncating lets a
  // later case reuse a path such as src/racun/Racun.cpp without leftovers from a longer text. A
  // failed ASSERT here leaves this helper but does not stop its caller.
  void upisi(const QString& ime, const QByteArray& sadrzaj) {
    QDir().mkpath(QFileInfo(putanja(ime)).path());
    QFile f(putanja(ime));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(sadrzaj);
  }

  struct Ishod {
    bool prosla = false;
    QString izlaz;
  };

  /// Checks the one source `ime` with `sadrzaj` as the build checks a library.
  Ishod proveri(const QString& ime, const QByteArray& sadrzaj) {
    upisi(ime, sadrzaj);
    // The list is rewritten with this one path, so sources left from earlier cases are not handed
    // to the check again.
    upisi(QStringLiteral("fajlovi.txt"), (putanja(ime) + u'\n').toUtf8());
    const QString pecat = putanja(QStringLiteral("pecat"));
    // A stamp left by an earlier passing case would make a refused source look passed in the
    // comparison below, so it goes before the run.
    QFile::remove(pecat);
    QProcess cmake;
    // CMake reports errors on the error stream; merging the channels puts that text into the one
    // output the tests search. The mode has to be set before the start to take effect.
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    // In script mode cmake needs the -D definitions ahead of -P. The arguments go as a list with
    // no shell between, so spaces in the temporary path need no quoting.
    cmake.start(
        QStringLiteral(ORSEK_CMAKE),
        {QStringLiteral("-DLIBRARY=orsek_racun"), QStringLiteral("-DFILES=") + putanja(QStringLiteral("fajlovi.txt")),
         QStringLiteral("-DALLOWED=") + putanja(QStringLiteral("dozvoljeni.txt")),
         QStringLiteral("-DSOURCE_ROOT=") + putanja(QStringLiteral("src")), QStringLiteral("-DSTAMP=") + pecat,
         QStringLiteral("-P"), QStringLiteral(ORSEK_PROVERA_BEZ_PROZORA)});
    cmake.waitForFinished(-1);
    // The exit code means something only after a normal exit, so a crash counts as a refusal.
    const bool prosla = cmake.exitStatus() == QProcess::NormalExit && cmake.exitCode() == 0;
    // A non-fatal check, so the outcome is still returned and the caller can print the output.
    EXPECT_EQ(prosla, QFile::exists(pecat)) << "the stamp is written exactly when the check passes";
    return {prosla, QString::fromUtf8(cmake.readAll())};
  }

  QTemporaryDir m_folder;
};

TEST_F(ProveraBezProzora, StopsTheBuildOnAWindowHeaderOrAMessageShownBelowTheWindows) {
  // The path in fajl is relative to the temporary folder, and prolazi says whether the check
  // should let the source through.
  struct Slucaj {
    const char* opis;
    const char* fajl;
    const char* sadrzaj;
    bool prolazi;
  };
  // Refused uses stand beside close lookalikes that must pass: Poruka(tekst, vbYesNo) is refused,
  // mojaPoruka(razlog) is not. For PrijaviGresku the fifth argument decides: true and the variable
  // prikazi are refused, false passes, also when the call runs over two lines. A file that defines
  // one of these functions may name it.
  const Slucaj slucajevi[] = {
      {"a library's own header and Qt's core", "src/racun/Racun.cpp",
       "#include \"racun/Racun.h\"\n#include <QString>\nint f() { return 1; }\n", true},
      {"a widget of Qt", "src/racun/Racun.cpp", "#include <QtWidgets/QMessageBox>\n", false},
      {"a header of the windows", "src/racun/Racun.cpp", "#include \"dialogs/FormHelpers.h\"\n", false},
      {"the program's message box as the answers", "src/racun/Racun.cpp",
       "bool g() { return napravi(k, PorukomPrograma()); }\n", false},
      {"the message box when none were handed in", "src/racun/Racun.h",
       "PitanjaKorisniku& p = PitanjaIliPorukom (nullptr);\n", false},
      {"a default argument in a header", "src/racun/Racun.h",
       "bool napravi(Connection& k, PitanjaKorisniku& pitanja = PorukomPrograma());\n", false},
      {"a comment naming the message box", "src/racun/Racun.cpp", "  // not PorukomPrograma(): the caller's\n", true},
      {"the answers' own file, which defines it", "src/foundation/PitanjaKorisniku.cpp",
       "PitanjaKorisniku& PorukomPrograma() { static PitanjaKorisnikuPorukom p; return p; }\n", true},
      {"the message box called directly", "src/racun/Racun.cpp", "  if (Poruka(tekst, vbYesNo) == vbYes) return;\n",
       false},
      {"the system's message called directly", "src/racun/Racun.cpp",
       "  showSystemMessage(MessageIcon::None, naslov, tekst);\n", false},
      {"a database error reported directly", "src/racun/Racun.h",
       "inline void f(const Connection& k) { orsek::PrijaviGreskuBaze(QStringLiteral(\"f\"), k); }\n", false},
      {"a name that only ends like one", "src/racun/Racun.cpp",
       "  const QString t = mojaPoruka(razlog) + PorukaSpoljnogNeuspeha(k);\n", true},
      {"the message box's own file", "src/foundation/Poruka.cpp",
       "int Poruka(const QString& prompt, int style, const QString& title, const QString& captions) {\n", true},
      {"the error report with its box shown", "src/racun/Racun.cpp",
       "  PrijaviGresku(QStringLiteral(\"f\"), 1, opis, true,\n                true, nullptr);\n", false},
      {"the error report shown as a variable says", "src/racun/Racun.cpp",
       "  PrijaviGresku(QStringLiteral(\"f\"), 1, opis, true, prikazi, &k);\n", false},
      {"the error report only logged", "src/racun/Racun.cpp",
       "  PrijaviGresku(QStringLiteral(\"f\"), k.lastErrorNumber(), k.lastErrorText(), true,\n"
       "                false, &k);\n",
       true},
      {"a failure kept as a value, reported directly", "src/racun/Racun.cpp", "  orsek::PrijaviGresku(greska);\n",
       false},
      {"a failure kept as a value, handed to the answers", "src/racun/Racun.cpp",
       "  pitanja.prijavi(greskaPostupka(p, 1, opis, true, true));\n", true},
      {"a comment naming a shown report", "src/racun/Racun.cpp", "  // PrijaviGresku(p, 1, opis, true, true, k);\n",
       true},
      {"the error report's own file", "src/foundation/ErrorReport.cpp",
       "  PrijaviGresku(greskaPostupka(procedura, broj, opis, upisi, prikazi, konekcija));\n", true},
      {"the windows' question hook called directly", "src/racun/Racun.cpp",
       "  return DostupniProzori().pitanje(t, vbYesNo, {}, {});\n", false},
      {"a windows' hook set below them", "src/racun/Racun.cpp",
       "  gProzoriTemelja().unosTeksta = [](auto...) { return std::nullopt; };\n", false},
      {"a hook through a name given to the hooks", "src/racun/Racun.cpp",
       "  const ProzoriTemelja& prozori = gProzoriTemelja();\n  if (prozori.izborFajla) prozori.izborFajla(a, b, c);\n",
       false},
      {"the busy bar's hook", "src/racun/Racun.cpp",
       "  const ProzoriTemelja& prozori = gProzoriTemelja();\n  auto znak = prozori.cekanje(opis);\n", true},
      {"the message window's own file", "src/foundation/Poruka.cpp",
       "  if (DostupniProzori().pitanje) return DostupniProzori().pitanje(p, s, t, c);\n", true},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    const Ishod ishod = proveri(QString::fromLatin1(s.fajl), s.sadrzaj);
    EXPECT_EQ(ishod.prosla, s.prolazi) << ishod.izlaz.toStdString();
    if (!s.prolazi) {
      // A refusal has to name the source and the library, so a run that failed for some unrelated
      // reason does not pass as the expected one. Searching for the relative path also matches
      // when the output gives the full one.
      EXPECT_TRUE(ishod.izlaz.contains(QString::fromLatin1(s.fajl))) << ishod.izlaz.toStdString();
      EXPECT_TRUE(ishod.izlaz.contains(QStringLiteral("orsek_racun"))) << ishod.izlaz.toStdString();
    }
  }
}

}  // namespace
}  // namespace orsek
