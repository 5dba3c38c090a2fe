/*
 * Shows one of three views of the yearly cards in a grid with totals in a footer, and copies the
 * runs into the cards. A button click reaches cmdKarton_Click(), which releases the open rows and
 * then either copies or calls prikazi(). That method opens the rows and their totals, binds the
 * rows to the model and fills the footer by column heading. The model works on m_rs through a
 * pointer, so it is detached before the record set is closed.
 */
#include "annual/prozori/frmKarton.h"
#include "foundation/FormatPrograma.h"

#include "annual/prozori/PodnozjeGrida.h"
#include "calculation/StanjeObracuna.h"
#include "dialogs/RedosledPolja.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Poruka.h"
#include "presentation/grid/TabelaModel.h"
#include "presentation/grid/clsGrid.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orsek {

frmKarton::frmKarton(Connection& konekcija, QWidget* parent, PitanjaKorisniku& pitanja)
    : QDialog(parent), m_konekcija(konekcija), m_pitanja(pitanja) {
  setObjectName(QStringLiteral("frmKarton"));
  setWindowTitle(QStringLiteral("Kartoni Radnika - evidencija"));
  // The print is a function object that a caller can replace; the default one makes a grid helper
  // for the single call.
  stampaTabele = [this](QTableView& grid, const QString& naslov) {
    clsGrid pomoc(nullptr, m_pitanja);
    pomoc.gStampaGrida(grid, naslov, true, 0, QString());
  };
  auto* picture1 = new QWidget(this);
  picture1->setObjectName(QStringLiteral("Picture1"));
  auto* gore = new QGridLayout(picture1);
  QFont podebljan = font();
  podebljan.setBold(true);
  podebljan.setPointSizeF(9.75);
  gore->addWidget(new QLabel(QStringLiteral("Godina:"), picture1), 0, 0);
  // The cards are kept by the runs' accrual year: the current run's year
  // is the one the user looks for; the calendar year before any run.
  const QString godina =
      gTekuci.gTekucaGodina.isEmpty() ? QString::number(QDate::currentDate().year()) : gTekuci.gTekucaGodina;
  m_txtGod = new QLineEdit(godina, picture1);
  m_txtGod->setObjectName(QStringLiteral("txtGod"));
  m_txtGod->setFont(podebljan);
  gore->addWidget(m_txtGod, 0, 1);
  gore->addWidget(new QLabel(QStringLiteral("Radnik:"), picture1), 1, 0);
  m_txtRadnik = new QLineEdit(picture1);
  m_txtRadnik->setObjectName(QStringLiteral("txtRadnik"));
  m_txtRadnik->setFont(podebljan);
  gore->addWidget(m_txtRadnik, 1, 1);
  struct Dugme {
    const char* ime;
    const char* natpis;
    const char* savet;
    int red, kolona;
  };
  // The object names are the keys by which dugme() finds the buttons, and the digit after
  // cmdKarton is the index passed to cmdKarton_Click(). The two numbers are the row and column in
  // the layout, and a null hint leaves the button without a tooltip.
  const Dugme dugmad[] = {
      {"cmdKarton0", "&Kartoni", "Kartoni svih radnika za izabranu godinu", 0, 2},
      {"cmdKarton1", "&Karton radnika", "Karton jednog radnika", 0, 3},
      {"cmdKarton2", "&M4", "Pregled podataka za M4 obrazac za sve radnike", 0, 4},
      {"cmdKarton3", "Prepis", "Prepis podataka iz obračuna u karton radnika", 1, 2},
      {"cmdStampa", "&Stampa", "Stampa tabele", 0, 5},
      {"cmdIzlaz", "&Izlaz", nullptr, 1, 5},
  };
  for (const Dugme& d : dugmad) {
    auto* b = new QPushButton(QString::fromUtf8(d.natpis), picture1);
    b->setObjectName(QString::fromLatin1(d.ime));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a text box would
    // then press one of them.
    b->setAutoDefault(false);
    if (d.savet != nullptr) b->setToolTip(QString::fromUtf8(d.savet));
    gore->addWidget(b, d.red, d.kolona);
  }
  gore->setColumnStretch(6, 1);
  // Tab goes along the rows: the year with the buttons beside it, then the
  // employee with his.
  TabRedom({m_txtGod, dugme(QStringLiteral("cmdKarton0")), dugme(QStringLiteral("cmdKarton1")),
            dugme(QStringLiteral("cmdKarton2")), dugme(QStringLiteral("cmdStampa")), m_txtRadnik,
            dugme(QStringLiteral("cmdKarton3")), dugme(QStringLiteral("cmdIzlaz"))});
  for (int i = 0; i < 4; ++i)
    connect(dugme(QStringLiteral("cmdKarton%1").arg(i)), &QPushButton::clicked, this,
            [this, i] { cmdKarton_Click(i); });
  connect(dugme(QStringLiteral("cmdStampa")), &QPushButton::clicked, this, [this] { cmdStampa_Click(); });
  connect(dugme(QStringLiteral("cmdIzlaz")), &QPushButton::clicked, this, &QDialog::reject);

  m_grid = new QTableView(this);
  m_grid->setObjectName(QStringLiteral("grid"));
  m_model = new TabelaModel(this, m_pitanja);
  m_grid->setModel(m_model);
  // Grid and footer stay hidden until prikazi() has opened a view.
  m_grid->hide();
  m_podnozje = new PodnozjeGrida(m_grid, this);
  m_podnozje->hide();
  auto* sve = new QVBoxLayout(this);
  sve->addWidget(picture1);
  sve->addWidget(m_grid, 1);
  sve->addWidget(m_podnozje);
  // Without a grid the empty space goes below the controls, not around them.
  sve->addStretch();
  // Its own size, wide enough for the controls and a year of cards.
  resize(760, 520);
  // An older table gets the sick-leave columns and its employee column's name.
  if (!DopuniKarton(m_konekcija)) m_konekcija.clearErrors();
}

