/*
 * Carries out the commands of the report window: printing, zoom, paging, search, the table view,
 * and saving or loading the document. mnuPrint() dispatches the menu by index, while the other
 * methods act on the preview m_pregled and then rewrite the matching status panel. m_radi marks a
 * build or print in progress; since events are handled during that time, the commands that test it
 * return early instead of starting a second job. Commands that put another document into the
 * preview call Listaj(-1) or prikaziDokument() so that the page count and the paging buttons
 * follow it.
 */
#include "presentation/report/frmIzvestaji.h"

#include "foundation/FormatPrograma.h"
#include "foundation/Paths.h"
#include "foundation/SystemMessage.h"
#include "presentation/grid/frmBrows.h"
#include "presentation/report/Izvestaji.h"
#include "presentation/report/PisacHtml.h"
#include "presentation/report/PisacRtf.h"

#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace orsek {

// ---- Preview commands ----------------------------------------------------

void frmIzvestaji::cmdPrint_Click() {
  // Pages still being built are not printed.
  if (m_radi) return;
  if (!imaStampaca()) {
    poruka(kNemaStampaca);
    return;
  }
  QPrinter& stampac = TekuciStampac();
  // m_dijalogStampe, when set, answers in place of the system dialog. Either one works on the same
  // printer object that stampajDokument() then prints to, so the chosen settings carry over.
  const bool potvrda =
      m_dijalogStampe ? m_dijalogStampe(stampac) : QPrintDialog(&stampac, this).exec() == QDialog::Accepted;
  if (potvrda) stampajDokument(stampac);
}

// Code 0 enlarges by one step, 1 reduces by one step, 2 fits the page width. Another code only
// rewrites the panel.
void frmIzvestaji::Zumiraj(int kod) {
  if (kod == 0)
    m_pregled->postaviZum(m_pregled->zum() + PregledIzvestaja::korakZuma());
  else if (kod == 1)
    m_pregled->postaviZum(m_pregled->zum() - PregledIzvestaja::korakZuma());
  else if (kod == 2)
    m_pregled->uklopiSirinu();
  PrikaziZum();
}

// Codes 0 to 3 mean first, previous, next and last page, in the order of m_cmdPage and m_mnuPage.
// Another code, such as the -1 used after a new document is set, moves nowhere but enables all
// four and rewrites the page count.
void frmIzvestaji::Listaj(int kod) {
  std::array<bool, 4> ukljuceno{true, true, true, true};
  const int n = m_pregled->brojStrana();
  switch (kod) {
    case 0:
      m_pregled->postaviStranu(1);
      ukljuceno[0] = ukljuceno[1] = false;
      break;
    case 1:
      m_pregled->postaviStranu(m_pregled->strana() - 1);
      // The page is read back after the move, so the test follows the page really shown. From page
      // 2 of 5, code 1 leads to page 1 and the states become false, false, true, true.
      if (m_pregled->strana() <= 1) ukljuceno[0] = ukljuceno[1] = false;
      break;
    case 2:
      m_pregled->postaviStranu(m_pregled->strana() + 1);
      if (m_pregled->strana() >= n) ukljuceno[2] = ukljuceno[3] = false;
      break;
    case 3:
      m_pregled->postaviStranu(n);
      ukljuceno[2] = ukljuceno[3] = false;
      break;
    default:
      break;
  }
  for (size_t i = 0; i < 4; ++i) {
    m_cmdPage[i]->setEnabled(ukljuceno[i]);
    m_mnuPage[i]->setEnabled(ukljuceno[i]);
  }
  PrikaziBrojStrane();
}

// Read from the buttons alone, since Listaj() gives each menu entry the same state as its button.
std::array<bool, 4> frmIzvestaji::stanjeListanja() const {
  return {m_cmdPage[0]->isEnabled(), m_cmdPage[1]->isEnabled(), m_cmdPage[2]->isEnabled(), m_cmdPage[3]->isEnabled()};
}

