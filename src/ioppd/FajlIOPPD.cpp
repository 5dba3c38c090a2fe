#include "ioppd/FajlIOPPD.h"

#include "foundation/KodnaStrana.h"
#include "foundation/CeoFajl.h"
#include "foundation/PravaPristupa.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "presentation/IzvozPomoc.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <xlsxwriter.h>

#include <vector>

namespace orsek {
namespace {

const char16_t* const kIznosi[] = {u"Bruto",  u"Porez",      u"PIO",          u"Zdravstvo", u"Nezaposleni",
                                   u"PPIO",   u"PZdravstvo", u"PNezaposleni", u"PFondRada"};

/// One D line's fields as the file writes them.
struct RedFajla {
  QString pib, ime, osnov, od, doDatuma;
  IznosiFajlaIOPPD iznosi;
};

QString datum(const QVariant& v) {
  const std::optional<QDate> d = kaoDatum(v);
  return d ? d->toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString iznos(const Money& m) { return m.toPlainText(2); }

/// The columns of the rows that the file reads, found once.
struct KoloneFajla {
  int pib, ime, osnov, od, doDatuma;
  std::array<int, 9> iznosi;
  explicit KoloneFajla(const Recordset& rs)
      : pib(rs.fieldIndex(u"PIB")), ime(rs.fieldIndex(u"PrezimeIIme")), osnov(rs.fieldIndex(u"OsnovID")),
        od(rs.fieldIndex(u"PeriodOd")), doDatuma(rs.fieldIndex(u"PeriodDo")) {
    for (std::size_t i = 0; i < iznosi.size(); ++i) iznosi[i] = rs.fieldIndex(kIznosi[i]);
  }
};

QVariant polje(const RecordView& r, int kolona) { return kolona >= 0 ? r.value(kolona) : QVariant(); }

RedFajla procitaj(const RecordView& r, const KoloneFajla& k) {
  RedFajla red;
  red.pib = polje(r, k.pib).toString();
  red.ime = polje(r, k.ime).toString();
  red.osnov = QString::number(polje(r, k.osnov).toInt());
  red.od = datum(polje(r, k.od));
  red.doDatuma = datum(polje(r, k.doDatuma));
  for (std::size_t i = 0; i < red.iznosi.size(); ++i)
    red.iznosi[i] = Money::fromVariant(polje(r, k.iznosi[i])).value_or(Money());
  return red;
}

std::vector<RedFajla> procitajSve(const Recordset& redovi, IznosiFajlaIOPPD& zbirovi) {
  std::vector<RedFajla> svi;
  svi.reserve(static_cast<std::size_t>(redovi.recordCount()));
  zbirovi = {};
  const KoloneFajla k(redovi);
  for (int i = 0; i < redovi.recordCount(); ++i) {
    svi.push_back(procitaj(RecordView(redovi, i), k));
    for (std::size_t p = 0; p < zbirovi.size(); ++p) zbirovi[p] += svi.back().iznosi[p];
  }
  return svi;
}

QString linija(const ZaglavljeFajlaIOPPD& z, const QString& vrsta, const QStringList& polja,
               const IznosiFajlaIOPPD& iznosi) {
  QStringList l{z.firmaPIB, z.godina, z.mesec, vrsta};
  l << polja;
  for (const Money& m : iznosi) l << iznos(m);
  return l.join(u',') + QStringLiteral("\r\n");
}

}  // namespace

bool JeExcelImeIOPPD(const QString& ime) { return ime.endsWith(QLatin1String("xls"), Qt::CaseSensitive); }

std::optional<QByteArray> TekstFajlaIOPPD(const Recordset& redovi, const ZaglavljeFajlaIOPPD& z, QString& greska) {
  IznosiFajlaIOPPD zbirovi;
  const std::vector<RedFajla> svi = procitajSve(redovi, zbirovi);
  ProveraPoljaCsv provera;
  for (const QString& t : {z.firmaPIB, z.godina, z.mesec})
    provera.proveri(QStringLiteral("Podaci firme \"%1\"").arg(t), t);
  for (std::size_t i = 0; i < svi.size(); ++i) {
    for (const QString* t : {&svi[i].pib, &svi[i].ime})
      provera.proveri(QStringLiteral("Red %1 (%2 %3)").arg(i + 1).arg(svi[i].pib, svi[i].ime), *t);
  }
  if (!provera.uredu()) {
    greska = provera.greska();
    return std::nullopt;
  }
  QString tekst;
  tekst.reserve(static_cast<qsizetype>(svi.size()) * 140 + 140);
  for (const RedFajla& r : svi)
    tekst += linija(z, QStringLiteral("D"), {r.pib, r.ime, r.osnov, r.od, r.doDatuma}, r.iznosi);
  tekst += linija(z, QStringLiteral("Z"), {QString(), QString(), QString(), QString(), QString()}, zbirovi);
  std::optional<QByteArray> bajtovi = uWindows1250(tekst);
  if (!bajtovi) greska = QStringLiteral("Tekst se ne može upisati u kodnoj strani 1250.");
  return bajtovi;
}

bool SnimiIOPPDFajl(const QString& putanja, const Recordset& redovi, const ZaglavljeFajlaIOPPD& z, QString& greska) {
  const std::optional<QByteArray> bajtovi = TekstFajlaIOPPD(redovi, z, greska);
  if (!bajtovi) return false;
  greska = SnimiCeoFajl(putanja, *bajtovi);
  return greska.isEmpty();
}

bool SnimiIOPPDExcel(const QString& putanja, const Recordset& redovi, const ZaglavljeFajlaIOPPD& z,
                     QString& greska) {
  IznosiFajlaIOPPD zbirovi;
  const std::vector<RedFajla> svi = procitajSve(redovi, zbirovi);
  if (static_cast<qint64>(svi.size()) + 1 > LXW_ROW_MAX) {
    greska = QStringLiteral("Obrazac ima više redova nego što list može da primi.");
    return false;
  }
  greska = izvoz::SnimiRadnuSvesku(putanja, [&](lxw_workbook* wb, lxw_worksheet* ws) {
    izvoz::ListRadneSveske list(wb, ws);
    lxw_format* f0 = list.formatBroja("0");
    lxw_format* f0000 = list.formatBroja("0000");
    lxw_format* f00 = list.formatBroja("00");
    auto tekst = [&list](lxw_row_t r, lxw_col_t k, const QString& t, lxw_format* f = nullptr) { list.tekst(r, k, t, f); };
    // Year and month are numbers with leading zeros shown; a text that is no
    // number stays text.
    auto broj = [&list](lxw_row_t r, lxw_col_t k, const QString& t, lxw_format* f) {
      bool ok = false;
      const double v = t.toDouble(&ok);
      if (ok) list.broj(r, k, v, f);
      else list.tekst(r, k, t, f);
    };
    auto iznosi = [&list](lxw_row_t r, const IznosiFajlaIOPPD& a) {
      for (std::size_t i = 0; i < a.size(); ++i)
        list.broj(r, static_cast<lxw_col_t>(9 + i), static_cast<double>(a[i].rounded(2).raw()) / 10000.0);
    };
    lxw_row_t red = 0;
    for (const RedFajla& r : svi) {
      tekst(red, 0, z.firmaPIB, f0);
      broj(red, 1, z.godina, f0000);
      broj(red, 2, z.mesec, f00);
      tekst(red, 3, QStringLiteral("D"));
      tekst(red, 4, r.pib, f0);
      tekst(red, 5, r.ime);
      tekst(red, 6, r.osnov);
      tekst(red, 7, r.od);
      tekst(red, 8, r.doDatuma);
      iznosi(red, r.iznosi);
      ++red;
    }
    tekst(red, 0, z.firmaPIB, f0);
    broj(red, 1, z.godina, nullptr);
    broj(red, 2, z.mesec, nullptr);
    tekst(red, 3, QStringLiteral("Z"));
    iznosi(red, zbirovi);
    return list.greska();
  });
  return greska.isEmpty();
}

}  // namespace orsek
