#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/MessageBoxes.h"

// Records every box the program shows and answers from a queue; with the
// queue empty it answers the first button (OK or Yes).
class ScriptedMessageBoxes : public MessageBoxes {
 public:
  MsgResult Show(const MessageRequest& request) override {
    shown.push_back(request);
    if (onShow) onShow(request);
    if (answers.empty())
      return request.buttons == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::Ok;
    const MsgResult answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::vector<MessageRequest> shown;
  std::deque<MsgResult> answers;
  std::function<void(const MessageRequest&)> onShow;
};
