/*
 * Builds one form for the current payroll run, shows it in a grid and prints it filled or blank.
 * pripremi takes the month from the run, gets the user's answers, builds the row in a transaction
 * and then opens m_rs for the grid. cmdStampa_Click stores a half-typed cell, reads an OPD row
 * again, picks the report and closes the window. Both go by m_vrsta, m_godina and m_mesec, so
 * pripremi has to succeed before a print. The model works directly on m_rs and is detached before
 * the recordset is reopened or destroyed.
 */
#include "forms/prozori/frmObrazac.h"

#include "forms/CitanjeObrazaca.h"
#include "forms/ObrasciOZUZ.h"
#include "forms/PopuniOPD1.h"
#include "forms/ZajednickoOPD.h"
#include "forms/prozori/ModelObrasca.h"
#include "forms/prozori/frmOPD1ev.h"

#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "database/NadogradnjaPomoc.h"
#include "database/PraznaBaza.h"
#include "foundation/Connection.h"
#include "foundation/Poruka.h"
#include "foundation/SqlDialect.h"
#include "foundation/Transaction.h"
#include "presentation/report/frmIzvestaji.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTransposeProxyModel>
#include <QVBoxLayout>

namespace orsek {
namespace {

// The columns each OPD kind shows, in order.
const char* const kKoloneOPD1 =
    "Godina, Mesec, OvlasteniRadnik, PIBRadnika, PeriodOd, PeriodDo, Bruto, Zarade, Naknade, OstalaLP, BrRadnika, "
    "BrRadnika2, Porez, PIO, Zdravstvo, Nezaposleni, PIO1, Zdravstvo1, Nezaposleni1, Naknada1, Prirez, FondRada, "
    "FondInvalidi";
// Each of these lists goes into the query as it stands and is also split on a comma and one space
// for the captions. Written as "Bruto,Zarade", two columns would become one name in m_kolone and
// lose their letter case.
const char* const kKoloneOPD1Stari =
    "Godina, Mesec, OvlasteniRadnik, PIBRadnika, PeriodOd, PeriodDo, PeriodOdUK, PeriodDoUK, PeriodOdPre, PeriodDoPre, "
    "Bruto, Zarade, Naknade, Dodaci, OstalaLP, PorezUK, PorezPre, PorezZaUplatu, PIO, Zdravstvo, Nezaposleni, PIO1, "
    "Zdravstvo1, Nezaposleni1, Naknada1";
const char* const kKoloneOPD1N =
    "Godina, Mesec, OvlasteniRadnik, PIBRadnika, PeriodOd, PeriodDo, Bruto, Zarade, Naknade, BrRadnika, BrRadnika2, "
    "Porez, PIO, Zdravstvo, Nezaposleni, PIO1, Zdravstvo1, Nezaposleni1, Naknada1, Prirez, FondRada, FondInvalidi";
const char* const kKoloneOPDN1 =
    "Godina, Mesec, OvlasteniRadnik, PIBRadnika, PeriodOd, PeriodDo, PeriodOdUK, PeriodDoUK, PeriodOdPre, PeriodDoPre, "
    "Bruto, Zarade, Naknade, Dodaci, OstalaLP, PIO, Zdravstvo, Nezaposleni";

/// The caption of a field: words as the accountant reads the form; a column
/// without words of its own shows its name as the kind lists it (the server
/// gives the names in lower case).
QString natpis(const QString& polje, const QStringList& kolone) {
  // The name is first brought to the spelling of the list. When `kolone` does not hold the field,
  // it stays as the recordset gives it.
  QString ime = polje;
  for (const QString& k : kolone)
    if (k.compare(polje, Qt::CaseInsensitive) == 0) ime = k;
  static const QHash<QString, QString> natpisi{
      {QStringLiteral("pibradnika"), QStringLiteral("PIB Radnika")},
      {QStringLiteral("brradnika"), QStringLiteral("Broj radnika")},
      {QStringLiteral("brradnika2"), QStringLiteral("Najveći broj radnika")},
      {QStringLiteral("ovlasteniradnik"), QStringLiteral("Ovlašćeno lice")},
      {QStringLiteral("periodod"), QStringLiteral("Period od")},
      {QStringLiteral("perioddo"), QStringLiteral("Period do")},
      {QStringLiteral("bruto"), QStringLiteral("Bruto zarade")},
      {QStringLiteral("ostalalp"), QStringLiteral("Ostala lična primanja")},
      {QStringLiteral("pio"), QStringLiteral("Pio")},
      {QStringLiteral("nezaposleni"), QStringLiteral("Nezaposlenost")},
      {QStringLiteral("pio1"), QStringLiteral("Pio Poslodavac")},
      {QStringLiteral("zdravstvo1"), QStringLiteral("Zdravstvo Poslodavac")},
      {QStringLiteral("nezaposleni1"), QStringLiteral("Nezaposlenost Poslodavac")},
      {QStringLiteral("naknada1"), QStringLiteral("Prirez iz rekapitulacije")},
      {QStringLiteral("fondrada"), QStringLiteral("Fond rada")},
      {QStringLiteral("fondinvalidi"), QStringLiteral("Fond za invalide")},
      {QStringLiteral("periododuk"), QStringLiteral("Period Od Ukupno")},
      {QStringLiteral("perioddouk"), QStringLiteral("Period Do Ukupno")},
      {QStringLiteral("periododpre"), QStringLiteral("Period Od Prethodni")},
      {QStringLiteral("perioddopre"), QStringLiteral("Period Do Prethodni")},
      {QStringLiteral("porezuk"), QStringLiteral("Porez ukupno")},
      {QStringLiteral("porezpre"), QStringLiteral("Porez prethodno")},
      {QStringLiteral("porezzauplatu"), QStringLiteral("Porez za uplatu")}};
  // The keys are lower case, so the letter case of the field does not matter. "fondrada" gives
  // "Fond rada"; "godina" has no entry and shows as "Godina", the spelling of the list.
  return natpisi.value(ime.toLower(), ime);
}

/// The columns an older OPD1 (and an OPDN1 copied from it) may lack.
std::vector<nadogradnja::NovaKolona> noveKoloneOPD(DbKind vrsta) {
  std::vector<nadogradnja::NovaKolona> kolone;
  // kKoloneOPD1 and kKoloneOPD1N read FondRada, FondInvalidi and Prirez, so on a table without
  // them the row's query would fail. Each column carries two money types, one for the embedded
  // database and one for the kind in use.
  for (const char* ime : {"FondRada", "FondInvalidi", "Porez3", "Porez4", "Porez5", "Prirez"})
    kolone.push_back({QString::fromLatin1(ime), nadogradnja::tipNovca(DbKind::Embedded), nadogradnja::tipNovca(vrsta),
                      QString(), QString()});
  return kolone;
}

QString stopa(Money m) {
  // The reports get the rate without decimals: 12.00 becomes "12".
  return m.rounded(0).toPlainText(0);
}

}  // namespace

frmObrazac::frmObrazac(const KontekstObrazaca& kontekst, QWidget* parent) : QDialog(parent), m_k(kontekst) {
  setObjectName(QStringLiteral("frmObrazac"));
  setWindowTitle(QStringLiteral("Obrazac "));
  resize(476, 431);
  noviIzvestaj = [this] { return frmIzvestaji::novi(PitanjaIliPorukom(m_k.pitanja)); };
  prikazEvidencije = [](frmOPD1ev& e) { e.Prikaz(); };

  auto* raspored = new QHBoxLayout(this);
  m_okvir = new QGroupBox(this);
  auto* uOkviru = new QVBoxLayout(m_okvir);
  m_grid = new QTableView(m_okvir);
  m_grid->setObjectName(QStringLiteral("grid"));
  uOkviru->addWidget(m_grid);
  raspored->addWidget(m_okvir, 1);
  // Year and month identify the row that the print reads again, so they are not editable.
  m_model = new ModelObrasca({QStringLiteral("Godina"), QStringLiteral("Mesec")}, this, PitanjaIliPorukom(m_k.pitanja));
  // The proxy turns the single row on its side, one line per field. It passes edits and flags
  // through to m_model, so the locked fields stay locked there too.
  m_transponovan = new QTransposeProxyModel(this);
  m_transponovan->setSourceModel(m_model);

  auto* panel = new QVBoxLayout;
  auto* stampa = new QPushButton(QStringLiteral("&Stampa"), this);
  stampa->setObjectName(QStringLiteral("cmdStampa0"));
  stampa->setToolTip(QStringLiteral("Stampa obrasca "));
  m_okreni = new QCheckBox(QStringLiteral("Okreni"), this);
  m_okreni->setObjectName(QStringLiteral("Check1"));
  m_okreni->setToolTip(QStringLiteral("Štampaj obrazac po širini papira (Landscape)"));
  // Hidden until pripremi knows the kind, like the "Porezi" button below.
  m_okreni->hide();
  auto* blanko = new QPushButton(QStringLiteral("Stampa &Blanko"), this);
  blanko->setObjectName(QStringLiteral("cmdStampa1"));
  blanko->setToolTip(QStringLiteral("Stampa nepopunjenog obrascaobrasca "));
  auto* izlaz = new QPushButton(QStringLiteral("&Izlaz"), this);
  izlaz->setObjectName(QStringLiteral("cmdIzlaz"));
  izlaz->setToolTip(QStringLiteral("Zatvori masku i odustani od štampe"));
  m_porezi = new QPushButton(QStringLiteral("&Porezi"), this);
  m_porezi->setObjectName(QStringLiteral("cmdPorezi"));
  m_porezi->setToolTip(QStringLiteral("Evidencija prethodno placenog poreza za OPD1 obrazac"));
  m_porezi->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{stampa, m_okreni, blanko, izlaz, m_porezi}) panel->addWidget(w);
  panel->addStretch(1);
  raspored->addLayout(panel);

