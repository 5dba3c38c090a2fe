/*
 * Carries out chores that windows share, between widgets on one side and recordsets and font
 * globals on the other. Both list fillers use procitajStavke(), which gathers the entries and the
 * selection before a box is touched. It moves the caller's recordset and puts it back, while
 * SelektovaniRedovi() moves a copy. The grid font passes through the gFont globals, which are
 * shared by all grids, so primeniFont() applies whatever was last put there.
 */
#include "dialogs/FormHelpers.h"
#include "foundation/FormatPrograma.h"

#include "dialogs/MySendKeys.h"
#include "foundation/Globals.h"
#include "foundation/Settings.h"
#include "foundation/SqlDialect.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QFontDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace orsek {
namespace {

using namespace Qt::StringLiterals;

// The size of the grid's headers once a stored font has been applied.
constexpr int kVelicinaZaglavlja = 8;

// Starts from the grid's own font, so traits without a global, such as italic, are kept. A size of
// zero or less leaves the size alone.
void primeniFont(QTableView& grid) {
  QFont font = grid.font();
  font.setFamilies({gFontIme});
  if (gFontVelicina > 0) font.setPointSize(gFontVelicina);
  font.setBold(gFontBold != 0);
  grid.setFont(font);
}

// One entry of a list filled from a recordset.
struct Stavka {
  QString tekst;
  QVariant podatak;
};

struct Punjenje {
  std::vector<Stavka> stavke;
  // Index into stavke, or -1 for no selection.
  int izabrana = -1;
};

QString prikazPolja(const Recordset& rs, int kolona) {
  const QVariant vrednost = rs.value(kolona);
  // Null is tested before the type, as a null Boolean would otherwise show as " -".
  if (vrednost.isNull()) return {};
  if (adoTip(rs.fieldType(kolona)) == AdoTip::Boolean) return vrednost.toBool() ? u" +"_s : u" -"_s;
  return vrednost.toString();
}

// The entry's data: a text id counts by its numeric value.
QVariant podatakStavke(const Recordset& rs, int kolona) {
  const QVariant vrednost = rs.value(kolona);
  if (adoTip(rs.fieldType(kolona)) != AdoTip::VarWChar) return vrednost;
  bool broj = false;
  const double d = vrednost.toString().trimmed().toDouble(&broj);
  // An empty text or one like "A12" gives an invalid value, which jednakoId() never matches.
  if (!broj) return {};
  // Below 9e15 a double holds every whole number exactly, so "007" becomes the integer 7; "2.5"
  // stays a double.
  if (d == std::floor(d) && std::abs(d) < 9e15) return static_cast<qlonglong>(d);
  return d;
}

// Compares as numbers, so an integer 7 and a text "7" both match the id 7.
bool jednakoId(const QVariant& podatak, int izabraniId) {
  bool broj = false;
  const double d = podatak.toDouble(&broj);
  return podatak.isValid() && !podatak.isNull() && broj && d == izabraniId;
}

// The entries of the records; nullopt when the recordset is closed (the box
// is then left as it is).
std::optional<Punjenje> procitajStavke(const QString& idPolje, Recordset& rs, int izabraniId,
                                       const QStringList& prikaz) {
  if (!rs.isOpen()) return std::nullopt;
  Punjenje punjenje;
  if (rs.recordCount() == 0) return punjenje;
  const int idKolona = rs.fieldIndex(idPolje);
  std::vector<int> kolone;
  for (const QString& polje : prikaz) kolone.push_back(rs.fieldIndex(polje));
  // An unknown field stops the filling before the first entry.
  if (idKolona < 0 || std::find(kolone.begin(), kolone.end(), -1) != kolone.end()) return punjenje;

  if (rs.eof()) rs.moveFirst();
  // Taken before the loop, which leaves the recordset past its last record.
  const Recordset::Bookmark oznaka = rs.bookmark();
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
    QString tekst;
    for (int kolona : kolone) tekst += prikazPolja(rs, kolona) + u' ';
    // The fields "12" and "Novi Sad" give "12 Novi Sad"; a null between two fields leaves two
    // blanks.
    tekst.chop(1);
    const QVariant podatak = podatakStavke(rs, idKolona);
    // The entry is not yet added, so the present size is its index. When an id repeats, the last
    // match wins.
    if (izabraniId != 0 && jednakoId(podatak, izabraniId)) punjenje.izabrana = static_cast<int>(punjenje.stavke.size());
    punjenje.stavke.push_back({tekst, podatak});
  }
  if (oznaka >= 0) rs.gotoBookmark(oznaka);
  if (izabraniId != 0 && punjenje.izabrana < 0) punjenje.izabrana = 0;
  return punjenje;
}

