#include "mainwindow/main/CommandLine.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <cstdio>
#include <cstring>
#include <optional>

#include "exchange/Exchange.h"
#include "platform/SecretStore.h"
#include "platform/core/ProgramPaths.h"
#include "platform/core/SingleInstance.h"
#include "sync/Synchronizer.h"
#include "syncwindow/SyncPassword.h"
#include "widgets/ProgramIcon.h"

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 2;

const char kHelp[] =
    "Usage: Kadrel [--OPTION FILE]\n"
    "\n"
    "Without an option Kadrel opens its window; given vCard or CSV files or tel:\n"
    "links, the window offers to import the files and dials the links, and a\n"
    "window that runs already does it instead. With an option Kadrel works on the\n"
    "address book (Kadrel.dat in the program's folder, %1), prints what it\n"
    "did and ends:\n"
    "\n"
    "  --export-vcard FILE      write every contact to FILE as vCard 4.0\n"
    "  --export-csv FILE        write every contact to FILE as CSV with a header row\n"
    "  --export-birthdays FILE  write the birthdays to FILE as an iCalendar file of\n"
    "                           yearly all-day events\n"
    "  --import FILE            add the contacts of a vCard (2.1, 3.0, 4.0) or CSV\n"
    "                           file; refused while Kadrel's window is open\n"
    "  --sync                   sync the book both ways with the CardDAV address book\n"
    "                           of the [Sync] section of Kadrel.INI (password from\n"
    "                           KADREL_SYNC_PASSWORD, else from the desktop's\n"
    "                           keyring); refused while Kadrel's window is open.\n"
    "                           --sync --allow-mass-delete lets it delete more than\n"
    "                           half of either side\n"
    "  --write-icons FOLDER     write the program's icon as FOLDER/<size>x<size>/apps/\n"
    "                           kadrel.png, for a desktop's icon theme\n"
    "  --help                   show this text\n"
    "\n"
    "An export to - (or /dev/stdout) goes to the standard output, and its report\n"
    "to the standard error. Birthdays are read and written in the date format of\n"
    "your locale.\n"
    "\n"
    "Exit status:\n"
    "  0  done, every contact as it was\n"
    "  1  done, but some contacts were rejected or changed: the report names them\n"
    "  2  nothing done: the reason is on the standard error\n";

enum class Command { Help, ExportVCard, ExportCsv, ExportBirthdays, Import, WriteIcons, Sync };

struct Option {
  const char* name;
  Command command;
};

const Option kOptions[] = {
    {"--export-vcard", Command::ExportVCard},         {"--export-csv", Command::ExportCsv},
    {"--export-birthdays", Command::ExportBirthdays}, {"--import", Command::Import},
    {"--write-icons", Command::WriteIcons},
};

struct Request {
  Command command;
  QByteArray argument;  // as the shell gave it: a file's name is the system's bytes
};

void Print(std::FILE* to, const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), to);
  std::fflush(to);
}

int Usage(const QString& problem) {
  Print(stderr, problem + QStringLiteral("\nTry 'Kadrel --help'.\n"));
  return kFailed;
}

// One option and its file, as "--option FILE" or "--option=FILE".
std::optional<Request> Parse(const QList<QByteArray>& args, QString& problem) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h"))
    return Request{Command::Help, {}};
  if (args[0] == "--sync") {
    if (args.size() == 1) return Request{Command::Sync, {}};
    if (args.size() == 2 && args[1] == "--allow-mass-delete")
      return Request{Command::Sync, args[1]};
    problem = QStringLiteral("--sync takes only --allow-mass-delete.");
    return std::nullopt;
  }
  const qsizetype equals = args[0].indexOf('=');
  const QByteArray option = equals < 0 ? args[0] : args[0].first(equals);
  for (const Option& known : kOptions) {
    if (option != known.name) continue;
    QList<QByteArray> rest = args.mid(1);
    if (equals >= 0) rest.prepend(args[0].mid(equals + 1));
    if (rest.size() != 1 || rest[0].isEmpty()) {
      problem = QStringLiteral("%1 takes one file name.").arg(QString::fromLatin1(option));
      return std::nullopt;
    }
    return Request{known.command, rest[0]};
  }
  problem = QStringLiteral("Unknown option: %1").arg(QFile::decodeName(args.join(' ')));
  return std::nullopt;
}

int WriteIcons(const QString& folder) {
  for (const int size : kProgramIconSizes) {
    const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
    const QString path = dir + QStringLiteral("/kadrel.png");
    if (!QDir().mkpath(dir) || !DrawProgramIcon(size).save(path, "PNG")) {
      Print(stderr, QStringLiteral("Cannot write %1\n").arg(path));
      return kFailed;
    }
  }
  return kDone;
}

