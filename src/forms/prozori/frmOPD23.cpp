/*
 * Runs the annual OPD2 and OPD3 window for one year at a time. Pripremi sets the buttons for the
 * kind and loads the previous year; UcitajGodinu binds m_rs to the grid, and the footer totals are
 * summed anew through the connection after loads, edits and deletions. A print opens a recordset
 * of its own, whereas the filing file is written from m_rs. The year's load and the fill both
 * detach the model from m_rs before they touch the rows. Dialogs, report windows and the Excel
 * export go through std::function members, so a caller can replace them.
 */
#include "forms/prozori/frmOPD23.h"
#include "foundation/FormatPrograma.h"

#include "dialogs/DijalogSlanja.h"
#include "dialogs/RadUToku.h"
#include "dialogs/frmDialog.h"
#include "forms/FajlOPD3.h"
#include "forms/GodisnjaPopuna.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Firma.h"
#include "foundation/Money.h"
#include "foundation/OpsegRadnika.h"
#include "foundation/Poruka.h"
#include "foundation/PorukaNeuspeha.h"
#include "masterdata/prozori/frmDoprRadnik.h"
#include "presentation/grid/PodnozjeTabele.h"
#include "presentation/grid/TabelaModel.h"
#include "presentation/grid/clsGrid.h"
#include "presentation/report/frmIzvestaji.h"

#include <QAbstractProxyModel>
#include <QCoreApplication>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace orsek {

namespace {

// Captions go by position, so their order must match the columns that OtvoriGodinuOPD23 opens.
// Their count, 20, is also the width of the totals row under the grid.
const char* const kNatpisi[] = {"Godina",
                                "Radnik sifra",
                                "Prezime i Ime",
                                "PIB radnika",
                                "Od",
                                "Do",
                                "Obracunat Bruto",
                                "Ukupno Obračunat PIO",
                                "Isplaćen Neto",
                                "Isplacen Bruto",
                                "UPorez",
                                "PIO",
                                "Zdravstvo",
                                "Nezaposleni",
                                "Radnik PIO",
                                "Radnik Zdravstvo",
                                "Radnik Nezaposleni",
                                "Poslodavac Pio",
                                "Poslodavac Zdravstvo",
                                "Poslodavac Nezaposleni"};

// Handed to the report window with each print of either form.
const QString kPlata = QStringLiteral("Plata.xml");

}  // namespace

/// The grid's model: the key of a stored row (year and employee code) is not
/// edited in place; a row added by hand gets its key typed.
class ModelOPD23 : public TabelaModel {
 public:
  using TabelaModel::TabelaModel;
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = TabelaModel::flags(index);
    // Columns 0 and 1 are the year and the employee code. The flag is only ever taken away here,
    // so a cell that TabelaModel keeps read-only stays so.
    if (index.column() < 2 && index.row() != redNovog()) f &= ~Qt::ItemIsEditable;
    return f;
  }
};

