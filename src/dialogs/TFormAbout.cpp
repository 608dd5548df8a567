#include "dialogs/TFormAbout.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <algorithm>

#include "platform/ShellOpen.h"
#include "platform/WindowFrame.h"
#include "platform/core/ExecutableVersion.h"
#include "platform/core/ProgramPaths.h"
#include "widgets/Accessibility.h"
#include "widgets/Layout.h"
#include "widgets/ProgramIcon.h"

namespace {

// Set by the build (KADREL_MAKER_* and KADREL_*_URL), in UTF-8.
constexpr char kMakerSign[] = KADREL_MAKER_SIGN;
constexpr char kMakerName[] = KADREL_MAKER_NAME;
constexpr char kMakerMail[] = KADREL_MAKER_MAIL;
constexpr char kDonateUrl[] = KADREL_DONATE_URL;
constexpr char kFreewareUrl[] = KADREL_FREEWARE_URL;

void SetTextColour(QLabel* label, const QColor& colour) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
}

// Blue, underlined, with the hand cursor, as links are drawn.
void MakeLink(QLabel* label) {
  QFont font = label->font();
  font.setUnderline(true);
  label->setFont(font);
  SetTextColour(label, Qt::blue);
  label->setCursor(Qt::PointingHandCursor);
}

bool IsLeftClickInside(const QMouseEvent& event, const QWidget& widget) {
  return event.button() == Qt::LeftButton && widget.rect().contains(event.position().toPoint());
}

}  // namespace

const TFormAbout::Maker& TFormAbout::ConfiguredMaker() {
  static const Maker maker{QString::fromUtf8(kMakerSign), QString::fromUtf8(kMakerName),
                           QString::fromUtf8(kMakerMail),
                           QUrl(QString::fromUtf8(kDonateUrl), QUrl::StrictMode),
                           QUrl(QString::fromUtf8(kFreewareUrl), QUrl::StrictMode)};
  return maker;
}

QUrl TFormAbout::MailTarget(const QString& address) {
  return MailTo(address, QStringLiteral("from 'Kadrel' freeware..."));
}

TFormAbout::TFormAbout(ShellOpen& shell, const QString& executablePath, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      shell_(shell),
      executablePath_(executablePath) {
  using Layout::SansSerif;
  setObjectName(QStringLiteral("FormAbout"));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Button));
  setPalette(palette);
  setAutoFillBackground(true);
  move(kPlace);
  KeepOnScreenWhenShown(*this);

  const Maker& maker = ConfiguredMaker();
  const QFont plain = SansSerif(11, false);
  const QByteArray sign = maker.sign.toUtf8(), name = maker.name.toUtf8(),
                   mail = maker.mail.toUtf8();

  // Within the window and clear of the line below it, where it was drawn
  // reaching past both.
  Image1 = Layout::Place<QLabel>(this, "Image1", 8, 0, 73, 47);
  Image1->setPixmap(ProgramIcon().pixmap(128));
  Image1->setScaledContents(true);
  Label2 = Text("Label2", {136, 8, 73, 13}, "FreeWare by", Layout::Bold8());
  SetTextColour(Label2, Qt::black);
  Label1 = Text("Label1", {136, 24, 8, 16}, sign.constData(), SansSerif(13, false));
  SetTextColour(Label1, Qt::black);
  Label3 = Text("Label3", {152, 24, 55, 13}, name.constData(), plain);
  Label4 = Text("Label4", {8, 47, 201, 13}, "if you like this program, send me a e-mail to", plain);
  Label7 = Link("Label7", {48, 60, 122, 13}, mail.constData(), plain);
  Label5 = Text("Label5", {6, 76, 113, 13}, "or help development, by", plain);
  Label8 = Link("Label8", {123, 76, 41, 13}, "donating", plain);
  Label6 = Text("Label6", {168, 76, 41, 13}, "a few $$", plain);
  Label9 = Text("Label9", {6, 91, 153, 13}, "check my other freeware here: <", plain);
  Label10 = Link("Label10", {160, 90, 41, 13}, "freeware", plain);
  Label11 = Text("Label11", {204, 91, 9, 13}, "> ", plain);
  lines_ = {{Label1, Label3}, {Label5, Label8, Label6}, {Label9, Label10, Label11}};

  for (QLabel* closes : {Image1, Label1, Label2, Label3, Label4, Label5, Label6})
    OnClick(closes, [this] { FormClick(); });
  OnClick(Label7, [this] { Label7Click(); });
  OnClick(Label8, [this] { Label8Click(); });
  OnClick(Label10, [this] { Label10Click(); });
  // A screen reader presses a link without a pointer.
  for (QLabel* link : {Label7, Label8, Label10})
    connect(static_cast<LinkLabel*>(link), &LinkLabel::Activated, this,
            [this, link] { clicks_.value(link)(); });
  OnClick(Label9, nullptr);
  OnClick(Label11, nullptr);

  FormCreate();
}

