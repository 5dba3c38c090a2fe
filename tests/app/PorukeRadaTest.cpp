// What the demo's main window says after work that writes files or changes
// the whole database: where the file is, that the work is done and what it
// made, with a busy indicator while it runs.
#include "../presentation/export/IzvozTestPomoc.h"
#include "GlavniProzorTestPomoc.h"
#include "app/DemoFirma.h"
#include "app/PoljaZaglavlja.h"
#include "app/frmMain.h"
#include "calculation/NovoZaglavlje.h"
#include "database/prozori/frmBackup.h"
#include "dialogs/GlavniProzor.h"
#include "foundation/ConnectionString.h"
#include "foundation/Globals.h"
#include "foundation/Paths.h"
#include "foundation/RadnaBaza.h"
#include "presentation/export/ProgramZaFajl.h"
#include "presentation/grid/clsGrid.h"
#include "support/ModalWindow.h"
#include "support/SkriptaPitanja.h"
#include "support/SvojePoruke.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

const QFileDevice::Permissions kSamoVlasnik =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

const QString kSnimljenaTabela = QStringLiteral("Tabela je snimljena u fajl ");

// The desktop's program associations come from a folder of the test's own,
// so that what this machine has installed does not matter.
class XdgFolderi {
 public:
  XdgFolderi() {
    for (const char* v : kPromenljive) {
      m_stare.push_back(qgetenv(v));
      qputenv(v, m_folder.path().toUtf8());
    }
  }
  ~XdgFolderi() {
    for (size_t i = 0; i < std::size(kPromenljive); ++i) qputenv(kPromenljive[i], m_stare[i]);
  }
  /// Registers a desktop program for the media type `vrsta`.
  void registruj(const QString& vrsta) {
    QDir(m_folder.path()).mkpath(QStringLiteral("applications"));
    const QString folder = m_folder.path() + QStringLiteral("/applications/");
    QFile cache(folder + QStringLiteral("mimeinfo.cache"));
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    cache.write(("[MIME Cache]\n" + vrsta + "=tabele.desktop;\n").toUtf8());
    QFile program(folder + QStringLiteral("tabele.desktop"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("[Desktop Entry]\nType=Application\nName=Tabele\nExec=tabele %f\n");
  }

 private:
  static constexpr const char* kPromenljive[] = {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME",
                                                 "XDG_CONFIG_DIRS"};
  QTemporaryDir m_folder;
  std::vector<QByteArray> m_stare;
};

// Every busy indicator shown while it lives: its text, and whether the
// watched command could be started again meanwhile.
class PraceniRad : public QObject {
 public:
  explicit PraceniRad(QAction* komanda) : m_komanda(komanda) { qApp->installEventFilter(this); }
  ~PraceniRad() override { qApp->removeEventFilter(this); }
  QStringList opisi;
  bool komandaOmogucenaTokom = false;

 protected:
  bool eventFilter(QObject* objekat, QEvent* dogadjaj) override {
    if (dogadjaj->type() == QEvent::Show)
      if (auto* d = qobject_cast<QProgressDialog*>(objekat)) {
        opisi << d->labelText();
        komandaOmogucenaTokom = komandaOmogucenaTokom || (m_komanda && m_komanda->isEnabled());
      }
    return false;
  }

 private:
  QPointer<QAction> m_komanda;
};

class PorukeRada : public KomandeNaDemou {
 protected:
  void TearDown() override {
    gGrid.reset();
    gProzoriRadneBaze = m_prozori;
    gPutBaze.clear();
    gImeIzvrsnogFajla.clear();
    KomandeProzora::TearDown();
  }

  QAction* akcija(const char* natpis) {
    return nadjiKomandu(m_prozor->menuBar()->actions(), QString::fromUtf8(natpis));
  }
  ProzoriRadneBaze m_prozori;
  QString statusnaLinija() { return gStatusPanel ? gStatusPanel->text() : QString(); }

  frmMain& prikazanProzor() {
    m_prozori = gProzoriRadneBaze;
    frmMain& f = prikaziProzorNaBazi();
    return f;
  }

  /// The file named by the notice of a grid's export, which the main window's
  /// answers were given as an information box; empty when none was given.
  QString fajlIzvoza() const {
    for (const Izreceno& i : m_pitanja.pitanja())
      if (i.tekst.startsWith(kSnimljenaTabela)) {
        EXPECT_EQ(i.stil, vbInformation);
        return i.tekst.mid(kSnimljenaTabela.size());
      }
    ADD_FAILURE() << "no notice of the file: " << m_pitanja.tekstovi().join(u'\n').toStdString();
    return {};
  }
};

// The grid the user clicked goes out from "Tabela / Excel" as a workbook when
// a program for workbooks is installed and as a Calc spreadsheet when none is;
// either way the user is told where the file is, the file is the owner's
// alone and the amount columns keep the grid's own two decimals.
TEST_P(PorukeRada, GridExportSaysWhereItsFileIsAndFallsBackToCalcWithoutASpreadsheetProgram) {
  struct Slucaj {
    bool programZaXlsx;
    const char* ekstenzija;
  };
  for (const Slucaj& s : {Slucaj{false, "ods"}, Slucaj{true, "xlsx"}}) {
    SCOPED_TRACE(s.ekstenzija);
    XdgFolderi xdg;
    if (s.programZaXlsx) xdg.registruj(kVrstaXlsx);
    if (!m_prozor) prikazanProzor();
    m_prozor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_prozor.get()));
    gGrid.reset();
    auto* grid = m_prozor->findChild<QTableView*>(QStringLiteral("gridRadnici"));
    ASSERT_NE(grid, nullptr);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
    ASSERT_TRUE(grid->hasFocus());

    // The menu's caption says what the export writes here, as the menu shows it.
    QAction* tabela = nadjiKomandu(m_prozor->menuBar()->actions(), QStringLiteral("Tabela"));
    ASSERT_NE(tabela, nullptr);
    emit tabela->menu()->aboutToShow();
    EXPECT_EQ(NazivTabelarnogIzvoza(), s.programZaXlsx ? QStringLiteral("Excel") : QStringLiteral("Calc (.ods)"));
    m_pitanja.obrisi();
    SvojePoruke svoje;
    komanda(s.programZaXlsx ? "Excel" : "Calc (.ods)");
    EXPECT_EQ(svoje.broj(), 0) << "the notice goes through the window's answers";
    const QString putanja = fajlIzvoza();
    ASSERT_FALSE(putanja.isEmpty());
    EXPECT_EQ(QFileInfo(putanja).suffix(), QLatin1String(s.ekstenzija));
    EXPECT_TRUE(putanja.startsWith(reportFolder())) << putanja.toStdString();
    ASSERT_TRUE(QFileInfo::exists(putanja));
    EXPECT_EQ(QFileInfo(putanja).permissions(), kSamoVlasnik);
    const QMap<QString, CelijaLista> celije = s.programZaXlsx ? ProcitajXlsx(putanja) : ProcitajOds(putanja);
    // The caption row is 5 in a workbook and 6 in a Calc sheet; the first row of data follows it.
    const int naslovi = s.programZaXlsx ? 5 : 6;
    QString neto;
    for (int k = 0; k < 10 && neto.isEmpty(); ++k)
      if (celije.value(Adresa(k, naslovi)).tekst == u"Neto") neto = Adresa(k, naslovi + 1);
    ASSERT_FALSE(neto.isEmpty());
    EXPECT_EQ(celije.value(neto).format, QStringLiteral("0.00")) << neto.toStdString();
    QFile::remove(putanja);
  }
}

