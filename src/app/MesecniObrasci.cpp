#include "app/MesecniObrasci.h"

#include "app/OkruzenjeObracuna.h"
#include "app/PodaciObracuna.h"
#include "calculation/ObracuniIsplate.h"
#include "calculation/Podesavanja.h"
#include "calculation/StanjeObracunaUBazi.h"
#include "calculation/Stope.h"
#include "forms/PopuniOPD1.h"
#include "foundation/Connection.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "masterdata/PrijavaPrireza.h"
#include "recap/RekapitulacijaDoprinosa.h"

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

namespace {

/// The answer of a rebuild to the question of a month with several runs:
/// "Zbirno", as the month's rows are to hold every run still paid in it.
class ZbirnoZaMesec : public PitanjaKorisniku {
 public:
  int pitaj(const QString&, int, const QString&, const QString&) override { return vbNo; }
};

/// Whether the month has a row in `tabela`; false when the database lacks the table.
std::optional<bool> imaRed(Connection& k, const QString& tabela, const MesecIsplate& mesec) {
  if (!PostojiTabela(tabela, &k)) return false;
  const std::optional<QVariant> redova =
      k.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Godina = ? AND Mesec = ?").arg(tabela),
               {mesec.UGodini, mesec.UMesecu});
  if (!redova) return std::nullopt;
  return redova->toInt() > 0;
}

/// Run `broj` as a command working on it publishes it, and whether it is closed.
std::optional<TekuciObracun> obracun(Connection& k, int broj, bool& zakljucen) {
  Recordset rs;
  if (!rs.open(k, QStringLiteral("SELECT * FROM Obracun0 WHERE Broj = ?"), {broj}) || rs.eof()) return std::nullopt;
  TekuciObracun t;
  UpisiZaglavlje(rs, t);
  zakljucen = Ukljuceno(rs.value(u"Zakljucen"));
  return t;
}

}  // namespace

bool ObnoviObrasceMeseca(Connection& k, const MesecIsplate& mesec, const OkruzenjeObracuna& okruzenje) {
  const std::optional<std::vector<int>> brojevi = ObracuniIsplateMeseca(k, mesec.UGodini, mesec.UMesecu);
  if (!brojevi) return false;
  if (brojevi->empty()) return true;
  const std::optional<bool> opd1 = imaRed(k, QStringLiteral("OPD1"), mesec);
  const std::optional<bool> opdn1 = imaRed(k, QStringLiteral("OPDN1"), mesec);
  const std::optional<bool> prirez = imaRed(k, QStringLiteral("Prirez"), mesec);
  if (!opd1 || !opdn1 || !prirez) return false;
  if (!*opd1 && !*opdn1 && !*prirez) return true;

  const int poslednji = brojevi->back();
  bool zakljucen = false;
  std::optional<TekuciObracun> tekuci = obracun(k, poslednji, zakljucen);
  if (!tekuci) return false;
  const Podesavanja& podesavanja = okruzenje.podesavanja;
  const std::shared_ptr<const Stope> stope = okruzenje.stopeZa(k, *tekuci);
  // The row of a closed run is kept by its builder as it stands: it goes
  // first, and is built anew.
  for (const auto& [tabela, ima] : {std::pair{"OPD1", *opd1}, std::pair{"OPDN1", *opdn1}}) {
    if (ima && !k.execute(QStringLiteral("DELETE FROM %1 WHERE Godina = ? AND Mesec = ?").arg(QLatin1String(tabela)),
                          {mesec.UGodini, mesec.UMesecu}))
      return false;
  }
  ZbirnoZaMesec zbirno;
  KontekstObrazaca kontekst{k, *tekuci, podesavanja, *stope, &zbirno, nullptr};
  kontekst.rekapitulacija = [&](const QString& godina, const QString& uMesecu) {
    return RekapitulacijaDoprinosa(KontekstRekapitulacije{k, *tekuci, podesavanja, stope->gPorezStopa1}, godina,
                                   uMesecu);
  };
  if (*opd1 && !(PopuniOPD1(kontekst) && (!zakljucen || DodajPlaceniPorezOPD1(k, mesec.UGodini, mesec.UMesecu))))
    return false;
  // With the option the OPD1 has just built its OPD1-N.
  if (*opdn1 && !(*opd1 && podesavanja.gUkljuciOPDN1) && !PopuniOPDN1(kontekst)) return false;
  if (!*prirez) return true;
  PrijavaPrireza povratna(k);
  const bool izIOPPDa = podesavanja.gRekapitulacijaIzIOPPDa;
  return povratna.OtvoriDB(mesec.UGodini, mesec.UMesecu, QVariant(), PodaciFirmeIzPrograma(), izIOPPDa) &&
         povratna.ObracunPrireza(izIOPPDa);
}

bool PrijemIOPPDPoIsplati(Connection& k, int broj) {
  if (!PostojiTabela(QStringLiteral("IOPDobr"), &k)) return true;
  return k.execute(QStringLiteral("UPDATE IOPDobr SET DatumPrijema = (SELECT DatumIsplate FROM Obracun0 WHERE Broj = "
                                  "?) WHERE Broj = ?"),
                   {broj, broj});
}

}  // namespace orsek
