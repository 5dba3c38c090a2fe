#include "app/NadogradnjaPodataka.h"

#include "app/PitanjaGlavnogProzora.h"
#include "app/SastavBaze.h"
#include "calculation/Podesavanja.h"
#include "database/Nadogradnja.h"
#include "database/NadogradnjaDoprinosa.h"
#include "database/NadogradnjaPomoc.h"
#include "database/PraznaBaza.h"
#include "forms/TabeleObrazaca.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/JednoCitanjeSeme.h"
#include "foundation/Money.h"
#include "foundation/Poruka.h"
#include "foundation/Recordset.h"
#include "foundation/Settings.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlIdentifier.h"
#include "foundation/SqlTipovi.h"
#include "foundation/Statement.h"
#include "foundation/Transaction.h"
#include "ioppd/KljucIOPDobr.h"
#include "ioppd/TabeleIOPPD.h"

#include <optional>

namespace orsek {

using nadogradnja::dodajKolone;
using nadogradnja::imaKolonu;
using nadogradnja::NovaKolona;

namespace {

const QString kDoprinosi = QStringLiteral("Doprinosi");
const QString kRadnik = QStringLiteral("Radnik");
const QString kObracun0 = QStringLiteral("Obracun0");
const QString kObracun = QStringLiteral("Obracun");
const QString kIOPPDOsnov = QStringLiteral("IOPPDOsnov");

/// The tables whose columns the steps probe.
const QStringList kTabeleKoraka{kDoprinosi, kRadnik, kObracun0, kObracun, kIOPPDOsnov};

// The questions of the steps about rows: each step asks its own, and the
// opening asks them all at once beforehand (ProcitajStanjeZaNadogradnju).
Proba probaOpstina() {
  return {QStringLiteral("SELECT 1 FROM Doprinosi WHERE Opstina < '100' AND Opstina <> '003'"), {}};
}
Proba probaOsnovaBezGrupe() {
  return {QStringLiteral("SELECT 1 FROM IOPPDOsnov WHERE OsnovID IN (1, 6, 7, 8, 81) AND KontirId IS NULL"), {}};
}
Proba probaOsnova97() {
  return {QStringLiteral("SELECT 1 FROM IOPPDOsnov WHERE OsnovID = 97"), {}};
}
/// The net-pay rows without posting accounts.
const QString kNetoBezKonta = QStringLiteral(" WHERE Doprinos = '999' AND TRIM(k2) = ''");
Proba probaKontaNeta() {
  return {QStringLiteral("SELECT COUNT(*) FROM Doprinosi") + kNetoBezKonta, {}};
}
/// Whether the special groups' surtax rows are due: none of them has one,
/// and there is a municipality's to copy and a group with income tax to take it.
Proba probaPrirezaGrupa() {
  return {QStringLiteral("SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM Doprinosi WHERE Opstina > '200' AND Doprinos = "
                         "'507') AND EXISTS (SELECT 1 FROM Doprinosi WHERE Opstina < '100' AND Doprinos = '507') AND "
                         "EXISTS (SELECT 1 FROM Doprinosi WHERE Opstina > '200' AND Doprinos = '001')"),
          {}};
}
Proba probaZdravstva() {
  return {QStringLiteral("SELECT Stopa FROM Doprinosi WHERE Doprinos = '202' AND Stopa = 4.3"), {}};
}

/// How a pass ended; Upis: a step would write, in a pass that only reads.
enum class Ishod { Gotovo, Ponovo, Greska, Upis };

class Prolaz {
 public:
  explicit Prolaz(const KontekstNadogradnje& kontekst)
      : m_kt(kontekst), m_k(kontekst.konekcija), m_v(kontekst.konekcija.kind()) {}

  Ishod izvrsi() {
    // A current database is only read: the steps first run without a
    // transaction, and the first write one of them would make ends that run
    // and starts the pass again as one transaction.
    m_samoCita = true;
    const Ishod citanje = koraci();
    m_samoCita = false;
    if (!m_trebaUpis) return citanje;
    m_k.clearErrors();
    // The answers read beforehand are of the database before the writes.
    ZaboraviOdgovore(m_k);
    Transaction transakcija(m_k);
    if (!transakcija.isActive()) return Ishod::Greska;
    const Ishod ishod = koraci();
    if (ishod == Ishod::Greska) return ishod;
    return transakcija.commit() ? ishod : Ishod::Greska;
  }

