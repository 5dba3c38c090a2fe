// The lines grid's model: an edit recalculates and saves its own line only,
// data errors, the column sums with their question and tax-to-pay column,
// and a long run shown without reading every column of every line.
#include "GlavniProzorTestPomoc.h"
#include "app/GridObracuna.h"
#include "app/LinijeObracunaModel.h"
#include "app/PodaciObracuna.h"
#include "app/SpiskoviListici.h"
#include "app/frmMain.h"
#include "foundation/FormatPrograma.h"
#include "foundation/Statement.h"
#include "foundation/Transaction.h"
#include "foundation/UnosBroja.h"
#include "foundation/ZaokruzivanjeUSql.h"
#include "presentation/export/IzvozTabele.h"
#include "presentation/grid/FilterZaglavlje.h"
#include "presentation/grid/PoredakRedova.h"
#include "presentation/grid/clsGrid.h"

#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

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

  /// On PostgreSQL, the reads of the run's lines the open transaction has
  /// made, whole or through an index.
  int citanjaLinija() {
    return vrednost(QStringLiteral("SELECT COALESCE(SUM(seq_scan), 0) + COALESCE(SUM(idx_scan), 0) FROM "
                                   "pg_stat_xact_user_tables WHERE relname = 'obracun'"))
        .toInt();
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
      {"GodisnjiSati", "osam",
       ProcitajUnetBroj(QStringLiteral("osam"), VrstaBroja::Sati, QStringLiteral("Godisnji Sati")).poruka},
      {"GodisnjiSati", "-8",
       ProcitajUnetBroj(QStringLiteral("-8"), VrstaBroja::Sati, QStringLiteral("Godisnji Sati")).poruka},
      {"PIO", "1000000000000",
       ProcitajUnetBroj(QStringLiteral("1000000000000"), VrstaBroja::Stopa, QStringLiteral("PIO %")).poruka},
      {"PIO", "101", ProcitajUnetBroj(QStringLiteral("101"), VrstaBroja::Stopa, QStringLiteral("PIO %")).poruka},
      {"Obustave", "1'; DELETE FROM Obracun; --",
       ProcitajUnetBroj(QStringLiteral("1'; DELETE FROM Obracun; --"), VrstaBroja::Iznos, QStringLiteral("Obustave"))
           .poruka}};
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

  m_pitanja.dodajOdgovor(vbYes);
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

// A sum the server gives is taken as it stands only when adding the values
// as Money would give the same: whole numbers as the driver hands them, and
// decimals of at most four places.
TEST(TacanZbirServera, WholeNumbersAndFourPlacesAreExactDoublesAndMorePlacesAreNot) {
  const struct {
    QVariant zbir;
    std::optional<Money> tacan;
  } slucajevi[] = {
      {QVariant(), Money()},
      {QVariant(qlonglong{-12}), Money::fromUnits(-12)},
      {QVariant(qulonglong{5000050000}), Money::fromUnits(5000050000)},
      {QVariant(7), Money::fromUnits(7)},
      {QVariant(QStringLiteral("-1234.5678")), Money::fromRaw(-12345678)},
      {QVariant(QStringLiteral("10")), Money::fromUnits(10)},
      {QVariant(QStringLiteral("0.00005")), std::nullopt},
      {QVariant(QStringLiteral("1e5")), std::nullopt},
      {QVariant(12.5), std::nullopt},
  };
  for (const auto& s : slucajevi) EXPECT_EQ(TacanZbirServera(s.zbir), s.tacan) << s.zbir.toString().toStdString();
}

TEST_P(LinijeObracunaModelTest, AnEditBeforeTheFirstScreenIsWhatThatScreenShows) {
  radnici(3);
  obracun(zaglavlje(1, "2024", "05"));
  // An hours cell reads its line's old value before the write; a yes/no cell
  // writes without reading any line of the grid first.
  struct Slucaj {
    const char* polje;
    int red;
    const char* uneto;
  };
  const bool staz = vrednost(QStringLiteral("SELECT StazObracunaj FROM Obracun WHERE Radnik = '0002'")).toBool();
  for (const Slucaj& s : {Slucaj{"GodisnjiSati", 0, "16"}, Slucaj{"StazObracunaj", 1, staz ? "Ne" : "Da"}}) {
    ASSERT_TRUE(m_podaci.OtvoriPodatkeObracuna(db()));
    LinijeObracunaModel& linije = m_podaci.linije();
    ASSERT_TRUE(linije.setData(linije.index(s.red, kolona(s.polje)), QString::fromLatin1(s.uneto)))
        << s.polje << m_pitanja.tekstovi().join(u'\n').toStdString();
    // The first screen, every line and column of it, as a model opened on
    // the stored run shows it.
    LinijeObracunaModel procitan(okruzenje());
    ASSERT_TRUE(procitan.otvori(db(), 1, 1));
    ASSERT_EQ(linije.rowCount(), procitan.rowCount());
    EXPECT_EQ(linije.data(linije.index(s.red, kolona(s.polje))).toString(),
              procitan.data(procitan.index(s.red, kolona(s.polje))).toString())
        << s.polje;
    for (int red = 0; red < linije.rowCount(); ++red)
      for (int c = 0; c < linije.columnCount(); ++c)
        EXPECT_EQ(linije.data(linije.index(red, c)).toString(), procitan.data(procitan.index(red, c)).toString())
            << s.polje << " line " << red << " column " << KoloneLinija()[static_cast<size_t>(c)].naslov;
  }
  EXPECT_EQ(stored("GodisnjiSati", "0001"), Money::fromUnits(16));
  EXPECT_NE(vrednost(QStringLiteral("SELECT StazObracunaj FROM Obracun WHERE Radnik = '0002'")).toBool(), staz);
}

