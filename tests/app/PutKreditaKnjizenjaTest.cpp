// The loans and the posting on the demo company, through the main window's
// own commands: a loan entered in the loan register, the next run made, and
// that run posted into the company's bookkeeping.
#include "GlavniProzorTestPomoc.h"
#include "app/DemoFirma.h"
#include "app/frmMain.h"
#include "foundation/Firma.h"
#include "foundation/FormatPrograma.h"
#include "foundation/Globals.h"
#include "foundation/Settings.h"
#include "loans/prozori/frmKrediti.h"
#include "payments/prozori/frmKnjizi.h"
#include "presentation/grid/TabelaModel.h"
#include "support/Knjigovodstvo.h"
#include "support/ModalWindow.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

class PutKreditaKnjizenja : public KnjizenjeNaDemou {
 protected:
  PutKreditaKnjizenja() { m_podesavanja.gRekapitulacijaIzIOPPDa = false; }
  void SetUp() override {
    KnjizenjeNaDemou::SetUp();
    if (HasFatalFailure()) return;
    gFirmaSifra = QStringLiteral("07");
  }
};

TEST_P(PutKreditaKnjizenja, ALoanIsRegisteredTheNextRunIsMadeAndPostedBalanced) {
  frmMain& f = ucitajProzor();
  const int prethodni = f.broj();
  const QString radnik = procitaj(baza(), QStringLiteral("SELECT MIN(Radnik) FROM Radnik WHERE Aktivan = ") +
                                              (kind() == DbKind::Server ? QStringLiteral("TRUE") : QStringLiteral("1")))
                             .toString();

  // The loan register: a loan of 1000 from November in 4 instalments.
  whenModalShown<frmKrediti>([&](frmKrediti& w) {
    TabelaModel& m = *w.modelKrediti();
    const int novi = m.redNovog();
    ASSERT_TRUE(w.ProveriSifruRadnikaKredita(radnik, novi));
    const std::pair<int, QVariant> celije[] = {
        {frmKrediti::Radnik, radnik},      {frmKrediti::Datum, QDate(2024, 11, 15)},
        {frmKrediti::Kreditor, u"001"_qs}, {frmKrediti::Iznos, u"1000"_qs},
        {frmKrediti::BrojRata, 4},
    };
    for (const auto& [kolona, v] : celije) {
      ASSERT_TRUE(m.setData(m.index(novi, kolona), v));
      w.posleIzmeneKredita(novi, kolona);
    }
    EXPECT_EQ(Money::fromVariant(m.vrednost(novi, frmKrediti::Rata)), Money::fromUnits(250));
    ASSERT_TRUE(m.upisiNoviRed());
    QTest::qWait(20);
    QTest::mouseClick(w.cmDKred(0), Qt::LeftButton);
  });
  komanda("&7. Krediti");
  EXPECT_EQ(procitaj(baza(), QStringLiteral("SELECT COUNT(*) FROM Rate WHERE Iznos = 250")).toInt(), 4);
  EXPECT_EQ(procitaj(baza(), QStringLiteral("SELECT MIN(Mesec) || MAX(Mesec) FROM Rate")).toString(),
            QStringLiteral("0112"));

  // The next run. The register stands apart from the payroll: the run's
  // deductions stay what the user enters.
  komanda("&1. Novi Obracun");
  komanda("&1. Novi Obracun");
  const int broj = f.broj();
  ASSERT_GT(broj, prethodni);
  EXPECT_GT(procitaj(baza(), QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = ?"), {broj}).toInt(), 0);
  EXPECT_EQ(Money::fromVariant(procitaj(baza(),
                                        QStringLiteral("SELECT SUM(Obustave) FROM Obracun WHERE Broj = ? AND "
                                                       "Radnik = ?"),
                                        {broj, radnik}))
                .value_or(Money()),
            Money());
  const Money neto =
      Money::fromVariant(procitaj(baza(), QStringLiteral("SELECT SUM(Neto) FROM Obracun WHERE Broj = ?"), {broj}))
          .value_or(Money());
  ASSERT_GT(neto, Money());

  // The posting accounts of the contribution rows, as the accountant keeps
  // them; the amounts come from the recapitulation the posting runs first.
  ASSERT_TRUE(baza().execute(QStringLiteral("UPDATE Doprinosi SET k4 = '5210', k2 = '4610'")));

  // The posting, into the books of the company for the run's year.
  const QString godina = f.rs0().text(u"Godina");
  const QString knjige = knjigovodstvo(godina);
  QString brojNaloga;
  whenModalShown<frmKnjizi>([&](frmKnjizi& w) {
    EXPECT_EQ(w.lblFirma()->text(), QStringLiteral("Demo d.o.o."));
    EXPECT_EQ(w.txtGod()->text(), godina.right(2));
    EXPECT_EQ(w.Text1(5)->text(), FormatPrograma::iznos(neto));
    brojNaloga = w.Text1(1)->text();
    ASSERT_TRUE(w.cmdKnjizi()->isEnabled());
    QTest::mouseClick(w.cmdKnjizi(), Qt::LeftButton);
  });
  komanda("Knjizi obracun u &finansijsko");
  EXPECT_TRUE(m_pitanja.tekstovi().contains(QStringLiteral("Obracun proknjizen u nalog br.") + brojNaloga))
      << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(brojNaloga, QStringLiteral("11") + f.rs0().value(u"Datum").toDate().toString(QStringLiteral("MMdd")));

  const int redova =
      procitaj(baza(), QStringLiteral("SELECT COUNT(*) FROM Doprinosi WHERE Iznos <> 0 AND Doprinos <> '999'")).toInt();
  ASSERT_GT(redova, 0);
  Connection k(QStringLiteral("Provider=SQLite;Data Source=") + knjige);
  ASSERT_TRUE(k.open());
  EXPECT_EQ(procitaj(k, QStringLiteral("SELECT COUNT(*) FROM tPrometBr WHERE Nalog = ?"), {brojNaloga}).toInt(), 1);
  EXPECT_EQ(procitaj(k, QStringLiteral("SELECT COUNT(*) FROM tpromet WHERE Nalog = ?"), {brojNaloga}).toInt(),
            2 + 2 * redova);
  EXPECT_EQ(Money::fromVariant(procitaj(k, QStringLiteral("SELECT SUM(duguje) - SUM(potrazuje) FROM tpromet"))),
            Money())
      << "balanced";
  EXPECT_EQ(Money::fromVariant(procitaj(k, QStringLiteral("SELECT duguje FROM tpromet WHERE RedBroj = 1"))), neto);
  k.close();

  // A company code the system database does not know posts nothing.
  whenModalShown<frmKnjizi>([&](frmKnjizi& w) {
    w.txtKnj()->setText(QStringLiteral("99"));
    EXPECT_EQ(w.lblFirma()->text(), QStringLiteral("??? Ne postoji knjigovodstvo !!!"));
    EXPECT_FALSE(w.cmdKnjizi()->isEnabled());
    EXPECT_TRUE(w.Text1(0)->text().isEmpty()) << "no earlier company's books stay chosen";
    w.reject();
  });
  komanda("Knjizi obracun u &finansijsko");
}

ORSEK_ON_EVERY_DATABASE(PutKreditaKnjizenja);

}  // namespace
}  // namespace orsek::test
