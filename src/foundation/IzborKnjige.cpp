/*
 * Keeps two layers of list: the records read from the database, and the visible rows, which are
 * indexes into them that pass the active-only switch and the name filter. A reload replaces both
 * layers, while a change of switch or filter rebuilds only the second, with no query. The current
 * company is a visible row number, so every rebuild looks it up again by its code. The order of
 * calls is Otvori, then any browsing, Izaberi or Odustani, and last Zavrsi, which reads OK to
 * decide between building the title and restoring the remembered globals.
 */
#include "foundation/IzborKnjige.h"

#include "foundation/Firma.h"
#include "foundation/Globals.h"
#include "foundation/OtvoriKnj.h"
#include "foundation/RadnaBaza.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"

#include <QDate>

namespace orsek {
namespace {

// A yes/no column read as "<> 0": a null is no.
bool da(const QVariant& vrednost) {
  return vrednost.isValid() && !vrednost.isNull() && vrednost.toBool();
}

}  // namespace

// The connection object exists from the start, unopened, so that konekcija() has something to
// dereference before Otvori.
IzborKnjige::IzborKnjige(QObject* parent) : QAbstractTableModel(parent), m_konekcija(std::make_unique<Connection>()) {}

IzborKnjige::~IzborKnjige() = default;

bool IzborKnjige::Otvori(const QString& sqlStr, const QVariantList& parametri, const QString& strKnj) {
  m_ranijaSifra = gFirmaSifra;
  m_ranijaGodina = gRadnaGodina;
  OK = false;
  Knjigovodstvo = strKnj;
  Godina = gRadnaGodina;
  KonekcijaGod.clear();

  // Kept for Osvezi, which runs the same query again.
  m_sql = sqlStr;
  m_parametri = parametri;
  m_konekcija = std::make_unique<Connection>(gSysKonekcijaString);
  if (!m_konekcija->open()) {
    // Rows of an earlier opening must not stay on show when the new connection fails.
    beginResetModel();
    m_stavke.clear();
    m_vidljive.clear();
    m_tekuci = -1;
    endResetModel();
    return false;
  }
  return ucitaj(strKnj);
}

// The model is emptied before the query runs, so a failed read leaves no rows and no current
// company, and tekuciRedPromenjen is not emitted. The switch and the filter survive a reload and
// are applied to the new records.
bool IzborKnjige::ucitaj(const QString& zadrzi) {
  beginResetModel();
  m_stavke.clear();
  m_vidljive.clear();
  m_tekuci = -1;
  endResetModel();
  Recordset lista;
  if (!lista.open(*m_konekcija, m_sql, m_parametri)) return false;
  for (lista.moveFirst(); !lista.eof(); lista.moveNext()) {
    m_stavke.push_back({lista.text(u"Sifra"), lista.text(u"Firma"), lista.text(u"Mesto"), lista.text(u"Baza"),
                        da(lista.value(u"Aktivno"))});
  }
  beginResetModel();
  rasporedi(zadrzi);
  endResetModel();
  emit tekuciRedPromenjen(m_tekuci);
  return true;
}

// The connection may be closed by now, as after Zavrsi, and is then opened again.
bool IzborKnjige::Osvezi(const QString& sifra) {
  if (!m_konekcija->isOpen() && !m_konekcija->open()) return false;
  return ucitaj(sifra);
}

// Must run between beginResetModel and endResetModel, because it renumbers the rows. With records
// A (active), B (inactive), C (active) and `zadrzi` "c", the visible rows become {0, 2} and the
// current row is 1, not 2. When two codes match, the first wins; when none does, row 0 becomes
// current, or -1 if nothing is visible.
void IzborKnjige::rasporedi(const QString& zadrzi) {
  m_vidljive.clear();
  m_tekuci = -1;
  for (int i = 0; i < static_cast<int>(m_stavke.size()); ++i) {
    const Stavka& s = m_stavke[static_cast<size_t>(i)];
    if (!m_sve && !s.aktivna) continue;
    if (!m_filter.isEmpty() && !s.naziv.contains(m_filter, Qt::CaseInsensitive)) continue;
    if (m_tekuci < 0 && !zadrzi.isEmpty() && s.sifra.compare(zadrzi, Qt::CaseInsensitive) == 0)
      m_tekuci = static_cast<int>(m_vidljive.size());
    m_vidljive.push_back(i);
  }
  if (m_tekuci < 0 && !m_vidljive.empty()) m_tekuci = 0;
}

void IzborKnjige::PrikaziSve(bool sve) {
  if (sve == m_sve) return;
  // Taken before rasporedi, which clears the rows that sifra() looks through.
  const QString zadrzi = sifra();
  beginResetModel();
  m_sve = sve;
  rasporedi(zadrzi);
  endResetModel();
  // Sent even if the number is unchanged, since the same row may now hold another company.
  emit tekuciRedPromenjen(m_tekuci);
}

void IzborKnjige::PostaviFilter(const QString& tekst) {
  if (tekst == m_filter) return;
  const QString zadrzi = sifra();
  beginResetModel();
  m_filter = tekst;
  rasporedi(zadrzi);
  endResetModel();
  emit tekuciRedPromenjen(m_tekuci);
}

// Searches only the visible rows, so a company hidden by the filter or the switch is not found. A
// failed search drops the current row to -1, after which Izaberi gives NemaFirme.
bool IzborKnjige::NadjiSifru(const QString& pocetak) {
  if (pocetak.isEmpty()) return m_tekuci >= 0;
  int nadjen = -1;
  for (int red = 0; red < static_cast<int>(m_vidljive.size()); ++red) {
    if (m_stavke[static_cast<size_t>(m_vidljive[static_cast<size_t>(red)])].sifra.startsWith(pocetak,
                                                                                             Qt::CaseInsensitive)) {
      nadjen = red;
      break;
    }
  }
  if (nadjen != m_tekuci) {
    m_tekuci = nadjen;
    emit tekuciRedPromenjen(m_tekuci);
  }
  return nadjen >= 0;
}

bool IzborKnjige::GodineTekuce(QStringList& lista) {
  lista.clear();
  const Stavka* s = tekuca();
  if (s == nullptr) return true;
  if (!KreirajGodine(*m_konekcija)) return false;
  Recordset godine;
  if (!godine.open(*m_konekcija,
                   QStringLiteral("SELECT Godina, Aktivno FROM Godine WHERE Sifra = ? ORDER BY Godina DESC"),
                   {s->sifra})) {
    return false;
  }
  for (godine.moveFirst(); !godine.eof(); godine.moveNext()) {
    if (da(godine.value(u"Aktivno"))) lista << godine.text(u"Godina").trimmed();
  }
  return true;
}

// With three rows, 0 to 2 are accepted and 3 becomes -1. Setting the row that is already current
// emits nothing, so a grid that answers the signal by setting its row again does not loop.
void IzborKnjige::postaviTekuciRed(int red) {
  const int novi = red >= 0 && red < static_cast<int>(m_vidljive.size()) ? red : -1;
  if (novi == m_tekuci) return;
  m_tekuci = novi;
  emit tekuciRedPromenjen(m_tekuci);
}

// The pointer leads into m_stavke and holds only until the next ucitaj.
const IzborKnjige::Stavka* IzborKnjige::tekuca() const {
  if (m_tekuci < 0) return nullptr;
  return &m_stavke[static_cast<size_t>(m_vidljive[static_cast<size_t>(m_tekuci)])];
}

QString IzborKnjige::sifra() const {
  const Stavka* s = tekuca();
  return s == nullptr ? QString() : s->sifra;
}

QString IzborKnjige::naziv() const {
  const Stavka* s = tekuca();
  return s == nullptr ? QString() : s->naziv;
}

QString IzborKnjige::pocetnaGodina() {
  return QString::number(QDate::currentDate().year());
}

// Each check that can fail returns before the first global or result field is written, which is
// what leaves an earlier state untouched. Year "2002" skips the lookup and keeps the company's own
// database and an empty KonekcijaGod.
IzborKnjige::Ishod IzborKnjige::Izaberi(const QString& godina) {
  const Stavka* s = tekuca();
  if (s == nullptr) return Ishod::NemaFirme;
  QString baza = s->baza;
  QString konekcijaGod;
  // The year of the oldest databases has no row of its own in Godine.
  if (godina != QLatin1String("2002")) {
    if (!KreirajGodine(*m_konekcija)) return Ishod::Greska;
    Recordset godine;
    if (!godine.open(*m_konekcija,
                     QStringLiteral("SELECT Baza, Konekcija, Aktivno FROM Godine WHERE Sifra = ? AND Godina = ?"),
                     {s->sifra, godina})) {
      return Ishod::Greska;
    }
    // Stops on the first active row, and the database and connection part are read from that row.
    // A year that has only inactive rows counts as not open.
    if (!godine.find([](const RecordView& red) { return da(red.value(u"Aktivno")); })) return Ishod::GodinaNijeOtvorena;
    baza = godine.text(u"Baza");
    konekcijaGod = godine.text(u"Konekcija");
    if (gProzoriRadneBaze.dovrsiOtvaranjeGodine) {
      // An empty answer means the year can be used; other text is the reason for refusing it. With
      // no handler set, this step is skipped.
      m_razlog = gProzoriRadneBaze.dovrsiOtvaranjeGodine(baza);
      if (!m_razlog.isEmpty()) return Ishod::GodinaNedovrsena;
    }
  }
  gRadnaGodina = godina;
  gImeBaze = baza;
  OK = true;
  Knjigovodstvo = s->sifra;
  Godina = godina;
  KonekcijaGod = konekcijaGod;
  // Copied, so that moving to another row or reloading before Zavrsi does not change the title of
  // the confirmed company.
  m_izabranNaziv = s->naziv;
  m_izabranoMesto = s->mesto;
  return Ishod::Izabrano;
}

void IzborKnjige::Zavrsi() {
  if (m_konekcija) m_konekcija->close();
  ZatvoriKonekciju(gSysKonekcija);
  if (OK) {
    gNazivKnjige = SastaviNazivKnjige(m_izabranNaziv, m_izabranoMesto, Knjigovodstvo, gRadnaGodina);
  } else {
    gFirmaSifra = m_ranijaSifra;
    gRadnaGodina = m_ranijaGodina;
  }
}

// A valid parent is a cell, and cells of a table have no children, hence 0.
int IzborKnjige::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_vidljive.size());
}

int IzborKnjige::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 3;
}

QVariant IzborKnjige::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
  const Stavka& s = m_stavke[static_cast<size_t>(m_vidljive[static_cast<size_t>(index.row())])];
  switch (index.column()) {
    case 0:
      return s.sifra;
    case 1:
      return s.naziv;
    case 2:
      return s.mesto;
    default:
      return {};
  }
}

QVariant IzborKnjige::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  switch (section) {
    case 0:
      return QStringLiteral("Šifra");
    case 1:
      return QStringLiteral("Naziv");
    case 2:
      return QStringLiteral("Mesto");
    default:
      return {};
  }
}

}  // namespace orsek