TEST_P(LinijeObracunaModelTest, TheLinesShowTheColumnsTheUpgradeAddedToTheRunTable) {
  radnici(2);
  obracun(zaglavlje(1, "2024", "05"));
  const int telefon = kolona("BrutoTelefon");
  // An older company's run table, without the telephone columns, its lines
  // shown before the upgrade has run on it.
  for (const char* polje : {"BrutoTelefon", "Telefon"})
    ASSERT_TRUE(db().execute(QStringLiteral("ALTER TABLE Obracun DROP COLUMN ") + QLatin1String(polje)))
        << db().lastErrorText().toStdString();
  LinijeObracunaModel& linije = m_podaci.linije();
  ASSERT_TRUE(linije.otvori(db(), 1, 1));
  EXPECT_FALSE(linije.tipPolja(telefon).isValid());
  EXPECT_FALSE(linije.flags(linije.index(0, telefon)) & Qt::ItemIsEditable);

  // The data opened again upgrade the table; the lines then show and take
  // what the columns it gained hold.
  ASSERT_TRUE(m_podaci.OtvoriPodatkeObracuna(db()));
  ASSERT_EQ(linije.rowCount(), 2);
  EXPECT_TRUE(linije.tipPolja(telefon).isValid());
  EXPECT_EQ(linije.data(linije.index(0, telefon)).toString(), QStringLiteral("0,00"));
  ASSERT_TRUE(linije.setData(linije.index(1, kolona("Telefon")), QStringLiteral("25")))
      << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(stored("Telefon", "0002"), Money::fromUnits(25));
}

TEST_P(LinijeObracunaModelTest, EveryCellShowsTheTextOfItsStoredValue) {
  radnici(3);
  obracun(zaglavlje(1, "2024", "05"));
  // Values where a writer slips: a negative amount, a half cent and four
  // decimals, the largest amounts, zero, empty fields, hours with a
  // fraction, a coefficient and rates under a format of their own.
  struct Slucaj {
    const char* radnik;
    const char* polje;
    const char* vrednost;  ///< nullptr: emptied
    const char* tekst;
  };
  const Slucaj slucajevi[] = {
      {"0001", "Neto", "-1471.05", "-1.471,05"}, {"0001", "Bruto", "0.005", "0,00"},
      {"0001", "Porez", "0.1375", "0,14"},       {"0001", "Doprinosi", "123456789012.3456", "123.456.789.012,35"},
      {"0001", "Telefon", "0", "0,00"},          {"0001", "Obustave", nullptr, ""},
      {"0001", "GodisnjiSati", "8.5", "8,5"},    {"0001", "PraznikSati", "176", "176"},
      {"0001", "PIO", "0.0625", "0,0625"},       {"0002", "Koeficijent", "1.25", "1,250"},
      {"0002", "VanRadaSati", "7.5", "8"},       {"0002", "UcinakPr", "2.5", "2"},
      {"0002", "Regres", "-0.004", "0,00"},      {"0002", "Sindikat", "-999.995", "-1.000,00"},
      {"0002", "StazProcenat", nullptr, ""},
  };
  for (const Slucaj& s : slucajevi)
    ASSERT_TRUE(db().execute(QStringLiteral("UPDATE Obracun SET %1 = %2 WHERE Broj = 1 AND Radnik = '%3'")
                                 .arg(QLatin1String(s.polje),
                                      s.vrednost == nullptr ? QStringLiteral("NULL") : QLatin1String(s.vrednost),
                                      QLatin1String(s.radnik))))
        << db().lastErrorText().toStdString();

  // The first screen as its blocks read it, and again from the whole lines
  // a command reads: each cell as its value is shown anywhere else.
  LinijeObracunaModel linije(okruzenje());
  ASSERT_TRUE(linije.otvori(db(), 1, 1));
  for (const bool cele : {false, true}) {
    if (cele) {
      ASSERT_TRUE(linije.rsObracun().isOpen());
    }
    for (const Slucaj& s : slucajevi) {
      const int red = QString::fromLatin1(s.radnik).toInt() - 1;
      EXPECT_EQ(linije.data(linije.index(red, kolona(s.polje))).toString(), QString::fromUtf8(s.tekst))
          << s.polje << (cele ? " from the whole lines" : " from a block");
    }
    for (int c = 0; c < linije.columnCount(); ++c) {
      const std::vector<QVariant> vrednosti = linije.vrednostiKolone(c);
      for (int red = 0; red < linije.rowCount(); ++red)
        EXPECT_EQ(linije.data(linije.index(red, c)).toString(),
                  linije.tekstVrednosti(vrednosti[static_cast<size_t>(red)], c))
            << "line " << red << " column " << KoloneLinija()[static_cast<size_t>(c)].naslov
            << (cele ? " from the whole lines" : " from a block");
    }
  }
}

ORSEK_ON_EVERY_DATABASE(LinijeObracunaModelTest);

/// A run of three generated lines and many more written directly, read by a
/// model whose cache holds far fewer lines than the run.
class LinijeIzMalogKesa : public LinijeObracunaModelTest {
 protected:
  static constexpr int kRedovaUBloku = 20;
  static constexpr int kBlokova = 3;
  static constexpr int kDodatih = 250;

  /// Lines from code 1000 on; their gross pay runs against their codes, and
  /// every tenth has none.
  static std::optional<Money> brutoLinije(int i) {
    if (i % 10 == 5) return std::nullopt;
    return Money::fromUnits(100 + (i * 37) % kDodatih);
  }
  void dugackiObracun() {
    radnici(3);
    obracun(zaglavlje(1, "2024", "05"));
    Transaction t(db());
    Statement upis(db(), QStringLiteral("INSERT INTO Obracun (Broj, Radnik, Bruto, Porez, UPlacenPorez) "
                                        "VALUES (1, ?, ?, 10, 4)"));
    for (int i = 0; i < kDodatih; ++i) {
      const std::optional<Money> b = brutoLinije(i);
      ASSERT_TRUE(upis.execute({QString::number(1000 + i), b ? b->toSqlValue() : QVariant()}))
          << db().lastErrorText().toStdString();
    }
    ASSERT_TRUE(t.commit());
  }
  LinijeObracunaModel& otvoren() {
    m_linije = std::make_unique<LinijeObracunaModel>(okruzenje(), nullptr, kRedovaUBloku, kBlokova);
    EXPECT_TRUE(m_linije->otvori(db(), 1, 1));
    return *m_linije;
  }
  std::unique_ptr<LinijeObracunaModel> m_linije;
};

