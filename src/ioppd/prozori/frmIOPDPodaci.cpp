/*
 * Loads one month's IOPPD form into the header grid and the row grid, and keeps the totals strip,
 * the current header and the period offered to a new row in step with it. Prikaz loads the month,
 * lets uporediSaObracunom refill it from the payroll run if the two differ, and then runs the
 * dialog. OtvoriIOPPD is the full load and binds the grids again through vezi, while
 * procitajRedove reads only the rows again. Both finish by refreshing the totals from
 * m_podaci.redovi.
 */
#include "ioppd/prozori/frmIOPD.h"

#include "calculation/Stope.h"
#include "foundation/Connection.h"
#include "foundation/FormatPrograma.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "ioppd/OsnoviIsplate.h"
#include "ioppd/PopuniIOPPD.h"
#include "ioppd/UpitiIOPPD.h"
#include "ioppd/ZapisRedaIOPPD.h"
#include "ioppd/prozori/frmIOPDPomoc.h"
#include "presentation/grid/TabelaModel.h"
#include "recap/IzvodiObracuna.h"

#include <QLineEdit>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

namespace orsek {

namespace {

// The position in this array is the column's place on screen. A field the recordset lacks is
// skipped and the next one closes up, because urediKolone advances the place only on a match.
const std::array<KolonaIOPPD, 17> kKoloneZaglavlja{{
    {"Broj prijave", "ZaglavljeID"},
    {"Obračun", kObracunZaglavljaIOPPD},
    {"Izmenjena", "Izmenjena"},
    {"Godina", "Godina"},
    {"Mjesec", "Mjesec"},
    {"Naziv", "Naziv"},
    {"PIB", "PIB"},
    {"Telefon", "Telefon"},
    {"E-mail", "email"},
    {"Podnosilac PIB", "PodnosilacPIB"},
    {"Podnosilac Ime", "PodnosilacNaziv"},
    {"Datum Prijema", "DatumPrijema"},
    {"Ukupan Broj Zaposlenih", "UkupanBrojZaposlenih"},
    {"Broj Zaposlenih Invalida", "BrojZaposlenihInval"},
    {"Stopa", "Stopa"},
    {"Osnovica", "Osnovica"},
    {"Iznos za Invalide", "Iznos"},
}};

}  // namespace

// The two boxes must be filled before OtvoriIOPPD, which takes its period from them and not from
// m_kt. If the load fails, the user is told and the dialog is never run.
void frmIOPD::Prikaz() {
  m_txtGodina->setText(m_kt.tekuci.gTekucaGodina);
  m_txtMesec->setText(m_kt.tekuci.gTekuciMesec);
  m_godinaObrasca = m_kt.tekuci.gTekucaGodina;
  if (!OtvoriIOPPD()) {
    m_kt.pitanja.pitaj(QStringLiteral("Nije moguće otvoriti IOPPD obrazac"), vbExclamation + vbOKOnly, QString(),
                       QString());
    return;
  }
  uporediSaObracunom();
  setWindowState(windowState() | Qt::WindowMaximized);
  exec();
}

// Refills the month when its rows differ from the run or when it has no rows yet; otherwise the
// loaded form stays as it is. A closed run never counts as different, so rows that already exist
// for it are kept.
void frmIOPD::uporediSaObracunom() {
  Connection& k = m_kt.konekcija;
  const PoredjenjeSaObracunom p = ProcitajPoredjenjeSaObracunom(k, m_kt.tekuci.gTekuciBroj);
  m_obracunZakljucen = p.zakljucen;
  Money razlika = p.obracun - p.ioppd;
  if (razlika.isNegative()) razlika = -razlika;
  // The gap must exceed 0.1: grosses of 1000.00 and 999.95 pass as equal, while 1000.00 and 999.80
  // count as different. The sign was dropped above, so it does not matter which side is larger.
  bool razlikuje = p.imaBruto && p.uspeh && razlika > *Money::parse(u"0.1") && !m_obracunZakljucen;
  // The grosses agree, but rows made from lines that changed since (a tax
  // calculated again) no longer say what the run pays.
  if (!razlikuje && !m_obracunZakljucen && m_podaci.redovi.recordCount() > 0) {
    // An empty result counts as not outdated, so the rows are then left alone.
    const std::optional<ZastareliIzvodi> z = ZastareliIzvodiObracuna(k, m_kt.tekuci.gTekuciBroj);
    razlikuje = z && z->ioppd;
  }
  if (!razlikuje && m_podaci.redovi.recordCount() > 0) return;
  // Without the rates of its year (the load told why) the month is shown unfilled.
  if (const Stope* stope = stopeGodine(m_txtGodina->text(), m_txtMesec->text())) {
    const KontekstPopune kp{k, *stope, m_kt.podesavanja, m_kt.tekuci.gTekuciBroj, m_kt.pitanja};
    if (const std::optional<RezultatPopune> r = PopuniIOPPD(kp, m_txtGodina->text(), m_txtMesec->text(), true))
      popunjen(*r);
  }
  // Runs whether or not the fill gave a result, so that the grids show what is stored now.
  OtvoriIOPPD();
}

// On failure both grids stay without a recordset and false is returned. The leading :: below is
// needed because this method hides the free function of the same name.
bool frmIOPD::OtvoriIOPPD() {
  m_brojObracunaGlavni = m_kt.brojObracunaGlavni;
  // The models let go of the recordsets before these are opened again, so no grid reads rows that
  // are being replaced.
  m_modelRedova->postaviRecordset(nullptr);
  m_modelZaglavlja->postaviRecordset(nullptr);
  const bool uspeh = ::orsek::OtvoriIOPPD(m_kt.konekcija, m_txtGodina->text(), m_txtMesec->text(), m_podaci,
                                          PutanjaOsnovaIsplate(), m_kt.pitanja);
  m_godinaObrasca = m_txtGodina->text();
  if (!uspeh) return false;
  vezi();
  IzracunajZbiroveIOPPD();
  return true;
}

// Binds both freshly opened recordsets to their grids, then restores the column layout, the
// drop-downs, the totals strip and the current header.
void frmIOPD::vezi() {
  // Kept aside before binding, because pomerenZaglavlje overwrites m_tekuceZaglavljeId when the
  // current row moves.
  const int zapamceno = m_tekuceZaglavljeId;
  m_modelZaglavlja->postaviRecordset(&m_podaci.zaglavlja, DozvoleTabele{false, true, false});
  urediKolone(m_grdZagl, m_modelZaglavlja, kKoloneZaglavlja);
  const bool i = m_izmeneDozvoljene;
  m_modelRedova->postaviRecordset(&m_podaci.redovi, DozvoleTabele{i, i, i});
  urediKolone(m_grid, m_modelRedova, kKoloneRedova);
  // The drop-downs of the employee code and the basis.
  for (int c = 0; c < m_modelRedova->columnCount(); ++c) m_grid->setItemDelegateForColumn(c, nullptr);
  // Looked up by field name, since a delegate is set by model column and that differs from the
  // place on screen; -1 means the field is absent.
  const int radnik = m_modelRedova->kolona(QStringLiteral("Radnik"));
  const int osnov = m_modelRedova->kolona(QStringLiteral("OsnovID"));
  if (radnik >= 0) m_grid->setItemDelegateForColumn(radnik, m_ddRadnik);
  if (osnov >= 0) m_grid->setItemDelegateForColumn(osnov, m_ddOsnovi);
  // The strip has a column for each model column, hidden ones included, so one logical index
  // serves both views.
  m_podnozje->setColumnCount(m_modelRedova->columnCount());
  for (int c = 0; c < m_modelRedova->columnCount(); ++c) {
    m_podnozjeView->setColumnHidden(c, m_grid->isColumnHidden(c));
    m_podnozjeView->horizontalHeader()->moveSection(m_podnozjeView->horizontalHeader()->visualIndex(c),
                                                    m_grid->horizontalHeader()->visualIndex(c));
    m_podnozjeView->setColumnWidth(c, m_grid->columnWidth(c));
  }
  // The header that was current stays current when the month still has it;
  // otherwise (as when the window opens) the header of the run on screen,
  // and without one the month's first.
  const auto nadji = [this](const auto& jeste) {
    for (int r = 0; r < m_podaci.zaglavlja.recordCount(); ++r)
      if (jeste(RecordView(m_podaci.zaglavlja, r))) return r;
    return -1;
  };
  int red = nadji([zapamceno](const RecordView& z) { return z.value(u"ZaglavljeID").toInt() == zapamceno; });
  const int obracun = m_kt.tekuci.gTekuciBroj;
  if (red < 0 && obracun > 0)
    red = nadji([obracun](const RecordView& z) {
      // A header without a run holds null here and must not match.
      const QVariant broj = z.value(QString::fromLatin1(kObracunZaglavljaIOPPD));
      return !broj.isNull() && broj.toInt() == obracun;
    });
  if (red < 0) red = 0;
  if (m_podaci.zaglavlja.recordCount() > 0)
    m_grdZagl->setCurrentIndex(m_modelZaglavlja->index(red, 0));
  else
    m_tekuceZaglavljeId = 0;
  // Called directly because Qt emits no signal when the current index does not change, for example
  // when there are no headers.
  pomerenZaglavlje();
  pomerenRed();
}

// Reads the rows again without touching the headers. The cursor returns to the same row and column
// position, if that row still exists; on failure the old totals stay.
void frmIOPD::procitajRedove() {
  const QModelIndex tekuci = m_grid->currentIndex();
  if (!OtvoriRedoveIOPPD(m_kt.konekcija, m_txtGodina->text(), m_txtMesec->text(), m_podaci.redovi)) {
    prikaziGresku(QStringLiteral("OtvoriIOPPD"), QStringLiteral("Greška u pristupu podacima za obrazac IOPPD "));
    return;
  }
  m_modelRedova->osvezi();
  if (tekuci.isValid() && tekuci.row() < m_modelRedova->rowCount())
    m_grid->setCurrentIndex(m_modelRedova->index(tekuci.row(), tekuci.column()));
  IzracunajZbiroveIOPPD();
}

// Total i belongs to column 8 + i of kKoloneRedova: total 0 goes under Bruto and total 1 under
// Porez. Moving columns in that array therefore shifts the totals as well.
void frmIOPD::IzracunajZbiroveIOPPD() {
  const std::optional<ZbiroviIOPPD> z = ::orsek::IzracunajZbiroveIOPPD(m_podaci.redovi);
  if (!z) return;
  for (std::size_t i = 0; i < z->size(); ++i) {
    const int kolona = m_modelRedova->kolona(QString::fromLatin1(kKoloneRedova[8 + i].polje));
    if (kolona < 0) continue;
    // The item model takes ownership and deletes the item it held before.
    m_podnozje->setItem(0, kolona, new QStandardItem(FormatPrograma::iznos((*z)[i])));
    m_podnozje->item(0, kolona)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
}

// Here kolona is a position in kKoloneRedova, not a model column: 8 asks for the Bruto total. A
// column without a total gives an empty text.
QString frmIOPD::podnozje(int kolona) const {
  if (kolona < 0 || kolona >= static_cast<int>(kKoloneRedova.size())) return {};
  const int k = m_modelRedova->kolona(QString::fromLatin1(kKoloneRedova[static_cast<std::size_t>(kolona)].polje));
  const QStandardItem* s = k >= 0 ? m_podnozje->item(0, k) : nullptr;
  return s != nullptr ? s->text() : QString();
}

// Remembers the header that predUpisNovog gives to new rows. With no header row current it becomes
// 0, which makes predUpisNovog refuse.
void frmIOPD::pomerenZaglavlje() {
  const QModelIndex i = m_grdZagl->currentIndex();
  Recordset& z = m_podaci.zaglavlja;
  if (!i.isValid() || i.row() >= z.recordCount()) {
    m_tekuceZaglavljeId = 0;
    return;
  }
  const QVariant id = RecordView(z, i.row()).value(u"ZaglavljeID");
  if (!id.isNull()) m_tekuceZaglavljeId = id.toInt();
}

// Remembers the period of the current row, so that a row added next is offered the same dates.
void frmIOPD::pomerenRed() {
  const QModelIndex i = m_grid->currentIndex();
  Recordset& rs = m_podaci.redovi;
  if (!i.isValid() || i.row() >= rs.recordCount()) {
    if (!i.isValid() || i.row() == m_modelRedova->redNovog()) {
      if (m_txtMesec->text() == QLatin1String("00")) m_txtMesec->setText(QStringLiteral("01"));
      // The whole month is taken only when no row is current. On the line for a new row the last
      // visited dates stay: after a row for the 1st to the 15th, the new one is offered the 1st to
      // the 15th.
      if (const auto p = PeriodMeseca(m_txtGodina->text(), m_txtMesec->text()); p && !i.isValid()) {
        m_periodOdNovog = p->first;
        m_periodDoNovog = p->second;
      }
    }
    return;
  }
  const RecordView red(rs, i.row());
  if (red.value(u"ZaglavljeID").toString().isEmpty()) return;
  const std::optional<QDate> od = kaoDatum(red.value(u"PeriodOd"));
  const std::optional<QDate> doDatuma = kaoDatum(red.value(u"PeriodDo"));
  // Both dates are required, so the pair never mixes two rows.
  if (od && doDatuma) {
    m_periodOdNovog = *od;
    m_periodDoNovog = *doDatuma;
  }
}

}  // namespace orsek