frmOPD23::frmOPD23(Connection& konekcija, QWidget* parent, PitanjaKorisniku& pitanja)
    : QDialog(parent), m_konekcija(konekcija), m_pitanja(pitanja) {
  setObjectName(QStringLiteral("frmOPD23"));
  setWindowTitle(QStringLiteral("Obrazac OPD2 i OPD3"));
  resize(900, 600);
  // The lower bound starts as `od` and the upper as 9999, so a plain OK covers the current
  // employee and the codes after it. The answers are read back from `redovi` after the dialog
  // ends; nullopt means that the user gave up, and the print stops there.
  izborRadnika = [this](const QString& od, int duzina) -> std::optional<std::pair<QString, QString>> {
    std::vector<DialogRed> redovi{{QStringLiteral("Od Radnika"), od, duzina, {}, {}},
                                  {QStringLiteral("Do Radnika"), QStringLiteral("9999"), duzina, {}, {}}};
    frmDialog dijalog(this);
    dijalog.Prikaz(redovi, QStringLiteral("Štampa OPD2 obrasca za radnike"),
                   QStringLiteral("Unesite početnu i krajnju šifru radnika za koje želite štampu obrasca OPD2"));
    if (!dijalog.bOk) return std::nullopt;
    return std::make_pair(redovi[0].vrednost, redovi[1].vrednost);
  };
  noviIzvestaj = [this] { return frmIzvestaji::novi(m_pitanja); };
  prikaziDoprinose = [this](const QString& radnik, const QString& godina) {
    frmDoprRadnik doprinosi(m_konekcija, this, m_pitanja);
    doprinosi.Prikaz(radnik, godina);
  };
  // gGrid outlives this call and goes on pointing at this window's recordset and grid, which is
  // why the destructor has to look at it.
  izvozUExcel = [this](const QString& naslov) {
    gGrid = std::make_unique<clsGrid>();
    gGrid->rsGrid = &m_rs;
    gGrid->setGrdTabela(m_grid);
    gGrid->ExportUExcel(naslov);
  };

  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("Picture1"));
  auto* gore = new QHBoxLayout(panel);
  gore->addWidget(new QLabel(QStringLiteral("Godina:"), panel));
  m_godina = new QLineEdit(panel);
  m_godina->setObjectName(QStringLiteral("txtGodina"));
  m_godina->setMaxLength(4);
  QFont slova = m_godina->font();
  slova.setPointSize(12);
  m_godina->setFont(slova);
  m_godina->setFixedWidth(70);
  gore->addWidget(m_godina);
  auto dugme = [&](const char* natpis, const char* savet, const char* ime) {
    auto* d = new QPushButton(QString::fromUtf8(natpis), panel);
    d->setToolTip(QString::fromUtf8(savet));
    d->setObjectName(QString::fromLatin1(ime));
    // Push buttons in a QDialog are auto-default, so without this Enter in the year box could
    // press one of them instead of just moving the focus on.
    d->setAutoDefault(false);
    gore->addWidget(d);
    return d;
  };
  m_stampa[0] = dugme("OPD&2", "Stampa obrasca OPD2 ", "cmdStampa_0");
  m_stampa[1] = dugme("OPD&3", "Stampa obrasca OPD3", "cmdStampa_1");
  m_stampa[2] = dugme("&Snimi", "Snimanje podataka (za slanje u elektronskom obliku u DJP)", "cmdStampa_2");
  auto* popuni =
      dugme("&Popuni", "Popuni obrazaca na osnovu podataka iz obračuna (ovim se postojeću podaci brišu)", "cmdPopuni");
  auto* dopr = dugme("Doprinosi", "Pregled doprinosa po mesecima za selektovanog radnika", "cmdDopr");
  m_stampa[3] = dugme("&Export u Excel", "Snimanje podataka u Excel", "cmdStampa_3");
  NatpisiIzvoz(*m_stampa[3]);
  auto* izlaz = dugme("&Izlaz", "Zatvori masku i odustani od štampe", "cmdIzlaz");
  gore->addStretch(1);

  auto* naslov = new QLabel(QStringLiteral("Podaci za obrazac OPD2 i OPD3"), this);
  naslov->setAlignment(Qt::AlignCenter);
  m_grid = new QTableView(this);
  m_grid->setObjectName(QStringLiteral("grid"));
  m_model = new ModelOPD23(this, m_pitanja);
  m_grid->setModel(m_model);
  // One row, as wide as the grid, so that each total can stand under its own column.
  m_zbirovi = new QStandardItemModel(1, static_cast<int>(std::size(kNatpisi)), this);
  m_grid->verticalHeader()->hide();
  auto* podnozje = NapraviPodnozje(m_grid, m_zbirovi, this);
  podnozje->setObjectName(QStringLiteral("gridZbir"));

  auto* raspored = new QVBoxLayout(this);
  raspored->addWidget(panel);
  raspored->addWidget(naslov);
  raspored->addWidget(m_grid, 1);
  raspored->addWidget(podnozje);

  // The totals follow every stored change of an amount, every added row.
  connect(m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& a, const QModelIndex& b) {
    // The changed range runs from `a` to `b`; one that ends before the first amount column, such
    // as a corrected name, cannot alter a total and spares the query.
    if (b.column() >= kPrvaKolonaIznosaOPD23 || a.column() >= kPrvaKolonaIznosaOPD23) PrikaziZbirove();
  });
  connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { PrikaziZbirove(); });
  connect(m_godina, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
  // editingFinished comes on Enter and also when the box merely loses the focus. The modified flag
  // is set by typing and cleared by setText, so leaving the box untouched does not reload the
  // year.
  connect(m_godina, &QLineEdit::editingFinished, this, [this] {
    if (m_godina->isModified()) UcitajGodinu();
    m_godina->setModified(false);
  });
  connect(popuni, &QPushButton::clicked, this, &frmOPD23::cmdPopuni_Click);
  connect(dopr, &QPushButton::clicked, this, &frmOPD23::cmdDopr_Click);
  connect(izlaz, &QPushButton::clicked, this, &QDialog::reject);
  // The place in m_stampa is the index that cmdStampa_Click switches on, so the two must be
  // changed together.
  for (int i = 0; i < 4; ++i)
    connect(m_stampa[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] { cmdStampa_Click(i); });
}

