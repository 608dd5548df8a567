// Two-way sync with a real Radicale, each against the plainest way to get the
// same cards from the same server in the same run: one addressbook-multiget
// of every card. The first sync takes the server's cards into an empty book;
// the incremental one takes one card a phone changed among all the others.
// Besides the wall time: this process's CPU time, the server's, and this
// process's peak resident memory.
#include <sys/resource.h>
#include <unistd.h>

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#include <chrono>
#include <functional>
#include <stdexcept>

#include "Bench.h"
#include "exchange/Exchange.h"
#include "platform/core/FileOps.h"
#include "support/ProgramFolder.h"
#include "support/RadicaleServer.h"
#include "sync/DavClient.h"
#include "sync/Synchronizer.h"

namespace {

// The size the targets are set for; a smaller N runs a smaller book.
constexpr int kContacts = 10000;

void Check(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what);
}

class FixedSecrets : public SyncSecrets {
 public:
  std::optional<QString> Password(const SyncSettings&) override {
    return RadicaleServer::Password();
  }
};

QByteArray CardOf(int i, const QByteArray& phone) {
  const QByteArray n = QByteArray::number(i);
  return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:card-" + n + "\r\nFN:Person " + n + "\r\nN:" + n +
         ";Person;;;\r\nTEL;TYPE=HOME:" + phone + "\r\nTEL;TYPE=CELL:0170 " + n +
         "\r\nEMAIL:person" + n + "@example.org\r\nADR;TYPE=HOME:;;Main Street " + n +
         ";Springfield;;;\r\nNOTE:met at the conference\\, likes coffee\r\nCATEGORIES:friends\r\n"
         "END:VCARD\r\n";
}

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

double OwnCpu() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

// utime and stime of another process, from /proc.
double CpuOf(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray text = stat.readAll();
  // The fields after the command's closing parenthesis, from the state (3rd).
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13) return 0;
  return (fields[11].toDouble() + fields[12].toDouble()) /
         static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Resets the peak resident size the kernel keeps for this process, so that
// each measurement sees its own.
void ResetPeakMemory() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

long PeakMemoryKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toLong();
  return 0;
}

struct Cost {
  double wall = 1e30, cpu = 0, serverCpu = 0;
  long peakKb = 0;
};

// Best wall time of `repeats` runs, with that run's other figures.
Cost Measure(int repeats, qint64 serverPid, const std::function<void()>& setup,
             const std::function<void()>& body) {
  Cost best;
  for (int i = 0; i < repeats; ++i) {
    setup();
    ResetPeakMemory();
    const double cpu = OwnCpu(), serverCpu = CpuOf(serverPid);
    const auto start = std::chrono::steady_clock::now();
    body();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (took.count() >= best.wall) continue;
    best = {took.count(), OwnCpu() - cpu, CpuOf(serverPid) - serverCpu, PeakMemoryKb()};
  }
  return best;
}

void Print(const char* operation, int n, const Cost& ours, const Cost& base) {
  std::printf(
      "%s n=%d ours=%.6f baseline=%.6f ratio=%.3f cpu=%.3f baseline_cpu=%.3f server_cpu=%.3f "
      "baseline_server_cpu=%.3f peak_kb=%ld baseline_peak_kb=%ld\n",
      operation, n, ours.wall, base.wall, base.wall > 0 ? ours.wall / base.wall : 0.0, ours.cpu,
      base.cpu, ours.serverCpu, base.serverCpu, ours.peakKb, base.peakKb);
  std::fflush(stdout);
}

}  // namespace

