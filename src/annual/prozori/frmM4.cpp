/*
 * Shows a year of the M4 form, or one of three tables drawn from the year's data, with totals,
 * printing and export. Every load goes through PrikaziPodatkeM4(): it opens m_rs for the view in
 * m_pogled, fills an empty year when the form is shown, then lets rasporedi() bind and lay out the
 * grid and izracunajZbirove() fill the footer. OptZbirni_Click() sets the view, the employee box
 * and the print buttons around that load. The model points at m_rs and is detached before the
 * record set closes or is opened again.
 */
#include "annual/prozori/frmM4.h"
#include "foundation/FormatPrograma.h"

#include "annual/PopunaM4.h"
#include "annual/prozori/ModelPogleda.h"
#include "annual/prozori/PodnozjeGrida.h"
#include "dialogs/RadUToku.h"
#include "dialogs/RedosledPolja.h"
#include "dialogs/SirinaPolja.h"
#include "dialogs/frmDialog.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Globals.h"
#include "foundation/Money.h"
#include "foundation/PorukaNeuspeha.h"
#include "foundation/PrekidRada.h"
#include "presentation/grid/UnosCelije.h"
#include "presentation/grid/clsGrid.h"
#include "presentation/report/Izvestaji.h"
#include "presentation/report/frmIzvestaji.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orsek {
namespace {

const QString kNaslovM4 = QStringLiteral("Obrazac M4");

// The object name matters: dugme() and popuni() find the buttons by it. A null hint gives no
// tooltip.
QPushButton* noviDugme(QWidget* roditelj, const char* ime, const char* natpis, const char* savet) {
  auto* b = new QPushButton(QString::fromUtf8(natpis), roditelj);
  b->setObjectName(QString::fromLatin1(ime));
  if (savet != nullptr) b->setToolTip(QString::fromUtf8(savet));
  return b;
}

}  // namespace

frmM4::frmM4(Connection& konekcija, VarijantaM4 varijanta, QWidget* parent, PitanjaKorisniku& pitanja)
    : QWidget(parent, Qt::Window), m_konekcija(konekcija), m_pitanja(pitanja), m_varijanta(varijanta) {
  setObjectName(varijanta == VarijantaM4::IOPPD ? QStringLiteral("frmM4Ioppd") : QStringLiteral("frmM4Opd3"));
  // The window must be created with new, and a pointer to it is no longer valid once it has been
  // closed.
  setAttribute(Qt::WA_DeleteOnClose);
  // The number of columns rasporedi() lays out: the IOPPD window has columns 0 to 21, the other
  // one 0 to 18, so a rule for column 19 or above does not concern the latter.
  m_kolona = varijanta == VarijantaM4::IOPPD ? 22 : 19;
  noviIzvestaj = [this] { return frmIzvestaji::novi(m_pitanja); };
  // The vector carries the proposals in and the answers out; StampaM4Radnika() reads the codes
  // from it when the result is true.
  dijalogRadnika = [this](std::vector<DialogRed>& redovi) {
    frmDialog d(this);
    d.Prikaz(redovi, QStringLiteral("Štampa M4 obrasca za radnike"),
             QStringLiteral("Unesite početnu i krajnju šifru radnika za koje želite štampu obrasca M4"));
    return d.bOk;
  };
  izvozExcel = [](clsGrid& g, const QString& naslov) { g.ExportUExcel(naslov); };
  napraviProzor();
}

frmM4::~frmM4() {
  // The model is a child widget's object deleted after the members, so it lets go of m_rs while
  // that still exists.
  m_model->odvezi();
  m_rs.close();
}

