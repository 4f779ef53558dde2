#pragma once
// Input the way a user gives it, for tests that run on a real desktop (tests/desktop/run: Xvfb
// with a window manager, QT_QPA_PLATFORM=xcb). Clicks and keys go through the X server with
// xdotool, so they reach whatever window and widget really are under the pointer or have the
// focus, menus open from the real menu bar, and focus moves as the window manager moves it.
// Each call waits until the program has taken the input in.

#include <QApplication>
#include <QPoint>
#include <QString>
#include <QTimer>

#include <functional>

#include <functional>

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
bool ShowActive(QWidget *window, int timeoutMs = 20000);
// Waits until `widget` is visible and exposed on the screen.
bool WaitExposed(QWidget *widget, int timeoutMs = 5000);
// Waits until the window manager has framed `widget`'s window and the program knows that frame:
// the window sits in a frame of the window manager, the frame's place and size on the X server
// are the window's frameGeometry(), and they stay so across a round trip through the server (a
// move the program asked for has been carried out). Read a window's geometry only after this.
bool WaitFramed(QWidget *widget, int timeoutMs = 10000);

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

// Runs `act` once a modal window other than the current one is active (a dialog that the next
// input opens); gives up after timeoutMs. Call it before the input that opens the dialog, since
// that input only returns once the dialog has closed.
void WhenModal(const std::function<void(QWidget *)> &act, int timeoutMs = 10000);

// Lets the program run until pred() holds (for what a widget does after the input has been
// handled, e.g. a button's mnemonic clicks it 100 ms later); returns pred().
bool WaitFor(const std::function<bool()> &pred, int timeoutMs = 5000);

// Lets the program run for `ms` milliseconds (input and repaints arrive meanwhile).
void Settle(int ms = 100);

// The whole screen as the X server shows it, saved as a PNG under the screenshots folder
// ($VELTRANE_SCREENSHOTS, else the system temp folder); returns the file's path.
QString Screenshot(const QString &name);

// Runs act once a modal window of type T is up and active. A modal window runs its own event
// loop, so call this before the input that opens it; act then gives the window its input.
template <typename T>
void WhenModal(std::function<void(T *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!w || !w->isActiveWindow())
            return;
        timer->stop();
        timer->deleteLater();
        Settle(200);
        act(w);
    });
    timer->start();
}

// While it lives, a modal window or pop-up that no step of the test answers fails the test after
// a while, with what it showed, and is closed: otherwise it would hold the test in its loop until
// ctest kills it.
class StuckDialogWatch
{
public:
    explicit StuckDialogWatch(int afterMs = 8000);
    ~StuckDialogWatch();
    StuckDialogWatch(const StuckDialogWatch &) = delete;
    StuckDialogWatch &operator=(const StuckDialogWatch &) = delete;

private:
    QTimer m_timer;
};

} // namespace desktop
