#pragma once

// What the parts of the IOPPD window share: its title, the row grid's model,
// the row grid's columns and how a grid shows its listed columns.

#include "ioppd/prozori/frmIOPD.h"
#include "presentation/grid/TabelaModel.h"
#include "presentation/grid/clsGrid.h"

#include <QHeaderView>
#include <QString>
#include <QTableView>

#include <array>
#include <functional>

namespace orsek {

inline const QString kNaslovIOPPD = QStringLiteral("Obrazac IOPPD");

/// What "Snimi" tells where no program here writes or sends the form: the
/// form's file is saved where the user chooses, and he sends it himself.
inline constexpr const char* kBezSlanjaIOPPD =
    "Na ovom računaru nije instaliran program za slanje IOPPD obrasca, pa obrazac nije poslat. U sledećem "
    "prozoru izaberite gde da se snimi fajl obrasca; taj fajl zatim predajte Poreskoj upravi preko njenog "
    "portala za elektronsko podnošenje prijava.";

/// The row grid's model: the edit lock and the defaults of a row added by
/// hand come from the window, which also acts once a cell has changed.
class ModelRedovaIOPPD : public TabelaModel {
 public:
  using TabelaModel::TabelaModel;
  std::function<bool(int red, const QString& polje)> mozeIzmenu;
  std::function<bool()> predUpisNovog;
  std::function<void(int red, const QString& polje)> posleIzmene;

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = TabelaModel::flags(index);
    if ((f & Qt::ItemIsEditable) && mozeIzmenu && !mozeIzmenu(index.row(), polje(index.column())))
      f &= ~Qt::ItemIsEditable;
    return f;
  }

  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override {
    if (!index.isValid() || role != Qt::EditRole) return false;
    const int zaglavlje = kolona(QStringLiteral("ZaglavljeID"));
    if (index.row() == redNovog() && zaglavlje >= 0 && vrednost(index.row(), zaglavlje).toString().isEmpty() &&
        predUpisNovog && !predUpisNovog())
      return false;
    if (!TabelaModel::setData(index, value, role)) return false;
    if (posleIzmene) posleIzmene(index.row(), polje(index.column()));
    return true;
  }

  /// Puts a value into a cell without the window's handling.
  bool postavi(int red, const QString& ime, const QVariant& v) {
    const int k = kolona(ime);
    return k >= 0 && TabelaModel::setData(index(red, k), v, Qt::EditRole);
  }

  int kolona(const QString& ime) const {
    for (int i = 0; i < columnCount(); ++i)
      if (polje(i).compare(ime, Qt::CaseInsensitive) == 0) return i;
    return -1;
  }
};

/// The header grid's model: the run a header reports is read, never typed.
class ModelZaglavljaIOPPD : public TabelaModel {
 public:
  using TabelaModel::TabelaModel;
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = TabelaModel::flags(index);
    if (index.isValid() &&
        polje(index.column()).compare(QLatin1String(kObracunZaglavljaIOPPD), Qt::CaseInsensitive) == 0)
      f &= ~Qt::ItemIsEditable;
    return f;
  }
};

inline const std::array<KolonaIOPPD, 23> kKoloneRedova{{
    {"Godina", "Godina"},
    {"Mjesec", "Mjesec"},
    {"Radnik sifra", "Radnik"},
    {"PIB Radnika", "PIB"},
    {"Prezime i Ime", "PrezimeIIme"},
    {"Šifra Osnova", "OsnovID"},
    {"Od", "PeriodOd"},
    {"Do", "PeriodDo"},
    {"Bruto Osnovica", "Bruto"},
    {"Porez", "Porez"},
    {"PIO", "PIO"},
    {"Zdravstvo", "Zdravstvo"},
    {"Nezaposleni", "Nezaposleni"},
    {"Poslodavac Pio", "PPio"},
    {"Poslodavac Zdravstvo", "PZdravstvo"},
    {"Poslodavac Nezaposleni", "PNezaposleni"},
    {"Fond Rada", "PFondRada"},
    {"Neto", "Neto"},
    {"Broj", "Broj"},
    {"Status", "Status"},
    {"Broj prijave", "ZaglavljeID"},
    {"Datum Isplate", "DatumIsplate"},
    {"Izvor", "izvor"},
}};

/// Shows the listed fields in the listed order under their captions and
/// hides the recordset's other fields.
template <std::size_t N>
void urediKolone(QTableView* view, TabelaModel* model, const std::array<KolonaIOPPD, N>& kolone) {
  QHeaderView* h = view->horizontalHeader();
  for (int i = 0; i < model->columnCount(); ++i) view->setColumnHidden(i, true);
  int mesto = 0;
  for (const KolonaIOPPD& k : kolone) {
    for (int i = 0; i < model->columnCount(); ++i) {
      if (model->polje(i).compare(QLatin1String(k.polje), Qt::CaseInsensitive) != 0) continue;
      model->setHeaderData(i, Qt::Horizontal, QString::fromUtf8(k.naslov));
      view->setColumnHidden(i, false);
      h->moveSection(h->visualIndex(i), mesto++);
    }
  }
  GridRasiriKolone(*view);
}

}  // namespace orsek
