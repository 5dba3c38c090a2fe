#include "foundation/RowStore.h"

#include "foundation/LokalniTrenutak.h"

#include <QDate>
#include <QDateTime>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace orsek {

QDateTime LokalniTrenutak(QDate day, QTime time) {
  QDateTime lokalno(day, time);
  if (lokalno.isValid() || !day.isValid() || !time.isValid()) return lokalno;
  // The day before, at the same hour, has the offset the clocks had before they moved.
  const QDateTime danRanije(day.addDays(-1), time);
  return QDateTime(day, time, Qt::OffsetFromUTC, danRanije.isValid() ? danRanije.offsetFromUtc() : 0);
}

namespace {

// A driver gives a time the clocks skip as an invalid date and time that
// still holds its day and hour: it is kept as every stored time is read.
QVariant procitanTrenutak(const QVariant& value) {
  if (value.metaType().id() != QMetaType::QDateTime) return value;
  const auto* dt = static_cast<const QDateTime*>(value.constData());
  if (dt->isValid() || !dt->date().isValid() || !dt->time().isValid()) return value;
  return LokalniTrenutak(dt->date(), dt->time());
}

// The large buffers let go on this thread (whole blocks of rows, chunks of
// texts), kept by their size for its next read up to a bound (beyond it they
// go back to the heap), and freed when the thread ends; a store let go after
// that frees its own. A read of the same rows again takes buffers of the
// sizes it let go.
constexpr size_t kMostSpareBuffers = 128;
thread_local bool tSpareBuffersGone = false;

struct SpareBuffers {
  std::vector<std::pair<size_t, void*>> kept;
  ~SpareBuffers() {
    for (const auto& [bytes, buffer] : kept) ::operator delete(buffer);
    tSpareBuffersGone = true;
  }
};

SpareBuffers* spareBuffers() {
  if (tSpareBuffersGone) return nullptr;
  thread_local SpareBuffers spare;
  return &spare;
}

}  // namespace

RowStore::Buffer::Buffer(size_t bytes) : m_bytes(bytes) {
  SpareBuffers* spare = bytes >= kBufferBytes / 2 ? spareBuffers() : nullptr;
  if (spare != nullptr) {
    const auto same = std::find_if(spare->kept.rbegin(), spare->kept.rend(),
                                   [bytes](const std::pair<size_t, void*>& k) { return k.first == bytes; });
    if (same != spare->kept.rend()) {
      m_data = same->second;
      spare->kept.erase(std::next(same).base());
      return;
    }
  }
  m_data = ::operator new(bytes);
}

RowStore::Buffer::Buffer(const Buffer& other) {
  if (other.m_data == nullptr) return;
  *this = Buffer(other.m_bytes);
  std::memcpy(m_data, other.m_data, m_bytes);
}

RowStore::Buffer::Buffer(Buffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_bytes(std::exchange(other.m_bytes, 0)) {}

RowStore::Buffer& RowStore::Buffer::operator=(Buffer&& other) noexcept {
  std::swap(m_data, other.m_data);
  std::swap(m_bytes, other.m_bytes);
  return *this;
}

RowStore::Buffer::~Buffer() {
  if (m_data == nullptr) return;
  SpareBuffers* spare = m_bytes >= kBufferBytes / 2 ? spareBuffers() : nullptr;
  if (spare != nullptr && spare->kept.size() < kMostSpareBuffers) {
    if (spare->kept.capacity() == 0) spare->kept.reserve(kMostSpareBuffers);
    spare->kept.emplace_back(m_bytes, m_data);
  } else {
    ::operator delete(m_data);
  }
}

std::uint64_t RowStore::Block::getWide(size_t cell) const {
  const auto at =
      std::lower_bound(wide.begin(), wide.end(), std::make_pair(static_cast<std::uint32_t>(cell), std::uint64_t{0}));
  return at != wide.end() && at->first == cell ? at->second : 0;
}

namespace {

// Whether a cell's value reads back from its 32 bits sign-extended, and is
// not the mark of a wide one.
bool fitsNarrow(std::uint64_t value, std::uint32_t wideMark) {
  const auto narrow = static_cast<std::uint32_t>(value);
  return narrow != wideMark &&
         static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(narrow))) == value;
}

