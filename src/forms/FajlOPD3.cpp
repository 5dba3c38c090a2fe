/*
 * Turns the rows of a recordset into the annual filing, either as comma-separated text or as a
 * workbook. Both ways start in procitajSve, which reads the rows and sums their amounts in one
 * pass, and both take their fields from poljaReda and poljaZbira, so the two outputs agree field
 * by field. Only the text way checks the names and numbers first. The two savers report through
 * greska, where an empty text means success.
 */
#include "forms/FajlOPD3.h"

#include "foundation/KodnaStrana.h"
#include "foundation/Money.h"
#include "foundation/PravaPristupa.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "presentation/export/IzvozPomoc.h"

#include <QDate>
#include <QFileInfo>
#include <QStringList>

#include <xlsxwriter.h>

#include <array>
#include <vector>

namespace orsek {
namespace {

using Iznosi = std::array<Money, 6>;
// The position here is the position in Iznosi, in the totals and in the written line, so
// reordering these names reorders the amounts in the file.
const char16_t* const kIznosi[] = {u"UBruto", u"Bruto", u"UPorez", u"PIO", u"Zdravstvo", u"Nezaposleni"};

/// One employee's fields as the file writes them.
struct RedOPD3 {
  QString ime, jmbg, od, doDatuma;
  Iznosi iznosi;
};

QString datum(const QVariant& v) {
  const std::optional<QDate> d = kaoDatum(v);
  return d ? d->toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Rounds only for output: 2.345 becomes "2.35" and -2.345 becomes "-2.35", while the stored amount
// keeps its decimals.
QString iznos(const Money& m) {
  return m.rounded(2, Rounding::HalfAwayFromZero).toPlainText(2);
}

// Looks the columns up once, then walks the rows by index, which leaves the recordset's own
// position alone. zbirovi is cleared first, so the caller may pass it in uninitialised or used.
std::vector<RedOPD3> procitajSve(const Recordset& redovi, Iznosi& zbirovi) {
  const int ime = redovi.fieldIndex(u"ImeiPrezime"), jmbg = redovi.fieldIndex(u"JMBG"),
            od = redovi.fieldIndex(u"PeriodOd"), kraj = redovi.fieldIndex(u"PeriodDo");
  std::array<int, 6> kolone{};
  for (std::size_t i = 0; i < kolone.size(); ++i) kolone[i] = redovi.fieldIndex(kIznosi[i]);
  // A column the recordset lacks has a negative index and reads as an empty value: an empty text
  // or date, or an amount of 0.
  auto polje = [](const RecordView& r, int k) { return k >= 0 ? r.value(k) : QVariant(); };
  zbirovi = {};
  std::vector<RedOPD3> svi;
  svi.reserve(static_cast<std::size_t>(redovi.recordCount()));
  for (int i = 0; i < redovi.recordCount(); ++i) {
    const RecordView r(redovi, i);
    RedOPD3 red{polje(r, ime).toString(), polje(r, jmbg).toString(), datum(polje(r, od)), datum(polje(r, kraj)), {}};
    for (std::size_t p = 0; p < red.iznosi.size(); ++p) {
      red.iznosi[p] = Money::fromVariant(polje(r, kolone[p])).value_or(Money());
      // The unrounded amount is added, so the total can differ from the sum of the printed lines:
      // 0.004 three times prints 0.00 on each line but 0.01 in total.
      zbirovi[p] += red.iznosi[p];
    }
    svi.push_back(red);
  }
  return svi;
}

QStringList poljaReda(const ZaglavljeFajlaOPD3& z, const RedOPD3& r) {
  QStringList l{z.firmaPIB, z.godina, QStringLiteral("D"), r.ime, r.jmbg, r.od, r.doDatuma};
  for (const Money& m : r.iznosi) l << iznos(m);
  return l;
}

// The four empty fields stand where a D line has name, personal number and dates, so the totals
// fall under the amounts they sum.
QStringList poljaZbira(const ZaglavljeFajlaOPD3& z, const Iznosi& zbirovi) {
  QStringList l{z.firmaPIB, z.godina, QStringLiteral("Z"), QString(), QString(), QString(), QString()};
  for (const Money& m : zbirovi) l << iznos(m);
  return l;
}

}  // namespace

bool JeExcelImeOPD3(const QString& ime) {
  return ime.endsWith(QLatin1String("xls"), Qt::CaseInsensitive);
}

std::optional<QByteArray> TekstFajlaOPD3(const Recordset& redovi, const ZaglavljeFajlaOPD3& z, QString& greska) {
  Iznosi zbirovi;
  const std::vector<RedOPD3> svi = procitajSve(redovi, zbirovi);
  ProveraPoljaCsv provera;
  // The company fields are the same on every line, so they are checked once, before the rows.
  for (const QString& t : {z.firmaPIB, z.godina}) provera.proveri(QStringLiteral("Podaci firme \"%1\"").arg(t), t);
  // Rows are numbered from 1 for the message. Dates and amounts need no check, since datum and
  // iznos build them without commas.
  for (std::size_t i = 0; i < svi.size(); ++i) {
    const QString gde = QStringLiteral("Red %1 (%2 %3)").arg(i + 1).arg(svi[i].jmbg, svi[i].ime);
    provera.proveri(gde, svi[i].ime);
    provera.proveri(gde, svi[i].jmbg);
  }
  if (!provera.uredu()) {
    greska = provera.greska();
    return std::nullopt;
  }
  QString tekst;
  for (const RedOPD3& r : svi) tekst += poljaReda(z, r).join(u',') + QStringLiteral("\r\n");
  // The total line closes with a comma: its fourteenth field is empty.
  tekst += poljaZbira(z, zbirovi).join(u',') + QStringLiteral(",\r\n");
  return uWindows1250(tekst);
}

bool SnimiOPD3Fajl(const QString& putanja, const Recordset& redovi, const ZaglavljeFajlaOPD3& z, QString& greska) {
  const std::optional<QByteArray> bajtovi = TekstFajlaOPD3(redovi, z, greska);
  if (!bajtovi) return false;
  greska = SnimiCeoFajl(putanja, *bajtovi);
  return greska.isEmpty();
}

bool SnimiOPD3Excel(const QString& putanja, const Recordset& redovi, const ZaglavljeFajlaOPD3& z, QString& greska) {
  Iznosi zbirovi;
  const std::vector<RedOPD3> svi = procitajSve(redovi, zbirovi);
  greska = izvoz::SnimiRadnuSvesku(putanja, [&](lxw_workbook* wb, lxw_worksheet* ws) {
    izvoz::ListRadneSveske list(wb, ws);
    lxw_format* f0 = list.formatBroja("0");
    lxw_format* f0000 = list.formatBroja("0000");
    // Every field goes in as text; the tax number, the year and the
    // personal number carry the number formats of the filing sheet.
    auto red = [&](lxw_row_t r, const QStringList& polja, bool zbir) {
      for (int k = 0; k < polja.size(); ++k) {
        // Columns 0, 1 and 4 are the tax number, the year and the personal number. In the total
        // row only column 0 gets a format.
        lxw_format* f = k == 0 || (!zbir && k == 4) ? f0 : (!zbir && k == 1 ? f0000 : nullptr);
        list.tekst(r, static_cast<lxw_col_t>(k), polja[k], f);
      }
    };
    lxw_row_t r = 0;
    for (const RedOPD3& s : svi) red(r++, poljaReda(z, s), false);
    // r has moved past the last employee: with three employees in rows 0 to 2, the totals go to
    // row 3.
    red(r, poljaZbira(z, zbirovi), true);
    return list.greska();
  });
  return greska.isEmpty();
}

}  // namespace orsek