void frmIzvestaji::IdiNaStranu() {
  if (m_radi || m_pregled->brojStrana() < 2) return;
  const auto odgovor = pitaj(QStringLiteral("Unesite broj Strane: "), QStringLiteral("Pregled izabrane strane"),
                             QString::number(m_pregled->strana()));
  if (!odgovor) return;
  bool ok = false;
  const int strana = odgovor->trimmed().toInt(&ok);
  // Text that is not a whole number, such as "3a", leaves the page as it is. The number is passed
  // on without a range check here.
  if (ok) m_pregled->postaviStranu(strana);
  PrikaziBrojStrane();
}

void frmIzvestaji::ProizvoljanPogled() {
  if (m_radi) return;
  const auto odgovor = pitaj(QStringLiteral("Unesite % faktora uvećanja pogleda strane"),
                             QStringLiteral("Pogled strane"), QString::number(qRound(m_pregled->zum())));
  bool ok = false;
  // toShort() accepts whole numbers up to 32767. "150" sets 150, while "150%", "40000" or a
  // cancelled question leaves ok false, and the page is fitted to the width.
  const int zum = odgovor ? odgovor->trimmed().toShort(&ok) : 0;
  if (ok)
    m_pregled->postaviZum(zum);
  else
    m_pregled->uklopiSirinu();
  PrikaziZum();
}

// `tekst` goes both ways: when empty it is asked for, and the answer is written back, so the
// caller holds the text that was searched.
void frmIzvestaji::TraziTekst(QString& tekst) {
  if (tekst.isEmpty()) {
    const auto odgovor =
        pitaj(QStringLiteral("Unesite tekst koji tražite u dokumentu"), QStringLiteral("Traženje"), QString());
    // A cancelled question and an empty answer both end here as an empty text, and no search is
    // made.
    tekst = odgovor.value_or(QString());
    if (tekst.isEmpty()) return;
  }
  m_pregled->setFocus();
  if (m_pregled->trazi(tekst) <= 0) {
    m_pitanja.obavesti(MessageIcon::Information, programTitle(),
                       QStringLiteral("Tekst '") + tekst + QStringLiteral("' nije pronađen u ovom dokumentu."));
    return;
  }
  // The hit may lie on another page, so the count is written again.
  PrikaziBrojStrane();
}

void frmIzvestaji::IzvozUTabelu() {
  // Holds the rows when the engine has no open recordset. Declared before the browser, it is
  // destroyed after it, so the rows outlive the window that shows them.
  Recordset svoj;
  Recordset* rs = m_motor.recordset();
  if (rs == nullptr || !rs->isOpen()) {
    // Without a query there is nothing to read the rows from again.
    if (m_motor.upit().isEmpty()) {
      poruka(QStringLiteral("Nije moguce izvoziti ovaj izvestaj"));
      return;
    }
    QString opis;
    if (!m_motor.otvoriPodatke(svoj, opis)) {
      poruka(MotorIzvestaja::porukaGreske(1005, opis), true);
      return;
    }
    rs = &svoj;
  }
  frmBrows browser(this, m_pitanja);
  browser.Prikaz(*rs, NaslovDokumenta);
}

