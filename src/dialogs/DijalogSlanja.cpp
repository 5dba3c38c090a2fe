#include "dialogs/DijalogSlanja.h"

#include "foundation/Paths.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/PravaPristupa.h"

#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>

namespace orsek {

namespace {

QString nastavakFiltera(const QString& filter) {
  static const QRegularExpression nastavak(QStringLiteral("\\*\\.(\\w+)"));
  return nastavak.match(filter).captured(1);
}

}  // namespace

QString SaNastavkomFiltera(const QString& ime, const QStringList& filteri, const QString& izabrani) {
  for (const QString& filter : filteri) {
    const QString n = nastavakFiltera(filter);
    if (!n.isEmpty() && ime.endsWith(QLatin1Char('.') + n, Qt::CaseInsensitive)) return ime;
  }
  const QString trazeni = nastavakFiltera(izabrani);
  if (trazeni.isEmpty()) return ime;
  // A name that ends in a point ("Demo d.o.o.") takes the extension after it.
  return ime + (ime.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".")) + trazeni;
}

QString IzborFajlaZaSnimanje(QWidget* roditelj, const QString& naslov, const QString& predlog, const QString& filter) {
  // A bare name starts in the report folder, not in the folder the program
  // was started from.
  const QString folder = reportFolder();
  NapraviFolderVlasnika(folder);
  QFileDialog d(roditelj, naslov, QDir(folder).absoluteFilePath(predlog));
  d.setAcceptMode(QFileDialog::AcceptSave);
  const QStringList filteri = filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
  d.setNameFilters(filteri);
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
  // The dialog's own default extension is left out when the name merely
  // contains a point (a company "d.o.o."), and the file would then be missing
  // from the next list of its kind: the chosen kind's extension is added here.
  return SaNastavkomFiltera(d.selectedFiles().first(), filteri, d.selectedNameFilter());
}

QString FajlZaSlanje(PitanjaKorisniku& pitanja, const QString& predlog) {
  return pitanja
      .izaberiFajlZaSnimanje(QStringLiteral("Snimanje podataka za slanje"), predlog,
                             QStringLiteral("Text fajl (*.csv);;Excel fajl (*.xls)"))
      .value_or(QString());
}

}  // namespace orsek
