#include "platform/WindowFrame.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QRegion>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <limits>

namespace {

// Room beside the title for the icon and three buttons, each about a title
// bar wide, and the margins between them.
constexpr int kTitleBarItems = 4;
constexpr int kTitleBarPadding = 8;

int Clamped(int value, int low, int high) { return std::max(low, std::min(value, high)); }

QList<QRect> AvailableScreens() {
  QList<QRect> areas;
  for (const QScreen* screen : QGuiApplication::screens()) areas << screen->availableGeometry();
  return areas;
}

// The frame's top, once the window manager has told it, and never less than
// a title bar as high as the style draws one: before a window is first shown
// its frame is unknown, and a frame without a title bar leaves that much of
// the window to take hold of.
int TitleHeight(const QWidget& window) {
  return std::max(window.geometry().y() - window.frameGeometry().y(),
                  window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window));
}

QRect Frame(const QWidget& window, QPoint place, int titleHeight) {
  QSize size = window.frameGeometry().size();
  if (window.frameGeometry() == window.geometry()) size += QSize(0, titleHeight);
  return {place, size};
}

class ShowGuard : public QObject {
 public:
  explicit ShowGuard(QWidget& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::Show) MoveOnScreen(window_, window_.pos());
    return false;
  }

 private:
  QWidget& window_;
};

}  // namespace

QPoint ReachablePlace(const QRect& frame, int titleHeight, const QList<QRect>& screens) {
  const QRect title(frame.topLeft(), QSize(frame.width(), std::max(titleHeight, 1)));
  QRegion uncovered(title);
  for (const QRect& screen : screens) uncovered -= screen;
  if (uncovered.isEmpty() || screens.isEmpty()) return frame.topLeft();
  QPoint best = frame.topLeft();
  long long nearest = std::numeric_limits<long long>::max();
  for (const QRect& screen : screens) {
    const QPoint place(Clamped(frame.x(), screen.left(),
                               std::max(screen.left(), screen.right() + 1 - title.width())),
                       Clamped(frame.y(), screen.top(),
                               std::max(screen.top(), screen.bottom() + 1 - title.height())));
    const long long dx = place.x() - frame.x();
    const long long dy = place.y() - frame.y();
    if (dx * dx + dy * dy < nearest) {
      nearest = dx * dx + dy * dy;
      best = place;
    }
  }
  return best;
}

void MoveOnScreen(QWidget& window, QPoint place) {
  // Far beyond any screen, and far enough from the ends of an int that the
  // frame's edges can be reckoned.
  constexpr int kFarthest = 1 << 24;
  place = {Clamped(place.x(), -kFarthest, kFarthest), Clamped(place.y(), -kFarthest, kFarthest)};
  const int titleHeight = TitleHeight(window);
  window.move(ReachablePlace(Frame(window, place, titleHeight), titleHeight, AvailableScreens()));
}

void KeepOnScreenWhenShown(QWidget& window) { new ShowGuard(window); }

int TitleBarWidth(const QString& title) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setBold(true);
  const QFontMetrics metrics(font);
  const int item = metrics.height() + kTitleBarPadding;
  return metrics.horizontalAdvance(title) + kTitleBarItems * item + 2 * kTitleBarPadding;
}
