#pragma once

#include <QDate>

class Clock {
 public:
  virtual ~Clock() = default;
  virtual QDate Today() const = 0;
};

class SystemClock : public Clock {
 public:
  QDate Today() const override { return QDate::currentDate(); }
};