frmKarton::~frmKarton() {
  // The model is a child of the dialog and is deleted after the members, so it would outlive m_rs
  // and keep pointing at it.
  m_model->postaviRecordset(nullptr);
  m_rs.close();
}

QPushButton* frmKarton::dugme(const QString& ime) const {
  return findChild<QPushButton*>(ime);
}

// Looks for the heading the grid shows, not the field name, and takes the first match; an unknown
// heading gives an empty string.
QString frmKarton::podnozje(const QString& kolona) const {
  for (int c = 0; c < m_model->columnCount(); ++c)
    if (m_model->headerData(c, Qt::Horizontal).toString() == kolona) return m_podnozje->tekst(c);
  return {};
}

void frmKarton::cmdKarton_Click(int indeks) {
  // The employee the user stands on is the one "Karton radnika" shows.
  if (m_rs.isOpen()) {
    // The row has to be read before the record set is closed below. A code typed by the user wins,
    // because the box is filled just when it is empty, and the row is checked against the record
    // count first.
    const QModelIndex tekuci = m_grid->currentIndex();
    if (m_txtRadnik->text().isEmpty() && tekuci.isValid() && tekuci.row() < m_rs.recordCount() &&
        m_rs.hasField(u"Radnik"))
      m_txtRadnik->setText(RecordView(m_rs, tekuci.row()).value(u"Radnik").toString().trimmed());
    m_model->postaviRecordset(nullptr);
    m_rs.close();
  }
  // The rows were closed above whatever the user answers to the copy's question, so the former
  // view is opened again after a refusal or a failure too.
  if (indeks == 3) {
    prepis();
    // The view shown before the copy comes back with the copied cards.
    if (m_pogled) prikazi(*m_pogled);
    return;
  }
  // The cast relies on indices 0 to 2 being the values of PogledKartona.
  prikazi(static_cast<PogledKartona>(indeks));
}

