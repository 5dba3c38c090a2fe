/*
 * Shows a modal window for choosing a company and a year. m_izbor is both the grid's model and the
 * keeper of the choice: a row picked in the grid goes to it, and its tekuciRedPromenjen signal
 * comes back to pokaziTekuci, which brings the code box, the Izbor button and the grid into line.
 * Prikaz opens the data, runs the window and copies the outcome into the dialog's own fields,
 * which the caller reads afterwards. The callbacks for a new year, a new user and company data
 * must be set before Prikaz, because the buttons' state is worked out there.
 */
#include "foundation/frmKnj.h"

#include "foundation/ErrorReport.h"
#include "foundation/Paths.h"
#include "foundation/SystemMessage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orsek {

frmKnj::frmKnj(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmKnj"));
  setWindowTitle(QStringLiteral("Izbor korisnika"));

  m_grid = new QTableView(this);
  m_grid->setObjectName(QStringLiteral("grid"));
  m_grid->setModel(&m_izbor);
  m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
  m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_grid->verticalHeader()->hide();
  m_grid->horizontalHeader()->setStretchLastSection(true);

  m_txtKnjigovodstvo = new QLineEdit(this);
  m_txtKnjigovodstvo->setObjectName(QStringLiteral("txtKnjigovodstvo"));
  // The code always names the company selected in the grid, so that the code
  // and the database recorded for it cannot disagree.
  m_txtKnjigovodstvo->setReadOnly(true);
  m_txtGodina = new QLineEdit(this);
  m_txtGodina->setObjectName(QStringLiteral("txtGodina"));
  // Limits the length only; an empty or non-numeric text still reaches IzborKnjige::Izaberi.
  m_txtGodina->setMaxLength(4);
  m_chkSve = new QCheckBox(QStringLiteral("Sve firme"), this);
  m_chkSve->setObjectName(QStringLiteral("chkSve"));

  auto dugme = [this](const QString& natpis, const char* ime) {
    auto* d = new QPushButton(natpis, this);
    d->setObjectName(QLatin1String(ime));
    // Buttons in a QDialog are auto-default, so Enter would press whichever has the focus. With
    // that off, Enter goes to cmdIzbor, the one made default below.
    d->setAutoDefault(false);
    return d;
  };
  m_cmdIzbor = dugme(QStringLiteral("Izbor"), "cmdIzbor");
  m_cmdIzbor->setDefault(true);
  m_cmdOdustani = dugme(QStringLiteral("Odustani"), "cmdOdustani");
  m_cmdGodina = dugme(QStringLiteral("Otvori &Godinu"), "cmdGodina");
  m_cmdNoviKorisnik = dugme(QStringLiteral("&Novi korisnik"), "cmdNoviKorisnik");
  m_cmdPodaciFirme = dugme(QStringLiteral("&Podaci firme"), "cmdPodaciFirme");

  auto* polja = new QGridLayout;
  polja->addWidget(new QLabel(QStringLiteral("Šifra"), this), 0, 0);
  polja->addWidget(m_txtKnjigovodstvo, 0, 1);
  polja->addWidget(new QLabel(QStringLiteral("Godina"), this), 1, 0);
  polja->addWidget(m_txtGodina, 1, 1);
  polja->addWidget(m_chkSve, 2, 0, 1, 2);

  auto* dugmad = new QVBoxLayout;
  for (QPushButton* d : {m_cmdIzbor, m_cmdOdustani, m_cmdGodina, m_cmdNoviKorisnik, m_cmdPodaciFirme})
    dugmad->addWidget(d);
  dugmad->addStretch();

  auto* desno = new QVBoxLayout;
  desno->addLayout(polja);
  desno->addLayout(dugmad);
  auto* glavni = new QHBoxLayout(this);
  glavni->addWidget(m_grid, 1);
  glavni->addLayout(desno);
  resize(640, 400);

  // setModel creates the selection model, so this connection must come after it; setting another
  // model later would leave the connection on the old one. An invalid index becomes -1, meaning no
  // current row.
  connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& tekuci) { m_izbor.postaviTekuciRed(tekuci.isValid() ? tekuci.row() : -1); });
  connect(&m_izbor, &IzborKnjige::tekuciRedPromenjen, this, &frmKnj::pokaziTekuci);
  connect(m_chkSve, &QCheckBox::toggled, this, [this](bool sve) { m_izbor.PrikaziSve(sve); });
  connect(m_cmdIzbor, &QPushButton::clicked, this, &frmKnj::izaberi);
  connect(m_cmdOdustani, &QPushButton::clicked, this, &frmKnj::odustani);
  // The callbacks are tested at the click, so a button whose callback is unset does nothing.
  connect(m_cmdGodina, &QPushButton::clicked, this, [this] {
    if (naOtvoriGodinu) naOtvoriGodinu(*this);
  });
  connect(m_cmdNoviKorisnik, &QPushButton::clicked, this, [this] {
    if (naNoviKorisnik) naNoviKorisnik(*this);
  });
  connect(m_cmdPodaciFirme, &QPushButton::clicked, this, [this] {
    if (naPodaciFirme) naPodaciFirme(*this);
  });
}

