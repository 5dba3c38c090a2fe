#include "ioppd/FajlIOPPD.h"

#include "foundation/CeoFajl.h"
#include "foundation/KodnaStrana.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "presentation/export/IzvozPomoc.h"

#include <QDate>
#include <QTime>

#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <limits>

namespace orsek {
namespace {

/// Room for a date's text: "dd.MM.yyyy", or a year of more digits.
constexpr int kNajviseDatuma = 16;

const char16_t* const kIznosi[] = {u"Bruto", u"Porez",      u"PIO",          u"Zdravstvo", u"Nezaposleni",
                                   u"PPIO",  u"PZdravstvo", u"PNezaposleni", u"PFondRada"};

/// One row's fields as the file takes them.
struct RedFajla {
  QString pib, ime;
  int osnov = 0;
  std::optional<QDate> od, doDatuma;
  IznosiFajlaIOPPD iznosi;
};

/// The rows the recordset shows (its filter and order), read one by one
/// into a reused row, the amounts and dates straight from their stored form;
/// the totals of the amounts so far are kept at full precision.
class CitacRedova {
 public:
  explicit CitacRedova(const Recordset& rs)
      : m_rs(rs),
        m_pib(rs.fieldIndex(u"PIB")),
        m_ime(rs.fieldIndex(u"PrezimeIIme")),
        m_osnov(rs.fieldIndex(u"OsnovID")),
        m_od(rs.fieldIndex(u"PeriodOd")),
        m_do(rs.fieldIndex(u"PeriodDo")) {
    for (std::size_t i = 0; i < m_iznosi.size(); ++i) m_iznosi[i] = rs.fieldIndex(kIznosi[i]);
  }

  int brojRedova() const { return m_rs.recordCount(); }

  void procitaj(int pozicija, RedFajla& red) {
    red.pib = m_rs.valueAt(pozicija, m_pib).toString();
    red.ime = m_rs.valueAt(pozicija, m_ime).toString();
    red.osnov = m_rs.valueAt(pozicija, m_osnov).toInt();
    red.od = datum(pozicija, m_od);
    red.doDatuma = datum(pozicija, m_do);
    for (std::size_t i = 0; i < red.iznosi.size(); ++i) {
      red.iznosi[i] = iznos(pozicija, m_iznosi[i]);
      m_zbirovi[i] += red.iznosi[i];
    }
  }

  const IznosiFajlaIOPPD& zbirovi() const { return m_zbirovi; }

 private:
  std::optional<QDate> datum(int pozicija, int kolona) const {
    QDate dan;
    QTime vreme;
    if (m_rs.dayAt(pozicija, kolona, dan, vreme)) return dan.isValid() ? std::optional(dan) : std::nullopt;
    return kaoDatum(m_rs.valueAt(pozicija, kolona));
  }

  Money iznos(int pozicija, int kolona) const {
    if (const std::optional<Money> m = m_rs.amountAt(pozicija, kolona)) return *m;
    return Money::fromVariant(m_rs.valueAt(pozicija, kolona)).value_or(Money());
  }

  const Recordset& m_rs;
  int m_pib, m_ime, m_osnov, m_od, m_do;
  std::array<int, 9> m_iznosi{};
  IznosiFajlaIOPPD m_zbirovi{};
};

/// A date as "dd.MM.yyyy" from `out` on; returns the end, `out` for no date.
char* datumTekst(const std::optional<QDate>& d, char* out) {
  if (!d) return out;
  int godina = 0, mesec = 0, dan = 0;
  d->getDate(&godina, &mesec, &dan);
  if (godina < 1 || godina > 9999) {
    const QByteArray t = d->toString(QStringLiteral("dd.MM.yyyy")).toLatin1().left(kNajviseDatuma);
    return std::copy(t.cbegin(), t.cend(), out);
  }
  const auto cifre = [&out](int vrednost, int broj) {
    for (int i = broj - 1; i >= 0; --i, vrednost /= 10) out[i] = static_cast<char>('0' + vrednost % 10);
    out += broj;
  };
  cifre(dan, 2);
  *out++ = '.';
  cifre(mesec, 2);
  *out++ = '.';
  cifre(godina, 4);
  return out;
}

QString datumTekst(const std::optional<QDate>& d) {
  char t[kNajviseDatuma];
  return QString::fromLatin1(t, datumTekst(d, t) - t);
}

/// The texts of the dates written so far, each kept by its day: the rows of a
/// month share a handful of dates, and taking a date apart into its day,
/// month and year costs more than the rest of its line.
class DatumiFajla {
 public:
  char* upisi(const std::optional<QDate>& d, char* p) {
    if (!d) return p;
    const qint64 dan = d->toJulianDay();
    Datum& k = m_datumi[static_cast<std::size_t>(dan) % m_datumi.size()];
    if (k.dan != dan) {
      k.dan = dan;
      k.duzina = datumTekst(d, k.tekst) - k.tekst;
    }
    return std::copy_n(k.tekst, k.duzina, p);
  }

