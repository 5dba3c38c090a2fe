// The lines grid's model: an edit recalculates and saves its own line only,
// data errors, the column sums with their question and tax-to-pay column,
// and a long run shown without reading every column of every line.
#include "GlavniProzorTestPomoc.h"
#include "app/LinijeObracunaModel.h"
#include "app/PodaciObracuna.h"
#include "app/frmMain.h"
#include "foundation/Statement.h"
#include "foundation/Transaction.h"
#include "foundation/UnosBroja.h"

#include <QTableView>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

class LinijeObracunaModelTest : public BazaGlavnogProzora {
 protected:
  /// The stored columns of every line, to see which lines an edit changed.
  QStringList sadrzaj(const QString& radnik) {
    Recordset rs;
    EXPECT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM Obracun WHERE Radnik = ? ORDER BY Broj"), {radnik}));
    QStringList t;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
      for (int i = 0; i < rs.fieldCount(); ++i) t << rs.fieldName(i).toLower() + u'=' + rs.value(i).toString();
    return t;
  }
  int kolona(const char* polje) {
    for (size_t i = 0; i < KoloneLinija().size(); ++i)
      if (KoloneLinija()[i].polje != nullptr && QLatin1String(KoloneLinija()[i].polje) == QLatin1String(polje))
        return static_cast<int>(i);
    ADD_FAILURE() << polje;
    return -1;
  }
  Money stored(const char* polje, const char* radnik) {
    return Money::fromVariant(
               vrednost(
                   QStringLiteral("SELECT %1 FROM Obracun WHERE Broj = 1 AND Radnik = ?").arg(QLatin1String(polje)),
                   {QString::fromLatin1(radnik)}))
        .value_or(Money::fromUnits(-1));
  }

  PodaciObracuna m_podaci{okruzenje()};
};

TEST_P(LinijeObracunaModelTest, AnHoursEditRecalculatesAndSavesThatLineOnly) {
  radnici(3);
  obracun(zaglavlje(1, "2024", "05"));
  ASSERT_TRUE(m_podaci.OtvoriPodatkeObracuna(db()));
  LinijeObracunaModel& linije = m_podaci.linije();
  ASSERT_EQ(linije.rowCount(), 3);
  const QStringList prvi = sadrzaj(QStringLiteral("0001"));
  const QStringList treci = sadrzaj(QStringLiteral("0003"));
  const Money redovanPre = stored("RedovanRadSati", "0002");

  ASSERT_TRUE(linije.setData(linije.index(1, kolona("GodisnjiSati")), QStringLiteral("16")));
  EXPECT_EQ(stored("GodisnjiSati", "0002"), Money::fromUnits(16));
  EXPECT_GT(stored("Godisnji", "0002"), Money());
  // Regular hours are the fund less the other hours: the amounts came from the hours.
  EXPECT_EQ(stored("RedovanRadSati", "0002"), redovanPre - Money::fromUnits(16));
  EXPECT_EQ(linije.data(linije.index(1, kolona("GodisnjiSati"))).toString(), QStringLiteral("16"));
  EXPECT_EQ(sadrzaj(QStringLiteral("0001")), prvi);
  EXPECT_EQ(sadrzaj(QStringLiteral("0003")), treci);

  // Another column: the line is calculated again, its hours stay.
  const Money brutoSati = stored("Bruto", "0002");
  ASSERT_TRUE(linije.setData(linije.index(1, kolona("UcinakPr")), QStringLiteral("10")));
  EXPECT_EQ(stored("RedovanRadSati", "0002"), redovanPre - Money::fromUnits(16));
  EXPECT_GT(stored("Ucinak", "0002"), Money());
  EXPECT_GT(stored("Bruto", "0002"), brutoSati);
  EXPECT_EQ(sadrzaj(QStringLiteral("0001")), prvi);
}

TEST_P(LinijeObracunaModelTest, DeductionsAndUnionDuesAreKeptInWholeCents) {
  radnici(1);
  obracun(zaglavlje(1, "2024", "05"));
  ASSERT_TRUE(m_podaci.OtvoriPodatkeObracuna(db()));
  LinijeObracunaModel& linije = m_podaci.linije();
  struct Slucaj {
    const char* polje;
    const char* uneto;
    const char* upisano;
  };
  for (const Slucaj& s : {Slucaj{"Obustave", "12,345", "12.34"}, Slucaj{"Obustave", "12,355", "12.36"},
                          Slucaj{"Sindikat", "7,5051", "7.51"}, Slucaj{"UcinakPr", "2,5", "2.5"}}) {
    ASSERT_TRUE(linije.setData(linije.index(0, kolona(s.polje)), QString::fromLatin1(s.uneto))) << s.uneto;
    EXPECT_EQ(stored(s.polje, "0001"), *Money::parse(QString::fromLatin1(s.upisano))) << s.polje << " " << s.uneto;
  }
}

