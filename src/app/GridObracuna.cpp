#include "app/GridObracuna.h"

#include "app/LinijeObracunaModel.h"
#include "foundation/Abeceda.h"
#include "foundation/ErrorReport.h"
#include "presentation/grid/FilterZaglavlje.h"
#include "presentation/grid/MerenoZaglavlje.h"
#include "presentation/grid/NesacuvaneCelije.h"
#include "presentation/grid/PodnozjeTabele.h"
#include "presentation/grid/PoredakRedova.h"
#include "presentation/grid/clsGrid.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <map>
#include <optional>
#include <vector>

namespace orsek {

namespace {

/// The footer line: one row holding the lines model's column sums.
class ZbiroviModel : public QAbstractTableModel {
 public:
  explicit ZbiroviModel(LinijeObracunaModel& linije, QObject* parent) : QAbstractTableModel(parent), m_linije(linije) {
    connect(&linije, &LinijeObracunaModel::zbiroviPromenjeni, this, [this] {
      if (columnCount() > 0) emit dataChanged(index(0, 0), index(0, columnCount() - 1));
    });
  }
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : m_linije.columnCount();
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    // The footer line has no number of its own.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) return QString();
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole) return m_linije.zbir(index.column());
    if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  }

 private:
  LinijeObracunaModel& m_linije;
};

/// The cell editor takes no more characters than the column allows, and a
/// cell closed as it was opened writes nothing. Tab (and Enter, which the
/// window turns into Tab) moves to the next cell only once the lines took the
/// value typed: a value they refused leaves the grid on its cell, which shows
/// what it held.
class DelegatLinija : public DelegatIzmene {
 public:
  using DelegatIzmene::DelegatIzmene;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = DelegatIzmene::createEditor(parent, option, index);
    if (auto* polje = qobject_cast<QLineEdit*>(editor)) {
      const int najvise = LinijeObracunaModel::najviseZnakova(index.column());
      if (najvise > 0) polje->setMaxLength(najvise);
    }
    return editor;
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    m_odbijeno = false;
    if (nepromenjena(editor, index)) return;
    const QByteArray svojstvo = editor->metaObject()->userProperty().name();
    if (svojstvo.isEmpty()) {
      QStyledItemDelegate::setModelData(editor, model, index);
      return;
    }
    const QVariant uneto = editor->property(svojstvo);
    // A cell passed through unchanged is no value refused.
    const bool isto = uneto.toString() == index.data(Qt::EditRole).toString();
    m_odbijeno = !model->setData(index, uneto, Qt::EditRole) && !isto;
  }

 protected:
  bool eventFilter(QObject* objekat, QEvent* dogadjaj) override {
    auto* editor = qobject_cast<QWidget*>(objekat);
    if (editor == nullptr || dogadjaj->type() != QEvent::KeyPress) return DelegatIzmene::eventFilter(objekat, dogadjaj);
    const int taster = static_cast<QKeyEvent*>(dogadjaj)->key();
    if (taster != Qt::Key_Tab && taster != Qt::Key_Backtab) return DelegatIzmene::eventFilter(objekat, dogadjaj);
    m_odbijeno = false;
    emit commitData(editor);
    const EndEditHint dalje = taster == Qt::Key_Tab ? EditNextItem : EditPreviousItem;
    emit closeEditor(editor, m_odbijeno ? NoHint : dalje);
    return true;
  }

 private:
  mutable bool m_odbijeno = false;
};

/// The order of the lines in both parts: numbers by their value (an empty
/// cell first), the code and the name by the alphabet every list sorts by.
/// The sorted column of every line is read once, when the lines are sorted
/// or read anew, and then kept: a comparison reads no line. In the lines'
/// own order nothing is read or held.
class PoredakLinija : public PoredakRedova {
 public:
  PoredakLinija(LinijeObracunaModel& linije, QObject* parent) : PoredakRedova(parent), m_linije(linije) {
    setSourceModel(&linije);
  }

