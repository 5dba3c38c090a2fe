#pragma once

class QDialog;
class QDialogButtonBox;
class QPushButton;
class QString;
class QWidget;

namespace orsek {

/// The "U redu" (default, object name "cmdOK") and "Odustani" ("cmdOdustani")
/// buttons of a small dialog: "Odustani" rejects; "U redu" emits accepted(),
/// which the dialog connects to its own check or to accept().
QDialogButtonBox* DugmadUReduOdustani(QDialog& dijalog);

/// A window's command button with its object name and tool tip; it never
/// takes Enter for itself (the window decides what Enter does).
QPushButton* NovoDugme(QWidget* roditelj, const char* ime, const QString& natpis, const QString& opis);

}  // namespace orsek
