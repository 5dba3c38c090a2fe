#pragma once

// Enter as the key to the next field, in windows that also hold grids: in a
// grid's open cell editor Enter is the grid's own. The grid takes the value
// (or refuses it, with its message) and closes the editor; a window that also
// moved the focus on would commit the same editor a second time while the
// refusal is on screen, and close it under the grid's feet.

namespace orsek {

/// Whether the focus is in an open cell editor of a grid: a window's
/// Enter-as-next-field leaves that Enter to the grid and moves nowhere.
bool UnosCelijeUToku();

}  // namespace orsek
