#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <QDate>
#include <QHash>
#include <QSet>

#include "foundation/RowStore.h"

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

class QSqlQuery;
struct pg_result;
struct sqlite3_stmt;

namespace orsek {

class Connection;
class Money;
class Recordset;
class ServerCursor;

/// Read access to one row of a recordset, for filters, finds and sorts.
class RecordView {
 public:
  RecordView(const Recordset& recordset, int row) : m_recordset(recordset), m_row(row) {}
  /// The value of a field by name (any letter case); invalid for an unknown name.
  QVariant value(QStringView field) const;
  QVariant value(int column) const;

 private:
  const Recordset& m_recordset;
  int m_row;
};

/// The edit state of the current row.
enum class EditMode { None, InProgress, Add };

/// A client-side copy of the rows of a query: fields by name, free movement,
/// find, filter and sort as predicates over the rows in memory (never text
/// pasted into SQL), and edits written back to one table by its key with bound
/// values. Without a connection or a target table the edits change only this
/// copy. The rows shown (the view) are those that pass the filter, in the sort
/// order; the position and the counts refer to the view.
class Recordset {
 public:
  using Predicate = std::function<bool(const RecordView&)>;
  using Bookmark = int;

  /// One sort column.
  struct SortKey {
    QString field;
    bool descending = false;
  };

  Recordset() = default;

  /// Runs the query with bound values and keeps all its rows. On success the
  /// position is the first row; on failure the recordset stays closed and the
  /// connection's errors say why.
  bool open(Connection& connection, const QString& sql, const QVariantList& params = {});
  /// As open(), keeping only the query's first `rows` rows: the statement (on
  /// the server its cursor) is let go of after them, without the rest being
  /// read.
  bool openFirst(Connection& connection, const QString& sql, const QVariantList& params, int rows);
  bool isOpen() const { return m_open; }
  /// Keeps only the fields named (in lower case) from the next read on, each
  /// at the first of the query's columns that has its name: the query's other
  /// columns are neither converted nor kept, and a field left out is unknown.
  /// Every field when not set (the default).
  void keepOnlyFields(std::optional<QSet<QString>> names) { m_keptNames = std::move(names); }
  /// Whether a field kept stood at more than one of the last query's columns
  /// (the first of them being kept).
  bool keptNameRepeated() const { return m_keptNameRepeated; }
  /// Drops the rows and the fields.
  void close();

  /// Where update(), addNew()+update() and deleteCurrent() write: the table and
  /// the columns of its key. The names come from our own code only.
  void setUpdateTarget(const QString& table, const QStringList& keyFields);
  /// Detaches from the connection (edits stay local) or attaches to another.
  void setConnection(Connection* connection) { m_connection = connection; }
  Connection* connection() const { return m_connection; }

  // Fields
  int fieldCount() const { return static_cast<int>(m_fields.size()); }
  QString fieldName(int column) const;
  /// The column of a field by name in any letter case, or -1. A hash of the
  /// names made on open() answers it without comparing against every field.
  int fieldIndex(QStringView name) const;
  bool hasField(QStringView name) const { return fieldIndex(name) >= 0; }
  /// The field's type as the database driver reports it.
  QMetaType fieldType(int column) const;

  // Position
  int recordCount() const { return static_cast<int>(m_view.size()); }
  bool bof() const { return m_position < 0 || m_view.empty(); }
  bool eof() const { return m_position >= recordCount() || m_view.empty(); }
  /// The zero-based position in the view, or -1 before the first / after the last row.
  int position() const { return (bof() || eof()) ? -1 : m_position; }
  void moveFirst();
  void moveLast();
  void moveNext();
  void movePrevious();
  /// Moves to a zero-based position of the view; false (and no move) when out of range.
  bool moveTo(int position);
  /// A stable mark of the current row; -1 when there is none.
  Bookmark bookmark() const;
  /// Returns to a marked row; false when it is not in the view.
  bool gotoBookmark(Bookmark mark);

