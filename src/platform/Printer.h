#pragma once

#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/TextLines.h"

// One print job as the program asks for it: plain text lines from the top of
// the first page down, in one type face.
struct PrintRequest {
  TextLines lines;
  QString fontFace;
  // The name the print queue shows for the job.
  QString jobName;
};

// A print that did not reach the printer says why, in words for the user.
struct PrintResult {
  bool printed = false;
  QString failure;
};

inline constexpr char kNoDefaultPrinter[] = "There is no default printer currently selected";

class Printer {
 public:
  virtual ~Printer() = default;
  virtual PrintResult Print(const PrintRequest& request) = 0;
};

// Where the real printer puts a job instead of a print queue: a PDF file on
// the given paper. The painting is the same.
struct PdfTarget {
  QString fileName;
  QPageLayout paper;
};

// The system's default printer, through CUPS, with no print dialog. The face
// is set at 8 points; the lines start at the top-left corner of the
// printable area, a full page goes on at the top of the next, and a line too
// wide for the paper goes on in the next line instead of being cut off.
//
// Success means the print scheduler has accepted the job: a scheduler that
// cannot be reached, a stopped queue or one that rejects jobs is a failure,
// and so is a painter that cannot start or finish the document.
class QtPrinter : public Printer {
 public:
  QtPrinter() = default;
  explicit QtPrinter(PdfTarget target) : target_(std::move(target)) {}

  PrintResult Print(const PrintRequest& request) override;

  // Pages of the last job that was painted.
  int PagesPainted() const { return pages_; }

  // A4 with 10 mm margins.
  static QPageLayout DefaultPaper();

 private:
  PrintResult PrintToQueue(const PrintRequest& request);
  PrintResult PrintToFile(const PrintRequest& request);

  std::optional<PdfTarget> target_;
  int pages_ = 0;
};
