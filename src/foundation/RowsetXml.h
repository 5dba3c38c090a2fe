#pragma once

// Tables as files in the XML rowset format that database programs of the
// ActiveX Data Objects family persist recordsets in: a schema of the columns
// (name, type, length, nullability) followed by one `z:row` element per row
// whose attributes are the non-null values. Written and read by our own code.

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace orsek {

class CeoFajl;
class Recordset;

/// One column of a rowset file, as its schema describes it.
struct KolonaRowseta {
  QString ime;
  QString tip;            ///< dt:type: "string", "number", "int", "i4", "boolean", "dateTime"
  int duzina = 0;         ///< dt:maxLength; not written when 0
  QString vrstaBaze;      ///< rs:dbtype, such as "currency"; not written when empty
  QString baznaTabela;    ///< rs:basetable and rs:basecolumn; not written when empty
  bool mozeNull = false;  ///< rs:maybenull
};

/// One row as the file holds it: its attributes (the non-null values) in
/// the file's order.
using RedRowseta = std::vector<std::pair<QString, QString>>;

/// A rowset file as read.
struct Rowset {
  QString tabela;  ///< the base table of the first column, when the schema names one
  std::vector<KolonaRowseta> kolone;
  bool imaPodatke = false;  ///< the file has its rs:data element
  std::vector<RedRowseta> redovi;

  /// A row's values in the order of the schema's columns (names compared
  /// exactly); null for a value the row leaves out.
  QVariantList vrednosti(const RedRowseta& red) const;
};

/// A value as the file is to hold it; nullopt leaves it out (a null).
using TekstRowseta = std::function<std::optional<QString>(std::size_t kolona, const QVariant& vrednost)>;

/// Writes the schema `kolone` and then every row of `rs` (from the first;
/// field i under column i), each value through `tekst`, to `putanja`, whole
/// or not at all and readable by its owner only. False with the reason in
/// `greska`.
bool PisiRowsetXml(const QString& putanja, const std::vector<KolonaRowseta>& kolone, Recordset& rs,
                   const TekstRowseta& tekst, QString* greska);

/// Writes the same as PisiRowsetXml into an open whole-file writer, which the
/// caller finishes (with other files that go together). False when a write
/// failed; the reason is then the writer's.
bool UpisiRowsetXml(CeoFajl& fajl, const std::vector<KolonaRowseta>& kolone, Recordset& rs, const TekstRowseta& tekst);

/// The reason an import refuses a file for one value: the file, the row
/// (counted from 1 among the file's rows), the column and the value as the
/// file has it.
QString NeispravnaVrednostRowseta(const QString& fajl, int red, const QString& kolona, const QString& vrednost);

/// The reason an import refuses a file whose row (counted from 1) gives no
/// value in a column it must have.
QString BezVrednostiRowseta(const QString& fajl, int red, const QString& kolona);

/// Reads a rowset file; nullopt with the reason in `greska` for a file that
/// cannot be read or is not well-formed. Whether it has a schema or data is
/// for the caller to judge.
std::optional<Rowset> CitajRowsetXml(const QString& putanja, QString* greska);

}  // namespace orsek
