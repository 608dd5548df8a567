#include "platform/SecretStore.h"

#include <qt6keychain/keychain.h>
#include <QEventLoop>

namespace {

// Starts the job and waits for its answer; the caller's window keeps being
// painted meanwhile.
void RunJob(QKeychain::Job& job) {
  job.setAutoDelete(false);
  job.setInsecureFallback(false);
  QEventLoop loop;
  bool finished = false;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  job.start();
  if (!finished) loop.exec();
}

}  // namespace

SecretAnswer KeychainStore::Read(const QString& key) {
  QKeychain::ReadPasswordJob job(service_);
  job.setKey(key);
  RunJob(job);
  switch (job.error()) {
    case QKeychain::NoError:
      return {SecretAnswer::Kind::Found, job.textData(), {}};
    case QKeychain::EntryNotFound:
      return {SecretAnswer::Kind::Missing, {}, {}};
    default:
      return {SecretAnswer::Kind::NoService, {}, job.errorString()};
  }
}

std::optional<QString> KeychainStore::Write(const QString& key, const QString& secret) {
  QKeychain::WritePasswordJob job(service_);
  job.setKey(key);
  job.setTextData(secret);
  RunJob(job);
  if (job.error() == QKeychain::NoError) return std::nullopt;
  return job.errorString();
}