  connect(stampa, &QPushButton::clicked, this, [this] { cmdStampa_Click(0); });
  connect(blanko, &QPushButton::clicked, this, [this] { cmdStampa_Click(1); });
  connect(izlaz, &QPushButton::clicked, this, &QDialog::close);
  connect(m_porezi, &QPushButton::clicked, this, &frmObrazac::cmdPorezi_Click);
}

frmObrazac::~frmObrazac() {
  // m_rs goes before the base class deletes the child model, so the model must not hold it any
  // longer.
  m_model->postaviRecordset(nullptr);
}

void frmObrazac::poruka(const QString& tekst, int stil) {
  // Without `pitanja` in the context the text is dropped, and the caller learns of the failure
  // only from the false that pripremi returns.
  if (m_k.pitanja != nullptr) m_k.pitanja->pitaj(tekst, stil, QString(), QString());
}

void frmObrazac::Prikaz(const QString& spObrazac) {
  if (pripremi(spObrazac)) exec();
}

bool frmObrazac::pripremi(const QString& spObrazac) {
  Connection& c = m_k.konekcija;
  const std::optional<ZaglavljeObrasca> z = CitajZaglavljeObrasca(c, m_k.tekuci.gTekuciBroj);
  if (!z) {
    poruka(QString::fromLatin1(kNemoguceOtvaranjeObrasca), vbCritical);
    return false;
  }
  // These two key the OPD row when it is opened and when it is read again. For OZ and UZ the print
  // replaces them with the accrual month.
  m_godina = z->uGodini;
  m_mesec = z->uMesecu;
  m_vrsta = spObrazac;
  m_noviRaspored = true;
  // "OPD1st" is the OPD1 in its older layout: same table and same m_vrsta, while m_noviRaspored
  // picks the builder, the columns and the report.
  if (m_vrsta == u"OPD1st") {
    m_vrsta = QStringLiteral("OPD1");
    m_noviRaspored = false;
  }

  // Each build is one write: on a failure nothing of it stays. The question
  // of a month of several runs is asked before it, so that nothing waits on
  // the user while the build holds the month; its answers are handed in.
  auto gradi = [&](const std::function<bool(const KontekstObrazaca&)>& graditelj,
                   PitanjaKorisniku* odgovori = nullptr) {
    // Only this copy gets the prepared answers; m_k keeps the real `pitanja` for later messages.
    KontekstObrazaca k = m_k;
    if (odgovori != nullptr) k.pitanja = odgovori;
    Transaction t(c);
    // Commit is reached only after the builder has returned true.
    return t.isActive() && graditelj(k) && t.commit();
  };
  // The builders that give figures to another form are built here for their own row.
  auto samRed = [](auto graditelj) {
    // These builders return an optional with their figures, while `gradi` expects a bool; having a
    // value counts as success.
    return [graditelj](const KontekstObrazaca& k) { return graditelj(k).has_value(); };
  };
  bool uspeh = true;
  if (m_vrsta == u"OPD1") {
    std::optional<OdgovoriOPD1> odgovori = PitanjaOPD1Unapred(m_k);
    // No answers means that the questions were not completed, so the form is not opened and no
    // error is shown.
    if (!odgovori) return false;
    // The table and its columns must be there before the builder writes to them. otvoriOPD commits
    // on its own, so added columns stay even if the build then fails.
    uspeh = otvoriOPD(QStringLiteral("OPD1")) && gradi(m_noviRaspored ? &PopuniOPD1 : &PopuniOPD1Stari, &*odgovori);
    // Only the newer layout has a landscape report, so the box is of no use with the older one.
    m_okreni->setVisible(m_noviRaspored);
    setWindowTitle(QStringLiteral("Obrazac OPD1"));
  } else if (m_vrsta == u"OPDN1" || m_vrsta == u"OPD1N") {
    // The OPD1-N alone asks once, whether or not the OPD1 includes it.
    Podesavanja samoOPDN1 = m_k.podesavanja;
    // Switched off in a local copy used just for the questions. The program's settings do not
    // change, and the build in `gradi` still works with those of m_k.
    samoOPDN1.gUkljuciOPDN1 = false;
    const KontekstObrazaca pitanje{m_k.konekcija, m_k.tekuci, samoOPDN1, m_k.stope, m_k.pitanja, {}};
    std::optional<OdgovoriOPD1> odgovori = PitanjaOPD1Unapred(pitanje);
    if (!odgovori) return false;
    uspeh = otvoriOPD(QStringLiteral("OPDN1")) && gradi(samRed(&PopuniOPDN1), &*odgovori);
    setWindowTitle(m_vrsta == u"OPD1N" ? QStringLiteral("Obrazac OPD1-N") : QStringLiteral("Obrazac OPDN1"));
  } else if (m_vrsta == u"OZ") {
    // Three outcomes: nullopt is a failed read and ends in the error below, 0 adds an empty group
    // and stops with a notice, and a higher count goes on to the build.
    const std::optional<int> grupa = BrojGrupaKoeficijenata(c);
    uspeh = grupa.has_value();
    if (uspeh && *grupa == 0) {
      // One empty group for the user to fill in the master data.
      DodajPraznuGrupuKoeficijenata(c);
      poruka(QString::fromLatin1(kNemateKoeficijente), vbInformation);
      return false;
    }
    // The grid shows the coefficient groups and not the built OZ row, and they are read-only here.
    uspeh = uspeh && gradi(samRed(&PopuniOZ)) &&
            otvori([&c](Recordset& rs) { return OtvoriGrupeKoeficijenata(c, rs); }, false);
    setWindowTitle(QStringLiteral("Obrazac OZ"));
  } else if (m_vrsta == u"UZ") {
    setWindowTitle(QStringLiteral("Obrazac UZ"));
    // The single row is its own key.
    uspeh = gradi(&PopuniUZ) && otvori([&c](Recordset& rs) { return OtvoriRedUZ(c, rs); }, true);
  }
  if (!uspeh) {
    poruka(QString::fromLatin1(kNemoguceOtvaranjeObrasca) + m_vrsta, vbCritical);
    return false;
  }
  if (m_vrsta == u"OPD1" || m_vrsta == u"OPDN1" || m_vrsta == u"OPD1N") {
    // The query is read after the build, so that the grid shows what it wrote.
    const QString tabela = m_vrsta == u"OPD1" ? QStringLiteral("OPD1") : QStringLiteral("OPDN1");
    // OPDN1 and OPD1N read the same table but show different columns: the first has the earlier
    // periods, the second the head counts and the tax.
    const QString kolone = QString::fromLatin1(m_vrsta == u"OPD1"    ? (m_noviRaspored ? kKoloneOPD1 : kKoloneOPD1Stari)
                                               : m_vrsta == u"OPD1N" ? kKoloneOPD1N
                                                                     : kKoloneOPDN1);
    // Has to be set before `otvori`, which makes the captions from it.
    m_kolone = kolone.split(QStringLiteral(", "));
    if (!otvori([&](Recordset& rs) { return OtvoriRedObrasca(c, tabela, kolone, m_godina, m_mesec, rs); }, true)) {
      poruka(QString::fromLatin1(kNemoguceOtvaranjeObrasca) + m_vrsta, vbCritical);
      return false;
    }
    m_porezi->show();
  }
  // OZ may list several groups and is shown as an ordinary table; the other kinds have one row and
  // are turned on their side.
  if (m_rs.isOpen()) prikaziRed(m_vrsta != u"OZ");
  return true;
}