TEST_P(LinijeObracunaModelTest, EmptiedHoursAreZeroAndOtherEmptyOrWrongValuesAreRefusedInWords) {
  radnici(1);
  obracun(zaglavlje(1, "2024", "05"));
  ASSERT_TRUE(m_podaci.OtvoriPodatkeObracuna(db()));
  LinijeObracunaModel& linije = m_podaci.linije();
  m_pitanja.obrisi();
  // An emptied cell of the month's holiday hours holds 0 hours, and the user reads so.
  const std::optional<Money> bilo = linije.broj(0, kolona("PraznikSati"));
  ASSERT_TRUE(bilo && *bilo > Money());
  ASSERT_TRUE(linije.setData(linije.index(0, kolona("PraznikSati")), QString()));
  const QVariant praznik = vrednost(QStringLiteral("SELECT PraznikSati FROM Obracun WHERE Radnik = '0001'"));
  EXPECT_FALSE(praznik.isNull());
  EXPECT_EQ(Money::fromVariant(praznik), Money());
  EXPECT_EQ(m_pitanja.tekstovi(),
            QStringList{ProcitajUnetBroj(QString(), VrstaBroja::Sati, QStringLiteral("Praznik Sati"), bilo).poruka});
  // Emptied again, it held no hours: nothing to tell.
  m_pitanja.obrisi();
  ASSERT_TRUE(linije.setData(linije.index(0, kolona("PraznikSati")), QString()));
  EXPECT_TRUE(m_pitanja.pitanja().empty());

  const QStringList pre = sadrzaj(QStringLiteral("0001"));
  struct Slucaj {
    const char* polje;
    const char* tekst;
    QString poruka;
  };
  const Slucaj slucajevi[] = {
      {"Naknade", "",
       ProcitajUnetBroj(QString(), VrstaBroja::Broj, QStringLiteral("Naknade i ostala primanja"), Money()).poruka},
      {"GodisnjiSati", "osam", QString::fromUtf8(kGreskaTipa)},
      {"GodisnjiSati", "-8", ProcitajUnetBroj(QStringLiteral("-8"), VrstaBroja::Sati).poruka},
      {"PIO", "1000000000000", PorukaVanNajvecegIznosa(QStringLiteral("1000000000000"))},
      {"PIO", "101", ProcitajUnetBroj(QStringLiteral("101"), VrstaBroja::Stopa).poruka},
      {"Obustave", "1'; DELETE FROM Obracun; --", QString::fromUtf8(kGreskaTipa)}};
  for (const Slucaj& s : slucajevi) {
    m_pitanja.obrisi();
    EXPECT_FALSE(linije.setData(linije.index(0, kolona(s.polje)), QString::fromLatin1(s.tekst))) << s.polje;
    EXPECT_EQ(m_pitanja.tekstovi(), QStringList{s.poruka}) << s.polje << " " << s.tekst;
  }
  EXPECT_FALSE(linije.setData(linije.index(0, kolona("GodisnjiSati")), QStringLiteral("1234567")));
  EXPECT_EQ(sadrzaj(QStringLiteral("0001")), pre);
  // The employee part is locked.
  EXPECT_FALSE(linije.flags(linije.index(0, kolona("Ime"))) & Qt::ItemIsEditable);
}

TEST_P(LinijeObracunaModelTest, LongTablesAskBeforeTheyAreSummed) {
  ASSERT_TRUE(UpisiNovoZaglavlje(db(), zaglavlje(1, "2024", "05")));
  ASSERT_TRUE(UpisiNovoZaglavlje(db(), zaglavlje(2, "2024", "06")));
  linije(1, 1000);
  linije(2, 1001);
  ASSERT_TRUE(m_podaci.OtvoriPodatkeObracuna(db()));
  LinijeObracunaModel& linije = m_podaci.linije();
  const int bruto = kolona("Bruto");
  const int ime = kolona("Ime");

  // 1001 lines: the question; No leaves the numeric footers at 0.
  ASSERT_EQ(linije.rowCount(), 1001);
  m_pitanja.obrisi();
  linije.SaberiKoloneObracuna();
  EXPECT_EQ(m_pitanja.tekstovi(), QStringList{QString::fromLatin1(kPitanjeSumiranja)});
  EXPECT_EQ(m_pitanja.pitanja().front().naslov, QStringLiteral("Sumiranje"));
  EXPECT_EQ(linije.zbir(bruto), QStringLiteral("0,00"));
  EXPECT_EQ(linije.zbir(kKolonaPorezZaUplatu), QString());
  EXPECT_EQ(linije.zbir(ime), QString());

  m_pitanja.odgovori(vbYes);
  linije.SaberiKoloneObracuna();
  EXPECT_EQ(linije.zbir(bruto), QStringLiteral("500.500,00"));
  // Tax 100 less 40 paid: 60 a line.
  EXPECT_EQ(linije.data(linije.index(0, kKolonaPorezZaUplatu)).toString(), QStringLiteral("60,00"));
  EXPECT_EQ(linije.zbir(kKolonaPorezZaUplatu), QStringLiteral("60.060,00"));

  // 1000 lines sum without a question; a move clears the footers.
  m_podaci.prethodni();
  EXPECT_EQ(linije.zbir(bruto), QString());
  m_pitanja.obrisi();
  linije.SaberiKoloneObracuna();
  EXPECT_TRUE(m_pitanja.pitanja().empty());
  EXPECT_EQ(linije.zbir(bruto), QStringLiteral("500.000,00"));
}

