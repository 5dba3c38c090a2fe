/*
 * Handles what follows from editing the row grid: the defaults of a row added by hand, the lookup
 * of an employee and the recalculation after a gross or net amount is typed. ModelRedovaIOPPD
 * calls predUpisNovog before the first value enters a new row and posleIzmene after a cell is
 * written. Amounts are worked out with the rates of the header's month, and then the rows are read
 * again from the database. The edit switch and the status filter act on the same recordset.
 */
#include "ioppd/prozori/frmIOPD.h"

#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/Recordset.h"
#include "ioppd/UpitiIOPPD.h"
#include "ioppd/ZapisRedaIOPPD.h"
#include "ioppd/prozori/frmIOPDPomoc.h"
#include "presentation/grid/TabelaModel.h"

#include <QLineEdit>
#include <QTimer>

namespace orsek {

// Fills the new row before the typed value is stored; returning false makes the model reject that
// value. Later cells of the row skip this, because its ZaglavljeID is no longer empty.
bool frmIOPD::predUpisNovog() {
  if (m_tekuceZaglavljeId <= 0) {
    m_kt.pitanja.pitaj(QStringLiteral("Red se ne može dodati: izaberite obrazac (zaglavlje) mjeseca u gornjoj tabeli."),
                       vbExclamation + vbOKOnly, kNaslovIOPPD, QString());
    return false;
  }
  // The boxes are only a fallback: the year and month of the chosen header replace them when it is
  // found below.
  QString godina = m_txtGodina->text(), mesec = m_txtMesec->text();
  for (int r = 0; r < m_podaci.zaglavlja.recordCount(); ++r) {
    const RecordView z(m_podaci.zaglavlja, r);
    if (z.value(u"ZaglavljeID").toInt() != m_tekuceZaglavljeId) continue;
    godina = z.value(u"Godina").toString();
    mesec = z.value(u"Mjesec").toString();
  }
  // A period remembered by pomerenRed has priority; the header's month is used only when there is
  // none.
  if (!m_periodOdNovog.isValid()) {
    if (const auto p = PeriodMeseca(godina, mesec)) {
      m_periodOdNovog = p->first;
      m_periodDoNovog = p->second;
    }
  }
  const int novi = m_modelRedova->redNovog();
  // postavi goes past the overridden setData, so filling these cells does not call this method or
  // posleIzmene again.
  m_modelRedova->postavi(novi, QStringLiteral("ZaglavljeID"), m_tekuceZaglavljeId);
  m_modelRedova->postavi(novi, QStringLiteral("Mjesec"), mesec);
  m_modelRedova->postavi(novi, QStringLiteral("Godina"), godina);
  m_modelRedova->postavi(novi, QStringLiteral("PeriodOd"), m_periodOdNovog);
  m_modelRedova->postavi(novi, QStringLiteral("PeriodDo"), m_periodDoNovog);
  m_modelRedova->postavi(novi, QStringLiteral("DatumIsplate"), QDate::currentDate());
  m_modelRedova->postavi(novi, QStringLiteral("Status"), 1);
  m_modelRedova->postavi(novi, QStringLiteral("izvor"), QStringLiteral("unos"));
  return true;
}

// Gathers what the calculation of one row needs. It is empty when the rates for the header's month
// are missing or incomplete, and the caller must then write nothing.
std::optional<KontekstReda> frmIOPD::kontekstReda(int zaglavljeId, bool netoUnet) const {
  QString godina = m_godinaObrasca, mesec = m_txtMesec->text();
  for (int r = 0; r < m_podaci.zaglavlja.recordCount(); ++r) {
    const RecordView z(m_podaci.zaglavlja, r);
    if (z.value(u"ZaglavljeID").toInt() != zaglavljeId) continue;
    godina = z.value(u"Godina").toString();
    mesec = z.value(u"Mjesec").toString();
  }
  // The rates of the header's own month: within a year they may change.
  const Stope* stope = stopeGodine(godina, mesec);
  if (stope == nullptr) return std::nullopt;
  // Two years are passed on: the header's own and the one the form was loaded for.
  return KontekstReda{m_kt.konekcija,       *stope,         m_kt.podesavanja,
                      zaglavljeId,          godina.toInt(), m_godinaObrasca.toInt(),
                      m_brojObracunaGlavni, netoUnet};
}

// The returned pointer belongs to m_stope and holds only until the next call, which replaces it.
// Incomplete rates are treated like missing ones and give null.
const Stope* frmIOPD::stopeGodine(const QString& godina, const QString& mesec) const {
  TekuciObracun obracun;
  obracun.gTekucaGodina = godina;
  obracun.gTekuciMesec = mesec;
  m_stope = m_kt.stope(obracun);
  return m_stope != nullptr && !m_stope->nepotpune ? m_stope.get() : nullptr;
}

// An employee code fills in the person's data, and a gross or net amount starts a recalculation.
// Changes to other fields need nothing more.
void frmIOPD::posleIzmene(int red, const QString& polje) {
  Recordset& rs = m_podaci.redovi;
  const bool novi = red == m_modelRedova->redNovog();
  if (polje.compare(QLatin1String("Radnik"), Qt::CaseInsensitive) == 0) {
    const int k = m_modelRedova->kolona(polje);
    // The cell may hold more than the bare code, so the code is extracted first and written back
    // on a match. An unknown code leaves the other cells as they are.
    const std::optional<QString> sifra = SifraRadnika(m_modelRedova->vrednost(red, k).toString());
    if (!sifra) return;
    Recordset& radnici = m_podaci.radnici;
    for (int r = 0; r < radnici.recordCount(); ++r) {
      const RecordView z(radnici, r);
      if (z.value(u"Radnik").toString() != *sifra) continue;
      m_modelRedova->postavi(red, QStringLiteral("Radnik"), *sifra);
      m_modelRedova->postavi(red, QStringLiteral("PIB"), z.value(u"JMBG").toString());
      m_modelRedova->postavi(red, QStringLiteral("PrezimeIIme"), z.value(u"Ime").toString());
      return;
    }
    return;
  }
  const bool bruto = polje.compare(QLatin1String("Bruto"), Qt::CaseInsensitive) == 0;
  const bool neto = polje.compare(QLatin1String("Neto"), Qt::CaseInsensitive) == 0;
  if (!bruto && !neto) return;
  // Without the rates of the row's month nothing of the row is written.
  const int zaglavlje = m_modelRedova->vrednost(red, m_modelRedova->kolona(QStringLiteral("ZaglavljeID"))).toInt();
  const std::optional<KontekstReda> kontekst = kontekstReda(zaglavlje, neto);
  if (!kontekst) return;
  // A row added by hand is written first: the recalculation works on the
  // employee's rows in the header.
  if (novi) {
    // The row can be stored only once it has both employee and basis. Until then the typed amount
    // waits in the new row and nothing is calculated.
    const bool imaKljuc = !m_modelRedova->vrednost(red, m_modelRedova->kolona(QStringLiteral("Radnik"))).isNull() &&
                          !m_modelRedova->vrednost(red, m_modelRedova->kolona(QStringLiteral("OsnovID"))).isNull();
    if (!imaKljuc || !m_modelRedova->upisiNoviRed()) return;
  }
  // From here on the row must exist in the recordset, since it is read by its index.
  if (red >= rs.recordCount()) return;
  if (neto) {
    // A typed net is first turned into a gross, and the normal calculation then starts from that
    // gross. Only Bruto changes in the copy; it becomes zero when no gross can be found.
    const RedIOPPD r = RedIzZapisa(RecordView(rs, red));
    const std::optional<OsnoviIsplate> osnovi = UcitajOsnoveIsplate(m_kt.konekcija);
    if (!osnovi) return prikaziGresku(QStringLiteral("BrutoIzNeta"), QString());
    const std::optional<Money> b = BrutoIzNeta(*kontekst, *osnovi, r.Neto, r.OsnovID, &r);
    RedIOPPD s = r;
    s.Bruto = b.value_or(Money());
    if (!UpisiIznoseRedaIOPPD(m_kt.konekcija, s)) return prikaziGresku(QStringLiteral("BrutoIzNeta"), QString());
    // The gross was written through the connection, so the recordset must be read again before
    // preracunajRed takes its values from it.
    procitajRedove();
  }
  preracunajRed(red, *kontekst);
}

// Recalculates a stored row from its gross, clears the net for the bases listed below, and has the
// grid refreshed.
void frmIOPD::preracunajRed(int red, const KontekstReda& kontekst) {
  Recordset& rs = m_podaci.redovi;
  if (red < 0 || red >= rs.recordCount()) return;
  const RedIOPPD r = RedIzZapisa(RecordView(rs, red));
  const std::optional<OsnoviIsplate> osnovi = UcitajOsnoveIsplate(m_kt.konekcija);
  if (!osnovi || !PreracunajZapis(kontekst, *osnovi, rs, red))
    return prikaziGresku(QStringLiteral("PreracunajRed"), QString());
  // Bases that carry no net of their own.
  if (r.OsnovID == 82 || (r.OsnovID >= 51 && r.OsnovID <= 54)) PonistiNetoReda(m_kt.konekcija, r);
  // Queued for the event loop, so the setData call that led here has returned before the rows and
  // totals are renewed.
  QTimer::singleShot(0, this, &frmIOPD::procitajRedove);
}

// The connection's last error is both logged and shown, so this must be called before another
// statement on the connection can replace it.
void frmIOPD::prikaziGresku(const QString& oznaka, const QString& tekst) {
  const QString poruka = tekstIzvestajaOGresci(oznaka, m_kt.konekcija.lastErrorNumber(),
                                               tekst + m_kt.konekcija.lastErrorText(), &m_kt.konekcija);
  UpisGreskeULog(poruka);
  m_kt.pitanja.pitaj(poruka, vbCritical + vbOKOnly, kNaslovIOPPD, QString());
}

// Permissions are given when a recordset is bound, so it is bound again and the columns arranged
// anew. If nothing is open yet, the stored flag is applied by vezi.
void frmIOPD::chkIzmene_Click(bool izmene) {
  m_izmeneDozvoljene = izmene;
  if (m_podaci.redovi.isOpen()) {
    m_modelRedova->postaviRecordset(&m_podaci.redovi, DozvoleTabele{izmene, izmene, izmene});
    urediKolone(m_grid, m_modelRedova, kKoloneRedova);
  }
  if (izmene) m_grid->setFocus();
}

// Index 1 keeps rows with status 2, index 2 the rest, and other values show everything. An empty
// status reads as 0 and so falls under index 2.
void frmIOPD::optStatus_Click(int indeks) {
  Recordset& rs = m_podaci.redovi;
  if (!rs.isOpen()) return;
  rs.clearFilter();
  if (indeks == 1) rs.setFilter([](const RecordView& r) { return r.value(u"Status").toInt() == 2; });
  if (indeks == 2) rs.setFilter([](const RecordView& r) { return r.value(u"Status").toInt() != 2; });
  m_modelRedova->osvezi();
  IzracunajZbiroveIOPPD();
}

}  // namespace orsek
