/*
 * Builds the controls of the month's window, joins them to the recordsets in m_podaci and handles
 * its keys. The constructor sets the replaceable callbacks and then calls napraviProzor, which
 * gives each grid its model before it connects the signals of that grid's selection. After that
 * the user drives the window: buttons call the command methods, the year and month boxes reopen
 * the month, and a move between rows either writes a pending new row or goes to pomerenRed. Models
 * and drop-downs work directly on m_podaci, so the destructor has to detach the models before that
 * member goes.
 */
#include "ioppd/prozori/frmIOPD.h"

#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "dialogs/SirinaPolja.h"
#include "foundation/Recordset.h"
#include "foundation/SqlTipovi.h"
#include "ioppd/TabeleIOPPD.h"
#include "ioppd/ZapisRedaIOPPD.h"
#include "ioppd/prozori/frmIOPDPomoc.h"
#include "ioppd/prozori/frmIOPPDOsnov.h"
#include "presentation/grid/PodnozjeTabele.h"
#include "presentation/grid/TabelaModel.h"
#include "presentation/grid/UnosCelije.h"
#include "presentation/grid/clsGrid.h"
#include "presentation/report/frmIzvestaji.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace orsek {

namespace {

/// A drop-down list over a recordset for a code column of the row grid
/// (ddRadnik: "Šifra", "Prezime i ime"; ddOsnovi: "Šifra", "Opis"): each
/// entry shows the code and its name, and the code goes into the cell.
class ListaDelegat : public QStyledItemDelegate {
 public:
  // The recordset is held by reference and the two field names as bare pointers, so all of them
  // must live as long as the delegate is used: napraviProzor passes members of m_podaci and string
  // literals.
  ListaDelegat(Recordset& lista, const char16_t* sifra, const char16_t* naziv, QObject* roditelj)
      : QStyledItemDelegate(roditelj), m_lista(lista), m_sifra(sifra), m_naziv(naziv) {}

  QWidget* createEditor(QWidget* roditelj, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* c = new QComboBox(roditelj);
    c->setEditable(true);
    // The list is built anew for each edit, so it shows what the recordset holds at that moment.
    // While the recordset is closed the list stays empty and the cell can still be typed into.
    for (int r = 0; m_lista.isOpen() && r < m_lista.recordCount(); ++r) {
      const RecordView z(m_lista, r);
      const QString sifra = z.value(m_sifra).toString();
      // The joined text is what the user sees, the bare code travels as item data: code 12 with
      // the name Ana shows as "12 - Ana", while setEditorData looks for "12".
      c->addItem(sifra + QStringLiteral(" - ") + z.value(m_naziv).toString(), sifra);
    }
    return c;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* c = static_cast<QComboBox*>(editor);
    const QString v = index.data(Qt::EditRole).toString();
    // A code that is not in the list is shown as plain text. Without that the combo box would stay
    // on its first entry, and closing the editor would write that entry's code over the cell's
    // own.
    const int i = c->findData(v);
    if (i >= 0)
      c->setCurrentIndex(i);
    else
      c->setEditText(v);
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    auto* c = static_cast<QComboBox*>(editor);
    // A typed text that is no entry goes in as typed (the code check follows).
    const int i = c->findText(c->currentText());
    // An entry's full text gives its stored code. Other text is cut at the first space, so a typed
    // "15 - Ma" with no such entry gives "15", and a typed "15" stays "15".
    model->setData(index, i >= 0 ? c->itemData(i) : QVariant(c->currentText().section(u' ', 0, 0)), Qt::EditRole);
  }

