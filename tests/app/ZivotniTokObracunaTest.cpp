// A run's life through the main window's run menu: a new run in two steps,
// the payment ordinal of a pay-out month, closing and re-opening with the
// closing work of the other subsystems, deleting with the data of its month,
// and the corrections of the lines (union dues, minimum wage).
#include "GlavniProzorTestPomoc.h"
#include "app/DemoFirma.h"
#include "app/KorekcijeObracuna.h"
#include "app/PoljaZaglavlja.h"
#include "app/ZivotniTokObracuna.h"
#include "app/frmMain.h"
#include "app/frmNeto.h"
#include "calculation/KorekcijaDoMinimalca.h"
#include "calculation/StanjeObracuna.h"
#include "database/PraznaBaza.h"
#include "forms/ObrasciOZUZ.h"
#include "forms/PopuniOPD1.h"
#include "forms/ZakljucenjeObracuna.h"
#include "foundation/FormatPrograma.h"
#include "foundation/SqlDialect.h"
#include "foundation/Transaction.h"
#include "recap/RekapitulacijaKomande.h"
#include "support/ModalWindow.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

/// The forms of a close, recorded in the order built, each doing what the
/// test gives (nothing: it succeeds).
struct SnimljeniObrasci : ObrasciZakljucenja {
  explicit SnimljeniObrasci(QStringList& redosled) : redosled(redosled) {}
  std::optional<SumeOZ> PopuniOZ(const KontekstObrazaca&) override {
    return korak("OZ", oz) ? std::optional<SumeOZ>(SumeOZ{}) : std::nullopt;
  }
  bool PopuniUZ(const KontekstObrazaca&, const std::optional<SumeOZ>&) override { return korak("UZ", uz); }
  bool PopuniOPD1(const KontekstObrazaca&) override { return korak("OPD1", opd1); }
  bool korak(const char* ime, const std::function<bool()>& posao) {
    redosled << QLatin1String(ime);
    return !posao || posao();
  }
  QStringList& redosled;
  std::function<bool()> oz, uz, opd1;
};

/// A recapitulation that records the run and month it was asked for.
struct SnimljenaRekapitulacija : RekapitulacijaKomande {
  explicit SnimljenaRekapitulacija(QStringList& redosled) : redosled(redosled) {}
  bool pitajUnapred(Connection&, const TekuciObracun&) override { return true; }
  void zaboraviOdgovor() override {}
  RezultatRekapitulacije rekapituliraj(Connection&, const TekuciObracun& obracun, const QString& godina,
                                       const QString& mesec) override {
    redosled << QStringLiteral("rekap:") + QString::number(obracun.gTekuciBroj) + godina + mesec;
    RezultatRekapitulacije r;
    r.uspeh = true;
    return r;
  }
  QStringList& redosled;
};

class ZivotniTokObracunaTest : public ProzorNaBazi {
 protected:
  frmMain& prozor(QDate danas = QDate(2024, 3, 10)) {
    frmMain& f = ucitajProzor();
    f.zivotniTok().danas = [danas] { return danas; };
    m_pitanja.obrisi();
    return f;
  }

  /// Triggers the menu command with that caption, wherever it stands; a
  /// disabled command does nothing, as for the user.
  void komanda(const char* natpis) {
    QAction* a = nadji(m_prozor->menuBar()->actions(), QString::fromUtf8(natpis));
    ASSERT_NE(a, nullptr) << natpis;
    a->trigger();
  }
  static QAction* nadji(const QList<QAction*>& akcije, const QString& natpis) { return nadjiKomandu(akcije, natpis); }
  bool omogucena(const char* natpis) {
    return nadji(m_prozor->menuBar()->actions(), QString::fromUtf8(natpis))->isEnabled();
  }
  QString natpisNovog() { return m_prozor->findChild<QPushButton*>(QStringLiteral("cmdNovi"))->text(); }
  QString status() { return m_prozor->findChild<QLabel*>(QStringLiteral("sBar"))->text(); }