// The rest of RowStore::Block::put: a value that needs more than 32 bits, or
// a cell that held one, whose value in the block's `wide` is added, replaced
// or dropped. Apart, so that the common cell is written without the work of
// the vector's upkeep.
template <typename Block>
[[gnu::noinline]] void putInWide(Block& block, size_t cell, std::uint64_t value) {
  auto& wide = block.wide;
  std::uint32_t& kept = block.cells()[cell];
  // Only a cell that holds kWide has a value in `wide` to replace.
  const bool wasWide = kept == Block::kWide;
  const auto place = [&] {
    return std::lower_bound(wide.begin(), wide.end(),
                            std::make_pair(static_cast<std::uint32_t>(cell), std::uint64_t{0}));
  };
  auto at = wasWide ? place() : wide.end();
  const bool held = at != wide.end() && at->first == cell;
  if (fitsNarrow(value, Block::kWide)) {
    kept = static_cast<std::uint32_t>(value);
    if (held) wide.erase(at);
    return;
  }
  kept = Block::kWide;
  if (held) {
    at->second = value;
    return;
  }
  if (!wasWide) at = place();
  wide.insert(at, {static_cast<std::uint32_t>(cell), value});
}

}  // namespace

void RowStore::Block::put(size_t cell, std::uint64_t value) {
  std::uint32_t& kept = cells()[cell];
  if (kept != kWide && fitsNarrow(value, kWide)) {
    kept = static_cast<std::uint32_t>(value);
    return;
  }
  putInWide(*this, cell, value);
}

void RowStore::reset(int columns) {
  m_columns = columns < 0 ? 0 : columns;
  m_rowsShift = 0;
  while (m_columns > 0 && (size_t{2} << m_rowsShift) * static_cast<size_t>(m_columns) * kCellBytes <= kBufferBytes)
    ++m_rowsShift;
  m_rows = 0;
  m_blocks.clear();
  m_texts.clear();
  m_others.clear();
  m_pool.clear();
  m_shared.clear();
  m_sharedValues.clear();
}

void RowStore::reserve(int rows) {
  if (m_columns == 0 || rows <= m_rows) return;
  const int perBlock = 1 << m_rowsShift;
  m_blocks.reserve(static_cast<size_t>((rows + perBlock - 1) >> m_rowsShift));
  if (m_blocks.empty()) m_blocks.emplace_back();
  const int before = (static_cast<int>(m_blocks.size()) - 1) * perBlock;
  const size_t cells = static_cast<size_t>(std::min(rows - before, perBlock)) * static_cast<size_t>(m_columns);
  if (cells > m_blocks.back().capacity) growBlock(m_blocks.back(), cells);
}

void RowStore::growBlock(Block& block, size_t capacity) const {
  // A whole block takes a buffer of the size its rows need (a half of the
  // common size at least), which the thread may hold from an earlier read.
  Block grown{Buffer(capacity * kCellBytes), block.size, capacity, std::move(block.wide)};
  if (block.size > 0) {
    std::memcpy(grown.cells(), block.cells(), block.size * sizeof(std::uint32_t));
    std::memcpy(grown.kinds(), block.kinds(), block.size);
  }
  block = std::move(grown);
}

void RowStore::appendEmptyRow() {
  ++m_rows;
  if (m_columns == 0) return;
  const size_t columns = static_cast<size_t>(m_columns);
  const size_t whole = blockCells();
  if (m_blocks.empty() || m_blocks.back().size == whole) m_blocks.emplace_back();
  Block& block = m_blocks.back();
  // The first block grows with its rows, as most results are a few rows;
  // once a block is full the next one takes its whole size at once.
  if (block.size + columns > block.capacity)
    growBlock(block, m_blocks.size() > 1 ? whole : std::min(std::max(2 * block.size, columns), whole));
  // The cells too, not only the kinds: put() asks a cell whether it held a
  // wide value before writing it, and value() reads it whatever its kind.
  std::fill_n(block.cells() + block.size, columns, std::uint32_t{0});
  std::fill_n(block.kinds() + block.size, columns, Kind::Invalid);
  block.size += columns;
}

