// What the reports print, read back from the PDF the report engine makes for
// the demo company, against sums over the stored rows each report covers: a
// total that counts a row twice or leaves one out shows here, on either
// database. Payslips print no total; there the test checks that the items of
// every slip add up to its gross and the gross less its deductions to what is
// paid.

#include "GlavniProzorTestPomoc.h"
#include "StampaIzvestajaPomoc.h"
#include "annual/PogledM4.h"
#include "annual/PopunaM4.h"
#include "app/DemoFirma.h"
#include "app/LinijeObracunaModel.h"
#include "app/OkruzenjeObracuna.h"
#include "app/SpiskoviListici.h"
#include "forms/GodisnjaPopuna.h"
#include "forms/KontekstObrazaca.h"
#include "forms/ObrasciOZUZ.h"
#include "forms/PopuniOPD1.h"
#include "foundation/Globals.h"
#include "foundation/Money.h"
#include "foundation/Paths.h"
#include "foundation/Recordset.h"
#include "foundation/Transaction.h"
#include "masterdata/PrijavaPrireza.h"
#include "payments/FormirajVirmane.h"
#include "payments/KnjizenjeObracuna.h"
#include "payments/PregledNaloga.h"
#include "payments/UpisVirmana.h"
#include "presentation/report/CrtacIzvestaja.h"
#include "presentation/report/Izvestaji.h"
#include "presentation/report/MotorIzvestaja.h"

#include <QDate>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <vector>