  /// The test's database: the working connection while the window has it.
  Connection& baza() { return gKonekcija ? *gKonekcija : db(); }
  QVariant procitaj(const QString& sql, const QVariantList& p) {
    const std::optional<QVariant> v = baza().scalar(sql, p);
    EXPECT_TRUE(v.has_value()) << sql.toStdString() << ": " << baza().lastErrorText().toStdString();
    return v.value_or(QVariant());
  }
  int broj(const QString& sql, const QVariantList& p = {}) { return procitaj(sql, p).toInt(); }
  Money iznos(const QString& sql, const QVariantList& p = {}) {
    return Money::fromVariant(procitaj(sql, p)).value_or(Money::fromUnits(-1));
  }
  void upisi(const QString& sql) { ASSERT_TRUE(baza().execute(sql)) << baza().lastErrorText().toStdString(); }
  /// A month row of a monthly return: the year and month, and its tax.
  void redOPD1(const char* godina, const char* mesec, const char* porez = "0", const char* placen = "0") {
    izvrsi(QStringLiteral("INSERT INTO OPD1 (Godina, Mesec, Porez, PorezPlacen) VALUES (?, ?, ?, ?)"),
           {QString::fromLatin1(godina), QString::fromLatin1(mesec),
            Money::parse(QString::fromLatin1(porez))->toSqlValue(),
            Money::parse(QString::fromLatin1(placen))->toSqlValue()});
  }
  void redRekgod(const char* godina, const char* mesec) {
    izvrsi(QStringLiteral("INSERT INTO Rekgod (godina, mesec) VALUES (?, ?)"),
           {QString::fromLatin1(godina), QString::fromLatin1(mesec)});
  }
  /// A header of run `broj` for an accrual month, paid out in another.
  NovoZaglavlje isplacen(int brojObracuna, const char* mesec, const char* uMesecu) {
    NovoZaglavlje z = zaglavlje(brojObracuna, "2024", mesec);
    z.UMesecu = QString::fromLatin1(uMesecu);
    return z;
  }
};

TEST_P(ZivotniTokObracunaTest, ANewRunInTwoStepsHasOneCalculatedLinePerActiveEmployee) {
  radnici(4);
  radnici(2, true);
  frmMain& f = prozor();
  // Without a run, closing and deleting do nothing and say nothing.
  EXPECT_FALSE(omogucena("&2. Zakljuci obracun"));
  f.mnuObracun_Click(1);
  f.mnuObracun_Click(2);
  EXPECT_TRUE(m_pitanja.pitanja().empty());

  komanda("&1. Novi Obracun");
  EXPECT_EQ(natpisNovog(), QStringLiteral("&Upis obracuna"));
  EXPECT_EQ(status(), QString::fromLatin1(kUnosNovogObracunaStatus));
  EXPECT_EQ(f.rs0().editMode(), EditMode::Add);
  EXPECT_TRUE(omogucena("&1. Novi Obracun"));
  EXPECT_FALSE(omogucena("&3. Brisi obracun"));
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun0")), 0);

  // "Upis obracuna" pressed as the user does.
  QTest::mouseClick(m_prozor->findChild<QPushButton*>(QStringLiteral("cmdNovi")), Qt::LeftButton);
  EXPECT_EQ(natpisNovog(), QStringLiteral("&Novi obracun"));
  EXPECT_TRUE(omogucena("&3. Brisi obracun"));
  ASSERT_EQ(f.broj(), 1);
  // The new lines' totals stand in the footer at once, without "Zbir".
  int bruto = -1;
  for (size_t i = 0; i < KoloneLinija().size(); ++i)
    if (KoloneLinija()[i].polje != nullptr && QLatin1String(KoloneLinija()[i].polje) == QLatin1String("Bruto"))
      bruto = static_cast<int>(i);
  ASSERT_GE(bruto, 0);
  EXPECT_EQ(f.podaci().linije().zbir(bruto),
            FormatPrograma::iznos(iznos(QStringLiteral("SELECT SUM(Bruto) FROM Obracun WHERE Broj = 1"))));
  // The first run is for the month before today: February of a leap year.
  EXPECT_EQ(f.rs0().text(u"Mesec"), QStringLiteral("02"));
  EXPECT_EQ(kaoDatum(f.rs0().value(u"Do")).value_or(QDate()), QDate(2024, 2, 29));
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = 1")), 4);
  LinijeObracunaModel& linije = f.podaci().linije();
  ASSERT_EQ(linije.rowCount(), 4);
  for (int red = 0; red < linije.rowCount(); ++red)
    EXPECT_GT(Money::fromVariant(RecordView(linije.rsObracun(), red).value(u"Bruto")).value_or(Money()), Money())
        << red;
}