// The menu index selects the command; an index without a case, such as 2 or 9, does nothing.
void frmIzvestaji::mnuPrint(int indeks) {
  // While pages are being built only closing works; the rest waits for the document.
  if (m_radi && indeks != 10) return;
  const QString osnova = joinPath(reportFolder(), m_imeIzvestaja);
  switch (indeks) {
    case 0: {
      if (m_pregled->brojStrana() < 1) return;
      QPageSetupDialog podesavanje(&TekuciStampac(), this);
      // gradi() needs a report loaded by Ucitaj(). Without one the new page setup stays in the
      // printer and the preview is not rebuilt.
      if (podesavanje.exec() == QDialog::Accepted && bUcitan) {
        const IshodIzvestaja ishod = gradi();
        // Events run during the build, so the user may have asked to close meanwhile. This is
        // tested before the preview is touched again.
        if (m_zatvoriPosle) {
          zatvoriIzvestaj();
          return;
        }
        // A stopped build still shows its finished pages. After missing data or an error gradi()
        // has already given the message.
        if (ishod == IshodIzvestaja::Uspeh || ishod == IshodIzvestaja::Prekinut) prikaziDokument();
      }
      return;
    }
    case 1:
      cmdPrint_Click();
      return;
    case 3:
    case 5: {
      folderIzvestaja();
      const auto ime = pitaj(QStringLiteral("Unesite ime datoteke u koju se snima izveštaj"),
                             QStringLiteral("Snimanje izveštaja"), osnova);
      if (!ime || ime->isEmpty()) return;
      const QString putanja = uFolderIzvestaja(*ime) + (indeks == 3 ? QStringLiteral(".rtf") : QStringLiteral(".htm"));
      // The same index picks the extension and the writer, so the name and the content agree: 3
      // gives RTF, 5 gives HTML.
      pisi(putanja, [&](QString& g) {
        return indeks == 3 ? PisacRtf::snimi(dokument(), putanja, g) : PisacHtml::snimi(dokument(), putanja, g);
      });
      return;
    }
    case 4: {
      folderIzvestaja();
      // The window is passed twice, as the parent and as the PdfIzvor whose snimiPdf() does the
      // writing.
      frmPdf pdf(this, m_pitanja);
      if (pdf.Prikaz(osnova, this) && !pdf.ImeFajla.isEmpty())
        m_pitanja.obavesti(MessageIcon::Information, programTitle(),
                           QStringLiteral("Izveštaj izvezen u fajl: ") + pdf.ImeFajla);
      return;
    }
    case 6:
      IzvozUTabelu();
      return;
    case 7: {
      folderIzvestaja();
      const auto ime = pitaj(QStringLiteral("Unesite ime datoteke u koju se snima izveštaj"),
                             QStringLiteral("Snimanje izveštaja"), osnova);
      if (!ime || ime->isEmpty()) return;
      const QString putanja = uFolderIzvestaja(*ime) + QStringLiteral(".vsp");
      pisi(putanja, [&](QString& g) { return sacuvajDokument(dokument(), putanja, g); });
      return;
    }
    case 8: {
      folderIzvestaja();
      // The proposed name carries ".vsp" already, because loading takes the name as typed and
      // appends nothing, unlike saving.
      const auto ime = pitaj(QStringLiteral("Unesite ime datoteke iz koje učitavate izveštaj"),
                             QStringLiteral("Otvaranje izveštaja"), osnova + QStringLiteral(".vsp"));
      if (!ime || ime->isEmpty()) return;
      QString greska;
      const auto ucitan = ucitajDokument(uFolderIzvestaja(*ime), greska);
      if (!ucitan) {
        poruka(
            QStringLiteral("Izveštaj nije učitan iz fajla ") + uFolderIzvestaja(*ime) + QStringLiteral("\r\n") + greska,
            true);
        return;
      }
      // Only the preview changes. The report held by m_motor stays, so the table view still takes
      // its rows from there. A failed read returns before this line and leaves the preview as it
      // was.
      m_pregled->postaviDokument(std::move(*ucitan));
      Listaj(-1);
      return;
    }
    case 10:
      close();
      return;
    default:
      return;
  }
}

QString frmIzvestaji::PrikaziBrojStrane() {
  const QString tekst = QStringLiteral("Strana %1 od %2").arg(m_pregled->strana()).arg(m_pregled->brojStrana());
  m_panel2->setText(tekst);
  return tekst;
}

QString frmIzvestaji::PrikaziZum() {
  const QString tekst = QStringLiteral("Pogled ") + FormatPrograma::broj(m_pregled->zum(), 2) + u'%';
  m_panel3->setText(tekst);
  return tekst;
}

}  // namespace orsek
