// How long the IOPPD file for sending takes for a month of 10,000 rows
// (SQLite), against the least work that gives the same file. The rows are
// read once, as the IOPPD window holds them; the floor gets the same rows'
// values taken out beforehand into plain structures (texts in UTF-8, dates as
// year, month and day, amounts as whole ten-thousandths). It then checks each
// text field as the file needs (no comma, no line break, every character in
// code page 1250) while converting it to that code page, writes each D line
// and the Z line of the totals with plain C++ (to_chars, the date by hand,
// the amounts rounded half to even to two decimals), and puts the bytes in
// place of the file as safely as the program does: a new file of its owner's
// alone beside the target, written, synced, renamed over it, the folder
// synced. Before timing, the floor's file must equal the program's byte for
// byte. The summary gives the ratio of the file and, since the disk's sync
// takes most of both times, of its bytes alone, and whether each stays
// within three times the floor; the program exits non-zero when one does not.
#include "ProgramMerenja.h"
#include "app/SastavBaze.h"
#include "database/PraznaBaza.h"
#include "foundation/Connection.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/SqlDialect.h"
#include "ioppd/FajlIOPPD.h"
#include "ioppd/OsnoviIsplate.h"
#include "ioppd/OtvaranjeIOPPD.h"
#include "support/BezPitanja.h"
#include "support/DatabaseTest.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

namespace orsek {
namespace {

constexpr int kRedova = 10000;
constexpr double kCilj = 3.0;

/// A row's values as the floor gets them.
struct ObicanRed {
  std::string pib, ime;
  int osnov = 0;
  std::array<int, 3> od{}, doDatuma{};  // year, month, day; year 0 for none
  std::array<std::int64_t, 9> iznosi{};
};

/// The floor: the same file from plain values with plain C++.
class ObicanFajl {
 public:
  ObicanFajl() {
    // The code page's table, by code point, made once like any program's.
    m_bajt.fill(0);
    iconv_t cd = iconv_open("UTF-16LE", "WINDOWS-1250");
    if (cd == reinterpret_cast<iconv_t>(-1)) return;
    for (int b = 0x80; b < 0x100; ++b) {
      char ulaz = static_cast<char>(b);
      char izlaz[4] = {};
      char* u = &ulaz;
      char* i = izlaz;
      size_t ostaloU = 1, ostaloI = sizeof izlaz;
      if (iconv(cd, &u, &ostaloU, &i, &ostaloI) == static_cast<size_t>(-1) || i - izlaz != 2) continue;
      m_bajt[static_cast<unsigned char>(izlaz[0]) | (static_cast<unsigned char>(izlaz[1]) << 8)] =
          static_cast<unsigned char>(b);
    }
    iconv_close(cd);
  }

  /// The file's bytes; false when a text field cannot be carried.
  bool tekst(const std::array<std::string, 3>& firma, const std::vector<ObicanRed>& redovi, std::string& out) const {
    out.clear();
    out.reserve(redovi.size() * 150 + 150);
    std::string pocetak;
    for (const std::string& t : firma)
      if (!polje(t, pocetak)) return false;
    std::array<std::int64_t, 9> zbirovi{};
    bool uredu = true;
    for (const ObicanRed& r : redovi) {
      out += pocetak;
      out += "D,";
      uredu = polje(r.pib, out) && polje(r.ime, out) && uredu;
      char t[16];
      out.append(t, static_cast<size_t>(std::to_chars(t, t + sizeof t, r.osnov).ptr - t)) += ',';
      datum(r.od, out);
      out += ',';
      datum(r.doDatuma, out);
      for (size_t i = 0; i < 9; ++i) {
        iznos(r.iznosi[i], out);
        zbirovi[i] += r.iznosi[i];
      }
      out += "\r\n";
    }
    out += pocetak;
    out += "Z,,,,,";
    for (const std::int64_t z : zbirovi) iznos(z, out);
    out += "\r\n";
    return uredu;
  }

