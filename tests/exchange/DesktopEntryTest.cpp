// Kadrel in the desktop's menu: the entry scripts/run.sh installs, pointing at
// the installed program, and the icon the program draws of itself.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "widgets/ProgramIcon.h"

namespace {

const QString kSourceEntry = QStringLiteral(KADREL_SOURCE_DIR "/share/kadrel.desktop");

struct Result {
  int status = -1;
  QString output;
};

Result RunProgram(const QString& program, const QStringList& arguments,
                  const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  Result result;
  if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit)
    result.status = process.exitCode();
  result.output = QString::fromLocal8Bit(process.readAll());
  return result;
}

QString EntryValue(const QString& entry, const QString& key) {
  QFile file(entry);
  if (!file.open(QIODevice::ReadOnly)) return {};
  for (const QByteArray& line : file.readAll().split('\n'))
    if (line.startsWith(key.toUtf8() + '=')) return QString::fromUtf8(line.mid(key.size() + 1));
  return {};
}

// The Exec value back as the one argument it names: string escapes first,
// then the field-code and quoting rules of the command line.
QString ExecProgram(const QString& value) {
  QString unescaped;
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) ++i;
    unescaped += value[i];
  }
  unescaped.replace(QStringLiteral("%%"), QStringLiteral("%"));
  if (!unescaped.startsWith(QLatin1Char('"')) || !unescaped.endsWith(QLatin1Char('"')))
    return unescaped;
  QString argument;
  for (qsizetype i = 1; i + 1 < unescaped.size(); ++i) {
    if (unescaped[i] == QLatin1Char('\\') && i + 2 < unescaped.size()) ++i;
    argument += unescaped[i];
  }
  return argument;
}

TEST(DesktopEntry, TheEntryInTheSourceTreeIsValid) {
  const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
  if (validate.isEmpty())
    GTEST_SKIP() << "desktop-file-validate is not installed (package desktop-file-utils, "
                    "scripts/install-deps.sh installs it)";
  const Result result = RunProgram(validate, {kSourceEntry});
  EXPECT_EQ(result.status, 0) << result.output.toStdString();
  EXPECT_TRUE(result.output.isEmpty()) << result.output.toStdString();
}

TEST(DesktopEntry, TheInstalledEntryStartsTheInstalledProgramAndItsIconIsThereInEverySize) {
  const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
  if (validate.isEmpty())
    GTEST_SKIP() << "desktop-file-validate is not installed (package desktop-file-utils, "
                    "scripts/install-deps.sh installs it)";
  QTemporaryDir home;
  // A folder name with what an Exec line must quote or escape.
  const QString folder = home.path() + QStringLiteral("/My \"Programs\" $HOME 100%");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString program = folder + QStringLiteral("/Kadrel");
  ASSERT_TRUE(QFile::copy(QStringLiteral(KADREL_EXE), program));
  QFile::setPermissions(program, QFile::permissions(QStringLiteral(KADREL_EXE)));

  auto env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
  env.remove(QStringLiteral("DISPLAY"));
  const Result installed =
      RunProgram(QStringLiteral(KADREL_SOURCE_DIR "/scripts/install-desktop.sh"), {program}, env);
  ASSERT_EQ(installed.status, 0) << installed.output.toStdString();

  const QString entry = home.path() + QStringLiteral("/data/applications/kadrel.desktop");
  const Result valid = RunProgram(validate, {entry});
  EXPECT_EQ(valid.status, 0) << valid.output.toStdString();
  EXPECT_TRUE(valid.output.isEmpty()) << valid.output.toStdString();
  const QString exec = EntryValue(entry, QStringLiteral("Exec"));
  ASSERT_TRUE(exec.endsWith(QStringLiteral(" %U"))) << exec.toStdString();
  EXPECT_EQ(ExecProgram(exec.chopped(3)), program);
  EXPECT_EQ(EntryValue(entry, QStringLiteral("MimeType")),
            QStringLiteral("text/vcard;text/x-vcard;text/csv;x-scheme-handler/tel;"));
  EXPECT_EQ(EntryValue(entry, QStringLiteral("TryExec")), program);
  EXPECT_EQ(EntryValue(entry, QStringLiteral("Icon")), QStringLiteral("kadrel"));

  for (const int size : kProgramIconSizes) {
    SCOPED_TRACE(size);
    const QImage icon(home.path() +
                      QStringLiteral("/data/icons/hicolor/%1x%1/apps/kadrel.png").arg(size));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(size, size));
    EXPECT_EQ(icon.convertToFormat(QImage::Format_ARGB32_Premultiplied),
              DrawProgramIcon(size).convertToFormat(QImage::Format_ARGB32_Premultiplied))
        << "not the program's own icon";
  }
}

}  // namespace