bool frmObrazac::otvoriOPD(const QString& tabela) {
  Connection& c = m_k.konekcija;
  // A database made before the OPD1-N was kept gets the table; an older
  // table gets each column it lacks, one by one.
  const std::optional<bool> postoji = ProveraTabele(tabela, &c);
  // The check has three outcomes: nullopt means it could not be made and stops here, false means
  // the table is missing and is created, true goes straight on to the columns.
  if (!postoji || (!*postoji && !DodajNedostajuceTabele(c, {tabela}, PitanjaIliPorukom(m_k.pitanja)))) return false;
  QStringList dodate;
  Transaction t(c);
  return t.isActive() && nadogradnja::dodajKolone(c, tabela, noveKoloneOPD(c.kind()), dodate) && t.commit();
}

bool frmObrazac::otvori(const std::function<bool(Recordset&)>& citaj, bool izmena) {
  // Detached before `citaj` reopens m_rs. If the read fails, the model stays without a recordset.
  m_model->postaviRecordset(nullptr);
  if (!citaj(m_rs)) return false;
  DozvoleTabele dozvole;
  dozvole.izmena = izmena;
  m_model->postaviRecordset(&m_rs, dozvole);
  // The captions are set on the columns of m_model; in the turned view they appear as the labels
  // of the lines.
  for (int i = 0; i < m_model->columnCount(); ++i)
    m_model->setHeaderData(i, Qt::Horizontal, natpis(m_model->polje(i), m_kolone));
  return true;
}

