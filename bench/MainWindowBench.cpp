// The main window's own work on a large address book: the start-up load, a
// save of a new contact, and a delete with the reload that follows it.

#include <QApplication>
#include <QCollator>
#include <QCollatorSortKey>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <random>
#include <vector>

#include "Bench.h"
#include "mainwindow/KadrelWindows.h"
#include "platform/MessageBoxes.h"
#include "platform/ModalRunner.h"
#include "platform/ShellOpen.h"
#include "platform/core/FileOps.h"
#include "platform/core/TextCodec.h"
#include "store/TContactFile.h"
#include "widgets/TTabListBox.h"

namespace {

class SilentBoxes : public MessageBoxes {
 public:
  MsgResult Show(const MessageRequest& request) override {
    return request.buttons == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::Ok;
  }
};

class NoDialogs : public ModalRunner {
 public:
  int Exec(QDialog&) override { return 0; }
};

class NoShell : public ShellOpen {
 public:
  void Open(const QUrl&) override {}
};

// n contacts with random names and phones, written through the store.
void Generate(const QString& dir, int n) {
  QFile::remove(dir + QLatin1String(kDataFileName));
  TContactFile file(dir);
  file.CreateIfMissing();
  file.Rewind();
  std::mt19937 random(42);
  std::uniform_int_distribution<int> letter('a', 'z');
  TContactRecord record;
  for (int i = 0; i < n; ++i) {
    std::string name(1, static_cast<char>(std::toupper(letter(random))));
    for (int k = 0; k < 12; ++k) name += static_cast<char>(letter(random));
    record.Name.assign(name);
    record.Phone.assign(std::to_string(2000000 + random() % 8000000));
    record.Birthday.assign("          ");
    file.WriteAt(i, record);
  }
  file.CloseFile();
}

// Reading the file and sorting its list lines with the same collation, in
// one plain loop.
void PlainLoad(const QString& dir, const QCollator& collator) {
  QFile file(dir + QLatin1String(kDataFileName));
  file.open(QIODevice::ReadOnly);
  const QByteArray bytes = file.readAll();
  struct Line {
    QString text;
    QCollatorSortKey name, phone;
  };
  std::vector<Line> lines;
  const int count = static_cast<int>(bytes.size() / kRecordSize);
  lines.reserve(count);
  for (int i = 0; i < count; ++i) {
    const TContactRecord r =
        DecodeRecord(reinterpret_cast<const std::uint8_t*>(bytes.constData()) + i * kRecordSize);
    const QString name = FromStored(r.Name.value());
    const QString phone = FromStored(r.Phone.value());
    lines.push_back(
        {name + QLatin1Char('\t') + phone, collator.sortKey(name), collator.sortKey(phone)});
  }
  std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
    const int c = a.name.compare(b.name);
    return c != 0 ? c < 0 : a.phone.compare(b.phone) < 0;
  });
}

void Pass(const QString& dir) {
  TContactFile file(dir);
  TContactRecord record;
  file.Rewind();
  while (!file.AtEnd()) file.ReadNext(record);
  file.CloseFile();
}

}  // namespace

void RunMainWindowBenchmarks(const BenchContext& context) {
  const QString& dir = context.workDir;
  Generate(dir, context.n);

  SilentBoxes boxes;
  NoDialogs modal;
  NoShell shell;
  SystemClock clock;
  Platform platform{boxes,
                    modal,
                    shell,
                    SystemFileOps(),
                    clock,
                    LocaleInfo::FromSystem(),
                    dir + QStringLiteral("Kadrel")};
  KadrelWindows windows(platform);
  TForm1& form = *windows.form1;
  form.show();
  QApplication::processEvents();

  const QCollator collator = platform.locale.MakeCollator();
  const double load = BestOf(
      context.repeats, [] {},
      [&] {
        form.ReloadList();
        QApplication::processEvents();
      });
  const double plainLoad = BestOf(
      context.repeats, [] {}, [&] { PlainLoad(dir, collator); });
  PrintLine("startup_load", context.n, load, plainLoad);

  const double save = BestOf(
      context.repeats,
      [&] {
        form.Button_addrec->click();
        form.Edit3->setText(QStringLiteral("Mid Contact"));
        form.Edit6->setText(QStringLiteral("555 0000"));
      },
      [&] {
        form.Button_inputok->click();
        QApplication::processEvents();
      });
  // The baseline appends as a save of a new contact does; the list then
  // lags behind the file until the reload.
  TContactRecord record;
  record.Name.assign("Mid Contact");
  const double oneWrite = BestOf(
      context.repeats, [] {},
      [&] { form.ContactFile().WriteAt(form.ContactFile().RecordCount(), record); });
  PrintLine("save_new", context.n, save, oneWrite);
  form.ReloadList();

  const double remove = BestOf(
      context.repeats, [&] { form.ListBox1->SetItemIndex(form.ListBox1->Count() / 2); },
      [&] {
        form.Button_delete->click();
        QApplication::processEvents();
      });
  // The window's open descriptor would keep the old file alive past the
  // rename and spare the baseline the cost of freeing it.
  form.ContactFile().CloseFile();
  const double plainRemove = BestOf(
      context.repeats, [] {},
      [&] {
        TContactFile file(dir);
        TContactRecord current;
        file.DeleteAt(file.RecordCount() / 2, current);
        Pass(dir);
      });
  PrintLine("delete_middle_reload", context.n, remove, plainRemove);
}