// The keys alone reach the grid's export, as the window opens: Alt+S opens
// "Sistem", Up goes round to its last item "Tabela", Right opens it on
// "Excel" and Enter exports the grid the cursor stands in.
TEST_P(PorukeRada, TheGridGoesOutFromTheKeyboardAndTheMessageNamesTheFile) {
  XdgFolderi xdg;
  frmMain& f = prikazanProzor();
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  auto* grid = f.findChild<QTableView*>(QStringLiteral("gridRadnici"));
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(grid->hasFocus()) << "the window opens with the cursor in the grid";
  // A key goes where the window system sends it: to an open menu, else to the focus.
  auto pritisni = [](Qt::Key taster, Qt::KeyboardModifiers modifikatori = {}) {
    QWidget* cilj = QApplication::activePopupWidget();
    if (cilj == nullptr) cilj = QApplication::focusWidget();
    ASSERT_NE(cilj, nullptr);
    QTest::keyClick(cilj, taster, modifikatori);
  };
  m_pitanja.obrisi();
  SvojePoruke svoje;
  pritisni(Qt::Key_S, Qt::AltModifier);
  auto* meni = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(meni, nullptr) << "Alt+S opens a menu";
  EXPECT_EQ(meni->title(), QStringLiteral("&Sistem"));
  pritisni(Qt::Key_Up);
  ASSERT_NE(meni->activeAction(), nullptr);
  EXPECT_EQ(meni->activeAction()->text(), QStringLiteral("Tabela"));
  pritisni(Qt::Key_Right);
  auto* tabela = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(tabela, nullptr);
  ASSERT_NE(tabela->activeAction(), nullptr);
  EXPECT_EQ(tabela->activeAction()->text(), NazivTabelarnogIzvoza());
  pritisni(Qt::Key_Return);

  EXPECT_EQ(svoje.broj(), 0) << "the notice goes through the window's answers";
  const QString putanja = fajlIzvoza();
  ASSERT_FALSE(putanja.isEmpty());
  EXPECT_TRUE(QFileInfo::exists(putanja)) << putanja.toStdString();
  QFile::remove(putanja);
}

