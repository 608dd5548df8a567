#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <vector>

#include "platform/FileDialogs.h"

// Records every question for a file and answers from a queue; a question no
// answer was queued for fails the running test and is answered as cancelled.
class ScriptedFileDialogs : public FileDialogs {
 public:
  std::optional<FileAnswer> Ask(const FileRequest& request) override {
    asked.push_back(request);
    if (answers.empty()) {
      ADD_FAILURE() << "a file was asked for and no answer queued: "
                    << request.caption.toStdString();
      return std::nullopt;
    }
    const std::optional<FileAnswer> answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::vector<FileRequest> asked;
  // std::nullopt stands for Cancel.
  std::deque<std::optional<FileAnswer>> answers;
};
