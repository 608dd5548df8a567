#include "support/RadicaleServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QThread>
#include <csignal>

#include "support/LocalServers.h"

namespace {

bool Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

// The loopback port process `pid` listens on, from the kernel's tables of its
// open files and of TCP sockets; 0 while it listens on none.
int ListeningPort(qint64 pid) {
  QSet<QByteArray> inodes;
  const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
  for (const QString& fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
    char target[64] = {};
    const QByteArray path = fds.filePath(fd).toLocal8Bit();
    const ssize_t size = ::readlink(path.constData(), target, sizeof target - 1);
    const QByteArray link(target, size > 0 ? size : 0);
    if (link.startsWith("socket:[")) inodes << link.mid(8, link.size() - 9);
  }
  QFile table(QStringLiteral("/proc/net/tcp"));
  if (!table.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : table.readAll().split('\n')) {
    // sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 10 || fields[3] != "0A" || !inodes.contains(fields[9])) continue;
    return fields[1].mid(fields[1].indexOf(':') + 1).toInt(nullptr, 16);
  }
  return 0;
}

}  // namespace

RadicaleServer::RadicaleServer() {
  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.setStandardOutputFile(folder_.filePath(QStringLiteral("radicale.log")),
                                 QIODevice::Append);
  // A test that crashes must not leave its server behind.
  process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

RadicaleServer::~RadicaleServer() { Stop(); }

std::optional<QString> RadicaleServer::Start(const QString& certificate, const QString& key) {
  if (!folder_.isValid()) return QStringLiteral("no temporary folder");
  // Debian's own interpreter, which has the package's modules, whatever
  // python3 comes first on the PATH.
  const QString python =
      QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
  if (python.isEmpty() || !QFile::exists(QStringLiteral("/usr/lib/python3/dist-packages/radicale")))
    return QStringLiteral("radicale is not installed (scripts/install-deps.sh installs it)");
  https_ = !certificate.isEmpty();
  // The first start lets the server take a free port itself and reads which
  // from the kernel: a port found free beforehand could be taken by a test
  // running beside this one before the server binds it, and that test's
  // server would then answer for this one. A restart keeps its port.
  const bool anyPort = port_ == 0;
  // The user as a server's keeper adds one: by htpasswd, the password
  // hashed (Apache's MD5, which Radicale checks with passlib).
  const QString users = folder_.filePath(QStringLiteral("users"));
  const QString htpasswd = QStandardPaths::findExecutable(QStringLiteral("htpasswd"));
  if (htpasswd.isEmpty())
    return QStringLiteral("htpasswd is not installed (scripts/install-deps.sh installs it)");
  QProcess adding;
  adding.start(htpasswd, {QStringLiteral("-c"), QStringLiteral("-b"), QStringLiteral("-m"), users,
                          User(), Password()});
  if (!adding.waitForFinished(10000) || adding.exitStatus() != QProcess::NormalExit ||
      adding.exitCode() != 0)
    return QStringLiteral("htpasswd could not write the user file: ") +
           QString::fromLocal8Bit(adding.readAllStandardError()).trimmed();
  QString config = QStringLiteral(
                       "[server]\nhosts = 127.0.0.1:%1\n"
                       "[auth]\ntype = htpasswd\nhtpasswd_filename = %2\n"
                       "htpasswd_encryption = md5\ndelay = 0\n"
                       "[rights]\ntype = owner_only\n"
                       "[storage]\nfilesystem_folder = %3\n"
                       "[web]\ntype = none\n"
                       "[logging]\nlevel = warning\nmask_passwords = True\n")
                       .arg(port_)
                       .arg(users, folder_.filePath(QStringLiteral("storage")));
  if (https_)
    config.replace(
        QLatin1String("[auth]"),
        QStringLiteral("ssl = True\ncertificate = %1\nkey = %2\n[auth]").arg(certificate, key));
  const QString configFile = folder_.filePath(QStringLiteral("config"));
  if (!WriteTextFile(configFile, config)) return QStringLiteral("cannot write the configuration");
  process_.start(python, {QStringLiteral("-m"), QStringLiteral("radicale"),
                          QStringLiteral("--config"), configFile});
  if (!process_.waitForStarted(10000)) return QStringLiteral("radicale did not start");
  const QDeadlineTimer deadline(20000);
  while (anyPort ? (port_ = ListeningPort(process_.processId())) == 0 : !Accepts(port_)) {
    if (process_.state() == QProcess::NotRunning || deadline.hasExpired())
      return QStringLiteral("radicale did not listen on port %1: %2").arg(port_).arg(Log());
    QThread::msleep(20);
  }
  return std::nullopt;
}

void RadicaleServer::Stop() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(10000)) {
    process_.kill();
    process_.waitForFinished();
  }
}

QString RadicaleServer::BaseUrl() const {
  return QStringLiteral("%1://127.0.0.1:%2/")
      .arg(https_ ? QStringLiteral("https") : QStringLiteral("http"))
      .arg(port_);
}

QString RadicaleServer::BookFolder(const QString& name) const {
  return folder_.filePath(QStringLiteral("storage/collection-root/%1/%2").arg(User(), name));
}

QString RadicaleServer::AddBook(const QString& name, const QString& displayName) {
  const QString dir = BookFolder(name);
  QDir().mkpath(dir);
  WriteTextFile(
      dir + QStringLiteral("/.Radicale.props"),
      QStringLiteral("{\"D:displayname\": \"%1\", \"tag\": \"VADDRESSBOOK\"}").arg(displayName));
  return BaseUrl() + User() + QLatin1Char('/') + name + QLatin1Char('/');
}

QString RadicaleServer::Log() const {
  QFile file(folder_.filePath(QStringLiteral("radicale.log")));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll().right(4000));
}
