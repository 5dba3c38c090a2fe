#include "app/LinijeObracunaModel.h"
#include "app/LinijeObracunaDelovi.h"

#include "foundation/Connection.h"
#include "foundation/SqlIdentifier.h"

#include <algorithm>

namespace orsek {

using namespace linije;

LinijeObracunaModel::LinijeObracunaModel(OkruzenjeObracuna okruzenje, QObject* parent, int redovaUBloku, int blokova)
    : QAbstractTableModel(parent),
      m_okruzenje(okruzenje),
      m_redovaUBloku(std::max(1, redovaUBloku)),
      m_blokova(std::max(1, blokova)) {
  ObrisiZbirove();
}

bool LinijeObracunaModel::otvori(Connection& konekcija, int broj, int isplata) {
  // Whole lines a command asked for are read whole again while the run is
  // the same one: the command may still hold them.
  const bool cele = m_rs.isOpen() && broj == m_broj && &konekcija == m_konekcija;
  // The same run read again keeps its footers, summed anew; another run's start empty.
  const bool zbirovi = m_saZbirovima && broj == m_broj;
  beginResetModel();
  odbaciLinije();
  m_konekcija = &konekcija;
  m_broj = broj;
  m_isplata = isplata;
  bool ok = false;
  if (cele) {
    ok = procitajCele(m_rs);
  } else {
    if (m_koloneIz != &konekcija || m_koloneTabele.isEmpty()) {
      m_koloneTabele = tableColumns(konekcija, QStringLiteral("Obracun"));
      m_koloneIz = &konekcija;
    }
    const QStringList& kolone = m_koloneTabele;
    m_izrazi = IzraziKolonaGrida(kolone);
    // The fields as the blocks will have them, with the first block's lines,
    // and after them the count of lines, for the grid's rows (no line, no
    // count: none), in one reading: the grid's first screen asks for that
    // block at once.
    const QStringList izrazi =
        m_izrazi +
        QStringList{QStringLiteral("(SELECT COUNT(*) FROM Obracun AS Sve WHERE Sve.Broj = ?) AS BrojLinija")};
    ok = !kolone.isEmpty() &&
         m_oblik.open(konekcija, upitLinija(izrazi, QString(), QStringLiteral(" LIMIT %1").arg(m_redovaUBloku)),
                      {broj, broj});
    if (ok && m_oblik.recordCount() > 0) m_brojLinija = RecordView(m_oblik, 0).value(m_oblik.fieldCount() - 1).toInt();
    if (!ok) {
      m_oblik.close();
      m_koloneTabele.clear();
    }
    m_oblik.setConnection(nullptr);
    m_prviBlok = ok && m_oblik.recordCount() == velicinaStrane(0);
  }
  poveziPolja(oblik());
  endResetModel();
  if (ok && zbirovi)
    saberi(false);
  else
    ObrisiZbirove();
  return ok;
}

void LinijeObracunaModel::odbaciLinije() {
  if (m_rs.editMode() != EditMode::None) m_rs.cancelUpdate();
  m_rs.close();
  m_oblik.close();
  ispustiBlokove();
  m_sifre.clear();
  m_brojLinija = 0;
  m_redosled.clear();
  m_mesta.clear();
  m_procitanihLinija = 0;
  m_poslednjiRed = -1;
  // The special groups' employer rates are read once per run, at its first edit.
  m_stopeBolovanja.reset();
}

Recordset& LinijeObracunaModel::rsObracun() {
  if (m_rs.isOpen() || !m_oblik.isOpen() || m_konekcija == nullptr) return m_rs;
  Recordset sve;
  if (!procitajCele(sve)) return m_rs;
  // Lines added or deleted on another workstation meanwhile move the rows.
  const bool isteLinije = sve.recordCount() == m_brojLinija;
  if (!isteLinije) beginResetModel();
  m_rs = std::move(sve);
  m_oblik.close();
  ispustiBlokove();
  m_sifre.clear();
  if (!isteLinije) {
    m_redosled.clear();
    m_mesta.clear();
  }
  poveziPolja(m_rs);
  if (m_poslednjiRed >= 0) m_rs.moveTo(m_poslednjiRed);
  if (!isteLinije) {
    endResetModel();
    // The footers shown were sums of the lines as they were.
    osveziZbirove();
  } else if (rowCount() > 0) {
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  }
  return m_rs;
}

int LinijeObracunaModel::drzanihLinija() const {
  int linija = celihLinija();
  for (const Blok& b : m_blokovi) linija += redoviBloka(b).recordCount();
  return linija;
}

int LinijeObracunaModel::drzanihSifara() const {
  int sifara = 0;
  for (const auto& [s, sifre] : m_sifre) sifara += static_cast<int>(sifre.size());
  return sifara;
}

QString LinijeObracunaModel::radnikTekuceLinije() const {
  if (m_rs.isOpen()) return m_rs.position() >= 0 ? m_rs.text(u"Radnik").trimmed() : QString();
  if (rowCount() == 0) return {};
  const int red = m_poslednjiRed >= 0 && m_poslednjiRed < rowCount() ? m_poslednjiRed : 0;
  return sifra(red).trimmed();
}

void LinijeObracunaModel::zatvori() {
  beginResetModel();
  odbaciLinije();
  m_konekcija = nullptr;
  m_koloneTabele.clear();
  m_koloneIz = nullptr;
  m_broj = 0;
  endResetModel();
  ObrisiZbirove();
}

void LinijeObracunaModel::postaviSamoCitanje(bool samoCitanje) {
  // Every line of a long run is told only when its cells change.
  if (samoCitanje == m_samoCitanje) return;
  m_samoCitanje = samoCitanje;
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int LinijeObracunaModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  if (m_rs.isOpen()) return m_rs.recordCount();
  return m_oblik.isOpen() ? m_brojLinija : 0;
}

QModelIndex LinijeObracunaModel::index(int row, int column, const QModelIndex& parent) const {
  // What QAbstractTableModel::index() checks, without asking the counts
  // through the virtual calls for every cell the grid paints.
  if (parent.isValid() || row < 0 || column < 0 || column >= static_cast<int>(KoloneLinija().size()) ||
      row >= LinijeObracunaModel::rowCount())
    return {};
  return createIndex(row, column);
}

int LinijeObracunaModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(KoloneLinija().size());
}

