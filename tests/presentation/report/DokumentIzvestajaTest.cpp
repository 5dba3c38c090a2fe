#include "presentation/report/DokumentIzvestaja.h"

#include "support/PunDisk.h"

#include <QDataStream>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orsek::test {
namespace {

DokumentIzvestaja primer() {
  DokumentIzvestaja d;
  d.naslov = QStringLiteral("Platni spisak za mart");
  d.velicina = QSizeF(16838, 11906);
  d.orijentacija = QPageLayout::Landscape;
  d.pozadina = QImage(8, 8, QImage::Format_ARGB32);
  d.pozadina.fill(Qt::red);
  for (int s = 0; s < 2; ++s) {
    StranaIzvestaja strana;
    StavkaStrane tekst;
    tekst.mesto = QRectF(100, 200, 3000, 300);
    tekst.tekst = QStringLiteral("Petrović Petar %1").arg(s);
    tekst.font = QFont(QStringLiteral("DejaVu Sans"), 9);
    tekst.font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    tekst.poravnanje = Qt::AlignRight | Qt::AlignVCenter;
    tekst.okvir = true;
    tekst.redTabele = 1;
    tekst.kolonaTabele = 2;
    StavkaStrane linija;
    linija.vrsta = StavkaStrane::Vrsta::Linija;
    linija.mesto = QRectF(0, 0, 5000, 0);
    linija.debljina = 15;
    strana.stavke = {tekst, linija};
    d.dodajStranu(strana);
  }
  return d;
}

TEST(DokumentIzvestaja, ASavedReportReadsBackAsItWasLaidOut) {
  QTemporaryDir dir;
  const QString put = dir.filePath(QStringLiteral("izvestaj.oriz"));
  const DokumentIzvestaja d = primer();
  QString greska;
  ASSERT_TRUE(sacuvajDokument(d, put, greska)) << greska.toStdString();
  const std::optional<DokumentIzvestaja> u = ucitajDokument(put, greska);
  ASSERT_TRUE(u) << greska.toStdString();
  EXPECT_EQ(u->naslov, d.naslov);
  EXPECT_EQ(u->velicina, d.velicina);
  EXPECT_EQ(u->orijentacija, QPageLayout::Landscape);
  EXPECT_EQ(u->pozadina.pixel(3, 3), d.pozadina.pixel(3, 3));
  ASSERT_EQ(u->brojStrana(), 2);
  const StranaIzvestaja druga = u->strana(1);
  const StavkaStrane& t = druga.stavke[0];
  EXPECT_EQ(t.tekst, QStringLiteral("Petrović Petar 1"));
  EXPECT_EQ(t.font.families(), d.strana(1).stavke[0].font.families());
  EXPECT_EQ(t.poravnanje, Qt::AlignRight | Qt::AlignVCenter);
  EXPECT_TRUE(t.okvir);
  EXPECT_EQ(t.kolonaTabele, 2);
  EXPECT_EQ(druga.stavke[1].vrsta, StavkaStrane::Vrsta::Linija);
  EXPECT_EQ(druga.stavke[1].debljina, 15);
}

/// The start of a saved report of one page with one text item, up to the
/// item's font, which `font` writes.
QByteArray fajlSaFontom(const std::function<void(QDataStream&)>& font, quint32 strana = 1, quint32 naslov = 0) {
  QByteArray b;
  QDataStream s(&b, QIODevice::WriteOnly);
  s.setVersion(QDataStream::Qt_6_4);
  s << quint32(0x4F52495A) << quint32(1);
  if (naslov != 0) {
    s << naslov;  // a text's byte length with no text behind it
  } else {
    s << QStringLiteral("Izvestaj");
  }
  s << QSizeF(11906, 16838) << qint32(0) << QImage() << strana << quint32(1);
  s << qint32(0) << QRectF(0, 0, 100, 100) << QStringLiteral("tekst");
  font(s);
  return b;
}

/// The peak of the process's address space so far, in kB (0 when unknown).
unsigned long vrhMemorije() {
  unsigned long kb = 0;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char linija[256];
    while (std::fgets(linija, sizeof linija, f) != nullptr) {
      if (std::sscanf(linija, "VmPeak: %lu", &kb) == 1) break;
    }
    std::fclose(f);
  }
  return kb;
}

/// Reads the file in a process of its own whose memory is capped at eight
/// gigabytes above what it already has: true when the reader refused the file
/// with a reason and its address space never grew by more than 64 MB on the
/// way. A reader that trusts a length either dies at the cap or reserves
/// what the length asks for; the reservation, untouched, costs no memory
/// yet shows in the peak of the address space.
bool odbijenBezVelikeMemorije(const QString& put) {
  const pid_t dete = ::fork();
  if (dete < 0) return false;
  if (dete == 0) {
    long stranica = ::sysconf(_SC_PAGESIZE);
    unsigned long velicina = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%lu", &velicina) != 1) velicina = 0;
      std::fclose(f);
    }
    const rlim_t cap = velicina * static_cast<unsigned long>(stranica) + (8ul << 30);
    const rlimit granica{cap, cap};
    ::setrlimit(RLIMIT_AS, &granica);
    const unsigned long pre = vrhMemorije();
    QString greska;
    bool odbijen = false;
    try {
      odbijen = !ucitajDokument(put, greska) && !greska.isEmpty();
    } catch (...) {
    }
    const bool skromno = pre != 0 && vrhMemorije() - pre < (64ul << 10);
    ::_exit(odbijen && skromno ? 0 : 1);
  }
  int stanje = 0;
  return ::waitpid(dete, &stanje, 0) == dete && WIFEXITED(stanje) && WEXITSTATUS(stanje) == 0;
}

