#include "recap/IzvodiObracuna.h"

#include "database/PraznaBaza.h"
#include "foundation/Connection.h"
#include "foundation/Money.h"
#include "foundation/PrekidRada.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqliteFunkcije.h"
#include "recap/CitanjePoIndeksu.h"

#include <QCryptographicHash>

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <memory>

namespace orsek {
namespace {

const QString kTabela = QStringLiteral("IzvodiObracuna");
const QString kOpis = QStringLiteral("Otisak linija obračuna");

/// What begins a digest made the way OtisakLinija makes it. A digest without
/// it was recorded by an earlier version of the program, which took every
/// value through the program's own reader: it is compared with a digest made
/// that way, slower but of the same meaning, so that an update of the
/// program alone never makes what was made look out of date.
const QString kOznaka = QStringLiteral("2:");
/// The hex digits that follow the mark: the column holds 64 characters.
constexpr int kCifara = 62;

QString ime(Izvod izvod) {
  return izvod == Izvod::IOPPD ? QStringLiteral("IOPPD") : QStringLiteral("Virmani");
}

QString oznacen(const QByteArray& hex) {
  return kOznaka + QString::fromLatin1(hex.left(kCifara));
}

/// A value as the earlier digest took it: an amount by its four decimals,
/// so that 150, 150.0 and "150.0000" of one column are one amount; text as
/// it is.
QByteArray vrednost(const QVariant& v) {
  if (v.isNull()) return QByteArrayLiteral("\x01");
  if (v.metaType() != QMetaType::fromType<QString>() && v.metaType() != QMetaType::fromType<QByteArray>()) {
    if (const std::optional<Money> m = Money::fromVariant(v)) return QByteArray::number(m->raw());
  }
  return v.toString().toUtf8();
}

/// The digest as the earlier version made it (see kOznaka), every line read
/// through a Recordset.
std::optional<QString> raniji(Connection& konekcija, int broj) {
  QCryptographicHash otisak(QCryptographicHash::Sha256);
  Recordset rs;
  // The run's lines in their key's order, through the key.
  if (!CitajPoIndeksu(konekcija, [&] {
        return rs.open(konekcija, QStringLiteral("SELECT * FROM Obracun WHERE Broj = ? ORDER BY Radnik"), {broj});
      }))
    return std::nullopt;
  for (; !rs.eof(); rs.moveNext()) {
    for (int c = 0; c < rs.fieldCount(); ++c) {
      otisak.addData(vrednost(rs.value(c)));
      otisak.addData(QByteArrayView("\x1f", 1));
    }
    otisak.addData(QByteArrayView("\x1e", 1));
  }
  return QString::fromLatin1(otisak.result().toHex());
}

/// The digest of an embedded file's lines, read by SQLite's own statement:
/// the values are digested as SQLite holds them, without a QVariant or a
/// Money made of each. An amount column turns 150, 150.0 and "150.0000" into
/// the whole number 150 as it stores them; a fraction stored as a real
/// number is taken by its four decimals, as the program reads it.
class OtisakSqlite {
 public:
  void vrednost(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
      case SQLITE_NULL:
        dodaj("\x01", 1);
        return;
      case SQLITE_INTEGER: {
        std::int64_t raw = 0;
        const std::int64_t n = sqlite3_value_int64(v);
        broj(__builtin_mul_overflow(n, Money::kScale, &raw) ? n : raw, 'i');
        return;
      }
      case SQLITE_FLOAT:
        if (const std::optional<Money> m = Money::fromDouble(sqlite3_value_double(v))) {
          broj(m->raw(), 'i');
          return;
        }
        break;
      default:
        break;
    }
    // Text (and the bytes of anything else) as it is, after its length.
    const auto* podaci = static_cast<const char*>(sqlite3_value_blob(v));
    const int duzina = sqlite3_value_bytes(v);
    broj(duzina, 't');
    dodaj(podaci, duzina);
  }
  void krajLinije() { dodaj("\x1e", 1); }
  QByteArray hex() {
    isprazni();
    return m_otisak.result().toHex();
  }

 private:
  void broj(std::int64_t n, char vrsta) {
    char tekst[24];
    tekst[0] = vrsta;
    char* kraj = std::to_chars(tekst + 1, tekst + sizeof tekst - 1, n).ptr;
    *kraj++ = '\x1f';
    dodaj(tekst, kraj - tekst);
  }
  // The values are gathered and digested a block at a time: the digest's
  // own call for each of millions of values would cost more than the values.
  void dodaj(const char* podaci, qsizetype duzina) {
    m_blok.append(podaci, duzina);
    if (m_blok.size() >= kBlok) isprazni();
  }
  void isprazni() {
    m_otisak.addData(m_blok);
    m_blok.clear();
  }

