/*
 * Reads the recordset's current row into a NalogVirmana that no longer depends on the recordset,
 * and decides whether the order is marked for printing.
 */
#include "payments/NalogVirmana.h"

#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"

#include <QDateTime>

namespace orsek {

namespace {

QDate datum(const Recordset& rs, QStringView kolona) {
  return kaoDatum(rs.value(kolona)).value_or(QDate());
}

}  // namespace

// Unmarked needs an explicit no: a false, 0 or the text "False". NULL, empty text and any other
// value count as marked.
bool Obelezen(const QVariant& ok) {
  if (!ok.isValid() || ok.isNull()) return true;
  if (ok.metaType().id() == QMetaType::Bool) return ok.toBool();
  const QString tekst = ok.toString().trimmed();
  return !(tekst == u"0" || tekst.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

NalogVirmana NalogIzReda(const Recordset& rs) {
  NalogVirmana n;
  // A text column the recordset lacks reads as empty text.
  const auto t = [&](QStringView kolona) { return rs.hasField(kolona) ? rs.text(kolona) : QString(); };
  n.ok = Obelezen(rs.value(u"ok"));
  n.zr = t(u"zr");
  n.vfirma = t(u"vfirma");
  n.vfirma1 = t(u"vfirma1");
  n.sediste = t(u"sediste");
  n.mesto = t(u"mesto");
  n.sifra21 = t(u"sifra21");
  n.sifra22 = t(u"sifra22");
  n.sifra1 = t(u"sifra1");
  n.opis1 = t(u"opis1");
  n.opis2 = t(u"opis2");
  n.opis3 = t(u"opis3");
  n.ziro = t(u"ziro");
  n.naz1 = t(u"naz1");
  n.naz2 = t(u"naz2");
  n.mest1 = t(u"mest1");
  n.s_poziv1 = t(u"s_poziv1");
  n.s_poziv2 = t(u"s_poziv2");
  // A NULL amount leaves iznos without a value, which keeps it apart from 0.
  if (!rs.isNull(u"Iznos")) n.iznos = Money::fromVariant(rs.value(u"Iznos"));
  if (rs.hasField(u"DatValuta")) n.datValuta = datum(rs, u"DatValuta");
  n.datUp = datum(rs, u"dat_up");
  return n;
}

}  // namespace orsek