  /// The roles a view asks of a cell together (its delegate's text, colours,
  /// font and alignment) go to the lines model as one request, the cell's
  /// line found once rather than once for every role.
  void multiData(const QModelIndex& index, QModelRoleDataSpan uloge) const override {
    m_linije.multiData(mapToSource(index), uloge);
  }

 protected:
  bool manji(int levo, int desno) const override {
    const Kljuc* a = kljuc(levo);
    const Kljuc* b = kljuc(desno);
    if (a == nullptr || b == nullptr) return false;
    if (!m_linije.numericka(m_kolonaKljuceva)) return UporediPoAbecedi(a->tekst, b->tekst) < 0;
    if (!a->broj || !b->broj) return !a->broj && b->broj;
    return *a->broj < *b->broj;
  }

  void pripremi(int kolona) override {
    m_kljucevi.clear();
    m_kolonaKljuceva = kolona;
    if (kolona < 0 || kolona >= m_linije.columnCount()) return;
    const std::vector<QVariant> vrednosti = m_linije.vrednostiKolone(kolona);
    m_kljucevi.reserve(vrednosti.size());
    for (const QVariant& v : vrednosti) m_kljucevi.push_back(kljucIz(v));
  }

  void promenjeni(int prvi, int poslednji) override {
    // Many lines at once (every line's flags) are read as the column, not line by line.
    if (poslednji - prvi >= kNajviseRedovaPojedinacno) return pripremi(m_kolonaKljuceva);
    for (int red = prvi; red <= poslednji; ++red) postaviKljuc(red);
  }

  void dodati(int prvi, int poslednji) override {
    if (prvi < 0 || prvi > static_cast<int>(m_kljucevi.size())) return;
    m_kljucevi.insert(m_kljucevi.begin() + prvi, static_cast<size_t>(poslednji - prvi + 1), Kljuc{});
    for (int red = prvi; red <= poslednji; ++red) postaviKljuc(red);
  }

  void uklonjeni(int prvi, int poslednji) override {
    if (prvi < 0 || poslednji >= static_cast<int>(m_kljucevi.size())) return;
    m_kljucevi.erase(m_kljucevi.begin() + prvi, m_kljucevi.begin() + poslednji + 1);
  }

 private:
  static constexpr int kNajviseRedovaPojedinacno = 64;

  /// What a line is sorted by: its cell's text, or its number.
  struct Kljuc {
    QString tekst;
    std::optional<Money> broj;
  };

  const Kljuc* kljuc(int red) const {
    if (red < 0 || red >= static_cast<int>(m_kljucevi.size())) return nullptr;
    return &m_kljucevi[static_cast<size_t>(red)];
  }

  Kljuc kljucIz(const QVariant& v) const {
    if (m_linije.numericka(m_kolonaKljuceva)) return {QString(), m_linije.brojVrednosti(v, m_kolonaKljuceva)};
    return {m_linije.tekstVrednosti(v, m_kolonaKljuceva), std::nullopt};
  }

  /// An edited line's key, from the cell as it now holds.
  void postaviKljuc(int red) {
    if (red < 0 || red >= static_cast<int>(m_kljucevi.size())) return;
    const QModelIndex celija = m_linije.index(red, m_kolonaKljuceva);
    m_kljucevi[static_cast<size_t>(red)] = m_linije.numericka(m_kolonaKljuceva)
                                               ? Kljuc{QString(), m_linije.broj(red, m_kolonaKljuceva)}
                                               : Kljuc{celija.data().toString(), std::nullopt};
  }

  LinijeObracunaModel& m_linije;
  int m_kolonaKljuceva = -1;
  std::vector<Kljuc> m_kljucevi;  // by line
};