void frmM4::napraviProzor() {
  auto* picture1 = new QWidget(this);
  picture1->setObjectName(QStringLiteral("Picture1"));
  auto* gore = new QGridLayout(picture1);
  gore->addWidget(new QLabel(QStringLiteral("Godina:"), picture1), 0, 0);
  m_txtGodina = new QLineEdit(picture1);
  m_txtGodina->setObjectName(QStringLiteral("txtGodina"));
  m_txtGodina->setMaxLength(4);
  SirinaZaCifre(*m_txtGodina, 4);
  gore->addWidget(m_txtGodina, 0, 1);
  m_txtRadnik = new QLineEdit(picture1);
  m_txtRadnik->setObjectName(QStringLiteral("txtRadnik"));
  m_txtRadnik->setToolTip(QStringLiteral("Unesite šifru radnika za prikaz samo njegovih podataka"));
  m_txtRadnik->setMaxLength(6);
  // The enabled state is also the switch for the employee filter: the load and the totals read the
  // box just while it is enabled, which OptZbirni_Click() arranges for view 3.
  m_txtRadnik->setEnabled(false);
  gore->addWidget(m_txtRadnik, 1, 1);
  struct Opcija {
    int indeks;
    const char* natpis;
    const char* savet;
  };
  // The order here is the order on the screen, while the first number is the PogledM4 value and
  // the place in m_opcije. So "M4 obrazac" stands first, in layout column 2, with index 2, and "Po
  // radnicima" follows in column 3 with index 0.
  const Opcija opcije[] = {
      {2, "M4 obrazac", "Štampa pojedinačnih M4 obrazaca"},
      {0, "Po radnicima", "Tabela po radnicima sa iznosima za PIO"},
      {1, "Po Mjesecima", "Tabela za sve radnike po mjesecima"},
      {3, "Radnik po mjesecima", "Tabela za jednog radnika po mjesecima (ne šalje se u PIO)"},
  };
  int kolona = 2;
  for (const Opcija& o : opcije) {
    auto* r = new QRadioButton(QString::fromUtf8(o.natpis), picture1);
    r->setObjectName(QStringLiteral("OptZbirni%1").arg(o.indeks));
    r->setToolTip(QString::fromUtf8(o.savet));
    m_opcije[static_cast<std::size_t>(o.indeks)] = r;
    gore->addWidget(r, 1, kolona++);
    connect(r, &QRadioButton::clicked, this, [this, i = o.indeks] { OptZbirni_Click(i); });
  }
  // Agrees with the initial m_pogled. setChecked() does not emit clicked, so nothing is loaded
  // while the window is being built, and OptZbirni_Click() can check its button without being
  // called again.
  m_opcije[2]->setChecked(true);
  QPushButton* popuni =
      noviDugme(picture1, "cmdPopuni", "&Popuni",
                "Popuni obrazaca na osnovu podataka iz IOPPD obrasca (ovim se postojeću podaci brišu)");
  QPushButton* m4 = noviDugme(picture1, "cmdStampa0", "M4", "Štampa rekapitulacije po mesecima");
  QPushButton* rekap = noviDugme(picture1, "cmdStampa1", "Rekap", "Štampa rekapitulacije M4 obrasca");
  QPushButton* excel = noviDugme(picture1, "cmdStampa2", "&Export u Excel", "Snimanje podataka u Excel");
  NatpisiIzvoz(*excel);
  QPushButton* izlaz = noviDugme(picture1, "cmdIzlaz", "&Izlaz", "Zatvori masku i odustani od štampe");
  gore->addWidget(popuni, 0, 2);
  gore->addWidget(m4, 0, 3);
  gore->addWidget(rekap, 0, 4);
  gore->addWidget(excel, 0, 5);
  gore->addWidget(izlaz, 0, 6);
  gore->setColumnStretch(7, 1);
  // Tab goes as the rows stand: the year and the buttons beside it, then the
  // employee and the choices beside him.
  TabRedom(
      {m_txtGodina, popuni, m4, rekap, excel, izlaz, m_txtRadnik, m_opcije[2], m_opcije[0], m_opcije[1], m_opcije[3]});
  connect(popuni, &QPushButton::clicked, this, [this] { cmdPopuni_Click(); });
  connect(m4, &QPushButton::clicked, this, [this] { cmdStampa_Click(0); });
  connect(rekap, &QPushButton::clicked, this, [this] { cmdStampa_Click(1); });
  connect(excel, &QPushButton::clicked, this, [this] { cmdStampa_Click(2); });
  connect(izlaz, &QPushButton::clicked, this, &QWidget::close);
  // editingFinished also comes when the focus merely leaves the box, so the modified flag limits
  // the reload to a typed change. The flag is cleared before the load, because a message shown by
  // the load takes the focus and could emit the signal again. Enter arrives here the same way:
  // eventFilter() takes the key and moves the focus.
  connect(m_txtGodina, &QLineEdit::editingFinished, this, [this] {
    if (m_txtGodina->isModified()) {
      m_txtGodina->setModified(false);
      PrikaziPodatkeM4();
    }
  });
  // In the other views the employee does not narrow the rows, so a reload would bring nothing new.
  connect(m_txtRadnik, &QLineEdit::editingFinished, this, [this] {
    if (m_txtRadnik->isModified() && m_pogled == PogledM4::RadnikPoMjesecima) {
      m_txtRadnik->setModified(false);
      PrikaziPodatkeM4();
    }
  });

  m_grid = new QTableView(this);
  m_grid->setObjectName(QStringLiteral("grid"));
  m_model = new ModelPogleda(this, m_pitanja);
  m_grid->setModel(m_model);
  m_podnozje = new PodnozjeGrida(m_grid, this);
  // The totals follow every saved change of an amount column.
  connect(m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& od) {
    // Tests the left edge of the changed range: a change in column 6 counts the totals anew, one
    // in column 5 does not.
    if (od.column() > 5) izracunajZbirove();
  });
  auto* sve = new QVBoxLayout(this);
  sve->addWidget(picture1);
  sve->addWidget(m_grid, 1);
  sve->addWidget(m_podnozje);
  // eventFilter() sees the keys of these three widgets; the buttons keep their own handling of
  // Enter.
  for (QWidget* w : std::initializer_list<QWidget*>{m_txtGodina, m_txtRadnik, m_grid}) w->installEventFilter(this);
}

