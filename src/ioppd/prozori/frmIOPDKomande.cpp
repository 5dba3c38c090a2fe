/*
 * Carries out the commands of the top panel on the month named in the year and month boxes.
 * Commands that calculate first obtain that month's rates and stop when there are none, then hand
 * the work to functions outside the class and read the month or its rows again. They share
 * m_tekuceZaglavljeId, the header being worked on, and the run number in m_kt.tekuci, which a
 * completed fill replaces and the basis-97 rebuild uses. Printing, hand-off and file writing start
 * from the same month or its loaded rows.
 */
#include "ioppd/prozori/frmIOPD.h"

#include "calculation/Stope.h"
#include "dialogs/DijalogSlanja.h"
#include "dialogs/RadUToku.h"
#include "foundation/ConnectionString.h"
#include "foundation/Firma.h"
#include "foundation/Globals.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/PrateciProgrami.h"
#include "foundation/PrekidRada.h"
#include "foundation/Recordset.h"
#include "ioppd/DodatniRedoviIOPPD.h"
#include "ioppd/FajlIOPPD.h"
#include "ioppd/PopuniIOPPD.h"
#include "ioppd/PreracunajOsnovId97.h"
#include "ioppd/UpitiIOPPD.h"
#include "ioppd/ZapisRedaIOPPD.h"
#include "ioppd/prozori/frmIOPDPomoc.h"
#include "presentation/grid/TabelaModel.h"
#include "presentation/grid/clsGrid.h"
#include "presentation/report/Izvestaji.h"
#include "presentation/report/frmIzvestaji.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace orsek {

// Tells the user itself when the boxes are wrong, so a caller just returns on false and adds no
// message of its own.
bool frmIOPD::mesecIspravan() {
  if (IspravanMesecIOPPD(m_txtGodina->text(), m_txtMesec->text())) return true;
  m_kt.pitanja.pitaj(QStringLiteral("Unesite godinu sa četiri cifre i mjesec od 01 do 12."), vbExclamation + vbOKOnly,
                     kNaslovIOPPD, QString());
  return false;
}

// A closed run is left alone without a message. The inner block ends the progress display before
// the month is opened again.
void frmIOPD::cmdPopuni_Click() {
  if (m_obracunZakljucen || !mesecIspravan()) return;
  {
    RadUToku rad(this, QStringLiteral("Popunjavanje obrasca IOPPD u toku..."),
                 {findChild<QPushButton*>(QStringLiteral("cmdPopuni"))}, RadUToku::Prekid::Dugmetom);
    const Stope* stope = stopeGodine(m_txtGodina->text(), m_txtMesec->text());
    // Leaves the whole method, so without rates the month is not reopened and the grids stay as
    // they are.
    if (stope == nullptr) return;
    const KontekstPopune kp{m_kt.konekcija, *stope, m_kt.podesavanja, m_kt.tekuci.gTekuciBroj, m_kt.pitanja, &rad};
    // Three outcomes: a cancelled fill is reported and keeps the window's header and run, a
    // completed one passes them to popunjen, and an empty result changes neither. The month is
    // reopened after each of them.
    const std::optional<RezultatPopune> r = PopuniIOPPD(kp, m_txtGodina->text(), m_txtMesec->text(), true);
    if (r && r->prekinuta)
      m_kt.pitanja.pitaj(PorukaPrekida(QString::fromUtf8(kPopunjavanjeIOPPD)), vbInformation, kNaslovIOPPD, QString());
    else if (r)
      popunjen(*r);
  }
  OtvoriIOPPD();
}

// Must run before the month is reopened and before a later rebuild97, which takes both the header
// and the run number from here.
void frmIOPD::popunjen(const RezultatPopune& rezultat) {
  m_tekuceZaglavljeId = rezultat.zaglavljeId;
  m_kt.tekuci.gTekuciBroj = rezultat.broj;
}

void frmIOPD::cmdNoviIOPPD_Click() {
  if (!mesecIspravan()) return;
  const std::optional<int> id = NovoZaglavljeIOPPD(m_kt.konekcija, m_txtGodina->text(), m_txtMesec->text());
  if (!id) {
    prikaziGresku(QStringLiteral("cmdNoviIOPPD"), QStringLiteral("Greška kod otvaranja obrasca"));
    return;
  }
  // Reached only with a header that was really created; after a failure the window keeps the one
  // it had.
  m_tekuceZaglavljeId = *id;
}