ORSEK_ON_EVERY_DATABASE(LinijeObracunaModelTest);

class DugackiObracunUProzoru : public KomandeProzora {
 protected:
  /// Three employees' lines of run 1 made by the generation, and `broj`
  /// lines more (codes from 1000 on, after them) written directly.
  void dugackiObracun(int broj) {
    radnici(3);
    obracun(zaglavlje(1, "2024", "05"));
    Transaction t(db());
    Statement upis(db(), QStringLiteral("INSERT INTO Obracun (Broj, Radnik, Bruto) VALUES (1, ?, ?)"));
    for (int i = 0; i < broj; ++i)
      ASSERT_TRUE(upis.execute({QString::number(1000 + i), Money::fromUnits(500).toSqlValue()}))
          << db().lastErrorText().toStdString();
    ASSERT_TRUE(t.commit());
  }
};

TEST_P(DugackiObracunUProzoru, TheShownWindowHoldsNoLineWholeUntilACommandAsks) {
  constexpr int kDodatih = 3000;
  dugackiObracun(kDodatih);
  if (HasFatalFailure()) return;
  frmMain& f = prikaziProzorNaBazi();
  auto* grid = f.findChild<QTableView*>(QStringLiteral("grid"));
  ASSERT_NE(grid, nullptr);
  ASSERT_FALSE(f.grab().isNull());
  LinijeObracunaModel& linije = f.podaci().linije();
  ASSERT_EQ(grid->model()->rowCount(), kDodatih + 3);
  EXPECT_EQ(linije.celihLinija(), 0);
  // The last line shows its values as the first ones do.
  const int bruto = kolonaLinija("Bruto");
  grid->scrollToBottom();
  ASSERT_FALSE(f.grab().isNull());
  EXPECT_EQ(linije.data(linije.index(kDodatih + 2, bruto)).toString(), QStringLiteral("500,00"));
  EXPECT_EQ(linije.data(linije.index(kDodatih + 2, kolonaLinija("Radnik"))).toString(),
            QString::number(1000 + kDodatih - 1));

  // An edit in the grid reads, writes and shows its own line whole.
  upisiUGrid(*grid, "0002", "GodisnjiSati", "16");
  if (HasFatalFailure()) return;
  const Money godisnji = iznos(QStringLiteral("SELECT Godisnji FROM Obracun WHERE Broj = 1 AND Radnik = '0002'"));
  EXPECT_GT(godisnji, Money()) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(linije.broj(1, kolonaLinija("Godisnji")), godisnji);
  EXPECT_EQ(linije.data(linije.index(1, kolonaLinija("GodisnjiSati"))).toString(), QStringLiteral("16"));
  EXPECT_EQ(linije.celihLinija(), 0);

  // A command over the whole lines reads them all, on the line last edited,
  // and the grid goes on showing the same lines.
  Recordset& sve = linije.rsObracun();
  ASSERT_TRUE(sve.isOpen());
  EXPECT_EQ(linije.celihLinija(), kDodatih + 3);
  EXPECT_EQ(sve.text(u"Radnik").trimmed(), QStringLiteral("0002"));
  EXPECT_EQ(sve.money(u"Godisnji"), godisnji);
  EXPECT_EQ(grid->model()->rowCount(), kDodatih + 3);
  EXPECT_EQ(linije.broj(1, kolonaLinija("Godisnji")), godisnji);
  EXPECT_EQ(linije.data(linije.index(kDodatih + 2, bruto)).toString(), QStringLiteral("500,00"));
}

ORSEK_ON_EVERY_DATABASE(DugackiObracunUProzoru);

}  // namespace
}  // namespace orsek::test
