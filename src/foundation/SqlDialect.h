#pragma once

#include "foundation/Money.h"

#include <QDate>
#include <QMetaType>
#include <QString>
#include <QTime>
#include <QVariant>

#include <memory>
#include <optional>

namespace orsek {

class Connection;
class Recordset;
class Statement;

/// Field type numbers of the classic data-access interface, which the grid
/// filters and the parameter helper classify by.
namespace AdoTip {
inline constexpr int SmallInt = 2, Integer = 3, Single = 4, Double = 5, Currency = 6, Date = 7, Error = 10,
                     Boolean = 11, Decimal = 14, TinyInt = 16, UnsignedTinyInt = 17, UnsignedSmallInt = 18,
                     UnsignedInt = 19, BigInt = 20, UnsignedBigInt = 21, FileTime = 64, Guid = 72, Binary = 128,
                     Char = 129, WChar = 130, Numeric = 131, DBDate = 133, DBTime = 134, DBTimeStamp = 135,
                     Chapter = 136, VarNumeric = 139, VarChar = 200, LongVarChar = 201, VarWChar = 202,
                     LongVarWChar = 203, VarBinary = 204, LongVarBinary = 205;
}

/// The type number of a field as the database driver reports its type.
int adoTip(QMetaType type);
bool JeTekstualnoPolje(int tip);
bool JeDatumskoPolje(int tip);
bool JeNumerickoPolje(int tip);

/// Whether a stored procedure (a function on the server) of that name exists.
/// Only the server kind has them; the embedded kinds answer false.
bool PostojiProcedura(const QString& ime, Connection* konekcija = nullptr);
/// Whether a view of that name exists in the working database; false when it
/// is not open.
bool PostojiView(const QString& ime);
/// Whether a table of that name exists (any letter case); on the server a view
/// counts as well. False for a missing or closed connection and on any failure.
bool PostojiTabela(const QString& ime, Connection* konekcija = nullptr);
/// The same probe for callers that must tell a missing table from a catalogue
/// that cannot be read (a file that is no database, a broken schema, a lost
/// server): nullopt then, and for a missing or closed connection, with the
/// cause on the connection.
std::optional<bool> ProveraTabele(const QString& ime, Connection* konekcija = nullptr);
/// The names (lower case) of every table of the database by the probe's rule,
/// from one reading of the catalogue; nullopt as for the probe.
std::optional<QStringList> TabeleBaze(Connection* konekcija = nullptr);
/// Those of the tables `imena` that the database lacks, by the probe's rule,
/// from one reading of the catalogue; nullopt as for the probe.
std::optional<QStringList> NedostajuceTabele(const QStringList& imena, Connection* konekcija = nullptr);
/// Those of the tables `imena` missing from `tabele`, the names TabeleBaze
/// gave: the same answer as NedostajuceTabele without reading the catalogue again.
QStringList NedostajuceMedju(const QStringList& imena, const QStringList& tabele);
/// Whether the recordset has a field of that name (any letter case).
bool PostojiPolje(const Recordset* rs, const QString& ime);

/// The date and time of the fixed forms that the program stores and both
/// engines give, "yyyy-MM-dd HH:mm:ss" and "yyyy-MM-dd" (midnight), read at
/// their fixed positions; false for any other text (the general parser's)
/// and for a day that does not exist. The time is invalid when the clock
/// names no time of day ("24:00:00"). The fixed forms of the one reader of a
/// stored date (`SacuvaniDatum`): the text of a value and the bytes an engine
/// gives go through the same code.
bool DatumProgramaUTekstu(QStringView tekst, QDate& datum, QTime& vreme);
bool DatumProgramaUTekstu(const char* tekst, qsizetype duzina, QDate& datum, QTime& vreme);

/// A value read as a date: QDate, QDateTime or text that is a date whole (in
/// ISO form, "2024-03-05", "2024-03-05 14:30:00", "2024-03-05T14:30:00", or in
/// the regional short form: `SacuvaniDatum::ceo`); nullopt when it is no date.
std::optional<QDate> kaoDatum(const QVariant& vrednost);

/// The value's date (time dropped) formatted with `format`, or the regional
/// short date when `format` is empty; empty text when it is no date. The
/// caller's value is replaced by the bare date.
QString FormatDatuma(QVariant& vrednost, const QString& format);

/// A date as an SQL literal of the database kind (0 means the working kind):
/// embedded '2024-03-05 00:00:00', ODBC {d '2024-03-05'}, server
/// TIMESTAMP '2024-03-05 00:00:00'; with `krajDana` the time is 23:59:59 (for
/// the upper bound of a range). "NULL" for a value that is no date, "Null" for
/// the zero time, empty text for an unknown kind.
QString DatumSql(const QVariant& vrednost, bool krajDana = false, int vrsta = 0);

/// An amount as SQL number text with four decimals and a point; "0" for zero.
QString BrojSql(const Money& iznos);

/// A value as money rounded half to even to `decimala` places (0 means 2);
/// zero for null, empty or non-numeric values.
Money UCurrency(const QVariant& vrednost, int decimala = 0);

/// Adds a parameter to a statement's collected parameters. An empty text goes
/// as a single space for VarWChar and as null otherwise; with a size, longer
/// text is cut to it. A value that does not fit the type is logged
/// ("ParamAdd"), the parameter is not added and the result is false. Without
/// a value the parameter is null.
bool ParamAdd(Statement& komanda, int tip, const std::optional<QVariant>& vrednost = std::nullopt,
              const QString& ime = {}, int velicina = 0);
/// Drops the statement's collected parameters.
void ParamClear(Statement& komanda);

/// Cancels a pending edit and closes the recordset; the pointer is emptied.
void ZatvoriRs(std::unique_ptr<Recordset>& rs);
/// Closes the connection; the pointer is emptied.
void ZatvoriKonekciju(std::unique_ptr<Connection>& konekcija);

/// Incremental search of a search box: moves the recordset to the first row
/// whose field matches the text (text fields by prefix without regard to case,
/// dates by day, numbers by value); when nothing matches, or the text cannot
/// be read for that field, the position stays where it was. Always false.
bool TraziUPolju(const QString& polje, Recordset& rs, const QString& tekst);

/// The next free code of a code column: the highest code by numeric value plus
/// one, zero-padded to the width of that code ("0099" gives "0100", "9999"
/// gives "10000"); "0001" for an empty table. Works on the working connection;
/// nullopt on failure (an unknown table or column, a code too large to count
/// on, a database error) with the errors on the connection.
std::optional<QString> SledeciBroj(const QString& kolona, const QString& tabela);

}  // namespace orsek