TEST_P(ZivotniTokObracunaTest, ThePaymentOrdinalCountsTheMonthsPayOutsAndAHeaderEditKeepsItsLines) {
  radnici(2);
  ASSERT_TRUE(UpisiNovoZaglavlje(db(), isplacen(1, "04", "06")));
  obracun(isplacen(2, "05", "06"));
  izvrsi(QStringLiteral("UPDATE Obracun SET Sindikat = 7 WHERE Broj = 2"));
  frmMain& f = prozor(QDate(2024, 6, 10));

  // An edited header is saved; its lines stay as they are.
  ASSERT_TRUE(f.podaci().ProveriPolje(polje::Osnovica, QStringLiteral("120")).prihvaceno);
  EXPECT_EQ(natpisNovog(), QStringLiteral("&Upis izmena"));
  komanda("&1. Novi Obracun");
  EXPECT_EQ(iznos(QStringLiteral("SELECT Osnovica FROM Obracun0 WHERE Broj = 2")), Money::fromUnits(120));
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = 2 AND Sindikat = 7")), 2);
  EXPECT_EQ(natpisNovog(), QStringLiteral("&Novi obracun"));

  komanda("&1. Novi Obracun");
  ASSERT_TRUE(f.podaci().ProveriPolje(polje::Datum, QStringLiteral("10.06.2024")).prihvaceno);
  komanda("&1. Novi Obracun");
  ASSERT_EQ(f.broj(), 3);
  EXPECT_EQ(broj(QStringLiteral("SELECT Isplata FROM Obracun0 WHERE Broj = 3")), 3);
  EXPECT_EQ(f.podaci().linije().rowCount(), 2);
}

TEST_P(ZivotniTokObracunaTest, CloseAndReopenKeepTheTaxPaidAndAFailedCloseLeavesTheRunOpen) {
  radnici(1);
  obracun(zaglavlje(1, "2024", "05"));
  redOPD1("2024", "05", "100", "5");
  frmMain& f = prozor();

  // Without a recapitulation and with builders that build nothing the run
  // is only marked, and the row's tax is added to its tax paid.
  QStringList redosled;
  SnimljeniObrasci z(redosled);
  f.zivotniTok().obrasci = &z;
  f.zivotniTok().rekapitulacija = nullptr;
  komanda("&2. Zakljuci obracun");
  EXPECT_TRUE(f.podaci().stanje().zakljucen);
  EXPECT_TRUE(f.podaci().linije().samoCitanje());
  EXPECT_EQ(iznos(QStringLiteral("SELECT PorezPlacen FROM OPD1")), Money::fromUnits(105));
  komanda("&2. Zakljuci obracun");
  EXPECT_FALSE(f.podaci().stanje().zakljucen);

  SnimljenaRekapitulacija rekapitulacija(redosled);
  f.zivotniTok().rekapitulacija = &rekapitulacija;
  redosled.clear();
  // The OPD1 builder writes the row's tax columns anew, the tax paid among them.
  z.opd1 = [&] { return baza().execute(QStringLiteral("UPDATE OPD1 SET Porez = 100, PorezPlacen = 0")); };
  komanda("&2. Zakljuci obracun");
  EXPECT_EQ(redosled, (QStringList{QStringLiteral("rekap:1"), QStringLiteral("OZ"), QStringLiteral("UZ"),
                                   QStringLiteral("OPD1")}));
  EXPECT_EQ(iznos(QStringLiteral("SELECT PorezPlacen FROM OPD1")), Money::fromUnits(100));
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun0 WHERE Zakljucen = ?"), {true}), 1);
  // Re-opening takes nothing back and runs none of the closing work.
  redosled.clear();
  komanda("&2. Zakljuci obracun");
  EXPECT_TRUE(redosled.isEmpty());
  EXPECT_FALSE(f.podaci().linije().samoCitanje());
  EXPECT_EQ(iznos(QStringLiteral("SELECT PorezPlacen FROM OPD1")), Money::fromUnits(100));
  // Closing again builds the row anew before it adds the tax: not twice.
  komanda("&2. Zakljuci obracun");
  EXPECT_EQ(iznos(QStringLiteral("SELECT PorezPlacen FROM OPD1")), Money::fromUnits(100));
  komanda("&2. Zakljuci obracun");

  // A failing step undoes what the steps before it wrote and leaves the run open.
  f.zivotniTok().rekapitulacija = &f.rekapitulacija();
  z.oz = [&] { return baza().execute(QStringLiteral("UPDATE OPD1 SET PorezPlacen = 55")); };
  z.uz = [&] { return baza().execute(QStringLiteral("UPDATE NemaTabele SET x = 1")); };
  m_pitanja.obrisi();
  komanda("&2. Zakljuci obracun");
  EXPECT_FALSE(f.podaci().stanje().zakljucen);
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun0 WHERE Zakljucen = ?"), {false}), 1);
  EXPECT_EQ(iznos(QStringLiteral("SELECT PorezPlacen FROM OPD1")), Money::fromUnits(100));
  // The close asks about the month's report before it locks anything; the
  // failure is then told once.
  const QStringList tekstovi = m_pitanja.tekstovi();
  ASSERT_EQ(tekstovi.size(), 2) << tekstovi.join(u'|').toStdString();
  EXPECT_TRUE(tekstovi[0].startsWith(QStringLiteral("Obrazac IOPPD za ovaj mjesec nije popunjen")));
  EXPECT_TRUE(tekstovi[1].startsWith(QStringLiteral("Greska br. ")));
  EXPECT_TRUE(
      tekstovi[1].endsWith(QStringLiteral("Nije uspjelo: obrazac UZ. Poništeno je i ono što je bilo "
                                          "napravljeno: rekapitulacija doprinosa, obrazac OZ.")))
      << tekstovi[1].toStdString();
}

