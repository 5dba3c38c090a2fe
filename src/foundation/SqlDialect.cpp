#include "foundation/SqlDialect.h"
#include "foundation/FormatPrograma.h"

#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Globals.h"
#include "foundation/JednoCitanjeSeme.h"
#include "foundation/Recordset.h"
#include "foundation/SacuvaniDatum.h"
#include "foundation/SqlIdentifier.h"
#include "foundation/Statement.h"
#include "foundation/UpitiKataloga.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QTime>

#include <algorithm>
#include <limits>

namespace orsek {
namespace {

Connection* orWorking(Connection* konekcija) {
  return konekcija != nullptr ? konekcija : gKonekcija.get();
}

bool containsName(const QStringList& names, const QString& ime) {
  return names.contains(ime, Qt::CaseInsensitive);
}

// Whether the query with one bound name gives a row; nullopt when it fails.
std::optional<bool> rowFound(Connection& konekcija, const QString& sql, const QString& ime) {
  const auto result = konekcija.scalar(sql, {ime});
  if (!result) return std::nullopt;
  return result->isValid();
}

// True when the query with one bound name gives a row.
bool hasRow(Connection& konekcija, const QString& sql, const QString& ime) {
  return rowFound(konekcija, sql, ime).value_or(false);
}

// The types whose values must read as a number.
bool holdsNumber(int tip) {
  switch (tip) {
    case AdoTip::SmallInt:
    case AdoTip::Integer:
    case AdoTip::Single:
    case AdoTip::Double:
    case AdoTip::Currency:
    case AdoTip::Decimal:
    case AdoTip::TinyInt:
    case AdoTip::UnsignedTinyInt:
    case AdoTip::UnsignedSmallInt:
    case AdoTip::UnsignedInt:
    case AdoTip::BigInt:
    case AdoTip::UnsignedBigInt:
    case AdoTip::Numeric:
    case AdoTip::VarNumeric:
      return true;
    default:
      return false;
  }
}

bool isZeroTime(const QVariant& vrednost) {
  if (vrednost.metaType().id() == QMetaType::QTime) return vrednost.toTime() == QTime(0, 0);
  if (vrednost.metaType().id() != QMetaType::QString) return false;
  const QString text = vrednost.toString().trimmed();
  return text == QLatin1String("0:00:00") || text == QLatin1String("00:00:00");
}

}  // namespace

int adoTip(QMetaType type) {
  switch (type.id()) {
    case QMetaType::Short:
      return AdoTip::SmallInt;
    case QMetaType::Int:
      return AdoTip::Integer;
    case QMetaType::Float:
      return AdoTip::Single;
    case QMetaType::Double:
      return AdoTip::Double;
    case QMetaType::Bool:
      return AdoTip::Boolean;
    case QMetaType::Char:
    case QMetaType::SChar:
      return AdoTip::TinyInt;
    case QMetaType::UChar:
      return AdoTip::UnsignedTinyInt;
    case QMetaType::UShort:
      return AdoTip::UnsignedSmallInt;
    case QMetaType::UInt:
      return AdoTip::UnsignedInt;
    case QMetaType::LongLong:
      return AdoTip::BigInt;
    case QMetaType::ULongLong:
      return AdoTip::UnsignedBigInt;
    case QMetaType::QDate:
      return AdoTip::DBDate;
    case QMetaType::QTime:
      return AdoTip::DBTime;
    case QMetaType::QDateTime:
      return AdoTip::DBTimeStamp;
    case QMetaType::QByteArray:
      return AdoTip::LongVarBinary;
    case QMetaType::QUuid:
      return AdoTip::Guid;
    default:
      if (type == QMetaType::fromType<Money>()) return AdoTip::Currency;
      return AdoTip::VarWChar;
  }
}

bool JeTekstualnoPolje(int tip) {
  return tip == AdoTip::Char || tip == AdoTip::WChar || tip == AdoTip::VarChar || tip == AdoTip::VarWChar;
}

bool JeDatumskoPolje(int tip) {
  return tip == AdoTip::Date || tip == AdoTip::DBDate || tip == AdoTip::DBTimeStamp;
}

bool JeNumerickoPolje(int tip) {
  static constexpr int kNumeric[] = {
      AdoTip::SmallInt,  AdoTip::Integer,         AdoTip::Single,           AdoTip::Double,
      AdoTip::Currency,  AdoTip::Error,           AdoTip::Boolean,          AdoTip::Decimal,
      AdoTip::TinyInt,   AdoTip::UnsignedTinyInt, AdoTip::UnsignedSmallInt, AdoTip::UnsignedInt,
      AdoTip::BigInt,    AdoTip::UnsignedBigInt,  AdoTip::FileTime,         AdoTip::Guid,
      AdoTip::Binary,    AdoTip::Numeric,         AdoTip::Chapter,          AdoTip::VarNumeric,
      AdoTip::VarBinary, AdoTip::LongVarBinary};
  return std::find(std::begin(kNumeric), std::end(kNumeric), tip) != std::end(kNumeric);
}

bool PostojiProcedura(const QString& ime, Connection* konekcija) {
  Connection* c = orWorking(konekcija);
  if (c == nullptr || !c->isOpen() || c->kind() != DbKind::Server) return false;
  return hasRow(*c,
                QStringLiteral("SELECT 1 FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                               "WHERE n.nspname = ANY (current_schemas(false)) AND lower(p.proname) = lower(?)"),
                ime);
}

bool PostojiView(const QString& ime) {
  Connection* c = gKonekcija.get();
  if (c == nullptr || !c->isOpen()) return false;
  switch (c->kind()) {
    case DbKind::Embedded:
      return hasRow(*c, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'view' AND lower(name) = lower(?)"),
                    ime);
    case DbKind::Server:
      return hasRow(*c,
                    QStringLiteral("SELECT 1 FROM information_schema.views WHERE table_schema = ANY "
                                   "(current_schemas(false)) AND lower(table_name) = lower(?)"),
                    ime);
    case DbKind::Odbc:
      return containsName(c->database().tables(QSql::Views), ime);
  }
  return false;
}

bool PostojiTabela(const QString& ime, Connection* konekcija) {
  Connection* c = orWorking(konekcija);
  if (c == nullptr || !c->isOpen()) return false;
  return ProveraTabele(ime, c).value_or(false);
}

QString UpitTabelaServera() {
  // The relations the standard's view of tables lists (tables, views,
  // foreign and partitioned tables the user may touch), read from the
  // server's own catalogue, which answers at once where the view is
  // planned anew each time.
  return QStringLiteral(
      "SELECT lower(c.relname) FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = "
      "c.relnamespace WHERE n.nspname = ANY (current_schemas(false)) AND c.relkind IN ('r', 'v', 'f', 'p') AND "
      "(pg_has_role(c.relowner, 'USAGE') OR has_table_privilege(c.oid, 'SELECT, INSERT, UPDATE, DELETE, "
      "TRUNCATE, REFERENCES, TRIGGER') OR has_any_column_privilege(c.oid, 'SELECT, INSERT, UPDATE, REFERENCES'))");
}

namespace {

// The tables of the open connection `c` by the one rule of the probes: the
// names (lower case) of its tables, and on the server of its views too, as
// the older databases expect. With `imena`, only those names are looked for,
// in the same one reading.
std::optional<QStringList> procitajTabele(Connection* c, const QStringList* imena) {
  // The names looked for, bound in lower case, one mark each.
  QVariantList trazene;
  if (imena != nullptr)
    for (const QString& ime : *imena) trazene << ime.toLower();
  const QString znaci = QStringList(trazene.size(), QStringLiteral("?")).join(u',');
  QString upit;
  switch (c->kind()) {
    case DbKind::Embedded:
      upit = QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'table'");
      if (imena != nullptr) upit += QStringLiteral(" AND lower(name) IN (%1)").arg(znaci);
      break;
    case DbKind::Server:
      // The relations the standard's view of tables lists (tables, views,
      // foreign and partitioned tables the user may touch), read from the
      // server's own catalogue, which answers at once where the view is
      // planned anew each time.
      upit = UpitTabelaServera();
      if (imena != nullptr) upit += QStringLiteral(" AND lower(c.relname) IN (%1)").arg(znaci);
      break;
    case DbKind::Odbc: {
      QStringList nadjene;
      for (const QString& tabela : c->database().tables(QSql::Tables))
        if (imena == nullptr || imena->contains(tabela, Qt::CaseInsensitive)) nadjene << tabela.toLower();
      return nadjene;
    }
  }
  // One statement: a cursor would cost the server a transaction and a second
  // round trip for a list of a few dozen names.
  Statement s(*c, upit);
  if (!s.execute(trazene)) return std::nullopt;
  QStringList nadjene;
  while (s.next()) nadjene << s.value(0).toString();
  if (s.failed()) return std::nullopt;
  return nadjene;
}

// The tables of the database by the probes' rule (see procitajTabele). While
// a JednoCitanjeSeme lives the whole list is read once, and again when a name
// looked for is not in it: another station may have made the table since.
std::optional<QStringList> tabeleBaze(Connection* konekcija, const QStringList* imena = nullptr) {
  Connection* c = orWorking(konekcija);
  if (c == nullptr) return std::nullopt;
  // A session the server cut is opened again first; when it cannot be, its
  // errors say why (the server gone, the password no longer taken).
  if (!c->isOpen() && !c->restoreIfLost()) return std::nullopt;
  if (!c->isOpen()) {
    c->recordFailure(kProviderFailure, QStringLiteral("Baza podataka nije otvorena."));
    return std::nullopt;
  }
  const ProcitanaSema* procitana = procitanaSema(*c);
  if (procitana == nullptr) return procitajTabele(c, imena);
  if (!procitana->tabele || (imena != nullptr && !NedostajuceMedju(*imena, *procitana->tabele).isEmpty())) {
    std::optional<QStringList> sve = procitajTabele(c, nullptr);
    if (!sve) return std::nullopt;
    ProcitanaSema* sada = procitanaSema(*c);
    sada->tabele = std::move(*sve);
    procitana = sada;
  }
  if (imena == nullptr) return *procitana->tabele;
  QStringList nadjene;
  for (const QString& ime : *imena)
    if (procitana->tabele->contains(ime.toLower())) nadjene << ime.toLower();
  return nadjene;
}

}  // namespace

std::optional<bool> ProveraTabele(const QString& ime, Connection* konekcija) {
  const QStringList imena{ime};
  const std::optional<QStringList> nadjene = tabeleBaze(konekcija, &imena);
  if (!nadjene) return std::nullopt;
  return !nadjene->isEmpty();
}

std::optional<QStringList> TabeleBaze(Connection* konekcija) {
  return tabeleBaze(konekcija);
}

std::optional<QStringList> NedostajuceTabele(const QStringList& imena, Connection* konekcija) {
  if (imena.isEmpty()) return QStringList();
  const std::optional<QStringList> tabele = tabeleBaze(konekcija, &imena);
  if (!tabele) return std::nullopt;
  return NedostajuceMedju(imena, *tabele);
}

QStringList NedostajuceMedju(const QStringList& imena, const QStringList& tabele) {
  QStringList nedostaju;
  for (const QString& ime : imena)
    if (!tabele.contains(ime.toLower())) nedostaju << ime;
  return nedostaju;
}

bool PostojiPolje(const Recordset* rs, const QString& ime) {
  return rs != nullptr && rs->isOpen() && rs->hasField(ime);
}

namespace {

// The number written by `broj` digits at `od`, or -1 when one of them is no digit.
template <typename Znak>
int ciframa(const Znak* tekst, qsizetype od, int broj) {
  int vrednost = 0;
  for (qsizetype i = od; i < od + broj; ++i) {
    const auto c = static_cast<char16_t>(tekst[i]);
    if (c < u'0' || c > u'9') return -1;
    vrednost = vrednost * 10 + (c - u'0');
  }
  return vrednost;
}

// The day of a year, month and day of the Gregorian calendar as QDate(godina,
// mesec, dan) gives it, worked out here without Qt's calendar: the reading of
// every date of a large result goes through it. An invalid day for none (a
// month or day out of range, a February 29 of a common year, the year 0,
// which QDate has not).
QDate danKalendara(int godina, int mesec, int dan) {
  if (godina < 1 || mesec < 1 || mesec > 12 || dan < 1) return {};
  const bool prestupna = godina % 4 == 0 && (godina % 100 != 0 || godina % 400 == 0);
  static constexpr int kDana[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (dan > kDana[mesec - 1] + (mesec == 2 && prestupna ? 1 : 0)) return {};
  // The count of days from March of the year before, so that the leap day
  // falls at the end of a year.
  const int pomeraj = mesec <= 2 ? 1 : 0;
  const qint64 g = qint64{godina} + 4800 - pomeraj;
  const int m = mesec + 12 * pomeraj - 3;
  return QDate::fromJulianDay(dan + (153 * m + 2) / 5 + 365 * g + g / 4 - g / 100 + g / 400 - 32045);
}

template <typename Znak>
bool procitajDatum(const Znak* tekst, qsizetype duzina, QDate& datum, QTime& vreme) {
  const auto je = [tekst](qsizetype i, char16_t znak) { return static_cast<char16_t>(tekst[i]) == znak; };
  if ((duzina != 10 && duzina != 19) || !je(4, u'-') || !je(7, u'-')) return false;
  if (duzina == 19 && (!je(10, u' ') || !je(13, u':') || !je(16, u':'))) return false;
  const int godina = ciframa(tekst, 0, 4);
  const int mesec = ciframa(tekst, 5, 2);
  const int dan = ciframa(tekst, 8, 2);
  if (godina < 0 || mesec < 0 || dan < 0) return false;
  datum = danKalendara(godina, mesec, dan);
  if (!datum.isValid()) return false;
  if (duzina == 10) {
    vreme = QTime(0, 0);
    return true;
  }
  const int sat = ciframa(tekst, 11, 2);
  const int minut = ciframa(tekst, 14, 2);
  const int sekund = ciframa(tekst, 17, 2);
  if (sat < 0 || minut < 0 || sekund < 0) return false;
  // As QTime(sat, minut, sekund) makes it: invalid past 23:59:59.
  vreme = sat < 24 && minut < 60 && sekund < 60
              ? QTime::fromMSecsSinceStartOfDay(((sat * 60 + minut) * 60 + sekund) * 1000)
              : QTime();
  return true;
}

// A value that does not fit its parameter's type: logged for the program's
// maintainers (a caller handed the wrong value), and told to the caller.
bool neodgovarajuciParametar() {
  PrijaviGresku(QStringLiteral("ParamAdd"), 13, QStringLiteral("Neispravan parametar prosledjen komandi Type mismatch"),
                true, false, nullptr);
  return false;
}

}  // namespace

bool DatumProgramaUTekstu(QStringView tekst, QDate& datum, QTime& vreme) {
  return procitajDatum(tekst.utf16(), tekst.size(), datum, vreme);
}

bool DatumProgramaUTekstu(const char* tekst, qsizetype duzina, QDate& datum, QTime& vreme) {
  return procitajDatum(tekst, duzina, datum, vreme);
}

std::optional<QDate> kaoDatum(const QVariant& vrednost) {
  if (!vrednost.isValid() || vrednost.isNull()) return std::nullopt;
  switch (vrednost.metaType().id()) {
    case QMetaType::QDate: {
      const QDate d = vrednost.toDate();
      return d.isValid() ? std::optional(d) : std::nullopt;
    }
    case QMetaType::QDateTime: {
      const QDateTime dt = vrednost.toDateTime();
      return dt.isValid() ? std::optional(dt.date()) : std::nullopt;
    }
    case QMetaType::QString: {
      const std::optional<SacuvaniDatum> datum = SacuvaniDatum::procitaj(vrednost.toString());
      if (!datum || !datum->ceo()) return std::nullopt;
      return datum->dan();
    }
    default:
      return std::nullopt;
  }
}

QString FormatDatuma(QVariant& vrednost, const QString& format) {
  const auto datum = kaoDatum(vrednost);
  if (!datum) return {};
  vrednost = *datum;
  if (format.isEmpty()) return FormatPrograma::datum(*datum);
  return datum->toString(format);
}

QString DatumSql(const QVariant& vrednost, bool krajDana, int vrsta) {
  if (isZeroTime(vrednost)) return QStringLiteral("Null");
  const auto datum = kaoDatum(vrednost);
  if (!datum) return QStringLiteral("NULL");
  const QString dan = datum->toString(QStringLiteral("yyyy-MM-dd"));
  const QString vreme = krajDana ? QStringLiteral(" 23:59:59") : QStringLiteral(" 00:00:00");
  switch (vrsta == 0 ? gTipKonekcije : vrsta) {
    case static_cast<int>(DbKind::Embedded):
      return QLatin1Char('\'') + dan + vreme + QLatin1Char('\'');
    case static_cast<int>(DbKind::Odbc):
      return QStringLiteral("{d '") + dan + QStringLiteral("'}");
    case static_cast<int>(DbKind::Server):
      return QStringLiteral("TIMESTAMP '") + dan + vreme + QLatin1Char('\'');
    default:
      return {};
  }
}

QString BrojSql(const Money& iznos) {
  return iznos.isZero() ? QStringLiteral("0") : iznos.toSqlText();
}

Money UCurrency(const QVariant& vrednost, int decimala) {
  if (decimala <= 0) decimala = 2;
  decimala = std::min(decimala, Money::kDecimals);
  std::optional<Money> iznos;
  if (vrednost.metaType().id() == QMetaType::QString) {
    // Typed amounts may carry the regional decimal comma.
    iznos = Money::parse(vrednost.toString());
    if (!iznos) iznos = FormatPrograma::procitajIznos(vrednost.toString());
  } else {
    iznos = Money::fromVariant(vrednost);
  }
  return iznos ? iznos->rounded(decimala, Rounding::HalfEven) : Money();
}

bool ParamAdd(Statement& komanda, int tip, const std::optional<QVariant>& vrednost, const QString& ime, int velicina) {
  Q_UNUSED(ime);
  if (!vrednost) {
    komanda.addParameter(QVariant());
    return true;
  }
  QVariant v = *vrednost;
  const bool emptyText = v.metaType().id() == QMetaType::QString && v.toString().isEmpty();
  if (emptyText) {
    komanda.addParameter(tip == AdoTip::VarWChar ? QVariant(QStringLiteral(" ")) : QVariant());
    return true;
  }
  if (!v.isNull() && holdsNumber(tip)) {
    const auto broj = Money::fromVariant(v);
    if (!broj) {
      return neodgovarajuciParametar();
    }
    if (tip == AdoTip::Currency || tip == AdoTip::Decimal || tip == AdoTip::Numeric || tip == AdoTip::VarNumeric)
      v = QVariant::fromValue(*broj);
  } else if (!v.isNull() && JeDatumskoPolje(tip)) {
    const auto datum = kaoDatum(v);
    if (!datum) {
      return neodgovarajuciParametar();
    }
    if (v.metaType().id() == QMetaType::QString) v = *datum;
  } else if (velicina > 0 && v.metaType().id() == QMetaType::QString && v.toString().size() > velicina) {
    v = v.toString().left(velicina);
  }
  komanda.addParameter(v);
  return true;
}

void ParamClear(Statement& komanda) {
  komanda.clearParameters();
}

void ZatvoriRs(std::unique_ptr<Recordset>& rs) {
  if (rs) {
    if (rs->editMode() != EditMode::None) rs->cancelUpdate();
    rs->close();
  }
  rs.reset();
}

void ZatvoriKonekciju(std::unique_ptr<Connection>& konekcija) {
  if (konekcija) konekcija->close();
  konekcija.reset();
}

bool TraziUPolju(const QString& polje, Recordset& rs, const QString& tekst) {
  const int column = rs.fieldIndex(polje);
  if (column < 0 || !rs.isOpen()) return false;
  const int tip = adoTip(rs.fieldType(column));
  Recordset::Predicate match;
  if (JeTekstualnoPolje(tip)) {
    match = [column, tekst](const RecordView& row) {
      return row.value(column).toString().startsWith(tekst, Qt::CaseInsensitive);
    };
  } else if (JeDatumskoPolje(tip)) {
    const auto datum = kaoDatum(tekst);
    if (!datum) return false;
    match = [column, d = *datum](const RecordView& row) { return kaoDatum(row.value(column)) == d; };
  } else {
    QString normalized = tekst;
    normalized.replace(QLatin1Char(','), QLatin1Char('.'));
    const auto broj = Money::parse(normalized);
    if (!broj) return false;
    match = [column, b = *broj](const RecordView& row) { return Money::fromVariant(row.value(column)) == b; };
  }
  const Recordset::Bookmark mark = rs.bookmark();
  if (!rs.find(match)) {
    if (mark >= 0)
      rs.gotoBookmark(mark);
    else
      rs.moveFirst();
  }
  return false;
}

std::optional<QString> SledeciBroj(const QString& kolona, const QString& tabela) {
  Connection* c = gKonekcija.get();
  if (c == nullptr || !c->isOpen()) return std::nullopt;
  if (!isSqlIdentifier(tabela) || !isSqlIdentifier(kolona) ||
      !tableColumns(*c, tabela).contains(kolona, Qt::CaseInsensitive)) {
    c->recordFailure(kProviderFailure,
                     QStringLiteral("Nepoznata tabela ili kolona: ") + tabela + QLatin1Char('.') + kolona);
    return std::nullopt;
  }
  Recordset codes;
  if (!codes.open(*c, QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL").arg(kolona, tabela)))
    return std::nullopt;
  // Codes are text; the highest is the one of the highest number, not the last
  // in text order, so that "10000" follows "9999".
  quint64 highest = 0;
  qsizetype width = 0;
  bool any = false;
  for (codes.moveFirst(); !codes.eof(); codes.moveNext()) {
    const QString code = codes.value(0).toString().trimmed();
    qsizetype digits = 0;
    while (digits < code.size() && code[digits].isDigit() && code[digits].unicode() < 128) ++digits;
    bool read = true;
    const quint64 number = digits == 0 ? 0 : code.left(digits).toULongLong(&read);
    // A code beyond the counter's range would silently count as 0 and hand out a taken code.
    if (!read || number == std::numeric_limits<quint64>::max()) {
      c->recordFailure(kProviderFailure, QStringLiteral("Šifra je prevelika za sledeći broj: ") + tabela +
                                             QLatin1Char('.') + kolona + QStringLiteral(" = ") + code);
      return std::nullopt;
    }
    if (!any || number > highest || (number == highest && code.size() > width)) {
      highest = number;
      width = code.size();
      any = true;
    }
  }
  if (!any) return QStringLiteral("0001");
  return QString::number(highest + 1).rightJustified(width, QLatin1Char('0'));
}

}  // namespace orsek