TEST_P(LinijeIzMalogKesa, EveryLineShowsThroughABoundedCacheReadABlockAtATime) {
  dugackiObracun();
  if (HasFatalFailure()) return;
  LinijeObracunaModel& linije = otvoren();
  ASSERT_EQ(linije.rowCount(), kDodatih + 3);
  const int bruto = kolona("Bruto");
  const int radnik = kolona("Radnik");
  // Down the run and back up again: every line right, never more than the
  // cache held, each block read once a way.
  for (const bool nazad : {false, true}) {
    for (int k = 0; k < linije.rowCount(); ++k) {
      const int red = nazad ? linije.rowCount() - 1 - k : k;
      if (red < 3) continue;
      const int i = red - 3;
      ASSERT_EQ(linije.data(linije.index(red, radnik)).toString(), QString::number(1000 + i));
      ASSERT_EQ(linije.broj(red, bruto), brutoLinije(i)) << red;
      ASSERT_LE(linije.drzanihLinija(), kRedovaUBloku * kBlokova);
    }
  }
  EXPECT_LE(linije.procitanihLinija(), 2 * (linije.rowCount() + kRedovaUBloku));
  EXPECT_EQ(linije.celihLinija(), 0);

  // Shown in another order, the lines shown together are read together.
  std::vector<int> unazad(static_cast<size_t>(linije.rowCount()));
  for (int m = 0; m < linije.rowCount(); ++m) unazad[static_cast<size_t>(m)] = linije.rowCount() - 1 - m;
  linije.postaviRedosled(unazad);
  const int pre = linije.procitanihLinija();
  for (int m = 0; m < linije.rowCount(); ++m)
    ASSERT_EQ(linije.data(linije.index(unazad[static_cast<size_t>(m)], radnik)).toString(),
              RecordView(linije.rsObracun(), unazad[static_cast<size_t>(m)]).value(u"Radnik").toString().trimmed())
        << m;
  EXPECT_LE(linije.procitanihLinija() - pre, linije.rowCount());
}

TEST_P(LinijeIzMalogKesa, SumsAndWholeColumnsReadTheRunByRangesKeepingNoLine) {
  dugackiObracun();
  if (HasFatalFailure()) return;
  LinijeObracunaModel& linije = otvoren();
  const int bruto = kolona("Bruto");
  Money ukupno;
  for (int i = 0; i < kDodatih; ++i) ukupno += brutoLinije(i).value_or(Money());
  for (const char* radnik : {"0001", "0002", "0003"}) ukupno += stored("Bruto", radnik);

  m_pitanja.obrisi();
  linije.SaberiKoloneObracuna();
  EXPECT_TRUE(m_pitanja.pitanja().empty());
  EXPECT_EQ(FormatPrograma::procitajIznos(linije.zbir(bruto)), ukupno) << linije.zbir(bruto).toStdString();
  EXPECT_EQ(linije.drzanihLinija(), 0) << "the lines summed are let go";

  const std::vector<QVariant> kolonaBruto = linije.vrednostiKolone(bruto);
  const std::vector<QVariant> zaUplatu = linije.vrednostiKolone(kKolonaPorezZaUplatu);
  const std::vector<QVariant> imena = linije.vrednostiKolone(kolona("Ime"));
  ASSERT_EQ(kolonaBruto.size(), static_cast<size_t>(kDodatih + 3));
  ASSERT_EQ(zaUplatu.size(), kolonaBruto.size());
  for (int i = 0; i < kDodatih; ++i) {
    const size_t red = static_cast<size_t>(i + 3);
    EXPECT_EQ(linije.brojVrednosti(kolonaBruto[red], bruto), brutoLinije(i)) << i;
    EXPECT_EQ(linije.brojVrednosti(zaUplatu[red], kKolonaPorezZaUplatu), Money::fromUnits(6)) << i;
  }
  EXPECT_FALSE(linije.tekstVrednosti(imena[0], kolona("Ime")).isEmpty()) << "a generated line's employee";
  EXPECT_EQ(linije.drzanihLinija(), 0);
  EXPECT_EQ(linije.procitanihLinija(), 0);
}

// The footers of a run read by ranges come from one read of its lines: a
// whole-number field (the run's number) the server sums is not read again
// line by line.
TEST_P(LinijeIzMalogKesa, TheFootersComeFromOneReadOfTheLines) {
  dugackiObracun();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(TacanZbirServera(vrednost(QStringLiteral("SELECT SUM(Broj) FROM Obracun"))).has_value());
  LinijeObracunaModel& linije = otvoren();
  Transaction t(db());
  const bool server = kind() == DbKind::Server;
  const int pre = server ? citanjaLinija() : 0;
  linije.SaberiKoloneObracuna();
  EXPECT_EQ(linije.zbir(kolona("Broj")), linije.tekstVrednosti(QVariant(kDodatih + 3), kolona("Broj")));
  if (server) {
    EXPECT_EQ(citanjaLinija() - pre, 1);
  }
}

