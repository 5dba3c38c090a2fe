#include "app/DemoFirma.h"

#include "app/SastavBaze.h"
#include "calculation/IznosiIzSati.h"
#include "calculation/NapraviObracunRadnika.h"
#include "calculation/NovoZaglavlje.h"
#include "calculation/ObracunajRadnika.h"
#include "calculation/PeriodRada.h"
#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "calculation/StopePoGodinama.h"
#include "database/OtvoriNovogKorisnika.h"
#include "database/PodaciOFirmi.h"
#include "database/PraznaBaza.h"
#include "forms/KontekstObrazaca.h"
#include "forms/ObrasciOZUZ.h"
#include "forms/PopuniOPD1.h"
#include "foundation/Connection.h"
#include "foundation/ConnectionString.h"
#include "foundation/ErrorReport.h"
#include "foundation/Globals.h"
#include "foundation/Money.h"
#include "foundation/Paths.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/PravaPristupa.h"
#include "foundation/Recordset.h"
#include "foundation/Settings.h"
#include "foundation/Transaction.h"
#include "foundation/UserStore.h"
#include "ioppd/PopuniIOPPD.h"
#include "recap/RekapitulacijaDoprinosa.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>
#include <vector>

namespace orsek {
namespace {

const QString kGet = QStringLiteral("GET");
const QString kWrite = QStringLiteral("WRITE");

// The runs of the demo: October 2024 to April 2025, each paid out on the
// 10th of the following month.
constexpr int kBrojObracuna = 7;
const QDate kPrviMesec(2024, 10, 1);

// Monday-to-Friday public holidays of Montenegro that fall on fixed dates.
const std::pair<int, int> kPraznici[] = {{1, 1}, {1, 2}, {5, 1}, {5, 2}, {5, 21}, {5, 22}, {7, 13}, {7, 14}};

QVariant novac(const char* tekst) {
  return QVariant::fromValue(Money::parse(QString::fromLatin1(tekst)).value_or(Money()));
}

struct Radnik {
  const char* sifra;
  const char* prezime;
  const char* ime;
  const char* opstina;
  QDate rodjen;
  QDate zaposlen;
  const char* koeficijent = "1";
  const char* plata = "0";
  const char* netoPlata = "0";
  int nedeljnoSati = 40;
  int status = 1;
  bool stazObracunaj = false;
  int stazGodina = 0;
  int stazMeseci = 0;
  const char* radnoMesto = "002";
  const char* kvalifikacija = "SSS";
  const char* startniProcenat = "0";
  bool minimalna800 = false;
  int odObracuna = 0;  ///< the run before whose generation the employee is taken on
};

const Radnik kRadnici[] = {
    {"0001", "Marković", "Nikola", "018", {1978, 3, 14}, {2015, 3, 1}, "14", "0", "0", 40, 1, true, 8, 2, "001", "VSS"},
    {"0002",
     "Popović",
     "Jelena",
     "013",
     {1986, 7, 2},
     {2018, 9, 3},
     "1",
     "0",
     "1100",
     40,
     1,
     false,
     4,
     0,
     "002",
     "VSS"},
    {"0003",
     "Vujović",
     "Milan",
     "002",
     {1983, 11, 21},
     {2019, 2, 1},
     "1",
     "1500",
     "0",
     40,
     1,
     false,
     10,
     6,
     "002",
     "VSS"},
    {"0004", "Radović", "Ana", "018", {1995, 5, 9}, {2021, 6, 1}, "8", "0", "0", 20},
    {"0005", "Đukanović", "Petar", "007", {1980, 1, 30}, {2017, 4, 10}, "9", "0", "0", 40, 1, true, 12, 3, "002", "KV"},
    {"0006",
     "Knežević",
     "Marija",
     "018",
     {1990, 9, 17},
     {2020, 1, 15},
     "10",
     "0",
     "0",
     40,
     1,
     false,
     3,
     0,
     "002",
     "VS"},
    {"0007", "Lalić", "Dragan", "016", {1972, 12, 5}, {2016, 10, 1}, "9.5", "0", "0", 40, 1, true, 15, 8, "002", "KV"},
    {"0008",
     "Bošković",
     "Ivana",
     "011",
     {1992, 4, 26},
     {2022, 3, 1},
     "1",
     "0",
     "900",
     40,
     1,
     false,
     2,
     0,
     "002",
     "VSS"},
    {"0009", "Perović", "Stefan", "006", {1956, 8, 11}, {2023, 1, 1}, "1", "0", "450", 20, 5},
    {"0010", "Vuković", "Sara", "006", {1997, 2, 3}, {2022, 9, 1}, "8.5"},
    {"0011", "Mićunović", "Luka", "004", {1988, 10, 19}, {2021, 2, 1}, "8"},
    {"0012",
     "Jovanović",
     "Nemanja",
     "005",
     {1999, 6, 23},
     {2023, 5, 15},
     "7.5",
     "0",
     "0",
     40,
     1,
     false,
     0,
     0,
     "002",
     "KV",
     "90"},
    {"0013", "Ivanović", "Tamara", "009", {1985, 3, 8}, {2020, 11, 1}, "9", "0", "0", 30},
    {"0014",
     "Đurović",
     "Aleksandar",
     "023",
     {1993, 12, 12},
     {2024, 3, 1},
     "7",
     "0",
     "0",
     40,
     1,
     false,
     0,
     0,
     "002",
     "NK",
     "0",
     true},
    {"0015", "Stanković", "Bojan", "021", {1979, 7, 27}, {2019, 7, 1}, "11", "0", "0", 40, 1, true, 9, 11, "002", "VS"},
    // The new hire of the last month: taken on on 7 April 2025.
    {"0016",
     "Šćepanović",
     "Milica",
     "018",
     {2001, 1, 4},
     {2025, 4, 7},
     "9",
     "0",
     "0",
     40,
     2,
     false,
     0,
     0,
     "002",
     "VSS",
     "0",
     false,
     kBrojObracuna - 1},
};

// The leaver: works until Friday 14 February 2025, paid for that half of the
// month, and is no longer active from the run after.
const char* const kOdlazi = "0011";
const QDate kDatumOdlaska(2025, 2, 14);
constexpr int kObracunOdlaska = 4;

// What is entered on chosen lines after a run has been generated, as the
// lines grid or the per-employee window would take it. An empty value stands
// for all the line's regular-work hours (a whole month away from work).
struct Unos {
  const char* radnik;
  int od;
  int doObracuna;
  const char* kolona;
  const char* vrednost;
};

const Unos kUnosi[] = {
    {"0005", 0, kBrojObracuna - 1, "SatiRadNocu", "32"},
    {"0005", 0, kBrojObracuna - 1, "SatiRadNedeljom", "16"},
    {"0005", 0, kBrojObracuna - 1, "SatiPrekovremeni", "12"},
    {"0015", 2, 2, "SatiPrekovremeni", "8"},
    {"0006", 1, 1, "BolovanjeDo60Sati", "40"},
    {"0006", 5, 5, "BolovanjeDo60Sati", "24"},
    {"0007", 2, 3, "BolovanjeDo60Sati", nullptr},
    {"0007", 4, kBrojObracuna - 1, "BolovanjeOd60Sati", nullptr},
    {"0008", 2, kBrojObracuna - 1, "PorodiljeSati", nullptr},
    {"0003", 2, 2, "GodisnjiSati", "40"},
    {"0015", 6, 6, "GodisnjiSati", "24"},
    {"0013", 4, 4, "VanRadaSati", "8"},
    {"0012", 0, kBrojObracuna - 1, "TopliObrok", "60"},
    {"0013", 0, kBrojObracuna - 1, "TopliObrok", "45"},
    {"0010", 0, kBrojObracuna - 1, "PutniTroskoviDana", "20"},
    {"0010", 0, kBrojObracuna - 1, "PutniTroskoviCena", "2.5"},
    {"0010", 0, kBrojObracuna - 1, "NetoPutniTroskovi", "50"},
    {"0001", 0, kBrojObracuna - 1, "Telefon", "30"},
    {"0002", 0, kBrojObracuna - 1, "Telefon", "20"},
};

// The places of the municipalities the employees live in.
QString mesto(const char* opstina) {
  const std::pair<const char*, const char*> mesta[] = {
      {"002", "Bar"},         {"004", "Bijelo Polje"}, {"005", "Budva"}, {"006", "Cetinje"},
      {"007", "Danilovgrad"}, {"009", "Herceg Novi"},  {"011", "Kotor"}, {"013", "Nikšić"},
      {"016", "Pljevlja"},    {"018", "Podgorica"},    {"021", "Tivat"}, {"023", "Ulcinj"},
  };
  for (const auto& [sifra, naziv] : mesta)
    if (qstrcmp(sifra, opstina) == 0) return QString::fromUtf8(naziv);
  return {};
}

// A number as the line's column holds it: whole hours in a whole-number column.
QVariant vrednostKolone(const Recordset& rs, const QString& kolona, Money iznos) {
  switch (rs.fieldType(rs.fieldIndex(kolona)).id()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::LongLong:
      return QVariant::fromValue(iznos.wholeUnits());
    default:
      return QVariant::fromValue(iznos);
  }
}

bool jeKolonaSati(const QString& kolona) {
  return kolona.endsWith(QLatin1String("Sati")) || kolona.startsWith(QLatin1String("Sati"));
}

// A personal identification number with its control digit: date of birth,
// the region of Podgorica and a serial number.
QString jmbg(const QDate& rodjen, int redni) {
  QString broj = rodjen.toString(QStringLiteral("ddMM")) +
                 QString::number(rodjen.year() % 1000).rightJustified(3, u'0') + QStringLiteral("21") +
                 QString::number(redni).rightJustified(3, u'0');
  int zbir = 0;
  for (int i = 0; i < 6; ++i) zbir += (7 - i) * (broj.at(i).digitValue() + broj.at(i + 6).digitValue());
  const int kontrola = 11 - zbir % 11;
  return broj + QString::number(kontrola > 9 ? 0 : kontrola);
}

// Whatever went wrong, with the database's own words.
bool neuspeh(QString* greska, const QString& korak, const Connection& konekcija) {
  if (greska != nullptr) {
    *greska = korak;
    if (!konekcija.lastErrorText().isEmpty()) *greska += QStringLiteral(": ") + konekcija.lastErrorText();
  }
  return false;
}

// The demo answers the calculation's questions as a user taking the
// program's proposal would, and keeps what it was told and what failed.
class PitanjaDemoa : public PitanjaKorisniku {
 public:
  int pitaj(const QString& tekst, int stil, const QString&, const QString&) override {
    m_poruke << tekst;
    const int dugmad = stil & 7;
    return dugmad == vbYesNo || dugmad == vbYesNoCancel ? vbYes : vbOK;
  }
  void prijavi(const GreskaPostupka& greska) override {
    PitanjaKorisniku::prijavi(greska);
    m_poruke << greska.procedura + QStringLiteral(": ") + greska.opis;
  }
  QString poruke() const { return m_poruke.join(u'\n'); }

