#include "recap/IzvodiObracuna.h"

#include "database/PraznaBaza.h"
#include "foundation/Connection.h"
#include "foundation/Money.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "recap/CitanjePoIndeksu.h"

#include <QCryptographicHash>

namespace orsek {
namespace {

const QString kTabela = QStringLiteral("IzvodiObracuna");

QString ime(Izvod izvod) {
  return izvod == Izvod::IOPPD ? QStringLiteral("IOPPD") : QStringLiteral("Virmani");
}

/// A value as the digest takes it: an amount by its four decimals, so that
/// 150, 150.0 and "150.0000" of one column are one amount; text as it is.
QByteArray vrednost(const QVariant& v) {
  if (v.isNull()) return QByteArrayLiteral("\x01");
  if (v.metaType() != QMetaType::fromType<QString>() && v.metaType() != QMetaType::fromType<QByteArray>()) {
    if (const std::optional<Money> m = Money::fromVariant(v)) return QByteArray::number(m->raw());
  }
  return v.toString().toUtf8();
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

std::optional<QString> OtisakLinija(Connection& konekcija, int broj) {
  Recordset rs;
  // The run's lines in their key's order, through the key.
  if (!CitajPoIndeksu(konekcija, [&] {
        return rs.open(konekcija, QStringLiteral("SELECT * FROM Obracun WHERE Broj = ? ORDER BY Radnik"), {broj});
      }))
    return std::nullopt;
  QCryptographicHash otisak(QCryptographicHash::Sha256);
  for (; !rs.eof(); rs.moveNext()) {
    for (int c = 0; c < rs.fieldCount(); ++c) {
      otisak.addData(vrednost(rs.value(c)));
      otisak.addData(QByteArrayView("\x1f", 1));
    }
    otisak.addData(QByteArrayView("\x1e", 1));
  }
  return QString::fromLatin1(otisak.result().toHex());
}

bool ZapamtiIzvod(Connection& konekcija, int broj, Izvod izvod, const QString& nacin) {
  if (!NapraviNedostajuceTabele(konekcija, {kTabela})) return false;
  const std::optional<QString> otisak = OtisakLinija(konekcija, broj);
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

std::optional<ZastareliIzvodi> ZastareliIzvodiObracuna(Connection& konekcija, int broj) {
  ZastareliIzvodi z;
  if (!imaTabelu(konekcija)) return z;
  Recordset rs;
  if (!rs.open(konekcija, QStringLiteral("SELECT Izvod, Otisak, Nacin FROM IzvodiObracuna WHERE Broj = ?"), {broj}))
    return std::nullopt;
  if (rs.eof()) return z;
  const std::optional<QString> sada = OtisakLinija(konekcija, broj);
  if (!sada) return std::nullopt;
  for (; !rs.eof(); rs.moveNext()) {
    if (rs.text(u"Otisak") == *sada) continue;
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
