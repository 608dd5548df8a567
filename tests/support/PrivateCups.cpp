#include "support/PrivateCups.h"

#include <arpa/inet.h>
#include <cups/cups.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <cstring>
#include <utility>

#include "support/LocalServers.h"

namespace {

constexpr char kCupsPdfBackend[] = "/usr/lib/cups/backend/cups-pdf";
constexpr char kCupsPdfPpd[] = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

QString FindTool(const QString& name) {
  const QString found = QStandardPaths::findExecutable(name);
  if (!found.isEmpty()) return found;
  return QStandardPaths::findExecutable(name,
                                        {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
}

bool SocketAccepts(const QString& socketPath) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray path = QFile::encodeName(socketPath);
  std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

PrivateCups::PrivateCups() {
  daemon_.setProcessChannelMode(QProcess::MergedChannels);
  // A test that crashes must not leave its daemon behind.
  daemon_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

PrivateCups::~PrivateCups() {
  if (daemon_.state() != QProcess::NotRunning) {
    daemon_.terminate();
    if (!daemon_.waitForFinished(10000)) {
      daemon_.kill();
      daemon_.waitForFinished(5000);
    }
  }
  RestoreEnvironment();
}

QString PrivateCups::OutFolder() const { return folder_.filePath(QStringLiteral("out")); }
QString PrivateCups::Socket() const { return socket_; }

QString PrivateCups::ErrorLogTail() const {
  QFile log(folder_.filePath(QStringLiteral("log/error_log")));
  if (!log.open(QIODevice::ReadOnly)) return QStringLiteral("(no error log)");
  const QByteArray bytes = log.readAll();
  QString tail;
  for (const QByteArray& line : bytes.right(6000).split('\n'))
    if (line.startsWith("E ") || line.startsWith("W ") || line.contains("[Job "))
      tail += QString::fromLocal8Bit(line) + QLatin1Char('\n');
  return tail.right(3000);
}

std::optional<QString> PrivateCups::Start() {
  if (::geteuid() != 0)
    return QStringLiteral("cups-pdf and a private /etc/cups need root; this runs as uid %1")
        .arg(::geteuid());
  const QString cupsd = FindTool(QStringLiteral("cupsd"));
  const QString unshare = FindTool(QStringLiteral("unshare"));
  for (const auto& [what, path] :
       {std::pair{"cupsd (package cups)", cupsd},
        std::pair{"lpadmin (package cups-client)", FindTool(QStringLiteral("lpadmin"))},
        std::pair{"unshare (package util-linux)", unshare}})
    if (path.isEmpty()) return QStringLiteral("%1 is not installed").arg(QLatin1String(what));
  for (const char* file : {kCupsPdfBackend, kCupsPdfPpd})
    if (!QFileInfo::exists(QString::fromLatin1(file)))
      return QStringLiteral("%1 is missing (package printer-driver-cups-pdf)")
          .arg(QLatin1String(file));
  if (!QFileInfo(QStringLiteral("/etc/cups")).isDir())
    return QStringLiteral("/etc/cups is missing, so there is nothing to stand in for");
  if (!folder_.isValid()) return QStringLiteral("no temporary folder: ") + folder_.errorString();

  const QString root = folder_.path();
  // The daemon's filters run as lp: they must reach the spool and write in
  // the temporary folder, which cupsd does not create itself.
  QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                  QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                  QFile::ExeOther);
  QDir dir(root);
  for (const char* sub : {"etc", "log", "out", "run", "tmp"}) dir.mkpath(QLatin1String(sub));
  ::chmod(QFile::encodeName(dir.filePath(QStringLiteral("tmp"))).constData(), 01777);

  socket_ = dir.filePath(QStringLiteral("cups.sock"));
  const int port = FreeLoopbackPort();
  if (port == 0) return QStringLiteral("no free TCP port on the loopback");
  const QString etc = dir.filePath(QStringLiteral("etc"));
  const bool written =
      WriteTextFile(etc + QStringLiteral("/cupsd.conf"),
                    QStringLiteral("LogLevel debug\n"
                                   "Listen %1\n"
                                   "Listen 127.0.0.1:%2\n"
                                   "Browsing No\n"
                                   "WebInterface No\n"
                                   "DefaultAuthType None\n"
                                   "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                   "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                   "  </Limit>\n</Policy>\n")
                        .arg(socket_)
                        .arg(port)) &&
      WriteTextFile(etc + QStringLiteral("/cups-files.conf"),
                    QStringLiteral("ServerRoot %1/etc\n"
                                   "RequestRoot %1/spool\n"
                                   "TempDir %1/tmp\n"
                                   "CacheDir %1/cache\n"
                                   "StateDir %1/run\n"
                                   "Printcap %1/run/printcap\n"
                                   "ServerBin /usr/lib/cups\n"
                                   "DataDir /usr/share/cups\n"
                                   "AccessLog %1/log/access_log\n"
                                   "ErrorLog %1/log/error_log\n"
                                   "PageLog %1/log/page_log\n")
                        .arg(root));
  if (!written) return QStringLiteral("cannot write the daemon's configuration in ") + etc;

  daemon_.setProgram(unshare);
  daemon_.setArguments({QStringLiteral("--mount"), QStringLiteral("--propagation"),
                        QStringLiteral("private"), QStringLiteral("--"), QStringLiteral("sh"),
                        QStringLiteral("-c"),
                        QStringLiteral("mount --bind \"$1\" /etc/cups && exec \"$2\" -f -c "
                                       "\"$1/cupsd.conf\" -s \"$1/cups-files.conf\""),
                        QStringLiteral("sh"), etc, cupsd});
  daemon_.start();
  if (!daemon_.waitForStarted(10000))
    return QStringLiteral("cannot start %1: %2").arg(unshare, daemon_.errorString());
  const QDeadlineTimer deadline(20000);
  while (!SocketAccepts(socket_)) {
    if (daemon_.state() == QProcess::NotRunning || deadline.hasExpired()) {
      const QString output = QString::fromLocal8Bit(daemon_.readAll());
      return QStringLiteral("the daemon did not come up (%1):\n%2%3")
          .arg(daemon_.state() == QProcess::NotRunning ? QStringLiteral("it exited")
                                                       : QStringLiteral("no answer in 20 s"),
               output, ErrorLogTail());
    }
    QThread::msleep(50);
  }
  PointAtDaemon();
  return std::nullopt;
}

void PrivateCups::PointAtDaemon() {
  saved_.emplace();
  for (const char* name : {"CUPS_SERVER", "CUPS_SERVERROOT", "PRINTER", "LPDEST"}) {
    std::optional<QByteArray> value;
    if (qEnvironmentVariableIsSet(name)) value = qgetenv(name);
    saved_->push_back({name, value});
  }
  qputenv("CUPS_SERVER", QFile::encodeName(socket_));
  // The client's own settings (client.conf, lpoptions) from the daemon's
  // folder, where there are none.
  qputenv("CUPS_SERVERROOT", QFile::encodeName(folder_.filePath(QStringLiteral("etc"))));
  qunsetenv("PRINTER");
  qunsetenv("LPDEST");
  cupsSetServer(QFile::encodeName(socket_).constData());
}

void PrivateCups::RestoreEnvironment() {
  if (!saved_) return;
  for (const Saved& s : *saved_) {
    if (s.value) {
      qputenv(s.name, *s.value);
    } else {
      qunsetenv(s.name);
    }
  }
  saved_.reset();
  cupsSetServer(nullptr);
}

std::optional<QString> PrivateCups::Command(const QString& program, const QStringList& arguments) {
  QProcess command;
  command.setProcessChannelMode(QProcess::MergedChannels);
  command.start(FindTool(program), arguments);
  if (!command.waitForFinished(30000))
    return program + QStringLiteral(": ") + command.errorString();
  if (command.exitStatus() != QProcess::NormalExit || command.exitCode() != 0)
    return program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(command.readAll());
  return std::nullopt;
}

std::optional<QString> PrivateCups::AddPdfQueue(const QString& name, bool makeDefault) {
  // cups-pdf finds the settings of a queue whose device is cups-pdf:/NAME in
  // /etc/cups/cups-pdf-NAME.conf, here the daemon's own folder; its files,
  // its spool and its log stay in ours too.
  const QString out = OutFolder();
  if (!WriteTextFile(folder_.filePath(QStringLiteral("etc/cups-pdf-%1.conf").arg(name)),
                     QStringLiteral("Out %1\nAnonDirName %1\nSpool %2/pdf-spool\nLog %2/log\n"
                                    "Grp root\n")
                         .arg(out, folder_.path())))
    return QStringLiteral("cannot write the settings of cups-pdf");
  // The queue turns the document into PostScript and cups-pdf back into PDF;
  // poppler's cairo renderer keeps the text as text on the way, where the
  // default one leaves only glyph pictures that no tool can read back.
  if (auto failure =
          Command(QStringLiteral("lpadmin"),
                  {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                   QStringLiteral("cups-pdf:/") + name, QStringLiteral("-P"),
                   QString::fromLatin1(kCupsPdfPpd), QStringLiteral("-o"),
                   QStringLiteral("pdftops-renderer-default=pdftocairo")}))
    return failure;
  if (makeDefault) return Command(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name});
  return std::nullopt;
}

int PrivateCups::ActiveJobs() const {
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
  cupsFreeJobs(count, jobs);
  return count;
}

std::optional<QString> PrivateCups::WaitUntilIdle(int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  for (int active = ActiveJobs(); active != 0; active = ActiveJobs()) {
    if (active < 0)
      return QStringLiteral("the daemon does not list its jobs: ") +
             QString::fromUtf8(cupsLastErrorString());
    if (deadline.hasExpired())
      return QStringLiteral("jobs still waiting after %1 ms:\n").arg(timeoutMs) + ErrorLogTail();
    QThread::msleep(100);
  }
  return std::nullopt;
}

QStringList PrivateCups::WrittenPdfs() const {
  QStringList files;
  const QFileInfoList found =
      QDir(OutFolder())
          .entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed);
  for (const QFileInfo& info : found) files.push_back(info.absoluteFilePath());
  return files;
}
