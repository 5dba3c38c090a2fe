/*
 * Shows the current order in the detail boxes and carries out the navigator's commands on m_rs.
 * While m_menja is set an order is being changed, and the four moves first save it through upisi,
 * staying where they are if it refuses. A row added by novi waits in the recordset until upisi
 * writes it or odustani drops it. The commands end in prikaziTekuci, which refills the boxes and
 * the position from the recordset.
 */
#include "payments/prozori/frmVirman.h"

#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/FormatPrograma.h"
#include "foundation/Poruka.h"
#include "foundation/UnosBroja.h"
#include "payments/UpisVirmana.h"
#include "payments/prozori/frmVirmanPomoc.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orsek {

// Without a current row the boxes are emptied and, unless a change is under way, disabled. Dates
// are written as dd.MM.yyyy, the form upisi reads back.
void frmVirman::prikaziTekuci() {
  const bool ima = !m_rs.bof() && !m_rs.eof();
  const NalogVirmana nalog = ima ? NalogIzReda(m_rs) : NalogVirmana();
  for (auto& [polje, kolona] : m_detalji) {
    QString tekst;
    if (ima && m_rs.hasField(kolona) && !m_rs.isNull(kolona)) {
      if (kolona == u"Iznos")
        tekst = tekstIznosa(m_rs.money(kolona));
      else if (kolona == u"dat_up" || kolona == u"DatValuta")
        tekst = (kolona == u"dat_up" ? nalog.datUp : nalog.datValuta).toString(QStringLiteral("dd.MM.yyyy"));
      else
        tekst = m_rs.text(kolona);
    }
    polje->setText(tekst);
    polje->setEnabled(ima || m_menja);
  }
  m_pozicija->setText(ima ? QStringLiteral("%1 / %2").arg(m_rs.position() + 1).arg(m_rs.recordCount())
                          : QStringLiteral("0 / %1").arg(m_rs.recordCount()));
  osveziStanje();
}

void frmVirman::osveziStanje() {
  m_cmdSelekt->setEnabled(!m_menja);
  m_chkKopiraj->setEnabled(!m_menja);
}

// A change the order cannot take keeps the window on it, the value refused
// in its box.
void frmVirman::prvi() {
  if (m_menja && !upisi()) return;
  m_rs.moveFirst();
  prikaziTekuci();
}
void frmVirman::prethodni() {
  if (m_menja && !upisi()) return;
  m_rs.movePrevious();
  // A step before the first order returns to it; sledeci does the same at the end.
  if (m_rs.bof()) m_rs.moveFirst();
  prikaziTekuci();
}
void frmVirman::sledeci() {
  if (m_menja && !upisi()) return;
  m_rs.moveNext();
  if (m_rs.eof()) m_rs.moveLast();
  prikaziTekuci();
}
void frmVirman::poslednji() {
  if (m_menja && !upisi()) return;
  m_rs.moveLast();
  prikaziTekuci();
}

void frmVirman::novi() {
  QVariantList kopija;
  const bool kopiraj = m_chkKopiraj->isChecked() && !m_rs.bof() && !m_rs.eof();
  // The values are taken before addNew, after which the current row is the new one.
  if (kopiraj)
    for (int c = 0; c < m_rs.fieldCount(); ++c) kopija << m_rs.value(c);
  m_rs.addNew();
  if (kopiraj) {
    // ID is left out, so the copy doesn't carry the number of the order it came from.
    for (int c = 0; c < m_rs.fieldCount(); ++c)
      if (m_rs.fieldName(c).compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0)
        m_rs.setValue(m_rs.fieldName(c), kopija[c]);
  } else {
    const Platilac p = PlatilacIzFirme();
    m_rs.setValue(u"zr", p.ziroRacun);
    // Trimmed again after the cut, since the 35th character may be a space.
    m_rs.setValue(u"vfirma", p.naziv.trimmed().left(35).trimmed());
    m_rs.setValue(u"mesto", p.mesto.trimmed().left(35).trimmed());
    m_rs.setValue(u"sediste", p.mesto.trimmed().left(35).trimmed());
  }
  // Set after the copying, so a copied order too starts marked, without a date and with a zero
  // amount.
  m_rs.setValue(u"ok", true);
  m_rs.setValue(u"dat_up", QVariant());
  m_rs.setValue(u"Iznos", Money().toSqlValue());
  m_menja = true;
  prikaziTekuci();
  // A new row stands beyond the others: the boxes show the values set above.
  for (auto& [polje, kolona] : m_detalji) {
    if (!m_rs.hasField(kolona)) continue;
    const QVariant v = m_rs.value(kolona);
    polje->setText(kolona == u"Iznos" ? tekstIznosa(Money::fromVariant(v).value_or(Money())) : v.toString());
    polje->setEnabled(true);
  }
}

