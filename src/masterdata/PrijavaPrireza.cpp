/*
 * Keeps the monthly surtax return, one row of Prirez per year and month, and computes its amounts.
 * OtvoriDB is the way in: it brings codes and table up to the expected form, opens the month's row
 * and, when there is none, adds it and has ObracunPrireza fill it. The amounts come either from
 * the IOPPD report rows, split into four kinds of income, or from the payroll lines as a single
 * sum. The methods share m_rs together with m_godina and m_mesec, so the month must be opened
 * before anything is computed, saved or discarded.
 */
#include "masterdata/PrijavaPrireza.h"

#include "foundation/Connection.h"
#include "foundation/Firma.h"
#include "foundation/SqlDialect.h"
#include "foundation/Statement.h"
#include "foundation/Transaction.h"
#include "masterdata/TabelaPrireza.h"

#include <array>
#include <map>

namespace orsek {

namespace {

// Percent; used when no usable rate is stored, and as the rate of the 507 rows that
// DodajDoprinosPrireza adds.
const Money kPodrazumevanaStopa = Money::fromUnits(13);

// The two lists run in parallel: the same index gives the tax column and the surtax column of one
// kind of income.
constexpr std::array<const char*, 4> kKolonePoreza{"IznosPoreza", "IznosPoreza2", "IznosPoreza3", "IznosPoreza4"};
constexpr std::array<const char*, 4> kKolonePrireza{"Iznos", "Iznos2", "Iznos3", "Iznos4"};

}  // namespace

PodaciFirmePrireza PodaciFirmeIzPrograma() {
  // The values are matched to the structure's fields by position, so a change in the order of
  // those fields must be repeated here.
  return {gFirmaNaziv,   gFirmaAdresa,          gFirmaMesto,    gFirmaTelefon,    gFirmaPIB,
          gFirmaRegBroj, gFirmaSifraDelatnosti, gFirmaDirektor, gFirmaPIBRadnika, gFirmaTelefon};
}

VrstaPrihoda VrstaPrihodaOsnova(int osnov) {
  switch (osnov) {
    case 63:
    case 64:
      return VrstaPrihoda::SamostalnaDelatnost;
    case 65:
      return VrstaPrihoda::Imovina;
    case 66:
      return VrstaPrihoda::Kapital;
    // A basis not listed above counts as personal income, so a new code lands there until it gets
    // its own case.
    default:
      return VrstaPrihoda::LicnaPrimanja;
  }
}

QString KolonaPoreza(VrstaPrihoda vrsta) {
  // The enumerator's value is the index, here and in KolonaPrireza, so the values of VrstaPrihoda
  // must stay within 0 to 3 and follow the column lists.
  return QString::fromLatin1(kKolonePoreza[static_cast<std::size_t>(vrsta)]);
}

QString KolonaPrireza(VrstaPrihoda vrsta) {
  return QString::fromLatin1(kKolonePrireza[static_cast<std::size_t>(vrsta)]);
}

QString ImeObrascaPrireza(const QString& opstinaFirme) {
  // Only the first five letters count, in either case, so "Budva" and "BUDVA 1" both give
  // PRIREZBD.
  return opstinaFirme.left(5).toUpper() == QLatin1String("BUDVA") ? QStringLiteral("PRIREZBD")
                                                                  : QStringLiteral("PRIREZ");
}

Money StopaPrirezaProcenat(Connection& konekcija) {
  Recordset rs;
  if (!rs.open(konekcija, QStringLiteral("SELECT Stopa FROM Doprinosi WHERE Doprinos = ? ORDER BY Opstina"),
               {QStringLiteral("507")}))
    return kPodrazumevanaStopa;
  // One rate serves the whole return: the first in municipality order that is neither null nor
  // zero. With 0, 15 and 13 stored, the result is 15.
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
    if (!rs.isNull(u"Stopa") && !rs.money(u"Stopa").isZero()) return rs.money(u"Stopa");
  }
  return kPodrazumevanaStopa;
}

PrijavaPrireza::PrijavaPrireza(Connection& konekcija) : m_konekcija(konekcija) {}

