/*
 * Shows one employee's contributions by month for one year, with a row of totals under the grid,
 * and starts two changes of the employer's part: a recalculation for that employee and a
 * correction of the rates for all employees. The employee and year boxes are read anew by each
 * action, so it works on what they hold at that moment, not on what the grid shows. The model
 * points at m_rs and is detached before the recordset is reopened or closed. PrikaziDoprinose is
 * the common path that loads the rows, captions them and renews the totals.
 */
#include "masterdata/prozori/frmDoprRadnik.h"
#include "foundation/FormatPrograma.h"

#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Money.h"
#include "foundation/Poruka.h"
#include "masterdata/DoprinosiRadnika.h"
#include "presentation/grid/PodnozjeTabele.h"
#include "presentation/grid/TabelaModel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace orsek {

namespace {

// In the field order of the recordset, since captions are set by position. The count, 18, is also
// the number of footer columns, so a new field needs its caption at the matching place.
const char* const kNatpisi[] = {"Mesec",
                                "Bruto",
                                "Pio",
                                "Pio Radnik",
                                "Zdravstvo",
                                "Zdravstvo Radnik",
                                "Nezaposleni",
                                "Nezaposleni Radnik",
                                "Pio posl. %",
                                "Pio poslodavac",
                                "Zdr. posl %",
                                "Zdravstvo Poslodavac",
                                "Nezap. poslod. %",
                                "Nezap. Poslod.",
                                "UGodini",
                                "UMesecu",
                                "Broj",
                                "Radnik"};

}  // namespace

frmDoprRadnik::frmDoprRadnik(Connection& konekcija, QWidget* parent, PitanjaKorisniku& pitanja)
    : QDialog(parent), m_konekcija(konekcija), m_pitanja(pitanja) {
  setObjectName(QStringLiteral("frmDoprRadnik"));
  setWindowTitle(QStringLiteral("Pregled Doprinosa za radnika po mesecima"));
  resize(666, 393);

  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("Picture1"));
  auto* gore = new QGridLayout(panel);
  m_radnik = new QLineEdit(panel);
  m_radnik->setObjectName(QStringLiteral("Text1_0"));
  m_godina = new QLineEdit(panel);
  m_godina->setObjectName(QStringLiteral("Text1_1"));
  m_lblRadnik = new QLabel(QStringLiteral("."), panel);
  m_lblRadnik->setObjectName(QStringLiteral("lblRadnik"));
  auto* prikaz = new QPushButton(QStringLiteral("Prikaz"), panel);
  auto* izracunaj = new QPushButton(QStringLiteral("Izračunaj"), panel);
  izracunaj->setToolTip(QStringLiteral("Izračunavanje doprinosa na teret poslodavca prema ubačenim procentima"));
  gore->addWidget(new QLabel(QStringLiteral("Radnik:"), panel), 0, 0);
  gore->addWidget(m_radnik, 0, 1);
  gore->addWidget(m_lblRadnik, 0, 2);
  gore->addWidget(izracunaj, 0, 3);
  gore->addWidget(new QLabel(QStringLiteral("Godina:"), panel), 1, 0);
  gore->addWidget(m_godina, 1, 1);
  gore->addWidget(prikaz, 2, 1);

  auto* okvir = new QGroupBox(QStringLiteral("Korekcija doprinosa na teret poslodavca:"), panel);
  auto* red = new QHBoxLayout(okvir);
  // Builds a label and its box in the correction row and returns the box. It captures the
  // constructor's locals by reference, so it may be used only inside the constructor.
  const auto polje = [&](const char* natpis, const char* ime, const char* vrednost) {
    red->addWidget(new QLabel(QString::fromLatin1(natpis), okvir));
    auto* box = new QLineEdit(QString::fromLatin1(vrednost), okvir);
    box->setObjectName(QString::fromLatin1(ime));
    red->addWidget(box);
    return box;
  };
  // The boxes start from these fixed values, not from the rates stored for the employee shown.
  m_pio = polje("PIO%:", "txtPio", "8.5");
  m_zdrav = polje("Zdravstvo%:", "txtZdrav", "5.5");
  m_nezap = polje("Nezaposl.%:", "txtNezap", "0.5");
  m_mes = polje("Od mjeseca:", "txtMes", "01");
  auto* upis = new QPushButton(QStringLiteral("Upis"), okvir);
  upis->setObjectName(QStringLiteral("cmdPiop"));
  red->addWidget(upis);
  gore->addWidget(okvir, 1, 2, 2, 2);

  m_grid = new QTableView(this);
  m_grid->setObjectName(QStringLiteral("gridD"));
  m_model = new TabelaModel(this, m_pitanja);
  m_grid->setModel(m_model);
  // One row, as wide as the grid, so a total stands under its column; the cells stay empty until
  // SaberiKoloneDoprinosa fills them.
  m_zbirovi = new QStandardItemModel(1, static_cast<int>(std::size(kNatpisi)), this);
  auto* podnozje = NapraviPodnozje(m_grid, m_zbirovi, this);
  podnozje->setObjectName(QStringLiteral("gridDZbir"));

  auto* raspored = new QVBoxLayout(this);
  raspored->addWidget(panel);
  raspored->addWidget(m_grid, 1);
  raspored->addWidget(podnozje);

  // Each change of the code looks the name up again, including the setText in Pripremi, so the
  // label needs no separate call.
  connect(m_radnik, &QLineEdit::textChanged, this,
          [this](const QString& kod) { m_lblRadnik->setText(ImeRadnika(m_konekcija, kod)); });
  connect(prikaz, &QPushButton::clicked, this, &frmDoprRadnik::PrikaziDoprinose);
  connect(izracunaj, &QPushButton::clicked, this, &frmDoprRadnik::IzracunajDoprinosePoslodavca);
  connect(upis, &QPushButton::clicked, this, &frmDoprRadnik::cmdPiop_Click);
}

