/*
 * Drives the dialog that saves a report as a PDF: where the file goes, what each button does and
 * what remains after a failure. LazniPdf plays the report window, recording the path and options
 * it is given and writing, refusing or writing nothing as told. The dialog is modal, so a test
 * passes prikazi a function that clicks and types while Prikaz is waiting, then looks at the
 * result, the recorded calls and the files on disk. The data folder and user name are globals, set
 * for each test and put back or cleared afterwards.
 */
#include "presentation/report/frmPdf.h"

#include "foundation/Globals.h"
#include "foundation/Paths.h"
#include "foundation/Security.h"
#include "foundation/Settings.h"
#include "support/ModalWindow.h"
#include "support/SkriptaPitanja.h"
#include "support/TestEnvironment.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace orsek {
namespace {

const QString kWrite = QStringLiteral("WRITE");
const QString kOpsti = QStringLiteral("Opsti");

// A report window whose document is written as a small file, or refused.
class LazniPdf : public PdfIzvor {
 public:
  // NistaNePise reports success without making a file, so the dialog cannot rely on the answer
  // alone and has to look for the file.
  enum class Ishod { Upisuje, Odbija, NistaNePise };
  explicit LazniPdf(Ishod ishod = Ishod::Upisuje) : m_ishod(ishod) {}

  QString imeIzvestaja() const override { return QStringLiteral("Platni listic"); }
  bool snimiPdf(const QString& putanja, const PdfOpcije& o, QString& greska) override {
    // Counted before the outcome is decided, so a refused write counts as a call too. A count of 0
    // means that the dialog stopped before it asked for a file.
    ++pozvan;
    // The parameter hides the field of the same name, hence this->.
    this->putanja = putanja;
    opcije = o;
    if (m_ishod == Ishod::Odbija) {
      greska = QStringLiteral("disk je pun");
      return false;
    }
    if (m_ishod == Ishod::NistaNePise) return true;
    QFile f(putanja);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write("%PDF-1.4\n");
    return true;
  }

  int pozvan = 0;
  QString putanja;
  PdfOpcije opcije;

 private:
  Ishod m_ishod;
};

// Catches the documents that would be opened with the desktop's program.
class OtvoreniFajlovi : public QObject {
  Q_OBJECT
 public:
  // Qt calls the handler by the name of its slot, which is why the class needs Q_OBJECT and the
  // moc file included at the end. While the object lives, file links end up in the list and no
  // desktop program starts.
  OtvoreniFajlovi() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "otvori"); }
  // The handler must be taken off before the object is gone, or Qt would call a slot on a
  // destroyed object.
  ~OtvoreniFajlovi() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  QStringList fajlovi;
 public slots:
  void otvori(const QUrl& url) { fajlovi << url.toLocalFile(); }
};

// Finds a control by its object name and type, so renaming a control in the dialog shows up here
// as a failure that gives the missing name.
template <typename T>
T* dete(frmPdf& d, const char* ime) {
  T* w = d.findChild<T*>(QString::fromLatin1(ime));
  EXPECT_NE(w, nullptr) << ime;
  return w;
}

void klik(frmPdf& d, const char* ime) {
  QTest::mouseClick(dete<QPushButton>(d, ime), Qt::LeftButton);
}

// Keeps each test inside a temporary folder of its own, which is deleted together with the
// fixture.
class frmPdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_stariPutBaze = gPutBaze;
    gPutBaze = m_dir.filePath(QStringLiteral("podaci"));
    QDir().mkpath(gPutBaze);
    gImeKorisnika = QStringLiteral("Ana");
    // Removed so that a test can show that the dialog makes the report folder itself when it is
    // not there.
    QDir(reportFolder()).removeRecursively();
    test::clearRecordedMessages();
  }
  void TearDown() override {
    gPutBaze = m_stariPutBaze;
    gImeKorisnika.clear();
    test::clearRecordedMessages();
  }

  // The function has to be registered first: Prikaz blocks until the dialog closes, and act runs
  // during that wait. An act that leaves the dialog open would hold up the test.
  bool prikazi(frmPdf& d, PdfIzvor& izvor, const QString& predlog, std::function<void(frmPdf&)> act) {
    test::whenModalShown<frmPdf>(std::move(act));
    return d.Prikaz(predlog, &izvor);
  }

  QString putanja(const QString& ime) const { return m_dir.filePath(ime); }

  QTemporaryDir m_dir;
  QString m_stariPutBaze;
};

