/*
 * Turns a report's query into a bound statement and holds the rows it gives for the layout. Rows
 * share one numbering over two stretches: listed rows, copied into lists, come first, then parts
 * that point into shared recordsets and are read field by field through a one-row cache. A query
 * can be read at once into listed rows, or through the reader: otvori() first, then dopuni()
 * repeatedly with the same row set, each call handing over a part of the current recordset and
 * fetching more only when that is used up. Whatever cuts, releases or converts rows must also
 * reset the cached row where it could go stale.
 */
#include "presentation/report/PodaciIzvestaja.h"

#include "foundation/Connection.h"
#include "foundation/Money.h"
#include "foundation/SqlDialect.h"
#include "presentation/report/DefinicijaIzvestaja.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlDriver>

#include <algorithm>

namespace orsek {
namespace {

/// The values of the store's row at `pozicija`, of the columns `kolone` in their order.
QVariantList vrednostiReda(const Recordset& rs, int pozicija, const std::vector<int>& kolone) {
  QVariantList red;
  red.reserve(static_cast<qsizetype>(kolone.size()));
  for (int kolona : kolone) red.append(rs.valueAt(pozicija, kolona));
  return red;
}

}  // namespace

PodaciIzvestaja::PodaciIzvestaja(QStringList polja, std::vector<QVariantList> redovi)
    : m_polja(std::move(polja)), m_redovi(std::move(redovi)) {
  indeksiraj();
}

void PodaciIzvestaja::indeksiraj() {
  m_indeks.clear();
  for (int i = 0; i < m_polja.size(); ++i) {
    const QString kljuc = m_polja[i].toLower();
    // The first column wins a repeated name: with fields Id, Naziv, ID the key "id" stays at 0,
    // and column 2 can be reached by number only.
    if (!m_indeks.contains(kljuc)) m_indeks.insert(kljuc, i);
  }
}

PodaciIzvestaja PodaciIzvestaja::izRecordseta(Recordset& rs, const Recordset::Predicate& predikat,
                                              const std::function<bool()>& dalje) {
  QStringList polja;
  for (int i = 0; i < rs.fieldCount(); ++i) polja.append(rs.fieldName(i));
  std::vector<QVariantList> redovi;
  // A closed or empty recordset still gives its field names, and returns before any move touches
  // its position.
  if (!rs.isOpen() || rs.recordCount() == 0) return PodaciIzvestaja(polja, {});
  const Recordset::Bookmark oznaka = rs.bookmark();
  const bool naKraju = rs.eof();
  bool stani = false;
  const auto uzmiRed = [&] {
    // The question comes before the 256th, 512th and so on row is taken, and that row is still
    // added: the loops look at `stani` only afterwards, so a first refusal leaves 256 rows.
    if (dalje && redovi.size() % 256 == 255 && !dalje()) stani = true;
    QVariantList red;
    red.reserve(rs.fieldCount());
    for (int i = 0; i < rs.fieldCount(); ++i) red.append(rs.value(i));
    redovi.push_back(std::move(red));
  };
  if (predikat) {
    rs.moveFirst();
    while (!stani && rs.find(predikat, true)) {
      uzmiRed();
      rs.moveNext();
    }
  } else {
    redovi.reserve(static_cast<size_t>(rs.recordCount()));
    for (rs.moveFirst(); !stani && !rs.eof(); rs.moveNext()) uzmiRed();
  }
  // The position is put back in three ways: to the bookmark when there was one, past the last row
  // when the recordset stood at its end, otherwise to the first row.
  if (oznaka >= 0)
    rs.gotoBookmark(oznaka);
  else if (naKraju)
    rs.moveLast(), rs.moveNext();
  else
    rs.moveFirst();
  return PodaciIzvestaja(polja, std::move(redovi));
}

int PodaciIzvestaja::kolona(QStringView ime) const {
  return m_indeks.value(ime.toString().toLower(), -1);
}

bool PodaciIzvestaja::uSkladistu(int red, int kolona) const {
  // The same row asked again skips the search for its part. A row that is not found returns before
  // anything is assigned, so the row cached earlier stays usable.
  if (red != m_redUKesu) {
    if (red < static_cast<int>(m_redovi.size()) || red >= brojRedova()) return false;
    const DeoSkladista* deo = deoSa(red);
    // A part let go of by otpusti() has no recordset any more; refusing it here makes vrednost()
    // fall through to the empty value.
    if (deo == nullptr || deo->rs == nullptr) return false;
    m_redUKesu = red;
    m_rsKesa = deo->rs.get();
    m_koloneKesa = deo->kolone.get();
    // For a part with prviRed 100 and od 40, row 103 is at position 43 of its recordset.
    m_pozicijaKesa = deo->od + red - deo->prviRed;
    m_kes.resize(deo->kolone->size());
    // The values of the previous row remain in m_kes; clearing the flags is what forces each field
    // to be read anew.
    m_uKesu.assign(deo->kolone->size(), 0);
  }
  return kolona >= 0 && static_cast<size_t>(kolona) < m_uKesu.size();
}

const QVariant& PodaciIzvestaja::vrednost(int red, int kolona) const {
  // A reference is returned, so the empty value has to outlive the call.
  static const QVariant prazna;
  if (uSkladistu(red, kolona)) {
    // A field is read from the store once for its row, however many
    // expressions name it.
    const auto k = static_cast<size_t>(kolona);
    if (m_uKesu[k] == 0) {
      m_kes[k] = m_rsKesa->valueAt(m_pozicijaKesa, (*m_koloneKesa)[k]);
      m_uKesu[k] = 1;
    }
    return m_kes[k];
  }
  // Store rows refused above also end here: their numbers lie past the listed rows and give the
  // empty value.
  if (red < 0 || red >= static_cast<int>(m_redovi.size()) || kolona < 0) return prazna;
  const QVariantList& r = m_redovi[static_cast<size_t>(red)];
  // A listed row that was let go of is an empty list, so each of its columns fails this test and
  // reads as empty.
  return kolona < r.size() ? r[kolona] : prazna;
}

std::optional<qint64> PodaciIzvestaja::ceo(int red, int kolona) const {
  // This call is more than a check: it also points m_rsKesa, m_koloneKesa and m_pozicijaKesa at
  // the row, which the next line relies on.
  if (!uSkladistu(red, kolona)) return std::nullopt;
  return m_rsKesa->wholeAt(m_pozicijaKesa, (*m_koloneKesa)[static_cast<size_t>(kolona)]);
}

std::optional<Money> PodaciIzvestaja::iznos(int red, int kolona) const {
  if (!uSkladistu(red, kolona)) return std::nullopt;
  return m_rsKesa->amountAt(m_pozicijaKesa, (*m_koloneKesa)[static_cast<size_t>(kolona)]);
}

QVariantList PodaciIzvestaja::red(int red) const {
  if (red < static_cast<int>(m_redovi.size())) return m_redovi[static_cast<size_t>(red)];
  const DeoSkladista* deo = deoSa(red);
  if (deo == nullptr || deo->rs == nullptr) return {};
  return vrednostiReda(*deo->rs, deo->od + red - deo->prviRed, *deo->kolone);
}

const PodaciIzvestaja::DeoSkladista* PodaciIzvestaja::deoSa(int red) const {
  // Parts follow one another: the one that starts last at or before the row.
  const auto posle = std::upper_bound(m_skladiste.begin(), m_skladiste.end(), red,
                                      [](int r, const DeoSkladista& d) { return r < d.prviRed; });
  // `posle` is the first part that starts after the row, so the candidate is the one before it.
  // With parts starting at 50 and 150, row 149 gives the part at 50; a row before 50 has none.
  if (posle == m_skladiste.begin()) return nullptr;
  const DeoSkladista& deo = *std::prev(posle);
  return red < deo.prviRed + deo.koliko ? &deo : nullptr;
}

void PodaciIzvestaja::dodajRed(QVariantList red) {
  // Listed rows must all come before those of the store, so a single row can be appended only
  // after the store's rows have become listed ones.
  if (m_uSkladistu > 0) izSkladista();
  m_redovi.push_back(std::move(red));
}

void PodaciIzvestaja::dodajRedove(std::shared_ptr<const Recordset> rs, std::shared_ptr<const std::vector<int>> kolone,
                                  int od, int koliko) {
  if (koliko <= 0) return;
  // brojRedova() is taken before m_uSkladistu grows, which makes it the number of the new part's
  // first row; the count has to be raised after this line.
  m_skladiste.push_back({std::move(rs), std::move(kolone), brojRedova(), od, koliko});
  m_uSkladistu += koliko;
}

void PodaciIzvestaja::izSkladista() {
  const int listanih = static_cast<int>(m_redovi.size());
  // The rows are gathered aside first: pushed straight into m_redovi they would raise brojRedova()
  // with every step, and the loop below would never reach its end. Rows of a released part come
  // out as empty lists and so keep their numbers.
  std::vector<QVariantList> redovi;
  redovi.reserve(static_cast<size_t>(m_uSkladistu));
  for (int r = listanih; r < brojRedova(); ++r) redovi.push_back(red(r));
  m_skladiste.clear();
  m_uSkladistu = 0;
  m_redUKesu = -1;
  for (QVariantList& r : redovi) m_redovi.push_back(std::move(r));
}

void PodaciIzvestaja::skrati(int red) {
  red = std::clamp(red, 0, brojRedova());
  // The cached row may be among those dropped, and its number can later belong to a different row.
  m_redUKesu = -1;
  if (red <= static_cast<int>(m_redovi.size())) {
    m_redovi.resize(static_cast<size_t>(red));
    m_skladiste.clear();
    m_uSkladistu = 0;
    return;
  }
  while (!m_skladiste.empty() && m_skladiste.back().prviRed >= red) m_skladiste.pop_back();
  // The last part left may reach past the cut. With parts of 100 rows at 0 and 100 and no listed
  // rows, skrati(150) keeps both, shortens the second to 50, and the count below becomes 150.
  if (!m_skladiste.empty())
    m_skladiste.back().koliko = std::min(m_skladiste.back().koliko, red - m_skladiste.back().prviRed);
  m_uSkladistu = red - static_cast<int>(m_redovi.size());
}

int PodaciIzvestaja::drzanihRedova(const Recordset* jos) const {
  // m_otpusteni also counts released rows of the store, so it can exceed the number of listed
  // rows; the difference must not go below zero.
  int n = std::max(0, static_cast<int>(m_redovi.size()) - m_otpusteni);
  std::vector<const Recordset*> skladista;
  for (const DeoSkladista& deo : m_skladiste) {
    if (deo.rs) skladista.push_back(deo.rs.get());
  }
  if (jos != nullptr) skladista.push_back(jos);
  // Several parts usually share one recordset, and any one of them keeps its whole store in
  // memory. Each recordset is therefore counted once, with all its rows: three parts of one
  // 1000-row recordset add 1000.
  std::sort(skladista.begin(), skladista.end());
  skladista.erase(std::unique(skladista.begin(), skladista.end()), skladista.end());
  for (const Recordset* rs : skladista) n += rs->recordCount();
  return n;
}

void PodaciIzvestaja::otpusti(int red) {
  red = std::min(red, brojRedova());
  // Goes on from where the last call stopped. Entries are emptied, not erased, because erasing
  // would shift the numbers of the rows after them.
  for (; m_otpusteni < std::min(red, static_cast<int>(m_redovi.size())); ++m_otpusteni)
    m_redovi[static_cast<size_t>(m_otpusteni)] = QVariantList();
  // A part of the store goes once all of its rows have been let go of.
  for (DeoSkladista& deo : m_skladiste) {
    // Parts are in row order, so the first one that reaches past `red` ends the search: a part of
    // rows 100 to 199 stays whole when `red` is 150.
    if (deo.prviRed + deo.koliko > red) break;
    deo.rs.reset();
  }
  m_otpusteni = std::max(m_otpusteni, red);
  // The cache holds a bare pointer into the recordset, which may just have been freed; a cached
  // row at or after `red` belongs to a part still held.
  if (m_redUKesu < red) m_redUKesu = -1;
}

// Copies the query character by character, with `navodnik` holding the open quote, if any. "a =
// :Od AND b = ':x'" becomes "a = ? AND b = ':x'" with the one name Od. A name used twice is listed
// twice, one entry for each mark.
QString pozicioniParametri(const QString& upit, QStringList& imena) {
  QString izlaz;
  izlaz.reserve(upit.size());
  QChar navodnik;
  for (int i = 0; i < upit.size(); ++i) {
    const QChar c = upit[i];
    if (!navodnik.isNull()) {
      izlaz += c;
      // A doubled quote inside a text closes it here and opens it again at the next character, so
      // the text is still copied unchanged.
      if (c == navodnik) navodnik = QChar();
      continue;
    }
    if (c == u'\'' || c == u'"') {
      navodnik = c;
      izlaz += c;
      continue;
    }
    // "::" is a cast on the server, not a parameter.
    if (c == u':' && i + 1 < upit.size() && upit[i + 1] == u':') {
      izlaz += QStringLiteral("::");
      // Both colons are consumed together; otherwise the second one in "x::text" would start a
      // parameter named text.
      ++i;
      continue;
    }
    if (c == u':' && i + 1 < upit.size() && (upit[i + 1].isLetter() || upit[i + 1] == u'_')) {
      int j = i + 1;
      while (j < upit.size() && (upit[j].isLetterOrNumber() || upit[j] == u'_')) ++j;
      imena.append(upit.mid(i + 1, j - i - 1));
      izlaz += u'?';
      // Left on the last character of the name, since the loop's own step moves past it.
      i = j - 1;
      continue;
    }
    izlaz += c;
  }
  return izlaz;
}

bool uslovJeBezbedan(const QString& uslov) {
  // The condition is refused if one of these appears anywhere in it. As quotes are among them,
  // text values have to come as marks with their values in uslov.vrednosti.
  return !uslov.contains(u'\'') && !uslov.contains(u'"') && !uslov.contains(u';') &&
         !uslov.contains(QStringLiteral("--")) && !uslov.contains(QStringLiteral("/*"));
}

namespace {

// Text that does not parse as its type gives an invalid QVariant instead of an error: for "int", "
// 42 " gives 42 and "12a" gives none. Any other type passes the text on as it is.
QVariant vrednostParametra(const QString& tekst, const QString& tip) {
  if (tip == u"int") {
    bool ok = false;
    const qlonglong broj = tekst.trimmed().toLongLong(&ok);
    return ok ? QVariant(broj) : QVariant();
  }
  if (tip == u"money") {
    const auto iznos = Money::parse(tekst);
    return iznos ? QVariant::fromValue(*iznos) : QVariant();
  }
  if (tip == u"date") {
    const auto datum = kaoDatum(tekst);
    return datum ? QVariant(*datum) : QVariant();
  }
  return tekst;
}

}  // namespace

std::optional<NaredbaIzvestaja> naredbaIzvestaja(const NaredbaIzvestaja& upit, const DefinicijaIzvestaja& definicija,
                                                 const QHash<QString, QString>& parametri, const UslovIzvestaja& uslov,
                                                 QString& opis) {
  if (upit.sql.isEmpty()) {
    opis = QStringLiteral("izveštaj nema upit");
    return std::nullopt;
  }
  QStringList imena;
  // The values that came with the query stay first and those of the named parameters are appended,
  // so the query's own marks must stand before its named parameters.
  NaredbaIzvestaja naredba{pozicioniParametri(upit.sql, imena), upit.vrednosti};
  for (const QString& ime : imena) {
    QString tip = QStringLiteral("text");
    for (const ParametarUpita& p : definicija.parametri) {
      // Names are matched in any letter case; a parameter the definition does not declare is bound
      // as text.
      if (p.ime.compare(ime, Qt::CaseInsensitive) == 0) tip = p.tip;
    }
    QString tekst;
    for (auto it = parametri.constBegin(); it != parametri.constEnd(); ++it) {
      if (it.key().compare(ime, Qt::CaseInsensitive) == 0) tekst = it.value();
    }
    naredba.vrednosti.append(vrednostParametra(tekst, tip));
  }
  // Read in runs as it stands only: a narrowing or named values make another statement.
  if (imena.isEmpty() && uslov.uslov.isEmpty()) naredba.delovi = upit.delovi;
  if (!uslov.uslov.isEmpty()) {
    if (!uslovJeBezbedan(uslov.uslov)) {
      opis = QStringLiteral("uslov izveštaja nije dozvoljen: %1").arg(uslov.uslov);
      return std::nullopt;
    }
    // Both texts go in by one arg() call: with two chained calls, a "%1" or "%2" inside the query
    // itself would be taken for a place to fill.
    naredba.sql = QStringLiteral("SELECT * FROM (%1) izvor WHERE %2").arg(naredba.sql, uslov.uslov);
    // The condition stands after the wrapped query, so its values follow all those of the query.
    naredba.vrednosti += uslov.vrednosti;
  }
  return naredba;
}

bool otvoriNaredbuIzvestaja(Connection& veza, const NaredbaIzvestaja& naredba, const Recordset::Predicate& predikat,
                            Recordset& rs, QString& opis) {
  if (!rs.open(veza, naredba.sql, naredba.vrednosti)) {
    opis = veza.lastErrorText();
    return false;
  }
  if (predikat) rs.setFilter(predikat);
  return true;
}

bool otvoriUpitIzvestaja(Connection& veza, const DefinicijaIzvestaja& definicija,
                         const QHash<QString, QString>& parametri, const UslovIzvestaja& uslov, Recordset& rs,
                         QString& opis) {
  const auto naredba = naredbaIzvestaja({definicija.upit, {}}, definicija, parametri, uslov, opis);
  return naredba && otvoriNaredbuIzvestaja(veza, *naredba, uslov.predikat, rs, opis);
}

GreskaPodataka citajPodatkeUpita(Connection& veza, const DefinicijaIzvestaja& definicija,
                                 const QHash<QString, QString>& parametri, const UslovIzvestaja& uslov,
                                 PodaciIzvestaja& podaci, QString& opis, const std::function<bool()>& dalje) {
  if (!veza.isOpen() && !veza.open()) {
    opis = veza.lastErrorText();
    return GreskaPodataka::Konekcija;
  }
  Recordset rs;
  if (!otvoriUpitIzvestaja(veza, definicija, parametri, uslov, rs, opis)) return GreskaPodataka::IzvorPodataka;
  // The predicate is left empty because opening already set it as the recordset's filter. The
  // values are copied into listed rows, so they outlive this local recordset.
  podaci = PodaciIzvestaja::izRecordseta(rs, {}, dalje);
  return GreskaPodataka::Nema;
}

// At least one row a run: with 0, no run could count as shorter than asked for, and the reading
// would never be known to be finished.
CitacPodataka::CitacPodataka(int redovaDela) : m_redovaDela(std::max(1, redovaDela)) {}
CitacPodataka::~CitacPodataka() = default;

std::unique_ptr<Recordset> CitacPodataka::noviRedovi() const {
  auto redovi = std::make_unique<Recordset>();
  if (m_polja) {
    // A statement read in runs needs its key as well, to know where the next run starts.
    QSet<QString> polja = *m_polja;
    // The key is added in lower case, as the names in the set are. It is read even if the report
    // does not use it, but otvori() leaves it out of the rows.
    if (m_naredba.delovi) polja.insert(m_naredba.delovi->kljuc.toLower());
    redovi->keepOnlyFields(std::move(polja));
  }
  return redovi;
}

bool CitacPodataka::otvori(Connection& veza, const NaredbaIzvestaja& naredba, int prvih, PodaciIzvestaja& podaci,
                           QString& opis) {
  m_veza = &veza;
  m_naredba = naredba;
  m_neuspeh = false;
  m_greska.clear();
  m_sledeci = 0;
  m_posle = QVariant();
  m_redovi.reset();
  m_koloneDela.clear();
  m_kljucDela.clear();
  // An invalid key asks for the run from the first row on.
  const NaredbaIzvestaja prva = naredba.delovi ? naredba.delovi->deo(QVariant(), prvih) : naredba;
  auto redovi = noviRedovi();
  if (!redovi->openFirst(veza, prva.sql, prva.vrednosti, prvih)) {
    opis = veza.lastErrorText();
    return false;
  }
  zapamtiDeo(std::move(redovi), prvih);
  // A row holds the fields read alone: the layout finds each by its name,
  // which stands for its first column.
  QStringList polja;
  QSet<QString> uzeta;
  m_kolone.clear();
  for (int i = 0; i < m_redovi->fieldCount(); ++i) {
    const QString ime = m_redovi->fieldName(i);
    // Without a field list every column is taken, repeated names included; with one, a name counts
    // only at its first column.
    if (m_polja && (!m_polja->contains(ime.toLower()) || uzeta.contains(ime.toLower()))) continue;
    uzeta.insert(ime.toLower());
    polja.append(ime);
    m_kolone.push_back(i);
  }
  podaci = PodaciIzvestaja(polja, {});
  // The server turns every column it sends into text, the client reads
  // each: a later run asks for the columns the rows take alone, and for the
  // key, by the names the first run gave them (not when a name stands for
  // two columns, which the outer statement could not tell apart).
  if (naredba.delovi && m_polja && veza.kind() == DbKind::Server && !m_redovi->keptNameRepeated()) {
    // All fields of the first recordset are listed in their order, so that the column positions in
    // m_kolone fit the later runs too.
    for (int i = 0; i < m_redovi->fieldCount(); ++i) m_koloneDela << m_redovi->fieldName(i);
    const int kljuc = m_redovi->fieldIndex(naredba.delovi->kljuc);
    if (kljuc >= 0)
      m_kljucDela = m_redovi->fieldName(kljuc);
    else
      m_koloneDela.clear();
  }
  return true;
}

NaredbaIzvestaja CitacPodataka::naredbaDela() const {
  NaredbaIzvestaja deo = m_naredba.delovi->deo(m_posle, m_redovaDela);
  if (m_koloneDela.isEmpty()) return deo;
  const QSqlDriver* driver = m_veza->database().driver();
  const auto ime = [driver](const QString& kolona) { return driver->escapeIdentifier(kolona, QSqlDriver::FieldName); };
  QStringList kolone;
  for (const QString& kolona : m_koloneDela) kolone << ime(kolona);
  // The run's rows are ordered by the key, one row each: ordered by it again
  // outside, they come as the run gives them.
  deo.sql = QStringLiteral("SELECT %1 FROM (%2) deo ORDER BY %3").arg(kolone.join(u", "), deo.sql, ime(m_kljucDela));
  return deo;
}

std::shared_ptr<const std::vector<int>> CitacPodataka::kolone() const {
  // The parts given out share one vector. It is replaced, never altered, when the columns change,
  // so parts given earlier keep the columns they were made with.
  if (!m_deljeneKolone || *m_deljeneKolone != m_kolone) m_deljeneKolone = std::make_shared<std::vector<int>>(m_kolone);
  return m_deljeneKolone;
}

QVariantList CitacPodataka::red(const Recordset& rs, int pozicija) const {
  return vrednostiReda(rs, pozicija, m_kolone);
}

CitacPodataka::Ostatak CitacPodataka::dopuni(PodaciIzvestaja& podaci, int koliko) {
  // Nothing is held once the last row has been taken or after a failed read; the caller tells the
  // two apart by neuspeh().
  if (!m_redovi) return Ostatak::Nema;
  bool zamenjeni = false;
  // New rows are read only when those held are used up, and at most once in a call.
  if (m_sledeci == m_redovi->recordCount() && !m_celo &&
      !(m_naredba.delovi ? procitajDeo() : procitajCelo(podaci, zamenjeni)))
    return Ostatak::Neuspeh;
  // Gives no more than what is held: at row 900 of 1000 with `koliko` 300, `kraj` is 1000 and 100
  // rows are added; the next call reads on.
  const int kraj = m_sledeci + std::clamp(koliko, 0, m_redovi->recordCount() - m_sledeci);
  // Counted after the reading above, which may have cut `podaci` back.
  const int bilo = podaci.brojRedova();
  podaci.dodajRedove(m_redovi, kolone(), m_sledeci, kraj - m_sledeci);
  m_sledeci = kraj;
  // The store goes as soon as its last row has been taken.
  if (m_celo && m_sledeci == m_redovi->recordCount()) m_redovi.reset();
  if (zamenjeni) return Ostatak::Zamenjeni;
  return podaci.brojRedova() > bilo ? Ostatak::Dodati : Ostatak::Nema;
}

void CitacPodataka::zapamtiDeo(std::unique_ptr<Recordset> rs, int trazeno) {
  m_redovi = std::move(rs);
  m_sledeci = 0;
  // Fewer rows than asked for means there are no more. An exact fit leaves this open: 2000 rows in
  // runs of 1000 take a third run, which comes back empty. An empty run keeps the earlier key.
  m_celo = m_redovi->recordCount() < trazeno;
  if (m_naredba.delovi && m_redovi->recordCount() > 0)
    m_posle = m_redovi->valueAt(m_redovi->recordCount() - 1, m_redovi->fieldIndex(m_naredba.delovi->kljuc));
}

bool CitacPodataka::procitajDeo() {
  // Each run is read whole and its statement let go of: another
  // workstation's save waits for no more than one run.
  const NaredbaIzvestaja deo = naredbaDela();
  auto redovi = noviRedovi();
  if (!redovi->open(*m_veza, deo.sql, deo.vrednosti)) {
    m_neuspeh = true;
    m_greska = m_veza->lastErrorText();
    // Dropping the rows ends the reading: further calls of dopuni() return at once, while the
    // error text stays for greska().
    m_redovi.reset();
    return false;
  }
  zapamtiDeo(std::move(redovi), m_redovaDela);
  return true;
}

bool CitacPodataka::procitajCelo(PodaciIzvestaja& podaci, bool& zamenjeni) {
  auto celo = noviRedovi();
  if (!celo->open(*m_veza, m_naredba.sql, m_naredba.vrednosti)) {
    m_neuspeh = true;
    m_greska = m_veza->lastErrorText();
    m_redovi.reset();
    return false;
  }
  // The first rows come again first; from the first one that differs on,
  // the rows read now stand in place of those read before.
  const int prvih = podaci.brojRedova();
  int isto = 0;
  while (isto < prvih && isto < celo->recordCount() && red(*celo, isto) == podaci.red(isto)) ++isto;
  // If 50 rows were taken and row 20 now differs, rows 0 to 19 stay, `zamenjeni` is set and giving
  // resumes at position 20. If all 50 match, nothing is cut and it resumes at 50. A second result
  // shorter than the first also counts as replaced.
  podaci.skrati(isto);
  zamenjeni = isto < prvih;
  m_redovi = std::move(celo);
  m_sledeci = isto;
  m_celo = true;
  return true;
}

}  // namespace orsek
