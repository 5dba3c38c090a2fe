/*
 * Proposes the header of the next payroll run and stores it once it is accepted as an argument.
 * The defaults continue from the highest-numbered row of Obracun0, or start from constants and
 * today's date when the table has no rows, and making them only reads the database. A failure on
 * that path is collected in one error value and shown once at the public entry point, which then
 * returns no header. The insert is a separate call that reports failure only by its result. Years
 * and months travel as zero-padded text, which the comparisons here depend on.
 */
#include "calculation/NovoZaglavlje.h"

#include "calculation/Podesavanja.h"
#include "foundation/Connection.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/PorukaNeuspeha.h"
#include "foundation/Recordset.h"

#include <QVariantList>

#include <tuple>

namespace orsek {
namespace {

// Error numbers of our own failures, those the classic runtime gives the same
// faults, so that a user's report reads as it always has.
constexpr int kGreskaTipa = 13;    // a text that is no number or no date
constexpr int kGreskaPrazno = 94;  // an empty value where one is needed

// An empty `spoljna` means the failure is told with its number and description; a filled one
// replaces both in the message.
struct Greska {
  Greska() = default;
  Greska(int b, QString o, QString s = {}) : broj(b), opis(std::move(o)), spoljna(std::move(s)) {}
  int broj = 0;
  QString opis;
  QString spoljna;  ///< the sentence of a failure whose cause lies outside the program
};

// The leading zero keeps months in calendar order when compared as text: 3 gives "03", which sorts
// before "12", while "3" would sort after it.
QString dveCifre(int broj) {
  return QStringLiteral("%1").arg(broj, 2, 10, QLatin1Char('0'));
}
QString cetiriCifre(int broj) {
  return QStringLiteral("%1").arg(broj, 4, 10, QLatin1Char('0'));
}

// Surrounding spaces are accepted, so " 7 " gives 7; empty text or text with other characters
// gives nullopt rather than 0.
std::optional<int> kaoBroj(const QString& tekst) {
  bool ok = false;
  const int broj = tekst.trimmed().toInt(&ok);
  return ok ? std::optional<int>(broj) : std::nullopt;
}

// A server that went away, a changed password or a damaged file is told in
// its one sentence, without a number.
Greska greskaBaze(const Connection& konekcija) {
  if (PorukaSpoljnogNeuspeha(konekcija).isEmpty()) return {konekcija.lastErrorNumber(), konekcija.lastErrorText()};
  return {konekcija.lastErrorNumber(), konekcija.lastErrorText(), PorukaGreskeKomande(konekcija)};
}

// The defaults proper; a failure leaves its number and text in `greska`.
std::optional<NovoZaglavlje> napraviZaglavlje(const KontekstNovogZaglavlja& k, Greska& greska) {
  Connection& konekcija = k.konekcija;
  const std::optional<QVariant> najveci = konekcija.scalar(QStringLiteral("SELECT Max(Broj) AS br FROM Obracun0"));
  if (!najveci) {
    greska = greskaBaze(konekcija);
    return std::nullopt;
  }
  // Max over an empty table still returns a row, holding NULL. That marks the first run, while a
  // failed query gave nullopt and has already returned above.
  const bool prviObracun = !najveci->isValid() || najveci->isNull();

  NovoZaglavlje z;
  QString godina;
  QString mesec;
  Money prethodniMinimalac;
  if (prviObracun) {
    z.Broj = 1;
    z.Osnovica = Money::fromUnits(kPocetnaOsnovica);
    z.Minimalac = Money::fromUnits(kPocetnaOsnovica);
    godina = cetiriCifre(k.danas.year());
    // A first run is for the month before today: in July this gives "06". In January it gives
    // "00", which is turned into "01" further down with the year unchanged.
    mesec = dveCifre(k.danas.month() - 1);
    z.Fond = kPocetniFond;
    z.Rad = kPocetniFond;
  } else {
    const int prethodni = najveci->toInt();
    Recordset rs;
    if (!rs.open(konekcija,
                 QStringLiteral("SELECT Broj AS br, Osnovica AS osn, Minimalac AS minim, Godina AS god, Mesec AS mes, "
                                "Fond AS mFond FROM Obracun0 WHERE Broj = ?"),
                 {prethodni})) {
      greska = greskaBaze(konekcija);
      return std::nullopt;
    }
    if (rs.eof()) {
      // The highest number vanished between the two reads (another workstation).
      greska = {kGreskaPrazno, QStringLiteral("Obracun broj %1 vise ne postoji").arg(prethodni)};
      return std::nullopt;
    }
    // NULL is caught before the text is parsed, so a month never entered and a month that is not a
    // number get different messages and error numbers.
    if (rs.isNull(u"mes")) {
      greska = {kGreskaPrazno, QStringLiteral("Mesec obracuna broj %1 nije upisan").arg(prethodni)};
      return std::nullopt;
    }
    const std::optional<int> prethodniMesec = kaoBroj(rs.text(u"mes"));
    if (!prethodniMesec) {
      greska = {kGreskaTipa,
                QStringLiteral("Mesec obracuna broj %1 nije broj: %2").arg(prethodni).arg(rs.text(u"mes"))};
      return std::nullopt;
    }
    z.Broj = prethodni + 1;
    z.Osnovica = rs.money(u"osn");
    z.Minimalac = rs.money(u"minim");
    prethodniMinimalac = z.Minimalac;
    godina = rs.text(u"god");
    // After December this is "13" for the moment; the rollover below turns it into "01" of the
    // next year.
    mesec = dveCifre(*prethodniMesec + 1);
    z.Fond = static_cast<std::int16_t>(rs.integer(u"mFond"));
    z.Rad = z.Fond;
  }
  z.StazDodajOsnov = k.podesavanja.gStazDodaj;

  // Months compare as text, as they are stored.
  if (mesec > QLatin1String("12")) {
    // The year is parsed only when it must be raised, so 12/2023 leads to 01/2024. Otherwise its
    // text is carried over as stored and is first checked by PeriodMeseca.
    const std::optional<int> prethodnaGodina = kaoBroj(godina);
    if (!prethodnaGodina) {
      greska = {kGreskaTipa, QStringLiteral("Godina poslednjeg obracuna nije broj: %1").arg(godina)};
      return std::nullopt;
    }
    godina = cetiriCifre(*prethodnaGodina + 1);
    mesec = QStringLiteral("01");
  } else if (mesec == QLatin1String("00")) {
    // A first run made in January is for January of this year.
    mesec = QStringLiteral("01");
  }
  z.Mesec = mesec;
  z.Godina = godina;

  // Also the validity check of the year and month chosen above: a year that is not a number ends
  // here with a message, before any date is taken from it.
  const std::optional<std::pair<QDate, QDate>> period = PeriodMeseca(godina, mesec);
  if (!period) {
    greska = {kGreskaTipa, QStringLiteral("Neispravan period obracuna: %1/%2").arg(godina, mesec)};
    return std::nullopt;
  }
  std::tie(z.Od, z.Do) = *period;

  // The new header is dated today.
  const MesecIsplate isplata = MesecIsplateObracuna(k.podesavanja, k.danas, z.Godina, z.Mesec);
  z.UMesecu = isplata.UMesecu;
  z.UGodini = isplata.UGodini;

  if (z.Godina < QLatin1String("2011")) {
    z.TopliObrok = Money();
    z.BrutoOsnov = false;
  } else {
    // The first day of the run's month picks the factor, not today's date, so a run made late
    // still gets the factor of its own month.
    z.TopliObrok = StartnaZarada(Money::fromUnits(kOsnovicaStartneZarade), z.Od);
    z.BrutoOsnov = true;
    const Money pod = Money::fromUnits(kPocetnaOsnovica);
    // Only the previous Minimalac is compared with the floor, but both amounts are then set to it.
    // When it is at or above the floor, both stay as carried over from the previous run.
    if (prviObracun || prethodniMinimalac < pod) {
      z.Osnovica = pod;
      z.Minimalac = pod;
    }
  }

  z.Datum = k.danas;
  z.DatumIsplate = k.danas;
  z.Akontacija = Money();
  z.Zakljucen = false;
  // A starting value, not a count; the position among the runs of the same payout month comes from
  // RedniBrojIsplate.
  z.Isplata = 1;
  z.Praznik = 0;
  z.Regres = Money();
  return z;
}

}  // namespace

// Month 0 is read as January, and a month such as 13 gives nullopt because no valid date can be
// formed. The last day is found by going one month on and one day back, so 2024 and "02" give 1 to
// 29 February.
std::optional<std::pair<QDate, QDate>> PeriodMeseca(const QString& godina, const QString& mesec) {
  const std::optional<int> g = kaoBroj(godina);
  const std::optional<int> m = kaoBroj(mesec);
  const QDate prvi = (g && m) ? QDate(*g, *m == 0 ? 1 : *m, 1) : QDate();
  if (!prvi.isValid()) return std::nullopt;
  return std::make_pair(prvi, prvi.addMonths(1).addDays(-1));
}

// Without gKumulativ3 the payout month is the run's own month; with it, the calendar month of
// `datum`. A run for 03/2024 dated 5 April 2024 then gets 2024 and "04". The year goes first in
// the braces; both parts are text, so the compiler would not notice a swap.
MesecIsplate MesecIsplateObracuna(const Podesavanja& podesavanja, const QDate& datum, const QString& godina,
                                  const QString& mesec) {
  if (!podesavanja.gKumulativ3) return {godina, mesec};
  return {cetiriCifre(datum.year()), dveCifre(datum.month())};
}

// Year and month are joined and compared as text, so "202403" is before "202404". This holds only
// for four-digit years and two-digit months. Equal months give false, and so does a side where
// both parts are blank.
bool IsplataPreObracuna(const QString& godina, const QString& mesec, const MesecIsplate& isplata) {
  const QString obracun = godina.trimmed() + mesec.trimmed();
  const QString isplate = isplata.UGodini.trimmed() + isplata.UMesecu.trimmed();
  return !obracun.isEmpty() && !isplate.isEmpty() && isplate < obracun;
}

QString MesecGodina(const QString& mesec, const QString& godina) {
  return mesec.trimmed() + u'/' + godina.trimmed();
}

// One more than the other runs paid in that month: two others give 3. The run's own number is left
// out so that a header already stored does not count itself. Rows with a NULL Isplata are not
// counted, and nullopt means the query failed.
std::optional<int> RedniBrojIsplate(Connection& konekcija, const MesecIsplate& mesec, int broj) {
  const std::optional<QVariant> drugih = konekcija.scalar(
      QStringLiteral("SELECT COUNT(Isplata) FROM Obracun0 WHERE UGodini = ? AND UMesecu = ? AND Broj <> ?"),
      {mesec.UGodini, mesec.UMesecu, broj});
  if (!drugih) return std::nullopt;
  return (drugih->isValid() && !drugih->isNull() ? drugih->toInt() : 0) + 1;
}

// The user has already been told of the failure when this returns nullopt, so a caller need not
// show a second message.
std::optional<NovoZaglavlje> NoviObracunZaglavlje(const KontekstNovogZaglavlja& kontekst) {
  Greska greska;
  std::optional<NovoZaglavlje> z = napraviZaglavlje(kontekst, greska);
  if (z) return z;
  if (!greska.spoljna.isEmpty())
    kontekst.pitanja.pitaj(greska.spoljna, vbOKOnly + vbExclamation, QString(), QString());
  else
    kontekst.pitanja.pitaj(QStringLiteral("Greska br. %1\n%2").arg(greska.broj).arg(greska.opis), vbOKOnly, QString(),
                           QString());
  return z;
}

bool UpisiNovoZaglavlje(Connection& konekcija, const NovoZaglavlje& z) {
  // "Do" is a reserved word of PostgreSQL, where the column is "do".
  const QString kolonaDo = konekcija.kind() == DbKind::Server ? QStringLiteral("\"do\"") : QStringLiteral("Do");
  // Only the column name is put into the text; the values are bound by position. The 21 columns,
  // the 21 question marks and the list below must therefore be changed together and kept in the
  // same order.
  const QString sql =
      QStringLiteral(
          "INSERT INTO Obracun0 (Broj, Godina, Mesec, Od, %1, Datum, DatumIsplate, UGodini, UMesecu, "
          "Isplata, Osnovica, Minimalac, Fond, Rad, Praznik, TopliObrok, Regres, Akontacija, Zakljucen, "
          "BrutoOsnov, StazDodajOsnov) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
          .arg(kolonaDo);
  const QVariantList vrednosti{z.Broj,
                               z.Godina,
                               z.Mesec,
                               z.Od,
                               z.Do,
                               z.Datum,
                               z.DatumIsplate,
                               z.UGodini,
                               z.UMesecu,
                               static_cast<int>(z.Isplata),
                               QVariant::fromValue(z.Osnovica),
                               QVariant::fromValue(z.Minimalac),
                               static_cast<int>(z.Fond),
                               z.Rad,
                               z.Praznik,
                               QVariant::fromValue(z.TopliObrok),
                               QVariant::fromValue(z.Regres),
                               QVariant::fromValue(z.Akontacija),
                               z.Zakljucen,
                               z.BrutoOsnov,
                               z.StazDodajOsnov};
  return konekcija.execute(sql, vrednosti);
}

// The factor is 0.60 from 1 July to 31 December 2011, 0.65 from 1 January to 30 June 2012, and
// 0.70 before and after. For a base of 1000 that is 600, 650 and 700. The end of each period is
// exclusive, so no day falls into two.
Money StartnaZarada(Money osnovica, const QDate& datum) {
  Money faktor = Money::fromRaw(7000);  // 0.70
  if (datum >= QDate(2011, 7, 1) && datum < QDate(2012, 1, 1)) {
    faktor = Money::fromRaw(6000);  // 0.60
  } else if (datum >= QDate(2012, 1, 1) && datum < QDate(2012, 7, 1)) {
    faktor = Money::fromRaw(6500);  // 0.65
  }
  return osnovica.multiplied(faktor);
}

}  // namespace orsek
