#pragma once

// Boxes sized by what they hold: a box for a year or a month is as wide as
// its digits at the box's own font, frame and margins included, so that a
// larger desktop font does not cut them.

class QLineEdit;

namespace orsek {

/// Gives a line edit the width it needs to show `znakova` of the widest digit
/// at its font, with its frame, margins and cursor, neither squeezed by a
/// crowded row nor stretched by a wide one.
void SirinaZaCifre(QLineEdit& polje, int znakova);

}  // namespace orsek
