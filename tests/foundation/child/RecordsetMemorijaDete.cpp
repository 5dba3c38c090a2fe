// Reads the rows of a query through a Recordset and tells how many bytes the
// program's own allocations (those through operator new: the recordset's
// buffers) held at most while it read them, and how many it held once the
// rows were read, both above what was held before: "<most> <held> <rows>",
// or "greska: " with the database's words.

#include "../../support/ReciRoditelju.h"
#include "foundation/Connection.h"
#include "foundation/Recordset.h"

#include <QCoreApplication>

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long long> gDrzi{0};
std::atomic<long long> gNajvise{0};

void* uzmi(std::size_t n) {
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  const long long sada = gDrzi += static_cast<long long>(malloc_usable_size(p));
  long long vrh = gNajvise.load();
  while (sada > vrh && !gNajvise.compare_exchange_weak(vrh, sada)) {
  }
  return p;
}

void vrati(void* p) noexcept {
  if (p == nullptr) return;
  gDrzi -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}

}  // namespace

void* operator new(std::size_t n) {
  return uzmi(n);
}
void* operator new[](std::size_t n) {
  return uzmi(n);
}
void operator delete(void* p) noexcept {
  vrati(p);
}
void operator delete[](void* p) noexcept {
  vrati(p);
}
void operator delete(void* p, std::size_t) noexcept {
  vrati(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  vrati(p);
}

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: %s <connection string> <query>\n", argv[0]);
    return 64;
  }
  orsek::Connection veza(args[1]);
  if (!veza.open()) {
    orsek::test::reci(QStringLiteral("greska: ") + veza.lastErrorText());
    return 1;
  }
  orsek::Recordset rs;
  const long long pre = gDrzi.load();
  gNajvise = pre;
  if (!rs.open(veza, args[2])) {
    orsek::test::reci(QStringLiteral("greska: ") + veza.lastErrorText());
    return 1;
  }
  orsek::test::reci(
      QStringLiteral("%1 %2 %3").arg(gNajvise.load() - pre).arg(gDrzi.load() - pre).arg(rs.recordCount()));
  return 0;
}