 private:
  QStringList m_poruke;
};

class DemoFirma {
 public:
  DemoFirma(Connection& konekcija, const Podesavanja& podesavanja) : m_k(konekcija), m_p(podesavanja) {}

  bool napravi(QString* greska) {
    m_greska = greska;
    if (!upisiFirmu() || !upisiBanke() || !upisiRacuneDoprinosa()) return false;
    for (int i = 0; i < kBrojObracuna; ++i) {
      if (!promeneRadnika(i) || (i > 0 && !zakljuci(m_brojevi.back())) || !napraviObracun(i) || !unesiNaLinije(i))
        return false;
    }
    return true;
  }

 private:
  bool greska(const QString& korak) {
    QString tekst = korak;
    if (!m_pitanja.poruke().isEmpty()) tekst += QStringLiteral(" (") + m_pitanja.poruke() + QLatin1Char(')');
    return neuspeh(m_greska, tekst, m_k);
  }

  bool upisiFirmu() {
    PodaciOFirmi firma(m_k);
    if (!firma.otvori()) return greska(QStringLiteral("Podaci o firmi nisu otvoreni"));
    const std::pair<const char*, const char*> polja[] = {
        {"Firma", "Demo d.o.o."},
        {"Sifra", "DEMO"},
        {"Mesto", "Podgorica"},
        {"Opstina", "Podgorica"},
        {"Adresa", "Bulevar Svetog Petra Cetinjskog 12"},
        {"ZiroRacun", "510-0000000012345-67"},
        {"Banka", "Crnogorska komercijalna banka"},
        {"ZiroRacun2", "535-0000000098765-43"},
        {"Banka2", "Prva banka Crne Gore"},
        {"Telefon", "+382 20 123 456"},
        {"PIB", "02987654"},
        {"MaticniBroj", "02987654"},
        {"RegBroj", "5-0612345/001"},
        {"SifraDelatnosti", "6201"},
        {"Direktor", "Nikola Marković"},
        {"email", "plate@demo.me"},
    };
    for (const auto& [kolona, vrednost] : polja) {
      if (!firma.rsFirma().setValue(QString::fromLatin1(kolona), QString::fromUtf8(vrednost)))
        return greska(QStringLiteral("Podaci o firmi nemaju kolonu ") + QLatin1String(kolona));
    }
    firma.rsFirma().setValue(u"PIBRadnika", jmbg(QDate(1978, 3, 14), 1));
    if (!firma.upis()) return greska(QStringLiteral("Podaci o firmi nisu upisani"));
    // The runs are closed as the program closes them, with the company's
    // record loaded: the monthly forms are signed by its authorised person.
    return UcitajFirmuIzBaze(m_k) || greska(QStringLiteral("Podaci o firmi nisu ucitani"));
  }