TEST_P(ZivotniTokObracunaTest, AClosedRunsGridShowsTheSameLinesReadOnlyAndAReopenedOneTakesTypedHours) {
  radnici(3);
  obracun(zaglavlje(1, "2024", "05"));
  frmMain& f = prozor();
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  auto* grid = f.findChild<QTableView*>(QStringLiteral("grid"));
  ASSERT_NE(grid, nullptr);
  const QAbstractItemModel* model = grid->model();
  ASSERT_EQ(model->rowCount(), 3);
  auto prikaz = [&] {
    QStringList celije;
    for (int r = 0; r < model->rowCount(); ++r)
      for (int c = 0; c < model->columnCount(); ++c) celije << model->index(r, c).data().toString();
    return celije;
  };
  int sati = -1;
  for (size_t i = 0; i < KoloneLinija().size() && sati < 0; ++i)
    if (KoloneLinija()[i].polje != nullptr && QLatin1String(KoloneLinija()[i].polje) == QLatin1String("GodisnjiSati"))
      sati = static_cast<int>(i);
  ASSERT_GE(sati, 0);
  // Hours typed into the second line's cell, as the user types them.
  auto otkucaj = [&](const QString& tekst) {
    grid->setFocus();
    grid->setCurrentIndex(model->index(1, sati));
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget* polje = QApplication::focusWidget();
    QTest::keyClick(polje, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(polje, tekst);
    QTest::keyClick(polje, Qt::Key_Return);
    QCoreApplication::processEvents();
  };
  auto godisnji = [&] {
    return iznos(QStringLiteral("SELECT GodisnjiSati FROM Obracun WHERE Broj = 1 AND Radnik = '0002'"));
  };
  const QStringList pre = prikaz();
  // The lines are not read again: the grid's model is never reset.
  QSignalSpy citanja(&f.podaci().linije(), &QAbstractItemModel::modelReset);

  komanda("&2. Zakljuci obracun");
  ASSERT_TRUE(f.podaci().stanje().zakljucen);
  EXPECT_EQ(citanja.count(), 0);
  EXPECT_EQ(prikaz(), pre);
  EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(model->index(1, sati).flags() & Qt::ItemIsEditable);
  const Money godisnjiPre = godisnji();
  otkucaj(QStringLiteral("16"));
  EXPECT_EQ(godisnji(), godisnjiPre);
  EXPECT_EQ(prikaz(), pre);

  komanda("&2. Zakljuci obracun");
  ASSERT_FALSE(f.podaci().stanje().zakljucen);
  EXPECT_EQ(citanja.count(), 0);
  EXPECT_EQ(prikaz(), pre);
  EXPECT_NE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
  otkucaj(QStringLiteral("16"));
  EXPECT_EQ(godisnji(), Money::fromUnits(16));
  EXPECT_EQ(model->index(1, sati).data().toString(), QStringLiteral("16"));
}

TEST_P(ZivotniTokObracunaTest, AClosedRunIsNotDeletedAndNoKeepsAnOpenOne) {
  radnici(1);
  obracun(zaglavlje(1, "2024", "05"));
  frmMain& f = prozor();
  komanda("&2. Zakljuci obracun");
  m_pitanja.obrisi();  // the recapitulation's question about the month's IOPPD report
  komanda("&3. Brisi obracun");
  ASSERT_EQ(m_pitanja.pitanja().size(), 1u);
  EXPECT_EQ(m_pitanja.pitanja()[0].tekst, QString::fromUtf8(kZakljucenNeBrisati));
  EXPECT_EQ(m_pitanja.pitanja()[0].stil, vbOKOnly + vbCritical);

  komanda("&2. Zakljuci obracun");
  m_pitanja.obrisi();
  m_pitanja.dodajOdgovor(vbNo);
  komanda("&3. Brisi obracun");
  ASSERT_EQ(m_pitanja.pitanja().size(), 1u);
  EXPECT_EQ(m_pitanja.pitanja()[0].tekst, QStringLiteral("Brisanje obracuna broj 1 za 05.2024 (isplata 05.2024)?"))
      << "the question names the run it deletes";
  EXPECT_EQ(m_pitanja.pitanja()[0].stil, vbYesNo + vbQuestion + vbDefaultButton2);
  EXPECT_EQ(m_pitanja.pitanja()[0].naslov, QStringLiteral("Orsek"));
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun")), 1);
  EXPECT_EQ(f.broj(), 1);
}

TEST_P(ZivotniTokObracunaTest, TheMonthsRowsGoWithTheLastRunOfTheirMonth) {
  // Run 1: April paid out in May; run 2: May paid out in May; run 3: May paid out in June.
  ASSERT_TRUE(UpisiNovoZaglavlje(db(), isplacen(1, "04", "05")));
  ASSERT_TRUE(UpisiNovoZaglavlje(db(), isplacen(2, "05", "05")));
  ASSERT_TRUE(UpisiNovoZaglavlje(db(), isplacen(3, "05", "06")));
  for (int b = 1; b <= 3; ++b) linije(b, 2);
  redOPD1("2024", "05");
  redOPD1("2024", "06");
  redRekgod("2024", "04");
  redRekgod("2024", "05");
  // A month's table an older database lacks is made when the company opens.
  ASSERT_TRUE(db().execute(QStringLiteral("DROP TABLE Prirez"))) << db().lastErrorText().toStdString();
  frmMain& f = prozor();
  auto ostaju = [&] {
    QStringList redovi;
    for (const QString& r : tableRows(baza(), {QStringLiteral("OPD1")})) redovi << r.section(u'|', 0, 1);
    for (const QString& r : tableRows(baza(), {QStringLiteral("Rekgod")})) redovi << r.section(u'|', 0, 1);
    return redovi;
  };
  auto obrisi = [&] {
    m_pitanja.dodajOdgovor(vbYes);
    komanda("&3. Brisi obracun");
  };

  // A month's table gone since the company opened: the delete is undone as
  // a whole and said to have failed; made again, the delete goes through.
  const QStringList sviRedovi = ostaju();
  ASSERT_EQ(sviRedovi.size(), 4);
  ASSERT_TRUE(baza().execute(QStringLiteral("DROP TABLE Prirez"))) << baza().lastErrorText().toStdString();
  m_pitanja.obrisi();
  obrisi();
  EXPECT_EQ(m_pitanja.pitanja().size(), 2u) << "the question, then the failure";
  EXPECT_EQ(ostaju(), sviRedovi);
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = 3")), 2);
  EXPECT_EQ(f.broj(), 3);
  ASSERT_TRUE(NapraviNedostajuceTabele(baza(), {QStringLiteral("Prirez")})) << baza().lastErrorText().toStdString();

  // Each row goes only when no other run of its month remains.
  struct Korak {
    int tekuci;          // the run deleted
    QStringList ostaje;  // the month rows left
    int posle;           // the current run afterwards
  };
  const std::vector<Korak> koraci{
      {3, {QStringLiteral("OPD1:2024|05"), QStringLiteral("Rekgod:2024|04"), QStringLiteral("Rekgod:2024|05")}, 2},
      {2, {QStringLiteral("OPD1:2024|05"), QStringLiteral("Rekgod:2024|04")}, 1},
      {1, {}, 0},
  };
  for (const Korak& k : koraci) {
    ASSERT_EQ(f.broj(), k.tekuci);
    obrisi();
    EXPECT_EQ(ostaju(), k.ostaje) << k.tekuci;
    if (k.posle > 0) {
      EXPECT_EQ(f.broj(), k.posle) << k.tekuci;
    }
    EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = ?"), {k.tekuci}), 0) << k.tekuci;
  }
  EXPECT_FALSE(f.podaci().stanje().imaTekuci);
  EXPECT_EQ(status(), QString::fromLatin1(kNemaViseObracuna));
  EXPECT_FALSE(omogucena("&3. Brisi obracun"));
  EXPECT_TRUE(omogucena("&1. Novi Obracun"));
}

TEST_P(ZivotniTokObracunaTest, TheLinesGoWithTheRunAlsoWithoutACascadingKey) {
  radnici(2);
  obracun(zaglavlje(1, "2024", "04"));
  obracun(zaglavlje(2, "2024", "05"));
  // An older database: the lines have no key to their header.
  if (kind() == DbKind::Server) {
    izvrsi(QStringLiteral("ALTER TABLE Obracun DROP CONSTRAINT FK_Obracun_Obracun0"));
  } else {
    izvrsi(QStringLiteral("CREATE TABLE StariObracun AS SELECT * FROM Obracun"));
    izvrsi(QStringLiteral("DROP TABLE Obracun"));
    izvrsi(QStringLiteral("ALTER TABLE StariObracun RENAME TO Obracun"));
  }
  frmMain& f = prozor(QDate(2024, 6, 10));
  m_pitanja.dodajOdgovor(vbYes);
  komanda("&3. Brisi obracun");
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = 2")), 0);
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = 1")), 2);
  // The next run takes the freed number and gets lines of its own.
  komanda("&1. Novi Obracun");
  komanda("&1. Novi Obracun");
  EXPECT_EQ(f.broj(), 2);
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = 2")), 2);
}

TEST_P(ZivotniTokObracunaTest, UnionDuesArePercentOfTheNetRoundedToTheCent) {
  ASSERT_TRUE(UpisiNovoZaglavlje(db(), zaglavlje(1, "2024", "05")));
  linije(1, 3);
  izvrsi(QStringLiteral("UPDATE Obracun SET Neto = ?, Sindikat = 0 WHERE Radnik = '0000'"),
         {Money::parse(QStringLiteral("1234.57"))->toSqlValue()});
  izvrsi(QStringLiteral("UPDATE Obracun SET Neto = 0, Sindikat = 7 WHERE Radnik = '0001'"));
  izvrsi(QStringLiteral("UPDATE Obracun SET Neto = ?, Sindikat = 0 WHERE Radnik = '0002'"),
         {Money::parse(QStringLiteral("1.25"))->toSqlValue()});
  prozor();
  auto sindikat = [&](const char* radnik) {
    return iznos(QStringLiteral("SELECT Sindikat FROM Obracun WHERE Radnik = ?"), {QString::fromLatin1(radnik)});
  };
  // The box asks through the window's answers: typed, or cancelled with none.
  auto unesi = [&](const QString& tekst, bool prihvati = true) {
    m_pitanja.obrisi();
    if (prihvati) m_pitanja.dodajUnos(tekst);
    komanda("&5. Obračunaj sindikalnu članarinu");
    ASSERT_EQ(m_pitanja.broj(Izreceno::Vrsta::Unos), 1);
    const Izreceno& box = m_pitanja.izreceno().front();
    EXPECT_EQ(box.naslov, QStringLiteral("Obračun sindikalne članarine"));
    EXPECT_EQ(box.tekst, QStringLiteral("Unesite procenat za sindikat (na NETO)"));
    EXPECT_EQ(box.predlog, QStringLiteral("1"));
  };

  // 0.015 × 1234.57 = 18.51855 and 0.015 × 1.25 = 0.01875.
  unesi(QStringLiteral("1.5"));
  EXPECT_EQ(sindikat("0000"), *Money::parse(QStringLiteral("18.52")));
  EXPECT_EQ(sindikat("0001"), Money::fromUnits(7));
  EXPECT_EQ(sindikat("0002"), *Money::parse(QStringLiteral("0.02")));
  EXPECT_EQ(m_pitanja.tekstovi(Izreceno::Vrsta::Pitanje), QStringList{QStringLiteral("Obračun završen")});
  // A new rate replaces the dues; it does not add to them. 0.02 × 1.25 =
  // 0.025 is half a cent, and goes to the even cent.
  unesi(QStringLiteral("2"));
  EXPECT_EQ(sindikat("0000"), *Money::parse(QStringLiteral("24.69")));
  EXPECT_EQ(sindikat("0002"), *Money::parse(QStringLiteral("0.02")));

  // 0 and an empty box change nothing; what is no percentage is refused
  // in words naming the box, and changes nothing either.
  const std::pair<const char*, bool> nista[] = {{"0", false}, {"", false}, {"-1", true}, {"pet", true}, {"150", true}};
  for (const auto& [tekst, receno] : nista) {
    unesi(QString::fromLatin1(tekst));
    EXPECT_EQ(sindikat("0000"), *Money::parse(QStringLiteral("24.69"))) << tekst;
    ASSERT_EQ(m_pitanja.pitanja().size(), receno ? 1u : 0u) << tekst;
    if (receno) {
      EXPECT_TRUE(m_pitanja.pitanja()[0].tekst.startsWith(QStringLiteral("Polje \"Procenat za sindikat\"")))
          << m_pitanja.pitanja()[0].tekst.toStdString();
    }
  }
  unesi(QStringLiteral("3"), false);
  EXPECT_EQ(sindikat("0000"), *Money::parse(QStringLiteral("24.69")));

  // Without a fund of hours no line changes; the work still ends with its message.
  upisi(QStringLiteral("UPDATE Obracun0 SET Fond = 0"));
  m_prozor->podaci().ponovoOtvoriZaglavlja(1);
  unesi(QStringLiteral("3"));
  EXPECT_EQ(sindikat("0000"), *Money::parse(QStringLiteral("24.69")));
  EXPECT_EQ(m_pitanja.tekstovi(Izreceno::Vrsta::Pitanje), QStringList{QStringLiteral("Obračun završen")});
}

TEST_P(ZivotniTokObracunaTest, TheCorrectionsRefuseAClosedRun) {
  radnici(2);
  obracun(zaglavlje(1, "2024", "05"));
  prozor();
  komanda("&2. Zakljuci obracun");
  const QStringList pre = tableRows(baza(), {QStringLiteral("Obracun")});
  // No input box may open: were one shown, it is closed and the test fails.
  QTimer strazar;
  strazar.setSingleShot(true);
  QObject::connect(&strazar, &QTimer::timeout, [] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      ADD_FAILURE() << "a correction of a closed run asked for input";
      w->close();
    }
  });
  strazar.start(2000);
  for (const char* natpis : {"&5. Obračunaj sindikalnu članarinu", "&6. Korekcija do minimalca"}) {
    m_pitanja.obrisi();
    komanda(natpis);
    EXPECT_EQ(m_pitanja.tekstovi(), QStringList{QString::fromUtf8(kZakljucenNeMenjati)}) << natpis;
  }
  EXPECT_EQ(tableRows(baza(), {QStringLiteral("Obracun")}), pre);

  // Open again, the correction to the minimum wage runs with its question and re-reads the run.
  komanda("&2. Zakljuci obracun");
  m_pitanja.obrisi();
  m_pitanja.dodajOdgovor(vbYes);
  komanda("&6. Korekcija do minimalca");
  EXPECT_TRUE(m_pitanja.tekstovi().contains(QString::fromUtf8(kKorekcijaPitanje)));
  EXPECT_TRUE(m_pitanja.tekstovi().contains(QString::fromUtf8(kKorekcijaZavrsena)));
}

