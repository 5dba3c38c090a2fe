#pragma once

// The e-banking export: the marked orders as the import file of a bank's
// e-banking client, made from the pattern "pmtorderrq.tmpl" whose root holds
// one prototype order element. The prototype is cloned once per order, its
// known child elements filled, everything else kept as the pattern has it.
// The file keeps the encoding the pattern declares.

#include "payments/NalogVirmana.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace orsek {

/// The pattern: "pmtorderrq.tmpl" in the program's home folder, where the
/// bank's instructions put it, else in the data the program ships.
QString PutanjaSablonaNaloga();

/// The marked orders that cannot go to the bank as they are, each named with
/// its payee and the reason: an amount of 0 or less, an empty payee account,
/// an invalid payer account.
QStringList NeispravniNalozi(const std::vector<NalogVirmana>& nalozi);

/// The file name the user typed, with ".xml" added only when missing.
QString ImeFajlaNaloga(const QString& odgovor);

/// What the export made.
struct XmlNaloga {
  bool uspeh = false;
  QByteArray bajtovi;  ///< the whole file, in the pattern's encoding
  int broj = 0;        ///< orders exported
  QString greska;      ///< why it failed
};

/// Fills the pattern with the marked orders of `nalozi` (unmarked ones and
/// those NeispravniNalozi names are left out).
XmlNaloga NaloziXml(const QByteArray& sablon, const std::vector<NalogVirmana>& nalozi);

/// Writes the file whole, readable by its owner only; false with the reason.
bool SnimiFajlNaloga(const QString& putanja, const QByteArray& bajtovi, QString& greska);

}  // namespace orsek
