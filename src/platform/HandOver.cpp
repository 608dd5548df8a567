#include "platform/HandOver.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace {

constexpr char kLockSuffix[] = ".lock";
constexpr char kSocketSuffix[] = ".socket";
// Arrived, sent back once the request is read whole.
constexpr char kTaken = '1';
// A file name or a link is short; anything longer is no request of ours.
constexpr quint32 kLargestRequest = 1 << 20;
constexpr int kRetryMilliseconds = 100;

QByteArray Encode(const HandedOver& request) {
  QByteArray body;
  QDataStream out(&body, QIODevice::WriteOnly);
  out << request.folder << request.arguments;
  QByteArray message;
  QDataStream framed(&message, QIODevice::WriteOnly);
  framed << static_cast<quint32>(body.size());
  return message + body;
}

bool Decode(const QByteArray& body, HandedOver& request) {
  QDataStream in(body);
  in >> request.folder >> request.arguments;
  return in.status() == QDataStream::Ok && in.atEnd();
}

// One try: connected, written, answered.
bool SendOnce(const QString& path, const QByteArray& message, const QDeadlineTimer& deadline) {
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) return false;
  socket.write(message);
  while (socket.bytesToWrite() > 0)
    if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) return false;
  while (socket.bytesAvailable() == 0)
    if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) return false;
  char answer = 0;
  return socket.getChar(&answer) && answer == kTaken;
}

}  // namespace

QString HandOverPath(const QString& lockPath) {
  QString path = lockPath;
  if (path.endsWith(QLatin1String(kLockSuffix)))
    path.chop(static_cast<qsizetype>(sizeof kLockSuffix) - 1);
  return path + QLatin1String(kSocketSuffix);
}

HandOverServer::HandOverServer(QObject* parent) : QObject(parent), server_(new QLocalServer(this)) {
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
      Read(socket);
    }
  });
}

bool HandOverServer::Listen(const QString& path) {
  QLocalServer::removeServer(path);
  return server_->listen(path);
}

QString HandOverServer::Error() const { return server_->errorString(); }

void HandOverServer::Read(QLocalSocket* socket) {
  if (socket->bytesAvailable() < static_cast<qint64>(sizeof(quint32))) return;
  quint32 size = 0;
  QDataStream(socket->peek(sizeof size)) >> size;
  if (size > kLargestRequest) {
    socket->abort();
    return;
  }
  if (socket->bytesAvailable() < static_cast<qint64>(sizeof size + size)) return;
  socket->skip(sizeof size);
  HandedOver request;
  if (!Decode(socket->read(size), request)) {
    socket->abort();
    return;
  }
  socket->putChar(kTaken);
  socket->flush();
  socket->disconnectFromServer();
  emit Received(request);
}

bool HandOver(const QString& path, const HandedOver& request, int timeoutMs) {
  const QByteArray message = Encode(request);
  const QDeadlineTimer deadline(timeoutMs);
  while (!deadline.hasExpired()) {
    if (SendOnce(path, message, deadline)) return true;
    QThread::msleep(kRetryMilliseconds);
  }
  return false;
}