namespace orsek::test {
namespace {

/// What a report covers: the rows of the last closed run, of its IOPPD
/// header, of that header's month (year and month as one text, "202412"),
/// or of the year 2024.
enum class Obuhvat { Obracun, IOPPD, MesecIOPPD, Godina };

/// One report of Plata.xml as the program prints it on the demo, and what is
/// checked on its text.
struct Slucaj {
  const char* izvestaj;
  /// The rows the caller passes ("lines", "payslips", "m4 months", ...), or
  /// nullptr for the report's own query narrowed by `uslov`.
  const char* izvor;
  const char* uslov;
  Obuhvat obuhvat;
  /// Printed totals: the caption that starts the line and the query of what
  /// it must show, column by column (every '?' is the covered run, header or year).
  std::vector<std::pair<const char*, const char*>> zbirovi;
  /// Per-employee lines: the first `kljuceva` columns start the printed line,
  /// the others are its amounts in print order.
  const char* poRadniku;
  int kljuceva;
  /// For forms, whose boxes stand anywhere on the page: every value of every
  /// row of this query must be printed somewhere.
  const char* sadrzi = nullptr;
};

// The statutory form of the year's last month and the statistical form, as
// their window passes them.
const char* const kIznosiOPD1 =
    "SELECT Bruto, Zarade, Naknade, OstalaLP, Dodaci, Porez, Prirez, PIO, Zdravstvo, Nezaposleni, PIO1, Zdravstvo1, "
    "Nezaposleni1, Naknada1, BolovanjDo60, Bolovanje, Porodilje, IznosIsplate FROM OPD1 WHERE Godina = ? AND "
    "Mesec = '12'";
// The return rounds the surtax once on the tax of each payment basis (the demo's tax is all of basis 97).
const char* const kPorezIPrirez =
    "SELECT SUM(Porez), ROUND(SUM(Porez) * (SELECT MAX(Stopa) FROM Doprinosi WHERE Doprinos = '507') / 100, 2) "
    "FROM IOPPD WHERE ZaglavljeID = ? AND Prirez <> 0";
const char* const kIznosiVirmana = "SELECT Iznos FROM Virman WHERE ? > 0";
// The 2009 layout has no boxes for other personal income and bonuses, and one for the tax to pay.
const char* const kIznosiOPD1Iz2009 =
    "SELECT Bruto, Zarade, Naknade, PorezUK, PorezZaUplatu, Prirez, PIO, Zdravstvo, Nezaposleni, PIO1, Zdravstvo1, "
    "Nezaposleni1, Naknada1, BolovanjDo60, Bolovanje, Porodilje, IznosIsplate FROM OPD1 WHERE Godina = ? AND "
    "Mesec = '12'";

const char* const kLinijaObracuna =
    "SELECT o.Radnik, TRIM(r.Prezime) || ' ' || TRIM(r.Ime) AS Ime, %1 FROM Obracun o "
    "LEFT JOIN Radnik r ON r.Radnik = o.Radnik WHERE o.Broj = ? ORDER BY o.Radnik";

// The annual rows the OPD2 and OPD3 window fills for the year: each employee's paid and accrued amounts.
const char* const kIznosiOPD2 =
    "SELECT Bruto, UPorez, RadnikPIO, RZdravstvo, RNezaposleni, PPIO, PZdravstvo, PNezaposleni, Neto FROM OPD23 "
    "WHERE Godina = ?";
// The posting preview: the run's net and every recapitulated amount of a named code, each debited and credited.
const char* const kZbirNaloga =
    "SELECT SUM(Neto) + (SELECT SUM(d.Iznos) FROM Doprinosi d INNER JOIN DoprinosiSifre s ON d.Doprinos = s.Doprinos "
    "WHERE d.Iznos <> 0), SUM(Neto) + (SELECT SUM(d.Iznos) FROM Doprinosi d INNER JOIN DoprinosiSifre s ON "
    "d.Doprinos = s.Doprinos WHERE d.Iznos <> 0) FROM Obracun WHERE Broj = ?";

// The month's OPD1-N row of the new hires, as the form window builds it.
const char* const kIznosiOPDN1 =
    "SELECT Bruto, Zarade, Naknade, OstalaLP, Dodaci, Porez, Prirez, PIO, Zdravstvo, Nezaposleni, BolovanjDo60, "
    "Bolovanje, Porodilje, IznosIsplate FROM OPDN1 WHERE Godina = (SELECT UGodini FROM Obracun0 WHERE Broj = ?) AND "
    "Mesec = (SELECT UMesecu FROM Obracun0 WHERE Broj = ?)";

// The run's lines of new hires, summed as the new hires' form sums them.
const char* const kNoviZaposleni =
    "SELECT SUM(PioIznos), SUM(NezaposleniIznos) FROM Obracun WHERE Broj = ? AND Status = 2";

// The gross of the tax bases 82 and 97 repeats a gross counted under its pay basis.
const char* const kBrutoJednom = "CASE WHEN OsnovID IN (82, 97) THEN 0 ELSE Bruto END";

std::vector<Slucaj> slucajevi() {
  const auto linije = [](const char* kolone) {
    return QString::fromLatin1(kLinijaObracuna).arg(QLatin1String(kolone));
  };
  static std::vector<QByteArray> tekstovi;  // the queries built here live as long as the table
  const auto trajno = [](const QString& s) { return tekstovi.emplace_back(s.toUtf8()).constData(); };
  const QString bruto = QString::fromLatin1(kBrutoJednom);
  // Both IOPPD prints total every amount column of the rows they cover:
  // those of a header, or of the month the window prints.
  const QString zbirIOPPDIz = QStringLiteral(
                                  "SELECT SUM(%1), SUM(Porez), SUM(PIO), SUM(Zdravstvo), SUM(Nezaposleni), SUM(PPIO), "
                                  "SUM(PZdravstvo), SUM(PNezaposleni), SUM(PFondRada), SUM(Neto) FROM IOPPD WHERE ")
                                  .arg(bruto);
  const char* const zbirIOPPD = trajno(zbirIOPPDIz + QStringLiteral("ZaglavljeID = ?"));
  const char* const zbirMesecaIOPPD = trajno(zbirIOPPDIz + QStringLiteral("Godina || Mjesec = ?"));
  return {
      {"PlatniSpisak",
       "linije",
       nullptr,
       Obuhvat::Obracun,
       {{"Ukupno",
         "SELECT SUM(Bruto), SUM(Porez), SUM(Doprinosi), SUM(Neto), SUM(Sindikat), SUM(Obustave), "
         "SUM(Neto - Sindikat - Obustave) FROM Obracun WHERE Broj = ?"}},
       trajno(linije("o.Bruto, o.Porez, o.Doprinosi, o.Neto, o.Sindikat, o.Obustave, "
                     "o.Neto - o.Sindikat - o.Obustave")),
       2},
      {"Obracun",
       "linije",
       nullptr,
       Obuhvat::Obracun,
       {{"Ukupno",
         "SELECT SUM(Bruto), SUM(Naknade), SUM(StazIznos), SUM(Porez), SUM(PioIznos), SUM(ZdravstvoIznos), "
         "SUM(NezaposleniIznos), SUM(Neto) FROM Obracun WHERE Broj = ?"}},
       trajno(linije("o.Bruto, o.Naknade, o.StazIznos, o.Porez, o.PioIznos, o.ZdravstvoIznos, o.NezaposleniIznos, "
                     "o.Neto")),
       2},
      {"ObracunSt",
       "linije",
       nullptr,
       Obuhvat::Obracun,
       {{"Ukupno",
         "SELECT SUM(Bruto), SUM(Naknade), SUM(Porez), SUM(Doprinosi), SUM(Neto) FROM Obracun WHERE Broj = ?"}},
       trajno(linije("o.Bruto, o.Naknade, o.Porez, o.Doprinosi, o.Neto")),
       2},
      // The employee register prints no total: each employee's coefficient and pay.
      {"Radnik",
       "radnici",
       nullptr,
       Obuhvat::Obracun,
       {},
       "SELECT Radnik, TRIM(Prezime) || ' ' || TRIM(Ime), Koeficijent, Plata, NetoPlata FROM Radnik WHERE ? > 0",
       2},
      {"SpisakTopliObrok",
       "linije",
       nullptr,
       Obuhvat::Obracun,
       {{"Ukupno", "SELECT SUM(TopliObrok), SUM(BrutoTopliObrok) FROM Obracun WHERE Broj = ?"}},
       trajno(linije("o.TopliObrok, o.BrutoTopliObrok")),
       2},
      {"SpisakSindikat",
       "linije",
       nullptr,
       Obuhvat::Obracun,
       {{"Ukupno", "SELECT SUM(Neto), SUM(Sindikat) FROM Obracun WHERE Broj = ?"}},
       trajno(linije("o.Neto, o.Sindikat")),
       2},
      {"SpisakBanke",
       nullptr,
       "Broj = ?",
       Obuhvat::Obracun,
       {{"Ukupno", "SELECT SUM(Neto - Sindikat - Obustave) FROM Obracun WHERE Broj = ?"}},
       trajno(linije("o.Neto - o.Sindikat - o.Obustave")),
       2},
      {"PlatniSpisakIOPPD",
       nullptr,
       "ZaglavljeID = ?",
       Obuhvat::IOPPD,
       {{"Ukupno", "SELECT SUM(Porez), SUM(Prirez) FROM IOPPD WHERE ZaglavljeID = ?"}},
       nullptr,
       0},
      {"Rekapitulacija",
       nullptr,
       nullptr,
       Obuhvat::Obracun,
       // The run's lines, and the employer's contributions and the surtax as the recapitulation charged them.
       {{"Ukupno",
         "SELECT SUM(Neto), SUM(Bruto), SUM(Porez), SUM(Doprinosi), "
         "(SELECT SUM(Iznos) FROM Doprinosi WHERE Doprinos LIKE '2%' OR Doprinos = '506'), "
         "(SELECT SUM(Iznos) FROM Doprinosi WHERE Doprinos = '507'), SUM(Sindikat) "
         "FROM Obracun WHERE Broj = ?"},
        {"Ukupno za uplatu", "SELECT SUM(Iznos) FROM Doprinosi WHERE Iznos <> 0"}},
       nullptr,
       0},
      {"IOPPD0", nullptr, "Godina || Mjesec = ?", Obuhvat::MesecIOPPD, {{"Ukupno", zbirMesecaIOPPD}}, nullptr, 0},
      {"IOPPD",
       nullptr,
       "ZaglavljeID = ?",
       Obuhvat::IOPPD,
       {{"Ukupno", zbirIOPPD}},
       "SELECT PIB, PrezimeIIme, CAST(OsnovID AS VARCHAR(5)), Bruto, Porez, PIO, Zdravstvo, Nezaposleni, PPIO, "
       "PZdravstvo, PNezaposleni, PFondRada, Neto FROM IOPPD WHERE ZaglavljeID = ?",
       3},
      {"IOPPD-OPD2",
       nullptr,
       "Godina = ?",
       Obuhvat::Godina,
       {{"Ukupno", trajno(QStringLiteral("SELECT SUM(%1), SUM(Porez), SUM(PIO), SUM(Zdravstvo), SUM(Nezaposleni), "
                                         "SUM(PPIO), SUM(PZdravstvo), SUM(PNezaposleni), SUM(Neto) FROM IOPPD "
                                         "WHERE Godina = ?")
                              .arg(bruto))}},
       trajno(QStringLiteral("SELECT MAX(PIB), MAX(PrezimeIIme), SUM(%1), SUM(Porez), SUM(PIO), SUM(Zdravstvo), "
                             "SUM(Nezaposleni), SUM(PPIO), SUM(PZdravstvo), SUM(PNezaposleni), SUM(Neto) FROM IOPPD "
                             "WHERE Godina = ? GROUP BY Radnik")
                  .arg(bruto)),
       2},
      {"M4_0",
       "m4 mjeseci",
       nullptr,
       Obuhvat::Godina,
       {{"Ukupno", trajno(QStringLiteral("SELECT SUM(%1), SUM(Porez), SUM(PIO), SUM(Zdravstvo), SUM(Nezaposleni), "
                                         "SUM(PPIO), SUM(PZdravstvo), SUM(PNezaposleni), SUM(PFondRada), "
                                         "(SELECT SUM(Iznos) FROM IOPDobr WHERE Godina = ?) FROM IOPPD "
                                         "WHERE Godina = ? AND OsnovID <> 48")
                              .arg(bruto))}},
       nullptr,
       0},
      {"M4_1",
       "m4 radnik mjeseci",
       nullptr,
       Obuhvat::Godina,
       {{"Ukupno", trajno(QStringLiteral("SELECT SUM(%1), SUM(Porez), SUM(PIO), SUM(Zdravstvo), SUM(Nezaposleni), "
                                         "SUM(PPIO), SUM(PZdravstvo), SUM(PNezaposleni), SUM(PFondRada) FROM IOPPD "
                                         "WHERE Godina = ? AND OsnovID <> 48")
                              .arg(bruto))}},
       nullptr,
       0},
      {"M4_2",
       "m4 radnici",
       nullptr,
       Obuhvat::Godina,
       {{"Ukupno",
         "SELECT SUM(Bruto), SUM(PIO), SUM(PPIO) FROM IOPPD WHERE Godina = ? AND (PIO <> 0 OR PPIO <> 0) "
         "AND OsnovID NOT IN (97, 48)"}},
       "SELECT Radnik, MAX(PrezimeIIme), SUM(Bruto), SUM(PIO), SUM(PPIO) FROM IOPPD WHERE Godina = ? AND "
       "(PIO <> 0 OR PPIO <> 0) AND OsnovID NOT IN (97, 48) GROUP BY Radnik",
       2},
      {"OPD1-2010", "opd1", nullptr, Obuhvat::Godina, {}, nullptr, 0, kIznosiOPD1},
      {"OPD1NoviL", "opd1", nullptr, Obuhvat::Godina, {}, nullptr, 0, kIznosiOPD1},
      {"OPD1-2009", "opd1", nullptr, Obuhvat::Godina, {}, nullptr, 0, kIznosiOPD1Iz2009},
      // The annual M4 of each employee: the pay and, apart, the compensations of the bases 6, 7 and 8 that
      // carry a pension contribution.
      {"M4",
       "m4",
       nullptr,
       Obuhvat::Godina,
       {},
       nullptr,
       0,
       "SELECT SUM(CASE WHEN OsnovID IN (6, 7, 8) THEN 0 ELSE Bruto END), "
       "SUM(CASE WHEN OsnovID IN (6, 7, 8) THEN Bruto ELSE 0 END) FROM IOPPD WHERE Godina = ? AND "
       "(PIO <> 0 OR PPIO <> 0) AND OsnovID <> 48 GROUP BY PIB"},
      // The payment orders of the run, one page each: every order's amount.
      {"Virmani", "virmani", nullptr, Obuhvat::Obracun, {}, nullptr, 0, kIznosiVirmana},
      {"Virmani1", "virmani", nullptr, Obuhvat::Obracun, {}, nullptr, 0, kIznosiVirmana},
      {"VirmaniLaser", "virmani", nullptr, Obuhvat::Obracun, {}, nullptr, 0, kIznosiVirmana},
      {"VirmaniLaserA4", "virmani", nullptr, Obuhvat::Obracun, {}, nullptr, 0, kIznosiVirmana},
      // The monthly surtax return from the IOPPD report: the tax that carries surtax, and the surtax.
      {"PRIREZ", "prirez", nullptr, Obuhvat::IOPPD, {{"Ukupno", kPorezIPrirez}}, nullptr, 0},
      {"PRIREZBD", "prirez", nullptr, Obuhvat::IOPPD, {{"Ukupno", kPorezIPrirez}}, nullptr, 0},
      {"UZ",
       "uz",
       nullptr,
       Obuhvat::Obracun,
       {},
       nullptr,
       0,
       "SELECT AOP1, AOP1p, AOP3, AOP3p, AOP9, AOP9p, AOP10, AOP10p, AOP15, AOP15p, AOP16, AOP16p FROM UZ WHERE ? > 0"},
      {"Nalog",
       "nalog",
       nullptr,
       Obuhvat::Obracun,
       {{"Ukupno", kZbirNaloga}},
       nullptr,
       0,
       "SELECT d.Iznos FROM Doprinosi d INNER JOIN DoprinosiSifre s ON d.Doprinos = s.Doprinos WHERE d.Iznos <> 0 "
       "AND ? > 0"},
      // The annual OPD2 of every employee, one page each, and the three layouts of the OPD3 list.
      {"OPD2", "opd2", nullptr, Obuhvat::Godina, {}, nullptr, 0, kIznosiOPD2},
      {"OPD3",
       "opd23",
       nullptr,
       Obuhvat::Godina,
       {{"Ukupno",
         "SELECT SUM(UBruto), SUM(Bruto), SUM(UPorez), SUM(PIO), SUM(Zdravstvo), SUM(Nezaposleni) FROM OPD23 "
         "WHERE Godina = ?"}},
       "SELECT JMBG, UBruto, Bruto, UPorez, PIO, Zdravstvo, Nezaposleni FROM OPD23 WHERE Godina = ?",
       1},
      {"OPD31",
       "opd23",
       nullptr,
       Obuhvat::Godina,
       {{"Ukupno",
         "SELECT SUM(UBruto), SUM(Bruto), SUM(UPorez), SUM(RadnikPIO), SUM(RZdravstvo), SUM(RNezaposleni) FROM OPD23 "
         "WHERE Godina = ?"}},
       "SELECT JMBG, UBruto, Bruto, UPorez, RadnikPIO, RZdravstvo, RNezaposleni FROM OPD23 WHERE Godina = ?",
       1},
      {"OPD3 2007",
       "opd23",
       nullptr,
       Obuhvat::Godina,
       // The year's total straight from the run lines: accrued in the year, and paid by the runs closed in it.
       {{"Ukupno",
         "SELECT (SELECT SUM(o.Bruto) FROM Obracun0 o0 INNER JOIN Obracun o ON o.Broj = o0.Broj WHERE o0.Godina = ?), "
         "SUM(o.Bruto), SUM(o.Neto), SUM(o.Porez - o.UPlacenPorez), SUM(o.PioIznos), SUM(o.ZdravstvoIznos + "
         "o.Zdravstvo1Iznos + o.Zdravstvo2Iznos + o.Zdravstvo3Iznos), SUM(o.NezaposleniIznos), "
         "SUM(o.Pio_posl_izn), SUM(o.Zdravstvo_posl_izn), SUM(o.Nezaposleni_posl_izn) "
         "FROM Obracun0 o0 INNER JOIN Obracun o ON o.Broj = o0.Broj WHERE o0.UGodini = ? AND o0.Zakljucen"}},
       "SELECT JMBG, UBruto, Bruto, Neto, UPorez, RadnikPIO, RZdravstvo, RNezaposleni, PPIO, PZdravstvo, "
       "PNezaposleni FROM OPD23 WHERE Godina = ?",
       1},
      {"OPDN1", "opdn1", nullptr, Obuhvat::Obracun, {}, nullptr, 0, kIznosiOPDN1},
      {"OPD1-N", "opdn1", nullptr, Obuhvat::Obracun, {}, nullptr, 0, kIznosiOPDN1},
      // The same form against the new hires' stored lines: their pension and
      // unemployment contributions.
      {"OPD1-N", "opdn1", nullptr, Obuhvat::Obracun, {}, nullptr, 0, kNoviZaposleni},
      // The coefficient groups of the run: each group's employees and coefficients times the run's base.
      {"OZ",
       "oz",
       nullptr,
       Obuhvat::Obracun,
       {{"Ukupno",
         "SELECT SUM(o.Koeficijent * o0.Osnovica) FROM Obracun o INNER JOIN Obracun0 o0 ON o0.Broj = o.Broj "
         "INNER JOIN Radnik r ON r.Radnik = o.Radnik INNER JOIN RadnaMesta m ON m.RadnoMesto = r.RadnoMesto "
         "WHERE o.Broj = ? AND o.Neto <> 0 AND m.koef_zak IN (SELECT koefic FROM Koef)"}},
       nullptr,
       0},
      // Blank forms to fill in by hand, over the rows their window passes: they print, with no amount.
      {"OPD1-2010bl", nullptr, nullptr, Obuhvat::Obracun, {}, nullptr, 0},
      {"OZbl", nullptr, nullptr, Obuhvat::Obracun, {}, nullptr, 0},
      {"UZbl", nullptr, nullptr, Obuhvat::Obracun, {}, nullptr, 0},
  };
}

class IzvestajiNaDemou : public ProzorNaDemou {
 protected:
  void SetUp() override {
    ProzorNaDemou::SetUp();
    if (HasFatalFailure()) return;
    m_broj = db().scalar(QStringLiteral("SELECT MAX(Broj) FROM Obracun0 WHERE Zakljucen = ?"), {true})
                 .value_or(QVariant())
                 .toInt();
    ASSERT_GT(m_broj, 0);
    m_zaglavlje = db().scalar(QStringLiteral("SELECT ZaglavljeID FROM IOPDobr WHERE Broj = ?"), {m_broj})
                      .value_or(QVariant())
                      .toInt();
    ASSERT_GT(m_zaglavlje, 0);
    m_mesecIOPPD =
        db().scalar(QStringLiteral("SELECT Godina || Mjesec FROM IOPDobr WHERE ZaglavljeID = ?"), {m_zaglavlje})
            .value_or(QVariant())
            .toString();
    m_stariPutBaze = gPutBaze;
    gPutBaze = m_folder.path();
    ASSERT_TRUE(PostaviDefinicijeIzvestaja(gPutBaze));
    // The report's own queries run on the working connection.
    gKonekcija = std::move(m_connection);
  }

