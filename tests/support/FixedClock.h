#pragma once

#include "platform/core/Clock.h"

// A day that stands still, and noon UTC on it as the moment now.
class FixedClock : public Clock {
 public:
  explicit FixedClock(QDate today) : today_(today) {}
  QDate Today() const override { return today_; }
  QDateTime Now() const override { return QDateTime(today_, QTime(12, 0), Qt::UTC); }
  void Set(QDate today) { today_ = today; }

 private:
  QDate today_;
};
