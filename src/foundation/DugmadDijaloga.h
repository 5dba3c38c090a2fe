#pragma once

class QDialog;
class QDialogButtonBox;

namespace orsek {

/// The "U redu" (default, object name "cmdOK") and "Odustani" ("cmdOdustani")
/// buttons of a small dialog: "Odustani" rejects; "U redu" emits accepted(),
/// which the dialog connects to its own check or to accept().
QDialogButtonBox* DugmadUReduOdustani(QDialog& dijalog);

}  // namespace orsek