/// Which lines meet conditions of the filter cells: each column a condition
/// names read whole once, by the lines model, and no line read whole.
class UsloviLinija {
 public:
  UsloviLinija(const LinijeObracunaModel& linije, const UsloviFiltera& uslovi) : m_linije(linije), m_uslovi(uslovi) {
    for (const UslovFiltera& u : uslovi)
      if (!m_kolone.count(u.kolona)) m_kolone.emplace(u.kolona, linije.vrednostiKolone(u.kolona));
  }

  /// Whether line `red` meets every condition.
  bool ispunjava(int red) const {
    for (const UslovFiltera& u : m_uslovi) {
      const std::vector<QVariant>& vrednosti = m_kolone.at(u.kolona);
      const QVariant sirova =
          red >= 0 && red < static_cast<int>(vrednosti.size()) ? vrednosti[static_cast<size_t>(red)] : QVariant();
      QVariant v;
      if (u.vrsta != VrstaKolone::Broj)
        v = m_linije.tekstVrednosti(sirova, u.kolona);
      else if (const std::optional<Money> iznos = m_linije.brojVrednosti(sirova, u.kolona))
        v = QVariant::fromValue(*iznos);
      if (!u.ispunjava(v)) return false;
    }
    return true;
  }

 private:
  const LinijeObracunaModel& m_linije;
  const UsloviFiltera& m_uslovi;
  std::map<int, std::vector<QVariant>> m_kolone;
};

bool uDelu(DeoGrida deo, bool prvi) {
  if (deo == DeoGrida::Oba) return true;
  return prvi ? deo == DeoGrida::Radnik : deo == DeoGrida::Obracun;
}

/// How many lines a part shows on a whole screen: its columns are measured
/// for those from the top before the part is laid out.
int redovaEkrana(const QTableView& deo) {
  const QScreen* ekran = deo.screen();
  const int visina = ekran != nullptr ? ekran->availableGeometry().height() : deo.height();
  return visina / std::max(1, deo.verticalHeader()->defaultSectionSize()) + 1;
}

}  // namespace