bool PrijavaPrireza::PromeniStaruSifru() {
  const auto stara =
      m_konekcija.scalar(QStringLiteral("SELECT COUNT(*) FROM Doprinosi WHERE Doprinos = ?"), {QStringLiteral("002")});
  if (!stara) return false;
  // Once the rates carry 507 the count is 0, and later openings end here without a transaction.
  if (stara->toInt() == 0) return true;
  Transaction t(m_konekcija);
  // The code list and the rates change together, so that no rate is left under a code its list no
  // longer has.
  return t.isActive() &&
         m_konekcija.execute(QStringLiteral("UPDATE DoprinosiSifre SET Doprinos = ? WHERE Doprinos = ?"),
                             {QStringLiteral("507"), QStringLiteral("002")}) &&
         m_konekcija.execute(QStringLiteral("UPDATE Doprinosi SET Doprinos = ? WHERE Doprinos = ?"),
                             {QStringLiteral("507"), QStringLiteral("002")}) &&
         t.commit();
}

bool PrijavaPrireza::KreirajTabeluPrirez() {
  Transaction t(m_konekcija);
  // The table and the 507 rows stand or fall together; DodajDoprinosPrireza opens no transaction
  // and relies on this one.
  return t.isActive() && m_konekcija.execute(SqlTabelePrirez(m_konekcija.kind())) && DodajDoprinosPrireza() &&
         t.commit();
}

bool PrijavaPrireza::DodajDoprinosPrireza() {
  // What is there already stays: a code or a group that has its 507 row is passed over.
  const auto sifra = m_konekcija.scalar(QStringLiteral("SELECT COUNT(*) FROM DoprinosiSifre WHERE Doprinos = ?"),
                                        {QStringLiteral("507")});
  if (!sifra) return false;
  if (sifra->toInt() == 0 &&
      !m_konekcija.execute(QStringLiteral("INSERT INTO DoprinosiSifre (Doprinos, Naziv) VALUES (?, ?)"),
                           {QStringLiteral("507"), QStringLiteral("Prirez porezu na dohodak fizickih lica")}))
    return false;
  // Only municipalities that have a 001 row and lack a 507 row are taken, so a repeated call adds
  // nothing twice.
  Recordset grupe;
  if (!grupe.open(m_konekcija,
                  QStringLiteral("SELECT d.Opstina FROM Doprinosi d WHERE d.Doprinos = ? AND NOT EXISTS "
                                 "(SELECT 1 FROM Doprinosi p WHERE p.Opstina = d.Opstina AND p.Doprinos = ?)"),
                  {QStringLiteral("001"), QStringLiteral("507")}))
    return false;
  Statement upis(m_konekcija, QStringLiteral("INSERT INTO Doprinosi (Opstina, Doprinos, Stopa, Osnovica, ziro_rac) "
                                             "VALUES (?, ?, ?, ?, ?)"));
  for (grupe.moveFirst(); !grupe.eof(); grupe.moveNext()) {
    if (!upis.execute({grupe.value(0), QStringLiteral("507"), kPodrazumevanaStopa.toSqlValue(), QStringLiteral("POREZ"),
                       QStringLiteral("55700-840-9-8009")}))
      return false;
  }
  return true;
}

bool PrijavaPrireza::DodajKoloneVrsta() {
  Transaction t(m_konekcija);
  if (!t.isActive()) return false;
  // Starts at 1 because the first pair, IznosPoreza and Iznos, is not among the columns to add.
  for (std::size_t i = 1; i < kKolonePoreza.size(); ++i) {
    for (const char* kolona : {kKolonePoreza[i], kKolonePrireza[i]}) {
      if (!m_konekcija.execute(QStringLiteral("ALTER TABLE Prirez ADD %1 %2 DEFAULT 0")
                                   .arg(QLatin1String(kolona), TipNovcaSql(m_konekcija.kind()))))
        return false;
    }
  }
  // A default serves rows inserted later; rows already there may hold null in the new columns,
  // depending on the engine, so they are set to 0 here.
  return m_konekcija.execute(QStringLiteral("UPDATE Prirez SET IznosPoreza2 = 0, Iznos2 = 0, IznosPoreza3 = 0, "
                                            "Iznos3 = 0, IznosPoreza4 = 0, Iznos4 = 0")) &&
         t.commit();
}

bool PrijavaPrireza::otvoriMesec() {
  if (!m_rs.open(m_konekcija, QStringLiteral("SELECT * FROM Prirez WHERE Godina = ? AND Mesec = ?"),
                 {m_godina, m_mesec}))
    return false;
  // The month is the row's key: the user may correct the year and month shown,
  // and the row is found by what it was read with.
  m_rs.setUpdateTarget(QStringLiteral("Prirez"), {QStringLiteral("Godina"), QStringLiteral("Mesec")});
  return true;
}

