/*
 * Replaces a stored code by its register caption, comparing both as text so that the number 1 and
 * the string "1" find the same entry.
 */
#include "masterdata/prozori/DelegatSifara.h"

namespace orsek {

// Only a reference to the list is kept, so the list must outlive the delegate.
DelegatSifara::DelegatSifara(const std::vector<SifraRadnika>& sifre, QObject* parent)
    : QStyledItemDelegate(parent), m_sifre(sifre) {}

QString DelegatSifara::displayText(const QVariant& value, const QLocale& locale) const {
  const QString tekst = value.toString().trimmed();
  // An empty value or a code outside the list falls through to the default text, so it stays
  // visible as stored.
  for (const SifraRadnika& s : m_sifre) {
    if (!tekst.isEmpty() && s.vrednost.toString() == tekst) return s.natpisRegistra;
  }
  return QStyledItemDelegate::displayText(value, locale);
}

}  // namespace orsek
