#include "loans/prozori/frmKrediti.h"
#include "foundation/FormatPrograma.h"

#include "dialogs/RedosledPolja.h"
#include "foundation/Connection.h"
#include "foundation/Money.h"
#include "foundation/SqlTipovi.h"
#include "loans/ListaKredita.h"
#include "loans/PlanRata.h"
#include "loans/TabeleKredita.h"
#include "presentation/grid/NoviRedTabele.h"
#include "presentation/grid/TabelaModel.h"
#include "presentation/grid/TabelaProxy.h"
#include "presentation/grid/frmTabele.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace orsek {
namespace {

// Hands the editor's value to the model as the grid's own delegate does,
// telling whether the model took it: what follows a value given by the user
// follows only a value taken.
bool predajVrednost(const QWidget& editor, QAbstractItemModel& model, const QModelIndex& index) {
  const QByteArray svojstvo = editor.metaObject()->userProperty().name();
  return !svojstvo.isEmpty() && model.setData(index, editor.property(svojstvo.constData()));
}

// The loan grid's cells: the name and the loan number are not typed, the
// creditor is chosen from the creditors, an employee code is checked before
// it is taken, and the window hears of every value the user gave.
class KreditDelegat : public QStyledItemDelegate {
 public:
  KreditDelegat(frmKrediti& prozor, TabelaProxy& proxy)
      : QStyledItemDelegate(&prozor), m_prozor(prozor), m_proxy(proxy) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (index.column() == frmKrediti::Ime || index.column() == frmKrediti::Kredit) return nullptr;
    if (index.column() != frmKrediti::Kreditor) return QStyledItemDelegate::createEditor(parent, option, index);
    auto* lista = new QComboBox(parent);
    Recordset& kreditori = m_prozor.rsKreditori();
    for (kreditori.moveFirst(); !kreditori.eof(); kreditori.moveNext())
      lista->addItem(kreditori.text(u"Kreditor") + QLatin1Char(' ') + kreditori.text(u"Naziv"),
                     kreditori.text(u"Kreditor"));
    return lista;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* lista = qobject_cast<QComboBox*>(editor)) {
      lista->setCurrentIndex(lista->findData(index.data(Qt::EditRole).toString().trimmed()));
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    const int red = m_proxy.mapToSource(index).row();
    bool upisano = false;
    if (auto* lista = qobject_cast<QComboBox*>(editor)) {
      upisano = model->setData(index, lista->currentData());
    } else if (index.column() == frmKrediti::Radnik) {
      auto* tekst = qobject_cast<QLineEdit*>(editor);
      if (tekst == nullptr || !m_prozor.ProveriSifruRadnikaKredita(tekst->text(), red)) return;
      upisano = predajVrednost(*editor, *model, index);
    } else {
      upisano = predajVrednost(*editor, *model, index);
    }
    // A refused value changed nothing: no instalment follows it.
    if (upisano) m_prozor.posleIzmeneKredita(red, index.column());
  }

 private:
  frmKrediti& m_prozor;
  TabelaProxy& m_proxy;
};

// The instalment grid's cells: a payment typed into an unpaid instalment
// starts from the instalment's amount and today's date.
constexpr const char* kUplataZapoceta = "orsekUplataZapoceta";

class RateDelegat : public QStyledItemDelegate {
 public:
  explicit RateDelegat(frmKrediti& prozor) : QStyledItemDelegate(&prozor), m_prozor(prozor) {}

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* model = m_prozor.modelRate();
    const int red = index.row();
    // An instalment of no amount gives nothing to start from: writing its
    // zero would only bring the editor back here, again and again.
    const Money iznos = Money::fromVariant(model->vrednost(red, frmKrediti::RIznos)).value_or(Money());
    // Only as the editor opens: the grid gives an open editor its cell
    // again once the cell is written, and a payment of 0 typed is not to
    // become the instalment's amount then.
    const bool otvara = !editor->property(kUplataZapoceta).isValid();
    editor->setProperty(kUplataZapoceta, true);
    if (otvara && index.column() == frmKrediti::RUplata && red != model->redNovog() && !iznos.isZero() &&
        Money::fromVariant(model->vrednost(red, frmKrediti::RUplata)).value_or(Money()).isZero()) {
      model->setData(model->index(red, frmKrediti::RUplata), model->vrednost(red, frmKrediti::RIznos));
      model->setData(model->index(red, frmKrediti::RDatumUplate), QDate::currentDate());
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    if (predajVrednost(*editor, *model, index)) m_prozor.posleIzmeneRate(index.row(), index.column());
  }