// The footers of a run read by ranges come from one reading of the run (on
// the server a grouped query); they must show, to the cent, what adding the
// lines one by one shows (the whole lines held). Each line: code, gross, net,
// tax, tax paid; every line's holiday bonus is empty.
TEST_P(LinijeIzMalogKesa, GroupedSumsShowWhatTheLinesAddedOneByOneShow) {
  struct Linija {
    const char* radnik;
    QVariant bruto, neto, porez, uplacen;
  };
  const QVariant nista;
  const auto m = [](const char* t) { return Money::parse(QString::fromLatin1(t))->toSqlValue(); };
  // What the file may hold beside what the program writes: more than four
  // decimals, half a ten-thousandth, doubles a hair off a four-decimal
  // amount, whole numbers, text.
  const bool fajl = kind() == DbKind::Embedded;
  const std::vector<Linija> redovi{
      // Tax to pay exactly half a cent either way: to the even cent.
      {"0001", m("1234.5678"), m("100.125"), m("10.005"), m("0")},
      {"0002", m("-0.0001"), m("-50.0625"), m("0.015"), m("0")},
      {"0003", nista, nista, m("-3.025"), nista},
      {"0004", m("999999.9999"), m("0.0005"), m("5"), m("7.035")},
      {"0005", m("0.0005"), m("12.3450"), m("1.2345"), m("0.0001")},
      {"0006", m("-7.0049"), m("0"), m("2.3456"), nista},
      {"0007", m("0.3333"), m("0.6667"), m("-2.3456"), m("0.0050")},
      {"0008", nista, m("-0.0050"), nista, m("0.4449")},
      {"0009", fajl ? QVariant(0.00015) : m("0.0002"), fajl ? QVariant(QStringLiteral("12x")) : nista, m("1.005"),
       m("0")},
      {"0010", fajl ? QVariant(1e-9) : m("0"), m("2.5"), m("-1.015"), m("0")},
      // A hair above 0,3086; 2,005 a hair below: 5,495 to pay, to 5,50.
      {"0011", fajl ? QVariant(0.1 + 0.2 + 0.0086) : m("0.3086"), fajl ? QVariant(0.00025) : m("0.0002"), m("7.5"),
       fajl ? QVariant(2.005) : m("2.005")},
      // Half a ten-thousandth each way, to the even one: -0,0002 and 1,0000
      // (not -0,0003, which leaves the gross at ...,2050 and its footer a
      // cent short). 3 less 0,0049999 (0,0050) is 2,995 to pay, to 3,00.
      {"0012", fajl ? QVariant(-0.00025) : m("-0.0002"), fajl ? QVariant(1.00005) : m("1.0000"),
       fajl ? QVariant(qlonglong{3}) : m("3"), fajl ? QVariant(0.0049999) : m("0.0050")},
  };
  ASSERT_TRUE(UpisiNovoZaglavlje(db(), zaglavlje(2, "2024", "06")));
  {
    Transaction t(db());
    Statement upis(db(), QStringLiteral("INSERT INTO Obracun (Broj, Radnik, Bruto, Neto, Porez, UPlacenPorez, Regres) "
                                        "VALUES (2, ?, ?, ?, ?, ?, NULL)"));
    for (const Linija& l : redovi)
      ASSERT_TRUE(upis.execute({QString::fromLatin1(l.radnik), l.bruto, l.neto, l.porez, l.uplacen}))
          << l.radnik << ' ' << db().lastErrorText().toStdString();
    ASSERT_TRUE(t.commit());
  }
  // The footers of the lines read by ranges, then of the whole lines held,
  // which are added one by one.
  const auto saberi = [&](const char* stanje, QStringList& zbirovi) {
    m_linije = std::make_unique<LinijeObracunaModel>(okruzenje(), nullptr, kRedovaUBloku, kBlokova);
    LinijeObracunaModel& linije = *m_linije;
    ASSERT_TRUE(linije.otvori(db(), 2, 1));
    ASSERT_EQ(linije.rowCount(), static_cast<int>(redovi.size()));
    linije.SaberiKoloneObracuna();
    EXPECT_EQ(linije.celihLinija(), 0);
    for (int c = 0; c < linije.columnCount(); ++c) zbirovi << linije.zbir(c);
    ASSERT_TRUE(linije.rsObracun().isOpen());
    linije.ObrisiZbirove();
    linije.SaberiKoloneObracuna();
    for (int c = 0; c < linije.columnCount(); ++c)
      EXPECT_EQ(zbirovi[c], linije.zbir(c)) << stanje << ' ' << KoloneLinija()[static_cast<size_t>(c)].naslov;
  };
  QStringList zbirovi;
  saberi("as written", zbirovi);
  if (HasFatalFailure()) return;
  // 1.001.228,2051 to the ten-thousandth.
  EXPECT_EQ(zbirovi[kolona("Bruto")], QStringLiteral("1.001.228,21"));
  // 10,00 + 0,02 - 3,02 - 2,04 + 1,23 + 2,35 - 2,35 - 0,44 + 1,00 - 1,02 + 5,50 + 3,00
  EXPECT_EQ(zbirovi[kKolonaPorezZaUplatu], QStringLiteral("14,23"));
  EXPECT_EQ(zbirovi[kolona("Regres")], QStringLiteral("0,00"));
  EXPECT_EQ(zbirovi[kolona("Ime")], QString());

  if (!fajl) return;
  // Tax paid the file holds as half a ten-thousandth: read as 0, the line's
  // tax to pay stays 0,02.
  ASSERT_TRUE(db().execute(QStringLiteral("UPDATE Obracun SET UPlacenPorez = ? WHERE Broj = 2 AND Radnik = '0002'"),
                           {0.00005}));
  zbirovi.clear();
  saberi("half a ten-thousandth paid", zbirovi);
  EXPECT_EQ(zbirovi[kKolonaPorezZaUplatu], QStringLiteral("14,23"));
}

// A line's tax to pay and the run's footer of it are rounded by one rule:
// half a cent goes to the even cent, either sign, whether the server sums
// the lines or they are added one by one; the footer is the sum of what the
// lines show. Each line: tax, tax paid, what it shows to pay.
TEST_P(LinijeIzMalogKesa, TheTaxToPaysFooterIsTheSumOfTheLinesTaxToPay) {
  struct Linija {
    const char* porez;
    const char* uplacen;
    const char* zaUplatu;
  };
  const Linija redovi[] = {
      {"10.005", "0", "10.00"},    {"10.015", "0", "10.02"},
      {"-3.025", "0", "-3.02"},    {"-3.035", "0", "-3.04"},
      {"7.035", "2", "5.04"},      {"7.045", "2", "5.04"},
      {"0.005", "0", "0.00"},      {"0.015", "0", "0.02"},
      {"1", "1.005", "0.00"},      {"1", "1.015", "-0.02"},
      {"100.1251", "0", "100.13"}, {"2.0049", "0", "2.00"},
      {"0.025", nullptr, "0.02"},  {"12345.675", "0.0001", "12345.67"},
  };
  ASSERT_TRUE(UpisiNovoZaglavlje(db(), zaglavlje(2, "2024", "06")));
  const auto m = [](const char* t) { return *Money::parse(QString::fromLatin1(t)); };
  Money ukupno;
  {
    Transaction t(db());
    Statement upis(db(), QStringLiteral("INSERT INTO Obracun (Broj, Radnik, Porez, UPlacenPorez) VALUES (2, ?, ?, ?)"));
    int radnik = 1;
    for (const Linija& l : redovi) {
      ASSERT_TRUE(upis.execute({QString::number(radnik++).rightJustified(4, u'0'), m(l.porez).toSqlValue(),
                                l.uplacen != nullptr ? m(l.uplacen).toSqlValue() : QVariant()}))
          << db().lastErrorText().toStdString();
      ukupno += m(l.zaUplatu);
    }
    ASSERT_TRUE(t.commit());
  }
  m_linije = std::make_unique<LinijeObracunaModel>(okruzenje(), nullptr, kRedovaUBloku, kBlokova);
  LinijeObracunaModel& linije = *m_linije;
  ASSERT_TRUE(linije.otvori(db(), 2, 1));
  ASSERT_EQ(linije.rowCount(), static_cast<int>(std::size(redovi)));
  for (int red = 0; red < linije.rowCount(); ++red) {
    const Linija& l = redovi[red];
    EXPECT_EQ(linije.broj(red, kKolonaPorezZaUplatu), m(l.zaUplatu)) << l.porez << " less " << l.uplacen;
  }
  // Summed from the lines read by ranges (the server's grouped query), then
  // from the whole lines held, added one by one.
  const QString zbir = linije.tekstVrednosti(QVariant::fromValue(ukupno), kKolonaPorezZaUplatu);
  linije.SaberiKoloneObracuna();
  EXPECT_EQ(linije.zbir(kKolonaPorezZaUplatu), zbir);
  ASSERT_TRUE(linije.rsObracun().isOpen());
  linije.SaberiKoloneObracuna();
  EXPECT_EQ(linije.zbir(kKolonaPorezZaUplatu), zbir);

  // The server's form of the rule gives what Money gives, value by value.
  if (kind() != DbKind::Server) return;
  for (const char* t : {"0.005", "0.015", "-0.005", "-0.015", "2.345", "2.355", "-2.345", "1.0051", "-1.0049", "7"}) {
    const QString broj = QStringLiteral("CAST('%1' AS NUMERIC)").arg(QLatin1String(t));
    const std::optional<QVariant> v = db().scalar(QStringLiteral("SELECT ") + SqlZaokruzeno(broj, 2));
    ASSERT_TRUE(v) << db().lastErrorText().toStdString();
    EXPECT_EQ(TacanZbirServera(*v), m(t).rounded(2)) << t;
  }
}

