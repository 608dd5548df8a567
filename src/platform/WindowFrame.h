#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

class QWidget;

// What the window manager adds around a window, its title bar, as far as a
// program can know it before the window is shown.

// Where a window whose frame (title bar and borders included) would be
// `frame` goes so that its title bar, `titleHeight` high, lies wholly on one
// of `screens` (their areas free for windows): where it is when it does
// already, else the nearest such place. A window wider or taller than a
// screen keeps its left edge or its title bar on it.
QPoint ReachablePlace(const QRect& frame, int titleHeight, const QList<QRect>& screens);

// Moves a window to `place` (its frame's top-left corner, as QWidget::move
// takes it), or the least distance from there that keeps its title bar on
// a screen.
void MoveOnScreen(QWidget& window, QPoint place);
// Brings the window onto a screen in that way each time it is shown, from
// wherever it was placed.
void KeepOnScreenWhenShown(QWidget& window);

// The width a window must have for a title bar to show `title` whole, with
// the window's icon and up to three buttons beside it: the text in the
// window system's title font, bold as most window managers draw it.
int TitleBarWidth(const QString& title);