void frmIOPD::cmdDodaj_Click() {
  if (m_obracunZakljucen || !mesecIspravan()) return;
  // Without the rates of the month no row is added.
  const std::optional<KontekstReda> red = kontekstReda(m_tekuceZaglavljeId, false);
  if (!red) return;
  const std::optional<OsnoviIsplate> osnovi = UcitajOsnoveIsplate(m_kt.konekcija);
  KontekstDodavanja kd{*red, m_txtGodina->text(), m_txtMesec->text(), m_kt.tekuci.gTekucaGodina.toInt()};
  // The tests stop at the first failure: without the bases nothing is added, and when the first
  // group fails the second is not tried. One message covers all three cases, and the rows are read
  // again below, so whatever did get added is shown.
  if (!osnovi || !DodajPenzionereKirijuHonorare(kd, *osnovi) || !DodajBeneficirani(kd, *osnovi))
    prikaziGresku(QStringLiteral("cmdDodaj"), QStringLiteral("Redovi nisu dodati: "));
  if (const auto p = PeriodMeseca(m_txtGodina->text(), m_txtMesec->text())) {
    m_periodOdNovog = p->first;
    m_periodDoNovog = p->second;
  }
  procitajRedove();
}

// Asks nothing, since the hand-off in cmdStampa_Click runs it too; the question belongs to
// btnDodaj97_Click. The month is reopened even after a failed rebuild, but not when the rates are
// absent.
void frmIOPD::rebuild97() {
  const Stope* stope = stopeGodine(m_txtGodina->text(), m_txtMesec->text());
  if (stope == nullptr) return;
  if (!ObnoviOsnovId97(m_kt.konekcija, *stope, m_tekuceZaglavljeId, m_kt.tekuci.gTekuciBroj))
    prikaziGresku(QStringLiteral("PreracunajOsnovId97"), QString());
  OtvoriIOPPD();
}

void frmIOPD::btnDodaj97_Click() {
  if (m_obracunZakljucen) return;
  if (m_kt.pitanja.pitaj(QStringLiteral("Popunjavanje podataka za zbirni porez na osnov 97.\n"
                                        "Da li želite popunjavanje obrasca"),
                         vbYesNo, kNaslovIOPPD, QString()) != vbYes)
    return;
  rebuild97();
}

void frmIOPD::cmdOsnovi_Click() {
  if (!m_podaci.osnovi.isOpen()) return;
  // The editor gets the window's own recordset, the one the basis drop-down reads at each edit, so
  // what the editor leaves in it is what that list offers next.
  prikaziOsnove(m_podaci.osnovi);
}

QString frmIOPD::ImePisacaIOPPD() {
  return PutanjaPratecegPrograma(QStringLiteral("Orsek.IOPPD"));
}

QString frmIOPD::TekstPredaje(int zaglavljeId, const QString& konekcijaString) {
  return QString::number(zaglavljeId) + ConnectionString(konekcijaString).toString();
}