  // Where the demo pays its taxes and contributions and how it books them,
  // for every group of rates: the income tax and the contributions to the
  // common account of the tax administration, the levy, the surtax of the
  // company's municipality and the union fee to their own.
  bool upisiRacuneDoprinosa() {
    struct Racun {
      const char* doprinos;
      const char* ziro;  // none: nothing is paid to it by an order
      const char* vop;
      const char* k2;  // liability
      const char* k4;  // expense
    };
    const Racun racuni[] = {
        {"001", "820-30000-74", "253", "4530", "5200"}, {"006", "820-30000-74", "253", "4530", "5200"},
        {"101", "820-30000-74", "253", "4531", "5200"}, {"102", "820-30000-74", "253", "4531", "5200"},
        {"103", "820-30000-74", "253", "4531", "5200"}, {"201", "820-30000-74", "253", "4532", "5210"},
        {"202", "820-30000-74", "253", "4532", "5210"}, {"203", "820-30000-74", "253", "4532", "5210"},
        {"204", "820-84111-22", "253", "4533", "5210"}, {"506", "820-83141-22", "253", "4534", "5210"},
        {"507", "820-31118-61", "253", "4535", "5200"}, {"800", "510-0000000055501-83", "289", "4540", "5200"},
        {"999", nullptr, nullptr, "4500", "5200"},
    };
    Transaction transakcija(m_k);
    for (const Racun& r : racuni) {
      const auto tekst = [](const char* t) {
        return t == nullptr ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QString::fromLatin1(t));
      };
      if (!m_k.execute(QStringLiteral("UPDATE Doprinosi SET ziro_rac = ?, VOP = ?, k2 = ?, k4 = ? WHERE Doprinos = ?"),
                       {tekst(r.ziro), tekst(r.vop), tekst(r.k2), tekst(r.k4), QString::fromLatin1(r.doprinos)}))
        return greska(QStringLiteral("Racuni doprinosa nisu upisani"));
    }
    return transakcija.commit() || greska(QStringLiteral("Racuni doprinosa nisu upisani"));
  }