void RowStore::appendRow(const QVariantList& values) {
  appendEmptyRow();
  setRow(rowCount() - 1, values);
}

void RowStore::set(int row, int column, const QVariant& value) {
  Kind& kind = kindAt(row, column);
  CellRef cell = cellAt(row, column);
  // A text or other value replaced in place reuses its slot in the pool, so
  // edits of a row do not grow the pools.
  const bool hadText = kind == Kind::Text;
  const bool hadOther = kind == Kind::Other;
  if (!value.isValid()) {
    kind = Kind::Invalid;
    return;
  }
  if (value.isNull()) {
    kind = Kind::Null;
    cell = static_cast<std::uint64_t>(value.metaType().id());
    return;
  }
  switch (value.metaType().id()) {
    case QMetaType::LongLong:
      kind = Kind::LongLong;
      cell = static_cast<std::uint64_t>(*static_cast<const qlonglong*>(value.constData()));
      return;
    case QMetaType::Int:
      kind = Kind::Int;
      cell = static_cast<std::uint64_t>(static_cast<qint64>(*static_cast<const int*>(value.constData())));
      return;
    case QMetaType::Double:
      keepDouble(*static_cast<const double*>(value.constData()), kind, cell);
      return;
    case QMetaType::Bool:
      kind = Kind::Bool;
      cell = *static_cast<const bool*>(value.constData()) ? 1 : 0;
      return;
    case QMetaType::QDate:
      kind = Kind::Date;
      cell = static_cast<std::uint64_t>(static_cast<const QDate*>(value.constData())->toJulianDay());
      return;
    case QMetaType::QString:
      // Most texts of a result are amounts from the server: kept as numbers
      // they take no room of their own.
      // constData(), not utf16(): that would give a null text a buffer of its own.
      if (const auto* text = static_cast<const QString*>(value.constData());
          keepDecimal(reinterpret_cast<const char16_t*>(text->constData()), text->size(), kind, cell))
        return;
      if (hadText) {
        m_texts[cell] = *static_cast<const QString*>(value.constData());
      } else {
        cell = m_texts.size();
        m_texts.push_back(*static_cast<const QString*>(value.constData()));
      }
      kind = Kind::Text;
      return;
    default:
      if (hadOther) {
        m_others[cell] = procitanTrenutak(value);
      } else {
        cell = m_others.size();
        m_others.push_back(procitanTrenutak(value));
      }
      kind = Kind::Other;
      return;
  }
}

namespace {

// The characters of `text` made `size` long, for a text read into it. Its
// memory is kept when no one else holds it: resize() only when the length
// changes or the text is shared, since a column's texts are often all of one
// length (codes, personal numbers, accounts).
char16_t* writableText(QString& text, qsizetype size) {
  if (text.size() != size || !text.isDetached()) text.resize(size);
  return reinterpret_cast<char16_t*>(text.data());
}

// Whether every byte of a text is ASCII: eight bytes at a time, then the rest.
bool plainAscii(const char* text, qsizetype size) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  std::uint64_t high = 0;
  qsizetype i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t eight = 0;
    std::memcpy(&eight, text + i, sizeof eight);
    high |= eight;
  }
  for (; i < size; ++i) high |= static_cast<unsigned char>(text[i]);
  return (high & kHighBits) == 0;
}

}  // namespace