// Indexes 3 and 2 return from their own branches; any other value falls through to the print.
void frmIOPD::cmdStampa_Click(int indeks) {
  if (indeks == 3) {
    // The grid helper works on a copy of the row grid, so that the filter and
    // sort it puts over its grid stay off the window's own.
    QTableView kopija;
    TabelaModel model;
    model.postaviRecordset(&m_podaci.redovi);
    kopija.setModel(&model);
    urediKolone(&kopija, &model, kKoloneRedova);
    // The helper is global but points at the local copy of the grid, so it must be released before
    // this block ends. The model likewise lets go of the shared recordset before it is destroyed.
    gGrid = std::make_unique<clsGrid>();
    gGrid->rsGrid = &m_podaci.redovi;
    gGrid->setGrdTabela(&kopija);
    gGrid->ExportUExcel(QStringLiteral("IOPPD obrazac za ") + m_txtGodina->text() + u' ' + m_txtMesec->text());
    gGrid.reset();
    model.postaviRecordset(nullptr);
    return;
  }
  if (indeks == 2) {
    const QString pisac = ImePisacaIOPPD();
    const QFileInfo info(pisac);
    if (!info.isFile() || !info.isExecutable()) {
      // Without the writer the document program sends the form; it reads
      // the basis-97 rows as they are rebuilt here.
      rebuild97();
    }
    // Taken after the possible rebuild, which reopens the month. The window's header comes first,
    // then that of the first row: with no current header and a first row of header 41, the id is
    // 41. With neither it is 0 and the hand-off stops.
    const int id = m_tekuceZaglavljeId > 0             ? m_tekuceZaglavljeId
                   : m_podaci.redovi.recordCount() > 0 ? RecordView(m_podaci.redovi, 0).value(u"ZaglavljeID").toInt()
                                                       : 0;
    if (id <= 0) {
      m_kt.pitanja.pitaj(QStringLiteral("Ne postoji modul za snimanje obrasca IOPPD u xml fajl, pozovite Studio Vrk"),
                         vbCritical + vbOKOnly, QString(), QString());
      return;
    }
    const QString tekst = TekstPredaje(id, gKonekcijaString);
    // The ways of sending are tried in order: the writer program, then the installed document
    // sender, and last the file the user sends himself.
    if (info.isFile() && info.isExecutable()) {
      PokreniProgram(pisac, info.absolutePath(), {tekst}, m_kt.pitanja);
    } else if (PosiljalacDokumenataInstaliran()) {
      PosaljiIOPPD({tekst}, m_kt.pitanja);
    } else {
      // Nothing here sends the form: the user saves its file and sends it himself.
      m_kt.pitanja.pitaj(QString::fromUtf8(kBezSlanjaIOPPD), vbInformation + vbOKOnly, kNaslovIOPPD, QString());
      SnimiIOPPDFajl();
    }
    return;
  }
  // The print: a pending new row is written first; the window then closes
  // and the two reports follow, the second one staying open. They hold the
  // month the window shows, every payment of it, as the file for sending
  // does: a month of several runs is one report.
  if (m_modelRedova->imaNezavrsenRed()) m_modelRedova->upisiNoviRed();
  // If the dialog is running modally, hiding it ends its loop, but that loop returns only after
  // this handler does, so the members used below are still there.
  hide();
  const UslovMesecaIOPPD mesec = RedoviMesecaIOPPD(m_txtGodina->text(), m_txtMesec->text());
  UslovIzvestaja filter;
  // The condition and its values belong together and come from one call; both reports receive the
  // same filter, so form and attachment cover the same rows.
  filter.uslov = mesec.uslov;
  filter.vrednosti = mesec.parametri;
  frmIzvestaji* prvi = noviIzvestaj();
  prvi->NaslovDokumenta = kNaslovIOPPD;
  prvi->OpisStampe = QStringLiteral("obrazac IOPPD, dokument 1 od 2 (zatim slijedi prilog)");
  prvi->Prikaz(QStringLiteral("IOPPD0"), nullptr, filter, gImeXml, false, true, 0);
  frmIzvestaji* drugi = noviIzvestaj();
  drugi->NaslovDokumenta = kNaslovIOPPD;
  drugi->OpisStampe = QStringLiteral("prilog obrasca IOPPD, dokument 2 od 2");
  drugi->bSubreport = true;
  drugi->Prikaz(QStringLiteral("IOPPD"), nullptr, filter, gImeXml, false, false, 0);
}

void frmIOPD::SnimiIOPPDFajl() {
  Recordset& rs = m_podaci.redovi;
  if (!rs.isOpen() || rs.recordCount() == 0) {
    m_kt.pitanja.pitaj(QStringLiteral("Nemate podataka za snimanje"), vbOKOnly, QString(), QString());
    return;
  }
  const QString ime = FajlZaSlanje(m_kt.pitanja, QStringLiteral("IOPPD - ") + m_txtGodina->text() + u'-' +
                                                     m_txtMesec->text() + QStringLiteral(" - ") + gFirmaNaziv);
  // An empty name means there is nowhere to write, and the command ends without a message.
  if (ime.isEmpty()) return;
  const ZaglavljeFajlaIOPPD z{gFirmaPIB, m_txtGodina->text(), m_txtMesec->text()};
  QString greska;
  const bool excel = JeExcelImeIOPPD(ime);
  // The global qualifier picks the free function that writes the text file; the plain name would
  // mean this very method. Either writer leaves its reason in greska on failure, and that text is
  // shown as it is.
  if (!(excel ? SnimiIOPPDExcel(ime, rs, z, greska) : ::orsek::SnimiIOPPDFajl(ime, rs, z, greska))) {
    m_kt.pitanja.pitaj(greska, vbExclamation + vbOKOnly, kNaslovIOPPD, QString());
    return;
  }
  m_kt.pitanja.pitaj(QStringLiteral("Podaci za IOPPD obrazac snimljeni u fajl ") + ime, vbInformation, QString(),
                     QString());
}

}  // namespace orsek