  bool upisiBanke() {
    Recordset rs;
    if (!rs.open(m_k, QStringLiteral("SELECT * FROM Banke"))) return greska(QStringLiteral("Banke nisu otvorene"));
    rs.setUpdateTarget(QStringLiteral("Banke"), {QStringLiteral("Banka")});
    const char* const banke[][4] = {
        {"510", "Crnogorska komercijalna banka", "Podgorica", "510-0000000000001-11"},
        {"535", "Prva banka Crne Gore", "Podgorica", "535-0000000000001-22"},
    };
    Transaction transakcija(m_k);
    for (const auto& b : banke) {
      rs.addNew();
      rs.setValue(u"Banka", QString::fromLatin1(b[0]));
      rs.setValue(u"Naziv", QString::fromUtf8(b[1]));
      rs.setValue(u"Mesto", QString::fromUtf8(b[2]));
      rs.setValue(u"ZiroRacun", QString::fromLatin1(b[3]));
      if (!rs.update()) return greska(QStringLiteral("Banka nije upisana"));
    }
    return transakcija.commit() || greska(QStringLiteral("Banke nisu upisane"));
  }

  bool upisiRadnika(Recordset& rs, const Radnik& r, int redni) {
    const QString tekuci = QStringLiteral("%1-00000%2-%3")
                               .arg(redni % 2 == 0 ? QStringLiteral("535") : QStringLiteral("510"))
                               .arg(QString::number(40000000 + redni * 7919))
                               .arg(QString::number(10 + redni * 3 % 89));
    const std::pair<QStringView, QVariant> vrednosti[] = {
        {u"Radnik", QString::fromLatin1(r.sifra)},
        {u"Prezime", QString::fromUtf8(r.prezime)},
        {u"Ime", QString::fromUtf8(r.ime)},
        {u"JMBG", jmbg(r.rodjen, redni)},
        {u"DatumRodjenja", r.rodjen},
        {u"Adresa", QStringLiteral("Ulica %1 br. %2").arg(QChar(u'A' + redni % 20)).arg(redni * 3)},
        {u"Mesto", mesto(r.opstina)},
        {u"Opstina", QString::fromLatin1(r.opstina)},
        {u"RadnoMesto", QString::fromLatin1(r.radnoMesto)},
        {u"Kvalifikacija", QString::fromLatin1(r.kvalifikacija)},
        {u"Koeficijent", novac(r.koeficijent)},
        {u"Plata", novac(r.plata)},
        {u"NetoPlata", novac(r.netoPlata)},
        {u"StartniOsnovProcenat", novac(r.startniProcenat)},
        {u"Minimalna800", r.minimalna800},
        {u"StazObracunaj", r.stazObracunaj},
        {u"NedeljnoRadnoVreme", r.nedeljnoSati},
        {u"staz_god", r.stazGodina},
        {u"staz_mes", r.stazMeseci},
        {u"staz_dan", 0},
        {u"DatumZaposlenja", r.zaposlen},
        {u"Aktivan", true},
        {u"Status", r.status},
        {u"NacinIsplate", QStringLiteral("5")},
        {u"Banka", tekuci.left(3)},
        {u"TekuciRacun", tekuci},
    };
    rs.addNew();
    for (const auto& [kolona, vrednost] : vrednosti) {
      if (!rs.setValue(kolona, vrednost)) return greska(QStringLiteral("Radnik nema kolonu ") + kolona.toString());
    }
    return rs.update() || greska(QStringLiteral("Radnik nije upisan: ") + QLatin1String(r.sifra));
  }

