/*
 * Lets the user pick a company and a year, keeping a grid, a code box and a list of years in step
 * with one current row held by m_izbor. A row picked in the grid is passed to m_izbor, whose
 * tekuciRedPromenjen signal leads to pokaziTekuci; a typed code is looked up through NadjiSifru.
 * Izbor asks m_izbor to confirm the year in its box and closes the window only on success. Prikaz
 * brackets all this: Otvori before exec, Zavrsi after it, then the outcome is copied into the
 * public fields.
 */
#include "dialogs/frmKnj.h"

#include "foundation/ErrorReport.h"
#include "foundation/Paths.h"
#include "foundation/SystemMessage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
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

  // A typed code finds the first company whose code begins with it; only a
  // company found can be confirmed, so the code and its database agree. A
  // code that no company has can become a new client.
  m_txtKnjigovodstvo = new QLineEdit(this);
  m_txtKnjigovodstvo->setObjectName(QStringLiteral("txtKnjigovodstvo"));
  m_txtKnjigovodstvo->setMaxLength(20);
  m_txtKnjigovodstvo->setToolTip(QStringLiteral("Šifra knjigovodstva (komitenta) za koga otvarate bazu podataka"));
  m_txtGodina = new QLineEdit(this);
  m_txtGodina->setObjectName(QStringLiteral("txtGodina"));
  m_txtGodina->setMaxLength(4);
  m_txtGodina->setToolTip(QStringLiteral("Godina u kojoj se radi"));
  m_txtGodina->installEventFilter(this);
  m_txtFilter = new QLineEdit(this);
  m_txtFilter->setObjectName(QStringLiteral("txtFilter"));
  m_txtFilter->setToolTip(QStringLiteral("Unesite deo naziva firme za filtriranje korisnika"));
  m_lstGodine = new QListWidget(this);
  m_lstGodine->setObjectName(QStringLiteral("lstGodine"));
  m_lstGodine->setToolTip(QStringLiteral("Lista otvorenih godina za trenutno aktivnog korisnika"));
  m_chkSve = new QCheckBox(QStringLiteral("Sve firme"), this);
  m_chkSve->setObjectName(QStringLiteral("chkSve"));

  auto dugme = [this](const QString& natpis, const char* ime) {
    auto* d = new QPushButton(natpis, this);
    d->setObjectName(QLatin1String(ime));
    // With auto-default off, a focused button does not take Enter away from Izbor, the one default
    // button.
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
  polja->addWidget(m_lstGodine, 3, 0, 1, 2);

  auto* dugmad = new QVBoxLayout;
  for (QPushButton* d : {m_cmdIzbor, m_cmdOdustani, m_cmdGodina, m_cmdNoviKorisnik, m_cmdPodaciFirme})
    dugmad->addWidget(d);
  dugmad->addStretch();

  auto* desno = new QVBoxLayout;
  desno->addLayout(polja);
  desno->addLayout(dugmad);
  auto* levo = new QVBoxLayout;
  levo->addWidget(m_txtFilter);
  levo->addWidget(m_grid, 1);
  auto* glavni = new QHBoxLayout(this);
  glavni->addLayout(levo, 1);
  glavni->addLayout(desno);
  resize(640, 400);

  // The grid gets this selection model from setModel, so the connection must follow that call. An
  // invalid index, meaning no current row, is passed on as -1.
  connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& tekuci) { m_izbor.postaviTekuciRed(tekuci.isValid() ? tekuci.row() : -1); });
  connect(&m_izbor, &IzborKnjige::tekuciRedPromenjen, this, &frmKnj::pokaziTekuci);
  connect(m_chkSve, &QCheckBox::toggled, this, [this](bool sve) {
    m_txtFilter->clear();
    m_izbor.PrikaziSve(sve);
  });
  connect(m_txtFilter, &QLineEdit::textEdited, this, [this](const QString& tekst) { m_izbor.PostaviFilter(tekst); });
  // textEdited fires for the user's typing but not for setText, so a code that pokaziTekuci writes
  // into the box does not start another search.
  connect(m_txtKnjigovodstvo, &QLineEdit::textEdited, this, &frmKnj::kucanjeSifre);
  connect(m_txtKnjigovodstvo, &QLineEdit::editingFinished, this,
          [this] { m_txtKnjigovodstvo->setText(m_txtKnjigovodstvo->text().toUpper()); });
  connect(m_lstGodine, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* stavka) { m_txtGodina->setText(stavka->text()); });
  connect(m_cmdIzbor, &QPushButton::clicked, this, &frmKnj::izaberi);
  connect(m_cmdOdustani, &QPushButton::clicked, this, &frmKnj::odustani);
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
    // Called directly, so the display does not depend on Otvori having signalled a row change. It
    // overwrites the code box, which is why an unknown strKnj is put there only afterwards.
    pokaziTekuci(m_izbor.tekuciRed());
    // A code asked for that no company has stays in the box, as a new client's.
    if (!strKnj.isEmpty() && !m_izbor.NadjiSifru(strKnj)) m_txtKnjigovodstvo->setText(strKnj);
    stanjeNadjene(m_izbor.tekuciRed() >= 0);
    exec();
  } else {
    const Connection& c = m_izbor.konekcija();
    PrijaviGresku(QStringLiteral("frmKnj.Prikaz"), c.lastErrorNumber(), c.lastErrorText(), true, true, &c);
  }
  // Runs after a failed Otvori too, but only once the error details have been read from the
  // connection. The public fields are then filled on both paths.
  m_izbor.Zavrsi();
  OK = m_izbor.OK;
  Knjigovodstvo = m_izbor.Knjigovodstvo;
  KonekcijaGod = m_izbor.KonekcijaGod;
  Godina = m_izbor.Godina;
}

