#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/MessageBoxes.h"

// Records every box the program shows and answers from a queue; with the
// queue empty it answers the first button (OK or Yes).
class ScriptedMessageBoxes : public MessageBoxes {
 public:
  TMsgResult Show(const MessageRequest& request) override {
    shown.push_back(request);
    if (onShow) onShow(request);
    if (answers.empty())
      return request.buttons == TMsgButtons::YesNo ? TMsgResult::Yes : TMsgResult::Ok;
    const TMsgResult answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::vector<MessageRequest> shown;
  std::deque<TMsgResult> answers;
  std::function<void(const MessageRequest&)> onShow;
};
