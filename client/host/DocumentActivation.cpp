// The one rule for which document window of the main window is active and in front.
#include "DocumentActivation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWindow>

Q_LOGGING_CATEGORY(lcActivation, "veltrane.session.activation")

DocumentActivation::DocumentActivation(QWidget *mainWindow, QMdiArea *area)
    : QObject(mainWindow), m_main(mainWindow), m_area(area)
{
    connect(m_area, &QMdiArea::subWindowActivated, this, &DocumentActivation::activated);
    // Where the focus was before the main window became active again: another window of the
    // program, or (nullptr) another program.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *window) {
        if (!window || window != m_main->windowHandle())
            m_otherWindow = window;
    });
}

void DocumentActivation::SetTerminalWindow(QMdiSubWindow *terminal)
{
    m_terminal = terminal;
}

bool DocumentActivation::shown(const QMdiSubWindow *window) const
{
    return window && window->isVisibleTo(m_main);
}

void DocumentActivation::prune()
{
    m_history.removeAll(QPointer<QMdiSubWindow>());
}

void DocumentActivation::watch(QMdiSubWindow *window)
{
    // Installing twice keeps one entry.
    window->removeEventFilter(this);
    window->installEventFilter(this);
}

void DocumentActivation::activated(QMdiSubWindow *window)
{
    if (!window || m_busy)
        return;
    watch(window);
    prune();
    m_history.removeAll(window);
    m_history.append(window);
}

QMdiSubWindow *DocumentActivation::Front() const
{
    if (QMdiSubWindow *current = m_area->currentSubWindow(); shown(current))
        return current;
    for (auto it = m_history.crbegin(); it != m_history.crend(); ++it)
        if (shown(*it))
            return *it;
    return nullptr;
}

bool DocumentActivation::isFront(const QMdiSubWindow *window) const
{
    if (m_area->currentSubWindow() == window)
        return true;
    for (auto it = m_history.crbegin(); it != m_history.crend(); ++it)
        if (*it)
            return *it == window;
    return false;
}

QMdiSubWindow *DocumentActivation::CameFrom(const QMdiSubWindow *window) const
{
    for (auto it = m_history.crbegin(); it != m_history.crend(); ++it)
        if (*it != window && shown(*it))
            return *it;
    return nullptr;
}

void DocumentActivation::giveFocus(QMdiSubWindow *window)
{
    // Activation raises the window and gives the focus back to the control that had it last; the
    // window's own activation handler may then choose its control.
    if (m_area->activeSubWindow() != window)
        m_area->setActiveSubWindow(window);
    else
        window->raise();
    QWidget *focus = QApplication::focusWidget();
    if (focus && window->isAncestorOf(focus))
        return;
    QWidget *last = window->focusWidget();
    if (last && window->isAncestorOf(last) && last->isVisible() && last->isEnabled())
        last->setFocus(Qt::OtherFocusReason);
    else if (window->widget())
        window->widget()->setFocus(Qt::OtherFocusReason);
}

void DocumentActivation::BringToFront(QMdiSubWindow *window)
{
    if (!window)
        return;
    watch(window);
    window->show();
    giveFocus(window);
}

bool DocumentActivation::ShowBehindFront(QMdiSubWindow *window)
{
    if (!window)
        return false;
    QMdiSubWindow *front = Front();
    if (!front || front == window || front == m_terminal) {
        BringToFront(window);
        return true;
    }
    watch(window);
    prune();
    {
        // Showing it is not the user's move to it.
        QMdiSubWindow *const busy = m_busy;
        m_busy = window;
        window->show();
        window->stackUnder(front);
        if (m_area->activeSubWindow() != front)
            m_area->setActiveSubWindow(front);
        m_busy = busy;
    }
    m_history.removeAll(window);
    const qsizetype at = m_history.indexOf(front);
    if (at < 0) {
        m_history.append(window);
        m_history.append(front);
    } else {
        m_history.insert(at, window);
    }
    qCDebug(lcActivation) << window->widget() << "shown behind" << front->widget();
    return false;
}

void DocumentActivation::FocusFront()
{
    if (QMdiSubWindow *front = Front())
        giveFocus(front);
}

void DocumentActivation::handBack(QMdiSubWindow *leaving)
{
    m_history.removeAll(leaving);
    prune();
    QMdiSubWindow *to = CameFrom(leaving);
    if (!to)
        return;
    qCDebug(lcActivation) << "a window closed; the activation goes back to" << to->widget();
    giveFocus(to);
}

bool DocumentActivation::MainWindowActivated()
{
    // From another window of the program that stays open (a window of its own on the desktop):
    // the main window's activation rule.
    if (QWindow *from = m_otherWindow; from && from->isVisible() && from->modality() == Qt::NonModal &&
                                       (from->type() == Qt::Window || from->type() == Qt::Dialog))
        return true;
    // From a message box, a modal dialog or another program: the toolkit gives the focus back to
    // the control that had it. When that control has gone meanwhile, the window in front takes
    // the keyboard rather than whichever control comes first.
    QWidget *had = m_main->focusWidget();
    if (had && had->isVisible() && had->isEnabled())
        return false;
    if (Front()) {
        FocusFront();
        return false;
    }
    return true;
}

bool DocumentActivation::eventFilter(QObject *watched, QEvent *event)
{
    auto *window = qobject_cast<QMdiSubWindow *>(watched);
    if (!window)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Close: {
        if (m_busy || !isFront(window))
            break;
        // The window's own close runs here, so that the windows it brings up or activates on its
        // way out are not taken for the user's: once it has closed, the activation goes back to
        // where the user came from.
        m_busy = window;
        static_cast<QObject *>(window)->event(event);
        m_busy = nullptr;
        if (event->isAccepted())
            handBack(window);
        return true;
    }
    case QEvent::Hide:
        // Hidden while in front (the menu's TCL, a log-off): handled before the toolkit moves
        // the focus to whichever control comes next.
        if (!event->spontaneous() && window->isHidden() && m_busy != window && isFront(window))
            handBack(window);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