  // Values of the current row (or of the row being added)
  QVariant value(int column) const;
  QVariant value(QStringView field) const;
  /// The value of a row of the view by its position, without moving there
  /// (a grid reads every cell this way); the row being edited gives its
  /// pending value. Invalid out of range.
  QVariant valueAt(int position, int column) const;
  /// The day and time of a date of a row of the view by its position, read
  /// without making a local date and time of it (which asks the system for
  /// its time zone); false when the value is no date or is being edited
  /// (valueAt() then gives it).
  bool dayAt(int position, int column, QDate& day, QTime& time) const;
  /// An amount of a row of the view by its position, read from its digits or
  /// its double (as Money::fromVariant reads one) without making a text or a
  /// variant of it; nullopt when it is kept otherwise (a null, a text) or is
  /// being edited.
  std::optional<Money> amountAt(int position, int column) const;
  /// The amount of a row of the view by its position as its count of
  /// ten-thousandths, when it is kept as its digits (see
  /// RowStore::tenThousandths); false otherwise, and amountAt() reads it.
  bool tenThousandthsAt(int position, int column, qint64& raw) const;
  /// A whole number of a row of the view by its position, as valueAt() gives
  /// it, without the variant; nullopt when it is kept otherwise or is being
  /// edited.
  std::optional<qint64> wholeAt(int position, int column) const;
  /// A text of a row of the view by its position written into `text` (its
  /// memory reused when no one else holds it), the same text valueAt()
  /// gives; false when the value is kept otherwise (a null, an empty or a
  /// long text, a number) or is being edited.
  bool textAt(int position, int column, QString& text) const;
  /// A text kept as the digits of a decimal number (a code such as "510"),
  /// as textAt() writes a text; false for any other value.
  bool digitsTextAt(int position, int column, QString& text) const;
  /// A truth value of a row of the view by its position, as valueAt() gives
  /// it, without the variant; nullopt when it is kept otherwise or is being
  /// edited.
  std::optional<bool> truthAt(int position, int column) const;
  QString text(QStringView field) const;
  /// The amount in a field; zero for null or non-numeric values.
  Money money(QStringView field) const;
  int integer(QStringView field) const;
  bool isNull(QStringView field) const;

  // Find, filter, sort
  /// Searches the view for the first row from the first row (or, with
  /// `fromCurrent`, from the current one) that satisfies the predicate. On a
  /// match moves there and returns true; otherwise the position is past the
  /// last row (eof) and the result is false.
  bool find(const Predicate& predicate, bool fromCurrent = false);
  /// Shows only the rows that satisfy the predicate; moves to the first one.
  void setFilter(Predicate predicate);
  void clearFilter();
  bool isFiltered() const { return static_cast<bool>(m_filter); }
  /// Orders the view by the given fields (nulls first, text without regard to case).
  void sort(const std::vector<SortKey>& keys);
  /// Orders the view by a comparison of two rows ("a before b").
  void sort(std::function<bool(const RecordView&, const RecordView&)> before);
  void clearSort();

  // Edits
  EditMode editMode() const { return m_editMode; }
  /// Starts a new row; setValue() fills it and update() adds it.
  void addNew();
  /// Changes a field of the current row (or the new one), starting an edit.
  /// False for an unknown field or when there is no current row.
  bool setValue(QStringView field, const QVariant& value);
  /// Writes the pending edit or new row to the target table and keeps it in
  /// the copy. An edit is written only while the stored row is still as this
  /// copy read (or last wrote) it; when another workstation changed or
  /// deleted it meanwhile, nothing is written, the edit is dropped, the copy
  /// shows the row as it is stored now and the connection's last failure is
  /// Connection::lastErrorIsChangedElsewhere(). False on any failure (on the
  /// others nothing changed in the copy, the edit stays pending, the
  /// connection's errors say why).
  bool update();
  /// Drops the pending edit or new row.
  void cancelUpdate();
  /// Reads the current row's columns of the target table again by its key,
  /// so that what the database gave a new row (its defaults) shows as a row
  /// read later would. False when there is no such row or reading fails (the
  /// copy stays as it was).
  bool resync();
  /// Deletes the current row from the target table and from the copy, and
  /// moves to the next row. False on failure.
  bool deleteCurrent();