void TFormAbout::FormCreate() {
  setWindowTitle(ProgramTitle(executablePath_) + VersionSuffix(executablePath_));
  LineUp();
  // Label6 sets the width, as drawn; a label that grew closer to the edge
  // than the last one of the box was drawn (4 pixels) widens it further.
  int width = Label6->geometry().right() + 1 + 8;
  for (QLabel* label : drawn_.keys()) width = std::max(width, label->geometry().right() + 1 + 4);
  setFixedSize(width, Label9->y() + Label9->height() + 4);
}

void TFormAbout::LineUp() {
  for (const std::vector<QLabel*>& line : lines_)
    for (size_t i = 1; i < line.size(); ++i) {
      const QRect left = drawn_.value(line[i - 1]), right = drawn_.value(line[i]);
      const int gap = right.left() - (left.right() + 1);
      line[i]->move(std::max(right.left(), line[i - 1]->geometry().right() + 1 + gap), right.top());
    }
}

QLabel* TFormAbout::Text(const char* name, const QRect& place, const char* text,
                         const QFont& font) {
  QLabel* label = Layout::Label(this, name, place.left(), place.top(), place.width(),
                                place.height(), text, font);
  drawn_.insert(label, place);
  return label;
}

QLabel* TFormAbout::Link(const char* name, const QRect& place, const char* text,
                         const QFont& font) {
  LinkLabel* link = Layout::LabelAs<LinkLabel>(this, name, place.left(), place.top(), place.width(),
                                               place.height(), text, font);
  drawn_.insert(link, place);
  MakeLink(link);
  return link;
}

void TFormAbout::FormClick() { close(); }

void TFormAbout::Label7Click() { shell_.Open(MailTarget(ConfiguredMaker().mail)); }

void TFormAbout::Label8Click() { shell_.Open(ConfiguredMaker().donate); }

void TFormAbout::Label10Click() { shell_.Open(ConfiguredMaker().freeware); }

void TFormAbout::OnClick(QLabel* control, std::function<void()> action) {
  clicks_.insert(control, std::move(action));
  control->installEventFilter(this);
}

bool TFormAbout::eventFilter(QObject* watched, QEvent* event) {
  const auto click = clicks_.constFind(watched);
  if (click == clicks_.constEnd()) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      return true;
    case QEvent::MouseButtonRelease: {
      // A click is a release over the control that took the press, as
      // buttons have it.
      const auto& release = static_cast<const QMouseEvent&>(*event);
      if (*click && IsLeftClickInside(release, static_cast<const QWidget&>(*watched))) (*click)();
      return true;
    }
    default:
      return QDialog::eventFilter(watched, event);
  }
}

void TFormAbout::mouseReleaseEvent(QMouseEvent* event) {
  if (IsLeftClickInside(*event, *this)) FormClick();
}
