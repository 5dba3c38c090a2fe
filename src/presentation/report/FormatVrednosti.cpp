#include "presentation/report/FormatVrednosti.h"

#include "foundation/FormatPrograma.h"
#include "foundation/Money.h"
#include "foundation/SacuvaniDatum.h"
#include "foundation/SqlDialect.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>

namespace orsek {

QLocale lokalIzvestaja() {
  return FormatPrograma::lokal();
}

namespace {

bool jeBrojcaniObrazac(const QString& format) {
  if (format.isEmpty()) return false;
  for (const QChar c : format) {
    if (c != u'#' && c != u'0' && c != u',' && c != u'.') return false;
  }
  return format.contains(u'0') || format.contains(u'#');
}

bool jeDatum(const QVariant& v) {
  const int tip = v.metaType().id();
  return tip == QMetaType::QDate || tip == QMetaType::QDateTime;
}

QString brojPoObrascu(const Money& iznos, const QString& format) {
  const int tacka = format.indexOf(u'.');
  const QString ceoDeo = tacka < 0 ? format : format.left(tacka);
  const int decimala = tacka < 0 ? 0 : static_cast<int>(format.size() - tacka - 1);
  const bool grupisi = ceoDeo.contains(u',');
  const int najmanjeCifara = static_cast<int>(ceoDeo.count(u'0'));
  QString tekst = FormatPrograma::iznos(iznos, std::min(decimala, Money::kDecimals), grupisi);
  if (najmanjeCifara > 1) {
    const bool minus = tekst.startsWith(u'-');
    if (minus) tekst.remove(0, 1);
    int cifre = 0;
    while (cifre < tekst.size() && tekst[cifre].isDigit()) ++cifre;
    if (!grupisi && cifre < najmanjeCifara) tekst.prepend(QString(najmanjeCifara - cifre, u'0'));
    if (minus) tekst.prepend(u'-');
  }
  // Decimals written as '#' ("0.##") print only when they are not zero, so a
  // rate shows as "13" or "0,5" rather than "13,00".
  const int neobavezne = static_cast<int>(format.size() - 1 - std::max<qsizetype>(format.lastIndexOf(u'0'), tacka));
  if (tacka >= 0 && neobavezne > 0) {
    for (int i = 0; i < neobavezne && tekst.endsWith(u'0'); ++i) tekst.chop(1);
    if (tekst.endsWith(FormatPrograma::kDecimalniZarez)) tekst.chop(1);
  }
  // A pattern without a leading '0' ("#.##") drops a lone zero before the decimals.
  if (najmanjeCifara == 0) {
    if (tekst == u"0")
      tekst.clear();
    else if (tekst.startsWith(QStringLiteral("0") + QChar(FormatPrograma::kDecimalniZarez)))
      tekst.remove(0, 1);
  }
  return tekst;
}

}  // namespace

QString formatirajVrednost(const QVariant& vrednost, const QString& format) {
  if (!vrednost.isValid() || vrednost.isNull()) return {};
  QString obrazac = format.trimmed();
  if (obrazac.compare(u"Currency", Qt::CaseInsensitive) == 0)
    obrazac = QStringLiteral("#,##0.00");
  else if (obrazac.compare(u"Date", Qt::CaseInsensitive) == 0)
    obrazac = QStringLiteral("dd.MM.yyyy");

  if (obrazac.isEmpty()) {
    if (vrednost.metaType().id() == QMetaType::QDate) return FormatPrograma::datum(vrednost.toDate());
    if (vrednost.metaType().id() == QMetaType::QDateTime) return FormatPrograma::datumVreme(vrednost.toDateTime());
    if (vrednost.canConvert<Money>() && vrednost.metaType() == QMetaType::fromType<Money>())
      return FormatPrograma::iznos(vrednost.value<Money>(), 2, false);
    if (vrednost.metaType().id() == QMetaType::Double) {
      const auto iznos = Money::fromVariant(vrednost);
      if (iznos) {
        QString t = FormatPrograma::iznos(*iznos, Money::kDecimals, false);
        while (t.endsWith(u'0')) t.chop(1);
        if (t.endsWith(FormatPrograma::kDecimalniZarez)) t.chop(1);
        return t;
      }
    }
    if (vrednost.metaType().id() == QMetaType::Bool) return FormatPrograma::daNe(vrednost.toBool());
    return vrednost.toString();
  }

  if (jeBrojcaniObrazac(obrazac)) {
    if (jeDatum(vrednost)) return vrednost.toString();
    const auto iznos = vrednost.metaType() == QMetaType::fromType<Money>()
                           ? std::optional<Money>(vrednost.value<Money>())
                           : Money::fromVariant(vrednost);
    if (!iznos) return vrednost.toString();
    return brojPoObrascu(*iznos, obrazac);
  }

  // A date pattern.
  if (vrednost.metaType().id() == QMetaType::QDateTime) return vrednost.toDateTime().toString(obrazac);
  if (vrednost.metaType().id() == QMetaType::QString) {
    // A date kept as text keeps the time it names.
    const QString tekst = vrednost.toString();
    const std::optional<SacuvaniDatum> datum = SacuvaniDatum::procitaj(tekst);
    if (!datum || !datum->ceo()) return tekst;
    // A day alone ("2025-03-01", "01.03.2025") shows as its midnight, which
    // no time zone moves: the zone is looked up only for a text that names
    // a time, or for a pattern that shows the zone.
    if (tekst.trimmed().size() == 10 && !obrazac.contains(u't'))
      return QDateTime(datum->dan(), QTime(0, 0), Qt::UTC).toString(obrazac);
    const QDateTime dt = datum->trenutak();
    return (dt.isValid() ? dt : QDateTime(datum->dan(), QTime(0, 0))).toString(obrazac);
  }
  const auto datum = kaoDatum(vrednost);
  if (!datum) return vrednost.toString();
  return QDateTime(*datum, QTime(0, 0)).toString(obrazac);
}

}  // namespace orsek
