#include "foundation/SacuvaniDatum.h"

#include "foundation/FormatPrograma.h"
#include "foundation/SqlDialect.h"

#include <utility>

namespace orsek {

namespace {

// The clock after an ISO day, as SQLite's text of a moment holds it: midnight
// when the text names no time, invalid when what follows is no "HH:mm:ss".
QTime satIzaDana(const QString& tekst) {
  if (tekst.size() <= 11) return QTime(0, 0);
  return QTime::fromString(tekst.mid(11, 8), QStringLiteral("HH:mm:ss"));
}

}  // namespace

std::optional<SacuvaniDatum> SacuvaniDatum::procitaj(QStringView ulaz) {
  // The text as given is kept for the moment, which the driver reads as it comes.
  QString izvorni = ulaz.toString();
  const QString tekst = izvorni.trimmed();
  if (tekst.isEmpty()) return std::nullopt;
  // The form the program stores, read without the general parser.
  QDate dan;
  QTime sat;
  if (DatumProgramaUTekstu(tekst, dan, sat))
    return SacuvaniDatum(std::move(izvorni), dan, sat, sat.isValid() ? Oblik::CeoIso : Oblik::DanIsoNaPocetku);
  // The day and the time are read apart: read together they make a local
  // time, and one that falls into a daylight-saving gap (02:30 on the last
  // Sunday of March, or midnight where the clocks jump then) is no time at
  // all, although its day is a good one.
  struct Form {
    QString date;
    QChar separator;
    QString time;  // empty for a date alone
    Oblik oblik;
  };
  static const Form kForms[] = {
      {QStringLiteral("yyyy-MM-dd"), u' ', QStringLiteral("HH:mm:ss"), Oblik::CeoIso},
      {QStringLiteral("yyyy-MM-dd"), u'T', QStringLiteral("HH:mm:ss"), Oblik::CeoIso},
      {QStringLiteral("yyyy-MM-dd"), u' ', QString(), Oblik::CeoIso},
      {QStringLiteral("yyyy-MM-dd"), u' ', QStringLiteral("HH:mm:ss.zzz"), Oblik::CeoIso},
      {QStringLiteral("d.M.yyyy"), u' ', QString(), Oblik::Regionalni},
      {QStringLiteral("d.M.yyyy."), u' ', QString(), Oblik::Regionalni},
  };
  for (const Form& form : kForms) {
    QString day = tekst;
    if (!form.time.isEmpty()) {
      const qsizetype at = tekst.indexOf(form.separator);
      if (at < 0 || !QTime::fromString(tekst.mid(at + 1), form.time).isValid()) continue;
      day = tekst.left(at);
    }
    dan = QDate::fromString(day, form.date);
    if (!dan.isValid()) continue;
    sat = form.oblik == Oblik::CeoIso ? satIzaDana(tekst) : QTime(0, 0);
    return SacuvaniDatum(std::move(izvorni), dan, sat, form.oblik);
  }
  const QDate isoDan = QDate::fromString(tekst.left(10), Qt::ISODate);
  // A typed day as the program reads one, the closing point allowed.
  if (const std::optional<QDate> napisan = FormatPrograma::procitajDatum(tekst)) {
    const bool iso = isoDan.isValid();
    sat = iso ? satIzaDana(tekst) : QTime(0, 0);
    return SacuvaniDatum(std::move(izvorni), *napisan, sat, iso ? Oblik::CeoIso : Oblik::Regionalni);
  }
  if (!isoDan.isValid()) return std::nullopt;
  sat = satIzaDana(tekst);
  return SacuvaniDatum(std::move(izvorni), isoDan, sat, Oblik::DanIsoNaPocetku);
}

QDateTime SacuvaniDatum::trenutak() const {
  if (m_izvorni.size() < 10) return {};
  // A zone of whole hours ("+01") is read with its minutes, and a moment in
  // a zone given as the local date and time it is.
  QString tekst = m_izvorni;
  const QChar znak = tekst[tekst.size() - 3];
  if (znak == u'-' || znak == u'+') tekst += QLatin1String(":00");
  return QDateTime::fromString(tekst, Qt::ISODate).toLocalTime();
}

}  // namespace orsek