QPushButton* frmM4::dugme(const QString& ime) const {
  return findChild<QPushButton*>(ime);
}

QString frmM4::podnozje(int kolona) const {
  return m_podnozje->tekst(kolona);
}

int frmM4::pitaj(const QString& tekst, int stil, const QString& naslov) {
  return m_pitanja.pitaj(tekst, stil, naslov, QString());
}

void frmM4::Prikaz(const QString& obrazac) {
  setWindowTitle(QStringLiteral("Obrazac ") + obrazac);
  m_sObrazac = obrazac;
  // The form is made for a finished year: opened in 2024, the window proposes 2023. setText()
  // emits no editingFinished, hence the explicit load after it.
  m_txtGodina->setText(QString::number(QDate::currentDate().year() - 1));
  PrikaziPodatkeM4();
  showMaximized();
}

// Leaves the model detached, on success too, so the caller has to go on to rasporedi() to see the
// rows. The form's view alone is edited, and it gets the table M4 with year and employee as the
// key for saving.
bool frmM4::otvori(const UpitM4& upit) {
  m_model->odvezi();
  m_rs.close();
  if (!m_rs.open(m_konekcija, upit.sql, upit.parametri)) return false;
  if (m_pogled == PogledM4::M4Obrazac)
    m_rs.setUpdateTarget(QStringLiteral("M4"), {QStringLiteral("Godina"), QStringLiteral("Radnik")});
  return true;
}

// The text is composed from the connection's error, which is therefore cleared last.
void frmM4::greskaPristupa() {
  pitaj(PorukaGreskePristupa(m_konekcija, QStringLiteral("Greska u pristupu podacima za obrazac ") + m_sObrazac),
        vbOKOnly, QString());
  m_konekcija.clearErrors();
}

void frmM4::PrikaziPodatkeM4() {
  const QString godina = m_txtGodina->text();
  const QString radnik = m_txtRadnik->isEnabled() ? m_txtRadnik->text() : QString();
  const UpitM4 upit = UpitPogledaM4(m_varijanta, m_pogled, godina, radnik);
  bool korekcija = false;
  if (m_pogled == PogledM4::M4Obrazac) {
    // The table is prepared before the query reads from it.
    if (!PripremiTabeluM4(m_konekcija) || !otvori(upit)) {
      greskaPristupa();
      return;
    }
    // A year without rows is filled from its data first.
    if (m_rs.recordCount() < 1) {
      // popuni() takes the flag back when it succeeds. After a failed or interrupted fill it stays
      // set, and the next "Popuni" starts without its question.
      m_popuniBezPitanja = true;
      if (!popuni()) return;
      // The record set was read before the fill, so the query runs again to bring in the new rows.
      if (!otvori(upit)) {
        greskaPristupa();
        return;
      }
    }
    // One row with a positive KorekcijaStaza is enough to set the flag, which KolonaVidljiva()
    // uses when the columns are hidden. A value that is not an amount counts as zero.
    for (int i = 0; i < m_rs.recordCount(); ++i)
      if (Money::fromVariant(RecordView(m_rs, i).value(u"KorekcijaStaza")).value_or(Money()) > Money())
        korekcija = true;
  } else if (!otvori(upit)) {
    greskaPristupa();
    return;
  }
  // The layout comes before the totals because the footer copies the grid's column count, widths
  // and hidden flags.
  rasporedi(korekcija);
  izracunajZbirove();
}