void frmObrazac::prikaziRed(bool jedanRed) {
  // One row is shown with a line per column.
  m_grid->setModel(jedanRed ? static_cast<QAbstractItemModel*>(m_transponovan) : m_model);
  m_grid->horizontalHeader()->setStretchLastSection(true);
  m_okvir->setTitle(QStringLiteral("Podaci za obrazac"));
}

bool frmObrazac::ponovoProcitajRed(const QString& tabela) {
  // The grid stays empty after this. That does no harm, as the method is called during a print,
  // once the window is hidden and about to close.
  m_model->postaviRecordset(nullptr);
  return ProcitajRedObrasca(m_k.konekcija, tabela, m_godina, m_mesec, m_rs);
}

void frmObrazac::cmdStampa_Click(int index) {
  // Must come first, while the editor still has the focus and the model still holds m_rs. The new
  // read further down then picks the value up for the print.
  UpisiZapocetuIzmenu(m_grid, QApplication::focusWidget());
  const bool blanko = index == 1;
  frmIzvestaji* r = nullptr;
  // The report window is made on first use and then reused, so the parameters set below and the
  // final Prikaz reach the same window.
  auto izvestaj = [&]() -> frmIzvestaji* {
    if (r == nullptr) r = noviIzvestaj();
    return r;
  };
  auto stope = [&] {
    izvestaj()->ParametarDodaj(QStringLiteral("cStopa1"), stopa(m_k.stope.gPorezStopa1));
    izvestaj()->ParametarDodaj(QStringLiteral("cStopa2"), stopa(m_k.stope.gPorezStopa2));
    izvestaj()->ParametarDodaj(QStringLiteral("cStopa3"), stopa(m_k.stope.gPorezStopa3));
  };
  hide();
  QString ime;
  Recordset* podaci = &m_rs;
  if (m_vrsta == u"OPD1") {
    // The blank OPD1 is the same for both layouts and takes no notice of the landscape box.
    if (blanko) {
      ime = QStringLiteral("OPD1-2010bl");
    } else {
      ponovoProcitajRed(QStringLiteral("OPD1"));
      if (m_noviRaspored) stope();
      // The older layout prints OPD1-2009 whatever the box says; the newer one prints OPD1NoviL
      // when it is checked and OPD1-2010 otherwise.
      ime = !m_noviRaspored         ? QStringLiteral("OPD1-2009")
            : m_okreni->isChecked() ? QStringLiteral("OPD1NoviL")
                                    : QStringLiteral("OPD1-2010");
    }
  } else if (m_vrsta == u"OPDN1") {
    // OPDN1 and OPD1N keep their row in the same table, so both read it again from OPDN1 and
    // differ only in the report.
    if (!blanko) ponovoProcitajRed(QStringLiteral("OPDN1"));
    ime = blanko ? QStringLiteral("OPDN1bl") : QStringLiteral("OPDN1");
  } else if (m_vrsta == u"OPD1N") {
    stope();
    if (!blanko) ponovoProcitajRed(QStringLiteral("OPDN1"));
    ime = blanko ? QStringLiteral("OPD1-Nbl") : QStringLiteral("OPD1-N");
  } else if (m_vrsta == u"OZ" || m_vrsta == u"UZ") {
    // The statistical forms name the run's accrual month.
    m_godina = m_k.tekuci.gTekucaGodina;
    m_mesec = m_k.tekuci.gTekuciMesec;
    izvestaj()->UslovDokumenta =
        QStringLiteral("za mjesec: ") + m_mesec + QStringLiteral("   ") + m_godina + QStringLiteral(" godine");
    if (m_vrsta == u"OZ") {
      const std::optional<ZaglavljeObrasca> z = CitajZaglavljeObrasca(m_k.konekcija, m_k.tekuci.gTekuciBroj);
      // If the header cannot be read the two amounts are left empty and the form still prints.
      izvestaj()->ParametarDodaj(QStringLiteral("ocrOKU"), z ? z->minimalac.toPlainText(2) : QString());
      izvestaj()->ParametarDodaj(QStringLiteral("ocrPOSL"), z ? z->osnovica.toPlainText(2) : QString());
    }
    // Gives "OZ" or "UZ" for the filled form, "OZbl" or "UZbl" for the blank one.
    ime = m_vrsta + (blanko ? QStringLiteral("bl") : QString());
  }
  // A blank form reads its one empty row itself: it prints whether or not the month has its row.
  if (blanko) podaci = nullptr;
  m_poslednjiIzvestaj = ime;
  // A kind without a report leaves the name empty: nothing is shown, and a report window made
  // along the way is released.
  if (!ime.isEmpty())
    izvestaj()->Prikaz(ime, podaci, {}, QString::fromLatin1(kDefinicijeObrazaca), false, false, 0);
  else if (r != nullptr)
    r->deleteLater();
  close();
}

void frmObrazac::cmdPorezi_Click() {
  // The register window lives only for this call, so whatever is put in prikazEvidencije must be
  // done with it when it returns.
  frmOPD1ev evidencija(m_k.konekcija, this, PitanjaIliPorukom(m_k.pitanja));
  prikazEvidencije(evidencija);
}

}  // namespace orsek