  static constexpr qsizetype kBlok = 1 << 16;
  QCryptographicHash m_otisak{QCryptographicHash::Blake2b_256};
  QByteArray m_blok = [] {
    QByteArray b;
    b.reserve(kBlok + 64);
    return b;
  }();
};

std::optional<QString> otisakSqlite(Connection& konekcija, sqlite3* baza, int broj, PrekidRada* prekid, int ukupno,
                                    int uDelu) {
  if (!konekcija.writeKeptRows()) return std::nullopt;
  sqlite3_stmt* s = nullptr;
  const auto neuspeh = [&]() -> std::optional<QString> {
    konekcija.recordFailure(sqlite3_extended_errcode(baza), QString::fromUtf8(sqlite3_errmsg(baza)));
    return std::nullopt;
  };
  if (sqlite3_prepare_v2(baza, "SELECT * FROM Obracun WHERE Broj = ?1 ORDER BY Radnik", -1, &s, nullptr) != SQLITE_OK)
    return neuspeh();
  const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> upit(s, sqlite3_finalize);
  sqlite3_bind_int(s, 1, broj);
  const int kolona = sqlite3_column_count(s);
  OtisakSqlite otisak;
  int procitano = 0;
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    for (int c = 0; c < kolona; ++c) otisak.vrednost(sqlite3_column_value(s, c));
    otisak.krajLinije();
    if (++procitano % uDelu == 0 && prekid != nullptr && prekid->korak(procitano, ukupno, kOpis)) return std::nullopt;
  }
  if (rc != SQLITE_DONE) return neuspeh();
  return oznacen(otisak.hex());
}

/// A column of the server's lines as the digest takes its text: amounts by
/// their four decimals and times in one form whatever the session's
/// settings, so that one value always gives one text. A column of four
/// decimals (the server's `typmod` of numeric(p,4)) and a whole number have
/// one text for each value already.
QString izrazServera(const QString& kolona, const QString& kategorija, const QString& tip, int typmod) {
  const QString k = u'"' + QString(kolona).replace(u'"', QStringLiteral("\"\"")) + u'"';
  const bool cetiriDecimale = tip == u"numeric" && typmod >= 4 && ((typmod - 4) & 0xffff) == 4;
  const bool ceo = tip == u"int2" || tip == u"int4" || tip == u"int8";
  if (kategorija == u"N" && !cetiriDecimale && !ceo) return QStringLiteral("round(%1::numeric, 4)").arg(k);
  if (tip == u"timestamp" || tip == u"date") return QStringLiteral("to_char(%1, 'YYYY-MM-DD HH24:MI:SS.US')").arg(k);
  if (tip == u"timestamptz") return QStringLiteral("to_char(%1 AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS.US')").arg(k);
  return k;
}

/// The digest of the server's lines: the server digests the text of each
/// line, and the digests of the lines, in the order of their employees, are
/// digested here as they come, `uDelu` lines a statement, each part after
/// the last employee of the one before. Any size of part gives one digest.
std::optional<QString> otisakServera(Connection& konekcija, int broj, PrekidRada* prekid, int ukupno, int uDelu) {
  Recordset kolone;
  if (!kolone.open(konekcija,
                   QStringLiteral("SELECT a.attname, t.typcategory, t.typname, a.atttypmod FROM pg_attribute a "
                                  "JOIN pg_type t ON t.oid = a.atttypid "
                                  "WHERE a.attrelid = to_regclass('obracun') AND a.attnum > 0 "
                                  "AND NOT a.attisdropped ORDER BY a.attnum")))
    return std::nullopt;
  QStringList izrazi;
  for (; !kolone.eof(); kolone.moveNext())
    izrazi << izrazServera(kolone.value(0).toString(), kolone.value(1).toString(), kolone.value(2).toString(),
                           kolone.value(3).toInt());
  // The part is taken first and only its lines are digested: a plan that
  // sorts the run's later lines to find the part does not digest them all.
  const QString upit = QStringLiteral(
                           "SELECT coalesce(string_agg(md5(ROW(%1)::text), '' ORDER BY Radnik), ''), max(Radnik), "
                           "count(*) FROM (SELECT * FROM Obracun WHERE Broj = ?%2 ORDER BY Radnik LIMIT %3) d")
                           .arg(izrazi.join(QStringLiteral(", ")));
  QCryptographicHash otisak(QCryptographicHash::Sha256);
  QVariant poslednji;
  bool prekinut = false;
  // Every part through the key: a company's closed months would otherwise
  // make the server read them all to find one run's part.
  const bool procitano = CitajPoIndeksu(konekcija, [&] {
    for (int procitanih = 0;;) {
      Recordset rs;
      QVariantList parametri{broj};
      if (poslednji.isValid()) parametri << poslednji;
      if (!rs.open(konekcija, upit.arg(poslednji.isValid() ? QStringLiteral(" AND Radnik > ?") : QString()).arg(uDelu),
                   parametri))
        return false;
      otisak.addData(rs.value(0).toString().toLatin1());
      poslednji = rs.value(1);
      const int redova = rs.value(2).toInt();
      procitanih += redova;
      if (redova < uDelu) return true;
      if (prekid != nullptr && prekid->korak(procitanih, ukupno, kOpis)) {
        prekinut = true;
        return true;
      }
    }
  });
  if (!procitano || prekinut) return std::nullopt;
  return oznacen(otisak.result().toHex());
}