 private:
  struct Datum {
    qint64 dan = std::numeric_limits<qint64>::min();
    char tekst[kNajviseDatuma];
    std::ptrdiff_t duzina = 0;
  };
  std::array<Datum, 64> m_datumi{};
};

/// The text file written line by line straight into its buffer: every line
/// starts with the company's fields, which are checked and converted once.
class TekstFajla {
 public:
  explicit TekstFajla(const ZaglavljeFajlaIOPPD& z, int redova) {
    for (const QString& t : {z.firmaPIB, z.godina, z.mesec}) {
      QByteArray polje(t.size(), Qt::Uninitialized);
      if (UpisiPoljeCsv(t, polje.data()) != nullptr)
        m_pocetak += polje;
      else
        m_provera.proveri(QStringLiteral("Podaci firme \"%1\"").arg(t), t);
      m_pocetak += ',';
    }
    m_bajtovi.reserve(static_cast<qsizetype>(redova + 1) * (m_pocetak.size() + 150));
  }

  void redD(int broj, const RedFajla& r) {
    char* p = pocniLiniju(r.pib.size() + r.ime.size() + 2 * kNajviseDatuma + 16);
    *p++ = 'D';
    *p++ = ',';
    p = tekst(p, broj, r, r.pib);
    p = tekst(p, broj, r, r.ime);
    p = std::to_chars(p, p + 16, r.osnov).ptr;
    *p++ = ',';
    p = m_datumi.upisi(r.od, p);
    *p++ = ',';
    p = m_datumi.upisi(r.doDatuma, p);
    zavrsiLiniju(iznosi(p, r.iznosi));
  }

  /// The closing line; nullopt, with the reason in `greska`, when a field
  /// the file cannot carry was met.
  std::optional<QByteArray> zavrsi(const IznosiFajlaIOPPD& zbirovi, QString& greska) {
    if (!m_provera.uredu()) {
      greska = m_provera.greska();
      return std::nullopt;
    }
    char* p = pocniLiniju(0);
    for (const char c : {'Z', ',', ',', ',', ',', ','}) *p++ = c;
    zavrsiLiniju(iznosi(p, zbirovi));
    return std::move(m_bajtovi);
  }

 private:
  // Room at the end of the buffer for a line of `polja` bytes of its own
  // fields besides the company's and the amounts; returns where they go.
  char* pocniLiniju(qsizetype polja) {
    const qsizetype pre = m_bajtovi.size();
    m_bajtovi.resize(pre + m_pocetak.size() + polja + 16 + 9 * Money::kPlainTextChars);
    char* p = m_bajtovi.data() + pre;
    return std::copy(m_pocetak.cbegin(), m_pocetak.cend(), p);
  }

  void zavrsiLiniju(char* kraj) {
    *kraj++ = '\r';
    *kraj++ = '\n';
    m_bajtovi.truncate(kraj - m_bajtovi.constData());
  }

  // A text field and its comma; the row's place is named only for a refused text.
  char* tekst(char* p, int broj, const RedFajla& r, const QString& t) {
    if (char* kraj = UpisiPoljeCsv(t, p)) {
      p = kraj;
    } else {
      m_provera.proveri(QStringLiteral("Red %1 (%2 %3)").arg(broj).arg(r.pib, r.ime), t);
    }
    *p++ = ',';
    return p;
  }