 private:
  Ishod koraci() {
    const std::optional<bool> ioppd = ProveraTabele(kIOPPDOsnov, &m_k);
    if (!ioppd) return Ishod::Greska;
    m_ioppd = *ioppd;
    if (!sifra(probaDoprinosa506(), &NadogradiDoprinos506)) return Ishod::Greska;
    if (!opstine()) return Ishod::Greska;
    if (!radnikStartniOsnov()) return Ishod::Greska;
    if (m_ioppd && !osnoviceIsplate()) return Ishod::Greska;
    if (!sifra(probaDoprinosa204(), &NadogradiDoprinos204)) return Ishod::Greska;
    if (!kontaNeta() || !prirezGrupa() || !redoviGrupaBolovanja()) return Ishod::Greska;

    if (nedostaje(kObracun0, "Od") && !nadogradi(&NadogradiPeriodObracuna)) return Ishod::Greska;
    if (nedostaje(kObracun0, "DatumIsplate") && !nadogradi(&NadogradiDatumIsplate)) return Ishod::Greska;
    if (nedostaje(kObracun0, "KrizniPorez")) return ponovo(krizniPorez(), kObracun0, "KrizniPorez");
    if (nedostaje(kObracun0, "StazDodajOsnov")) return ponovo(stazDodajOsnov(), kObracun0, "StazDodajOsnov");
    if (!zdravstvo()) return Ishod::Greska;

    if (nedostaje(kObracun, "BrutoTopliObrok")) {
      if (nedostaje(kObracun, "Status") && !nadogradi(&NadogradiStatus)) return Ishod::Greska;
      if (!nadogradi(&NadogradiObracunTopliObrok)) return Ishod::Greska;
    }
    if (nedostaje(kObracun, "BrutoPutniTroskovi") && !nadogradi(&NadogradiPutneTroskove)) return Ishod::Greska;
    if (nedostaje(kObracun, "BrutoTelefon") && !nadogradi(&NadogradiTelefon)) return Ishod::Greska;
    if (nedostaje(kObracun, "DodatakRadNedeljom"))
      return ponovo(nadogradi(&NadogradiRadNedeljom), kObracun, "DodatakRadNedeljom");
    if (!satiRadaNedeljom()) return Ishod::Greska;
    if (nedostaje(kObracun, "FondRada")) return ponovo(nadogradi(&NadogradiFondRada), kObracun, "FondRada");
    if (nedostaje(kObracun, "PIO_posl") && !nadogradi(&NadogradiDoprinosePoslodavca)) return Ishod::Greska;
    if (nedostaje(kObracun, "ZaposlenDo") && !nadogradi(&NadogradiPeriodLinije)) return Ishod::Greska;
    return kolonaRadnika();
  }

  // The probes and statements shared by the steps.

  bool nedostaje(const QString& tabela, const char* kolona) {
    return !imaKolonu(kolone(tabela), QString::fromLatin1(kolona));
  }

  /// The columns of `tabela`: those of every table the steps probe, read at
  /// once and read again only after the connection ran a statement that may
  /// have changed a table's columns (most steps change rows alone).
  QStringList kolone(const QString& tabela) {
    if (!m_kolone || m_kolonePri != m_k.columnChanges()) {
      m_kolone = tablesColumns(m_k, {kDoprinosi, kRadnik, kObracun0, kObracun, kIOPPDOsnov});
      m_kolonePri = m_k.columnChanges();
    }
    return m_kolone->value(tabela);
  }

  /// Whether the step may write now: not in the run that only reads, which
  /// the answer false ends (and the pass begins again as a transaction).
  bool pise() {
    if (m_samoCita) m_trebaUpis = true;
    return !m_samoCita;
  }

  /// Runs an upgrade of the database library.
  bool nadogradi(bool (*korak)(Connection&, PitanjaKorisniku&)) { return pise() && korak(m_k, m_kt.pitanja); }

  bool sql(const QString& tekst, const QVariantList& vrednosti = {}) { return pise() && m_k.execute(tekst, vrednosti); }

  /// Whether the question has a row; nullopt when it fails.
  std::optional<bool> imaRed(const Proba& proba) {
    const std::optional<QVariant> prvi = Procitaj(m_k, proba);
    if (!prvi) return std::nullopt;
    return prvi->isValid();
  }

