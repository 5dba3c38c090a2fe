#include "recap/IzlazRekapitulacije.h"

#include "foundation/Connection.h"
#include "foundation/PrekidRada.h"
#include "foundation/Statement.h"

#include <QStringList>

namespace orsek {

bool IzlazRekapitulacije::ucitaj(Connection& konekcija) {
  // One statement rather than a cursor's three round trips.
  Statement s(konekcija, QStringLiteral("SELECT Opstina, Doprinos, Stopa FROM Doprinosi ORDER BY Opstina, Doprinos"));
  if (!s.execute({})) return false;
  m_redovi.clear();
  while (s.next()) {
    RedDoprinosa r;
    r.opstina = s.value(0).toString();
    r.doprinos = s.value(1).toString();
    r.stopa = Money::fromVariant(s.value(2)).value_or(Money());
    m_redovi.push_back(r);
  }
  return true;
}

std::vector<RedDoprinosa*> IzlazRekapitulacije::grupa(const QString& opstina) {
  std::vector<RedDoprinosa*> g;
  for (RedDoprinosa& r : m_redovi)
    if (r.opstina == opstina) g.push_back(&r);
  return g;
}

RedRekapa& IzlazRekapitulacije::rekapGrupe(const QString& opstina) {
  for (RedRekapa& r : m_rekap)
    if (r.opstina == opstina) return r;
  RedRekapa r;
  r.opstina = opstina;
  m_rekap.push_back(r);
  return m_rekap.back();
}

bool IzlazRekapitulacije::upisi(Connection& konekcija, bool saRekapom) const {
  // Every row is reset, but a row already at 0 is not written again: a
  // month is recapitulated often, and each rewrite leaves a dead row behind.
  if (!konekcija.execute(
          QStringLiteral("UPDATE Doprinosi SET Iznos = 0, bOsnovica = 0, Obracunato = 0, Isplaceno = 0 WHERE NOT "
                         "COALESCE(Iznos = 0 AND bOsnovica = 0 AND Obracunato = 0 AND Isplaceno = 0, FALSE)")))
    return false;
  // The rows worked out go in one statement, the recapitulation's rows in
  // another: a statement per row would wait on the server for each.
  // The server types a value of a list by its first rows; the amounts are
  // said to be numbers there. SQLite's columns take them as numbers by
  // their own type.
  const QString iznos = konekcija.kind() == DbKind::Server ? QStringLiteral("CAST(? AS NUMERIC)") : QStringLiteral("?");
  const QString red = QStringLiteral("(%1, %1, %1, ?, ?)").arg(iznos);
  QStringList redovi;
  QVariantList vrednosti;
  for (const RedDoprinosa& r : m_redovi) {
    if (r.osnovica.isZero() && r.iznos.isZero() && !r.stopaPromenjena) continue;
    redovi << red;
    vrednosti << QVariant::fromValue(r.stopa) << QVariant::fromValue(r.osnovica) << QVariant::fromValue(r.iznos)
              << r.opstina << r.doprinos;
  }
  if (!redovi.isEmpty() &&
      !konekcija.execute(
          QStringLiteral("UPDATE Doprinosi SET Stopa = v.column1, bOsnovica = v.column2, Iznos = v.column3 "
                         "FROM (VALUES %1) AS v WHERE Doprinosi.Opstina = v.column4 AND "
                         "Doprinosi.Doprinos = v.column5")
              .arg(redovi.join(u", ")),
          vrednosti))
    return false;
  if (!saRekapom) return true;
  if (!konekcija.execute(QStringLiteral("DELETE FROM Rekap"))) return false;
  if (m_rekap.empty()) return true;
  redovi.clear();
  vrednosti.clear();
  for (const RedRekapa& r : m_rekap) {
    redovi << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, 0)");
    vrednosti << r.opstina << QVariant::fromValue(r.neto) << QVariant::fromValue(r.bruto)
              << QVariant::fromValue(r.porez) << QVariant::fromValue(r.doprinosi) << QVariant::fromValue(r.doprinosi2)
              << QVariant::fromValue(r.prirez) << QVariant::fromValue(r.sindikat);
  }
  return konekcija.execute(QStringLiteral("INSERT INTO Rekap (Opstina, Neto, Bruto, Porez, Doprinosi, Doprinosi2, "
                                          "Prirez, Sindikat, Osiguranje) VALUES %1")
                               .arg(redovi.join(u", ")),
                           vrednosti);
}

bool KoraciRekapitulacije::sledeci(const char* sta) {
  return m_prekid.korak(m_uradjeno++, m_ukupno,
                        QString::fromUtf8(kRekapitulacijaDoprinosa) + QStringLiteral(": ") + QString::fromUtf8(sta));
}

bool KoraciRekapitulacije::kraj() {
  return m_prekid.korak(m_ukupno, m_ukupno, QString());
}

}  // namespace orsek