bool PrijavaPrireza::OtvoriDB(const QString& godina, const QString& mesec, const QVariant& isplata,
                              const PodaciFirmePrireza& firma, bool izIOPPDa) {
  // Set before anything else, since otvoriMesec, NoviMesecPrireza and ObracunPrireza all take the
  // month from these members.
  m_godina = godina;
  m_mesec = mesec;
  m_rs.close();
  if (!PromeniStaruSifru()) return false;
  if (!PostojiTabela(QStringLiteral("Prirez"), &m_konekcija) && !KreirajTabeluPrirez()) return false;
  if (!otvoriMesec()) return false;
  // One missing column stands for all six, as DodajKoloneVrsta adds them in one transaction. The
  // recordset is closed before the table is altered and opened again afterwards, so that it has
  // the new columns.
  if (!PostojiPolje(&m_rs, QStringLiteral("Iznos2"))) {
    m_rs.close();
    if (!DodajKoloneVrsta() || !otvoriMesec()) return false;
  }
  // Only a month without a row is computed here. A return that already exists opens as it was
  // saved, with any corrections the user made.
  if (m_rs.eof()) {
    if (!NoviMesecPrireza(isplata, firma)) return false;
    return ObracunPrireza(izIOPPDa);
  }
  return true;
}

bool PrijavaPrireza::NoviMesecPrireza(const QVariant& isplata, const PodaciFirmePrireza& firma) {
  Recordset poslednji;
  if (!poslednji.open(m_konekcija, QStringLiteral("SELECT * FROM Prirez ORDER BY Godina DESC, Mesec DESC")))
    return false;
  // True only when no return exists for any month. Otherwise the cursor stands on the newest
  // return, which need not be the month just before this one.
  const bool prvi = poslednji.eof();
  // Cuts a text to the length given for its field, so an address of 40 characters keeps its first
  // 35.
  const auto tekst = [](const QString& t, int sirina) { return QVariant(t.left(sirina)); };
  m_rs.addNew();
  m_rs.setValue(u"Godina", m_godina);
  m_rs.setValue(u"Mesec", m_mesec);
  m_rs.setValue(u"Firma", tekst(firma.firma, 50));
  m_rs.setValue(u"Adresa", tekst(firma.adresa, 35));
  m_rs.setValue(u"Mesto", tekst(firma.mesto, 15));
  m_rs.setValue(u"Telefon", tekst(firma.telefon, 15));
  m_rs.setValue(u"PIB", tekst(firma.pib, 13));
  m_rs.setValue(u"SifraDelatnosti", tekst(firma.sifraDelatnosti, 6));
  m_rs.setValue(u"OvlRadnik", tekst(firma.ovlRadnik, 25));
  m_rs.setValue(u"PIBRadnika", tekst(firma.pibRadnika, 13));
  m_rs.setValue(u"TelRadnika", tekst(firma.telRadnika, 15));
  if (prvi) {
    // The very first return takes the payment number of the current run.
    if (isplata.isValid() && !isplata.isNull()) m_rs.setValue(u"Isplata", isplata.toString().left(2));
  } else {
    // Later returns take over the worker's address from the newest return; the payment number is
    // left unset for them.
    m_rs.setValue(u"RegBroj", tekst(firma.regBroj, 13));
    m_rs.setValue(u"AdresaRadnika", poslednji.text(u"AdresaRadnika"));
  }
  if (m_rs.update()) return true;
  // Takes back the rejected new row, so that the recordset is not left in the middle of an edit.
  m_rs.cancelUpdate();
  return false;
}

