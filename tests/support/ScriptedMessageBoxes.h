#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/MessageBoxes.h"

// Records every box the program shows and answers from a queue; with the
// queue empty it answers the first button (OK, Yes or Abort), so that a
// program asking again and again still comes to an end.
class ScriptedMessageBoxes : public MessageBoxes {
 public:
  MsgResult Show(const MessageRequest& request) override {
    shown.push_back(request);
    if (onShow) onShow(request);
    if (answers.empty()) return FirstButton(request.buttons);
    const MsgResult answer = answers.front();
    answers.pop_front();
    return answer;
  }

  static MsgResult FirstButton(MsgButtons buttons) {
    switch (buttons) {
      case MsgButtons::YesNo:
        return MsgResult::Yes;
      case MsgButtons::AbortRetry:
        return MsgResult::Abort;
      case MsgButtons::Ok:
      case MsgButtons::OkCancel:
        break;
    }
    return MsgResult::Ok;
  }

  std::vector<MessageRequest> shown;
  std::deque<MsgResult> answers;
  std::function<void(const MessageRequest&)> onShow;
};