GridObracuna::GridObracuna(LinijeObracunaModel& model, QWidget* parent, PitanjaKorisniku& pitanja)
    : QWidget(parent), m_model(model), m_pitanja(pitanja), m_poredak(new PoredakLinija(model, this)) {
  auto* red = new QHBoxLayout(this);
  red->setContentsMargins(0, 0, 0, 0);
  red->setSpacing(2);
  auto* levo = new QVBoxLayout;
  auto* desno = new QVBoxLayout;
  red->addLayout(levo, 0);
  red->addLayout(desno, 1);

  m_radnici = napraviDeo(QStringLiteral("gridRadnici"), QStringLiteral("Podaci o radniku"), true, m_zbiroviRadnika);
  m_obracun =
      napraviDeo(QStringLiteral("grid"), QStringLiteral("Elementi za obracun zarada"), false, m_zbiroviObracuna);
  for (auto [raspored, deo, zbirovi] :
       {std::tuple{levo, m_radnici, m_zbiroviRadnika}, std::tuple{desno, m_obracun, m_zbiroviObracuna}}) {
    auto* naslov = new QLabel(deo->accessibleName(), this);
    naslov->setAlignment(Qt::AlignCenter);
    raspored->addWidget(naslov);
    raspored->addWidget(deo, 1);
    raspored->addWidget(zbirovi);
  }

  // The employee part is as wide as its columns and scrolls its rows with the other part.
  m_radnici->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_radnici->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_radnici->setSelectionModel(m_obracun->selectionModel());
  connect(m_obracun->verticalScrollBar(), &QScrollBar::valueChanged, m_radnici->verticalScrollBar(),
          &QScrollBar::setValue);
  connect(m_radnici->verticalScrollBar(), &QScrollBar::valueChanged, m_obracun->verticalScrollBar(),
          &QScrollBar::setValue);
  m_obracun->setItemDelegate(new DelegatLinija(m_obracun));
  m_obracun->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
  auto sirinaRadnika = [this] {
    int sirina = m_radnici->verticalHeader()->width() + 2 * m_radnici->frameWidth();
    for (int c = 0; c < m_model.columnCount(); ++c)
      if (!m_radnici->isColumnHidden(c)) sirina += m_radnici->columnWidth(c);
    m_radnici->setFixedWidth(sirina);
    m_zbiroviRadnika->setFixedWidth(sirina);
  };
  connect(m_radnici->horizontalHeader(), &QHeaderView::sectionResized, this, sirinaRadnika);
  // The line numbers widen with the count of lines, and have no width until shown.
  connect(m_radnici->verticalHeader(), &QHeaderView::geometriesChanged, this, sirinaRadnika);
  sirinaRadnika();

  // Both parts show the same lines: a filter typed over either part filters
  // both, and the filter bar shows over both or neither.
  auto* zaglavljeRadnika = static_cast<FilterZaglavlje*>(m_radnici->horizontalHeader());
  auto* zaglavljeObracuna = static_cast<FilterZaglavlje*>(m_obracun->horizontalHeader());
  for (auto [ovo, drugo] :
       {std::pair{zaglavljeRadnika, zaglavljeObracuna}, std::pair{zaglavljeObracuna, zaglavljeRadnika}}) {
    connect(ovo, &FilterZaglavlje::filterPromenjen, this, &GridObracuna::filterPromenjen);
    connect(ovo, &FilterZaglavlje::filteriPrikazaniPromenjeni, drugo, &FilterZaglavlje::prikaziFiltere);
  }
  // Lines read anew (another run, the same run after a change) keep the
  // filter, and so do lines sorted anew: the hidden rows are the view's.
  connect(m_poredak, &QAbstractItemModel::modelReset, this, [this] {
    // New lines show every line until a filter hides some. A reset keeps
    // the rows the parts hid, so lines once filtered are walked again; lines
    // never filtered are not.
    javiRedosled();
    primeniFilter();
    // The columns fit the lines in sight, not those of the lines shown before.
    izmeriIznova();
  });
  connect(m_poredak, &QAbstractItemModel::layoutChanged, this, [this] {
    m_filtrirano = true;
    javiRedosled();
    primeniFilter();
    // Other lines stand in sight now.
    m_izmereni.assign(static_cast<size_t>(m_poredak->rowCount()), false);
    rasiriPrikazane();
  });
  // The columns widen for every line that comes into sight: scrolled to, or
  // shown by a taller grid.
  connect(m_obracun->verticalScrollBar(), &QScrollBar::valueChanged, this, &GridObracuna::rasiriPrikazane);
  m_obracun->viewport()->installEventFilter(this);
}

bool GridObracuna::eventFilter(QObject* objekat, QEvent* dogadjaj) {
  if (objekat == m_obracun->viewport() && dogadjaj->type() == QEvent::Resize) rasiriPrikazane();
  return QWidget::eventFilter(objekat, dogadjaj);
}

void GridObracuna::izmeriIznova() {
  // The lines of a whole screen from the top, before the grid is laid out,
  // then those in sight.
  m_izmereni.assign(static_cast<size_t>(m_poredak->rowCount()), false);
  rasiri(0, std::min(m_poredak->rowCount(), redovaEkrana(*m_obracun)));
  rasiriPrikazane();
}

void GridObracuna::rasiriPrikazane() {
  const int redova = m_poredak->rowCount();
  if (static_cast<int>(m_izmereni.size()) != redova) m_izmereni.assign(static_cast<size_t>(redova), false);
  const int prvi = m_obracun->rowAt(0);
  if (prvi < 0) return;
  int poslednji = m_obracun->rowAt(std::max(0, m_obracun->viewport()->height() - 1));
  if (poslednji < 0) poslednji = redova - 1;
  // Each run of lines in sight not measured yet, hidden ones left for when they show.
  for (int red = prvi; red <= poslednji;) {
    if (m_izmereni[static_cast<size_t>(red)] || m_obracun->isRowHidden(red)) {
      ++red;
      continue;
    }
    int kraj = red;
    while (kraj <= poslednji && !m_izmereni[static_cast<size_t>(kraj)] && !m_obracun->isRowHidden(kraj)) ++kraj;
    rasiri(red, kraj);
    red = kraj;
  }
}

