#include "presentation/grid/TabelaModel.h"

#include "foundation/Abeceda.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/FormatPrograma.h"
#include "foundation/Poruka.h"
#include "foundation/PorukaNeuspeha.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlIdentifier.h"
#include "foundation/SystemMessage.h"
#include "foundation/UnosBroja.h"
#include "presentation/grid/UnosDaNe.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

namespace orsek {
namespace {

bool celobrojniTip(QMetaType tip) {
  switch (tip.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Bool:
      return true;
    default:
      return false;
  }
}

// A cell's text as the variant the view is given, the text moved into it: a
// variant made from a text takes a counted reference to it, and the text made
// for the cell is let go at once, two atomic steps for every cell painted.
QVariant tekstCelije(QString&& tekst) {
  QVariant v(QMetaType::fromType<QString>());
  *static_cast<QString*>(v.data()) = std::move(tekst);
  return v;
}

}  // namespace

TabelaModel::TabelaModel(QObject* parent, PitanjaKorisniku& pitanja) : QAbstractTableModel(parent), m_pitanja(pitanja) {
  connect(this, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_nesacuvane.zaboraviSve(); });
}

void TabelaModel::postaviRecordset(Recordset* rs, DozvoleTabele dozvole) {
  beginResetModel();
  m_konekcija = nullptr;
  m_redovi.clear();
  m_polja.clear();
  m_tipovi.clear();
  m_rs = rs;
  m_dozvole = rs != nullptr ? dozvole : DozvoleTabele{};
  m_noviRed.clear();
  m_noviZapocet = false;
  if (m_rs != nullptr) {
    for (int i = 0; i < m_rs->fieldCount(); ++i) m_noviRed << QVariant();
  }
  endResetModel();
}

bool TabelaModel::otvoriUpit(Connection& konekcija, const QString& sql, const QVariantList& parametri,
                             int velicinaStrane) {
  beginResetModel();
  m_rs = nullptr;
  m_dozvole = {};
  m_noviRed.clear();
  m_noviZapocet = false;
  m_konekcija = &konekcija;
  m_sql = sql;
  m_parametri = parametri;
  m_uslovi.clear();
  m_kolonaSorta = -1;
  m_smer = Qt::AscendingOrder;
  m_velicinaStrane = std::max(1, velicinaStrane);
  m_redovi.clear();
  m_polja.clear();
  m_tipovi.clear();
  m_kraj = false;
  const bool ok = procitajStranu(m_redovi);
  if (!ok) m_konekcija = nullptr;
  endResetModel();
  return ok;
}

bool TabelaModel::postaviUpit(const UsloviFiltera& uslovi, int kolonaSorta, Qt::SortOrder smer) {
  if (m_konekcija == nullptr) return false;
  beginResetModel();
  m_uslovi = uslovi;
  m_kolonaSorta = kolonaSorta;
  m_smer = smer;
  m_redovi.clear();
  m_kraj = false;
  const bool ok = procitajStranu(m_redovi);
  endResetModel();
  return ok;
}

// One page: the query as a derived table, the conditions as bound values, and
// LIMIT/OFFSET. Names pasted here are the query's own field names, checked.
bool TabelaModel::procitajStranu(std::vector<QVariantList>& nove) {
  QString sql = QStringLiteral("SELECT * FROM (") + m_sql + QStringLiteral(") q");
  QVariantList parametri = m_parametri;
  QStringList uslovi;
  for (const UslovFiltera& u : m_uslovi) {
    if (!isSqlIdentifier(u.polje)) {
      m_konekcija->recordFailure(kProviderFailure, QStringLiteral("Neispravno ime polja: ") + u.polje);
      return false;
    }
    uslovi << u.sql(m_konekcija->kind(), parametri);
  }
  if (!uslovi.isEmpty()) sql += QStringLiteral(" WHERE ") + uslovi.join(QStringLiteral(" AND "));
  const QString sort = polje(m_kolonaSorta);
  if (!sort.isEmpty() && isSqlIdentifier(sort)) {
    // Text goes by the alphabet of names, as the grid sorts rows in memory.
    const bool tekst = tipPolja(m_kolonaSorta).id() == QMetaType::QString;
    sql += QStringLiteral(" ORDER BY ") + (tekst ? PoAbecedi(sort) : sort) +
           (m_smer == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString());
  }
  sql += QStringLiteral(" LIMIT ? OFFSET ?");
  parametri << m_velicinaStrane << static_cast<int>(m_redovi.size());

  Recordset strana;
  if (!strana.open(*m_konekcija, sql, parametri)) return false;
  if (m_polja.isEmpty()) {
    for (int i = 0; i < strana.fieldCount(); ++i) {
      m_polja << strana.fieldName(i);
      m_tipovi.push_back(strana.fieldType(i));
    }
  }
  for (strana.moveFirst(); !strana.eof(); strana.moveNext()) {
    QVariantList red;
    red.reserve(strana.fieldCount());
    for (int i = 0; i < strana.fieldCount(); ++i) red << strana.value(i);
    nove.push_back(std::move(red));
  }
  m_kraj = strana.recordCount() < m_velicinaStrane;
  return true;
}