// Calculator programs of the usual desktops, in the order they are tried.
const char* const kKalkulatori[] = {"gnome-calculator", "kcalc",         "galculator", "mate-calc",
                                    "qalculate-qt",     "qalculate-gtk", "xcalc"};

const char* const kMeseci[] = {"januar", "februar", "mart",      "april",   "maj",      "jun",
                               "jul",    "avgust",  "septembar", "oktobar", "novembar", "decembar"};

}  // namespace

void IzborFonta(QTableView& grid, bool izbor) {
  QString sekcija = u"Font "_s + grid.objectName();
  if (izbor) {
    bool ok = false;
    // Cancel gives back the preset font, which then counts as the choice.
    const QFont font = QFontDialog::getFont(&ok, grid.font(), grid.window());
    gFontIme = font.family();
    // pointSize() is -1 for a font sized in pixels; the earlier size is then kept.
    gFontVelicina = font.pointSize() > 0 ? font.pointSize() : gFontVelicina;
    gFontBold = font.bold() ? -1 : 0;
    primeniFont(grid);
    FontForme(true, sekcija);
    return;
  }
  FontForme(false, sekcija);
  if (gFontIme.isEmpty()) return;
  primeniFont(grid);
  for (QHeaderView* header : {grid.horizontalHeader(), grid.verticalHeader()}) {
    QFont font = header->font();
    font.setPointSize(kVelicinaZaglavlja);
    header->setFont(font);
  }
}

std::optional<std::vector<Recordset::Bookmark>> SelektovaniRedovi(const Recordset& rs, const QAbstractItemView& grid) {
  std::vector<Recordset::Bookmark> oznake;
  const QItemSelectionModel* izbor = grid.selectionModel();
  if (izbor == nullptr) return oznake;
  Recordset kopija = rs;
  // selectedRows() gives only rows selected across all columns, so single selected cells do not
  // count.
  for (QModelIndex index : izbor->selectedRows()) {
    // Proxies can be stacked, for example a sort over a filter; each pass takes off one, down to
    // the model whose rows match the recordset.
    while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(index.model())) {
      index = proxy->mapToSource(index);
    }
    // One row that cannot be found discards the whole result, so the caller does not get a partial
    // list.
    if (!kopija.moveTo(index.row())) return std::nullopt;
    oznake.push_back(kopija.bookmark());
  }
  return oznake;
}

void PuniListuIzRs(QComboBox& box, const QString& idPolje, Recordset& rs, int izabraniId, const QStringList& prikaz) {
  const auto punjenje = procitajStavke(idPolje, rs, izabraniId, prikaz);
  if (!punjenje) return;
  box.clear();
  for (const Stavka& stavka : punjenje->stavke) box.addItem(stavka.tekst, stavka.podatak);
  // A combo box selects the first entry added to it by itself, so the index is set after filling;
  // -1 takes that selection away.
  box.setCurrentIndex(punjenje->izabrana);
}

void PuniListuIzRs(QListWidget& box, const QString& idPolje, Recordset& rs, int izabraniId, const QStringList& prikaz) {
  const auto punjenje = procitajStavke(idPolje, rs, izabraniId, prikaz);
  if (!punjenje) return;
  box.clear();
  for (const Stavka& stavka : punjenje->stavke) {
    // Giving the list as parent both inserts the item and hands over its ownership.
    auto* item = new QListWidgetItem(stavka.tekst, &box);
    item->setData(Qt::UserRole, stavka.podatak);
  }
  box.setCurrentRow(punjenje->izabrana);
  if (punjenje->izabrana < 0) box.clearSelection();
}

void PokreniKalkulator() {
  for (const char* ime : kKalkulatori) {
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(ime));
    // Only a program that is not found leads to the next name; the first one found ends the search
    // even if it fails to start.
    if (program.isEmpty()) continue;
    QProcess::startDetached(program, {});
    return;
  }
}

