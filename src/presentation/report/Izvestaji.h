#pragma once

// Program-wide state of printed reports and the few helpers around the
// report-definition file: its name in the data folder, the default copy that
// ships with the program, and whether a printer is there to print on.

#include <QString>

#include <functional>

namespace orsek {

// gCirilica and gMemorandum, which the print dialog sets, live in frmPrint.h.

/// The name of the report-definition file in the data folder (settings section
/// "Report", key "ImeXml").
inline QString gImeXml = QStringLiteral("Plata.xml");

/// The file name the callers pass when the settings name none.
inline const QString kPodrazumevaniXml = QStringLiteral("Plata.xml");
/// The report window's own default for an empty definition-file name.
inline const QString kRobnoXml = QStringLiteral("Robno.xml");

/// Reads section "Report", key "ImeXml" of the data-folder settings into
/// gImeXml; a missing or empty key gives "Plata.xml", which is written back.
/// Returns the name.
QString CitajImeXml();

/// Puts the shipped default report definitions ("Plata.xml") into a data
/// folder that has none, creating the folder with its parents. An existing
/// file is never replaced. False when the copy could not be made.
bool PostaviDefinicijeIzvestaja(const QString& folder);

/// The full path of the shipped default report definitions.
QString isporuceneDefinicijeIzvestaja();

/// Whether the system has at least one printer (ImaInstaliranihStampaca of the
/// print dialog). Tests put their own answer in place through
/// postaviProveruStampaca.
bool imaStampaca();
/// Replaces the printer check; an empty function restores the system's answer.
void postaviProveruStampaca(std::function<bool()> provera);

/// The message shown when a printout is asked for and no printer is installed.
inline const QString kNemaStampaca =
    QStringLiteral("Ni jedan štampač nije instaliran. Da bi štampali prvo morate instalirati barem jedan štampač");

/// Who to ask for report definitions, in the messages about a missing one.
inline const QString kProizvodjac = QStringLiteral("podršku programa Orsek");

/// The folder of report outputs (RTF, HTML, PDF, saved previews), created with
/// all its parents. Empty text when it cannot be created.
QString folderIzvestaja();

}  // namespace orsek
