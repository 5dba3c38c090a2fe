/*
 * Runs a search over one recordset at a time, m_rs, which is either one of the owner window's own
 * or a privately held read of all lines. A find builds a condition from the typed text, moves m_rs
 * to a match and tells the owner, so that the window follows. When all lines are searched, the
 * match also leads the owner's headers to its document and the owner's lines to the matching line.
 * The condition stays in m_kriterijum, where postaviFilter() takes it from, so a filter needs a
 * find before it.
 */
#include "presentation/grid/Trazenje.h"

#include "foundation/Connection.h"
#include "foundation/SqlIdentifier.h"
#include "presentation/grid/TabelaModel.h"
#include "presentation/grid/TabelaProxy.h"

#include <QTableView>

#include <algorithm>

namespace orsek {
namespace {

bool jedanOd(const QString& ime, std::initializer_list<const char*> imena) {
  return std::any_of(imena.begin(), imena.end(), [&ime](const char* i) { return ime == QLatin1String(i); });
}

// The link value of a line against a header's: numbers by value, anything
// else as text without regard to letter case.
bool isteVrednosti(const QVariant& a, const QVariant& b) {
  // An empty link matches nothing, not even another empty one, so a line without a document number
  // never picks a header that has none.
  if (!a.isValid() || a.isNull() || !b.isValid() || b.isNull()) return false;
  const auto ma = Money::fromVariant(a);
  const auto mb = Money::fromVariant(b);
  if (ma && mb) return *ma == *mb;
  return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString VlasnikTrazenja::osnovnaTabela(const Recordset&) const {
  return {};
}

void VlasnikTrazenja::recordsetPromenjen(Recordset&) {}

Trazenje::Trazenje() = default;
Trazenje::~Trazenje() = default;

// Trimmed and in upper case, because the names it is compared with are written so and compared
// exactly. Without an owner it is empty, which matches none of the lists.
QString Trazenje::tabela(const Recordset& rs) const {
  return m_vlasnik != nullptr ? m_vlasnik->osnovnaTabela(rs).trimmed().toUpper() : QString();
}

// Only the owner's own recordsets are reported. A move in the private set of all lines passes
// silently, and the window learns of it through nadjiZaglavlje() and m_stavke.
void Trazenje::obavesti(Recordset& rs) {
  if (m_vlasnik != nullptr && (&rs == m_vlasnik->rs0() || &rs == m_vlasnik->rs1())) {
    m_vlasnik->recordsetPromenjen(rs);
  }
}

std::optional<Trazenje::Prikljucenje> Trazenje::prikljuci(VlasnikTrazenja& vlasnik) {
  Recordset* rs = vlasnik.rs1();
  if (rs == nullptr) rs = vlasnik.rs0();
  if (rs == nullptr) return std::nullopt;
  // Set before tabela() is called, which asks the owner for the name.
  m_vlasnik = &vlasnik;
  m_rs = rs;
  Prikljucenje p;
  const QString t = tabela(*rs);
  if (jedanOd(t, {"PROMET", "TPROMET", "NALOG"})) {
    p.kljuc = QStringLiteral("Dokument");
  } else if (jedanOd(t, {"PROMETBR", "TPROMETBR", "NALOGBR"})) {
    p.kljuc = QStringLiteral("Nalog");
  } else if (t == QLatin1String("ROBNOSTAVKE")) {
    p.kljuc = QStringLiteral("Artikal");
  } else if (jedanOd(t, {"URA", "IRA", "TRGKNJIGA"})) {
    // Books without lines: only their headers are searched.
    p.kljuc = QStringLiteral("Dokument");
    p.bezOpsega = true;
    // Moves m_rs from the lines chosen above to the headers, if the owner has them. The field
    // returned is not needed, as the key is already set.
    izaberiOpseg(OpsegTrazenja::Zaglavlje);
  } else {
    p.kljuc = QStringLiteral("Artikal");
  }
  return p;
}

void Trazenje::setRecordset(Recordset* rs, Recordset::Predicate osnovniFilter) {
  m_rs = rs;
  // The filter is kept only for a recordset with rows at this moment; for an empty one, removing
  // the dialog's filter later clears filtering altogether.
  m_osnovniFilter = rs != nullptr && rs->recordCount() > 0 ? std::move(osnovniFilter) : Recordset::Predicate();
}

bool Trazenje::mozeTrazenje() const {
  return m_rs != nullptr && m_rs->isOpen();
}

QStringList Trazenje::poljaZaTrazenje() const {
  QStringList polja;
  if (!mozeTrazenje()) return polja;
  for (int i = 0; i < m_rs->fieldCount(); ++i) {
    if (vrstaPoljaTrazenja(m_rs->fieldType(i))) polja << m_rs->fieldName(i);
  }
  return polja;
}

// Gives nullopt for an unknown field, for a type that cannot be searched, or when the text does
// not fit the type. m_rs must not be null here; the finds check it first.
std::optional<UslovTrazenja> Trazenje::napravi(const QString& polje, const QString& tekst,
                                               KomandaTrazenja komanda) const {
  const int kolona = m_rs->fieldIndex(polje.trimmed());
  const auto vrsta = kolona >= 0 ? vrstaPoljaTrazenja(m_rs->fieldType(kolona)) : std::nullopt;
  if (!vrsta) return std::nullopt;
  const Recordset* rs = m_rs;
  return napraviUslovTrazenja(polje, *vrsta, tekst, komanda,
                              [rs](QVariant& vrednost) { return SqlVrednost(vrednost, rs); });
}

void Trazenje::vratiNa(Recordset::Bookmark oznaka) {
  // A negative bookmark, or one that can no longer be reached, ends on the first row instead.
  if (oznaka < 0 || !m_rs->gotoBookmark(oznaka)) m_rs->moveFirst();
}

bool Trazenje::nadjiZaglavlje(const QVariant& vrednost) {
  if (m_zaglavlja == nullptr || !m_zaglavlja->hasField(m_veznaKolona)) return false;
  const QString veza = m_veznaKolona;
  const bool nadjeno =
      m_zaglavlja->find([&](const RecordView& red) { return isteVrednosti(red.value(veza), vrednost); });
  // The owner is told even when no header matched. It may answer by putting the new header's lines
  // into another recordset, so m_stavke is taken from rs1() only after this call.
  obavesti(*m_zaglavlja);
  // The window has read the lines of the header it now stands on.
  if (m_vlasnik != nullptr && m_vlasnik->rs1() != nullptr) m_stavke = m_vlasnik->rs1();
  return nadjeno;
}

IshodTrazenja Trazenje::Trazi(const QString& polje, const QString& tekst) {
  if (m_rs == nullptr) return IshodTrazenja::Nista;
  m_poslednjiTekst = tekst;
  if (tekst.isEmpty() || !mozeTrazenje()) return IshodTrazenja::Nista;
  // Taken before the sort, so that a miss can return to the row the user stood on, wherever the
  // new order has put it.
  const Recordset::Bookmark oznaka = m_rs->bookmark();
  if (!m_rs->hasField(polje.trimmed())) return IshodTrazenja::Nista;
  // Sorted by the field, the first match is the first in the field's order.
  m_rs->sort({{polje.trimmed(), false}});
  // Text that does not fit the field leaves m_kriterijum empty, and a following postaviFilter()
  // then sets the recordset's own filter back.
  m_kriterijum = napravi(polje, tekst, KomandaTrazenja::Trazi);
  if (!m_kriterijum) {
    vratiNa(oznaka);
    obavesti(*m_rs);
    return IshodTrazenja::NijeNadjeno;
  }
  // For dates and money the remembered text becomes the one the condition was read as, not the one
  // typed.
  if (m_kriterijum->vrsta == VrstaPoljaTrazenja::Datum || m_kriterijum->vrsta == VrstaPoljaTrazenja::Novac) {
    m_poslednjiTekst = m_kriterijum->tekst;
  }
  const Recordset::Predicate uslov = m_kriterijum->predikat();
  if (!m_rs->find(uslov)) {
    vratiNa(oznaka);
    obavesti(*m_rs);
    return IshodTrazenja::NijeNadjeno;
  }
  obavesti(*m_rs);
  // Here m_rs is the private set, so the obavesti() above reached nobody. The headers must move
  // first, since the window's lines are read for the header it stands on.
  if (sveStavke()) {
    // The window goes to the document of the line found, and its lines to that line.
    nadjiZaglavlje(m_rs->value(m_veznaKolona));
    if (m_stavke != nullptr) {
      m_stavke->find(uslov);
      obavesti(*m_stavke);
    }
  }
  return IshodTrazenja::Nadjeno;
}

IshodTrazenja Trazenje::TraziDalje(const QString& polje, const QString& tekst) {
  if (m_rs == nullptr || tekst.isEmpty() || !mozeTrazenje()) return IshodTrazenja::Nista;
  const Recordset::Bookmark oznaka = m_rs->bookmark();
  if (!m_rs->hasField(polje.trimmed())) return IshodTrazenja::Nista;
  m_kriterijum = napravi(polje, tekst, KomandaTrazenja::TraziDalje);
  if (!m_kriterijum) return IshodTrazenja::NijeNadjeno;
  const Recordset::Predicate uslov = m_kriterijum->predikat();
  // Steps off the current row, which is usually the last match; searching from it would find the
  // same row again.
  m_rs->moveNext();
  if (!m_rs->find(uslov, true)) {
    vratiNa(oznaka);
    obavesti(*m_rs);
    return IshodTrazenja::NijeNadjeno;
  }
  obavesti(*m_rs);
  if (sveStavke() && m_stavke != nullptr) {
    // The window's lines stand on their own match and must step past it too.
    m_stavke->moveNext();
    if (!m_stavke->find(uslov, true)) {
      // The next match is in another document: the window goes there first.
      nadjiZaglavlje(m_rs->value(m_veznaKolona));
      // nadjiZaglavlje() may have put another recordset in m_stavke, so the search goes on in the
      // lines of the new document.
      if (m_stavke != nullptr) m_stavke->find(uslov, true);
    }
    if (m_stavke != nullptr) obavesti(*m_stavke);
  }
  return IshodTrazenja::Nadjeno;
}

bool Trazenje::postaviFilter() {
  if (!mozeTrazenje()) return false;
  if (!m_kriterijum) {
    vratiOsnovniFilter();
    return false;
  }
  m_rs->setFilter(m_kriterijum->predikat());
  obavesti(*m_rs);
  return true;
}

void Trazenje::vratiOsnovniFilter() {
  ukloniFilter(false);
}

void Trazenje::ukloniFilter(bool bezIjednog) {
  if (m_rs == nullptr) return;
  // Clearing with `bezIjednog` does not forget m_osnovniFilter, so a later vratiOsnovniFilter()
  // can still set it.
  if (m_osnovniFilter && !bezIjednog) {
    m_rs->setFilter(m_osnovniFilter);
  } else {
    m_rs->clearFilter();
  }
  obavesti(*m_rs);
}

std::optional<QString> Trazenje::izaberiOpseg(OpsegTrazenja opseg) {
  if (m_vlasnik == nullptr) return std::nullopt;
  m_tabelaStavki.clear();
  switch (opseg) {
    case OpsegTrazenja::Zaglavlje: {
      Recordset* rs0 = m_vlasnik->rs0();
      if (rs0 == nullptr) return std::nullopt;
      m_rs = rs0;
      return jedanOd(tabela(*rs0), {"PROMET", "TPROMET", "NALOG"}) ? QStringLiteral("Nalog")
                                                                   : QStringLiteral("Dokument");
    }
    case OpsegTrazenja::Stavke: {
      Recordset* rs1 = m_vlasnik->rs1();
      if (rs1 == nullptr) return std::nullopt;
      m_rs = rs1;
      const QString t = tabela(*rs1);
      if (jedanOd(t, {"PROMET", "TPROMET", "NALOG"})) return QStringLiteral("Dokument");
      if (jedanOd(t, {"PROMETBR", "TPROMETBR", "NALOGBR"})) return QStringLiteral("Nalog");
      return QStringLiteral("Artikal");
    }
    case OpsegTrazenja::SveStavke: {
      Recordset* rs1 = m_vlasnik->rs1();
      // All lines are read over the connection of the owner's lines, so lines without one cannot
      // offer this scope.
      if (rs1 == nullptr || rs1->connection() == nullptr) return std::nullopt;
      const QString t = tabela(*rs1);
      // The table name comes from the window's own code; it is checked all the same.
      if (!isSqlIdentifier(t)) return std::nullopt;
      // Chooses the column that links a line to its header and the field offered first: PROMETBR
      // gives NALOG and Nalog, ROBNOSTAVKE gives PROTOKOL and Sifra, and a table not listed gives
      // BROJ and Sifra.
      QString veza = QStringLiteral("BROJ");
      QString kljuc = QStringLiteral("Sifra");
      if (jedanOd(t, {"PROMET", "TPROMET", "NALOG"})) {
        veza = QStringLiteral("NALOG");
        kljuc = QStringLiteral("Dokument");
      } else if (jedanOd(t, {"PROMETBR", "TPROMETBR", "NALOGBR"})) {
        veza = QStringLiteral("NALOG");
        kljuc = QStringLiteral("Nalog");
      } else if (t == QLatin1String("ROBNOSTAVKE")) {
        veza = QStringLiteral("PROTOKOL");
      }
      // Opened in a local first, so a failed read leaves the former set and m_rs in place. Moving
      // it into m_sveStavke destroys the former set, which m_rs may point to, so m_rs is set right
      // after.
      auto sve = std::make_unique<Recordset>();
      if (!sve->open(*rs1->connection(), QStringLiteral("SELECT * FROM ") + t)) return std::nullopt;
      sve->setConnection(nullptr);  // read only: nothing is written back from here
      m_sveStavke = std::move(sve);
      m_rs = m_sveStavke.get();
      // Borrowed from the owner, unlike m_sveStavke, so the owner's recordsets must outlive their
      // use here.
      m_stavke = rs1;
      m_zaglavlja = m_vlasnik->rs0();
      // A name here is what makes sveStavke() true, so it is set only once all lines have been
      // read.
      m_tabelaStavki = t;
      m_veznaKolona = veza;
      return kljuc;
    }
  }
  return std::nullopt;
}

void Trazenje::prvi() {
  if (m_rs == nullptr) return;
  m_rs->moveFirst();
  obavesti(*m_rs);
}

void Trazenje::poslednji() {
  if (m_rs == nullptr) return;
  m_rs->moveLast();
  obavesti(*m_rs);
}

void PrikaziTekuciZapis(QTableView& grid) {
  auto* proxy = qobject_cast<TabelaProxy*>(grid.model());
  TabelaModel* model = proxy != nullptr ? proxy->tabela() : qobject_cast<TabelaModel*>(grid.model());
  if (model == nullptr || model->recordset() == nullptr) return;
  // The position and the column are taken before osvezi() reads the rows anew. A grid without a
  // current cell reports column -1, which becomes 0.
  const int pozicija = model->recordset()->position();
  const int kolona = std::max(0, grid.currentIndex().column());
  model->osvezi();
  if (pozicija < 0) return;
  QModelIndex mesto = model->index(pozicija, kolona);
  // The proxy may sort or filter, so the recordset's row has to be mapped. A row the proxy hides
  // maps to an invalid index, and the grid's current cell is then not set.
  if (proxy != nullptr) mesto = proxy->mapFromSource(mesto);
  if (mesto.isValid()) grid.setCurrentIndex(mesto);
}

}  // namespace orsek