frmOPD23::~frmOPD23() {
  // An export from this window leaves gGrid pointing at m_grid. It is dropped only in that case,
  // so that one set up for another grid is left alone.
  if (gGrid && gGrid->grdTabela() == m_grid) gGrid.reset();
  // m_rs is a member and is destroyed before the base class deletes the child model, so the model
  // has to let go of it here.
  m_model->postaviRecordset(nullptr);
}

void frmOPD23::Pripremi(const QString& obrazac) {
  m_obrazac = obrazac;
  setWindowTitle(QStringLiteral("Obrazac ") + obrazac);
  // Any kind other than "OPD2" is treated as OPD3, both here and in stampaj.
  const bool opd2 = obrazac == QLatin1String("OPD2");
  m_stampa[0]->setVisible(opd2);
  m_stampa[1]->setVisible(!opd2);
  m_stampa[2]->setVisible(!opd2);
  // Opened during 2025, the box shows 2024. setText does not count as typing, so the year is
  // loaded by the explicit call at the end.
  m_godina->setText(QString::number(QDate::currentDate().year() - 1));
  // A database without the table, or with an older one, gets it here; the
  // year is filled only on "Popuni", after its question.
  if (!PripremiTabeluOPD23(m_konekcija)) {
    // This failure is told but does not stop the preparation; the read of the year below reports
    // its own.
    m_pitanja.pitaj(
        PorukaGreskePristupa(m_konekcija, QStringLiteral("Greska u pristupu podacima za obrazac ") + obrazac), vbOKOnly,
        QString(), QString());
  }
  UcitajGodinu();
}

void frmOPD23::Prikaz(const QString& obrazac) {
  Pripremi(obrazac);
  setWindowState(windowState() | Qt::WindowMaximized);
  exec();
}

void frmOPD23::UcitajGodinu() {
  // Detached first, because m_rs is closed or reopened below while the grid is still there.
  m_model->postaviRecordset(nullptr);
  const QString godina = m_godina->text().trimmed();
  if (!JeGodinaOPD23(godina)) {
    // With m_rs closed, tekuciRed gives -1 and the print and the file refuse to run, so no command
    // works on the year shown before.
    m_rs.close();
    m_pitanja.pitaj(QStringLiteral("Godina mora imati četiri cifre"), vbExclamation, QString(), QString());
  } else if (!OtvoriGodinuOPD23(m_konekcija, m_rs, godina)) {
    m_pitanja.prijavi(greskaBaze(QStringLiteral("frmOPD23.UcitajGodinu"), m_konekcija));
  } else {
    m_model->postaviRecordset(&m_rs, DozvoleTabele{true, true, true});
    for (int i = 0; i < static_cast<int>(std::size(kNatpisi)); ++i)
      m_model->setHeaderData(i, Qt::Horizontal, QString::fromUtf8(kNatpisi[i]));
    GridRasiriKolone(*m_grid);
  }
  // Runs after a failure too, so that the footer does not keep the totals of another year beside
  // an empty grid when the year is refused.
  PrikaziZbirove();
}

