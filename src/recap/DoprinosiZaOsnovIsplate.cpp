#include "recap/DoprinosiZaOsnovIsplate.h"

#include "database/NadogradnjaPomoc.h"
#include "foundation/Connection.h"
#include "foundation/Money.h"
#include "foundation/Recordset.h"

#include <QStringList>

namespace orsek {
namespace {

/// A code whose rate in the group is the sum of the basis's rates
/// (fractions), in percent.
struct StopaSifre {
  const char* doprinos;
  std::initializer_list<const char*> stope;
};

const StopaSifre kStope[] = {
    {"001", {"Porez"}},
    {"101", {"PIO"}},
    {"102", {"Zdravstvo"}},
    {"103", {"Nezaposleni"}},
    {"201", {"PIO_posl"}},
    {"202", {"Zdravstvo_posl"}},
    {"203", {"Nezaposleni_posl"}},
    {"999", {"PIO", "Zdravstvo", "Nezaposleni"}},
};

const StopaSifre* stopaSifre(const QString& doprinos) {
  for (const StopaSifre& s : kStope)
    if (doprinos == QLatin1String(s.doprinos)) return &s;
  return nullptr;
}

}  // namespace

bool SifraUGrupiOsnova(const QString& doprinos, int osnov) {
  // The disabled persons' levy is one per report and stays on the
  // municipality's row; contracted work (401, 502) is paid by basis 9 alone.
  if (doprinos == u"506") return false;
  return osnov == 9 || (doprinos != u"401" && doprinos != u"502");
}

QString RedKojiGrupaKopiraSql(const QString& red, const QString& sifra) {
  return QStringLiteral(
             "%1.Doprinos = %2 AND %1.Opstina = (SELECT MIN(o.Opstina) FROM Doprinosi o "
             "WHERE o.Opstina < '100' AND o.Doprinos = %2)")
      .arg(red, sifra);
}

QString KolonaGrupeSql(const QString& red, const QString& kolona) {
  return QStringLiteral(
             "CASE WHEN %1.Opstina >= '100' AND COALESCE(TRIM(%1.%2), '') = '' THEN "
             "(SELECT m.%2 FROM Doprinosi m WHERE %3) ELSE %1.%2 END")
      .arg(red, kolona, RedKojiGrupaKopiraSql(QStringLiteral("m"), red + QStringLiteral(".Doprinos")));
}

QString GrupaOsnovaIsplate(int osnov) {
  return QString::number(200 + osnov);
}

bool DoprinosiZaOsnovIsplate(Connection& konekcija, int osnov, PitanjaKorisniku& pitanja) {
  return nadogradnja::izvrsi(konekcija, QStringLiteral("DoprinosiZaOsnovIsplate"), pitanja,
                             [osnov](Connection& k) { return RedoviOsnovaIsplate(k, osnov); });
}

bool RedoviOsnovaIsplate(Connection& k, int osnov) {
  if (osnov == 1) return true;
  Recordset rs;
  if (!rs.open(k, QStringLiteral("SELECT * FROM IOPPDOsnov WHERE OsnovID = ?"), {osnov})) return false;
  if (rs.eof()) return true;
  const QString grupa = GrupaOsnovaIsplate(osnov);

  // Every code of the municipality's rows, from the first municipality that
  // has it (the data opening keeps a single one); a code the group holds is
  // left as it is.
  Recordset sifre;
  if (!sifre.open(k, QStringLiteral("SELECT DISTINCT Doprinos FROM Doprinosi WHERE Opstina < '100' ORDER BY Doprinos")))
    return false;
  const QString kopija =
      QStringLiteral(
          "INSERT INTO Doprinosi (Opstina, Doprinos, Stopa, Osnovica, bOsnovica, Iznos, Obracunato, "
          "Isplaceno, ziro_rac, VOP, k2, k4) "
          "SELECT ?, d.Doprinos, COALESCE(?, d.Stopa), d.Osnovica, 0, 0, d.Obracunato, d.Isplaceno, "
          "d.ziro_rac, d.VOP, d.k2, d.k4 FROM Doprinosi d WHERE ") +
      RedKojiGrupaKopiraSql(QStringLiteral("d"), QStringLiteral("?")) +
      QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM Doprinosi g WHERE g.Opstina = ? AND g.Doprinos = ?)");
  for (; !sifre.eof(); sifre.moveNext()) {
    const QString doprinos = sifre.text(u"Doprinos");
    if (!SifraUGrupiOsnova(doprinos, osnov)) continue;
    QVariant stopa;
    if (const StopaSifre* s = stopaSifre(doprinos)) {
      Money zbir;
      for (const char* kolona : s->stope) zbir += rs.money(QString::fromLatin1(kolona));
      stopa = QVariant::fromValue(zbir * 100);
    }
    if (!k.execute(kopija, {grupa, stopa, doprinos, doprinos, grupa, doprinos})) return false;
  }
  return k.execute(QStringLiteral("UPDATE IOPPDOsnov SET KontirId = ? WHERE OsnovID = ?"), {grupa, osnov});
}

}  // namespace orsek