// ---- where the file goes ----

struct Ime {
  const char* upisano;
  const char* ocekivano;  // relative to the report folder, or absolute; "" for refused
};
std::ostream& operator<<(std::ostream& os, const Ime& c) {
  return os << '"' << c.upisano << '"';
}

class PutanjaFajlaTest : public ::testing::TestWithParam<Ime> {};

TEST_P(PutanjaFajlaTest, NamesTheFileInsideTheReportFolderUnlessAbsolute) {
  // Used as text to resolve names against; the test puts nothing on disk.
  const QString folder = QStringLiteral("/home/ana/vrkpro/vrkizv");
  QString greska;
  const QString putanja = frmPdf::PutanjaFajla(QString::fromUtf8(GetParam().upisano), folder, greska);
  const QString ocekivano = QString::fromUtf8(GetParam().ocekivano);
  // A refusal has two signs that must agree, an empty path and a filled error text; an accepted
  // name has neither.
  if (ocekivano.isEmpty()) {
    EXPECT_TRUE(putanja.isEmpty()) << putanja.toStdString();
    EXPECT_FALSE(greska.isEmpty());
  } else {
    EXPECT_EQ(putanja, ocekivano.startsWith(QLatin1Char('/')) ? ocekivano : folder + QLatin1Char('/') + ocekivano);
    EXPECT_TRUE(greska.isEmpty());
  }
}

// Names are judged after ".." has been resolved: "a/../plata" stays inside, "../plata" does not.
// "a/../../vrkizv2/plata" ends up in a neighbouring folder whose name begins like the report
// folder's, so comparing the beginnings of the paths would not be enough. An absolute path may
// point anywhere, and an extension already there is kept in its own case.
INSTANTIATE_TEST_SUITE_P(Cases, PutanjaFajlaTest,
                         ::testing::Values(Ime{"Platni listic", "Platni listic.pdf"}, Ime{"plata.pdf", "plata.pdf"},
                                           Ime{"plata.PDF", "plata.PDF"}, Ime{"  plata  ", "plata.pdf"},
                                           Ime{"2024/jan/plata", "2024/jan/plata.pdf"}, Ime{"a/../plata", "plata.pdf"},
                                           Ime{"/tmp/izv/plata", "/tmp/izv/plata.pdf"},
                                           Ime{"/tmp/izv/../plata", "/tmp/plata.pdf"}, Ime{"../plata", ""},
                                           Ime{"a/../../vrkizv2/plata", ""}, Ime{"", ""}, Ime{"   ", ""},
                                           Ime{"mesec/", ""}, Ime{".pdf", ""}));

TEST(BezRazmakaUImenu, RemovesBlanksFromTheFileNameOnly) {
  EXPECT_EQ(frmPdf::BezRazmakaUImenu(QStringLiteral("Platni listic")), QStringLiteral("Platnilistic"));
  EXPECT_EQ(frmPdf::BezRazmakaUImenu(QStringLiteral("/home/ana/moji izvestaji/Platni listic 2")),
            QStringLiteral("/home/ana/moji izvestaji/Platnilistic2"));
  // After the last slash there is no file name, so the blank in the folder name stays.
  EXPECT_EQ(frmPdf::BezRazmakaUImenu(QStringLiteral("a b/")), QStringLiteral("a b/"));
}

// ---- Snimi ----

