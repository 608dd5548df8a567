#pragma once

#include <QDate>
#include <QDateTime>

class Clock {
 public:
  virtual ~Clock() = default;
  virtual QDate Today() const = 0;
  // The moment now, in UTC: an export's time stamp.
  virtual QDateTime Now() const = 0;
};

class SystemClock : public Clock {
 public:
  QDate Today() const override { return QDate::currentDate(); }
  QDateTime Now() const override { return QDateTime::currentDateTimeUtc(); }
};
