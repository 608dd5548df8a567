#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "exchange/Exchange.h"
#include "exchange/ExchangeSettings.h"
#include "support/ContactFiles.h"
#include "support/ProgramFolder.h"

namespace exchangetest {

// dd/MM/yyyy with "/", today 1 June 2024, exported at noon UTC that day.
ExchangeSettings DayFirst();
// MM/dd/yyyy with "-", the same day.
ExchangeSettings MonthFirst();

// Whole files; a file that cannot be read throws.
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

// What an import read in parts, in one list and as its report would say it,
// so that readings in any number of parts can be held against one another.
std::vector<TContactRecord> Joined(const std::vector<std::vector<TContactRecord>>& parts);
std::string ReportOf(const ImportedContacts& imported);

}  // namespace exchangetest