void TabelaModel::postaviLogickaPolja(const QStringList& polja) {
  beginResetModel();
  m_logickaPolja = polja;
  m_prikazKolona.clear();
  endResetModel();
}

void TabelaModel::osvezi() {
  beginResetModel();
  if (m_rs != nullptr && m_noviRed.size() != m_rs->fieldCount()) {
    m_noviRed.clear();
    for (int i = 0; i < m_rs->fieldCount(); ++i) m_noviRed << QVariant();
    m_noviZapocet = false;
  }
  endResetModel();
}

int TabelaModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  if (m_rs != nullptr) return m_rs->recordCount() + (m_dozvole.dodavanje ? 1 : 0);
  return static_cast<int>(m_redovi.size());
}

int TabelaModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  if (m_rs != nullptr) return m_rs->fieldCount();
  return static_cast<int>(m_polja.size());
}

QString TabelaModel::polje(int kolona) const {
  if (m_rs != nullptr) return m_rs->fieldName(kolona);
  return kolona >= 0 && kolona < m_polja.size() ? m_polja[kolona] : QString();
}

int TabelaModel::redNovog() const {
  return m_rs != nullptr && m_dozvole.dodavanje ? m_rs->recordCount() : -1;
}

QVariant TabelaModel::vrednost(int red, int kolona) const {
  if (kolona < 0 || kolona >= columnCount()) return {};
  if (m_rs != nullptr) {
    if (red == redNovog()) return m_noviRed.value(kolona);
    // Read by position: the window's current row stays where it is.
    return m_rs->valueAt(red, kolona);
  }
  if (red < 0 || red >= static_cast<int>(m_redovi.size())) return {};
  return m_redovi[static_cast<size_t>(red)].value(kolona);
}

// The display of a column worked out anew: the first time it is asked for,
// and when the column's type is not the one it was worked out for.
const TabelaModel::PrikazKolone& TabelaModel::odrediPrikazKolone(int kolona) const {
  const QMetaType tip = tipPolja(kolona);
  static const PrikazKolone nepoznata;
  if (kolona < 0) return nepoznata;
  if (static_cast<size_t>(kolona) >= m_prikazKolona.size()) m_prikazKolona.resize(static_cast<size_t>(kolona) + 1);
  PrikazKolone& k = m_prikazKolona[static_cast<size_t>(kolona)];
  k = {tip, vrstaKolone(tip), celobrojniTip(tip),
       tip.id() == QMetaType::Bool || m_logickaPolja.contains(polje(kolona), Qt::CaseInsensitive), true};
  return k;
}

// Numbers are shown in the program's own form whatever the desktop's
// language, amounts with two decimals unless they carry more; dates as
// day.month.year; yes/no fields as words.
QVariant TabelaModel::prikaz(QVariant vrednost, int kolona) const {
  if (!vrednost.isValid() || vrednost.isNull()) return {};
  if (vrednost.metaType().id() == QMetaType::Bool) return FormatPrograma::daNe(vrednost.toBool());
  const PrikazKolone& k = prikazKolone(kolona);
  switch (k.vrsta) {
    case VrstaKolone::Datum: {
      if (vrednost.metaType().id() == QMetaType::QDateTime) {
        const QDateTime dt = vrednost.toDateTime();
        if (dt.time() != QTime(0, 0)) return FormatPrograma::datumVreme(dt);
      }
      const auto dan = kaoDatum(vrednost);
      return dan ? FormatPrograma::datum(*dan) : vrednost.toString();
    }
    case VrstaKolone::Broj: {
      if (k.daNe) return FormatPrograma::daNe(vrednost.toInt() != 0);
      if (k.celobrojna) {
        // The whole numbers a database gives, written here rather than
        // through the general conversion of a variant.
        const int tip = vrednost.metaType().id();
        if (tip == QMetaType::LongLong)
          return tekstCelije(FormatPrograma::broj(std::int64_t{*static_cast<const qlonglong*>(vrednost.constData())}));
        if (tip == QMetaType::Int)
          return tekstCelije(FormatPrograma::broj(std::int64_t{*static_cast<const int*>(vrednost.constData())}));
        return vrednost.toString();
      }
      const auto iznos = Money::fromVariant(vrednost);
      if (!iznos) return vrednost.toString();
      return FormatPrograma::iznosSaDecimalama(*iznos);
    }
    case VrstaKolone::Tekst:
      // A text is shown as it is kept.
      if (vrednost.metaType().id() == QMetaType::QString) return vrednost;
      return vrednost.toString();
  }
  return vrednost;
}

