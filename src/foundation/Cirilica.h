#pragma once

#include <QString>

namespace orsek {

/// Transliterates Serbian/Montenegrin Latin text letter by letter into Serbian
/// Cyrillic (real Unicode letters, drawn with any Unicode font), for reports
/// printed in Cyrillic.
///
/// The digraphs LJ, NJ, DŽ (all capitals), Lj, Nj, Dž and lj, nj, dž each give
/// one letter, wherever the pair stands (injekcija gives ињекција); a small
/// letter followed by a capital (lJ, nJ, dŽ) gives two letters. Matching is
/// exact and case-sensitive. Every character outside the Latin alphabet
/// (Q, W, X, Y, digits, punctuation, Cyrillic, accented letters such as Á)
/// passes unchanged. Returns the new text; never fails, and an empty text
/// gives an empty text.
QString LatinicaUCirilicu(const QString& text);

}  // namespace orsek