  void TearDown() override {
    gPutBaze = m_stariPutBaze;
    ProzorNaDemou::TearDown();
  }

  Connection& baza() { return *gKonekcija; }

  QVariant kljuc(Obuhvat o) const {
    switch (o) {
      case Obuhvat::Obracun:
        return m_broj;
      case Obuhvat::IOPPD:
        return m_zaglavlje;
      case Obuhvat::MesecIOPPD:
        return m_mesecIOPPD;
      case Obuhvat::Godina:
        return QStringLiteral("2024");
    }
    return {};
  }

  /// The rows of query `sql`, every '?' bound to `vrednost`.
  std::vector<QVariantList> redovi(const QString& sql, const QVariant& vrednost) {
    Recordset rs;
    const QVariantList p(sql.count(u'?'), vrednost);
    EXPECT_TRUE(rs.open(baza(), sql, p)) << sql.toStdString() << ": " << baza().lastErrorText().toStdString();
    std::vector<QVariantList> r;
    for (; rs.isOpen() && !rs.eof(); rs.moveNext()) {
      QVariantList red;
      for (int i = 0; i < rs.fieldCount(); ++i) red << rs.value(i);
      r.push_back(red);
    }
    return r;
  }

  /// The demo hires no one: the run's first line becomes a new hire's
  /// (status 2), written through the line's own recordset as the program
  /// writes lines, so that the new hires' form has amounts to print. Once.
  bool zaposliNovog() {
    Recordset linija;
    if (!linija.open(baza(), QStringLiteral("SELECT * FROM Obracun WHERE Broj = ? ORDER BY Radnik"), {m_broj}) ||
        linija.eof())
      return false;
    if (linija.integer(u"Status") == 2) return true;
    linija.setUpdateTarget(QStringLiteral("Obracun"), {QStringLiteral("Broj"), QStringLiteral("Radnik")});
    linija.setValue(u"Status", 2);
    return linija.update();
  }