void RowStore::setUtf8Text(int row, int column, const char* text, qsizetype size) {
  Kind& kind = kindAt(row, column);
  CellRef cell = cellAt(row, column);
  // Only a digit or a minus begins a number: most texts are told at once.
  if (size > 0 && ((text[0] >= '0' && text[0] <= '9') || text[0] == '-') && keepDecimal(text, size, kind, cell)) return;
  constexpr auto kMostPooled = static_cast<qsizetype>(kPooledSize);
  if (size > kMostPooled) {
    set(row, column, QVariant(QString::fromUtf8(text, size)));
    return;
  }
  if (plainAscii(text, size)) {
    // Most texts of a table are ASCII: kept a byte a character, two to a
    // place of the pool.
    const qsizetype places = (size + 1) / 2;
    const std::uint64_t start = poolRoom(places);
    Chunk& chunk = m_pool.back();
    std::memcpy(chunk.texts() + chunk.size, text, static_cast<size_t>(size));
    chunk.size += static_cast<size_t>(places);
    // The length is in bytes: the places' count follows from it.
    cell = (start << 8) | static_cast<std::uint64_t>(size);
    kind = Kind::PooledAscii;
    return;
  }
  // Any other text is decoded straight into the pool, as QString::fromUtf8()
  // decodes it (a leading byte order mark dropped, a bad byte read as
  // U+FFFD): its UTF-16 never takes more places than it has bytes.
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  const std::uint64_t start = poolRoom(size);
  Chunk& chunk = m_pool.back();
  auto* const at = reinterpret_cast<QChar*>(chunk.texts() + chunk.size);
  const qsizetype decoded = decoder.appendToBuffer(at, QByteArrayView(text, size)) - at;
  chunk.size += static_cast<size_t>(decoded);
  cell = (start << 8) | static_cast<std::uint64_t>(decoded);
  kind = Kind::Pooled;
}

namespace {

// A new chunk of `bytes` at the end of a pool of texts. Apart from
// RowStore::poolRoom, so that the common text, which finds room in the last
// chunk, is placed without the work of a new one.
template <typename Pool>
[[gnu::noinline]] void addChunk(Pool& pool, size_t bytes) {
  using Chunk = typename Pool::value_type;
  pool.push_back(Chunk{decltype(Chunk::buffer)(bytes), 0});
}

}  // namespace

std::uint64_t RowStore::poolRoom(qsizetype size) {
  constexpr size_t kChunk = size_t{1} << kPoolShift;
  static_assert(kChunk * sizeof(char16_t) == kBufferBytes);
  const size_t need = static_cast<size_t>(size);
  if (m_pool.empty() || m_pool.back().size + need > kChunk) {
    addChunk(m_pool, std::max(need, kChunk) * sizeof(char16_t));
  }
  return (static_cast<std::uint64_t>(m_pool.size() - 1) << kPoolShift) | m_pool.back().size;
}

void RowStore::setWhole(int row, int column, qint64 value) {
  kindAt(row, column) = Kind::LongLong;
  cellAt(row, column) = static_cast<std::uint64_t>(value);
}

void RowStore::setInt(int row, int column, int value) {
  kindAt(row, column) = Kind::Int;
  cellAt(row, column) = static_cast<std::uint64_t>(static_cast<qint64>(value));
}

void RowStore::setBool(int row, int column, bool value) {
  kindAt(row, column) = Kind::Bool;
  cellAt(row, column) = value ? 1 : 0;
}

namespace {
constexpr double kPowersOfTen[] = {1, 10, 100, 1000, 10000};

// The digits of a floating-point number with at most `most` decimals, when they fit a cell of 32 bits and read back (a
// division correctly rounded) as this very number; false otherwise. Tried with the most decimals first, then fewer for
// larger numbers. -0 keeps its sign only as itself.
bool shortDigits(double value, int most, int& decimals, std::int32_t& digits) {
  if (!std::isfinite(value) || (value == 0 && std::signbit(value))) return false;
  for (decimals = most; decimals >= 0; decimals -= 2) {
    const double scaled = value * kPowersOfTen[decimals];
    if (!(std::fabs(scaled) < 2147483647.0)) continue;
    // The nearest whole number, half away from zero as llround() gives it,
    // without a call for every number read: the check below takes it only
    // when it reads back as the very number.
    const auto nearest = static_cast<std::int64_t>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
    if (static_cast<double>(nearest) / kPowersOfTen[decimals] != value) continue;
    digits = static_cast<std::int32_t>(nearest);
    return true;
  }
  return false;
}

}  // namespace