  // The employees taken on before run `i`, and the leaver's last day and his
  // leaving the payroll, as the employee editor writes them.
  bool promeneRadnika(int i) {
    Recordset rs;
    if (!rs.open(m_k, QStringLiteral("SELECT * FROM Radnik"))) return greska(QStringLiteral("Radnici nisu otvoreni"));
    rs.setUpdateTarget(QStringLiteral("Radnik"), {QStringLiteral("Radnik")});
    Transaction transakcija(m_k);
    int redni = 0;
    for (const Radnik& r : kRadnici) {
      ++redni;
      if (r.odObracuna == i && !upisiRadnika(rs, r, redni)) return false;
    }
    const bool odlazi = i == kObracunOdlaska || i == kObracunOdlaska + 1;
    if (odlazi) {
      if (!rs.find([](const RecordView& v) { return v.value(u"Radnik").toString() == QLatin1String(kOdlazi); }))
        return greska(QStringLiteral("Nema radnika ") + QLatin1String(kOdlazi));
      if (i == kObracunOdlaska)
        rs.setValue(u"DatumDo", kDatumOdlaska);
      else
        rs.setValue(u"Aktivan", false);
      if (!rs.update()) return greska(QStringLiteral("Radnik nije izmenjen: ") + QLatin1String(kOdlazi));
    }
    return transakcija.commit() || greska(QStringLiteral("Radnici nisu upisani"));
  }

  // Closes the run as the main window does: the month's IOPPD report is
  // filled from it and its contributions recapitulated, then it is closed.
  bool zakljuci(int broj) {
    const KontekstPopune popuna{m_k, m_stope, m_p, broj, m_pitanja};
    if (!PopuniIOPPD(popuna, m_zaglavlje.Godina, m_zaglavlje.Mesec, false))
      return greska(QStringLiteral("IOPPD obrazac nije popunjen: ") + QString::number(broj));
    const KontekstRekapitulacije rekapitulacija{m_k, m_tekuci, m_p, m_stope.gPorezStopa1};
    if (!RekapitulacijaDoprinosa(rekapitulacija, QString(), QString()).uspeh)
      return greska(QStringLiteral("Rekapitulacija nije uradjena: ") + QString::number(broj));
    // Then the forms of the month, as closing a run builds them.
    const KontekstObrazaca obrasci{
        m_k, m_tekuci, m_p, m_stope, {}, [&rekapitulacija](const QString& godina, const QString& mesec) {
          return RekapitulacijaDoprinosa(rekapitulacija, godina, mesec);
        }};
    if (!PopuniOZ(obrasci) || !PopuniUZ(obrasci) || !PopuniOPD1(obrasci) ||
        !DodajPlaceniPorezOPD1(m_k, m_tekuci.gTekuciUGodini, m_tekuci.gTekuciUMesecu))
      return greska(QStringLiteral("Obrasci nisu popunjeni: ") + QString::number(broj));
    Recordset rs;
    if (!rs.open(m_k, QStringLiteral("SELECT * FROM Obracun0 WHERE Broj = ?"), {broj}) || rs.eof())
      return greska(QStringLiteral("Nema obracuna ") + QString::number(broj));
    rs.setUpdateTarget(QStringLiteral("Obracun0"), {QStringLiteral("Broj")});
    rs.setValue(u"Zakljucen", true);
    return rs.update() || greska(QStringLiteral("Obracun nije zakljucen: ") + QString::number(broj));
  }

