/*
 * Carries one client's company row from the system database into an edit in memory, back again,
 * and on into the database of a business year. Ucitaj fills m_red, postavi changes it there and
 * notes the change in m_izmene, and Sacuvaj writes just the noted columns. PrepisFirmeUGodinu
 * hands the whole of m_red to UpisiFirmuUBazu, unsaved edits included, so Sacuvaj must succeed
 * first if both databases are to agree.
 */
#include "database/PodaciKlijenta.h"

#include "database/DuzineKolona.h"
#include "foundation/Connection.h"
#include "foundation/Firma.h"
#include "foundation/Recordset.h"
#include "foundation/SistemskaBaza.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlIdentifier.h"
#include "foundation/Transaction.h"

#include <QStringList>

namespace orsek {
namespace {

// The column definitions of the program's Firma for the kind, by name.
QList<QPair<QString, QString>> kolonePrograma(DbKind kind) {
  // The definitions are cut out of the CREATE TABLE text: what follows the first bracket, less one
  // closing character. A size such as DECIMAL(10,2) survives the split only when written without a
  // blank after its comma.
  QString sql = SqlTabeleFirma(kind);
  sql = sql.mid(sql.indexOf(u'(') + 1);
  sql.chop(1);
  QList<QPair<QString, QString>> kolone;
  for (const QString& deo : sql.split(QStringLiteral(", "))) {
    // A NOT NULL column without a default cannot be added to a table that already has rows, so
    // such columns are left out along with the constraints.
    if (deo.startsWith(QLatin1String("CONSTRAINT")) || deo.contains(QLatin1String("NOT NULL"))) continue;
    kolone.append({deo.section(u' ', 0, 0), deo});
  }
  return kolone;
}

QString nadjiKolonu(const QStringList& kolone, const QString& ime) {
  for (const QString& k : kolone) {
    if (k.compare(ime, Qt::CaseInsensitive) == 0) return k;
  }
  return {};
}

}  // namespace

const std::vector<PoljeKlijenta>& PoljaKlijenta() {
  static const std::vector<PoljeKlijenta> polja = {
      {"Sifra", "Šifra knjigovodstva:"},
      {"Firma", "Firma:"},
      {"Ime", "Ime ili dodatni opis:"},
      {"Mesto", "Mesto:"},
      {"Opstina", "Opština:"},
      {"SifraPoslovnice", "Šifra poslovnice PU:"},
      {"Adresa", "Adresa:"},
      {"Telefon", "Telefon:"},
      {"Fax", "Fax:"},
      {"ZiroRacun", "Žiro Racun:"},
      {"Banka", "Banka:"},
      {"ZiroRacun1", "Žiro Racun2:"},
      {"Banka1", "Banka2:"},
      {"ZiroRacun2", "Žiro Racun3:"},
      {"Banka2", "Banka3:"},
      {"ZiroRacun3", "Žiro Racun4:"},
      {"Banka3", "Banka4:"},
      {"Registracija", "Reg.Broj Privr.sud:"},
      {"DatumRegistracije", "Datum registracije"},
      {"RegBroj", "PDV Reg. broj:"},
      {"PIB", "PIB:"},
      {"SifraDelatnosti", "Sifra delatnosti:"},
      {"MaticniBroj", "Maticni broj:"},
      {"Direktor", "Ovlašćeni radnik:"},
      {"PIBRadnika", "PIB radnika:"},
      {"email", "e-mail:"},
      {"Baza", "Baza podataka:"},
      {"BazaOrsek", "Baza podataka za obračun plata:"},
      {"Slika", "Slika:"},
      {"Konfiguracija", "Konfiguracija:"},
  };
  return polja;
}

QString OcistiNazivFirme(const QString& naziv, bool bezNavodnika) {
  QString cist;
  for (const QChar z : naziv) {
    if (z == u'\'' || z == u'?' || z == u'*' || z == u'<' || z == u'>' || (bezNavodnika && z == u'"')) continue;
    cist += z;
  }
  // Five blanks become three in the first pass and two in the second. Merging comes after the
  // removal because a dropped character can leave two blanks side by side.
  for (int prolaz = 0; prolaz < 2; ++prolaz) cist.replace(QStringLiteral("  "), QStringLiteral(" "));
  return cist;
}

bool UpisiFirmuUBazu(Connection& baza, const QVariantMap& red) {
  Transaction transakcija(baza);
  if (!transakcija.isActive()) return false;
  const QString tabela = QStringLiteral("Firma");
  if (!PostojiTabela(tabela, &baza) && !baza.execute(SqlTabeleFirma(baza.kind()))) return false;
  QStringList kolone = tableColumns(baza, tabela);
  // Registracija alone tells an older table: when it is there, no column is added and values
  // without a column are skipped below.
  if (nadjiKolonu(kolone, QStringLiteral("Registracija")).isEmpty()) {
    // An older company table gets the columns it lacks; its row stays.
    for (const auto& [ime, definicija] : kolonePrograma(baza.kind())) {
      if (!nadjiKolonu(kolone, ime).isEmpty()) continue;
      if (!baza.execute(QStringLiteral("ALTER TABLE Firma ADD COLUMN ") + definicija)) return false;
      kolone << ime;
    }
  }
  const QHash<QString, int> duzine = DuzineTekstKolona(baza, tabela);
  QStringList imena;
  QVariantList vrednosti;
  for (auto it = red.cbegin(); it != red.cend(); ++it) {
    const QString kolona = nadjiKolonu(kolone, it.key());
    if (kolona.isEmpty() || kolona.compare(QLatin1String("Id"), Qt::CaseInsensitive) == 0) continue;
    QVariant v = it.value();
    if (kolona.compare(QLatin1String("Sifra"), Qt::CaseInsensitive) == 0 && duzine.contains(kolona.toLower()))
      v = v.toString().left(duzine.value(kolona.toLower()));
    imena << kolona;
    vrednosti << v;
  }
  // MIN over an empty table still answers, with NULL. So no value at all means a failed query, and
  // a null value means that the row has to be inserted.
  const auto prvi = baza.scalar(QStringLiteral("SELECT MIN(Id) FROM Firma"));
  if (!prvi) return false;
  bool ok = false;
  if (prvi->isValid() && !prvi->isNull()) {
    QStringList dodele;
    for (const QString& ime : imena) dodele << ime + QStringLiteral(" = ?");
    vrednosti << *prvi;
    // With no matching column the SET list would be empty and the UPDATE malformed, so it is
    // skipped and counts as success.
    ok = imena.isEmpty() ||
         baza.execute(QStringLiteral("UPDATE Firma SET %1 WHERE Id = ?").arg(dodele.join(QStringLiteral(", "))),
                      vrednosti);
  } else {
    imena.prepend(QStringLiteral("Id"));
    vrednosti.prepend(1);
    ok = baza.execute(
        QStringLiteral("INSERT INTO Firma (%1) VALUES (%2)")
            .arg(imena.join(QStringLiteral(", ")), QStringList(imena.size(), QStringLiteral("?")).join(u',')),
        vrednosti);
  }
  return ok && transakcija.commit();
}

bool PodaciKlijenta::Ucitaj(Connection& sistem, const QString& sifra) {
  // The old record is cleared before the query, so a failed read leaves an empty record and not
  // the previous client's values under the new code.
  m_sifra = sifra;
  m_red.clear();
  m_izmene.clear();
  m_postoji = false;
  Recordset rs;
  if (!rs.open(sistem, QStringLiteral("SELECT * FROM Firma WHERE Sifra = ?"), {sifra})) return false;
  if (rs.eof()) return true;
  m_postoji = true;
  for (int i = 0; i < rs.fieldCount(); ++i) m_red.insert(rs.fieldName(i), rs.value(i));
  return true;
}

QVariant PodaciKlijenta::vrednost(const QString& kolona) const {
  for (auto it = m_red.cbegin(); it != m_red.cend(); ++it) {
    if (it.key().compare(kolona, Qt::CaseInsensitive) == 0) return it.value();
  }
  return {};
}

void PodaciKlijenta::postavi(const QString& kolona, const QVariant& vrednost) {
  QVariant v = vrednost;
  if (kolona.compare(QLatin1String("Firma"), Qt::CaseInsensitive) == 0) v = OcistiNazivFirme(v.toString());
  // A change under another letter case must land on the existing entry, because QVariantMap would
  // otherwise keep Mesto and mesto as two columns.
  QString kljuc = kolona;
  for (auto it = m_red.cbegin(); it != m_red.cend(); ++it) {
    if (it.key().compare(kolona, Qt::CaseInsensitive) == 0) kljuc = it.key();
  }
  const QVariant stara = m_red.value(kljuc);  // the row's own spelling of the column
  // Null and empty text count as equal, so writing an empty field back over a NULL marks no
  // change.
  const bool ista = (stara.isNull() ? QString() : stara.toString()) == (v.isNull() ? QString() : v.toString());
  if (ista) return;
  m_red.insert(kljuc, v);
  m_izmene.insert(kljuc, v);
}

bool PodaciKlijenta::Sacuvaj(Connection& sistem) {
  if (!m_postoji || m_izmene.isEmpty()) return true;
  QStringList dodele;
  QVariantList vrednosti;
  for (auto it = m_izmene.cbegin(); it != m_izmene.cend(); ++it) {
    if (!isSqlIdentifier(it.key())) continue;
    dodele << it.key() + QStringLiteral(" = ?");
    vrednosti << it.value();
  }
  // The row is found by the code given to Ucitaj, so an edited Sifra still reaches the row it was
  // read from.
  vrednosti << m_sifra;
  Transaction transakcija(sistem);
  if (!transakcija.isActive()) return false;
  if (!sistem.execute(QStringLiteral("UPDATE Firma SET %1 WHERE Sifra = ?").arg(dodele.join(QStringLiteral(", "))),
                      vrednosti) ||
      !transakcija.commit()) {
    return false;
  }
  // Cleared only after the commit: a failed save keeps the changes for another try.
  m_izmene.clear();
  return true;
}

bool PodaciKlijenta::PrepisFirmeUGodinu(const QString& godina, QString* greska) const {
  const QString konekcija = KonekcijaZaGodinu(m_sifra, godina);
  if (konekcija.isEmpty()) return true;
  Connection baza(konekcija);
  const bool ok = baza.open() && UpisiFirmuUBazu(baza, m_red);
  // The connection is local, so its error text is copied out before it is destroyed at the return.
  if (!ok && greska != nullptr) *greska = baza.lastErrorText();
  return ok;
}

}  // namespace orsek
