/*
 * Opens the payroll database's company row for editing and can fill it from the company register.
 * otvori must come first: it widens a narrow Sifra, then reads the column lengths and the row.
 * traziUSistemu keeps a single match in m_rsSistemFirma, prepis copies that into m_rsFirma, and
 * upis or odustani ends the edit. The two recordsets belong to different databases, so no
 * transaction here covers both.
 */
#include "database/PodaciOFirmi.h"

#include "database/DuzineKolona.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Globals.h"
#include "foundation/SistemskaBaza.h"
#include "foundation/SqlIdentifier.h"
#include "foundation/Transaction.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace orsek {
namespace {

const QString kTabela = QStringLiteral("Firma");
const QString kSifra = QStringLiteral("Sifra");
// The first number is the threshold and the second the result: a width of 8 becomes 20, while 10
// or 15 stays.
constexpr int kNajmanjaSirinaSifre = 10;
constexpr int kSirinaSifre = 20;

// One column of an SQLite table as the rebuild writes it again.
struct KolonaTabele {
  QString ime;
  QString tip;
  bool obavezna = false;
  // The default as SQL text, quotes included, so that the rebuild can write it back unchanged.
  QString podrazumevana;
  int kljuc = 0;  // place in the primary key, 0 outside it
};

// The declared types that the rebuild writes back: a type name with an
// optional size, nothing that could carry more SQL.
bool jeTipKolone(const QString& tip) {
  // An empty type passes, as SQLite allows a column without one. VARCHAR(30) and DECIMAL(10, 2)
  // pass too; INT DEFAULT 0 does not, since digits may stand only inside the brackets.
  static const QRegularExpression oblik(QStringLiteral(R"(^([A-Za-z][A-Za-z ]*(\(\s*\d+\s*(,\s*\d+\s*)?\))?)?$)"));
  return oblik.match(tip).hasMatch();
}

bool procitajKolone(Connection& c, std::vector<KolonaTabele>& kolone) {
  QSqlQuery upit = c.newQuery();
  upit.prepare(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?) ORDER BY cid"));
  c.bindAll(upit, {kTabela});
  if (!upit.exec()) {
    c.recordError(upit.lastError());
    return false;
  }
  while (upit.next()) {
    KolonaTabele k{upit.value(0).toString(), upit.value(1).toString(), upit.value(2).toInt() != 0,
                   upit.value(3).toString(), upit.value(4).toInt()};
    // Both go unbound into the CREATE TABLE of the rebuild, so anything unusual stops it before
    // the table is touched.
    if (!isSqlIdentifier(k.ime) || !jeTipKolone(k.tip)) {
      c.recordFailure(kProviderFailure, QStringLiteral("Neočekivana kolona tabele Firma: ") + k.ime);
      return false;
    }
    kolone.push_back(k);
  }
  if (kolone.empty()) c.recordFailure(kProviderFailure, QStringLiteral("Ne postoji tabela Firma"));
  return !kolone.empty();
}

// SQLite cannot change a column's type: the table is made again beside the
// old one with the wider code, filled, and put in its place with its indexes.
bool prosiriSifruSqlite(Connection& c) {
  std::vector<KolonaTabele> kolone;
  if (!procitajKolone(c, kolone)) return false;
  QStringList definicije;
  QStringList imena;
  // One slot per column is enough for any key. SQLite numbers key columns from 1 in key order, so
  // pk 2 fills slot 1 even if that column comes first in the table; unused slots are removed after
  // the loop.
  QStringList kljuc(static_cast<int>(kolone.size()));
  for (const KolonaTabele& k : kolone) {
    const bool sifra = k.ime.compare(kSifra, Qt::CaseInsensitive) == 0;
    QString d = k.ime + QLatin1Char(' ') + (sifra ? QStringLiteral("VARCHAR(%1)").arg(kSirinaSifre) : k.tip);
    if (k.obavezna) d += QStringLiteral(" NOT NULL");
    if (!k.podrazumevana.isEmpty()) d += QStringLiteral(" DEFAULT ") + k.podrazumevana;
    definicije << d;
    imena << k.ime;
    if (k.kljuc > 0 && k.kljuc <= kljuc.size()) kljuc[k.kljuc - 1] = k.ime;
  }
  kljuc.removeAll(QString());
  if (!kljuc.isEmpty()) definicije << QStringLiteral("CONSTRAINT PK_Firme PRIMARY KEY (%1)").arg(kljuc.join(u", "));

  // The index statements are read now because DROP TABLE removes the indexes too. Those with NULL
  // sql are made by SQLite itself for key and unique constraints and have no statement to repeat.
  QStringList indeksi;
  QSqlQuery upit = c.newQuery();
  upit.prepare(
      QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                     "AND lower(tbl_name) = lower(?)"));
  c.bindAll(upit, {kTabela});
  if (!upit.exec()) {
    c.recordError(upit.lastError());
    return false;
  }
  while (upit.next()) indeksi << upit.value(0).toString();

  const QString spisak = imena.join(u", ");
  Transaction t(c);
  if (!t.isActive()) return false;
  // The copy has to be complete before the drop, and the old name free before the rename.
  if (!c.execute(QStringLiteral("CREATE TABLE Firma_Sifra (%1)").arg(definicije.join(u", "))) ||
      !c.execute(QStringLiteral("INSERT INTO Firma_Sifra (%1) SELECT %1 FROM Firma").arg(spisak)) ||
      !c.execute(QStringLiteral("DROP TABLE Firma")) ||
      !c.execute(QStringLiteral("ALTER TABLE Firma_Sifra RENAME TO Firma")))
    return false;
  // The saved statements name Firma, so they can run only after the rename.
  for (const QString& indeks : indeksi) {
    if (!c.execute(indeks)) return false;
  }
  return t.commit();
}

}  // namespace