void ZatvoriForme(bool zadrzi) {
  std::vector<QPointer<QWidget>> prozori;
  for (QWidget* prozor : QApplication::topLevelWidgets()) prozori.emplace_back(prozor);
  for (const QPointer<QWidget>& prozor : prozori) {
    if (prozor.isNull()) continue;  // closing an earlier window took it along
    if (zadrzi && prozor->objectName() == u"MDIForm1"_s) continue;
    // Hiding runs the window's own handlers, which may delete it, so the pointer is tested again
    // before close().
    prozor->hide();
    if (!prozor.isNull()) prozor->close();
  }
}

void SelektujTekst(QLineEdit& polje, bool oboji) {
  polje.setSelection(0, static_cast<int>(polje.text().size()));
  // The colour stays in the field's palette; a later call without `oboji` does not take it back.
  if (oboji) {
    QPalette paleta = polje.palette();
    paleta.setColor(QPalette::Base, QColor(0, 255, 255));
    polje.setPalette(paleta);
  }
}

QString NazivMeseca(const QVariant& mesec) {
  if (!mesec.isValid() || mesec.isNull()) return {};
  double broj = 0;
  switch (mesec.metaType().id()) {
    case QMetaType::QDate:
      broj = mesec.toDate().month();
      break;
    case QMetaType::QDateTime:
      broj = mesec.toDateTime().date().month();
      break;
    // A Boolean would convert to a number, and true would then read as "januar".
    case QMetaType::Bool:
      return {};
    case QMetaType::QString: {
      const QString tekst = mesec.toString().trimmed();
      bool ok = false;
      broj = tekst.toDouble(&ok);
      // The program's locale is tried only for a text that the plain number notation rejects.
      if (!ok) broj = FormatPrograma::lokal().toDouble(tekst, &ok);
      if (!ok) return {};
      break;
    }
    default: {
      bool ok = false;
      broj = mesec.toDouble(&ok);
      if (!ok) return {};
    }
  }
  // Whole months only, halves to the even neighbour (2.5 is February).
  const double ceo = std::nearbyint(broj);
  // Written as a negation so that NaN is refused as well. A value of 0.5 rounds to 0 and is
  // refused, while 12.5 rounds to 12 and gives "decembar".
  if (!(ceo >= 1 && ceo <= 12)) return {};
  return QString::fromLatin1(kMeseci[static_cast<int>(ceo) - 1]);
}

void SledecePolje() {
  // Pending events may still move the focus, and the Tab has to start from where it ends up.
  QCoreApplication::processEvents();
  MySendKeys(u"{TAB}"_s, true);
}

bool PosaljiTaster(const QString& tasteri, bool cekaj) {
  return MySendKeys(tasteri, cekaj);
}

QString OdseciNaNuli(const QString& tekst) {
  const qsizetype nula = tekst.indexOf(QChar(0));
  return nula < 0 ? tekst : tekst.left(nula);
}

void DodajKosuCrtu(QString& putanja) {
  // "/baze  " becomes "/baze/", and an empty or blank path becomes "/".
  qsizetype kraj = putanja.size();
  while (kraj > 0 && putanja.at(kraj - 1) == u' ') --kraj;
  putanja.truncate(kraj);
  if (!putanja.endsWith(u'/') && !putanja.endsWith(u'\\')) putanja += u'/';
}

void VelicinaPremaEkranu(QWidget& prozor, double deo) {
  const QScreen* ekran = prozor.screen();
  if (ekran == nullptr) return;
  const QRect slobodno = ekran->availableGeometry();
  // The layout's minimum is itself capped to the free area. With 1000 free and `deo` 0.5 the width
  // is 500; a minimum of 700 raises it to 700, and one of 1200 gives 1000.
  const QSize najmanje = prozor.minimumSizeHint().boundedTo(slobodno.size());
  const QSize velicina = QSize(static_cast<int>(slobodno.width() * deo), static_cast<int>(slobodno.height() * deo))
                             .expandedTo(najmanje)
                             .boundedTo(slobodno.size());
  prozor.resize(velicina);
  prozor.move(slobodno.center() - QPoint(velicina.width() / 2, velicina.height() / 2));
}

}  // namespace orsek