TEST_P(ZivotniTokObracunaTest, ACloseWritesWhatItsFormsBuiltOneByOneWriteRecapitulatingOnce) {
  ASSERT_NO_FATAL_FAILURE(napuniDemo());
  frmMain& f = prozor(QDate(2025, 6, 10));
  if (f.podaci().stanje().zakljucen) komanda("&2. Zakljuci obracun");
  ASSERT_FALSE(f.podaci().stanje().zakljucen);
  // Every row of the tables a close writes, each as one text, sorted.
  auto sadrzaj = [&] {
    QStringList redovi;
    for (const char* tabela : {"IOPPD", "Doprinosi", "Rekap", "Koef", "Rekgod", "UZ", "OPD1"}) {
      Recordset rs;
      EXPECT_TRUE(rs.open(baza(), QStringLiteral("SELECT * FROM %1").arg(QLatin1String(tabela))));
      for (; !rs.eof(); rs.moveNext()) {
        QString red = QLatin1String(tabela);
        for (int i = 0; i < rs.fieldCount(); ++i) red += u'|' + rs.value(i).toString();
        redovi << red;
      }
    }
    redovi.sort();
    return redovi;
  };
  // The recapitulation and the builders called one after another, as each
  // form's own command calls them; undone after.
  int rekapitulacija = 0;
  const std::shared_ptr<const Stope> stope = f.stopeTekuceg();
  const KontekstRekapitulacije rekap{baza(), gTekuci, gPodesavanja, stope->gPorezStopa1};
  const KontekstObrazaca obrasci{
      baza(), gTekuci, gPodesavanja, *stope, {}, [&](const QString& godina, const QString& mesec) {
        ++rekapitulacija;
        return RekapitulacijaDoprinosa(rekap, godina, mesec);
      }};
  QStringList jedanPoJedan;
  {
    Transaction t(baza());
    ASSERT_TRUE(obrasci.rekapitulacija(QString(), QString()).uspeh && PopuniOZ(obrasci) && PopuniUZ(obrasci) &&
                PopuniOPD1(obrasci) && DodajPlaceniPorezOPD1(baza(), gTekuci.gTekuciUGodini, gTekuci.gTekuciUMesecu))
        << baza().lastErrorText().toStdString();
    jedanPoJedan = sadrzaj();
  }
  ASSERT_EQ(rekapitulacija, 2);  // the OPD1 row recapitulates again on its own
  const QStringList pre = sadrzaj();
  ASSERT_NE(jedanPoJedan, pre);

  komanda("&2. Zakljuci obracun");
  ASSERT_TRUE(f.podaci().stanje().zakljucen);
  EXPECT_EQ(sadrzaj(), jedanPoJedan);

  // The same closing work on that context recapitulates once.
  komanda("&2. Zakljuci obracun");
  ASSERT_FALSE(f.podaci().stanje().zakljucen);
  rekapitulacija = 0;
  struct Brojana : RekapitulacijaKomande {
    explicit Brojana(const std::function<RezultatRekapitulacije(const QString&, const QString&)>& r) : r(r) {}
    bool pitajUnapred(Connection&, const TekuciObracun&) override { return true; }
    void zaboraviOdgovor() override {}
    RezultatRekapitulacije rekapituliraj(Connection&, const TekuciObracun&, const QString& godina,
                                         const QString& mesec) override {
      return r(godina, mesec);
    }
    const std::function<RezultatRekapitulacije(const QString&, const QString&)>& r;
  } brojana(obrasci.rekapitulacija);
  f.zivotniTok().rekapitulacija = &brojana;
  komanda("&2. Zakljuci obracun");
  ASSERT_TRUE(f.podaci().stanje().zakljucen);
  EXPECT_EQ(rekapitulacija, 1);
  EXPECT_EQ(sadrzaj(), jedanPoJedan);
}

