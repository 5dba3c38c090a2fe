/*
 * Lays out payment orders as fixed-column text and sends them to a printer device, a raw print
 * queue or a text file. StampajMatricni walks the recordset, has TekstNaloga build each marked
 * order from the layout's columns, encodes the text to Windows-1250 and hands the bytes to a
 * CiljMatricnog. The three targets share one order of calls, otvori, pisi, zatvori, but differ in
 * when the output takes effect: a device at each write, a queue at each close, a file only at the
 * final close. The layout is loaded from and saved to the settings through one table of keys and
 * member pointers.
 */
#include "payments/MatricniVirman.h"
#include "foundation/FormatPrograma.h"

#include "foundation/CeoFajl.h"
#include "foundation/KodnaStrana.h"
#include "foundation/Paths.h"
#include "foundation/Recordset.h"
#include "foundation/Settings.h"

#include <qplatformdefs.h>
#include <QFile>
#include <QProcess>

#include <limits>

#include <sys/stat.h>

namespace orsek {

namespace {

const QString kSekcija = QStringLiteral("Virman");
constexpr char kFormFeed = '\x0c';
// ESC "C" 24: a page (one form) of 24 lines.
const QByteArray kDuzinaStrane("\x1b\x43\x18", 3);
// ESC "P" (10 cpi), ESC "x0" (draft), ESC "E" (bold).
const QByteArray kPodebljano("\x1b\x50\x1b\x78\x30\x1b\x45", 7);

// Spaces around the number are ignored: " 46 " gives 46, while "", "4.5" and "40000" give nullopt
// and leave the caller's earlier value in place.
std::optional<int> celiBroj16(const QString& tekst) {
  bool ok = false;
  const int broj = tekst.trimmed().toInt(&ok);
  if (!ok || broj < std::numeric_limits<int16_t>::min() || broj > std::numeric_limits<int16_t>::max())
    return std::nullopt;
  return broj;
}

/// Lines built field by field: each field starts at its column (from 1);
/// a field that would start left of the print position goes to a new line.
class Redovi {
 public:
  void polje(int kolona, const QString& tekst) {
    kolona = std::max(kolona, 1);
    // A position equal to the column still fits: "=1.234,50=" placed at column 50 moves the
    // position to 60, and a field for column 60 follows directly. Only a position beyond the
    // column breaks the line, which adds a line to the order.
    if (pozicija() > kolona) {
      kraj();
      m_red = QString(kolona - 1, u' ');
    } else {
      m_red += QString(kolona - pozicija(), u' ');
    }
    m_red += tekst;
  }
  /// Spaces up to the column, as a field of no text.
  void doKolone(int kolona) { polje(kolona, QString()); }
  void kraj() {
    m_tekst += m_red + QStringLiteral("\r\n");
    m_red.clear();
  }
  void prazan() { kraj(); }
  QString tekst() const { return m_tekst; }

