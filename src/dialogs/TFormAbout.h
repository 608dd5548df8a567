#pragma once

#include <QDialog>
#include <QHash>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QUrl>
#include <functional>
#include <vector>

class QLabel;
class ShellOpen;

// The About box: the program's name and version in its caption, who made it,
// and three links (a mail to the maker, the donation page, the page of the
// maker's other programs). Built once at start-up and shown modally; a click
// on the background, the picture or a plain label closes it, the links leave
// it open. Its texts are English in every language.
class TFormAbout : public QDialog {
  Q_OBJECT
 public:
  static constexpr QPoint kPlace{231, 172};

  // Whom the box credits and where its links lead, as the build set them.
  struct Maker {
    QString sign;
    QString name;
    QString mail;
    QUrl donate;
    QUrl freeware;
  };
  static const Maker& ConfiguredMaker();
  // The mail link: the maker's address with the subject
  // "from 'Kadrel' freeware...".
  static QUrl MailTarget(const QString& address);

  // `executablePath` names the program's file, whose name and version make
  // the caption.
  TFormAbout(ShellOpen& shell, const QString& executablePath, QWidget* parent = nullptr);

  // Sets the caption and sizes the client area from the labels: 217 x 108
  // when every text fits the width it was drawn with. A text that needs more
  // (the fonts here are only near the ones the box was drawn for) widens its
  // label, pushes the labels after it on its line to the right and, where it
  // must, widens the box.
  void FormCreate();
  // The background, the picture and the plain labels.
  void FormClick();
  // The mail address, "donating" and "freeware".
  void Label7Click();
  void Label8Click();
  void Label10Click();

  QLabel* Image1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* Label9 = nullptr;
  QLabel* Label10 = nullptr;
  QLabel* Label11 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Every label and the picture take their own clicks, so that none falls
  // through to the background; a null action is a click that does nothing.
  void OnClick(QLabel* control, std::function<void()> action);
  QLabel* Text(const char* name, const QRect& place, const char* text, const QFont& font);
  // A label that reads and presses as a link.
  QLabel* Link(const char* name, const QRect& place, const char* text, const QFont& font);
  void LineUp();

  ShellOpen& shell_;
  QString executablePath_;
  QHash<QObject*, std::function<void()>> clicks_;
  // Where each label was drawn, and the labels that share a line, left to
  // right.
  QHash<QLabel*, QRect> drawn_;
  std::vector<std::vector<QLabel*>> lines_;
};
