#pragma once

#include <QProxyStyle>

namespace orsek {

/// The program's style: the platform's own (or `osnova`, which it then
/// owns) in every respect, except that the menu bar's and tool bars'
/// overflow arrows are read from their image files only when first drawn or
/// measured. Qt reads those files for every menu bar it makes, and the first
/// reading loads every image format plugin; a maximized main window never
/// shows the arrow.
class StilPrograma : public QProxyStyle {
 public:
  explicit StilPrograma(QStyle* osnova = nullptr);

  QIcon standardIcon(StandardPixmap ikona, const QStyleOption* opcija = nullptr,
                     const QWidget* widget = nullptr) const override;
};

}  // namespace orsek
