// The payment orders from the demo company: "&2. Virmani" on the last run,
// the payment-order window, and the e-banking file of its orders.

#include "GlavniProzorTestPomoc.h"
#include "app/DemoFirma.h"
#include "app/frmMain.h"
#include "foundation/Firma.h"
#include "foundation/Money.h"
#include "foundation/Paths.h"
#include "foundation/Recordset.h"
#include "payments/IzvozNalogaXml.h"
#include "payments/frmVirman.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

class VirmaniNaDemou : public ProzorNaDemou {
 protected:
  void SetUp() override {
    ProzorNaDemou::SetUp();
    if (HasFatalFailure()) return;
    m_broj = vrednost(QStringLiteral("SELECT MAX(Broj) FROM Obracun0")).toInt();
    Recordset firma;
    ASSERT_TRUE(firma.open(db(), QStringLiteral("SELECT * FROM Firma")));
    UcitajFirmu(&firma);
  }

  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<frmVirman*>(w) != nullptr) w->close();
    QApplication::processEvents();
    qputenv("ORSEK_HOME", m_staraKuca);
    ProzorNaDemou::TearDown();
  }

  /// Runs a command of the main window through its menu item.
  void komanda(frmMain& f, const QString& meni, const QString& stavka) {
    for (QAction* m : f.menuBar()->actions()) {
      if (m->text() != meni) continue;
      for (QAction* a : m->menu()->actions()) {
        if (a->text() != stavka) continue;
        ASSERT_TRUE(a->isEnabled()) << stavka.toStdString();
        a->trigger();
        return;
      }
    }
    FAIL() << "no menu item " << stavka.toStdString();
  }

  /// The working connection while the window holds the database.
  Connection& k() { return *gKonekcija; }

  QVariant jedna(const QString& sql, const QVariantList& p = {}) {
    const std::optional<QVariant> v = k().scalar(sql, p);
    EXPECT_TRUE(v.has_value()) << sql.toStdString() << ": " << k().lastErrorText().toStdString();
    return v.value_or(QVariant());
  }

  Money zbir(const QString& sql, const QVariantList& p = {}) {
    Recordset rs;
    EXPECT_TRUE(rs.open(k(), sql, p)) << k().lastErrorText().toStdString();
    Money s;
    for (; !rs.eof(); rs.moveNext()) s += rs.money(u"Iznos");
    return s;
  }

  int m_broj = 0;
  QByteArray m_staraKuca = qgetenv("ORSEK_HOME");
  QTemporaryDir m_kuca;
};

TEST_P(VirmaniNaDemou, OrdersOfTheLastRunAddUpToTheRecapitulationAndTheNetAndGoToTheBank) {
  frmMain& f = ucitajProzor();
  // The payment accounts of the contribution rows, as the accountant keeps
  // them; the amounts come from the recapitulation the orders run first.
  ASSERT_TRUE(k().execute(
      QStringLiteral("UPDATE Doprinosi SET ziro_rac = '820-0000000001111-22' WHERE ziro_rac IS NULL OR ziro_rac = ''")));
  bool rekapitulirano = false;
  const auto rekapitulacija = f.zivotniTok().zakljucenje.RekapitulacijaDoprinosa;
  ASSERT_TRUE(rekapitulacija);
  f.zivotniTok().zakljucenje.RekapitulacijaDoprinosa = [&](const QString& godina, const QString& mesec) {
    rekapitulirano = true;
    return rekapitulacija(godina, mesec);
  };
  frmVirman* prozor = nullptr;
  f.pripremiVirman = [&](frmVirman& v) { prozor = &v; };
  m_pitanja.odgovori(vbYes);  // "Upis obracuna u virmane"
  m_pitanja.odgovori(vbNo);   // "Pojedinačno"
  m_pitanja.odgovori(vbYes);  // the month's IOPPD report is filled from the run first
  komanda(f, QStringLiteral("Iz&vestaji"), QStringLiteral("&2. Virmani"));
  EXPECT_TRUE(rekapitulirano);
  ASSERT_NE(prozor, nullptr);
  EXPECT_TRUE(prozor->isVisible());
  EXPECT_FALSE(prozor->isModal());

  const Money doprinosi = zbir(QStringLiteral("SELECT Iznos FROM Doprinosi"));
  const Money neto = zbir(QStringLiteral("SELECT Neto - Sindikat - Obustave AS Iznos FROM Obracun WHERE Broj = ?"),
                          {m_broj});
  EXPECT_FALSE(doprinosi.isZero());
  EXPECT_EQ(zbir(QStringLiteral("SELECT Iznos FROM Virman WHERE sifra1 <> '151'")), doprinosi);
  EXPECT_EQ(zbir(QStringLiteral("SELECT Iznos FROM Virman WHERE sifra1 = '151'")), neto);
  const int linija = jedna(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = ? AND Neto <> 0"), {m_broj})
                         .toInt();
  EXPECT_EQ(jedna(QStringLiteral("SELECT COUNT(*) FROM Virman WHERE sifra1 = '151'")).toInt(), linija)
      << "every demo employee is paid into an own account";
  EXPECT_EQ(prozor->rs().recordCount(), jedna(QStringLiteral("SELECT COUNT(*) FROM Virman")).toInt());

  // The e-banking file of these orders, from a sample pattern.
  qputenv("ORSEK_HOME", m_kuca.path().toUtf8());
  QFile::copy(QStringLiteral(ORSEK_TEST_PAYMENTS_DIR "/pmtorderrq.tmpl"), joinPath(m_kuca.path(), "pmtorderrq.tmpl"));
  const QString izlaz = joinPath(m_kuca.path(), QStringLiteral("Nalozi demo"));
  QStringList poruke;
  prozor->unos = [&](const QString&, const QString&, const QString&) { return std::optional(izlaz); };
  prozor->poruka = [&](const QString& t, int, const QString&, const QString&) {
    poruke << t;
    return vbYes;
  };
  prozor->IzvozNalogaXml();
  ASSERT_TRUE(QFile::exists(izlaz + QStringLiteral(".xml"))) << poruke.join(u'\n').toStdString();
  EXPECT_EQ(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), izlaz + QStringLiteral(".xml")}), 0);
  EXPECT_TRUE(poruke.last().contains(QStringLiteral("Izvezeno %1 naloga").arg(prozor->rs().recordCount())))
      << poruke.join(u'\n').toStdString();
}

TEST_P(VirmaniNaDemou, CancelInTheQuestionHowKeepsTheOrdersThereAre) {
  izvrsi(QStringLiteral("INSERT INTO Virman (ok, Iznos, naz1) VALUES (?, 10, 'staro')"), {true});
  frmMain& f = ucitajProzor();
  f.pripremiVirman = [](frmVirman&) {};
  m_pitanja.odgovori(vbYes);
  m_pitanja.odgovori(vbCancel);
  f.mnuIzv_Click(1);
  EXPECT_EQ(jedna(QStringLiteral("SELECT naz1 FROM Virman")).toString(), QStringLiteral("staro"));
  EXPECT_EQ(jedna(QStringLiteral("SELECT COUNT(*) FROM Virman")).toInt(), 1);
}

ORSEK_ON_EVERY_DATABASE(VirmaniNaDemou);

}  // namespace
}  // namespace orsek::test
