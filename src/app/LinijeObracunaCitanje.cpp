/*
 * Reads the lines of a run page by page and turns a row and a column into the value a cell shows.
 * With the whole recordset m_rs open, values come straight from it; otherwise vrednost goes
 * through gdeJeLinija to blok, which reads the block it lacks and keeps the recently used ones.
 * Beside the blocks, m_sifre holds the employee codes by page, and these fix which line stands at
 * which row even if the table changes meanwhile. Rows count in employee order and places in the
 * order shown: code pages are cut by rows, blocks by places, and mesto and redNaMestu translate
 * between them.
 */
#include "app/LinijeObracunaDelovi.h"
#include "app/LinijeObracunaModel.h"

#include "foundation/Connection.h"

#include <QHash>

#include <algorithm>

namespace orsek {

using namespace linije;

namespace {

/// The line's code as every reading of the model gives it first.
constexpr const char* kKljucLinije = "Obracun.Radnik AS KljucLinije";
/// How many lines a reading by ranges of codes reads at a time.
constexpr int kLinijaUOpsegu = 2000;

}  // namespace

// Run number and employee code together name the row an update writes to, so the target is set
// before the recordset is handed out.
bool LinijeObracunaModel::procitajCele(Recordset& rs) const {
  if (m_konekcija == nullptr || !rs.open(*m_konekcija, UpitLinijaObracuna(), {m_broj})) return false;
  rs.setUpdateTarget(QStringLiteral("Obracun"), {QStringLiteral("Broj"), QStringLiteral("Radnik")});
  return true;
}

// The code is always field 0 of the result, which is how the readers match records to rows
// whatever `izrazi` holds. `uslov` has to begin with " AND", as it continues the WHERE clause, and
// its parameters follow the run number.
QString LinijeObracunaModel::upitLinija(const QStringList& izrazi, const QString& uslov, const QString& granica) const {
  return QStringLiteral("SELECT ") + QLatin1String(kKljucLinije) + QStringLiteral(", ") +
         izrazi.join(QStringLiteral(", ")) + QLatin1String(kLinijeObracuna) + uslov + QLatin1String(kPoRadnicima) +
         granica;
}

// Hands the lines to `linija` range by range, so one recordset at a time is in memory. The range
// is 2000 rounded up to whole pages: with pages of 300 it is 7 pages, or 2100 lines. A failed
// range ends the reading with false, but the lines already handed over stay with the caller.
bool LinijeObracunaModel::citajPoOpsezima(
    const QStringList& izrazi, const std::function<void(int red, const Recordset& rs, int i)>& linija) const {
  if (m_konekcija == nullptr) return false;
  // Whole pages of codes at a time.
  const int opseg = (kLinijaUOpsegu + m_redovaUBloku - 1) / m_redovaUBloku * m_redovaUBloku;
  for (int prvi = 0; prvi < m_brojLinija; prvi += opseg) {
    Recordset rs;
    std::vector<int> redovi;
    if (!procitajOpseg(prvi, std::min(m_brojLinija, prvi + opseg), izrazi, rs, redovi)) return false;
    for (size_t k = 0; k < redovi.size(); ++k)
      if (redovi[k] >= 0) linija(prvi + static_cast<int>(k), rs, redovi[k]);
  }
  return true;
}

// Null means the page has not been read; an empty vector means it was read and had no lines.
const std::vector<QString>* LinijeObracunaModel::strana(int strana) const {
  const auto s = m_sifre.find(strana);
  return s != m_sifre.end() ? &s->second : nullptr;
}

// The last page may be short and pages past the end are empty: 250 lines in pages of 100 give 50
// for page 2 and 0 for page 3.
int LinijeObracunaModel::velicinaStrane(int strana) const {
  return std::clamp(m_brojLinija - strana * m_redovaUBloku, 0, m_redovaUBloku);
}

namespace {

/// Where a reading by places starts: after the last code of the page before,
/// where held (the index finds it at once), else at the place itself.
struct PocetakCitanja {
  QString uslov;
  QString granica;
  QVariantList parametri;
};
// The parameters stand in the order of the question marks in the finished query: run, then last
// code and count, or count and offset. An empty previous page has no last code to start after, so
// it falls back to the offset.
PocetakCitanja pocetakCitanja(int broj, const std::vector<QString>* prethodna, int prvi, int redova) {
  if (prethodna != nullptr && !prethodna->empty())
    return {QStringLiteral(" AND Obracun.Radnik > ?"), QStringLiteral(" LIMIT ?"), {broj, prethodna->back(), redova}};
  return {QString(), QStringLiteral(" LIMIT ? OFFSET ?"), {broj, redova, prvi}};
}

}  // namespace

bool LinijeObracunaModel::procitajStranu(int strana) const {
  if (m_konekcija == nullptr) return false;
  const PocetakCitanja p = pocetakCitanja(m_broj, strana > 0 ? this->strana(strana - 1) : nullptr,
                                          strana * m_redovaUBloku, velicinaStrane(strana));
  RowReader r;
  if (!r.open(*m_konekcija,
              QStringLiteral("SELECT Obracun.Radnik FROM Obracun WHERE Obracun.Broj = ?") + p.uslov +
                  QLatin1String(kPoRadnicima) + p.granica,
              p.parametri))
    return false;
  // Codes are gathered aside and stored only after a complete reading, so a failure leaves the
  // page not held and the next request tries again.
  std::vector<QString> sifre;
  while (r.next()) sifre.push_back(r.value(0).toString());
  if (r.failed()) return false;
  m_sifre[strana] = std::move(sifre);
  return true;
}

// Takes a row in employee order, not a place. The result is a null string when the row is out of
// range, its page cannot be read, or the page came back shorter than expected because lines were
// deleted meanwhile.
QString LinijeObracunaModel::sifra(int red) const {
  if (red < 0 || red >= rowCount()) return {};
  if (m_rs.isOpen()) return RecordView(m_rs, red).value(m_polja.radnik).toString();
  const int s = red / m_redovaUBloku;
  const std::vector<QString>* sifre = strana(s);
  if (sifre == nullptr && procitajStranu(s)) sifre = strana(s);
  const size_t i = static_cast<size_t>(red % m_redovaUBloku);
  return sifre != nullptr && i < sifre->size() ? (*sifre)[i] : QString();
}

// Fills `redovi` so that entry k is the record in `rs` of row prvi + k, or -1 where no record was
// found. `prvi` must be the first row of a page, since the reading may start right after the last
// code of the page before.
bool LinijeObracunaModel::procitajOpseg(int prvi, int kraj, const QStringList& izrazi, Recordset& rs,
                                        std::vector<int>& redovi) const {
  redovi.assign(static_cast<size_t>(std::max(0, kraj - prvi)), -1);
  if (m_konekcija == nullptr) return false;
  if (prvi >= kraj) return true;
  const int prvaStrana = prvi / m_redovaUBloku;
  const int poslednjaStrana = (kraj - 1) / m_redovaUBloku;
  bool poznate = true;
  for (int s = prvaStrana; poznate && s <= poslednjaStrana; ++s) poznate = strana(s) != nullptr;
  if (poznate) {
    // By the range of the codes held: a line added on another workstation
    // meanwhile is not among the lines shown.
    QString od;
    QString do_;
    for (int red = prvi; red < kraj; ++red) {
      const std::vector<QString>& sifre = *strana(red / m_redovaUBloku);
      const size_t i = static_cast<size_t>(red % m_redovaUBloku);
      if (i >= sifre.size()) continue;
      if (od.isNull()) od = sifre[i];
      do_ = sifre[i];
    }
    // Pages that are held but have no codes leave nothing to read; that is a success with -1
    // throughout.
    if (od.isNull()) return true;
    if (!rs.open(*m_konekcija, upitLinija(izrazi, QStringLiteral(" AND Obracun.Radnik >= ? AND Obracun.Radnik <= ?")),
                 {m_broj, od, do_}))
      return false;
  } else {
    const PocetakCitanja p =
        pocetakCitanja(m_broj, prvaStrana > 0 ? strana(prvaStrana - 1) : nullptr, prvi, kraj - prvi);
    if (!rs.open(*m_konekcija, upitLinija(izrazi, p.uslov, p.granica), p.parametri)) return false;
    // The codes of the pages not held are those read, by their places.
    for (int s = prvaStrana; s <= poslednjaStrana; ++s) {
      if (strana(s) != nullptr) continue;
      // The page gets an entry even when no record falls to it, so the lookup by row further down
      // finds a vector for each page of the range.
      std::vector<QString>& sifre = m_sifre[s];
      // The page's first record within this reading: with pages of 100, `prvi` 200 and page 3 it
      // is 100. If only 150 records came back, the page receives the 50 from 100 to 149.
      const int od = s * m_redovaUBloku - prvi;
      const int do_ = std::min(od + velicinaStrane(s), rs.recordCount());
      for (int i = od; i < do_; ++i) sifre.push_back(RecordView(rs, i).value(0).toString());
    }
  }
  // Records are matched by code rather than by position, because lines added or deleted elsewhere
  // shift the positions. A record whose code is not held is passed over.
  QHash<QString, int> mesta;
  mesta.reserve(kraj - prvi);
  for (int red = prvi; red < kraj; ++red) {
    const std::vector<QString>& sifre = *strana(red / m_redovaUBloku);
    const size_t i = static_cast<size_t>(red % m_redovaUBloku);
    if (i < sifre.size()) mesta.insert(sifre[i], red - prvi);
  }
  for (int i = 0; i < rs.recordCount(); ++i) {
    const auto m = mesta.constFind(RecordView(rs, i).value(0).toString());
    if (m != mesta.constEnd()) redovi[static_cast<size_t>(*m)] = i;
  }
  return true;
}

// Compares codes without surrounding spaces. When the employee is not found or a page cannot be
// read, the result is false and the last row stays as it was.
bool LinijeObracunaModel::staniNaRadnika(const QString& radnik) {
  const QString trazen = radnik.trimmed();
  int nadjen = -1;
  const auto trazi = [&](const std::vector<QString>& sifre, int prvi) {
    for (size_t i = 0; nadjen < 0 && i < sifre.size(); ++i)
      if (sifre[i].trimmed() == trazen) nadjen = prvi + static_cast<int>(i);
  };
  if (m_rs.isOpen()) {
    for (int red = 0; nadjen < 0 && red < rowCount(); ++red)
      if (sifra(red).trimmed() == trazen) nadjen = red;
  } else {
    // The codes held first; the others read page by page in order until found.
    for (const auto& [s, sifre] : m_sifre) trazi(sifre, s * m_redovaUBloku);
    for (int s = 0; nadjen < 0 && s * m_redovaUBloku < rowCount(); ++s) {
      // Pages held have been searched already, including those read earlier in this loop's course
      // by other calls.
      if (strana(s) != nullptr) continue;
      if (!procitajStranu(s)) return false;
      trazi(*strana(s), s * m_redovaUBloku);
    }
  }
  if (nadjen < 0) return false;
  m_poslednjiRed = nadjen;
  if (m_rs.isOpen()) m_rs.moveTo(m_poslednjiRed);
  return true;
}

// `redosled` gives the row shown at each place and must name each row once; m_mesta is its
// inverse. For {2, 0, 1}, row 2 stands at place 0, so m_mesta becomes {1, 2, 0}. Blocks are cut by
// places, so a changed order drops them, while an unchanged one keeps them.
void LinijeObracunaModel::postaviRedosled(std::vector<int> redosled) {
  const int linija = rowCount();
  // Only a whole order of the lines shown is taken; the lines' own order needs none.
  bool sopstveni = static_cast<int>(redosled.size()) == linija;
  for (int m = 0; sopstveni && m < linija; ++m) sopstveni = redosled[static_cast<size_t>(m)] == m;
  if (static_cast<int>(redosled.size()) != linija || sopstveni) redosled.clear();
  if (redosled == m_redosled) return;
  m_redosled = std::move(redosled);
  m_mesta.assign(m_redosled.empty() ? 0 : static_cast<size_t>(linija), 0);
  for (int m = 0; m < static_cast<int>(m_redosled.size()); ++m)
    m_mesta[static_cast<size_t>(m_redosled[static_cast<size_t>(m)])] = m;
  ispustiBlokove();
}

int LinijeObracunaModel::mesto(int red) const {
  return m_mesta.empty() ? red : m_mesta[static_cast<size_t>(red)];
}

int LinijeObracunaModel::redNaMestu(int mesto) const {
  return m_redosled.empty() ? mesto : m_redosled[static_cast<size_t>(mesto)];
}

// Keeps the blocks with the latest used in front and drops them from the back beyond m_blokova.
// Place 57 with blocks of 20 belongs to the block starting at 40. The pointer returned holds only
// until that block is dropped.
const LinijeObracunaModel::Blok* LinijeObracunaModel::blok(int red) const {
  if (red < 0 || red >= rowCount()) return nullptr;
  const int m = mesto(red);
  const int prvi = m - m % m_redovaUBloku;
  for (auto b = m_blokovi.begin(); b != m_blokovi.end(); ++b) {
    if (b->prvi != prvi) continue;
    // Splicing moves the list node without copying, so pointers into the block, such as the one in
    // m_nadjena, stay good.
    m_blokovi.splice(m_blokovi.begin(), m_blokovi, b);
    return &m_blokovi.front();
  }
  // m_nadjena may point into a block about to be dropped, so it is forgotten before the new one
  // comes in.
  m_nadjena = {};
  m_blokovi.push_front(procitajBlok(prvi));
  while (static_cast<int>(m_blokovi.size()) > m_blokova) m_blokovi.pop_back();
  return &m_blokovi.front();
}

// Entry k of `mesta` is the record for place prvi + k, with -1 for a line not found, which shows
// as empty cells.
LinijeObracunaModel::Blok LinijeObracunaModel::procitajBlok(int prvi) const {
  Blok b;
  b.prvi = prvi;
  const int kraj = std::min(rowCount(), prvi + m_redovaUBloku);
  b.mesta.assign(static_cast<size_t>(kraj - prvi), -1);
  if (prvi == 0 && m_redosled.empty() && m_prviBlok) {
    // The lines read with the count, in the lines' own order, where the
    // opening keeps them: shown from there rather than copied.
    b.izOtvaranja = true;
    // The opening's lines serve once; if this block is dropped and needed again, it is read from
    // the database.
    m_prviBlok = false;
    std::vector<QString> sifre;
    for (int i = 0; i < m_oblik.recordCount(); ++i) {
      b.mesta[static_cast<size_t>(i)] = i;
      sifre.push_back(RecordView(m_oblik, i).value(0).toString());
    }
    if (strana(0) == nullptr) m_sifre[0] = std::move(sifre);
    m_procitanihLinija += m_oblik.recordCount();
    return b;
  }
  // A block that could not be read shows empty cells (the connection's
  // errors say why) until the lines are read again.
  if (m_redosled.empty()) {
    // In the lines' own order a block is a range of lines.
    if (!procitajOpseg(prvi, kraj, m_izrazi, b.redovi, b.mesta)) b.mesta.assign(b.mesta.size(), -1);
  } else {
    // In a sorted order the block's lines are scattered over the run, so they are asked for by
    // their codes. The run number comes first because its question mark precedes the list. Records
    // return in employee order, and `mesta` puts them back at their places.
    QVariantList parametri{m_broj};
    QStringList znaci;
    QHash<QString, int> mesta;
    for (int m = prvi; m < kraj; ++m) {
      const QString kljuc = sifra(redNaMestu(m));
      if (kljuc.isNull()) continue;
      parametri << kljuc;
      znaci << QStringLiteral("?");
      mesta.insert(kljuc, m - prvi);
    }
    if (m_konekcija == nullptr || znaci.isEmpty() ||
        !b.redovi.open(*m_konekcija,
                       upitLinija(m_izrazi, QStringLiteral(" AND Obracun.Radnik IN (%1)").arg(znaci.join(u','))),
                       parametri))
      return b;
    for (int i = 0; i < b.redovi.recordCount(); ++i) {
      const auto m = mesta.constFind(RecordView(b.redovi, i).value(0).toString());
      if (m != mesta.constEnd()) b.mesta[static_cast<size_t>(*m)] = i;
    }
  }
  // What a block holds changes only by the edits the grid writes itself.
  b.redovi.setConnection(nullptr);
  m_procitanihLinija += b.redovi.recordCount();
  return b;
}

// The codes in m_sifre stay, so the rows keep their lines; just the values are read again.
void LinijeObracunaModel::ispustiBlokove() {
  m_nadjena = {};
  m_blokovi.clear();
  m_prviBlok = false;
}

// A field missing from the reading gives an empty value. The tax to pay is worked out from two
// fields: without the tax it is empty, without the tax paid nothing is deducted.
QVariant LinijeObracunaModel::vrednostIz(const Recordset& rs, int i, int kolona, const MestaPolja& mesta) {
  const RecordView v(rs, i);
  if (kolona == kKolonaPorezZaUplatu) {
    if (mesta.porez < 0) return {};
    return QVariant::fromValue(
        PorezZaUplatu(Money::fromVariant(v.value(mesta.porez)),
                      mesta.uplacenPorez < 0 ? std::nullopt : Money::fromVariant(v.value(mesta.uplacenPorez))));
  }
  const int polje = mesta.kolone.at(static_cast<size_t>(kolona));
  if (polje < 0) return {};
  return v.value(polje);
}

// Remembers the last line found, so asking for several cells of one row costs one search. `i` is
// meaningful only when the result is not null, and a line not found is not remembered.
const Recordset* LinijeObracunaModel::gdeJeLinija(int red, int& i) const {
  if (red == m_nadjena.red) {
    i = m_nadjena.i;
    return m_nadjena.redovi;
  }
  if (red < 0 || red >= rowCount()) return nullptr;
  if (m_rs.isOpen()) {
    i = red;
    return &m_rs;
  }
  const Blok* b = blok(red);
  i = b != nullptr ? b->mesta[static_cast<size_t>(mesto(red) - b->prvi)] : -1;
  if (i < 0) return nullptr;
  m_nadjena = {red, &redoviBloka(*b), i};
  return m_nadjena.redovi;
}

QVariant LinijeObracunaModel::vrednost(int red, int kolona) const {
  int i = -1;
  const Recordset* rs = gdeJeLinija(red, i);
  return rs == nullptr ? QVariant() : vrednostIz(*rs, i, kolona, m_polja);
}

// The result has one entry per row in employee order, whatever order is shown; rows that could not
// be read stay empty.
std::vector<QVariant> LinijeObracunaModel::vrednostiKolone(int kolona) const {
  const int linija = rowCount();
  std::vector<QVariant> vrednosti(static_cast<size_t>(linija));
  if (kolona < 0 || kolona >= columnCount() || linija == 0) return vrednosti;
  if (m_rs.isOpen()) {
    for (int red = 0; red < linija; ++red) vrednosti[static_cast<size_t>(red)] = vrednostIz(m_rs, red, kolona, m_polja);
    return vrednosti;
  }
  // Only the fields the column shows, of the fields the blocks have.
  QStringList izrazi;
  // Finds a field among the block expressions either by its alias, as "... AS Ime" for Ime, or as
  // the plain column "Obracun.Porez" for Porez.
  const auto dodaj = [&](const char* polje) {
    for (const QString& izraz : m_izrazi) {
      const bool ime = izraz.endsWith(QStringLiteral(" AS ") + QLatin1String(polje));
      if (ime || izraz.compare(QStringLiteral("Obracun.") + QLatin1String(polje), Qt::CaseInsensitive) == 0)
        izrazi << izraz;
    }
  };
  if (kolona == kKolonaPorezZaUplatu) {
    dodaj("Porez");
    dodaj("UplacenPorez");
  } else if (const char* polje = KoloneLinija()[static_cast<size_t>(kolona)].polje) {
    dodaj(polje);
  }
  if (izrazi.isEmpty()) return vrednosti;
  MestaPolja mesta;
  // The field positions differ from those of the blocks, as fewer fields are selected, but are the
  // same in each range, so they are looked up once.
  bool povezana = false;
  citajPoOpsezima(izrazi, [&](int red, const Recordset& rs, int i) {
    if (!povezana) mesta = nadjiPolja(rs);
    povezana = true;
    vrednosti[static_cast<size_t>(red)] = vrednostIz(rs, i, kolona, mesta);
  });
  return vrednosti;
}
}  // namespace orsek
