#include "presentation/DijalogSlanja.h"

#include <QFileDialog>

namespace orsek {

QString IzborFajlaZaSlanje(QWidget* roditelj, const QString& predlog) {
  QFileDialog d(roditelj, QStringLiteral("Snimanje podataka za slanje"), predlog);
  d.setAcceptMode(QFileDialog::AcceptSave);
  d.setNameFilters({QStringLiteral("Text fajl (*.csv)"), QStringLiteral("Excel fajl (*.xls)")});
  d.setDefaultSuffix(QStringLiteral("csv"));
  return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first() : QString();
}

}  // namespace orsek