void GridObracuna::rasiri(int prvi, int kraj) {
  if (prvi >= kraj) return;
  for (QTableView* deo : {m_radnici, m_obracun}) GridRasiriKolone(*deo, prvi, kraj - prvi);
  for (int red = prvi; red < kraj && red < static_cast<int>(m_izmereni.size()); ++red)
    m_izmereni[static_cast<size_t>(red)] = true;
}

int GridObracuna::redLinije(const QModelIndex& prikazan) const {
  if (!prikazan.isValid()) return -1;
  return m_poredak->mapToSource(prikazan).row();
}

QModelIndex GridObracuna::prikazLinije(int red, int kolona) const {
  return m_poredak->mapFromSource(m_model.index(red, kolona));
}

bool GridObracuna::usloviDela(QTableView& deo, UsloviFiltera& uslovi) const {
  const auto* zaglavlje = static_cast<const FilterZaglavlje*>(deo.horizontalHeader());
  const auto& kolone = KoloneLinija();
  for (int c = 0; c < m_model.columnCount(); ++c) {
    if (deo.isColumnHidden(c)) continue;
    const QString tekst = zaglavlje->tekst(c);
    if (tekst.trimmed().isEmpty()) continue;
    const char* polje = kolone[static_cast<size_t>(c)].polje;
    const QMetaType tip = m_model.numericka(c) ? QMetaType::fromType<double>() : QMetaType::fromType<QString>();
    if (!dodajUslovCelije(c, QString::fromLatin1(polje != nullptr ? polje : ""), tip, tekst, uslovi)) return false;
  }
  return true;
}

void GridObracuna::filterPromenjen() {
  UsloviFiltera uslovi;
  if (!usloviDela(*m_radnici, uslovi) || !usloviDela(*m_obracun, uslovi)) {
    // Letters in a number column: the lines stay as the last good filter left them.
    m_pitanja.prijavi(greskaPostupka(QStringLiteral("GridObracuna.primeniFilter"), 3001,
                                     QStringLiteral("Vrednost u filteru nije istog tipa kao kolona"), true, false));
    return;
  }
  for (QTableView* deo : {m_radnici, m_obracun}) {
    if (GridUTrazenju(*deo)) {
      nadji(*deo, uslovi);
      return;
    }
  }
  m_uslovi = std::move(uslovi);
  primeniFilter();
  // Lines the filter hid before may stand in sight now.
  rasiriPrikazane();
}

void GridObracuna::primeniFilter() {
  if (m_uslovi.empty() && !m_filtrirano) return;
  m_filtrirano = !m_uslovi.empty();
  const UsloviLinija uslovi(m_model, m_uslovi);
  for (int prikazan = 0; prikazan < m_poredak->rowCount(); ++prikazan) {
    const bool vidljiv = uslovi.ispunjava(redLinije(m_poredak->index(prikazan, 0)));
    m_radnici->setRowHidden(prikazan, !vidljiv);
    m_obracun->setRowHidden(prikazan, !vidljiv);
  }
}

void GridObracuna::nadji(QTableView& deo, const UsloviFiltera& uslovi) {
  if (uslovi.empty()) return;
  const UsloviLinija linije(m_model, uslovi);
  // From the top, among the lines shown: no match leaves the grid where it stood.
  for (int prikazan = 0; prikazan < m_poredak->rowCount(); ++prikazan) {
    if (deo.isRowHidden(prikazan) || !linije.ispunjava(redLinije(m_poredak->index(prikazan, 0)))) continue;
    int kolona = deo.currentIndex().column();
    for (int c = 0; (kolona < 0 || deo.isColumnHidden(kolona)) && c < m_model.columnCount(); ++c)
      if (!deo.isColumnHidden(c)) kolona = c;
    const QModelIndex nadjen = m_poredak->index(prikazan, std::max(kolona, 0));
    deo.setCurrentIndex(nadjen);
    deo.scrollTo(nadjen);
    return;
  }
}