  // Eight hours of every working day of the month, those of its public
  // holidays among them.
  static std::int16_t satiRada(const QDate& prvi, int* praznik) {
    const QDate poslednji = prvi.addDays(prvi.daysInMonth() - 1);
    int praznika = 0;
    for (const auto& [mesec, dan] : kPraznici) {
      const QDate d(prvi.year(), mesec, dan);
      if (d >= prvi && d <= poslednji && RadniDani(d, d) == 1) ++praznika;
    }
    *praznik = praznika * 8;
    return static_cast<std::int16_t>(RadniDani(prvi, poslednji) * 8);
  }

  bool napraviObracun(int i) {
    const QDate od = kPrviMesec.addMonths(i);
    const QDate isplata(od.addMonths(1).year(), od.addMonths(1).month(), 10);
    std::optional<NovoZaglavlje> z = NoviObracunZaglavlje({m_k, m_p, isplata, m_pitanja});
    if (!z) return greska(QStringLiteral("Zaglavlje obracuna nije napravljeno"));
    // The month, the period, the fund of hours and the pay-out date as the
    // header boxes take them.
    z->Godina = QString::number(od.year());
    z->Mesec = QString::number(od.month()).rightJustified(2, u'0');
    z->Od = od;
    z->Do = od.addMonths(1).addDays(-1);
    z->Datum = z->DatumIsplate = isplata;
    z->UGodini = QString::number(isplata.year());
    z->UMesecu = QString::number(isplata.month()).rightJustified(2, u'0');
    z->Fond = satiRada(od, &z->Praznik);
    z->Rad = z->Fond - z->Praznik;
    if (!UpisiNovoZaglavlje(m_k, *z)) return greska(QStringLiteral("Zaglavlje obracuna nije upisano"));
    m_brojevi.push_back(z->Broj);
    m_zaglavlje = *z;

    m_tekuci = TekuciObracun{};
    m_tekuci.gTekucaGodina = z->Godina;
    m_tekuci.gTekuciMesec = z->Mesec;
    m_tekuci.gTekuciStazDodajOsnov = z->StazDodajOsnov;
    m_tekuci.gTekuciBroj = z->Broj;
    m_tekuci.gTekuciUGodini = z->UGodini;
    m_tekuci.gTekuciUMesecu = z->UMesecu;
    m_tekuci.gTekucaOsnovica = z->Osnovica;
    m_tekuci.gTekuciTopliObrok = z->TopliObrok;
    m_tekuci.gTekuciFond = z->Fond;
    m_tekuci.gTekucaIsplata = static_cast<std::uint8_t>(z->Isplata);

    const KontekstGenerisanja kontekst{m_k, m_godine, m_tekuci, m_p, m_pitanja, isplata, z->Godina};
    if (!NapraviObracunRadnika(kontekst, z->Broj))
      return greska(QStringLiteral("Obracun nije napravljen: ") + z->Godina + u'/' + z->Mesec);
    return true;
  }

  // Enters the hours and amounts of the run's chosen lines and calculates
  // each line as the main window does after an edit: the amounts from the
  // hours when hours changed, then the whole line, saved.
  bool unesiNaLinije(int i) {
    // The rates of the run as a move to it loads them.
    m_stope = *m_godine.zaObracun(m_k, m_tekuci, m_p, m_pitanja);
    if (m_stope.nepotpune) return greska(QStringLiteral("Stope nisu ucitane"));
    KontekstObracuna kontekst{m_stope, m_p, m_tekuci, m_zaglavlje.Isplata, m_tekuci.gTekucaGodina, {}};
    if (!UcitajStopeBolovanja(m_k, kontekst.stopeBolovanja)) return greska(QStringLiteral("Stope bolovanja"));
    QStringList upozorenja;
    const ObracunajRadnikaFn obracunaj = ObracunajRadnikaFunkcija(kontekst, &upozorenja);
    const ZaglavljeObracuna zaglavlje{m_tekuci.gTekucaOsnovica, m_tekuci.gTekuciTopliObrok, m_tekuci.gTekuciFond};

    Recordset rs;
    if (!rs.open(m_k,
                 QStringLiteral("SELECT Obracun.*, Radnik.StartniOsnovProcenat FROM Obracun INNER JOIN Radnik ON "
                                "Obracun.Radnik = Radnik.Radnik WHERE Obracun.Broj = ? ORDER BY Obracun.Radnik"),
                 {m_zaglavlje.Broj}))
      return greska(QStringLiteral("Linije obracuna nisu otvorene"));
    rs.setUpdateTarget(QStringLiteral("Obracun"), {QStringLiteral("Broj"), QStringLiteral("Radnik")});

    Transaction transakcija(m_k);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
      const QString radnik = rs.text(u"Radnik");
      bool sati = false;
      bool izmenjeno = false;
      for (const Unos& u : kUnosi) {
        if (radnik != QLatin1String(u.radnik) || i < u.od || i > u.doObracuna) continue;
        const QString kolona = QLatin1String(u.kolona);
        const Money iznos = u.vrednost != nullptr ? novac(u.vrednost).value<Money>() : rs.money(u"RedovanRadSati");
        if (!rs.setValue(kolona, vrednostKolone(rs, kolona, iznos)))
          return greska(QStringLiteral("Linija nema kolonu ") + kolona);
        sati = sati || jeKolonaSati(kolona);
        izmenjeno = true;
      }
      if (!izmenjeno) continue;
      if (!rs.update()) return greska(QStringLiteral("Linija nije upisana: ") + radnik);
      if (sati && !IzracunajIznoseIzSati(rs, m_p, zaglavlje, obracunaj))
        return greska(QStringLiteral("Iznosi iz sati nisu izracunati: ") + radnik);
      if (!ObracunajRadnika(rs, true, kontekst, &upozorenja))
        return greska(QStringLiteral("Linija nije obracunata: ") + radnik);
    }
    return transakcija.commit() || greska(QStringLiteral("Linije obracuna nisu upisane"));
  }

