#pragma once

#include "calculation/LinijaObracuna.h"
#include "calculation/NovaLinija.h"
#include "foundation/Money.h"

#include <QStringList>
#include <QStringView>
#include <QVariantList>

#include <utility>
#include <vector>

namespace orsek {
class Recordset;
}  // namespace orsek

namespace orsek::generisanje {

// The values of a new line in the order of the columns of Obracun, as they
// are written: every column at its 0 (the columns that are no numbers empty),
// then what the line holds. The place of every column is found once.
class RedLinije {
 public:
  explicit RedLinije(const Recordset& prazanObracun);

  const QStringList& kolone() const { return m_kolone; }
  /// Whether the table has every column the line calculation works on.
  bool potpun() const { return m_potpun; }

  /// The values of `n` by column position, valid until the next call.
  const QVariantList& red(const NovaLinija& n);

 private:
  int mesto(QStringView ime) const;
  // A column the table lacks is left out, as the recordset left it.
  void postavi(int i, const QVariant& vrednost);
  // An amount goes into a whole-number column as a whole number, as the
  // recordset puts it there (the server refuses "16.0000" for an integer).
  void postavi(int i, const Money& iznos);

  QStringList m_kolone;
  QVariantList m_nule;
  std::vector<bool> m_celi;  // whole-number columns
  QVariantList m_red;
  std::vector<std::pair<int, Money LinijaObracuna::*>> m_iznosi;
  bool m_potpun = true;
  std::vector<std::pair<int, Money NovaLinija::*>> m_iznosiGenerisanja;
  int m_broj, m_radnik, m_status, m_isplata, m_stazObracunaj, m_stazGodina, m_zaposlenOd, m_zaposlenDo;
};

}  // namespace orsek::generisanje
