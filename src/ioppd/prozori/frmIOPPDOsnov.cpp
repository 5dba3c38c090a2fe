/*
 * Dialog for viewing and editing the payment bases, with export, import and the creation of their
 * links to the contributions table. Prikaz chooses the recordset, either the caller's or the
 * dialog's own m_vlastiti, and m_rs0 points to it from then on. postaviDozvole binds it to the
 * grid and must run again whenever the edit permission changes or the data is reopened. The grid
 * shows the data through a proxy, so row numbers pass through tekuciRed before they are used on
 * the recordset.
 */
#include "ioppd/prozori/frmIOPPDOsnov.h"
#include "foundation/FormatPrograma.h"

#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Money.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/SqlTipovi.h"
#include "ioppd/OsnoviIsplate.h"
#include "ioppd/TabeleIOPPD.h"
#include "ioppd/UpitiIOPPD.h"
#include "presentation/grid/TabelaModel.h"
#include "presentation/grid/TabelaProxy.h"
#include "recap/DoprinosiZaOsnovIsplate.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace orsek {
namespace {

const QString kNaslov = QStringLiteral("Ioppd");

/// The grid's columns: field and caption, in the order shown.
struct Kolona {
  const char* polje;
  const char* naslov;
  // True for fields stored as fractions, which are then drawn by ProcenatDelegat.
  bool procenat;
};
// Serves twice: otvori requests exactly these fields, and postaviDozvole uses the position here as
// the column's place.
const Kolona kKolone[] = {
    {"OsnovID", "Šifra Osnova", false},
    {"KontirId", "Knjiženje", false},
    {"Opis", "Opis", false},
    {"Osnovica", "Osnovica", true},
    {"Porez", "Porez", true},
    {"PIO", "PIO", true},
    {"Zdravstvo", "Zdravstvo", true},
    {"Nezaposleni", "Nezaposleni", true},
    {"PIO_posl", "Poslodavac Pio", true},
    {"Zdravstvo_posl", "Poslodavac Zdravstvo", true},
    {"Nezaposleni_posl", "Poslodavac Nezaposleni", true},
    {"FondRada", "Fond Rada", true},
    {"Prirez", "Prirez", true},
    {"Skaliran", "Skaliran", false},
};

/// Shows a fraction as a percentage ("15,00 %"); the value edited stays the fraction.
class ProcenatDelegat : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Only the drawn text is multiplied: 0.2 is shown as "20,00 %" while the cell keeps 0.2. A value
  // that cannot be read as an amount is drawn in the default way.
  QString displayText(const QVariant& v, const QLocale& locale) const override {
    const std::optional<Money> m = Money::fromVariant(v);
    if (!m) return QStyledItemDelegate::displayText(v, locale);
    return FormatPrograma::iznos(*m * 100) + QStringLiteral(" %");
  }
};

}  // namespace