 private:
  friend class RecordView;
  struct Row {
    Bookmark id = 0;
    QVariantList values;
  };
  struct Field {
    QString name;
    QMetaType type;
  };

  /// The index of the current row in the store, or -1 when there is none.
  int currentIndex() const;
  /// The store's row of a row of the view by its position, for a value read
  /// as it is kept: false out of range and for the row being edited.
  bool storedAt(int position, int column, int& row) const;
  Row storedRow(int index) const { return Row{m_ids[static_cast<size_t>(index)], m_store.row(index)}; }
  void indexFields();
  /// Narrows the fields, as the query gives them, to those kept (see
  /// keepOnlyFields), noting the query's column of each.
  void selectKeptFields();
  /// The query's column of a field.
  int sourceColumn(int column) const {
    return m_sourceColumns.empty() ? column : m_sourceColumns[static_cast<size_t>(column)];
  }
  /// The dates of a column read so far, each kept once for the rows that
  /// hold it: those in the fixed forms at midnight by their day, within a
  /// span of days around the first one read (a column's dates lie within a
  /// few lifetimes), other ones in those forms by their day and second, any
  /// other by its text.
  struct SharedDates {
    qint64 firstDay = 0;
    std::vector<int> byDay;  // the shared value + 1 of the day firstDay + i, 0 until read
    QHash<qint64, int> byMoment;
    QHash<QByteArray, int> byText;
  };
  /// How a server column is read (see readPostgresRows).
  enum class PostgresRead { Number, Text, Whole, Truth, Date, Driver };
  /// The shared value of a date of a column of that type at this day and time.
  int sharedDate(SharedDates& dates, QDate day, QTime time, QMetaType::Type type);
  /// Runs the query with bound values and keeps its rows as the driver reads
  /// them; false on failure (the connection's errors say why).
  bool readRows(Connection& connection, const QString& sql, const QVariantList& params);
  /// Whether a read may keep a further row (see openFirst).
  bool roomForRow() const { return m_store.rowCount() < m_mostRows; }
  /// Keeps the current row of an SQLite statement in the store's row `row`.
  void keepSqliteRow(sqlite3_stmt* statement, int row, const std::vector<QMetaType::Type>& dateColumns,
                     std::vector<SharedDates>& datesShared);
  /// Keeps every row of the query, which stands at its first row, held in `first`.
  bool readPostgresRows(QSqlQuery& query, pg_result* first);
  /// Keeps the columns and every row of the cursor's first batch and of the
  /// batches after it; false when a batch failed (the connection's errors say why).
  bool readCursorRows(ServerCursor& cursor);
  std::vector<PostgresRead> postgresReads(const pg_result* result) const;
  /// Keeps the row `at` of a server result; the query, if any, stands at
  /// that row (without one, no column may be left to the driver).
  void keepPostgresRow(const QSqlQuery* query, const pg_result* result, int at, const std::vector<PostgresRead>& read,
                       std::vector<SharedDates>& datesShared);
  /// The value as it is kept for a column of that type.
  QVariant forColumn(int column, const QVariant& value) const;
  void rebuildView();
  bool writeInsert(Row& row);
  /// Writes the changed columns of a row by its key, checked against the row
  /// as stored; `storedNow` gets the stored row when the check refused it.
  bool writeUpdate(const Row& original, const Row& changed, std::optional<Row>& storedNow);
  /// Reads the target table's columns of the row `row` names by its key into
  /// a copy of it (`found` false when the row is gone), locked on the server
  /// when asked. False when the row has no key or reading fails.
  bool readStoredRow(const Row& row, bool lock, Row& stored, bool& found);
  /// Whether the copy's row is the stored one, value by value.
  bool sameAsStored(const Row& copy, const Row& stored) const;
  bool writeDelete(const Row& row);
  bool canWrite() const;
  QString columnInSql(const QString& name) const;
  bool checkTarget(bool needsKey) const;
  QVariantList keyValues(const Row& row) const;
  QString keyCondition() const;