// A new run and the close of the demo's run: each shows a busy indicator with
// its command disabled meanwhile; the close then says what it built, and the
// hint of the header entry does not stay on the status line once the run is made.
TEST_P(PorukeRada, GeneratingAndClosingARunShowTheyAreWorkingAndSayWhatTheyDid) {
  m_podesavanja.gKumulativ3 = true;  // the program's own default
  frmMain& f = prikazanProzor();
  const int prethodni = f.broj();
  komanda("&1. Novi Obracun");
  const QString unos = QString::fromLatin1(kUnosNovogObracunaStatus);
  EXPECT_EQ(statusnaLinija(), unos) << "the header entry shows its hint";
  // The run is paid out the month after its own: its header's date is typed
  // in that month, the pay-out month following it as the option has it.
  auto okvir = [&f](int indeks) { return f.findChild<QLineEdit*>(QStringLiteral("txtObr%1").arg(indeks)); };
  for (int i : {polje::Godina, polje::Mesec, polje::Datum}) ASSERT_NE(okvir(i), nullptr) << i;
  const QDate isplata =
      QDate(okvir(polje::Godina)->text().toInt(), okvir(polje::Mesec)->text().toInt(), 10).addMonths(1);
  ASSERT_TRUE(isplata.isValid());
  QLineEdit* datum = okvir(polje::Datum);
  datum->setFocus();
  QCoreApplication::processEvents();  // the box's own selection on entry first
  datum->selectAll();
  QTest::keyClicks(datum, isplata.toString(u"dd.MM.yyyy"));
  QTest::keyClick(datum, Qt::Key_Tab);
  ASSERT_EQ(f.rs0().text(u"UMesecu"), isplata.toString(u"MM")) << m_pitanja.tekstovi().join(u'\n').toStdString();
  {
    PraceniRad rad(akcija("&1. Novi Obracun"));
    komanda("&1. Novi Obracun");
    ASSERT_GT(f.broj(), prethodni) << m_pitanja.tekstovi().join(u'\n').toStdString();
    EXPECT_EQ(rad.opisi, QStringList{QStringLiteral("Pravljenje obračuna u toku...")});
    EXPECT_FALSE(rad.komandaOmogucenaTokom);
  }
  EXPECT_NE(statusnaLinija(), unos);
  EXPECT_TRUE(akcija("&1. Novi Obracun")->isEnabled());

  m_pitanja.obrisi();
  m_pitanja.dodajOdgovor(vbYes);
  PraceniRad rad(akcija("&2. Zakljuci obracun"));
  komanda("&2. Zakljuci obracun");
  ASSERT_TRUE(f.podaci().stanje().zakljucen) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(rad.opisi, QStringList{QStringLiteral("Zaključivanje obračuna u toku...")});
  EXPECT_FALSE(rad.komandaOmogucenaTokom);
  EXPECT_TRUE(akcija("&2. Zakljuci obracun")->isEnabled());
  ASSERT_FALSE(m_pitanja.pitanja().empty());
  const PitanjeProzora kraj = m_pitanja.pitanja().back();
  EXPECT_EQ(kraj.stil, vbInformation);
  // The run's own month, then the month it is paid out in; the month's IOPPD
  // report, which the new run did not have, is filled first.
  const Recordset& rs0 = f.rs0();
  ASSERT_NE(rs0.text(u"Mesec").trimmed(), rs0.text(u"UMesecu").trimmed()) << "the run is paid out the month after";
  EXPECT_EQ(kraj.tekst, QStringLiteral("Obračun za %1/%2 (mjesec isplate %3/%4) je zaključen.\nNapravljeno: obrazac "
                                       "IOPPD, rekapitulacija doprinosa, obrazac OZ, obrazac UZ, obrazac OPD1.")
                            .arg(rs0.text(u"Mesec").trimmed(), rs0.text(u"Godina").trimmed(),
                                 rs0.text(u"UMesecu").trimmed(), rs0.text(u"UGodini").trimmed()));
}