void RowStore::setDouble(int row, int column, double value) {
  Block& block = blockOf(row);
  const size_t at = inBlock(row, column);
  int decimals = 0;
  std::int32_t digits = 0;
  // An amount as SQLite gives one goes straight into its cell when the cell
  // holds no wide value to drop: no call for every number read.
  if (block.cells()[at] != Block::kWide && shortDigits(value, kMostRealDecimals, decimals, digits)) {
    block.kinds()[at] = static_cast<Kind>(kRealDecimal + decimals);
    block.cells()[at] = static_cast<std::uint32_t>(digits);
    return;
  }
  keepDouble(value, block.kinds()[at], CellRef(block, at));
}

void RowStore::keepDouble(double value, Kind& kind, CellRef cell) {
  int decimals = 0;
  std::int32_t digits = 0;
  if (shortDigits(value, kMostRealDecimals, decimals, digits)) {
    kind = static_cast<Kind>(kRealDecimal + decimals);
    cell = static_cast<std::uint64_t>(static_cast<std::int64_t>(digits));
    return;
  }
  kind = Kind::Double;
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  cell = bits;
}

double RowStore::realDecimal(Kind kind, std::uint64_t cell) {
  return static_cast<double>(static_cast<std::int64_t>(cell)) / kPowersOfTen[static_cast<int>(kind) - kRealDecimal];
}

void RowStore::setNull(int row, int column, QMetaType type) {
  kindAt(row, column) = Kind::Null;
  cellAt(row, column) = static_cast<std::uint64_t>(type.id());
}

int RowStore::keepShared(const QVariant& value) {
  // A date keeps its day and time beside it, for dayAndTime().
  Shared shared{{}, {}, kDay};
  if (!value.isNull() && value.metaType().id() == QMetaType::QDate) {
    shared.day = *static_cast<const QDate*>(value.constData());
    shared.time = QTime(0, 0);
  } else {
    const QVariant kept = procitanTrenutak(value);
    if (!value.isNull() && value.metaType().id() == QMetaType::QDateTime) {
      const auto* dt = static_cast<const QDateTime*>(kept.constData());
      if (dt->isValid()) {
        shared.day = dt->date();
        shared.time = dt->time();
      }
    }
    shared.value = static_cast<int>(m_sharedValues.size());
    m_sharedValues.push_back(kept);
  }
  m_shared.push_back(shared);
  return static_cast<int>(m_shared.size()) - 1;
}

int RowStore::keepLocalDateTime(QDate day, QTime time) {
  m_shared.push_back({day, time, kNotMade});
  return static_cast<int>(m_shared.size()) - 1;
}

QVariant RowStore::sharedValue(const Shared& shared) const {
  if (shared.value == kDay) return QVariant(shared.day);
  if (shared.value == kNotMade) {
    if (!shared.day.isValid()) return {};
    shared.value = static_cast<int>(m_sharedValues.size());
    m_sharedValues.push_back(LokalniTrenutak(shared.day, shared.time));
  }
  return m_sharedValues[static_cast<size_t>(shared.value)];
}

bool RowStore::decimal(int row, int column, qint64& digits, int& decimals) const {
  const Kind kind = kindAt(row, column);
  if (kind != Kind::LongLong && kind != Kind::Int && !isDecimal(kind)) return false;
  digits = static_cast<qint64>(cellAt(row, column));
  decimals = isDecimal(kind) ? static_cast<int>(kind) - static_cast<int>(Kind::Decimal) : 0;
  return true;
}

bool RowStore::floating(int row, int column, double& value) const {
  const Kind kind = kindAt(row, column);
  if (kind != Kind::Double && !isRealDecimal(kind)) return false;
  const std::uint64_t cell = cellAt(row, column);
  if (isRealDecimal(kind))
    value = realDecimal(kind, cell);
  else
    std::memcpy(&value, &cell, sizeof value);
  return true;
}

bool RowStore::whole(int row, int column, qint64& value) const {
  const Kind kind = kindAt(row, column);
  if (kind != Kind::LongLong && kind != Kind::Int) return false;
  const std::uint64_t cell = cellAt(row, column);
  value = kind == Kind::Int ? static_cast<int>(static_cast<qint64>(cell)) : static_cast<qint64>(cell);
  return true;
}

