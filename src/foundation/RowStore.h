#pragma once

#include <QDate>
#include <QTime>
#include <QVariant>
#include <QVariantList>

#include <cstdint>
#include <deque>
#include <iterator>
#include <utility>
#include <vector>

namespace orsek {

/// The rows of a result kept compactly: one 4-byte cell and one kind byte per
/// value, in blocks of rows, instead of a list of variants per row. Numbers,
/// dates and nulls live in the cell itself; texts and any other value are
/// kept once in a pool the cell points into. A value that needs more than 32
/// bits (a large whole number, a floating-point number that is no short
/// decimal) is kept beside its block. A floating-point number with at most
/// four decimals (an amount as SQLite gives it) is kept as its digits and
/// read back as the very same number. value() gives back a variant of
/// the same type and content as the one stored (a null keeps its type). A
/// text that is a plain decimal number ("1471.0500", as the server gives its
/// exact amounts) is kept as its digits and its count of decimals, and given
/// back as the very same text.
class RowStore {
 public:
  /// Drops every row and sets the number of values in a row.
  void reset(int columns);
  int columnCount() const { return m_columns; }
  int rowCount() const { return m_rows; }
  /// Room for this many rows in all, so reading a result grows no block.
  void reserve(int rows);

  /// Adds a row of invalid values; set() fills it.
  void appendEmptyRow();
  /// Adds a row; values past the row's width are ignored, missing ones are invalid.
  void appendRow(const QVariantList& values);
  void set(int row, int column, const QVariant& value);
  /// Sets a text given in Latin-1 (as the server sends its exact amounts),
  /// read back as that text; without making a text of it when it is a number.
  void setLatin1Text(int row, int column, const char* text, qsizetype size);
  /// Sets a text given in UTF-8 (as SQLite gives it), read back as that
  /// text; kept in one pool of the store rather than as a text of its own.
  void setUtf8Text(int row, int column, const char* text, qsizetype size);
  /// Sets a whole number (long or not), a truth value, a number or a null of
  /// that type, as set() would from a variant of it, without making the variant.
  void setWhole(int row, int column, qint64 value);
  void setInt(int row, int column, int value);
  void setBool(int row, int column, bool value);
  void setDouble(int row, int column, double value);
  void setNull(int row, int column, QMetaType type);
  /// Keeps a value that many cells share (a date read once for every row that
  /// holds it) and gives its number for setShared().
  int keepShared(const QVariant& value);
  /// Keeps a local date and time that many cells share, made only when a cell
  /// of it is first read: making one asks the system for its time zone.
  int keepLocalDateTime(QDate day, QTime time);
  void setShared(int row, int column, int shared);
  /// The day and the time of a date cell without making a local date and time
  /// of it (a date alone gives midnight); false for any other cell.
  bool dayAndTime(int row, int column, QDate& day, QTime& time) const;
  /// A number kept as its digits (a whole number, or an exact decimal as the
  /// server gives it) without making its text: the digits and the count of
  /// decimals. False for any other cell.
  bool decimal(int row, int column, qint64& digits, int& decimals) const;
  /// A number kept as floating point (as SQLite gives a REAL) without making
  /// a variant of it; false for any other cell.
  bool floating(int row, int column, double& value) const;
  /// A number kept as its digits (a whole number, an exact decimal as the
  /// server gives it, or a floating-point number of at most four decimals
  /// below 2^43 ten-thousandths, which an amount reads as exactly its
  /// digits) as a count of ten-thousandths, the cell's kind read once: the
  /// amount a grid shows. False for any other cell, for more than four
  /// decimals and past the range.
  bool tenThousandths(int row, int column, qint64& raw) const;
  /// A whole number as value() gives it (long or not) without making the
  /// variant; false for any other cell.
  bool whole(int row, int column, qint64& value) const;
  /// A text kept in the store's pool written into `text`, whose memory is
  /// reused when no one else holds it: the same text value() gives. False for
  /// any other cell and for an empty text.
  bool pooledText(int row, int column, QString& text) const;
  /// A text kept as the digits of a decimal number (a code such as "510"
  /// read as text) written into `text`, whose memory is reused when no one
  /// else holds it: the same text value() gives. False for any other cell.
  bool digitsText(int row, int column, QString& text) const;
  /// A truth value as value() gives it, without making the variant; false
  /// for any other cell.
  bool truth(int row, int column, bool& value) const;
  void setRow(int row, const QVariantList& values);
  void removeRow(int row);

  QVariant value(int row, int column) const;
  QVariantList row(int row) const;

