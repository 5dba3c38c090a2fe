#pragma once

// Shows the caption of a code set in place of a stored code in a grid column
// (the register's status, payment method, beneficiary service and weekly
// hours); editing still takes the stored value.

#include "masterdata/SifreRadnika.h"

#include <QStyledItemDelegate>

namespace orsek {

class DelegatSifara : public QStyledItemDelegate {
 public:
  DelegatSifara(const std::vector<SifraRadnika>& sifre, QObject* parent);
  QString displayText(const QVariant& value, const QLocale& locale) const override;

 private:
  const std::vector<SifraRadnika>& m_sifre;
};

}  // namespace orsek