// Builds the widgets and connections only; no data is opened before Prikaz. The widgets and models
// have Qt parents, which delete them.
frmIOPPDOsnov::frmIOPPDOsnov(Connection& konekcija, PitanjaKorisniku& pitanja, QWidget* parent)
    : QDialog(parent), m_konekcija(konekcija), m_pitanja(pitanja), m_putanja(PutanjaOsnovaIsplate()) {
  setObjectName(QStringLiteral("frmIOPPDOsnov"));
  setWindowTitle(QStringLiteral("Osnovi za obračun"));
  auto* picture1 = new QWidget(this);
  picture1->setObjectName(QStringLiteral("Picture1"));
  auto* gore = new QHBoxLayout(picture1);
  m_chkIzmene = new QCheckBox(QStringLiteral("Dozvoli izmene"), picture1);
  m_chkIzmene->setObjectName(QStringLiteral("chkIzmene"));
  m_cmdExport = new QPushButton(QStringLiteral("Export"), picture1);
  m_cmdExport->setObjectName(QStringLiteral("cmdExport"));
  m_cmdImport = new QPushButton(QStringLiteral("Import"), picture1);
  m_cmdImport->setObjectName(QStringLiteral("cmdImport"));
  m_cmdPrepisUDopr = new QPushButton(QStringLiteral("Kreiraj Doprinose"), picture1);
  m_cmdPrepisUDopr->setObjectName(QStringLiteral("cmdPrepisUDopr"));
  m_cmdPrepisUDopr->setToolTip(QStringLiteral("Kreiraj vezu u tabeli Doprinosa za izabranu šifru osnova"));
  m_cmdIzlaz = new QPushButton(QStringLiteral("&Izlaz"), picture1);
  m_cmdIzlaz->setObjectName(QStringLiteral("cmdIzlaz"));
  m_cmdIzlaz->setToolTip(QStringLiteral("Zatvori masku i odustani od štampe"));
  // Push buttons in a dialog are auto-default, so without this Enter could choose this one and
  // close the window.
  m_cmdIzlaz->setAutoDefault(false);
  gore->addWidget(m_chkIzmene);
  gore->addStretch();
  for (QPushButton* b : {m_cmdExport, m_cmdImport, m_cmdPrepisUDopr, m_cmdIzlaz}) gore->addWidget(b);

  m_grid = new QTableView(this);
  m_grid->setObjectName(QStringLiteral("grid"));
  m_model = new TabelaModel(this, m_pitanja);
  m_model->postaviLogickaPolja(LogickaPolja(&SqlTabeleIOPPDOsnov));
  m_proxy = new TabelaProxy(this);
  m_proxy->setSourceModel(m_model);
  m_grid->setModel(m_proxy);
  // A view does not own a column delegate; the grid is its parent, so it is freed with the grid.
  // One instance serves all percentage columns.
  m_procenat = new ProcenatDelegat(m_grid);
  auto* sve = new QVBoxLayout(this);
  sve->addWidget(picture1);
  sve->addWidget(m_grid, 1);

  connect(m_chkIzmene, &QCheckBox::toggled, this, [this](bool izmene) {
    postaviDozvole(izmene);
    if (izmene) m_grid->setFocus();
  });
  connect(m_cmdExport, &QPushButton::clicked, this, &frmIOPPDOsnov::izvoz);
  connect(m_cmdImport, &QPushButton::clicked, this, &frmIOPPDOsnov::uvoz);
  connect(m_cmdPrepisUDopr, &QPushButton::clicked, this, &frmIOPPDOsnov::kreirajDoprinose);
  connect(m_cmdIzlaz, &QPushButton::clicked, this, &QDialog::reject);
  // Must follow setModel, which gives the view a new selection model.
  connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &frmIOPPDOsnov::pomeren);
}

// The model is a child object and is deleted only after the dialog's members, so it must first let
// go of the recordset, which may be m_vlastiti.
frmIOPPDOsnov::~frmIOPPDOsnov() {
  m_model->postaviRecordset(nullptr);
}

// Opens or reopens the dialog's own recordset with the fields of kKolone. A failure is reported
// here, so callers need no message of their own.
bool frmIOPPDOsnov::otvori() {
  QStringList polja;
  for (const Kolona& k : kKolone) polja << QLatin1String(k.polje);
  if (OtvoriOsnoveZaIzmenu(m_konekcija, polja, m_vlastiti)) return true;
  m_pitanja.prijavi(greskaBaze(QStringLiteral("frmIOPPDOsnov"), m_konekcija));
  return false;
}

// With a null recordset the dialog opens its own; if that fails, no window appears. A recordset
// passed in stays the caller's and must outlive the dialog's use of it.
void frmIOPPDOsnov::Prikaz(Recordset* prsIopdOsnov, int tekucaGodina) {
  if (prsIopdOsnov == nullptr && !otvori()) return;
  m_rs0 = prsIopdOsnov != nullptr ? prsIopdOsnov : &m_vlastiti;
  m_rs0->moveFirst();
  // From 2022 on, a first record whose Skaliran is false causes the bases to be marked in the
  // database; 2021, an empty table or a null value skips this. Only the dialog's own recordset is
  // then read again.
  if (tekucaGodina >= 2022 && !m_rs0->eof() && !m_rs0->isNull(u"Skaliran") && !m_rs0->value(u"Skaliran").toBool()) {
    if (OznaciSkaliraneOsnove(m_konekcija) && prsIopdOsnov == nullptr) otvori();
  }
  m_chkIzmene->setChecked(false);
  // Needed even after setChecked, which emits toggled only when the state changes; on first
  // showing, this call is what binds the grid.
  postaviDozvole(false);
  setWindowState(windowState() | Qt::WindowMaximized);
  exec();
}

