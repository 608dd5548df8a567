#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// Files and links opened from the desktop while a window runs go to that
// window, over a local socket beside its one-copy lock: the lock tells who
// the holder is, the socket carries the request to it.
struct HandedOver {
  QByteArray folder;            // the sender's working folder, for relative file names
  QList<QByteArray> arguments;  // as the desktop gave them, byte for byte
};

// The socket that goes with the one-copy lock file at `lockPath`.
QString HandOverPath(const QString& lockPath);

// The holder's side. Listen only while holding the lock: a socket left by a
// copy that died is removed first.
class HandOverServer : public QObject {
  Q_OBJECT
 public:
  explicit HandOverServer(QObject* parent = nullptr);
  // False, with the reason in Error(), when the socket cannot be made.
  bool Listen(const QString& path);
  QString Error() const;

 signals:
  // Emitted once the sender has been told that its request arrived.
  void Received(const HandedOver& request);

 private:
  void Read(QLocalSocket* socket);

  QLocalServer* server_;
};

// The sender's side: hands `request` to the holder and waits for its answer,
// trying again while the holder is still starting. False when no holder took
// it within `timeoutMs`.
bool HandOver(const QString& path, const HandedOver& request, int timeoutMs);
