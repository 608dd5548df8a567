#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>
#include <string>

// A fresh folder for one test, with the settings file built byte by byte.
class IniFolder {
 public:
  IniFolder() { EXPECT_TRUE(dir_.isValid()); }

  QString Dir() const { return dir_.path() + QLatin1Char('/'); }
  QString Path() const { return Dir() + QStringLiteral("Kadrel.INI"); }

  void Put(const std::string& bytes) const {
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
              static_cast<qint64>(bytes.size()));
  }

  // nullopt when there is no file.
  std::optional<std::string> Bytes() const {
    QFile file(Path());
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll().toStdString();
  }

  QStringList Entries() const {
    return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }

 private:
  QTemporaryDir dir_;
};