void frmOPD23::PrikaziZbirove() {
  const QString godina = m_godina->text().trimmed();
  // A year that is not four digits gets default totals without a query. A sum that fails gives
  // nullopt, and the footer then keeps what it showed.
  const std::optional<ZbiroviOPD23> z =
      JeGodinaOPD23(godina) ? SaberiGodinuOPD23(m_konekcija, godina) : std::optional<ZbiroviOPD23>(ZbiroviOPD23{});
  if (!z) return;
  for (std::size_t i = 0; i < z->size(); ++i) {
    auto* zbir = new QStandardItem(FormatPrograma::iznos((*z)[i]));
    zbir->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The totals start at the first amount column: total 0 goes to kPrvaKolonaIznosaOPD23, total 1
    // to the next. setItem takes ownership of the new item and deletes the one it replaces.
    m_zbirovi->setItem(0, kPrvaKolonaIznosaOPD23 + static_cast<int>(i), zbir);
  }
}

QString frmOPD23::zbir(int kolona) const {
  const QStandardItem* s = m_zbirovi->item(0, kolona);
  return s == nullptr ? QString() : s->text();
}

// Gives the position in m_rs of the grid's current cell, or -1 when there is no stored row to work
// on; callers must test it before moveTo.
int frmOPD23::tekuciRed() const {
  QModelIndex i = m_grid->currentIndex();
  // A proxy may number the rows differently from m_rs, so the index is mapped back. An invalid
  // index has a null model, which the cast passes on as null.
  if (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(i.model())) i = proxy->mapToSource(i);
  // With 5 stored rows the positions 0 to 4 pass; 5 or more, a line not yet stored, gives -1.
  if (!i.isValid() || !m_rs.isOpen() || i.row() >= m_rs.recordCount()) return -1;
  return i.row();
}

void frmOPD23::idiNaRed(int red) {
  // The index comes from the view's own model, so `red` counts rows as the grid shows them, not as
  // m_rs holds them.
  m_grid->setCurrentIndex(m_grid->model()->index(red, 0));
}

void frmOPD23::cmdPopuni_Click() {
  const QString godina = m_godina->text().trimmed();
  if (!JeGodinaOPD23(godina)) {
    m_pitanja.pitaj(QStringLiteral("Godina mora imati četiri cifre"), vbExclamation, QString(), QString());
    return;
  }
  if (m_pitanja.pitaj(QString::fromUtf8(kPitanjePopuneOPD23), vbYesNo, QStringLiteral("Obrasci OPD2 - OPD3"),
                      QString()) != vbYes)
    return;
  // The grid is off m_rs while the fill rewrites the table. From here on each outcome reaches
  // UcitajGodinu at the end, which binds it again.
  m_model->postaviRecordset(nullptr);
  QString greska;
  KrajRada kraj = KrajRada::Neuspeh;
  {
    // The inner block destroys `rad` before any of the messages below is shown.
    RadUToku rad(this, QStringLiteral("Popunjavanje obrazaca OPD2 i OPD3 u toku..."),
                 {findChild<QPushButton*>(QStringLiteral("cmdPopuni"))}, RadUToku::Prekid::Dugmetom);
    kraj = PopuniOPD23(m_konekcija, godina, greska, &rad);
  }
  if (kraj == KrajRada::Prekinut) {
    m_pitanja.pitaj(PorukaPrekida(QStringLiteral("Popunjavanje obrazaca OPD2 i OPD3")), vbInformation, QString(),
                    QString());
  } else if (kraj == KrajRada::Neuspeh) {
    // Another workstation that filled the forms first, or the server, is
    // told in words.
    const QString spoljni = PorukaSpoljnogNeuspeha(m_konekcija);
    // The connection is passed on only when `spoljni` has a text. That text then also replaces the
    // general message, which otherwise carries `greska`.
    PrijaviGresku(QStringLiteral("opd23.Popuni"), m_konekcija.lastErrorNumber(), greska, true, false,
                  spoljni.isEmpty() ? nullptr : &m_konekcija);
    m_pitanja.pitaj(
        spoljni.isEmpty() ? QStringLiteral("Prepis podataka nije uspeo, desila se greska ") + greska : spoljni,
        spoljni.isEmpty() ? vbOKOnly : vbOKOnly + vbExclamation, QString(), QString());
  }
  UcitajGodinu();
}