  bool dodaj(const QString& tabela, const std::vector<NovaKolona>& kolone) {
    QStringList dodate;
    return pise() && dodajKolone(m_k, tabela, kolone, dodate);
  }

  QString logicka(bool vrednost) const { return LogickaVrednostSql(m_v, vrednost); }
  NovaKolona novac(const char* ime, const QString& punjenje = QStringLiteral("0")) const {
    return {QString::fromLatin1(ime), nadogradnja::tipNovca(m_v), nadogradnja::tipNovca(m_v), punjenje, {}};
  }
  NovaKolona logicki(const char* ime, const QString& punjenje) const {
    const QString tip = nadogradnja::tipLogicki(m_v);
    return {QString::fromLatin1(ime), tip, tip, punjenje, {}};
  }

  /// The end of a restart step: the upgrade must have left the column it is
  /// probed by, else the next pass would run it again and again.
  Ishod ponovo(bool ok, const QString& tabela, const char* kolona) {
    if (!ok) return Ishod::Greska;
    if (!nedostaje(tabela, kolona)) return Ishod::Ponovo;
    m_k.recordFailure(kProviderFailure,
                      QStringLiteral("Kolona %1 nije dodata u tabelu %2.").arg(QLatin1String(kolona), tabela));
    return Ishod::Greska;
  }

  // The steps, in their order.

  /// A contribution code that an older database lacks gets its rows, when
  /// its upgrade has something to write (a row of `proba`).
  bool sifra(const Proba& proba, bool (*nadogradiSifru)(Connection&, PitanjaKorisniku&)) {
    const std::optional<bool> treba = imaRed(proba);
    if (!treba) return false;
    return !*treba || this->nadogradi(nadogradiSifru);
  }

  /// All municipality groups become the one group '003'. A code that '003'
  /// (or a lower group) already has keeps that row: the rows of the other
  /// groups would take the same key.
  bool opstine() {
    const std::optional<bool> ima = imaRed(probaOpstina());
    if (!ima) return false;
    if (!*ima) return true;
    return sql(QStringLiteral(
               "DELETE FROM Doprinosi WHERE Opstina < '100' AND Opstina <> '003' AND EXISTS (SELECT 1 FROM "
               "Doprinosi d WHERE d.Doprinos = Doprinosi.Doprinos AND d.Opstina < '100' AND d.Opstina <> "
               "Doprinosi.Opstina AND (d.Opstina = '003' OR d.Opstina < Doprinosi.Opstina))")) &&
           sql(QStringLiteral("UPDATE Doprinosi SET Opstina = '003' WHERE Opstina < '100' AND Opstina <> '003'")) &&
           (!m_ioppd || sql(QStringLiteral("UPDATE IOPPDOsnov SET KontirId = '003' WHERE OsnovID IN (1, 6, 7, 8, 81) "
                                           "AND KontirId <> '003'"))) &&
           (nedostaje(kObracun, "Opstina") ||
            sql(QStringLiteral("UPDATE Obracun SET Opstina = '003' WHERE Opstina = '009'"))) &&
           sql(QStringLiteral("DELETE FROM Opstine WHERE Opstina = '003'")) &&
           sql(QStringLiteral("INSERT INTO Opstine (Opstina, Naziv) VALUES ('003', '.')"));
  }

  /// The employees' start-earnings percentage, then (on a later pass) the
  /// flag of the 800 minimum.
  bool radnikStartniOsnov() {
    if (nedostaje(kRadnik, "StartniOsnovProcenat")) return dodaj(kRadnik, {novac("StartniOsnovProcenat")});
    if (nedostaje(kRadnik, "Minimalna800"))
      return dodaj(kRadnik, {logicki("Minimalna800", nadogradnja::nulaLogicka(m_v))});
    return true;
  }