 protected:
  // A plan may run over the new year: the month shows its year.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() == frmKrediti::RMesec) option->text = m_prozor.mesecRate(index.row());
  }

 private:
  frmKrediti& m_prozor;
};

void naslovi(TabelaModel& model, const QStringList& tekstovi) {
  for (int i = 0; i < tekstovi.size(); ++i) model.setHeaderData(i, Qt::Horizontal, tekstovi[i]);
}

bool unutar(const QWidget* grid, const QWidget* w) {
  return w != nullptr && (w == grid || grid->isAncestorOf(w));
}

}  // namespace

frmKrediti::frmKrediti(Connection& konekcija, std::function<void(QWidget*)> radnici, QWidget* parent,
                       PitanjaKorisniku& pitanja)
    : QDialog(parent), m_konekcija(konekcija), m_radnici(std::move(radnici)), m_pitanja(pitanja) {
  setObjectName(QStringLiteral("frmKrediti"));
  setWindowTitle(QStringLiteral("Evidencija Kredita po radnicima"));

  m_grdKrediti = new QTableView(this);
  m_grdKrediti->setObjectName(QStringLiteral("grdKrediti"));
  m_grdKrediti->setToolTip(QStringLiteral("Krediti"));
  m_modelKrediti = new TabelaModel(this, m_pitanja);
  m_modelKrediti->postaviLogickaPolja(LogickaPolja(&SqlTabeleKredit));
  // A loan lends something and is paid in at least one instalment.
  m_modelKrediti->postaviVrstuBroja(QStringLiteral("Iznos"), VrstaBroja::PozitivanIznos);
  m_modelKrediti->postaviVrstuBroja(QStringLiteral("BrojRata"), VrstaBroja::BrojOdJedan);
  m_modelKrediti->postaviVrstuBroja(QStringLiteral("Rata"), VrstaBroja::Iznos);
  m_modelKrediti->postaviVrstuBroja(QStringLiteral("Ostatak"), VrstaBroja::Iznos);
  m_proxyKrediti = new TabelaProxy(this);
  m_proxyKrediti->setSourceModel(m_modelKrediti);
  m_grdKrediti->setModel(m_proxyKrediti);
  m_grdKrediti->setItemDelegate(new KreditDelegat(*this, *m_proxyKrediti));

  m_grdRate = new QTableView(this);
  m_grdRate->setObjectName(QStringLiteral("grdRate"));
  m_grdRate->setToolTip(QStringLiteral("Rate i uplate"));
  m_grdRate->setFixedWidth(640);
  m_modelRate = new TabelaModel(this, m_pitanja);
  m_modelRate->postaviLogickaPolja(LogickaPolja(&SqlTabeleRate));
  m_modelRate->postaviVrstuBroja(QStringLiteral("Kredit"), VrstaBroja::Brojac);
  m_modelRate->postaviVrstuBroja(QStringLiteral("Rata"), VrstaBroja::BrojOdJedan);
  m_modelRate->postaviVrstuBroja(QStringLiteral("Iznos"), VrstaBroja::Iznos);
  m_modelRate->postaviVrstuBroja(QStringLiteral("Uplata"), VrstaBroja::Iznos);
  // An instalment belongs to a loan: a number that names none is refused
  // before the database could refuse it.
  m_modelRate->postaviProveru(QStringLiteral("Kredit"), [this](const QVariant& kredit) {
    return ProveriKreditRate(m_konekcija, kredit, m_modelRate->headerData(RKredit, Qt::Horizontal).toString());
  });
  m_grdRate->setModel(m_modelRate);
  m_grdRate->setItemDelegate(new RateDelegat(*this));

  m_txtRadnik = new QLineEdit(m_grdKrediti->viewport());
  m_txtRadnik->setObjectName(QStringLiteral("txtRadnik"));
  m_txtRadnik->setReadOnly(true);
  m_txtRadnik->setStyleSheet(QStringLiteral("background-color: #FFFFC0;"));
  m_txtRadnik->hide();

  auto* traka = new QHBoxLayout;
  m_txtKreditor = new QLineEdit(this);
  m_txtKreditor->setObjectName(QStringLiteral("txtKreditor"));
  m_txtKreditor->setToolTip(QStringLiteral("Unesite šifru kreditora za prikaz svih kredita za njega"));
  m_txtRadnik0 = new QLineEdit(this);
  m_txtRadnik0->setObjectName(QStringLiteral("txtRadnik0"));
  m_txtRadnik0->setToolTip(QStringLiteral("Filtriranje podataka prema šifru radnika i prikaz svih kredita za njega"));
  traka->addWidget(new QLabel(QStringLiteral("Kreditor"), this));
  traka->addWidget(m_txtKreditor);
  traka->addWidget(new QLabel(QStringLiteral("Radnik"), this));
  traka->addWidget(m_txtRadnik0);
  traka->addStretch(1);
  const char* natpisi[] = {"&Izlaz", "F3 &Radnici", "F4 &Kreditori", "Izveštaj"};
  for (int i = 0; i < 4; ++i) {
    m_cmDKred[i] = new QPushButton(QString::fromUtf8(natpisi[i]), this);
    m_cmDKred[i]->setObjectName(QStringLiteral("cmDKred%1").arg(i));
    m_cmDKred[i]->setAutoDefault(false);
  }
  m_cmDKred[3]->setToolTip(QStringLiteral("Rekapitulacija kredita za tekući obračun (Spisak po kreditorima)"));
  for (int i : {3, 1, 2, 0}) traka->addWidget(m_cmDKred[i]);
  // The buttons stand in another order than they are numbered; Tab goes as they stand.
  TabRedom({m_txtRadnik0, m_cmDKred[3], m_cmDKred[1], m_cmDKred[2], m_cmDKred[0]});
  m_cmDKred[1]->setEnabled(static_cast<bool>(m_radnici));

  auto* raspored = new QVBoxLayout(this);
  raspored->addWidget(m_grdKrediti, 2);
  raspored->addWidget(m_grdRate, 1, Qt::AlignLeft);
  raspored->addLayout(traka);

  connect(m_cmDKred[0], &QPushButton::clicked, this, &frmKrediti::reject);
  connect(m_cmDKred[1], &QPushButton::clicked, this, [this] {
    if (m_radnici) m_radnici(this);
  });
  connect(m_cmDKred[2], &QPushButton::clicked, this, [this] {
    frmTabele sifarnik(this, m_pitanja);
    sifarnik.Prikaz(QStringLiteral("Kreditor"), QStringLiteral("Sifarnik kreditora"));
  });
  connect(m_txtKreditor, &QLineEdit::editingFinished, this,
          [this] { postaviFilter(m_txtKreditor, m_filterKreditor, m_txtRadnik0, m_filterRadnik); });
  connect(m_txtRadnik0, &QLineEdit::editingFinished, this,
          [this] { postaviFilter(m_txtRadnik0, m_filterRadnik, m_txtKreditor, m_filterKreditor); });
  m_fokusRata = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* stari, QWidget* novi) {
    if (unutar(m_grdRate, stari) && !unutar(m_grdRate, novi)) rateNapustene();
    if (unutar(m_grdKrediti, stari) && unutar(m_grdRate, novi)) upisiNoviKredit();
  });

  OtvoriKredite();
  UpisujNoviRedNaIzlasku(m_grdKrediti, m_proxyKrediti, m_modelKrediti);
  // The first loan of an empty grid has no other row to leave for: Enter,
  // in a cell or on the grid, writes it too, and so does a move to the
  // instalments.
  connect(m_grdKrediti->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
          [this](QWidget*, QAbstractItemDelegate::EndEditHint nacin) {
            if (nacin == QAbstractItemDelegate::SubmitModelCache) upisiNoviKredit();
          });
  m_grdKrediti->installEventFilter(this);
  connect(m_grdKrediti->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& tekuci) {
            m_txtRadnik->hide();
            prikaziRate(m_proxyKrediti->mapToSource(tekuci).row());
          });
  // A new loan, once written, gets its plan as soon as the grid is done with it.
  connect(m_modelKrediti, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int prvi, int) {
    QTimer::singleShot(0, this, [this, red = prvi - 1] { formirajPlan(red); });
  });

  if (const QScreen* ekran = QGuiApplication::primaryScreen()) {
    const QRect slobodno = ekran->availableGeometry();
    setGeometry(slobodno.left(), slobodno.top() + 100, slobodno.width(), std::max(400, slobodno.height() - 100));
  }
}

