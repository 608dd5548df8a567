#include "sync/SyncState.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <cerrno>
#include <cstring>

#include "platform/core/AppError.h"
#include "platform/core/FileOps.h"

namespace {

constexpr char kMagic[] = "KADREL-SYNC 1\n";
constexpr int kDigestSize = 32;

QByteArray Payload(const SyncState& state) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_0);
  out << state.url << state.user << state.token << static_cast<quint32>(state.cards.size());
  RecordBytes record;
  for (const SyncedCard& card : state.cards) {
    EncodeRecord(card.record, record.data());
    out << card.href << card.etag << card.card
        << QByteArray(reinterpret_cast<const char*>(record.data()), kRecordSize);
  }
  return bytes;
}

[[noreturn]] void Fail(const QString& path, int error) {
  throw AppError(QStringLiteral("Cannot write %1: %2")
                     .arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

}  // namespace

SyncState ReadSyncState(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  const QByteArray magic(kMagic);
  if (!bytes.startsWith(magic) || bytes.size() < magic.size() + kDigestSize) return {};
  const QByteArray payload = bytes.sliced(magic.size(), bytes.size() - magic.size() - kDigestSize);
  if (QCryptographicHash::hash(payload, QCryptographicHash::Sha256) != bytes.right(kDigestSize))
    return {};
  QDataStream in(payload);
  in.setVersion(QDataStream::Qt_6_0);
  SyncState state;
  quint32 count = 0;
  in >> state.url >> state.user >> state.token >> count;
  for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
    SyncedCard card;
    QByteArray record;
    in >> card.href >> card.etag >> card.card >> record;
    if (record.size() != static_cast<qsizetype>(kRecordSize)) return {};
    card.record = DecodeRecord(reinterpret_cast<const std::uint8_t*>(record.constData()));
    state.cards.push_back(std::move(card));
  }
  if (in.status() != QDataStream::Ok || !in.atEnd()) return {};
  return state;
}

void WriteSyncState(const QString& path, const SyncState& state, FileOps& ops) {
  const QByteArray payload = Payload(state);
  const QByteArray bytes =
      QByteArray(kMagic) + payload + QCryptographicHash::hash(payload, QCryptographicHash::Sha256);
  const QByteArray target = QFile::encodeName(path);
  QByteArray tempPath;
  const int fd = CreateTemporary(ops, target, 0600, tempPath);
  if (fd < 0) Fail(path, errno);
  int error = WriteFully(ops, fd, bytes.constData(), static_cast<std::size_t>(bytes.size()), 0);
  if (error == 0 && ops.fsync(fd) != 0) error = errno;
  if (ops.close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ops.rename(tempPath.constData(), target.constData()) != 0) error = errno;
  if (error != 0) {
    ops.unlink(tempPath.constData());
    Fail(path, error);
  }
  if (const int synced = SyncFolder(ops, FolderOf(target).constData())) Fail(path, synced);
}