TEST_F(frmPdfTest, SnimiWritesTheFileWithTheChosenSettings) {
  // Nothing is removed between the rounds, so the second one writes over the file of the first and
  // must do so without a message.
  for (const bool kompresovan : {true, false}) {
    SCOPED_TRACE(kompresovan);
    LazniPdf izvor;
    frmPdf d;
    const bool rezultat = prikazi(d, izvor, QStringLiteral("Platni listic"), [kompresovan](frmPdf& w) {
      EXPECT_EQ(dete<QLineEdit>(w, "txtFajl")->text(), QStringLiteral("Platni listic"));
      EXPECT_TRUE(dete<QRadioButton>(w, "optCompress")->isChecked());
      // Switched off so that the written file is not handed to a desktop program; no handler
      // catches it in this test.
      dete<QCheckBox>(w, "chkOtvoriPDF")->setChecked(false);
      if (!kompresovan) dete<QRadioButton>(w, "optNeKompres")->setChecked(true);
      klik(w, "btnSnimi");
    });
    const QString ocekivano = joinPath(reportFolder(), QStringLiteral("Platni listic.pdf"));
    EXPECT_TRUE(rezultat);
    // ImeFajla keeps the name as it was entered, without folder or extension, while PunaPutanja
    // gives the path really written.
    EXPECT_EQ(d.ImeFajla, QStringLiteral("Platni listic"));
    EXPECT_EQ(d.PunaPutanja(), ocekivano);
    EXPECT_EQ(izvor.putanja, ocekivano);
    EXPECT_TRUE(QFileInfo(ocekivano).isFile()) << "the report folder was made";
    EXPECT_EQ(izvor.opcije.kompresovan, kompresovan);
    EXPECT_EQ(izvor.opcije.naslov, QStringLiteral("Platni listic"));
    EXPECT_EQ(izvor.opcije.autor, QStringLiteral("Ana"));
    EXPECT_EQ(izvor.opcije.kreator, frmPdf::Kreator());
    EXPECT_TRUE(test::recordedMessages().empty());
  }
}

TEST_F(frmPdfTest, SnimiOpensTheWrittenFileOnlyWhenAsked) {
  for (const bool otvori : {true, false}) {
    SCOPED_TRACE(otvori);
    OtvoreniFajlovi otvoreni;
    LazniPdf izvor;
    frmPdf d;
    // An absolute name in a folder that does not exist yet: the dialog has to create it, and the
    // blank in its name stays.
    const QString ime = putanja(QStringLiteral("novi folder/plata"));
    const bool rezultat = prikazi(d, izvor, ime, [otvori](frmPdf& w) {
      dete<QCheckBox>(w, "chkOtvoriPDF")->setChecked(otvori);
      QTest::keyClick(dete<QLineEdit>(w, "txtFajl"), Qt::Key_Return);  // Enter is "Snimi"
    });
    EXPECT_TRUE(rezultat);
    EXPECT_EQ(d.ImeFajla, ime);
    if (otvori) {
      EXPECT_EQ(otvoreni.fajlovi, QStringList{ime + QStringLiteral(".pdf")});
    } else {
      EXPECT_TRUE(otvoreni.fajlovi.isEmpty());
    }
  }
}

struct Neuspeh {
  const char* ime;
  LazniPdf::Ishod ishod;
  const char* upisano;
  // Two where the writer is reached, once for "Snimi" and once for "Email"; 0 where the name is
  // turned down first.
  int pozvan;  // times the report window was asked to write
};
std::ostream& operator<<(std::ostream& os, const Neuspeh& c) {
  return os << c.ime;
}

class NeuspehTest : public frmPdfTest, public ::testing::WithParamInterface<Neuspeh> {};

