#pragma once

#include <string>
#include <vector>

#include "platform/MessageBoxes.h"

// The dialer's texts, byte for byte.
inline const std::string kDialingBox =
    "Dialing...: Pick up the receiver.\r\rClick OK to finished phone call...";
inline const std::string kWarningCom2 = "Warning: Error opening COM2";
inline const std::string kNotOpened = "Error: Not able to open port ";
inline const std::string kInitFailed = "Error: Error initializing modem ";
inline const std::string kDialFailed = "Error: Error dialing number ";
inline const std::string kControlCharacter =
    "Error: Not able to dial a number that holds a control character.";

inline std::string Question(const std::string& number) {
  return "Confirm: About to dial: " + number + ". Are you sure?";
}

// Each box as "caption: text", in the order shown.
inline std::vector<std::string> Briefs(const std::vector<MessageRequest>& shown) {
  std::vector<std::string> briefs;
  for (const MessageRequest& box : shown) {
    briefs.push_back((box.caption + QStringLiteral(": ") + box.text).toStdString());
  }
  return briefs;
}