// Whether this command is the book's one writer: no window runs (`alone`)
// and the book's own lock is taken; otherwise says why nothing was done.
bool HoldsTheBook(bool alone, SingleInstance& book, const char* retry, const char* done) {
  if (alone && book.Acquire()) return true;
  Print(stderr, book.Error() != 0
                    ? QStringLiteral("Cannot lock %1: %2. Nothing was %3.\n")
                          .arg(book.LockPath(), QString::fromLocal8Bit(std::strerror(book.Error())),
                               QLatin1String(done))
                    : QStringLiteral("Kadrel is running: close its window, then %1. Nothing was "
                                     "%2.\n")
                          .arg(QLatin1String(retry), QLatin1String(done)));
  return false;
}

// A command that writes the book makes the packaged program's folder on its
// first run, as the window does.
bool HasProgramDirectory(const QString& directory, const char* done) {
  const int error = MakeProgramDirectory(directory);
  if (error == 0) return true;
  Print(stderr,
        QStringLiteral("Cannot make the folder %1: %2. Nothing was %3.\n")
            .arg(directory, QString::fromLocal8Bit(std::strerror(error)), QLatin1String(done)));
  return false;
}

int Sync(const Request& request) {
  const QString bookDir = ProgramDirectory(QCoreApplication::applicationFilePath());
  SingleInstance instance(QStringLiteral("MyKadrel"));
  const bool alone = instance.Acquire();
  if (!HasProgramDirectory(bookDir, "synced")) return kFailed;
  // Held to the end of the sync, as an import holds it: the sync rewrites the
  // book.
  SingleInstance book(QLatin1String(kBookLockName), bookDir);
  if (!HoldsTheBook(alone, book, "sync again", "synced")) return kFailed;
  KeychainStore keyring{QLatin1String(kSyncSecretService)};
  KeyringSecrets secrets(keyring);
  const SyncResult result =
      Synchronize(bookDir, secrets, SystemExchangeSettings(),
                  {.allowMassDelete = request.argument == "--allow-mass-delete"}, SystemFileOps());
  Print(result.status == ExchangeStatus::Failed ? stderr : stdout, result.report);
  return static_cast<int>(result.status);
}

int Exchange(const Request& request) {
  const QString bookDir = ProgramDirectory(QCoreApplication::applicationFilePath());
  SingleInstance instance(QStringLiteral("MyKadrel"));
  // Keeps a window from starting midway. A window already open only stops an
  // import, which would replace the file under it; reading is safe.
  const bool alone = instance.Acquire();
  const ExchangeSettings settings = SystemExchangeSettings();
  ExchangeResult result;
  switch (request.command) {
    case Command::Import: {
      // Held to the end of the import: a window started with another runtime
      // folder, or a second import, finds the book's own lock taken.
      if (!HasProgramDirectory(bookDir, "imported")) return kFailed;
      SingleInstance book(QLatin1String(kBookLockName), bookDir);
      if (!HoldsTheBook(alone, book, "import again", "imported")) return kFailed;
      result = ImportBook(FilePath(request.argument), bookDir, settings);
      break;
    }
    case Command::ExportVCard:
      result = ExportBook(ExportFormat::VCard, FilePath(request.argument), bookDir, settings);
      break;
    case Command::ExportCsv:
      result = ExportBook(ExportFormat::Csv, FilePath(request.argument), bookDir, settings);
      break;
    default:
      result = ExportBook(ExportFormat::Birthdays, FilePath(request.argument), bookDir, settings);
      break;
  }
  // An export to the standard output keeps it for the export alone.
  const bool intoOutput =
      request.command != Command::Import && IsStandardOutput(FilePath(request.argument));
  Print(result.status == ExchangeStatus::Failed || intoOutput ? stderr : stdout, result.report);
  return static_cast<int>(result.status);
}

}  // namespace

bool IsCommandLine(int argc, char** argv) {
  return argc > 1 && (std::strncmp(argv[1], "--", 2) == 0 || std::strcmp(argv[1], "-h") == 0);
}

int RunCommandLine(int argc, char** argv) {
  // Byte for byte, before Qt decodes them: a name that is not in the locale's
  // encoding would not come back from a QString the same.
  QList<QByteArray> args;
  for (int i = 1; i < argc; ++i) args << QByteArray(argv[i]);
  QCoreApplication app(argc, argv);
  QString problem;
  const std::optional<Request> request = Parse(args, problem);
  if (!request) return Usage(problem);
  switch (request->command) {
    case Command::Help:
      Print(stdout, QString::fromLatin1(kHelp).arg(
                        ProgramDirectory(QCoreApplication::applicationFilePath())));
      return kDone;
    case Command::WriteIcons:
      return WriteIcons(QFile::decodeName(request->argument));
    case Command::Sync:
      return Sync(*request);
    default:
      return Exchange(*request);
  }
}
