#include "presentation/DijalogSlanja.h"

#include "foundation/Paths.h"
#include "foundation/PravaPristupa.h"

#include <QDir>
#include <QFileDialog>

namespace orsek {

QString IzborFajlaZaSlanje(QWidget* roditelj, const QString& predlog) {
  // A bare name starts in the report folder, not in the folder the program
  // was started from.
  const QString folder = reportFolder();
  NapraviFolderVlasnika(folder);
  QFileDialog d(roditelj, QStringLiteral("Snimanje podataka za slanje"), QDir(folder).absoluteFilePath(predlog));
  d.setAcceptMode(QFileDialog::AcceptSave);
  d.setNameFilters({QStringLiteral("Text fajl (*.csv)"), QStringLiteral("Excel fajl (*.xls)")});
  d.setDefaultSuffix(QStringLiteral("csv"));
  return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first() : QString();
}

}  // namespace orsek