  /// Opens the rows the program passes to the report.
  bool otvoriIzvor(const QString& izvor, Recordset& rs) {
    ZaglavljeSpiska z{m_broj, QString(), QString(), false};
    Recordset zag;
    if (!zag.open(baza(),
                  QStringLiteral("SELECT Godina, Mesec, UGodini, UMesecu, StazDodajOsnov FROM Obracun0 WHERE Broj = ?"),
                  {m_broj}))
      return false;
    z.godina = zag.text(u"Godina");
    z.mesec = zag.text(u"Mesec");
    z.stazDodajOsnov = zag.integer(u"StazDodajOsnov") != 0;
    const QVariantList mjesecIsplate{zag.text(u"UGodini"), zag.text(u"UMesecu")};
    if (izvor == u"linije") return rs.open(baza(), UpitLinijaObracuna(), {m_broj});
    if (izvor == u"listici") {
      const auto upit = UpitListica(z, std::nullopt);
      return upit && rs.open(baza(), upit->sql, upit->parametri);
    }
    if (izvor == u"opd1")
      return rs.open(baza(), QStringLiteral("SELECT * FROM OPD1 WHERE Godina = '2024' AND Mesec = '12'"));
    if (izvor == u"m4") {
      const IshodPopuneM4 popuna = PopuniM4(baza(), QStringLiteral("2024"));
      EXPECT_TRUE(popuna.uspeh) << popuna.opis.toStdString();
    }
    if (izvor == u"virmani") {
      // The orders are made as the main window makes them; the report reads them with its own query.
      const IshodVirmana ishod = ObnoviVirmane(baza(), ObracunZaVirmane{m_broj, QVariant(), z.mesec, z.godina},
                                               NacinVirmana::Pojedinacno, PlatilacIzFirme(), ReferenceIzFirme(), {});
      return ishod.uspeh && ishod.brojNaloga > 0;
    }
    if (izvor == u"prirez") {
      // The return of the run's month, made and computed from the IOPPD report as its window opens it.
      PrijavaPrireza prijava(baza());
      if (!prijava.OtvoriDB(z.godina, z.mesec, QVariant(), PodaciFirmeIzPrograma(), true)) return false;
      rs = prijava.rsPrirez();
      return true;
    }
    if (izvor == u"opd23" || izvor == u"opd2") {
      // The year is filled as the annual window's fill button fills it.
      QString greska;
      EXPECT_EQ(PopuniOPD23(baza(), QStringLiteral("2024"), greska), KrajRada::Zavrsen) << greska.toStdString();
      if (izvor == u"opd23") return OtvoriGodinuOPD23(baza(), rs, QStringLiteral("2024"));
      return rs.open(baza(), QStringLiteral("SELECT OPD23.*, Radnik.Adresa FROM OPD23 LEFT JOIN Radnik ON "
                                            "OPD23.Radnik = Radnik.Radnik WHERE OPD23.Godina = '2024' "
                                            "ORDER BY OPD23.Radnik"));
    }
    if (izvor == u"nalog") {
      // The preview of the run's posting, with the net the posting window offers.
      const std::optional<Money> neto = NetoObracuna(baza(), m_broj, false);
      return neto &&
             PopuniNalog(baza(), BrojNaloga(QStringLiteral("11"), QDate(2024, 12, 31)), QDate(2024, 12, 31), z.mesec,
                         neto, QStringLiteral("5200"), QStringLiteral("4500")) &&
             rs.open(baza(), QStringLiteral("SELECT * FROM Nalog"));
    }
    if (izvor == u"opdn1" || izvor == u"oz") {
      // The forms are built for the run as their window builds them, in one transaction.
      m_tekuci.gTekuciBroj = m_broj;
      const std::shared_ptr<const Stope> stope = m_godine.zaObracun(baza(), m_tekuci, m_podesavanja, m_pitanja);
      const KontekstObrazaca obrasci{baza(), m_tekuci, m_podesavanja, *stope, {}, {}};
      if (izvor == u"oz") {
        // The coefficient group of the demo's workplaces, entered in the master data as the form asks.
        Recordset grupe;
        if (!grupe.open(baza(), QStringLiteral("SELECT * FROM Koef"))) return false;
        grupe.setUpdateTarget(QStringLiteral("Koef"), {});
        grupe.addNew();
        grupe.setValue(u"Grupa", QStringLiteral("Zaposleni"));
        grupe.setValue(u"koefic", 1);
        if (!grupe.update()) return false;
      }
      if (izvor == u"opdn1" && !zaposliNovog()) return false;
      Transaction t(baza());
      if (!t.isActive() || !(izvor == u"oz" ? PopuniOZ(obrasci).has_value() : PopuniOPDN1(obrasci).has_value()) ||
          !t.commit())
        return false;
      if (izvor == u"oz") return rs.open(baza(), QStringLiteral("SELECT * FROM Koef ORDER BY Grupa"));
    }
    if (izvor == u"opdn1")
      return rs.open(baza(), QStringLiteral("SELECT * FROM OPDN1 WHERE Godina = ? AND Mesec = ?"), mjesecIsplate);
    if (izvor == u"uz") return rs.open(baza(), QStringLiteral("SELECT * FROM UZ"));
    if (izvor == u"radnici") return rs.open(baza(), QStringLiteral("SELECT * FROM Radnik ORDER BY Radnik"));
    const PogledM4 pogled = izvor == u"m4"                  ? PogledM4::M4Obrazac
                            : izvor == u"m4 mjeseci"        ? PogledM4::PoMjesecima
                            : izvor == u"m4 radnik mjeseci" ? PogledM4::RadnikPoMjesecima
                                                            : PogledM4::PoRadnicima;
    const UpitM4 upit = UpitPogledaM4(VarijantaM4::IOPPD, pogled, QStringLiteral("2024"), QString());
    return rs.open(baza(), upit.sql, upit.parametri);
  }

