#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>
#include <algorithm>

namespace {

// The answers a box offers, the first being what closing it gives; none for
// buttons this double has not been taught.
std::vector<MsgResult> Offered(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::Ok:
      return {MsgResult::Ok};
    case MsgButtons::OkCancel:
      return {MsgResult::Cancel, MsgResult::Ok};
    case MsgButtons::YesNo:
      return {MsgResult::No, MsgResult::Yes};
    case MsgButtons::AbortRetry:
      // Closing it asks to try again, but a box no test answered must end
      // the asking, not repeat it for ever.
      return {MsgResult::Abort, MsgResult::Retry};
  }
  return {};
}

const char* NameOf(MsgResult result) {
  switch (result) {
    case MsgResult::Ok:
      return "Ok";
    case MsgResult::Cancel:
      return "Cancel";
    case MsgResult::Yes:
      return "Yes";
    case MsgResult::No:
      return "No";
    case MsgResult::Abort:
      return "Abort";
    case MsgResult::Retry:
      return "Retry";
  }
  return "?";
}

// Quoted, with its line breaks as escapes rather than printed as they are.
std::string Quoted(const MessageRequest& request) {
  return ::testing::PrintToString(request.text.toStdString());
}

}  // namespace

ScriptedMessageBoxes::~ScriptedMessageBoxes() {
  if (answers.empty()) return;
  ::testing::Message left;
  for (MsgResult answer : answers) left << ' ' << NameOf(answer);
  ADD_FAILURE() << "answers queued for boxes that never came:" << left;
}

MsgResult ScriptedMessageBoxes::Show(const MessageRequest& request) {
  shown.push_back(request);
  if (onShow) onShow(request);
  const std::vector<MsgResult> offered = Offered(request.buttons);
  if (offered.empty()) {
    ADD_FAILURE() << "a box with buttons this double does not know: " << Quoted(request);
    return MsgResult::Cancel;
  }
  if (offered.size() == 1) return offered.front();
  if (answers.empty()) {
    ADD_FAILURE() << "a box with a choice and no answer queued: " << Quoted(request);
    return offered.front();
  }
  const MsgResult answer = answers.front();
  answers.pop_front();
  if (std::find(offered.begin(), offered.end(), answer) == offered.end()) {
    ADD_FAILURE() << "the answer " << NameOf(answer)
                  << " is not one the box offers: " << Quoted(request);
    return offered.front();
  }
  return answer;
}
