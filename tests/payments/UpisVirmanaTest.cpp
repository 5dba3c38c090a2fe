/*
 * Checks how payment orders are written to the Virman table and how an older layout of that table
 * is upgraded. UpisVirmana takes the payer once and then one NalogZaUpis per order; the tests read
 * the stored row back through virmani, which joins columns with "|" and shows a null as "<null>".
 * Texts and codes are fitted to their columns, but an account is never shortened. The upgrade must
 * keep existing rows, and a writer made before it must still work afterwards.
 */
#include "payments/UpisVirmana.h"

#include "VirmaniTestPomoc.h"
#include "foundation/Connection.h"
#include "payments/TabelaVirmana.h"
#include "support/BezPitanja.h"
#include "support/StarijiRaspored.h"

#include <QDateTime>

namespace orsek::test {
namespace {

class UpisVirmanaTest : public VirmaniNaBazi {};

TEST(DeloviTeksta, LongTextsAreSpreadOverLinesAndTheRestDropped) {
  // 80 characters in all: the 30 a's fill the first line alone, the two blanks vanish, and of the
  // 48 b's 35 fit on the second line while 13 are dropped.
  const QString osamdeset = QString(30, u'a') + QStringLiteral("  ") + QString(48, u'b');
  // A word that would run over a line goes to the next one whole; one longer
  // than a line is cut.
  EXPECT_EQ(DeloviTeksta(osamdeset, 35, 2), (QStringList{QString(30, u'a'), QString(35, u'b')}));
  // The first line ends at 31 characters, because " teret" would bring it to 37, over the 35
  // allowed.
  EXPECT_EQ(DeloviTeksta(QStringLiteral("Osiguranje od nezaposlenosti na teret zaposlenog"), 35, 2),
            (QStringList{QStringLiteral("Osiguranje od nezaposlenosti na"), QStringLiteral("teret zaposlenog")}));
  const QString stoDvadeset = QString(120, u'x');
  const QStringList opis = DeloviTeksta(stoDvadeset, 35, 3);
  // Three lines of 35 hold 105 of the 120 characters; the last 15 are lost.
  EXPECT_EQ(opis.join(QString()).size(), 105);
  // A short text still gives as many entries as lines were asked for, the unused ones empty.
  EXPECT_EQ(DeloviTeksta(QStringLiteral("kratko"), 35, 3), (QStringList{QStringLiteral("kratko"), {}, {}}));
}

TEST_P(UpisVirmanaTest, EachFieldLandsInItsColumnCutToItsWidth) {
  struct Slucaj {
    const char* opis;
    NalogZaUpis nalog;
    const char* kolone;
    QString ocekivano;
  };
  NalogZaUpis osnovni;
  osnovni.iznos = Money::fromUnits(10);
  osnovni.ziro = QStringLiteral("510-1-11");
  // Copies the base order and changes only what the case is about, so a wrong column points to
  // that change.
  const auto sa = [&](auto izmena) {
    NalogZaUpis n = osnovni;
    izmena(n);
    return n;
  };
  const Slucaj slucajevi[] = {
      {"blank place", sa([](NalogZaUpis& n) { n.mestoPrimaoca = QStringLiteral("   "); }), "mest1", "-"},
      {"empty date", sa([](NalogZaUpis& n) { n.datum = QString(); }), "dat_up", "<null>"},
      {"date with a time", sa([](NalogZaUpis& n) { n.datum = QDateTime(QDate(2024, 1, 15), QTime(13, 45)); }), "dat_up",
       "2024-01-15"},
      {"long payment code", sa([](NalogZaUpis& n) { n.sifraPlacanja = QStringLiteral("15123"); }), "sifra1", "151"},
      {"long references", sa([](NalogZaUpis& n) {
         // 25 sevens are cut to 20. The other reference is 21 characters long with its trailing
         // blanks and comes back as its 18 eights.
         n.poziv2 = QString(25, u'7');
         n.zaduzenje2 = QString(18, u'8') + QStringLiteral("   ");
       }),
       "s_poziv2, sifra22", QString(20, u'7') + u'|' + QString(18, u'8')},
      {"amount kept exactly", sa([](NalogZaUpis& n) { n.iznos = *Money::parse(u"1234.5678"); }), "Iznos", "1234.57"},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    // Leaves one row per case, since virmani is compared with a list of exactly one.
    izvrsi(QStringLiteral("DELETE FROM Virman"));
    UpisVirmana upis(db(), {QStringLiteral("Firma"), QStringLiteral("Bar"), QStringLiteral("530")});
    ASSERT_TRUE(upis.upisi(s.nalog)) << db().lastErrorText().toStdString();
    EXPECT_EQ(virmani(QString::fromLatin1(s.kolone)), QStringList{s.ocekivano});
  }
  // A company account shorter than five characters is the whole service code.
  EXPECT_EQ(virmani(QStringLiteral("sluzba, zr")), QStringList{QStringLiteral("530|530")});
}

// A cut text is still readable, but a cut account would be a different account. The order is
// refused whole: no row is written, and the error quotes the account in full so that the user can
// find it.
TEST_P(UpisVirmanaTest, AnAccountLongerThanItsColumnIsRefusedNotCut) {
  UpisVirmana upis(db(), {QStringLiteral("Firma"), QStringLiteral("Bar"), QString(60, u'5')});
  NalogZaUpis n;
  n.ziro = QStringLiteral("510-1-11");
  EXPECT_FALSE(upis.upisi(n));
  EXPECT_TRUE(db().lastErrorText().contains(QString(60, u'5')));
  EXPECT_TRUE(virmani(QStringLiteral("ID")).isEmpty());
}

TEST_P(UpisVirmanaTest, AnOlderTableGainsItsColumnsWithItsRowsIntactOnce) {
  izvrsi(QStringLiteral("DROP TABLE Virman"));
  // Keeps only the listed columns of today's table; DatValuta, vfirma1 and Valuta are the ones the
  // upgrade has to add.
  ASSERT_TRUE(napraviStarijiRaspored(
      db(), SqlTabeleVirman(kind()), QStringLiteral("Virman"),
      {"ID",   "ok",    "sluzba", "vfirma", "sediste", "zr",      "mesto",   "dat_up",   "naz1",     "naz2", "mest1",
       "ziro", "opis1", "opis2",  "opis3",  "sifra1",  "sifra21", "sifra22", "s_poziv1", "s_poziv2", "Iznos"}));
  // The writer works on the older layout as well.
  UpisVirmana upis(db(), {QStringLiteral("Firma"), QStringLiteral("Bar"), QStringLiteral("510-5-55")});
  NalogZaUpis n;
  n.iznos = Money::fromUnits(42);
  n.naziv = QStringLiteral("Primalac");
  ASSERT_TRUE(upis.upisi(n)) << db().lastErrorText().toStdString();
  const QStringList pre = tableRows(db(), {QStringLiteral("Virman")});
  ASSERT_TRUE(TrebaPromenaStruktureVirmana(db()));

  // The refusal must come before any change to the table, so the upgrade is still due afterwards.
  EXPECT_FALSE(PromenaStruktureVirmana(db(), QStringLiteral("EURO"), test::BezPitanja()))
      << "the currency must be three letters";
  EXPECT_TRUE(TrebaPromenaStruktureVirmana(db()));

  // The code is typed in lower case and stored as USD, also in the row that was there before; the
  // other two new columns stay null in it.
  ASSERT_TRUE(PromenaStruktureVirmana(db(), QStringLiteral("usd"), test::BezPitanja()));
  EXPECT_FALSE(TrebaPromenaStruktureVirmana(db()));
  EXPECT_EQ(virmani(QStringLiteral("Iznos, naz1, vfirma, DatValuta, vfirma1, Valuta")),
            QStringList{QStringLiteral("42.00|Primalac|Firma|<null>|<null>|USD")});
  // Uses the writer made before the upgrade, which sets no currency itself.
  ASSERT_TRUE(upis.upisi(n));
  EXPECT_EQ(virmani(QStringLiteral("Valuta")).value(1), QStringLiteral("USD")) << "the default is the answer";

  const QStringList posle = tableRows(db(), {QStringLiteral("Virman")});
  // Answering EUR this time succeeds but must not touch the rows that already hold USD.
  ASSERT_TRUE(PromenaStruktureVirmana(db(), QStringLiteral("EUR"), test::BezPitanja()));
  EXPECT_EQ(tableRows(db(), {QStringLiteral("Virman")}), posle) << "a second upgrade changes nothing";
  // The one extra row is the order written after the upgrade, so the upgrade itself neither lost
  // nor doubled any.
  EXPECT_EQ(pre.size() + 1, posle.size());
}

ORSEK_ON_EVERY_DATABASE(UpisVirmanaTest);

}  // namespace
}  // namespace orsek::test