 private:
  /// The next free position of the line, counted from 1.
  int pozicija() const { return static_cast<int>(m_red.size()) + 1; }
  QString m_tekst;
  QString m_red;
};

// Pads and cuts, so the result has exactly `sirina` characters and a long text cannot run into the
// next field.
QString naSirinu(const QString& tekst, int sirina) {
  return (tekst + QString(sirina, u' ')).left(sirina);
}

QString datum(const QDate& d) {
  return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString bezBlankovaNaKraju(QString tekst) {
  while (!tekst.isEmpty() && tekst.back() == u' ') tekst.chop(1);
  return tekst;
}

/// A printer device: written as it goes, so that the printer prints. Only a
/// port that exists as a character device is opened, once for the whole run:
/// a missing port is never made as a file, and nothing is cut off.
class Uredjaj : public CiljMatricnog {
 public:
  explicit Uredjaj(QString putanja) : m_fajl(std::move(putanja)) {}
  bool otvori(QString& greska) override {
    // Reopening between orders is a no-op, because zatvori leaves the port open.
    if (m_fajl.isOpen()) return true;
    QT_STATBUF stanje;
    // The check comes before the open, so an ordinary file at that path is refused and never
    // written over.
    if (QT_STAT(QFile::encodeName(m_fajl.fileName()).constData(), &stanje) != 0 || !S_ISCHR(stanje.st_mode)) {
      greska = QStringLiteral("Port %1 ne postoji na ovom računaru").arg(m_fajl.fileName());
      return false;
    }
    if (!m_fajl.open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Unbuffered)) {
      greska = m_fajl.fileName() + QStringLiteral(": ") + m_fajl.errorString();
      return false;
    }
    return true;
  }
  bool pisi(const QByteArray& bajtovi, QString& greska) override {
    // A short write counts as a failure too, since part of an order would be missing.
    if (m_fajl.write(bajtovi) == bajtovi.size()) return true;
    greska = m_fajl.errorString();
    return false;
  }
  /// The printer gets what was written; the port stays open for the next
  /// order and closes with the object.
  bool zatvori(QString& greska) override {
    if (!m_fajl.isOpen()) return true;
    if (m_fajl.flush() && m_fajl.error() == QFileDevice::NoError) return true;
    greska = m_fajl.errorString();
    return false;
  }
  bool jePort() const override { return true; }

 private:
  QFile m_fajl;
};

/// A text file: written whole when the print closes, or not at all, so that
/// a full disk or a killed program never leaves part of a print in place of
/// the earlier file.
class Fajl : public CiljMatricnog {
 public:
  explicit Fajl(const QString& putanja) : m_putanja(putanja), m_fajl(putanja) {}
  bool otvori(QString& greska) override {
    if (m_fajl.isOpen() || m_fajl.otvori()) return true;
    greska = m_fajl.greska();
    return false;
  }
  bool pisi(const QByteArray& bajtovi, QString& greska) override {
    if (m_fajl.write(bajtovi) == bajtovi.size()) return true;
    greska = m_fajl.greska();
    return false;
  }
  bool zatvori(QString& greska) override {
    if (!m_fajl.isOpen()) return true;
    if (m_fajl.zavrsi()) return true;
    greska = m_fajl.greska();
    return false;
  }
  // The inherited version calls zatvori, which here would finish the file and put a partial print
  // in place of the earlier one.
  void odustani() override { m_fajl.odustani(); }
  bool jePort() const override { return false; }
  QString fajl() const override { return m_putanja; }

