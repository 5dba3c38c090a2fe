// What an accountant pays out of a run: the demo company and runs generated
// for employees of every kind, their lines recalculated again and again and
// their hours entered again through the lines grid, and the payment orders
// made from them. A paid amount is always whole cents, and a line that is
// recalculated without a change stays exactly as it was.
#include "GlavniProzorTestPomoc.h"
#include "app/DemoFirma.h"
#include "app/LinijeObracunaModel.h"
#include "app/PodaciObracuna.h"
#include "app/frmMain.h"
#include "calculation/ObracunajRadnika.h"
#include "calculation/UcitajStope.h"
#include "foundation/Firma.h"
#include "foundation/Paths.h"
#include "foundation/Recordset.h"
#include "payments/prozori/frmVirman.h"

#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

const QString kLinijeSaRadnikom = QStringLiteral(
    "SELECT Obracun.*, Radnik.StartniOsnovProcenat FROM Obracun INNER JOIN Radnik ON Obracun.Radnik = Radnik.Radnik "
    "WHERE Obracun.Broj = ? ORDER BY Obracun.Radnik");

bool uCentima(const Money& m) {
  return m.rounded(2) == m;
}

class PutIsplate : public ProzorNaBazi {
 protected:
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<frmVirman*>(w) != nullptr) w->close();
    QApplication::processEvents();
    gRadnaGodina.clear();
    ProzorNaBazi::TearDown();
  }

  void SetUp() override {
    ProzorNaBazi::SetUp();
    gRadnaGodina = QStringLiteral("2025");
  }

  Connection& k() { return gKonekcija ? *gKonekcija : db(); }

  QVariant jedna(const QString& sql, const QVariantList& p = {}) {
    const std::optional<QVariant> v = k().scalar(sql, p);
    EXPECT_TRUE(v.has_value()) << sql.toStdString() << ": " << k().lastErrorText().toStdString();
    return v.value_or(QVariant());
  }

  std::vector<int> obracuni() {
    std::vector<int> brojevi;
    Recordset rs;
    EXPECT_TRUE(rs.open(k(), QStringLiteral("SELECT Broj FROM Obracun0 ORDER BY Broj")));
    for (; !rs.eof(); rs.moveNext()) brojevi.push_back(rs.integer(u"Broj"));
    return brojevi;
  }

  /// The lines of a run as text, one per line, every column.
  QStringList linije(int broj) {
    QStringList redovi;
    for (const QString& r : tableRows(k(), {QStringLiteral("Obracun")}))
      if (r.startsWith(QStringLiteral("Obracun:%1|").arg(broj))) redovi << r;
    return redovi;
  }

  /// Every line of the run calculated again by the line calculation, as the
  /// run window does after an edit, with the rates of the run's year.
  void preracunaj(int broj, QStringList* upozorenja = nullptr) {
    Recordset z;
    ASSERT_TRUE(z.open(k(), QStringLiteral("SELECT * FROM Obracun0 WHERE Broj = ?"), {broj}));
    TekuciObracun t;
    t.gTekuciBroj = broj;
    t.gTekucaGodina = z.text(u"Godina");
    t.gTekuciMesec = z.text(u"Mesec");
    t.gTekuciUGodini = z.text(u"UGodini");
    t.gTekuciUMesecu = z.text(u"UMesecu");
    t.gTekuciStazDodajOsnov = z.value(u"StazDodajOsnov").toBool();
    const Stope stope = UcitajStope(t, m_podesavanja, k(), m_pitanja);
    ASSERT_FALSE(stope.nepotpune);
    KontekstObracuna kontekst{stope, m_podesavanja, t, z.integer(u"Isplata"), gRadnaGodina, {}};
    ASSERT_TRUE(UcitajStopeBolovanja(k(), kontekst.stopeBolovanja));
    Recordset rs;
    ASSERT_TRUE(rs.open(k(), kLinijeSaRadnikom, {broj}));
    rs.setUpdateTarget(QStringLiteral("Obracun"), {QStringLiteral("Broj"), QStringLiteral("Radnik")});
    for (; !rs.eof(); rs.moveNext())
      ASSERT_TRUE(ObracunajRadnika(rs, true, kontekst, upozorenja)) << rs.text(u"Radnik").toStdString();
  }

  /// Each run's lines recalculated five times in a row are its lines as stored.
  void recalculatedLinesStay() {
    for (const int broj : obracuni()) {
      const QStringList pre = linije(broj);
      ASSERT_FALSE(pre.isEmpty());
      for (int puta = 1; puta <= 5; ++puta) {
        preracunaj(broj);
        const QStringList posle = linije(broj);
        for (int i = 0; i < pre.size(); ++i) ASSERT_EQ(posle.value(i), pre[i]) << "run " << broj << ", pass " << puta;
      }
    }
  }

  Money neto(int broj, const char* radnik) {
    return Money::fromVariant(jedna(QStringLiteral("SELECT Neto FROM Obracun WHERE Broj = ? AND Radnik = ?"),
                                    {broj, QLatin1String(radnik)}))
        .value_or(Money::fromUnits(-1));
  }

  /// Every amount paid out of every line is whole cents.
  void paidAmountsInCents() {
    Recordset rs;
    ASSERT_TRUE(rs.open(k(), QStringLiteral("SELECT Broj, Radnik, Neto, Sindikat, Obustave FROM Obracun")));
    ASSERT_FALSE(rs.eof());
    for (; !rs.eof(); rs.moveNext())
      for (const char16_t* kolona : {u"Neto", u"Sindikat", u"Obustave"})
        EXPECT_TRUE(uCentima(rs.money(kolona)))
            << "run " << rs.integer(u"Broj") << ", employee " << rs.text(u"Radnik").toStdString() << ", "
            << QString::fromUtf16(kolona).toStdString() << " " << rs.money(kolona).toSqlText().toStdString();
  }

  /// The hours of every line of the window's current run entered again as
  /// they stand, in the lines grid: the amounts from the hours and the whole
  /// line are calculated again and nothing changes.
  void hoursEnteredAgainChangeNothing(frmMain& f) {
    LinijeObracunaModel& model = f.podaci().linije();
    const int broj = f.broj();
    ASSERT_GT(model.rowCount(), 0);
    for (int red = 0; red < model.rowCount(); ++red) {
      for (const char* polje : {"RedovanRadSati", "GodisnjiSati", "VanRadaSati"}) {
        const QModelIndex i = model.index(red, kolonaLinija(polje));
        const QString sati = model.data(i, Qt::EditRole).toString();
        if (sati.isEmpty()) continue;
        const QStringList pre = linije(broj);
        ASSERT_TRUE(model.setData(i, sati, Qt::EditRole));
        const QStringList posle = linije(broj);
        for (int j = 0; j < pre.size(); ++j) ASSERT_EQ(posle.value(j), pre[j]) << "line " << red << ", " << polje;
      }
    }
  }

  /// The payment orders of the window's current run ("&2. Virmani"): every
  /// amount whole cents, and the e-banking file carries each one as stored.
  void ordersInCentsAsInTheBankFile(frmMain& f) {
    frmVirman* prozor = nullptr;
    f.pripremiVirman = [&](frmVirman& v) { prozor = &v; };
    m_pitanja.dodajOdgovor(vbYes);  // "Upis obracuna u virmane"
    m_pitanja.dodajOdgovor(vbNo);   // "Pojedinačno"
    m_pitanja.dodajOdgovor(vbYes);  // the month's IOPPD report is filled from the run first
    QAction* virmani = nadjiKomandu(f.menuBar()->actions(), QStringLiteral("&2. Virmani"));
    ASSERT_NE(virmani, nullptr);
    virmani->trigger();
    ASSERT_NE(prozor, nullptr);

    std::vector<QString> nalozi;
    Recordset rs;
    ASSERT_TRUE(rs.open(k(), QStringLiteral("SELECT Iznos, naz1 FROM Virman")));
    ASSERT_FALSE(rs.eof());
    for (; !rs.eof(); rs.moveNext()) {
      EXPECT_TRUE(uCentima(rs.money(u"Iznos")))
          << rs.text(u"naz1").toStdString() << " " << rs.money(u"Iznos").toSqlText().toStdString();
      nalozi.push_back(rs.money(u"Iznos").toPlainText(4));
    }

    QTemporaryDir kuca;
    const QByteArray staraKuca = qgetenv("ORSEK_HOME");
    qputenv("ORSEK_HOME", kuca.path().toUtf8());
    QFile::copy(QStringLiteral(ORSEK_TEST_PAYMENTS_DIR "/pmtorderrq.tmpl"), joinPath(kuca.path(), "pmtorderrq.tmpl"));
    const QString izlaz = joinPath(kuca.path(), QStringLiteral("Nalozi"));
    // Asked through the main window's answers: the file's name, and Yes to
    // exporting the others should some order be refused.
    m_pitanja.dodajUnos(izlaz);
    m_pitanja.odgovoriNa(QStringLiteral("Ovi obeleženi nalozi se ne mogu izvesti"), vbYes);
    prozor->IzvozNalogaXml();
    qputenv("ORSEK_HOME", staraKuca);
    QFile xml(izlaz + QStringLiteral(".xml"));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    std::vector<QString> uFajlu;
    QXmlStreamReader citac(&xml);
    while (!citac.atEnd())
      if (citac.readNext() == QXmlStreamReader::StartElement && citac.name() == QLatin1String("trnamt"))
        uFajlu.push_back(Money::parse(citac.readElementText()).value_or(Money::fromUnits(-1)).toPlainText(4));
    // The file carries the orders that have a payee account, each as stored.
    std::sort(nalozi.begin(), nalozi.end());
    std::sort(uFajlu.begin(), uFajlu.end());
    EXPECT_GE(uFajlu.size(),
              static_cast<size_t>(jedna(QStringLiteral("SELECT COUNT(*) FROM Virman WHERE sifra1 = '151'")).toInt()));
    EXPECT_TRUE(std::includes(nalozi.begin(), nalozi.end(), uFajlu.begin(), uFajlu.end()))
        << QStringList(uFajlu.begin(), uFajlu.end()).join(u' ').toStdString();
  }
};