// Binds m_rs0 with or without edit rights, then restores captions, column order and percentage
// display. The cursor goes to the first row.
void frmIOPPDOsnov::postaviDozvole(bool izmene) {
  m_model->postaviRecordset(m_rs0, DozvoleTabele{izmene, izmene, izmene});
  for (int i = 0; i < m_model->columnCount(); ++i) {
    const QString polje = m_model->polje(i);
    for (const Kolona& k : kKolone) {
      if (polje.compare(QLatin1String(k.polje), Qt::CaseInsensitive) != 0) continue;
      m_model->setHeaderData(i, Qt::Horizontal, QString::fromUtf8(k.naslov));
      // A recordset of the caller keeps the table's order: show the editor's.
      const int mesto = static_cast<int>(&k - kKolone);
      QHeaderView* h = m_grid->horizontalHeader();
      // The place is the entry's index in kKolone, so Opis goes to 2. The bound keeps the target
      // inside the header when the recordset has fewer columns than the list.
      if (h->visualIndex(i) != mesto && mesto < m_model->columnCount()) h->moveSection(h->visualIndex(i), mesto);
      // Null restores the default drawing, in case a percentage delegate was set on this column
      // before.
      m_grid->setItemDelegateForColumn(i, k.procenat ? m_procenat : nullptr);
    }
  }
  if (m_model->rowCount() > 0) m_grid->setCurrentIndex(m_proxy->index(0, 0));
  pomeren();
}

// Gives the recordset's row for the grid's current one, or -1 when none is current or the cursor
// is on the line for a new row, which lies past the last record.
int frmIOPPDOsnov::tekuciRed() const {
  const QModelIndex i = m_grid->currentIndex();
  if (!i.isValid()) return -1;
  const int red = m_proxy->mapToSource(i).row();
  return red < m_rs0->recordCount() ? red : -1;
}

// Links can be created only for a basis whose KontirId is blank; spaces count as blank. Without a
// current record the button keeps its state.
void frmIOPPDOsnov::pomeren() {
  const int red = tekuciRed();
  if (red < 0) return;
  m_cmdPrepisUDopr->setEnabled(RecordView(*m_rs0, red).value(u"KontirId").toString().trimmed().isEmpty());
}

void frmIOPPDOsnov::izvoz() {
  QString greska;
  if (!IzvozOsnovaIsplate(m_konekcija, m_putanja, m_pitanja, greska))
    m_pitanja.pitaj(QStringLiteral("Izvoz šifarnika osnova isplate nije uspeo: ") + greska, vbExclamation,
                    QStringLiteral("Izvoz Šifarnika osnova isplate"), QString());
}

void frmIOPPDOsnov::uvoz() {
  QString greska;
  // On failure the grid is left as it was, with the reason shown to the user.
  if (!UvozOsnovaIsplate(m_konekcija, m_putanja, greska)) {
    m_pitanja.pitaj(QStringLiteral("Uvoz šifarnika osnova isplate nije uspeo: ") + greska, vbExclamation,
                    QStringLiteral("Uvoz Šifarnika osnova isplate"), QString());
    return;
  }
  // The imported bases are shown at once.
  if (m_rs0 == &m_vlastiti) otvori();
  // Binds again under the present state of the check box, so an import does not switch editing on
  // or off.
  postaviDozvole(m_chkIzmene->isChecked());
}

// Links the current basis to the contributions after the user agrees. Basis 1 gets its KontirId
// written directly, while the others go through DoprinosiZaOsnovIsplate; if that returns false, no
// closing message is shown.
void frmIOPPDOsnov::kreirajDoprinose() {
  const int red = tekuciRed();
  if (red < 0) return;
  if (m_pitanja.pitaj(QStringLiteral("Formiranje veze u tabeli doprinosa za rekapitulaciju i virmane"),
                      vbYesNo + vbQuestion, kNaslov, QString()) != vbYes)
    return;
  // The recordset has a position of its own, separate from the grid's cursor, so it must be moved
  // before a field is read or written.
  m_rs0->moveTo(red);
  const int osnov = m_rs0->integer(u"OsnovID");
  if (osnov == 1) {
    // Ordinary pay belongs to the municipality's own group.
    m_rs0->setValue(u"KontirId", PrvaOpstinaDoprinosa(m_konekcija));
    if (!m_rs0->update()) m_pitanja.prijavi(greskaBaze(QStringLiteral("frmIOPPDOsnov"), m_konekcija));
  } else {
    if (!DoprinosiZaOsnovIsplate(m_konekcija, osnov, m_pitanja)) return;
    if (m_rs0 == &m_vlastiti) {
      // The links were made through the connection and not through m_rs0, so the dialog's own
      // recordset is opened again to show them.
      otvori();
      postaviDozvole(m_chkIzmene->isChecked());
    }
    m_pitanja.pitaj(QStringLiteral("Završeno "), vbInformation, kNaslov, QString());
  }
  m_model->osvezi();
  // Sets the button anew, since KontirId may have just been filled or the cursor moved to the
  // first row.
  pomeren();
}

}  // namespace orsek