bool RowStore::pooledText(int row, int column, QString& text) const {
  const Kind kind = kindAt(row, column);
  if (kind != Kind::Pooled && kind != Kind::PooledAscii) return false;
  const std::uint64_t cell = cellAt(row, column);
  const auto size = static_cast<qsizetype>(cell & kPooledSize);
  if (size == 0) return false;
  char16_t* cilj = writableText(text, size);
  if (kind == Kind::Pooled) {
    std::memcpy(cilj, pooled(cell >> 8), static_cast<size_t>(size) * sizeof(char16_t));
  } else {
    const auto* latin1 = reinterpret_cast<const unsigned char*>(pooled(cell >> 8));
    for (qsizetype i = 0; i < size; ++i) cilj[i] = latin1[i];
  }
  return true;
}

bool RowStore::dayAndTime(int row, int column, QDate& day, QTime& time) const {
  const Kind kind = kindAt(row, column);
  const std::uint64_t cell = cellAt(row, column);
  if (kind == Kind::Date) {
    day = QDate::fromJulianDay(static_cast<qint64>(cell));
    time = QTime(0, 0);
    return true;
  }
  if (kind != Kind::Shared) return false;
  const Shared& shared = m_shared[cell];
  if (!shared.day.isValid()) return false;
  day = shared.day;
  time = shared.time;
  return true;
}

void RowStore::setShared(int row, int column, int shared) {
  kindAt(row, column) = Kind::Shared;
  cellAt(row, column) = static_cast<std::uint64_t>(shared);
}

void RowStore::setRow(int row, const QVariantList& values) {
  for (int c = 0; c < m_columns; ++c) set(row, c, c < values.size() ? values[c] : QVariant());
}

void RowStore::removeRow(int row) {
  if (m_columns > 0) {
    // The rows after it move up by one, across the blocks; the last block gives up its last row.
    for (int r = row; r + 1 < m_rows; ++r) {
      std::copy_n(&kindAt(r + 1, 0), m_columns, &kindAt(r, 0));
      for (int c = 0; c < m_columns; ++c) cellAt(r, c) = std::as_const(*this).cellAt(r + 1, c);
    }
    Block& last = m_blocks.back();
    last.size -= static_cast<size_t>(m_columns);
    // The values of the row given up go with it.
    while (!last.wide.empty() && last.wide.back().first >= last.size) last.wide.pop_back();
    if (last.size == 0) m_blocks.pop_back();
  }
  --m_rows;
}

QVariant RowStore::value(int row, int column) const {
  const Kind kind = kindAt(row, column);
  const std::uint64_t cell = cellAt(row, column);
  if (isRealDecimal(kind)) return QVariant(realDecimal(kind, cell));
  if (isDecimal(kind)) return QVariant(decimalText(kind, cell));
  switch (kind) {
    case Kind::Invalid:
      return {};
    case Kind::Null:
      return QVariant(QMetaType(static_cast<int>(cell)));
    case Kind::LongLong:
      return QVariant(static_cast<qlonglong>(cell));
    case Kind::Int:
      return QVariant(static_cast<int>(static_cast<qint64>(cell)));
    case Kind::Double: {
      double d;
      std::memcpy(&d, &cell, sizeof d);
      return QVariant(d);
    }
    case Kind::Bool:
      return QVariant(cell != 0);
    case Kind::Date:
      return QVariant(QDate::fromJulianDay(static_cast<qint64>(cell)));
    case Kind::Text:
      return QVariant(m_texts[cell]);
    case Kind::Other:
      return m_others[cell];
    case Kind::Pooled: {
      // An empty text stays an empty text, not a null one, even from an empty pool.
      static constexpr char16_t kEmpty[1] = {0};
      const qsizetype size = static_cast<qsizetype>(cell & kPooledSize);
      return QVariant(QString(reinterpret_cast<const QChar*>(size == 0 ? kEmpty : pooled(cell >> 8)), size));
    }
    case Kind::PooledAscii: {
      const qsizetype size = static_cast<qsizetype>(cell & kPooledSize);
      return QVariant(QString::fromLatin1(size == 0 ? "" : reinterpret_cast<const char*>(pooled(cell >> 8)), size));
    }
    case Kind::Shared:
      return sharedValue(m_shared[cell]);
    default:
      return {};
  }
}

