/*
 * Turns a grid or a recordset into report pages and sends documents to the printer. PrintTable()
 * and PrintRecordset() fill a PostavkaTabele, have the table laid out, and pass the result to
 * stampajTabelu(), which shows it or prints it and closes the window. Paper output goes through
 * stampajDokument(), which lets events run between pages so that m_prekini can stop it.
 */
#include "presentation/report/frmIzvestaji.h"

#include "foundation/Firma.h"
#include "presentation/report/CrtacIzvestaja.h"
#include "presentation/report/EkonomicnaStampa.h"
#include "presentation/report/Izvestaji.h"
#include "presentation/report/TabelaZaStampu.h"

#include <QApplication>
#include <QPrinter>
#include <QTableView>

namespace orsek {

namespace {

QFont fontTabele(double velicina, bool bold = false) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPointSizeF(velicina);
  f.setBold(bold);
  return f;
}

}  // namespace

// ---- Table printouts -----------------------------------------------------

void frmIzvestaji::stampajTabelu(const DokumentIzvestaja& dokument, bool ekran) {
  // The preview is filled for paper too, because stampajDokument() returns at once when the
  // preview has no pages.
  m_pregled->postaviDokument(dokument);
  Listaj(-1);
  PrikaziZum();
  if (ekran) {
    // A window opened while a modal one is active must be modal itself, or it would get no input.
    prikazi(QApplication::activeModalWidget() != nullptr);
    return;
  }
  // Printing finishes inside this call, so the window can be closed right after it, also when the
  // print dialog was cancelled.
  cmdPrint_Click();
  zatvoriIzvestaj();
}

void frmIzvestaji::PrintTable(QTableView& mTabela, const QString& sNaslov, bool Ekran0, int Orjentacija,
                              const QString& OpisDokumenta) {
  // Tested before the table is converted; the screen needs no printer.
  if (!Ekran0 && !imaStampaca()) {
    poruka(kNemaStampaca);
    zatvoriIzvestaj();
    return;
  }
  m_ekran = Ekran0;
  postaviStatus(QStringLiteral("Sačekajte pretvaram tabelu u izveštaj za štampu ..."));
  bool viseOd15 = false;
  TabelaZaStampu tabela = tabelaIzGrida(mTabela, viseOd15);
  PostavkaTabele p;
  p.naslov = sNaslov;
  p.opis = OpisDokumenta;
  // tabelaIzGrida() above has set viseOd15, so it must run before this line. With Orjentacija 0
  // that flag alone decides.
  p.polozeno = Orjentacija != 0 || viseOd15;
  p.font = fontTabele(9);
  p.fontNaslova = fontTabele(12, true);
  p.fontOpisa = fontTabele(8);
  p.fontZaglavlja = QFont(QStringLiteral("DejaVu Sans Condensed"));
  p.fontZaglavlja.setPointSizeF(8);
  // Index 1 is the top margin and 2 the bottom, as in Prikaz(). Here a valid 0 is used as a
  // margin, while Prikaz() skips zeros.
  if (m_margine[1].isValid()) p.gore = m_margine[1].toDouble();
  if (m_margine[2].isValid()) p.dole = m_margine[2].toDouble();
  p.zaglavljeStrane = gFirmaNaziv;
  p.podnozjeStrane = linijaPrograma();
  m_imeIzvestaja = sNaslov;
  stampajTabelu(rasporediTabelu(tabela, p), Ekran0);
}

void frmIzvestaji::PrintRecordset(Recordset& rs, const QString& sNaslov, bool Ekran0, int Orjentacija) {
  if (!Ekran0 && !imaStampaca()) {
    poruka(kNemaStampaca);
    zatvoriIzvestaj();
    return;
  }
  m_ekran = Ekran0;
  PostavkaTabele p;
  p.naslov = sNaslov;
  p.polozeno = Orjentacija != 0;
  p.font = fontTabele(7);
  p.fontNaslova = fontTabele(11, true);
  p.fontZaglavlja = fontTabele(7);
  p.zaglavljeStrane = gFirmaNaziv;
  p.podnozjeStrane = linijaPrograma();
  m_imeIzvestaja = sNaslov;
  // p.font is passed to tabelaIzRecordseta() as well, so it has to be set before this call.
  stampajTabelu(rasporediTabelu(tabelaIzRecordseta(rs, p.font), p), Ekran0);
}
// ---- What the print and PDF dialogs use ----------------------------------

void frmIzvestaji::postaviStampac(const QString& imeStampaca) {
  TekuciStampac().setPrinterName(imeStampaca);
}

void frmIzvestaji::stampajDokument(QPrinter& stampac) {
  if (m_pregled->brojStrana() == 0) return;
  // An unset or negative count still prints one copy: 0 becomes 1, 3 stays 3.
  stampac.setCopyCount(std::max(1, m_kopija));
  if (stampac.docName().isEmpty()) stampac.setDocName(NaslovDokumenta.isEmpty() ? m_imeIzvestaja : NaslovDokumenta);
  // Blocks a second print or build while events are handled below. m_prekini is cleared because an
  // earlier stop or zatvoriIzvestaj() may have left it true.
  m_radi = true;
  m_prekini = false;
  postaviStatus(QStringLiteral("Štampa izveštaja u toku, pritisni Esc ili Cancel dugme za prekid"));
  QString greska;
  // Must be a named object: a temporary would be destroyed before stampaj() starts.
  const EkonomicnaStampa ekonomicna(stampac, m_ekonomicna);
  const bool uspeh = CrtacIzvestaja::stampaj(
      dokument(), stampac,
      [this](int strana) {
        m_trenutnaStrana = strana;
        // Lets Esc or the stop button be handled, so the flag read on the next line is current.
        QCoreApplication::processEvents();
        return !m_prekini;
      },
      greska);
  m_radi = false;
  postaviStatus(QString());
  if (!uspeh) poruka(greska, true);
}

void frmIzvestaji::zatvoriIzvestaj() {
  // Set before closing, so that a running build or print gets false from its next progress call.
  m_prekini = true;
  close();
}

// Called by frmPdf through PdfIzvor once the folder exists; a reason left in `greska` is shown by
// that dialog.
bool frmIzvestaji::snimiPdf(const QString& putanja, const PdfOpcije& opcije, QString& greska) {
  return CrtacIzvestaja::snimiPdf(dokument(), putanja, opcije.naslov, opcije.autor, greska);
}

}  // namespace orsek