 private:
  QString m_putanja;
  CeoFajl m_fajl;
};

// Collects the bytes between otvori and zatvori in memory and passes them to "lp" as one job.
// Writing therefore cannot fail; errors appear at the close.
class Red : public CiljMatricnog {
 public:
  explicit Red(QString red) : m_red(std::move(red)) {}
  bool otvori(QString& greska) override {
    // Only a queue the print system lists; its name is one argument.
    if (!m_poznat) {
      QProcess lpstat;
      lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-v"), m_red});
      m_poznat = lpstat.waitForStarted(10000) && lpstat.waitForFinished(10000) &&
                 lpstat.exitStatus() == QProcess::NormalExit && lpstat.exitCode() == 0;
      if (!m_poznat) {
        greska = QStringLiteral("Red za štampu %1 ne postoji na ovom računaru").arg(m_red);
        return false;
      }
    }
    // zatvori leaves the sent bytes in the buffer, so without this the next job would repeat the
    // previous order.
    m_bajtovi.clear();
    m_otvoren = true;
    return true;
  }
  bool pisi(const QByteArray& bajtovi, QString&) override {
    m_bajtovi += bajtovi;
    return true;
  }
  bool zatvori(QString& greska) override {
    if (!m_otvoren) return true;
    // Cleared before sending, so that the odustani that follows a failed close finds nothing open
    // and does not submit the job a second time.
    m_otvoren = false;
    // A run on continuous paper reopens the target after its last order; the closing call at the
    // end then finds no bytes and must not send an empty job.
    if (m_bajtovi.isEmpty()) return true;
    // The queue's name is one argument; nothing passes through a shell.
    QProcess lp;
    lp.start(QStringLiteral("lp"), {QStringLiteral("-d"), m_red, QStringLiteral("-o"), QStringLiteral("raw")});
    if (!lp.waitForStarted(10000)) {
      greska = lp.errorString();
      return false;
    }
    lp.write(m_bajtovi);
    // lp reads the job from standard input and needs its end to know that the job is complete.
    lp.closeWriteChannel();
    if (!lp.waitForFinished(30000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
      greska = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
      // When lp wrote nothing to its error output, for instance on a timeout, the text of QProcess
      // is used.
      if (greska.isEmpty()) greska = lp.errorString();
      return false;
    }
    return true;
  }
  bool jePort() const override { return true; }

 private:
  QString m_red;
  QByteArray m_bajtovi;
  bool m_otvoren = false;
  bool m_poznat = false;
};

}  // namespace

// The single table behind Ucitaj and Zapamti: a new whole-number key needs a member and a row
// here. The numbers are the defaults for keys absent from the settings and differ from the initial
// values of the struct, as with Red331, 46 here and 53 there.
const std::vector<KljucRasporeda>& KljuceviRasporeda() {
  using R = RasporedMatricnog;
  static const std::vector<KljucRasporeda> kljucevi{
      {"Red31", &R::red31, 4, "Kolona naziva dužnika"},
      {"Red331", &R::red331, 46, "Kolona računa dužnika"},
      {"Red1331", &R::red1331, 46, "Kolona računa poverioca"},
      {"Red537", &R::red537, 40, "Kolona modela zaduženja"},
      {"Red541", &R::red541, 45, "Kolona poziva na broj"},
      {"Red79", &R::red79, 4, "Kolona sjedišta i svrhe"},
      {"Red857", &R::red857, 60, "Kolona šifre plaćanja"},
      {"RedIzn", &R::redIzn, 50, "Kolona iznosa"},
      {"Red1537", &R::red1537, 40, "Kolona modela odobrenja"},
      {"Red1840", &R::red1840, 44, "Kolona mjesta i datuma"},
      {"Red00", &R::red00, 3, "Kolona poverioca i svrhe (2. i 3. red)"},
      {"RedPrvi", &R::redPrvi, 1, "Prazni redovi prije naloga"},
      {"RedZadnji", &R::redZadnji, 2, "Prazni redovi poslije naloga"},
      {"RedDatumVal", &R::redDatumVal, 44, "Kolona datuma valute"},
  };
  return kljucevi;
}

void RasporedMatricnog::Ucitaj() {
  for (const KljucRasporeda& k : KljuceviRasporeda()) {
    const QString tekst = IniVrk(QStringLiteral("GET"), kSekcija, QString::fromLatin1(k.kljuc), k.podrazumevano);
    if (const auto broj = celiBroj16(tekst)) this->*k.vrednost = *broj;
  }
  // No default is passed here, and a text that is no number changes nothing. Any number other than
  // 0 turns the switch on.
  const auto prekidac = [](const char* kljuc, bool& vrednost) {
    const auto broj = celiBroj16(IniVrk(QStringLiteral("GET"), kSekcija, QString::fromLatin1(kljuc)));
    if (broj) vrednost = *broj != 0;
  };
  prekidac("Eject", eject);
  prekidac("Bold", bold);
}

void RasporedMatricnog::Zapamti() const {
  for (const KljucRasporeda& k : KljuceviRasporeda())
    IniVrk(QStringLiteral("WRITE"), kSekcija, QString::fromLatin1(k.kljuc), QString::number(this->*k.vrednost));
  IniVrk(QStringLiteral("WRITE"), kSekcija, QStringLiteral("Eject"), eject ? QStringLiteral("1") : QStringLiteral("0"));
  IniVrk(QStringLiteral("WRITE"), kSekcija, QStringLiteral("Bold"), bold ? QStringLiteral("1") : QStringLiteral("0"));
}

// The lines must fall on the pre-printed boxes, so every branch ends the same number of lines, 18
// when no field breaks onto a new one. A blank value still ends its line.
QString TekstNaloga(const NalogVirmana& n, const RasporedMatricnog& r) {
  Redovi t;
  t.polje(r.red331, n.zr);
  t.kraj();
  t.prazan();
  t.polje(r.red31, n.vfirma);
  t.kraj();
  // Without a second name line the seat moves up beside the references and a line with one space
  // takes its place, so both branches use two lines.
  if (n.vfirma1.isEmpty()) {
    t.polje(r.red79, n.sediste);
    t.polje(r.red537, n.sifra21);
    t.polje(r.red541, n.sifra22);
    t.kraj();
    t.polje(1, QStringLiteral(" "));
    t.kraj();
  } else {
    t.polje(r.red79, n.vfirma1);
    t.polje(r.red537, n.sifra21);
    t.polje(r.red541, n.sifra22);
    t.kraj();
    t.polje(r.red79, n.sediste);
    t.kraj();
  }
  t.prazan();
  // A missing, zero or negative amount leaves out the payment code as well, but the line is still
  // ended below.
  if (n.iznos && *n.iznos > Money()) {
    t.polje(r.redIzn, u'=' + FormatPrograma::iznos(*n.iznos) + u'=');
    t.polje(r.red857, n.sifra1);
  }
  t.kraj();
  t.polje(r.red79, naSirinu(n.opis1, 35));
  t.kraj();
  t.polje(r.red00, naSirinu(n.opis2, 35));
  // Fills the line with spaces up to the amount column: text of 35 characters from column 3 ends
  // at 37, so column 50 needs 12 more.
  t.doKolone(r.redIzn);
  t.kraj();
  t.polje(r.red00, naSirinu(n.opis3, 35));
  t.polje(r.red1331, naSirinu(n.ziro, 20));
  t.kraj();
  t.prazan();
  t.prazan();
  t.polje(r.red00, naSirinu(n.naz1, 35));
  t.polje(r.red1537, n.s_poziv1);
  t.polje(r.red541, n.s_poziv2);
  t.kraj();
  t.polje(r.red00, n.naz2);
  t.kraj();
  t.polje(r.red00, n.mest1);
  t.kraj();
  t.polje(r.redDatumVal, datum(n.datValuta));
  t.kraj();
  t.prazan();
  t.polje(r.red1840, bezBlankovaNaKraju(n.mesto) + QStringLiteral(",  ") + datum(n.datUp));
  t.kraj();
  return t.tekst();
}

std::unique_ptr<CiljMatricnog> CiljFajl(const QString& putanja, bool port) {
  if (port) return std::make_unique<Uredjaj>(putanja);
  return std::make_unique<Fajl>(putanja);
}

std::unique_ptr<CiljMatricnog> CiljRed(const QString& red) {
  return std::make_unique<Red>(red);
}

// An index other than 0 or 1 selects the file. For the ports the leading slash of the setting
// decides: "/dev/lp0" is opened as a device, a plain name goes to lp as a queue.
std::unique_ptr<CiljMatricnog> CiljPorta(int indeks) {
  if (indeks != 0 && indeks != 1) return CiljFajl(joinPath(homeFolder(), QStringLiteral("Virmani.txt")), false);
  const QString kljuc = indeks == 0 ? QStringLiteral("LPT1") : QStringLiteral("LPT2");
  const QString uredjaj = IniVrk(QStringLiteral("GET"), kSekcija, kljuc,
                                 indeks == 0 ? QStringLiteral("/dev/lp0") : QStringLiteral("/dev/lp1"))
                              .trimmed();
  if (uredjaj.startsWith(u'/')) return CiljFajl(uredjaj, true);
  return CiljRed(uredjaj);
}

IshodMatricne StampajMatricni(Recordset& rs, RasporedMatricnog& r, const IzborMatricne& izbor, CiljMatricnog& cilj,
                              const std::function<bool()>& ubaciPapir, QString& greska) {
  // A copy, because the count falls during the run while the layout must keep its value.
  int vodeci = r.redPrvi;
  if (!cilj.otvori(greska)) return IshodMatricne::NijeOtvoren;
  const Recordset::Bookmark pocetak = rs.bookmark();
  // Each order then fills its own sheet, so nothing is fed after it. This changes the caller's
  // layout, and a later Zapamti would store it.
  if (izbor.velicinaVirmana && izbor.pojedinacni) {
    r.redZadnji = 0;
    r.eject = false;
  }
  QByteArray kontrola;
  if (izbor.epson) {
    // The page length matters only with form feeds, which advance the paper to the start of the
    // next page.
    if (r.eject) kontrola += kDuzinaStrane;
    if (r.bold) kontrola += kPodebljano;
  }
  bool prviVodeci = true;
  const auto pisi = [&](const QString& tekst, const QByteArray& pre = {}) {
    QString nedostaje;
    const std::optional<QByteArray> bajtovi = uWindows1250(tekst, &nedostaje);
    if (!bajtovi) {
      greska = QStringLiteral("Znak \"%1\" ne postoji u kodnoj strani Windows-1250").arg(nedostaje);
      return false;
    }
    // Control bytes are put in front after the encoding, so they reach the printer unconverted.
    return cilj.pisi(pre + *bajtovi, greska);
  };
  const auto neuspeh = [&] {
    cilj.odustani();
    return IshodMatricne::Greska;
  };
  for (; !rs.eof(); rs.moveNext()) {
    const NalogVirmana nalog = NalogIzReda(rs);
    // Unmarked rows are passed over before any leading line or paper question.
    if (!nalog.ok) continue;
    for (int i = 0; i < vodeci; ++i) {
      // The printer codes go out once, with the first leading line of the run.
      const bool saKontrolom = prviVodeci;
      prviVodeci = false;
      if (!(saKontrolom ? pisi(QStringLiteral("\r\n"), kontrola) : pisi(QStringLiteral(" \r\n")))) return neuspeh();
    }
    QString kraj;
    if (r.eject)
      kraj = QString(QChar(kFormFeed)) + QStringLiteral("\r\n");
    else
      for (int i = 0; i < r.redZadnji; ++i) kraj += QStringLiteral("\r\n");
    // The order and its trailing feed go in a single write.
    if (!pisi(TekstNaloga(nalog, r) + kraj)) return neuspeh();
    // Leaves before the paper question; the close after the loop still completes the print.
    if (izbor.jedanVirman) break;
    if (izbor.pojedinacni) {
      // A printer is closed first, so the sheet is printed while the user is asked for the next
      // one. A file stays open, as closing would end it after one order.
      if (cilj.jePort() && !cilj.zatvori(greska)) return neuspeh();
      // A missing callback counts as a stop. The close keeps the orders written so far, also in a
      // file, and the recordset stays on this order.
      if (!ubaciPapir || !ubaciPapir()) {
        QString zanemari;
        cilj.zatvori(zanemari);
        return IshodMatricne::Prekinuto;
      }
      if (cilj.jePort() && !cilj.otvori(greska)) return neuspeh();
    } else {
      // Closing and reopening makes every order a job of its own on a queue.
      if (cilj.jePort() && (!cilj.zatvori(greska) || !cilj.otvori(greska))) return neuspeh();
      // On continuous paper the leading lines shrink by one per order: 3 gives 3, 2, 1, 0, 0.
      // Single sheets keep the full count.
      vodeci = std::max(vodeci - 1, 0);
    }
  }
  rs.gotoBookmark(pocetak);
  // For a file this is the step that puts it in place, so an error can still end a run whose
  // writes all succeeded.
  if (!cilj.zatvori(greska)) return IshodMatricne::Greska;
  return IshodMatricne::Poslato;
}

}  // namespace orsek
