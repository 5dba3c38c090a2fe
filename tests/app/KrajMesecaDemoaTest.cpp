// The month end of the demo company as it is made, through the main window's
// own commands: the last run closed, its payment orders made and posted into
// the company's bookkeeping. Nothing of the demo is mended first: its rates
// carry their payment and posting accounts, and its company record signs the
// monthly forms.
#include "GlavniProzorTestPomoc.h"
#include "app/DemoFirma.h"
#include "app/frmMain.h"
#include "foundation/Globals.h"
#include "foundation/Money.h"
#include "foundation/Recordset.h"
#include "payments/prozori/frmKnjizi.h"
#include "payments/prozori/frmVirman.h"
#include "support/Knjigovodstvo.h"
#include "support/ModalWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <set>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

class KrajMesecaDemoa : public KnjizenjeNaDemou {
 protected:
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<frmVirman*>(w) != nullptr) w->close();
    QApplication::processEvents();
    KnjizenjeNaDemou::TearDown();
  }

  Money iznos(Connection& k, const QString& sql, const QVariantList& p = {}) {
    return Money::fromVariant(procitaj(k, sql, p)).value_or(Money());
  }
  std::set<QString> sifre(const QString& sql) {
    Recordset rs;
    EXPECT_TRUE(rs.open(baza(), sql)) << baza().lastErrorText().toStdString();
    std::set<QString> s;
    for (; !rs.eof(); rs.moveNext()) s.insert(rs.value(0).toString().trimmed());
    return s;
  }
};

TEST_P(KrajMesecaDemoa, TheLastRunIsClosedPaidToValidAccountsPostedBalancedAndItsFormsSigned) {
  frmMain& f = ucitajProzor();
  const int broj = f.broj();

  // Closing: the month's IOPPD report is filled from the run first.
  m_pitanja.dodajOdgovor(vbYes);
  komanda("&2. Zakljuci obracun");
  ASSERT_TRUE(f.podaci().stanje().zakljucen) << m_pitanja.tekstovi().join(u'\n').toStdString();

  // The orders, one per payee account and payment code.
  m_pitanja.obrisi();
  f.pripremiVirman = [](frmVirman&) {};
  m_pitanja.dodajOdgovor(vbYes);  // "Upis obracuna u virmane"
  m_pitanja.dodajOdgovor(vbYes);  // "Zbirno"
  komanda("&2. Virmani");
  for (const QString& t : m_pitanja.tekstovi())
    EXPECT_FALSE(t.contains(QStringLiteral("nemaju ispravan račun"))) << t.toStdString();

  // Every tax and contribution of the month is paid by an order to an account.
  const std::set<QString> placeno = sifre(QStringLiteral("SELECT DISTINCT Doprinos FROM Doprinosi WHERE Iznos <> 0"));
  for (const char* sifra : {"001", "101", "103", "203", "204", "506", "507"})
    EXPECT_TRUE(placeno.count(QString::fromLatin1(sifra))) << "code " << sifra << " has an amount to pay";
  EXPECT_EQ(procitaj(baza(), QStringLiteral("SELECT COUNT(*) FROM Doprinosi WHERE Iznos <> 0 AND (ziro_rac IS NULL "
                                            "OR ziro_rac = '' OR k2 IS NULL OR k4 IS NULL)"))
                .toInt(),
            0);
  const Money doprinosi = iznos(baza(), QStringLiteral("SELECT SUM(Iznos) FROM Doprinosi"));
  ASSERT_GT(doprinosi, Money());
  EXPECT_EQ(iznos(baza(), QStringLiteral("SELECT SUM(Iznos) FROM Virman WHERE sifra1 <> '151'")), doprinosi);
  EXPECT_EQ(procitaj(baza(), QStringLiteral("SELECT COUNT(*) FROM Virman WHERE ziro IS NULL OR ziro = ''")).toInt(), 0);
  // Tax and contributions to the common account, the work fund, the levy and the surtax to their own.
  EXPECT_EQ(procitaj(baza(), QStringLiteral("SELECT COUNT(*) FROM Virman WHERE sifra1 <> '151'")).toInt(), 4);

  // The posting of the run into the books of its year balances.
  const QString godina = f.rs0().text(u"Godina");
  const QString knjige = knjigovodstvo(godina);
  QString nalog;
  whenModalShown<frmKnjizi>([&](frmKnjizi& w) {
    nalog = w.Text1(1)->text();
    ASSERT_TRUE(w.cmdKnjizi()->isEnabled());
    QTest::mouseClick(w.cmdKnjizi(), Qt::LeftButton);
  });
  m_pitanja.obrisi();
  komanda("Knjizi obracun u &finansijsko");
  EXPECT_TRUE(m_pitanja.tekstovi().contains(QStringLiteral("Obracun proknjizen u nalog br.") + nalog))
      << m_pitanja.tekstovi().join(u'\n').toStdString();
  Connection k(QStringLiteral("Provider=SQLite;Data Source=") + knjige);
  ASSERT_TRUE(k.open());
  const int redova = procitaj(baza(), QStringLiteral("SELECT COUNT(*) FROM Doprinosi WHERE Iznos <> 0")).toInt();
  EXPECT_GE(procitaj(k, QStringLiteral("SELECT COUNT(*) FROM tpromet WHERE Nalog = ?"), {nalog}).toInt(), 2 * redova);
  EXPECT_EQ(iznos(k, QStringLiteral("SELECT SUM(potrazuje) FROM tpromet")),
            doprinosi + iznos(k, QStringLiteral("SELECT SUM(potrazuje) FROM tpromet "
                                                "WHERE dokument LIKE 'Neto%'")));
  EXPECT_EQ(iznos(k, QStringLiteral("SELECT SUM(duguje) - SUM(potrazuje) FROM tpromet")), Money()) << "balanced";
  k.close();

  // Every monthly form of the demo, those of its own closings too, is signed
  // by the company's authorised person with his personal number.
  for (const char* tabela : {"OPD1", "OPDN1"}) {
    SCOPED_TRACE(tabela);
    const QString t = QString::fromLatin1(tabela);
    EXPECT_EQ(procitaj(baza(),
                       QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PIBRadnika IS NULL OR PIBRadnika <> ? OR "
                                      "OvlasteniRadnik IS NULL OR OvlasteniRadnik <> ?")
                           .arg(t),
                       {gFirmaPIBRadnika, QStringLiteral("Nikola Marković")})
                  .toInt(),
              0);
  }
  EXPECT_FALSE(gFirmaPIBRadnika.isEmpty());
  EXPECT_GT(procitaj(baza(), QStringLiteral("SELECT COUNT(*) FROM OPD1")).toInt(), 5);
  EXPECT_GT(broj, 0);
}

ORSEK_ON_EVERY_DATABASE(KrajMesecaDemoa);

}  // namespace
}  // namespace orsek::test
