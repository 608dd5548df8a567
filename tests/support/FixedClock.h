#pragma once

#include "platform/core/Clock.h"

class FixedClock : public Clock {
 public:
  explicit FixedClock(QDate today) : today_(today) {}
  QDate Today() const override { return today_; }
  void Set(QDate today) { today_ = today; }

 private:
  QDate today_;
};
