#include "support/TestEnvironment.h"

#include "support/PostgresCluster.h"

#include "foundation/Connection.h"
#include "foundation/Globals.h"

#include <gtest/gtest.h>

namespace orsek::test {
namespace {
std::vector<RecordedMessage>& store() {
  static std::vector<RecordedMessage> messages;
  return messages;
}
}  // namespace

void installRecordingMessageHandler() {
  setSystemMessageHandler([](MessageIcon icon, const QString& title, const QString& text) {
    // A message the user may walk away from must not hold the working
    // connection's transaction open meanwhile.
    if (gKonekcija && gKonekcija->transactionDepth() > 0)
      ADD_FAILURE() << "a message shown while a transaction is open: " << text.toStdString();
    store().push_back({icon, title, text});
  });
}

const std::vector<RecordedMessage>& recordedMessages() {
  return store();
}
void clearRecordedMessages() {
  store().clear();
}

void shutDownSharedServices() {
  PostgresCluster::stopShared();
}

}  // namespace orsek::test
