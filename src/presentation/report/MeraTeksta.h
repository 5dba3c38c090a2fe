#pragma once

// Text measured in twips, as it will be drawn on paper: the layout sizes
// growing fields and table columns with it, the same for every output.

#include <QFont>
#include <QString>

namespace orsek {

class MeraTeksta {
 public:
  /// The height in twips that the text takes when wrapped into `sirina` twips.
  static double visina(const QFont& font, const QString& tekst, double sirina);
  /// The width in twips of the text on one line.
  static double sirina(const QFont& font, const QString& tekst);
  /// The height in twips of one line of the font.
  static double visinaReda(const QFont& font);
};

}  // namespace orsek