frmKrediti::~frmKrediti() {
  // The focus moves while the window's widgets are taken down, after this
  // window's own members are gone.
  disconnect(m_fokusRata);
  m_modelKrediti->postaviRecordset(nullptr);
  m_modelRate->postaviRecordset(nullptr);
}

void frmKrediti::OtvoriKredite() {
  if (!m_rsRadnici.isOpen()) {
    OtvoriRadnikeIKreditore(m_konekcija, m_rsRadnici, m_rsKreditori);
  }
  m_modelKrediti->postaviRecordset(nullptr);
  if (!orsek::OtvoriKredite(m_rsKredit, m_konekcija, m_filterKreditor, m_filterRadnik)) {
    prikaziRate(-1);
    return;
  }
  m_modelKrediti->postaviRecordset(&m_rsKredit, DozvoleTabele{true, true, true});
  naslovi(*m_modelKrediti,
          {QStringLiteral("Radnik"), QStringLiteral("Ime"), QStringLiteral("Iznos"), QStringLiteral("Broj Rata"),
           QStringLiteral("Rata"), QStringLiteral("Ostatak duga"), QStringLiteral("Datum"), QStringLiteral("Kredit"),
           QStringLiteral("Kreditor"), QStringLiteral("Zatvoren")});
  m_grdKrediti->setColumnHidden(Opis, true);
  if (m_rsKredit.recordCount() > 0) {
    m_grdKrediti->setCurrentIndex(m_proxyKrediti->mapFromSource(m_modelKrediti->index(0, 0)));
  }
  prikaziRate(m_rsKredit.recordCount() > 0 ? 0 : -1);
}

