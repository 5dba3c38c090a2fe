#pragma once

// Tables as files in the XML rowset format that database programs of the
// ActiveX Data Objects family persist recordsets in: a schema of the columns
// (name, type, length, nullability) followed by one `z:row` element per row
// whose attributes are the non-null values. Written and read by our own code.

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace orsek {

class Recordset;

/// One column of a rowset file.
struct KolonaRowseta {
  QString ime;
  QString tip;  ///< "string", "number", "i4", "boolean", "dateTime"
  int duzina = 0;
};

/// A rowset file as read: its columns and its rows (null for a missing value).
struct Rowset {
  QString tabela;
  std::vector<KolonaRowseta> kolone;
  std::vector<QVariantList> redovi;
};

/// Writes the rows of `rs` (all of them, from the first) as a rowset of
/// table `tabela` to `putanja`, whole or not at all, readable by its owner
/// only; the columns carry the names `imena` (in field order; the driver's
/// names, which a server gives in lower case, when empty). False with the
/// reason in `greska`.
bool PisiRowsetXml(const QString& putanja, const QString& tabela, Recordset& rs, const QStringList& imena,
                   QString* greska);

/// Reads a rowset file; nullopt with the reason in `greska` for a file that
/// cannot be read or is no rowset.
std::optional<Rowset> CitajRowsetXml(const QString& putanja, QString* greska);

}  // namespace orsek