void frmOPD23::cmdDopr_Click() {
  const int red = tekuciRed();
  if (red < 0) return;
  // text() reads the recordset's own current row, which need not be the one selected in the grid,
  // so it is moved there first.
  m_rs.moveTo(red);
  prikaziDoprinose(m_rs.text(u"Radnik"), m_godina->text().trimmed());
}

void frmOPD23::ObrisiRed() {
  const int red = tekuciRed();
  if (red < 0) return;
  // The second button, No, is the default, so a stray Enter does not delete.
  if (m_pitanja.pitaj(QStringLiteral("Brisanje zapisa iz tabele"), vbYesNo + vbQuestion + vbDefaultButton2, QString(),
                      QString()) != vbYes)
    return;
  m_rs.moveTo(red);
  if (!m_rs.deleteCurrent()) m_pitanja.prijavi(greskaBaze(QStringLiteral("frmOPD23.Brisanje"), m_konekcija));
  // The grid and the totals are refreshed after a failed delete as well, so they show what is
  // really stored.
  m_model->osvezi();
  PrikaziZbirove();
}

void frmOPD23::keyPressEvent(QKeyEvent* event) {
  // While a cell is being edited the focus is in its editor and not in the grid, so Delete there
  // removes characters and not the row.
  if (event->key() == Qt::Key_Delete && m_grid->hasFocus()) {
    ObrisiRed();
    return;
  }
  QDialog::keyPressEvent(event);
}

void frmOPD23::cmdStampa_Click(int indeks) {
  switch (indeks) {
    case 0:
    case 1:
      // Both indexes take the same path: stampaj chooses the form by m_obrazac, and Pripremi shows
      // only the button that fits it.
      stampaj(indeks);
      break;
    case 2:
      SnimiOPD3Fajl();
      break;
    case 3:
      izvozUExcel(QStringLiteral("OPD3"));
      break;
    default:
      break;
  }
}