bool ProsiriSifruFirme(Connection& konekcija) {
  const QHash<QString, int> duzine = DuzineTekstKolona(konekcija, kTabela);
  const int sirina = duzine.value(kSifra.toLower(), 0);
  if (sirina == 0 || sirina >= kNajmanjaSirinaSifre) return true;
  if (konekcija.kind() == DbKind::Server) {
    Transaction t(konekcija);
    return t.isActive() &&
           konekcija.execute(
               QStringLiteral("ALTER TABLE Firma ALTER COLUMN Sifra TYPE VARCHAR(%1)").arg(kSirinaSifre)) &&
           t.commit();
  }
  return prosiriSifruSqlite(konekcija);
}

PodaciOFirmi::PodaciOFirmi(Connection& konekcija) : m_konekcija(konekcija) {}

bool PodaciOFirmi::otvori() {
  // Widening may drop and rebuild Firma, so a recordset from an earlier call must not stay open on
  // it. The lengths are read after that step and so show the new width.
  m_rsFirma.close();
  if (!ProsiriSifruFirme(m_konekcija)) return false;
  m_duzine = DuzineTekstKolona(m_konekcija, kTabela);
  if (!m_rsFirma.open(m_konekcija, QStringLiteral("SELECT * FROM Firma"))) return false;
  m_rsFirma.setUpdateTarget(kTabela, {QStringLiteral("Id")});
  if (m_rsFirma.recordCount() > 0) return true;
  // A table without its company row gets a blank one, so that every field has a row to edit.
  m_rsFirma.addNew();
  m_rsFirma.setValue(u"Id", 1);
  m_rsFirma.setValue(kSifra, QStringLiteral(""));
  m_rsFirma.setValue(u"Firma", QStringLiteral(" "));
  if (m_rsFirma.update()) return true;
  // Without this the failed new row would stay pending.
  m_rsFirma.cancelUpdate();
  return false;
}

int PodaciOFirmi::duzinaKolone(const QString& kolona) const {
  return m_duzine.value(kolona.toLower(), 0);
}

bool PodaciOFirmi::traziUSistemu(const QString& sifra) {
  OtvoriSistemskuBazu();
  if (!gSysKonekcija) return false;
  Recordset nadjene;
  if (!nadjene.open(*gSysKonekcija, QStringLiteral("SELECT * FROM Firma WHERE Sifra = ?"), {sifra})) return false;
  // The answer of the latest code counts: a code found earlier must not stay
  // copyable once the user has typed another.
  m_nadjena = nadjene.recordCount() == 1;
  // Only a single match is kept; otherwise an empty recordset replaces the earlier one and prepis
  // returns at once.
  m_rsSistemFirma = m_nadjena ? std::move(nadjene) : Recordset();
  return true;
}

bool PodaciOFirmi::ponuditiPrepis() const {
  // A PIB of 7 characters or none brings the offer, one of 8 does not.
  return m_nadjena && m_rsFirma.isOpen() && m_rsFirma.text(u"PIB").size() < 8;
}

std::optional<GreskaPostupka> PodaciOFirmi::prepis() {
  // The copy's failures are reported without a connection's list of errors.
  auto neuspeh = [](int broj, const QString& opis) {
    return greskaPostupka(QStringLiteral("prepisFirmeULokalnuBazu"), broj, opis);
  };
  if (!m_rsSistemFirma.isOpen() || m_rsSistemFirma.eof()) return std::nullopt;
  if (!m_rsFirma.isOpen() || m_rsFirma.eof())
    return neuspeh(kProviderFailure, QStringLiteral("Nema reda firme za prepis."));
  for (int i = 0; i < m_rsSistemFirma.fieldCount(); ++i) {
    const QString ime = m_rsSistemFirma.fieldName(i);
    // Register columns that the payroll table lacks are passed by; the row keeps its own Id, the
    // key it is saved by.
    if (ime.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0 || !m_rsFirma.hasField(ime)) continue;
    if (!m_rsFirma.setValue(ime, m_rsSistemFirma.value(i)))
      return neuspeh(kProviderFailure, QStringLiteral("Kolona ") + ime + QStringLiteral(" nije prepisana."));
  }
  OtvoriSistemskuBazu();
  if (!gSysKonekcija) return neuspeh(kProviderFailure, QStringLiteral("Sistemska baza podataka nije otvorena."));
  // The code is read after the loop, so it is the copied Sifra. This UPDATE runs at once, while
  // the payroll edit still waits for upis.
  if (!gSysKonekcija->execute(QStringLiteral("UPDATE Firma SET BazaOrsek = ? WHERE Sifra = ?"),
                              {gImeBaze, m_rsFirma.text(kSifra)}))
    return neuspeh(gSysKonekcija->lastErrorNumber(), gSysKonekcija->lastErrorText());
  return std::nullopt;
}

bool PodaciOFirmi::upis() {
  if (m_rsFirma.editMode() == EditMode::None) return true;
  return m_rsFirma.update();
}

void PodaciOFirmi::odustani() {
  if (m_rsFirma.editMode() != EditMode::None) m_rsFirma.cancelUpdate();
}

}  // namespace orsek