// The backup from the main window shows it is working and then names the
// archive it wrote; the compaction says it is done.
TEST_P(PorukeRada, BackupNamesItsArchiveAndCompactionSaysItIsDone) {
  test::SkriptaPitanja pitanja({}, {}, vbOK);
  prikazanProzor();
  gProzoriRadneBaze.arhiviranje = [&pitanja](PitanjaKorisniku&) { PrikaziArhiviranje(pitanja); };
  gProzoriRadneBaze.arhiviranjeServera = [&pitanja](PitanjaKorisniku&) { ArhivirajRadniServer(pitanja); };
  PraceniRad rad(akcija("&Snimanje podataka"));
  if (kind() != DbKind::Server) {
    whenModalShown<frmBackup>([](frmBackup& b) {
      b.findChild<QRadioButton*>(QStringLiteral("optLokalni"))->setChecked(true);
      QTest::mouseClick(b.findChild<QPushButton*>(QStringLiteral("cmdSnimi")), Qt::LeftButton);
    });
  }
  komanda("&Snimanje podataka");
  EXPECT_EQ(rad.opisi, QStringList{QStringLiteral("Arhiviranje podataka u toku...")});
  const QStringList poruke = pitanja.tekstovi();
  ASSERT_EQ(poruke.size(), 1) << poruke.join(u'\n').toStdString();
  const QString prefiks = QStringLiteral("Arhiviranje podataka je završeno. Snimljeno je:\n");
  ASSERT_TRUE(poruke[0].startsWith(prefiks)) << poruke[0].toStdString();
  const QStringList fajlovi = poruke[0].mid(prefiks.size()).split(u'\n');
  EXPECT_TRUE(fajlovi.last().endsWith(QStringLiteral(".zip"))) << fajlovi.last().toStdString();
  for (const QString& fajl : fajlovi) {
    EXPECT_TRUE(QFileInfo::exists(fajl)) << fajl.toStdString();
    EXPECT_EQ(QFileInfo(fajl).permissions(), kSamoVlasnik) << fajl.toStdString();
  }

  m_pitanja.obrisi();
  komanda("&Kompresija i popravka baze podataka");
  ASSERT_FALSE(m_pitanja.pitanja().empty());
  EXPECT_TRUE(
      m_pitanja.pitanja().back().tekst.startsWith(QStringLiteral("Kompresija i popravka baze podataka je "
                                                                 "završena")))
      << m_pitanja.tekstovi().join(u'\n').toStdString();
}

ORSEK_ON_EVERY_DATABASE(PorukeRada);

}  // namespace
}  // namespace orsek::test
