#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "exchange/ExchangeSettings.h"
#include "store/TContactRecord.h"

namespace exchangetest {

// Stored bytes, Windows-1252, as the editor writes them.
struct Fields {
  std::string name;
  std::string address = {};
  std::string city = {};
  std::string phone = {};
  std::string fax = {};
  std::string mobile = {};
  std::string birthday = "          ";
  std::string email = {};
  std::string notes = {};
};
TContactRecord Record(const Fields& fields);

// dd/MM/yyyy with "/", today 1 June 2024, exported at noon UTC that day.
ExchangeSettings DayFirst();
// MM/dd/yyyy with "-", the same day.
ExchangeSettings MonthFirst();

// A program folder with its data file.
class BookFolder {
 public:
  BookFolder();
  QString Dir() const { return dir_; }
  QString Data() const { return dir_ + QStringLiteral("Kadrel.dat"); }
  QString File(const QString& name) const { return dir_ + name; }
  void Write(const std::vector<TContactRecord>& records) const;
  std::vector<TContactRecord> Records() const;

 private:
  QTemporaryDir temp_;
  QString dir_;
};

QByteArray BookBytes(const std::vector<TContactRecord>& records);
QByteArray ReadAll(const QString& path);
void WriteAll(const QString& path, const QByteArray& bytes);

// The physical lines of CR LF text, without their line ends.
QList<QByteArray> CrLfLines(const QByteArray& text);

// A Python 3 from Debian, and one that has vobject or icalendar, or empty
// when there is none on this machine.
QString Python();
QString PythonWithVobject();
QString PythonWithIcalendar();
// Runs a script on the arguments; its standard output, UTF-8.
QString RunPython(const QString& python, const QString& script, const QStringList& arguments);

}  // namespace exchangetest