/// Whether the table of what was made can be read: a database the program
/// has not opened since it came may not have it yet.
bool imaTabelu(Connection& k) {
  return PostojiTabela(kTabela, &k);
}

/// 1 when run `broj` has a row of the report, else invalid; nullopt on a
/// failure. The row is looked for through the run's index: read from the
/// table's start, the run's rows lie after every month before it.
std::optional<QVariant> prviRedIzvestaja(Connection& k, int broj) {
  std::optional<QVariant> ima;
  if (!CitajPoIndeksu(k, [&] {
        ima = k.scalar(QStringLiteral("SELECT 1 FROM IOPPD WHERE Broj = ? LIMIT 1"), {broj});
        return ima.has_value();
      }))
    return std::nullopt;
  return ima;
}

}  // namespace

std::optional<QString> OtisakLinija(Connection& konekcija, int broj, PrekidRada* prekid, int redovaUDelu) {
  const int uDelu = std::max(1, redovaUDelu);
  int ukupno = 0;
  if (prekid != nullptr) {
    std::optional<QVariant> n;
    if (!CitajPoIndeksu(konekcija, [&] {
          n = konekcija.scalar(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = ?"), {broj});
          return n.has_value();
        }))
      return std::nullopt;
    ukupno = n->toInt();
    if (prekid->korak(0, ukupno, kOpis)) return std::nullopt;
  }
  if (sqlite3* baza = sqliteHandle(konekcija.database()))
    return otisakSqlite(konekcija, baza, broj, prekid, ukupno, uDelu);
  if (konekcija.kind() == DbKind::Server) return otisakServera(konekcija, broj, prekid, ukupno, uDelu);
  // Another source of data has no way of its own: the earlier one serves.
  return raniji(konekcija, broj);
}

bool ZapamtiIzvod(Connection& konekcija, int broj, Izvod izvod, const QString& nacin, PrekidRada* prekid) {
  if (!NapraviNedostajuceTabele(konekcija, {kTabela})) return false;
  const std::optional<QString> otisak = OtisakLinija(konekcija, broj, prekid);
  if (!otisak) return false;
  // The orders table holds the orders of the run they were last made for.
  const QString drugi =
      izvod == Izvod::Virmani ? QStringLiteral("Izvod = ?") : QStringLiteral("Izvod = ? AND Broj = ?");
  QVariantList parametri{ime(izvod)};
  if (izvod != Izvod::Virmani) parametri << broj;
  return konekcija.execute(QStringLiteral("DELETE FROM IzvodiObracuna WHERE ") + drugi, parametri) &&
         konekcija.execute(
             QStringLiteral("INSERT INTO IzvodiObracuna (Broj, Izvod, Otisak, Nacin) VALUES (?, ?, ?, ?)"),
             {broj, ime(izvod), *otisak, nacin});
}

bool ZaboraviIzvode(Connection& konekcija, int broj) {
  return !imaTabelu(konekcija) ||
         konekcija.execute(QStringLiteral("DELETE FROM IzvodiObracuna WHERE Broj = ?"), {broj});
}

std::optional<ZastareliIzvodi> ZastareliIzvodiObracuna(Connection& konekcija, int broj, PrekidRada* prekid,
                                                       std::optional<Izvod> samo) {
  ZastareliIzvodi z;
  if (!imaTabelu(konekcija)) return z;
  // Asked of one of them, the lines are read only when it was recorded.
  QVariantList parametri{broj};
  if (samo) parametri << ime(*samo);
  Recordset rs;
  if (!rs.open(konekcija,
               QStringLiteral("SELECT Izvod, Otisak, Nacin FROM IzvodiObracuna WHERE Broj = ?") +
                   (samo ? QStringLiteral(" AND Izvod = ?") : QString()),
               parametri))
    return std::nullopt;
  if (rs.eof()) return z;
  // Each way of the digest is taken once, and only when a record asks for it.
  std::optional<QString> sada;
  std::optional<QString> ranije;
  for (; !rs.eof(); rs.moveNext()) {
    const QString zapamcen = rs.text(u"Otisak").trimmed();
    std::optional<QString>& otisak = zapamcen.startsWith(kOznaka) ? sada : ranije;
    if (!otisak) otisak = &otisak == &sada ? OtisakLinija(konekcija, broj, prekid) : raniji(konekcija, broj);
    if (!otisak) return std::nullopt;
    if (zapamcen == *otisak) continue;
    const bool ioppd = rs.text(u"Izvod") == ime(Izvod::IOPPD);
    // A record counts only while what it records is there: the month's
    // report may have been deleted since, or the orders emptied.
    const std::optional<QVariant> ima =
        ioppd ? prviRedIzvestaja(konekcija, broj) : konekcija.scalar(QStringLiteral("SELECT 1 FROM Virman LIMIT 1"));
    if (!ima) return std::nullopt;
    if (!ima->isValid()) continue;
    if (ioppd) {
      z.ioppd = true;
    } else {
      z.virmani = true;
      z.nacinVirmana = rs.text(u"Nacin").trimmed();
    }
  }
  return z;
}

}  // namespace orsek
