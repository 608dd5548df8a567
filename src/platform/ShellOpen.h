#pragma once

#include <QString>
#include <QUrl>

// Hands a target ("mailto:" or a web page) to the desktop, which opens it in
// the user's mail program or browser.
class ShellOpen {
 public:
  virtual ~ShellOpen() = default;
  // The desktop's answer is ignored: a target it cannot open shows nothing
  // from this program.
  virtual void Open(const QUrl& target) = 0;
};

class DesktopShellOpen : public ShellOpen {
 public:
  void Open(const QUrl& target) override;
};

// A new mail to `address`, with `subject` when one is given. Both are
// percent-encoded whole, so that whatever the address holds ("?", "#", "&",
// "%", blanks) stays part of the address and never starts a query, a
// fragment or a header of its own.
QUrl MailTo(const QString& address, const QString& subject = QString());