// A day, an amount, a whole number or a text of a recordset as prikaz()
// shows it, written into `tekst` straight from the row: no local date and
// time, no variant, no general conversion and no text of its own. False for
// any other cell (and for a day with a time, a whole number of a yes/no
// field, or a value the row keeps otherwise), which prikaz() shows.
bool TabelaModel::tekstIzReda(int red, int kolona, const PrikazKolone& k, QString& tekst) const {
  if (m_rs == nullptr) return false;
  switch (k.vrsta) {
    case VrstaKolone::Datum: {
      QDate dan;
      QTime vreme;
      if (!m_rs->dayAt(red, kolona, dan, vreme) || vreme != QTime(0, 0)) return false;
      FormatPrograma::datum(dan, tekst);
      return true;
    }
    case VrstaKolone::Broj: {
      // A yes/no field kept as a truth value is written here; kept as a
      // whole number, prikaz() reads it.
      if (const std::optional<bool> da = k.daNe ? m_rs->truthAt(red, kolona) : std::nullopt) {
        tekst = FormatPrograma::daNe(*da);
        return true;
      }
      if (k.celobrojna) {
        const std::optional<qint64> broj = k.daNe ? std::nullopt : m_rs->wholeAt(red, kolona);
        if (!broj) return false;
        FormatPrograma::broj(*broj, tekst);
        return true;
      }
      qint64 desetHiljaditih = 0;
      if (m_rs->tenThousandthsAt(red, kolona, desetHiljaditih)) {
        FormatPrograma::iznosSaDecimalama(Money::fromRaw(desetHiljaditih), tekst);
        return true;
      }
      const auto iznos = m_rs->amountAt(red, kolona);
      if (!iznos) return false;
      FormatPrograma::iznosSaDecimalama(*iznos, tekst);
      return true;
    }
    case VrstaKolone::Tekst:
      return m_rs->textAt(red, kolona, tekst) || m_rs->digitsTextAt(red, kolona, tekst);
  }
  return false;
}

void TabelaModel::tekstoviKolone(int kolona, int redova, const std::function<void(const QString&)>& uzmi) const {
  // The column's kind taken once (prikaz() may grow the list it stands in).
  const PrikazKolone k = prikazKolone(kolona);
  QString tekst;
  for (int red = 0; red < redova; ++red) {
    if (tekstIzReda(red, kolona, k, tekst)) {
      uzmi(tekst);
      continue;
    }
    const QVariant v = prikaz(vrednost(red, kolona), kolona);
    if (v.isNull()) continue;  // shows nothing
    if (v.metaType().id() == QMetaType::QString)
      uzmi(*static_cast<const QString*>(v.constData()));
    else if (!v.isNull())
      uzmi(v.toString());
  }
}

