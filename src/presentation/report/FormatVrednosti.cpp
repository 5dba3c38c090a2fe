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

}  // namespace

QString formatirajVrednost(const QVariant& vrednost, const QString& format) {
  // A value without a format (every operand that an expression joins into
  // a text) is shown by one format read once, not read again for each.
  static const FormatPolja bezFormata;
  return format.isEmpty() ? bezFormata.tekst(vrednost) : FormatPolja(format).tekst(vrednost);
}

FormatPolja::FormatPolja(const QString& format) : m_obrazac(format.trimmed()) {
  if (m_obrazac.compare(u"Currency", Qt::CaseInsensitive) == 0)
    m_obrazac = QStringLiteral("#,##0.00");
  else if (m_obrazac.compare(u"Date", Qt::CaseInsensitive) == 0)
    m_obrazac = QStringLiteral("dd.MM.yyyy");
  if (m_obrazac.isEmpty()) return;
  if (!jeBrojcaniObrazac(m_obrazac)) {
    m_vrsta = Vrsta::Datum;
    m_danMesecGodina = m_obrazac == u"dd.MM.yyyy";
    m_zona = m_obrazac.contains(u't');
    return;
  }
  m_vrsta = Vrsta::Broj;
  const qsizetype tacka = m_obrazac.indexOf(u'.');
  const QString ceoDeo = tacka < 0 ? m_obrazac : m_obrazac.left(tacka);
  m_tacka = tacka >= 0;
  m_decimala = tacka < 0 ? 0 : static_cast<int>(m_obrazac.size() - tacka - 1);
  m_grupisi = ceoDeo.contains(u',');
  m_najmanjeCifara = static_cast<int>(ceoDeo.count(u'0'));
  m_neobavezne = static_cast<int>(m_obrazac.size() - 1 - std::max<qsizetype>(m_obrazac.lastIndexOf(u'0'), tacka));
}

QString FormatPolja::broj(const Money& iznos) const {
  QString tekst = FormatPrograma::iznos(iznos, std::min(m_decimala, Money::kDecimals), m_grupisi);
  if (m_najmanjeCifara > 1) {
    const bool minus = tekst.startsWith(u'-');
    if (minus) tekst.remove(0, 1);
    int cifre = 0;
    while (cifre < tekst.size() && tekst[cifre].isDigit()) ++cifre;
    if (!m_grupisi && cifre < m_najmanjeCifara) tekst.prepend(QString(m_najmanjeCifara - cifre, u'0'));
    if (minus) tekst.prepend(u'-');
  }
  // Decimals written as '#' ("0.##") print only when they are not zero, so a
  // rate shows as "13" or "0,5" rather than "13,00".
  if (m_tacka && m_neobavezne > 0) {
    for (int i = 0; i < m_neobavezne && tekst.endsWith(u'0'); ++i) tekst.chop(1);
    if (tekst.endsWith(FormatPrograma::kDecimalniZarez)) tekst.chop(1);
  }
  // A pattern without a leading '0' ("#.##") drops a lone zero before the decimals.
  if (m_najmanjeCifara == 0) {
    if (tekst == u"0")
      tekst.clear();
    else if (tekst.startsWith(QStringLiteral("0") + QChar(FormatPrograma::kDecimalniZarez)))
      tekst.remove(0, 1);
  }
  return tekst;
}

QString FormatPolja::ponoc(QDate dan) const {
  return m_danMesecGodina ? FormatPrograma::datum(dan) : QDateTime(dan, QTime(0, 0), Qt::UTC).toString(m_obrazac);
}

bool FormatPolja::tekstIznosa(const Money& iznos, QString& tekst) const {
  if (m_vrsta != Vrsta::Broj) return false;
  // One leading zero and no optional decimals ("0", "0.000", "#,##0.00"):
  // broj() leaves the amount's text as FormatPrograma writes it.
  if (m_najmanjeCifara == 1 && !(m_tacka && m_neobavezne > 0))
    FormatPrograma::iznos(iznos, std::min(m_decimala, Money::kDecimals), m_grupisi, tekst);
  else
    tekst = broj(iznos);
  return true;
}

QString FormatPolja::tekst(const QVariant& vrednost) const {
  if (!vrednost.isValid() || vrednost.isNull()) return {};
  switch (m_vrsta) {
    case Vrsta::Bez:
      if (vrednost.metaType().id() == QMetaType::QDate) return FormatPrograma::datum(vrednost.toDate());
      if (vrednost.metaType().id() == QMetaType::QDateTime) return FormatPrograma::datumVreme(vrednost.toDateTime());
      if (vrednost.metaType() == QMetaType::fromType<Money>())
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
    case Vrsta::Broj: {
      if (jeDatum(vrednost)) return vrednost.toString();
      const auto iznos = vrednost.metaType() == QMetaType::fromType<Money>()
                             ? std::optional<Money>(vrednost.value<Money>())
                             : Money::fromVariant(vrednost);
      if (!iznos) return vrednost.toString();
      return broj(*iznos);
    }
    case Vrsta::Datum:
      break;
  }
  if (vrednost.metaType().id() == QMetaType::QDateTime) {
    const QDateTime trenutak = vrednost.toDateTime();
    return m_danMesecGodina ? FormatPrograma::datum(trenutak.date()) : trenutak.toString(m_obrazac);
  }
  if (vrednost.metaType().id() == QMetaType::QString) {
    // A date kept as text keeps the time it names.
    const QString tekst = vrednost.toString();
    const std::optional<SacuvaniDatum> datum = SacuvaniDatum::procitaj(tekst);
    if (!datum || !datum->ceo()) return tekst;
    // A day alone ("2025-03-01", "01.03.2025") or at midnight shows as its
    // midnight, which no time zone moves: the zone is looked up only for a
    // text that names another time, or for a pattern that shows the zone.
    if ((tekst.trimmed().size() == 10 || datum->sat() == QTime(0, 0)) && !m_zona) return ponoc(datum->dan());
    const QDateTime dt = datum->trenutak();
    return (dt.isValid() ? dt : QDateTime(datum->dan(), QTime(0, 0))).toString(m_obrazac);
  }
  const auto datum = kaoDatum(vrednost);
  if (!datum) return vrednost.toString();
  return m_zona ? QDateTime(*datum, QTime(0, 0)).toString(m_obrazac) : ponoc(*datum);
}

}  // namespace orsek
