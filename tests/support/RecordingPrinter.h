#pragma once

#include <functional>
#include <vector>

#include "platform/Printer.h"

// Records every job the program prints and answers each with `answer`
// (printed, unless a test sets a failure).
class RecordingPrinter : public Printer {
 public:
  PrintResult Print(const PrintRequest& request) override {
    jobs.push_back(request);
    if (onPrint) onPrint(request);
    return answer;
  }

  std::vector<PrintRequest> jobs;
  PrintResult answer{true, {}};
  std::function<void(const PrintRequest&)> onPrint;
};
