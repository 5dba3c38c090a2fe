#include "ioppd/TabeleIOPPD.h"

#include "foundation/Connection.h"
#include "foundation/Money.h"
#include "foundation/SqlTipovi.h"

#include <QStringList>

namespace orsek {
namespace {

struct Osnov {
  int id;
  const char* opis;
};

const Osnov kPodrazumevaniOsnovi[] = {
    {1, "Zarada"},
    {2, "Zarada za dopunski rad"},
    {6, "Naknada zarade za vrijeme privremene spriječenosti za rad (bolovanje) do 60 dana"},
    {7, "Naknada zarade za vrijeme privremene spriječenosti za rad (bolovanje) preko 60 dana"},
    {8, "Naknada zarade po osnovu trudničkog, odnosno porodiljskog odsustva"},
};

QVariant stopa(const char* tekst) {
  return QVariant::fromValue(Money::parse(QString::fromLatin1(tekst)).value_or(Money()));
}

}  // namespace

QString SqlTabeleIOPPDOsnov(DbKind kind) {
  // Rates are fractions with four decimals (0.085); the default tax and
  // surtax are those of the payment bases the program adds itself.
  const QString tip = QStringLiteral("NUMERIC(7,4)");
  QStringList k;
  k << QStringLiteral("OsnovID INTEGER NOT NULL") << QStringLiteral("Opis VARCHAR(254) NULL")
    << QStringLiteral("Osnovica %1 NOT NULL DEFAULT 1").arg(tip)
    << QStringLiteral("Porez %1 NOT NULL DEFAULT 0.09").arg(tip);
  for (const char* ime :
       {"PIO", "Zdravstvo", "Nezaposleni", "PIO_posl", "Zdravstvo_posl", "Nezaposleni_posl", "FondRada"})
    k << QStringLiteral("%1 %2 NOT NULL DEFAULT 0").arg(QLatin1String(ime), tip);
  k << QStringLiteral("Prirez %1 NOT NULL DEFAULT 0.13").arg(tip) << KolonaTekstaSql("KontirId", 3)
    << QStringLiteral("Skaliran ") + TipLogickiSql(kind)
    << QStringLiteral("CONSTRAINT PK_IOPDOsnov PRIMARY KEY (OsnovID)");
  return KreirajTabeluSql(QStringLiteral("IOPPDOsnov"), k);
}

bool UpisiPodrazumevaneOsnove(Connection& konekcija) {
  // The rates after the statutory changes of 2022 and October 2024 (no health
  // contributions, employee pension 10 %, no employer pension), the same
  // changes that the blank database's contribution rates carry; the bases
  // are all taxed by the scale. Tax, work fund and surtax take the column
  // defaults.
  for (const Osnov& o : kPodrazumevaniOsnovi) {
    const auto ima = konekcija.scalar(QStringLiteral("SELECT COUNT(*) FROM IOPPDOsnov WHERE OsnovID = ?"), {o.id});
    if (!ima) return false;
    if (ima->toInt() > 0) continue;
    if (!konekcija.execute(QStringLiteral("INSERT INTO IOPPDOsnov (OsnovID, Opis, Osnovica, PIO, Zdravstvo, "
                                          "Nezaposleni, PIO_posl, Zdravstvo_posl, Nezaposleni_posl, Skaliran) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           {o.id, QString::fromUtf8(o.opis), stopa("1"), stopa("0.1"), stopa("0"), stopa("0.005"),
                            stopa("0"), stopa("0"), stopa("0.005"), true}))
      return false;
  }
  return true;
}

}  // namespace orsek
