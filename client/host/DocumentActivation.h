#pragma once
// Which document window of the main window is active and in front: the one rule for all of them.
//
// - A window that opens in front stays there until the user, or a step of the session's own
//   rules, moves away from it. The option menu that the host sends again is shown, but behind a
//   window that is in front of the terminal (a report viewer, a help text, an image): the user
//   meets the menu when that window closes.
// - A message box, the About box, any other modal dialog, or a switch to another program gives
//   the keyboard back to exactly the window and control that had it. Only when the user comes to
//   the main window from another of the program's own (modeless) windows does the main window's
//   activation rule run: the terminal's emulator takes the focus when the terminal was the last
//   window activated and no entry screen is open.
// - A document window that closes, or that is hidden while it is in front, hands the activation
//   to the window the user came from (the most recently active one still shown): the menu, the
//   entry screen over it, the viewer; never to the terminal merely because it is there.
// - The terminal comes to the front only where a rule sends the user there (TCL, a menu option
//   that the host runs in the terminal, the log-on keys, a list or password answered in it).
// - When a capture ends, the window in front gets the keyboard back: the terminal's emulator when
//   the terminal is in front, so that typed keys reach the host without a click.
// The main window's menu bar follows the active window (MainFrame::UpdateMenuBar).

#include <QList>
#include <QObject>
#include <QPointer>

class QMdiArea;
class QMdiSubWindow;
class QWidget;
class QWindow;

class DocumentActivation : public QObject
{
    Q_OBJECT
public:
    DocumentActivation(QWidget *mainWindow, QMdiArea *area);

    // The terminal window's frame: a window arriving from the host replaces it in front.
    void SetTerminalWindow(QMdiSubWindow *terminal);

    // The window opens (or comes back) in front and active.
    void BringToFront(QMdiSubWindow *window);
    // A window the host sends again: it comes to the front unless a window other than the
    // terminal is in front, in which case it is shown directly behind that window (next in line
    // when it closes). True when it is in front now.
    bool ShowBehindFront(QMdiSubWindow *window);
    // The window in front, or nullptr.
    QMdiSubWindow *Front() const;
    // The window in front takes the keyboard again, at the control that last had it.
    void FocusFront();

    // The main window became the active window of the desktop (the main window's activation). True when
    // the main window's activation rule is to run; otherwise the focus goes back where it was.
    bool MainWindowActivated();

    // The window the user came to `window` from: the most recently active window still shown.
    QMdiSubWindow *CameFrom(const QMdiSubWindow *window) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QMdiSubWindow *window);
    void activated(QMdiSubWindow *window);
    void handBack(QMdiSubWindow *leaving);
    void giveFocus(QMdiSubWindow *window);
    bool isFront(const QMdiSubWindow *window) const;
    bool shown(const QMdiSubWindow *window) const;
    void prune();

    QWidget *m_main;
    QMdiArea *m_area;
    QPointer<QMdiSubWindow> m_terminal;
    // Activation order, most recent last.
    QList<QPointer<QMdiSubWindow>> m_history;
    // A window of the program other than the main window that had the focus last; nullptr when
    // the focus went to another program (or nowhere).
    QPointer<QWindow> m_otherWindow;
    // The window whose close (or placement behind the front) is running: activations on the way
    // are not the user's.
    QMdiSubWindow *m_busy = nullptr;
};