void frmOPD23::stampaj(int indeks) {
  // A row typed into the new-row line goes in before the report reads the rows.
  if (!m_model->upisiNoviRed()) return;
  const QString godina = m_godina->text().trimmed();
  if (!m_rs.isOpen() || !JeGodinaOPD23(godina)) return;
  // Shared, because the report window goes on reading these rows after this function returns. The
  // copy captured by the lambda on `destroyed` keeps them until that window is gone.
  auto redovi = std::make_shared<Recordset>();
  QString izvestaj;
  if (m_obrazac == QLatin1String("OPD2")) {
    const int red = tekuciRed();
    // Puts the recordset on the selected employee, whose code becomes the proposed lower bound;
    // with no stored row selected the proposal is empty.
    if (red >= 0) m_rs.moveTo(red);
    const QString od = red >= 0 ? m_rs.text(u"Radnik") : QString();
    const std::optional<std::pair<QString, QString>> opseg = izborRadnika(od, 4);
    if (!opseg) return;
    // The helper returns the message itself for a reversed range, such as one from 0200 to 0100,
    // and an empty text when the order is right.
    if (const QString obrnut = ObrnutOpsegRadnika(opseg->first, opseg->second); !obrnut.isEmpty()) {
      m_pitanja.pitaj(obrnut, vbOKOnly | vbExclamation, QStringLiteral("Obrazac OPD2"), QString());
      return;
    }
    if (!OtvoriRedoveOPD2(m_konekcija, *redovi, godina, opseg->first, opseg->second)) {
      m_pitanja.prijavi(greskaBaze(QStringLiteral("frmOPD23.Stampa"), m_konekcija));
      return;
    }
    izvestaj = QStringLiteral("OPD2");
  } else {
    if (!OtvoriGodinuOPD23(m_konekcija, *redovi, godina)) {
      m_pitanja.prijavi(greskaBaze(QStringLiteral("frmOPD23.Stampa"), m_konekcija));
      return;
    }
  }
  // The print takes the place of the window.
  hide();
  // A still empty name marks OPD3, whose report depends on the year. Hiding the window has already
  // ended its modal loop, so the returns below leave it closed.
  if (izvestaj.isEmpty()) {
    if (redovi->recordCount() == 0) return;
    // Both sides have four digits, so text order equals number order: "2005" asks the question,
    // "2006" goes straight to the other report.
    if (godina < QLatin1String("2006")) {
      const int odgovor =
          m_pitanja.pitaj(QStringLiteral("Da li želite OPD3 obrazac sa zbirnim doprinosima na teret radnika i "
                                         "na teret poslodavca ili samo na doprinosa na teret radnika"),
                          vbYesNoCancel, QStringLiteral("Opd3 obrazac"), QStringLiteral("Zbirni;Radnik"));
      // The captions follow the buttons: Yes is "Zbirni" and prints OPD3, No is "Radnik" and
      // prints OPD31, and cancelling prints nothing.
      if (odgovor == vbYes)
        izvestaj = QStringLiteral("OPD3");
      else if (odgovor == vbNo)
        izvestaj = QStringLiteral("OPD31");
      else
        return;
    } else {
      izvestaj = QStringLiteral("OPD3 2007");
    }
  }
  frmIzvestaji* prozor = noviIzvestaj();
  // The report's rows live as long as the report window that shows them.
  QObject::connect(prozor, &QObject::destroyed, [redovi] {});
  prozor->UslovDokumenta = QStringLiteral("za ") + godina + QStringLiteral(". godinu");
  prozor->Prikaz(izvestaj, redovi.get(), {}, kPlata, false, false, 0);
  Q_UNUSED(indeks);
}

void frmOPD23::SnimiOPD3Fajl() {
  const QString godina = m_godina->text().trimmed();
  if (!m_rs.isOpen() || m_rs.recordCount() == 0 || !JeGodinaOPD23(godina)) {
    m_pitanja.pitaj(QStringLiteral("Nemate podataka za snimanje"), vbOKOnly, QString(), QString());
    return;
  }
  // An empty name means that no file was chosen, and nothing is written.
  const QString ime = FajlZaSlanje(m_pitanja, QStringLiteral("OPD3"));
  if (ime.isEmpty()) return;
  const ZaglavljeFajlaOPD3 z{gFirmaPIB, godina};
  QString greska;
  const bool excel = JeExcelImeOPD3(ime);
  // The file name decides the format. The leading :: is needed because this method hides the
  // namespace function of the same name; without it the call would not find the writer.
  if (!(excel ? SnimiOPD3Excel(ime, m_rs, z, greska) : ::orsek::SnimiOPD3Fajl(ime, m_rs, z, greska))) {
    m_pitanja.pitaj(greska, vbExclamation + vbOKOnly, QStringLiteral("Obrazac OPD3"), QString());
    return;
  }
  m_pitanja.pitaj(QStringLiteral("Podaci za OPD3 obrazac snimljeni u fajl ") + ime, vbInformation, QString(),
                  QString());
}

}  // namespace orsek
