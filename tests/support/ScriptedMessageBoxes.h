#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/MessageBoxes.h"

// Records every box the program shows. A box with a choice takes its answer
// from the queue, in order; one with only OK needs none and leaves the queue
// alone. A choice with no answer queued, an answer the box does not offer,
// or answers still queued when the double goes, each fail the running test:
// a test says what the user answers. A box without a good answer gets the one
// closing it gives (Cancel or No; Abort for Abort/Retry, so that an asking
// loop ends), so that nothing is changed on a guess.
class ScriptedMessageBoxes : public MessageBoxes {
 public:
  ~ScriptedMessageBoxes() override;
  MsgResult Show(const MessageRequest& request) override;

  std::vector<MessageRequest> shown;
  std::deque<MsgResult> answers;
  std::function<void(const MessageRequest&)> onShow;
};