// A damaged file is refused at once, whatever length it claims: no length is
// trusted beyond what the file still holds.
TEST(DokumentIzvestaja, EveryLengthOfADamagedFileIsCheckedAgainstTheFile) {
  const auto porodice = [](quint32 broj) {
    return [broj](QDataStream& s) {
      s << QStringLiteral("DejaVu Sans") << QString();
      for (int i = 0; i < 31; ++i) s << quint8(0);
      s << broj;
    };
  };
  struct Slucaj {
    const char* opis;
    QByteArray sadrzaj;
  };
  const Slucaj slucajevi[] = {
      {"a font of four thousand million families", fajlSaFontom(porodice(0xFFFFFFF0u))},
      {"a font of a quarter of a thousand million families", fajlSaFontom(porodice(0x10000000u))},
      {"a font family name longer than the file", fajlSaFontom([](QDataStream& s) { s << quint32(0x7FFFFFF0); })},
      {"a title longer than the file", fajlSaFontom(porodice(1), 1, 0x7FFFFFF0u)},
      {"four thousand million pages", fajlSaFontom(porodice(1), 0xFFFFFFF0u)},
  };
  QTemporaryDir dir;
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    const QString put = dir.filePath(QStringLiteral("ostecen.oriz"));
    UpisiFajl(put, s.sadrzaj);
    EXPECT_TRUE(odbijenBezVelikeMemorije(put));
  }

  // A sound file cut anywhere is refused too.
  const QString put = dir.filePath(QStringLiteral("izvestaj.oriz"));
  QString greska;
  ASSERT_TRUE(sacuvajDokument(primer(), put, greska));
  const QByteArray ceo = ProcitajFajl(put);
  for (qsizetype duzina = 8; duzina < ceo.size(); duzina += 7) {
    UpisiFajl(put, ceo.left(duzina));
    EXPECT_FALSE(ucitajDokument(put, greska)) << duzina;
  }
}

// Pages laid out over the same places read back each with its own texts:
// a literal text as its look keeps it, the same place once with a text of
// its own, an empty one, short and long texts beyond ASCII (a length past a
// byte), on enough pages to fill more than one block; the page being laid
// out reads as far as it goes, and the page a stop leaves unfinished goes
// without taking a text of the pages before it.
TEST(DokumentIzvestaja, PagesOfOnePatternKeepEachItsOwnTexts) {
  DokumentIzvestaja d;
  StavkaStrane izgled;
  izgled.font = QFont(QStringLiteral("DejaVu Sans"), 9);
  izgled.tekst = QStringLiteral("Bruto");
  const quint32 naslov = d.izgled(izgled, true);
  const quint32 polje = d.izgled(izgled, false);
  const quint32 mesta[] = {d.mesto(naslov, QRectF(0, 0, 1000, 300), false),
                           d.mesto(polje, QRectF(1000, 0, 2000, 300), false),
                           d.mesto(polje, QRectF(3000, 0, 2000, 300), true)};
  const QString dugo = QString(70, u'ž') + QStringLiteral(" Šćepanović");
  const QStringList tekstovi[] = {
      {QStringLiteral("Bruto"), QStringLiteral("Ana"), QString()},
      {QStringLiteral("Neto"), QStringLiteral("Đorđe Šćepanović"), QStringLiteral("x")},
      {QStringLiteral("Bruto"), QString(200, u'a'), dugo},
      {QString(), QString(), QString(130, u'9')},
  };
  std::vector<QStringList> ocekivano;
  const auto dodaj = [&](const QStringList& t) {
    d.novaStrana();
    for (int i = 0; i < t.size(); ++i) d.dodajStavku(mesta[i], t[i]);
  };
  constexpr int kStrana = 2500;  // about 600 KB of texts
  for (int s = 0; s < kStrana; ++s) {
    QStringList t = tekstovi[s % std::size(tekstovi)];
    if (s % 7 == 0) t[1] = QStringLiteral("Strana %1").arg(s + 1);
    dodaj(t);
    d.zavrsiStranu();
    ocekivano.push_back(t);
  }
  // A page under way, read as far as it goes, then dropped.
  dodaj({QStringLiteral("Neto"), dugo});
  EXPECT_EQ(d.stavkiPoslednje(), 2);
  EXPECT_EQ(d.strana(kStrana).stavke.at(1).tekst, dugo);
  d.ukloniPoslednjuStranu();
  dodaj(tekstovi[1]);
  d.zavrsiStranu();
  ocekivano.push_back(tekstovi[1]);

  ASSERT_EQ(d.brojStrana(), static_cast<int>(ocekivano.size()));
  for (int s = 0; s < d.brojStrana(); ++s) {
    const StranaIzvestaja strana = d.strana(s);
    ASSERT_EQ(strana.stavke.size(), 3u) << s;
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(strana.stavke[i].tekst, ocekivano[s][i]) << "page " << s + 1 << ", item " << i + 1;
      ASSERT_EQ(strana.stavke[i].mesto.left(), 1000.0 * (i == 0 ? 0 : 2 * i - 1));
      ASSERT_EQ(strana.stavke[i].prelom, i == 2);
    }
  }
}

}  // namespace
}  // namespace orsek::test
