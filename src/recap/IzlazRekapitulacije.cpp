#include "recap/IzlazRekapitulacije.h"

#include "foundation/Connection.h"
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
  // Every row of Doprinosi gets its amounts in one statement, not a row at a
  // time: the rows worked out theirs, every other row 0 (Obracunato and
  // Isplaceno too). A row already as it should be is not written: a month
  // is recapitulated often, and each rewrite leaves a dead row behind.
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
  const QString nove =
      redovi.isEmpty()
          ? QStringLiteral(
                "SELECT Opstina, Doprinos, Stopa AS NovaStopa, 0 AS NovaOsnovica, 0 AS NoviIznos FROM Doprinosi")
          : QStringLiteral(
                "SELECT d.Opstina, d.Doprinos, COALESCE(v.column1, d.Stopa) AS NovaStopa, COALESCE(v.column2, 0) "
                "AS NovaOsnovica, COALESCE(v.column3, 0) AS NoviIznos FROM Doprinosi d LEFT JOIN (VALUES %1) v "
                "ON v.column4 = d.Opstina AND v.column5 = d.Doprinos")
                .arg(redovi.join(u", "));
  if (!konekcija.execute(
          QStringLiteral(
              "UPDATE Doprinosi SET Stopa = n.NovaStopa, bOsnovica = n.NovaOsnovica, Iznos = n.NoviIznos, "
              "Obracunato = 0, Isplaceno = 0 FROM (%1) n WHERE Doprinosi.Opstina = n.Opstina AND "
              "Doprinosi.Doprinos = n.Doprinos AND NOT COALESCE(Doprinosi.Stopa = n.NovaStopa AND "
              "Doprinosi.bOsnovica = n.NovaOsnovica AND Doprinosi.Iznos = n.NoviIznos AND Doprinosi.Obracunato = 0 "
              "AND Doprinosi.Isplaceno = 0, FALSE)")
              .arg(nove),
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

}  // namespace orsek
