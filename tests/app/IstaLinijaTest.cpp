// Two workstations editing the same line of a run, the other one a process
// of its own with the program's main window: a line is saved only while it
// is as its window read it, so whatever the order, the stored line is one
// workstation's whole edit and adds up, the other is told in words and
// shown the line as it now stands.
#include "DrugoRadnoMesto.h"
#include "GlavniProzorTestPomoc.h"
#include "app/UnosPoRadniku.h"
#include "app/frmNeto.h"
#include "foundation/Connection.h"
#include "support/ModalWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace orsek::test {
namespace {

class IstaLinijaTest : public ProzorNaBazi {
 protected:
  Connection& baza() { return gKonekcija ? *gKonekcija : db(); }
  Money polje(const QString& radnik, const char* kolona) {
    const std::optional<QVariant> v = baza().scalar(
        QStringLiteral("SELECT %1 FROM Obracun WHERE Broj = 1 AND Radnik = ?").arg(QLatin1String(kolona)), {radnik});
    EXPECT_TRUE(v.has_value()) << baza().lastErrorText().toStdString();
    return Money::fromVariant(v.value_or(QVariant())).value_or(Money());
  }
  bool recenoIzmenjenoDrugde() const {
    return m_pitanja.tekstovi().join(u'\n').contains(QString::fromUtf8(kIzmenjenoDrugde));
  }
};

TEST_P(IstaLinijaTest, WhateverTheOrderTheStoredLineIsOneWorkstationsWholeEdit) {
  enum class Red { DrugiPrvi, OvajPrvi, UIstoVreme };
  struct Slucaj {
    const char* naziv;
    Red red;
    bool grid;  // this workstation edits in the lines grid, else in the entry window
  };
  const std::vector<Slucaj> slucajevi{
      {"the other first, entry window", Red::DrugiPrvi, false},
      {"this one first, entry window", Red::OvajPrvi, false},
      {"at once, entry window", Red::UIstoVreme, false},
      {"the other first, grid", Red::DrugiPrvi, true},
      {"this one first, grid", Red::OvajPrvi, true},
      {"at once, grid", Red::UIstoVreme, true},
  };
  radnici(static_cast<int>(slucajevi.size()));
  obracun(zaglavlje(1, "2024", "05"));
  frmMain& f = ucitajProzor();
  const std::shared_ptr<const Stope> stope = f.stopeTekuceg();
  LinijeObracunaModel& m = f.podaci().linije();
  Recordset& rs = m.rsObracun();
  DrugoRadnoMesto drugi(connectionString());
  // The other types vacation hours, this one sick leave: the generation
  // gave every line the header's holiday hours already.
  const int kolonaBolovanja = kolonaLinija("BolovanjeDo60Sati");
  ASSERT_GE(kolonaBolovanja, 0);

  for (size_t i = 0; i < slucajevi.size(); ++i) {
    const Slucaj& s = slucajevi[i];
    SCOPED_TRACE(s.naziv);
    const QString radnik = QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0'));
    ASSERT_TRUE(rs.find([&](const RecordView& v) { return v.value(u"Radnik").toString().trimmed() == radnik; }));
    const int red = rs.position();
    // Both windows show the line with no vacation and no sick-leave hours.
    std::unique_ptr<UnosPoRadniku> unos;
    if (!s.grid)
      unos = std::make_unique<UnosPoRadniku>(rs, KontekstUnosa{gPodesavanja, *stope, gTekuci, false, &m_pitanja});
    ASSERT_EQ(drugi.posalji(QStringLiteral("citaj ") + radnik), QStringLiteral("procitano"));
    m_pitanja.obrisi();
    const std::function<void()> ovaj = [&] {
      if (s.grid)
        m.setData(m.index(red, kolonaBolovanja), QStringLiteral("8"), Qt::EditRole);
      else
        EXPECT_TRUE(unos->izmeniSate(3, QStringLiteral("8")));
    };
    QString odgovorDrugog;
    switch (s.red) {
      case Red::DrugiPrvi:
        odgovorDrugog = drugi.posalji(QStringLiteral("sati 1 16"));
        ovaj();
        break;
      case Red::OvajPrvi:
        ovaj();
        odgovorDrugog = drugi.posalji(QStringLiteral("sati 1 16"));
        break;
      case Red::UIstoVreme:
        drugi.naredi(QStringLiteral("sati 1 16"));
        ovaj();
        odgovorDrugog = drugi.odgovor();
        break;
    }
    const bool drugiOdbijen = odgovorDrugog.contains(QString::fromUtf8(kIzmenjenoDrugde).simplified());
    const bool ovajOdbijen = recenoIzmenjenoDrugde();
    EXPECT_NE(drugiOdbijen, ovajOdbijen) << odgovorDrugog.toStdString() << " / "
                                         << m_pitanja.tekstovi().join(u'\n').toStdString();
    if (!drugiOdbijen) {
      EXPECT_EQ(odgovorDrugog, QStringLiteral("upisano"));
    }
    if (s.red == Red::DrugiPrvi) {
      EXPECT_TRUE(ovajOdbijen);
    }
    if (s.red == Red::OvajPrvi) {
      EXPECT_TRUE(drugiOdbijen);
    }
    for (const QString& t : m_pitanja.tekstovi())
      EXPECT_FALSE(t.startsWith(QStringLiteral("Greska"))) << t.toStdString();

    // One whole edit, adding up: the fund split over the kinds of hours, and
    // an amount for every kind that has hours.
    const Money godisnji = polje(radnik, "GodisnjiSati");
    const Money bolovanje = polje(radnik, "BolovanjeDo60Sati");
    const Money praznik = polje(radnik, "PraznikSati");
    EXPECT_EQ(godisnji, ovajOdbijen ? Money::fromUnits(16) : Money());
    EXPECT_EQ(bolovanje, ovajOdbijen ? Money() : Money::fromUnits(8));
    EXPECT_EQ(polje(radnik, "RedovanRadSati") + godisnji + bolovanje + praznik, polje(radnik, "Fond"));
    EXPECT_EQ(polje(radnik, "Godisnji").isZero(), godisnji.isZero());
    EXPECT_EQ(polje(radnik, "BolovanjeDo60").isZero(), bolovanje.isZero());
    EXPECT_FALSE(polje(radnik, "Bruto").isZero());

    // This window shows the line as it is stored.
    const Recordset& prikaz = s.grid ? rs : unos->klon();
    if (s.grid) {
      ASSERT_TRUE(rs.moveTo(red));
    }
    for (const char* kolona :
         {"GodisnjiSati", "BolovanjeDo60Sati", "RedovanRadSati", "Godisnji", "BolovanjeDo60", "Bruto", "Neto"})
      EXPECT_EQ(prikaz.money(QString::fromLatin1(kolona)), polje(radnik, kolona)) << kolona;
    if (unos) unos->zavrsi();
  }
}

TEST_P(IstaLinijaTest, TheEntryWindowSaysSoAndShowsTheLineAnotherWorkstationSavedMeanwhile) {
  radnici(1);
  obracun(zaglavlje(1, "2024", "05"));
  frmMain& f = ucitajProzor();
  DrugoRadnoMesto drugi(connectionString());
  ASSERT_EQ(drugi.posalji(QStringLiteral("citaj 0001")), QStringLiteral("procitano"));
  bool prikazan = false;
  whenModalShown<frmNeto>([&](frmNeto& prozor) {
    prikazan = true;
    // The other saves its 16 vacation hours while this window shows none.
    EXPECT_EQ(drugi.posalji(QStringLiteral("sati 1 16")), QStringLiteral("upisano"));
    QLineEdit* bolovanje = prozor.findChild<QLineEdit*>(QStringLiteral("txtSati3"));
    ASSERT_NE(bolovanje, nullptr);
    bolovanje->setFocus();
    bolovanje->selectAll();
    QTest::keyClicks(bolovanje, QStringLiteral("8"));
    QTest::keyClick(bolovanje, Qt::Key_Tab);
    EXPECT_EQ(prozor.findChild<QLineEdit*>(QStringLiteral("txtSati1"))->text(), QStringLiteral("16"));
    EXPECT_EQ(bolovanje->text(), QStringLiteral("0"));
    prozor.findChild<QPushButton*>(QStringLiteral("cmdNeto2"))->click();
  });
  m_pitanja.obrisi();
  QAction* sati = nadjiKomandu(f.menuBar()->actions(), QStringLiteral("&6. Obračun preko sati"));
  ASSERT_NE(sati, nullptr);
  sati->trigger();
  EXPECT_TRUE(prikazan);
  EXPECT_TRUE(recenoIzmenjenoDrugde()) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(polje(QStringLiteral("0001"), "GodisnjiSati"), Money::fromUnits(16));
  EXPECT_EQ(polje(QStringLiteral("0001"), "BolovanjeDo60Sati"), Money());
}

ORSEK_ON_EVERY_DATABASE(IstaLinijaTest);

}  // namespace
}  // namespace orsek::test