  bool osnoviceIsplate() {
    if (nedostaje(kIOPPDOsnov, "KontirId") &&
        !dodaj(kIOPPDOsnov,
               {{QStringLiteral("KontirId"), nadogradnja::tipTeksta(3), nadogradnja::tipTeksta(3), {}, {}}}))
      return false;
    if (nedostaje(kIOPPDOsnov, "Skaliran") &&
        !dodaj(
            kIOPPDOsnov,
            {{QStringLiteral("Skaliran"), TipLogickiSql(m_v), TipLogickiSql(m_v), nadogradnja::nulaLogicka(m_v), {}}}))
      return false;
    // Probed first: an opening that changes nothing writes nothing, and so
    // does not wait for the reading of the file's pages.
    const std::optional<bool> bezGrupe = imaRed(probaOsnovaBezGrupe());
    if (!bezGrupe) return false;
    if (*bezGrupe && !sql(QStringLiteral("UPDATE IOPPDOsnov SET KontirId = '003' WHERE OsnovID IN (1, 6, 7, 8, 81) "
                                         "AND KontirId IS NULL")))
      return false;
    const std::optional<bool> ima = imaRed(probaOsnova97());
    if (!ima) return false;
    if (*ima) return true;
    auto stopa = [](const char* tekst) { return Money::parse(QString::fromLatin1(tekst))->toSqlValue(); };
    if (!sql(QStringLiteral("INSERT INTO IOPPDOsnov (OsnovID, Opis, Osnovica, Porez, PIO, Zdravstvo, Nezaposleni, "
                            "FondRada, Prirez, KontirId) VALUES (97, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {QStringLiteral("lična primanja čiji ukupni bruto iznos je iznad iznosa od 700€ - Evropa Sad"), stopa("1"),
              stopa("0"), stopa("0"), stopa("0"), stopa("0"), stopa("0"), stopa("0.13"), QStringLiteral("297")}))
      return false;
    return !m_kt.doprinosiZaOsnovIsplate || m_kt.doprinosiZaOsnovIsplate(m_k, 97, m_kt.pitanja);
  }

  /// Net-pay rows without posting accounts get those of the settings, when
  /// there is more than one of them.
  bool kontaNeta() {
    const std::optional<QVariant> broj = Procitaj(m_k, probaKontaNeta());
    if (!broj) return false;
    if (broj->toInt() <= 1 || !pise()) return broj->toInt() <= 1;
    const QString sekcija = QStringLiteral("Konta");
    const QString neto5 = IniVrk(QStringLiteral("GET"), sekcija, QStringLiteral("Neto5"), QStringLiteral("5200"));
    const QString neto4 = IniVrk(QStringLiteral("GET"), sekcija, QStringLiteral("Neto4"), QStringLiteral("4500"));
    return sql(QStringLiteral("UPDATE Doprinosi SET k4 = ?, k2 = ?") + kNetoBezKonta, {neto5, neto4});
  }

  /// The surtax row of the municipality group, copied to every special group
  /// that has an income-tax row, when no special group has one yet.
  bool prirezGrupa() {
    const std::optional<bool> treba = imaRed(probaPrirezaGrupa());
    if (!treba) return false;
    if (!*treba) return true;
    if (!pise()) return false;
    Recordset prirez;
    if (!prirez.open(m_k, QStringLiteral("SELECT ziro_rac, k2, k4, Stopa FROM Doprinosi WHERE Opstina < '100' AND "
                                         "Doprinos = '507' ORDER BY Opstina")))
      return false;
    if (prirez.recordCount() == 0) return true;
    prirez.moveFirst();
    Recordset porez;
    if (!porez.open(m_k, QStringLiteral("SELECT Opstina FROM Doprinosi WHERE Opstina > '200' AND Doprinos = '001' "
                                        "ORDER BY Opstina")))
      return false;
    Statement upis(m_k, QStringLiteral("INSERT INTO Doprinosi (Opstina, Doprinos, ziro_rac, k2, k4, Stopa, "
                                       "bOsnovica, Iznos) VALUES (?, '507', ?, ?, ?, ?, 0, 0)"));
    for (porez.moveFirst(); !porez.eof(); porez.moveNext()) {
      if (!upis.execute({porez.text(u"Opstina"), prirez.text(u"ziro_rac"), prirez.text(u"k2"), prirez.text(u"k4"),
                         prirez.money(u"Stopa").toSqlValue()}))
        return false;
    }
    return true;
  }

  bool redoviGrupaBolovanja() {
    const std::optional<bool> nedostaju = imaRed(nadogradnja::probaGrupaBolovanja());
    if (!nedostaju) return false;
    return !*nedostaju || (pise() && nadogradnja::RedoviGrupaBolovanja(m_k));
  }

  bool krizniPorez() {
    if (!dodaj(kObracun0, {logicki("KrizniPorez", logicka(false))})) return false;
    return dodaj(kObracun, {novac("OsnovicaPorez2"), novac("StopaPoreza2"), novac("Porez2")});
  }

