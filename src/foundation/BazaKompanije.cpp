#include "foundation/BazaKompanije.h"

#include "foundation/Connection.h"
#include "foundation/SqlDialect.h"

#include <QDir>

#include <optional>

namespace orsek {
namespace {

// The database's name as the user chose it: the file or the server's catalogue.
QString imeBaze(const Connection& konekcija) {
  const ConnectionString cs(konekcija.connectionString());
  return konekcija.kind() == DbKind::Embedded ? QDir::toNativeSeparators(cs.dataSource()) : cs.catalog();
}

QString odbij(Connection& konekcija, const QString& razlog) {
  konekcija.recordFailure(kProviderFailure, razlog);
  return razlog;
}

}  // namespace

QStringList TabeleSvakeKompanije() {
  return {QStringLiteral("Obracun0"), QStringLiteral("Radnik"), QStringLiteral("Doprinosi")};
}

QString ProveriBazuKompanije(Connection& konekcija) {
  const QString ime = imeBaze(konekcija);
  if (!konekcija.isOpen()) return odbij(konekcija, QStringLiteral("Baza podataka nije otvorena: ") + ime);
  if (konekcija.kind() == DbKind::Embedded) {
    const std::optional<QVariant> provera = konekcija.scalar(QStringLiteral("PRAGMA quick_check"));
    if (!provera) {
      return odbij(konekcija,
                   QStringLiteral("Izabrani fajl nije ispravna baza podataka (oštećen je ili nije baza podataka): ") +
                       ime + QLatin1Char('\n') + konekcija.lastErrorText());
    }
    if (provera->toString() != QLatin1String("ok")) {
      return odbij(konekcija, QStringLiteral("Baza podataka je oštećena: ") + ime + QLatin1Char('\n') +
                                  provera->toString());
    }
  }
  QStringList nedostaju;
  for (const QString& tabela : TabeleSvakeKompanije()) {
    const std::optional<bool> ima = ProveraTabele(tabela, &konekcija);
    if (!ima) {
      return odbij(konekcija, QStringLiteral("Nije moguće pročitati sastav baze podataka: ") + ime +
                                  QLatin1Char('\n') + konekcija.lastErrorText());
    }
    if (!*ima) nedostaju << tabela;
  }
  if (!nedostaju.isEmpty()) {
    return odbij(konekcija, QStringLiteral("Izabrana baza nije baza podataka za obračun plata (nema tabela ") +
                                nedostaju.join(QStringLiteral(", ")) + QStringLiteral("): ") + ime);
  }
  konekcija.clearErrors();
  return {};
}

}  // namespace orsek