  Connection& m_k;
  const Podesavanja& m_p;
  QString* m_greska = nullptr;
  PitanjaDemoa m_pitanja;
  StopePoGodinama m_godine;
  Stope m_stope;
  TekuciObracun m_tekuci;
  NovoZaglavlje m_zaglavlje;
  std::vector<int> m_brojevi;
};

// The data folder the program's own code works in while the demo is built;
// the program's data folder is back when it goes.
class PrivremeniPutBaze {
 public:
  explicit PrivremeniPutBaze(const QString& put) : m_raniji(gPutBaze) { gPutBaze = put; }
  ~PrivremeniPutBaze() { gPutBaze = m_raniji; }
  PrivremeniPutBaze(const PrivremeniPutBaze&) = delete;
  PrivremeniPutBaze& operator=(const PrivremeniPutBaze&) = delete;

 private:
  QString m_raniji;
};

QString konekcijaFajla(const QString& fajl) {
  ConnectionString cs;
  cs.setValue(QStringLiteral("Provider"), QStringLiteral("SQLite"));
  cs.setValue(QStringLiteral("Data Source"), fajl);
  return cs.toString();
}

bool postavi(QString* greska, const QString& tekst) {
  if (greska != nullptr) *greska = tekst;
  return false;
}

// The options of the data folder: the bonus percentages the demo's night,
// Sunday, holiday and overtime hours are paid with; every other option is
// written back with its default by the options load.
void upisiOpcije(Podesavanja& podesavanja) {
  const std::pair<const char*, const char*> procenti[] = {
      {"ProcRadNocu", "140"}, {"ProcDezurstvo", "150"}, {"ProcPraznik", "150"}, {"ProcPrekovr", "140"}};
  for (const auto& [kljuc, vrednost] : procenti)
    IniVrk(kWrite, QStringLiteral("PROCENTI"), QLatin1String(kljuc), QString::fromLatin1(vrednost));
  TekuciObracun tekuci;
  UcitajPodesavanjaOpcije(podesavanja, tekuci);
}

// The system database of the users: the tables the login makes, so that the
// first start finds it and asks only for the administrator.
bool napraviSistemskuBazu(const QString& fajl, QString* greska) {
  Connection konekcija(konekcijaFajla(fajl));
  if (!konekcija.open(OpenMode::CreateIfMissing)) return neuspeh(greska, QStringLiteral("Sistemska baza"), konekcija);
  UserStore korisnici(konekcija);
  if (!korisnici.ensureTables()) return postavi(greska, QStringLiteral("Sistemska baza: ") + korisnici.errorText());
  return true;
}

bool napraviUFolderu(const QString& folder, QString* greska) {
  const PrivremeniPutBaze put(folder);
  PitanjaDemoa pitanja;
  if (!NapraviPlataBlanko(pitanja))
    return postavi(greska, QStringLiteral("Prazna baza nije napravljena: ") + pitanja.poruke());
  const QString demo = joinPath(folder, kImeDemoBaze);
  const IshodNoveBaze kopija = KopirajPraznuBazu(PutanjaPrazneBaze(), demo);
  if (!kopija.uspeh) return postavi(greska, QStringLiteral("Demo baza nije napravljena: ") + kopija.opis);
  if (!napraviSistemskuBazu(joinPath(folder, kImeDemoSistemskeBaze), greska)) return false;

  Podesavanja podesavanja;
  upisiOpcije(podesavanja);
  Connection konekcija(konekcijaFajla(demo));
  if (!konekcija.open()) return neuspeh(greska, QStringLiteral("Demo baza nije otvorena"), konekcija);
  return NapuniDemoFirmu(konekcija, podesavanja, greska);
}