frmDoprRadnik::~frmDoprRadnik() {
  // The model is a child object and is deleted after the member m_rs, so it must not keep pointing
  // at it.
  m_model->postaviRecordset(nullptr);
}

void frmDoprRadnik::Pripremi(const QString& spRadnik, const QString& spGod) {
  // Both boxes must be filled before PrikaziDoprinose, which takes the employee and the year from
  // them.
  m_radnik->setText(spRadnik);
  m_godina->setText(spGod);
  PrikaziDoprinose();
}

void frmDoprRadnik::Prikaz(const QString& spRadnik, const QString& spGod) {
  Pripremi(spRadnik, spGod);
  // Blocks until the card is closed; the rows are then released, so the same object can be shown
  // again for another employee.
  exec();
  m_model->postaviRecordset(nullptr);
  m_rs.close();
}

void frmDoprRadnik::PrikaziDoprinose() {
  // The recordset is about to be reopened in place, so the model must not read from it meanwhile.
  m_model->postaviRecordset(nullptr);
  if (!OtvoriDoprinoseRadnika(m_konekcija, m_rs, m_radnik->text().trimmed(), m_godina->text().trimmed())) {
    m_pitanja.prijavi(greskaBaze(QStringLiteral("frmDoprRadnik.PrikaziDoprinose"), m_konekcija));
    m_rs.close();
  } else {
    m_model->postaviRecordset(&m_rs);
    for (int i = 0; i < static_cast<int>(std::size(kNatpisi)); ++i)
      m_model->setHeaderData(i, Qt::Horizontal, QString::fromUtf8(kNatpisi[i]));
  }
  // Runs after a failed read as well, so the footer does not keep the totals of the rows shown
  // before.
  SaberiKoloneDoprinosa();
}