TEST_P(LinijeIzMalogKesa, AnEditOfALineWhoseBlockWasLetGoIsSavedAndShown) {
  dugackiObracun();
  if (HasFatalFailure()) return;
  LinijeObracunaModel& linije = otvoren();
  const int godisnjiSati = kolona("GodisnjiSati");
  // The generated line's block goes as the last lines are shown.
  EXPECT_FALSE(linije.data(linije.index(1, godisnjiSati)).toString().isNull());
  for (int red = linije.rowCount() - 1; red > linije.rowCount() - 1 - kRedovaUBloku * kBlokova; --red)
    linije.data(linije.index(red, godisnjiSati));
  ASSERT_TRUE(linije.setData(linije.index(1, godisnjiSati), QStringLiteral("16")))
      << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(stored("GodisnjiSati", "0002"), Money::fromUnits(16));
  EXPECT_EQ(linije.data(linije.index(1, godisnjiSati)).toString(), QStringLiteral("16"));
  EXPECT_EQ(linije.broj(1, kolona("Godisnji")), stored("Godisnji", "0002"));
  EXPECT_EQ(linije.celihLinija(), 0);
  EXPECT_LE(linije.drzanihLinija(), kRedovaUBloku * kBlokova);
  // The payslips propose the line last edited, read from no line.
  EXPECT_EQ(linije.radnikTekuceLinije(), QStringLiteral("0002"));
  EXPECT_EQ(linije.celihLinija(), 0);
}

TEST_P(LinijeIzMalogKesa, CodesAreReadByPagesAsLinesAreShownFoundOrOrdered) {
  dugackiObracun();
  if (HasFatalFailure()) return;
  const int radnik = kolona("Radnik");
  const int bruto = kolona("Bruto");
  const int linija = kDodatih + 3;
  // Opened, the model holds the count alone; the last line shown reads its
  // own page of codes, the one before it the page before.
  {
    LinijeObracunaModel& linije = otvoren();
    ASSERT_EQ(linije.rowCount(), linija);
    EXPECT_EQ(linije.drzanihSifara(), 0);
    EXPECT_EQ(linije.data(linije.index(linija - 1, radnik)).toString(), QString::number(1000 + kDodatih - 1));
    EXPECT_EQ(linije.broj(linija - kRedovaUBloku - 1, bruto), brutoLinije(kDodatih - kRedovaUBloku - 1));
    EXPECT_LE(linije.drzanihSifara(), 2 * kRedovaUBloku);
    EXPECT_EQ(linije.data(linije.index(0, radnik)).toString(), QStringLiteral("0001"));
  }
  // A line far past the codes read is found, and the commands stand on it;
  // a code the run lacks is not.
  {
    LinijeObracunaModel& linije = otvoren();
    linije.data(linije.index(0, radnik));
    ASSERT_TRUE(linije.staniNaRadnika(QStringLiteral("1100")));
    EXPECT_EQ(linije.radnikTekuceLinije(), QStringLiteral("1100"));
    EXPECT_LT(linije.drzanihSifara(), linija);
    EXPECT_FALSE(linije.staniNaRadnika(QStringLiteral("0999")));
    EXPECT_EQ(linije.radnikTekuceLinije(), QStringLiteral("1100"));
  }
  // Put in another order before any code is read, each place shows its line.
  {
    LinijeObracunaModel& linije = otvoren();
    std::vector<int> unazad(static_cast<size_t>(linija));
    for (int m = 0; m < linija; ++m) unazad[static_cast<size_t>(m)] = linija - 1 - m;
    linije.postaviRedosled(unazad);
    for (const int red : {linija - 1, linija / 2, 3, 0}) {
      const QString ocekivan = red < 3 ? QStringLiteral("000%1").arg(red + 1) : QString::number(1000 + red - 3);
      EXPECT_EQ(linije.data(linije.index(red, radnik)).toString(), ocekivan) << red;
    }
    EXPECT_LE(linije.drzanihLinija(), kRedovaUBloku * kBlokova);
  }
}

