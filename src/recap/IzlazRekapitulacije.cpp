#include "recap/IzlazRekapitulacije.h"

#include "foundation/Connection.h"
#include "foundation/Recordset.h"
#include "foundation/Statement.h"

namespace orsek {

bool IzlazRekapitulacije::ucitaj(Connection& konekcija) {
  Recordset rs;
  if (!rs.open(konekcija, QStringLiteral("SELECT Opstina, Doprinos, Stopa FROM Doprinosi ORDER BY Opstina, Doprinos")))
    return false;
  m_redovi.clear();
  m_redovi.reserve(static_cast<size_t>(rs.recordCount()));
  for (; !rs.eof(); rs.moveNext()) {
    RedDoprinosa r;
    r.opstina = rs.text(u"Opstina");
    r.doprinos = rs.text(u"Doprinos");
    r.stopa = rs.money(u"Stopa");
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
  if (!konekcija.execute(QStringLiteral("UPDATE Doprinosi SET Iznos = 0, bOsnovica = 0, Obracunato = 0, Isplaceno = 0")))
    return false;
  Statement red(konekcija,
                QStringLiteral("UPDATE Doprinosi SET Stopa = ?, bOsnovica = ?, Iznos = ? WHERE Opstina = ? AND Doprinos = ?"));
  for (const RedDoprinosa& r : m_redovi) {
    if (r.osnovica.isZero() && r.iznos.isZero() && !r.stopaPromenjena) continue;
    if (!red.execute({QVariant::fromValue(r.stopa), QVariant::fromValue(r.osnovica), QVariant::fromValue(r.iznos),
                      r.opstina, r.doprinos}))
      return false;
  }
  if (!saRekapom) return true;
  if (!konekcija.execute(QStringLiteral("DELETE FROM Rekap"))) return false;
  Statement upis(konekcija, QStringLiteral("INSERT INTO Rekap (Opstina, Neto, Bruto, Porez, Doprinosi, Doprinosi2, "
                                           "Prirez, Sindikat, Osiguranje) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)"));
  for (const RedRekapa& r : m_rekap) {
    if (!upis.execute({r.opstina, QVariant::fromValue(r.neto), QVariant::fromValue(r.bruto), QVariant::fromValue(r.porez),
                       QVariant::fromValue(r.doprinosi), QVariant::fromValue(r.doprinosi2), QVariant::fromValue(r.prirez),
                       QVariant::fromValue(r.sindikat)}))
      return false;
  }
  return true;
}

}  // namespace orsek
