#include "syncwindow/BackgroundSync.h"

#include <QThread>
#include <atomic>
#include <memory>

#include "platform/ModalRunner.h"
#include "sync/SyncFailure.h"
#include "syncwindow/SyncPassword.h"
#include "syncwindow/SyncProgressDialog.h"

BackgroundResult RunInBackground(const SyncJob& job, SyncProgressDialog& dialog,
                                 ModalRunner& modal) {
  BackgroundResult result;
  std::atomic<bool> cancelled = false;
  SyncOptions options;
  // On the sync's thread: the dialog hears of each step through the window's
  // event loop, and a Cancel asked meanwhile stops the sync at this point,
  // which is never in the middle of a write.
  options.progress = [&dialog, &cancelled](const SyncProgress& progress) {
    if (dialog.CancelAsked()) {
      cancelled = true;
      throw SyncFailure{QStringLiteral("The sync was cancelled.")};
    }
    QMetaObject::invokeMethod(
        &dialog, [&dialog, progress] { dialog.Show(progress); }, Qt::QueuedConnection);
  };
  SyncResult synced;
  std::unique_ptr<QThread> thread(QThread::create([&] {
    GivenSecret secret(job.password);
    synced = Synchronize(job.programDir, secret, job.settings, options, job.files);
  }));
  QObject::connect(thread.get(), &QThread::finished, &dialog,
                   [&dialog] { dialog.done(QDialog::Accepted); });
  thread->start();
  modal.Exec(dialog);
  // Only the sync's end closes the dialog; a runner that came back before it
  // stops the sync at its next step and waits for it.
  if (thread->isRunning()) {
    dialog.CancelClick();
    thread->wait();
  }
  result.sync = synced;
  result.cancelled = cancelled;
  return result;
}