  Connection* m_connection = nullptr;
  bool m_open = false;
  std::vector<Field> m_fields;
  std::optional<QSet<QString>> m_keptNames;  // see keepOnlyFields
  bool m_keptNameRepeated = false;           // see keptNameRepeated
  std::vector<int> m_sourceColumns;          // the query's column of each field; empty when it is its own
  // Open addressing over the case-folded hashes of the field names: each slot
  // holds a column + 1, 0 when free; its size is a power of two.
  std::vector<int> m_fieldSlots;
  RowStore m_store;
  std::vector<Bookmark> m_ids;  // of each stored row
  std::vector<int> m_view;      // indexes into the store
  int m_position = 0;
  int m_nextId = 1;
  int m_mostRows = std::numeric_limits<int>::max();  // rows a read keeps
  Predicate m_filter;
  std::function<bool(const RecordView&, const RecordView&)> m_sort;

  QString m_updateTable;
  QStringList m_keyFields;

  EditMode m_editMode = EditMode::None;
  Row m_editBuffer;
  /// The rows this copy added to the table and has not read back since.
  QSet<Bookmark> m_addedHere;
};

// Inline: a grid asks both for every cell it shows.
inline QMetaType Recordset::fieldType(int column) const {
  if (column < 0 || column >= fieldCount()) return {};
  return m_fields[static_cast<size_t>(column)].type;
}

inline bool Recordset::storedAt(int position, int column, int& row) const {
  if (position < 0 || position >= recordCount() || column < 0 || column >= fieldCount()) return false;
  if (m_editMode == EditMode::InProgress && position == m_position) return false;
  row = m_view[static_cast<size_t>(position)];
  return true;
}

inline bool Recordset::tenThousandthsAt(int position, int column, qint64& raw) const {
  int row = 0;
  return storedAt(position, column, row) && m_store.tenThousandths(row, column, raw);
}

/// The rows of a query read one after another, forward only, each value as a
/// Recordset holds it. On SQLite only the current row is held, and other
/// statements may run on the connection between two rows, writing too (also
/// into the table being read, as long as they leave its rows' order alone).
/// Elsewhere a second statement would cut off the rows of a query still being
/// read (PostgreSQL), so there all rows are read first, as a Recordset reads
/// them. It must not outlive its connection.
class RowReader {
 public:
  RowReader();
  ~RowReader();
  RowReader(const RowReader&) = delete;
  RowReader& operator=(const RowReader&) = delete;

  /// Runs the query with bound values. False on failure (the connection's
  /// errors say why).
  bool open(Connection& connection, const QString& sql, const QVariantList& params = {});
  /// The fields of the query's rows, by column.
  int fieldCount() const;
  QString fieldName(int column) const;
  /// Moves to the next row: false after the last one, and when reading failed,
  /// which failed() then tells (with the error on the connection).
  bool next();
  bool failed() const { return m_failed; }
  /// A value of the current row by column.
  QVariant value(int column) const;
  /// An amount of the current row by column, as Money::fromVariant reads
  /// value(column), a number of the embedded file read without a variant
  /// made of it; nullopt for a null and what is no number.
  std::optional<Money> amount(int column) const;
  /// The day of a date of the current row by column, read from the stored
  /// text without making a local date and time of it first (which asks the
  /// system for its time zone each time); nullopt for an empty value or one
  /// that is no date.
  std::optional<QDate> date(int column) const;

 private:
  Connection* m_connection = nullptr;
  std::unique_ptr<QSqlQuery> m_query;  // SQLite: read row by row
  // SQLite from the first row on: the query's statement, stepped and read
  // directly; null again once its last row has gone (m_started then tells).
  sqlite3_stmt* m_statement = nullptr;
  std::vector<QMetaType::Type> m_dateColumns;
  mutable std::vector<QHash<QString, QVariant>> m_datesRead;
  Recordset m_rows;  // elsewhere: all rows, read first
  bool m_started = false;
  bool m_failed = false;
};

}  // namespace orsek