void frmM4::rasporedi(bool korekcija) {
  // The rows of the form are edited in place; the levy is no column of it.
  QList<ModelPogleda::Kolona> kolone;
  for (int c = 0; c < m_kolona; ++c) {
    const KolonaM4 k = KolonaPogleda(m_pogled, c);
    // Column 19 is tested first, as it would also satisfy the second condition: column 8 gets -1,
    // column 9 gets 2, column 19 gets 3 and column 20 again 2. Column 18 is left out of editing
    // even in the form's view.
    kolone.append({QString::fromLatin1(k.polje), QString::fromUtf8(k.naslov), c == 19 ? 3 : (c >= 9 ? 2 : -1),
                   m_pogled == PogledM4::M4Obrazac && c != 18, c == 5 || c == 6});
  }
  m_model->postavi(&m_rs, kolone);
  // The grid helper serves the grid: filter bar, sorting, printing. It may
  // give the grid a header of its own, so the columns are hidden after it.
  gGrid = std::make_unique<clsGrid>(nullptr, m_pitanja);
  gGrid->rsGrid = &m_rs;
  gGrid->setGrdTabela(m_grid);
  // Each column is set both ways on every load, so one hidden by the former view comes back when
  // the new view needs it.
  for (int c = 0; c < m_kolona; ++c) m_grid->setColumnHidden(c, !KolonaVidljiva(m_pogled, c, korekcija));
  GridRasiriKolone(*m_grid);
}

// The footer is emptied first, so after a failure no totals of an earlier view or year remain. The
// map's keys are grid columns, and a column missing from it keeps an empty footer.
void frmM4::izracunajZbirove() {
  m_podnozje->obrisi();
  const QString radnik = m_txtRadnik->isEnabled() ? m_txtRadnik->text() : QString();
  const std::optional<std::map<int, Money>> z =
      ZbiroviM4(m_konekcija, m_varijanta, m_pogled, m_txtGodina->text(), radnik, m_rs);
  if (!z) {
    greskaPristupa();
    return;
  }
  for (const auto& [kolona, iznos] : *z) m_podnozje->postavi(kolona, FormatPrograma::iznos(iznos));
}

bool frmM4::popuni() {
  const QString godina = m_txtGodina->text();
  IshodPopuneM4 ishod;
  {
    // The inner block ends the progress object before any message below is shown. The fill
    // receives the same object, and a stop shows up in the outcome as prekinuta.
    RadUToku rad(this, QStringLiteral("Popunjavanje obrasca M4 u toku..."),
                 {findChild<QPushButton*>(QStringLiteral("cmdPopuni"))}, RadUToku::Prekid::Dugmetom);
    ishod = m_varijanta == VarijantaM4::IOPPD ? PopuniM4(m_konekcija, godina, &rad)
                                              : PopuniM4IzOPD3(m_konekcija, godina, &rad);
  }
  // Tested before success, so that a stop by the user is told as information and not reported as
  // an error.
  if (ishod.prekinuta) {
    pitaj(PorukaPrekida(kPopunjavanjeM4), vbInformation, kNaslovM4);
    return false;
  }
  if (!ishod.uspeh) {
    // The report is given the connection as well, so the connection's errors are cleared after it
    // has been made.
    GreskaPostupka g = greskaPostupka(QStringLiteral("PopuniM4"), ishod.greska, ishod.opis, true, true, &m_konekcija);
    // What another workstation or the machine caused is told in words.
    if (!ishod.spoljni.isEmpty()) {
      g.spoljni = ishod.spoljni;
      g.drajver = ishod.opis;
    }
    m_pitanja.prijavi(g);
    m_konekcija.clearErrors();
    return false;
  }
  m_popuniBezPitanja = false;
  return true;
}

void frmM4::cmdPopuni_Click() {
  // With the flag set the left side is false and the question is not asked at all.
  if (!m_popuniBezPitanja &&
      pitaj(QStringLiteral("Popunjavanje podataka za M4 obrazac se vrši na odnovu uradjenih IOPPD obrazaca za "
                           "selektovanu godinu.\nDa li želite popunjavanje obrasca M4"),
            vbYesNo, kNaslovM4) != vbYes)
    return;
  if (!popuni()) return;
  // The filled rows are shown in the form's view.
  m_opcije[2]->setChecked(true);
  // Goes through the change of view instead of a plain reload, so the employee box and the print
  // buttons fit the form even when the fill was started from another view.
  OptZbirni_Click(2);
}

void frmM4::OptZbirni_Click(int indeks) {
  m_pogled = static_cast<PogledM4>(indeks);
  m_opcije[static_cast<std::size_t>(indeks)]->setChecked(true);
  m_sObrazac = IzvestajPogleda(m_pogled);
  // Must precede the load, which reads the enabled state to decide whether the employee counts.
  m_txtRadnik->setEnabled(indeks == 3);
  PrikaziPodatkeM4();
  // The two prints exclude each other: the form's view offers "M4", the three tables offer
  // "Rekap".
  dugme(QStringLiteral("cmdStampa0"))->setEnabled(indeks == 2);
  dugme(QStringLiteral("cmdStampa1"))->setEnabled(indeks != 2);
}