void frmDoprRadnik::SaberiKoloneDoprinosa() {
  // The orsek:: prefix is required: inside the class the plain name finds this method, which takes
  // no arguments, and the call would not compile.
  const std::array<Money, 13> zbir = orsek::SaberiKoloneDoprinosa(m_rs);
  // The 13 totals go one column to the right, past the month: zbir[0] lands under "Bruto" (column
  // 1) and zbir[12] under "Nezap. Poslod." (column 13). The last four columns get none. The footer
  // model owns the new items and deletes those they replace.
  for (int i = 0; i < 13; ++i)
    m_zbirovi->setItem(0, i + 1, new QStandardItem(FormatPrograma::iznos(zbir[static_cast<std::size_t>(i)])));
}

QString frmDoprRadnik::zbir(int kolona) const {
  const QStandardItem* s = m_zbirovi->item(0, kolona);
  // A column without a total, such as 0 for the month, has no item and gives an empty string.
  return s == nullptr ? QString() : s->text();
}

void frmDoprRadnik::IzracunajDoprinosePoslodavca() {
  // Detached before the stored amounts change; after a failure it stays detached, so the grid is
  // empty.
  m_model->postaviRecordset(nullptr);
  if (!orsek::IzracunajDoprinosePoslodavca(m_konekcija, m_radnik->text().trimmed(), m_godina->text().trimmed())) {
    PrijaviGresku(QStringLiteral("zbir"), m_konekcija.lastErrorNumber(), m_konekcija.lastErrorText(), true, false,
                  nullptr);
    m_rs.close();
    return;
  }
  // The grid shows the new amounts; the footer stays until the next "Prikaz".
  OtvoriDoprinoseRadnika(m_konekcija, m_rs, m_radnik->text().trimmed(), m_godina->text().trimmed());
  m_model->postaviRecordset(&m_rs);
}

void frmDoprRadnik::cmdPiop_Click() {
  // All three rates are read before anything is asked or written, so a single unreadable one stops
  // the whole correction.
  const std::optional<Money> pio = CitajStopu(m_pio->text());
  const std::optional<Money> zdrav = CitajStopu(m_zdrav->text());
  const std::optional<Money> nezap = CitajStopu(m_nezap->text());
  if (!pio || !zdrav || !nezap) {
    m_pitanja.pitaj(QStringLiteral("Stope doprinosa moraju biti brojevi (na primer 8,5 ili 8.5)"),
                    vbOKOnly + vbCritical);
    return;
  }
  // The month goes on as typed text, so the starting "01" keeps its zero.
  const QString mesec = m_mes->text().trimmed();
  const QString godina = m_godina->text().trimmed();
  // The change reaches every employee, not just the one shown, so "No" is the default button and
  // any answer but "Yes" leaves both data and grid untouched. The five values go into one arg
  // call, which replaces the marks in a single pass: a typed "%1" in the month box is not taken
  // for another mark.
  if (m_pitanja.pitaj(
          QStringLiteral("Upis stopa doprinosa na teret poslodavca (PIO %1%, zdravstvo %2%, nezaposlenost %3%) "
                         "za sve radnike od mjeseca %4. %5. godine i ponovni obračun iznosa svih obračuna?")
              .arg(FormatPrograma::iznos(*pio), FormatPrograma::iznos(*zdrav), FormatPrograma::iznos(*nezap), mesec,
                   godina),
          vbYesNo + vbQuestion + vbDefaultButton2) != vbYes)
    return;
  // Detached only after the confirmation, so a refusal keeps the grid as it was.
  m_model->postaviRecordset(nullptr);
  if (!KorekcijaStopaPoslodavca(m_konekcija, godina, mesec, *pio, *zdrav, *nezap))
    m_pitanja.prijavi(greskaBaze(QStringLiteral("frmDoprRadnik.Upis"), m_konekcija));
  // Loads the rows again after success and failure alike, which also attaches the model once more
  // and renews the totals.
  PrikaziDoprinose();
}

}  // namespace orsek