void frmKarton::prikazi(PogledKartona pogled) {
  const QString godina = m_txtGod->text(), radnik = m_txtRadnik->text();
  QString naslov;
  if (pogled == PogledKartona::KartonRadnika) {
    if (radnik.isEmpty()) {
      m_pitanja.pitaj(QStringLiteral("Morate uneti sifru radnika za koga Vam treba karton"), vbOKOnly);
      m_txtRadnik->setFocus();
      return;
    }
  }
  const UpitKartona u = UpitPogledaKartona(pogled, godina, radnik);
  // The totals live in a record set of their own, needed just until the footer is filled.
  Recordset zbir;
  // The message takes the error's number and text from the connection, so it has to be built
  // before clearErrors().
  const auto greska = [this] {
    m_pitanja.pitaj(QStringLiteral("Greska kod selektovanja podataka za izvestaj.\n") +
                        QString::number(m_konekcija.lastErrorNumber()) + u' ' + m_konekcija.lastErrorText(),
                    vbOKOnly);
    m_konekcija.clearErrors();
    m_grid->hide();
    m_podnozje->hide();
  };
  // Both queries take the same parameters, so the totals cover the same year and employee as the
  // rows. If the first one fails, the second is not run.
  if (!m_rs.open(m_konekcija, u.sql, u.parametri) || !zbir.open(m_konekcija, u.zbirovi, u.parametri)) {
    greska();
    return;
  }
  DozvoleTabele dozvole;
  switch (pogled) {
    case PogledKartona::Kartoni:
      m_naslov = QStringLiteral("Kartoni svih radnika za %1 godinu").arg(godina);
      break;
    case PogledKartona::M4:
      m_naslov = QStringLiteral("M4 za sve radnike za %1 godinu").arg(godina);
      break;
    case PogledKartona::KartonRadnika: {
      Recordset r;
      if (!OtvoriImeRadnika(m_konekcija, radnik, r)) {
        greska();
        return;
      }
      if (m_rs.recordCount() > 0 && !r.eof())
        m_naslov = QStringLiteral("Karton radnika %1 %2 za %3 godinu")
                       .arg(r.text(u"Prezime").trimmed(), r.text(u"Ime").trimmed(), godina);
      // One employee's card is the view that can be edited: it names the table and the three key
      // fields for saving, and asks for all three permissions. The other two views keep the
      // defaults of DozvoleTabele.
      m_rs.setUpdateTarget(QStringLiteral("Karton"),
                           {QStringLiteral("Radnik"), QStringLiteral("god"), QStringLiteral("mes")});
      dozvole = {true, true, true};
      break;
    }
  }
  // Remembered after the queries have succeeded, so a view that failed to open does not replace
  // the one shown again after a copy.
  m_pogled = pogled;
  m_model->postaviRecordset(&m_rs, dozvole);
  // The footer loop and podnozje() compare these headings, so they are set before any total is
  // placed.
  for (int c = 0; c < m_model->columnCount(); ++c)
    m_model->setHeaderData(c, Qt::Horizontal, NaslovKoloneKartona(m_rs.fieldName(c)));
  GridRasiriKolone(*m_grid);
  m_grid->setToolTip(m_naslov);
  m_grid->show();
  m_podnozje->show();
  // Comes after the columns were widened, since the footer copies the widths as they are at this
  // moment.
  m_podnozje->obrisi();
  const auto& kolone = KoloneZbirovaKartona();
  for (int c = 0; c < m_model->columnCount(); ++c) {
    const QString naslovKolone = m_model->headerData(c, Qt::Horizontal).toString();
    // Value i of the totals row belongs to name i of the list, and the heading decides the grid
    // column. If the heading of grid column 5 equals name 2, value 2 goes under column 5. A null
    // total, or a totals query without a row, leaves the footer empty there.
    for (std::size_t i = 0; i < kolone.size(); ++i) {
      if (naslovKolone != QLatin1String(kolone[i]) || zbir.eof() || zbir.value(static_cast<int>(i)).isNull()) continue;
      m_podnozje->postavi(c,
                          FormatPrograma::iznos(Money::fromVariant(zbir.value(static_cast<int>(i))).value_or(Money())));
    }
  }
  m_grid->setFocus();
}

// Any answer but yes ends the copy before the data is touched. A failure is reported first and
// cleared from the connection afterwards, because the report is made from the outcome's error and
// text.
void frmKarton::prepis() {
  if (m_pitanja.pitaj(QStringLiteral("Prepis podataka iz obracuna u kartone radnika"), vbYesNo,
                      QStringLiteral("Podaci za M4"), QString()) != vbYes)
    return;
  const IshodPrepisa ishod = PrepisUKarton(m_konekcija);
  if (!ishod.uspeh) {
    m_pitanja.prijavi(greskaPostupka(QStringLiteral("PrepisUKarton"), ishod.greska, ishod.opis));
    m_konekcija.clearErrors();
    return;
  }
  m_pitanja.pitaj(QStringLiteral("Zavrsen prepis podataka"), vbOKOnly);
}

// The caption is the one prikazi() composed for the view.
void frmKarton::cmdStampa_Click() {
  stampaTabele(*m_grid, m_naslov);
}

}  // namespace orsek
