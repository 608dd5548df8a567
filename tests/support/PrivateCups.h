#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>
#include <vector>

// A print scheduler of the test's own: cupsd in the foreground with its
// configuration, spool, logs, socket and port in a temporary folder, never
// the machine's. Its queues are cups-pdf queues that write each job as a PDF
// file into OutFolder().
//
// cups-pdf reads its settings only from /etc/cups, so the daemon runs in a
// mount namespace of its own in which the temporary configuration folder
// stands at /etc/cups; the machine's folder is untouched. That, and cups-pdf
// itself, need root.
//
// While it runs, this process and the commands it starts print through it:
// CUPS_SERVER names its socket, and PRINTER and LPDEST are cleared so that
// only the daemon's own default counts. The destructor stops it and puts the
// environment back.
class PrivateCups {
 public:
  PrivateCups();
  ~PrivateCups();
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  // Nothing when the daemon is running; otherwise why it cannot run here.
  std::optional<QString> Start();

  // Adds an enabled queue that accepts jobs and writes them as PDF files; the
  // daemon's default destination when `makeDefault`. Nothing, or the failure.
  std::optional<QString> AddPdfQueue(const QString& name, bool makeDefault);
  // Runs a CUPS command (lpadmin, cupsdisable, cupsreject, ...) against this
  // daemon. Nothing, or its output when it failed.
  std::optional<QString> Command(const QString& program, const QStringList& arguments);

  // Waits until the daemon has no job left to process. Nothing, or why not
  // (with the end of its error log).
  std::optional<QString> WaitUntilIdle(int timeoutMs = 60000);
  // Jobs the daemon knows of that have not completed.
  int ActiveJobs() const;
  // Every PDF file the queues have written, oldest first.
  QStringList WrittenPdfs() const;
  QString OutFolder() const;
  QString Socket() const;
  QString ErrorLogTail() const;

 private:
  void PointAtDaemon();
  void RestoreEnvironment();

  QTemporaryDir folder_;
  QProcess daemon_;
  QString socket_;
  struct Saved {
    const char* name;
    std::optional<QByteArray> value;
  };
  std::optional<std::vector<Saved>> saved_;
};
