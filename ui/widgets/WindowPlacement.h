#pragma once
// Where the windows and dialogs a window opens appear: centred on the window that opened them
// as the operator sees it (the task window's frame in the main window's work area, or a window
// of its own), and on the screen.
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where a window of this size goes to be centred on `opener` while staying on `screen` (all in
// screen coordinates): its top left corner.
QPoint CentredOn(const QSize& window, const QRect& opener, const QRect& screen);

// The rectangle (screen coordinates) the operator sees as the window holding `widget`: the
// frame of its task window in the work area, or its own window with the window manager's frame.
QRect OpenerFrame(const QWidget* widget);

// Moves `window` (a window of its own) to be centred on the window of its parent; nothing for a
// window without parent.
void CentreOnOpener(QWidget* window);

// From now on every window and dialog opened with a parent is centred on its opener the first
// time it is shown (before it appears, after it has taken its size). Popups, tool windows and
// windows placed on purpose before showing keep their place.
void CentreNewWindowsOnOpener();