bool PrijavaPrireza::ObracunPrireza(bool izIOPPDa) {
  // The amounts go into the current row, so there must be one.
  if (!m_rs.isOpen() || m_rs.eof() || m_rs.bof()) return false;
  const Money stopa = StopaPrirezaProcenat(m_konekcija);
  std::array<Money, 4> porez{};
  std::array<Money, 4> prirez{};
  Recordset rs;
  // The two halves of the query cannot return the same row: the first needs a run with the row's
  // Broj, the second requires that there is none. UNION ALL also keeps rows with equal amounts,
  // which a plain UNION would merge and so lose tax.
  if (izIOPPDa) {
    // A report is kept under its run's accrual month, the return under the
    // month the pay goes out: a row of a run counts in that run's pay-out
    // month, a row without a run of its own in its header's run's, and a row
    // of a header made by hand in the header's month. The headers of the
    // month are found first and their rows by their header: else the engine
    // may look at every row of every month the company keeps.
    if (!rs.open(m_konekcija,
                 QStringLiteral("SELECT o.OsnovID, o.Porez, o.Prirez FROM IOPPD o INNER JOIN Obracun0 r "
                                "ON r.Broj = o.Broj WHERE r.UGodini = ? AND r.UMesecu = ? "
                                "UNION ALL "
                                "SELECT o.OsnovID, o.Porez, o.Prirez FROM IOPPD o WHERE o.ZaglavljeID IN "
                                "(SELECT h.ZaglavljeID FROM IOPDobr h LEFT JOIN Obracun0 rh ON rh.Broj = h.Broj "
                                "WHERE COALESCE(rh.UGodini, h.Godina) = ? AND COALESCE(rh.UMesecu, h.Mjesec) = ?) "
                                "AND NOT EXISTS (SELECT 1 FROM Obracun0 r WHERE r.Broj = o.Broj)"),
                 {m_godina, m_mesec, m_godina, m_mesec}))
      return false;
    // Tax per payment basis over the rows that carry surtax; the surtax is
    // rounded to the cent per basis, then added up by kind.
    std::map<int, Money> poOsnovu;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
      if (rs.isNull(u"Prirez") || rs.money(u"Prirez").isZero()) continue;
      poOsnovu[rs.integer(u"OsnovID")] += rs.money(u"Porez");
    }
    for (const auto& [osnov, t] : poOsnovu) {
      const auto i = static_cast<std::size_t>(VrstaPrihodaOsnova(osnov));
      porez[i] += t;
      // Rounding per basis can differ from rounding the sum. At 13 percent, bases 63 and 64 with a
      // tax of 100.10 each give 13.01 + 13.01 = 26.02, while 200.20 taken at once would give
      // 26.03.
      prirez[i] += t.percent(stopa).rounded(2);
    }
  } else {
    // Every line that withheld tax counts, whatever the employee's status
    // (a working pensioner's too), as the report's rows carry it.
    if (!rs.open(
            m_konekcija,
            QStringLiteral("SELECT o.Porez, o.UPlacenPorez FROM Obracun o INNER JOIN Obracun0 h ON o.Broj = h.Broj "
                           "WHERE h.UGodini = ? AND h.UMesecu = ?"),
            {m_godina, m_mesec}))
      return false;
    // A month without employees' lines keeps what the row holds.
    if (rs.eof()) return true;
    Money t;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
      // A line with either amount missing is left out whole; otherwise a tax of 120 with 20 in
      // UPlacenPorez adds 100.
      if (rs.isNull(u"Porez") || rs.isNull(u"UPlacenPorez")) continue;
      t += rs.money(u"Porez") - rs.money(u"UPlacenPorez");
    }
    porez[0] = t;
    // Here the surtax is taken on the month's sum and rounded once, with no split by basis.
    prirez[0] = t.percent(stopa).rounded(2);
  }
  m_rs.setValue(u"Stopa", QVariant::fromValue(stopa));
  // From the report all four pairs are written, with zeros for kinds that had no rows. From the
  // payroll only the first pair is, and the other three keep what the row holds.
  const std::size_t vrsta = izIOPPDa ? kKolonePoreza.size() : 1;
  for (std::size_t i = 0; i < vrsta; ++i) {
    m_rs.setValue(QString::fromLatin1(kKolonePoreza[i]), QVariant::fromValue(porez[i]));
    m_rs.setValue(QString::fromLatin1(kKolonePrireza[i]), QVariant::fromValue(prirez[i]));
  }
  if (m_rs.update()) return true;
  m_rs.cancelUpdate();
  return false;
}

bool PrijavaPrireza::UpisPrireza() {
  // With nothing pending there is nothing to save, which counts as success. After a failed save
  // the edit is not cancelled here; OdbaciIzmene is there to drop it.
  if (!m_rs.isOpen() || m_rs.editMode() == EditMode::None) return true;
  return m_rs.update();
}

void PrijavaPrireza::OdbaciIzmene() {
  if (m_rs.isOpen()) m_rs.cancelUpdate();
}

}  // namespace orsek