 private:
  Recordset& m_lista;
  const char16_t* m_sifra;
  const char16_t* m_naziv;
};

// The object name matters beyond styling: the window's own dugme and cmdPopuni_Click find buttons
// by it. Auto-default is switched off because a dialog would otherwise let Enter press a button,
// while here Enter moves the focus (see keyPressEvent).
QPushButton* dugme(QWidget* roditelj, const char* ime, const char* natpis, const char* savet) {
  auto* b = new QPushButton(QString::fromUtf8(natpis), roditelj);
  b->setObjectName(QString::fromLatin1(ime));
  if (savet != nullptr) b->setToolTip(QString::fromUtf8(savet));
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// Both callbacks get working defaults here and are looked up only when a command runs, so a caller
// may replace them any time after construction.
frmIOPD::frmIOPD(KontekstIOPPD kt, QWidget* parent) : QDialog(parent), m_kt(kt) {
  setObjectName(QStringLiteral("frmIOPD"));
  setWindowTitle(kNaslovIOPPD);
  noviIzvestaj = [this] { return frmIzvestaji::novi(m_kt.pitanja); };
  prikaziOsnove = [this](Recordset& osnovi) {
    frmIOPPDOsnov editor(m_kt.konekcija, m_kt.pitanja, this);
    editor.Prikaz(&osnovi, m_kt.tekuci.gTekucaGodina.toInt());
  };
  napraviProzor();
}

// Members are destroyed before the QDialog base deletes its child objects, so the models outlive
// m_podaci for a moment. Detaching them first keeps them from pointing at recordsets that are
// already gone.
frmIOPD::~frmIOPD() {
  m_modelRedova->postaviRecordset(nullptr);
  m_modelZaglavlja->postaviRecordset(nullptr);
}

const std::array<KolonaIOPPD, 23>& frmIOPD::KoloneRedova() {
  return kKoloneRedova;
}

TabelaModel& frmIOPD::modelRedova() const {
  return *m_modelRedova;
}

// Gives nullptr for a name that no button carries, so a caller must use one of the names set in
// napraviProzor.
QPushButton* frmIOPD::dugme(const QString& ime) const {
  return findChild<QPushButton*>(ime);
}

void frmIOPD::napraviProzor() {
  auto* picture1 = new QWidget(this);
  picture1->setObjectName(QStringLiteral("Picture1"));
  auto* gore = new QHBoxLayout(picture1);
  m_txtGodina = new QLineEdit(picture1);
  m_txtGodina->setObjectName(QStringLiteral("txtGodina"));
  m_txtGodina->setMaxLength(4);
  SirinaZaCifre(*m_txtGodina, 4);
  m_txtMesec = new QLineEdit(picture1);
  m_txtMesec->setObjectName(QStringLiteral("txtMesec"));
  m_txtMesec->setMaxLength(2);
  SirinaZaCifre(*m_txtMesec, 2);
  m_chkIzmene = new QCheckBox(QStringLiteral("Dozvoli izmene"), picture1);
  m_chkIzmene->setObjectName(QStringLiteral("chkIzmene"));
  gore->addWidget(new QLabel(QStringLiteral("Godina:"), picture1));
  gore->addWidget(m_txtGodina);
  gore->addWidget(new QLabel(QStringLiteral("Mjesec:"), picture1));
  gore->addWidget(m_txtMesec);
  gore->addWidget(m_chkIzmene);
  // The status filter is kept but not offered.
  const char* statusi[] = {"Svi", "Novozaposleni", "Redovni"};
  for (int i = 0; i < 3; ++i) {
    m_optStatus[static_cast<std::size_t>(i)] = new QRadioButton(QString::fromLatin1(statusi[i]), picture1);
    m_optStatus[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("optStatus%1").arg(i));
    m_optStatus[static_cast<std::size_t>(i)]->setVisible(false);
    // The clicked signal comes from the user's click and not from setChecked, so the preselection
    // of button 0 below does not run optStatus_Click.
    connect(m_optStatus[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] { optStatus_Click(i); });
  }
  m_optStatus[0]->setChecked(true);
  m_optStatus[0]->setToolTip(QStringLiteral("Prikaz svih radnika"));
  m_optStatus[2]->setToolTip(QStringLiteral("Prikaz svih radnika osim novozaposlenih"));
  gore->addStretch();

  // The qualified name is needed: inside the class, plain dugme means the member that looks a
  // button up, which hides the free function that creates one.
  QPushButton* popuni =
      ::orsek::dugme(picture1, "cmdPopuni", "&Popuni",
                     "Popuni obrazaca na osnovu podataka iz obračuna (ovim se postojeću podaci brišu)");
  QPushButton* novi = ::orsek::dugme(
      picture1, "cmdNoviIOPPD", "&Novi",
      "Novi obrazac IOPPD (ovo radite samo ako još niste napravili obračun za mjesec a treba Vam obrazac)");
  QPushButton* dodaj = ::orsek::dugme(picture1, "cmdDodaj", "&Dodaj", "Dodaj Penzinere, kiriju ili honorar");
  QPushButton* dodaj97 = ::orsek::dugme(picture1, "btnDodaj97", "Dodaj 97", nullptr);
  QPushButton* m4 =
      ::orsek::dugme(picture1, "cmdM4", "M4", "Pregled i štampa tabela za M4 obrazac - podaci iz IOPPD-a");
  QPushButton* stampa = ::orsek::dugme(picture1, "cmdStampa0", "Stampa", "Stampa obrasca IOPPD");
  QPushButton* snimi = ::orsek::dugme(picture1, "cmdStampa2", "&Snimi",
                                      "Snimanje podataka (za slanje u elektronskom obliku u Poresku Upravu)");
  QPushButton* excel = ::orsek::dugme(picture1, "cmdStampa3", "&Excel", "Snimanje obrasca u Excel");
  NatpisiIzvoz(*excel);
  QPushButton* fajl = ::orsek::dugme(picture1, "cmdFajl", "&CSV", "Snimanje podataka za slanje u CSV ili Excel fajl");
  QPushButton* osnovi = ::orsek::dugme(picture1, "cmdOsnovi", "Šifre Osnova", "Otvori šifarnik osnova isplate");
  QPushButton* izlaz = ::orsek::dugme(picture1, "cmdIzlaz", "&Izlaz", "Zatvori masku i odustani od štampe");
  // The order of this list is the order of the buttons from left to right.
  for (QPushButton* b : {popuni, novi, dodaj, dodaj97, m4, stampa, snimi, excel, fajl, osnovi, izlaz})
    gore->addWidget(b);

  m_grdZagl = new QTableView(this);
  m_grdZagl->setObjectName(QStringLiteral("grdZagl"));
  m_grdZagl->setMaximumHeight(110);
  m_modelZaglavlja = new ModelZaglavljaIOPPD(this, m_kt.pitanja);
  m_modelZaglavlja->postaviLogickaPolja(LogickaPolja(&SqlTabeleIOPDobr));
  m_grdZagl->setModel(m_modelZaglavlja);
  m_grid = new QTableView(this);
  m_grid->setObjectName(QStringLiteral("grid"));
  m_modelRedova = new ModelRedovaIOPPD(this, m_kt.pitanja);
  m_grid->setModel(m_modelRedova);
  // The grid's keys pass through eventFilter before the grid sees them; that is how Escape and
  // Delete get their own meaning there.
  m_grid->installEventFilter(this);
  m_ddRadnik = new ListaDelegat(m_podaci.radnici, u"Radnik", u"Ime", this);
  m_ddOsnovi = new ListaDelegat(m_podaci.osnovi, u"OsnovID", u"Opis", this);
  m_podnozje = new QStandardItemModel(1, 0, this);
  m_podnozjeView = NapraviPodnozje(m_grid, m_podnozje, this);
  m_podnozjeView->setObjectName(QStringLiteral("podnozje"));

  auto* sve = new QVBoxLayout(this);
  sve->addWidget(picture1);
  sve->addWidget(m_grdZagl);
  sve->addWidget(m_grid, 1);
  sve->addWidget(m_podnozjeView);

  // Asked for a cell at the time of the edit, so it follows the current state of the edit switch.
  // The line for a new row lies past the last record and has no stored "izvor"; it is judged with
  // an empty one instead of reading a record that does not exist.
  m_modelRedova->mozeIzmenu = [this](int red, const QString& polje) {
    Recordset& rs = m_podaci.redovi;
    const QString izvor = red < rs.recordCount() ? RecordView(rs, red).value(u"izvor").toString() : QString();
    return IzmenaCelijeDozvoljena(m_izmeneDozvoljene, m_kt.podesavanja.gIoppdDozvoliIzmene, izvor, polje);
  };
  m_modelRedova->predUpisNovog = [this] { return predUpisNovog(); };
  m_modelRedova->posleIzmene = [this](int red, const QString& polje) { posleIzmene(red, polje); };

  connect(popuni, &QPushButton::clicked, this, &frmIOPD::cmdPopuni_Click);
  connect(novi, &QPushButton::clicked, this, &frmIOPD::cmdNoviIOPPD_Click);
  connect(dodaj, &QPushButton::clicked, this, &frmIOPD::cmdDodaj_Click);
  connect(dodaj97, &QPushButton::clicked, this, &frmIOPD::btnDodaj97_Click);
  // The callback is tested at the click, not here, because its owner can set it only after the
  // window is built. Until then the button does nothing.
  connect(m4, &QPushButton::clicked, this, [this] {
    if (otvoriM4) otvoriM4(this);
  });
  connect(osnovi, &QPushButton::clicked, this, &frmIOPD::cmdOsnovi_Click);
  connect(stampa, &QPushButton::clicked, this, [this] { cmdStampa_Click(0); });
  connect(snimi, &QPushButton::clicked, this, [this] { cmdStampa_Click(2); });
  connect(excel, &QPushButton::clicked, this, [this] { cmdStampa_Click(3); });
  connect(fajl, &QPushButton::clicked, this, &frmIOPD::SnimiIOPPDFajl);
  connect(izlaz, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_chkIzmene, &QCheckBox::clicked, this, &frmIOPD::chkIzmene_Click);
  // The signal comes when Enter is pressed in the box or the focus leaves it, not at each digit,
  // so a half-typed year does not reopen the month.
  connect(m_txtGodina, &QLineEdit::editingFinished, this, &frmIOPD::OtvoriIOPPD);
  connect(m_txtMesec, &QLineEdit::editingFinished, this, &frmIOPD::OtvoriIOPPD);
  // A header edited in place is written at once by its model.
  connect(m_grdZagl->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &frmIOPD::pomerenZaglavlje);
  // The selection model belongs to the model set on the grid; a later setModel would bring a new
  // one, and this connection would no longer hear the row changes.
  connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& sada, const QModelIndex& pre) {
            // Leaving the new-row line writes the row, and the rows are read again.
            if (pre.isValid() && pre.row() == m_modelRedova->redNovog() && sada.row() != pre.row() &&
                m_modelRedova->imaNezavrsenRed()) {
              // The reading waits for the event loop, because replacing the rows inside this
              // signal would change the selection while the grid is still moving it. When the
              // write does not succeed the rows are not read, and in both cases pomerenRed is
              // skipped.
              if (m_modelRedova->upisiNoviRed()) QTimer::singleShot(0, this, &frmIOPD::procitajRedove);
              return;
            }
            pomerenRed();
          });
  connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this] { QTimer::singleShot(0, this, &frmIOPD::procitajRedove); });
}
bool frmIOPD::eventFilter(QObject* objekat, QEvent* dogadjaj) {
  if (objekat == m_grid && dogadjaj->type() == QEvent::KeyPress) {
    const auto* e = static_cast<QKeyEvent*>(dogadjaj);
    if (e->key() == Qt::Key_Escape) {
      // The edit in progress is dropped; the rows are not read again.
      QTimer::singleShot(0, this, [this] { m_modelRedova->odbaciNoviRed(); });
      return false;
    }
    if (e->key() == Qt::Key_Delete && m_izmeneDozvoljene) {
      const QModelIndex i = m_grid->currentIndex();
      Recordset& rs = m_podaci.redovi;
      // Rows of the grid and positions in the recordset run in step, so the grid's row number
      // serves as the record's position. The bound leaves out the new-row line, which has no
      // record to delete.
      if (i.isValid() && i.row() < rs.recordCount()) {
        rs.moveTo(i.row());
        if (!rs.deleteCurrent()) prikaziGresku(QStringLiteral("grid"), QString());
        procitajRedove();
      }
      // With edits allowed the key ends here even when there was nothing to delete. With edits off
      // it takes the usual way below.
      return true;
    }
  }
  return QDialog::eventFilter(objekat, dogadjaj);
}

// Neither Enter nor Escape is passed to QDialog, which would press a default button on the one and
// close the window on the other. Leaving therefore takes a press of "Izlaz" itself.
void frmIOPD::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // A cell being edited has had its Enter from the grid.
    if (!UnosCelijeUToku()) focusNextChild();
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    // Escape goes to "Izlaz" unless a row is being edited.
    if (!m_modelRedova->imaNezavrsenRed()) dugme(QStringLiteral("cmdIzlaz"))->setFocus();
    return;
  }
  QDialog::keyPressEvent(e);
}

}  // namespace orsek
