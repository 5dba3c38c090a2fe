#include "support/TestEnvironment.h"

#include "support/PostgresCluster.h"

namespace orsek::test {
namespace {
std::vector<RecordedMessage>& store() {
  static std::vector<RecordedMessage> messages;
  return messages;
}
}  // namespace

void installRecordingMessageHandler() {
  setSystemMessageHandler([](MessageIcon icon, const QString& title, const QString& text) {
    store().push_back({icon, title, text});
  });
}

const std::vector<RecordedMessage>& recordedMessages() { return store(); }
void clearRecordedMessages() { store().clear(); }

void shutDownSharedServices() { PostgresCluster::stopShared(); }

}  // namespace orsek::test