ORSEK_ON_EVERY_DATABASE(LinijeIzMalogKesa);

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
  /// A few of the lines written stand out by their gross pay (900,000 and
  /// up, by their place here), in an order their codes do not have: 1600 the
  /// most, then 3999, 2234, 1017 and 3500.
  void istakniBruto() {
    const std::vector<int> istaknuti{2500, 17, 1234, 2999, 600};
    Statement izmena(db(), QStringLiteral("UPDATE Obracun SET Bruto = ? WHERE Broj = 1 AND Radnik = ?"));
    for (size_t k = 0; k < istaknuti.size(); ++k)
      ASSERT_TRUE(izmena.execute(
          {Money::fromUnits(900000 + static_cast<int>(k)).toSqlValue(), QString::number(1000 + istaknuti[k])}));
  }

  /// The main window over the run of `broj` more lines with their gross pays
  /// standing out; null when the run could not be written.
  frmMain* prozorSaIstaknutim(int broj) {
    dugackiObracun(broj);
    if (HasFatalFailure()) return nullptr;
    istakniBruto();
    if (HasFatalFailure()) return nullptr;
    return &prikaziProzorNaBazi();
  }

  /// The window of prozorSaIstaknutim with both parts of its grid; false
  /// when the window or a half of its grid is missing.
  bool prikaziDelove(int broj) {
    m_prozor = prozorSaIstaknutim(broj);
    if (m_prozor == nullptr) return false;
    m_grid = m_prozor->findChild<QTableView*>(QStringLiteral("grid"));
    m_radnici = m_prozor->findChild<QTableView*>(QStringLiteral("gridRadnici"));
    return m_grid != nullptr && m_radnici != nullptr;
  }

  frmMain* m_prozor = nullptr;
  QTableView* m_grid = nullptr;
  QTableView* m_radnici = nullptr;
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
  // Shown, the window has read the lines a view measures its columns on
  // (the header's precision, from the top) and their codes, in whole
  // blocks, whatever the run's length.
  const int mereno = grid->horizontalHeader()->resizeContentsPrecision();
  ASSERT_LT(mereno, kDodatih / 2);
  constexpr int kBlok = 128;
  EXPECT_LE(linije.procitanihLinija(), mereno + kBlok);
  EXPECT_LE(linije.drzanihSifara(), mereno + kBlok);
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

  // The payslips propose the employee of the line last edited and read no
  // line whole for it (a code refused ends the item before its window).
  QStringList predlozeni;
  f.spiskovi().izborRadnika = [&predlozeni](const QString&, const QString& radnik) {
    predlozeni << radnik;
    return std::optional<OpsegRadnika>(OpsegRadnika{QStringLiteral("?"), QStringLiteral("?")});
  };
  f.mnuSpis_Click(spisak::IsplatniListici);
  EXPECT_EQ(predlozeni, QStringList{QStringLiteral("0002")});
  EXPECT_EQ(linije.celihLinija(), 0);
  EXPECT_LE(linije.drzanihLinija(), kDodatih);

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

TEST_P(DugackiObracunUProzoru, SortFilterAndExportWorkOnARunLargerThanTheCache) {
  constexpr int kDodatih = 3000;
  frmMain* prozor = prozorSaIstaknutim(kDodatih);
  ASSERT_NE(prozor, nullptr);
  frmMain& f = *prozor;
  auto* grid = f.findChild<QTableView*>(QStringLiteral("grid"));
  ASSERT_NE(grid, nullptr);
  LinijeObracunaModel& linije = f.podaci().linije();
  QAbstractItemModel& prikaz = *grid->model();
  ASSERT_EQ(prikaz.rowCount(), kDodatih + 3);
  const int bruto = kolonaLinija("Bruto");
  const int radnik = kolonaLinija("Radnik");
  const auto sifraNa = [&](int prikazan) { return prikaz.index(prikazan, radnik).data().toString().trimmed(); };

  // Sorted by the gross pay, largest first, through the table menu's command.
  grid->setCurrentIndex(prikaz.index(0, bruto));
  clsGrid komande;
  komande.setGrdTabela(grid);
  komande.Sort(QStringLiteral("DESC"));
  QStringList prvi;
  for (int m = 0; m < 5; ++m) prvi << sifraNa(m);
  EXPECT_EQ(prvi, (QStringList{QStringLiteral("1600"), QStringLiteral("3999"), QStringLiteral("2234"),
                               QStringLiteral("1017"), QStringLiteral("3500")}));
  EXPECT_EQ(linije.celihLinija(), 0);
  // A painted cell's roles, asked together as the view's delegate asks them,
  // are those of the line sorted to its place, as asked one by one.
  for (int m = 0; m < 5; ++m) {
    for (const int kolona : {radnik, bruto}) {
      const QModelIndex celija = prikaz.index(m, kolona);
      std::array<QModelRoleData, 3> uloge{QModelRoleData(Qt::DisplayRole), QModelRoleData(Qt::TextAlignmentRole),
                                          QModelRoleData(Qt::ForegroundRole)};
      celija.multiData(uloge);
      for (const QModelRoleData& u : uloge)
        EXPECT_EQ(u.data(), celija.data(u.role())) << "place " << m << ", column " << kolona << ", role " << u.role();
    }
  }

  // The export goes through the lines in the order shown, block by block.
  const int pre = linije.procitanihLinija();
  const TabelaZaIzvoz tabela = komande.tabelaZaIzvoz(QString());
  ASSERT_EQ(tabela.brojRedova, kDodatih + 3);
  int kolonaSifre = -1;
  for (int k = 0; k < tabela.kolone.size(); ++k)
    if (tabela.kolone[k].kolonaModela == radnik) kolonaSifre = k;
  ASSERT_GE(kolonaSifre, 0);
  QStringList izvezeno;
  for (int r = 0; r < tabela.brojRedova; ++r) izvezeno << tabela.vrednost(r, kolonaSifre).toString().trimmed();
  EXPECT_EQ(izvezeno.mid(0, 5), prvi);
  EXPECT_EQ(izvezeno.size(), kDodatih + 3);
  EXPECT_LE(linije.procitanihLinija() - pre, 2 * (kDodatih + 3)) << "no block read for every line";
  EXPECT_LE(linije.drzanihLinija(), kDodatih);
  EXPECT_EQ(linije.celihLinija(), 0);

  // A filter on the gross pay shows the lines with at least that much.
  auto* zaglavlje = qobject_cast<FilterZaglavlje*>(grid->horizontalHeader());
  ASSERT_NE(zaglavlje, nullptr);
  zaglavlje->prikaziFiltere(true);
  QLineEdit* polje = zaglavlje->polje(bruto);
  ASSERT_NE(polje, nullptr);
  polje->setText(QStringLiteral("900002"));
  QTest::keyClick(polje, Qt::Key_Return);
  QStringList vidljivi;
  for (int m = 0; m < prikaz.rowCount(); ++m)
    if (!grid->isRowHidden(m)) vidljivi << sifraNa(m);
  EXPECT_EQ(vidljivi, (QStringList{QStringLiteral("1600"), QStringLiteral("3999"), QStringLiteral("2234")}));
  EXPECT_EQ(linije.celihLinija(), 0);

  polje->clear();
  QTest::keyClick(polje, Qt::Key_Return);
  EXPECT_FALSE(grid->isRowHidden(prikaz.rowCount() - 1));

  // An edit in the sorted grid is saved and shown, and the sums count every line.
  const int red0002 = 1;
  upisiUGrid(*grid, "0002", "GodisnjiSati", "16");
  if (HasFatalFailure()) return;
  EXPECT_GT(linije.broj(red0002, kolonaLinija("Godisnji")).value_or(Money()), Money());
  m_pitanja.dodajOdgovor(vbYes);
  linije.SaberiKoloneObracuna();
  const Money ukupno = iznos(QStringLiteral("SELECT SUM(Bruto) FROM Obracun WHERE Broj = 1"));
  EXPECT_EQ(FormatPrograma::procitajIznos(linije.zbir(bruto)), ukupno);
  EXPECT_EQ(linije.celihLinija(), 0);
}