// What an editor hands back, as the field stores it: typed numbers may carry
// the decimal comma, typed dates the usual day.month.year form. Text that
// reads as no number or date gives nothing, so that it never empties the
// field; a number is read by the kind its field was given (an amount, a rate,
// hours), so that no emptied cell and no value a payroll cannot hold is stored.
TabelaModel::Upis TabelaModel::zaUpis(const QVariant& vrednost, int red, int kolona) const {
  if (vrednost.metaType().id() != QMetaType::QString) return {vrednost, QString()};
  const QString tekst = vrednost.toString();
  const QMetaType tip = tipPolja(kolona);
  const VrstaKolone vrsta = vrstaKolone(tip);
  // A yes/no field takes yes or no, stored as the column keeps it; never a
  // third number, never empty.
  if (vrsta == VrstaKolone::Broj && prikazKolone(kolona).daNe) {
    const std::optional<bool> da = ProcitajDaNe(tekst);
    if (!da) return {std::nullopt, PorukaDaNe(tekst)};
    return {VrednostDaNe(*da, tip), QString()};
  }
  if (vrsta == VrstaKolone::Broj) {
    const QVariant staro = this->vrednost(red, kolona);
    const UnetBroj broj = ProcitajUnetBroj(tekst, vrstaBroja(kolona), headerData(kolona, Qt::Horizontal).toString(),
                                           staro.isNull() ? std::nullopt : Money::fromVariant(staro));
    if (broj.ishod == UnetBroj::Ishod::Isto) return {staro, QString()};
    if (!broj.prihvacen()) return {std::nullopt, broj.poruka};
    if (celobrojniTip(tip)) {
      if (broj.vrednost->rounded(0) != *broj.vrednost)
        return {std::nullopt, QStringLiteral("Polje \"%1\" prima ceo broj; \"%2\" nije ceo broj. Polje je ostalo "
                                             "kakvo je bilo.")
                                  .arg(headerData(kolona, Qt::Horizontal).toString(), tekst.trimmed())};
      return {QVariant::fromValue(broj.vrednost->wholeUnits()), broj.poruka};
    }
    return {QVariant::fromValue(*broj.vrednost), broj.poruka};
  }
  // An emptied text cell that held nothing is left so: no empty text where
  // nothing was written.
  if (tekst.trimmed().isEmpty())
    return {vrsta == VrstaKolone::Tekst && !this->vrednost(red, kolona).isNull() ? vrednost : QVariant(), QString()};
  if (vrsta == VrstaKolone::Datum) {
    auto dan = FormatPrograma::procitajDatum(tekst);
    if (!dan) dan = kaoDatum(tekst);
    if (!dan)
      return {std::nullopt,
              QStringLiteral("\"%1\" nije ispravan datum; polje je ostalo kakvo je bilo.").arg(tekst.trimmed())};
    return {QVariant(*dan), QString()};
  }
  return {vrednost, QString()};
}

void TabelaModel::postaviVrstuBroja(const QString& polje, VrstaBroja vrsta) {
  m_vrsteBrojeva.insert(polje.toLower(), vrsta);
}

void TabelaModel::postaviProveru(const QString& polje, std::function<QString(const QVariant&)> provera) {
  m_provere.insert(polje.toLower(), std::move(provera));
}

VrstaBroja TabelaModel::vrstaBroja(int kolona) const {
  return VrstaBrojaKolone(tipPolja(kolona), m_vrsteBrojeva.value(polje(kolona).toLower(), VrstaBroja::Broj));
}

QVariant TabelaModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  return podatak(index.row(), index.column(), role);
}

QVariant TabelaModel::podatak(int red, int kolona, int role) const {
  if (!m_nesacuvane.prazno()) {
    if (const std::optional<QVariant> nesacuvano = m_nesacuvane.podatak(QString::number(red), kolona, role))
      return *nesacuvano;
  }
  switch (role) {
    case Qt::DisplayRole:
      // Written into the model's own text and shared with the view: once the
      // view has let go of the last one, the next amount takes the same
      // memory instead of a fresh text for every cell. A text someone keeps
      // is left as it is; the next is written elsewhere.
      if (tekstIzReda(red, kolona, prikazKolone(kolona), m_tekstIzReda)) return QVariant(m_tekstIzReda);
      return prikaz(vrednost(red, kolona), kolona);
    case Qt::EditRole: {
      const QVariant v = vrednost(red, kolona);
      if (vrstaKolone(tipPolja(kolona)) == VrstaKolone::Tekst) return v.isNull() ? QString() : v.toString();
      return prikaz(v, kolona);
    }
    case Qt::TextAlignmentRole:
      if (vrstaKolone(tipPolja(kolona)) == VrstaKolone::Broj)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    default:
      return {};
  }
}

QVariant TabelaModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) {
    if (section == redNovog()) return QStringLiteral("*");
    return section + 1;
  }
  const auto naslov = m_naslovi.constFind(section);
  if (naslov != m_naslovi.constEnd()) return *naslov;
  return polje(section);
}

bool TabelaModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
  if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole)) return false;
  m_naslovi.insert(section, value.toString());
  emit headerDataChanged(orientation, section, section);
  return true;
}

Qt::ItemFlags TabelaModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  if (m_rs != nullptr) {
    if (index.row() == redNovog() || m_dozvole.izmena) f |= Qt::ItemIsEditable;
  }
  return f;
}