void frmKrediti::prikaziRate(int red) {
  m_modelRate->postaviRecordset(nullptr);
  m_tekuciKredit = 0;
  m_datumKredita = QDate();
  if (red >= 0 && red < m_rsKredit.recordCount() && m_rsKredit.moveTo(red)) {
    m_tekuciKredit = m_rsKredit.integer(u"Kredit");
    m_datumKredita = DatumIzVrednosti(m_rsKredit.value(u"Datum"));
  }
  if (OtvoriRate(m_rsRate, m_konekcija, m_tekuciKredit)) {
    if (m_tekuciKredit != 0) FormirajRate(m_rsKredit, m_rsRate, m_rateIzmenjene);
    // An instalment is added to the loan shown, never to none.
    m_modelRate->postaviRecordset(&m_rsRate, DozvoleTabele{m_tekuciKredit != 0, true, false});
    naslovi(*m_modelRate,
            {QStringLiteral("Kredit"), QStringLiteral("Rata"), QStringLiteral("Mesec"), QStringLiteral("Iznos"),
             QStringLiteral("Uplata"), QStringLiteral("Datum uplate"), QStringLiteral("Plaćeno")});
  }
  m_grdKrediti->viewport()->update();
}

void frmKrediti::formirajPlan(int red) {
  if (red < 0 || red >= m_rsKredit.recordCount()) return;
  if (m_proxyKrediti->mapToSource(m_grdKrediti->currentIndex()).row() == red) {
    prikaziRate(red);
    return;
  }
  // Another loan is current: its own instalments are formed beside the grid.
  const int tekuci = m_rsKredit.position();
  m_rsKredit.moveTo(red);
  Recordset rate;
  bool izmenjene = false;
  if (OtvoriRate(rate, m_konekcija, m_rsKredit.integer(u"Kredit"))) FormirajRate(m_rsKredit, rate, izmenjene);
  if (tekuci >= 0) m_rsKredit.moveTo(tekuci);
  m_grdKrediti->viewport()->update();
}

bool frmKrediti::ProveriSifruRadnikaKredita(const QString& sifra, int red) {
  const std::optional<QString> ime = ImeRadnika(m_rsRadnici, sifra);
  const QModelIndex celija = m_proxyKrediti->mapFromSource(m_modelKrediti->index(red, Ime));
  const QRect mesto = m_grdKrediti->visualRect(celija);
  m_txtRadnik->setGeometry(mesto);
  m_txtRadnik->setText(ime ? *ime : QStringLiteral("Neispravna sifra radnika"));
  m_txtRadnik->show();
  if (ime) m_modelKrediti->setData(m_modelKrediti->index(red, Ime), *ime);
  return ime.has_value();
}

