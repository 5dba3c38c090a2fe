#include "app/MesecniObrasci.h"

#include "foundation/Connection.h"
#include "foundation/SqlDialect.h"

namespace orsek {

const std::vector<MesecnaTabela>& MesecneTabele() {
  static const std::vector<MesecnaTabela> tabele{{"OPD1", "Mesec", true},
                                                 {"Rekgod", "Mesec", false},
                                                 {"OPDN1", "Mesec", true},
                                                 {"Prirez", "Mesec", true},
                                                 {"IOPDobr", "Mjesec", false}};
  return tabele;
}

bool PremestiObrasceIsplate(Connection& konekcija, int broj, const MesecIsplate& bio, const MesecIsplate& novi) {
  const QVariantList stari{bio.UGodini, bio.UMesecu};
  const QVariantList drugiObracun{broj, bio.UGodini, bio.UMesecu};
  const QString samoOvaj =
      QStringLiteral("NOT EXISTS (SELECT 1 FROM Obracun0 WHERE Broj <> ? AND UGodini = ? AND UMesecu = ?)");
  for (const MesecnaTabela& t : MesecneTabele()) {
    if (!t.mesecIsplate) continue;
    const QString tabela = QString::fromLatin1(t.tabela);
    if (!PostojiTabela(tabela, &konekcija)) continue;
    // The new month's own row is left for the close to build; the old
    // month's rows that did not move go, as they no longer have a run.
    if (!konekcija.execute(QStringLiteral("UPDATE %1 SET Godina = ?, Mesec = ? WHERE Godina = ? AND Mesec = ? AND %2 "
                                          "AND NOT EXISTS (SELECT 1 FROM %1 n WHERE n.Godina = ? AND n.Mesec = ?)")
                               .arg(tabela, samoOvaj),
                           QVariantList{novi.UGodini, novi.UMesecu} + stari + drugiObracun +
                               QVariantList{novi.UGodini, novi.UMesecu}) ||
        !konekcija.execute(QStringLiteral("DELETE FROM %1 WHERE Godina = ? AND Mesec = ? AND %2").arg(tabela, samoOvaj),
                           stari + drugiObracun))
      return false;
  }
  return true;
}

}  // namespace orsek