 private:
  // Decimal texts take the kinds from Decimal on, one per count of decimals
  // (0 to kMostDecimals); floating-point numbers kept as digits the kinds
  // from kRealDecimal on, one per count of decimals (0 to kMostRealDecimals).
  enum class Kind : std::uint8_t {
    Invalid,
    Null,
    LongLong,
    Int,
    Double,
    Bool,
    Date,
    Text,
    Other,
    Pooled,
    PooledAscii,
    Shared,
    Decimal
  };
  static constexpr int kMostDecimals = 9;
  static constexpr int kRealDecimal = static_cast<int>(Kind::Decimal) + kMostDecimals + 1;
  static constexpr int kMostRealDecimals = 4;
  static bool isDecimal(Kind kind) { return kind >= Kind::Decimal && static_cast<int>(kind) < kRealDecimal; }
  static bool isRealDecimal(Kind kind) { return static_cast<int>(kind) >= kRealDecimal; }

  /// Keeps a text in the cell as a decimal number when it reads back as the
  /// same text; false (nothing changed) otherwise.
  class CellRef;
  template <typename Char>
  static bool keepDecimal(const Char* text, qsizetype size, Kind& kind, CellRef cell);
  /// Keeps a floating-point number, as its digits when it has at most
  /// kMostRealDecimals decimals and they fit a cell.
  static void keepDouble(double value, Kind& kind, CellRef cell);
  static double realDecimal(Kind kind, std::uint64_t cell);
  static QString decimalText(Kind kind, std::uint64_t cell);
  /// The characters of decimalText() written backwards from the end of
  /// `text`; gives where they start.
  static int decimalChars(Kind kind, std::uint64_t cell, char (&text)[24]);

  /// Memory of a block of rows or a chunk of texts. One of half the common
  /// size (kBufferBytes) or more comes from, and goes back to, a few kept by
  /// the thread for its next read: a read into memory the heap has just given
  /// back to the system pays for every page of it afresh.
  class Buffer {
   public:
    Buffer() = default;
    explicit Buffer(size_t bytes);
    Buffer(Buffer&& other) noexcept;
    Buffer& operator=(Buffer&& other) noexcept;
    /// A copy takes a buffer of the same size with the same bytes.
    Buffer(const Buffer& other);
    Buffer& operator=(const Buffer& other) { return *this = Buffer(other); }
    ~Buffer();
    void* data() const { return m_data; }
    size_t bytes() const { return m_bytes; }

   private:
    void* m_data = nullptr;
    size_t m_bytes = 0;
  };
  static constexpr size_t kBufferBytes = size_t{1} << 18;