TEST_P(ZivotniTokObracunaTest, AJourneyFromTheDemoMakesFillsClosesReopensAndDeletesARun) {
  ASSERT_NO_FATAL_FAILURE(napuniDemo());
  const int poslednji = broj(QStringLiteral("SELECT MAX(Broj) FROM Obracun0"));
  frmMain& f = prozor(QDate(2025, 6, 10));
  ASSERT_EQ(f.broj(), poslednji);

  komanda("&1. Novi Obracun");
  EXPECT_EQ(f.rs0().text(u"Mesec"), QStringLiteral("05"));
  komanda("&1. Novi Obracun");
  ASSERT_EQ(f.broj(), poslednji + 1);
  const int redova = f.podaci().linije().rowCount();
  EXPECT_GT(redova, 0);
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = ?"), {f.broj()}), redova);

  // Annual-leave hours for the first employee through the entry window: they
  // and their amount reach the line in the database, and regular work gives way.
  const QVariantList linija{f.broj(), f.podaci().linije().rsObracun().value(u"Radnik")};
  auto polje = [&](const char* kolona) {
    return iznos(QStringLiteral("SELECT %1 FROM Obracun WHERE Broj = ? AND Radnik = ?").arg(QLatin1String(kolona)),
                 linija);
  };
  const Money redovno = polje("RedovanRadSati");
  whenModalShown<frmNeto>([](frmNeto& d) {
    ASSERT_NE(d.unos(), nullptr);
    EXPECT_TRUE(d.unos()->izmeniSate(1, QStringLiteral("16")));
    d.close();
  });
  komanda("&6. Obračun preko sati");
  EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(polje("GodisnjiSati"), Money::fromUnits(16));
  EXPECT_GT(polje("Godisnji"), Money());
  EXPECT_EQ(polje("RedovanRadSati"), redovno - Money::fromUnits(16));

  komanda("&2. Zakljuci obracun");
  EXPECT_TRUE(f.podaci().stanje().zakljucen);
  komanda("&2. Zakljuci obracun");
  EXPECT_FALSE(f.podaci().stanje().zakljucen);
  m_pitanja.dodajOdgovor(vbYes);
  komanda("&3. Brisi obracun");
  EXPECT_EQ(f.broj(), poslednji);
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = ?"), {poslednji + 1}), 0);
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun0")), poslednji);
}

ORSEK_ON_EVERY_DATABASE(ZivotniTokObracunaTest);

}  // namespace
}  // namespace orsek::test