TEST_P(NeuspehTest, AFailedWriteIsReportedAndTheDialogStaysOpen) {
  const Neuspeh& c = GetParam();
  OtvoreniFajlovi otvoreni;
  LazniPdf izvor(c.ishod);
  // The failures go to the answers of the report window that opened it.
  test::SkriptaPitanja odgovori;
  frmPdf d(nullptr, odgovori);
  // Both ways of writing are tried in the same dialog, and it must still be open after each. Only
  // the cancel button ends it, which gives the result false.
  const bool rezultat = prikazi(d, izvor, QString::fromUtf8(c.upisano), [](frmPdf& w) {
    klik(w, "btnSnimi");
    EXPECT_TRUE(w.isVisible()) << "the user may change the name";
    klik(w, "btnEmail");
    EXPECT_TRUE(w.isVisible());
    klik(w, "btnCancel");
  });
  EXPECT_FALSE(rezultat);
  EXPECT_EQ(izvor.pozvan, c.pozvan);
  EXPECT_TRUE(test::recordedMessages().empty()) << "no box of the program's own";
  // One message for each of the two attempts, given through the answers passed to the dialog and
  // not through the program's own boxes.
  ASSERT_EQ(odgovori.tekstovi().size(), 2);
  EXPECT_EQ(odgovori.izreceno()[0].ikona, MessageIcon::Exclamation);
  EXPECT_EQ(odgovori.izreceno()[0].naslov, QStringLiteral("Export Izveštaja u PDF"));
  if (c.ishod == LazniPdf::Ishod::Odbija) {
    EXPECT_TRUE(odgovori.tekstovi()[0].contains(QStringLiteral("disk je pun")));
  }
  EXPECT_TRUE(otvoreni.fajlovi.isEmpty());
  // No path is reported after a failure, so a caller cannot take an unwritten file for a finished
  // one.
  EXPECT_EQ(d.PunaPutanja(), QString());
  EXPECT_EQ(d.ImeFajla, QString::fromUtf8(c.upisano)) << "the name that failed stays";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NeuspehTest,
    ::testing::Values(Neuspeh{"writer refuses", LazniPdf::Ishod::Odbija, "plata", 2},
                      Neuspeh{"writer says yes but writes nothing", LazniPdf::Ishod::NistaNePise, "plata", 2},
                      Neuspeh{"name leads out of the report folder", LazniPdf::Ishod::Upisuje, "../../plata", 0},
                      Neuspeh{"empty name", LazniPdf::Ishod::Upisuje, "", 0}));

TEST_F(frmPdfTest, AFolderThatCannotBeMadeIsReported) {
  // A plain file stands where the folder "fajl" would have to be, so the folder for "fajl/plata"
  // cannot be made.
  QFile prepreka(putanja(QStringLiteral("fajl")));
  ASSERT_TRUE(prepreka.open(QIODevice::WriteOnly));
  prepreka.close();
  LazniPdf izvor;
  frmPdf d;
  const bool rezultat = prikazi(d, izvor, putanja(QStringLiteral("fajl/plata")), [](frmPdf& w) {
    klik(w, "btnSnimi");
    klik(w, "btnCancel");
  });
  EXPECT_FALSE(rezultat);
  EXPECT_EQ(izvor.pozvan, 0);
  // This dialog was given no answers of its own, so the failure is recorded among the program's
  // messages.
  EXPECT_EQ(test::recordedMessages().size(), 1U);
}

// ---- Email ----