QString LinijeObracunaModel::kljucLinije(int red) const {
  if (red < 0 || red >= rowCount()) return {};
  return QString::number(m_broj) + u'/' + sifra(red).trimmed();
}

QVariant LinijeObracunaModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int kolona = index.column();
  if (!m_nesacuvane.prazno()) {
    if (const std::optional<QVariant> nesacuvano = m_nesacuvane.podatak(kljucLinije(index.row()), kolona, role))
      return *nesacuvano;
  }
  switch (role) {
    case Qt::DisplayRole:
      // Written from the line's stored value into the model's own text and
      // shared with the view: once the view has let go of it, the next cell
      // takes the same memory instead of a fresh text of its own.
      if (tekstIzLinije(index.row(), kolona, m_tekstCelije)) return QVariant(m_tekstCelije);
      return tekst(vrednost(index.row(), kolona), kolona);
    case Qt::EditRole: {
      const QVariant v = vrednost(index.row(), kolona);
      const QString prikaz = tekst(v, kolona);
      // Where the column's format shows a number rounded (hours off work
      // shown in whole hours), the editor starts from the number itself, so
      // that a cell passed through unchanged keeps what it holds.
      if (!numericka(kolona)) return prikaz;
      const std::optional<Money> broj = Money::fromVariant(v);
      if (!broj || procitajBroj(prikaz) == broj) return prikaz;
      return FormatPrograma::iznosBezNula(*broj);
    }
    case Qt::TextAlignmentRole:
      return numericka(kolona) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
      return {};
  }
}
}  // namespace orsek
