/*
 * Works out a loan's instalments and keeps its remaining debt in step with the payments.
 * FormirajRate joins the steps in one transaction: dodajRate appends what the plan lacks, then
 * preracunajDug sums the payments and writes the loan. Both work on the caller's recordsets and
 * move through the instalments, while the loan list must already stand on the loan concerned.
 */
#include "loans/PlanRata.h"

#include "foundation/Connection.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "foundation/Transaction.h"

#include <QDateTime>

namespace orsek {

std::optional<Money> RataKredita(Money iznos, int brojRata) {
  if (brojRata <= 0) return std::nullopt;
  // Divided at full precision first: a quotient rounded to four decimals and
  // then to two could round a half twice.
  const std::int64_t deljenik = iznos.raw();
  const std::int64_t jedinica = Money::kScale / 100;
  const std::int64_t imenilac = static_cast<std::int64_t>(brojRata) * jedinica;
  std::int64_t kolicnik = deljenik / imenilac;
  const std::int64_t ostatak = deljenik % imenilac;
  // Twice the remainder against the divisor tells below, at or above half without fractions. 0.03
  // over 2 is 1.5 hundredths: the odd quotient 1 goes up to 2, giving 0.02. 0.05 over 2 is 2.5
  // hundredths and stays at the even 2, also 0.02.
  const std::int64_t dvaput = 2 * (ostatak < 0 ? -ostatak : ostatak);
  // Taken from the amount, since the quotient may be 0 and carry no sign: -0.02 over 3 truncates
  // to 0 and must still round to -0.01.
  const int smer = deljenik < 0 ? -1 : 1;
  if (dvaput > imenilac || (dvaput == imenilac && kolicnik % 2 != 0)) kolicnik += smer;
  return Money::fromRaw(kolicnik * jedinica);
}

QDate DatumIzVrednosti(const QVariant& vrednost) {
  return kaoDatum(vrednost).value_or(QDate());
}

QString MesecRateSaGodinom(const QDate& datumKredita, int rata, const QString& mesec) {
  bool broj = false;
  const int m = mesec.trimmed().toInt(&broj);
  if (!datumKredita.isValid() || !broj || rata < 1) return mesec;
  // addMonths falls back to the last day of a shorter month, so a loan of 31 January has its
  // second instalment in February, not March.
  const QDate mesecRate = datumKredita.addMonths(rata - 1);
  if (mesecRate.month() != m) return mesec;
  return QStringLiteral("%1.%2").arg(m, 2, 10, QLatin1Char('0')).arg(mesecRate.year());
}

bool OtvoriRate(Recordset& rate, Connection& konekcija, int kredit) {
  if (!rate.open(konekcija,
                 QStringLiteral("SELECT Kredit, Rata, Mesec, Iznos, Uplata, DatumUplate, Placeno FROM Rate WHERE "
                                "Kredit = ? ORDER BY Rata"),
                 {kredit}))
    return false;
  // Instalment numbers repeat from loan to loan, so a row is identified by both columns.
  rate.setUpdateTarget(QStringLiteral("Rate"), {QStringLiteral("Kredit"), QStringLiteral("Rata")});
  return true;
}

namespace {

bool dodajRate(Recordset& kredit, Recordset& rate) {
  const int n = kredit.integer(u"BrojRata");
  if (n == rate.recordCount()) return true;
  int i = 1;
  int m = 0;
  if (rate.recordCount() > 0) {
    rate.moveLast();
    // Relies on the list being ordered by Rata: the last row must hold the highest number.
    i = rate.integer(u"Rata") + 1;
    bool broj = false;
    m = rate.text(u"Mesec").trimmed().toInt(&broj);
    if (!broj) return false;
  } else {
    const QDate datum = DatumIzVrednosti(kredit.value(u"Datum"));
    if (!datum.isValid()) return false;
    // One month early, because the loop steps forward before it writes; a January loan starts from
    // 0 and gets "01".
    m = datum.month() - 1;
  }
  const QVariant iznos = QVariant::fromValue(kredit.money(u"Rata"));
  const QVariant broj = kredit.value(u"Kredit");
  for (; i <= n; ++i) {
    // Wraps over the new year: 11 gives 12, and 12 gives 1.
    m = m % 12 + 1;
    rate.addNew();
    rate.setValue(u"Kredit", broj);
    rate.setValue(u"Rata", i);
    rate.setValue(u"Mesec", QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    rate.setValue(u"Iznos", iznos);
    rate.setValue(u"Uplata", QVariant::fromValue(Money()));
    if (!rate.update()) {
      rate.cancelUpdate();
      return false;
    }
  }
  return true;
}

bool preracunajDug(Recordset& kredit, Recordset& rate) {
  Money uplaceno;
  for (rate.moveFirst(); !rate.eof(); rate.moveNext()) uplaceno += rate.money(u"Uplata");
  rate.moveFirst();
  const Money ostatak = kredit.money(u"Iznos") - uplaceno;
  // An overpaid loan is closed too: 100 less 120 paid leaves -20.
  const bool zatvoren = !(ostatak > Money());
  if (kredit.isNull(u"Ostatak") || kredit.money(u"Ostatak") != ostatak)
    kredit.setValue(u"Ostatak", QVariant::fromValue(ostatak));
  if (kredit.value(u"Zatvoren").toBool() != zatvoren) kredit.setValue(u"Zatvoren", zatvoren);
  // Fields are set only where they differ, so an unchanged loan never enters editing and is not
  // written.
  if (kredit.editMode() == EditMode::None) return true;
  if (kredit.update()) return true;
  kredit.cancelUpdate();
  return false;
}

}  // namespace

bool FormirajRate(Recordset& kredit, Recordset& rate, bool& rateIzmenjene) {
  if (kredit.recordCount() == 0 || kredit.bof() || kredit.eof() || kredit.editMode() != EditMode::None) return true;
  Connection* konekcija = rate.connection();
  if (konekcija == nullptr) return false;
  const int broj = kredit.integer(u"Kredit");
  const int pre = rate.recordCount();

  Transaction transakcija(*konekcija);
  bool ok = transakcija.isActive() && dodajRate(kredit, rate);
  // Worked out even when adding failed, so that the failure path below can hand the pending
  // recalculation on to the next call.
  const bool izmenjene = rateIzmenjene || rate.recordCount() != pre;
  if (ok && izmenjene) ok = preracunajDug(kredit, rate);
  if (ok && transakcija.commit()) {
    rateIzmenjene = false;
    return true;
  }
  transakcija.rollback();
  // The list may hold rows the rollback took away.
  OtvoriRate(rate, *konekcija, broj);
  rateIzmenjene = izmenjene;
  return false;
}

}  // namespace orsek
