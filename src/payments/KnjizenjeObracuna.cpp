/*
 * Turns a payroll run into a journal order and stores it in the bookkeeping database. Two
 * connections are involved: the payroll one supplies sums and the Doprinosi rows, the bookkeeping
 * one is checked and written. StavkeNaloga builds the lines in memory as pairs of equal debit and
 * credit, and KnjiziNalog takes them, tests everything it can before opening a transaction, then
 * replaces what the order number held. A nullopt from the reading functions means a failure, not
 * an empty result, so callers must keep the two apart.
 */
#include "payments/KnjizenjeObracuna.h"

#include "foundation/Connection.h"
#include "foundation/Recordset.h"
#include "foundation/Transaction.h"

#include <QStringList>

namespace orsek {
namespace {

// These names must match the columns of the INSERT into tPrometBr in KnjiziNalog; a column added
// there belongs here too, or its absence shows up only after writing has begun.
const QStringList& koloneZaglavlja() {
  static const QStringList k{QStringLiteral("Nalog"), QStringLiteral("DatumNaloga"), QStringLiteral("Vrsta")};
  return k;
}

// The same rule ties this list to the INSERT into tpromet.
const QStringList& koloneStavki() {
  static const QStringList k{QStringLiteral("Nalog"),   QStringLiteral("RedBroj"),   QStringLiteral("datum"),
                             QStringLiteral("konto"),   QStringLiteral("rj"),        QStringLiteral("opis"),
                             QStringLiteral("duguje"),  QStringLiteral("potrazuje"), QStringLiteral("dokument"),
                             QStringLiteral("promena"), QStringLiteral("protokol")};
  return k;
}

// The journal must hold what the posting writes before anything is written.
bool proveriDnevnik(Connection& knjige, const QString& tabela, const QStringList& kolone, QString& greska) {
  Recordset rs;
  // The condition is false for every row, so the query fetches no data and still yields the column
  // list that hasField looks through.
  if (!rs.open(knjige, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(tabela))) {
    greska = QStringLiteral("U knjigovodstvu ne postoji tabela ") + tabela;
    return false;
  }
  for (const QString& k : kolone) {
    if (!rs.hasField(k)) {
      greska = QStringLiteral("U tabeli %1 knjigovodstva ne postoji kolona %2").arg(tabela, k);
      return false;
    }
  }
  return true;
}

QString greskaBaze(const Connection& konekcija) {
  return konekcija.lastErrorText();
}

}  // namespace

// KnjiziNalog reads the order type back from the first two characters, so the change code has to
// lead. An invalid date formats as empty text and leaves the change code alone.
QString BrojNaloga(const QString& promena, QDate datumObracuna) {
  return promena + datumObracuna.toString(QStringLiteral("MMdd"));
}

std::optional<Money> NetoObracuna(Connection& plate, int broj, bool izIOPPDa) {
  auto zbir = [&](const QString& tabela) -> std::optional<Money> {
    const std::optional<QVariant> v =
        plate.scalar(QStringLiteral("SELECT SUM(Neto) FROM %1 WHERE Broj = ?").arg(tabela), {broj});
    // Only a failed query gives nullopt. SUM over no rows is NULL, which ends up as zero on the
    // next line.
    if (!v) return std::nullopt;
    return Money::fromVariant(*v).value_or(Money());
  };
  if (izIOPPDa) {
    const std::optional<Money> iz = zbir(QStringLiteral("IOPPD"));
    if (!iz) return std::nullopt;
    // A zero sum, whether from no rows or from amounts that cancel out, falls through to Obracun.
    if (!iz->isZero()) return iz;
  }
  return zbir(QStringLiteral("Obracun"));
}

std::optional<std::vector<StavkaNaloga>> StavkeNaloga(Connection& plate, const PodaciNaloga& nalog, QString& greska) {
  std::vector<StavkaNaloga> stavke;
  int red = 0;
  auto par = [&](const QVariant& duguje, const QVariant& potrazuje, Money iznos, const QString& dokument,
                 int promena) -> bool {
    // Accounts are tested before the amount, so a missing account stops the posting even for a
    // pair that would be left out.
    for (const QVariant& konto : {duguje, potrazuje}) {
      if (konto.isNull()) {
        greska = QStringLiteral("Red rekapitulacije nema konto");
        return false;
      }
    }
    // Both numbers are taken before the zero test: if the first pair is zero it uses up 1 and 2,
    // and the next pair is posted as 3 and 4.
    const int prvi = ++red;
    const int drugi = ++red;
    if (iznos.isZero()) return true;
    stavke.push_back({prvi, duguje.toString().trimmed(), dokument, promena, iznos, Money()});
    stavke.push_back({drugi, potrazuje.toString().trimmed(), dokument, promena, Money(), iznos});
    return true;
  };

  const QString netoPlata = QStringLiteral("Neto Plata ") + nalog.mesec;
  if (nalog.neto && !nalog.izIOPPDa && !par(nalog.kontoDuguje, nalog.kontoPotrazuje, *nalog.neto, netoPlata, 1))
    return std::nullopt;

  Recordset doprinosi;
  // Net rows are posted from bOsnovica, so they must be selected even when their Iznos is 0.
  const QString uslov = nalog.izIOPPDa ? QStringLiteral("Iznos <> 0 OR (Doprinos = '999' AND bOsnovica <> 0)")
                                       : QStringLiteral("Iznos <> 0");
  if (!doprinosi.open(plate, QStringLiteral("SELECT Doprinos, Iznos, bOsnovica, k4, k2 FROM Doprinosi WHERE ") + uslov +
                                 QStringLiteral(" ORDER BY Opstina, Doprinos"))) {
    greska = greskaBaze(plate);
    return std::nullopt;
  }
  for (; !doprinosi.eof(); doprinosi.moveNext()) {
    const bool neto = doprinosi.text(u"Doprinos").trimmed() == QLatin1String("999");
    // Here the net comes from nalog.neto above; posting the 999 row as well would count it twice.
    if (neto && !nalog.izIOPPDa) continue;
    const Money iznos = neto ? doprinosi.money(u"bOsnovica") : doprinosi.money(u"Iznos");
    const QString dokument = neto ? netoPlata : QStringLiteral("Plata ") + nalog.mesec;
    if (!par(doprinosi.value(u"k4"), doprinosi.value(u"k2"), iznos, dokument, nalog.promena)) return std::nullopt;
  }
  return stavke;
}

std::optional<bool> NalogKnjizen(Connection& knjige, const QString& broj) {
  const std::optional<QVariant> n =
      knjige.scalar(QStringLiteral("SELECT COUNT(*) FROM tpromet WHERE Nalog = ?"), {broj});
  // Only lines are counted, so an order with a header and no lines is reported as not posted.
  if (!n) return std::nullopt;
  return n->toInt() > 0;
}

bool KnjiziNalog(Connection& knjige, const PodaciNaloga& nalog, const std::vector<StavkaNaloga>& stavke,
                 QString& greska) {
  if (!proveriDnevnik(knjige, QStringLiteral("tPrometBr"), koloneZaglavlja(), greska) ||
      !proveriDnevnik(knjige, QStringLiteral("tpromet"), koloneStavki(), greska))
    return false;
  bool broj = false;
  // The first two characters become the order type: "110131" gives 11.
  const int vrsta = nalog.broj.left(2).toInt(&broj);
  if (!broj) {
    greska = QStringLiteral("Broj naloga ne počinje brojem: ") + nalog.broj;
    return false;
  }
  if (!nalog.datum.isValid()) {
    greska = QStringLiteral("Datum naloga nije ispravan");
    return false;
  }
  Money duguje;
  Money potrazuje;
  for (const StavkaNaloga& s : stavke) {
    duguje += s.duguje;
    potrazuje += s.potrazuje;
  }
  // Pairs built by StavkeNaloga balance by construction; this guards the journal against lines
  // changed or put together elsewhere.
  if (duguje != potrazuje) {
    greska = QStringLiteral("Nalog nije u ravnoteži: duguje %1, potražuje %2")
                 .arg(duguje.toPlainText(), potrazuje.toPlainText());
    return false;
  }
  const std::optional<bool> knjizen = NalogKnjizen(knjige, nalog.broj);
  if (!knjizen) {
    greska = greskaBaze(knjige);
    return false;
  }

  Transaction transakcija(knjige);
  bool ok = transakcija.isActive();
  // Lines and header are replaced inside the transaction, so a later failure brings the earlier
  // posting back.
  if (ok && *knjizen) {
    ok = knjige.execute(QStringLiteral("DELETE FROM tpromet WHERE Nalog = ?"), {nalog.broj}) &&
         knjige.execute(QStringLiteral("DELETE FROM tPrometBr WHERE Nalog = ?"), {nalog.broj});
  }
  // A header left without lines by an earlier posting keeps its date and type.
  if (ok) {
    // The number is bound twice, once for the new row and once for the existence test.
    ok = knjige.execute(QStringLiteral("INSERT INTO tPrometBr (Nalog, DatumNaloga, Vrsta) SELECT ?, ?, ? WHERE NOT "
                                       "EXISTS (SELECT 1 FROM tPrometBr WHERE Nalog = ?)"),
                        {nalog.broj, nalog.datum, vrsta, nalog.broj});
  }
  // The month is added to a fixed base: "03" gives 1110000003. Every line of the order carries the
  // same value.
  const qint64 protokol = 1110000000LL + nalog.mesec.toInt();
  for (const StavkaNaloga& s : stavke) {
    if (!ok) break;
    ok = knjige.execute(
        QStringLiteral("INSERT INTO tpromet (Nalog, RedBroj, datum, konto, rj, opis, duguje, potrazuje, dokument, "
                       "promena, protokol) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {nalog.broj, s.redBroj, nalog.datum, s.konto, QStringLiteral(""), QStringLiteral("Obračun"),
         QVariant::fromValue(s.duguje), QVariant::fromValue(s.potrazuje), s.dokument, s.promena, protokol});
  }
  if (ok && transakcija.commit()) return true;
  // The error text is read before the rollback, which works on the same connection and could
  // replace it.
  greska = greskaBaze(knjige);
  transakcija.rollback();
  return false;
}

}  // namespace orsek
