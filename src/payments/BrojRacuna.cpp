#include "payments/BrojRacuna.h"

namespace orsek {

bool JeBrojRacuna(QStringView racun) {
  // Three characters of the bank and two of the check around the account
  // part; cutting a longer account part would name another account.
  const qsizetype znakova = racun.size() - racun.count(u'-');
  return znakova >= 5 && znakova - 5 <= 13;
}

std::optional<QString> FormatRacuna(const QString& racun) {
  if (racun.isEmpty()) return QString();
  if (!JeBrojRacuna(racun)) return std::nullopt;
  QString cifre = racun;
  cifre.remove(u'-');
  return cifre.left(3) + u'-' + cifre.mid(3, cifre.size() - 5).rightJustified(13, u'0') + u'-' + cifre.right(2);
}

}  // namespace orsek
