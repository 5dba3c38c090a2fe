#include "foundation/SqlTipovi.h"

namespace orsek {

// The server's statement names the type of a yes/no column itself; its
// columns are the pieces between the outer parentheses split at the commas
// that stand outside inner ones (NUMERIC(19,4), a key's column list).
QStringList LogickaPolja(QString (*definicija)(DbKind)) {
  const QString sql = definicija(DbKind::Server);
  const qsizetype pocetak = sql.indexOf(u'(');
  const qsizetype kraj = sql.lastIndexOf(u')');
  if (pocetak < 0 || kraj <= pocetak) return {};
  const QString logicki = TipLogickiSql(DbKind::Server);
  QStringList polja;
  const auto uzmi = [&](QStringView kolona) {
    const QStringList reci = kolona.toString().simplified().split(u' ');
    if (reci.size() >= 2 && reci[1].compare(logicki, Qt::CaseInsensitive) == 0) polja << QString(reci[0]).remove(u'"');
  };
  int dubina = 0;
  qsizetype od = pocetak + 1;
  for (qsizetype i = od; i < kraj; ++i) {
    const QChar z = sql[i];
    if (z == u'(')
      ++dubina;
    else if (z == u')')
      --dubina;
    else if (z == u',' && dubina == 0) {
      uzmi(QStringView(sql).mid(od, i - od));
      od = i + 1;
    }
  }
  uzmi(QStringView(sql).mid(od, kraj - od));
  return polja;
}

}  // namespace orsek
