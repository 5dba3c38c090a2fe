/*
 * Edits one client's master record of the system database in a form built from the column list
 * PoljaKlijenta(). Prikaz() reads the record into m_podaci, fills the fields and runs the window;
 * upis() carries the fields back into m_podaci, saves it and copies it to the year's database. The
 * system database is opened separately for reading and for saving, so no connection of this window
 * stays open while the user types.
 */
#include "database/prozori/frmKorisnici.h"

#include "database/DuzineKolona.h"
#include "foundation/Connection.h"
#include "foundation/Globals.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orsek {

frmKorisnici::frmKorisnici(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmKorisnici"));
  setWindowTitle(QStringLiteral("Matični podaci firme"));
  auto* okvir = new QGroupBox(QStringLiteral("Osnovni podaci  o firmi"), this);
  auto* forma = new QFormLayout(okvir);
  m_lblSifra = new QLabel(this);
  m_lblSifra->setObjectName(QStringLiteral("Label1"));
  // A new entry in PoljaKlijenta() gets its field, its loading and its saving without further
  // code, since m_polja is keyed by column name and the other methods walk through it.
  for (const PoljeKlijenta& p : PoljaKlijenta()) {
    auto* polje = new QLineEdit(okvir);
    polje->setObjectName(QStringLiteral("txt") + QLatin1String(p.kolona));
    // The code is the client's key and stays as it is.
    if (QLatin1String(p.kolona) == QLatin1String("Sifra")) polje->setEnabled(false);
    forma->addRow(QString::fromUtf8(p.natpis), polje);
    m_polja.insert(QLatin1String(p.kolona), polje);
  }
  m_chkAktivna = new QCheckBox(QStringLiteral("Aktivna Firma"), okvir);
  m_chkAktivna->setObjectName(QStringLiteral("chkAktivna"));
  forma->addRow(m_chkAktivna);
  auto* skrol = new QScrollArea(this);
  skrol->setWidget(okvir);
  skrol->setWidgetResizable(true);

  auto* dugmad = new QDialogButtonBox(this);
  QPushButton* upis = dugmad->addButton(QStringLiteral("Upis"), QDialogButtonBox::AcceptRole);
  upis->setObjectName(QStringLiteral("OKButton"));
  QPushButton* odustani = dugmad->addButton(QStringLiteral("Odustani"), QDialogButtonBox::RejectRole);
  odustani->setObjectName(QStringLiteral("CancelButton"));
  connect(upis, &QPushButton::clicked, this, &frmKorisnici::upis);
  connect(odustani, &QPushButton::clicked, this, &QDialog::reject);

  auto* raspored = new QVBoxLayout(this);
  raspored->addWidget(m_lblSifra);
  raspored->addWidget(skrol, 1);
  raspored->addWidget(dugmad);
  resize(560, 640);
}

// The window appears only if the record was read. m_godina and m_nova are kept for upis(), which
// runs inside exec().
void frmKorisnici::Prikaz(const QString& strKnj, const QString& strGodina, bool bNovaBaza) {
  m_godina = strGodina.isEmpty() ? gRadnaGodina : strGodina;
  m_nova = bNovaBaza;
  Connection sistem(gSysKonekcijaString);
  if (!sistem.open() || !m_podaci.Ucitaj(sistem, strKnj)) return;
  // Read before the connection closes. The keys are looked up in lower case, so the spelling of a
  // column in PoljaKlijenta() does not matter.
  const QHash<QString, int> duzine = DuzineTekstKolona(sistem, QStringLiteral("Firma"));
  sistem.close();
  m_lblSifra->setText(strKnj);
  for (auto it = m_polja.cbegin(); it != m_polja.cend(); ++it) {
    const QVariant v = m_podaci.vrednost(it.key());
    it.value()->setText(v.isNull() ? QString() : v.toString());
    // The date is typed as text, so its limit is a fixed 10 characters and not a column width.
    if (it.key() == QLatin1String("DatumRegistracije"))
      it.value()->setMaxLength(10);
    else if (duzine.contains(it.key().toLower()))
      it.value()->setMaxLength(duzine.value(it.key().toLower()));
  }
  // A missing or null value counts as not active; upis() uses the same rule when it compares.
  const QVariant aktivno = m_podaci.vrednost(QStringLiteral("Aktivno"));
  m_chkAktivna->setChecked(aktivno.isValid() && !aktivno.isNull() && aktivno.toBool());
  exec();
}

void frmKorisnici::upis() {
  if (m_podaci.postoji()) {
    for (auto it = m_polja.cbegin(); it != m_polja.cend(); ++it) {
      if (it.key() == QLatin1String("Sifra")) continue;
      const QString tekst = it.value()->text();
      const QVariant stara = m_podaci.vrednost(it.key());
      // An untouched empty field stays null.
      if (tekst.isEmpty() && (stara.isNull() || stara.toString().isEmpty())) continue;
      // Clearing a field that had a value stores an empty text, but a cleared date is stored as
      // null, since an empty text is not a date.
      m_podaci.postavi(
          it.key(), tekst.isEmpty() && it.key() == QLatin1String("DatumRegistracije") ? QVariant() : QVariant(tekst));
    }
    const QVariant aktivno = m_podaci.vrednost(QStringLiteral("Aktivno"));
    // Compared by meaning and not by stored value: a null flag with an unticked box is no change,
    // so null is not turned into false.
    if (m_chkAktivna->isChecked() != (aktivno.isValid() && !aktivno.isNull() && aktivno.toBool()))
      m_podaci.postavi(QStringLiteral("Aktivno"), m_chkAktivna->isChecked());
    if (m_podaci.izmenjeno()) {
      Connection sistem(gSysKonekcijaString);
      // The order of the conditions matters: the copy into the year's database follows only a
      // successful save, and it is left out for a client still being created.
      if (sistem.open() && m_podaci.Sacuvaj(sistem) && !m_nova) m_podaci.PrepisFirmeUGodinu(m_godina);
    }
  }
  accept();
}

// The client exists already, so false lets a save reach the database of the year; an empty year
// falls back to gRadnaGodina.
void UrediPodatkeFirme(const QString& sifra, const QString& godina) {
  frmKorisnici prozor;
  prozor.Prikaz(sifra, godina, false);
}

}  // namespace orsek