TEST_P(DugackiObracunUProzoru, FindGoesToTheFirstLineShownThatMeetsTheCellsHidingNone) {
  constexpr int kDodatih = 3000;
  ASSERT_TRUE(prikaziDelove(kDodatih));
  frmMain& f = *m_prozor;
  QTableView* grid = m_grid;
  QTableView* radnici = m_radnici;
  LinijeObracunaModel& linije = f.podaci().linije();
  QAbstractItemModel& prikaz = *grid->model();
  ASSERT_EQ(prikaz.rowCount(), kDodatih + 3);
  const int radnik = kolonaLinija("Radnik");
  const auto tekuci = [&] { return prikaz.index(grid->currentIndex().row(), radnik).data().toString().trimmed(); };
  const auto sakrivenih = [&] {
    int n = 0;
    for (int m = 0; m < prikaz.rowCount(); ++m) n += grid->isRowHidden(m) ? 1 : 0;
    return n;
  };
  // The table menu's find on a part, its filter bar shown (the command shows
  // or hides it), every cell of both parts empty.
  const auto traziNa = [](QTableView& deo) {
    auto* zaglavlje = static_cast<FilterZaglavlje*>(deo.horizontalHeader());
    GridFilterTrazi(true, &deo, nullptr);
    if (!zaglavlje->filteriPrikazani()) GridFilterTrazi(true, &deo, nullptr);
    return zaglavlje;
  };
  grid->setCurrentIndex(prikaz.index(0, kolonaLinija("Bruto")));

  struct Slucaj {
    const char* deo;
    const char* polje;
    const char* tekst;
    const char* nadjen;  // the code of the line the grid then stands on
  };
  const Slucaj slucajevi[] = {
      // The first in the lines' order with at least that gross pay, far past the cache.
      {"grid", "Bruto", "900002", "1600"},
      // Nothing meets it: the grid stays where it stood.
      {"grid", "Bruto", "999999", "1600"},
      // A code by its beginning, from the employee part.
      {"gridRadnici", "Radnik", "29", "2900"},
      {"gridRadnici", "Radnik", "0", "0001"},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(std::string(s.deo) + " " + s.polje + " " + s.tekst);
    QTableView& deo = qstrcmp(s.deo, "grid") == 0 ? *grid : *radnici;
    for (QTableView* d : {grid, radnici}) static_cast<FilterZaglavlje*>(d->horizontalHeader())->obrisiSve();
    FilterZaglavlje* zaglavlje = traziNa(deo);
    QLineEdit* polje = zaglavlje->polje(kolonaLinija(s.polje));
    ASSERT_NE(polje, nullptr);
    // Put in at once, as pasted: typed, each beginning of it finds on its own.
    polje->setText(QString::fromLatin1(s.tekst));
    QTest::keyClick(polje, Qt::Key_Return);
    EXPECT_EQ(tekuci(), QString::fromLatin1(s.nadjen));
    EXPECT_EQ(sakrivenih(), 0);
    EXPECT_EQ(linije.celihLinija(), 0);
    EXPECT_LE(linije.drzanihLinija(), kDodatih);
  }

  // Sorted by the gross pay, the first shown that meets the cell is found;
  // the sorting finds nothing again and hides no line for the find's text.
  for (QTableView* d : {grid, radnici}) static_cast<FilterZaglavlje*>(d->horizontalHeader())->obrisiSve();
  QLineEdit* polje = traziNa(*grid)->polje(kolonaLinija("Bruto"));
  ASSERT_NE(polje, nullptr);
  grid->setCurrentIndex(prikaz.index(0, kolonaLinija("Bruto")));
  clsGrid komande;
  komande.setGrdTabela(grid);
  komande.Sort(QStringLiteral("ASC"));
  QTest::keyClicks(polje, QStringLiteral("900002"));
  EXPECT_EQ(tekuci(), QStringLiteral("2234"));
  komande.Sort(QStringLiteral("DESC"));
  EXPECT_EQ(sakrivenih(), 0);
  EXPECT_EQ(linije.celihLinija(), 0);
}