  static char* iznosi(char* p, const IznosiFajlaIOPPD& a) {
    for (const Money& m : a) {
      *p++ = ',';
      char t[Money::kPlainTextChars];
      p = std::copy_n(t, m.toPlainChars(t, 2), p);
    }
    return p;
  }

  QByteArray m_pocetak;
  QByteArray m_bajtovi;
  DatumiFajla m_datumi;
  ProveraPoljaCsv m_provera;
};

}  // namespace

bool JeExcelImeIOPPD(const QString& ime) {
  return ime.endsWith(QLatin1String("xls"), Qt::CaseSensitive);
}

std::optional<QByteArray> TekstFajlaIOPPD(const Recordset& redovi, const ZaglavljeFajlaIOPPD& z, QString& greska) {
  CitacRedova citac(redovi);
  TekstFajla fajl(z, citac.brojRedova());
  RedFajla red;
  for (int i = 0; i < citac.brojRedova(); ++i) {
    citac.procitaj(i, red);
    fajl.redD(i + 1, red);
  }
  return fajl.zavrsi(citac.zbirovi(), greska);
}

bool SnimiIOPPDFajl(const QString& putanja, const Recordset& redovi, const ZaglavljeFajlaIOPPD& z, QString& greska) {
  const std::optional<QByteArray> bajtovi = TekstFajlaIOPPD(redovi, z, greska);
  if (!bajtovi) return false;
  greska = SnimiCeoFajl(putanja, *bajtovi);
  return greska.isEmpty();
}

bool SnimiIOPPDExcel(const QString& putanja, const Recordset& redovi, const ZaglavljeFajlaIOPPD& z, QString& greska) {
  CitacRedova citac(redovi);
  if (static_cast<qint64>(citac.brojRedova()) + 1 > LXW_ROW_MAX) {
    greska = QStringLiteral("Obrazac ima više redova nego što list može da primi.");
    return false;
  }
  greska = izvoz::SnimiRadnuSvesku(putanja, [&](lxw_workbook* wb, lxw_worksheet* ws) {
    izvoz::ListRadneSveske list(wb, ws);
    lxw_format* f0 = list.formatBroja("0");
    lxw_format* f0000 = list.formatBroja("0000");
    lxw_format* f00 = list.formatBroja("00");
    auto tekst = [&list](lxw_row_t r, lxw_col_t k, const QString& t, lxw_format* f = nullptr) {
      list.tekst(r, k, t, f);
    };
    // Year and month are numbers with leading zeros shown; a text that is no
    // number stays text.
    auto broj = [&list](lxw_row_t r, lxw_col_t k, const QString& t, lxw_format* f) {
      bool ok = false;
      const double v = t.toDouble(&ok);
      if (ok)
        list.broj(r, k, v, f);
      else
        list.tekst(r, k, t, f);
    };
    auto iznosi = [&list](lxw_row_t r, const IznosiFajlaIOPPD& a) {
      for (std::size_t i = 0; i < a.size(); ++i)
        list.broj(r, static_cast<lxw_col_t>(9 + i), static_cast<double>(a[i].rounded(2).raw()) / 10000.0);
    };
    lxw_row_t red = 0;
    RedFajla r;
    for (int i = 0; i < citac.brojRedova(); ++i) {
      citac.procitaj(i, r);
      tekst(red, 0, z.firmaPIB, f0);
      broj(red, 1, z.godina, f0000);
      broj(red, 2, z.mesec, f00);
      tekst(red, 3, QStringLiteral("D"));
      tekst(red, 4, r.pib, f0);
      tekst(red, 5, r.ime);
      tekst(red, 6, QString::number(r.osnov));
      tekst(red, 7, datumTekst(r.od));
      tekst(red, 8, datumTekst(r.doDatuma));
      iznosi(red, r.iznosi);
      ++red;
    }
    tekst(red, 0, z.firmaPIB, f0);
    broj(red, 1, z.godina, nullptr);
    broj(red, 2, z.mesec, nullptr);
    tekst(red, 3, QStringLiteral("Z"));
    iznosi(red, citac.zbirovi());
    return list.greska();
  });
  return greska.isEmpty();
}

}  // namespace orsek