void GridObracuna::javiRedosled() {
  // The lines read together are those shown together.
  m_model.postaviRedosled(m_poredak->redosled());
}

QTableView* GridObracuna::napraviDeo(const QString& ime, const QString& naslov, bool prvi, QTableView*& zbirovi) {
  auto* deo = new QTableView(this);
  deo->setObjectName(ime);
  deo->setAccessibleName(naslov);
  // The filter header goes in before the columns are laid out, so that the
  // table menu's filter finds it and keeps the part's columns.
  new FilterZaglavlje(*deo);
  // The line numbers keep their width once weighed, as the captions do,
  // clickable and marking the current line as the view's own would.
  auto* brojevi = new MerenoZaglavlje(Qt::Vertical, deo);
  brojevi->setSectionsClickable(true);
  brojevi->setHighlightSections(true);
  deo->setVerticalHeader(brojevi);
  // A view weighs its captions each time its columns change, unless they
  // are hidden: hidden while the part takes the lines' columns and hides
  // the other part's, only the part's own captions are ever weighed.
  deo->horizontalHeader()->hide();
  deo->setModel(m_poredak);
  const auto& kolone = KoloneLinija();
  for (int c = 0; c < static_cast<int>(kolone.size()); ++c)
    deo->setColumnHidden(c, !uDelu(kolone[static_cast<size_t>(c)].deo, prvi));
  deo->horizontalHeader()->show();
  // The table menu on the right button, on whichever part was clicked.
  DajMeniTabela(*deo, m_pitanja);
  deo->setSelectionBehavior(QAbstractItemView::SelectItems);
  deo->verticalHeader()->setDefaultSectionSize(deo->fontMetrics().height() + 6);
  deo->horizontalHeader()->setSectionsClickable(true);
  // A column fits the lines in sight, as the grid widens it for them: the
  // view measures those too when a column is fitted to its contents.
  deo->horizontalHeader()->setResizeContentsPrecision(0);
  connect(deo->horizontalHeader(), &QHeaderView::sectionClicked, this, &GridObracuna::naslovKliknut);

  zbirovi = NapraviPodnozje(deo, new ZbiroviModel(m_model, this), this);
  zbirovi->setObjectName(ime + QStringLiteral("Zbirovi"));
  zbirovi->setFocusPolicy(Qt::NoFocus);
  zbirovi->setFixedHeight(deo->verticalHeader()->defaultSectionSize() + 2 * zbirovi->frameWidth() + 2);
  zbirovi->verticalHeader()->setFixedWidth(deo->verticalHeader()->sizeHint().width());

  // The line numbers stand once, beside the employee part.
  zbirovi->verticalHeader()->setVisible(prvi);
  if (!prvi) deo->verticalHeader()->hide();

  for (int c = 0; c < static_cast<int>(kolone.size()); ++c) zbirovi->setColumnHidden(c, deo->isColumnHidden(c));
  connect(deo->verticalHeader(), &QHeaderView::geometriesChanged, zbirovi,
          [deo, zbirovi] { zbirovi->verticalHeader()->setFixedWidth(deo->verticalHeader()->width()); });
  for (int c = 0; c < static_cast<int>(kolone.size()); ++c) zbirovi->setColumnWidth(c, deo->columnWidth(c));
  return deo;
}

void GridObracuna::prenesiFont() {
  for (QTableView* v : {m_radnici, m_zbiroviRadnika, m_zbiroviObracuna}) v->setFont(m_obracun->font());
  m_radnici->horizontalHeader()->setFont(m_obracun->horizontalHeader()->font());
  // Captions and values measured in the new font: no column stays as narrow
  // as the old font wanted.
  izmeriIznova();
}

}  // namespace orsek