void RunSyncBenchmarks(const BenchContext& context) {
  const int n = std::min(context.n, kContacts);
  RadicaleServer server;
  if (const std::optional<QString> problem = server.Start()) {
    std::printf("sync skipped: %s\n", qPrintable(*problem));
    return;
  }
  const QString bookUrl = server.AddBook(QStringLiteral("contacts"), QStringLiteral("Contacts"));
  const QString cards = server.BookFolder(QStringLiteral("contacts")) + QLatin1Char('/');
  QStringList hrefs;
  const QString path = QUrl(bookUrl).path();
  for (int i = 0; i < n; ++i) {
    const QString file = QStringLiteral("card-%1.vcf").arg(i);
    QFile out(cards + file);
    Check(out.open(QIODevice::WriteOnly), "write " + file.toStdString());
    out.write(CardOf(i, "555 " + QByteArray::number(i)));
    hrefs << path + file;
  }
  const qint64 pid = server.ProcessId();
  DavClient client(RadicaleServer::User(), RadicaleServer::Password(), {});
  QByteArray multiget =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
      "<c:addressbook-multiget xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\">"
      "<d:prop><d:getetag/><c:address-data/></d:prop>";
  for (const QString& href : hrefs) multiget += "<d:href>" + href.toUtf8() + "</d:href>";
  multiget += "</c:addressbook-multiget>";
  const auto fetch = [&] {
    const DavReply reply = client.Send("REPORT", QUrl(bookUrl), multiget, {{"Depth", "1"}});
    Check(reply.status == 207 && reply.body.count("BEGIN:VCARD") == n, "multiget");
  };
  fetch();  // Radicale builds its cache of the cards on the first request.
  const Cost baseline = Measure(
      context.repeats, pid, [] {}, fetch);

  ProgramFolder folder;
  folder.WriteSettings(QStringLiteral("[Sync]\r\nUrl=%1\r\nUser=%2\r\n")
                           .arg(bookUrl, RadicaleServer::User())
                           .toUtf8());
  const ExchangeSettings settings = SystemExchangeSettings();
  const auto sync = [&](const char* expected) {
    FixedSecrets secrets;
    const SyncResult result = Synchronize(folder.Dir(), secrets, settings, {}, SystemFileOps());
    Check(result.status == ExchangeStatus::Done && result.report.contains(QLatin1String(expected)),
          "sync: " + result.report.left(400).toStdString());
  };
  const Cost first = Measure(
      context.repeats, pid,
      [&] {
        QFile::remove(folder.Data());
        QFile::remove(folder.File(QStringLiteral("Kadrel.sync")));
      },
      [&] { sync("in the book " + QByteArray::number(n) + " added, 0 changed"); });
  Print("sync_first", n, first, baseline);

  int round = 0;
  const Cost incremental = Measure(
      context.repeats, pid,
      [&] {
        // A phone edits one card.
        const QString file = QStringLiteral("card-%1.vcf").arg(n / 2);
        const DavReply reply = client.Send("PUT", QUrl(bookUrl).resolved(QUrl(file)),
                                           CardOf(n / 2, "556 " + QByteArray::number(++round)),
                                           {{"Content-Type", "text/vcard"}});
        Check(reply.status < 300, "put " + reply.statusLine.toStdString());
      },
      [&] { sync("in the book 0 added, 1 changed, 0 deleted; on the server 0 added, 0 changed"); });
  Print("sync_incremental", n, incremental, baseline);

  // The plainest client of the same incremental job: the changes since a
  // token by one sync-collection, then the changed card by a multiget. What
  // the server spends on that is the floor of any incremental sync with it.
  const auto syncCollection = [&](const QByteArray& token) {
    const QByteArray body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<d:sync-collection xmlns:d=\"DAV:\"><d:sync-token>" +
        token +
        "</d:sync-token><d:sync-level>1</d:sync-level><d:prop><d:getetag/></d:prop>"
        "</d:sync-collection>";
    const DavReply reply = client.Send("REPORT", QUrl(bookUrl), body, {{"Depth", "0"}});
    Check(reply.status == 207, "sync-collection " + reply.statusLine.toStdString());
    return reply.body;
  };
  const auto tokenOf = [](const QByteArray& body) {
    const QRegularExpression token(QStringLiteral("<[^>]*sync-token>([^<]+)<"));
    return token.match(QString::fromUtf8(body)).captured(1).toUtf8();
  };
  QByteArray token;
  const Cost plainIncremental = Measure(
      context.repeats, pid,
      [&] {
        token = tokenOf(syncCollection(""));
        const QString file = QStringLiteral("card-%1.vcf").arg(n / 2);
        const DavReply reply = client.Send("PUT", QUrl(bookUrl).resolved(QUrl(file)),
                                           CardOf(n / 2, "556 " + QByteArray::number(++round)),
                                           {{"Content-Type", "text/vcard"}});
        Check(reply.status < 300, "put " + reply.statusLine.toStdString());
      },
      [&] {
        const QByteArray changes = syncCollection(token);
        Check(changes.contains(QStringLiteral("card-%1.vcf").arg(n / 2).toUtf8()), "changes");
        const QByteArray one =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
            "<c:addressbook-multiget xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\">"
            "<d:prop><d:getetag/><c:address-data/></d:prop><d:href>" +
            (path + QStringLiteral("card-%1.vcf").arg(n / 2)).toUtf8() +
            "</d:href></c:addressbook-multiget>";
        const DavReply reply = client.Send("REPORT", QUrl(bookUrl), one, {{"Depth", "1"}});
        Check(reply.status == 207 && reply.body.count("BEGIN:VCARD") == 1, "multiget one");
      });
  Print("sync_incremental_plain", n, incremental, plainIncremental);
  Print("sync_incremental_plain_to_fetch", n, plainIncremental, baseline);
}