QString frmKnj::sifraKnjige() const {
  return m_txtKnjigovodstvo->text().trimmed().toUpper();
}

QString frmKnj::godinaKnjige() const {
  return m_txtGodina->text().trimmed();
}

void frmKnj::PosleIzmene(const QString& sifra) {
  // The list is read again before the search, so that a company just added can be found in it.
  m_izbor.Osvezi(sifra);
  const bool nadjena = m_izbor.NadjiSifru(sifra);
  if (!nadjena) m_txtKnjigovodstvo->setText(sifra);
  stanjeNadjene(nadjena);
}

void frmKnj::Izaberi() {
  izaberi();
}

// Searches at each edit. m_kucanje keeps pokaziTekuci from replacing the text meanwhile: if "1"
// finds company "1005", the box must still hold "1" for the next keystroke, although the grid
// moves to that row. An emptied box starts no search and leaves the row and the buttons as they
// were.
void frmKnj::kucanjeSifre(const QString& tekst) {
  if (tekst.isEmpty()) return;
  m_kucanje = true;
  const bool nadjena = m_izbor.NadjiSifru(tekst);
  m_kucanje = false;
  stanjeNadjene(nadjena);
}

// Splits the buttons by whether the code belongs to a company: Izbor and the company details need
// one, a new client needs a code without one. The last two also need their hook.
void frmKnj::stanjeNadjene(bool nadjena) {
  m_cmdIzbor->setEnabled(nadjena);
  m_cmdNoviKorisnik->setEnabled(!nadjena && static_cast<bool>(naNoviKorisnik));
  m_cmdPodaciFirme->setEnabled(nadjena && static_cast<bool>(naPodaciFirme));
  if (nadjena)
    PrikazGodina();
  else
    m_lstGodine->clear();
}

void frmKnj::PrikazGodina() {
  // Cleared before the query, so a failed read does not leave another company's years on show.
  m_lstGodine->clear();
  QStringList godine;
  if (!m_izbor.GodineTekuce(godine)) {
    const Connection& c = m_izbor.konekcija();
    PrijaviGresku(QStringLiteral("frmKnj.PrikazGodina"), c.lastErrorNumber(), c.lastErrorText(), true, true, &c);
    return;
  }
  m_lstGodine->addItems(godine);
}

// Steps the year with the arrow keys: from "2025", Down gives 2026 and Up gives 2024. Text that is
// not a number stays as it is, but the key is consumed all the same.
bool frmKnj::eventFilter(QObject* objekat, QEvent* dogadjaj) {
  if (objekat == m_txtGodina && dogadjaj->type() == QEvent::KeyPress) {
    const int taster = static_cast<QKeyEvent*>(dogadjaj)->key();
    if (taster == Qt::Key_Up || taster == Qt::Key_Down) {
      bool broj = false;
      const int godina = m_txtGodina->text().trimmed().toInt(&broj);
      if (broj) m_txtGodina->setText(QString::number(godina + (taster == Qt::Key_Down ? 1 : -1)));
      return true;
    }
  }
  return QDialog::eventFilter(objekat, dogadjaj);
}

void frmKnj::postaviDugmad() {
  m_cmdGodina->setVisible(gAdminDugmad);
  m_cmdNoviKorisnik->setVisible(gAdminDugmad);
  m_cmdPodaciFirme->setVisible(gAdminDugmad);
  // A new year is offered once a year has been found missing.
  m_cmdGodina->setEnabled(false);
  m_cmdNoviKorisnik->setEnabled(static_cast<bool>(naNoviKorisnik));
  m_cmdPodaciFirme->setEnabled(static_cast<bool>(naPodaciFirme));
}

void frmKnj::pokaziTekuci(int red) {
  if (!m_kucanje) m_txtKnjigovodstvo->setText(m_izbor.sifra());
  // During typing kucanjeSifre makes this call itself once the search is done, so the years are
  // not read twice.
  if (!m_kucanje) stanjeNadjene(red >= 0);
  if (red < 0) {
    m_grid->selectionModel()->clearSelection();
    return;
  }
  const QModelIndex indeks = m_izbor.index(red, 0);
  // Skips the selection when the grid already shows this row, as after a click in it. The row
  // number alone is not enough: clearSelection above removes the highlight but keeps the current
  // index, so returning to the same row must select it again.
  if (m_grid->selectionModel()->currentIndex().row() != red || !m_grid->selectionModel()->isRowSelected(red)) {
    m_grid->selectionModel()->setCurrentIndex(indeks, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  m_grid->scrollTo(indeks);
}

// Confirms the current row of m_izbor, not the text in the code box. Only Izabrano closes the
// window; after the other outcomes it stays open, so the user can change the year or the company
// and try again.
void frmKnj::izaberi() {
  const QString godina = m_txtGodina->text().trimmed();
  switch (m_izbor.Izaberi(godina)) {
    case IzborKnjige::Ishod::Izabrano:
      accept();
      break;
    case IzborKnjige::Ishod::GodinaNedovrsena:
      showSystemMessage(MessageIcon::Exclamation, programTitle(), m_izbor.razlog());
      PrikazGodina();
      break;
    case IzborKnjige::Ishod::GodinaNijeOtvorena:
      showSystemMessage(MessageIcon::None, programTitle(),
                        QStringLiteral("Godina nije otvorena, pritisnite dugme Otvori Godinu za kreiranje nove Baze "
                                       "podataka za godinu ") +
                            godina);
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

// Esc, the close box and Odustani all end here, so m_izbor learns of the cancellation before exec
// returns and Prikaz copies the outcome.
void frmKnj::reject() {
  m_izbor.Odustani();
  QDialog::reject();
}

}  // namespace orsek