void frmM4::cmdStampa_Click(int indeks) {
  if (indeks == 0) {
    StampaM4Radnika();
    return;
  }
  // Handled before the check of the view below, so the export works for the form as well as for
  // the tables.
  if (indeks == 2) {
    gGrid = std::make_unique<clsGrid>(nullptr, m_pitanja);
    gGrid->rsGrid = &m_rs;
    gGrid->setGrdTabela(m_grid);
    izvozExcel(*gGrid, QStringLiteral("M4 obrazac"));
    return;
  }
  // Before the first choice of a view "Rekap" is still enabled, so the form's view is turned away
  // here too.
  if (m_pogled == PogledM4::M4Obrazac) return;
  // Each report reads its own rows of the year (and of the employee).
  UslovIzvestaja uslov;
  // Values are bound to the question marks in order, the year first. Year 2020 and employee 15
  // give "Godina = ? AND Radnik = ?" with 2020, 15; an empty employee box leaves the year alone.
  uslov.uslov = QStringLiteral("Godina = ?");
  uslov.vrednosti << m_txtGodina->text();
  if (m_pogled == PogledM4::RadnikPoMjesecima && !m_txtRadnik->text().isEmpty()) {
    uslov.uslov += QStringLiteral(" AND Radnik = ?");
    uslov.vrednosti << m_txtRadnik->text();
  }
  frmIzvestaji* izvestaj = noviIzvestaj();
  // With the form's view already excluded, this is true for "Po Mjesecima" in both variants and
  // for "Radnik po mjesecima" in the IOPPD one, and false for the rest.
  izvestaj->bSubreport = m_pogled != PogledM4::PoRadnicima &&
                         !(m_varijanta == VarijantaM4::OPD3 && m_pogled == PogledM4::RadnikPoMjesecima);
  izvestaj->Prikaz(m_sObrazac, nullptr, uslov, gImeXml, false, false, 0);
}

void frmM4::StampaM4Radnika() {
  // The first code proposed is the current row's.
  QString tekuci;
  // Without a current cell the first row is used, and an empty record set leaves the proposal
  // empty.
  const int red = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : 0;
  if (m_rs.isOpen() && m_rs.hasField(u"Radnik") && red < m_rs.recordCount())
    tekuci = RecordView(m_rs, red).value(u"Radnik").toString();
  std::vector<DialogRed> redovi(2);
  redovi[0].natpis = QStringLiteral("Od Radnika");
  redovi[0].vrednost = tekuci;
  redovi[0].duzina = 6;
  redovi[1].natpis = QStringLiteral("Do Radnika");
  // Together with the first proposal this makes an open range: standing on employee 12 and
  // confirming at once gives 12 to 9999.
  redovi[1].vrednost = QStringLiteral("9999");
  redovi[1].duzina = 6;
  if (!dijalogRadnika(redovi)) return;
  const QString od = redovi[0].vrednost, doRadnika = redovi[1].vrednost;
  const UslovIzvestaja uslov = UslovStampeM4(od, doRadnika, m_txtGodina->text());
  // Counts with the same condition the report will use, before a report window is made. No value
  // means the query failed, zero means there is nothing to print, and each has its own message.
  const std::optional<int> broj = BrojRedovaM4(m_konekcija, uslov);
  if (!broj) {
    greskaPristupa();
    return;
  }
  if (*broj == 0) {
    pitaj(QStringLiteral("Ne postoje podaci za štampu"), vbInformation, QString());
    return;
  }
  frmIzvestaji* izvestaj = noviIzvestaj();
  izvestaj->Prikaz(QStringLiteral("M4"), nullptr, uslov, gImeXml, false, false, 0);
}

bool frmM4::eventFilter(QObject* objekat, QEvent* dogadjaj) {
  if (dogadjaj->type() == QEvent::KeyPress) {
    auto* e = static_cast<QKeyEvent*>(dogadjaj);
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      // Enter moves on, as Tab does; in a cell being edited it is the grid's.
      if (!UnosCelijeUToku()) focusNextChild();
      return true;
    }
    // An edit in progress has the key in its editor, not here.
    if (e->key() == Qt::Key_Escape) {
      // Closing also disposes of the window, so the filter returns at once and touches no member
      // afterwards.
      close();
      return true;
    }
  }
  return QWidget::eventFilter(objekat, dogadjaj);
}

}  // namespace orsek
