#pragma once

// What the lower layers use of the main window: its status line. The main
// window sets it when it has opened its data.

#include <QLabel>
#include <QPointer>

namespace orsek {

/// The status-line panel of the main window; empty until the main window has
/// opened its data. Writers test it before use.
inline QPointer<QLabel> gStatusPanel;

}  // namespace orsek
