#include "database/NadogradnjaDoprinosa.h"

#include "database/NadogradnjaPomoc.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Money.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlIdentifier.h"
#include "foundation/Statement.h"

#include <optional>

namespace orsek {

using nadogradnja::imaKolonu;
using nadogradnja::izvrsi;

namespace {

const QString kDoprinosi = QStringLiteral("Doprinosi");
const QString kDoprinosiSifre = QStringLiteral("DoprinosiSifre");

QVariant novac(const char* tekst) {
  return QVariant::fromValue(*Money::parse(QString::fromLatin1(tekst)));
}

/// A field of the current row as an amount; nullopt for an empty field.
std::optional<Money> iznosPolja(const Recordset& rs, QStringView polje) {
  if (rs.isNull(polje)) return std::nullopt;
  return Money::fromVariant(rs.value(polje));
}

QVariant uBazu(const std::optional<Money>& iznos) {
  return iznos ? QVariant::fromValue(*iznos) : QVariant();
}

/// Gross times a rate in percent, rounded once, half to even, to the hundredth.
Money procenatNaDveDecimale(Money osnov, Money stopa) {
  using Wide = __int128;
  // The product counts units of 1e-8; a hundredth of its percent is 1e8 of them.
  const Wide proizvod = static_cast<Wide>(osnov.raw()) * stopa.raw();
  const Wide delilac = 100000000;
  Wide stotinke = proizvod / delilac;
  const Wide ostatak = proizvod % delilac;
  const Wide apsolutni = ostatak < 0 ? -ostatak : ostatak;
  if (2 * apsolutni > delilac || (2 * apsolutni == delilac && stotinke % 2 != 0)) stotinke += proizvod < 0 ? -1 : 1;
  return Money::fromRaw(static_cast<std::int64_t>(stotinke * 100));
}

/// Whether the code list already holds `sifra` under `naziv` and no rate row
/// of the code exists: what a rewrite without any group to write would leave.
std::optional<bool> samoSifraUpisana(Connection& k, const QString& sifra, const QString& naziv) {
  const std::optional<QVariant> upisan =
      k.scalar(QStringLiteral("SELECT Naziv FROM DoprinosiSifre WHERE Doprinos = ?"), {sifra});
  if (!upisan) return std::nullopt;
  if (!upisan->isValid() || upisan->toString() != naziv) return false;
  const std::optional<QVariant> red = k.scalar(QStringLiteral("SELECT 1 FROM Doprinosi WHERE Doprinos = ?"), {sifra});
  if (!red) return std::nullopt;
  return !red->isValid();
}

/// Deletes the code's rows and entry and writes the entry again.
bool UpisiSifru(Connection& k, const QString& sifra, const QString& naziv) {
  return k.execute(QStringLiteral("DELETE FROM Doprinosi WHERE Doprinos = ?"), {sifra}) &&
         k.execute(QStringLiteral("DELETE FROM DoprinosiSifre WHERE Doprinos = ?"), {sifra}) &&
         k.execute(QStringLiteral("INSERT INTO DoprinosiSifre (Doprinos, Naziv) VALUES (?, ?)"), {sifra, naziv});
}

/// Writes the code again with one rate row for each group in `grupe`.
bool ZameniSifru(Connection& k, const QString& sifra, const QString& naziv, const QStringList& grupe,
                 const QVariantList& red) {
  if (grupe.isEmpty()) {
    const std::optional<bool> isto = samoSifraUpisana(k, sifra, naziv);
    if (!isto) return false;
    if (*isto) return true;
  }
  if (!UpisiSifru(k, sifra, naziv)) return false;
  Statement upis(k, QStringLiteral("INSERT INTO Doprinosi (Opstina, Doprinos, Stopa, Osnovica, bOsnovica, ziro_rac, "
                                   "k2, k4) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
  for (const QString& grupa : grupe) {
    if (!upis.execute(QVariantList{grupa, sifra} + red)) return false;
  }
  return true;
}

// Whether the database has the tables of every upgrade in `imena`; nullopt
// when the catalogue cannot be read, which fails the upgrade rather than
// passing for missing tables.
std::optional<bool> imaTabele(Connection& k, std::initializer_list<QString> imena) {
  for (const QString& ime : imena) {
    const std::optional<bool> ima = ProveraTabele(ime, &k);
    if (!ima || !*ima) return ima;
  }
  return true;
}

std::optional<bool> imaTabeleDoprinosa(Connection& k) {
  return imaTabele(k, {kDoprinosi, kDoprinosiSifre});
}

}  // namespace

namespace {

const QString kNaziv506 = QStringLiteral("Fond za zapošljavanje invalida");
const QString kNaziv204 = QStringLiteral("Fond rada");

/// The question whether the rewrite of code `sifra` has something to write:
/// the code has no rate row, and a group of `grupe` (a condition on
/// Doprinosi) has an income-tax row or the code list lacks it under `naziv`.
/// What ZameniSifru leaves as it is has no row.
Proba probaZameneSifre(const QString& sifra, const QString& naziv, const QString& grupe) {
  return {QStringLiteral("SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM Doprinosi WHERE Doprinos = ?) AND (EXISTS "
                         "(SELECT 1 FROM Doprinosi WHERE Doprinos = '001'%1) OR NOT EXISTS (SELECT 1 FROM "
                         "DoprinosiSifre WHERE Doprinos = ? AND Naziv = ?))")
              .arg(grupe),
          {sifra, sifra, naziv}};
}

}  // namespace

Proba probaDoprinosa506() {
  return probaZameneSifre(QStringLiteral("506"), kNaziv506, QStringLiteral(" AND Opstina < '100'"));
}

Proba probaDoprinosa204() {
  return probaZameneSifre(QStringLiteral("204"), kNaziv204, QString());
}

bool NadogradiDoprinos506(Connection& konekcija, PitanjaKorisniku& pitanja) {
  return izvrsi(konekcija, QStringLiteral("NadogradiDoprinos506"), pitanja, [](Connection& k) {
    const std::optional<bool> tabele = imaTabeleDoprinosa(k);
    if (!tabele) return false;
    if (!*tabele) return true;
    Recordset opstine;
    if (!opstine.open(k, QStringLiteral("SELECT Opstina FROM Doprinosi WHERE Doprinos = '001' AND Opstina < '100' "
                                        "ORDER BY Opstina")))
      return false;
    // One row only, for the first municipality, whatever their number.
    QStringList grupe;
    if (!opstine.eof()) grupe << opstine.text(u"Opstina");
    return ZameniSifru(k, QStringLiteral("506"), kNaziv506, grupe,
                       {novac("1"), QStringLiteral("FIXNO"), novac("0"), QStringLiteral("820-83141-22"),
                        QStringLiteral("537511"), QStringLiteral("762191")});
  });
}

bool NadogradiDoprinos204(Connection& konekcija, PitanjaKorisniku& pitanja) {
  return izvrsi(konekcija, QStringLiteral("NadogradiDoprinos204"), pitanja, [](Connection& k) {
    const std::optional<bool> tabele = imaTabeleDoprinosa(k);
    if (!tabele) return false;
    if (!*tabele) return true;
    Recordset porez;
    if (!porez.open(k, QStringLiteral("SELECT Opstina FROM Doprinosi WHERE Doprinos = '001' ORDER BY Opstina")))
      return false;
    QStringList grupe;
    for (porez.moveFirst(); !porez.eof(); porez.moveNext()) grupe << porez.text(u"Opstina");
    return ZameniSifru(k, QStringLiteral("204"), kNaziv204, grupe,
                       {novac("0.2"), QStringLiteral("BRUTO2"), novac("0"), QStringLiteral("820-84111-22"),
                        QStringLiteral("5380"), QStringLiteral("7621")});
  });
}

bool NadogradiKontirId(Connection& konekcija, PitanjaKorisniku& pitanja) {
  const QString ioppd = QStringLiteral("IOPPD");
  const QString osnov = QStringLiteral("IOPPDOsnov");
  const QString kontir = QStringLiteral("KontirId");
  // Probed before the transaction: a database that has the column is only read.
  const std::optional<bool> tabele = imaTabele(konekcija, {ioppd, osnov});
  if (!tabele) {
    pitanja.prijavi(greskaBaze(QStringLiteral("NadogradiKontirId"), konekcija));
    return false;
  }
  if (!*tabele) return true;
  if (imaKolonu(tableColumns(konekcija, ioppd), kontir)) return true;
  // The payment bases get their group first, when the data are opened; until
  // then there is nothing to copy and the rows would keep an empty group.
  if (!imaKolonu(tableColumns(konekcija, osnov), kontir)) return true;
  return izvrsi(konekcija, QStringLiteral("NadogradiKontirId"), pitanja, [](Connection& k) {
    if (!k.execute(QStringLiteral("ALTER TABLE IOPPD ADD COLUMN KontirId VARCHAR(3)")) ||
        !k.execute(QStringLiteral("UPDATE IOPPD SET KontirId = (SELECT o.KontirId FROM IOPPDOsnov o "
                                  "WHERE o.OsnovID = IOPPD.OsnovID) WHERE KontirId IS NULL"))) {
      return false;
    }
    const std::optional<bool> doprinosi = imaTabele(k, {kDoprinosi});
    if (!doprinosi) return false;
    if (!*doprinosi) return true;
    const std::optional<QVariant> krizni =
        k.scalar(QStringLiteral("SELECT 1 FROM Doprinosi WHERE Opstina = '204' AND Doprinos = '006'"));
    if (!krizni) return false;
    if (krizni->isValid()) return true;
    Recordset porez;
    if (!porez.open(k, QStringLiteral("SELECT Opstina, Osnovica, ziro_rac, k2, k4 FROM Doprinosi "
                                      "WHERE Doprinos = '001' AND Opstina = '204'")))
      return false;
    Statement upis(k, QStringLiteral("INSERT INTO Doprinosi (Opstina, Doprinos, Stopa, Osnovica, ziro_rac, k2, k4) "
                                     "VALUES (?, '006', ?, ?, ?, ?, ?)"));
    for (porez.moveFirst(); !porez.eof(); porez.moveNext()) {
      // An empty value is written as empty text, as the tax row's were.
      if (!upis.execute({porez.text(u"Opstina"), novac("2"), porez.text(u"Osnovica"), porez.text(u"ziro_rac"),
                         porez.text(u"k2"), porez.text(u"k4")}))
        return false;
    }
    return true;
  });
}

namespace nadogradnja {

bool RedoviGrupe170(Connection& k) {
  const QString grupa170 = QStringLiteral("170");
  const std::optional<QVariant> prva =
      k.scalar(QStringLiteral("SELECT Opstina FROM Doprinosi ORDER BY Opstina, Doprinos LIMIT 1"));
  if (!prva) return false;
  // An empty rate table has no group to copy from.
  if (!prva->isValid()) return true;
  Recordset izvor;
  if (!izvor.open(k,
                  QStringLiteral("SELECT Doprinos, Stopa, ziro_rac, VOP, k2, k4 FROM Doprinosi "
                                 "WHERE Opstina = ? ORDER BY Doprinos"),
                  {prva->toString()}))
    return false;
  Recordset postojeci;
  if (!postojeci.open(k, QStringLiteral("SELECT Doprinos FROM Doprinosi WHERE Opstina = ?"), {grupa170})) return false;
  QStringList imaGrupa170;
  for (postojeci.moveFirst(); !postojeci.eof(); postojeci.moveNext()) imaGrupa170 << postojeci.text(u"Doprinos");

  Statement upis(k, QStringLiteral("INSERT INTO Doprinosi (Opstina, Doprinos, Stopa, ziro_rac, VOP, k2, k4, Iznos) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
  for (izvor.moveFirst(); !izvor.eof(); izvor.moveNext()) {
    const QString sifra = izvor.text(u"Doprinos");
    if (imaGrupa170.contains(sifra)) continue;
    if (!upis.execute({grupa170, sifra, uBazu(iznosPolja(izvor, u"Stopa")), izvor.value(u"ziro_rac"),
                       izvor.value(u"VOP"), izvor.value(u"k2"), izvor.value(u"k4"), novac("0")}))
      return false;
  }
  return true;
}

namespace {

/// A row the leave groups get: its code and whether it takes the
/// municipality's rate, else a rate of the group's own that starts at 0.
struct RedBolovanja {
  const char* doprinos;
  bool opstaStopa;
};
constexpr RedBolovanja kRedoviBolovanja[] = {{"001", true},  {"101", true},  {"102", false}, {"103", true},
                                             {"201", false}, {"202", false}, {"203", true},  {"507", true}};
constexpr const char* kGrupeBolovanja[] = {"150", "160", "164"};

}  // namespace

Proba probaGrupaBolovanja() {
  QStringList sifre;
  for (const RedBolovanja& r : kRedoviBolovanja) sifre << QStringLiteral("'%1'").arg(QLatin1String(r.doprinos));
  QStringList grupe;
  for (const char* g : kGrupeBolovanja) grupe << QStringLiteral("SELECT '%1' AS g").arg(QLatin1String(g));
  return {QStringLiteral("SELECT 1 FROM Doprinosi s WHERE s.Opstina = (SELECT MIN(Opstina) FROM Doprinosi WHERE "
                         "Opstina < '100') AND TRIM(s.Doprinos) IN (%1) AND EXISTS (SELECT 1 FROM (%2) AS grupe "
                         "WHERE NOT EXISTS (SELECT 1 FROM Doprinosi d WHERE d.Opstina = grupe.g AND TRIM(d.Doprinos) "
                         "= TRIM(s.Doprinos)))")
              .arg(sifre.join(u','), grupe.join(QStringLiteral(" UNION ALL "))),
          {}};
}

bool RedoviGrupaBolovanja(Connection& k) {
  const std::optional<QVariant> opstina =
      k.scalar(QStringLiteral("SELECT MIN(Opstina) FROM Doprinosi WHERE Opstina < '100'"));
  if (!opstina) return false;
  // Without a municipality there are no rates or accounts to start from.
  if (!opstina->isValid() || opstina->isNull()) return true;
  Recordset izvor;
  if (!izvor.open(k,
                  QStringLiteral("SELECT Doprinos, Stopa, Osnovica, ziro_rac, VOP, k2, k4 FROM Doprinosi "
                                 "WHERE Opstina = ?"),
                  {opstina->toString()}))
    return false;
  Recordset postojeci;
  if (!postojeci.open(k, QStringLiteral("SELECT Opstina, Doprinos FROM Doprinosi WHERE Opstina IN ('150', '160', "
                                        "'164')")))
    return false;
  QStringList ima;
  for (postojeci.moveFirst(); !postojeci.eof(); postojeci.moveNext())
    ima << postojeci.text(u"Opstina").trimmed() + u'/' + postojeci.text(u"Doprinos").trimmed();

  Statement upis(k, QStringLiteral("INSERT INTO Doprinosi (Opstina, Doprinos, Stopa, Osnovica, ziro_rac, VOP, k2, k4, "
                                   "bOsnovica, Iznos, Obracunato, Isplaceno) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                   "?)"));
  const QVariant nula = novac("0");
  for (const char* grupa : kGrupeBolovanja) {
    for (const RedBolovanja& r : kRedoviBolovanja) {
      const QString sifra = QString::fromLatin1(r.doprinos);
      if (ima.contains(QLatin1String(grupa) + u'/' + sifra)) continue;
      if (!izvor.find([&](const RecordView& v) { return v.value(u"Doprinos").toString().trimmed() == sifra; }))
        continue;
      const QVariant stopa = r.opstaStopa ? uBazu(iznosPolja(izvor, u"Stopa")) : nula;
      if (!upis.execute({QString::fromLatin1(grupa), sifra, stopa, izvor.value(u"Osnovica"), izvor.value(u"ziro_rac"),
                         izvor.value(u"VOP"), izvor.value(u"k2"), izvor.value(u"k4"), nula, nula, nula, nula}))
        return false;
    }
  }
  return true;
}

bool IstorijaStopaPoslodavca(Connection& k, const QStringList& dodate) {
  struct Doprinos {
    QString zaposleni;  // the employee rate the employer rate starts from
    QString stopa;
    QString iznos;
  };
  const Doprinos doprinosi[] = {
      {QStringLiteral("PIO"), QStringLiteral("Pio_posl"), QStringLiteral("Pio_posl_izn")},
      {QStringLiteral("Zdravstvo"), QStringLiteral("Zdravstvo_posl"), QStringLiteral("Zdravstvo_posl_izn")},
      {QStringLiteral("Nezaposleni"), QStringLiteral("Nezaposleni_posl"), QStringLiteral("Nezaposleni_posl_izn")}};
  QStringList upisati;
  for (const Doprinos& d : doprinosi) {
    if (imaKolonu(dodate, d.stopa)) upisati << d.stopa;
    if (imaKolonu(dodate, d.iznos)) upisati << d.iznos;
  }
  if (upisati.isEmpty()) return true;

  const bool zaglavlja = PostojiTabela(QStringLiteral("Obracun0"), &k);
  const bool imaStatus = imaKolonu(tableColumns(k, QStringLiteral("Obracun")), QStringLiteral("Status"));
  QString upit = QStringLiteral(
                     "SELECT o.Broj, o.Radnik, o.Bruto, %1 AS Status, o.PIO, o.Zdravstvo, o.Nezaposleni, o.Pio_posl, "
                     "o.Zdravstvo_posl, o.Nezaposleni_posl, %2 FROM Obracun o")
                     .arg(imaStatus ? QStringLiteral("o.Status") : QStringLiteral("NULL"),
                          zaglavlja ? QStringLiteral("h.Godina AS GodinaObracuna, h.Mesec AS MesecObracuna")
                                    : QStringLiteral("NULL AS GodinaObracuna, NULL AS MesecObracuna"));
  if (zaglavlja) upit += QStringLiteral(" LEFT JOIN Obracun0 h ON h.Broj = o.Broj");
  Recordset linije;
  if (!linije.open(k, upit)) return false;

  QStringList dodele;
  for (const QString& kolona : upisati) dodele << kolona + QStringLiteral(" = ?");
  Statement upis(
      k, QStringLiteral("UPDATE Obracun SET %1 WHERE Broj = ? AND Radnik = ?").arg(dodele.join(QStringLiteral(", "))));
  for (linije.moveFirst(); !linije.eof(); linije.moveNext()) {
    // The rates begin as the employee rates; the years of changed employer
    // rates override them (year and month compared as text, as stored).
    std::optional<Money> stope[3];
    for (int i = 0; i < 3; ++i) stope[i] = iznosPolja(linije, doprinosi[i].zaposleni);
    const QString godina = linije.text(u"GodinaObracuna");
    const QString mesec = linije.text(u"MesecObracuna");
    if (godina == QLatin1String("2004") && mesec > QLatin1String("05")) {
      stope[0] = novac("10.8").value<Money>();
      stope[1] = novac("6.5").value<Money>();
    }
    if (godina == QLatin1String("2004") && mesec >= QLatin1String("11")) {
      stope[0] = novac("9.6").value<Money>();
      stope[1] = novac("6").value<Money>();
    }
    if (godina == QLatin1String("2008") && mesec >= QLatin1String("01")) {
      stope[0] = novac("9").value<Money>();
      stope[1] = novac("5.5").value<Money>();
    }
    // Inactive lines, new hires and lines without gross carry no employer contributions.
    const std::optional<Money> bruto = iznosPolja(linije, u"Bruto");
    const bool bezStatusa = linije.isNull(u"Status");
    const int status = linije.integer(u"Status");
    if ((!bezStatusa && (status == 0 || status == 2)) || (bruto && bruto->isZero())) {
      for (auto& stopa : stope) stopa = Money();
    }

    QVariantList vrednosti;
    for (int i = 0; i < 3; ++i) {
      // A rate column that was there before keeps its value and gives the amount.
      const bool novaStopa = imaKolonu(dodate, doprinosi[i].stopa);
      const std::optional<Money> stopa = novaStopa ? stope[i] : iznosPolja(linije, doprinosi[i].stopa);
      if (novaStopa) vrednosti << uBazu(stopa);
      if (imaKolonu(dodate, doprinosi[i].iznos)) {
        vrednosti << uBazu(bruto && stopa ? std::optional(procenatNaDveDecimale(*bruto, *stopa)) : std::nullopt);
      }
    }
    vrednosti << linije.value(u"Broj") << linije.value(u"Radnik");
    if (!upis.execute(vrednosti)) return false;
  }
  return true;
}

bool ZiroRacuniDoprinosa(Connection& k) {
  return k.execute(QStringLiteral("UPDATE Doprinosi SET ziro_rac = ? WHERE Doprinos IN ('001', '101', '102', '103', "
                                  "'201', '202', '203', '204')"),
                   {QStringLiteral("820-30000-74")});
}

}  // namespace nadogradnja
}  // namespace orsek
