// Sorts its arguments as the program's lists sort names, by the sort keys of
// the collation the system's locale gives, and prints them one a line in
// UTF-8:
//   platform_locale_driver NAME...
// The locale test starts it with the locale variables cleared or set to C:
// a test program cannot undo the locale it started with itself.
#include <QCollator>
#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <cstdio>

#include "platform/core/LocaleInfo.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList names = QCoreApplication::arguments().mid(1);
  const QCollator collator = LocaleInfo::FromSystem().MakeCollator();
  std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
    return collator.sortKey(a).compare(collator.sortKey(b)) < 0;
  });
  for (const QString& name : names) std::printf("%s\n", name.toUtf8().constData());
  return 0;
}
