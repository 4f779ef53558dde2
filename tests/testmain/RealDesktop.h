#pragma once
// Input the way a user gives it, for tests that run on a real desktop (tests/desktop/run: Xvfb
// with a window manager, QT_QPA_PLATFORM=xcb). Clicks and keys go through the X server with
// xdotool, so they reach whatever window and widget really are under the pointer or have the
// focus, menus open from the real menu bar, and focus moves as the window manager moves it.
// Each call waits until the program has taken the input in.

#include <QPoint>
#include <QString>

class QWidget;

namespace desktop {

// True when the program runs on a real X display (under tests/desktop/run).
bool Available();
// GTEST_SKIP unless Available(), with the reason.
#define REQUIRE_REAL_DESKTOP()                                                                      \
    do {                                                                                            \
        if (!desktop::Available())                                                                  \
            GTEST_SKIP() << "needs a real desktop: run under tests/desktop/run";                    \
    } while (0)

// Shows the window, raises it and waits until the window manager has made it the active window.
bool ShowActive(QWidget *window, int timeoutMs = 5000);
// Waits until `widget` is visible and exposed on the screen.
bool WaitExposed(QWidget *widget, int timeoutMs = 5000);

// A click with the left (1), middle (2) or right (3) button at a point of `widget` (default:
// its centre); double: a double click.
void Click(QWidget *widget, QPoint at = QPoint(-1, -1), int button = 1);
void DoubleClick(QWidget *widget, QPoint at = QPoint(-1, -1));
// Presses the left button at `from`, moves the pointer to `to` in steps with the button held, and
// releases it there (points of `widget`).
void Drag(QWidget *widget, QPoint from, QPoint to);
// Key chords in xdotool's names, to the window that has the focus: "alt+o", "Return", "Tab".
void Keys(const QString &chords);
// Text typed key by key into the focused window.
void Type(const QString &text);

// Lets the program run for `ms` milliseconds (input and repaints arrive meanwhile).
void Settle(int ms = 100);

// The whole screen as the X server shows it, saved as a PNG under the screenshots folder
// ($VELTRANE_SCREENSHOTS, else the system temp folder); returns the file's path.
QString Screenshot(const QString &name);

} // namespace desktop