  // The rows are kept in blocks of a count of rows that is a power of two,
  // each block one buffer, as many rows as fit in kBufferBytes: a large
  // result grows block by block, never copying what it has read into a
  // buffer twice the size (which, at the last doubling, held the whole
  // result twice over for a moment). A row added has its cells zero and its
  // kinds Invalid: writing a cell asks first whether it held a wide value.
  static constexpr size_t kCellBytes = sizeof(std::uint32_t) + sizeof(Kind);
  struct Block {
    Buffer buffer;        // the cells, then their kinds
    size_t size = 0;      // cells in use
    size_t capacity = 0;  // cells there is room for
    // The values of the cells that hold kWide, by cell, in order.
    std::vector<std::pair<std::uint32_t, std::uint64_t>> wide;
    std::uint32_t* cells() const { return static_cast<std::uint32_t*>(buffer.data()); }
    Kind* kinds() const { return reinterpret_cast<Kind*>(cells() + capacity); }
    /// A cell holds a value that reads back from 32 bits sign-extended;
    /// kWide in a cell sends it to `wide`.
    static constexpr std::uint32_t kWide = 0x80000000u;
    std::uint64_t get(size_t cell) const {
      const std::uint32_t narrow = cells()[cell];
      if (narrow != kWide)
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(narrow)));
      return getWide(cell);
    }
    /// The value of a cell that holds kWide.
    std::uint64_t getWide(size_t cell) const;
    void put(size_t cell, std::uint64_t value);
  };
  /// A cell of a block, read and written as a 64-bit value.
  class CellRef {
   public:
    CellRef(Block& block, size_t cell) : m_block(block), m_cell(cell) {}
    operator std::uint64_t() const { return m_block.get(m_cell); }
    CellRef& operator=(std::uint64_t value) {
      m_block.put(m_cell, value);
      return *this;
    }

   private:
    Block& m_block;
    size_t m_cell;
  };
  /// Moves a block's cells into room for `capacity` cells.
  void growBlock(Block& block, size_t capacity) const;
  size_t blockCells() const { return (size_t{1} << m_rowsShift) * static_cast<size_t>(m_columns); }
  size_t inBlock(int row, int column) const {
    return static_cast<size_t>(row & ((1 << m_rowsShift) - 1)) * static_cast<size_t>(m_columns) +
           static_cast<size_t>(column);
  }
  const Block& blockOf(int row) const { return m_blocks[static_cast<size_t>(row >> m_rowsShift)]; }
  Block& blockOf(int row) { return m_blocks[static_cast<size_t>(row >> m_rowsShift)]; }
  Kind& kindAt(int row, int column) { return blockOf(row).kinds()[inBlock(row, column)]; }
  Kind kindAt(int row, int column) const { return blockOf(row).kinds()[inBlock(row, column)]; }
  CellRef cellAt(int row, int column) { return CellRef(blockOf(row), inBlock(row, column)); }
  std::uint64_t cellAt(int row, int column) const { return blockOf(row).get(inBlock(row, column)); }

  int m_columns = 0;
  int m_rowsShift = 0;
  int m_rows = 0;
  std::vector<Block> m_blocks;
  std::vector<QString> m_texts;
  std::vector<QVariant> m_others;
  // Texts of the Pooled cells, one after another in chunks that never move;
  // a cell holds the start (high bits: the chunk, then the place in it) and
  // the length (low 8 bits: characters, or bytes of an ASCII text, kept a
  // byte a character), so that the cell of a text in the first 128 chunks
  // fits 32 bits. A longer text is a Text of its own.
  // Growing one buffer by doubling copied every text read so far and touched
  // fresh pages each time.
  static constexpr int kPoolShift = 17;
  static constexpr std::uint64_t kPooledSize = 0xFF;
  struct Chunk {
    Buffer buffer;
    size_t size = 0;  // characters in use
    char16_t* texts() const { return static_cast<char16_t*>(buffer.data()); }
  };
  /// Makes room for a text of `size` places at the end of the last chunk and
  /// gives where it starts (high bits: the chunk, then the place in it), for
  /// the cell that finds it there; the text is then added at that chunk's end.
  std::uint64_t poolRoom(qsizetype size);
  const char16_t* pooled(std::uint64_t start) const {
    return m_pool[static_cast<size_t>(start >> kPoolShift)].texts() + (start & ((std::uint64_t{1} << kPoolShift) - 1));
  }
  std::vector<Chunk> m_pool;
  // A shared value in 16 bytes: a column of dates each row's own (days of
  // birth) keeps one for nearly every row. A date is made afresh from its
  // day when read; a local date and time is made when first read (making
  // one asks the system for its time zone) and kept in m_sharedValues, as
  // is any other value from the start.
  struct Shared {
    QDate day;  // invalid for a value that is no date
    QTime time;
    mutable int value;  // its place in m_sharedValues, or kNotMade, or kDay
  };
  static constexpr int kNotMade = -1;  // a local date and time not read yet
  static constexpr int kDay = -2;      // a date, read as its day
  static_assert(sizeof(Shared) == 16);
  /// The value of a shared entry, made and kept when first read if it is a
  /// local date and time.
  QVariant sharedValue(const Shared& shared) const;
  // A deque: a vector grown by doubling copied every entry into fresh memory
  // each time.
  std::deque<Shared> m_shared;
  mutable std::vector<QVariant> m_sharedValues;
};

// Inline: a grid reads an amount this way for every cell it shows.
inline bool RowStore::tenThousandths(int row, int column, qint64& raw) const {
  static constexpr qint64 kScales[] = {10000, 1000, 100, 10, 1};
  const Kind kind = kindAt(row, column);
  int decimals = 0;
  if (isRealDecimal(kind)) {
    decimals = static_cast<int>(kind) - kRealDecimal;
  } else if (isDecimal(kind)) {
    decimals = static_cast<int>(kind) - static_cast<int>(Kind::Decimal);
    if (decimals >= static_cast<int>(std::size(kScales))) return false;
  } else if (kind != Kind::LongLong && kind != Kind::Int) {
    return false;
  }
  const auto digits = static_cast<qint64>(cellAt(row, column));
  if (__builtin_mul_overflow(digits, kScales[decimals], &raw)) return false;
  // Past 2^43 ten-thousandths a double no longer reads back as its digits
  // alone: such a number is read as the double it is.
  constexpr qint64 kExact = qint64{1} << 43;
  return !isRealDecimal(kind) || (raw < kExact && raw > -kExact);
}

}  // namespace orsek