TEST_P(PutIsplate, DemoRunsPayWholeCentsAndRecalculatedLinesStay) {
  ASSERT_NO_FATAL_FAILURE(napuniDemo());
  paidAmountsInCents();
  recalculatedLinesStay();

  Recordset firma;
  ASSERT_TRUE(firma.open(db(), QStringLiteral("SELECT * FROM Firma")));
  UcitajFirmu(&firma);
  frmMain& f = ucitajProzor();
  hoursEnteredAgainChangeNothing(f);
  ordersInCentsAsInTheBankFile(f);
  paidAmountsInCents();
}

// Runs of both tax methods generated for employees of every kind (by
// coefficient, agreed net and gross, a new hire at half time, pensioners,
// service in the gross), with travel costs and telephone on two lines and
// hours off work on the new hire's.
TEST_P(PutIsplate, GeneratedRunsOfEveryYearPayWholeCentsAndRecalculatedLinesStay) {
  ASSERT_TRUE(upisiRadnikeSvihVrsta(db(), 20)) << db().lastErrorText().toStdString();
  if (vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPPDOsnov")).toInt() == 0) {
    ASSERT_TRUE(upisiOsnoveIsplate(db())) << db().lastErrorText().toStdString();
  }
  int broj = 0;
  for (const char* godina : {"2019", "2021", "2022", "2024"}) {
    obracun(zaglavlje(++broj, godina, "03"));
    const std::pair<const char*, Money> bezNaknada[] = {{"0006", neto(broj, "0006")}, {"0010", neto(broj, "0010")}};
    // Travel costs and telephone entered on an agreed net and on a line by coefficient.
    izvrsi(QStringLiteral("UPDATE Obracun SET NetoPutniTroskovi = 40, Telefon = 20 WHERE Broj = ? AND Radnik IN "
                          "('0006', '0010')"),
           {broj});
    preracunaj(broj);
    // The allowances raise the net by what they are, not by the net again.
    for (const auto& [radnik, pre] : bezNaknada) {
      const Money razlika = neto(broj, radnik) - pre - Money::fromUnits(60);
      EXPECT_LE(razlika, Money::fromRaw(500)) << godina << " " << radnik;
      EXPECT_GE(razlika, Money::fromRaw(-500)) << godina << " " << radnik;
    }
  }
  paidAmountsInCents();
  recalculatedLinesStay();

  // The new hire's days before she was taken on, entered in the grid.
  frmMain& f = ucitajProzor();
  LinijeObracunaModel& model = f.podaci().linije();
  ASSERT_TRUE(model.setData(model.index(7, kolonaLinija("VanRadaSati")), QStringLiteral("12"), Qt::EditRole));
  ASSERT_EQ(model.data(model.index(7, 1)).toString(), QStringLiteral("0007"));
  ASSERT_EQ(jedna(QStringLiteral("SELECT Status FROM Obracun WHERE Broj = ? AND Radnik = '0007'"), {broj}).toInt(), 2);
  hoursEnteredAgainChangeNothing(f);
  paidAmountsInCents();
}

ORSEK_ON_EVERY_DATABASE(PutIsplate);

}  // namespace
}  // namespace orsek::test