  /// The text of the report printed to PDF through the report engine.
  QString odstampaj(const QString& izvestaj, const char* izvor, const char* uslov, const QVariant& vrednost) {
    Recordset rs;
    if (izvor != nullptr) {
      EXPECT_TRUE(otvoriIzvor(QString::fromLatin1(izvor), rs)) << baza().lastErrorText().toStdString();
    }
    // Rows the source left closed are read by the report's own query.
    return OdstampanIzvestaj(baza(), m_folder.path(), izvestaj, &rs, uslov, vrednost);
  }

  QTemporaryDir m_folder;
  QString m_stariPutBaze;
  int m_broj = 0;
  int m_zaglavlje = 0;
  QString m_mesecIOPPD;
};

TEST_P(IzvestajiNaDemou, EveryPrintedTotalAndEmployeeAmountIsTheSumOfTheStoredRows) {
  for (const Slucaj& s : slucajevi()) {
    SCOPED_TRACE(s.izvestaj);
    const QVariant vrednost = kljuc(s.obuhvat);
    const QString tekst = odstampaj(QString::fromLatin1(s.izvestaj), s.izvor, s.uslov, vrednost);
    ASSERT_FALSE(tekst.isEmpty());

    for (const auto& [natpis, sql] : s.zbirovi) {
      SCOPED_TRACE(natpis);
      const std::vector<QVariantList> zbir = redovi(QString::fromLatin1(sql), vrednost);
      ASSERT_EQ(zbir.size(), 1u);
      QStringList ocekivano;
      for (const QVariant& v : zbir.front()) ocekivano << uIzvestaju(v);
      const QStringList nadjeni = redoviSaNatpisom(tekst, QString::fromUtf8(natpis));
      ASSERT_EQ(nadjeni.size(), 1) << tekst.toStdString();
      EXPECT_EQ(iznosiURedu(nadjeni.front()), ocekivano) << nadjeni.front().toStdString();
    }

    if (s.zbirovi.empty() && s.poRadniku == nullptr && s.sadrzi == nullptr) {
      EXPECT_TRUE(iznosiURedu(tekst).isEmpty()) << tekst.toStdString();
    }
    if (s.sadrzi != nullptr) {
      const std::vector<QVariantList> forma = redovi(QString::fromLatin1(s.sadrzi), vrednost);
      ASSERT_FALSE(forma.empty());
      // A form of only zeros would prove nothing.
      EXPECT_TRUE(std::any_of(forma.front().begin(), forma.front().end(), [](const QVariant& v) {
        return !Money::fromVariant(v).value_or(Money()).isZero();
      })) << s.sadrzi;
      const QStringList odstampano = iznosiURedu(tekst);
      // A form may leave the box of a zero amount blank.
      for (const QVariantList& red : forma)
        for (const QVariant& v : red)
          if (!Money::fromVariant(v).value_or(Money()).isZero()) {
            EXPECT_TRUE(odstampano.contains(uIzvestaju(v))) << uIzvestaju(v).toStdString() << "\n"
                                                            << tekst.toStdString();
          }
    }
    if (s.poRadniku == nullptr) continue;
    // Each employee's (or row's) printed amounts, as many lines as the rows that carry them.
    std::map<QString, std::vector<QStringList>> ocekivano;
    const std::vector<QVariantList> rows = redovi(QString::fromLatin1(s.poRadniku), vrednost);
    ASSERT_FALSE(rows.empty());
    for (const QVariantList& red : rows) {
      QStringList kljucevi;
      QStringList iznosi;
      for (int i = 0; i < red.size(); ++i) {
        if (i < s.kljuceva)
          kljucevi << QRegularExpression::escape(red[i].toString().trimmed());
        else
          iznosi << uIzvestaju(red[i]);
      }
      ocekivano[QStringLiteral("^\\s*") + kljucevi.join(QStringLiteral("\\s+")) + QStringLiteral("(?=\\s|$)")]
          .push_back(iznosi);
    }
    const QStringList redoviTeksta = tekst.split(u'\n');
    for (auto& [obrazac, iznosi] : ocekivano) {
      SCOPED_TRACE(obrazac.toStdString());
      const QRegularExpression re(obrazac);
      std::vector<QStringList> odstampano;
      for (const QString& red : redoviTeksta)
        if (re.match(red).hasMatch()) odstampano.push_back(iznosiURedu(red));
      std::sort(iznosi.begin(), iznosi.end());
      std::sort(odstampano.begin(), odstampano.end());
      EXPECT_EQ(odstampano, iznosi) << tekst.toStdString();
    }
  }
}

TEST_P(IzvestajiNaDemou, ThePayListPrintsTheTotalsOfTheMainWindowsFooter) {
  LinijeObracunaModel linije(OkruzenjeObracuna{m_podesavanja, m_godine, m_tekuci, m_pitanja});
  ASSERT_TRUE(linije.otvori(baza(), m_broj, 1));
  linije.SaberiKoloneObracuna();
  const QStringList ukupno =
      redoviSaNatpisom(odstampaj(QStringLiteral("PlatniSpisak"), "linije", nullptr, m_broj), QStringLiteral("Ukupno"));
  ASSERT_EQ(ukupno.size(), 1);
  const QStringList iznosi = iznosiURedu(ukupno.front());
  // The pay list's columns in print order, each with the footer of its grid column.
  const char* const polja[] = {"Bruto", "Porez", "Doprinosi", "Neto", "Sindikat", "Obustave"};
  ASSERT_GE(iznosi.size(), static_cast<qsizetype>(std::size(polja)));
  const std::vector<KolonaLinije>& kolone = KoloneLinija();
  for (size_t i = 0; i < std::size(polja); ++i) {
    SCOPED_TRACE(polja[i]);
    const auto kolona = std::find_if(kolone.begin(), kolone.end(),
                                     [&](const KolonaLinije& k) { return qstrcmp(k.polje, polja[i]) == 0; });
    ASSERT_NE(kolona, kolone.end());
    const QString podnozje = linije.zbir(static_cast<int>(kolona - kolone.begin()));
    ASSERT_FALSE(podnozje.isEmpty());
    EXPECT_EQ(procitanIznos(iznosi[static_cast<qsizetype>(i)]), procitanIznos(podnozje)) << podnozje.toStdString();
  }
}

TEST_P(IzvestajiNaDemou, ABlankMonthlyFormPrintsItsBoxesWithNoAmountWhetherOrNotTheMonthHasItsRow) {
  for (const bool mjesecPopunjen : {false, true}) {
    SCOPED_TRACE(mjesecPopunjen);
    if (mjesecPopunjen) {
      Recordset red;
      ASSERT_TRUE(otvoriIzvor(QStringLiteral("opdn1"), red));
      ASSERT_FALSE(red.eof());
    }
    for (const char* blanko : {"OPDN1bl", "OPD1-Nbl", "OPD1-2010bl"}) {
      SCOPED_TRACE(blanko);
      // The window passes no rows to a blank form.
      const QString tekst = odstampaj(QString::fromLatin1(blanko), nullptr, nullptr, {});
      EXPECT_TRUE(tekst.contains(QStringLiteral("7. Bruto isplaćeno"))) << tekst.toStdString();
      EXPECT_TRUE(iznosiURedu(tekst).isEmpty()) << tekst.toStdString();
    }
  }
}

/// One payslip read back: the amount of each item line by its caption, in order.
struct Listic {
  std::vector<std::pair<QString, Money>> stavke;
  Money iznos(const QString& natpis) const {
    for (const auto& [n, m] : stavke)
      if (n == natpis) return m;
    ADD_FAILURE() << "no line " << natpis.toStdString();
    return {};
  }
  /// The sum of the items after the line `od` and before the line `doNatpisa`.
  Money zbirIzmedju(const QString& od, const QString& doNatpisa) const {
    Money zbir;
    bool unutra = false;
    for (const auto& [n, m] : stavke) {
      if (n == doNatpisa) break;
      if (unutra) zbir += m;
      if (n == od) unutra = true;
    }
    return zbir;
  }
};

/// The slips of the text: every line from a slip's "Primanja" header to its
/// "Za isplatu" that ends in an amount, with its caption.
std::vector<Listic> listici(const QString& tekst) {
  static const QRegularExpression natpis(QStringLiteral("^\\s*(\\S.*?\\S)(\\s{2,}|$)"));
  std::vector<Listic> r;
  bool unutra = false;
  for (const QString& red : tekst.split(u'\n')) {
    const QString n = natpis.match(red).captured(1);
    if (n.startsWith(QStringLiteral("Primanja"))) {
      r.emplace_back();
      unutra = true;
      r.back().stavke.emplace_back(QStringLiteral("Primanja"), Money());
      continue;
    }
    const QStringList iznosi = iznosiURedu(red);
    if (!unutra || iznosi.isEmpty()) continue;
    r.back().stavke.emplace_back(n, procitanIznos(iznosi.back()));
    if (n == u"Za isplatu") unutra = false;
  }
  return r;
}

TEST_P(IzvestajiNaDemou, EveryPayslipAddsUpToItsGrossAndTheGrossLessDeductionsToWhatIsPaid) {
  const std::vector<QVariantList> linije = redovi(
      QStringLiteral("SELECT Bruto, Neto - Sindikat - Obustave FROM Obracun WHERE Broj = ? ORDER BY Radnik"), m_broj);
  ASSERT_FALSE(linije.empty());
  const struct {
    const char* izvestaj;
    const char* izvor;
  } vrste[] = {{"Listic2022", "listici"}, {"Listic", "linije"}, {"ListicStaz", "linije"}};
  for (const auto& v : vrste) {
    SCOPED_TRACE(v.izvestaj);
    const QString tekst = odstampaj(QString::fromLatin1(v.izvestaj), v.izvor, nullptr, {});
    const std::vector<Listic> slips = listici(tekst);
    ASSERT_EQ(slips.size(), linije.size()) << tekst.toStdString();
    EXPECT_FALSE(tekst.contains(QStringLiteral(",1300"))) << "rates print as percentages";
    for (size_t i = 0; i < slips.size(); ++i) {
      SCOPED_TRACE(i);
      const Listic& l = slips[i];
      const Money bruto = l.iznos(QStringLiteral("Bruto zarada"));
      const Money neto = l.iznos(QStringLiteral("Neto zarada"));
      const Money isplata = l.iznos(QStringLiteral("Za isplatu"));
      EXPECT_EQ(bruto, Money::fromVariant(linije[i][0]));
      EXPECT_EQ(isplata, Money::fromVariant(linije[i][1]));
      EXPECT_EQ(l.zbirIzmedju(QStringLiteral("Primanja"), QStringLiteral("Bruto zarada")), bruto);
      EXPECT_EQ(bruto - l.zbirIzmedju(QStringLiteral("Bruto zarada"), QStringLiteral("Neto zarada")), neto);
      EXPECT_EQ(neto - l.zbirIzmedju(QStringLiteral("Neto zarada"), QStringLiteral("Za isplatu")), isplata);
    }
  }
}

ORSEK_ON_EVERY_DATABASE(IzvestajiNaDemou);

}  // namespace
}  // namespace orsek::test