  /// The bytes in place of the file at `putanja`, whole or not at all.
  static bool snimi(const std::string& putanja, const std::string& bajtovi) {
    const std::string privremeni = putanja + ".novi";
    const int fd = ::open(privremeni.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool uredu = ::write(fd, bajtovi.data(), bajtovi.size()) == static_cast<ssize_t>(bajtovi.size());
    uredu = ::fsync(fd) == 0 && uredu;
    uredu = ::close(fd) == 0 && uredu;
    uredu = uredu && ::rename(privremeni.c_str(), putanja.c_str()) == 0;
    const int folder = ::open(putanja.substr(0, putanja.rfind('/')).c_str(), O_RDONLY | O_CLOEXEC);
    if (folder >= 0) {
      ::fsync(folder);
      ::close(folder);
    }
    return uredu;
  }

 private:
  // A field followed by its comma, in code page 1250, read from UTF-8.
  bool polje(const std::string& t, std::string& out) const {
    const auto* p = reinterpret_cast<const unsigned char*>(t.data());
    const auto* kraj = p + t.size();
    while (p < kraj) {
      const unsigned c = *p;
      if (c < 0x80) {
        if (c == ',' || c == '\n' || c == '\r') return false;
        out += static_cast<char>(c);
        ++p;
        continue;
      }
      // Only two- and three-byte sequences can name a character of the code page.
      unsigned z = 0;
      if ((c & 0xE0) == 0xC0 && kraj - p >= 2) {
        z = ((c & 0x1F) << 6) | (p[1] & 0x3F);
        p += 2;
      } else if ((c & 0xF0) == 0xE0 && kraj - p >= 3) {
        z = ((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        p += 3;
      } else {
        return false;
      }
      if (m_bajt[z] == 0) return false;
      out += static_cast<char>(m_bajt[z]);
    }
    out += ',';
    return true;
  }

  static void dveCifre(int v, std::string& out) {
    const char t[2] = {static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
    out.append(t, 2);
  }

  static void datum(const std::array<int, 3>& d, std::string& out) {
    if (d[0] == 0) return;
    dveCifre(d[2], out);
    out += '.';
    dveCifre(d[1], out);
    out += '.';
    dveCifre(d[0] / 100, out);
    dveCifre(d[0] % 100, out);
  }

  // ",<amount>" rounded half to even to two decimals.
  static void iznos(std::int64_t raw, std::string& out) {
    const bool minus = raw < 0;
    std::uint64_t m = minus ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    std::uint64_t centi = m / 100;
    const std::uint64_t ostatak = m % 100;
    if (ostatak > 50 || (ostatak == 50 && centi % 2 != 0)) ++centi;
    out += ',';
    if (minus && centi != 0) out += '-';
    char t[24];
    out.append(t, static_cast<size_t>(std::to_chars(t, t + sizeof t, centi / 100).ptr - t)) += '.';
    dveCifre(static_cast<int>(centi % 100), out);
  }

  std::array<unsigned char, 0x10000> m_bajt{};
};

struct Mesec {
  QTemporaryDir folder;
  std::unique_ptr<Connection> db;
  PodaciIOPPD podaci;
  std::array<std::string, 3> firma{"02999999", "2025", "03"};
  std::vector<ObicanRed> obicni;
  ObicanFajl obican;
  QString greska;

  bool napravi() {
    const QString cs = test::newDatabase(DbKind::Embedded, folder.path(), greska);
    if (cs.isEmpty()) return false;
    db = std::make_unique<Connection>(cs);
    RegistrujTabeleKompanije();
    // Names with the letters of the language, amounts with cents and with
    // the four decimals a stored amount may have (half cents among them).
    if (!db->open() || !NapraviPraznuBazu(*db, test::BezPitanja()) ||
        !db->execute(QStringLiteral("INSERT INTO IOPDobr (Godina, Mjesec, Broj) VALUES ('2025', '03', 1)")) ||
        !db->execute(
            QStringLiteral(
                "INSERT INTO IOPPD (ZaglavljeID, Godina, Mjesec, Radnik, OsnovID, PIB, PrezimeIIme, PeriodOd, "
                "PeriodDo, "
                "Bruto, Porez, PIO, Zdravstvo, Nezaposleni, PPIO, PZdravstvo, PNezaposleni, PFondRada, Neto) "
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "SELECT 1, '2025', '03', substr('00000' || i, -5, 5), 1, substr('1234567' || (100000 + i), 1, 13), "
                "CASE i % 3 WHEN 0 THEN 'Šćekić' WHEN 1 THEN 'Đurović' ELSE 'Petrović' END || i || ' Žana', "
                "'2025-03-01 00:00:00', '2025-03-' || (10 + i % 22) || ' 00:00:00', 1000 + i % 7 + (i % 100) / 100.0, "
                "27.5 + (i % 10000) / 10000.0, 100.25, 0, 5.125, 0, 0, 5, 2.0050, 868 FROM n")
                .arg(kRedova - 1))) {
      greska = db->lastErrorText();
      return false;
    }
    if (!OtvoriIOPPD(*db, QStringLiteral("2025"), QStringLiteral("03"), podaci, PutanjaOsnovaIsplate(),
                     PorukomPrograma())) {
      greska = db->lastErrorText();
      return false;
    }
    izvadi();
    return proveriIsteBajtove();
  }

  ZaglavljeFajlaIOPPD zaglavlje() const {
    return {QString::fromStdString(firma[0]), QString::fromStdString(firma[1]), QString::fromStdString(firma[2])};
  }

  std::string putanja(const char* ime) const { return folder.filePath(QString::fromLatin1(ime)).toStdString(); }

  /// The floor's file at `put`, or only its bytes when `put` is empty.
  bool obicno(const std::string& put) const {
    std::string bajtovi;
    return obican.tekst(firma, obicni, bajtovi) && (put.empty() || ObicanFajl::snimi(put, bajtovi));
  }

  /// The program's file at `put`, or only its bytes when `put` is empty.
  bool programom(const std::string& put) const {
    QString g;
    if (put.empty()) return TekstFajlaIOPPD(podaci.redovi, zaglavlje(), g).has_value();
    return SnimiIOPPDFajl(QString::fromStdString(put), podaci.redovi, zaglavlje(), g);
  }

 private:
  // The rows' values as plain structures, read the general way.
  void izvadi() {
    const Recordset& rs = podaci.redovi;
    const char16_t* const iznosi[] = {u"Bruto", u"Porez",      u"PIO",          u"Zdravstvo", u"Nezaposleni",
                                      u"PPIO",  u"PZdravstvo", u"PNezaposleni", u"PFondRada"};
    const auto kolona = [&rs](const char16_t* ime) { return rs.fieldIndex(ime); };
    const auto datum = [](const QVariant& v) {
      const std::optional<QDate> d = kaoDatum(v);
      return d ? std::array<int, 3>{d->year(), d->month(), d->day()} : std::array<int, 3>{};
    };
    obicni.clear();
    for (int i = 0; i < rs.recordCount(); ++i) {
      ObicanRed r;
      r.pib = rs.valueAt(i, kolona(u"PIB")).toString().toStdString();
      r.ime = rs.valueAt(i, kolona(u"PrezimeIIme")).toString().toStdString();
      r.osnov = rs.valueAt(i, kolona(u"OsnovID")).toInt();
      r.od = datum(rs.valueAt(i, kolona(u"PeriodOd")));
      r.doDatuma = datum(rs.valueAt(i, kolona(u"PeriodDo")));
      for (size_t k = 0; k < r.iznosi.size(); ++k)
        r.iznosi[k] = Money::fromVariant(rs.valueAt(i, kolona(iznosi[k]))).value_or(Money()).raw();
      obicni.push_back(std::move(r));
    }
  }

  bool proveriIsteBajtove() {
    const std::string a = putanja("program.csv"), b = putanja("obicno.csv");
    if (!programom(a) || !obicno(b)) {
      greska = QStringLiteral("a file could not be written");
      return false;
    }
    QFile fa(QString::fromStdString(a)), fb(QString::fromStdString(b));
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.readAll() != fb.readAll()) {
      greska = QStringLiteral("the floor's file is not the program's");
      return false;
    }
    return true;
  }
};

// Held until main() lets it go: its connection must close before the
// application object and the test databases go.
std::unique_ptr<Mesec>& drzaniMesec() {
  static std::unique_ptr<Mesec> m = std::make_unique<Mesec>();
  return m;
}

Mesec& mesec() {
  return *drzaniMesec();
}

/// The mean times of the two ways, in ms.
struct Vremena {
  double program = -1;
  double obicno = -1;
};
Vremena g_fajl, g_tekst;
bool g_napravljen = false;

// Each round makes the file (or with `samoTekst` only its bytes) both ways,
// taking turns going first; the program's time is the benchmark's.
void meri(benchmark::State& state, bool samoTekst) {
  static bool napravljen = g_napravljen = mesec().napravi();
  if (!napravljen) {
    state.SkipWithError(mesec().greska.toStdString().c_str());
    return;
  }
  const std::string putanja = samoTekst ? std::string() : mesec().putanja("ioppd.csv");
  double ukupno[2] = {0, 0};
  int krug = 0;
  for (auto _ : state) {
    double ms[2] = {0, 0};
    bool uspeh = true;
    const auto jednom = [&](bool programom) {
      QElapsedTimer sat;
      sat.start();
      uspeh = (programom ? mesec().programom(putanja) : mesec().obicno(putanja)) && uspeh;
      ms[programom ? 0 : 1] = static_cast<double>(sat.nsecsElapsed()) / 1e6;
    };
    bench::Naizmenicno(
        krug++, [&] { jednom(true); }, [&] { jednom(false); });
    if (!uspeh) state.SkipWithError("the file could not be written");
    state.SetIterationTime(ms[0] / 1000.0);
    ukupno[0] += ms[0];
    ukupno[1] += ms[1];
  }
  Vremena& v = samoTekst ? g_tekst : g_fajl;
  v.program = ukupno[0] / static_cast<double>(state.iterations());
  v.obicno = ukupno[1] / static_cast<double>(state.iterations());
}

}  // namespace
}  // namespace orsek

int main(int argc, char** argv) {
  using namespace orsek;
  bench::ProgramMerenja program(argc, argv);
  test::installRecordingMessageHandler();
  bench::RegistrujMerenje("BM_FileAndFloor/SQLite", 10, meri, false);
  bench::RegistrujMerenje("BM_BytesAndFloor/SQLite", 10, meri, true);
  if (!bench::PokreniMerenja(argc, argv)) return 1;
  std::printf(
      "\nThe IOPPD file of a month of %d rows against the least work giving the same file (goal: ratio <= %.0f)\n",
      kRedova, kCilj);
  std::printf("%-22s %12s %12s %7s  %s\n", "", "program [ms]", "floor [ms]", "ratio", "result");
  bool uredu = g_napravljen;
  for (const auto& [naziv, v] : {std::pair{"the file", g_fajl}, std::pair{"its bytes (no disk)", g_tekst}}) {
    const bool meren = v.program > 0 && v.obicno > 0;
    const bool uCilju = meren && v.program / v.obicno <= kCilj;
    uredu = uredu && uCilju;
    if (meren)
      std::printf("%-22s %12.2f %12.2f %7.2f  %s\n", naziv, v.program, v.obicno, v.program / v.obicno,
                  uCilju ? "ok" : "GOAL MISSED");
  }
  if (!g_napravljen) std::printf("not measured: %s\n", qPrintable(mesec().greska));
  std::fflush(stdout);
  drzaniMesec().reset();
  test::dropTestDatabases();
  test::shutDownSharedServices();
  return uredu ? 0 : 1;
}
