/*
 * Shows the stored OPD1 rows in a grid that allows changes to them. Prikaz reads the rows through
 * ucitaj and runs the dialog only if that worked; from then on the model works directly on m_rs.
 */
#include "forms/prozori/frmOPD1ev.h"

#include "forms/CitanjeObrazaca.h"
#include "forms/prozori/ModelObrasca.h"

#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orsek {

frmOPD1ev::frmOPD1ev(Connection& konekcija, QWidget* parent, PitanjaKorisniku& pitanja)
    : QDialog(parent), m_konekcija(konekcija), m_pitanja(pitanja) {
  setObjectName(QStringLiteral("frmOPD1ev"));
  setWindowTitle(QString::fromLatin1(kNaslovEvidencijeOPD1));
  resize(589, 260);
  auto* raspored = new QVBoxLayout(this);
  m_grid = new QTableView(this);
  m_grid->setObjectName(QStringLiteral("gridOPD"));
  m_model = new ModelObrasca({QStringLiteral("Godina"), QStringLiteral("Mesec")}, this, m_pitanja);
  m_grid->setModel(m_model);
  raspored->addWidget(m_grid, 1);
  auto* dugmad = new QHBoxLayout;
  dugmad->addStretch(1);
  auto* izlaz = new QPushButton(QStringLiteral("&Izlaz"), this);
  izlaz->setObjectName(QStringLiteral("cmdIzlaz"));
  dugmad->addWidget(izlaz);
  raspored->addLayout(dugmad);
  connect(izlaz, &QPushButton::clicked, this, &frmOPD1ev::cmdIzlaz_Click);
}

bool frmOPD1ev::ucitaj() {
  // The model lets go of m_rs before it is reopened, so a failed read leaves the grid without
  // rows.
  m_model->postaviRecordset(nullptr);
  if (!OtvoriEvidencijuOPD1(m_konekcija, m_rs)) return false;
  DozvoleTabele dozvole;
  dozvole.izmena = true;
  m_model->postaviRecordset(&m_rs, dozvole);
  return true;
}

void frmOPD1ev::Prikaz() {
  if (!ucitaj()) {
    m_pitanja.prijavi(greskaBaze(QStringLiteral("frmOPD1ev"), m_konekcija));
    return;
  }
  exec();
}

void frmOPD1ev::cmdIzlaz_Click() {
  // Pressing the button by its shortcut can leave the focus in the cell editor, so the typed text
  // is stored before the window closes.
  UpisiZapocetuIzmenu(m_grid, QApplication::focusWidget());
  close();
}

}  // namespace orsek