TEST_F(frmPdfTest, EmailWritesTheNameWithoutBlanksAndHandsItToTheDocumentProgram) {
  // A document program that records its arguments.
  const QString zapis = putanja(QStringLiteral("posiljalac.out"));
  const QString program = putanja(QStringLiteral("Posiljalac"));
  {
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script writes one argument to a line in square brackets, first into a .tmp file that it
    // then renames. The final file therefore appears complete, and the test can wait for its
    // existence alone.
    f.write("#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + zapis.toUtf8() + ".tmp' && mv '" +
            zapis.toUtf8() + ".tmp' '" + zapis.toUtf8() + "'\n");
    f.close();
    // A new file is not executable, and the dialog could not start the script without this right.
    f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
  }
  // The dialog looks up the document program in this setting. Both Email tests write it
  // themselves, so they do not depend on the order they run in.
  IniVrk(kWrite, kOpsti, QStringLiteral("VrkPro.Net"), program);

  OtvoreniFajlovi otvoreni;
  LazniPdf izvor;
  frmPdf d;
  const QString folder = putanja(QStringLiteral("moji izvestaji"));
  const bool rezultat = prikazi(d, izvor, folder + QStringLiteral("/Platni listic"), [](frmPdf& w) {
    EXPECT_TRUE(dete<QCheckBox>(w, "chkOtvoriPDF")->isChecked());
    klik(w, "btnEmail");
  });
  // Just the file name loses its blanks; the folder "moji izvestaji" keeps its own, or the path
  // would lead elsewhere.
  const QString fajl = folder + QStringLiteral("/Platnilistic.pdf");
  EXPECT_TRUE(rezultat);
  EXPECT_EQ(d.ImeFajla, folder + QStringLiteral("/Platnilistic"));
  EXPECT_TRUE(QFileInfo(fajl).isFile());
  EXPECT_TRUE(otvoreni.fajlovi.isEmpty()) << "\"Otvori PDF\" is not for Email";
  // The program runs as a separate process and may finish after the dialog has closed, so the test
  // waits up to five seconds for its record.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(zapis); }, 5000)) << "the document program did not run";
  QFile f(zapis);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The second argument is a slash followed by the full path. The path begins with a slash itself,
  // so the line starts with "[//".
  EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("[/FAJLNAMAIL]\n[/") + fajl + QStringLiteral("]\n"));
  EXPECT_TRUE(test::recordedMessages().empty());
}

TEST_F(frmPdfTest, EmailWithoutTheDocumentProgramSaysSoAndStillEnds) {
  IniVrk(kWrite, kOpsti, QStringLiteral("VrkPro.Net"), QStringLiteral("0"));
  LazniPdf izvor;
  frmPdf d;
  const bool rezultat = prikazi(d, izvor, QStringLiteral("plata"), [](frmPdf& w) { klik(w, "btnEmail"); });
  // The dialog ends with true even though nothing could be sent; the message is the one sign of
  // that.
  EXPECT_TRUE(rezultat);
  ASSERT_EQ(test::recordedMessages().size(), 1U);
  EXPECT_EQ(test::recordedMessages()[0].text, QStringLiteral("Ne postoji instalirana komponenta za izvoz u PDF fajl"));
}

// ---- leaving ----

struct Izlaz {
  const char* ime;
  // Runs while the dialog is open and must close it without pressing a button that writes.
  std::function<void(frmPdf&)> act;
};
std::ostream& operator<<(std::ostream& os, const Izlaz& c) {
  return os << c.ime;
}

class IzlazTest : public frmPdfTest, public ::testing::WithParamInterface<Izlaz> {};

TEST_P(IzlazTest, LeavingWritesNothing) {
  LazniPdf izvor;
  frmPdf d;
  const bool rezultat = prikazi(d, izvor, QStringLiteral("plata"), GetParam().act);
  EXPECT_FALSE(rezultat);
  // The suggested name "plata" is not kept when the user just leaves, unlike a name whose write
  // was tried and failed.
  EXPECT_TRUE(d.ImeFajla.isEmpty());
  EXPECT_EQ(izvor.pozvan, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, IzlazTest,
                         ::testing::Values(Izlaz{"Izlaz", [](frmPdf& d) { klik(d, "btnCancel"); }},
                                           Izlaz{"Esc", [](frmPdf& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
                                           Izlaz{"close box", [](frmPdf& d) { d.close(); }}));

// No function is registered to close the dialog, so Prikaz must return at once; a dialog shown
// here would wait for a user.
TEST(frmPdfBezIzvora, WithoutAReportWindowNothingIsShown) {
  frmPdf d;
  EXPECT_FALSE(d.Prikaz(QStringLiteral("plata"), nullptr));
  EXPECT_FALSE(d.isVisible());
}

}  // namespace
}  // namespace orsek

#include "frmPdfTest.moc"