bool frmVirman::upisi() {
  // A new row may have no place among the others yet, so the check for a current row doesn't apply
  // to it.
  const bool dodaje = m_rs.editMode() == EditMode::Add;
  if (!dodaje && (m_rs.bof() || m_rs.eof())) return false;
  for (auto& [polje, kolona] : m_detalji) {
    // setText clears the modified flag, so only boxes the user typed in are written back; the rest
    // keep their stored values exactly.
    if (!m_rs.hasField(kolona) || !polje->isModified()) continue;
    const QString tekst = polje->text().trimmed();
    QVariant vrednost = tekst;
    if (kolona == u"Iznos") {
      // An order pays what a payroll can hold, never an empty, negative or
      // zero amount: an order of nothing is no order.
      const UnetBroj iznos =
          ProcitajUnetBroj(tekst, VrstaBroja::PozitivanIznos, QStringLiteral("Iznos"), m_rs.money(u"Iznos"));
      if (!iznos.prihvacen()) {
        m_pitanja.pitaj(iznos.poruka, vbOKOnly + vbExclamation);
        polje->setFocus();
        // Values from earlier boxes stay in the pending edit and their boxes stay modified, so the
        // next attempt sets them again.
        return false;
      }
      vrednost = iznos.vrednost->toSqlValue();
    } else if (kolona == u"dat_up" || kolona == u"DatValuta") {
      const QDate d = QDate::fromString(tekst, QStringLiteral("dd.MM.yyyy"));
      // An emptied box makes an invalid date and so clears the field to NULL.
      vrednost = d.isValid() ? QVariant(d) : QVariant();
    }
    m_rs.setValue(kolona, vrednost);
  }
  if (m_rs.editMode() != EditMode::None && !m_rs.update()) {
    m_pitanja.pitaj(QStringLiteral("Greska kod unosa i izmene podataka. ") + m_konekcija.lastErrorText(), vbOKOnly);
    return false;
  }
  m_menja = false;
  for (auto& [polje, kolona] : m_detalji) polje->setModified(false);
  prikaziTekuci();
  return true;
}

void frmVirman::odustani() {
  m_rs.cancelUpdate();
  m_menja = false;
  prikaziTekuci();
}

void frmVirman::obrisi() {
  if (m_rs.bof() || m_rs.eof()) return;
  if (m_pitanja.pitaj(QStringLiteral("Brisanje virmana?"), vbYesNo | vbQuestion, QStringLiteral("Virmani"),
                      QString()) != vbYes)
    return;
  if (!m_rs.deleteCurrent()) m_pitanja.prijavi(greskaBaze(QStringLiteral("frmVirman.obrisi"), m_konekcija));
  // After the last order is deleted the one before it becomes current.
  if (m_rs.eof()) m_rs.moveLast();
  prikaziTekuci();
}

void frmVirman::cmdSelekt_Click() {
  if (m_rs.recordCount() == 0 || m_menja || m_rs.bof() || m_rs.eof()) return;
  const QVariant ok = m_rs.value(u"ok");
  // NULL counts as unmarked, so the first click marks the order.
  m_rs.setValue(u"ok", !(ok.isValid() && !ok.isNull() && Obelezen(ok)));
  if (!m_rs.update()) m_rs.cancelUpdate();
  // Moving on lets repeated clicks run down the list; at the last order they keep turning its own
  // mark.
  m_rs.moveNext();
  if (m_rs.eof()) m_rs.moveLast();
  prikaziTekuci();
}

}  // namespace orsek