// Files of company data and users are the owner's alone.
bool samoVlasnik(const QString& folder) {
  bool ok = QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
    ok = QFile::setPermissions(f.filePath(), QFile::ReadOwner | QFile::WriteOwner) && ok;
  return ok;
}

// Moves the made files into an existing data folder, keeping any file of
// the same name that is there, the demo database last.
bool premesti(const QString& izvor, const QString& cilj, QString* greska) {
  QStringList fajlovi = QDir(izvor).entryList(QDir::Files);
  fajlovi.removeAll(kImeDemoBaze);
  fajlovi << kImeDemoBaze;
  for (const QString& ime : fajlovi) {
    const QString odrediste = joinPath(cilj, ime);
    if (QFileInfo::exists(odrediste) && ime != kImeDemoBaze) continue;
    if (!QFile::rename(joinPath(izvor, ime), odrediste))
      return postavi(greska, QStringLiteral("Fajl nije premesten: ") + QDir::toNativeSeparators(odrediste));
  }
  return true;
}

// The per-workstation settings that name the demo, unless they name a
// database already. False when a key could not be written.
bool upisiPodesavanja(const QString& folder) {
  const QString sekcija = SekcijaKorisnika() + QStringLiteral("Baza");
  const QString demo = joinPath(folder, kImeDemoBaze);
  if (LokalIni(kGet, sekcija, QStringLiteral("ImeBazePlata")).isEmpty()) {
    LokalIni(kWrite, sekcija, QStringLiteral("PutBazePlata"), folder);
    LokalIni(kWrite, sekcija, QStringLiteral("ImeBazePlata"), demo);
  }
  const QString sekcijaSistema = QStringLiteral("Vrk ProBaza");
  const QString sistem = konekcijaFajla(joinPath(folder, kImeDemoSistemskeBaze));
  if (LokalIni(kGet, sekcijaSistema, QStringLiteral("SisBaza")).isEmpty())
    LokalIni(kWrite, sekcijaSistema, QStringLiteral("SisBaza"), sistem);
  return !LokalIni(kGet, sekcija, QStringLiteral("ImeBazePlata")).isEmpty() &&
         !LokalIni(kGet, sekcijaSistema, QStringLiteral("SisBaza")).isEmpty();
}

}  // namespace

QString PodrazumevaniFolderDemoa() {
  return joinPath(homeFolder(), QStringLiteral("podaci"));
}

bool NapuniDemoFirmu(Connection& konekcija, const Podesavanja& podesavanja, QString* greska) {
  DemoFirma demo(konekcija, podesavanja);
  return demo.napravi(greska);
}

bool NapraviDemoFirmu(const QString& folderPodataka, QString* greska) {
  const QString folder = QDir::cleanPath(QFileInfo(folderPodataka).absoluteFilePath());
  const QString demo = joinPath(folder, kImeDemoBaze);
  if (QFileInfo::exists(demo)) return true;
  RegistrujTabeleKompanije();

  // A new data folder is built whole beside its place and renamed into it;
  // into an existing one the files are built inside it, on the same disk.
  const bool noviFolder = !QFileInfo::exists(folder);
  const QString roditelj = noviFolder ? QFileInfo(folder).absolutePath() : folder;
  if (!QFileInfo(roditelj).isDir() && !NapraviFolderVlasnika(roditelj))
    return postavi(greska, QStringLiteral("Folder nije napravljen: ") + QDir::toNativeSeparators(roditelj));
  QTemporaryDir privremeni(joinPath(roditelj, QStringLiteral(".demo-XXXXXX")));
  if (!privremeni.isValid())
    return postavi(greska, QStringLiteral("Privremeni folder nije napravljen: ") + privremeni.errorString());

  if (!napraviUFolderu(privremeni.path(), greska)) return false;
  if (!samoVlasnik(privremeni.path()))
    return postavi(greska, QStringLiteral("Prava pristupa nisu postavljena: ") + privremeni.path());
  if (noviFolder) {
    if (!QDir().rename(privremeni.path(), folder))
      return postavi(greska, QStringLiteral("Folder nije premesten: ") + QDir::toNativeSeparators(folder));
    privremeni.setAutoRemove(false);
  } else if (!premesti(privremeni.path(), folder, greska)) {
    return false;
  }

  if (!upisiPodesavanja(folder)) {
    QFile::remove(demo);
    return postavi(greska, QStringLiteral("Podesavanja nisu upisana: ") + putanjaLokalnogIni());
  }
  return true;
}

}  // namespace orsek