void RowStore::setLatin1Text(int row, int column, const char* text, qsizetype size) {
  if (keepDecimal(text, size, kindAt(row, column), cellAt(row, column))) return;
  set(row, column, QVariant(QString::fromLatin1(text, size)));
}

template <typename Char>
bool RowStore::keepDecimal(const Char* c, qsizetype size, Kind& kind, CellRef cell) {
  if (size == 0 || size > 21) return false;
  const auto isDigit = [](Char u) { return u >= Char('0') && u <= Char('9'); };
  qsizetype i = 0;
  const bool negative = c[0] == Char('-');
  if (negative) ++i;
  const qsizetype wholeStart = i;
  // A leading zero ("0042") is a code, not a number: it would not read
  // back. Told by its first two characters, before the rest of a long code
  // (a personal number, an account) is read.
  if (i + 1 < size && c[i] == Char('0') && isDigit(c[i + 1])) return false;
  std::uint64_t digits = 0;
  for (; i < size && isDigit(c[i]); ++i) digits = digits * 10 + static_cast<unsigned>(c[i] - Char('0'));
  const qsizetype wholeDigits = i - wholeStart;
  if (wholeDigits == 0) return false;
  int decimals = 0;
  if (i < size) {
    if (c[i] != Char('.')) return false;
    for (++i; i < size && isDigit(c[i]); ++i, ++decimals)
      digits = digits * 10 + static_cast<unsigned>(c[i] - Char('0'));
    if (i < size || decimals == 0 || decimals > kMostDecimals) return false;
  }
  // Up to 18 digits fit a 64-bit number; "-0" keeps its sign only as text.
  if (wholeDigits + decimals > 18 || (negative && digits == 0)) return false;
  kind = static_cast<Kind>(static_cast<int>(Kind::Decimal) + decimals);
  cell = negative ? static_cast<std::uint64_t>(-static_cast<qint64>(digits)) : digits;
  return true;
}

int RowStore::decimalChars(Kind kind, std::uint64_t cell, char (&text)[24]) {
  const int decimals = static_cast<int>(kind) - static_cast<int>(Kind::Decimal);
  const auto number = static_cast<qint64>(cell);
  std::uint64_t rest = number < 0 ? static_cast<std::uint64_t>(-number) : static_cast<std::uint64_t>(number);
  int at = sizeof text;
  for (int d = 0; d < decimals; ++d, rest /= 10) text[--at] = static_cast<char>('0' + rest % 10);
  if (decimals > 0) text[--at] = '.';
  do {
    text[--at] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (number < 0) text[--at] = '-';
  return at;
}

QString RowStore::decimalText(Kind kind, std::uint64_t cell) {
  char text[24];
  const int at = decimalChars(kind, cell, text);
  return QString::fromLatin1(text + at, static_cast<qsizetype>(sizeof text) - at);
}

bool RowStore::digitsText(int row, int column, QString& text) const {
  const Kind kind = kindAt(row, column);
  if (!isDecimal(kind)) return false;
  char digits[24];
  const int at = decimalChars(kind, cellAt(row, column), digits);
  std::copy(digits + at, digits + sizeof digits, writableText(text, static_cast<qsizetype>(sizeof digits) - at));
  return true;
}

bool RowStore::truth(int row, int column, bool& value) const {
  if (kindAt(row, column) != Kind::Bool) return false;
  value = cellAt(row, column) != 0;
  return true;
}

QVariantList RowStore::row(int row) const {
  QVariantList values;
  values.reserve(m_columns);
  for (int c = 0; c < m_columns; ++c) values.append(value(row, c));
  return values;
}

}  // namespace orsek