bool TabelaModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role == kUlogaOdbaciNesacuvano) {
    if (!index.isValid() || !m_nesacuvane.zaboravi(QString::number(index.row()), index.column())) return false;
    emit dataChanged(index, index);
    return true;
  }
  if (!index.isValid() || role != Qt::EditRole || m_rs == nullptr) return false;
  const int kolona = index.column();
  Upis procitano = zaUpis(value, index.row(), kolona);
  // Nothing given to a cell that held nothing: no row is begun, nothing written.
  if (procitano.vrednost && procitano.vrednost->isNull() && vrednost(index.row(), kolona).isNull()) return true;
  if (procitano.vrednost && !m_provere.isEmpty()) {
    const auto provera = m_provere.constFind(polje(kolona).toLower());
    if (provera != m_provere.constEnd()) {
      if (QString zasto = (*provera)(*procitano.vrednost); !zasto.isEmpty()) procitano = {std::nullopt, zasto};
    }
  }
  if (!procitano.vrednost) {
    m_pitanja.pitaj(procitano.poruka, vbOKOnly + vbExclamation);
    return false;
  }
  // An emptied hours cell is stored as 0, and the user reads so.
  if (!procitano.poruka.isEmpty()) m_pitanja.pitaj(procitano.poruka, vbOKOnly + vbInformation);
  const QVariant& upis = *procitano.vrednost;
  if (index.row() == redNovog()) {
    m_noviRed[kolona] = upis;
    m_noviZapocet = true;
    emit dataChanged(index, index);
    return true;
  }
  if (!m_dozvole.izmena || index.row() < 0 || index.row() >= m_rs->recordCount()) return false;
  if (m_rs->editMode() != EditMode::None) m_rs->cancelUpdate();
  m_rs->moveTo(index.row());
  if (!m_rs->setValue(m_rs->fieldName(kolona), upis)) return false;
  const QString red = QString::number(index.row());
  if (!m_rs->update()) {
    m_rs->cancelUpdate();
    // The typed value stays in its cell, marked, until it is saved or dropped.
    const QString uneto = value.toString().trimmed();
    m_nesacuvane.zapamti(red, kolona, uneto);
    emit dataChanged(index, index);
    const Connection* konekcija = m_rs->connection();
    if (konekcija != nullptr && !PorukaSpoljnogNeuspeha(*konekcija).isEmpty())
      m_pitanja.obavesti(MessageIcon::Exclamation, QStringLiteral("Orsek"),
                         PorukaNesacuvaneVrednosti(uneto, PorukaGreskeKomande(*konekcija)));
    else if (konekcija != nullptr)
      m_pitanja.prijavi(greskaBaze(QStringLiteral("TabelaModel.setData"), *konekcija));
    return false;
  }
  m_nesacuvane.zaboravi(red, kolona);
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
  return true;
}

bool TabelaModel::upisiNoviRed() {
  if (m_rs == nullptr || !m_noviZapocet) return true;
  const int red = redNovog();
  m_rs->addNew();
  for (int i = 0; i < m_rs->fieldCount(); ++i) {
    if (!m_noviRed[i].isNull()) m_rs->setValue(m_rs->fieldName(i), m_noviRed[i]);
  }
  if (!m_rs->update()) {
    m_rs->cancelUpdate();
    if (m_rs->connection() != nullptr)
      m_pitanja.prijavi(greskaBaze(QStringLiteral("TabelaModel.upisiNoviRed"), *m_rs->connection()));
    return false;
  }
  // The row shows what the database made of it (its defaults), as it will
  // when read again; a failed re-read leaves what was typed.
  m_rs->resync();
  // The written row takes the new-row line's place; a fresh line opens under it.
  beginInsertRows({}, red + 1, red + 1);
  for (QVariant& v : m_noviRed) v = QVariant();
  m_noviZapocet = false;
  endInsertRows();
  emit dataChanged(index(red, 0), index(red, columnCount() - 1));
  return true;
}

void TabelaModel::odbaciNoviRed() {
  if (!m_noviZapocet) return;
  for (QVariant& v : m_noviRed) v = QVariant();
  m_noviZapocet = false;
  const int red = redNovog();
  if (red >= 0) emit dataChanged(index(red, 0), index(red, columnCount() - 1));
}

bool TabelaModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && m_konekcija != nullptr && !m_kraj;
}

void TabelaModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  std::vector<QVariantList> nove;
  if (!procitajStranu(nove)) {
    m_kraj = true;
    m_pitanja.prijavi(greskaBaze(QStringLiteral("TabelaModel.fetchMore"), *m_konekcija));
    return;
  }
  if (nove.empty()) return;
  const int pre = static_cast<int>(m_redovi.size());
  beginInsertRows({}, pre, pre + static_cast<int>(nove.size()) - 1);
  for (auto& red : nove) m_redovi.push_back(std::move(red));
  endInsertRows();
}

}  // namespace orsek