void frmKrediti::posleIzmeneKredita(int red, int kolona) {
  const bool novi = red == m_modelKrediti->redNovog();
  if (novi) {
    // A loan just begun takes the filtered creditor and today's date.
    if (!m_filterKreditor.isEmpty() && m_modelKrediti->vrednost(red, Kreditor).isNull())
      m_modelKrediti->setData(m_modelKrediti->index(red, Kreditor), m_filterKreditor);
    if (m_modelKrediti->vrednost(red, Datum).isNull())
      m_modelKrediti->setData(m_modelKrediti->index(red, Datum), QDate::currentDate());
  }
  if (kolona == BrojRata) {
    const std::optional<Money> rata =
        RataKredita(Money::fromVariant(m_modelKrediti->vrednost(red, Iznos)).value_or(Money()),
                    m_modelKrediti->vrednost(red, BrojRata).toInt());
    if (rata) m_modelKrediti->setData(m_modelKrediti->index(red, Rata), QVariant::fromValue(rata->rounded(2)));
  }
  if (!novi && red == m_rsKredit.position() && m_rsRate.recordCount() == 0)
    QTimer::singleShot(0, this, [this, red] { formirajPlan(red); });
}

void frmKrediti::posleIzmeneRate(int red, int kolona) {
  // An instalment begun in the new row belongs to the loan shown.
  if (red == m_modelRate->redNovog() && m_tekuciKredit != 0 && m_modelRate->vrednost(red, RKredit).isNull())
    m_modelRate->setData(m_modelRate->index(red, RKredit), m_tekuciKredit);
  if (red < 0 || red >= m_rsRate.recordCount()) return;
  if (kolona == RPlaceno && m_modelRate->vrednost(red, RPlaceno).toBool() &&
      Money::fromVariant(m_modelRate->vrednost(red, RUplata)).value_or(Money()).isZero()) {
    m_modelRate->setData(m_modelRate->index(red, RUplata), m_modelRate->vrednost(red, RIznos));
    m_modelRate->setData(m_modelRate->index(red, RDatumUplate), QDate::currentDate());
  }
  m_rateIzmenjene = true;
}

void frmKrediti::rateNapustene() {
  if (!m_rateIzmenjene) return;
  const int red = m_proxyKrediti->mapToSource(m_grdKrediti->currentIndex()).row();
  if (red >= 0 && red < m_rsKredit.recordCount()) prikaziRate(red);
  m_rateIzmenjene = false;
}

void frmKrediti::postaviFilter(QLineEdit* izvor, QString& filter, QLineEdit* drugi, QString& drugiFilter) {
  // One filter at a time: a text in one box empties the other.
  const QString tekst = izvor->text().trimmed();
  if (tekst == filter) return;
  if (!tekst.isEmpty()) {
    drugiFilter.clear();
    drugi->clear();
  }
  filter = tekst;
  OtvoriKredite();
}

void frmKrediti::upisiNoviKredit() {
  // After the grid is done with the cell, so that its value is in the row.
  QTimer::singleShot(0, this, [this] {
    if (m_modelKrediti->imaNezavrsenRed()) m_modelKrediti->upisiNoviRed();
  });
}

bool frmKrediti::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_grdKrediti && event->type() == QEvent::KeyPress) {
    const int taster = static_cast<QKeyEvent*>(event)->key();
    if ((taster == Qt::Key_Return || taster == Qt::Key_Enter) && m_modelKrediti->imaNezavrsenRed()) {
      upisiNoviKredit();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

QString frmKrediti::mesecRate(int red) const {
  const QString mesec = m_modelRate->vrednost(red, RMesec).toString();
  if (m_tekuciKredit == 0 || red < 0 || red == m_modelRate->redNovog()) return mesec;
  return MesecRateSaGodinom(m_datumKredita, m_modelRate->vrednost(red, RRata).toInt(), mesec);
}

void frmKrediti::reject() {
  if (!ZavrsiNoviRed(m_grdRate, m_modelRate) || !ZavrsiNoviRed(m_grdKrediti, m_modelKrediti)) return;
  QDialog::reject();
}

}  // namespace orsek