  bool stazDodajOsnov() { return dodaj(kObracun0, {logicki("StazDodajOsnov", logicka(m_kt.podesavanja.gStazDodaj))}); }

  /// The employer health rate of 4.3 % (and 3.8 %) becomes 2.3 % when the
  /// user agrees; the question comes again while such a row is left.
  bool zdravstvo() {
    const Money staraStopa = *Money::parse(u"4.3");
    const std::optional<QVariant> stopa = Procitaj(m_k, probaZdravstva());
    if (!stopa) return false;
    if (!stopa->isValid() || Money::fromVariant(*stopa) != staraStopa) return true;
    // Asked only in the pass that may write the answer.
    if (!pise()) return false;
    if (m_kt.pitanja.pitaj(QStringLiteral("Promena stope doprinosa za Zdravstvo na 2.3%"), vbYesNo,
                           QStringLiteral("Orsek"), QString()) != vbYes)
      return true;
    return sql(QStringLiteral("UPDATE Doprinosi SET Stopa = 2.3 WHERE Doprinos = '202' AND (Stopa = 4.3 OR "
                              "Stopa = 3.8)")) &&
           (!m_ioppd ||
            (sql(QStringLiteral("UPDATE IOPPDOsnov SET Zdravstvo_Posl = 0.023 WHERE Zdravstvo_Posl = 0.043")) &&
             sql(QStringLiteral("UPDATE IOPPDOsnov SET Zdravstvo_Posl = 0.023 WHERE Zdravstvo_Posl = 0.038"))));
  }

  /// The first employee column an older database lacks, one per pass.
  Ishod kolonaRadnika() {
    const QString ceo = QStringLiteral("INTEGER DEFAULT 0");
    if (nedostaje(kRadnik, "NetoPlata")) return ponovo(dodaj(kRadnik, {novac("NetoPlata")}), kRadnik, "NetoPlata");
    if (nedostaje(kRadnik, "Beneficirani"))
      return ponovo(dodaj(kRadnik, {{QStringLiteral("Beneficirani"), ceo, ceo, QStringLiteral("0"), {}}}), kRadnik,
                    "Beneficirani");
    if (nedostaje(kRadnik, "StazObracunaj")) return ponovo(stazObracunaj(), kRadnik, "StazObracunaj");
    if (nedostaje(kRadnik, "NedeljnoRadnoVreme")) {
      const QString tip = QStringLiteral("INTEGER DEFAULT 40");
      return ponovo(dodaj(kRadnik, {{QStringLiteral("NedeljnoRadnoVreme"), tip, tip, QStringLiteral("40"), {}}}),
                    kRadnik, "NedeljnoRadnoVreme");
    }
    if (nedostaje(kRadnik, "TekuciRacun")) {
      const QString tip = nadogradnja::tipTeksta(20);
      bool ok = dodaj(kRadnik, {{QStringLiteral("TekuciRacun"), tip, tip, {}, {}}});
      // Older embedded databases kept the current account in Partija.
      if (ok && m_v == DbKind::Embedded)
        ok =
            sql(QStringLiteral("UPDATE Radnik SET TekuciRacun = Partija WHERE substr(Partija, 1, 1) = '5' AND "
                               "substr(Partija, 4, 1) = '-'"));
      return ponovo(ok, kRadnik, "TekuciRacun");
    }
    return Ishod::Gotovo;
  }

  /// On the server, whole hours of Sunday work become fractions.
  bool satiRadaNedeljom() {
    const std::optional<bool> celi = nadogradnja::SatiRadaNedeljomSuCeli(m_k);
    if (!celi) return false;
    return !*celi || nadogradi(&NadogradiSateRadaNedeljom);
  }

  bool stazObracunaj() {
    if (!dodaj(kRadnik, {logicki("StazObracunaj", logicka(false))})) return false;
    if (!sql(QStringLiteral("UPDATE Radnik SET StazObracunaj = %1 WHERE NetoPlata = 0 AND Plata = 0 AND Koeficijent "
                            "<> 0 AND Aktivan <> %2")
                 .arg(logicka(true), logicka(false))))
      return false;
    if (!nedostaje(kObracun, "StazObracunaj")) return true;
    const QString tip = TipLogickiSql(m_v) + QStringLiteral(" DEFAULT ") + logicka(true);
    return dodaj(kObracun, {{QStringLiteral("StazObracunaj"), tip, tip, {}, {}}}) &&
           sql(QStringLiteral("UPDATE Obracun SET StazObracunaj = %1 WHERE StazIznos <> 0").arg(logicka(true)));
  }

