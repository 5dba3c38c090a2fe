#pragma once

#include "foundation/SystemMessage.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace orsek::test {

/// A system message that a test run recorded instead of showing it.
struct RecordedMessage {
  MessageIcon icon;
  QString title;
  QString text;
};

/// Routes every system message into the recorded list (done by the test main).
void installRecordingMessageHandler();
/// The messages recorded since the last clear.
const std::vector<RecordedMessage>& recordedMessages();
void clearRecordedMessages();

/// Stops what tests started once per program (the PostgreSQL cluster).
void shutDownSharedServices();

}  // namespace orsek::test