frmKnj::~frmKnj() = default;

void frmKnj::Prikaz(const QString& sqlStr, const QVariantList& parametri, const QString& strKnj) {
  if (m_izbor.Otvori(sqlStr, parametri, strKnj)) {
    m_txtGodina->setText(IzborKnjige::pocetnaGodina());
    postaviDugmad();
    // Called directly, so that the code box and the grid match the current row without waiting for
    // a change signal.
    pokaziTekuci(m_izbor.tekuciRed());
    exec();
  } else {
    const Connection& c = m_izbor.konekcija();
    PrijaviGresku(QStringLiteral("frmKnj.Prikaz"), c.lastErrorNumber(), c.lastErrorText(), true, true, &c);
  }
  // Runs whether the opening succeeded or failed, after the error has been read from the
  // connection. The results are copied only after it, so the caller gets the state Zavrsi leaves.
  m_izbor.Zavrsi();
  OK = m_izbor.OK;
  Knjigovodstvo = m_izbor.Knjigovodstvo;
  KonekcijaGod = m_izbor.KonekcijaGod;
  Godina = m_izbor.Godina;
}

// Runs at each Prikaz, so a changed gAdminDugmad or callback counts from the next opening, and
// cmdGodina starts disabled again.
void frmKnj::postaviDugmad() {
  m_cmdGodina->setVisible(gAdminDugmad);
  m_cmdNoviKorisnik->setVisible(gAdminDugmad);
  m_cmdPodaciFirme->setVisible(gAdminDugmad);
  // A new year is offered once a year has been found missing.
  m_cmdGodina->setEnabled(false);
  m_cmdNoviKorisnik->setEnabled(static_cast<bool>(naNoviKorisnik));
  m_cmdPodaciFirme->setEnabled(static_cast<bool>(naPodaciFirme));
}

// Takes -1 for no row: the choice is then disabled and the highlight removed.
void frmKnj::pokaziTekuci(int red) {
  m_txtKnjigovodstvo->setText(m_izbor.sifra());
  m_cmdIzbor->setEnabled(red >= 0);
  if (red < 0) {
    m_grid->selectionModel()->clearSelection();
    return;
  }
  const QModelIndex indeks = m_izbor.index(red, 0);
  // Setting the index fires currentRowChanged, which leads back to m_izbor, so it is done only
  // when the grid differs. Both tests are needed: clearSelection above removes the highlight but
  // keeps the current index, so a row can be current without being selected.
  if (m_grid->selectionModel()->currentIndex().row() != red || !m_grid->selectionModel()->isRowSelected(red)) {
    m_grid->selectionModel()->setCurrentIndex(indeks, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  m_grid->scrollTo(indeks);
}

// Only Izabrano closes the window; the other outcomes leave it open for another try.
void frmKnj::izaberi() {
  const QString godina = m_txtGodina->text().trimmed();
  switch (m_izbor.Izaberi(godina)) {
    case IzborKnjige::Ishod::Izabrano:
      accept();
      break;
    case IzborKnjige::Ishod::GodinaNijeOtvorena:
      showSystemMessage(MessageIcon::None, programTitle(),
                        QStringLiteral("Godina nije otvorena, pritisnite dugme Otvori Godinu za kreiranje nove Baze "
                                       "podataka za godinu ") +
                            godina);
      // This is where the button disabled by postaviDugmad becomes usable, provided a callback is
      // there to open the year.
      m_cmdGodina->setEnabled(static_cast<bool>(naOtvoriGodinu));
      break;
    case IzborKnjige::Ishod::NemaFirme:
      break;
    case IzborKnjige::Ishod::Greska: {
      const Connection& c = m_izbor.konekcija();
      PrijaviGresku(QStringLiteral("frmKnj.Izbor"), c.lastErrorNumber(), c.lastErrorText(), true, true, &c);
      break;
    }
  }
}

void frmKnj::odustani() {
  reject();
}

// Escape and closing the window also arrive here, since QDialog routes them through this virtual
// method, so m_izbor hears of each cancelling. It is told before the base call ends exec() and
// Prikaz reads the results.
void frmKnj::reject() {
  m_izbor.Odustani();
  QDialog::reject();
}

}  // namespace orsek