  const KontekstNadogradnje& m_kt;
  Connection& m_k;
  DbKind m_v;
  bool m_ioppd = false;
  bool m_samoCita = false;   ///< the run of the steps that only reads
  bool m_trebaUpis = false;  ///< a step of that run would have written
  std::optional<QHash<QString, QStringList>> m_kolone;
  quint64 m_kolonePri = 0;  ///< the connection's columnChanges() when m_kolone was read
};

}  // namespace

namespace {

/// Reads at once, while a JednoCitanjeSeme lives, what the probes of the
/// opening ask; they read for themselves whatever this could not read.
void procitajStanjeZaNadogradnju(Connection& konekcija) {
  const DbKind v = konekcija.kind();
  std::vector<Proba> probe{probaDoprinosa506(),     probaDoprinosa204(), probaOpstina(),
                           probaOsnovaBezGrupe(),   probaOsnova97(),     probaKontaNeta(),
                           probaPrirezaGrupa(),     probaZdravstva(),    nadogradnja::probaGrupaBolovanja(),
                           probaSatiRadaNedeljom(), ProbaKljucaRekgod(v)};
  for (std::vector<Proba> deo : {ProbeKljucaIOPDobr(v), ProbeIndeksaIOPPD(v)})
    probe.insert(probe.end(), deo.begin(), deo.end());
  ProcitajZajedno(konekcija, kTabeleKoraka + TabeleIndeksaIOPPD(), probe);
}

}  // namespace

bool PripremiZaOtvaranje(const KontekstNadogradnje& kontekst) {
  const JednoCitanjeSeme jednoCitanje;
  procitajStanjeZaNadogradnju(kontekst.konekcija);
  RegistrujTabeleKompanije();
  const bool ok =
      DodajNedostajuceTabele(kontekst.konekcija, {}, kontekst.pitanja) && NadogradiPodatkeObracuna(kontekst);
  // The answers are of the database as the checks found it: what the opening
  // does next asks for itself.
  ZaboraviOdgovore(kontekst.konekcija);
  return ok;
}

bool NadogradiPodatkeObracuna(const KontekstNadogradnje& kontekst) {
  Connection& k = kontekst.konekcija;
  bool gotovo = false;
  for (int prolaz = 0; prolaz < kNajviseProlaza && !gotovo; ++prolaz) {
    const Ishod ishod = Prolaz(kontekst).izvrsi();
    if (ishod == Ishod::Greska) return false;
    gotovo = ishod == Ishod::Gotovo;
  }
  if (!gotovo) {
    k.recordFailure(kProviderFailure, QStringLiteral("Nadogradnja baze se ne zavrsava."));
    return false;
  }
  // The tables the last steps work on, found by one reading of the catalogue.
  const QString zaglavlja = QStringLiteral("IOPDobr");
  const QString redovi = QStringLiteral("IOPPD");
  const QString istorija = QStringLiteral("Rekgod");
  const std::optional<QStringList> nedostaju = NedostajuceTabele({zaglavlja, redovi, istorija, kIOPPDOsnov}, &k);
  if (!nedostaju) return false;
  if (!nedostaju->contains(zaglavlja)) {
    const std::optional<QStringList> dvostruki = NadogradiKljucIOPDobr(k);
    if (!dvostruki) return false;
    // The runs an older program filled twice into a month keep their
    // headers until the user removes one; the key waits for them, and the
    // log says why (year/month/run).
    if (!dvostruki->isEmpty())
      PrijaviGresku(QStringLiteral("NadogradiPodatkeObracuna"), 0,
                    QStringLiteral("Obrazac IOPPD ima više zaglavlja istog obračuna za mjesece: %1")
                        .arg(dvostruki->join(QStringLiteral(", "))),
                    true, false, nullptr);
  }
  if (!nedostaju->contains(redovi) && !NapraviIndeksIOPPD(k)) return false;
  if (!nedostaju->contains(istorija) && !NapraviKljucRekgod(k)) return false;
  if (nedostaju->contains(kIOPPDOsnov)) return true;
  return NadogradiKontirId(k, kontekst.pitanja);
}

}  // namespace orsek