// The order the grid shows a long run in, step by step as the user goes:
// sorted by the table menu, edited, sorted back to the lines' own order,
// filtered and searched. The current cell and the selection of both parts
// stay on their line; in the lines' own order the grid holds no order of its
// own, and no step reads every line whole.
TEST_P(DugackiObracunUProzoru, TheOrderShownFollowsSortsEditsFiltersAndFindsOnARunLargerThanTheCache) {
  constexpr int kDodatih = 3000;
  ASSERT_TRUE(prikaziDelove(kDodatih));
  auto* gridObracuna = m_prozor->findChild<GridObracuna*>();
  ASSERT_NE(gridObracuna, nullptr);
  QTableView* grid = m_grid;
  QTableView* radnici = m_radnici;
  ASSERT_EQ(radnici->selectionModel(), grid->selectionModel());
  LinijeObracunaModel& linije = m_prozor->podaci().linije();
  QAbstractItemModel& prikaz = *grid->model();
  const int radnik = kolonaLinija("Radnik");
  const auto sifraNa = [&](int prikazan) { return prikaz.index(prikazan, radnik).data().toString().trimmed(); };

  // The table menu's sort, on the column of the current cell of the half sorted from.
  clsGrid komande;
  const auto sortiraj = [&](QTableView& deo, const char* polje, const char* smer) {
    return [&, polje, smer] {
      deo.setCurrentIndex(prikaz.index(deo.currentIndex().row(), kolonaLinija(polje)));
      komande.setGrdTabela(&deo);
      komande.Sort(QString::fromLatin1(smer));
    };
  };
  const auto filter = [&](const char* polje, const char* tekst) {
    return [&, polje, tekst] {
      auto* zaglavlje = static_cast<FilterZaglavlje*>(grid->horizontalHeader());
      zaglavlje->prikaziFiltere(true);
      QLineEdit* celija = zaglavlje->polje(kolonaLinija(polje));
      ASSERT_NE(celija, nullptr);
      celija->setText(QString::fromLatin1(tekst));
      QTest::keyClick(celija, Qt::Key_Return);
    };
  };
  const auto nadji = [&](const char* polje, const char* tekst) {
    return [&, polje, tekst] {
      for (QTableView* d : {grid, radnici}) static_cast<FilterZaglavlje*>(d->horizontalHeader())->obrisiSve();
      GridFilterTrazi(true, radnici, nullptr);
      auto* zaglavlje = static_cast<FilterZaglavlje*>(radnici->horizontalHeader());
      if (!zaglavlje->filteriPrikazani()) GridFilterTrazi(true, radnici, nullptr);
      QLineEdit* celija = zaglavlje->polje(kolonaLinija(polje));
      ASSERT_NE(celija, nullptr);
      QTest::keyClicks(celija, QString::fromLatin1(tekst));
    };
  };
  const auto upisuje = [&](const char* sifra, const char* polje, const char* tekst) {
    return [&, sifra, polje, tekst] { upisiUGrid(*grid, sifra, polje, tekst); };
  };

  struct Korak {
    const char* opis;
    std::function<void()> uradi;
    std::vector<const char*> redom;  // lines shown in this order, from the top when odVrha
    bool odVrha;
    bool drziRedosled;                  // the grid holds an order of its own
    const char* tekuci;                 // a filter that hides it takes the grid to the first line shown
    std::vector<const char*> vidljivi;  // the lines a filter leaves shown, none: every line
  };
  // The lines' own order from the top; the lines standing out by their gross
  // pay, largest first; those with line 3500 moved to the top by an edit of
  // its hours, and those without it once the edit recalculated its gross pay.
  const std::vector<const char*> sopstveni{"0001", "0002", "0003", "1000", "1001"};
  const std::vector<const char*> poBrutu{"1600", "3999", "2234", "1017", "3500"};
  const std::vector<const char*> pomeren{"3500", "1600", "3999", "2234", "1017"};
  const std::vector<const char*> bez3500{"1600", "3999", "2234", "1017"};
  const auto brutoNanize = sortiraj(*grid, "Bruto", "DESC");
  const auto satiNanize = sortiraj(*grid, "GodisnjiSati", "DESC");
  const std::vector<Korak> koraci = {
      {"opened", [] {}, sopstveni, true, false, "2234", {}},
      {"by the gross pay, largest first", brutoNanize, poBrutu, true, true, "2234", {}},
      {"by leave hours, equal ones as they stood", satiNanize, poBrutu, false, true, "2234", {}},
      {"an edit of the sorted hours moves it", upisuje("3500", "GodisnjiSati", "16"), pomeren, false, true, "3500", {}},
      {"by the code: the lines' own order", sortiraj(*radnici, "Radnik", "ASC"), sopstveni, true, false, "3500", {}},
      {"an edit there leaves it in place", upisuje("1001", "GodisnjiSati", "8"), sopstveni, true, false, "1001", {}},
      {"a filter on the gross pay", filter("Bruto", "900002"), {}, false, false, "1600", {"1600", "2234", "3999"}},
      {"the filter emptied", filter("Bruto", ""), sopstveni, true, false, "1600", {}},
      {"by the gross pay again", brutoNanize, bez3500, true, true, "1600", {}},
      {"a find goes to the first line shown that meets it", nadji("Radnik", "39"), bez3500, true, true, "3999", {}},
  };
  celijaGrida(*grid, "2234", "Bruto");
  for (const Korak& k : koraci) {
    SCOPED_TRACE(k.opis);
    k.uradi();
    if (HasFatalFailure()) return;
    // The lines named, by the places they stand at, and the last one's place.
    std::vector<std::pair<int, QString>> mesta;
    QStringList redom;
    for (const char* sifra : k.redom) {
      int m = 0;
      while (m < prikaz.rowCount() && sifraNa(m) != QLatin1String(sifra)) ++m;
      mesta.emplace_back(m, QString::fromLatin1(sifra));
      redom << QString::fromLatin1(sifra);
    }
    std::sort(mesta.begin(), mesta.end());
    QStringList poMestima;
    for (const auto& [m, sifra] : mesta) poMestima << sifra;
    EXPECT_EQ(poMestima, redom);
    if (k.odVrha && !mesta.empty()) {
      EXPECT_EQ(mesta.back().first, static_cast<int>(mesta.size()) - 1);
    }
    EXPECT_EQ(!gridObracuna->poredak().redosled().empty(), k.drziRedosled);
    // The current cell and the selection, one for both parts, stay on their line.
    EXPECT_EQ(sifraNa(grid->currentIndex().row()), QString::fromLatin1(k.tekuci));
    for (const QModelIndex& i : grid->selectionModel()->selectedIndexes())
      EXPECT_EQ(sifraNa(i.row()), QString::fromLatin1(k.tekuci));
    QStringList vidljivi;
    int sakrivenih = 0;
    for (int m = 0; m < prikaz.rowCount(); ++m) {
      EXPECT_EQ(grid->isRowHidden(m), radnici->isRowHidden(m));
      if (grid->isRowHidden(m))
        ++sakrivenih;
      else if (!k.vidljivi.empty())
        vidljivi << sifraNa(m);
    }
    if (k.vidljivi.empty()) {
      EXPECT_EQ(sakrivenih, 0);
    } else {
      QStringList ocekivani;
      for (const char* sifra : k.vidljivi) ocekivani << QString::fromLatin1(sifra);
      EXPECT_EQ(vidljivi, ocekivani);
    }
    EXPECT_EQ(linije.celihLinija(), 0);
    EXPECT_LE(linije.drzanihLinija(), kDodatih);
  }
}

ORSEK_ON_EVERY_DATABASE(DugackiObracunUProzoru);

}  // namespace
}  // namespace orsek::test
