// The files for sending from the windows the main window's reports menu
// opens on the demo company: the IOPPD window's "CSV" and the OPD3 window's
// "Snimi" write where the main window's script names the file, and a
// cancelled choice writes nothing and says nothing; no box of the program's
// own comes up on the way.
#include "GlavniProzorTestPomoc.h"
#include "app/frmMain.h"
#include "forms/prozori/frmOPD23.h"
#include "foundation/Firma.h"
#include "foundation/Poruka.h"
#include "ioppd/prozori/frmIOPD.h"
#include "support/ModalWindow.h"
#include "support/SvojePoruke.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

class FajloviZaSlanje : public KomandeNaDemou {
 protected:
  using Vrsta = Izreceno::Vrsta;

  /// Clicks the window's file command twice: first with nothing scripted (a
  /// cancel, after which the folder must stay empty and nothing be said),
  /// then with `fajl` scripted as the choice.
  void otkaziPaSnimi(QPushButton* dugme, const QString& fajl) {
    ASSERT_NE(dugme, nullptr);
    m_pitanja.obrisi();
    QTest::mouseClick(dugme, Qt::LeftButton);
    EXPECT_EQ(m_pitanja.broj(Vrsta::FajlZaSnimanje), 1) << "the main window's script is asked";
    EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo(fajl).dir().isEmpty()) << "a cancel writes nothing";

    m_pitanja.obrisi();
    m_pitanja.fajloviZaSnimanje({fajl});
    QTest::mouseClick(dugme, Qt::LeftButton);
  }

  /// The file is where the script said, not empty, and the window said so.
  void snimljen(const QString& fajl, const char* obrazac) {
    EXPECT_GT(QFileInfo(fajl).size(), 0) << m_pitanja.tekstovi().join(u'\n').toStdString();
    EXPECT_EQ(QFileInfo(fajl).dir().entryList(QDir::Files), QStringList{QFileInfo(fajl).fileName()});
    EXPECT_TRUE(m_pitanja.tekstovi().contains(
        QStringLiteral("Podaci za %1 obrazac snimljeni u fajl %2").arg(QLatin1String(obrazac), fajl)))
        << m_pitanja.tekstovi().join(u'\n').toStdString();
  }

  QTemporaryDir m_izlaz;
};

TEST_P(FajloviZaSlanje, TheIOPPDFileGoesWhereTheMainWindowsScriptSays) {
  const SvojePoruke svoje;
  frmMain& f = ucitajProzor();
  const QString godina = f.rs0().text(u"Godina").trimmed();
  const QString mesec = f.rs0().text(u"Mesec").trimmed();
  const QString fajl = m_izlaz.filePath(QStringLiteral("ioppd.csv"));
  QStringList predlozi;
  whenModalShown<frmIOPD>([&](frmIOPD& w) {
    // The demo's last month has no report yet: "Popuni" fills it first.
    m_pitanja.dodajOdgovor(vbYes);
    QTest::mouseClick(w.dugme(QStringLiteral("cmdPopuni")), Qt::LeftButton);
    ASSERT_GT(w.podaci().redovi.recordCount(), 0) << m_pitanja.tekstovi().join(u'\n').toStdString();
    otkaziPaSnimi(w.dugme(QStringLiteral("cmdFajl")), fajl);
    predlozi = m_pitanja.predlozi(Vrsta::FajlZaSnimanje);
    QTest::mouseClick(w.dugme(QStringLiteral("cmdIzlaz")), Qt::LeftButton);
  });
  komanda("&4. Obrazac IOPPD");
  snimljen(fajl, "IOPPD");
  EXPECT_EQ(predlozi, QStringList{QStringLiteral("IOPPD - %1-%2 - %3").arg(godina, mesec, gFirmaNaziv)});
  EXPECT_EQ(svoje.broj(), 0);
}

TEST_P(FajloviZaSlanje, TheOPD3FileGoesWhereTheMainWindowsScriptSays) {
  const SvojePoruke svoje;
  ucitajProzor();
  const QString fajl = m_izlaz.filePath(QStringLiteral("opd3.csv"));
  QStringList predlozi;
  whenModalShown<frmOPD23>([&](frmOPD23& w) {
    upisi(w.txtGodina(), QStringLiteral("2024"));
    QTest::keyClick(w.txtGodina(), Qt::Key_Return);
    m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjePopuneOPD23), vbYes);
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdPopuni")), Qt::LeftButton);
    ASSERT_GT(w.rsOPD23().recordCount(), 0) << m_pitanja.tekstovi().join(u'\n').toStdString();
    otkaziPaSnimi(w.dugme(2), fajl);
    predlozi = m_pitanja.predlozi(Vrsta::FajlZaSnimanje);
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdIzlaz")), Qt::LeftButton);
  });
  komanda("&8. Obrazac OPD3");
  snimljen(fajl, "OPD3");
  EXPECT_EQ(predlozi, QStringList{QStringLiteral("OPD3")});
  EXPECT_EQ(svoje.broj(), 0);
}

ORSEK_ON_EVERY_DATABASE(FajloviZaSlanje);

}  // namespace
}  // namespace orsek::test
