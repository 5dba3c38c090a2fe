/*
 * Writes the 2022 and 2024 changes of tax and contribution rates into the database, or brings back
 * the rates saved before the 2024 change. Both public functions check the run's period first, then
 * ask the user, and only after a yes call a helper that does its writing in one transaction. The
 * two changes are tied together by the backup tables: the 2024 change creates them, and the 2022
 * change started from the menu restores from them when both exist. Failures come back as false
 * from the helpers and become Neuspela.
 */
#include "calculation/PromenaStopa.h"

#include "calculation/Stope.h"
#include "foundation/Connection.h"
#include "foundation/Money.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlIdentifier.h"
#include "foundation/Transaction.h"

#include <QStringList>

#include <optional>

namespace orsek {
namespace {

// The SQL texts below spell these table names out again, so a rename has to be made in both
// places.
const QString kDoprinosiStari = QStringLiteral("DoprinosiStari");
const QString kIOPPDOsnovStari = QStringLiteral("IOPPDOsnovStari");

// No value, rather than 0, marks text that is not a whole number, so the callers can tell a bad
// year or month from a real one.
std::optional<int> broj(const QString& tekst) {
  bool ok = false;
  const int vrednost = tekst.trimmed().toInt(&ok);
  return ok ? std::optional(vrednost) : std::nullopt;
}

// The result is dereferenced unchecked, so the text must be a literal that Money can parse. It
// serves amounts with cents, such as 700.01, which whole units cannot express.
Money iznos(const char* tekst) {
  return *Money::parse(QString::fromLatin1(tekst));
}

// Runs the statements in order; false at the first that fails.
bool izvrsi(Connection& konekcija, const std::initializer_list<std::pair<QString, QVariantList>>& naredbe) {
  // Statements before the failing one have already run, so the caller must hold a transaction and
  // leave it uncommitted on false.
  for (const auto& [sql, parametri] : naredbe) {
    if (!konekcija.execute(sql, parametri)) return false;
  }
  return true;
}

// Puts Doprinosi and the bases' rates back as the backups hold them.
bool vratiIzRezervnihKopija(Connection& konekcija) {
  // Only the columns both tables have, by name: the backup may come from an
  // older layout of Doprinosi.
  const QStringList kolone = tableColumns(konekcija, QStringLiteral("Doprinosi"));
  const QStringList stare = tableColumns(konekcija, kDoprinosiStari);
  QStringList zajednicke;
  for (const QString& kolona : kolone) {
    // Column names cannot be bound as parameters and go into the SQL text itself, hence the
    // identifier check. Case is ignored in the match, as SQL does for plain names.
    if (isSqlIdentifier(kolona) && stare.contains(kolona, Qt::CaseInsensitive)) zajednicke << kolona;
  }
  // Checked before the transaction opens, so that Doprinosi is not emptied when there is nothing
  // to fill it with. The recorded failure gives the caller a reason to show.
  if (zajednicke.isEmpty()) {
    konekcija.recordFailure(kProviderFailure, QStringLiteral("Tabela DoprinosiStari nema kolone tabele Doprinosi"));
    return false;
  }
  const QString lista = zajednicke.join(QStringLiteral(", "));

  QStringList dodele;
  // One correlated subquery per column, matched on OsnovID. A column left out of this list keeps
  // its present value in a restore.
  for (const char* kolona : {"PIO", "PIO_posl", "Porez", "Zdravstvo", "Skaliran"}) {
    dodele << QStringLiteral("%1 = (SELECT os.%1 FROM IOPPDOsnovStari os WHERE os.OsnovID = IOPPDOsnov.OsnovID)")
                  .arg(QLatin1String(kolona));
  }
  Transaction transakcija(konekcija);
  if (!transakcija.isActive()) return false;
  // Doprinosi is replaced whole, so its rows added after the backup disappear. The bases are
  // updated in place: a basis with no row in the copy keeps its rates, because without the EXISTS
  // condition its subqueries would set them to NULL.
  return izvrsi(konekcija,
                {
                    {QStringLiteral("DELETE FROM Doprinosi"), {}},
                    {QStringLiteral("INSERT INTO Doprinosi (%1) SELECT %1 FROM DoprinosiStari").arg(lista), {}},
                    {QStringLiteral("UPDATE IOPPDOsnov SET %1 WHERE EXISTS (SELECT 1 FROM IOPPDOsnovStari os "
                                    "WHERE os.OsnovID = IOPPDOsnov.OsnovID)")
                         .arg(dodele.join(QStringLiteral(", "))),
                     {}},
                }) &&
         transakcija.commit();
}

// The order of the updates to the bases matters. Skaliran is cleared everywhere and then set for
// the bases on the scale, so the last update, which moves 0.09 to 0.15 where Skaliran is false,
// sees the new flags. Run earlier, it would go by the old ones.
bool upisiStope2022(Connection& konekcija) {
  const Money nula;
  Transaction transakcija(konekcija);
  if (!transakcija.isActive()) return false;
  if (!izvrsi(konekcija, {
                             {QStringLiteral("UPDATE PorezGodisnji SET Stopa1 = ?, Stopa2 = ?, Stopa3 = ?, "
                                             "Oslobodjen = ?, DonjaGranica = ?, GornjaGranica = ?"),
                              {QVariant::fromValue(nula), QVariant::fromValue(Money::fromUnits(9)),
                               QVariant::fromValue(Money::fromUnits(15)), QVariant::fromValue(Money::fromUnits(700)),
                               QVariant::fromValue(iznos("700.01")), QVariant::fromValue(Money::fromUnits(1000))}},
                             {QStringLiteral("UPDATE Doprinosi SET Stopa = ? WHERE Doprinos IN ('202', '102')"),
                              {QVariant::fromValue(nula)}},
                         })) {
    return false;
  }
  // A database whose IOPPD window never opened has no payment bases yet;
  // they get their tables (and rates) when it first opens.
  if (PostojiTabela(QStringLiteral("IOPPDOsnov"), &konekcija) &&
      !izvrsi(konekcija,
              {
                  {QStringLiteral("UPDATE IOPPDOsnov SET Zdravstvo = 0, Zdravstvo_posl = 0"), {}},
                  {QStringLiteral("UPDATE IOPPDOsnov SET Skaliran = ?"), {false}},
                  {QStringLiteral("UPDATE IOPPDOsnov SET Skaliran = ? WHERE OsnovID < 39 OR OsnovID = 41 OR "
                                  "OsnovID = 81"),
                   {true}},
                  {QStringLiteral("UPDATE IOPPDOsnov SET Porez = 0.15 WHERE Skaliran = ? AND Porez = 0.09"), {false}},
              })) {
    return false;
  }
  return transakcija.commit();
}

bool upisiStope2024(Connection& konekcija) {
  Transaction transakcija(konekcija);
  if (!transakcija.isActive()) return false;
  // Asked once, because both the copy and the later updates of the bases depend on it.
  const bool imaOsnove = PostojiTabela(QStringLiteral("IOPPDOsnov"), &konekcija);

  // The copies keep the state from just before the first change; a later run
  // of the change leaves them alone.
  if (!PostojiTabela(kDoprinosiStari, &konekcija) &&
      !konekcija.execute(QStringLiteral("CREATE TABLE DoprinosiStari AS SELECT * FROM Doprinosi"))) {
    return false;
  }
  // Each copy is checked on its own. A database that had no IOPPDOsnov on the first run gets that
  // copy on a later run, and until then the 2022 change finds no complete pair to restore from.
  if (imaOsnove && !PostojiTabela(kIOPPDOsnovStari, &konekcija) &&
      !konekcija.execute(QStringLiteral("CREATE TABLE IOPPDOsnovStari AS SELECT * FROM IOPPDOsnov"))) {
    return false;
  }

  // Must stay after the copies, otherwise DoprinosiStari would save the new rates instead of the
  // old ones.
  if (!izvrsi(konekcija, {
                             {QStringLiteral("UPDATE Doprinosi SET Stopa = ? WHERE Doprinos IN ('201')"),
                              {QVariant::fromValue(Money())}},
                             {QStringLiteral("UPDATE Doprinosi SET Stopa = ? WHERE Doprinos IN ('101')"),
                              {QVariant::fromValue(Money::fromUnits(10))}},
                         })) {
    return false;
  }
  if (imaOsnove) {
    // The first update recognises old rows by either rate, so it has to precede the one that
    // clears PIO_posl: a row with PIO_posl 0.055 but a PIO other than 0.15 would no longer be
    // found. A row with 0.15 and 0.055 ends with 0.1 and 0.
    if (!izvrsi(
            konekcija,
            {
                {QStringLiteral("UPDATE IOPPDOsnov SET PIO = 0.1, PIO_posl = 0 WHERE PIO = 0.15 OR PIO_posl = 0.055"),
                 {}},
                {QStringLiteral("UPDATE IOPPDOsnov SET PIO_posl = 0 WHERE PIO <> 0 OR PIO_posl <> 0.00"), {}},
                {QStringLiteral("UPDATE IOPPDOsnov SET Zdravstvo = 0, Zdravstvo_posl = 0"), {}},
                {QStringLiteral("UPDATE IOPPDOsnov SET Porez = 0.15 WHERE Skaliran = ? AND Porez = 0.09"), {false}},
            })) {
      return false;
    }
    const auto postoji = konekcija.scalar(QStringLiteral("SELECT COUNT(*) FROM IOPPDOsnov WHERE OsnovID = 81"));
    // A count that could not be read is a failure, not a zero, which would lead to the insert.
    if (!postoji) return false;
    // An existing basis 81 is left as it is, so repeating the change does not add a second row.
    if (postoji->toInt() == 0 &&
        !konekcija.execute(
            QStringLiteral("INSERT INTO IOPPDOsnov (OsnovID, Opis, Osnovica, Porez, Skaliran, PIO, Zdravstvo, "
                           "Nezaposleni, PIO_posl, Zdravstvo_posl, Nezaposleni_posl, FondRada) "
                           "VALUES (81, ?, 1, 0.15, ?, 0, 0, 0, 0, 0, 0, 0)"),
            {QStringLiteral("Ostale naknade na koje se plaća samo porez na dohodak fizičkih lica"), true})) {
      return false;
    }
  }
  return transakcija.commit();
}

}  // namespace

IshodPromene PromenaStopaEvropaSad(Connection& konekcija, const TekuciObracun& tekuci, PitanjaKorisniku& pitanja,
                                   NacinPromene nacin) {
  const auto godina = broj(tekuci.gTekucaGodina);
  if (!godina) {
    konekcija.recordFailure(kProviderFailure, QStringLiteral("Godina obracuna nije broj: ") + tekuci.gTekucaGodina);
    return IshodPromene::Neuspela;
  }
  // The period is checked before the question, so the user is not asked to confirm a change that
  // would be refused.
  if (*godina < 2022) {
    pitanja.pitaj(QStringLiteral("Dozvoljeno samo u za obračune za 2022 godinu. Morate uraditi novi obračun za "
                                 "januar 2022 godine"),
                  vbOKOnly + vbCritical, QString(), QString());
    return IshodPromene::NijeDozvoljena;
  }

  // Only the menu restores; the rate load always writes the 2022 rates.
  const bool vracanje = nacin == NacinPromene::IzMenija && PostojiTabela(kDoprinosiStari, &konekcija) &&
                        PostojiTabela(kIOPPDOsnovStari, &konekcija);
  QString pitanje = QStringLiteral("Izmena stopa poreza i doprinosa posle 1.1.2022 - EVROPA SAD");
  // The question must name the restore, since the same menu item then brings old rates back
  // instead of writing the 2022 ones.
  if (vracanje) {
    pitanje += QStringLiteral(
        "\n\nStope doprinosa i osnovi IOPPD vraćaju se na stanje sačuvano pre izmene od 1.10.2024 "
        "(tabele DoprinosiStari i IOPPDOsnovStari). Skala poreza se ne menja.");
  }
  // An answer other than vbYes counts as a refusal, and no rate has been written up to this point.
  if (pitanja.pitaj(pitanje, vbYesNo + vbQuestion, QString(), QString()) != vbYes) return IshodPromene::Odbijena;

  // Uses the choice made before the question, so what runs is what the user confirmed.
  if (vracanje) return vratiIzRezervnihKopija(konekcija) ? IshodPromene::Vracena : IshodPromene::Neuspela;
  return upisiStope2022(konekcija) ? IshodPromene::Izvrsena : IshodPromene::Neuspela;
}

IshodPromene PromenaStopaEvropaSad2(Connection& konekcija, const TekuciObracun& tekuci, PitanjaKorisniku& pitanja) {
  const auto godina = broj(tekuci.gTekucaGodina);
  const auto mesec = broj(tekuci.gTekuciMesec);
  if (!godina || !mesec) {
    konekcija.recordFailure(kProviderFailure, QStringLiteral("Godina ili mesec obracuna nije broj: ") +
                                                  tekuci.gTekucaGodina + u'/' + tekuci.gTekuciMesec);
    return IshodPromene::Neuspela;
  }
  // The month counts only within 2024: 9/2024 is refused, while 10/2024 and 1/2025 pass.
  if (!(*godina > 2024 || (*godina == 2024 && *mesec >= 10))) {
    pitanja.pitaj(QStringLiteral("Dozvoljeno samo u za obračune za mjesece veće ili jednake od oktobra 2024 "
                                 "godine. Morate uraditi novi obračun za oktobar 2024 godine"),
                  vbOKOnly + vbCritical, QString(), QString());
    return IshodPromene::NijeDozvoljena;
  }
  if (pitanja.pitaj(QStringLiteral("Izmena stopa doprinosa posle 1.10.2024 - EVROPA SAD 2"), vbYesNo + vbQuestion,
                    QString(), QString()) != vbYes) {
    return IshodPromene::Odbijena;
  }
  // This change has no restoring branch. Going back is done through PromenaStopaEvropaSad with
  // IzMenija.
  return upisiStope2024(konekcija) ? IshodPromene::Izvrsena : IshodPromene::Neuspela;
}

}  // namespace orsek
